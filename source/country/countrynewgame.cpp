// The starting state of a new game: what the history leaves the country at the start
// date, its starting laws and research, and the state every country begins with (stock,
// influence, relations, spies, manpower: the country file's, else the ceiling; ministers).
// None of this runs for a loaded game: a save holds all of it.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "map/province.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/spypresence.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// Days of stock: 30 + 5 x max(12 - months of war, 2).
CFixedPoint DaysOfStock(int monthsOfWar)
{
	int64_t rest = 12000 - static_cast<int64_t>(monthsOfWar) * 1000;
	if (rest < 2000)
		rest = 2000;
	return CFixedPoint::FromRaw(static_cast<int32_t>(30000 + 5 * rest));
}

// a x b / 1000 in 64 bits, kept within the fixed-point range.
CFixedPoint Product(int64_t a, int64_t b)
{
	int64_t raw = a * b / 1000;
	raw = std::clamp<int64_t>(raw, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
	return CFixedPoint::FromRaw(static_cast<int32_t>(raw));
}

// The earliest start of the running wars the country fights in; the date given when none.
CKyvDate EarliestWarStart(const CCountryTag& tag, const CKyvDate& today)
{
	CKyvDate earliest = today;
	bool found = false;
	for (const CWar* war : CWarList::GetInstance().GetActiveWars())
		if (war->IsMember(tag) && (!found || war->GetStartDate() < earliest))
		{
			earliest = war->GetStartDate();
			found = true;
		}
	return earliest;
}

bool OwnsProvince(const CCountry* country)
{
	return country != nullptr && country->Exists();
}

const CContinent* ContinentOf(const CProvince* province)
{
	return province != nullptr ? province->GetContinent() : nullptr;
}
}  // namespace

CKyvDate CCountry::GetToday()
{
	const CKyvDate date = GetCountryEnvironment().GetCurrentDate();
	if (!(date == CKyvDate()))
		return date;
	return GetCountryGameHooks().GetDate();
}

int CCountry::MonthsBetween(const CKyvDate& from, const CKyvDate& to)
{
	const int later = to.GetYear() * 12 + to.GetMonthOfYear();
	const int earlier = from.GetYear() * 12 + from.GetMonthOfYear();
	return later - earlier;
}

CGoodsPool CCountry::GetNewGameStock(int monthsOfWar) const
{
	const CFixedPoint days = DaysOfStock(monthsOfWar);
	CFixedPoint stock = Product(m_Economy.GetMaxIC() * 1000LL, days.GetRaw());
	if (m_Standing.HasOverlord() && stock > CFixedPoint(1000))
		stock = CFixedPoint(1000);
	const int64_t m = stock.GetRaw();
	CGoodsPool pool;
	pool.Add(CGoodsPool::_CRUDE_OIL_, stock);
	pool.Add(CGoodsPool::_METAL_, stock);
	pool.Add(CGoodsPool::_ENERGY_, Product(m, 2000));
	pool.Add(CGoodsPool::_RARE_MATERIALS_, Product(m, 500));
	const CFixedPoint toMoney = CDefines::GetInstance()->GetEconomyValue(CDefines::IC_TO_MONEY);
	pool.Add(CGoodsPool::_MONEY_, Product(Product(m, toMoney.GetRaw()).GetRaw(), 50));
	int64_t supplies = 0;
	int64_t fuel = 0;
	for (const CUnit* unit : m_Military.GetUnits())
		if (unit != nullptr)
		{
			supplies += unit->GetSupplyConsumption().GetRaw();
			fuel += unit->GetFuelConsumption().GetRaw();
		}
	pool.Add(CGoodsPool::_SUPPLIES_, Product(supplies, days.GetRaw()));
	pool.Add(CGoodsPool::_FUEL_, Product(fuel, days.GetRaw()));
	return pool;
}

