#pragma once
// CCountryTag: the value by which the game names a country, its three letters and its
// index in the country database. Two tags name the same country when their indexes are
// equal; index 0 is no country, and the empty tag reads "---".
//
// CCountryDataBase here is a small stand-in until the country subsystem is built: it
// knows a fixed list of tags (the sample world's) and answers FindTag over it. The real
// database, loaded from "countries.txt", replaces it with the same interface.

#include "core/string.h"

#include <cstdint>
#include <vector>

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

	friend bool operator==(const CCountryTag& a, const CCountryTag& b) { return a.m_Index == b.m_Index; }

private:
	char m_Text[4];
	int32_t m_Index;
};

class CCountryDataBase
{
public:
	static CCountryDataBase& GetInstance();

	// The registered tag whose three letters equal the first three characters of the
	// text, without regard to case; the empty tag when none. Reports nothing.
	CCountryTag FindTag(const CString& text) const;
	// Number of countries, the null country included.
	int GetCount() const { return static_cast<int>(m_Tags.size()); }
	// The tag at an index; the empty tag outside 0 .. count - 1.
	CCountryTag GetTag(int index) const;

	// Stand-in only: registers a further tag with the next index and answers it; a text
	// already registered answers the existing tag.
	CCountryTag AddTag(const char* text);

private:
	CCountryDataBase();

	std::vector<CCountryTag> m_Tags;   // by index; 0 is the null country ("XXX")
};
