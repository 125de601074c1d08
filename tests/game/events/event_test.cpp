// Events: the event block and its options, loading with its error lines, the monthly
// collection and the daily roll, firing (window, computer choice, immediate effects,
// the fired-once record) and the option command through the command factory.

#include "../triggers/triggertesthelpers.h"

#include "ai/kyvai.h"
#include "commands/eventcommands.h"
#include "core/random.h"
#include "ingame/eventwindow.h"
#include "effects/eventtext.h"
#include "events/event.h"
#include "events/eventmanager.h"
#include "gamestate/currentgamestate.h"
#include "files/keywords.h"
#include "ingame/kyvidler.h"
#include "net/command.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// A screen that keeps what is posted through it instead of sending it.
class CRecordingIdler : public CKyvIdler
{
public:
	void PostCommand(std::unique_ptr<CCommand> command) override { m_Posted.push_back(std::move(command)); }
	std::vector<std::unique_ptr<CCommand>> m_Posted;
};

class CEvents : public CTriggerWorld
{
protected:
	void SetUp() override
	{
		CTriggerWorld::SetUp();
		DeleteCommandPrototypes();
		RegisterEventCommandPrototypes();
		std::vector<CCountry*> countries;
		for (int index = 0; index < CCountryDataBase::GetInstance().GetCount(); ++index)
			countries.push_back(CCountryDataBase::GetInstance().GetCountry(index));
		CCurrentGameState* state = GetCurrentGameState();
		state->SetCountries(countries);
		state->ClearControllers();
		state->SetIdler(&m_Idler);
		SetGameRandomSeed(7);
		SeedGameRandom();
		GetEventManager().SetFireObserver([this](const CEvent& event, const CEventScope& scope) {
			m_Fired.push_back(event.GetNumber());
			m_FiredFor.push_back(scope._Country);
		});
	}
	void TearDown() override
	{
		CEventManager& manager = GetEventManager();
		manager.SetFireObserver(nullptr);
		manager.SetAISeedSource(nullptr);
		manager.Clear();
		CCurrentGameState* state = GetCurrentGameState();
		state->SetIdler(nullptr);
		for (CCountry* country : state->GetCountries())
			if (country != nullptr)
			{
				country->SetAI(nullptr);
				country->GetFlags().RemoveAll();
			}
		m_AIs.clear();
		state->ClearControllers();
		state->SetCountries({});
		DeleteCommandPrototypes();
		CTriggerWorld::TearDown();
		// The players, the fired-once record and the rest of the game go with the test.
		DestroyCurrentGameState();
	}

	// Loads the events of the text as one events file.
	static int Load(const std::string& text, const char* file = "events/test.txt")
	{
		CMemorySource source(text, false, file);
		return GetEventManager().LoadFile(source.Reader(), CString(file));
	}

	void GiveAI(const char* tag)
	{
		m_AIs.push_back(std::make_unique<CKyvAI>(Tag(tag)));
		Country(tag).SetAI(m_AIs.back().get());
	}
	static void PlayAs(const char* tag)
	{
		CCurrentGameState* state = GetCurrentGameState();
		CHuman human("Player", 1);
		human.SetTag(Tag(tag));
		state->AddPlayer(human);
		state->SetCountryController(Tag(tag), 1);
	}
	static bool HasFlag(const char* tag, const char* flag) { return Country(tag).GetFlags().IsFlagSet(CString(flag)); }

	CRecordingIdler m_Idler;
	std::vector<std::unique_ptr<CKyvAI>> m_AIs;
	std::vector<int32_t> m_Fired;
	std::vector<CCountryTag> m_FiredFor;
};
}  // namespace

