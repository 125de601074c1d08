// Peace offers between the leaders of two sides: who may offer peace to whom (a table of
// the sides and factions), the tooltip's reasons, and the accepted offer that ends the war
// for every country of both sides.
#include "../country/countrytesthelpers.h"
#include "actiontesthelpers.h"
#include "../map/areatesthelpers.h"

#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/peaceaction.h"
#include "diplomacy/war.h"
#include "map/province.h"
#include "sound/sound.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace AreaTest;

namespace
{
const char* const PEACE_ACTION_TEXTS = "#CODE;ENGLISH\n"
                          "ACT_NO_SELF;self\n"
                          "PEACE_FACTION;factions\n"
                          "PEACE_NOT_LEADER;not leader\n"
                          "PEACEDESC;peace\n";

// GER and ITA attack ENG and FRA; SOV and USA stand outside the war.
class PeaceAction : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CreateTextDatabase(CString(PEACE_ACTION_TEXTS), LANGUAGE_ENGLISH);
		m_World.Control("GGEEFFIISSUU");
		CWarList::GetInstance().Clear();
		m_pWar = CWarList::GetInstance().StartWar(TagOf('G'), TagOf('E'), CKyvDate("1936.1.1.0"), false);
		m_pWar->AddAttacker(TagOf('I'), false, false);
		m_pWar->AddDefender(TagOf('F'), false, false);
		for (char attacker : {'G', 'I'})
			for (char defender : {'E', 'F'})
			{
				Status(attacker, defender).SetWar(m_pWar);
				Status(defender, attacker).SetWar(m_pWar);
			}
	}
	void TearDown() override
	{
		for (char letter : {'G', 'E', 'F', 'I', 'S', 'U'})
			CountryOf(letter).SetFaction(nullptr);
		CWarList::GetInstance().Clear();
		SetTextDatabase(new CTextDatabase());
	}

	static CDiplomacyStatus& Status(char from, char to) { return *CountryOf(from).GetRelation(TagOf(to).GetIndex()); }
	// Puts the countries of the letters into one faction, the first its leader.
	void Faction(const std::string& letters)
	{
		std::vector<CCountryTag> members;
		for (char letter : letters)
			members.push_back(TagOf(letter));
		CFaction* faction = m_Environment.AddFaction(members);
		for (char letter : letters)
			CountryOf(letter).SetFaction(faction);
	}

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{12, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}}};
	CWar* m_pWar = nullptr;
};
}  // namespace

