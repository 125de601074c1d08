#include "files/rangecheck.h"

#include "core/fixedpoint.h"
#include "files/reader.h"
#include "log/logstream.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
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
		text << std::setprecision(10) << value;
}

// The one report of a value out of its range; true when the value lies inside.
bool Check(const char* file, int line, const char* what, double value, double low, double high, const char* outcome)
{
	if (value >= low && value <= high)
		return true;
	std::ostringstream text;
	text.imbue(std::locale::classic());
	text << "Error: out of range: " << what << " = ";
	WriteNumber(text, value);
	text << " (";
	WriteNumber(text, low);
	text << " to ";
	WriteNumber(text, high);
	text << "), " << outcome << ", file: " << file << " line: " << line << "\n";
	LOG_STREAM(LOG_MORVANDELL_ERROR) << text.str();
	return false;
}

double Clamped(double value, double low, double high)
{
	if (value >= low && value <= high)
		return value;
	// A value that is no number (NaN) takes the low end.
	return value > high ? high : low;
}
} // namespace

int ClampToRange(CReader& reader, int value, int low, int high)
{
	return ClampToRange(reader, reader.GetKey().GetString().GetCharPtr(), value, low, high);
}

int ClampToRange(CReader& reader, const char* what, int value, int low, int high)
{
	return static_cast<int>(
	    ClampToRange(reader, what, static_cast<double>(value), static_cast<double>(low), static_cast<double>(high)));
}

double ClampToRange(CReader& reader, const char* what, double value, double low, double high)
{
	return ClampToRange(reader.GetFileName().GetCharPtr(), reader.GetLineNumber(), what, value, low, high);
}

double ClampToRange(const char* file, int line, const char* what, double value, double low, double high)
{
	Check(file, line, what, value, low, high, "clamped");
	return Clamped(value, low, high);
}

bool ReadIntPointInRange(CReader& reader, int& x, int& y, int low, int high)
{
	// A point read in part keeps the part read, as the plain reader's does.
	const bool read = reader.ReadIntPoint(x, y);
	x = ClampToRange(reader, x, low, high);
	y = ClampToRange(reader, y, low, high);
	return read;
}

bool ReadFixedPointInRange(CReader& reader, CFixedPoint& value, double low, double high)
{
	CFixedPoint read;
	if (!reader.ReadFixedPoint(read))
		return false;
	value = ClampFixedPointToRange(reader, read, low, high);
	return true;
}

CFixedPoint ClampFixedPointToRange(CReader& reader, CFixedPoint read, double low, double high)
{
	const double scale = CFixedPoint::SCALE;
	double number = read.GetRaw() / scale;
	// A text beyond the fixed-point range wraps when it is read: its own number is the
	// one out of range.
	if (!reader.IsBinary())
	{
		const double text = std::strtod(reader.GetValue().GetText(), nullptr);
		if (std::isfinite(text) && std::fabs(text) > INT32_MAX / scale)
			number = text;
	}
	const double kept = ClampToRange(reader, reader.GetKey().GetString().GetCharPtr(), number, low, high);
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::lround(kept * scale)));
}

bool IsInRange(CReader& reader, const char* what, double value, double low, double high)
{
	return IsInRange(reader.GetFileName().GetCharPtr(), reader.GetLineNumber(), what, value, low, high);
}

bool IsInRange(const char* file, int line, const char* what, double value, double low, double high)
{
	return Check(file, line, what, value, low, high, "refused");
}
