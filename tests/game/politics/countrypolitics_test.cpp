// A country's politics: filling minister positions, the monthly party popularity drift,
// the party tooltip, and a minister id given twice across country files.

#include "../country/countrytesthelpers.h"

#include "../defstesthelpers.h"
#include "../ai/recordingidler.h"

#include "ai/aiministers.h"
#include "ai/kyvai.h"
#include "commands/governmentcommands.h"
#include "gamestate/currentgamestate.h"
#include "messages/message.h"

#include "ai/aistrategy.h"
#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/ministers.h"
#include "text/textdatabase.h"
#include "../diplomacy/statustesthelpers.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace CountryTest;

namespace
{
CIdeology& Ideology(const char* name)
{
	CIdeology* ideology = CIdeologyDataBase::GetInstance().Find(CString(name));
	EXPECT_NE(ideology, nullptr) << name;
	return *ideology;
}

// On an unknown name the failure is recorded and 0 is returned, so the test can go on. Position 0
// is the one AssignMinisters leaves unfilled.
int PositionIndex(const char* name)
{
	const CGovernmentPosition* position = CGovernmentPositionDataBase::GetInstance().FindByKeyword(GetKeywordId(name));
	EXPECT_NE(position, nullptr) << name;
	return position != nullptr ? position->GetIndex() : 0;
}

// Overwrites the whole country group. The block is read by place and not by name, so the list must
// hold one value for each key in key order; a key the caller does not name becomes 0. If a name is
// given twice, the later value wins.
void SetCountryDefines(const std::vector<std::pair<std::string, std::string>>& values)
{
	std::string list;
	for (int position = 0; position < CDefines::GetGroupSize(CDefines::GROUP_COUNTRY); ++position)
	{
		std::string value = "0";
		for (const auto& [key, text] : values)
			if (key == CDefines::GetKeyName(CDefines::GROUP_COUNTRY, position))
				value = text;
		list += value + " ";
	}
	DefsTest::ReadFields(*CDefines::GetInstance(), "country = { " + list + "}");
}

class CountryPolitics : public CountryFixture
{
protected:
	// Leaves Germany with no seated ministers and no candidates, so that only the ministers a test
	// makes can be chosen. The ruling ideology is national_socialist, and three ideologies share
	// the group m_Right; social_democrat is not put in it and serves as the outsider.
	void SetUp() override
	{
		CountryFixture::SetUp();
		std::ifstream csv(std::string(ZORV_FIXTURES) + "/countrytexts/countrytexts.csv", std::ios::binary);
		std::stringstream rows;
		rows << csv.rdbuf();
		CreateTextDatabase(CString(rows.str()), LANGUAGE_ENGLISH);
		CCountry& germany = Country("GER");
		// An empty seat holds the null minister, not a null pointer, and the tests compare against
		// that object's address.
		for (CMinister*& slot : germany.GetPolitics().GetMinisters())
			slot = &CMinister::GetNull();
		germany.GetPolitics().GetPossibleMinisters().RemoveAll();
		germany.GetPolitics().SetRulingIdeology(&Ideology("national_socialist"));
		for (const char* name : {"national_socialist", "fascistic", "paternal_autocrat"})
			Ideology(name).SetGroup(&m_Right);
	}
	// The ideologies point at m_Right, a member that dies with the fixture, so they are detached
	// here while it still exists. Destroying the defines drops the values SetCountryDefines wrote
	// before another test can read them.
	void TearDown() override
	{
		for (const char* name : {"national_socialist", "fascistic", "paternal_autocrat"})
			Ideology(name).SetGroup(nullptr);
		CDefines::DestroyInstance();
		CountryFixture::TearDown();
	}
	// A minister of its own for one position (a personality without values) and an
	// ideology; the test's numbers lie above those of the country files.
	CMinister& Minister(size_t at, const char* position, const char* ideology)
	{
		// The size is taken before the new entry is added, so the ids differ as long as at stays
		// below 10: Minister(0), Minister(1) and Minister(3) in a row give 990000, 990011 and
		// 990023.
		m_Ministers.push_back(std::make_unique<CMinister>(static_cast<unsigned>(990000 + m_Ministers.size() * 10 + at)));
		DefsTest::ReadFields(*m_Ministers.back(), std::string(position) + " = undistinguished_suit ideology = " + ideology);
		return *m_Ministers.back();
	}

