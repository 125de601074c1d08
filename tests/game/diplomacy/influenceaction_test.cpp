// Influencing a country toward a faction and aligning toward a faction's leader, on the
// sample game: the relation and the modifier they give, their price, one influencer per
// faction, the stop, the pull the modifier gives the alignment, and the register's save.

#include "actiontesthelpers.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../defstesthelpers.h"
#include "../gamestate/samplegame.h"

#include "country/country.h"
#include "country/countrymessages.h"
#include "defs/modifierdatabase.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/influenceallianceleader.h"
#include "diplomaticactions/influencenation.h"
#include "diplomacy/relation.h"
#include "files/keywords.h"
#include "log/logsinks.h"
#include "map/map.h"
#include "map/province.h"
#include "messages/message.h"
#include "messages/messagetype.h"
#include "politics/alignment.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "text/textdatabase.h"
#include "statustesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ActionTest;

namespace
{
using SampleGame::CSampleGame;

CCountryTag InfluenceActionTag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

CCountry& InfluenceActionCountry(const char* text)
{
	return *InfluenceActionTag(text).GetCountry();
}

// The modifier the tests look for on an influenced or aligned country. SetUp asserts that it is
// not null, so a later comparison with this pointer cannot match merely because the data lacks the
// entry.
const CStaticModifier* AlignTowardsAllies()
{
	return CStaticModifierDataBase::GetInstance().GetModifier(CString("align_towards_allies"));
}

// Counts the relations of one kind in the active register, whichever countries they join. The
// tests expect exactly 0 or 1, so they rely on a new sample game holding none of that kind.
int CountRelations(int kind)
{
	int count = 0;
	for (const CRelation* relation : CDiplomacy::GetActive()->GetRelations())
		count += relation->GetType() == kind ? 1 : 0;
	return count;
}

// The texts the checks below read.
const char* const TEXTS = "#CODE;ENGLISH\n"
                          "DIP_ALLREADY_INF;$NATION$ already influences $RECIPIENT$\n"
                          "ALIGN_NOT_LEADER;$LEADER$ leads $FACTION$\n"
                          "allies;Allies\n"
                          "DIP_NO_INFL;influence $INF$\n"
                          "WEWAR;war\n";

// Starts a new sample game for each test and gives the tests fixed influence, fixed texts and a
// message recorder. A test then builds an action between two tags, asks whether it is valid and
// selectable, executes it, and reads the outcome from the relation register, the two countries'
// statuses, the modifier and the influence left. Normal starts go through Run; stops and refused
// or repeated starts call Execute directly.
class FactionInfluence : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_TRUE(m_pGame->StartNew());
		ASSERT_NE(AlignTowardsAllies(), nullptr);
		// Replaces the texts with the few entries in TEXTS, so tooltips can be compared with exact
		// strings whatever the sample data says.
		CreateTextDatabase(CString(TEXTS), LANGUAGE_ENGLISH);
		// Adding the difference brings each country to exactly 50 from any starting amount: one
		// holding 12 gets 38, one holding 60 gets -10. A price of 10 then shows as 40.
		for (const char* tag : {"ENG", "FRA", "USA"})
			InfluenceActionCountry(tag).AddDiploInfluence(CFixedPoint(50) - InfluenceActionCountry(tag).GetDiplomaticInfluence());
		// The recorder comes last, after the game has started, because the tests compare the whole
		// list of posted messages with a single entry.
		m_pMessages = std::make_unique<CRecordedMessages>();
	}
	void TearDown() override
	{
		// Taken down in the reverse order of SetUp: the recorder goes while the game still exists.
		m_pMessages.reset();
		m_pGame.reset();
		// An empty database replaces the test texts, so they do not reach tests that run later in
		// the same process.
		SetTextDatabase(new CTextDatabase());
	}
	// Executes an action through its command, which must be valid first. A failed ASSERT leaves
	// only this function, so the calling test carries on and its own checks then fail as well.
	static void Run(const CDiplomaticAction& action)
	{
		CDiplomaticActionCommand command(action);
		ASSERT_TRUE(command.IsValid());
		command.Execute();
	}

	CLogCapture m_Log;
	// The folder is made with the fixture object, before SetUp copies the data into it, and is
	// declared ahead of the game so that it is destroyed after it.
	CTempFolder m_Folder{"zorv-faction-influence"};
	std::unique_ptr<CSampleGame> m_pGame;
	std::unique_ptr<CRecordedMessages> m_pMessages;
};
}  // namespace

