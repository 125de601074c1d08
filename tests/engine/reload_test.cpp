/*
 * Drives ReloadFile through small recording objects: the tests register them under a name, reload
 * that name, and compare how often they were told and what came back. The .gui and .lua cases also
 * put real files into a scratch folder, so a reload both reads the file and tells the objects
 * registered under its folder-prefixed name. The registry outlives a single test, so each test
 * must take out what it put in. The last tests cover memory samples, the mount table and memory
 * sizes, and share nothing with the registry but the file.
 */
#include "app/reloaddispatch.h"

#include "app/memoryinfo.h"
#include "files/reader.h"
#include "gui/gui.h"
#include "log/logsinks.h"
#include "lua/luainterface.h"
#include "scriptfolder.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The action runs inside Reload, so a test can change the registry while ReloadFile is still
// walking it.
class CRecordingReloadable : public CReloadDispatcher
{
public:
	explicit CRecordingReloadable(bool answer = true, std::function<void()> action = {})
	    : m_Answer(answer), m_Action(std::move(action))
	{
	}
	bool Reload() override
	{
		++count;
		// Calling an empty std::function throws, and most tests pass no action.
		if (m_Action)
			m_Action();
		return m_Answer;
	}
	int count = 0;

private:
	bool m_Answer;
	std::function<void()> m_Action;
};

// Registers itself by name through the inherited constructor, so it needs no CRegistration; its
// destruction takes the entry out again.
class CNamedReloadable : public CReloadableInterface
{
public:
	using CReloadableInterface::CReloadableInterface;
	bool Reload() override
	{
		++count;
		return true;
	}
	int count = 0;
};

// A GUI manager that records what a reload reads into it.
class CRecordingGui : public CGui
{
public:
	void ReadBlock(CReader& reader) override
	{
		// Noted before the base reads the block, since that is what leads to the ReadToken calls.
		readerName = reader.GetName();
		CPersistent::ReadBlock(reader);
	}
	void ReadToken(CReader& reader, int) override
	{
		keys.push_back(reader.GetKey().GetString());
		// Steps over the value, so that only top-level keys are recorded: "windowType" inside
		// "guiTypes" does not show up.
		reader.SkipBlock();
	}
	void RefreshAll() override { ++refreshes; }

	CString readerName;
	std::vector<CString> keys;
	int refreshes = 0;
};

// Registers objects for one test and takes them out again.
class CRegistration
{
public:
	// Declare it after the object it registers: locals are destroyed in reverse order, so the
	// entry leaves the registry while the object still exists.
	CRegistration(const CString& name, CReloadDispatcher* object) : m_Name(name), m_pObject(object)
	{
		RegisterReloadable(name, object);
	}
	~CRegistration() { UnregisterReloadable(m_Name, m_pObject); }
	// A copy would unregister the same entry a second time.
	CRegistration(const CRegistration&) = delete;
	CRegistration& operator=(const CRegistration&) = delete;

private:
	CString m_Name;
	CReloadDispatcher* m_pObject;
};

class ReloadFiles : public ::testing::Test
{
protected:
	// Declared first, so the folder is there before the system interface is made and goes after
	// it.
	CScratchWorkingFolder m_Folder;
	CDiscTestSystemInterface m_System;
};
} // namespace

TEST(ReloadRegistry, TellsOnlyTheObjectsOfTheName)
{
	CRecordingReloadable defines;
	CRecordingReloadable other;
	CRegistration a("defines", &defines);
	// Differs in case only, and is not told: names are compared exactly.
	CRegistration b("Defines", &other);
	EXPECT_TRUE(ReloadFile("defines"));
	EXPECT_EQ(defines.count, 1);
	EXPECT_EQ(other.count, 0);
	// A name without objects counts as success.
	EXPECT_TRUE(ReloadFile("nothing registered here"));
}

TEST(ReloadRegistry, EveryObjectIsToldEvenAfterAFailure)
{
	CRecordingReloadable first(false);
	CRecordingReloadable second(true);
	CRegistration a("settings", &first);
	CRegistration b("settings", &second);
	// One false makes the whole result false, but does not end the walk.
	EXPECT_FALSE(ReloadFile("settings"));
	EXPECT_EQ(first.count, 1);
	EXPECT_EQ(second.count, 1);
}

