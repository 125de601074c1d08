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
		CString text;
		if (reader.ReadString(text))
			m_Country = CCountryDataBase::GetInstance().FindTag(text);
	}
	else
		CCommand::ReadToken(reader, key);
}

CCountry* CCountryCommand::GetCountry() const
{
	return m_Country.IsNull() ? nullptr : m_Country.GetCountry();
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
