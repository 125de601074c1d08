// The panel type and its camera-facing panels on the null back end: the texture's
// references, the two squares, the tint, the facing and the ray test.

#include "objects/panel.h"

#include "graphics/camera.h"
#include "graphics/geometrybuffers.h"
#include "graphics/texturehandler.h"

#include "../common/currentfolder.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#ifndef ZORV_DATA
// Used when the build names no data folder; being relative, it depends on the folder the tests
// start in.
#define ZORV_DATA "data"
#endif

namespace
{
// Gives each test a null device and one panel type, read from a definition file written for it.
// The type is not loaded yet, so a test that needs its texture calls Load itself.
class MapObjectTypesPanels : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		// Set before the graphics are made, because "gfx/striped.tga" and the other relative names
		// are looked up from the current folder.
		m_pFolder = std::make_unique<CCurrentFolder>(ZORV_DATA);
		MakeGraphics(MakeProfile());
		const std::string path =
		    m_Temp
		        .WriteFile("panels.gfx", "objectTypes = { panelType = { name = \"Panel\" textureFile = "
		                                 "\"gfx/striped.tga\" } }\n")
		        .string();
		m_pGraphics->ReadDefinitionFile(CString(path.c_str()));
		// The cast gives null both for a missing type and for one of another kind, and the
		// assertion below then keeps the test body from running.
		m_pType = dynamic_cast<CPanelType*>(m_pGraphics->FindObjectType("Panel"));
		ASSERT_NE(m_pType, nullptr);
	}
	void TearDown() override
	{
		// The panel goes first, since destroying it gives back a texture reference and that needs
		// the texture handler alive. The folder goes last, after the graphics.
		m_pPanel.reset();
		CNullGraphicsTest::TearDown();
		m_pFolder.reset();
	}
	// The fixture owns the panel. A second call destroys the earlier one, so a reference from
	// before must not be used afterwards.
	CPanelObject& MakePanel()
	{
		m_pPanel.reset(dynamic_cast<CPanelObject*>(m_pType->CreateInstance(*m_pGraphics)));
		EXPECT_NE(m_pPanel, nullptr);
		return *m_pPanel;
	}
	CTextureHandler& Textures() { return m_pGraphics->GetTextureHandler(); }

	std::unique_ptr<CCurrentFolder> m_pFolder;
	CTempFolder m_Temp;
	// Found through the graphics and not deleted here; it must not be used after TearDown.
	CPanelType* m_pType = nullptr;
	std::unique_ptr<CPanelObject> m_pPanel;
};

TEST_F(MapObjectTypesPanels, TheTypeHoldsItsTextureWhileLoadedAndEachPanelHoldsWhite)
{
	EXPECT_STREQ(m_pType->GetKindName(), "panelType");
	EXPECT_EQ(m_pType->GetTextureFile(), "gfx/striped.tga");
	EXPECT_EQ(Textures().FindTexture("gfx/striped.tga"), nullptr);
	m_pType->Load(*m_pGraphics);
	// Loading twice must not take a second reference: the count below stays at 1, so one Unload is
	// enough to free the texture.
	m_pType->Load(*m_pGraphics);
	const int striped = Textures().GetTextureIndex("gfx/striped.tga");
	ASSERT_GE(striped, 0);
	EXPECT_EQ(Textures().GetReferenceCount(striped), 1);
	{
		CPanelObject& panel = MakePanel();
		ASSERT_NE(panel.GetSquare(), nullptr);
		ASSERT_NE(panel.GetBacking(), nullptr);
		// Six vertices are two separate triangles of three corners; the backing draws its two
		// triangles from four vertices.
		EXPECT_EQ(panel.GetSquare()->vertexCount, 6u);
		EXPECT_EQ(panel.GetSquare()->firstSlot, striped);
		EXPECT_EQ(panel.GetBacking()->vertexCount, 4);
		EXPECT_EQ(panel.GetBacking()->stride, 36);
		EXPECT_NE(Textures().FindTexture("gfx/white.tga"), nullptr);
		// The white texture belongs to the panel and leaves with it, while the striped one stays
		// until the type is unloaded.
		m_pPanel.reset();
		EXPECT_EQ(Textures().FindTexture("gfx/white.tga"), nullptr);
	}
	m_pType->Unload(*m_pGraphics);
	EXPECT_EQ(Textures().FindTexture("gfx/striped.tga"), nullptr);
}

