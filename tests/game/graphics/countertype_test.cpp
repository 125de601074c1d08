// The unit counters on the null back end: the type's keys and load (the plate, the size
// strip, the shared effect), stacks, the frame's batch with its depth biases, selection
// states and shields, the mask hit test, and a frame that allocates nothing.

#include "graphics/countertype.h"

#include "country/countrytag.h"
#include "defs/maprenderingoptions.h"
#include "graphics/bitmapfont.h"
#include "graphics/cameraview.h"
#include "graphics/effecthandler.h"
#include "graphics/graphicssettings.h"
#include "graphics/kyvgraphics.h"
#include "graphics/nullbackend.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"
#include "platform/posixsysteminterface.h"
#include "terrain/provincegraphics.h"

#include "../../common/allocationcounter.h"
#include "testflagatlas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
constexpr const char* COUNTER_KEYS = "scale = 10.0 textureFile = \"gfx/t_counter_bg.tga\" "
                                     "textureFile2 = \"gfx/t_counter_mask.tga\" textureFile3 = \"gfx/t_counter_size.tga\" "
                                     "textureFile4 = \"gfx/t_counter_unit.tga\" effectFile = \"gfx/FX/counter.fx\" "
                                     "noOfFrames = 4 level_scale = 0.5 size = 2.5 "
                                     "offset = { 10 0 0 } offset2 = { 0 10 0 } offset3 = { 0 -10 0 }";

