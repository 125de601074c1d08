#pragma once
// Units and division templates, as far as countries need them until the
// military subsystem is built: each keeps its block as read. A unit knows the keyword
// it is saved under and takes its location from its block ("location"). The working
// state the country recalculation and the save read (parent, carrier, combats, current
// mission, consumption, sub-units) is held in plain fields that the military code sets;
// it is not part of the block.

#include "units/unitplan.h"
#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/list.h"
#include "core/random.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "files/opaqueblock.h"
#include "map/selectable.h"
#include "text/kyvdate.h"
#include "units/hourinputs.h"
#include "units/leader.h"
#include "units/divisiontemplate.h"
#include "units/graphicsowner.h"
#include "units/unitaistate.h"
#include "units/unitcombatstate.h"
#include "units/unitcommandchain.h"
#include "units/unitdisplay.h"
#include "units/unitmovementstate.h"
#include "units/unitsubunitcache.h"
#include "units/unitswitches.h"
#include "units/unithourlywalk.h"

#include <vector>

class CAir;
class CArmy;
class CCombat;
class CConvoy;
class CCountry;
class CAIAgent;
class CMapPoint;
class CNavy;
class CUnitHourlyPrefetch;
class COrder;
class CProvince;
class CShip;
class CSubUnit;
class CSubUnitDefinition;
class CSubUnitKey;
class CTheatre;
class CUnitBase;
class CZorvAvatar;
class CObject3D;
class COwnerArea;
struct SAdjacency;
class CGraphicsOwner;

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

class CUnit : public CList<CSubUnit*>, public CSelectable, public CReferenceObject
{
public:
	// The id type of units and sub-units.
	static constexpr int32_t ID_TYPE = 41;

	// A unit of the level the keyword names (a division for a keyword that names none).
	// The kinds CArmy, CNavy and CAir are what the game makes; CreateForKeyword picks one.
	explicit CUnit(int keyword);
	// A new army (with the keyword's level), fleet or air group.
	static CUnit* CreateForKeyword(int keyword);
	// Deletes a unit just read that has no location and so joins nothing: it leaves the
	// base it joined and the lending country's list of lent units it entered while it was
	// read (the lists would keep the freed unit). What it carries (read inside it, listed
	// with the owner and placed, each with the units below it) is dropped with it.
	static void DeleteUnplaced(CUnit* unit);
	// Leaves its parent; the units below it go to the top of their chains.
	CUnit(const CUnit&) = delete;
	CUnit& operator=(const CUnit&) = delete;
	// The keyword of the unit's command level ("none" for a level outside 0..6).
	int GetKeyword() const;
	// The province id of the location, 0 for none.
	int GetLocation() const;

	// The unit keywords: "theatre", "armygroup", "army", "corps", "division", "navy", "air".
	static bool IsUnitKeyword(int keyword);

	// Kind, from the keyword it is saved under.
	virtual bool IsArmy() const;
	virtual bool IsNavy() const;
	virtual bool IsAir() const;

	// Below a higher unit, or at the top of its chain of command.
	CUnit* GetParent() const { return m_Parent; }
	// The same as AttachTo: the parent lists the unit among its children.
	void SetParent(CUnit* parent) { AttachTo(parent); }
	bool IsTopLevel() const { return m_Parent == nullptr; }
	// Based on a carrier (an air wing on a ship) rather than in a province.
	bool IsBasedOnCarrier() const;
	// An army carried by a fleet or flown by an air group: the carrying unit, null when
	// none. Kept here once; an army's GetCarryingFleet and GetCarryingAir read the same
	// fields as the fleet and air kinds.
	CUnit* GetCarryingNavy() const { return m_Chain.GetCarryingNavy(); }
	bool IsCarriedByNavy() const { return m_Chain.GetCarryingNavy() != nullptr; }
	void SetCarryingNavy(CUnit* navy)
	{
		m_Chain.SetCarryingNavy(navy);
		MarkHourInputsChanged();
	}
	CUnit* GetCarryingAirUnit() const { return m_Chain.GetCarryingAir(); }
	bool IsCarriedByAir() const { return m_Chain.GetCarryingAir() != nullptr; }
	void SetCarryingAir(CUnit* air)
	{
		m_Chain.SetCarryingAir(air);
		MarkHourInputsChanged();
	}
	// The save marks a navy once written, so that it is written once per save pass.
	bool IsWritten() const { return m_Chain.IsWritten(); }
	void SetWritten(bool written) const { m_Chain.SetWritten(written); }

	// In at least one combat (bombings apart).
	bool IsInCombat() const { return !m_CombatList.IsEmpty(); }

	// The mission of the unit's current order: the strike and bombing kinds by their
	// keyword, OTHER for any other real order, NONE without one.
	EUnitMission GetMission() const;
	// Strategic, logistics, runway or installation bombing, port or naval strike, air
	// interdiction, ground attack.
	bool IsOnStrikeMission() const;

	// Sub-units (brigades, ships, wings): how many, and how many of them are brigades;
	// counted from the sub-unit list.
	int GetSubUnitCount() const { return CList<CSubUnit*>::GetSize(); }
	int GetLandSubUnitCount() const;
	// The officers the unit needs: the sum of its sub-units' "officers" (brigades, ships
	// and wings alike), kept with the land count.
	CFixedPoint GetOfficersNeeded() const;
	// Asks for the memory the two counts read: the list's size, and the land count kept
	// with the list's change count (on two cache lines of their own).
	void PrefetchSubUnitCounts() const
	{
		__builtin_prefetch(this);
		m_SubUnitCache.PrefetchLandCount();
	}

	// The country that lent the unit as an expeditionary force (its owner holds it); the
	// empty tag when not lent.
	const CCountryTag& GetExpeditionaryOwner() const { return m_ExpeditionaryOwner; }
	// A new lender or none: the lender before lets the unit go from its list of lent units
	// (a force lent on by its holder, or a lent division passed on with its corps, stayed
	// there and was read freed once the unit was lost).
	void SetExpeditionaryOwner(const CCountryTag& owner);

	// What the map code (province queries, path finding, supply) asks of a unit. The
	// military code sets these values; until it exists they are plain fields.

	// Units and sub-units share one id counter: an id read raises it above its number,
	// a new id takes the next number.
	bool SetId(const CID& id) override;
	void AssignNewId() override;
	// The country the unit belongs to.
	const CCountryTag& GetOwner() const { return m_Owner; }
	// Every sub-unit follows; the computer agent of the former owner lets go.
	void SetOwner(const CCountryTag& owner);
	// 0 theatre, 1 army group, 2 army, 3 corps, 4 division, 5 navy, 6 air; from the
	// keyword the unit is saved under (4 for a keyword that names no unit).
	int GetCommandLevel() const { return m_CommandLevel; }
	void PrefetchCommandLevel() const { __builtin_prefetch(&m_CommandLevel); }
	// The sum of the sub-units' strengths (0 without sub-units), the sum of their types'
	// max_strength, and the strength of the working sub-unit list (what the path
	// finders weigh against the enemy's ships).
	CFixedPoint GetStrength() const;
	virtual CFixedPoint GetMaxStrength() const;
	CFixedPoint GetTotalStrength() const { return GetWorkingListStrength(); }
	// The share of full strength (strength over the summed highest strength) below which
	// the unit does not press into enemy ground: from the officer ratio, the experience
	// and the leader's skill.
	CFixedPoint GetRequiredStrengthRatio() const;
	// The mean over the sub-units of strength over maximum strength (raw -1 for a
	// sub-unit whose maximum is 0); 0 without sub-units.
	virtual CFixedPoint GetStrengthRatio() const;
	// The sum of the sub-units' highest strength reached.
	virtual CFixedPoint GetHighestStrength() const;
	// GetStrength over GetHighestStrength, raw -1 for a zero sum: what entering enemy
	// ground compares with GetRequiredStrengthRatio.
	CFixedPoint GetEntryStrengthRatio() const;
	bool IsRetreating() const { return m_Retreating; }
	void SetRetreating(bool retreating)
	{
		m_Retreating = retreating;
		Wake();
	}
	bool IsDisengaging() const { return m_Combat.IsDisengaging(); }
	void SetDisengaging(bool disengaging) { m_Combat.SetDisengaging(disengaging); }
	// Standing in its base's province: false without a base; on a carrier only while the
	// carrier's fleet fights no combat and takes part in no bombing.
	bool IsAtBase() const;
	// What the map markers read: moving (a path lies ahead) and how well the local player
	// sees it (0..9: the intel level the unit takes on entering a province).
	bool IsMoving() const { return !m_Path.IsEmpty(); }
	int GetVisibilityLevel() const { return m_IntelLevel; }
	// Whether the unit may stand in the province: an army needs land with a valid owner
	// area; a fleet needs an owned land province with a port, a naval base and a valid
	// owner area, or open sea; an air unit may stand anywhere.
	virtual bool IsProvinceAccessible(const CProvince& province) const;
	// The blockade test: a unit that is neither retreating nor disengaging, has
	// sub-units and belongs to an enemy of the tag.
	bool IsBlockading(const CCountryTag& controller) const;

	// The chain of command. A unit lists the units directly below it in the order they
	// were attached; the units belong to their country's unit list, not to the parent.
	const std::vector<CUnit*>& GetChildren() const { return m_Chain.GetChildren(); }
	bool HasChildren() const { return m_Chain.HasChildren(); }
	// Whether the outliner lists the attached units below this one: the local player's
	// view, not the game's state (neither saved nor compared between machines).
	bool IsExpanded() const { return m_Expanded; }
	void SetExpanded(bool expanded) { m_Expanded = expanded; }
	// The chain of command beyond the parent and the level.
	const CUnitCommandChain& GetCommandChain() const { return m_Chain; }
	CUnitCommandChain& AccessCommandChain() { return m_Chain; }
	// Leaves the parent's list (nothing at the top of a chain).
	void DetachFromParent();
	// Goes below another unit, at the end of its list (a null parent: to the top); the
	// old parent, if any, is left first. A unit is never attached below itself or below
	// one of its own subordinates.
	void AttachTo(CUnit* parent);
	// The same without the owner and level tests: an expeditionary force stays below
	// the headquarters of the country that lent it.
	void AttachAcrossOwners(CUnit* parent);

	// The unit's name (empty without one).
	virtual CString GetName() const;
	// The same name where the unit keeps it, without a copy.
	const CString& GetStoredName() const { return m_Name; }
	// Renames: the owner's used names follow, the counter's label shows the new name, and
	// a selected unit is selected again on the screen (its selection display made anew)
	// while IsRenaming answers true.
	void SetName(const CString& name);
	// The unit is being selected again for a new name: the screen's notices of the
	// selection change are not sent meanwhile.
	bool IsRenaming() const { return s_pRenaming == this; }
	// Stands in the province with that id (none for 0 or an id that names none).
	void SetLocation(int province);

	// Movement and combat state the unit commands read.
	// Whole hours before the unit may attack again: the attack delay rounded up, so a
	// part of an hour left still holds the unit back.
	int GetAttackDelay() const;
	// Stands where its country may no longer go, and may walk out through it.
	bool IsStranded() const { return m_Movement.IsStranded(); }
	void SetStranded(bool stranded) { m_Movement.SetStranded(stranded); }
	// Under the command of a computer agent (its own or one of its superiors').
	bool HasAIAgent() const { return m_AIState.GetAgent() != nullptr; }
	bool IsUnderAIAgent() const;
	// The province id of the unit's base (an airfield, a naval base, or where the
	// carrier is); 0 for none.
	int GetBase() const;

