// The occupied provinces that change hands when a war ends: for one country and one
// enemy, the country's provinces held by the enemy's side on which that side has cores.

#include "country/country.h"

#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "country/countryenvironment.h"
#include "map/areagroup.h"
#include "map/province.h"

#include <algorithm>

std::vector<int> CCountry::CollectPeaceHandover(const CCountryTag& enemy)
{
	std::vector<int> handed;
	const CDiplomacyStatus* status = GetRelation(enemy.GetIndex());
	const CWar* war = status != nullptr ? status->GetWar() : nullptr;
	if (war == nullptr)
		return handed;
	const std::vector<CCountryTag>& opposing = war->IsDefender(GetTag()) ? war->GetAttackers() : war->GetDefenders();
	const auto onOpposingSide = [&opposing](const CCountryTag& tag) {
		return std::find(opposing.begin(), opposing.end(), tag) != opposing.end();
	};

	for (int id : m_Territory.GetOwnedProvinces())
	{
		CProvince* province = CProvince::FindGameProvince(id);
		if (province == nullptr || province->GetController() == province->GetOwner())
			continue;
		const CCountryTag controller = province->GetController();
		// Each province is listed once: to the enemy when it holds the province and a
		// core of its side qualifies, else to the first core country of the enemy's side
		// whose side holds it.
		CCountryTag receiver;
		for (const CCountryTag& core : province->GetCores())
		{
			if (core == GetTag() || !(core == enemy || onOpposingSide(core)))
				continue;
			if (controller == enemy)
			{
				receiver = enemy;
				break;
			}
			if (receiver.IsNull() && onOpposingSide(controller))
				receiver = core;
		}
		if (receiver.IsNull())
			continue;
		province->SetPeaceRecipient(receiver);
		handed.push_back(id);
	}
	return handed;
}

