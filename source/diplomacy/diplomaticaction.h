#pragma once
// Diplomatic actions: alliance offers, declarations of war, trade deals and the like.
// Every action knows its kind (the keyword id), its answer state ("type": 0 for a new
// action), its actor and target ("actor", "recipient"), its dates ("date",
// "last_command_date") and its value (yes proposes or starts, no cancels or ends). It
// writes these six fields in that order, and a kind with fields of its own writes them
// after (its Write calls the base's first, its ReadToken hands the base every key it
// does not know). Reading takes the six keys in any order; an unknown key is reported
// ("Unexpected") and skipped, an unknown tag reads as the empty tag.
//
//     declarewar = { type = 0 actor = "GER" recipient = "POL" date = "1939.9.1.0"
//                    value = yes last_command_date = "1939.9.1.0" }
//
// A kind whose class is not built yet is a least action of the base: it needs no
// acceptance and is always valid.
//
// CreateDiplomaticAction turns a keyword id into a new action, made by the installed
// factory (CDiplomaticActionFactory below). For an id that names no action it answers the
// one shared CNullDiplomaticAction, which is never deleted: every owner compares with it
// before deleting (DeleteDiplomaticAction does both).

#include "core/fixedpoint.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "files/keywordtext.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

#include <memory>

class CCommand;
class CDiplomaticActionCommand;
class CKyvIdler;

class CDiplomaticAction : public CPersistent
{
public:
	// The answer states ("type").
	static constexpr int PROPOSE = 0;
	static constexpr int DECLINE = 1;
	static constexpr int ACCEPT = 2;

	// A least action of a kind (a keyword id), with the empty tag as actor and target, the
	// default date as both dates, value 1 and answer state 0.
	explicit CDiplomaticAction(int keyword);
	// An action of a kind from the actor to the recipient, made on the date (both dates).
	CDiplomaticAction(int keyword, const CCountryTag& actor, const CCountryTag& recipient, const CKyvDate& date);
	CDiplomaticAction(const CDiplomaticAction&) = default;
	~CDiplomaticAction() override;

	// The keyword id of the action's kind; 0 for the null action.
	virtual int GetActionType() const { return m_Keyword; }
	// The same id, under the name the save code uses.
	int GetKeyword() const { return GetActionType(); }
	// Whether the action can be carried out in the present state; a command whose action
	// is not valid does nothing.
	virtual bool IsValid() const { return true; }
	// Whether the player may choose the action: actor and target are different countries.
	virtual bool IsSelectable() const;
	// The recipient must answer a proposal.
	virtual bool NeedsAcceptance() const { return false; }
	// The computer's chance, 0 to 100, of accepting the action: until the kinds are built,
	// 100 for an action a country addresses to itself and 0 for any other.
	virtual int GetAIAcceptance() const { return !m_Actor.IsNull() && m_Actor == m_Target ? 100 : 0; }
	// A new copy of the action; none for the shared null action, which is never copied.
	virtual std::unique_ptr<CDiplomaticAction> Clone() const;
	// Applies the action; runs on every machine when its command executes, once for the
	// proposal and, for an action that needs an answer, once more for the answer.
	virtual void Execute() {}
	// The first reason why the action cannot be done, or what it does.
	virtual CString GetTooltip() const { return CString(); }
	// The proposal text with its cost.
	virtual CString GetDescription() const { return CString(); }
	// The stem of the action's text keys ("ALLIANCE", "WAR" ...).
	virtual CString GetCommandKey() const { return CString(); }
	// The localised text of the command key followed by "TITLE".
	virtual CString GetTitle() const;
	// Shows the request to the local human recipient (nothing for a kind that asks none).
	virtual void AskRecipient(CKyvIdler& idler) { (void)idler; }
	// A proposal sends a diplomat and may not be made while one is on its way.
	virtual bool UsesDiplomat() const { return true; }
	// The diplomatic influence the proposal costs its actor (recorded with an unanswered
	// proposal); 0 for a kind that costs nothing.
	virtual CFixedPoint GetProposalCost() const { return CFixedPoint(); }
	// Stamps the current game date as the last command date and answers a new command
	// that carries a copy of the action; the caller posts it (and owns it). Defined with
	// the command (diplomaticactions/diplomaticactioncommand.cpp): only the folders above
	// the diplomatic actions post commands.
	std::unique_ptr<CDiplomaticActionCommand> CreateCommand();

	const CCountryTag& GetActor() const { return m_Actor; }
	const CCountryTag& GetTarget() const { return m_Target; }
	// A kind with parties of its own (the trade route) passes the tags on.
	virtual void SetActor(const CCountryTag& actor);
	virtual void SetTarget(const CCountryTag& target);
	int GetValue() const { return m_Value; }
	void SetValue(int value);
	// The answer state saved under "type": PROPOSE, DECLINE or ACCEPT (the trade screen's
	// return offer uses 3 until trade actions are built).
	int GetType() const { return m_Type; }
	void SetType(int type);
	const CKyvDate& GetDate() const { return m_Date; }
	void SetDate(const CKyvDate& date);
	const CKyvDate& GetLastCommandDate() const { return m_LastCommandDate; }
	void SetLastCommandDate(const CKyvDate& date);
	// The enemy a call to arms is against; nothing for every other kind.
	virtual void SetVersus(const CCountryTag& versus) { (void)versus; }
	// The claim of the expeditionary-force kind (SEND 1, TAKE 0); -1 for every other kind.
	virtual int GetClaimType() const { return -1; }
	virtual void SetClaimType(int claim) { (void)claim; }
	// An answer carries the influence its proposal took from the actor, as the record of
	// the waiting proposals kept it on every machine (set by the command before Execute;
	// not saved, never read from the answer's own fields).
	const CFixedPoint& GetPaidInfluence() const { return m_PaidInfluence; }
	void SetPaidInfluence(const CFixedPoint& paid) { m_PaidInfluence = paid; }

