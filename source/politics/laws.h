#pragma once
// Laws and law groups, as far as countries need them until the politics subsystem is
// built: "laws.txt" holds one block per law group with one statement per law of the
// group. Index 0 of each list is the null entry (`CNullLaw` for laws).

#include "country/namedregistry.h"

#include <memory>

class CEventScope;
class CTrigger;

class CLawGroup : public CNamedDefinition
{
public:
	using CNamedDefinition::CNamedDefinition;
};

class CLaw : public CNamedDefinition
{
public:
	using CNamedDefinition::CNamedDefinition;
	// Reads the law's block: its "allow" condition; other keys are passed over.
	void ReadDefinition(CReader& reader);
	// Whether the "allow" condition holds in the scope; false for a law without one.
	bool IsAllowed(CEventScope& scope) const;
	int GetGroup() const { return m_Group; }
	void SetGroup(int group) { m_Group = group; }
	// The modifier the law gives; empty until laws have their effects.
	const class CModifier* GetModifier() const { return nullptr; }

private:
	int m_Group = 0;
	std::shared_ptr<CTrigger> m_Allow;
};

class CLawDataBase
{
public:
	static CLawDataBase& GetInstance();
	// group = { law = { ... } law = { ... } } statements.
	void Load(CReader& reader);
	void Clear();

	CLawGroup* FindGroup(const CString& name) const { return m_Groups.Find(name); }
	CLaw* FindLaw(const CString& name) const { return m_Laws.Find(name); }
	// Every law in file order (the count includes the null law at index 0).
	int GetLawCount() const { return m_Laws.GetCount(); }
	CLaw& GetLaw(int index) const { return m_Laws.Get(index); }
	int GetGroupCount() const { return m_Groups.GetCount(); }
	CLawGroup& GetGroup(int index) const { return m_Groups.Get(index); }
	CLaw& GetNullLaw() const { return m_Laws.GetNull(); }

private:
	CNamedRegistry<CLawGroup> m_Groups{"no_law_group"};
	CNamedRegistry<CLaw> m_Laws{"no_law"};
};
