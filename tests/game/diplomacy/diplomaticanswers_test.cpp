// Who answers a proposal until the foreign ministers and the diplomacy screen are built:
// the host answers for the computer's countries by drawing against the acceptance, and
// an offer dialog answers for the local player. Every answer travels as a command, and
// the answered proposal leaves the recipient's list when that command is carried out.
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "ai/kyvai.h"
#include "commands/clockcommands.h"
#include "core/random.h"
#include "country/country.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/traderoute.h"
#include "diplomaticactions/allianceaction.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/militaryaccessaction.h"
#include "diplomaticactions/peaceaction.h"
#include "diplomaticactions/tradeaction.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamediplomacyenvironment.h"
#include "ingame/diplomacydialog.h"
#include "ingame/kyvidler.h"
#include "log/logsinks.h"
#include "net/session.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// A proposal that needs an answer, with a fixed acceptance, that asks the local player
// with a request dialog of kind 2 and counts its executions by answer state.
class CAskingAction : public CDiplomaticAction
{
public:
	// The keyword decides which kind of action the game takes this for: "trade_action" brings in
	// the rule of one trade a pass. The acceptance is what the computer draws against; in these
	// tests 100 is accepted and 0 refused.
	CAskingAction(const char* keyword, int acceptance)
		: CDiplomaticAction(GetKeywordId(keyword)), m_Acceptance(acceptance)
	{
	}
	CAskingAction(const CAskingAction&) = default;

	// An answer is the same class with another type, and it must not ask for an answer in its
	// turn.
	bool NeedsAcceptance() const override { return GetType() == PROPOSE; }
	int GetAIAcceptance() const override { return m_Acceptance; }
	// Copies the full class, acceptance included, so that a cloned action still counts its
	// execution here.
	std::unique_ptr<CDiplomaticAction> Clone() const override { return std::make_unique<CAskingAction>(*this); }
	void Execute() override { ++s_Executed[GetType()]; }
	void AskRecipient(CKyvIdler& idler) override
	{
		if (GetType() == PROPOSE)
			idler.QueueMessagePopup(CDiplomacyDialog::Create(idler, *this, 2), 2, GetActor().GetIndex());
	}

	int m_Acceptance;
	// Static because the object that is carried out is a copy, not the one the test made. It is
	// indexed by answer state and outlives a test, so SetUp sets it back to zero.
	static inline int s_Executed[3] = {0, 0, 0};
};

// The screen controller whose posted commands wait until Flush carries them out in
// order, as every machine would.
class CRecordingIdler : public CKyvIdler
{
public:
	void PostCommand(std::unique_ptr<CCommand> command) override { m_Posted.push_back(std::move(command)); }
	const std::vector<std::unique_ptr<CCommand>>& GetPosted() const { return m_Posted; }
	void ClearPosted() { m_Posted.clear(); }
	// The list is swapped out first: a command that posts another while it runs would otherwise
	// grow the vector under the loop. What it posts waits for the next Flush. Validity is asked
	// right before execution, so an earlier command can make a later one void.
	void Flush()
	{
		std::vector<std::unique_ptr<CCommand>> posted;
		posted.swap(m_Posted);
		for (const std::unique_ptr<CCommand>& command : posted)
			if (command->IsValid())
				command->Execute();
	}

private:
	std::vector<std::unique_ptr<CCommand>> m_Posted;
};

class DiplomaticAnswers : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_World.Control("GGEEFFII");
		for (int& count : CAskingAction::s_Executed)
			count = 0;
		// Cleared first, so that registering starts from an empty set whatever an earlier test
		// left.
		DeleteCommandPrototypes();
		RegisterCommandPrototypes();
		CSessionParameters parameters;
		parameters.m_SessionName = "DiplomacyTest";
		parameters.m_Mode = 2;
		m_pSession = std::make_unique<CSession>(parameters);
		// The session hangs on the idler and the idler on the game state. TearDown undoes these
		// links in reverse before it destroys the session, so neither keeps a pointer to something
		// gone.
		m_Idler.SetSession(m_pSession.get());
		State().SetIdler(&m_Idler);
	}
	void TearDown() override
	{
		// The tests hand in the address of a CKyvAI on their own stack. It no longer exists when
		// TearDown runs, so the countries have to drop the pointer.
		for (char letter : {'G', 'E', 'F', 'I'})
			CountryOf(letter).SetAI(nullptr);
		State().SetIdler(nullptr);
		m_Idler.SetSession(nullptr);
		m_pSession.reset();
		DeleteCommandPrototypes();
	}

	static CCurrentGameState& State() { return *CCurrentGameState::GetInstance(); }
	// Proposes and carries the command out.
	void Propose(char actor, char target, int acceptance, const char* keyword = "allianceaction")
	{
		// The action ends with this call, so the command must carry a copy of it. It is dated now,
		// and its answer time runs from there. After Flush the proposal waits both in the target's
		// list and among the proposals of the shared diplomacy.
		CAskingAction action(keyword, acceptance);
		action.SetActor(TagOf(actor));
		action.SetTarget(TagOf(target));
		action.SetDate(m_Environment.m_Date);
		m_Idler.PostCommand(action.CreateCommand());
		m_Idler.Flush();
	}

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{8, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
	CRecordingIdler m_Idler;
	std::unique_ptr<CSession> m_pSession;
};
}  // namespace