	// The fixture owns the ministers, while the country's seats and candidate list hold plain
	// pointers. Holding them by unique_ptr keeps those addresses valid when the vector grows.
	std::vector<std::unique_ptr<CMinister>> m_Ministers;
	CIdeologyGroup m_Right{CString("right"), 1};
};
}  // namespace

// The computer's politics minister fills the vacant posts by the same preference, as
// change-minister commands for every vacant position it finds someone for.
TEST_F(CountryPolitics, TheAIsPoliticsMinisterPostsAChangeForEveryVacantPosition)
{
	CCountry& germany = Country("GER");
	const int foreign = PositionIndex("foreign_minister");
	const int head = PositionIndex("head_of_state");
	CMinister& liberal = Minister(0, "foreign_minister", "social_democrat");
	CMinister& fascist = Minister(1, "foreign_minister", "fascistic");
	CMinister& socialist = Minister(3, "foreign_minister", "national_socialist");
	// Without a government no ideology is ruled out, so the choice shows the order of preference
	// alone.
	germany.GetPolitics().SetGovernment(nullptr);
	AITest::CRecordingIdler idler;
	CCurrentGameState& state = *GetCurrentGameState();
	CKyvIdler* before = state.GetIdler();
	// The commands go to a recording idler and are not carried out, so the seats do not change
	// between the checks. It is a local object, which is why the former idler is put back at the
	// end of the test.
	state.SetIdler(&idler);
	CKyvAI ai(germany.GetTag());
	CAIPoliticsMinister minister(&ai);
	// Returns position and minister of each change posted since the last call, in posting order,
	// and then empties the recorder, so that the second check does not see the commands of the
	// first.
	auto posted = [&] {
		std::vector<std::pair<int, const CMinister*>> changes;
		for (const std::unique_ptr<CCommand>& command : idler.Posted())
		{
			const auto* change = dynamic_cast<const CChangeMinisterCommand*>(command.get());
			EXPECT_NE(change, nullptr);
			if (change != nullptr)
			{
				EXPECT_EQ(change->GetActingCountry(), germany.GetTag());
				changes.emplace_back(change->GetPosition()->GetIndex(), change->GetMinister());
			}
		}
		idler.Clear();
		return changes;
	};
	using Changes = std::vector<std::pair<int, const CMinister*>>;

	for (CMinister* candidate : {&liberal, &fascist, &socialist})
		germany.GetPolitics().GetPossibleMinisters().AddTail(candidate);
	// The candidates stand in the order liberal, fascist, socialist. The socialist is last but has
	// the ruling ideology, so he is chosen over both. He is named for two posts because a posted
	// command seats nobody yet.
	minister.FillVacantPositions();
	// Only the head of state (anyone may take the first post) and the foreign minister
	// find a candidate; the ruling ideology comes first.
	EXPECT_EQ(posted(), (Changes{{head, &socialist}, {foreign, &socialist}}));

	// Now the foreign ministry is held, although by a minister of the least preferred kind. The
	// fascist could take it and is still proposed only for the head of state.
	germany.SetMinister(foreign, &liberal);
	germany.GetPolitics().GetPossibleMinisters().RemoveAll();
	germany.GetPolitics().GetPossibleMinisters().AddTail(&fascist);
	minister.FillVacantPositions();
	EXPECT_EQ(posted(), (Changes{{head, &fascist}})) << "a filled post is left alone";
	state.SetIdler(before);
}

