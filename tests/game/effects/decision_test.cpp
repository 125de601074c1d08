// Decisions: the files of the decisions folder read into the two tables (the last of a
// name found, a corrupt table or an unknown key passed over whole), the conditions in a
// scope, and the decision command written, read back and carried out through the local
// session, refused when the decision is unknown or its conditions fail.

#include "history/countryhistory.h"
#include "../../common/currentfolder.h"
#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../country/countrytesthelpers.h"
#include "../diplomacy/actiontesthelpers.h"
#include "../gamestate/samplegame.h"

#include "ai/foreignminister.h"
#include "ai/kyvai.h"
#include "commands/clockcommands.h"
#include "commands/decisioncommands.h"
#include "core/random.h"
#include "defs/directorysettings.h"
#include "effects/decision.h"
#include "triggers/eventscope.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "net/command.h"
#include "net/session.h"
#include "politics/ministers.h"
#include "platform/posixsysteminterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace CountryTest;

namespace
{
// A decisions folder in a temporary game folder, read as the start-up reads it.
class DecisionLoading : public CountryFixture
{
protected:
	void SetUp() override
	{
		CountryFixture::SetUp();
		CDirectorySettings::Create();
		GetDecisionDataBase()->Clear();
	}
	void TearDown() override
	{
		GetDecisionDataBase()->Clear();
		CDirectorySettings::DestroyInstance();
		CountryFixture::TearDown();
	}
	void Load()
	{
		CCurrentFolder here(m_Folder.GetPath().string());
		GetDecisionDataBase()->Load();
	}
	static CEventScope ScopeOf(const char* tag)
	{
		CEventScope scope(7);
		scope._Country = CCountryDataBase::GetInstance().FindTag(tag);
		return scope;
	}

	// The loader's lines of the setup log.
	std::vector<std::string> LoadedLines() const
	{
		std::vector<std::string> lines;
		for (const std::string& line : m_Log.Lines(LOG_SETUP))
			if (line.rfind("Decisions loaded ", 0) == 0)
				lines.push_back(line);
		return lines;
	}

	CTempFolder m_Folder{"zorv-decisions"};
	CCapturedLog m_Log;
};

std::vector<std::string> Keys(const std::vector<CDecision*>& decisions)
{
	std::vector<std::string> keys;
	for (const CDecision* decision : decisions)
		keys.push_back(decision->GetKey().GetStdString());
	return keys;
}
}  // namespace

TEST_F(DecisionLoading, TablesFillInFileOrderAndTheLastOfANameIsFound)
{
	m_Folder.WriteFile("decisions/a.txt",
	                   "political_decisions = { rearm = { potential = { tag = GER } } Rearm = { } }\n"
	                   "diplomatic_decisions = { rearm = { potential = { tag = FRA } } pact = { } }\n");
	// Read after a.txt (names are lower-cased and sorted), so its "rearm" is found.
	m_Folder.WriteFile("decisions/B.TXT", "political_decisions = { rearm = { potential = { tag = ITA } } }\n");
	m_Folder.WriteFile("decisions/notes.csv", "political_decisions = { ignored = { } }\n");
	Load();

	CDecisionDataBase& decisions = *GetDecisionDataBase();
	EXPECT_EQ(Keys(decisions.GetPoliticalDecisions()), (std::vector<std::string>{"rearm", "Rearm", "rearm"}));
	EXPECT_EQ(Keys(decisions.GetDiplomaticDecisions()), (std::vector<std::string>{"rearm", "pact"}));
	EXPECT_EQ(decisions.FindPolitical("rearm"), decisions.GetPoliticalDecisions()[2]);
	EXPECT_TRUE(decisions.FindPolitical("rearm")->IsPotential(ScopeOf("ITA")));
	EXPECT_EQ(decisions.FindPolitical("Rearm"), decisions.GetPoliticalDecisions()[1]);
	EXPECT_EQ(decisions.FindPolitical("REARM"), nullptr);
	// Each kind finds its own; a caller with only the name gets the political one.
	EXPECT_EQ(decisions.FindDiplomatic("rearm"), decisions.GetDiplomaticDecisions()[0]);
	EXPECT_EQ(decisions.Find("rearm"), decisions.FindPolitical("rearm"));
	EXPECT_EQ(decisions.Find("pact"), decisions.FindDiplomatic("pact"));
	EXPECT_EQ(decisions.FindPolitical("pact"), nullptr);
	EXPECT_EQ(decisions.Find("none"), nullptr);

	EXPECT_EQ(LoadedLines(), (std::vector<std::string>{"Decisions loaded decisions/a.txt' #4\n",
	                                                            "Decisions loaded decisions/b.txt' #1\n"}));
	EXPECT_TRUE(m_Log.Lines(LOG_ERROR).empty());
}