// Follows one influence from start to stop. The pull is read before and after the start, for the
// allies' ideology group and for another group, to show that the modifier acts on its own group
// only.
TEST_F(FactionInfluence, OneMemberInfluencesTheCountryAndTheModifierPullsItsAlignment)
{
	CCountry& usa = InfluenceActionCountry("USA");
	const CIdeologyGroup& democracy = CIdeologyDataBase::GetInstance().FindFactionByTag(CString("allies"))->GetIdeologyGroup();
	// The baseline: without the modifier the pull is exactly zero, so the positive value after Run
	// comes from the influence.
	EXPECT_EQ(CAlignment::GetInfluencePull(democracy, usa), CFixedPoint());

	CInfluenceNation influence(InfluenceActionTag("ENG"), InfluenceActionTag("USA"));
	EXPECT_EQ(influence.GetCommandKey(), CString("INFL"));
	EXPECT_EQ(influence.GetInfluenceModifier(), AlignTowardsAllies());
	ASSERT_TRUE(influence.IsValid());
	ASSERT_TRUE(influence.IsSelectable()) << influence.GetTooltip().GetStdString();
	Run(influence);

	EXPECT_EQ(CountRelations(CInfluence::GetTypeId()), 1);
	EXPECT_TRUE(InfluenceActionCountry("ENG").GetRelation(InfluenceActionTag("USA").GetIndex())->IsInfluencing());
	EXPECT_TRUE(usa.GetRelation(InfluenceActionTag("ENG").GetIndex())->IsBeingInfluenced());
	EXPECT_TRUE(usa.HasStaticModifier(AlignTowardsAllies()));
	EXPECT_EQ(InfluenceActionCountry("ENG").GetDiplomaticInfluence(), CFixedPoint(40));
	EXPECT_EQ(m_pMessages->m_Posted, std::vector<std::string>{"OTHERINFLUENCE"});
	EXPECT_GT(CAlignment::GetInfluencePull(democracy, usa), CFixedPoint()) << "the modifier pulls toward the allies";
	EXPECT_EQ(CAlignment::GetInfluencePull(*CIdeologyDataBase::GetInstance().FindGroup(CString("fascism")), usa), CFixedPoint());

	// France, a member too, may not start a second influence, and a forced one does nothing.
	CInfluenceNation second(InfluenceActionTag("FRA"), InfluenceActionTag("USA"));
	EXPECT_FALSE(second.IsSelectable());
	const std::string tooltip = second.GetTooltip().GetStdString();
	EXPECT_EQ(tooltip, "ENG already influences USA");
	// Execute is called directly, without asking whether the action is selectable, so it must
	// itself notice that a member of the same faction already influences the country. The count
	// stays 1 and France keeps its 50.
	second.Execute();
	EXPECT_EQ(CountRelations(CInfluence::GetTypeId()), 1);
	EXPECT_EQ(InfluenceActionCountry("FRA").GetDiplomaticInfluence(), CFixedPoint(50));

	// The register's save keeps the influence and its faction.
	const std::string written = WrittenText([](CWriter& writer) { CDiplomacy::GetActive()->Write(writer); });
	EXPECT_NE(written.find("faction"), std::string::npos);
	CDiplomacy loaded;
	CMemorySource source(written, false, "save.eug");
	loaded.ReadBlock(source.Reader());
	// Writing the loaded register again must give the same text, so a field lost or changed in
	// reading or writing would show up here.
	EXPECT_EQ(WrittenText([&](CWriter& writer) { loaded.Write(writer); }), written);
	// The copy linked itself into the statuses: it goes, and the game's own links again.
	loaded.ClearRelationList();
	// Without this the flags and modifier could already be gone before the stop, and the checks
	// after it would pass with nothing for the stop to remove.
	for (CRelation* relation : CDiplomacy::GetActive()->GetRelations())
		relation->Apply();

	// The stop takes relation, flags and modifier away, at no cost.
	CInfluenceNation stop(InfluenceActionTag("ENG"), InfluenceActionTag("USA"));
	// A value of 0 turns the action into its stop; the actions above, left at their initial value,
	// are starts.
	stop.SetValue(0);
	EXPECT_TRUE(stop.IsSelectable());
	stop.Execute();
	EXPECT_EQ(CountRelations(CInfluence::GetTypeId()), 0);
	EXPECT_FALSE(usa.GetRelation(InfluenceActionTag("ENG").GetIndex())->IsBeingInfluenced());
	EXPECT_FALSE(usa.HasStaticModifier(AlignTowardsAllies()));
	// Still 40, as after the start: stopping neither charges the influencer nor gives back the 10
	// it paid.
	EXPECT_EQ(InfluenceActionCountry("ENG").GetDiplomaticInfluence(), CFixedPoint(40));
}

