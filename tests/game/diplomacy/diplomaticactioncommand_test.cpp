// The road of a diplomatic action through its command: a proposal sends the diplomat,
// runs the action and leaves a copy at the recipient; an answer must come from the
// machine that plays the recipient and match a recorded proposal; the record survives a
// save; the command reads back what it wrote.
#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "country/country.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace AreaTest;

namespace
{
// An action that needs an answer while it is proposed (as an alliance offer does) and
// counts how often it is carried out, by answer state.
class CCountingAction : public CDiplomaticAction
{
public:
	explicit CCountingAction(const char* keyword) : CDiplomaticAction(GetKeywordId(keyword)) {}
	CCountingAction(const CCountingAction&) = default;

	bool NeedsAcceptance() const override { return GetType() == PROPOSE; }
	bool IsValid() const override { return m_Valid; }
	CFixedPoint GetProposalCost() const override { return CFixedPoint(10); }
	std::unique_ptr<CDiplomaticAction> Clone() const override { return std::make_unique<CCountingAction>(*this); }
	void Execute() override { ++s_Executed[GetType()]; }

	bool m_Valid = true;
	static inline int s_Executed[3] = {0, 0, 0};
};

class DiplomaticActionCommand : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_World.Control("GGEE");
		CCountingAction::s_Executed[0] = CCountingAction::s_Executed[1] = CCountingAction::s_Executed[2] = 0;
		m_Environment.m_Date = CKyvDate("1936.3.1.0");
	}

	static CCurrentGameState& State() { return *CCurrentGameState::GetInstance(); }
	static CDiplomaticProposalRecord& Record() { return State().GetDiplomacy().GetProposals(); }

	std::unique_ptr<CCountingAction> Offer(char actor, char target, const char* keyword = "allianceaction")
	{
		auto action = std::make_unique<CCountingAction>(keyword);
		action->SetActor(TagOf(actor));
		action->SetTarget(TagOf(target));
		action->SetDate(m_Environment.m_Date);
		return action;
	}
	// Runs a command as the session does: checked first, then carried out.
	static bool Run(const CDiplomaticAction& action, int sender = -1)
	{
		CDiplomaticActionCommand command(action);
		command.SetSenderMachine(sender);
		if (!command.IsValid())
			return false;
		command.Execute();
		return true;
	}

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{4, {{1, 2}, {3, 4}}};
};
}  // namespace

TEST_F(DiplomaticActionCommand, AProposalSendsTheDiplomatRunsTheActionAndWaitsAtTheRecipient)
{
	CountryOf('G').AddDiploInfluence(CFixedPoint(50));
	auto offer = Offer('G', 'E');
	ASSERT_TRUE(Run(*offer));

	EXPECT_EQ(CCountingAction::s_Executed[CDiplomaticAction::PROPOSE], 1);
	EXPECT_TRUE(CountryOf('G').HasDiplomatEnroute(TagOf('E')));
	CKyvDate arrival = offer->GetDate();
	arrival.AddHours(168);
	EXPECT_EQ(CountryOf('G').GetDiplomatDate(TagOf('E').GetIndex()), arrival);
	ASSERT_EQ(CountryOf('E').GetPendingDiplomaticActions().GetSize(), 1);
	EXPECT_EQ(CountryOf('E').GetPendingDiplomaticActions().GetHeadData()->GetActor(), TagOf('G'));
	EXPECT_TRUE(CountryOf('G').GetPendingDiplomaticActions().IsEmpty());
	ASSERT_EQ(Record().GetEntries().size(), 1u);
	EXPECT_EQ(Record().GetEntries()[0].m_Influence, CFixedPoint(10));

	// A second offer while the diplomat travels is refused before it runs.
	EXPECT_FALSE(Run(*Offer('G', 'E')));
	EXPECT_EQ(CCountingAction::s_Executed[CDiplomaticAction::PROPOSE], 1);
	// Once the diplomat has arrived, a new offer goes.
	m_Environment.m_Date = arrival;
	m_Environment.m_Date.AddHours(1);
	EXPECT_TRUE(Run(*Offer('G', 'E')));
}