TEST_F(DecisionLoading, AModThatExtendsTheFolderReplacesTheGamesFileOfItsName)
{
	m_Folder.WriteFile("decisions/a.txt", "political_decisions = { from_game_a = { } }\n");
	m_Folder.WriteFile("decisions/B.txt", "political_decisions = { from_game_b = { } }\n");
	m_Folder.WriteFile("mod/m/decisions/a.txt", "political_decisions = { from_mod_a = { } }\n");
	m_Folder.WriteFile("mod/m.mod", "name = \"M\"\nextend = decisions\n");
	{
		// The mod's description is found through the system interface.
		CPosixSystemInterface system;
		SetSystemInterface(&system);
		CCurrentFolder here(m_Folder.GetPath().string());
		const bool loaded = CDirectorySettings::GetInstance()->LoadMod("m");
		SetSystemInterface(nullptr);
		ASSERT_TRUE(loaded);
	}
	Load();
	EXPECT_EQ(Keys(GetDecisionDataBase()->GetPoliticalDecisions()),
	          (std::vector<std::string>{"from_game_b", "from_mod_a"}));
	EXPECT_EQ(LoadedLines(), (std::vector<std::string>{"Decisions loaded decisions/b.txt' #1\n",
	                                                   "Decisions loaded mod/m/decisions/a.txt' #1\n"}));
}

TEST_F(DecisionLoading, ACorruptTableIsReportedAndTheTablesAfterItAreStillRead)
{
	m_Folder.WriteFile("decisions/bad.txt",
	                   "political_decisions = { first = { } }\n"
	                   "military_decisions = { lost = { potential = { tag = GER } } }\n"
	                   "diplomatic_decisions = { after = { } }\n");
	Load();

	EXPECT_EQ(m_Log.Lines(LOG_ERROR),
	          std::vector<std::string>{"Corrupt Decision Table Entry - military_decisions in decisions/bad.txt\n"});
	EXPECT_EQ(Keys(GetDecisionDataBase()->GetPoliticalDecisions()), std::vector<std::string>{"first"});
	EXPECT_EQ(Keys(GetDecisionDataBase()->GetDiplomaticDecisions()), std::vector<std::string>{"after"});
	EXPECT_EQ(GetDecisionDataBase()->Find("lost"), nullptr);
	EXPECT_EQ(LoadedLines(), std::vector<std::string>{"Decisions loaded decisions/bad.txt' #2\n"});
}

TEST_F(DecisionLoading, AnUnknownKeyIsPassedOverWithItsWholeBlock)
{
	// Without the whole block skipped, its inner "potential" would end the decision and
	// the "allow" after it would become a decision of its own.
	m_Folder.WriteFile("decisions/a.txt", "political_decisions = {\n"
	                                      "\tplan = {\n"
	                                      "\t\tpicture = { potential = { tag = FRA } }\n"
	                                      "\t\tpotential = { tag = GER }\n"
	                                      "\t\tallow = { has_country_flag = ready }\n"
	                                      "\t}\n"
	                                      "\tnext = { }\n"
	                                      "}\n");
	Load();

	EXPECT_EQ(Keys(GetDecisionDataBase()->GetPoliticalDecisions()), (std::vector<std::string>{"plan", "next"}));
	const CDecision* plan = GetDecisionDataBase()->FindPolitical("plan");
	ASSERT_NE(plan, nullptr);
	EXPECT_TRUE(plan->IsPotential(ScopeOf("GER")));
	EXPECT_FALSE(plan->IsPotential(ScopeOf("FRA")));
	EXPECT_FALSE(plan->IsAllowed(ScopeOf("GER")));
	Country("GER").GetFlags().SetFlag("ready");
	EXPECT_TRUE(plan->IsAllowed(ScopeOf("GER")));
	Country("GER").GetFlags().ClearFlag("ready");
	EXPECT_TRUE(m_Log.Lines(LOG_ERROR).empty());
}

