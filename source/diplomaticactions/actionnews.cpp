/*
 * Builds the tokens of a diplomatic action's news, then plays its sound and posts its message for
 * the local player. PostPartiesNews picks the key by the player's part in the action and hands
 * over to PostActionNews, which finds the sound in a table and the message type by the same key.
 */
#include "diplomaticactions/actionnews.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "defs/settings.h"
#include "diplomacy/diplomaticaction.h"
#include "map/province.h"
#include "text/localisedtext.h"

CMessageTokens MakeActionNewsTokens(const CDiplomaticAction& action)
{
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	CMessageTokens values;
	// Without a local player the COUNTRY token is left out, while the other three are still given.
	if (!player.IsNull())
		values.push_back({CString("COUNTRY"), player.GetName()});
	values.push_back({CString("ACTOR"), CString(action.GetActor().GetTag())});
	values.push_back({CString("RECIPIENT"), CString(action.GetTarget().GetTag())});
	values.push_back(
	    {CString("MESSENGER"), CLocalisedText(CString("MESSAGE_HEAD_CHAN")).Format(CSettings::GetTextSettings())});
	return values;
}

namespace
{
// The news that comes with a sound, and whose player hears it: the actor's ('A') or the
// recipient's ('T').
struct SNewsSound
{
	const char* m_Key;
	const char* m_Sound;
	char m_Hearer;
};

// The row belongs to a static table, so the pointer stays valid; null means the key has no sound.
const SNewsSound* SoundOfNews(const CString& key)
{
	static const SNewsSound TABLE[] = {
	    {"MILALLACCEPT", "diplomaticsuccess", 'A'},
	    {"MILALLREJECT", "diplomaticfailure", 'A'},
	    {"MILALLHONOUR", "diplomaticsuccess", 'A'},
	    {"MILALLDISHONOUR", "diplomaticfailure", 'A'},
	    {"WEDECLWAR", "declarewar", 'A'},
	    {"DECLWAR", "declarewar_onus", 'T'},
	};
	for (const SNewsSound& row : TABLE)
		if (key == row.m_Key)
			return &row;
	return nullptr;
}
}  // namespace

void PostActionNews(const CDiplomaticAction& action, const char* key, const CMessageTokens& values,
                    const CCountryTag& placedAt, const CCountryTag& target)
{
	// Comes before the check of the message type, so the sound plays even when the player has the
	// message hidden. For "DECLWAR" the hearer is 'T', so only the target's player hears it.
	if (const SNewsSound* sound = SoundOfNews(CString(key)))
	{
		const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
		if (!player.IsNull() && player == (sound->m_Hearer == 'A' ? action.GetActor() : action.GetTarget()))
			PlayActionSound(sound->m_Sound);
	}
	CCountryMessages& messages = GetCountryMessages();
	CMessageType* type = messages.GetMessageType(CString(key));
	if (type == nullptr || !messages.IsSeen(*type))
		return;
	// A missing country or capital does not stop the message: it is posted with province 0.
	const CCountry* placed = placedAt.IsNull() ? nullptr : placedAt.GetCountry();
	const CProvince* capital = placed != nullptr ? placed->GetActingCapitalLocation() : nullptr;
	messages.PostMessageGoingTo(
	    CMessage(type, values, action.GetActor(), capital != nullptr ? capital->GetId() : 0, target));
}

void PostPartiesNews(const CDiplomaticAction& action, const CMessageTokens& values, const char* actorKey,
                     const char* recipientKey, const char* otherKey, const char* actorSound)
{
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	const bool isActor = !player.IsNull() && player == action.GetActor();
	// Excluding the actor makes the three parts exclusive, and with no local player otherKey is
	// used.
	const bool isRecipient = !isActor && !player.IsNull() && player == action.GetTarget();
	const char* key = isActor ? actorKey : isRecipient ? recipientKey : otherKey;
	// Before the test for a null key, so the actor's player hears the sound even when no message
	// is posted.
	if (isActor && actorSound != nullptr)
		PlayActionSound(actorSound);
	if (key == nullptr)
		return;
	PostActionNews(action, key, values, isActor ? action.GetTarget() : action.GetActor(), action.GetTarget());
}
