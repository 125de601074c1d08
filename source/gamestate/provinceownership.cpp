// Ownership, control and cores of a province. Every change of the owner, the controller
// or the cores goes through here, so that the countries' province lists, the history, the
// owner areas and groups and the supply source stay in step with the province.

#include "map/province.h"

#include "messages/aisubscriber.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamescreenhooks.h"
#include "log/logstream.h"
#include "map/areagroup.h"
#include "map/areaborder.h"
#include "map/ownerarea.h"
#include "diplomacy/diplomacystatus.h"
#include "triggers/eventscope.h"

#include <algorithm>
#include "politics/faction.h"
#include "politics/occupationpolicy.h"
#include "rebels/rebelfaction.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/unitbaseprovince.h"
#include "files/keywords.h"
#include "history/provincehistory.h"
#include "orders/order.h"
#include "units/unit.h"

#include <vector>

namespace
{
// The longest chain of overlords an occupation follows; a chain that loops (A subject of
// B subject of A) stops here instead of walking for ever.
constexpr int MAX_OVERLORD_STEPS = 16;

bool IsInGame()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state && state->IsInGame();
}

CKyvDate CurrentDate()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state ? state->GetCurrentDate() : CKyvDate();
}

// The taker's relation toward the old controller gets an occupation policy when it has
// none: "civil_war" where it is valid and allowed, else the policy at index 1.
void ChooseOccupationPolicy(CCountry& taker, const CCountryTag& old)
{
	CDiplomacyStatus* relation = taker.GetRelation(old.GetIndex());
	if (!relation || (relation->GetOccupationPolicy() && relation->GetOccupationPolicy()->IsValid()))
		return;
	const COccupationPolicyDataBase& policies = COccupationPolicyDataBase::GetInstance();
	if (const COccupationPolicy* civilWar = policies.FindPolicy(CString("civil_war")); civilWar && civilWar->IsValid())
	{
		CEventScope scope(0);
		scope._Country = taker.GetTag();
		scope._FromCountry = old;
		if (civilWar->IsAllowed(scope))
			relation->SetOccupationPolicy(*civilWar);
	}
	if (relation->GetOccupationPolicy() && relation->GetOccupationPolicy()->IsValid())
		return;
	if (const COccupationPolicy* first = policies.GetPolicy(1))
		relation->SetOccupationPolicy(*first);
}

void RebuildGroups()
{
	if (!AreOwnerAreasBuilt())
		return;
	RebuildAccessAreaGroups();
	RebuildAlliedAreaGroups();
}

// A tag as the history files write it: "XXX" for no country.
bool IsEnemyOf(const CCountry* country, const CCountryTag& tag)
{
	return country && country->IsEnemy(tag);
}

// The goods a capture takes from the province's production.
constexpr int CAPTURED_GOODS[] = {CGoodsPool::_MONEY_, CGoodsPool::_CRUDE_OIL_, CGoodsPool::_METAL_,
                                  CGoodsPool::_ENERGY_, CGoodsPool::_RARE_MATERIALS_};
} // namespace

namespace
{
// The base of the kind (air or naval) nearest to the province among the bases of the
// friendly tags, in their order and their lists' order; the first of equal distance wins.
// Null when none lies elsewhere.
CUnitBaseProvince* FindNearestFriendlyBase(const CProvince& province, const std::vector<CCountryTag>& friends, bool air)
{
	// Farther than any two points of a map.
	int64_t best = 1410064408;
	CUnitBaseProvince* found = nullptr;
	for (const CCountryTag& tag : friends)
	{
		CCountry* country = tag.GetCountry();
		if (country == nullptr)
			continue;
		for (int id : air ? country->GetAirBases() : country->GetNavalBases())
		{
			CProvince* base = id != province.GetId() ? CProvince::FindById(id) : nullptr;
			if (base == nullptr)
				continue;
			const int64_t distance = int64_t{province.GetDistanceTo(*base)} * 1000;
			if (distance < best)
			{
				best = distance;
				found = air ? base->GetAirBaseUnits() : base->GetNavalBaseUnits();
			}
		}
	}
	return found;
}
}  // namespace

