#pragma once
// Building types. A CBuilding is one kind of province building from the buildings file
// ("buildings.txt" in the common data folder): its cost and build time, where it may be
// built (capitals only, ports only, prerequisites, buildings that exclude it), its
// highest level, and the one modifier that each level gives its province:
//
//     naval_base = {
//         cost = 0.4  time = 120  port = yes  onmap = yes  max_level = 10
//         naval_capacity = 1.0
//         prerequisites = { infrastructure }
//         not_if_x_exists = { air_base }
//     }
//
// Every key that is not one of the building's own is tried as a modifier type's
// keyword; a later modifier key replaces an earlier one.
//
// CBuildingDataBase holds all types by index, 0 being the null building "nobuilding"
// (CNullBuilding), which lookups never answer as a real type. Province buildings
// (map/provincebuilding.h) are made per province in index order.

#include "core/fixedpoint.h"
#include "core/list.h"
#include "core/string.h"
#include "files/persistent.h"
#include "map/buildingmodifierentry.h"

#include <array>
#include <vector>

class CTechnology;
class CTechnologyCategory;

class CBuilding : public CPersistent, public CModifierEntry
{
public:
	static constexpr int DEFAULT_MAX_LEVEL = 99;

	// The name is added to the keyword table (province blocks use it as a key) and
	// looked up as a localisation key for the display name.
	CBuilding(const CString& name, int index);
	~CBuilding() override;

	void ReadToken(CReader& reader, int key) override;

	// The display name (the name when there is no localised text).
	virtual CString GetName() const { return m_DisplayName; }
	// The localised text of name + "_short".
	virtual CString GetShortName() const;
	virtual bool IsValid() const { return true; }
	// The text of the building's modifier, as a modifier holding only that entry.
	virtual CString GetDescription() const;

	const CString& GetKey() const { return m_Name; }
	int GetKeywordId() const { return m_KeywordId; }
	int GetIndex() const { return m_Index; }
	CFixedPoint GetCost() const { return m_Cost; }
	int GetTime() const { return m_Time; }
	bool RequiresCapital() const { return m_Capital; }
	bool RequiresPort() const { return m_Port; }
	int GetMaxLevel() const { return m_MaxLevel; }
	const CString& GetOnCompletion() const { return m_OnCompletion; }
	CTechnologyCategory* GetOnCompletionCategory() const { return m_pOnCompletionCategory; }
	void SetOnCompletionCategory(CTechnologyCategory* category) { m_pOnCompletionCategory = category; }
	CFixedPoint GetCompletionSize() const { return m_CompletionSize; }
	// The technology that enables the type ("activate_building"); null for none.
	const CTechnology* GetEnablingTechnology() const { return m_pEnablingTechnology; }
	void SetEnablingTechnology(const CTechnology* technology) { m_pEnablingTechnology = technology; }
	bool IsOnMap() const { return m_OnMap; }
	bool IsVisible() const { return m_Visibility; }
	bool NeedsConfirmation() const { return m_Confirm; }
	bool HasOrientation() const { return m_Orientation; }

	int GetProvinceCount() const { return m_ProvinceCount; }
	void ClearProvinceCount() { m_ProvinceCount = 0; }
	void AddProvince() { ++m_ProvinceCount; }

	const CList<CBuilding*>& GetPrerequisites() const { return m_Prerequisites; }
	const CList<CBuilding*>& GetNotIf() const { return m_NotIf; }
	// The names read, until the database resolves them.
	const CList<CString>& GetPrerequisiteNames() const { return m_PrerequisiteNames; }
	const CList<CString>& GetNotIfNames() const { return m_NotIfNames; }

	// Turns the name lists into type lists: unknown names and the type itself are
	// reported on the Error channel and dropped. The name lists are emptied.
	void ResolveLists(const class CBuildingDataBase& database);

private:
	int m_KeywordId;
	CString m_Name;
	CString m_DisplayName;
	int m_Index;
	CFixedPoint m_Cost;
	int m_Time = 0;
	bool m_Capital = false;
	bool m_Port = false;
	int m_MaxLevel = DEFAULT_MAX_LEVEL;
	CString m_OnCompletion;
	CTechnologyCategory* m_pOnCompletionCategory;
	CFixedPoint m_CompletionSize;
	const CTechnology* m_pEnablingTechnology = nullptr;
	bool m_OnMap = false;
	bool m_Visibility = false;
	int m_ProvinceCount = 0;
	CList<CBuilding*> m_Prerequisites;
	CList<CString> m_PrerequisiteNames;
	CList<CBuilding*> m_NotIf;
	CList<CString> m_NotIfNames;
	bool m_Confirm = false;
	bool m_Orientation = false;
};

// The null building type "nobuilding" at index 0 of the database.
class CNullBuilding : public CBuilding
{
public:
	static CNullBuilding* GetInstance();
	~CNullBuilding() override;
	bool IsValid() const override { return false; }

private:
	CNullBuilding();
};

// What the building types ask of the technologies, which install their own while a
// technology database exists (technology/technologydatabase.cpp); until they do, no
// category is found and no one is told.
class CBuildingTechnologyHooks
{
public:
	virtual ~CBuildingTechnologyHooks() = default;

	// The technology category of that key, or null.
	virtual CTechnologyCategory* FindCategory(const CString& key) const
	{
		(void)key;
		return nullptr;
	}
	// A building database's types are about to go: whatever points at them forgets them.
	virtual void ForgetBuildings() {}
};

// The hooks in use (the default ones until the technologies install their own; null puts
// the default ones back).
CBuildingTechnologyHooks& GetBuildingTechnologyHooks();
void SetBuildingTechnologyHooks(CBuildingTechnologyHooks* hooks);

class CBuildingDataBase
{
public:
	static constexpr int BUCKET_COUNT = 511;

	// Made on first use; holds only the null building until Load.
	static CBuildingDataBase& GetInstance();
	static void DestroyInstance();

	// Reads every top-level statement of the buildings file as a building type (the
	// types of an earlier load are deleted first), resolves their lists and logs one
	// Setup line per type. The reader stays the caller's.
	void Load(CReader& reader);
	// Sets each type's completion category from the technology database (through the
	// hooks); a type whose name is found nowhere keeps its category.
	void ResolveCompletionCategories();

	// The last loaded type of that exact name, or null.
	CBuilding* FindBuilding(const CString& name) const;
	CBuilding* GetBuilding(const CString& name) const { return FindBuilding(name); }
	// The type at an index, or null outside 0 .. GetCount() - 1.
	CBuilding* GetBuildingAt(int index) const;
	// The number of types, the null building included.
	int GetCount() const { return static_cast<int>(m_Buildings.size()); }

	// The last types read whose modifier is air capacity, naval capacity and local
	// anti-air; the null building when none is.
	CBuilding* GetAirBase() const { return m_pAirBase; }
	CBuilding* GetNavalBase() const { return m_pNavalBase; }
	CBuilding* GetAntiAir() const { return m_pAntiAir; }

private:
	CBuildingDataBase();
	~CBuildingDataBase();
	CBuildingDataBase(const CBuildingDataBase&) = delete;
	CBuildingDataBase& operator=(const CBuildingDataBase&) = delete;

	void Clear();
	void Add(CBuilding* building);
	static size_t BucketOf(const CString& name);

	// Each bucket lists its types oldest first; lookups search from the newest.
	std::array<std::vector<CBuilding*>, BUCKET_COUNT> m_Buckets;
	std::vector<CBuilding*> m_Buildings; // owned, except the null building at 0
	CBuilding* m_pAirBase;
	CBuilding* m_pNavalBase;
	CBuilding* m_pAntiAir;
};
