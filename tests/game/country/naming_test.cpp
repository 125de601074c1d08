// Names of new units and formations, the used-name set, the saved name cursors, and the
// country's names of technology models and levels, from a test localisation that maps
// each key to a text showing the key.

#include "countrytesthelpers.h"

#include "../map/areatesthelpers.h"

#include "../../common/memorysource.h"
#include "core/id.h"
#include "country/construction.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "triggers/trigger.h"
#include "units/subunit.h"
#include "units/theatreprovinces.h"
#include "units/unit.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace CountryTest;

namespace
{
void UseNamingTexts()
{
	std::ifstream csv(std::string(ZORV_FIXTURES) + "/naming/units.csv");
	std::stringstream rows;
	rows << csv.rdbuf();
	CreateTextDatabase(CString(rows.str()), LANGUAGE_ENGLISH);
}

class UnitNaming : public CountryFixture
{
protected:
	void SetUp() override
	{
		CountryFixture::SetUp();
		UseNamingTexts();
	}

	static const CSubUnitDefinition& Type(const char* key)
	{
		const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().Find(key);
		EXPECT_NE(type, nullptr) << key;
		return *type;
	}
	// Replaces the type's name list.
	static void SetNames(CCountry& country, const CSubUnitDefinition& type, std::vector<const char*> names)
	{
		CList<CString>& list = country.AccessMilitary().GetUnitNames()[static_cast<size_t>(type.GetIndex())];
		list.RemoveAll();
		for (const char* name : names)
			list.AddTail(CString(name));
		country.SetUnitNameCounter(type.GetIndex(), 0);
	}
};

// A theatre registered under an id, listing its provinces.
class CTestTheatre : public CReferenceObject, public CTheatreProvinces
{
public:
	CTestTheatre(const CID& id, std::vector<int> provinces) : CReferenceObject(id), m_Provinces(std::move(provinces)) {}
	const std::vector<int>& GetTheatreProvinceIds() const override { return m_Provinces; }

private:
	std::vector<int> m_Provinces;
};
}  // namespace

// The ordinal suffix of each number, golden: 11, 12 and 13 take "th".
TEST_F(UnitNaming, NumberedNamesTakeTheirOrdinalSuffix)
{
	CCountry& germany = Country("GER");
	const CSubUnitDefinition& infantry = Type("infantry");
	SetNames(germany, infantry, {});
	const std::vector<std::pair<int, const char*>> table = {
		{1, "<DIVISION 1st Inf>"},   {2, "<DIVISION 2nd Inf>"},   {3, "<DIVISION 3rd Inf>"},
		{4, "<DIVISION 4th Inf>"},   {11, "<DIVISION 11th Inf>"}, {12, "<DIVISION 12th Inf>"},
		{13, "<DIVISION 13th Inf>"}, {21, "<DIVISION 21st Inf>"}, {22, "<DIVISION 22nd Inf>"},
		{23, "<DIVISION 23rd Inf>"}};
	// Each name, once registered, sends the next search to the next number.
	std::vector<CString> generated(1);
	for (int number = 1; number <= 23; ++number)
	{
		generated.push_back(germany.GenerateUnitName(infantry, 4, nullptr));
		germany.AddNameEntry(generated.back());
	}
	for (const auto& [number, expected] : table)
		EXPECT_EQ(generated[static_cast<size_t>(number)], expected) << number;
}

// Every command level has its key; a level outside the table is named as a division.
TEST_F(UnitNaming, EachCommandLevelHasItsKey)
{
	CCountry& germany = Country("GER");
	const CSubUnitDefinition& fighter = Type("interceptor");
	const std::vector<std::pair<int, const char*>> table = {
		{0, "<THEATRE 1st>"}, {1, "<ARMYGROUP 1st>"}, {2, "<ARMY 1st>"},         {3, "<CORPS 1st>"},
		{5, "<NAVY 1st>"},    {6, "<AIR 1st Ftr>"},   {7, "<DIVISION 1st Ftr>"}, {-1, "<DIVISION 1st Ftr>"}};
	for (const auto& [level, expected] : table)
		EXPECT_EQ(germany.GenerateUnitName(fighter, level, nullptr), expected) << level;
}

