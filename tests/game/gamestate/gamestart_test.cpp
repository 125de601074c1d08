// The start of a game: which country a player gets when none is named, and the last step
// that hands the countries out and marks the game as in game.

#include "../samplecountries.h"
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
