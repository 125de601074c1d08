// The country block: the save round trip, the reader's error texts and the written form.

#include "../units/unittestkit.h"
#include "countrytesthelpers.h"

#include "defs/graphicalculturetype.h"
#include "diplomacy/diplomacystatus.h"
#include "country/distributionsetting.h"
#include "politics/ideology.h"
#include "politics/ministers.h"
#include "politics/spypresence.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "triggers/triggeredmodifier.h"
#include "units/unit.h"

#include <sstream>
#include <tuple>

using namespace CountryTest;

namespace
{
std::string WriteAll()
{
	std::string text;
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 1; index < countries.GetCount(); ++index)
		text += WriteCountry(*countries.GetCountry(index));
	return text;
}

bool Contains(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}
}  // namespace

TEST_F(CountryFixture, SaveRoundTripIsByteIdentical)
{
	// Give the countries some state that only saves carry.
	CCountry& germany = Country("GER");
	germany.GetOwnedProvinces().AddTail(12);
	Country("ITA").GetOwnedProvinces().AddTail(40);
	germany.GetPolitics().SetLastRebelAcceptance(CKyvDate("1937.3.4.5"));
	germany.AccessMissions().SetLast("secure_the_rhine");
	germany.SetCategorySkill(2, CFixedPoint(3));
	germany.GrantTechnologyShare(3, &Country("ITA"));
	germany.GetSpyPresence(2)->SetLevel(CFixedPoint(4));
	germany.GetSpyPresence(2)->SetLastMissionChangeDate(CKyvDate("1936.5.1.0"));
	germany.AddTimedModifier("initial_mobilization", 10);
	germany.SetWarExhaustion(CFixedPoint::FromRaw(1250));
	m_Environment.m_Player = germany.GetTag();
	const std::string before = "GER = {\n\tarmy = { location = 12 name = \"1. Armee\" }\n\tarmy = { name = \"lost\" }\n"
	                           "\tmilitary_construction = { days = 30 }\n\tconvoy = { start = 1 end = 2 }\n"
	                           "\tdeclarewar = { target = ENG }\n}\n";
	ReadCountries(before);
	ASSERT_EQ(germany.GetUnits().GetSize(), 1);  // the army without a location is gone

	const std::string first = WriteAll();
	EXPECT_TRUE(Contains(first, "human=yes"));
	EXPECT_TRUE(Contains(first, "ITA=\n{\n\tvalue=50.000\n\tthreat=0.000\n}")) << first.substr(0, 3000);
	EXPECT_TRUE(Contains(first, "shared_technologies=")) << "GER shares a category with ITA";
	// The research list of the country file, by name, the unknown technology left out.
	EXPECT_TRUE(Contains(first, "\nresearch=infantry_weapons\nresearch=tank_engines\nlast_election=")) << first.substr(0, 2000);
	EXPECT_FALSE(Contains(first, "no_such_technology"));
	// The politics: the government's key, the seats' minister numbers, both party tables
	// as "data" lists of percentages (the file's 60/20/20), the ruling ideology.
	EXPECT_TRUE(Contains(first, "government=national_socialism\n"));
	EXPECT_TRUE(Contains(first, "head_of_state=1001\n"));
	EXPECT_TRUE(Contains(first, "0.000 60.000 20.000 20.000 0.000 ")) << first.substr(0, 3000);
	EXPECT_TRUE(Contains(first, "\nideology=\"national_socialist\"\n"));

	// A fresh database from the data files, every country reset as before a load,
	// then the save read into it.
	LoadCountryData(CString(FixtureCommon()));
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 0; index < countries.GetCount(); ++index)
		countries.GetCountry(index)->Reset();
	Country("GER").GetOwnedProvinces().AddTail(12);
	Country("ITA").GetOwnedProvinces().AddTail(40);
	CCapturedLog log;
	ReadCountries(first);
	for (const std::string& line : log.Lines(LOG_ERROR))
		ADD_FAILURE() << line;
	m_Environment.m_Player = Country("GER").GetTag();
	EXPECT_EQ(WriteAll(), first);
}

