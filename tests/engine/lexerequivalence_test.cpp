// The fast text lexer against the plain one: the same tokens, texts and line numbers,
// and the same error lines, for every text file of the game's data and the test
// fixtures, for the tricky cases of the format, and for many random inputs. Chunk
// boundaries are crossed on purpose: a word, a string or a comment split between two
// windows must read as if it were whole.

#include "files/blob.h"
#include "files/discfile.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"

#include "../common/logcapture.h"
#include "../common/plaintextlexer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
struct SLexed
{
	std::vector<std::string> m_Tokens;  // "id|text|line" per token
	std::string m_Errors;
};

SLexed LexerEquivalenceLex(CLexer& lexer)
{
	SLexed result;
	CCapturedLog log;
	while (lexer.ReadToken())
	{
		const CToken& token = lexer.GetToken();
		result.m_Tokens.push_back(std::to_string(token.GetId()) + "|" +
		                          std::string(token.GetText(), static_cast<size_t>(token.GetLength())) + "|" +
		                          std::to_string(lexer.GetLineNumber()));
	}
	for (const CCapturedLog::SLine& line : log.Lines())
		result.m_Errors += line.m_Text + "\n";
	return result;
}

SLexed LexFast(const std::string& text)
{
	CBlob blob(text.data(), text.size());
	CMemoryFile file(&blob, false, CFile::MODE_TEXT);
	CTextLexer lexer(file);
	return LexerEquivalenceLex(lexer);
}

SLexed LexPlain(const std::string& text)
{
	CBlob blob(text.data(), text.size());
	CMemoryFile file(&blob, false, CFile::MODE_TEXT);
	CPlainTextLexer lexer(file);
	return LexerEquivalenceLex(lexer);
}

void ExpectSame(const std::string& text, const std::string& what)
{
	const SLexed plain = LexPlain(text);
	const SLexed fast = LexFast(text);
	ASSERT_EQ(plain.m_Tokens.size(), fast.m_Tokens.size()) << what;
	for (size_t i = 0; i < plain.m_Tokens.size(); ++i)
		ASSERT_EQ(plain.m_Tokens[i], fast.m_Tokens[i]) << what << ", token " << i;
	EXPECT_EQ(plain.m_Errors, fast.m_Errors) << what;
}

// Pads text with white space so that it starts at offset in a window: the lexer reads
// 65536-byte windows from memory files.
std::string At(size_t offset, const std::string& text)
{
	return std::string(offset, ' ') + text;
}
}  // namespace

TEST(LexerEquivalence, EveryTextFileOfTheDataAndTheFixtures)
{
	size_t files = 0;
	for (const char* root : {ZORV_DATA, ZORV_FIXTURES})
	{
		for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
		{
			const std::string extension = entry.path().extension().string();
			if (!entry.is_regular_file() || (extension != ".txt" && extension != ".lua" && extension != ".map" &&
			                                 extension != ".gfx" && extension != ".gui" && extension != ".sav" &&
			                                 extension != ".csv" && extension != ".zorv"))
				continue;
			// Read through the disc file as the game does, so the lexer's own file path is
			// the one compared.
			CTextLexer fast(CString(entry.path().string().c_str()));
			CPlainTextLexer plain(std::make_unique<CBufferedDiscFile>(CString(entry.path().string().c_str()), CFile::MODE_TEXT));
			const SLexed a = LexerEquivalenceLex(plain);
			const SLexed b = LexerEquivalenceLex(fast);
			ASSERT_EQ(a.m_Tokens, b.m_Tokens) << entry.path();
			EXPECT_EQ(a.m_Errors, b.m_Errors) << entry.path();
			++files;
		}
	}
	EXPECT_GT(files, 20u);
}

