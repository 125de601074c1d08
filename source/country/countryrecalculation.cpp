// The country recalculation: lists, counters and ratios derived from the relations, the
// provinces, the units and the constructions, rebuilt from scratch on every call.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "country/countrystrategy.h"
#include "diplomacy/diplomacystatus.h"
#include "country/construction.h"
#include "map/building.h"
#include "politics/spypresence.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
constexpr int DAYS_BETWEEN_STRATEGY_EVALUATIONS = 10;
constexpr int PACT_BALANCE_INTERVAL_DAYS = 7;
// The game-play option that turns on the daily supply and fuel accounting of units.
constexpr int GAMEPLAY_OPTION_UNIT_USAGE = 1;

// Per country index, whether it owns one of the recalculated country's cores and whether
// it has spies in the country: scratch space of one recalculation, kept between calls so
// that it is not allocated again.
constexpr unsigned char HOLDS_CORES = 1;
constexpr unsigned char SPIES_HERE = 2;
std::vector<unsigned char>& CountryMarks()
{
	static std::vector<unsigned char> holders;
	return holders;
}

// The values of three lists, gathered in one walk that steps the lists side by side:
// their nodes lie all over memory, and stepping them together lets the waits on their
// next nodes overlap. Nodes marked removed are passed by, as the lists' own walks do.
void GatherSideBySide(const CList<int>& first, const CList<int>& second, const CList<int>& third,
                      std::vector<int>& firstValues, std::vector<int>& secondValues, std::vector<int>& thirdValues)
{
	firstValues.clear();
	secondValues.clear();
	thirdValues.clear();
	const CList<int>::CNode* a = first.GetHead();
	const CList<int>::CNode* b = second.GetHead();
	const CList<int>::CNode* c = third.GetHead();
	// One node of one list: its value kept unless it is marked removed, then the next.
	const auto step = [](const CList<int>::CNode*& node, std::vector<int>& values) {
		if (node == nullptr)
			return;
		if (!node->IsRemoved())
			values.push_back(node->GetData());
		node = node->GetNext();
	};
	while (a != nullptr || b != nullptr || c != nullptr)
	{
		step(a, firstValues);
		step(b, secondValues);
		step(c, thirdValues);
	}
}

// The owned, controlled and core provinces of one recalculation: scratch space kept
// between calls so that it is not allocated again.
struct SProvinceIds
{
	std::vector<int> m_Owned;
	std::vector<int> m_Controlled;
	std::vector<int> m_Cores;
};
SProvinceIds& ProvinceIds()
{
	static SProvinceIds ids;
	return ids;
}

// Rebuilds a derived list in place: the values are written over the nodes the list
// already has, in order, and only a longer list gains nodes, so the daily rebuild of
// lists that keep their length allocates nothing. Finish drops the nodes left over. A
// list that is being walked is emptied the ordinary way (its nodes only marked) and
// filled with new nodes.
template <class T>
class CListRefill
{
public:
	explicit CListRefill(CList<T>& list) : m_List(list)
	{
		if (list.IsLocked())
			list.RemoveAll();
		else
			m_pReuse = list.GetHead();
	}
	CListRefill(const CListRefill&) = delete;
	CListRefill& operator=(const CListRefill&) = delete;
	~CListRefill() { Finish(); }

	void Add(const T& value)
	{
		if (m_pReuse != nullptr)
		{
			m_pReuse->GetData() = value;
			m_pReuse = m_pReuse->GetNext();
		}
		else
			m_List.AddTail(value);
		++m_Count;
	}

	// Whether the value is among those added so far.
	bool Contains(const T& value) const
	{
		int seen = 0;
		for (const typename CList<T>::CNode* node = m_List.GetHead(); node != nullptr && seen < m_Count; node = node->GetNext())
		{
			if (node->IsRemoved())
				continue;
			if (node->GetData() == value)
				return true;
			++seen;
		}
		return false;
	}

