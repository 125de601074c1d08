#pragma once
// CUnitSwitches: what the player (or the computer player) sets on a unit by hand:
// whether its moves are followed on the map, whether it is a reserve, whether it comes
// first for reinforcements, may be reinforced and may be upgraded, and whether it waits
// in the deployment queue. A unit keeps one; the unit writes the saved switches among
// its other keys, and the switches read their own keys.

class CReader;
class CWriter;

class CUnitSwitches
{
public:
	bool IsTracked() const { return m_Track; }
	void SetTracked(bool track) { m_Track = track; }
	bool IsReserve() const { return m_Reserve; }
	void SetReserve(bool reserve) { m_Reserve = reserve; }
	bool IsPrioritized() const { return m_IsPrioritized; }
	void SetPrioritized(bool prioritized) { m_IsPrioritized = prioritized; }
	bool IsAwaitingDeployment() const { return m_AwaitingDeployment; }
	void SetAwaitingDeployment(bool awaiting) { m_AwaitingDeployment = awaiting; }
	bool CanUpgrade() const { return m_CanUpgrade; }
	void SetCanUpgrade(bool can) { m_CanUpgrade = can; }
	bool CanReinforce() const { return m_CanReinforce; }
	void SetCanReinforce(bool can) { m_CanReinforce = can; }

	// The reinforcement switches, written together in a save ("is_prioritized",
	// "can_reinforce", "can_upgrade"); the unit places them among its keys.
	void WriteReinforcement(CWriter& writer) const;
	// Reads the value of a switch's key ("track", "is_reserve" and the reinforcement
	// switches); false, with nothing read, for any other key.
	bool ReadKey(CReader& reader, int keyword);

private:
	bool m_Track = false;
	bool m_Reserve = false;
	bool m_IsPrioritized = false;
	bool m_AwaitingDeployment = false;
	bool m_CanUpgrade = true;
	bool m_CanReinforce = true;
};
