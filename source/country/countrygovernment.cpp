// Capital, acting capital, leaders, government, ideology, history entries and the change
// of tag of a country.
//
// Province ids are checked against the game state's provinces: an id below 0 or not
// below the province count is stored as 0 (no province), so that no stored id is ever
// used outside the province array (the lookups check again, for ids read before the
// provinces existed). The history keeps the dated statements these
// changes make ("capital", "leader", "government", "ideology"), so a game started at a
// later date replays them.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "country/countrystrategy.h"
#include "defs/modifierdefinition.h"
#include "country/construction.h"
#include "country/convoy.h"
#include "defs/goodspool.h"
#include "map/areagroup.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/spypresence.h"
#include "units/unit.h"

#include <vector>

namespace
{
// The number of province slots of the running game: the game state's, else the map's;
// 0 without either.
int ProvinceCount()
{
	if (const int slots = CProvince::GetGameProvinceSlotCount(); slots > 0)
		return slots;
	if (const CMap* map = CMap::GetInstance())
		return map->GetProvinceCount();
	return 0;
}

// An id below 0 or not below the province count is no province. Before any province
// array exists (data checks, tools) only the sign can be checked.
int CheckedProvinceId(int id)
{
	const int count = ProvinceCount();
	return id < 0 || (count > 0 && id >= count) ? 0 : id;
}

CProvince* ProvinceAt(int id)
{
	// The game state's provinces first: they are the map's in a game, and the only ones
	// of a world built without a map.
	if (const int slots = CProvince::GetGameProvinceSlotCount(); slots > 0)
		return id > 0 && id < slots ? CProvince::FindGameProvince(id) : nullptr;
	const CMap* map = CMap::GetInstance();
	if (map == nullptr || id <= 0 || id >= map->GetProvinceCount())
		return nullptr;
	return map->GetProvince(id);
}

// The date the province's history first gives the tag the province (or its control);
// today when it never does.
CKyvDate FirstOwnerDate(CProvince& province, const CCountryTag& tag)
{
	CKyvDate date;
	if (GetCountryHistoryHooks().FindFirstOwnerDate(province, tag, date))
		return date;
	return GetCountryEnvironment().GetCurrentDate();
}

CKyvDate FirstControllerDate(CProvince& province, const CCountryTag& tag)
{
	CKyvDate date;
	if (GetCountryHistoryHooks().FindFirstControllerDate(province, tag, date))
		return date;
	return GetCountryEnvironment().GetCurrentDate();
}
}  // namespace

// Capital -----------------------------------------------------------------------------------

void CCountry::SetCapital(int province, bool record)
{
	if (record)
	{
		GetCountryHistoryHooks().RecordCapital(*this, province, GetCountryEnvironment().GetCurrentDate());
	}
	m_Territory.SetCapital(CheckedProvinceId(province));
}

void CCountry::SetActingCapital(int province)
{
	m_Territory.SetActingCapital(CheckedProvinceId(province));
	CCountryThreat::NoteSeatSet();
}

void CCountry::SetCapitals(int province)
{
	m_Territory.SetCapital(CheckedProvinceId(province));
	m_Territory.SetActingCapital(m_Territory.GetCapital());
	CCountryThreat::NoteSeatSet();
}

CProvince* CCountry::GetCapitalLocation() const
{
	return ProvinceAt(m_Territory.GetCapital());
}

CProvince* CCountry::GetActingCapitalLocation() const
{
	return ProvinceAt(m_Territory.GetActingCapital());
}

CFixedPoint CCountry::GetDiplomaticDistance(const CCountry& other) const
{
	const CProvince* from = GetActingCapitalLocation();
	if (from == nullptr || other.GetActingCapitalLocation() == nullptr)
		return CFixedPoint();
	return CFixedPoint(from->GetDistanceToId(other.m_Territory.GetActingCapital()));
}

int CCountry::GetHistoryCapital() const
{
	const int capital = GetCountryHistoryHooks().GetFirstCapital(m_Identity.GetHistory());
	return capital >= 0 ? capital : m_Territory.GetCapital();
}

