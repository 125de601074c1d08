#pragma once
// CProvince: the run-time state of one map province: owner and controller, cores,
// buildings, goods pools, weather, history and the per-country intelligence level. The
// static geometry lives in its CProvinceTemplate; the map makes one CMapProvince per
// province id. This file holds the record, its reset and its save-game block:
//
//     flags = { ... }  owner = "GER"  controller = "GER"  core = "GER"  capital = yes
//     manpower = 2.000  infrastructure = { 0.500 0.800 }  history = { ... }  points = 5
//     pool = { ... }  weather = { ... }  last_convoy_attack = "1938.5.1.0"  modifier = { ... }
//
// What applies the game's rules to a province is built above the map, beside what it
// uses: ownership and the clock's updates in gamestate/, the texts in dialogs/, the
// click in ingame/.

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/list.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "defs/modifier.h"
#include "defs/flags.h"
#include "defs/goodspool.h"
#include "files/persistent.h"
#include "map/provincebuildings.h"
#include "map/provincecombat.h"
#include "map/provincegeography.h"
#include "map/provincegoods.h"
#include "map/provincehourly.h"
#include "map/provinceintel.h"
#include "map/provincemodifiers.h"
#include "map/provincepopulation.h"
#include "map/selectable.h"
#include "map/weather.h"
#include "text/kyvdate.h"
#include "units/unitlist.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBuilding;
class CCombat;
class CConvoy;
class CStaticModifier;
class CContinent;
class CCountry;
class CMessage;
class CUnit;
class CSubUnitDefinition;
class CKyvIdler;
class CMapProvince;
class COwnerArea;
class CPort;
class CProvinceBuilding;
class CProvinceHistory;
class CProvinceTemplate;
class CSubUnit;
class CRebelType;
class CRegion;
class CTerrain;
class CTimedModifier;
class CUnitBaseProvince;
struct STooltip;

// Destroys a province's own history. The history stands above the map: it makes, reads,
// writes and clears the province's (history/provincehistory.cpp).
struct CProvinceHistoryDeleter
{
	void operator()(CProvinceHistory* history) const;
};

// The pieces of a sub-unit's daily attrition in a province, as GetAttrition adds them
// up and the unit panel explains them. The amounts are before the friend's cut and the
// technology factor; total is the final value.
struct SAttritionParts
{
	bool applies = false;   // the sub-unit is a kind that wears down at all
	bool friendly = false;  // the province's owner is a friend of the sub-unit's owner
	bool front = false;     // ... and the province is at the front (a tenth applies)
	// The pieces below: left at zero in a friend's interior, which costs nothing.
	CFixedPoint local;      // the local attrition modifier
	CFixedPoint infrastructure;
	CFixedPoint weather;    // never negative
	CFixedPoint terrain;    // never negative
	CFixedPoint technology; // the owner's factor: the sum is scaled by 1 + technology
	CFixedPoint total;

	// A tenth of an amount, as a friend's front cuts attrition (rounded toward zero).
	static CFixedPoint Tenth(const CFixedPoint& value);
};

// What the map tooltip of a province depends on: the in-game screen's map mode, the
// player and the first selected unit.
struct SProvinceTooltipContext
{
	int mapMode = 0;
	CCountryTag player;
	const CUnit* selectedUnit = nullptr;
	// The screen shows regions itself: map mode 3 lists none.
	bool suppressRegions = false;
};

class CProvince : public CPersistent, public CSelectable
{
public:
	// A province of the map: the template is taken from the map by id (none without a map).
	explicit CProvince(int id);
	CProvince(int id, CProvinceTemplate* provinceTemplate);
	// A province without a map, known by id and name only (texts, tests).
	CProvince(int id, const CString& name);
	~CProvince() override;
	CProvince(const CProvince&) = delete;
	CProvince& operator=(const CProvince&) = delete;

	// Back to the state before any history: no owner, no buildings, empty pools.
	void Reset();
	// One intelligence byte per country of the country database.
	virtual void ResetIntel();
	// Renames the province (its template's name).
	virtual void SetName(const CString& name);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// Selectable
	int GetSelectableType() const override { return SELECTABLE_PROVINCE; }
	bool IsSelectable() const override { return true; }
	// Selecting a province is a click on it.
	void OnSelect(CSelectionList&) override { OnClick(); }
	void OnDeselect() override {}
	void OnRightClick(CProvince*, bool) override {}
	CString GetSelectableName() const override;
	// A click on the province: the screen selects a land province (any other clears the
	// selection), the "click" sound plays unless it is playing already, and the screen
	// refreshes its views of the province. Without a screen only the sound plays.
	void OnClick();

	int GetId() const { return m_Id; }
	int GetProvinceID() const { return m_Id; }
	CProvinceTemplate* GetTemplate() const { return m_pTemplate; }

