#include "app/application.h"

#include "app/systemsettings.h"
#include "core/exception.h"
#include "log/logsinks.h"
#include "platform/input.h"
#include "platform/posixsysteminterface.h"
#include "platform/sdlinput.h"
#include "platform/systeminterface.h"
#include "sound/sound.h"
#include "tokenformat_helpers.h"

#include "../common/tempfolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Every application of this test process takes the single-instance lock in a runtime
// folder of its own, never in the user's. A death-test child inherits the folder
// through the environment, so that it meets the lock its parent holds.
void UseTestRuntimeFolder()
{
	// Set by the first call and seen by all later ones, in this process as in a child. Only the
	// process that finds it unset makes a folder, so a child never removes the one its parent is
	// still using.
	static const char* const MARKER = "ZORV_APPLICATION_TEST_RUNTIME";
	if (const char* inherited = std::getenv(MARKER))
	{
		::setenv("XDG_RUNTIME_DIR", inherited, 1);
		return;
	}
	// Made once per process and removed when the process that made it ends.
	static const CTempFolder folder("zorv-app-test");
	ASSERT_FALSE(folder.GetPath().empty());
	::setenv(MARKER, folder.GetPath().c_str(), 1);
	::setenv("XDG_RUNTIME_DIR", folder.GetPath().c_str(), 1);
}

// The devices of the working system, without the rest of it.
class CSdlDeviceSystemInterface : public CDefaultSystemInterface
{
public:
	CKeyboard* CreateKeyboard() override { return new CSdlKeyboard(); }
	// The window comes as a plain pointer and must be an SDL_Window, since the static_cast cannot
	// check it.
	CMouse* CreateMouse(void* window, int fullScreen) override
	{
		return new CSdlMouse(static_cast<SDL_Window*>(window), fullScreen != 0, 0, 0, 0, 0);
	}
};

// Writes every call into a journal shared by the idlers of a test, as "name.Call".
class CRecordingIdler : public CIdler
{
public:
	// The journal is kept by reference and written to even by the destructor, so it must outlive
	// the idler, wherever the application deletes it.
	CRecordingIdler(const std::string& name, std::vector<std::string>& journal) : m_Name(name), m_Journal(journal) {}
	// Puts the moment of deletion into the journal, so that a test can see when the application
	// gives an idler up, and that it does not do so too early.
	~CRecordingIdler() override { Note("deleted"); }

	void Update() override { Note("Update"); }
	// The pointers are kept so that a test can compare them with the application's own devices;
	// the idler does not own them.
	void SetInputDevices(CMouse* mouse, CKeyboard* keyboard) override
	{
		Note("SetInputDevices");
		m_pMouse = mouse;
		m_pKeyboard = keyboard;
	}
	void Enter() override { Note("Enter"); }
	void Leave() override { Note("Leave"); }
	void Activate() override { Note("Activate"); }
	// The event is copied, as the reference is only lent for the call. The journal shows when an
	// input came, m_Inputs what it was.
	void HandleInput(CInputEvent& event) override
	{
		Note("HandleInput");
		m_Inputs.push_back(event);
	}

	const std::vector<CInputEvent>& GetInputs() const { return m_Inputs; }
	void ClearInputs() { m_Inputs.clear(); }
	CMouse* GetMouse() const { return m_pMouse; }
	CKeyboard* GetKeyboard() const { return m_pKeyboard; }

private:
	void Note(const char* call) { m_Journal.push_back(m_Name + "." + call); }

	std::string m_Name;
	std::vector<std::string>& m_Journal;
	std::vector<CInputEvent> m_Inputs;
	CMouse* m_pMouse = nullptr;
	CKeyboard* m_pKeyboard = nullptr;
};

// Keeps each volume it is given, repeats included, so the length of the list tells how often the
// application passed one on.
class CRecordingSound : public CNullSound
{
public:
	explicit CRecordingSound(std::vector<float>& volumes) : m_Volumes(volumes) {}
	void SetEffectsVolume(float volume) override { m_Volumes.push_back(volume); }

private:
	std::vector<float>& m_Volumes;
};

