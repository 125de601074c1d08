#pragma once
// "diplomaticactioncommand": carries a copy of a diplomatic action (with its answer
// state) from the machine that decided it to every machine of the game. Until the
// diplomacy subsystem executes actions, executing the command changes nothing; it only
// travels and reads back.
//
//     diplomaticactioncommand = { tickstamp = 65535 istargetasynchronous = no identity = 0
//                                 trade_action = { actor = "GER" recipient = "SWE" type = 2 } }

#include "net/command.h"

#include <memory>

class CDiplomaticAction;

class CDiplomaticActionCommand : public CCommand
{
public:
	// No action: the prototype the factory clones.
	CDiplomaticActionCommand();
	// Holds a copy of the action.
	explicit CDiplomaticActionCommand(const CDiplomaticAction& action);
	~CDiplomaticActionCommand() override;

	static int GetTypeId();

	// The base fields, then the action under its kind's keyword.
	void Write(CWriter& writer) const override;
	// A kind's keyword reads the action's block; the rest goes to the base.
	void ReadToken(CReader& reader, int key) override;
	void Execute() override {}
	int GetType() const override { return GetTypeId(); }
	bool IsKept() const override { return false; }
	CCommand* Clone(const CString& issuer) const override;
	// The command holds an action that is valid.
	bool IsValid() const override;

	// The carried action; null for the prototype.
	const CDiplomaticAction* GetAction() const { return m_pAction.get(); }

private:
	std::unique_ptr<CDiplomaticAction> m_pAction;
};

// Registers the command's prototype.
void RegisterDiplomaticActionCommandPrototype();
