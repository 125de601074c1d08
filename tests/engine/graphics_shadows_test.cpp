// Shadow resources of the graphics object over the null back end with injected device
// profiles: when shadows are made and in which format, the receiving pass's states,
// and what a reset does to them.

#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "objects/objecttype.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef ZORV_DATA
// Used when the build gives no folder; it is relative to the folder the tests are started in.
#define ZORV_DATA "data"
#endif

namespace
{
// The data folder is the working folder while it lives (the effect's name is relative).
class CDataFolder
{
public:
	// The member is initialised before the body runs, so it holds the folder from before the
	// change. The working folder belongs to the whole process, so objects of this class must end
	// in the reverse order of their creation.
	CDataFolder() : m_Previous(std::filesystem::current_path()) { std::filesystem::current_path(ZORV_DATA); }
	~CDataFolder() { std::filesystem::current_path(m_Previous); }

private:
	std::filesystem::path m_Previous;
};

class CSunLight : public CTestLight
{
public:
	CSunLight() : CTestLight({0.0f, -1.0f, 1.0f}, CColor(), CColor()) {}
};

// A scene object drawn directly: it notes the states it is drawn in.
class CStateProbe : public CGraphicalObject
{
public:
	// Copies the device's state at the moment of the draw, because the pass puts the states back
	// before the test could look at them.
	void RenderSecondary(CGraphics& graphics, bool) override
	{
		CDevice& device = *graphics.GetDevice();
		++draws;
		// GetTexture adds a reference, which is given back at once. The pointer is kept only to be
		// compared with the shadow map, not to be used.
		device.GetTexture(0, &texture);
		if (texture)
			texture->Release();
		device.GetTextureStageState(0, D3DTSS_TEXCOORDINDEX, &coordinates);
		device.GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &transformFlags);
		device.GetRenderState(D3DRS_SRCBLEND, &source);
		device.GetRenderState(D3DRS_DESTBLEND, &destination);
		device.GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
		device.GetRenderState(D3DRS_ZWRITEENABLE, &depthWrites);
		device.GetTransform(D3DTS_TEXTURE0, textureMatrix);
	}
	// Stays 0 as long as no pass has drawn the object, which is how the tests see that a pass was
	// skipped.
	int draws = 0;
	CTexture* texture = nullptr;
	uint32_t coordinates = 0, transformFlags = 0, source = 0, destination = 0, blending = 0, depthWrites = 0;
	CMatrix4x4 textureMatrix;
};

class GfxShadows : public CNullGraphicsTest
{
protected:
	// The settings must be filled before MakeGraphics, since creation decides whether the shadow
	// resources are made. The effect is loaded by a relative name during that call, and the
	// working folder is put back when Make returns.
	void Make(const SNullProfile& profile, bool shadows = true, int size = 1024)
	{
		CDataFolder folder;
		m_Settings.SetShadows(shadows);
		m_Settings.SetShadowSize(size);
		MakeGraphics(profile);
	}
	// A perspective view of the whole screen, looking at the origin from 5 units in front.
	CCameraView* MakeFrontView()
	{
		return m_pGraphics->CreateCameraView({0, 0}, {1024, 768}, CVector3{0, 0, -5}, CVector3{0, 0, 0},
		                                     CVector3{0, 1, 0}, 0, 0.7853982f, 1.0f, 0.1f, 100.0f, true);
	}
	// Asks the device itself, so the tests check what has really been set there.
	uint32_t RenderState(uint32_t state)
	{
		uint32_t value = 0;
		m_pGraphics->GetDevice()->GetRenderState(state, &value);
		return value;
	}
};

TEST_F(GfxShadows, ADeviceWithPixelShaderTwoMakesTheMapAndSaysSo)
{
	// Created before Make, because the message is logged while the graphics object is being made.
	CCapturedLog log;
	Make(MakeProfile());
	ASSERT_TRUE(m_pGraphics->AreShadowsEnabled());
	EXPECT_TRUE(m_Settings.HasShadows());
	EXPECT_TRUE(log.Contains("Hardware supports \"shadowmapping\", shadows enabled."));
	CTexture* map = m_pGraphics->GetShadowMap();
	ASSERT_NE(map, nullptr);
	// 1024 is the size that Make passes on by default.
	EXPECT_EQ(map->GetWidth(), 1024u);
	EXPECT_EQ(map->GetHeight(), 1024u);
	// The null adapter takes neither 16-bit format: the first float one.
	EXPECT_EQ(map->GetFormat(), uint32_t(D3DFMT_R16F));
	CEffect* effect = m_pGraphics->GetShadowEffect();
	ASSERT_NE(effect, nullptr);
	// A handle of 0 means the name is not in the effect, so these lines tie the effect file to the
	// names the tests and the code rely on.
	EXPECT_NE(effect->GetTechniqueByName("RenderShadow"), 0u);
	EXPECT_NE(effect->GetTechniqueByName("RenderShadowToScene"), 0u);
	for (const char* parameter : {"ShadowTexture", "ProjectionMatrix", "ViewToLightProjectionMatrix"})
		EXPECT_NE(effect->GetParameterByName(0, parameter), 0u) << parameter;
}

