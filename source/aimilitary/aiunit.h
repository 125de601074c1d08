#pragma once
// CAIUnit: the military AI's counterpart of one command of a country the computer runs
// (or of a headquarters whose plan a player handed to the computer): either a whole
// theatre of the country's strategy (a theatre AI unit, the root of a tree) or one
// headquarters unit below it. The country AI (ai/kyvai.h) creates, owns and updates
// them; each commands one HQ, sorts the units under that HQ into force lists, keeps the
// operations area, front positions and reserves of its command, and once per update
// drives the movement, transport, air, naval and attack passes (Process).
//
// Everything it decides reaches the game only as commands posted through the country AI
// (CKyvAI::PostCommand), so that every machine executes the same orders. The AI units
// live on the machine that runs the computer player only: the host saves them in the
// computer players' block (SaveState), and the plans they keep are saved with their
// units (aimilitary/unitplan.h).
//
// The class is defined over several files, one per family of passes:
//   aiunit.cpp          creation, binding, the driver Process, stance, reserve bookkeeping
//   aiunitforces.cpp    the force lists
//   aiunitevents.cpp    the unit events and the unit bookkeeping
//   aiunitopsarea.cpp   the operations area, planning refresh and power estimate
//   aiunitland*.cpp     fronts, values, availability, odds and land attacks, movement
//   aiunitnaval*.cpp, aiunitair*.cpp, aiunithq*.cpp   fleets, transport, air bases, HQs
//   aiunitmove*.cpp     front, garrison and reserve movement
//   aiunitairops*.cpp   the air groups' readiness, rebasing, reorganisation and missions
//   aiunittransport*.cpp, aiunitairborne.cpp   sea transport of armies, airborne drops
//   aiunitrequirements*.cpp   the theatres' wishes for air units, ships and divisions
//   aiunitstructure.cpp, aiunitadopt.cpp, aiunitselect.cpp, aiunitchecks.cpp   the
//                       command structure, adopted player plans, divisions given to
//                       other theatres, the periodic army checks
//
// Lists hold units as pointers between two rebuilds; a deleted unit leaves every list
// through the unit-deleted events (ForgetUnit), and no list ever holds a unit of another
// country.

#include "ai/aiplanner.h"
#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/list.h"
#include "country/countrytag.h"

#include <cstdint>
#include <memory>
#include <random>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

class CAccessAreaGroup;
class CAir;
class CArmy;
class CCommand;
class CCountry;
class CKyvAI;
class CNavy;
class CUnitMovementHooks;
class COwnerArea;
class CProvince;
class CProvinceTemplate;
class CProvinceFloat;
class CSupplyNetwork;
class CTheatre;
class CUnit;

// A province a division should hold, or a province of the operations area with its share
// of the front divisions. Made with new, owned by the list that holds it.
struct FrontPosition
{
	CProvince* province = nullptr;
	// 100 or 50 for a front position; the computed weight for an ops-area weight.
	float weight = 0.0f;
	// Divisions the position should get.
	int wanted = 0;
	// Divisions standing in it or heading for it.
	int assigned = 0;
	// Divisions standing in it.
	int present = 0;
	// The most divisions it may take.
	int capacity = 0;
};

// The defenders of a target province for the battle odds estimate, with the sums the
// estimate caches over them. Owned by the caller and reused for every estimate of the
// same target; the cache is dropped when the attackers stand in a different number of
// provinces.
struct SDefenderRecord
{
	CList<CUnit*> defenders;
	bool cached = false;
	float softAttack = 0.0f;
	float hardAttack = 0.0f;
	float softness = 0.0f;
	float defensiveness = 0.0f;
	int subUnits = 0;
	int attackerProvinces = 0;
};

class CAIUnit : public CAIPlanner
{
public:
	// The kinds of unit RequestUnit asks for.
	enum EUnitKind : int32_t
	{
		KIND_ARMY = 0,
		KIND_NAVY = 1,
		KIND_AIR = 2,
	};
	// The four uses of the air base candidates.
	enum EAirBaseUse : int32_t
	{
		AIRBASE_FIGHTER = 0,
		AIRBASE_BOMBER = 1,
		AIRBASE_NAVAL = 2,
		AIRBASE_TRANSPORT = 3,
		AIRBASE_USE_COUNT = 4,
	};

	// A planner of the country, owned by the country AI (null in tests that run a
	// planner on its own). Every field starts at its initial value.
	CAIUnit(const CCountryTag& country, CKyvAI* ai);
	// Detaches the unit (DetachUnit), withdraws the event subscriptions and deletes the
	// records the lists own.
	~CAIUnit() override;
	CAIUnit(const CAIUnit&) = delete;
	CAIUnit& operator=(const CAIUnit&) = delete;

	// ===================================================================================
	// The driver, its binding and its bookkeeping
	// ===================================================================================

	// The agent interface ------------------------------------------------------------
	bool IsAIUnit() const override { return true; }
	const char* GetTypeName() const override { return "AIUnit"; }
	// Empties the pending unit requests, runs Process and sets the countdown back to 1.
	void Tick() override;
	// Sets active, subscribes to the unit-deleted, unit-created and controller-changed
	// events and sets the tick countdown to 1 (SetActive).
	void Activate() override;
	void SetActive() { Activate(); }
	// Switches the plan of the unit off (an inactive-plan command), then the agent's
	// deactivation of the subtree.
	void Deactivate() override;
	// Takes the unit as this AI unit's HQ: AttachUnit.
	bool AddUnit(CUnit& unit) override;
	// The HQ leaves the AI unit: DetachUnit.
	void RemoveUnit(CUnit& unit) override;
	// A fleet let one of its armies ashore: the force lists are recalculated.
	void OnArmyUnloaded(CUnit& army, CProvince& province) override;
	// A unit left the chain of command below the AI unit.
	void MarkForRecalculation() override { m_ForceRecalcForceLists = true; }
	void RemoveFromForces(const CUnit* unit) override;

	// Saves ---------------------------------------------------------------------------
	// What the planner keeps from one update to the next (aiunitsave.cpp): its flags,
	// figures and lists, its units by id, its provinces by id. The working lists that
	// every pass fills afresh and the answers kept for speed are left out.
	void SaveState(class CAIPlannerState& state) const final;
	// Takes a saved planner up again: binds the headquarters without posting anything
	// (the game that saved had posted it already) and activates the planner. False when
	// the save names neither a theatre nor a headquarters that exists.
	bool RestoreState(const class CAIPlannerState& state) final;

	// Binding -------------------------------------------------------------------------
	// Binds the HQ once: false when a unit is already bound. Takes control of it, keeps
	// the operations area of the theatre, posts the plan's activation, recalculates the
	// force lists and the plan powers.
	bool AttachUnit(CUnit* unit);
	// Lets the HQ go when it leaves the AI unit (or is deleted).
	void DetachUnit(CUnit* unit);
	// Hands an army back to the country AI with the value: the fleet that carries only it
	// stops at its base, its reserve and garrison marks are cleared.
	void ReleaseArmy(CArmy* army, int value);

	CKyvAI* GetAI() const final { return m_pAI; }
	// The HQ this AI unit commands (null when none or it is gone).
	CUnit* GetUnit() const final;
	const CID& GetUnitId() const final { return m_UnitId; }
	// The AI unit above this one (null for a root or when the parent is another agent).
	CAIUnit* GetParentUnit() const;
	void SetParentUnit(CAIUnit* parent) { MoveTo(parent); }
	// The theatre of the tree: the object registered under the root's theatre id when the
	// root is an AI unit; null otherwise.
	CTheatre* GetTopUnit() const;
	// The HQ of the root AI unit; null when it has none.
	CUnit* GetTopHQ() const final;
	const CID& GetTheatreId() const final { return m_TheatreId; }
	void SetTheatreId(const CID& theatre) final { m_TheatreId = theatre; }
	// The bound theatre; null when the id names none.
	CTheatre* GetTheatre() const final;
	// The theatre id of the root of the tree.
	const CID& GetRootTheatreId() const;
	void SetRootTheatreId(const CID& theatre) final { (void)theatre; }
	// No unit, or a unit of command level 0 (theatre), and a theatre id set.
	bool IsTheatreAI() const;

