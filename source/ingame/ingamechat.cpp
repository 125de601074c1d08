/*
 * Decides whether a machine shows a chat line, by looking names up in the player list, and when
 * the oldest row of the chat list goes. A line is tested first for being public, then by its
 * sender, then by its recipients. The row expiry works apart from this and keeps a single time.
 */
#include "ingame/ingamechat.h"

#include "gamestate/currentgamestate.h"
#include "net/chatmessage.h"

namespace
{
// Whether a player named name plays on the machine.
bool NameIsOnMachine(const CString& name, const std::vector<CHuman>& players, int machine)
{
	// Without this an empty name could match a player whose name is empty too.
	if (name.IsEmpty() || machine < 0)
		return false;
	for (const CHuman& player : players)
		if (player.GetMachineId() == machine && player.GetName() == name)
			return true;
	return false;
}
} // namespace

bool IsChatLineForMachine(const CChatMessage& message, const std::vector<CHuman>& players, int localMachine)
{
	const auto* personal = dynamic_cast<const CPersonalChatMessage*>(&message);
	if (personal == nullptr || personal->IsToAllUsers())
		return true;
	if (NameIsOnMachine(personal->GetUser(), players, localMachine))
		return true;
	for (const CString& recipient : personal->GetRecipients())
		if (NameIsOnMachine(recipient, players, localMachine))
			return true;
	return false;
}

CString GetChatLineForMachine(const CChatMessage& message, const std::vector<CHuman>& players, int localMachine)
{
	return IsChatLineForMachine(message, players, localMachine) ? message.GetText() : CString();
}

bool CChatListExpiry::TakeExpired(int rows, double now)
{
	if (rows <= 0)
	{
		m_LastChange = now;
		return false;
	}
	// The cast drops the fraction: 10.9 seconds give 10, which is not above ROW_SECONDS, so the
	// row stays until 11. Too many rows skip the wait: with 12, two calls take one each, and the
	// third, at 10 rows, waits again.
	const int whole = static_cast<int>(now - m_LastChange);
	if (rows <= ROW_LIMIT && whole <= ROW_SECONDS)
		return false;
	m_LastChange = now;
	return true;
}