class CRecordingMusic : public CNullMusic
{
public:
	explicit CRecordingMusic(std::vector<float>& volumes) : m_Volumes(volumes) {}
	// Answers true, so the application sees every change of the music volume as having worked.
	bool SetVolume(float volume) override
	{
		m_Volumes.push_back(volume);
		return true;
	}

private:
	std::vector<float>& m_Volumes;
};

// Notes the end of the application in the same journal as the idlers, which shows whether
// observers hear of it before or after Leave.
class CEndObserver : public CApplicationObserver
{
public:
	CEndObserver(const std::string& name, std::vector<std::string>& journal) : m_Name(name), m_Journal(journal) {}
	void OnApplicationEnd(CApplication&) override { m_Journal.push_back(m_Name + ".OnApplicationEnd"); }

private:
	std::string m_Name;
	std::vector<std::string>& m_Journal;
};

SDL_Event KeyDown(SDL_Keycode key, Uint16 modifiers = KMOD_NONE)
{
	// SDL_Event is a union: it is zeroed first, and then only the member that belongs to the type
	// is filled in. The helpers below do the same.
	SDL_Event event;
	SDL_zero(event);
	event.type = SDL_KEYDOWN;
	event.key.state = SDL_PRESSED;
	event.key.keysym.sym = key;
	event.key.keysym.mod = modifiers;
	return event;
}

// The text is UTF-8, as SDL delivers it. SDL_strlcpy cuts it to the event's fixed array and always
// ends it with a zero, so only short texts arrive whole.
SDL_Event TextInput(const char* text)
{
	SDL_Event event;
	SDL_zero(event);
	event.type = SDL_TEXTINPUT;
	SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
	return event;
}

// A click count of 2 marks the second press of a double click. Type and state are both derived
// from down, so they cannot contradict each other.
SDL_Event MouseButton(Uint8 button, bool down, Uint8 clicks = 1)
{
	SDL_Event event;
	SDL_zero(event);
	event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
	event.button.button = button;
	event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
	event.button.clicks = clicks;
	event.button.x = 40;
	event.button.y = 20;
	return event;
}

// Negative steps turn the wheel towards the user; with the normal direction SDL's y needs no
// change of sign.
SDL_Event MouseWheel(int steps)
{
	SDL_Event event;
	SDL_zero(event);
	event.type = SDL_MOUSEWHEEL;
	event.wheel.y = steps;
	event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
	return event;
}

SDL_Event WindowEvent(Uint8 kind)
{
	SDL_Event event;
	SDL_zero(event);
	event.type = SDL_WINDOWEVENT;
	event.window.event = kind;
	return event;
}

// (code, message) of the key events, "mouse action/button" of the mouse events.
std::vector<std::string> Describe(const std::vector<CInputEvent>& inputs)
{
	// A typed "a" becomes "key 97/258" and a press of the left button "mouse 3/1". Comparing such
	// lists checks number, order and content of the events at once, and a failure prints readably.
	std::vector<std::string> texts;
	for (const CInputEvent& input : inputs)
	{
		if (input.IsKeyEvent())
			texts.push_back("key " + std::to_string(input.GetKeyEvent().GetCode()) + "/" +
			                std::to_string(input.GetKeyEvent().GetMessage()));
		else
			texts.push_back("mouse " + std::to_string(input.GetAction()) + "/" + std::to_string(input.GetButton()));
	}
	return texts;
}