void CProvince::RebaseUnitsOnCapture(const CCountryTag& old, const CCountryTag& taker)
{
	const CCountry* oldCountry = old.GetCountry();
	const CCountry* takerCountry = taker.GetCountry();
	if (oldCountry == nullptr || takerCountry == nullptr)
		return;
	// Most provinces have no based units: nothing to work out.
	if (m_Buildings.GetAirBaseUnits()->GetUnits().IsEmpty() && m_Buildings.GetNavalBaseUnits()->GetUnits().IsEmpty())
		return;
	// The old controller's side: its faction's members, or itself alone.
	std::vector<CCountryTag> friends;
	if (const CFaction* faction = oldCountry->GetFaction(); faction != nullptr && faction->IsValid())
		friends = faction->GetMembers();
	if (friends.empty())
		friends.push_back(old);

	for (const bool air : {true, false})
	{
		const CProvinceBuilding* building = air ? m_Buildings.GetAirBase() : m_Buildings.GetNavalBase();
		CUnitBaseProvince* here = air ? m_Buildings.GetAirBaseUnits() : m_Buildings.GetNavalBaseUnits();
		if (building == nullptr || building->GetMax() <= CFixedPoint() || here->GetUnits().IsEmpty())
			continue;
		CUnitBaseProvince* target = FindNearestFriendlyBase(*this, friends, air);
		// The units leave the list while it is walked: walk a copy, in the order of their
		// ids: the base's list stands in another order in a loaded game, and the units
		// that find no base are removed in this order (each one's officers lost at the
		// ratio the one before left).
		std::vector<CUnit*> based;
		for (CUnit* unit : here->GetUnits())
			if (unit != nullptr && takerCountry->IsEnemy(unit->GetOwner()))
				based.push_back(unit);
		std::sort(based.begin(), based.end(), [](const CUnit* a, const CUnit* b) { return a->GetId().id < b->GetId().id; });
		const int rebase = GetOrAddKeywordId(air ? "rebase_air" : "rebase");
		for (CUnit* unit : based)
		{
			if (target != nullptr)
			{
				unit->JoinBase(target);
				if (unit->GetLocationProvince() == this)
					unit->SetOrder(CreateOrder(unit, rebase, target->GetProvince()->GetId()));
				continue;
			}
			unit->JoinBase(nullptr);
			if (!unit->IsMoving() && !unit->IsInCombat())
				if (CCurrentGameState* state = CCurrentGameState::GetInstance())
					state->DeleteUnit(unit);
		}
	}
}

