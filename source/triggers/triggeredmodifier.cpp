#include "triggers/triggeredmodifier.h"

#include "country/countryhooks.h"
#include "defs/countrytag.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "triggers/leaflines.h"
#include "triggers/eventscope.h"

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

// The countries' view of the triggered modifiers: the database's list and each one's test.
class CDataBaseCountryModifierHooks final : public CCountryModifierHooks
{
public:
	int GetTriggeredModifierCount() const override
	{
		return static_cast<int>(CTriggeredModifierDataBase::GetInstance().GetModifiers().size());
	}
	CStaticModifier* GetTriggeredModifier(int index) const override
	{
		return CTriggeredModifierDataBase::GetInstance().GetModifiers()[static_cast<size_t>(index)];
	}
	CStaticModifier* FindTriggeredModifier(const CString& key) const override
	{
		return CTriggeredModifierDataBase::GetInstance().GetModifier(key);
	}
	bool IsTriggeredModifierActive(const CStaticModifier& modifier, const CCountryTag& country) const override
	{
		return static_cast<const CTriggeredModifier&>(modifier).IsActive(country);
	}
};

// Never destroyed: a country may still ask while the program's statics go at exit.
[[maybe_unused]] const bool g_CountryModifierHooksInstalled = (TInstalled<CCountryModifierHooks>::Set(new CDataBaseCountryModifierHooks), true);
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
