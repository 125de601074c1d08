#pragma once
// The playing screen of the sample game of data/ for tests: the game started through the
// screen's own start (the headless run's routine), its entry step run, frames on a fixed
// frame time, input events handed in as the window hands them, and a record of every
// command the screen posted. With graphics, the screen draws on the null back end (the
// sample interface's graphics and interface definitions read); with the map as well, it
// draws the map of data/ and the test's mouse and keyboard stand for the player's.

#include "files/lexer.h"
#include "files/reader.h"
#include "gui/kyvgui.h"
#include "ingame/ingameidler.h"
#include "net/command.h"
#include "platform/input.h"
#include "sound/sound.h"

#include "gamestate/mapcamera.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/graphicalmap.h"
#include "units/unit.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"

#include "../gamestate/samplegame.h"
#include "../../common/memorysource.h"
#include "../terrain/terraintesthelpers.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace PlayingScreen
{
// The screen with the record of the commands it posts (by type id, in order).
class CRecordingScreen : public CInGameIdler
{
public:
	using CInGameIdler::CInGameIdler;
	void PostCommand(std::unique_ptr<CCommand> command) override
	{
		if (command != nullptr)
		{
			m_Posted.push_back(command->GetType());
			m_Texts.push_back(Written(false, [&](CWriter& writer) { writer.WriteKeyedObject(command->GetType(), *command); }));
		}
		CInGameIdler::PostCommand(std::move(command));
	}
	// The units whose plan the screen was asked to show on the map (null: none), in order.
	void ShowMapObjectives(const CUnit* unit) override { m_ShownPlans.push_back(unit); }
	std::vector<const CUnit*> m_ShownPlans;
	// How many commands of the type were posted.
	int CountPosted(int type) const { return static_cast<int>(std::count(m_Posted.begin(), m_Posted.end(), type)); }
	// The type ids of the posted commands, in order, and each command in its token text.
	std::vector<int> m_Posted;
	std::vector<std::string> m_Texts;
};

// The sound device while a test listens: the indices played, in order. Install sets it as
// the game's sound (released by the test) and answers the index of "click", registered
// when the sample data has none.
class CRecordingSound : public CNullSound
{
public:
	void Play(int index) override { plays.push_back(index); }
	static CRecordingSound* Install(int& click)
	{
		click = GetSoundIndex(CString("click"), false);
		if (click < 0)
		{
			click = 900;
			RegisterSoundName(CString("click"), click);
		}
		auto* sound = new CRecordingSound;
		SetSound(sound);
		return sound;
	}
	std::vector<int> plays;
};

// The sample game's start the tests play: the country tag, the computer off.
inline SGameLaunch LaunchWithoutAI(const char* tag = "GER")
{
	SGameLaunch launch;
	launch.m_Tag = tag;
	launch.m_NoAI = true;
	return launch;
}

// A mouse the test places and presses.
class CTestMouse : public CNullMouse
{
public:
	SScreenPoint GetPosition() override { return m_Position; }
	bool HasChanged() override { return m_Changed; }
	void ClearChanged() override { m_Changed = false; }
	int GetWheelDelta() override { return m_Wheel; }
	bool IsRightDown() override { return m_RightDown; }
	bool IsLeftDown() override { return m_LeftDown; }
	// The cursor the screen chose, kept for GetCursor.
	void SetCursor(int index) override { m_Cursor = index; }
	void MoveTo(int x, int y)
	{
		m_Position = SScreenPoint{x, y};
		m_Changed = true;
	}
	SScreenPoint m_Position{512, 384};
	bool m_Changed = false;
	int m_Wheel = 0;
	bool m_RightDown = false;
	bool m_LeftDown = false;
};

// A keyboard whose held keys the test sets.
class CTestKeyboard : public CNullKeyboard
{
public:
	bool IsKeyDown(int code) override { return m_Held.count(code) != 0; }
	bool IsShiftDown() override { return IsKeyDown(VKEY_SHIFT); }
	bool IsAltDown() override { return IsKeyDown(VKEY_ALT); }
	bool IsCtrlDown() override { return IsKeyDown(VKEY_CONTROL); }
	std::set<int> m_Held;
};

class CFixture
{
public:
	// The frame time of every frame, in seconds.
	static constexpr double FRAME_SECONDS = 0.05;
	static constexpr int SCREEN_WIDTH = 1024;
	static constexpr int SCREEN_HEIGHT = 768;

	explicit CFixture(const CTempFolder& folder, const SGameLaunch& launch = SGameLaunch(), bool graphics = false,
	                  bool withMap = false)
	    : m_Game(SampleGame::CopyData(folder))
	{
		CScreenServices::Get().Reset();
		if (graphics || withMap)
			m_Graphics.Make(SCREEN_WIDTH, SCREEN_HEIGHT);
		if (graphics)
		{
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
				CReader reader(std::make_unique<CTextLexer>(CString(file.c_str())), CString(file.c_str()));
				m_pGui->ReadDefinitionFile(reader);
			}
			m_pGui->ResolveTypes();
		}
		m_pScreen = std::make_unique<CRecordingScreen>(m_Graphics.Get(), m_pGui.get(), nullptr, false, launch);
		if (!m_pScreen->IsStarted())
			return;
		if (withMap)
		{
			m_pMap = std::make_unique<CGraphicalMap>(m_Graphics.Get());
			m_pCamera = std::make_unique<CMapCamera>(SCREEN_WIDTH, SCREEN_HEIGHT, CMap::GetInstance()->GetWidth(),
			                                         CMap::GetInstance()->GetHeight());
			m_pScreen->SetMap(m_pMap.get(), m_pCamera.get());
			m_pScreen->SetInputDevices(&m_Mouse, &m_Keyboard);
		}
		m_pScreen->SetFixedFrameTime(FRAME_SECONDS);
		m_pScreen->Enter();
	}
	~CFixture()
	{
		if (m_pScreen)
			m_pScreen->Leave();
		m_pScreen.reset();
		m_pGui.reset();
		m_pCamera.reset();
		m_pMap.reset();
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
	// The units, in order, become the whole map selection; then a frame.
	void SelectOnly(const std::vector<CUnit*>& units)
	{
		m_pScreen->ClearSelection();
		for (CUnit* unit : units)
			m_pScreen->AddToSelection(unit);
		RunFrames(1);
	}
	// A key as the window hands it over: a key-down event, or a typed character.
	void Key(int code, bool character = false)
	{
		CInputEvent event(CKeyEvent(code, character ? KEY_MESSAGE_CHARACTER : KEY_MESSAGE_DOWN));
		m_pScreen->HandleInput(event);
	}
	int GameHours() const { return GetCurrentGameState()->GetCurrentDate().GetHourCount(); }

	// The mouse --------------------------------------------------------------------------
	CTestMouse& Mouse() { return m_Mouse; }
	CTestKeyboard& Keyboard() { return m_Keyboard; }
	// A button's press or release where the mouse stands.
	void Button(int action, int button)
	{
		if (button == MOUSE_BUTTON_RIGHT)
			m_Mouse.m_RightDown = action == MOUSE_ACTION_PRESS;
		if (button == MOUSE_BUTTON_LEFT)
			m_Mouse.m_LeftDown = action == MOUSE_ACTION_PRESS;
		CInputEvent event(&m_Mouse, action, button);
		m_pScreen->HandleInput(event);
	}
	// A click as a hand makes it: the mouse moves there in one frame, the button goes
	// down in the next and up in the one after.
	void Click(std::pair<int, int> at, int button = MOUSE_BUTTON_LEFT)
	{
		m_Mouse.MoveTo(at.first, at.second);
		RunFrames(1);
		Button(MOUSE_ACTION_PRESS, button);
		RunFrames(1);
		Button(MOUSE_ACTION_RELEASE, button);
		RunFrames(1);
	}
	void Drag(std::pair<int, int> from, std::pair<int, int> to)
	{
		m_Mouse.MoveTo(from.first, from.second);
		RunFrames(1);
		Button(MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
		RunFrames(1);
		m_Mouse.MoveTo(to.first, to.second);
		RunFrames(1);
		Button(MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT);
		RunFrames(1);
	}
	// The map pixel nearest the province's centre whose eight neighbours belong to the
	// province too (a bent province's centre may lie outside it) and that accept takes; none
	// when no pixel does.
	template <typename Accept>
	static std::optional<SPixel> InteriorPixelOf(int province, Accept accept)
	{
		const CMap& map = *CMap::GetInstance();
		const SPixel centre = CProvince::FindById(province)->GetTemplate()->GetCenter();
		std::optional<SPixel> best;
		int bestDistance = -1;
		for (int y = 1; y + 1 < map.GetHeight(); ++y)
			for (int x = 1; x + 1 < map.GetWidth(); ++x)
			{
				bool inside = true;
				for (int dy = -1; dy <= 1; ++dy)
					for (int dx = -1; dx <= 1; ++dx)
						inside = inside && map.GetProvinceIdAt(x + dx, y + dy) == province;
				const int distance = (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y);
				if (!inside || (bestDistance >= 0 && distance >= bestDistance) || !accept(SPixel{x, y}))
					continue;
				best = SPixel{x, y};
				bestDistance = distance;
			}
		return best;
	}
	// A screen point well inside the province (its neighbours' pixels all its own); none
	// when the province is off the screen.
	std::optional<std::pair<int, int>> InteriorPointOf(int province)
	{
		const auto onScreen = [this](SPixel pixel) {
			return ScreenPointOf(static_cast<float>(pixel.x), static_cast<float>(pixel.y)).has_value();
		};
		const std::optional<SPixel> pixel = InteriorPixelOf(province, onScreen);
		if (!pixel)
			return std::nullopt;
		return ScreenPointOf(static_cast<float>(pixel->x), static_cast<float>(pixel->y));
	}
	// A land neighbour of the province, other than the two given, that the unit may enter
	// and the screen shows; 0 for none.
	int EnterableNeighbour(const CUnit& unit, int province, int except, int exceptToo)
	{
		for (const SAdjacency& adjacency : CProvince::FindById(province)->GetTemplate()->GetAdjacencies())
		{
			CProvince* next = CProvince::FindById(adjacency.province);
			if (next != nullptr && next->GetId() != except && next->GetId() != exceptToo &&
			    next->GetTemplate()->IsLand() && unit.CanEnterProvince(next) && InteriorPointOf(next->GetId()))
				return next->GetId();
		}
		return 0;
	}
	// The screen point where the screen's view shows a map point; none off the screen.
	std::optional<std::pair<int, int>> ScreenPointOf(float mapX, float mapY)
	{
		const CMapCamera* camera = m_pScreen->GetCamera();
		const CCameraView* view = m_pScreen->GetCameraView();
		if (camera == nullptr || view == nullptr)
			return std::nullopt;
		const std::pair<float, float> position = camera->GetPosition();
		CMatrix4x4 viewProjection;
		CMatrix4x4::Multiply(view->GetCamera().GetViewMatrix(), viewProjection, view->GetCamera().GetProjectionMatrix());
		const CVector3 clip =
		    TransformCoord(CVector3{mapX - position.first, 0.0f, mapY - position.second}, viewProjection);
		if (clip.x < -1.0f || clip.x > 1.0f || clip.y < -1.0f || clip.y > 1.0f || clip.z < 0.0f || clip.z > 1.0f)
			return std::nullopt;
		return std::make_pair(static_cast<int>((clip.x + 1.0f) * 0.5f * SCREEN_WIDTH),
		                      static_cast<int>((1.0f - clip.y) * 0.5f * SCREEN_HEIGHT));
	}

private:
	SampleGame::CSampleGame m_Game;
	TerrainTest::CNullGraphics m_Graphics;
	std::unique_ptr<CKyvGui> m_pGui;
	CTestMouse m_Mouse;
	CTestKeyboard m_Keyboard;
	std::unique_ptr<CGraphicalMap> m_pMap;
	std::unique_ptr<CMapCamera> m_pCamera;
	std::unique_ptr<CRecordingScreen> m_pScreen;
};
}  // namespace PlayingScreen
