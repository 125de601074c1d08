// A water surface drawn on OpenGL (under Xvfb): its triangle through "gfx/FX/water.fx"
// covers the part of the view where it stands, tinted towards the sea blue, and leaves
// the rest as cleared (the null form is MapObjectTypesWater in engine_tests).

#include "graphics/camera.h"
#include "objects/water.h"

#include "../common/currentfolder.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
constexpr uint32_t WATER_CLEAR = 0xFF000000u;

class MapObjectTypesWaterGl : public CGlGraphicsTest
{
protected:
	uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const
	{
		const int width = static_cast<int>(m_pGraphics->GetDevice()->GetBackBufferWidth());
		return pixels[size_t(y) * size_t(width) + size_t(x)] | 0xFF000000u;
	}

	CDiscTestSystemInterface m_System;
	CTempFolder m_Folder{"zorv-watergl"};
};
} // namespace

TEST_F(MapObjectTypesWaterGl, TheTriangleIsDrawnBlueWhereItStandsAndNowhereElse)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	CCurrentFolder data(ZORV_DATA);
	const std::string path =
	    m_Folder
	        .WriteFile("water.gfx", "objectTypes = { primitiveType = { name = \"Sea\" textureFile = "
	                                "\"gfx/white.tga\" size = { 2 1 } position = { 0 0 4 } } }\n")
	        .string();
	m_pGraphics->ReadDefinitionFile(CString(path.c_str()));
	auto* type = dynamic_cast<CPrimitiveType*>(m_pGraphics->FindObjectType("Sea"));
	ASSERT_NE(type, nullptr);
	type->Load(*m_pGraphics);
	std::unique_ptr<CGraphicalObject> water(type->CreateInstance(*m_pGraphics));
	ASSERT_NE(water, nullptr);
	ASSERT_NE(dynamic_cast<CWaterObject&>(*water).GetEffect(), nullptr);

	// The eye at the origin looking along z: the triangle's middle lands left of and
	// above the view's centre.
	CDevice& device = *m_pGraphics->GetDevice();
	device.SetTransform(D3DTS_VIEW, MakeLookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
	device.SetTransform(D3DTS_PROJECTION, CMatrix4x4::PerspectiveFovLH(0.7853982f, 1024.0f / 768.0f, 0.5f, 50.0f));
	device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
	device.BeginScene();
	device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, WATER_CLEAR, 1.0f, 0);
	water->Render(*m_pGraphics, device, CMatrix4x4::Identity(), 0.0f);
	device.EndScene();
	std::vector<uint32_t> pixels;
	device.GetBackend().ReadBackBuffer(pixels);
	ASSERT_FALSE(pixels.empty());
	const uint32_t inside = At(pixels, 464, 345);
	EXPECT_NE(inside, WATER_CLEAR);
	// White under the sea blue: more blue than red.
	EXPECT_GT(inside & 0xFFu, (inside >> 16) & 0xFFu) << std::hex << inside;
	// Beside the triangle: the lower right corner of its square and the view's corners.
	for (const auto& [x, y] : {std::pair{560, 420}, std::pair{5, 5}, std::pair{1018, 762}})
		EXPECT_EQ(At(pixels, x, y), WATER_CLEAR) << x << "," << y;
	water.reset();
	type->Unload(*m_pGraphics);
}
