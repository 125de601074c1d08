// The reader over the text lexer, which reads a statement's key, "=" and value in one
// step, against the reader over the plain lexer, which peeks at and reads each token in
// turn: every statement must come out with the same key, value and line, every block
// reader (objects, ids, bare lists, skipped blocks) must leave the same next token, and
// the same Unexpected and Malformed lines must be logged with the same line numbers,
// for the game's data and the fixtures, for the malformed shapes of a statement and for
// many random inputs.

#include "files/blob.h"
#include "files/discfile.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/persistent.h"
#include "files/reader.h"

#include "../common/plaintextlexer.h"
#include "../common/statementrecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

namespace
{
using StatementRecord::ReadAll;

void ExpectSameReading(const std::string& text, const std::string& what)
{
	CBlob plainBlob(text.data(), text.size());
	CBlob fastBlob(text.data(), text.size());
	const std::string plain =
	    ReadAll(std::make_unique<CPlainTextLexer>(std::make_unique<CMemoryFile>(&plainBlob, false, CFile::MODE_TEXT)));
	const std::string fast =
	    ReadAll(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&fastBlob, false, CFile::MODE_TEXT)));
	ASSERT_EQ(plain, fast) << what;
}
}  // namespace

TEST(ReaderEquivalence, MalformedStatementShapes)
{
	const std::string cases[] = {
		"a = 1 b = 2",
		"key",
		"key =",
		"key = }",
		"outer = { key } after = 1",
		"outer = { key = } after = 1",
		"{ x = 1 } y = 2",
		"a = { b = { c = 1 } } } d = 2",
		"id_ = { id = 7 type = 3 } idx = { id = 1 type = 2 machineid = 3 } ida = { x = 1 }",
		"abcde = { = = } 12 = 13",
		"ab = { k = 1 k2 = { 1 2 } k3 } tail = 1",
		"abc = { skipped = { deeper } } \"quoted key\" = \"value\"\"s\" # comment\n last = 0x10",
		"abcd = { a = 1 \n\n b = 2 \n } = = = 5",
		"x = {",
		"x = { y = \"open",
		"list = { 1 2 3 } empty = { } words = yes",
	};
	for (const std::string& text : cases)
		ExpectSameReading(text, text);
}

TEST(ReaderEquivalence, StatementsWithTheirPartsSideBySide)
{
	// The "=" right after its key and the value right after the "=", as saves are
	// written: every kind of token in each place, and the input ending in each.
	const std::string cases[] = {
		"a=1 b=word c=\"text\" d=yes",
		"a=1\nb=2\n\tc=-3.5\n",
		"a==1 b=}",
		"outer={a=1}after=2",
		"outer={\n\tkey=value\n}\n",
		"\"quoted\"=\"value\"\"s\"x=1",
		"a=#comment\n1 b=;c\n2 c=!x\n3",
		"a=(b)c=,d=\"\"",
		"a=",
		"a=word",
		"a",
		"a={",
		"1936.1.1={owner=GER}",
		"id={id=7 type=3}x=1",
		"a=\xA7\xFB b=w\xA2rd",
		"key= value key =value key = value",
		"a\n=1\nb\n=\nword\nc\n=x\n",
		// Blocks opened as saves write them ("{" alone on the line after the "="), at
		// several depths, one of them left open at the end, and shapes near them.
		"x=1\nouter=\n{\n\tinner=\n\t{\n\t\tk=1\n\t}\n\tnext=\n\t{\n\t\tdeep=\n\t\t{\n\t\t\tk=2\n",
		"a=\n{\n}\nb=\n{\n\t}\nc=\n\t{\n\t\tk=1\n}\nd=\n{\n\t\t\tk=1\n}\ne=\n{\n\tk=\n\t{\n\t\t",
	};
	for (const std::string& text : cases)
		ExpectSameReading(text, text);
}

