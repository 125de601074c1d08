// Declarations of war: the sides a full and a limited war pull in (factions and allies),
// what the declaration costs and changes, the checks and the tooltip, and a player's
// declaration that the screen would not have offered.
#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "actiontesthelpers.h"
#include "../country/countrytesthelpers.h"
#include "../defstesthelpers.h"
#include "../map/areatesthelpers.h"

#include "country/country.h"
#include "defs/defines.h"
#include "diplomaticactions/callallyaction.h"
#include "diplomaticactions/declarewaraction.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "messages/message.h"
#include "messages/messagetype.h"
#include "diplomacy/war.h"
#include "diplomacy/warhistory.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "sound/sound.h"
#include "text/textdatabase.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// WARDEC_INFLUENCE_COST 5, WARDEC_WAR_DIPLOMACY_HIT -50.
void DeclareWarActionSetDiplomacyDefines()
{
	// One value for each position of the group, 0 for those not named. Both fixtures in these
	// tests use this setup.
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

// Joins the tags with single spaces in list order, such as "GER ITA", so a comparison also checks
// the order in which the countries joined. An empty list gives an empty text.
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
		// The defines are loaded before anything reads a cost or a hit, and TearDown drops them so
		// that these numbers do not reach other tests.
		DeclareWarActionSetDiplomacyDefines();
		CreateTextDatabase(CString("#CODE;ENGLISH\nACT_WARDESC;war\nLIMITED_WARDESC;limited\nNO_WAR_ALLIED;allied\n"
		                           "DIP_NO_INFL;influence $INF$\nACT_NO_SELF;self\n"),
		                   LANGUAGE_ENGLISH);
		m_World.Control("GGEEFFIISSUU");
		CAreaWorld::Build();
		CWarList::GetInstance().Clear();
		Faction("GI");
		Faction("EF");
		// The alliance is written into the two statuses alone, with no CAlliance in the diplomacy
		// list, so in this fixture the allies have to be found through the statuses.
		for (auto [a, b] : {std::pair{'E', 'S'}, std::pair{'S', 'E'}})
			StatusTest::Replace(Status(a, b), "alliance = yes");
		for (char letter : {'G', 'E', 'F', 'I', 'S', 'U'})
		{
			// Enough for several declarations at 5 each; the tests rely on the exact 20, as in 20
			// - 5 = 15.
			CountryOf(letter).AddDiploInfluence(CFixedPoint(20));
			CountryOf(letter).SetNeutrality(CFixedPoint());
		}
	}
	void TearDown() override
	{
		// The countries let go of their factions before the environment that made those factions
		// is destroyed.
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
		// The faction is made with its member list first, then every member is pointed at it; both
		// sides of the link are needed. The first letter is the leader.
		CFaction* faction = m_Environment.AddFaction(members);
		for (char letter : letters)
			CountryOf(letter).SetFaction(faction);
	}
	// GER declares on ENG, with value 0 for a limited war and 1 for a full one. A refused command
	// is not executed and gives null, which the tests use to detect a refusal.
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
	// Tells whether a call to arms from the given caller is waiting at the recipient. Proposals of
	// other kinds and calls from other countries are passed over.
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
	// Taken before the declaration, because the hit is checked as a difference.
	const CFixedPoint relation = Status('G', 'E').GetValue();
	CWar* war = Declare(false);
	ASSERT_NE(war, nullptr);
	EXPECT_EQ(Tags(war->GetAttackers()), "GER ITA");
	EXPECT_EQ(Tags(war->GetDefenders()), "ENG FRA");
	// SOV has been asked but has not answered, so it appears in neither list above: an ally is
	// called, while a faction member is put into the war directly.
	EXPECT_TRUE(CalledBy('S', 'E')) << "the defender's ally is called";
	EXPECT_TRUE(war->IsAllyCalled(TagOf('S')));
	EXPECT_FALSE(war->IsMember(TagOf('U')));
	EXPECT_FALSE(CalledBy('U', 'E')) << "no call to a country that is no ally";
	EXPECT_TRUE(Status('G', 'E').HasWar());
	EXPECT_TRUE(Status('E', 'G').HasWar());
	EXPECT_TRUE(Status('I', 'F').HasWar()) << "the faction members fight each other";
	// The members pulled in joined the war's history as the declared parties did.
	std::string joined;
	// Collects the changes of side as text. An attacker's entry such as ITA's becomes "+A:ITA ",
	// and a side change of another kind gets "+D:".
	for (const CHistoryEntry* entry : war->GetHistory().GetEntries())
		if (const auto* side = dynamic_cast<const CSideChange*>(entry))
			joined += std::string(dynamic_cast<const CAddAttackerChange*>(entry) != nullptr ? "+A:" : "+D:") +
			          side->GetCountry().GetTag() + " ";
	// The entries are searched for and not compared as a whole, so the order of the history and
	// the entries of the declared parties do not matter.
	EXPECT_NE(joined.find("+A:ITA"), std::string::npos) << joined;
	EXPECT_NE(joined.find("+D:FRA"), std::string::npos) << joined;
	EXPECT_EQ(Status('G', 'E').GetValue(), relation - CFixedPoint(50));
	EXPECT_EQ(CountryOf('G').GetDiplomaticInfluence(), CFixedPoint(15));
	EXPECT_TRUE(CountryOf('G').IsAtWar());
}

