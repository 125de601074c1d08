/*
 * Reads effect blocks key by key into the effect's own fields, where a repeated key overwrites the
 * earlier value. The AI strategy block is instead handed over whole.
 */
#include "effects/blockeffects.h"

#include "core/leadingint.h"
#include "effects/effectaihooks.h"
#include "files/keywords.h"
#include "files/reader.h"

void CAddModifierEffect::ReadToken(CReader& reader, int key)
{
	const CToken& value = reader.GetValue();
	if (key == KW_name)
		m_pModifier = FindEffectModifier(value.GetString());
	else if (key == KW_duration)
		m_nDuration = LeadingInt32(value.GetText());
	// Runs after known keys too, so a block standing where a word belongs is passed over whole.
	reader.SkipBlock();
}

void CRelationEffect::ReadToken(CReader& reader, int key)
{
	const CToken& value = reader.GetValue();
	if (key == KW_who)
	{
		// Only a value that is neither "this" nor "from" is looked up as a country tag.
		if (!ReadThisOrFrom(value))
			m_Tag = CCountryDataBase::GetInstance().FindTag(value.GetString());
	}
	else if (key == KW_value)
		reader.ReadFixedPoint(m_Value);
	reader.SkipBlock();
}

void CThreatEffect::ReadToken(CReader& reader, int key)
{
	const CToken& value = reader.GetValue();
	if (key == KW_who || key == KW_which)
	{
		// "all" counts both as a keyword token and as plain text; it leaves the tag untouched.
		if (value.Is(KW_all) || value.GetString() == "all")
			m_bAll = true;
		else
			m_Tag = CCountryDataBase::GetInstance().FindTag(value.GetString());
	}
	else if (key == KW_value)
		CIntEffect::ScaleInteger(value.GetText(), m_nValue);
	reader.SkipBlock();
}

void CAllOrganisationPopularityEffect::ReadToken(CReader& reader, int key)
{
	const CToken& value = reader.GetValue();
	if (key == KW_organisation)
		m_Organisation = value.GetFixedPoint();
	else if (key == KW_popularity)
		m_Popularity = value.GetFixedPoint();
	reader.SkipBlock();
}

CAddAIStrategyEffect::CAddAIStrategyEffect() : m_pStrategy(GetEffectAIHooks().MakeStrategy())
{
}

CAddAIStrategyEffect::~CAddAIStrategyEffect() = default;

void CAddAIStrategyEffect::ReadBlock(CReader& reader)
{
	// Without a strategy the block must still be consumed, or its keys would be read as the next
	// effects.
	if (m_pStrategy != nullptr)
		m_pStrategy->ReadBlock(reader);
	else
		reader.SkipBlock();
}
