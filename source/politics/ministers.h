#pragma once
// Ministers and government positions, as far as countries need them until the politics
// subsystem is built. A minister is known by its id (the registry below stands in for
// the id registry's minister type) and keeps its block from the country file as read;
// positions are the names of "government_positions.txt" (index 0 the null position).

#include "country/namedregistry.h"
#include "defs/modifier.h"
#include "files/opaqueblock.h"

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

class CMinister : public COpaqueBlock
{
public:
	// Registers the minister under its id (replacing an earlier one of that id).
	explicit CMinister(unsigned id);
	~CMinister() override;
	CMinister(const CMinister&) = delete;
	CMinister& operator=(const CMinister&) = delete;

	unsigned GetId() const { return m_Id; }
	virtual bool IsValid() const { return true; }
	// The ideology of the block's "ideology"; null when it names none the ideology
	// database knows.
	CIdeology* GetIdeology() const;
	// The personality the minister has in a government position: the type of the block's
	// "personality"; the null type when it has none.
	const CMinisterType& GetPersonality(int position) const;

	// The registered minister of an id, or null.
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
	explicit CMinister(SNullTag) : m_Id(0), m_Registered(false) {}

private:
	unsigned m_Id;
	bool m_Registered = true;
};