TEST_F(DiplomaticActionCommand, TheRecordKeepsWhatAPoorActorCouldPay)
{
	// Less influence than the cost: the record holds what the actor had, so that a refund
	// gives back no more than was taken.
	CountryOf('E').AddDiploInfluence(CFixedPoint(4));
	ASSERT_TRUE(Run(*Offer('E', 'G')));
	ASSERT_EQ(Record().GetEntries().size(), 1u);
	EXPECT_EQ(Record().GetEntries()[0].m_Influence, CFixedPoint(4));
}

TEST_F(DiplomaticActionCommand, ACallToArmsSendsNoDiplomatButWaitsForOne)
{
	ASSERT_TRUE(Run(*Offer('G', 'E', "callaction")));
	EXPECT_FALSE(CountryOf('G').HasDiplomatEnroute(TagOf('E')));
	ASSERT_TRUE(Run(*Offer('G', 'E')));
	EXPECT_FALSE(Run(*Offer('G', 'E', "callaction"))) << "refused while a diplomat is under way";
}

TEST_F(DiplomaticActionCommand, AnInvalidActionChangesNothingAnywhere)
{
	auto offer = Offer('G', 'E');
	offer->m_Valid = false;
	CDiplomaticActionCommand command(*offer);
	command.Execute();
	EXPECT_EQ(CCountingAction::s_Executed[0], 0);
	EXPECT_FALSE(CountryOf('G').HasDiplomatEnroute(TagOf('E')));
	EXPECT_TRUE(CountryOf('E').GetPendingDiplomaticActions().IsEmpty());
	EXPECT_TRUE(Record().GetEntries().empty());
}

TEST_F(DiplomaticActionCommand, AnAnswerCountsOnlyForARecordedProposal)
{
	auto offer = Offer('G', 'E');
	ASSERT_TRUE(Run(*offer));
	auto answer = std::unique_ptr<CDiplomaticAction>(offer->Clone());
	answer->SetType(CDiplomaticAction::ACCEPT);

	ASSERT_TRUE(Run(*answer));
	EXPECT_EQ(CCountingAction::s_Executed[CDiplomaticAction::ACCEPT], 1);
	EXPECT_TRUE(Record().GetEntries().empty()) << "the answered proposal leaves the record";
	EXPECT_TRUE(CountryOf('E').GetPendingDiplomaticActions().IsEmpty()) << "and the recipient's list";
	ASSERT_EQ(CountryOf('G').GetPendingDiplomaticActions().GetSize(), 1) << "the answer reaches the actor";
	EXPECT_EQ(CountryOf('G').GetPendingDiplomaticActions().GetHeadData()->GetType(), CDiplomaticAction::ACCEPT);

	// The same answer again, or an acceptance of an offer never made, does nothing.
	CCapturedLog log;
	EXPECT_TRUE(Run(*answer));
	auto forged = Offer('E', 'G');
	forged->SetType(CDiplomaticAction::ACCEPT);
	EXPECT_TRUE(Run(*forged));
	EXPECT_EQ(CCountingAction::s_Executed[CDiplomaticAction::ACCEPT], 1);
	EXPECT_EQ(CountryOf('G').GetPendingDiplomaticActions().GetSize(), 1);
	EXPECT_TRUE(CountryOf('E').GetPendingDiplomaticActions().IsEmpty());
	EXPECT_EQ(log.Count(LOG_ERROR, "answers no proposal that was made"), 2);
}

