#pragma once
// Fixed-point numbers of the simulation. Every machine of a multiplayer game must
// compute bit-identical values from the same commands, so simulation values are
// integers underneath:
//   CFixedPoint   - signed 32-bit raw value = value x 1000 (thousandths);
//   CFixedPoint64 - signed 64-bit raw value = value x 32768 (15 fraction bits).
//
// Results that do not fit wrap around (modulo 2^32 or 2^64). Signed overflow is
// undefined in C++, so wrapping sums, differences and negations are done in unsigned
// types, and products in 64 bits (or unsigned 64 bits), then narrowed (modular since
// C++20). No operation allocates, throws or reports an error: a CFixedPoint division
// by zero answers raw -1 (-0.001).

#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>

class CFixedPoint64;

namespace FixedPointDetail
{
constexpr int32_t Wrap32(int64_t value) { return static_cast<int32_t>(value); }
constexpr int32_t Add32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
constexpr int32_t Sub32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
constexpr int32_t Mul32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
constexpr int64_t Add64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
constexpr int64_t Sub64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
// Low 64 bits of the product, as a signed value.
constexpr int64_t Mul64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }

// The one 64-bit helper for thousandths products: (a x b) / 1000, truncated toward zero.
constexpr int64_t MulThousandths(int64_t a, int64_t b) { return a * b / 1000; }
// (a x 1000) / b, truncated toward zero; -1 for a zero divisor. |a| < 2^33 keeps a x 1000 exact.
constexpr int64_t DivThousandths(int64_t a, int64_t b) { return b == 0 ? -1 : a * 1000 / b; }

// A float or double converted to a 64-bit integer with saturation instead of the
// undefined behaviour of an out-of-range conversion; NaN gives 0.
inline int64_t SaturateToInt64(double x)
{
	if (x != x)
		return 0;
	if (x >= 9223372036854775808.0)
		return std::numeric_limits<int64_t>::max();
	if (x < -9223372036854775808.0)
		return std::numeric_limits<int64_t>::min();
	return static_cast<int64_t>(x);
}
}  // namespace FixedPointDetail

class CFixedPoint
{
public:
	static constexpr int32_t SCALE = 1000;  // raw value of 1.000

	constexpr CFixedPoint() = default;
	constexpr CFixedPoint(int value) : m_Raw(FixedPointDetail::Mul32(value, SCALE)) {}
	constexpr CFixedPoint(short value) : m_Raw(FixedPointDetail::Mul32(value, SCALE)) {}
	// Rounded half up to the nearest thousandth, every step in single precision:
	// floor(fl(fl(x + 0.0005) x 1000)). Values beyond the 32-bit range saturate; NaN gives 0.
	CFixedPoint(float value) : m_Raw(FromFloat(value)) {}
	// A double is first rounded to single precision, then converted as a float.
	CFixedPoint(double value) : m_Raw(FromFloat(static_cast<float>(value))) {}
	explicit CFixedPoint(const CFixedPoint64& value);

	static constexpr CFixedPoint FromRaw(int32_t raw)
	{
		CFixedPoint result;
		result.m_Raw = raw;
		return result;
	}
	constexpr int32_t GetRaw() const { return m_Raw; }
	constexpr void SetRaw(int32_t raw) { m_Raw = raw; }

	// fl(r / 1000)
	float Get() const { return static_cast<float>(static_cast<double>(m_Raw) / SCALE); }
	// r / 1000, truncated toward zero
	constexpr int GetTruncated() const { return m_Raw / SCALE; }
	// fl(r / 1000) rounded to the nearest int, halves to the even neighbour
	int GetRounded() const { return static_cast<int>(std::nearbyint(Get())); }
	// (r / 1000) x 1000, toward zero
	constexpr CFixedPoint GetWholePart() const { return FromRaw(m_Raw / SCALE * SCALE); }
	// (r / 1000) x 1000 + 1000: 2.000 gives 3.000; -1.500 gives 0.000
	constexpr CFixedPoint GetWholePartPlusOne() const { return FromRaw(m_Raw / SCALE * SCALE + SCALE); }

	constexpr CFixedPoint operator-() const { return FromRaw(FixedPointDetail::Sub32(0, m_Raw)); }

