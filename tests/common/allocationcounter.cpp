/*
 * Replaces the global operator new and delete with versions built on malloc and free, so that a
 * test can watch memory use. Each request passes through Count, which raises a total for the
 * process and one for the calling thread and then runs that thread's hook. A test can also make
 * one plain request of a chosen size fail. Hook and failing size belong to the thread that set
 * them.
 */
#include "allocationcounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<uint64_t> g_Allocations{0};
thread_local uint64_t t_Allocations = 0;
thread_local std::size_t t_FailingSize = 0;
thread_local AllocationHook t_Hook = nullptr;
thread_local bool t_InHook = false;

void Count(std::size_t size)
{
	g_Allocations.fetch_add(1, std::memory_order_relaxed);
	++t_Allocations;
	// The flag keeps a hook that allocates from calling itself without end; its own allocations
	// are still counted.
	if (t_Hook != nullptr && !t_InHook)
	{
		t_InHook = true;
		t_Hook(size);
		t_InHook = false;
	}
}

void* Allocate(std::size_t size)
{
	// Counting comes first, so a request that then fails is counted as well.
	Count(size);
	if (t_FailingSize != 0 && size == t_FailingSize)
	{
		// Disarmed before the throw, so only one request fails; 0 means that none is armed.
		t_FailingSize = 0;
		throw std::bad_alloc();
	}
	// malloc may return null for a size of 0, which would look like a failure, so one byte is
	// asked for.
	if (void* memory = std::malloc(size == 0 ? 1 : size))
		return memory;
	throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
	Count(size);
	const std::size_t align = static_cast<std::size_t>(alignment);
	// Rounded up to a multiple of the alignment for aligned_alloc: 100 bytes at 64 become 128.
	const std::size_t rounded = (size + align - 1) / align * align;
	if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded))
		return memory;
	throw std::bad_alloc();
}
}  // namespace

uint64_t GetAllocationCount()
{
	return g_Allocations.load(std::memory_order_relaxed);
}

uint64_t GetThreadAllocationCount()
{
	return t_Allocations;
}

void FailNextAllocationOfSize(std::size_t size)
{
	t_FailingSize = size;
}

void SetThreadAllocationHook(AllocationHook hook)
{
	t_Hook = hook;
}

void* operator new(std::size_t size)
{
	return Allocate(size);
}

void* operator new[](std::size_t size)
{
	return Allocate(size);
}

// The library's temporary buffers (std::stable_sort) take the no-throw forms and give
// them back through the plain delete: all forms must come from the same allocator.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
	try
	{
		return Allocate(size);
	}
	catch (const std::bad_alloc&)
	{
		// A failure armed by FailNextAllocationOfSize reaches callers of this form as null, not as
		// an exception.
		return nullptr;
	}
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
	try
	{
		return Allocate(size);
	}
	catch (const std::bad_alloc&)
	{
		return nullptr;
	}
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
	std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
	std::free(memory);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
	return AllocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
	return AllocateAligned(size, alignment);
}

void operator delete(void* memory) noexcept
{
	std::free(memory);
}

void operator delete[](void* memory) noexcept
{
	std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
	std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
	std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
	// Memory from aligned_alloc is released by plain free, so the aligned forms need no separate
	// path.
	std::free(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
	std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
	std::free(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
	std::free(memory);
}
