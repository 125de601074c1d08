/*
 * Checks the current game state through its accessors, its saved text and the free functions that
 * answer from it, and the player records it holds. The state is one global object:
 * GetCurrentGameState makes it when there is none, GetInstance only looks, and
 * DestroyCurrentGameState ends it, so the order of these calls decides what a test sees. The
 * player-record tests need no game state and work on plain CHuman values. Countries are null
 * pointers throughout, since controllers and the player tag work by tag index alone.
 */
#include "gamestate/currentgamestate.h"

#include "defs/defines.h"
#include "gamestate/gamestart.h"
#include "history/historymanager.h"

#include "../../common/memorysource.h"

#include <gtest/gtest.h>

namespace
{
// The state is destroyed on both sides of a test, so each one starts without a game even if other
// tests in the program left one behind.
class CurrentGameStateTest : public ::testing::Test
{
protected:
	void SetUp() override { DestroyCurrentGameState(); }
	void TearDown() override { DestroyCurrentGameState(); }
};
} // namespace

TEST_F(CurrentGameStateTest, AccessorMakesOneObjectUntilDestroyed)
{
	EXPECT_EQ(CCurrentGameState::GetInstance(), nullptr);
	CCurrentGameState* first = GetCurrentGameState();
	EXPECT_EQ(GetCurrentGameState(), first);
	EXPECT_EQ(CCurrentGameState::GetInstance(), first);
	first->SetCurrentDate(CKyvDate("1940.5.1"));
	DestroyCurrentGameState();
	EXPECT_EQ(CCurrentGameState::GetInstance(), nullptr);
	// The accessor makes a new object here, and the null date shows that nothing of the 1940 game
	// was carried over.
	EXPECT_EQ(GetCurrentGameState()->GetCurrentDate(), CKyvDate::GetNullDate());
}

TEST_F(CurrentGameStateTest, LocalPlayerFallsBackToTheDefaultRecord)
{
	CCurrentGameState* state = GetCurrentGameState();
	// No idler and no session: this machine is number 1.
	EXPECT_EQ(state->GetLocalPlayer().GetMachineId(), -1);
	EXPECT_TRUE(state->GetLocalPlayer().GetTag().IsNull());
	// Machine 2 is not this machine, so the lookup still answers with the default record, whose
	// machine id is -1.
	state->AddPlayer(CHuman("other", 2));
	EXPECT_EQ(state->GetLocalPlayer().GetMachineId(), -1);
	state->AddPlayer(CHuman("me", 1));
	EXPECT_EQ(state->GetLocalPlayer().GetName(), CString("me"));
	EXPECT_TRUE(state->TakePlayersChanged());
	// Taking the flag clears it, so a change is reported once.
	EXPECT_FALSE(state->TakePlayersChanged());

	// Dropping a machine does not delete its record: the lookup falls back to the default, yet
	// "me" is still in the list at the end.
	state->DropMachine(1);
	EXPECT_EQ(state->GetLocalPlayer().GetMachineId(), -1);
	// The name passed is empty while the record is called "other", so the machine id is what finds
	// the record to remove.
	state->RemovePlayer(CHuman("", 2));
	EXPECT_EQ(state->GetPlayers().size(), 1u);
	EXPECT_EQ(state->GetPlayers()[0].GetName(), CString("me"));
}

TEST_F(CurrentGameStateTest, ControllerOneMakesThePlayerTag)
{
	CCurrentGameState* state = GetCurrentGameState();
	// Four empty slots give the tag indices 1 to 3 a place for their controllers.
	state->SetCountries(std::vector<CCountry*>(4, nullptr));
	const CCountryTag first("AAA", 1);
	const CCountryTag second("BBB", 2);
	// Controller 2 is a human at another machine: the country is no longer the computer's, but it
	// does not become the local player's.
	state->SetCountryController(first, 2);
	EXPECT_TRUE(state->GetPlayerTag().IsNull());
	EXPECT_FALSE(state->IsAIControlled(1));
	state->SetCountryController(second, 1);
	EXPECT_EQ(state->GetPlayerTag(), second);
	EXPECT_TRUE(state->IsAIControlled(3));

	state->AddPlayer(CHuman("me", 1));
	// Clearing goes beyond the controllers: the player records and the player tag go as well.
	state->ClearControllers();
	EXPECT_TRUE(state->GetPlayers().empty());
	EXPECT_TRUE(state->IsAIControlled(1));
	EXPECT_TRUE(state->IsAIControlled(2));
	EXPECT_TRUE(state->GetPlayerTag().IsNull());
}

