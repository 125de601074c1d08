// The system interface: the process-wide accessors, the global clock, the default
// interface and the do-nothing objects it hands out.

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/mutex.h"
#include "platform/systeminterface.h"
#include "platform/thread.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A default interface whose clocks run on a manual time source; counts the clocks.
class CManualClockInterface : public CDefaultSystemInterface
{
public:
	// Every clock made here reads m_Time, so a test moves time with Advance instead of waiting.
	// The clocks hold a pointer to it and must not be read after the interface is gone.
	CClock* CreateClock() override
	{
		++m_ClocksMade;
		return new CMonotonicClock(&m_Time);
	}

	CManualTimeSource m_Time;
	int m_ClocksMade = 0;
};

// Every test starts and ends with no interface installed.
class SystemInterfaceTest : public ::testing::Test
{
protected:
	// The installed interface is shared by the whole process, so one left by an earlier test would
	// change what the next one sees.
	void SetUp() override { SetSystemInterface(nullptr); }
	void TearDown() override { SetSystemInterface(nullptr); }
};
} // namespace

TEST_F(SystemInterfaceTest, FirstAccessInstallsADefaultInterface)
{
	CSystemInterface* system = GetSystemInterface();
	ASSERT_NE(dynamic_cast<CDefaultSystemInterface*>(system), nullptr);
	// The second call must return the same object, not make another default.
	EXPECT_EQ(GetSystemInterface(), system);
	// Only SetSystemInterface makes a global clock.
	EXPECT_EQ(CSystemInterface::GetSystemClock(), nullptr);
	// With no global clock the time reads as 0 instead of failing.
	EXPECT_EQ(GetClockTime(), 0.0);
}

TEST_F(SystemInterfaceTest, DefaultInterfaceAnswersDoNothingObjects)
{
	CDefaultSystemInterface system;

	// Both paths exist on an ordinary system, so the answer shows that the default interface does
	// not look at the disk.
	EXPECT_FALSE(system.FileExists("."));
	EXPECT_FALSE(system.FileExists("/"));
	EXPECT_TRUE(system.ListFolders(".").IsEmpty());
	EXPECT_TRUE(system.ListFiles(".", "", false).IsEmpty());
	EXPECT_TRUE(system.ListFilesExcept(".", CList<CString>(), ".txt").IsEmpty());
	system.SetThreadValue("name", "value");
	EXPECT_TRUE(system.GetThreadValue("name").IsEmpty());

	// The caller owns the clock. Starting it has no effect: it stays stopped at 0.
	std::unique_ptr<CClock> clock(system.CreateClock());
	clock->Start();
	EXPECT_EQ(clock->GetTime(), 0.0);
	EXPECT_FALSE(clock->IsRunning());

	// Threads and mutexes come back as null here, so a caller must check before using them. The
	// keyboard, mouse, sound and music below are real objects that do nothing.
	EXPECT_EQ(system.CreateThread(), nullptr);
	EXPECT_EQ(system.CreateMutex("SystemInterfaceTest"), nullptr);

	std::unique_ptr<CKeyboard> keyboard(system.CreateKeyboard());
	EXPECT_NE(dynamic_cast<CNullKeyboard*>(keyboard.get()), nullptr);
	std::unique_ptr<CMouse> mouse(system.CreateMouse(nullptr, 1));
	EXPECT_NE(dynamic_cast<CNullMouse*>(mouse.get()), nullptr);
	std::unique_ptr<CSound> sound(system.CreateSound());
	EXPECT_NE(dynamic_cast<CNullSound*>(sound.get()), nullptr);
	std::unique_ptr<CMusic> music(system.CreateMusic());
	EXPECT_NE(dynamic_cast<CNullMusic*>(music.get()), nullptr);

	std::unique_ptr<CProcess> process(system.CreateProcess("movies/intro"));
	EXPECT_FALSE(process->IsRunning());
	process->Terminate();

	// The drive information stays with the interface: both calls return the same pointer and the
	// test does not delete it.
	CDriveInfo* drives = system.GetDriveInfo();
	ASSERT_NE(drives, nullptr);
	EXPECT_EQ(drives, system.GetDriveInfo());
	EXPECT_EQ(drives->GetFixedDriveCount(), 0);
	EXPECT_EQ(drives->GetCdDriveCount(), 0);
	// There are no drives, so index 0 is already out of range, and it is answered with an empty
	// name.
	EXPECT_TRUE(drives->GetFixedDriveName(0).IsEmpty());
	EXPECT_TRUE(drives->GetCdDriveName(0).IsEmpty());
	EXPECT_EQ(drives->GetFreeDiskSpace(0), 0);
	EXPECT_EQ(drives->GetDiskSpace(0), 0);
	EXPECT_EQ(drives->GetTotalPhysicalMemory(), 0);
	EXPECT_EQ(drives->GetAvailablePhysicalMemory(), 0);
	EXPECT_EQ(drives->GetTotalVirtualMemory(), 0);
	EXPECT_EQ(drives->GetAvailableVirtualMemory(), 0);
	EXPECT_EQ(drives->GetMemoryLoad(), 0);
}

