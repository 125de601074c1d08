#pragma once
// The request asking the local player to accept or decline a proposal. It holds a copy of
// the action; answering sets the answer state and posts the answer through the screen,
// after which the dialog closes.

#include "gui/updateable.h"

#include <memory>

class CDiplomaticAction;
class CKyvIdler;

class CDiplomacyRequestDialog : public CUpdateable
{
public:
	CDiplomacyRequestDialog(CKyvIdler& idler, const CDiplomaticAction& action);
	~CDiplomacyRequestDialog() override;

	bool Update() override { return !m_Answered; }
	void Accept();
	void Decline();
	const CDiplomaticAction& GetAction() const { return *m_pAction; }

private:
	void Answer(int type);

	CKyvIdler& m_Idler;
	std::unique_ptr<CDiplomaticAction> m_pAction;
	bool m_Answered = false;
};