TEST_F(CountryFixture, BinaryRoundTripKeepsEveryCountry)
{
	Country("GER").GetOwnedProvinces().AddTail(1);
	Country("GER").GrantTechnologyShare(2, &Country("ENG"));
	auto writeBinary = [] {
		return WrittenBinary([](CWriter& writer) {
			CCountryDataBase& countries = CCountryDataBase::GetInstance();
			for (int index = 1; index < countries.GetCount(); ++index)
				writer.WriteNamedObject(CString(countries.GetTag(index).GetTag()), *countries.GetCountry(index));
		});
	};
	const std::string first = writeBinary();
	const std::string text = WriteAll();
	LoadCountryData(CString(FixtureCommon()));
	Country("GER").GetOwnedProvinces().AddTail(1);
	CCapturedLog log;
	{
		CMemorySource source(first, true, "save.bin");
		CReader& reader = source.Reader();
		while (reader.ReadNext())
			reader.ReadObject(*CCountryDataBase::GetInstance().FindTag(reader.GetKey().GetString()).GetCountry());
		EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText().GetCharPtr();
	}
	for (const std::string& line : log.Lines(LOG_ERROR))
		ADD_FAILURE() << line;
	EXPECT_EQ(writeBinary(), first);
	EXPECT_EQ(WriteAll(), text);
}

TEST_F(CountryFixture, ReaderErrorsNameFileAndLineAndReadingGoesOn)
{
	const struct
	{
		const char* statement;
		const char* error;
	} cases[] = {
		{"economic_law = no_such_law", "Unknown law ==>'no_such_law'<==  in lines.txt # 2\n"},
		{"head_of_state = 424242", "Unknown minister ==>'424242'<==  in lines.txt # 2\n"},
		{"no_such_key = { a = 1 }", "Unknown tag ==>'no_such_key'<==  in country file lines.txt # 2\n"},
		{"XXX = { value = 5 }", "Unknown tag ==>'XXX'<==  in country file lines.txt # 2\n"},
		{"ideology = no_such_ideology", "Error: unknown ideology 'no_such_ideology', file: lines.txt line: 2\n"},
		{"government = no_such_government", nullptr},
		{"graphical_culture = no_such_culture", nullptr},
		{"research = no_such_technology", nullptr},
		{"unit_names = { no_such_type = { \"A\" \"B\" } infantry = { \"Z\" } }", nullptr},
		{"active_leaders = { 777 = { skill = 3 capital = 99 } }", nullptr},
		{"modifier = { modifier = \"no_such_modifier\" date = \"1936.1.1.0\" }", nullptr},
		{"human = yes", nullptr},
	};
	for (const auto& entry : cases)
	{
		SCOPED_TRACE(entry.statement);
		CCountry& country = Country("FRA");
		country.Reset();
		const CGovernment* government = country.GetGovernment();
		CCapturedLog log;
		CMemorySource source(std::string("graphical_culture = western_gfx\n") + entry.statement + "\ncapital = 77\n",
		                     false, "lines.txt");
		country.ReadBlock(source.Reader());
		EXPECT_EQ(country.GetCapitalId(), 77);  // the statement after it is read
		EXPECT_EQ(country.GetGovernment(), government);
		EXPECT_TRUE(country.GetTimedModifiers().IsEmpty());
		if (entry.error == nullptr)
		{
			for (const std::string& line : log.Lines(LOG_ERROR))
				ADD_FAILURE() << line;
		}
		else
		{
			ASSERT_EQ(log.Lines(LOG_ERROR).size(), 1u);
			EXPECT_EQ(log.Lines(LOG_ERROR)[0], entry.error);
		}
	}
	// "Z" is read after the unknown type's list, and appended to the file's two names.
	EXPECT_EQ(Country("FRA").GetUnitNames(1).GetSize(), 3);
}

