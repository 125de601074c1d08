// Projection objects over the null back end with a clock the test moves: the timing of
// growth, pulse and fade, the sea square and the land province's own triangles, the
// hand-over to the graphics object once finished, and the sample marks under units.

#include "../../common/currentfolder.h"
#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "terraintesthelpers.h"

#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/nullbackend.h"
#include "graphics/provinceobject.h"
#include "graphics/texturehandler.h"
#include "gui/objectgroup.h"
#include "platform/clock.h"
#include "terrain/projection.h"
#include "terrain/provincemanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
// A type with the given timing, read as a ".gfx" block would set it.
struct STimingCase
{
	float size = 1.0f;
	float expanding = 0.0f;
	bool pulsating = false;
	float duration = 0.0f;
	float fadeOut = 0.0f;
};

class CTimedType : public CProjectionType
{
public:
	explicit CTimedType(const STimingCase& timing) : CProjectionType(nullptr)
	{
		CMemorySource source("size = " + std::to_string(timing.size) + " expanding = " +
		                     std::to_string(timing.expanding) + " duration = " + std::to_string(timing.duration) +
		                     " fadeout = " + std::to_string(timing.fadeOut) +
		                     (timing.pulsating ? " pulsating = yes" : " pulsating = no"));
		ReadBlock(source.Reader());
	}
};

// The pulse of the sample's defaults (lowest 0.4, speed 3) at a phase.
float Pulse(float phase)
{
	return 0.4f + ((std::sin(phase * 3.14f * 3.0f) + 1.0f) * 0.5f) * 0.6f;
}
} // namespace

TEST(ProjectionTiming, ABadYesOrNoIsMalformedAndATextureFileOverTwoLinesUnreadable)
{
	CCapturedLog log;
	CProjectionType type(nullptr);
	CMemorySource source("pulsating = maybe additative = sometimes textureFile = \"gfx/a\nb.tga\" duration = 2.5");
	type.ReadBlock(source.Reader());
	// The block's errors, logged together once it is read.
	std::string errors;
	for (const CCapturedLog::SLine& line : log.Lines())
		errors += line.m_Text;
	EXPECT_NE(errors.find("Malformed token: maybe"), std::string::npos) << errors;
	EXPECT_NE(errors.find("Malformed token: sometimes"), std::string::npos) << errors;
	EXPECT_NE(errors.find("Malformed token: gfx/a"), std::string::npos) << errors;
	EXPECT_FALSE(type.IsPulsating());
	EXPECT_FALSE(type.IsAdditive());
	EXPECT_EQ(type.GetTextureFile().GetStdString(), "Unreadable String");
	// The block reads on past them.
	EXPECT_FLOAT_EQ(type.GetDuration(), 2.5f);
}

TEST(ProjectionTiming, GrowPulseAndFadeFollowTheClock)
{
	struct SStep
	{
		const char* what;
		STimingCase type;
		float at;  // seconds after the start
		float size;
		float alpha;
		bool finished;
	};
	const STimingCase growing{2.0f, 0.5f, true, 0.0f, 0.0f};
	const STimingCase fading{2.0f, 0.0f, false, 1.0f, 0.5f};
	const SStep steps[] = {
	    {"no growth: full size at once, steady", {2.0f, 0.0f, false, 0.0f, 0.0f}, 0.0f, 2.0f, 1.0f, false},
	    {"no growth: a pulsating type pulses from the start", {2.0f, 0.0f, true, 0.0f, 0.0f}, 0.1f, 2.0f, Pulse(0.1f),
	     false},
	    {"growing from 0.1 towards the size, opaque", growing, 0.25f, (2.0f - 0.1f) * 0.5f + 0.1f, 1.0f, false},
	    // The last draw while growing came a thousandth before its end.
	    {"grown: the pulse starts where the growth ended", growing, 0.5f, 2.0f, Pulse(0.001f), false},
	    {"a size of 0.1 or less pulses while it grows", {0.1f, 0.5f, true, 0.0f, 0.0f}, 0.25f, 0.1f, Pulse(0.0f),
	     false},
	    {"at the duration not yet fading", fading, 1.0f, 2.0f, 1.0f, false},
	    {"fading pulses even for a type that does not", fading, 1.25f, 2.0f, Pulse(1.25f) * 0.5f, false},
	    {"finished at the duration and the fade-out", fading, 1.5f, 2.0f, 1.0f, true},
	    {"no fade-out: finished once the duration passed", {2.0f, 0.0f, false, 1.0f, 0.0f}, 1.01f, 2.0f, 1.0f, true},
	    {"no duration: never ends", {2.0f, 0.0f, false, 0.0f, 0.5f}, 1000.0f, 2.0f, 1.0f, false},
	};
	for (const SStep& step : steps)
	{
		CTimedType type(step.type);
		SProjectionTiming timing{10.0f, 10.0f, false};
		// The growth moves the pulse's origin with every draw while it lasts: draw at its
		// end first where the step is later.
		if (step.type.expanding > 0.0f && step.at >= step.type.expanding)
			type.ComputeLook(10.0f + step.type.expanding - 0.001f, timing);
		const SProjectionLook look = type.ComputeLook(10.0f + step.at, timing);
		EXPECT_EQ(timing.finished, step.finished) << step.what;
		EXPECT_EQ(look.drawn, !step.finished) << step.what;
		if (step.finished)
			continue;
		EXPECT_NEAR(look.size, step.size, 1e-4f) << step.what;
		EXPECT_NEAR(look.alpha, step.alpha, 2e-3f) << step.what;
	}
}