void CProvince::SetController(const CCountryTag& tag, const CKyvDate& date, bool apply, bool rebuildGroups, bool spare)
{
	NoteUnitInputsChanged();
	// 1. An unowned province gets a controller only during set-up and history.
	if (tag.GetIndex() == m_Controller.GetIndex())
		return;
	if (m_Owner.IsNull() && !tag.IsNull() && IsInGame())
		return;

	const CCountryTag old = m_Controller;
	CCountry* oldCountry = old.GetCountry();
	CCountry* newCountry = tag.GetCountry();

	if (apply)
	{
		// The losses of a capture by an enemy: building damage and lost production.
		if (!spare && newCountry && newCountry->IsEnemy(old))
		{
			const CDefines* defines = CDefines::GetInstance();
			const CFixedPoint damage = defines->GetMilitaryValue(CDefines::COMBAT_PUSHBACK_DAMAGE);
			const int chance = defines->GetMilitaryValue(CDefines::COMBAT_PUSHBACK_CHANCE_FOR_DAMAGE).GetTruncated();
			for (int index = 0; index < GetBuildingCount(); ++index)
			{
				CProvinceBuilding* building = GetBuilding(index);
				if (!building || building->GetMax().GetRaw() <= 0)
					continue;
				if (GetRandomInteger(m_Id, index) % 100 < chance)
				{
					CFixedPoint level = building->GetCurrent() - damage;
					if (level.GetRaw() < 0)
						level = CFixedPoint();
					building->SetCurrent(level);
				}
			}
			for (int goods : CAPTURED_GOODS)
				m_Goods.GetCurrentProducing().Set(goods, CFixedPoint());
			// The seat of government loses a quarter of its stock to the taker.
			if (oldCountry && newCountry && oldCountry->GetCapital() == m_Id)
			{
				CGoodsPool& from = oldCountry->GetPool();
				CGoodsPool& to = newCountry->GetPool();
				for (int goods : CAPTURED_GOODS)
				{
					const CFixedPoint quarter = CFixedPoint::FromRaw(from.Get(goods).GetRaw() / 4);
					from.Set(goods, from.Get(goods) - quarter);
					to.Set(goods, to.Get(goods) + quarter);
				}
			}
		}
		// 2. Radar: the cover passes from the old controller to the new one at once.
		const int radar = GetLocalModifierValue(MODIFIER_RADAR_LEVEL).GetRaw();
		if (radar != 0 && newCountry)
			newCountry->AddRadarProvince(m_Id);
		if (oldCountry)
			oldCountry->RemoveRadarProvince(m_Id);
		m_Buildings.SetRadarLevel(radar);
		// 3. Air units and ships based here that are enemies of the taker leave.
		RebaseUnitsOnCapture(old, tag);
		// 4. The change is part of the province's history.
		auto* entry = new CControllerChange(this);
		entry->SetTag(tag);
		entry->SetDate(date);
		m_pHistory->AddEntry(entry);
	}

	// The game report counts the provinces that change hands in the game itself.
	if (IsInGame() && !old.IsNull() && !tag.IsNull() && oldCountry && newCountry)
	{
		oldCountry->AddGameCount(GAME_PROVINCES_LOST);
		newCountry->AddGameCount(GAME_PROVINCES_TAKEN);
	}
	// 4. The old controller lets the province go.
	if (!old.IsNull() && oldCountry)
		oldCountry->RemoveControlledProvince(m_Id);
	// The rebel faction that held it drops it.
	if (old.IsRebel())
		if (const CCurrentGameState* state = CCurrentGameState::GetInstance())
			if (CRebelFaction* faction = state->FindRebelFactionInProvince(m_Id))
				faction->RemoveProvince(m_Id);

	// 5. A new occupation takes the civil-war policy where it applies, else the first one.
	if (!tag.IsNull() && newCountry && !old.IsNull())
		ChooseOccupationPolicy(*newCountry, old);

	// 6, 7. The new controller takes it.
	AssignController(tag);
	if (!tag.IsNull() && newCountry)
		newCountry->AddControlledProvince(m_Id);
	// The new controller and its sharers see the province and its borders from the end of
	// this tick on.
	if (IsInGame())
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->QueueIntelRefresh(m_Id);

	// A province falling to the rebels is a siege won for the faction of the first rebel
	// unit standing in it that does not hold it yet.
	if (tag.IsRebel() && !old.IsRebel() && !m_Owner.IsNull())
		if (const CCurrentGameState* state = CCurrentGameState::GetInstance())
			for (const CUnit* unit : m_Units)
				if (unit != nullptr && unit->GetOwner().IsRebel())
					if (CRebelFaction* faction = state->GetRebelFactionOfUnit(unit->GetId());
					    faction != nullptr && !faction->GetProvinces().Contains(m_Id))
					{
						faction->OnSiegeWon(m_Id);
						break;
					}

	// 8. A country taking control of unowned land during set-up owns it as well.
	if (m_Owner.IsNull() && !tag.IsNull() && !tag.IsRebel())
		SetOwner(tag, date, false, false);

	// 9.
	UpdateBlockade();

	// 10. Owner areas follow the controller; groups are rebuilt when asked.
	if (AreOwnerAreasBuilt())
	{
		::UpdateOwnerAreas(*this, tag, old);
		RecalcBordersAroundProvince(*this);   // borders, fronts and theatres around it
		if (rebuildGroups)
			RebuildGroups();
	}

	// 11. A new controller supplies the province from elsewhere.
	UpdateSupplySource();

	// 12. The old controller may have lost its seat of government.
	if (apply && oldCountry)
		oldCountry->RecalculateActingCapital();

	// 13. A province on screen has its view on the map (its borders, its colour, the
	// country names) and the overview refreshed, and asks for every country's views to be
	// refreshed.
	if (m_pIdler)
	{
		GetGameScreenHooks().InvalidateViews(*m_pIdler, 1, m_Id);
		GetGameScreenHooks().InvalidateViews(*m_pIdler, 256, 0);
		GetCountryEnvironment().AddRefreshRequest(-1);
	}
	// The computer players hear of the change last, with the state complete.
	RaiseAIEvent(AI_EVENT_PROVINCE_CONTROLLER_CHANGED, old, *this);
}

