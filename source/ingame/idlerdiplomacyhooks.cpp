/*
 * Turns a diplomatic proposal into a dialog queued on the screen the caller passes, and hands
 * commands and view refreshes straight on to that screen.
 */
#include "ingame/idlerdiplomacyhooks.h"

#include "diplomacy/diplomaticaction.h"
#include "ingame/diplomacydialog.h"
#include "ingame/kyvidler.h"
#include "net/command.h"

void CIdlerDiplomacyHooks::AskPlayer(CKyvIdler& screen, const CDiplomaticAction& proposal, int kind)
{
	CDiplomacyDialog* dialog = CDiplomacyDialog::Create(screen, proposal, kind);
	// Leaving here also keeps the offer sound from playing when there is no dialog to go with it.
	if (dialog == nullptr)
		return;
	// The dialog is used again after this call to play its sound, so queueing must leave it alive.
	screen.QueueMessagePopup(dialog, kind, proposal.GetActor().GetIndex());
	dialog->PlayOfferSound();
}

void CIdlerDiplomacyHooks::PostCommand(CKyvIdler& screen, std::unique_ptr<CCommand> command)
{
	screen.PostCommand(std::move(command));
}

void CIdlerDiplomacyHooks::InvalidateViews(CKyvIdler& screen, int mask, int id)
{
	screen.InvalidateViews(mask, id);
}

CIdlerDiplomacyHooks& CIdlerDiplomacyHooks::Get()
{
	static CIdlerDiplomacyHooks* hooks = new CIdlerDiplomacyHooks;
	return *hooks;
}
