#pragma once
// The news of a diplomatic action for the local player: one message type per key, posted
// only when the type exists and the player has it shown.

#include "country/countrytag.h"
#include "messages/message.h"
#include "messages/messagesound.h"

class CDiplomaticAction;

// The tokens every action's news carries: the player's country, the actor, the recipient
// and the messenger.
CMessageTokens MakeActionNewsTokens(const CDiplomaticAction& action);
// Posts the message of the key with the tokens, from the actor, at the acting capital of
// the country placedAt, toward the target; activating it moves the map view there.
// The news the actor's player gets of an answered alliance offer or call to arms comes
// with the success or failure sound; a declaration of war sounds "declarewar" for the
// declaring country's player and "declarewar_onus" for the attacked one's.
void PostActionNews(const CDiplomaticAction& action, const char* key, const CMessageTokens& values,
                    const CCountryTag& placedAt, const CCountryTag& target);
// The news of an action to the local player: actorKey when the player's country is the
// actor, recipientKey when it is the recipient, otherKey for everyone else (a null key
// posts nothing). The actor's player sees it at the recipient's acting capital, anyone
// else at the actor's; the actor's player also hears actorSound when one is given.
void PostPartiesNews(const CDiplomaticAction& action, const CMessageTokens& values, const char* actorKey,
                     const char* recipientKey, const char* otherKey, const char* actorSound = nullptr);