// Each case breaks one condition for the influence and expects IsValid to refuse it: an actor
// outside any faction, a faction member that is no major, and a target that is the subject of a
// third country.
TEST_F(FactionInfluence, OnlyAMajorFactionMemberInfluencesACountryWithTerritory)
{
	EXPECT_FALSE(CInfluenceNation(InfluenceActionTag("USA"), InfluenceActionTag("ENG")).IsValid()) << "USA is in no faction";
	// Both the named standing and the industry are taken away, so neither can leave France counted
	// as a major.
	InfluenceActionCountry("FRA").AccessStanding().SetNamedMajor(false);
	InfluenceActionCountry("FRA").AccessEconomy().SetMaxIC(0);
	EXPECT_FALSE(CInfluenceNation(InfluenceActionTag("FRA"), InfluenceActionTag("USA")).IsValid()) << "a minor country";
	InfluenceActionCountry("ITA").SetOverlord(InfluenceActionTag("GER"));
	EXPECT_FALSE(CInfluenceNation(InfluenceActionTag("ENG"), InfluenceActionTag("ITA")).IsValid()) << "another's subject";
}

// Here the country outside the faction is the actor and pays, the reverse of influencing. Its
// recipient must be the faction's leader: France is refused although it is a member, England is
// accepted.
TEST_F(FactionInfluence, AligningGoesThroughTheLeaderAndIsPaidOnce)
{
	CCountry& usa = InfluenceActionCountry("USA");
	CInfluenceAllianceLeader throughMember(InfluenceActionTag("USA"), InfluenceActionTag("FRA"));
	EXPECT_FALSE(throughMember.IsSelectable());
	// Both variables are filled in: $LEADER$ becomes ENG, and $FACTION$ becomes Allies through the
	// "allies" entry of the test texts.
	EXPECT_EQ(throughMember.GetTooltip().GetStdString(), "ENG leads Allies");

	CInfluenceAllianceLeader align(InfluenceActionTag("USA"), InfluenceActionTag("ENG"));
	EXPECT_EQ(align.GetCommandKey(), CString("ALIGN"));
	ASSERT_TRUE(align.IsValid());
	ASSERT_TRUE(align.IsSelectable()) << align.GetTooltip().GetStdString();
	Run(align);
	// Run takes the action by const reference, yet the same object now answers true: the alignment
	// is read from the game's state, not from a mark set on the action.
	EXPECT_TRUE(align.IsAligned());
	EXPECT_TRUE(usa.HasStaticModifier(AlignTowardsAllies()));
	EXPECT_TRUE(usa.GetRelation(InfluenceActionTag("ENG").GetIndex())->IsAligning());
	EXPECT_EQ(CountRelations(CAlign::GetTypeId()), 1);
	EXPECT_EQ(usa.GetDiplomaticInfluence(), CFixedPoint(40));
	EXPECT_EQ(m_pMessages->m_Posted, std::vector<std::string>{"OTHERALIGN"});

	// Starting twice changes nothing and costs nothing more.
	align.Execute();
	EXPECT_EQ(CountRelations(CAlign::GetTypeId()), 1);
	EXPECT_EQ(usa.GetDiplomaticInfluence(), CFixedPoint(40));
	EXPECT_FALSE(align.IsSelectable());

	// A copy read from the token form takes the recipient's faction's modifier.
	CDiplomaticAction* read = CreateDiplomaticAction(CInfluenceAllianceLeader::GetTypeId());
	DefsTest::ReadFields(*read, DefsTest::WrittenFields(align));
	// This has to be an ASSERT: the static_casts below do not check the type, so going on with
	// another kind of action would be undefined behaviour.
	ASSERT_EQ(read->GetActionType(), CInfluenceAllianceLeader::GetTypeId());
	EXPECT_EQ(static_cast<CInfluenceAllianceLeader*>(read)->GetInfluenceModifier(), AlignTowardsAllies());
	EXPECT_TRUE(static_cast<CInfluenceAllianceLeader*>(read)->IsAligned());
	DeleteDiplomaticAction(read);

	// The stop ends it; a second stop finds nothing.
	CInfluenceAllianceLeader stop(InfluenceActionTag("USA"), InfluenceActionTag("ENG"));
	// As with influencing, 0 means stop. It is selectable only while an alignment exists, which is
	// why the same object is refused after its own Execute.
	stop.SetValue(0);
	EXPECT_TRUE(stop.IsSelectable());
	stop.Execute();
	EXPECT_FALSE(usa.HasStaticModifier(AlignTowardsAllies()));
	EXPECT_EQ(CountRelations(CAlign::GetTypeId()), 0);
	EXPECT_FALSE(stop.IsSelectable());

	// A member of a faction cannot align.
	EXPECT_FALSE(CInfluenceAllianceLeader(InfluenceActionTag("FRA"), InfluenceActionTag("ENG")).IsValid());
}

