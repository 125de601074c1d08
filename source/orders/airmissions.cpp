/*
 * Runs air orders from one constant table: each mission is a row of flags, text keys and a kind of
 * hour, and the shared class answers its questions by looking that row up. Start and the hourly
 * update lead to a bombing routine, a strike routine or a subclass's own step. These routines test
 * return, combat, readiness, fuel, movement and end date in a set order before they pick a target
 * or fly to one. Picking scores the target provinces by what the mission is after, while
 * interception and superiority follow a chosen enemy air group. The current target carries over
 * between calls, so an order is worked off one step an hour.
 */
#include "orders/airmissions.h"

#include "country/country.h"
#include "defs/modifierdefinition.h"
#include "defs/playertext.h"
#include "diplomacy/diplomacystatus.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/building.h"
#include "map/pathfind.h"
#include "map/provinceland.h"
#include "map/unitbaseprovince.h"
#include "country/convoy.h"
#include "units/unitenvironment.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "text/localisedtext.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "units/unitlist.h"

#include <cstdint>

namespace
{
// How the short description's state text is chosen.
enum EState
{
	STATE_A,         // returning / attacking (current target) / waiting
	STATE_A_AIRSUP,  // the same with "AIRSUP_ATTACKING"
	STATE_B,         // returning / fighting / waiting
	STATE_C,         // returning / waiting at base / fighting / flying
	// Returning, waiting at the base while standing still, or else supplying; it has its own "TS_"
	// keys.
	STATE_D,         // the supply transport's
	STATE_PROVINCE,  // no state: the order's province as "PROV"
	STATE_NONE,      // no argument
	STATE_JOIN,      // no state: the unit to join as "UNIT"
};

// How the hour is spent.
enum EHour
{
	// Start and HourlyUpdate of CAirMission do their work for these rows.
	HOUR_BASE,  // the mission's action, then the base part
	// For these rows CAirMission's Start does nothing and its HourlyUpdate just returns true, so a
	// new mission of this kind needs a class that overrides them.
	HOUR_OWN,   // an hourly step of the mission's own
};

// The fixed traits of one mission. The table is indexed by the enum's value, so its rows must
// stand in the order of EAirMission. A row left out at the end still compiles but leaves null text
// pointers, which the keyword lookup would then be given.
struct SMission
{
	// The mission's name as an order type: GetOrderType gives its id, and GetAirMissionOfType
	// finds the mission again from that id.
	const char* m_Keyword;
	bool m_Active;
	bool m_Area;
	// Answers IsBombingMission, which is not the same set as IsBombingGroup: the naval strike has
	// this flag, yet it flies by the strike routine.
	bool m_Bombing;
	bool m_Naval;
	bool m_Land;
	bool m_Air;
	bool m_Ground;
	bool m_Interception;
	// Limits the order to the area kind AREA_POINT; rows without it accept every kind.
	bool m_PointOnly;
	const char* m_Description;
	// The key of the short text; m_State decides which argument is put into it ("TYPE", "UNIT",
	// "PROV" or none).
	const char* m_Short;
	EState m_State;
	EHour m_Hour;
};

constexpr bool Y = true;
constexpr bool N = false;

// By EAirMission: keyword; IsActiveMission, HasTargetArea, IsBombingMission,
// AttacksNavalUnits, AttacksLandUnits, AttacksAirUnits, IsGroundAttack, IsInterception;
// point area only; description and short keys; state text; hour.
constexpr SMission MISSIONS[static_cast<int>(EAirMission::COUNT)] = {
    {"strategic_bomb", Y, Y, Y, N, N, N, N, N, N, "STRAT_BOMB_DESC", "STRAT_BOMB_SHORT_DESC", STATE_A, HOUR_BASE},
    {"logistical_strike", Y, Y, Y, N, N, N, N, N, N, "LOG_BOMB_DESC", "LOG_BOMB_SHORT_DESC", STATE_A, HOUR_BASE},
    {"runway_cratering", Y, Y, Y, N, N, Y, N, N, N, "AIRFIELD_BOMB_DESC", "AIRFIELD_BOMB_SHORT_DESC", STATE_A,
     HOUR_BASE},
    {"installation_strike", Y, Y, Y, N, N, Y, N, N, N, "INSTALLATION_BOMB_DESC", "INSTALLATION_BOMB_SHORT_DESC",
     STATE_A, HOUR_BASE},
    {"port_strike", Y, Y, Y, Y, N, N, N, N, N, "PORTSTRIKE_BOMB_DESC", "PORTSTRIKE_BOMB_SHORT_DESC", STATE_A,
     HOUR_BASE},
    {"interdiction", Y, Y, N, N, Y, N, N, N, N, "INTERDICT_BOMB_DESC", "INTERDICT_BOMB_SHORT_DESC", STATE_A,
     HOUR_BASE},
    {"ground_attack", Y, Y, N, N, Y, N, Y, N, N, "GROUNDATTACK_BOMB_DESC", "GROUNDATTACK_BOMB_SHORT_DESC", STATE_A,
     HOUR_BASE},
    {"naval_strike", Y, Y, Y, Y, N, Y, N, N, N, "NAVALSTRIKE_BOMB_DESC", "NAVALSTRIKE_BOMB_SHORT_DESC", STATE_A,
     HOUR_BASE},
    {"air_convoy_raid", Y, Y, N, N, N, N, N, N, N, "AIR_CONVOY_DESC", "AIR_CONVOY_SHORT_DESC", STATE_A, HOUR_BASE},
    {"air_intercept", Y, Y, N, N, N, Y, N, Y, N, "INTERCEPT_DESC", "INTERCEPT_SHORT_DESC", STATE_A_AIRSUP, HOUR_BASE},
    {"air_superiority", Y, Y, N, N, N, N, N, Y, N, "AIRSUP_DESC", "AIRSUP_SHORT_DESC", STATE_A_AIRSUP, HOUR_BASE},
    {"carrier_protection", N, Y, N, Y, N, N, N, N, Y, "CAG_DUTY_DESC", "CAG_DUTY_SHORT_DESC", STATE_B, HOUR_OWN},
    {"rebase_to_carrier", N, Y, N, N, N, N, N, N, Y, "REB_CAG_MISSION_DESC", "REBASE_TO_CAG_MISSION_SHORT_DESC",
     STATE_C, HOUR_OWN},
    {"rebase_air", N, Y, N, N, N, N, N, N, Y, "ORDER_AIR_REBASE_DESC", "ORDER_AIR_REBASE_SHORT_DESC", STATE_PROVINCE,
     HOUR_OWN},
    {"air_reserve", N, N, N, N, N, N, N, N, N, "ORDER_AIR_RESERVE_DESC", "ORDER_AIR_RESERVE_SHORT_DESC", STATE_NONE,
     HOUR_OWN},
    {"join_air", N, N, N, N, N, N, N, N, N, "ORDER_JOIN_AIR_DESC", "ORDER_JOIN_AIR_SHORT_DESC", STATE_JOIN,
     HOUR_OWN},
    {"paradrop_mission", N, Y, N, N, N, N, N, N, Y, "PARA_MISSION_DESC", "PARADROP_MISSION_SHORT_DESC", STATE_C,
     HOUR_OWN},
    {"transport_supplies_mission", Y, Y, N, N, N, N, N, N, N, "TRANS_SUP_MISSION_DESC",
     "TRANS_SUP_MISSION_SHORT_DESC", STATE_D, HOUR_BASE},
    {"nuke_mission", N, Y, N, N, N, N, N, N, Y, "NUKE_MISSION_DESC", "NUKE_MISSION_SHORT_DESC", STATE_C, HOUR_OWN},
};

// No range check here: COUNT would read past the table, so GetAirMissionKeyword tests for it
// before calling.
const SMission& Row(EAirMission mission)
{
	return MISSIONS[static_cast<int>(mission)];
}

// The keyword ids of the missions, looked up once.
struct SMissionKeywords
{
	int m_Ids[static_cast<int>(EAirMission::COUNT)];
	// The ids are kept in table order, so the position of a match is the mission's enum value.
	SMissionKeywords()
	{
		for (int at = 0; at < static_cast<int>(EAirMission::COUNT); ++at)
			m_Ids[at] = GetOrAddKeywordId(MISSIONS[at].m_Keyword);
	}
};

// Built at the first call and not at program start, so the keyword table need not be ready during
// static initialisation.
const SMissionKeywords& MissionKeywords()
{
	static const SMissionKeywords keywords;
	return keywords;
}

using ProvinceLand::HasLandTemplate;

// A province without a template does not count as sea.
bool IsSeaProvince(const CProvince& province)
{
	const CProvinceTemplate* shape = province.GetTemplate();
	return shape != nullptr && !shape->IsLand();
}

// Goes by the maximum level, so a base bombed down to a current level of 0 still counts.
// HasBuildingNamed below asks for the current level instead.
bool HasNavalBaseBuilding(const CProvince& province)
{
	const CProvinceBuilding* base = province.GetNavalBase();
	return base != nullptr && base->GetMax().GetRaw() > 0;
}

// The province has a building of the type named, at a level above 0.
bool HasBuildingNamed(const CProvince& province, const char* name)
{
	// A name the database does not know gives false, like a building that is absent or at level 0.
	const CBuilding* type = CBuildingDataBase::GetInstance().FindBuilding(CString(name));
	const CProvinceBuilding* building = type != nullptr ? province.GetBuilding(*type) : nullptr;
	return building != nullptr && building->GetCurrent().GetRaw() > 0;
}

// The owner's unit of a country at war with the owner among the province's units (an army
// that passes the test).
template <class Test>
bool HasEnemyArmyAtWar(const CProvince& province, const CCountryTag& owner, Test&& test)
{
	// The owner must not be null, as its index is used for the relation; IsMissionTarget checks
	// that before it calls. The test runs last, on armies already known to be at war with the
	// owner.
	for (const CUnit* unit : province.GetUnits())
	{
		if (!unit->IsArmy() || unit->GetOwner().IsNull())
			continue;
		const CCountry* country = unit->GetOwner().GetCountry();
		const CDiplomacyStatus* relation = country != nullptr ? country->GetRelation(owner.GetIndex()) : nullptr;
		if (relation != nullptr && relation->HasWar() && test(*unit))
			return true;
	}
	return false;
}

// Whether the building type at an index has its effect on the modifier of that keyword.
bool HasBuildingModifier(int building, const char* key)
{
	// The keyword 0 is refused explicitly, so a definition without a keyword matches nothing.
	const CBuilding* type = CBuildingDataBase::GetInstance().GetBuildingAt(building);
	const CModifierDefinition* definition = type != nullptr ? type->GetModifierDefinition() : nullptr;
	return definition != nullptr && definition->GetKeyword() != 0 && definition->GetKeyword() == GetOrAddKeywordId(key);
}
}  // namespace

