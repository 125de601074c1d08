// The start of a game: which country a player gets when none is named, the last step
// that hands the countries out and marks the game as in game, and the leaving of a game
// before the next one is read.

#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../defstesthelpers.h"
#include "../samplecountries.h"
#include "files/writer.h"
#include "gamestate/gamestart.h"
#include "gamestatefixture.h"

#include <string>

namespace
{
class GameStartTest : public GameStateTest
{
protected:
	void TearDown() override
	{
		GameStateTest::TearDown();
		UseSampleCountries();
	}

	// A country list where the rebels come first, then FRA and ENG.
	static void RebelsFirst()
	{
		CCountryDataBase& countries = CCountryDataBase::GetInstance();
		countries.Clear();
		for (const char* tag : {"REB", "FRA", "ENG"})
			countries.AddTag(tag);
		countries.FinishCountryList();
	}

	void Own(int province, const char* tag)
	{
		m_pState->GetProvince(province)->SetOwner(CCountryDataBase::GetInstance().FindTag(tag));
	}
};
}  // namespace

TEST_F(GameStartTest, TheFirstPlayableCountryOwnsAProvinceAndIsNoRebel)
{
	RebelsFirst();
	EXPECT_TRUE(FindFirstPlayableCountry().IsNull()) << "no province is owned";
	Own(1, "REB");
	EXPECT_TRUE(FindFirstPlayableCountry().IsNull()) << "only the rebels own land";
	// ENG owns the lower province id, but FRA comes first in the list.
	Own(2, "ENG");
	Own(4, "FRA");
	EXPECT_EQ(std::string(FindFirstPlayableCountry().GetTag()), "FRA");
	// The rebels never take ownership: FRA keeps the province.
	Own(4, "REB");
	EXPECT_EQ(std::string(FindFirstPlayableCountry().GetTag()), "FRA");
	Own(4, "ENG");
	EXPECT_EQ(std::string(FindFirstPlayableCountry().GetTag()), "ENG");
}

TEST_F(GameStartTest, EnteringAGameGivesThePlayerOneCountryAndTheRestToTheComputer)
{
	UseSampleCountries();
	const CCountryTag france = CCountryDataBase::GetInstance().FindTag("FRA");
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	m_pState->SetCountryController(germany, 1);  // left over from an earlier game
	EXPECT_FALSE(m_pState->IsInGame());

	EnterGame(france, 1, true);
	EXPECT_TRUE(m_pState->IsInGame());
	EXPECT_EQ(std::string(m_pState->GetPlayerTag().GetTag()), "FRA");
	EXPECT_EQ(std::string(m_pState->GetLocalPlayer().GetTag().GetTag()), "FRA");
	ASSERT_EQ(m_pState->GetPlayers().size(), 1u);
	EXPECT_FALSE(m_pState->IsAIControlled(france.GetIndex()));
	EXPECT_TRUE(m_pState->IsAIControlled(germany.GetIndex()));
	EXPECT_EQ(m_pState->GetTickDrawCount(), GetGameRandomCount());
}

// A save is read as a fresh start reads it, whether a game was played before or not; the
// load itself leaves the in-game flag to the screens.
TEST_F(GameStartTest, AGameIsLeftBeforeASaveIsReadAndTheLoadLeavesTheFlagAlone)
{
	UseSampleCountries();
	const CCountryTag france = CCountryDataBase::GetInstance().FindTag("FRA");
	const CCountryTag england = CCountryDataBase::GetInstance().FindTag("ENG");
	Own(1, "FRA");
	// Unowned land held during set-up, which a running game would refuse.
	m_pState->GetProvince(3)->SetController(england);
	ASSERT_EQ(m_pState->GetProvince(3)->GetController().GetIndex(), england.GetIndex());
	const std::string save = Written(false, [&](CWriter& writer) { writer.WriteTopLevel(*m_pState); });
	CTempFolder folder;
	const std::string path = folder.WriteFile("game.eug", save).string();

	EnterGame(france, 1, true);
	{
		CMemorySource source(save, false, "game.eug");
		ASSERT_TRUE(m_pState->LoadGame(source.Reader()));
	}
	EXPECT_TRUE(m_pState->IsInGame());

	EnterGame(france, 1, false);
	ASSERT_TRUE(LoadSavedGame(CString(path.c_str())));
	EXPECT_FALSE(m_pState->IsInGame()) << "entered again by EnterGame";
	EXPECT_EQ(m_pState->GetProvince(3)->GetController().GetIndex(), england.GetIndex());
	EnterGame(france, 1, false);
	EXPECT_TRUE(m_pState->IsInGame());
}