	void Finish()
	{
		while (m_pReuse != nullptr)
		{
			typename CList<T>::CNode* next = m_pReuse->GetNext();
			m_List.RemoveNode(m_pReuse);
			m_pReuse = next;
		}
	}

private:
	CList<T>& m_List;
	typename CList<T>::CNode* m_pReuse = nullptr;
	int m_Count = 0;
};
// The countries bordering one owned province over land: the owner of each adjacent
// province that it holds itself (occupied land borders nobody), other than the country,
// once for each adjacent province, in the province's order.
template <typename TVisit>
void VisitBorderOwners(const CCountryEnvironment& environment, const SCountryProvince& province, int self,
                       size_t countries, TVisit&& visit)
{
	for (int adjacentId : province.m_Adjacent)
	{
		int adjacentOwner = 0;
		int adjacentController = 0;
		if (!environment.GetProvinceHolders(adjacentId, adjacentOwner, adjacentController) ||
		    adjacentOwner != adjacentController || adjacentOwner == 0 || adjacentOwner == self ||
		    adjacentOwner >= static_cast<int>(countries))
			continue;
		visit(static_cast<size_t>(adjacentOwner));
	}
}
}  // namespace

bool CCountry::IsNeighbour(int index) const
{
	return index >= 0 && index < static_cast<int>(m_Standing.GetIsNeighbour().size()) && m_Standing.GetIsNeighbour()[static_cast<size_t>(index)] != 0;
}

int CCountry::GetBorderLength(int index) const
{
	if (index < 0 || index >= static_cast<int>(m_Standing.GetBorderLength().size()))
		return 0;
	return m_Standing.GetBorderLength()[static_cast<size_t>(index)];
}

void CCountry::CountUnits()
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	CCountryDataBase& countries = CCountryDataBase::GetInstance();

	if (environment.GetGameplayOption(GAMEPLAY_OPTION_UNIT_USAGE) > 0)
	{
		CGoodsPool& usage = m_Economy.GetGoodsPools()[POOL_USAGE];
		usage.Clear();
		for (const CList<CUnit*>* list : {static_cast<const CList<CUnit*>*>(&m_Military.GetUnits()), static_cast<const CList<CUnit*>*>(&m_Military.GetLentUnits())})
			for (const CUnit* unit : *list)
			{
				if (unit->GetSupplyConsumption() > CFixedPoint())
					usage.Add(0, unit->GetSupplyConsumption());
				if (unit->GetFuelConsumption() > CFixedPoint())
					usage.Add(1, unit->GetFuelConsumption());
			}
	}

	// A combat several of the country's armies fight in counts once.
	std::vector<const CCombat*>& seenCombats = m_seen_combats;
	seenCombats.clear();
	const int rebels = countries.FindTag("REB").GetIndex();
	const CCountryCombatHooks& battles = GetCountryCombatHooks();
	ForEachOwnUnit([&](const CUnit& unit) {
		if (unit.IsAir() && unit.IsOnStrikeMission())
		{
			m_WarRecord.CountAirStrikeMission();
			return;
		}
		if (unit.IsNavy())
		{
			if (unit.IsInCombat())
				m_WarRecord.CountNavyInCombat();
			return;
		}
		if (!unit.IsArmy() || !unit.IsInCombat())
			return;
		for (const CCombat* combat : unit.GetCombatList())
		{
			if (std::find(seenCombats.begin(), seenCombats.end(), combat) != seenCombats.end())
				continue;
			seenCombats.push_back(combat);
			const SCountryProvince* location = environment.GetProvince(battles.GetCombatLocation(*combat));
			const int controller = location != nullptr ? location->m_Controller : 0;
			if (controller == GetTag().GetIndex())
			{
				m_WarRecord.CountHomeGroundCombat();
				continue;
			}
			const CCountry* controllerCountry = controller != 0 ? countries.GetCountry(controller) : nullptr;
			const CDiplomacyStatus* status = controllerCountry != nullptr ? controllerCountry->GetRelation(GetTag().GetIndex()) : nullptr;
			const bool atWar = status != nullptr && status->HasWar();
			const bool rebelSide = GetTag().IsRebel() || (rebels != 0 && controller == rebels);
			if (atWar || rebelSide)
				m_WarRecord.CountHostileGroundCombat();
			else
				m_WarRecord.CountHomeGroundCombat();
		}
	});
}

