#pragma once
// CAIPlanner: a military planner of the country AI as the country AI sees it. The country
// AI keeps one planner per theatre and per planned headquarters in its tree of agents: it
// makes them, binds them to theatres, hands divisions, ships and air units between them,
// asks their figures and lists, and saves them. It does all of that through this
// interface; the military AI's unit (aimilitary/aiunit.h, CAIUnit) is the planner, and the
// game installs the maker that makes one (SetAIPlannerMaker).

#include "ai/aiagent.h"
#include "core/list.h"

#include <cstdint>
#include <vector>

class CAIPlannerState;
class CFixedPoint;
struct CID;
class CKyvAI;
class COwnerArea;
class CProvince;
class CTheatre;
class CUnit;

class CAIPlanner : public CAIAgent
{
public:
	using CAIAgent::CAIAgent;

	// The country AI that owns it (null for a planner run on its own).
	virtual CKyvAI* GetAI() const = 0;
	// The headquarters it commands (null when none or gone), and its id.
	virtual CUnit* GetUnit() const = 0;
	virtual const CID& GetUnitId() const = 0;
	// The headquarters of the root of its tree (null when none).
	virtual CUnit* GetTopHQ() const = 0;
	// Its theatre: the id, and the theatre the id names (null when none).
	virtual const CID& GetTheatreId() const = 0;
	virtual void SetTheatreId(const CID& theatre) = 0;
	virtual CTheatre* GetTheatre() const = 0;
	virtual void SetRootTheatreId(const CID& theatre) = 0;

	// What it keeps from one update to the next (false: the save names neither a theatre
	// nor a headquarters that exists).
	virtual void SaveState(CAIPlannerState& state) const = 0;
	virtual bool RestoreState(const CAIPlannerState& state) = 0;

	// Its plan: the stance (set on its children's plans too), a player's plan taken over,
	// planning afresh and the operations area taken up again, whether it has planned.
	virtual int32_t GetStance() const = 0;
	virtual void SetStance(int32_t stance) = 0;
	virtual void AdoptPlayerPlan() = 0;
	virtual void SetReplan(bool replan) = 0;
	virtual void SetReinitialise(bool reinitialise) = 0;
	virtual bool IsReady() const = 0;
	// The owner area is about to go: no list keeps it.
	virtual void ForgetArea(const COwnerArea* area) = 0;
	virtual void ClearTargets() = 0;

	// The land forces: what it needs and holds, its power, its war and borders, the front
	// it covers, the divisions it may give and the areas it plans for.
	virtual int32_t GetDivisionNeed() const = 0;
	virtual int32_t GetDivisionCount() const = 0;
	virtual void SetDivisionCount(int32_t count) = 0;
	virtual const CFixedPoint& GetOurPower() const = 0;
	virtual void SetOurPower(const CFixedPoint& power) = 0;
	virtual void UpdatePlanPower() = 0;
	virtual bool IsAtWar() const = 0;
	virtual bool HasHostileBorder() const = 0;
	virtual bool BordersEnemy() const = 0;
	virtual float GetStoredFrontCoverage() const = 0;
	virtual int32_t GetExtraDivisions() const = 0;
	virtual void SetExtraDivisions(int32_t count) = 0;
	virtual int32_t GetExtraTransports() const = 0;
	virtual void SetExtraTransports(int32_t count) = 0;
	virtual CList<COwnerArea*>& GetAreas() = 0;
	virtual const CList<COwnerArea*>& GetAreas() const = 0;
	virtual CList<CProvince*>& GetOpsAreaProvinces() = 0;
	virtual const CList<CProvince*>& GetOpsAreaProvinces() const = 0;
	virtual int GetAreaNeed(const COwnerArea* area) const = 0;
	virtual int CountDivisionsForArea(const COwnerArea* area) const = 0;
	virtual CList<CUnit*>& CollectMobileDivisions(CList<CUnit*>& divisions) const = 0;
	virtual void SelectDivisionsForOperation(int count, int largest, bool strip, CTheatre* receiver,
	                                         const CFixedPoint& keepShare, CList<CUnit*>& divisions) const = 0;
	// The air units by type: what it needs, and what it was given and gave this run.
	virtual std::vector<int32_t>& GetSubUnitNeeds() = 0;
	virtual const std::vector<int32_t>& GetSubUnitNeeds() const = 0;
	virtual std::vector<int32_t>& GetTransferBalance() = 0;
	virtual const std::vector<int32_t>& GetTransferBalance() const = 0;

	// The sea and the air: the convoy load, the convoys, enemy fleets and partners' fleets
	// it watches, its bombing targets and convoy battles, the lift it needs, its port of
	// embarkation, its weight for invasions and its transport capacity.
	virtual int32_t GetConvoyLoad() const = 0;
	virtual void SetConvoyLoad(int32_t load) = 0;
	virtual CList<CID>& GetConvoysInRange() = 0;
	virtual CList<CID>& GetFleetsToHunt() = 0;
	virtual CList<CID>& GetPartnerFleets() = 0;
	virtual CList<CProvince*>& GetBombingTargets() = 0;
	virtual CList<CProvince*>& GetConvoyBattles() = 0;
	virtual int32_t GetNeededLift() const = 0;
	virtual CProvince* GetEmbarkationPort() const = 0;
	virtual float GetInvasionWeight() const = 0;
	virtual int GetTransportCapacity() const = 0;
};

// What makes the planners: a new one for the country and its AI, and the owner area about
// to go forgotten by every planner alive (also those no AI's tree reaches). The game
// installs the military AI's (the default makes none and forgets nothing).
class CAIPlannerMaker
{
public:
	virtual ~CAIPlannerMaker() = default;
	virtual CAIPlanner* MakePlanner(const CCountryTag& country, CKyvAI* ai) const
	{
		(void)country, (void)ai;
		return nullptr;
	}
	virtual void ForgetAreaInEveryPlanner(const COwnerArea* area) const { (void)area; }
};

// The maker in use (the default one until the game installs its own; null puts the default
// one back).
CAIPlannerMaker& GetAIPlannerMaker();
void SetAIPlannerMaker(CAIPlannerMaker* maker);