	// The driver ----------------------------------------------------------------------
	// The per-update driver: the steps of the hour, spread over the day by the country
	// index (the hour offsets below).
	void Process();
	// The hour of the day (0..23) of a game date in hours, as Process counts it.
	static int GetHourOfDay(int64_t dateHours);
	// The hour offsets of the country index: H0 = i, H3 = i + 3, H6 = i + 6, H9 = i + 9,
	// each modulo 24.
	static int GetHourOffset(int countryIndex, int offset);
	// Sets the stance of the plan and its children's plans (posted), rebuilds the axis,
	// the front positions (when withdrawing) and the ops-area weights, and lets the
	// reserve go.
	void SetStance(int32_t stance) final;
	bool IsStanceSet() const { return m_StanceSet; }
	// Moves the HQ to its target province when it may: true when it was moved.
	bool MoveHQToTarget();
	// For an AI unit below the theatre: divides the operations area among its land
	// sub-HQs by size, each share contiguous, and posts the shares that differ from the
	// sub-HQ's plan. True when a command was posted.
	bool SplitOpsAreaAmongSubHQs();

	// The plan of a new top agent that a player handed a headquarters to, posted as plan
	// commands: the operations area taken up from the player's plan (AdoptPlayerPlan: a
	// theatre HQ with its theatre's area and the prepare stance), then, for any other HQ,
	// the land stance: the player's own while the plan was already active, else the one
	// that fits the war and the powers (CKyvAI::ChooseLandStance). Nothing without a unit.
	virtual void InitialisePlan();

	// The driver's passes, one file family each (see the top of this file).
	void AdoptPlayerPlan() final;
	// Its steps (aiunitadopt.cpp), over the record they share.
	struct SPlanAdoption;
	void BindTheatreHQ(CCountry& us, CUnit& hq);
	CProvince* TargetFromAxis(const SPlanAdoption& adoption) const;
	void TargetFromObjectives(SPlanAdoption& adoption) const;
	int CountOthersForFront(SPlanAdoption& adoption) const;
	void AddOpsAreaProvince(SPlanAdoption& adoption, CProvince* province);
	void AddNearestFrontProvinces(SPlanAdoption& adoption, int wanted);
	void AddTouchedFrontProvinces(SPlanAdoption& adoption);
	void ProcessExpeditionaryForces();
	void RecalcGarrisonProvs();
	bool UpdateHierarchy();
	bool ProcessTransportation(bool full);
	// The air pass: readiness, rebasing and reorganisation of the air groups, then their
	// missions (aiunitairops*.cpp). False without air groups; true right after a split or
	// a join (missions wait for the new groups); else whether it ordered anything.
	bool ProcessAirUnits(bool full);
	// Its steps (aiunitairops.cpp), over the record they share.
	struct SAirPass;
	void CancelAirOrder(SAirPass& pass, CAir* group);
	bool IsAirApproached(CProvince* province);
	void SortAirGroupsByReadiness(SAirPass& pass);
	void RebaseAirGroups(SAirPass& pass);
	void ReorganiseAirGroups(SAirPass& pass);
	void CalcAirForceRequirements();
	void CalcTheatreForceRequirements();
	// Its steps (aiunitrequirements.cpp), over the record they share.
	struct STheatreWishes;
	bool WishLandDivisions(STheatreWishes& wishes, float armourBias);
	void WishAirborneDivisions(STheatreWishes& wishes);
	void WishTransportPlanes(STheatreWishes& wishes);
	void WishAirSupport(STheatreWishes& wishes);
	void WishTransportShips(STheatreWishes& wishes);
	static int WishCruiserType(const STheatreWishes& wishes);
	static int WishCapitalShipType(const STheatreWishes& wishes);
	void WishEscorts(STheatreWishes& wishes);
	void WishConvoyEscortsAndFighters(STheatreWishes& wishes);
	bool ProcessAirborneOperations();
	// The airborne operations' steps (aiunitairborne.cpp): the target-base pairs, the
	// armies staged at the bases, the transports that ferry them, the drops.
	void PairAirborneTargets(const CCountry& country, int pairsWanted);
	bool StageAirborneArmies(const CCountry& country);
	CArmy* ChooseAirborneArmy(const CCountry& country, const CProvince& base) const;
	bool StageAirborneArmy(const CCountry& country, CArmy& chosen, CProvince& base);
	bool FerryAirborneArmies(const CCountry& country, int rebase, int paradrop);
	bool DropAirborneArmies(const CCountry& country, int paradrop);
	bool WithdrawFromLosingBattles();
	bool CheckArmyMovements();
	bool ProcessFrontMovement(CList<FrontPosition*>& positions, int positionIndex, int frontCount, int& abroadAllowance);
	bool ProcessGarrisonMovement(std::vector<CArmy*>& garrisonArmies, CList<FrontPosition*>& garrisonList,
	                             int garrisonCount);
	// The garrison movement's steps (aiunitmovegarrison.cpp), over the record they share.
	struct SGarrisonMove;
	void CountGarrisonHolders(const CCountry& us, const std::vector<CArmy*>& garrisonArmies,
	                          CList<FrontPosition*>& garrisonList);
	bool IsFreeGarrisonDivision(SGarrisonMove& move, size_t at);
	void ReadGarrisonTarget(SGarrisonMove& move, size_t at);
	bool ManGarrisonPost(SGarrisonMove& move, FrontPosition& post, int limit, bool threatened);
	size_t PickGarrisonDivision(SGarrisonMove& move, const FrontPosition& post, int k, float needRatio, bool threatened);
	bool ProcessReserveMovement();
	// The units it hands to the receiving theatre (selecting divisions for an operation).
	void SelectDivisionsForOperation(int count, int largest, bool strip, CTheatre* receiver, const CFixedPoint& keepShare,
	                                 CList<CUnit*>& divisions) const final;

	// The force lists -----------------------------------------------------------------
	// Sorts the country's units under the HQ into the force lists, marks the reserve and
	// posts what changes.
	void RecalcForceLists();
	// The reserve target r: -2 without an enemy border or for a theatre HQ with at most
	// 10 front divisions; else front / (10, 7 or 5 by the stance) when the front exceeds
	// 1.5 x the ops-area provinces, lowered to front - provinces when the area is larger.
	static int CalcReserveTarget(bool bordersEnemy, bool theatreHQ, int frontDivisions, int opsAreaProvinces,
	                             int32_t stance);
	// The strength ratio below which a division goes to the reserve, by the plan's power
	// ratio: 0.7 above 2, 0.6 above 1.5, 0.2 below 0.25, 0.3 below 0.5, 0.4 below 0.75,
	// else 0.5.
	static float CalcReserveThreshold(const CFixedPoint& powerRatio);

private:
	// The force lists' steps (aiunitforces.cpp), over the record of what they share.
	struct SForcePass;
	void ClearForceLists();
	bool IsOurForce(const CUnit& unit) const;
	void SortIntoForceLists(SForcePass& pass, CUnit& unit);
	void ListArmy(SForcePass& pass, CArmy& army);
	void CountDivisionAbroad(const SForcePass& pass, CArmy& army, const CProvince* location);
	void ReturnRestedReserves(SForcePass& pass, int reserveTarget);
	void PullBackFrontDivisions(SForcePass& pass, int reserveTarget);
	bool MayLeaveFront(const CCountry& country, const CProvince& at, bool& enemyNext) const;

public:

	// Unit events and bookkeeping -----------------------------------------------------
	void OnArmyCreated(CUnit& army) override;
	void OnNavyCreated(CUnit& navy) override;
	void OnAirCreated(CUnit& air) override;
	void OnArmyDeleted(CUnit& army) override;
	void OnNavyDeleted(CUnit& navy) override;
	void OnAirDeleted(CUnit& air) override;
	void OnProvinceControllerChanged(const CCountryTag& previous, CProvince& province) override;
	// Counter-attacks a small lost area.
	void OnControllerChanged(CCountry* previous, CProvince* province);
	// Asks for a new unit (a create command) and remembers its id.
	void RequestUnit(const CID& id, int provinceId, int kind, int baseProvinceId);
	// Removes the unit from every force list.
	void ForgetUnit(CUnit* unit);
	// Appends the province unless it is there.
	void AddThreatenedProvince(CProvince* province);
	// Prunes and extends the threatened provinces.
	void UpdateThreatenedProvinces();

