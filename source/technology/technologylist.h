#pragma once
// The technologies, as far as countries and units need them until research is built:
// every "*.txt" of the technologies folder, each top-level block one technology with an
// index in load order (0 the null technology) that its "id" must repeat:
//
//     tank_engines = {
//         id = 3  folder = armour_folder  on_completion = armour_focus  difficulty = 4
//         start_year = 1936  first_offset = 1938  additional_offset = 2
//         allow = { armour_plating = 1 }
//         armor_brigade = { soft_attack = 0.25 maximum_speed = 0.5 }
//     }
//
// Level 1 is the model of start_year, level 2 of first_offset, and every further level
// comes additional_offset years later; a technology without additional_offset has one
// level only. A block keyed by a sub-unit type's key is a per-type change record: the
// statistics it adds to sub-units of that type per level. Reading one makes the
// technology a component of the type. The effects on the country's own statistics are
// research's; they are passed over here.

#include "core/fixedpoint.h"
#include "country/namedregistry.h"

#include <memory>
#include <vector>

class CSubUnitDefinition;

class CTechnologyEntry : public CNamedDefinition
{
public:
	CTechnologyEntry(const CString& key, int index);
	~CTechnologyEntry() override;

	// One statement of the technology's block.
	void ReadStatement(CReader& reader);

	// The category whose knowledge completing the technology trains ("on_completion");
	// the category index, 0 when none.
	int GetCategory() const { return m_Category; }
	void SetCategory(int category) { m_Category = category; }
	int GetOnCompletion() const { return m_Category; }
	// The folder of the technology screen; 0 the null folder.
	int GetFolder() const { return m_Folder; }
	int GetDifficulty() const { return m_Difficulty; }
	int GetStartYear() const { return m_StartYear; }
	int GetFirstOffset() const { return m_FirstOffset; }
	int GetAdditionalOffset() const { return m_AdditionalOffset; }
	bool IsOneLevelOnly() const { return m_AdditionalOffset == 0; }
	void SetYears(int startYear, int firstOffset, int additionalOffset)
	{
		m_StartYear = startYear;
		m_FirstOffset = firstOffset;
		m_AdditionalOffset = additionalOffset;
	}
	// The year of a level's model: start_year up to level 1, first_offset at level 2,
	// additional_offset years more for every level above.
	int GetYearOfLevel(int level) const;
	// The number of conditions of the "allow" block (0 without one).
	int GetAllowConditionCount() const { return m_AllowConditions; }
	void SetAllowConditionCount(int count) { m_AllowConditions = count; }
	// "change": true unless the file says otherwise. A sub-unit component of a technology
	// without it takes the country's current level when its model gives none.
	bool IsChange() const { return m_Change; }
	void SetChange(bool change) { m_Change = change; }
	bool CanUpgrade() const { return m_CanUpgrade; }
	// The sub-unit type that the technology activates ("activate_unit"); 0 for none.
	int GetEnabledUnit() const { return m_EnabledUnit; }

	// The per-type change records, in file order; each has its type's key and index.
	const std::vector<std::unique_ptr<CSubUnitDefinition>>& GetSubUnitChanges() const { return m_SubUnitChanges; }
	// Appends a change record for a type and makes the technology one of its components.
	CSubUnitDefinition& AddSubUnitChange(CSubUnitDefinition& type);
	// Whether a change record has the type index.
	bool AffectsSubUnit(int typeIndex) const;

	// Per sub-unit type index: the IC, manpower and time modifiers (0 outside).
	CFixedPoint GetBuildCostICModifier(int type) const { return At(m_ICModifiers, type); }
	CFixedPoint GetBuildCostMPModifier(int type) const { return At(m_ManpowerModifiers, type); }
	CFixedPoint GetBuildTimeModifier(int type) const { return At(m_TimeModifiers, type); }

private:
	static CFixedPoint At(const std::vector<CFixedPoint>& values, int type)
	{
		return type >= 0 && static_cast<size_t>(type) < values.size() ? values[static_cast<size_t>(type)] : CFixedPoint();
	}

	int m_Category = 0;
	int m_Folder = 0;
	int m_Difficulty = 0;
	int m_StartYear = 0;
	int m_FirstOffset = 0;
	int m_AdditionalOffset = 0;
	int m_AllowConditions = 0;
	bool m_Change = true;
	bool m_CanUpgrade = true;
	int m_EnabledUnit = 0;
	std::vector<std::unique_ptr<CSubUnitDefinition>> m_SubUnitChanges;
	std::vector<CFixedPoint> m_ICModifiers;
	std::vector<CFixedPoint> m_ManpowerModifiers;
	std::vector<CFixedPoint> m_TimeModifiers;
};

class CTechnologyList
{
public:
	static CTechnologyList& GetInstance();
	// Reads the technology blocks of one file, numbering on from the last technology;
	// logs "TECHNOLOGIES loaded <path>' #<count>" and answers the count.
	int LoadFile(CReader& reader, const CString& path);
	void Clear() { m_Registry.Clear("notech"); }
	CTechnologyEntry* Find(const CString& name) const { return m_Registry.Find(name); }
	// Index 0 (and any index outside the list) answers the null technology.
	CTechnologyEntry& Get(int index) const { return m_Registry.Get(index); }
	int GetCount() const { return m_Registry.GetCount(); }

private:
	CNamedRegistry<CTechnologyEntry> m_Registry{"notech"};
};