// A division takes the free names of its list from the cursor on, wrapping round, and
// falls back to numbered names when the list is used up.
TEST_F(UnitNaming, DivisionListCursorWrapsAndFallsBack)
{
	CCountry& germany = Country("GER");
	const CSubUnitDefinition& infantry = Type("infantry");
	SetNames(germany, infantry, {"Alpha", "Bravo", "Charlie"});
	germany.SetUnitNameCounter(infantry.GetIndex(), 1);
	germany.AddNameEntry("Bravo");
	EXPECT_EQ(germany.GenerateUnitName(infantry, 4, nullptr), "Charlie");
	EXPECT_EQ(germany.GetUnitNameCounter(infantry.GetIndex()), 2);
	// Generating does not reserve: the same name again until it is registered.
	EXPECT_EQ(germany.GenerateUnitName(infantry, 4, nullptr), "Charlie");
	germany.AddNameEntry("Charlie");
	EXPECT_EQ(germany.GenerateUnitName(infantry, 4, nullptr), "Alpha");
	EXPECT_EQ(germany.GetUnitNameCounter(infantry.GetIndex()), 0);
	germany.AddNameEntry("Alpha");
	EXPECT_EQ(germany.GenerateUnitName(infantry, 4, nullptr), "<DIVISION 1st Inf>");
	// Only divisions use the list.
	germany.RemoveNameEntry("Alpha");
	EXPECT_EQ(germany.GenerateUnitName(infantry, 3, nullptr), "<CORPS 1st>");
}

// A name held twice is removed for both holders at once.
TEST_F(UnitNaming, RemovingANameRemovesEveryHolder)
{
	CCountry& germany = Country("GER");
	germany.AddNameEntry("<CORPS 1st>");
	germany.AddNameEntry("<CORPS 1st>");
	EXPECT_EQ(germany.GenerateUnitName(Type("infantry"), 3, nullptr), "<CORPS 2nd>");
	germany.RemoveNameEntry("<CORPS 1st>");
	EXPECT_FALSE(germany.IsNameUsed("<CORPS 1st>"));
	EXPECT_EQ(germany.GenerateUnitName(Type("infantry"), 3, nullptr), "<CORPS 1st>");
}

// A unit's name is the owner's to keep: set on a unit of the country it is taken, so
// the next army named there gets the next number; a new name frees the old one, and the
// unit's end frees its last. A unit without a country registers nothing.
TEST_F(UnitNaming, AUnitsNameIsTakenWhenSetAndFreedWhenReplacedOrGone)
{
	CCountry& germany = Country("GER");
	const CSubUnitDefinition& infantry = Type("infantry");
	SetNames(germany, infantry, {});
	auto* first = new CArmy();
	germany.AddUnit(first);
	first->SetName(germany.GenerateUnitName(infantry, 4, nullptr));
	EXPECT_EQ(first->GetName(), "<DIVISION 1st Inf>");
	auto* second = new CArmy();
	germany.AddUnit(second);
	second->SetName(germany.GenerateUnitName(infantry, 4, nullptr));
	EXPECT_EQ(second->GetName(), "<DIVISION 2nd Inf>") << "no two armies share a name";

	second->SetName("Grossdeutschland");
	EXPECT_TRUE(germany.IsNameUsed("Grossdeutschland"));
	EXPECT_FALSE(germany.IsNameUsed("<DIVISION 2nd Inf>")) << "the old name is free again";

	germany.RemoveUnit(first);
	delete first;
	EXPECT_FALSE(germany.IsNameUsed("<DIVISION 1st Inf>")) << "a unit's end frees its name";
	germany.RemoveUnit(second);
	delete second;
	EXPECT_FALSE(germany.IsNameUsed("Grossdeutschland"));

	CArmy stray;
	stray.SetName("Nobody's");
	EXPECT_FALSE(germany.IsNameUsed("Nobody's"));
}

