#pragma once
// Rebel types: the kinds of uprising read from "rebel_types.txt", one block per type:
//
//     nationalists = {
//         area = nation                 # "nation": bound to the country it rose in
//         independence = yes            # fights for a dead country of the province
//         defection = none              # anything but "none" lets provinces defect
//         defect_delay = 6              # months (default YEARS_UNTIL_BROKEN x 12)
//         resilient = yes  smart = no  reinforcing = no  auto_convert = no
//         unit = militia_brigade  ideology = nationalist
//         spawn_chance = { days = 5 }           # weight when a revolt picks its type
//         movement_evaluation = { days = 1 }    # weight of a province to march to
//         siege_won_trigger = { } siege_won_effect = { }
//         can_enforce_trigger = { } demands_enforced_effect = { }
//     }
//
// The database keeps the types in file order and by key; types do not change after
// loading.

#include "core/string.h"
#include "core/fixedpoint.h"
#include "defs/countrytag.h"
#include "files/persistent.h"
#include "politics/politicsscripts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

class CEventScope;
struct CID;
class CIdeology;
class CProvince;
class CSubUnitDefinition;

class CRebelType : public CPersistent
{
public:
	// A type with every default: area true, the null ideology and sub-unit definition,
	// the defect delay taken from the defines now.
	CRebelType(const CString& key, int keyword);

	// Known keys set their field; an unknown key is reported "Unexpected" and skipped.
	void ReadToken(CReader& reader, int key) override;

	const CString& GetKey() const { return m_Key; }
	int GetKeyword() const { return m_Keyword; }
	// The localised key + "_title"; the others are plain keys the faction localises.
	CString GetTitle() const;
	CString GetNameKey() const { return m_Key + "_name"; }
	CString GetDescriptionKey() const { return m_Key + "_desc"; }
	CString GetArmyKey() const { return m_Key + "_army"; }
	// The description of the siege won effect in the scope.
	CString GetSiegeWonDescription(const CEventScope& scope) const;
	// The siege won script of the faction's siege of the province, in a scope of both seeded
	// with seed: when the condition holds, announce is given the scope before the effect
	// runs in it (so that it can describe the effect). True when the condition held.
	bool RunSiegeWon(int32_t seed, int province, const CID& faction,
	                 const std::function<void(const CEventScope&)>& announce) const;
	// The movement evaluation of one move pick, in one scope seeded with seed that every
	// weighing of the pick shares: pick is given the weighing (a province id to its weight).
	void WeighMoveTargets(int32_t seed, const std::function<void(const std::function<CFixedPoint(int)>&)>& pick) const;

	// The country the type fights for in the province: the empty tag without
	// independence, without a province or a valid owner area, or when no dead country
	// has a core there or its historical capital there or next to it.
	CCountryTag GetIndependenceTag(const CProvince* province) const;

	const CMeanTimeToHappen& GetSpawnChance() const { return *m_pSpawnChance; }
	const CMeanTimeToHappen& GetMovementEvaluation() const { return *m_pMovementEvaluation; }
	const CAndTrigger& GetSiegeWonTrigger() const { return *m_pSiegeWonTrigger; }
	const CAndTrigger& GetCanEnforceTrigger() const { return *m_pCanEnforceTrigger; }
	const CScriptEffect& GetSiegeWonEffect() const { return *m_pSiegeWonEffect; }
	const CScriptEffect& GetDemandsEnforcedEffect() const { return *m_pDemandsEnforcedEffect; }
	bool IsArea() const { return m_Area; }
	const CIdeology* GetIdeology() const { return m_pIdeology; }
	const CSubUnitDefinition* GetUnit() const { return m_pUnit; }
	bool HasDefection() const { return m_Defection; }
	bool HasIndependence() const { return m_Independence; }
	int GetDefectDelay() const { return m_DefectDelay; }
	bool IsResilient() const { return m_Resilient; }
	bool IsReinforcing() const { return m_Reinforcing; }
	bool IsSmart() const { return m_Smart; }
	bool IsAutoConvert() const { return m_AutoConvert; }

	// Tests and tools set the flags directly.
	void SetArea(bool value) { m_Area = value; }
	void SetDefection(bool value) { m_Defection = value; }
	void SetIndependence(bool value) { m_Independence = value; }
	void SetDefectDelay(int months) { m_DefectDelay = months; }
	void SetResilient(bool value) { m_Resilient = value; }
	void SetSmart(bool value) { m_Smart = value; }
	void SetReinforcing(bool value) { m_Reinforcing = value; }
	void SetAutoConvert(bool value) { m_AutoConvert = value; }
	void SetUnit(const CSubUnitDefinition* unit) { m_pUnit = unit; }
	void SetIdeology(const CIdeology* ideology) { m_pIdeology = ideology; }

private:
	CString m_Key;
	int m_Keyword;
	TPoliticsScript<CMeanTimeToHappen> m_pSpawnChance = MakePoliticsMeanTime();
	TPoliticsScript<CMeanTimeToHappen> m_pMovementEvaluation = MakePoliticsMeanTime();
	TPoliticsScript<CAndTrigger> m_pSiegeWonTrigger = MakePoliticsCondition();
	TPoliticsScript<CAndTrigger> m_pCanEnforceTrigger = MakePoliticsCondition();
	TPoliticsScript<CScriptEffect> m_pSiegeWonEffect = MakePoliticsEffect();
	TPoliticsScript<CScriptEffect> m_pDemandsEnforcedEffect = MakePoliticsEffect();
	bool m_Area = true;
	const CIdeology* m_pIdeology;
	const CSubUnitDefinition* m_pUnit;
	bool m_Defection = false;
	bool m_Independence = false;
	int m_DefectDelay;
	bool m_Resilient = false;
	bool m_Reinforcing = false;
	bool m_Smart = false;
	bool m_AutoConvert = false;
};

class CRebelTypeDataBase
{
public:
	static CRebelTypeDataBase& GetInstance();

	// Replaces the types with the file's, in file order; a key given twice gives two
	// types, and Find answers the later. Logs "Rebel Type #n tag = key" per type.
	void Load(CReader& reader);
	void Clear();
	int GetCount() const { return static_cast<int>(m_Types.size()); }
	CRebelType* GetType(int index) const;
	CRebelType* Find(const CString& name) const;
	// Appends a type with defaults (tests and tools); the database owns it.
	CRebelType* AddType(const CString& key);

	// The type of a revolt in the province: that of the rebel faction present when the
	// rebels control it; else the first type with the highest spawn weight above 0 in
	// the owner's scope, independence types only where they find a country.
	CRebelType* SelectRebelType(const CProvince& province) const;

private:
	std::vector<std::unique_ptr<CRebelType>> m_Types;
	std::unordered_map<std::string, CRebelType*> m_ByKey;
};
