// The names of the decisions the country's history took, in the order taken.

#include "country/country.h"

void CCountry::AddDecision(const CString& name)
{
	m_decision_names.AddTail(name);
}

void CCountry::RemoveDecision(const CString& name)
{
	// The first node with exactly that text; while the list is walked the node is only
	// marked, so that the walk goes on undisturbed.
	m_decision_names.Remove(name);
}
