// CGui: routing one frame's input to the top-level objects, the keyboard focus and the
// hit list under the mouse.
//
// Deletion from inside a callback is safe: Remove only marks (the object goes in the
// next frame's removal pass), and DeleteAll sets the list-cleared byte, which ends every
// walk of the object list at its next step. Each walk covers the objects present when
// it started and re-reads the list by index at every step.

#include "gui/gui.h"

#include "graphics/graphics.h"
#include "gui/guiobject.h"

namespace
{
int g_TopLevelCountAtInput = 0;
} // namespace

int CGui::GetTopLevelCount()
{
	return g_TopLevelCountAtInput;
}

bool CGui::TakesInput(const CGuiObject* object) const
{
	return !m_ModalOnly || object->IsModal();
}

void CGui::HandleInput(CMouse* mouse, CKeyboard* keyboard, CList<CInputEvent>& events)
{
	// 1.-2.
	g_TopLevelCountAtInput = static_cast<int>(m_Objects.size());
	m_InInput = true;
	m_pKeyboard = keyboard;
	if (m_pFocus && m_pFocus->IsClosed())
		m_pFocus = nullptr;
	// 3.
	RemoveMarkedObjects();
	// 4. The hit list under the pointer; its observers mark themselves as hovered.
	float x = -1.0f;
	float y = -1.0f;
	if (mouse)
	{
		const SScreenPoint point = mouse->GetPosition();
		x = static_cast<float>(point.x);
		y = static_cast<float>(point.y);
	}
	m_pHoverObject = nullptr;
	if (m_pGraphics)
		m_pGraphics->HitTest(x, y);
	// 5. Handled events are taken out of the list; while it is locked they are only
	// marked, and the list is purged at the end unless the caller holds the lock.
	const bool callerLocked = events.IsLocked();
	events.Lock();
	for (CList<CInputEvent>::CNode* node = events.GetHead(); node;)
	{
		CList<CInputEvent>::CNode* next = node->GetNext();
		if (!node->IsRemoved())
		{
			CInputEvent& event = node->GetData();
			event.SetModal(m_ModalMode != 0);
			if (event.IsKeyEvent())
				OfferKeyEvent(event, mouse);
			else
				OfferMouseEvent(event, mouse, x, y);
			if (event.IsHandled())
				events.RemoveNode(node);
		}
		node = next;
	}
	// 6.
	for (CList<CInputEvent>::CNode* node = events.GetHead(); node;)
	{
		CList<CInputEvent>::CNode* next = node->GetNext();
		if (!node->IsRemoved())
		{
			CInputEvent& event = node->GetData();
			event.SetModal(m_ModalMode != 0);
			HandleLeftoverEvent(event);
			if (event.IsHandled())
				events.RemoveNode(node);
		}
		node = next;
	}
	if (!callerLocked)
		events.UnlockAndPurge();
	// 7.-8.
	if (!m_ListCleared && !m_SkipPostPass)
	{
		RunUpdatePass(mouse);
		RunFocusPass();
	}
	// 9.
	m_ListCleared = 0;
	m_SkipPostPass = 0;
	m_InInput = false;
	// Objects put at the front meanwhile, the last one first.
	for (CGuiObject* object : m_FrontPending)
		m_Objects.insert(m_Objects.begin(), object);
	m_FrontPending.clear();
}

void CGui::OfferKeyEvent(CInputEvent& event, CMouse* mouse)
{
	if (m_pFocus && m_pFocus->IsShown())
	{
		m_pFocus->HandleInput(event, mouse);
		if (event.IsHandled())
			return;
	}
	const size_t count = m_Objects.size();
	for (size_t i = 0; i < count && i < m_Objects.size() && !m_ListCleared; ++i)
	{
		CGuiObject* object = m_Objects[i];
		if (object->IsClosed() || !object->IsShown() || !TakesInput(object))
			continue;
		object->HandleInput(event, mouse);
		if (event.IsHandled())
			return;
	}
}

