/*
 * Passes the game state's calls to the screen given with each of them, without looking a screen up
 * or keeping one. Most are plain forwards. Two do more: the graphics owner is found by the
 * screen's type, and a reselection is made of a removal and an addition.
 */
#include "ingame/idlergamehooks.h"

#include "ingame/ingameidler.h"
#include "ingame/kyvidler.h"
#include "markers/unitgraphics.h"
#include "net/command.h"
#include "units/graphicsowner.h"
#include "units/unit.h"

CSession* CIdlerGameHooks::GetSession(const CKyvIdler& screen) const
{
	return screen.GetSession();
}

bool CIdlerGameHooks::IsMultiplayer(const CKyvIdler& screen) const
{
	return screen.IsMultiplayer();
}

void CIdlerGameHooks::PostCommand(CKyvIdler& screen, std::unique_ptr<CCommand> command)
{
	screen.PostCommand(std::move(command));
}

void CIdlerGameHooks::ShowInfoDialog(CKyvIdler& screen, const CString& title, const CString& description)
{
	screen.ShowInfoDialog(title, description);
}

CGraphicsOwner* CIdlerGameHooks::GetGraphicsOwner(CKyvIdler& screen) const
{
	// Only a screen that draws the map owns the units' graphics.
	if (auto* game = dynamic_cast<CInGameIdler*>(&screen))
		return &game->GetUnitGraphics();
	// Another kind of screen can still be a graphics owner itself; if it is not, the result is
	// null and the caller must be ready for that.
	return dynamic_cast<CGraphicsOwner*>(&screen);
}

void CIdlerGameHooks::Deselect(CKyvIdler& screen, CUnit& unit)
{
	// CInGameIdler takes a null here as a request to clear the whole selection; the reference
	// parameter keeps this call to one unit.
	screen.Deselect(&unit);
}

void CIdlerGameHooks::Reselect(CKyvIdler& screen, CUnit& unit)
{
	// The removal comes first because CInGameIdler adds only what its selection list accepts. A
	// unit that was not selected before passes through the removal unchanged and can end up
	// selected.
	screen.Deselect(&unit);
	screen.AddToSelection(&unit);
}

void CIdlerGameHooks::InvalidateViews(CKyvIdler& screen, int mask, int id)
{
	screen.InvalidateViews(mask, id);
}

void CIdlerGameHooks::OnNewHour(CKyvIdler& screen)
{
	screen.OnNewHour();
}

void CIdlerGameHooks::OnNewDay(CKyvIdler& screen)
{
	screen.OnNewDay();
}

void CIdlerGameHooks::OnNewMonth(CKyvIdler& screen)
{
	screen.OnNewMonth();
}

void CIdlerGameHooks::OnNewYear(CKyvIdler& screen)
{
	screen.OnNewYear();
}

CIdlerGameHooks& CIdlerGameHooks::Get()
{
	static CIdlerGameHooks* hooks = new CIdlerGameHooks;
	return *hooks;
}