	// Ownership, control and cores (gamestate/provinceownership.cpp) -----------------------
	const CCountryTag& GetOwner() const { return m_Owner; }
	const CCountryTag& GetController() const { return m_Controller; }
	// The world revision of the last change of what a unit standing here reads of the
	// province (its owner, holder, buildings; see units/hourinputs.h).
	uint64_t GetUnitInputsRevision() const { return m_UnitInputsRevision; }
	// Notes such a change: on this province alone, or on the whole world where the
	// province blocks a sea passage (whose holder closes the passage to units elsewhere).
	void NoteUnitInputsChanged();
	// Gives the province a controller and keeps everything that depends on it: the
	// countries' lists, history, owner areas and groups, the supply source. apply: the
	// change happens in the running game (history entry, capture losses); rebuildGroups:
	// the access and allied groups are rebuilt afterwards; spare: no capture losses. The
	// defaults are the set-up form that history and saves use.
	void SetController(const CCountryTag& tag, const CKyvDate& date = CKyvDate(), bool apply = false,
	                   bool rebuildGroups = false, bool spare = true);
	// Gives the province an owner; the rebels never own. recordHistory adds a history
	// entry; keepLists changes only the field, not the countries' lists.
	void SetOwner(const CCountryTag& tag, const CKyvDate& date = CKyvDate(), bool recordHistory = false,
	              bool keepLists = false);
	// SetController, then SetOwner, then the consequences of a change of owner.
	void SetOwnerAndController(const CCountryTag& tag, const CKyvDate& date, bool apply, bool rebuildGroups,
	                           bool spare);
	// Decides who controls the province after the occupier's units took it.
	void Occupy(const CCountryTag& occupier);
	const CList<CCountryTag>& GetCores() const { return m_Population.GetCores(); }
	// Appends an absent tag and lists the province with the country; answers the core's
	// node (the existing one when present; null for the empty tag, which is never a core).
	CList<CCountryTag>::CNode* AddCore(const CCountryTag& tag, bool recordHistory = false);
	// A tag the province lacks is reported as an error.
	void RemoveCore(const CCountryTag& tag, bool recordHistory = false);
	// Tells the countries whose cores the province is that its owner or cores changed.
	void NoteCoresMoved() const;
	bool IsCore(const CCountryTag& tag) const;
	// The radar level (raw thousandths of the province's radar modifier, as the daily
	// update last took it).
	int GetRadarLevel() const { return m_Buildings.GetRadarLevel(); }
	void SetRadarLevel(int raw) { m_Buildings.SetRadarLevel(raw); }
	bool IsCapital() const { return m_Buildings.IsCapital(); }
	void SetCapital(bool capital) { m_Buildings.SetCapital(capital); }
	const CCountryTag& GetPeaceRecipient() const { return m_Population.GetPeaceRecipient(); }
	void SetPeaceRecipient(const CCountryTag& tag) { m_Population.SetPeaceRecipient(tag); }

	// Values
	CFixedPoint GetManpower() const { return m_Population.GetManpower(); }
	CFixedPoint GetLeadership() const { return m_Population.GetLeadership(); }
	// The stored revolt risk (GetRevoltRisk gives the effective one).
	CFixedPoint GetRevoltRiskValue() const { return m_Population.GetRevoltRisk(); }
	CFixedPoint GetNationalism() const { return m_Population.GetNationalism(); }
	void SetNationalism(const CFixedPoint& value) { m_Population.SetNationalism(value); }
	// The victory points live in the hourly table (the factions count them every hour).
	int GetPoints() const { return m_pHourly->m_Points[static_cast<size_t>(m_HourlySlot)]; }
	void SetPoints(int points)
	{
		m_pHourly->m_Points[static_cast<size_t>(m_HourlySlot)] = points;
		RefreshHourlyFlags();
	}
	int GetOutOfSupplyDays() const { return m_OutOfSupplyDays; }
	void SetOutOfSupplyDays(int days) { m_OutOfSupplyDays = days; }
	const CKyvDate& GetLastConvoyAttack() const { return m_Combat.GetLastConvoyAttack(); }
	void SetLastConvoyAttack(const CKyvDate& date) { m_Combat.SetLastConvoyAttack(date); }
	CFixedPoint GetMaxInfrastructure() const { return m_Buildings.GetMaxInfrastructure(); }
	void SetMaxInfrastructure(const CFixedPoint& value) { m_Buildings.SetMaxInfrastructure(value); }
	bool IsBlockaded() const { return m_Combat.IsBlockaded(); }
	void SetBlockaded(bool value) { m_Combat.SetBlockaded(value); }
	const CID& GetTheatre() const { return m_Geography.GetTheatre(); }
	void SetTheatre(const CID& theatre) { m_Geography.SetTheatre(theatre); }
	// The stored supply source: the root of the province's supply network, 0 for none.
	int GetSupplySourceId() const { return m_SupplySource; }
	bool IsOwnSupplySource() const { return m_SupplySource == m_Id; }
	void SetSupplySource(int id) { m_SupplySource = id; }
	// Whether it was night here at the last hourly update.
	bool IsNightNow() const { return m_pHourly->Is(m_HourlySlot, SProvinceHourly::NIGHT); }
	void SetNight(bool night) { m_pHourly->Set(m_HourlySlot, SProvinceHourly::NIGHT, night); }
	int GetSeason() const { return m_pHourly->m_Season[static_cast<size_t>(m_HourlySlot)]; }
	void SetSeason(int season) { m_pHourly->m_Season[static_cast<size_t>(m_HourlySlot)] = static_cast<int8_t>(season); }
	bool GetSearchMark() const { return m_SearchMark; }
	void SetSearchMark(bool mark) { m_SearchMark = mark; }
	// Answers whether the weather type changed since the last call, and forgets it.
	bool TakeWeatherChanged()
	{
		const bool changed = m_pHourly->Is(m_HourlySlot, SProvinceHourly::WEATHER_CHANGED);
		m_pHourly->Set(m_HourlySlot, SProvinceHourly::WEATHER_CHANGED, false);
		return changed;
	}
	void SetWeatherChanged() { m_pHourly->Set(m_HourlySlot, SProvinceHourly::WEATHER_CHANGED, true); }
	bool IsHighlighted() const { return m_Highlighted; }
	// Sets the flag here and in the template.
	void SetHighlighted(bool highlighted);