TEST(ReaderEquivalence, IdBlocksInTheirWrittenShapeAndNearIt)
{
	// The key "a" makes the recorder read its block as an id. Saves write the first
	// shapes; each of the others differs from them in one place.
	const std::string cases[] = {
		"a=\n{\n\tid=12\n\ttype=4713\n}\nb=1",
		"a=\n\t\t{\n\t\t\tid=12\n\t\t\ttype=4713\n\t\t}\nb=1",
		"a={\n\t\t\t\t\t\t\t\t\tid=1\n\t\t\t\t\t\t\ttype=2\n\n\t\t\t\t\t\t\t\n}\nb=1",
		"a={id=1\n\t \ttype=2\n \t}",
		"a = { id = 1 type = 2 } b = 3",
		"a={id=1 type=2}b=3",
		"a={type=3 id=4}",
		"a={idtype=3\r\nid=4\r\n}",
		"a={id=0 type=0}",
		"a={id=999999999 type=65537}",
		"a={id=1234567 type=12345678}",
		"a={id=87654321 type=7654321}",
		"a={id=01 type=2}",
		"a={id=1234567890 type=2}",
		"a={id=-1 type=2}",
		"a={id=1a type=2}",
		"a={id=1.5 type=2}",
		"a={ID=1 type=2}",
		"a={id=1 id=2}",
		"a={id=1 type=2 machineid=3}",
		"a={id=1\ntype=2 # note\n}",
		"a={id=1 type=\"2\"}",
		"a={id=1 type={2}}",
		"a={id=1 type=2",
		"a={id=1 type=2}}",
		"a={id=1 type=2 \"",
		"a={id= 1 type=2}",
		"a={ id=1 type =2 }",
		"a={id=1,type=2}",
		// Fewer tabs than blocks open (the keys of five letters are objects), where
		// taking that many would land on an id's shape: before a key, and before the "}".
		"outer={a={\nxxid=1\nxxtype=2\n}}",
		"outer={inner={a={\n\t\t\tid=1\n\t\t\ttype=2\n}x\n\t\t}\n\t}\n}",
	};
	for (const std::string& text : cases)
		ExpectSameReading(text, text);
	// Near the end of the text that is read in place: the last quote ends the window.
	ExpectSameReading("a={id=1 type=2}\"" + std::string(80, ' ') + "\"", "before the last quote");
	ExpectSameReading("a={id=1 type=2\"" + std::string(80, ' ') + "}", "across the last quote");
	ExpectSameReading("a={id=1 type=2\n\t\t\"" + std::string(80, ' ') + "}", "tabs up to the last quote");
	ExpectSameReading("a={id=1\n\t\"" + std::string(80, ' ') + "type=2}", "a key behind the last quote");
}

TEST(ReaderEquivalence, RunTimeKeywordsAddedAndResetWhileBlocksAreRead)
{
	// Blocks of one kind repeat their keys in one order, as saves do. A loader that makes
	// a key a keyword, or resets the run-time keywords, between two statements must find
	// that key's next occurrence with its new id, however often the same key followed the
	// same key before. Both readers make the same changes at the same statements.
	std::string text;
	for (int block = 0; block < 8; ++block)
		text += "entry=\n{\n\tzorv_rk_a=1\n\tzorv_rk_b=2\n\towner=3\n\tzorv_rk_c={ zorv_rk_b=4 }\n}\n";
	struct SChanges : public CPersistent
	{
		std::string& m_Out;
		int& m_Count;
		explicit SChanges(std::string& out, int& count) : m_Out(out), m_Count(count) {}
		void ReadToken(CReader& reader, int key) override
		{
			m_Out += std::to_string(key) + "|" + reader.GetKey().GetString().GetStdString() + "\n";
			const int at = m_Count++;
			if (at == 12)
				GetOrAddKeywordId("zorv_rk_b");
			else if (at == 30)
				ResetRunTimeKeywords();
			else if (at == 31)
			{
				// The same ids again, for other words.
				GetOrAddKeywordId("zorv_rk_c");
				GetOrAddKeywordId("zorv_rk_b");
			}
			if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
			{
				SChanges child(m_Out, m_Count);
				reader.ReadObject(child);
			}
		}
	};
	const auto read = [&text](std::unique_ptr<CLexer> lexer) {
		ResetRunTimeKeywords();
		std::string out;
		int count = 0;
		CReader reader(std::move(lexer), "changes.txt");
		SChanges root(out, count);
		root.ReadBlock(reader);
		return out;
	};
	CBlob plainBlob(text.data(), text.size());
	CBlob fastBlob(text.data(), text.size());
	const std::string plain =
	    read(std::make_unique<CPlainTextLexer>(std::make_unique<CMemoryFile>(&plainBlob, false, CFile::MODE_TEXT)));
	const std::string fast =
	    read(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&fastBlob, false, CFile::MODE_TEXT)));
	EXPECT_EQ(plain, fast);
	EXPECT_NE(plain.find(std::to_string(FIRST_RUN_TIME_KEYWORD_ID + 1) + "|zorv_rk_b"), std::string::npos);
	ResetRunTimeKeywords();
}

