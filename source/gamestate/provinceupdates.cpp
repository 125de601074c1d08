// The province's clock: the hourly, daily and monthly updates that the game state runs
// for every province in id order, the season, and the rebuild of the province's local
// modifier.
#include "map/province.h"

#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/weather.h"
#include "politics/faction.h"
#include "politics/occupationpolicy.h"
#include "rebels/rebelfaction.h"
#include "triggers/eventscope.h"
#include "triggers/onaction.h"

namespace
{
// A province's draws of the game random, by the second number of their random log lines
// (the first is the province's id).
enum EProvinceUpdateDraw
{
	DRAW_ENCIRCLEMENT_SCOPE = 0, // the seed of the encirclement on-action's scope
};

CFixedPoint Raw(int raw)
{
	return CFixedPoint::FromRaw(raw);
}

// The numbers of the province's clock, in thousandths where fixed point.
constexpr int RECOVERY_BASE = 100;             // 0.100
constexpr int DAILY_REVOLT_CHANGE = 100;       // 0.100
constexpr int GARRISON_FACTOR = 100;           // 0.100
constexpr int GARRISON_CAP = 200;              // 0.200
constexpr int POOL_CAP = 99999000;             // 99999.000
constexpr int NATIONALISM_DECAY = 83;          // 0.083 a month
constexpr int SEASON_LATITUDE = 250;           // at or below: always summer
constexpr int SEASON_LATITUDE_RANGE = 750;
constexpr int MAXIMUM_WINTER = 183000;         // days of winter at latitude 1.000
constexpr int SPRING_DAYS = 91;                // spring and autumn each

CKyvDate ProvinceUpdatesCurrentDate()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state ? state->GetCurrentDate() : CKyvDate();
}

// The diplomatic relation of one country towards another; null when either is missing.
const CDiplomacyStatus* Relation(const CCountryTag& from, const CCountryTag& to)
{
	const CCountry* country = from.GetCountry();
	return country && !to.IsNull() ? country->GetRelation(to.GetIndex()) : nullptr;
}

bool AtWar(const CCountryTag& a, const CCountryTag& b)
{
	const CDiplomacyStatus* relation = Relation(a, b);
	return relation && relation->HasWar();
}

// The controller's technology factor on production recovery and repairs ("repair_rate").
CFixedPoint RepairTechnology(const CCountry* country)
{
	static const int keyword = GetOrAddKeywordId("repair_rate");
	return country != nullptr ? country->GetTechStatistic(keyword) : CFixedPoint();
}
}  // namespace

void CProvince::ResetClockState()
{
	m_pHourly->ResetClock(m_HourlySlot);
	m_Modifiers.GetLocal().Clear();
	m_FriendlyPresence = CFixedPoint();
}

bool CProvince::HasAdjacentControlledBySame() const
{
	if (m_Controller.IsNull() || !m_pTemplate)
		return false;
	const CMap* map = CMap::GetInstance();
	for (const SAdjacency& adjacency : m_pTemplate->GetAdjacencies())
		if (const CProvince* neighbour = map ? map->FindProvince(adjacency.province) : nullptr)
			if (neighbour != this && neighbour->m_Controller.GetIndex() == m_Controller.GetIndex())
				return true;
	return false;
}

CFixedPoint CProvince::GetLocalModifierValue(int type) const
{
	return m_Modifiers.GetLocalValue(type);
}

// ---------------------------------------------------------------------------------------
// Season

