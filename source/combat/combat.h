#pragma once
// CCombat: one battle fought in one province between two sides (CCombatant). It holds the
// sides, the province and its terrain, the round counters, the current combat event and
// the flags of its life. Its kinds differ in the sides they create and in a few rules:
// land (1), naval (2), air (3), and the bombings: ground (4), land (5), naval (6).
//
// Every combat of the game is owned by the combat manager, which creates it when enemies
// meet, starts it, fights one round of it per hour and deletes it once it has ended. Land,
// naval and air combats fight rounds here; the bombing kinds are in combat/bombing.h.
//
// A combat is also a selectable object of the map: its name is the battle's name.

#include "combat/combatant.h"
#include "core/fixedpoint.h"
#include "core/list.h"
#include "country/countrytag.h"
#include "files/persistent.h"
#include "map/selectable.h"

#include <memory>

class C3dObject;
class CCombatEvent;
class CProvince;
class CTerrain;
class CUnit;

class CCombat : public CPersistent, public CSelectable
{
public:
	enum EKind
	{
		LAND = 1,
		NAVAL = 2,
		AIR = 3,
		GROUND_BOMBING = 4,
		LAND_BOMBING = 5,
		NAVAL_BOMBING = 6,
	};

	// A combat of the kind in the province with that id (0: none yet), with plain sides
	// until CreateCombatants gives it the sides of its kind. A bombing flag with a kind
	// of 1 to 3 marks a bombing whose kind is not told apart (the convoy raid's).
	explicit CCombat(int kind, int location = 0, bool bombing = false);
	~CCombat() override;
	CCombat(const CCombat&) = delete;
	CCombat& operator=(const CCombat&) = delete;

	// The combat of a kind number (1..6); null for another number.
	static CCombat* CreateOfKind(int kind);
	// The kind of a save keyword ("land_combat" ...); 0 for another keyword.
	static int GetKindOfKeyword(int keyword);
	static const char* GetKeywordOfKind(int kind);

	// --- persistence
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void FinishRead() override;

	// --- the kind's operations
	// Gives the combat the sides of its kind (only while the present sides are empty).
	virtual void CreateCombatants();
	// Every unit forgets the combat (the land, naval and air kinds), the markers go.
	virtual void Dissolve();
	bool IsBombing() const { return m_Bombing; }
	// The two sides are still enemies.
	virtual bool IsValid() const;
	int GetCombatType() const;
	int GetCombatKind() const { return m_Kind; }
	int GetKind() const { return m_Kind; }
	// A side whose organisation has failed counts as beaten.
	virtual bool CanBreakOff() const { return true; }
	// Runs once before the first round: the kind prepares its sides, then the start report.
	virtual void Start();
	// Both sides end and release their units; the province forgets the combat.
	virtual void Remove();
	// One round; true when the combat has ended.
	virtual bool HourlyUpdate();
	// The unit joins the side opposite the one that may engage it; whether it joined.
	virtual bool JoinUnit(CUnit* unit);
	// The attacker's share of both sides' combat value (0 to 1).
	CFixedPoint GetAttackerShare() const;

	// --- CSelectable
	int GetSelectableType() const override { return SELECTABLE_COMBAT; }
	bool IsSelectable() const override { return true; }
	void OnSelect(CSelectionList& list) override { (void)list; }
	void OnDeselect() override {}
	void OnRightClick(CProvince* province, bool modifier) override;
	// "BATTLE_OF" (a bombing: "BOMBING_OF"), a blank and the province's name.
	CString GetSelectableName() const override;