	// Parts
	CFlags& GetFlags() { return m_Flags; }
	CWeather& GetWeather() { return m_pHourly->m_Weather[static_cast<size_t>(m_HourlySlot)]; }
	const CWeather& GetWeather() const { return m_pHourly->m_Weather[static_cast<size_t>(m_HourlySlot)]; }
	CProvinceHistory& GetHistory() { return *m_pHistory; }
	CGoodsPool& GetPool() { return m_Goods.GetPool(); }
	CGoodsPool& GetDemand() { return m_Goods.GetDemand(); }
	CGoodsPool& GetCurrentProducing() { return m_Goods.GetCurrentProducing(); }
	CGoodsPool& GetMaxProducing() { return m_Goods.GetMaxProducing(); }
	CGoodsPool& GetDrawnPool() { return m_Goods.GetDrawn(); }
	CGoodsPool& GetLastDrawnPool() { return m_Goods.GetLastDrawn(); }
	CGoodsPool& GetThroughputPool() { return m_Goods.GetThroughput(); }
	CGoodsPool& GetLastThroughputPool() { return m_Goods.GetLastThroughput(); }
	// The supplies and fuel of the pool at the end of the province's last turn in the
	// daily supply distribution: what it may pass on to its neighbours the next day.
	CGoodsPool& GetPreviousStock() { return m_Goods.GetPreviousStock(); }
	// The province's need pool: the supplies and fuel that the units drawing through it
	// asked for today (a unit books its need in the province that supplies it and in
	// that province's supply source), so that the network's source knows what its fronts
	// draw. Emptied at the start of the supply day; the automatic supply convoys read it
	// after the day's draws.
	CGoodsPool& GetNeed() { return m_Goods.GetNeed(); }
	// The start of the supply distribution's day: today's drawn (requested) and
	// throughput (passed on) pools become yesterday's, and today's start empty.
	void StartSupplyDay();
	CList<CTimedModifier*>& GetTimedModifiers() { return m_Modifiers.GetTimed(); }
	// Takes ownership.
	void AddTimedModifier(CTimedModifier* modifier);

	// Buildings, one per building type by the type's index.
	int GetBuildingCount() const { return m_Buildings.GetCount(); }
	const std::vector<CProvinceBuilding*>& GetBuildings() const { return m_Buildings.GetBuildings(); }
	CProvinceBuilding* GetBuilding(int index) const;
	CProvinceBuilding* GetBuilding(const CBuilding& building) const;
	CProvinceBuilding* GetNavalBase() const { return m_Buildings.GetNavalBase(); }
	CProvinceBuilding* GetAirBase() const { return m_Buildings.GetAirBase(); }
	CProvinceBuilding* GetAntiAir() const { return m_Buildings.GetAntiAir(); }
	// A building's working level is below its maximum: the daily update repairs it. The
	// buildings call it on every change of level that leaves them so.
	void MarkBuildingsToRepair() { m_Buildings.SetToRepair(true); }

	// Map relations
	CPort* GetPort() const { return m_Buildings.GetPort(); }
	// A port facing the sea zone, replacing (and freeing) any port held before.
	void CreatePort(int seaZone);
	CContinent* GetContinent() const { return m_Geography.GetContinent(); }
	void SetContinent(CContinent* continent) { m_Geography.SetContinent(continent); }
	const CList<CRegion*>& GetRegions() const { return m_Geography.GetRegions(); }
	void AddRegion(CRegion* region) { m_Geography.AddRegion(region); }
	COwnerArea* GetOwnerArea() const { return m_pOwnerArea; }
	void SetOwnerArea(COwnerArea* area)
	{
		m_pOwnerArea = area;
		RefreshHourlyFlags();
	}
	CKyvIdler* GetIdler() const { return m_pIdler; }
	void SetIdler(CKyvIdler* idler) { m_pIdler = idler; }
	const std::vector<CProvince*>& GetNearbyProvinces() const { return m_Geography.GetNearbyProvinces(); }
	const std::vector<int>& GetNearbyIds() const { return m_Geography.GetNearbyIds(); }
	CUnitBaseProvince* GetAirBaseUnits() const { return m_Buildings.GetAirBaseUnits(); }
	CUnitBaseProvince* GetNavalBaseUnits() const { return m_Buildings.GetNavalBaseUnits(); }

	// Intelligence of a country (by tag index): 0 none, 9 and above full sight; 0 beyond
	// the array. Levels are bytes: a level above 255 is stored as 255.
	int GetIntelLevel(int countryIndex) const { return m_Intel.GetLevel(countryIndex); }
	void SetIntelLevel(int countryIndex, int level);
	// The level becomes the larger of its value and the given one (clamped like
	// SetIntelLevel); true when it grew. Nothing for an index beyond the array.
	bool RaiseIntelLevel(int countryIndex, int level)
	{
		if (!m_Intel.RaiseLevel(countryIndex, level))
			return false;
		s_TrackedIntelChanges += countryIndex == s_TrackedIntelIndex;
		return true;
	}
	// The levels of one country are watched (the local player's, which the units show):
	// the count grows whenever a province's level of that country may have changed, and
	// when another country is watched (the changes of the one before go uncounted then).
	static void TrackIntelOf(int countryIndex)
	{
		if (countryIndex != s_TrackedIntelIndex)
		{
			s_TrackedIntelIndex = countryIndex;
			++s_TrackedIntelChanges;
		}
	}
	static uint64_t GetTrackedIntelChanges() { return s_TrackedIntelChanges; }
	// Every country's level set to the value, the array sized to the countries first.
	void FillIntel(int countryCount, int level);
	// The level the local player is shown on the map, raised (never lowered) by what the
	// intel computation shows it; the dirty flag tells the map to refresh the province.
	int GetDisplayedIntel() const { return m_Intel.GetDisplayed(); }
	void ResetDisplayedIntel() { m_Intel.ResetDisplayed(); }
	void RaiseDisplayedIntel(int level) { m_Intel.RaiseDisplayed(level); }
	bool IsDisplayedIntelDirty() const { return m_Intel.IsDisplayedDirty(); }
	void ClearDisplayedIntelDirty() { m_Intel.ClearDisplayedDirty(); }
	// Whether new provinces start without intelligence (the fog-of-war switch).
	static bool IsFogOfWarOn();
	static void SetFogOfWar(bool on);

