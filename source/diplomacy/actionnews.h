#pragma once
// The news of a diplomatic action for the local player: one message type per key, posted
// only when the type exists and the player has it shown.

#include "country/countrytag.h"
#include "messages/message.h"

class CDiplomaticAction;

// The tokens every action's news carries: the player's country, the actor, the recipient
// and the messenger.
CMessageTokens MakeActionNewsTokens(const CDiplomaticAction& action);
// Posts the message of the key with the tokens, from the actor, at the acting capital of
// the country placedAt, toward the target.
void PostActionNews(const CDiplomaticAction& action, const char* key, const CMessageTokens& values,
                    const CCountryTag& placedAt, const CCountryTag& target);
