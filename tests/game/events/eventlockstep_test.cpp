// The events of the sample game in lockstep: the game of data/ built twice with one seed
// runs 120 days, the computer players' choices of event options going through the local
// session as every command goes between machines (written as text, made again by its
// type keyword, read, executed); both runs end in the same state after the same draws.

#include "../gamestate/samplegame.h"

#include "commands/eventcommands.h"
#include "country/country.h"
#include "events/event.h"
#include "ingame/kyvidler.h"
#include "net/command.h"

#include "../../common/memorysource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// A screen whose posted commands take the text road: each is written, made again from
// its type keyword by the command factory, read back, and the copy goes to the session.
class CTextRoadIdler : public CKyvIdler
{
public:
	void PostCommand(std::unique_ptr<CCommand> command) override
	{
		CBlob bytes;
		{
			CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT), true);
			writer.WriteKeyedObject(command->GetType(), *command);
			writer.GetFile()->Flush();
		}
		CMemorySource source(bytes, false, "LockstepSession");
		CCommandFactory factory;
		std::unique_ptr<CCommand> copy(dynamic_cast<CCommand*>(source.Reader().ReadFactoryObject(factory)));
		ASSERT_NE(copy, nullptr) << BytesOf(bytes);
		if (copy->GetType() == CSelectEventOptionCommand::GetTypeId())
			++m_Choices;
		GetSession()->PostCommand(std::move(copy));
	}
	int m_Choices = 0;
};

struct SRun
{
	std::string m_Save;
	int64_t m_Draws = 0;
	int m_Choices = 0;
	int m_Windows = 0;
	bool m_FranceAnswered = false;
	bool m_GermanBudgetDebated = false;
};

SRun PlayEventDays(const std::filesystem::path& data, const std::string& savePath)
{
	SRun run;
	SampleGame::CSampleGame game(data);
	EXPECT_TRUE(game.IsLoaded());
	EXPECT_TRUE(game.StartNew());
	CCurrentGameState* state = GetCurrentGameState();
	CSessionParameters parameters;
	parameters.m_SessionName = "LockstepSession";
	parameters.m_Mode = SESSION_MODE_LOCAL;
	CSession session(parameters);
	CTextRoadIdler idler;
	idler.SetSession(&session);
	state->SetIdler(&idler);
	state->StartAI();
	for (int hour = 0; hour < 120 * 24; ++hour)
	{
		session.PostCommand(std::make_unique<CHourlyTickCommand>(state->GetTickSeed(), state->GetTickDrawCount()));
		session.Update();
		while (state->GetAIQueueLength() > 0)
			state->RunAIQueue();
	}
	session.Update();
	run.m_Choices = idler.m_Choices;
	for (const auto& updateable : idler.GetUpdateables())
		run.m_Windows += updateable->GetWindowName() == "EventWindow" ? 1 : 0;
	const CCountryTag france = CCountryDataBase::GetInstance().FindTag("FRA");
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	run.m_FranceAnswered = france.GetCountry()->GetFlags().IsFlagSet(CString("rhineland_answered"));
	run.m_GermanBudgetDebated = germany.GetCountry()->GetFlags().IsFlagSet(CString("budget_debated"));
	run.m_Draws = GetGameRandomCount();
	run.m_Save = game.Save(savePath);
	state->SetIdler(nullptr);
	return run;
}
}  // namespace

TEST(EventLockstep, TwoGamesOfOneSeedFireAndChooseTheSameEvents)
{
	CTempFolder folder("zorv-event-lockstep");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	// The keyword table lives as long as the process: a word that loading makes a keyword
	// is read as a plain string before and as a keyword after, and the save writes the two
	// differently. One load first gives both games the table that every later game of
	// the process has, as two machines each have theirs.
	{
		SampleGame::CSampleGame warmUp(data);
	}
	const SRun first = PlayEventDays(data, (folder.GetPath() / "first.sav").string());
	const SRun second = PlayEventDays(data, (folder.GetPath() / "second.sav").string());

	// The computer players chose options through the command, the player got a window.
	EXPECT_GT(first.m_Choices, 0);
	EXPECT_TRUE(first.m_FranceAnswered) << "the French event of the first month has not been answered";
	EXPECT_TRUE(first.m_GermanBudgetDebated) << "the German event's immediate effects have not run";
	EXPECT_GE(first.m_Windows, 1);
	EXPECT_NE(first.m_Save.find("fired_events"), std::string::npos);

	EXPECT_EQ(first.m_Choices, second.m_Choices);
	EXPECT_EQ(first.m_Draws, second.m_Draws);
	if (first.m_Save != second.m_Save && std::getenv("ZORV_LOCKSTEP_DUMP") != nullptr)
	{
		std::ofstream(std::string(std::getenv("ZORV_LOCKSTEP_DUMP")) + ".1") << first.m_Save;
		std::ofstream(std::string(std::getenv("ZORV_LOCKSTEP_DUMP")) + ".2") << second.m_Save;
	}
	EXPECT_TRUE(first.m_Save == second.m_Save) << "the two games' states differ";
}