TEST(ReloadRegistry, TwiceRegisteredIsToldTwiceAndLeavesOnceAtATime)
{
	{
		CNamedReloadable object("twice");
		// The constructor made the first entry, this adds a second for the same pointer.
		RegisterReloadable("twice", &object);
		EXPECT_EQ(GetReloadableCount("twice"), 2);
		EXPECT_TRUE(ReloadFile("twice"));
		EXPECT_EQ(object.count, 2);
		UnregisterReloadable("twice", &object);
		EXPECT_EQ(GetReloadableCount("twice"), 1);
		UnregisterReloadable("unknown name", &object); // ignored
	}
	EXPECT_EQ(GetReloadableCount("twice"), 0);
}

TEST(ReloadRegistry, ObjectsUnregisteredDuringTheWalkAreNotTold)
{
	CRecordingReloadable later;
	// No CRegistration here, because the entry of "later" is removed in the middle of the walk.
	CRecordingReloadable first(true, [&] { UnregisterReloadable("walk", &later); });
	RegisterReloadable("walk", &first);
	RegisterReloadable("walk", &later);
	EXPECT_TRUE(ReloadFile("walk"));
	EXPECT_EQ(first.count, 1);
	EXPECT_EQ(later.count, 0);
	UnregisterReloadable("walk", &first);
	EXPECT_EQ(GetReloadableCount("walk"), 0);
}

TEST_F(ReloadFiles, GuiFileFromTheInterfaceFolder)
{
	m_Folder.Write("interface/menu.gui", "guiTypes = { windowType = { name = \"menu\" } }\nmore = { }\n");
	CRecordingGui gui;
	CRecordingReloadable bare;
	CRecordingReloadable prefixed;
	CRegistration a("menu.gui", &bare);
	CRegistration b("interface\\menu.gui", &prefixed);

	EXPECT_TRUE(ReloadFile("menu.gui"));
	EXPECT_EQ(gui.readerName, "UNNAMED_SESSION");
	EXPECT_EQ(gui.keys, (std::vector<CString>{"guiTypes", "more"}));
	EXPECT_EQ(gui.refreshes, 1);
	// A .gui name is looked up with its folder in front, so the object under the bare name hears
	// nothing.
	EXPECT_EQ(bare.count, 0);
	EXPECT_EQ(prefixed.count, 1);
}

TEST_F(ReloadFiles, MissingGuiFileIsNoError)
{
	CRecordingGui gui;
	CRecordingReloadable prefixed;
	CRegistration a("interface\\gone.gui", &prefixed);
	EXPECT_TRUE(ReloadFile("gone.gui"));
	// Nothing was read, so nothing is refreshed, yet the registered object is still told.
	EXPECT_EQ(gui.refreshes, 0);
	EXPECT_EQ(prefixed.count, 1);
}

TEST_F(ReloadFiles, LuaFileRunsInTheState)
{
	m_Folder.Write("script/ai.lua", "reloaded_ai = (reloaded_ai or 0) + 1\n");
	// Level 0 keeps Lua from putting the script position before the message.
	m_Folder.Write("script/bad.lua", "error('bad script', 0)\n");
	CLuaState& lua = *GetLuaState(0);
	lua.RunString("reloaded_ai = 0");
	CRecordingReloadable told;
	CRegistration a("script\\ai.lua", &told);

	EXPECT_TRUE(ReloadFile("ai.lua"));
	EXPECT_TRUE(ReloadFile("script/ai.lua"));
	lua.PushGlobal("reloaded_ai");
	// Both spellings ran the script: 0 + 1 + 1 = 2. The object was told for only one of them.
	EXPECT_EQ(lua_tointeger(lua.state, -1), 2);
	lua_pop(lua.state, 1);
	EXPECT_EQ(told.count, 1);

	CLogCapture log;
	EXPECT_FALSE(ReloadFile("bad.lua"));
	EXPECT_TRUE(log.Contains("LUA Error: bad script"));
}