	// Lending, the periodic steps and going home (the country's daily and hourly steps) --
	// The day an expeditionary force is due back with the country that lent it.
	const CKyvDate& GetExpeditionaryDate() const { return m_Chain.GetExpeditionaryDate(); }
	void SetExpeditionaryDate(const CKyvDate& date) { m_Chain.SetExpeditionaryDate(date); }
	// The unit's own steps, run by its country; nothing to do until the military code
	// gives units their movement, supply and reinforcement.
	virtual void HourlyUpdate();
	virtual void DailyUpdate();
	// The hourly walks' way in: the quiet hour of a unit whose next hour is one, read and
	// run from the quiet fields alone (not even the virtual table is read, so a unit
	// that stands still costs the walk as few cache lines as it can), with the owner's
	// values the walk already knows; otherwise the unit's own HourlyUpdate. Either way
	// the same as HourlyUpdate.
	void WalkHourlyUpdate(CUnitHourlyPrefetch& walk);

	// The quiet hour. A unit that stands idle and full (no real order, no path, no combat
	// or bombing, full organisation, nothing pending) and whose inputs have not changed
	// since its last full hourly step would find nothing to do in that step: it only
	// clears its AI estimates and counts its recent-combat hours down. The full step
	// decides whether the unit is quiet; every change of an input ends that:
	// - of the unit or its sub-units, through their setters (MarkHourInputsChanged), and
	//   for the units below it of what their organisation reads from above (location,
	//   leader, radio range: MarkHourInputsChangedBelow);
	// - of the world (the relations between countries, alliances, overlords):
	//   NoteHourInputsChanged, which ends every unit's quiet state at once; of one province
	//   (who owns or holds it, its buildings): CProvince::NoteUnitInputsChanged, which ends
	//   the quiet state of the units standing there;
	// - of the owner's values that organisation and dig-in read (officer ratio,
	//   organisation modifiers, war, mobilisation): compared each hour with the values
	//   that the last full step saw.
	void MarkHourInputsChanged()
	{
		MarkOrganisationChanged();
		m_Movement.ForgetTrespassAnswer();
		UnitHourInputs::NoteUnitOrEventChanged();
	}
	// A sub-unit's organisation moved (the hourly regain): what reads organisation is
	// worked out again (the settled state, the quiet hour, the support readiness); the
	// access test, which reads only the place and the relations, keeps its answer.
	void MarkOrganisationChanged()
	{
		Wake();
		m_QuietRevision = 0;
		m_SettledRevision = 0;
		m_SupportReadinessKnown = false;
	}
	// A new order or path ends the quiet hour; what was found out about organisation and
	// access still holds.
	void MarkOrderChanged()
	{
		Wake();
		m_QuietRevision = 0;
	}
	// A sleeping unit (CUnitHourlyRoster) takes up its hourly steps again: it catches up
	// on the quiet hours it slept through and its country's walk runs it from its next
	// turn on. Every writer of what the quiet test reads calls it.
	void Wake()
	{
		if (m_Asleep)
			WakeFromSleep();
	}
	bool IsAsleep() const { return m_Asleep; }
	void MarkHourInputsChangedBelow();
	// The army part of the sub-units' maximum organisation: whether an army headquarters
	// stands above the unit (or the unit is one), and its leader's skill times the link
	// to it. Every sub-unit of a unit asks it, hour after hour, and it reads the whole
	// chain of command with a distance for each link; so it is kept until the chain
	// changes: a unit on it changes its place, leader, parent, command level or radio
	// strength, or the leader its skill (ForgetArmyTermBelow).
	bool GetArmyOrganisationTerm(CFixedPoint& term) const;
	// The kept army parts of the unit and of every unit below it are worked out again.
	void ForgetArmyTermBelow();
	static void NoteHourInputsChanged() { UnitHourInputs::NoteWorldChanged(); }
	// Whether the last full step found the unit quiet and nothing has changed since.
	bool IsQuietHour() const;
	friend class CUnitHourlyPrefetch;
	// IsQuietHour without the owner's values.
	bool HasQuietOwnState() const;
	// Tests only: with the quiet hour off every unit runs its full step every hour.
	static void SetQuietHoursEnabled(bool enabled) { s_QuietHoursEnabled = enabled; }
	static bool AreQuietHoursEnabled() { return s_QuietHoursEnabled; }
	// Counts every change of any unit's owner, so that what is kept about the owners of
	// the units standing somewhere knows when to be worked out again.
	static uint64_t GetOwnerChanges() { return s_OwnerChanges; }
	// The memory the hourly step reads, asked for ahead of the unit's turn (see
	// CUnitHourlyPrefetch): the unit's own fields, at an address that may no longer hold
	// a unit (nothing is read there); and, once those have arrived, for a unit on the
	// move the whole unit, its location, its path and its sub-units; and then the next
	// province of its path.
	static void PrefetchHourlyFieldsAt(const void* unit);
	void PrefetchHourlyMove() const;
	void PrefetchHourlyNextProvince() const;
	// Whether the sub-unit hints the last organisation regain took still describe the
	// list (the same change count and size); only then are they read.
	bool HasCurrentSubUnitHints() const
	{
		return m_SubUnitHintCount == CList<CSubUnit*>::GetSize() &&
		       m_SubUnitHintChanges == CList<CSubUnit*>::GetLinkChanges();
	}
	void PrefetchHourlyTemplates() const;
	// The memory the daily step reads, asked for a few units ahead of the country's daily
	// walk in three stages: the whole unit, at an address that may no longer hold one
	// (nothing is read there); once it has arrived, its sub-units, through the hints of
	// the last organisation regain while they are current, else the list's first node;
	// and then the types of those sub-units.
	static void PrefetchDailyAt(const CUnit* unit);
	void PrefetchDailySubUnits() const;
	void PrefetchDailyTypes() const;
	// The memory the computer's hourly air readiness reads of a group, asked for a few
	// groups ahead: its own fields (the retreat mark, the order, the base and the sub-unit
	// list); once those have arrived, its order, its base and its sub-units (as the daily
	// step asks for them), and then their types.
	void PrefetchAirReadiness() const
	{
		__builtin_prefetch(this);
		__builtin_prefetch(&m_Retreating);
		__builtin_prefetch(&m_pOrder);
		__builtin_prefetch(&m_SubUnitHintCount);
	}
	void PrefetchAirReadinessLinks() const;
	// The daily step of a unit waiting in the deployment queue.
	virtual void DeploymentDailyUpdate() {}
	// The first unit with command level 0 (a theatre command) going up from the unit
	// itself; null when there is none.
	CUnit* GetTheatreHQ() const;
	// The owner country's theatre whose headquarters is the unit's top parent; null when
	// no theatre of the owner is commanded from there.
	CTheatre* GetTheatre() const;
	// The path and the progress along it go, and the order becomes the null order.
	void Stop();

	// --- model (unit data model, hierarchy, ownership, sub-units, saving; unit lists;
	// command structure; leader assignment)

	// The command level keywords: "theatre" 0, "armygroup" 1, "army" 2, "corps" 3,
	// "division" 4, "navy" 5, "air" 6; any other level is "none", any other keyword 7.
	enum ECommandLevel
	{
		LEVEL_THEATRE = 0,
		LEVEL_ARMYGROUP = 1,
		LEVEL_ARMY = 2,
		LEVEL_CORPS = 3,
		LEVEL_DIVISION = 4,
		LEVEL_NAVY = 5,
		LEVEL_AIR = 6,
		LEVEL_NONE = 7,
	};

	// One entry of the current combat round's modifiers.
	using SCombatModifier = CUnitCombatState::SCombatModifier;

	// A value the computer player works out for the unit and keeps until the next hour.
	struct SCachedAIEstimate
	{
		float m_Value = 0.0f;
		bool m_Valid = false;
	};

	// The virtual operations, in their slot order (the selectable ones are CSelectable's).
	int GetSelectableType() const override;
	bool IsSelectable() const override;
	// The owner is the country of the viewing player.
	virtual bool IsViewerUnit() const;
	// The map tooltip of the stack the unit stands in: the flags of its countries, the
	// best leader, and its sub-units by type as much as the unit's intel level shows
	// (unittexts.cpp).
	virtual CString GetTooltip() const;
	void OnSelect(CSelectionList& list) override;
	void OnDeselect() override;
	// The player's order by right click on the province (unitrightclick.cpp).
	void OnRightClick(CProvince* province, bool modifier) override;
	// A mark of the named projection type on the province, where the unit would stand in it.
	void CreateMarker(const CProvince& province, const CString& type) const;
	CString GetSelectableName() const override;
	// GetName (above); the name fitted to a length.
	virtual CString GetShortName(int length) const;
	// The unit's texts for the panels (unittexts.cpp): what it is doing in one line (its
	// order, else a retreat, a defence, an attack or a move with the province, else
	// recovering, short of fuel or of supplies, else no orders); the names of its plan's
	// objectives (", " between them) and the same as one objective line ("A, B & C", or
	// the most valuable of four or more as "OBJ_AND_MORE"); the parts of its required
	// strength ratio ("SHATTER_TOOLTIP"); and its hourly organisation regain ("+0.250",
	// empty in combat or aboard a fleet at sea).
	CString GetOrderInfoText() const;
	CString GetPlanProvinceNames() const;
	CString GetPlanObjectiveText() const;
	CString GetShatterTooltip() const;
	CString GetOrganisationRegainText() const;
	virtual CArmy* AsArmy();
	virtual const CArmy* AsArmy() const;
	virtual CNavy* AsNavy();
	virtual const CNavy* AsNavy() const;
	virtual CAir* AsAir();
	virtual const CAir* AsAir() const;
	// IsArmy, IsNavy, IsAir (above).
	// A fleet or air group without a base takes the nearest one.
	virtual void FindNearestBase();
	// May the unit step from its location into the province now.
	virtual bool CanStepInto(const CProvince* province) const;
	virtual CFixedPoint GetAverageOrganisation() const;
	virtual CFixedPoint GetAverageStrength() const;
	virtual CFixedPoint GetAverageExperience() const;
	// GetMaxStrength, GetHighestStrength, GetStrengthRatio (above).
	virtual CFixedPoint GetOrganisationRatio() const;
	virtual CFixedPoint GetCombatPower() const;
	// The in-game screen that owns the unit's map graphics; null for none.
	virtual void SetGraphicsOwner(CGraphicsOwner* owner);
	// The headquarters' plan axis runs to the province, after the axis it has when extend
	// is asked and there is one, else from the location: posted as a command. False for a
	// unit without sub-units or below a corps.
	virtual bool SetPlanAxis(CProvince* province, bool extend);
	// The point of the province at which the unit's figure stands.
	virtual void GetMapPositionIn(const CProvince* province, CMapPoint& point) const;
	// HourlyUpdate, DailyUpdate (above).
	virtual bool HasCombatReadySubUnit() const;
	// IsProvinceAccessible (above).
	// May the unit enter the province now.
	virtual bool CanEnterProvince(const CProvince* province) const;
	// The counter's texts anew (its label and its number: men, ships or wings) after the
	// unit's make-up, strength or leader changed; nothing for a unit without a figure.
	virtual void UpdateCounter();
	// Every frame the map shows the unit's figure: the counter takes the map's counter
	// mode (counterMode: the far counter is drawn in place of the model) and its place
	// among the province's shown counters (value), and the unit's intel level for the player
	// is worked out anew (the counter's label and picture follow a change). A fleet also
	// marks its counter as moving while it moves or has a path and, outside counter
	// mode, turns its figure to its target facing. Allocates nothing.
	virtual void UpdateCounter(float elapsed, bool counterMode, int value, bool moving);
	virtual CString GetCounterText() const;
	// The text shown with the unit's counter: "???" while the local player sees the unit
	// at an intel level of 4 or less, else the unit's name when the map shows unit names
	// ("show_unit_names"), else its leader's name (empty without a real leader). Kept on
	// the unit for its counter to show.
	void RefreshCounterLabel();
	// Builds the unit's figure and counters anew through its graphics owner: the old
	// figure goes, a new one of the unit's culture and type comes (CreateFigure), with
	// its equipment, flag, counters and label, standing in the location. Nothing without
	// a graphics owner; a unit whose figure cannot be made has none.
	void CreateAvatar();
	// The figure of the first object type that exists: the builder's figure of the
	// first sub-unit's type and model ("GER_infantry_brigade_3_actor", from the model
	// down to 0; "0_actor" without a sub-unit), culture + type, "Generic" + type, else
	// "GenericInfantry" after the error line "Missing avatar graphics for type: ".
	CZorvAvatar* CreateFigure(const CString& culture, const CString& type, const CSubUnit* first);
	// Gives the figure back to the graphics owner.
	void DeleteAvatar();