namespace
{
// Every sub-unit needs the officers its type names ("officers": 100 for an infantry
// brigade in data/); the need is counted in whole officers.
int WholeOfficers(int64_t raw)
{
	return static_cast<int>(std::min<int64_t>((raw + 500) / 1000, INT32_MAX));
}
} // namespace

bool CCountry::CountsAsOwnForce(const CUnit& unit) const
{
	const CCountryTag& lender = unit.GetExpeditionaryOwner();
	return lender.IsNull() || lender == GetTag();
}

template <class Visit>
void CCountry::ForEachUnitLentToMembers(std::vector<CCountryTag>& members, Visit&& visit) const
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	if (m_Military.GetLentUnits().IsEmpty() || !environment.IsValidFaction(GetFaction()))
		return;
	environment.GetFactionMembers(GetFaction(), members);
	for (const CUnit* unit : m_Military.GetLentUnits())
	{
		if (unit == nullptr || !(unit->GetExpeditionaryOwner() == GetTag()) || unit->GetOwner() == GetTag())
			continue;
		if (std::find(members.begin(), members.end(), unit->GetOwner()) != members.end())
			visit(*unit);
	}
}

void CCountry::RecountUnits()
{
	// Own units (not the expeditionary forces held for others), the units this country
	// lent to its faction's members, and the waiting deployments (which carry no sub-units
	// until deployments know their units). A lent unit's officers are its lender's: they
	// stand in the lender's pool, and the lender loses them when the unit is destroyed.
	CCountryMilitary::SOwnSubUnitCount& own = m_Military.GetOwnSubUnitCount();
	const uint64_t subUnitListChanges = CList<CSubUnit*>::GetAllLinkChanges();
	const uint64_t typeChanges = CSubUnit::GetDefinitionChanges();
	if (own.m_ListSize != m_Military.GetUnits().GetSize() || own.m_ListChanges != m_Military.GetUnits().GetLinkChanges() ||
	    own.m_SubUnitListChanges != subUnitListChanges || own.m_TypeChanges != typeChanges)
	{
		int ownSubUnits = 0;
		int ownLandSubUnits = 0;
		int64_t ownOfficers = 0;
		const auto add = [&](const CUnit& unit) {
			if (!CountsAsOwnForce(unit))
				return;
			ownSubUnits += unit.GetSubUnitCount();
			ownLandSubUnits += unit.GetLandSubUnitCount();
			ownOfficers += unit.GetOfficersNeeded().GetRaw();
		};
		ForEachOwnUnit(add, [](const CUnit* unit) { unit->PrefetchSubUnitCounts(); });
		own = {subUnitListChanges, typeChanges, m_Military.GetUnits().GetSize(), m_Military.GetUnits().GetLinkChanges(),
		       ownSubUnits, ownLandSubUnits, ownOfficers};
	}
	int subUnits = own.m_SubUnits;
	int landSubUnits = own.m_LandSubUnits;
	int64_t officers = own.m_OfficersRaw;
	ForEachUnitLentToMembers(m_faction_members, [&](const CUnit& unit) {
		subUnits += unit.GetSubUnitCount();
		landSubUnits += unit.GetLandSubUnitCount();
		officers += unit.GetOfficersNeeded().GetRaw();
	});
	m_Military.SetSubUnitTally(subUnits);
	m_Military.SetBrigadeCount(CFixedPoint(landSubUnits));
	m_Military.SetOfficersNeeded(WholeOfficers(officers));
}