	// --- place and sides
	// The province id the combat is fought in (0: none known).
	int GetLocation() const { return m_Location; }
	CProvince* GetLocationProvince() const;
	// Stores the province and takes its terrain.
	void SetLocation(int province);
	const CTerrain* GetTerrain() const { return m_pTerrain; }
	int GetDay() const { return m_Day; }
	int GetDuration() const { return m_Duration; }
	CCombatant& GetAttacker() { return *m_pAttacker; }
	const CCombatant& GetAttacker() const { return *m_pAttacker; }
	CCombatant& GetDefender() { return *m_pDefender; }
	const CCombatant& GetDefender() const { return *m_pDefender; }
	CCombatant& GetEnemyOf(const CCombatant& side) { return &side == m_pAttacker.get() ? *m_pDefender : *m_pAttacker; }
	bool IsAttacker(const CCountryTag& tag) const { return m_pAttacker->HasCountry(tag); }
	bool IsDefender(const CCountryTag& tag) const { return m_pDefender->HasCountry(tag); }
	bool IsStarted() const { return m_Started; }
	bool IsConvoy() const { return m_Convoy; }
	void SetConvoy(bool convoy) { m_Convoy = convoy; }

	// The unit joins the attacker (switching its attack display on) or the defender.
	void AddAttacker(CUnit* unit);
	void AddDefender(CUnit* unit);
	// Either of the two.
	void AddUnit(CUnit* unit, bool attacker);
	// Takes the unit out of both sides and out of the unit's combats. The only unit of a
	// side leaving ends the combat with that side as the loser, before it is taken out.
	// keepMoving: the unit's move goes on (without it the progress towards its next
	// province is dropped).
	void RemoveUnit(CUnit* unit, bool keepMoving);
	// A unit that is being destroyed leaves both sides at once: nothing ends, nothing of
	// the unit is touched.
	void ForgetUnit(CUnit* unit);
	// The combat has been made and not yet destroyed (a unit may list a combat that is gone
	// when it recorded one that never listed it).
	static bool Exists(const CCombat* combat);
	// A unit has one bombing slot, and a bombing that offers itself to a unit already in
	// another takes that slot: the first one keeps the unit on a side without the unit
	// knowing. Every bombing but the one excepted that still holds the unit lets it go here
	// (as RemoveUnit does), so that none keeps a unit that has left or been deleted.
	static void DropFromOtherBombings(CUnit* unit, const CCombat* except);
	// The combat has a winner, or a side has lost its last unit; the manager drops it.
	bool HasEnded() const { return m_Ended; }

	// --- the round and its parts
	// The war between every attacking and defending country records today as its last action.
	void UpdateWars();
	// The hourly countdown of the current combat event and, when it has run out, the roll
	// for a new one (land combats only).
	void RollCombatEvent();
	const CCombatEvent& GetCombatEvent() const { return *m_pEvent; }
	// The event in effect for the given further hours (what a roll or a save sets).
	void SetCombatEvent(const CCombatEvent& event, int counter)
	{
		m_pEvent = &event;
		m_Counter = counter;
	}
	// An event is chosen when a draw's remainder by 1000 is below this: the whole part of
	// 1 + the favoured country's technology value for it (0 or less: never).
	static int GetCombatEventThreshold(const CFixedPoint& modifier) { return (CFixedPoint(1) + modifier).GetTruncated(); }
	int GetEventCounter() const { return m_Counter; }
	// The event's width plus the base width of the first attack direction and the
	// additional width of every further one.
	CFixedPoint GetCombatWidth() const;
	// The combat event's "movement_speed" (without an event, the value set here, 0 by
	// default); unit movement adds the general combat movement speed.
	CFixedPoint GetMovementSpeed() const;
	void SetMovementSpeed(const CFixedPoint& speed) { m_MovementSpeed = speed; }
	// Buildings of the province may lose levels when the defender is pushed back.
	void ApplyPushbackDamage();
	// Ends the combat with a winner, once: statistics, relations, messages, on-actions.
	void End(bool attackerLost);
	// The status markers of a land combat the local player fights in: the map's hooks
	// (combatscreenhooks.h) make them on the first call and show the state and share.
	void UpdateStatusDisplay();
	// The markers, if any, leave the map (the hooks delete them).
	void RemoveMarkers();
	// The combat's two markers on the map (the far one and the close one), made and
	// deleted by the map's hooks; a click on either selects the combat. Null while the
	// map shows none.
	C3dObject* GetMapObject(int which) const { return which == 0 || which == 1 ? m_pMapObjects[which] : nullptr; }
	void SetMapObject(int which, C3dObject* object)
	{
		if (which == 0 || which == 1)
			m_pMapObjects[which] = object;
	}
	// The state the markers would show: 0 the local player's side clearly ahead, 2
	// clearly behind; and the share text.
	static int GetStatusState(const CFixedPoint& attackerShare, bool localDefends);