	// The map display of the unit's moves and fights (unitanimation.cpp). Each changes
	// only what the screen shows, except where said; without a graphics owner it shows
	// nothing.
	// The path arrows of a kind (0 or 1) anew along the unit's path (none without a path).
	void DrawPathArrows(int kind);
	// The points such an arrow runs through: the unit's own place in its location, each
	// path province's unit point (a fleet's last port or an air unit's air bases
	// instead), shifted by a map width where a step would cross the whole map, with a
	// point before the first and after the last, 5 pixels on; the heights the water level.
	// Empty without a path.
	std::vector<CGraphicsOwner::SArrowPoint> GetPathArrowPoints() const;
	// "retreatArrow", "attackArrow" (the destination is an enemy's), "stratArrow" (a
	// strategic redeployment) or "moveArrow".
	const char* GetPathArrowType() const;
	// The share of the path the arrows show travelled: the movement progress over the
	// remaining path length, between 0 and 1.
	float GetPathArrowProgress() const;
	// The hour's progress on the arrows: the step's share made (of its cost) and the
	// arrows' travelled share.
	void RefreshPathArrowProgress(const CFixedPoint& cost);
	// The unit enters or goes on with a combat: its figure attacks, faces its enemy and
	// loses the arrows of a move that does not attack.
	void UpdateCombatAnimation(bool attacker);
	// The unit starts or resumes moving: its figure marches, turns to the next province
	// and, selected, shows its arrows.
	void StartMoveAnimation();
	// The unit stops (left a combat; flag: the combat was a bombing). The figure goes back
	// to idle (with flag, only an air unit's), or marches on along a path. On every
	// machine, with or without a screen, a fleet stopping with the flag clear stays out
	// of fleets' way for 8 to 15 hours (a draw of the game random).
	void StopMoveAnimation(bool flag);
	// The figure stands idle at its place, facing its kind's rest: after a cancelled move
	// or at the destination.
	void ShowStanding();
	// What the counters show: the owner's colour, the shield of the lending country (else
	// the owner's), the size symbol and the visible type name ("unknown" below intel 3).
	CGraphicsOwner::SCounterLook GetCounterLook() const;
	const CString& GetCounterLabel() const { return m_Display.GetCounterLabel(); }
	virtual CFixedPoint GetBaseOrganisation() const;
	// 0..9, or -1.
	virtual int GetAttackRating() const;
	virtual int GetDefenceRating() const;

	~CUnit() override;
	// Saving and reading (the kinds add their own statements).
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void FinishRead() override;
	// A transported army read with a "parent" id goes below that unit again.
	void ResolveSavedParent();

	// Sub-units: the unit owns them, front first.
	void AddSubUnit(CSubUnit* subUnit);
	void RemoveSubUnit(CSubUnit* subUnit);
	// Sub-units below strength 0.100 leave the unit and go to the game state (with the
	// fleets-only flag, only a fleet looks).
	void RemoveDestroyedSubUnits(bool fleetsOnly);
	// Takes over the other unit's sub-units, transported or carried units and, when
	// better, its leader; the other unit is left empty for its caller to delete.
	void Merge(CUnit* other);
	// The children of the unit go to another country, below the given unit (detach only:
	// the unit itself stays).
	void TransferChildrenAsExpeditionary(CUnit* unit, const CCountryTag& receiver, bool detachOnly);
	// The missing, per-group and allocated forces of a headquarters' plan.
	void UpdatePlanForceNeeds();
	// Puts the leader in command (the null leader or null: none).
	void SetLeader(CLeader* leader);
	// Replaces the order and starts the new one (null: the null order). The unit owns its
	// order: the old one is freed, or, when this happens during one of the old order's
	// own calls, freed once that call has returned.
	void SetOrder(COrder* order);
	// The same for an order read from a save, which goes on where it stood: it is not
	// started again.
	void RestoreOrder(COrder* order);
	// The order's hour, as the hourly step runs it: a finished order gives way to a new
	// null order (unless it already gave way during its call).
	void RunOrderHour();
	void SetBase(CUnitBase* base)
	{
		m_pBase = base;
		MarkHourInputsChanged();
	}

	// Counts the sub-units of the unit and every unit below it, per type index.
	void CountSubUnitsBelow(std::vector<int>& counts) const;
	void SetSavedParentId(const CID& id) { m_Chain.SetSavedParentId(id); }
	CFixedPoint GetSuppliesRatio() const { return m_SuppliesRatio; }
	// The quiet hour reads the ratio itself (a full unit stays full while it is above 0).
	void SetSuppliesRatio(const CFixedPoint& ratio)
	{
		m_SuppliesRatio = ratio;
		Wake();
	}
	CFixedPoint GetFuelRatio() const { return m_FuelRatio; }
	void SetFuelRatio(const CFixedPoint& ratio) { m_FuelRatio = ratio; }
	// The combined values over the sub-units (their own work); a stand-in keeps the
	// lead type until then.
	void RecalculateCombinedDefinition();

	// Command levels and their keywords.
	static int CommandLevelFromToken(int keyword);
	static const char* GetCommandLevelText(int level);
	void SetCommandLevel(int level)
	{
		m_CommandLevel = level;
		++s_CommandLevelChanges;
		ForgetArmyTermBelow();
	}
	// Counts every setting of any unit's command level (a unit is made with its level
	// before it joins a list), so that what is kept about the levels in a unit list
	// knows when to be worked out again.
	static uint64_t GetCommandLevelChanges() { return s_CommandLevelChanges; }