TEST_F(SystemInterfaceTest, TheAbstractInterfaceHandsOutAMutexThatLocksNothing)
{
	CDefaultSystemInterface system;
	// The qualified name skips virtual dispatch and runs the base version, because the default
	// interface's own CreateMutex returns null.
	std::unique_ptr<CMutex> mutex(system.CSystemInterface::CreateMutex("SystemInterfaceTest.null"));
	ASSERT_NE(dynamic_cast<CNullMutex*>(mutex.get()), nullptr);
	mutex->Lock();
	// Succeeds although Lock was called just before, since nothing is held.
	EXPECT_TRUE(mutex->TryLock());
	mutex->Unlock();
	mutex->Initialize();
	// The name passed to CreateMutex is not kept by the null mutex.
	EXPECT_TRUE(mutex->GetName().IsEmpty());
}

TEST_F(SystemInterfaceTest, InstallingMakesAndStartsTheGlobalClock)
{
	// Made with new because the test deletes it while it is installed, to see what its destructor
	// undoes.
	auto* system = new CManualClockInterface;
	SetSystemInterface(system);
	EXPECT_EQ(GetSystemInterface(), system);
	EXPECT_EQ(system->m_ClocksMade, 1);
	CClock* clock = CSystemInterface::GetSystemClock();
	ASSERT_NE(clock, nullptr);
	EXPECT_TRUE(clock->IsRunning());

	system->m_Time.Advance(1.5);
	EXPECT_DOUBLE_EQ(GetClockTime(), 1.5);

	// Deleting the installed interface deletes the clock and uninstalls it.
	delete system;
	EXPECT_EQ(CSystemInterface::GetSystemClock(), nullptr);
	EXPECT_EQ(GetClockTime(), 0.0);
	EXPECT_NE(dynamic_cast<CDefaultSystemInterface*>(GetSystemInterface()), nullptr);
}

TEST_F(SystemInterfaceTest, DeletingAnInterfaceThatIsNotInstalledKeepsTheClock)
{
	CManualClockInterface installed;
	// Installing does not hand over ownership, so an object on the stack will do.
	SetSystemInterface(&installed);
	{
		// This one dies at the end of the inner block without ever being installed, and its
		// destructor must leave the other's clock alone.
		CManualClockInterface other;
	}
	ASSERT_NE(CSystemInterface::GetSystemClock(), nullptr);
	installed.m_Time.Advance(2.0);
	EXPECT_DOUBLE_EQ(GetClockTime(), 2.0);
	SetSystemInterface(nullptr);
}

TEST_F(SystemInterfaceTest, ReinstallingReplacesTheGlobalClock)
{
	CManualClockInterface first;
	CManualClockInterface second;
	SetSystemInterface(&first);
	first.m_Time.Advance(5.0);
	// The new clock runs on the second interface's time source, so the 5 seconds passed on the
	// first are gone and time starts at 0 again.
	SetSystemInterface(&second);
	EXPECT_EQ(second.m_ClocksMade, 1);
	EXPECT_EQ(GetClockTime(), 0.0);
	second.m_Time.Advance(0.25);
	EXPECT_DOUBLE_EQ(GetClockTime(), 0.25);
	SetSystemInterface(nullptr);
}

