#include "effects/decision.h"

CDecision* CDecisionDataBase::FindIn(const std::vector<std::unique_ptr<CDecision>>& list, const CString& name)
{
	for (auto entry = list.rbegin(); entry != list.rend(); ++entry)
		if ((*entry)->GetKey() == name)
			return entry->get();
	return nullptr;
}

CDecision* CDecisionDataBase::FindPolitical(const CString& name) const
{
	return FindIn(m_Political, name);
}

CDecision* CDecisionDataBase::FindDiplomatic(const CString& name) const
{
	return FindIn(m_Diplomatic, name);
}

CDecision* CDecisionDataBase::AddPolitical(const CString& key)
{
	m_Political.push_back(std::make_unique<CDecision>(key));
	return m_Political.back().get();
}

CDecision* CDecisionDataBase::AddDiplomatic(const CString& key)
{
	m_Diplomatic.push_back(std::make_unique<CDecision>(key));
	return m_Diplomatic.back().get();
}

void CDecisionDataBase::Clear()
{
	m_Political.clear();
	m_Diplomatic.clear();
}

CDecisionDataBase* GetDecisionDataBase()
{
	static CDecisionDataBase database;
	return &database;
}
