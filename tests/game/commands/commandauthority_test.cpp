// Who may send a command for a country: the machine of its player, or the host for a
// country no player plays; a command made here always passes, a stamped one with the
// empty tag never does. The same rule answers on every machine, since it reads only the
// host's stamp and the player records.

#include "../../common/logcapture.h"
#include "commands/commandauthority.h"
#include "commands/unitcommands.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"

#include <gtest/gtest.h>

namespace
{
TEST(CommandAuthority, ThePlayersMachineOrTheHostForTheComputersCountries)
{
	DestroyCurrentGameState();
	CCurrentGameState* state = GetCurrentGameState();
	state->SetHostMachineId(1);
	const CCountryTag played("GER", 3);
	const CCountryTag hosted("ENG", 4);
	const CCountryTag computer("ITA", 5);
	CHuman remote("anna", 2);
	remote.SetTag(played);
	state->AddPlayer(remote);
	CHuman host("bert", 1);
	host.SetTag(hosted);
	state->AddPlayer(host);

	struct SCase
	{
		const char* m_Name;
		int m_Sender;
		CCountryTag m_Country;
		bool m_ForCountry;
	};
	const SCase cases[] = {
	    {"made here", -1, played, true},
	    {"made here, empty tag", -1, CCountryTag(), true},
	    {"the player's machine", 2, played, true},
	    {"the player's machine for another player's country", 2, hosted, false},
	    {"the player's machine for the computer's country", 2, computer, false},
	    {"the host for its own player", 1, hosted, true},
	    {"the host for the computer", 1, computer, true},
	    {"the host for a remote player's country", 1, played, false},
	    {"a machine without a player", 7, computer, false},
	    {"the host with the empty tag", 1, CCountryTag(), false},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_Name);
		CCapturedLog log;
		CCancelMovementCommand command;
		command.SetSenderMachine(entry.m_Sender);
		EXPECT_EQ(IsSentFor(command, entry.m_Country), entry.m_ForCountry);
		EXPECT_EQ(log.Count(LOG_ERROR, "refused: machine"), entry.m_ForCountry ? 0 : 1);
		EXPECT_EQ(IsSentByHost(command), entry.m_Sender < 0 || entry.m_Sender == 1);
	}
	DestroyCurrentGameState();
}
} // namespace
