// tokdump: prints the tokens of a data file, one per line as "id<TAB>text".
//
//     tokdump [-b | -t] FILE
//
// The form is taken from the content (a text file never holds a NUL byte, a binary
// stream nearly always does: the high bytes of its ids), or forced with -b (binary)
// or -t (text). Control characters in texts are shown escaped ("\n", "\t", "\r",
// "\xNN") so that every token stays on one line.

#include "core/exception.h"
#include "files/blob.h"
#include "files/discfile.h"
#include "files/lexer.h"
#include "files/memoryfile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
void PrintUsage()
{
	std::fprintf(stderr, "usage: tokdump [-b | -t] FILE\n");
}

std::string Escape(const CToken& token)
{
	std::string shown;
	for (int i = 0; i < token.GetLength(); ++i)
	{
		const unsigned char c = static_cast<unsigned char>(token.GetText()[i]);
		switch (c)
		{
		case '\n': shown += "\\n"; break;
		case '\t': shown += "\\t"; break;
		case '\r': shown += "\\r"; break;
		default:
			if (c < 0x20 || c == 0x7F)
			{
				char hex[8];
				std::snprintf(hex, sizeof(hex), "\\x%02X", c);
				shown += hex;
			}
			else
				shown += static_cast<char>(c);
		}
	}
	return shown;
}

bool LooksBinary(const CBlob& content)
{
	return std::memchr(content.GetData(), 0, content.GetSize()) != nullptr;
}
} // namespace

int main(int argc, char** argv)
{
	int form = -1;  // -1 from the content, 0 text, 1 binary
	const char* fileName = nullptr;
	for (int i = 1; i < argc; ++i)
	{
		if (std::strcmp(argv[i], "-b") == 0)
			form = 1;
		else if (std::strcmp(argv[i], "-t") == 0)
			form = 0;
		else if (fileName == nullptr && argv[i][0] != '-')
			fileName = argv[i];
		else
		{
			PrintUsage();
			return 2;
		}
	}
	if (fileName == nullptr)
	{
		PrintUsage();
		return 2;
	}

	try
	{
		CBlob content;
		{
			CDiscFile file(fileName, CFile::MODE_BINARY, false);
			file.ReadAll(content);
		}
		const bool binary = form == 1 || (form == -1 && LooksBinary(content));
		CMemoryFile memory(&content, false, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT);
		std::unique_ptr<CLexer> lexer;
		if (binary)
			lexer = std::make_unique<CBinaryLexer>(memory);
		else
			lexer = std::make_unique<CTextLexer>(memory);
		while (lexer->ReadToken())
			std::printf("%d\t%s\n", lexer->GetToken().GetId(), Escape(lexer->GetToken()).c_str());
	}
	catch (const CException& exception)
	{
		std::fprintf(stderr, "tokdump: %s\n", exception.GetDescription().GetCharPtr());
		return 1;
	}
	return 0;
}