void CProvince::SetOwner(const CCountryTag& tag, const CKyvDate& date, bool recordHistory, bool keepLists)
{
	NoteUnitInputsChanged();
	// 1. The rebels never own provinces.
	if (tag.GetIndex() == m_Owner.GetIndex() || tag.IsRebel())
		return;
	const CCountryTag oldOwner = m_Owner;
	// 2.
	if (recordHistory)
	{
		auto* entry = new COwnerChange(this);
		entry->SetTag(tag);
		entry->SetDate(date);
		m_pHistory->AddEntry(entry);
	}
	// 3.
	if (!keepLists)
	{
		if (CCountry* old = m_Owner.GetCountry(); old && !m_Owner.IsNull())
			old->RemoveOwnedProvince(m_Id);
		m_Owner = tag;
		if (CCountry* owner = tag.GetCountry(); owner && !tag.IsNull())
			owner->AddOwnedProvince(m_Id);
	}
	else
		m_Owner = tag;
	NoteCoresMoved();
	RefreshHourlyFlags();
	// 4. A province without a controller is held by its owner.
	if (m_Controller.IsNull() && !tag.IsNull())
		SetController(tag, date, false, false, true);
	// 5. On screen: the province's view when the old or the new owner holds it, the
	// overview, every country's views.
	if (m_pIdler)
	{
		if (m_Controller == tag || m_Controller == oldOwner)
			GetGameScreenHooks().InvalidateViews(*m_pIdler, 1, m_Id);
		GetGameScreenHooks().InvalidateViews(*m_pIdler, 256, 0);
		GetCountryEnvironment().AddRefreshRequest(-1);
	}
}

void CProvince::SetOwnerAndController(const CCountryTag& tag, const CKyvDate& date, bool apply, bool rebuildGroups,
                                      bool spare)
{
	const CCountryTag oldOwner = m_Owner;
	SetController(tag, date, apply, rebuildGroups, spare);
	SetOwner(tag, date, apply, false);
	// 2. A province that had an owner remembers its old nation for a while.
	if (!oldOwner.IsNull())
		m_Population.SetNationalism(CDefines::GetInstance()->GetCountryValue(CDefines::YEARS_OF_NATIONALISM));
	// 4. The timed modifiers of the old rule end with it.
	if (IsInGame())
		ClearTimedModifiers();
	if (!oldOwner.IsNull() && oldOwner != m_Owner)
		RaiseAIEvent(AI_EVENT_PROVINCE_OWNER_CHANGED, oldOwner, *this);
}

