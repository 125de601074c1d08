#pragma once
// Sub-unit types: every brigade, ship and wing is an instance of one. A type is read from
// a file of the units folder under its key, with kind flags, about forty statistics, one
// adjuster per terrain of the map and four condition adjusters:
//
//     infantry_brigade = {
//         type = land  sprite = Infantry  priority = 5  on_completion = infantry_focus
//         max_strength = 3  default_organisation = 30  soft_attack = 2.5  combat_width = 1
//         plains = { attack = 0.05 }  night = { attack = -0.2 }  river = { attack = -0.25 }
//     }
//
// The same class is an additive change record: a technology's per-type change block
// holds the statistics it adds to sub-units of that type per level, and a unit sums its
// sub-units' definitions into its combined definition. Hence copying, scaling, adding
// and averaging.
//
// The database numbers the types from 1 in load order (0 is the null type), finds them
// by key through a hash of 511 buckets, keeps the 32 well-known types the rules name and,
// per type, the transitively closed list of the types it may be upgraded to.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "files/persistent.h"
#include "technology/unitadjuster.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CReader;
class CTechnology;

// The fixed-point statistics of a type, in the order of the type's fields.
enum ESubUnitStatistic
{
	STAT_COMPLETION_SIZE,
	STAT_COMBAT_WIDTH,
	STAT_MAX_STRENGTH,
	STAT_DEFAULT_ORGANISATION,
	STAT_DEFAULT_MORALE,
	STAT_BUILD_COST_IC,
	STAT_BUILD_COST_MANPOWER,
	STAT_BUILD_TIME,
	STAT_MAXIMUM_SPEED,
	STAT_TRANSPORT_WEIGHT,
	STAT_SUPPLY_CONSUMPTION,
	STAT_FUEL_CONSUMPTION,
	STAT_OFFICERS,
	STAT_DEFENSIVENESS,
	STAT_TOUGHNESS,
	STAT_SOFTNESS,
	STAT_AIR_DEFENCE,
	STAT_SUPPRESSION,
	STAT_SOFT_ATTACK,
	STAT_HARD_ATTACK,
	STAT_AIR_ATTACK,
	STAT_TRANSPORT_CAPABILITY,
	STAT_RANGE,
	STAT_DISTANCE,
	STAT_SURFACE_DETECTION,
	STAT_AIR_DETECTION,
	STAT_SUB_DETECTION,
	STAT_VISIBILITY,
	STAT_SEA_DEFENCE,
	STAT_CONVOY_ATTACK,
	STAT_SEA_ATTACK,
	STAT_SUB_ATTACK,
	STAT_SHORE_BOMBARDMENT,
	STAT_SURFACE_DEFENCE,
	STAT_HULL,
	STAT_STRATEGIC_ATTACK,
	STAT_RADIO_STRENGTH,
	STAT_POSITIONING,
	STAT_CARRIER_SIZE,
	SUB_UNIT_STATISTIC_COUNT
};

class CSubUnitDefinition : public CPersistent
{
public:
	// All statistics 0, every flag false but is_buildable, no category, sprite
	// "Infantry", one default adjuster per terrain of the loaded map.
	CSubUnitDefinition(const CString& key, int index);
	~CSubUnitDefinition() override;
	CSubUnitDefinition(const CSubUnitDefinition&) = delete;
	CSubUnitDefinition& operator=(const CSubUnitDefinition&) = delete;

	// One statement of a type block (the keywords of the units files).
	void ReadToken(CReader& reader, int key) override;

	const CString& GetKey() const { return m_Key; }
	int GetIndex() const { return m_Index; }
	// The keyword id of the key (saves name types by keyword).
	int GetKeywordId() const { return m_KeywordId; }
	// False only for the null type.
	virtual bool IsValid() const { return true; }

