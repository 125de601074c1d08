/*
 * Carries a change of government as two texts, the country's tag and the government's key, which
 * each machine looks up in its own databases while reading. Execute puts the new government in
 * place, recalculates what the country derives from it and then posts a message whose type depends
 * on the local player.
 */
#include "commands/policycommands.h"

#include "commands/commandauthority.h"
#include "commands/commandmessages.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "politics/government.h"
#include "text/localisedtext.h"

ZORV_COMMAND_MESSAGE_OWNER(CChangeFoG)

CChangeFoG::CChangeFoG() : TCommand()
{
}

CChangeFoG::CChangeFoG(const CCountryTag& country, CGovernment* government)
	: TCommand(), m_Country(country), m_pGovernment(government)
{
}

void CChangeFoG::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(KW_country, CString(m_Country.GetTag()));
	writer.WriteString(KW_government, m_pGovernment != nullptr ? m_pGovernment->GetKey() : CString());
}

void CChangeFoG::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "country"))
	{
		CString text;
		reader.ReadString(text);
		// A failed lookup is not reported here; it leaves a value that IsValid turns down later.
		m_Country = CCountryDataBase::GetInstance().FindTag(text);
	}
	else if (reader.IsKey(key, "government"))
	{
		CString text;
		reader.ReadString(text);
		m_pGovernment = CGovernmentDataBase::GetInstance().FindGovernment(text);
	}
	else
		CCommand::ReadToken(reader, key);
}

bool CChangeFoG::IsValid() const
{
	// Without a government the change would leave the country with none at all.
	return !m_Country.IsNull() && m_Country.GetCountry() != nullptr && m_pGovernment != nullptr &&
	       m_pGovernment->IsValid() && IsSentFor(*this, m_Country);
}

void CChangeFoG::Execute()
{
	// The tag and the government are tested again, so a call that did not go through IsValid
	// changes nothing.
	CCountry* country = m_Country.IsNull() ? nullptr : m_Country.GetCountry();
	if (country == nullptr || m_pGovernment == nullptr)
		return;
	// The government goes in first so that the two recalculations work from it, and the message
	// values are filled in only after them.
	country->SetGovernment(m_pGovernment, true);
	country->UpdateSubUnitValues();
	country->RecalculateManpowerBase();

	CMessageTokens values = ToMessageTokens(country->FillTextValues());
	values.push_back({CString("MESSENGER"), CLocalisedText(CString("MESSAGE_HEAD_CHAN")).Format(CSettings::GetTextSettings())});
	values.push_back({CString("FOG"), m_pGovernment->GetName()});
	values.push_back({CString("COUNTRY"), CString(m_Country.GetTag())});
	// Differs from machine to machine, so it may only choose the message type; the changes to the
	// country above must not depend on it.
	const bool ours = GetCountryEnvironment().GetLocalPlayerTag() == m_Country;
	CMessageType* type = GetCountryMessages().GetMessageType(CString(ours ? "NEWFOGWE" : "NEWFOGOTHER"));
	PostCommandMessage(CMessage(type, values, m_Country, 0, CCountryTag()), this);
}

void RegisterPolicyCommandPrototypes()
{
	RegisterCommandPrototype(new CChangeFoG());
}
