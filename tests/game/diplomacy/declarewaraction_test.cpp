// Declarations of war: the sides a full and a limited war pull in (factions and allies),
// what the declaration costs and changes, the checks and the tooltip, and a player's
// declaration that the screen would not have offered.
#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../defstesthelpers.h"
#include "../map/areatesthelpers.h"

#include "country/country.h"
#include "defs/defines.h"
#include "diplomacy/callallyaction.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticactioncommand.h"
#include "diplomacy/war.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "sound/sound.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// WARDEC_INFLUENCE_COST 5, WARDEC_WAR_DIPLOMACY_HIT -50.
void SetDiplomacyDefines()
{
	std::string text;
	for (int position = 0; position < CDefines::GetGroupSize(CDefines::GROUP_DIPLOMACY); ++position)
	{
		const char* value = position == CDefines::WARDEC_INFLUENCE_COST     ? "5"
		                    : position == CDefines::WARDEC_WAR_DIPLOMACY_HIT ? "-50"
		                                                                     : "0";
		text += std::string(value) + " ";
	}
	CDefines::DestroyInstance();
	CMemorySource source("diplomacy = { " + text + "}", false);
	CDefines::GetInstance()->ReadBlock(source.Reader());
}

std::string Tags(const std::vector<CCountryTag>& tags)
{
	std::string text;
	for (const CCountryTag& tag : tags)
		text += std::string(text.empty() ? "" : " ") + tag.GetTag();
	return text;
}

// GER leads the faction {GER, ITA}, ENG leads {ENG, FRA}, SOV is allied to ENG; USA stands apart.
class DeclareWarAction : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SetDiplomacyDefines();
		CreateTextDatabase(CString("#CODE;ENGLISH\nACT_WARDESC;war\nLIMITED_WARDESC;limited\nNO_WAR_ALLIED;allied\n"
		                           "DIP_NO_INFL;influence $INF$\nACT_NO_SELF;self\n"),
		                   LANGUAGE_ENGLISH);
		m_World.Control("GGEEFFIISSUU");
		CAreaWorld::Build();
		CWarList::GetInstance().Clear();
		Faction("GI");
		Faction("EF");
		for (auto [a, b] : {std::pair{'E', 'S'}, std::pair{'S', 'E'}})
			DefsTest::ReadFields(Status(a, b), "alliance = yes");
		for (char letter : {'G', 'E', 'F', 'I', 'S', 'U'})
		{
			CountryOf(letter).AddDiploInfluence(CFixedPoint(20));
			CountryOf(letter).SetNeutrality(CFixedPoint());
		}
	}
	void TearDown() override
	{
		for (char letter : {'G', 'E', 'F', 'I', 'S', 'U'})
			CountryOf(letter).SetFaction(nullptr);
		CWarList::GetInstance().Clear();
		CDefines::DestroyInstance();
		SetTextDatabase(new CTextDatabase());
	}

	static CDiplomacyStatus& Status(char from, char to) { return *CountryOf(from).GetRelation(TagOf(to).GetIndex()); }
	void Faction(const std::string& letters)
	{
		std::vector<CCountryTag> members;
		for (char letter : letters)
			members.push_back(TagOf(letter));
		CFaction* faction = m_Environment.AddFaction(members);
		for (char letter : letters)
			CountryOf(letter).SetFaction(faction);
	}
	static CWar* Declare(bool limited)
	{
		CDeclareWarAction declaration(TagOf('G'), TagOf('E'));
		declaration.SetValue(limited ? 0 : 1);
		CDiplomaticActionCommand command(declaration);
		if (!command.IsValid())
			return nullptr;
		command.Execute();
		return CWarList::GetInstance().FindWarBetween(TagOf('G'), TagOf('E'));
	}
	static bool CalledBy(char recipient, char caller)
	{
		for (const CDiplomaticAction* action : CountryOf(recipient).GetPendingDiplomaticActions())
			if (action->GetActionType() == CCallAllyAction::GetTypeId() && action->GetActor() == TagOf(caller))
				return true;
		return false;
	}

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{12, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}}};
};
}  // namespace