TEST_F(SystemInterfaceTest, NullMouseTakesItsClocksFromTheInstalledInterfaceAndNeverMoves)
{
	CManualClockInterface system;
	SetSystemInterface(&system);
	// Counted after installing, which makes a clock of its own: the count goes from 1 to 4 when
	// the mouse is built.
	const int before = system.m_ClocksMade;
	CNullMouse mouse;
	EXPECT_EQ(system.m_ClocksMade, before + 3);
	// The three buttons, 0 to 2, have a clock each; index 3 is out of range and gives null.
	for (int button = 0; button < 3; ++button)
		EXPECT_NE(mouse.GetButtonClock(button), nullptr);
	EXPECT_NE(mouse.GetButtonClock(0), mouse.GetButtonClock(1));
	EXPECT_EQ(mouse.GetButtonClock(3), nullptr);
	EXPECT_DOUBLE_EQ(mouse.GetDoubleClickInterval(), 0.2);

	// The setters are accepted but change nothing, so the getters below still give a zero position
	// and cursor 0.
	mouse.SetBounds(800, 600);
	mouse.SetPosition(40, 50);
	mouse.SetCursor(3);
	EXPECT_FALSE(mouse.HandleMessage(513, 0, 0));
	EXPECT_FALSE(mouse.Update());
	EXPECT_EQ(mouse.GetPosition(), SScreenPoint());
	EXPECT_EQ(mouse.GetDelta(), SScreenPoint());
	EXPECT_EQ(mouse.GetCursor(), 0);
	EXPECT_EQ(mouse.GetWheelDelta(), 0);
	EXPECT_EQ(mouse.GetWheelTotal(), 0);
	EXPECT_FALSE(mouse.IsLeftDown());
	EXPECT_FALSE(mouse.IsRightDown());
	EXPECT_FALSE(mouse.IsMiddleDown());
	EXPECT_FALSE(mouse.HasChanged());
	SetSystemInterface(nullptr);
}

TEST_F(SystemInterfaceTest, NullKeyboardNeverHasKeysButKeepsItsObservers)
{
	// One object observes both kinds of event. The casts below choose which list Attach and Detach
	// work on, as the bare pointer would fit either.
	struct CObserver : CKeyDownObserver, CKeyUpObserver
	{
		void OnKeyDown(int) override {}
		void OnKeyUp(int) override {}
	} observer;

	CNullKeyboard keyboard;
	EXPECT_FALSE(keyboard.HandleMessage(256, 65, 0));
	EXPECT_FALSE(keyboard.Update());
	EXPECT_FALSE(keyboard.WasPressed(65));
	EXPECT_FALSE(keyboard.HasKeyEvent(65, true));
	EXPECT_FALSE(keyboard.AnyKeyPressed());
	EXPECT_FALSE(keyboard.IsKeyDown(65));
	EXPECT_FALSE(keyboard.IsShiftDown());
	EXPECT_FALSE(keyboard.IsAltDown());
	EXPECT_FALSE(keyboard.IsCtrlDown());
	EXPECT_TRUE(keyboard.GetPressedKeys().empty());
	EXPECT_TRUE(keyboard.ParseKey("RIGHT").IsEmpty());

	keyboard.Attach(static_cast<CKeyDownObserver*>(&observer));
	keyboard.Attach(static_cast<CKeyUpObserver*>(&observer));
	EXPECT_TRUE(keyboard.CKeyDownObservable::IsAttached(&observer));
	EXPECT_TRUE(keyboard.Detach(static_cast<CKeyDownObserver*>(&observer)));
	// Already removed from the key-down list, so this fails. The key-up list is separate and still
	// holds the observer, so the last Detach succeeds.
	EXPECT_FALSE(keyboard.Detach(static_cast<CKeyDownObserver*>(&observer)));
	EXPECT_TRUE(keyboard.Detach(static_cast<CKeyUpObserver*>(&observer)));
}
