#include "triggers/triggeredmodifier.h"

#include "defs/countrytag.h"
#include "effects/eventscope.h"
#include "files/keywords.h"
#include "files/reader.h"

// CTriggeredModifier --------------------------------------------------------------------

CTriggeredModifier::CTriggeredModifier(const CString& name) : CStaticModifier(name)
{
}

void CTriggeredModifier::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_potential:
		reader.ReadObject(m_Potential);
		return;
	case KW_trigger:
		reader.ReadObject(m_Trigger);
		return;
	default:
		CStaticModifier::ReadToken(reader, key);
		return;
	}
}

namespace
{
// A fresh scope seeded with 0, copied for every test: every country of every day asks
// about every triggered modifier, and a copy is much cheaper than seeding a generator.
const CEventScope& FreshScope()
{
	static const CEventScope fresh(0);
	return fresh;
}
}  // namespace

bool CTriggeredModifier::IsActive(const CCountryTag& country) const
{
	// A scope of the country, made here: it is the THIS of the evaluation.
	CEventScope scope(FreshScope());
	scope._pThis = &scope;
	scope._Country = country;
	return m_Potential.Evaluate(scope) && m_Trigger.Evaluate(scope);
}

bool CTriggeredModifier::IsPotential(const CCountryTag& country) const
{
	CEventScope scope(FreshScope());
	scope._pThis = &scope;
	scope._Country = country;
	return m_Potential.Evaluate(scope);
}


// CTriggeredModifierDataBase ----------------------------------------------------------

CTriggeredModifierDataBase::CTriggeredModifierDataBase() = default;

CTriggeredModifierDataBase::~CTriggeredModifierDataBase()
{
	Clear();
}

CTriggeredModifierDataBase& CTriggeredModifierDataBase::GetInstance()
{
	static CTriggeredModifierDataBase instance;
	return instance;
}

void CTriggeredModifierDataBase::Load(CReader& reader)
{
	Clear();
	ReadModifierStatements(reader, [this](const CString& name) {
		auto* modifier = new CTriggeredModifier(name);
		m_Index.Add(modifier);
		m_Modifiers.push_back(modifier);
		return modifier;
	});

	int number = 0;
	for (const CTriggeredModifier* modifier : m_Modifiers)
		LogLoadedModifier("TriggeredModifier", number++, *modifier);
}

void CTriggeredModifierDataBase::Clear()
{
	m_Index.Clear();
	for (CTriggeredModifier* modifier : m_Modifiers)
		delete modifier;
	m_Modifiers.clear();
}
