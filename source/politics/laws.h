#pragma once
// Laws and law groups ("laws.txt" of the common folder). Every country has exactly one
// law of each group in force; each law carries modifier values, a cost and an "allow"
// condition that says for which countries it may be chosen.
//
//     economic_law = {                 one block per law group, keyed by the group's key
//         war_economy = {              one block per law, keyed by the law's key
//             cost = 2.5               decimal, 0 when absent
//             allow = { ... }          statements of an AND condition; empty: always allowed
//             industrial_efficiency = 0.1   every other key is a modifier value (or "icon")
//         }
//     }
//
// Groups are numbered 1, 2, 3 ... in file order, laws 1, 2, 3 ... over all groups in file
// order; index 0 is the null group ("noLawgroup") and the null law ("noLaw"). A key given
// twice gives two entries, and the lookup by key finds the later one.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "defs/modifier.h"
#include "files/persistent.h"
#include "politics/politicsscripts.h"

#include <list>
#include <unordered_map>
#include <vector>

class CAndTrigger;
class CCountryTag;
class CLaw;
class CReader;

class CLawGroup : public CPersistent
{
public:
	// The name is the localised text of the key, taken now (empty for "noLawgroup").
	CLawGroup(const CString& key, int index);
	~CLawGroup() override;
	CLawGroup(const CLawGroup&) = delete;
	CLawGroup& operator=(const CLawGroup&) = delete;

	// Every key of the group's block starts a law of the group.
	void ReadToken(CReader& reader, int key) override;
	virtual bool IsValid() const { return true; }

	const std::list<CLaw*>& GetLaws() const { return m_Laws; }
	const CString& GetKey() const { return m_Key; }
	const CString& GetName() const { return m_Name; }
	int GetIndex() const { return m_Index; }
	int GetKeywordId() const { return m_KeywordId; }

private:
	std::list<CLaw*> m_Laws;  // file order; the database owns the laws
	CString m_Key;
	CString m_Name;
	int m_Index;
	int m_KeywordId;
};

// The group of the null law: key "noLawgroup", index 0, never valid.
class CNullLawGroup : public CLawGroup
{
public:
	CNullLawGroup();
	bool IsValid() const override { return false; }
};

// The one null law group, made on first use.
CNullLawGroup& GetNullLawGroup();

class CLaw : public CModifier
{
public:
	CLaw(CLawGroup* group, const CString& key, int index);
	~CLaw() override;
	CLaw(const CLaw&) = delete;
	CLaw& operator=(const CLaw&) = delete;

	// "cost" reads a decimal, "allow" the condition; every other key is a modifier value.
	void ReadToken(CReader& reader, int key) override;
	CString GetName() const override { return GetDisplayName(); }
	// The localised text of the key.
	virtual CString GetDisplayName() const;
	// The text of the key + "_" + the tag's letters, else the display name.
	virtual CString GetCountryName(const CString& tag) const;
	// The localised text of the key + "_desc".
	virtual CString GetDescriptionText() const;
	virtual bool IsValid() const { return true; }

	// Whether the "allow" condition holds for the country (true when it has none).
	bool ValidFor(const CCountryTag& tag) const;

	int GetKeywordId() const { return m_KeywordId; }
	const CString& GetKey() const { return m_Key; }
	int GetIndex() const { return m_Index; }
	CLawGroup* GetGroup() const { return m_Group; }
	const CAndTrigger& GetAllow() const { return *m_pAllow; }
	CFixedPoint GetCost() const { return m_Cost; }

private:
	int m_KeywordId;
	CString m_Key;
	int m_Index;
	CLawGroup* m_Group;
	TPoliticsScript<CAndTrigger> m_pAllow = MakePoliticsCondition();
	CFixedPoint m_Cost;
};

// The absence of a law in a country's slot: key "noLaw", index 0, the null group.
class CNullLaw : public CLaw
{
public:
	static CNullLaw& GetInstance();
	bool IsValid() const override { return false; }

private:
	CNullLaw();
};

class CLawDataBase
{
public:
	static CLawDataBase& GetInstance();
	~CLawDataBase();
	CLawDataBase(const CLawDataBase&) = delete;
	CLawDataBase& operator=(const CLawDataBase&) = delete;

	// Reads the whole file, in place of what was loaded before, and writes one setup-log
	// line per law ("Law #" n " tag = " key " name = " name " group = " group name).
	// The reader is the caller's.
	void Load(CReader& reader);
	// Deletes every law and group of the file (shutdown, tests); the null entries stay.
	void Clear();

	// By key; null when absent.
	CLaw* FindLaw(const CString& key) const;
	CLawGroup* FindLawGroup(const CString& key) const;
	// By index (0 is the null entry); null outside the vectors.
	CLaw* GetLaw(int index) const;
	CLawGroup* GetLawGroup(int index) const;
	// Sizes of the vectors, the null entries included.
	int GetNumberOfLaws() const { return static_cast<int>(m_Laws.size()); }
	int GetNumberOfLawGroups() const { return static_cast<int>(m_Groups.size()); }
	const std::vector<CLaw*>& GetLawList() const { return m_Laws; }
	const std::vector<CLawGroup*>& GetGroups() const { return m_Groups; }

private:
	CLawDataBase();

	std::unordered_map<std::string, CLaw*> m_LawsByKey;
	std::unordered_map<std::string, CLawGroup*> m_GroupsByKey;
	std::vector<CLaw*> m_Laws;         // by index; 0 is the null law, the rest owned
	std::vector<CLawGroup*> m_Groups;  // by index; 0 is the null group, the rest owned
};
