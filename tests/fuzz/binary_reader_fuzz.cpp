// Fuzz target: the binary lexer and the reader over arbitrary bytes (a command or a
// save from another machine), read as a tree of persistent objects with generic
// skipping. The tree written back must read back to the same bytes, in binary and as
// text.

#include "generictree.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	{
		CGenericNode tree;
		GenericTree::Read(data, size, true, tree);
		GenericTree::CheckStable(tree, true);
		GenericTree::CheckStable(tree, false);
	}
	// Keywords that arrive by text are added to this process's table. Forget them now
	// and then, so that the table does not grow over a whole fuzzing run (each reset
	// itself keeps some memory, so not after every input).
	if (GetNextFreeKeywordId() - FIRST_RUN_TIME_KEYWORD_ID > 4096)
		ResetRunTimeKeywords();
	return 0;
}
