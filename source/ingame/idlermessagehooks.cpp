#include "ingame/idlermessagehooks.h"

#include "commands/playercommands.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "messages/messagetype.h"
#include "net/session.h"

void CIdlerMessageHooks::PauseForPopup(const CMessageType& type)
{
	CCurrentGameState* state = GetCurrentGameState();
	CKyvIdler* idler = state->GetIdler();
	if (idler->IsMultiplayer() || !type.IsPausePopup() || idler->IsGameTimeFrozen())
		return;
	if (CSession* session = idler->GetSession())
		session->PostCommand(new CPauseGame(state->GetLocalPlayer().GetName(), false, true));
}

CIdlerMessageHooks& CIdlerMessageHooks::Get()
{
	static CIdlerMessageHooks* hooks = new CIdlerMessageHooks;
	return *hooks;
}
