#include "technology/technologylist.h"

#include "files/lexer.h"
#include "files/token.h"
#include "technology/technologystatus.h"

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