	friend constexpr CFixedPoint operator+(CFixedPoint a, CFixedPoint b) { return FromRaw(FixedPointDetail::Add32(a.m_Raw, b.m_Raw)); }
	friend constexpr CFixedPoint operator-(CFixedPoint a, CFixedPoint b) { return FromRaw(FixedPointDetail::Sub32(a.m_Raw, b.m_Raw)); }
	friend constexpr CFixedPoint operator*(CFixedPoint a, CFixedPoint b)
	{
		return FromRaw(FixedPointDetail::Wrap32(FixedPointDetail::MulThousandths(a.m_Raw, b.m_Raw)));
	}
	friend constexpr CFixedPoint operator/(CFixedPoint a, CFixedPoint b)
	{
		return FromRaw(FixedPointDetail::Wrap32(FixedPointDetail::DivThousandths(a.m_Raw, b.m_Raw)));
	}
	// Remainder with the sign of the dividend; a zero divisor gives 0.
	friend constexpr CFixedPoint operator%(CFixedPoint a, CFixedPoint b)
	{
		// Formed in 64 bits: INT32_MIN % -1 overflows in 32.
		return FromRaw(b.m_Raw == 0 ? 0 : static_cast<int32_t>(int64_t{a.m_Raw} % b.m_Raw));
	}

	constexpr CFixedPoint& operator+=(CFixedPoint other) { return *this = *this + other; }
	constexpr CFixedPoint& operator-=(CFixedPoint other) { return *this = *this - other; }
	constexpr CFixedPoint& operator*=(CFixedPoint other) { return *this = *this * other; }
	constexpr CFixedPoint& operator/=(CFixedPoint other) { return *this = *this / other; }
	constexpr CFixedPoint& operator%=(CFixedPoint other) { return *this = *this % other; }

	friend constexpr bool operator==(CFixedPoint a, CFixedPoint b) { return a.m_Raw == b.m_Raw; }
	friend constexpr std::strong_ordering operator<=>(CFixedPoint a, CFixedPoint b) { return a.m_Raw <=> b.m_Raw; }

	// |r|; the smallest raw value stays as it is.
	constexpr CFixedPoint Abs() const { return m_Raw < 0 ? -*this : *this; }

	// The function library (fixedpoint.cpp): fixed algorithms, identical on every machine.
	CFixedPoint Sqrt() const;
	CFixedPoint Ln() const;
	CFixedPoint Exp() const;
	CFixedPoint Log10() const;
	CFixedPoint Pow(CFixedPoint exponent) const;
	CFixedPoint Sin() const;
	CFixedPoint Cos() const;
	CFixedPoint Tan() const;

private:
	static int32_t FromFloat(float value)
	{
		float scaled = value + 0.0005f;
		scaled = scaled * 1000.0f;
		scaled = std::floor(scaled);
		if (!(scaled == scaled))
			return 0;
		if (scaled >= 2147483648.0f)
			return std::numeric_limits<int32_t>::max();
		if (scaled < -2147483648.0f)
			return std::numeric_limits<int32_t>::min();
		return static_cast<int32_t>(scaled);
	}

	int32_t m_Raw = 0;
};

// Float compound forms: the fixed-point value is taken as fl(r / 1000) and the
// arithmetic is done in single precision.
inline float& operator+=(float& x, CFixedPoint a) { return x += a.Get(); }
inline float& operator-=(float& x, CFixedPoint a) { return x -= a.Get(); }
inline float& operator*=(float& x, CFixedPoint a) { return x *= a.Get(); }
inline float& operator/=(float& x, CFixedPoint a) { return x /= a.Get(); }

inline CFixedPoint Sqrt(CFixedPoint a) { return a.Sqrt(); }
inline CFixedPoint Ln(CFixedPoint a) { return a.Ln(); }
inline CFixedPoint Exp(CFixedPoint a) { return a.Exp(); }
inline CFixedPoint Log10(CFixedPoint a) { return a.Log10(); }
inline CFixedPoint Pow(CFixedPoint base, CFixedPoint exponent) { return base.Pow(exponent); }
inline CFixedPoint Sin(CFixedPoint a) { return a.Sin(); }
inline CFixedPoint Cos(CFixedPoint a) { return a.Cos(); }
inline CFixedPoint Tan(CFixedPoint a) { return a.Tan(); }
inline constexpr CFixedPoint Abs(CFixedPoint a) { return a.Abs(); }