TEST_F(DiplomaticAnswers, TheHostAnswersForTheComputerByDrawingAgainstTheAcceptance)
{
	CKyvAI englishAI(TagOf('E'));
	CountryOf('E').SetAI(&englishAI);
	// Acceptances of 100 and 0 leave nothing to chance: the draws must accept the first and the
	// third proposal and refuse the second.
	Propose('G', 'E', 100);
	Propose('F', 'E', 0);
	Propose('I', 'E', 100, "callaction");
	ASSERT_EQ(CountryOf('E').GetPendingDiplomaticActions().GetSize(), 3);
	ASSERT_EQ(State().GetDiplomacy().GetProposals().GetEntries().size(), 3u);

	CSimpleRandom random;
	EXPECT_EQ(AnswerDiplomaticActions(CountryOf('E'), random, m_Idler), 3);
	// Asked again before Flush, when no answer has been carried out yet: the proposals must
	// already count as answered although their commands still wait.
	EXPECT_EQ(AnswerDiplomaticActions(CountryOf('E'), random, m_Idler), 0) << "nothing is answered twice";
	m_Idler.Flush();

	EXPECT_EQ(CAskingAction::s_Executed[CDiplomaticAction::ACCEPT], 2);
	EXPECT_EQ(CAskingAction::s_Executed[CDiplomaticAction::DECLINE], 1);
	EXPECT_TRUE(CountryOf('E').GetPendingDiplomaticActions().IsEmpty()) << "answered proposals leave the list";
	EXPECT_TRUE(State().GetDiplomacy().GetProposals().GetEntries().empty());
	// The refusal comes back to FRA as a DECLINE in FRA's own list.
	ASSERT_EQ(CountryOf('F').GetPendingDiplomaticActions().GetSize(), 1);
	EXPECT_EQ(CountryOf('F').GetPendingDiplomaticActions().GetHeadData()->GetType(), CDiplomaticAction::DECLINE);
}

TEST_F(DiplomaticAnswers, OnlyOneTradeAgreementIsAcceptedAPass)
{
	CKyvAI englishAI(TagOf('E'));
	CountryOf('E').SetAI(&englishAI);
	// Both have acceptance 100, so it is the rule on trades and not a draw that holds the second
	// one back. The list is served in order: GER's proposal is answered and FRA's stays.
	Propose('G', 'E', 100, "trade_action");
	Propose('F', 'E', 100, "trade_action");
	CSimpleRandom random;
	EXPECT_EQ(AnswerDiplomaticActions(CountryOf('E'), random, m_Idler), 1);
	m_Idler.Flush();
	ASSERT_EQ(CountryOf('E').GetPendingDiplomaticActions().GetSize(), 1) << "the second waits";
	EXPECT_EQ(CountryOf('E').GetPendingDiplomaticActions().GetHeadData()->GetActor(), TagOf('F'));
	EXPECT_EQ(AnswerDiplomaticActions(CountryOf('E'), random, m_Idler), 1) << "and is answered next pass";
	m_Idler.Flush();
	EXPECT_EQ(CAskingAction::s_Executed[CDiplomaticAction::ACCEPT], 2);
}

