/*
 * Fills regions and continents with the province ids of their blocks and gives a region its
 * display name. Both readers share ReadIds and differ only in the filter they pass: a region
 * refuses ids the map does not know, a continent takes every id. The tag is localised once, in the
 * constructor, whereas a region's fallback name is built anew on each GetName call.
 */
#include "map/region.h"

#include "defs/settings.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/province.h"
#include "text/localisedtext.h"

#include <cstdlib>

namespace
{
CString LocaliseTag(const CString& tag)
{
	return CLocalisedText(tag).Format(CSettings::GetTextSettings());
}

// Reads the ids of a block whose "{" has been read; stops at "}" or the end of the
// input and consumes the "}". Ids the filter refuses are dropped.
template <class TFilter>
void ReadIds(CReader& reader, CList<int>& ids, TFilter accept)
{
	CLexer& lexer = reader.GetLexer();
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		lexer.ReadToken();
		// A word that is not a number becomes 0 here and goes to the filter like any other id.
		const int id = std::atoi(lexer.GetToken().GetText());
		if (accept(id))
			ids.AddTail(id);
	}
	lexer.ReadToken();
}
}  // namespace

CRegion::CRegion(const CString& tag) : m_Tag(tag), m_Name(LocaliseTag(tag))
{
}

CRegion::~CRegion() = default;

void CRegion::ReadBlock(CReader& reader)
{
	const CMap* map = CMap::GetInstance();
	ReadIds(reader, *this, [&](int id) {
		// Without a map nothing can be checked, so every id is kept.
		if (!map || map->IsValidProvinceId(id))
			return true;
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "Province #" << id << " of region " << m_Tag
		                                             << " does not exist; ignored." << reader.GetLocation();
		return false;
	});
}

void CRegion::Write(CWriter& writer) const
{
	const CToken blank(TOKEN_SPACE, " ");
	writer.PutToken(blank);
	for (int id : *this)
	{
		CToken value;
		value.SetInt(id);
		writer.PutToken(value);
		writer.PutToken(blank);
	}
}

CString CRegion::GetName() const
{
	// A name equal to the tag counts as not localised. A region holding 12 and 15 is then named
	// after province 12; an empty one has no first province and keeps its tag.
	if (!(m_Name == m_Tag) || IsEmpty())
		return m_Name;
	const CMap* map = CMap::GetInstance();
	const CMapProvince* province = map ? map->FindProvince(GetHeadData()) : nullptr;
	CLocalisedText text("REGION_NAME");
	text.AddStringArgument("NAME", province ? province->GetSelectableName() : CString(GetHeadData()));
	return text.Format(CSettings::GetTextSettings());
}

CContinent::CContinent(const CString& tag) : m_Tag(tag), m_Name(LocaliseTag(tag))
{
}

CContinent::~CContinent() = default;

void CContinent::ReadBlock(CReader& reader)
{
	ReadIds(reader, *this, [](int) { return true; });
}
