#pragma once
// CWeatherDivider: the fixed-point quotient a / d (a x 1000 / d, truncated toward zero,
// as CFixedPoint's operator/) for a divisor that stays the same over many divisions, by
// one multiplication instead of a division. Every province's weather divides by the
// pressure range of the defines each game hour.
//
// For |a x 1000| < 2^42 and 1 <= |d| < 2^32, with k = 74 and m = floor(2^k / |d|) + 1,
// floor(|a x 1000| x m / 2^k) equals floor(|a x 1000| / |d|): m x |d| lies in
// (2^k, 2^k + |d|] and |d| <= 2^(k - 42), which is the condition for an exact quotient.
// The product fits in 128 bits (below 2^42 x 2^75).

#include "core/fixedpoint.h"

#include <cstdint>

class CWeatherDivider
{
public:
	// A divisor of 0 gives raw -1, as the operator does.
	void SetDivisor(int32_t divisor)
	{
		m_Divisor = divisor;
		if (divisor == 0)
			return;
		const uint64_t magnitude = divisor < 0 ? uint64_t{0} - static_cast<uint64_t>(int64_t{divisor})
		                                       : static_cast<uint64_t>(divisor);
		m_Magic = ((static_cast<unsigned __int128>(1) << SHIFT) / magnitude) + 1;
	}
	int32_t GetDivisor() const { return m_Divisor; }

	CFixedPoint Divide(CFixedPoint value) const
	{
		if (m_Divisor == 0)
			return CFixedPoint::FromRaw(-1);
		const int64_t numerator = int64_t{value.GetRaw()} * 1000;
		const bool negative = (numerator < 0) != (m_Divisor < 0);
		const uint64_t magnitude = numerator < 0 ? uint64_t{0} - static_cast<uint64_t>(numerator)
		                                         : static_cast<uint64_t>(numerator);
		const auto quotient = static_cast<uint64_t>((magnitude * m_Magic) >> SHIFT);
		const int64_t signedQuotient = negative ? -static_cast<int64_t>(quotient) : static_cast<int64_t>(quotient);
		return CFixedPoint::FromRaw(static_cast<int32_t>(signedQuotient));
	}

private:
	static constexpr int SHIFT = 74;
	int32_t m_Divisor = 0;
	unsigned __int128 m_Magic = 0;
};

// Whether the clouds thin this hour: the air's load (humidity / temperature x 10 while the
// temperature is above zero, else the humidity itself) is below the limit, or the air
// holds no water. Answers as the fixed-point expression does, without its division for
// the usual humidities: for humidity h and temperature t above zero the quotient q =
// h x 1000 / t (truncated) satisfies q x 10 < limit exactly when q < ceil(limit / 10),
// that is when h x 1000 < ceil(limit / 10) x t, as long as q x 10 cannot wrap
// (h up to 200.000 gives q at most 2 x 10^8).
inline bool IsWeatherLoadBelow(CFixedPoint humidity, CFixedPoint temperature, CFixedPoint limit)
{
	if (humidity <= CFixedPoint())
		return true;
	if (temperature <= CFixedPoint())
		return humidity < limit;
	const int64_t h = humidity.GetRaw();
	if (h > 200000)
		return humidity / temperature * CFixedPoint(10) < limit;
	const int64_t l = limit.GetRaw();
	const int64_t ceiling = l >= 0 ? (l + 9) / 10 : -((-l) / 10);
	if (ceiling <= 0)
		return false;
	return h * 1000 < ceiling * int64_t{temperature.GetRaw()};
}
