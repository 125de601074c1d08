#pragma once
// Sub-units: the brigades (CRegiment), ships (CShip) and air wings (CWing) that make up
// a unit. Each carries its own copy of its type's definition, improved by the levels it
// holds in the technologies that affect the type (its components), and its own
// strength, organisation and experience. A sub-unit is saved inside its unit's block:
//
//     regiment = { id = { type = 41 id = 7 } name = "1st Infantry" home = 12
//                  type = infantry_brigade organisation = 30.000 strength = 3.000
//                  highest = 3.000 experience = 0.000 infantry_weapons = { 2 0.250 } }
//
// All values are fixed point; every product and quotient is taken with a 64-bit
// intermediate (value x factor / 1000, value x 1000 / divisor).

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/string.h"
#include "defs/countrytag.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCountry;
class CProvince;
class CReader;
class CSubUnitDefinition;
class CTechnology;
class CUnit;
class CUnitBase;
class CWriter;

// The id type of sub-units (units share it).
constexpr int32_t SUB_UNIT_ID_TYPE = 41;

// The number of a new unit's or sub-unit's id: the game's shared counter's, which then
// moves on. A counter at its end (an edited save's highest id leaves it at 2147483647)
// never wraps: the lowest number no unit or sub-unit holds is taken instead, the same on
// every machine.
int32_t TakeUnitIdNumber();

// What a sub-unit's maximum organisation and organisation regain read of its unit and
// the unit's country: the same for every sub-unit of the unit within one hourly update,
// so the unit reads it once for all of them (CSubUnit::ReadOrganisationTerms).
struct SUnitOrganisationTerms
{
	const CUnit* unit = nullptr;
	const CCountry* country = nullptr;
	// The army leader's skill times the link to the army, when an army stands above.
	bool hasArmy = false;
	CFixedPoint armyTerm;
	// A reserve is penalised (the country neither mobilised nor at war): times 1 plus
	// the reserves' penalty.
	bool reservePenalised = false;
	CFixedPoint reserveFactor;
	CFixedPoint officerRatio;
	// The kind of sub-unit the unit holds (0 land, 1 ships, 2 wings) and 1 plus the
	// country's organisation modifier for it; a sub-unit of another kind reads its own.
	int kind = 0;
	CFixedPoint kindFactor;
	bool strategicRedeployment = false;
};

class CSubUnit : public CReferenceObject
{
public:
	// One combat modifier of the current round: the kind combat records for its report,
	// and the attack and defence bonuses it gave.
	struct SCombatModifier
	{
		int m_Kind = 0;
		CFixedPoint m_AttackBonus;
		CFixedPoint m_DefenceBonus;
	};
	// The sub-unit's level in one technology of its type's component list, and the part
	// of the next level already reached by upgrading (0 to 1).
	struct SComponent
	{
		const CTechnology* m_pTechnology = nullptr;
		int m_Level = 0;
		CFixedPoint m_Progress;
	};

	// Empty name, an empty definition, strength and organisation 100.0, experience 0.
	CSubUnit();
	// Clears the combat modifiers and takes the name out of the country's used names.
	~CSubUnit() override;
	CSubUnit(const CSubUnit&) = delete;
	CSubUnit& operator=(const CSubUnit&) = delete;

	// A new sub-unit of the class its definition asks for: naval a ship, air a wing,
	// anything else a regiment. Not yet given the definition.
	static std::unique_ptr<CSubUnit> CreateFor(const CSubUnitDefinition& definition);
	// A new sub-unit for a unit of the command level: a division takes regiments, an air
	// unit wings, every other level ships.
	static std::unique_ptr<CSubUnit> CreateForCommandLevel(int commandLevel);

	// --- persistence
	// id, name, home, type, organisation, strength, highest, experience, the flags that
	// are set, current_distance in combat, builder, sunk_by, one block per component.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Registers the id read (or a new one), applies a historical model, rebuilds the
	// definition keeping the values read.
	void FinishRead() override;
	// Raises the game's sub-unit counter above the id before registering it.
	bool SetId(const CID& id) override;
	// The next id of the game's sub-unit counter (TakeUnitIdNumber).
	void AssignNewId() override;

