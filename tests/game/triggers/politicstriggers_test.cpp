// The conditions on politics in the started sample game: governments, ideologies,
// ministers and seats, laws, leaders, flags, modifiers and technologies, with the names
// of data/.

#include "../gamestate/samplegame.h"
#include "../modifier_test_helpers.h"

#include "country/country.h"
#include "defs/flags.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "triggers/eventscope.h"
#include "triggers/politicstriggers.h"
#include "triggers/trigger.h"
#include "units/leader.h"

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"

#include <memory>
#include <string>

using namespace SampleGame;

namespace
{
// All tests of the suite share one started game, held in static members, and they change its
// countries directly. Only the date is put back after each test, so a test has to set the
// ideology, law or level it relies on itself and undo what could disturb the others.
class PoliticsTriggers : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_Folder = std::make_unique<CTempFolder>("zorv-politics-triggers");
		// The game runs on a copy of the data in the temporary folder, so the folder has to exist
		// first.
		s_Game = std::make_unique<CSampleGame>(CopyData(*s_Folder));
		ASSERT_TRUE(s_Game->IsLoaded());
		ASSERT_TRUE(s_Game->StartNew());
		// The tooltip rows of the sample localisation, so that the lines show their arguments.
		std::ifstream file(std::filesystem::path(ZORV_DATA) / "localisation" / "triggers.csv", std::ios::binary);
		std::stringstream rows;
		rows << file.rdbuf();
		s_Texts = std::make_unique<ModifierTest::CTextDatabaseScope>(rows.str());
	}
	static void TearDownTestSuite()
	{
		// Released in the reverse order of creation: the folder goes last, after the game that was
		// loaded from it.
		s_Texts.reset();
		s_Game.reset();
		s_Folder.reset();
	}
	// The ministers test moves the date of the shared game; saving it here keeps that from
	// reaching the next test.
	void SetUp() override { m_Saved = GetCurrentGameState()->GetCurrentDate(); }
	void TearDown() override { GetCurrentGameState()->SetCurrentDate(m_Saved); }

	static CCountryTag Tag(const char* text) { return CCountryDataBase::GetInstance().FindTag(text); }
	// Dereferences the tag's country without a check, so the text has to be a tag of the sample
	// data.
	static CCountry& Country(const char* text) { return *Tag(text).GetCountry(); }
	static const CIdeology& Ideology(const char* key) { return *CIdeologyDataBase::GetInstance().Find(CString(key)); }

	// The statements are read as the body of a block, without outer braces, and each one becomes a
	// child of the root in the order written.
	static std::unique_ptr<CAndTrigger> Parse(const std::string& statements)
	{
		auto root = std::make_unique<CAndTrigger>();
		CMemorySource source(statements, false, "events/politics.txt");
		root->ReadBlock(source.Reader());
		return root;
	}
	// The root is an AND, so with several statements all of them have to hold for the country
	// given by tag.
	static bool Holds(const std::string& block, const char* tag = "GER")
	{
		CEventScope scope(0);
		scope._Country = Tag(tag);
		return Parse(block)->Evaluate(scope);
	}
	// Returns the tooltip of the first statement alone; further ones in the block would be
	// ignored. The root is kept in a local because it owns the trigger that GetHeadData returns.
	static std::string Line(const std::string& block, bool negated = false, const char* tag = "GER")
	{
		CEventScope scope(0);
		scope._Country = Tag(tag);
		const auto root = Parse(block);
		return root->GetHeadData()->GetToolTip(scope, negated, 0).GetStdString();
	}

	static std::unique_ptr<CTempFolder> s_Folder;
	static std::unique_ptr<CSampleGame> s_Game;
	static std::unique_ptr<ModifierTest::CTextDatabaseScope> s_Texts;
	CKyvDate m_Saved;
};

std::unique_ptr<CTempFolder> PoliticsTriggers::s_Folder;
std::unique_ptr<CSampleGame> PoliticsTriggers::s_Game;
std::unique_ptr<ModifierTest::CTextDatabaseScope> PoliticsTriggers::s_Texts;

struct SCase
{
	const char* block;
	const char* tag;
	bool holds;
};
}  // namespace

