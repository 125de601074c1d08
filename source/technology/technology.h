#pragma once
// A technology of the technologies folder: a researchable item with a key, its index
// (the load position, which its "id" must repeat), a folder of the technology screen, a
// difficulty, the years its levels become due, the condition that allows it and what
// each level gives: the statistics of its CTechStatistics base, changes to sub-unit
// types, unit and building types it enables and cost and time changes per sub-unit
// type. Completing it trains its "on_completion" category.
//
//     tank_engines = {
//         id = 3  folder = armour_folder  on_completion = armour_focus  difficulty = 4
//         start_year = 1936  first_offset = 1938  additional_offset = 2
//         research_bonus_from = { armour_focus = 0.5 armour_practical = 0.25 }
//         allow = { always = yes }
//         armor_brigade = { maximum_speed = 0.5 }      a sub-unit type's change per level
//         build_cost_ic_modifier = { -0.1 0 0.05 }     by sub-unit type index from 0
//         activate_unit = armor_brigade  activate_building = radar_station
//         ic_modifier = 0.05                           statistics, combat events, order kinds
//     }
//
// Level 1 is due in start_year, level 2 in first_offset, every further level
// additional_offset years later; with additional_offset 0 the technology has one level.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "technology/techstatistics.h"

#include <memory>
#include <vector>

class CAndTrigger;
class CBuilding;
class CSubUnitDefinition;
class CTechnologyCategory;
class CTechnologyFolder;

// Destroys a technology's allow condition. The condition is a trigger, which stands above
// the technologies: the research conditions make, read and destroy it
// (triggers/researchconditions.cpp).
struct CAllowDeleter
{
	void operator()(CAndTrigger* allow) const;
};

// One research bonus entry of a technology: the knowledge of a category, by weight,
// makes the technology cheaper.
struct CResearchBonus
{
	const CTechnologyCategory* _pCategory = nullptr;
	CFixedPoint _vWeight;
};

class CTechnology : public CTechStatistics
{
public:
	// The defaults: the null category and folder, no sub-unit changes, no enabled types,
	// "change" and "can_upgrade" true, one zero modifier per sub-unit type of the
	// sub-unit database as it stands.
	CTechnology(const CString& key, int index);
	~CTechnology() override;
	CTechnology(const CTechnology&) = delete;
	CTechnology& operator=(const CTechnology&) = delete;

	// One statement of the technology's block; what the technology does not know itself
	// goes to the statistics.
	void ReadToken(CReader& reader, int key) override;

	// The localised key.
	virtual const CString& GetName() const { return m_Name; }
	// The localised key with "_short".
	virtual CString GetShortName() const;
	// False only for the null technology.
	virtual bool IsValid() const { return true; }

	const CString& GetKey() const { return m_Key; }
	int GetKeywordId() const { return m_KeywordId; }
	int GetIndex() const { return m_Index; }

	const CAndTrigger& GetAllow() const { return *m_pAllow; }
	// True when the allow condition holds a statement (defined with the condition).
	bool HasAllow() const;
	bool IsChange() const { return m_Change; }
	bool CanUpgrade() const { return m_CanUpgrade; }
	const CTechnologyCategory& GetOnCompletion() const { return *m_pOnCompletion; }
	const CTechnologyFolder& GetFolder() const { return *m_pFolder; }
	int GetDifficulty() const { return m_Difficulty; }
	int GetStartYear() const { return m_StartYear; }
	int GetFirstOffset() const { return m_FirstOffset; }
	int GetAdditionalOffset() const { return m_AdditionalOffset; }
	void SetYears(int startYear, int firstOffset, int additionalOffset)
	{
		m_StartYear = startYear;
		m_FirstOffset = firstOffset;
		m_AdditionalOffset = additionalOffset;
	}
	bool IsOneLevelOnly() const { return m_AdditionalOffset == 0; }
	// The year a level is due: start_year up to level 1, first_offset at level 2, then
	// additional_offset more per level.
	int GetYearOfLevel(int level) const;

	// The sub-unit changes per level, in file order; each has its type's key and index.
	const std::vector<std::unique_ptr<CSubUnitDefinition>>& GetSubUnitChanges() const { return m_SubUnitChanges; }
	// Appends a change for a type and makes the technology one of the type's components.
	CSubUnitDefinition& AddSubUnitChange(CSubUnitDefinition& type);
	// Whether one of the changes is of the type.
	bool AffectsSubUnit(int typeIndex) const;
	const std::vector<CResearchBonus>& GetResearchBonus() const { return m_ResearchBonus; }

	// Per sub-unit type index; 0 outside.
	CFixedPoint GetBuildCostICModifier(int type) const { return At(m_ICModifiers, type); }
	CFixedPoint GetBuildCostMPModifier(int type) const { return At(m_ManpowerModifiers, type); }
	CFixedPoint GetBuildTimeModifier(int type) const { return At(m_TimeModifiers, type); }

	// The enabled unit type (the null sub-unit type when none) and building (the null
	// building when none).
	const CSubUnitDefinition& GetEnableUnit() const { return *m_pEnabledUnit; }
	const CBuilding& GetEnableBuilding() const { return *m_pEnabledBuilding; }
	// Back to none, for a reload of the types' database.
	void ForgetEnabledUnit();
	void ForgetEnabledBuilding();

	// Whether the country may research it: not a one-level technology it has, and the
	// allow condition holds for the country (these two are built with the conditions,
	// triggers/researchconditions.cpp).
	bool CanResearch(const CCountryTag& country) const;
	// "ALREADY_RESEARCHED" for a one-level technology the country has, else the allow
	// condition's lines for the country.
	CString GetResearchTooltip(const CCountryTag& country) const;
	// The technology screen's description of a level: the country's own text of the
	// level, the level's, or the technology's "_desc" text.
	CString GetDescription(const CCountryTag& country, int level) const;
	// The effects of a number of levels: enabled types (for one level), the sub-unit
	// changes (of one type when given), then the statistics lines.
	CString GetEffectsDescription(int levels, const CSubUnitDefinition* type = nullptr) const;

private:
	// An empty allow condition, and the "allow" block read into it.
	static std::unique_ptr<CAndTrigger, CAllowDeleter> MakeAllow();
	void ReadAllow(CReader& reader);

	static CFixedPoint At(const std::vector<CFixedPoint>& values, int type)
	{
		return type >= 0 && static_cast<size_t>(type) < values.size() ? values[static_cast<size_t>(type)] : CFixedPoint();
	}

	CString m_Key;
	CString m_Name;
	int m_KeywordId;
	int m_Index;
	std::unique_ptr<CAndTrigger, CAllowDeleter> m_pAllow;
	bool m_Change = true;
	const CTechnologyCategory* m_pOnCompletion;
	const CTechnologyFolder* m_pFolder;
	std::vector<std::unique_ptr<CSubUnitDefinition>> m_SubUnitChanges;
	std::vector<CResearchBonus> m_ResearchBonus;
	int m_StartYear = 0;
	int m_FirstOffset = 0;
	int m_AdditionalOffset = 0;
	int m_Difficulty = 0;
	std::vector<CFixedPoint> m_ICModifiers;
	std::vector<CFixedPoint> m_ManpowerModifiers;
	std::vector<CFixedPoint> m_TimeModifiers;
	const CSubUnitDefinition* m_pEnabledUnit;
	const CBuilding* m_pEnabledBuilding;
	bool m_CanUpgrade = true;
};

// The technology that stands for none ("notech", index 0).
class CNullTechnology : public CTechnology
{
public:
	CNullTechnology();
	bool IsValid() const override { return false; }
};