int CCountry::CountOfficersNeeded() const
{
	int64_t officers = 0;
	const auto add = [&officers](const CUnit& unit) { officers += unit.GetOfficersNeeded().GetRaw(); };
	ForEachOwnUnit([&](const CUnit& unit) {
		if (CountsAsOwnForce(unit))
			add(unit);
	});
	std::vector<CCountryTag> members;
	ForEachUnitLentToMembers(members, add);
	return WholeOfficers(officers);
}

// What the phases of one recalculation share: the world, the lists being rebuilt, the
// capital's continent and area, and the sums gathered in the walks over the provinces.
struct CCountry::SRecalculation
{
	SRecalculation(CCountry& country, bool isLoaded)
		: environment(GetCountryEnvironment()), countries(CCountryDataBase::GetInstance()), self(country.GetTag().GetIndex()),
		  loaded(isLoaded), neighbours(country.m_Standing.GetNeighbours()), allies(country.m_Standing.GetAllies()),
		  warPartners(country.m_Standing.GetWarPartners()), friends(country.m_Standing.GetFriends()),
		  continentalWarAllies(country.m_Standing.GetContinentalWarAllies()), vassals(country.m_Standing.GetVassals()),
		  guarantors(country.m_Standing.GetGuarantors()), spyingOnUs(country.m_Standing.GetSpyingOnUs()),
		  supporters(country.m_Standing.GetSupporters()), airBases(country.m_Territory.GetAirBases()),
		  navalBases(country.m_Territory.GetNavalBases()), ids(ProvinceIds())
	{
	}

	// A level of a building type in a core province, or under construction for one.
	void AddCoreBuilding(std::vector<int>& levels, int type, int level) const
	{
		if (type >= 0 && type < buildingTypes)
			levels[static_cast<size_t>(type)] += level;
	}

	CCountryEnvironment& environment;
	CCountryDataBase& countries;
	const int self;
	const bool loaded;
	CListRefill<CCountryTag> neighbours;
	CListRefill<CCountryTag> allies;
	CListRefill<CCountryTag> warPartners;
	CListRefill<CCountryTag> friends;
	CListRefill<CCountryTag> continentalWarAllies;
	CListRefill<CCountryTag> vassals;
	CListRefill<CCountryTag> guarantors;
	CListRefill<CCountryTag> spyingOnUs;
	// The supporters: the countries fighting a war together with this one, whose units
	// count as allied help in its strategic warfare.
	CListRefill<CCountryTag> supporters;
	CListRefill<int> airBases;
	CListRefill<int> navalBases;
	SProvinceIds& ids;
	int buildingTypes = 0;
	int capitalContinent = 0;
	int capitalArea = 0;
	int rebels = 0;
	int64_t borderTotal = 0;
	// Industrial weight held. The technology's "ic_modifier" scales every province
	// alike; research gives none yet, so the weight is the local industry itself.
	int64_t totalWeight = 0;
	int64_t controlledWeight = 0;
	int64_t ownedCores = 0;
	int64_t occupiedCores = 0;
	bool gameRunning = false;
	CKyvDate today;
	bool inFaction = false;
};

// 1. The figures summed below start from nothing.
void CCountry::ClearRecalculatedFigures(SRecalculation& pass)
{
	m_Territory.GetVictoryPointSums()[0] = 0;
	m_Territory.GetVictoryPointSums()[1] = 0;
	m_Territory.GetRebelHeld()[0] = 0;
	m_Territory.GetRebelHeld()[1] = 0;
	m_Military.SetSubUnitTally(0);
	m_Standing.GetWarnings().RemoveAll();
	pass.warPartners.Add(GetTag());
	m_Standing.SetHighestThreat(CCountryTag());
	std::fill(m_Standing.GetIsNeighbour().begin(), m_Standing.GetIsNeighbour().end(), static_cast<unsigned char>(0));
	std::fill(m_Standing.GetBorderLength().begin(), m_Standing.GetBorderLength().end(), 0);
	m_Territory.SetPortManpower(0);
	m_Territory.SetConnectedPorts(0);
	m_Territory.SetPortCount(0);
	m_Standing.SetAllyCount(0);
	m_Standing.SetVassalCount(0);
	m_Territory.SetProvinceWeight(0);
	m_WarRecord.ClearCombatCounts();
	pass.buildingTypes = CBuildingDataBase::GetInstance().GetCount();
	m_Territory.GetCoreBuildingLevels().assign(static_cast<size_t>(pass.buildingTypes), 0);
}

