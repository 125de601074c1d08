/*
 * Carries the country that the AI is to favour to the game state as a command. Write and ReadToken
 * pass the tag along, IsValid lets only the host's machine through, and Execute stores the tag; an
 * empty tag switches the mode off.
 */
#include "diplomacy/yesmencommand.h"

#include "country/countryenvironment.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"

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
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return false;
	// A negative sender id skips the host check; zero or above must equal the host's id.
	if (GetSenderMachine() >= 0 && GetSenderMachine() != state->GetHostMachineId())
	{
		LOG_STREAM(LOG_ERROR) << "Command yesmencommand refused: machine " << GetSenderMachine() << " is not the host\n";
		return false;
	}
	return true;
}

void CYesMenCommand::Execute()
{
	if (CCurrentGameState* state = CCurrentGameState::GetInstance())
		state->SetYesMenCountry(m_Country);
}

void RegisterYesMenCommandPrototype()
{
	RegisterCommandPrototype(new CYesMenCommand());
}

CYesMenCommand* MakeYesMenToggle(CString& answer)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	// Nothing changes until the returned command is executed, so the answer describes the state to
	// come: with a country set, the command carries the empty tag and the text speaks of normal
	// responses.
	const bool on = state != nullptr && !state->GetYesMenCountry().IsNull();
	answer = CString(on ? "AI now uses normal responses." : "AI now always responds favorably");
	return new CYesMenCommand(on ? CCountryTag() : GetCountryEnvironment().GetLocalPlayerTag());
}
