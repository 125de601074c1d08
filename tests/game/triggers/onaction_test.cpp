// On-actions: the table read from its file, the log lines per list, and the choice of
// the first valid event.

#include "triggertesthelpers.h"

#include "core/random.h"
#include "events/event.h"
#include "events/eventmanager.h"
#include "files/lexer.h"
#include "triggers/onaction.h"

#include "../../common/logcapture.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The manager's observer writes each fired event's number and its scope into two vectors that run
// in step, so index i in both belongs to the same firing. The tests call FireAction and then read
// these records.
class COnActions : public CTriggerWorld
{
protected:
	void SetUp() override
	{
		CTriggerWorld::SetUp();
		CEventManager::GetInstance().SetFireObserver([this](const CEvent& event, const CEventScope& scope) {
			m_Fired.push_back(event.GetNumber());
			m_FiredScopes.push_back(scope);
		});
	}
	void TearDown() override
	{
		// Removed first, because the lambda holds a pointer to this fixture while the manager is a
		// singleton that outlives it.
		CEventManager::GetInstance().SetFireObserver(nullptr);
		m_Events.clear();
		CTriggerWorld::TearDown();
	}

	// An event with the id whose trigger is the block.
	void AddEvent(int32_t id, const std::string& trigger)
	{
		// Nothing else is done to make the event known under its number, so it has to stay alive
		// in m_Events for as long as a table may fire it.
		m_Events.push_back(std::make_unique<CEvent>(id));
		CMemorySource source(trigger);
		m_Events.back()->GetTrigger().ReadBlock(source.Reader());
	}

	// The file argument is just a label for text held in memory; it shows up in error lines as the
	// place of the fault.
	static void Load(COnActionTable& table, const std::string& text, const char* file = "common/on_actions.txt")
	{
		CMemorySource source(text, false, file);
		table.Load(source.Reader());
	}

	std::vector<int32_t> FiredIds() const { return m_Fired; }
	void ClearFired()
	{
		m_Fired.clear();
		m_FiredScopes.clear();
	}

	std::vector<std::unique_ptr<CEvent>> m_Events;
	std::vector<int32_t> m_Fired;
	std::vector<CEventScope> m_FiredScopes;
};
}  // namespace

TEST_F(COnActions, LoadingLogsEveryList)
{
	CCapturedLog log;
	COnActionTable table;
	// The statements inside a list read as weight = event id, so 100 = 5 gives weight 100 and
	// event 5. Empty lists are kept too, with a number and a count of 0.
	Load(table, "on_battle_won = { 100 = 5 50 = 6 }\non_battle_lost = { 1 = 2 }\non_surrender = { }\n"
	            "on_encirclement = { }\n");
	EXPECT_EQ(log.Lines(LOG_SETUP),
	          (std::vector<std::string>{"ActionList #0 tag = on_battle_won entries = 2\n",
	                                    "ActionList #1 tag = on_battle_lost entries = 1\n",
	                                    "ActionList #2 tag = on_surrender entries = 0\n",
	                                    "ActionList #3 tag = on_encirclement entries = 0\n"}));
	const CActionList* won = table.FindList("on_battle_won");
	ASSERT_NE(won, nullptr);
	EXPECT_EQ(won->GetEntries().GetHeadData()._nWeight, 100);
	EXPECT_EQ(won->GetEntries().GetHeadData()._nEventId, 5);
	EXPECT_EQ(table.FindList("ON_BATTLE_WON"), nullptr);
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
}