// Every test gets fresh settings, journal and system interface. The application is made by the
// test itself, because some need other settings before the constructor runs.
class ApplicationTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The runtime folder has to be set before an application is made, since that is when the
		// lock is taken. The video driver is set without overwriting, so one chosen in the
		// environment stays.
		UseTestRuntimeFolder();
		::setenv("SDL_VIDEODRIVER", "dummy", 0);
		m_Settings.GetGraphicsSettings().SetFullScreen(false);
		SetSystemInterface(&m_System);
	}

	void TearDown() override
	{
		// The application goes first, while the settings, the system interface and the journal it
		// works with still exist.
		m_pApplication.reset();
		// SDL's queue belongs to the process, not to the application: an event left here, such as
		// an unhandled quit, would reach the next test.
		SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
		ReleaseSound();
		ReleaseMusic();
	}

	// Makes the application with a recording idler "first" current, as after Init and
	// the first frame.
	CRecordingIdler& StartWithIdler()
	{
		m_pApplication = std::make_unique<CApplication>(&m_System, &m_Settings, "Zorv", "Zorv v2.03b");
		m_pApplication->AppInit();
		auto* idler = new CRecordingIdler("first", m_Journal);
		// Only queues the idler; the frame below makes it current. Its SetInputDevices, Enter and
		// Activate are then wiped from the journal, so a test starts with an empty one.
		m_pApplication->SwitchIdler(idler);
		// EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
		// void.
		EXPECT_TRUE(m_pApplication->RunFrame());
		m_Journal.clear();
		return *idler;
	}

	std::vector<std::string> m_Journal;  // outlives the idlers the application deletes
	CSdlDeviceSystemInterface m_System;
	CSystemSettings m_Settings;
	std::unique_ptr<CApplication> m_pApplication;
};
} // namespace

TEST_F(ApplicationTest, InitShowsTheWindowAndSetsTheProtocolVersion)
{
	// The size has to be set before the constructor, which already makes the window.
	m_Settings.GetGraphicsSettings().SetSize(1280, 1024);
	CApplication application(&m_System, &m_Settings, "Zorv", "Zorv v2.03b");
	ASSERT_NE(application.GetWindow(), nullptr);
	EXPECT_EQ(GetApplication(), &application);
	// After construction the window exists but is hidden; only AppInit shows it.
	EXPECT_EQ(SDL_GetWindowFlags(application.GetWindow()) & SDL_WINDOW_SHOWN, 0u);
	EXPECT_EQ(application.GetVersion().GetName(), "Zorv v2.03b");

	application.AppInit();
	SDL_Window* window = application.GetWindow();
	EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
	EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);
	EXPECT_STREQ(SDL_GetWindowTitle(window), "Zorv");
	int width = 0, height = 0;
	SDL_GetWindowSize(window, &width, &height);
	EXPECT_EQ(width, 1280);
	EXPECT_EQ(height, 1024);

	// AppInit replaces the version that GetVersion returns, while the name given to the
	// constructor lives on as the data version.
	const CVersion& version = application.GetVersion();
	EXPECT_EQ(version.GetName(), "zorv 1.0");
	EXPECT_EQ(version.GetData(), 667);
	EXPECT_EQ(version.GetExecutable(), 668);
	EXPECT_EQ(application.GetDataVersion().GetName(), "Zorv v2.03b");

	// The real devices replace the null ones, with the mouse bounded by the resolution.
	auto* mouse = dynamic_cast<CSdlMouse*>(application.GetInputDevice());
	ASSERT_NE(mouse, nullptr);
	// The bounds are the size set at the top of the test, so they come from the settings and not
	// from a default.
	EXPECT_EQ(mouse->GetBounds(), (SScreenPoint{1280, 1024}));
	EXPECT_NE(dynamic_cast<CSdlKeyboard*>(application.GetKeyboard()), nullptr);
}

