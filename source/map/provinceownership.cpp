// Ownership, control and cores of a province. Every change of the owner, the controller
// or the cores goes through here, so that the countries' province lists, the history, the
// owner areas and groups and the supply source stay in step with the province.

#include "map/province.h"

#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "map/areagroup.h"
#include "map/ownerarea.h"
#include "map/ownershiprules.h"
#include "map/provincebuilding.h"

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

void AddToList(CList<int>& list, int id)
{
	if (!list.Contains(id))
		list.AddTail(id);
}

void RebuildGroups()
{
	if (!AreOwnerAreasBuilt())
		return;
	RebuildAccessAreaGroups();
	RebuildAlliedAreaGroups();
}

// The goods a capture takes from the province's production.
constexpr int CAPTURED_GOODS[] = {CGoodsPool::_MONEY_, CGoodsPool::_CRUDE_OIL_, CGoodsPool::_METAL_,
                                  CGoodsPool::_ENERGY_, CGoodsPool::_RARE_MATERIALS_};
} // namespace

COwnerArea* OwnershipRules::GetCapitalArea(const CCountry* country)
{
	if (!country)
		return nullptr;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CProvince* capital = state ? state->GetProvince(country->GetCapital()) : nullptr;
	if (!capital || !capital->GetOwnerArea() || !capital->GetOwnerArea()->IsValid())
		return nullptr;
	return capital->GetOwnerArea();
}

void CProvince::SetController(const CCountryTag& tag, const CKyvDate& date, bool apply, bool rebuildGroups, bool spare)
{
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
		if (!spare && OwnershipRules::IsEnemy(newCountry, old))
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
				m_CurrentProducing.Set(goods, CFixedPoint());
		}
		// 4. The change is part of the province's history.
		m_History.AddEntry(date, CString("controller"), CString(tag.GetTag()));
	}

	// 4. The old controller lets the province go.
	if (!old.IsNull() && oldCountry)
		oldCountry->GetControlledProvinces().Remove(m_Id);

	// 6, 7. The new controller takes it.
	m_Controller = tag;
	if (!tag.IsNull() && newCountry)
		AddToList(newCountry->GetControlledProvinces(), m_Id);

	// 8. A country taking control of unowned land during set-up owns it as well.
	if (m_Owner.IsNull() && !tag.IsNull() && !tag.IsRebel())
		SetOwner(tag, date, false, false);

	// 10. Owner areas follow the controller; groups are rebuilt when asked.
	if (AreOwnerAreasBuilt())
	{
		::UpdateOwnerAreas(*this, tag, old);
		if (rebuildGroups)
			RebuildGroups();
	}

	// 11. A new controller supplies the province from elsewhere.
	UpdateSupplySource();
}

void CProvince::SetOwner(const CCountryTag& tag, const CKyvDate& date, bool recordHistory, bool keepLists)
{
	// 1. The rebels never own provinces.
	if (tag.GetIndex() == m_Owner.GetIndex() || tag.IsRebel())
		return;
	// 2.
	if (recordHistory)
		m_History.AddEntry(date, CString("owner"), CString(tag.GetTag()));
	// 3.
	if (!keepLists)
	{
		if (CCountry* old = m_Owner.GetCountry(); old && !m_Owner.IsNull())
			old->GetOwnedProvinces().Remove(m_Id);
		m_Owner = tag;
		if (CCountry* owner = tag.GetCountry(); owner && !tag.IsNull())
			AddToList(owner->GetOwnedProvinces(), m_Id);
	}
	else
		m_Owner = tag;
	// 4. A province without a controller is held by its owner.
	if (m_Controller.IsNull() && !tag.IsNull())
		SetController(tag, date, false, false, true);
}

void CProvince::SetOwnerAndController(const CCountryTag& tag, const CKyvDate& date, bool apply, bool rebuildGroups,
                                      bool spare)
{
	const CCountryTag oldOwner = m_Owner;
	SetController(tag, date, apply, rebuildGroups, spare);
	SetOwner(tag, date, apply, false);
	// 2. A province that had an owner remembers its old nation for a while.
	if (!oldOwner.IsNull())
		m_Nationalism = CDefines::GetInstance()->GetCountryValue(CDefines::YEARS_OF_NATIONALISM);
	// 4. The timed modifiers of the old rule end with it.
	if (IsInGame())
		ClearTimedModifiers();
}

void CProvince::Occupy(const CCountryTag& occupier)
{
	const CCountryTag controller = m_Controller;
	const CCountry* occupierCountry = occupier.GetCountry();

	// 1. A subject at war through its overlord takes the province for the overlord.
	CCountryTag taker = occupier;
	for (int step = 0; step < MAX_OVERLORD_STEPS; ++step)
	{
		const CCountry* country = taker.GetCountry();
		if (!OwnershipRules::IsSubject(country))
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

	// 3. A friend of the occupier keeps it; an owner who is no enemy gets it back.
	if (!OwnershipRules::IsEnemy(occupierCountry, controller))
		taker = controller;
	else if (!OwnershipRules::IsEnemy(occupierCountry, m_Owner) && !m_Owner.IsNull() &&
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
			if (!held.IsNull() && !OwnershipRules::IsSubject(held.GetCountry()) &&
			    OwnershipRules::IsFriendlyTo(held.GetCountry(), taker))
				candidate = held;
		}
		if (!holdsNeighbour && !candidate.IsNull() && OwnershipRules::IsEnemy(candidate.GetCountry(), controller))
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
	if (CList<CCountryTag>::CNode* node = m_Cores.Find(tag))
		return node;
	if (recordHistory)
		m_History.AddEntry(CurrentDate(), CString("add_core"), CString(tag.GetTag()));
	CList<CCountryTag>::CNode* node = m_Cores.AddTail(tag);
	if (CCountry* country = tag.GetCountry())
		AddToList(country->GetCoreProvinces(), m_Id);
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
	if (recordHistory)
		m_History.AddEntry(CurrentDate(), CString("remove_core"), CString(tag.GetTag()));
	m_Cores.Remove(tag);
	if (CCountry* country = tag.GetCountry())
		country->GetCoreProvinces().Remove(m_Id);
}

bool CProvince::IsCore(const CCountryTag& tag) const
{
	return m_Cores.Contains(tag);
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