	// --- texts
	CString GetUnitsSummary(const CList<CUnit*>& units, bool withList) const;
	CString GetUnitListText(const CList<CUnit*>& units, int maximum) const;
	CString GetBombingTargetText() const { return CString(); }
	static CString FormatColouredValue(const CString& name, const CFixedPoint& value, const CFixedPoint& factor);

	// The country's technology value for a combat event (0 until research sets it).
	static CFixedPoint GetCombatEventModifier(const CCountryTag& country, int eventIndex);

protected:
	// The start report of the base (every kind runs it after preparing its sides).
	void PostStartReport();
	void PostBattleOverMessage(bool attackerLost);
	// A land battle's count in every war that set the sides' countries against each other
	// (the game report's per-war line).
	void CountLandBattle(const CCombatant& winner, const CCombatant& loser) const;
	void FireOnActions(const CCombatant& winner, const CCombatant& loser, const char* won, const char* lost,
	                   int kind);
	std::unique_ptr<CCombatant> m_pAttacker;
	std::unique_ptr<CCombatant> m_pDefender;
	int m_Kind;
	int m_Location = 0;
	int m_Day = -1;
	int m_Duration = 0;
	const CTerrain* m_pTerrain = nullptr;
	bool m_Ended = false;
	const CCombatEvent* m_pEvent;
	int m_Counter = 0;
	bool m_Started = false;
	bool m_Convoy = false;
	bool m_Bombing;
	CFixedPoint m_MovementSpeed;
	C3dObject* m_pMapObjects[2] = {};
};

class CLandCombat : public CCombat
{
public:
	explicit CLandCombat(int location = 0) : CCombat(LAND, location) {}
	void CreateCombatants() override;
	void Start() override;
	void FinishRead() override;
	CLandCombatant& GetLandAttacker() { return static_cast<CLandCombatant&>(*m_pAttacker); }
	CLandCombatant& GetLandDefender() { return static_cast<CLandCombatant&>(*m_pDefender); }
};

class CNavalCombat : public CCombat
{
public:
	explicit CNavalCombat(int location = 0) : CCombat(NAVAL, location) {}
	void CreateCombatants() override;
	bool CanBreakOff() const override { return m_Duration > 3; }
	// Both sides draw their starting positioning, then the start report.
	void Start() override;
	// The common round; from the third round on a draw may let the fleets break off, and
	// the combat ends without a winner once a fleet has disengaged (navalcombat.cpp).
	bool HourlyUpdate() override;
	// The disengagement threshold of a round (in thousandths of the draw): 14 in the
	// third round by day, 10 more at night, one more for every further round.
	static int GetDisengageThreshold(int duration, const CFixedPoint& weatherPenalty, bool night);
	// The base's removal; then the fleet whose break-off ended the battle sails away.
	void Remove() override;
	// The fleet whose break-off ends the battle, until the combat is removed; none else.
	const CID& GetBrokenOffFleet() const { return m_BrokenOff; }

private:
	CID m_BrokenOff;
};

class CAirCombat : public CCombat
{
public:
	explicit CAirCombat(int location = 0) : CCombat(AIR, location) {}
	void CreateCombatants() override;
	bool HourlyUpdate() override;
};