TEST_F(DeclareWarAction, ALimitedWarPullsInOnlyTheDefendingFactionAndCallsNobody)
{
	CWar* war = Declare(true);
	ASSERT_NE(war, nullptr);
	EXPECT_TRUE(war->IsLimited());
	// ITA shares GER's faction and still stays out, while FRA comes in beside ENG: the limit holds
	// back the attacker's side and not the defender's.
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
	// The refusals have different grounds. ITA is refused through the faction, although the pair's
	// statuses are written with an empty text; SOV is refused through the alliance in the status.
	const SCase cases[] = {
		{"a country outside the factions", 'G', 'U', "", true, true, "war"},
		{"a member of the own faction", 'G', 'I', "", false, false, "allied"},
		{"an ally", 'E', 'S', "alliance = yes", false, false, "allied"},
		{"itself", 'G', 'G', "", false, false, "self"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The case of a country against itself has no pair of statuses to prepare.
		if (c.actor != c.recipient)
		{
			StatusTest::Replace(Status(c.actor, c.recipient), c.status);
			StatusTest::Replace(Status(c.recipient, c.actor), c.status);
		}
		CDeclareWarAction declaration(TagOf(c.actor), TagOf(c.recipient));
		EXPECT_EQ(declaration.IsValid(), c.valid);
		EXPECT_EQ(declaration.IsSelectable(), c.selectable);
		EXPECT_STREQ(declaration.GetTooltip().GetCharPtr(), c.tooltip);
		// Value 0 adds a second line to whatever the first one says, a refusal included: "war"
		// becomes "war\nlimited" and "self" becomes "self\nlimited".
		declaration.SetValue(0);
		EXPECT_STREQ(declaration.GetTooltip().GetCharPtr(), (std::string(c.tooltip) + "\nlimited").c_str());
	}
	// 20 - 18 leaves 2, less than the 5 needed. That makes the declaration unselectable, yet it
	// stays valid, because the price belongs to the screen's test.
	CountryOf('G').AddDiploInfluence(CFixedPoint(-18));
	const CDeclareWarAction poor(TagOf('G'), TagOf('U'));
	EXPECT_TRUE(poor.IsValid());
	EXPECT_FALSE(poor.IsSelectable());
	EXPECT_STREQ(poor.GetTooltip().GetCharPtr(), "influence 5.00");
}

TEST_F(DeclareWarAction, APlayersDeclarationMustBeOneThePlayerCouldChoose)
{
	CountryOf('G').AddDiploInfluence(CFixedPoint(-18));  // below the cost
	// Entering GER as a player is what brings the stricter test into play: the command then also
	// refuses what the screen would not offer.
	CHuman player;
	player.SetTag(TagOf('G'));
	player.SetMachineId(1);
	CCurrentGameState::GetInstance()->AddPlayer(player);
	// Recording starts before the declaration so that the refusal is caught in the log.
	CCapturedLog log;
	EXPECT_EQ(Declare(false), nullptr);
	EXPECT_EQ(log.Count(LOG_ERROR, "refused: the player may not choose it"), 1);
	EXPECT_TRUE(CWarList::GetInstance().GetActiveWars().empty());

	// The computer's declaration needs only be valid.
	CCurrentGameState::GetInstance()->ClearControllers();
	// GER still has just 2 influence, so the one difference from the refused attempt is that no
	// player controls it now.
	EXPECT_NE(Declare(false), nullptr);
}

// Military access left set between the two (a pact that nothing ended) does not stop a
// computer's declaration: the war begins and the access ends both ways, with the
// statuses still linked to the war.
TEST_F(DeclareWarAction, AccessLeftSetBetweenThePairEndsWithTheDeclaration)
{
	for (bool bothWays : {false, true})
	{
		SCOPED_TRACE(bothWays ? "access both ways" : "access of the declarer only");
		// The war of the first pass is removed, so the lookup below can find only the war of this
		// pass.
		CWarList::GetInstance().Clear();
		StatusTest::Replace(Status('G', 'U'), "military_access = yes");
		// An empty text leaves USA without access toward GER, so the first pass covers access held
		// by one side and the second access held by both.
		StatusTest::Replace(Status('U', 'G'), bothWays ? "military_access = yes" : "");
		CDeclareWarAction declaration(TagOf('G'), TagOf('U'));
		declaration.SetValue(1);
		CDiplomaticActionCommand command(declaration);
		ASSERT_TRUE(command.IsValid());
		command.Execute();
		CWar* war = CWarList::GetInstance().FindWarBetween(TagOf('G'), TagOf('U'));
		ASSERT_NE(war, nullptr);
		EXPECT_TRUE(war->IsAttacker(TagOf('G')));
		EXPECT_TRUE(war->IsDefender(TagOf('U')));
		EXPECT_FALSE(Status('G', 'U').HasMilitaryAccess());
		EXPECT_FALSE(Status('U', 'G').HasMilitaryAccess());
		EXPECT_EQ(Status('G', 'U').GetWar(), war);
		EXPECT_EQ(Status('U', 'G').GetWar(), war);
	}
}

// While GER's faction fights ENG's, a faction member's declaration on USA (in no faction)
// makes no new war: USA joins the faction of the leader the declarer fights and that war,
// on the side opposite the declarer (the defenders for ITA, an attacker; the attackers
// for FRA, a defender).
class DeclareWarIntoAnExistingWar : public DeclareWarAction
{
protected:
	// leader names the head of the faction USA must end up in, which is the side opposite the
	// declarer. The two texts are the expected sides in order of joining.
	void Run(char declarer, char leader, const char* attackers, const char* defenders)
	{
		CWar* war = Declare(false);
		ASSERT_NE(war, nullptr);
		// Counted after the opening war between GER and ENG, so that the second declaration can be
		// shown to add none.
		const size_t wars = CWarList::GetInstance().GetActiveWars().size();
		CDeclareWarAction declaration(TagOf(declarer), TagOf('U'));
		declaration.SetValue(1);
		CDiplomaticActionCommand command(declaration);
		ASSERT_TRUE(command.IsValid());
		command.Execute();
		EXPECT_EQ(CWarList::GetInstance().GetActiveWars().size(), wars) << "no new war";
		// The check uses the war from the opening declaration: USA must be appended to that same
		// object, at the end of one list.
		EXPECT_EQ(Tags(war->GetAttackers()), attackers);
		EXPECT_EQ(Tags(war->GetDefenders()), defenders);
		EXPECT_EQ(CountryOf('U').GetFaction(), CountryOf(leader).GetFaction());
		EXPECT_TRUE(Status(declarer, 'U').HasWar());
	}
};

TEST_F(DeclareWarIntoAnExistingWar, AnAttackersDeclarationPutsTheRecipientAmongTheDefenders)
{
	// ITA attacks beside GER, so its target goes to ENG's faction and comes last among the
	// defenders.
	Run('I', 'E', "GER ITA", "ENG FRA USA");
}

TEST_F(DeclareWarIntoAnExistingWar, ADefendersDeclarationPutsTheRecipientAmongTheAttackers)
{
	// FRA defends beside ENG, so its target goes to GER's faction and comes last among the
	// attackers.
	Run('F', 'G', "GER ITA USA", "ENG FRA");
}

// The news of a declaration sounds for the two countries' players only, each its own
// sound, and never over itself.
namespace
{
// Records what is played and can pretend that one sound is still running. With m_Playing at -1 no
// registered sound matches, so nothing counts as playing.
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
	// Null gives -1, the value that stands for no sound playing, so a case without a running sound
	// needs no special treatment.
	static int Index(const char* name) { return name == nullptr ? -1 : GetSoundIndex(CString(name), false); }
};

TEST_P(DeclarationSounds, TheDeclarationSoundsForTheTwoPlayersOnly)
{
	// The names are global and may already be registered. Each missing one takes the next free
	// index, and the advance keeps the two from sharing a number.
	for (const char* name : {"declarewar", "declarewar_onus"})
		if (GetSoundIndex(CString(name), false) < 0)
		{
			RegisterSoundName(CString(name), GetNextSoundIndex());
			AdvanceNextSoundIndex();
		}
	const SDeclarationSoundCase& c = GetParam();
	auto* sound = new CDeclarationSounds();
	// Looked up after the registration above, since before it the names might have no index.
	sound->m_Playing = Index(c.playing);
	SetSound(sound);
	m_Environment.m_Player = TagOf(c.player);
	ASSERT_NE(Declare(false), nullptr);
	std::vector<int> heard;
	for (const char* name : c.heard)
		heard.push_back(Index(name));
	// The whole list is compared, so an extra or repeated sound fails as well as a missing one.
	EXPECT_EQ(sound->m_Played, heard);
	ReleaseSound();
}

// ITA fights in the war and hears nothing, because only the declarer and the target are told. In
// the last two cases "declarewar" is already running: it silences GER's news, which would repeat
// it, but not ENG's, which uses another sound.
INSTANTIATE_TEST_SUITE_P(Players, DeclarationSounds,
                         ::testing::Values(SDeclarationSoundCase{'G', nullptr, {"declarewar"}},
                                           SDeclarationSoundCase{'E', nullptr, {"declarewar_onus"}},
                                           SDeclarationSoundCase{'U', nullptr, {}},
                                           SDeclarationSoundCase{'I', nullptr, {}},
                                           SDeclarationSoundCase{'G', "declarewar", {}},
                                           SDeclarationSoundCase{'E', "declarewar", {"declarewar_onus"}}));

// The declaration of a faction leader on a country with friends: GER leads a faction with
// ITA; ENG guarantees FRA, SOV (standing for a small ally) is allied to FRA, USA is FRA's
// vassal; GER and FRA have a pact, a guarantee, military access and debts between them.
namespace
{
class DeclarationScenario : public ::testing::Test
{
protected:
	void SetUp() override
	{
		DeclareWarActionSetDiplomacyDefines();
		CreateTextDatabase(CString("#CODE;ENGLISH\nAGRESSION_WAR_NAME;$ORDER$$FIRST$ against $SECOND$\n"
		                           "NORMAL_WAR_NAME;$ORDER$$FIRST$-$SECOND$\nND;nd\nMESS_BADWORDS1;b1\n"
		                           "MESS_BADWORDS2;b2\nMESS_BADWORDS3;b3\nDECLWAR_LIMITED;lim\n"
		                           "MESSAGE_HEAD_MARS;mars\n"),
		                   LANGUAGE_ENGLISH);
		m_World.Control("GGEEFFIISSUU");
		CAreaWorld::Build();
		CWarList::GetInstance().Clear();
		std::vector<CCountryTag> members{TagOf('G'), TagOf('I')};
		CFaction* faction = m_Environment.AddFaction(members);
		CountryOf('G').SetFaction(faction);
		CountryOf('I').SetFaction(faction);
		// The guarantor comes first and the guaranteed country second. ENG's guarantee should
		// bring it into the war, while GER's own guarantee of its target should end.
		Add(new CGuarantee(), 'E', 'F');
		Add(new CGuarantee(), 'G', 'F');
		Add(new CAlliance(), 'S', 'F');
		Add(new CNap(), 'G', 'F');
		// The vassal is named first and its overlord second.
		CAreaWorld::MakeVassal('U', 'F');
		for (auto [a, b] : {std::pair{'G', 'F'}, std::pair{'F', 'G'}})
			StatusTest::Replace(Status(a, b), "military_access = yes allow_debts = yes");
		for (char letter : {'G', 'E', 'F', 'I', 'S', 'U'})
		{
			CountryOf(letter).AddDiploInfluence(CFixedPoint(20));
			CountryOf(letter).SetNeutrality(CFixedPoint());
		}
	}
	void TearDown() override
	{
		for (char letter : {'G', 'I'})
			CountryOf(letter).SetFaction(nullptr);
		// The overlord mark sits on USA's own standing and is not removed by clearing the wars, so
		// it is reset separately.
		CountryOf('U').AccessStanding().SetHasOverlord(false);
		CWarList::GetInstance().Clear();
		CDefines::DestroyInstance();
		SetTextDatabase(new CTextDatabase());
	}

	static CDiplomacyStatus& Status(char from, char to) { return *CountryOf(from).GetRelation(TagOf(to).GetIndex()); }
	// The relation is listed and then applied to the statuses. The list keeps the bare pointer, so
	// whoever takes a relation out again also has to delete it, as the test of the faction
	// guarantee does.
	static void Add(CRelation* relation, char first, char second)
	{
		relation->Set(TagOf(first), TagOf(second), CKyvDate("1936.1.1.0"));
		CCurrentGameState::GetInstance()->GetDiplomacy().AddRelation(relation);
		relation->Apply();
	}
	// Counts relations of one kind between the two countries whichever of them stands first.
	// Relations with third countries, such as ENG's guarantee of FRA, are left out.
	static int RelationsBetween(int kind, char a, char b)
	{
		int count = 0;
		for (const CRelation* relation : CCurrentGameState::GetInstance()->GetDiplomacy().GetRelations())
			if (relation->GetType() == kind && ((relation->GetFirst() == TagOf(a) && relation->GetSecond() == TagOf(b)) ||
			                                    (relation->GetFirst() == TagOf(b) && relation->GetSecond() == TagOf(a))))
				++count;
		return count;
	}
	// GER declares on FRA. An invalid command is recorded as a failure but executed all the same,
	// so null here means that no war was found and not that the command was refused.
	static CWar* Declare(bool limited)
	{
		CDeclareWarAction declaration(TagOf('G'), TagOf('F'));
		declaration.SetValue(limited ? 0 : 1);
		CDiplomaticActionCommand command(declaration);
		EXPECT_TRUE(command.IsValid());
		command.Execute();
		return CWarList::GetInstance().FindWarBetween(TagOf('G'), TagOf('F'));
	}
	static bool CalledBy(char recipient, char caller)
	{
		for (const CDiplomaticAction* action : CountryOf(recipient).GetPendingDiplomaticActions())
			if (action->GetActionType() == CCallAllyAction::GetTypeId() && action->GetActor() == TagOf(caller))
				return true;
		return false;
	}
	// A missing token gives "(none)" and so differs from one that is present but empty. The full
	// war depends on this: its LIM token must exist and hold an empty text.
	static std::string Token(const CMessage& message, const char* key)
	{
		for (const SMessageToken& token : message.GetValues())
			if (token.m_Key == key)
				return token.m_Value.GetStdString();
		return "(none)";
	}
	// The declaration messages recorded, by type name.
	std::vector<const CMessage*> Declarations() const
	{
		// Other messages may be recorded beside the declaration, so just the three declaration
		// types are kept. The pointers lead into the recorder's own store and must not be used
		// after it is cleared.
		std::vector<const CMessage*> found;
		for (const CMessage& message : m_Messages.m_Messages)
		{
			const std::string name = message.GetType()->GetName().GetStdString();
			if (name == "DECLWAR" || name == "WEDECLWAR" || name == "DECLWAROTHER")
				found.push_back(&message);
		}
		return found;
	}

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{12, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}}};
	ActionTest::CRecordedMessages m_Messages;
};
}  // namespace