TEST_F(DecisionLoading, ADecisionWithoutConditionsHoldsEverywhereAndNoFolderReadsNothing)
{
	Load();
	EXPECT_TRUE(GetDecisionDataBase()->GetPoliticalDecisions().empty());
	EXPECT_TRUE(LoadedLines().empty());

	const CDecision* open = GetDecisionDataBase()->AddDiplomatic("open");
	for (const char* tag : {"GER", "USA", "---"})
	{
		EXPECT_TRUE(open->IsPotential(ScopeOf(tag))) << tag;
		EXPECT_TRUE(open->IsAllowed(ScopeOf(tag))) << tag;
	}
	EXPECT_EQ(open->GetTitleKey(), CString("open_title"));
	EXPECT_EQ(open->GetDescKey(), CString("open_desc"));
}

namespace
{
// The decision command in a game of one: the local session, a game state with a date and
// a player, and two decisions read from text.
class DecisionCommand : public CountryFixture
{
protected:
	void SetUp() override
	{
		CountryFixture::SetUp();
		// The fixture's country names and the texts of one decision.
		std::ifstream csv(FixtureFolder() + "/localisation/countries.csv");
		std::stringstream rows;
		rows << csv.rdbuf() << "\nrearmament_title;  The rearmament of $COUNTRY$\t;;;;;;;;;;;;;\n"
		     << "rearmament_desc;\t$COUNTRY$ rebuilds its army in $YEAR$. ;;;;;;;;;;;;;\n";
		CreateTextDatabase(CString(rows.str()), LANGUAGE_ENGLISH);
		DestroyCurrentGameState();
		DeleteCommandPrototypes();
		RegisterCommandPrototypes();
		m_pState = GetCurrentGameState();
		m_pState->SetCurrentDate(CKyvDate("1936.3.1.0"));
		m_pState->SetPlayerTag(Tag("FRA"));
		CSessionParameters parameters;
		parameters.m_SessionName = "DecisionTest";
		parameters.m_Mode = SESSION_MODE_LOCAL;
		m_pSession = std::make_unique<CSession>(parameters);
		m_Idler.SetSession(m_pSession.get());
		m_pState->SetIdler(&m_Idler);

		GetDecisionDataBase()->Clear();
		AddPoliticalDecisions("rearmament = { potential = { tag = GER } allow = { has_country_flag = ready }\n"
		                      "              effect = { set_country_flag = rearmed } }\n"
		                      "popular_front = { potential = { tag = FRA } effect = { set_country_flag = front } }\n");
		Country("GER").GetFlags().SetFlag("ready");
	}
	void TearDown() override
	{
		for (const char* flag : {"ready", "rearmed"})
			Country("GER").GetFlags().ClearFlag(flag);
		Country("FRA").GetFlags().ClearFlag("front");
		GetDecisionDataBase()->Clear();
		m_pState->SetIdler(nullptr);
		m_Idler.SetSession(nullptr);
		m_pSession.reset();
		DestroyCurrentGameState();
		DeleteCommandPrototypes();
		CountryFixture::TearDown();
	}

	static CCountryTag Tag(const char* text) { return CCountryDataBase::GetInstance().FindTag(text); }
	// Political decisions read from the text, each "name = { ... }", after the others.
	static void AddPoliticalDecisions(const char* text)
	{
		CMemorySource source(text);
		CReader& reader = source.Reader();
		while (reader.ReadNext())
			reader.ReadObject(*GetDecisionDataBase()->AddPolitical(reader.GetKey().GetString()));
	}
	static CEventScope ScopeOf(const char* tag, int seed)
	{
		CEventScope scope(seed);
		scope._Country = Tag(tag);
		return scope;
	}
	// The "decision" entries of the country's history, as "date name".
	static std::vector<std::string> DecisionHistory(const char* tag)
	{
		std::vector<std::string> entries;
		for (const CHistoryEntry* entry : Country(tag).GetHistory().GetEntries())
			if (const auto* decision = dynamic_cast<const CCountryDecisionChange*>(entry))
				entries.push_back(decision->GetDate().ToString().GetStdString() + " " +
				                  decision->GetDecision().GetStdString());
		return entries;
	}