TEST_F(DiplomaticActionCommand, OnlyTheMachineThatPlaysTheCountrySpeaksForIt)
{
	// Machine 1 hosts and the computer plays ENG; machine 2 plays GER, machine 3 nobody.
	CHuman player;
	player.SetMachineId(2);
	player.SetTag(TagOf('G'));
	State().AddPlayer(player);
	State().SetHostMachineId(1);

	struct SCase
	{
		char actor, target;
		int type;
		int sender;
		bool carriedOut;
	};
	const SCase cases[] = {
		{'G', 'E', CDiplomaticAction::PROPOSE, 2, true},   // the player for his country
		{'G', 'E', CDiplomaticAction::PROPOSE, 1, false},  // the host for a player's country
		{'G', 'E', CDiplomaticAction::PROPOSE, 3, false},
		{'E', 'G', CDiplomaticAction::PROPOSE, 1, true},   // the host for the computer
		{'E', 'G', CDiplomaticAction::PROPOSE, 2, false},
		{'E', 'G', CDiplomaticAction::ACCEPT, 3, false},   // an answer for GER from elsewhere
		{'E', 'G', CDiplomaticAction::ACCEPT, 2, true},    // GER's own answer
		{'G', 'E', CDiplomaticAction::DECLINE, 2, false},  // GER cannot answer for ENG
		{'G', 'E', CDiplomaticAction::DECLINE, 1, true},
	};
	CCapturedLog log;
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(1, c.actor) + c.target + " type " + std::to_string(c.type) + " from " +
		             std::to_string(c.sender));
		// Each answer finds its proposal recorded; diplomats are called home first.
		m_Environment.m_Date.AddHours(200);
		auto action = Offer(c.actor, c.target);
		if (c.type != CDiplomaticAction::PROPOSE)
			Record().Add(*action);
		action->SetType(c.type);
		const int before = CCountingAction::s_Executed[c.type];
		Run(*action, c.sender);
		EXPECT_EQ(CCountingAction::s_Executed[c.type] - before, c.carriedOut ? 1 : 0);
		Record().Clear();
	}
	EXPECT_EQ(log.Count(LOG_ERROR, "refused: the sender does not play"), 5);
}

// Two players share GER, and a player who left is still listed first for GER and for
// ENG: either sharer speaks for GER, the one who left for nobody, and ENG is the host's
// computer's again.
TEST_F(DiplomaticActionCommand, AnyPlayerOfTheCountrySpeaksForItAndOneWhoLeftForNobody)
{
	for (const auto& [machine, letter] : {std::pair{-1, 'G'}, {-1, 'E'}, {2, 'G'}, {4, 'G'}})
	{
		CHuman player;
		player.SetMachineId(machine);
		player.SetTag(TagOf(letter));
		State().AddPlayer(player);
	}
	State().SetHostMachineId(1);
	const std::pair<int, bool> senders[] = {{2, true}, {4, true}, {1, false}, {3, false}};
	CCapturedLog log;
	for (const auto& [sender, carriedOut] : senders)
	{
		SCOPED_TRACE("from " + std::to_string(sender));
		m_Environment.m_Date.AddHours(200);
		const int before = CCountingAction::s_Executed[CDiplomaticAction::PROPOSE];
		Run(*Offer('G', 'E'), sender);
		EXPECT_EQ(CCountingAction::s_Executed[CDiplomaticAction::PROPOSE] - before, carriedOut ? 1 : 0);
	}
	m_Environment.m_Date.AddHours(200);
	const int before = CCountingAction::s_Executed[CDiplomaticAction::PROPOSE];
	Run(*Offer('E', 'G'), 1);
	EXPECT_EQ(CCountingAction::s_Executed[CDiplomaticAction::PROPOSE] - before, 1) << "the host for ENG";
	EXPECT_EQ(log.Count(LOG_ERROR, "refused: the sender does not play"), 2);
}

