#pragma once
// "diplomaticactioncommand": carries a copy of a diplomatic action (with its answer
// state) from the machine that decided it to every machine of the game, where it is
// carried out at the same point of the command stream.
//
//     diplomaticactioncommand = { tickstamp = 65535 istargetasynchronous = no identity = 0
//                                 trade_action = { actor = "GER" recipient = "SWE" type = 2 } }
//
// A proposal (type PROPOSE) sends the actor's diplomat (not for a call to arms), runs the
// action's Execute and leaves a copy at the recipient; a proposal that needs an answer is
// entered in the diplomatic register's record of proposals. An answer (DECLINE or
// ACCEPT) runs Execute, leaves a copy at the actor and recalculates both countries.
//
// Who may say what: a proposal must come from the machine that plays the actor, an
// answer from the machine that plays the recipient (the host for computer-run
// countries), and an answer to a kind that needs one must match a recorded proposal.
// A command that fails a check is logged and does nothing, on every machine alike.

#include "net/command.h"

#include <memory>

class CCountryTag;
class CDiplomaticAction;

class CDiplomaticActionCommand : public TCommand<CDiplomaticActionCommand, "diplomaticactioncommand">
{
public:
	// No action: the prototype the factory clones.
	CDiplomaticActionCommand();
	// Holds a copy of the action.
	explicit CDiplomaticActionCommand(const CDiplomaticAction& action);
	// The copy holds a copy of the action, and the sender's stamp goes with it: the host
	// carries out copies of its own commands, and judges them by the same sender as every
	// other machine.
	CDiplomaticActionCommand(const CDiplomaticActionCommand& other);
	~CDiplomaticActionCommand() override;

	// The base fields, then the action under its kind's keyword.
	void Write(CWriter& writer) const override;
	// While no action is held, a key that names a kind makes the action, which reads the
	// block; every other key goes to the base.
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	bool IsKept() const override { return false; }
	// An action is held; a proposal that sends a diplomat finds none under way to the
	// recipient; and the action is valid.
	bool IsValid() const override;

	// The carried action; null for the prototype.
	const CDiplomaticAction* GetAction() const { return m_pAction.get(); }

private:
	// The sending machine is one of the country's players (a player who left counts for
	// nothing), or nobody plays the country and the host sent it; always true for a
	// command made here.
	bool IsSentByController(const CCountryTag& country) const;

	std::unique_ptr<CDiplomaticAction> m_pAction;
};

// Registers the command's prototype.
void RegisterDiplomaticActionCommandPrototype();

// Whether an answer to this action (of its kind and value) must match a recorded
// proposal: the action needs acceptance when it is proposed.
bool ExpectsRecordedProposal(const CDiplomaticAction& action);
