/*
 * Turns the text after an effect's key into the value the effect holds, and words number and
 * yes/no values for the player. A ReadValue generally offers the text to ReadThisOrFrom first and
 * parses a literal only when that declines, so a flagged effect keeps its default value. Numbers
 * are held as thousandths and divided by 1000 again for display. Names are resolved to database
 * entries at reading time; for factions and modifiers a failed lookup is logged and leaves null,
 * which users of the effect must expect.
 */
#include "effects/valueeffects.h"

#include "core/leadingint.h"
#include "defs/modifierdatabase.h"
#include "defs/settings.h"
#include "effects/effecttext.h"
#include "files/keywords.h"
#include "log/logstream.h"
#include "map/province.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "text/localisedtext.h"
#include "triggers/eventscope.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace EffectText;

namespace
{
// A text that is no country's tag gives the empty tag, without an error line.
CCountryTag FindTagOf(const CToken& value)
{
	return CCountryDataBase::GetInstance().FindTag(value.GetString());
}
}  // namespace

// CBoolEffect ----------------------------------------------------------------------------

void CBoolEffect::ReadValue(CToken value)
{
	if (ReadThisOrFrom(value))
		return;
	bool yes = false;
	// Both halves matter: GetBool says whether the text parsed, yes what it said. A text that is
	// no boolean therefore counts as no.
	m_bValue = value.GetBool(yes) && yes;
}

CString CBoolEffect::GetValueText(const CEventScope& scope, const CString& key) const
{
	CLocalisedText text(key);
	text.AddTextArgument("DIRECTION", DirectionOf(m_bValue));
	text.AddTextArgument("WHERE", CLocalisedText(YellowScopeProvince(scope)));
	return Format(text);
}

// CValueEffect ---------------------------------------------------------------------------

void CValueEffect::ReadValue(CToken value)
{
	if (ReadThisOrFrom(value))
		return;
	// Parsed into a local first, so a text that is no number leaves the held value as it was.
	CFixedPoint parsed;
	if (value.ParseFixedPoint(parsed))
		m_Value = parsed;
}

CString CValueEffect::GetValueText(const CEventScope& scope, const CString& key) const
{
	const int32_t raw = m_Value.GetRaw();
	const char* colour = ColourOf(raw);
	CLocalisedText text(key);
	// Widened to 64 bits before negating, because the lowest 32-bit value has no positive
	// counterpart in 32 bits.
	const float absolute = static_cast<float>(raw < 0 ? -static_cast<int64_t>(raw) : raw) / 1000.0f;
	text.AddStringArgument("VALUE", CString(colour) + CString(absolute, 2) + "\xA7W");
	text.AddTextArgument("DIRECTION", DirectionOf(raw >= 0));
	// The value is read as a multiplier here and shown as its distance from 1: raw 1250 gives 0.25
	// and "+25.0%", raw 900 gives "-10.0%". The minus sign comes from the number itself, so only
	// the plus is added by hand.
	const float factor = static_cast<float>(raw) / 1000.0f - 1.0f;
	text.AddStringArgument("PERC", CString(colour) + (factor > 0.0f ? "+" : "") + CString(factor * 100.0f, 1) + "%\xA7W");
	text.AddStringArgument("WHERE", YellowScopeProvince(scope));
	return Format(text);
}

// CIntEffect -----------------------------------------------------------------------------

bool CIntEffect::ScaleInteger(const char* text, int32_t& value)
{
	// The product is formed in 64 bits so that it can be compared with the clamped result:
	// "3000000" scales to 3000000000, is stored as 2147483647, and the mismatch returns false.
	const int64_t scaled = static_cast<int64_t>(LeadingInt32(text)) * 1000;
	value = static_cast<int32_t>(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX));
	return value == scaled;
}

void CIntEffect::ReadValue(CToken value)
{
	if (ReadThisOrFrom(value))
		return;
	// The clamped value is already stored when this fails, so the effect stays usable and the log
	// line shows the whole number really kept, at most 2147483.
	if (!ScaleInteger(value.GetText(), m_nValue))
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
			<< "Effect value '" << value.GetString() << "' is out of range; " << m_nValue / 1000 << " is used\n";
}

