/*
 * Turns a diplomatic action into a message for the local player, sometimes with a sound. The
 * shared tokens are built first and handed, with a message key, to the posting function, which
 * looks up the sound and the message type by that same key.
 */
#include "diplomacy/actionnews.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "defs/settings.h"
#include "diplomacy/diplomaticaction.h"
#include "map/province.h"
#include "sound/sound.h"
#include "text/localisedtext.h"

CMessageTokens MakeActionNewsTokens(const CDiplomaticAction& action)
{
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	CMessageTokens values;
	// Without a local player the COUNTRY token is left out, so the list has three entries instead
	// of four and positions shift.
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
// The actor's news that comes with a sound.
const char* SoundOfNews(const CString& key)
{
	static const char* const TABLE[][2] = {
	    {"MILALLACCEPT", "diplomaticsuccess"},
	    {"MILALLREJECT", "diplomaticfailure"},
	    {"MILALLHONOUR", "diplomaticsuccess"},
	    {"MILALLDISHONOUR", "diplomaticfailure"},
	};
	// The whole key must match: "MILALLREJECT" passes the first row and yields "diplomaticfailure"
	// from the second, while an unlisted key yields null, meaning silence.
	for (const auto& row : TABLE)
		if (key == row[0])
			return row[1];
	return nullptr;
}
}  // namespace

void PlayActionSound(const char* name)
{
	// A game without sound definitions (headless) has nothing to play.
	if (GetSoundIndex(CString(name), false) < 0)
		return;
	if (CSound* sound = GetSound())
		sound->PlayByName(CString(name));
}

void PostActionNews(const CDiplomaticAction& action, const char* key, const CMessageTokens& values,
                    const CCountryTag& placedAt, const CCountryTag& target)
{
	// Runs before the message type is checked, so the acting player hears the result even when the
	// message itself is hidden.
	if (const char* sound = SoundOfNews(CString(key)); sound != nullptr && GetCountryEnvironment().GetLocalPlayerTag() == action.GetActor())
		PlayActionSound(sound);
	CCountryMessages& messages = GetCountryMessages();
	CMessageType* type = messages.GetMessageType(CString(key));
	if (type == nullptr || !messages.IsSeen(*type))
		return;
	// A null tag, a tag without a country or a country without an acting capital all give province
	// id 0; the message is still posted.
	const CCountry* placed = placedAt.IsNull() ? nullptr : placedAt.GetCountry();
	const CProvince* capital = placed != nullptr ? placed->GetActingCapitalLocation() : nullptr;
	messages.PostMessage(CMessage(type, values, action.GetActor(), capital != nullptr ? capital->GetId() : 0, target));
}
