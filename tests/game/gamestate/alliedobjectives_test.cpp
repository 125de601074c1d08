// Allied objectives: the two tables stay in step, an objective is held once however often
// it is asked, emptied records go, and the local player's marker follows both tables.

#include "gamestatefixture.h"

#include <array>

namespace
{
// Gives each test a state with room for a few countries and a local player. The country pointers
// stay null, since objectives work on indices alone.
class AlliedObjectivesTest : public GameStateTest
{
protected:
	static constexpr int FOUR_COUNTRIES = 4;

	void SetUp() override
	{
		GameStateTest::SetUp();
		// Four country slots: the null country and countries 1 to 3.
		m_pState->SetCountries(std::vector<CCountry*>(FOUR_COUNTRIES, nullptr));
		// The player is country 1, which is what the marker expectations below depend on.
		m_pState->SetPlayerTag(CCountryTag("C1", 1));
	}
};
} // namespace

TEST_F(AlliedObjectivesTest, AddingTheSameObjectiveTwiceKeepsOneIndexInEachList)
{
	ASSERT_TRUE(m_pState->AddAlliedObjective(3, 2, 1));
	ASSERT_TRUE(m_pState->AddAlliedObjective(3, 2, 1));
	// Both tables are keyed by province but look from opposite ends: country 2 is asked for
	// province 3 by 1, and country 1 asks for province 3 from 2.
	EXPECT_EQ(m_pState->GetObjectivesAskedOf(2), (CObjectiveEntry{{3, {1}}}));
	EXPECT_EQ(m_pState->GetIndexedEntry(1), (CObjectiveEntry{{3, {2}}}));
}

TEST_F(AlliedObjectivesTest, TwoRequestersShareOneRecordAndRemovingTheLastRemovesIt)
{
	ASSERT_TRUE(m_pState->AddAlliedObjective(4, 1, 2));
	ASSERT_TRUE(m_pState->AddAlliedObjective(4, 1, 3));
	EXPECT_EQ(m_pState->GetObjectivesAskedOf(1), (CObjectiveEntry{{4, {2, 3}}}));
	// The marker's fields are whether it shows, the country whose flag it carries, and a state
	// number. Here the player is the one asked, so the flag is 1 and the state is 2.
	EXPECT_EQ(m_pState->ComputeObjectiveMarker(4), (SObjectiveMarker{true, 1, 2}));

	m_pState->RemoveAlliedObjective(4, 1, 2);
	EXPECT_EQ(m_pState->GetObjectivesAskedOf(1), (CObjectiveEntry{{4, {3}}}));
	EXPECT_TRUE(m_pState->GetIndexedEntry(2).empty());
	// Country 3 still asks, so losing one of two requesters leaves the marker as it was.
	EXPECT_EQ(m_pState->ComputeObjectiveMarker(4), (SObjectiveMarker{true, 1, 2}));

	m_pState->RemoveAlliedObjective(4, 1, 3);
	EXPECT_TRUE(m_pState->GetObjectivesAskedOf(1).empty());
	EXPECT_TRUE(m_pState->GetIndexedEntry(3).empty());
	EXPECT_FALSE(m_pState->ComputeObjectiveMarker(4).m_Shown);
}

