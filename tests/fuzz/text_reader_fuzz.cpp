// Fuzz target: the text lexer and the reader over arbitrary bytes, read as a tree of
// persistent objects with generic skipping. Besides crashes and sanitizer reports, the
// tree written back as text must read back to the same text.

#include "generictree.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CGenericNode tree;
	GenericTree::Read(data, size, false, tree);
	GenericTree::CheckStable(tree, false);
	return 0;
}
