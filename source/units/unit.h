#pragma once
// Units and division templates, as far as countries need them until the
// military subsystem is built: each keeps its block as read. A unit knows the keyword
// it is saved under and takes its location from its block ("location"). The working
// state the country recalculation and the save read (parent, carrier, combats, current
// mission, consumption, sub-units) is held in plain fields that the military code sets;
// it is not part of the block.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "files/opaqueblock.h"
#include "text/kyvdate.h"
#include "units/leader.h"

#include <vector>

class CProvince;
class CSubUnitDefinition;
template <class T>
class CList;

// The mission of a unit's current order, as far as the country counts them.
enum class EUnitMission
{
	NONE,
	STRATEGIC_BOMBING,
	LOGISTICS_BOMBING,
	RUNWAY_BOMBING,
	INSTALLATION_STRIKE,
	PORT_STRIKE,
	NAVAL_STRIKE,
	AIR_INTERDICTION,
	GROUND_ATTACK,
	OTHER,
};

class CUnit : public COpaqueBlock
{
public:
	explicit CUnit(int keyword) : m_Keyword(keyword) {}
	// Leaves its parent; the units below it go to the top of their chains.
	~CUnit() override;
	CUnit(const CUnit&) = delete;
	CUnit& operator=(const CUnit&) = delete;
	int GetKeyword() const { return m_Keyword; }
	// The province id of "location", 0 when the block gives none.
	int GetLocation() const;

	// The unit keywords: "theatre", "armygroup", "army", "corps", "division", "navy", "air".
	static bool IsUnitKeyword(int keyword);

	// Kind, from the keyword it is saved under.
	bool IsArmy() const;
	bool IsNavy() const;
	bool IsAir() const;

	// Below a higher unit, or at the top of its chain of command.
	CUnit* GetParent() const { return m_Parent; }
	// The same as AttachTo: the parent lists the unit among its children.
	void SetParent(CUnit* parent) { AttachTo(parent); }
	bool IsTopLevel() const { return m_Parent == nullptr; }
	// Based on a carrier (an air wing on a ship) rather than in a province.
	bool IsBasedOnCarrier() const { return m_BasedOnCarrier; }
	void SetBasedOnCarrier(bool onCarrier) { m_BasedOnCarrier = onCarrier; }
	// An army carried by a navy or flown by air.
	CUnit* GetCarryingNavy() const { return m_CarryingNavy; }
	bool IsCarriedByNavy() const { return m_CarryingNavy != nullptr; }
	void SetCarryingNavy(CUnit* navy) { m_CarryingNavy = navy; }
	bool IsCarriedByAir() const { return m_CarriedByAir; }
	void SetCarriedByAir(bool carried) { m_CarriedByAir = carried; }
	// The save marks a navy once written, so that it is written once per save pass.
	bool IsWritten() const { return m_Written; }
	void SetWritten(bool written) const { m_Written = written; }

	// The combats the unit fights in, by combat id.
	const std::vector<int>& GetCombats() const { return m_Combats; }
	std::vector<int>& GetCombats() { return m_Combats; }
	bool IsInCombat() const { return !m_Combats.empty(); }

	EUnitMission GetMission() const { return m_Mission; }
	void SetMission(EUnitMission mission) { m_Mission = mission; }
	// Strategic, logistics, runway or installation bombing, port or naval strike, air
	// interdiction, ground attack.
	bool IsOnStrikeMission() const;

	// Supplies and fuel used per day.
	CFixedPoint GetSupplyConsumption() const { return m_SupplyConsumption; }
	CFixedPoint GetFuelConsumption() const { return m_FuelConsumption; }
	void SetConsumption(const CFixedPoint& supplies, const CFixedPoint& fuel)
	{
		m_SupplyConsumption = supplies;
		m_FuelConsumption = fuel;
	}

	// Sub-units (brigades): how many, and how many of them are land sub-units.
	int GetSubUnitCount() const { return m_SubUnits; }
	int GetLandSubUnitCount() const { return m_LandSubUnits; }
	void SetSubUnitCounts(int total, int land)
	{
		m_SubUnits = total;
		m_LandSubUnits = land;
	}

	// The country the unit is lent to as an expeditionary force; the empty tag when
	// not lent.
	const CCountryTag& GetExpeditionaryOwner() const { return m_ExpeditionaryOwner; }
	void SetExpeditionaryOwner(const CCountryTag& owner) { m_ExpeditionaryOwner = owner; }

	// What the map code (province queries, path finding, supply) asks of a unit. The
	// military code sets these values; until it exists they are plain fields.

