#pragma once
// CKyvAI: the computer player of one country. Every country the computer plays, and the
// country of the local human player, owns one. It holds the country's tag, its five
// ministers, its top agents (the theatre headquarters' and the player's plan agents),
// its sea invasions and the working lists of its daily jobs.
//
// Once per game hour the game state queues every AI whose country owns a province; the
// in-game screen (or the headless run) works the queue off, and the clock posts the
// next tick only when it is empty. One Update does the AI's work for that hour; the
// heavy work happens at three hours of the day set by the tag index (h0, h8, h16), so
// that the countries' daily work is spread over the day.
//
// The AI changes the game only by posting commands through the session, as a player
// does. Its draws come from the game state's AI generator only.

#include "ai/aisave.h"
#include "ai/aiscript.h"
#include "app/reloaddispatch.h"
#include "core/array.h"
#include "core/id.h"
#include "country/countrytag.h"
#include "text/kyvdate.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CAIAgent;
class CAIEspionageMinister;
class CKyvAIState;
class CCommand;
class CFixedPoint;
class CLeader;
class CAIForeignMinister;
class CAIInvasion;
class CCommand;
class CAIPoliticsMinister;
class CAIProductionMinister;
class CAITechMinister;
class CAIPlanner;
class CCountry;
class COwnerArea;
class CProvince;
class CSubUnitDefinition;
class CTheatre;
class CTradeRoute;
class CUnit;

// A candidate of the sea invasion target search: the owner area, its score and the
// distance it was found at; the list is kept by descending score.
struct SInvasionTarget
{
	COwnerArea* m_pArea = nullptr;
	int m_Score = 0;
	int m_Distance = 0;
};

// A scored enemy base province, kept by descending score.
struct SEnemyBase
{
	int m_Province = 0;
	int m_Score = 0;
};

class CKyvAI : public CReloadableInterface
{
public:
	// The script whose reload resets the AI's Lua thread.
	static constexpr const char* SCRIPT_NAME = "script/ai_country.lua";
	static constexpr int HASH_BUCKETS = 511;
	// The local player has handed the automation area (CHuman::AUTOMATIONTYPE) to the
	// computer: that setting of this machine's player record is 1.
	static bool IsAIControlledForPlayer(int area);

	// Registers under the script's name, stores the tag, sizes the sub-unit counts to
	// the sub-unit database and creates the ministers (all five for a computer country;
	// for the local player's country those its automation settings switch on).
	explicit CKyvAI(const CCountryTag& tag);
	~CKyvAI() override;
	CKyvAI(const CKyvAI&) = delete;
	CKyvAI& operator=(const CKyvAI&) = delete;

	// The reload dispatcher's notice that the AI script was run again: the Lua thread
	// handle is emptied (a fresh one is taken on the next call).
	bool Reload() override;

	// One hourly run (the steps are in kyvai.cpp).
	virtual void Update();

	// What the AI keeps from hour to hour, for a save, and put back into a fresh AI of
	// the same country after a load (ai/aisave.h); a province, area or unit that the
	// state names and the game no longer has is left out.
	void SaveState(CKyvAIState& state) const;
	void RestoreState(const CKyvAIState& state);
	// The AI marks of the country's units (target, reserve and garrison marks, scores):
	// eight numbers a unit that has any, none for the others.
	void SaveUnitMarks(std::vector<int>& marks) const;
	void RestoreUnitMarks(const std::vector<int>& marks);
	// Makes the planners RestoreState kept, once every computer player of the game exists:
	// they take the event subscriptions after every minister, as in the game that saved;
	// then the sea invasions it kept.
	void RestorePlanners();
	// Whether RestoreState gave the AI a saved state.
	bool IsRestored() const { return m_Restored; }

	const CCountryTag& GetTag() const { return m_Tag; }
	int GetCountryIndex() const { return m_Tag.GetIndex(); }
	// The country at the tag's index in the game; null outside the game.
	CCountry* GetCountry() const;
	// True when the AI's country is the local human player's.
	bool IsLocal() const;

