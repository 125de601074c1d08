// The static mesh objects of the map on the null back end.
//
//   MeshCullSort  5,000 objects of 20 mesh types (each with a texture of its own, 288
//                 triangles) on a 100 x 50 grid, seen by a perspective camera that takes
//                 in about a tenth of them: per frame the view volume's planes once,
//                 the sphere-then-box test of every object (culled ones hidden), and the
//                 scene pass's object drawing (pairs sorted by first texture, one draw
//                 per subset). Target: at most 2 ms of CPU per frame, no allocation.
//   MeshPick      one pick among 2,000 pickable objects: the ray into each object's own
//                 space and the type's ray test (a bounding-sphere test before the faces).
//                 Target: at most 0.5 ms per pick.

#include "framemeasure.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/graphics.h"
#include "graphics/graphicssettings.h"
#include "graphics/nullbackend.h"
#include "gui/objectgroup.h"
#include "objects/meshtype.h"
#include "objects/object3d.h"
#include "platform/posixsysteminterface.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A sphere of radius 1 of 12 x 12 quads in one subset, textured with the file given.
std::string SphereModel(const std::string& texture)
{
	constexpr int N = 12;
	std::string text = "xof 0303txt 0032\nMaterial Skin { 1;1;1;1;; 4; 0;0;0;; 0;0;0;; TextureFilename { \"" +
	                   texture + "\"; } }\nMesh Ball {\n" + std::to_string((N + 1) * (N + 1)) + ";\n";
	for (int i = 0; i <= N; ++i)
		for (int j = 0; j <= N; ++j)
		{
			const double theta = M_PI * i / N;
			const double phi = 2.0 * M_PI * j / N;
			char line[96];
			std::snprintf(line, sizeof(line), "%f;%f;%f;%s\n", std::sin(theta) * std::cos(phi), std::cos(theta),
			              std::sin(theta) * std::sin(phi), i == N && j == N ? ";" : ",");
			text += line;
		}
	text += std::to_string(N * N * 2) + ";\n";
	for (int i = 0; i < N; ++i)
		for (int j = 0; j < N; ++j)
		{
			const int a = i * (N + 1) + j;
			const int b = a + N + 1;
			const bool last = i == N - 1 && j == N - 1;
			text += "3;" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(a + 1) + ";,\n";
			text += "3;" + std::to_string(a + 1) + "," + std::to_string(b) + "," + std::to_string(b + 1) + ";" +
			        (last ? ";" : ",") + "\n";
		}
	text += "MeshMaterialList { 1; " + std::to_string(N * N * 2) + "; ";
	for (int f = 0; f < N * N * 2; ++f)
		text += f + 1 < N * N * 2 ? "0," : "0;;";
	text += " { Skin } }\n}\n";
	return text;
}

// A graphics object over the null back end with 20 sphere mesh types read from a
// ".gfx" file in a temporary folder, and the objects asked for on a grid.
class CMeshField
{
public:
	CMeshField(int columns, int rows) : m_Folder(std::filesystem::temp_directory_path() / "zorv-mesh-bench")
	{
		std::filesystem::create_directories(m_Folder);
		SetSystemInterface(&m_System);
		m_Settings.SetSize(1024, 768);
		m_Settings.SetFullScreen(false);
		m_Settings.SetVsync(false);
		m_pDirect3D = new CDirect3D(std::make_unique<CNullAdapterSource>(SNullProfile()), ERenderer::Null);
		m_Settings.DetectHardware(*m_pDirect3D, nullptr);
		m_pGraphics = std::make_unique<CGraphics>(nullptr, &m_Settings, m_pDirect3D);
		std::string gfx = "objectTypes = {\n";
		for (int t = 0; t < TYPES; ++t)
		{
			const std::string model = (m_Folder / ("ball" + std::to_string(t) + ".x")).string();
			std::ofstream(model) << SphereModel("ball_texture_" + std::to_string(t) + ".tga");
			gfx += "meshType = { name = \"Ball" + std::to_string(t) + "\" xFile = \"" + model + "\" }\n";
		}
		gfx += "}\n";
		const std::string file = (m_Folder / "balls.gfx").string();
		std::ofstream(file) << gfx;
		m_pGraphics->ReadDefinitionFile(CString(file.c_str()));
		for (int t = 0; t < TYPES; ++t)
		{
			auto* type = dynamic_cast<CMeshType*>(m_pGraphics->FindObjectType(("Ball" + std::to_string(t)).c_str()));
			type->Load(*m_pGraphics);
			type->CollectMaterials(m_pGraphics->GetMeshShaders());
			m_Types.push_back(type);
		}
		for (int row = 0; row < rows; ++row)
			for (int column = 0; column < columns; ++column)
			{
				const int index = row * columns + column;
				CMeshType* type = m_Types[static_cast<size_t>(index % TYPES)];
				std::unique_ptr<CGraphicalObject> object(type->CreateInstance(*m_pGraphics));
				object->SetMatrix(CMatrix4x4::Translation(column * 4.0f - columns * 2.0f, 0.0f, row * 4.0f));
				m_Scene.GetObjects().push_back(object.get());
				m_Objects.push_back(std::move(object));
				m_ObjectTypes.push_back(type);
			}
	}
	~CMeshField()
	{
		m_Scene.GetObjects().clear();
		m_Objects.clear();
		m_pGraphics->GetMeshShaders().clear();
		m_pGraphics.reset();
		m_pDirect3D->Release();
		SetSystemInterface(nullptr);
		std::error_code ignored;
		std::filesystem::remove_all(m_Folder, ignored);
	}

