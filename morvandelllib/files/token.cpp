// CToken setters and getters. The conversions behave as the C library's scanf and
// printf conversions they are named after (in the "C" locale), but are written out
// here: they run for every value of every data file and command.

#include "files/token.h"

#include "core/fixedpoint.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
// "inf" followed by the start of "inity" but not all of it, without regard to case.
bool IsPartialInfinity(const char* text)
{
	static const char WORD[] = "infinity";
	for (int i = 0; i < 3; ++i)
		if ((text[i] | 0x20) != WORD[i])
			return false;
	if ((text[3] | 0x20) != 'i')
		return false;
	for (int i = 4; i < 8; ++i)
		if ((text[i] | 0x20) != WORD[i])
			return true;
	return false;
}

inline bool IsSpace(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A plain decimal of at most seven digits ("-12.5", "844.0", "3"), with nothing after it
// that would carry the number on (an exponent, a hexadecimal "x", more digits). Its
// digits and its power of ten are both exact floats, so one division rounds it exactly
// as the full conversion does. False for anything else, which takes the full way.
bool ScanShortDecimal(const char* p, const char* end, float& value)
{
	const bool negative = p < end && *p == '-';
	if (negative)
		++p;
	uint32_t mantissa = 0;
	int digits = 0;
	for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p)
	{
		if (++digits > 7)
			return false;
		mantissa = mantissa * 10 + static_cast<uint32_t>(*p - '0');
	}
	if (digits == 0)
		return false;
	int decimals = 0;
	if (p < end && *p == '.')
		for (++p; p < end && static_cast<unsigned>(*p - '0') < 10; ++p)
		{
			if (++digits > 7)
				return false;
			mantissa = mantissa * 10 + static_cast<uint32_t>(*p - '0');
			++decimals;
		}
	if (p < end && ((*p | 0x20) == 'e' || (*p | 0x20) == 'x'))
		return false;
	static constexpr float POWERS[8] = {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f, 100000.0f, 1000000.0f, 10000000.0f};
	const float magnitude = static_cast<float>(mantissa) / POWERS[decimals];
	value = negative ? -magnitude : magnitude;
	return true;
}

inline int DigitValue(char c, int base)
{
	int value;
	if (c >= '0' && c <= '9')
		value = c - '0';
	else if (c >= 'a' && c <= 'z')
		value = c - 'a' + 10;
	else if (c >= 'A' && c <= 'Z')
		value = c - 'A' + 10;
	else
		return -1;
	return value < base ? value : -1;
}

// What strtoull/strtoll see of a number: its sign and magnitude (saturated at
// 2^64 - 1), and whether any digit converted.
struct SParsedInteger
{
	bool m_Negative = false;
	bool m_Converted = false;
	bool m_Overflow = false;
	uint64_t m_Magnitude = 0;
};

// base 0 chooses as "%i" does: "0x" hexadecimal, a leading "0" octal, else decimal.
SParsedInteger ParseInteger(const char* text, int base)
{
	SParsedInteger result;
	const char* p = text;
	while (IsSpace(*p))
		++p;
	if (*p == '+' || *p == '-')
		result.m_Negative = *p++ == '-';
	if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2], 16) >= 0)
	{
		p += 2;
		base = 16;
	}
	else if (base == 0)
		base = p[0] == '0' ? 8 : 10;
	for (int digit; (digit = DigitValue(*p, base)) >= 0; ++p)
	{
		result.m_Converted = true;
		const uint64_t limit = (std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base);
		if (result.m_Magnitude > limit)
			result.m_Overflow = true;
		else
			result.m_Magnitude = result.m_Magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
	}
	return result;
}

// strtol/strtoll: saturated to the signed 64-bit range.
int64_t ToSigned(const SParsedInteger& parsed)
{
	constexpr uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
	if (!parsed.m_Negative)
		return parsed.m_Overflow || parsed.m_Magnitude > maxPositive ? std::numeric_limits<int64_t>::max()
		                                                             : static_cast<int64_t>(parsed.m_Magnitude);
	if (parsed.m_Overflow || parsed.m_Magnitude > maxPositive + 1)
		return std::numeric_limits<int64_t>::min();
	return static_cast<int64_t>(0 - parsed.m_Magnitude);
}

// strtoul: saturated to 2^64 - 1, a minus sign negates modulo 2^64.
uint64_t ToUnsigned(const SParsedInteger& parsed)
{
	if (parsed.m_Overflow)
		return std::numeric_limits<uint64_t>::max();
	return parsed.m_Negative ? 0 - parsed.m_Magnitude : parsed.m_Magnitude;
}

