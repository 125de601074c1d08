// Tokens that are views of the text lexer's buffer: a statement's key and value must
// read the same as from the plain lexer however the buffer's windows fall, also when
// the window changes between the key and its value; and a token kept by a caller is a
// copy that stays right after the lexer has moved on or gone.

#include "files/blob.h"
#include "files/discfile.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"

#include "../common/plaintextlexer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
// Statements with white space, comments and line breaks of random lengths between
// their parts, so that the windows of the lexer end at every kind of place: inside a
// key, between a key and its "=", between the "=" and the value, inside a value.
std::string VariedStatements(size_t size, bool quotes, unsigned seed)
{
	static const char* const values[] = {"12", "-0.25", "1936.1.1", "yes", "GER", "0x1F", "infantry_brigade", "5a"};
	std::mt19937 random(seed);
	const auto gap = [&random]() {
		std::string text;
		const unsigned kind = random() % 8;
		if (kind == 0)
			text += " # a comment\n";
		text.append(random() % 5, kind < 4 ? ' ' : '\t');
		if (kind == 7)
			text += "\n";
		return text;
	};
	std::string text;
	for (int n = 0; text.size() < size; ++n)
	{
		const unsigned open = random() % 9;
		if (open == 0)
		{
			text += "block_" + std::to_string(n) + gap() + "=" + gap() + "{" + gap();
			continue;
		}
		if (open == 1)
		{
			text += "}" + gap();
			continue;
		}
		text += "key_" + std::string(random() % 40, 'k') + std::to_string(n) + gap() + "=" + gap();
		if (quotes && random() % 3 == 0)
			text += "\"a string " + std::to_string(n) + (random() % 7 == 0 ? " with \"\"quotes\"\"" : "") + "\"";
		else
			text += values[random() % 8];
		text += gap() + "\n";
	}
	return text;
}

// Every statement as the reader gives it: key, value and line, taken after the reader
// has peeked at the next token (which may move the lexer to its next window).
std::vector<std::string> Statements(CLexer& lexer)
{
	std::vector<std::string> statements;
	CReader reader(lexer, "views.txt");
	while (reader.ReadNext())
	{
		if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
			reader.EnterBlock();
		reader.PeekToken();
		const CToken& key = reader.GetKey();
		const CToken& value = reader.GetValue();
		statements.push_back(std::to_string(key.GetId()) + "|" + key.GetString().GetStdString() + "|" +
		                     std::to_string(value.GetId()) + "|" + std::string(value.GetText()) + "|" +
		                     std::to_string(reader.GetLineNumber()));
		if (reader.PeekToken().Is(TOKEN_CLOSE_BRACE))
			lexer.ReadToken();
	}
	return statements;
}

std::vector<std::string> PlainStatements(const std::string& text)
{
	CBlob blob(text.data(), text.size());
	CMemoryFile file(&blob, false, CFile::MODE_TEXT);
	CPlainTextLexer lexer(file);
	return Statements(lexer);
}

void ExpectSameStatements(const std::vector<std::string>& plain, const std::vector<std::string>& fast, const char* what)
{
	ASSERT_EQ(plain.size(), fast.size()) << what;
	for (size_t i = 0; i < plain.size(); ++i)
		ASSERT_EQ(plain[i], fast[i]) << what << ", statement " << i;
}

class TokenViews : public ::testing::Test
{
protected:
	void TearDown() override
	{
		if (!m_Path.empty())
			std::filesystem::remove(m_Path);
	}
	const std::string& WriteFile(const std::string& text)
	{
		m_Path = (std::filesystem::temp_directory_path() / ("zorv_tokenviews_" + std::to_string(::getpid()) + ".txt")).string();
		std::ofstream(m_Path, std::ios::binary) << text;
		return m_Path;
	}
	std::string m_Path;
};
}  // namespace

TEST_F(TokenViews, StatementsReadAsFromThePlainLexerWhereverTheWindowsEnd)
{
	for (const bool quotes : {false, true})
	{
		const std::string text = VariedStatements(600 * 1024, quotes, quotes ? 7u : 8u);
		const std::vector<std::string> plain = PlainStatements(text);
		ASSERT_GT(plain.size(), 10000u);

		// A memory file: in place up to its last quote, the rest in copied chunks.
		CBlob blob(text.data(), text.size());
		CMemoryFile memory(&blob, false, CFile::MODE_TEXT);
		CTextLexer inMemory(memory);
		ExpectSameStatements(plain, Statements(inMemory), quotes ? "memory, quotes" : "memory");

		// A disc file the lexer opens itself: read in chunks of known size.
		CTextLexer fromDisc(CString(WriteFile(text).c_str()));
		ExpectSameStatements(plain, Statements(fromDisc), quotes ? "disc, quotes" : "disc");
	}
}

