// The rebel factions of the game state: created when a province revolts, found by
// province, type and unit, and kept in creation order.

#include "gamestate/currentgamestate.h"

#include "core/id.h"
#include "map/province.h"
#include "politics/rebelfaction.h"

namespace
{
// Rebel factions are run-time objects of this id type.
constexpr int REBEL_FACTION_ID_TYPE = 39;
} // namespace

CRebelFaction* CGameState::CreateRebelFaction(int province, CRebelType* type, int value, const CString& name)
{
	const CProvince* target = GetProvince(province);
	if (target == nullptr || type == nullptr)
		return nullptr;
	if (type->IsPerCountry() && type->GetTagFor(*target).IsNull())
		if (CRebelType* chosen = CRebelTypeDataBase::GetInstance().ChooseTypeFor(*target))
			type = chosen;
	auto* faction = new CRebelFaction(target->GetController(), province, type, name);
	faction->SetId(CID(REBEL_FACTION_ID_TYPE, m_RebelFactionCounter++).GetId());
	m_RebelFactions.emplace_back(faction);
	faction->Rise(province, value);
	return faction;
}

CRebelFaction* CGameState::FindRebelFaction(int province, const CRebelType* type) const
{
	const CProvince* target = GetProvince(province);
	if (target == nullptr || type == nullptr)
		return nullptr;
	CRebelFaction* found = nullptr;
	for (const std::unique_ptr<CRebelFaction>& faction : m_RebelFactions)
	{
		if (faction->GetType() != type)
			continue;
		if (type->IsPerCountry())
		{
			if (faction->GetTag().GetIndex() == type->GetTagFor(*target).GetIndex())
				return faction.get();
		}
		else if (!type->IsSeparate() && faction->GetTag().GetIndex() == target->GetOwner().GetIndex())
			found = faction.get();
	}
	return found;
}

CRebelFaction* CGameState::FindRebelFactionInProvince(int province) const
{
	for (const std::unique_ptr<CRebelFaction>& faction : m_RebelFactions)
	{
		if (faction->IsPresentIn(province))
			return faction.get();
		for (int unitId : faction->GetUnitIds())
			if (GetUnitLocation(unitId) == province && province > 0)
				return faction.get();
	}
	return nullptr;
}

CRebelFaction* CGameState::GetRebelFactionOfUnitId(int unitId) const
{
	for (const std::unique_ptr<CRebelFaction>& faction : m_RebelFactions)
		if (faction->OwnsUnit(unitId))
			return faction.get();
	return nullptr;
}

void CGameState::FindRebelFactions(int value, int countryIndex, std::vector<CRebelFaction*>& list) const
{
	for (const std::unique_ptr<CRebelFaction>& faction : m_RebelFactions)
		if (faction->IsRelevant(value, countryIndex))
			list.push_back(faction.get());
}
