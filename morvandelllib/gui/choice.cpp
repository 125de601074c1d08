/*
 * Changes an option's selected flag before telling its observers, who therefore read the new
 * state.
 */
#include "gui/choice.h"

COptionObserver::~COptionObserver() = default;

COption::~COption() = default;

void COption::Select()
{
	m_Selected = 1;
	NotifyObservers(&COptionObserver::OnSelected, this);
}

void COption::Deselect()
{
	m_Selected = 0;
	NotifyObservers(&COptionObserver::OnDeselected, this);
}
