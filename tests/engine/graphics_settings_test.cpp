/*
 * Checks how graphics settings are read from text, corrected, written back, matched to display
 * modes and probed against a null Direct3D back end. Text runs through a blob, a memory file and a
 * lexer into ReadBlock, and the write test searches what Write leaves in a blob. Tests that look
 * for messages create the log capture before the call that logs them. The multisampling table
 * lives outside the settings object, so its test clears it before use.
 */
#include "app/systemsettings.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"
#include "graphics/graphicssettings.h"
#include "log/logsinks.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

namespace
{
// The memory file is given the blob's address, so the blob is declared before the reader and
// outlives it. An empty text is a valid block and leaves the defaults in place.
void ReadGraphicsBlock(CGraphicsSettings& settings, const std::string& text)
{
	CBlob blob(text.data(), text.size());
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
	               "settings.txt");
	settings.ReadBlock(reader);
}
} // namespace

TEST(GfxSettings, EveryKeyOfTheFileIsReadAndTheIgnoredOnesRaiseNothing)
{
	CDiscTestSystemInterface system;
	CLogCapture log;
	CSystemSettings settings;
	settings.SetFileName(GraphicsFixture("settings.txt").c_str());
	settings.Load();
	const CGraphicsSettings& graphics = settings.GetGraphicsSettings();
	EXPECT_EQ(graphics.GetSize(), std::make_pair(1280, 1024));
	EXPECT_EQ(graphics.GetRefreshRate(), 75);
	EXPECT_FALSE(graphics.IsFullScreen());
	EXPECT_FALSE(graphics.IsVsync());
	EXPECT_EQ(graphics.GetMultiSampling(), 4);
	EXPECT_EQ(graphics.GetAnisotropicFiltering(), 8);
	EXPECT_TRUE(graphics.HasShadows());
	EXPECT_EQ(graphics.GetShadowSize(), 4096);
	EXPECT_EQ(graphics.GetGamma(), 40.0f);
	// The first letter is left out so that both "Unexpected" and "unexpected" would be found.
	EXPECT_FALSE(log.Contains("nexpected")) << log.GetAllText();
}

TEST(GfxSettings, ShadowSizesAndSmallResolutionsAreCorrected)
{
	// Each pair is the size in the text and the size read back. 3000 lies nearer to 2048 but gives
	// 4096, so sizes go up to the next power of two. The result stays within 256 and 4096: 0 and
	// -7 end at 256, 5000 at 4096.
	const std::pair<int, int> sizes[] = {{0, 256}, {3000, 4096}, {5000, 4096}, {1000, 1024}, {-7, 256}, {512, 512}};
	for (const auto& [written, read] : sizes)
	{
		CGraphicsSettings settings;
		ReadGraphicsBlock(settings, "shadowSize = " + std::to_string(written) + "\n");
		EXPECT_EQ(settings.GetShadowSize(), read) << written;
	}
	CLogCapture log;
	CGraphicsSettings settings;
	ReadGraphicsBlock(settings, "size = { x = 800 y = 600 }\n");
	// Width and height are raised separately, each with its own message.
	EXPECT_EQ(settings.GetSize(), std::make_pair(1024, 768));
	EXPECT_TRUE(log.Contains("Resolution width to low. Setting it to 1024."));
	EXPECT_TRUE(log.Contains("Resolution height to low. Setting it to 768."));
}

TEST(GfxSettings, WriteLeavesOutTheDefaultsOfAdapterVsyncAndDebugMonitor)
{
	struct SCase
	{
		// The text to read, followed by whether each key must appear in the written output.
		std::string read;
		bool adapter;
		bool vsync;
		bool debugMonitor;
	};
	// In the second row debugmonitor=yes is read together with adapter = 1 and must not be
	// written, while on its own in the third row it must.
	const SCase cases[] = {
	    {"", false, false, false},
	    {"adapter = 1 vsync = no debugmonitor = yes", true, true, false},
	    {"debugmonitor = yes", false, false, true},
	};
	for (const SCase& entry : cases)
	{
		CGraphicsSettings settings;
		ReadGraphicsBlock(settings, entry.read);
		CBlob written;
		{
			// The inner scope destroys the writer before the blob is read, so the text is taken
			// after writing has ended.
			CWriter writer(new CMemoryFile(&written, true, CFile::MODE_TEXT), true);
			settings.Write(writer);
		}
		const std::string text(reinterpret_cast<const char*>(written.GetData()), written.GetSize());
		for (const char* key : {"size=", "refreshrate=60", "fullscreen=", "shadows=no", "shadowsize=2048",
		                        "multi_sampling=0", "anisotropic_filtering=0", "gamma=50.000000"})
			EXPECT_NE(text.find(key), std::string::npos) << key << " in " << text;
		// Comparing two booleans checks absence as strictly as presence: a default that got
		// written fails just like a missing value.
		EXPECT_EQ(text.find("adapter=") != std::string::npos, entry.adapter) << text;
		EXPECT_EQ(text.find("vsync=no") != std::string::npos, entry.vsync) << text;
		EXPECT_EQ(text.find("debugmonitor=yes") != std::string::npos, entry.debugMonitor) << text;
	}
}