TEST_F(CountryFixture, MissingGraphicalCultureBecomesGenericWithOneError)
{
	CCountry& country = Country("ENG");
	country.AccessIdentity().SetGraphicalCulture(nullptr);
	CCapturedLog log;
	CMemorySource source("capital = 3\n");
	country.ReadBlock(source.Reader());
	ASSERT_NE(country.GetGraphicalCulture(), nullptr);
	EXPECT_EQ(country.GetGraphicalCulture()->GetKey().GetStdString(), "Generic");
	ASSERT_EQ(log.Lines(LOG_ERROR).size(), 1u);
	EXPECT_EQ(log.Lines(LOG_ERROR)[0], "No gfxculturetype set for ENG\n");
}

TEST_F(CountryFixture, WrittenKeysFollowTheirConditions)
{
	CCountry& country = Country("FRA");
	CMemorySource source("election = no\ndistribution = { 20 20 20 20 20 99 }\nleadership = { -1 0.5 150 0.25 }\n"
	                     "last_mission = \"no_mission\"\n");
	country.ReadBlock(source.Reader());
	EXPECT_FALSE(country.HasElections());
	for (const CDistributionSetting* slider : country.GetDistribution())
		EXPECT_NEAR(slider->GetValue().Get(), 0.2f, 0.0001f);
	const auto& leadership = country.GetLeadershipDistribution();
	EXPECT_EQ(leadership[0]->GetValue().GetRaw(), 0);
	EXPECT_NEAR(leadership[1]->GetValue().Get(), 0.5f, 0.0001f);
	// 150 is a percentage (1.5 after the division by 100): a share is at most the whole pool.
	EXPECT_EQ(leadership[2]->GetValue(), CFixedPoint64(1));

	CDiplomacyStatus* withEngland = country.GetRelation(Country("ENG").GetTag().GetIndex());
	withEngland->SetValue(CFixedPoint(0));
	withEngland->SetThreat(CFixedPoint(0));
	const std::string text = WriteCountry(country);
	EXPECT_TRUE(Contains(text, "\nelection=no\n"));
	EXPECT_TRUE(Contains(text, "\nlast_election=\"1.1.1.0\"\n")) << text;
	EXPECT_FALSE(Contains(text, "last_rebel_acceptance"));
	EXPECT_FALSE(Contains(text, "last_mission="));
	EXPECT_FALSE(Contains(text, "human="));       // no player
	EXPECT_FALSE(Contains(text, "ENG=\n"));      // ENG owns no province, and the relation holds nothing
	EXPECT_FALSE(Contains(text, "shared_technologies"));
	EXPECT_FALSE(Contains(text, "slider_locks"));
	EXPECT_TRUE(Contains(text, "\ndistribution={0.19998 0.19998 0.19998 0.19998 0.19998 }\n")) << text;

	// A relation with a country without land is kept once it holds something: the country can
	// take land again and goes on with it. The rebels' relations are never written.
	withEngland->SetValue(CFixedPoint(25));
	EXPECT_TRUE(Contains(WriteCountry(country), "\nENG=\n{\n\tvalue=25.000\n"));
	country.GetRelation(Country("REB").GetTag().GetIndex())->SetValue(CFixedPoint(25));
	EXPECT_FALSE(Contains(WriteCountry(country), "\nREB=\n"));

	m_Environment.m_Player = Country("REB").GetTag();
	EXPECT_FALSE(Contains(WriteCountry(Country("REB")), "human="));
	EXPECT_TRUE(Contains(WriteCountry(Country("REB")), "slider_locks="));
}

