#pragma once
// Helpers of the modifier tests: a text database holding given keys and the registry
// reset to its 86 types, with the shared readers and writers over memory.

#include "../common/memorysource.h"

#include "defs/modifierdefinition.h"
#include "text/textdatabase.h"

#include <string>

namespace ModifierTest
{
// Installs a text database built from CSV rows "KEY;English text" for the test's
// lifetime, and an empty one afterwards.
class CTextDatabaseScope
{
public:
	explicit CTextDatabaseScope(const std::string& rows)
	{
		CreateTextDatabase(CString(rows), LANGUAGE_ENGLISH);
	}
	~CTextDatabaseScope() { SetTextDatabase(new CTextDatabase()); }
	CTextDatabaseScope(const CTextDatabaseScope&) = delete;
	CTextDatabaseScope& operator=(const CTextDatabaseScope&) = delete;
};

// The registry with exactly the 86 built-in types (run-time types of earlier tests gone).
inline void ResetModifierDefinitions()
{
	CModifierDefinition::DeleteAll();
	CModifierDefinition::InitDefinitions();
}
}  // namespace ModifierTest
