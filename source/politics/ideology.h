#pragma once
// Ideologies and their groups, read once at start-up from "ideologies.txt":
//
//     fascism = {
//         position = { x = -100 y = 100 }
//         faction = { tag = axis icon = 1 country = GER ... }
//         fascistic = { color = { 90 60 40 } research_bonus = 0.05 }
//     }
//
// Every top-level block is a group; inside it "position" places the group on the
// political map, "faction" is the group's faction (politics/faction.h) and every other
// key an ideology of the group. Ideology indices run 1, 2, 3 ... across the groups in
// file order (0 is the null ideology "noIdeology"), and every per-ideology table of the
// game is indexed with them. A faction registers the modifier type "suseptibility_" +
// its tag as soon as it is read, so that any later data file may use that key.
//
// CIdeologyData below holds one fixed-point value per ideology (a country's organisation
// or popularity).

#include "core/color.h"
#include "core/fixedpoint.h"
#include "defs/modifier.h"
#include "defs/namedregistry.h"
#include "files/persistent.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class CFaction;
class CIdeology;

class CIdeologyGroup : public CPersistent
{
public:
	CIdeologyGroup(const CString& key, int index);
	~CIdeologyGroup() override;
	CIdeologyGroup(const CIdeologyGroup&) = delete;
	CIdeologyGroup& operator=(const CIdeologyGroup&) = delete;

	virtual bool IsValid() const { return true; }

	const CString& GetKey() const { return m_Key; }
	// The localised text of the key, taken when the group was made.
	const CString& GetName() const { return m_Name; }
	int GetIndex() const { return m_Index; }
	const std::vector<CIdeology*>& GetIdeologies() const { return m_Ideologies; }
	// The group's faction; the null faction when the group has none.
	CFaction* GetFaction() const;
	// The group's own faction, null when it has none.
	CFaction* GetOwnFaction() const { return m_Faction.get(); }
	const CFixedPoint& GetPositionX() const { return m_X; }
	const CFixedPoint& GetPositionY() const { return m_Y; }

	// "position", "faction" or an ideology of the group.
	void ReadToken(CReader& reader, int key) override;

private:
	std::vector<CIdeology*> m_Ideologies;  // owned by the database
	CString m_Key;
	CString m_Name;
	int m_Index;
	std::unique_ptr<CFaction> m_Faction;
	CFixedPoint m_X;
	CFixedPoint m_Y;
};

// The group of the null ideology and of everything that names none.
CIdeologyGroup& GetNullIdeologyGroup();

class CIdeology : public CNamedDefinition, public CModifier
{
public:
	CIdeology(const CString& key, int index);
	CIdeology(CIdeologyGroup* group, const CString& key, int index);

	// The group of the block that defined the ideology; the null group for the null
	// ideology and for an ideology made outside a file.
	CIdeologyGroup& GetGroup() const { return *m_Group; }
	void SetGroup(CIdeologyGroup* group) { m_Group = group != nullptr ? group : &GetNullIdeologyGroup(); }
	// Both ideologies belong to one real group (an ideology is always in its own).
	bool IsSameGroup(const CIdeology& other) const { return this == &other || (m_Group->IsValid() && m_Group == other.m_Group); }
	const CColor& GetColor() const { return m_Color; }

	// The localised key.
	CString GetDisplayName() const;
	// The party's name in one country: the localised key + "_" + tag, or the display
	// name when no text has that key.
	CString GetCountryName(const CString& tag) const;
	// The country name, followed by " (" display name ")" when they differ.
	CString GetFullName(const CString& tag) const;
	// The localised key + "_desc".
	CString GetDescriptionText() const;

	// "color" or a modifier key.
	void ReadToken(CReader& reader, int key) override;

private:
	CIdeologyGroup* m_Group;
	CColor m_Color;
};

class CIdeologyDataBase
{
public:
	static CIdeologyDataBase& GetInstance();
	// Reads the whole file: the groups, their ideologies and factions; logs one setup
	// line per ideology, the null ideology first.
	void Load(CReader& reader);
	// Back to the null ideology and the null group alone; the groups' factions leave the
	// faction list.
	void Clear();
	// The ideology of a key (the later of two with the same key); null for none and for
	// the null ideology's key.
	CIdeology* Find(const CString& name) const;
	// Find, but the null ideology answers "noIdeology".
	CIdeology* FindIdeology(const CString& name) const;
	CIdeology* FindByKeyword(int keyword) const;
	// The ideology of an index; the null ideology outside the table.
	CIdeology& Get(int index) const;
	CIdeology* GetIdeology(int index) const { return &Get(index); }
	CIdeology& GetNull() const { return *m_Ideologies.front(); }
	// Ideologies including the null one.
	int GetCount() const { return static_cast<int>(m_Ideologies.size()); }
	int GetIdeologyCount() const { return GetCount(); }