TEST_F(CountryFixture, SaveIndexesAreBoundsChecked)
{
	CCountry& country = Country("USA");
	CCapturedLog log;
	CMemorySource source("spy_priority = { 1 2 3 4 5 6 7 8 9 10 11 12 }\n"
	                     "spy_allocation = { 1 2 3 4 5 6 7 99 9 10 }\n"
	                     "spy_date = { \"1936.1.1\" \"1936.1.1\" \"1936.1.1\" \"1936.1.1\" \"1936.1.1\" \"1936.1.1\" "
	                     "\"1936.1.1\" \"1936.1.1\" \"1936.1.1\" }\n"
	                     "spy_mission = { 1 1 1 1 1 1 1 1 1 1 1 }\n"
	                     "shared_technologies = { 1 99 1 -4 500 2 -1 2 2 }\n"
	                     "slider_locks = { 1 1 1 1 1 1 1 1 }\n");
	country.ReadBlock(source.Reader());
	EXPECT_EQ(country.GetSpyPresence(7)->GetPriority(), 8);
	EXPECT_EQ(country.GetSpyPresence(7)->GetLevel(), CFixedPoint(CSpyPresence::MAX_SPY_LEVEL));
	EXPECT_EQ(country.GetSliderLocks().size(), 5u);
	for (int category = 0; category < 6; ++category)
		EXPECT_TRUE(country.GetTechnologyLicensor(category).IsNull()) << category;
	EXPECT_TRUE(Country("GER").GetGrantedShares().empty());
}

TEST_F(CountryFixture, IdleShipsReadFromASaveAreNeverFewerThanNone)
{
	CCountry& country = Country("USA");
	for (const auto& [text, transports, escorts] :
	     {std::tuple{"convoys = 12 escorts = 3", 12, 3}, std::tuple{"convoys = -2147483648 escorts = -1", 0, 0}})
	{
		SCOPED_TRACE(text);
		CMemorySource source(text);
		country.ReadBlock(source.Reader());
		EXPECT_EQ(country.GetIdleTransports(), transports);
		EXPECT_EQ(country.GetIdleEscorts(), escorts);
	}
}

TEST_F(CountryFixture, ResearchIsReadByNameOnce)
{
	CCountry& germany = Country("GER");
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	std::vector<std::string> names;
	for (int technology : germany.GetResearch())
		names.emplace_back(technologies.GetTechnologyByIndex(technology).GetKey().GetStdString());
	EXPECT_EQ(names, (std::vector<std::string>{"infantry_weapons", "tank_engines"}));
	EXPECT_EQ(technologies.FindTechnology("tank_engines")->GetOnCompletion().GetIndex(),
	          CTechnologyDataBase::GetInstance().FindCategory("armour_focus")->GetIndex());

	// Named again, or in another letter case that is no name of the list: no change.
	ReadCountries("GER = { research = infantry_weapons research = Tank_Engines research = assembly_lines }\n");
	names.clear();
	for (int technology : germany.GetResearch())
		names.emplace_back(technologies.GetTechnologyByIndex(technology).GetKey().GetStdString());
	EXPECT_EQ(names, (std::vector<std::string>{"infantry_weapons", "tank_engines", "assembly_lines"}));
}

TEST_F(CountryFixture, RulingIdeologyFallsBackToTheHeadOfState)
{
	// ITA's file names no ideology; its head of state is fascistic.
	ASSERT_NE(Country("ITA").GetRulingIdeology(), nullptr);
	EXPECT_EQ(Country("ITA").GetRulingIdeology()->GetKey().GetStdString(), "fascistic");
	// A named ideology stays.
	EXPECT_EQ(Country("ENG").GetRulingIdeology()->GetKey().GetStdString(), "social_conservative");

	// An unknown ideology falls back too; without a head of state it stays null.
	CCountry& france = Country("FRA");
	ReadCountries("FRA = { ideology = \"no_such_ideology\" }\n");
	EXPECT_EQ(france.GetRulingIdeology()->GetKey().GetStdString(), "social_democrat");
	france.GetPolitics().GetMinisters()[1] = &CMinister::GetNull();
	ReadCountries("FRA = { ideology = \"no_such_ideology\" }\n");
	EXPECT_EQ(france.GetRulingIdeology(), nullptr);
}