// Compares two ways to the same number: GetRevanchismPull, asked directly, and the revanchism
// inside the drift that ComputePulls stores. The drift is rebuilt term by term from the single
// pull functions and must match exactly.
TEST_F(FactionInfluence, RevanchismCountsTheCoresAFactionsMembersHoldInTheDriftToo)
{
	CCountry& usa = InfluenceActionCountry("USA");
	CFaction& allies = *CIdeologyDataBase::GetInstance().FindFactionByTag(CString("allies"));
	const CIdeologyGroup& democracy = allies.GetIdeologyGroup();
	allies.SetProgress(CFixedPoint());  // a share of 0: e = 2.5 a core
	EXPECT_EQ(CAlignment::GetRevanchismPull(democracy, usa), CFixedPoint());
	// An English province becomes an American core.
	int english = 0;
	// Takes the first province England owns. Ids are tried from 1, so 0 can stand for not found,
	// and the ASSERT below stops the test in that case.
	for (int id = 1; english == 0 && id < m_pGame->GetMap().GetProvinceCount(); ++id)
		if (const CProvince* province = m_pGame->GetMap().GetProvince(id); province != nullptr && province->GetOwner() == InfluenceActionTag("ENG"))
			english = id;
	ASSERT_NE(english, 0);
	usa.AddCoreProvince(english);
	usa.Recalculate();
	const CFixedPoint revanchism = CAlignment::GetRevanchismPull(democracy, usa);
	EXPECT_GT(revanchism, CFixedPoint());
	// The drift's own count of the cores gives the same push.
	usa.SetAlignmentPosition({CFixedPoint(0), CFixedPoint(10)});
	usa.GetAlignment().ComputePulls(usa);
	// Relations, ideology, proximity and influence add to the drift; revanchism, threat and
	// repulsion are subtracted. With pulls of 2, 1, 3 and 0 against 2, 1 and 0 the drift would be
	// 6 - 3 = 3. A positive revanchism therefore pushes the country away from the group.
	const CFixedPoint expected = CAlignment::GetRelationsPull(democracy, usa) + CAlignment::GetIdeologyPull(democracy, usa) +
	                             CAlignment::GetProximityPull(democracy, usa) - revanchism -
	                             CAlignment::GetThreatPull(democracy, usa) - CAlignment::GetRepulsionPull(democracy, usa) +
	                             CAlignment::GetInfluencePull(democracy, usa);
	EXPECT_EQ(usa.GetAlignment().GetLastDrift(democracy), expected);
	usa.RemoveCoreProvince(english);
}

