#include "politics/victoryconditionmanager.h"

#include "files/reader.h"
#include "log/logstream.h"

void CVictoryConditionManager::Load(CReader& reader)
{
	m_Aims.clear();
	while (reader.ReadNext())
	{
		SFactionAims aims;
		aims.m_Faction = reader.GetKey().GetString();
		if (!reader.EnterBlock())
		{
			LOG_STREAM(LOG_ERROR) << "Faction aims of '" << aims.m_Faction << "' are no block in "
			                      << reader.GetFileName() << ":" << reader.GetLineNumber() << "\n";
			continue;
		}
		while (reader.ReadNextInBlock())
		{
			aims.m_Conditions.push_back(SCondition{reader.GetKey().GetString(), false});
			reader.SkipBlock();
		}
		m_Aims.push_back(std::move(aims));
	}
}

const std::vector<CVictoryConditionManager::SCondition>* CVictoryConditionManager::FindConditions(const CString& faction) const
{
	for (const SFactionAims& aims : m_Aims)
		if (aims.m_Faction == faction)
			return &aims.m_Conditions;
	return nullptr;
}