TEST_F(DiplomaticActionCommand, TheRecordOfProposalsExpiresAndTravelsInTheSave)
{
	ASSERT_TRUE(Run(*Offer('G', 'E')));
	m_Environment.m_Date.AddHours(24);
	ASSERT_TRUE(Run(*Offer('E', 'G')));
	const std::string written = WrittenText([&](CWriter& writer) { State().GetDiplomacy().Write(writer); });
	EXPECT_NE(written.find("allianceaction"), std::string::npos) << written;

	CDiplomacy read;
	CMemorySource source(written + "}", false, "diplomacy.txt");
	read.ReadBlock(source.Reader());
	ASSERT_EQ(read.GetProposals().GetEntries().size(), 2u);
	EXPECT_EQ(WrittenText([&](CWriter& writer) { read.Write(writer); }), written);

	// The first offer's answer time ends 168 hours after it was made.
	CKyvDate day = CKyvDate("1936.3.8.1");
	read.DailyUpdate(day);
	ASSERT_EQ(read.GetProposals().GetEntries().size(), 1u);
	EXPECT_EQ(read.GetProposals().GetEntries()[0].m_Actor, TagOf('E'));

	// Unknown keys and entries naming no country are reported and dropped.
	CCapturedLog log;
	CDiplomacy bad;
	CMemorySource badSource("friendship = { first = \"GER\" } proposal = { actor = \"XXX\" recipient = \"GER\" kind = "
	                        "\"allianceaction\" date = \"1936.1.1.0\" } }",
	                        false, "diplomacy.txt");
	bad.ReadBlock(badSource.Reader());
	EXPECT_TRUE(bad.GetProposals().GetEntries().empty());
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown tag in diplomacy field in savegame <friendship>"), 1);
}

TEST_F(DiplomaticActionCommand, TheCommandReadsBackWhatItWrote)
{
	for (const char* keyword : {"allianceaction", "callaction", "declarewar", "peace_action", "limited_war"})
	{
		SCOPED_TRACE(keyword);
		CDiplomaticAction* action = CreateDiplomaticAction(GetKeywordId(keyword));
		ASSERT_FALSE(IsNullDiplomaticAction(action));
		action->SetActor(TagOf('G'));
		action->SetTarget(TagOf('E'));
		action->SetType(CDiplomaticAction::ACCEPT);
		const CDiplomaticActionCommand command(*action);
		DeleteDiplomaticAction(action);
		const std::string written = WrittenText([&](CWriter& writer) { command.Write(writer); });
		std::unique_ptr<CCommand> read(CDiplomaticActionCommand().Clone(CString()));
		CMemorySource source(written + "}", false, "command.txt");
		read->ReadBlock(source.Reader());
		EXPECT_EQ(WrittenText([&](CWriter& writer) { read->Write(writer); }), written);
	}
	// A block under a keyword that names no action leaves the command empty: it is not
	// valid and carrying it out changes nothing.
	CCapturedLog log;
	CDiplomaticActionCommand read;
	CMemorySource source("tickstamp = 5 nonsense_action = { actor = \"GER\" recipient = \"ENG\" } }", false, "c.txt");
	read.ReadBlock(source.Reader());
	EXPECT_EQ(read.GetAction(), nullptr);
	EXPECT_FALSE(read.IsValid());
	read.Execute();
	EXPECT_TRUE(CountryOf('E').GetPendingDiplomaticActions().IsEmpty());
}

TEST_F(DiplomaticActionCommand, TheBaseAnswersForEveryKindUntilItIsBuilt)
{
	auto action = Offer('G', 'E');
	EXPECT_TRUE(action->IsSelectable());
	action->SetTarget(TagOf('G'));
	EXPECT_FALSE(action->IsSelectable()) << "no action toward oneself";
	const CNullDiplomaticAction& none = CNullDiplomaticAction::GetInstance();
	EXPECT_FALSE(none.IsSelectable());
	EXPECT_FALSE(none.NeedsAcceptance());
	EXPECT_EQ(none.GetAIAcceptance(), 0);
	EXPECT_TRUE(none.GetTooltip().IsEmpty());

	m_Environment.m_Date = CKyvDate("1937.5.2.3");
	std::unique_ptr<CDiplomaticActionCommand> command(action->CreateCommand());
	EXPECT_EQ(action->GetLastCommandDate(), m_Environment.m_Date);
	ASSERT_NE(command->GetAction(), nullptr);
	EXPECT_EQ(command->GetAction()->GetLastCommandDate(), m_Environment.m_Date);
}