TEST_F(PoliticsTriggers, KeysAndNamesMakeTheirClassesAndBadNamesAreReported)
{
	// Created before Parse, because unknown names are reported while the text is read, not when a
	// trigger is evaluated.
	CCapturedLog log;
	const auto root = Parse("government = national_socialism government_in_exile = no ideology_group = fascism "
	                        "ideology = fascistic minister_alive = 1001 head_of_state = 1001 organisation = 12.5 "
	                        "popularity = 3 fascistic = { organisation = 12.5 popularity = 30 nonsense = { a = b } } "
	                        "economic_law = no_such_law has_leader = \"Paul Stahlmann\" has_country_flag = x "
	                        "has_country_modifier = no_such_modifier infantry_weapons = 1");
	// Fourteen statements at the top level; the fascistic block counts as one. The walk below
	// dereferences the iterator without an end check, so the size has to be right first.
	ASSERT_EQ(root->GetSize(), 14);
	// Each check moves the iterator on by one, in the order of the text. A statement added above
	// needs its check at the same place here.
	auto child = root->begin();
	EXPECT_NE(dynamic_cast<CGovernmentTrigger*>(*child), nullptr);
	EXPECT_NE(dynamic_cast<CIsGovernmentInExileTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CIdeologyGroupTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CIsIdeologyEqualTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CIsMinisterAliveTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CGovernmentPositionTrigger*>(*++child), nullptr);
	const auto* organisation = dynamic_cast<CRulingOrganisationTrigger*>(*++child);
	ASSERT_NE(organisation, nullptr);
	// Raw values are thousandths, so 12.5 is 12500. The same 12.5 inside the fascistic block loses
	// its fraction and is stored as 12000.
	EXPECT_EQ(organisation->_vValue.GetRaw(), 12500);
	EXPECT_NE(dynamic_cast<CRulingPopularityTrigger*>(*++child), nullptr);
	const auto* block = dynamic_cast<CAllOrganisationPopularityTrigger*>(*++child);
	ASSERT_NE(block, nullptr);
	EXPECT_EQ(block->_vOrganisation.GetRaw(), 12000) << "a whole number inside the block";
	EXPECT_EQ(block->_vPopularity.GetRaw(), 30000);
	const auto* law = dynamic_cast<CLawTrigger*>(*++child);
	ASSERT_NE(law, nullptr);
	// An unknown law becomes the null law object rather than a null pointer, which lets the
	// trigger compare it like a known one.
	EXPECT_EQ(law->_pLaw, &CNullLaw::GetInstance());
	EXPECT_NE(dynamic_cast<CHasLeaderTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CHasCountryFlagTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CHasCountryModifierTrigger*>(*++child), nullptr);
	EXPECT_NE(dynamic_cast<CTechnologyTrigger*>(*++child), nullptr);
	// The whole error text is compared, so these two lines must be the only ones, in this order.
	// The unknown nonsense block within fascistic is therefore passed over without an error.
	EXPECT_EQ(log.GetAllText(LOG_ERROR), "Unknown law 'no_such_law' in trigger.\n"
	                                     "Unknown modifier 'no_such_modifier' referred to in has_country_modifier trigger.\n");
}

TEST_F(PoliticsTriggers, GovernmentsIdeologiesAndGroups)
{
	CCountry& germany = Country("GER");
	ASSERT_NE(germany.GetGovernment(), nullptr);
	germany.SetRulingIdeology(const_cast<CIdeology*>(&Ideology("fascistic")), false);
	// Italy gets a different ideology of the same group: ideology_group = fascism has to hold for
	// both countries, while ideology = fascistic is a matter of the exact ideology.
	Country("ITA").SetRulingIdeology(const_cast<CIdeology*>(&Ideology("paternal_autocrat")), false);
	const SCase cases[] = {
		{"government = national_socialism", "GER", true},
		{"government = social_democracy", "GER", false},
		{"government = nonsense", "GER", false},
		{"government_in_exile = no", "GER", true},
		{"government_in_exile = yes", "GER", false},
		{"ideology = fascistic", "GER", true},
		{"ideology = national_socialist", "GER", false},
		{"ideology = nonsense", "GER", false},
		{"ideology_group = fascism", "GER", true},
		{"ideology_group = fascism", "ITA", true},
		{"ideology_group = democracy", "GER", false},
		{"ideology_group = nonsense", "GER", false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block, test.tag), test.holds) << test.block << " for " << test.tag;
	EXPECT_NE(Line("government_in_exile = no").find("\xA7YGER \xA7W"), std::string::npos);
	// Saying no and negating yes have to give the same text, so a condition reads alike whether it
	// was written directly or inside a negation.
	EXPECT_EQ(Line("government_in_exile = no"), Line("government_in_exile = yes", true));
	EXPECT_EQ(Line("government_in_exile = no").substr(0, 8), "\xA7YGER \xA7W");
	const std::string marker = "\xA7RNO_SUCH_IDEOLOGY\xA7W";
	EXPECT_NE(Line("ideology = nonsense").find(marker), std::string::npos);
	EXPECT_NE(Line("ideology_group = nonsense").find(marker), std::string::npos);
	// The counterpart to the two checks above: a known ideology must not show the marker.
	EXPECT_EQ(Line("ideology = fascistic").find(marker), std::string::npos);
}