// A candidate of the ruling ideology ends the search, one of its group is remembered and replaced
// by a later one, and any other is kept only if nothing better turns up.
TEST_F(CountryPolitics, EmptyPositionsTakeTheRulingIdeologyThenItsGroupThenAnyone)
{
	CCountry& germany = Country("GER");
	const int foreign = PositionIndex("foreign_minister");
	const int head = PositionIndex("head_of_state");
	CMinister& liberal = Minister(0, "foreign_minister", "social_democrat");
	CMinister& fascist = Minister(1, "foreign_minister", "fascistic");
	CMinister& autocrat = Minister(2, "foreign_minister", "paternal_autocrat");
	CMinister& socialist = Minister(3, "foreign_minister", "national_socialist");
	struct SCase
	{
		std::vector<CMinister*> m_Possible;
		const CMinister* m_Foreign;
		const char* m_What;
	};
	// The order of preference, without a government that limits the ideologies (the next
	// test covers that).
	germany.GetPolitics().SetGovernment(nullptr);
	// In the second case fascist and autocrat are both of the group, and the autocrat wins by
	// standing later. In the third he stands later again but loses, since the socialist has the
	// ruling ideology itself.
	const SCase cases[] = {
		{{&liberal}, &liberal, "the first eligible of any ideology"},
		{{&liberal, &fascist, &autocrat}, &autocrat, "the last of the ruling ideology's group"},
		{{&fascist, &socialist, &autocrat}, &socialist, "the ruling ideology at once"},
	};
	for (const SCase& entry : cases)
	{
		germany.GetPolitics().GetPossibleMinisters().RemoveAll();
		for (CMinister* minister : entry.m_Possible)
			germany.GetPolitics().GetPossibleMinisters().AddTail(minister);
		// The first argument refills seats that are already held, which the loop needs because the
		// previous case left its minister there. The second asks for the government's list of
		// positions to be respected.
		germany.AssignMinisters(true, false);
		EXPECT_EQ(germany.GetMinister(foreign), entry.m_Foreign) << entry.m_What;
		// The first position takes anyone, whatever position the minister is for.
		EXPECT_EQ(germany.GetMinister(head), entry.m_Foreign) << entry.m_What;
		EXPECT_EQ(germany.GetMinister(0), &CMinister::GetNull()) << "position 0 is never filled";
	}

	// Without refilling, a valid minister keeps his post.
	germany.GetPolitics().GetPossibleMinisters().RemoveAll();
	germany.GetPolitics().GetPossibleMinisters().AddTail(&socialist);
	// The socialist would be preferred for this seat, so the liberal staying shows that a held
	// seat is not even compared.
	germany.SetMinister(foreign, &liberal);
	germany.AssignMinisters(false, false);
	EXPECT_EQ(germany.GetMinister(foreign), &liberal);
	// With the government respected, positions it does not fill stay as they are.
	CGovernment government(CString("junta"), 99);
	// ReadBlock starts behind the opening brace, so the text has only the closing one.
	CMemorySource block("national_socialist = yes social_democrat = yes head_of_state = yes foreign_minister = no }");
	government.ReadBlock(block.Reader());
	germany.GetPolitics().SetGovernment(&government);
	germany.SetMinister(head, &CMinister::GetNull());
	// Although refilling is on, the foreign ministry is marked "no" and keeps the liberal, who is
	// not even among the candidates any more. The head of state is marked "yes" and goes to the
	// socialist.
	germany.AssignMinisters(true, true);
	EXPECT_EQ(germany.GetMinister(foreign), &liberal);
	EXPECT_EQ(germany.GetMinister(head), &socialist);
	// The government is a local object, so the country must let go of it before the test returns.
	germany.GetPolitics().SetGovernment(nullptr);
}