TEST(LexerEquivalence, TrickyCasesAtEveryPlaceOfAWindow)
{
	const std::string longWord(300, 'w');
	const std::string cases[] = {
		"key=value\n",
		"a={b=1 c=\"x\"\"y\" d=-2.5}\n",
		"  \t\r\n\v\f  word\r\nnext",
		"word#comment\n!bang;semi\nend",
		"\"open string\nover lines",
		"block = { open",
		longWord + "=" + longWord + "\n\"" + longWord + "\"",
		"Province=PROVINCE prOVince 1936.1.1 .5 5a -x yes NO",
		std::string("ctl\x01word\x1f" "after\x7f\xA7Ycolour\xff") + std::string(1, '\0') + "nul",
		"a(b)c,d;e\n=\"\"\"\"\"",
		"x\n\n\n\"a\nb\nc\"\n\ny",
		"sixteen_letters_=sixteen_letters_x fifteen_letters=1234567890123456",
		// Indentation after a word's newline: more tabs than one 8-byte step takes, exactly
		// 7 and 8, a tab run cut by a space or a newline, and the input ending in tabs.
		"w\n\t\t\t\t\t\t\t\t\t\tx=y\n\t\t\t\t\t\t\t{\n\t}\nz=1\n\t\t\t\t\t\t\t\t\"s\"\nq\n\t \tr\n\t\n\tt\n\t\t",
	};
	for (const std::string& text : cases)
	{
		ExpectSame(text, text);
		for (size_t offset : {65536 - 40, 65536 - 17, 65536 - 16, 65536 - 9, 65536 - 2, 65536 - 1, 65536})
			ExpectSame(At(offset, text), "at " + std::to_string(offset) + ": " + text);
	}
	// Several windows in a row inside one string and one comment.
	ExpectSame("\"" + std::string(200000, 'q') + "\" after", "long string");
	ExpectSame("#" + std::string(200000, 'c') + "\nafter", "long comment");
}

TEST(LexerEquivalence, TokensAcrossScanBlocks)
{
	// Words and strings are scanned 16 bytes at a time and copied in fixed blocks: every
	// token kind of every length from 1 to past several scan blocks, after every lead
	// from 0 to 64 bytes, ends in a later block than it starts in somewhere.
	for (size_t length : {1, 2, 15, 16, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200})
	{
		const std::string word(length, 'w');
		const std::string spaced = std::string(length / 2, 'x') + "\n" + std::string(length - length / 2, 'y');
		std::string tokens = word + "=\"" + spaced + "\" " + word + "#" + spaced + "\n" + std::string(length, '\t') +
		                     "\"" + word + "\"\"" + word + "\"}" + std::string(length, '\n') + word;
		for (size_t lead = 0; lead <= 64; ++lead)
		{
			ExpectSame(std::string(lead, ' ') + tokens, "length " + std::to_string(length) + " lead " + std::to_string(lead));
			if (HasFatalFailure())
				return;
		}
	}
}

TEST(LexerEquivalence, HighBytesLineEndsAndComments)
{
	// Bytes from 0x80 on are word characters, also those that equal a delimiter or white
	// space with the top bit set; CR LF ends a line once; "#", ";" and "!" comments end
	// at the newline, whatever quotes or braces they hold, also at a window's end.
	std::string high;
	for (int c = 0x80; c <= 0xff; ++c)
		high += static_cast<char>(c);
	const std::string cases[] = {
		high + " =" + high + "\n\"" + high + "\"#" + high + "\nend",
		"a\xA2" "z\xFB\xFD\xBB\xBD\xA0\x89\x8A\x8D\xA8\xAC\xA1\xA3=\"\xA2\"\"\xA2\"",
		"a=b\r\nc=\"x\r\ny\"\r\n# comment\r\nd\r\n\r\n{\r\n}\r",
		"x=1 # \"not a string\nname=\"# not a comment\" ; {\n! }\ny=2",
		"#\n#\n;;;\n!#;\n\"",
		"# comment to the end without a newline",
		"word#" + std::string(70, 'c') + "\"" + std::string(70, 'c') + "\nafter\"q\"",
	};
	for (const std::string& text : cases)
	{
		ExpectSame(text, text);
		for (size_t offset : {65536 - 70, 65536 - 64, 65536 - 33, 65536 - 5, 65536 - 1})
			ExpectSame(At(offset, text), "at " + std::to_string(offset) + ": " + text);
	}
}