TEST_F(CEvents, AnEventBlockReadsItsKeysAndPassesOverUnknownBlocks)
{
	CCapturedLog log;
	ASSERT_EQ(Load("country_event = {\n"
	               "  id = 501\n"
	               "  title = \"FIRST\" title = \"T501\" subtitle = \"S501\" desc = \"D501\" picture = \"pic\"\n"
	               "  strange = { option = { name = \"INSIDE\" } title = \"WRONG\" }\n"
	               "  trigger = { tag = GER }\n"
	               "  option = { name = \"A\" ai_chance = { factor = 30 } }\n"
	               "  option = { name = \"B\" }\n"
	               "  is_triggered_only = yes major = Yes fire_only_once = no\n"
	               "}\n"),
	          1);
	const CEvent* event = CEvent::Find(501);
	ASSERT_NE(event, nullptr);
	EXPECT_EQ(event->GetTitle(), "T501");
	EXPECT_EQ(event->GetSubtitle(), "S501");
	EXPECT_EQ(event->GetDesc(), "D501");
	EXPECT_EQ(event->GetPicture(), "pic");
	ASSERT_EQ(event->GetOptionCount(), 2);
	EXPECT_EQ(event->GetOptions()[0]->GetName(), "A");
	EXPECT_EQ(event->GetOptions()[1]->GetName(), "B");
	// Only the word "yes" itself is true.
	EXPECT_TRUE(event->IsTriggeredOnly());
	EXPECT_FALSE(event->IsMajor());
	EXPECT_FALSE(event->IsFireOnlyOnce());
	CEventScope scope(1);
	EXPECT_FLOAT_EQ(event->GetOptions()[0]->GetAIChance(scope), 30.0f);
	EXPECT_FLOAT_EQ(event->GetOptions()[1]->GetAIChance(scope), 1.0f);
	scope._Country = Tag("GER");
	EXPECT_TRUE(event->CheckTrigger(scope));
	scope._Country = Tag("FRA");
	EXPECT_FALSE(event->CheckTrigger(scope));
	// Without a mean time to happen the mean time is one day: one half a day.
	EXPECT_FLOAT_EQ(event->GetHappenChance(scope, 1), 0.5f);
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
	EXPECT_EQ(GetEventManager().GetCountryEvents().GetSize(), 1);
}

TEST_F(CEvents, LoadingReportsMissingTextsCorruptEntriesAndDuplicateIds)
{
	CCapturedLog log;
	const int count = Load("country_event = { id = 601 option = { name = \"A\" } }\n"
	                       "junk = { country_event = { id = 699 } }\n"
	                       "province_event = { id = 602 title = \"T\" desc = \"D\" }\n"
	                       "country_event = { id = 601 title = \"T\" desc = \"D\" option = { } }\n"
	                       "country_event = { title = \"T\" desc = \"D\" option = { } }\n");
	EXPECT_EQ(count, 4);
	EXPECT_EQ(log.Lines(LOG_ERROR),
	          (std::vector<std::string>{"Event #601 is missing a title in events/test.txt\n",
	                                    "Event #601 is missing a desc in events/test.txt\n",
	                                    "Corrupt Event Table Entry - junk in events/test.txt\n",
	                                    "Event #602 has no options in events/test.txt\n"}));
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Failed to create id 601 40. Allready exists in game."), 1);
	EXPECT_EQ(log.Count(LOG_SETUP, "Events loaded events/test.txt' #4\n"), 1);
	// The block of the corrupt entry was passed over whole: its event is not loaded.
	EXPECT_EQ(CEvent::Find(699), nullptr);
	EXPECT_EQ(GetEventManager().GetCountryEvents().GetSize(), 3);
	EXPECT_EQ(GetEventManager().GetProvinceEvents().GetSize(), 1);
	// An object of another class under an event's identity is no event.
	CReferenceObject other(CID(CEvent::ID_TYPE, 777));
	EXPECT_EQ(CEvent::Find(777), nullptr);
}

TEST_F(CEvents, TheMonthlyCollectionListsWhatMayHappenForCountriesWithLand)
{
	Load("country_event = { id = 701 title = \"T\" desc = \"D\" trigger = { tag = GER } option = { } }\n"
	     "country_event = { id = 702 title = \"T\" desc = \"D\" option = { } }\n"
	     "country_event = { id = 703 title = \"T\" desc = \"D\" is_triggered_only = yes option = { } }\n"
	     "country_event = { id = 704 title = \"T\" desc = \"D\" }\n"
	     "country_event = { id = 705 title = \"T\" desc = \"D\" fire_only_once = yes option = { } }\n"
	     "province_event = { id = 706 title = \"T\" desc = \"D\" option = { } }\n");
	GetCurrentGameState()->AddFiredEvent(705);
	const int64_t before = GetGameRandomCount();
	GetEventManager().MonthlyUpdate();
	EXPECT_EQ(GetGameRandomCount() - before, 1);
	auto numbers = [](int index) {
		std::vector<int32_t> result;
		for (const CEvent* event : GetEventManager().GetCandidates(index))
			result.push_back(event->GetNumber());
		return result;
	};
	EXPECT_EQ(numbers(Tag("GER").GetIndex()), (std::vector<int32_t>{701, 702}));
	EXPECT_EQ(numbers(Tag("FRA").GetIndex()), (std::vector<int32_t>{702}));
	EXPECT_EQ(numbers(Tag("ITA").GetIndex()), (std::vector<int32_t>{702}));
	// No provinces, no candidates.
	EXPECT_TRUE(numbers(Tag("ENG").GetIndex()).empty());
	EXPECT_TRUE(numbers(0).empty());
	EXPECT_TRUE(numbers(999).empty());
}

