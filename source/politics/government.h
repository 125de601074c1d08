#pragma once
// Governments, as far as countries need them until the politics subsystem is built: the
// names of "governments.txt" with an index, index 0 the null government.

#include "country/namedregistry.h"
#include "defs/modifier.h"

#include <vector>

class CGovernment : public CNamedDefinition
{
public:
	using CNamedDefinition::CNamedDefinition;
	// The localised name of the government's key.
	CString GetName() const;
	// The name a country shows: for a subject the key's "_vassal" text when the texts
	// have one, else the plain name.
	CString GetDisplayName(bool vassal) const;
	// The ruler's title: the text of the key + "_ruler" (+ "_female" for a woman), a
	// subject's "_vassal" form of that when the texts have one.
	CString GetRulerTitle(bool female, bool vassal) const;
	// What the government gives the country (no values until governments have effects).
	const CModifier& GetModifier() const { return m_Modifier; }
	// The positions the government fills ("positions = { head_of_state ... }" in its
	// block); a government whose block names none fills every position.
	bool AllowsPosition(const CString& position) const;
	void AddAllowedPosition(const CString& position) { m_Positions.push_back(position); }
	// Elections: "elections = yes" and "duration = N", the months from one election to
	// the next (at least 1), in the government's block.
	bool HoldsElections() const { return m_Elections; }
	int GetElectionInterval() const { return m_ElectionInterval; }
	void SetElections(bool holds, int months)
	{
		m_Elections = holds;
		m_ElectionInterval = months < 1 ? 1 : months;
	}

private:
	bool m_Elections = false;
	int m_ElectionInterval = 48;
	CModifier m_Modifier;
	std::vector<CString> m_Positions;
};

class CGovernmentDataBase
{
public:
	static CGovernmentDataBase& GetInstance();
	// "name = { ... }" statements; the blocks are not read yet.
	void Load(CReader& reader);
	CGovernment* Find(const CString& name) const { return m_Registry.Find(name); }
	CGovernment& GetNull() const { return m_Registry.GetNull(); }
	int GetCount() const { return m_Registry.GetCount(); }
	void Clear() { m_Registry.Clear("no_government"); }

private:
	CNamedRegistry<CGovernment> m_Registry{"no_government"};
};