void CProvince::UpdateSeason()
{
	SetSeason(2);
	const CFixedPoint latitude = GetLatitude();
	if (latitude <= Raw(SEASON_LATITUDE))
		return;
	const CFixedPoint winterLength = (latitude - Raw(SEASON_LATITUDE)) / Raw(SEASON_LATITUDE_RANGE) * Raw(MAXIMUM_WINTER);
	const int winterDays = winterLength.GetRaw() / 1000;
	const int summerDays = 183 - winterDays;
	const int day = ProvinceUpdatesCurrentDate().GetDayOfYear() - winterDays / 2;

	// Spans of the year from the middle of winter on: the north has winter, spring,
	// summer, autumn, winter; the south the opposite seasons over the same spans.
	const bool north = m_pTemplate && m_pTemplate->IsInNorthernHalf();
	static const int NORTH[5] = {4, 1, 2, 3, 4};
	static const int SOUTH[5] = {2, 3, 4, 1, 2};
	int span = 4;
	if (day <= 0)
		span = 0;
	else if (day <= SPRING_DAYS)
		span = 1;
	else if (day <= SPRING_DAYS + summerDays)
		span = 2;
	else if (day <= SPRING_DAYS + summerDays + SPRING_DAYS)
		span = 3;
	SetSeason(north ? NORTH[span] : SOUTH[span]);

	if (IsRandomLogEnabled())
		LOG_STREAM(LOG_RANDOM) << "Prov: " << m_Id << " vWinterLength: " << CString(winterLength)
		                       << " nWinter: " << winterDays << " nSpring: " << SPRING_DAYS << " nSummer: " << summerDays
		                       << " nDayOfYear: " << day << "\n";
}

// ---------------------------------------------------------------------------------------
// Hour

void CProvince::InitDaylight()
{
	const CKyvDate today = ProvinceUpdatesCurrentDate();
	SetCurrentTime(today.GetHourOfDay(), today.GetMonthOfYear());
	SetNight(IsNight());
}

void CProvince::PrefetchFollowing() const
{
	// The clock runs the provinces in id order, and each lies apart from the others in
	// memory: the fields the day reads of a province a few ids ahead, then the template
	// and the nearby list of one nearer (whose fields are in the cache by then), then the
	// nearby provinces' units and controller that its presence reads, are asked for early.
	constexpr int FIELDS_AHEAD = 8;
	constexpr int TEMPLATE_AHEAD = 4;
	constexpr int NEARBY_AHEAD = 2;
	// Prefetches change nothing the compiler can see: without this mark it takes the
	// function for one without effects and drops the call.
	asm volatile("");
	const CMap* map = CMap::GetInstance();
	if (!map)
		return;
	if (m_Id + FIELDS_AHEAD < map->GetProvinceCount())
		if (const CProvince* ahead = map->GetProvince(m_Id + FIELDS_AHEAD))
		{
			__builtin_prefetch(&ahead->m_Id);
			__builtin_prefetch(&ahead->m_Units);
			__builtin_prefetch(&ahead->m_Geography.GetNearbyProvinces());
			__builtin_prefetch(&ahead->m_Goods.GetPool());
			__builtin_prefetch(&ahead->m_Goods.GetCurrentProducing());
			__builtin_prefetch(reinterpret_cast<const char*>(&ahead->m_Goods.GetMaxProducing()) + sizeof(CGoodsPool) - 1);
			ahead->m_Population.PrefetchValues();
		}
	if (m_Id + TEMPLATE_AHEAD < map->GetProvinceCount())
		if (const CProvince* ahead = map->GetProvince(m_Id + TEMPLATE_AHEAD))
		{
			if (ahead->m_pTemplate)
			{
				__builtin_prefetch(ahead->m_pTemplate);
				__builtin_prefetch(reinterpret_cast<const char*>(ahead->m_pTemplate) + 64);
			}
			const std::vector<CProvince*>& nearby = ahead->m_Geography.GetNearbyProvinces();
			for (size_t at = 0; at < nearby.size(); at += 8)
				__builtin_prefetch(nearby.data() + at);
		}
	if (m_Id + NEARBY_AHEAD < map->GetProvinceCount())
		if (const CProvince* ahead = map->GetProvince(m_Id + NEARBY_AHEAD))
			for (const CProvince* nearby : ahead->m_Geography.GetNearbyProvinces())
				if (nearby)
				{
					__builtin_prefetch(&nearby->m_Controller);
					__builtin_prefetch(&nearby->m_Units);
				}
}