TEST_F(GfxShadows, ProfilesDecideWhetherAndInWhichFormat)
{
	struct SCase
	{
		// The low word holds the version with the major number in its upper byte: 0xFFFF0104 is
		// 1.4 and 0xFFFF0200 is 2.0.
		uint32_t pixelShader;
		std::vector<uint32_t> formats;
		bool enabled;
		uint32_t format;
	};
	// Formats that every row supports, so that the rows differ only in the candidates for the
	// shadow map.
	const std::vector<uint32_t> common{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D24S8, D3DFMT_D16};
	auto with = [&](std::initializer_list<uint32_t> more) {
		std::vector<uint32_t> formats = common;
		formats.insert(formats.end(), more);
		return formats;
	};
	// Pixel shader 1.4 is refused even with a usable format, and 2.0 is enough. The 16-bit formats
	// win over the float ones: X4R4G4B4 is taken before R32F, and X1R5G5B5 before both R16F and
	// R32F. Without a candidate shadows are off despite shader 3.0.
	const SCase cases[] = {
	    {0xFFFF0104u, with({D3DFMT_R32F}), false, 0},
	    {0xFFFF0200u, with({D3DFMT_R32F}), true, D3DFMT_R32F},
	    {0xFFFF0300u, with({D3DFMT_R32F, D3DFMT_X4R4G4B4}), true, D3DFMT_X4R4G4B4},
	    {0xFFFF0300u, with({D3DFMT_R32F, D3DFMT_X1R5G5B5, D3DFMT_R16F}), true, D3DFMT_X1R5G5B5},
	    {0xFFFF0300u, with({}), false, 0},
	};
	for (const SCase& test : cases)
	{
		SNullProfile profile = MakeProfile();
		profile.caps.pixelShaderVersion = test.pixelShader;
		profile.formats = test.formats;
		// Make switches the shadows on again by its default argument, so a row that turned them
		// off does not affect the next one.
		Make(profile);
		EXPECT_EQ(m_pGraphics->AreShadowsEnabled(), test.enabled) << std::hex << test.pixelShader;
		// Without shadows the settings switch them off.
		EXPECT_EQ(m_Settings.HasShadows(), test.enabled);
		if (test.enabled)
		{
			ASSERT_NE(m_pGraphics->GetShadowMap(), nullptr);
			EXPECT_EQ(m_pGraphics->GetShadowMap()->GetFormat(), test.format);
		}
		else
		{
			EXPECT_EQ(m_pGraphics->GetShadowMap(), nullptr);
			EXPECT_EQ(m_pGraphics->GetShadowEffect(), nullptr);
			CCamera camera(false, 0.785f, 1.0f, 1.0f, 100.0f);
			CSunLight light;
			EXPECT_FALSE(m_pGraphics->BeginShadowReceive(camera, light));
		}
		// Ends this row's graphics before the next Make. The test framework calls TearDown once
		// more after the test body, so it has to bear a second call.
		TearDown();
	}
}

