#pragma once
// CCountryMilitary: what a country keeps to field its forces: its units (with what the
// hourly walk and the recount remember of them), the units it lends, the deployments
// waiting, its leaders, its division templates, the names for new sub-units with the
// cursors that pick them and the names already given, its officers against the need of
// its brigades, and its nuclear weapons.
//
// The units, deployments, leaders and templates are owned by the country, which deletes
// them; the part only holds them.

#include "core/fixedpoint.h"
#include "core/list.h"
#include "core/string.h"
#include "units/unithourlywalk.h"
#include "units/unitlist.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class CDeployment;
class CDivisionTemplate;
class CLeader;
class CUnit;

class CCountryMilitary
{
public:
	// Back to a new game, the units aside (the country deletes them through the game):
	// every leader back to its data and none active, no officers, brigades, sub-units,
	// nukes or deployments (each deleted), leaders assigned automatically, and no unit
	// name taken or counted.
	void Reset();

	// The own units: the armies, navies and air groups.
	CUnitList& GetUnits() { return m_Units; }
	const CUnitList& GetUnits() const { return m_Units; }
	// The order of the unit list's nodes as the last hourly walk met them (read ahead by
	// the next walk to ask for the units' memory early), and the roster of that walk.
	CUnitHourlyWalkMemory& GetUnitsWalkMemory() { return m_UnitsWalkMemory; }
	CUnitHourlyRoster& GetUnitsRoster() { return m_UnitsRoster; }
	const CUnitHourlyRoster& GetUnitsRoster() const { return m_UnitsRoster; }
	// The own units' sub-units and the officers they need as the recount last counted
	// them, with the unit list's change count and size, the change count of every
	// sub-unit list and of every sub-unit's type then: the hourly recount reads them
	// again while all of these stay.
	struct SOwnSubUnitCount
	{
		uint64_t m_SubUnitListChanges = 0;
		uint64_t m_TypeChanges = 0;
		int32_t m_ListSize = -1;
		uint16_t m_ListChanges = 0;
		int m_SubUnits = 0;
		int m_LandSubUnits = 0;
		int64_t m_OfficersRaw = 0;
	};
	SOwnSubUnitCount& GetOwnSubUnitCount() { return m_OwnSubUnitCount; }
	// Units lent to other countries as expeditionary forces.
	CList<CUnit*>& GetLentUnits() { return m_LentUnits; }
	const CList<CUnit*>& GetLentUnits() const { return m_LentUnits; }
	// The unit list's order as the save gave it (id type and number of each unit), until
	// it is taken up once every unit is read.
	std::vector<int>& GetSavedUnitOrder() { return m_SavedUnitOrder; }
	// The lent units' order as the save gave it, in the same pairs, until it is taken up.
	std::vector<int>& GetSavedLentOrder() { return m_SavedLentOrder; }
	// Units and buildings waiting to be placed.
	CList<CDeployment*>& GetDeploymentQueue() { return m_DeploymentQueue; }
	const CList<CDeployment*>& GetDeploymentQueue() const { return m_DeploymentQueue; }

	// The leaders available now (a view of every leader) and every leader of the
	// country, from history.
	CList<CLeader*>& GetActiveLeaders() { return m_ActiveLeaders; }
	const CList<CLeader*>& GetActiveLeaders() const { return m_ActiveLeaders; }
	CList<CLeader*>& GetAllLeaders() { return m_AllLeaders; }
	const CList<CLeader*>& GetAllLeaders() const { return m_AllLeaders; }
	// Leaders are assigned automatically.
	bool IsAutoAssigningLeaders() const { return m_AutoAssignLeaders; }
	void SetAutoAssigningLeaders(bool on) { m_AutoAssignLeaders = on; }

	// The division templates the data files give and those the player saved.
	std::vector<CDivisionTemplate*>& GetDefaultTemplates() { return m_DefaultTemplates; }
	const std::vector<CDivisionTemplate*>& GetDefaultTemplates() const { return m_DefaultTemplates; }
	std::vector<CDivisionTemplate*>& GetSavedTemplates() { return m_SavedTemplates; }
	const std::vector<CDivisionTemplate*>& GetSavedTemplates() const { return m_SavedTemplates; }

	// Per sub-unit type, the names for new sub-units and the counter that picks the next.
	std::vector<CList<CString>>& GetUnitNames() { return m_UnitNames; }
	const std::vector<CList<CString>>& GetUnitNames() const { return m_UnitNames; }
	std::vector<int>& GetUnitNameCounters() { return m_UnitNameCounters; }
	const std::vector<int>& GetUnitNameCounters() const { return m_UnitNameCounters; }
	// Names already given to the units and constructions, one entry per holder (a name
	// may be held twice). Only looked up, never walked.
	std::unordered_multiset<std::string>& GetUsedNames() { return m_UsedNames; }
	const std::unordered_multiset<std::string>& GetUsedNames() const { return m_UsedNames; }
	// The names the used names hold beyond those of the units, and those of the units
	// they no longer hold, as the save gave them, until the units are all read.
	std::vector<std::string>& GetSavedNamesInUse() { return m_SavedNamesInUse; }
	std::vector<std::string>& GetSavedNamesReleased() { return m_SavedNamesReleased; }

