// The playing screen's frame drawing on the null back end: the DEBUG INFO panel and its
// timing history, the PROFILING text written to the log once, and the notices.

#include "playingscreen.h"

#include "defs/settings.h"
#include "graphics/device.h"
#include "graphics/graphics.h"
#include "graphics/nullbackend.h"
#include "log/logstream.h"
#include "objects/objecttype.h"
#include "platform/clock.h"
#include "platform/profile.h"

#include "../../common/logcapture.h"
#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class RenderFrame : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SGameLaunch launch;
		launch.m_NoAI = true;
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		ASSERT_NE(m_pFixture->Graphics(), nullptr);
		// The phases on the fixed frame time: each frame's time outside the drawing is known.
		m_pFixture->Screen().TimePhasesOnGameClock();
	}
	void TearDown() override
	{
		Options().SetDebugFlags(0);
		m_pFixture.reset();
	}

	static CMapRenderingOptions& Options() { return CSettings::GetInstance().GetMapRenderingOptions(); }
	PlayingScreen::CFixture& Fixture() { return *m_pFixture; }
	CInGameIdler& Screen() { return m_pFixture->Screen(); }

	// The notices of each of the next frames.
	std::vector<int> NoticesOfFrames(int frames)
	{
		std::vector<int> notices;
		for (int frame = 0; frame < frames; ++frame)
		{
			Fixture().RunFrames(1);
			notices.push_back(Screen().GetDrawnNotices());
		}
		return notices;
	}

	// The triangles of the next frame's text draws (the bitmap fonts' vertex format), from
	// the null back end's log.
	uint32_t TextTrianglesOfNextFrame()
	{
		Fixture().Backend().EnableDrawLog(true);
		Fixture().Backend().ClearDrawLog();
		Fixture().RunFrames(1);
		uint32_t triangles = 0;
		for (const SNullDraw& draw : Fixture().Backend().GetDrawLog())
			if (draw.fvf == (D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1))
				triangles += draw.primitiveCount;
		Fixture().Backend().EnableDrawLog(false);
		return triangles;
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};

// The value and average of one line of the panel, "<label><value>   Average: <average>".
std::pair<int, int> PhaseLine(const std::string& text, const std::string& label)
{
	const size_t at = text.find(label);
	if (at == std::string::npos)
		return {-1, -1};
	const size_t value = at + label.size();
	const size_t average = text.find("   Average: ", value);
	return {std::stoi(text.substr(value, average - value)), std::stoi(text.substr(average + 12))};
}

// The clock's readings are sums of frame times: a difference can fall short of the frame
// time by a rounding step, which truncation turns into one tenth of a millisecond less.
void ExpectPhase(const std::string& text, const std::string& label, int value, int average)
{
	const std::pair<int, int> line = PhaseLine(text, label);
	EXPECT_NEAR(line.first, value, 1) << label;
	EXPECT_NEAR(line.second, average, 1) << label;
}
constexpr const char* OTHER_TIME = "  Other Time:                  ";
}  // namespace

TEST_F(RenderFrame, DebugInfoShowsThePhaseTimesWithAveragesOverThePrevious29Frames)
{
	Fixture().RunFrames(3);
	EXPECT_EQ(Screen().GetDebugInfoText(), "") << "composed while its bit is off";

	// Every frame takes the fixed 0.05 s outside the drawing: 500 tenths of a millisecond.
	Options().SetDebugFlags(CMapRenderingOptions::DEBUG_INFO);
	Fixture().RunFrames(1);
	std::string text = Screen().GetDebugInfoText().GetStdString();
	EXPECT_EQ(text.rfind("                    DEBUG INFO\n" + std::string(50, '-') + "\n\n", 0), 0u) << text;
	ExpectPhase(text, OTHER_TIME, 500, 0);
	EXPECT_EQ(PhaseLine(text, "  GraphicalMapUpdate:  "), std::make_pair(0, 0));
	EXPECT_EQ(PhaseLine(text, "  3D Render Time:               "), std::make_pair(0, 0));
	EXPECT_EQ(PhaseLine(text, "  2D Render Time:               "), std::make_pair(0, 0));
	for (const char* line : {"\n  Quads rendered:      ", "\n  Rendered Objects:    ", "\n  Rendered 2d Objects: ",
	                         "\n\n  Num Visible Quads: 0\n\n  Current mouse position 0 0\n", "\n  GFX Objects: "})
		EXPECT_NE(text.find(line), std::string::npos) << line;
	// The screen's windows are the GUI manager's objects.
	ASSERT_GT(Fixture().Gui()->GetObjectCount(), 0);
	EXPECT_NE(text.find("\n  GUI Objects: " + std::to_string(Fixture().Gui()->GetObjectCount()) + "\n"),
	          std::string::npos);
	EXPECT_EQ(text.find("GUI Object under mouse"), std::string::npos);
	EXPECT_EQ(text.substr(text.size() - 51), std::string(50, '-') + "\n");

	// The average is over the 29 frames before this one, the zeros of the frames before
	// the panel was shown included.
	Fixture().RunFrames(2);
	ExpectPhase(Screen().GetDebugInfoText().GetStdString(), OTHER_TIME, 500, 1000 / 29);
	// Switched off, the history stands still; back on, it goes on from where it stood.
	Options().SetDebugFlags(0);
	Fixture().RunFrames(40);
	Options().SetDebugFlags(CMapRenderingOptions::DEBUG_INFO);
	Fixture().RunFrames(1);
	ExpectPhase(Screen().GetDebugInfoText().GetStdString(), OTHER_TIME, 500, 1500 / 29);
	Fixture().RunFrames(CScreenServices::TIMING_HISTORY);
	ExpectPhase(Screen().GetDebugInfoText().GetStdString(), OTHER_TIME, 500, 500);
}