const char* GetAirMissionKeyword(EAirMission mission)
{
	return mission < EAirMission::COUNT ? Row(mission).m_Keyword : nullptr;
}

// The reverse of GetOrderType. COUNT stands for a keyword that is no air mission, and
// CreateAirMission turns COUNT into null, so the two can be chained without a test in between.
EAirMission GetAirMissionOfType(int keyword)
{
	const SMissionKeywords& keywords = MissionKeywords();
	for (int at = 0; at < static_cast<int>(EAirMission::COUNT); ++at)
		if (keywords.m_Ids[at] == keyword)
			return static_cast<EAirMission>(at);
	return EAirMission::COUNT;
}

// Every mission gets its own class, including those that take their whole behaviour from the
// table. Nothing here keeps the new order, so the caller takes it over. A mission added to the
// enum needs a case here as well as a table row, else null comes back.
CAirOrder* CreateAirMission(EAirMission mission, CUnit* unit, CProvince* province)
{
	switch (mission)
	{
	case EAirMission::STRATEGIC_BOMB: return new CStrategicBombOrder(unit, province);
	case EAirMission::LOGISTICAL_STRIKE: return new CBombLogisiticsOrder(unit, province);
	case EAirMission::RUNWAY_CRATERING: return new CBombRunwayOrder(unit, province);
	case EAirMission::INSTALLATION_STRIKE: return new CBombInstallationOrder(unit, province);
	case EAirMission::PORT_STRIKE: return new CPortStrikeOrder(unit, province);
	case EAirMission::INTERDICTION: return new CAirInterdictionOrder(unit, province);
	case EAirMission::GROUND_ATTACK: return new CGroundAttackOrder(unit, province);
	case EAirMission::NAVAL_STRIKE: return new CNavalStrikeOrder(unit, province);
	case EAirMission::AIR_CONVOY_RAID: return new CAirConvoyRaid(unit, province);
	case EAirMission::AIR_INTERCEPT: return new CAirInterceptOrder(unit, province);
	case EAirMission::AIR_SUPERIORITY: return new CAirPatrol(unit, province);
	case EAirMission::CARRIER_PROTECTION: return new CCarrierProtection(unit, province);
	case EAirMission::REBASE_TO_CARRIER: return new CRebaseToCarrierMission(unit, province);
	case EAirMission::REBASE_AIR: return new CRebaseAirOrder(unit, province);
	case EAirMission::AIR_RESERVE: return new CAirReserveOrder(unit, province);
	case EAirMission::JOIN_AIR: return new CJoinAirOrder(unit, province);
	case EAirMission::PARADROP: return new CParadropMission(unit, province);
	case EAirMission::TRANSPORT_SUPPLIES: return new CTransportSuppliesOrder(unit, province);
	case EAirMission::NUKE: return new CNukeMission(unit, province);
	default: return nullptr;
	}
}

// CAirMission ------------------------------------------------------------------------------------

CAirMission::CAirMission(EAirMission mission, CUnit* unit, CProvince* province)
    : CAirOrder(unit, province), m_Mission(mission)
{
}

int CAirMission::GetOrderType() const
{
	return MissionKeywords().m_Ids[static_cast<int>(m_Mission)];
}

bool CAirMission::IsActiveMission() const { return Row(m_Mission).m_Active; }
bool CAirMission::HasTargetArea() const { return Row(m_Mission).m_Area; }
bool CAirMission::IsBombingMission() const { return Row(m_Mission).m_Bombing; }
bool CAirMission::AttacksNavalUnits() const { return Row(m_Mission).m_Naval; }
bool CAirMission::AttacksLandUnits() const { return Row(m_Mission).m_Land; }
bool CAirMission::AttacksAirUnits() const { return Row(m_Mission).m_Air; }
bool CAirMission::IsGroundAttack() const { return Row(m_Mission).m_Ground; }
bool CAirMission::IsInterception() const { return Row(m_Mission).m_Interception; }

// Point-only missions refuse every other area kind; the rest leave the choice free.
bool CAirMission::IsAreaKindAllowed(int kind) const
{
	return !Row(m_Mission).m_PointOnly || kind == AREA_POINT;
}

bool CAirMission::UsesBaseHour() const
{
	return Row(m_Mission).m_Hour == HOUR_BASE;
}

// Goes by who controls the province, not by who owns it, and asks the controller's IsEnemy. A
// province without a controller, or an order without a unit, gives false.
bool CAirMission::IsEnemyHeld(const CProvince& province) const
{
	const CUnit* unit = GetUnit();
	const CCountryTag& controller = province.GetController();
	const CCountry* country = controller.IsNull() ? nullptr : controller.GetCountry();
	return unit != nullptr && country != nullptr && country->IsEnemy(unit->GetOwner());
}