	// True while the computer plays the country; false for the AI that serves the local
	// human player's automation (it runs only the automated ministers and plan agents).
	bool IsComputerOnly() const { return m_ComputerControlled; }
	void SetComputerControlled(bool computer) { m_ComputerControlled = computer; }
	// The names the units' code used before the country AI had its own life.
	bool IsActive() const { return m_ComputerControlled; }
	void SetActive(bool active) { m_ComputerControlled = active; }

	// Ministers ---------------------------------------------------------------------
	void CreateMinisters();
	void DeleteMinisters();
	// The local player changed an automation setting: creates or deletes the matching
	// ministers (order foreign, production, espionage, technology, politics) and sets
	// the technology minister's research flags from the research mode.
	void ApplyAutomationSettings();
	CAIForeignMinister* GetForeignMinister() const { return m_pForeignMinister; }
	CAIProductionMinister* GetProductionMinister() const { return m_pProductionMinister; }
	CAIEspionageMinister* GetEspionageMinister() const { return m_pEspionageMinister; }
	CAITechMinister* GetTechMinister() const { return m_pTechMinister; }
	CAIPoliticsMinister* GetPoliticsMinister() const { return m_pPoliticsMinister; }
	const std::vector<CAIAgent*>& GetMinisters() const { return m_Ministers; }

	// Working lists read by the scripts and the agents --------------------------------
	CSubUnitConstructionQueue& GetReqProdQueue() { return m_ReqProdQueue; }
	// The theatre headquarters' agents and the local player's plan agents.
	std::vector<CAIAgent*>& GetTopAgents() { return m_TopAgents; }
	std::vector<CAIInvasion*>& GetInvasions() { return m_Invasions; }
	std::vector<COwnerArea*>& GetAreas() { return m_Areas; }
	std::vector<COwnerArea*>& GetRejectedInvasionAreas() { return m_RejectedInvasionAreas; }
	std::vector<SInvasionTarget>& GetInvasionTargets() { return m_InvasionTargets; }
	std::vector<SEnemyBase>& GetEnemyBases() { return m_EnemyBases; }
	std::vector<int>& GetAlliedObjectives() { return m_AlliedObjectives; }
	CArray<int>& GetDeployedSubUnitCounts() { return m_DeployedCounts; }
	CArray<int>& GetProductionSubUnitCounts() { return m_ProductionCounts; }
	CArray<int>& GetTheatreSubUnitNeedCounts() { return m_TheatreNeedCounts; }
	bool HasFilledProdQueue() const { return m_SubUnitCountsFilled; }
	bool AreLeadersAssigned() const { return m_LeadersAssigned; }
	void SetLeadersAssigned(bool assigned) { m_LeadersAssigned = assigned; }
	bool IsFirstPassDone() const { return m_FirstPassDone; }
	bool IsHierarchyPending() const { return m_HierarchyPending; }
	bool AreStancesSettled() const { return m_StancesSettled; }
	void SetStancesSettled(bool settled) { m_StancesSettled = settled; }
	int GetLuaThread() const { return m_LuaThread; }
	void SetLuaThread(int thread) { m_LuaThread = thread; }

	// The three hours of the day at which the daily jobs run.
	int GetHour0() const { return m_Tag.GetIndex() % 24; }
	int GetHour8() const { return (m_Tag.GetIndex() + 8) % 24; }
	int GetHour16() const { return (m_Tag.GetIndex() + 16) % 24; }

