// Fuzz target: the text lexer and the reader over arbitrary bytes, read as a tree of
// persistent objects with generic skipping. Besides crashes and sanitizer reports, the
// tree written back as text must read back to the same text, the lexer must give the
// same tokens at the same lines as the plain character-by-character lexer, and the
// reader over the lexer's token views must build the same tree as over the plain
// lexer's copied tokens, also when the input is read from a file in windows and one of
// them ends inside it (where the first byte of the input says), so that the views held
// by the reader must outlive the window they were taken from. The reader's statements,
// block reads and logged Unexpected and Malformed lines (with their line numbers) must
// also be the same over the text lexer's one-step statement read as over the plain
// lexer's token by token reads. Words of the input added as run-time keywords, and
// then reset, must show in the very next read.

#include "generictree.h"

#include "../common/plaintextlexer.h"
#include "../common/statementrecord.h"

#include "files/discfile.h"
#include "files/keywords.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
void CheckSameTokens(const uint8_t* data, size_t size)
{
	CBlob blob(data, size);
	CMemoryFile fastFile(&blob, false, CFile::MODE_TEXT);
	CMemoryFile plainFile(&blob, false, CFile::MODE_TEXT);
	CTextLexer fast(fastFile);
	CPlainTextLexer plain(plainFile);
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
// The lexer remembers the answers for the words it met last, "no keyword" and run-time
// ids included. The input's words become run-time keywords between two reads and are
// reset before a third: each read must give the plain lexer's ids for the table as it
// stands then.
void CheckSameTokensAcrossKeywordChanges(const uint8_t* data, size_t size)
{
	ResetRunTimeKeywords();
	CheckSameTokens(data, size);
	{
		CBlob blob(data, size);
		CMemoryFile file(&blob, false, CFile::MODE_TEXT);
		CPlainTextLexer plain(file);
		for (int added = 0; added < 32 && plain.ReadToken();)
		{
			const CToken& token = plain.GetToken();
			if (token.GetId() == TOKEN_STRING && token.GetLength() > 0)
			{
				GetOrAddKeywordId(CString(token.GetText()));
				++added;
			}
		}
	}
	CheckSameTokens(data, size);
	ResetRunTimeKeywords();
	CheckSameTokens(data, size);
}

// The tree of the text as the plain lexer reads it, written.
std::string PlainTree(const std::string& text)
{
	CBlob blob(text.data(), text.size());
	CReader reader(std::make_unique<CPlainTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
	               "fuzz");
	CGenericNode tree;
	tree.ReadBlock(reader);
	return GenericTree::Write(tree, false);
}

// The same for the fast lexer reading the text from a disc file, in windows of 32768
// bytes.
std::string TreeFromDisc(const std::string& text)
{
	static const std::string path = "/tmp/zorv_text_reader_fuzz_" + std::to_string(::getpid()) + ".txt";
	FILE* file = std::fopen(path.c_str(), "wb");
	if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0)
		std::abort();
	CGenericNode tree;
	{
		CReader reader(std::make_unique<CTextLexer>(CString(path.c_str())), "fuzz");
		tree.ReadBlock(reader);
	}
	std::remove(path.c_str());
	return GenericTree::Write(tree, false);
}

void CheckSameTree(const std::string& fast, const std::string& plain, const char* how)
{
	if (fast == plain)
		return;
	std::fprintf(stderr, "The reader builds different trees (%s):\n--- fast\n%s\n--- plain\n%s\n", how, fast.c_str(),
	             plain.c_str());
	std::abort();
}

void CheckSameStatements(const uint8_t* data, size_t size)
{
	CBlob plainBlob(data, size);
	CBlob fastBlob(data, size);
	const std::string plain = StatementRecord::ReadAll(
	    std::make_unique<CPlainTextLexer>(std::make_unique<CMemoryFile>(&plainBlob, false, CFile::MODE_TEXT)));
	const std::string fast = StatementRecord::ReadAll(
	    std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&fastBlob, false, CFile::MODE_TEXT)));
	CheckSameTree(fast, plain, "statements and reports");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Every reset of the run-time keywords publishes a new keyword map and keeps the old
	// one for readers on other threads, so a reset costs time and memory (one in eight
	// inputs ran a fuzzing run of 15 minutes out of its 2 GB): one input in 32 (by its
	// size) goes through the keyword changes, the others are read once.
	if (size % 32 == 0)
		CheckSameTokensAcrossKeywordChanges(data, size);
	else
		CheckSameTokens(data, size);
	CheckSameStatements(data, size);
	CGenericNode tree;
	GenericTree::Read(data, size, false, tree);
	const std::string written = GenericTree::CheckStable(tree, false);
	const std::string text(reinterpret_cast<const char*>(data), size);
	CheckSameTree(written, PlainTree(text), "memory");

	// Spaces before the input make the first window of the file end at one of the
	// input's first 256 bytes (its first byte says which); spaces after it fill the next
	// window, so that its bytes take the place of the first's. The spaces after it may
	// join a string the input leaves open: the plain lexer reads the same text.
	constexpr size_t WINDOW = 32768;
	if (size > 0)
	{
		std::string padded(WINDOW - data[0], ' ');
		padded += text;
		padded.append(WINDOW, ' ');
		CheckSameTree(TreeFromDisc(padded), PlainTree(padded), "across a window's end");
	}
	return 0;
}
