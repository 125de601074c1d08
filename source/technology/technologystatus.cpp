#include "technology/technologystatus.h"

#include "files/lexer.h"
#include "files/token.h"

CTechnologyCategoryList& CTechnologyCategoryList::GetInstance()
{
	static CTechnologyCategoryList instance;
	return instance;
}

void CTechnologyCategoryList::Load(CReader& reader)
{
	m_Registry.ReadNames(reader, [](CTechnologyCategoryEntry& entry, CReader& block) {
		if (!block.EnterBlock())
			return;
		for (;;)
		{
			const CToken& next = block.PeekToken();
			if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
				break;
			if (!block.ReadNext())
				break;
			bool shareable = false;
			if (block.GetKey().GetString() == "shareable" && block.ReadBool(shareable))
				entry.SetShareable(shareable);
			else
				block.SkipBlock();
		}
		block.GetLexer().ReadToken();
	});
}