TEST(GfxSettings, ResolutionAndRefreshRateChoices)
{
	CGraphicsSettings settings;
	settings.AddDisplayMode(1280, 960, 60);
	settings.AddDisplayMode(1280, 800, 60);
	settings.AddDisplayMode(1024, 768, 60);
	settings.AddDisplayMode(1024, 768, 75);
	// Four calls give three modes, because the second 1024x768 only adds its rate to the mode
	// already there. Modes keep the order in which they were added, so that one is at index 2.
	ASSERT_EQ(settings.GetDisplayModes().size(), 3u);
	EXPECT_EQ(settings.GetDisplayModes()[2].refreshRates, (std::vector<int>{60, 75}));

	// No mode of height 1024: the width rule picks the nearest height.
	EXPECT_EQ(settings.ChooseResolution(1280, 1024, false), std::make_pair(1280, 960));
	// 72 is not offered at 1024x768. With false as the last argument the closest rate wins: 75 is
	// 3 away, 60 is 12 away.
	settings.SetRefreshRate(72);
	EXPECT_EQ(settings.ChooseResolution(1024, 768, false), std::make_pair(1024, 768));
	EXPECT_EQ(settings.GetRefreshRate(), 75);
	// With true the lowest rate is taken, even though the current 75 is supported.
	EXPECT_EQ(settings.ChooseResolution(1024, 768, true), std::make_pair(1024, 768));
	EXPECT_EQ(settings.GetRefreshRate(), 60);

	CLogCapture log;
	// Without a match the wanted size comes back unchanged and only the log tells of it.
	EXPECT_EQ(settings.ChooseResolution(3000, 2000, false), std::make_pair(3000, 2000));
	EXPECT_TRUE(log.Contains("The resolution \"3000x2000\" (or something similar) isn't supported by your screen. "
	                         "Please change resolution in settings.txt."));

	// A rate of 0 means none is chosen yet. A listed size settles on its lowest rate, and
	// 1600x900, which is not in the list, falls back to 60.
	settings.SetRefreshRate(0);
	settings.SetSize(1024, 768);
	settings.SettleRefreshRate();
	EXPECT_EQ(settings.GetRefreshRate(), 60);
	settings.SetRefreshRate(0);
	settings.SetSize(1600, 900);
	settings.SettleRefreshRate();
	EXPECT_EQ(settings.GetRefreshRate(), 60);
	// The list need not be sorted: 70 is found at its end. An empty list gives 60.
	settings.PickLowestRefreshRate(SDisplayMode{1, 1, {1200, 85, 70}});
	EXPECT_EQ(settings.GetRefreshRate(), 70);
	settings.PickLowestRefreshRate(SDisplayMode{1, 1, {}});
	EXPECT_EQ(settings.GetRefreshRate(), 60);
}

TEST(GfxSettings, TheProbeCorrectsMultisamplingAndTheAdapter)
{
	struct SCase
	{
		int wanted;
		std::vector<std::pair<uint32_t, uint32_t>> supported;
		int adapter;
		int endsAs;
		bool notSupportedLine;
	};
	// In the first row 8 samples drop to 2, although 4 is supported as well. With nothing
	// supported the setting ends at 0. In the last row 4 is supported and stays, while adapter 3
	// is set back to 0.
	const SCase cases[] = {
	    {8, {{2, 1}, {4, 1}}, 0, 2, true},
	    {8, {}, 0, 0, true},
	    {4, {{2, 1}, {4, 2}}, 3, 4, false},
	};
	for (const SCase& entry : cases)
	{
		SNullProfile profile = MakeProfile();
		profile.multiSamples = entry.supported;
		CDirect3D* direct3D = MakeNullDirect3D(profile);
		CGraphicsSettings settings;
		settings.SetMultiSampling(entry.wanted);
		settings.SetAdapter(entry.adapter);
		CLogCapture log;
		EXPECT_TRUE(settings.DetectHardware(*direct3D, nullptr));
		SafeRelease(direct3D);
		EXPECT_EQ(settings.GetMultiSampling(), entry.endsAs);
		EXPECT_EQ(settings.GetAdapter(), 0);
		EXPECT_EQ(log.Contains("Error in settings.txt. \"adapter\" has an invalid value. Setting it to 0."),
		          entry.adapter != 0);
		EXPECT_EQ(log.Contains("\t8 samples NOT supported, yet set as option. Changing to 2 samples."),
		          entry.notSupportedLine);
		EXPECT_TRUE(log.Contains("Graphic Adapters: \n\t0: Null graphics adapter\n"));
		EXPECT_TRUE(log.Contains("Video memory amount: 134MB"));
		EXPECT_TRUE(log.Contains("Pixel Shader version: 3.0"));
		EXPECT_EQ(settings.GetPixelShaderVersion(), 0x300);
	}
}