	// Unit movement and orders -------------------------------------------------------
	// Every AI target province is the end of the unit's path again (0 when none).
	void UpdateUnitTargets();
	// How MoveUnit moves a unit. A plain move takes the ordinary route; a held one only
	// records the province as the unit's target. A safe move lets a long land trip become
	// a strategic redeployment; safe and avoid choose the move's careful route finders
	// (avoid wins), and a careful move asks for both.
	enum EMoveFlags : unsigned
	{
		MOVE_PLAIN = 0,
		MOVE_HOLD = 1u << 0,
		MOVE_SAFE = 1u << 1,
		MOVE_AVOID = 1u << 2,
		MOVE_CAREFUL = MOVE_SAFE | MOVE_AVOID,
	};
	// Moves the unit towards the province as the flags (EMoveFlags) say.
	void MoveUnit(CUnit* unit, int provinceId, unsigned flags, CAIAgent* agent);
	void CancelMovement(CUnit* unit);
	// An order SetOrder posts: its type (a keyword id), the unit, the province it aims at,
	// the provinces it covers (an air mission's regions, a patrol's sweep; none for most),
	// the dates it runs between and the object it is aimed at (a fleet or group to join,
	// an enemy fleet; null for none).
	struct SOrderRequest
	{
		int type = 0;
		CUnit* unit = nullptr;
		int province = 0;
		std::span<const int> provinces{};
		CKyvDate start{};
		CKyvDate end{};
		CID target{};
	};
	void SetOrder(const SOrderRequest& order);
	// The one-province short form of SetOrder, dated today.
	void IssueOrder(int orderType, CUnit* unit, int target, CAIAgent* agent);
	// Where the unit is headed: its AI target, else its real order's province.
	CProvince* GetUnitDestination(const CUnit* unit) const;
	// As GetUnitDestination, but none for a unit supporting an attack.
	CProvince* GetUnitTarget(const CUnit* unit) const;
	bool HasOwnMoveTarget(const CUnit* unit) const;
	bool ShouldRedeployStrategically(const CUnit* unit, int provinceId) const;

	// Trade cancellation for the scripts: frees an amount of the goods the country gives
	// away by cancelling routes; answers what is left to free.
	float EvaluateCancelTrades(float amount, int goods);
	// Posts the cancellation of the route.
	void CancelTrade(const CTradeRoute& route);

	// The sub-unit counts of the production script (deployed, in production, needed).
	void CountSubUnits();

	// Agents and hierarchy upkeep (the agents' area) ----------------------------------
	void CreatePlanAgents();
	bool DisbandStrayTheatreHQs();
	void AttachUnitsToHierarchy(bool local);
	void EnsureTheatreAgents();
	bool AttachStrayUnits();

	// Leaders, stances, pride, stranded armies, expeditions (the agents' area) -------
	void SendExpeditionsToAllies();
	void RescueStrandedArmies();
	void ChoosePrideOfFleet();
	void AssignLeaders();
	void PromoteLeaders();
	void UpdatePlanAttributes(bool dailyHour);

	// Theatre targets, force distribution, deployment (the targets' area) ------------
	void AssignTheatreTargets();
	void CollectAlliedObjectives();
	void ScoreEnemyBases();
	void CreateObjectives();
	void DistributeDivisions();
	void DistributeFleets();
	void DistributeAirUnits();
	void PlaceNewUnits();

	// The provinces its airborne armies are to be dropped on, in order; its military
	// planners pair them with air bases in range.
	std::vector<int>& GetAirborneTargets() { return m_AirborneTargets; }
	const std::vector<int>& GetAirborneTargets() const { return m_AirborneTargets; }

	// Sea invasions (the invasions' area) ----------------------------------------------
	// Fills the list with the target areas of the invasions that are kept.
	void ReviewInvasions(std::vector<COwnerArea*>& keptAreas);
	// Searches invasion targets for the agent (null: for the whole country).
	void FindInvasionTargets(CAIAgent* agent);
	void CreateInvasions(const std::vector<COwnerArea*>& keptAreas, CAIAgent* agent);
	void OrganiseTransports();

	// As the agent of a unit. A military command (an army's or a fleet's planner) counts
	// the forces below its unit: it is told to recount when a unit leaves, and the
	// country's AI releases it when its unit leaves the chain of command. The country AI
	// itself is no military command, so these do nothing here.
	virtual bool IsAIUnit() const { return false; }
	virtual void MarkForRecalculation() {}
	virtual void RemoveFromForces(const CUnit* unit) { (void)unit; }
	// The country AI lets go of one of its agents.
	virtual void ReleaseAgent(CAIAgent* agent) { (void)agent; }

private:
	void CreateMinister(int automation);
	void DeleteMinister(int automation);