TEST_F(CEvents, TheDailyRollFiresByChanceAndAFireOnceEventOnlyOnce)
{
	Load("country_event = { id = 801 title = \"T\" desc = \"D\" trigger = { tag = GER } fire_only_once = yes\n"
	     "                  mean_time_to_happen = { days = 0 } option = { } }\n"
	     "country_event = { id = 802 title = \"T\" desc = \"D\" trigger = { tag = FRA }\n"
	     "                  mean_time_to_happen = { days = 1000000 } option = { } }\n");
	GetEventManager().MonthlyUpdate();
	int64_t before = GetGameRandomCount();
	GetEventManager().DailyUpdate();
	// The scope's seed, then one draw for each candidate whose trigger holds.
	EXPECT_EQ(GetGameRandomCount() - before, 1 + 1 + 1);
	EXPECT_EQ(m_Fired, std::vector<int32_t>{801});
	EXPECT_EQ(m_FiredFor.front(), Tag("GER"));
	EXPECT_TRUE(GetCurrentGameState()->IsEventFired(801));
	// Later the same month: the fired event is passed over without a draw.
	before = GetGameRandomCount();
	GetEventManager().DailyUpdate();
	EXPECT_EQ(GetGameRandomCount() - before, 1 + 1);
	EXPECT_EQ(m_Fired, std::vector<int32_t>{801});
	// The record holds each fire-once event once, however often it fires, and no event
	// that may fire again: it never outgrows the events loaded.
	CEventScope scope(5);
	scope._Country = Tag("GER");
	for (int firing = 0; firing < 3; ++firing)
		for (int32_t number : {801, 802})
			GetEventManager().FireEvent(*CEvent::Find(number), scope);
	EXPECT_EQ(GetCurrentGameState()->GetFiredEvents(), std::set<int>{801});
}

TEST_F(CEvents, TheComputersChoiceFollowsTheOptionWeights)
{
	Load("country_event = { id = 901 title = \"T\" desc = \"D\" option = { ai_chance = { factor = 1 } }\n"
	     "                  option = { ai_chance = { factor = 1 } } }\n"
	     "country_event = { id = 902 title = \"T\" desc = \"D\" option = { ai_chance = { factor = 0 } }\n"
	     "                  option = { ai_chance = { factor = 0 } } }\n");
	CEventManager& manager = GetEventManager();
	CEventScope scope(3);
	// Weights 1 and 1: each adds 50, so draws 0 to 50 take the first, 51 to 99 the second.
	bool sawFifty = false;
	bool sawFiftyOne = false;
	for (int32_t seed = 0; seed < 400; ++seed)
	{
		CSimpleRandom random;
		random.Seed(seed);
		const int draw = ((random.GetNext() % 100) + 100) % 100;
		manager.SetAISeedSource([seed] { return seed; });
		EXPECT_EQ(manager.ChooseAIOption(*CEvent::Find(901), scope), draw <= 50 ? 0 : 1) << draw;
		EXPECT_EQ(manager.ChooseAIOption(*CEvent::Find(902), scope), 0);
		sawFifty = sawFifty || draw == 50;
		sawFiftyOne = sawFiftyOne || draw == 51;
	}
	EXPECT_TRUE(sawFifty);
	EXPECT_TRUE(sawFiftyOne);
}

