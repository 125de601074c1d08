#include "core/fixedpoint.h"

// The function library of CFixedPoint. Every step uses the CFixedPoint product and
// quotient rules (64-bit products, truncation toward zero, raw -1 for a zero divisor),
// so the results are the same on every machine; no C library maths is involved.
//
// The constants e, ln 10 and pi are used to six decimals, in millionths.

namespace
{
constexpr int64_t E_MILLIONTHS = 2718282;
constexpr int64_t LN10_MILLIONTHS = 2302585;
constexpr int64_t PI_MILLIONTHS = 3141592;
constexpr int64_t TWO_PI_MILLIONTHS = 6283185;
constexpr int64_t HALF_PI_MILLIONTHS = 1570796;

// Newton's root converges long before this; the cap only guarantees an end.
constexpr int SQRT_MAX_STEPS = 64;
// The logarithm series has |x| < 1 and stops when a step truncates to 0, within a few
// thousand terms; the cap only guarantees an end.
constexpr int LN_MAX_TERMS = 100000;
// Largest n whose n x 1000 fits in 32 bits: beyond it a / n would divide by a wrapped value.
constexpr int EXP_MAX_TERMS = 2147483;

// Sine of an angle given in millionths of a radian: reduced to [0, pi/2] with the sign
// kept apart, then three terms of the Taylor series.
CFixedPoint SineOfMillionths(int64_t angle)
{
	int64_t c = angle % TWO_PI_MILLIONTHS;
	if (c < 0)
		c += TWO_PI_MILLIONTHS;
	bool negative = false;
	if (c > PI_MILLIONTHS)
	{
		negative = true;
		c -= PI_MILLIONTHS;
	}
	if (c > HALF_PI_MILLIONTHS)
		c = PI_MILLIONTHS - c;

	const CFixedPoint x = CFixedPoint::FromRaw(static_cast<int32_t>(c / 1000));
	const CFixedPoint x3 = x * x * x;
	const CFixedPoint x5 = x3 * x * x;
	const CFixedPoint result = x / 1 - x3 / 6 + x5 / 120;
	return negative ? -result : result;
}
}  // namespace

// Newton's iteration from a / 2: d = b x b - a, b = b - d / (2b), ending after the first
// step whose d lies within -a .. a. The root is coarse by design (2 gives 1.500, 9 gives
// 3.010) and callers rely on exactly these values. The step is worked in 64 bits, which
// equals the 32-bit rule wherever that does not overflow and stays a root above it.
CFixedPoint CFixedPoint::Sqrt() const
{
	const int64_t a = m_Raw;
	if (a <= 0)
		return 0;
	int64_t b = a / 2;
	for (int step = 0; step < SQRT_MAX_STEPS; ++step)
	{
		const int64_t d = FixedPointDetail::MulThousandths(b, b) - a;
		const int64_t e = b * 2;
		b -= FixedPointDetail::DivThousandths(d, e);
		if (d >= -a && d <= a)
			break;
	}
	return FromRaw(FixedPointDetail::Wrap32(b));
}

// Divides by e until |a| < 2, then sums the series x - x^2/2 + x^3/3 - ... of x = a - 1
// until a step truncates to 0. Zero and negative values give the smallest value, the
// nearest this type has to minus infinity.
CFixedPoint CFixedPoint::Ln() const
{
	if (m_Raw == SCALE)
		return 0;
	if (m_Raw <= 0)
		return FromRaw(std::numeric_limits<int32_t>::min());

	int64_t reduced = m_Raw;
	int32_t k = 0;
	while (reduced >= 2 * SCALE)
	{
		reduced = reduced * 1000000 / E_MILLIONTHS;
		++k;
	}
	const CFixedPoint x = FromRaw(static_cast<int32_t>(reduced)) - 1;
	CFixedPoint sum = x;
	CFixedPoint term = x;
	for (int n = 2; n < LN_MAX_TERMS; ++n)
	{
		term = -(term * x);
		const CFixedPoint step = term / n;
		sum += step;
		if (step == 0)
			break;
	}
	return sum + CFixedPoint(k);
}

// The series 1 + a + a^2/2! + ..., each term the previous one times a / n, until a
// term is 0. Results beyond the 32-bit range wrap, as every other overflow does.
CFixedPoint CFixedPoint::Exp() const
{
	CFixedPoint sum = 1;
	CFixedPoint term = 1;
	for (int n = 1; n <= EXP_MAX_TERMS; ++n)
	{
		term = term * (*this / n);
		sum += term;
		if (term == 0)
			break;
	}
	return sum;
}

CFixedPoint CFixedPoint::Log10() const
{
	if (m_Raw <= 0)
		return FromRaw(std::numeric_limits<int32_t>::min());
	return FromRaw(FixedPointDetail::Wrap32(int64_t{Ln().GetRaw()} * 1000000 / LN10_MILLIONTHS));
}

// Exp(exponent x Ln |base|). A negative base with a whole odd exponent gives a negative
// result; with any other exponent the result is that of |base|. A zero base gives 0 for
// a positive exponent, 1 for 0 and the largest value for a negative one.
CFixedPoint CFixedPoint::Pow(CFixedPoint exponent) const
{
	if (m_Raw == 0)
	{
		if (exponent.m_Raw > 0)
			return 0;
		if (exponent.m_Raw == 0)
			return 1;
		return FromRaw(std::numeric_limits<int32_t>::max());
	}
	const CFixedPoint result = (exponent * Abs().Ln()).Exp();
	const bool wholeExponent = exponent.m_Raw % SCALE == 0;
	const bool oddExponent = (exponent.m_Raw / SCALE) % 2 != 0;
	if (m_Raw < 0 && wholeExponent && oddExponent)
		return -result;
	return result;
}

CFixedPoint CFixedPoint::Sin() const
{
	return SineOfMillionths(int64_t{m_Raw} * 1000);
}

CFixedPoint CFixedPoint::Cos() const
{
	return SineOfMillionths(int64_t{m_Raw} * 1000 + HALF_PI_MILLIONTHS);
}

// A cosine of 0 gives -0.001, by the division rule.
CFixedPoint CFixedPoint::Tan() const
{
	return Sin() / Cos();
}
