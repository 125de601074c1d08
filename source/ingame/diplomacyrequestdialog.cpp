/*
 * Turns the player's yes or no into a command: both buttons stamp their answer on the dialog's own
 * copy of the action through Answer, then let the base dialog finish.
 */
#include "ingame/diplomacyrequestdialog.h"

#include "diplomacy/diplomaticaction.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "ingame/kyvidler.h"

CDiplomacyRequestDialog::CDiplomacyRequestDialog(CKyvIdler& idler, const CDiplomaticAction& action)
	: CKyvDialog(&idler, WINDOW_TYPE), m_Idler(idler), m_pAction(action.Clone())
{
}

CDiplomacyRequestDialog::~CDiplomacyRequestDialog() = default;

void CDiplomacyRequestDialog::OnAgree()
{
	Answer(CDiplomaticAction::ACCEPT);
	CKyvDialog::OnAgree();
}

void CDiplomacyRequestDialog::OnDecline()
{
	Answer(CDiplomaticAction::DECLINE);
	CKyvDialog::OnDecline();
}

void CDiplomacyRequestDialog::Answer(int type)
{
	if (m_Answered)
		return;
	// Set before posting, so a second press sends nothing more.
	m_Answered = true;
	m_pAction->SetType(type);
	m_Idler.PostCommand(m_pAction->CreateCommand());
}