// A proposal made while a player held the country and left unanswered past its answer
// time: the computer that takes the country over drops it without a draw or a command
// (every machine would refuse the answer), and still answers a proposal that waits.
TEST_F(DiplomaticAnswers, AProposalPastItsAnswerTimeIsDroppedUnanswered)
{
	CKyvAI englishAI(TagOf('E'));
	CountryOf('E').SetAI(&englishAI);
	Propose('G', 'E', 100);
	// One hour past the answer time. DropExpired removes the shared record, while ENG's own list
	// still holds the proposal; this gap is what the pass has to deal with.
	CKyvDate later = m_Environment.m_Date;
	later.AddHours(CDiplomaticProposalRecord::ANSWER_HOURS + 1);
	State().GetDiplomacy().GetProposals().DropExpired(later);
	ASSERT_TRUE(State().GetDiplomacy().GetProposals().GetEntries().empty());
	// The clock moves before FRA proposes, so that FRA's proposal is dated later and still waits
	// for its answer.
	m_Environment.m_Date = later;
	Propose('F', 'E', 100, "trade_action");
	ASSERT_EQ(CountryOf('E').GetPendingDiplomaticActions().GetSize(), 2);

	CSimpleRandom random;
	// Both generators start alike, since neither is given a seed. After one draw from reference,
	// the next numbers agree if the pass took one draw as well; a draw for the stale proposal
	// would put random a step ahead.
	CSimpleRandom reference;
	EXPECT_EQ(AnswerDiplomaticActions(CountryOf('E'), random, m_Idler), 1);
	reference.GetInteger();
	EXPECT_EQ(random.GetInteger(), reference.GetInteger()) << "one draw, for the proposal that waits";
	// Looked at before Flush: the stale proposal goes at once and without a command, while FRA's
	// stays until its answer is carried out.
	ASSERT_EQ(CountryOf('E').GetPendingDiplomaticActions().GetSize(), 1) << "the stale proposal left the list";
	EXPECT_EQ(CountryOf('E').GetPendingDiplomaticActions().GetHeadData()->GetActor(), TagOf('F'));
	m_Idler.Flush();
	EXPECT_EQ(CAskingAction::s_Executed[CDiplomaticAction::ACCEPT], 1);
	EXPECT_TRUE(CountryOf('E').GetPendingDiplomaticActions().IsEmpty());
}

// A player's country loses the proposals it left unanswered past their answer time as the
// computer's do, on every machine; one that still waits stays, and so does what the
// country prepares itself.
TEST_F(DiplomaticAnswers, AProposalToAPlayerPastItsAnswerTimeLeavesItsList)
{
	// ENG belongs to the player and gets no AI object here, so no answering pass touches its list;
	// the call below has to clear it.
	m_Environment.m_Player = TagOf('E');
	Propose('G', 'E', 100);
	CKyvDate later = m_Environment.m_Date;
	later.AddHours(CDiplomaticProposalRecord::ANSWER_HOURS + 1);
	State().GetDiplomacy().GetProposals().DropExpired(later);
	m_Environment.m_Date = later;
	Propose('F', 'E', 100, "trade_action");
	// Queued first, then given its actor and target through the list's tail, which is the entry
	// just added. It went through no command as a proposal, yet with ENG itself as the actor it
	// must not be taken for an expired one.
	CountryOf('E').QueueDiplomaticAction(std::make_unique<CAskingAction>("allianceaction", 100));
	CountryOf('E').GetPendingDiplomaticActions().GetTailData()->SetActor(TagOf('E'));
	CountryOf('E').GetPendingDiplomaticActions().GetTailData()->SetTarget(TagOf('I'));
	ASSERT_EQ(CountryOf('E').GetPendingDiplomaticActions().GetSize(), 3);

	CountryOf('E').DropUnanswerableProposals();
	ASSERT_EQ(CountryOf('E').GetPendingDiplomaticActions().GetSize(), 2);
	EXPECT_EQ(CountryOf('E').GetPendingDiplomaticActions().GetHeadData()->GetActor(), TagOf('F')) << "the one that waits";
	EXPECT_EQ(CountryOf('E').GetPendingDiplomaticActions().GetTailData()->GetActor(), TagOf('E')) << "its own";
}

TEST_F(DiplomaticAnswers, TheHourlyPassAnswersOnlyForComputerCountriesWithAnAI)
{
	CKyvAI englishAI(TagOf('E'));
	CountryOf('E').SetAI(&englishAI);
	Propose('G', 'E', 100);
	Propose('E', 'F', 100);  // FRA has no AI object: nobody answers for it here
	// Takes the state alone and posts through the idler that SetUp stored there, which is why
	// flushing m_Idler carries the answer out.
	AnswerComputerProposals(State());
	m_Idler.Flush();
	EXPECT_EQ(CAskingAction::s_Executed[CDiplomaticAction::ACCEPT], 1);
	EXPECT_TRUE(CountryOf('E').GetPendingDiplomaticActions().IsEmpty());
	EXPECT_EQ(CountryOf('F').GetPendingDiplomaticActions().GetSize(), 1);
}

