#pragma once
// The playing screen of the sample game of data/ for tests: the game started through the
// screen's own start (the headless run's routine), its entry step run, frames on a fixed
// frame time, input events handed in as the window hands them, and a record of every
// command the screen posted.

#include "ingame/ingameidler.h"
#include "net/command.h"
#include "platform/input.h"

#include "../gamestate/samplegame.h"

#include <memory>
#include <string>
#include <vector>

namespace PlayingScreen
{
// The screen with the record of the commands it posts (by type id, in order).
class CRecordingScreen : public CInGameIdler
{
public:
	using CInGameIdler::CInGameIdler;
	void PostCommand(CCommand* command) override
	{
		if (command != nullptr)
			m_Posted.push_back(command->GetType());
		CInGameIdler::PostCommand(command);
	}
	// The type ids of the posted commands, in order.
	std::vector<int> m_Posted;
};

class CFixture
{
public:
	// The frame time of every frame, in seconds.
	static constexpr double FRAME_SECONDS = 0.05;

	explicit CFixture(const CTempFolder& folder, const SGameLaunch& launch = SGameLaunch())
	    : m_Game(SampleGame::CopyData(folder))
	{
		CScreenServices::Get().Reset();
		m_pScreen = std::make_unique<CRecordingScreen>(nullptr, nullptr, nullptr, false, launch);
		if (!m_pScreen->IsStarted())
			return;
		m_pScreen->SetFixedFrameTime(FRAME_SECONDS);
		m_pScreen->Enter();
	}
	~CFixture()
	{
		if (m_pScreen)
			m_pScreen->Leave();
		m_pScreen.reset();
	}

	CRecordingScreen& Screen() { return *m_pScreen; }
	SampleGame::CSampleGame& Game() { return m_Game; }

	void RunFrames(int frames)
	{
		for (int frame = 0; frame < frames; ++frame)
			m_pScreen->Update();
	}
	// A key as the window hands it over: a key-down event, or a typed character.
	void Key(int code, bool character = false)
	{
		CInputEvent event(CKeyEvent(code, character ? KEY_MESSAGE_CHARACTER : KEY_MESSAGE_DOWN));
		m_pScreen->HandleInput(event);
	}
	int GameHours() const { return GetCurrentGameState()->GetCurrentDate().GetHourCount(); }

private:
	SampleGame::CSampleGame m_Game;
	std::unique_ptr<CRecordingScreen> m_pScreen;
};
}  // namespace PlayingScreen
