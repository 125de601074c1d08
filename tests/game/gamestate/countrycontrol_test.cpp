// Who controls the countries: the AIs a game starts with on the host and on a client,
// the computer taking over a country whose human left, human controllers without a
// player, and the consistency lines logged when a game starts.

#include "ai/kyvai.h"
#include "country/country.h"
#include "gamestatefixture.h"

#include <memory>

namespace
{
// Puts three real countries on the base fixture's game state. The fixture owns them and the state
// gets plain pointers, so they must live until the base TearDown has destroyed that state.
class CountryControlTest : public GameStateTest
{
protected:
	void SetUp() override
	{
		// The base call comes first because it makes m_pState, which SetCountries below needs.
		GameStateTest::SetUp();
		const char* tags[] = {"AAA", "BBB", "CCC"};
		// Slot 0 stays null so that a country's place in the list equals its tag index: BBB, index
		// 2, stands at countries[2].
		std::vector<CCountry*> countries{nullptr};
		for (int index = 1; index <= 3; ++index)
		{
			m_Countries.push_back(std::make_unique<CCountry>(CCountryTag(tags[index - 1], index)));
			countries.push_back(m_Countries.back().get());
		}
		m_pState->SetCountries(countries);
	}
	void TearDown() override
	{
		// The countries outlive the game state, which holds the AIs. Their AI pointers are cleared
		// while the AIs still exist, so none is left dangling after the base TearDown.
		for (const auto& country : m_Countries)
			country->SetAI(nullptr);
		GameStateTest::TearDown();
	}

	// Takes the tag index, which counts from 1, while m_Countries counts from 0: Tag(2) reads
	// element 1, BBB.
	CCountryTag Tag(int index) const { return m_Countries[static_cast<size_t>(index - 1)]->GetTag(); }
	CCountry& Country(int index) { return *m_Countries[static_cast<size_t>(index - 1)]; }
	// Each AI as "index:active".
	std::vector<std::string> AIs() const
	{
		std::vector<std::string> list;
		for (const auto& ai : m_pState->GetAIs())
			list.push_back(std::to_string(ai->GetCountryIndex()) + (ai->IsActive() ? ":active" : ":inactive"));
		return list;
	}
	void BecomeClient()
	{
		// This machine stays number 1, so without a session and with machine 2 named as host it is
		// no longer the host. A failing ASSERT here leaves only this helper; the test itself runs
		// on.
		m_Idler.SetSession(nullptr);
		m_pState->SetHostMachineId(2);
		ASSERT_FALSE(m_pState->IsHost());
	}

	std::vector<std::unique_ptr<CCountry>> m_Countries;
};
} // namespace

TEST_F(CountryControlTest, TheHostMakesAnAIForEveryComputerCountryAndAnInactiveOneForThePlayer)
{
	ASSERT_TRUE(m_pState->IsHost());
	m_pState->SetCountryController(Tag(2), 1);
	m_pState->StartAI();
	EXPECT_EQ(AIs(), (std::vector<std::string>{"1:active", "2:inactive", "3:active"}));
	// The AI list has no entry for the null slot 0, so country 2's AI is element 1.
	EXPECT_EQ(Country(2).GetAI(), m_pState->GetAIs()[1].get());
	EXPECT_TRUE(m_Log.Contains("Starting AI"));
	const std::string aiLog = m_Log.GetAllText(LOG_AI).GetStdString();
	size_t created = 0;
	for (size_t at = aiLog.find("AI created for "); at != std::string::npos; at = aiLog.find("AI created for ", at + 1))
		++created;
	// The inactive AI is logged as created too, hence three lines and not two.
	EXPECT_EQ(created, 3u);
}

TEST_F(CountryControlTest, AClientMakesOnlyThePlayersAutomationAI)
{
	m_pState->SetCountryController(Tag(3), 1);
	BecomeClient();
	m_pState->StartAI();
	EXPECT_EQ(AIs(), (std::vector<std::string>{"3:inactive"}));
	EXPECT_FALSE(Country(1).HasAI());
}

TEST_F(CountryControlTest, TakingOverKeepsOneAIPerCountryAndOnlyTheHostMakesOne)
{
	m_pState->SetCountryController(Tag(3), 1);
	// The later call moves the player tag to BBB. CCC keeps a human controller but is neither the
	// player's nor the computer's, so StartAI gives it no AI.
	m_pState->SetCountryController(Tag(2), 1);  // the local player's
	m_pState->StartAI();
	ASSERT_EQ(AIs(), (std::vector<std::string>{"1:active", "2:inactive"}));

	// BBB already has an inactive AI; it is switched on instead of a second one being made, and no
	// takeover is logged.
	m_pState->AITakeOver(Tag(2));
	EXPECT_TRUE(m_pState->IsAIControlled(2));
	EXPECT_EQ(AIs(), (std::vector<std::string>{"1:active", "2:active"})) << "the player's own AI plays on";
	EXPECT_FALSE(m_Log.Contains("AI takes over control of BBB"));

	// CCC has no AI yet, so this takeover makes an active one and logs it.
	m_pState->AITakeOver(Tag(3));
	EXPECT_EQ(AIs(), (std::vector<std::string>{"1:active", "2:active", "3:active"}));
	EXPECT_TRUE(m_Log.Contains("AI takes over control of CCC"));
}

TEST_F(CountryControlTest, AClientTakingOverOnlySetsTheController)
{
	m_pState->SetCountryController(Tag(1), 1);
	BecomeClient();
	// StartAI was not called, so an AI made by the takeover would be the only entry in the list.
	m_pState->AITakeOver(Tag(1));
	EXPECT_TRUE(m_pState->IsAIControlled(1));
	EXPECT_TRUE(AIs().empty());
}

TEST_F(CountryControlTest, HumanControllersWithoutAPlayerGoBackToTheComputer)
{
	CHuman human("Player", m_pState->GetLocalMachineId());
	human.SetTag(Tag(1));
	m_pState->AddPlayer(human);
	m_pState->SetCountryController(Tag(1), 1);
	// AAA and CCC both have human controllers, but the one player record names AAA, so only CCC
	// goes back to the computer.
	m_pState->SetCountryController(Tag(3), 1);
	m_pState->CheckHumanControllers();
	EXPECT_FALSE(m_pState->IsAIControlled(1));
	EXPECT_TRUE(m_pState->IsAIControlled(3));
	EXPECT_TRUE(m_Log.Contains("Human controller set for CCC, human does not exist. AI takes over"));
	EXPECT_FALSE(m_Log.Contains("Human controller set for AAA"));
}

TEST_F(CountryControlTest, ResetDeletesTheAIsAndForgetsThemInTheCountries)
{
	m_pState->StartAI();
	ASSERT_TRUE(Country(1).HasAI());
	m_pState->Reset();
	EXPECT_TRUE(AIs().empty());
	// The country keeps its own pointer to its AI, so emptying the state's list alone would leave
	// it pointing at a deleted object.
	EXPECT_FALSE(Country(1).HasAI());
}
