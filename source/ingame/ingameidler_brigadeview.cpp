// The playing screen's brigade views: at most one a sub-unit, each an updateable of the
// screen that ends itself (militaryviews/brigadeview.h).
#include "ingame/ingameidler.h"

#include "units/subunit.h"

#include <algorithm>

std::vector<CID> CInGameIdler::GetOpenBrigadeViews() const
{
	std::vector<CID> open;
	for (CUpdateable* updateable : GetUpdateables())
		if (const auto* view = dynamic_cast<const CBrigadeView*>(updateable))
			open.push_back(view->GetSubUnitId());
	return open;
}

bool CInGameIdler::OpenBrigadeView(CSubUnit* subUnit)
{
	if (subUnit == nullptr)
		return false;
	const std::vector<CID> open = GetOpenBrigadeViews();
	if (std::find(open.begin(), open.end(), subUnit->GetId()) != open.end())
		return false;
	AddUpdateable(new CBrigadeView(subUnit, this));
	return true;
}

void CInGameIdler::RequestCountryViewRefresh()
{
	if (CCountryView* view = GetCountryView(m_CountryViewIndex); view != nullptr && view->IsVisible())
		view->Invalidate();
}
