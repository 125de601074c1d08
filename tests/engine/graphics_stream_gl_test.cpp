// The OpenGL back end's streams and batches: draws of one state go to GL together and
// must give the pixels they give one by one; a draw waiting in a batch is drawn before
// anything that follows it (a clear, a read, a texture upload); the vertex and index
// rings outgrow and wrap round without a draw's bytes being overwritten; a reset
// starts them again; the device's own buffers are drawn from stores of their own that
// follow every rewrite. And a scene with the 2D tree drawn into a texture. These run
// where a GL 3.3 context can be made (gfx_gl_smoke runs them under xvfb-run).

#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "objects/object2d.h"

#include "graphicstesthelpers.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
struct SScreenColorVertex
{
	float x, y, z, rhw;
	uint32_t color;
};
constexpr uint32_t SCREEN_COLOR_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
struct SScreenTexturedVertex
{
	float x, y, z, rhw;
	uint32_t color;
	float u, v;
};
constexpr uint32_t SCREEN_TEXTURED_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr int SIZE = 256;

class GfxGlSmokeStream : public CGlDeviceTest
{
protected:
	GfxGlSmokeStream() : CGlDeviceTest(SIZE) {}
	void Begin(uint32_t cull)
	{
		m_pDevice->BeginScene();
		m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
		m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
		m_pDevice->SetRenderState(D3DRS_ZENABLE, 0);
		m_pDevice->SetRenderState(D3DRS_CULLMODE, cull);
		m_pDevice->SetFVF(SCREEN_COLOR_FVF);
	}
	// The rectangle in one colour, as a strip of two triangles.
	void Rectangle(float x0, float y0, float x1, float y1, uint32_t color)
	{
		const SScreenColorVertex quad[4] = {
		    {x0, y0, 0, 1, color}, {x1, y0, 0, 1, color}, {x0, y1, 0, 1, color}, {x1, y1, 0, 1, color}};
		m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SScreenColorVertex));
	}
	// A state change that the draws do not read: it keeps them apart.
	void Separate(bool separate)
	{
		if (separate)
			m_pDevice->SetRenderState(D3DRS_FOGCOLOR, ++m_FogColor);
	}

	uint32_t m_FogColor = 0;
};

// A frame of strips (two triangles, and longer ones whose every second triangle is
// turned round, with culling on) and triangle lists in many colours, drawn once with
// every draw on its own and once with consecutive draws joined: the same pixels.
TEST_F(GfxGlSmokeStream, JoinedDrawsGiveThePixelsOfSeparateOnes)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	std::vector<uint32_t> frames[2];
	for (int separate = 0; separate < 2; ++separate)
	{
		// The strips' front faces are the clockwise ones; the counter-clockwise are culled.
		Begin(D3DCULL_CCW);
		for (int i = 0; i < 64; ++i)
		{
			const float x = float((i % 8) * 30 + 5);
			const float y = float((i / 8) * 14 + 2);
			Rectangle(x, y, x + 20.5f, y + 9.5f, 0xFF000000u | uint32_t(i * 0x030507 + 0x402010));
			Separate(separate);
		}
		for (int i = 0; i < 8; ++i)
		{
			// A zigzag strip of six clockwise triangles along a row.
			SScreenColorVertex strip[8];
			for (int v = 0; v < 8; ++v)
				strip[v] = SScreenColorVertex{float(10 + v * 28), float(130 + i * 15 + ((v + 1) % 2) * 11), 0, 1,
				                        0xFF000000u | uint32_t(0x20A0F0 - i * 0x100810 + v * 0x000011)};
			m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 6, strip, sizeof(SScreenColorVertex));
			Separate(separate);
		}
		for (int i = 0; i < 16; ++i)
		{
			const float x = float(i * 15 + 3);
			const SScreenColorVertex triangles[6] = {{x, 245, 0, 1, 0xFFFF8000u},      {x + 12, 245, 0, 1, 0xFF00FF80u},
			                                   {x, 252, 0, 1, 0xFF8000FFu},      {x + 12, 245, 0, 1, 0xFFFFFF00u},
			                                   {x + 12, 252, 0, 1, 0xFF00FFFFu}, {x, 252, 0, 1, 0xFFFF00FFu}};
			m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, triangles, sizeof(SScreenColorVertex));
			Separate(separate);
		}
		for (int i = 0; i < 16; ++i)
		{
			// Quads as lists of two triangles that share two corners, as glyphs are drawn,
			// and pairs of triangles that share them in another order.
			const float x = float(i * 15 + 3);
			const SScreenColorVertex a{x, 112, 0, 1, 0xFFFF0000u};
			const SScreenColorVertex b{x + 12.5f, 112, 0, 1, 0xFF00FF00u + uint32_t(i)};
			const SScreenColorVertex c{x, 124.5f, 0, 1, 0xFF0000FFu};
			const SScreenColorVertex d{x + 12.5f, 124.5f, 0, 1, 0xFFFFFFFFu};
			const SScreenColorVertex quads[12] = {a, b, c, b, d, c, c, d, a, a, d, b};
			m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, i % 2 ? 4 : 2, quads, sizeof(SScreenColorVertex));
			Separate(separate);
		}
		m_pDevice->EndScene();
		frames[separate] = Read();
	}
	// Something of every part was drawn (the zigzag strips too: no triangle culled).
	EXPECT_NE(frames[0][size_t(5) * SIZE + 10], 0u);
	EXPECT_NE(frames[0][size_t(139) * SIZE + 24], 0u);
	EXPECT_NE(frames[0][size_t(132) * SIZE + 66], 0u);
	EXPECT_NE(frames[0][size_t(250) * SIZE + 6], 0u);
	EXPECT_NE(frames[0][size_t(118) * SIZE + 9], 0u);
	int differences = 0;
	for (size_t i = 0; i < frames[0].size(); ++i)
		differences += frames[0][i] != frames[1][i] ? 1 : 0;
	EXPECT_EQ(differences, 0);
}

