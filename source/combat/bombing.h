#pragma once
// Bombings: the combats in which air units attack a province from the air. A ground
// bombing (kind 4) hits the province itself (its buildings, its stockpile and its current
// production) and needs no defending unit; a land bombing (5) attacks the armies and the
// air units at their base there; a naval bombing (6) attacks ships. The attacker is always
// the bomber side (CBomberCombatant), the defender the target side of the kind.
//
// A bombing is fought by the common hourly round and lasts at most four rounds. Every hit
// only adds to the hit sub-unit's damage of the round, which the round applies after both
// sides have fired; goods and building levels are taken off at once. During the rounds only
// sunk ships leave their fleets: the bomber side's destroyed wings stay in their units
// until the report, which the removal of the bombing runs (CBomberCombatant::OnCombatEnd).
//
// Every draw comes from the game's synchronised generator in the order written in
// bombing.cpp. The rounds allocate nothing: the target lists are fixed arrays of the sides.
//
//     ground_bombing = { location = 12 day = 1 duration = 2 attacker = { ... strength = 0.000
//         building = { 0.000 0.300 } pool = { ... } current_producing = { ... } } defender = { ... } }

#include "combat/combat.h"
#include "combat/combatant.h"
#include "core/fixedpoint.h"

#include <array>
#include <vector>

class COrder;
class CSubUnit;
class CUnit;

class CBombing : public CCombat
{
public:
	// A bombing ends after this many rounds at the latest.
	static constexpr int MAX_ROUNDS = 4;

	CBombing(int kind, int location = 0) : CCombat(kind, location, true) {}
	// The bomber side and the target side of the kind.
	void CreateCombatants() override;
	// The units keep the bombing until its removal lets them go; only the markers go here.
	void Dissolve() override;
	// The common round; true also once four rounds have begun.
	bool HourlyUpdate() override;
};

class CGroundBombing : public CBombing
{
public:
	explicit CGroundBombing(int location = 0) : CBombing(GROUND_BOMBING, location) {}
	// A ground bombing hits the province, whoever holds it: it is never dropped when the
	// relations between countries change.
	bool IsValid() const override { return true; }
};

class CLandBombing : public CBombing
{
public:
	explicit CLandBombing(int location = 0) : CBombing(LAND_BOMBING, location) {}
};

class CNavalBombing : public CBombing
{
public:
	explicit CNavalBombing(int location = 0) : CBombing(NAVAL_BOMBING, location) {}
};

// What both sides of a bombing share: the target list (the sub-units a side fires at this
// hour, not owned and not saved; refilled at every use) and the modifier rules both tables
// hold.
class CBombingSide : public CCombatant
{
public:
	static constexpr int MAX_TARGETS = 1024;

	CBombingSide(CCombat* combat, bool attacker) : CCombatant(combat, attacker) {}
	int GetTargetCount() const { return m_TargetCount; }
	CSubUnit* GetTarget(int index) const { return m_Targets[static_cast<size_t>(index)]; }

	// One draw of the game random: its remainder by the count (0 for a count of 0 or less).
	static int Draw(int count);
	// The whole part of the value, plus one more when a draw's remainder by 100 is below
	// the thousandths of its fraction divided by 10.
	static int GetShotCount(const CFixedPoint& value);
	// Organisation and strength damage of one hit: three draws (organisation, strength,
	// critical); a critical hit multiplies the strength damage by 10. The land units'
	// anti-air rolls from the larger ranges.
	static void DrawDamage(bool landAntiAir, CFixedPoint& strength, CFixedPoint& organisation);

protected:
	void ClearTargets() { m_TargetCount = 0; }
	// A sub-unit offered to a full list is not added.
	void AddTarget(CSubUnit* subUnit)
	{
		if (m_TargetCount < MAX_TARGETS)
			m_Targets[static_cast<size_t>(m_TargetCount++)] = subUnit;
	}
	// The modifier on the sub-unit, and the side's flag of its type.
	void AddSubUnitModifier(CSubUnit& subUnit, int type, const CFixedPoint& attack, const CFixedPoint& defence);

	// What the rules read of one unit, worked out once before its sub-units.
	struct SUnitFacts
	{
		CFixedPoint m_Difficulty;
		CFixedPoint m_ExperienceBonus;
		CFixedPoint m_Efficiency;
		CFixedPoint m_SupplyLack;  // the (negative) value of the lack of supplies, 0 when supplied
		CFixedPoint m_Radio;
		CFixedPoint m_Dissent;     // the (negative) value of the dissent
		CFixedPoint m_NightAttack;
		CFixedPoint m_Leader;      // the leader's bonus, 0 without one that commands
	};
	static SUnitFacts GetUnitFacts(const CUnit& unit);
	// The shared rules, each under its condition.
	void AddDifficulty(CSubUnit& subUnit, const SUnitFacts& facts);
	void AddExperience(CSubUnit& subUnit, const SUnitFacts& facts);
	void AddMissionEfficiency(CSubUnit& subUnit, const SUnitFacts& facts);
	void AddLackOfSupplies(CSubUnit& subUnit, const SUnitFacts& facts);
	void AddRadio(CSubUnit& subUnit, const SUnitFacts& facts);
	void AddDissent(CSubUnit& subUnit, const SUnitFacts& facts);
	// At night, the base penalty with the type's night value (attack for the bomber side,
	// defence for the target side) and the leader's trait, when that is below 0.
	void AddNight(CSubUnit& subUnit, const SUnitFacts& facts, bool night);
	void AddLeader(CSubUnit& subUnit, const SUnitFacts& facts);

private:
	int m_TargetCount = 0;
	std::array<CSubUnit*, MAX_TARGETS> m_Targets{};
};

