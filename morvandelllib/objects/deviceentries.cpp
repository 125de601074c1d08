#include "objects/deviceentries.h"

#include "gui/collisionobserver.h"

void CObserverEntry::NotifyMouseOver() const
{
	if (m_pObserver)
		m_pObserver->OnHit();
}

bool CObserverEntry::IsCustomWidget(float x, float y) const
{
	return m_pObserver && m_pObserver->ContainsPoint(x, y);
}
