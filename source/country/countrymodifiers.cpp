// What shapes a country's figures beside its own values.

#include "country/countrymodifiers.h"

#include "text/kyvdate.h"

void CCountryModifiers::RemoveTimedModifier(const CStaticModifier* modifier)
{
	RemoveTimedModifiers(m_TimedModifiers, modifier);
}

bool CCountryModifiers::HasTimedModifier(const CStaticModifier* modifier) const
{
	// Matches by address, not by content, and an expired entry still in the list counts.
	for (const CTimedModifier* timed : m_TimedModifiers)
		if (timed->GetModifier() == modifier)
			return true;
	return false;
}

bool CCountryModifiers::HasActiveTimedModifier(const CStaticModifier* modifier, const CKyvDate& now) const
{
	// An expired match does not end the walk, since a later entry of the same modifier may still
	// run.
	for (const CTimedModifier* timed : m_TimedModifiers)
		if (timed->GetModifier() == modifier && !timed->HasExpiredBy(now))
			return true;
	return false;
}