	// A number that tells units apart in a stable order (the last tie of sorts).
	int GetId() const { return m_Id; }
	void SetId(int id) { m_Id = id; }
	// The country the unit belongs to.
	const CCountryTag& GetOwner() const { return m_Owner; }
	void SetOwner(const CCountryTag& owner) { m_Owner = owner; }
	// 0 theatre, 1 army group, 2 army, 3 corps, 4 division, 5 navy, 6 air; from the
	// keyword the unit is saved under (4 for a keyword that names no unit).
	int GetCommandLevel() const;
	// Strength of the sub-units (100.000 is one full sub-unit), the sum of their
	// maximum strength, and the strength of the second sub-unit list (the lent ones).
	CFixedPoint GetStrength() const { return m_Strength; }
	CFixedPoint GetMaxStrength() const { return m_MaxStrength; }
	CFixedPoint GetTotalStrength() const { return m_TotalStrength; }
	void SetStrength(const CFixedPoint& strength, const CFixedPoint& maxStrength)
	{
		m_Strength = strength;
		m_MaxStrength = maxStrength;
	}
	void SetTotalStrength(const CFixedPoint& strength) { m_TotalStrength = strength; }
	// The share of full strength (total strength over the summed highest strength)
	// below which the unit does not press into enemy ground.
	CFixedPoint GetRequiredStrengthRatio() const { return m_RequiredStrengthRatio; }
	void SetRequiredStrengthRatio(const CFixedPoint& ratio) { m_RequiredStrengthRatio = ratio; }
	// GetStrength over GetMaxStrength as a fixed-point quotient, raw -1 for a zero
	// maximum (the friendly presence weighs units by it).
	CFixedPoint GetStrengthRatio() const;
	// The sum of the sub-units' highest strength reached.
	CFixedPoint GetHighestStrength() const { return m_HighestStrength; }
	void SetHighestStrength(const CFixedPoint& strength) { m_HighestStrength = strength; }
	// GetStrength over GetHighestStrength, raw -1 for a zero sum: what entering enemy
	// ground compares with GetRequiredStrengthRatio.
	CFixedPoint GetEntryStrengthRatio() const;
	bool IsRetreating() const { return m_Retreating; }
	void SetRetreating(bool retreating) { m_Retreating = retreating; }
	bool IsDisengaging() const { return m_Disengaging; }
	void SetDisengaging(bool disengaging) { m_Disengaging = disengaging; }
	// An air unit or a fleet standing at its base (airfield or port).
	bool IsAtBase() const { return m_AtBase; }
	void SetAtBase(bool atBase) { m_AtBase = atBase; }
	// What the map markers read: moving, the attacking side of the combat where it
	// stands, and how well the local player sees it (0..9).
	bool IsMoving() const { return m_Moving; }
	void SetMoving(bool moving) { m_Moving = moving; }
	bool IsAttackerInLocalCombat() const { return m_AttackerInLocalCombat; }
	void SetAttackerInLocalCombat(bool attacker) { m_AttackerInLocalCombat = attacker; }
	int GetVisibilityLevel() const { return m_VisibilityLevel; }
	void SetVisibilityLevel(int level) { m_VisibilityLevel = level; }
	// The definition of the first sub-unit; null without sub-units.
	const CSubUnitDefinition* GetLeadingDefinition() const { return m_pLeadingDefinition; }
	void SetLeadingDefinition(const CSubUnitDefinition* definition) { m_pLeadingDefinition = definition; }
	// Supplies and fuel carried (0 = none left).
	int GetSupplies() const { return m_Supplies; }
	int GetFuel() const { return m_Fuel; }
	void SetStores(int supplies, int fuel)
	{
		m_Supplies = supplies;
		m_Fuel = fuel;
	}
	// Whether the unit may stand in the province: an army needs land with a valid owner
	// area; a fleet needs an owned land province with a port, a naval base and a valid
	// owner area, or open sea; an air unit may stand anywhere.
	virtual bool IsProvinceAccessible(const CProvince& province) const;
	// The blockade test: a unit that is neither retreating nor disengaging, has
	// sub-units and belongs to an enemy of the tag.
	bool IsBlockading(const CCountryTag& controller) const;

	// The ships of a fleet that can carry air units: each with its definition (its
	// carrier size) and the sub-units it carries already.
	struct SCarrierShip
	{
		const CSubUnitDefinition* m_pDefinition = nullptr;
		int m_Carried = 0;
	};
	const std::vector<SCarrierShip>& GetCarrierShips() const { return m_CarrierShips; }
	std::vector<SCarrierShip>& GetCarrierShips() { return m_CarrierShips; }

	// The chain of command. A unit lists the units directly below it in the order they
	// were attached; the units belong to their country's unit list, not to the parent.
	const std::vector<CUnit*>& GetChildren() const { return m_Children; }
	bool HasChildren() const { return !m_Children.empty(); }
	// Leaves the parent's list (nothing at the top of a chain).
	void DetachFromParent();
	// Goes below another unit, at the end of its list (a null parent: to the top); the
	// old parent, if any, is left first. A unit is never attached below itself or below
	// one of its own subordinates.
	void AttachTo(CUnit* parent);

