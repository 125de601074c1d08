#pragma once
// Lookup tables of the sine of whole degrees and of the arcsine over [-1, 1], built
// once at start-up so that drawing and map code can take a value without calling the
// maths library in a loop.

#include <cstdint>

// Builds both tables; later calls do nothing. Safe to call from several threads.
void BuildTrigTables();

// The sine of a whole number of degrees. Degrees outside 0..449 wrap into that range
// (the table runs past 360 so that a cosine, the sine of degrees + 90, needs no wrap).
float GetSinOfDegrees(int degrees);
// The cosine of a whole number of degrees, through the sine table.
float GetCosOfDegrees(int degrees);
// The arcsine in radians of (index - 512) / 512, for index 0..1023; indexes outside
// are clamped to that range.
float GetArcSinOfIndex(int index);
// The arcsine in radians of a value in [-1, 1] (clamped), to the nearest table entry.
float GetArcSin(float value);

// The engine's small math functions over the tables above ------------------------------

// The table sine of (degrees mod 360) times the value.
float SinTimes(int degrees, int16_t value);
// The table cosine (the sine of (degrees mod 360) + 90) times the value.
float CosTimes(int degrees, int16_t value);
// Rotates the point (x, y) by whole degrees and moves it by (dx, dy):
// x' = x cos d - y sin d + dx, y' = x sin d + y cos d + dy, truncated to 16 bits.
void RotatePoint(int16_t& outX, int16_t& outY, int16_t x, int16_t y, int degrees, int dx, int dy);
// The approximate 1 / sqrt(value): a bit-level first guess and one Newton step.
float FastInverseSqrt(float value);
// Whether the lines through both segments cross at a point strictly inside both
// segments' x and y ranges; parallel segments never do.
bool SegmentsIntersect(float ax1, float ay1, float ax2, float ay2, float bx1, float by1, float bx2, float by2);
// The truncated square root.
int IntSqrt(uint32_t value);
// Trial division up to the square root; values below 2 are not prime.
bool IsPrime(int value);
// The largest prime not above the value for table sizes: an even value steps down to
// odd, then down by 2 while above 7 and not prime.
uint32_t PrevPrime(uint32_t value);