	// The localised key, key + "_short" and key + "DESCR".
	virtual CString GetName() const;
	CString GetShortName() const;
	virtual CString GetDescription() const;
	// The statistics text: one line per statistic that is not 0 ("COMBAT_WIDTH" and so
	// on, green or red by whether the value is good), then the condition and terrain
	// adjusters. Technologies show their change blocks with signs; unit views without.
	virtual CString GetTooltipText(const CString& prefix, bool showSigns) const;
	// maximum_speed without decimals.
	CString GetSpeedText() const;

	// Statistics -----------------------------------------------------------------------
	CFixedPoint GetStatistic(ESubUnitStatistic statistic) const { return m_Statistics[statistic]; }
	void SetStatistic(ESubUnitStatistic statistic, const CFixedPoint& value) { m_Statistics[statistic] = value; }
	// Where the statistic is kept, for memory requests ahead of reading it.
	const CFixedPoint* GetStatisticPlace(ESubUnitStatistic statistic) const { return &m_Statistics[statistic]; }
	CFixedPoint GetCompletionSize() const { return m_Statistics[STAT_COMPLETION_SIZE]; }
	void SetCompletionSize(const CFixedPoint& value) { m_Statistics[STAT_COMPLETION_SIZE] = value; }
	CFixedPoint GetCombatWidth() const { return m_Statistics[STAT_COMBAT_WIDTH]; }
	void SetCombatWidth(const CFixedPoint& value) { m_Statistics[STAT_COMBAT_WIDTH] = value; }
	CFixedPoint GetMaxStrength() const { return m_Statistics[STAT_MAX_STRENGTH]; }
	void SetMaxStrength(const CFixedPoint& value) { m_Statistics[STAT_MAX_STRENGTH] = value; }
	CFixedPoint GetDefaultOrganisation() const { return m_Statistics[STAT_DEFAULT_ORGANISATION]; }
	void SetDefaultOrganisation(const CFixedPoint& value) { m_Statistics[STAT_DEFAULT_ORGANISATION] = value; }
	CFixedPoint GetDefaultMorale() const { return m_Statistics[STAT_DEFAULT_MORALE]; }
	void SetDefaultMorale(const CFixedPoint& value) { m_Statistics[STAT_DEFAULT_MORALE] = value; }
	CFixedPoint GetBuildCostIC() const { return m_Statistics[STAT_BUILD_COST_IC]; }
	void SetBuildCostIC(const CFixedPoint& value) { m_Statistics[STAT_BUILD_COST_IC] = value; }
	CFixedPoint GetBuildCostManpower() const { return m_Statistics[STAT_BUILD_COST_MANPOWER]; }
	void SetBuildCostManpower(const CFixedPoint& value) { m_Statistics[STAT_BUILD_COST_MANPOWER] = value; }
	CFixedPoint GetBuildTime() const { return m_Statistics[STAT_BUILD_TIME]; }
	void SetBuildTime(const CFixedPoint& value) { m_Statistics[STAT_BUILD_TIME] = value; }
	CFixedPoint GetMaximumSpeed() const { return m_Statistics[STAT_MAXIMUM_SPEED]; }
	void SetMaximumSpeed(const CFixedPoint& value) { m_Statistics[STAT_MAXIMUM_SPEED] = value; }
	CFixedPoint GetTransportWeight() const { return m_Statistics[STAT_TRANSPORT_WEIGHT]; }
	void SetTransportWeight(const CFixedPoint& value) { m_Statistics[STAT_TRANSPORT_WEIGHT] = value; }
	CFixedPoint GetSupplyConsumption() const { return m_Statistics[STAT_SUPPLY_CONSUMPTION]; }
	void SetSupplyConsumption(const CFixedPoint& value) { m_Statistics[STAT_SUPPLY_CONSUMPTION] = value; }
	CFixedPoint GetFuelConsumption() const { return m_Statistics[STAT_FUEL_CONSUMPTION]; }
	void SetFuelConsumption(const CFixedPoint& value) { m_Statistics[STAT_FUEL_CONSUMPTION] = value; }
	CFixedPoint GetOfficers() const { return m_Statistics[STAT_OFFICERS]; }
	void SetOfficers(const CFixedPoint& value) { m_Statistics[STAT_OFFICERS] = value; }
	CFixedPoint GetDefensiveness() const { return m_Statistics[STAT_DEFENSIVENESS]; }
	void SetDefensiveness(const CFixedPoint& value) { m_Statistics[STAT_DEFENSIVENESS] = value; }
	CFixedPoint GetToughness() const { return m_Statistics[STAT_TOUGHNESS]; }
	void SetToughness(const CFixedPoint& value) { m_Statistics[STAT_TOUGHNESS] = value; }
	CFixedPoint GetSoftness() const { return m_Statistics[STAT_SOFTNESS]; }
	void SetSoftness(const CFixedPoint& value) { m_Statistics[STAT_SOFTNESS] = value; }
	CFixedPoint GetAirDefence() const { return m_Statistics[STAT_AIR_DEFENCE]; }
	void SetAirDefence(const CFixedPoint& value) { m_Statistics[STAT_AIR_DEFENCE] = value; }
	CFixedPoint GetSuppression() const { return m_Statistics[STAT_SUPPRESSION]; }
	void SetSuppression(const CFixedPoint& value) { m_Statistics[STAT_SUPPRESSION] = value; }
	CFixedPoint GetSoftAttack() const { return m_Statistics[STAT_SOFT_ATTACK]; }
	void SetSoftAttack(const CFixedPoint& value) { m_Statistics[STAT_SOFT_ATTACK] = value; }
	CFixedPoint GetHardAttack() const { return m_Statistics[STAT_HARD_ATTACK]; }
	void SetHardAttack(const CFixedPoint& value) { m_Statistics[STAT_HARD_ATTACK] = value; }
	CFixedPoint GetAirAttack() const { return m_Statistics[STAT_AIR_ATTACK]; }
	void SetAirAttack(const CFixedPoint& value) { m_Statistics[STAT_AIR_ATTACK] = value; }
	CFixedPoint GetTransportCapability() const { return m_Statistics[STAT_TRANSPORT_CAPABILITY]; }
	void SetTransportCapability(const CFixedPoint& value) { m_Statistics[STAT_TRANSPORT_CAPABILITY] = value; }
	CFixedPoint GetRange() const { return m_Statistics[STAT_RANGE]; }
	void SetRange(const CFixedPoint& value) { m_Statistics[STAT_RANGE] = value; }
	CFixedPoint GetDistance() const { return m_Statistics[STAT_DISTANCE]; }
	void SetDistance(const CFixedPoint& value) { m_Statistics[STAT_DISTANCE] = value; }
	CFixedPoint GetSurfaceDetection() const { return m_Statistics[STAT_SURFACE_DETECTION]; }
	void SetSurfaceDetection(const CFixedPoint& value) { m_Statistics[STAT_SURFACE_DETECTION] = value; }
	CFixedPoint GetAirDetection() const { return m_Statistics[STAT_AIR_DETECTION]; }
	void SetAirDetection(const CFixedPoint& value) { m_Statistics[STAT_AIR_DETECTION] = value; }
	CFixedPoint GetSubDetection() const { return m_Statistics[STAT_SUB_DETECTION]; }
	void SetSubDetection(const CFixedPoint& value) { m_Statistics[STAT_SUB_DETECTION] = value; }
	CFixedPoint GetVisibility() const { return m_Statistics[STAT_VISIBILITY]; }
	void SetVisibility(const CFixedPoint& value) { m_Statistics[STAT_VISIBILITY] = value; }
	CFixedPoint GetSeaDefence() const { return m_Statistics[STAT_SEA_DEFENCE]; }
	void SetSeaDefence(const CFixedPoint& value) { m_Statistics[STAT_SEA_DEFENCE] = value; }
	CFixedPoint GetConvoyAttack() const { return m_Statistics[STAT_CONVOY_ATTACK]; }
	void SetConvoyAttack(const CFixedPoint& value) { m_Statistics[STAT_CONVOY_ATTACK] = value; }
	CFixedPoint GetSeaAttack() const { return m_Statistics[STAT_SEA_ATTACK]; }
	void SetSeaAttack(const CFixedPoint& value) { m_Statistics[STAT_SEA_ATTACK] = value; }
	CFixedPoint GetSubAttack() const { return m_Statistics[STAT_SUB_ATTACK]; }
	void SetSubAttack(const CFixedPoint& value) { m_Statistics[STAT_SUB_ATTACK] = value; }
	CFixedPoint GetShoreBombardment() const { return m_Statistics[STAT_SHORE_BOMBARDMENT]; }
	void SetShoreBombardment(const CFixedPoint& value) { m_Statistics[STAT_SHORE_BOMBARDMENT] = value; }
	CFixedPoint GetSurfaceDefence() const { return m_Statistics[STAT_SURFACE_DEFENCE]; }
	void SetSurfaceDefence(const CFixedPoint& value) { m_Statistics[STAT_SURFACE_DEFENCE] = value; }
	CFixedPoint GetHull() const { return m_Statistics[STAT_HULL]; }
	void SetHull(const CFixedPoint& value) { m_Statistics[STAT_HULL] = value; }
	CFixedPoint GetStrategicAttack() const { return m_Statistics[STAT_STRATEGIC_ATTACK]; }
	void SetStrategicAttack(const CFixedPoint& value) { m_Statistics[STAT_STRATEGIC_ATTACK] = value; }
	CFixedPoint GetRadioStrength() const { return m_Statistics[STAT_RADIO_STRENGTH]; }
	void SetRadioStrength(const CFixedPoint& value) { m_Statistics[STAT_RADIO_STRENGTH] = value; }
	CFixedPoint GetPositioning() const { return m_Statistics[STAT_POSITIONING]; }
	void SetPositioning(const CFixedPoint& value) { m_Statistics[STAT_POSITIONING] = value; }
	CFixedPoint GetCarrierSize() const { return m_Statistics[STAT_CARRIER_SIZE]; }
	void SetCarrierSize(const CFixedPoint& value) { m_Statistics[STAT_CARRIER_SIZE] = value; }
	// Script names of the same statistics.
	CFixedPoint GetDefaultStrength() const { return GetMaxStrength(); }
	CFixedPoint GetBuildCostMP() const { return GetBuildCostManpower(); }
	CFixedPoint GetDefensivness() const { return GetDefensiveness(); }
	void SetBuildStatistics(const CFixedPoint& ic, const CFixedPoint& manpower, const CFixedPoint& days)
	{
		SetBuildCostIC(ic);
		SetBuildCostManpower(manpower);
		SetBuildTime(days);
	}
	// Ranks the type where sub-units are ordered or picked; the type of highest priority
	// gives a combined definition its sprite.
	int GetPriority() const { return m_Priority; }
	void SetPriority(int priority) { m_Priority = priority; }
	const CString& GetSprite() const { return m_Sprite; }
	void SetSprite(const CString& sprite) { m_Sprite = sprite; }