TEST_F(PeaceAction, OnlyTheLeadersOfTheTwoSidesMakePeace)
{
	struct SCase
	{
		const char* name;
		char actor, recipient;
		const char* factions;  // letters per faction, the leader first, separated by blanks
		bool selectable;
		const char* tooltip;
	};
	const SCase cases[] = {
		{"the first attacker to the first defender", 'G', 'E', "", true, "peace"},
		{"the second attacker cannot offer peace", 'I', 'E', "", false, "not leader"},
		{"nor be offered it", 'E', 'I', "", false, "not leader"},
		{"the second defender cannot be offered peace", 'G', 'F', "", false, "not leader"},
		{"two of the same side are not at war", 'G', 'I', "", false, "not leader"},
		{"a faction leader that is not the first of its side", 'I', 'E', "IS", true, "peace"},
		{"a follower of a faction leader outside the war", 'I', 'E', "SI", false, "not leader"},
		{"two countries in factions", 'G', 'E', "G E", false, "factions"},
		{"a country and itself", 'G', 'G', "", false, "self"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		for (char letter : {'G', 'E', 'F', 'I', 'S', 'U'})
			CountryOf(letter).SetFaction(nullptr);
		std::string factions = c.factions;
		for (size_t start = 0; start < factions.size();)
		{
			const size_t end = factions.find(' ', start);
			Faction(factions.substr(start, end == std::string::npos ? std::string::npos : end - start));
			start = end == std::string::npos ? factions.size() : end + 1;
		}
		const CPeaceAction offer(TagOf(c.actor), TagOf(c.recipient));
		EXPECT_EQ(offer.IsSelectable(), c.selectable);
		EXPECT_STREQ(offer.GetTooltip().GetCharPtr(), c.tooltip);
	}
}

TEST_F(PeaceAction, AnAcceptedOfferEndsTheWarForBothSides)
{
	CPeaceAction offer(TagOf('G'), TagOf('E'));
	EXPECT_TRUE(offer.IsValid());
	EXPECT_TRUE(offer.NeedsAcceptance());
	CDiplomaticActionCommand(offer).Execute();
	EXPECT_TRUE(Status('G', 'E').HasWar()) << "an offer alone changes nothing";
	offer.SetType(CDiplomaticAction::DECLINE);
	CDiplomaticActionCommand(offer).Execute();
	EXPECT_TRUE(Status('G', 'E').HasWar());

	CPeaceAction again(TagOf('G'), TagOf('E'));
	again.SetDate(CKyvDate("1936.2.1.0"));
	CDiplomaticActionCommand(again).Execute();
	again.SetType(CDiplomaticAction::ACCEPT);
	CDiplomaticActionCommand(again).Execute();
	for (char attacker : {'G', 'I'})
		for (char defender : {'E', 'F'})
		{
			SCOPED_TRACE(std::string(1, attacker) + defender);
			EXPECT_FALSE(Status(attacker, defender).HasWar());
			EXPECT_FALSE(Status(defender, attacker).HasWar());
		}
	EXPECT_TRUE(CWarList::GetInstance().GetActiveWars().empty());
	EXPECT_FALSE(again.IsValid()) << "no war is left to end";
}

// The terms of an accepted peace: an occupied province carrying a core of the occupying
// side changes hands (to the enemy leader when it holds it, else to the first core holder
// of that side), every other occupation ends.
TEST_F(PeaceAction, AnAcceptedOfferHandsCoredOccupiedProvincesOverAndEndsTheOtherOccupations)
{
	struct SCase
	{
		int province;
		char occupier;
		char core;  // '.' for none besides the owner's
		char owner;  // after the peace
	};
	const SCase cases[] = {
		{3, 'G', 'G', 'G'},  // ENG's province, GER's core, held by GER
		{4, 'I', 'G', 'G'},  // ENG's province, GER's core, held by ITA: the core's country
		{6, 'G', 'I', 'G'},  // FRA's province, ITA's core, held by GER: the leader holds it
		{5, 'I', '.', 'F'},  // FRA's province held by ITA without a core: back to FRA
		{1, 'E', 'E', 'E'},  // GER's province, ENG's core, held by ENG
		{2, 'F', 'S', 'G'},  // GER's province held by FRA with a core of an outsider
	};
	for (const SCase& c : cases)
	{
		CProvince& province = m_World.Province(c.province);
		if (c.core != '.')
			province.AddCore(TagOf(c.core));
		province.SetController(TagOf(c.occupier));
	}
	CPeaceAction offer(TagOf('G'), TagOf('E'));
	CDiplomaticActionCommand(offer).Execute();
	offer.SetType(CDiplomaticAction::ACCEPT);
	CDiplomaticActionCommand(offer).Execute();
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.province);
		const CProvince& province = m_World.Province(c.province);
		EXPECT_EQ(province.GetOwner(), TagOf(c.owner));
		EXPECT_EQ(province.GetController(), TagOf(c.owner));
	}
	EXPECT_TRUE(CWarList::GetInstance().GetActiveWars().empty());
}

// The sounds of the answer: only the offering country's player (and, for an accepted
// peace, the attacking side's players) hears them, and only sounds that are defined.
class CRecordingSound : public CNullSound
{
public:
	explicit CRecordingSound(std::vector<int>& played) : m_Played(played) {}
	void Play(int index) override { m_Played.push_back(index); }
	bool IsPlaying(int) override { return false; }

private:
	std::vector<int>& m_Played;
};

class PeaceSounds : public PeaceAction
{
protected:
	void SetUp() override
	{
		PeaceAction::SetUp();
		for (const char* name : {"diplomaticsuccess", "diplomaticfailure"})
			if (GetSoundIndex(CString(name), false) < 0)
			{
				RegisterSoundName(CString(name), GetNextSoundIndex());
				AdvanceNextSoundIndex();
			}
		SetSound(new CRecordingSound(m_Played));
	}
	void TearDown() override
	{
		ReleaseSound();
		PeaceAction::TearDown();
	}
	std::vector<int> Answer(char player, int answer)
	{
		m_Played.clear();
		m_Environment.m_Player = TagOf(player);
		CPeaceAction offer(TagOf('G'), TagOf('E'));
		CDiplomaticActionCommand(offer).Execute();
		offer.SetType(answer);
		CDiplomaticActionCommand(offer).Execute();
		return m_Played;
	}
	static int Success() { return GetSoundIndex(CString("diplomaticsuccess"), false); }
	static int Failure() { return GetSoundIndex(CString("diplomaticfailure"), false); }

	std::vector<int> m_Played;
};

