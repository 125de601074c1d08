// The key-frame animated type drawn on OpenGL (under Xvfb): the quad of the walker
// fixture at its current frame through "gfx/FX/glossy.fx", lit by the map's light,
// covers the middle of the view and leaves the corners as cleared; a later frame stands
// higher; the three colours of "spec_color" tint it (the null form is
// MapObjectTypesAnimated in engine_tests).

#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "objects/animatedtype.h"

#include "files/lexer.h"
#include "files/reader.h"

#include "../common/currentfolder.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr uint32_t ANIMATED_CLEAR = 0xFF000000u;

class MapObjectTypesAnimatedGl : public CGlGraphicsTest
{
protected:
	std::vector<uint32_t> Draw(CAnimatedType& type, float time, const CColor* colours)
	{
		CCameraView* view = m_pGraphics->CreateCameraView({0, 0}, {1024, 768}, CVector3{0.0f, 2.0f, -6.0f},
		                                                  CVector3{0, 2, 0}, CVector3{0, 1, 0}, 0, 0.7853982f,
		                                                  1024.0f / 768.0f, 0.5f, 50.0f, true);
		m_pGraphics->SetCurrentCameraView(view);
		CDevice& device = *m_pGraphics->GetDevice();
		device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
		device.BeginScene();
		device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, ANIMATED_CLEAR, 1.0f, 0);
		type.SetAnimationTime(time);
		type.SetWorldMatrix(CMatrix4x4::Identity());
		if (colours)
			type.DrawWithColours(*m_pGraphics, colours, m_pSkin, m_pSkin);
		else
			type.DrawWithTexture(*m_pGraphics, m_pSkin);
		device.EndScene();
		std::vector<uint32_t> pixels;
		device.GetBackend().ReadBackBuffer(pixels);
		return pixels;
	}
	uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const
	{
		const int width = static_cast<int>(m_pGraphics->GetDevice()->GetBackBufferWidth());
		return pixels[size_t(y) * size_t(width) + size_t(x)] | 0xFF000000u;
	}
	// The rows (from the top) that hold a drawn pixel in the middle column.
	std::pair<int, int> Rows(const std::vector<uint32_t>& pixels) const
	{
		int first = -1, last = -1;
		for (int y = 0; y < 768; ++y)
			if (At(pixels, 512, y) != ANIMATED_CLEAR)
			{
				first = first < 0 ? y : first;
				last = y;
			}
		return {first, last};
	}

	CDiscTestSystemInterface m_System;
	CTempFolder m_Folder{"zorv-animatedgl"};
	CTexture* m_pSkin = nullptr;
};
} // namespace

TEST_F(MapObjectTypesAnimatedGl, TheCurrentFrameIsDrawnLitAndTinted)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	const std::string lights =
	    m_Folder
	        .WriteFile("lights.gfx", "lightTypes = { lightType = { name = \"MapSetLight\" light = \"DirectionalLight\""
	                                 " direction = { 0 0 1 } diffuse = { 1 1 1 1 } ambient = { 0.2 0.2 0.2 1 } } }\n")
	        .string();
	m_pGraphics->ReadDefinitionFile(CString(lights.c_str()));
	const std::string animation =
	    m_Folder.WriteFile("walker.wuka", ReadWholeText(std::string(ZORV_FIXTURES) + "/models/walker.wuka")).string();
	m_Folder.WriteFile("type.txt", "name = \"Walker\" xFile = \"" + animation + "\"\n");
	CAnimatedType type(m_pGraphics.get());
	CReader reader(std::make_unique<CTextLexer>(CString((m_Folder / "type.txt").c_str())), CString("type"));
	type.ReadBlock(reader);
	{
		CCurrentFolder data(ZORV_DATA);
		type.Load(*m_pGraphics);
	}
	ASSERT_NE(type.GetEffect(), nullptr);
	type.AddRef();
	ASSERT_TRUE(type.HasBuffers());
	ASSERT_EQ(m_pGraphics->GetDevice()->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pSkin), D3D_OK);
	SLockedRect locked{};
	ASSERT_EQ(m_pSkin->LockRect(0, locked, nullptr, 0), D3D_OK);
	for (int y = 0; y < 2; ++y)
		for (int x = 0; x < 2; ++x)
			reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x] = 0xFFFFFFFFu;
	m_pSkin->UnlockRect(0);

	const std::vector<uint32_t> first = Draw(type, 0.0f, nullptr);
	ASSERT_FALSE(first.empty());
	EXPECT_EQ(At(first, 5, 5), ANIMATED_CLEAR);
	EXPECT_EQ(At(first, 1018, 762), ANIMATED_CLEAR);
	const std::pair<int, int> low = Rows(first);
	ASSERT_GE(low.first, 0);
	// The quad faces the light: white skin, lit fully in every channel.
	const uint32_t lit = At(first, 512, (low.first + low.second) / 2);
	for (int shift : {0, 8, 16})
		EXPECT_GT((lit >> shift) & 0xFFu, 0xC0u) << std::hex << lit;
	// Frame 2 (time 0.2 at speed 10) stands two units higher: its rows are higher up.
	const std::pair<int, int> high = Rows(Draw(type, 0.2f, nullptr));
	EXPECT_LT(high.first, low.first);
	EXPECT_LT(high.second, low.second);
	// A white mask takes the three colours: red x green x blue leaves black, red alone red.
	const CColor red[3] = {CColor(1, 0, 0, 1), CColor(1, 1, 1, 1), CColor(1, 1, 1, 1)};
	const std::vector<uint32_t> tinted = Draw(type, 0.0f, red);
	const uint32_t pixel = At(tinted, 512, (low.first + low.second) / 2);
	EXPECT_GT((pixel >> 16) & 0xFFu, 0xC0u) << std::hex << pixel;
	EXPECT_LT((pixel >> 8) & 0xFFu, 0x40u) << std::hex << pixel;
	SafeRelease(m_pSkin);
	type.Release();
}
