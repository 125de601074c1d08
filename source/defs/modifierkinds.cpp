#include "defs/modifierkinds.h"

#include "country/countrytag.h"
#include "defs/modifierdatabase.h"
#include "defs/settings.h"
#include "effects/eventscope.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "text/localisedtext.h"

namespace
{
CString LocalisedText(const CString& key)
{
	return CLocalisedText(key).Format(CSettings::GetTextSettings());
}
}  // namespace

// CStaticModifier -----------------------------------------------------------------------

CStaticModifier::CStaticModifier(const CString& name) : m_Name(name)
{
}

CString CStaticModifier::GetName() const
{
	return LocalisedText(m_Name);
}

CString CStaticModifier::GetLocalisedDescription() const
{
	return LocalisedText("desc_" + m_Name);
}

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

// CProvinceModifier ---------------------------------------------------------------------

bool CProvinceModifier::IsProvinceModifier() const
{
	return true;
}

// CTimedModifier ------------------------------------------------------------------------

CTimedModifier::CTimedModifier(const CKyvDate& date) : m_pModifier(nullptr), m_Date(date)
{
}

CTimedModifier::CTimedModifier(const CStaticModifier* modifier, const CKyvDate& date)
	: m_pModifier(modifier), m_Date(date)
{
}

void CTimedModifier::Write(CWriter& writer) const
{
	if (m_pModifier != nullptr)
		writer.WriteString(KW_modifier, m_pModifier->GetKey());
	writer.WriteString(KW_date, m_Date.ToString());
}

void CTimedModifier::ReadToken(CReader& reader, int key)
{
	CString text;
	switch (key)
	{
	case KW_date:
		if (reader.ReadString(text))
			m_Date.Parse(text);
		return;
	case KW_modifier:
		if (reader.ReadString(text))
			m_pModifier = CStaticModifierDataBase::GetInstance().GetModifier(text);
		return;
	default:
		CPersistent::ReadToken(reader, key);
		return;
	}
}
