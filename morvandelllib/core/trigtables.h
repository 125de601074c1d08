#pragma once
// Lookup tables of the sine of whole degrees and of the arcsine over [-1, 1], built
// once at start-up so that drawing and map code can take a value without calling the
// maths library in a loop.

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
