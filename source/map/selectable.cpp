/*
 * Keeps an object's selected flag in step with its place in the selection list. Flag and
 * membership are both changed before the object's own callback runs, so OnSelect finds it listed
 * and OnDeselect finds it gone. The current list is a shared pointer without ownership, which the
 * destructors of both classes consult.
 */
#include "map/selectable.h"

#include <vector>

namespace
{
CSelectionList* s_pCurrentSelection = nullptr;
}

CSelectable::~CSelectable()
{
	// The derived part is gone already: this object leaves the list without a
	// callback, the others are deselected as usual.
	if (m_Selected && s_pCurrentSelection && s_pCurrentSelection->Contains(this))
	{
		// The base list's Remove is named because CSelectionList::Remove would call OnDeselect,
		// which is pure virtual at this point.
		s_pCurrentSelection->CList<CSelectable*>::Remove(this);
		m_Selected = false;
		s_pCurrentSelection->Clear();
	}
}

CSelectionList::CSelectionList() = default;

CSelectionList::~CSelectionList()
{
	if (s_pCurrentSelection == this)
		s_pCurrentSelection = nullptr;
}

CSelectionList* CSelectionList::GetCurrent()
{
	return s_pCurrentSelection;
}

void CSelectionList::SetCurrent(CSelectionList* list)
{
	s_pCurrentSelection = list;
}

bool CSelectionList::CanAdd(const CSelectable* object) const
{
	if (!object || object->IsSelected() || !object->IsSelectable())
		return false;
	if (IsEmpty())
		return true;
	// Comparing with the head is enough while every member came in through this check.
	return GetHeadData()->GetSelectableType() == object->GetSelectableType();
}

void CSelectionList::Add(CSelectable* object)
{
	object->SetSelected(true);
	AddTail(object);
	object->OnSelect(*this);
}

void CSelectionList::Remove(CSelectable* object)
{
	CList<CSelectable*>::Remove(object);
	object->SetSelected(false);
	object->OnDeselect();
}

void CSelectionList::Clear()
{
	std::vector<CSelectable*> former;
	former.reserve(static_cast<size_t>(GetSize()));
	for (CSelectable* object : *this)
		former.push_back(object);
	RemoveAll();
	for (CSelectable* object : former)
	{
		object->SetSelected(false);
		object->OnDeselect();
	}
}

void CSelectionList::SendRightClick(CProvince* province, bool modifier)
{
	std::vector<CSelectable*> members;
	for (CSelectable* object : *this)
		members.push_back(object);
	// A handler may change the selection, so the walk uses a copy and skips members that have
	// left: if the first of three clears the list, the other two get no click.
	for (CSelectable* object : members)
		if (Contains(object))
			object->OnRightClick(province, modifier);
}