TEST_F(DiplomaticAnswers, TheLocalPlayerAnswersThroughARequestDialog)
{
	struct SCase
	{
		bool accept;
		int executed;  // answer state carried out
	};
	for (const SCase& c : {SCase{true, CDiplomaticAction::ACCEPT}, SCase{false, CDiplomaticAction::DECLINE}})
	{
		SCOPED_TRACE(c.accept);
		for (int& count : CAskingAction::s_Executed)
			count = 0;
		m_Environment.m_Date.AddHours(200);
		// The player is made known twice: as the state's player tag, and as a human controller on
		// this session's machine. The controllers are cleared in between, so the second round does
		// not add the same player again.
		State().SetPlayerTag(TagOf('E'));
		CHuman player;
		player.SetTag(TagOf('E'));
		player.SetMachineId(m_pSession->GetMachineId());
		State().ClearControllers();
		State().AddPlayer(player);
		// Acceptance 0 shows that the dialog decides: agreeing leads to an ACCEPT although a draw
		// would have refused.
		Propose('G', 'E', 0);
		AskLocalRecipient(m_Idler, CountryOf('E'));
		AskLocalRecipient(m_Idler, CountryOf('E'));
		ASSERT_EQ(m_Idler.GetRequests().size(), 1u) << "asked once";
		EXPECT_EQ(m_Idler.GetRequests()[0].m_Kind, 2);
		EXPECT_EQ(m_Idler.GetRequests()[0].m_From, TagOf('G').GetIndex());
		// The cast holds because CAskingAction queues a CDiplomacyDialog, and the check above
		// proves that there is one request.
		auto* dialog = static_cast<CDiplomacyDialog*>(m_Idler.GetRequests()[0].m_pDialog);
		c.accept ? dialog->OnAgree() : dialog->OnDecline();
		m_Idler.Flush();
		EXPECT_EQ(CAskingAction::s_Executed[c.executed], 1);
		EXPECT_TRUE(CountryOf('E').GetPendingDiplomaticActions().IsEmpty());
		m_Idler.Update();
		EXPECT_TRUE(m_Idler.GetRequests().empty()) << "the answered dialog closes";
	}
}

namespace
{
// The offer dialogs with texts that show their keys and arguments, on a screen without a
// window (the dialogs keep the texts they set).
class DiplomacyOfferDialogs : public DiplomaticAnswers
{
protected:
	void SetUp() override
	{
		// The base builds the world and the session first; the texts come after it. The angle
		// brackets mark where each text begins and ends in a joined description. "$FROM$to" has no
		// space because a goods text already ends with one.
		DiplomaticAnswers::SetUp();
		std::string rows = "GER;Germany;;;;;;;;;;;;\nENG;England;;;;;;;;;;;;\nFRA;France;;;;;;;;;;;;\n"
		                   "ALLIANCETITLE;<alliance title>;;;;;;;;;;;;\nTRADETITLE;<trade title>;;;;;;;;;;;;\n"
		                   "PEACETITLE;<peace title>;;;;;;;;;;;;\nMILACCTITLE;<access title>;;;;;;;;;;;;\n"
		                   "ALLIANCEREQDESC;<ally $ACTOR$>;;;;;;;;;;;;\n"
		                   "TRADEREQDESC;<trade $COUNTRY$ from $FROM$to $TO$>;;;;;;;;;;;;\n"
		                   "CONV_AT_TRADE;<convoy $CONV$>;;;;;;;;;;;;\nTRADE_NOTHING;nothing;;;;;;;;;;;;\n"
		                   "MILACCREQDESC;<access $COUNTRY$>;;;;;;;;;;;;\n"
		                   "PEACEREQDESC;<peace $COUNTRY$>;;;;;;;;;;;;\nMETAL_IRO;metal;;;;;;;;;;;;\n";
		CreateTextDatabase(CString(rows.c_str()), LANGUAGE_ENGLISH);
	}
	void TearDown() override
	{
		SetTextDatabase(new CTextDatabase());
		DiplomaticAnswers::TearDown();
	}

};

// Returns the concrete type rather than the base, so that a caller can still reach members such as
// the trade's route. The date passed in is the one the offer's age is counted from.
template <class TAction>
std::unique_ptr<TAction> MakeProposal(char actor, char recipient, const CKyvDate& date, int value = 1)
{
	auto action = std::make_unique<TAction>(TagOf(actor), TagOf(recipient), date);
	action->SetValue(value);
	return action;
}
}  // namespace

