#pragma once
// CScriptEffect: a scripted effect block (the engine's CEffect is the shader effect) ("siege_won_effect", "demands_enforced_effect" ...).
// Until the effect commands are read, an effect keeps its block as read (so that saves
// and tools carry it unchanged), describes itself with one fixed text and counts how
// often it ran; running it changes nothing else in the game.

#include "core/string.h"
#include "files/opaqueblock.h"

class CEventScope;

class CScriptEffect : public COpaqueBlock
{
public:
	// The text shown for the effect: "" for an empty block, else the fixed text
	// "EFFECT_PENDING" (a localisation key).
	CString GetDescription(const CEventScope& scope) const;
	// Runs the effect in the scope: counted, nothing more yet.
	void Execute(CEventScope& scope) const;
	int GetExecutionCount() const { return m_Executions; }
	void ResetExecutionCount() const { m_Executions = 0; }

private:
	mutable int m_Executions = 0;
};