TEST_F(RenderFrame, ThePhasesAreTimedOnTheirOwnClockWhileTheGameRunsOnTheFixedFrameTime)
{
	// By default a real clock: the fixed frame time's 0.05 s never show as Other Time.
	CManualTimeSource phases(1000000);
	Screen().SetPhaseTimeSource(&phases);
	Options().SetDebugFlags(CMapRenderingOptions::DEBUG_INFO);
	Fixture().RunFrames(2);
	Screen().TogglePause();
	const double gameClock = Screen().GetClock()->GetTime();
	for (int frame = 0; frame < 3; ++frame)
	{
		phases.Advance(0.0021);
		Fixture().RunFrames(1);
		ExpectPhase(Screen().GetDebugInfoText().GetStdString(), OTHER_TIME, 21, frame == 0 ? 0 : 21 * frame / 29);
	}
	// The game's clock went on by the frame time alone.
	EXPECT_NEAR(Screen().GetClock()->GetTime() - gameClock, 3 * PlayingScreen::CFixture::FRAME_SECONDS, 1e-9);
}

TEST_F(RenderFrame, TheProfilingLogBitWritesTheProfilerTreeOnceAndIsCleared)
{
	CManualTimeSource time(1000);
	SetProfileTimeSource(&time);
	ResetProfile();
	{
		CProfileSample outer("Outer");
		time.Advance(0.2);
		{
			CProfileSample inner("Inner");
			time.Advance(0.1);
		}
	}
	{
		CProfileSample outer("Outer");
		time.Advance(0.1);
	}
	Options().SetDebugFlags(CMapRenderingOptions::DEBUG_PROFILING_LOG);
	CCapturedLog log;
	Fixture().RunFrames(1);
	Fixture().RunFrames(3);
	SetProfileTimeSource(nullptr);
	ResetProfile();

	const std::vector<std::string> lines = log.Lines(LOG_APPLICATION_DEBUG);
	ASSERT_EQ(lines.size(), 1u);
	const std::string rule = std::string(50, '-') + "\n";
	EXPECT_EQ(lines[0], "                    PROFILING\n" + rule +
	                        "Outer: 0.200 (100%, tot: 0.400)\n"
	                        "          Inner: 0.100 (25%, tot: 0.100)\n" +
	                        rule);
	EXPECT_EQ(Options().GetDebugFlags(), 0u);
	// Nothing was drawn for it: the screen bit was off.
	EXPECT_EQ(Screen().GetProfilingText(), "");
}

TEST_F(RenderFrame, NoticesShowWhileAutosavingAndFifteenDrawnFramesAfterAPicture)
{
	EXPECT_EQ(NoticesOfFrames(1), std::vector<int>{0});
	// The frame that takes the request shows the notice; the next one writes the autosave.
	Screen().SetAutosaveRequest(true);
	EXPECT_EQ(NoticesOfFrames(2), (std::vector<int>{CInGameIdler::NOTICE_AUTOSAVING, 0}));
	EXPECT_EQ(Screen().GetSavesWritten(), 1);
	EXPECT_EQ(NoticesOfFrames(1), std::vector<int>{0});

	Screen().SetScreenshotTaken();
	std::vector<int> notices = NoticesOfFrames(3);
	// A map look while the screenshot notice runs: both, each for its own 15 frames.
	Screen().SetMapSaved();
	for (int notice : NoticesOfFrames(CInGameIdler::NOTICE_FRAMES + 1))
		notices.push_back(notice);
	std::vector<int> expected(3, CInGameIdler::NOTICE_SCREENSHOT);
	expected.insert(expected.end(), 12, CInGameIdler::NOTICE_SCREENSHOT | CInGameIdler::NOTICE_MAP_SAVED);
	expected.insert(expected.end(), 3, CInGameIdler::NOTICE_MAP_SAVED);
	expected.push_back(0);
	EXPECT_EQ(notices, expected);
}

