/*
 * Judges a command by its sender stamp: whether that machine may act for a country, or is the
 * host. Both checks let a negative stamp pass before they look at the game state, and a stamped
 * command passes only on a match found there.
 */
#include "commands/commandauthority.h"

#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "net/command.h"

int GetCommandSender(const CCommand& command)
{
	return command.GetSenderMachine();
}

bool IsSentFor(const CCommand& command, const CCountryTag& country)
{
	const int sender = GetCommandSender(command);
	if (sender < 0)
		return true;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return false;
	// An empty tag skips the whole search and ends in the refusal below, even for the host.
	if (!country.IsNull())
	{
		// The machines whose players play the country (several players may share one).
		bool played = false;
		// If machines 2 and 3 both play the country, 3 passes although 2 is met first. The host
		// then passes only as one of its players, since played is set.
		for (const CHuman& human : state->GetPlayers())
			if (human.GetTag() == country && human.GetMachineId() >= 0)
			{
				if (human.GetMachineId() == sender)
					return true;
				played = true;
			}
		if (!played && sender == state->GetHostMachineId())
			return true;
	}
	LOG_STREAM(LOG_ERROR) << "Command " << GetKeywordText(command.GetType()) << " refused: machine " << sender
	                      << " does not play " << country.GetTag() << "\n";
	return false;
}

bool IsSentByHost(const CCommand& command)
{
	const int sender = GetCommandSender(command);
	if (sender < 0)
		return true;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state != nullptr && sender == state->GetHostMachineId())
		return true;
	LOG_STREAM(LOG_ERROR) << "Command " << GetKeywordText(command.GetType()) << " refused: machine " << sender
	                      << " is not the host\n";
	return false;
}