	// Kind flags -----------------------------------------------------------------------
	// "type = land/naval/air" sets one flag each; a block may set two.
	bool IsLand() const { return m_Land; }
	bool IsNaval() const { return m_Naval; }
	bool IsAir() const { return m_Air; }
	void SetLand(bool value) { m_Land = value; }
	void SetNaval(bool value) { m_Naval = value; }
	void SetAir(bool value) { m_Air = value; }
	bool IsRegiment() const { return m_Land; }
	bool IsShip() const { return m_Naval; }
	bool IsWing() const { return m_Air; }
	enum EKind
	{
		KIND_LAND,
		KIND_NAVAL,
		KIND_AIR
	};
	// Makes the type of that one kind only.
	void SetKind(EKind kind)
	{
		m_Land = kind == KIND_LAND;
		m_Naval = kind == KIND_NAVAL;
		m_Air = kind == KIND_AIR;
	}
	bool IsCapital() const { return m_Capital; }
	bool IsCapitalShip() const { return m_Capital; }
	bool IsTransport() const { return m_Transport; }
	bool IsSub() const { return m_Sub; }
	bool IsCag() const { return m_Cag; }
	bool IsRocket() const { return m_Rocket; }
	bool IsBuildable() const { return m_Buildable; }
	bool IsBomber() const { return m_Bomber; }
	bool CanParadrop() const { return m_CanParadrop; }
	bool CanBePride() const { return m_CanBePride; }
	bool IsCarrier() const { return GetCarrierSize().GetRaw() > 0; }
	bool IsSecondRank() const { return false; }
	void SetCapital(bool value) { m_Capital = value; }
	void SetTransport(bool value) { m_Transport = value; }
	void SetSub(bool value) { m_Sub = value; }
	void SetCag(bool value) { m_Cag = value; }
	void SetRocket(bool value) { m_Rocket = value; }
	void SetBuildable(bool value) { m_Buildable = value; }
	void SetBomber(bool value) { m_Bomber = value; }
	void SetCanParadrop(bool value) { m_CanParadrop = value; }
	void SetCanBePride(bool value) { m_CanBePride = value; }
	// "active = no": countries start without the type until a technology activates it.
	bool IsInactive() const { return m_Inactive; }
	void SetInactive(bool value) { m_Inactive = value; }
	// A technology's change of a type: its statistics are read as changes, below 0 too.
	void SetChange(bool value) { m_Change = value; }

