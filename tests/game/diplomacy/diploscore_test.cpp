// The computer's acceptance of a proposal, asked of the "DiploScore_" scripts: what the
// script gets, how its answer is turned into a percentage, and what a failing script
// scores. The yes-men switch, set through its command, answers 100 for the proposals of
// the country that switched it on, on every machine alike.
#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "diplomaticactions/callallyaction.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomaticactions/diploscore.h"
#include "diplomaticactions/yesmencommand.h"
#include "commands/clockcommands.h"
#include "files/blob.h"
#include "net/command.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "log/logstream.h"
#include "lua/luainterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace AreaTest;

namespace
{
class DiploScore : public ::testing::Test
{
protected:
	void SetUp() override { m_World.Control("GGEE"); }
	void TearDown() override
	{
		CYesMenCommand(CCountryTag()).Execute();
		GetLuaState(0)->RunString("DiploScore_Test = nil score_calls = nil score_args = nil");
	}

	static void Script(const std::string& body)
	{
		ASSERT_EQ(GetLuaState(0)->RunString(CString(("score_calls = 0 function DiploScore_Test(ai, actor, recipient, "
		                                              "third, action) score_calls = score_calls + 1 " +
		                                              body + " end")
		                                                 .c_str())),
		          0);
	}
	static std::string LuaText(const char* expression)
	{
		lua_State* L = GetLuaState(0)->GetState();
		const std::string code = std::string("return tostring(") + expression + ")";
		luaL_loadstring(L, code.c_str());
		lua_pcall(L, 0, 1, 0);
		std::string text = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
		lua_pop(L, 1);
		return text;
	}
	static int Calls() { return std::stoi(LuaText("score_calls")); }

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{4, {{1, 2}, {3, 4}}};
};
}  // namespace

TEST_F(DiploScore, TheScriptsNumberIsTruncatedTowardZeroAndNotClamped)
{
	struct SCase
	{
		const char* result;
		int score;
	};
	const SCase cases[] = {{"55.9", 55}, {"-3.7", -3}, {"100", 100}, {"250", 250}, {"0", 0}, {"1e300", 2147483647}};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.result);
		Script(std::string("return ") + c.result);
		EXPECT_EQ(CallDiploScore(TagOf('E'), "DiploScore_Test", TagOf('G'), TagOf('E'), TagOf('E')), c.score);
	}
}

TEST_F(DiploScore, TheScriptReceivesTheTagsAndTheAction)
{
	Script("score_args = tostring(ai) .. ' ' .. actor:GetTag() .. ' ' .. recipient:GetTag() .. ' ' .. "
	       "third:GetTag() .. ' ' .. (action and (action:GetActor():GetTag() .. action:GetType() .. "
	       "tostring(action:GetValue()) .. tostring(action:GetType() == CDiplomaticAction.ACCEPT)) or 'nil') "
	       "return 10");
	CDiplomaticAction* action = CreateDiplomaticAction(GetKeywordId("allianceaction"));
	action->SetActor(TagOf('G'));
	action->SetType(CDiplomaticAction::ACCEPT);
	// Nobody has an AI object here: the AI argument is nil.
	EXPECT_EQ(CallDiploScore(TagOf('E'), "DiploScore_Test", TagOf('G'), TagOf('E'), TagOf('F'), action), 10);
	EXPECT_EQ(LuaText("score_args"), "nil GER ENG FRA GER2truetrue");
	EXPECT_EQ(CallDiploScore(TagOf('E'), "DiploScore_Test", TagOf('G'), TagOf('E'), TagOf('E')), 10);
	EXPECT_EQ(LuaText("score_args"), "nil GER ENG ENG nil") << "the plain member passes no action";
	// The script works on the game's own action.
	Script("action:SetValue(false) return 1");
	EXPECT_EQ(CallDiploScore(TagOf('E'), "DiploScore_Test", TagOf('G'), TagOf('E'), TagOf('E'), action), 1);
	EXPECT_EQ(action->GetValue(), 0);
	DeleteDiplomaticAction(action);
}

TEST_F(DiploScore, TheScriptSeesEachKindAsItsOwnClassAndMakesProposals)
{
	Script("local a = CAllianceAction.Create(actor, recipient) "
	       "local c = CCallAllyAction.Create(actor, recipient, third) "
	       "local w = CDeclareWarAction.Create(recipient, actor) "
	       "score_args = a:GetActor():GetTag() .. a:GetTarget():GetTag() .. a:GetType() .. tostring(a:GetValue()) .. "
	       "' ' .. c:GetVersus():GetTag() .. ' ' .. w:GetActor():GetTag() .. tostring(w:IsValid()) .. ' ' .. "
	       "action:GetVersus():GetTag() return 5");
	CCallAllyAction call(TagOf('G'), TagOf('E'), TagOf('F'));
	// The call arrives as a call to arms (GetVersus is its own), not as the base class.
	EXPECT_EQ(CallDiploScore(TagOf('E'), "DiploScore_Test", TagOf('G'), TagOf('E'), TagOf('F'), &call), 5);
	EXPECT_EQ(LuaText("score_args"), "GERENG0true FRA ENGtrue FRA");
	// The base class has no opponent: a plain kind handed over fails there and scores 0.
	CCapturedLog log;
	CDiplomaticAction* alliance = CreateDiplomaticAction(GetKeywordId("allianceaction"));
	EXPECT_EQ(CallDiploScore(TagOf('E'), "DiploScore_Test", TagOf('G'), TagOf('E'), TagOf('F'), alliance), 0);
	EXPECT_TRUE(log.Contains("LUA Error: "));
	DeleteDiplomaticAction(alliance);
}

