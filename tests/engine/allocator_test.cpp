#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#if defined(ZORV_WITH_MIMALLOC)
#include <mimalloc.h>
#endif

// The program's blocks, those of malloc and of new alike, come from mimalloc (its malloc
// took the C library's place when the program was linked), which asks for large pages and
// keeps the pages it empties.
TEST(Allocator, MallocAndNewAreServedByMimallocWithItsSettings)
{
#if defined(ZORV_WITH_MIMALLOC)
	void* block = std::malloc(48);
	auto object = std::make_unique<std::string>(100, 'x');
	ASSERT_NE(block, nullptr);
	EXPECT_TRUE(mi_is_in_heap_region(block));
	EXPECT_TRUE(mi_is_in_heap_region(object.get()));
	EXPECT_TRUE(mi_is_in_heap_region(object->data()));
	std::free(block);
	EXPECT_TRUE(mi_option_is_enabled(mi_option_large_os_pages));
	EXPECT_FALSE(mi_option_is_enabled(mi_option_allow_decommit));
#else
	GTEST_SKIP() << "built with the C library's allocator";
#endif
}

#if defined(ZORV_WITH_MIMALLOC)
namespace
{
// The flags of the mapping that holds address, from the process's smaps ("" when none does).
std::string MappingFlags(const void* address)
{
	const auto at = reinterpret_cast<uintptr_t>(address);
	std::ifstream smaps("/proc/self/smaps");
	std::string line;
	bool inside = false;
	while (std::getline(smaps, line))
	{
		uintptr_t low = 0;
		uintptr_t high = 0;
		char dash = 0;
		std::istringstream range(line);
		if (range >> std::hex >> low >> dash >> high && dash == '-' && line.find(':') > line.find(' '))
		{
			inside = at >= low && at < high;
			continue;
		}
		if (inside && line.rfind("VmFlags:", 0) == 0)
			return line;
	}
	return "";
}

// A block asked for while the program starts, before any test runs: the test below looks at
// where it lies, whichever tests ran before it (the later blocks of a long run come from
// wherever the tests before left free room).
void* const g_StartupBlock = std::malloc(48);
} // namespace
#endif

// The settings hold from the allocator's first region on: the blocks of the start-up, the
// first asked for, lie in memory advised for large pages ("hg"), as the later ones do.
TEST(Allocator, TheFirstBlocksLieInMemoryAdvisedForLargePages)
{
#if defined(ZORV_WITH_MIMALLOC)
	if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
		GTEST_SKIP() << "the kernel has no transparent large pages";
	ASSERT_NE(g_StartupBlock, nullptr);
	const std::string flags = MappingFlags(g_StartupBlock);
	ASSERT_FALSE(flags.empty());
	EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
#else
	GTEST_SKIP() << "built with the C library's allocator";
#endif
}
