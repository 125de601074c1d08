// The sample soldier posed at t = 0.5 s through an animated mesh instance, drawn on
// OpenGL and compared with its golden image (tests/fixtures/models/soldier_pose_golden.bmp),
// once vertex-blended and once skinned on the processor (the device told to blend no
// matrices). ZORV_WRITE_GOLDEN=<folder> writes the picture there.
#include "files/discfile.h"
#include "graphics/allocatehierarchy.h"
#include "graphics/bitmap.h"
#include "graphics/camera.h"
#include "graphics/vertexdeclaration.h"
#include "objects/animatedmeshinstance.h"
#include "objects/animatedmeshtype.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Side of the square cut from the middle of the screen. The golden image must have the same side,
// which the test asserts before comparing.
constexpr int SIDE = 256;

class AnimatedMeshGlOpenGl : public CGlGraphicsTest
{
protected:
	// The soldier drawn on a black screen; the picture's 256 x 256 centre.
	std::unique_ptr<CBitmap> DrawSoldier(bool software)
	{
		// Loads, poses and draws the soldier and returns the cut-out. Everything made for the
		// drawing is local, so a second call starts from a new type and instance on the same
		// device.
		CDevice& device = *m_pGraphics->GetDevice();
		// Must come before the model is loaded, because loading decides whether a mesh is skinned
		// on the processor. The limit is not lifted again here, so the software picture has to be
		// the later of the two.
		if (software)
			device.LimitVertexBlendMatrices(0);
		// Declared before the instance, so it is destroyed after it: the figure uses the frames of
		// its type.
		CAnimatedMeshType type(m_pGraphics.get());
		type.SetName("soldier");
		type.SetXFile((std::string(ZORV_FIXTURES) + "/../../data/gfx/anims/soldier.x").c_str());
		type.Load(*m_pGraphics);
		EXPECT_NE(type.GetRootFrame(), nullptr);
		// Follows the first children down from the root and checks that the meshes met there took
		// the wanted skinning path. Without this both pictures could come from the same path and
		// still match.
		for (SFrame* frame = type.GetRootFrame(); frame; frame = frame->firstChild)
			if (frame->meshContainer)
			{
				EXPECT_EQ(static_cast<SHierarchyMeshContainer*>(frame->meshContainer)->softwareSkinning, software);
			}
		std::unique_ptr<CAnimatedMeshInstance> figure(
		    static_cast<CAnimatedMeshInstance*>(type.CreateInstance(*m_pGraphics)));
		// The first call only records the time it counts from. The second gives the half second,
		// which the render applies to the pose.
		figure->SetTime(0.0f);
		figure->SetTime(0.5f);

		device.SetRenderState(D3DRS_LIGHTING, 0);
		device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
		device.SetRenderState(D3DRS_ZENABLE, 1);
		device.SetTransform(D3DTS_VIEW, MakeLookAtLH({3.0f, 1.5f, -9.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
		device.SetTransform(D3DTS_PROJECTION, CMatrix4x4::PerspectiveFovLH(0.9f, 1024.0f / 768.0f, 0.5f, 20.0f));
		device.BeginScene();
		// The background must be black in its colour bits, since the test counts pixels that are
		// not 0 to see that a figure was drawn.
		device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
		figure->Render(*m_pGraphics, device, figure->GetMatrix(), 0.0f);
		device.EndScene();

		std::vector<uint32_t> pixels;
		device.GetBackend().ReadBackBuffer(pixels);
		const int width = static_cast<int>(device.GetBackBufferWidth());
		const int height = static_cast<int>(device.GetBackBufferHeight());
		auto picture = std::make_unique<CBitmap>(SIDE, SIDE, 24);
		// Copies the centre. On a screen of 1024 x 768, pixel 0, 0 of the picture comes from
		// column 512 - 128 = 384 and row 384 - 128 = 256. The mask drops the alpha byte, as the
		// bitmap has 24 bits.
		for (int y = 0; y < SIDE; ++y)
			for (int x = 0; x < SIDE; ++x)
				picture->SetPixel(x, y,
				                  pixels[size_t(height / 2 - SIDE / 2 + y) * width + size_t(width / 2 - SIDE / 2 + x)] &
				                      0xFFFFFFu);
		// Written before any comparison, so the picture is there even when the test fails. The two
		// skinning paths use different file names and do not overwrite each other.
		if (const char* out = std::getenv("ZORV_WRITE_GOLDEN"))
		{
			CDiscFile file((std::string(out) + (software ? "/soldier_pose_software.bmp" : "/soldier_pose.bmp")).c_str(),
			               CFile::MODE_BINARY, true);
			picture->Save(file);
		}
		return picture;
	}

	// Pixels more than 2 apart in a channel.
	static int CountDifferences(const CBitmap& shot, const CBitmap& golden)
	{
		int differences = 0;
		// Runs over the golden image's size, so the shot must be at least as large.
		for (int y = 0; y < golden.GetHeight(); ++y)
			for (int x = 0; x < golden.GetWidth(); ++x)
				for (int shift : {0, 8, 16})
					if (std::abs(int((shot.GetPixel(x, y) >> shift) & 0xFF) -
					             int((golden.GetPixel(x, y) >> shift) & 0xFF)) > 2)
					{
						// A pixel counts once however many channels differ, hence the break.
						// Channel values of 16 and 18 still pass; 16 and 19 count as a difference.
						++differences;
						break;
					}
		return differences;
	}

	CDiscTestSystemInterface m_System;
};

TEST_F(AnimatedMeshGlOpenGl, ThePosedSoldierMatchesTheGoldenImageOnBothSkinningPaths)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	// The elements of a braced list are evaluated from left to right, so the blended picture is
	// drawn before the software one limits the device.
	const std::unique_ptr<CBitmap> shots[2] = {DrawSoldier(false), DrawSoldier(true)};
	CDiscFile goldenFile((std::string(ZORV_FIXTURES) + "/models/soldier_pose_golden.bmp").c_str(), CFile::MODE_BINARY,
	                     false);
	CBitmap golden(goldenFile);
	ASSERT_EQ(golden.GetWidth(), SIDE);
	ASSERT_EQ(golden.GetHeight(), SIDE);
	for (int path = 0; path < 2; ++path)
	{
		const CBitmap& shot = *shots[path];
		EXPECT_EQ(CountDifferences(shot, golden), 0) << (path ? "skinned on the processor" : "vertex-blended");
		// The figure is there: the picture is not all background.
		int lit = 0;
		for (int y = 0; y < SIDE; ++y)
			for (int x = 0; x < SIDE; ++x)
				lit += shot.GetPixel(x, y) != 0;
		// Guards against a golden image and shots that are equally black. 500 is a small part of
		// the 65536 pixels.
		EXPECT_GT(lit, 500) << path;
	}
}

// Vertices read by a declaration: the parts at the offsets the elements give (here in
// another order than a format would have them), the colour by its usage; a format set
// afterwards replaces the declaration.
TEST_F(AnimatedMeshGlOpenGl, ADeclarationPlacesTheVertexPartsByTheirElements)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	struct SVertex
	{
		// Takes the first four bytes, where a position would start in a plain format. If the
		// offsets were ignored, the 9 would be read as x and the quad would miss its place.
		float padding;
		uint32_t colour;
		float x, y, z;
	};
	// Position at byte 8 and colour at byte 4 of a 20 byte vertex, with the position listed first.
	// The end marker closes the list.
	const SVertexElement elements[] = {{0, 8, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
	                                   {0, 4, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
	                                   D3DDECL_END};
	CDevice& device = *m_pGraphics->GetDevice();
	CVertexDeclaration* declaration = nullptr;
	ASSERT_EQ(CreateVertexDeclaration(&device, elements, &declaration), D3D_OK);
	device.SetRenderState(D3DRS_LIGHTING, 0);
	device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
	device.SetRenderState(D3DRS_ZENABLE, 0);
	// With identity matrices the positions are already screen space from -1 to 1, so x from -1 to
	// 0 covers the left half.
	for (uint32_t transform : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION})
		device.SetTransform(transform, CMatrix4x4::Identity());
	device.BeginScene();
	device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
	// The left half red through the declaration.
	const SVertex left[4] = {{9.0f, 0xFFFF0000u, -1.0f, 1.0f, 0.5f},
	                         {9.0f, 0xFFFF0000u, 0.0f, 1.0f, 0.5f},
	                         {9.0f, 0xFFFF0000u, -1.0f, -1.0f, 0.5f},
	                         {9.0f, 0xFFFF0000u, 0.0f, -1.0f, 0.5f}};
	device.SetVertexDeclaration(declaration);
	// Starts at 1 so that the 0 below must have been written by the call. Setting a declaration
	// clears the format.
	uint32_t fvf = 1;
	device.GetFVF(&fvf);
	EXPECT_EQ(fvf, 0u);
	device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, left, sizeof(SVertex));
	// The right half green through a format.
	struct SFormatVertex
	{
		float x, y, z;
		uint32_t colour;
	};
	const SFormatVertex right[4] = {{0.0f, 1.0f, 0.5f, 0xFF00FF00u},
	                                {1.0f, 1.0f, 0.5f, 0xFF00FF00u},
	                                {0.0f, -1.0f, 0.5f, 0xFF00FF00u},
	                                {1.0f, -1.0f, 0.5f, 0xFF00FF00u}};
	// Setting the format drops the declaration, which is what lets the next draw use the 16 byte
	// vertices.
	device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
	EXPECT_EQ(device.GetVertexDeclaration(), nullptr);
	device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, right, sizeof(SFormatVertex));
	device.EndScene();
	std::vector<uint32_t> pixels;
	device.GetBackend().ReadBackBuffer(pixels);
	const size_t width = device.GetBackBufferWidth();
	// Columns 500 and 530 lie on either side of the middle, column 512 of 1024, so a shifted or
	// stretched quad shows up.
	for (const size_t y : {100u, 384u, 700u})
	{
		EXPECT_EQ(pixels[y * width + 100] & 0xFFFFFFu, 0xFF0000u) << y;
		EXPECT_EQ(pixels[y * width + 500] & 0xFFFFFFu, 0xFF0000u) << y;
		EXPECT_EQ(pixels[y * width + 530] & 0xFFFFFFu, 0x00FF00u) << y;
		EXPECT_EQ(pixels[y * width + 1000] & 0xFFFFFFu, 0x00FF00u) << y;
	}
	// Gives back the reference from the creation, once the drawing and reading are done.
	SafeRelease(declaration);
}
} // namespace
