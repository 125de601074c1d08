#pragma once
// Rule sets: small groups of yes/no switches that a faction imposes on its members
// (limited wars, alliance-wide guarantees, free resource gifts). Each faction reads one
// from its definition block; each country holds one that is rebuilt from its faction's
// with MergeOr, so that the set remembers which sets contributed to it and tooltips can
// say where a switch comes from.
//
//     rules = { limited_war = yes free_resource_gifts = no icon = 2 }
//
// The switches are defined once, in a registry of four definitions that
// RegisterRuleDefinitions fills before the first rule set is made. Scripts see rule
// sets as "CRule" with the method "GetValue" and the constants "_RULE_NONE_" 0,
// "_RULE_LIMITED_WAR_" 1, "_RULE_ALLIANCE_GUARANTEE_" 2, "_RULE_FREE_RESOURCE_GIFTS_" 3.

#include "core/list.h"
#include "core/string.h"
#include "files/persistent.h"

// One switch: its name (also its localisation key), the keyword that sets it in a data
// file, its registry position and whether yes is the favourable value.
class CRuleDefinition
{
public:
	CRuleDefinition(const CString& name, int keyword, int index, bool positive)
		: m_Name(name), m_Keyword(keyword), m_Index(index), m_Positive(positive)
	{
	}
	virtual ~CRuleDefinition() = default;

	virtual bool IsValid() const { return true; }

	const CString& GetName() const { return m_Name; }
	int GetKeyword() const { return m_Keyword; }
	int GetIndex() const { return m_Index; }
	bool IsPositive() const { return m_Positive; }
	// The name as a localisation key, formatted with the player's text settings.
	CString GetDisplayName() const;

private:
	CString m_Name;
	int m_Keyword;
	int m_Index;
	bool m_Positive;
};

// The null definition: "NONE", keyword "none", index 0, not positive, not valid.
class CNullRule : public CRuleDefinition
{
public:
	CNullRule();
	bool IsValid() const override { return false; }
};

// The single null definition, made on first use.
CRuleDefinition* GetNullRule();

// Fills the registry in position order when it is empty; otherwise does nothing.
void RegisterRuleDefinitions();
// The definition at a registry position (0 .. count - 1; not checked).
CRuleDefinition* GetRuleDefinition(int index);
int GetRuleDefinitionCount();
// Deletes every definition and empties the registry.
void ClearRuleDefinitions();

class CRule : public CPersistent
{
public:
	// Registry positions of the switches.
	enum ERule : int
	{
		RULE_NONE = 0,
		RULE_LIMITED_WAR = 1,
		RULE_ALLIANCE_GUARANTEE = 2,
		RULE_FREE_RESOURCE_GIFTS = 3,
		RULE_COUNT = 4,
	};

	// Every switch off, no sources, icon 0. Positions the registry does not fill yet
	// get the null definition.
	CRule();
	CRule(const CRule&) = delete;
	CRule& operator=(const CRule&) = delete;

	// The switch at a position; false for a position outside 0..3 (scripts call it).
	bool GetValue(int index) const;
	void SetValue(int index, bool value);
	// value = value OR v, value AND NOT v, value AND v.
	void OrValue(int index, bool value);
	void AndNotValue(int index, bool value);
	void AndValue(int index, bool value);
	// The switch of the definition's position: value = value OR v.
	void OrDefinition(const CRuleDefinition& definition, bool value);
	// Every value AND v.
	void AndAll(bool value);
	// The four values of another set (not its sources).
	void CopyValues(const CRule& other);

	// Every switch off, sources forgotten.
	void Clear();
	// value OR other's, value AND other's: other becomes a source.
	void MergeOr(CRule& other);
	void MergeAnd(CRule& other);
	// value AND NOT other's; other is taken out of the sources (only marked while the
	// source list is being walked). The values change even when other is no source.
	void Remove(CRule& other);

	int GetIcon() const { return m_Icon; }
	const CList<CRule*>& GetSources() const { return m_Sources; }
	CList<CRule*>& GetSources() { return m_Sources; }
	const CRuleDefinition* GetDefinition(int index) const { return m_Entries[index].definition; }

	// "icon" and the keyword of each definition (yes / no; anything else is malformed
	// and reads as no). Any other key logs "unknown rule '<key>' in file <file>" and is
	// skipped, a block value whole.
	void ReadToken(CReader& reader, int key) override;

	// A rule set has no name of its own: the empty text.
	virtual CString GetName() const;
	// One line per switch that is on: its display name, ": " and the localised yes in
	// the definition's colour.
	virtual CString GetDescription() const;
	// GetName + ": " + the localised yes or no in the colour that says whether it is
	// good for the holder, then the normal colour.
	virtual CString FormatValue(int index) const;
	// Where the switch comes from: this set's own line when it has no sources, then the
	// text of each source, one per line.
	virtual CString FormatSources(int index) const;

private:
	struct SEntry
	{
		bool value = false;
		CRuleDefinition* definition = nullptr;
	};

	static bool IsIndex(int index) { return index >= 0 && index < RULE_COUNT; }

	CList<CRule*> m_Sources;
	SEntry m_Entries[RULE_COUNT];
	int m_Icon = 0;
};
