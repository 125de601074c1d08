// Fuzz target: the text lexer and the reader over arbitrary bytes, read as a tree of
// persistent objects with generic skipping. Besides crashes and sanitizer reports, the
// tree written back as text must read back to the same text, the lexer must give the
// same tokens at the same lines as the plain character-by-character lexer, and the
// reader over the lexer's token views must build the same tree as over the plain
// lexer's copied tokens.

#include "generictree.h"

#include "../common/plaintextlexer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void CheckSameTokens(const uint8_t* data, size_t size)
{
	CBlob blob(data, size);
	CMemoryFile fastFile(&blob, false, CFile::MODE_TEXT);
	CMemoryFile plainFile(&blob, false, CFile::MODE_TEXT);
	CTextLexer fast(&fastFile, false);
	CPlainTextLexer plain(&plainFile, false);
	for (size_t index = 0;; ++index)
	{
		const bool more = fast.ReadToken();
		if (more != plain.ReadToken())
		{
			std::fprintf(stderr, "The lexers end at different tokens (token %zu)\n", index);
			std::abort();
		}
		if (!more)
			return;
		const CToken& a = fast.GetToken();
		const CToken& b = plain.GetToken();
		if (a.GetId() != b.GetId() || a.GetLength() != b.GetLength() ||
		    std::memcmp(a.GetText(), b.GetText(), static_cast<size_t>(a.GetLength())) != 0 ||
		    fast.GetLineNumber() != plain.GetLineNumber())
		{
			std::fprintf(stderr, "Token %zu differs: %d \"%s\" line %d against %d \"%s\" line %d\n", index, a.GetId(),
			             a.GetText(), fast.GetLineNumber(), b.GetId(), b.GetText(), plain.GetLineNumber());
			std::abort();
		}
	}
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CheckSameTokens(data, size);
	CGenericNode tree;
	GenericTree::Read(data, size, false, tree);
	const std::string written = GenericTree::CheckStable(tree, false);

	CBlob blob(data, size);
	CReader plainReader(new CPlainTextLexer(new CMemoryFile(&blob, false, CFile::MODE_TEXT), true), "fuzz", true);
	CGenericNode plainTree;
	plainTree.ReadBlock(plainReader);
	const std::string plainWritten = GenericTree::Write(plainTree, false);
	if (written != plainWritten)
	{
		std::fprintf(stderr, "The reader builds different trees:\n--- fast\n%s\n--- plain\n%s\n", written.c_str(),
		             plainWritten.c_str());
		std::abort();
	}
	return 0;
}