// Draws between which states were set to other values and back hold the same values:
// they go to the driver as one draw. A value left changed starts another.
TEST_F(GfxGlSmokeStream, StatesSetBackToTheirValuesJoin)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	Begin(D3DCULL_NONE);
	m_pDevice->SetRenderState(D3DRS_FOGCOLOR, 0u);
	const uint64_t before = m_pDevice->GetBackend().GetDriverDrawCount();
	for (int i = 0; i < 8; ++i)
	{
		m_pDevice->SetRenderState(D3DRS_FOGCOLOR, 0x123456u);
		m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
		m_pDevice->SetRenderState(D3DRS_FOGCOLOR, 0u);
		m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
		Rectangle(float(i * 30 + 5), 10, float(i * 30 + 25), 30, 0xFF00FF00u);
	}
	m_pDevice->SetRenderState(D3DRS_FOGCOLOR, 0x123456u);
	Rectangle(5, 50, 25, 70, 0xFFFF0000u);
	m_pDevice->EndScene();
	const std::vector<uint32_t> pixels = Read();
	EXPECT_EQ(m_pDevice->GetBackend().GetDriverDrawCount() - before, 2u);
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(pixels[size_t(20) * SIZE + size_t(i * 30 + 15)], 0x00FF00u) << i;
	EXPECT_EQ(pixels[size_t(60) * SIZE + 15], 0xFF0000u);
}

// What follows a waiting draw sees it drawn: a read, a clear over part of it, a new
// picture in the texture that it shows, a change of state.
TEST_F(GfxGlSmokeStream, AWaitingDrawIsDrawnBeforeWhatFollows)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	CTexture* texture = nullptr;
	ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
	auto paint = [&](uint32_t color) {
		SLockedRect locked;
		ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), D3D_OK);
		for (int i = 0; i < 16; ++i)
			static_cast<uint32_t*>(locked.bits)[i] = color;
		texture->UnlockRect(0);
	};
	auto texturedRectangle = [&](float x0, float y0, float x1, float y1) {
		const SScreenTexturedVertex quad[4] = {{x0, y0, 0, 1, 0xFFFFFFFFu, 0, 0},
		                                 {x1, y0, 0, 1, 0xFFFFFFFFu, 1, 0},
		                                 {x0, y1, 0, 1, 0xFFFFFFFFu, 0, 1},
		                                 {x1, y1, 0, 1, 0xFFFFFFFFu, 1, 1}};
		m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SScreenTexturedVertex));
	};
	paint(0xFFFF0000u);
	Begin(D3DCULL_NONE);
	// A read.
	Rectangle(0, 0, 64, 64, 0xFF0000FFu);
	EXPECT_EQ(Read()[size_t(32) * SIZE + 32], 0x0000FFu);
	// A clear over the right half of the next one.
	Rectangle(64, 0, 128, 64, 0xFF00FF00u);
	const SRect right{96, 0, 128, 64};
	m_pDevice->Clear(1, &right, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
	// A new picture between two draws of the texture.
	m_pDevice->SetFVF(SCREEN_TEXTURED_FVF);
	m_pDevice->SetTexture(0, texture);
	texturedRectangle(0, 64, 64, 128);
	paint(0xFF00FFFFu);
	texturedRectangle(64, 64, 128, 128);
	// A change of state: the third in its own colour factor.
	m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
	m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
	m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF808080u);
	texturedRectangle(128, 64, 192, 128);
	m_pDevice->SetTexture(0, nullptr);
	m_pDevice->EndScene();
	const std::vector<uint32_t> pixels = Read();
	EXPECT_EQ(pixels[size_t(32) * SIZE + 80], 0x00FF00u);
	EXPECT_EQ(pixels[size_t(32) * SIZE + 112], 0xFFFFFFu);
	EXPECT_EQ(pixels[size_t(96) * SIZE + 32], 0xFF0000u);
	EXPECT_EQ(pixels[size_t(96) * SIZE + 96], 0x00FFFFu);
	EXPECT_EQ(pixels[size_t(96) * SIZE + 160], 0x808080u);
	SafeRelease(texture);
}