TEST_F(ApplicationTest, AWindowThatCannotBeMadeStopsWithAMessage)
{
	// Larger than any window the video system makes.
	m_Settings.GetGraphicsSettings().SetSize(40000, 40000);
	for (bool fullScreen : {false, true})
	{
		m_Settings.GetGraphicsSettings().SetFullScreen(fullScreen);
		// Taken before the attempt and compared afterwards, since an earlier test may have left
		// video running; the failed start must change nothing either way.
		const Uint32 videoBefore = SDL_WasInit(SDL_INIT_VIDEO);
		CLogCapture log;
		try
		{
			// When a constructor throws, the object's destructor does not run. Whatever the
			// constructor had begun, the video system and the global application pointer included,
			// it must undo itself.
			CApplication application(&m_System, &m_Settings, "Zorv", "Zorv v2.03b");
			ADD_FAILURE() << "a window was made";
		}
		catch (const CException& exception)
		{
			// Find returning 0 means that the description begins with this text; what follows it
			// depends on the video system and is not checked.
			EXPECT_TRUE(exception.GetDescription().Find("Could not create the game window: ") == 0)
			    << exception.GetDescription();
		}
		EXPECT_TRUE(log.Contains("Could not create the game window: "));
		EXPECT_EQ(GetApplication(), nullptr);
		EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), videoBefore) << "the failed start left the video running";
	}
}

TEST_F(ApplicationTest, ReadsOnlyItsNameFromADataBlock)
{
	CApplication application(&m_System, &m_Settings, "Zorv", "Zorv v2.03b");
	// The unknown window block has an inner block of its own. It must be skipped up to its
	// matching brace, or the reader would never come to name as a key of the outer level.
	CMemorySource source("window = { x = 1 y = { 2 } }\nname = \"Other\"\ntitle = ignored\n", false);
	application.ReadBlock(source.Reader());
	EXPECT_EQ(application.GetName(), "Other");
	EXPECT_STREQ(SDL_GetWindowTitle(application.GetWindow()), "Other");
	EXPECT_TRUE(source.Reader().IsOk()) << source.Reader().GetErrorText();
}

TEST_F(ApplicationTest, QueuedIdlerBecomesCurrentAfterTheFrame)
{
	CRecordingIdler& first = StartWithIdler();
	EXPECT_EQ(m_pApplication->GetCurrentIdler(), &first);
	EXPECT_EQ(first.GetMouse(), m_pApplication->GetInputDevice());
	EXPECT_EQ(first.GetKeyboard(), m_pApplication->GetKeyboard());

	// Two switches in one frame: the first queued idler is deleted without ever being
	// entered; the second follows the current idler's last update.
	m_pApplication->SwitchIdler(new CRecordingIdler("dropped", m_Journal));
	// Queueing this one replaces "dropped", which has not been current yet: it is deleted at once,
	// before the frame's Update, and without Enter or Leave.
	auto* second = new CRecordingIdler("second", m_Journal);
	m_pApplication->SwitchIdler(second);
	ASSERT_TRUE(m_pApplication->RunFrame());
	// The old idler is left and deleted before the new one gets its devices, and the new one has
	// its devices before Enter. Its first Update comes only with the next frame.
	const std::vector<std::string> expected = {"dropped.deleted", "first.Update",          "first.Leave",
	                                           "first.deleted",   "second.SetInputDevices", "second.Enter",
	                                           "second.Activate"};
	EXPECT_EQ(m_Journal, expected);
	EXPECT_EQ(m_pApplication->GetCurrentIdler(), second);
}

TEST_F(ApplicationTest, SwitchingToTheCurrentIdlerEntersItAgain)
{
	CRecordingIdler& first = StartWithIdler();
	m_pApplication->SwitchIdler(&first);
	// A replaced queued idler is normally deleted, and so is the one being left. Here both are the
	// same object as the new one, so either deletion would leave the application with a dead
	// pointer.
	m_pApplication->SwitchIdler(&first);  // queued twice: still not deleted
	ASSERT_TRUE(m_pApplication->RunFrame());
	// A full Leave and Enter, with the devices set again in between, but no "first.deleted".
	const std::vector<std::string> expected = {"first.Update", "first.Leave", "first.SetInputDevices", "first.Enter",
	                                           "first.Activate"};
	EXPECT_EQ(m_Journal, expected);
	EXPECT_EQ(m_pApplication->GetCurrentIdler(), &first);
}