// 2. The owned provinces: industrial weight, rebel-held provinces, victory points, core
// buildings, ports and their manpower, and the neighbours with the border lengths.
void CCountry::SumOwnedProvinces(SRecalculation& pass)
{
	const SCountryProvince* capital = pass.environment.GetProvince(m_Territory.GetActingCapital());
	pass.capitalContinent = capital != nullptr ? capital->m_Continent : 0;
	pass.capitalArea = capital != nullptr ? capital->m_OwnerArea : 0;
	pass.rebels = pass.countries.FindTag("REB").GetIndex();
	const int self = pass.self;
	const int rebels = pass.rebels;

	SProvinceIds& ids = pass.ids;
	GatherSideBySide(m_Territory.GetOwnedProvinces(), m_Territory.GetControlledProvinces(), m_Territory.GetCoreProvinces(), ids.m_Owned, ids.m_Controlled, ids.m_Cores);
	for (int id : ids.m_Owned)
	{
		const SCountryProvince* province = pass.environment.GetProvince(id);
		if (province == nullptr)
			continue;
		pass.totalWeight += province->m_LocalIC.GetRaw();
		if (province->m_Controller == self)
			pass.controlledWeight += province->m_LocalIC.GetRaw();
		if (rebels != 0 && province->m_Controller == rebels)
		{
			++m_Territory.GetRebelHeld()[0];
			++m_Territory.GetRebelHeld()[1];
		}
		m_Territory.GetVictoryPointSums()[1] += province->m_VictoryPoints * 1000;
		if (province->IsCore(self))
			for (const auto& [type, level] : province->m_Buildings)
				pass.AddCoreBuilding(m_Territory.GetCoreBuildingLevels(), type, level);
		m_Territory.SetProvinceWeight(m_Territory.GetProvinceWeight() + province->m_Weight);
		if (province->m_Owner != 0 && province->m_Port && province->m_NavalBase > 0)
		{
			m_Territory.SetPortCount(m_Territory.GetPortCount() + 1);
			const bool inCapitalArea = pass.capitalArea != 0 && province->m_OwnerArea == pass.capitalArea;
			if (inCapitalArea)
				m_Territory.SetConnectedPorts(m_Territory.GetConnectedPorts() + 1);
			int64_t manpower = province->m_Manpower.GetRaw();
			if (province->m_Continent != pass.capitalContinent && inCapitalArea)
				manpower = manpower * 1000 / 20000;
			if (!inCapitalArea)
				manpower = manpower * 1000 / 4000;
			m_Territory.SetPortManpower(m_Territory.GetPortManpower() + static_cast<int>(manpower * 1000 / 2000));
		}
		VisitBorderOwners(pass.environment, *province, self, m_Standing.GetIsNeighbour().size(), [&](size_t owner) {
			if (m_Standing.GetIsNeighbour()[owner] == 0)
				pass.neighbours.Add(pass.countries.GetTag(static_cast<int>(owner)));
			m_Standing.GetIsNeighbour()[owner] = 1;
			m_Standing.GetBorderLength()[owner] += 1000;
			pass.borderTotal += 1000;
		});
	}
}