TEST_F(DeclareWarAction, AFullWarPullsInBothFactionsAndCallsTheAllies)
{
	const CFixedPoint relation = Status('G', 'E').GetValue();
	CWar* war = Declare(false);
	ASSERT_NE(war, nullptr);
	EXPECT_EQ(Tags(war->GetAttackers()), "GER ITA");
	EXPECT_EQ(Tags(war->GetDefenders()), "ENG FRA");
	EXPECT_TRUE(CalledBy('S', 'E')) << "the defender's ally is called";
	EXPECT_TRUE(war->IsAllyCalled(TagOf('S')));
	EXPECT_FALSE(war->IsMember(TagOf('U')));
	EXPECT_FALSE(CalledBy('U', 'E')) << "no call to a country that is no ally";
	EXPECT_TRUE(Status('G', 'E').HasWar());
	EXPECT_TRUE(Status('E', 'G').HasWar());
	EXPECT_TRUE(Status('I', 'F').HasWar()) << "the faction members fight each other";
	EXPECT_EQ(Status('G', 'E').GetValue(), relation - CFixedPoint(50));
	EXPECT_EQ(CountryOf('G').GetDiplomaticInfluence(), CFixedPoint(15));
	EXPECT_TRUE(CountryOf('G').IsAtWar());
}

TEST_F(DeclareWarAction, ALimitedWarPullsInOnlyTheDefendingFactionAndCallsNobody)
{
	CWar* war = Declare(true);
	ASSERT_NE(war, nullptr);
	EXPECT_TRUE(war->IsLimited());
	EXPECT_EQ(Tags(war->GetAttackers()), "GER");
	EXPECT_EQ(Tags(war->GetDefenders()), "ENG FRA");
	EXPECT_FALSE(CalledBy('S', 'E'));
	EXPECT_FALSE(war->IsAllyCalled(TagOf('S')));
	EXPECT_TRUE(Status('G', 'E').IsLimitedWar());
}

