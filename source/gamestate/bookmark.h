#pragma once
// CBookmark: a start date offered by the game setup ("common/bookmarks.txt"): its name
// and description keys, the date, and the countries it offers to play. Written and read
// as one braced block ("name", "desc", "date", one "country" per tag), in the bookmarks
// file and inside the command that selects it.

#include "core/string.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

#include <vector>

class CBookmark : public CPersistent
{
public:
	CBookmark() = default;
	CBookmark(const CString& name, const CString& desc, const CKyvDate& date, const std::vector<CString>& countries = {})
		: m_Name(name), m_Desc(desc), m_Date(date), m_Countries(countries)
	{
	}

	void Write(CWriter& writer) const override;
	// A key the bookmark does not know is skipped with its whole value.
	void ReadToken(CReader& reader, int key) override;

	const CString& GetName() const { return m_Name; }
	const CString& GetDesc() const { return m_Desc; }
	const CKyvDate& GetDate() const { return m_Date; }
	const std::vector<CString>& GetCountries() const { return m_Countries; }
	bool operator==(const CBookmark& other) const
	{
		return m_Name == other.m_Name && m_Desc == other.m_Desc && m_Date == other.m_Date &&
		       m_Countries == other.m_Countries;
	}

private:
	CString m_Name;
	CString m_Desc;
	CKyvDate m_Date;
	std::vector<CString> m_Countries;
};

// The "bookmark" blocks of a bookmarks file, in file order (other statements are
// skipped); read is false when the file could not be read cleanly.
std::vector<CBookmark> ReadBookmarkFile(const CString& path, bool& read);