TEST_F(TokenViews, KeptTokensAreCopiesThatOutliveTheWindowAndTheLexer)
{
	const std::string text = VariedStatements(200 * 1024, true, 11u);
	std::vector<CToken> kept;
	std::vector<std::string> expected;
	{
		CTextLexer lexer(CString(WriteFile(text).c_str()));
		CToken assigned;
		for (int n = 0; lexer.ReadToken(); ++n)
		{
			const CToken& token = lexer.GetToken();
			if (n % 97 != 0)
				continue;
			expected.push_back(std::to_string(token.GetId()) + "|" + token.GetString().GetStdString());
			kept.push_back(token);
			assigned = token;
			EXPECT_FALSE(assigned.IsView());
		}
	}
	ASSERT_GT(kept.size(), 100u);
	for (size_t i = 0; i < kept.size(); ++i)
	{
		EXPECT_FALSE(kept[i].IsView());
		EXPECT_EQ(std::to_string(kept[i].GetId()) + "|" + std::string(kept[i].GetText()), expected[i]) << i;
	}
}

TEST_F(TokenViews, TheReadersTokensSurviveTheEndOfTheInputAndTheLexer)
{
	// The input ends in a chunk after the first one; the last key and value were views
	// of it and must hold their texts when the lexer has read to the end and is gone.
	const std::string text = std::string(40000, ' ') + "last_key = last_value";
	CToken key;
	CToken value;
	{
		CTextLexer lexer(CString(WriteFile(text).c_str()));
		CReader reader(lexer, "views.txt");
		ASSERT_TRUE(reader.ReadNext());
		EXPECT_EQ(reader.PeekToken().GetId(), TOKEN_END_OF_FILE);
		EXPECT_EQ(reader.GetKey().GetString(), CString("last_key"));
		EXPECT_EQ(reader.GetValue().GetString(), CString("last_value"));
		key = reader.GetKey();
		value = reader.GetValue();
	}
	EXPECT_STREQ(key.GetText(), "last_key");
	EXPECT_STREQ(value.GetText(), "last_value");
}

TEST(TokenViewConversions, ReadOnlyTheViewsOwnBytes)
{
	// Each value is followed by bytes that would change what it converts to if a
	// conversion read past its end: a dot and digits, another number, letters.
	struct SCase
	{
		const char* m_Source;
		int m_Int;
		int32_t m_Thousandths;
		bool m_Bool;
	};
	const SCase cases[] = {
		{"v=12\n.5", 12, 12000, false},        {"v=-0.25 7", 0, -250, false},  {"v=7,8", 7, 7000, false},
		{"v=\"42\"1.5", 42, 42000, false},     {"v=0{1}", 0, 0, false},         {"v=-3;9\n", -3, -3000, false},
		{"v=1.5=2", 1, 1500, false},            {"v=\"yes\"terday", 0, 0, true}, {"v=no\nw", 0, 0, false},
		{"v=123456789 0", 123456789, -1097262584, false},
	};
	for (const SCase& test : cases)
	{
		CBlob blob(test.m_Source, std::strlen(test.m_Source));
		CMemoryFile file(&blob, false, CFile::MODE_TEXT);
		CTextLexer lexer(file);
		CReader reader(lexer, "views.txt");
		ASSERT_TRUE(reader.ReadNext()) << test.m_Source;
		const CToken& value = reader.GetValue();
		ASSERT_TRUE(value.IsView()) << test.m_Source;
		const std::string source = test.m_Source;
		if (source.find("yes") != std::string::npos || source.find("no") != std::string::npos)
		{
			bool flag = !test.m_Bool;
			ASSERT_TRUE(value.GetBool(flag)) << test.m_Source;
			EXPECT_EQ(flag, test.m_Bool) << test.m_Source;
		}
		else
		{
			int32_t raw = -1;
			ASSERT_TRUE(value.ParseFixedPointRaw(raw)) << test.m_Source;
			EXPECT_EQ(raw, test.m_Thousandths) << test.m_Source;
			EXPECT_TRUE(value.IsView()) << test.m_Source << ": plain decimals convert without a copy";
			int number = -1;
			ASSERT_TRUE(value.ScanInt(number)) << test.m_Source;
			EXPECT_EQ(number, test.m_Int) << test.m_Source;
			continue;
		}
		EXPECT_TRUE(value.IsView()) << test.m_Source << ": yes and no convert without a copy";
	}
}