TEST(GfxSettings, NoDeviceAtAllEndsTheProbeWithTheMessageForTheAdapterCount)
{
	for (int adapters : {1, 2})
	{
		SNullProfile profile = MakeProfile();
		// Device creation fails on purpose, and the number of descriptions sets how many adapters
		// there are.
		profile.failCreate = true;
		profile.adapterDescriptions.assign(static_cast<size_t>(adapters), "Null graphics adapter");
		CDirect3D* direct3D = MakeNullDirect3D(profile);
		CGraphicsSettings settings;
		CLogCapture log;
		::testing::internal::CaptureStderr();
		EXPECT_FALSE(settings.DetectHardware(*direct3D, nullptr));
		const std::string shown = ::testing::internal::GetCapturedStderr();
		SafeRelease(direct3D);
		EXPECT_TRUE(log.Contains("Failed to create a device."));
		EXPECT_NE(shown.find("Failed to create a graphics device."), std::string::npos) << shown;
		// The hint to try adapter=1 makes sense only when a second adapter exists.
		EXPECT_EQ(shown.find("adapter=1") != std::string::npos, adapters == 2) << shown;
	}
}

// The multi-sampling table: entries by index clamped to the 15 counts, the type only for
// a supported count of at least 2, the level of a count outside the table clamped.
TEST(PeripheryGraphicsSettings, TheMultiSamplingAccessorsStayInsideTheTable)
{
	ClearMultiSampleSupport();
	// This accessor takes an index, and index i stands for i + 2 samples: 0 is 2, 2 is 4 and 14 is
	// 16. GetMultiSampleSupport below takes the sample count itself and returns null outside the
	// table.
	EXPECT_EQ(GetMultiSampleLevelAt(-3).sampleCount, 2);
	EXPECT_EQ(GetMultiSampleLevelAt(0).sampleCount, 2);
	EXPECT_EQ(GetMultiSampleLevelAt(2).sampleCount, 4);
	EXPECT_EQ(GetMultiSampleLevelAt(14).sampleCount, 16);
	EXPECT_EQ(GetMultiSampleLevelAt(20).sampleCount, 16);
	EXPECT_EQ(GetMultiSampleSupport(17), nullptr);
	EXPECT_EQ(GetMultiSampleSupport(1), nullptr);

	CGraphicsSettings settings;
	// The pointer leads into the shared table, so the settings object sees this change without
	// being told.
	GetMultiSampleSupport(8)->supported = true;
	GetMultiSampleSupport(8)->maxQuality = 3;
	// 4 is in the table but not marked as supported, so its type is 0 while its level is still
	// found. 8 is the only supported count. 40 takes the last level, and 1, 0 and -5 take the
	// first.
	const struct
	{
		int samples;
		int type;
		int levelCount;
	} cases[] = {{4, 0, 4}, {1, 0, 2}, {0, 0, 2}, {8, 8, 8}, {40, 0, 16}, {-5, 0, 2}};
	for (const auto& c : cases)
	{
		settings.SetMultiSampling(c.samples);
		EXPECT_EQ(settings.GetMultiSampleType(), c.type) << c.samples;
		EXPECT_EQ(settings.GetMultiSampleLevel().sampleCount, c.levelCount) << c.samples;
	}
	settings.SetMultiSampling(8);
	EXPECT_EQ(settings.GetMultiSampleLevel().maxQuality, 3);
	ClearMultiSampleSupport();
	// Clearing drops the support but keeps the sample counts of the entries.
	EXPECT_FALSE(GetMultiSampleLevelAt(6).supported);
	EXPECT_EQ(GetMultiSampleLevelAt(6).sampleCount, 8);
}

TEST(PeripheryGraphicsSettings, TheAccessorsStoreAndReadTheirFields)
{
	CGraphicsSettings settings;
	settings.SetAnisotropicFiltering(4);
	EXPECT_EQ(settings.GetAnisotropicFiltering(), 4);
	settings.SetHardwareTnL(true);
	EXPECT_TRUE(settings.HasHardwareTnL());
	settings.SetHardwareTnL(false);
	EXPECT_FALSE(settings.HasHardwareTnL());
	settings.SetGamma(42.5f);
	EXPECT_EQ(settings.GetGamma(), 42.5f);
	settings.SetSize(1280, 1024);
	EXPECT_EQ(settings.GetSize(), std::make_pair(1280, 1024));
	// Rates {60, 75, 85}: 72 goes to 75, and 80 (75 and 85 equally near) to the earlier.
	const SDisplayMode mode{1024, 768, {60, 75, 85}};
	for (const auto& [wanted, chosen] : {std::pair{72, 75}, std::pair{80, 75}})
	{
		settings.SetRefreshRate(wanted);
		settings.PickClosestRefreshRate(mode);
		EXPECT_EQ(settings.GetRefreshRate(), chosen) << wanted;
	}
	// Rates of 1000 and 1200 are passed over and give 60, yet 85 alone stays 85, so 60 is a
	// fallback and not an upper limit.
	for (const auto& [rates, lowest] : {std::pair{std::vector<int>{1000, 1200}, 60}, std::pair{std::vector<int>{75, 60}, 60},
	                                    std::pair{std::vector<int>{85}, 85}})
	{
		settings.PickLowestRefreshRate(SDisplayMode{1, 1, rates});
		EXPECT_EQ(settings.GetRefreshRate(), lowest);
	}
}
