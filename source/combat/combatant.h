#pragma once
// CCombatant: one side of a combat. It holds the units fighting on that side (in the
// order they joined), the countries they belong to (each once, in order of arrival), the
// ships sunk on it, the strength that entered the combat and the losses per sub-unit
// type, the die of the current round and one flag per combat-modifier type that tells
// which modifiers were in effect this hour.
//
// The land side adds the three lines of the land fight: the front, the reserves and the
// retreat list (a subset of the units each); the naval side a positioning value; the air
// side nothing the land rules read.
//
// A side never owns units or ships. Units may leave a side while it is being walked (a
// unit that shatters under its losses leaves every combat): the walks go over a snapshot
// kept in the side and skip units that have left.

#include "combat/combatmodifier.h"
#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/list.h"
#include "country/countrytag.h"
#include "files/persistent.h"

#include <array>
#include <utility>
#include <vector>

class CCombat;
class CLeader;
class CProvince;
class CSubUnit;
class CUnit;

class CCombatant : public CPersistent
{
public:
	CCombatant(CCombat* combat, bool attacker);
	~CCombatant() override;
	CCombatant(const CCombatant&) = delete;
	CCombatant& operator=(const CCombatant&) = delete;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	virtual bool IsNaval() const { return false; }
	virtual bool IsAir() const { return false; }
	virtual bool IsNavalTarget() const { return false; }
	// Called on both sides when the combat is removed.
	virtual void OnCombatEnd() {}
	// The strength of the side as one number.
	virtual CFixedPoint GetCombatValue() const;
	// The unit joins the side once; its country joins the countries once.
	virtual void AddUnit(CUnit* unit);
	// The unit leaves; the countries are rebuilt from the units left. False when the
	// unit was not on this side.
	virtual bool RemoveUnit(CUnit* unit);
	// One round of fire against the enemy side (the land side's in landcombat.cpp).
	virtual void Fight(CCombatant& enemy) { (void)enemy; }
	virtual bool IsDefeated() const;
	// Every unit of the side may fight the unit (false for an empty side).
	virtual bool CanEngage(const CUnit& unit) const;
	virtual int GetAttackDirections() const { return 1; }
	// Clears the flags and every modifier of the side's units; the kinds then add theirs.
	virtual void CalculateModifiers(CCombatant& enemy);
	virtual CFixedPoint GetAverageOrganisation() const;
	virtual bool IsBroken() const;
	virtual bool IsWavering() const;
	virtual bool HasFrontLine() const { return true; }

	CCombat* GetCombat() const { return m_pCombat; }
	bool IsAttacker() const { return m_Attacker; }
	CList<CUnit*>& GetUnits() { return m_Units; }
	const CList<CUnit*>& GetUnits() const { return m_Units; }
	const std::vector<CCountryTag>& GetCountries() const { return m_Countries; }
	int GetCountryCount() const { return static_cast<int>(m_Countries.size()); }
	bool HasCountry(const CCountryTag& tag) const;
	// The first country; the empty tag for a side without one.
	CCountryTag GetFirstCountry() const;
	// The first country the side ever had, kept when its units have all left (what the
	// combat history records of a side that retreated).
	const CCountryTag& GetFoundingCountry() const { return m_FoundingCountry; }
	void AddCountry(const CCountryTag& tag);
	// The ships sunk on this side, in the order they went down (the game state keeps them;
	// one that cannot be found is left out).
	std::vector<CSubUnit*> GetSunkShips() const;
	void AddSunkShip(const CSubUnit& ship);
	int GetDice() const { return m_Dice; }
	void SetDice(int dice) { m_Dice = dice; }
	// One draw of the game random: the remainder by 10.
	void RollDice();
	CFixedPoint GetLosses() const { return m_Losses; }
	const std::vector<CFixedPoint>& GetSizes() const { return m_Size; }
	const std::vector<CFixedPoint>& GetLossesByType() const { return m_LossesByType; }
	bool GetModifierFlag(int type) const
	{
		return type >= 0 && type < COMBAT_MODIFIER_COUNT && m_ModifierFlags[static_cast<size_t>(type)];
	}
	// The modifier on the unit, and the side's flag of its type.
	void AddModifier(CUnit& unit, int type, const CFixedPoint& attack, const CFixedPoint& defence);

