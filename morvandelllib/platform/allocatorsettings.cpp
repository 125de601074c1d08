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

namespace
{
struct SAllocatorSettings
{
	SAllocatorSettings()
	{
		mi_option_enable(mi_option_large_os_pages);
		mi_option_disable(mi_option_allow_decommit);
	}
};

const SAllocatorSettings g_Settings;
} // namespace
