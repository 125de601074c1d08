#pragma once
// Ministers and government positions, as far as countries need them until the politics
// subsystem is built. A minister is registered in the engine's id registry under its
// id, as a data id of type CMinister::ID_TYPE, and keeps its block from the country
// file as read; positions are the names of "government_positions.txt" (index 0 the
// null position).

#include "core/id.h"
#include "country/namedregistry.h"
#include "defs/modifier.h"
#include "files/opaqueblock.h"
#include "text/kyvdate.h"

#include <map>
#include <memory>
#include <vector>

class CIdeology;

class CGovernmentPosition : public CNamedDefinition
{
public:
	using CNamedDefinition::CNamedDefinition;
};

class CGovernmentPositionDataBase
{
public:
	static CGovernmentPositionDataBase& GetInstance();
	void Load(CReader& reader);
	void Clear() { m_Registry.Clear("no_position"); }
	CGovernmentPosition* FindByKeyword(int keyword) const { return m_Registry.FindByKeyword(keyword); }
	CGovernmentPosition& Get(int index) const { return m_Registry.Get(index); }
	int GetCount() const { return m_Registry.GetCount(); }

private:
	CNamedRegistry<CGovernmentPosition> m_Registry{"no_position"};
};

// A minister personality: the modifier it gives the country and its research decay per
// technology category. Read from a block of modifier values plus
// "research_decay = { category = decay ... }".
class CMinisterType : public CModifier
{
public:
	explicit CMinisterType(const CString& key) : m_Key(key) {}
	const CString& GetKey() const { return m_Key; }
	bool IsValid() const { return !m_Key.IsEmpty(); }
	// The research decay of a category index; 0 outside the table.
	int GetDecay(int category) const;
	void SetDecay(int category, int decay);
	void ReadToken(CReader& reader, int key) override;

private:
	CString m_Key;
	std::vector<int> m_Decay;  // by technology category index
};

class CMinisterTypeDataBase
{
public:
	static CMinisterTypeDataBase& GetInstance();
	// Reads "name = { ... }" statements; a name read again replaces the earlier type.
	void Load(CReader& reader);
	void Clear() { m_Types.clear(); }
	// Null when no type has the name.
	CMinisterType* Find(const CString& name) const;
	// The type that stands for none: no values, no decay.
	CMinisterType& GetNull() const;

private:
	std::map<std::string, std::unique_ptr<CMinisterType>> m_Types;
};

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

	// The block as read from the country file, written back as it was (the dates keep
	// their text form there). Reading also takes the block's "start_date" and
	// "end_date" as dates once, for the daily checks.
	void ReadBlock(CReader& reader) override;
	void Write(CWriter& writer) const override { m_Block.Write(writer); }
	const COpaqueBlock& GetBlock() const { return m_Block; }
	// The first day in office: the null date (1.1.1) when the block gives none.
	const CKyvDate& GetStartDate() const { return m_StartDate; }
	// The day the minister leaves office: the far future when the block gives none.
	const CKyvDate& GetEndDate() const { return m_EndDate; }
	// The ideology of the block's "ideology"; null when it names none the ideology
	// database knows.
	CIdeology* GetIdeology() const;
	// The personality the minister has in a government position: the type of the block's
	// "personality"; the null type when it has none.
	const CMinisterType& GetPersonality(int position) const;

	// Whether the minister may hold the position: the block's "position" names it.
	bool CanTakePosition(const CGovernmentPosition& position) const;
	// The minister registered under the id, or null.
	static CMinister* Find(unsigned id);
	// The null minister: id 0, not valid, never registered.
	static CMinister& GetNull();
	// The minister id counter: new ministers are numbered above it.
	static unsigned GetIdCounter();
	static void RaiseIdCounter(unsigned id);

protected:
	struct SNullTag
	{
	};
	explicit CMinister(SNullTag) {}

private:
	COpaqueBlock m_Block;
	CKyvDate m_StartDate;
	CKyvDate m_EndDate = CKyvDate::GetFarFuture();
};
