// The ministers of a country AI on their own: their hours, the foreign minister's
// first tick, its war target and proposal rules.

#include "ai/aiministers.h"
#include "ai/foreignminister.h"
#include "ai/kyvai.h"
#include "diplomacy/diplomaticaction.h"
#include "gamestate/currentgamestate.h"
#include "lua/luainterface.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Stands in for the AI script: the five tick functions of the ministers become counters in the
// global table counted. The helper count is local, so only these functions reach it. Running the
// chunk again starts from an empty table, which gives each test its own counts.
const char* const COUNTING_SCRIPT =
    "counted = {}\n"
    "local function count(name) counted[name] = (counted[name] or 0) + 1 end\n"
    "function IntelligenceMinister_Tick(m) count('espionage') end\n"
    "function TechMinister_Tick(m, a, b) count('technology') end\n"
    "function ProductionMinister_Tick(m) count('production') end\n"
    "function ForeignMinister_Tick(m) count('foreign') end\n"
    "function PoliticsMinister_Tick(m) count('politics') end\n";

// Reads a counter by way of the global answer. A name never counted, or a missing table, gives 0
// through the Lua "and/or" chain. The name is pasted into Lua source, so it must hold no quote.
int Counted(const char* name)
{
	CLuaState& lua = *GetLuaState(0);
	lua.RunString(("answer = counted and counted['" + std::string(name) + "'] or 0").c_str());
	lua.PushGlobal("answer");
	const int value = static_cast<int>(lua_tointeger(lua.GetState(), -1));
	// PushGlobal left the value on the stack; without this pop the hundreds of calls in the hour
	// loop would pile up there.
	lua_pop(lua.GetState(), 1);
	return value;
}

// The game state and the Lua state are shared with other tests, so the fixture saves the date and
// clears its Lua globals afterwards.
class AIMinisters : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pState = GetCurrentGameState();
		// Saved before anything can fail, as TearDown also runs after a failed assertion in SetUp.
		m_Date = m_pState->GetCurrentDate();
		m_pState->SetCurrentDate(CKyvDate("1936.1.1.0"));
		ASSERT_EQ(GetLuaState(0)->RunString(COUNTING_SCRIPT), 0);
	}
	void TearDown() override
	{
		m_pState->SetCurrentDate(m_Date);
		GetLuaState(0)->RunString("counted = nil answer = nil IntelligenceMinister_Tick = nil TechMinister_Tick = nil "
		                          "ProductionMinister_Tick = nil ForeignMinister_Tick = nil PoliticsMinister_Tick = nil");
	}
	// Hours count from midnight of 2 January 1936 and may pass 23: 33 gives 9 o'clock on 3
	// January.
	void SetHour(int hour) { m_pState->SetCurrentDate(CKyvDate(CKyvDate("1936.1.2.0").GetHourCount() + hour)); }

	CCurrentGameState* m_pState = nullptr;
	CKyvDate m_Date;
};
}  // namespace

// A country of tag index 20 works at 21 (espionage), 23 (technology), 1 (production),
// 9 (foreign) and 13 (politics), each once a day; the foreign minister's first tick
// calls no script whatever the hour.
TEST_F(AIMinisters, HoursOfTagIndexTwenty)
{
	CKyvAI ai(CCountryTag("TWE", 20));
	ASSERT_EQ(ai.GetMinisters().size(), 5u);
	struct SCase
	{
		const char* m_Name;
		CAIAgent* m_pMinister;
		int m_Hour;
	};
	const SCase cases[] = {{"espionage", ai.GetEspionageMinister(), 21},
	                       {"technology", ai.GetTechMinister(), 23},
	                       {"production", ai.GetProductionMinister(), 1},
	                       {"foreign", ai.GetForeignMinister(), 9},
	                       {"politics", ai.GetPoliticsMinister(), 13}};
	// Hour 9 is the foreign minister's own, so a count of 0 can only come from the first-tick
	// flag. Using the flag up here also lets the loop below expect a call on both days.
	SetHour(9);
	ai.GetForeignMinister()->Tick();
	EXPECT_EQ(Counted("foreign"), 0) << "the first tick only clears the flag";
	EXPECT_FALSE(ai.GetForeignMinister()->IsSkippingNextTick());
	for (int day = 0; day < 2; ++day)
		for (int hour = 0; hour < 24; ++hour)
		{
			SetHour(day * 24 + hour);
			for (const SCase& entry : cases)
			{
				// The difference is checked, not the total, so calls from earlier hours do not
				// matter.
				const int before = Counted(entry.m_Name);
				entry.m_pMinister->Tick();
				EXPECT_EQ(Counted(entry.m_Name) - before, hour == entry.m_Hour ? 1 : 0)
				    << entry.m_Name << " at hour " << hour;
				EXPECT_EQ(entry.m_pMinister->GetTickCountdown(), 1) << "every tick asks for the next update";
			}
		}
	// Activation armed the first ticks within their ranges.
	CKyvAI fresh(CCountryTag("TWE", 20));
	EXPECT_GE(fresh.GetEspionageMinister()->GetTickCountdown(), 1);
	EXPECT_LE(fresh.GetEspionageMinister()->GetTickCountdown(), 10);
	// The casts give the braced list one element type, which the loop needs.
	for (CAIAgent* minister : {static_cast<CAIAgent*>(fresh.GetForeignMinister()),
	                           static_cast<CAIAgent*>(fresh.GetTechMinister())})
	{
		EXPECT_GE(minister->GetTickCountdown(), 1);
		EXPECT_LE(minister->GetTickCountdown(), 3);
	}
}