TEST_F(CountryFixture, OnlyTopLevelUnitsAreWrittenAndEachNavyOnce)
{
	CCountry& germany = Country("GER");
	// Flies one of the divisions; not one of the country's units.
	CUnit plane(GetKeywordId("air"));
	std::vector<std::unique_ptr<CUnit>> units;
	auto make = [&](const char* keyword, const char* name) -> CUnit& {
		units.push_back(std::make_unique<CUnit>(GetKeywordId(keyword)));
		CMemorySource block(std::string("location = 1 name = \"") + name + "\"\n}");
		units.back()->ReadBlock(block.Reader());
		germany.GetUnits().AddTail(units.back().get());
		return *units.back();
	};
	CUnit& armyGroup = make("armygroup", "group");
	make("corps", "below the group").SetParent(&armyGroup);
	CUnit& fleet = make("navy", "fleet");
	make("division", "at sea 1").SetCarryingNavy(&fleet);
	make("division", "at sea 2").SetCarryingNavy(&fleet);
	make("division", "in the air").SetCarryingAir(&plane);
	// The carrier is a ship of the fleet: the air group based on it is written inside
	// the ship's block, once.
	CSubUnit* carrier = UnitTestKit::AddSubUnit(fleet, CFixedPoint(1), CFixedPoint(1));
	carrier->SetName("carrier");
	CUnit& based = make("air", "on a carrier");
	based.JoinBase(&static_cast<CShip*>(carrier)->GetCarrierBase());
	make("air", "wing");

	std::vector<std::string> written;
	for (int pass = 0; pass < 2; ++pass)  // the written marks start afresh on every save
	{
		const std::string text = WriteCountry(germany);
		written.clear();
		for (std::string::size_type at = text.find("name=\""); at != std::string::npos; at = text.find("name=\"", at + 1))
			written.push_back(text.substr(at + 6, text.find('"', at + 6) - at - 6));
		// The corps is written inside its army group's block, never on its own.
		EXPECT_EQ(written,
		          (std::vector<std::string>{"group", "below the group", "fleet", "carrier", "on a carrier", "wing"}));
		EXPECT_TRUE(Contains(text, "\narmygroup=\n")) << text;
	}
	based.JoinBase(nullptr);
	germany.GetUnits().RemoveAll();
}

TEST_F(CountryFixture, SupportersAreKeptAndSavedOnlyWhenListed)
{
	CCountry& france = Country("FRA");
	const CCountryTag england = Country("ENG").GetTag();
	const CCountryTag italy = Country("ITA").GetTag();
	// An empty list writes no key, so saves of countries without supporters do not change.
	EXPECT_TRUE(france.GetSupporters().IsEmpty());
	EXPECT_FALSE(Contains(WriteCountry(france), "supporters"));

	// The empty tag, the country itself and a repeat are refused.
	struct SCase
	{
		CCountryTag tag;
		bool added;
	};
	for (const SCase& item : {SCase{england, true}, SCase{italy, true}, SCase{england, false},
	                          SCase{CCountryTag(), false}, SCase{france.GetTag(), false}})
		EXPECT_EQ(france.AddSupporter(item.tag), item.added) << item.tag.GetTag();
	EXPECT_EQ(france.GetSupporters().GetSize(), 2);
	EXPECT_TRUE(france.IsSupporter(england));
	EXPECT_FALSE(france.IsSupporter(Country("GER").GetTag()));

	const std::string text = WriteCountry(france);
	EXPECT_TRUE(Contains(text, "supporters=")) << text;
	ASSERT_TRUE(france.RemoveSupporter(england));
	EXPECT_FALSE(france.RemoveSupporter(england));
	EXPECT_FALSE(france.IsSupporter(england));

	// Read back in saved order; unknown tags, the country itself and repeats are left out.
	france.Reset();
	EXPECT_TRUE(france.GetSupporters().IsEmpty());
	CMemorySource source("supporters = { \"ITA\" \"XXX\" \"FRA\" \"ENG\" \"ITA\" }\n");
	france.ReadBlock(source.Reader());
	std::vector<std::string> tags;
	for (const CCountryTag& tag : france.GetSupporters())
		tags.emplace_back(tag.GetTag());
	EXPECT_EQ(tags, (std::vector<std::string>{"ITA", "ENG"}));
}

