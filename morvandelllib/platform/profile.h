#pragma once
// Profiling: a CProfileSample placed at the top of an expensive function measures it
// until the end of its scope. Samples nested in the code form a tree of entries, one per
// distinct name under each parent, holding call counts and tick totals that the in-game
// debug view shows. Main thread only: the current entry is one process-wide pointer.
//
//     void CGameState::HourlyUpdate()
//     {
//         CProfileSample sample("CGameState::HourlyUpdate");
//         ...

#include "core/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class CClockTimeSource;

class CProfileEntry
{
public:
	CProfileEntry(const char* entryName, CProfileEntry* parentEntry) : name(entryName), parent(parentEntry) {}
	CProfileEntry(const CProfileEntry&) = delete;
	CProfileEntry& operator=(const CProfileEntry&) = delete;

	CString name;
	uint64_t minimum = 0;   // times in ticks of the profile time source
	uint64_t maximum = 0;
	uint64_t total = 0;
	uint64_t count = 0;
	std::vector<std::unique_ptr<CProfileEntry>> children;   // in order of first use
	CProfileEntry* parent;                                   // null only for the root
};

class CProfileSample
{
public:
	// name is usually the class and method measured, joined by "::".
	explicit CProfileSample(const char* name);
	~CProfileSample();
	CProfileSample(const CProfileSample&) = delete;
	CProfileSample& operator=(const CProfileSample&) = delete;

private:
	int64_t m_Start;
	CProfileEntry* m_Entry;
	uint32_t m_Generation;   // the tree the entry belongs to (see ResetProfile)
};

CProfileEntry& GetProfileRoot();

// Empties the tree; the root becomes the current entry. Samples still running then
// finish without recording, as their entries are gone.
void ResetProfile();

// Ticks per second of the profile time source.
int64_t GetProfileFrequency();

// (total / count) / frequency and total / frequency; 0 for an entry never run.
double GetAverageSeconds(const CProfileEntry& entry);
double GetTotalSeconds(const CProfileEntry& entry);

// The source samples read (the monotonic one when null). Call it while no sample runs.
void SetProfileTimeSource(CClockTimeSource* source);