TEST_F(DeclarationScenario, AFullWarDrawsInSubjectsGuarantorsFactionAndAsksTheAllies)
{
	const CFixedPoint relation = Status('G', 'F').GetValue();
	CWar* war = Declare(false);
	ASSERT_NE(war, nullptr);
	EXPECT_EQ(CWarList::GetInstance().GetActiveWars().size(), 1u);
	// $ORDER$ is empty for the first war of a pair, so the name begins with the attacker.
	EXPECT_EQ(war->GetName().GetStdString(), (TagOf('G').GetName() + " against " + TagOf('F').GetName()).GetStdString());
	EXPECT_EQ(Tags(war->GetAttackers()), "GER ITA");
	EXPECT_EQ(Tags(war->GetDefenders()), "FRA ENG USA") << "the guarantor at once, then the vassal, in database order";
	// SOV is allied and gets a call it may refuse, so it is marked as called without being a
	// member. The guarantor and the vassal are not asked.
	EXPECT_TRUE(CalledBy('S', 'F')) << "the ally is asked";
	EXPECT_TRUE(war->IsAllyCalled(TagOf('S')));
	EXPECT_FALSE(war->IsMember(TagOf('S')));
	// Both directions are checked against GER's earlier value toward FRA, which works because the
	// two started out equal. The hit of 50 must land on each.
	for (auto [a, b] : {std::pair{'G', 'F'}, std::pair{'F', 'G'}})
	{
		SCOPED_TRACE(std::string(1, a) + b);
		const CDiplomacyStatus& status = Status(a, b);
		EXPECT_EQ(status.GetWar(), war);
		EXPECT_FALSE(status.HasNap());
		EXPECT_FALSE(status.HasMilitaryAccess());
		EXPECT_FALSE(status.IsGuaranteed());
		EXPECT_FALSE(status.IsGuaranting());
		EXPECT_EQ(status.GetGuarantee(), nullptr);
		EXPECT_FALSE(status.AllowDebts());
		EXPECT_EQ(status.GetValue(), relation - CFixedPoint(50));
	}
	EXPECT_EQ(RelationsBetween(CNap::GetTypeId(), 'G', 'F'), 0);
	// The status flags and the relation list are separate records, so the list is checked too.
	EXPECT_EQ(RelationsBetween(CGuarantee::GetTypeId(), 'G', 'F'), 0) << "the pair's guarantee ends with the declaration";
	EXPECT_EQ(CountryOf('G').GetDiplomaticInfluence(), CFixedPoint(15));
	EXPECT_TRUE(CountryOf('E').IsAtWar());
}