class CFixedPoint64
{
public:
	static constexpr int FRACTION_BITS = 15;
	static constexpr int64_t SCALE = int64_t{1} << FRACTION_BITS;  // raw value of 1.0

	constexpr CFixedPoint64() = default;
	constexpr CFixedPoint64(int value) : m_Raw(int64_t{value} << FRACTION_BITS) {}
	// The nearest multiple of 1/32768, halves rounded away from zero; a float is widened
	// first. Values beyond the 64-bit range saturate; NaN gives 0.
	CFixedPoint64(double value)
		: m_Raw(FixedPointDetail::SaturateToInt64(value >= 0 ? value * 32768.0 + 0.5 : value * 32768.0 - 0.5))
	{
	}
	// r x 2^30 / 32768000, truncated toward zero (r x 32768 / 1000)
	explicit constexpr CFixedPoint64(CFixedPoint value) : m_Raw((int64_t{value.GetRaw()} << 30) / 32768000) {}

	static constexpr CFixedPoint64 FromRaw(int64_t raw)
	{
		CFixedPoint64 result;
		result.m_Raw = raw;
		return result;
	}
	constexpr int64_t GetRaw() const { return m_Raw; }
	constexpr void SetRaw(int64_t raw) { m_Raw = raw; }

	// fl(R x 2^-15)
	float Get() const { return static_cast<float>(m_Raw) * (1.0f / 32768.0f); }
	// Both shift right arithmetically: rounded toward minus infinity, not to nearest.
	constexpr int64_t GetTruncated() const { return m_Raw >> FRACTION_BITS; }
	constexpr int64_t GetRounded() const { return m_Raw >> FRACTION_BITS; }
	// R x 1000 / 32768 rounded toward minus infinity (low 64 bits of R x 32768000, shifted by 30)
	constexpr CFixedPoint GetFixedPoint() const
	{
		return CFixedPoint::FromRaw(FixedPointDetail::Wrap32(FixedPointDetail::Mul64(m_Raw, 32768000) >> 30));
	}

	constexpr CFixedPoint64 operator-() const { return FromRaw(FixedPointDetail::Sub64(0, m_Raw)); }

	friend constexpr CFixedPoint64 operator+(CFixedPoint64 a, CFixedPoint64 b) { return FromRaw(FixedPointDetail::Add64(a.m_Raw, b.m_Raw)); }
	friend constexpr CFixedPoint64 operator-(CFixedPoint64 a, CFixedPoint64 b) { return FromRaw(FixedPointDetail::Sub64(a.m_Raw, b.m_Raw)); }
	friend constexpr CFixedPoint64 operator*(CFixedPoint64 a, CFixedPoint64 b)
	{
		return FromRaw(FixedPointDetail::Mul64(a.m_Raw, b.m_Raw) >> FRACTION_BITS);
	}
	// (RA << 15) / RB, truncated toward zero; a zero divisor gives raw -1, like CFixedPoint.
	friend constexpr CFixedPoint64 operator/(CFixedPoint64 a, CFixedPoint64 b)
	{
		const int64_t shifted = FixedPointDetail::Mul64(a.m_Raw, SCALE);
		if (b.m_Raw == 0)
			return FromRaw(-1);
		if (b.m_Raw == -1)  // INT64_MIN / -1 overflows
			return FromRaw(FixedPointDetail::Sub64(0, shifted));
		return FromRaw(shifted / b.m_Raw);
	}

	constexpr CFixedPoint64& operator+=(CFixedPoint64 other) { return *this = *this + other; }
	constexpr CFixedPoint64& operator-=(CFixedPoint64 other) { return *this = *this - other; }
	constexpr CFixedPoint64& operator*=(CFixedPoint64 other) { return *this = *this * other; }
	constexpr CFixedPoint64& operator/=(CFixedPoint64 other) { return *this = *this / other; }

	friend constexpr bool operator==(CFixedPoint64 a, CFixedPoint64 b) { return a.m_Raw == b.m_Raw; }
	friend constexpr std::strong_ordering operator<=>(CFixedPoint64 a, CFixedPoint64 b) { return a.m_Raw <=> b.m_Raw; }

private:
	int64_t m_Raw = 0;
};

inline CFixedPoint::CFixedPoint(const CFixedPoint64& value) : m_Raw(value.GetFixedPoint().GetRaw()) {}
