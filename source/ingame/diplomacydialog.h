#pragma once
// The offers of other countries to the local player: one dialog ("DefaultDialog") per kind
// of proposal, showing both countries' shields, the action's title and a description of
// what is offered. It holds its own copy of the proposal; "AgreeButton" accepts and
// "DeclineButton" declines, each posting the answer once through the screen, after which
// the dialog closes. Opened, an offer that has expired or that the game has made impossible
// declines itself (IsValid). No key press accepts an offer: the agree button answers the
// mouse only.
//
//     CDiplomacyDialog* dialog = CDiplomacyDialog::Create(screen, proposal, kind);

#include "dialogs/kyvdialog.h"

#include <memory>

class CDiplomaticAction;
class CKyvIdler;

class CDiplomacyDialog : public CKyvDialog
{
public:
	static constexpr const char* WINDOW_TYPE = "DefaultDialog";

	CDiplomacyDialog(CKyvIdler& idler, const CDiplomaticAction& action, const CString& windowTypeName);
	~CDiplomacyDialog() override;

	// The dialog of a request kind (the actions' REQUEST_KIND, 1 peace to 11 debt); null
	// for a kind that has none.
	static CDiplomacyDialog* Create(CKyvIdler& idler, const CDiplomaticAction& action, int kind);

	void OnAgree() override;
	void OnDecline() override;
	// Declines an offer older than two months or whose action is no longer valid; otherwise
	// true while unanswered.
	bool IsValid() const override;
	// The sound of an arriving offer, unless it is playing already.
	virtual void PlayOfferSound();

	const CDiplomaticAction& GetAction() const { return *m_pAction; }

protected:
	// What every offer does when it is made: no key accepts it; for a proposal the shields,
	// the description (none when empty: the window keeps its own text), the title and the
	// button texts; for anything else the error line. The window keeps the size its type
	// gives: the description box breaks the text to its width.
	void Construct(const char* notAProposalLine, const CString& description);
	// Posts the refusal (once) and answers false.
	bool DeclineNow() const;
	// The proposal date plus the hours or months lies before now.
	bool ExpiredAfterHours(int hours) const;
	bool ExpiredAfterMonths(int months) const;
	// Declined when the two countries are allied or at war already.
	bool AlreadyAlliedOrAtWar() const;
	bool IsUnanswered() const;

private:
	void Answer(int type) const;

	CKyvIdler& m_Idler;
	std::unique_ptr<CDiplomaticAction> m_pAction;
};

class CAskPeace : public CDiplomacyDialog
{
public:
	CAskPeace(CKyvIdler& idler, const CDiplomaticAction& action);
};

class CAskAlliance : public CDiplomacyDialog
{
public:
	CAskAlliance(CKyvIdler& idler, const CDiplomaticAction& action);
	bool IsValid() const override;
};

class CAskTrade : public CDiplomacyDialog
{
public:
	CAskTrade(CKyvIdler& idler, const CDiplomaticAction& action);
	bool IsValid() const override;
};

class CAskMilitaryAccess : public CDiplomacyDialog
{
public:
	CAskMilitaryAccess(CKyvIdler& idler, const CDiplomaticAction& action);
	bool IsValid() const override;
};

class CAskOfferMilitaryAccess : public CDiplomacyDialog
{
public:
	CAskOfferMilitaryAccess(CKyvIdler& idler, const CDiplomaticAction& action);
};

class CAskJoinWar : public CDiplomacyDialog
{
public:
	CAskJoinWar(CKyvIdler& idler, const CDiplomaticAction& action);
	bool IsValid() const override;
};

class CAskNap : public CDiplomacyDialog
{
public:
	CAskNap(CKyvIdler& idler, const CDiplomaticAction& action);
	bool IsValid() const override;
};

class CAskFaction : public CDiplomacyDialog
{
public:
	CAskFaction(CKyvIdler& idler, const CDiplomaticAction& action);
};

class CAskExpedition : public CDiplomacyDialog
{
public:
	CAskExpedition(CKyvIdler& idler, const CDiplomaticAction& action);
	bool IsValid() const override;
};

class CAskBuyLicence : public CDiplomacyDialog
{
public:
	CAskBuyLicence(CKyvIdler& idler, const CDiplomaticAction& action);
};

class CAskDebt : public CDiplomacyDialog
{
public:
	CAskDebt(CKyvIdler& idler, const CDiplomaticAction& action);
};