	CCurrentGameState* m_pState = nullptr;
	std::unique_ptr<CSession> m_pSession;
	CKyvIdler m_Idler;
	ActionTest::CRecordedMessages m_Messages;
};
}  // namespace

TEST_F(DecisionCommand, WrittenAsTextAndReadBackItCarriesTheDecisionAndTheScope)
{
	CEventScope scope = ScopeOf("GER", 4242);
	scope._nProvince = 17;
	const CExecuteDecisionCommand command(scope, "rearmament");
	EXPECT_EQ(command.GetScope()._pThis, &command.GetScope()) << "the held copy is its own THIS";

	const std::string text =
		WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(command.GetType(), command); });
	EXPECT_NE(text.find("execute_decision_command"), std::string::npos) << text;
	CMemorySource source(text);
	CCommandFactory factory;
	std::unique_ptr<CPersistent> read(source.Reader().ReadFactoryObject(factory));
	auto* copy = dynamic_cast<CExecuteDecisionCommand*>(read.get());
	ASSERT_NE(copy, nullptr) << text;
	EXPECT_EQ(copy->GetDecisionName(), CString("rearmament"));
	EXPECT_EQ(copy->GetScope()._Country, Tag("GER"));
	EXPECT_EQ(copy->GetScope()._nProvince, 17);
	EXPECT_EQ(copy->GetScope()._nSeed, 4242);
	EXPECT_EQ(copy->GetScope()._pThis, &copy->GetScope());
	// Written again, the copy reads the same.
	EXPECT_EQ(WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(copy->GetType(), *copy); }), text);

	std::unique_ptr<CCommand> clone(copy->Clone("other"));
	EXPECT_EQ(static_cast<CExecuteDecisionCommand*>(clone.get())->GetScope()._pThis,
	          &static_cast<CExecuteDecisionCommand*>(clone.get())->GetScope());

	// The copy read on the other side is carried out there.
	ASSERT_TRUE(copy->IsValid());
	copy->Execute();
	EXPECT_EQ(DecisionHistory("GER"), std::vector<std::string>{"1936.3.1.0 rearmament"});
	EXPECT_EQ(m_Messages.m_Posted, std::vector<std::string>{"PROVDECISIONOTHER"});
	EXPECT_TRUE(Country("GER").GetFlags().IsFlagSet("rearmed"));
}

TEST_F(DecisionCommand, ThroughTheLocalSessionItRunsRecordsAndTellsThePlayer)
{
	TakeDecision(GetDecisionDataBase()->FindPolitical("rearmament"), ScopeOf("GER", 11));
	TakeDecision(GetDecisionDataBase()->FindPolitical("popular_front"), ScopeOf("FRA", 12));
	CEventScope inProvince = ScopeOf("FRA", 13);
	inProvince._nProvince = 5;
	TakeDecision(GetDecisionDataBase()->FindPolitical("popular_front"), inProvince);
	TakeDecision(nullptr, ScopeOf("GER", 14));
	m_pSession->Update();

	EXPECT_EQ(m_Messages.m_Posted,
	          (std::vector<std::string>{"DECISIONOTHER", "DECISIONUS", "PROVDECISIONUS"}));
	ASSERT_EQ(m_Messages.m_Messages.size(), 3u);
	const CMessage& first = m_Messages.m_Messages[0];
	EXPECT_EQ(first.GetActorTag(), Tag("GER"));
	std::vector<std::string> keys;
	for (const SMessageToken& token : first.GetValues())
		keys.push_back(token.m_Key.GetStdString());
	// The local player's ministers by position (from the second), then the decision's own.
	ASSERT_GE(keys.size(), 3u);
	EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()), (std::vector<std::string>{"COUNTRY", "EVENT", "DESC"}));
	EXPECT_EQ(keys.size() - 3, static_cast<size_t>(std::max(0, CGovernmentPositionDataBase::GetInstance().GetCount() - 1)));
	// The texts with the scope's words, trimmed.
	const size_t event = keys.size() - 2;
	EXPECT_EQ(first.GetValues()[event].m_Value.GetStdString(), "The rearmament of Germany");
	EXPECT_EQ(first.GetValues()[event + 1].m_Value.GetStdString(), "Germany rebuilds its army in 1936.");
	// The news is placed at its actor, also for a scope with a province.
	EXPECT_EQ(m_Messages.m_Messages[2].GetProvinceId(), 0);
	EXPECT_EQ(DecisionHistory("GER"), std::vector<std::string>{"1936.3.1.0 rearmament"});
	EXPECT_EQ(DecisionHistory("FRA"), (std::vector<std::string>{"1936.3.1.0 popular_front", "1936.3.1.0 popular_front"}));
	// The effects ran, each in its own country's scope.
	EXPECT_TRUE(Country("GER").GetFlags().IsFlagSet("rearmed"));
	EXPECT_TRUE(Country("FRA").GetFlags().IsFlagSet("front"));
	EXPECT_FALSE(Country("GER").GetFlags().IsFlagSet("front"));
}