class MapObjectTypesCounters : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(ZORV_DATA);
		CTextureHandler::ResetSlotHint();
		m_Settings.SetSize(1024, 768);
		m_Settings.SetFullScreen(false);
		m_pDirect3D = new CDirect3D(std::make_unique<CNullAdapterSource>(SNullProfile()), ERenderer::Null);
		ASSERT_TRUE(m_Settings.DetectHardware(*m_pDirect3D, nullptr));
		m_pGraphics = std::make_unique<CKyvGraphics>(nullptr, &m_Settings, m_pDirect3D);
		// A 100 x 50 background (padded to 128 x 64), a mask whose left half is set, a
		// size strip 100 wide, a unit picture.
		AddTexture("gfx/t_counter_bg.tga", 100, 50, 0xFFFFFFFFu);
		AddTexture("gfx/t_counter_mask.tga", 100, 50, 0xFFFFFFFFu, 50);
		AddTexture("gfx/t_counter_size.tga", 100, 8, 0xFF00FF00u);
		AddTexture("gfx/t_counter_unit.tga", 64, 64, 0xFF0000FFu);
		// The camera looks at the origin along z from 100 units before it.
		CCamera& camera = m_pGraphics->GetDefaultCamera().GetCamera();
		camera.SetEyePosition(CVector3{0.0f, 0.0f, -100.0f});
		camera.SetLookAt(CVector3{0.0f, 0.0f, 0.0f});
	}
	void TearDown() override
	{
		m_Objects.clear();
		m_pGraphics.reset();
		SafeRelease(m_pDirect3D);
		std::filesystem::current_path(m_Previous);
		SetSystemInterface(nullptr);
	}

	// A texture of the size given, every texel of the colour given except those left of
	// the column given (when there is one), which are 0.
	void AddTexture(const char* name, int width, int height, uint32_t color, int clearFrom = -1)
	{
		CTexture* texture = nullptr;
		ASSERT_EQ(m_pGraphics->GetDevice()->CreateTexture(uint32_t(width), uint32_t(height), 1, 0, D3DFMT_A8R8G8B8,
		                                                  D3DPOOL_MANAGED, &texture),
		          D3D_OK);
		std::vector<uint32_t>& texels = texture->GetLevelPixels(0);
		texels.assign(size_t(width) * size_t(height), color);
		if (clearFrom >= 0)
			for (int row = 0; row < height; ++row)
				for (int column = clearFrom; column < width; ++column)
					texels[size_t(row) * size_t(width) + size_t(column)] = 0;
		m_pGraphics->GetTextureHandler().AddTexture(name, texture, {width, height});
	}

	// Reads a counter type of the keys given from a ".gfx" file of its own and loads it.
	CCounterType& ReadType(const std::string& name, const std::string& keys)
	{
		const std::filesystem::path file = std::filesystem::temp_directory_path() / ("zorv_counter_" + name + ".gfx");
		{
			std::ofstream out(file);
			out << "objectTypes = { CounterType = { name = \"" << name << "\" " << keys << " } }\n";
		}
		m_pGraphics->ReadDefinitionFile(CString(file.c_str()));
		std::filesystem::remove(file);
		auto* type = dynamic_cast<CCounterType*>(m_pGraphics->FindObjectType(name.c_str()));
		EXPECT_NE(type, nullptr);
		type->Load(*m_pGraphics);
		return *type;
	}

	CCounterObject& MakeCounter(CCounterType& type)
	{
		m_Objects.emplace_back(type.CreateInstance(*m_pGraphics));
		auto* counter = dynamic_cast<CCounterObject*>(m_Objects.back().get());
		EXPECT_NE(counter, nullptr);
		return *counter;
	}

	// One frame: the counters given are rendered at the places given, then the batch.
	void DrawFrame(const std::vector<std::pair<CGraphicalObject*, CVector3>>& objects, bool log = true)
	{
		Backend().EnableDrawLog(log);
		Backend().ClearDrawLog();
		m_pGraphics->SetCurrentCameraView(&m_pGraphics->GetDefaultCamera());
		ASSERT_EQ(m_pGraphics->GetDevice()->BeginScene(), D3D_OK);
		for (const auto& [object, place] : objects)
			object->Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Translation(place.x, place.y, place.z),
			               0.0f);
		m_pGraphics->RenderSceneExtras();
		m_pGraphics->GetDevice()->EndScene();
		m_pGraphics->SetCurrentCameraView(nullptr);
	}

	// The draws of the plate pass (drawn with the counter technique).
	std::vector<const SNullDraw*> PlateDraws()
	{
		std::vector<const SNullDraw*> draws;
		for (const SNullDraw& draw : Backend().GetDrawLog())
			if (draw.technique == "counter")
				draws.push_back(&draw);
		return draws;
	}

	static float EffectFloat(const SNullDraw& draw, const char* name)
	{
		for (const auto& [parameter, value] : draw.effectFloats)
			if (parameter == name)
				return value;
		ADD_FAILURE() << "no float " << name;
		return -1.0f;
	}

	CNullBackend& Backend() { return static_cast<CNullBackend&>(m_pGraphics->GetDevice()->GetBackend()); }

	CPosixSystemInterface m_System;
	std::filesystem::path m_Previous;
	CGraphicsSettings m_Settings;
	CDirect3D* m_pDirect3D = nullptr;
	std::unique_ptr<CKyvGraphics> m_pGraphics;
	std::vector<std::unique_ptr<CGraphicalObject>> m_Objects;
};