	// The round's damage is applied to the units; the total strength lost is added to
	// the losses and returned.
	CFixedPoint CollectLosses();
	// Ships of the side's fleets below strength 0.1 go down: they leave their fleets for the
	// game state, which keeps them for the save; listed, they are the side's sunk ships.
	void DisposeDestroyedShips(bool listAsSunk);
	// The leader of the highest rank among the units' leaders; null when none.
	CLeader* GetBestLeader() const;
	// Every country of the side gains the amount in the technology category of that name.
	void AddDoctrineProgress(const CString& category, const CFixedPoint& amount);
	// Every unit leaves the combat; the unit list is emptied.
	void ReleaseUnits();
	// The unit retreats from the combat: taken off the side, sent to its retreat
	// province, or removed from the game when it has none.
	void RetreatUnit(CUnit& unit);
	void RetreatAll();
	// Side size and losses as whole numbers, as the end of a combat reports them.
	int GetSideSize() const;
	int GetSideLosses() const;

	// The units as they stand now, in order, for a walk that may see units leave: the
	// caller skips those no longer on the side (StillHas).
	const std::vector<CUnit*>& TakeSnapshot();
	// Whether a unit of the last snapshot is still on the side. While the unit list has
	// not changed since the snapshot, every unit of it is (no search).
	bool StillHas(const CUnit* unit) const
	{
		return m_Units.GetLinkChanges() == m_SnapshotChanges || m_Units.Contains(const_cast<CUnit*>(unit));
	}

protected:
	// The size a unit brings into the combat (the land kind: 100 per regiment and 1 per
	// other sub-unit, times strength; the others 1 per ship or wing).
	virtual void AddUnitSize(const CUnit& unit);
	void ReadSizes(CReader& reader);
	void RebuildCountries();

	CCombat* m_pCombat;
	bool m_Attacker;
	std::array<bool, COMBAT_MODIFIER_COUNT> m_ModifierFlags{};
	// By id: a save holds the combats before the sunk ships they name.
	std::vector<CID> m_SunkShipIds;
	CList<CUnit*> m_Units;
	int m_Dice = 0;
	std::vector<CCountryTag> m_Countries;
	CCountryTag m_FoundingCountry;
	std::vector<CFixedPoint> m_Size;
	CFixedPoint m_Losses;
	std::vector<CFixedPoint> m_LossesByType;
	std::vector<CUnit*> m_Snapshot;
	uint16_t m_SnapshotChanges = 0;  // the unit list's change count when the snapshot was taken
};

class CLandCombatant : public CCombatant
{
public:
	CLandCombatant(CCombat* combat, bool attacker);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void AddUnit(CUnit* unit) override;
	bool RemoveUnit(CUnit* unit) override;
	void Fight(CCombatant& enemy) override;
	int GetAttackDirections() const override;
	void CalculateModifiers(CCombatant& enemy) override;
	CFixedPoint GetAverageOrganisation() const override;
	bool IsBroken() const override;
	bool HasFrontLine() const override { return !m_Front.empty(); }

