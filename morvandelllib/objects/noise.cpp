/*
 * Sums gradients at the corners of a repeating 256-cell lattice. A coordinate passes through
 * Setup, which finds its cell and offsets, then through the shared permutation table, which picks
 * each corner's gradient, and Lerp blends the results along SCurve weights. Tables fills the
 * shared tables on first use, so each noise function fetches them through it. Bias and Gain use no
 * tables.
 */
#include "objects/noise.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace
{
constexpr int B = 256;
constexpr int MASK = 255;
constexpr float OFFSET = 4096.0f;

// Each table repeats its first 258 entries after the first 256, so a permuted value plus a corner
// (at most 255 + 255 = 510) needs no second mask.
struct SNoiseTables
{
	int permutation[B + B + 2];
	float gradient1[B + B + 2];
	float gradient2[B + B + 2][2];
	float gradient3[B + B + 2][3];
};

// A multiple of 1/256 from -1 to 255/256; 1 itself cannot come up.
float Draw()
{
	return static_cast<float>((std::rand() % (B + B)) - B) / static_cast<float>(B);
}

const SNoiseTables& Tables()
{
	static SNoiseTables tables;
	static std::once_flag built;
	// Threads that arrive together wait here until one has filled the tables. The order of the
	// draws decides the tables a given seed yields.
	std::call_once(built, [] {
		int i = 0;
		for (; i < B; ++i)
		{
			tables.permutation[i] = i;
			tables.gradient1[i] = Draw();
			for (float& value : tables.gradient2[i])
				value = Draw();
			for (float& value : tables.gradient3[i])
				value = Draw();
		}
		// Enters with i = 256 and swaps entries 255 down to 1, so the table stays a permutation of
		// 0 to 255.
		while (--i)
		{
			const int k = tables.permutation[i];
			const int j = std::rand() % B;
			tables.permutation[i] = tables.permutation[j];
			tables.permutation[j] = k;
		}
		// Must run upwards: the last two steps read entries 256 and 257, which the first two
		// wrote.
		for (i = 0; i < B + 2; ++i)
		{
			tables.permutation[B + i] = tables.permutation[i];
			tables.gradient1[B + i] = tables.gradient1[i];
			for (int j = 0; j < 2; ++j)
				tables.gradient2[B + i][j] = tables.gradient2[i][j];
			for (int j = 0; j < 3; ++j)
				tables.gradient3[B + i][j] = tables.gradient3[i][j];
		}
	});
	return tables;
}

// The lattice cell of one coordinate: its two corners and the offsets from them.
struct SAxis
{
	int b0, b1;
	float r0, r1;
};

SAxis Setup(float value)
{
	// The offset keeps inputs down to -4096 positive, where the cast rounds down. For -0.25, t is
	// 4095.75, giving b0 = 255, b1 = 0, r0 = 0.75 and r1 = -0.25.
	float t = value + OFFSET;
	// Beyond the range of an int the lattice repeats every 256 cells; what is not a
	// number counts as 0.
	if (!(std::fabs(t) < 2147483520.0f))
		t = std::isfinite(t) ? std::fmod(t, 256.0f) : 0.0f;
	const int whole = static_cast<int>(t);
	SAxis axis;
	axis.b0 = whole & MASK;
	axis.b1 = (axis.b0 + 1) & MASK;
	axis.r0 = t - static_cast<float>(whole);
	axis.r1 = axis.r0 - 1.0f;
	return axis;
}

float SCurve(float t)
{
	// The slope is 0 at t = 0 and t = 1, so neighbouring cells join without a crease.
	return t * t * (3.0f - 2.0f * t);
}
} // namespace

float Lerp(float t, float a, float b)
{
	return a + (b - a) * t;
}

float Noise1(float x)
{
	const SNoiseTables& tables = Tables();
	const SAxis ax = Setup(x);
	// At a whole x, r0 and the blend weight are both 0, so the noise is 0 at lattice points.
	const float u = ax.r0 * tables.gradient1[tables.permutation[ax.b0]];
	const float v = ax.r1 * tables.gradient1[tables.permutation[ax.b1]];
	return Lerp(SCurve(ax.r0), u, v);
}