	// The six fields, in their order; a kind with fields of its own writes them after.
	void Write(CWriter& writer) const override;
	// One of the six keys; any other goes to the CPersistent base
	// ("Unexpected").
	void ReadToken(CReader& reader, int key) override;

	// A stored proposal whose answer or request is under way on this machine, so that it
	// is neither answered nor asked twice; not saved and not part of the game's state.
	bool IsHandled() const { return m_Handled; }
	void SetHandled() { m_Handled = true; }
	// The answer is one to that proposal: the same kind, countries and date.
	bool Answers(const CDiplomaticAction& proposal) const;

	// Whether a keyword id names a kind of the factory's table.
	static bool IsActionKeyword(int keyword);

protected:
	// The null action: no kind, invalid.
	struct SNullTag
	{
	};
	explicit CDiplomaticAction(SNullTag);

	// The current game date.
	static CKyvDate Today();

	// A tag read from its letters: the empty tag for letters the database does not know.
	static CCountryTag ReadTag(CReader& reader);

private:
	int m_Keyword = 0;
	CCountryTag m_Actor;
	CCountryTag m_Target;
	int m_Value = 1;
	int m_Type = 0;
	CFixedPoint m_PaidInfluence;
	bool m_Handled = false;
	CKyvDate m_Date;
	CKyvDate m_LastCommandDate;
};

// What every kind of action has in the same form: the keyword id of its kind, the three
// constructors (no parties, from the actor to the recipient dated today, and on a given
// date; a kind takes them with `using TDiplomaticAction::TDiplomaticAction;`), Create and
// Clone through the kind's copy constructor (which must be public).
template <class TDerived, CKeywordText KEYWORD>
class TDiplomaticAction : public CDiplomaticAction
{
public:
	// Dated today, with the empty tag as actor and recipient.
	TDiplomaticAction() : TDiplomaticAction(CCountryTag(), CCountryTag()) {}
	TDiplomaticAction(const CCountryTag& actor, const CCountryTag& recipient)
		: TDiplomaticAction(actor, recipient, Today())
	{
	}
	TDiplomaticAction(const CCountryTag& actor, const CCountryTag& recipient, const CKyvDate& date)
		: CDiplomaticAction(GetTypeId(), actor, recipient, date)
	{
	}

	static int GetTypeId() { return GetOrAddKeywordId(KEYWORD.m_Text); }
	// A new action from the actor to the recipient, dated today.
	static std::unique_ptr<TDerived> Create(const CCountryTag& actor, const CCountryTag& recipient)
	{
		return std::make_unique<TDerived>(actor, recipient);
	}
	std::unique_ptr<CDiplomaticAction> Clone() const override
	{
		return std::make_unique<TDerived>(static_cast<const TDerived&>(*this));
	}

protected:
	TDiplomaticAction(const TDiplomaticAction&) = default;
};

// The shared stand-in for "no action": one instance from start-up to exit.
class CNullDiplomaticAction : public CDiplomaticAction
{
public:
	static CNullDiplomaticAction& GetInstance();

	int GetActionType() const override { return 0; }
	bool IsValid() const override { return false; }
	bool IsSelectable() const override { return false; }
	int GetAIAcceptance() const override { return 0; }
	CString GetTitle() const override { return CString(); }
	std::unique_ptr<CDiplomaticAction> Clone() const override { return nullptr; }

private:
	CNullDiplomaticAction() : CDiplomaticAction(SNullTag{}) {}
};

// What makes the actions of each kind and the commands that carry them to every machine.
// The kinds live in a folder of their own above the countries
// (diplomaticactions/diplomaticactionkinds.h), whose factory the game state installs while
// the program starts; until it does, the default one makes a least action of the base for
// a kind of the table (IsActionKeyword), no other action and no command.
class CDiplomaticActionFactory
{
public:
	virtual ~CDiplomaticActionFactory() = default;

	// A new action of the kind the keyword id names, owned by the caller; null for an id
	// that names no kind.
	virtual CDiplomaticAction* Create(int keyword) const;
	// A new command that carries a copy of the action as it stands; null without the
	// kinds' factory.
	virtual std::unique_ptr<CCommand> CreateCommand(const CDiplomaticAction& action) const;
};

// The factory in use (the default one until the game state installs the kinds'; null puts
// the default one back).
CDiplomaticActionFactory& GetDiplomaticActionFactory();
void SetDiplomaticActionFactory(CDiplomaticActionFactory* factory);
// The keyword id of "limited_war", the kind that makes a declaration of war whose value is 0.
int GetLimitedWarKeyword();

// A new action of the kind the keyword id names, owned by the caller; the shared null
// action (not to be deleted) for any other id. "limited_war" makes a declaration of war
// whose value is 0. Nothing is logged.
CDiplomaticAction* CreateDiplomaticAction(int keyword);
// Whether the action is the shared null action (or no action at all).
bool IsNullDiplomaticAction(const CDiplomaticAction* action);
// Deletes an action unless it is the shared null action or null.
void DeleteDiplomaticAction(CDiplomaticAction* action);
