#pragma once
// CIdlerGameHooks: the game state's screen hooks (gamestate/gamescreenhooks.h) as the
// screens answer them: each call goes to the screen's own session, multiplayer flag,
// command posting, dialogs, selection and tick notices.

#include "gamestate/gamescreenhooks.h"

class CIdlerGameHooks : public CGameScreenHooks
{
public:
	CSession* GetSession(const CKyvIdler& screen) const override;
	bool IsMultiplayer(const CKyvIdler& screen) const override;
	void PostCommand(CKyvIdler& screen, std::unique_ptr<CCommand> command) override;
	void ShowInfoDialog(CKyvIdler& screen, const CString& title, const CString& description) override;
	CGraphicsOwner* GetGraphicsOwner(CKyvIdler& screen) const override;
	void Deselect(CKyvIdler& screen, CUnit& unit) override;
	void Reselect(CKyvIdler& screen, CUnit& unit) override;
	void InvalidateViews(CKyvIdler& screen, int mask, int id) override;
	void OnNewHour(CKyvIdler& screen) override;
	void OnNewDay(CKyvIdler& screen) override;
	void OnNewMonth(CKyvIdler& screen) override;
	void OnNewYear(CKyvIdler& screen) override;

	// The one instance, which the screens install.
	static CIdlerGameHooks& Get();
};