	// Forms the lines once: the units that can fight ranked into the front up to the
	// combat width, the rest into the reserves.
	void SetupLines(CCombatant& enemy);
	// Units that cannot fight go, reserves move up into free width (or the last front
	// unit goes back), recovered units of the retreat list return to the reserves.
	void UpdateLines(CCombatant& enemy);
	CUnit* ChooseReinforcement();
	bool HasFreeWidth() const;
	// What every shot of the side's round reads alike, worked out once a round.
	struct SFireFacts;
	void FireUnit(CLandCombatant& enemy, CUnit& unit, SFireFacts& facts);
	CUnit* ChooseTarget(CLandCombatant& enemy);
	void RemoveFromLines(CUnit* unit);
	// Amphibious, paradrop, river and fort modifiers of an attacking unit, with what they
	// read of the combat's province worked out once for the hour.
	struct SPlaceFacts;
	void ApplyProvinceModifiers(CUnit& unit, SPlaceFacts& facts);
	void ApplyTerrainModifier(CUnit& unit, CCombatant& enemy);
	// AddModifier, inline for the side's hourly pass (a few thousand modifiers an hour).
	void AddLandModifier(CUnit& unit, int type, const CFixedPoint& attack, const CFixedPoint& defence);
	// The round's modifiers in phases: what the side's battle and place give every unit,
	// then for each unit what it brings (its attack's place, the bombardment, experience,
	// its countries' values, supply, dig-in), the battlefield (stacking, terrain, weather,
	// night) and its command (leader, envelopment, encirclement).
	struct SSideModifiers;
	struct SUnitCountries;
	CFixedPoint GetShoreBombardment(const CProvince& place) const;
	int CountAttackDirections(const CCombatant& enemy) const;
	CFixedPoint GetStackingPenalty(int directions) const;
	void ApplyReadinessModifiers(CUnit& unit, const SSideModifiers& side, const SUnitCountries& countries,
	                             SPlaceFacts& placeFacts);
	void ApplyBattlefieldModifiers(CUnit& unit, CCombatant& enemy, const SSideModifiers& side,
	                               const SUnitCountries& countries);
	void ApplyCommandModifiers(CUnit& unit, const CProvince& place, const SSideModifiers& side, SUnitCountries& countries);

	const std::vector<CUnit*>& GetFront() const { return m_Front; }
	const std::vector<CUnit*>& GetReserves() const { return m_Reserves; }
	const std::vector<CUnit*>& GetRetreat() const { return m_Retreat; }
	bool AreLinesKnown() const { return m_LinesKnown; }
	// After a load: a side with units but no line entries forms its lines afresh.
	void FinishLinesAfterLoad();
	// The ranking value of a unit for the front (attacking or defending side).
	static CFixedPoint GetRankingValue(const CUnit& unit, bool attacker);
	// The width the front holds now.
	CFixedPoint GetFrontWidth() const;

protected:
	void AddUnitSize(const CUnit& unit) override;

private:
	// Daily strategic-warfare points of the side in the combat's province.
	void AddStrategicWarfarePoints();
	// The province a unit counts for (its previous one when it fights from elsewhere).
	const CProvince* GetCountedProvince(const CUnit& unit) const;

	std::vector<CUnit*> m_Front;
	std::vector<CUnit*> m_Reserves;
	std::vector<CUnit*> m_Retreat;
	bool m_LinesKnown = false;
	// Scratch storage of the hourly steps, kept to spare allocations.
	std::vector<std::pair<int, int>> m_ProvinceWidths;
	std::vector<std::pair<CFixedPoint, CUnit*>> m_Ranking;
};

// The naval side (navalcombat.cpp): ships hold positions (their distance in the combat),
// close in or fall back every hour and fire only at enemy ships within their firing
// distance; the side's positioning governs how well its ships find good targets.
class CNavalCombatant : public CCombatant
{
public:
	// The most enemy ships one ship weighs as targets at a time.
	static constexpr int MAX_CANDIDATES = 1024;