TEST_F(DiploScore, AFailingScriptScoresZeroAndIsReported)
{
	struct SCase
	{
		const char* body;  // empty: no function at all
		const char* logged;
	};
	const SCase cases[] = {
		{"", "LUA Error: "},
		{"error('no score today')", "no score today"},
		{"return 'yes'", "DiploScore_Test did not return a number"},
		{"return nil", "DiploScore_Test did not return a number"},
	};
	lua_State* L = GetLuaState(0)->GetState();
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.body);
		if (*c.body != '\0')
			Script(c.body);
		else
			GetLuaState(0)->RunString("DiploScore_Test = nil");
		const int top = lua_gettop(L);
		CCapturedLog log;
		EXPECT_EQ(CallDiploScore(TagOf('E'), "DiploScore_Test", TagOf('G'), TagOf('E'), TagOf('E')), 0);
		EXPECT_GE(log.Count(LOG_KERNEL_RELEASE, c.logged), 1);
		EXPECT_EQ(lua_gettop(L), top) << "the stack is left as it was";
	}
}

TEST_F(DiploScore, YesMenAcceptTheProposalsOfTheCountryThatSwitchedThemOn)
{
	Script("return 7");
	m_Environment.m_Player = TagOf('G');
	CDiplomaticAction* action = CreateDiplomaticAction(GetKeywordId("allianceaction"));
	EXPECT_FALSE(IsDiplomacyYesMen()) << "a game starts with the switch off";
	CString answer;
	std::unique_ptr<CYesMenCommand> on(MakeYesMenToggle(answer));
	EXPECT_STREQ(answer.GetCharPtr(), "AI now always responds favorably");
	EXPECT_FALSE(IsDiplomacyYesMen()) << "nothing changes before the command runs";
	on->Execute();
	EXPECT_TRUE(IsDiplomacyYesMen());
	EXPECT_EQ(CallDiploScore(TagOf('E'), "DiploScore_Test", TagOf('G'), TagOf('E'), TagOf('E'), action), 100);
	EXPECT_EQ(Calls(), 0) << "no script runs";
	// The plain member (a NAP, peace ...) and proposals of other countries still ask.
	EXPECT_EQ(CallDiploScore(TagOf('E'), "DiploScore_Test", TagOf('G'), TagOf('E'), TagOf('E')), 7);
	EXPECT_EQ(CallDiploScore(TagOf('G'), "DiploScore_Test", TagOf('E'), TagOf('G'), TagOf('G'), action), 7);
	// Another machine, whose player is ENG, scores GER's offer the same way.
	m_Environment.m_Player = TagOf('E');
	EXPECT_EQ(CallDiploScore(TagOf('E'), "DiploScore_Test", TagOf('G'), TagOf('E'), TagOf('E'), action), 100);
	// The command travels with its country.
	DeleteCommandPrototypes();
	RegisterCommandPrototypes();
	CBlob blob;
	on->Serialise(blob);
	std::unique_ptr<CCommand> read(ReadCommandFromBlob(blob, CString("peer")));
	auto* carried = dynamic_cast<CYesMenCommand*>(read.get());
	ASSERT_NE(carried, nullptr);
	EXPECT_EQ(carried->GetCountry(), TagOf('G'));
	// A client's machine may not switch it.
	carried->SetSenderMachine(CCurrentGameState::GetInstance()->GetHostMachineId() + 1);
	EXPECT_FALSE(carried->IsValid());
	DeleteCommandPrototypes();

	// A save keeps the switch for a machine that joins later.
	const std::string saved = WrittenText([](CWriter& writer) { CCurrentGameState::GetInstance()->Write(writer); });
	EXPECT_NE(saved.find("yesmen"), std::string::npos);
	CYesMenCommand(CCountryTag()).Execute();
	CMemorySource source(saved);
	CCurrentGameState::GetInstance()->ReadBlock(source.Reader());
	EXPECT_EQ(CCurrentGameState::GetInstance()->GetYesMenCountry(), TagOf('G'));

	std::unique_ptr<CYesMenCommand> off(MakeYesMenToggle(answer));
	EXPECT_STREQ(answer.GetCharPtr(), "AI now uses normal responses.");
	off->Execute();
	EXPECT_FALSE(IsDiplomacyYesMen());
	EXPECT_EQ(CallDiploScore(TagOf('E'), "DiploScore_Test", TagOf('G'), TagOf('E'), TagOf('E'), action), 7);
	DeleteDiplomaticAction(action);
}
