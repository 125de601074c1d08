#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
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