	// The building layer calls it when the infrastructure lets the province join an owner
	// area: the areas and the groups are brought up to date.
	void UpdateOwnerAreas();
	// Clock-driven updates and the modifier sum (gamestate/provinceupdates.cpp) ------------
	// The game state calls each province once a game hour, day and month, in id order.
	void HourlyUpdate();
	// The same hour for the province of the id in slot of the table (the map's), touching the
	// province record only when it has more to do than its weather: victory points, a
	// capture check, a season or infrastructure to work out. The template's share comes
	// from the table as the last refresh left it.
	static void HourlyUpdate(SProvinceHourly& table, int slot, int id, CProvince& province);
	// The hour of every province with a template, ids 1 .. count - 1 in order, each in the
	// table's slot of its id (the map's provinces): the same as HourlyUpdate for each, with
	// the defines, the current hour and month and the fronts' marks read once and night
	// taken from the month's masks.
	static void HourlyUpdateAll(SProvinceHourly& table, const std::unique_ptr<CMapProvince>* provinces, int count);
	// The victory points' part of that hour for every such province, from the table's
	// points and controllers alone: each controller's faction gains the points its
	// provinces hold, and the faction list's total gains every province's points. The
	// sums are the same as AddHourlyPoints province by province (the fixed-point sums wrap
	// alike in any order); HourlyUpdateAll runs it before the weather, which never moves
	// another province's points or controller.
	static void AddHourlyPointsAll(SProvinceHourly& table, const std::unique_ptr<CMapProvince>* provinces, int count);
	// Moves the province's hourly state into slot of the table, which then holds it; the
	// template's share is refreshed from the province's template for the map width.
	void AttachHourly(SProvinceHourly& table, int slot, int mapWidth);
	const SProvinceHourly& GetHourly() const { return *m_pHourly; }
	int GetHourlySlot() const { return m_HourlySlot; }
	void DailyUpdate();
	void MonthlyUpdate();
	// Sets the season (1 spring, 2 summer, 3 autumn, 4 winter) for the current date and
	// the latitude: at 0.250 or below always summer, at 1.000 half a year of winter.
	void UpdateSeason();
	// The daily step of an occupied province's revolt risk: while owner and controller are
	// at war (or either is the rebels) it grows by 0.100 a day up to the local partisan
	// support, falls by 0.100 when above it, and the stored friendly presence takes a tenth
	// of itself off, at most 0.200; never below 0.
	void UpdateOccupationUnrest();
	// At game start: the hour and month that day and night are computed for, and is_night.
	void InitDaylight();
	// At game start: a province without revolt risk takes its local partisan support as
	// its risk, and the rebels history placed here rise (joining the faction of their type
	// for the province, or a new one) with max(whole manpower, 1) x their size; a province
	// the rebels control is then held by that faction.
	void InitRebels();
	// The rebels history placed here: their type (null for none) and their size per
	// point of manpower; one setter for both.
	void SetRevolt(CRebelType* type, int size) { m_Population.SetRevolt(type, size); }
	CRebelType* GetRebelType() const { return m_Population.GetRebelType(); }
	int GetRebelSize() const { return m_Population.GetRebelSize(); }
	// Rebuilds the local modifier: buildings, static modifiers, timed modifiers (expired
	// ones deleted) and the revolt risk; the radar cover follows it.
	void RecalculateModifiers();
	// The sum RecalculateModifiers would give now, built into total without changing the
	// province (expired timed modifiers left out); answers the radar level the sum gives
	// before the revolt risk's share.
	CFixedPoint SumModifiers(CModifier& total) const;
	// Whether the local modifier is what a recalculation would give now. A running game
	// recalculates monthly and when buildings or timed modifiers change, so between two
	// recalculations the sum may lag behind what it adds up; a save writes such a sum
	// ("modifier_sum") so that its load goes on from the same values.
	bool IsModifierSumCurrent() const;
	// The start of a game: the sum a save held, else a recalculation.
	void StartModifiers();
	CFixedPoint GetLocalModifierValue(int type) const;
	// The weather type the hourly update saw last (a shared text, compared by identity).
	const char* GetCurrentWeather() const
	{
		return CWeather::GetWeatherTypeText(m_pHourly->m_WeatherType[static_cast<size_t>(m_HourlySlot)]);
	}
	// The season log line goes to the "Random" category while the random log is on.

	// Contents: convoys, buildings and timed modifiers (provincecontents.cpp) ----
	// In order of owner index, then id (economy/convoy.cpp, where the convoys are known).
	void AddConvoy(CConvoy* convoy);
	void RemoveConvoy(CConvoy* convoy);
	void ClearConvoys() { m_Combat.ClearConvoys(); }
	const std::vector<CConvoy*>& GetConvoys() const { return m_Combat.GetConvoys(); }
	// Builds a building type up to a level at once (history, effects, the editor). A naval
	// base where the template has no port sea zone is refused with an Error line.
	void SetBuildingLevel(const CBuilding& building, const CFixedPoint& level, bool recalculate);
	// A static modifier by name for that many days (negative: until removed); an unknown
	// name is refused with an Error line. Answers whether the modifier was added.
	bool AddTimedModifier(const CString& name, int days);
	// Every timed modifier of the static modifier leaves the province and is deleted.
	void RemoveTimedModifier(const CStaticModifier* modifier);
	// Whether one of the province's timed modifiers applies exactly that static modifier.
	bool HasTimedModifier(const CStaticModifier* modifier) const;
	// The province's worth in peace talks and war score, at least 1.
	int GetValue() const;
	// The value as a percentage of the total; 1.000 for a total below 1.
	CFixedPoint GetValueShare(int total) const;