// Parses the fraction digits after the first "." into thousandths (padded, extra
// digits dropped); 0 when there is no ".".
int32_t FractionThousandths(const char* text)
{
	const char* dot = std::strchr(text, '.');
	if (dot == nullptr)
		return 0;
	int32_t fraction = 0;
	int digits = 0;
	for (const char* p = dot + 1; digits < 3 && *p >= '0' && *p <= '9'; ++p, ++digits)
		fraction = fraction * 10 + (*p - '0');
	for (; digits < 3; ++digits)
		fraction *= 10;
	return fraction;
}

// A plain decimal integer read from its bytes: an optional "-" and 1 to 18 digits, the
// first of them a "0" only when alone, and nothing else. False for any other text,
// which the general scans then read from the terminated text.
bool ParsePlainInteger(const char* p, const char* end, int64_t& value)
{
	const bool negative = p != end && *p == '-';
	p += negative;
	const ptrdiff_t digits = end - p;
	if (digits <= 0 || digits > 18 || (*p == '0' && digits > 1))
		return false;
	int64_t magnitude = 0;
	for (; p != end; ++p)
	{
		const unsigned digit = static_cast<unsigned>(*p - '0');
		if (digit > 9)
			return false;
		magnitude = magnitude * 10 + digit;
	}
	value = negative ? -magnitude : magnitude;
	return true;
}

int32_t CombineThousandths(int32_t whole, int32_t fraction, const char* text)
{
	const char* p = text;
	while (IsSpace(*p))
		++p;
	if (whole < 0 || (whole == 0 && *p == '-'))
		fraction = -fraction;
	return static_cast<int32_t>(static_cast<uint32_t>(whole) * 1000u + static_cast<uint32_t>(fraction));
}
} // namespace

void CToken::Set(int id, const char* text)
{
	Set(id, text, text != nullptr ? std::strlen(text) : 0);
}

void CToken::Set(int id, const char* text, size_t length)
{
	if (length > static_cast<size_t>(MAX_TEXT_LENGTH))
		length = MAX_TEXT_LENGTH;
	m_Id = id;
	if (length > 0)
		std::memmove(m_Text, text, length);
	m_Text[length] = '\0';
	m_Length = static_cast<uint8_t>(length);
	m_pView = nullptr;
}

void CToken::SetInt(int value)
{
	SetInt64(value);
}

void CToken::SetInt64(int64_t value)
{
	const auto result = std::to_chars(m_Text, m_Text + MAX_TEXT_LENGTH, value);
	*result.ptr = '\0';
	m_Length = static_cast<uint8_t>(result.ptr - m_Text);
	m_Id = TOKEN_INT;
	m_pView = nullptr;
}

void CToken::SetUInt(unsigned value)
{
	const auto result = std::to_chars(m_Text, m_Text + MAX_TEXT_LENGTH, value);
	*result.ptr = '\0';
	m_Length = static_cast<uint8_t>(result.ptr - m_Text);
	m_Id = TOKEN_UINT;
	m_pView = nullptr;
}

void CToken::SetFloat(float value)
{
	// "%f" of the widened value; to_chars gives the same digits without the locale.
	const auto result = std::to_chars(m_Text, m_Text + MAX_TEXT_LENGTH, static_cast<double>(value), std::chars_format::fixed, 6);
	char* end = result.ec == std::errc() ? result.ptr : m_Text;
	*end = '\0';
	m_Length = static_cast<uint8_t>(end - m_Text);
	m_Id = TOKEN_FLOAT;
	m_pView = nullptr;
}

void CToken::SetBool(bool value)
{
	Set(TOKEN_BOOL, value ? "yes" : "no", value ? 3 : 2);
}

void CToken::SetFixedPoint(const CFixedPoint& value)
{
	SetFixedPointRaw(value.GetRaw());
}

char* CToken::FormatFixedPointRaw(int32_t thousandths, char* out)
{
	// "-" for a value below zero, the whole part, "." and three decimals ("-0.005",
	// "-2.000", "12.500"), written by hand: saves write a great many of them, and the
	// formatted print cost several times the digits' work.
	if (thousandths < 0)
		*out++ = '-';
	const uint32_t magnitude = thousandths < 0 ? 0u - static_cast<uint32_t>(thousandths) : static_cast<uint32_t>(thousandths);
	out = std::to_chars(out, out + 7, magnitude / 1000).ptr;
	const uint32_t rest = magnitude % 1000;
	out[0] = '.';
	out[1] = static_cast<char>('0' + rest / 100);
	out[2] = static_cast<char>('0' + rest / 10 % 10);
	out[3] = static_cast<char>('0' + rest % 10);
	return out + 4;
}