TEST_F(CountryPolitics, OnlyMinistersOfAnIdeologyTheGovernmentAllowsTakeASeat)
{
	CCountry& germany = Country("GER");
	const int foreign = PositionIndex("foreign_minister");
	const int head = PositionIndex("head_of_state");
	// The expectations for the head of state rest on it being the first position filled, the one
	// that takes ministers made for another post.
	ASSERT_EQ(head, 1);
	CMinister& socialist = Minister(0, "foreign_minister", "national_socialist");
	CMinister& fascist = Minister(1, "foreign_minister", "fascistic");
	CMinister& autocrat = Minister(2, "foreign_minister", "paternal_autocrat");
	CMinister& liberal = Minister(3, "foreign_minister", "social_democrat");
	// The ruling ideology (national socialist) and the autocrats are not allowed: "no"
	// allows nothing.
	CGovernment council(CString("council"), 98);
	CMemorySource block(
	    "national_socialist = no fascistic = yes social_democrat = yes head_of_state = yes foreign_minister = yes }");
	council.ReadBlock(block.Reader());
	struct SCase
	{
		CGovernment* m_Government;
		std::vector<CMinister*> m_Possible;
		const CMinister* m_Seated;  // in the foreign ministry and, taking anyone, the first position
		const char* m_What;
	};
	// The limit is applied before the preference. In the second case the socialist is ruled out,
	// the fascist is allowed and of the ruling group, and the autocrat, who would replace him as
	// the later one, is not allowed. The last two cases show that the null government and a null
	// pointer both lift the limit, so the usual preference decides.
	const SCase cases[] = {
		{&council, {&socialist, &liberal}, &liberal, "the ruling ideology's minister is passed over for anyone allowed"},
		{&council, {&socialist, &fascist, &autocrat}, &fascist, "the last allowed of the group, not a later disallowed one"},
		{&council, {&autocrat, &socialist}, &CMinister::GetNull(), "nobody allowed: the seat stays empty"},
		{&CGovernmentDataBase::GetInstance().GetNull(), {&liberal, &socialist}, &socialist,
		 "no valid government: no limit"},
		{nullptr, {&autocrat, &liberal}, &autocrat, "no government at all: no limit"},
	};
	for (const SCase& entry : cases)
	{
		germany.GetPolitics().SetGovernment(entry.m_Government);
		// Both seats are emptied for each case, because the call below does not refill and would
		// otherwise keep the minister of the case before.
		germany.SetMinister(foreign, &CMinister::GetNull());
		germany.SetMinister(head, &CMinister::GetNull());
		germany.GetPolitics().GetPossibleMinisters().RemoveAll();
		for (CMinister* minister : entry.m_Possible)
			germany.GetPolitics().GetPossibleMinisters().AddTail(minister);
		// The government limits the ideologies even though the second argument is false; that
		// argument only concerns which positions are filled.
		germany.AssignMinisters(false, false);
		EXPECT_EQ(germany.GetMinister(foreign), entry.m_Seated) << entry.m_What;
		EXPECT_EQ(germany.GetMinister(head), entry.m_Seated) << entry.m_What;
	}
	germany.GetPolitics().SetGovernment(nullptr);
}

