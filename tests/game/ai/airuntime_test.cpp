// The country AI end to end on the sample game of data/: Germany played on this machine,
// every other country the computer's, 72 hours driven as the in-game screen and the
// host's clock drive them.

#include "ai/aiministers.h"
#include "ai/aistrategy.h"
#include "ai/foreignminister.h"
#include "ai/kyvai.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gui/kyvidler.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "net/session.h"

#include "../../common/logcapture.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace
{
struct SMinisterFunction
{
	const char* m_Name;
	int m_Offset;
};

const SMinisterFunction MINISTER_FUNCTIONS[] = {
    {"IntelligenceMinister_Tick", MINISTER_HOUR_ESPIONAGE}, {"TechMinister_Tick", MINISTER_HOUR_TECHNOLOGY},
    {"ProductionMinister_Tick", MINISTER_HOUR_PRODUCTION},   {"ForeignMinister_Tick", MINISTER_HOUR_FOREIGN},
    {"PoliticsMinister_Tick", MINISTER_HOUR_POLITICS},
};

// AIMinisterCalls[function][tag] of the AI script; 0 when missing.
int ScriptCalls(const char* function, const char* tag)
{
	lua_State* L = GetLuaState(0)->GetState();
	const int top = lua_gettop(L);
	lua_getglobal(L, "AIMinisterCalls");
	int count = 0;
	if (lua_istable(L, -1))
	{
		lua_getfield(L, -1, function);
		if (lua_istable(L, -1))
		{
			lua_getfield(L, -1, tag);
			count = static_cast<int>(lua_tointeger(L, -1));
		}
	}
	lua_settop(L, top);
	return count;
}

class AIRuntime : public ::testing::Test
{
protected:
	void SetUp() override { GetLuaState(0)->RunString("AIMinisterCalls = nil AIMinisterNotes = nil"); }
	CTempFolder m_Folder;
};
}  // namespace

TEST_F(AIRuntime, SampleGameSeventyTwoHours)
{
	CCapturedLog log;
	SampleGame::CSampleGame game(SampleGame::CopyData(m_Folder));
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCurrentGameState* state = GetCurrentGameState();

	CSessionParameters parameters;
	parameters.m_SessionName = "AIRuntime";
	parameters.m_Mode = SESSION_MODE_LOCAL;
	CSession session(parameters);
	CKyvIdler idler;
	idler.SetSession(&session);
	state->SetIdler(&idler);
	state->StartAI();

	// Every computer country got its AI, with all five ministers; the player's AI has
	// none, as nothing of Germany is automated.
	EXPECT_EQ(log.Count(LOG_AI, "Starting AI"), 1);
	std::vector<CKyvAI*> computer;
	for (const std::unique_ptr<CKyvAI>& ai : state->GetAIs())
	{
		const CCountry* country = ai->GetCountry();
		ASSERT_NE(country, nullptr);
		EXPECT_EQ(log.Count(LOG_AI, "AI created for " + std::string(country->GetTag().GetName().GetCharPtr())), 1);
		if (CString(country->GetTag().GetTag()) == "GER")
		{
			EXPECT_FALSE(ai->IsComputerControlled());
			EXPECT_TRUE(ai->GetMinisters().empty());
			continue;
		}
		EXPECT_TRUE(ai->IsComputerControlled());
		EXPECT_EQ(ai->GetMinisters().size(), 5u);
		if (country->Exists())
			computer.push_back(ai.get());
	}
	ASSERT_GE(computer.size(), 2u);

	// The clock as the in-game screen drives it: each frame it may post the next tick,
	// the session carries out what was posted, and the AI queue gets its slice. The
	// tick is held while the queue is not empty.
	std::map<std::string, int> previous;
	int ticks = 0;
	int heldFrames = 0;
	while (ticks < 72)
	{
		const int queued = state->GetAIQueueLength();
		const int hourBefore = state->GetCurrentDate().GetHourCount();
		state->SetGameSpeed(4);
		state->UpdateClock(3600.0f);
		session.Update();
		const bool advanced = state->GetCurrentDate().GetHourCount() != hourBefore;
		if (queued > 0)
		{
			EXPECT_FALSE(advanced) << "a tick was posted while " << queued << " AIs were queued";
			++heldFrames;
		}
		if (advanced)
		{
			++ticks;
			EXPECT_GT(state->GetAIQueueLength(), 0) << "the hour queued the AIs";
		}
		if (!advanced)
		{
			state->RunAIQueue();
			continue;
		}
		// A frame before the queue's slice: the clock has to wait.
		state->UpdateClock(3600.0f);
		session.Update();
		EXPECT_EQ(state->GetCurrentDate().GetHourCount(), hourBefore + 1) << "the clock did not wait for the AIs";
		++heldFrames;
		// The whole queue, frame by frame; then the ministers' calls of the hour that
		// just ran, against their hours.
		while (state->GetAIQueueLength() > 0)
			state->RunAIQueue();
		const int hour = state->GetCurrentDate().GetHourOfDay();
		for (const CKyvAI* ai : computer)
			for (const SMinisterFunction& function : MINISTER_FUNCTIONS)
			{
				const std::string key = std::string(function.m_Name) + ai->GetTag().GetTag();
				const int calls = ScriptCalls(function.m_Name, ai->GetTag().GetTag());
				const int expected = GetMinisterHour(ai->GetTag().GetIndex(), function.m_Offset) == hour;
				// Before its first tick a minister may still miss its first hour.
				if (ticks > 24)
					EXPECT_EQ(calls - previous[key], expected) << key << " at hour " << hour;
				else
					EXPECT_LE(calls - previous[key], expected) << key << " at hour " << hour;
				previous[key] = calls;
			}
	}
	EXPECT_GT(heldFrames, 0);
	EXPECT_EQ(ScriptCalls("TechMinister_Tick", "GER"), 0) << "the player's research is not automated";
	for (const CKyvAI* ai : computer)
		for (const SMinisterFunction& function : MINISTER_FUNCTIONS)
		{
			const int calls = ScriptCalls(function.m_Name, ai->GetTag().GetTag());
			EXPECT_TRUE(calls == 2 || calls == 3) << function.m_Name << " of " << ai->GetTag().GetTag() << ": " << calls;
		}
	EXPECT_EQ(log.Count(LOG_ERROR, "LUA Error"), 0);

	// The strategy blocks survive a save and a load byte for byte.
	const std::string first = game.Save((m_Folder.GetPath() / "first.txt").string());
	for (const char* block : {R"((^|\s)ai_hard_strategy\s*=)", R"((^|\s)ai_event_strategy\s*=)", R"((^|\s)ai\s*=)"})
		EXPECT_TRUE(std::regex_search(first, std::regex(block))) << block;
	state->SetIdler(nullptr);
	ASSERT_TRUE(game.Load((m_Folder.GetPath() / "first.txt").string()));
	const std::string second = game.Save((m_Folder.GetPath() / "second.txt").string());
	EXPECT_EQ(first.size(), second.size());
	EXPECT_TRUE(first == second) << "save, load and save differ";
}