struct SDeclarationMessageCase
{
	char player;
	const char* type;
};

class DeclarationMessages : public DeclarationScenario, public ::testing::WithParamInterface<SDeclarationMessageCase>
{
};

TEST_P(DeclarationMessages, EveryMachinePostsOneMessageInItsPlayersForm)
{
	const SDeclarationMessageCase& c = GetParam();
	// Set before the declaration, because the form of the message depends on who the player is
	// when the command runs.
	m_Environment.m_Player = TagOf(c.player);
	ASSERT_NE(Declare(false), nullptr);
	const std::vector<const CMessage*> posted = Declarations();
	ASSERT_EQ(posted.size(), 1u);
	EXPECT_EQ(posted[0]->GetType()->GetName().GetStdString(), c.type);
	EXPECT_EQ(Token(*posted[0], "AGRESSOR"), "GER");
	EXPECT_EQ(Token(*posted[0], "DEFENDER"), "FRA");
	EXPECT_EQ(Token(*posted[0], "BADWORD"), "b2") << "GER's index 1 gives the second word";
	EXPECT_EQ(Token(*posted[0], "MESSENGER"), "mars");
	EXPECT_EQ(Token(*posted[0], "LIM"), "");
	EXPECT_EQ(posted[0]->GetActorTag(), TagOf('G'));
	EXPECT_EQ(posted[0]->GetTargetTag(), TagOf('F'));
}

