#pragma once
// A fresh current game state on a code-built world, with a recording screen and a
// single-machine session (this machine is the host, machine 1), the clock commands
// registered and the log captured.

#include "commands/clockcommands.h"
#include "commands/playercommands.h"
#include "defs/goodspool.h"
#include "map/province.h"
#include "core/random.h"
#include "log/logsinks.h"
#include "messages/messagehandler.h"
#include "net/session.h"
#include "supply/supplynetwork.h"
#include "text/kyvdate.h"
#include "testworld.h"

#include <gtest/gtest.h>

#include <memory>

class GameStateTest : public ::testing::Test
{
protected:
	static constexpr int PROVINCES = 6;
	static constexpr int COUNTRIES = 3;

	void SetUp() override
	{
		DestroyCurrentGameState();
		DeleteCommandPrototypes();
		RegisterCommandPrototypes();
		SetGameRandomSeed(1234);
		SeedGameRandom();
		m_pState = GetCurrentGameState();
		m_World.Install(*m_pState);
		CSessionParameters parameters;
		parameters.m_SessionName = "GameStateTest";
		parameters.m_Mode = 2;
		m_pSession = std::make_unique<CSession>(parameters);
		m_Idler.SetSession(m_pSession.get());
		m_pState->SetIdler(&m_Idler);
		m_pState->StoreRandomState();
	}

	void TearDown() override
	{
		m_Idler.SetSession(nullptr);
		m_pSession.reset();
		DestroyCurrentGameState();
		DestroyMessageHandler();
		DeleteCommandPrototypes();
	}

	// A world where country 1 controls every province and supplies them from its capital,
	// province 1, from the first hour of 1936: the daily supply work has something to do.
	void SupplyOneCountry()
	{
		for (int id = 1; id < PROVINCES; ++id)
		{
			m_World.Province(id).m_Controller = 1;
			m_World.Province(id).m_Throughput = CFixedPoint(10);
			m_World.Province(id).m_SupplyNeed = CFixedPoint(id % 3);
			m_pState->GetProvince(id)->SetSupplySource(1);
		}
		m_World.Country(1).m_Capital = 1;
		m_pState->GetProvince(1)->GetPool().Set(CGoodsPool::_SUPPLIES_, CFixedPoint(5000));
		m_pState->SetSupplyDistancesDirty();
		m_pState->SetCurrentDate(CKyvDate("1936.1.1.0"));
	}

	CLogCapture m_Log;
	CTestWorld m_World{PROVINCES, COUNTRIES};
	CRecordingIdler m_Idler;
	std::unique_ptr<CSession> m_pSession;
	CCurrentGameState* m_pState = nullptr;
};
