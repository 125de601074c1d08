#pragma once
// Memory information: working-set samples that measure how much the process grows during
// a step of the start-up or of map building, and the drive and machine-memory queries of
// the system interface.
//
//     CMemorySample sample;
//     GetProcessMemoryCounters(sample);
//     LoadMap();
//     LOG_STREAM(LOG_MEMORY) << "Used RAM: " << sample.GetDeltaKB() << " KB";

#include "core/string.h"
#include "platform/systeminterface.h"

#include <cstdint>
#include <vector>

// The process's memory counters; only the working set (resident bytes) is kept.
struct SProcessMemoryCounters
{
	uint64_t workingSetSize = 0;
};

// Reads the current counters from the system.
SProcessMemoryCounters ReadProcessMemoryCounters();

struct CMemorySample
{
	// Reads the end counters and answers end - start working set in kilobytes; negative
	// when the process shrank.
	float GetDeltaKB();
	// The delta of the last GetDeltaKB, without reading again.
	float GetLastDeltaKB() const;

	SProcessMemoryCounters start;
	SProcessMemoryCounters end;
	int64_t deltaBytes = 0;
};

// Fills the start counters of the sample.
void GetProcessMemoryCounters(CMemorySample& sample);
// The current working set in kilobytes.
float GetProcessMemoryKB();

// Drives and memory of this machine. Fixed drives are the mounted block-device file
// systems, CD-ROM drives the mounted iso9660 and udf ones, each named by its mount point.
// Sizes are in the size unit: 0 bytes, 1 kilobytes, anything else megabytes; results
// that do not fit an int are capped. An index outside the drive list gives the empty
// name and 0.
class CPosixDriveInfo : public CDriveInfo
{
public:
	// Reads the mount table of the system (/proc/mounts).
	CPosixDriveInfo();
	// Takes the mount table as text, in the form of /proc/mounts.
	explicit CPosixDriveInfo(const CString& mountTable);

	CString GetFixedDriveName(int index) override;
	int GetFixedDriveCount() override;
	// Free bytes of the drive's file system.
	int64_t GetFreeDiskSpace(int index) override;
	// The same value as GetFreeDiskSpace.
	int64_t GetDiskSpace(int index) override;
	CString GetCdDriveName(int index) override;
	int GetCdDriveCount() override;
	int GetAvailablePhysicalMemory() override;
	int GetTotalPhysicalMemory() override;
	int GetAvailableVirtualMemory() override;
	int GetTotalVirtualMemory() override;
	// Percent of physical memory in use, in every size unit.
	int GetMemoryLoad() override;

	static void SetSizeUnit(int unit);
	static int GetSizeUnit();

private:
	void ReadMountTable(const CString& table);

	std::vector<CString> m_FixedDrives;
	std::vector<CString> m_CdDrives;
};