// Despite the name, this too looks at the controller. It differs from IsEnemyHeld in reading the
// war flag of the relation between the two countries.
bool CAirMission::IsAtWarWithOwner(const CProvince& province) const
{
	const CUnit* unit = GetUnit();
	const CCountryTag& controller = province.GetController();
	const CCountry* country = controller.IsNull() ? nullptr : controller.GetCountry();
	if (unit == nullptr || country == nullptr || unit->GetOwner().IsNull())
		return false;
	const CDiplomacyStatus* relation = country->GetRelation(unit->GetOwner().GetIndex());
	return relation != nullptr && relation->HasWar();
}

// Asks whether the order makes sense for its unit and target province as they stand now. The area
// tests, which look at many provinces, are in CanExecute and CanTargetProvince.
bool CAirMission::IsTargetValid() const
{
	const CUnit* unit = GetUnit();
	const CProvince* target = GetTargetProvince();
	if (unit == nullptr)
		return false;
	// A unit without a combined definition counts as having neither strategic attack nor transport
	// capability, so the missions that need these are invalid for it.
	const CSubUnitDefinition* statistics = unit->GetCombinedDefinition();
	const bool strategic = statistics != nullptr && statistics->GetStrategicAttack() > CFixedPoint();
	const bool transports = statistics != nullptr && statistics->GetTransportCapability() > CFixedPoint();
	switch (m_Mission)
	{
	// These two are accepted before the null test below, because they are valid without a target
	// province.
	case EAirMission::CARRIER_PROTECTION:
	case EAirMission::JOIN_AIR: return true;
	default: break;
	}
	if (target == nullptr)
		return false;
	switch (m_Mission)
	{
	case EAirMission::STRATEGIC_BOMB:
	case EAirMission::LOGISTICAL_STRIKE:
	case EAirMission::RUNWAY_CRATERING:
	case EAirMission::INSTALLATION_STRIKE: return HasLandTemplate(*target) && IsEnemyHeld(*target) && strategic;
	// Unlike the bombing missions above, this one does not ask for a land province.
	case EAirMission::NUKE: return IsEnemyHeld(*target) && strategic;
	case EAirMission::INTERDICTION:
	case EAirMission::GROUND_ATTACK: return HasLandTemplate(*target) && IsEnemyHeld(*target);
	// The port strike asks just for land here; CanExecute looks for the enemy's naval base, and
	// CanTargetProvince for the war.
	case EAirMission::PORT_STRIKE:
	case EAirMission::PARADROP: return HasLandTemplate(*target);
	case EAirMission::NAVAL_STRIKE:
	case EAirMission::AIR_CONVOY_RAID: return IsSeaProvince(*target);
	case EAirMission::AIR_INTERCEPT:
	case EAirMission::AIR_SUPERIORITY: return unit->IsProvinceAccessible(*target);
	// Holds only while a carrier that FindCarrier accepts for this unit is in the province, so the
	// answer can change when the fleet sails.
	case EAirMission::REBASE_TO_CARRIER: return target->FindCarrier(*unit) != nullptr;
	case EAirMission::TRANSPORT_SUPPLIES: return HasLandTemplate(*target) && transports;
	case EAirMission::REBASE_AIR:
	{
		// The new base must have an air base and a controller that is not at war with the unit's
		// country. The lines below also require that controller to be a friend and the province to
		// belong to a valid owner area.
		if (IsAtWarWithOwner(*target) || !target->HasAirBase())
			return false;
		const CCountryTag& controller = target->GetController();
		const CCountry* country = controller.IsNull() ? nullptr : controller.GetCountry();
		const COwnerArea* area = target->GetOwnerArea();
		return country != nullptr && country->IsFriend(unit->GetOwner(), true) && area != nullptr &&
		       area->IsValid();
	}
	case EAirMission::AIR_RESERVE:
		return !unit->IsInCombat() && target->HasAirBase() && unit->IsProvinceAccessible(*target);
	default: return false;
	}
}

// Runway cratering and port strikes need a matching building somewhere in the area, and one such
// province is enough. Every other mission takes the base class's answer.
bool CAirMission::CanExecute(const CList<int>& area) const
{
	if (m_Mission != EAirMission::RUNWAY_CRATERING && m_Mission != EAirMission::PORT_STRIKE)
		return CAirOrder::CanExecute(area);
	// The strategic attack is tested first because without it no province of the area could help;
	// the port strike does not need it.
	if (m_Mission == EAirMission::RUNWAY_CRATERING)
	{
		const CSubUnitDefinition* statistics = GetUnit() != nullptr ? GetUnit()->GetCombinedDefinition() : nullptr;
		if (statistics == nullptr || !(statistics->GetStrategicAttack() > CFixedPoint()))
			return false;
	}
	for (int id : area)
	{
		// Ids that name no province, and provinces not held by an enemy, are passed over and do
		// not fail the order.
		const CProvince* province = CProvince::FindById(id);
		if (province == nullptr || !IsEnemyHeld(*province))
			continue;
		if (m_Mission == EAirMission::RUNWAY_CRATERING ? province->HasAirBase() : HasNavalBaseBuilding(*province))
			return true;
	}
	return false;
}

// Filters single provinces of the area; PickTarget skips what this refuses before it scores.
bool CAirMission::CanTargetProvince(const CProvince& province) const
{
	// Sea provinces pass this part of the test without any war.
	const bool warOrSea = IsAtWarWithOwner(province) || IsSeaProvince(province);
	switch (m_Mission)
	{
	case EAirMission::STRATEGIC_BOMB:
	case EAirMission::INSTALLATION_STRIKE:
	case EAirMission::INTERDICTION: return warOrSea;
	case EAirMission::LOGISTICAL_STRIKE:
	{
		if (!warOrSea)
			return false;
		// The cast is needed because GetPool is not const; the pool is just read. Goods 0 and 1
		// are the same two that TargetsGoodsStock names, so the two places belong together. A
		// province with neither in stock still counts if its "infra" building has a level above 0.
		CGoodsPool& pool = const_cast<CProvince&>(province).GetPool();
		return pool.Get(0) > CFixedPoint() || pool.Get(1) > CFixedPoint() || HasBuildingNamed(province, "infra");
	}
	case EAirMission::RUNWAY_CRATERING: return warOrSea && province.HasAirBase();
	case EAirMission::PORT_STRIKE: return IsAtWarWithOwner(province);
	case EAirMission::GROUND_ATTACK: return HasLandTemplate(province);
	case EAirMission::NAVAL_STRIKE: return IsSeaProvince(province) && !province.IsEnclosedSea();
	case EAirMission::TRANSPORT_SUPPLIES:
	{
		const CCountryTag& controller = province.GetController();
		const CCountry* country = controller.IsNull() ? nullptr : controller.GetCountry();
		return GetUnit() != nullptr && country != nullptr && country->IsFriend(GetUnit()->GetOwner(), true);
	}
	case EAirMission::AIR_CONVOY_RAID: return true;
	// The missions without a rule of their own go by range. For the two rebase missions
	// IsProvinceInRange answers true, so they accept every province here.
	default: return IsProvinceInRange(province);
	}
}

// A rebase is not held to the range test of the base class; the target's fitness is tested in
// IsTargetValid.
bool CAirMission::IsProvinceInRange(const CProvince& province) const
{
	if (m_Mission == EAirMission::REBASE_TO_CARRIER || m_Mission == EAirMission::REBASE_AIR)
		return true;
	return CAirOrder::IsProvinceInRange(province);
}