TEST_F(MapObjectTypesCounters, TheTypeReadsItsKeysAndBuildsThePlateFromTheBackgroundSize)
{
	CCounterType& type = ReadType("Counter", COUNTER_KEYS);
	EXPECT_STREQ(type.GetKindName(), "CounterType");
	EXPECT_FLOAT_EQ(type.GetScale(), 10.0f);
	EXPECT_FLOAT_EQ(type.GetLevelScale(), 0.5f);
	EXPECT_FLOAT_EQ(type.GetTextSize(), 2.5f);
	EXPECT_FALSE(type.HasShield());
	EXPECT_FLOAT_EQ(type.GetShieldOffset().x, 10.0f);
	EXPECT_FLOAT_EQ(type.GetText2Offset().y, -10.0f);
	for (int handle : {type.GetBackgroundTexture(), type.GetMaskTexture(), type.GetSizeTexture(),
	                   type.GetCounterTexture()})
		EXPECT_GE(handle, 0);
	// Without "effect" the effect is shared under the name of its file.
	EXPECT_EQ(type.GetEffectName(), "gfx/FX/counter.fx");
	ASSERT_NE(type.GetCounterEffect(), nullptr);
	EXPECT_EQ(m_pGraphics->GetEffectHandler().GetEffectByName("gfx/FX/counter.fx"), type.GetCounterEffect());
	// 100 of a padded 128 texels, four frames.
	EXPECT_FLOAT_EQ(type.GetSizeFrameU(), 100.0f / 128.0f / 4.0f);
	// The plate: half height 10, half width 10 x 100 / 50; texture corners 100 / 128 and
	// 50 / 64; indices 0 1 2 2 1 3.
	CPrimitivesContainer* quad = type.GetQuad();
	ASSERT_NE(quad, nullptr);
	EXPECT_EQ(quad->GetVertexCount(), 4);
	EXPECT_EQ(quad->GetVertexSize(), 20);
	EXPECT_EQ(quad->GetPrimitiveCount(), 2);
	const auto [halfWidth, halfHeight] = type.GetHalfSize(1.0f);
	EXPECT_FLOAT_EQ(halfWidth, 20.0f);
	EXPECT_FLOAT_EQ(halfHeight, 10.0f);

	CCounterObject& counter = MakeCounter(type);
	DrawFrame({{&counter, {0.0f, 0.0f, 0.0f}}});
	const std::vector<const SNullDraw*> plates = PlateDraws();
	ASSERT_EQ(plates.size(), 1u);
	const std::vector<uint8_t>& bytes = plates[0]->vertices;
	ASSERT_EQ(bytes.size(), 80u);
	float v[20];
	std::memcpy(v, bytes.data(), sizeof v);
	const float expected[20] = {-20, -10, 0, 0,          50.0f / 64, -20, 10, 0, 0,          0,
	                            20,  -10, 0, 100.0f / 128, 50.0f / 64, 20,  10, 0, 100.0f / 128, 0};
	for (int i = 0; i < 20; ++i)
		EXPECT_FLOAT_EQ(v[i], expected[i]) << i;
	EXPECT_EQ(plates[0]->indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
}

TEST_F(MapObjectTypesCounters, ANamedEffectIsSharedAndAStripWithoutFramesCountsAsOne)
{
	CCounterType& type = ReadType("Named", std::string(COUNTER_KEYS) + " effect = \"CounterEffect\" noOfFrames = 0");
	EXPECT_EQ(type.GetEffectName(), "CounterEffect");
	EXPECT_NE(m_pGraphics->GetEffectHandler().GetEffectByName("CounterEffect"), nullptr);
	EXPECT_FLOAT_EQ(type.GetSizeFrameU(), 100.0f / 128.0f);
}

TEST_F(MapObjectTypesCounters, AStackOfEightShowsOneCollapsedAndSixExpandedWithTextsOnTheTopOnly)
{
	CCounterType& type = ReadType("Counter", COUNTER_KEYS);
	CCounterStack stack;
	std::vector<CCounterObject*> counters;
	for (int i = 0; i < 8; ++i)
	{
		counters.push_back(&MakeCounter(type));
		stack.AddCounter(counters.back());
	}
	stack.AddCounter(counters[0]);
	EXPECT_EQ(stack.GetCount(), 8);
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(counters[i]->GetOrder(), i);

	struct SCase
	{
		bool expanded;
		size_t shown;
	};
	for (const SCase& c : {SCase{false, 1}, SCase{true, 6}})
	{
		stack.SetExpanded(c.expanded);
		m_pGraphics->SetCurrentCameraView(&m_pGraphics->GetDefaultCamera());
		stack.Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Translation(5.0f, 0.0f, 0.0f), 0.0f);
		const std::vector<CCounterObject*> queued = GetQueuedCounters();
		ASSERT_EQ(queued.size(), c.shown) << c.expanded;
		// The last ones of the list, fanned out from (5, 2, 0) by (-0.3, 0, 0.3).
		for (size_t i = 0; i < queued.size(); ++i)
		{
			EXPECT_EQ(queued[i], counters[8 - c.shown + i]);
			EXPECT_FLOAT_EQ(queued[i]->GetMatrix().m[3][0], 5.0f - 0.3f * float(i));
			EXPECT_FLOAT_EQ(queued[i]->GetMatrix().m[3][1], 2.0f);
			EXPECT_FLOAT_EQ(queued[i]->GetMatrix().m[3][2], 0.3f * float(i));
			EXPECT_EQ(queued[i]->GetShowTexts(), i + 1 == queued.size());
		}
		DrawQueuedCounters(*m_pGraphics);
		EXPECT_TRUE(GetQueuedCounters().empty());
	}
	// Lower orders are drawn first, whatever the order of adding.
	counters[7]->SetOrder(-1);
	stack.SetExpanded(true);
	stack.Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	EXPECT_EQ(stack.GetCounters().front(), counters[7]);
	EXPECT_EQ(GetQueuedCounters().back(), counters[6]);
	stack.RemoveCounter(counters[6]);
	EXPECT_EQ(stack.GetCount(), 7);
	DrawQueuedCounters(*m_pGraphics);
	m_pGraphics->SetCurrentCameraView(nullptr);
}