	// The technology category ("on_completion") whose practical experience cheapens the
	// type; the category index, 0 for none.
	int GetOnCompletion() const { return m_OnCompletion; }
	int GetPracticalCategory() const { return m_OnCompletion; }
	void SetOnCompletion(int category) { m_OnCompletion = category; }
	void SetPracticalCategory(int category) { m_OnCompletion = category; }

	// The technologies that improve the type, in the order the technology files named
	// it; a sub-unit keeps one level per component.
	const std::vector<const CTechnology*>& GetComponents() const { return m_Components; }
	void AddComponent(const CTechnology* technology) { m_Components.push_back(technology); }
	// Forgets the components (their technologies are being deleted).
	void ClearComponents() { m_Components.clear(); }

	// Adjusters ------------------------------------------------------------------------
	// The adjuster of a terrain index; a default (all 0) adjuster outside the list.
	const CUnitAdjuster& GetTerrainAdjuster(int terrainIndex) const;
	CUnitAdjuster& AccessTerrainAdjuster(int terrainIndex);
	int GetTerrainAdjusterCount() const { return static_cast<int>(m_TerrainAdjusters.size()); }
	const CUnitAdjuster& GetNightAdjuster() const { return m_Night; }
	const CUnitAdjuster& GetFortAdjuster() const { return m_Fort; }
	const CUnitAdjuster& GetRiverAdjuster() const { return m_River; }
	const CUnitAdjuster& GetAmphibiousAdjuster() const { return m_Amphibious; }
	CUnitAdjuster& AccessNightAdjuster() { return m_Night; }
	CUnitAdjuster& AccessFortAdjuster() { return m_Fort; }
	CUnitAdjuster& AccessRiverAdjuster() { return m_River; }
	CUnitAdjuster& AccessAmphibiousAdjuster() { return m_Amphibious; }

