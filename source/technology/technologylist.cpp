#include "technology/technologylist.h"

#include "files/lexer.h"
#include "files/token.h"
#include "technology/technologystatus.h"

namespace
{
// The statements of a condition block, each nested block counting once; the block's
// "}" is consumed.
int CountConditions(CReader& reader)
{
	if (!reader.EnterBlock())
		return 0;
	int count = 0;
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!reader.ReadNext())
			break;
		++count;
		reader.SkipBlock();
	}
	reader.GetLexer().ReadToken();
	return count;
}
}  // namespace

CTechnologyList& CTechnologyList::GetInstance()
{
	static CTechnologyList instance;
	return instance;
}

void CTechnologyList::Load(CReader& reader)
{
	const int categoryKey = GetOrAddKeywordId("category");
	m_Registry.ReadNames(reader, [categoryKey](CTechnologyEntry& entry, CReader& block) {
		if (!block.EnterBlock())
			return;
		for (;;)
		{
			const CToken& next = block.PeekToken();
			if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
				break;
			if (!block.ReadNext())
				break;
			const CString key = block.GetKey().GetString();
			int year = 0;
			if (key == "start_year" || key == "first_offset" || key == "additional_offset")
			{
				block.ReadInt(year);
				const int start = key == "start_year" ? year : entry.GetStartYear();
				const int first = key == "first_offset" ? year : entry.GetFirstOffset();
				const int additional = key == "additional_offset" ? year : entry.GetAdditionalOffset();
				entry.SetYears(start, first, additional);
				continue;
			}
			if (key == "allow")
			{
				entry.SetAllowConditionCount(CountConditions(block));
				continue;
			}
			if (block.GetKey().GetId() != categoryKey)
			{
				block.SkipBlock();
				continue;
			}
			CString name;
			if (block.ReadString(name))
				if (const CTechnologyCategoryEntry* category = CTechnologyCategoryList::GetInstance().Find(name))
					entry.SetCategory(category->GetIndex());
		}
		block.GetLexer().ReadToken();
	});
}