TEST_F(MapObjectTypesCounters, TheBatchBiasesEachPlateBelowThePreviousAndFlagsOnlyTheSelectionStates)
{
	CCounterType& type = ReadType("Counter", COUNTER_KEYS);
	struct SCase
	{
		int state;
		float selected;
	};
	const SCase cases[] = {{0, 0.0f}, {1, 1.0f}, {2, 1.0f}, {3, 1.0f}, {4, 0.0f}};
	std::vector<std::pair<CGraphicalObject*, CVector3>> objects;
	for (const SCase& c : cases)
	{
		CCounterObject& counter = MakeCounter(type);
		counter.SetState(c.state);
		counter.SetLevel(c.state);
		objects.push_back({&counter, {float(c.state), 0.0f, 0.0f}});
	}
	DrawFrame(objects);
	const std::vector<const SNullDraw*> plates = PlateDraws();
	ASSERT_EQ(plates.size(), std::size(cases));
	for (size_t i = 0; i < plates.size(); ++i)
	{
		EXPECT_FLOAT_EQ(plates[i]->depthBias, -0.0001f * float(i)) << i;
		EXPECT_FLOAT_EQ(EffectFloat(*plates[i], "Selected"), cases[i].selected) << i;
		EXPECT_FLOAT_EQ(EffectFloat(*plates[i], "SizeFrame"), float(cases[i].state));
		// Level l grows the counter by (l - 1) x 0.5.
		EXPECT_FLOAT_EQ(EffectFloat(*plates[i], "CounterScale"), 1.0f + (float(cases[i].state) - 1.0f) * 0.5f);
	}
	EXPECT_EQ(plates[0]->depthBias, 0.0f);
	EXPECT_TRUE(GetQueuedCounters().empty());
	// The bias is put back after the batch.
	uint32_t bias = 1;
	m_pGraphics->GetDevice()->GetRenderState(D3DRS_DEPTHBIAS, &bias);
	EXPECT_EQ(bias, 0u);
}

