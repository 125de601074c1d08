// The foreign minister's war and peace script (data/script/ai_foreign.lua): the choices
// its pure functions make, case by case, in a Lua state of their own.
#include "lua/luainterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
class CForeignScript : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Lua.Open();
		const std::string path = (std::filesystem::path(ZORV_DATA) / "script/ai_foreign.lua").string();
		ASSERT_EQ(m_Lua.RunFile(CString(path.c_str()), CString()), 0);
	}
	void TearDown() override { m_Lua.Close(); }

	// The value of a Lua expression, as tostring gives it.
	std::string Eval(const std::string& expression)
	{
		EXPECT_EQ(m_Lua.RunString(CString(("TestResult = tostring(" + expression + ")").c_str())), 0) << expression;
		m_Lua.PushGlobal(CString("TestResult"));
		const char* text = lua_tostring(m_Lua.GetState(), -1);
		std::string result = text != nullptr ? text : "(none)";
		lua_pop(m_Lua.GetState(), 1);
		return result;
	}

	CLuaState m_Lua;
};

struct SCase
{
	const char* call;
	const char* expected;
};
}  // namespace

// Who offers peace: the loser once it has lost half; the winner once the enemy has lost
// half while it stands nearly whole, and only when the terms hand it some of its cores
// (without them it fights on and leaves the offer to the beaten enemy); either side
// after two years in which neither lost a tenth or after a year without a fight; against an
// enemy that holds no province and has no unit, or that has lost most of its land and has
// no land unit, a month after the last fight; otherwise both fight on.
TEST_F(CForeignScript, PeaceIsOfferedByTheLoserDemandedByTheWinnerAndEndsAStalemate)
{
	const SCase cases[] = {
	    {"WarAndPeace.PeaceOffer(0.6, 0.1, 3, 0)", "losing"},
	    {"WarAndPeace.PeaceOffer(0.5, 0.2, 3, 0)", "losing"},
	    {"WarAndPeace.PeaceOffer(0.45, 0.1, 3, 0)", "nil"},
	    {"WarAndPeace.PeaceOffer(0.1, 0.55, 3, 4)", "winning"},
	    {"WarAndPeace.PeaceOffer(0.1, 0.95, 3, 0)", "nil"},  // the terms give it nothing
	    {"WarAndPeace.PeaceOffer(0.3, 0.55, 3, 4)", "nil"},  // hurt itself: no terms to demand
	    {"WarAndPeace.PeaceOffer(0.5, 0.5, 3, 4)", "nil"},   // even: neither gives in
	    {"WarAndPeace.PeaceOffer(0.05, 0.05, 24, 0)", "stalemate"},
	    {"WarAndPeace.PeaceOffer(0.05, 0.05, 23, 0)", "nil"},
	    {"WarAndPeace.PeaceOffer(0.15, 0.0, 40, 0)", "nil"},  // a front that moves is no stalemate
	    {"WarAndPeace.PeaceOffer(0.15, 0.3, 14, 0, 364)", "nil"},
	    {"WarAndPeace.PeaceOffer(0.15, 0.3, 14, 0, 365)", "stalemate"},  // a year without a fight
	    // A claimant that holds the province it claims asks for it at once, unless hurt.
	    {"WarAndPeace.PeaceOffer(0.0, 0.02, 1, 1, 10, true)", "claim"},
	    {"WarAndPeace.PeaceOffer(0.0, 0.02, 1, 1, 10, false)", "nil"},
	    {"WarAndPeace.PeaceOffer(0.25, 0.02, 1, 1, 10, true)", "nil"},
	    {"WarAndPeace.PeaceOffer(0.1, 0.55, 3, 4, 10, true)", "winning"},
	    // An enemy with no province and no unit left is at peace a month after the last fight.
	    {"WarAndPeace.PeaceOffer(0.0, 1.0, 1, 0, 30, false, true)", "disarmed"},
	    {"WarAndPeace.PeaceOffer(0.0, 1.0, 1, 0, 29, false, true)", "nil"},
	    {"WarAndPeace.PeaceOffer(0.0, 1.0, 1, 0, 200, false, false)", "nil"},
	    {"WarAndPeace.PeaceOffer(0.0, 1.0, 1, 0, nil, false, true)", "nil"},
	    {"WarAndPeace.PeaceOffer(0.6, 0.3, 1, 0, 30, false, true)", "losing"},
	    // Disarmed: nothing held and no strength, or beaten with no land unit left (a fleet in
	    // its last port, whose land the winner's army does not take, fights on no more).
	    {"WarAndPeace.Disarmed(false, 0, 0, 1.0)", "true"},
	    {"WarAndPeace.Disarmed(false, 12, 0, 1.0)", "true"},   // ships only, beaten
	    {"WarAndPeace.Disarmed(true, 12, 0, 0.98)", "true"},   // its last port and a fleet
	    {"WarAndPeace.Disarmed(true, 12, 0, 0.7)", "true"},
	    {"WarAndPeace.Disarmed(true, 12, 0, 0.69)", "false"},   // most of its land still its own
	    {"WarAndPeace.Disarmed(true, 12, 1, 0.98)", "false"},  // a division left defends it
	    {"WarAndPeace.Disarmed(false, 12, 1, 0.5)", "false"},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(Eval(c.call), c.expected) << c.call;
}

// Who accepts: the loser the more readily the more it has lost, the winner only once the
// enemy is beaten, or has lost half while the terms hand the winner its cores, or the
// war has dragged on; the chance stays within 0 and 100.
TEST_F(CForeignScript, PeaceIsAcceptedByTheLoserAndByAWinnerOnlyWhenTheEnemyIsBeaten)
{
	const SCase cases[] = {
	    {"WarAndPeace.AcceptPeace(0.6, 0.0, 2, 0)", "100"},  // the winner's demand, to the loser
	    {"WarAndPeace.AcceptPeace(0.5, 0.25, 2, 0)", "75"},
	    {"WarAndPeace.AcceptPeace(0.0, 0.0, 2, 0)", "25"},   // even and fresh
	    {"WarAndPeace.AcceptPeace(0.0, 0.0, 30, 0)", "55"},  // even and weary
	    {"WarAndPeace.AcceptPeace(0.0, 0.6, 2, 0)", "0"},    // the loser's offer, to the winner
	    {"WarAndPeace.AcceptPeace(0.0, 0.6, 2, 3)", "36"},   // ... that hands it its cores
	    {"WarAndPeace.AcceptPeace(0.0, 0.8, 2, 0)", "28"},   // ... once the enemy is beaten
	    {"WarAndPeace.AcceptPeace(0.1, 0.6, 40, 0)", "10"},
	    {"WarAndPeace.AcceptPeace(0.0, 0.1, 2, 1, true)", "56"},   // the winner holds its claim
	    {"WarAndPeace.AcceptPeace(0.0, 0.1, 2, 1, false)", "0"},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(Eval(c.call), c.expected) << c.call;
}

// A war target needs the strategy's antagonism (fear alone names none), more of it than
// friendship, and the odds the personality asks; its score grows with both, the odds
// counted up to four.
TEST_F(CForeignScript, AWarTargetNeedsAntagonismAndTheOddsOfThePersonality)
{
	const SCase cases[] = {
	    {"WarAndPeace.OddsNeeded(false, false)", "1.5"},
	    {"WarAndPeace.OddsNeeded(true, false)", "1.3"},
	    {"WarAndPeace.OddsNeeded(false, true)", "2"},
	    {"WarAndPeace.TargetScore(200, 0, 30, 20, 1.5)", "300"},
	    {"WarAndPeace.TargetScore(80, 40, 30, 20, 1.5)", "150"},   // half the threat counts
	    {"WarAndPeace.TargetScore(80, 30, 30, 20, 1.5)", "nil"},   // short of the goal
	    {"WarAndPeace.TargetScore(0, 400, 90, 10, 1.5)", "nil"},   // feared, not antagonised
	    {"WarAndPeace.TargetScore(200, 0, 29, 20, 1.5)", "nil"},   // odds 1.45
	    {"WarAndPeace.TargetScore(200, 0, 29, 20, 1.3)", "290"},   // enough for a militarist
	    {"WarAndPeace.TargetScore(200, 0, 100, 10, 1.5)", "800"},  // odds 10 count as 4
	    {"WarAndPeace.TargetScore(200, 0, 1, 0, 1.5)", "800"},     // an unarmed target
	    {"WarAndPeace.TargetScore(200, 0, 30, 20, 1.5, true)", "600"},  // it owns the claim
	    {"WarAndPeace.TargetScore(80, 30, 30, 20, 1.5, true)", "nil"},  // a claim needs the goal too
	    {"WarAndPeace.TargetScore(200, 0, 29, 20, 1.5, true)", "nil"},  // ... and the odds
	    // A neighbour both antagonised and befriended is a friend while the friendship
	    // weighs at least as much.
	    {"WarAndPeace.Befriended(236, 121)", "false"},
	    {"WarAndPeace.Befriended(236, 236)", "true"},
	    {"WarAndPeace.Befriended(0, 10)", "true"},
	    {"WarAndPeace.Befriended(0, 0)", "false"},
	    {"WarAndPeace.Loss(0.2, 50)", "0.5"},
	    {"WarAndPeace.Loss(0.7, 10)", "0.7"},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(Eval(c.call), c.expected) << c.call;
}

// One war at a time, unless every enemy is beaten while the country stands nearly whole (a
// player, who need not ask for peace, counts as beaten only at the war's end);
// and no new war on a country fought within two years.
TEST_F(CForeignScript, ANewTargetWaitsForWonWarsAndForTheLastWarToLieTwoYearsBack)
{
	const SCase cases[] = {
	    {"WarAndPeace.WarsWon(0.0, {})", "true"},
	    {"WarAndPeace.WarsWon(0.1, {0.9, 0.7})", "true"},
	    {"WarAndPeace.WarsWon(0.1, {0.9, 0.6})", "false"},  // one enemy still stands
	    {"WarAndPeace.WarsWon(0.2, {1.0})", "false"},       // hurt itself
	    {"WarAndPeace.CountedLoss(0.9, true)", "0.9"},      // a beaten computer enemy asks for peace
	    {"WarAndPeace.CountedLoss(0.9, false)", "0"},       // a player is fought to the war's end
	    {"WarAndPeace.WarsWon(0.1, {WarAndPeace.CountedLoss(0.9, false)})", "false"},
	    {"WarAndPeace.TooSoon(nil)", "false"},              // never fought
	    {"WarAndPeace.TooSoon(100)", "true"},               // the truce has just ended
	    {"WarAndPeace.TooSoon(729)", "true"},
	    {"WarAndPeace.TooSoon(730)", "false"},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(Eval(c.call), c.expected) << c.call;
}
