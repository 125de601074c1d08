// The province border strips of a drawn map through the terrain effect's border technique
// on OpenGL, seen from straight above: where a border turns a corner it is cut across the
// corner pixel, and that diagonal is drawn, so the line runs on without a gap; where a
// border between two controllers meets one between two provinces of one controller, each
// side of the corner pixel takes its own line. Run by the "border_corners_gl" case on a
// virtual display (ZORV_REQUIRE_GL=1); elsewhere skipped where no OpenGL window can be
// made.
#include "terrainfixturemap.h"

#include "../../engine/graphicstesthelpers.h"

#include "country/countrytag.h"
#include "graphics/effect.h"
#include "graphics/vertexdeclaration.h"
#include "terrain/provincemanager.h"
#include "terrain/viewstexturemanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
constexpr int SIZE = 256;
// The frame shows map pixels 0 to 16 on both axes: 16 screen pixels a map pixel.
constexpr float SHOWN = 16.0f;
constexpr uint32_t WHITE = 0xFFFFFFu;

// a (1) and b (2) of the north, c (3) of the south; one region:
//
//     y 0..3    a a a a a a a a a a a a a a a a
//     y 4..7    b b b b b b a a a a a a a a a a     a-b turns at (5.5, 3.5) and (5.5, 7.5)
//     y 8..15   b b b b b b b b b b c c c c c c     a, b and c meet at (9.5, 7.5)
MapTest::SMapSpec CornerMap()
{
	MapTest::SMapSpec spec = TerrainTest::DrawnMap(16, 16, [](int x, int y) {
		if (y < 4)
			return 'a';
		if (y < 8)
			return x < 6 ? 'b' : 'a';
		return x < 10 ? 'b' : 'c';
	});
	spec.regions = "one_region = { 1 2 3 }\n";
	return spec;
}

class BorderCornersGl : public CGlDeviceTest
{
protected:
	BorderCornersGl() : CGlDeviceTest(SIZE) {}
	// Draws the cached border strip of quad 0 (its 12-byte vertices as the map keeps them)
	// with the border texture's texels, on white; returns the frame, rows top first.
	std::vector<uint32_t> DrawStrip(const SMapQuad& quad, const std::vector<uint32_t>& borderTexels)
	{
		std::vector<uint32_t> pixels;
		CEffect* effect = nullptr;
		CString messages;
		EXPECT_EQ(D3DXCreateEffectFromFile(m_pDevice, CString(ZORV_DATA) + "/gfx/FX/terrain_2_0.fx", nullptr, &effect,
		                                   &messages),
		          D3D_OK)
		    << messages.GetStdString();
		CTexture* texture = nullptr;
		m_pDevice->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
		SLockedRect locked{};
		if (!effect || !texture || texture->LockRect(0, locked, nullptr, 0) != D3D_OK)
		{
			ADD_FAILURE() << "no effect or texture";
			SafeRelease(texture);
			SafeRelease(effect);
			return pixels;
		}
		for (int row = 0; row < 512; ++row)
			std::memcpy(static_cast<uint8_t*>(locked.bits) + row * locked.pitch, &borderTexels[size_t(row) * 512],
			            512 * sizeof(uint32_t));
		texture->UnlockRect(0);
		static const SVertexElement BORDER[] = {{0, 0, D3DDECLTYPE_SHORT4, 0, D3DDECLUSAGE_POSITION, 0},
		                                        {0, 8, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
		                                        D3DDECL_END};
		CVertexDeclaration* declaration = nullptr;
		EXPECT_EQ(CreateVertexDeclaration(m_pDevice, BORDER, &declaration), D3D_OK);
		// Row vectors: the quad's local x (relative to its centre, 25) and z go to clip space,
		// map row 0 at the top.
		CMatrix4x4 matrix;
		matrix.m[0][0] = 2.0f / SHOWN;
		matrix.m[2][1] = -2.0f / SHOWN;
		matrix.m[3][0] = 25.0f * 2.0f / SHOWN - 1.0f;
		matrix.m[3][1] = 1.0f - 25.0f * 2.0f / SHOWN;
		matrix.m[3][2] = 0.5f;
		matrix.m[3][3] = 1.0f;
		m_pDevice->BeginScene();
		m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u | WHITE, 1.0f, 0);
		m_pDevice->SetRenderState(D3DRS_ZENABLE, 0);
		m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
		effect->SetTechnique(effect->GetTechniqueByName("TerrainShader_Border"));
		effect->SetMatrix(effect->GetParameterByName(0, "WorldViewProjectionMatrix"), matrix);
		effect->SetMatrix(effect->GetParameterByName(0, "AbsoluteWorldMatrix"), CMatrix4x4::Identity());
		effect->SetTexture(effect->GetParameterByName(0, "tex4"), texture);
		uint32_t passes = 0;
		effect->Begin(&passes, 0);
		effect->BeginPass(0);
		m_pDevice->SetFVF(0);
		m_pDevice->SetVertexDeclaration(declaration);
		const CBuffer* vertices = quad.borderStrip.GetVertexBuffer();
		const CBuffer* indices = quad.borderStrip.GetIndexBuffer();
		m_pDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<uint32_t>(quad.borderStrip.GetVertexCount()),
		                                  static_cast<uint32_t>(indices->GetSize() / 2 / 3), indices->GetData(),
		                                  D3DFMT_INDEX16, vertices->GetData(), 12);
		effect->EndPass();
		effect->End();
		m_pDevice->SetVertexDeclaration(nullptr);
		m_pDevice->EndScene();
		pixels = Read();
		SafeRelease(declaration);
		SafeRelease(texture);
		SafeRelease(effect);
		return pixels;
	}
};