	// --- kind
	virtual CString GetName() const { return m_Name; }
	// The strength as the lists and tooltips print it: a brigade's men abbreviated
	// (FormatAbbreviatedNumber: "10,000", "100K"), a ship's or wing's whole strength and "%".
	CString GetStrengthText() const;
	// The texts of the lists and tooltips (unittexts.cpp). The info text: the name, the
	// size and morale lines and, for a brigade, its type's statistics, for a ship its
	// category (empty for a wing). The tooltip: the historical model's name ("+*" when
	// only the closest), the pride of the fleet, strength, organisation and experience
	// against their maximums, then the component lines. The component lines: each
	// technology with the level's name (or "YES"/"NO" for a technology without model
	// years) and the progress to the next level, as one text or one string a line.
	CString GetInfoText() const;
	CString GetTooltip() const;
	CString GetComponentsText() const;
	std::vector<CString> GetComponentLines() const;
	// The class, kept as data beside the fields the hourly regain reads: asking costs no
	// look at the object's first line.
	bool IsRegiment() const { return m_Kind == EKind::REGIMENT; }
	bool IsShip() const { return m_Kind == EKind::SHIP; }
	bool IsWing() const { return m_Kind == EKind::WING; }
	// Manpower per point of strength: 100.0 for a regiment, 1.0 otherwise.
	virtual CFixedPoint GetManpowerPerStrength() const { return CFixedPoint(1); }

	// --- memory asked for ahead of the organisation regain (the hourly walk)
	// The fields the regain reads, at a sub-unit's address: a request only, so the
	// address may be that of a sub-unit gone since.
	static void PrefetchRegainFieldsAt(const CSubUnit* subUnit);
	// The own type's values the regain and the maximum read.
	void PrefetchRegainDefinition() const;
	// The own type's full strength and consumption (the daily walks).
	void PrefetchDailyDefinition() const;

	// --- type
	const CSubUnitDefinition& GetDefinition() const { return *m_pDefinition; }
	CSubUnitDefinition& GetDefinition() { return *m_pDefinition; }
	// Copies the type into the own definition and appends one component (level 0) per
	// technology of the type's component list.
	void SetDefinition(const CSubUnitDefinition& definition);
	// Rebuilds the own definition from the database type and the component levels;
	// without keepValues strength and organisation are lowered to their new maximums.
	void UpdateDefinition(bool keepValues);
	// Switches to another type (an upgrade), keeping the levels of shared components.
	void ChangeDefinition(const CSubUnitDefinition& definition);
	// Counts every change of a sub-unit's own definition (its type or its components):
	// the countries' officer need is counted again when it moves.
	static uint64_t GetDefinitionChanges() { return s_DefinitionChanges; }
	// False while the sub-unit has no type of the database: a save that names an unknown
	// type leaves it so, and the unit that reads it drops it.
	bool IsTypeKnown() const;
	// A "type" statement was read that names no type of the database.
	bool WasUnknownTypeRead() const { return m_UnknownTypeRead; }
	const std::vector<SComponent>& GetComponents() const { return m_Components; }
	std::vector<SComponent>& GetComponents() { return m_Components; }
	// The sum of the component levels, as of the last UpdateDefinition.
	int GetLevelSum() const { return m_LevelSum; }
	// The type's transport flag.
	bool IsTransport() const;

	// --- strength, organisation and experience
	CFixedPoint GetStrength() const { return m_Strength; }
	// Clamped to 0 .. GetMaxStrength(); raises the highest strength.
	void SetStrength(const CFixedPoint& value);
	CFixedPoint GetOrganisation() const { return m_Organisation; }
	// Negative values store 0; no upper clamp.
	void SetOrganisation(const CFixedPoint& value);
	// Experience, plus 10.0 for the pride of the fleet.
	CFixedPoint GetExperience() const;
	// Both cap at 100.0.
	void SetExperience(const CFixedPoint& value);
	void AddExperience(const CFixedPoint& delta);
	// The highest strength the sub-unit has had.
	CFixedPoint GetHighest() const { return m_Highest; }
	void SetHighest(const CFixedPoint& value) { m_Highest = value; }
	// The type's max_strength, lessened for a reserve of a country not mobilised (at
	// peace, or at war too with atWarToo; always with always); at least 0.001.
	virtual CFixedPoint GetMaxStrength(bool atWarToo = false, bool always = false) const;
	// The type's default organisation with the army leader's skill, the reserve
	// reduction, the officer ratio and the country's organisation modifier.
	virtual CFixedPoint GetMaxOrganisation(bool atWarToo = false, bool always = false) const;