	CNavalCombatant(CCombat* combat, bool attacker) : CCombatant(combat, attacker) {}
	bool IsNaval() const override { return true; }
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The base steps, then every ship of the fleet is placed (a save's units keep the
	// positions they were saved with).
	void AddUnit(CUnit* unit) override;
	void CalculateModifiers(CCombatant& enemy) override;
	void Fight(CCombatant& enemy) override;
	// A fleet that leaves with the end of the combat no longer breaks off.
	void OnCombatEnd() override;

	CFixedPoint GetPositioning() const { return m_Positioning; }
	void SetPositioning(const CFixedPoint& positioning) { m_Positioning = positioning; }
	// The starting positioning, drawn once when the combat starts.
	void PreparePositioning();
	// (summed hull of the fleets - NAVAL_STACK_POS_HULL_LIMIT), at least 0, times
	// NAVAL_STACK_POS_PENALTY_HULL_MULT.
	CFixedPoint GetNavalStackingPenalty() const;
	// The mean maximum speed of the ships of the fleets not breaking off; 0 when none.
	CFixedPoint GetAverageSpeed() const;

	// The ship's target for this hour (kept, an enemy ship, by mischance an own ship, or
	// none); it becomes the ship's current target.
	CSubUnit* ChooseTarget(CCombatant& enemy, CSubUnit& ship);
	// Fills the candidate list with the enemy ships the ship can reach and see.
	void CollectTargetsInRange(CCombatant& enemy, const CSubUnit& ship);
	CSubUnit* PickBestTarget() const;
	CSubUnit* PickRandomTarget();
	int GetCandidateCount() const { return m_CandidateCount; }
	CSubUnit* GetCandidate(int index) const { return m_Candidates[static_cast<size_t>(index)]; }

	// Ships below strength 0.1 go down: they are listed as sunk on the side and handed
	// to the game state, which keeps them for the save.
	void SinkDestroyedShips();

private:
	// Every ship of the fleet gets its starting position.
	void PlaceShips(CUnit& fleet);
	// The fire of one ship and its movement afterwards.
	void FireShip(CUnit& fleet, CSubUnit& ship, CCombatant& enemy, const CFixedPoint& enemyStacking,
	              const CFixedPoint& ownSpeed, const CFixedPoint& enemySpeed, bool night);
	void OnShipSunk(CSubUnit& target, CSubUnit& shooter);
	void AddShipModifier(CSubUnit& ship, int type, const CFixedPoint& attack, const CFixedPoint& defence);

	CFixedPoint m_Positioning;
	bool m_Reading = false;
	int m_CandidateCount = 0;
	std::array<CSubUnit*, MAX_CANDIDATES> m_Candidates{};
};

// The air side (aircombat.cpp): every hour its wings get their modifiers and then each wing
// with an air attack fires at an enemy wing, which it keeps as its target until that wing
// is destroyed. There is no front line and no distance.
class CAirCombatant : public CCombatant
{
public:
	// The most enemy wings one wing weighs as targets at a time.
	static constexpr int MAX_CANDIDATES = 1024;

	CAirCombatant(CCombat* combat, bool attacker) : CCombatant(combat, attacker) {}
	bool IsAir() const override { return true; }
	void ReadToken(CReader& reader, int key) override;
	void CalculateModifiers(CCombatant& enemy) override;
	void Fight(CCombatant& enemy) override;

	// The wing's target for this hour (its current one while it stands, else a new one);
	// it becomes the wing's current target.
	CSubUnit* ChooseTarget(CCombatant& enemy, CSubUnit& wing);
	// Fills the candidate list with the enemy wings not yet destroyed by this hour's fire.
	void CollectTargets(CCombatant& enemy);
	// The candidate the wing values most; null when none scores above 0.
	CSubUnit* PickBestTarget(const CSubUnit& wing) const;
	int GetCandidateCount() const { return m_CandidateCount; }
	CSubUnit* GetCandidate(int index) const { return m_Candidates[static_cast<size_t>(index)]; }
	// (wings of the side - 1) x AIR_STACKING_PENALTY.
	CFixedPoint GetAirStackingPenalty() const;
	// The best radar level of the province and its neighbours held by friends of the
	// side's first country (0 for a side without countries).
	int GetRadarLevel() const;

private:
	void AddWingModifier(CSubUnit& wing, int type, const CFixedPoint& attack, const CFixedPoint& defence);
	void FireWing(CSubUnit& wing, CCombatant& enemy);

	int m_CandidateCount = 0;
	std::array<CSubUnit*, MAX_CANDIDATES> m_Candidates{};
};
