#pragma once
// CScriptEffect: a scripted effect block (the engine's CEffect is the shader effect) ("siege_won_effect", "demands_enforced_effect" ...).
// Until the effect commands are read, an effect keeps its block as read (so that saves
// and tools carry it unchanged), describes itself with one fixed text and counts how
// often it ran; running it changes nothing else in the game.
//
// The calls below are the ones the real effect tree answers as well:
//     reader.ReadObject(effect);                        the block of statements
//     effect.Execute(scope, 0);                          runs the children in order
//     effect.GetDescription(scope, 0, CString(), 0);     the indented tooltip lines

#include "core/string.h"
#include "files/opaqueblock.h"

class CEventScope;

class CScriptEffect : public COpaqueBlock
{
public:
	// The text shown for the effect: "" for an empty block, else the fixed text
	// "EFFECT_PENDING" (a localisation key).
	CString GetDescription(const CEventScope& scope, int depth, CString prefix, int pass) const;
	CString GetDescription(const CEventScope& scope) const { return GetDescription(scope, 0, CString(), 0); }
	// Runs the effect in the scope with the caller's flag (every caller passes 0):
	// counted, nothing more yet. Answers the last child's result (0 here).
	int Execute(CEventScope& scope, int flag) const;
	int Execute(CEventScope& scope) const { return Execute(scope, 0); }
	int GetExecutionCount() const { return m_Executions; }
	void ResetExecutionCount() const { m_Executions = 0; }

private:
	mutable int m_Executions = 0;
};