bool CCountry::AreNeighboursCurrent() const
{
	if (GetTag().GetIndex() == 0 || GetTag().IsRebel())
		return true;
	const CCountryEnvironment& environment = GetCountryEnvironment();
	const std::vector<unsigned char>& held = m_Standing.GetIsNeighbour();
	std::vector<unsigned char> flags(held.size(), 0);
	std::vector<int64_t> lengths(held.size(), 0);
	std::vector<int> order;
	int64_t total = 0;
	const int self = GetTag().GetIndex();
	for (int id : m_Territory.GetOwnedProvinces())
		if (const SCountryProvince* province = environment.GetProvince(id))
			VisitBorderOwners(environment, *province, self, held.size(), [&](size_t owner) {
				if (flags[owner] == 0)
					order.push_back(static_cast<int>(owner));
				flags[owner] = 1;
				lengths[owner] += 1000;
				total += 1000;
			});
	if (flags != held || m_Standing.GetBorderLength().size() != lengths.size())
		return false;
	for (size_t index = 0; index < lengths.size(); ++index)
		if ((total > 0 ? lengths[index] * 1000 / total : lengths[index]) != m_Standing.GetBorderLength()[index])
			return false;
	size_t position = 0;
	for (const CCountryTag& neighbour : m_Standing.GetNeighbours())
		if (position >= order.size() || neighbour.GetIndex() != order[position++])
			return false;
	return position == order.size();
}

void CCountry::TakeUpSavedNeighbours()
{
	if (!m_Standing.HasSavedNeighbours())
		return;
	std::fill(m_Standing.GetIsNeighbour().begin(), m_Standing.GetIsNeighbour().end(), static_cast<unsigned char>(0));
	std::fill(m_Standing.GetBorderLength().begin(), m_Standing.GetBorderLength().end(), 0);
	m_Standing.GetNeighbours().RemoveAll();
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (const CCountryStanding::SSavedNeighbour& saved : m_Standing.GetSavedNeighbours())
	{
		// A save edited by hand may name a country beyond the database, this one or one twice.
		const size_t index = static_cast<size_t>(saved.m_Index);
		if (saved.m_Index <= 0 || index >= m_Standing.GetIsNeighbour().size() || index >= m_Standing.GetBorderLength().size() ||
		    saved.m_Index == GetTag().GetIndex() || m_Standing.GetIsNeighbour()[index] != 0)
			continue;
		m_Standing.GetIsNeighbour()[index] = 1;
		m_Standing.GetBorderLength()[index] = saved.m_BorderLength;
		m_Standing.GetNeighbours().AddTail(countries.GetTag(saved.m_Index));
	}
	m_Standing.ForgetSavedNeighbours();
}

// 3. Buildings under construction count as one level each, in a core province or
// without a province.
void CCountry::CountCoreConstructions(SRecalculation& pass)
{
	for (const CConstruction* construction : m_Production.GetConstructions())
	{
		if (!construction->IsBuilding())
			continue;
		const auto* building = static_cast<const CBuildingConstruction*>(construction);
		const int provinceId = building->GetProvinceId();
		const SCountryProvince* province = provinceId != 0 ? pass.environment.GetProvince(provinceId) : nullptr;
		if (building->GetBuilding() != nullptr && (provinceId == 0 || (province != nullptr && province->IsCore(pass.self))))
			pass.AddCoreBuilding(m_Territory.GetCoreBuildingLevels(), building->GetBuilding()->GetIndex(), 1000);
	}
}

// 4. The controlled provinces: victory points held, and the naval and air bases.
void CCountry::ListControlledBases(SRecalculation& pass)
{
	for (int id : pass.ids.m_Controlled)
	{
		int victoryPoints = 0;
		int navalBase = 0;
		int airBase = 0;
		if (!pass.environment.GetProvinceBases(id, victoryPoints, navalBase, airBase))
			continue;
		m_Territory.GetVictoryPointSums()[0] += victoryPoints * 1000;
		if (navalBase > 0)
			pass.navalBases.Add(id);
		if (airBase > 0)
			pass.airBases.Add(id);
	}
}

