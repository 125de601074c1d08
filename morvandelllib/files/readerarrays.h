#pragma once
// Reading a brace list of numbers into a fixed-size array: the value of a statement such
// as "economy = { 1 2.5 0.25 }". The defines read their groups this way, and so do the
// readers of other fixed-size tables. Each token of the list fills the next position; tokens
// beyond the array are read and dropped, positions that no token reaches keep their
// values, and the list's "}" is consumed.
//
// A value that is no "{" is malformed and reads nothing, so that the statements after
// it are never taken for list entries; a nested block in the list is malformed and
// skipped whole.

#include "core/fixedpoint.h"
#include "files/lexer.h"
#include "files/reader.h"

#include <array>
#include <cstddef>

// Hands each token of the brace list that is the statement's value to visit, in order.
// A value that is no "{" is malformed and reads nothing; a nested block is malformed
// and skipped whole; the list's "}" (or nothing at the end of the input) is consumed.
template <class Visit>
void ReadListTokens(CReader& reader, Visit&& visit)
{
	// The list is ours to read up to its "}"; a value that is no list is recorded.
	if (!reader.EnterBlock())
		return;
	CLexer& lexer = reader.GetLexer();
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		lexer.ReadToken();
		const CToken& token = lexer.GetToken();
		if (token.Is(TOKEN_OPEN_BRACE))
		{
			reader.ReportMalformed();
			lexer.SkipToBlockClose();
			continue;
		}
		visit(token);
	}
	lexer.ReadToken();
}

// Each token as a decimal with thousandths (CToken::ParseFixedPoint); a token that does
// not parse stores 0. In a binary stream the tokens are the raw thousandths, as the
// writer puts fixed-point values there.
void ReadFixedPointArray(CReader& reader, CFixedPoint* values, int count);
// Each token converted as CReader::ReadInt converts a value ("%i"); a token that does
// not convert is recorded as malformed and leaves its position unchanged.
void ReadIntArray(CReader& reader, int* values, int count);

template <size_t N>
void ReadFixedPointArray(CReader& reader, std::array<CFixedPoint, N>& values)
{
	ReadFixedPointArray(reader, values.data(), static_cast<int>(N));
}

template <size_t N>
void ReadIntArray(CReader& reader, std::array<int, N>& values)
{
	ReadIntArray(reader, values.data(), static_cast<int>(N));
}
