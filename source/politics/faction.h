#pragma once
// CFaction: the alliance bloc of one ideology group (politics/ideology.h), defined in the
// group's "faction" block of "ideologies.txt":
//
//     faction = { tag = axis icon = 1 country = GER country = ITA
//                 modifier = { ... } rule = { limited_war = yes } neutrality = 10
//                 influence = align_towards_axis }
//
// Its members are kept in the order they joined; the first is the leader. Every game
// hour the progress starts at 0 and each province adds its points to the faction of its
// controller. The null faction (GetNullFaction) is the faction of a country in none: it
// is never valid and has no members. A save names a faction by its tag and writes its
// progress and its members in order, so that the leader comes back.
//
// CFactionList: every faction of the game, the groups' factions first. A country file
// may still name a faction by key ("faction = axis"); a key no group defines makes a
// faction of its own on first mention. The members the data gave are kept as the
// starting members, and a new game puts them back (RestoreStartingMembers).

#include "core/fixedpoint.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "defs/modifier.h"
#include "defs/rule.h"
#include "files/persistent.h"

#include <memory>
#include <vector>

class CCountry;
class CFaction;
class CIdeologyGroup;
class CReader;
class CStaticModifier;

// The modifier a faction gives its members; it is named after its faction.
class CFactionModifier : public CModifier
{
public:
	explicit CFactionModifier(const CFaction* owner) : m_pOwner(owner) {}
	CString GetName() const override;

private:
	const CFaction* m_pOwner;
};

class CFaction : public CPersistent
{
public:
	// A faction of an ideology group, tag and the rest to be read.
	explicit CFaction(CIdeologyGroup* group);
	// A faction made by key, outside the groups (country files naming an undefined key).
	explicit CFaction(const CString& name);
	~CFaction() override;
	CFaction(const CFaction&) = delete;
	CFaction& operator=(const CFaction&) = delete;

	// The tag: the faction's key in files and saves.
	const CString& GetName() const { return m_Name; }
	// The localised text of the tag ("NO_FACTION" for the null faction), in the user's
	// language.
	virtual CString GetLocalisedName() const;
	const CString& GetTag() const { return m_Name; }
	// The keyword id of the tag; -1 before one is read.
	int GetTagId() const { return m_TagId; }
	// False for the null faction only.
	virtual bool IsValid() const { return true; }
	CIdeologyGroup& GetIdeologyGroup() const { return *m_Group; }
	int GetIcon() const { return m_Icon; }
	const CRule& GetRules() const { return m_Rules; }
	const CFactionModifier& GetModifier() const { return m_Modifier; }
	// Grows the modifier to the modifier types registered since it was made.
	void ResizeModifier() { m_Modifier.EnsureAllTypes(); }
	// The index of the modifier type "suseptibility_" + tag; -1 until the group registers it.
	int GetSusceptibilityIndex() const { return m_SusceptibilityIndex; }
	void SetSusceptibilityIndex(int index) { m_SusceptibilityIndex = index; }
	// "align_towards_" + tag.
	CString GetAlignModifierName() const { return CString("align_towards_") + m_Name; }
	// The static modifier the influence key names; null for none.
	const CStaticModifier* GetInfluenceModifier() const;
	// Whether the members changed since the last call (and clears the mark).
	bool CheckMembersChanged()
	{
		const bool changed = m_MembersChanged;
		m_MembersChanged = false;
		return changed;
	}
	// No members and no progress (a game being set up).
	void Reset();

	const std::vector<CCountryTag>& GetMembers() const { return m_Members; }
	int GetNumberOfMembers() const { return static_cast<int>(m_Members.size()); }
	// The first member; the empty tag for a faction without members.
	CCountryTag GetFactionLeader() const { return m_Members.empty() ? CCountryTag() : m_Members.front(); }
	bool HasMember(const CCountryTag& country) const;
	// Appends (or puts first) a country not yet a member (the null faction takes none).
	void AddMember(const CCountryTag& country, bool atFront = false);
	// Takes a country out; the others keep their order.
	void RemoveMember(const CCountryTag& country);
	// The "country" tags of the definition. The country list is read after the
	// ideologies: each country named joins once the list is there (unknown tags are
	// passed over).
	const std::vector<CString>& GetDefinedMembers() const { return m_DefinedMembers; }
	void JoinDefinedMembers();
	// While set, "country" statements are the definition's (kept for JoinDefinedMembers);
	// otherwise a save's.
	void SetReadingDefinition(bool definition) { m_ReadingDefinition = definition; }