TEST_F(PeaceSounds, ARefusalSoundsForTheOfferingPlayerOnly)
{
	EXPECT_EQ(Answer('G', CDiplomaticAction::DECLINE), std::vector<int>{Failure()});
	for (char player : {'E', 'I', 'S'})
		EXPECT_TRUE(Answer(player, CDiplomaticAction::DECLINE).empty()) << player;
}

TEST_F(PeaceSounds, AnAcceptedPeaceSoundsForTheOfferingPlayer)
{
	EXPECT_EQ(Answer('G', CDiplomaticAction::ACCEPT), std::vector<int>{Success()});
}

TEST_F(PeaceSounds, AnAcceptedPeaceIsSilentForAnotherAttackerThatLeftTheWar)
{
	// Both sides of two leave whole: ITA is no attacker any more when the news goes out.
	EXPECT_TRUE(Answer('I', CDiplomaticAction::ACCEPT).empty());
}

TEST_F(PeaceSounds, AnAcceptedPeaceIsSilentForTheDefenders)
{
	EXPECT_TRUE(Answer('F', CDiplomaticAction::ACCEPT).empty());
}

// Who leaves the war at an accepted peace: both sides whole when each has several
// countries, else the single country of a side; a side of several facing one enemy stays
// listed in a war that is no longer running.
namespace
{
class PeaceSides : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_World.Control("GGEEFFIISSUU");
		CWarList::GetInstance().Clear();
	}
	void TearDown() override { CWarList::GetInstance().Clear(); }

	static CWar* War(const std::string& attackers, const std::string& defenders)
	{
		CWar* war = CWarList::GetInstance().StartWar(TagOf(attackers[0]), TagOf(defenders[0]), CKyvDate("1936.1.1.0"), false);
		for (char letter : attackers.substr(1))
			war->AddAttacker(TagOf(letter), false, false);
		for (char letter : defenders.substr(1))
			war->AddDefender(TagOf(letter), false, false);
		return war;
	}
	static std::string Tags(const std::vector<CCountryTag>& tags)
	{
		std::string text;
		for (const CCountryTag& tag : tags)
			text += tag.GetTag()[0];
		return text;
	}
	static void MakePeace(char actor, char recipient)
	{
		CPeaceAction offer(TagOf(actor), TagOf(recipient));
		CDiplomaticActionCommand(offer).Execute();
		offer.SetType(CDiplomaticAction::ACCEPT);
		CDiplomaticActionCommand(offer).Execute();
	}

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{12, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}}};
};
}  // namespace

TEST_F(PeaceSides, OneCountryOfASideLeavesAloneAndSeveralLeaveWhole)
{
	struct SCase
	{
		const char* attackers;
		const char* defenders;
		char actor, recipient;
		const char* attackersAfter;
		const char* defendersAfter;
	};
	const SCase cases[] = {
		{"G", "E", 'G', 'E', "", ""},
		{"GI", "E", 'G', 'E', "GI", ""},
		{"G", "EF", 'E', 'G', "", "EF"},
		{"GI", "EF", 'E', 'G', "", ""},
	};
	ActionTest::CRecordedMessages messages;
	m_Environment.m_Player = TagOf('I');
	m_Environment.m_Date = CKyvDate("1936.3.10");
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.attackers) + " against " + c.defenders);
		messages.m_Posted.clear();
		CWar* war = War(c.attackers, c.defenders);
		ASSERT_EQ(CPeaceAction::FindWar(TagOf(c.actor), TagOf(c.recipient)), war);
		MakePeace(c.actor, c.recipient);
		EXPECT_EQ(Tags(war->GetAttackers()), c.attackersAfter);
		EXPECT_EQ(Tags(war->GetDefenders()), c.defendersAfter);
		EXPECT_TRUE(CWarList::GetInstance().GetActiveWars().empty()) << "no enemy is left to fight";
		for (char attacker : std::string(c.attackers))
			for (char defender : std::string(c.defenders))
			{
				SCOPED_TRACE(std::string(1, attacker) + defender);
				EXPECT_FALSE(CountryOf(attacker).GetRelation(TagOf(defender).GetIndex())->HasWar());
				EXPECT_FALSE(CountryOf(defender).GetRelation(TagOf(attacker).GetIndex())->HasWar());
				// The sides' leaving alone stamps both directions: the truce counts from the
				// peace.
				EXPECT_EQ(CountryOf(attacker).GetRelation(TagOf(defender).GetIndex())->GetLastWarDate(),
				          m_Environment.m_Date);
				EXPECT_EQ(CountryOf(defender).GetRelation(TagOf(attacker).GetIndex())->GetLastWarDate(),
				          m_Environment.m_Date);
			}
		EXPECT_FALSE(CountryOf(c.actor).IsAtWar());
		// ITA's player hears of it while ITA is still listed among the attackers.
		const bool told = std::string(c.attackersAfter).find('I') != std::string::npos;
		EXPECT_EQ(messages.m_Posted, told ? std::vector<std::string>{"PEACEACCEPT"} : std::vector<std::string>{});
	}
}