TEST_F(DecisionCommand, AnUnknownDecisionOrFailedConditionsAreNeverCarriedOut)
{
	struct SCase
	{
		const char* m_Decision;
		const char* m_Country;
	};
	const SCase cases[] = {
		{"no_such_decision", "GER"},
		{"rearmament", "FRA"},         // not potential for FRA
		{"popular_front", "GER"},      // not potential for GER
	};
	for (const SCase& refused : cases)
	{
		const CExecuteDecisionCommand command(ScopeOf(refused.m_Country, 3), refused.m_Decision);
		EXPECT_FALSE(command.IsValid()) << refused.m_Decision << " " << refused.m_Country;
		m_pSession->PostCommand(
		    std::make_unique<CExecuteDecisionCommand>(ScopeOf(refused.m_Country, 3), refused.m_Decision));
	}
	// Not allowed: the flag the condition asks for is gone.
	Country("GER").GetFlags().ClearFlag("ready");
	EXPECT_FALSE(CExecuteDecisionCommand(ScopeOf("GER", 3), "rearmament").IsValid());
	m_pSession->PostCommand(std::make_unique<CExecuteDecisionCommand>(ScopeOf("GER", 3), "rearmament"));
	m_pSession->Update();

	EXPECT_TRUE(m_Messages.m_Posted.empty());
	EXPECT_TRUE(DecisionHistory("GER").empty());
	EXPECT_FALSE(Country("GER").GetFlags().IsFlagSet("rearmed"));
	EXPECT_FALSE(Country("FRA").GetFlags().IsFlagSet("rearmed"));
	EXPECT_TRUE(DecisionHistory("FRA").empty());
}

namespace
{
// The random log's lines of the checks; the suite runs in a process of its own, as the
// random log stays on once enabled.
class RandomLogDecisionCommand : public DecisionCommand
{
};
}  // namespace

TEST_F(RandomLogDecisionCommand, TheChecksAreWrittenToTheRandomLog)
{
	EnableRandomLog();
	CCapturedLog log;
	EXPECT_FALSE(CExecuteDecisionCommand(ScopeOf("FRA", 3), "rearmament").IsValid());
	Country("GER").GetFlags().ClearFlag("ready");
	EXPECT_FALSE(CExecuteDecisionCommand(ScopeOf("GER", 3), "rearmament").IsValid());
	Country("GER").GetFlags().SetFlag("ready");
	EXPECT_TRUE(CExecuteDecisionCommand(ScopeOf("GER", 3), "rearmament").IsValid());

	const std::vector<std::string> lines = log.Lines(LOG_RANDOM);
	ASSERT_GE(lines.size(), 5u);
	EXPECT_EQ(log.Count(LOG_RANDOM, " Checking decision - #rearmament"), 3);
	EXPECT_EQ(log.Count(LOG_RANDOM, " Failed Potential \n"), 1);
	EXPECT_EQ(log.Count(LOG_RANDOM, " Failed Allowed \n"), 1);
	EXPECT_EQ(lines.front(), " Checking decision - #rearmament for FRA\n");
}

