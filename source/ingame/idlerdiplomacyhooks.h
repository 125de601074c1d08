#pragma once
// CIdlerDiplomacyHooks: the diplomatic actions' screen hooks (diplomaticactions/diplomacyscreenhooks.h)
// as the playing screen answers them: the offer dialog of the request's kind (ingame/diplomacydialog.h)
// queued as the screen's message popup, the screen's own command posting and its views.

#include "diplomaticactions/diplomacyscreenhooks.h"

class CIdlerDiplomacyHooks : public CDiplomacyScreenHooks
{
public:
	void AskPlayer(CKyvIdler& screen, const CDiplomaticAction& proposal, int kind) override;
	void PostCommand(CKyvIdler& screen, std::unique_ptr<CCommand> command) override;
	void InvalidateViews(CKyvIdler& screen, int mask, int id) override;

	// The one instance, which the playing screen installs.
	static CIdlerDiplomacyHooks& Get();
};