void CToken::SetFixedPointRaw(int32_t thousandths)
{
	char* const end = FormatFixedPointRaw(thousandths, m_Text);
	*end = '\0';
	m_Length = static_cast<uint8_t>(end - m_Text);
	m_Id = TOKEN_FLOAT;
	m_pView = nullptr;
}

void CToken::SetFixedPoint64(const CFixedPoint64& value)
{
	SetFixedPoint64Raw(value.GetRaw());
}

void CToken::SetFixedPoint64Raw(int64_t raw)
{
	SetInt64(raw);
	m_Id = TOKEN_FIXEDPOINT64;
}

int CToken::GetInt() const
{
	return static_cast<int>(ToSigned(ParseInteger(GetText(), 10)));
}

bool CToken::ScanInt(int& value) const
{
	int64_t plain = 0;
	if (ParsePlainInteger(GetBytes(), GetBytes() + m_Length, plain))
	{
		value = static_cast<int>(plain);
		return true;
	}
	const SParsedInteger parsed = ParseInteger(GetText(), 0);
	if (!parsed.m_Converted)
		return false;
	value = static_cast<int>(ToSigned(parsed));
	return true;
}

bool CToken::ScanUInt(unsigned& value) const
{
	// "%u" negates a minus sign modulo 2^32, as the conversion below does.
	int64_t plain = 0;
	if (ParsePlainInteger(GetBytes(), GetBytes() + m_Length, plain))
	{
		value = static_cast<unsigned>(plain);
		return true;
	}
	const SParsedInteger parsed = ParseInteger(GetText(), 10);
	if (!parsed.m_Converted)
		return false;
	value = static_cast<unsigned>(ToUnsigned(parsed));
	return true;
}

bool CToken::ScanUShort(uint16_t& value) const
{
	unsigned wide = 0;
	const bool converted = ScanUInt(wide);
	value = converted ? static_cast<uint16_t>(wide) : 0;
	return converted;
}

bool CToken::ScanHex(unsigned& value) const
{
	const SParsedInteger parsed = ParseInteger(GetText(), 16);
	if (!parsed.m_Converted)
		return false;
	value = static_cast<unsigned>(ToUnsigned(parsed));
	return true;
}

bool CToken::ScanInt64(int64_t& value) const
{
	const SParsedInteger parsed = ParseInteger(GetText(), 10);
	if (!parsed.m_Converted)
		return false;
	value = ToSigned(parsed);
	return true;
}

bool CToken::ScanFloat(float& value) const
{
	const char* text = GetText();
	const char* p = text;
	while (IsSpace(*p))
		++p;
	const char* start = *p == '+' && p[1] != '-' ? p + 1 : p;
	if (ScanShortDecimal(start, text + m_Length, value))
		return true;
	const char* digits = (*start == '-' || *start == '+') ? start + 1 : start;
	const bool hexadecimal = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
	// Two prefixes that strtof and from_chars take in part are no number for "%f", which
	// reads on and then finds nothing to convert: "0x" without a hexadecimal digit or "."
	// after it (strtof would take the "0"), and an "infinity" that stops half-way
	// ("infin": both would take the "inf").
	if (hexadecimal && !std::isxdigit(static_cast<unsigned char>(digits[2])) && digits[2] != '.')
		return false;
	if (IsPartialInfinity(digits))
		return false;
	float result = 0.0f;
	const auto parsed = std::from_chars(start, text + m_Length, result, std::chars_format::general);
	if (parsed.ec == std::errc() && !hexadecimal)
	{
		value = result;
		return true;
	}
	// Out of range, "inf", "nan" and hexadecimal forms: the C library decides, as
	// scanf would ("C" locale throughout the program).
	char* end = nullptr;
	const float fallback = std::strtof(p, &end);
	if (end == p)
		return false;
	value = fallback;
	return true;
}

bool CToken::ScanDigit(char& value) const
{
	const char first = GetText()[0];
	if (first < '0' || first > '9')
		return false;
	value = static_cast<char>(first - '0');
	return true;
}

