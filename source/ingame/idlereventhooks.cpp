/*
 * Answers a fired event in one of two ways: a computer player's chosen option becomes a posted
 * command, and the local player's event becomes a window.
 */
#include "ingame/idlereventhooks.h"

#include "commands/eventcommands.h"
#include "ingame/eventwindow.h"
#include "events/event.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"

namespace
{
CKyvIdler* GetScreen()
{
	// The state is used untested, so a current game state must exist; callers test just the idler.
	return GetCurrentGameState()->GetIdler();
}
}  // namespace

void CIdlerEventHooks::PostAIChoice(const CEvent& event, const CEventScope& scope, int option)
{
	auto command = std::make_unique<CSelectEventOptionCommand>(event, scope, option);
	if (CKyvIdler* screen = GetScreen())
		screen->PostCommand(std::move(command));
}

void CIdlerEventHooks::ShowEventWindow(const CEvent& event, const CEventScope& scope)
{
	CKyvIdler* screen = GetScreen();
	// The test goes by number and ignores the scope: while event 12 is shown, firing it again for
	// another scope opens no second window.
	if (screen != nullptr && !screen->IsEventShown(event.GetNumber()))
		screen->AddUpdateable(new CEventWindow(event, scope));
}

CIdlerEventHooks& CIdlerEventHooks::Get()
{
	static CIdlerEventHooks* hooks = new CIdlerEventHooks;
	return *hooks;
}