// FRA as the target and GER as the declarer each get a form of their own. USA is drawn into the
// war as a vassal and still gets the bystander's form, just like SOV, which is merely asked.
INSTANTIATE_TEST_SUITE_P(Players, DeclarationMessages,
                         ::testing::Values(SDeclarationMessageCase{'F', "DECLWAR"},
                                           SDeclarationMessageCase{'G', "WEDECLWAR"},
                                           SDeclarationMessageCase{'S', "DECLWAROTHER"},
                                           SDeclarationMessageCase{'U', "DECLWAROTHER"}));

TEST_F(DeclarationScenario, ALimitedWarCallsNoAllies)
{
	m_Environment.m_Player = TagOf('F');
	CWar* war = Declare(true);
	ASSERT_NE(war, nullptr);
	EXPECT_TRUE(war->IsLimited());
	EXPECT_TRUE(Status('G', 'F').IsLimitedWar());
	EXPECT_EQ(Tags(war->GetAttackers()), "GER") << "the attacker's faction stays out of a limited war";
	// Guarantor and vassal still come in on FRA's side; the limit keeps out ITA and the call to
	// SOV.
	EXPECT_EQ(Tags(war->GetDefenders()), "FRA ENG USA");
	EXPECT_FALSE(CalledBy('S', 'F'));
	EXPECT_FALSE(war->IsAllyCalled(TagOf('S')));
	const std::vector<const CMessage*> posted = Declarations();
	ASSERT_EQ(posted.size(), 1u);
	EXPECT_EQ(Token(*posted[0], "LIM"), "lim") << "the actor is in a faction";
}