	// Plain accessors of the model's fields.
	bool IsCreatedByParent() const { return m_Chain.IsCreatedByParent(); }
	void SetCreatedByParent(bool created) { m_Chain.SetCreatedByParent(created); }
	const CID& GetSavedParentId() const { return m_Chain.GetSavedParentId(); }
	const std::vector<int>& GetMissingForces() const { return m_AIState.GetMissingForces(); }
	const std::vector<int>& GetMissingForcesPerGroup() const { return m_AIState.GetMissingForcesPerGroup(); }
	const std::vector<int>& GetAllocatedForces() const { return m_AIState.GetAllocatedForces(); }
	bool IsTracked() const { return m_Switches.IsTracked(); }
	void SetTracked(bool track) { m_Switches.SetTracked(track); }
	// Another fleet sails to merge into this one (a join-fleet order marks it); not saved.
	bool IsBeingJoined() const { return m_Chain.IsBeingJoined(); }
	void SetBeingJoined(bool joined) { m_Chain.SetBeingJoined(joined); }
	bool IsReserve() const { return m_Switches.IsReserve(); }
	void SetReserve(bool reserve) { m_Switches.SetReserve(reserve); }
	// The attack pass's score and exposed-flank value of a unit (the military AI's, not
	// saved).
	float GetAttackScore() const { return m_AIState.GetAttackScore(); }
	void SetAttackScore(float score) { m_AIState.SetAttackScore(score); }
	float GetExposedFlanks() const { return m_AIState.GetExposedFlanks(); }
	void SetExposedFlanks(float flanks) { m_AIState.SetExposedFlanks(flanks); }
	bool WasParadropped() const { return m_WasParadropped; }
	void SetWasParadropped(bool dropped)
	{
		m_WasParadropped = dropped;
		Wake();
	}
	CUnitBase* GetUnitBase() const { return m_pBase; }
	// Counted down every hour (a sleeping unit's by the hours it has slept).
	int GetRecentBombingHours() const { return m_RecentBombingHours - static_cast<int>(GetMissedTurns()); }
	void SetRecentBombingHours(int hours)
	{
		CatchUpMissedTurns();
		m_RecentBombingHours = hours;
	}
	int GetRecentAirCombatHours() const { return m_RecentAirCombatHours - static_cast<int>(GetMissedTurns()); }
	void SetRecentAirCombatHours(int hours)
	{
		CatchUpMissedTurns();
		m_RecentAirCombatHours = hours;
	}
	bool IsPrioritized() const { return m_Switches.IsPrioritized(); }
	void SetPrioritized(bool prioritized) { m_Switches.SetPrioritized(prioritized); }
	// Held by a deployment entry of its owner, not yet placed: not in play, so no command,
	// order or reference acts on it (its owner's unit lists do not hold it).
	bool IsAwaitingDeployment() const { return m_Switches.IsAwaitingDeployment(); }
	void SetAwaitingDeployment(bool awaiting) { m_Switches.SetAwaitingDeployment(awaiting); }
	bool CanUpgrade() const { return m_Switches.CanUpgrade(); }
	void SetCanUpgrade(bool can) { m_Switches.SetCanUpgrade(can); }
	bool CanReinforce() const { return m_Switches.CanReinforce(); }
	void SetCanReinforce(bool can) { m_Switches.SetCanReinforce(can); }
	// What the player sets on the unit by hand.
	const CUnitSwitches& GetSwitches() const { return m_Switches; }
	int GetDisengage() const { return m_Combat.GetDisengage(); }
	void SetDisengage(int disengage) { m_Combat.SetDisengage(disengage); }
	int GetPossibleRetreat() const { return m_Combat.GetPossibleRetreat(); }
	void SetPossibleRetreat(int retreat) { m_Combat.SetPossibleRetreat(retreat); }
	// The province a fleet breaking off sails for once it has disengaged; a fleet not
	// yet disengaging starts counting its hours, a running count goes on.
	void SetDisengageTarget(int province)
	{
		m_Combat.SetPossibleRetreat(province);
		if (m_Combat.GetDisengage() == 0)
			m_Combat.SetDisengage(1);
	}
	// The last destination a move order found no path to, and the date it was recorded
	// (saved while it bars orders): CanMoveTo refuses an army's moves into that province's owner area
	// until two whole days have passed, so repeated orders fail their check instead of
	// searching again. Province 0: none.
	int GetUnreachableDestination() const { return m_Movement.GetUnreachableDestination(); }
	const CKyvDate& GetUnreachableDate() const { return m_Movement.GetUnreachableDate(); }
	void SetUnreachableDestination(int province, const CKyvDate& date)
	{
		m_Movement.SetUnreachableDestination(province, date);
	}
	COrder* GetOrder() const { return m_pOrder; }
	CList<CSubUnit*>& GetWorkingSubUnits() { return m_WorkingSubUnits; }
	const CList<CSubUnit*>& GetWorkingSubUnits() const { return m_WorkingSubUnits; }
	CSubUnitDefinition* GetCombinedDefinition() const { return m_pCombinedDefinition; }
	const CKyvDate& GetStartDate() const { return m_StartDate; }
	void SetStartDate(const CKyvDate& date) { m_StartDate = date; }
	const CKyvDate& GetEndDate() const { return m_EndDate; }
	void SetEndDate(const CKyvDate& date) { m_EndDate = date; }
	const std::vector<SCombatModifier>& GetCombatModifiers() const { return m_Combat.GetModifiers(); }
	CFixedPoint GetAttackMultiplier() const { return m_Combat.GetAttackMultiplier(); }
	CFixedPoint GetDefenceMultiplier() const { return m_Combat.GetDefenceMultiplier(); }
	// What the unit keeps of its battles beyond the hourly fields.
	const CUnitCombatState& GetCombatState() const { return m_Combat; }
	CUnitCombatState& AccessCombatState() { return m_Combat; }
	float GetFacing() const { return m_Display.GetFacing(); }
	void SetFacing(float facing) { m_Display.SetFacing(facing); }
	float GetTargetFacing() const { return m_Display.GetTargetFacing(); }
	void SetTargetFacing(float facing) { m_Display.SetTargetFacing(facing); }
	bool IsDisplayDirty() const { return m_DisplayDirty; }
	void SetDisplayDirty(bool dirty)
	{
		m_DisplayDirty = dirty;
		Wake();
	}
	CCombat* GetBombing() const { return m_pBombing; }
	void SetBombing(CCombat* bombing)
	{
		m_pBombing = bombing;
		Wake();
	}
	CLeader* GetLeader() const { return m_pLeader; }
	CProvince* GetLocationProvince() const { return m_pLocation; }
	CProvince* GetPrevious() const { return m_Movement.GetPrevious(); }
	void SetPrevious(CProvince* previous) { m_Movement.SetPrevious(previous); }
	// A sleeping unit's walk does not look at its path: whoever writes the path through
	// this reference wakes the unit first (AddMovement and CancelMovement do).
	CList<int>& GetPath() { return m_Path; }
	const CList<int>& GetPath() const { return m_Path; }
	CFixedPoint GetMovementProgress() const { return m_Movement.GetProgress(); }
	void SetMovementProgress(const CFixedPoint& progress) { m_Movement.SetProgress(progress); }
	// What the unit keeps of its movement beyond the path.
	const CUnitMovementState& GetMovementState() const { return m_Movement; }
	int GetProgressPercent() const { return m_Display.GetProgressPercent(); }
	void SetProgressPercent(int percent) { m_Display.SetProgressPercent(percent); }
	int GetArrowFrame() const { return m_Display.GetArrowFrame(); }
	void SetArrowFrame(int frame) { m_Display.SetArrowFrame(frame); }
	CGraphicsOwner* GetGraphicsOwner() const { return m_Display.GetGraphicsOwner(); }
	bool HasGraphics() const { return m_Display.GetGraphicsOwner() != nullptr; }
	CZorvAvatar* GetAvatar() const { return m_Display.GetAvatar(); }
	int GetArrowState() const { return m_Display.GetArrowState(); }
	void SetArrowState(int state) { m_Display.SetArrowState(state); }
	// What the screen shows of the unit and keeps with it.
	const CUnitDisplay& GetDisplay() const { return m_Display; }
	CUnitDisplay& AccessDisplay() { return m_Display; }
	CAIAgent* GetAIAgent() const { return m_AIState.GetAgent(); }
	void SetAIAgent(CAIAgent* agent) { m_AIState.SetAgent(agent); }
	// What the computer player keeps on the unit (none of it saved).
	const CUnitAIState& GetAIState() const { return m_AIState; }
	CUnitAIState& AccessAIState() { return m_AIState; }
	// The province the country AI last sent the unit to (0: none). Not saved: the AI
	// sets it again from the unit's path every hour.
	int GetAITargetProvince() const { return m_AITargetProvince; }
	void SetAITargetProvince(int province)
	{
		m_AITargetProvince = province;
		NoteTargetInputChanged();
	}
	// Counts, for each owner (by its tag's index), the changes of what its units' AI
	// targets follow: a unit's path, its AI target, a unit changing hands. While the
	// count and the owner's unit list stay, every target the country AI matched to its
	// unit's path still matches.
	static uint64_t GetTargetInputChanges(int ownerIndex)
	{
		return ownerIndex >= 0 && static_cast<size_t>(ownerIndex) < s_TargetInputChanges.size()
		           ? s_TargetInputChanges[static_cast<size_t>(ownerIndex)]
		           : 0;
	}
	void NoteTargetInputChanged() { NoteTargetInputChangedOf(m_Owner.GetIndex()); }
	// The military AI's marks on its units, none of them saved: a division held back in
	// its AI unit's reserve (not the game's own saved reserve flag of IsReserve, which
	// changes costs and may only change through commands); a division kept to guard
	// its province (garrison); a fleet the AI ordered an army aboard (loading; both last
	// until the AI's next sorting of its forces); the sub-HQs promised to an HQ in the
	// current attach pass; an HQ that should move closer to its divisions; and the
	// objectives of the unit's plan as the AI last shared them out.
	bool IsReserveMarked() const { return m_AIState.IsReserveMarked(); }
	void SetReserveMark(bool mark) { m_AIState.SetReserveMark(mark); }
	bool IsGarrisonMarked() const { return m_AIState.IsGarrisonMarked(); }
	void SetGarrisonMark(bool mark) { m_AIState.SetGarrisonMark(mark); }
	bool IsLoadingMarked() const { return m_AIState.IsLoadingMarked(); }
	void SetLoadingMark(bool mark) { m_AIState.SetLoadingMark(mark); }
	int GetPendingSubHQs() const { return m_AIState.GetPendingSubHQs(); }
	void SetPendingSubHQs(int count) { m_AIState.SetPendingSubHQs(count); }
	bool NeedsRepositioning() const { return m_AIState.NeedsRepositioning(); }
	void SetNeedsRepositioning(bool reposition) { m_AIState.SetNeedsRepositioning(reposition); }
	CList<CObjective>& GetPlanObjectiveProvinces() { return m_AIState.GetPlanObjectives(); }
	const CList<CObjective>& GetPlanObjectiveProvinces() const { return m_AIState.GetPlanObjectives(); }
	void GetCounterPosition(int& x, int& y, int& z) const { m_Display.GetCounterPosition(x, y, z); }
	void SetCounterPosition(int x, int y, int z) { m_Display.SetCounterPosition(x, y, z); }
	bool IsTrespassing() const { return m_Movement.IsTrespassing(); }
	void SetTrespassing(bool trespassing)
	{
		m_Movement.SetTrespassing(trespassing);
		MarkHourInputsChanged();
	}
	CFixedPoint GetDigIn() const { return m_DigIn; }
	void SetDigIn(const CFixedPoint& digIn)
	{
		m_DigIn = digIn;
		MarkHourInputsChanged();
	}
	int GetIntelLevel() const { return m_IntelLevel; }
	// Recomputes how well the local player sees the unit (9 for its own, same-faction and
	// allied units, else its province's level for the player) and answers it.
	int UpdateVisibility();
	// The same in a walk over many units (the hourly one over every country's units): the
	// walk reads the game state and the player once and keeps the last owner's answer to
	// the shared-intel test, which units of one country's list share.
	struct SVisibilityWalk
	{
		SVisibilityWalk();
		CCountryTag m_Player;
		int32_t m_OwnerIndex = -1;
		bool m_OwnerShares = false;
	};
	int UpdateVisibility(SVisibilityWalk& walk);
	void SetIntelLevel(int level)
	{
		m_IntelLevel = level;
		++s_IntelLevelsSetApart;
	}
	// Grows whenever a unit's level is set from outside, where it may differ from what the
	// visibility walk would set (a move sets it as the walk does).
	static uint64_t GetIntelLevelsSetApart() { return s_IntelLevelsSetApart; }
	const CUnitPlan& GetPlan() const { return m_Plan; }
	CUnitPlan& GetPlan() { return m_Plan; }
	// The whole-plan command's take-over (CUnitPlan::TakePlan).
	void SetPlan(const CUnitPlan& plan) { m_Plan.TakePlan(plan); }
	SCachedAIEstimate GetCachedAIEstimateEntry(int index) const
	{
		SCachedAIEstimate entry = m_CachedAIEstimates[index];
		entry.m_Valid = entry.m_Valid && GetMissedTurns() == 0;
		return entry;
	}
	void InvalidateCachedAIEstimates()
	{
		m_CachedAIEstimates[0].m_Valid = false;
		m_CachedAIEstimates[1].m_Valid = false;
	}
	// The computer player's score of the unit's leader for the unit (0 without a real
	// leader), rewritten at each of its leader reviews; only the machine that runs the
	// computer player has it, so it is not saved.
	float GetAILeaderScore() const { return m_AIState.GetLeaderScore(); }
	void SetAILeaderScore(float score) { m_AIState.SetLeaderScore(score); }

	// --- sub-units (what sub-units ask of their unit)
	// Combat values, losses, attrition and experience (unitlosses.cpp).
	// (soft + hard attack + defensiveness + toughness) x average organisation % x
	// strength %, of the combined definition.
	CFixedPoint GetCombatValue() const;
	// The sub-units' combat widths x (1 + the owner's combat width modifier), at least 1.
	CFixedPoint GetCombatWidth() const;
	// The chance that the unit is reinforced in a combat round as attacker or defender.
	CFixedPoint GetReinforceChance(bool attacker) const;
	// Applies every sub-unit's pending losses; manpowerLost becomes the manpower lost.
	// Armies give part of it back to the owner and cost it officers, and may shatter;
	// transport losses pass on to the carried units.
	void ApplyPendingLosses(CFixedPoint& manpowerLost);
	// The same for the sub-units of one type only.
	void ApplyLossesOfType(CFixedPoint& manpowerLost, const CSubUnitDefinition& type);
	// The share of lost manpower that returns to the owner.
	void ReturnCasualtyManpower(const CFixedPoint& lost);
	// A day's attrition of an army out of combat; totalLost becomes the strength lost.
	void ApplyAttrition(CFixedPoint& totalLost);
	// Experience for the sub-units and the leaders; 0 takes the amount from the combats.
	void GainExperience(const CFixedPoint& amount);

	// --- movement and bases (movement, retreat, bases, engagement, transport, arrival)

	// Movement (unitmovement.cpp). The path is a list of province ids, next first; the
	// caller has found it (AddMovement searches nothing).
	// Appends the path; with replace the old path goes first, and the progress towards
	// the next province survives only when both paths begin with the same province.
	void AddMovement(const CList<int>& path, bool replace);
	// Stops: no path, no progress, default dates; with giveNoneOrder also a new "none"
	// order. A unit left standing on enemy-held ground takes it.
	void CancelMovement(bool giveNoneOrder);
	// One hour's step (advance adds the hour's speed first): true when the unit stepped
	// and has progress enough for a further step now.
	bool ProgressMovement(bool advance);
	// Puts the unit (and what it carries) into the province.
	void SetLocation(CProvince* province);
	// Hourly progress, its factor and the cost of the next step (0 with an empty path).
	void GetSpeed(CFixedPoint& speed) const;
	void GetSpeedModifier(CFixedPoint& factor) const;
	void GetNextStepCost(CFixedPoint& cost) const;
	// "UNITARRIVED_LAND", "UNITARRIVED_NAVAL" or "UNITARRIVED_AIR" for the local player's
	// units (an air group only at its base's province), never under a patrol order.
	void PostArrivalMessage() const;

	// Engagement, access and retreat choice (unitengagement.cpp).
	bool IsInCombatAt(const CProvince* province) const;
	// One of the unit's combats lets its units move away.
	bool CanDisengage() const;
	// Whether the country can get from one province to the other over land.
	static bool CanReachByLand(const CCountryTag& owner, const CProvince* from, const CProvince* to, int flag,
	                           bool safe, bool trespassing);
	bool CanEngage(const CUnit& other, bool offensive, const CProvince* province) const;
	// Whether this fleet's order lets it fight the other fleet.
	bool WillSeekCombatWith(const CUnit& other) const;
	// The province lies within the unit's range from its base (always for armies, for a
	// unit without a base and for rebasing orders).
	bool IsInRange(int province, int orderType) const;
	// The province to fall back to, or null. With randomise a land candidate may get a
	// bonus of 1.0 from the game random.
	CProvince* ChooseRetreatProvince(bool randomise) const;
	// The same country, the same faction, or marked allied.
	bool IsFriendlyTo(const CCountryTag& tag) const;
	bool IsContesting(const CProvince& province) const;
	bool IsActiveOnMap() const;
	// The last province of the path is held by an enemy of the owner.
	bool IsDestinationHostile() const;
	// The province holds a non-retreating army of an enemy of the owner.
	bool HasEnemyArmyIn(const CProvince& province) const;

