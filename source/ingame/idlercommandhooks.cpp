#include "ingame/idlercommandhooks.h"

#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "militaryviews/oobbrowser.h"

namespace
{
CKyvIdler* GameScreen()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? state->GetIdler() : nullptr;
}

COOBBrowser* Browser()
{
	const CKyvIdler* screen = GameScreen();
	return screen != nullptr ? screen->GetOrderOfBattleBrowser() : nullptr;
}
}  // namespace

void CIdlerCommandHooks::RefreshUnit(const CID& unit, const CString& name)
{
	if (COOBBrowser* browser = Browser())
		browser->RefreshUnit(unit, name);
}

void CIdlerCommandHooks::QueueHierarchyChange(const CID& unit, const CString& name)
{
	const CKyvIdler* screen = GameScreen();
	if (screen == nullptr || !screen->IsInGameScreenActive())
		return;
	if (COOBBrowser* browser = screen->GetOrderOfBattleBrowser())
		browser->QueueHierarchyChange(unit, name);
}

CIdlerCommandHooks& CIdlerCommandHooks::Get()
{
	// Never destroyed: a command may still run while the program's statics go at exit.
	static CIdlerCommandHooks* hooks = new CIdlerCommandHooks;
	return *hooks;
}
