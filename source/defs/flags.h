#pragma once
// Named flags and named variables: CFlags is a set of on/off flags (every country and
// province has one, the game state one more for global flags), CVariables a set of
// fixed-point variables (every country has one). Events, decisions and commands set
// them, triggers test them, and both are written into saves as a block with one
// statement per entry, the entry's name as the key:
//
//     flags = { has_coast = yes "name with blanks" = yes }
//     variables = { war_score = 12.500 }
//
// Names compare without regard to the case of A..Z and keep the case they were first
// given. A name that would not read back as one word (a blank, "=", a brace, a quote,
// a keyword) is written quoted, and quoted keys are read like bare ones. Entries are
// written in key order: only set flags, only variables that are not 0.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "core/ternary.h"
#include "files/persistent.h"

struct CFlag
{
	CString name;
	bool set = false;
};

struct CVariable
{
	CString name;
	CFixedPoint value;
};

class CFlags : public CTernary<CFlag*>, public CPersistent
{
public:
	CFlags() = default;
	~CFlags() override;
	CFlags(const CFlags&) = delete;
	CFlags& operator=(const CFlags&) = delete;

	// True when a flag of that name exists and is set.
	bool IsFlagSet(const CString& name) const;
	// Sets the flag, creating it when absent.
	void SetFlag(const CString& name);
	// Clears the flag, which stays in the set; an absent name changes nothing.
	void ClearFlag(const CString& name);
	// Deletes every flag and empties the set.
	void RemoveAll() override;

	// Each set flag as name = yes, in key order.
	void Write(CWriter& writer) const override;
	// Every statement is a flag: the key's text is its name, and it is set when the
	// value is yes. A later statement of the same name replaces the earlier flag.
	void ReadToken(CReader& reader, int key) override;

private:
	void Replace(CFlag* flag);
};

class CVariables : public CTernary<CVariable*>, public CPersistent
{
public:
	CVariables() = default;
	~CVariables() override;
	CVariables(const CVariables&) = delete;
	CVariables& operator=(const CVariables&) = delete;

	// The variable's value; an absent variable is created with the value 0.
	CFixedPoint GetVariable(const CString& name);
	// Sets the value, creating the variable when absent.
	void SetVariable(const CString& name, const CFixedPoint& value);
	// Deletes every variable and empties the set.
	void RemoveAll() override;

	// Each variable that is not 0 as name = value (three decimals), in key order.
	void Write(CWriter& writer) const override;
	// Every statement is a variable: the key's text is its name, the value a number
	// (the raw thousandths in a binary stream). A later statement of the same name
	// replaces the earlier variable.
	void ReadToken(CReader& reader, int key) override;

private:
	void Replace(CVariable* variable);
};