// Tells whether the unit is acting on this province. The bombing missions and the naval strike
// compare with the target picked for this flight, carrier protection with the order's own
// province, and the two missions against armies may also count other provinces with fitting
// enemies.
bool CAirMission::IsMissionTarget(const CProvince* province) const
{
	if (province == nullptr)
		return false;
	const CUnit* unit = GetUnit();
	switch (m_Mission)
	{
	case EAirMission::STRATEGIC_BOMB:
	case EAirMission::LOGISTICAL_STRIKE:
	case EAirMission::RUNWAY_CRATERING:
	case EAirMission::INSTALLATION_STRIKE:
	case EAirMission::PORT_STRIKE:
	case EAirMission::NAVAL_STRIKE: return province == GetCurrentTarget();
	case EAirMission::CARRIER_PROTECTION: return province == GetTargetProvince();
	case EAirMission::INTERDICTION:
	case EAirMission::GROUND_ATTACK: break;
	default: return false;
	}
	if (unit == nullptr || unit->GetOwner().IsNull())
		return false;
	// Seen means an intel level of at least 2 for the unit's owner and at least one unit in the
	// province. An enemy army below that level does not make the province a target.
	const bool seen = province->GetIntelLevel(unit->GetOwner().GetIndex()) >= 2 && !province->GetUnits().IsEmpty();
	// Interdiction wants moving armies and asks for sight even of its current target. The ground
	// attack below wants armies engaged in combat and accepts its current target unseen.
	if (m_Mission == EAirMission::INTERDICTION)
		return seen && (province == GetCurrentTarget() ||
		                HasEnemyArmyAtWar(*province, unit->GetOwner(), [](const CUnit& army) { return army.IsMoving(); }));
	return province == GetCurrentTarget() ||
	       (seen && HasEnemyArmyAtWar(*province, unit->GetOwner(),
	                                  [](const CUnit& army) { return army.IsEngagedInCombat(true); }));
}

bool CAirMission::TargetsBuilding(int building) const
{
	// The five bombing missions also hit the anti-air.
	if (IsBombingGroup() && HasBuildingModifier(building, "local_anti_air"))
		return true;
	switch (m_Mission)
	{
	case EAirMission::STRATEGIC_BOMB: return HasBuildingModifier(building, "ic");
	case EAirMission::LOGISTICAL_STRIKE: return HasBuildingModifier(building, "infrastructure");
	case EAirMission::RUNWAY_CRATERING: return HasBuildingModifier(building, "air_capacity");
	case EAirMission::INSTALLATION_STRIKE: return HasBuildingModifier(building, "radar_level");
	case EAirMission::PORT_STRIKE: return HasBuildingModifier(building, "naval_capacity");
	default: return false;
	}
}

bool CAirMission::TargetsGoodsStock(int goods) const
{
	// Goods 0 and 1, as in CanTargetProvince; the bombing score of this mission counts the stock
	// of goods 0.
	return m_Mission == EAirMission::LOGISTICAL_STRIKE && (goods == 0 || goods == 1);
}

bool CAirMission::TargetsResourceProduction(int goods) const
{
	// The same range of goods, 3 to 6, that GetBombingScore adds up for this mission; a change to
	// one needs the other.
	return m_Mission == EAirMission::STRATEGIC_BOMB && goods >= 3 && goods <= 6;
}

bool CAirMission::HourlyUpdate()
{
	// The carrier, rebase, reserve, join, paradrop and nuclear missions have hourly steps
	// of their own (their classes override this).
	if (!UsesBaseHour())
		return true;
	// Without a base the hour ends with false before the mission acts, so no flight is started
	// that could not return.
	if (GetBaseProvince() == nullptr)
		return false;
	// The mission acts before the base part, on the state that the last hour left. This goes to a
	// subclass's PerformMission where there is one, as for the convoy raid.
	PerformMission();
	return CAirOrder::HourlyUpdate();
}

CString CAirMission::GetDescription() const
{
	return PlayerText::Localise(CLocalisedText(CString(Row(m_Mission).m_Description)));
}

// Picks the state key by the row's state kind. Returning is tested first in every kind, so a unit
// on its way home reads as returning even while it is in combat.
CString CAirMission::GetStateText() const
{
	const CUnit* unit = GetUnit();
	const bool returning = IsReturningToBase();
	// A bombing run counts as fighting just like a combat.
	const bool fighting = unit != nullptr && (unit->IsInCombat() || unit->GetBombing() != nullptr);
	const char* key = "STRAT_BOMB_WAITING";
	switch (Row(m_Mission).m_State)
	{
	case STATE_A:
	case STATE_A_AIRSUP:
		if (returning)
			key = "STRAT_BOMB_RETURNING";
		else if (unit != nullptr && (!IsInBaseProvince() || IsReadyForMission()) && GetCurrentTarget() != nullptr)
		{
			// Reached when the unit is away from its base, or in it and ready, and has a current
			// target. A unit in its base that is not ready keeps the waiting text even with a
			// target set.
			CLocalisedText attacking(
			    CString(Row(m_Mission).m_State == STATE_A_AIRSUP ? "AIRSUP_ATTACKING" : "STRAT_BOMB_ATTACKING"));
			attacking.AddStringArgument(CString("PROV"), GetCurrentTarget()->GetSelectableName());
			return PlayerText::Localise(attacking);
		}
		break;
	case STATE_B:
		key = returning ? "STRAT_BOMB_RETURNING" : fighting ? "CAG_FIGHTING" : "STRAT_BOMB_WAITING";
		break;
	case STATE_C:
		key = returning             ? "STRAT_BOMB_RETURNING"
		      : IsInBaseProvince()  ? "STRAT_BOMB_WAITING"
		      : fighting            ? "CAG_FIGHTING"
		                            : "PARA_FLYING";
		break;
	case STATE_D:
		key = returning                                             ? "TS_RETURNING"
		      : unit != nullptr && unit->IsAtBase() && !unit->IsMoving() ? "TS_WAITING"
		                                                            : "TS_SUPPLYING";
		break;
	default: break;
	}
	return PlayerText::Localise(CLocalisedText(CString(key)));
}

// The argument's name must match the placeholder in the localised text. A missing province or unit
// gives an empty string, so the text can still be made.
CString CAirMission::GetShortDescription() const
{
	CLocalisedText text{CString(Row(m_Mission).m_Short)};
	switch (Row(m_Mission).m_State)
	{
	case STATE_NONE: break;
	case STATE_PROVINCE:
		text.AddStringArgument(CString("PROV"),
		                       GetTargetProvince() != nullptr ? GetTargetProvince()->GetSelectableName() : CString());
		break;
	case STATE_JOIN:
	{
		// The table gives this state kind to "join_air" alone, and CreateAirMission builds that
		// mission as a CJoinAirOrder, so the cast succeeds for orders made there.
		const CJoinAirOrder* join = dynamic_cast<const CJoinAirOrder*>(this);
		const CUnit* other = join != nullptr ? join->GetUnitToJoin() : nullptr;
		text.AddStringArgument(CString("UNIT"), other != nullptr ? other->GetName() : CString());
		break;
	}
	default:
		// The convoy raid's text takes the state under "UNIT", the others under "TYPE".
		text.AddStringArgument(CString(m_Mission == EAirMission::AIR_CONVOY_RAID ? "UNIT" : "TYPE"), GetStateText());
		break;
	}
	return PlayerText::Localise(text);
}

// The strike and bombing missions' hour ----------------------------------------------------------

namespace
{
bool IsPastEnd(const COrder& order)
{
	// Strictly later: with an end at hour 500 the order still runs in hour 500 and is past its end
	// from 501.
	return GetUnitEnvironment().GetCurrentDate().GetHourCount() > order.GetEndDate().GetHourCount();
}

// The province's accumulated value of a modifier by its key (0 for a key of no modifier).
CFixedPoint LocalModifier(const CProvince& province, const char* key)
{
	const CModifierDefinition* definition = CModifierDefinition::FindByKeyword(GetOrAddKeywordId(key));
	return definition != nullptr ? province.GetLocalModifierValue(definition->GetIndex()) : CFixedPoint();
}

// a × 1000 / b on raw thousandths (64 bits in between).
CFixedPoint Divide(const CFixedPoint& a, const CFixedPoint& b)
{
	// Both values are in thousandths, so the product needs the factor 1000 to keep the scale:
	// 6.000 by 2.000 is 6000 * 1000 / 2000 = 3000, that is 3.000. The product is formed in 64 bits
	// because a raw value above about 2.1 million would overflow 32. b must not be 0; the callers
	// below test it or pass a positive number.
	return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<int64_t>(a.GetRaw()) * 1000 / b.GetRaw()));
}

