#include "platform/largepages.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

namespace
{
constexpr uintptr_t LARGE_PAGE = uintptr_t(2) << 20;
// No heap mapping of a game is this large; a larger one is address space reserved by a
// tool (a sanitizer's shadow memory), which is left as it is.
constexpr uintptr_t LARGEST_MAPPING = uintptr_t(16) << 30;

struct SRange
{
	uintptr_t begin;
	uintptr_t end;
};

// The mappings found by the last call, in address order. Marking again what is marked
// already costs little; memory is moved into large pages only where it was not mapped
// last time (the heap's growth, new blocks).
std::vector<SRange> g_Previous;
std::vector<SRange> g_Candidates;
std::vector<unsigned char> g_Resident;
std::mutex g_Lock;

// Reads the anonymous private read-write mappings of the process, each cut to whole large
// pages: the heap ("[heap]") and unnamed mappings, never files or the main stack. A thread
// stack is an unnamed mapping too, with an inaccessible guard page right below it: those
// are left out.
void ReadCandidates(std::vector<SRange>& candidates)
{
	candidates.clear();
	FILE* maps = std::fopen("/proc/self/maps", "r");
	if (!maps)
		return;
	char line[512];
	uintptr_t guardEnd = 0;
	while (std::fgets(line, sizeof line, maps))
	{
		unsigned long begin = 0, end = 0, offset = 0, inode = 0;
		char permissions[8] = {};
		char device[16] = {};
		int nameAt = 0;
		if (std::sscanf(line, "%lx-%lx %7s %lx %15s %lu %n", &begin, &end, permissions, &offset, device, &inode, &nameAt) < 6)
			continue;
		const char* name = line + nameAt;
		const bool anonymous = inode == 0 && (*name == '\n' || *name == '\0');
		const bool guarded = guardEnd == begin;
		guardEnd = anonymous && std::strncmp(permissions, "---p", 4) == 0 ? uintptr_t(end) : 0;
		if (std::strncmp(permissions, "rw-p", 4) != 0 || inode != 0)
			continue;
		if (!(anonymous && !guarded) && std::strncmp(name, "[heap]", 6) != 0)
			continue;
		const uintptr_t first = (uintptr_t(begin) + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
		const uintptr_t last = uintptr_t(end) & ~(LARGE_PAGE - 1);
		if (last > first && last - first <= LARGEST_MAPPING)
			candidates.push_back({first, last});
	}
	std::fclose(maps);
}

// True when at least an eighth of the large page at `page` is in use: moving a page used
// less would make much unused memory resident (a block reserved and never filled).
bool PartlyResident(uintptr_t page)
{
	const long small = ::sysconf(_SC_PAGESIZE);
	if (small <= 0)
		return false;
	const size_t count = LARGE_PAGE / size_t(small);
	g_Resident.resize(count);
	if (::mincore(reinterpret_cast<void*>(page), LARGE_PAGE, g_Resident.data()) != 0)
		return false;
	size_t resident = 0;
	for (unsigned char flags : g_Resident)
		resident += flags & 1;
	return resident * 8 >= count;
}
} // namespace

bool LargePagesAllowed()
{
	static const bool allowed = [] {
		FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
		if (!file)
			return false;
		char text[128] = {};
		const size_t read = std::fread(text, 1, sizeof text - 1, file);
		std::fclose(file);
		text[read] = '\0';
		return std::strstr(text, "[never]") == nullptr;
	}();
	return allowed;
}

SLargePageReport AdviseLargePages()
{
	SLargePageReport report;
	if (!LargePagesAllowed())
		return report;
	std::lock_guard<std::mutex> guard(g_Lock);
	// The whole list is read before any mapping changes: marking one splits or merges the
	// lines around it.
	ReadCandidates(g_Candidates);
	size_t previous = 0;
	for (const SRange& range : g_Candidates)
	{
		if (::madvise(reinterpret_cast<void*>(range.begin), range.end - range.begin, MADV_HUGEPAGE) != 0)
			continue;
		// Both lists are in address order: one cursor finds the previous mappings.
		for (uintptr_t page = range.begin; page < range.end; page += LARGE_PAGE)
		{
			while (previous < g_Previous.size() && g_Previous[previous].end <= page)
				++previous;
			if (previous < g_Previous.size() && g_Previous[previous].begin <= page)
				continue;
			report.advisedBytes += LARGE_PAGE;
			// Page by page, so that a page that cannot move (no room for a large page)
			// leaves the others to move.
			if (PartlyResident(page) && ::madvise(reinterpret_cast<void*>(page), LARGE_PAGE, MADV_COLLAPSE) == 0)
				report.collapsedBytes += LARGE_PAGE;
		}
	}
	g_Previous.swap(g_Candidates);
	return report;
}