// A unit that comes from another country (lent, given back, handed over) keeps its name
// where no unit of its new country bears it, and takes the country's next free name of
// its kind where one does; the unit that bore the name first keeps it, still taken. A
// unit that joins as a save's reading adds it keeps its name whatever it is.
TEST_F(UnitNaming, AUnitFromAnotherCountryTakesAFreeNameWhereItsOwnIsTaken)
{
	CCountry& germany = Country("GER");
	CCountry& england = Country("ENG");
	const CSubUnitDefinition& infantry = Type("infantry");
	SetNames(germany, infantry, {});
	SetNames(england, infantry, {});
	std::vector<CUnit*> units;
	auto division = [&](CCountry& country, const char* name, int level) {
		auto* unit = new CArmy();
		CSubUnit* brigade = CSubUnit::CreateFor(infantry).release();
		brigade->SetDefinition(infantry);
		unit->AddSubUnit(brigade);
		unit->SetCommandLevel(level);
		country.AddUnit(unit);
		unit->SetName(name);
		units.push_back(unit);
		return unit;
	};
	auto pass = [](CUnit* unit, CCountry& from, CCountry& to) {
		from.RemoveUnit(unit);
		to.ReceiveUnit(unit);
	};
	const CUnit* own = division(england, "<DIVISION 1st Inf>", CUnit::LEVEL_DIVISION);
	CUnit* lent = division(germany, "<DIVISION 1st Inf>", CUnit::LEVEL_DIVISION);
	CUnit* unique = division(germany, "Grossdeutschland", CUnit::LEVEL_DIVISION);
	const CUnit* army = division(england, "<ARMY 1st>", CUnit::LEVEL_ARMY);
	CUnit* german = division(germany, "<ARMY 1st>", CUnit::LEVEL_ARMY);

	pass(lent, germany, england);
	EXPECT_EQ(lent->GetOwner(), england.GetTag());
	EXPECT_EQ(lent->GetName(), "<DIVISION 2nd Inf>");
	EXPECT_EQ(own->GetName(), "<DIVISION 1st Inf>");
	EXPECT_TRUE(england.IsNameUsed("<DIVISION 1st Inf>")) << "the first holder keeps its name taken";
	EXPECT_TRUE(england.IsNameUsed("<DIVISION 2nd Inf>"));
	EXPECT_EQ(england.GenerateUnitName(infantry, CUnit::LEVEL_DIVISION, nullptr), "<DIVISION 3rd Inf>");
	pass(unique, germany, england);
	EXPECT_EQ(unique->GetName(), "Grossdeutschland");
	pass(german, germany, england);
	EXPECT_EQ(german->GetName(), "<ARMY 2nd>");
	EXPECT_EQ(army->GetName(), "<ARMY 1st>");
	// Back home the lent division keeps the name it took: no German unit bears it.
	pass(lent, england, germany);
	EXPECT_EQ(lent->GetName(), "<DIVISION 2nd Inf>");

	CUnit* read = division(germany, "<DIVISION 1st Inf>", CUnit::LEVEL_DIVISION);
	germany.RemoveUnit(read);
	england.AddUnit(read);
	EXPECT_EQ(read->GetName(), "<DIVISION 1st Inf>");

	// A division still in the queue holds its name as well: it deploys under it later.
	auto* queued = new CMilitaryConstruction;
	england.AddConstruction(queued);
	queued->SetName("<DIVISION 7th Inf>");
	CUnit* annexed = division(germany, "<DIVISION 7th Inf>", CUnit::LEVEL_DIVISION);
	pass(annexed, germany, england);
	EXPECT_NE(annexed->GetName(), "<DIVISION 7th Inf>") << "the queued division's name is taken";
	EXPECT_FALSE(annexed->GetName().IsEmpty());
	EXPECT_EQ(queued->GetOwnName(), "<DIVISION 7th Inf>");
	EXPECT_TRUE(england.IsNameUsed("<DIVISION 7th Inf>"));
	england.RemoveConstruction(queued);
	delete queued;

	for (CUnit* unit : units)
	{
		if (CCountry* owner = unit->GetOwner().GetCountry())
			owner->RemoveUnit(unit);
		delete unit;
	}
}

