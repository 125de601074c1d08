#pragma once
// Conditions of the scripted data files: a CTrigger is a node of a condition tree whose
// children are its list. Until the trigger subsystem is built only the AND node exists,
// and its block reader knows no condition: every child key is reported as an unknown
// trigger type and its value, block and all, is skipped, so an AND read from any block
// stays empty and holds. The real factory replaces ReadToken with the same names.

#include "core/list.h"
#include "files/persistent.h"
#include "files/token.h"

class CEventScope;

class CTrigger : public CPersistent, public CList<CTrigger*>
{
public:
	CTrigger();
	// Deletes every child.
	~CTrigger() override;
	CTrigger(const CTrigger&) = delete;
	CTrigger& operator=(const CTrigger&) = delete;

	// The factory: makes the child for a key of the block.
	void ReadToken(CReader& reader, int key) override;
	// Whether the condition holds in the scope.
	virtual bool Evaluate(CEventScope& scope) const = 0;
	// The value of a statement whose value is no block; the base ignores it.
	virtual void ReadValue(CToken value);
};

// Holds when every child holds, tested in order up to the first that fails; an empty
// AND holds. The root of every condition block.
class CAndTrigger : public CTrigger
{
public:
	bool Evaluate(CEventScope& scope) const override;
};
