#pragma once
// What the catalogue's leaves share to read their country and to build their tooltip
// lines: the scope's country, the wording for negated or not, the key line with its
// value in yellow, and the formatting of an argument line for the player's settings.

#include "country/country.h"
#include "defs/settings.h"
#include "text/localisedtext.h"
#include "triggers/eventscope.h"
#include "triggers/trigger.h"

namespace LeafLines
{
// The country the scope's tag names; null when the tag names none.
inline CCountry* ScopeCountry(const CEventScope& scope)
{
	return scope._Country.GetCountry();
}

inline const char* PickKey(bool negated, const char* held, const char* opposite)
{
	return negated ? opposite : held;
}

// The key's text, the value in yellow, then white and a newline.
inline CString KeyLine(const char* key, const CString& value)
{
	return CTrigger::Localise(key) + "\xA7Y" + value + "\xA7W\n";
}

inline CString Format(const CLocalisedText& text)
{
	return text.Format(CSettings::GetTextSettings());
}
}  // namespace LeafLines