	// Transport, positions and paths (unittransport.cpp).
	// A fleet or air group that is not fighting, moving or retreating has room for the army.
	bool CanTransport(const CArmy* army) const;
	// An air group at its airfield may drop the army.
	bool CanParadrop(const CArmy* army) const;
	// Whole transport weight and capability of the combined definition.
	int GetWholeTransportWeight() const;
	int GetWholeTransportCapability() const;
	// The first province of the path; 0 with an empty path.
	int GetPathHead() const;
	// Movement progress over the next step's cost (-0.001 for a zero cost, 0 without a path).
	CFixedPoint GetStepProgress() const;
	void SetStepProgress(const CFixedPoint& fraction);
	// The summed map distances of the steps still ahead.
	int GetRemainingPathLength() const;
	// The summed map distances of the plain route from start to target (0 without one).
	int GetPathLength(CProvince* start, CProvince* target);
	CFixedPoint GetWorkingListStrength() const;
	// Turns the figure towards the next province of the path.
	void TurnTowardsNextProvince();
	// The facing from the unit's place towards its place in the province, across the
	// map's seam where that is nearer.
	float GetFacingTowards(const CProvince& province) const;
	// The path arrows go back to the screen (nothing without graphics).
	void RemoveArrows();
	// The selection mark stands at the unit's place in its location, hidden for a fleet
	// in port and an air unit at its base (their base's marker shows them); it goes back
	// to the screen (nothing without one).
	void PlaceSelectionMark();
	void RemoveSelectionMark();
	CProjectionObject* GetSelectionMark() const { return m_Display.GetSelectionMark(); }

	// Leaves the old base's list and joins the new base's (null: no base).
	void JoinBase(CUnitBase* base);
	// Without brigades, ships or wings.
	bool HasNoSubUnits() const { return CList<CSubUnit*>::IsEmpty(); }

	// Arrival time and disengaging (unitarrival.cpp).
	CKyvDate GetArrivalDate() const;
	// The unit has been breaking off long enough to leave its combat.
	bool IsDisengageReady() const;

	// --- command (unit lists, link factors, leader modifiers, AI estimates, leader assignment)
	// The chain of command (unitcommand.cpp). Levels 0 to 3 are headquarters; a lower
	// level is a higher echelon.
	// The keyword of the unit's level ("none" outside 0..6).
	const char* GetCommandLevelToken() const;
	// The size symbol of the map counter: theatre 5, army group 4, army 3, corps 2,
	// division 1 with more than one sub-unit (else 0), fleet 1, air group 0, other 0.
	int GetEchelonSymbolIndex() const;
	// The highest unit above this one (the unit itself at the top of its chain).
	CUnit* GetTopParent() const;
	// The first army group going up from the unit itself; null when there is none.
	CUnit* GetArmyGroup() const;
	// At the top of its chain, or a fleet or air group below an army unit.
	bool IsHierarchyRoot() const;
	// The children, without air groups based on a carrier.
	int GetChildCountWithoutCarrierAir() const;
	// The unit stands somewhere below this one.
	bool IsDescendant(const CUnit* unit) const;
	// Whether the unit may go below the parent: only below a higher echelon; fleets and
	// air groups only below a headquarters; an army unit below a theatre always, below
	// any other parent only while it has at most four army children.
	bool CanAttachTo(const CUnit* parent) const;
	// Appends the unit and everything below it, each unit before its children.
	void CollectUnits(CList<CUnit*>& units);
	// Appends the unit's sub-units, then those of every unit below it.
	void CollectSubUnits(CList<CSubUnit*>& subUnits) const;
	// Counts the unit (when it is in the area or no valid area is given, is an army unit
	// or landOnly is off, is no headquarters or withHQ is on, and skipStrength is on or
	// its strength ratio is above 0.5) and every unit below it (headquarters not counted,
	// any area, any strength).
	int CountUnits(bool landOnly, bool withHQ, const COwnerArea* area, bool skipStrength) const;
	// Adds every descendant of the unit's kind (army or not), through units of that kind,
	// to the current map selection.
	void SelectSameKindDescendants();
	// The unit's own computer agent, else that of the nearest unit above that has one.
	CAIAgent* FindAIAgent() const;
	// The agent of the highest unit above that has one, else the unit's own; false when
	// the result is none.
	bool GetTopAIAgent(CAIAgent*& agent) const;

	// Leaders of the chain of command.
	bool HasLeader() const;
	// An active leader of the unit's kind (land for armies, sea for fleets, air for air
	// groups); with onlyFree one that commands no unit or this one.
	bool IsLeaderTypeSuitable(const CLeader& leader, bool onlyFree) const;
	// A suitable leader, for army units of the rank the level needs: a division rank 1
	// and only with more than one sub-unit, a corps 2, an army 3, army group and theatre 4.
	bool CanBeLedBy(const CLeader& leader, bool onlyFree) const;
	// The current leader's rank is enough for the level: theatre and army group 3, army
	// 2, corps 1; divisions always; fleets and air groups by the command limit.
	bool IsLeaderRankSufficient() const;
	// Armies always; a fleet or air group of no more sub-units than the leader may command.
	bool IsLeaderCommandLimitSufficient(const CLeader& leader) const;
	// The bonus of a trait effect (ETraitEffect): the leader's own traits of that effect,
	// plus half of the parent's bonus scaled by the radio link to it (a link out of range
	// passes nothing).
	CFixedPoint GetLeaderModifier(int effect) const;
	// The radio link from the unit to a higher unit: 1.0 for a headquarters at level 4 or
	// more, without a location of the headquarters, or within its range; 0 when this unit
	// has no location or the range is negative; otherwise minus the share of the distance
	// beyond the range, -(d - range) / d.
	CFixedPoint GetLinkFactor(const CUnit& headquarters) const;
	// A headquarters' radio range: its radio strength times the define of its level (the
	// theatre's, army group's, army's or corps' leader distance); 0 below corps level.
	CFixedPoint GetRadioRange() const;
	// The links from the unit up to the first parent below the level, multiplied: 1.0 at
	// that level; the product of their sizes, negative when a link on the way is out of
	// range (two bad links stay a penalty).
	CFixedPoint GetHQLinkFactor(int level) const;
	// Some link on the way to the top is below 1.0.
	bool IsOutOfHQRange() const;

	// Puts the best free leader of the owner in command (by skill, command limit and how
	// its traits fit the unit's make-up); no change when none suits.
	void AutoAssignLeader();
	// The automatic choice's score of a leader for this unit.
	int64_t ScoreLeader(const CLeader& leader) const;
	// Leaves the parent; with tellAI the first computer agent on the way up recounts its
	// forces without the unit. The unit's own agent of a military command is released.
	void DetachFromParent(bool tellAI);

	// Small state of the chain of command.
	// A join order aimed at the unit was made or removed.
	void MarkJoinChanged() { m_Chain.SetJoinChanged(true); }
	void ClearJoinChanged() { m_Chain.SetJoinChanged(false); }
	bool IsJoinChanged() const { return m_Chain.IsJoinChanged(); }
	// Asks for a display refresh.
	void SetDirty() { SetDisplayDirty(true); }
	// The computer player's two estimates: false while the slot (0 or 1) is not valid.
	bool GetCachedAIEstimate(int slot, float& value) const;
	void SetCachedAIEstimate(int slot, float value);

	// --- real values (strength, counts and state computed from the sub-units; province lists)

	// --- save and load (saved parents, counters, order-of-battle data)

	// --- convoy raids
	// Convoy raids (convoyraid.cpp). A fleet or an air group attacks an enemy convoy
	// passing through its location: true when a raid was fought, false when nothing was
	// attacked or the convoy's escort turned the raider away. The raiding orders call it
	// every 12 hours of their mission.
	bool RaidConvoys();
	// The raid strength and the detection: the attack sums convoy_attack (a fleet) or
	// sea_attack (an air group) x strength / 100 x organisation / 100 over the sub-units;
	// the detection is the highest surface_detection.
	void GetRaidValues(CFixedPoint& attack, CFixedPoint& detection) const;
	// The escort's defence: escorts x 5.000, over the path length when it has one, times
	// (1 + the convoy owner's escort bonus).
	static CFixedPoint GetEscortDefence(const CConvoy& convoy);
	// The strength the ships of a fleet have lost, transports and other ships apart, and
	// whether it has any ship that is no transport.
	static void GetConvoyFleetLosses(const CUnit& fleet, CFixedPoint& escortLoss, CFixedPoint& transportLoss,
	                                 bool& hadEscorts);

	// --- updates/supply/values (hourly and daily updates, values and composition,
	// supply and fuel, convoy raids)
	// Supply and fuel (unitsupply.cpp). The daily needs; plain leaves out every modifier.
	CFixedPoint GetSupplyConsumption(bool plain = false) const;
	CFixedPoint GetFuelConsumption(bool plain = false) const;
	// Both at once, from one walk over the sub-units.
	void GetConsumption(CFixedPoint& supplies, CFixedPoint& fuel, bool plain = false) const;
	// The factor on both needs: the owner's consumption modifier, less what the army
	// group's leader saves over the links, plus the leaders' consumption trait; at least 0.
	CFixedPoint GetConsumptionFactor() const;
	// Once a day: both ratios from the province network or, with the arcade setting, from
	// the home country's pool; goods move and the country's records are booked.
	void DrawDailySupplies();
	// The province where the unit draws: its base's (or its carrier's base's), else its
	// location, else the home country's acting capital; null when there is none.
	CProvince* GetSupplyingProvince() const;
	// A fleet that is not standing at its base's province.
	bool IsFleetAwayFromBase() const;
	// Stocks the entered province with some days of the unit's needs from the province it
	// came from (a land one) or from the owner's pool.
	void TakeSupplyStock(CProvince* province, bool airborne);
	// Combat membership: a bombing takes the bombing slot, any other combat joins the list
	// once.
	void AddCombat(CCombat* combat);
	void RemoveCombat(CCombat* combat);
	// Leaves every combat and the bombing (each combat lets the unit go).
	void LeaveAllCombats();
	// A combat of the unit has someone on the other side (bombings only when asked).
	bool IsEngagedInCombat(bool withBombings) const;
	// The owner attacks in the local combat of the unit's kind (else in its first combat).
	bool IsAttackerInLocalCombat() const;
	// The local player's country fights on either side of one of the unit's combats.
	bool IsLocalPlayerInCombat() const;
	// May the unit be ordered to the province (its own location always).
	bool CanMoveTo(CProvince* province, bool safePath, bool noEnemyGround);

