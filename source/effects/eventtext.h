#pragma once
// FormatEventText: the localised text of a key with the event arguments that the scope
// can fill ("COUNTRY", "FROMCOUNTRY", "PROVINCENAME", "YEAR" ...), read from the running
// game. The event window shows such texts; the event and decision effects and the message
// of a chosen option quote them.

#include "core/string.h"
#include "triggers/eventscope.h"

class CCountryTag;

// The localised text of key with the scope's values as named arguments; owner names the
// "OWNERNAME" of a province (the empty tag: the province's owner).
CString FormatEventText(CEventScope scope, const CString& key, const CCountryTag& owner);
