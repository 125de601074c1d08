#pragma once
// Units, leaders and division templates, as far as countries need them until the
// military subsystem is built: each keeps its block as read. A unit knows the keyword
// it is saved under and takes its location from its block ("location"). The working
// state the country recalculation and the save read (parent, carrier, combats, current
// mission, consumption, sub-units) is held in plain fields that the military code sets;
// it is not part of the block.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "files/opaqueblock.h"

#include <vector>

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
	void SetParent(CUnit* parent) { m_Parent = parent; }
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
};

class CLeader : public COpaqueBlock
{
public:
	// Registers the leader under its id.
	explicit CLeader(unsigned id);
	~CLeader() override;
	CLeader(const CLeader&) = delete;
	CLeader& operator=(const CLeader&) = delete;

	unsigned GetId() const { return m_Id; }
	// Back to the state the history gave it.
	void Reset() {}
	static CLeader* Find(unsigned id);

private:
	unsigned m_Id;
};

class CDivisionTemplate : public COpaqueBlock
{
public:
	explicit CDivisionTemplate(const CString& name) : m_Name(name) {}
	const CString& GetName() const { return m_Name; }
	void CopyFrom(const CDivisionTemplate& other) { COpaqueBlock::operator=(other); }

private:
	CString m_Name;
};
