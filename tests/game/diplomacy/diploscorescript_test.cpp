// The sample AI script answers the alliance, call-to-arms and peace proposals with a
// percentage; a script without "DiploScore_Debt" scores every debt request 0 and says so.
#include "../../common/logcapture.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "diplomaticactions/diploscore.h"
#include "log/logstream.h"
#include "lua/luainterface.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace AreaTest;

// Both sample files run in Lua state 0, the state that the scoring calls are expected to use, so
// the functions they define are global there until the last lines clear them.
TEST(DiploScoreScript, TheSampleScriptScoresItsKindsAndAMissingKindScoresZero)
{
	CountryTest::CTestEnvironment environment;
	CAreaWorld world{2, {{1, 2}}};
	world.Control("GE");
	CLuaState& lua = *GetLuaState(0);
	for (const char* script : {"script/ai_country.lua", "script/ai_foreign.lua"})
	{
		const std::string path = (std::filesystem::path(ZORV_DATA) / script).string();
		ASSERT_EQ(lua.RunFile(CString(path.c_str()), CString()), 0) << script;
	}
	// Any definition the sample files may bring is removed, so the missing-function case holds
	// whatever the data contains.
	lua.RunString("DiploScore_Debt = nil");
	for (const char* function : {"DiploScore_Alliance", "DiploScore_CallAlly", "DiploScore_PeaceAction"})
	{
		const int score = CallDiploScore(TagOf('E'), function, TagOf('G'), TagOf('E'), TagOf('E'));
		EXPECT_GE(score, 0) << function;
		EXPECT_LE(score, 100) << function;
		// A failed script call also scores 0, so only a result above 0 shows that the function ran
		// and answered.
		EXPECT_GT(score, 0) << function << " answers something";
	}
	// The capture opens after the three scored kinds, so the count of 2 below belongs to the two
	// debt calls alone.
	CCapturedLog log;
	EXPECT_EQ(CallDiploScore(TagOf('E'), "DiploScore_Debt", TagOf('G'), TagOf('E'), TagOf('E')), 0);
	EXPECT_EQ(CallDiploScore(TagOf('E'), "DiploScore_Debt", TagOf('G'), TagOf('E'), TagOf('E')), 0);
	EXPECT_EQ(log.Count(LOG_KERNEL_RELEASE, "LUA Error: "), 2) << "logged on each scoring";
	// The Lua state outlives this test, so the globals the scripts defined are set to nil, or
	// later users of state 0 would still find them.
	lua.RunString("DiploScore_Alliance = nil DiploScore_CallAlly = nil DiploScore_PeaceAction = nil "
	              "AICountryCalls = nil BalanceProductionSliders = nil ForeignMinister_ManageTrade = nil "
	              "AI_GenerateNonHistoricalRelation = nil");
}