TEST_F(MapObjectTypesCounters, ShieldsFollowTheShieldTypeAndDrawBetweenThePlates)
{
	CCounterType& plain = ReadType("Plain", COUNTER_KEYS);
	CCounterType& shielded = ReadType("Shielded", std::string(COUNTER_KEYS) + " shieldtype = { 0.5 0.25 0 }");
	EXPECT_TRUE(shielded.HasShield());
	CCounterObject& first = MakeCounter(plain);
	CCounterObject& second = MakeCounter(shielded);
	// Level 1: the counter scale is 1.
	first.SetLevel(1);
	second.SetLevel(1);
	EXPECT_FLOAT_EQ(first.GetShield()->GetWidth(), 10.0f * 0.3f);
	EXPECT_FLOAT_EQ(second.GetShield()->GetWidth(), 10.0f * 0.5f);
	EXPECT_FLOAT_EQ(second.GetShield()->GetHeight(), 10.0f * 0.25f);
	// The shields show their country's cell of the flag atlas, framed.
	CTexture* flag = m_pGraphics->GetTextureHandler().GetTexture(plain.GetCounterTexture());
	CTestFlagAtlas atlas(flag);
	m_pGraphics->SetFlagAtlas(&atlas);
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	first.SetCountry(germany);
	second.SetCountry(germany);
	EXPECT_TRUE(second.GetShield()->IsFramed());
	EXPECT_EQ(second.GetShield()->GetCountry(), germany);
	DrawFrame({{&first, {0.0f, 0.0f, 0.0f}}, {&second, {30.0f, 0.0f, 0.0f}}});
	m_pGraphics->SetFlagAtlas(nullptr);
	std::vector<const SNullDraw*> shields;
	for (const SNullDraw& draw : Backend().GetDrawLog())
		if (draw.technique.IsEmpty() && draw.texture == flag)
			shields.push_back(&draw);
	// Only the second type has shields: one, in the second counter's bias slot, the frame
	// and the flag of 5 x 2.5.
	ASSERT_EQ(shields.size(), 1u);
	EXPECT_FLOAT_EQ(shields[0]->depthBias, -0.00005f - 0.0001f);
	EXPECT_EQ(shields[0]->indices.size(), 12u);
	float corner[3];
	std::memcpy(corner, shields[0]->vertices.data(), sizeof corner);
	EXPECT_NEAR(corner[0], -2.5f, 1e-4f);
	EXPECT_NEAR(corner[1], -1.25f, 1e-4f);
}

TEST_F(MapObjectTypesCounters, OnlyTheTopCounterOfAStackDrawsItsTextsAndEmptyTextsDrawNothing)
{
	m_pGraphics->ReadDefinitionFile("interface/core.gfx");
	auto* font = dynamic_cast<CBitmapFont*>(m_pGraphics->GetBitmapFont("vic_18"));
	ASSERT_NE(font, nullptr);
	CCounterType& type = ReadType("Lettered", std::string(COUNTER_KEYS) + " font = \"vic_18\"");
	ASSERT_EQ(type.GetFont(), font);
	CTexture* atlas = m_pGraphics->GetTextureHandler().GetTexture(font->GetTextureSlot());
	ASSERT_NE(atlas, nullptr);
	auto textDraws = [&] {
		int draws = 0;
		for (const SNullDraw& draw : Backend().GetDrawLog())
			draws += draw.technique.IsEmpty() && draw.texture == atlas ? 1 : 0;
		return draws;
	};
	CCounterStack stack;
	std::vector<CCounterObject*> stacked;
	for (int i = 0; i < 3; ++i)
	{
		stacked.push_back(&MakeCounter(type));
		stacked.back()->SetTexts("12", "Panzer");
		stack.AddCounter(stacked.back());
	}
	stack.SetExpanded(true);
	DrawFrame({{&stack, {0.0f, 0.0f, 0.0f}}});
	const int top = textDraws();
	EXPECT_GT(top, 0);
	// The same three counters on their own each draw their texts.
	DrawFrame({{stacked[0], {0.0f, 0.0f, 0.0f}}, {stacked[1], {30.0f, 0.0f, 0.0f}}, {stacked[2], {60.0f, 0.0f, 0.0f}}});
	EXPECT_EQ(textDraws(), 3 * top);
	// Without texts: none.
	CCounterObject& silent = MakeCounter(type);
	DrawFrame({{&silent, {0.0f, 0.0f, 0.0f}}});
	EXPECT_EQ(textDraws(), 0);
	EXPECT_EQ(PlateDraws().size(), 1u);
}