// 5. The owners of this country's cores, found in one walk over the cores rather than
// one walk per country, with the cores owned and occupied; then which countries have
// spies here.
void CCountry::MarkCoreHoldersAndSpies(SRecalculation& pass)
{
	const int self = pass.self;
	std::vector<unsigned char>& marks = CountryMarks();
	marks.assign(static_cast<size_t>(std::max(pass.countries.GetCount(), 0)), 0);
	for (int core : pass.ids.m_Cores)
	{
		int owner = 0;
		int controller = 0;
		if (!pass.environment.GetProvinceHolders(core, owner, controller))
			continue;
		if (owner >= 0 && owner < static_cast<int>(marks.size()))
			marks[static_cast<size_t>(owner)] = HOLDS_CORES;
		if (owner == self)
		{
			pass.ownedCores += 1000;
			if (controller != self)
				pass.occupiedCores += 1000;
		}
	}
	// The spies are read in a short walk of their own: the presences lie in every other
	// country's memory, and a tight loop lets their reads overlap.
	for (int index = 1; index < pass.countries.GetCount(); ++index)
	{
		const CCountry* other = pass.countries.GetCountry(index);
		const CSpyPresence* spies = other != nullptr ? other->GetSpyPresence(self) : nullptr;
		if (spies != nullptr && spies->GetLevel() > CFixedPoint())
			marks[static_cast<size_t>(index)] |= SPIES_HERE;
	}
}

// 6. The relations toward every other living country: the spies, allies, war partners
// and supporters, guarantors, vassals, friends and the highest threat; the pact balances
// and whether the other holds cores here.
void CCountry::ListRelations(SRecalculation& pass)
{
	const std::vector<unsigned char>& marks = CountryMarks();
	CFixedPoint highestThreat;
	for (int index = 1; index < pass.countries.GetCount(); ++index)
	{
		CCountry* other = pass.countries.GetCountry(index);
		if (index == pass.self || other == nullptr || other->GetTag().IsRebel() || !other->Exists())
			continue;
		CDiplomacyStatus* status = GetRelation(index);
		if (status == nullptr)
			continue;
		const CCountryTag tag = pass.countries.GetTag(index);
		if ((marks[static_cast<size_t>(index)] & SPIES_HERE) != 0)
			pass.spyingOnUs.Add(tag);
		if (status->HasAlliance())
		{
			m_Standing.SetAllyCount(m_Standing.GetAllyCount() + 1);
			pass.allies.Add(tag);
		}
		if (status->IsFightingWarTogether())
		{
			pass.warPartners.Add(tag);
			pass.supporters.Add(tag);
		}
		if (status->IsGuaranteed())
			pass.guarantors.Add(tag);
		if (status->IsOverlord())
		{
			m_Standing.SetVassalCount(m_Standing.GetVassalCount() + 1);
			pass.vassals.Add(tag);
		}
		// Pact balances are refreshed at most weekly while a game runs.
		if (status->HasNap() && !pass.loaded)
		{
			if (!pass.gameRunning || pass.today.GetDayOfYear() % PACT_BALANCE_INTERVAL_DAYS == 0 || status->GetPactBalance() < CFixedPoint())
				status->RecalculatePactBalance();
		}
		const bool sameFaction = pass.inFaction && GetFaction() == other->GetFaction();
		if (status->HasAlliance() || status->IsVassal() || status->IsOverlord() || sameFaction)
		{
			pass.friends.Add(tag);
		}
		else if (m_Standing.GetHighestThreat().IsNull() || status->GetThreat() > highestThreat)
		{
			m_Standing.SetHighestThreat(tag);
			highestThreat = status->GetThreat();
		}
		status->SetHoldsCores((marks[static_cast<size_t>(index)] & HOLDS_CORES) != 0);
	}
}

// 7. The faction's members count as allies.
void CCountry::AddFactionAllies(SRecalculation& pass)
{
	if (!pass.inFaction)
		return;
	pass.environment.GetFactionMembers(GetFaction(), m_faction_members);
	for (const CCountryTag& member : m_faction_members)
	{
		if (member.IsNull() || member == GetTag() || pass.allies.Contains(member))
			continue;
		pass.allies.Add(member);
		m_Standing.SetAllyCount(m_Standing.GetAllyCount() + 1);
	}
}

