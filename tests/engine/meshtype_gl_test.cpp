// The static mesh type drawn by the scene pass on OpenGL (under Xvfb): the textured cube
// through its effect lights the middle of the view and leaves the corners as cleared,
// and an object colour tints every pixel it draws (its null form is
// MapObjectTypesMesh.TheScenePassDrawsEveryMaterial... in engine_tests).

#include "graphics/cameraview.h"
#include "objects/meshtype.h"

#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr uint32_t MESH_CLEAR = 0xFF000000u;

class MapObjectTypesMeshGl : public CGlGraphicsTest
{
protected:
	// The back buffer after the scene pass drew the cube in the colour given.
	std::vector<uint32_t> DrawCube(const CColor& color)
	{
		const std::string models = std::string(ZORV_FIXTURES) + "/models/";
		const std::string path =
		    m_Folder
		        .WriteFile("cube.gfx", "objectTypes = { meshType = { name = \"Cube\" xFile = \"" + models +
		                                   "cube.x\" effectFile = \"" + models + "litmesh.fx\" } }\n")
		        .string();
		m_pGraphics->ReadDefinitionFile(CString(path.c_str()));
		auto* type = dynamic_cast<CMeshType*>(m_pGraphics->FindObjectType("Cube"));
		EXPECT_NE(type, nullptr);
		std::vector<uint32_t> pixels;
		if (!type)
			return pixels;
		type->Load(*m_pGraphics);
		type->CollectMaterials(m_pGraphics->GetMeshShaders());
		std::unique_ptr<CGraphicalObject> cube(type->CreateInstance(*m_pGraphics));
		cube->SetColor(color, true);
		CScene scene;
		scene.GetObjects().push_back(cube.get());
		CCameraView* view = m_pGraphics->CreateCameraView({0, 0}, {1024, 768}, CVector3{0.0f, 6.0f, -2.0f},
		                                                  CVector3{0, 2, 0}, CVector3{0, 1, 0}, 0, 0.7853982f,
		                                                  1024.0f / 768.0f, 0.5f, 50.0f, true);
		CDevice& device = *m_pGraphics->GetDevice();
		device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
		device.BeginScene();
		device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, MESH_CLEAR, 1.0f, 0);
		m_pGraphics->RenderScene(*view, scene);
		device.EndScene();
		device.GetBackend().ReadBackBuffer(pixels);
		type->Unload(*m_pGraphics);
		m_pGraphics->GetMeshShaders().clear();
		return pixels;
	}
	uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const
	{
		const int width = static_cast<int>(m_pGraphics->GetDevice()->GetBackBufferWidth());
		return pixels[size_t(y) * size_t(width) + size_t(x)] | 0xFF000000u;
	}

	CDiscTestSystemInterface m_System;
	CTempFolder m_Folder{"zorv-meshgl"};
};
} // namespace

TEST_F(MapObjectTypesMeshGl, TheCubeLightsTheMiddleAndAColourTintsIt)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	const std::vector<uint32_t> white = DrawCube(CColor(1, 1, 1, 1));
	ASSERT_FALSE(white.empty());
	EXPECT_EQ(At(white, 5, 5), MESH_CLEAR);
	EXPECT_EQ(At(white, 1018, 762), MESH_CLEAR);
	const uint32_t middle = At(white, 512, 384);
	EXPECT_NE(middle, MESH_CLEAR);
	// The top's texture times its diffuse colour has some of each channel.
	for (int shift : {0, 8, 16})
		EXPECT_NE((middle >> shift) & 0xFFu, 0u) << std::hex << middle;
	// Blue only: the texture times the diffuse colour keeps only its blue part.
	const std::vector<uint32_t> blue = DrawCube(CColor(0, 0, 1, 1));
	ASSERT_FALSE(blue.empty());
	const uint32_t tinted = At(blue, 512, 384);
	EXPECT_EQ(tinted & 0x00FFFF00u, 0u) << std::hex << tinted;
	EXPECT_EQ(tinted & 0xFFu, middle & 0xFFu) << std::hex << tinted << " " << middle;
	EXPECT_EQ(At(blue, 5, 5), MESH_CLEAR);
}