int CCountry::GenerateStartingRelation(const CCountryTag& other) const
{
	static constexpr int DEFAULT_RELATION = 25;
	const int count = GetLuaStateCount();
	CLuaState* lua = count > 0 ? GetLuaState(GetTag().GetIndex() % count) : nullptr;
	if (lua == nullptr || lua->GetState() == nullptr)
		return DEFAULT_RELATION;
	lua_State* L = lua->GetState();
	const int top = lua_gettop(L);
	lua->PushGlobal("AI_GenerateNonHistoricalRelation");
	// The AI object is passed as it is until the scripts have their bindings.
	lua_pushlightuserdata(L, const_cast<CCountry*>(this));
	lua_pushstring(L, other.GetTag());
	if (lua->PcallResults(2, 1) != LUA_OK)
	{
		lua_settop(L, top);
		return DEFAULT_RELATION;
	}
	int relation = DEFAULT_RELATION;
	if (lua_type(L, -1) == LUA_TNUMBER)
	{
		const double value = lua_tonumber(L, -1);
		// Whole points, truncated; the relation keeps itself within its range anyway.
		relation = std::isfinite(value) ? static_cast<int>(std::clamp(value, -1000000.0, 1000000.0)) : DEFAULT_RELATION;
		lua_settop(L, top);
	}
	else
	{
		// A result that is no number is a script fault like any other.
		lua_settop(L, top);
		lua_pushstring(L, "AI_GenerateNonHistoricalRelation did not return a number");
		HandleLuaError(L);
		lua_settop(L, top);
	}
	return relation;
}

// What the phases of a new game's start share: the start date and the months the
// country has been at war by then.
struct CCountry::SNewGameStart
{
	CCountryEnvironment& environment;
	const CCountryDataBase& database;
	const CKyvDate today;
	int monthsOfWar = 0;
};

// 3. The ministers in office on the start date.
void CCountry::AddMinistersInOffice(const SNewGameStart& start)
{
	for (CMinister* minister : m_Politics.GetHistoricalMinisters())
		if (minister != nullptr && !(start.today < minister->GetStartDate()) && start.today < minister->GetDeathDate())
			m_Politics.GetPossibleMinisters().AddTail(minister);
}

// 4. Last-war dates: none later than today, and today toward every running enemy.
void CCountry::StartLastWarDates(const SNewGameStart& start)
{
	const CKyvDate& today = start.today;
	for (int index = 0; index < start.database.GetCount(); ++index)
		if (CDiplomacyStatus* relation = GetRelation(index); relation != nullptr && today < relation->GetLastWarDate())
			relation->SetLastWarDate(today);
	for (const CWar* war : CWarList::GetInstance().GetActiveWars())
	{
		const std::vector<CCountryTag>* enemies = war->IsAttacker(GetTag()) ? &war->GetDefenders()
		                                          : war->IsDefender(GetTag()) ? &war->GetAttackers()
		                                                                   : nullptr;
		if (enemies != nullptr)
			for (const CCountryTag& enemy : *enemies)
				if (CDiplomacyStatus* relation = GetRelation(enemy.GetIndex()))
					relation->SetLastWarDate(today);
	}
}

// 5. War exhaustion: from the months of war, or from the end of the last war.
void CCountry::StartWarExhaustion(SNewGameStart& start)
{
	const CKyvDate& today = start.today;
	start.monthsOfWar = m_Standing.IsAtWar() ? MonthsBetween(EarliestWarStart(GetTag(), today), today) : 0;
	if (m_Standing.IsAtWar())
	{
		const int64_t raw = std::min<int64_t>(10000, static_cast<int64_t>(start.monthsOfWar) * 1000 * 50 / 1000);
		m_Politics.SetWarExhaustion(CFixedPoint::FromRaw(static_cast<int32_t>(raw)));
		return;
	}
	CKyvDate reference = today;
	for (const CWar* war : CWarList::GetInstance().GetPreviousWars())
		if (war->IsMember(GetTag()))
		{
			const CKyvDate ended = war->GetStartDate() == CKyvDate() ? today : war->GetStartDate();
			if (reference < ended)
				reference = ended;
		}
	const int64_t raw = 3000 - static_cast<int64_t>(MonthsBetween(reference, today)) * 50;
	m_Politics.SetWarExhaustion(CFixedPoint::FromRaw(static_cast<int32_t>(std::max<int64_t>(0, raw))));
}

// 6. The stock, in the acting capital's pool.
void CCountry::AddStartingStock(const SNewGameStart& start)
{
	const CGoodsPool stock = GetNewGameStock(start.monthsOfWar);
	CGoodsPool& pool = GetPool();
	static const int ORDER[] = {CGoodsPool::_CRUDE_OIL_, CGoodsPool::_METAL_,    CGoodsPool::_ENERGY_, CGoodsPool::_RARE_MATERIALS_,
	                            CGoodsPool::_MONEY_,     CGoodsPool::_SUPPLIES_, CGoodsPool::_FUEL_};
	for (int goods : ORDER)
		pool.Add(goods, stock.Get(goods));
}

