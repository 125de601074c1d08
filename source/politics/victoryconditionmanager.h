#pragma once
// CVictoryConditionManager: the conditions that end a game. Built from two values of the
// defines; the daily check does nothing until the victory subsystem exists. The factions'
// aims come from "faction_aims.txt": one block per faction tag ("axis"), holding one
// statement per condition keyed by the condition's name (a localisation key); what a
// condition asks for is kept for the victory subsystem and not read here.

#include "core/string.h"

#include <vector>

class CReader;

class CVictoryConditionManager
{
public:
	struct SCondition
	{
		CString m_Name;
		bool m_Fulfilled = false;
	};
	struct SFactionAims
	{
		CString m_Faction;
		std::vector<SCondition> m_Conditions;
	};

	CVictoryConditionManager(int first, int second) : m_First(first), m_Second(second) {}
	virtual ~CVictoryConditionManager() = default;
	int GetFirst() const { return m_First; }
	int GetSecond() const { return m_Second; }
	virtual void DailyUpdate() {}

	// Replaces the aims with those of the file. A faction statement that is not a block
	// is reported with the file and line and skipped.
	void Load(CReader& reader);
	// The conditions of the faction in file order; null for a faction without aims.
	const std::vector<SCondition>* FindConditions(const CString& faction) const;
	const std::vector<SFactionAims>& GetAims() const { return m_Aims; }

private:
	int m_First;
	int m_Second;
	std::vector<SFactionAims> m_Aims;
};