// Rectangles of a texture changed between draws of it: a plain lock's texels are seen
// by the draws after it only; a rectangle locked D3DLOCK_NOOVERWRITE (which the draws
// waiting do not read) reaches the texture before the next draw, whichever texture unit
// the last draw left active.
TEST_F(GfxGlSmokeStream, ATextureRectangleReachesTheDrawsAfterItsUnlock)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	CTexture* texture = nullptr;
	CTexture* other = nullptr;
	ASSERT_EQ(m_pDevice->CreateTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
	ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &other), D3D_OK);
	auto paint = [&](CTexture* target, const SRect* rect, uint32_t flags, uint32_t color) {
		SLockedRect locked;
		ASSERT_EQ(target->LockRect(0, locked, rect, flags), D3D_OK);
		const int width = rect ? rect->right - rect->left : int(target->GetWidth());
		const int height = rect ? rect->bottom - rect->top : int(target->GetHeight());
		for (int row = 0; row < height; ++row)
			for (int column = 0; column < width; ++column)
				static_cast<uint32_t*>(locked.bits)[row * (locked.pitch / 4) + column] = color;
		target->UnlockRect(0);
	};
	// Left half red, right half green.
	paint(texture, nullptr, 0, 0xFFFF0000u);
	const SRect leftHalf{0, 0, 4, 4};
	const SRect rightHalf{4, 0, 8, 4};
	paint(texture, &rightHalf, 0, 0xFF00FF00u);
	paint(other, nullptr, 0, 0xFFFFFFFFu);
	auto halfRectangle = [&](float x0, float u0) {
		const SScreenTexturedVertex quad[4] = {{x0, 0, 0, 1, 0xFFFFFFFFu, u0, 0},
		                                 {x0 + 64, 0, 0, 1, 0xFFFFFFFFu, u0 + 0.5f, 0},
		                                 {x0, 64, 0, 1, 0xFFFFFFFFu, u0, 1},
		                                 {x0 + 64, 64, 0, 1, 0xFFFFFFFFu, u0 + 0.5f, 1}};
		m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SScreenTexturedVertex));
	};
	Begin(D3DCULL_NONE);
	m_pDevice->SetFVF(SCREEN_TEXTURED_FVF);
	m_pDevice->SetTexture(0, texture);
	// A second unit holds a texture too (its stage is off).
	m_pDevice->SetTexture(1, other);
	m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
	halfRectangle(0, 0.0f);
	// The waiting draw reads the left half only.
	paint(texture, &rightHalf, D3DLOCK_NOOVERWRITE, 0xFF0000FFu);
	halfRectangle(64, 0.5f);
	// A plain lock of the half the first draw reads.
	paint(texture, &leftHalf, 0, 0xFFFFFF00u);
	halfRectangle(128, 0.0f);
	m_pDevice->SetTexture(0, nullptr);
	m_pDevice->SetTexture(1, nullptr);
	m_pDevice->EndScene();
	const std::vector<uint32_t> pixels = Read();
	EXPECT_EQ(pixels[size_t(32) * SIZE + 32], 0xFF0000u);
	EXPECT_EQ(pixels[size_t(32) * SIZE + 96], 0x0000FFu);
	EXPECT_EQ(pixels[size_t(32) * SIZE + 160], 0xFFFF00u);
	// A rectangle outside the level, or empty, is refused.
	SLockedRect locked;
	const SRect outside{4, 0, 9, 4};
	const SRect empty{2, 2, 2, 3};
	EXPECT_EQ(texture->LockRect(0, locked, &outside, 0), D3DERR_INVALIDCALL);
	EXPECT_EQ(texture->LockRect(0, locked, &empty, 0), D3DERR_INVALIDCALL);
	SafeRelease(other);
	SafeRelease(texture);
}

