#pragma once
// Enumerations of provinces and countries for messages, alerts and descriptions: the
// entries joined by ", ", with a blank and the localised "AND" text before the last one
// ("Berlin, Hamburg and Munich"). An empty list gives the empty text; nothing here
// changes its inputs.
//
//     CLocalisedText text("TOOK_PROVINCES");
//     text.AddStringArgument("LIST", FormatProvinceList(provinces));

#include "core/list.h"
#include "core/string.h"
#include "country/countrytag.h"

#include <vector>

class CProvince;

// Province names; a province repeated later in the list is written only at its first place.
CString FormatProvinceList(const CList<CProvince*>& provinces);
// The same for province ids, resolved in the running game; ids naming no province are left out.
CString FormatProvinceIdList(const CList<int>& ids);
CString FormatProvinceVector(const std::vector<CProvince*>& provinces);
// Tag texts; "*" right after each tag that the marked list holds.
CString FormatTagList(const CList<CCountryTag>& tags, CList<CCountryTag> marked);
// The names of the tags' factions (the null faction's for a country in none), marked as above.
CString FormatFactionsOfTags(const CList<CCountryTag>& tags, CList<CCountryTag> marked);
// "GER (@GER)": the tag text and its flag.
CString FormatTagListWithFlags(const CList<CCountryTag>& tags);
// The display names of named objects (anything with GetName).
template <class T>
CString FormatNamedObjectList(const CList<T*>& objects);

// One line per tag: "GER (@GER) - " and the localised "EXPIRES_ON" with the date its
// agreements with the player's country run out (the latest pact start plus a year); no
// line break after the last entry.
CString FormatTagExpiryList(const CList<CCountryTag>& tags);

// Joins the entry texts by the rule above.
CString JoinListTexts(const std::vector<CString>& entries);

template <class T>
CString FormatNamedObjectList(const CList<T*>& objects)
{
	std::vector<CString> entries;
	for (const T* object : objects)
		entries.push_back(object->GetName());
	return JoinListTexts(entries);
}
