#include "platform/largepages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A block in use is marked (and moved into large pages where the kernel can) with its
// contents unchanged; a second call right after finds nothing new to mark.
TEST(LargePages, ABlockInUseIsMarkedOnceAndKeepsItsContents)
{
	std::vector<uint32_t> block((24u << 20) / sizeof(uint32_t));
	for (size_t at = 0; at < block.size(); ++at)
		block[at] = static_cast<uint32_t>(at * 2654435761u);

	const SLargePageReport first = AdviseLargePages();
	const SLargePageReport second = AdviseLargePages();

	if (LargePagesAllowed())
	{
		// The block spans at least 11 whole large pages of its own.
		EXPECT_GE(first.advisedBytes, size_t(22) << 20);
		EXPECT_LE(first.collapsedBytes, first.advisedBytes);
	}
	else
		EXPECT_EQ(first.advisedBytes, 0u);
	EXPECT_EQ(second.advisedBytes, 0u);
	EXPECT_EQ(second.collapsedBytes, 0u);
	for (size_t at = 0; at < block.size(); ++at)
		ASSERT_EQ(block[at], static_cast<uint32_t>(at * 2654435761u)) << at;
}