TEST_F(RenderFrame, WhileTheDeviceIsLostThePanelGoesOnAndNoNoticeCounts)
{
	Fixture().RunFrames(2);
	Options().SetDebugFlags(CMapRenderingOptions::DEBUG_INFO);
	Screen().SetScreenshotTaken();
	Fixture().RunFrames(1);
	ASSERT_EQ(Screen().GetDrawnNotices(), CInGameIdler::NOTICE_SCREENSHOT);

	// Lost for two polls, reset on the third.
	Fixture().Graphics()->GetDevice()->SimulateDeviceLoss(3);
	const uint32_t presents = Fixture().Backend().GetPresentCount();
	Screen().SetMapSaved();
	EXPECT_EQ(NoticesOfFrames(3), std::vector<int>(3, 0));
	EXPECT_FALSE(Screen().IsDeviceUsable());
	EXPECT_EQ(Fixture().Backend().GetPresentCount(), presents);
	EXPECT_NEAR(PhaseLine(Screen().GetDebugInfoText().GetStdString(), OTHER_TIME).first, 500, 1);

	// Back: the screenshot notice goes on where it stood; the map look served while the
	// device was lost shows no notice.
	std::vector<int> notices = NoticesOfFrames(CInGameIdler::NOTICE_FRAMES);
	EXPECT_EQ(std::count(notices.begin(), notices.end(), CInGameIdler::NOTICE_SCREENSHOT),
	          CInGameIdler::NOTICE_FRAMES - 1);
	EXPECT_EQ(std::count(notices.begin(), notices.end(), 0), 1);
	EXPECT_GT(Fixture().Backend().GetPresentCount(), presents);
}

TEST_F(RenderFrame, ThePanelsAndTheNoticesAreDrawnOverTheFrame)
{
	Fixture().RunFrames(2);
	// The menu bar's labels.
	const uint32_t plain = TextTrianglesOfNextFrame();
	// Two triangles a glyph: the panel has hundreds.
	Options().SetDebugFlags(CMapRenderingOptions::DEBUG_INFO);
	EXPECT_GT(TextTrianglesOfNextFrame(), plain + 400);
	Options().SetDebugFlags(CMapRenderingOptions::DEBUG_PROFILING);
	EXPECT_GT(TextTrianglesOfNextFrame(), plain + 50);
	Options().SetDebugFlags(0);
	EXPECT_EQ(TextTrianglesOfNextFrame(), plain);
	Screen().SetMapSaved();
	EXPECT_GT(TextTrianglesOfNextFrame(), plain + 10);
}

// The screen's own 3D objects, with the map drawn.
class RenderFrameObjects : public RenderFrame
{
protected:
	void SetUp() override
	{
		SGameLaunch launch;
		launch.m_NoAI = true;
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		ASSERT_NE(m_pFixture->Screen().GetCameraView(), nullptr);
	}
	// The 3D objects the next frame draws (none when it draws nothing).
	int ObjectsOfNextFrame()
	{
		g_DrawnObjects3d = 0;
		Fixture().RunFrames(1);
		return g_DrawnObjects3d;
	}
};

TEST_F(RenderFrameObjects, TheScreensObjectsAreDrawnAfterTheMapAndFollowTheirHoldersThroughADeviceLoss)
{
	EXPECT_EQ(Screen().CreateMapObject("no_such_type"), nullptr);
	Fixture().RunFrames(2);
	const int map = ObjectsOfNextFrame();
	// A marker and a second one hung on it, a unit up and two to the south of it.
	CGraphicalObject* marker = Screen().CreateMapObject("air_battle_icon");
	CGraphicalObject* hung = Screen().CreateMapObject("air_battle_icon");
	ASSERT_NE(marker, nullptr);
	ASSERT_NE(hung, nullptr);
	EXPECT_EQ(Screen().GetObjectGroup().GetChildren().size(), 2u);
	hung->AttachToParent(marker);
	hung->SetLocalMatrix(CMatrix4x4::Translation(0.0f, 1.0f, 2.0f));
	marker->SetMatrix(CMatrix4x4::Translation(40.0f, 0.0f, 30.0f));
	EXPECT_EQ(ObjectsOfNextFrame(), map + 2);
	EXPECT_FLOAT_EQ(hung->GetMatrix().m[3][0], 40.0f);
	EXPECT_FLOAT_EQ(hung->GetMatrix().m[3][1], 1.0f);
	EXPECT_FLOAT_EQ(hung->GetMatrix().m[3][2], 32.0f);
	hung->Hide();
	EXPECT_EQ(ObjectsOfNextFrame(), map + 1);
	hung->Show();

	// While the device is lost nothing is drawn, but the hung object still follows.
	Fixture().Graphics()->GetDevice()->SimulateDeviceLoss(3);
	marker->SetMatrix(CMatrix4x4::Translation(50.0f, 0.0f, 10.0f));
	EXPECT_EQ(ObjectsOfNextFrame(), 0);
	EXPECT_FALSE(Screen().IsDeviceUsable());
	EXPECT_FLOAT_EQ(hung->GetMatrix().m[3][0], 50.0f);
	EXPECT_FLOAT_EQ(hung->GetMatrix().m[3][2], 12.0f);
	// After the reset both are drawn again.
	int drawn = 0;
	for (int frame = 0; frame < 5 && drawn == 0; ++frame)
		drawn = ObjectsOfNextFrame();
	EXPECT_EQ(drawn, map + 2);
}
