/*
 * Turns lists of provinces, country tags and factions into one line of text for the player. Each
 * Format function makes a vector of entry texts, directly or through JoinProvinces, and
 * JoinListTexts sets the separators for them all. Entries keep the order of the input, and only
 * the province lists drop repeats.
 */
#include "country/listtexts.h"

#include "country/country.h"
#include "defs/settings.h"
#include "map/province.h"
#include "politics/faction.h"
#include "text/localisedtext.h"

#include <algorithm>

namespace
{
bool HoldsIndex(const CList<CCountryTag>& tags, const CCountryTag& tag)
{
	for (const CCountryTag& other : tags)
		if (other.GetIndex() == tag.GetIndex())
			return true;
	return false;
}

CString Marked(CString text, const CList<CCountryTag>& marked, const CCountryTag& tag)
{
	// The star becomes part of the entry before joining, so it stands ahead of any separator.
	if (!marked.IsEmpty() && HoldsIndex(marked, tag))
		text += "*";
	return text;
}

// Province names without repeats, in the order of first appearance.
CString JoinProvinces(const std::vector<const CProvince*>& provinces)
{
	std::vector<const CProvince*> seen;
	std::vector<CString> entries;
	for (const CProvince* province : provinces)
	{
		// Repeats are found by address, so two different provinces that share a name are both
		// written. Null entries are dropped here, which lets FormatProvinceIdList pass them on.
		if (province == nullptr || std::find(seen.begin(), seen.end(), province) != seen.end())
			continue;
		seen.push_back(province);
		entries.push_back(province->GetSelectableName());
	}
	return JoinListTexts(entries);
}
} // namespace

CString JoinListTexts(const std::vector<CString>& entries)
{
	CString text;
	// The next entry follows the "AND" text directly; a text without a closing blank
	// ("and") gets one, so that the last name never runs into the word.
	CString andText = CLocalisedText(CString("AND")).Format(CSettings::GetTextSettings());
	if (!andText.IsEmpty() && andText.GetStdString().back() != ' ')
		andText += " ";
	for (size_t at = 0; at < entries.size(); ++at)
	{
		text += entries[at];
		// For three entries, 2 remain after the first and give ", ", 1 remains after the second
		// and gives the "AND" text, and nothing follows the last.
		const size_t remaining = entries.size() - at - 1;
		if (remaining >= 2)
			text += ", ";
		else if (remaining == 1)
			text += " " + andText;
	}
	return text;
}

CString FormatProvinceList(const CList<CProvince*>& provinces)
{
	return JoinProvinces(std::vector<const CProvince*>(provinces.begin(), provinces.end()));
}

CString FormatProvinceIdList(const CList<int>& ids)
{
	std::vector<const CProvince*> provinces;
	// An id below 1 is never looked up; it becomes a null that JoinProvinces leaves out.
	for (int id : ids)
		provinces.push_back(id >= 1 ? CProvince::FindById(id) : nullptr);
	return JoinProvinces(provinces);
}

CString FormatProvinceVector(const std::vector<CProvince*>& provinces)
{
	CList<CProvince*> list;
	for (CProvince* province : provinces)
		list.AddTail(province);
	return FormatProvinceList(list);
}

CString FormatTagList(const CList<CCountryTag>& tags, CList<CCountryTag> marked)
{
	std::vector<CString> entries;
	for (const CCountryTag& tag : tags)
		entries.push_back(Marked(CString(tag.GetTag()), marked, tag));
	return JoinListTexts(entries);
}

CString FormatFactionsOfTags(const CList<CCountryTag>& tags, CList<CCountryTag> marked)
{
	std::vector<CString> entries;
	for (const CCountryTag& tag : tags)
	{
		const CCountry* country = tag.GetCountry();
		const CFaction* faction = country ? country->GetFaction() : nullptr;
		// A tag without a country still adds an empty entry, so the separators count it. Two tags
		// of one faction write its name twice, each with its own mark.
		entries.push_back(Marked(faction ? faction->GetName() : CString(), marked, tag));
	}
	return JoinListTexts(entries);
}

CString FormatTagListWithFlags(const CList<CCountryTag>& tags)
{
	std::vector<CString> entries;
	for (const CCountryTag& tag : tags)
		entries.push_back(CString(tag.GetTag()) + " (@" + tag.GetTag() + ")");
	return JoinListTexts(entries);
}
