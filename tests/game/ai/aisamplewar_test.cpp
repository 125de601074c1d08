// A week of the sample world's war between Germany and the Soviet Union, both run by the
// computer: the commands their military AI posts, the same again with the same seed, and
// the plans kept through a save.
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "commands/plancommands.h"
#include "commands/unitcommands.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "ingame/kyvidler.h"
#include "map/areaborder.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "net/command.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int HOURS = 168;

// A land neighbour of the province is held by an enemy of the country.
bool BordersEnemy(const CProvince& province, const CCountry& country)
{
	if (province.GetTemplate() == nullptr)
		return false;
	for (const SAdjacency& adjacency : province.GetTemplate()->GetAdjacencies())
	{
		if (adjacency.type == ADJACENCY_IMPASSABLE)
			continue;
		const CProvince* neighbour = CProvince::FindById(adjacency.province);
		if (neighbour != nullptr && neighbour->GetTemplate() != nullptr && neighbour->GetTemplate()->IsLand() &&
		    country.IsEnemy(neighbour->GetController()))
			return true;
	}
	return false;
}

// The screen of the host, on a local session: every command the AI posts goes into the
// log with the date, then to the session, which carries it out with the next tick.
class CWarScreen : public CKyvIdler
{
public:
	void PostCommand(std::unique_ptr<CCommand> command) override
	{
		const CCurrentGameState* state = GetCurrentGameState();
		m_Log += state->GetCurrentDate().ToString().GetStdString() + " " +
		         WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(command->GetType(), *command); });
		Inspect(*command);
		CKyvIdler::PostCommand(std::move(command));
	}

	std::string m_Log;
	// Theatre HQs whose posted ops area borders the enemy.
	std::set<int> m_BorderingTheatreHQs;
	int m_FrontMovesIntoEnemy = 0;
	int m_OpsAreaCommands = 0;

private:
	void Inspect(const CCommand& command)
	{
		if (const auto* area = dynamic_cast<const CSetPlanOpsAreaCommand*>(&command))
		{
			const CUnit* unit = area->FindUnit();
			const CCountry* owner = unit != nullptr ? unit->GetOwner().GetCountry() : nullptr;
			if (unit == nullptr || owner == nullptr || area->IsFallback())
				return;
			++m_OpsAreaCommands;
			bool borders = !area->GetArea().IsEmpty();
			for (int id : area->GetArea())
			{
				const CProvince* province = CProvince::FindById(id);
				borders = borders && province != nullptr && BordersEnemy(*province, *owner);
			}
			if (borders && unit->GetCommandLevel() == CUnit::LEVEL_THEATRE)
				m_BorderingTheatreHQs.insert(unit->GetId().GetId());
		}
		else if (const auto* move = dynamic_cast<const CMoveCommand*>(&command))
		{
			CUnit* unit = move->FindUnit();
			const CProvince* target = CProvince::FindById(move->GetDestination());
			const CCountry* owner = unit != nullptr ? unit->GetOwner().GetCountry() : nullptr;
			if (unit == nullptr || target == nullptr || owner == nullptr || !unit->IsArmy() ||
			    !owner->IsEnemy(target->GetController()))
				return;
			CAIAgent* agent = unit->FindAIAgent();
			if (agent != nullptr && agent->IsAIUnit() &&
			    static_cast<CAIUnit*>(agent)->GetFrontDivisions().Contains(static_cast<CArmy*>(unit)))
				++m_FrontMovesIntoEnemy;
		}
	}
};

class AISampleWar : public ::testing::Test
{
protected:
	void TearDown() override { Stop(); }

	// A new game on a fresh copy of data/ for a third country, so that both warring
	// countries are the computer's.
	void Start()
	{
		Stop();
		m_pFolder = std::make_unique<CTempFolder>();
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(*m_pFolder));
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("USA"), SampleGame::MACHINE).IsNull());
		CSessionParameters parameters;
		parameters.m_SessionName = "AISampleWar";
		parameters.m_Mode = SESSION_MODE_LOCAL;
		m_pSession = std::make_unique<CSession>(parameters);
		m_pScreen = std::make_unique<CWarScreen>();
		m_pScreen->SetSession(m_pSession.get());
		GetCurrentGameState()->SetIdler(m_pScreen.get());
		GetCurrentGameState()->StartAI();
	}
	void Stop()
	{
		if (m_pGame != nullptr)
			GetCurrentGameState()->SetIdler(nullptr);
		m_pGame.reset();
		m_pScreen.reset();
		m_pSession.reset();
		m_pFolder.reset();
	}
	// The hours as the host's clock runs them: a tick through the session, then the
	// computer players it queued, before the next.
	void PlayHours(int hours)
	{
		CCurrentGameState* state = GetCurrentGameState();
		for (int hour = 0; hour < hours; ++hour)
		{
			m_pSession->PostCommand(
			    std::make_unique<CHourlyTickCommand>(state->GetTickSeed(), state->GetTickDrawCount()));
			m_pSession->Update();
			while (state->GetAIQueueLength() > 0)
				state->RunAIQueue();
		}
	}
	static CCountry& Country(const char* tag) { return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry(); }

	// The HQ unit ids of the country's theatres that have a front against an enemy.
	static std::set<int> WarTheatreHQs(const CCountry& country)
	{
		std::set<int> ids;
		for (const CTheatre* theatre : country.GetAIStrategy().GetTheatres())
		{
			if (theatre == nullptr || theatre->GetUnitId().IsNull())
				continue;
			for (const CAreaBorder* front : theatre->GetFronts())
				if (front != nullptr && country.IsEnemy(front->GetLocalEnemy()))
					ids.insert(theatre->GetUnitId().GetId());
		}
		return ids;
	}

	std::unique_ptr<CTempFolder> m_pFolder;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	std::unique_ptr<CSession> m_pSession;
	std::unique_ptr<CWarScreen> m_pScreen;
};

