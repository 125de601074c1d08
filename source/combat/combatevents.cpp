#include "combat/combatevents.h"

#include "files/reader.h"
#include "log/logstream.h"

CCombatEventDataBase& CCombatEventDataBase::GetInstance()
{
	static CCombatEventDataBase database;
	return database;
}

void CCombatEventDataBase::Load(CReader& reader)
{
	m_Names.clear();
	while (reader.ReadNext())
	{
		const CString name = reader.GetKey().GetString();
		if (!reader.EnterBlock())
		{
			LOG_STREAM(LOG_ERROR) << "Combat event '" << name << "' is no block in " << reader.GetFileName() << ":"
			                      << reader.GetLineNumber() << "\n";
			continue;
		}
		if (FindEvent(name) >= 0)
			LOG_STREAM(LOG_ERROR) << "Combat event '" << name << "' defined twice in " << reader.GetFileName() << ":"
			                      << reader.GetLineNumber() << "\n";
		else
			m_Names.push_back(name);
		while (reader.ReadNextInBlock())
			reader.SkipBlock();
	}
}

int CCombatEventDataBase::FindEvent(const CString& name) const
{
	for (size_t index = 0; index < m_Names.size(); ++index)
		if (m_Names[index] == name)
			return static_cast<int>(index);
	return -1;
}
