#include "politics/laws.h"

#include "files/lexer.h"

CLawDataBase& CLawDataBase::GetInstance()
{
	static CLawDataBase instance;
	return instance;
}

void CLawDataBase::Clear()
{
	m_Groups.Clear("no_law_group");
	m_Laws.Clear("no_law");
}

void CLawDataBase::Load(CReader& reader)
{
	m_Groups.ReadNames(reader, [this](CLawGroup& group, CReader& groupReader) {
		if (!groupReader.EnterBlock())
			return;
		m_Laws.ReadNames(groupReader, [&group](CLaw& law, CReader&) { law.SetGroup(group.GetIndex()); });
		groupReader.GetLexer().ReadToken();  // the group's "}"
	});
}
