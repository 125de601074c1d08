#pragma once
// Forms of government, read once at start-up from "governments.txt":
//
//     social_democracy = {
//         duration = 48              # months of a term; 0 or none: for life
//         election = yes             # an election at the end of each term
//         social_democrat = yes      # an ideology that may rule under it
//         head_of_state = yes        # a seat of its cabinet
//         valid_for_new_country = no # only "yes" (the default) lets a new country take it
//         global_ic = 0.05           # any other key: a modifier value
//     }
//
// Indices run 1, 2, 3 ... in file order; 0 is the null government "nogovernment", which
// stands for none. A key given twice gives two governments and the later one answers
// the lookups. A key that is both an ideology and a position is taken as the ideology.

#include "core/string.h"
#include "defs/modifier.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CCountryTag;
class CGovernmentPosition;
class CIdeology;

class CGovernment : public CModifier
{
public:
	CGovernment(const CString& key, int index);
	CGovernment(const CGovernment&) = delete;
	CGovernment& operator=(const CGovernment&) = delete;

	virtual bool IsValid() const { return true; }
	const CString& GetKey() const { return m_Key; }
	int GetIndex() const { return m_Index; }
	int GetKeywordId() const { return m_KeywordId; }
	// Months of a term; 0 for life.
	int GetDuration() const { return m_Duration; }
	bool HasElection() const { return m_Election; }
	bool IsValidForNewCountry() const { return m_ValidForNewCountry; }
	// Whether the ideology is one the block allowed (the same object).
	bool IsIdeologyAllowed(const CIdeology* ideology) const;
	const std::vector<CIdeology*>& GetAllowedIdeologies() const { return m_AllowedIdeologies; }
	// Whether the government has the seat; none when its block named no position.
	bool HasPosition(const CGovernmentPosition& position) const;

	// The localised key; the localised key + "_desc".
	CString GetName() const override;
	CString GetDescriptionText() const;
	// The name a country shows: for a subject the text of the key + "_vassal" when the
	// texts have one, else the plain name.
	CString GetDisplayName(bool vassal) const;
	// The ruler's title: the text of key + "_ruler" (+ "_female"), for a subject its
	// "_vassal" form first.
	CString GetRulerTitle(bool female, bool vassal) const;
	// The term ("TERM_DURATION" with "YEARS" set to the months read, or "TERM_FOR_LIFE"),
	// with elections the date of the next one after the country's last, then the
	// government's modifier values.
	CString GetTooltip(const CCountryTag& tag) const;

	// Definitions are not part of a save: a country writes its government's key.
	void Write(CWriter&) const override {}
	void ReadToken(CReader& reader, int key) override;

private:
	int m_Duration = 0;
	std::vector<CIdeology*> m_AllowedIdeologies;  // in file order; not owned
	int m_KeywordId;
	CString m_Key;
	int m_Index;
	bool m_ValidForNewCountry = true;
	std::vector<bool> m_Positions;  // by position index; empty until a position is read
	bool m_Election = false;
};

// The government that stands for none (index 0, not valid).
class CNullGovernment : public CGovernment
{
public:
	static CNullGovernment& GetInstance();
	bool IsValid() const override { return false; }

private:
	CNullGovernment();
};

class CGovernmentDataBase
{
public:
	static CGovernmentDataBase& GetInstance();
	// Reads the whole file (the ideologies and the government positions must be known),
	// then writes one setup line per government, the null one first. A load starts from
	// the null government alone; the governments of an earlier load stay alive
	// (unlisted) for whatever still points at them.
	void Load(CReader& reader);
	void Clear();
	// The government of the key, exact and case-sensitive, the later of two; null for an
	// unknown key. "nogovernment" finds the null government.
	CGovernment* FindGovernment(const CString& key) const;
	CGovernment* Find(const CString& key) const { return FindGovernment(key); }
	CGovernment& GetNull() const { return CNullGovernment::GetInstance(); }
	// The government at an index; the null government outside the table.
	CGovernment& Get(int index) const;
	// Governments including the null one.
	int GetCount() const { return static_cast<int>(m_Governments.size()); }

private:
	CGovernmentDataBase();

	std::vector<CGovernment*> m_Governments;  // by index, the null government first
	std::vector<std::unique_ptr<CGovernment>> m_Owned;
	std::unordered_map<std::string, CGovernment*> m_ByKey;
};
