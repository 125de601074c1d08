#pragma once
// A localisation key's text (or a localised text's) in the player's language and grammar,
// as the screens, tooltips and messages show it.

#include "core/string.h"
#include "defs/settings.h"
#include "text/localisedtext.h"

namespace PlayerText
{
inline CString Localise(const CLocalisedText& text)
{
	return text.Format(CSettings::GetTextSettings());
}

inline CString Localise(const CString& key)
{
	return Localise(CLocalisedText(key));
}

inline CString Localise(const char* key)
{
	return Localise(CLocalisedText(CString(key)));
}
}  // namespace PlayerText