// Changes the lost cores in each way the game offers here: a core added to or removed from a
// province, a change of owner, and a direct edit of the country's core list. A drift that missed
// one of them would keep an old count and fail at that step.
TEST_F(FactionInfluence, TheDriftsCountOfLostCoresFollowsOwnersAndCoresAsTheyChange)
{
	CCountry& usa = InfluenceActionCountry("USA");
	CFaction& allies = *CIdeologyDataBase::GetInstance().FindFactionByTag(CString("allies"));
	const CIdeologyGroup& democracy = allies.GetIdeologyGroup();
	allies.SetProgress(CFixedPoint());
	int english = 0;
	int french = 0;
	// One walk finds both provinces: it runs until each id is set or the map ends, and an id left
	// at 0 fails the ASSERTs below.
	for (int id = 1; (english == 0 || french == 0) && id < m_pGame->GetMap().GetProvinceCount(); ++id)
		if (const CProvince* province = m_pGame->GetMap().GetProvince(id); province != nullptr)
		{
			if (english == 0 && province->GetOwner() == InfluenceActionTag("ENG"))
				english = id;
			else if (french == 0 && province->GetOwner() == InfluenceActionTag("FRA"))
				french = id;
		}
	ASSERT_NE(english, 0);
	ASSERT_NE(french, 0);
	CProvince& province = *m_pGame->GetMap().GetProvince(english);
	// Each step changes what the walk of the cores would find; the drift, which counts the
	// lost cores only after a change, must push by the fresh walk's revanchism.
	auto check = [&](const char* step) {
		// The same position at each step leaves the cores as the only thing the steps change, so
		// the returned values can be compared with one another.
		usa.SetAlignmentPosition({CFixedPoint(0), CFixedPoint(10)});
		usa.GetAlignment().ComputePulls(usa);
		// Asked after ComputePulls, so the drift has already used its own count by the time the
		// cores are walked afresh.
		const CFixedPoint revanchism = CAlignment::GetRevanchismPull(democracy, usa);
		const CFixedPoint expected = CAlignment::GetRelationsPull(democracy, usa) + CAlignment::GetIdeologyPull(democracy, usa) +
		                             CAlignment::GetProximityPull(democracy, usa) - revanchism -
		                             CAlignment::GetThreatPull(democracy, usa) - CAlignment::GetRepulsionPull(democracy, usa) +
		                             CAlignment::GetInfluencePull(democracy, usa);
		EXPECT_EQ(usa.GetAlignment().GetLastDrift(democracy), expected) << step;
		// Returning the fresh value lets the caller check the direction too: agreement with the
		// drift alone would not show that the pull rose or fell.
		return revanchism;
	};
	const CFixedPoint none = check("no lost cores");
	province.AddCore(usa.GetTag());
	const CFixedPoint one = check("a core England holds");
	EXPECT_GT(one, none);
	m_pGame->GetMap().GetProvince(french)->AddCore(usa.GetTag());
	const CFixedPoint two = check("a second core, France's");
	// The core stays but its owner is now the USA, so it is no longer lost. Only the agreement
	// with the drift is checked here; the next step, with both cores lost again, must return to
	// the value of two.
	province.SetOwner(usa.GetTag());
	check("the first core taken back");
	province.SetOwner(InfluenceActionTag("ENG"));
	EXPECT_EQ(check("lost again"), two);
	m_pGame->GetMap().GetProvince(french)->RemoveCore(usa.GetTag());
	EXPECT_EQ(check("the second core given up"), one);
	// Only the country's list is edited; the province is not told. The French core went in the
	// step before, so the list holds no lost core and the pull must fall back to none.
	usa.GetCoreProvinces().Remove(english);
	EXPECT_EQ(check("the list changed by hand"), none);
	// Puts the id back, so the list and the province agree again before RemoveCore takes the core
	// away in the regular way.
	usa.GetCoreProvinces().AddTail(english);
	EXPECT_EQ(check("and back"), one);
	province.RemoveCore(usa.GetTag());
	EXPECT_EQ(check("no cores lost"), none);
}

// Two obstacles are set up one after the other. With 50 influence only the war stands in the way
// and is named; once the influence is gone too, the tooltip names that instead, though the war
// goes on.
TEST_F(FactionInfluence, TheAlignTooltipReportsMissingInfluenceBeforeAWar)
{
	CCountry& usa = InfluenceActionCountry("USA");
	// Each country holds its own status toward the other, so the war is set on both sides.
	StatusTest::SetOn(*usa.GetRelation(InfluenceActionTag("ENG").GetIndex()), "war = yes");
	StatusTest::SetOn(*InfluenceActionCountry("ENG").GetRelation(InfluenceActionTag("USA").GetIndex()), "war = yes");
	CInfluenceAllianceLeader align(InfluenceActionTag("USA"), InfluenceActionTag("ENG"));
	EXPECT_EQ(align.GetTooltip().GetStdString(), "war");
	EXPECT_FALSE(align.IsValid());
	// Adding the negated amount leaves exactly 0, below the price of 10 that $INF$ shows with two
	// decimals.
	usa.AddDiploInfluence(-usa.GetDiplomaticInfluence());
	EXPECT_EQ(align.GetTooltip().GetStdString(), "influence 10.00");
}
