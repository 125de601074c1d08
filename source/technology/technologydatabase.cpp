#include "technology/technologydatabase.h"

#include "defs/directorysettings.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"
#include "technology/folderfiles.h"
#include "technology/technologylist.h"
#include "technology/technologystatus.h"

namespace
{
CTechnologyDataBase* s_pInstance = nullptr;

// The words of a list block up to its "}" (taken) or the end of the file.
std::vector<CString> ReadWords(CReader& reader)
{
	std::vector<CString> words;
	if (!reader.EnterBlock())
		return words;
	CLexer& lexer = reader.GetLexer();
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!lexer.ReadToken())
			break;
		words.push_back(lexer.GetToken().GetString());
	}
	lexer.ReadToken();
	return words;
}
}  // namespace

CTechnologyCategory* CTechnologyCategory::GetNullCategory()
{
	static CTechnologyCategory s_Null("nocategory", -1);
	return &s_Null;
}

CTechnologyDataBase::CTechnologyDataBase()
{
	m_Folders.push_back(std::make_unique<CTechnologyFolder>(CString("noFolder"), 0));
}

CTechnologyDataBase& CTechnologyDataBase::GetInstance()
{
	if (!s_pInstance)
		s_pInstance = new CTechnologyDataBase();
	return *s_pInstance;
}

void CTechnologyDataBase::DestroyInstance()
{
	delete s_pInstance;
	s_pInstance = nullptr;
}

CTechnologyCategory* CTechnologyDataBase::FindCategory(const CString& name) const
{
	for (const auto& category : m_Categories)
		if (category->GetName() == name)
			return category.get();
	if (name.IsEmpty() || name == "nocategory")
		return CTechnologyCategory::GetNullCategory();
	return nullptr;
}

CTechnologyCategory* CTechnologyDataBase::AddCategory(const CString& name, bool shareable)
{
	m_Categories.push_back(std::make_unique<CTechnologyCategory>(name, GetCategoryCount(), shareable));
	return m_Categories.back().get();
}

void CTechnologyDataBase::Clear()
{
	m_Categories.clear();
	m_Folders.clear();
	m_Folders.push_back(std::make_unique<CTechnologyFolder>(CString("noFolder"), 0));
	CTechnologyCategoryList::GetInstance().Clear();
	CTechnologyList::GetInstance().Clear();
}

void CTechnologyDataBase::LoadPhase1(CReader& reader)
{
	Clear();
	CTechnologyCategoryList& categories = CTechnologyCategoryList::GetInstance();
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!reader.ReadNext())
			break;
		const int key = reader.GetKey().GetId();
		const bool theoretical = reader.IsKey(key, "theoretical");
		if (theoretical || reader.IsKey(key, "practical"))
		{
			for (const CString& word : ReadWords(reader))
			{
				categories.Add(word, theoretical);
				AddCategory(word, theoretical);
			}
		}
		else if (reader.IsKey(key, "folders"))
		{
			for (const CString& word : ReadWords(reader))
				m_Folders.push_back(std::make_unique<CTechnologyFolder>(word, GetNumberOfFolders()));
		}
		else
		{
			LOG_STREAM(LOG_ERROR) << "Unknown top object <" << reader.GetKey().GetString() << "> in technology database."
			                      << "\n";
			reader.SkipBlock();
		}
	}
}

void CTechnologyDataBase::LoadPhase2Folders(const CString& gameFolder, const CString& modFolder, int mode)
{
	CTechnologyList& technologies = CTechnologyList::GetInstance();
	technologies.Clear();
	for (const CString& path : ListFolderTextFiles(gameFolder, modFolder, mode))
	{
		CReader reader(new CTextLexer(path), path, true);
		technologies.LoadFile(reader, path);
	}
}

void CTechnologyDataBase::LoadPhase2()
{
	const CDirectorySettings* folders = CDirectorySettings::GetInstance();
	if (folders == nullptr)
	{
		LoadPhase2Folders(CString("technologies"), CString(), FOLDER_MODE_GAME);
		return;
	}
	LoadPhase2Folders(folders->GetFolder(FOLDER_TECHNOLOGIES), folders->GetModFolder(FOLDER_TECHNOLOGIES),
	                  folders->GetFolderMode(FOLDER_TECHNOLOGIES));
}

CTechnologyEntry* CTechnologyDataBase::FindTechnology(const CString& key) const
{
	return CTechnologyList::GetInstance().Find(key);
}

const CTechnologyFolder* CTechnologyDataBase::FindFolder(const CString& key) const
{
	// The later of two folders of one key.
	for (auto it = m_Folders.rbegin(); it != m_Folders.rend(); ++it)
		if ((*it)->GetKey() == key)
			return it->get();
	return nullptr;
}

const CTechnologyFolder& CTechnologyDataBase::GetFolderByIndex(int index) const
{
	if (index < 0 || index >= GetNumberOfFolders())
		return *m_Folders[0];
	return *m_Folders[static_cast<size_t>(index)];
}
