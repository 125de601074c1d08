// The depth bias on OpenGL: a later plate drawn at the same depth with a depth bias
// below 0 lies on top under a strict depth test, as the counters' batch needs; without
// a bias it is hidden. (The null form of the biases is in the counters' draw-log tests.)

#include "graphics/device.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
struct SScreenVertex
{
	float x, y, z, rhw;
	uint32_t color;
};

void DrawPlate(CDevice& device, uint32_t color, float bias)
{
	const SScreenVertex quad[4] = {{100, 100, 0.5f, 1, color},
	                               {300, 100, 0.5f, 1, color},
	                               {100, 300, 0.5f, 1, color},
	                               {300, 300, 0.5f, 1, color}};
	uint32_t bits = 0;
	std::memcpy(&bits, &bias, sizeof bits);
	device.SetRenderState(D3DRS_DEPTHBIAS, bits);
	device.SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
	device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SScreenVertex));
}

class DepthBiasOpenGl : public CGlGraphicsTest
{
};

TEST_F(DepthBiasOpenGl, ABiasBelowZeroPutsALaterPlateOnTopOfAnEqualDepth)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	CDevice& device = *m_pGraphics->GetDevice();
	struct SCase
	{
		float bias;
		uint32_t expected;
	};
	for (const SCase& c : {SCase{-0.0001f, 0xFF00FF00u}, SCase{0.0f, 0xFFFF0000u}})
	{
		ASSERT_EQ(device.BeginScene(), D3D_OK);
		device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
		device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
		device.SetRenderState(D3DRS_LIGHTING, 0);
		device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
		device.SetRenderState(D3DRS_ZENABLE, 1);
		device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
		device.SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
		device.SetTexture(0, nullptr);
		DrawPlate(device, 0xFFFF0000u, 0.0f);
		DrawPlate(device, 0xFF00FF00u, c.bias);
		DrawPlate(device, 0xFF0000FFu, c.bias);
		device.SetRenderState(D3DRS_DEPTHBIAS, 0);
		device.EndScene();
		CSurface* target = nullptr;
		ASSERT_EQ(device.GetRenderTarget(0, &target), D3D_OK);
		CSurface* copy = nullptr;
		ASSERT_EQ(device.CreateOffscreenPlainSurface(target->GetDesc().width, target->GetDesc().height,
		                                             D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy),
		          D3D_OK);
		ASSERT_EQ(device.GetRenderTargetData(target, copy), D3D_OK);
		const std::vector<uint32_t> pixels = copy->GetPixels();
		const uint32_t width = target->GetDesc().width;
		SafeRelease(copy);
		SafeRelease(target);
		// The third plate has the second one's bias: equal, so not drawn over it.
		EXPECT_EQ(pixels[200 * width + 200] | 0xFF000000u, c.expected) << c.bias;
	}
}
} // namespace
