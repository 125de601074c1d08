#include "defs/countrytag.h"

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

bool CCountryTag::IsRebel() const
{
	// strcmp with "REB", letter by letter: the units' hourly tests ask it of every owner.
	return m_Text[0] == 'R' && m_Text[1] == 'E' && m_Text[2] == 'B' && m_Text[3] == '\0';
}
