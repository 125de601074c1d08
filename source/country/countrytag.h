#pragma once
// CCountryDataBase: the one registry of countries. It turns tag texts into tags (a
// table of 64 buckets by the letters' sum), indexes into CCountry objects and tags into
// localised names. Load builds it from "countries.txt" (one statement per country: the
// tag, then the country's block inline or the name of its country file), LoadColors
// gives the countries their map colours from "country_colors.txt". Until Load runs the
// database holds the sample world's tags, so that tag lookups work in tools and tests
// that load no data. It answers the tags' own lookups (defs/countrytag.h).

#include "core/string.h"
#include "defs/countrytag.h"

#include <cstdint>
#include <vector>

class CCountry;
class CReader;

class CCountryDataBase
{
public:
	static constexpr int BUCKET_COUNT = 64;
	static constexpr int SPECIAL_TAG_COUNT = 40;

	static CCountryDataBase& GetInstance();
	~CCountryDataBase();
	CCountryDataBase(const CCountryDataBase&) = delete;
	CCountryDataBase& operator=(const CCountryDataBase&) = delete;

	// The registered tag whose three letters equal the first three characters of the
	// text, without regard to case; the empty tag when none. Reports nothing.
	CCountryTag FindTag(const CString& text) const;
	// Number of countries, the null country included.
	int GetCount() const { return static_cast<int>(m_Tags.size()); }
	// The tag at an index; the empty tag outside 0 .. count - 1.
	CCountryTag GetTag(int index) const;
	// The country at an index; null outside 0 .. count - 1.
	CCountry* GetCountry(int index) const
	{
		return index >= 0 && index < GetCount() ? m_Countries[static_cast<size_t>(index)] : nullptr;
	}
	CString GetName(int index) const;
	CString GetAdjective(int index) const;
	// The path of the country's file ("" for a block inline in the list).
	CString GetCountryFileName(int index) const;
	// The special tag of a slot (0 .. 39), the empty tag when not loaded.
	CCountryTag GetSpecialTag(int slot) const;

	// Builds the database from the country list (see the file comment). Countries whose
	// file cannot be opened are logged and keep their defaults. The reader is the
	// caller's. Country files are looked for in folder when one is given, else in the
	// common folder of the directory settings, else beside the list.
	void Load(CReader& reader, const CString& folder = CString());
	// Reads the colour list: tag = { color1 = { r g b } color2 = ... color3 = ... }.
	void LoadColors(CReader& reader);
	// Exchanges the countries (and their names and file names) at two indexes.
	void SwapCountries(int a, int b);

	// Registers a further tag with the next index, with a new country, and answers it;
	// a text already registered answers the existing tag. For tools and tests; the
	// countries' per-country tables must be rebuilt afterwards (FinishCountryList).
	CCountryTag AddTag(const char* text);
	// Gives every country its tables toward every other country (relations, spies,
	// borders); Load runs it after the list.
	void FinishCountryList();

	// Empties the database down to the null country.
	void Clear();

private:
	CCountryDataBase();

	static int GetBucket(const char* text);
	// Creates the country of a new tag and registers it; answers its index.
	int Register(const char* text);

	std::vector<CCountryTag> m_Tags;        // by index; 0 is the null country
	std::vector<CCountry*> m_Countries;     // by index; owned
	std::vector<CString> m_Names;           // by index
	std::vector<CString> m_Adjectives;      // by index
	std::vector<CString> m_FileNames;       // by index
	std::vector<CCountryTag> m_Buckets[BUCKET_COUNT];
	CCountryTag m_SpecialTags[SPECIAL_TAG_COUNT];
};

// True when some tag of the list, other than the country's own, is at war with it by
// its relations, or when that tag or the country itself is the rebels' tag.
bool ContainsEnemyOf(const std::vector<CCountryTag>& tags, const CCountry& country);