TEST(Human, NewRecordHasNoCountryNoAutomationAndShowsDialogs)
{
	const CHuman human("0", 10);
	EXPECT_EQ(human.GetName(), CString("0"));
	EXPECT_EQ(human.GetMachineId(), 10);
	EXPECT_STREQ(human.GetTag().GetTag(), "---");
	EXPECT_EQ(human.GetTag().GetIndex(), 0);
	EXPECT_FALSE(human.IsPrimary());
	EXPECT_TRUE(human.ShowsDialogs());
	EXPECT_EQ(human.GetAutomateSliders(), 0);
	EXPECT_EQ(human.GetAutomateTechSliders(), 0);
	EXPECT_FALSE(human.GetAutomateTrade());
	for (int slot = 0; slot < CHuman::SETTING_COUNT; ++slot)
		EXPECT_EQ(human.GetSetting(slot), 0) << slot;
	EXPECT_EQ(CHuman::SETTING_COUNT, 7);
	// With every setting at 0 the preset is 7, the same number as the slot count.
	EXPECT_EQ(human.GetAutomationPreset(), 7);
}

TEST(Human, CopyOwnsItsNameAndSettings)
{
	CHuman original("first", 3);
	original.SetSetting(CHuman::_TECHNOLOGY_, 1);
	CHuman copy = original;
	EXPECT_EQ(copy.GetName(), CString("first"));
	EXPECT_EQ(copy.GetSetting(CHuman::_TECHNOLOGY_), 1);
	// The copy is changed in one slot set before copying and one set after, so sharing of the
	// settings in either direction would show in the original.
	copy.SetSetting(CHuman::_TECHNOLOGY_, 0);
	copy.SetSetting(CHuman::_POLITICS_, 1);
	EXPECT_EQ(original.GetSetting(CHuman::_TECHNOLOGY_), 1);
	EXPECT_EQ(original.GetSetting(CHuman::_POLITICS_), 0);
	// The temporary is gone after this statement, so the copy must hold the name "second" by
	// itself.
	copy = CHuman("second", 4);
	EXPECT_EQ(original.GetName(), CString("first"));
	EXPECT_EQ(copy.GetName(), CString("second"));
	EXPECT_EQ(copy.GetSetting(CHuman::_TECHNOLOGY_), 0);
}

TEST(Human, SettingsStoreOnlyZeroOrOneInExistingSlots)
{
	// m_Answer is what SetSetting returns; m_StoredInSlot3 is what slot 3 holds afterwards,
	// whichever slot was asked for.
	struct SCase
	{
		int m_Slot;
		int m_Value;
		int m_Answer;
		int m_StoredInSlot3;
	};
	const SCase cases[] = {
	    {3, 1, 1, 1},  // stored
	    {3, 2, 2, 0},  // answered, not stored
	    {9, 1, 7, 0},  // beyond the seven slots: the slot count
	    {-1, 1, 0, 0}, // negative slot
	};
	for (const SCase& entry : cases)
	{
		// A new record for each case, so that the 1 stored by the first case cannot show up in the
		// later ones.
		CHuman human("p", 1);
		EXPECT_EQ(human.SetSetting(entry.m_Slot, entry.m_Value), entry.m_Answer) << entry.m_Slot << " " << entry.m_Value;
		EXPECT_EQ(human.GetSetting(3), entry.m_StoredInSlot3);
	}
	EXPECT_EQ(CHuman().GetAutomationPreset(), 7);
	// Reading past the last slot answers 7, the slot count, as writing there does.
	EXPECT_EQ(CHuman().GetSetting(9), CHuman::SETTING_COUNT);
}

TEST_F(CurrentGameStateTest, FiredEventsAreSavedInIdOrderAndReadBack)
{
	CCurrentGameState* state = GetCurrentGameState();
	// The ids go in unsorted and with 12 twice. They are saved in number order, 12, 700, 3005;
	// sorted as text, 3005 would come before 700.
	for (int id : {3005, 12, 700, 12})
		state->AddFiredEvent(id);
	state->SetCurrentDate(CKyvDate("1938.3.12.7"));
	const std::string text = WrittenText([&](CWriter& writer) { state->Write(writer); });
	const size_t first = text.find("12");
	const size_t second = text.find("700");
	const size_t third = text.find("3005");
	ASSERT_NE(first, std::string::npos);
	EXPECT_LT(first, second);
	EXPECT_LT(second, third);

	// Reading into a new state proves that the ids and the date come from the text and not from
	// the old object.
	DestroyCurrentGameState();
	CCurrentGameState* loaded = GetCurrentGameState();
	CMemorySource source(text, false, "save");
	CReader& reader = source.Reader();
	// The loop plays the part of the save reader: ReadNext moves to the next key, and the state
	// picks what to read by that key's id.
	while (reader.ReadNext())
		loaded->ReadToken(reader, reader.GetKey().GetId());
	EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText();
	EXPECT_EQ(loaded->GetFiredEvents(), (std::set<int>{12, 700, 3005}));
	EXPECT_TRUE(loaded->IsEventFired(700));
	EXPECT_FALSE(loaded->IsEventFired(701));
	EXPECT_EQ(loaded->GetCurrentDate(), CKyvDate("1938.3.12.7"));
}

