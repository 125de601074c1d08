#pragma once
// The fixture of the military planner's land tests: GER and FRA at war on a small world
// of provinces linked as given (most often a chain), every province at full
// infrastructure, GER's computer player and a planner of the test's own AI unit class
// (TUnit, opening the state its tests read), and an idler of the test's own kind (TIdler)
// that records the commands posted. The test makes the armies, the planner's HQ among
// them.
//
// The teardown lets go of what the fixture holds in the one order that keeps every
// pointer valid; a test that holds more (battles, theatres, further planners) releases
// it in the hook of its step.

#include "../map/areatesthelpers.h"

#include "ai/kyvai.h"
#include "core/id.h"
#include "defs/modifierdefinition.h"
#include "gamestate/currentgamestate.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace AreaTest
{
template <class TUnit, class TIdler>
class TChainWorldAtWar : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Registry = IsIdRegistryInitialised();
		if (!m_Registry)
			InitIdRegistry(0, 1);
		CModifierDefinition::InitDefinitions();
	}
	void TearDown() override
	{
		EndBattles();
		for (auto& army : m_Armies)
			army->SetAIAgent(nullptr);
		m_pUnit.reset();
		ReleaseBeforeArmies();
		m_Armies.clear();
		m_pAI.reset();
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->SetIdler(nullptr);
		ReleaseBeforeWorld();
		m_Idler.Clear();
		m_pWorld.reset();
		ReleaseAfterWorld();
		if (!m_Registry)
			ShutdownIdRegistry();
	}
	// The teardown's hooks: before anything goes; once the planner is gone and before
	// the armies go; once the computer player is gone and before the world goes; once
	// the world is gone.
	virtual void EndBattles() {}
	virtual void ReleaseBeforeArmies() {}
	virtual void ReleaseBeforeWorld() {}
	virtual void ReleaseAfterWorld() {}

	// The world at war, controlled as the letters say, with the country of the letter
	// given (if any) GER's subject and so its ally; the computer player, the idler and the
	// planner (without an HQ yet).
	void BuildWorld(int count, const std::vector<std::pair<int, int>>& links, const std::string& control,
	                char ally = 0)
	{
		m_pWorld = std::make_unique<CAreaWorld>(count, links);
		m_pWorld->Control(control);
		// Full infrastructure everywhere (the routines pass over provinces below 0.2).
		for (int id = 1; id <= count; ++id)
			P(id).GetLocalModifier().AddValue(CFixedPoint(1), CModifierDefinition::Get(MODIFIER_INFRASTRUCTURE));
		CAreaWorld::Relate('G', 'F', "war");
		if (ally != 0)
			CAreaWorld::MakeVassal(ally, 'G');
		CAreaWorld::Build();
		m_pAI = std::make_unique<CKyvAI>(TagOf('G'));
		GetCurrentGameState()->SetIdler(&m_Idler);
		m_pUnit = std::make_unique<TUnit>(TagOf('G'), m_pAI.get());
	}

	CProvince& P(int id) { return m_pWorld->Province(id); }

	bool m_Registry = false;
	std::unique_ptr<CAreaWorld> m_pWorld;
	std::unique_ptr<CKyvAI> m_pAI;
	TIdler m_Idler;
	std::unique_ptr<TUnit> m_pUnit;
	CArmy* m_pHQ = nullptr;
	std::vector<std::unique_ptr<CArmy>> m_Armies;
};
}  // namespace AreaTest
