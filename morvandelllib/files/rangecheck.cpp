#include "files/rangecheck.h"

#include "files/reader.h"
#include "log/logstream.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace
{
// Whole numbers as they were written, others as decimals.
void WriteNumber(std::ostringstream& text, double value)
{
	if (std::floor(value) == value && std::fabs(value) < 1e15)
		text << static_cast<long long>(value);
	else
		text << value;
}
} // namespace

int ClampToRange(CReader& reader, int value, int low, int high)
{
	return static_cast<int>(ClampToRange(reader, reader.GetKey().GetString().GetCharPtr(), value, low, high));
}

double ClampToRange(CReader& reader, const char* what, double value, double low, double high)
{
	if (value >= low && value <= high)
		return value;
	std::ostringstream text;
	text.imbue(std::locale::classic());
	text << "Error: out of range: " << what << " = ";
	WriteNumber(text, value);
	text << " (";
	WriteNumber(text, low);
	text << " to ";
	WriteNumber(text, high);
	text << "), clamped, file: " << reader.GetFileName().GetCharPtr() << " line: " << reader.GetLineNumber() << "\n";
	LOG_STREAM(LOG_MORVANDELL_ERROR) << text.str();
	// A value that is no number (NaN) takes the low end.
	return value > high ? high : low;
}