TEST_F(DiplomacyOfferDialogs, ShowBothShieldsTheTitleAndTheDescriptionOfTheOffer)
{
	const CKyvDate today = GetDiplomacyEnvironment().GetCurrentDate();
	auto trade = MakeProposal<CTradeAction>('G', 'E', today);
	trade->GetRoute().GetTradeFrom().Set(CGoodsPool::_METAL_, CFixedPoint(150));
	struct SCase
	{
		const char* name;
		std::unique_ptr<CDiplomaticAction> action;
		int kind;
		const char* title;
		const char* description;
	};
	// Filled by push_back because an initializer list would copy its cases, and a unique_ptr
	// cannot be copied.
	std::vector<SCase> cases;
	cases.push_back({"alliance", MakeProposal<CAllianceAction>('G', 'E', today), CAllianceAction::REQUEST_KIND,
	                 "<alliance title>", "<ally Germany>"});
	// The side with 150 metal is spelled out and the empty side reads "nothing". GER and ENG have
	// no common border in this world, as provinces 2 and 3 are not joined, and the convoy text
	// follows the trade text.
	cases.push_back({"trade", std::move(trade), CTradeAction::REQUEST_KIND, "<trade title>",
	                 "<trade Germany from \xA7Y" "150.00 metal\xA7W to nothing><convoy Germany>"});
	// A withdrawn peace offer keeps the window's own text.
	cases.push_back({"peace value 0", MakeProposal<CPeaceAction>('G', 'E', today, 0), CPeaceAction::REQUEST_KIND,
	                 "<peace title>", ""});
	cases.push_back({"military access", MakeProposal<CMilitaryAccessAction>('G', 'E', today),
	                 CMilitaryAccessAction::REQUEST_KIND, "<access title>", "<access Germany>"});
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Create returns a raw pointer that the caller has to free, and null for a kind it does
		// not know.
		std::unique_ptr<CDiplomacyDialog> dialog(CDiplomacyDialog::Create(m_Idler, *c.action, c.kind));
		ASSERT_NE(dialog, nullptr);
		EXPECT_STREQ(dialog->GetTitle().GetCharPtr(), c.title);
		EXPECT_STREQ(dialog->GetDescription().GetCharPtr(), c.description);
		EXPECT_EQ(dialog->GetAction().GetActor(), TagOf('G')) << "the dialog keeps its own copy";
	}
	EXPECT_EQ(CDiplomacyDialog::Create(m_Idler, *cases[0].action, 12), nullptr) << "no dialog for an unknown kind";
}

TEST_F(DiplomacyOfferDialogs, AnOfferThatIsNoLongerAProposalLogsItsLineAndKeepsTheWindowsTexts)
{
	// The capture has to exist before the dialog, whose constructor writes the line. The text
	// below is matched in exactly the spelling that is logged.
	CLogCapture log;
	auto alliance = MakeProposal<CAllianceAction>('G', 'E', GetDiplomacyEnvironment().GetCurrentDate());
	alliance->SetType(CDiplomaticAction::ACCEPT);
	CAskAlliance dialog(m_Idler, *alliance);
	EXPECT_TRUE(log.Contains(CString("Atempted to alliance proposal screen when not actually a proposal")));
	EXPECT_TRUE(dialog.GetTitle().IsEmpty());
	EXPECT_TRUE(dialog.GetDescription().IsEmpty());
	EXPECT_FALSE(dialog.IsValid());
}