TEST_F(CurrentGameStateTest, LedgerColumnsAndIdCounters)
{
	CCurrentGameState* state = GetCurrentGameState();
	state->SetLedgerColumn(4, "income", true);
	state->SetLedgerColumn(5, "debt", false);
	state->SetLedgerColumn(24, "beyond", true);
	EXPECT_TRUE(state->IsLedgerColumnShown(4));
	EXPECT_FALSE(state->IsLedgerColumnShown(5));
	// Column 24 was set as shown but reads as not shown, because it lies past the last column.
	EXPECT_FALSE(state->IsLedgerColumnShown(24));

	ResetIdCounters();
	EXPECT_EQ(NextReferenceId(), CID(42, 1));
	EXPECT_EQ(NextReferenceId(), CID(42, 2));
	// Theatre ids have their own counter, so the first is 1 although two reference ids were
	// already handed out.
	EXPECT_EQ(NextTheatreId(), CID(45, 1));
}

// The counters and the tick's hour belong to a game state: a second game state starts
// from its own, and one game's counting never shows in another.
TEST_F(CurrentGameStateTest, EachGameStateKeepsItsOwnCountersAndTickHour)
{
	CCurrentGameState* first = GetCurrentGameState();
	first->NextReferenceId();
	first->NextReferenceId();
	first->SetRebelFactionCounter(9);
	first->SetCurrentDate(CKyvDate("1936.5.3.7"));
	// The tick's hour is taken from the current date when the hour is run.
	first->HourlyUpdate();
	EXPECT_EQ(GetCurrentHourOfDay(), 7);
	// Months count from 0, so May is 4.
	EXPECT_EQ(GetCurrentMonth(), 4);

	// This state is a plain local object and not the current one, so the free functions go on
	// answering from the first.
	CCurrentGameState other;
	EXPECT_EQ(other.NextReferenceId(), CID(42, 1));
	EXPECT_EQ(other.GetRebelFactionCounter(), 1);
	EXPECT_EQ(other.GetTickHourOfDay(), 0);
	// The first state goes on from its own two ids to 3, untouched by the id the other handed out.
	EXPECT_EQ(first->NextReferenceId(), CID(42, 3));
	EXPECT_EQ(GetRebelFactionCounter(), 9);

	DestroyCurrentGameState();
	EXPECT_EQ(GetCurrentHourOfDay(), 0);  // without a game state, no hour is being run
	EXPECT_EQ(CCurrentGameState::GetInstance(), nullptr);
	// With the earlier state gone, counting starts again at 1.
	EXPECT_EQ(NextReferenceId(), CID(42, 1));
}

TEST_F(CurrentGameStateTest, PrepareNewGameKeepsOrClearsTheControllers)
{
	CCurrentGameState* state = GetCurrentGameState();
	state->SetCountries(std::vector<CCountry*>(3, nullptr));
	const CCountryTag tag("AAA", 2);
	// Both passes use the same state object, so each one sets up the player, the controller and
	// the rest again before preparing.
	for (bool clear : {false, true})
	{
		state->AddPlayer(CHuman("me", 1));
		state->SetCountryController(tag, 1);
		state->AddFiredEvent(5);
		state->SetGameSpeed(3);
		state->SetCurrentDate(CKyvDate("1944.6.6"));
		PrepareNewGame(clear);
		EXPECT_EQ(state->GetCurrentDate(), CDefines::GetInstance()->GetStartDate());
		EXPECT_FALSE(state->IsEventFired(5));
		EXPECT_EQ(state->GetGameSpeed(), 0);
		// The expected answer is the flag itself: with false the country stays with its human,
		// with true it goes to the computer. The player tag and the records follow the same rule.
		EXPECT_EQ(state->IsAIControlled(2), clear);
		EXPECT_EQ(state->GetPlayerTag().IsNull(), clear);
		EXPECT_EQ(state->GetPlayers().empty(), clear);
		// History must have been run up to exactly the new start date.
		EXPECT_EQ(CHistoryManager::GetInstance().GetExecutedTo(), state->GetCurrentDate());
	}
}
