/*
 * Measures memory use and disk space by parsing Linux's /proc files and calling statvfs. A memory
 * sample keeps a resident-set reading as its start and later subtracts it from a new one. The
 * drive info object sorts the mount table into fixed and CD lists once, at construction, while
 * free space and memory figures are read anew on each call. Sizes from the drive info object are
 * scaled by one file-wide unit, so setting it through one object changes the results of the
 * others.
 */
#include "app/memoryinfo.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
// 0 gives bytes, 1 gives KiB and other values give MiB.
int g_SizeUnit = 0;

uint64_t PageSize()
{
	long size = sysconf(_SC_PAGESIZE);
	return size > 0 ? static_cast<uint64_t>(size) : 4096u;
}

// Fields of /proc/self/statm, in pages: total program size and resident set.
bool ReadStatm(uint64_t& sizePages, uint64_t& residentPages)
{
	std::FILE* file = std::fopen("/proc/self/statm", "r");
	if (!file)
		return false;
	unsigned long long size = 0;
	unsigned long long resident = 0;
	// The outputs are overwritten even when the scan fails, so callers test the result before
	// using them.
	bool ok = std::fscanf(file, "%llu %llu", &size, &resident) == 2;
	std::fclose(file);
	sizePages = size;
	residentPages = resident;
	return ok;
}

// A value of /proc/meminfo in bytes ("MemTotal:  16314020 kB"), or 0.
uint64_t ReadMemInfo(const char* key)
{
	std::ifstream file("/proc/meminfo");
	std::string name;
	unsigned long long value = 0;
	std::string unit;
	// The key must include the colon, because the name is read up to the first blank. Taking the
	// rest of the line afterwards also copes with entries that have no unit.
	while (file >> name >> value)
	{
		std::getline(file, unit);
		if (name == key)
			return value * 1024u;
	}
	return 0;
}

int ToSizeUnit(uint64_t bytes)
{
	uint64_t value = bytes;
	if (g_SizeUnit == 1)
		value >>= 10;
	else if (g_SizeUnit != 0)
		value >>= 20;
	// Clamped rather than wrapped: 8 GiB gives INT_MAX in bytes but 8192 in MiB.
	return value > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

// The user address space a process may use: its limit, else the 47 bits of x86-64.
uint64_t TotalVirtualBytes()
{
	rlimit limit{};
	if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
		return limit.rlim_cur;
	return uint64_t(1) << 47;
}

// Mount points write blanks and backslashes as octal escapes ("\040").
CString DecodeMountPoint(const std::string& text)
{
	std::string decoded;
	for (size_t i = 0; i < text.size(); ++i)
	{
		// A first digit of at most 3 keeps the value within one byte (\377 is 255). "\040" becomes
		// 0 * 64 + 4 * 8 + 0 = 32, a blank; an incomplete escape is copied as it stands.
		if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3' &&
		    text[i + 2] >= '0' && text[i + 2] <= '7' && text[i + 3] >= '0' && text[i + 3] <= '7')
		{
			decoded += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
			i += 3;
		}
		else
			decoded += text[i];
	}
	return CString(std::move(decoded));
}

template <typename T>
bool InRange(const std::vector<T>& list, int index)
{
	return index >= 0 && static_cast<size_t>(index) < list.size();
}
} // namespace

// --- Memory samples -------------------------------------------------------------------

SProcessMemoryCounters ReadProcessMemoryCounters()
{
	SProcessMemoryCounters counters;
	uint64_t size = 0;
	uint64_t resident = 0;
	if (ReadStatm(size, resident))
		counters.workingSetSize = resident * PageSize();
	return counters;
}

void GetProcessMemoryCounters(CMemorySample& sample)
{
	sample.start = ReadProcessMemoryCounters();
}

// The start stays unchanged, so repeated calls all measure from the same point.
float CMemorySample::GetDeltaKB()
{
	end = ReadProcessMemoryCounters();
	// Signed operands let a shrinking process give a negative result: 4096 bytes less becomes -4.0
	// KB.
	deltaBytes = static_cast<int64_t>(end.workingSetSize) - static_cast<int64_t>(start.workingSetSize);
	return GetLastDeltaKB();
}

float CMemorySample::GetLastDeltaKB() const
{
	return static_cast<float>(static_cast<double>(deltaBytes) / 1024.0);
}

float GetProcessMemoryKB()
{
	return static_cast<float>(static_cast<double>(ReadProcessMemoryCounters().workingSetSize) / 1024.0);
}

// --- Drives and machine memory --------------------------------------------------------