// 8. The starting relations and spies, for a country on the map.
void CCountry::StartRelationsAndSpies(const SNewGameStart& start)
{
	if (GetTag().IsRebel() || !Exists())
		return;
	const CProvince* ownCapital = GetActingCapitalLocation();
	const bool validFaction = start.environment.IsValidFaction(GetFaction());
	for (int index = 0; index < start.database.GetCount(); ++index)
	{
		const CCountryTag tag = start.database.GetTag(index);
		CCountry* other = tag.GetCountry();
		CDiplomacyStatus* relation = GetRelation(index);
		if (relation == nullptr)
			continue;
		if (other == nullptr || tag.IsRebel() || !OwnsProvince(other))
		{
			relation->SetValue(CFixedPoint(25));
			continue;
		}
		const int value = GenerateStartingRelation(tag);
		int priority = IsMajor() && other->IsMajor() ? 1 : 0;
		int points = (IsNeighbour(index) ? 1 : 0) + (value < 0 ? 1 : 0) + (value < -100 ? 1 : 0);
		const CContinent* ownContinent = ContinentOf(ownCapital);
		if (ownContinent != nullptr && ownContinent == ContinentOf(other->GetActingCapitalLocation()))
		{
			++priority;
			++points;
		}
		if (validFaction && start.environment.IsValidFaction(other->GetFaction()) && other->GetFaction() != GetFaction())
		{
			++priority;
			points += 2;
		}
		if (m_Politics.GetRulingIdeology() != other->GetPolitics().GetRulingIdeology())
			++points;
		if (relation->HasWar())
		{
			priority += 2;
			points += 2;
		}
		if (relation->HasAlliance())
			points -= 2;
		if (other == this)
		{
			++priority;
			points += 3;
		}
		priority = std::min(priority, 3);
		if (CSpyPresence* spies = GetSpyPresence(index))
		{
			spies->SetLevel(CFixedPoint(IsMajor() ? points : points / 2));
			spies->SetPriority(priority);
		}
		relation->SetValue(CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(value * 1000LL, -200000, 200000))));
	}
}

// 11. Manpower: what the country file gave, kept as it stands; without one, the ceiling
// less the losses of the months at war.
void CCountry::StartManpower(const SNewGameStart& start)
{
	m_Economy.SetManpower(m_Economy.IsStartManpowerGiven() ? m_Economy.GetStartManpower() : m_Economy.GetManpowerGain());
	if (m_Economy.IsStartManpowerGiven() || !Exists() || !m_Standing.IsAtWar())
		return;
	const CFixedPoint maxManpower = CDefines::GetInstance()->GetMilitaryValue(CDefines::MAX_MANPOWER);
	const int64_t k = maxManpower.GetRaw() == 0 ? -1
	                                            : static_cast<int64_t>(m_Economy.GetManpowerGain().GetRaw()) * 1000 / maxManpower.GetRaw();
	const int64_t perMonth = static_cast<int64_t>(start.monthsOfWar) * 1000 * 120 / 1000;
	const int64_t loss = (perMonth + 1000) * k / 1000;
	const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(m_Economy.GetManpower().GetRaw()) - loss);
	m_Economy.SetManpower(CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(left, std::numeric_limits<int32_t>::max()))));
}

void CCountry::InitForNewGame()
{
	SNewGameStart start{GetCountryEnvironment(), CCountryDataBase::GetInstance(), GetToday()};

	// 1. The IC, without the resource limit. The rebels keep no economy: their IC is
	// worked out nowhere else, and a loaded game leaves it at none.
	if (!GetTag().IsRebel())
		CalculateIC(false);
	// 2. The decisions the history took, each run for this country.
	GetCountryEventHooks().TakeDecisions(GetTag(), m_ScriptState.GetDecisionNames());
	AddMinistersInOffice(start);
	StartLastWarDates(start);
	StartWarExhaustion(start);
	AddStartingStock(start);
	// 7. Diplomatic influence.
	m_Diplomacy.SetInfluence(CFixedPoint(m_Economy.GetMaxIC() / 5));
	StartRelationsAndSpies(start);
	// 9. The technology effects follow the levels the history and the starting research
	// gave.
	m_Technology.GetStatus().Recalculate();
	// 10. Modifiers and the manpower ceiling.
	RecalculateModifiers();
	UpdateManpowerGain();
	StartManpower(start);
	// 12. The last election is the start.
	m_Politics.SetLastElection(start.today);
	// 13. The ministers take office.
	AssignMinisters(false, false);
	// 14. Without a valid ruling ideology, the head of state's becomes it.
	if (m_Politics.GetRulingIdeology() == nullptr || m_Politics.GetRulingIdeology()->GetIndex() == 0)
		if (const CMinister* head = GetMinister(1); head != nullptr && head->IsValid() && head->GetIdeology() != nullptr)
			m_Politics.SetRulingIdeology(head->GetIdeology());
}

