#pragma once
// CAIUnit: the military planner of one headquarters unit of a country the computer
// runs (or of a player's automated headquarters). A theatre's planner is the top of a
// tree of planners that follows the chain of command below the theatre's headquarters.
// The country AI binds each planner to a theatre, hands it the day's targets (convoys to
// raid, fleets to hunt, provinces to bomb, ...), reads its tallies (divisions short,
// transports short, powers, front coverage) to share the country's forces out between
// the theatres, and asks it to plan again when its theatre changes.
//
// The planning itself (objectives, axes, force needs, operations) is not in this class
// yet: its update does nothing and its tallies and queries answer the values stored in
// it, which the country AI and the tests set. The plan changes a planner makes go out
// as plan commands (commands/plancommands.h) like a player's, so that every machine
// holds the same plans.

#include "ai/aiagent.h"
#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/list.h"
#include "country/countrytag.h"

#include <cstdint>
#include <utility>
#include <vector>

class COwnerArea;
class CProvince;
class CKyvAI;
class CTheatre;
class CUnit;

class CAIUnit : public CAIAgent
{
public:
	// A planner of the country, owned by the country AI (null in tests that run a
	// planner on its own).
	CAIUnit(const CCountryTag& country, CKyvAI* ai);
	~CAIUnit() override;
	CAIUnit(const CAIUnit&) = delete;
	CAIUnit& operator=(const CAIUnit&) = delete;

	// The agent interface ------------------------------------------------------------
	bool IsAIUnit() const override { return true; }
	const char* GetTypeName() const override { return "AIUnit"; }
	// The hourly step of the planner; nothing yet (its children are not updated either).
	void Update() override {}
	// Takes the unit as this planner's headquarters unit, and control of it.
	bool AddUnit(CUnit& unit) override;
	// The headquarters unit leaves the planner.
	void RemoveUnit(CUnit& unit) override;
	// A fleet let one of this planner's armies go ashore in the province: it plans again.
	void OnArmyUnloaded(CUnit& army, CProvince& province) override;
	// A unit left the chain of command below the planner: it recounts, and forgets the unit.
	void MarkForRecalculation() override { m_Replan = true; }
	void RemoveFromForces(const CUnit* unit) override;

	CKyvAI* GetAI() const { return m_pAI; }
	// The planner above this one (the parent agent when it is a planner); null for a
	// theatre's planner.
	CAIUnit* GetParentUnit() const;
	// Moves the planner below the parent (MoveTo).
	void SetParentUnit(CAIUnit* parent) { MoveTo(parent); }
	// The headquarters unit (null when it is gone or none was given).
	CUnit* GetUnit() const;
	const CID& GetUnitId() const { return m_Unit; }

	// Theatre binding ----------------------------------------------------------------
	const CID& GetTheatreId() const { return m_Theatre; }
	void SetTheatreId(const CID& theatre) { m_Theatre = theatre; }
	// The bound theatre; null when the id names none (or names something else).
	CTheatre* GetTheatre() const;
	// The theatre of the top planner of the tree.
	const CID& GetRootTheatreId() const { return m_RootTheatre; }
	void SetRootTheatreId(const CID& theatre) { m_RootTheatre = theatre; }
	// The headquarters unit of the top planner of the tree (the theatre's); null when
	// that unit is gone.
	CUnit* GetTopUnit() const;

	bool IsReady() const { return m_Ready; }
	void SetReady(bool ready) { m_Ready = ready; }
	// The planner plans again at its next update.
	bool NeedsReplan() const { return m_Replan; }
	void SetReplan(bool replan) { m_Replan = replan; }
	// The planner starts its plan afresh at its next update.
	bool NeedsReinitialise() const { return m_Reinitialise; }
	void SetReinitialise(bool reinitialise) { m_Reinitialise = reinitialise; }

	CList<COwnerArea*>& GetAreas() { return m_Areas; }
	const CList<COwnerArea*>& GetAreas() const { return m_Areas; }
	CList<CProvince*>& GetOpsAreaProvinces() { return m_OpsArea; }
	const CList<CProvince*>& GetOpsAreaProvinces() const { return m_OpsArea; }

	// The day's targets (filled by the country AI, emptied at the start of each day) -----
	int32_t GetConvoyLoad() const { return m_ConvoyLoad; }
	void SetConvoyLoad(int32_t load) { m_ConvoyLoad = load; }
	CList<CID>& GetConvoysInRange() { return m_ConvoysInRange; }
	CList<CID>& GetFleetsToHunt() { return m_FleetsToHunt; }
	CList<CID>& GetPartnerFleets() { return m_PartnerFleets; }
	CList<CProvince*>& GetBombingTargets() { return m_BombingTargets; }
	CList<CProvince*>& GetConvoyBattles() { return m_ConvoyBattles; }
	// Convoy load 0 and the five target lists empty.
	void ClearTargets();

	// Sea lift ------------------------------------------------------------------------
	// The transport units the plan needs and the port they embark from, set together (a
	// lift below 1 keeps no port).
	int32_t GetNeededLift() const { return m_NeededLift; }
	CProvince* GetEmbarkationPort() const { return m_pEmbarkationPort; }
	void SetNeededLift(int32_t lift, CProvince* port);
	// Its fleets, by id.
	CList<CID>& GetFleetIds() { return m_Fleets; }
	const CList<CID>& GetFleetIds() const { return m_Fleets; }