TEST_F(MapObjectTypesCounters, DisabledCountersAreNotQueuedAndDeletedOnesLeaveTheQueue)
{
	CCounterType& type = ReadType("Counter", COUNTER_KEYS);
	CCounterObject& disabled = MakeCounter(type);
	disabled.SetEnabled(false);
	m_pGraphics->SetCurrentCameraView(&m_pGraphics->GetDefaultCamera());
	disabled.Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	EXPECT_TRUE(GetQueuedCounters().empty());
	auto* gone = type.CreateInstance(*m_pGraphics);
	gone->Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	EXPECT_EQ(GetQueuedCounters().size(), 1u);
	delete gone;
	EXPECT_TRUE(GetQueuedCounters().empty());
	m_pGraphics->SetCurrentCameraView(nullptr);
}

TEST_F(MapObjectTypesCounters, AHitNeedsThePlateAndItsMaskAndLowerCountersAnswerNearer)
{
	CCounterType& type = ReadType("Counter", COUNTER_KEYS);
	CCounterObject& counter = MakeCounter(type);
	counter.SetMatrix(CMatrix4x4::Translation(0.0f, 0.0f, 0.0f));
	counter.SetLevel(1);
	const CCameraView& view = m_pGraphics->GetDefaultCamera();
	const float cx = float(view.GetViewport().width) / 2.0f;
	const float cy = float(view.GetViewport().height) / 2.0f;
	// The plate spans 40 x 20 units at the origin, seen from 100 units: its left half
	// (the mask's set half) hits, its right half and the space beside it miss.
	const CMatrix4x4& viewMatrix = view.GetCamera().GetViewMatrix();
	const CVector3 ray{0.0f, 0.0f, 1.0f};
	struct SCase
	{
		float dx, dy;
		bool hit;
	};
	const CMatrix4x4& projection = view.GetCamera().GetProjectionMatrix();
	const float unitX = float(view.GetViewport().width) / 2.0f * projection.m[0][0] / 100.0f;
	const float unitY = float(view.GetViewport().height) / 2.0f * projection.m[1][1] / 100.0f;
	for (const SCase& c : {SCase{-10.0f, 0.0f, true}, SCase{-19.0f, 9.0f, true}, SCase{10.0f, 0.0f, false},
	                       SCase{-21.0f, 0.0f, false}, SCase{-10.0f, 11.0f, false}})
	{
		const float result = counter.HitTest(cx + c.dx * unitX, cy - c.dy * unitY, viewMatrix, ray, nullptr, false);
		if (c.hit)
			EXPECT_FLOAT_EQ(result, 1.1f) << c.dx << " " << c.dy;
		else
			EXPECT_EQ(result, -1.0f) << c.dx << " " << c.dy;
	}
	counter.SetOrder(3);
	EXPECT_FLOAT_EQ(counter.HitTest(cx - 10.0f * unitX, cy, viewMatrix, ray, nullptr, false), 1.4f);
}