// The organisation and popularity of the ruling ideology, and the block that holds when
// either threshold of its ideology is reached.
TEST_F(PoliticsTriggers, OrganisationAndPopularity)
{
	CCountry& germany = Country("GER");
	const CIdeology& fascistic = Ideology("fascistic");
	germany.SetRulingIdeology(const_cast<CIdeology*>(&fascistic), false);
	germany.AccessIdeologyOrganization().SetValue(fascistic, CFixedPoint(25), CIdeologyData::COLUMN_EFFECTS);
	germany.AccessIdeologyPopularity().SetValue(fascistic, CFixedPoint(10), CIdeologyData::COLUMN_EFFECTS);
	// Built from the raw value, as 12.5 is 12500 thousandths. Stalinist is not Germany's ruling
	// ideology, so its rows show that a block reads the ideology it names.
	germany.AccessIdeologyOrganization().SetValue(Ideology("stalinist"), CFixedPoint::FromRaw(12500), CIdeologyData::COLUMN_EFFECTS);
	// Thresholds hold when reached: 25 passes at 25, and 25.001, one raw step higher, fails. In
	// the blocks 25 reaches organisation = 20 although popularity 10 misses 30. With popularity =
	// 30 alone the block still holds, so a threshold left out counts as reached.
	const SCase cases[] = {
		{"organisation = 25", "GER", true},
		{"organisation = 25.001", "GER", false},
		{"popularity = 10", "GER", true},
		{"popularity = 10.5", "GER", false},
		{"fascistic = { organisation = 20 popularity = 30 }", "GER", true},
		{"fascistic = { organisation = 30 popularity = 30 }", "GER", false},
		{"fascistic = { popularity = 30 }", "GER", true},
		// 12.5 in a block is 12: an organisation of 12.5 reaches it.
		{"stalinist = { organisation = 12.9 popularity = 100 }", "GER", true},
		{"stalinist = { organisation = 13 popularity = 100 }", "GER", false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block, test.tag), test.holds) << test.block;
	germany.SetRulingIdeology(&CIdeologyDataBase::GetInstance().GetNull(), false);
	// A threshold of 0 would be met by an organisation of 0, so the false result comes from the
	// missing ruling ideology, not from the comparison.
	EXPECT_FALSE(Holds("organisation = 0")) << "no ruling ideology";
	EXPECT_FALSE(Holds("popularity = 0"));
	EXPECT_FALSE(Holds("ideology_group = fascism"));
	EXPECT_NE(Line("popularity = 0").find("\xA7RNO_SUCH_IDEOLOGY\xA7W"), std::string::npos);
	// Germany is shared by the suite, so it must not be left without a ruling ideology.
	germany.SetRulingIdeology(const_cast<CIdeology*>(&fascistic), false);
}

// Minister 3008 (France) serves from 1924.1.1 to 1935.6.1; 1001 is Germany's head of state.
TEST_F(PoliticsTriggers, MinistersAliveAndInTheirSeats)
{
	const CMinister* minister = CMinister::Find(3008);
	ASSERT_NE(minister, nullptr);
	struct SDate
	{
		const char* date;
		bool alive;
	};
	// Both ends of the term are included, to the hour. The last hour of 1923 is too early,
	// 1935.6.1 at hour 0 still counts, and one hour later the minister is no longer alive.
	for (const SDate& test : {SDate{"1923.12.31.23", false}, SDate{"1924.1.1", true}, SDate{"1935.6.1", true},
	                          SDate{"1935.6.1.1", false}})
	{
		GetCurrentGameState()->SetCurrentDate(CKyvDate(test.date));
		EXPECT_EQ(Holds("minister_alive = 3008"), test.alive) << test.date;
		EXPECT_EQ(Holds("minister_alive = 3008", "ITA"), test.alive) << "the scope plays no part";
	}
	EXPECT_FALSE(Holds("minister_alive = 999999"));
	EXPECT_EQ(Line("minister_alive = 999999"), "\xA7RCOULD_NOT_FIND_MINISTER");
	EXPECT_EQ(Line("minister_alive = 999999", true), "\xA7RCOULD_NOT_FIND_MINISTER");
	// The date is still 1935.6.1.1 from the loop, so the line names the minister even when the
	// condition itself is false.
	EXPECT_NE(Line("minister_alive = 3008").find("Gaston Rey"), std::string::npos);

	// Checks what the following lines take for granted about the sample data. The seat is looked
	// up by the index of its position, the key that the trigger is named after.
	ASSERT_EQ(Country("GER").GetMinister(CGovernmentPositionDataBase::GetInstance().Find("head_of_state")->GetIndex())->GetId(), 1001u);
	EXPECT_TRUE(Holds("head_of_state = 1001"));
	EXPECT_FALSE(Holds("head_of_state = 1001", "FRA"));
	EXPECT_FALSE(Holds("head_of_state = 3008")) << "a minister who holds no seat in Germany";
	// The key chooses the seat: 1001 is in Germany's government, but not as foreign minister.
	EXPECT_FALSE(Holds("foreign_minister = 1001"));
	EXPECT_FALSE(Holds("head_of_state = 999999"));
	EXPECT_EQ(Line("head_of_state = 999999"), "\xA7RCOULD_NOT_FIND_MINISTER");
	EXPECT_NE(Line("head_of_state = 1001").find("Paul Stahlmann"), std::string::npos);
}