TEST_F(GfxShadows, TheReceivingPassBlendsByTheMapAndEndRestoresTheStates)
{
	Make(MakeProfile());
	ASSERT_TRUE(m_pGraphics->AreShadowsEnabled());
	CCamera camera(false, 0.785f, 1.0f, 1.0f, 100.0f);
	CSunLight light;
	// Gives the light its shadow view and projection, which the matrix check further down reads
	// back.
	light.FitShadowCamera({10.0f, 0.0f, 20.0f}, 0.5f);
	m_pGraphics->BeginScene(false);
	ASSERT_TRUE(m_pGraphics->BeginShadowReceive(camera, light));
	EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 1u);
	// The result is the target times one minus the pass's colour: an output of 0.25 turns 0.8 into
	// 0.6, black changes nothing and white gives black.
	EXPECT_EQ(RenderState(D3DRS_SRCBLEND), uint32_t(D3DBLEND_ZERO));
	EXPECT_EQ(RenderState(D3DRS_DESTBLEND), uint32_t(D3DBLEND_INVSRCCOLOR));
	EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), 0u);
	EXPECT_EQ(RenderState(D3DRS_LIGHTING), 0u);
	CEffect& effect = *m_pGraphics->GetShadowEffect();
	EXPECT_EQ(effect.GetCurrentTechnique(), effect.GetTechniqueByName("RenderShadowToScene"));
	EXPECT_NE(effect.GetActivePass(), nullptr);
	CTexture* texture = nullptr;
	EXPECT_EQ(effect.GetTexture(effect.GetParameterByName(0, "ShadowTexture"), &texture), D3D_OK);
	EXPECT_EQ(texture, m_pGraphics->GetShadowMap());
	CMatrix4x4 projection;
	effect.GetMatrix(effect.GetParameterByName(0, "ProjectionMatrix"), projection);
	EXPECT_EQ(projection, camera.GetProjectionMatrix());
	// The camera's eye goes to the light's clip space as the eye's world point would.
	CMatrix4x4 toLight;
	effect.GetMatrix(effect.GetParameterByName(0, "ViewToLightProjectionMatrix"), toLight);
	// The effect's matrix starts from camera space, so the point is first taken there. The step
	// back out of camera space inside that matrix must cancel this one, leaving the same place as
	// going straight from the world to the light.
	const CVector4 eyeInCamera = CMatrix4x4::TransformRow(CVector4{5.0f, 0.0f, 5.0f, 1.0f}, camera.GetViewMatrix());
	CMatrix4x4 lightViewProjection;
	CMatrix4x4::Multiply(light.GetShadowView(), lightViewProjection, light.GetShadowProjection());
	const CVector4 expected = CMatrix4x4::TransformRow(CVector4{5.0f, 0.0f, 5.0f, 1.0f}, lightViewProjection);
	const CVector4 drawn = CMatrix4x4::TransformRow(eyeInCamera, toLight);
	// A tolerance is needed because the two ways multiply in a different order and round
	// differently.
	EXPECT_NEAR(drawn.x, expected.x, 1e-4f);
	EXPECT_NEAR(drawn.y, expected.y, 1e-4f);
	EXPECT_NEAR(drawn.z, expected.z, 1e-4f);
	m_pGraphics->EndShadowReceive();
	EXPECT_EQ(effect.GetActivePass(), nullptr);
	EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 0u);
	// The end of the pass sets ordinary alpha blending factors but leaves blending itself off.
	EXPECT_EQ(RenderState(D3DRS_SRCBLEND), uint32_t(D3DBLEND_SRCALPHA));
	EXPECT_EQ(RenderState(D3DRS_DESTBLEND), uint32_t(D3DBLEND_INVSRCALPHA));
	EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), 1u);
	m_pGraphics->EndScene();
}

TEST_F(GfxShadows, ShadowsSwitchedOffAfterCreationLeaveThePassAlone)
{
	Make(MakeProfile());
	ASSERT_TRUE(m_pGraphics->AreShadowsEnabled());
	m_Settings.SetShadows(false);
	CCamera camera(false, 0.785f, 1.0f, 1.0f, 100.0f);
	CSunLight light;
	// These are the opposite of what EndShadowReceive sets after a real pass, so an End that
	// restored states without a matching Begin would be noticed.
	m_pGraphics->GetDevice()->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	m_pGraphics->GetDevice()->SetRenderState(D3DRS_ZWRITEENABLE, 0);
	EXPECT_FALSE(m_pGraphics->BeginShadowReceive(camera, light));
	m_pGraphics->EndShadowReceive();
	EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 1u);
	EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), 0u);
	// The setting only stops the pass; the map stays allocated.
	EXPECT_NE(m_pGraphics->GetShadowMap(), nullptr);
}

TEST_F(GfxShadows, TheProjectiveTextureMatrixOffsetsByHalfATexel)
{
	const CMatrix4x4 matrix = CGraphics::GetShadowTextureMatrix(1024);
	// Half plus half a texel: 0.5 + 0.5 / 1024 = 0.50048828125, and for 512 it is 0.5 + 0.5 / 512
	// = 0.5009765625. Both are exact in binary, so they can be compared without a tolerance.
	EXPECT_EQ(matrix.m[3][0], 0.50048828125f);
	EXPECT_EQ(matrix.m[3][1], 0.50048828125f);
	// Scales -1..1 in clip space to 0..1 in the texture. The minus sign for y is needed because
	// clip space points up and texture rows run down.
	EXPECT_EQ(matrix.m[0][0], 0.5f);
	EXPECT_EQ(matrix.m[1][1], -0.5f);
	EXPECT_EQ(matrix.m[2][2], 16777216.0f);
	EXPECT_EQ(matrix.m[3][2], -400000.0f);
	EXPECT_EQ(CGraphics::GetShadowTextureMatrix(512).m[3][0], 0.5009765625f);
}