TEST_F(CEvents, FiringShowsTheWindowOrPostsTheComputersChoiceAndRunsTheImmediateEffects)
{
	Load("country_event = { id = 1101 title = \"T\" desc = \"D\" immediate = { set_country_flag = seen }\n"
	     "                  option = { name = \"A\" set_country_flag = chose_a } option = { name = \"B\" } }\n"
	     "country_event = { id = 1102 title = \"T\" desc = \"D\" is_triggered_only = yes fire_only_once = yes\n"
	     "                  option = { } }\n");
	PlayAs("GER");
	GiveAI("FRA");
	CEventManager& manager = GetEventManager();
	const CEvent& event = *CEvent::Find(1101);
	CEventScope scope(5);

	// The local player's country: one window, however often the event fires.
	scope._Country = Tag("GER");
	manager.FireEvent(event, scope);
	manager.FireEvent(event, scope);
	ASSERT_EQ(m_Idler.GetUpdateables().size(), 1u);
	EXPECT_TRUE(m_Idler.IsEventShown(1101));
	EXPECT_EQ(m_Fired.size(), 2u);
	EXPECT_TRUE(HasFlag("GER", "seen"));
	auto* window = dynamic_cast<CEventWindow*>(m_Idler.GetUpdateables().front());
	ASSERT_NE(window, nullptr);
	EXPECT_EQ(window->GetScope()._pThis, &window->GetScope());
	EXPECT_EQ(window->GetOptionTexts().size(), 2u);
	window->ChooseOption(1);
	EXPECT_FALSE(window->Update());
	ASSERT_EQ(m_Idler.m_Posted.size(), 1u);
	auto* chosen = dynamic_cast<CSelectEventOptionCommand*>(m_Idler.m_Posted.back().get());
	ASSERT_NE(chosen, nullptr);
	EXPECT_EQ(chosen->GetOption(), 1);
	m_Idler.Update();
	EXPECT_FALSE(m_Idler.IsEventShown(1101));

	// A computer-played country with its AI object here: the choice is posted.
	scope._Country = Tag("FRA");
	manager.SetAISeedSource([] { return 11; });
	manager.FireEvent(event, scope);
	ASSERT_EQ(m_Idler.m_Posted.size(), 2u);
	chosen = dynamic_cast<CSelectEventOptionCommand*>(m_Idler.m_Posted.back().get());
	ASSERT_NE(chosen, nullptr);
	EXPECT_EQ(chosen->GetEventNumber(), 1101);
	EXPECT_EQ(chosen->GetScope()._Country, Tag("FRA"));
	EXPECT_EQ(chosen->GetScope()._pThis, &chosen->GetScope());
	EXPECT_TRUE(HasFlag("FRA", "seen"));
	// Without an AI object (another machine runs it) nothing is chosen here.
	scope._Country = Tag("ITA");
	manager.FireEvent(event, scope);
	EXPECT_EQ(m_Idler.m_Posted.size(), 2u);
	EXPECT_TRUE(HasFlag("ITA", "seen"));

	// A province scope without a country concerns the province's owner.
	CEventScope province(6);
	province._nProvince = 3;
	manager.FireEvent(event, province);
	ASSERT_EQ(m_Idler.m_Posted.size(), 3u);

	// A triggered-only, fire-once event that has fired is ignored.
	const CEvent& once = *CEvent::Find(1102);
	m_Fired.clear();
	manager.FireEvent(once, scope);
	manager.FireEvent(once, scope);
	EXPECT_EQ(m_Fired, std::vector<int32_t>{1102});
}