TEST(ReaderEquivalence, KeysAcrossTheEndOfAWindow)
{
	// A file read in windows: a key that the window's end cuts right after the key met in
	// that place before ("ab" where "abc" stands) is read whole, "abc", as the plain
	// lexer reads it; at several places around the end of the first window.
	// The process number keeps runs of several builds at once, which share the folder, apart.
	const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) /
	                                   ("zorv_keys_across_windows_" + std::to_string(::getpid()) + ".txt");
	const std::string head = "block=\n{\n";  // a key of five letters: read as an object
	const std::string pair = "\tx=1\n\tab=2\n";
	const std::string cut = "\tx=1\n\tab";
	for (size_t end = 32768 - 3; end <= 32768 + 3; ++end)
	{
		// Pairs, and newlines before them, so that the cut "ab" ends at end.
		const size_t pairs = (end - head.size() - cut.size()) / pair.size();
		std::string text = head + std::string(end - head.size() - cut.size() - pairs * pair.size(), '\n');
		for (size_t i = 0; i < pairs; ++i)
			text += pair;
		text += cut;
		text += "c=3\n\tx=4\n\tab=5\n}\n";
		{
			std::ofstream out(path, std::ios::binary);
			out << text;
		}
		const CString name(path.string().c_str());
		const std::string plain =
		    ReadAll(std::make_unique<CPlainTextLexer>(std::make_unique<CBufferedDiscFile>(name, CFile::MODE_TEXT)));
		const std::string fast = ReadAll(std::make_unique<CTextLexer>(name));
		ASSERT_EQ(plain, fast) << "cut at " << end;
	}
	std::filesystem::remove(path);
}

TEST(ReaderEquivalence, EveryTextFileOfTheDataAndTheFixtures)
{
	size_t files = 0;
	for (const char* root : {ZORV_DATA, ZORV_FIXTURES})
	{
		for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
		{
			const std::string extension = entry.path().extension().string();
			if (!entry.is_regular_file() || (extension != ".txt" && extension != ".gfx" && extension != ".gui" &&
			                                 extension != ".map" && extension != ".sav" && extension != ".zorv"))
				continue;
			const CString path(entry.path().string().c_str());
			const std::string plain =
			    ReadAll(std::make_unique<CPlainTextLexer>(std::make_unique<CBufferedDiscFile>(path, CFile::MODE_TEXT)));
			const std::string fast = ReadAll(std::make_unique<CTextLexer>(path));
			ASSERT_EQ(plain, fast) << entry.path();
			++files;
		}
	}
	EXPECT_GT(files, 20u);
}

TEST(ReaderEquivalence, RandomInputs)
{
	const std::string alphabet = std::string("{{}}===\"#;( ),.-  \t\n\n") + "0123456789";
	const std::string words[] = {"id", "type", "machineid", "province", "a", "ab", "abc", "abcd", "abcde", "yes", "-5", "12"};
	std::mt19937 random(1937);
	for (int round = 0; round < 3000; ++round)
	{
		std::string text;
		const int pieces = static_cast<int>(random() % 80);
		for (int i = 0; i < pieces; ++i)
		{
			if (random() % 2 == 0)
				text += words[random() % std::size(words)];
			else
				text += alphabet[random() % alphabet.size()];
		}
		ExpectSameReading(text, "round " + std::to_string(round) + ": " + text);
		if (HasFatalFailure())
			return;
	}
}