TEST_F(COnActions, TheFirstEventThatExistsAndHoldsFires)
{
	// Event 5 never holds, 6 holds just for Germany and 7 holds for both countries. The expected
	// results below rest on these three.
	AddEvent(5, "always = no");
	AddEvent(6, "tag = GER");
	AddEvent(7, "always = yes");
	struct SCase
	{
		const char* file;
		const char* hook;
		std::vector<int32_t> fired;
	};
	// The number in the last row is 2^32 + 7. Cut to 32 bits it would become 7 and fire that
	// event; the row expects 6 instead.
	const SCase cases[] = {
		{"on_battle_won = { 100 = 5 50 = 6 }", "on_battle_won", {6}},
		{"on_battle_won = { 100 = 404 50 = 7 }", "on_battle_won", {7}},    // never loaded: passed over
		{"on_battle_won = { 1 = 5 }", "on_battle_won", {}},                // nothing holds
		{"on_battle_won = { 1 = 7 } on_battle_won = { 1 = 6 }", "on_battle_won", {6}},  // the later list
		{"On_Battle_Won = { 1 = 7 }", "on_battle_won", {}},                // names differ by case
		{"on_surrender = { }", "on_surrender", {}},
		{"on_battle_won = { x = y 1 = 7 }", "on_battle_won", {7}},         // event 0 does not exist
		{"on_battle_won = { 1 = 7", "on_battle_won", {7}},                // the end of the file ends the list
		{"on_battle_won = { 1 = 4294967303 1 = 6 }", "on_battle_won", {6}},  // no id 7 by wrapping
	};
	for (const SCase& test : cases)
	{
		ClearFired();
		COnActionTable table;
		Load(table, test.file);
		CEventScope scope(3);
		scope._Country = Tag("FRA");
		// Both firings go into one record, France's before Germany's. With fired = {6} France adds
		// nothing and the record is {6}; with {7} both fire and it is {7, 7}.
		table.FireAction(test.hook, scope);
		scope._Country = Tag("GER");
		table.FireAction(test.hook, scope);
		std::vector<int32_t> expected;
		if (!test.fired.empty())
		{
			// For France only event 7 can fire; for Germany the list's first that holds.
			if (test.fired[0] == 7)
				expected.push_back(7);
			expected.push_back(test.fired[0]);
		}
		EXPECT_EQ(FiredIds(), expected) << test.file;
	}
}

TEST_F(COnActions, FiredEventsKeepTheirScope)
{
	// The trigger looks at the from country, so the event can fire at all only if _FromCountry
	// reaches the evaluation.
	AddEvent(8, "from = { tag = ITA }");
	COnActionTable table;
	Load(table, "on_our_pride_sunk = { 100 = 8 }");
	CEventScope scope(11);
	scope._Country = Tag("GER");
	scope._FromCountry = Tag("ITA");
	scope._nProvince = 2;
	table.FireAction("on_our_pride_sunk", scope);
	// An assertion that stops the test, since front() on an empty vector is undefined.
	ASSERT_EQ(FiredIds(), std::vector<int32_t>{8});
	const CEventScope& kept = m_FiredScopes.front();
	EXPECT_EQ(kept._Country, Tag("GER"));
	EXPECT_EQ(kept._FromCountry, Tag("ITA"));
	EXPECT_EQ(kept._nProvince, 2);
	EXPECT_EQ(table.GetFiredCount("on_our_pride_sunk"), 1);
}

TEST_F(COnActions, AHookWithoutABlockIsReportedAndSkipped)
{
	CCapturedLog log;
	COnActionTable table;
	Load(table, "on_battle_won = 5\non_battle_lost = { 1 = 2 }\n", "common/on_actions.txt");
	// The bad statement leaves no empty list behind, and reading goes on with the next hook, so
	// one list remains.
	EXPECT_EQ(table.GetActionLists().size(), 1u);
	EXPECT_NE(table.FindList("on_battle_lost"), nullptr);
	EXPECT_EQ(log.Count(LOG_ERROR, "on-action on_battle_won has no block of events in common/on_actions.txt - line 1"),
	          1);
}

TEST_F(COnActions, TheSampleFileListsEveryHook)
{
	CCapturedLog log;
	COnActionTable table;
	const std::string path = std::string(ZORV_DATA) + "/common/on_actions.txt";
	// Unlike the other tests this one reads a real file from disk through the text lexer.
	CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
	table.Load(reader);
	for (const char* hook : {"on_battle_won", "on_battle_lost", "on_air_battle_won", "on_air_battle_lost",
	                         "on_naval_battle_won", "on_naval_battle_lost", "on_enemy_pride_sunk", "on_our_pride_sunk",
	                         "on_encirclement", "on_surrender"})
	{
		ASSERT_NE(table.FindList(hook), nullptr) << hook;
		// A hook that is present with an empty block fails here as well.
		EXPECT_FALSE(table.FindList(hook)->GetEntries().IsEmpty()) << hook;
	}
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
	EXPECT_TRUE(log.Lines(LOG_MORVANDELL_ERROR).empty());
}
