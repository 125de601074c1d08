#pragma once
// Graphical culture types: the visual styles of units. Every country names one, and the
// name is the prefix of the object-type names of its unit models and equipment. The
// list is read once a start from "graphicalculturetype.txt" in the common folder; index
// 0 is the null type "noCultureType", which stands for no culture.

#include "core/string.h"
#include "defs/namedregistry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CReader;

// One culture type: its name, the name's keyword id and its index (0 for the null
// type, then 1, 2, ... in file order).
class CGraphicalCultureType : public CNamedDefinition
{
public:
	using CNamedDefinition::CNamedDefinition;

	const CString& GetName() const { return GetKey(); }
	// The name taken as a localisation key, in the current language.
	virtual CString GetLocalisedName() const;

private:
	friend class CGraphicalCultureTypeDatabase;
	CGraphicalCultureType* m_pNextInBucket = nullptr;
};

// The type that stands for no culture: "noCultureType", index 0, never valid.
class CNullGraphicalCultureType : public CGraphicalCultureType
{
public:
	static constexpr const char* NAME = "noCultureType";
	CNullGraphicalCultureType() : CGraphicalCultureType(NAME, 0) {}
	bool IsValid() const { return false; }
};

class CGraphicalCultureTypeDatabase
{
public:
	static constexpr int BUCKET_COUNT = 511;

	static CGraphicalCultureTypeDatabase& GetInstance();
	static void DestroyInstance();

	// Fills the database from a reader over the culture type file: the null type, then
	// one type per name in file order. The file is a plain list of names; a name may
	// also stand as "name = { ... }", whose value is skipped. A database loaded before
	// is emptied first. A file without names leaves the null type only.
	void Load(CReader& reader);
	// Loads the file unless this database holds that file already, unchanged since (the
	// same path, modification time and size): the start and the countries' reader both
	// ask for it, and it is read once.
	void LoadFile(const CString& path);
	// Empties the database (no null type either).
	void Clear();

	// The type of exactly that name (case-sensitive), or null; the null type answers
	// "noCultureType". Of a name listed twice, the one listed last.
	CGraphicalCultureType* Find(const CString& name) const;
	// Types in index order, the null type first (none before a load).
	int GetCount() const { return static_cast<int>(m_Types.size()); }
	CGraphicalCultureType* GetType(int index) const;

	static uint32_t Hash(const CString& name);
	static int GetBucket(const CString& name) { return static_cast<int>(Hash(name) % BUCKET_COUNT); }

private:
	CGraphicalCultureTypeDatabase() { m_Buckets.fill(nullptr); }
	void Enter(std::unique_ptr<CGraphicalCultureType> type);

	std::array<CGraphicalCultureType*, BUCKET_COUNT> m_Buckets;
	int m_Count = 0;
	std::vector<std::unique_ptr<CGraphicalCultureType>> m_Types;
	// The file the database was loaded from, to read it once.
	CString m_LoadedPath;
	int64_t m_LoadedTime = 0;
	int64_t m_LoadedSize = -1;
};