TEST_F(DeclarationScenario, AWarOfTheSamePairIsNamedInOrder)
{
	CWar* first = Declare(false);
	ASSERT_NE(first, nullptr);
	// Peace in the quickest form: the first war ends, and the two fight again.
	CWarList::GetInstance().EndWar(first);
	// The loops run over copies, because each removal changes the list of the war itself.
	for (const CCountryTag& defender : std::vector<CCountryTag>(first->GetDefenders()))
		first->RemoveDefender(defender, true);
	for (const CCountryTag& attacker : std::vector<CCountryTag>(first->GetAttackers()))
		first->RemoveAttacker(attacker, true);
	// A year later, when the diplomat is back.
	m_Environment.m_Date = CKyvDate("1937.1.1");
	// The earlier war has ended but still counts for the number, so this one is the second of the
	// pair.
	CWar* second = Declare(false);
	ASSERT_NE(second, nullptr);
	ASSERT_NE(second, first);
	// The order text carries its own trailing space, since the template has none between $ORDER$
	// and $FIRST$: "2nd " and the names join without a gap of their own.
	EXPECT_EQ(second->GetName().GetStdString(),
	          ("2nd " + TagOf('G').GetName() + " against " + TagOf('F').GetName()).GetStdString());
}

TEST_F(DeclarationScenario, AGuarantorForItsFactionStaysOut)
{
	for (CRelation* relation : CCurrentGameState::GetInstance()->GetDiplomacy().GetRelations())
		if (relation->GetType() == CGuarantee::GetTypeId() && relation->GetFirst() == TagOf('E'))
		{
			// Taking a relation away needs three steps: undo its effect on the statuses, take it
			// off the list, then delete it. The loop must stop right after, because the list it
			// walks has changed.
			relation->Remove();
			CCurrentGameState::GetInstance()->GetDiplomacy().RemoveRelation(relation);
			delete relation;
			break;
		}
	// The flag makes it a guarantee given for the faction. With it ENG is missing from the
	// defenders, while USA still follows as a vassal.
	Add(new CGuarantee(true), 'E', 'F');
	CWar* war = Declare(false);
	ASSERT_NE(war, nullptr);
	EXPECT_EQ(Tags(war->GetDefenders()), "FRA USA");
}