TEST_F(DeclareWarAction, ChecksAndTooltip)
{
	struct SCase
	{
		const char* name;
		char actor, recipient;
		const char* status;  // the actor's status toward the recipient (both ways)
		bool valid, selectable;
		const char* tooltip;
	};
	const SCase cases[] = {
		{"a country outside the factions", 'G', 'U', "", true, true, "war"},
		{"a member of the own faction", 'G', 'I', "", false, false, "allied"},
		{"an ally", 'E', 'S', "alliance = yes", false, false, "allied"},
		{"itself", 'G', 'G', "", false, false, "self"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		if (c.actor != c.recipient)
		{
			DefsTest::ReadFields(Status(c.actor, c.recipient), c.status);
			DefsTest::ReadFields(Status(c.recipient, c.actor), c.status);
		}
		CDeclareWarAction declaration(TagOf(c.actor), TagOf(c.recipient));
		EXPECT_EQ(declaration.IsValid(), c.valid);
		EXPECT_EQ(declaration.IsSelectable(), c.selectable);
		EXPECT_STREQ(declaration.GetTooltip().GetCharPtr(), c.tooltip);
		declaration.SetValue(0);
		EXPECT_STREQ(declaration.GetTooltip().GetCharPtr(), (std::string(c.tooltip) + "\nlimited").c_str());
	}
	CountryOf('G').AddDiploInfluence(CFixedPoint(-18));
	const CDeclareWarAction poor(TagOf('G'), TagOf('U'));
	EXPECT_TRUE(poor.IsValid());
	EXPECT_FALSE(poor.IsSelectable());
	EXPECT_STREQ(poor.GetTooltip().GetCharPtr(), "influence 5.00");
}

TEST_F(DeclareWarAction, APlayersDeclarationMustBeOneThePlayerCouldChoose)
{
	CountryOf('G').AddDiploInfluence(CFixedPoint(-18));  // below the cost
	CHuman player;
	player.SetTag(TagOf('G'));
	player.SetMachineId(1);
	CCurrentGameState::GetInstance()->AddPlayer(player);
	CCapturedLog log;
	EXPECT_EQ(Declare(false), nullptr);
	EXPECT_EQ(log.Count(LOG_ERROR, "refused: the player may not choose it"), 1);
	EXPECT_TRUE(CWarList::GetInstance().GetActiveWars().empty());

	// The computer's declaration needs only be valid.
	CCurrentGameState::GetInstance()->ClearControllers();
	EXPECT_NE(Declare(false), nullptr);
}

// While GER's faction fights ENG's, a faction member's declaration on USA (in no faction)
// makes no new war: USA joins the faction of the leader the declarer fights and that war,
// on the side opposite the declarer (the defenders for ITA, an attacker; the attackers
// for FRA, a defender).
class DeclareWarIntoAnExistingWar : public DeclareWarAction
{
protected:
	void Run(char declarer, char leader, const char* attackers, const char* defenders)
	{
		CWar* war = Declare(false);
		ASSERT_NE(war, nullptr);
		const size_t wars = CWarList::GetInstance().GetActiveWars().size();
		CDeclareWarAction declaration(TagOf(declarer), TagOf('U'));
		declaration.SetValue(1);
		CDiplomaticActionCommand command(declaration);
		ASSERT_TRUE(command.IsValid());
		command.Execute();
		EXPECT_EQ(CWarList::GetInstance().GetActiveWars().size(), wars) << "no new war";
		EXPECT_EQ(Tags(war->GetAttackers()), attackers);
		EXPECT_EQ(Tags(war->GetDefenders()), defenders);
		EXPECT_EQ(CountryOf('U').GetFaction(), CountryOf(leader).GetFaction());
		EXPECT_TRUE(Status(declarer, 'U').HasWar());
	}
};

TEST_F(DeclareWarIntoAnExistingWar, AnAttackersDeclarationPutsTheRecipientAmongTheDefenders)
{
	Run('I', 'E', "GER ITA", "ENG FRA USA");
}

TEST_F(DeclareWarIntoAnExistingWar, ADefendersDeclarationPutsTheRecipientAmongTheAttackers)
{
	Run('F', 'G', "GER ITA USA", "ENG FRA");
}

// The news of a declaration sounds for the two countries' players only, each its own
// sound, and never over itself.
namespace
{
class CDeclarationSounds : public CNullSound
{
public:
	void Play(int index) override { m_Played.push_back(index); }
	bool IsPlaying(int index) override { return index == m_Playing; }
	std::vector<int> m_Played;
	int m_Playing = -1;
};
}  // namespace

struct SDeclarationSoundCase
{
	char player;
	const char* playing;          // the sound already playing; null for none
	std::vector<const char*> heard;
};

class DeclarationSounds : public DeclareWarAction, public ::testing::WithParamInterface<SDeclarationSoundCase>
{
protected:
	static int Index(const char* name) { return name == nullptr ? -1 : GetSoundIndex(CString(name), false); }
};

TEST_P(DeclarationSounds, TheDeclarationSoundsForTheTwoPlayersOnly)
{
	for (const char* name : {"declarewar", "declarewar_onus"})
		if (GetSoundIndex(CString(name), false) < 0)
		{
			RegisterSoundName(CString(name), GetNextSoundIndex());
			AdvanceNextSoundIndex();
		}
	const SDeclarationSoundCase& c = GetParam();
	auto* sound = new CDeclarationSounds();
	sound->m_Playing = Index(c.playing);
	SetSound(sound);
	m_Environment.m_Player = TagOf(c.player);
	ASSERT_NE(Declare(false), nullptr);
	std::vector<int> heard;
	for (const char* name : c.heard)
		heard.push_back(Index(name));
	EXPECT_EQ(sound->m_Played, heard);
	ReleaseSound();
}

INSTANTIATE_TEST_SUITE_P(Players, DeclarationSounds,
                         ::testing::Values(SDeclarationSoundCase{'G', nullptr, {"declarewar"}},
                                           SDeclarationSoundCase{'E', nullptr, {"declarewar_onus"}},
                                           SDeclarationSoundCase{'U', nullptr, {}},
                                           SDeclarationSoundCase{'I', nullptr, {}},
                                           SDeclarationSoundCase{'G', "declarewar", {}},
                                           SDeclarationSoundCase{'E', "declarewar", {"declarewar_onus"}}));