	CCountryTag m_Tag;
	// The Lua thread of the AI in the script state; 0 when none yet.
	int m_LuaThread = 0;
	bool m_ComputerControlled = true;
	CSubUnitConstructionQueue m_ReqProdQueue;
	std::vector<CAIAgent*> m_TopAgents;
	std::vector<CAIInvasion*> m_Invasions;
	CAIForeignMinister* m_pForeignMinister = nullptr;
	CAIProductionMinister* m_pProductionMinister = nullptr;
	CAIEspionageMinister* m_pEspionageMinister = nullptr;
	CAITechMinister* m_pTechMinister = nullptr;
	CAIPoliticsMinister* m_pPoliticsMinister = nullptr;
	// The same ministers, in the order of creation.
	std::vector<CAIAgent*> m_Ministers;
	std::vector<COwnerArea*> m_Areas;
	// Owner areas the invasion search found unsuitable; emptied once a month.
	std::vector<COwnerArea*> m_RejectedInvasionAreas;
	bool m_Restored = false;
	std::vector<CAIPlannerState> m_SavedPlanners;
	std::vector<CAIPlannerState> m_SavedInvasions;
	bool m_LeadersAssigned = false;
	bool m_FirstPassDone = false;
	bool m_HierarchyPending = true;
	bool m_StancesSettled = false;
	bool m_SubUnitCountsFilled = false;
	// A country's unit list as it stood (its links and size) and a count of the changes
	// of what was read from its units: what was worked out from them holds while all
	// three stay.
	struct SUnitListStamp
	{
		const CCountry* m_pCountry = nullptr;
		uint16_t m_LinkChanges = 0;
		int m_Size = -1;
		uint64_t m_UnitChanges = 0;
		bool operator==(const SUnitListStamp&) const = default;
		static SUnitListStamp Of(const CCountry* country, const CList<CUnit*>& units, uint64_t unitChanges)
		{
			return {country, units.GetLinkChanges(), units.GetSize(), unitChanges};
		}
	};
	// The last match of the AI targets (UpdateUnitTargets), with the units' target
	// input changes.
	SUnitListStamp m_TargetsMatched;
	// The country's theatre headquarters in list order (DisbandStrayTheatreHQs), with
	// the command level changes when they were taken.
	SUnitListStamp m_TheatreLevelStamp;
	std::vector<CUnit*> m_TheatreLevelUnits;
	// A scratch buffer of the evaluation methods and its two counts.
	std::vector<int> m_Buffer;
	int m_BufferCount = 0;
	int m_BufferCapacity = 0;
	// Buckets of province ids used by the evaluation methods.
	std::vector<std::vector<int>> m_HashTable;
	std::vector<SInvasionTarget> m_InvasionTargets;
	std::vector<SEnemyBase> m_EnemyBases;
	CArray<int> m_DeployedCounts;
	CArray<int> m_ProductionCounts;
	CArray<int> m_TheatreNeedCounts;
	// Provinces that war partners marked as their objectives.
	std::vector<int> m_AlliedObjectives;
	// Airborne drop targets (province ids).
	std::vector<int> m_AirborneTargets;

