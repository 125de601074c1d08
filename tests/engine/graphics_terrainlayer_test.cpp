// The parts of the device layer the 3D map needs: integer vertex elements, luminance
// textures, DDS files written and read back, and the unproject and plane-line helpers.
#include "graphics/camera.h"
#include "graphics/vertexdeclaration.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

class GfxTerrainLayer : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }
};

TEST_F(GfxTerrainLayer, IntegerElementsHaveTheirSizesAndTheNullLogKeepsTheirBytes)
{
	// The land vertex of the map (two shorts, two shorts) and the water border's (two
	// shorts, four bytes), and a border vertex (four shorts and a colour).
	const SVertexElement land[] = {{0, 0, D3DDECLTYPE_SHORT2, 0, D3DDECLUSAGE_POSITION, 0},
	                               {0, 4, D3DDECLTYPE_SHORT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
	                               D3DDECL_END};
	const SVertexElement water[] = {{0, 0, D3DDECLTYPE_SHORT2, 0, D3DDECLUSAGE_POSITION, 0},
	                                {0, 4, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_TEXCOORD, 0},
	                                D3DDECL_END};
	const SVertexElement border[] = {{0, 0, D3DDECLTYPE_SHORT4, 0, D3DDECLUSAGE_POSITION, 0},
	                                 {0, 8, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
	                                 D3DDECL_END};
	CDevice* device = m_pGraphics->GetDevice();
	CVertexDeclaration* declarations[3] = {};
	ASSERT_EQ(CreateVertexDeclaration(device, land, &declarations[0]), D3D_OK);
	ASSERT_EQ(CreateVertexDeclaration(device, water, &declarations[1]), D3D_OK);
	ASSERT_EQ(CreateVertexDeclaration(device, border, &declarations[2]), D3D_OK);
	EXPECT_EQ(declarations[0]->GetStride(), 8u);
	EXPECT_EQ(declarations[1]->GetStride(), 8u);
	EXPECT_EQ(declarations[2]->GetStride(), 12u);

	const int16_t vertices[12] = {-25, 24, 3, 1, 25, 24, 3, 1, 0, -25, 3, 1};
	Backend().EnableDrawLog(true);
	device->BeginScene();
	device->SetVertexDeclaration(declarations[0]);
	device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 8);
	device->EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	const std::vector<uint8_t>& logged = Backend().GetDrawLog()[0].vertices;
	ASSERT_EQ(logged.size(), sizeof(vertices));
	EXPECT_EQ(std::memcmp(logged.data(), vertices, sizeof(vertices)), 0);
	device->SetVertexDeclaration(nullptr);
	for (CVertexDeclaration*& declaration : declarations)
		SafeRelease(declaration);
}

TEST_F(GfxTerrainLayer, ALuminanceTextureLocksAsBytesAndDrawsAsOpaqueGrey)
{
	CTexture* fog = nullptr;
	ASSERT_EQ(m_pGraphics->GetDevice()->CreateTexture(8, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_L8, D3DPOOL_DEFAULT, &fog),
	          D3D_OK);
	SLockedRect locked;
	ASSERT_EQ(fog->LockRect(0, locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
	EXPECT_EQ(locked.pitch, 8);
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 8; ++x)
			static_cast<uint8_t*>(locked.bits)[y * locked.pitch + x] = uint8_t(x * 32 + y);
	ASSERT_EQ(fog->UnlockRect(0), D3D_OK);
	EXPECT_EQ(fog->GetLevelPixels(0)[0], 0xFF000000u);
	EXPECT_EQ(fog->GetLevelPixels(0)[3 * 8 + 7], 0xFFE3E3E3u); // 7 x 32 + 3 = 227
	// A rectangle lock widens only its own rows.
	const SRect rect{2, 1, 4, 2};
	ASSERT_EQ(fog->LockRect(0, locked, &rect, 0), D3D_OK);
	static_cast<uint8_t*>(locked.bits)[0] = 0x10;
	ASSERT_EQ(fog->UnlockRect(0), D3D_OK);
	EXPECT_EQ(fog->GetLevelPixels(0)[1 * 8 + 2], 0xFF101010u);
	EXPECT_EQ(fog->GetLevelPixels(0)[1 * 8 + 1], 0xFF212121u);
	SafeRelease(fog);
	// A luminance render target is refused.
	CTexture* target = nullptr;
	EXPECT_NE(m_pGraphics->GetDevice()->CreateTexture(8, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_L8, D3DPOOL_DEFAULT,
	                                                  &target),
	          D3D_OK);
	EXPECT_EQ(target, nullptr);
}

TEST_F(GfxTerrainLayer, ADdsFileOfOneLevelReadsBackTexelForTexel)
{
	CTexture* texture = nullptr;
	ASSERT_EQ(m_pGraphics->GetDevice()->CreateTexture(5, 3, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
	SLockedRect locked;
	ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), D3D_OK);
	for (int i = 0; i < 15; ++i)
		static_cast<uint32_t*>(locked.bits)[i] = 0x01020304u * uint32_t(i + 1) ^ 0x80000000u;
	texture->UnlockRect(0);
	const std::string path = (std::filesystem::temp_directory_path() / "zorv_terrain_layer.dds").string();
	ASSERT_EQ(D3DXSaveTextureToFile(path.c_str(), D3DXIFF_DDS, texture, nullptr), D3D_OK);
	std::vector<uint8_t> bytes;
	ASSERT_TRUE(ReadWholeFile(path.c_str(), bytes));
	EXPECT_EQ(bytes.size(), 128u + 15u * 4u);
	SImage image;
	CString reason;
	ASSERT_TRUE(DecodeImage(bytes, image, reason)) << reason;
	EXPECT_EQ(image.info.width, 5u);
	EXPECT_EQ(image.info.height, 3u);
	ASSERT_EQ(image.levels.size(), 1u);
	EXPECT_EQ(image.levels[0], texture->GetLevelPixels(0));
	std::filesystem::remove(path);
	// Without a texture nothing is saved.
	EXPECT_NE(D3DXSaveTextureToFile(path.c_str(), D3DXIFF_DDS, nullptr, nullptr), D3D_OK);
	SafeRelease(texture);
}

TEST(GfxTerrainMath, UnprojectTakesAProjectedPointBackAndTheLineMeetsThePlane)
{
	const CMatrix4x4 view = MakeLookAtLH({0, 300, 0}, {0, -8, 30}, {0, 0, 1});
	const CMatrix4x4 projection = CMatrix4x4::PerspectiveFovLH(0.785f, 4.0f / 3.0f, 8.0f, 1200.0f);
	const SViewport viewport{0, 0, 1024, 768, 0.0f, 1.0f};
	const CMatrix4x4 world = CMatrix4x4::Identity();
	// The centre of the screen at both depths gives a line that meets the ground
	// where the camera looks.
	CVector3 nearPoint, farPoint, ground;
	ASSERT_TRUE(Unproject({512, 384, 0}, viewport, projection, view, world, nearPoint));
	ASSERT_TRUE(Unproject({512, 384, 1}, viewport, projection, view, world, farPoint));
	const CVector4 plane = PlaneFromPoints({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
	ASSERT_TRUE(PlaneIntersectLine(plane, nearPoint, farPoint, ground));
	EXPECT_NEAR(ground.x, 0.0f, 1e-3f);
	EXPECT_NEAR(ground.y, 0.0f, 1e-3f);
	// Along (0, -308, 30) from (0, 300, 0): y = 0 after 300 / 308 of it.
	EXPECT_NEAR(ground.z, 30.0f * 300.0f / 308.0f, 1e-2f);
	// Right and up on the screen are +x and +z on the ground.
	CVector3 a, b, corner;
	ASSERT_TRUE(Unproject({1000, 20, 0}, viewport, projection, view, world, a));
	ASSERT_TRUE(Unproject({1000, 20, 1}, viewport, projection, view, world, b));
	ASSERT_TRUE(PlaneIntersectLine(plane, a, b, corner));
	EXPECT_GT(corner.x, 100.0f);
	EXPECT_GT(corner.z, ground.z + 50.0f);
	// A line parallel to the plane meets it nowhere; an empty viewport unprojects nothing.
	CVector3 untouched{7, 7, 7};
	EXPECT_FALSE(PlaneIntersectLine(plane, {0, 1, 0}, {5, 1, 3}, untouched));
	EXPECT_FALSE(Unproject({0, 0, 0}, SViewport{}, projection, view, world, untouched));
	EXPECT_EQ(untouched, (CVector3{7, 7, 7}));
}
