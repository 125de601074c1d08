#pragma once
// Politics of the cabinet: government positions and minister types (definitions read at
// start-up) and the ministers of the countries.

#include "core/id.h"
#include "defs/modifier.h"
#include "defs/namedregistry.h"
#include "text/kyvdate.h"

#include <string>
#include <unordered_map>
#include <memory>
#include <vector>

class CCountryTag;
class CIdeology;

// A seat of a country's cabinet, from "government_positions.txt":
//
//     head_of_state = { changeable = no }
//     armament_minister = { global_ic = 0.01 }
//
// Indices run 1, 2, 3 ... in file order (0 is the null position "noGovernmentPosition");
// they address the country's minister array and a government's set of positions. Every
// key but "changeable" is a modifier value.
class CGovernmentPosition : public CModifier
{
public:
	CGovernmentPosition(const CString& key, int index);
	CGovernmentPosition(const CGovernmentPosition&) = delete;
	CGovernmentPosition& operator=(const CGovernmentPosition&) = delete;

	virtual bool IsValid() const { return true; }
	const CString& GetKey() const { return m_Key; }
	int GetIndex() const { return m_Index; }
	int GetKeywordId() const { return m_KeywordId; }
	bool IsChangeable() const { return m_Changeable; }

	// The localised key; the localised key + "_desc".
	CString GetName() const override;
	CString GetDescriptionText() const;

	// Definitions are not part of a save.
	void Write(CWriter&) const override {}
	// "changeable" or a modifier value.
	void ReadToken(CReader& reader, int key) override;

private:
	int m_KeywordId;
	CString m_Key;
	int m_Index;
	bool m_Changeable = true;
};

// The position that stands for none (index 0, not valid).
CGovernmentPosition& GetNullGovernmentPosition();

class CGovernmentPositionDataBase
{
public:
	static CGovernmentPositionDataBase& GetInstance();
	// Reads the whole file: one position per top-level block, then one setup line per
	// position, the null one first. A load starts from the null position alone; the
	// positions of an earlier load stay alive (unlisted) for whatever still points at them.
	void Load(CReader& reader);
	// The null position alone.
	void Clear();
	// The position of the key, exact and case-sensitive; of two with the same key the
	// later. Null for an unknown key; "noGovernmentPosition" finds the null position.
	CGovernmentPosition* Find(const CString& key) const;
	// The position whose key has that keyword id, the later of two; null for none and for
	// the null position.
	CGovernmentPosition* FindByKeyword(int keyword) const;
	// The position at an index; the null position outside the table.
	CGovernmentPosition& Get(int index) const;
	CGovernmentPosition* GetPositionByIndex(int index) const { return &Get(index); }
	// Positions including the null one.
	int GetCount() const { return static_cast<int>(m_Positions.size()); }
	int GetNumberOfGovernmentPositions() const { return GetCount(); }
	const std::vector<CGovernmentPosition*>& GetGovernmentPositionList() const { return m_Positions; }

private:
	CGovernmentPositionDataBase();

	std::vector<CGovernmentPosition*> m_Positions;  // by index, the null position first
	std::vector<std::unique_ptr<CGovernmentPosition>> m_Owned;
	std::unordered_map<std::string, CGovernmentPosition*> m_ByKey;
};

// A minister personality, from "minister_types.txt": the modifier values a minister with
// it gives the country, and how fast the country's knowledge of each technology
// category decays:
//
//     iron_fisted_brute = {
//         global_ic = 0.05
//         decay = { industry_theory = 0.1 }
//     }
class CMinisterType : public CModifier
{
public:
	// Takes one zero decay per technology category that exists now.
	CMinisterType(const CString& key, int index);
	CMinisterType(const CMinisterType&) = delete;
	CMinisterType& operator=(const CMinisterType&) = delete;

	virtual bool IsValid() const { return true; }
	const CString& GetKey() const { return m_Key; }
	int GetIndex() const { return m_Index; }
	int GetKeywordId() const { return m_KeywordId; }
	// The decay of a technology category index; 0 outside the table.
	CFixedPoint GetDecay(int category) const;
	int GetDecayCount() const { return static_cast<int>(m_Decay.size()); }

	// The localised key; the localised key + "_desc".
	CString GetName() const override;
	CString GetDescriptionText() const;
	// The modifier values, then one line per category with a decay: its name, "DECAY",
	// the decay in percent, green when it slows the decay, red when it speeds it.
	CString GetDescription() const override;

	void Write(CWriter&) const override {}
	// "decay = { category = value ... }" or a modifier value.
	void ReadToken(CReader& reader, int key) override;

private:
	int m_KeywordId;
	CString m_Key;
	int m_Index;
	std::vector<CFixedPoint> m_Decay;  // by technology category index
};

// The type that stands for none (index 0, not valid, no values, no decay).
CMinisterType& GetNullMinisterType();