TEST_F(CEvents, TheOptionCommandTravelsAndRunsTheSameDrawsEverywhere)
{
	CCapturedLog log;
	Load("country_event = { id = 1201 title = \"T\" desc = \"D\" option = { name = \"A\" }\n"
	     "                  option = { name = \"B\" set_country_flag = picked_b } }\n");
	const CEvent& event = *CEvent::Find(1201);
	CEventScope scope(42);
	scope._Country = Tag("ITA");
	scope._Random.GetNext();  // a generator that has moved on: the seed is what travels
	GetEventManager().FireEvent(event, scope);
	CSelectEventOptionCommand sent(event, scope, 1);

	CBlob bytes;
	{
		CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT), true);
		writer.WriteKeyedObject(sent.GetType(), sent);
		writer.GetFile()->Flush();
	}
	CMemorySource source(bytes, false, "session");
	CCommandFactory factory;
	std::unique_ptr<CPersistent> made(source.Reader().ReadFactoryObject(factory));
	auto* received = dynamic_cast<CSelectEventOptionCommand*>(made.get());
	ASSERT_NE(received, nullptr) << BytesOf(bytes);
	EXPECT_EQ(received->GetEventNumber(), 1201);
	EXPECT_EQ(received->GetOption(), 1);
	EXPECT_EQ(received->GetScope()._Country, Tag("ITA"));
	EXPECT_EQ(received->GetScope()._nSeed, 42);
	EXPECT_EQ(received->GetScope()._pThis, &received->GetScope());
	ASSERT_TRUE(received->IsValid());
	received->Execute();
	EXPECT_TRUE(HasFlag("ITA", "picked_b"));
	std::unique_ptr<CCommand> copy(received->Clone(CString()));
	EXPECT_EQ(static_cast<CSelectEventOptionCommand*>(copy.get())->GetScope()._pThis,
	          &static_cast<CSelectEventOptionCommand*>(copy.get())->GetScope());
	// Answered once: the copy finds the firing answered.
	EXPECT_FALSE(copy->IsValid());

	// An event that does not exist makes the command invalid.
	CSelectEventOptionCommand missing;
	EXPECT_FALSE(missing.IsValid());
	// The fixture loads no message types; anything else in the Error log but the refusal
	// of the second answer is a fault.
	for (const std::string& line : log.Lines(LOG_ERROR))
		if (line.rfind("Failed to find message type: ", 0) != 0 &&
		    line.rfind("Command select_event_option refused: event 1201 did not fire", 0) != 0)
			ADD_FAILURE() << line;
}

TEST_F(CEvents, TheNewsOfAChoiceDependsOnTheCountryTheOptionsAndTheMajorMark)
{
	Load("country_event = { id = 1301 title = \"T\" desc = \"D\" option = { } option = { } }\n"
	     "country_event = { id = 1302 title = \"T\" desc = \"D\" major = yes option = { } option = { } }\n"
	     "country_event = { id = 1303 title = \"T\" desc = \"D\" option = { } }\n"
	     "country_event = { id = 1304 title = \"T\" desc = \"D\" major = yes option = { } }\n");
	PlayAs("GER");
	struct SCase
	{
		int32_t event;
		const char* country;
		const char* type;
	};
	const SCase cases[] = {
		{1301, "GER", "EVENTHAPPENUS"},
		{1304, "GER", "EVENTHAPPENUS"},
		{1301, "FRA", "EVENTHAPPENOTHEROPTION"},
		{1302, "FRA", "MAJOREVENTHAPPENOTHEROPTION"},
		{1303, "FRA", "EVENTHAPPENOTHER"},
		{1304, "FRA", "MAJOREVENTHAPPENOTHER"},
	};
	for (const SCase& test : cases)
	{
		CEventScope scope(1);
		scope._Country = Tag(test.country);
		EXPECT_STREQ(CSelectEventOptionCommand::GetMessageTypeName(*CEvent::Find(test.event), scope), test.type)
			<< test.event << " " << test.country;
	}
}

TEST_F(CEvents, EventTextsTakeTheScopesCountriesAndProvince)
{
	CreateTextDatabase("EVT_TEXT;$COUNTRY$ meets $FROMCOUNTRY$ in $PROVINCENAME$, held by $OWNERNAME$\n"
	                   "GER;Germany\nFRA;France\nITA;Italy\n",
	                   LANGUAGE_ENGLISH);
	CEventScope scope(1);
	scope._Country = Tag("GER");
	scope._FromCountry = Tag("ITA");
	scope._nProvince = 3;
	EXPECT_EQ(FormatEventText(scope, CString("EVT_TEXT"), CCountryTag()), "Germany meets Italy in Calais, held by France");
	// The owner given names the province's holder in its place.
	EXPECT_EQ(FormatEventText(scope, CString("EVT_TEXT"), Tag("ITA")), "Germany meets Italy in Calais, held by Italy");
	// A key without a text shows itself.
	EXPECT_EQ(FormatEventText(scope, CString("NO_SUCH_TEXT"), CCountryTag()), "NO_SUCH_TEXT");
	SetTextDatabase(new CTextDatabase());
}