namespace
{
class ProjectionTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		RegisterProjectionTypes();
		m_Clock.Start();
		m_Graphics.Make();
		m_Graphics.Get()->ReadDefinitionFile("interface/projections.gfx");
		m_Graphics.Get()->SetCurrentCameraView(&m_View);
		Backend().EnableDrawLog(true);
	}
	void TearDown() override
	{
		m_Graphics.Get()->SetCurrentCameraView(nullptr);
		m_Graphics.Release();
	}
	CNullBackend& Backend() { return m_Graphics.Backend(); }
	CGraphics& Graphics() { return *m_Graphics.Get(); }
	CProjectionType* Type(const char* name)
	{
		auto* type = dynamic_cast<CProjectionType*>(Graphics().FindObjectType(CString(name)));
		if (type != nullptr)
			type->SetClock(&m_Clock);
		return type;
	}
	// One frame's main and secondary draw of the object.
	void DrawFrame(CProjectionObject& object)
	{
		CDevice& device = *Graphics().GetDevice();
		device.BeginScene();
		object.Render(Graphics(), device, object.GetMatrix(), 0.0f);
		object.RenderSecondary(Graphics(), false);
		device.EndScene();
	}
	std::vector<const SNullDraw*> ProjectionDraws()
	{
		std::vector<const SNullDraw*> draws;
		for (const SNullDraw& draw : m_Graphics.Backend().GetDrawLog())
			if (draw.technique == "projection")
				draws.push_back(&draw);
		return draws;
	}
	static float AlphaOf(const SNullDraw& draw)
	{
		for (const auto& [name, value] : draw.effectFloats)
			if (name == "Alpha")
				return value;
		return -1.0f;
	}

	CCurrentFolder m_Folder{ZORV_DATA};
	TerrainTest::CNullGraphics m_Graphics;
	CCameraView m_View;
	CManualTimeSource m_Time;
	CMonotonicClock m_Clock{&m_Time};
	CObjectGroup m_Group;
};
} // namespace

TEST_F(ProjectionTest, TheSampleMarksAreReadWithTheirTimings)
{
	CProjectionType* selection = Type("selection_projection");
	CProjectionType* legal = Type("legal_selection_projection");
	CProjectionType* illegal = Type("illegal_selection_projection");
	ASSERT_NE(selection, nullptr);
	ASSERT_NE(legal, nullptr);
	ASSERT_NE(illegal, nullptr);
	// The selection stays and pulses; the order marks show, then fade.
	EXPECT_TRUE(selection->IsPulsating());
	EXPECT_EQ(selection->GetDuration(), 0.0f);
	EXPECT_GT(selection->GetExpanding(), 0.0f);
	for (const CProjectionType* mark : {legal, illegal})
	{
		EXPECT_GT(mark->GetDuration(), 0.0f);
		EXPECT_GT(mark->GetFadeOut(), 0.0f);
		EXPECT_FALSE(mark->IsAdditive());
	}
	EXPECT_NE(legal->GetTextureFile(), illegal->GetTextureFile());
	// Unread keys keep their defaults.
	EXPECT_FLOAT_EQ(legal->GetPulseSpeed(), 3.0f);
	EXPECT_FLOAT_EQ(legal->GetSpin(), 0.0f);
}