	// Supply, manpower and resource queries (provincesupply.cpp) ----------------------
	// Effective infrastructure, 0.010 to 1.000.
	CFixedPoint GetInfrastructure() const;
	// Asks for the memory GetInfrastructure reads in the hourly arrays (the province's
	// own first two cache lines, which hold the arrays and the slot, asked for before).
	void PrefetchInfrastructure() const;
	// Asks for what a unit's full hourly step reads of the province it stands in: its
	// first fields up to the units' sole owner (template, owner, controller, hourly slot,
	// units) and the combat list, which every unit standing still asks for a combat to
	// join.
	void PrefetchStanding() const
	{
		const char* bytes = reinterpret_cast<const char*>(this);
		__builtin_prefetch(bytes);
		__builtin_prefetch(bytes + 64);
		__builtin_prefetch(&m_UnitInputsRevision);
		__builtin_prefetch(reinterpret_cast<const char*>(&m_SoleOwnerOwnerChanges + 1) - 1);
		__builtin_prefetch(&m_Combat.GetCombats());
	}
	// The daily throughput cap; 99999.000 for a capital.
	CFixedPoint GetSupplyThroughput() const;
	CFixedPoint GetSupplyTax() const;
	// The province's weight, a whole number of at least 1: 1 without an owner; else its
	// whole manpower + 1, a fifth of that when it lies neither in the owner area nor on
	// the continent of the owner's seat of government, and else that plus its whole
	// industry ("ic"). It weighs the province's daily supply demand and the country's
	// province total.
	int GetWeight() const;
	// What the armies present and the units of the unit bases use per day.
	void GetSupplyNeed(CFixedPoint& supplies, CFixedPoint& fuel) const;
	// The memory GetSupplyNeed reads of the armies present, asked for ahead of the day's
	// walk over the provinces in stages, each once the one before has arrived
	// (SUPPLY_NEED_STAGES of them): the unit list and the controller; the list's first
	// node; the nodes and the whole units; their sub-units; the sub-units' own types. The
	// walk changes nothing, so every unit read is one the list holds.
	static constexpr int SUPPLY_NEED_STAGES = 5;
	void PrefetchSupplyNeed(int stage) const;
	// The friendly units' damping of revolt risk: this province alone, and with its
	// same-controller land provinces within two steps.
	CFixedPoint GetLocalFriendlyPresence() const;
	CFixedPoint GetFriendlyPresence() const;
	// While one stands (the provinces' daily pass), each province's own presence is worked
	// out once and read again by the provinces near it, as long as nothing it reads has
	// changed: its unit list, who holds what and the relations (the world revision), the
	// units' owners, and the units and sub-units themselves or any event fired.
	class CPresencePass
	{
	public:
		CPresencePass();
		~CPresencePass();
		CPresencePass(const CPresencePass&) = delete;
		CPresencePass& operator=(const CPresencePass&) = delete;
	};
	CFixedPoint GetStoredFriendlyPresence() const { return m_FriendlyPresence; }
	void SetFriendlyPresence(const CFixedPoint& value) { m_FriendlyPresence = value; }
	// Raw and floored revolt risk.
	CFixedPoint GetPureRevoltRisk() const;
	CFixedPoint GetRevoltRisk() const;
	// The country modifier revolt risk reads: the owner's under rebel control, else the
	// controller's. Null without either.
	const CModifier* GetRevoltCountryModifier() const;
	// Stores the value (0 when negative); record adds a history entry of today.
	void SetRevoltRisk(const CFixedPoint& value, bool record = false);
	CFixedPoint GetEffectiveManpower() const;
	// Ask the processor early for the memory that the countries' daily walks over their
	// provinces read (owner, controller and area; manpower and revolt risk; friendly
	// presence and the local modifier), so that a walk over many provinces waits on
	// memory once per batch instead of once per province. PrefetchLocalValues reads the
	// local modifier, so it comes after PrefetchDailyFields has had time to work.
	void PrefetchDailyFields() const
	{
		__builtin_prefetch(&m_Owner);
		m_Population.PrefetchValues();
		__builtin_prefetch(&m_FriendlyPresence);
		m_Modifiers.PrefetchLocal();
	}
	void PrefetchLocalValues() const { m_Modifiers.PrefetchLocalValues(); }
	void SetManpower(const CFixedPoint& value, bool record = false);
	CFixedPoint GetEffectiveLeadership() const;
	void SetLeadership(const CFixedPoint& value, bool record = false);
	// Production of one goods index (0 supplies .. 6 rare materials).
	CFixedPoint GetProduction(int goods) const;
	CFixedPoint GetNavalBaseCapacity() const;
	// The naval base's current level, 0 while its Baltic sea is closed to the owner.
	int GetUsableNavalBase() const;
	// Recomputes the blockade flag from the enemy ships in the port's sea zone.
	void UpdateBlockade();
	// The supply source the province draws from now: the stored one while it is held by
	// this province's controller, else the owner area's first naval base.
	int GetSupplySource() const;
	// Looks for the supply source again (daily and on a change of controller).
	void UpdateSupplySource();
	// The building's maximum level above 0.
	bool HasBuilding(const CBuilding& building) const;
	int GetFortLevel() const;
	int GetCoastalFortLevel() const;
	// Sets the latitude from the template's reference position and the map's height.
	CFixedPoint UpdateLatitude();
	CFixedPoint GetLatitude() const { return m_pHourly->m_Latitude[static_cast<size_t>(m_HourlySlot)]; }
	void SetLatitude(const CFixedPoint& latitude) { m_pHourly->SetLatitude(m_HourlySlot, latitude); }
	// Night at the current hour and month (SetCurrentTime), and at any date; neither
	// changes anything.
	bool IsNight() const;
	bool IsNightAt(const CKyvDate& date) const;
	int GetSunriseHour() const;
	int GetSunsetHour() const;
	// The hour of the day (0..23) and the month (0..11) IsNight reads; the hourly
	// update sets them.
	static void SetCurrentTime(int hour, int month);
	static int GetCurrentHour();
	static int GetCurrentMonth();
	CFixedPoint GetRadioStrength() const;
	// The local modifier total, rebuilt by the province's recalculation.
	const CModifier& GetLocalModifier() const { return m_Modifiers.GetLocal(); }
	// For changing the total directly: the cached infrastructure is worked out again.
	CModifier& GetLocalModifier()
	{
		MarkInfrastructureStale();
		return m_Modifiers.GetLocal();
	}
	int GetOutOfSupplyDaysCount() const { return m_OutOfSupplyDays; }

