#include "app/application.h"

#include "platform/stopsignals.h"
#include "app/systemsettings.h"
#include "core/exception.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "graphics/animationsystem.h"
#include "graphics/device.h"
#include "graphics/glbackend.h"
#include "graphics/graphics.h"
#include "graphics/graphicssettings.h"
#include "log/logstream.h"
#include "net/lobbycommands.h"
#include "platform/input.h"
#include "platform/posixsysteminterface.h"
#include "platform/sdlinput.h"
#include "platform/stopsignals.h"
#include "platform/systeminterface.h"
#include "sound/sound.h"

#include <SDL.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
CApplication* g_pApplication = nullptr;

const char* const INSTANCE_RUNNING_TEXT = "An instance of this game is already running on this computer! Exiting.";

// The action and button of a mouse message, as the idlers see them.
struct SMouseAction
{
	int action;
	int button;
};

SMouseAction GetMouseAction(int message)
{
	if (message == MOUSE_MESSAGE_WHEEL)
		return {MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL};
	const int index = message - MOUSE_MESSAGE_LEFT_DOWN;
	static constexpr int ACTIONS[3] = {MOUSE_ACTION_PRESS, MOUSE_ACTION_RELEASE, MOUSE_ACTION_DOUBLE_CLICK};
	static constexpr int BUTTONS[3] = {MOUSE_BUTTON_LEFT, MOUSE_BUTTON_RIGHT, MOUSE_BUTTON_MIDDLE};
	return {ACTIONS[index % 3], BUTTONS[index / 3]};
}

bool IsWindowlessDriver(const char* driver)
{
	return driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Idlers and observers

CIdler::~CIdler() = default;

void CIdler::Activate()
{
}

void CIdler::OnNotify(int)
{
}

void CIdler::OnNotify(int, int)
{
}

void CIdler::HandleInput(CInputEvent&)
{
}

void CBaseIdler::Update()
{
}

void CBaseIdler::SetInputDevices(CMouse*, CKeyboard*)
{
}

void CBaseIdler::Enter()
{
}

void CBaseIdler::Leave()
{
}

CApplicationObserver::~CApplicationObserver() = default;

// ---------------------------------------------------------------------------------------
// Video

bool StartVideo()
{
	// Every successful start counts: each caller stops the video part once.
	if (SDL_WasInit(SDL_INIT_VIDEO))
		return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;

	// A driver asked for by name is used or fails: the caller wanted exactly that one.
	const char* asked = std::getenv("SDL_VIDEODRIVER");
	if (asked && *asked)
	{
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
		{
			if (IsWindowlessDriver(SDL_GetCurrentVideoDriver()))
				LOG_STREAM(LOG_KERNEL_RELEASE) << "Video driver " << SDL_GetCurrentVideoDriver()
				                               << ": running without a window\n";
			return true;
		}
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Could not start the video driver " << asked << ": " << SDL_GetError()
		                                 << "\n";
		return false;
	}

	CString reason;
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
	{
		// A driver that needs no display is what SDL picks when there is none; the
		// dummy driver serves that case the same way on every machine.
		if (!IsWindowlessDriver(SDL_GetCurrentVideoDriver()))
			return true;
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	}
	else
		reason = SDL_GetError();
	SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Could not start any video driver: " << reason << " / " << SDL_GetError()
		                                 << "\n";
		return false;
	}
	LOG_STREAM(LOG_KERNEL_RELEASE) << "No display found" << (reason.IsEmpty() ? CString() : " (" + reason + ")")
	                               << ": running without a window on the dummy video driver\n";
	return true;
}

void EnsureSingleInstance()
{
	// One copy of the game per user session: the first holds the lock until it ends.
	if (AcquireSingleInstanceLock())
		return;
	LOG_STREAM(LOG_MORVANDELL_ERROR) << INSTANCE_RUNNING_TEXT << "\n";
	ShowMessageBox("Error", INSTANCE_RUNNING_TEXT);
	std::fflush(nullptr);
	::_exit(0);
}

// ---------------------------------------------------------------------------------------
// Construction

CApplication::CApplication(CSystemInterface* system, CSystemSettings* settings, const CString& name,
                           const CString& versionText)
	: m_DataVersion(versionText),
	  m_ProtocolVersion(versionText),
	  m_pCurrentIdler(new CBaseIdler()),
	  m_Name(name),
	  m_pSystem(system),
	  m_pMouse(new CNullMouse()),
	  m_pKeyboard(new CNullKeyboard()),
	  m_pSettings(settings)
{
	try
	{
		FinishRead();
	}
	catch (...)
	{
		Release();
		throw;
	}
}