enum class EInk
{
	NONE,
	PROVINCE, // the faint line between provinces of one controller
	COUNTRY,  // the dark red line between controllers
};

EInk InkOf(uint32_t pixel)
{
	const int r = static_cast<int>(pixel >> 16 & 0xFF), g = static_cast<int>(pixel >> 8 & 0xFF),
	          b = static_cast<int>(pixel & 0xFF);
	if (r > 240 && g > 240 && b > 240)
		return EInk::NONE;
	return r - g > 40 ? EInk::COUNTRY : EInk::PROVINCE;
}

const char* NameOf(EInk ink)
{
	return ink == EInk::NONE ? "none" : ink == EInk::PROVINCE ? "province line" : "country line";
}
} // namespace

TEST_F(BorderCornersGl, ALineTurnsCornersWithoutAGapAndEachSideOfACornerTakesItsOwnKind)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	TerrainTest::CFixtureMap fixture(CornerMap());
	fixture.InstallProvinces();
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	const CCountryTag north("NOR", 1), south("SOU", 2);
	fixture.Map().FindProvince(1)->SetController(north);
	fixture.Map().FindProvince(2)->SetController(north);
	fixture.Map().FindProvince(3)->SetController(south);
	manager.RefreshProvinces(1, {3});
	const SMapQuad& quad = manager.GetQuad(0);
	ASSERT_TRUE(quad.borderStrip.HasIndices());
	ASSERT_EQ(quad.borderStrip.GetVertexSize(), 12);
	const std::vector<uint32_t> frame =
	    DrawStrip(quad, manager.GetViewsTextureManager()->GetBorderTexture()->GetLevelPixels(0));
	ASSERT_EQ(frame.size(), size_t(SIZE) * SIZE);
	auto at = [&frame](float x, float y) {
		const int column = static_cast<int>(std::floor(x * SIZE / SHOWN));
		const int row = static_cast<int>(std::floor(y * SIZE / SHOWN));
		return frame[size_t(row) * SIZE + size_t(column)];
	};
	struct SPoint
	{
		const char* what;
		float x, y;
		EInk ink;
	};
	const SPoint points[] = {
	    {"a-b, straight", 3.0f, 3.5f, EInk::PROVINCE},
	    {"a-b, straight down", 5.5f, 6.0f, EInk::PROVINCE},
	    {"a-b, straight on", 7.5f, 7.5f, EInk::PROVINCE},
	    {"inside a", 3.0f, 1.5f, EInk::NONE},
	    {"inside b", 2.5f, 10.0f, EInk::NONE},
	    {"inside c", 13.0f, 12.0f, EInk::NONE},
	    {"b-c, straight", 9.5f, 12.0f, EInk::COUNTRY},
	    {"a-c, straight", 12.5f, 7.5f, EInk::COUNTRY},
	    // b's corner pixel (5, 4) is cut from (4.5, 3.5) to (5.5, 4.5), a's (6, 7) from
	    // (5.5, 6.5) to (6.5, 7.5): the line runs along the cuts and on from their ends.
	    {"b's cut corner", 5.0f, 4.0f, EInk::PROVINCE},
	    {"where the line meets b's cut", 4.5f, 3.5f, EInk::PROVINCE},
	    {"where b's cut meets the line down", 5.5f, 4.5f, EInk::PROVINCE},
	    {"a's cut corner", 6.0f, 7.0f, EInk::PROVINCE},
	    {"where the line meets a's cut", 5.5f, 6.5f, EInk::PROVINCE},
	    {"where a's cut meets the line on", 6.5f, 7.5f, EInk::PROVINCE},
	    {"beside the corner a and b cut off", 5.3f, 3.7f, EInk::NONE},
	    // b's pixel (9, 8) borders a above and c on its right: the line toward a stays a
	    // province line, the one toward c a country line, and they meet.
	    {"b's corner pixel toward a", 9.0f, 7.6f, EInk::PROVINCE},
	    {"b's corner pixel toward c", 9.4f, 8.5f, EInk::COUNTRY},
	    {"where a, b and c meet", 9.5f, 7.5f, EInk::COUNTRY},
	    {"a above the corner", 9.0f, 7.2f, EInk::NONE},
	};
	for (const SPoint& point : points)
		EXPECT_EQ(NameOf(InkOf(at(point.x, point.y))), std::string(NameOf(point.ink)))
		    << point.what << " at (" << point.x << ", " << point.y << "): " << std::hex << at(point.x, point.y);
}