	// Neighbourhood, passage and military queries (provincequeries.cpp) --------------
	// Units and combats present.
	CUnitList& GetUnits() { return m_Units; }
	const CUnitList& GetUnits() const { return m_Units; }
	// A unit arrives: it joins the unit list, and a fleet in a land province also the
	// port's list (an Error line when the province has no port; the fleet is listed all
	// the same). skipList: the unit stays where it was and keeps its place in the lists.
	void AddUnit(CUnit* unit, bool skipList);
	// A unit leaves: a fleet leaves the port's list, every unit the unit list (nothing
	// with skipList, nothing for a unit not listed).
	void RemoveUnit(CUnit* unit, bool skipList);
	// The unit whose counter lies on top of the province's stack on the map (the selected
	// one, or one a click brought up); null for the first of the list. Only the display
	// reads it: it is not saved, and a unit that leaves the list stops being it.
	void SetShownUnit(const CUnit* unit) { m_pShownUnit = unit; }
	const CUnit* GetShownUnit() const { return m_pShownUnit; }
	// True when every unit standing here is the country's (also when none stands here).
	// The answer is kept until the unit list or some unit's owner changes: every idle
	// unit asks it every hour, and a capital can hold a hundred units of its country.
	bool HoldsOnlyUnitsOf(const CCountryTag& owner) const;
	// The index of the one country whose units stand here (-1: owners differ, -2: no
	// unit), and for one country how many of the units are armies (else 0); kept as
	// HoldsOnlyUnitsOf keeps its answer (the computer player counts the armies on its
	// borders hourly).
	int GetSoleUnitOwner(int& armies) const;
	// Whether an air group stands here, kept while the unit list stays (a unit's kind
	// never changes): every interception searches the provinces around its targets hourly,
	// and most of them hold armies only.
	bool HoldsAirUnits() const;
	CList<CCombat*>& GetCombats() { return m_Combat.GetCombats(); }
	const CList<CCombat*>& GetCombats() const { return m_Combat.GetCombats(); }
	// The units present in the order the map shows and fights them: the combat units,
	// sorted for the local player (their own first; fleets last in a land province), and
	// the others (fleets in port, wings at their base, armies on board) in arrival order.
	const std::vector<CUnit*>& GetCombatUnits() const { return m_Combat.GetCombatUnits(); }
	const std::vector<CUnit*>& GetOtherUnits() const { return m_Combat.GetOtherUnits(); }
	// The index of the combat unit the screen shows next; it keeps pointing at the same
	// unit when one before it leaves.
	int GetCombatUnitCursor() const { return m_Combat.GetCombatUnitCursor(); }
	void SetCombatUnitCursor(int cursor) { m_Combat.SetCombatUnitCursor(cursor); }
	// A combat starts here: it joins the combat list once; a bombing takes the bombing
	// slot instead, and only when the slot is empty.
	void AddCombat(CCombat* combat);
	// A combat ends: it leaves the combat list (and the bombing slot when it held it).
	void RemoveCombat(CCombat* combat);
	// The province's one bombing (null for none): a second bombing while the first lasts is
	// not stored; the bombing is forgotten as it ends.
	CCombat* GetBombing() const { return m_Combat.GetBombing(); }
	bool HasBombing() const { return m_Combat.HasBombing(); }
	void SetBombing(CCombat* bombing) { m_Combat.SetBombing(bombing); }
	void ClearBombing() { m_Combat.ClearBombing(); }
	// The attrition the sub-unit suffers here a day (never negative): the local
	// attrition, poor roads, bad weather and hard terrain; nothing in the interior of a
	// friend's land and a tenth at its front; scaled by the owner's attrition technology.
	CFixedPoint GetAttrition(const CSubUnit& subUnit) const;
	// The pieces GetAttrition adds up, with their total.
	SAttritionParts GetAttritionParts(const CSubUnit& subUnit) const;
	// This province is one of the five passages and its blocker's controller is an
	// enemy of the tag.
	bool IsPassageBlockedFor(const CCountryTag& tag) const;
	// A fleet of the tag may pass from this province's sea region to the other's.
	bool CanSailFromRegion(const CCountryTag& tag, const CProvince& other) const;
	// Both directions of CanSailFromRegion, ports standing for their sea zones.
	bool IsStraitPassable(const CCountryTag& tag, const CProvince& other) const;
	bool IsFrontProvince(bool requireArmies) const;
	bool IsBorderProvince() const;
	bool HasAdjacentEnemyOrCB(const CCountryTag& tag) const;
	bool HasAdjacentOwnedBy(const CCountryTag& tag) const;
	bool HasAdjacentControlledBy(const CCountryTag& tag) const;
	bool HasAdjacentInArea(const COwnerArea* area) const;
	// Encircled for the country: the province lies in a valid owner area that borders
	// other areas (an area with no neighbouring area is an island, never encircled), and
	// no neighbouring area is held by a friend of the country (CCountry::IsFriend, access
	// not counted). False for the empty tag and a province outside every area.
	bool IsEncircledFor(const CCountryTag& country) const;
	int GetBorderExposure() const;
	bool HasCombatOfType(int kind) const;
	// Whether the unit belongs in the combat-unit list.
	bool IsCombatUnit(const CUnit& unit) const;
	// Whether left goes before right in the combat-unit list, for the country tag and
	// the fleets-last flag.
	static bool IsCombatUnitBefore(const CUnit& left, const CUnit& right, const CCountryTag& tag, bool fleetsLast);
	// Sorts the units stably by IsCombatUnitBefore, equal units by unit id last.
	static void SortCombatUnits(std::vector<CUnit*>& units, const CCountryTag& tag, bool fleetsLast);
	// For an air unit: the first fleet of its owner, among the units in the province and
	// then among those in its naval base, with a carrier that has room for the whole unit
	// (CNavy::FindCarrierShipFor); null when there is none.
	CUnit* FindCarrier(const CUnit& airUnit) const;
	bool HasPort() const { return m_Buildings.GetPort() != nullptr; }
	int GetNavalBaseLevel() const;
	bool HasNavalBase() const;
	bool HasAirBase() const;
	// A sea province every neighbour of which is land (a lake); false for land.
	bool IsEnclosedSea() const;
	bool IsOccupied() const { return m_Owner.GetIndex() != m_Controller.GetIndex(); }
	bool HasController() const { return !m_Controller.IsNull(); }
	CTerrain* GetTerrain() const;
	bool IsInNorthernHalf() const;
	// The first region, null without regions.
	CRegion* GetFirstRegion() const;
	// The province with the id in the running game (the game state's, else the map's);
	// null for an id that names none. Inline: the neighbour walks of every subsystem ask
	// it millions of times a game day.
	static CProvince* FindById(int id)
	{
		if (const std::vector<CProvince*>* slots = s_pGameProvinces; slots != nullptr && !slots->empty())
			return static_cast<size_t>(id) < slots->size() ? (*slots)[static_cast<size_t>(id)] : nullptr;
		return FindMapProvince(id);
	}
	// The current game state's province table (null when there is none); set by the game
	// state as it becomes or stops being the current one.
	static void SetGameProvinces(const std::vector<CProvince*>* provinces) { s_pGameProvinces = provinces; }
	// The slots of that table (0 without a game state), and the province of a slot (null
	// for an id outside the table, an empty slot or no game state).
	static int GetGameProvinceSlotCount()
	{
		return s_pGameProvinces != nullptr ? static_cast<int>(s_pGameProvinces->size()) : 0;
	}
	static CProvince* FindGameProvince(int id)
	{
		const std::vector<CProvince*>* slots = s_pGameProvinces;
		return slots != nullptr && static_cast<size_t>(id) < slots->size() ? (*slots)[static_cast<size_t>(id)] : nullptr;
	}
	int GetDistanceToId(int province) const;
	int GetDistanceTo(const CProvince& province) const;
	int GetSquaredDistanceToId(int province) const;
	int GetSquaredDistanceTo(const CProvince& province) const;
	CFixedPoint GetNavalDistanceTo(int province) const;