	// Officers in stock, the brigades of all units times 1000, the officers the sub-units
	// need (whole officers) and the sub-units the officer count last tallied (the last
	// three recomputed).
	const CFixedPoint& GetOfficers() const { return m_Officers; }
	void SetOfficers(const CFixedPoint& officers) { m_Officers = officers; }
	const CFixedPoint& GetBrigadeCount() const { return m_BrigadeCount; }
	void SetBrigadeCount(const CFixedPoint& brigades) { m_BrigadeCount = brigades; }
	int GetOfficersNeeded() const { return m_OfficersNeeded; }
	void SetOfficersNeeded(int officers) { m_OfficersNeeded = officers; }
	// The need a save gave (-1: none). It stands in for the count of the loaded units
	// (every recount of the load takes it up again) until the game's first hour counts
	// the units itself.
	void SetSavedOfficersNeeded(int officers) { m_SavedOfficersNeeded = officers; }
	void TakeUpSavedOfficersNeeded()
	{
		if (m_SavedOfficersNeeded >= 0)
			m_OfficersNeeded = m_SavedOfficersNeeded;
	}
	void ForgetSavedOfficersNeeded() { m_SavedOfficersNeeded = -1; }
	int GetSubUnitTally() const { return m_SubUnitTally; }
	void SetSubUnitTally(int subUnits) { m_SubUnitTally = subUnits; }
	// The officers over the need, at most cap; 1 without a need. Every unit reads it each
	// hour and it changes only with the stock and the need, so the last answer is kept
	// with the stock and need it came from.
	CFixedPoint GetOfficerRatio(const CFixedPoint& cap) const
	{
		if (m_OfficersNeeded <= 0)
			return CFixedPoint(1);
		if (m_OfficerRatioNeed != m_OfficersNeeded || m_OfficerRatioStock != m_Officers.GetRaw())
		{
			const CFixedPoint ratio = m_Officers / CFixedPoint(m_OfficersNeeded);
			m_OfficerRatio = ratio > cap ? cap : ratio;
			m_OfficerRatioNeed = m_OfficersNeeded;
			m_OfficerRatioStock = m_Officers.GetRaw();
		}
		return m_OfficerRatio;
	}
	// The officer ratio the history gives.
	const CFixedPoint& GetHistoryOfficersRatio() const { return m_HistoryOfficersRatio; }
	void SetHistoryOfficersRatio(const CFixedPoint& ratio) { m_HistoryOfficersRatio = ratio; }

	// Nuclear weapons in stock.
	const CFixedPoint& GetNukes() const { return m_Nukes; }
	void SetNukes(const CFixedPoint& nukes) { m_Nukes = nukes; }
	void AddNukes(const CFixedPoint& amount) { m_Nukes += amount; }

private:
	CUnitList m_Units;
	CUnitHourlyWalkMemory m_UnitsWalkMemory;
	CUnitHourlyRoster m_UnitsRoster;
	SOwnSubUnitCount m_OwnSubUnitCount;
	CList<CUnit*> m_LentUnits;
	std::vector<int> m_SavedUnitOrder;
	std::vector<int> m_SavedLentOrder;
	CList<CDeployment*> m_DeploymentQueue;
	CList<CLeader*> m_ActiveLeaders;
	CList<CLeader*> m_AllLeaders;
	bool m_AutoAssignLeaders = true;
	std::vector<CDivisionTemplate*> m_DefaultTemplates;
	std::vector<CDivisionTemplate*> m_SavedTemplates;
	std::vector<CList<CString>> m_UnitNames;
	std::vector<int> m_UnitNameCounters;
	std::unordered_multiset<std::string> m_UsedNames;
	std::vector<std::string> m_SavedNamesInUse;
	std::vector<std::string> m_SavedNamesReleased;
	CFixedPoint m_Officers;
	CFixedPoint m_BrigadeCount;
	int m_OfficersNeeded = 0;
	int m_SavedOfficersNeeded = -1;
	int m_SubUnitTally = 0;
	mutable int32_t m_OfficerRatioStock = 0;
	mutable int m_OfficerRatioNeed = 0;
	mutable CFixedPoint m_OfficerRatio;
	CFixedPoint m_HistoryOfficersRatio;
	CFixedPoint m_Nukes;
};
