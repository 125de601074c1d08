// Joining a faction end to end on the sample game: a country close to the allies' pole
// asks their leader, the computer accepts through the data's "DiploScore_InviteToFaction",
// the country and its subject become the last members, its alliance with a member ends,
// and the influence is paid on acceptance only. Then the checks and the refusal.

#include "actiontesthelpers.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include "core/random.h"
#include "country/country.h"
#include "country/countrymessages.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/factionaction.h"
#include "diplomacy/relation.h"
#include "ingame/kyvidler.h"
#include "log/logsinks.h"
#include "lua/luainterface.h"
#include "messages/message.h"
#include "messages/messagetype.h"
#include "politics/alignment.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "statustesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ActionTest;

namespace
{
using SampleGame::CSampleGame;

CCountryTag Tag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

CCountry& Country(const char* text)
{
	return *Tag(text).GetCountry();
}

CFaction& Allies()
{
	return *CIdeologyDataBase::GetInstance().FindFactionByTag(CString("allies"));
}

void Ally(const char* first, const char* second)
{
	auto* alliance = new CAlliance();
	alliance->Set(Tag(first), Tag(second), CKyvDate("1936.1.1"));
	alliance->Apply();
	CDiplomacy::GetActive()->AddRelation(alliance);
}

bool Allied(const char* first, const char* second)
{
	for (const CRelation* relation : CDiplomacy::GetActive()->GetRelations())
		if (relation->GetType() == CAlliance::GetTypeId() &&
		    ((relation->GetFirst() == Tag(first) && relation->GetSecond() == Tag(second)) ||
		     (relation->GetFirst() == Tag(second) && relation->GetSecond() == Tag(first))))
			return true;
	return Country(first).GetRelation(Tag(second).GetIndex())->HasAlliance();
}

class FactionJoinE2E : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_TRUE(m_pGame->StartNew());
		ASSERT_TRUE(Allies().IsValid());
		ASSERT_EQ(Allies().GetFactionLeader(), Tag("ENG"));
		// USA: close to the allies' pole, neutral enough, with influence to pay.
		CCountry& usa = Country("USA");
		usa.SetAlignmentPosition({CFixedPoint(3), CFixedPoint(4)});
		usa.SetNeutrality(CFixedPoint(30));
		usa.SetHighestThreat(CCountryTag());
		usa.AddDiploInfluence(CFixedPoint(50) - usa.GetDiplomaticInfluence());
		m_pMessages = std::make_unique<CRecordedMessages>();
	}
	void TearDown() override
	{
		m_pMessages.reset();
		m_pGame.reset();
	}

	// Runs the action's command as every machine would.
	static void Run(const CDiplomaticAction& action)
	{
		CDiplomaticActionCommand command(action);
		ASSERT_TRUE(command.IsValid());
		command.Execute();
	}

	CLogCapture m_Log;
	CTempFolder m_Folder{"zorv-faction-join"};
	std::unique_ptr<CSampleGame> m_pGame;
	std::unique_ptr<CRecordedMessages> m_pMessages;
	CRecordingIdler m_Idler;
};
}  // namespace

TEST_F(FactionJoinE2E, TheComputerAcceptsAndTheCountryWithItsSubjectJoinsLast)
{
	CCountry& usa = Country("USA");
	Country("ITA").SetOverlord(Tag("USA"));
	Ally("USA", "FRA");
	Ally("SOV", "USA");

	ASSERT_TRUE(Allied("USA", "ENG")) << "the sample data allies them";
	CFactionAction request(Tag("USA"), Tag("ENG"));
	ASSERT_TRUE(request.IsValid());
	ASSERT_TRUE(request.IsSelectable()) << request.GetTooltip().GetStdString();
	EXPECT_EQ(request.GetAIAcceptance(), 100) << "the data's script takes every faction request";
	Run(request);
	EXPECT_EQ(usa.GetDiplomaticInfluence(), CFixedPoint(50)) << "a proposal costs nothing";
	EXPECT_EQ(usa.GetFaction(), &GetNullFaction());

	CSimpleRandom random;
	random.Seed(11);
	EXPECT_EQ(AnswerDiplomaticActions(Country("ENG"), random, m_Idler), 1);
	m_Idler.Flush();

	EXPECT_EQ(Allies().GetMembers(), (std::vector<CCountryTag>{Tag("ENG"), Tag("FRA"), Tag("USA"), Tag("ITA")}));
	EXPECT_EQ(usa.GetFaction(), &Allies());
	EXPECT_EQ(Country("ITA").GetFaction(), &Allies());
	EXPECT_EQ(usa.GetDiplomaticInfluence(), CFixedPoint(40)) << "paid once, on acceptance";
	EXPECT_FALSE(Allied("USA", "FRA")) << "an alliance with a member gives way to the faction";
	EXPECT_FALSE(Allied("USA", "ENG")) << "so does the one the country files gave";
	EXPECT_TRUE(Allied("SOV", "USA")) << "an alliance with a country outside stays";
	EXPECT_EQ(m_pMessages->m_Posted, std::vector<std::string>{"FACTIONJOINACCEPTOTHER"});

	// A member now: asking again is not valid.
	EXPECT_FALSE(CFactionAction(Tag("USA"), Tag("ENG")).IsValid());
}