// Stripes of 2 rows, each drawn by a draw of its own colour too large to wait in a
// batch (80 KB of vertices, most of them in empty triangles), half of them through
// 16-bit indices: 10 MB of vertices and 3 MB of indices go round the rings. One draw
// larger than a ring's segment grows it. Every stripe keeps its colour; after a reset
// the same frame comes out again.
TEST_F(GfxGlSmokeStream, TheRingsWrapAndGrowWithoutLosingADrawsBytes)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	constexpr int STRIPES = 127;
	constexpr int VERTICES = 4095;
	std::vector<SScreenColorVertex> vertices(VERTICES);
	std::vector<uint16_t> indices(VERTICES * 6);
	for (size_t i = 0; i < indices.size(); ++i)
		indices[i] = uint16_t(i % VERTICES);
	auto color = [](int stripe) { return 0xFF000000u | uint32_t(stripe * 0x020301 + 0x101010); };
	auto drawFrame = [&]() {
		Begin(D3DCULL_NONE);
		for (int stripe = 0; stripe < STRIPES; ++stripe)
		{
			// Edges half a pixel before the pixel centres.
			const float y0 = float(stripe * 2) - 0.5f;
			const float y1 = y0 + 2.0f;
			// Two triangles cover the stripe; the rest sit on one point.
			const SScreenColorVertex corners[6] = {
			    {-0.5f, y0, 0, 1, color(stripe)},  {255.5f, y0, 0, 1, color(stripe)}, {-0.5f, y1, 0, 1, color(stripe)},
			    {255.5f, y0, 0, 1, color(stripe)}, {255.5f, y1, 0, 1, color(stripe)}, {-0.5f, y1, 0, 1, color(stripe)}};
			for (int v = 0; v < VERTICES; ++v)
				vertices[size_t(v)] = v < 6 ? corners[v] : SScreenColorVertex{1, 1, 0, 1, color(stripe)};
			if (stripe % 2)
				m_pDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, VERTICES, VERTICES * 2, indices.data(),
				                                  D3DFMT_INDEX16, vertices.data(), sizeof(SScreenColorVertex));
			else
				m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, VERTICES / 3, vertices.data(), sizeof(SScreenColorVertex));
		}
		// The last stripe in one draw of 4 MB.
		std::vector<SScreenColorVertex> large(size_t(1) << 18, SScreenColorVertex{1, 1, 0, 1, 0xFFFFFFFFu});
		const SScreenColorVertex last[6] = {{-0.5f, 253.5f, 0, 1, 0xFFFFFFFFu}, {255.5f, 253.5f, 0, 1, 0xFFFFFFFFu},
		                              {-0.5f, 255.5f, 0, 1, 0xFFFFFFFFu}, {255.5f, 253.5f, 0, 1, 0xFFFFFFFFu},
		                              {255.5f, 255.5f, 0, 1, 0xFFFFFFFFu}, {-0.5f, 255.5f, 0, 1, 0xFFFFFFFFu}};
		std::copy(std::begin(last), std::end(last), large.begin());
		m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, uint32_t(large.size() / 3), large.data(), sizeof(SScreenColorVertex));
		m_pDevice->EndScene();
		m_pDevice->Present();
		const std::vector<uint32_t> pixels = Read();
		int wrong = 0;
		for (int stripe = 0; stripe < STRIPES; ++stripe)
			for (int row = stripe * 2; row < stripe * 2 + 2; ++row)
				for (int x : {0, 100, 255})
					wrong += pixels[size_t(row) * SIZE + size_t(x)] != (color(stripe) & 0xFFFFFFu) ? 1 : 0;
		wrong += pixels[size_t(255) * SIZE + 128] != 0xFFFFFFu ? 1 : 0;
		return wrong;
	};
	for (int frame = 0; frame < 3; ++frame)
		EXPECT_EQ(drawFrame(), 0) << "frame " << frame;
	m_pDevice->SimulateDeviceLoss();
	SPresentParameters parameters = WindowedParameters(SIZE);
	ASSERT_EQ(m_pDevice->Reset(parameters), D3D_OK);
	EXPECT_EQ(drawFrame(), 0) << "after the reset";
}