void CProvince::HourlyUpdate()
{
	// One province on its own reads its template as it is now.
	const CMap* map = CMap::GetInstance();
	m_pHourly->RefreshFromTemplate(m_HourlySlot, m_pTemplate, map ? map->GetWidth() : 0);
	HourlyUpdate(*m_pHourly, m_HourlySlot, m_Id, *this);
}

int CProvince::AddHourlyPoints()
{
	const int points = GetPoints();
	if (points != 0 && !m_Controller.IsNull())
		if (CCountry* controller = m_Controller.GetCountry())
			if (CFaction* faction = controller->GetFaction())
				faction->SetHourlyAccumulator(faction->GetHourlyAccumulator() + CFixedPoint(points));
	return points;
}

void CProvince::AddHourlyPointsAll(SProvinceHourly& table, const std::unique_ptr<CMapProvince>* provinces, int count)
{
	count = std::min(count, table.GetCount());
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	const int countryCount = countries.GetCount();
	std::vector<uint32_t>& byCountry = table.m_PointsByCountry;
	if (byCountry.size() != static_cast<size_t>(countryCount))
		byCountry.assign(static_cast<size_t>(countryCount), 0);
	// Raw thousandths, wrapping as the faction's fixed-point sum wraps.
	uint32_t total = 0;
	const uint8_t* state = table.m_State.data();
	const uint8_t* shape = table.m_Shape.data();
	const int32_t* points = table.m_Points.data();
	const int32_t* controllers = table.m_Controller.data();
	for (int id = 1; id < count; ++id)
	{
		const size_t index = static_cast<size_t>(id);
		if (!(state[index] & SProvinceHourly::HAS_POINTS) || !(shape[index] & SProvinceHourly::HAS_TEMPLATE) ||
		    !provinces[index])
			continue;
		total += static_cast<uint32_t>(points[index]);
		const int32_t controller = controllers[index];
		if (controller > 0 && controller < countryCount)
			byCountry[static_cast<size_t>(controller)] += static_cast<uint32_t>(points[index]) * CFixedPoint::SCALE;
	}
	for (int index = 1; index < countryCount; ++index)
	{
		uint32_t& sum = byCountry[static_cast<size_t>(index)];
		if (sum == 0)
			continue;
		if (CCountry* controller = countries.GetCountry(index))
			if (CFaction* faction = controller->GetFaction())
				faction->AddHourly(CFixedPoint::FromRaw(static_cast<int32_t>(sum)));
		sum = 0;
	}
	CFactionList::GetInstance().AddProvincePoints(static_cast<int>(total));
}

void CProvince::HourlyUpdate(SProvinceHourly& table, int slot, int id, CProvince& province)
{
	const size_t index = static_cast<size_t>(slot);
	// Points held: the controller's faction and the controller's victory points.
	if (table.Is(slot, SProvinceHourly::HAS_POINTS))
		CFactionList::GetInstance().AddProvincePoints(province.AddHourlyPoints());
	const bool night = SProvinceHourly::IsNightAt(table.m_Latitude[index], (table.m_Shape[index] & SProvinceHourly::NORTH) != 0,
	                                              table.m_TimeZone[index], GetCurrentHour(), GetCurrentMonth());
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	const SWeatherRules rules(*CDefines::GetInstance());
	HourOfSlot(table, slot, province, night, [state, id] {
		return state ? state->GetWeatherManager().GetFrontOver(id) : nullptr;
	}, rules);
}