void CCountry::SetUpAllForNewGame()
{
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	// The derived lists (neighbours, at war) over the areas the start built.
	for (int index = 1; index < database.GetCount(); ++index)
		if (CCountry* country = database.GetCountry(index))
			country->Recalculate();
	for (int index = 1; index < database.GetCount(); ++index)
		if (CCountry* country = database.GetCountry(index))
			country->ApplyStartingLawsAndResearch();
	for (int index = 1; index < database.GetCount(); ++index)
		if (CCountry* country = database.GetCountry(index))
			country->InitForNewGame();
}

CFixedPoint CCountry::GetStartingResearchPoints() const
{
	const CKyvDate today = GetToday();
	const int64_t years = static_cast<int64_t>(today.GetYear()) * 1000;
	const int64_t monthTerm = static_cast<int64_t>(today.GetMonthOfYear() - 1) * 1000 * 1000 / 12000;
	const int64_t start = static_cast<int64_t>(CDefines::GetInstance()->GetStartDate().GetYear()) * 1000;
	const int64_t elapsed = years + monthTerm - start + 2000;
	int64_t leadership = 0;
	for (int id : m_Territory.GetCoreProvinces())
		if (const CProvince* province = CProvince::FindGameProvince(id))
				leadership += province->GetLeadership().GetRaw();
	leadership = std::min<int64_t>(leadership, 5000);
	const int64_t points = 3650 * elapsed / 1000 * leadership / 1000;
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(points, std::numeric_limits<int32_t>::min(),
	                                                                    std::numeric_limits<int32_t>::max())));
}

void CCountry::ApplyStartingLawsAndResearch()
{
	// Laws: in every group (from 1 on) the first allowed law before the current one.
	const CLawDataBase& laws = CLawDataBase::GetInstance();
	bool changed = false;
	for (int group = 1; group < laws.GetNumberOfLawGroups(); ++group)
	{
		const CLaw* current = GetLaw(group);
		for (CLaw* law : laws.GetLawGroup(group)->GetLaws())
		{
			if (law == current)
				break;
			if (law->ValidFor(GetTag()))
			{
				SetLaw(group, law);
				changed = true;
				break;
			}
		}
	}
	if (changed)
		RecalculateModifiers();

	// Research: the list of the country file, which the game state's reset emptied, and
	// the points of the years since the defines' start spent on the cheapest levels.
	for (int technology : m_Technology.GetStartResearch())
		AddResearch(technology);
	SpendStartingResearch(GetStartingResearchPoints());
}

void CCountry::SpendStartingResearch(CFixedPoint points)
{
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	const CTechnologyFolder* theory = technologies.FindFolder("theory_folder");
	const int year = GetToday().GetYear();
	static constexpr int64_t NO_COST = 99999000;
	while (points.GetRaw() > 0)
	{
		const CTechnology* best = nullptr;
		int64_t bestCost = NO_COST;
		CFixedPoint bestPrice;
		for (int index = 0; index < technologies.GetNumberOfTechnologies(); ++index)
		{
			const CTechnology& technology = technologies.GetTechnologyByIndex(index);
			if (!technology.IsValid())
				continue;
			const int level = m_Technology.GetStatus().GetLevel(technology);
			if (technology.IsOneLevelOnly() && level >= 1)
				continue;
			if (theory != nullptr && &technology.GetFolder() == theory)
				continue;
			if (level >= CTechnologyStatus::MAXIMUM_LEVEL || !technology.CanResearch(GetTag()))
				continue;
			if (technology.GetYearOfLevel(level) >= year)
				continue;
			const CFixedPoint price = m_Technology.GetStatus().GetCost(technology, level + 1);
			// A level due this year or later competes at twice its cost.
			const int64_t cost = technology.GetYearOfLevel(level + 1) >= year ? 2 * int64_t{price.GetRaw()} : price.GetRaw();
			if (cost < bestCost)
			{
				best = &technology;
				bestCost = cost;
				bestPrice = price;
			}
		}
		if (best == nullptr)
			return;
		points -= bestPrice / CFixedPoint(100);
		m_Technology.GetStatus().SetLevel(best->GetIndex(), m_Technology.GetStatus().GetLevel(*best) + 1, false);
	}
}
