/*
 * Builds the pieces of the effects' description lines by stacking small helpers. A scope's
 * province id passes through a lookup to its name and then into a colour run, while keys go
 * through PlayerText for localising.
 */
#include "effects/effecttext.h"

#include "defs/playertext.h"
#include "map/province.h"
#include "triggers/eventscope.h"
#include "triggers/triggerenvironment.h"

namespace EffectText
{
const char* ColourOf(int32_t value)
{
	if (value > 0)
		return GREEN;
	if (value < 0)
		return RED;
	return YELLOW;
}

CLocalisedText DirectionOf(bool gain)
{
	return CLocalisedText(CString(gain ? "GAIN" : "LOSE"));
}

CLocalisedText DirectionOfValue(int32_t value)
{
	// Zero counts as a gain here although ColourOf gives it yellow, so a value of 0 reads "GAIN"
	// in yellow.
	return DirectionOf(value >= 0);
}

CString Coloured(const char* colour, const CString& text)
{
	// The closing code is fixed, so text after a nested run continues in white, not in the outer
	// colour.
	return CString(colour) + text + WHITE;
}

CString Yellow(const CString& text)
{
	return Coloured(YELLOW, text);
}

CString ProvinceName(int32_t id)
{
	return SelectableNameOf(CTriggerEnvironment::FindProvince(id));
}

CString ScopeProvinceName(const CEventScope& scope)
{
	return ProvinceName(scope._nProvince);
}

CString YellowScopeProvince(const CEventScope& scope)
{
	return Yellow(ScopeProvinceName(scope));
}

CString TagText(const CCountryTag& tag)
{
	return CString(tag.GetTag());
}

CString YellowTag(const CCountryTag& tag)
{
	return Yellow(TagText(tag));
}

CString Format(const CLocalisedText& text)
{
	return PlayerText::Localise(text);
}

CString Localise(const CString& key)
{
	return Format(CLocalisedText(key));
}
}  // namespace EffectText
