#pragma once
// Ministers and government positions, as far as countries need them until the politics
// subsystem is built. A minister is known by its id (the registry below stands in for
// the id registry's minister type) and keeps its block from the country file as read;
// positions are the names of "government_positions.txt" (index 0 the null position).

#include "country/namedregistry.h"
#include "files/opaqueblock.h"

#include <map>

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