// Whether the country of the unit is at war with the owner (the war flag of its relation).
bool IsAtWarWith(const CUnit& unit, const CCountryTag& owner)
{
	const CCountry* country = unit.GetOwner().IsNull() ? nullptr : unit.GetOwner().GetCountry();
	const CDiplomacyStatus* relation = country != nullptr ? country->GetRelation(owner.GetIndex()) : nullptr;
	return relation != nullptr && relation->HasWar();
}
}  // namespace

// Decides which routine flies the mission and which score picks its target. The naval strike is
// left out although its table row has the bombing flag.
bool CAirMission::IsBombingGroup() const
{
	switch (m_Mission)
	{
	case EAirMission::STRATEGIC_BOMB:
	case EAirMission::LOGISTICAL_STRIKE:
	case EAirMission::RUNWAY_CRATERING:
	case EAirMission::INSTALLATION_STRIKE:
	case EAirMission::PORT_STRIKE: return true;
	default: return false;
	}
}

// Interception, superiority and the supply transport are in neither group, so PerformMission of
// this class does nothing for them.
bool CAirMission::IsStrikeGroup() const
{
	switch (m_Mission)
	{
	case EAirMission::INTERDICTION:
	case EAirMission::GROUND_ATTACK:
	case EAirMission::NAVAL_STRIKE:
	case EAirMission::AIR_CONVOY_RAID: return true;
	default: return false;
	}
}

// The first step is taken at once and does not wait for the next hourly update. It calls the
// routines directly and not PerformMission, so a convoy raid's countdown does not move here.
void CAirMission::Start()
{
	// The missions with hourly steps of their own start with them.
	if (!UsesBaseHour())
		return;
	CAirOrder::Start();
	if (IsBombingGroup())
		PerformBombing();
	else if (IsStrikeGroup())
		PerformStrike();
}

void CAirMission::PerformMission()
{
	if (IsBombingGroup())
		PerformBombing();
	else if (IsStrikeGroup())
		PerformStrike();
}

// Expects a unit on the order. The path is looked up afresh from where the unit stands, and
// movement begins just when one is found.
void CAirMission::FlyTo(CProvince& target)
{
	CUnit* unit = GetUnit();
	CPathFind finder;
	CList<int> path;
	if (finder.FindPath(unit, unit->GetLocationProvince(), &target, path))
		StartMovement("Add movement from CAirMission::FlyTo() for ", path);
	ApplyArrivalTimeOfDay(target);
}

// One hour of a bombing mission. The usual course over several calls is: pick a target in the
// base, fly to it, bomb, and go home. The order of the steps matters, since each relies on the
// cases the earlier ones have already dealt with.
void CAirMission::PerformBombing()
{
	CUnit* unit = GetUnit();
	// 1, 2.
	if (IsReturningToBase() || unit->IsInCombat())
		return;
	if (unit->GetBombing() != nullptr)
	{
		// The target is dropped once the bombs fall, so when the bombing is over step 7 finds none
		// and sends the unit home, and the next flight picks anew.
		SetCurrentTarget(nullptr);
		return;
	}
	// 3, 4.
	const bool ready = IsReadyForMission();
	// Does not end the hour: the fuel and movement tests below still run. The value read into
	// ready is used again in step 7.
	if (!ready)
		ReturnToBase();
	if (unit->GetFuelRatio().GetRaw() <= 0)
	{
		ReturnToBase();
		return;
	}
	// 5, 6.
	if (unit->IsMoving())
		return;
	if (unit->GetRecentBombingHours() > 0)
		ReturnToBase();
	if (IsPastEnd(*this))
		ReturnToBase();
	// 7.
	if (GetCurrentTarget() == nullptr)
	{
		// A new target is picked in the base alone, and by a ready unit. The flight does not begin
		// in this call: step 7 ends it, and the next call finds the target set and reaches step 8.
		if (IsInBaseProvince())
		{
			if (ready)
				SetCurrentTarget(PickTarget());
			else
				ReturnToBase();
		}
		if (GetCurrentTarget() == nullptr)
			ReturnToBase();
		return;
	}
	// 8.
	if (GetCurrentTarget() != unit->GetLocationProvince() || GetBaseProvince() == nullptr)
	{
		// Also reached in a later hour if no movement came of the first try, as a unit on its way
		// has left at step 5.
		FlyTo(*GetCurrentTarget());
		return;
	}
	// 9.
	ReturnToBase();
}

// One hour of a strike mission. It differs from PerformBombing in that a unit that has reached its
// target picks another one from there, and so can go round its area without first returning to
// base.
void CAirMission::PerformStrike()
{
	CUnit* unit = GetUnit();
	// 1 to 6.
	if (IsReturningToBase() || unit->IsInCombat() || unit->GetBombing() != nullptr)
		return;
	const bool ready = IsReadyForMission();
	if (!ready)
		ReturnToBase();
	if (unit->GetFuelRatio().GetRaw() <= 0)
	{
		ReturnToBase();
		return;
	}
	if (unit->IsMoving())
		return;
	if (IsPastEnd(*this))
		ReturnToBase();
	// Here recent bombing ends the hour, while in PerformBombing the remaining steps still run.
	if (unit->GetRecentBombingHours() > 0)
	{
		ReturnToBase();
		return;
	}
	// 7.
	CProvince* target = GetCurrentTarget();
	// A target stays good while it is sea, or land that an enemy holds. Land that has changed
	// hands since it was picked falls through to step 8.
	if (target != nullptr && (IsSeaProvince(*target) || (HasLandTemplate(*target) && IsEnemyHeld(*target))))
	{
		if (target == unit->GetLocationProvince() && GetBaseProvince() != nullptr)
		{
			if (IsPastEnd(*this))
			{
				ReturnToBase();
				return;
			}
			// The unit stands on the old target, so this choice is for the next leg, which the
			// next call flies. With no new target the unit goes home.
			SetCurrentTarget(PickTarget());
			if (GetCurrentTarget() == nullptr)
				ReturnToBase();
			return;
		}
		FlyTo(*target);
		return;
	}
	// 8.
	if (IsInBaseProvince())
	{
		if (ready)
			SetCurrentTarget(PickTarget());
		else
			ReturnToBase();
	}
	target = GetCurrentTarget();
	// Sends the unit home with nothing to attack or with a land target no enemy holds. A good
	// target picked just above is left for the next call.
	if (target == nullptr || (HasLandTemplate(*target) && !IsEnemyHeld(*target)))
		ReturnToBase();
}

// What a bombing mission gains from a province, divided by its anti-air. PickTarget compares these
// values among provinces of one mission, so they need no common scale between missions.
CFixedPoint CAirMission::GetBombingScore(const CProvince& province) const
{
	// The getters used below are not const; the province is not changed.
	CProvince& q = const_cast<CProvince&>(province);
	CFixedPoint score;
	switch (m_Mission)
	{
	case EAirMission::STRATEGIC_BOMB:
		score = LocalModifier(province, "ic");
		for (int goods = 3; goods <= 6; ++goods)
			score += q.GetCurrentProducing().Get(goods);
		break;
	case EAirMission::LOGISTICAL_STRIKE: score = LocalModifier(province, "infrastructure") + q.GetPool().Get(0); break;
	case EAirMission::RUNWAY_CRATERING:
	{
		const CUnitBaseProvince* base = province.GetAirBaseUnits();
		// Counts the units at the air base, not their sub-units.
		score = CFixedPoint(base != nullptr ? base->GetUnits().GetSize() : 0);
		break;
	}
	case EAirMission::INSTALLATION_STRIKE: score = LocalModifier(province, "radar_level"); break;
	case EAirMission::PORT_STRIKE:
	{
		// No division by the anti-air.
		if (!IsAtWarWithOwner(province))
			return CFixedPoint();
		// All navies in the province count here, by sub-units and whoever owns them; the naval
		// strike's score below takes just those at war with the unit's owner.
		int ships = 0;
		for (const CUnit* unit : province.GetUnits())
			if (unit->IsNavy())
				ships += unit->GetSubUnitCount();
		return CFixedPoint(ships) + LocalModifier(province, "naval_capacity");
	}
	default: return CFixedPoint();
	}
	const CFixedPoint antiAir = LocalModifier(province, "local_anti_air");
	// An anti-air of 0 leaves the score whole. A score of 6.000 becomes 3.000 against an anti-air
	// of 2.000, but 12.000 against 0.500, since a value below 1 raises it.
	return antiAir.GetRaw() != 0 ? Divide(score, antiAir) : score;
}

