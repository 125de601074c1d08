#include "commands/countrycommand.h"

#include "commands/commandauthority.h"
#include "country/country.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"

void CCountryCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(KW_country, CString(m_Country.GetTag()));
}

void CCountryCommand::ReadToken(CReader& reader, int key)
{
	if (key == KW_country)
	{
		ReadCountryTag(reader, m_Country);
	}
	else
		CCommand::ReadToken(reader, key);
}

CCountry* CCountryCommand::GetCountry() const
{
	return CountryOfTag(m_Country);
}

bool CCountryCommand::IsCountryValid() const
{
	return GetCountry() != nullptr && IsSentFor(*this, m_Country);
}

bool IsProvinceIdInRange(int province)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return province >= 0 && state != nullptr && province < state->GetProvinceSlotCount();
}

bool ReadCountryTag(CReader& reader, CCountryTag& tag)
{
	CString text;
	if (!reader.ReadString(text))
		return false;
	tag = CCountryDataBase::GetInstance().FindTag(text);
	return true;
}

CCountryTag ReadCountryTag(CReader& reader)
{
	CCountryTag tag;
	ReadCountryTag(reader, tag);
	return tag;
}

CCountry* CountryOfTag(const CCountryTag& tag)
{
	return tag.IsNull() ? nullptr : tag.GetCountry();
}

CCountry* FindGameCountry(const CCountryTag& tag)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr || tag.IsNull() || tag.GetIndex() < 1 ||
	    tag.GetIndex() >= static_cast<int>(state->GetCountries().size()))
		return nullptr;
	return state->GetCountries()[static_cast<size_t>(tag.GetIndex())];
}

CProvince* FindGameProvince(int id)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr || id < 1 || id >= state->GetProvinceSlotCount())
		return nullptr;
	return state->GetProvince(id);
}

CKyvDate GetGameDate()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? state->GetCurrentDate() : CKyvDate();
}
