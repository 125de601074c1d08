#pragma once
// The technology database, as far as buildings, countries and units need it until
// research is built. It loads in two phases at start-up:
//
// Phase 1 reads "technology.txt" of the common folder: the categories of knowledge,
// theoretical or practical, and the folders of the technology screen, each a list of
// words:
//
//     theoretical = { infantry_focus armour_focus }
//     practical = { infantry_practical }
//     folders = { infantry_folder armour_folder }
//
// Phase 2, after the sub-unit types, reads every "*.txt" of the technologies folder
// (the game's files first, then the mod's; a mod file replaces the game's file of the
// same lower-cased name) into the technology list.
//
// The categories are found by name here for buildings (the null category "nocategory"
// stands for "no category") and are numbered for countries in the category list.

#include "core/string.h"

#include <memory>
#include <vector>

class CTechnologyCategory
{
public:
	CTechnologyCategory(const CString& name, int index, bool shareable = false)
		: m_Name(name), m_Index(index), m_Shareable(shareable)
	{
	}

	// The category that stands for none ("nocategory", index -1).
	static CTechnologyCategory* GetNullCategory();

	const CString& GetName() const { return m_Name; }
	int GetIndex() const { return m_Index; }
	bool IsShareable() const { return m_Shareable; }
	bool IsNull() const { return this == GetNullCategory(); }

private:
	CString m_Name;
	int m_Index;
	bool m_Shareable;
};

// A folder of the technology screen; index 0 is the null folder "noFolder".
class CTechnologyFolder
{
public:
	CTechnologyFolder(const CString& key, int index) : m_Key(key), m_Index(index) {}
	const CString& GetKey() const { return m_Key; }
	int GetIndex() const { return m_Index; }
	bool IsValid() const { return m_Index != 0; }

private:
	CString m_Key;
	int m_Index;
};

class CReader;
class CTechnologyEntry;

class CTechnologyDataBase
{
public:
	static CTechnologyDataBase& GetInstance();
	static void DestroyInstance();

	// Phase 1: the categories and folders of "technology.txt". Clears the database and
	// the category list first. Another top-level key logs "Unknown top object <key> in
	// technology database." and its value is passed over.
	void LoadPhase1(CReader& reader);
	// Phase 2: the technologies folder of the directory settings ("technologies").
	void LoadPhase2();
	// The same with the folders given (the game's, the mod's and the folder mode).
	void LoadPhase2Folders(const CString& gameFolder, const CString& modFolder, int mode);
	// Forgets the categories, folders and technologies.
	void Clear();

	CTechnologyEntry* FindTechnology(const CString& key) const;
	const CTechnologyFolder* FindFolder(const CString& key) const;
	int GetNumberOfFolders() const { return static_cast<int>(m_Folders.size()); }
	// The folder at an index; the null folder outside.
	const CTechnologyFolder& GetFolderByIndex(int index) const;

	// The category of that name; the null category for "nocategory" or an empty name;
	// null when no category has the name.
	CTechnologyCategory* FindCategory(const CString& name) const;
	// Appends a category with the next index; the database owns it.
	CTechnologyCategory* AddCategory(const CString& name, bool shareable = false);
	int GetCategoryCount() const { return static_cast<int>(m_Categories.size()); }
	// The category at a position of the database's order; null outside.
	const CTechnologyCategory* GetCategoryAt(int position) const
	{
		return position >= 0 && position < GetCategoryCount() ? m_Categories[static_cast<size_t>(position)].get() : nullptr;
	}

private:
	CTechnologyDataBase();
	std::vector<std::unique_ptr<CTechnologyCategory>> m_Categories;
	std::vector<std::unique_ptr<CTechnologyFolder>> m_Folders;
};