// Draws from the device's vertex and index buffers (kept by the back end in stores of
// their own): a part or the whole of a buffer rewritten between two draws of one frame
// reaches the draws after it, while the draws before it keep the bytes they were given;
// draws name their first vertex by a base vertex, a start vertex or a stream offset.
TEST_F(GfxGlSmokeStream, ABuffersRewritesReachTheDrawsAfterThem)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	constexpr uint32_t STRIDE = sizeof(SScreenColorVertex);
	CBuffer* vertices = nullptr;
	CBuffer* indices = nullptr;
	ASSERT_EQ(m_pDevice->CreateVertexBuffer(8 * STRIDE, 0, SCREEN_COLOR_FVF, D3DPOOL_MANAGED, &vertices), D3D_OK);
	ASSERT_EQ(m_pDevice->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices), D3D_OK);
	// Rectangle `slot` (vertices 4 * slot ..) over band `band` (32 rows), in fan order.
	auto write = [&](uint32_t slot, int band, uint32_t color, bool wholeBuffer) {
		void* data = nullptr;
		const uint32_t offset = wholeBuffer ? 0 : slot * 4 * STRIDE;
		ASSERT_EQ(vertices->Lock(offset, wholeBuffer ? 0 : 4 * STRIDE, &data, 0), D3D_OK);
		auto* corner = static_cast<SScreenColorVertex*>(data) + (wholeBuffer ? slot * 4 : 0);
		const float y0 = float(band * 32) - 0.5f;
		const float y1 = y0 + 32.0f;
		corner[0] = {-0.5f, y0, 0, 1, color};
		corner[1] = {255.5f, y0, 0, 1, color};
		corner[2] = {255.5f, y1, 0, 1, color};
		corner[3] = {-0.5f, y1, 0, 1, color};
		vertices->Unlock();
	};
	auto writeIndices = [&](uint16_t first) {
		void* data = nullptr;
		ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
		const uint16_t fan[6] = {0, 1, 2, 0, 2, 3};
		for (int i = 0; i < 6; ++i)
			static_cast<uint16_t*>(data)[i] = uint16_t(first + fan[i]);
		indices->Unlock();
	};
	write(0, 0, 0xFFFF0000u, false);
	write(1, 7, 0xFF0000FFu, false);
	writeIndices(0);
	auto drawIndexed = [&](int32_t baseVertex) {
		m_pDevice->SetStreamSource(0, vertices, 0, STRIDE);
		m_pDevice->SetIndices(indices);
		m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, baseVertex, 0, 4, 0, 2);
	};
	for (int frame = 0; frame < 2; ++frame)
	{
		Begin(D3DCULL_NONE);
		drawIndexed(0);  // band 0 red
		write(0, 1, 0xFF00FF00u, false);
		drawIndexed(0);  // band 1 green: the first draw kept red
		write(0, 2, 0xFFFFFFFFu, true);
		drawIndexed(0);  // band 2 white, from the whole buffer written again
		drawIndexed(4);  // band 7 blue through the base vertex
		write(1, 3, 0xFFFFFF00u, false);
		m_pDevice->SetStreamSource(0, vertices, 0, STRIDE);
		m_pDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, 4, 2);  // band 3 yellow from the start vertex
		write(1, 4, 0xFF00FFFFu, false);
		m_pDevice->SetStreamSource(0, vertices, 4 * STRIDE, STRIDE);
		m_pDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);  // band 4 cyan from the stream offset
		write(1, 5, 0xFFFF00FFu, false);
		writeIndices(4);
		drawIndexed(0);  // band 5 magenta through the rewritten indices
		writeIndices(0);
		write(0, 0, 0xFFFF0000u, false);
		write(1, 7, 0xFF0000FFu, false);
		m_pDevice->EndScene();
		const std::vector<uint32_t> pixels = Read();
		const uint32_t bands[8] = {0xFF0000u, 0x00FF00u, 0xFFFFFFu, 0xFFFF00u, 0x00FFFFu, 0xFF00FFu, 0u, 0x0000FFu};
		for (int band = 0; band < 8; ++band)
			for (int x : {0, 128, 255})
				EXPECT_EQ(pixels[size_t(band * 32 + 16) * SIZE + size_t(x)], bands[band])
				    << "frame " << frame << ", band " << band << ", x " << x;
		m_pDevice->Present();
	}
	m_pDevice->SetStreamSource(0, nullptr, 0, 0);
	m_pDevice->SetIndices(nullptr);
	SafeRelease(indices);
	SafeRelease(vertices);
}