	// Arithmetic -----------------------------------------------------------------------
	// Key, index, flags, category, components, statistics, adjusters and sprite.
	void CopyFrom(const CSubUnitDefinition& other);
	// Every statistic but completion_size and priority, and every adjuster, x factor.
	void Scale(const CFixedPoint& factor);
	// Adds every statistic but completion_size (priority too) and every adjuster; when
	// other's priority is above the sum, takes other's priority and sprite; then
	// ClampCosts.
	void Add(const CSubUnitDefinition& other);
	// build_cost_ic and build_cost_manpower at least 0.1, build_time at least 1.
	void ClampCosts();
	// default_organisation, default_morale, softness and every adjuster / count.
	void DivideAverages(const CFixedPoint& count);

	// One number per type for the AI and the views (attack and defence by kind).
	CFixedPoint GetCombatValue() const;
	// 0 headquarters, 1 support, 2 slow, 3 armour, 4 fast, 5 police/garrison/militia,
	// 6 mountain, 7 marine, 8 paratrooper.
	int GetAICategory() const;

private:
	CString m_Key;
	int m_Index;
	int m_KeywordId;
	bool m_Change = false;
	bool m_Air = false;
	bool m_Land = false;
	bool m_Naval = false;
	bool m_Capital = false;
	bool m_Transport = false;
	bool m_Sub = false;
	bool m_Cag = false;
	bool m_Rocket = false;
	bool m_Buildable = true;
	bool m_Bomber = false;
	bool m_CanParadrop = false;
	bool m_CanBePride = false;
	int m_OnCompletion = 0;
	bool m_Inactive = false;
	std::vector<const CTechnology*> m_Components;   // not owned
	std::vector<CUnitAdjuster> m_TerrainAdjusters;
	CUnitAdjuster m_Night;
	CUnitAdjuster m_Fort;
	CUnitAdjuster m_River;
	CUnitAdjuster m_Amphibious;
	std::array<CFixedPoint, SUB_UNIT_STATISTIC_COUNT> m_Statistics{};
	int m_Priority = 0;
	CString m_Sprite;
};