// A reset releases the map and its effect and makes them again (the map lives in the
// default pool); when the effect cannot be had after it, shadows are off.
TEST_F(GfxShadows, AResetReleasesAndRemakesTheMap)
{
	Make(MakeProfile());
	ASSERT_TRUE(m_pGraphics->AreShadowsEnabled());
	m_pGraphics->ReleaseDeviceResources();
	EXPECT_EQ(m_pGraphics->GetShadowMap(), nullptr);
	EXPECT_EQ(m_pGraphics->GetShadowEffect(), nullptr);
	{
		// The effect is loaded again from its relative name, so the restore needs the data folder
		// just as the creation did.
		CDataFolder folder;
		m_pGraphics->RestoreDeviceResources();
	}
	ASSERT_NE(m_pGraphics->GetShadowMap(), nullptr);
	EXPECT_NE(m_pGraphics->GetShadowEffect(), nullptr);
	EXPECT_TRUE(m_pGraphics->AreShadowsEnabled());
}

TEST_F(GfxShadows, AResetWithoutTheEffectLeavesShadowsOff)
{
	Make(MakeProfile());
	ASSERT_TRUE(m_pGraphics->AreShadowsEnabled());
	m_pGraphics->ReleaseDeviceResources();
	// Not in the data folder: "gfx/FX/shadowmap.fx" cannot be read.
	m_pGraphics->RestoreDeviceResources();
	EXPECT_FALSE(m_pGraphics->AreShadowsEnabled());
	// The map goes together with the effect, so no half-made set of resources is left behind.
	EXPECT_EQ(m_pGraphics->GetShadowMap(), nullptr);
	EXPECT_EQ(m_pGraphics->GetShadowEffect(), nullptr);
}

// The map pass clears the shadow map to white and leaves the targets as they were; with
// shadows off or a scene without a light it draws and changes nothing.
TEST_F(GfxShadows, TheMapPassClearsTheMapAndRestoresTheTargets)
{
	Make(MakeProfile());
	ASSERT_TRUE(m_pGraphics->AreShadowsEnabled());
	CDevice& device = *m_pGraphics->GetDevice();
	CCameraView* view = MakeFrontView();
	ASSERT_NE(view, nullptr);
	CScene scene;
	CSunLight light;
	CSurface* target = nullptr;
	CSurface* depth = nullptr;
	// Both calls add a reference, held until the end of the test. The pointers are the yardstick
	// for the targets found after each case.
	device.GetRenderTarget(0, &target);
	device.GetDepthStencilSurface(&depth);
	Backend().EnableDrawLog(true);
	struct SCase
	{
		bool shadows;
		bool lit;
		size_t clears;
	};
	// The first two rows each lack one condition and must do nothing; only with shadows on and a
	// light present is the map cleared.
	for (const SCase& test : {SCase{true, false, 0}, SCase{false, true, 0}, SCase{true, true, 1}})
	{
		m_Settings.SetShadows(test.shadows);
		scene.ClearLights();
		if (test.lit)
			scene.AddLight(&light);
		Backend().ClearDrawLog();
		// Read right before the pass, so that the setup of the case is not counted.
		const uint64_t changes = device.GetStateChangeCount();
		m_pGraphics->RenderShadowMap(*view, scene, 0.5f);
		// This has to stop the test on a mismatch, because the first entry is read below.
		ASSERT_EQ(Backend().GetClearLog().size(), test.clears) << test.shadows << test.lit;
		if (test.clears == 0)
			EXPECT_EQ(device.GetStateChangeCount(), changes);
		else
		{
			EXPECT_EQ(Backend().GetClearLog()[0].target, m_pGraphics->GetShadowMap());
			EXPECT_EQ(Backend().GetClearLog()[0].color, 0xFFFFFFFFu);
			// Only the colour target is named in the flags, so this clear does not touch a depth
			// buffer.
			EXPECT_EQ(Backend().GetClearLog()[0].flags, uint32_t(D3DCLEAR_TARGET));
		}
		CSurface* after = nullptr;
		CSurface* depthAfter = nullptr;
		device.GetRenderTarget(0, &after);
		device.GetDepthStencilSurface(&depthAfter);
		EXPECT_EQ(after, target);
		EXPECT_EQ(depthAfter, depth);
		// Given back in every round, otherwise the references would pile up over the cases.
		SafeRelease(after);
		SafeRelease(depthAfter);
	}
	SafeRelease(target);
	SafeRelease(depth);
}