CApplication::~CApplication()
{
	Release();
}

void CApplication::Release()
{
	if (m_pWindow)
		SDL_DestroyWindow(m_pWindow);
	m_pWindow = nullptr;
	delete m_pKeyboard;
	m_pKeyboard = nullptr;
	delete m_pMouse;
	m_pMouse = nullptr;
	if (m_pQueuedIdler != m_pCurrentIdler)
		delete m_pQueuedIdler;
	m_pQueuedIdler = nullptr;
	delete m_pCurrentIdler;
	m_pCurrentIdler = nullptr;
	if (g_pApplication == this)
		g_pApplication = nullptr;
	if (m_VideoStarted)
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	m_VideoStarted = false;
}

void CApplication::WriteBlock(CWriter&) const
{
}

void CApplication::ReadToken(CReader& reader, int key)
{
	if (key == KW_name)
		reader.ReadString(m_Name);
	else
		reader.SkipBlock();
}

void CApplication::FinishRead()
{
	// A block read after construction renames the window the constructor made.
	if (m_pWindow)
		SDL_SetWindowTitle(m_pWindow, m_Name.GetCharPtr());
	else
		CreateMainWindow();
}

void CApplication::CreateMainWindow()
{
	g_pApplication = this;

	EnsureSingleInstance();

	if (!StartVideo())
		throw CException(__LINE__, __FILE__, CString("Could not start the video system: ") + SDL_GetError());
	m_VideoStarted = true;

	const SResolution resolution = GetResolution();
	Uint32 flags = SDL_WINDOW_HIDDEN;
	// The OpenGL back end draws into this window with a 3.3 core context.
	const bool openGl = ResolveRenderer() == ERenderer::OpenGl;
	if (openGl)
	{
		PrepareOpenGlDriver();
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
		SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
		flags |= SDL_WINDOW_OPENGL;
	}
	int x = WINDOW_LEFT;
	int y = WINDOW_TOP;
	if (IsFullScreen())
	{
		flags |= SDL_WINDOW_FULLSCREEN;
		x = SDL_WINDOWPOS_UNDEFINED;
		y = SDL_WINDOWPOS_UNDEFINED;
	}
	m_pWindow = SDL_CreateWindow(m_Name.GetCharPtr(), x, y, resolution.width, resolution.height, flags);
	if (!m_pWindow && (flags & SDL_WINDOW_FULLSCREEN))
	{
		// A display that cannot switch to the resolution still gets the game, in a window.
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Could not open a full-screen window (" << SDL_GetError()
		                               << "), opening a window instead\n";
		m_pWindow = SDL_CreateWindow(m_Name.GetCharPtr(), WINDOW_LEFT, WINDOW_TOP, resolution.width,
		                             resolution.height, flags & ~Uint32(SDL_WINDOW_FULLSCREEN));
	}
	if (!m_pWindow && openGl)
	{
		// A driver without OpenGL still gets its window; the graphics device then says
		// that it cannot be made.
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Could not open an OpenGL window (" << SDL_GetError() << ")\n";
		m_pWindow = SDL_CreateWindow(m_Name.GetCharPtr(), x, y, resolution.width, resolution.height,
		                             flags & ~Uint32(SDL_WINDOW_OPENGL));
	}
	if (!m_pWindow)
	{
		const CString message = CString("Could not create the game window: ") + SDL_GetError();
		LOG_STREAM(LOG_MORVANDELL_ERROR) << message << "\n";
		throw CException(__LINE__, __FILE__, message);
	}
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Window " << resolution.width << "x" << resolution.height
	                               << ((SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN) ? " full screen" : "")
	                               << " on video driver " << SDL_GetCurrentVideoDriver() << "\n";
	// The window keeps the size of the resolution: the frame cannot resize it.
	SDL_SetWindowMinimumSize(m_pWindow, resolution.width, resolution.height);
	SDL_SetWindowMaximumSize(m_pWindow, resolution.width, resolution.height);
	// The game draws its own cursor.
	SDL_ShowCursor(SDL_DISABLE);
}

// ---------------------------------------------------------------------------------------
// Initialisation

void CApplication::AppInit()
{
	SDL_ShowWindow(m_pWindow);
	SDL_StartTextInput();

	CKeyboard* keyboard = m_pSystem->CreateKeyboard();
	delete m_pKeyboard;
	m_pKeyboard = keyboard;

	CMouse* mouse = m_pSystem->CreateMouse(m_pWindow, IsFullScreen() ? 1 : 0);
	delete m_pMouse;
	m_pMouse = mouse;
	const SResolution resolution = GetResolution();
	m_pMouse->SetPosition(0, 0);
	m_pMouse->SetBounds(resolution.width, resolution.height);

	// The game and the lobby speak one protocol: the version the game announces to
	// peers and to the metaserver is the lobby's.
	m_ProtocolVersion = MakeLobbyVersion();
}

void CApplication::BeforeRun()
{
}

const CVersion& CApplication::GetVersion() const
{
	return m_ProtocolVersion;
}

// ---------------------------------------------------------------------------------------
// Main loop

int CApplication::ChoosePause(bool active, bool deviceReady)
{
	if (!deviceReady)
		return DEVICE_LOST_PAUSE_MS;
	return active ? ACTIVE_PAUSE_MS : INACTIVE_PAUSE_MS;
}

int CApplication::MouseSpeedFromPercent(float percent)
{
	// The settings keep percent; the product with the single-precision 0.01 is taken
	// in double, so 0-25 give 1, 26-50 give 2, 51-75 give 3 and 76-100 give 4.
	return static_cast<int>(static_cast<double>(percent) * static_cast<double>(0.01f) * 4.0 + 1.0);
}

int CApplication::Run()
{
	BeforeRun();
	// The loop reads SIGTERM and SIGINT from here on and ends as if the window was closed.
	SetStopSignalsNoted(true);
	while (!m_Quit && RunFrame())
	{
	}
	SetStopSignalsNoted(false);
	m_pCurrentIdler->Leave();
	NotifyObservers(&CApplicationObserver::OnApplicationEnd, *this);
	return 0;
}

bool CApplication::RunFrame()
{
	const CGraphics* graphics = CGraphics::GetInstance();
	SDL_Delay(static_cast<Uint32>(ChoosePause(m_Active, !graphics || graphics->IsDeviceReady())));
	if (m_FrameHook)
		m_FrameHook();

	SDL_Event event;
	while (SDL_PollEvent(&event))
		WindowProc(event);
	if (TakeStopSignal())
		m_Quit = true;
	if (m_Quit)
		return false;

	ApplyVolumes();
	GetSound()->Update(static_cast<float>(GetClockTime()));
	m_pMouse->SetSpeed(MouseSpeedFromPercent(m_pSettings->GetMouseSpeed()));

	// The animated actors move by the time since the previous frame.
	if (CAnimationSystem* animation = CAnimationSystem::GetInstance())
		animation->Update();
	m_pCurrentIdler->Update();
	if (m_SwitchPending)
		CarryOutSwitch();

	++m_FrameCount;
	if (m_FrameLimit > 0 && m_FrameCount >= m_FrameLimit)
		PostQuit();
	return true;
}

void CApplication::ApplyVolumes()
{
	const float master = m_pSettings->GetMasterVolume() * 0.01f;
	const float effects = master * (m_pSettings->GetSoundFxVolume() * 0.01f);
	const float music = master * (m_pSettings->GetMusicVolume() * 0.01f);
	if (effects != m_LastEffectsVolume)
		GetSound()->SetEffectsVolume(effects);
	if (music != m_LastMusicVolume)
		GetMusic()->SetVolume(music);
	m_LastEffectsVolume = effects;
	m_LastMusicVolume = music;
}

void CApplication::SwitchIdler(CIdler* idler)
{
	// There is no screen without an idler: a null one would be called in the switch.
	if (!idler)
		return;
	if (m_pQueuedIdler && m_pQueuedIdler != idler && m_pQueuedIdler != m_pCurrentIdler)
		delete m_pQueuedIdler;
	m_pQueuedIdler = idler;
	m_SwitchPending = true;
}

void CApplication::CarryOutSwitch()
{
	m_pCurrentIdler->Leave();
	CIdler* next = m_pQueuedIdler;
	m_pQueuedIdler = nullptr;
	if (next != m_pCurrentIdler)
		delete m_pCurrentIdler;
	m_pCurrentIdler = next;
	m_SwitchPending = false;
	m_pCurrentIdler->SetInputDevices(m_pMouse, m_pKeyboard);
	m_pCurrentIdler->Enter();
	m_pCurrentIdler->Activate();
}

void CApplication::PostQuit()
{
	SDL_Event event;
	SDL_zero(event);
	event.type = SDL_QUIT;
	// Without the event queue the message cannot travel: end the loop directly.
	if (SDL_PushEvent(&event) != 1)
		m_Quit = true;
}

// ---------------------------------------------------------------------------------------
// Window events

void CApplication::WindowProc(const SDL_Event& event)
{
	switch (event.type)
	{
	case SDL_QUIT:
		m_Quit = true;
		return;
	case SDL_WINDOWEVENT:
		switch (event.window.event)
		{
		case SDL_WINDOWEVENT_FOCUS_GAINED:
			m_Active = true;
			// The window system may have shown its own cursor meanwhile.
			m_pMouse->SetCursor(m_pMouse->GetCursor());
			break;
		case SDL_WINDOWEVENT_FOCUS_LOST:
			m_Active = false;
			break;
		case SDL_WINDOWEVENT_CLOSE:
			PostQuit();
			break;
		default:
			break;
		}
		return;
	case SDL_KEYDOWN:
	case SDL_TEXTINPUT:
	{
		SKeyMessage messages[MAX_KEY_MESSAGES];
		const int count = TranslateSdlKeyEvent(event, messages, MAX_KEY_MESSAGES);
		for (int i = 0; i < count; ++i)
			HandleKeyMessage(messages[i].message, messages[i].code, messages[i].lParam);
		return;
	}
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
	case SDL_MOUSEWHEEL:
	{
		SMouseMessage message;
		if (TranslateSdlMouseEvent(event, message))
			HandleMouseMessage(message.message, message.wParam, message.lParam);
		return;
	}
	default:
		return;
	}
}

void CApplication::HandleKeyMessage(int message, int code, int lParam)
{
	if (message == KEY_MESSAGE_DOWN)
	{
		// Keys that type characters arrive as character events; only the keys that
		// move or command, and every key with Ctrl held, arrive as key-down events.
		const CKeyEvent key(code, KEY_MESSAGE_DOWN);
		if (!key.IsNavigationKey() && !m_pKeyboard->IsCtrlDown())
			return;
		CInputEvent input(key);
		m_pCurrentIdler->HandleInput(input);
		m_pKeyboard->HandleMessage(message, code, lParam);
	}
	else if (message == KEY_MESSAGE_CHARACTER)
	{
		if (m_pKeyboard->IsCtrlDown())
			return;
		const CKeyEvent key(code, KEY_MESSAGE_CHARACTER);
		if (key.IsNavigationKey())
			return;
		CInputEvent input(key);
		m_pCurrentIdler->HandleInput(input);
		m_pKeyboard->HandleMessage(message, code, lParam);
	}
	else if (message == KEY_MESSAGE_SYSTEM_DOWN)
	{
		// Of the keys pressed with Alt only Alt+Enter reaches the game; the window
		// system handles the others (Alt+F4 closes the window).
		if (code != VKEY_ENTER || !(lParam & KEY_ALT_HELD_FLAG))
			return;
		CInputEvent input(CKeyEvent(VKEY_ENTER, KEY_MESSAGE_SYSTEM_DOWN));
		m_pCurrentIdler->HandleInput(input);
		m_pKeyboard->HandleMessage(KEY_MESSAGE_SYSTEM_DOWN, VKEY_ENTER, lParam);
	}
}

void CApplication::HandleMouseMessage(int message, int wParam, int lParam)
{
	m_pMouse->HandleMessage(message, wParam, lParam);
	const SMouseAction action = GetMouseAction(message);
	CInputEvent input(m_pMouse, action.action, action.button);
	m_pCurrentIdler->HandleInput(input);
}

// ---------------------------------------------------------------------------------------
// Settings

CGraphicsSettings& CApplication::GetGraphicsSettings() const
{
	return m_pSettings->GetGraphicsSettings();
}

CGuiSettings& CApplication::GetGuiSettings() const
{
	return m_pSettings->GetGuiSettings();
}

SResolution CApplication::GetResolution() const
{
	const CGraphicsSettings& graphics = GetGraphicsSettings();
	return SResolution{graphics.GetWidth(), graphics.GetHeight()};
}

bool CApplication::IsFullScreen() const
{
	return GetGraphicsSettings().IsFullScreen();
}

bool CApplication::HasMouseFocus() const
{
	return m_pWindow != nullptr && SDL_GetMouseFocus() == m_pWindow;
}

CApplication* GetApplication()
{
	return g_pApplication;
}
