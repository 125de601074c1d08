#pragma once
// The small air-war world of the air combat and bombing tests, built in code: German land
// a and b, French land c beyond; Germany and France at war; the sub-unit types the test
// gives; noon of a spring day (no night); a German air base at a. Units made here are
// given back and their provinces left when the world is torn down.

#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../defstesthelpers.h"
#include "../map/areatesthelpers.h"
#include "../map/maptesthelpers.h"
#include "../modifier_test_helpers.h"

#include "combat/combatmanager.h"
#include "core/id.h"
#include "diplomacy/diplomacystatus.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "map/building.h"
#include "map/province.h"
#include "map/unitbaseprovince.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace AirWarWorld
{
// The relation of one country towards another, read from its save form ("war = yes").
inline void SetRelation(char from, char to, const std::string& flags)
{
	StatusTest::Set(AreaTest::TagOf(from), AreaTest::TagOf(to), flags);
}

// The modifier of the kind on the sub-unit (its attack or defence value; 0 without one).
inline CFixedPoint Modifier(const CSubUnit& subUnit, int kind, bool attack)
{
	CFixedPoint value;
	for (const CSubUnit::SCombatModifier& modifier : subUnit.GetCombatModifiers())
		if (modifier.m_Kind == kind)
			value = attack ? modifier.m_AttackBonus : modifier.m_DefenceBonus;
	return value;
}

class CWorld : public ::testing::Test
{
protected:
	// The world with the sub-unit types and, when given, the building types (before the
	// map, so that every province has an entry for each).
	void Build(const char* types, const char* buildings = nullptr)
	{
		if (!IsIdRegistryInitialised())
			InitIdRegistry(0, 1);
		UseSampleCountries();
		DestroyCurrentGameState();
		ModifierTest::ResetModifierDefinitions();
		if (buildings != nullptr)
		{
			CMemorySource source(buildings, false, "buildings.txt");
			CBuildingDataBase::GetInstance().Load(source.Reader());
			m_Buildings = true;
		}
		MapTest::SMapSpec spec;
		spec.rows = {".aabbcc.", ".aabbcc."};
		m_pMap = MapTest::LoadMap(MapTest::WriteMapFolder(m_Folder, spec));
		ASSERT_TRUE(m_pMap && m_pMap->IsLoaded());
		std::vector<CProvince*> provinces;
		for (int id = 0; id < m_pMap->GetProvinceCount(); ++id)
			provinces.push_back(m_pMap->GetProvince(id));
		CCurrentGameState* state = GetCurrentGameState();
		state->SetCountries(CMapWorld::GetCountries());
		state->SetProvinces(provinces);
		for (char land : {'a', 'b'})
			Control(land, 'G');
		Control('c', 'F');
		SetRelation('G', 'F', "war = yes");
		SetRelation('F', 'G', "war = yes");
		AreaTest::TagOf('G').GetCountry()->SetFaction(nullptr);
		AreaTest::TagOf('F').GetCountry()->SetFaction(nullptr);
		AreaTest::CAreaWorld::Build();
		GetSubUnitDataBase().Clear();
		CMemorySource source(types, false, "units.txt");
		GetSubUnitDataBase().LoadFile(source.Reader(), CString("units.txt"));
		// Noon: no night penalty.
		state->SetCurrentDate(CKyvDate("1940.3.4.12"));
		m_pBase = std::make_unique<CUnitBaseProvince>(&Province('a'));
	}
	void TearDown() override
	{
		if (CCombatManager* manager = GetCombatManager())
			manager->Clear();
		for (const std::unique_ptr<CUnit>& unit : m_Units)
		{
			unit->LeaveAllCombats();
			unit->SetOrder(nullptr);
			unit->SetBase(nullptr);
			unit->GetOwner().GetCountry()->RemoveUnit(unit.get());
			unit->SetLocation(static_cast<CProvince*>(nullptr));
		}
		m_Units.clear();
		m_pBase.reset();
		GetSubUnitDataBase().Clear();
		ClearAlliedAreaGroups();
		ClearAccessAreaGroups();
		ClearOwnerAreas();
		DestroyCurrentGameState();
		m_pMap.reset();
		if (m_Buildings)
			CBuildingDataBase::DestroyInstance();
		ModifierTest::ResetModifierDefinitions();
		UseSampleCountries();
	}

	CProvince& Province(char c) const { return *m_pMap->GetProvince(MapTest::IdOf(c)); }
	void Control(char province, char owner)
	{
		Province(province).SetOwner(AreaTest::TagOf(owner));
		Province(province).SetController(AreaTest::TagOf(owner));
	}

	// A unit of the owner with one full sub-unit (strength 100, organisation 50) per type
	// named, of the kind of the first type; a German air unit is based at a.
	CUnit& Unit(const std::vector<const char*>& types, char where, char owner)
	{
		const CSubUnitDefinition* lead = GetSubUnitDataBase().FindByKey(CString(types.front()));
		EXPECT_NE(lead, nullptr) << types.front();
		m_Units.push_back(lead->IsWing()   ? std::unique_ptr<CUnit>(std::make_unique<CAir>())
		                  : lead->IsShip() ? std::unique_ptr<CUnit>(std::make_unique<CNavy>())
		                                   : std::unique_ptr<CUnit>(std::make_unique<CArmy>()));
		CUnit& unit = *m_Units.back();
		unit.SetOwner(AreaTest::TagOf(owner));
		unit.AssignNewId();
		AreaTest::TagOf(owner).GetCountry()->AddUnit(&unit);
		for (const char* type : types)
		{
			const CSubUnitDefinition* definition = GetSubUnitDataBase().FindByKey(CString(type));
			EXPECT_NE(definition, nullptr) << type;
			std::unique_ptr<CSubUnit> subUnit = CSubUnit::CreateFor(*definition);
			subUnit->SetDefinition(*definition);
			subUnit->AssignNewId();
			subUnit->SetStrength(CFixedPoint(100));
			subUnit->SetOrganisation(CFixedPoint(50));
			unit.AddSubUnit(subUnit.release());
		}
		unit.RecalculateCombinedDefinition();
		unit.SetLocation(&Province(where));
		if (unit.IsAir() && owner == 'G')
			unit.SetBase(m_pBase.get());
		return unit;
	}

	CTempFolder m_Folder{"air-war"};
	std::unique_ptr<CMap> m_pMap;
	std::unique_ptr<CUnitBaseProvince> m_pBase;
	std::vector<std::unique_ptr<CUnit>> m_Units;
	bool m_Buildings = false;
};
}  // namespace AirWarWorld
