// Number texts: the CString constructors that turn numbers into display text.
// Always a point as the decimal separator and no grouping: formatting runs in the
// "C" locale whatever locale the process may have set.

#include "core/fixedpoint.h"
#include "core/string.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <locale.h>

namespace
{
// Switches the calling thread to the "C" locale while it lives.
class CCLocaleScope
{
public:
	CCLocaleScope() : m_Previous(CLocale() != nullptr ? uselocale(CLocale()) : nullptr) {}
	~CCLocaleScope()
	{
		if (m_Previous != nullptr)
			uselocale(m_Previous);
	}
	CCLocaleScope(const CCLocaleScope&) = delete;
	CCLocaleScope& operator=(const CCLocaleScope&) = delete;

private:
	static locale_t CLocale()
	{
		static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
		return locale;
	}
	locale_t m_Previous;
};

const char* const FIXED_DECIMAL_FORMATS[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f", "%.6f"};

std::string FormatDouble(const char* format, double value)
{
	CCLocaleScope locale;
	char buffer[64];
	const int length = std::snprintf(buffer, sizeof buffer, format, value);
	if (length < 0)
		return std::string();
	if (static_cast<size_t>(length) < sizeof buffer)
		return std::string(buffer, static_cast<size_t>(length));
	std::string text(static_cast<size_t>(length) + 1, '\0');
	std::snprintf(text.data(), text.size(), format, value);
	text.resize(static_cast<size_t>(length));
	return text;
}

// The table formats of 0 to 6 decimals; counts outside are clamped to that range.
std::string FormatWithDecimals(double value, int decimals)
{
	return FormatDouble(FIXED_DECIMAL_FORMATS[std::clamp(decimals, 0, 6)], value);
}

std::string FormatUnsigned(uint64_t value)
{
	char buffer[24];
	const int length = std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(value));
	return std::string(buffer, static_cast<size_t>(length));
}

// Sign and integer part of a thousandths value, and its three decimals. The magnitude
// is taken in 64 bits, so the smallest raw value prints as -2147483.648.
struct SThousandths
{
	explicit SThousandths(int32_t raw)
		: m_Negative(raw < 0), m_Magnitude(raw < 0 ? -int64_t{raw} : int64_t{raw})
	{
	}
	std::string SignAndWholePart() const
	{
		return (m_Negative ? "-" : "") + FormatUnsigned(static_cast<uint64_t>(m_Magnitude / 1000));
	}
	// The three decimals as digit characters.
	std::string Decimals() const
	{
		const int fraction = static_cast<int>(m_Magnitude % 1000);
		return {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
		        static_cast<char>('0' + fraction % 10)};
	}

	bool m_Negative;
	int64_t m_Magnitude;
};

double Fixed64ToDouble(const CFixedPoint64& value)
{
	return static_cast<double>(value.GetRaw()) / 32768.0;
}
}  // namespace

CString::CString(int value) : m_Text(std::to_string(value))
{
}

// Up to three decimals: trailing zeros are dropped, and the point with them when no
// decimal is left (1.050 gives 1.05, 2.000 gives 2).
CString::CString(const CFixedPoint& value)
{
	const SThousandths parts(value.GetRaw());
	m_Text = parts.SignAndWholePart();
	std::string decimals = parts.Decimals();
	while (!decimals.empty() && decimals.back() == '0')
		decimals.pop_back();
	if (!decimals.empty())
		m_Text += '.' + decimals;
}

// Exactly 0 to 3 decimals, cut and never rounded (1.999 with 2 gives 1.99). The sign is
// written before the integer part, so -0.500 with 0 decimals gives -0.
CString::CString(const CFixedPoint& value, int decimals)
{
	const SThousandths parts(value.GetRaw());
	m_Text = parts.SignAndWholePart();
	if (decimals >= 1)
		m_Text += '.' + parts.Decimals().substr(0, static_cast<size_t>(std::min(decimals, 3)));
}

CString::CString(const CFixedPoint64& value) : m_Text(FormatDouble("%.3f", Fixed64ToDouble(value)))
{
}

CString::CString(const CFixedPoint64& value, int decimals) : m_Text(FormatWithDecimals(Fixed64ToDouble(value), decimals))
{
}

CString::CString(float value) : m_Text(FormatDouble("%.3f", value))
{
}

CString::CString(float value, int decimals) : m_Text(FormatWithDecimals(value, decimals))
{
}

// Any number of decimals, the format built at run time; a negative count acts as 0.
// A double has at most 1074 decimals that are not 0, so larger counts are cut to that
// rather than asking for an arbitrarily long text of zeros.
CString::CString(double value, int decimals)
{
	char format[24];
	std::snprintf(format, sizeof format, "%%.%df", std::clamp(decimals, 0, 1074));
	m_Text = FormatDouble(format, value);
}

CString::CString(char value) : m_Text(1, value)
{
}

CString::CString(unsigned short value) : m_Text(FormatUnsigned(value))
{
}
