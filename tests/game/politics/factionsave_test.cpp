// The sample game's factions in play: the starting members the ideology file gives,
// the progress the provinces add every hour, and the factions' save block, whose member
// order (and with it the leader) comes back through a load.

#include "country/country.h"
#include "country/countrytag.h"
#include "log/logsinks.h"
#include "map/province.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "../gamestate/samplegame.h"

#include <gtest/gtest.h>

namespace
{
using SampleGame::CSampleGame;

CCountryTag Tag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

CFaction& Allies()
{
	return *CIdeologyDataBase::GetInstance().FindFactionByTag(CString("allies"));
}

// Gives points to the first provinces each country controls, so that progress shows.
void GivePoints(const CMap& map, const std::vector<const char*>& tags, int points)
{
	for (const char* tag : tags)
		for (int id = 1; id < map.GetProvinceCount(); ++id)
			if (CProvince* province = map.GetProvince(id); province != nullptr && province->GetController() == Tag(tag))
			{
				province->SetPoints(points);
				break;
			}
}

// The points of the provinces whose controllers are members of the faction.
CFixedPoint ControlledPoints(const CMap& map, const CFaction& faction)
{
	CFixedPoint total;
	for (int id = 1; id < map.GetProvinceCount(); ++id)
		if (const CProvince* province = map.GetProvince(id); province != nullptr && faction.HasMember(province->GetController()))
			total += CFixedPoint(province->GetPoints());
	return total;
}

class FactionInPlay : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->StartNew());
	}
	void TearDown() override { m_pGame.reset(); }

	std::string SavePath(const char* name) const { return (m_Folder.GetPath() / name).string(); }

	CLogCapture m_Log;
	CTempFolder m_Folder{"zorv-faction-save"};
	std::unique_ptr<CSampleGame> m_pGame;
};
}  // namespace

TEST_F(FactionInPlay, StartingMembersAndHourlyProgress)
{
	CFaction& allies = Allies();
	ASSERT_TRUE(allies.IsValid());
	EXPECT_EQ(allies.GetMembers(), (std::vector<CCountryTag>{Tag("ENG"), Tag("FRA")}));
	EXPECT_EQ(Tag("FRA").GetCountry()->GetFaction(), &allies);
	GivePoints(m_pGame->GetMap(), {"ENG", "FRA", "GER"}, 7);
	m_pGame->PlayDays(1);
	const CFixedPoint points = ControlledPoints(m_pGame->GetMap(), allies);
	EXPECT_GT(points, CFixedPoint());
	// Counted anew each hour, not summed over the day.
	EXPECT_EQ(allies.GetProgress(), points);
	EXPECT_EQ(points, CFixedPoint(14));
	// The allies hold twice the axis's points: they lead.
	CFaction& axis = *CIdeologyDataBase::GetInstance().FindFactionByTag(CString("axis"));
	EXPECT_EQ(axis.GetProgress(), CFixedPoint(7));
	EXPECT_EQ(allies.GetNormalizedProgress(), CFixedPoint(1));
	EXPECT_EQ(axis.GetNormalizedProgress(), CFixedPoint::FromRaw(500));
}

TEST_F(FactionInPlay, SaveKeepsProgressAndMemberOrderThroughALoad)
{
	GivePoints(m_pGame->GetMap(), {"ENG"}, 3);
	m_pGame->PlayDays(1);
	CFaction& allies = Allies();
	// France leads from now on.
	allies.RemoveMember(Tag("ENG"));
	allies.AddMember(Tag("ENG"));
	const CFixedPoint progress = allies.GetProgress();
	EXPECT_EQ(progress, CFixedPoint(3));
	const std::string first = m_pGame->Save(SavePath("first.sav"));
	EXPECT_NE(first.find("\"allies\"=\n\t{\n\t\tprogress="), std::string::npos);

	ASSERT_TRUE(m_pGame->Load(SavePath("first.sav")));
	EXPECT_EQ(Allies().GetMembers(), (std::vector<CCountryTag>{Tag("FRA"), Tag("ENG")}));
	EXPECT_EQ(Allies().GetFactionLeader(), Tag("FRA"));
	EXPECT_EQ(Allies().GetProgress(), progress);
	const std::string second = m_pGame->Save(SavePath("second.sav"));
	EXPECT_EQ(first, second);
}

TEST_F(FactionInPlay, ProgressPercentIsTheShareOfEveryProvincesPointsOfTheSameHour)
{
	GivePoints(m_pGame->GetMap(), {"ENG", "GER"}, 4);
	m_pGame->PlayDays(1);
	CFixedPoint all;
	for (int id = 1; id < m_pGame->GetMap().GetProvinceCount(); ++id)
		if (const CProvince* province = m_pGame->GetMap().GetProvince(id))
			all += CFixedPoint(province->GetPoints());
	ASSERT_GT(all, CFixedPoint());
	EXPECT_EQ(CFactionList::GetInstance().GetTotalPoints(), all) << "summed by the provinces' hour";
	const CFixedPoint progress = Allies().GetProgress();
	EXPECT_EQ(Allies().GetProgressPercent(), CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{(progress / all).GetRaw()} * 100)));
	// Before any hour there is no whole: the percent is the progress times 100.
	CFactionList::GetInstance().StartHour();
	Allies().SetProgress(CFixedPoint(2));
	EXPECT_EQ(Allies().GetProgressPercent(), CFixedPoint(200));
}