TEST_F(DecisionCommand, TheForeignMinisterTakesTheDiplomaticDecisionsItsScriptWants)
{
	GetDecisionDataBase()->AddDiplomatic("pact");
	GetDecisionDataBase()->AddDiplomatic("declined");
	CMemorySource source("french_only = { potential = { tag = FRA } }");
	source.Reader().ReadNext();
	source.Reader().ReadObject(*GetDecisionDataBase()->AddDiplomatic("french_only"));
	CLuaState& lua = *GetLuaState(0);
	ASSERT_EQ(lua.RunString("asked = {}\n"
	                        "function ForeignMinister_EvaluateDecision(minister, decision, scope)\n"
	                        "  asked[#asked + 1] = scope._Country:GetTag() .. ':' .. decision:GetKey():GetString()\n"
	                        "  if decision:GetKey():GetString() == 'declined' then return 0.9 end\n"
	                        "  return 1\n"
	                        "end\n"
	                        "function RunDecisions(minister)\n"
	                        "  local ok, message = pcall(function() minister:ExecuteDiploDecisions() end)\n"
	                        "  return ok and 'ok' or tostring(message)\n"
	                        "end"),
	          0);
	CKyvAI germanAI(Tag("GER"));
	CAIForeignMinister* minister = germanAI.GetForeignMinister();
	ASSERT_NE(minister, nullptr);
	auto run = [&]() {
		lua.PushGlobal("RunDecisions");
		PushMinister(lua.GetState(), minister);
		EXPECT_EQ(lua.PcallResults(1, 1), 0);
		std::string answer = lua_tostring(lua.GetState(), -1);
		lua_pop(lua.GetState(), 1);
		return answer;
	};

	// Political decisions are not the foreign minister's; "french_only" is not potential;
	// an answer of 0.9 truncates to 0.
	EXPECT_EQ(run(), "ok");
	m_pSession->Update();
	lua.RunString("answer = table.concat(asked, ',')");
	lua.PushGlobal("answer");
	EXPECT_STREQ(lua_tostring(lua.GetState(), -1), "GER:pact,GER:declined");
	lua_pop(lua.GetState(), 1);
	EXPECT_EQ(DecisionHistory("GER"), std::vector<std::string>{"1936.3.1.0 pact"});

	// A missing function, a script error and an answer that is no number reach the
	// script that asked for the walk as a Lua error, and the state stays usable.
	lua.RunString("ForeignMinister_EvaluateDecision = nil");
	EXPECT_NE(run().find("nil"), std::string::npos);
	lua.RunString("function ForeignMinister_EvaluateDecision() error('no opinion') end");
	EXPECT_NE(run().find("no opinion"), std::string::npos);
	lua.RunString("function ForeignMinister_EvaluateDecision() return 'yes' end");
	EXPECT_NE(run().find("did not answer a number"), std::string::npos);
	EXPECT_EQ(lua.RunString("asked = nil answer = nil ForeignMinister_EvaluateDecision = nil RunDecisions = nil"), 0);
}

// The computer's weighing of a decision: sure from a weight of 1, never at 0 or below, and
// in between taken when the draw's non-negative remainder by 1000 lies below the weight in
// thousandths.
TEST(DecisionWeight, AWeightBetweenNothingAndOneIsTheShareOfDrawsThatTakeIt)
{
	struct SCase
	{
		int32_t m_WeightRaw;
		int m_Draw;
		bool m_Taken;
	};
	const SCase cases[] = {
		{1000, 999, true},    {2500, 0, true},     {0, 0, false},       {-500, 0, false},
		{250, 249, true},     {250, 250, false},   {250, 1249, true},   {250, -751, true},
		{250, -750, false},   {1, 0, true},        {1, 1, false},       {999, 998, true},
		{999, 999, false},    {500, 2147483647, false}, {500, -2147483647 - 1, true},
	};
	for (const SCase& check : cases)
		EXPECT_EQ(CDecision::IsTakenWith(CFixedPoint::FromRaw(check.m_WeightRaw), check.m_Draw), check.m_Taken)
			<< check.m_WeightRaw << " against " << check.m_Draw;
}