	// The unit's name: the "name" statement of its block (empty without one).
	CString GetName() const;
	void SetName(const CString& name);
	// Stands on the place it was given: the "location" statement of its block.
	void SetLocation(int province);

	// Movement and combat state the unit commands read (plain fields until the military
	// code sets them).
	// Hours before the unit may attack again.
	int GetAttackDelay() const { return m_AttackDelay; }
	void SetAttackDelay(int hours) { m_AttackDelay = hours; }
	// Stands where its country may no longer go, and may walk out through it.
	bool IsStranded() const { return m_Stranded; }
	void SetStranded(bool stranded) { m_Stranded = stranded; }
	// Under the command of a computer agent (its own or one of its superiors').
	bool HasAIAgent() const { return m_AIAgent; }
	void SetAIAgent(bool agent) { m_AIAgent = agent; }
	bool IsUnderAIAgent() const;
	// The base of an air unit (an airfield's province id, or a carrier); 0 for none.
	int GetBase() const { return m_Base; }
	void SetBase(int base) { m_Base = base; }
	// Every sub-unit is an air wing that flies from carriers, and there is one at least.
	bool IsCarrierAirGroup() const { return m_CarrierAirGroup && m_SubUnits > 0; }
	void SetCarrierAirGroup(bool carrierAirGroup) { m_CarrierAirGroup = carrierAirGroup; }

	// Lending, the periodic steps and going home (the country's daily and hourly steps) --
	// The day an expeditionary force is due back with the country that lent it.
	const CKyvDate& GetExpeditionaryDate() const { return m_ExpeditionaryDate; }
	void SetExpeditionaryDate(const CKyvDate& date) { m_ExpeditionaryDate = date; }
	// The unit's own steps, run by its country; nothing to do until the military code
	// gives units their movement, supply and reinforcement.
	virtual void HourlyUpdate() {}
	virtual void DailyUpdate() {}
	// The daily step of a unit waiting in the deployment queue.
	virtual void DeploymentDailyUpdate() {}
	// The highest unit above this one with command level 0 (a theatre command); null
	// when there is none.
	CUnit* GetTheatreHQ() const;
	// Leaves every combat and stops: no order, no movement.
	void LeaveAllCombats() { m_Combats.clear(); }
	void Stop()
	{
		m_Moving = false;
		m_Mission = EUnitMission::NONE;
	}

private:
	int m_Keyword;
	CCountryTag m_ExpeditionaryOwner;
	CUnit* m_Parent = nullptr;
	CUnit* m_CarryingNavy = nullptr;
	bool m_BasedOnCarrier = false;
	bool m_CarriedByAir = false;
	mutable bool m_Written = false;
	std::vector<int> m_Combats;
	EUnitMission m_Mission = EUnitMission::NONE;
	CFixedPoint m_SupplyConsumption;
	CFixedPoint m_FuelConsumption;
	int m_SubUnits = 0;
	int m_LandSubUnits = 0;
	int m_Id = 0;
	CCountryTag m_Owner;
	CFixedPoint m_Strength;
	CFixedPoint m_MaxStrength;
	CFixedPoint m_TotalStrength;
	CFixedPoint m_HighestStrength;
	CFixedPoint m_RequiredStrengthRatio;
	const CSubUnitDefinition* m_pLeadingDefinition = nullptr;
	int m_Supplies = 0;
	int m_Fuel = 0;
	bool m_Retreating = false;
	bool m_Disengaging = false;
	bool m_AtBase = false;
	bool m_Moving = false;
	bool m_AttackerInLocalCombat = false;
	int m_VisibilityLevel = 0;
	std::vector<SCarrierShip> m_CarrierShips;
	std::vector<CUnit*> m_Children;
	int m_AttackDelay = 0;
	bool m_Stranded = false;
	bool m_AIAgent = false;
	int m_Base = 0;
	bool m_CarrierAirGroup = false;
	CKyvDate m_ExpeditionaryDate;
};

// Unit list queries.
// The units of the list that are armies.
int GetTotalAmountOfArmies(const CList<CUnit*>& units);
// The sub-units of every unit of the list.
int GetTotalSubUnitCount(const CList<CUnit*>& units);
// Over the units of the list that are neither armies nor air units and whose country
// is an enemy of the tag: the sum of GetStrength, divided by 1000 (truncated).
int SumEnemyNavalStrength(const CList<CUnit*>& units, const CCountryTag& tag);

class CDivisionTemplate : public COpaqueBlock
{
public:
	explicit CDivisionTemplate(const CString& name) : m_Name(name) {}
	const CString& GetName() const { return m_Name; }
	void CopyFrom(const CDivisionTemplate& other) { COpaqueBlock::operator=(other); }

private:
	CString m_Name;
};