// 8. The lists end where they were filled; then the allies at war on the capital's
// continent with at least half this country's IC.
void CCountry::ListContinentalWarAllies(SRecalculation& pass)
{
	for (CListRefill<CCountryTag>* list : {&pass.neighbours, &pass.allies, &pass.warPartners, &pass.friends, &pass.vassals, &pass.guarantors, &pass.spyingOnUs})
		list->Finish();
	pass.airBases.Finish();
	pass.navalBases.Finish();
	for (const CCountryTag& allyTag : m_Standing.GetAllies())
	{
		const CCountry* ally = allyTag.GetCountry();
		if (ally == nullptr || ally->IsGovernmentInExile() || !ally->IsAtWar() || ally->m_Economy.GetMaxIC() < m_Economy.GetMaxIC() / 2)
			continue;
		const SCountryProvince* allyCapital = pass.environment.GetProvince(ally->GetCapital());
		if (allyCapital != nullptr && allyCapital->m_Continent == pass.capitalContinent)
			pass.continentalWarAllies.Add(allyTag);
	}
	pass.continentalWarAllies.Finish();
}

// 9. The border lengths as shares of the whole border; the strategy's evaluation when it
// is due; the industrial weight held and the cores held by an enemy, summed in the walks
// over the owned provinces and the cores.
void CCountry::FinishRecalculatedRatios(SRecalculation& pass)
{
	if (pass.borderTotal > 0)
		for (int& length : m_Standing.GetBorderLength())
			length = static_cast<int>(int64_t{length} * 1000 / pass.borderTotal);

	if (pass.gameRunning && !pass.loaded)
	{
		const int32_t hours = pass.today.GetHourCount() - m_StrategyState.GetStrategy().GetLastEvaluation().GetHourCount();
		if (hours / 24 >= DAYS_BETWEEN_STRATEGY_EVALUATIONS)
		{
			m_StrategyState.GetStrategy().Recalculate(pass.today);
			m_StrategyState.GetStrategy().SetTheatresOutdated(true);
		}
	}

	const int64_t totalWeight = pass.totalWeight;
	const int64_t ownedCores = pass.ownedCores;
	m_Territory.GetOccupationRatios()[0] = static_cast<int>(totalWeight > 0 ? pass.controlledWeight * 1000 / totalWeight : pass.controlledWeight);
	m_Territory.GetOccupationRatios()[1] = static_cast<int>(ownedCores > 0 ? pass.occupiedCores * 1000 / ownedCores : pass.occupiedCores);
}

int CCountry::Recalculate(bool loaded)
{
	if (GetTag().GetIndex() == 0 || GetTag().IsRebel())
		return 0;
	// What the save holds of the figures below stands in a game just loaded.
	const CCountryTag savedThreat = m_Standing.GetHighestThreat();
	const CList<CCountryTag> savedSupporters = loaded ? m_Standing.GetSupporters() : CList<CCountryTag>();
	SRecalculation pass(*this, loaded);
	ClearRecalculatedFigures(pass);
	CountUnits();
	SumOwnedProvinces(pass);
	CountCoreConstructions(pass);
	ListControlledBases(pass);
	pass.gameRunning = pass.environment.IsGameRunning();
	pass.today = pass.environment.GetCurrentDate();
	pass.inFaction = pass.environment.IsValidFaction(GetFaction());
	MarkCoreHoldersAndSpies(pass);
	ListRelations(pass);
	AddFactionAllies(pass);
	ListContinentalWarAllies(pass);
	FinishRecalculatedRatios(pass);
	RecountUnits();
	// The supporters end where they were filled before a game just loaded takes the
	// saved ones back: the refill holds nodes of the list it rebuilds.
	pass.supporters.Finish();
	if (loaded)
	{
		m_Standing.SetHighestThreat(savedThreat);
		m_Standing.GetSupporters() = savedSupporters;
		m_Military.TakeUpSavedOfficersNeeded();
		TakeUpSavedNeighbours();
	}
	if (pass.gameRunning)
		pass.environment.OnCountryChanged(GetTag());
	return 0;
}
