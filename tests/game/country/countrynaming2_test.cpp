// Names of new sub-units (regiments, ships, air groups): the type's name list for ships
// and air groups, the numbered names with their ordinals, a localisation that failed,
// the cap on the numbered search, and names held by rebel armies.

#include "../../common/logcapture.h"
#include "countrytesthelpers.h"

#include "core/random.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "rebels/rebelfaction.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <string>
#include <utility>
#include <vector>

using namespace CountryTest;

namespace
{
const char* const NAMING_TEXTS = "#CODE;ENGLISH\n"
                                 "SUBUNIT_NAME;<$NUM$$ORDER$ $TYPE$>\n"
                                 "REGIMENT_NAME;<$NUM$$ORDER$ $TYPE$ of $HOME$>\n"
                                 "ST;st\nND;nd\nRD;rd\nTH;th\n"
                                 "destroyer_short;Dd\ninfantry_short;Inf\n";

class SubUnitNaming : public CountryFixture
{
protected:
	void SetUp() override
	{
		CountryFixture::SetUp();
		UseTexts(NAMING_TEXTS);
	}
	static void UseTexts(const char* rows) { CreateTextDatabase(CString(rows), LANGUAGE_ENGLISH); }

	static const CSubUnitDefinition& Type(const char* key, CSubUnitDefinition::EKind kind)
	{
		auto* type = const_cast<CSubUnitDefinition*>(CSubUnitDataBase::GetInstance().Find(key));
		EXPECT_NE(type, nullptr) << key;
		type->SetKind(kind);
		return *type;
	}
	static void SetNames(CCountry& country, const CSubUnitDefinition& type, std::vector<const char*> names)
	{
		CList<CString>& list = country.AccessMilitary().GetUnitNames()[static_cast<size_t>(type.GetIndex())];
		list.RemoveAll();
		for (const char* name : names)
			list.AddTail(CString(name));
		country.SetUnitNameCounter(type.GetIndex(), 0);
	}
};
}  // namespace

// The ordinal of each number by its last digit; only 11, 12 and 13 themselves take "th".
TEST_F(SubUnitNaming, NumberedNamesTakeTheOrdinalOfTheirLastDigit)
{
	CCountry& germany = Country("GER");
	const CSubUnitDefinition& destroyer = Type("destroyer", CSubUnitDefinition::KIND_NAVAL);
	SetNames(germany, destroyer, {});
	const std::vector<std::pair<int, const char*>> table = {
		{1, "<1st Dd>"},   {2, "<2nd Dd>"},   {3, "<3rd Dd>"},   {4, "<4th Dd>"},     {11, "<11th Dd>"},  {12, "<12th Dd>"},
		{13, "<13th Dd>"}, {21, "<21st Dd>"}, {22, "<22nd Dd>"}, {23, "<23rd Dd>"}, {101, "<101st Dd>"}, {111, "<111st Dd>"}};
	std::vector<CString> generated(1);
	for (int number = 1; number <= 111; ++number)
	{
		generated.push_back(germany.GenerateSubUnitName(destroyer, nullptr, nullptr));
		germany.AddNameEntry(generated.back());
	}
	for (const auto& [number, expected] : table)
		EXPECT_EQ(generated[static_cast<size_t>(number)], expected) << number;
}

// Ships take their list's names in order, then numbered names; a land type never uses
// its list and names its home province.
TEST_F(SubUnitNaming, ShipsUseTheirListFirstAndRegimentsNameTheirHome)
{
	CCountry& germany = Country("GER");
	const CSubUnitDefinition& destroyer = Type("destroyer", CSubUnitDefinition::KIND_NAVAL);
	SetNames(germany, destroyer, {"Z1", "Z2", "Z3"});
	std::vector<std::string> names;
	for (int call = 0; call < 4; ++call)
	{
		const CString name = germany.GenerateSubUnitName(destroyer, nullptr, nullptr, 7);
		names.push_back(name.GetStdString());
		germany.AddNameEntry(name);
	}
	EXPECT_EQ(names, (std::vector<std::string>{"Z1", "Z2", "Z3", "<1st Dd>"}));
	// After wrapping the counter stays on the name found: unrecorded, it is offered again.
	germany.RemoveNameEntry("Z2");
	EXPECT_EQ(germany.GenerateSubUnitName(destroyer, nullptr, nullptr), "Z2");
	EXPECT_EQ(germany.GenerateSubUnitName(destroyer, nullptr, nullptr), "Z2");

	const CSubUnitDefinition& infantry = Type("infantry", CSubUnitDefinition::KIND_LAND);
	SetNames(germany, infantry, {"Never"});
	const CProvince home(12, CString("Kiel"));
	EXPECT_EQ(germany.GenerateSubUnitName(infantry, &home, nullptr), "<1st Inf of Kiel>");
}

