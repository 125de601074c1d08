#pragma once
// The playing screen of the sample game of data/ for tests: the game started through the
// screen's own start (the headless run's routine), its entry step run, frames on a fixed
// frame time, input events handed in as the window hands them, and a record of every
// command the screen posted. With graphics, the screen draws on the null back end (the
// sample interface's graphics and interface definitions read), without a map.

#include "files/lexer.h"
#include "files/reader.h"
#include "gui/kyvgui.h"
#include "ingame/ingameidler.h"
#include "net/command.h"
#include "platform/input.h"

#include "../gamestate/samplegame.h"
#include "../terrain/terraintesthelpers.h"

#include <algorithm>
#include <filesystem>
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

	explicit CFixture(const CTempFolder& folder, const SGameLaunch& launch = SGameLaunch(), bool graphics = false)
	    : m_Game(SampleGame::CopyData(folder))
	{
		CScreenServices::Get().Reset();
		if (graphics)
		{
			m_Graphics.Make();
			std::vector<std::string> files;
			for (const auto& entry : std::filesystem::directory_iterator("interface"))
				if (entry.path().extension() == ".gfx" && entry.path().filename() != "core.gfx")
					files.push_back(entry.path().string());
			std::sort(files.begin(), files.end());
			for (const std::string& file : files)
				m_Graphics.Get()->ReadDefinitionFile(CString(file.c_str()));
			// The interface files, as the windowed game reads them.
			m_pGui = std::make_unique<CKyvGui>(m_Graphics.Get());
			files.clear();
			for (const auto& entry : std::filesystem::directory_iterator("interface"))
				if (entry.path().extension() == ".gui")
					files.push_back(entry.path().string());
			std::sort(files.begin(), files.end());
			for (const std::string& file : files)
			{
				CReader reader(new CTextLexer(CString(file.c_str())), CString(file.c_str()), true);
				m_pGui->ReadDefinitionFile(reader);
			}
			m_pGui->ResolveTypes();
		}
		m_pScreen = std::make_unique<CRecordingScreen>(m_Graphics.Get(), m_pGui.get(), nullptr, false, launch);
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
		m_pGui.reset();
		if (m_Graphics.Get() != nullptr)
			m_Graphics.Release();
	}

	CRecordingScreen& Screen() { return *m_pScreen; }
	SampleGame::CSampleGame& Game() { return m_Game; }
	// The null graphics (null without graphics).
	CKyvGraphics* Graphics() const { return m_Graphics.Get(); }
	CNullBackend& Backend() { return m_Graphics.Backend(); }
	// The GUI manager with the interface files of data/ (null without graphics).
	CKyvGui* Gui() const { return m_pGui.get(); }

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
	TerrainTest::CNullGraphics m_Graphics;
	std::unique_ptr<CKyvGui> m_pGui;
	std::unique_ptr<CRecordingScreen> m_pScreen;
};
}  // namespace PlayingScreen