TEST_F(AISampleWar, AWeekOfWarPlansFrontsMovesFrontDivisionsAndRepeatsAndSaves)
{
	Start();
	CCountry& germany = Country("GER");
	CCountry& soviets = Country("SOV");
	ASSERT_TRUE(germany.IsEnemy(soviets.GetTag())) << "the sample world's war";
	ASSERT_TRUE(GetCurrentGameState()->IsAIControlled(germany.GetTag().GetIndex()));
	ASSERT_TRUE(GetCurrentGameState()->IsAIControlled(soviets.GetTag().GetIndex()));
	const int start = GetCurrentGameState()->GetCurrentDate().GetHourCount();
	PlayHours(HOURS);
	ASSERT_EQ(GetCurrentGameState()->GetCurrentDate().GetHourCount(), start + HOURS);

	// Each theatre HQ facing the enemy got an ops area along the enemy's border.
	std::set<int> theatres = WarTheatreHQs(germany);
	for (int id : WarTheatreHQs(soviets))
		theatres.insert(id);
	EXPECT_FALSE(theatres.empty());
	for (int id : theatres)
		EXPECT_TRUE(m_pScreen->m_BorderingTheatreHQs.count(id) == 1) << "theatre HQ " << id;
	EXPECT_GE(m_pScreen->m_FrontMovesIntoEnemy, 1) << "a front division attacks into enemy-held ground";
	if (std::getenv("AI_SAMPLE_WAR_DIAG") != nullptr)
		for (CCountry* country : {&germany, &soviets})
			for (CAIAgent* top : country->GetAI()->GetTopAgents())
				if (top->IsAIUnit())
				{
					auto* unit = static_cast<CAIUnit*>(top);
					std::cerr << country->GetTag().GetTag() << " hq=" << (unit->GetUnit() ? unit->GetUnit()->GetName().GetStdString() : "-")
					          << " ops=" << unit->GetOpsAreaProvinces().GetSize() << " border=" << unit->GetBorderProvinces().GetSize()
					          << " front=" << unit->GetFrontDivisions().GetSize() << " reserve=" << unit->GetReserveDivisions().GetSize()
					          << " armies=" << unit->GetLandArmies().GetSize() << " enemy=" << unit->BordersEnemy()
					          << " stance=" << (unit->GetUnit() ? unit->GetUnit()->GetPlan().GetStance() : -1)
					          << " children=" << unit->GetChildren().GetSize() << "\n";
				}
	if (std::getenv("AI_SAMPLE_WAR_LOG") != nullptr)
		std::ofstream(std::getenv("AI_SAMPLE_WAR_LOG")) << m_pScreen->m_Log;

	// Save, load, save: the same bytes, plans and all.
	const std::string path = (m_pFolder->GetPath() / "war.sav").string();
	const std::string first = m_pGame->Save(path);
	if (std::getenv("AI_SAMPLE_WAR_SAVE") != nullptr)
		std::ofstream(std::getenv("AI_SAMPLE_WAR_SAVE")) << first;
	EXPECT_NE(first.find("plan"), std::string::npos) << "the HQs of the computer's theatres keep their plans";
	ASSERT_TRUE(m_pGame->Load(path));
	const std::string second = m_pGame->Save((m_pFolder->GetPath() / "again.sav").string());
	EXPECT_TRUE(first == second) << "a save read back writes the same bytes";
	const std::string log = m_pScreen->m_Log;
	ASSERT_FALSE(log.empty());

	// The same seed, the same week: the same commands.
	Start();
	PlayHours(HOURS);
	EXPECT_TRUE(m_pScreen->m_Log == log) << "the second run posts the same commands";
}
}  // namespace
