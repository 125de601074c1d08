/*
 * Owns the technologies, categories and folders and keeps them findable by index and by key.
 * Loading runs in order: LoadCategoriesAndFolders empties everything and reads the names, then
 * LoadTechnologies replaces the technologies, whose blocks look those names up. An object's index
 * is the size of its vector just before it is added, which works because the null object is put in
 * first. The null objects are function statics shared with the rest of the program, so clearing
 * must never delete them. Buildings and sub-unit types point back at objects held here, and those
 * links are cut before the objects go.
 */
#include "technology/technologydatabase.h"

#include "defs/directorysettings.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"
#include "map/building.h"
#include "technology/folderfiles.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"

namespace
{
using PlayerText::Localise;
// Null until the first GetInstance and again after DestroyInstance. The static Forget methods test
// it directly, as going through GetInstance would create a database just to clear it.
CTechnologyDataBase* s_TechnologyDatabasepInstance = nullptr;

// Leaves the token in place: ReadWords takes the "}" itself, and the loops over whole files stop
// at it or at the end of the file.
bool TechnologyDatabaseAtBlockEnd(CReader& reader)
{
	const CToken& next = reader.PeekToken();
	return next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE);
}

// The words of a list block up to its "}" (taken) or the end of the file.
template <class TWord>
void ReadWords(CReader& reader, TWord onWord)
{
	if (!reader.EnterBlock())
		return;
	CLexer& lexer = reader.GetLexer();
	while (!TechnologyDatabaseAtBlockEnd(reader))
	{
		if (!lexer.ReadToken())
			break;
		onWord(lexer.GetToken().GetString());
	}
	// Takes the closing "}"; left in place, it would look like the end of the file to
	// LoadCategoriesAndFolders and the lists after it would be lost.
	lexer.ReadToken();
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Folders

CTechnologyFolder::CTechnologyFolder(const CString& key, int index)
	: m_KeywordId(GetOrAddKeywordId(key)),
	  m_Key(key),
	  m_Name(Localise(key)),
	  m_ShortName(Localise(key + "_short")),
	  m_Index(index)
{
}

CTechnologyFolder::~CTechnologyFolder() = default;

CNullTechnologyFolder::CNullTechnologyFolder() : CTechnologyFolder("noFolder", 0)
{
}

// One object for the whole run, which lets Clear recognise it by its address.
CNullTechnologyFolder& CNullTechnologyFolder::GetInstance()
{
	static CNullTechnologyFolder s_Null;
	return s_Null;
}

// ---------------------------------------------------------------------------------------
// The database

namespace
{
// The building types find their completion categories here and tell the technologies
// when they go, while a database exists.
class CTechnologyBuildingHooks final : public CBuildingTechnologyHooks
{
public:
	// Uses the pointer without a test. That holds because the hooks are registered after the
	// database is made and taken away before it is deleted.
	CTechnologyCategory* FindCategory(const CString& key) const override
	{
		return s_TechnologyDatabasepInstance->FindCategory(key);
	}
	void ForgetBuildings() override { CTechnologyDataBase::ForgetBuildings(); }
};

// Made once and never deleted, so the same object serves again when a database is created after
// DestroyInstance.
CTechnologyBuildingHooks* s_pBuildingHooks = new CTechnologyBuildingHooks;
}  // namespace

CTechnologyDataBase& CTechnologyDataBase::GetInstance()
{
	if (!s_TechnologyDatabasepInstance)
	{
		s_TechnologyDatabasepInstance = new CTechnologyDataBase();
		// Comes after the pointer is set, since FindCategory dereferences it.
		SetBuildingTechnologyHooks(s_pBuildingHooks);
	}
	return *s_TechnologyDatabasepInstance;
}

// May be called when there is no database, as deleting a null pointer does nothing.
void CTechnologyDataBase::DestroyInstance()
{
	// Goes first, so that the building types cannot reach a database that is being destroyed.
	SetBuildingTechnologyHooks(nullptr);
	delete s_TechnologyDatabasepInstance;
	// Reset only after the delete: the destructor runs Clear, and a GetInstance call on the way
	// must find the existing object and not make a second one.
	s_TechnologyDatabasepInstance = nullptr;
}

CTechnologyDataBase::~CTechnologyDataBase()
{
	Clear();
}

void CTechnologyDataBase::ForgetBuildings()
{
	if (s_TechnologyDatabasepInstance)
		for (CTechnology* technology : s_TechnologyDatabasepInstance->m_Technologies)
			technology->ForgetEnabledBuilding();
}

void CTechnologyDataBase::ForgetSubUnitTypes()
{
	if (s_TechnologyDatabasepInstance)
		for (CTechnology* technology : s_TechnologyDatabasepInstance->m_Technologies)
			technology->ForgetEnabledUnit();
}

// An index outside gives element 0, which the load methods make the null technology. With an empty
// vector the static object itself is returned, and that is how the load methods get hold of it to
// put it in.
CTechnology& CTechnologyDataBase::GetTechnologyByIndex(int index) const
{
	static CNullTechnology s_Null;
	if (index < 0 || index >= GetNumberOfTechnologies())
		return m_Technologies.empty() ? s_Null : *m_Technologies[0];
	return *m_Technologies[static_cast<size_t>(index)];
}

CTechnologyCategory& CTechnologyDataBase::GetCategoryByIndex(int index) const
{
	if (index < 0 || index >= GetNumberOfCategories())
		return CNullTechnologyCategory::GetInstance();
	return *m_Categories[static_cast<size_t>(index)];
}

CTechnologyFolder& CTechnologyDataBase::GetFolderByIndex(int index) const
{
	if (index < 0 || index >= GetNumberOfFolders())
		return CNullTechnologyFolder::GetInstance();
	return *m_Folders[static_cast<size_t>(index)];
}

// Searches from the back, so that of two categories with the same keyword the later one wins, as
// in FindCategory. Keyword 0 never matches.
CTechnologyCategory* CTechnologyDataBase::FindCategoryByKeyword(int keyword) const
{
	if (keyword == 0)
		return nullptr;
	for (auto it = m_Categories.rbegin(); it != m_Categories.rend(); ++it)
		if ((*it)->GetKeywordId() == keyword)
			return *it;
	return nullptr;
}

// Expects an empty vector: the null category has index 0 and must stand at element 0.
void CTechnologyDataBase::AddNullCategory()
{
	CTechnologyCategory& null = CNullTechnologyCategory::GetInstance();
	m_Categories.push_back(&null);
	m_CategoryIndex.Add(&null);
}

void CTechnologyDataBase::AddNullFolder()
{
	CTechnologyFolder& null = CNullTechnologyFolder::GetInstance();
	m_Folders.push_back(&null);
	m_FolderIndex.Add(&null);
}

CTechnologyCategory& CTechnologyDataBase::AddCategory(const CString& key, bool theoretical)
{
	// Without this the first real category would get index 0, the place of the null category, and
	// Clear would not see a size above 1 and would leave the buildings pointing at it.
	if (m_Categories.empty())
		AddNullCategory();
	// The size before the push is the index: with the null category alone it is 1.
	auto* category = new CTechnologyCategory(key, GetNumberOfCategories(), theoretical);
	m_Categories.push_back(category);
	m_CategoryIndex.Add(category);
	return *category;
}

void CTechnologyDataBase::ClearTechnologies()
{
	// The technologies leave the database before anything else happens: a database
	// made on the way (the buildings' below) asks the technologies to forget its types,
	// and must find none of those going.
	std::vector<CTechnology*> technologies;
	technologies.swap(m_Technologies);
	// The index refers to the same objects, so it is emptied before they are deleted; a search by
	// key finds nothing from here on.
	m_TechnologyIndex.Clear();
	// The sub-unit types list the technologies that change them; none of those is left.
	if (technologies.size() > 1)
	{
		// Reached only if there were real technologies, so clearing an empty database does not
		// call on the sub-unit types or the buildings.
		CSubUnitDataBase& types = GetSubUnitDataBase();
		for (int type = 0; type < types.GetCount(); ++type)
			types.GetDefinitionByIndex(type).ClearComponents();
		const CBuildingDataBase& buildings = CBuildingDataBase::GetInstance();
		// The links of all buildings are cut, whichever technology set them, and before the
		// deletes below, so that none is left pointing at a deleted technology.
		for (int building = 0; building < buildings.GetCount(); ++building)
			buildings.GetBuildingAt(building)->SetEnablingTechnology(nullptr);
	}
	// The null technology belongs to nobody; the others to the database.
	for (size_t index = 1; index < technologies.size(); ++index)
		delete technologies[index];
}

// The technologies go first, because they hold pointers to the categories and folders deleted
// after them. Calling it on an empty database does no harm, so the destructor can call it after an
// earlier Clear.
void CTechnologyDataBase::Clear()
{
	ClearTechnologies();
	// The building types that complete a category forget it.
	if (m_Categories.size() > 1)
	{
		const CBuildingDataBase& buildings = CBuildingDataBase::GetInstance();
		for (int building = 0; building < buildings.GetCount(); ++building)
			buildings.GetBuildingAt(building)->SetOnCompletionCategory(&CNullTechnologyCategory::GetInstance());
	}
	// The null category is told apart by address: it is a static object, and deleting it would be
	// undefined behaviour.
	for (CTechnologyCategory* category : m_Categories)
		if (category != &CNullTechnologyCategory::GetInstance())
			delete category;
	m_Categories.clear();
	m_CategoryIndex.Clear();
	for (CTechnologyFolder* folder : m_Folders)
		if (folder != &CNullTechnologyFolder::GetInstance())
			delete folder;
	m_Folders.clear();
	m_FolderIndex.Clear();
}

void CTechnologyDataBase::LoadCategoriesAndFolders(CReader& reader)
{
	Clear();
	// Element 0 of both vectors is the null object, whatever the file holds.
	AddNullCategory();
	AddNullFolder();
	// A list may occur more than once in the file; its words are added behind those already read
	// and the numbering goes on.
	while (!TechnologyDatabaseAtBlockEnd(reader) && reader.ReadNext())
	{
		const int key = reader.GetKey().GetId();
		const bool theoretical = reader.IsKey(key, "theoretical");
		if (theoretical || reader.IsKey(key, "practical"))
			ReadWords(reader, [&](const CString& word) { AddCategory(word, theoretical); });
		else if (reader.IsKey(key, "folders"))
			ReadWords(reader, [&](const CString& word) {
				// The null folder is already in, so the first folder of the file gets index 1.
				auto* folder = new CTechnologyFolder(word, GetNumberOfFolders());
				m_Folders.push_back(folder);
				m_FolderIndex.Add(folder);
			});
		else
		{
			LOG_STREAM(LOG_ERROR) << "Unknown top object <" << reader.GetKey().GetString() << "> in technology database."
			                      << "\n";
			// The whole value goes, so that the words of a block are not taken for top
			// objects and its "}" does not end the file.
			reader.SkipBlock();
		}
	}
}

// Can be called without LoadTechnologies before it, since it puts in the null technology when the
// vector is empty. Called again, it adds to what is there.
int CTechnologyDataBase::LoadTechnologyFile(CReader& reader, const CString& path)
{
	if (m_Technologies.empty())
	{
		CTechnology& null = GetTechnologyByIndex(0);
		m_Technologies.push_back(&null);
		m_TechnologyIndex.Add(&null);
	}
	int count = 0;
	while (!TechnologyDatabaseAtBlockEnd(reader) && reader.ReadNext())
	{
		// The numbering runs across files: after a first file with 3 technologies the next one
		// starts at 4. A key used twice makes two technologies, both kept in the vector, while
		// FindTechnology gives the later.
		auto* technology = new CTechnology(reader.GetKey().GetString(), GetNumberOfTechnologies());
		m_Technologies.push_back(technology);
		m_TechnologyIndex.Add(technology);
		++count;
		// A key without a block stays in the database with its default values and is counted.
		if (reader.EnterBlock())
			technology->ReadBlock(reader);
	}
	LOG_STREAM(LOG_SETUP) << "TECHNOLOGIES loaded " << path << "' #" << count << "\n";
	return count;
}

void CTechnologyDataBase::LoadTechnologies(const CString& gameFolder, const CString& modFolder, int mode)
{
	ClearTechnologies();
	// Has to follow ClearTechnologies: only with an empty vector does this return the static null
	// technology.
	CTechnology& null = GetTechnologyByIndex(0);
	m_Technologies.push_back(&null);
	m_TechnologyIndex.Add(&null);
	// The order of the list decides the indices, and with them the "id" that a technology's block
	// must state.
	for (const CString& path : ListFolderTextFiles(gameFolder, modFolder, mode))
	{
		CReader reader(std::make_unique<CTextLexer>(path), path);
		LoadTechnologyFile(reader, path);
	}
}

void CTechnologyDataBase::LoadTechnologies()
{
	const CDirectorySettings* folders = CDirectorySettings::GetInstance();
	if (folders == nullptr)
	{
		// Without directory settings there is no mod folder to ask for, so the game's folder is
		// read alone under its plain name.
		LoadTechnologies(CString("technologies"), CString(), FOLDER_MODE_GAME);
		return;
	}
	LoadTechnologies(folders->GetFolder(FOLDER_TECHNOLOGIES), folders->GetModFolder(FOLDER_TECHNOLOGIES),
	                 folders->GetFolderMode(FOLDER_TECHNOLOGIES));
}