float Noise2(float x, float y)
{
	const SNoiseTables& tables = Tables();
	const SAxis ax = Setup(x);
	const SAxis ay = Setup(y);
	const int i = tables.permutation[ax.b0];
	const int j = tables.permutation[ax.b1];
	const int b00 = tables.permutation[i + ay.b0];
	const int b10 = tables.permutation[j + ay.b0];
	const int b01 = tables.permutation[i + ay.b1];
	const int b11 = tables.permutation[j + ay.b1];
	auto at = [&tables](int corner, float rx, float ry) {
		return rx * tables.gradient2[corner][0] + ry * tables.gradient2[corner][1];
	};
	const float sx = SCurve(ax.r0);
	const float a = Lerp(sx, at(b00, ax.r0, ay.r0), at(b10, ax.r1, ay.r0));
	const float b = Lerp(sx, at(b01, ax.r0, ay.r1), at(b11, ax.r1, ay.r1));
	return Lerp(SCurve(ay.r0), a, b);
}

float Noise3(float x, float y, float z)
{
	const SNoiseTables& tables = Tables();
	const SAxis ax = Setup(x);
	const SAxis ay = Setup(y);
	const SAxis az = Setup(z);
	const int i = tables.permutation[ax.b0];
	const int j = tables.permutation[ax.b1];
	const int b00 = tables.permutation[i + ay.b0];
	const int b10 = tables.permutation[j + ay.b0];
	const int b01 = tables.permutation[i + ay.b1];
	const int b11 = tables.permutation[j + ay.b1];
	auto at = [&tables](int corner, float rx, float ry, float rz) {
		const float* q = tables.gradient3[corner];
		return rx * q[0] + ry * q[1] + rz * q[2];
	};
	const float t = SCurve(ax.r0);
	const float sy = SCurve(ay.r0);
	const float sz = SCurve(az.r0);
	// Blends along x, then y, for the near z face; a and b are then reused for the far face. The z
	// corner is added straight to the gradient index.
	float a = Lerp(t, at(b00 + az.b0, ax.r0, ay.r0, az.r0), at(b10 + az.b0, ax.r1, ay.r0, az.r0));
	float b = Lerp(t, at(b01 + az.b0, ax.r0, ay.r1, az.r0), at(b11 + az.b0, ax.r1, ay.r1, az.r0));
	const float c = Lerp(sy, a, b);
	a = Lerp(t, at(b00 + az.b1, ax.r0, ay.r0, az.r1), at(b10 + az.b1, ax.r1, ay.r0, az.r1));
	b = Lerp(t, at(b01 + az.b1, ax.r0, ay.r1, az.r1), at(b11 + az.b1, ax.r1, ay.r1, az.r1));
	const float d = Lerp(sy, a, b);
	return Lerp(sz, c, d);
}

float Noise(const std::vector<float>& point)
{
	switch (point.size())
	{
	case 0: return 0.0f;
	case 1: return Noise1(point[0]);
	case 2: return Noise2(point[0], point[1]);
	default: return Noise3(point[0], point[1], point[2]);
	}
}

float Turbulence(const float (&point)[3], float frequency)
{
	float sum = 0.0f;
	// A frequency of 4 adds octaves 4, 2 and 1 with weights 0.25, 0.5 and 1; one below 1 adds
	// nothing.
	for (; frequency >= 1.0f; frequency /= 2.0f)
		sum += std::fabs(Noise3(point[0] * frequency, point[1] * frequency, point[2] * frequency)) / frequency;
	return sum;
}

float Pow(float a, float b)
{
	return static_cast<float>(std::pow(static_cast<double>(a), static_cast<double>(b)));
}

float Bias(float a, float b)
{
	// An input of 0.5 comes out as b; b = 0.5 leaves a unchanged.
	return Pow(a, static_cast<float>(std::log(b) / std::log(0.5)));
}

float Gain(float a, float b)
{
	const float p = static_cast<float>(std::log(1.0 - b) / std::log(0.5));
	// The two cut-offs keep the base given to Pow positive. With b = 0.75 the exponent is 2, so
	// 0.25 becomes 0.125 and 0.75 becomes 0.875; the halves meet at 0.5.
	if (a < 0.001f)
		return 0.0f;
	if (a > 0.999f)
		return 1.0f;
	if (a < 0.5f)
		return Pow(2.0f * a, p) / 2.0f;
	return 1.0f - Pow(2.0f - 2.0f * a, p) / 2.0f;
}
