// The noise and shaping functions: zero at the lattice, the dispatch by dimension, the
// turbulence sum, the gain's and bias's fixed points, and bounded smooth values; and the
// C library's generator used nowhere but by the display's noise.

#include "objects/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

TEST(PeripheryNoise, TheLatticeIsZeroAndTheDimensionsDispatch)
{
	for (float x : {-3.0f, 0.0f, 1.0f, 17.0f, 300.0f})
		EXPECT_EQ(Noise1(x), 0.0f) << x;
	EXPECT_EQ(Noise2(4.0f, -2.0f), 0.0f);
	EXPECT_EQ(Noise3(1.0f, 2.0f, 3.0f), 0.0f);
	EXPECT_EQ(Noise({}), 0.0f);
	EXPECT_EQ(Noise({0.3f}), Noise1(0.3f));
	EXPECT_EQ(Noise({0.3f, 1.7f}), Noise2(0.3f, 1.7f));
	EXPECT_EQ(Noise({0.3f, 1.7f, 2.2f, 9.0f}), Noise3(0.3f, 1.7f, 2.2f));
	// The lattice repeats every 256 cells.
	EXPECT_FLOAT_EQ(Noise1(0.25f), Noise1(256.25f));
	// Values far out of range or not numbers neither crash nor leave the range.
	for (float x : {3.0e9f, -3.0e9f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
		EXPECT_LE(std::fabs(Noise3(x, x, x)), 2.0f) << x;
}

TEST(PeripheryNoise, NoiseIsBoundedAndSmoothBetweenTheLatticePoints)
{
	int nonZero = 0;
	for (int i = 0; i < 400; ++i)
	{
		const float x = 0.013f * float(i) + 0.1f;
		const float y = 0.029f * float(i) + 0.2f;
		const float value = Noise3(x, y, 0.5f);
		EXPECT_LE(std::fabs(value), 2.0f);
		// A step of a thousandth moves the value by little.
		EXPECT_LT(std::fabs(Noise3(x + 0.001f, y, 0.5f) - value), 0.02f) << x;
		EXPECT_LE(std::fabs(Noise2(x, y)), 1.5f);
		nonZero += value != 0.0f;
	}
	EXPECT_GT(nonZero, 300);
}

TEST(PeripheryNoise, TurbulenceSumsTheOctavesDownToOne)
{
	const float point[3] = {0.37f, 1.21f, 2.53f};
	EXPECT_EQ(Turbulence(point, 0.5f), 0.0f);
	const float one = std::fabs(Noise3(0.37f, 1.21f, 2.53f));
	EXPECT_FLOAT_EQ(Turbulence(point, 1.0f), one);
	EXPECT_FLOAT_EQ(Turbulence(point, 2.0f), one + std::fabs(Noise3(0.74f, 2.42f, 5.06f)) / 2.0f);
}

TEST(PeripheryNoise, GainBiasLerpAndPow)
{
	EXPECT_EQ(Gain(0.0005f, 0.3f), 0.0f);
	EXPECT_EQ(Gain(0.9995f, 0.3f), 1.0f);
	EXPECT_FLOAT_EQ(Gain(0.5f, 0.5f), 0.5f);
	EXPECT_FLOAT_EQ(Gain(0.25f, 0.5f), 0.25f);
	EXPECT_LT(Gain(0.25f, 0.8f), 0.25f);
	EXPECT_FLOAT_EQ(Bias(0.5f, 0.7f), 0.7f);
	EXPECT_FLOAT_EQ(Bias(0.3f, 0.5f), 0.3f);
	EXPECT_FLOAT_EQ(Lerp(0.25f, 2.0f, 6.0f), 3.0f);
	EXPECT_FLOAT_EQ(Pow(2.0f, 10.0f), 1024.0f);
}

// The C library's generator serves the display only (the noise, the flares' and the
// particle type's particles): no other source calls rand() or srand(), so that nothing
// of the game can come to depend on it.
TEST(PeripheryNoise, OnlyTheDisplayCallsTheCLibrarysGenerator)
{
	const std::filesystem::path root = std::filesystem::path(ZORV_FIXTURES) / ".." / "..";
	const std::regex call(R"((^|[^A-Za-z0-9_.>])(std::)?s?rand\s*\()");
	std::vector<std::string> callers;
	for (const char* folder : {"morvandelllib", "source", "metaserver", "tools"})
	{
		std::error_code error;
		for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder, error))
		{
			const std::string extension = entry.path().extension().string();
			if (extension != ".cpp" && extension != ".h")
				continue;
			std::ifstream file(entry.path());
			const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
			if (std::regex_search(text, call))
				callers.push_back(std::filesystem::relative(entry.path(), root).generic_string());
		}
	}
	std::sort(callers.begin(), callers.end());
	EXPECT_EQ(callers, (std::vector<std::string>{"morvandelllib/objects/flaretype.cpp", "morvandelllib/objects/noise.cpp",
	                                             "morvandelllib/objects/particletype.cpp"}));
}
