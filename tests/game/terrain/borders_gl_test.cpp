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
#include <iterator>
#include <utility>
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
		const CBuffer* indices = quad.borderStrip.GetIndexBuffer();
		return DrawBorderVertices(quad.borderStrip.GetVertexBuffer()->GetData(),
		                          static_cast<uint32_t>(quad.borderStrip.GetVertexCount()),
		                          reinterpret_cast<const uint16_t*>(indices->GetData()),
		                          static_cast<uint32_t>(indices->GetSize() / 2 / 3), borderTexels);
	}
	// The same for packed border vertices of quad 0 and their 16-bit triangle indices.
	std::vector<uint32_t> DrawBorderVertices(const void* vertices, uint32_t vertexCount, const uint16_t* indices,
	                                         uint32_t triangleCount, const std::vector<uint32_t>& borderTexels)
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
		m_pDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertexCount, triangleCount, indices, D3DFMT_INDEX16,
		                                  vertices, 12);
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

// Every border code the bitmap can give a cell, one pixel each, drawn as the map draws it:
// a line along each side the code names (a corner code its two sides), none along the
// others, none in the middle.
TEST_F(BorderCornersGl, EveryBorderCodeDrawsTheSidesItNames)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	const uint8_t codes[] = {1, 2, 4, 8, 17, 18, 20, 24, 3, 7, 11, 12, 13, 14, 15, 19};
	std::vector<uint8_t> vertices;
	std::vector<uint16_t> indices;
	// Pixel (x, y) spans x - 0.5 to x + 0.5 on the map, as the strips' pixels do.
	auto centreOf = [](size_t index) { return std::make_pair(1.0f + 2.0f * float(index % 8), 2.0f + 3.0f * float(index / 8)); };
	for (size_t index = 0; index < std::size(codes); ++index)
	{
		// Pixel corners relative to quad 0's centre, (u, v) = (1, 1) toward x + 1, y - 1.
		const auto [cx, cy] = centreOf(index);
		const float px = cx - 25.0f, py = cy - 25.0f;
		const uint16_t first = static_cast<uint16_t>(vertices.size() / 12);
		const float corners[4][4] = {{px - 0.5f, py - 0.5f, 0.0f, 1.0f}, {px - 0.5f, py + 0.5f, 0.0f, 0.0f},
		                             {px + 0.5f, py + 0.5f, 1.0f, 0.0f}, {px + 0.5f, py - 0.5f, 1.0f, 1.0f}};
		for (const auto& corner : corners)
		{
			const CProvinceManager::SBorderVertex vertex{
			    corner[0], corner[1], 0, 0, {static_cast<uint8_t>(codes[index] * 8), 0, 1, 0}, corner[2], corner[3]};
			vertices.resize(vertices.size() + 12);
			CProvinceManager::PackBorderVertex(vertex, vertices.data() + vertices.size() - 12);
		}
		for (int k : {0, 1, 2, 2, 3, 0})
			indices.push_back(static_cast<uint16_t>(first + k));
	}
	const std::vector<uint32_t> frame =
	    DrawBorderVertices(vertices.data(), static_cast<uint32_t>(vertices.size() / 12), indices.data(),
	                       static_cast<uint32_t>(indices.size() / 3), std::vector<uint32_t>(512 * 512, 0u));
	ASSERT_EQ(frame.size(), size_t(SIZE) * SIZE);
	auto inked = [&frame](float x, float y) {
		const int column = static_cast<int>(std::floor(x * SIZE / SHOWN));
		const int row = static_cast<int>(std::floor(y * SIZE / SHOWN));
		return InkOf(frame[size_t(row) * SIZE + size_t(column)]) != EInk::NONE;
	};
	// Just inside each side (a tenth of a pixel, where the line is full): toward x + 1,
	// x - 1, y + 1 (down the frame), y - 1.
	const float inside[4][2] = {{0.4f, 0.0f}, {-0.4f, 0.0f}, {0.0f, 0.4f}, {0.0f, -0.4f}};
	for (size_t index = 0; index < std::size(codes); ++index)
	{
		const auto [cx, cy] = centreOf(index);
		const uint8_t sides = TerrainTest::DrawnSides(codes[index]);
		for (int side = 0; side < 4; ++side)
			EXPECT_EQ(inked(cx + inside[side][0], cy + inside[side][1]), (sides >> side & 1) != 0)
			    << "code " << int(codes[index]) << ", side bit " << (1 << side);
		EXPECT_FALSE(inked(cx, cy)) << "code " << int(codes[index]) << ", the middle";
	}
}
