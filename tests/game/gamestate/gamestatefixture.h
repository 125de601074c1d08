#pragma once
// A fresh current game state on a code-built world, with a recording screen and a
// single-machine session (this machine is the host, machine 1), the clock commands
// registered and the log captured.

#include "commands/clockcommands.h"
#include "core/random.h"
#include "log/logsinks.h"
#include "messages/messagehandler.h"
#include "net/session.h"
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
		SetCommandSenderResolver(nullptr);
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
		SetCommandSenderResolver(nullptr);
	}

	CLogCapture m_Log;
	CTestWorld m_World{PROVINCES, COUNTRIES};
	CRecordingIdler m_Idler;
	std::unique_ptr<CSession> m_pSession;
	CCurrentGameState* m_pState = nullptr;
};