TEST(LexerEquivalence, RandomInputs)
{
	// Inputs drawn from the bytes that matter to the format, with runs of letters so
	// that words of every length and keywords occur.
	const std::string alphabet = std::string("{}=\"#!;(),.- \t\r\n\x01\xA7\xA2\xFB") + "0123456789";
	const std::string words[] = {"id", "type", "province", "owner", "Controller", "date", "yes", "history", "abcdefghijklmnop", "a_much_longer_word_than_a_block"};
	std::mt19937 random(1936);
	for (int round = 0; round < 3000; ++round)
	{
		std::string text;
		const int pieces = static_cast<int>(random() % 60);
		for (int i = 0; i < pieces; ++i)
		{
			if (random() % 3 == 0)
				text += words[random() % std::size(words)];
			else
				text += alphabet[random() % alphabet.size()];
		}
		if (round % 50 == 0)
			text = At(65536 - 1 - random() % 40, text);
		ExpectSame(text, "round " + std::to_string(round));
		if (HasFatalFailure())
			return;
	}
}

TEST(LexerEquivalence, RunTimeKeywordsAddedAndResetBetweenReads)
{
	// The fast lexer remembers the answers for words it met last, "no keyword" and
	// run-time ids included; keywords added at run time and a reset that hands the same
	// ids to other words must show in the very next read, word by word.
	const std::vector<std::string> words = {"zorv_rt_a", "zorv_rt_b", "ZORV_RT_A", "zorv_rt_sixteen_", "zorv_rt_longer_than_16", "qz", "owner", "GER", "Zorv_Rt_C"};
	std::string text;
	for (int repeat = 0; repeat < 3; ++repeat)
	{
		for (const std::string& word : words)
			text += word + " = { " + word + " }\n";
	}
	const auto expectIds = [&](const std::map<std::string, int>& expected, const std::string& what) {
		const SLexed fast = LexFast(text);
		ExpectSame(text, what);
		ASSERT_EQ(fast.m_Tokens.size(), words.size() * 3 * 5) << what;
		for (size_t i = 0; i < fast.m_Tokens.size(); i += 5)
		{
			const std::string& word = words[(i / 5) % words.size()];
			std::string folded = word;
			for (char& c : folded)
				c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
			const auto found = expected.find(folded);
			const int id = word == "owner" ? KW_owner : found != expected.end() ? found->second : TOKEN_STRING;
			EXPECT_EQ(fast.m_Tokens[i], std::to_string(id) + "|" + word + "|" + std::to_string(i / 5 + 1)) << what;
			EXPECT_EQ(fast.m_Tokens[i + 3], std::to_string(id) + "|" + word + "|" + std::to_string(i / 5 + 1)) << what;
		}
	};

	ResetRunTimeKeywords();
	expectIds({}, "before any addition");
	ASSERT_EQ(GetOrAddKeywordId("zorv_rt_b"), FIRST_RUN_TIME_KEYWORD_ID);
	expectIds({{"zorv_rt_b", FIRST_RUN_TIME_KEYWORD_ID}}, "one added");
	ASSERT_EQ(GetOrAddKeywordId("zorv_rt_A"), FIRST_RUN_TIME_KEYWORD_ID + 1);
	ASSERT_EQ(GetOrAddKeywordId("zorv_rt_longer_than_16"), FIRST_RUN_TIME_KEYWORD_ID + 2);
	ASSERT_EQ(GetOrAddKeywordId("ger"), FIRST_RUN_TIME_KEYWORD_ID + 3);
	expectIds({{"zorv_rt_b", FIRST_RUN_TIME_KEYWORD_ID},
	           {"zorv_rt_a", FIRST_RUN_TIME_KEYWORD_ID + 1},
	           {"zorv_rt_longer_than_16", FIRST_RUN_TIME_KEYWORD_ID + 2},
	           {"ger", FIRST_RUN_TIME_KEYWORD_ID + 3}},
	          "four added");

	// The same ids for other words, in another order.
	ResetRunTimeKeywords();
	expectIds({}, "after the reset");
	ASSERT_EQ(GetOrAddKeywordId("ZORV_RT_C"), FIRST_RUN_TIME_KEYWORD_ID);
	ASSERT_EQ(GetOrAddKeywordId("zorv_rt_sixteen_"), FIRST_RUN_TIME_KEYWORD_ID + 1);
	ASSERT_EQ(GetOrAddKeywordId("QZ"), FIRST_RUN_TIME_KEYWORD_ID + 2);
	ASSERT_EQ(GetOrAddKeywordId("zorv_rt_b"), FIRST_RUN_TIME_KEYWORD_ID + 3);
	expectIds({{"zorv_rt_c", FIRST_RUN_TIME_KEYWORD_ID},
	           {"zorv_rt_sixteen_", FIRST_RUN_TIME_KEYWORD_ID + 1},
	           {"qz", FIRST_RUN_TIME_KEYWORD_ID + 2},
	           {"zorv_rt_b", FIRST_RUN_TIME_KEYWORD_ID + 3}},
	          "re-added in another order");
	ResetRunTimeKeywords();
	expectIds({}, "after the second reset");
}