	// Texts and tooltips (dialogs/provincetexts.cpp) ----------------------------------
	// The map tooltip for the context; an empty message without one.
	STooltip GetMoveTooltip(const SProvinceTooltipContext* context) const;
	// The localised name of an intelligence level 0..9; empty for any other value.
	static CString GetIntelLevelName(int level);
	// Why the province's revolt risk is what it is, as the player sees it.
	CString GetRevoltRiskText(const CCountryTag& player) const;
	// Why the sub-unit wears down here as it does (unit panel); empty when it does not.
	CString GetAttritionText(const CSubUnit& subUnit) const;
	// The air and naval fights of the last week here, for the air and naval map modes.
	CProvinceCombatRecord& GetCombatRecord() { return m_Combat.GetRecord(); }
	const CProvinceCombatRecord& GetCombatRecord() const { return m_Combat.GetRecord(); }

	// The controller's faction counts the province's victory points for the hour (the
	// province's hourly update calls it for provinces that hold points). The points are
	// handed back: the walk sums them for the faction list's total of every province's
	// points and adds that once (CFactionList::AddProvincePoints).
	int AddHourlyPoints();

private:
	// The province's own history (executing on it), and what the record does with it:
	// forgets every entry, saves it as the "history" block when it has any, reads that
	// block, and adds an entry of the date for a value set during play.
	static std::unique_ptr<CProvinceHistory, CProvinceHistoryDeleter> MakeHistory(CProvince* owner);
	void ClearHistory();
	void WriteHistory(CWriter& writer) const;
	void ReadHistory(CReader& reader);
	enum class EHistoryValue
	{
		Manpower,
		Leadership,
		RevoltRisk
	};
	void RecordHistory(EHistoryValue kind, const CFixedPoint& value, const CKyvDate& date);

	// The phases of the map tooltip (dialogs/provincetexts.cpp), over the record they share:
	// what stops the selected unit here, the name and the owner, then the part of the map
	// mode, one function a mode.
	struct SMoveTooltip;
	void AddUnitWarning(SMoveTooltip& tooltip) const;
	void AddNameAndOwner(SMoveTooltip& tooltip) const;
	void AddMapModePart(SMoveTooltip& tooltip) const;
	void AddTerrainModePart(SMoveTooltip& tooltip) const;
	void AddPoliticalModePart(SMoveTooltip& tooltip) const;
	void AddDiplomacyModePart(SMoveTooltip& tooltip) const;
	void AddRegionModePart(SMoveTooltip& tooltip) const;
	void AddSupplyModePart(SMoveTooltip& tooltip) const;
	void AddSupplyAmounts(SMoveTooltip& tooltip) const;
	void AddConvoysPassing(SMoveTooltip& tooltip) const;
	void AddInfrastructureModePart(SMoveTooltip& tooltip) const;
	void AddIntelligenceModePart(SMoveTooltip& tooltip) const;
	void AddPointsModePart(SMoveTooltip& tooltip) const;
	void AddTheatreModePart(SMoveTooltip& tooltip) const;
	void AddResourceModePart(SMoveTooltip& tooltip) const;
	void AddWeatherModePart(SMoveTooltip& tooltip) const;
	void AddAirModePart(SMoveTooltip& tooltip) const;
	void AddNavalModePart(SMoveTooltip& tooltip) const;

	// FindById without a game state's table: the map's province (null without a map).
	static CProvince* FindMapProvince(int id);
	static inline const std::vector<CProvince*>* s_pGameProvinces = nullptr;