	// --- identity and links
	// Renames, keeping the country's list of used names up to date.
	void SetName(const CString& name);
	// The unit's country when in a unit, else the builder's, else the owner's.
	CCountry* GetCountry() const;
	const CCountryTag& GetBuilder() const { return m_Builder; }
	void SetBuilder(const CCountryTag& builder) { m_Builder = builder; }
	const CCountryTag& GetOwner() const { return m_Owner; }
	void SetOwner(const CCountryTag& owner) { m_Owner = owner; }
	const CCountryTag& GetBuilderOrOwner() const { return m_Builder.IsNull() ? m_Owner : m_Builder; }
	CProvince* GetHome() const { return m_pHome; }
	void SetHome(CProvince* home) { m_pHome = home; }
	CUnit* GetUnit() const { return m_pUnit; }
	void SetUnit(CUnit* unit) { m_pUnit = unit; }
	// The unit that keeps the sub-unit in its second list; null when none.
	CUnit* GetSecondaryUnit() const { return m_pSecondaryUnit; }
	void SetSecondaryUnit(CUnit* unit) { m_pSecondaryUnit = unit; }
	bool IsReserve() const { return m_IsReserve; }
	void SetReserve(bool reserve);
	// The unit's quiet hour ends with any change of the sub-unit's state.
	void MarkUnitChanged() const;
	bool IsPride() const { return m_Pride; }
	void SetPride(bool pride) { m_Pride = pride; }
	// The object that sank the ship, looked up by id; null when none (or gone).
	CReferenceObject* GetSunkBy() const;
	const CID& GetSunkById() const { return m_SunkBy; }
	void SetSunkBy(const CReferenceObject* object);
	// The sub-unit aimed at in combat, looked up by id; null when none (or gone).
	CSubUnit* GetCombatTarget() const;
	const CID& GetCombatTargetId() const { return m_CombatTarget; }
	void SetCombatTarget(const CSubUnit* target);
	// The sub-unit's distance within its current combat.
	CFixedPoint GetCurrentDistance() const { return m_CurrentDistance; }
	void SetCurrentDistance(const CFixedPoint& distance) { m_CurrentDistance = distance; }
	// The historical model the history file named; -1 when none.
	int GetHistoricalModel() const { return m_HistoricalModel; }
	void SetHistoricalModel(int model) { m_HistoricalModel = model; }

	// --- combat and logistics values
	// Regains organisation at the rate (-1.0 without supplies); answers the maximum.
	CFixedPoint RegainOrganisation(const CFixedPoint& rate);
	// The same with the unit's terms read once for all its sub-units; a sub-unit of
	// another unit reads its own.
	CFixedPoint RegainOrganisation(const CFixedPoint& rate, const SUnitOrganisationTerms& terms);
	static void ReadOrganisationTerms(const CUnit& unit, SUnitOrganisationTerms& terms);
	// GetMaxOrganisation() with the unit's terms read once for all its sub-units (the
	// link to the army above is a walk up the chain of command with a distance a step);
	// a sub-unit of another unit, or of another kind than the terms', reads its own.
	CFixedPoint GetMaxOrganisation(const SUnitOrganisationTerms& terms) const;
	// Whether a regain at the rate leaves the organisation exactly where it is: it adds
	// nothing (the product rounds to 0) and the organisation lies within 0 and the
	// maximum. Only for a sub-unit of the terms' unit and kind; any other answers false.
	bool KeepsOrganisationAt(const CFixedPoint& rate, const SUnitOrganisationTerms& terms) const;
	CFixedPoint GetPendingStrengthLoss() const { return m_PendingStrengthLoss; }
	CFixedPoint GetPendingOrganisationLoss() const { return m_PendingOrganisationLoss; }
	void AddPendingLosses(const CFixedPoint& strengthLoss, const CFixedPoint& organisationLoss);
	bool IsDestroyedByPendingLosses() const;
	// Applies and clears the pending losses; answers the manpower lost.
	CFixedPoint ApplyPendingLosses();
	const std::vector<SCombatModifier>& GetCombatModifiers() const { return m_CombatModifiers; }
	CFixedPoint GetAttackFactor() const { return m_AttackFactor; }
	CFixedPoint GetDefenceFactor() const { return m_DefenceFactor; }
	// Empties the list; both factors become 1.0.
	void ClearCombatModifiers();
	void AddCombatModifier(int kind, const CFixedPoint& attackBonus, const CFixedPoint& defenceBonus);
	// The hit test: two draws of the game random, both counted.
	static bool IsHit();
	CFixedPoint GetTargetingSkill() const;
	CFixedPoint GetDetectionDistance() const;
	// A ship's reach in naval combat: its distance times 1 plus the weather's range
	// modifier where its fleet stands.
	CFixedPoint GetFiringDistance() const;
	// Per day; plain leaves out the country's and the leaders' modifiers.
	CFixedPoint GetSupplyConsumption(bool plain = false) const;
	CFixedPoint GetFuelConsumption(bool plain = false) const;
	bool CanReinforce() const;
	CFixedPoint GetReinforcementEstimate() const;
	// Strength at least 0.1 and organisation at least 1.0.
	bool IsCombatReady() const;

private:
	inline static uint64_t s_DefinitionChanges = 0;

protected:
	// Which of the three classes the object is (a plain sub-unit is none of them).
	enum class EKind : uint8_t
	{
		PLAIN,
		REGIMENT,
		SHIP,
		WING
	};
	explicit CSubUnit(EKind kind) : CSubUnit() { m_Kind = kind; }

private:
	// Whether the terms are of the sub-unit's own unit and of its kind.
	bool IsOfTerms(const SUnitOrganisationTerms& terms) const;
	// The organisation a regain at the rate adds, less the strategic redeployment's loss
	// for a regiment on one.
	CFixedPoint OrganisationRegain(const CFixedPoint& rate, bool strategicRedeployment) const;
	// Adds the change within 0 and the maximum, marks the unit when it moved; answers the
	// maximum.
	CFixedPoint StepOrganisation(const CFixedPoint& change, const CFixedPoint& maximum);
	// What the hourly organisation regain and the support readiness read, side by side
	// right after the object's first fields: the type, the unit, strength, organisation
	// and the reserve mark, in as few cache lines as may be.
	std::unique_ptr<CSubUnitDefinition> m_pDefinition;
	CUnit* m_pUnit = nullptr;
	CFixedPoint m_Strength = CFixedPoint(100);
	CFixedPoint m_Organisation = CFixedPoint(100);
	bool m_IsReserve = false;
	bool m_UnknownTypeRead = false;
	bool m_Pride = false;
	EKind m_Kind = EKind::PLAIN;
	CFixedPoint m_Highest;
	CCountryTag m_Builder;
	CFixedPoint m_Experience;
	std::vector<SCombatModifier> m_CombatModifiers;
	CFixedPoint m_AttackFactor;
	CFixedPoint m_DefenceFactor;
	CProvince* m_pHome = nullptr;
	std::vector<SComponent> m_Components;
	CCountryTag m_Owner;
	CID m_SunkBy;
	CFixedPoint m_PendingStrengthLoss;
	CFixedPoint m_PendingOrganisationLoss;
	CUnit* m_pSecondaryUnit = nullptr;
	CID m_CombatTarget;
	CFixedPoint m_CurrentDistance;
	int m_LevelSum = 0;
	int m_HistoricalModel = -1;
};

