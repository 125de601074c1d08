#include "effects/decision.h"

#include "effects/eventscope.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"

#include <algorithm>
#include <filesystem>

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

void CDecision::Execute(const CEventScope& scope)
{
	++m_Executions;
	m_LastCountry = scope._Country;
}

void CDecisionDataBase::Load(CReader& reader)
{
	while (reader.ReadNext())
	{
		const bool political = reader.IsKey(reader.GetKey().GetId(), "political_decisions");
		const bool diplomatic = !political && reader.IsKey(reader.GetKey().GetId(), "diplomatic_decisions");
		if (!political && !diplomatic)
		{
			LOG_STREAM(LOG_ERROR) << "Unknown decision group '" << reader.GetKey().GetString() << "' in "
			                      << reader.GetFileName() << " # " << reader.GetLineNumber() << "\n";
			reader.SkipBlock();
			continue;
		}
		if (!reader.EnterBlock())
			continue;
		while (reader.ReadNextInBlock())
		{
			const CString name = reader.GetKey().GetString();
			if (political)
				AddPolitical(name);
			else
				AddDiplomatic(name);
			reader.SkipBlock();
		}
	}
}

void CDecisionDataBase::LoadFolder(const CString& folder)
{
	namespace fs = std::filesystem;
	std::error_code error;
	const fs::path path(folder.GetStdString());
	if (!fs::is_directory(path, error))
		return;
	std::vector<fs::path> files;
	for (const fs::directory_entry& entry : fs::directory_iterator(path, error))
		if (entry.is_regular_file(error) && entry.path().extension() == ".txt")
			files.push_back(entry.path());
	std::sort(files.begin(), files.end());
	for (const fs::path& file : files)
	{
		const CString name(file.string().c_str());
		CReader reader(new CTextLexer(name), name, true);
		Load(reader);
	}
}