TEST_F(CountryFixture, TriggeredModifiersThatApplyAreSavedByName)
{
	// What the national modifier adds up between two daily tests: a load keeps it, so
	// that a recalculation before the next test gives the sum of the game that saved.
	CMemorySource data("first_mod = { potential = { always = yes } trigger = { always = yes } global_ic = 0.1 }\n"
	                   "second_mod = { potential = { always = yes } trigger = { always = yes } global_ic = 0.2 }\n",
	                   false, "triggered_modifiers.txt");
	CTriggeredModifierDataBase& database = CTriggeredModifierDataBase::GetInstance();
	database.Load(data.Reader());
	CCountry& france = Country("FRA");
	EXPECT_FALSE(Contains(WriteCountry(france), "triggered_modifiers"));
	france.GetTriggeredModifiers().AddTail(database.GetModifiers()[1]);
	const std::string text = WriteCountry(france);
	EXPECT_TRUE(Contains(text, "triggered_modifiers=")) << text;
	EXPECT_TRUE(Contains(text, "\"second_mod\"")) << text;

	// Read back in saved order; names the data lack and repeats are left out.
	france.Reset();
	EXPECT_TRUE(france.GetTriggeredModifiers().IsEmpty());
	CMemorySource source("triggered_modifiers = { \"second_mod\" \"gone_mod\" \"first_mod\" \"second_mod\" }\n");
	france.ReadBlock(source.Reader());
	std::vector<CModifier*> read;
	for (CModifier* modifier : france.GetTriggeredModifiers())
		read.push_back(modifier);
	EXPECT_EQ(read, (std::vector<CModifier*>{database.GetModifiers()[1], database.GetModifiers()[0]}));
	france.Reset();
	database.Clear();
}

TEST_F(CountryFixture, SlidersKeepWhatTheirLastRunLeftThroughASave)
{
	// The needs that the last daily run left (the production script weighs them until the
	// next run): saved as raw numbers slider by slider, and read back in the same order.
	CCountry& france = Country("FRA");
	auto state = [&france]() {
		std::vector<int64_t> values;
		for (int index = 0; index < CDistributionSetting::_PRODUCTION_numof_; ++index)
			france.GetProductionDistributionAt(index)->SaveWorkingState(values);
		for (int index = 0; index < CDistributionSetting::_LEADERSHIP_numof_; ++index)
			france.GetLeadershipDistributionAt(index)->SaveWorkingState(values);
		return values;
	};
	auto reset = [&france]() {
		for (const auto* sliders : {&france.GetDistribution(), &france.GetLeadershipDistribution()})
			for (CDistributionSetting* slider : *sliders)
				slider->ResetWorkingState();
	};
	const std::vector<int64_t> fresh = state();
	EXPECT_FALSE(Contains(WriteCountry(france), "slider_state")) << "nothing to keep before a run";
	std::vector<int64_t> left(fresh.size());
	for (size_t index = 0; index < left.size(); ++index)
		left[index] = static_cast<int64_t>(index + 1) * 1000003;
	left.front() = int64_t{1} << 40;  // beyond 32 bits
	size_t at = 0;
	for (const auto* sliders : {&france.GetDistribution(), &france.GetLeadershipDistribution()})
		for (CDistributionSetting* slider : *sliders)
			ASSERT_TRUE(slider->RestoreWorkingState(left, at));
	EXPECT_EQ(at, left.size());
	const std::string text = WriteCountry(france);
	ASSERT_TRUE(Contains(text, "slider_state=")) << text;

	reset();
	EXPECT_EQ(state(), fresh);
	CMemorySource source(text.substr(text.find("slider_state")), false, "save.txt");
	france.ReadBlock(source.Reader());
	EXPECT_EQ(state(), left);

	// A list too short for every slider gives back the sliders it covers whole.
	reset();
	CMemorySource shorter("slider_state = { 5 6 7 }\n");
	france.ReadBlock(shorter.Reader());
	std::vector<int64_t> expected = fresh;
	expected[0] = 5;
	expected[1] = 6;
	EXPECT_EQ(state(), expected);
	reset();
}