TEST_F(CountryPolitics, PopularityDriftsTowardOrganisationAndTheTooltipExplainsIt)
{
	// With these two set and all other country defines at 0, nothing but the distance to the
	// organisation and the ministers' dissent moves the popularity.
	SetCountryDefines({{"PARTY_POP_CHANGE_RATE", "10"}, {"ELECTION_MINISTER_DISSENT_PENALTY", "0.5"}});
	CCountry& germany = Country("GER");
	const int socialist = Ideology("national_socialist").GetIndex();
	const int fascist = Ideology("fascistic").GetIndex();
	const int leninist = Ideology("leninist").GetIndex();
	germany.GetPolitics().GetPopularity().Clear();
	germany.GetPolitics().GetOrganization().Clear();
	germany.GetPolitics().GetPopularity().SetValue(socialist, CFixedPoint(50), CIdeologyData::COLUMN_HISTORY);
	germany.GetPolitics().GetPopularity().SetValue(fascist, CFixedPoint(30), CIdeologyData::COLUMN_HISTORY);
	germany.GetPolitics().GetPopularity().SetValue(leninist, CFixedPoint(20), CIdeologyData::COLUMN_HISTORY);
	germany.GetPolitics().GetOrganization().SetValue(socialist, CFixedPoint(30), CIdeologyData::COLUMN_HISTORY);
	germany.GetPolitics().GetOrganization().SetValue(fascist, CFixedPoint(30), CIdeologyData::COLUMN_HISTORY);
	germany.GetPolitics().GetOrganization().SetValue(leninist, CFixedPoint(40), CIdeologyData::COLUMN_HISTORY);
	// Two national socialist ministers beside the first position's, whose ideology never counts.
	germany.SetMinister(PositionIndex("head_of_state"), &Minister(0, "head_of_state", "national_socialist"));
	germany.SetMinister(PositionIndex("foreign_minister"), &Minister(1, "foreign_minister", "national_socialist"));
	germany.GetPolitics().SetDissent(CFixedPoint(4));

	// The distance is organisation less popularity, divided by the rate: (30 - 50) / 10 = -2.00.
	// The dissent line is two ministers x 0.5 x the dissent of 4 = 4.00.
	EXPECT_EQ(germany.GetPartyTooltip(Ideology("national_socialist")).GetStdString(),
	          "\n<minister dissent>4.00\n<distance>-2.00");
	// A party without such ministers gets no dissent line at all, and a distance of 0 is still
	// shown: (30 - 30) / 10.
	EXPECT_EQ(germany.GetPartyTooltip(Ideology("fascistic")).GetStdString(), "<distance>0.00");
	EXPECT_EQ(germany.GetPartyTooltip(Ideology("leninist")).GetStdString(), "<distance>2.00");

	// -2 + 4 for the ruling party, 0 and +2 for the others; then each share of the 104 in
	// all, truncated to thousandths, in percent.
	germany.UpdatePartyPopularity();
	// The factor is the whole monthly change in raw thousandths, here -2 + 4 = 2.
	EXPECT_EQ(germany.GetPolitics().GetPopularity().GetFactor(socialist).GetRaw(), 2000);
	// The new values are 52, 30 and 22, together 104. 52 / 104 is 0.500, 30 / 104 is cut to 0.288
	// and 22 / 104 to 0.211. The percentages add up to 99.9, and what the cutting loses is not
	// handed out again.
	EXPECT_EQ(germany.GetPolitics().GetPopularity().GetValue(socialist).GetRaw(), 50000);
	EXPECT_EQ(germany.GetPolitics().GetPopularity().GetValue(fascist).GetRaw(), 28800);
	EXPECT_EQ(germany.GetPolitics().GetPopularity().GetValue(leninist).GetRaw(), 21100);
	// The popularity moves toward the organisation; the organisation itself stays as it was.
	EXPECT_EQ(germany.GetPolitics().GetOrganization().GetValue(leninist).GetRaw(), 40000);
	EXPECT_EQ(germany.GetPolitics().GetPopularity().GetColumnSum(socialist, CIdeologyData::COLUMN_MONTHLY), CFixedPoint())
	    << "the month's sums are cleared after the update";
	EXPECT_EQ(germany.GetPolitics().GetPopularity().GetFactor(leninist).GetRaw(), 2000) << "the factor stays for the tooltip";

	// A value that would drop below 0 keeps its old value.
	germany.GetPolitics().GetPopularity().SetValue(fascist, CFixedPoint::FromRaw(1), CIdeologyData::COLUMN_HISTORY);
	germany.GetPolitics().GetOrganization().SetValue(fascist, CFixedPoint(), CIdeologyData::COLUMN_HISTORY);
	// With every other popularity, every organisation and the dissent at 0, the fascist value is
	// the entire total. The two ministers still sit, but 2 x 0.5 x 0 adds nothing to their party.
	germany.GetPolitics().GetPopularity().SetValue(leninist, CFixedPoint(), CIdeologyData::COLUMN_HISTORY);
	germany.GetPolitics().GetPopularity().SetValue(socialist, CFixedPoint(), CIdeologyData::COLUMN_HISTORY);
	germany.GetPolitics().GetOrganization().SetValue(socialist, CFixedPoint(), CIdeologyData::COLUMN_HISTORY);
	germany.GetPolitics().GetOrganization().SetValue(leninist, CFixedPoint(), CIdeologyData::COLUMN_HISTORY);
	germany.GetPolitics().SetDissent(CFixedPoint());
	germany.UpdatePartyPopularity();
	EXPECT_EQ(germany.GetPolitics().GetPopularity().GetFactor(fascist).GetRaw(), -1 * 1000 / 10000);
	// However small the value, it is divided by itself: 0.001 / 0.001 = 1, which is 100 percent.
	EXPECT_EQ(germany.GetPolitics().GetPopularity().GetValue(fascist).GetRaw(), 100000) << "kept, then the only value left";
}