	// Theatre targets, force distribution and deployment (aitargets.cpp,
	// aidistribution.cpp, aideployment.cpp) -------------------------------------------
public:
	// The score of a province as an enemy base (0 with an army in it).
	float ScoreBaseProvince(const CProvince& province) const;
	// Whether the country's armies should help hold the friendly area: a government in
	// exile always; for an area of a computer country when it borders a large enemy
	// area (or skip is set, or the country is its overlord); for a human's area when one
	// of that player's allied objectives lies in it or in a bordering enemy area.
	bool IsAreaWorthSupporting(const CCountry& country, const COwnerArea* area, bool skip) const;
	// One of the allied objectives lies in the area.
	bool IsAlliedObjectiveArea(const COwnerArea* area) const;
	// The planner (a top planner or one below it) whose headquarters unit the unit is;
	// null when it is none's.
	CAIPlanner* FindPlannerOf(const CUnit& unit) const;
	// The agent as a military planner; null for another kind of agent.
	static CAIPlanner* AsPlanner(CAIAgent* agent);
	// The planner of the unit's chain of command: the planner of the highest unit above
	// it that has one, else the unit's own; null when no unit of the chain has one.
	CAIPlanner* FindHierarchyPlanner(const CUnit& unit) const;
	// The same for any agent (an invasion's too).
	CAIAgent* FindHierarchyAgent(const CUnit& unit) const;
	// Moves the unit below the planner's headquarters unit: a detach command when it has a
	// parent, then an attach command.
	void MoveUnitToPlanner(CUnit& unit, const CAIPlanner& planner);

public:
	// Agents' area: hierarchy upkeep, leaders, stances, pride of the fleet ------------
	// Every command the country AI makes goes out through here: the screen controller
	// posts it to the session, which carries it to every machine, and the AI log gets
	// "<date> <tag> posts <command keyword>" (with the order's keyword after
	// "set_order"). Without a screen controller it is dropped.
	void PostCommand(std::unique_ptr<CCommand> command);
	// How well the leader would lead the unit: 100 per point of maximum skill, times a
	// factor per trait that fits the unit's make-up and surroundings, halved for police,
	// garrison and militia; 0 for no real leader or one the unit may not have.
	static float LeaderScore(const CLeader* leader, const CUnit& unit);
	// The land stance of a plan whose agent faces the front: prepare (1) when not at war,
	// else defend (2), attack (3) or blitz (4) by the front coverage times the power ratio
	// (10 while the enemy's power is not above 0), the ratio cut to 0.3 for all but the
	// least threatened agent when more than one enemy stands on the fronts.
	static int ChooseLandStance(bool atWar, const CFixedPoint& ourPower, const CFixedPoint& theirPower, float coverage,
	                            bool outnumbered);
	// The rank a free leader must have to be promoted for a leaderless army unit of the
	// command level (one below the rank the level needs); 0 for a level that has none.
	static int GetRankBelowNeeded(int commandLevel);

	// A new top agent for a unit of the local player (bound to the unit's theatre when
	// the unit is a theatre headquarters), holding the unit as its headquarters.
	CAIPlanner* CreateAgentForUnit(CUnit* unit);
	// Deletes a top agent (or has its parent delete it); an agent of another country or
	// in no list is left alone.
	void RemoveAgent(CAIAgent* agent);
	// Removes every top agent whose headquarters lies below the unit.
	void RemoveAgentsUnder(const CUnit* unit);
	// (SyncTheatreAgent, the theatre planner's call, is declared with its calls below:
	// a dropped theatre never gets a new agent.)
	// Agents whose theatre is linked with a theatre of the country of the tag (a war
	// ally's) start their plans afresh.
	void MarkAgentsOfTheatres(const CCountryTag& tag);
	// The province whose theatre the unit belongs to; null when none.
	CProvince* GetHomeProvince(const CUnit* unit) const;
	// Attaches the unit below the headquarters of the theatre nearest to the province.
	void AttachToNearestTheatre(const CUnit* unit, const CProvince* province);
	// The owner area is deleted (null: every area is): no list of the AI keeps it.
	void ForgetArea(const COwnerArea* area);
	// An owner area is about to be deleted (null: every area is): every AI unit, also
	// those no AI's tree reaches, and every AI of the game state forget it.
	static void ForgetAreaInEveryAI(const COwnerArea* area);
	// The headquarters below root (or root itself) that a new unit joins; root for a
	// unit that is not a land unit or when none fits.
	static CUnit* ChooseParentHQ(CUnit* root, const CUnit* unit);
	// The unit of the same kind below root that a new one-brigade unit merges into; null
	// when none fits.
	static CUnit* ChooseBrigadeHost(CUnit* root, const CUnit* unit);
	// The top agent's theatre: the bound theatre of the top of its parent chain; null
	// when that is no military agent or names no theatre.
	static CTheatre* GetRootTheatre(const CAIAgent* agent);
	// Theatres (the theatre planner's calls) ----------------------------------------------
public:
	// The theatre's agent follows the theatre: bound or made again when it changed,
	// released when the theatre is removed (the agents' area defines it).
	void SyncTheatreAgent(CTheatre* theatre, bool removed);
	// Set when the country's theatres changed: the military agents plan again.
	bool IsReplanNeeded() const { return m_ReplanNeeded; }
	void SetReplanNeeded(bool needed) { m_ReplanNeeded = needed; }

private:
	bool m_ReplanNeeded = false;