TEST(LexerEquivalence, RunTimeKeywordsAddedBetweenTwoTokensOfOneRead)
{
	// A caller that makes a word a keyword while it reads (as loaders of definitions do)
	// finds the word's next occurrence with its new id, the very next token included,
	// also far into a large file: one lexer, keywords added and reset between tokens.
	const std::string words[] = {"zorv_mid_a", "zorv_mid_b", "ZORV_MID_A", "zorv_mid_longer_than_sixteen", "qz"};
	std::string text(70000, ' ');
	for (int repeat = 0; repeat < 4; ++repeat)
	{
		for (const std::string& word : words)
			text += word + "=" + word + " " + word + "\n";
	}
	for (const int resetAt : {-1, 20, 41})
	{
		ResetRunTimeKeywords();
		CBlob blob(text.data(), text.size());
		CMemoryFile fastFile(&blob, false, CFile::MODE_TEXT);
		CMemoryFile plainFile(&blob, false, CFile::MODE_TEXT);
		CTextLexer fast(fastFile);
		CPlainTextLexer plain(plainFile);
		int index = 0;
		int added = 0;
		for (;; ++index)
		{
			const bool more = fast.ReadToken();
			ASSERT_EQ(plain.ReadToken(), more) << "token " << index;
			if (!more)
				break;
			const CToken& token = fast.GetToken();
			ASSERT_EQ(plain.GetToken().GetId(), token.GetId()) << "token " << index << " " << token.GetText();
			ASSERT_EQ(plain.GetLineNumber(), fast.GetLineNumber()) << "token " << index;
			// Every third bare string becomes a keyword before the next read.
			if (token.Is(TOKEN_STRING) && index % 3 == 0)
			{
				EXPECT_GE(GetOrAddKeywordId(token.GetText()), FIRST_RUN_TIME_KEYWORD_ID);
				++added;
			}
			if (index == resetAt)
				ResetRunTimeKeywords();
		}
		EXPECT_EQ(index, 4 * 5 * 4);
		EXPECT_GT(added, 0);
	}
	ResetRunTimeKeywords();
}