	// Operations area, planning refresh, power estimate --------------------------------
	// Recalculates the operations area from the theatre; the count of its provinces.
	int UpdateUnitOpsArea(CTheatre* theatre);

private:
	// The rebuild's steps (aiunitopsarea.cpp), over the record they share: the objective
	// areas, the fronts looked at and which lead to an objective, the provinces taken.
	struct SOpsAreaPass;
	static void ListObjectiveAreas(SOpsAreaPass& pass, const CUnit& unit);
	void CollectOpsFronts(SOpsAreaPass& pass);
	static void MarkObjectiveFronts(SOpsAreaPass& pass);
	void TakeFrontProvinces(SOpsAreaPass& pass, size_t at);
	void TakeThreateningFronts(SOpsAreaPass& pass);

public:
	// The top AI unit plans its operation again.
	void RebuildPlanning();
	// Refreshes both powers and posts them when they changed.
	void UpdatePlanPower() final;
	// The land HQ's copy of its plan's objectives is made again from the plan.
	void CopyPlanObjectives();

	// ===================================================================================
	// land attacks, fronts and values
	// ===================================================================================

	// Front positions and ops-area weights ---------------------------------------------
	void RecalcBorderTargets(const CList<CProvince*>& provinces);
	void BuildFrontPositions(const CList<CProvince*>& provinces);
	void RecalcOpsAreaWeights();

	// Front-position queries -----------------------------------------------------------
	// 1..100.
	virtual float GetGarrisonScore(CUnit* unit);
	virtual float GetPositionValue(CProvince* province, CUnit* unit, bool attacking);
	// 0 = no position.
	int GetPositionCapacity(CProvince* province);
	bool ExceedsAbroadQuota(CProvince* province, CUnit* unit, int allowance);
	void ChargeAbroadQuota(CProvince* province, CUnit* unit, int* allowance);
	void CountPositionOccupancy(const CList<CUnit*>& units, CList<FrontPosition*>& positions, bool anyLevel,
	                            bool includeAllies);
	bool FillPositionFromReserve(CProvince* province, int assigned, int wanted);
	float GetFrontCoverage();

	// Army availability and local threat ------------------------------------------------
	bool IsArmyAvailable(CArmy* army, const CList<CUnit*>* exclusions, bool holdFront, bool keepDefenders);
	int CountRemainingDefenders(CArmy* army, const CList<CUnit*>* exclusions);
	int CountAdjacentHostileArmies(CUnit* unit);
	void FindApproachingEnemies(CProvince* province, CList<CUnit*>& result, const CCountryTag& tag, int countryIndex,
	                            bool enemiesOnly);
	virtual int CountHostileArmiesIn(const CList<CProvince*>& provinces);
	void CountTerrainTypes(const CList<CProvince*>& provinces, int* mountain, int* plains);
	int SumOurPower(int* power, bool anyLevel, bool ignoreStrength);
	void CalcOuterRing(const CList<CProvince*>& provinces);
	bool UpdateContactFlags();

	// Land battle odds ------------------------------------------------------------------
	float EstimateBattleOdds(const CList<CUnit*>& attackers, SDefenderRecord& defenders, CProvince* target,
	                         CProvince* excluded, bool otherCombats);
	float EstimateAttackerModifier(CUnit* attacker, CProvince* target, int attackerSubUnits, int attackerProvinces);
	float EstimateDefenderModifier(CUnit* defender, int stackingCount, int attackerProvinces);

	// Province and area values ------------------------------------------------------------
	float GetProvinceWorth(CProvince* province, bool garrisonUse);
	float GetGarrisonValue(CProvince* province);
	int GetAreaNeed(const COwnerArea* area, int& power, CList<const COwnerArea*>& visited, bool forTheirPower);
	int CalcTheirPower(int& power);
	// The area need's steps (aiunitlandvalues.cpp), over the record they share.
	struct SAreaNeed;
	int CountAreaObjectives(SAreaNeed& pass);
	float WeighEnemyBorder(SAreaNeed& pass, int& power);
	int OwnAreaNeed(const SAreaNeed& pass);

	// Land attacks ----------------------------------------------------------------------
	// True when an attack was launched.
	bool ProcessAttacks(bool fullUpdate);
	static float GetLocalOddsLimit(int32_t stance);
	static float GetMinAttackOrganisation(int32_t stance);
	static float GetMinAttackStrength(int32_t stance);

	// Stalemates ------------------------------------------------------------------------
	// The script's rules for a front that fights no land battle for long (the table
	// "MilitaryPlanner" of script/ai_military.lua, read on every use so that a reload
	// counts): the days without one after which the front is in a stalemate (0: never),
	// and the odds at which it then attacks at the one position it gathers at. Missing
	// or unreadable entries keep the defaults below.
	struct SStalemateRules
	{
		int days = 75;
		float odds = 1.0f;
	};
	static SStalemateRules ReadStalemateRules();
	// Whether the front was in a stalemate at its last attack pass, and the enemy province
	// and the province of ours beside it that it gathers at (0: none chosen yet).
	bool IsStalemated() const { return m_Stalemated; }
	int GetStalemateTargetId() const { return m_StalemateTargetId; }
	int GetStalemateFromId() const { return m_StalemateFromId; }

	// Movement step and garrison-to-front balance -----------------------------------------
	// True when a move order was given.
	bool ProcessMovement(bool fullUpdate);
	void ProcessGarrToFrontRatios(CList<FrontPosition*>& positions, std::vector<CArmy*>& garrisonArmies,
	                              CList<FrontPosition*>& garrisonList, int& garrisonCount, int& frontCount);

private:
	// The garrison-to-front split's steps (aiunitlandmovement.cpp), over the record they
	// share.
	struct SGarrisonSplit;
	void MarkGarrisonDivisions(SGarrisonSplit& split);
	void ListGarrisonPosts(SGarrisonSplit& split);
	void SplitGarrisonAndFront(SGarrisonSplit& split);
	void CountHostileBorder(const CCountry& us, int& areaProvinces, int& hostileUnits) const;
	void AddGarrisonPosts(SGarrisonSplit& split);
	const std::vector<std::pair<const CAccessAreaGroup*, int>>& GarrisonQuotas(const SGarrisonSplit& split);
	bool IsInGarrisonGroup(const CArmy* division, const CAccessAreaGroup* group) const;
	void BalanceGroupGarrison(SGarrisonSplit& split, const CAccessAreaGroup* group, int quota);
	void GarrisonUpToQuota(SGarrisonSplit& split, const CAccessAreaGroup* group, std::vector<CArmy*>& members,
	                       int quota);

protected:
	// The land passes' own steps (aiunitland*.cpp).
	// No human plays the country (also without a country AI, in tests).
	bool IsComputerRun() const;
	// The attack pass's three phases: the scored target list, the decision on one target
	// (true when it launched an attack), and the review of the fighting armies.
	void ScoreAttackTargets(class CProvinceFloatList& targets);
	bool AttackTarget(CProvince& target, float value);
	void ReviewAttacks();
	// The scoring's steps (aiunitlandattacks.cpp), over the record they share.
	struct SAttackScoring;
	void MeasureBorderDistances(SAttackScoring& scoring) const;
	bool ScoreAttackTarget(const SAttackScoring& scoring, CProvince& target, float& s);
	void AddObjectiveBonuses(const SAttackScoring& scoring, const CProvince& target, bool allCutOff, float& s) const;
	bool WeighSalient(const SAttackScoring& scoring, const CProvince& target, const CProvince& spur, float& s) const;
	// The decision's steps (aiunitlandattacks.cpp), over the record they share.
	struct SAttackPass;
	void GatherAttackCandidate(SAttackPass& pass, CProvince& neighbour, CUnit* unit);
	int CountExposedFlanks(const SAttackPass& pass, CProvince& neighbour, int& enemyNeighbours);
	void ChooseAttackGroup(SAttackPass& pass);
	bool LaunchAttack(SAttackPass& pass);
	// The stalemate clock (aiunitstalemate.cpp): restarted by every land battle of the
	// command's armies and while it faces no enemy at war; answers the rules it read.
	SStalemateRules UpdateStalemateClock();
	// Notes the target with the best odds of this attack pass.
	void NoteStalemateOdds(const SAttackPass& pass);
	// After the pass: the gathering point stays while its enemy province is the enemy's
	// and ours beside it ours; else the pass's best becomes it.
	void KeepStalemateGatheringPoint();
	// In a human-played country: no friendly land unit in the province is commanded by
	// another agent (or by none); always true for a computer-run one.
	bool IsCommandedHere(const CProvince& province) const;

public:

	// ===================================================================================
	// naval, air bases and HQs
	// ===================================================================================

	// Naval units -----------------------------------------------------------------------
	bool ProcessNavalUnits(bool full);

private:
	// The naval pass's steps (aiunitnaval.cpp), in their order, over the record of the
	// settings and fleet lists they share.
	struct SNavalPass;
	void WithdrawFleetsFromLosingBattles();
	void SendIdleFleetsHome(SNavalPass& pass);
	void SortFleetsByReadiness(SNavalPass& pass);
	void ReviewFleetOrders(SNavalPass& pass);
	void ReorganiseFleets(SNavalPass& pass);
	void FindNavalThreats(SNavalPass& pass);
	void AssignFleetRoles(SNavalPass& pass);
	bool SendRaider(SNavalPass& pass, CNavy* fleet);
	bool RebaseNearParent(SNavalPass& pass, CNavy* fleet, bool hasSubmarines);
	void InterceptNavalThreats(SNavalPass& pass, float factor);
	void PatrolSeaZones(SNavalPass& pass, float factor);
	void OrderFleet(const SNavalPass& pass, int type, CNavy* fleet, int province, const CID& target);
	void CancelFleetOrder(const SNavalPass& pass, CNavy* fleet);
	void RebaseFleet(SNavalPass& pass, CNavy* fleet, const CProvince& choice);

public:

	// Naval transport -------------------------------------------------------------------
	virtual bool OnArmyEmbarked(CArmy* army);
	virtual void CheckArmyTransport(CArmy* army);
	virtual void CheckNavyTransport(CNavy* navy);
	virtual bool IsCommittedToOperation(CUnit* unit);
	bool DispatchLoadedNavy(CNavy* navy);

private:
	// The dispatch's steps (aiunitnavaltransport.cpp): who is still to board, the escorts
	// a landing calls, and a transport turned into a landing.
	struct SBoarding;
	SBoarding CountBoarding(const CProvince& embark, const CProvince& debark, int free, int total) const;
	bool EscortLandingFleet(CNavy& fleet);
	CNavy* CheapestEscort(const CNavy& fleet, const CProvince& fleetLocation,
	                      const std::vector<const CNavy*>& picked) const;
	void RedirectToLanding(CProvince& debark, bool hasHQ, int& type, CProvince*& target);

public:
	bool TryLoadArmy(CArmy* army);
	bool GatherTransportFleets();
	void WatchForeignTransport(CNavy* navy);
	float GetInvasionWeight() const final;
	int GetTransportCapacity() const final;
	int CountWatchedFleetSubUnits() const;
	bool NeedsRepair(CUnit* unit);

	// Ports, landing areas, amphibious suitability -----------------------------------------
	CProvince* ChoosePort(COwnerArea* area, CProvince* target);
	CProvince* ChoosePlanPort(COwnerArea* area);
	CProvince* ChooseEmbarkPort(COwnerArea* area, CProvince* target, const CList<CUnit*>& units);
	CProvince* ChooseNavalBase(COwnerArea* area, CProvince* target);
	bool NeedsSeaTransport(CArmy* army, COwnerArea* targetArea);
	int CountDivisionsForArea(const COwnerArea* area, float* valueSum, bool anyLevel) const;
	CProvince* GetPlannedProvince(CUnit* unit, bool useTarget);
	int GetProvinceDivisionCap();
	int GetAreaDivisionCap(COwnerArea* area);
	// 0..100.
	virtual float GetAmphibiousScore(CUnit* unit);
	float GetMeanUnitDistance(CUnit* unit, int provinceId);

	// Air base candidates -------------------------------------------------------------------
	void RecalcAirBases();
	float GetMeanDistance(CProvince* base, const CList<CProvince*>& provinces);

	// HQ placement and sub-HQ movement --------------------------------------------------------
	// True when a command was posted.
	virtual bool UpdateHQ(bool force);
	CProvince* ChooseHQPosition(int commandLevel);
	void CalcOurDivsInProv(CProvince* province, const CList<CUnit*>& units, int* assigned, int* present, bool anyLevel);
	CProvince* CalcSubHQPosition(CUnit* hq);
	bool ProcessSubHQMovement();

	// HQ assignment, objectives and plan axis ---------------------------------------------------
	bool ReassignToHQs(const CList<CUnit*>& units, const CList<CUnit*>& hqs);
	virtual bool DistributeObjectives();
	float GetDistanceToArea(CUnit* unit, int provinceId);
	void RecalcPlanAxis();
	void RecalcTheatreAreas();
	void OrderBottomUp(CList<CUnit*>& result, const CList<CUnit*>& units);
	// Its mobile divisions, appended to the list; the list.
	CList<CUnit*>& CollectMobileDivisions(CList<CUnit*>& divisions) const final;

	// ===================================================================================
	// The country AI's view (the forms of the country AI's calls)
	// ===================================================================================

	// How many divisions the AI unit wants in the area (the country AI's form).
	int GetAreaNeed(const COwnerArea* area) const final;
	void SetAreaNeed(const COwnerArea* area, int need);
	// Its divisions in the area or a friendly area of its group (the country AI's form).
	int CountDivisionsForArea(const COwnerArea* area) const final;
	void SetDivisionsForArea(const COwnerArea* area, int count);
	void SetTransportCapacity(int capacity) { m_TransportCapacity = capacity; }
	void SetInvasionWeight(float weight) { m_InvasionWeight = weight; }
	CList<CID>& GetMobileDivisions() { return m_MobileDivisions; }

	bool IsReady() const final { return m_Ready; }
	void SetReady(bool ready) { m_Ready = ready; }
	// A player's change of the plan (an objective toggled) asks the top planner to plan
	// its operation again, and a theatre's planner to take its operations area again
	// first, in its next update: the command that changed the plan runs on every machine,
	// the planner only on the host, in its own pass.
	void RequestPlanRebuild(bool opsArea);
	bool IsPlanRebuildRequested() const { return m_PlanRebuildRequested; }
	// The AI unit plans again at its next update.
	void SetReplan(bool replan) final { m_Replan = replan; }
	// The theatre changed: the operations area is recalculated at the next update.
	bool NeedsReinitialise() const { return m_RefreshOpsArea; }
	void SetReinitialise(bool reinitialise) final { m_RefreshOpsArea = reinitialise; }
	bool IsRefreshOpsArea() const { return m_RefreshOpsArea; }
	void SetRefreshOpsArea(bool refresh) { m_RefreshOpsArea = refresh; }
	void SetForceRecalcForceLists(bool recalc) { m_ForceRecalcForceLists = recalc; }
	bool IsForceRecalcForceLists() const { return m_ForceRecalcForceLists; }

	// The day's targets (filled by the country AI, emptied at the start of each day).
	int32_t GetConvoyLoad() const final { return m_ConvoyLoad; }
	void SetConvoyLoad(int32_t load) final { m_ConvoyLoad = load; }
	CList<CID>& GetConvoysInRange() final { return m_ConvoyWatchList; }
	CList<CID>& GetFleetsToHunt() final { return m_FleetWatchList; }
	CList<CID>& GetPartnerFleets() final { return m_AlliedFleetList; }
	CList<CProvince*>& GetBombingTargets() final { return m_StrategicTargets; }
	CList<CProvince*>& GetConvoyBattles() final { return m_ConvoyBattles; }
	void ClearTargets() final;

	// Sea lift.
	int32_t GetNeededLift() const final { return m_TransportWeightNeeded; }
	CProvince* GetEmbarkationPort() const final { return m_pTransportBase; }
	void SetNeededLift(int32_t lift, CProvince* port);
	CList<CID>& GetFleetIds() { return m_FleetIds; }
	const CList<CID>& GetFleetIds() const { return m_FleetIds; }

