/*
 * Fills a sine and an arcsine table once, then answers angle, rotation and arcsine requests from
 * them; a few independent helpers for roots, primes and segment crossings follow. The table
 * readers reach the data through GetSinOfDegrees or GetArcSinOfIndex, which make sure the tables
 * are built before reading. After that the tables are not written again.
 */
#include "core/trigtables.h"

#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
// 360 degrees plus 90, so the largest cosine lookup, 359 + 90 = 449, is the last entry.
constexpr int SIN_ENTRIES = 450;
constexpr int ARCSIN_ENTRIES = 1024;
constexpr int ARCSIN_HALF = ARCSIN_ENTRIES / 2;
constexpr double PI = 3.14159265358979323846;

std::array<float, SIN_ENTRIES> g_Sin{};
std::array<float, ARCSIN_ENTRIES> g_ArcSin{};
std::once_flag g_Built;

void Build()
{
	for (int degree = 0; degree < SIN_ENTRIES; ++degree)
		g_Sin[static_cast<size_t>(degree)] = static_cast<float>(std::sin(degree * PI / 180.0));
	for (int i = 0; i < ARCSIN_ENTRIES; ++i)
		g_ArcSin[static_cast<size_t>(i)] = static_cast<float>(std::asin(static_cast<double>(i - ARCSIN_HALF) / ARCSIN_HALF));
}

// The tables are built on first use as well, so a caller that comes before start-up
// never reads zeros.
void Ensure()
{
	// Threads that arrive during the build wait for it to finish, so none sees a half-filled
	// table.
	std::call_once(g_Built, Build);
}
}  // namespace

void BuildTrigTables()
{
	Ensure();
}

float GetSinOfDegrees(int degrees)
{
	Ensure();
	int wrapped = degrees % 360;
	// The remainder keeps the sign of the dividend: -30 % 360 is -30, which becomes 330.
	if (wrapped < 0)
		wrapped += 360;
	// Degrees 360..449 are in the table; keep them when asked for directly.
	if (degrees >= 360 && degrees < SIN_ENTRIES)
		wrapped = degrees;
	return g_Sin[static_cast<size_t>(wrapped)];
}

float GetCosOfDegrees(int degrees)
{
	int wrapped = degrees % 360;
	if (wrapped < 0)
		wrapped += 360;
	return GetSinOfDegrees(wrapped + 90);
}

float GetArcSinOfIndex(int index)
{
	Ensure();
	if (index < 0)
		index = 0;
	if (index >= ARCSIN_ENTRIES)
		index = ARCSIN_ENTRIES - 1;
	return g_ArcSin[static_cast<size_t>(index)];
}

float GetArcSin(float value)
{
	// Written as a negated test because each comparison with NaN is false; NaN thus becomes -1 and
	// never reaches lround.
	if (!(value >= -1.0f))   // also NaN
		value = -1.0f;
	if (value > 1.0f)
		value = 1.0f;
	// The value 0 lands on entry 512. The value 1 asks for entry 1024, which the index clamp turns
	// into 1023, the arcsine of 511/512.
	return GetArcSinOfIndex(static_cast<int>(std::lround(value * ARCSIN_HALF)) + ARCSIN_HALF);
}

namespace
{
int WrapDegrees(int degrees)
{
	int wrapped = degrees % 360;
	return wrapped < 0 ? wrapped + 360 : wrapped;
}
} // namespace

float SinTimes(int degrees, int16_t value)
{
	return GetSinOfDegrees(WrapDegrees(degrees)) * static_cast<float>(value);
}

// Wrapping before the 90 is added keeps the index within 90..449 and the addition free of
// overflow.
float CosTimes(int degrees, int16_t value)
{
	return GetSinOfDegrees(WrapDegrees(degrees) + 90) * static_cast<float>(value);
}

