#pragma once
// CPlainTextLexer: the text form of the token format read the plainest way, one
// character at a time over the whole input, with every rule written out once. The
// tests and the fuzz targets hold the fast CTextLexer against it: both must give the
// same tokens (ids, texts, lengths) at the same line numbers for any input.

#include "files/blob.h"
#include "files/lexer.h"

class CPlainTextLexer : public CLexer
{
public:
	// Reads the whole file (none: no tokens) at construction; the lexer owns it, or the
	// file outlives the lexer.
	explicit CPlainTextLexer(std::unique_ptr<CFile> file);
	explicit CPlainTextLexer(CFile& file);

	bool IsBinary() const override { return false; }
	int GetLineNumber() const override;

protected:
	bool ReadNextToken() override;

private:
	void ReadWholeFile();
	bool AtEnd() const { return m_Pos >= m_Text.GetSize(); }
	unsigned char Char(size_t pos) const { return m_Text.GetData()[pos]; }
	void ReadQuoted();
	void ReadWord();

	CBlob m_Text;
	size_t m_Pos = 0;
	int m_Line = 1;
	bool m_NewlinePending = false;
	int m_OpenBlocks = 0;
	int m_OuterBlockLine = 0;
	bool m_EndReported = false;
};