void CProvince::HourlyUpdateAll(SProvinceHourly& table, const std::unique_ptr<CMapProvince>* provinces, int count)
{
	count = std::min(count, table.GetCount());
	const int hour = GetCurrentHour();
	const int month = GetCurrentMonth();
	// Night comes from the month's masks; an hour or month outside the clock's range
	// (never set by a running game) is worked out province by province.
	const bool masks = hour >= 0 && hour < 24 && month >= 0 && month < 12;
	if (masks)
		table.PrepareNightMasks(month);
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	const std::vector<CWeatherFront*>* marks = state ? &state->GetWeatherManager().GetMarks() : nullptr;
	const int markCount = marks ? static_cast<int>(marks->size()) : 0;
	CWeatherFront* const* fronts = marks ? marks->data() : nullptr;
	const SWeatherRules rules(*CDefines::GetInstance());
	// Every province's points make the whole the factions' shares are taken of.
	AddHourlyPointsAll(table, provinces, count);
	for (int id = 1; id < count; ++id)
	{
		const size_t index = static_cast<size_t>(id);
		if (!(table.m_Shape[index] & SProvinceHourly::HAS_TEMPLATE) || !provinces[index])
			continue;
		CProvince& province = *provinces[index];
		const bool night = masks ? table.IsNightByMask(id, hour)
		                         : SProvinceHourly::IsNightAt(table.m_Latitude[index],
		                                                      (table.m_Shape[index] & SProvinceHourly::NORTH) != 0,
		                                                      table.m_TimeZone[index], hour, month);
		HourOfSlot(table, id, province, night, [fronts, markCount, id] {
			return id < markCount ? fronts[id] : nullptr;
		}, rules);
	}
}

template <class TFront>
void CProvince::HourOfSlot(SProvinceHourly& table, int slot, CProvince& province, bool night, TFront&& frontOver,
                           const SWeatherRules& rules)
{
	const size_t index = static_cast<size_t>(slot);
	table.Set(slot, SProvinceHourly::NIGHT, night);

	if (table.Is(slot, SProvinceHourly::CAPTURE_CHECK))
		province.CaptureIfIsolated();

	// The weather: the manager has already moved the fronts this hour.
	if (table.m_Season[index] == 0)
		province.UpdateSeason();
	CWeatherFront* front = frontOver();
	SWeatherHour hour;
	const uint8_t shape = table.m_Shape[index];
	hour.land = (shape & SProvinceHourly::LAND) != 0;
	hour.terrainHumidity = table.m_TerrainHumidity[index];
	hour.terrainPrecipitation = table.m_TerrainPrecipitation[index];
	hour.baseTemperature = table.m_BaseTemperature[index];
	if (hour.land)
		hour.infrastructure = table.Is(slot, SProvinceHourly::INFRASTRUCTURE_STALE) ? province.GetInfrastructure()
		                                                                           : table.m_Infrastructure[index];
	hour.season = table.m_Season[index];
	hour.night = night;
	hour.latitude = table.m_Latitude[index];
	const uint8_t type = static_cast<uint8_t>(table.m_Weather[index].HourlyUpdate(hour, front, rules));
	if (type != table.m_WeatherType[index])
	{
		table.Set(slot, SProvinceHourly::WEATHER_CHANGED, true);
		table.m_WeatherType[index] = type;
	}
}

// A province with an owner that lies outside every owner area falls to an enemy that holds
// land around it, unless its controller is friendly to some neighbour's controller.
void CProvince::CaptureIfIsolated()
{
	if (m_Owner.IsNull() || !m_pTemplate || (m_pOwnerArea && m_pOwnerArea->IsValid()))
		return;
	const CCountry* controller = m_Controller.IsNull() ? nullptr : m_Controller.GetCountry();
	const CMap* map = CMap::GetInstance();
	if (!controller || !map)
		return;
	CCountryTag candidate;
	for (const SAdjacency& adjacency : m_pTemplate->GetAdjacencies())
	{
		if (adjacency.type == ADJACENCY_IMPASSABLE)
			continue;
		const CProvince* neighbour = map->FindProvince(adjacency.province);
		if (!neighbour || !neighbour->m_pTemplate || !neighbour->m_pTemplate->IsLand() || !neighbour->m_pOwnerArea ||
		    !neighbour->m_pOwnerArea->IsValid())
			continue;
		if (controller->IsFriendlyTo(neighbour->m_Controller))
			return;
		if (controller->IsEnemy(neighbour->m_Controller))
			candidate = neighbour->m_Controller;
	}
	if (!candidate.IsNull())
		SetController(candidate, ProvinceUpdatesCurrentDate(), true, true, true);
}

