#pragma once
// The shared wording of the effects' description lines: colour codes, the colour of a
// value, the direction words, province and country names as the texts insert them, and
// formatting a localised text with the user's language settings. Every effect that
// describes itself builds its line from these, so all lines look alike.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "text/localisedtext.h"

#include <cstdint>

class CEventScope;

namespace EffectText
{
// The colour codes of the texts: the section sign of Windows-1252 and a letter.
inline constexpr const char* YELLOW = "\xA7Y";
inline constexpr const char* GREEN = "\xA7G";
inline constexpr const char* RED = "\xA7R";
inline constexpr const char* WHITE = "\xA7W";

// Green above 0, red below 0, yellow at exactly 0.
const char* ColourOf(int32_t value);
// The localised "GAIN" or "LOSE".
CLocalisedText DirectionOf(bool gain);
// "LOSE" below 0, else "GAIN".
CLocalisedText DirectionOfValue(int32_t value);

// The text in a run of the colour, closed with white.
CString Coloured(const char* colour, const CString& text);
CString Yellow(const CString& text);

// The name of the province with that id as a map object (empty for an unknown id).
CString ProvinceName(int32_t id);
// The name of the scope's province.
CString ScopeProvinceName(const CEventScope& scope);
// The scope's province name in yellow.
CString YellowScopeProvince(const CEventScope& scope);

// The three-letter tag as text, unchanged.
CString TagText(const CCountryTag& tag);
// The tag text in yellow: no such key exists, so a localised text of it shows the tag.
CString YellowTag(const CCountryTag& tag);

// The localised text formatted for the user's language and grammar settings.
CString Format(const CLocalisedText& text);
// The localised text of one key without arguments.
CString Localise(const CString& key);
}  // namespace EffectText