TEST_F(FactionJoinE2E, ARefusalCostsNothingAndOnlyTheActorHearsOfIt)
{
	ASSERT_EQ(GetLuaState(0)->RunString("function DiploScore_InviteToFaction() return 0 end"), 0);
	CCountry& usa = Country("USA");
	CFactionAction request(Tag("USA"), Tag("ENG"));
	Run(request);
	CSimpleRandom random;
	EXPECT_EQ(AnswerDiplomaticActions(Country("ENG"), random, m_Idler), 1);
	m_Idler.Flush();
	EXPECT_EQ(usa.GetFaction(), &GetNullFaction());
	EXPECT_EQ(usa.GetDiplomaticInfluence(), CFixedPoint(50));
	EXPECT_TRUE(m_pMessages->m_Posted.empty()) << "nobody here plays USA";
}

TEST_F(FactionJoinE2E, AnInvitationWorksTheOtherWayAndAWarWithAMemberStopsIt)
{
	// ENG invites USA: the recipient's alignment and neutrality count, ENG pays.
	CFactionAction invitation(Tag("ENG"), Tag("USA"));
	invitation.SetValue(0);
	Country("ENG").AddDiploInfluence(CFixedPoint(50) - Country("ENG").GetDiplomaticInfluence());
	EXPECT_EQ(invitation.GetCommandKey(), CString("INVITEFACTION"));
	ASSERT_TRUE(invitation.IsValid());
	EXPECT_TRUE(invitation.IsSelectable()) << invitation.GetTooltip().GetStdString();

	// Too far from the pole: 13 away.
	Country("USA").SetAlignmentPosition({CFixedPoint(5), CFixedPoint(12)});
	EXPECT_FALSE(invitation.IsSelectable());
	Country("USA").SetAlignmentPosition({CFixedPoint(3), CFixedPoint(4)});
	// Free neutrality equal to the limit passes, above it does not.
	Country("USA").SetNeutrality(CFixedPoint(40));
	EXPECT_TRUE(invitation.IsSelectable());
	Country("USA").SetNeutrality(CFixedPoint::FromRaw(40001));
	EXPECT_FALSE(invitation.IsSelectable());
	Country("USA").SetNeutrality(CFixedPoint(30));

	// Accepted while USA fights France: nothing happens and nothing is paid.
	StatusTest::SetOn(*Country("USA").GetRelation(Tag("FRA").GetIndex()), "war = yes");
	Country("USA").SetAtWar(true);
	EXPECT_FALSE(invitation.IsSelectable());
	std::unique_ptr<CDiplomaticAction> accepted(invitation.Clone());
	accepted->SetType(CDiplomaticAction::ACCEPT);
	accepted->Execute();
	EXPECT_EQ(Country("USA").GetFaction(), &GetNullFaction());
	EXPECT_EQ(Country("ENG").GetDiplomaticInfluence(), CFixedPoint(50));

	// At peace again, the accepted invitation brings USA in at ENG's price.
	StatusTest::SetOn(*Country("USA").GetRelation(Tag("FRA").GetIndex()), "war = no");
	Country("USA").SetAtWar(false);
	accepted->Execute();
	EXPECT_EQ(Country("USA").GetFaction(), &Allies());
	EXPECT_EQ(Country("ENG").GetDiplomaticInfluence(), CFixedPoint(40));
	EXPECT_EQ(Country("USA").GetDiplomaticInfluence(), CFixedPoint(50));
}

TEST_F(FactionJoinE2E, ACountryInExileCanNeitherJoinNorBeInvited)
{
	Country("USA").SetGovernmentInExile(true);
	EXPECT_FALSE(CFactionAction(Tag("USA"), Tag("ENG")).IsValid());
	CFactionAction invitation(Tag("ENG"), Tag("USA"));
	invitation.SetValue(0);
	EXPECT_FALSE(invitation.IsValid());
	// Asking a member that does not lead is not valid either.
	Country("USA").SetGovernmentInExile(false);
	EXPECT_FALSE(CFactionAction(Tag("USA"), Tag("FRA")).IsValid());
}