CPosixDriveInfo::CPosixDriveInfo()
{
	// Read to the end of the stream, since /proc files report a size of 0. If the file cannot be
	// opened, both lists stay empty.
	std::ifstream file("/proc/mounts", std::ios::binary);
	ReadMountTable(CString(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())));
}

CPosixDriveInfo::CPosixDriveInfo(const CString& mountTable)
{
	ReadMountTable(mountTable);
}

void CPosixDriveInfo::ReadMountTable(const CString& table)
{
	std::istringstream lines(table.GetStdString());
	std::string line;
	while (std::getline(lines, line))
	{
		std::istringstream fields(line);
		std::string device;
		std::string mountPoint;
		std::string type;
		if (!(fields >> device >> mountPoint >> type))
			continue;
		CString name = DecodeMountPoint(mountPoint);
		// The type is tested before the device, so a disc at /dev/sr0 counts as a CD and not as a
		// fixed drive. Entries such as proc or tmpfs match neither test and are dropped.
		if (type == "iso9660" || type == "udf")
		{
			if (std::find(m_CdDrives.begin(), m_CdDrives.end(), name) == m_CdDrives.end())
				m_CdDrives.push_back(name);
		}
		else if (device.rfind("/dev/", 0) == 0)
		{
			// Duplicates are judged by mount point, so one device mounted in two places is listed
			// twice.
			if (std::find(m_FixedDrives.begin(), m_FixedDrives.end(), name) == m_FixedDrives.end())
				m_FixedDrives.push_back(name);
		}
	}
}

CString CPosixDriveInfo::GetFixedDriveName(int index)
{
	return InRange(m_FixedDrives, index) ? m_FixedDrives[static_cast<size_t>(index)] : CString();
}

int CPosixDriveInfo::GetFixedDriveCount()
{
	return static_cast<int>(m_FixedDrives.size());
}

int64_t CPosixDriveInfo::GetFreeDiskSpace(int index)
{
	if (!InRange(m_FixedDrives, index))
		return 0;
	struct statvfs info{};
	if (statvfs(m_FixedDrives[static_cast<size_t>(index)].GetCharPtr(), &info) != 0)
		return 0;
	// Block counts are in units of f_frsize. 1000000 free blocks of 4096 bytes give 4096000000
	// bytes, or 3906 in MiB.
	uint64_t bytes = static_cast<uint64_t>(info.f_bfree) * info.f_frsize;
	if (g_SizeUnit == 1)
		bytes >>= 10;
	else if (g_SizeUnit != 0)
		bytes >>= 20;
	return bytes > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(bytes);
}

int64_t CPosixDriveInfo::GetDiskSpace(int index)
{
	return GetFreeDiskSpace(index);
}

CString CPosixDriveInfo::GetCdDriveName(int index)
{
	return InRange(m_CdDrives, index) ? m_CdDrives[static_cast<size_t>(index)] : CString();
}

int CPosixDriveInfo::GetCdDriveCount()
{
	return static_cast<int>(m_CdDrives.size());
}

int CPosixDriveInfo::GetAvailablePhysicalMemory()
{
	return ToSizeUnit(ReadMemInfo("MemAvailable:"));
}

int CPosixDriveInfo::GetTotalPhysicalMemory()
{
	return ToSizeUnit(ReadMemInfo("MemTotal:"));
}

int CPosixDriveInfo::GetAvailableVirtualMemory()
{
	uint64_t total = TotalVirtualBytes();
	uint64_t size = 0;
	uint64_t resident = 0;
	uint64_t used = ReadStatm(size, resident) ? size * PageSize() : 0;
	// An unreadable statm counts as nothing used; use at or above the limit gives 0 instead of
	// wrapping around.
	return ToSizeUnit(used < total ? total - used : 0);
}

int CPosixDriveInfo::GetTotalVirtualMemory()
{
	return ToSizeUnit(TotalVirtualBytes());
}

int CPosixDriveInfo::GetMemoryLoad()
{
	uint64_t total = ReadMemInfo("MemTotal:");
	uint64_t available = ReadMemInfo("MemAvailable:");
	// Prevents a division by zero and an unsigned wrap-around below. With 16000 MiB in total and
	// 4000 available the load is 75, whatever the size unit.
	if (total == 0 || available > total)
		return 0;
	return static_cast<int>((total - available) * 100 / total);
}

void CPosixDriveInfo::SetSizeUnit(int unit)
{
	g_SizeUnit = unit;
}

int CPosixDriveInfo::GetSizeUnit()
{
	return g_SizeUnit;
}
