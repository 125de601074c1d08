#pragma once
// The technology definitions: the categories of knowledge that research bonuses and
// completions refer to (theoretical or practical), the folders of the technology
// screen and the technologies. One database holds the three, each in a vector whose
// element 0 is the null object and an index by key. It loads in two phases at start-up:
//
// Phase 1 reads "technology.txt" of the common folder, lists of words:
//
//     theoretical = { infantry_focus armour_focus }
//     practical = { infantry_practical }
//     folders = { infantry_folder armour_folder }
//
// Phase 2, after the sub-unit types, the buildings and the combat events, reads every
// "*.txt" of the technologies folder: the game's files in the order of their lower-cased
// names, then the mod's (a mod file replaces the game's file of the same lower-cased
// name). Every top-level block is a technology (technology.h) numbered on from 1 across
// the files. The definitions do not change afterwards.

#include "core/string.h"
#include "defs/technologycategory.h"
#include "technology/keyindex.h"
#include "technology/technology.h"

#include <vector>

class CReader;

class CTechnologyFolder
{
public:
	CTechnologyFolder(const CString& key, int index);
	virtual ~CTechnologyFolder();
	CTechnologyFolder(const CTechnologyFolder&) = delete;
	CTechnologyFolder& operator=(const CTechnologyFolder&) = delete;

	virtual const CString& GetName() const { return m_Name; }
	virtual const CString& GetShortName() const { return m_ShortName; }
	// False only for the null folder.
	virtual bool IsValid() const { return true; }

	int GetKeywordId() const { return m_KeywordId; }
	const CString& GetKey() const { return m_Key; }
	int GetIndex() const { return m_Index; }

private:
	int m_KeywordId;
	CString m_Key;
	CString m_Name;
	CString m_ShortName;
	int m_Index;
};

// The folder that stands for none: "noFolder", index 0.
class CNullTechnologyFolder : public CTechnologyFolder
{
public:
	static CNullTechnologyFolder& GetInstance();
	bool IsValid() const override { return false; }

private:
	CNullTechnologyFolder();
};

class CTechnologyDataBase
{
public:
	static CTechnologyDataBase& GetInstance();
	static void DestroyInstance();

	// Phase 1: clears the database and reads the categories and folders. Another
	// top-level key logs "Unknown top object <key> in technology database." and its
	// whole value is passed over.
	void LoadCategoriesAndFolders(CReader& reader);
	// Phase 2: the technologies folder of the directory settings with its mode.
	void LoadTechnologies();
	// The same with the folders given: the game's, the mod's and the folder mode (0 the
	// game's only, 1 the mod's only, 2 both). Technologies read before are dropped.
	void LoadTechnologies(const CString& gameFolder, const CString& modFolder, int mode);
	// Reads the technologies of one file, numbering on from the last one; logs
	// "TECHNOLOGIES loaded <path>' #<count>" and answers the count.
	int LoadTechnologyFile(CReader& reader, const CString& path);
	// Deletes every technology, category and folder but the null ones.
	void Clear();
	// The building types or the sub-unit types are about to be read again: the
	// technologies forget the types they enable, which go with the old database. Does
	// nothing when there is no technology database.
	static void ForgetBuildings();
	static void ForgetSubUnitTypes();

	// The object with that key (the later of two); null when none.
	CTechnology* FindTechnology(const CString& key) const { return m_TechnologyIndex.Find(key); }
	CTechnologyCategory* FindCategory(const CString& key) const { return m_CategoryIndex.Find(key); }
	CTechnologyFolder* FindFolder(const CString& key) const { return m_FolderIndex.Find(key); }
	// The category whose key has that keyword id; null when none.
	CTechnologyCategory* FindCategoryByKeyword(int keyword) const;

	// Element i of a vector; the null object for an index outside.
	CTechnology& GetTechnologyByIndex(int index) const;
	CTechnologyCategory& GetCategoryByIndex(int index) const;
	CTechnologyFolder& GetFolderByIndex(int index) const;

	// The vector sizes, the null objects included.
	int GetNumberOfTechnologies() const { return static_cast<int>(m_Technologies.size()); }
	int GetNumberOfCategories() const { return static_cast<int>(m_Categories.size()); }
	int GetNumberOfFolders() const { return static_cast<int>(m_Folders.size()); }

	// Appends a category with the next index (the null category first when there is
	// none); for set-ups without a definition file.
	CTechnologyCategory& AddCategory(const CString& key, bool theoretical = false);

private:
	CTechnologyDataBase() = default;
	~CTechnologyDataBase();
	void AddNullCategory();
	void AddNullFolder();
	void ClearTechnologies();

	std::vector<CTechnology*> m_Technologies;
	std::vector<CTechnologyCategory*> m_Categories;
	std::vector<CTechnologyFolder*> m_Folders;
	CKeyIndex<CTechnology> m_TechnologyIndex;
	CKeyIndex<CTechnologyCategory> m_CategoryIndex;
	CKeyIndex<CTechnologyFolder> m_FolderIndex;
};