	// The groups in file order, the null group first.
	const std::vector<CIdeologyGroup*>& GetGroups() const { return m_GroupList; }
	// The first group (the null group included) with that key; null when none.
	CIdeologyGroup* FindGroup(const CString& key) const;
	// The faction with that tag, in group order; the null faction when none has it.
	CFaction* FindFactionByTag(const CString& tag) const;
	CIdeologyGroup* GetDemocracyGroup() const { return m_Democracy; }
	CIdeologyGroup* GetFascismGroup() const { return m_Fascism; }
	CIdeologyGroup* GetCommunismGroup() const { return m_Communism; }

	// Hands out the next ideology index (CIdeologyGroup's reader).
	int TakeIdeologyIndex() { return m_NextIdeology++; }

private:
	CIdeologyDataBase();

	std::vector<std::unique_ptr<CIdeology>> m_Owned;  // the ideologies read, in index order
	std::vector<CIdeology*> m_Ideologies;             // by index, the null ideology first
	std::vector<std::unique_ptr<CIdeologyGroup>> m_Groups;
	// The groups of an earlier load: countries of that load may still point at their
	// factions, so they live on (unlisted) until the program ends.
	std::vector<std::unique_ptr<CIdeologyGroup>> m_Retired;
	std::vector<CIdeologyGroup*> m_GroupList;  // the null group first
	std::unordered_map<std::string, CIdeology*> m_ByKey;
	CIdeologyGroup* m_Democracy;
	CIdeologyGroup* m_Fascism;
	CIdeologyGroup* m_Communism;
	int m_NextIdeology = 1;
};

class CIdeologyData : public CPersistent
{
public:
	// Where a value came from: each writer passes its column, and the table keeps the sum
	// of what each column wrote since the last monthly update.
	enum EColumn
	{
		COLUMN_ELECTIONS = 0,
		COLUMN_EFFECTS = 1,
		COLUMN_HISTORY = 2,
		COLUMN_SPIES = 3,
		COLUMN_MONTHLY = 4,
		COLUMN_COUNT = 5
	};

	// One entry per ideology of the database (the null ideology's included), all 0: the
	// ideologies must have been read. A table made before that takes its size when the
	// first value is written.
	CIdeologyData();

	// The value at the ideology's index; 0 outside the table.
	CFixedPoint GetValue(int ideology) const;
	CFixedPoint GetValue(const CIdeology& ideology) const;
	// Stores the value and adds it to the ideology's sum of that column. Every writer
	// passes the new value, never the change. A negative value, a column out of range or
	// an index outside the table changes nothing.
	void SetValue(int ideology, const CFixedPoint& value, int column);
	void SetValue(const CIdeology& ideology, const CFixedPoint& value, int column);
	// Every value, column sum and factor back to 0; the size stays.
	void Clear();
	// The sum of what one column wrote for an ideology; 0 outside the table.
	CFixedPoint GetColumnSum(int ideology, int column) const;
	// The sum of the values of the real ideologies (index 1 on).
	CFixedPoint CalculateTotalSum() const;
	// Each real ideology's value becomes its share of the total in percent: the share
	// truncated to thousandths, then scaled, so 1, 1, 1 gives 33.300 each. Nothing
	// changes when the total is 0 or below. The null ideology's entry keeps its value.
	void Normalize();
	// Whether the table already holds what Normalize leaves: whole tenths adding up to
	// 100.000 but for the truncation of each share. A loaded save passes; a country file's
	// raw numbers usually do not.
	bool IsNormalized() const;
	// Whether the values were read in the saved form ("data", since the last Clear): a
	// save holds the table as the game held it, which between two monthly updates need
	// not add up to 100 (an event's or a spy's value), and is read back as it was.
	bool IsReadAsSaved() const { return m_ReadAsSaved; }
	// The real ideology with the largest value, the lower index on a tie; null when the
	// database has no real ideology.
	CIdeology* GetLargest() const;
	// Every column sum of every ideology back to 0.
	void ClearColumns();
	// The popularity change the last monthly update computed for the ideology.
	void SetFactor(int ideology, const CFixedPoint& factor);
	CFixedPoint GetFactor(int ideology) const;
	// What moved the party's value: the last monthly factor, then what events and spies
	// wrote since the last monthly update.
	CString GetTooltip(const CIdeology& ideology) const;

	// "data = { ... }": every value in index order, the null ideology's first; nothing
	// while the table is empty.
	void Write(CWriter& writer) const override;
	// "data" fills the table from the list (entries beyond the ideologies are dropped,
	// missing ones keep their values); an ideology key, the form of the country files,
	// sets that ideology's value as history does; other keys are reported.
	void ReadToken(CReader& reader, int key) override;

private:
	// Sizes an empty table to the ideology database.
	void EnsureSized();

	std::vector<CFixedPoint> m_Values;                              // by ideology index
	std::vector<std::array<CFixedPoint, COLUMN_COUNT>> m_Columns;  // by ideology index
	std::vector<CFixedPoint> m_Factors;                             // by ideology index
	bool m_ReadAsSaved = false;
};
