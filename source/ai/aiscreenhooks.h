#pragma once
// What the computer players ask of the screen of the running game: posting the commands
// they decide on through it, so that every machine executes them in the session's order.
// The AI never includes the screen: it calls these hooks, which the screens install
// (ingame/idleraihooks.h). Until they do (a program without a screen) the default ones
// answer as no screen would: a command is deleted.

#include <memory>

class CCommand;
class CKyvIdler;

class CAIScreenHooks
{
public:
	virtual ~CAIScreenHooks() = default;

	// The screen posts the command, which it takes.
	virtual void PostCommand(CKyvIdler& screen, std::unique_ptr<CCommand> command);
};

// The hooks in use (the default ones until the screen installs its own; null puts the
// default ones back).
CAIScreenHooks& GetAIScreenHooks();
void SetAIScreenHooks(CAIScreenHooks* hooks);
