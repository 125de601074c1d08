// Peace offers between the leaders of two sides: who may offer peace to whom (a table of
// the sides and factions), the tooltip's reasons, and the accepted offer that ends the war
// for every country of both sides.
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticactioncommand.h"
#include "diplomacy/peaceaction.h"
#include "diplomacy/war.h"
#include "map/province.h"
#include "sound/sound.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
const char* const TEXTS = "#CODE;ENGLISH\n"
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
		CreateTextDatabase(CString(TEXTS), LANGUAGE_ENGLISH);
		m_World.Control("GGEEFFIISSUU");
		CWarList::GetInstance().Clear();
		m_pWar = CWarList::GetInstance().StartWar(TagOf('G'), TagOf('E'), CKyvDate("1936.1.1.0"), false);
		m_pWar->AddAttacker(TagOf('I'), false, false);
		m_pWar->AddDefender(TagOf('F'), false, false);
		for (char attacker : {'G', 'I'})
			for (char defender : {'E', 'F'})
			{
				Status(attacker, defender).SetWar(m_pWar, false);
				Status(defender, attacker).SetWar(m_pWar, false);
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

TEST_F(PeaceSounds, AnAcceptedPeaceSoundsForAnotherAttacker)
{
	EXPECT_EQ(Answer('I', CDiplomaticAction::ACCEPT), std::vector<int>{Success()});
}

TEST_F(PeaceSounds, AnAcceptedPeaceIsSilentForTheDefenders)
{
	EXPECT_TRUE(Answer('F', CDiplomaticAction::ACCEPT).empty());
}
