/*
 * Carries the yesmen switch as a command. MakeYesMenToggle reads the current switch and builds a
 * command for the opposite state. Execute then stores the command's country, which is what the
 * next toggle reads.
 */
#include "diplomaticactions/yesmencommand.h"

#include "country/countryenvironment.h"
#include "diplomacy/diplomacyenvironment.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "units/unitenvironment.h"

CYesMenCommand::CYesMenCommand() : TCommand(false, 0, 0)
{
}

CYesMenCommand::CYesMenCommand(const CCountryTag& country) : TCommand(false, 0, 0), m_Country(country)
{
}

void CYesMenCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(GetOrAddKeywordId("country"), CString(m_Country.GetTag()));
}

void CYesMenCommand::ReadToken(CReader& reader, int key)
{
	// A text that can't be read leaves the country as it was, and other keys go to the base class.
	if (reader.IsKey(key, "country"))
	{
		CString text;
		if (reader.ReadString(text))
			m_Country = CCountryDataBase::GetInstance().FindTag(text);
	}
	else
		CCommand::ReadToken(reader, key);
}

bool CYesMenCommand::IsValid() const
{
	if (!GetUnitEnvironment().HasGame())
		return false;
	// A negative sender number skips the comparison with the host.
	if (GetSenderMachine() >= 0 && GetSenderMachine() != GetDiplomacyEnvironment().GetHostMachineId())
	{
		LOG_STREAM(LOG_ERROR) << "Command yesmencommand refused: machine " << GetSenderMachine() << " is not the host\n";
		return false;
	}
	return true;
}

void CYesMenCommand::Execute()
{
	GetDiplomacyEnvironment().SetYesMenCountry(m_Country);
}

void RegisterYesMenCommandPrototype()
{
	RegisterCommandPrototype(new CYesMenCommand());
}

CYesMenCommand* MakeYesMenToggle(CString& answer)
{
	// This only reads the switch, so two toggles made before either executes ask for the same
	// state.
	const bool on = !GetDiplomacyEnvironment().GetYesMenCountry().IsNull();
	answer = CString(on ? "AI now uses normal responses." : "AI now always responds favorably");
	return new CYesMenCommand(on ? CCountryTag() : GetCountryEnvironment().GetLocalPlayerTag());
}
