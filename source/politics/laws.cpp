#include "politics/laws.h"

#include "files/lexer.h"
#include "files/token.h"
#include "triggers/trigger.h"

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
		m_Laws.ReadNames(groupReader, [&group](CLaw& law, CReader& lawReader) {
			law.SetGroup(group.GetIndex());
			law.ReadDefinition(lawReader);
		});
		groupReader.GetLexer().ReadToken();  // the group's "}"
	});
}

void CLaw::ReadDefinition(CReader& reader)
{
	if (!reader.GetValue().Is(TOKEN_OPEN_BRACE) || !reader.EnterBlock())
		return;
	while (reader.ReadNextInBlock())
	{
		if (reader.IsKey(reader.GetKey().GetId(), "allow"))
		{
			auto allow = std::make_shared<CAndTrigger>();
			reader.ReadObject(*allow);
			m_Allow = allow;
		}
		reader.SkipBlock();
	}
}

bool CLaw::IsAllowed(CEventScope& scope) const
{
	return m_Allow != nullptr && m_Allow->Evaluate(scope);
}