TEST_F(DiplomacyOfferDialogs, AnAnswerIsPostedOnceWithItsStateAndTheDateOfTheAnswer)
{
	for (const bool agree : {true, false})
	{
		SCOPED_TRACE(agree);
		auto alliance = MakeProposal<CAllianceAction>('G', 'E', GetDiplomacyEnvironment().GetCurrentDate());
		CAskAlliance dialog(m_Idler, *alliance);
		EXPECT_TRUE(dialog.IsValid());
		agree ? dialog.OnAgree() : dialog.OnDecline();
		// The first answer stands: a second press changes nothing, nor does a decline after an
		// agreement.
		agree ? dialog.OnAgree() : dialog.OnDecline();
		dialog.OnDecline();
		ASSERT_EQ(m_Idler.GetPosted().size(), 1u) << "one answer";
		// The pointer leads into the idler's own list and holds until ClearPosted.
		const auto* command = dynamic_cast<const CDiplomaticActionCommand*>(m_Idler.GetPosted()[0].get());
		ASSERT_NE(command, nullptr);
		EXPECT_EQ(command->GetAction()->GetType(), agree ? CDiplomaticAction::ACCEPT : CDiplomaticAction::DECLINE);
		EXPECT_EQ(command->GetAction()->GetLastCommandDate(), GetDiplomacyEnvironment().GetCurrentDate());
		EXPECT_EQ(alliance->GetType(), CDiplomaticAction::PROPOSE) << "the caller's action stays as it was";
		EXPECT_FALSE(dialog.IsValid()) << "answered";
		// One idler serves both rounds, so without this the second would find two answers.
		m_Idler.ClearPosted();
	}
}

TEST_F(DiplomacyOfferDialogs, AnOpenOfferDeclinesItselfWhenItExpires)
{
	struct SCase
	{
		const char* name;
		int kind;
		int ageHours;  // how long before now the proposal was made
		bool valid;
	};
	// 1936.1.1 less two months: 61 days of November and December.
	const int twoMonths = (30 + 31) * 24;
	// The limits are inclusive. An alliance offer stands at 168 hours and falls at 169; an access
	// offer stands at 61 x 24 = 1464 hours and falls at 1465.
	for (const SCase& c : {SCase{"alliance at 168 hours", CAllianceAction::REQUEST_KIND, 168, true},
	                       SCase{"alliance after 168 hours", CAllianceAction::REQUEST_KIND, 169, false},
	                       SCase{"access at two months", CMilitaryAccessAction::REQUEST_KIND, twoMonths, true},
	                       SCase{"access after two months", CMilitaryAccessAction::REQUEST_KIND, twoMonths + 1, false}})
	{
		SCOPED_TRACE(c.name);
		CKyvDate proposed = GetDiplomacyEnvironment().GetCurrentDate();
		// The proposal is dated back instead of moving the clock on, which is why the two months
		// counted are the ones before the current date.
		proposed.AddHours(-c.ageHours);
		std::unique_ptr<CDiplomaticAction> action;
		if (c.kind == CAllianceAction::REQUEST_KIND)
			action = MakeProposal<CAllianceAction>('G', 'E', proposed);
		else
			action = MakeProposal<CMilitaryAccessAction>('G', 'E', proposed);
		std::unique_ptr<CDiplomacyDialog> dialog(CDiplomacyDialog::Create(m_Idler, *action, c.kind));
		// Asking is what sets off the answer: for an offer past its time, IsValid posts the
		// decline and returns false. The posted commands are therefore counted after this call,
		// and asking once more below must not post a second one.
		EXPECT_EQ(dialog->IsValid(), c.valid);
		ASSERT_EQ(m_Idler.GetPosted().size(), c.valid ? 0u : 1u);
		if (!c.valid)
		{
			const auto* command = dynamic_cast<const CDiplomaticActionCommand*>(m_Idler.GetPosted()[0].get());
			ASSERT_NE(command, nullptr);
			EXPECT_EQ(command->GetAction()->GetType(), CDiplomaticAction::DECLINE);
			EXPECT_FALSE(dialog->IsValid());
			EXPECT_EQ(m_Idler.GetPosted().size(), 1u) << "declined once";
		}
		m_Idler.ClearPosted();
	}
}

TEST_F(DiplomacyOfferDialogs, AnAllianceOfferDeclinesItselfOnceTheCountriesAreAtWar)
{
	auto alliance = MakeProposal<CAllianceAction>('G', 'E', GetDiplomacyEnvironment().GetCurrentDate());
	CAskAlliance dialog(m_Idler, *alliance);
	EXPECT_TRUE(dialog.IsValid());
	// The offer was made at the current date, so its age plays no part and the war alone ends it.
	// The first IsValid posted nothing; the one command counted below comes from the second.
	m_World.Relate('G', 'E', "war");
	EXPECT_FALSE(dialog.IsValid());
	EXPECT_EQ(m_Idler.GetPosted().size(), 1u);
}
