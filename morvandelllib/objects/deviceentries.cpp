/*
 * Passes pointer and input events from a list entry to the observer it points at; without an
 * observer nothing happens and the point test fails.
 */
#include "objects/deviceentries.h"

#include "gui/collisionobserver.h"
#include "gui/guiobject.h"

void CObserverEntry::NotifyMouseOver() const
{
	if (m_pObserver)
		m_pObserver->OnMouseOver();
}

bool CObserverEntry::IsCustomWidget(float x, float y) const
{
	return m_pObserver && m_pObserver->ContainsPoint(x, y);
}

void CObserverEntry::ForwardInput(CInputEvent& event, CMouse* mouse) const
{
	if (!m_pObserver)
		return;
	if (CGuiObject* object = m_pObserver->GetGuiObject())
		object->HandleInput(event, mouse);
}