CFixedPoint CAirMission::GetStrikeScore(const CProvince& province) const
{
	const CUnit* self = GetUnit();
	const CCountryTag& owner = self->GetOwner();
	// The current target and a province the owner barely sees are held back.
	CFixedPoint score;
	// Makes the unit prefer a change of province: a current target with 12 enemy ships scores 2
	// and loses to another with 3.
	if (&province == GetCurrentTarget())
		score -= CFixedPoint(10);
	// PickTarget takes scores above 0, so a poorly seen province needs more than 20 to be chosen:
	// 15 ships there give -5.
	if (owner.IsNull() || province.GetIntelLevel(owner.GetIndex()) < 2)
		score -= CFixedPoint(20);
	const CFixedPoint hundred = CFixedPoint(100);
	switch (m_Mission)
	{
	case EAirMission::INTERDICTION:
	case EAirMission::GROUND_ATTACK:
	{
		CFixedPoint sum;
		for (const CUnit* unit : province.GetUnits())
		{
			if (!unit->IsArmy() || !IsAtWarWith(*unit, owner))
				continue;
			sum += unit->GetStrength();
			// Interdiction damps armies that stand still, the ground attack those not engaged. The
			// division falls on the running sum: a moving army of 300 followed by a standing one
			// of 200 gives (300 + 200) / 100 = 5, the other order 200 / 100 + 300 = 302.
			const bool damp = m_Mission == EAirMission::INTERDICTION ? !unit->IsMoving() : !unit->IsEngagedInCombat(true);
			if (damp)
				sum = Divide(sum, hundred);
		}
		if (m_Mission == EAirMission::GROUND_ATTACK)
		{
			// Counts this unit's own sub-units and those of the owner's other air units already
			// fighting in the province.
			int wings = self->GetSubUnitCount();
			for (const CUnit* unit : province.GetUnits())
				if (unit != self && unit->IsAir() && unit->GetOwner() == owner && unit->IsInCombat())
					wings += unit->GetSubUnitCount();
			// Keeps the owner's wings from crowding one battle: 4 of its own and 8 already
			// fighting make 12, so the province gets -10 and is not picked as best. A unit of 12
			// alone passes, since its own count is the whole.
			if (wings > 10 && wings > self->GetSubUnitCount())
				return CFixedPoint(-10);
			// More wings lower the score: a sum of 600 with 3 wings gives 600 / 300 = 2.
			if (wings > 0)
				sum = Divide(sum, CFixedPoint(100 * wings));
		}
		return score + sum;
	}
	case EAirMission::NAVAL_STRIKE:
	{
		int ships = 0;
		for (const CUnit* unit : province.GetUnits())
			if (unit->IsNavy() && IsAtWarWith(*unit, owner))
				ships += unit->GetSubUnitCount();
		return score + CFixedPoint(ships);
	}
	default: return score;
	}
}

// Returns null when nothing fits, which the callers answer with a return to base. Bombing missions
// and convoy raids have searches of their own; the other strikes weigh the best scored province
// against the next in a rotation.
CProvince* CAirMission::PickTarget()
{
	const CList<CProvince*>& targets = GetTargetProvinces();
	if (IsBombingGroup())
	{
		CProvince* best = nullptr;
		CFixedPoint bestScore;
		for (CProvince* province : targets)
		{
			if (!CanTargetProvince(*province))
				continue;
			const CFixedPoint score = GetBombingScore(*province);
			// The first allowed province is taken whatever its score, even 0, and a later one must
			// beat it; equal scores keep the list's order.
			if (best == nullptr || score > bestScore)
			{
				best = province;
				bestScore = score;
			}
		}
		return best;
	}
	if (m_Mission == EAirMission::AIR_CONVOY_RAID)
	{
		const CUnit* unit = GetUnit();
		const CCountry* owner = unit->GetOwner().IsNull() ? nullptr : unit->GetOwner().GetCountry();
		CProvince* best = nullptr;
		CFixedPoint bestScore;
		for (CProvince* province : targets)
		{
			// The province the raider is in is left out, so every choice moves it on; an area of
			// that one province gives null.
			if (province == unit->GetLocationProvince())
				continue;
			// Each province starts at 1 and adds the transports of enemy convoys, so two convoys
			// of 3 and 2 give 6. A province without convoys can still be chosen, and the raider
			// goes on searching an empty area.
			CFixedPoint score = CFixedPoint(1);
			for (const CConvoy* convoy : province->GetConvoys())
				if (owner != nullptr && owner->IsEnemy(convoy->GetOwner()))
					score += CFixedPoint(convoy->GetTransports());
			if (best == nullptr || score > bestScore)
			{
				best = province;
				bestScore = score;
			}
		}
		return best;
	}
	if (!IsStrikeGroup())
		return nullptr;
	// The next province in the rotation.
	CProvince* current = GetCurrentTarget();
	// With the targets A, B, C the province after B is C and after C is A again. An area of one
	// province gives the current one back, and so does a current target outside the list. An empty
	// list gives null, unlike GetNextInList below, which gives the current one.
	CProvince* next = nullptr;
	if (!targets.IsEmpty())
	{
		if (current == nullptr)
			next = targets.GetHead()->GetData();
		else if (auto* node = targets.Find(current))
			next = node->GetNext() != nullptr ? node->GetNext()->GetData() : targets.GetHead()->GetData();
		else
			next = current;
	}
	// The best scored province: above 0, and above -1.000; the first of equal scores.
	CProvince* best = nullptr;
	CFixedPoint bestScore;
	for (CProvince* province : targets)
	{
		if (!CanTargetProvince(*province))
			continue;
		const CFixedPoint score = GetStrikeScore(*province);
		// bestScore starts at 0, so best stays null unless some province scores above 0.
		if (score > CFixedPoint(-1) && score > bestScore)
		{
			best = province;
			bestScore = score;
		}
	}
	const bool cooling = GetUnit()->GetRecentBombingHours() > 0;
	switch (m_Mission)
	{
	case EAirMission::INTERDICTION: return next != current && cooling ? next : best;
	case EAirMission::NAVAL_STRIKE: return next != current && !cooling ? next : best;
	case EAirMission::GROUND_ATTACK:
		if (cooling)
			return nullptr;
		// In an area of several provinces the unit goes round them in turn; the score decides when
		// the rotation has nowhere else to go. The next province has not passed CanTargetProvince,
		// so PerformStrike still checks that a land target is held by an enemy before flying
		// there.
		return best != nullptr && next == current ? best : next;
	default: return best;
	}
}

void CAirConvoyRaid::Write(CWriter& writer) const
{
	CAirMission::Write(writer);
	// A count of 0 is left out of the file; a count below 0 is written as it stands.
	if (m_HoursToAttack != 0)
		writer.WriteInt(GetOrAddKeywordId("hours_to_attack"), m_HoursToAttack);
}

void CAirConvoyRaid::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "hours_to_attack"))
		reader.ReadInt(m_HoursToAttack);
	else
		CAirMission::ReadToken(reader, key);
}