	void Construct();
	void CreateBuildings();
	// The clock-driven state back to its start (part of Reset).
	void ResetClockState();
	// Asks the memory for the provinces that the clock updates next (a hint only).
	void PrefetchFollowing() const;
	// Hands an owned province outside every owner area to an enemy around it.
	void CaptureIfIsolated();
	// The province's hour in its slot after its points, for the night given; frontOver()
	// gives the front over it this hour.
	template <class TFront>
	static void HourOfSlot(SProvinceHourly& table, int slot, CProvince& province, bool night, TFront&& frontOver,
	                       const SWeatherRules& rules);
	// The hourly table's bits for the points and the capture check, from the fields.
	void RefreshHourlyFlags();
	// The controller field and its copy in the hourly table, always together.
	void AssignController(const CCountryTag& tag)
	{
		m_Controller = tag;
		m_pHourly->m_Controller[static_cast<size_t>(m_HourlySlot)] = tag.GetIndex();
	}
	void MarkInfrastructureStale() { m_pHourly->Set(m_HourlySlot, SProvinceHourly::INFRASTRUCTURE_STALE, true); }
	// Some neighbour has the same controller (false without a controller).
	bool HasAdjacentControlledBySame() const;
	void DestroyBuildings();
	void ClearTimedModifiers();
	void RebuildNearbyProvinces();
	// Reads a building block when the key names a building type; false otherwise.
	bool ReadBuildingToken(CReader& reader, int key);
	void WriteBuildings(CWriter& writer) const;
	// The effective infrastructure from the local modifier, for the cache.
	CFixedPoint ComputeInfrastructure() const;
	// A capture by an enemy of the old controller: the units based here that are enemies
	// of the new controller go to the nearest base of the old controller's side, or are
	// deleted when there is none (unless moving or fighting).
	void RebaseUnitsOnCapture(const CCountryTag& old, const CCountryTag& taker);
	// The day the province first lacks supply in an owner area without a usable naval
	// base, "on_encirclement" fires for it.
	void CheckEncirclement();

	int m_Id;
	CProvinceTemplate* m_pTemplate = nullptr;
	COwnerArea* m_pOwnerArea = nullptr;
	CCountryTag m_Owner;
	CCountryTag m_Controller;
	// The hourly state (weather, night, season, latitude, the cached effective
	// infrastructure) lives in a slot of this table: the province's own one-slot table
	// until the map gives it one of its own.
	SProvinceHourly* m_pHourly = nullptr;
	int m_HourlySlot = 0;
	std::unique_ptr<SProvinceHourly> m_pOwnHourly;
	// The fields are placed so that what the hourly and daily walks read keeps its place
	// within the cache lines: the small ones below fill the gaps the parts leave.
	int m_OutOfSupplyDays = 0;
	int m_SupplySource = 0;
	CUnitList m_Units;      // not owned; read by the neighbours' daily presence
	// Changes of m_Units, and the sole owner of its units as last worked out (-1: owners
	// differ, -2: no unit) with the list changes and the units' owner changes then; the
	// sole owner's armies once asked for (-1 not yet).
	uint32_t m_UnitListChanges = 0;
	mutable uint32_t m_SoleOwnerListChanges = UINT32_MAX;
	mutable int32_t m_SoleOwnerIndex = -1;
	uint64_t m_UnitInputsRevision = 0;
	mutable uint64_t m_SoleOwnerOwnerChanges = 0;
	mutable int32_t m_SoleOwnerArmies = -1;
	void RefreshSoleOwner() const;
	// HoldsAirUnits' answer and the list changes it was taken at.
	mutable uint32_t m_AirListChanges = UINT32_MAX;
	mutable uint16_t m_AirLinkChanges = 0;
	mutable bool m_HoldsAir = false;

	bool m_SearchMark = false;
	bool m_Highlighted = false;
	// Where the regions and the continent stood: a unit's hourly step reads them beside
	// the units.
	CProvinceGeography m_Geography;
	CFlags m_Flags;
	CString m_Name;   // only for a province without a template
	bool m_Renamed = false;  // given a new name in the game: the save keeps it
	std::unique_ptr<CProvinceHistory, CProvinceHistoryDeleter> m_pHistory{MakeHistory(this)};
	CProvinceGoods m_Goods;
	CProvinceBuildings m_Buildings;
	CProvincePopulation m_Population;
	inline static int s_TrackedIntelIndex = 0;
	inline static uint64_t s_TrackedIntelChanges = 0;
	CProvinceIntel m_Intel;
	// Here (a cold field) so that the parts around it keep the places the walks were
	// measured with.
	CKyvIdler* m_pIdler = nullptr;
	const CUnit* m_pShownUnit = nullptr;
	// The radar cover of the controller follows the radar level of the sum.
	void ApplyRadarLevel(int radar);

	// Supply, night, presence and the units present.
	CFixedPoint m_FriendlyPresence;
	// The own presence as a presence pass last worked it out, with what it read then.
	struct SPresenceMemo
	{
		uint64_t m_Revision = 0;
		uint64_t m_UnitOrEventChanges = 0;
		uint64_t m_OwnerChanges = 0;
		uint32_t m_Pass = 0;
		uint16_t m_ListChanges = 0;
		int32_t m_ListSize = 0;
		CFixedPoint m_Value;
	};
	mutable SPresenceMemo m_PresenceMemo;
	// The presence pass under way (0 outside one).
	inline static uint32_t s_PresencePass = 0;
	inline static uint32_t s_LastPresencePass = 0;
	CProvinceModifiers m_Modifiers;
	CProvinceCombat m_Combat;
};

// The name texts show for a province, or an empty text for none.
inline CString SelectableNameOf(const CProvince* province)
{
	return province != nullptr ? province->GetSelectableName() : CString();
}

// The class the map makes, one per province id.
class CMapProvince : public CProvince
{
public:
	explicit CMapProvince(int id) : CProvince(id) {}
	~CMapProvince() override;
};
