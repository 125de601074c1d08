#pragma once
// What the game state asks of the screen of the running game and tells it as the hours
// pass: the session that commands go out through, whether the game is played over the
// network, posting a command, the notice that the game went out of step, the units'
// graphics and selection, the views to refresh after a province changes hands, and the
// tick's hourly, daily, monthly and yearly notices. The
// game state holds its screen by pointer only and never includes it: it calls these hooks,
// which the screens install (ingame/idlergamehooks.h). Until they do (a program without a
// screen) the default ones answer as no screen would: no session, a game on this machine
// alone, a command deleted, nothing shown.

#include <memory>

class CCommand;
class CGraphicsOwner;
class CKyvIdler;
class CSession;
class CString;
class CUnit;

class CGameScreenHooks
{
public:
	virtual ~CGameScreenHooks() = default;

	// The screen's session (not owned; null without one).
	virtual CSession* GetSession(const CKyvIdler& screen) const
	{
		(void)screen;
		return nullptr;
	}
	// This machine plays in a networked game.
	virtual bool IsMultiplayer(const CKyvIdler& screen) const
	{
		(void)screen;
		return false;
	}
	// The screen posts the command, which it takes.
	virtual void PostCommand(CKyvIdler& screen, std::unique_ptr<CCommand> command);
	// An information dialog with the title and the description.
	virtual void ShowInfoDialog(CKyvIdler& screen, const CString& title, const CString& description)
	{
		(void)screen, (void)title, (void)description;
	}
	// What owns the units' graphics: a screen that draws the map, else none.
	virtual CGraphicsOwner* GetGraphicsOwner(CKyvIdler& screen) const
	{
		(void)screen;
		return nullptr;
	}
	// The unit leaves the screen's selection.
	virtual void Deselect(CKyvIdler& screen, CUnit& unit) { (void)screen, (void)unit; }
	// The unit leaves the screen's selection and joins it again at its end.
	virtual void Reselect(CKyvIdler& screen, CUnit& unit) { (void)screen, (void)unit; }

	// The screen refreshes its views of what changed with its next frame: mask as its
	// dirty flags (1 a province's view on the map, 256 the overview), id the province
	// (0 none, -1 all).
	virtual void InvalidateViews(CKyvIdler& screen, int mask, int id) { (void)screen, (void)mask, (void)id; }

	// The tick's notices, after its updates.
	virtual void OnNewHour(CKyvIdler& screen) { (void)screen; }
	virtual void OnNewDay(CKyvIdler& screen) { (void)screen; }
	virtual void OnNewMonth(CKyvIdler& screen) { (void)screen; }
	virtual void OnNewYear(CKyvIdler& screen) { (void)screen; }
};

// The hooks in use (the default ones until a screen installs its own; null puts the
// default ones back).
CGameScreenHooks& GetGameScreenHooks();
void SetGameScreenHooks(CGameScreenHooks* hooks);