// Puts the raid itself in front of the common strike step.
void CAirConvoyRaid::PerformMission()
{
	CUnit* unit = GetUnit();
	// Counts on during the flight as well and can go below 0, so a raider that has been under way
	// long enough attacks in the first hour at its target.
	--m_HoursToAttack;
	if (unit->GetLocationProvince() != nullptr && unit->GetLocationProvince() == GetCurrentTarget() &&
	    m_HoursToAttack <= 0)
	{
		// Must come before the strike step below: that step picks a new target for a unit standing
		// on its old one, and the test above would then no longer match.
		unit->RaidConvoys();
		m_HoursToAttack = ATTACK_INTERVAL_HOURS;
	}
	CAirMission::PerformMission();
}

// Interception and air superiority ---------------------------------------------------------------

namespace
{
// The province after current in the list (the first after the last); the first when there
// is no current; current itself when the list is empty or does not hold it.
CProvince* GetNextInList(CProvince* current, const CList<CProvince*>& list)
{
	if (list.IsEmpty())
		return current;
	if (current == nullptr)
		return list.GetHead()->GetData();
	auto* node = list.Find(current);
	if (node == nullptr)
		return current;
	return node->GetNext() != nullptr ? node->GetNext()->GetData() : list.GetHead()->GetData();
}

// The next province of a unit's path; null when it stands still.
CProvince* NextProvinceOf(const CUnit& unit)
{
	// The path holds province ids, with the next step at its head.
	return unit.GetPath().IsEmpty() ? nullptr : CProvince::FindById(unit.GetPath().GetHead()->GetData());
}

// The strongest enemy air group over the searched provinces (for the interception, the
// province where it enters the area comes back through entry).
template <class Provinces>
CUnit* FindEnemyAirGroup(const CUnit& self, const Provinces& searched, const CList<CProvince*>& targets,
                         CProvince** entry)
{
	const CCountryTag& owner = self.GetOwner();
	if (owner.IsNull())
		return nullptr;
	CUnit* best = nullptr;
	// Starts below 0 so that a group of strength 0 can still be found. Later groups must be
	// stronger, so among equals the first in search order wins.
	CFixedPoint bestStrength = CFixedPoint(-10);
	for (CProvince* province : searched)
	{
		// Only air groups count: a province without one is passed over before its tests.
		if (!province->HoldsAirUnits() || !self.IsProvinceAccessible(*province) ||
		    province->GetIntelLevel(owner.GetIndex()) < 2)
			continue;
		for (CUnit* unit : province->GetUnits())
		{
			// 1. An air group under orders of a country at war with the owner.
			if (!unit->IsAir() || unit->GetOrder() == nullptr || !unit->GetOrder()->IsReal() ||
			    unit->GetOwner() == owner || !IsAtWarWith(*unit, owner))
				continue;
			// 2, 3. Over the area, or entering it within the first three steps of its path.
			bool candidate = targets.Contains(unit->GetLocationProvince());
			CProvince* entering = nullptr;
			if (!candidate && unit->IsMoving())
			{
				int steps = 0;
				for (int id : unit->GetPath())
				{
					// Looks at three steps of the path: an area reached on the third step counts,
					// one reached on the fourth does not.
					if (++steps > 3)
						break;
					CProvince* step = CProvince::FindById(id);
					if (step != nullptr && targets.Contains(step))
					{
						candidate = true;
						entering = step;
						break;
					}
				}
			}
			// 4.
			if (candidate && unit->GetStrength() > bestStrength)
			{
				best = unit;
				bestStrength = unit->GetStrength();
				// Written with every new best, null included, so the entry point belongs to the
				// group returned and not to a weaker one found earlier.
				if (entry != nullptr)
					*entry = entering;
			}
		}
	}
	return best;
}
}  // namespace

void CAirInterceptOrder::Start()
{
	if (GetBaseProvince() != nullptr && !IsInBaseProvince())
		ReturnToBase();
	// Has to come before Perform, because FindTarget searches the zone.
	BuildZone();
	Perform();
	// The air map mode's refresh belongs to the in-game screen, which is not drawn here.
}

void CAirInterceptOrder::FinishRead()
{
	CAirMission::FinishRead();
	// Write does not save the zone, so a loaded order builds it again from its target provinces.
	BuildZone();
}

void CAirInterceptOrder::Write(CWriter& writer) const
{
	CAirMission::Write(writer);
	if (m_Enemy.Get() != nullptr)
		writer.WriteId(GetOrAddKeywordId("enemy"), m_Enemy.GetId());
	if (m_pInterception != nullptr)
		writer.WriteInt(GetOrAddKeywordId("interception"), m_pInterception->GetId());
}

void CAirInterceptOrder::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "enemy"))
		ReadUnitReference(reader, m_Enemy);
	else if (reader.IsKey(key, "interception"))
		m_pInterception = ReadProvince(reader);
	else
		CAirMission::ReadToken(reader, key);
}

// The zone is the target provinces with up to two rings of neighbours around them, wide enough to
// notice groups before they enter the area. The set keeps duplicates out, while the vector keeps
// the order of adding, which decides between equally strong groups in the search.
void CAirInterceptOrder::BuildZone()
{
	m_Zone.clear();
	m_ZoneSet.clear();
	auto add = [this](CProvince* province) {
		if (province != nullptr && m_ZoneSet.insert(province).second)
			m_Zone.push_back(province);
	};
	auto neighbours = [](const CProvince& province) -> const std::vector<SAdjacency>* {
		return province.GetTemplate() != nullptr ? &province.GetTemplate()->GetAdjacencies() : nullptr;
	};
	for (CProvince* target : GetTargetProvinces())
	{
		add(target);
		const std::vector<SAdjacency>* first = neighbours(*target);
		if (first == nullptr)
			continue;
		for (const SAdjacency& entry : *first)
		{
			CProvince* neighbour = CProvince::FindById(entry.province);
			// A neighbour already in the zone is passed over together with its own neighbours.
			if (neighbour == nullptr || IsInZone(neighbour))
				continue;
			add(neighbour);
			if (const std::vector<SAdjacency>* second = neighbours(*neighbour))
				for (const SAdjacency& further : *second)
					add(CProvince::FindById(further.province));
		}
	}
}

CUnit* CAirInterceptOrder::FindTarget()
{
	CProvince* entry = nullptr;
	CUnit* enemy = FindEnemyAirGroup(*GetUnit(), m_Zone, GetTargetProvinces(), &entry);
	// Changed when a group is found and otherwise kept. Null means the group is already over the
	// area.
	if (enemy != nullptr)
		m_pInterception = entry;
	return enemy;
}

// Heads for the point where the group will enter the area, if there is one, and after that for the
// group itself. It aims at the province the group flies to next, to meet it there and not trail
// behind.
void CAirInterceptOrder::MoveToIntercept()
{
	CUnit* unit = GetUnit();
	CPathFind finder;
	CList<int> path;
	// 1.
	if (m_pInterception != nullptr && unit->GetLocationProvince() != m_pInterception)
	{
		if (finder.FindPath(unit, unit->GetLocationProvince(), m_pInterception, path))
		{
			SetCurrentTarget(m_pInterception);
			StartMovement("Add movement from CAirInterceptOrder::MoveToIntercept() for ", path);
		}
		// Ends here even without a path, so the unit does not chase the group while the meeting
		// point is still ahead.
		return;
	}
	// 2.
	const CUnit* enemy = m_Enemy.Get();
	if (enemy == nullptr)
		return;
	// 3.
	CProvince* next = NextProvinceOf(*enemy);
	// The target already is the province the group is heading for, so no new path is laid.
	if (GetCurrentTarget() != nullptr && GetCurrentTarget() == next)
		return;
	// 4, 5.
	CProvince* goal = next != nullptr && next != enemy->GetLocationProvince() ? next : enemy->GetLocationProvince();
	if (goal != nullptr && finder.FindPath(unit, unit->GetLocationProvince(), goal, path))
	{
		// Set once a path exists; otherwise the earlier target stays.
		SetCurrentTarget(goal);
		StartMovement("Add movement from CAirInterceptOrder::MoveToIntercept() for ", path);
	}
}