// ---------------------------------------------------------------------------------------
// Day

void CProvince::DailyUpdate()
{
	PrefetchFollowing();
	UpdateSeason();

	// Production and buildings recover faster with better roads, and with the
	// controller's repair technology.
	const CCountry* controller = m_Controller.GetCountry();
	const CFixedPoint repairTechnology = RepairTechnology(controller);
	CFixedPoint recovery = GetInfrastructure() + Raw(RECOVERY_BASE);
	if (repairTechnology != CFixedPoint())
		recovery = recovery * (CFixedPoint(1) + repairTechnology);
	for (int goods = 0; goods < CGoodsPool::_GC_NUMOF_; ++goods)
	{
		CGoodsPool& producing = m_Goods.GetCurrentProducing();
		producing.Set(goods, std::min(producing.Get(goods) + recovery, m_Goods.GetMaxProducing().Get(goods)));
	}
	const CDefines* defines = CDefines::GetInstance();
	const CFixedPoint repair = defines->GetEconomyValue(CDefines::BUILDING_REPAIR_SPEED) * recovery;
	bool levelRose = false;
	// Only a province with a building below its maximum has repairs to do: most have none,
	// and the buildings lie apart from the province.
	if (m_Buildings.IsToRepair())
	{
		bool belowMax = false;
		for (CProvinceBuilding* building : m_Buildings.GetBuildings())
		{
			const CFixedPoint current = building->GetCurrent();
			if (current >= building->GetMax())
				continue;
			building->SetCurrent(std::min(current + repair, building->GetMax()));
			levelRose = levelRose || building->GetCurrent().GetRaw() / 1000 > current.GetRaw() / 1000;
			belowMax = belowMax || building->GetCurrent() < building->GetMax();
		}
		m_Buildings.SetToRepair(belowMax);
	}

	const int capital = controller ? controller->GetCapital() : 0;
	m_Buildings.SetCapital(capital != 0 && (capital == m_Id || (m_pTemplate && m_pTemplate->IsAdjacentTo(capital))));

	m_FriendlyPresence = GetFriendlyPresence();
	if (levelRose)
		RecalculateModifiers();

	UpdateOccupationUnrest();

	UpdateSupplySource();
	CheckEncirclement();

	// Peace gives occupied land back to its owner.
	if (m_Owner.GetIndex() != m_Controller.GetIndex() && !m_Owner.IsNull() && !m_Controller.IsNull() &&
	    !AtWar(m_Owner, m_Controller) && !m_Owner.IsRebel() && !m_Controller.IsRebel())
	{
		const CCountry* owner = m_Owner.GetCountry();
		if (owner && !owner->IsGovernmentInExile())
			SetController(m_Owner, ProvinceUpdatesCurrentDate(), true, true, false);
	}
	if (m_Owner.IsNull() && !m_Controller.IsNull())
		SetController(CCountryTag(), ProvinceUpdatesCurrentDate(), false, false, false);

	if (m_pTemplate && m_pTemplate->IsLand())
		m_Goods.GetPool().ClampAll(Raw(POOL_CAP));
}

void CProvince::CheckEncirclement()
{
	if (m_OutOfSupplyDays != 1 || m_pOwnerArea == nullptr || !m_pOwnerArea->IsValid() ||
	    !m_pOwnerArea->LacksNavalBase())
		return;
	CEventScope scope(GetRandomInteger(m_Id, DRAW_ENCIRCLEMENT_SCOPE));
	scope._nProvince = m_Id;
	GetOnActionTable().FireAction(CString("on_encirclement"), scope);
}