// A 3D object and a 2D object that draw coloured quads.
class CRedQuad : public CGraphicalObject
{
public:
	void Render(CGraphics&, CDevice& device, const CMatrix4x4&, float) override
	{
		struct SVertex
		{
			float x, y, z;
			uint32_t color;
		};
		const SVertex quad[4] = {
		    {-1, 1, 0, 0xFFFF0000u}, {1, 1, 0, 0xFFFF0000u}, {-1, -1, 0, 0xFFFF0000u}, {1, -1, 0, 0xFFFF0000u}};
		device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
		device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
		device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SVertex));
	}
};

class CGreenSquare : public C2dObject
{
public:
	void Render(CGraphics&, CDevice& device, const CMatrix4x4&, float) override
	{
		const SScreenColorVertex quad[4] = {{9.5f, 9.5f, 0, 1, 0xFF00FF00u},
		                              {39.5f, 9.5f, 0, 1, 0xFF00FF00u},
		                              {9.5f, 39.5f, 0, 1, 0xFF00FF00u},
		                              {39.5f, 39.5f, 0, 1, 0xFF00FF00u}};
		device.SetFVF(SCREEN_COLOR_FVF);
		device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SScreenColorVertex));
	}
};

// Draws through one effect pass whose values did not change go to the driver as one
// draw; a value changed between two draws keeps them apart, and each draw shows the
// values it was given. Joined or not, the pixels are the same.
class GfxGlSmokeEffectBatch : public GfxGlSmokeStream
{
protected:
	struct SClipVertex
	{
		float x, y, z;
		float u, v;
	};
	// Eight quads in a row across the middle (clip space), the first four in red and the
	// rest in green; with "separate", every draw follows a change of a value (set to
	// something else and back). Answers the driver draws the frame took.
	uint64_t DrawRow(CEffect& effect, bool separate)
	{
		const D3DXHANDLE color = effect.GetParameterByName(0, "Color");
		const D3DXHANDLE offset = effect.GetParameterByName(0, "vXOffset");
		Begin(D3DCULL_NONE);
		m_pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
		effect.SetTechnique(effect.GetTechniqueByName("solid"));
		effect.SetMatrix(effect.GetParameterByName(0, "WorldViewProjectionMatrix"), CMatrix4x4::Identity());
		effect.SetFloat(offset, 0.0f);
		uint32_t passes = 0;
		effect.Begin(&passes, 0);
		effect.BeginPass(0);
		const uint64_t before = m_pDevice->GetBackend().GetDriverDrawCount();
		for (int i = 0; i < 8; ++i)
		{
			if (separate)
				effect.SetFloat(offset, 1.0f);
			effect.SetFloat(offset, 0.0f);
			// The same colour set again changes nothing.
			effect.SetVector(color, i < 4 ? CVector4{1, 0, 0, 1} : CVector4{0, 1, 0, 1});
			const float x0 = -0.9f + 0.225f * float(i);
			const float x1 = x0 + 0.15f;
			const SClipVertex quad[4] = {
			    {x0, 0.2f, 0.5f, 0, 0}, {x1, 0.2f, 0.5f, 1, 0}, {x0, -0.2f, 0.5f, 0, 1}, {x1, -0.2f, 0.5f, 1, 1}};
			m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SClipVertex));
		}
		effect.EndPass();
		effect.End();
		m_pDevice->EndScene();
		m_Pixels = Read();
		return m_pDevice->GetBackend().GetDriverDrawCount() - before;
	}
	uint32_t PixelOfQuad(int i) const
	{
		const float centre = -0.9f + 0.225f * float(i) + 0.075f;
		const size_t column = size_t((centre + 1.0f) * 0.5f * SIZE);
		return m_Pixels[size_t(SIZE / 2) * SIZE + column];
	}

	CDiscTestSystemInterface m_System;
	std::vector<uint32_t> m_Pixels;
};