TEST_F(CountryPolitics, AMinisterIdGivenTwiceIsReportedAndSkipped)
{
	CCountry& soviet = Country("SOV");
	CCountry& germany = Country("GER");
	const unsigned taken = germany.GetHistoricalMinisters().GetHeadData()->GetId();
	// The country's own ministers are set aside so that the list holds only what the reading adds.
	// They are put back in the same order at the end.
	std::vector<CMinister*> own;
	for (CMinister* minister : soviet.GetPolitics().GetHistoricalMinisters())
		own.push_back(minister);
	soviet.GetPolitics().GetHistoricalMinisters().RemoveAll();
	CCapturedLog log;
	ReadCountries("SOV = { ministers = { " + std::to_string(taken) + " = { name = \"Twice\" } 9001 = { name = \"Once\" } } }",
	              "soviet.txt");
	// Exactly one report is expected, and it must name the id, the file and the line within that
	// file.
	EXPECT_EQ(log.Count(LOG_ERROR, "Duplicate minister ==>'" + std::to_string(taken) + "'<==  in soviet.txt # 1"), 1);
	// Only the minister with the new id may be added; the repeated one must leave no entry in the
	// list. The assertion stops the test here because the next line reads the head of the list.
	ASSERT_EQ(soviet.GetHistoricalMinisters().GetSize(), 1);
	EXPECT_EQ(soviet.GetHistoricalMinisters().GetHeadData()->GetId(), 9001u);
	EXPECT_EQ(CMinister::Find(taken), germany.GetHistoricalMinisters().GetHeadData()) << "the first keeps the id";
	// RemoveAll only empties the list and leaves the ministers alive, as the ones set aside above
	// rely on. Those the reading created are therefore deleted by hand before the list is cleared.
	for (CMinister* minister : soviet.GetPolitics().GetHistoricalMinisters())
		delete minister;
	soviet.GetPolitics().GetHistoricalMinisters().RemoveAll();
	for (CMinister* minister : own)
		soviet.GetPolitics().GetHistoricalMinisters().AddTail(minister);
}

TEST_F(CountryPolitics, NationalUnityTooltipListsTheMonthsChangesWhenThereAreAny)
{
	CCountry& germany = Country("GER");
	// The raw value 72500 is shown with all three decimals, as 72.500%.
	germany.GetPolitics().SetNationalUnity(CFixedPoint::FromRaw(72500));
	germany.GetStrategicWarfare().Clear();
	EXPECT_EQ(germany.GetNationalUnityTooltip().GetStdString(), "72.500%\n") << "no change: the value only";
	germany.GetStrategicWarfare().SetOwner(nullptr);  // scale 0.1: a tenth of each amount
	germany.GetStrategicWarfare().AddConvoyIncident(CFixedPoint(-5), CKyvDate("1936.1.1"));
	// At a tenth, the convoy loss of -5 shows as -0.500 and this gain of 12.500 as +1.250.
	germany.GetStrategicWarfare().AddBombingIncident(CFixedPoint::FromRaw(12500), CKyvDate("1936.1.1"));
	// The byte \xA7 begins a colour code, with R before the loss and G before the gain. A hex
	// escape takes in every hex digit that follows, so it ends here only because R and G are not
	// hex digits.
	EXPECT_EQ(germany.GetNationalUnityTooltip().GetStdString(),
	          "72.500%\n<monthly change>\n<convoys>\xA7R-0.500\n<bombing>\xA7G+1.250\n");
	germany.GetStrategicWarfare().Clear();
	// The owner goes back in place because it sets the scale of the amounts.
	germany.GetStrategicWarfare().SetOwner(&germany);
}