// One hour of the interception. A unit that is moving or fighting is left alone, so each decision
// below is made between two movements.
void CAirInterceptOrder::Perform()
{
	CUnit* unit = GetUnit();
	// 1 to 3.
	if (unit->IsMoving() || unit->IsInCombat())
		return;
	ApplyTimeOfDay(unit, GetTime(), unit->GetLocationProvince());
	if (IsReturningToBase())
		return;
	// 4, 5.
	if (unit->GetFuelRatio().GetRaw() <= 0)
	{
		ReturnToBase();
		return;
	}
	if (GetUnitEnvironment().GetCurrentDate().GetHourCount() > GetEndDate().GetHourCount())
		ReturnToBase();
	// 6.
	if (m_pInterception != nullptr && m_pInterception == unit->GetLocationProvince())
	{
		// At the meeting point the search is made again, as the group may have turned away or a
		// stronger one come up. Without a find the old enemy is kept.
		if (CUnit* found = FindTarget())
			m_Enemy.Set(found);
		MoveToIntercept();
	}
	// 7.
	const CUnit* enemy = m_Enemy.Get();
	if (enemy == nullptr)
	{
		if (IsInBaseProvince())
		{
			// A new enemy is looked for just when the unit is in its base and ready; away from
			// base without one, it goes home.
			if (IsReadyForMission())
			{
				if (CUnit* found = FindTarget())
					m_Enemy.Set(found);
				MoveToIntercept();
			}
		}
		else
			ReturnToBase();
		return;
	}
	// 8.
	if (!IsInZone(enemy->GetLocationProvince()))
	{
		// The group has left the zone, which is wider than the area, so the chase is given up and
		// the next search starts clean from the base.
		m_Enemy.Clear();
		ReturnToBase();
	}
	else if (enemy->GetLocationProvince() == unit->GetLocationProvince() && GetBaseProvince() != nullptr)
		ReturnToBase();
	else
		MoveToIntercept();
}

void CAirPatrol::Start()
{
	// Goes home first if the unit is elsewhere, since Perform looks for a new enemy only from the
	// base.
	if (GetBaseProvince() != nullptr && !IsInBaseProvince())
		ReturnToBase();
	Perform();
}

void CAirPatrol::Write(CWriter& writer) const
{
	CAirMission::Write(writer);
	if (m_Enemy.Get() != nullptr)
		writer.WriteId(GetOrAddKeywordId("enemy"), m_Enemy.GetId());
	// Saved so that after loading the patrol goes on with the province after this one.
	if (m_pLastPatrol != nullptr)
		writer.WriteInt(GetOrAddKeywordId("last_patrol"), m_pLastPatrol->GetId());
}

void CAirPatrol::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "enemy"))
		ReadUnitReference(reader, m_Enemy);
	else if (reader.IsKey(key, "last_patrol"))
		m_pLastPatrol = ReadProvince(reader);
	else
		CAirMission::ReadToken(reader, key);
}

CUnit* CAirPatrol::FindTarget()
{
	// Searches the area alone, with no zone around it, and needs no entry point. As the searched
	// provinces are the area itself, a group outside it is not found before it arrives.
	return FindEnemyAirGroup(*GetUnit(), GetTargetProvinces(), GetTargetProvinces(), nullptr);
}

// Changes the current target and the patrol point just when a path is found, so a failed try
// leaves both as they were. asPatrolPoint also makes the province the one from which the rotation
// goes on.
bool CAirPatrol::FlyToward(CProvince* province, bool asPatrolPoint)
{
	CUnit* unit = GetUnit();
	CPathFind finder;
	CList<int> path;
	if (province == nullptr || !finder.FindPath(unit, unit->GetLocationProvince(), province, path))
		return false;
	SetCurrentTarget(province);
	if (asPatrolPoint)
		m_pLastPatrol = province;
	StartMovement("Add movement from CAirPatrol::Perform() for ", path);
	return true;
}

// One hour of the patrol. Without an enemy the unit goes round its provinces one by one; with one
// it follows that group until it meets it or the group leaves the area.
void CAirPatrol::Perform()
{
	CUnit* unit = GetUnit();
	// 1 to 6.
	if (IsReturningToBase())
		return;
	// Read once and used again in step 7, where a new enemy is sought from the base.
	const bool ready = IsReadyForMission();
	if (!ready)
		ReturnToBase();
	if (unit->IsInCombat() || unit->IsMoving())
		return;
	if (unit->GetFuelRatio().GetRaw() <= 0)
	{
		ReturnToBase();
		return;
	}
	const bool pastEnd = GetUnitEnvironment().GetCurrentDate().GetHourCount() > GetEndDate().GetHourCount();
	if (pastEnd)
		ReturnToBase();
	// A refusal for the unit's present province ends the hour before any target is chosen.
	if (!ApplyTimeOfDay(unit, GetTime(), unit->GetLocationProvince()))
		return;
	// 7.
	const CUnit* enemy = m_Enemy.Get();
	if (enemy == nullptr && IsInBaseProvince() && ready)
	{
		if (CUnit* found = FindTarget())
			m_Enemy.Set(found);
		enemy = m_Enemy.Get();
	}
	else if (enemy != nullptr && !GetTargetProvinces().Contains(enemy->GetLocationProvince()))
	{
		// Dropped as soon as the group is outside the area; the interception allows it the wider
		// zone.
		m_Enemy.Clear();
		enemy = nullptr;
	}
	// 8.
	if (GetCurrentTarget() == nullptr && enemy == nullptr)
	{
		// With no last patrol point this gives the first province of the area, otherwise the one
		// after it.
		m_pLastPatrol = GetNextInList(m_pLastPatrol, GetTargetProvinces());
		SetCurrentTarget(m_pLastPatrol);
	}
	else if (GetCurrentTarget() != nullptr && GetCurrentTarget() == unit->GetLocationProvince())
	{
		// Arrived: over P, Q, R a unit at Q goes on to R, and one at R back to P. This runs with
		// an enemy too, and step 10 may then replace the target.
		m_pLastPatrol = GetNextInList(GetCurrentTarget(), GetTargetProvinces());
		SetCurrentTarget(m_pLastPatrol);
	}
	// 9.
	if (enemy != nullptr && enemy->GetLocationProvince() == unit->GetLocationProvince() && GetBaseProvince() != nullptr)
	{
		if (pastEnd)
		{
			ReturnToBase();
			return;
		}
		if (ApplyTimeOfDay(unit, GetTime(), unit->GetLocationProvince()))
		{
			m_Enemy.Set(FindTarget());
			// The old flight goal is done with. If no enemy is held next hour, step 8 takes up the
			// patrol again after the last patrol point.
			SetCurrentTarget(nullptr);
		}
		return;
	}
	// 10.
	if (enemy != nullptr)
	{
		// Null for a group that stands still; the unit then makes for the province the group is
		// in. If the group is heading for the unit's current target already, step 11 flies there.
		CProvince* next = NextProvinceOf(*enemy);
		if (!(GetCurrentTarget() != nullptr && next == GetCurrentTarget()))
		{
			if (!ApplyTimeOfDay(unit, GetTime(), unit->GetLocationProvince()))
				return;
			if (next != nullptr && next != enemy->GetLocationProvince())
				FlyToward(next, true);
			else
				FlyToward(enemy->GetLocationProvince(), false);
			return;
		}
	}
	// 11.
	if (GetCurrentTarget() != nullptr && ApplyTimeOfDay(unit, GetTime(), unit->GetLocationProvince()))
	{
		// The unit is not moving here, as the start of the method has returned for one that is, so
		// the way to the current target has to be laid anew.
		CPathFind finder;
		CList<int> path;
		if (finder.FindPath(unit, unit->GetLocationProvince(), GetCurrentTarget(), path))
			StartMovement("Add movement from CAirPatrol::Perform() for ", path);
	}
}
