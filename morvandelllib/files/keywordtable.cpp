// The built-in keyword list as a constant table, expanded from files/keywordlist.h.

#include "files/keywords.h"

#include <iterator>

namespace
{
constexpr SKeyword BUILT_IN_KEYWORDS[] = {
#define ZORV_KEYWORD(id, name) {id, #name},
#define ZORV_RESERVED(id) {id, "__reserved_" #id},
#include "files/keywordlist.h"
#undef ZORV_KEYWORD
#undef ZORV_RESERVED
};

// The list must run 11, 21, 22, ... 1877 without gaps, so that every built-in id has
// its text and run-time ids start right after it.
constexpr bool IsInIdOrder()
{
	int expected = 11;
	for (const SKeyword& keyword : BUILT_IN_KEYWORDS)
	{
		if (keyword.m_Id != expected)
			return false;
		expected = expected == 11 ? 21 : expected + 1;
	}
	return expected == FIRST_RUN_TIME_KEYWORD_ID;
}

static_assert(std::size(BUILT_IN_KEYWORDS) == 1858, "the built-in list holds ids 11 and 21..1877");
static_assert(IsInIdOrder(), "the built-in list is in id order without gaps");
} // namespace

int GetBuiltInKeywordCount()
{
	return static_cast<int>(std::size(BUILT_IN_KEYWORDS));
}

const SKeyword* GetBuiltInKeyword(int index)
{
	return &BUILT_IN_KEYWORDS[index];
}
