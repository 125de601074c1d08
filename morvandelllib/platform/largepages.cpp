#include "platform/largepages.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <fcntl.h>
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

// One line of /proc/self/maps: a candidate when it is the heap ("[heap]") or an unnamed
// mapping, never a file or the main stack. A thread stack is an unnamed mapping too, with
// an inaccessible guard page right below it (guardEnd: the end of the last such page).
void ReadCandidateLine(const char* line, uintptr_t& guardEnd, std::vector<SRange>& candidates)
{
	unsigned long begin = 0, end = 0, offset = 0, inode = 0;
	char permissions[8] = {};
	char device[16] = {};
	int nameAt = 0;
	if (std::sscanf(line, "%lx-%lx %7s %lx %15s %lu %n", &begin, &end, permissions, &offset, device, &inode, &nameAt) < 6)
		return;
	const char* name = line + nameAt;
	const bool anonymous = inode == 0 && (*name == '\n' || *name == '\0');
	const bool guarded = guardEnd == begin;
	guardEnd = anonymous && std::strncmp(permissions, "---p", 4) == 0 ? uintptr_t(end) : 0;
	if (std::strncmp(permissions, "rw-p", 4) != 0 || inode != 0)
		return;
	if (!(anonymous && !guarded) && std::strncmp(name, "[heap]", 6) != 0)
		return;
	const uintptr_t first = (uintptr_t(begin) + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
	const uintptr_t last = uintptr_t(end) & ~(LARGE_PAGE - 1);
	if (last > first && last - first <= LARGEST_MAPPING)
		candidates.push_back({first, last});
}

// Reads the anonymous private read-write mappings of the process, each cut to whole large
// pages. The file is read through a fixed buffer, so that the daily call takes nothing from
// the heap once the lists have their room.
void ReadCandidates(std::vector<SRange>& candidates)
{
	candidates.clear();
	const int file = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
	if (file < 0)
		return;
	// A line of the file is far shorter than the buffer: a longer one (a path of
	// thousands of characters) is cut, which only its name's end can lose.
	static char buffer[16384];
	size_t held = 0;
	uintptr_t guardEnd = 0;
	for (;;)
	{
		const ssize_t got = ::read(file, buffer + held, sizeof buffer - 1 - held);
		if (got < 0 && errno == EINTR)
			continue;
		const bool done = got <= 0;
		if (!done)
			held += size_t(got);
		buffer[held] = '\0';
		size_t start = 0;
		for (char* newline = std::strchr(buffer, '\n'); newline != nullptr; newline = std::strchr(buffer + start, '\n'))
		{
			*newline = '\0';
			ReadCandidateLine(buffer + start, guardEnd, candidates);
			start = size_t(newline - buffer) + 1;
		}
		if (done)
		{
			if (start < held)
				ReadCandidateLine(buffer + start, guardEnd, candidates);
			break;
		}
		if (start == 0 && held == sizeof buffer - 1)
			start = held;  // a line longer than the buffer: dropped
		std::memmove(buffer, buffer + start, held - start);
		held -= start;
	}
	::close(file);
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
	// Room for a game's mappings from the start, so that the lists (swapped at every call)
	// seldom grow later.
	if (g_Candidates.capacity() < 256)
		g_Candidates.reserve(256);
	if (g_Previous.capacity() < 256)
		g_Previous.reserve(256);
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

