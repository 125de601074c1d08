#pragma once
// Procedural-texture functions: Perlin's reference gradient noise in one, two and three
// dimensions, a turbulence sum over octaves, and the bias, gain and interpolation shaping
// functions.
//
// The noise tables are built once, on the first noise call, from the C library's generator
// (display only: nothing of the simulation reads them), so they follow its seed at that
// moment. The gradients are used as drawn, without normalisation.

#include <vector>

float Noise1(float x);
float Noise2(float x, float y);
float Noise3(float x, float y, float z);
// By the number of values: none 0, one Noise1, two Noise2, three or more Noise3 of the
// first three.
float Noise(const std::vector<float>& point);
// The sum of |Noise3(point x f)| / f for f = frequency, frequency / 2, ... while f >= 1.
float Turbulence(const float (&point)[3], float frequency);
// a ^ (log b / log 0.5).
float Bias(float a, float b);
// 0 below 0.001, 1 above 0.999, else Perlin's gain of a with the exponent
// log(1 - b) / log 0.5.
float Gain(float a, float b);
// a + (b - a) x t.
float Lerp(float t, float a, float b);
// a ^ b, worked out in double precision.
float Pow(float a, float b);