TEST_F(DeclarationScenario, TheWordForTheAggressorGoesByItsTagIndex)
{
	struct SCase
	{
		char actor, target;
		const char* word;
	};
	// ITA (index 4) gives the second word, ENG (index 2) the third.
	const SCase cases[] = {{'I', 'S', "b2"}, {'E', 'G', "b3"}};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.actor);
		// The declaration of the first pass would otherwise be counted again and break the check
		// for exactly one.
		m_Messages.m_Messages.clear();
		CDeclareWarAction declaration(TagOf(c.actor), TagOf(c.target));
		CDiplomaticActionCommand command(declaration);
		ASSERT_TRUE(command.IsValid());
		command.Execute();
		const std::vector<const CMessage*> posted = Declarations();
		ASSERT_EQ(posted.size(), 1u);
		EXPECT_EQ(Token(*posted[0], "BADWORD"), c.word);
	}
}

TEST_F(DeclarationScenario, TheTargetsOverlordIsAskedOnceUnlessItStandsByAlreadyAsAGuarantor)
{
	struct SCase
	{
		char overlord;
		int calls;  // the calls waiting at the overlord
		bool inWar;
	};
	// SOV, FRA's ally, is asked as the overlord and not again as an ally; ENG, FRA's
	// guarantor, is in the war already and gets no call.
	for (const SCase& c : {SCase{'S', 1, false}, SCase{'E', 0, true}})
	{
		SCOPED_TRACE(c.overlord);
		// FRA becomes the vassal of the overlord under test, in addition to its own ties with SOV
		// as an ally and ENG as a guarantor.
		CAreaWorld::MakeVassal('F', c.overlord);
		CWar* war = Declare(false);
		ASSERT_NE(war, nullptr);
		// The calls are counted and not merely looked for, because the mistake to catch is a
		// second call to a country that is both overlord and ally.
		int calls = 0;
		for (const CDiplomaticAction* action : CountryOf(c.overlord).GetPendingDiplomaticActions())
			calls += action->GetActionType() == CCallAllyAction::GetTypeId() ? 1 : 0;
		EXPECT_EQ(calls, c.calls);
		EXPECT_EQ(war->IsDefender(TagOf(c.overlord)), c.inWar);
		// The rest of the pass undoes what it set up: the overlord mark, the sides, the war list
		// and the waiting calls. ENG's guarantee of FRA stays, since the second pass needs it.
		CountryOf('F').AccessStanding().SetHasOverlord(false);
		for (const CCountryTag& defender : std::vector<CCountryTag>(war->GetDefenders()))
			war->RemoveDefender(defender, true);
		for (const CCountryTag& attacker : std::vector<CCountryTag>(war->GetAttackers()))
			war->RemoveAttacker(attacker, true);
		CWarList::GetInstance().Clear();
		// An unanswered call waits at the overlord and not in the war list, so it has to be
		// cleared there.
		CountryOf(c.overlord).ClearPendingDiplomaticActions();
		m_Environment.m_Date = CKyvDate("1937.1.1");  // the diplomat is back
	}
}