// The name a unit shows: the country's name for its first sub-unit's type and its level;
// none without sub-units.
TEST_F(UnitNaming, AUnitsNameComesFromItsFirstSubUnitAndItsLevel)
{
	CCountry& germany = Country("GER");
	const CSubUnitDefinition& infantry = Type("infantry");
	SetNames(germany, infantry, {});
	CArmy division;
	EXPECT_EQ(germany.GetUnitName(division, nullptr), "");
	CSubUnit* brigade = CSubUnit::CreateFor(infantry).release();
	brigade->SetDefinition(infantry);
	division.AddSubUnit(brigade);
	EXPECT_EQ(germany.GetUnitName(division, nullptr), "<DIVISION 1st Inf>");
	division.SetCommandLevel(CUnit::LEVEL_CORPS);
	EXPECT_EQ(germany.GetUnitName(division, nullptr), "<CORPS 1st>");
}

// The cursors travel with a save: a machine that loads it names new divisions as the
// one that wrote it; a save without them starts them at 0.
TEST_F(UnitNaming, CursorsAreSavedUnderTheirOwnKey)
{
	CCountry& germany = Country("GER");
	const CSubUnitDefinition& infantry = Type("infantry");
	SetNames(germany, infantry, {"Alpha", "Bravo", "Charlie"});
	germany.SetUnitNameCounter(infantry.GetIndex(), 2);
	const std::string saved = WriteCountry(germany);
	EXPECT_NE(saved.find("unit_name_counters="), std::string::npos) << saved;
	germany.SetUnitNameCounter(infantry.GetIndex(), 0);
	ReadCountries(saved);
	EXPECT_EQ(germany.GetUnitNameCounter(infantry.GetIndex()), 2);
	EXPECT_EQ(WriteCountry(germany), saved);
	// Without the key, and with a position outside the list or an unknown type.
	germany.SetUnitNameCounter(infantry.GetIndex(), 0);
	EXPECT_EQ(WriteCountry(germany).find("unit_name_counters"), std::string::npos);
	ReadCountries("GER = { unit_name_counters = { infantry = 7 no_such_type = 1 } }");
	EXPECT_EQ(germany.GetUnitNameCounter(infantry.GetIndex()), 0);
}

// Model names: the country's key, the general key, then the year of the level, golden.
TEST_F(UnitNaming, ModelNamesFallBackToTheYearOfTheLevel)
{
	CCountry& germany = Country("GER");
	CTechnology weapons(CString("infantry_weapons"), 1);
	weapons.SetYears(1936, 1938, 2);
	const std::vector<std::pair<int, const char*>> years = {
		{1, "<MODEL_TAG> 1936"}, {2, "<MODEL_TAG> 1938"}, {3, "<MODEL_TAG> 1940"}, {4, "<MODEL_TAG> 1942"}};
	for (const auto& [level, expected] : years)
		EXPECT_EQ(germany.GetModelName(weapons, level), expected) << level;
	EXPECT_EQ(germany.GetModelName(weapons, 0), "<Default>");

	CTechnology single(CString("assembly_lines"), 2);
	single.SetYears(1937, 0, 0);
	EXPECT_EQ(germany.GetModelName(single, 3), "<MODEL_TAG> 1937");
	EXPECT_EQ(germany.GetModelName(single, 0), "<NO>");

	CTechnology engines(CString("tank_engines"), 3);
	engines.SetYears(1936, 1938, 2);
	EXPECT_EQ(germany.GetModelName(engines, 2), "<GER_tank_engines_2>");
	EXPECT_EQ(Country("ENG").GetModelName(engines, 2), "<tank_engines_2>");
	{
		// An allow condition: level 0 has no model.
		CMemorySource source("allow = { always = yes }\n");
		ASSERT_TRUE(source.Reader().ReadNext());
		engines.ReadToken(source.Reader(), source.Reader().GetKey().GetId());
		ASSERT_EQ(engines.GetAllow().GetSize(), 1);
	}
	EXPECT_EQ(germany.GetModelName(engines, 0), "<NO>");

	// Level names: the same keys, else the display name with or without the level.
	EXPECT_EQ(germany.GetTechnologyLevelName(engines, 2), "<GER_tank_engines_2>");
	EXPECT_EQ(germany.GetTechnologyLevelName(engines, 4), "<tank_engines>: 4");
	CTechnology plating(CString("armour_plating"), 4);
	EXPECT_EQ(germany.GetTechnologyLevelName(plating, 3), "<armour_plating_3>");
	EXPECT_EQ(germany.GetTechnologyLevelName(plating, 1), "armour_plating");
	EXPECT_EQ(germany.GetTechnologyName(engines, 4), "<tank_engines>");
}

