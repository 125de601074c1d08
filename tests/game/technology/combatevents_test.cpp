// The combat events of "combat_events.txt": their values, the database's lookups by
// index and name, the set-up lines, the messages for bad input and the tooltip.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "technology/combatevents.h"
#include "files/keywords.h"
#include "defs/settings.h"
#include "log/logstream.h"
#include "text/localisedtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class CombatEvents : public ::testing::Test
{
protected:
	void TearDown() override { CCombatEventDataBase::Destroy(); }
	static const CCombatEventDataBase& Load(const std::string& text)
	{
		CMemorySource source(text, false, "combat_events.txt");
		CCombatEventDataBase::GetInstance().Load(source.Reader());
		return CCombatEventDataBase::GetInstance();
	}
	static std::string Text(const char* key)
	{
		return CLocalisedText(CString(key)).Format(CSettings::GetTextSettings()).GetStdString();
	}
};
}  // namespace

// Events are numbered from 1 in file order after the null event; every value is read;
// the set-up log gets one line per event of the vector.
TEST_F(CombatEvents, EventsAreReadInFileOrderWithTheirValues)
{
	CCapturedLog log;
	const CCombatEventDataBase& events = Load("ambush = { is_attacker = no defender = 0.25 attacker = -0.1 }\n"
	                                          "breakthrough = { is_attacker = yes attacker = 0.2 movement_speed = 0.5 }\n"
	                                          "narrow_front = { combat_width = -2 is_attacker = maybe }\n");
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
	ASSERT_EQ(events.GetCount(), 4);
	const CCombatEvent& ambush = events.GetByIndex(1);
	const CCombatEvent& breakthrough = events.GetByIndex(2);
	const CCombatEvent& narrow = events.GetByIndex(3);
	EXPECT_EQ(ambush.GetKey(), "ambush");
	EXPECT_TRUE(ambush.IsValid());
	EXPECT_FALSE(ambush.FavoursAttacker());
	EXPECT_EQ(ambush.GetDefenderModifier(), CFixedPoint::FromRaw(250));
	EXPECT_EQ(ambush.GetAttackerModifier(), CFixedPoint::FromRaw(-100));
	EXPECT_TRUE(breakthrough.FavoursAttacker());
	EXPECT_EQ(breakthrough.GetMovementSpeed(), CFixedPoint::FromRaw(500));
	EXPECT_EQ(narrow.GetCombatWidth(), CFixedPoint(-2));
	EXPECT_FALSE(narrow.FavoursAttacker());
	EXPECT_EQ(narrow.GetIndex(), 3);
	EXPECT_EQ(&events.FindByName("breakthrough"), &breakthrough);
	EXPECT_EQ(events.FindByName("breakthrough").GetKeywordId(), GetOrAddKeywordId("breakthrough"));

	std::vector<std::string> expected;
	for (int index = 0; index < events.GetCount(); ++index)
		expected.push_back("CombatEvent #" + std::to_string(index) + " tag = " + events.GetByIndex(index).GetKey().GetStdString() +
		                   " name = " + Text(events.GetByIndex(index).GetKey().GetCharPtr()) + "\n");
	EXPECT_EQ(log.Lines(LOG_SETUP), expected);
	EXPECT_EQ(events.GetByIndex(1).GetName().GetStdString(), Text("ambush"));
}

// Lookups that find nothing give the null event, never an error; two events of one name
// get two indices and the name finds the later; a file without blocks leaves the null
// event alone.
TEST_F(CombatEvents, MissingEventsGiveTheNullEvent)
{
	const CCombatEventDataBase& events = Load("twin = { attacker = 0.1 }\ntwin = { attacker = 0.3 }\n");
	EXPECT_EQ(events.GetCount(), 3);
	EXPECT_EQ(events.FindByName("twin").GetIndex(), 2);
	EXPECT_EQ(events.FindByName("twin").GetAttackerModifier(), CFixedPoint::FromRaw(300));
	for (int index : {-1, 0, 3, 1000})
	{
		EXPECT_EQ(&events.GetByIndex(index), &GetNullCombatEvent()) << index;
		EXPECT_FALSE(events.GetByIndex(index).IsValid());
	}
	EXPECT_EQ(&events.FindByName("Twin"), &GetNullCombatEvent());
	EXPECT_EQ(&events.FindByName(""), &GetNullCombatEvent());
	EXPECT_EQ(GetNullCombatEvent().GetKey(), "nullCombatEvent");
	EXPECT_EQ(GetNullCombatEvent().GetIndex(), 0);

	Load("# nothing\n");
	EXPECT_EQ(CCombatEventDataBase::GetInstance().GetCount(), 1);
	EXPECT_EQ(&CCombatEventDataBase::GetInstance().FindByName("twin"), &GetNullCombatEvent());
}

// A key an event does not take is reported and passed over, block and all; the event
// keeps its other values. A value that is no block makes no event.
TEST_F(CombatEvents, UnknownEffectsAreReported)
{
	CCapturedLog log;
	const CCombatEventDataBase& events =
	    Load("fog = { attacker = -0.2 visibility = { defender = 5 } defender = 0.1 }\nbroken = 3\nrain = { }\n");
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown combat event effect 'visibility'."), 1);
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown combat event effect"), 1);
	ASSERT_EQ(events.GetCount(), 3);
	EXPECT_EQ(events.GetByIndex(1).GetAttackerModifier(), CFixedPoint::FromRaw(-200));
	EXPECT_EQ(events.GetByIndex(1).GetDefenderModifier(), CFixedPoint::FromRaw(100));
	EXPECT_EQ(events.GetByIndex(2).GetKey(), "rain");
}

// The tooltip: one line per non-zero value, width first as a whole number, the others as
// whole percentages; green with "+" above 0, red below.
TEST_F(CombatEvents, TooltipShowsTheNonZeroValues)
{
	const CCombatEventDataBase& events =
	    Load("all = { combat_width = -2 attacker = 0.25 defender = -0.1 movement_speed = 0.5 }\nnone = { is_attacker = yes }\n");
	const std::string expected = Text("COMEV_COMBATWIDTH") + ": \xA7R-2\xA7W\n" + Text("COMEV_ATTACKER") + ": \xA7G+25%\xA7W\n" +
	                             Text("COMEV_DEFENDER") + ": \xA7R-10%\xA7W\n" + Text("COMEV_MOVEMENTSPEED") +
	                             ": \xA7G+50%\xA7W\n";
	EXPECT_EQ(events.FindByName("all").GetTooltip().GetStdString(), expected);
	EXPECT_EQ(events.FindByName("none").GetTooltip(), CString());
	EXPECT_EQ(GetNullCombatEvent().GetTooltip(), CString());
}