// The receivers' pass in one call draws the scene's objects again with the shadow map
// projected on them from the light (the map darkens what it covers), then puts the
// blending and depth writes back; with shadows off or no light it draws and changes
// nothing.
TEST_F(GfxShadows, TheReceiversPassDrawsTheSceneThroughTheMapAndPutsTheStatesBack)
{
	Make(MakeProfile());
	ASSERT_TRUE(m_pGraphics->AreShadowsEnabled());
	CDevice& device = *m_pGraphics->GetDevice();
	CCameraView* view = MakeFrontView();
	ASSERT_NE(view, nullptr);
	CScene scene;
	CSunLight light;
	CStateProbe probe;
	scene.GetObjects().push_back(&probe);
	struct SCase
	{
		bool shadows;
		bool lit;
	};
	// Both rows must leave the probe undrawn, so its count is still 0 when the real pass below is
	// expected to raise it to 1.
	for (const SCase& test : {SCase{false, true}, SCase{true, false}})
	{
		m_Settings.SetShadows(test.shadows);
		scene.ClearLights();
		if (test.lit)
			scene.AddLight(&light);
		const uint64_t changes = device.GetStateChangeCount();
		m_pGraphics->RenderShadowReceivers(*view, scene);
		EXPECT_EQ(probe.draws, 0) << test.shadows << test.lit;
		EXPECT_EQ(device.GetStateChangeCount(), changes) << test.shadows << test.lit;
	}
	m_Settings.SetShadows(true);
	scene.AddLight(&light);
	// No map pass has run before this, so the test looks at states and matrices and not at what
	// the map contains.
	m_pGraphics->RenderShadowReceivers(*view, scene);
	ASSERT_EQ(probe.draws, 1);
	EXPECT_EQ(probe.texture, m_pGraphics->GetShadowMap());
	// The device takes the vertex position in camera space as texture coordinate, sends it through
	// the texture matrix and divides by the fourth component. The matrix therefore has to start
	// from camera space.
	EXPECT_EQ(probe.coordinates, uint32_t(D3DTSS_TCI_CAMERASPACEPOSITION));
	EXPECT_EQ(probe.transformFlags, uint32_t(D3DTTFF_COUNT4 | D3DTTFF_PROJECTED));
	EXPECT_EQ(probe.blending, 1u);
	EXPECT_EQ(probe.source, uint32_t(D3DBLEND_ZERO));
	EXPECT_EQ(probe.destination, uint32_t(D3DBLEND_INVSRCCOLOR));
	EXPECT_EQ(probe.depthWrites, 0u);
	// Camera space to the map's texels: the light's view and projection, then the
	// half-texel offset of the map.
	CMatrix4x4 expected;
	// Multiply writes its result to the second argument. Points are row vectors, so the matrices
	// apply from left to right: camera to world, world to light, light to clip space, and last to
	// the texture.
	CMatrix4x4::Multiply(view->GetCamera().GetInverseViewMatrix(), expected, light.GetShadowView());
	CMatrix4x4::Multiply(expected, expected, light.GetShadowProjection());
	CMatrix4x4::Multiply(expected, expected, CGraphics::GetShadowTextureMatrix(1024));
	for (int row = 0; row < 4; ++row)
		for (int column = 0; column < 4; ++column)
			EXPECT_FLOAT_EQ(probe.textureMatrix.m[row][column], expected.m[row][column]) << row << column;
	EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 0u);
	EXPECT_EQ(RenderState(D3DRS_SRCBLEND), uint32_t(D3DBLEND_SRCALPHA));
	EXPECT_EQ(RenderState(D3DRS_DESTBLEND), uint32_t(D3DBLEND_INVSRCALPHA));
	EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), 1u);
	uint32_t value = 0;
	device.GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &value);
	// The projection must be off again and the coordinate index back at 0, or later draws on this
	// stage would still use generated coordinates.
	EXPECT_EQ(value, uint32_t(D3DTTFF_DISABLE));
	device.GetTextureStageState(0, D3DTSS_TEXCOORDINDEX, &value);
	EXPECT_EQ(value, 0u);
	// The probe is a local that is destroyed before the scene, so its pointer is taken out first.
	scene.GetObjects().clear();
}
} // namespace