TEST_F(CountryPolitics, TheAIStrategyCountsEnemiesAsPotentialEnemies)
{
	CCountry& germany = Country("GER");
	CAIStrategy strategy;
	// The strategy is a separate object for Germany's tag and reads the relations of that country,
	// not a copy made beforehand: the answer turns with the war and back again without any
	// recalculation.
	strategy.SetTag(germany.GetTag());
	StatusTest::Replace(*germany.GetRelation(Country("FRA").GetTag().GetIndex()), "war = yes");
	EXPECT_TRUE(strategy.IsPotentialEnemy(Country("FRA").GetTag()));
	EXPECT_FALSE(strategy.IsPotentialEnemy(Country("ENG").GetTag()));
	// A country does not count as its own potential enemy.
	EXPECT_FALSE(strategy.IsPotentialEnemy(germany.GetTag()));
	// Replacing with an empty text takes the war away again.
	StatusTest::Replace(*germany.GetRelation(Country("FRA").GetTag().GetIndex()), "");
	EXPECT_FALSE(strategy.IsPotentialEnemy(Country("FRA").GetTag()));
	strategy.RequestRecalculation();
	EXPECT_EQ(strategy.GetRecalculationRequests(), 1);
}

// The player's message values are kept between messages: a new minister, another
// government or another language shows in the next values made.
TEST_F(CountryPolitics, MessageValuesFollowTheMinistersTheGovernmentAndTheLanguage)
{
	CCountry& germany = Country("GER");
	const CGovernmentDataBase& governments = CGovernmentDataBase::GetInstance();
	// The test needs two different governments to change between and would read past the database
	// with fewer.
	ASSERT_GE(governments.GetCount(), 2);
	CGovernment& first = governments.Get(0);
	CGovernment& second = governments.Get(1);
	// A small table in place of the fixture's texts. The ruler's title is looked up as the
	// government's key followed by "_ruler". The French entry has a space before the colon, so the
	// test also sees whether the pattern, and not only the words in it, follows the language.
	const std::string texts = "#CODE;ENGLISH;FRENCH\n"
	                          "MINISTER_MESSAGE_ENTRY;$TITLE$: $NAME$;$TITLE$ : $NAME$\n"
	                          "foreign_minister;Foreign Minister;Ministre des affaires etrangeres\n" +
	                          std::string(first.GetKey().GetCharPtr()) + "_ruler;First Ruler;Premier chef\n" +
	                          std::string(second.GetKey().GetCharPtr()) + "_ruler;Second Ruler;Second chef\n";
	CreateTextDatabase(CString(texts), LANGUAGE_ENGLISH);
	const int foreign = PositionIndex("foreign_minister");
	CMinister& neurath = Minister(0, "foreign_minister", "national_socialist");
	DefsTest::ReadFields(neurath, "name = \"Konstantin von Neurath\"");
	CMinister& ribbentrop = Minister(1, "foreign_minister", "national_socialist");
	DefsTest::ReadFields(ribbentrop, "name = \"Joachim von Ribbentrop\"");
	germany.GetPolitics().SetGovernment(&first);
	germany.SetMinister(foreign, &neurath);

	// Gives the first value under the key. A missing key returns "(none)", so that it cannot be
	// mistaken for a value that is present but empty.
	auto value = [](const SMessageTokenList& values, const char* key) {
		for (const std::pair<CString, CString>& entry : values)
			if (entry.first == key)
				return std::string(entry.second.GetCharPtr());
		return std::string("(none)");
	};
	// The position's text fills $TITLE$ and the minister's name fills $NAME$ in the entry pattern.
	EXPECT_EQ(value(germany.FillTextValues(), "foreign_minister"), "Foreign Minister: Konstantin von Neurath");
	// Outside the pattern, the key TITLE stands for the ruler's title and comes from the
	// government.
	EXPECT_EQ(value(germany.FillTextValues(), "TITLE"), "First Ruler");
	// The table has no text for GER, and the value is the bare tag.
	EXPECT_EQ(value(germany.FillTextValues(), "COUNTRY"), "GER");
	// The list messages share: the same one while the values stay.
	auto shared = [](const std::shared_ptr<const CMessageTokens>& values, const char* key) {
		for (const SMessageToken& token : *values)
			if (token.m_Key == key)
				return std::string(token.m_Value.GetCharPtr());
		return std::string("(none)");
	};
	const std::shared_ptr<const CMessageTokens> before = germany.GetSharedTextValues();
	// Compares the pointers and not the contents: as long as nothing changed, the very same list
	// must be handed out.
	EXPECT_EQ(germany.GetSharedTextValues(), before);
	EXPECT_EQ(shared(before, "foreign_minister"), "Foreign Minister: Konstantin von Neurath");

	germany.SetMinister(foreign, &ribbentrop);
	EXPECT_EQ(value(germany.FillTextValues(), "foreign_minister"), "Foreign Minister: Joachim von Ribbentrop");
	// A new list for the next message; a message made before keeps what it showed.
	const std::shared_ptr<const CMessageTokens> after = germany.GetSharedTextValues();
	EXPECT_NE(after, before);
	EXPECT_EQ(shared(after, "foreign_minister"), "Foreign Minister: Joachim von Ribbentrop");
	// The old list must not be rewritten in place, since a message that holds it would then change
	// its text afterwards.
	EXPECT_EQ(shared(before, "foreign_minister"), "Foreign Minister: Konstantin von Neurath");
	EXPECT_EQ(value(germany.FillMinisterTextValues(), "foreign_minister"), "Foreign Minister: Joachim von Ribbentrop");
	EXPECT_EQ(value(germany.FillMinisterTextValues(), "TITLE"), "(none)") << "the ministers' entries alone";

	germany.GetPolitics().SetGovernment(&second);
	// The ruler's title is also given under this key, and it follows the government although no
	// minister changed.
	EXPECT_EQ(value(germany.FillTextValues(), "MONARCHTITLE"), "Second Ruler");

	// The language number is the column in the table: the code is column 0, English 1 and French
	// 2.
	constexpr int FRENCH = 2;  // the file's column
	// The country is not told of the new texts, so the kept values have to notice the change of
	// language themselves. Minister entry, ruler's title and shared list are each checked, because
	// a stale copy could survive in one of them.
	CreateTextDatabase(CString(texts), FRENCH);
	EXPECT_EQ(value(germany.FillTextValues(), "foreign_minister"), "Ministre des affaires etrangeres : Joachim von Ribbentrop");
	EXPECT_EQ(value(germany.FillTextValues(), "TITLE"), "Second chef");
	EXPECT_EQ(shared(germany.GetSharedTextValues(), "TITLE"), "Second chef");

	// The placeholders a caller appends to are apart from the kept values.
	germany.ClearMessageTokens();
	germany.AddMinisterTextValues();
	// The second call appends the same entries once more and replaces nothing, hence twice the
	// count below.
	germany.AddMinisterTextValues();
	const int ministers = germany.FillMinisterTextValues().GetSize();
	EXPECT_EQ(germany.AccessIdentity().GetTextValues().GetSize(), 2 * ministers);
	// The three entries beside the ministers' are COUNTRY, TITLE and MONARCHTITLE. The appended
	// placeholders do not show up here, which proves the two lists are separate.
	EXPECT_EQ(germany.FillTextValues().GetSize(), 3 + ministers);
	// The appended entries stay with the country until they are cleared, so the test removes its
	// own.
	germany.ClearMessageTokens();
}
