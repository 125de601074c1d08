#pragma once
// CFaction: an alliance bloc of countries (its members, in the order they joined; the
// first is the leader). The provinces add their support to its hourly accumulator,
// which the hourly update resets first. The null faction (GetNullFaction) is the
// faction of a country in none: it is never valid and has no members.
//
// CFactionList: the factions of the game until the faction subsystem builds them. A
// country file joins its country to a faction by key ("faction = axis"); the faction is
// made on first mention. The members the country files give are kept as the starting
// members, and a new game puts them back (RestoreStartingMembers).

#include "core/fixedpoint.h"
#include "core/string.h"
#include "country/countrytag.h"

#include <memory>
#include <vector>

class CCountry;
class CReader;

class CFaction
{
public:
	explicit CFaction(const CString& name) : m_Name(name) {}
	virtual ~CFaction() = default;
	CFaction(const CFaction&) = delete;
	CFaction& operator=(const CFaction&) = delete;

	const CString& GetName() const { return m_Name; }
	// False for the null faction only.
	virtual bool IsValid() const { return true; }

	const std::vector<CCountryTag>& GetMembers() const { return m_Members; }
	int GetNumberOfMembers() const { return static_cast<int>(m_Members.size()); }
	// The first member; the empty tag for a faction without members.
	CCountryTag GetFactionLeader() const { return m_Members.empty() ? CCountryTag() : m_Members.front(); }
	bool HasMember(const CCountryTag& country) const;
	// Appends a country not yet a member (the null faction takes none).
	void AddMember(const CCountryTag& country);
	// Takes a country out; the others keep their order.
	void RemoveMember(const CCountryTag& country);

	void KeepStartingMembers() { m_StartingMembers = m_Members; }
	void RestoreStartingMembers() { m_Members = m_StartingMembers; }

	CFixedPoint GetHourlyAccumulator() const { return m_Hourly; }
	void SetHourlyAccumulator(CFixedPoint value) { m_Hourly = value; }
	void AddHourly(CFixedPoint value) { m_Hourly += value; }

	// The faction's neutrality value: added to the neutrality below which a member may
	// declare war.
	int GetNeutrality() const { return m_Neutrality; }
	void SetNeutrality(int neutrality) { m_Neutrality = neutrality; }

	// The static modifier the faction's influence gives ("influence" of its definition);
	// empty for none.
	const CString& GetInfluenceModifierName() const { return m_Influence; }
	void SetInfluenceModifierName(const CString& name) { m_Influence = name; }

	// The pull of the faction on a country outside every faction, as the alignment code
	// computes it: seven components (fixed point). Until that code exists the components
	// and the positions in the alignment triangle are set from outside (by country index)
	// and read back here; unset ones are 0.
	struct SDriftComponents
	{
		CFixedPoint relations;
		CFixedPoint ideology;
		CFixedPoint proximity;
		CFixedPoint revanchism;
		CFixedPoint threat;
		CFixedPoint repulsion;
		CFixedPoint influence;
	};
	struct SDriftVector
	{
		CFixedPoint x;
		CFixedPoint y;
	};
	SDriftComponents GetDriftComponents(const CCountry& country) const;
	void SetDriftComponents(int countryIndex, const SDriftComponents& components);
	// The faction's position in the alignment triangle.
	void SetAlignmentPosition(const CFixedPoint& x, const CFixedPoint& y)
	{
		m_X = x;
		m_Y = y;
	}
	const CFixedPoint& GetAlignmentX() const { return m_X; }
	const CFixedPoint& GetAlignmentY() const { return m_Y; }
	// The distance from the country's position ("x" and "y" of its alignment block) to
	// the faction's: the integer square root of the squared differences (whole points).
	int GetAlignmentDistance(const CCountry& country) const;
	// The country's drift in the triangle ("drift_x" and "drift_y" of its alignment
	// block until the alignment code computes it).
	static SDriftVector GetDriftVector(const CCountry& country);

private:
	CString m_Name;
	CString m_Influence;
	CFixedPoint m_X;
	CFixedPoint m_Y;
	std::vector<SDriftComponents> m_Drift;
	std::vector<CCountryTag> m_Members;
	std::vector<CCountryTag> m_StartingMembers;
	CFixedPoint m_Hourly;
	int m_Neutrality = 0;
};

// The faction of a country in none, and what lookups of unknown names answer.
CFaction& GetNullFaction();

class CFactionList
{
public:
	static CFactionList& GetInstance();
	CFactionList(const CFactionList&) = delete;
	CFactionList& operator=(const CFactionList&) = delete;

	// The faction of a key (compared exactly), made when there is none yet; the null
	// faction for an empty key.
	CFaction* FindOrAdd(const CString& key);
	// The faction of a key; the null faction when none has it.
	CFaction* Find(const CString& key) const;
	// The factions in the order they were made.
	int GetCount() const { return static_cast<int>(m_Factions.size()); }
	CFaction* GetFaction(int index) const;
	// The members every faction has now become its starting members.
	void KeepStartingMembers();
	// Every faction gets its starting members back.
	void RestoreStartingMembers();
	// Deletes every faction (a new country list, tests).
	void Clear() { m_Factions.clear(); }
	// Reads faction definitions: "name = { influence = <static modifier> }"; a faction
	// is made (or found) for every name, in file order; other keys are passed over.
	void Load(CReader& reader);

private:
	CFactionList() = default;

	std::vector<std::unique_ptr<CFaction>> m_Factions;
};