void CCountry::RecalculateActingCapital()
{
	// 0. The capital taken back is the seat again: the network's hub is the capital (the
	// area groups' hub choice), and a seat left elsewhere kept the country's stock where
	// no supplies came in (the Soviet Union's seat stayed in Sverdlovsk after Moscow was
	// retaken: its stock stood at 3 for months while 1,800 supplies piled up in Moscow).
	const CProvince* current = GetActingCapitalLocation();
	if (const CProvince* home = GetCapitalLocation(); home != nullptr && home != current &&
	    !m_Standing.IsGovernmentInExile() && home->GetController().GetIndex() == GetTag().GetIndex())
	{
		SetActingCapital(home->GetId());
		return;
	}
	// 1. A seat of government still held stays.
	if (current != nullptr && current->GetController().GetIndex() == GetTag().GetIndex())
		return;
	// 2. Holding nothing, the country sits with its faction's leader.
	if (m_Territory.GetControlledProvinces().IsEmpty())
	{
		if (HasFaction() && !IsFactionLeader())
			if (const CCountry* leader = GetCountryEnvironment().GetFactionLeader(GetFaction()).GetCountry())
				SetActingCapital(leader->m_Territory.GetActingCapital());
		return;
	}
	// 3. Otherwise the best province: points and IC times the size of its owner area,
	// three times as much on the old seat's continent; the first of equal scores wins.
	const CContinent* continent = current != nullptr ? current->GetContinent() : nullptr;
	int best = 0;
	CFixedPoint bestScore(-1);
	auto consider = [&](int id) {
		const CProvince* province = ProvinceAt(id);
		if (province == nullptr || province->GetOwnerArea() == nullptr || !province->GetOwnerArea()->IsValid())
			return;
		const CFixedPoint value = CFixedPoint(province->GetPoints()) + province->GetLocalModifierValue(MODIFIER_IC);
		CFixedPoint score = value * CFixedPoint(province->GetOwnerArea()->GetProvinceCount());
		if (continent != nullptr && province->GetContinent() == continent)
			score = score * CFixedPoint(3);
		if (score > bestScore)
		{
			bestScore = score;
			best = id;
		}
	};
	// 4. Owned provinces the country also controls first ...
	for (int id : m_Territory.GetOwnedProvinces())
	{
		const CProvince* province = ProvinceAt(id);
		if (province != nullptr && province->GetController().GetIndex() == GetTag().GetIndex())
			consider(id);
	}
	if (best != 0)
	{
		SetActingCapital(best);
		return;
	}
	// 5. ... then whatever it controls.
	for (int id : m_Territory.GetControlledProvinces())
		consider(id);
	if (best != 0)
		SetActingCapital(best);
}

// Leaders, government, ideology ----------------------------------------------------------------

void CCountry::AddLeader(CLeader* leader, bool record)
{
	if (leader == nullptr)
		return;
	// From the tail toward the head: after the first leader at least as skilled.
	CList<CLeader*>::CNode* node = m_Military.GetActiveLeaders().GetTail();
	while (node != nullptr && node->GetData()->GetSkill() < leader->GetSkill())
		node = node->GetPrev();
	m_Military.GetActiveLeaders().InsertAfter(node, leader);
	if (record)
	{
		GetCountryHistoryHooks().RecordLeader(*this, leader->GetId(), GetCountryEnvironment().GetCurrentDate());
	}
}

void CCountry::ActivateHistoricalLeaders()
{
	for (CLeader* leader : m_Military.GetAllLeaders())
		if (leader->GetRank() != 0)
			m_Military.GetActiveLeaders().AddTail(leader);
}

int CCountry::CountLeadersOfType(int type) const
{
	int count = 0;
	for (const CLeader* leader : m_Military.GetActiveLeaders())
		if (leader->GetType() == type)
			++count;
	return count;
}

void CCountry::SetGovernment(CGovernment* government, bool record)
{
	m_Politics.SetGovernment(government);
	if (!record)
		return;
	GetCountryHistoryHooks().RecordGovernment(*this, government, GetCountryEnvironment().GetCurrentDate());
	m_StrategyState.GetStrategy().Recalculate(GetCountryEnvironment().GetCurrentDate());
}

void CCountry::SetRulingIdeology(CIdeology* ideology, bool record)
{
	m_Politics.SetRulingIdeology(ideology);
	if (record)
	{
		GetCountryHistoryHooks().RecordIdeology(*this, ideology, GetCountryEnvironment().GetCurrentDate());
	}
}

// Change of tag ---------------------------------------------------------------------------------