	// Tallies -------------------------------------------------------------------------
	int32_t GetExtraDivisions() const { return m_ExtraDivisions; }
	void SetExtraDivisions(int32_t count) { m_ExtraDivisions = count; }
	int32_t GetExtraTransports() const { return m_ExtraTransports; }
	void SetExtraTransports(int32_t count) { m_ExtraTransports = count; }
	int32_t GetExtraSubmarines() const { return m_ExtraSubmarines; }
	void SetExtraSubmarines(int32_t count) { m_ExtraSubmarines = count; }
	int32_t GetDivisionNeed() const { return m_DivisionNeed; }
	void SetDivisionNeed(int32_t need) { m_DivisionNeed = need; }
	int32_t GetDivisionCount() const { return m_DivisionCount; }
	void SetDivisionCount(int32_t count) { m_DivisionCount = count; }
	const CFixedPoint& GetOurPower() const { return m_OurPower; }
	void SetOurPower(const CFixedPoint& power) { m_OurPower = power; }
	const CFixedPoint& GetEnemyPower() const { return m_EnemyPower; }
	void SetEnemyPower(const CFixedPoint& power) { m_EnemyPower = power; }
	// Its provinces border land held by a country hostile to its own.
	bool IsAtWar() const { return m_AtWar; }
	void SetAtWar(bool atWar) { m_AtWar = atWar; }
	bool HasHostileBorder() const { return m_HostileBorder; }
	void SetHostileBorder(bool hostile) { m_HostileBorder = hostile; }
	// The share (0 to 1) of its hostile-facing border provinces that hold one of its armies.
	float GetFrontCoverage() const { return m_FrontCoverage; }
	void SetFrontCoverage(float coverage) { m_FrontCoverage = coverage; }
	// Per sub-unit type: what its headquarters unit still needs, and the planner's
	// transfer balance (positive: it can give).
	std::vector<int32_t>& GetSubUnitNeeds() { return m_SubUnitNeeds; }
	const std::vector<int32_t>& GetSubUnitNeeds() const { return m_SubUnitNeeds; }
	std::vector<int32_t>& GetTransferBalance() { return m_TransferBalance; }
	const std::vector<int32_t>& GetTransferBalance() const { return m_TransferBalance; }

	// Planning ------------------------------------------------------------------------
	// A top planner plans its operation again (its theatre and its subordinates' ops
	// areas), posting further plan commands; counted.
	void RebuildPlanning();
	int GetPlanningRebuilds() const { return m_PlanningRebuilds; }
	// The ops areas of the planner's units follow the unit's plan; counted with the unit.
	void UpdateUnitOpsArea(CUnit* unit);
	int GetOpsAreaUpdates() const { return m_OpsAreaUpdates; }
	const CID& GetLastOpsAreaUnit() const { return m_LastOpsAreaUnit; }
	// Refreshes the division need, the division count and both powers, and posts the plan
	// powers when they changed.
	void UpdatePlanPower();
	// The planner, marked ready, posts the land stance for its headquarters unit (air and
	// naval stances and powers unchanged) and passes the stance to its sub-planners.
	void SetStance(int32_t stance);
	int32_t GetStance() const { return m_Stance; }

	// Queries of the force distribution -------------------------------------------------
	// How many divisions the planner wants to keep in the area.
	int GetAreaNeed(const COwnerArea* area) const;
	void SetAreaNeed(const COwnerArea* area, int need);
	// The planner's divisions standing in the area or in a friendly area of its group.
	int CountDivisionsForArea(const COwnerArea* area) const;
	void SetDivisionsForArea(const COwnerArea* area, int count);
	// The sum of the transport capabilities of its fleets.
	int GetTransportCapacity() const { return m_TransportCapacity; }
	void SetTransportCapacity(int capacity) { m_TransportCapacity = capacity; }
	// The transport weight of its units staged for a landing in a hostile province.
	float GetInvasionWeight() const { return m_InvasionWeight; }
	void SetInvasionWeight(float weight) { m_InvasionWeight = weight; }
	// Its divisions other than the headquarters unit that hold an armoured or motorised
	// brigade, appended to the list.
	void CollectMobileDivisions(CList<CUnit*>& divisions) const;
	CList<CID>& GetMobileDivisions() { return m_MobileDivisions; }
	// The units it hands to the receiving theatre: at most count, none larger than the
	// largest count of sub-units, keeping the share; appended to the list.
	void SelectDivisionsForOperation(int count, int largest, bool strip, CTheatre* receiver, const CFixedPoint& keepShare,
	                                 CList<CUnit*>& divisions) const;
	CList<CID>& GetDivisionsToGive() { return m_DivisionsToGive; }

private:
	// The units of the ids that are still in the game, in order.
	static void ResolveUnits(const CList<CID>& ids, CList<CUnit*>& units);

	CKyvAI* m_pAI = nullptr;
	CID m_Unit;
	CID m_Theatre;
	CID m_RootTheatre;
	bool m_Ready = false;
	bool m_Replan = false;
	bool m_Reinitialise = false;
	CList<COwnerArea*> m_Areas;
	CList<CProvince*> m_OpsArea;

	int32_t m_ConvoyLoad = 0;
	CList<CID> m_ConvoysInRange;
	CList<CID> m_FleetsToHunt;
	CList<CID> m_PartnerFleets;
	CList<CProvince*> m_BombingTargets;
	CList<CProvince*> m_ConvoyBattles;

	int32_t m_NeededLift = 0;
	CProvince* m_pEmbarkationPort = nullptr;
	CList<CID> m_Fleets;

	int32_t m_ExtraDivisions = 0;
	int32_t m_ExtraTransports = 0;
	int32_t m_ExtraSubmarines = 0;
	int32_t m_DivisionNeed = 0;
	int32_t m_DivisionCount = 0;
	CFixedPoint m_OurPower;
	CFixedPoint m_EnemyPower;
	bool m_AtWar = false;
	bool m_HostileBorder = false;
	float m_FrontCoverage = 0.0f;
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
	CList<CID> m_DivisionsToGive;
};