// A missing function or a failing script is logged and the minister carries on.
TEST_F(AIMinisters, ScriptErrorsLeaveTheMinisterWorking)
{
	CKyvAI ai(CCountryTag("TWE", 20));
	// Covers both failures: a function that is not there and one that raises an error.
	GetLuaState(0)->RunString("IntelligenceMinister_Tick = nil function PoliticsMinister_Tick() error('boom') end");
	// Each minister is ticked at its own hour; at another hour the script would not be called and
	// the test would prove nothing.
	SetHour(21);
	ai.GetEspionageMinister()->Tick();
	SetHour(13);
	ai.GetPoliticsMinister()->Tick();
	SetHour(23);
	ai.GetTechMinister()->Tick();
	EXPECT_EQ(Counted("technology"), 1) << "the Lua state stays usable";
	EXPECT_TRUE(ai.GetPoliticsMinister()->IsActive());
}

TEST_F(AIMinisters, WarTargetNeedsMoreThanFortyAndProposalMoreThanFifty)
{
	CKyvAI ai(CCountryTag("TWE", 20));
	CAIForeignMinister& minister = *ai.GetForeignMinister();
	const CCountryTag first("ONE", 3);
	const CCountryTag second("TWO", 4);
	minister.ProposeWar(first, 40.0f);
	EXPECT_TRUE(minister.GetProposedWarTarget().IsNull()) << "40 does not beat the empty target's 0 by more than 40";
	minister.ProposeWar(first, 45.0f);
	EXPECT_EQ(minister.GetProposedWarTarget().GetIndex(), 3);
	minister.ProposeWar(second, 85.0f);
	EXPECT_EQ(minister.GetProposedWarTarget().GetIndex(), 3) << "+40 does not replace";
	// The margin is measured from the standing target's 45, so the refused 85 must leave no trace:
	// against 85 this score would lead by only 0.1.
	minister.ProposeWar(second, 85.1f);
	EXPECT_EQ(minister.GetProposedWarTarget().GetIndex(), 4) << "+40.1 does";
	minister.ClearWarProposal();
	EXPECT_TRUE(minister.GetProposedWarTarget().IsNull());

	// Only a higher score replaces the proposal; at its hour the minister sends it
	// when the score is above 50.
	CDiplomaticAction low(0, CCountryTag("TWE", 20), first, CKyvDate("1936.1.1.0"));
	minister.Propose(low, 50.0f);
	ASSERT_NE(minister.GetProposal(), nullptr);
	minister.Propose(low, 40.0f);
	EXPECT_EQ(minister.GetProposalScore(), 50.0f);
	// At any other hour the proposal would stay for the wrong reason.
	SetHour(9);
	minister.Tick();  // the first tick does nothing
	minister.Tick();
	EXPECT_NE(minister.GetProposal(), nullptr) << "a score of exactly 50 is kept";
	minister.Propose(low, 50.5f);
	minister.Tick();
	EXPECT_EQ(minister.GetProposal(), nullptr) << "50.5 is sent";
	// Sending resets the score together with the pointer.
	EXPECT_EQ(minister.GetProposalScore(), -1.0f);
}
