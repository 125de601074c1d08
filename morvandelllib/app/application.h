#pragma once
// The application object: the one top-level window of the process, its keyboard and
// mouse, and the current idler (the controller of one screen), driven by the main loop.
//
// Each pass of the loop pauses (0 ms while the window has the focus, 50 ms while it
// has not), hands every pending window event to WindowProc, which turns key and
// mouse events into input events for the current idler, passes changed volumes on to
// the sound and music objects, calls the current idler's Update and then carries out
// a queued idler switch. The game derives its own application class and runs:
//
//     CKyvApplication* application = new CKyvApplication(&system, &settings);
//     application->AppInit();      // shows the window, makes the devices, queues a screen
//     application->Run();       // until the window is closed
//
// The window is an SDL window. Without any display the application runs on SDL's
// dummy video driver (and says so in the log), so the game also runs headless.

#include <functional>
#include "core/observable.h"
#include "core/string.h"
#include "files/persistent.h"
#include "net/version.h"

class CApplication;
class CGraphicsSettings;
class CGuiSettings;
class CInputEvent;
class CKeyboard;
class CMouse;
class CSystemInterface;
class CSystemSettings;
struct SDL_Window;
union SDL_Event;

// The controller of one screen. The application calls, when an idler becomes current,
// SetInputDevices, Enter and Activate; once per frame Update; for every input event
// HandleInput; and Leave when the idler stops being current.
class CIdler
{
public:
	CIdler() = default;
	virtual ~CIdler();
	CIdler(const CIdler&) = delete;
	CIdler& operator=(const CIdler&) = delete;

	virtual void Update() = 0;
	// The application's devices, for the screen's own use; not owned.
	virtual void SetInputDevices(CMouse* mouse, CKeyboard* keyboard) = 0;
	virtual void Enter() = 0;
	virtual void Leave() = 0;
	// After Enter; does nothing here.
	virtual void Activate();
	// Two notifications the application never sends; screens that use them give them
	// their meaning. Both do nothing here.
	virtual void OnNotify(int value);
	virtual void OnNotify(int first, int second);
	// One input event; the screen may mark it handled. Does nothing here.
	virtual void HandleInput(CInputEvent& event);
};

// The idler an application starts with: does nothing at all.
class CBaseIdler : public CIdler
{
public:
	void Update() override;
	void SetInputDevices(CMouse* mouse, CKeyboard* keyboard) override;
	void Enter() override;
	void Leave() override;
};

// Told when the main loop has ended.
class CApplicationObserver
{
public:
	virtual ~CApplicationObserver();
	virtual void OnApplicationEnd(CApplication& application) = 0;
};

// The class-wide registry of application observers (none is made by the engine).
class CApplicationClassObservable
{
};

using CApplicationObservable = CObservable<CApplicationObserver, CApplicationClassObservable>;

struct SResolution
{
	int width = 0;
	int height = 0;
};

class CApplication : public CPersistent, public CApplicationObservable
{
public:
	// Window position of the windowed mode, and the pauses of the main loop.
	static constexpr int WINDOW_LEFT = 30;
	static constexpr int WINDOW_TOP = 30;
	static constexpr int ACTIVE_PAUSE_MS = 0;
	static constexpr int INACTIVE_PAUSE_MS = 50;
	static constexpr int DEVICE_LOST_PAUSE_MS = 100;

	// Neither the system interface nor the settings are owned. Creates the window
	// (hidden until AppInit; a full-screen window that cannot be made becomes a window).
	// When another copy of the game runs already, reports it and ends the process with
	// exit code 0 (EnsureSingleInstance). Throws CException when no window can be made.
	CApplication(CSystemInterface* system, CSystemSettings* settings, const CString& name,
	             const CString& versionText);
	// Destroys the window, then the keyboard, the mouse, the queued and the current idler.
	~CApplication() override;

	// The application never writes itself.
	void WriteBlock(CWriter& writer) const override;
	// "name" reads the name; every other key is ignored without a report.
	void ReadToken(CReader& reader, int key) override;
	// Creates the window (the constructor calls it); once it exists, gives it the name.
	void FinishRead() override;

	// Shows the window, makes the real keyboard and mouse and sets the protocol version
	// record ("zorv 1.0", data 667, executable 668).
	virtual void AppInit();
	// Called once when Run starts; does nothing here.
	virtual void BeforeRun();
	// The protocol version record.
	virtual const CVersion& GetVersion() const;