TEST_F(DecisionCommand, TheComputersWeightIsItsAIWillDoAndOnlyAShareBetweenDraws)
{
	// The block's own "factor" is a whole number (as for any mean time); shares come from
	// the modifiers, one without conditions always applying.
	AddPoliticalDecisions("weighed = { ai_will_do = { factor = 1 modifier = { factor = 0.5 }\n"
	                      "                            modifier = { factor = 3 tag = GER } } }\n"
	                      "never = { ai_will_do = { factor = 1 modifier = { factor = 0 tag = FRA } } }\n");
	const CDecision& weighed = *GetDecisionDataBase()->FindPolitical("weighed");
	const CDecision& never = *GetDecisionDataBase()->FindPolitical("never");
	const CDecision& plain = *GetDecisionDataBase()->FindPolitical("rearmament");
	EXPECT_EQ(weighed.GetAIWeight(ScopeOf("GER", 1)), CFixedPoint::FromRaw(1500));
	EXPECT_EQ(weighed.GetAIWeight(ScopeOf("FRA", 1)), CFixedPoint::FromRaw(500));
	EXPECT_EQ(never.GetAIWeight(ScopeOf("FRA", 1)), CFixedPoint());
	EXPECT_EQ(plain.GetAIWeight(ScopeOf("FRA", 1)), CFixedPoint(1)) << "no block weighs 1";

	// The sure and the impossible cases draw nothing; a share draws once per question and
	// answers as the rule does for that draw.
	CSimpleRandom random;
	random.Seed(77);
	EXPECT_TRUE(weighed.IsTakenByAI(ScopeOf("GER", 1), random));
	EXPECT_FALSE(never.IsTakenByAI(ScopeOf("FRA", 1), random));
	EXPECT_TRUE(plain.IsTakenByAI(ScopeOf("ITA", 1), random));
	EXPECT_EQ(random.GetDrawCount(), 0u);
	CSimpleRandom mirror;
	mirror.Seed(77);
	int taken = 0;
	for (int day = 0; day < 200; ++day)
	{
		const bool expected = CDecision::IsTakenWith(CFixedPoint::FromRaw(500), mirror.GetInteger());
		EXPECT_EQ(weighed.IsTakenByAI(ScopeOf("FRA", 1), random), expected) << "day " << day;
		taken += expected ? 1 : 0;
	}
	EXPECT_EQ(random.GetDrawCount(), 200u);
	EXPECT_GT(taken, 60);
	EXPECT_LT(taken, 140);
}

TEST_F(DecisionCommand, ThePoliticsMinisterWeighsThePoliticalDecisionsByTheirAIWillDo)
{
	AddPoliticalDecisions("sure = { ai_will_do = { factor = 2 } effect = { set_country_flag = sure } }\n"
	                      "never = { ai_will_do = { factor = 0 } effect = { set_country_flag = never } }\n"
	                      "french_only = { potential = { tag = FRA } }\n");
	GetDecisionDataBase()->AddDiplomatic("pact");
	CLuaState& lua = *GetLuaState(0);
	// The shipped script's rule: the decision's own weighing decides.
	ASSERT_EQ(lua.RunString("asked = {}\n"
	                        "function PoliticsMinister_EvaluateDecision(minister, decision, scope)\n"
	                        "  local key = decision:GetKey():GetString()\n"
	                        "  asked[#asked + 1] = scope._Country:GetTag() .. ':' .. key .. '=' ..\n"
	                        "                      string.format('%.1f', decision:GetAIWeight(scope))\n"
	                        "  return decision:IsTakenByAI(scope) and 1 or 0\n"
	                        "end\n"
	                        "function RunDecisions(minister)\n"
	                        "  local ok, message = pcall(function() minister:ExecutePoliticalDecisions() end)\n"
	                        "  return ok and 'ok' or tostring(message)\n"
	                        "end"),
	          0);
	CKyvAI germanAI(Tag("GER"));
	CAIPoliticsMinister* minister = germanAI.GetPoliticsMinister();
	ASSERT_NE(minister, nullptr);
	lua.PushGlobal("RunDecisions");
	PushMinister(lua.GetState(), minister);
	ASSERT_EQ(lua.PcallResults(1, 1), 0);
	EXPECT_STREQ(lua_tostring(lua.GetState(), -1), "ok");
	lua_pop(lua.GetState(), 1);
	m_pSession->Update();

	// Every potential and allowed political decision is asked about, none diplomatic;
	// the one of weight 2 is taken, the one of weight 0 is not.
	lua.RunString("answer = table.concat(asked, ',')");
	lua.PushGlobal("answer");
	EXPECT_STREQ(lua_tostring(lua.GetState(), -1), "GER:rearmament=1.0,GER:sure=2.0,GER:never=0.0");
	lua_pop(lua.GetState(), 1);
	EXPECT_EQ(DecisionHistory("GER"), (std::vector<std::string>{"1936.3.1.0 rearmament", "1936.3.1.0 sure"}));
	EXPECT_TRUE(Country("GER").GetFlags().IsFlagSet("sure"));
	EXPECT_FALSE(Country("GER").GetFlags().IsFlagSet("never"));
	Country("GER").GetFlags().ClearFlag("sure");
	EXPECT_EQ(lua.RunString("asked = nil answer = nil PoliticsMinister_EvaluateDecision = nil RunDecisions = nil"), 0);
}