TEST_F(MapObjectTypesPanels, AWhitePanelIsNotTintedAndBothSquaresFaceTheCamera)
{
	m_pType->Load(*m_pGraphics);
	CPanelObject& panel = MakePanel();
	CDevice& device = *m_pGraphics->GetDevice();
	// A view turned a quarter about y: the facing matrix undoes the turn.
	const CMatrix4x4 view = MakeLookAtLH({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
	device.SetTransform(D3DTS_VIEW, view);
	// The factor before any draw, the baseline that an untinted panel must leave as it is.
	uint32_t untinted = 0;
	device.GetRenderState(D3DRS_TEXTUREFACTOR, &untinted);
	struct SCase
	{
		CColor color;
		bool tinted;
	};
	// The white case has to come first: a tinted draw leaves the factor at opaque white, not at
	// the baseline the white case compares with.
	for (const SCase& c : {SCase{CColor(), false}, SCase{CColor(0.0f, 1.0f, 0.0f, 1.0f), true}})
	{
		panel.SetColor(c.color, true);
		Backend().EnableDrawLog(true);
		Backend().ClearDrawLog();
		ASSERT_EQ(device.BeginScene(), D3D_OK);
		panel.Render(*m_pGraphics, device, CMatrix4x4::Translation(5, 0, 0), 0.0f);
		device.EndScene();
		const std::vector<SNullDraw>& log = Backend().GetDrawLog();
		ASSERT_EQ(log.size(), 2u);
		EXPECT_EQ(log[0].primitiveCount, 2u);
		// Draw 0 is the backing, which carries the tint. Green (0, 1, 0, 1) packed as ARGB is FF
		// 00 FF 00.
		EXPECT_EQ(log[0].textureFactor, c.tinted ? 0xFF00FF00u : untinted);
		EXPECT_EQ(log[1].primitiveCount, 2u);
		EXPECT_EQ(log[1].texture, Textures().FindTexture("gfx/striped.tga"));
		uint32_t factor = 0;
		device.GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
		EXPECT_EQ(factor, c.tinted ? 0xFFFFFFFFu : untinted);
	}
	// Facing x view is the identity rotation.
	CMatrix4x4 product;
	// The result is the middle argument. Only the upper 3 x 3 part is compared, as the facing is a
	// rotation.
	CMatrix4x4::Multiply(panel.GetFacing(), product, view);
	for (int row = 0; row < 3; ++row)
		for (int column = 0; column < 3; ++column)
			EXPECT_NEAR(product.m[row][column], row == column ? 1.0f : 0.0f, 1e-6f);
	// The world matrix follows the facing matrix.
	panel.UpdateFacing(CMatrix4x4::Translation(1, 2, 3));
	// The rotation comes from the facing matrix and the position from the argument: row 3 holds
	// the translation, so m[3][1] is its y of 2.
	EXPECT_NEAR(panel.GetMatrix().m[0][2], panel.GetFacing().m[0][2], 1e-6f);
	EXPECT_EQ(panel.GetMatrix().m[3][1], 2.0f);
}

TEST_F(MapObjectTypesPanels, ARayThroughTheFarCornerHitsTheSecondTriangleAndOneBesideMisses)
{
	CPanelObject& panel = MakePanel();
	panel.SetMatrix(CMatrix4x4::Identity());
	// The eye 5 before the square, looking along z.
	const CMatrix4x4 view = MakeLookAtLH({0.25f, 0.25f, -5}, {0.25f, 0.25f, 0}, {0, 1, 0});
	struct SCase
	{
		CVector3 target;
		// Counted in lengths of the direction vector, with -1 for a miss.
		float distance;
	};
	for (const SCase& c : {SCase{{0.99f, 0.99f, 0}, 1.0f}, SCase{{0.2f, 0.3f, 0}, 1.0f},
	                       SCase{{1.5f, 0.5f, 0}, -1.0f}, SCase{{0.5f, -0.2f, 0}, -1.0f}})
	{
		// Left unnormalised, so the eye plus once the direction is the target. For 0.99 it is
		// (0.74, 0.74, 5), which reaches the square's plane z = 0 at exactly 1.
		const CVector3 direction{c.target.x - 0.25f, c.target.y - 0.25f, 5.0f};
		EXPECT_NEAR(panel.HitTest(0, 0, view, direction, nullptr, false), c.distance, 1e-5f) << c.target.x;
	}
}
} // namespace
