#pragma once
// Large pages for the heap. A game walks provinces, units and their sub-units spread over
// a heap of hundreds of megabytes; with 4 KB pages nearly every object it touches costs a
// page-table walk as well as a cache miss. AdviseLargePages asks the kernel to back the
// program's anonymous memory (the heap and the allocator's large blocks) with 2 MB pages
// where it can. It changes where memory lies, never what the program computes, and does
// nothing on a system without transparent huge pages.

#include <cstddef>

struct SLargePageReport
{
	size_t advisedBytes = 0;   // anonymous memory newly marked for large pages
	size_t collapsedBytes = 0; // of it, memory already in use moved into large pages now
};

// False when the system has transparent huge pages switched off ("[never]") or cannot
// say; AdviseLargePages then does nothing.
bool LargePagesAllowed();

// Marks every anonymous read-write mapping of at least one large page that this process
// has not marked yet (the heap's growth since the last call included) and moves what is
// already in use into large pages. Cheap when nothing new has been mapped; call it after a
// world has been loaded and then now and again (once a game day) as the heap grows.
SLargePageReport AdviseLargePages();