	// Sea invasions: the services of the planning, the target search and the invasion
	// agents (aiinvasion*.cpp) ----------------------------------------------------------
public:
	// Appends the area to the rejected invasion areas unless it is there already.
	void RejectInvasionArea(COwnerArea* area);
	bool IsRejectedInvasionArea(const COwnerArea* area) const;
	// The best landing province of the area (none when none qualifies); the excluded
	// invasion's own target costs nothing extra, and with an origin a landing further
	// than the area's nearest naval base costs more.
	CProvince* ChooseLandingProvince(COwnerArea& area, const CAIInvasion* excluded, const CProvince* origin) const;
	// The hostile armies' strength shares in the province, the coastal forts counted.
	float EstimateDefence(const CProvince& province) const;
	// A coastal province of a hostile area next to the province's area, near it by sea
	// and lightly held; none when there is none.
	CProvince* FindLandingNear(const CProvince& province) const;
	bool IsInvasionTargetAllowed(const COwnerArea& area) const;
	// The AI agent of the highest unit above the unit that has one; null when none.
	static CAIAgent* FindTopAgentOf(const CUnit& unit);

private:
	void AddInvasionTarget(COwnerArea* area, int score, int distance);
	// The invasion search's steps (aiinvasiontargets.cpp), over the record they share:
	// the candidate areas, the land links of one, its range, the reinforcement landings.
	struct SInvasionSearch;
	bool ListInvasionCandidates(SInvasionSearch& search);
	bool ListLandLinks(SInvasionSearch& search, const COwnerArea& target);
	bool IsInInvasionRange(const SInvasionSearch& search, const COwnerArea& target, int& levels) const;
	void AddReinforcementLandings(SInvasionSearch& search);
	bool IsLaunchBaseUsable(const COwnerArea& launch, const CProvince& base, int range) const;
	float ObjectiveDistanceIn(const COwnerArea& area, const CProvince& province) const;
	bool IsAreaAmongInvasionTargets(const COwnerArea& area) const;
	bool IsAreaAmongPlanObjectives(const COwnerArea& area) const;
	bool IsDivisionFreeForInvasion(const CUnit& division, CAIPlanner& top, const COwnerArea* capitalArea) const;
	void ChooseInvasionFleets(const CProvince& landing, int weight);
	// The invasion planning's phases, over the records they share: the run and the target
	// weighed.
	struct SInvasionPlanning;
	struct SInvasionAttempt;
	bool IsInvasionPlanningWanted(const std::vector<COwnerArea*>& kept, CAIPlanner* agent);
	void GatherInvasionForces(SInvasionPlanning& plan);
	bool FindInvasionNeed(const SInvasionPlanning& plan, SInvasionAttempt& attempt) const;
	CProvince* ChooseInvasionLanding(const SInvasionPlanning& plan, const SInvasionAttempt& attempt) const;
	void ChooseInvasionDivisions(SInvasionPlanning& plan, SInvasionAttempt& attempt);
	bool IsInvasionForceEnough(const SInvasionPlanning& plan, const SInvasionAttempt& attempt) const;
	void LaunchInvasion(SInvasionPlanning& plan, const SInvasionAttempt& attempt);
	// Unlinks the invasion from the list and deletes it.
	void RemoveInvasion(CAIInvasion* invasion);
};