// Being asked takes precedence for the flag: the player's own index is shown, with state 2, or 3
// if the player also asks someone. If the player only asks, the state is 0 and the flag is that of
// the lowest country asked, so asking 3 and then 2 shows 2.
TEST_F(AlliedObjectivesTest, TheMarkerStateFollowsWhatThePlayerIsAskedAndAsks)
{
	struct SCase
	{
		const char* m_Name;
		std::vector<std::array<int, 3>> m_Objectives;  // province, country asked, requester
		SObjectiveMarker m_Marker;
	};
	const SCase cases[] = {
		{"nothing", {}, {false, 0, 0}},
		{"asked only", {{2, 1, 3}}, {true, 1, 2}},
		{"asked and asking", {{2, 1, 3}, {2, 2, 1}}, {true, 1, 3}},
		{"asking one country", {{2, 3, 1}}, {true, 3, 0}},
		{"asking two: the lower index's flag", {{2, 3, 1}, {2, 2, 1}}, {true, 2, 1}},
		{"another province's objectives", {{5, 1, 3}}, {false, 0, 0}},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_Name);
		// Setting the countries again empties both tables; otherwise objectives of earlier cases
		// would still count towards this marker.
		m_pState->SetCountries(std::vector<CCountry*>(FOUR_COUNTRIES, nullptr));
		for (const auto& objective : entry.m_Objectives)
			ASSERT_TRUE(m_pState->AddAlliedObjective(objective[0], objective[1], objective[2]));
		EXPECT_EQ(m_pState->ComputeObjectiveMarker(2), entry.m_Marker);
	}
}

TEST_F(AlliedObjectivesTest, ObjectivesNamingNothingOfTheGameAreRefused)
{
	// Provinces run from 1 to PROVINCES - 1 and countries from 1 to 3, so the list tries values on
	// both sides of each range. The last entry has a country asking itself.
	const std::array<int, 3> bad[] = {
		{0, 1, 2}, {-3, 1, 2}, {PROVINCES, 1, 2}, {1, 0, 2}, {1, 1, 0}, {1, 4, 2}, {1, 1, 4}, {1, -1, 2}, {1, 2, 2},
	};
	for (const auto& objective : bad)
	{
		SCOPED_TRACE(testing::Message() << objective[0] << " " << objective[1] << " " << objective[2]);
		EXPECT_FALSE(m_pState->AddAlliedObjective(objective[0], objective[1], objective[2]));
	}
	// Runs from one below the first slot to one past the last, so the getters must also answer an
	// index outside the table with an empty entry.
	for (int country = -1; country <= FOUR_COUNTRIES; ++country)
	{
		EXPECT_TRUE(m_pState->GetObjectivesAskedOf(country).empty());
		EXPECT_TRUE(m_pState->GetIndexedEntry(country).empty());
	}
	// Removing what does not exist, or with indices outside, changes nothing.
	ASSERT_TRUE(m_pState->AddAlliedObjective(1, 2, 3));
	m_pState->RemoveAlliedObjective(1, 9, 3);
	m_pState->RemoveAlliedObjective(1, 2, -1);
	m_pState->RemoveAlliedObjective(2, 2, 3);
	// The one real objective survives, including the last call, which matched its countries but
	// named another province.
	EXPECT_EQ(m_pState->GetObjectivesAskedOf(2), (CObjectiveEntry{{1, {3}}}));
}

// Country 2 appears as requester beside another, as the one asked, and as sole requester. Only
// province 1, asked of 1 by 3, is left, and records emptied on the other country's side go too.
TEST_F(AlliedObjectivesTest, ACountryLeavingIsTakenOutOfEveryRecord)
{
	ASSERT_TRUE(m_pState->AddAlliedObjective(1, 1, 2));
	ASSERT_TRUE(m_pState->AddAlliedObjective(1, 1, 3));
	ASSERT_TRUE(m_pState->AddAlliedObjective(2, 2, 1));
	ASSERT_TRUE(m_pState->AddAlliedObjective(3, 3, 2));
	m_pState->RemoveCountryFromObjectives(2);
	EXPECT_EQ(m_pState->GetObjectivesAskedOf(1), (CObjectiveEntry{{1, {3}}}));
	EXPECT_TRUE(m_pState->GetObjectivesAskedOf(2).empty());
	EXPECT_TRUE(m_pState->GetObjectivesAskedOf(3).empty());
	EXPECT_TRUE(m_pState->GetIndexedEntry(1).empty());
	EXPECT_TRUE(m_pState->GetIndexedEntry(2).empty());
	EXPECT_EQ(m_pState->GetIndexedEntry(3), (CObjectiveEntry{{1, {1}}}));
}