TEST_F(GfxGlSmokeEffectBatch, UnchangedValuesJoinAndChangedOnesSeparate)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	CEffect* effect = nullptr;
	CString messages;
	ASSERT_EQ(D3DXCreateEffectFromFile(m_pDevice, CString(ZORV_FIXTURES) + "/graphics/fx/solid.fx", nullptr, &effect,
	                                   &messages),
	          D3D_OK)
	    << messages;
	// Red, then the colour changes once: two driver draws.
	EXPECT_EQ(DrawRow(*effect, false), 2u);
	const std::vector<uint32_t> joined = m_Pixels;
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(PixelOfQuad(i), i < 4 ? 0xFF0000u : 0x00FF00u) << i;
	EXPECT_EQ(m_Pixels[size_t(20) * SIZE + 128], 0u);
	// A value changed before every draw: eight, and the same pixels.
	EXPECT_EQ(DrawRow(*effect, true), 8u);
	EXPECT_EQ(m_Pixels, joined);
	effect->Release();
}

class GfxGlSmokeRenderToTexture : public CGlGraphicsTest
{
protected:
	CDiscTestSystemInterface m_System;
};

// The quad in the middle of the view, the square at its place, and what neither
// covers as the texture was; the back buffer keeps its clear.
TEST_F(GfxGlSmokeRenderToTexture, TheSceneAndTheTreeLandInTheTexture)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	CDevice& device = *m_pGraphics->GetDevice();
	CTexture* texture = nullptr;
	ASSERT_EQ(device.CreateTexture(SIZE, SIZE, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture),
	          D3D_OK);
	m_pGraphics->GetTextureHandler().AddTexture("GFX_target", texture, {SIZE, SIZE});
	CCameraView* view = m_pGraphics->CreateCameraView({0, 0}, {SIZE, SIZE}, CVector3{0, 0, -5}, CVector3{0, 0, 0},
	                                                  CVector3{0, 1, 0}, 0, 0.7853982f, 1.0f, 0.1f, 100.0f, true);
	CScene scene;
	CRedQuad quad;
	scene.AddObject(&quad);
	CGreenSquare square;
	m_pGraphics->AttachToRoot(&square);
	m_pGraphics->BeginScene(false);
	m_pGraphics->ClearToColor(0x20, 0x30, 0x40);
	m_pGraphics->EndScene();
	ASSERT_TRUE(m_pGraphics->RenderToTexture("GFX_target", scene, *view));
	CSurface* level = nullptr;
	ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
	CSurface* copy = nullptr;
	ASSERT_EQ(device.CreateOffscreenPlainSurface(SIZE, SIZE, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy), D3D_OK);
	ASSERT_EQ(device.GetRenderTargetData(level, copy), D3D_OK);
	const std::vector<uint32_t>& pixels = copy->GetPixels();
	EXPECT_EQ(pixels[size_t(128) * SIZE + 128] & 0xFFFFFFu, 0xFF0000u);
	EXPECT_EQ(pixels[size_t(20) * SIZE + 20] & 0xFFFFFFu, 0x00FF00u);
	EXPECT_EQ(pixels[size_t(250) * SIZE + 250] & 0xFFFFFFu, 0u);
	// The quad spans 2 / (5 tan 22.5°) of the view's height: rows 66 to 189.
	EXPECT_EQ(pixels[size_t(70) * SIZE + 128] & 0xFFFFFFu, 0xFF0000u);
	EXPECT_EQ(pixels[size_t(60) * SIZE + 128] & 0xFFFFFFu, 0u);
	SafeRelease(copy);
	SafeRelease(level);
	CSurface* backBuffer = nullptr;
	device.GetBackBuffer(0, 0, 0, &backBuffer);
	ASSERT_EQ(device.CreateOffscreenPlainSurface(1024, 768, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy), D3D_OK);
	ASSERT_EQ(device.GetRenderTargetData(backBuffer, copy), D3D_OK);
	EXPECT_EQ(copy->GetPixels()[size_t(20) * 1024 + 20] & 0xFFFFFFu, 0x203040u);
	EXPECT_EQ(copy->GetPixels()[size_t(384) * 1024 + 512] & 0xFFFFFFu, 0x203040u);
	SafeRelease(copy);
	SafeRelease(backBuffer);
	square.Detach();
}
} // namespace