// The point comes in by value, so the outputs may be the caller's own x and y. Fractions are cut
// towards zero; (10, 0) turned by 90 degrees without a move gives (0, 10).
void RotatePoint(int16_t& outX, int16_t& outY, int16_t x, int16_t y, int degrees, int dx, int dy)
{
	const float sine = GetSinOfDegrees(WrapDegrees(degrees));
	const float cosine = GetSinOfDegrees(WrapDegrees(degrees) + 90);
	outX = static_cast<int16_t>(static_cast<int>(x * cosine - y * sine + static_cast<float>(dx)));
	outY = static_cast<int16_t>(static_cast<int>(x * sine + y * cosine + static_cast<float>(dy)));
}

// Expects a positive value. Shifting the bits right halves the exponent, and the subtraction
// negates it. For 4 the first guess is about 0.483 and the Newton step brings it to about 0.499.
float FastInverseSqrt(float value)
{
	uint32_t bits = 0;
	std::memcpy(&bits, &value, sizeof(bits));
	bits = 0x5F3759DFu - (bits >> 1);
	float guess = 0.0f;
	std::memcpy(&guess, &bits, sizeof(guess));
	return guess * (1.5f - 0.5f * value * guess * guess);
}

bool SegmentsIntersect(float ax1, float ay1, float ax2, float ay2, float bx1, float by1, float bx2, float by2)
{
	// The lines as a1 x + b1 y = c1 and a2 x + b2 y = c2.
	const double a1 = static_cast<double>(ay2) - ay1;
	const double b1 = static_cast<double>(ax1) - ax2;
	const double c1 = a1 * ax1 + b1 * ay1;
	const double a2 = static_cast<double>(by2) - by1;
	const double b2 = static_cast<double>(bx1) - bx2;
	const double c2 = a2 * bx1 + b2 * by1;
	const double determinant = a1 * b2 - a2 * b1;
	// Zero for parallel lines, and also when a segment has no length.
	if (determinant == 0.0)
		return false;
	// Cramer's rule: the diagonals (0,0)-(2,2) and (0,2)-(2,0) have determinant -8 and cross at
	// (1, 1).
	const double x = (b2 * c1 - b1 * c2) / determinant;
	const double y = (a1 * c2 - a2 * c1) / determinant;
	auto inside = [](double v, double p, double q) {
		const double low = p < q ? p : q;
		const double high = p < q ? q : p;
		return low < v && v < high;
	};
	// A vertical or horizontal segment has no inner range on that axis: its line's
	// crossing must still lie within the other segment's range.
	auto within = [&](double v, double p, double q) { return p == q ? v == p : inside(v, p, q); };
	return within(x, ax1, ax2) && within(y, ay1, ay2) && within(x, bx1, bx2) && within(y, by1, by2);
}

int IntSqrt(uint32_t value)
{
	uint32_t root = static_cast<uint32_t>(std::sqrt(static_cast<double>(value)));
	// The two loops correct a rounded estimate. The products are 64-bit because 65536 squared,
	// tested for the largest values, does not fit in 32 bits.
	while (static_cast<uint64_t>(root) * root > value)
		--root;
	while (static_cast<uint64_t>(root + 1) * (root + 1) <= value)
		++root;
	return static_cast<int>(root);
}

bool IsPrime(int value)
{
	if (value < 2)
		return false;
	// A composite number has a divisor no larger than its root, so 49 is caught at 7. For 2 and 3
	// the limit is 1 and the loop does not run.
	const int limit = IntSqrt(static_cast<uint32_t>(value));
	for (int divisor = 2; divisor <= limit; ++divisor)
		if (value % divisor == 0)
			return false;
	return true;
}

uint32_t PrevPrime(uint32_t value)
{
	// 2 is left alone, being prime, and 0 and 1 come back unchanged. 100 steps to 99 and then to
	// 97.
	if (value >= 3 && value % 2 == 0)
		--value;
	while (value > 7 && !IsPrime(static_cast<int>(value)))
		value -= 2;
	return value;
}