// A click on a province's counter stack picks the unit whose counter is under it: the
// shown ones only, the top one where they overlap; -1 beside them.
TEST_F(MapObjectTypesCounters, AClickOnAStackPicksTheShownCounterOnTopAndMissesBesideIt)
{
	CCounterType& type = ReadType("Counter", COUNTER_KEYS);
	CCounterObject* counters[3];
	for (CCounterObject*& counter : counters)
	{
		counter = &MakeCounter(type);
		counter->SetLevel(1);
		counter->SetMatrix(CMatrix4x4::Translation(0.0f, 0.0f, 0.0f));
	}
	const CCameraView& view = m_pGraphics->GetDefaultCamera();
	const CMatrix4x4& projection = view.GetCamera().GetProjectionMatrix();
	const float unitX = float(view.GetViewport().width) / 2.0f * projection.m[0][0] / 100.0f;
	const float cx = float(view.GetViewport().width) / 2.0f;
	const float cy = float(view.GetViewport().height) / 2.0f;
	const CMatrix4x4& viewMatrix = view.GetCamera().GetViewMatrix();
	const CVector3 ray{0.0f, 0.0f, 1.0f};
	auto stack = [&](const char* units, int top, CProvinceGraphics::SStackedCounter (&out)[3])
	{
		for (int i = 0; i < 3; ++i)
			out[i].moving = units[i] == 'm';
		CProvinceGraphics::StackCounters(out, 3, top, 2);
		for (int i = 0; i < 3; ++i)
			counters[i]->SetOrder(out[i].position);
	};
	auto pick = [&](const CProvinceGraphics::SStackedCounter* units, int top, float dx, bool nearBand = false)
	{ return CProvinceGraphics::PickCounter(counters, units, 3, top, cx + dx * unitX, cy, viewMatrix, ray, nearBand); };

	// A standing stack shows its top unit only: that one answers, beside the plate nothing.
	CProvinceGraphics::SStackedCounter standing[3];
	stack("sss", 1, standing);
	EXPECT_EQ(pick(standing, 1, -10.0f), 1);
	EXPECT_EQ(pick(standing, 1, 10.0f), -1);
	EXPECT_EQ(pick(standing, 1, -30.0f), -1);
	// A moving stack shows all three: the top one wins where they overlap; moved away, the
	// next one down answers there, and the top one at its own place.
	CProvinceGraphics::SStackedCounter moving[3];
	stack("mmm", 0, moving);
	EXPECT_EQ(pick(moving, 0, -10.0f), 0);
	counters[0]->SetMatrix(CMatrix4x4::Translation(60.0f, 0.0f, 0.0f));
	EXPECT_EQ(pick(moving, 0, -10.0f), 1);
	EXPECT_EQ(pick(moving, 0, 50.0f), 0);
	// Near the ground the top unit stands for the stack: the next one down no longer
	// answers, unless the top one lies at its base.
	EXPECT_EQ(pick(moving, 0, -10.0f, true), -1);
	EXPECT_EQ(pick(moving, 0, 50.0f, true), 0);
	moving[0].atBase = true;
	EXPECT_EQ(pick(moving, 0, -10.0f, true), 1);
	moving[0].atBase = false;
	// A unit without a counter and a top index outside the stack answer nothing.
	counters[1] = nullptr;
	EXPECT_EQ(pick(moving, 0, -10.0f), 2);
	EXPECT_EQ(pick(moving, 3, -10.0f), -1);
}

TEST_F(MapObjectTypesCounters, AFrameOfCountersAllocatesNothingOnceWarmedUp)
{
	CCounterType& type = ReadType("Counter", COUNTER_KEYS);
	CCounterStack stack;
	std::vector<CCounterObject*> counters;
	for (int i = 0; i < 4; ++i)
	{
		counters.push_back(&MakeCounter(type));
		stack.AddCounter(counters.back());
	}
	stack.SetExpanded(true);
	Backend().EnableDrawLog(false);
	m_pGraphics->SetCurrentCameraView(&m_pGraphics->GetDefaultCamera());
	CDevice& device = *m_pGraphics->GetDevice();
	const CMatrix4x4 place = CMatrix4x4::Translation(1.0f, 0.0f, 0.0f);
	uint64_t before = 0;
	for (int frame = 0; frame < 2; ++frame)
	{
		before = GetThreadAllocationCount();
		ASSERT_EQ(device.BeginScene(), D3D_OK);
		stack.Render(*m_pGraphics, device, place, 0.0f);
		m_pGraphics->RenderSceneExtras();
		device.EndScene();
	}
	EXPECT_EQ(GetThreadAllocationCount(), before);
	m_pGraphics->SetCurrentCameraView(nullptr);
}
} // namespace