// A sea province gets the flat square: a fan of two triangles over four two-float
// points. Once faded out, the first draw hands the object over, hidden, exactly once,
// even with two draws a frame; the graphics object then takes it out of its group.
TEST_F(ProjectionTest, AFinishedMarkIsHandedOverOnceAndLeavesItsGroup)
{
	CProjectionType* legal = Type("legal_selection_projection");
	ASSERT_NE(legal, nullptr);
	CProvinceWaterObject sea(nullptr, &Graphics(), {40, 20}, 7);
	CProjectionObject* mark = CreateProjectionObject(Graphics(), CString("legal_selection_projection"), m_Group,
	                                                 nullptr, &sea);
	ASSERT_NE(mark, nullptr);
	EXPECT_TRUE(legal->IsLoaded());
	EXPECT_GE(legal->GetTexture(), 0);
	EXPECT_EQ(mark->GetUserValue(), &m_Group);
	ASSERT_EQ(m_Group.GetObjects().size(), 1u);

	Backend().ClearDrawLog();
	DrawFrame(*mark);
	std::vector<const SNullDraw*> draws = ProjectionDraws();
	ASSERT_EQ(draws.size(), 2u);  // main and secondary pass
	EXPECT_EQ(draws[0]->primitiveType, D3DPT_TRIANGLEFAN);
	EXPECT_EQ(draws[0]->primitiveCount, 2u);
	EXPECT_EQ(draws[0]->stride, 8u);
	ASSERT_EQ(draws[0]->vertices.size(), 32u);
	float corner[2];
	std::memcpy(corner, draws[0]->vertices.data(), sizeof(corner));
	EXPECT_EQ(corner[0], -10.0f);
	EXPECT_EQ(corner[1], -10.0f);
	ASSERT_EQ(draws[0]->effectTextures.size(), 1u);
	EXPECT_EQ(draws[0]->effectTextures[0].second, Graphics().GetTextureHandler().GetTexture(legal->GetTexture()));

	// Fading: dimmer than at the start.
	m_Time.Advance(legal->GetDuration() + legal->GetFadeOut() * 0.5f);
	Backend().ClearDrawLog();
	DrawFrame(*mark);
	draws = ProjectionDraws();
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_LT(AlphaOf(*draws[0]), 1.0f);
	EXPECT_GT(AlphaOf(*draws[0]), 0.0f);
	EXPECT_FALSE(mark->IsHandedOver());

	m_Time.Advance(legal->GetFadeOut());
	Backend().ClearDrawLog();
	DrawFrame(*mark);
	EXPECT_TRUE(ProjectionDraws().empty());
	EXPECT_TRUE(mark->GetTiming().finished);
	EXPECT_TRUE(mark->IsHandedOver());
	EXPECT_FALSE(mark->IsVisible());
	EXPECT_EQ(Graphics().GetTimedObjectCount(), 1);
	DrawFrame(*mark);
	EXPECT_EQ(Graphics().GetTimedObjectCount(), 1);

	Graphics().UpdateTimedObjects();
	EXPECT_EQ(Graphics().GetTimedObjectCount(), 0);
	EXPECT_TRUE(m_Group.GetObjects().empty());
}

TEST_F(ProjectionTest, ALandMarkDrawsOnlyWhereTheTerrainShowsItsProvince)
{
	ASSERT_NE(Type("selection_projection"), nullptr);
	CProvinceObject land(nullptr, &Graphics(), {40, 20}, 0, 7, 0);
	// Without terrain, or with no visible quad holding the province, nothing is drawn and
	// the render states are as before.
	CProjectionObject* mark =
	    CreateProjectionObject(Graphics(), CString("selection_projection"), m_Group, nullptr, &land);
	ASSERT_NE(mark, nullptr);
	Backend().ClearDrawLog();
	DrawFrame(*mark);
	EXPECT_TRUE(ProjectionDraws().empty());
	uint32_t depth = 0;
	Graphics().GetDevice()->GetRenderState(D3DRS_ZENABLE, &depth);
	EXPECT_EQ(depth, 1u);
	EXPECT_FALSE(mark->GetTiming().finished);
	// A selection mark never ends by itself: its owner deletes it.
	m_Time.Advance(3600.0);
	DrawFrame(*mark);
	EXPECT_FALSE(mark->IsHandedOver());
	Graphics().DeleteObject(mark, nullptr);
	EXPECT_TRUE(m_Group.GetObjects().empty());
	EXPECT_EQ(CreateProjectionObject(Graphics(), CString("no_such_projection"), m_Group, nullptr, &land), nullptr);
}

namespace
{
std::vector<CString> s_FatalTexts;
void RecordFatal(const CString& text)
{
	s_FatalTexts.push_back(text);
}
} // namespace

TEST_F(ProjectionTest, ADeclarationThatCannotBeMadeIsFatal)
{
	CProjectionType* illegal = Type("illegal_selection_projection");
	ASSERT_NE(illegal, nullptr);
	s_FatalTexts.clear();
	CProvinceManager::SetFatalHandler(&RecordFatal);
	CProvinceManager::SetFailingDeclaration(CString(CProjectionType::DECLARATION_NAME));
	illegal->Load(Graphics());
	CProvinceManager::SetFailingDeclaration(CString());
	CProvinceManager::SetFatalHandler(nullptr);
	ASSERT_EQ(s_FatalTexts.size(), 1u);
	EXPECT_EQ(s_FatalTexts[0], "CreateVertexDeclaration failed!! (WaterVertexDecl, projection)");
}
