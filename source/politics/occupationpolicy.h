#pragma once
// Occupation policies ("occupation_policies.txt" of the common folder): each is a set of
// modifier values that acts on the provinces a country holds of another country's, with
// an "allow" condition. The choice is kept per pair of countries in the occupier's
// relation toward the owner (CDiplomacyStatus::GetOccupationPolicy).
//
//     civil_war = {                one block per policy, keyed by the policy's key
//         allow = { tag = REB }    statements of an AND condition; empty: always allowed
//         revolt_risk = 2.0        every other key is a modifier value (or "icon")
//     }
//
// Policies are numbered 1, 2, 3 ... in file order; index 0 is the null policy
// ("no_occupation"), which stands for no choice made.

#include "core/string.h"
#include "defs/modifier.h"
#include "politics/politicsscripts.h"

#include <unordered_map>
#include <vector>

class CAndTrigger;
class CEventScope;
class CReader;

class COccupationPolicy : public CModifier
{
public:
	COccupationPolicy(const CString& key, int index);
	~COccupationPolicy() override;
	COccupationPolicy(const COccupationPolicy&) = delete;
	COccupationPolicy& operator=(const COccupationPolicy&) = delete;

	// "allow" reads the condition; every other key is a modifier statement.
	void ReadToken(CReader& reader, int key) override;

	const CString& GetKey() const { return m_Key; }
	int GetKeywordId() const { return m_KeywordId; }
	int GetIndex() const { return m_Index; }
	// The localised text of the key, and of the key + "_desc".
	CString GetName() const override;
	CString GetDescriptionText() const;
	// Whether the "allow" condition holds in the scope.
	bool IsAllowed(CEventScope& scope) const;
	const CAndTrigger& GetAllow() const { return *m_pAllow; }
	// True for every policy of the file; false for the null policy.
	virtual bool IsValid() const { return true; }

private:
	int m_KeywordId;
	CString m_Key;
	int m_Index;
	TPoliticsScript<CAndTrigger> m_pAllow = MakePoliticsCondition();
};

// The absence of a chosen policy: key "no_occupation", index 0, never valid.
class CNullOccupationPolicy : public COccupationPolicy
{
public:
	static CNullOccupationPolicy& GetInstance();
	bool IsValid() const override { return false; }

private:
	CNullOccupationPolicy();
};

class COccupationPolicyDataBase
{
public:
	static COccupationPolicyDataBase& GetInstance();
	~COccupationPolicyDataBase();
	COccupationPolicyDataBase(const COccupationPolicyDataBase&) = delete;
	COccupationPolicyDataBase& operator=(const COccupationPolicyDataBase&) = delete;

	// Reads the whole file, in place of what was loaded before. The reader is the caller's.
	void Load(CReader& reader);
	// The policy of a key ("no_occupation" is the null policy); null when absent.
	COccupationPolicy* FindPolicy(const CString& key) const;
	// The policy of an index (0 is the null policy); null outside 0 .. count - 1.
	COccupationPolicy* GetPolicy(int index) const;
	// Number of entries, the null policy included.
	int GetCount() const { return static_cast<int>(m_Policies.size()); }
	// Deletes every policy of the file (shutdown, tests); the null policy stays.
	void Clear();
	// Counts the times Clear deleted the policies: whoever keeps a policy pointer from
	// one load to the next compares the count it saw, since the pointer may be freed.
	static int GetGeneration();

private:
	COccupationPolicyDataBase();

	std::vector<COccupationPolicy*> m_Policies;  // by index; 0 is the null policy, the rest owned
	std::unordered_map<std::string, COccupationPolicy*> m_ByKey;
};