void CProvince::InitRebels()
{
	if (m_Population.GetRevoltRisk() == CFixedPoint())
		m_Population.SetRevoltRisk(GetLocalModifierValue(MODIFIER_LOCAL_PARTISAN_SUPPORT));
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	CRebelType* rebelType = m_Population.GetRebelType();
	if (rebelType == nullptr || state == nullptr)
		return;
	// The history's revolt raises its rebels as a revolt in play would.
	CRebelFaction* faction = state->FindRebelFaction(m_Id, rebelType);
	if (faction != nullptr)
	{
		if (!m_Controller.IsRebel())
			faction->AddTarget(m_Controller);
		faction->Revolt(*this, m_Population.GetRebelSize());
	}
	else
		faction = state->CreateRebelFaction(m_Id, rebelType, m_Population.GetRebelSize(), CString());
	if (faction != nullptr && m_Controller.IsRebel() && !faction->GetProvinces().Contains(m_Id))
		faction->OnSiegeWon(m_Id);
}

void CProvince::UpdateOccupationUnrest()
{
	// Occupied land grows restless up to its partisan support; garrisons calm it.
	const bool occupied = m_Owner.GetIndex() != m_Controller.GetIndex();
	if (occupied && (AtWar(m_Controller, m_Owner) || m_Owner.IsRebel() || m_Controller.IsRebel()))
	{
		const CFixedPoint cap = GetLocalModifierValue(MODIFIER_LOCAL_PARTISAN_SUPPORT);
		const CFixedPoint risk = m_Population.GetRevoltRisk();
		const CFixedPoint change = risk > cap ? Raw(-DAILY_REVOLT_CHANGE) : Raw(DAILY_REVOLT_CHANGE);
		const CFixedPoint reduction = std::min(m_FriendlyPresence * Raw(GARRISON_FACTOR), Raw(GARRISON_CAP));
		m_Population.SetRevoltRisk(std::min(risk + change - reduction, cap));
	}
	if (m_Population.GetRevoltRisk() < CFixedPoint())
		m_Population.SetRevoltRisk(CFixedPoint());
}

// ---------------------------------------------------------------------------------------
// Month

void CProvince::MonthlyUpdate()
{
	RecalculateModifiers();
	if (const CFixedPoint nationalism = m_Population.GetNationalism(); nationalism != CFixedPoint())
		m_Population.SetNationalism(std::max(nationalism - Raw(NATIONALISM_DECAY), CFixedPoint()));
}

// ---------------------------------------------------------------------------------------
// Modifier sum

void CProvince::RecalculateModifiers()
{
	MarkInfrastructureStale();
	// Each building keeps the value its working level adds.
	for (CProvinceBuilding* building : m_Buildings.GetBuildings())
	{
		const CBuilding* type = building->GetBuilding();
		if (type && type->HasModifier() && building->GetMax() > CFixedPoint())
			building->SetModifierValue(type->GetModifierValue() * building->GetCurrent());
	}
	// Timed modifiers: the expired ones go (a year of 1 never expires).
	const CKyvDate today = ProvinceUpdatesCurrentDate();
	m_Modifiers.RemoveExpired(today);
	const CFixedPoint radar = SumModifiers(m_Modifiers.GetLocal());
	ApplyRadarLevel(radar.GetRaw());
	MarkInfrastructureStale();
}

