/*
 * Turns bookmarks into keyed statements and back. ReadBookmarkFile walks the file's top level and
 * hands each bookmark block to a fresh CBookmark, whose ReadToken takes the block's keys one by
 * one.
 */
#include "gamestate/bookmark.h"

#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"

void CBookmark::Write(CWriter& writer) const
{
	writer.WriteString(GetOrAddKeywordId("name"), m_Name);
	writer.WriteString(GetOrAddKeywordId("desc"), m_Desc);
	writer.WriteString(GetOrAddKeywordId("date"), m_Date.ToString());
	for (const CString& country : m_Countries)
		writer.WriteString(GetOrAddKeywordId("country"), country);
}

void CBookmark::ReadToken(CReader& reader, int key)
{
	CString text;
	if (reader.IsKey(key, "name"))
		reader.ReadString(m_Name);
	else if (reader.IsKey(key, "desc"))
		reader.ReadString(m_Desc);
	else if (reader.IsKey(key, "date"))
	{
		if (reader.ReadString(text))
			m_Date = CKyvDate(text);
	}
	else if (reader.IsKey(key, "country"))
	{
		// Countries add up in file order, a repeated tag included, while a second date replaces
		// the first.
		if (reader.ReadString(text))
			m_Countries.push_back(text);
	}
	else
		reader.SkipBlock();
}

std::vector<CBookmark> ReadBookmarkFile(const CString& path, bool& read)
{
	std::vector<CBookmark> bookmarks;
	CReader reader(std::make_unique<CTextLexer>(path), path);
	while (reader.ReadNext())
	{
		if (reader.IsKey(reader.GetKey().GetId(), "bookmark"))
		{
			CBookmark bookmark;
			reader.ReadObject(bookmark);
			bookmarks.push_back(bookmark);
		}
		else
			reader.SkipBlock();
	}
	// Bookmarks gathered before an error are still returned, so the caller has to look at read.
	read = reader.IsOk();
	return bookmarks;
}
