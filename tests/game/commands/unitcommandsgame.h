#pragma once
// The sample game of data/ started for GER on machine 1, for the tests of the unit and
// leader commands: the commands run as a command of another machine does, written as
// text, made again by the factory from their type keyword and read, then checked and
// carried out. A screen controller with an order-of-battle browser stands for the
// in-game screen, and the messages posted are recorded.

#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../diplomacy/actiontesthelpers.h"
#include "../gamestate/samplegame.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "ingame/kyvidler.h"
#include "militaryviews/oobbrowser.h"
#include "net/command.h"
#include "files/keywords.h"
#include "country/countryenvironment.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace UnitCommandsGame
{
class CGameFixture : public ::testing::Test
{
public:
	// Through the stream, then checked and, when valid, carried out: whether it was valid.
	static bool Run(const CCommand& command)
	{
		std::unique_ptr<CCommand> read = ThroughTheStream(command);
		if (read == nullptr || !read->IsValid())
			return false;
		read->Execute();
		return true;
	}

protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		m_Screen.SetOrderOfBattleBrowser(&m_Browser);
		m_Screen.SetInGameScreenState(true, true);
		GetCurrentGameState()->SetIdler(&m_Screen);
	}
	void TearDown() override
	{
		GetCurrentGameState()->SetIdler(nullptr);
		m_pGame.reset();
	}

	static CCountry& Country(const char* tag) { return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry(); }

	// The unit of the country with that name; fails the test when there is none.
	static CUnit* Unit(const char* tag, const char* name)
	{
		for (CUnit* unit : Country(tag).GetUnits())
			if (unit != nullptr && unit->GetName() == CString(name))
				return unit;
		ADD_FAILURE() << "no unit " << name << " of " << tag;
		return nullptr;
	}
	static CLeader* Leader(unsigned id) { return CLeader::Find(id); }

public:
	// The command's text form, as Write writes it.
	static std::string Text(const CCommand& command)
	{
		return WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(command.GetType(), command); });
	}
public:
	// The command through the stream: written, made again by the factory, read.
	static std::unique_ptr<CCommand> ThroughTheStream(const CCommand& command)
	{
		return FromText(Text(command));
	}
	static std::unique_ptr<CCommand> FromText(const std::string& text)
	{
		CMemorySource source(text);
		CCommandFactory factory;
		CList<CCommand*> commands;
		ReadCommandList(source.Reader(), factory, commands);
		EXPECT_EQ(commands.GetSize(), 1) << text;
		return std::unique_ptr<CCommand>(commands.IsEmpty() ? nullptr : commands.GetHeadData());
	}
protected:
	CTempFolder m_Folder;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	CKyvIdler m_Screen;
	COOBBrowser m_Browser;
	ActionTest::CRecordedMessages m_Messages;
};
}  // namespace UnitCommandsGame