	// Tallies.
	int32_t GetExtraDivisions() const final { return m_ExtraDivisions; }
	void SetExtraDivisions(int32_t count) final { m_ExtraDivisions = count; }
	int32_t GetExtraTransports() const final { return m_ExtraTransports; }
	void SetExtraTransports(int32_t count) final { m_ExtraTransports = count; }
	int32_t GetExtraSubmarines() const { return m_ExtraSubmarines; }
	void SetExtraSubmarines(int32_t count) { m_ExtraSubmarines = count; }
	int32_t GetDivisionNeed() const final { return m_DivisionNeed; }
	void SetDivisionNeed(int32_t need) { m_DivisionNeed = need; }
	int32_t GetDivisionCount() const final { return m_DivisionCount; }
	void SetDivisionCount(int32_t count) final { m_DivisionCount = count; }
	const CFixedPoint& GetOurPower() const final { return m_OurPowerFixed; }
	void SetOurPower(const CFixedPoint& power) final { m_OurPowerFixed = power; }
	const CFixedPoint& GetEnemyPower() const { return m_TheirPowerFixed; }
	void SetEnemyPower(const CFixedPoint& power) { m_TheirPowerFixed = power; }
	bool IsAtWar() const final { return m_AtWar; }
	void SetAtWar(bool atWar) { m_AtWar = atWar; }
	// Land of an enemy, or of a country the strategy counts as hostile, borders the
	// operations area (the enemy alone is the at-war flag).
	bool HasHostileBorder() const final { return m_NearHostile; }
	void SetHostileBorder(bool hostile) { m_NearHostile = hostile; }
	// The coverage of the last update in an hour when the stance choice reads it (every
	// hour until the stances settle, then the country AI's daily stance hour).
	float GetStoredFrontCoverage() const final { return m_FrontCoverage; }
	void SetFrontCoverage(float coverage) { m_FrontCoverage = coverage; }
	std::vector<int32_t>& GetSubUnitNeeds() final { return m_SubUnitNeeds; }
	const std::vector<int32_t>& GetSubUnitNeeds() const final { return m_SubUnitNeeds; }
	std::vector<int32_t>& GetTransferBalance() final { return m_TransferBalance; }
	const std::vector<int32_t>& GetTransferBalance() const final { return m_TransferBalance; }
	int32_t GetStance() const final { return m_Stance; }
	int GetPlanningRebuilds() const { return m_PlanningRebuilds; }
	int GetOpsAreaUpdates() const { return m_OpsAreaUpdates; }
	const CID& GetLastOpsAreaUnit() const { return m_LastOpsAreaUnit; }

	// ===================================================================================
	// The state, readable by the passes and the tests
	// ===================================================================================
	CProvince* GetHQTargetProvince() const { return m_pHQTargetProvince; }
	void SetHQTargetProvince(CProvince* province) { m_pHQTargetProvince = province; }
	CProvince* GetTransportBase() const { return m_pTransportBase; }
	void SetTransportBase(CProvince* province) { m_pTransportBase = province; }
	bool HaveForcesChanged() const { return m_ForcesChanged; }
	bool IsWeeklyGarrisonDone() const { return m_WeeklyGarrison; }
	bool AreAirBasesComputed() const { return m_AirBasesComputed; }
	bool IsForceFullUpdate() const { return m_ForceFullUpdate; }
	void SetForceFullUpdate(bool full) { m_ForceFullUpdate = full; }
	bool IsNavalAlert() const { return m_NavalAlert; }
	void SetNavalAlert(bool alert) { m_NavalAlert = alert; }
	bool IsAirRegroupAllowed() const { return m_AirRegroup; }

	CList<CProvince*>& GetOpsAreaProvinces() final { return m_OpsAreaProvinces; }
	const CList<CProvince*>& GetOpsAreaProvinces() const final { return m_OpsAreaProvinces; }
	CList<CProvince*>& GetReserveProvinces() { return m_ReserveProvinces; }
	CList<CProvince*>& GetBorderProvinces() { return m_BorderProvinces; }
	int GetTransportWeightNeeded() const { return m_TransportWeightNeeded; }

	std::vector<CNavy*>& GetNavies() { return m_Navies; }
	CList<CNavy*>& GetTransportFleets() { return m_TransportFleets; }
	CList<CAir*>& GetAirUnits()
	{
		m_AirWalkStale = true;
		return m_AirUnits;
	}
	CList<CAir*>& GetAirTransports() { return m_AirTransports; }
	CList<CArmy*>& GetLandArmies() { return m_Armies; }
	CList<CArmy*>& GetFrontDivisions() { return m_FrontDivisions; }
	CList<CArmy*>& GetDivisions() { return m_Divisions; }
	CList<CArmy*>& GetHQArmies() { return m_HQArmies; }
	CList<CArmy*>& GetReserveDivisions() { return m_ReserveDivisions; }
	CList<CArmy*>& GetAirborneArmies() { return m_AirborneArmies; }
	CList<FrontPosition*>& GetGarrisonProvinces() { return m_GarrisonProvinces; }
	CList<CProvince*>& GetStrategicTargets() { return m_StrategicTargets; }
	CList<CProvince*>& GetNavalTargets() { return m_NavalTargets; }
	CList<CProvince*>& GetInvasionTargets() { return m_InvasionTargets; }
	CList<CProvince*>& GetReliefProvinces() { return m_ReliefProvinces; }
	CList<CProvince*>& GetCutOffProvinces() { return m_CutOffProvinces; }
	CList<CProvince*>& GetThreatenedProvinces() { return m_ThreatenedProvinces; }
	CList<CID>& GetPendingUnitRequests() { return m_PendingUnitRequests; }
	CList<CProvinceFloat*>& GetAirBaseCandidates(int use) { return m_AirBaseCandidates[use]; }
	CList<CID>& GetConvoyWatchList() { return m_ConvoyWatchList; }
	CList<CID>& GetFleetWatchList() { return m_FleetWatchList; }
	CList<CID>& GetAlliedFleetList() { return m_AlliedFleetList; }
	float GetEnemyNavalPower() const { return m_EnemyNavalPower; }
	float GetOurNavalPower() const { return m_OurNavalPower; }
	CList<CProvince*>& GetPatrolZones() { return m_PatrolZones; }
	// Province id -> closeness to the plan's objectives (0..100).
	std::unordered_map<int, float>& GetObjectiveProximity() { return m_ObjectiveProximity; }
	CList<FrontPosition*>& GetOpsAreaWeights() { return m_OpsAreaWeights; }
	FrontPosition* FindOpsAreaWeight(const CProvince* province) const;
	CList<FrontPosition*>& GetFrontPositions() { return m_FrontPositions; }
	FrontPosition* FindFrontPosition(const CProvince* province) const;
	// The owner area is deleted (null: every area is): no list or cache of the unit keeps
	// it, and the area's address, which a new area may take, matches nothing kept.
	void ForgetArea(const COwnerArea* area) final;
	// ForgetArea for every AI unit alive.
	static void ForgetAreaInEveryUnit(const COwnerArea* area);
	// What the military AI does as units move (aiunitnavaltransport.cpp); installed for
	// the unit code while the program starts.
	static CUnitMovementHooks& GetMovementHooks();
	CList<COwnerArea*>& GetAreas() final { return m_TheatreAreas; }
	const CList<COwnerArea*>& GetAreas() const final { return m_TheatreAreas; }
	CList<COwnerArea*>& GetTheatreAreas() { return m_TheatreAreas; }
	int GetDivisionsAbroad() const { return m_DivisionsAbroad; }
	float GetFrontWeightTotal() const { return m_FrontWeightTotal; }
	// Our and their power as the power estimate counts them (plain and at any level).
	int GetOurPowerValue() const { return m_OurPower; }
	int GetTheirPowerValue() const { return m_TheirPower; }
	bool BordersEnemy() const final { return m_BordersEnemy; }
	bool IsNearHostile() const { return m_NearHostile; }
	bool HoldsOpsProvince() const { return m_HoldsOpsProvince; }
	// The military AI's own generator, seeded from (game seed, date, country index) at
	// each Process; never the game's synchronised random.
	std::mt19937& GetRandom() { return SeededRandom(); }