TEST_F(CountryFixture, TheNamesInUseComeBackAsTheSavingGameHeldThem)
{
	CCountry& germany = Country("GER");
	const std::string units = "GER = {\n\tarmy = { location = 12 name = \"1st Test Division\" }\n"
	                          "\tarmy = { location = 12 name = \"Twin Division\" }\n}\n";
	ReadCountries(units);
	germany.ApplySavedUsedNames();
	const std::string plain = WriteCountry(germany);
	EXPECT_FALSE(Contains(plain, "names_in_use")) << "the units' own names need no list";
	EXPECT_FALSE(Contains(plain, "names_released"));

	// A name held with no unit bearing it (a unit lent to another country keeps its name
	// here), and one that another holder's going freed while a unit still bears it.
	germany.AddNameEntry("Lent Division");
	germany.RemoveNameEntry("Twin Division");
	const std::string saved = WriteCountry(germany);
	EXPECT_TRUE(Contains(saved, "names_in_use=\n{\n\t\"Lent Division\"\n}")) << saved;
	EXPECT_TRUE(Contains(saved, "names_released=\n{\n\t\"Twin Division\"\n}")) << saved;

	struct SCase
	{
		const char* name;
		const std::string* text;
		bool lent;
		bool twin;
	};
	for (const SCase& c : {SCase{"with the lists", &saved, true, false}, SCase{"an older save", &plain, false, true}})
	{
		SCOPED_TRACE(c.name);
		germany.Reset();
		ReadCountries(*c.text);
		germany.ApplySavedUsedNames();
		EXPECT_EQ(germany.IsNameUsed("Lent Division"), c.lent);
		EXPECT_EQ(germany.IsNameUsed("Twin Division"), c.twin);
		EXPECT_TRUE(germany.IsNameUsed("1st Test Division"));
		EXPECT_EQ(WriteCountry(germany), *c.text);
	}
}

TEST_F(CountryFixture, TheProvinceListsKeepTheOrderTheProvincesCameIn)
{
	// An annexation hands the provinces over in list order, so a load, which lists them in
	// id order, must give back the order they came in.
	CCountry& germany = Country("GER");
	auto ids = [](const CList<int>& list) {
		std::vector<int> values;
		for (int id : list)
			values.push_back(id);
		return values;
	};
	auto fill = [](CList<int>& list, std::vector<int> values) {
		list.RemoveAll();
		for (int id : values)
			list.AddTail(id);
	};
	fill(germany.GetOwnedProvinces(), {3, 7});
	fill(germany.GetControlledProvinces(), {3, 7});
	EXPECT_FALSE(Contains(WriteCountry(germany), "_order=")) << "lists in id order need no order";
	fill(germany.GetControlledProvinces(), {7, 3, 12});
	const std::string saved = WriteCountry(germany);
	EXPECT_FALSE(Contains(saved, "owned_order="));
	EXPECT_TRUE(Contains(saved, "controlled_order=\n{\n7 3 12 }")) << saved;

	struct SCase
	{
		const char* name;
		std::vector<int> read;  // the controlled list as the load builds it from the provinces
		std::vector<int> after;
	};
	const SCase cases[] = {
		{"the provinces of the save", {3, 7, 12}, {7, 3, 12}},
		{"a province more since (an edited save)", {3, 7, 9, 12}, {3, 7, 9, 12}},
		{"a province fewer", {3, 12}, {3, 12}},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		germany.Reset();
		ReadCountries(saved);
		fill(germany.GetOwnedProvinces(), {3, 7});
		fill(germany.GetControlledProvinces(), c.read);
		germany.ApplySavedProvinceOrder();
		EXPECT_EQ(ids(germany.GetControlledProvinces()), c.after);
		EXPECT_EQ(ids(germany.GetOwnedProvinces()), (std::vector<int>{3, 7}));
	}
}
