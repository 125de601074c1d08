#include "country/countrytag.h"

#include <cstring>

CCountryTag::CCountryTag() : m_Text{'-', '-', '-', '\0'}, m_Index(0)
{
}

CCountryTag::CCountryTag(const char* text, int32_t index) : m_Text{}, m_Index(index)
{
	if (text != nullptr)
		for (int i = 0; i < 3 && text[i] != '\0'; ++i)
			m_Text[i] = text[i];
	m_Text[3] = '\0';
}

namespace
{
// The sample world's countries, in database order after the null country.
const char* const SAMPLE_TAGS[] = {"GER", "ENG", "FRA", "ITA", "SOV", "USA", "REB"};

bool SameLetters(const char* a, const char* b)
{
	for (int i = 0; i < 3; ++i)
	{
		if (CString::LowerChar(a[i]) != CString::LowerChar(b[i]))
			return false;
		if (a[i] == '\0')
			return true;
	}
	return true;
}
}  // namespace

CCountryDataBase::CCountryDataBase()
{
	m_Tags.emplace_back("XXX", 0);
	for (const char* tag : SAMPLE_TAGS)
		AddTag(tag);
}

CCountryDataBase& CCountryDataBase::GetInstance()
{
	static CCountryDataBase instance;
	return instance;
}

CCountryTag CCountryDataBase::FindTag(const CString& text) const
{
	for (const CCountryTag& tag : m_Tags)
		if (SameLetters(tag.GetTag(), text.GetCharPtr()))
			return tag;
	return CCountryTag();
}

CCountryTag CCountryDataBase::GetTag(int index) const
{
	if (index < 0 || index >= GetCount())
		return CCountryTag();
	return m_Tags[static_cast<size_t>(index)];
}

CCountryTag CCountryDataBase::AddTag(const char* text)
{
	for (const CCountryTag& tag : m_Tags)
		if (SameLetters(tag.GetTag(), text))
			return tag;
	m_Tags.emplace_back(text, static_cast<int32_t>(m_Tags.size()));
	return m_Tags.back();
}