	// Hourly and daily steps (unitupdate.cpp): the attack delay of one hour.
	void UpdateAttackDelay();
	// The order is of the type with that keyword id.
	bool IsOrderOfType(int keyword) const;
	bool IsOrderOfType(const char* keyword) const;
	// Values over the sub-units (unitvalues.cpp). Means are sums over the count; a unit
	// without sub-units has 0 for every sum and mean.
	static constexpr int NAVAL_CATEGORY_COUNT = 5;
	// Strength ratio and organisation ratio: the means over the sub-units of strength over
	// maximum strength and organisation over maximum organisation (raw -1 for a sub-unit
	// whose maximum is 0); as fixed point and as floating point.
	void GetRatios(CFixedPoint& strength, CFixedPoint& organisation) const;
	void GetRatiosFloat(float& strength, float& organisation) const;
	// 100 without sub-units; 100000 without sub-units; null without sub-units (the first
	// of equally weak ones).
	CFixedPoint GetLowestOrganisation() const;
	CFixedPoint GetLowestStrength() const;
	CSubUnit* GetWeakestSubUnit() const;
	CFixedPoint GetStrengthOfType(const CSubUnitDefinition& definition) const;
	int GetCountOfType(const CSubUnitDefinition& definition) const;
	// The table is sized to the sub-unit database and counts the sub-units by type index.
	void CountSubUnitsByType(std::vector<int>& counts) const;
	bool HasSubUnitOfType(int definitionIndex) const;
	// A sub-unit whose type has the key (see CSubUnitKey).
	bool HasSubUnitOfKey(const CSubUnitKey& key) const;
	// Ships that are not transports, and ships that are.
	int GetWarshipCount() const;
	int GetTransportShipCount() const;
	// Naval categories: 0 submarine, 1 transport, 2 other warship, 3 carrier, 4 capital.
	static int GetNavalCategory(const CSubUnitDefinition& definition);
	void CountByNavalCategory(int counts[NAVAL_CATEGORY_COUNT]) const;
	bool HasNavalCategory(int category) const;
	bool HasCarrierSubUnit() const;
	static void TallyNavalCategory(CFixedPoint totals[NAVAL_CATEGORY_COUNT], const CSubUnitDefinition& definition,
	                               const CFixedPoint& value);
	// The lead sub-unit's type and what it gives the unit.
	const CSubUnitDefinition* GetFirstSubUnitDefinition() const;
	CString GetSpriteName() const;
	CString GetTypeNameForLevel(int level) const;
	CString GetVisibleTypeName() const;
	CString GetGraphicalCultureName() const;
	// The AI's class of the unit's make-up, 0 (headquarters) to 9 (no sub-units).
	int ClassifyComposition() const;
	// The built-in sub-unit types the computer player looks for in a division, one bit
	// each: whether the unit holds a sub-unit of the type (its keyword id and key).
	enum ESubUnitKeyMark : uint8_t
	{
		KEY_MARK_NONE = 0,
		KEY_MARK_GARRISON = 1,
		KEY_MARK_MILITIA = 2,
		KEY_MARK_POLICE = 4,
		KEY_MARK_PARATROOPER = 8,
	};
	// The mark of a built-in keyword id, KEY_MARK_NONE for a type without one.
	static ESubUnitKeyMark GetSubUnitKeyMark(int keywordId);
	bool HasSubUnitKeyMark(ESubUnitKeyMark mark) const
	{
		RefreshComposition();
		return (m_SubUnitCache.GetKeyMarks() & mark) != 0;
	}
	// A sub-unit's type changed: the class and marks are worked out again when next asked.
	void ForgetComposition() const { m_SubUnitCache.ForgetComposition(); }
	// Calls add(index) with the database index of each sub-unit's type, in list order (a
	// null sub-unit gives -1). A unit of a few sub-units answers from the types it keeps
	// with its composition class, without reading the sub-units: the computer player and
	// the headquarters' daily force needs count the types of whole armies.
	template <class Add>
	void ForEachSubUnitType(Add&& add) const
	{
		RefreshComposition();
		if (m_SubUnitCache.ForEachKeptType(add))
			return;
		for (const CSubUnit* subUnit : *this)
			add(SubUnitTypeIndex(subUnit));
	}
	// The combined definition, the null type while the unit has none.
	const CSubUnitDefinition& GetCombined() const;
	CFixedPoint GetRadioStrength() const { return m_RadioStrength; }
	// Whole units of the combined transport weight and capability; the mean softness.
	CFixedPoint GetTransportWeight() const;
	CFixedPoint GetTransportCapability() const;
	CFixedPoint GetSoftness() const;
	// Combat: the strength share in whole tenths (at least 0.1), whether a hit lands given
	// the hits the unit can fend off this round, the round's losses shared out by maximum
	// strength, and the round's modifiers.
	CFixedPoint GetStrengthFactor() const;
	bool TakesHit(const CFixedPoint& capacity);
	// The chances of fending a hit off that TakesHit reads, with hits left to fend off and
	// without: a run of shots at one unit works them out once and passes them in.
	struct SHitAvoidance
	{
		CFixedPoint m_Defended;
		CFixedPoint m_Undefended;
	};
	SHitAvoidance GetHitAvoidance() const;
	bool TakesHit(const CFixedPoint& capacity, const SHitAvoidance& avoidance);
	void DistributeLosses(const CFixedPoint& strengthLoss, const CFixedPoint& organisationLoss);
	bool IsDestroyedByPendingLosses() const;
	void ClearCombatModifiers();
	// The combat modifiers and multipliers in a save (see unit.cpp): written when a battle
	// left any; the reader takes the key and is true when it was one of them.
	void WriteCombatModifiers(CWriter& writer) const;
	bool ReadCombatModifiers(CReader& reader, int key);
	void AddCombatModifier(const CFixedPoint& value, const CFixedPoint& attack, const CFixedPoint& defence);
	int GetDefendedHits() const { return m_Combat.GetDefendedHits(); }
	// Every sub-unit is an air wing that flies from carriers, and there is one at least.
	bool IsCarrierAirGroup() const;
	bool HasSubUnits() const { return !CList<CSubUnit*>::IsEmpty(); }
	// The country whose officers and supplies the unit uses: the expeditionary owner when
	// set, else the owner; and that country's officer ratio (1.0 without a country).
	CCountry* GetHomeCountry() const;
	CFixedPoint GetHomeOfficerRatio() const;
	// The combats the unit takes part in (bombings apart).
	const CList<CCombat*>& GetCombatList() const { return m_CombatList; }
	bool IsInAnyCombat() const { return !m_CombatList.IsEmpty(); }
	// One hour of organisation regain for every sub-unit, by supplies, infrastructure,
	// officers, room at the base and the owner's regain modifier; nothing in combat or
	// aboard a fleet at sea.
	void RegainOrganisation();
	// The rate of that regain (-1 without supplies), which every sub-unit's regain scales.
	CFixedPoint GetOrganisationRegainRate() const;
	// The infrastructure of the location that the rate reads (-1 at sea or nowhere).
	int32_t GetRegainInfrastructureRaw() const;
	// Hours before the unit may attack: set anew from the defines, a draw of the game
	// random, the officer ratio and the technology; at least 12 hours.
	void SetAttackDelay();
	CFixedPoint GetAttackDelayHours() const { return m_AttackDelayHours; }
	void SetAttackDelayHours(const CFixedPoint& hours)
	{
		m_AttackDelayHours = hours;
		Wake();
	}
	// The share of full strength an army needs to push into enemy-held ground: the officer
	// ratio, the experience and the leader's skill lower it.
	CFixedPoint CalculateRequiredStrengthRatio() const;
	void ResetDefendedHits() { m_Combat.ResetDefendedHits(); }


protected:
	// The quiet hour (below): the owner's values the last full step saw.
	using SQuietOwnerValues = SUnitQuietOwnerValues;
	// The fields the hour of a unit that stands still reads and writes come first, packed
	// together so that such an hour touches as few cache lines as it can; the other
	// fields of every hourly step follow. A unit's hour asks for this memory ahead of its
	// turn from m_QuietRevision up to m_HasOwnHourlyStep (PrefetchHourlyFieldsAt).
	// The world revision the last full step found the unit quiet in (0: not quiet): quiet
	// while no world-wide change and no change of its province came after it.
	uint64_t m_QuietRevision = 0;
	// The revision in which every sub-unit was found at full organisation (0: not), or,
	// with m_SettledEmpty, out of supplies with none left, or, with m_SettledStill, where
	// the regain at the rate of that moment moves none of them (see IsOrganisationSettled).
	uint64_t m_SettledRevision = 0;
	SQuietOwnerValues m_QuietOwner;
	CCombat* m_pBombing = nullptr;
	CList<CCombat*> m_CombatList;
	CList<int> m_Path;
	CFixedPoint m_SuppliesRatio = CFixedPoint::FromRaw(1000);
	CFixedPoint m_DigIn;
	CFixedPoint m_AttackDelayHours;
	int m_RecentBombingHours = 0;
	int m_RecentAirCombatHours = 0;
	SCachedAIEstimate m_CachedAIEstimates[2];
	bool m_HasRealOrder = false;
	bool m_Expanded = false;
	bool m_Retreating = false;
	bool m_DisplayDirty = false;
	bool m_WasParadropped = false;
	bool m_SettledEmpty = false;
	// Settled below the maximum: the regain rounds to nothing at these exact supplies and
	// infrastructure of the location (GetRegainInfrastructureRaw), which the unit compares
	// each hour instead of sleeping.
	bool m_SettledStill = false;
	int32_t m_SettledSupplies = 0;
	int32_t m_SettledInfrastructure = 0;
	// The last regain moved a sub-unit that it left between 0 and its maximum: the same
	// rate moves it again, so the hour's end need not look for settled organisation.
	bool m_RegainMoving = false;
	// The first nodes of the sub-unit list and their sub-units as the last organisation
	// regain met them, with the list's change count and size then. The walk ahead asks
	// for their memory from these, where it would wait on the nodes one by one; it reads
	// them only while the list has not changed since.
	static constexpr size_t SUB_UNIT_HINTS = 4;
	const CListNode<CSubUnit*>* m_SubUnitNodeHints[SUB_UNIT_HINTS] = {};
	CSubUnit* m_SubUnitHints[SUB_UNIT_HINTS] = {};
	// Their types as they were then, only ever asked for ahead (a type may have been
	// replaced since).
	const CSubUnitDefinition* m_SubUnitTypeHints[SUB_UNIT_HINTS] = {};
	int m_SubUnitHintCount = -1;
	uint16_t m_SubUnitHintChanges = 0;
	// Calls visit(node, subUnit) for each node the hints hold, with its sub-unit (which
	// may be null), while the hints are current; false, with no call, when they are not.
	template <class Visit>
	bool VisitSubUnitHints(Visit&& visit) const
	{
		if (!HasCurrentSubUnitHints())
			return false;
		for (size_t hint = 0; hint < SUB_UNIT_HINTS && m_SubUnitNodeHints[hint] != nullptr; ++hint)
			visit(m_SubUnitNodeHints[hint], m_SubUnitHints[hint]);
		return true;
	}
	// Whether the hints hold the whole list as it stands, so that a walk may read the
	// sub-units from them and no node: current, no more sub-units than hints, none marked
	// removed (a marked node stays linked and counted until the purge), and the list's
	// first and last nodes the hints' own (the change count wraps round).
	bool HintsHoldWholeList() const
	{
		const CList<CSubUnit*>& list = *this;
		const int count = list.GetSize();
		return count > 0 && count <= static_cast<int>(SUB_UNIT_HINTS) && !list.HasMarkedNodes() &&
		       HasCurrentSubUnitHints() && m_SubUnitNodeHints[0] == list.GetHead() &&
		       m_SubUnitNodeHints[count - 1] == list.GetTail();
	}
	// Calls visit(subUnit) for every sub-unit in list order from the hints alone, for a
	// caller that has found HintsHoldWholeList.
	template <class Visit>
	void VisitSubUnitsFromHints(Visit&& visit)
	{
		for (int hint = 0; hint < CList<CSubUnit*>::GetSize(); ++hint)
			visit(m_SubUnitHints[hint]);
	}
	// Calls visit(subUnit) for every sub-unit in list order: from the hints while they
	// hold the whole list, else by the list's nodes.
	template <class Visit>
	void VisitSubUnitsQuickly(Visit&& visit)
	{
		if (HintsHoldWholeList())
		{
			VisitSubUnitsFromHints(visit);
			return;
		}
		for (CSubUnit* subUnit : *this)
			visit(subUnit);
	}
	// Takes the hints from the sub-unit list as it stands.
	void RememberSubUnits();
	// The class has an hourly step of its own (a fleet's): the walk calls it.
	bool m_HasOwnHourlyStep = false;
	// Asleep in its country's roster: the walk passes the unit by (see Wake).
	bool m_Asleep = false;
	// The intel level of the location as the player sees it; beside the owner and the
	// location, which the visibility walk reads with it.
	int m_IntelLevel = 0;
	// The roster and place the unit has in its country's walk, and the turns it had had
	// there when it last caught up.
	CUnitHourlyRoster* m_pRoster = nullptr;
	int m_RosterSlot = -1;
	uint32_t m_SleepTurns = 0;
	friend class CUnitHourlyRoster;
	// The hourly turns a sleeping unit has passed since it last caught up (0 awake).
	uint32_t GetMissedTurns() const;
	// Does the work of the missed quiet hours (the counters and AI estimates).
	void CatchUpMissedTurns();
	void WakeFromSleep();
	CCountryTag m_Owner;

private:
	// The start and end dates of the unit's order, beside the order and the location: every
	// hour of a move or attack order reads the start with them.
	CKyvDate m_StartDate;
	CKyvDate m_EndDate;

protected:
	COrder* m_pOrder = nullptr;
	CProvince* m_pLocation = nullptr;
	CUnitBase* m_pBase = nullptr;
	CUnit* m_Parent = nullptr;
	int m_CommandLevel = LEVEL_DIVISION;
	// Beside the command level and the owner, which the computer player's walks over a
	// province's units read with it.
	int m_AITargetProvince = 0;
	uint64_t m_SupportReadiness = 0;
	// The land sub-units as last counted, and the composition class with the key marks
	// and the types of a small unit as last worked out, each for the sub-unit list's
	// change count and size then: every country counts its units' land sub-units every
	// hour, and a walk over the sub-units waits on memory for each of them.
	mutable CUnitSubUnitCache m_SubUnitCache;
	// Counts the land sub-units and the officers needed from the list and keeps them.
	int CountSubUnits() const;
	static int SubUnitTypeIndex(const CSubUnit* subUnit);
	int WorkOutComposition() const;
	void RefreshComposition() const
	{
		const CList<CSubUnit*>& subUnits = *this;
		if (!m_SubUnitCache.HasComposition(subUnits.GetLinkChanges(), subUnits.GetSize()))
			WorkOutCompositionAndMarks();
	}
	void WorkOutCompositionAndMarks() const;
	// What the unit keeps of its movement beyond the path (which the quiet hour reads with
	// the fields above): the step's progress, the province stepped from, trespass and the
	// trespass test's answer, the last unreachable destination. Read by a moving unit,
	// whose hour asks for the whole unit ahead (PrefetchHourlyMove).
	CUnitMovementState m_Movement;
	// The support readiness below was counted and no sub-unit has changed since.
	bool m_SupportReadinessKnown = false;
	// The army part of the sub-units' maximum organisation (GetArmyOrganisationTerm),
	// kept until the chain of command above changes.
	mutable bool m_ArmyTermKnown = false;
	mutable bool m_HasArmyAbove = false;
	mutable CFixedPoint m_ArmyTerm;
	// Whether the hour's organisation regain would leave every sub-unit where it is.
	bool IsOrganisationSettled() const;
	// The supplies still match the kind of settled organisation (full or emptied).
	bool HasSettledSupplies() const;
	// Every sub-unit out of organisation, and a regain without supplies cannot give any.
	bool IsOrganisationEmptyForGood() const;
	static SQuietOwnerValues GetQuietOwnerValues(const CCountry* country);
	// After a full step: quiet when a further full step with the same inputs would change
	// nothing but the recent-combat counters and the AI estimates.
	void DecideQuietHour(bool actedOnWorld);
	// Every step of the hour, quiet or not.
	void FullHourlyUpdate();
	// The memory a full hour reads first, asked for at its start: the location, the next
	// province of the path, the sub-units with their types; then, after the orders' hour,
	// the types (when no hints named them) and the location's template.
	void PrefetchFullHour(const CProvince* next) const;
	void PrefetchFullHourTypes() const;
	// The quiet hour's own work.
	void RunQuietHour()
	{
		InvalidateCachedAIEstimates();
		--m_RecentBombingHours;
		--m_RecentAirCombatHours;
	}
	inline static bool s_QuietHoursEnabled = true;
	inline static uint64_t s_OwnerChanges = 0;
	inline static uint64_t s_IntelLevelsSetApart = 0;
	inline static uint64_t s_CommandLevelChanges = 0;
	inline static const CUnit* s_pRenaming = nullptr;
	inline static std::vector<uint64_t> s_TargetInputChanges;
	static void NoteTargetInputChangedOf(int ownerIndex);

private:
	CUnitCommandChain m_Chain;