TEST_F(PoliticsTriggers, LawsLeadersFlagsModifiersAndTechnologies)
{
	CCapturedLog log;
	CCountry& germany = Country("GER");
	const CLawGroup* economy = CLawDataBase::GetInstance().FindLawGroup(CString("economic_law"));
	ASSERT_NE(economy, nullptr);
	germany.SetLaw(economy->GetIndex(), CLawDataBase::GetInstance().FindLaw(CString("war_economy")));
	// With no law set, Italy holds the null law, the same object an unknown name resolves to. So
	// economic_law = no_such_law is true for Italy and false for Germany, which has war_economy.
	Country("ITA").SetLaw(economy->GetIndex(), &CNullLaw::GetInstance());
	germany.GetFlags().SetFlag(CString("rearmed"));
	const CTechnology* weapons = CTechnologyDataBase::GetInstance().FindTechnology(CString("infantry_weapons"));
	ASSERT_NE(weapons, nullptr);
	// The level needed is a minimum: at level 2 Germany meets 2 but not 3, and Italy at level 0
	// meets 0 but not 1.
	germany.GetTechnologyStatus().SetLevel(weapons->GetIndex(), 2, false);
	Country("ITA").GetTechnologyStatus().SetLevel(weapons->GetIndex(), 0, false);
	ASSERT_FALSE(Country("ENG").GetLeaders().IsEmpty());
	// The name is taken from the game rather than written here, so the test does not depend on
	// which leader comes first. The assertion above makes sure there is one.
	const std::string leader = Country("ENG").GetLeaders().GetHeadData()->GetName().GetStdString();
	std::string lower = leader;
	// The cast to unsigned char matters for letters outside ASCII: tolower is undefined for
	// negative values other than EOF.
	for (char& letter : lower)
		letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));

	const SCase cases[] = {
		{"economic_law = war_economy", "GER", true},
		{"economic_law = basic_mobilisation", "GER", false},
		{"economic_law = no_such_law", "GER", false},
		{"economic_law = no_such_law", "ITA", true},
		{"has_country_flag = rearmed", "GER", true},
		{"has_country_flag = rearmed", "ITA", false},
		{"has_country_modifier = no_such_modifier", "GER", false},
		{"infantry_weapons = 2", "GER", true},
		{"infantry_weapons = 3", "GER", false},
		{"infantry_weapons = 0", "ITA", true},
		{"infantry_weapons = 1", "ITA", false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block, test.tag), test.holds) << test.block << " for " << test.tag;
	// The quotes keep a name with spaces together as one value.
	EXPECT_TRUE(Holds("has_leader = \"" + leader + "\"", "ENG"));
	EXPECT_FALSE(Holds("has_leader = \"" + lower + "\"", "ENG")) << "names match case-sensitively";
	EXPECT_FALSE(Holds("has_leader = \"" + leader + "\"", "GER"));

	// The lines: an unknown modifier shows its name as written; the flag's line quotes it.
	EXPECT_NE(Line("has_country_modifier = no_such_modifier").find("\xA7Yno_such_modifier\xA7W\n"), std::string::npos);
	EXPECT_NE(Line("has_country_flag = rearmed").find("'\xA7Yrearmed\xA7W'\n"), std::string::npos);
	const std::string technology = Line("infantry_weapons = 2");
	// A search with rfind from position 0 can match only at the very start, so a result of 0 means
	// that the line begins with the technology's name and folder.
	EXPECT_EQ(technology.rfind("\xA7Y" + weapons->GetName().GetStdString() + " (" +
	                           weapons->GetFolder().GetName().GetStdString() + ")\xA7W", 0),
	          0u)
	    << technology;
	// The last six bytes are the two-byte colour code, the digit 2, the two-byte closing code and
	// the line break.
	EXPECT_EQ(technology.substr(technology.size() - 6), "\xA7Y" "2\xA7W\n");
	// Takes the flag off the shared Germany again, so that other tests do not find it set.
	germany.GetFlags().ClearFlag(CString("rearmed"));
	// Only this message is counted, because the unknown law and modifier in the cases above log
	// errors of their own.
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown trigger-type"), 0);
}