// The technology file gives the years and the allow conditions.
TEST(UnitNamingData, SampleTechnologiesHaveTheirYears)
{
	LoadCountryData(CString(std::string(ZORV_DATA) + "/common"));
	const CTechnology* engines = CTechnologyDataBase::GetInstance().FindTechnology("tank_engines");
	ASSERT_NE(engines, nullptr);
	EXPECT_EQ(engines->GetStartYear(), 1936);
	EXPECT_EQ(engines->GetFirstOffset(), 1938);
	EXPECT_EQ(engines->GetAdditionalOffset(), 2);
	EXPECT_EQ(engines->GetAllow().GetSize(), 1);
	EXPECT_TRUE(CTechnologyDataBase::GetInstance().FindTechnology("assembly_lines")->IsOneLevelOnly());
	EXPECT_TRUE(CTechnologyDataBase::GetInstance().FindCategory("armour_focus")->IsShareable());
	EXPECT_FALSE(CTechnologyDataBase::GetInstance().FindCategory("industry_practical")->IsShareable());
}

// The first theatre command of a theatre is named after its province with the most
// points (the first of equal ones); the second falls back to the numbers from 2 on.
TEST(UnitNamingTheatre, FirstTheatreCommandIsNamedAfterTheBestProvince)
{
	if (!IsIdRegistryInitialised())
		InitIdRegistry(0, 1);
	AreaTest::CAreaWorld world(4, {{1, 2}, {2, 3}, {3, 4}});
	UseNamingTexts();
	const char* names[] = {"", "Aachen", "Bremen", "Coburg", "Dresden"};
	const int points[] = {0, 1, 5, 5, 2};
	for (int id = 1; id <= 4; ++id)
	{
		world.Province(id).GetTemplate()->SetName(names[id]);
		world.Province(id).SetPoints(points[id]);
		world.Province(id).SetTheatre(CID(77, 501));
	}
	CTestTheatre theatre(CID(77, 501), {1, 2, 3, 4});
	CCountry& germany = AreaTest::CountryOf('G');
	CSubUnitDefinition infantry(CString("infantry"), 1);
	EXPECT_EQ(germany.GenerateUnitName(infantry, 0, &world.Province(1)), "<NAMED_THEATHRE Bremen>");
	germany.AddNameEntry("<NAMED_THEATHRE Bremen>");
	EXPECT_EQ(germany.GenerateUnitName(infantry, 0, &world.Province(1)), "<THEATRE 2nd>");
	germany.RemoveNameEntry("<NAMED_THEATHRE Bremen>");
	// A province whose theatre is not registered gets the numbered name.
	world.Province(2).SetTheatre(CID(77, 502));
	EXPECT_EQ(germany.GenerateUnitName(infantry, 0, &world.Province(2)), "<THEATRE 1st>");
	SetTextDatabase(new CTextDatabase());
}