TEST_F(ApplicationTest, RunEndsAtTheQuitMessage)
{
	CEndObserver one("one", m_Journal), two("two", m_Journal);
	m_pApplication = std::make_unique<CApplication>(&m_System, &m_Settings, "Zorv", "Zorv v2.03b");
	m_pApplication->Attach(&one);
	m_pApplication->Attach(&two);
	m_pApplication->AppInit();
	m_pApplication->SwitchIdler(new CRecordingIdler("idler", m_Journal));
	// Counts the frames, not the updates: frame 1 has no idler yet and only ends with the switch,
	// frames 2 and 3 update it, which makes the two updates in the list.
	m_pApplication->SetFrameLimit(3);
	m_pApplication->Run();

	// Three frames (the first ends with the switch), then the quit message: no update
	// in the pass that received it, Leave, and the observers in attachment order.
	const std::vector<std::string> expected = {
	    "idler.SetInputDevices", "idler.Enter", "idler.Activate", "idler.Update",        "idler.Update",
	    "idler.Leave",           "one.OnApplicationEnd",           "two.OnApplicationEnd"};
	EXPECT_EQ(m_Journal, expected);
	// The pass that receives the quit message is not counted as a frame.
	EXPECT_EQ(m_pApplication->GetFrameCount(), 3);
	EXPECT_TRUE(m_pApplication->HasQuit());
	// The observers are locals and end with this function, while the application lives until
	// TearDown, so they are taken off before it is destroyed.
	m_pApplication->Detach(&one);
	m_pApplication->Detach(&two);
}

TEST_F(ApplicationTest, QuitAndCloseEventsEndTheLoop)
{
	StartWithIdler();
	m_pApplication->WindowProc(WindowEvent(SDL_WINDOWEVENT_CLOSE));
	EXPECT_FALSE(m_pApplication->HasQuit());  // the close posts the quit message
	// A false return is how a frame tells its caller to stop. The empty journal also shows that
	// RunFrame does not call Leave; that comes from Run.
	EXPECT_FALSE(m_pApplication->RunFrame());
	EXPECT_TRUE(m_pApplication->HasQuit());
	EXPECT_EQ(m_Journal, std::vector<std::string>{});  // no update in the quitting pass
}

TEST_F(ApplicationTest, VolumesArePassedOnOnlyWhenTheyChange)
{
	std::vector<float> effects, music;
	// Both recorders are in place before the application starts, so the volumes of its very first
	// frame are caught.
	SetSound(new CRecordingSound(effects));
	SetMusic(new CRecordingMusic(music));
	m_Settings.SetMasterVolume(100);
	m_Settings.SetSoundFxVolume(50);
	m_Settings.SetMusicVolume(80);
	StartWithIdler();  // the first frame
	ASSERT_EQ(effects.size(), 1u);
	ASSERT_EQ(music.size(), 1u);
	// Percentages are multiplied as fractions: 1.00 x 0.50 = 0.5 for the effects and 1.00 x 0.80 =
	// 0.8 for the music.
	EXPECT_NEAR(effects[0], 0.5f, 1e-6);
	EXPECT_NEAR(music[0], 0.8f, 1e-6);

	// A frame without a change must add nothing to either list.
	m_pApplication->RunFrame();
	EXPECT_EQ(effects.size(), 1u);
	EXPECT_EQ(music.size(), 1u);

	// Only the effects change, to 1.00 x 0.20 = 0.2; the music must not be set again along with
	// them.
	m_Settings.SetSoundFxVolume(20);
	m_pApplication->RunFrame();
	ASSERT_EQ(effects.size(), 2u);
	EXPECT_NEAR(effects[1], 0.2f, 1e-6);
	EXPECT_EQ(music.size(), 1u);

	// The master volume scales both.
	m_Settings.SetMasterVolume(50);
	m_pApplication->RunFrame();
	ASSERT_EQ(effects.size(), 3u);
	ASSERT_EQ(music.size(), 2u);
	// The products are compared, not the single settings: at master 50 the effects go to 0.5 x 0.2
	// = 0.1 and the music to 0.5 x 0.8 = 0.4, though neither's own setting has moved.
	EXPECT_NEAR(effects[2], 0.1f, 1e-6);
	EXPECT_NEAR(music[1], 0.4f, 1e-6);
}