void CGui::OfferMouseEvent(CInputEvent& event, CMouse* mouse, float x, float y)
{
	if (!m_pGraphics)
		return;
	const std::vector<CGraphics::SRegistration>& hits = m_pGraphics->HitTest(x, y);
	for (size_t i = 0; i < hits.size() && !m_ListCleared; ++i)
	{
		if (hits[i].marked || !hits[i].observer)
			continue;
		CGuiObject* object = hits[i].observer->GetGuiObject();
		if (!object || object->IsClosed() || !object->IsShown() || !TakesInput(object))
			continue;
		object->HandleInput(event, mouse);
		if (event.IsHandled())
			return;
	}
}

void CGui::RunUpdatePass(CMouse* mouse)
{
	const size_t count = m_Objects.size();
	for (size_t i = 0; i < count && i < m_Objects.size() && !m_ListCleared; ++i)
	{
		CGuiObject* object = m_Objects[i];
		if (object->IsShown())
			object->UpdateAndLatchHover(mouse);
	}
}

void CGui::RunFocusPass()
{
	CGuiObject* requester = nullptr;
	const size_t count = m_Objects.size();
	for (size_t i = 0; i < count && i < m_Objects.size() && !m_ListCleared; ++i)
	{
		CGuiObject* object = m_Objects[i];
		if (object->IsShown() && object->TakeFocusRequest())
			requester = object;
	}
	if (m_ListCleared || !requester || requester->IsClosed())
		return;
	if (m_pFocus && m_pFocus->KeepsFocus())
		return;
	SetFocus(requester);
}

void CGui::HandleLeftoverEvent(CInputEvent& event)
{
	if (event.IsKeyEvent())
	{
		if (event.GetKeyEvent().GetCode() == VKEY_TAB && FocusPrevious())
			event.SetHandled();
		return;
	}
	// A click no object took takes the keyboard focus away.
	if (m_pFocus && event.GetAction() == MOUSE_ACTION_PRESS && event.GetButton() != MOUSE_BUTTON_WHEEL)
	{
		CGuiObject* focus = m_pFocus;
		m_pFocus = nullptr;
		focus->LoseFocus();
	}
}

bool CGui::FocusPrevious()
{
	if (m_ListCleared)
		return false;
	const auto accepts = [this](const CGuiObject* object) {
		return object != m_pFocus && !object->IsClosed() && object->IsShown() && object->AcceptsTabFocus();
	};
	CGuiObject* found = nullptr;
	if (m_pFocus)
	{
		size_t position = m_Objects.size();
		for (size_t i = 0; i < m_Objects.size(); ++i)
			if (m_Objects[i] == m_pFocus)
				position = i;
		for (size_t i = position; i-- > 0 && position < m_Objects.size();)
			if (accepts(m_Objects[i]))
			{
				found = m_Objects[i];
				break;
			}
	}
	if (!found)
		for (size_t i = m_Objects.size(); i-- > 0;)
			if (accepts(m_Objects[i]))
			{
				found = m_Objects[i];
				break;
			}
	if (!found)
		return false;
	SetFocus(found);
	return true;
}

void CGui::SetFocus(CGuiObject* object)
{
	CGuiObject* previous = m_pFocus;
	m_pFocus = object;
	if (previous)
		previous->LoseFocus();
	if (object && m_pFocus == object)
		object->GainFocus();
}

void CGui::SetModalByName(const CString& name)
{
	bool found = false;
	for (size_t i = 0; i < m_Objects.size() && !found; ++i)
	{
		CGuiObject* object = m_Objects[i];
		if (object->GetTypeName().GetStdString() == name.GetStdString())
		{
			object->SetModal(true);
			found = true;
		}
		else if (object->SetModalChild(name))
			found = true;
	}
	if (found)
		m_ModalOnly = 1;
}

void CGui::HandleKey(CMouse* mouse, CKeyboard* keyboard, const CKeyEvent& key)
{
	m_KeyEvents.RemoveAll();
	m_KeyEvents.AddTail(CInputEvent(key));
	HandleInput(mouse, keyboard, m_KeyEvents);
}