// A type key ("garrison_brigade" ...) with its keyword id, looked up once: a caller that
// asks for the same key many times an hour keeps one (a function-local static) instead of
// looking the text up at every ask. Every type carries its key's keyword id, and a
// built-in keyword's id never changes: a type of another id has another key, and its text
// needs no compare. A key that is no built-in keyword is compared by text alone. The
// match is exact (a key differing only in the case of its letters shares the keyword but
// names another type).
class CSubUnitKey
{
public:
	explicit CSubUnitKey(const char* key);
	bool Matches(const CSubUnitDefinition& definition) const
	{
		return (!m_BuiltIn || definition.GetKeywordId() == m_Id) && definition.GetKey() == m_Key;
	}
	const CString& GetKey() const { return m_Key; }

private:
	CString m_Key;
	int m_Id = 0;
	bool m_BuiltIn = false;
};

// The null type (index 0): not valid, every statistic 0.
class CNullSubUnitDefinition : public CSubUnitDefinition
{
public:
	CNullSubUnitDefinition();
	~CNullSubUnitDefinition() override;
	bool IsValid() const override { return false; }
};

// The shared null type, made on first use and kept until exit.
CSubUnitDefinition& GetNullSubUnitDefinition();

class CSubUnitDataBase
{
public:
	// The well-known types the rules look up, by their exact keys.
	enum EWellKnown
	{
		ARMOR_BRIGADE,
		HEAVY_ARMOR_BRIGADE,
		INFANTRY_BRIGADE,
		MOTORIZED_BRIGADE,
		MECHANIZED_BRIGADE,
		BERGSJAEGER_BRIGADE,
		MARINE_BRIGADE,
		PARATROOPER_BRIGADE,
		POLICE_BRIGADE,
		GARRISON_BRIGADE,
		MILITIA_BRIGADE,
		TACTICAL_BOMBER,
		CAS,
		CAG,
		STRATEGIC_BOMBER,
		NAVAL_BOMBER,
		INTERCEPTOR,
		MULTI_ROLE,
		TRANSPORT_PLANE,
		HQ_BRIGADE,
		CAVALRY_BRIGADE,
		ANTI_TANK_BRIGADE,
		LIGHT_ARMOR_BRIGADE,
		TRANSPORT_SHIP,
		SUBMARINE,
		NUCLEAR_SUBMARINE,
		BATTLESHIP,
		BATTLECRUISER,
		HEAVY_CRUISER,
		LIGHT_CRUISER,
		DESTROYER,
		CARRIER,
		WELL_KNOWN_COUNT
	};
	static const char* GetWellKnownKey(EWellKnown which);