	// --- model (fields of the unit data model, in their order)
	CUnitSwitches m_Switches;
	CList<CSubUnit*> m_WorkingSubUnits;
	CSubUnitDefinition* m_pCombinedDefinition = nullptr;
	// The country that lent the unit (the empty tag when not lent).
	CCountryTag m_ExpeditionaryOwner;
	CUnitCombatState m_Combat;
	CFixedPoint m_FuelRatio = CFixedPoint::FromRaw(1000);
	CUnitDisplay m_Display;
	CLeader* m_pLeader = nullptr;
	CUnitAIState m_AIState;
	CUnitPlan m_Plan;
	// The province id of the location, kept also where no province of that id exists.
	int m_LocationId = 0;

	void ReadSubUnit(CReader& reader, int key);
	void ReadLeader(CReader& reader);
	void CheckPlacement(const CProvince* province) const;

protected:
	// A child block of the unit: a new unit of the keyword's kind, owned like this one; null
	// (and deleted) when it ends without a location.
	CUnit* ReadChild(CReader& reader, int key);
	// The land command level the key names, -1 for none.
	static int LandLevelOfKey(CReader& reader, int key);

	// --- sub-units

	// --- movement and bases
	// What a step towards the head of the path reads of the way ahead, looked up once per
	// step and handed to its parts. It holds while the location and the path's head stay.
	struct SMoveStep
	{
		const CProvince* m_pFrom = nullptr;
		int m_NextId = 0;
		// The head of the path; null when the path is empty or the id names no province.
		CProvince* m_pNext = nullptr;
		// The location's adjacency towards the head; null when it lists none.
		const SAdjacency* m_pAdjacency = nullptr;
		// An army crossing between land and sea.
		bool m_Boarding = false;
		bool IsFor(const CUnit& unit) const;
	};
	void LookUpMoveStep(SMoveStep& step) const;
	// The phases of a full hour (FullHourlyUpdate), in their order, and what they share:
	// the step towards the path's head, whether a phase posted a command or queued the
	// unit's removal, and the owner country (looked up after the attack on approach).
	struct SFullHour
	{
		SMoveStep m_Step;
		bool m_ActedOnWorld = false;
		const CCountry* m_pOwner = nullptr;
	};
	// 1 to 4: the AI estimates and recent-combat counters, the order's hour, an air group on
	// a carrier given its protection order.
	void RunHourOrders();
	// 5, 6: experience in combat, the organisation regain out of it.
	void RunHourOrganisation();
	// 7: an army stepping towards enemy armies attacks them, or is caught between them.
	void AttackOnApproach(SFullHour& hour);
	// 8, 9: dig-in lost on the move and in peace, a paradrop's organisation cost.
	void UpdateDigInAndParadrop(const SFullHour& hour);
	// 10 to 12: distant combats left, the attack delay, the movement.
	void RunHourMovement(SFullHour& hour);
	// 13: standing where the country may no longer be makes the unit a trespasser.
	void UpdateTrespass(const SFullHour& hour);
	// 14 to 16: the figure's place, the arrival where the unit stands, the retreat's end.
	void SettleInPlace();
	// 17 to 20: a fleet leaves a port it may no longer use, worn-down rebels go, a fleet
	// drops excess cargo and an empty one is disbanded.
	void RunHourRemovals(SFullHour& hour);
	// 21 to 23: the nearest base, the recent-combat counters, the support sub-units'
	// readiness.
	void RunHourUpkeep();
	// ProgressMovement with the step the caller has looked up; the step is looked up
	// again when it no longer fits the unit, and is left fitting the unit's next step.
	bool ProgressMovement(bool advance, SMoveStep& step);
	void GetSpeed(const SMoveStep& step, CFixedPoint& speed) const;
	void GetSpeedModifier(const SMoveStep& step, CFixedPoint& factor) const;
	void GetNextStepCost(const SMoveStep& step, CFixedPoint& cost) const;
	// The steps of an hour after the hold-backs; false when the hour's step ends. The
	// cost of the step is left in cost.
	bool StepTowardsNextProvince(bool advance, const SMoveStep& step, CFixedPoint& cost);
	// The unit enters the next province of its path.
	void ArriveAtNextProvince(CProvince* next, const CFixedPoint& cost);

	// --- command (unit lists, link factors, leader modifiers, AI estimates, leader assignment)

	// --- real values (strength, counts and state computed from the sub-units; province lists)

	// --- save and load (saved parents, counters, order-of-battle data)

	// --- combats (combat/unitcombat.cpp)
	// The combats that still list the unit, and its bombing, forget it.
	void ForgetAllCombats();
	// Whether one of the unit's combats is fought in the province of the id.
	bool HasCombatIn(int province) const;
	// The movement speed of the first combat in which the unit stands among the attackers,
	// plus the define "COMBAT_MOVEMENT_SPEED"; zero when it attacks in none.
	CFixedPoint GetAttackingCombatSpeed() const;
	// Combats that are neither here nor next door lose the unit.
	void LeaveDistantCombats();

	// --- convoy raids (combat/convoyraid.cpp)
	// The convoy of the location the raider spots (one draw of the game random per
	// enemy convoy with transports); null when it spots none.
	CConvoy* SpotConvoy(const CFixedPoint& detection, const CFixedPoint& attack) const;
	// Builds the convoy's ships present as a fleet of the convoy owner that is never in
	// play, fights the five rounds against it and books the losses.
	void FightConvoy(CConvoy& convoy, CCountry& victim, const CFixedPoint& baseDamage);

	// --- updates/supply/values
	CFixedPoint m_RadioStrength;
	// Which support sub-units were ready at the last hourly check, one bit each in order.

	// --- orders
	// While one of the order's own calls runs (Start, HourlyUpdate, DailyUpdate), an order
	// replaced by SetOrder waits here and is freed when the outermost call has returned:
	// an order may replace itself and still return from its call.
	class COrderCall
	{
	public:
		explicit COrderCall(CUnit& unit) : m_Unit(unit) { ++m_Unit.m_OrderCalls; }
		~COrderCall()
		{
			if (--m_Unit.m_OrderCalls == 0 && !m_Unit.m_RetiredOrders.empty())
				m_Unit.FreeRetiredOrders();
		}
		COrderCall(const COrderCall&) = delete;
		COrderCall& operator=(const COrderCall&) = delete;

	private:
		CUnit& m_Unit;
	};
	void FreeRetiredOrders();
	std::vector<COrder*> m_RetiredOrders;
	int m_OrderCalls = 0;
};

class CArmy : public CUnit
{
public:
	CArmy();
	~CArmy() override;

	int GetSelectableType() const override;
	CArmy* AsArmy() override { return this; }
	const CArmy* AsArmy() const override { return this; }
	bool IsArmy() const override { return true; }
	bool IsNavy() const override { return false; }
	bool IsAir() const override { return false; }
	bool HasCombatReadySubUnit() const override;
	bool IsProvinceAccessible(const CProvince& province) const override;
	CString GetCounterText() const override;
	int GetAttackRating() const override;
	int GetDefenceRating() const override;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Goes below the unit whose id "parent" gave.
	void ResolveSavedParentHere();

