#include "files/readerarrays.h"

#include "files/lexer.h"
#include "files/reader.h"

#include <climits>

namespace
{
// Hands each token of the list that is the statement's value to store with its
// position, up to count tokens (ReadListTokens: nested blocks are malformed and skipped).
template <class Store>
void ReadList(CReader& reader, int count, Store&& store)
{
	int position = 0;
	ReadListTokens(reader, [&](const CToken& token) {
		if (position < count)
			store(token, position);
		++position;
	});
}
}  // namespace

void ReadFixedPointArray(CReader& reader, CFixedPoint* values, int count)
{
	const bool binary = reader.IsBinary();
	ReadList(reader, count, [&](const CToken& token, int position) {
		if (binary)
		{
			int raw = 0;
			values[position] = token.ScanInt(raw) ? CFixedPoint::FromRaw(raw) : CFixedPoint();
			return;
		}
		CFixedPoint value;
		values[position] = token.ParseFixedPoint(value) ? value : CFixedPoint();
	});
}

void ReadIntArray(CReader& reader, int* values, int count)
{
	ReadList(reader, count, [&](const CToken& token, int position) {
		if (!token.ScanInt(values[position]))
			reader.ReportMalformed();  // the lexer's current token is this one
	});
}

void CReader::ReadIntsIntoVector(std::vector<int>& target)
{
	ReadIntArray(*this, target.data(), static_cast<int>(target.size()));
}

void CReader::ReadFixedPoint64List(std::vector<CFixedPoint64>& target)
{
	const bool binary = IsBinary();
	ReadList(*this, INT_MAX, [&](const CToken& token, int) {
		int64_t raw = 0;
		if (token.Is(TOKEN_FIXEDPOINT64) || binary)
		{
			if (token.ScanInt64(raw))
				target.push_back(CFixedPoint64::FromRaw(raw));
			else
				ReportMalformed();
			return;
		}
		if (token.Is(TOKEN_INT) || token.Is(TOKEN_FLOAT) || token.Is(TOKEN_UINT))
			target.push_back(CFixedPoint64::FromRaw(token.GetFixedPoint64Raw()));
		else
			ReportMalformed();
	});
}