	CSubUnitDataBase();
	~CSubUnitDataBase();
	CSubUnitDataBase(const CSubUnitDataBase&) = delete;
	CSubUnitDataBase& operator=(const CSubUnitDataBase&) = delete;

	// The global database, made empty on first use (GetSubUnitDataBase does the same).
	static CSubUnitDataBase& GetInstance();

	// Builds the database from every "*.txt" of the units folder (base files first,
	// then the mod's, each list in lower-cased name order; a mod file replaces the base
	// file of the same name), then reads the upgrades from the reader over
	// "unit_upgrades.txt" when one is given, and closes the upgrade lists.
	void Load(CReader* upgrades);
	// The same with the folders given: the game's units folder, the mod's and the mode
	// (FOLDER_MODE_GAME, _REPLACE or _EXTEND).
	void LoadFolders(const CString& gameFolder, const CString& modFolder, int mode, CReader* upgrades);
	// Reads the type blocks of one units file, numbering on from the last type; logs
	// "UNITS loaded <path>' #<count>" and answers the count.
	int LoadFile(CReader& reader, const CString& path);
	// Reads "unit_upgrades = { upgrade = { base = A target = B } ... }".
	void LoadUpgrades(CReader& reader);
	// Repeats until nothing is added: every type's list takes in the lists of the types
	// on it.
	void CloseUpgrades();

	// Back to the null type alone; every well-known type the null type.
	void Clear();
	// Appends with the next index and enters the hash; no duplicate check.
	void Add(std::unique_ptr<CSubUnitDefinition> definition);
	// Exact, case-sensitive; the later of two types of one key; null when absent.
	CSubUnitDefinition* FindByKey(const CString& key) const;
	CSubUnitDefinition* Find(const CString& key) const { return FindByKey(key); }
	// The type at an index (0 the null type); the null type outside the list.
	CSubUnitDefinition& GetDefinitionByIndex(int index) const;
	CSubUnitDefinition& Get(int index) const { return GetDefinitionByIndex(index); }
	// The number of types, the null type included.
	int GetCount() const { return static_cast<int>(m_Definitions.size()); }
	int GetNumberOfSubUnits() const { return GetCount(); }

	CSubUnitDefinition& GetWellKnown(EWellKnown which) const { return *m_WellKnown[which]; }
	// The index of the well-known type that stands for the type at index when units
	// count their sub-units by type.
	int GetSubstituteIndex(int index) const;
	// The types a sub-unit of the type at index may be upgraded to (empty outside).
	const std::vector<int>& GetUpgradeTargets(int index) const;

	// The bucket of a key: the hash over its signed bytes (add, then x 61) mod 511.
	static unsigned GetBucket(const CString& key);

	static constexpr unsigned BUCKET_COUNT = 511;

private:
	struct SEntry
	{
		CSubUnitDefinition* m_Definition;
		int m_Next;   // index into m_Entries of the next entry in the bucket, -1 at the end
	};
	std::vector<CSubUnitDefinition*> m_Definitions;   // by index; [0] the shared null type
	std::vector<std::unique_ptr<CSubUnitDefinition>> m_Owned;
	std::vector<SEntry> m_Entries;
	std::array<int, BUCKET_COUNT> m_Buckets;
	std::array<CSubUnitDefinition*, WELL_KNOWN_COUNT> m_WellKnown;
	std::vector<std::vector<int>> m_Upgrades;
};

CSubUnitDataBase& GetSubUnitDataBase();
// Deletes the global database's types at exit (the null type stays).
void DestroySubUnitDataBase();