TEST(LexerEquivalence, ManyWordsInTurnsWhileKeywordsChange)
{
	// More distinct words than the lexer keeps answers for, so that words share its places
	// and push each other out, met in turns (two words, again and again: a key and its
	// value) while words become keywords and the run-time keywords are reset in the middle
	// of the read: every token's id is the plain lexer's, whichever of the kept answers it
	// was found in. Many pairs of words, so that some pairs share a place whatever the
	// places are.
	constexpr int WORDS = 1500;
	constexpr int STEPS[] = {1, 2, 3, 5, 8};
	const auto word = [](int i) { return "zorv_turn_" + std::to_string(i % WORDS); };
	std::string text;
	for (int i = 0; i < WORDS; ++i)
	{
		for (const int step : STEPS)
			text += word(i) + "=" + word(i + step) + " " + word(i) + " " + word(i + step) + " yes strength\n";
	}
	ResetRunTimeKeywords();
	CBlob blob(text.data(), text.size());
	CMemoryFile fastFile(&blob, false, CFile::MODE_TEXT);
	CMemoryFile plainFile(&blob, false, CFile::MODE_TEXT);
	CTextLexer fast(fastFile);
	CPlainTextLexer plain(plainFile);
	constexpr int TOKENS = WORDS * 5 * 7;
	int index = 0;
	int added = 0;
	for (;; ++index)
	{
		const bool more = fast.ReadToken();
		ASSERT_EQ(plain.ReadToken(), more) << "token " << index;
		if (!more)
			break;
		const CToken& token = fast.GetToken();
		ASSERT_EQ(plain.GetToken().GetId(), token.GetId()) << "token " << index << " " << token.GetText();
		// Every third bare string becomes a keyword before the next read; the run-time
		// keywords are reset twice.
		if (token.Is(TOKEN_STRING) && index % 3 == 0)
		{
			EXPECT_GE(GetOrAddKeywordId(token.GetText()), FIRST_RUN_TIME_KEYWORD_ID);
			++added;
		}
		if (index == TOKENS / 3 || index == TOKENS * 2 / 3)
			ResetRunTimeKeywords();
	}
	EXPECT_EQ(index, TOKENS);
	EXPECT_GT(added, WORDS);
	ResetRunTimeKeywords();
}

TEST(LexerEquivalence, MemoryFilesFromTheirPositionAroundTheLastQuote)
{
	// A memory file is read in place up to a late double quote and copied from there
	// on; a lexer made over a file already partly read starts at the file's position.
	const std::string tail(70000, 'x');
	const std::string texts[] = {
		"a=\"b\" word",
		"name=\"" + tail + "\"" + tail,
		"word\"",
		"\"",
		"x=\"a\"\"b\"\"\" y=1",
		"key=" + tail + "\"s\" 1.5 {" + tail + "}",
		"no quote at all " + tail,
	};
	for (const std::string& text : texts)
	{
		for (size_t skip : {size_t{0}, size_t{1}, size_t{3}, text.size() - 1, text.size()})
		{
			if (skip > text.size())
				continue;
			CBlob blob(text.data(), text.size());
			char scratch[8];
			CMemoryFile fastFile(&blob, false, CFile::MODE_TEXT);
			CMemoryFile plainFile(&blob, false, CFile::MODE_TEXT);
			for (size_t i = 0; i < skip; ++i)
			{
				ASSERT_TRUE(fastFile.ReadData(scratch, 1));
				ASSERT_TRUE(plainFile.ReadData(scratch, 1));
			}
			CTextLexer fast(fastFile);
			CPlainTextLexer plain(plainFile);
			const SLexed a = LexerEquivalenceLex(plain);
			const SLexed b = LexerEquivalenceLex(fast);
			ASSERT_EQ(a.m_Tokens, b.m_Tokens) << text.substr(0, 40) << " from " << skip;
			EXPECT_EQ(a.m_Errors, b.m_Errors) << text.substr(0, 40) << " from " << skip;
		}
	}
}

TEST(LexerEquivalence, WordsAndStringsAroundTheInPlaceEndOfAMemoryFile)
{
	// A memory file is read in place only up to a double quote with enough bytes of the
	// buffer behind it for whole 16-byte reads; the rest is copied. Words and strings
	// that reach that quote, end just before the file does, or hold doubled quotes near
	// it must read as if the file were one window.
	const std::string heads[] = {"name=\"Infanterie\" ", "x={\"q\"\"q\"}", "w\"", "k=\"line\nbreak\"word", ""};
	const std::string lasts[] = {"\"", "\"\"", "\"s\"", "\"s\"\"", "=\"", "# \"\n"};
	for (const std::string& head : heads)
	{
		for (const std::string& last : lasts)
		{
			for (size_t tail = 0; tail <= 80; ++tail)
			{
				const std::string word = std::string(tail / 2, 'y') + (tail % 2 == 0 ? " " : "\n") + std::string(tail / 2, 'z');
				ExpectSame(head + word + last + word, head + " ... " + last + " tail " + std::to_string(tail));
				if (HasFatalFailure())
					return;
			}
		}
	}
}