CString CIntEffect::GetValueText(const CEventScope& scope, const CString& key) const
{
	const int32_t whole = m_nValue / 1000;
	CLocalisedText text(key);
	// Negating is harmless here, since dividing by 1000 has already brought the number far inside
	// the int range.
	text.AddStringArgument("VALUE", CString(ColourOf(m_nValue)) + CString(whole < 0 ? -whole : whole) + "\xA7W");
	text.AddTextArgument("DIRECTION", DirectionOf(m_nValue >= 0));
	text.AddTextArgument("WHERE", CLocalisedText(YellowScopeProvince(scope)));
	return Format(text);
}

// CStringEffect --------------------------------------------------------------------------

void CStringEffect::ReadValue(CToken value)
{
	// The result is ignored on purpose: the text is kept even when it is one of the two words.
	ReadThisOrFrom(value);
	m_Text = value.GetString();
}

CString CStringEffect::GetValueText(const CEventScope&, const CString&) const
{
	return CString("DON'T CALL THIS ONE");
}

// CRenameProvinceEffect ------------------------------------------------------------------

void CRenameProvinceEffect::ReadValue(CToken value)
{
	m_Name = value.GetString();
}

// Countries ------------------------------------------------------------------------------

void CCountryTargetEffect::ReadValue(CToken value)
{
	if (!ReadThisOrFrom(value))
		m_Tag = FindTagOf(value);
}

CCountryTag CCountryTargetEffect::TargetOf(const CEventScope& scope) const
{
	// The flags come before the tag, which is still empty when one of them is set.
	if (m_bThis)
		return scope.GetThisCountry();
	if (m_bFrom)
		return scope._FromCountry;
	return m_Tag;
}

void CAddCoreEffect::ReadValue(CToken value)
{
	if (!ReadThisOrFrom(value))
		m_Tag = FindTagOf(value);
	// Read whatever the branch above did, since a province number also goes through the tag
	// lookup: "123" keeps province 123 beside the tag found for it.
	m_nProvince = LeadingInt32(value.GetText());
}

void CRemCoreEffect::ReadValue(CToken value)
{
	// Must run first, because it sets the flags tested below. For "123" it also holds 123000 as
	// the integer value.
	CIntEffect::ReadValue(value);
	if (!m_bThis && !m_bFrom)
		m_Tag = FindTagOf(value);
	// Taken from the text again and not from the scaled value, so the clamping of large numbers
	// does not touch it.
	m_nProvince = LeadingInt32(value.GetText());
}

void CReleaseVassalEffect::ReadValue(CToken value)
{
	if (ReadThisOrFrom(value))
		return;
	m_Tag = FindTagOf(value);
	// The null test makes a mistyped tag behave like "random".
	if (value.GetString() == "random" || m_Tag.IsNull())
		m_bRandom = true;
}

void CAddSubUnitEffect::ReadValue(CToken value)
{
	// Caught before the integer reading, which knows only "this", "from" and numbers. The count
	// then stays 0, so IsCurrent has to be asked before the value is used.
	if (value.GetString() == "current")
	{
		m_bCurrent = true;
		return;
	}
	CIntEffect::ReadValue(value);
}

// Definitions by name ----------------------------------------------------------------------

void CGovernmentEffect::ReadValue(CToken value)
{
	// The rebels' own form of government is the whole text "REB", nothing longer.
	if (value.GetLength() == 3 && std::memcmp(value.GetText(), "REB", 4) == 0)
	{
		m_bRebel = true;
		return;
	}
	m_pGovernment = CGovernmentDataBase::GetInstance().FindGovernment(value.GetString());
}

const CFaction* FindEffectFaction(const CString& tag)
{
	// Two kinds of miss, a null pointer and the null faction, are folded into nullptr, so callers
	// need a single test.
	const CFaction* faction = CIdeologyDataBase::GetInstance().FindFactionByTag(tag);
	// The database answers its null faction for a tag it does not know.
	if (faction == &GetNullFaction())
		faction = nullptr;
	if (faction == nullptr)
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "Unknown faction '" << tag << "'.\n";
	return faction;
}

void CJoinFactionEffect::ReadValue(CToken value)
{
	m_pFaction = FindEffectFaction(value.GetString());
}

void CLeaveFactionEffect::ReadValue(CToken value)
{
	m_pFaction = FindEffectFaction(value.GetString());
}

const CStaticModifier* FindEffectModifier(const CString& name)
{
	const CStaticModifier* modifier = CStaticModifierDataBase::GetInstance().GetModifier(name);
	if (modifier == nullptr)
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "Unknown modifier-type '" << name << "'.\n";
	return modifier;
}

void CRemoveModifierEffect::ReadValue(CToken value)
{
	m_pModifier = FindEffectModifier(value.GetString());
}
