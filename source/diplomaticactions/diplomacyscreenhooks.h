#pragma once
// What the diplomatic actions ask of the playing screen: asking its player to answer a
// proposal, posting an answer through it, and drawing its diplomacy views again. An action
// never includes the screen: it calls these hooks, which the playing screen installs
// (ingame/idlerdiplomacyhooks.h). Until it does (a program without a screen) the default
// ones answer as no screen would: nothing is asked or drawn, and a command is dropped.

#include <memory>

class CCommand;
class CDiplomaticAction;
class CKyvIdler;

class CDiplomacyScreenHooks
{
public:
	virtual ~CDiplomacyScreenHooks() = default;

	// The screen asks its player to accept or decline the proposal: a request of that kind
	// from the proposal's actor.
	virtual void AskPlayer(CKyvIdler& screen, const CDiplomaticAction& proposal, int kind)
	{
		(void)screen, (void)proposal, (void)kind;
	}
	// The screen posts the command.
	virtual void PostCommand(CKyvIdler& screen, std::unique_ptr<CCommand> command);
	// The screen's views of that kind (a mask) are drawn again.
	virtual void InvalidateViews(CKyvIdler& screen, int mask, int id) { (void)screen, (void)mask, (void)id; }
};

// The hooks in use (the default ones until the screen installs its own; null puts the
// default ones back).
CDiplomacyScreenHooks& GetDiplomacyScreenHooks();
void SetDiplomacyScreenHooks(CDiplomacyScreenHooks* hooks);

// The player is asked to answer the action (a request of that kind) when it proposes
// something: its type is PROPOSE and its value is not 0. Otherwise nothing is asked.
void AskPlayerToAnswerProposal(CKyvIdler& screen, const CDiplomaticAction& action, int kind);