namespace
{
// The sample game of data/: its decisions load at start-up, the history's decisions run
// when the game starts, and the computer's countries take theirs through the session.
class DecisionsSampleGame : public ::testing::Test
{
protected:
	// The data folders as the start-up sets them: the decisions folder is listed through them.
	void SetUp() override { CDirectorySettings::Create(); }
	void TearDown() override { CDirectorySettings::DestroyInstance(); }

	CTempFolder m_Folder{"zorv-decisions-sample"};
};
}  // namespace

TEST_F(DecisionsSampleGame, LoadedAtStartTakenAtEntryAndByTheComputer)
{
	CCapturedLog log;
	SampleGame::CSampleGame game(SampleGame::CopyData(m_Folder));
	ASSERT_TRUE(game.IsLoaded());
	EXPECT_EQ(log.Count(LOG_SETUP, "Decisions loaded decisions/diplomatic.txt' #3"), 1);
	EXPECT_EQ(log.Count(LOG_SETUP, "Decisions loaded decisions/political.txt' #5"), 1);
	ASSERT_TRUE(game.StartNew());
	CCurrentGameState* state = GetCurrentGameState();
	auto flagged = [](const char* tag, const char* flag) {
		return CCountryDataBase::GetInstance().FindTag(tag).GetCountry()->GetFlags().IsFlagSet(flag);
	};
	// Germany's and England's history took these.
	EXPECT_TRUE(flagged("GER", "rearmament_begun"));
	EXPECT_TRUE(flagged("GER", "anti_comintern_pact_signed"));
	EXPECT_FALSE(flagged("GER", "four_year_plan_started")) << "removed again by the history";
	EXPECT_TRUE(flagged("ENG", "entente_cordiale_renewed"));
	EXPECT_FALSE(flagged("USA", "neutrality_acts_passed"));

	CSessionParameters parameters;
	parameters.m_SessionName = "DecisionsSample";
	parameters.m_Mode = SESSION_MODE_LOCAL;
	CSession session(parameters);
	CKyvIdler idler;
	idler.SetSession(&session);
	state->SetIdler(&idler);
	state->StartAI();
	for (int hour = 0; hour < 24; ++hour)
	{
		state->ExecuteTick(state->GetTickSeed(), state->GetTickDrawCount());
		while (state->GetAIQueueLength() > 0)
			state->RunAIQueue();
		session.Update();
	}
	state->SetIdler(nullptr);
	// The computer-run United States took its diplomatic decision on the first day.
	EXPECT_TRUE(flagged("USA", "neutrality_acts_passed"));
	// Nothing the decisions read or ran was refused (the test game has no place names).
	EXPECT_EQ(log.Count(LOG_ERROR, "ecision"), 0);
	EXPECT_EQ(log.Count(LOG_ERROR, "effect"), 0);
}