	static constexpr int TYPES = 20;
	std::filesystem::path m_Folder;
	CPosixSystemInterface m_System;
	CGraphicsSettings m_Settings;
	CDirect3D* m_pDirect3D = nullptr;
	std::unique_ptr<CGraphics> m_pGraphics;
	std::vector<CMeshType*> m_Types;
	std::vector<std::unique_ptr<CGraphicalObject>> m_Objects;
	std::vector<CMeshType*> m_ObjectTypes;
	CScene m_Scene;
};

void BM_MeshCullSortNull(benchmark::State& state)
{
	constexpr int FRAMES = 50;
	CMeshField field(100, 50);
	CGraphics& graphics = *field.m_pGraphics;
	CCamera camera(false, 0.785398f, 4.0f / 3.0f, 1.0f, 120.0f);
	camera.SetEyePosition(CVector3{0.0f, 40.0f, -20.0f});
	camera.SetLookAt(CVector3{0.0f, 0.0f, 60.0f});
	int visible = 0;
	auto frame = [&]() {
		const CMeshType::SFrustum frustum =
		    CMeshType::ComputeFrustum(camera.GetViewMatrix(), camera.GetProjectionMatrix());
		visible = 0;
		for (size_t i = 0; i < field.m_Objects.size(); ++i)
		{
			CGraphicalObject& object = *field.m_Objects[i];
			if (field.m_ObjectTypes[i]->IsVisible(frustum, object.GetMatrix()))
			{
				object.Show();
				++visible;
			}
			else
				object.Hide();
		}
		graphics.RenderObjects(field.m_Scene, camera.GetViewMatrix(), camera.GetProjectionMatrix(), nullptr, false);
	};
	graphics.BeginScene(true);
	MeasureFrames(state, 3, FRAMES, frame);
	graphics.EndScene();
	state.counters["visible_objects"] = visible;
}
BENCHMARK(BM_MeshCullSortNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_MeshPickNull(benchmark::State& state)
{
	constexpr int PICKS = 200;
	CMeshField field(50, 40);
	CCamera camera(false, 0.785398f, 4.0f / 3.0f, 1.0f, 400.0f);
	camera.SetEyePosition(CVector3{0.0f, 60.0f, -40.0f});
	camera.SetLookAt(CVector3{0.0f, 0.0f, 80.0f});
	const CMatrix4x4& view = camera.GetViewMatrix();
	// Rays in camera space fanning over the field; every tenth one meets a ball.
	std::vector<CVector3> rays;
	for (int i = 0; i < PICKS; ++i)
		rays.push_back(CVector3{-0.3f + 0.6f * static_cast<float>(i) / PICKS, -0.2f + 0.001f * (i % 7), 1.0f});
	int hits = 0;
	auto pick = [&](const CVector3& ray) {
		float nearest = -1.0f;
		for (const std::unique_ptr<CGraphicalObject>& object : field.m_Objects)
		{
			CVector3 point;
			const float distance = object->HitTest(0.0f, 0.0f, view, ray, &point, false);
			if (distance > 0.0f && (nearest < 0.0f || distance < nearest))
				nearest = distance;
		}
		return nearest;
	};
	// One pick per frame, the rays taken in turn; the hits of one pass over the rays are
	// reported with the time.
	size_t next = 0;
	MeasureFrames(state, PICKS, PICKS, [&] {
		benchmark::DoNotOptimize(pick(rays[next]));
		next = (next + 1) % rays.size();
	}, "pick");
	for (const CVector3& ray : rays)
		hits += pick(ray) > 0.0f ? 1 : 0;
	state.counters["hits_of_200"] = hits;
}
BENCHMARK(BM_MeshPickNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
} // namespace