TEST_F(ApplicationTest, MouseSpeedFollowsTheSetting)
{
	// Four speeds for four quarters, each including its upper end: 25 still gives 1 and 26 gives
	// 2. Zero also gives 1, so the speed never falls to 0 in this range.
	const struct
	{
		float percent;
		int speed;
	} cases[] = {{0, 1}, {25, 1}, {26, 2}, {50, 2}, {51, 3}, {75, 3}, {76, 4}, {100, 4}};
	for (const auto& c : cases)
		EXPECT_EQ(CApplication::MouseSpeedFromPercent(c.percent), c.speed) << c.percent;

	StartWithIdler();
	auto* mouse = dynamic_cast<CSdlMouse*>(m_pApplication->GetInputDevice());
	ASSERT_NE(mouse, nullptr);
	m_Settings.SetMouseSpeed(100);
	m_pApplication->RunFrame();
	EXPECT_EQ(mouse->GetSpeed(), 4);
	// The setting reaches the mouse with the next frame, not at once; 30 lies in the second
	// quarter, hence speed 2.
	m_Settings.SetMouseSpeed(30);
	m_pApplication->RunFrame();
	EXPECT_EQ(mouse->GetSpeed(), 2);
}

TEST_F(ApplicationTest, FocusDecidesThePause)
{
	StartWithIdler();
	EXPECT_TRUE(m_pApplication->IsActive());
	m_pApplication->WindowProc(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
	EXPECT_FALSE(m_pApplication->IsActive());
	// Losing the focus does not stop the frames, it only lengthens the pause: 0 with the focus and
	// 50 without it. A false second argument gives 100 even while the application is active.
	EXPECT_EQ(CApplication::ChoosePause(m_pApplication->IsActive(), true), 50);
	m_pApplication->WindowProc(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
	EXPECT_TRUE(m_pApplication->IsActive());
	EXPECT_EQ(CApplication::ChoosePause(m_pApplication->IsActive(), true), 0);
	EXPECT_EQ(CApplication::ChoosePause(true, false), 100);
}

TEST_F(ApplicationTest, KeysReachTheIdlerAsKeyOrCharacterEvents)
{
	CRecordingIdler& idler = StartWithIdler();
	// In the expected texts 256 is a key-down, 258 a character and 260 the key-down with Alt.
	// Key-downs carry the key's code, characters that of the text: the UTF-8 bytes C3 A9 are (3 x
	// 64) + 41 = 233.
	const struct
	{
		const char* what;
		std::vector<SDL_Event> events;
		std::vector<std::string> inputs;
	} cases[] = {
	    // A letter types a character; its key-down is not passed on.
	    {"letter", {KeyDown(SDLK_a), TextInput("a")}, {"key 97/258"}},
	    // Keys that move or command arrive as key-down events.
	    {"arrow", {KeyDown(SDLK_LEFT)}, {"key 37/256"}},
	    {"escape", {KeyDown(SDLK_ESCAPE)}, {"key 27/256", "key 27/258"}},
	    // Tab is a navigation key also as a character: only its key-down arrives.
	    {"tab", {KeyDown(SDLK_TAB)}, {"key 9/256"}},
	    // Text from the window system arrives in the game's code page.
	    {"cp1252 text", {TextInput("\xC3\xA9")}, {"key 233/258"}},
	    // Of the keys pressed with Alt only Alt+Enter reaches the game.
	    {"alt+enter", {KeyDown(SDLK_RETURN, KMOD_LALT)}, {"key 13/260"}},
	    {"alt+f4", {KeyDown(SDLK_F4, KMOD_LALT)}, {}},
	};
	for (const auto& c : cases)
	{
		// One idler serves all the cases, so the inputs of the case before have to go first.
		idler.ClearInputs();
		for (const SDL_Event& event : c.events)
			m_pApplication->WindowProc(event);
		EXPECT_EQ(Describe(idler.GetInputs()), c.inputs) << c.what;
	}
	// The keyboard object hears of Enter as well, although it was pressed with Alt.
	EXPECT_TRUE(m_pApplication->GetKeyboard()->WasPressed(VKEY_ENTER));
}

TEST_F(ApplicationTest, WithCtrlHeldALetterArrivesOnlyAsAKeyDown)
{
	CRecordingIdler& idler = StartWithIdler();
	// Ctrl has to go down first: the keyboard must know that it is held when the letter and its
	// text arrive.
	m_pApplication->WindowProc(KeyDown(SDLK_LCTRL, KMOD_LCTRL));
	m_pApplication->WindowProc(KeyDown(SDLK_a, KMOD_LCTRL));
	m_pApplication->WindowProc(TextInput("a"));
	// The letter comes as 65, the key's code, and not as 97, the character; the text event that
	// follows is swallowed.
	const std::vector<std::string> expected = {"key 17/256", "key 65/256"};
	EXPECT_EQ(Describe(idler.GetInputs()), expected);
	EXPECT_TRUE(m_pApplication->GetKeyboard()->IsCtrlDown());
	EXPECT_TRUE(m_pApplication->GetKeyboard()->WasPressed('A'));
}

TEST_F(ApplicationTest, MouseButtonsReachTheMouseFirstThenTheIdler)
{
	CRecordingIdler& idler = StartWithIdler();
	CMouse* mouse = m_pApplication->GetInputDevice();
	m_pApplication->WindowProc(MouseButton(SDL_BUTTON_LEFT, true));
	EXPECT_TRUE(mouse->IsLeftDown());
	ASSERT_EQ(idler.GetInputs().size(), 1u);
	// The event names the application's own mouse, so an idler can ask it for its state; by then
	// it knows that the button is down.
	EXPECT_EQ(idler.GetInputs()[0].GetDevice(), mouse);

	const SDL_Event rest[] = {MouseButton(SDL_BUTTON_LEFT, false),  MouseButton(SDL_BUTTON_LEFT, true, 2),
	                          MouseButton(SDL_BUTTON_RIGHT, true),  MouseButton(SDL_BUTTON_RIGHT, false),
	                          MouseButton(SDL_BUTTON_MIDDLE, true), MouseButton(SDL_BUTTON_MIDDLE, true, 2),
	                          MouseWheel(-1)};
	for (const SDL_Event& event : rest)
		m_pApplication->WindowProc(event);
	// Eight entries for seven events, as the press from above is still in the list. Action 3 is a
	// press, 4 a release and 5 a double click; the wheel arrives as a press of button 4.
	const std::vector<std::string> expected = {"mouse 3/1", "mouse 4/1", "mouse 5/1", "mouse 3/2",
	                                           "mouse 4/2", "mouse 3/3", "mouse 5/3", "mouse 3/4"};
	EXPECT_EQ(Describe(idler.GetInputs()), expected);
	EXPECT_FALSE(mouse->IsRightDown());
}

TEST_F(ApplicationTest, QueuedEventsAreHandledBeforeTheIdlerUpdate)
{
	CRecordingIdler& idler = StartWithIdler();
	SDL_Event key = KeyDown(SDLK_PAGEUP);
	// SDL copies the event into its queue and returns 1 when it was added. From there the frame
	// itself has to fetch it, unlike in the tests that call WindowProc.
	ASSERT_EQ(SDL_PushEvent(&key), 1);
	ASSERT_TRUE(m_pApplication->RunFrame());
	const std::vector<std::string> expected = {"first.HandleInput", "first.Update"};
	EXPECT_EQ(m_Journal, expected);
	EXPECT_EQ(Describe(idler.GetInputs()), std::vector<std::string>{"key 33/256"});
}

TEST(ApplicationVideo, WithoutADisplayTheDummyDriverIsUsed)
{
	UseTestRuntimeFolder();
	// With video already up, a new driver could not be tried, and shutting it down here would
	// disturb whoever started it.
	if (SDL_WasInit(SDL_INIT_VIDEO))
		GTEST_SKIP() << "video is running already";
	// An empty optional means that the variable was not set, which differs from set to nothing:
	// the first is unset again at the end, the second restored as empty.
	struct SSavedVariable
	{
		const char* name;
		std::optional<std::string> value;
	} saved[] = {{"SDL_VIDEODRIVER", {}}, {"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}};
	for (SSavedVariable& variable : saved)
		if (const char* value = std::getenv(variable.name))
			variable.value = value;
	::unsetenv("SDL_VIDEODRIVER");
	::unsetenv("WAYLAND_DISPLAY");
	::setenv("DISPLAY", ":65000", 1);  // a display nobody serves

	CLogCapture log;
	const bool started = StartVideo();
	// The driver's name has to be copied before the subsystem is shut down. The call returns null
	// when no driver runs, which a std::string must not be built from.
	const std::string driver = started && SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
	const bool fellBack = log.Contains("running without a window on the dummy video driver");
	if (started)
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	// The environment is put back before the first assertion, as a failing ASSERT leaves the
	// function and later tests would run with the changed variables.
	for (const SSavedVariable& variable : saved)
	{
		if (variable.value)
			::setenv(variable.name, variable.value->c_str(), 1);
		else
			::unsetenv(variable.name);
	}

	ASSERT_TRUE(started);
	// A display may answer even so; then there was no fallback to look at.
	if (driver != "dummy")
		GTEST_SKIP() << "a display was found after all: " << driver;
	EXPECT_TRUE(fellBack) << log.GetAllText();
}

TEST(ApplicationVideo, ADriverAskedForByNameIsNotReplaced)
{
	if (SDL_WasInit(SDL_INIT_VIDEO))
		GTEST_SKIP() << "video is running already";
	const char* previous = std::getenv("SDL_VIDEODRIVER");
	// Copied, because the pointer from getenv may no longer hold the old text after setenv. Below,
	// previous only tells whether there was a value.
	const std::string saved = previous ? previous : "";
	::setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
	CLogCapture log;
	const bool started = StartVideo();
	if (started)
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	if (previous)
		::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
	else
		::unsetenv("SDL_VIDEODRIVER");
	// Unlike a missing display, an unknown driver asked for by name ends in failure, and the dummy
	// driver does not step in.
	EXPECT_FALSE(started);
	EXPECT_TRUE(log.Contains("Could not start the video driver no_such_driver")) << log.GetAllText();
}

TEST(ApplicationInstance, ASecondCopyIsRefused)
{
	// In this style the child starts the test program anew and runs this test up to EXPECT_EXIT.
	// It shares no memory with its parent, only the environment, which carries the runtime folder
	// over to it.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	UseTestRuntimeFolder();
	::setenv("SDL_VIDEODRIVER", "dummy", 1);  // no message box: the refusal goes to stderr
	// This process holds the lock; the child is a new process that meets it.
	AcquireSingleInstanceLock();
	CInstanceLock holder;
	holder.Acquire(GetInstanceLockPath());
	CSdlDeviceSystemInterface system;
	CSystemSettings settings;
	// The log is sent to stderr inside the child, because the death test matches its pattern
	// against stderr. The exit codes tell the outcomes apart: 0 for the refusal, 3 if the second
	// application was made after all.
	EXPECT_EXIT(
	    {
		    SetLogSink(new CStderrLogSink());
		    CApplication application(&system, &settings, "Zorv", "Zorv v2.03b");
		    std::exit(3);  // not reached when the copy is refused
	    },
	    ::testing::ExitedWithCode(0), "An instance of this game is already running on this computer! Exiting.");
}