TEST_F(PeaceSides, AnAcceptedPeaceWithoutAWarDoesNothing)
{
	ActionTest::CRecordedMessages messages;
	m_Environment.m_Player = TagOf('G');
	CPeaceAction offer(TagOf('G'), TagOf('E'));
	offer.SetType(CDiplomaticAction::ACCEPT);
	offer.Execute();
	EXPECT_TRUE(messages.m_Posted.empty());
}

// The text of the terms: the attackers' losses first, one line per losing country and
// receiver; nothing changing hands has a text of its own.
TEST_F(PeaceAction, TheTermsListTheProvincesThatChangeHands)
{
	CreateTextDatabase(CString("#CODE;ENGLISH\nPEACENEWWITHE;nothing\nPEACENEWPROVUS;we ($NATION$) cede \n"
	                           "PEACENEWPROVTHEM;$NATION$ cedes \nPEACETO;to $REC$\nAND;and \n"
	                           "PEACENEWDESC;$COUNTRY$: $RESULT$ ($SELF$)\nPEACESELF;self\nPEACENEWALLY;ally\n"),
	                   LANGUAGE_ENGLISH);
	const CPeaceAction offer(TagOf('G'), TagOf('E'));
	EXPECT_STREQ(offer.GetTermsText().GetCharPtr(), "nothing");
	EXPECT_STREQ(offer.GetDescription().GetCharPtr(), "ENG: nothing (ally)");
	CPeaceAction toTheSecond(TagOf('G'), TagOf('F'));
	EXPECT_STREQ(toTheSecond.GetDescription().GetCharPtr(), "FRA: nothing (self)");
	toTheSecond.SetValue(0);
	EXPECT_STREQ(toTheSecond.GetDescription().GetCharPtr(), "");

	// ENG loses 3 to GER and 4 to GER (held by ITA, GER's core); GER loses 1 to ENG.
	for (auto [id, occupier, core] : {std::tuple{3, 'G', 'G'}, std::tuple{4, 'I', 'G'}, std::tuple{1, 'E', 'E'}})
	{
		m_World.Province(id).AddCore(TagOf(core));
		m_World.Province(id).SetController(TagOf(occupier));
	}
	const std::string three = m_World.Province(3).GetSelectableName().GetStdString();
	const std::string four = m_World.Province(4).GetSelectableName().GetStdString();
	const std::string one = m_World.Province(1).GetSelectableName().GetStdString();
	EXPECT_EQ(offer.GetTermsText().GetStdString(), "we (GER) cede " + one + "\xA7W to ENG\nENG cedes " + three + " and " +
	                                                   four + "\xA7W to GER\n");
	// From the defender's side "we" are the defenders.
	const CPeaceAction back(TagOf('E'), TagOf('G'));
	EXPECT_EQ(back.GetTermsText().GetStdString(), "GER cedes " + one + "\xA7W to ENG\nwe (ENG) cede " + three + " and " +
	                                                  four + "\xA7W to GER\n");
}

TEST_F(PeaceAction, ACapitalIsCededOnlyWhenItsOwnerHasNothingToHoldOn)
{
	// Provinces 1-2, 3-4, ... are neighbours; GER owns 1 and 2, ENG 3 and 4.
	EXPECT_FALSE(IsCapitalCedable(m_World.Province(1))) << "a neighbour of the same owner";
	m_World.Province(2).SetOwnerAndController(TagOf('E'), CKyvDate(), false, false, true);
	EXPECT_FALSE(IsCapitalCedable(m_World.Province(1))) << "a country of one province without an overlord";
	CAreaWorld::MakeVassal('G', 'U');
	EXPECT_TRUE(IsCapitalCedable(m_World.Province(1))) << "a subject of one province";
	CountryOf('G').AccessStanding().SetHasOverlord(false);
	// ENG owns 2, 3 and 4: 3 has ENG's 4 next to it, 2 has GER's 1 only.
	EXPECT_FALSE(IsCapitalCedable(m_World.Province(3)));
	m_World.Province(4).SetOwnerAndController(TagOf('S'), CKyvDate(), false, false, true);
	EXPECT_TRUE(IsCapitalCedable(m_World.Province(3)));
	EXPECT_TRUE(IsCapitalCedable(m_World.Province(2)));
}
