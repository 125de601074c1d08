// The movement-arrow part's drawing (null draw log) and its direction test.
#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"
#include "objects/multipartarrow.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class ArrowParts : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		MakeGraphics(MakeProfile());
		CString messages;
		const std::string file = std::string(ZORV_FIXTURES) + "/models/arrow.fx";
		ASSERT_EQ(D3DXCreateEffectFromFile(Device(), file.c_str(), nullptr, &m_pEffect, &messages), D3D_OK) << messages;
		m_Type.SetArrowEffect(m_pEffect);
		m_Type.SetBodyTextureName(GraphicsFixture("checker.tga").c_str());
		m_Type.SetColors(CColor(1.0f, 0.0f, 0.0f, 1.0f), CColor(0.0f, 0.0f, 1.0f, 1.0f));
		m_Checker = m_pGraphics->GetTextureHandler().LoadTexture(m_Type.GetBodyTextureName(), true);
	}
	void TearDown() override
	{
		m_pPart.reset();
		SafeRelease(m_pEffect);
		CNullGraphicsTest::TearDown();
	}
	CDevice* Device() { return m_pGraphics->GetDevice(); }
	std::unique_ptr<CPrimitivesContainer> Container(int primitiveType, int vertices)
	{
		auto container = std::make_unique<CPrimitivesContainer>(true, primitiveType);
		container->CreateVertices(*Device(), vertices, 12, D3DFVF_XYZ, false, false);
		if (void* bytes = container->LockVertices())
		{
			std::memset(bytes, 0, static_cast<size_t>(vertices) * 12);
			container->UnlockVertices();
		}
		return container;
	}
	void MakePart(bool texturedHead)
	{
		m_pPart = std::make_unique<CMultipartArrowPart>(&m_Type, m_pGraphics.get());
		m_pPart->SetStrip(Container(1, 6));
		int slot = -1;
		if (texturedHead)
			slot = m_pGraphics->GetTextureHandler().LoadTexture(m_Type.GetBodyTextureName(), true);
		m_pPart->SetHead(Container(0, 3), slot);
		m_pPart->SetSectionCount(8);
		m_pPart->SetProgress(50);
	}
	void Render()
	{
		m_pPart->Render(*m_pGraphics, *Device(), m_pPart->GetMatrix(), 0.0f);
	}

	CArrowType m_Type;
	CEffect* m_pEffect = nullptr;
	int m_Checker = -1;
	std::unique_ptr<CMultipartArrowPart> m_pPart;
};
} // namespace

TEST_F(ArrowParts, StripAndTexturedHeadDrawWithTheTypesEffectWhileASceneIsDrawn)
{
	MakePart(true);
	Backend().EnableDrawLog(true);
	ASSERT_EQ(Device()->BeginScene(), D3D_OK);
	// Outside a scene pass (no current view) the part draws nothing.
	Render();
	EXPECT_TRUE(Backend().GetDrawLog().empty());

	m_pGraphics->SetCurrentCameraView(&m_pGraphics->GetDefaultCamera());
	Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	Render();
	Device()->EndScene();
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[0].primitiveType, D3DPT_TRIANGLESTRIP);
	EXPECT_EQ(draws[0].primitiveCount, 4u);
	EXPECT_EQ(draws[0].technique, "tec0");
	bool found = false;
	for (const auto& [name, value] : draws[0].effectFloats)
		if (name == "CurrentState")
		{
			found = true;
			EXPECT_FLOAT_EQ(value, 0.5f * 8.0f / 256.0f);
		}
	EXPECT_TRUE(found);
	EXPECT_EQ(draws[1].primitiveType, D3DPT_TRIANGLELIST);
	EXPECT_EQ(draws[1].primitiveCount, 1u);
	EXPECT_EQ(draws[1].texture, m_pGraphics->GetTextureHandler().GetTexture(m_Checker));
	// The texture is bound to the effect; the states come back as they were.
	CTexture* bound = nullptr;
	m_pEffect->GetTexture(m_pEffect->GetParameterByName(0, "tex0"), &bound);
	EXPECT_EQ(bound, m_pGraphics->GetTextureHandler().GetTexture(m_Checker));

	uint32_t value = 0;
	Device()->GetRenderState(D3DRS_ZWRITEENABLE, &value);
	EXPECT_EQ(value, 1u);
	Device()->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
	EXPECT_EQ(value, 0u);
	Device()->GetTextureStageState(0, D3DTSS_COLOROP, &value);
	EXPECT_EQ(value, static_cast<uint32_t>(D3DTOP_MODULATE));
	CMatrix4x4 wvp;
	m_pEffect->GetMatrix(m_pEffect->GetParameterByName(0, "WorldViewProjectionMatrix"), wvp);
	CMatrix4x4 expected;
	CMatrix4x4::Multiply(m_pGraphics->GetDefaultCamera().GetCamera().GetViewMatrix(), expected,
	                     m_pGraphics->GetDefaultCamera().GetCamera().GetProjectionMatrix());
	EXPECT_EQ(wvp, expected);
	m_pGraphics->SetCurrentCameraView(nullptr);
}

TEST_F(ArrowParts, HeadWithoutATextureDrawsUntextured)
{
	MakePart(false);
	Backend().EnableDrawLog(true);
	m_pGraphics->SetCurrentCameraView(&m_pGraphics->GetDefaultCamera());
	ASSERT_EQ(Device()->BeginScene(), D3D_OK);
	Device()->SetTexture(0, m_pGraphics->GetTextureHandler().GetTexture(m_Checker));
	Render();
	Device()->EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 2u);
	EXPECT_EQ(Backend().GetDrawLog()[1].texture, nullptr);
	m_pGraphics->SetCurrentCameraView(nullptr);
}

TEST(ArrowPartOperations, SmallOperationsAndTheDirectionTest)
{
	CArrowType type;
	CMultipartArrowPart part(&type, nullptr);
	EXPECT_EQ(part.GetHookValue(), 0.0f);
	EXPECT_EQ(part.GetNoValue(), -1.0f);
	part.SetProgress(37);
	EXPECT_EQ(part.GetProgress(), 37);
	part.Hide();
	EXPECT_FALSE(part.IsShown());
	struct SCase
	{
		float a, b, c, d;
		bool notLeft;
	};
	const SCase cases[] = {
	    {0, 0, 1, 0, true},   {0, 0, 1, 5, true},  {0, 0, 1, -5, true}, {0, 0, -1, 0, false},
	    {0, 0, -1, 5, false}, {0, 0, -1, -5, false}, {0, 0, 0, 3, true}, {0, 0, 0, -3, true},
	    {2, 2, 2, 2, false},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(CMultipartArrowPart::IsNotLeftOf(c.a, c.b, c.c, c.d), c.notLeft)
		    << c.a << "," << c.b << " -> " << c.c << "," << c.d;
}