void CCountry::ChangeTag(const CCountryTag& tag)
{
	const CCountryTag old = GetTag();
	// 1. Units.
	for (CUnit* unit : m_Military.GetUnits())
	{
		unit->SetOwner(tag);
		unit->SetLocation(unit->GetLocation());
	}
	// 2. The production queue and the convoys.
	for (CConstruction* construction : m_Production.GetConstructions())
		construction->SetCountry(tag);
	for (CConvoy* convoy : m_Shipping.GetConvoys())
		convoy->SetOwner(tag);
	// 3. Owned provinces, last first, with the date history gave their owner.
	std::vector<int> ids(m_Territory.GetOwnedProvinces().begin(), m_Territory.GetOwnedProvinces().end());
	for (auto it = ids.rbegin(); it != ids.rend(); ++it)
		if (CProvince* province = ProvinceAt(*it))
			province->SetOwner(tag, FirstOwnerDate(*province, old), true, true);
	// 4. Controlled provinces, last first.
	ids.assign(m_Territory.GetControlledProvinces().begin(), m_Territory.GetControlledProvinces().end());
	for (auto it = ids.rbegin(); it != ids.rend(); ++it)
		if (CProvince* province = ProvinceAt(*it))
			province->SetController(tag, FirstControllerDate(*province, old), true, false, false);
	// 5. The groups over the new controllers.
	if (AreOwnerAreasBuilt())
	{
		RebuildAccessAreaGroups();
		RebuildAlliedAreaGroups();
	}
	// 6. Cores, last first.
	ids.assign(m_Territory.GetCoreProvinces().begin(), m_Territory.GetCoreProvinces().end());
	for (auto it = ids.rbegin(); it != ids.rend(); ++it)
		if (CProvince* province = ProvinceAt(*it))
			province->AddCore(tag, true);
	// 7.
	m_Identity.SetTag(tag);
}

void CCountry::AddProvinceSupplyDemand()
{
	CGoodsPool& needed = m_Economy.GetGoodsPools()[POOL_NEEDED_TODAY];
	for (int id : m_Territory.GetControlledProvinces())
	{
		CProvince* province = ProvinceAt(id);
		if (province == nullptr)
			continue;
		const bool troops = !province->GetUnits().IsEmpty();
		const bool unsuppliedBase = province->GetNavalBaseLevel() >= 1 && province->GetThroughputPool().Get(CGoodsPool::_SUPPLIES_).GetRaw() == 0;
		if (!troops && !unsuppliedBase)
			continue;
		const int64_t demand = int64_t{province->GetWeight()} * 1000 * province->GetSupplyTax().GetRaw() / 1000;
		needed.Add(CGoodsPool::_SUPPLIES_, CFixedPoint::FromRaw(static_cast<int32_t>(demand)));
	}
}

void CCountry::UpdateSpyPresences()
{
	// Every sweep of the day reads one view of the others (the spies' day runs on the
	// simulation thread only, so one buffer serves every country in turn).
	static std::vector<CSpySweepView::SCandidate> sweepCandidates;
	CSpySweepView view(*this, sweepCandidates);
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	const std::vector<CSpyPresence*>& presences = m_Espionage.GetPresences();
	for (int index = 0; index < static_cast<int>(presences.size()) && index < countries.GetCount(); ++index)
	{
		CSpyPresence* spies = presences[static_cast<size_t>(index)];
		CCountry* host = countries.GetCountry(index);
		if (spies != nullptr && host != nullptr && spies->GetLevel().GetRaw() > 0 && host->Exists())
			spies->ExecuteMission(*this, *host, view);
	}
	if (CSpyPresence* home = GetSpyPresence(GetTag().GetIndex()))
		if (home->GetMission() != SPYMISSION_COUNTER_ESPIONAGE)
			home->CounterEspionage(*this, *this, view);
}

void CCountry::HandExileGoodsToSeat()
{
	CProvince* seat = GetActingCapitalLocation();
	if (seat == nullptr)
		return;
	CGoodsPool& own = m_Economy.GetGoodsPools()[POOL_POOL];
	CGoodsPool& host = seat->GetPool();
	CCountry* controller = seat->GetController().GetCountry();
	for (int goods : {int(CGoodsPool::_SUPPLIES_), int(CGoodsPool::_FUEL_)})
	{
		if (controller != nullptr)
			controller->m_Economy.GetGoodsPools()[POOL_RECEIVED].Add(goods, own.Get(goods));
		host.Add(goods, own.Get(goods));
		own.Set(goods, CFixedPoint());
	}
}

void CCountry::CutMovableSuppliesToThroughput()
{
	const CProvince* seat = GetActingCapitalLocation();
	if (seat == nullptr)
		return;
	CGoodsPool& movable = m_Economy.GetGoodsPools()[POOL_MOVABLE_SUPPLIES];
	const CFixedPoint throughput = seat->GetSupplyThroughput();
	if (movable.Get(CGoodsPool::_SUPPLIES_) > throughput)
		movable.Set(CGoodsPool::_SUPPLIES_, throughput);
}
