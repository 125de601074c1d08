// The settings of the memory allocator (mimalloc), made as the program starts. This file is
// compiled into each executable that is linked with mimalloc, not into the engine library.
//
// The allocator asks the system for its memory in large (2 MB) pages: a game walks provinces,
// units and their sub-units spread over a heap of a hundred megabytes or more, and with small
// pages it would wait on page-table look-ups and take a page fault for every 4 KB it first
// touches. Where the system has no large pages to give, small ones are taken as before.
//
// By default mimalloc gives memory it no longer uses back to the system a few milliseconds
// after it empties. A game frees and makes its blocks over and over all day long: each page
// given back would be faulted in and cleared by the kernel again moments later, and a large
// page given back in part is split into small ones. The game's memory stays with the
// process instead; it grows only as far as the largest day needs.

#include <mimalloc.h>

#include <cstdlib>

namespace
{
// An option the user set in the allocator's environment variable ("MIMALLOC_" and the
// option's name) is left to the allocator, which reads it at its own start.
void SetOption(mi_option_t option, const char* variable, bool enabled)
{
	if (std::getenv(variable) == nullptr)
		mi_option_set(option, enabled ? 1 : 0);
}

// Run from the program's pre-initialisation array: before any shared library's
// initialiser and before the first block is asked for, so before the allocator's own start,
// which takes its first region of memory with the options as they stand then (a setting
// made later, from a static object's constructor, left that first region, the blocks of
// the whole start-up, in small pages). Setting an option is a store; nothing is allocated.
void SetAllocatorOptions(int, char**, char**)
{
	SetOption(mi_option_large_os_pages, "MIMALLOC_LARGE_OS_PAGES", true);
	SetOption(mi_option_allow_decommit, "MIMALLOC_ALLOW_DECOMMIT", false);
}

__attribute__((section(".preinit_array"), used)) void (*const g_SetAllocatorOptions)(int, char**, char**) = SetAllocatorOptions;
} // namespace
