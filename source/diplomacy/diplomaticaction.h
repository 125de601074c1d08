#pragma once
// A pending diplomatic action, as far as countries need it until the diplomacy
// subsystem is built: it remembers its keyword and keeps its block as read.

#include "core/string.h"
#include "files/opaqueblock.h"

class CDiplomaticAction : public COpaqueBlock
{
public:
	explicit CDiplomaticAction(int keyword) : m_Keyword(keyword) {}
	int GetKeyword() const { return m_Keyword; }

	// The action of a keyword ("declarewar", "allianceaction" ...), or null when the
	// keyword names no diplomatic action.
	static CDiplomaticAction* Create(int keyword);
	static bool IsActionKeyword(int keyword);

private:
	int m_Keyword;
};
