#pragma once
// CScriptEffect: a scripted change to the game, read from a data file. An effect is
// also the ordered list of its child effects, so an effect list ("effect", "immediate",
// an event's "option", "siege_won_effect" ...) is a plain CScriptEffect of type 0 whose
// children are the statements of its block, in file order:
//
//     CScriptEffect effect;                              a member of its owner
//     reader.ReadObject(effect);                         the block of statements
//     effect.Execute(scope, 0);                          runs the children in order
//     effect.GetDescription(scope, 0, CString(), 0);     the indented tooltip lines
//
// Every statement of a block goes through the effect factory (ReadToken, see
// effects/effectfactory.h), which makes the child for the key, appends it, and lets it
// read its value: a single token through ReadValue, a block through ReadBlock. The
// tree is definition data: built once when its owner is read, never changed by running
// it. Running draws random numbers only from the scope's generator, so every machine
// that runs an effect in the same scope makes the same changes.
//
// (The engine's graphics layer has the shader class CEffect; hence the name.)

#include "core/list.h"
#include "core/string.h"
#include "files/persistent.h"
#include "files/token.h"

#include <cstdint>

class CCountry;
class CEventScope;

class CScriptEffect : public CPersistent, public CList<CScriptEffect*>
{
public:
	CScriptEffect();
	// Deletes every child.
	~CScriptEffect() override;
	CScriptEffect(const CScriptEffect&) = delete;
	CScriptEffect& operator=(const CScriptEffect&) = delete;

	// The effect factory: one statement of the block becomes one child (see
	// effects/effectfactory.h). Block kinds with keys of their own override it.
	void ReadToken(CReader& reader, int key) override;
	// The value of a single-value statement; the base ignores it.
	virtual void ReadValue(CToken value);

	// Runs the effect in the scope. The base runs every child, first to last, with the
	// same scope and flag, and answers the last child's result (0 without children).
	// The flag is handed on unchanged; callers pass 0.
	virtual int Execute(CEventScope& scope, int flag) const;
	int Execute(CEventScope& scope) const { return Execute(scope, 0); }

	// The keyword token id of the statement that made the effect; 0 for a list.
	int GetType() const { return m_nType; }
	void SetType(int type) { m_nType = type; }
	// Whether the value was the word "this" or "from".
	bool IsThis() const { return m_bThis; }
	bool IsFrom() const { return m_bFrom; }

	// The indented text of the effect and its children: the effect's own line (when it
	// is longer than one character) indented by three spaces per depth level, then
	// each child's text. A child whose next sibling has the same type and whose extra
	// text is not empty gets no line: its extra text and "§W,§Y " go into the prefix
	// handed to the next child, which shows the run in one line. A child that shows
	// nothing adds no indent either.
	virtual CString GetDescription(const CEventScope& scope, int depth, CString prefix, int pass) const;
	CString GetDescription(const CEventScope& scope) const { return GetDescription(scope, 0, CString(), 0); }
	// The effect's own line, given the merged prefix of the like effects before it;
	// empty in the base.
	virtual CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const;
	// The effect's share of a line that like effects in a row have in common; empty in
	// the base.
	virtual CString GetExtraText(const CEventScope& scope) const;

	// Three spaces per depth level.
	static CString Indent(int depth);
	// The text that joins the extra texts of a run of like effects.
	static const char* const RUN_SEPARATOR;

protected:
	// The children's part of the description walk, without the effect's own line: what
	// effects that show their children in another scope or depth call.
	CString GetChildrenDescription(const CEventScope& scope, int depth, int pass) const;
	// "this" and "from" set their flag and answer true; any other value answers false.
	bool ReadThisOrFrom(const CToken& value);

	int32_t m_nType = 0;
	bool m_bThis = false;
	bool m_bFrom = false;
};

// The scope's country that effects act on; a tag outside the database falls to the
// placeholder country, as the empty tag does.
CCountry& ScopeCountryOf(const CEventScope& scope);