	// ===================================================================================
	// Command structure, adopting a player's plan, division selection, periodic army
	// checks (aiunitstructure.cpp, aiunitadopt.cpp, aiunitselect.cpp, aiunitchecks.cpp)
	// ===================================================================================

	// Enough HQs at every level below the HQ: spare HQs of the country's other AI units
	// are borrowed, else new higher HQs ordered. True when a higher HQ was ordered.
	bool EnsureCommandStructure();
	// A garrison: its first sub-unit is of the garrison type.
	static bool IsGarrisonUnit(const CUnit& unit);
	void AddAttachedCount(const CUnit& unit, int delta);
	// The number of provinces of the front the lower HQ's share of the divisions heading
	// there covers: J / ((J + others) / provinces), rounded halves to even, at least 1;
	// 0 without divisions (the HQ then holds the target alone).
	static int CalcWantedFrontProvinces(int divisions, int others, int frontProvinces);
	// The score of a candidate division for an operation elsewhere before its cover and
	// area factors: 10 (15 when its HQ already gave one) x (1 - distance / maxDist), a
	// third of it when mountain-bound, 0.25 of it when its area is away from the target.
	static float ScoreDivisionForOperation(bool hqGave, float distance, float maxDistance, bool farArea,
	                                       bool mountainBound, float cover);
	// A defence is given up: fort at most 2, not the supply source, attacker share above
	// 0.7 and the battle long enough (25 rounds when attacking, else 12).
	static bool IsLosingDefence(int fortLevel, bool supplySource, int32_t attackerShareRaw, int rounds,
	                            int32_t stance);
	// The garrisons the last hierarchy run attached to the HQ, less those it took away
	// (0 for a unit it did not count).
	int GetAttachedCount(const CUnit& unit) const;
	// The AdoptPlayerPlan result of its last run: true when it posted a plan command.
	bool HasAdoptedPlan() const { return m_AdoptedPlan; }
	// A lower HQ without a target on any front: the fronts against an enemy near the
	// plan's friendly objectives become its area, else its area is emptied. True when a
	// plan command was posted.
	bool AdoptFallbackArea(const std::vector<CTheatre*>& alliedTheatres);

protected:
	// Empties a list of owned records and deletes them.
	static void DeleteAll(CList<FrontPosition*>& list);
	static void DeleteAll(CList<CProvinceFloat*>& list);
	// Rebuilds frontPositionByProvince / opsAreaWeightByProvince from their lists.
	void IndexFrontPositions();
	void IndexOpsAreaWeights();
	// Posts a command through the country AI (dropped without one).
	void Post(std::unique_ptr<CCommand> command) const;

	CProvince* m_pHQTargetProvince = nullptr;
	CProvince* m_pTransportBase = nullptr;
	bool m_ForcesChanged = true;
	CKyvAI* m_pAI = nullptr;
	CID m_UnitId;
	CUnit* m_pUnit = nullptr;
	// The HQ as the id registry holds it (its CReferenceObject part) and its most derived
	// type, both taken when it is attached: GetUnit answers m_pUnit when the registry
	// still holds an object of that type at that address under m_UnitId, without the
	// cross cast.
	const CReferenceObject* m_pUnitObject = nullptr;
	const std::type_info* m_pUnitType = nullptr;
	// The reserve divisions FillPositionFromReserve may send, with their locations, sorted
	// out at its first call in a front movement pass (ProcessFrontMovement drops them).
	enum EReserveFit : int8_t
	{
		RESERVE_UNJUDGED,
		RESERVE_FIT,
		RESERVE_UNFIT
	};
	struct SReserveCandidate
	{
		CArmy* division;
		const CProvince* location;
		EReserveFit fit;
	};
	std::vector<SReserveCandidate> m_ReserveCandidates;
	bool m_ReserveCandidatesKnown = false;
	// The stalemate clock: the hour the command's armies last fought a land battle, or
	// last faced no enemy at war (0: not started); whether the front is in a stalemate;
	// the gathering point chosen by the last attack pass (enemy province, ours beside it)
	// and the best odds seen during the current pass.
	int32_t m_LastLandFightHour = 0;
	bool m_Stalemated = false;
	int m_StalemateTargetId = 0;
	int m_StalemateFromId = 0;
	int m_StalemateBestTargetId = 0;
	int m_StalemateBestFromId = 0;
	float m_StalemateBestOdds = 0.0f;
	// The stalemate odds the current attack pass read from the script.
	float m_StalemateOdds = 1.0f;
	CID m_TheatreId;
	bool m_StanceSet = false;
	bool m_WeeklyGarrison = false;
	bool m_AirBasesComputed = false;
	bool m_ForceFullUpdate = true;
	bool m_NavalAlert = true;
	bool m_ForceRecalcForceLists = true;
	bool m_RefreshOpsArea = false;
	bool m_AirRegroup = true;
	CList<CProvince*> m_OpsAreaProvinces;
	CList<CProvince*> m_ReserveProvinces;
	CList<CProvince*> m_BorderProvinces;
	int m_TransportWeightNeeded = 0;
	int32_t m_ExtraSubmarines = 0;
	std::vector<CNavy*> m_Navies;
	CList<CNavy*> m_TransportFleets;
	CList<CAir*> m_AirUnits;
	// The groups of m_AirUnits in order, as the hourly readiness walk reads them: taken
	// again after any change of the list (each marks them stale; the list's change count
	// and size are compared as well).
	std::vector<CAir*> m_AirWalk;
	int m_AirWalkSize = -1;
	uint16_t m_AirWalkChanges = 0;
	bool m_AirWalkStale = true;
	CList<CAir*> m_AirTransports;
	CList<CArmy*> m_Armies;
	CList<CArmy*> m_FrontDivisions;
	CList<CArmy*> m_Divisions;
	CList<CArmy*> m_HQArmies;
	CList<CArmy*> m_ReserveDivisions;
	CList<CArmy*> m_AirborneArmies;
	CList<FrontPosition*> m_GarrisonProvinces;
	CList<CProvince*> m_StrategicTargets;
	CList<CProvince*> m_NavalTargets;
	CList<CProvince*> m_InvasionTargets;
	CList<CProvince*> m_ReliefProvinces;
	CList<CProvince*> m_CutOffProvinces;
	CList<CProvince*> m_ThreatenedProvinces;
	CList<CID> m_PendingUnitRequests;
	CList<CProvinceFloat*> m_AirBaseCandidates[AIRBASE_USE_COUNT];
	CList<CID> m_ConvoyWatchList;
	CList<CID> m_FleetWatchList;
	CList<CID> m_AlliedFleetList;
	float m_EnemyNavalPower = 0.0f;
	float m_OurNavalPower = 0.0f;
	CList<CProvince*> m_PatrolZones;
	std::unordered_map<int, float> m_ObjectiveProximity;
	CList<FrontPosition*> m_OpsAreaWeights;
	std::unordered_map<int, FrontPosition*> m_OpsAreaWeightByProvince;
	CList<FrontPosition*> m_FrontPositions;
	std::unordered_map<int, FrontPosition*> m_FrontPositionByProvince;
	CList<COwnerArea*> m_TheatreAreas;
	int m_DivisionsAbroad = 0;
	float m_FrontWeightTotal = 0.0f;
	int m_OurPower = 0;
	int m_OurPowerAnyLevel = 0;
	int m_TheirPower = 0;
	int m_TheirPowerAnyLevel = 0;
	bool m_BordersEnemy = false;
	bool m_NearHostile = false;
	bool m_HoldsOpsProvince = true;
	float m_FrontCoverage = 0.0f;
	int32_t m_ExtraTransports = 0;
	int32_t m_ExtraDivisions = 0;

	// The country AI's bookkeeping of the AI unit.
	bool m_Ready = false;
	bool m_Replan = false;
	bool m_PlanRebuildRequested = false;
	int32_t m_ConvoyLoad = 0;
	CList<CProvince*> m_ConvoyBattles;
	CList<CID> m_FleetIds;
	int32_t m_DivisionNeed = 0;
	int32_t m_DivisionCount = 0;
	CFixedPoint m_OurPowerFixed;
	CFixedPoint m_TheirPowerFixed;
	bool m_AtWar = false;
	std::vector<int32_t> m_SubUnitNeeds;
	std::vector<int32_t> m_TransferBalance;
	int32_t m_Stance = 2;
	int m_PlanningRebuilds = 0;
	int m_OpsAreaUpdates = 0;
	CID m_LastOpsAreaUnit;
	std::vector<std::pair<const COwnerArea*, int>> m_AreaNeeds;
	std::vector<std::pair<const COwnerArea*, int>> m_AreaDivisions;
	int m_TransportCapacity = 0;
	float m_InvasionWeight = 0.0f;
	CList<CID> m_MobileDivisions;
	std::mt19937 m_Random;

