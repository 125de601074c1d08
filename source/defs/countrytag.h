#pragma once
// CCountryTag: the value by which the game names a country, its three letters and its
// index in the country registry. Two tags name the same country when their indexes are
// equal; index 0 is no country, and the empty tag reads "---".
//
// The registry behind the tags is the country database (country/countrytag.h): it
// answers the lookups declared here, so that a folder that names countries needs no
// more of the countries than their tags.

#include "core/string.h"

#include <cstdint>
#include <vector>

class CCountry;

class CCountryTag
{
public:
	// The empty tag: "---", index 0.
	CCountryTag();
	// Copies exactly three characters of the text (fewer when it is shorter, padded
	// with NULs) and adds the terminating NUL.
	CCountryTag(const char* text, int32_t index);

	// The three letters, answered in place.
	const char* GetTag() const { return m_Text; }
	int32_t GetIndex() const { return m_Index; }
	bool IsNull() const { return m_Index == 0; }
	// True for the rebels' tag "REB".
	bool IsRebel() const;

	// The localised name and adjective of the country; "" outside the registry.
	CString GetName() const;
	CString GetAdjective() const;
	// The country at the tag's index, or null outside the registry.
	CCountry* GetCountry() const;

	friend bool operator==(const CCountryTag& a, const CCountryTag& b) { return a.m_Index == b.m_Index; }

private:
	friend class CCountryDataBase;

	// The registry's countries by index once it is made; null before its first use.
	// Tags look their countries up many thousand times an hour: this spares them the
	// guarded static and the call.
	inline static const std::vector<CCountry*>* s_pCountries = nullptr;
	// The country at an index by way of the registry, making it first.
	static CCountry* LookUpCountry(int32_t index);

	char m_Text[4];
	int32_t m_Index;
};

inline CCountry* CCountryTag::GetCountry() const
{
	const std::vector<CCountry*>* countries = s_pCountries;
	if (countries == nullptr)
		return LookUpCountry(m_Index);
	return m_Index >= 0 && m_Index < static_cast<int32_t>(countries->size()) ? (*countries)[static_cast<size_t>(m_Index)]
	                                                                          : nullptr;
}

// The registered tag whose three letters equal the first three characters of the text,
// without regard to case; the empty tag when none. Reports nothing.
CCountryTag FindCountryTag(const CString& text);
// The number of registered countries, the null country included.
int GetCountryTagCount();
