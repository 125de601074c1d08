/*
 * Saves and loads small keyed values, one holder per block. Each Write emits the keywords that its
 * ReadToken switches on, so a keyword changed in one must change in the other. ReadToken takes one
 * statement per call, and a field whose statement is absent keeps what the constructor gave it.
 * Texts and country tags pass through ScalarText, which refuses a block where a single value
 * belongs.
 */
#include "defs/valueholders.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

namespace
{
// The value text of a one-token statement; a block value is skipped whole and gives
// false.
bool ScalarText(CReader& reader, CString& text)
{
	// A statement without a value leaves the text untouched and is not reported here.
	if (!reader.HasValue())
		return false;
	if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
	{
		reader.ReportMalformed();
		// Skipping to the closing brace keeps the block's inner statements from being read as the
		// holder's own.
		reader.SkipBlock();
		return false;
	}
	text = reader.GetValue().GetString();
	return true;
}
}  // namespace

void ReadCountryTagValue(CReader& reader, CCountryTag& country)
{
	CString text;
	// A block or missing value leaves the country as it was; only a text that was read replaces
	// it, possibly with the null tag.
	if (ScalarText(reader, text))
		country = FindCountryTag(text);
}

// CIDValue ------------------------------------------------------------------------------

void CIDValue::Write(CWriter& writer) const
{
	writer.WriteId(KW_id, m_Id);
	writer.WriteFixedPoint(KW_value, m_Value);
}

void CIDValue::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_id: reader.ReadId(m_Id); break;
	case KW_value: reader.ReadFixedPoint(m_Value); break;
	default: CPersistent::ReadToken(reader, key); break;
	}
}

// CProvinceValue ------------------------------------------------------------------------

void CProvinceValue::Write(CWriter& writer) const
{
	writer.WriteInt(KW_id, m_ProvinceId);
	writer.WriteInt(KW_value, m_Value);
}

void CProvinceValue::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_id: reader.ReadInt(m_ProvinceId); break;
	case KW_value: reader.ReadInt(m_Value); break;
	default: CPersistent::ReadToken(reader, key); break;
	}
}

// CProvinceFloat ------------------------------------------------------------------------

void CProvinceFloat::Write(CWriter& writer) const
{
	writer.WriteInt(KW_id, m_ProvinceId);
	writer.WriteFloat(KW_value, m_Value);
}

void CProvinceFloat::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_id: reader.ReadInt(m_ProvinceId); break;
	case KW_value: reader.ReadFloat(m_Value); break;
	default: CPersistent::ReadToken(reader, key); break;
	}
}

// CStringIntInt -------------------------------------------------------------------------

void CStringIntInt::Write(CWriter& writer) const
{
	writer.WriteString(KW_key, m_Key);
	writer.WriteInt(KW_id, m_Id);
	writer.WriteInt(KW_value, m_Value);
}

void CStringIntInt::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_id: reader.ReadInt(m_Id); break;
	// The result is not needed: on failure m_Key keeps its former text.
	case KW_key: ScalarText(reader, m_Key); break;
	case KW_value: reader.ReadInt(m_Value); break;
	default: CPersistent::ReadToken(reader, key); break;
	}
}

// CCountryValue -------------------------------------------------------------------------

void CCountryValue::Write(CWriter& writer) const
{
	// The tag is saved as text, and reading looks it up again with FindCountryTag.
	writer.WriteString(KW_id, m_Country.GetTag());
	writer.WriteInt(KW_value, m_Value);
}

void CCountryValue::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_id: ReadCountryTagValue(reader, m_Country); break;
	case KW_value: reader.ReadInt(m_Value); break;
	default: CPersistent::ReadToken(reader, key); break;
	}
}

// CCountryDate --------------------------------------------------------------------------

void CCountryDate::Write(CWriter& writer) const
{
	writer.WriteString(KW_id, m_Country.GetTag());
	writer.WriteString(KW_date, m_Date.ToString());
}

void CCountryDate::ReadToken(CReader& reader, int key)
{
	// Declared before the switch, because C++ forbids jumping to a later case label past an
	// initialised variable.
	CString text;
	switch (key)
	{
	case KW_id: ReadCountryTagValue(reader, m_Country); break;
	case KW_date:
		if (ScalarText(reader, text))
			m_Date.Parse(text);
		break;
	default: CPersistent::ReadToken(reader, key); break;
	}
}