	// ===================================================================================
	// Sea transport, airborne operations and force wishes (aiunittransport*.cpp,
	// aiunitairborne.cpp, aiunitrequirements.cpp)
	// ===================================================================================
public:
	// One owner area the sea transport weighs: the divisions it wants, has, and the plan
	// objectives in it.
	struct STransportArea
	{
		COwnerArea* area = nullptr;
		int need = 0;
		int have = 0;
		int objectives = 0;
	};
	// The areas of the last sea-transport pass, in the order they were listed.
	const std::vector<STransportArea>& GetTransportAreas() const { return m_TransportAreas; }
	// The armies of the last pass that wait for a ship, and their weight in whole units.
	const CList<CUnit*>& GetShipList() const { return m_ShipList; }
	int GetShipWeight() const { return m_ShipWeight; }
	// The force wishes the last requirement pass worked out (one per sub-unit type).
	const std::vector<int32_t>& GetForceWishes() const { return m_ForceWishes; }

protected:
	// The sea transport's phases (aiunittransport*.cpp).
	STransportArea* FindTransportArea(const COwnerArea* area);
	STransportArea& AddTransportArea(COwnerArea* area);
	void CollectTransportAreas(bool localPlayer);
	void ClearStaleTransportTargets();
	void ReleaseSurplusArmies(const CProvince* embark);
	void ClassifyTransportArmies(const CProvince* embark, const CProvince* debark);
	void FillAreaDeficits(const CProvince* embark, const CProvince* debark);
	void MoveHQsAfterDivisions();
	bool StartSeaOperation();
	bool RunSeaOperation(CProvince* embark, CProvince* debark);
	// Writes the army's target at once and posts it (with its staging province).
	void SetArmyTarget(CArmy* army, int target);
	// Posts the plan's wishes when they differ from its minimum forces; true when posted.
	bool PostForceWishes(CUnit* hq);

	std::vector<STransportArea> m_TransportAreas;
	CList<CUnit*> m_ShipList;
	std::vector<CArmy*> m_SpareArmies;
	int m_ShipWeight = 0;
	int m_AtDebark = 0;
	std::vector<std::pair<int, int>> m_DeficitOrder;
	std::vector<std::pair<int, int>> m_ForeignDeficits;
	std::vector<CUnit*> m_OrderedFleets;
	std::vector<std::pair<CProvince*, int>> m_TargetScores;
	std::vector<CProvince*> m_TriedTargets;
	std::vector<std::pair<COwnerArea*, int>> m_SourceCounts;
	std::vector<std::pair<CProvince*, CProvince*>> m_AirbornePairs;
	std::vector<CArmy*> m_AirborneAssigned;
	std::vector<CAir*> m_AirborneTransportsUsed;
	std::vector<CArmy*> m_AirborneLoaded;
	std::vector<int32_t> m_ForceWishes;
	std::vector<const COwnerArea*> m_SeenAreas;

	// Air operations (aiunitairops*.cpp) ---------------------------------------------------
	// The mission half of the air pass over the groups the first half left as candidates:
	// ground attack, interception, logistical strikes, strategic bombing and naval
	// strikes by the plan's air stance. Answers changed, or true when it gave a mission.
	bool AssignAirMissions(bool full, bool changed);
	// Its steps (aiunitairopsmissions.cpp), over the record they share.
	struct SAirMissionPass;
	void OrderAirMission(SAirMissionPass& pass, int type, CAir* group, int target, int hours);
	void SortAirRoles(const SAirMissionPass& pass);
	void OrderGroundAttacks(SAirMissionPass& pass);
	void OrderInterceptions(SAirMissionPass& pass);
	void OrderStrategicStrikes(SAirMissionPass& pass);
	void CollectLogisticTargets(const CCountry& country);
	void OrderNavalStrikes(SAirMissionPass& pass);
	// The working lists of one air pass, kept between passes so that a pass allocates
	// nothing once they have grown: groups that get no other order, the candidates, wings
	// sent to (+) or taken from (-) a base by province id, the groups of each role, the
	// mission targets and the regions of one order, and the approaching enemies.
	std::vector<CAir*> m_AirExcluded;
	std::vector<CAir*> m_AirCandidates;
	std::vector<std::pair<int, int>> m_AirWingsAtBase;
	std::vector<CAir*> m_AirRoles[4];
	std::vector<int> m_AirBattleProvinces;
	std::vector<int> m_AirLogisticTargets;
	std::vector<int> m_AirStrategicTargets;
	std::vector<int> m_AirSeaTargets;
	std::vector<int> m_AirPortTargets;
	std::vector<int> m_AirRegions;
	CList<CUnit*> m_AirApproaching;

	// ===================================================================================
	// front, garrison and reserve movement (aiunitmove*.cpp)
	// ===================================================================================
public:
	// The divisions a reserve province of that infrastructure (thousandths) takes: a
	// hundredth of it, at most 10, halves to even (50 takes 0, 51 takes 1).
	static int GetReserveCapacity(int32_t infrastructureRaw);
	// The divisions a front province feeds: its daily supply throughput over one division's
	// daily use (thousandths both), whole divisions, at least 1; no limit (INT_MAX) while
	// the use is not known (0 or less).
	static int GetSupplyCapacity(int64_t throughputRaw, int64_t divisionUseRaw);
	// What the province receives a day at most (thousandths): its own throughput, and no
	// more than its supply parents (its neighbours one step nearer the root of its
	// network) pass on, each within what its own parents pass, up to the given steps
	// back. A root of the network, or a province the network does not place, is bounded
	// by its own throughput alone; one its network does not reach receives nothing.
	static int64_t GetSupplyInflow(const CProvince& province, const CSupplyNetwork& network, int steps);

protected:
	// The position of the province in the list that the index number names (1 the front
	// positions, else the ops-area weights); null when it has none.
	FrontPosition* FindMovePosition(int positionIndex, const CProvince* province) const;
	// The record of the province among the movement index's records; null when none.
	FrontPosition* FindIndexedRecord(const CProvince* province) const;
	// Fills the movement index from the records (sorted by province id, first record of a
	// province kept).
	void IndexRecords(const CList<FrontPosition*>& records);
	// The division is still this AI unit's to move: no other agent took it over since the
	// force lists were made (an invasion, another command).
	bool CommandsDivision(const CUnit& division) const;
	// The front movement's passes (aiunitmovefront.cpp), over the record they share.
	struct SFrontMove;
	void ShareOutFront(SFrontMove& move, int frontCount);
	// In a stalemate, the gathering position takes a full province's divisions, the others
	// give up to half of theirs (the front movement's share pass). True when it gathers.
	bool ConcentrateForStalemate(SFrontMove& move);
	void MoveUnwantedDivisions(SFrontMove& move);
	// The reserve province a division standing in a position beyond what the position
	// feeds steps back to: the nearest with room for one more (its reserve capacity,
	// less those sent this pass); null when none has room.
	CProvince* ChooseStepBackFor(CArmy& division, const CProvince& location);
	FrontPosition* ChooseFrontPositionFor(const SFrontMove& move, CArmy* division, const CProvince& target,
	                                      const CProvince* location, bool inPocket);
	void FillShortPositions(SFrontMove& move);
	CArmy* ChooseDivisionToFill(const SFrontMove& move, const FrontPosition& position, int assigned, int k,
	                            float needRatio, FrontPosition*& source);