// A text that failed to localise is the name at once; a text that ignores the number
// stops the search after 10,000 tries with the last text.
TEST_F(SubUnitNaming, FailedLocalisationAndTheTryCap)
{
	CCountry& germany = Country("GER");
	const CSubUnitDefinition& destroyer = Type("destroyer", CSubUnitDefinition::KIND_NAVAL);
	SetNames(germany, destroyer, {});
	struct SCase
	{
		const char* rows;
		const char* expected;
	};
	const SCase cases[] = {{"#CODE;ENGLISH\n", "SUBUNIT_NAME"},
	                       {"#CODE;ENGLISH\nSUBUNIT_NAME;aa\n", "aa"},
	                       {"#CODE;ENGLISH\nSUBUNIT_NAME;*\n", ""},
	                       {"#CODE;ENGLISH\nSUBUNIT_NAME;Fleet\n", "Fleet"}};
	germany.AddNameEntry("Fleet");
	germany.AddNameEntry("SUBUNIT_NAME");
	for (const SCase& c : cases)
	{
		UseTexts(c.rows);
		EXPECT_EQ(germany.GenerateSubUnitName(destroyer, nullptr, nullptr), c.expected) << c.rows;
	}
	EXPECT_TRUE(germany.IsNameUsed("Fleet")) << "the capped search returns a used text";
}

// With the random log on, every localised try says so, and a name already taken says
// "Used" right after it; a failed localisation writes nothing. Nothing turns the random
// log off again, so the "RandomLog" suites run in a process of their own.
class RandomLogNaming : public SubUnitNaming
{
};

TEST_F(RandomLogNaming, NumberedTriesWriteTheirLines)
{
	CCapturedLog log;
	EnableRandomLog();
	CCountry& germany = Country("GER");
	const CSubUnitDefinition& destroyer = Type("destroyer", CSubUnitDefinition::KIND_NAVAL);
	SetNames(germany, destroyer, {});
	germany.AddNameEntry("<1st Dd>");
	EXPECT_EQ(germany.GenerateSubUnitName(destroyer, nullptr, nullptr), "<2nd Dd>");
	const std::vector<std::string> expected{"no failed localisation\n", "<1st Dd>Used\n", "no failed localisation\n"};
	std::vector<std::string> lines;
	for (const std::string& line : log.Lines(LOG_RANDOM))
		if (line.find("localisation") != std::string::npos || line.find("Used") != std::string::npos)
			lines.push_back(line);
	EXPECT_EQ(lines, expected);
	log.Clear();
	UseTexts("#CODE;ENGLISH\n");
	EXPECT_EQ(germany.GenerateSubUnitName(destroyer, nullptr, nullptr), "SUBUNIT_NAME");
	EXPECT_EQ(log.Count(LOG_RANDOM, "localisation"), 0);
	germany.RemoveNameEntry("<1st Dd>");
}

// With the rebel faction given, a name is taken only when one of its regiments bears it.
TEST_F(SubUnitNaming, RebelNamesAreTestedAgainstTheFactionsRegiments)
{
	CCountry& germany = Country("GER");
	CCountry& rebels = Country("REB");
	const CSubUnitDefinition& destroyer = Type("destroyer", CSubUnitDefinition::KIND_NAVAL);
	SetNames(germany, destroyer, {});
	germany.AddNameEntry("<1st Dd>");
	CRebelFaction faction;
	EXPECT_EQ(germany.GenerateSubUnitName(destroyer, nullptr, &faction), "<1st Dd>") << "the country's names do not count";
	auto* army = new CUnit(GetKeywordId("division"));
	army->SetId(CID(39, 901));
	auto* regiment = new CRegiment();
	regiment->SetName("<1st Dd>");
	army->AddSubUnit(regiment);
	rebels.AddUnit(army);
	faction.AddArmy(army->GetId());
	EXPECT_EQ(germany.GenerateSubUnitName(destroyer, nullptr, &faction), "<2nd Dd>");
	faction.RemoveUnit(*army);
	rebels.RemoveUnit(army);
	delete army;
}