TEST(ReloadMemoryInfo, SamplesFollowTheWorkingSet)
{
	const size_t size = 16u << 20;
	CMemorySample sample;
	GetProcessMemoryCounters(sample);
	void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	ASSERT_NE(block, MAP_FAILED);
	// Anonymous pages take up memory only once written, so without this the working set would
	// hardly grow.
	std::memset(block, 1, size);
	float grown = sample.GetDeltaKB();
	// 16 MiB are 16384 KB, so at least about 14746 KB must show; the margin leaves room for other
	// changes in the process.
	EXPECT_GT(grown, 0.9f * (size / 1024));
	EXPECT_EQ(sample.GetLastDeltaKB(), grown);
	EXPECT_GT(GetProcessMemoryKB(), grown);

	// A new base taken while the block is still resident, so that unmapping it gives a negative
	// difference.
	GetProcessMemoryCounters(sample);
	::munmap(block, size);
	EXPECT_LT(sample.GetDeltaKB(), -0.9f * (size / 1024));
}

TEST(ReloadDriveInfo, DrivesFromTheMountTable)
{
	CPosixDriveInfo drives("/dev/sda1 / ext4 rw,relatime 0 0\n"
	                       "proc /proc proc rw 0 0\n"
	                       "tmpfs /run tmpfs rw 0 0\n"
	                       "/dev/sdb1 /mnt/my\\040disk ext4 rw 0 0\n"
	                       "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
	                       "/dev/sda1 / ext4 rw 0 0\n"
	                       "broken line\n");
	// Only "/" and the sdb1 mount count: proc and tmpfs have no device, the iso9660 line goes to
	// the CD list, the repeated "/" is taken once and the broken line is skipped. The \040 is the
	// table's octal form of a space.
	ASSERT_EQ(drives.GetFixedDriveCount(), 2);
	EXPECT_EQ(drives.GetFixedDriveName(0), "/");
	EXPECT_EQ(drives.GetFixedDriveName(1), "/mnt/my disk");
	ASSERT_EQ(drives.GetCdDriveCount(), 1);
	EXPECT_EQ(drives.GetCdDriveName(0), "/media/cdrom");
	// Both read the file system's free space now, which other processes change between
	// two readings: a pair taken while nothing wrote is compared.
	int64_t free = 0;
	// Differs from "free" so that the loop runs at least once.
	int64_t space = -1;
	for (int reading = 0; reading < 100 && space != free; ++reading)
	{
		free = drives.GetFreeDiskSpace(0);
		space = drives.GetDiskSpace(0);
	}
	EXPECT_GT(free, 0);
	EXPECT_EQ(space, free);

	// Indexes outside the lists answer nothing.
	EXPECT_EQ(drives.GetFixedDriveName(2), "");
	EXPECT_EQ(drives.GetFixedDriveName(-1), "");
	EXPECT_EQ(drives.GetCdDriveName(1), "");
	EXPECT_EQ(drives.GetFreeDiskSpace(2), 0);
	EXPECT_EQ(drives.GetDiskSpace(-1), 0);
}

TEST(ReloadDriveInfo, MemoryInSizeUnits)
{
	CPosixDriveInfo drives("");
	// The unit is static and shared by all instances, so it is put back after the readings.
	int previous = CPosixDriveInfo::GetSizeUnit();
	CPosixDriveInfo::SetSizeUnit(1);
	int kilobytes = drives.GetTotalPhysicalMemory();
	int load = drives.GetMemoryLoad();
	CPosixDriveInfo::SetSizeUnit(2);
	int megabytes = drives.GetTotalPhysicalMemory();
	int loadInMegabytes = drives.GetMemoryLoad();
	CPosixDriveInfo::SetSizeUnit(0);
	int bytes = drives.GetTotalPhysicalMemory();
	CPosixDriveInfo::SetSizeUnit(previous);

	EXPECT_GT(megabytes, 0);
	EXPECT_EQ(kilobytes >> 10, megabytes);
	EXPECT_GE(bytes, kilobytes); // capped at the int range
	EXPECT_GE(load, 0);
	EXPECT_LE(load, 100);
	EXPECT_GE(loadInMegabytes, 0);
	EXPECT_LE(loadInMegabytes, 100);
	EXPECT_LE(drives.GetAvailablePhysicalMemory(), bytes);
}