	// --- model
	int GetStagingProvince() const { return m_StagingProvince; }
	void SetStagingProvince(int province) { m_StagingProvince = province; }
	int GetTarget() const { return m_Target; }
	void SetTarget(int province) { m_Target = province; }
	// The carrying units of the army as their kinds (null for a carrier of another kind).
	CNavy* GetCarryingFleet() const;
	void SetCarryingFleet(CNavy* fleet);
	CAir* GetCarryingAir() const;

	// --- sub-units

	// --- movement and bases
	// The fleet aboard which the army sails (null: none); boarding or leaving ends the
	// dig-in and the staging province, and leaving clears the target too.
	void SetCarryingNavy(CNavy* fleet);
	bool IsCarriedByFleet() const { return GetCarryingFleet() != nullptr; }

	// --- command (unit lists, link factors, leader modifiers, AI estimates, leader assignment)

	// --- real values (strength, counts and state computed from the sub-units; province lists)

	// --- save and load (saved parents, counters, order-of-battle data)

	// --- convoy raids

	// --- updates/supply/values

private:
	// --- model
	int m_StagingProvince = 0;
	int m_Target = 0;

	// --- sub-units

	// --- movement and bases

	// --- command (unit lists, link factors, leader modifiers, AI estimates, leader assignment)

	// --- real values (strength, counts and state computed from the sub-units; province lists)

	// --- save and load (saved parents, counters, order-of-battle data)

	// --- convoy raids

	// --- updates/supply/values
};

class CNavy : public CUnit
{
public:
	CNavy();
	~CNavy() override;

	int GetSelectableType() const override;
	CNavy* AsNavy() override { return this; }
	const CNavy* AsNavy() const override { return this; }
	bool IsArmy() const override { return false; }
	bool IsNavy() const override { return true; }
	bool IsAir() const override { return false; }
	void SetGraphicsOwner(CGraphicsOwner* owner) override;
	void HourlyUpdate() override;
	bool IsProvinceAccessible(const CProvince& province) const override;
	void UpdateCounter() override;
	void UpdateCounter(float elapsed, bool counterMode, int value, bool moving) override;
	CString GetCounterText() const override;
	int GetAttackRating() const override;
	int GetDefenceRating() const override;
	// Two numeric queries that answer 0 for fleets and air groups.
	virtual int GetNumericQuery1() const { return 0; }
	virtual int GetNumericQuery2() const { return 0; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// The fleet's ships by class: each counts in the first class that fits, in the order
	// capital ("capital"), transport ("transport"), submarine ("is_sub"), carrier
	// ("carrier_size" above 0), other.
	struct SShipClasses
	{
		int m_Submarines = 0;
		int m_Transports = 0;
		int m_Others = 0;
		int m_Carriers = 0;
		int m_Capitals = 0;
	};
	SShipClasses CountShipClasses() const;
	// The first ship of the fleet, in order, with a "carrier_size" above 0 whose whole
	// wings hold the sub-units based on it already plus every sub-unit of the air unit;
	// null when none has room.
	CShip* FindCarrierShipFor(const CUnit& airUnit) const;

	// Hours during which the fleet searches for no other fleet after leaving a combat
	// (the manager's engagement test reads it).
	int GetEngagementPause() const { return m_EngagementPause; }
	void SetEngagementPause(int hours) { m_EngagementPause = hours; }

	// --- model
	CList<CUnit*>& GetTransportedUnits() { return m_TransportedUnits; }
	const CList<CUnit*>& GetTransportedUnits() const { return m_TransportedUnits; }
	int GetAtSea() const { return m_AtSea; }
	void SetAtSea(int hours)
	{
		m_AtSea = hours;
		MarkHourInputsChanged();
	}

	// --- sub-units

	// --- movement and bases
	void FindNearestBase() override;
	// Takes the army aboard.
	void LoadUnit(CArmy* army);
	// Puts the army ashore where it stands; arrival: it also draws its supply stock there.
	void UnloadUnit(CArmy* army, bool arrival);
	// Puts every transported army ashore.
	void UnloadAll();
	// The base named by a save ("base" = province id): the province's naval base, or an
	// Error line and no change when the province has none.
	void ReadBase(int provinceId);

	// --- command (unit lists, link factors, leader modifiers, AI estimates, leader assignment)

	// --- real values (strength, counts and state computed from the sub-units; province lists)

	// --- save and load (saved parents, counters, order-of-battle data)

	// --- convoy raids

	// --- updates/supply/values
	// While the transported units weigh more than the fleet can carry, the first of them
	// with sub-units loses its first one; a unit left empty goes.
	void DropExcessCargo();
	// The air groups based on the fleet's carriers join the fleet's combats and bombing.
	void LaunchCarrierAirGroups();

private:
	int m_EngagementPause = 0;
	// --- model
	CList<CUnit*> m_TransportedUnits;
	int m_AtSea = 0;

	// --- sub-units

	// --- movement and bases

	// --- command (unit lists, link factors, leader modifiers, AI estimates, leader assignment)

	// --- real values (strength, counts and state computed from the sub-units; province lists)

	// --- save and load (saved parents, counters, order-of-battle data)

	// --- convoy raids

	// --- updates/supply/values
};

class CAir : public CUnit
{
public:
	CAir();
	~CAir() override;

	int GetSelectableType() const override;
	CAir* AsAir() override { return this; }
	const CAir* AsAir() const override { return this; }
	bool IsArmy() const override { return false; }
	bool IsNavy() const override { return false; }
	bool IsAir() const override { return true; }
	bool CanStepInto(const CProvince* province) const override;
	void DailyUpdate() override;
	bool CanEnterProvince(const CProvince* province) const override;
	CString GetCounterText() const override;
	int GetAttackRating() const override;
	int GetDefenceRating() const override;
	virtual int GetNumericQuery1() const { return 0; }
	virtual int GetNumericQuery2() const { return 0; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// --- model
	CList<CUnit*>& GetCarriedUnits() { return m_CarriedUnits; }
	const CList<CUnit*>& GetCarriedUnits() const { return m_CarriedUnits; }

	// --- sub-units

	// --- movement and bases
	void FindNearestBase() override;
	// Takes the army aboard.
	void LoadUnit(CArmy* army);
	// Takes the army off where the air group stands; stock: it draws airborne supplies.
	void UnloadUnit(CArmy* army, bool stock);
	// Drops every carried army where the air group stands; over enemy-held ground they
	// count as paradropped and their attack delay is set anew.
	void DropCarriedUnits();
	// The land units the air group carries.
	bool HasTransportedUnits() const { return !m_CarriedUnits.IsEmpty(); }
	// The base named by a save: the province's air base.
	void ReadBase(int provinceId);
	// An air group whose airfield fell to an enemy moves to the nearest airfield of its
	// side, or is lost when there is none.
	void CheckBase();

	// --- command (unit lists, link factors, leader modifiers, AI estimates, leader assignment)

	// --- real values (strength, counts and state computed from the sub-units; province lists)

	// --- save and load (saved parents, counters, order-of-battle data)

	// --- convoy raids

	// --- updates/supply/values

private:
	// --- model
	CList<CUnit*> m_CarriedUnits;

	// --- sub-units

	// --- movement and bases

	// --- command (unit lists, link factors, leader modifiers, AI estimates, leader assignment)

	// --- real values (strength, counts and state computed from the sub-units; province lists)

	// --- save and load (saved parents, counters, order-of-battle data)

	// --- convoy raids

	// --- updates/supply/values
};


// Runs ahead of a walk over a unit list that calls every unit's hourly step, and asks for
// the memory of the units a few places further on: the hour of a large army is mostly
// spent waiting for memory, and a unit that asks only when its turn comes waits for each
// load in turn. Asked early, the loads of several units are under way at once. The walk
// calls Advance once before each unit's step. Only a locked list may change during the
// walk (its removed nodes stay linked); the prefetches themselves change nothing.
//
// The first stage (the nodes and the units' own fields) reads the addresses the walk
// before it wrote down (CUnitHourlyWalkMemory), so it does not wait for one node to
// arrive before it can ask for the next; the later stages, which read the units, follow
// the list itself, whose nodes the first stage has asked for by then. The walk writes
// down the nodes it meets for the next hour as it goes.
class CUnitHourlyPrefetch
{
public:
	CUnitHourlyPrefetch(const CList<CUnit*>& units, CUnitHourlyWalkMemory& memory);
	~CUnitHourlyPrefetch();
	CUnitHourlyPrefetch(const CUnitHourlyPrefetch&) = delete;
	CUnitHourlyPrefetch& operator=(const CUnitHourlyPrefetch&) = delete;
	void Advance();

private:
	// How many places ahead each stage works: the nodes and the units' own fields first,
	// then what a moving unit reads through them, then its next province, then the
	// province types (land or sea, adjacencies) of both ends of its step.
	static constexpr int FIELDS_AHEAD = 12;
	static constexpr int MOVE_AHEAD = 6;
	static constexpr int NEXT_AHEAD = 3;
	static constexpr int TEMPLATES_AHEAD = 1;
	using CNode = CListNode<CUnit*>;
	// The unit of a node still in the list, or null.
	static const CUnit* UnitOf(const CNode* node)
	{
		return node != nullptr && !node->IsRemoved() ? node->GetData() : nullptr;
	}
	friend class CUnit;
	// The owner's quiet values, as the walk last worked them out: quiet hours change
	// nothing of a country, so they hold while only quiet hours run. Anything else that
	// runs during the walk (a full step, a unit's removal) forgets them.
	const CUnit::SQuietOwnerValues& GetOwnerValues(const CCountry* country);
	CUnit::SQuietOwnerValues m_OwnerValues;
	bool m_OwnerValuesKnown = false;

public:
	void ForgetOwnerValues() { m_OwnerValuesKnown = false; }

private:
	void PrefetchRemembered(size_t at) const;
	void Remember(const CNode* node, const CUnit* unit);
	CUnitHourlyWalkMemory& m_Memory;
	// The entries the last walk left.
	size_t m_Remembered = 0;
	// The remembered entry the first stage asks for next.
	size_t m_Fields = 0;
	// The entries written down in this walk.
	size_t m_Written = 0;
	const CNode* m_pMove = nullptr;
	const CNode* m_pNext = nullptr;
	const CNode* m_pTemplates = nullptr;
};

// The hit test's draws of the game random, by the two numbers of their random log lines.
namespace UnitHitDraws
{
constexpr int UNIT_DRAWS = 41;  // the units' own first number
constexpr int EXTRA_HIT = 111;  // one hit more, by the fraction of the capacity
constexpr int AVOIDS_HIT = 112; // the hit is avoided, by the avoidance chance
}  // namespace UnitHitDraws

// The hit test and the round's modifiers run for every shot and modifier of every
// combat: inline, so that a run of shots at one target works its capacity out once.
inline bool CUnit::TakesHit(const CFixedPoint& capacity, const SHitAvoidance& avoidance)
{
	int hits = capacity.GetTruncated();
	const int fractionPercent = (capacity.GetRaw() % 1000) / 10;
	if ((GetRandomInteger(UnitHitDraws::UNIT_DRAWS, UnitHitDraws::EXTRA_HIT) & 0x7fffffff) % 100 < fractionPercent)
		++hits;
	hits -= m_Combat.GetDefendedHits();
	CFixedPoint chance;
	if (hits > 0)
	{
		chance = avoidance.m_Defended;
		m_Combat.AddDefendedHit();
	}
	else
		chance = avoidance.m_Undefended;
	int percent = chance.GetTruncated();
	if (percent > 99)
		percent = 99;
	return (GetRandomInteger(UnitHitDraws::UNIT_DRAWS, UnitHitDraws::AVOIDS_HIT) & 0x7fffffff) % 100 >= percent;
}

inline void CUnit::AddCombatModifier(const CFixedPoint& value, const CFixedPoint& attack, const CFixedPoint& defence)
{
	m_Combat.AddModifier(value, attack, defence);
}
