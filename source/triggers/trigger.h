#pragma once
// Conditions of the scripted data files: a CTrigger is a node of a condition tree whose
// children are its list. Until the trigger subsystem is built the block reader knows two
// leaves, "always" and "tag"; every other key is reported as an unknown trigger type and
// its value, block and all, is skipped, so an AND of unknown conditions stays empty and
// holds. The real factory replaces ReadToken with the same names.

#include "core/list.h"
#include "files/persistent.h"
#include "country/countrytag.h"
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

// "always = yes" always holds, "always = no" never.
class CAlwaysTrigger : public CTrigger
{
public:
	explicit CAlwaysTrigger(bool value) : m_bValue(value) {}
	bool Evaluate(CEventScope& scope) const override;

private:
	bool m_bValue;
};

// "tag = GER": the scope's country is that country ("this": the scope's own country,
// "from": its from country). A text that names no country reads as the empty tag.
class CTagTrigger : public CTrigger
{
public:
	CTagTrigger(const CCountryTag& tag, bool isThis, bool isFrom) : m_Tag(tag), m_bThis(isThis), m_bFrom(isFrom) {}
	bool Evaluate(CEventScope& scope) const override;

private:
	CCountryTag m_Tag;
	bool m_bThis;
	bool m_bFrom;
};