	// Scratch of the movement passes, kept between calls so that a warmed pass allocates
	// nothing: a unit list for the occupancy count, the province index of the garrison and
	// reserve records, the reserve records themselves, the provinces already listed as
	// garrison posts and the enemies approaching a post.
	CList<CUnit*> m_MoveUnits;
	std::vector<std::pair<int, FrontPosition*>> m_MoveIndex;
	std::vector<FrontPosition> m_ReserveRecords;
	CList<FrontPosition*> m_ReserveRecordList;
	CList<CProvince*> m_GarrisonSeen;
	std::vector<int> m_PathEnds;
	std::vector<std::pair<const COwnerArea*, int>> m_AreaCounts;
	CList<CUnit*> m_ApproachingEnemies;
	// Command structure and adopting a player's plan.
	bool m_AdoptedPlan = false;
	CList<CUnit*> m_HierarchyDivisions;
	CList<CUnit*> m_HierarchyCorps;
	CList<CUnit*> m_HierarchyArmies;
	CList<CUnit*> m_HierarchyArmyGroups;
	std::vector<CUnit*> m_HierarchyTaken;
	std::vector<CUnit*> m_HierarchyGarrisons;
	std::vector<std::pair<CID, int>> m_AttachedCounts;

	// Periodic army checks: a province a defender can fall back to, with its score;
	// outside positions lie outside the operations area (or are the battle province's
	// supply source).
	struct SRetreatPosition
	{
		CProvince* province = nullptr;
		float score = 0.0f;
		bool inside = false;
	};
	std::vector<SRetreatPosition> m_RetreatPositions;
	std::vector<CUnit*> m_LeavingUnits;
	std::vector<CArmy*> m_LentArmies;
	// Speed: the land neighbours of the front-coverage positions' provinces (map facts
	// that never change), kept while the positions stay the same provinces in the same
	// order; the neighbours of the n-th position end at m_CoverageNeighbourEnds[n].
	std::vector<const CProvince*> m_CoverageProvinces;
	std::vector<uint32_t> m_CoverageNeighbourEnds;
	std::vector<const CProvince*> m_CoverageNeighbours;

	// ===================================================================================
	// Speed of the hourly driver (lazy seeding, kept answers)
	// ===================================================================================
	// The generator is seeded at its first draw after Process set the seed: most hours
	// draw nothing, and a seeding walks the whole state. Every draw goes through here, so
	// the draws are those of a seeding at the start of Process.
	std::mt19937& SeededRandom()
	{
		if (!m_RandomSeeded)
		{
			m_Random.seed(m_RandomSeed);
			m_RandomSeeded = true;
		}
		return m_Random;
	}
	uint32_t m_RandomSeed = 0;
	bool m_RandomSeeded = true;
	// The front coverage's positions list and its change count when the coverage's
	// provinces were last copied from it: while they hold, the copy holds.
	const CList<FrontPosition*>* m_CoverageList = nullptr;
	uint16_t m_CoverageLinkChanges = 0;
	// The HQ province's front test, asked every hour (UpdateHQ): the answer for the
	// province, kept while the world's revision (UnitHourInputs) is the one it was taken at.
	const CProvince* m_HQFrontProvince = nullptr;
	uint64_t m_HQFrontRevision = 0;
	bool m_HQAtFront = false;
	bool IsHQAtFront(const CProvince* at);
	// The capital area's enemy test of the front movement's share, kept the same way.
	const COwnerArea* m_CapitalBordersArea = nullptr;
	uint64_t m_CapitalBordersRevision = 0;
	bool m_CapitalBordersEnemy = false;
	bool CapitalBordersEnemy(const COwnerArea& capital);
	// The sub-HQ placement's scratch: the candidates and the children's places the mean
	// distance is taken over (the provinces seen in a call are marked in one set that every
	// AI unit of the thread shares, see NewSubHQStamp).
	std::vector<CProvince*> m_SubHQCandidates;
	std::vector<const CProvince*> m_SubHQPlaces;
	// The HQ as Process found it at its start, answered by GetUnit for the rest of that
	// update without the registry lookup: no command runs during an AI update, so the HQ
	// cannot leave the game meanwhile. Attaching and detaching the HQ drop it, and so
	// does the end of Process.
	CUnit* m_ProcessUnit = nullptr;
	bool m_ProcessUnitKnown = false;
	// A fresh set of marks; marks the province seen, false when it already was.
	void NewSubHQStamp();
	bool MarkSubHQSeen(const CProvince& province);

	// Speed of the movement, air, transport and structure passes (kept together here).
	// The reserve movement's records, the main area's and the occupancy counted.
	void IndexReserveRecords(const CTheatre* theatre);
	// The first reserve record of the province (null for none): a few records are looked
	// through, more are found in m_MoveIndex.
	FrontPosition* FindReserveRecord(const CProvince* province);

	// Speed of the front movement's capacity and reserve look-ups.
	// The ops area's provinces sorted by address, made at the first capacity asked for in
	// the front movement's share pass (ProcessFrontMovement drops them), for the membership
	// test; m_CapacityPass is set while that pass runs, and the list is walked outside it.
	std::vector<const CProvince*> m_OpsAreaSorted;
	bool m_OpsAreaSortedKnown = false;
	bool m_CapacityPass = false;
	// The divisions the front movement's pass sent back to each reserve province.
	std::vector<std::pair<const CProvince*, int>> m_StepBackSent;
	// The map templates of m_ReserveCandidates' locations, index for index (null without a
	// map or template), whose centres the distances are taken from.
	std::vector<const CProvinceTemplate*> m_ReserveCandidateShapes;
	// Whether our country is the enemy of a controller, by the controller's country index,
	// asked once in the share pass (0 not asked yet, 1 no, 2 yes; cleared at its start).
	std::vector<uint8_t> m_CapacityEnemies;
	// Our country and the division cap of a province (from the defines), read once at the
	// start of the share pass for all its capacity look-ups.
	const CCountry* m_CapacityCountry = nullptr;
	int m_CapacityDivisionCap = 0;
	// The mean daily supply use of the front divisions (thousandths), from the start of the
	// share pass: the divisions a position's province can feed.
	int64_t m_FrontDivisionUse = 0;

	// Relation answers by the other country's index, kept while the value routines (the
	// province worth, the garrison value, the area need) run: they change nothing the
	// answers read. The outermost of nested routines opens the scope and starts afresh;
	// outside a scope every question is asked of the country and the strategy.
	enum ERelationQuestion : uint8_t
	{
		RELATION_FRIEND = 1,     // CCountry::IsFriend, access counted
		RELATION_HOSTILE = 2,    // CAIStrategy::IsHostileTo
		RELATION_POTENTIAL = 4,  // CAIStrategy::IsPotentialEnemy
		RELATION_THREAT = 8,     // CAIStrategy::GetThreat
		RELATION_ANTAGONISM = 16 // CAIStrategy::GetAntagonism
	};
	struct SRelationAnswers
	{
		uint8_t known = 0;
		uint8_t yes = 0;
		int threat = 0;
		int antagonism = 0;
	};
	struct SRelationScope
	{
		explicit SRelationScope(CAIUnit& unit);
		~SRelationScope();
		SRelationScope(const SRelationScope&) = delete;
		SRelationScope& operator=(const SRelationScope&) = delete;
		CAIUnit& m_Unit;
	};
	std::vector<SRelationAnswers> m_RelationAnswers;
	int m_RelationDepth = 0;
	// The provinces of the theatre the area need counts in, sorted by address, made at its
	// first question in a scope (null until then): the theatre's lists stay meanwhile.
	const CTheatre* m_ScopeTheatre = nullptr;
	std::vector<const CProvince*> m_ScopeTheatreProvinces;
	bool IsInScopeTheatre(const CTheatre& theatre, const CProvince* province);
	// The answer to a yes-or-no question, or the threat (with the antagonism added while
	// at peace in a country the computer runs alone, when asked for), about the country
	// of the tag. An answer held is read in place.
	bool AskRelation(const CCountryTag& tag, ERelationQuestion question)
	{
		const size_t index = static_cast<size_t>(tag.GetIndex());
		if (m_RelationDepth > 0 && index < m_RelationAnswers.size())
		{
			const SRelationAnswers& answers = m_RelationAnswers[index];
			if ((answers.known & question) != 0)
				return (answers.yes & question) != 0;
		}
		return AskRelationAnew(tag, question);
	}
	bool AskRelationAnew(const CCountryTag& tag, ERelationQuestion question);
	int AskThreat(const CCountryTag& tag, bool withAntagonism);
};