CFixedPoint CProvince::SumModifiers(CModifier& total) const
{
	total.EnsureAllTypes();
	total.Clear();

	// Each building adds its type's modifier for its working level.
	for (const CProvinceBuilding* building : m_Buildings.GetBuildings())
	{
		const CBuilding* type = building->GetBuilding();
		if (!type || !type->HasModifier() || building->GetMax() <= CFixedPoint())
			continue;
		total.AddValue(type->GetModifierValue() * building->GetCurrent(), type->GetModifierDefinition());
	}

	const CStaticModifierDataBase& statics = CStaticModifierDataBase::GetInstance();
	auto add = [&total](const CStaticModifier* modifier) {
		if (modifier)
			total.Add(*modifier);
	};
	const CCountry* controller = m_Controller.IsNull() ? nullptr : m_Controller.GetCountry();
	const CProvince* capital = controller ? controller->GetActingCapitalLocation() : nullptr;
	if (capital && capital != this && capital->m_pOwnerArea != m_pOwnerArea &&
	    capital->m_Geography.GetContinent() != m_Geography.GetContinent())
		add(statics.GetOverseas());
	const bool ownerControls = m_Owner.GetIndex() == m_Controller.GetIndex();
	if (!m_Owner.IsNull() && ownerControls && !m_Population.GetCores().Contains(m_Owner))
		add(statics.GetNonCore());
	if (m_pTemplate)
	{
		if (m_pTemplate->IsLand())
			add(m_pTemplate->IsCoastal() ? statics.GetCoastal() : statics.GetNonCoastal());
		else if (m_pTemplate->IsCoastalSea())
			add(statics.GetCoastalSea());
	}
	if (!m_Owner.IsNull() && !HasAdjacentControlledBySame())
		add(statics.GetNoAdjacentControlled());
	if (!ownerControls && controller && !m_Controller.IsRebel() && !m_Owner.IsNull())
		if (const CDiplomacyStatus* relation = controller->GetRelation(m_Owner.GetIndex()))
			if (const COccupationPolicy* policy = relation->GetOccupationPolicy())
				total.Add(*policy);
	if (m_Combat.IsBlockaded())
		add(statics.GetBlockaded());
	add(!m_pTemplate || m_pTemplate->IsLand() ? statics.GetLandProvince() : statics.GetSeaZone());
	if (m_Population.GetManpower() > CFixedPoint() && statics.GetManpower())
		total.AddScaled(*statics.GetManpower(), m_Population.GetManpower());
	if (m_Population.GetNationalism() != CFixedPoint() && !m_Population.GetCores().Contains(m_Controller) &&
	    ownerControls && statics.GetNationalism())
		total.AddScaled(*statics.GetNationalism(), m_Population.GetNationalism());

	// The timed modifiers that have not expired (the expired ones count until the
	// recalculation deletes them).
	const CKyvDate today = ProvinceUpdatesCurrentDate();
	for (const CList<CTimedModifier*>::CNode* node = m_Modifiers.GetTimed().GetHead(); node; node = node->GetNext())
		if (!node->IsRemoved() && !node->GetData()->HasExpiredBy(today))
			add(node->GetData()->GetModifier());

	// The radar cover follows the sum before the revolt risk's share.
	const CFixedPoint radar = total.GetValue(MODIFIER_RADAR_LEVEL);
	const CFixedPoint revolt = GetRevoltRisk();
	if (revolt > CFixedPoint() && statics.GetRevoltRisk())
		total.AddScaled(*statics.GetRevoltRisk(), revolt);
	return radar;
}

void CProvince::ApplyRadarLevel(int radar)
{
	// The controller's radar provinces follow the province's radar level.
	const int level = m_Buildings.GetRadarLevel();
	if (!m_Owner.IsNull() && radar != level)
	{
		if (CCountry* holder = m_Controller.IsNull() ? nullptr : m_Controller.GetCountry())
		{
			if (level < 1000 && radar > 0)
				holder->AddRadarProvince(m_Id);
			else if (level > 0 && radar < 1000)
				holder->RemoveRadarProvince(m_Id);
		}
		m_Buildings.SetRadarLevel(radar);
	}
}

bool CProvince::IsModifierSumCurrent() const
{
	// One scratch total for every province a save writes.
	static CModifier fresh;
	SumModifiers(fresh);
	return fresh.HasSameValues(m_Modifiers.GetLocal());
}

void CProvince::StartModifiers()
{
	if (!m_Modifiers.IsSumRead())
	{
		RecalculateModifiers();
		return;
	}
	// The sum the save holds stands until the next recalculation, as it stood in the
	// game that saved.
	m_Modifiers.SetSumRead(false);
	ApplyRadarLevel(m_Modifiers.GetLocal().GetValue(MODIFIER_RADAR_LEVEL).GetRaw());
	MarkInfrastructureStale();
}