	// The main loop: frames until the quit message; then Leave on the current idler
	// and OnApplicationEnd to every observer. The result carries no meaning.
	int Run();
	// One pass of the main loop; false when the quit message came (the idlers then
	// got no update in this pass).
	bool RunFrame();

	// Queues the idler (owned from now on; null is ignored) to become current at the
	// end of the frame. An idler queued before and not yet current is deleted, unless
	// it is this one: only the last switch of a frame happens.
	void SwitchIdler(CIdler* idler);

	// One window event: focus changes, the quit message, keys and mouse buttons.
	void WindowProc(const SDL_Event& event);
	// Posts the quit message: the loop ends at its next pass.
	void PostQuit();
	// Ends the loop by itself after this many frames (0: never); for tests and runs
	// without a player.
	void SetFrameLimit(int frames) { m_FrameLimit = frames; }
	int GetFrameCount() const { return m_FrameCount; }
	// Called at the start of every pass, before the window's events are read (scripted
	// input pushes its events there); none by default.
	void SetFrameHook(std::function<void()> hook) { m_FrameHook = std::move(hook); }

	SDL_Window* GetWindow() const { return m_pWindow; }
	CMouse* GetInputDevice() const { return m_pMouse; }
	CKeyboard* GetKeyboard() const { return m_pKeyboard; }
	CSystemSettings* GetSettings() const { return m_pSettings; }
	CGraphicsSettings& GetGraphicsSettings() const;
	CGuiSettings& GetGuiSettings() const;
	SResolution GetResolution() const;
	bool IsFullScreen() const;
	const CString& GetName() const { return m_Name; }
	CIdler* GetCurrentIdler() const { return m_pCurrentIdler; }
	bool IsActive() const { return m_Active; }
	// Whether the mouse pointer is over the window (false without a window).
	bool HasMouseFocus() const;
	bool HasQuit() const { return m_Quit; }
	// The version record of the data set, named by the version text.
	CVersion& GetDataVersion() { return m_DataVersion; }
	const CVersion& GetDataVersion() const { return m_DataVersion; }

	// The loop's pause for the window's state and the graphics device's.
	static int ChoosePause(bool active, bool deviceReady);
	// The mouse speed setting (percent) as the mouse's speed 1..4.
	static int MouseSpeedFromPercent(float percent);

protected:
	// The system interface the application was made with.
	CSystemInterface* GetSystem() const { return m_pSystem; }

private:
	// The destructor's work; also undoes a constructor that failed.
	void Release();
	void CreateMainWindow();
	void ApplyVolumes();
	void CarryOutSwitch();
	void HandleKeyMessage(int message, int code, int lParam);
	void HandleMouseMessage(int message, int wParam, int lParam);

	CVersion m_DataVersion;
	CVersion m_ProtocolVersion;
	CIdler* m_pCurrentIdler;
	bool m_SwitchPending = false;
	CString m_Name;
	SDL_Window* m_pWindow = nullptr;
	CSystemInterface* m_pSystem;
	CIdler* m_pQueuedIdler = nullptr;
	CMouse* m_pMouse;
	CKeyboard* m_pKeyboard;
	CSystemSettings* m_pSettings;
	bool m_Quit = false;
	bool m_Active = true;
	bool m_VideoStarted = false;
	// The volumes last passed on; -1 so that the first pass passes both.
	float m_LastEffectsVolume = -1.0f;
	float m_LastMusicVolume = -1.0f;
	int m_FrameLimit = 0;
	int m_FrameCount = 0;
	std::function<void()> m_FrameHook;
};

// The application whose window exists, or null.
CApplication* GetApplication();

// Checks that no other copy of the game runs (the lock of platform/posixsysteminterface.h,
// held until the process ends). When one does, logs and shows "An instance of this game
// is already running on this computer! Exiting." and ends the process with exit code 0.
void EnsureSingleInstance();

// Starts SDL's video part (once more: each successful call is matched by one
// SDL_QuitSubSystem). When no display can be opened and no driver was asked for by
// SDL_VIDEODRIVER, falls back to the dummy driver and logs that the game runs without
// a window. False when not even that works.
bool StartVideo();