class CRegiment : public CSubUnit
{
public:
	CRegiment() : CSubUnit(EKind::REGIMENT) {}
	CFixedPoint GetManpowerPerStrength() const override { return CFixedPoint(100); }
};

class CShip : public CSubUnit
{
public:
	CShip();
	~CShip() override;
	// CSubUnit::Write, then one "air" block per air unit based on the ship.
	void Write(CWriter& writer) const override;
	// "air": an air unit based on the ship (see the source).
	void ReadToken(CReader& reader, int key) override;
	// The base of the air units the ship carries.
	CUnitBase& GetCarrierBase() { return *m_pCarrierBase; }
	const CUnitBase& GetCarrierBase() const { return *m_pCarrierBase; }

private:
	std::unique_ptr<CUnitBase> m_pCarrierBase;
};

class CWing : public CSubUnit
{
public:
	CWing() : CSubUnit(EKind::WING) {}
};

// The round's losses and modifiers are asked of every sub-unit of every combat for each
// hit: inline. Pending land losses count a hundredth (ships count whole).
inline void CSubUnit::AddPendingLosses(const CFixedPoint& strengthLoss, const CFixedPoint& organisationLoss)
{
	m_PendingStrengthLoss += strengthLoss;
	m_PendingOrganisationLoss += organisationLoss;
}

inline bool CSubUnit::IsDestroyedByPendingLosses() const
{
	const CFixedPoint loss = IsShip() ? m_PendingStrengthLoss : m_PendingStrengthLoss * CFixedPoint::FromRaw(10);
	return m_Strength - loss < CFixedPoint();
}

inline void CSubUnit::ClearCombatModifiers()
{
	m_CombatModifiers.clear();
	m_AttackFactor = CFixedPoint::FromRaw(1000);
	m_DefenceFactor = CFixedPoint::FromRaw(1000);
}

// A pride sub-unit counts ten points more.
inline CFixedPoint CSubUnit::GetExperience() const
{
	return m_Pride ? m_Experience + CFixedPoint(10) : m_Experience;
}
