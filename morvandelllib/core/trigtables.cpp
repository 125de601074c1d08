#include "core/trigtables.h"

#include <array>
#include <cmath>
#include <mutex>

namespace
{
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
	if (!(value >= -1.0f))   // also NaN
		value = -1.0f;
	if (value > 1.0f)
		value = 1.0f;
	return GetArcSinOfIndex(static_cast<int>(std::lround(value * ARCSIN_HALF)) + ARCSIN_HALF);
}