	void KeepStartingMembers() { m_StartingMembers = m_Members; }
	void RestoreStartingMembers() { m_Members = m_StartingMembers; }

	// The progress: the points of the provinces the members control, counted anew every
	// game hour.
	CFixedPoint GetProgress() const { return m_Hourly; }
	void SetProgress(CFixedPoint value) { m_Hourly = value; }
	CFixedPoint GetHourlyAccumulator() const { return m_Hourly; }
	void SetHourlyAccumulator(CFixedPoint value) { m_Hourly = value; }
	void AddHourly(CFixedPoint value) { m_Hourly += value; }
	// The progress over the best progress of the valid factions of the list (1.000 for
	// the leading one); 0 when the best is below 0.010.
	CFixedPoint GetNormalizedProgress() const;
	// The progress as a percentage of the points of every province of the map (summed in
	// the same hour); the progress x 100 while that sum is 0.
	CFixedPoint GetProgressPercent() const;
	// "FACTION_PROGRESS_DESC" with PERCENT (2 decimals), OUR (the progress) and TOTAL
	// (the map's points, both without decimals) and WHO (the localised name).
	CString GetProgressDescription() const;
	// The rules' description, a newline and the modifier's description.
	CString GetEffectsDescription() const;
	// The points of every province of the map, summed in the provinces' hour.
	static CFixedPoint GetTotalMapPoints();

	// The faction's neutrality value (whole points; never below 0 from a file): added to
	// the neutrality below which a member may declare war.
	int GetNeutrality() const { return m_Neutrality; }
	void SetNeutrality(int neutrality) { m_Neutrality = neutrality; }

	// The static modifier the faction's influence gives ("influence" of its definition);
	// empty for none.
	const CString& GetInfluenceModifierName() const { return m_Influence; }
	void SetInfluenceModifierName(const CString& name) { m_Influence = name; }

	// Save: "progress", then "country" for every member in order.
	void Write(CWriter& writer) const override;
	// The definition keys ("tag", "icon", "country", "modifier", "rule", "progress",
	// "neutrality", "influence"); other keys are reported as unexpected.
	void ReadToken(CReader& reader, int key) override;

private:
	void ReadMember(const CString& text);

	CIdeologyGroup* m_Group;
	CString m_Name;
	int m_TagId = -1;
	int m_Icon = 0;
	int m_SusceptibilityIndex = -1;
	bool m_MembersChanged = false;
	bool m_ReadingDefinition = false;
	CRule m_Rules;
	CFactionModifier m_Modifier{this};
	std::vector<CString> m_DefinedMembers;
	CString m_Influence;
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
	// Forgets every faction and deletes those made by key (tests).
	void Clear()
	{
		m_Factions.clear();
		m_Owned.clear();
	}
	// The points of every province of the map, summed anew every game hour next to the
	// factions' progress (StartHour, then AddProvincePoints for each province).
	CFixedPoint GetTotalPoints() const { return m_TotalPoints; }
	void AddProvincePoints(int points) { m_TotalPoints += CFixedPoint(points); }
	// Every faction's progress and the province points back to 0 (the start of an hour).
	void StartHour();
	// Deletes the factions made by key; the groups' factions stay, without members (a
	// new country list).
	void ClearForNewCountries();
	// Lists a faction an ideology group owns (after the factions made by key so far).
	void Adopt(CFaction* faction);
	// Forgets a faction (its group is going).
	void Remove(CFaction* faction);
	// The countries the definitions named before the country list was read join now.
	void JoinDefinedMembers();
	// Reads faction definitions: "name = { influence = <static modifier> }"; a faction
	// is made (or found) for every name, in file order; other keys are passed over.
	void Load(CReader& reader);

private:
	CFactionList() = default;

	std::vector<CFaction*> m_Factions;
	std::vector<std::unique_ptr<CFaction>> m_Owned;  // the factions made by key
	CFixedPoint m_TotalPoints;
};

// The factions' part of a save: one block per ideology group's faction, keyed by its tag
// ("faction = { axis = { progress = 12.000 country = GER } ... }"). A key is matched
// against the groups' factions in group order; a key no faction has is reported as
// unexpected and skipped.
class CFactionsBlock : public CPersistent
{
public:
	// Whether there is a faction to write.
	static bool HasFactions();
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
};
