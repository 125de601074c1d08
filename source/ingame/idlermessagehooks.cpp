/*
 * Carries the message handler's requests to the playing screen, found through the current game
 * state at each call. HasScreen alone copes with a missing game state. The pop-up, pause and log
 * calls use the idler untested, so HasScreen must have answered true before them; map texts and
 * centring do nothing without a screen.
 */
#include "ingame/idlermessagehooks.h"

#include "commands/playercommands.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "ingame/messagedialog.h"
#include "messages/messagetype.h"
#include "net/session.h"

#include <utility>

bool CIdlerMessageHooks::HasScreen() const
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr && state->GetIdler() != nullptr;
}

void CIdlerMessageHooks::ShowPopup(const CMessage& message, Function function, const CString& window)
{
	CKyvIdler* idler = GetCurrentGameState()->GetIdler();
	idler->AddUpdateable(new CMessageDialog(idler, message, std::move(function), window));
}

void CIdlerMessageHooks::PauseForPopup(const CMessageType& type)
{
	CCurrentGameState* state = GetCurrentGameState();
	CKyvIdler* idler = state->GetIdler();
	// The frozen test does more than save a command: CInGameIdler::SetPauseText judges a request
	// by whether game time stands still, so a pause asked for while it does could be taken for a
	// resume.
	if (idler->IsMultiplayer() || !type.IsPausePopup() || idler->IsGameTimeFrozen())
		return;
	// The pause is a command of the session, so without a session the pop-up shows but the game
	// runs on.
	if (CSession* session = idler->GetSession())
		session->PostCommand(std::make_unique<CPauseGame>(state->GetLocalPlayer().GetName(), false, true));
}

void CIdlerMessageHooks::AddToLog(CMessage* message)
{
	GetCurrentGameState()->GetIdler()->AddMessageToLog(message);
}

void CIdlerMessageHooks::ShowMapText(int province, const CString& text)
{
	if (CKyvIdler* idler = GetCurrentGameState()->GetIdler())
		idler->ShowMapText(province, text);
}

void CIdlerMessageHooks::CenterOnProvince(int province)
{
	if (CKyvIdler* idler = GetCurrentGameState()->GetIdler())
		idler->CenterOnProvinceByIndex(province);
}

CIdlerMessageHooks& CIdlerMessageHooks::Get()
{
	static CIdlerMessageHooks* hooks = new CIdlerMessageHooks;
	return *hooks;
}