void CProvince::Occupy(const CCountryTag& occupier)
{
	NoteUnitInputsChanged();
	const CCountryTag controller = m_Controller;
	const CCountry* occupierCountry = occupier.GetCountry();

	// 1. A subject at war through its overlord takes the province for the overlord.
	CCountryTag taker = occupier;
	for (int step = 0; step < MAX_OVERLORD_STEPS; ++step)
	{
		const CCountry* country = taker.GetCountry();
		if (!country || !country->IsSubject())
			break;
		const CCountryTag overlord = country->GetOverlord();
		if (overlord.GetIndex() == controller.GetIndex())
			break;
		const CCountry* overlordCountry = overlord.GetCountry();
		const CDiplomacyStatus* relation = overlordCountry ? overlordCountry->GetRelation(controller.GetIndex()) : nullptr;
		const bool atWar = relation && relation->HasWar();
		if (atWar || controller.IsRebel() || overlord.IsRebel())
			taker = overlord;
		else
			break;
	}

	// 2. A government in exile fights for its faction's leader.
	if (const CCountry* country = taker.GetCountry(); country && country->IsGovernmentInExile() && country->GetFaction() &&
	                                                  country->GetFaction()->IsValid() &&
	                                                  country->GetFaction()->GetNumberOfMembers() > 1 &&
	                                                  !country->IsFactionLeader())
		taker = country->GetFaction()->GetFactionLeader();

	// 3. A friend of the occupier keeps it; an owner who is no enemy gets it back.
	if (!IsEnemyOf(occupierCountry, controller))
		taker = controller;
	else if (!IsEnemyOf(occupierCountry, m_Owner) && !m_Owner.IsNull() &&
	         !(m_Owner.GetCountry() && m_Owner.GetCountry()->IsGovernmentInExile()))
		taker = m_Owner;

	// 4. An occupier cut off from the province hands it to a friendly neighbour.
	if (taker.GetIndex() == occupier.GetIndex() && taker.GetIndex() != m_Owner.GetIndex() && m_pTemplate)
	{
		bool holdsNeighbour = false;
		CCountryTag candidate;
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		for (const SAdjacency& adjacency : m_pTemplate->GetAdjacencies())
		{
			const CProvince* neighbour = state ? state->GetProvince(adjacency.province) : nullptr;
			if (!neighbour)
				continue;
			const CCountryTag held = neighbour->GetController();
			if (held.GetIndex() == taker.GetIndex())
				holdsNeighbour = true;
			const CCountry* holder = held.GetCountry();
			if (!held.IsNull() && holder && !holder->IsSubject() && holder->IsFriendlyTo(taker))
				candidate = held;
		}
		if (!holdsNeighbour && !candidate.IsNull() && IsEnemyOf(candidate.GetCountry(), controller))
			taker = candidate;
	}

	// 5.
	if (taker.GetIndex() == m_Controller.GetIndex())
		return;
	SetController(taker, CurrentDate(), true, false, false);
	if (m_Controller.GetIndex() != controller.GetIndex())
	{
		if (CCountry* country = controller.GetCountry())
			country->Recalculate();
		if (CCountry* country = m_Controller.GetCountry())
			country->Recalculate();
		RebuildGroups();
	}
}

CList<CCountryTag>::CNode* CProvince::AddCore(const CCountryTag& tag, bool recordHistory)
{
	if (tag.IsNull())
		return nullptr;
	if (CList<CCountryTag>::CNode* node = m_Population.AccessCores().Find(tag))
		return node;
	if (recordHistory)
	{
		auto* entry = new CAddCoreChange(this);
		entry->SetTag(tag);
		entry->SetDate(CurrentDate());
		m_pHistory->AddEntry(entry);
	}
	CList<CCountryTag>::CNode* node = m_Population.AccessCores().AddTail(tag);
	if (CCountry* country = tag.GetCountry())
		country->AddCoreProvince(m_Id);
	return node;
}

void CProvince::RemoveCore(const CCountryTag& tag, bool recordHistory)
{
	if (!IsCore(tag))
	{
		LOG_STREAM(LOG_ERROR) << "Failed to remove prov " << m_Id << " as core for " << tag.GetTag()
		                      << ", it hasnt got it!\n";
		return;
	}
	// A copy: the caller may pass the very entry of the core list that is removed.
	const CCountryTag removed = tag;
	if (recordHistory)
	{
		auto* entry = new CRemoveCoreChange(this);
		entry->SetTag(removed);
		entry->SetDate(CurrentDate());
		m_pHistory->AddEntry(entry);
	}
	m_Population.AccessCores().Remove(removed);
	if (CCountry* country = removed.GetCountry())
		country->RemoveCoreProvince(m_Id);
}

void CProvince::NoteCoresMoved() const
{
	// The countries whose cores these are count the holders of their lost cores again.
	for (const CCountryTag& core : m_Population.GetCores())
		if (CCountry* country = core.GetCountry(); country != nullptr && !core.IsNull())
			country->GetAlignment().NoteCoresMoved();
}

bool CProvince::IsCore(const CCountryTag& tag) const
{
	return m_Population.GetCores().Contains(tag);
}

void CProvince::UpdateOwnerAreas()
{
	if (!AreOwnerAreasBuilt())
		return;
	const bool had = m_pOwnerArea && m_pOwnerArea->IsValid();
	::UpdateOwnerAreas(*this, m_Controller, m_Controller);
	if (!had && m_pOwnerArea && m_pOwnerArea->IsValid())
		RebuildGroups();
}