// Every firing of an event with options waits on its country's list for one answer: only
// that firing (the same scope and seed) may be answered, and once; a firing nobody
// answers goes five months after it fired; the lists read back from their save block.
TEST_F(CEvents, AFiringWaitsForOneAnswerUntilItIsAnsweredOrFiveMonthsHavePassed)
{
	Load("country_event = { id = 1401 title = \"T\" desc = \"D\" option = { name = \"A\" }\n"
	     "                  option = { name = \"B\" set_country_flag = picked } }\n"
	     "country_event = { id = 1402 title = \"T\" desc = \"D\" }\n");
	PlayAs("GER");
	CEventManager& manager = GetEventManager();
	const CEvent& event = *CEvent::Find(1401);
	const int germany = Tag("GER").GetIndex();
	const int france = Tag("FRA").GetIndex();
	CEventScope german(21);
	german._Country = Tag("GER");
	// A province's event waits on its owner's list (Calais is French).
	CEventScope calais(22);
	calais._nProvince = 3;
	manager.FireEvent(event, german);
	manager.FireEvent(event, german);
	manager.FireEvent(event, calais);
	manager.FireEvent(*CEvent::Find(1402), german);  // no options: nothing to answer
	EXPECT_EQ(manager.GetUnansweredCount(germany), 2);
	EXPECT_EQ(manager.GetUnansweredCount(france), 1);
	EXPECT_EQ(manager.FindUnanswered(event, calais), Tag("FRA"));

	// The save block reads back to the same lists and the same text.
	const std::string block =
		WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("unanswered_events"), manager.GetUnansweredBlock()); });
	EXPECT_NE(block.find("country=\"FRA\""), std::string::npos) << block;
	{
		CMemorySource source(block);
		ASSERT_TRUE(source.Reader().ReadNext());
		source.Reader().ReadObject(manager.GetUnansweredBlock());
	}
	EXPECT_EQ(manager.GetUnansweredCount(germany), 2);
	EXPECT_EQ(manager.GetUnansweredCount(france), 1);
	EXPECT_EQ(WrittenText([&](CWriter& writer) {
		          writer.WriteKeyedObject(GetOrAddKeywordId("unanswered_events"), manager.GetUnansweredBlock());
	          }),
	          block);

	// A seed, a country or an event of no firing is refused.
	CEventScope otherSeed(german);
	otherSeed._nSeed = 23;
	CEventScope otherCountry(german);
	otherCountry._Country = Tag("ITA");
	CCapturedLog log;
	EXPECT_FALSE(CSelectEventOptionCommand(event, otherSeed, 1).IsValid());
	EXPECT_FALSE(CSelectEventOptionCommand(event, otherCountry, 1).IsValid());
	EXPECT_FALSE(CSelectEventOptionCommand(*CEvent::Find(1402), german, 0).IsValid());
	// An index the event lacks, or the immediate effect's -1, is no answer.
	EXPECT_FALSE(CSelectEventOptionCommand(event, german, event.GetOptionCount()).IsValid());
	EXPECT_FALSE(CSelectEventOptionCommand(event, german, -1).IsValid());
	EXPECT_EQ(log.Count(LOG_ERROR, "Command select_event_option refused: event 1401"), 2);
	// The two German firings are answered, a third answer is not.
	for (int answer = 0; answer < 3; ++answer)
	{
		CSelectEventOptionCommand command(event, german, 1);
		EXPECT_EQ(command.IsValid(), answer < 2) << answer;
		command.Execute();
	}
	EXPECT_EQ(manager.GetUnansweredCount(germany), 0);
	EXPECT_TRUE(HasFlag("GER", "picked"));

	// The French firing, never answered, is kept five months and goes after that.
	CKyvDate expiry(GetCurrentGameState()->GetCurrentDate());
	expiry.AddMonths(CEventManager::UNANSWERED_MONTHS);
	manager.DropExpiredUnanswered(expiry.GetHourCount());
	EXPECT_EQ(manager.GetUnansweredCount(france), 1);
	manager.DropExpiredUnanswered(expiry.GetHourCount() + 1);
	EXPECT_EQ(manager.GetUnansweredCount(france), 0);
	EXPECT_FALSE(manager.HasUnanswered());
}