// The side that holds the bombing air units, with what it destroyed: strength dealt to
// sub-units, building levels by building type, and goods of the stockpile and of the
// current production by goods category. The records are saved, so that a bombing loaded in
// mid-fight still reports everything it did.
class CBomberCombatant : public CBombingSide
{
public:
	static constexpr int GOODS_COUNT = 7;

	// One zero per building type that exists now, seven zeros per goods record.
	CBomberCombatant(CCombat* combat, bool attacker);

	// The keys of the side, then "strength", "building", "pool" and "current_producing".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The bombing report, the rockets spent and the destroyed sub-units removed.
	void OnCombatEnd() override;
	// Doctrine, then every wing of every unit attacks and destroys goods and buildings.
	void Fight(CCombatant& enemy) override;
	void CalculateModifiers(CCombatant& enemy) override;

	// The general target choice of the unit's order (the list is emptied first).
	void CollectTargets(CCombatant& enemy, const CUnit& unit);
	// A ground attack's choice: the armies in battle that pass the focus draw.
	void CollectGroundAttackTargets(CCombatant& enemy, const CUnit& unit);
	// One wing's attack on one target drawn from the list; regiments is the count of
	// regiments of the combat's defender.
	void AttackTarget(CSubUnit& wing, const CUnit& unit, int regiments);
	// One wing's damage to the location's goods and buildings.
	void ApplyStrategicDamage(const CSubUnit& wing, const CUnit& unit);

	// The report's damage text (without the "NONE" of an empty one); it scales the
	// strength damage by 0.01 as the report does.
	CString MakeDamageText();

	const CFixedPoint& GetStrengthDamage() const { return m_StrengthDamage; }
	const std::vector<CFixedPoint>& GetBuildingDamage() const { return m_BuildingDamage; }
	const std::vector<CFixedPoint>& GetStockpileDamage() const { return m_StockpileDamage; }
	const std::vector<CFixedPoint>& GetProductionDamage() const { return m_ProductionDamage; }

private:
	void ReadList(CReader& reader, std::vector<CFixedPoint>& values);
	void PostReport();
	void SpendRockets();
	// What the unit's order strikes, asked again only for another order (the order's
	// answers look its targets up by name).
	void PrepareStrategicTargets(const COrder* order);

	CFixedPoint m_StrengthDamage;
	std::vector<CFixedPoint> m_BuildingDamage;
	std::vector<CFixedPoint> m_StockpileDamage;
	std::vector<CFixedPoint> m_ProductionDamage;
	// The order, and its type, that the targets below were asked of (null: none yet).
	const COrder* m_pPreparedFor = nullptr;
	int m_PreparedType = -1;
	std::vector<bool> m_TargetedBuildings;
	std::array<bool, GOODS_COUNT> m_TargetedStock{};
	std::array<bool, GOODS_COUNT> m_TargetedProduction{};
};

// The base of the three target sides: the target modifiers, the bombers as targets and the
// province's anti-air. Never defeated.
class CBombTargetCombatant : public CBombingSide
{
public:
	CBombTargetCombatant(CCombat* combat, bool attacker) : CBombingSide(combat, attacker) {}
	bool IsDefeated() const override { return false; }
	void CalculateModifiers(CCombatant& enemy) override;
	void Fight(CCombatant& enemy) override { (void)enemy; }

	// The bomber side's sub-units not yet destroyed by this round's damage.
	void CollectBombers(CCombatant& enemy);
	// The province's anti-air and the air attack of friendly units there fire at the bombers.
	void FireProvinceAntiAir();
	// Shots at wings drawn from the list, each with the hit test and the damage of its row.
	void FireAtBombers(int shots, bool landAntiAir);
};

class CGroundTargetCombatant : public CBombTargetCombatant
{
public:
	CGroundTargetCombatant(CCombat* combat, bool attacker) : CBombTargetCombatant(combat, attacker) {}
	void Fight(CCombatant& enemy) override;
};

class CLandTargetCombatant : public CBombTargetCombatant
{
public:
	CLandTargetCombatant(CCombat* combat, bool attacker) : CBombTargetCombatant(combat, attacker) {}
	void Fight(CCombatant& enemy) override;
};

class CNavalTargetCombatant : public CBombTargetCombatant
{
public:
	CNavalTargetCombatant(CCombat* combat, bool attacker) : CBombTargetCombatant(combat, attacker) {}
	bool IsNavalTarget() const override { return true; }
	void Fight(CCombatant& enemy) override;
};