class CMinisterTypeDataBase
{
public:
	static CMinisterTypeDataBase& GetInstance();
	// As CGovernmentPositionDataBase::Load, with "MinisterType #" setup lines.
	void Load(CReader& reader);
	void Clear();
	// As CGovernmentPositionDataBase::Find; "noMinisterType" finds the null type.
	CMinisterType* Find(const CString& key) const;
	CMinisterType& Get(int index) const;
	CMinisterType& GetNull() const { return GetNullMinisterType(); }
	int GetCount() const { return static_cast<int>(m_Types.size()); }
	int GetNumberOfMinisterTypes() const { return GetCount(); }
	const std::vector<CMinisterType*>& GetMinisterTypeList() const { return m_Types; }

private:
	CMinisterTypeDataBase();

	std::vector<CMinisterType*> m_Types;  // by index, the null type first
	std::vector<std::unique_ptr<CMinisterType>> m_Owned;
	std::unordered_map<std::string, CMinisterType*> m_ByKey;
};

// What a minister is in one seat: the position and the personality held there. Both
// are definitions of the databases above.
struct SMinisterPersonality
{
	const CGovernmentPosition* m_Position;
	const CMinisterType* m_Type;
};

// A person who can sit in the cabinet of one country, read from the country's
// "ministers" block:
//
//     1001 = { name = "Anna Berg" ideology = social_democrat start_date = 1930.1.1
//              death_date = 1950.1.1 loyalty = 0.8 picture = berg
//              head_of_state = iron_fisted_brute foreign_minister = silent_workhorse }
//
// The number keys the minister in the id registry (type ID_TYPE). Every key that is not
// a field names a government position, its value the minister type held there. The
// fields never change after reading and are not saved: a save keeps the ids only.
class CMinister : public CReferenceObject
{
public:
	// The id type of ministers: their numbers come from the country files.
	static constexpr int32_t ID_TYPE = 38;

	// Registers the minister under {ID_TYPE, id}; a later minister of the same id hides
	// it from lookups until that one is gone. The id registry must be initialised.
	explicit CMinister(unsigned id);
	CMinister(const CMinister&) = delete;
	CMinister& operator=(const CMinister&) = delete;

	// The minister's number (the id number of its CID).
	unsigned GetId() const { return static_cast<unsigned>(CReferenceObject::GetId().GetId()); }
	virtual bool IsValid() const { return true; }
	// Two ministers are the same person when their numbers are equal.
	bool operator==(const CMinister& other) const { return GetId() == other.GetId(); }

	const CString& GetName() const { return m_Name; }
	// The first day the minister can be appointed: 1.1.1 when the block gives none.
	const CKyvDate& GetStartDate() const { return m_StartDate; }
	// The day the minister is no longer available by date: the year 9999 when none.
	const CKyvDate& GetDeathDate() const { return m_DeathDate; }
	// The minister's ideology; the null ideology when the block names none.
	CIdeology* GetIdeology() const { return m_Ideology; }
	const CFixedPoint& GetLoyalty() const { return m_Loyalty; }
	// The portrait: "gfx/pictures/portraits/" + picture + ".tga".
	const CString& GetPicture() const { return m_Picture; }
	const std::vector<SMinisterPersonality>& GetPersonalities() const { return m_Personalities; }

	// Whether a personality record of the minister has exactly this position.
	bool CanTakePosition(const CGovernmentPosition& position) const;
	// The type of the first record of the position; the null type when there is none.
	const CMinisterType& GetPersonality(const CGovernmentPosition& position) const;
	// The same by position index.
	const CMinisterType& GetPersonality(int position) const;

	// Takes the minister out of the country of the tag: every seat it holds becomes
	// empty and it leaves the available list (the historical list keeps it). The local
	// player of that country gets a "MINISTER_DEATH" message; no one else does.
	void Remove(const CCountryTag& tag);

	// A minister writes nothing: a save keeps the ids of a country's ministers.
	void Write(CWriter&) const override {}
	// One statement of the minister's block; errors go to the error log.
	void ReadToken(CReader& reader, int key) override;

	// The minister registered under the id, or null.
	static CMinister* Find(unsigned id);
	// The null minister: id 0, not valid, never registered, named by "NO_Minister".
	static CMinister& GetNull();
	// The minister id counter: new ministers are numbered above it.
	static unsigned GetIdCounter();
	static void RaiseIdCounter(unsigned id);

protected:
	struct SNullTag
	{
	};
	explicit CMinister(SNullTag);
	void SetName(const CString& name) { m_Name = name; }

private:
	CString m_Name;
	CKyvDate m_StartDate;
	CKyvDate m_DeathDate;
	std::vector<SMinisterPersonality> m_Personalities;  // in file order
	CIdeology* m_Ideology;
	CFixedPoint m_Loyalty = CFixedPoint::FromRaw(500);
	CString m_Picture = CString("empty_position");
};

// The shared null minister of every empty seat.
CMinister& GetNullMinister();
