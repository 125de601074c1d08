// The names of the decisions the country's history took, in the order taken.

#include "country/country.h"

void CCountry::AddDecision(const CString& name)
{
	m_ScriptState.AddDecision(name);
}

void CCountry::RemoveDecision(const CString& name)
{
	m_ScriptState.RemoveDecision(name);
}
