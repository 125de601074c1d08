#pragma once
// CCountryShipping: a country's convoy shipping: the convoys it runs, the transports and
// escorts lying idle, what the last distribution of ships among the convoys counted, the
// player's switches for automatic convoys, and the idle ships the country file gave,
// which a new game starts with.
//
// The country owns the convoys in the list (it deletes them when it goes or resets);
// the ship counts are plain whole ships.

#include "core/list.h"

#include <cstdint>
#include <utility>
#include <vector>

class CConvoy;
class CKyvDate;
class COwnerArea;

class CCountryShipping
{
public:
	// Back to a new game: no convoys (each deleted) and no distribution counts, every
	// automatic switch on, and the idle ships the country file gave.
	void Reset();

	CList<CConvoy*>& GetConvoys() { return m_Convoys; }
	const CList<CConvoy*>& GetConvoys() const { return m_Convoys; }

	// Idle ships, not assigned to a convoy.
	int GetIdleTransports() const { return m_Transports; }
	int GetIdleEscorts() const { return m_Escorts; }
	void SetIdleTransports(int count) { m_Transports = count; }
	void SetIdleEscorts(int count) { m_Escorts = count; }
	void AddTransports(int count) { m_Transports += count; }
	void AddEscorts(int count) { m_Escorts += count; }
	// The convoy's ships become idle; the convoy keeps its own counts.
	void TakeBackShips(const CConvoy& convoy);
	// The convoy of the node leaves the list, its ships become idle and it is deleted.
	void Disband(CList<CConvoy*>::CNode* node);
	// The transports and escorts assigned to the convoys.
	int GetAssignedTransports() const;
	int GetAssignedEscorts() const;

	// Takes transports and escorts back from convoys that cannot run or matter least and
	// hands them to the others, supply convoys first; more escorts go only to convoys
	// attacked within 100 days before today. The sums of idle and assigned ships do not
	// change.
	void DistributeShips(const CKyvDate& today);
	// The counts of the last distribution: idle plus assigned transports, the desired
	// transports of the convoys that took part, and assigned plus desired.
	int GetTotalConvoyTransports() const { return m_TotalConvoyTransports; }
	int GetNeededConvoyTransports() const { return m_NeededConvoyTransports; }
	int GetTransportsInUse() const { return m_TransportsInUse; }
	void ClearDistributionCounts() { m_TransportsInUse = m_TotalConvoyTransports = m_NeededConvoyTransports = 0; }

	// The automatic convoy handling a player switches on and off (all on by default).
	bool IsAutoMaintaining() const { return m_AutoMaintain; }
	bool IsAutoSupplying() const { return m_AutoSupply; }
	bool IsAutoResourcing() const { return m_AutoResource; }
	void SetAutoMaintaining(bool on) { m_AutoMaintain = on; }
	void SetAutoSupplying(bool on) { m_AutoSupply = on; }
	void SetAutoResourcing(bool on) { m_AutoResource = on; }

	// The idle ships as the country file left them become the starting ships; a reset puts
	// the starting ships back.
	void KeepStartingShips() { m_StartTransports = m_Transports, m_StartEscorts = m_Escorts; }
	void RestoreStartingShips() { m_Escorts = m_StartEscorts, m_Transports = m_StartTransports; }

	// The working balance of the supply convoy planning, per owner area (one call long).
	std::vector<std::pair<const COwnerArea*, int64_t>>& GetPlanningBalances() { return m_PlanningBalances; }

private:
	CList<CConvoy*> m_Convoys;
	int m_Transports = 0;
	int m_Escorts = 0;
	int m_TransportsInUse = 0;
	int m_TotalConvoyTransports = 0;
	int m_NeededConvoyTransports = 0;
	bool m_AutoMaintain = true;
	bool m_AutoSupply = true;
	bool m_AutoResource = true;
	int m_StartTransports = 0;
	int m_StartEscorts = 0;
	std::vector<std::pair<const COwnerArea*, int64_t>> m_PlanningBalances;
};
