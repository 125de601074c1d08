// The rebel factions of the game state: created when a province revolts, found by
// province, type and unit, and kept in creation order.

#include "gamestate/currentgamestate.h"

#include "core/id.h"
#include "map/province.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebellionmanager.h"
#include "rebels/rebeltype.h"

CRebelFaction* CGameState::CreateRebelFaction(int province, CRebelType* type, int value, const CString& /*name*/)
{
	CProvince* target = GetProvince(province);
	if (target == nullptr || type == nullptr)
		return nullptr;
	// The rising is against the province's controller; in a province other rebels hold,
	// against its owner: a faction whose target were the rebels themselves would count
	// every country on its side and hand the province back to its owner every hour,
	// while the rebels who hold it took it again.
	const CCountryTag controller = target->GetController();
	auto* faction = new CRebelFaction(controller.IsRebel() ? target->GetOwner() : controller, target, type);
	faction->SetId(CRebellionManager::GetInstance().NewRebelId());
	m_RebelFactions.emplace_back(faction);
	faction->Revolt(*target, value);
	return faction;
}

CRebelFaction* CGameState::FindRebelFaction(int province, const CRebelType* type) const
{
	const CProvince* target = GetProvince(province);
	if (target == nullptr || type == nullptr)
		return nullptr;
	if (type->HasIndependence())
	{
		const CCountryTag tag = type->GetIndependenceTag(target);
		for (const std::unique_ptr<CRebelFaction>& faction : m_RebelFactions)
			if (faction->GetType() == type && faction->GetTag().GetIndex() == tag.GetIndex())
				return faction.get();
		return nullptr;
	}
	if (type->IsArea())
		return nullptr;
	CRebelFaction* found = nullptr;
	for (const std::unique_ptr<CRebelFaction>& faction : m_RebelFactions)
		if (faction->GetType() == type && faction->GetCountry().GetIndex() == target->GetOwner().GetIndex())
			found = faction.get();
	return found;
}

CRebelFaction* CGameState::FindRebelFactionInProvince(int province) const
{
	for (const std::unique_ptr<CRebelFaction>& faction : m_RebelFactions)
		if (faction->IsPresentIn(province))
			return faction.get();
	return nullptr;
}

CRebelFaction* CGameState::GetRebelFactionOfUnit(const CID& unit) const
{
	for (const std::unique_ptr<CRebelFaction>& faction : m_RebelFactions)
		if (faction->OwnsUnit(unit))
			return faction.get();
	return nullptr;
}

void CGameState::FindRebelFactions(int /*value*/, int countryIndex, std::vector<CRebelFaction*>& list) const
{
	const CCountryTag country = CCountryDataBase::GetInstance().GetTag(countryIndex);
	for (const std::unique_ptr<CRebelFaction>& faction : m_RebelFactions)
		if (faction->AffectsCountry(country))
			list.push_back(faction.get());
}