bool CToken::GetBool(bool& value) const
{
	// The words themselves, compared in place; any other text (one holding a NUL byte
	// among them) is compared as the terminated text.
	const char* bytes = GetBytes();
	if (m_Length == 3 && (bytes[0] | 0x20) == 'y' && (bytes[1] | 0x20) == 'e' && (bytes[2] | 0x20) == 's')
	{
		value = true;
		return true;
	}
	if (m_Length == 2 && (bytes[0] | 0x20) == 'n' && (bytes[1] | 0x20) == 'o')
	{
		value = false;
		return true;
	}
	const char* text = GetText();
	const auto equalsNoCase = [text](const char* word) {
		for (int i = 0;; ++i)
		{
			char c = text[i];
			if (c >= 'A' && c <= 'Z')
				c = static_cast<char>(c + ('a' - 'A'));
			if (c != word[i])
				return false;
			if (c == '\0')
				return true;
		}
	};
	if (equalsNoCase("yes"))
	{
		value = true;
		return true;
	}
	if (equalsNoCase("no"))
	{
		value = false;
		return true;
	}
	return false;
}

int32_t CToken::GetFixedPointRaw() const
{
	return CombineThousandths(GetInt(), FractionThousandths(GetText()), GetText());
}

CFixedPoint CToken::GetFixedPoint() const
{
	return CFixedPoint::FromRaw(GetFixedPointRaw());
}

// The common decimal forms "[-]W[.F]" in one pass, W being "0" or at most nine digits
// without a leading zero: the value the general conversion gives. False, with raw left
// alone, for anything else (signs "+", white space, octal or hexadecimal forms, long
// numbers, other characters after the whole part), which the general path then takes.
// The text is read from its bytes, up to end, and needs no terminator.
static bool ParsePlainDecimalThousandths(const char* text, const char* end, int32_t& raw)
{
	const auto isDigit = [end](const char* at) { return at != end && *at >= '0' && *at <= '9'; };
	const char* p = text;
	if (p == end)
		return false;
	const bool negative = *p == '-';
	p += negative;
	int32_t whole = 0;
	if (p != end && *p == '0')
		++p;
	else if (isDigit(p))
	{
		const char* start = p;
		do
			whole = whole * 10 + (*p++ - '0');
		while (isDigit(p) && p - start < 9);
		if (isDigit(p))
			return false;
	}
	else
		return false;
	int32_t fraction = 0;
	if (p != end && *p == '.')
	{
		// Fraction digits past the third are dropped, as the general path drops them.
		++p;
		int digits = 0;
		for (; digits < 3 && isDigit(p); ++p, ++digits)
			fraction = fraction * 10 + (*p - '0');
		for (; digits < 3; ++digits)
			fraction *= 10;
	}
	else if (p != end)
		return false;
	if (negative)
	{
		whole = -whole;
		fraction = -fraction;
	}
	raw = static_cast<int32_t>(static_cast<uint32_t>(whole) * 1000u + static_cast<uint32_t>(fraction));
	return true;
}

bool CToken::ParseFixedPointRaw(int32_t& raw) const
{
	const char* bytes = GetBytes();
	if (ParsePlainDecimalThousandths(bytes, bytes + m_Length, raw))
		return true;
	int whole = 0;
	if (!ScanInt(whole))
		return false;
	raw = CombineThousandths(whole, FractionThousandths(GetText()), GetText());
	return true;
}

bool CToken::ParseFixedPoint(CFixedPoint& value) const
{
	int32_t raw = 0;
	if (!ParseFixedPointRaw(raw))
		return false;
	value = CFixedPoint::FromRaw(raw);
	return true;
}

int64_t CToken::GetFixedPoint64Raw() const
{
	if (m_Id == TOKEN_FIXEDPOINT64)
		return ToSigned(ParseInteger(GetText(), 10));
	const uint64_t whole = static_cast<uint64_t>(ToSigned(ParseInteger(GetText(), 10)));
	const char* text = GetText();
	const char* dot = std::strchr(text, '.');
	if (dot == nullptr)
		return static_cast<int64_t>(whole << CFixedPoint64::FRACTION_BITS);
	// "0." and the digits after the point, read as a double; the fraction text is cut at 61
	// characters and at the first non-digit, so an exponent can never push it past 1.
	char fractionText[64] = "0.";
	size_t length = 2;
	for (const char* digit = dot + 1; length < 63 && *digit >= '0' && *digit <= '9'; ++digit)
		fractionText[length++] = *digit;
	fractionText[length] = '\0';
	double f = 0.0;
	std::from_chars(fractionText, fractionText + std::strlen(fractionText), f);
	int64_t fraction = static_cast<int64_t>(std::floor(f * 32768.0 + 0.5));
	const char* p = text;
	while (IsSpace(*p))
		++p;
	if (*p == '-')
		fraction = -fraction;
	return static_cast<int64_t>((whole << CFixedPoint64::FRACTION_BITS) + static_cast<uint64_t>(fraction));
}

bool CToken::GetFixedPoint64(CFixedPoint64& value) const
{
	value = CFixedPoint64::FromRaw(GetFixedPoint64Raw());
	return true;
}
