#include "diplomacy/diplomaticaction.h"

#include "files/keywords.h"

namespace
{
const char* const ACTION_KEYWORDS[] = {
	"declarewar", "allianceaction", "guaranteeaction", "milaccess", "offermilaccess", "callaction",
	"influence", "nap", "influence_leaders", "embargo_action", "faction_action", "trade_action",
	"send_expedition", "licence_technology", "debtaction_action", "peace_action", "share_technology",
};
}  // namespace

bool CDiplomaticAction::IsActionKeyword(int keyword)
{
	for (const char* text : ACTION_KEYWORDS)
		if (GetKeywordId(text) == keyword)
			return true;
	return false;
}

CDiplomaticAction* CDiplomaticAction::Create(int keyword)
{
	return IsActionKeyword(keyword) ? new CDiplomaticAction(keyword) : nullptr;
}
