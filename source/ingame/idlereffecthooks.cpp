/*
 * Sends out the commands that effects cause, by two routes. A decision goes straight to the
 * session with no test for the host, while a move back is posted by the host alone, through its
 * screen.
 */
#include "ingame/idlereffecthooks.h"

#include "commands/decisioncommands.h"
#include "commands/unitcommands.h"
#include "effects/decision.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "net/session.h"

void CIdlerEffectHooks::PostDecision(const CDecision& decision, const CEventScope& scope)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	CKyvIdler* idler = state != nullptr ? state->GetIdler() : nullptr;
	CSession* session = idler != nullptr ? idler->GetSession() : nullptr;
	// The session is reached through the idler, so a game state without a screen posts no
	// decision.
	if (session == nullptr)
		return;
	session->PostCommand(std::make_unique<CExecuteDecisionCommand>(scope, decision.GetKey()));
}

void CIdlerEffectHooks::PostMoveBack(CUnit& unit, int province)
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	// The command runs on every machine; if each machine that runs the effect posted one, the move
	// would be ordered once per sender.
	if (state == nullptr || !state->IsHost())
		return;
	// The screen controller hands it to the session, which runs it on every machine.
	if (CKyvIdler* idler = state->GetIdler())
		idler->PostCommand(std::make_unique<CMoveCommand>(&unit, province, true));
}

CIdlerEffectHooks& CIdlerEffectHooks::Get()
{
	static CIdlerEffectHooks* hooks = new CIdlerEffectHooks;
	return *hooks;
}
