#pragma once
// The request asking the local player to accept or decline a proposal: a dialog
// ("DefaultDialog") holding a copy of the action. Its agree button accepts and its decline
// button declines: the answer state is set and the answer posted through the screen, after
// which the dialog closes. An answer counts once.

#include "dialogs/kyvdialog.h"

#include <memory>

class CDiplomaticAction;
class CKyvIdler;

class CDiplomacyRequestDialog : public CKyvDialog
{
public:
	static constexpr const char* WINDOW_TYPE = "DefaultDialog";

	CDiplomacyRequestDialog(CKyvIdler& idler, const CDiplomaticAction& action);
	~CDiplomacyRequestDialog() override;

	// Open until answered, also without a window: the proposal waits for its answer.
	bool Update() override { return !m_Answered; }
	void OnAgree() override;
	void OnDecline() override;
	void Accept() { OnAgree(); }
	void Decline() { OnDecline(); }
	const CDiplomaticAction& GetAction() const { return *m_pAction; }

private:
	void Answer(int type);

	CKyvIdler& m_Idler;
	std::unique_ptr<CDiplomaticAction> m_pAction;
	bool m_Answered = false;
};
