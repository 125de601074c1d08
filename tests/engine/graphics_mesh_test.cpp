// The ".x" reader, meshes and skin information, frame hierarchies with the allocator,
// and the animation controller, on the null back end.
#include "graphics/allocatehierarchy.h"
#include "graphics/animationcontroller.h"
#include "graphics/effect.h"
#include "graphics/mesh.h"
#include "graphics/meshhierarchy.h"
#include "graphics/texturehandler.h"
#include "graphics/xfile.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace
{
// An empty name gives the model folder with its closing slash, which is the form the allocator
// tests need for m_Folder.
std::string ModelFixture(const std::string& name)
{
	return std::string(ZORV_FIXTURES) + "/models/" + name;
}

std::string SampleModel(const std::string& name)
{
	return std::string(ZORV_FIXTURES) + "/../../data/gfx/anims/" + name;
}

// The arm's pose table: bone name -> 16 values, vertex index -> position.
struct SPoseTable
{
	std::map<std::string, CMatrix4x4> bones;
	std::vector<CVector3> vertices;
};

// Reads one entry per line and skips lines that start with another word. If the file can't be
// opened the table comes back empty, so callers check the sizes before they use it.
SPoseTable ReadPoseTable()
{
	SPoseTable table;
	std::ifstream file(ModelFixture("arm_pose.txt"));
	std::string line;
	while (std::getline(file, line))
	{
		std::istringstream in(line);
		std::string kind;
		in >> kind;
		if (kind == "bone")
		{
			std::string name;
			in >> name;
			CMatrix4x4& m = table.bones[name];
			for (int r = 0; r < 4; ++r)
				for (int c = 0; c < 4; ++c)
					in >> m.m[r][c];
		}
		else if (kind == "vertex")
		{
			// The index is read to get past it but does not place the vertex. Vertices are stored
			// in file order, so the file has to list them from 0 upwards for table.vertices[i] to
			// match vertex i.
			int index = 0;
			CVector3 v;
			in >> index >> v.x >> v.y >> v.z;
			table.vertices.push_back(v);
		}
	}
	return table;
}

void ExpectMatrixNear(const CMatrix4x4& actual, const CMatrix4x4& expected, float tolerance, const std::string& what)
{
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
			EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << what << " [" << r << "][" << c << "]";
}

// World matrices down the tree: combined = own x parent's combined.
void UpdateCombined(SFrame* frame, const CMatrix4x4& parent)
{
	// Siblings share the parent passed in, while children get the matrix just computed. A frame
	// must therefore be finished before its children are visited. The cast holds for trees built
	// by CAllocateHierarchy.
	for (; frame; frame = frame->sibling)
	{
		SHierarchyFrame* own = static_cast<SHierarchyFrame*>(frame);
		CMatrix4x4::Multiply(frame->transformationMatrix, own->combinedTransformationMatrix, parent);
		UpdateCombined(frame->firstChild, own->combinedTransformationMatrix);
	}
}

// Searches depth first: a frame's own container, then its children, then its next sibling. Returns
// null if the tree holds no mesh, so the tests assert on the result before using it.
SHierarchyMeshContainer* FirstContainer(SFrame* frame)
{
	for (; frame; frame = frame->sibling)
	{
		if (frame->meshContainer)
			return static_cast<SHierarchyMeshContainer*>(frame->meshContainer);
		if (SHierarchyMeshContainer* found = FirstContainer(frame->firstChild))
			return found;
	}
	return nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------
// The reader

TEST(XFileReader, SampleSoldierHasItsFramesBonesMaterialsAndMotions)
{
	SXFile file;
	CString error;
	ASSERT_TRUE(ReadXFileFromDisc(SampleModel("soldier.x").c_str(), file, error)) << error;
	ASSERT_EQ(file.frames.size(), 1u);
	const SXFrame& root = file.frames[0];
	EXPECT_EQ(root.name, "Soldier");
	// The root and seven bones.
	std::function<int(const SXFrame&)> count = [&](const SXFrame& frame) {
		int total = 1;
		for (const SXFrame& child : frame.children)
			total += count(child);
		return total;
	};
	// The lambda calls itself through the std::function it captures by reference. It counts the
	// frame itself as 1, so the result is the root plus its seven bones.
	EXPECT_EQ(count(root), 8);
	ASSERT_EQ(root.meshes.size(), 1u);
	const SXMesh& mesh = root.meshes[0];
	EXPECT_EQ(mesh.skinWeights.size(), 7u);
	ASSERT_EQ(mesh.materials.size(), 2u);
	EXPECT_EQ(mesh.materials[0].textureFile, "soldier_body.tga");
	EXPECT_EQ(mesh.materials[1].textureFile, "soldier_head.tga");
	// The triangle list holds three vertex indices per triangle, and the material list has one
	// entry per triangle.
	EXPECT_EQ(mesh.triangleMaterials.size(), mesh.triangles.size() / 3);
	ASSERT_EQ(file.animationSets.size(), 3u);
	EXPECT_EQ(file.animationSets[0].name, "idle");
	EXPECT_EQ(file.animationSets[1].name, "move");
	EXPECT_EQ(file.animationSets[2].name, "attack");
	EXPECT_EQ(file.ticksPerSecond, 4800u);
}

TEST(XFileReader, PolygonsSplitIntoFansAndKeepTheirMaterialAndNormals)
{
	const char text[] = "xof 0303txt 0032\n"
	                    "Mesh Quad { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n"
	                    " 2; 4;0,1,2,3;, 3;0,2,3;;\n"
	                    " MeshNormals { 2; 0;0;1;, 0;0;-1;; 2; 4;0,0,0,0;, 3;1,1,1;; }\n"
	                    " MeshMaterialList { 2; 2; 1,0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } "
	                    "Material { 0;0;0;1;; 0; 0;0;0;; 0;0;0;; } } }\n";
	SXFile file;
	CString error;
	// The reader takes a length, so the terminating zero of the array is left out of it.
	ASSERT_TRUE(ReadXFile(text, sizeof(text) - 1, file, error)) << error;
	ASSERT_EQ(file.frames.size(), 1u);
	// The text has a mesh at the top level, outside a frame. The reader wraps it in a frame
	// without a name.
	EXPECT_TRUE(file.frames[0].name.IsEmpty());
	const SXMesh& mesh = file.frames[0].meshes[0];
	// The quad 0, 1, 2, 3 becomes the fan (0, 1, 2) and (0, 2, 3), followed by the face that
	// already was a triangle. Both halves keep the quad's material 1, and the last triangle has 0.
	EXPECT_EQ(mesh.triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 2, 3}));
	EXPECT_EQ(mesh.triangleMaterials, (std::vector<uint32_t>{1, 1, 0}));
	// The second face names the second normal last for vertices 0, 2 and 3.
	EXPECT_EQ(mesh.normals[1].z, 1.0f);
	// Vertex 3 is used by both faces and ends up with the normal of the later one. Vertex 1
	// belongs to the quad alone and keeps +1.
	EXPECT_EQ(mesh.normals[3].z, -1.0f);
}

TEST(XFileReader, DamagedFilesAreReportedWithNameAndLineAndKeepNothing)
{
	struct SCase
	{
		const char* file;
		const char* reason;
	};
	const SCase cases[] = {
	    {"damaged_cut.x", "the file ends"},
	    {"damaged_count.x", "beyond the data"},
	    {"damaged_template.x", "unknown template 'VertexDuplicationIndices'"},
	};
	for (const SCase& c : cases)
	{
		SXFile file;
		// The two frames put in beforehand show that a failed read empties the result and does not
		// leave old content behind.
		file.frames.resize(2);
		CString error;
		const std::string path = ModelFixture(c.file);
		EXPECT_FALSE(ReadXFileFromDisc(path.c_str(), file, error)) << c.file;
		EXPECT_TRUE(file.frames.empty()) << c.file;
		EXPECT_NE(error.GetStdString().find(path), std::string::npos) << error;
		EXPECT_NE(error.GetStdString().find("line "), std::string::npos) << error;
		EXPECT_NE(error.GetStdString().find(c.reason), std::string::npos) << error;
	}
}

TEST(XFileReader, BadValuesAreErrorsNotCrashes)
{
	// Each text breaks one rule. In order: no content, a binary header, a corner without a vertex,
	// a face of two corners, a material index past the list, a weight for vertex 9 of 3, a letter
	// in a number, a count too large for 32 bits, open braces at the end, a rotation key with
	// three values where a quaternion needs four, zero ticks per second, and a reference to a
	// material that is not defined.
	const char* const texts[] = {
	    "",
	    "xof 0303bin 0032\n",
	    "xof 0303txt 0032\nMesh { 1; 0;0;0;; 1; 3;0,1,2;; }",
	    "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }",
	    "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 4;; } }",
	    "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; SkinWeights { \"B\"; 1; 9; 1; } }",
	    "xof 0303txt 0032\nMesh { 3; 0;x;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }",
	    "xof 0303txt 0032\nMesh { 99999999999; }",
	    "xof 0303txt 0032\nFrame A { Frame B { Frame C {",
	    "xof 0303txt 0032\nAnimationSet { Animation { AnimationKey { 0; 1; 0;3;1,2,3;;; } } }",
	    "xof 0303txt 0032\nAnimTicksPerSecond { 0; }",
	    "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; { Nowhere } } }",
	};
	for (const char* text : texts)
	{
		SXFile file;
		CString error;
		EXPECT_FALSE(ReadXFile(text, std::strlen(text), file, error)) << text;
		EXPECT_FALSE(error.IsEmpty()) << text;
		EXPECT_TRUE(file.frames.empty() && file.animationSets.empty()) << text;
	}
}

// ---------------------------------------------------------------------------------------
// Meshes and skins alone

TEST(Mesh, SoftwareSkinningIsTheWeightedSumOfTheBonesTransforms)
{
	// Position and normal make six floats per vertex, so the two vertices fill the 12 floats of
	// source and target. The test owns the reference from new and gives it back at the end.
	CSkinInfo* skin = new CSkinInfo(2, D3DFVF_XYZ | D3DFVF_NORMAL);
	skin->AddBone({"A", CMatrix4x4::Identity(), {0, 1, 7}, {1.0f, 0.25f, 1.0f}});
	skin->AddBone({"B", CMatrix4x4::Identity(), {1}, {0.75f}});
	// Vertex 7 does not exist: dropped.
	EXPECT_EQ(skin->GetBone(0).vertices.size(), 2u);
	const float source[] = {1, 2, 3, 0, 1, 0, 4, 0, 0, 1, 0, 0};
	float target[12] = {};
	CMatrix4x4 bones[2] = {CMatrix4x4::Translation(10, 0, 0), CMatrix4x4::Translation(0, 20, 0)};
	// Bone B becomes a quarter turn about z. As vectors are rows, row 0 says where x goes (to y)
	// and row 1 where y goes (to -x). The move by 20 along y, from the translation row, comes
	// after the turn.
	bones[1].m[0][0] = 0.0f;
	bones[1].m[0][1] = 1.0f; // x turns into y
	bones[1].m[1][0] = -1.0f;
	bones[1].m[1][1] = 0.0f;
	ASSERT_EQ(skin->UpdateSkinnedMesh(bones, source, target), D3D_OK);
	// Vertex 0 hangs on A alone with weight 1, so it moves by 10 along x. Its normal stays as it
	// was, because translation must not act on directions.
	EXPECT_EQ((CVector3{target[0], target[1], target[2]}), (CVector3{11, 2, 3}));
	EXPECT_EQ((CVector3{target[3], target[4], target[5]}), (CVector3{0, 1, 0}));
	// 0.25 (14, 0, 0) + 0.75 (0, 4 + 20, 0); the normal 0.25 (1, 0, 0) + 0.75 (0, 1, 0).
	EXPECT_FLOAT_EQ(target[6], 3.5f);
	EXPECT_FLOAT_EQ(target[7], 18.0f);
	EXPECT_FLOAT_EQ(target[9], 0.25f);
	EXPECT_FLOAT_EQ(target[10], 0.75f);
	skin->Release();
}

// ---------------------------------------------------------------------------------------
// Hierarchies through the allocator

class GfxMeshes : public CNullGraphicsTest
{
protected:
	void SetUp() override { Make(MakeProfile()); }
	// May be called again within a test: the earlier graphics object and what was loaded on it go
	// first. This lets a test loop over several device profiles.
	void Make(const SNullProfile& profile)
	{
		if (m_pGraphics)
			TearDown();
		MakeGraphics(profile);
	}
	SNullProfile ProfileWithBlendMatrices(uint32_t count)
	{
		SNullProfile profile = MakeProfile();
		profile.caps.maxVertexBlendMatrices = count;
		return profile;
	}
	// The order matters. The tree is destroyed through the allocator that made it, so the
	// allocator has to be alive at that point. The containers give their textures back to the
	// texture handler, which belongs to the graphics object, so the base class takes that down
	// last.
	void TearDown() override
	{
		if (m_pRoot)
			FrameDestroy(m_pRoot, m_pAllocator.get());
		m_pRoot = nullptr;
		SafeRelease(m_pController);
		SafeRelease(m_pEffect);
		m_pAllocator.reset();
		CNullGraphicsTest::TearDown();
	}
	CTextureHandler& Textures() { return m_pGraphics->GetTextureHandler(); }
	CDevice* Device() { return m_pGraphics->GetDevice(); }
	// Loads a model into m_pRoot, m_pController and m_Error. A test that loads twice has to
	// destroy the first tree before the second call, since the allocator is replaced here and
	// m_pRoot is written over.
	HRESULT Load(const std::string& file, bool withEffect = false)
	{
		// The effect is made before the allocator, which gets the pointer in its constructor.
		// Without withEffect the pointer stays null.
		if (withEffect)
		{
			CString messages;
			EXPECT_EQ(D3DXCreateEffectFromFile(Device(), ModelFixture("normalmapped.fx").c_str(), nullptr, &m_pEffect,
			                                   &messages),
			          D3D_OK)
			    << messages;
		}
		m_pAllocator = std::make_unique<CAllocateHierarchy>(&Textures(), m_pEffect, m_Folder.c_str());
		m_pAllocator->SetFileName(file.c_str());
		return LoadMeshHierarchyFromX(file.c_str(), D3DXMESH_MANAGED, Device(), m_pAllocator.get(), &m_pRoot,
		                              &m_pController, &m_Error);
	}

	// Passed on when Load creates the allocator, so a test must change it before that call. It
	// ends in a slash because texture names are appended to it directly.
	std::string m_Folder = ModelFixture("");
	std::unique_ptr<CAllocateHierarchy> m_pAllocator;
	CEffect* m_pEffect = nullptr;
	SFrame* m_pRoot = nullptr;
	CAnimationController* m_pController = nullptr;
	CString m_Error;
};

TEST_F(GfxMeshes, SoldierLoadsAsASkinnedHierarchyWithBlendedSubMeshes)
{
	m_Folder = SampleModel("");
	ASSERT_EQ(Load(SampleModel("soldier.x")), D3D_OK) << m_Error;
	EXPECT_EQ(FrameCount(m_pRoot), 8u);
	for (const char* bone : {"Hips", "Spine", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"})
		EXPECT_NE(FrameFind(m_pRoot, bone), nullptr) << bone;
	EXPECT_EQ(FrameFind(m_pRoot, "Tail"), nullptr);
	SHierarchyMeshContainer* container = FirstContainer(m_pRoot);
	ASSERT_NE(container, nullptr);
	ASSERT_NE(container->skinInfo, nullptr);
	EXPECT_EQ(container->skinInfo->GetNumBones(), 7u);
	EXPECT_EQ(container->numMaterials, 2u);
	EXPECT_NE(container->textures[0], nullptr);
	EXPECT_NE(container->textures[1], nullptr);
	EXPECT_FALSE(container->softwareSkinning);
	EXPECT_EQ(container->maxFaceInfluences, 2u);
	// The index of the first combination that needs software processing. When it equals the number
	// of combinations, as here, the device can draw them all.
	EXPECT_EQ(container->firstSoftwareAttribute, static_cast<int>(container->attributeGroupCount));
	// Every combination draws faces of one of the two materials, with its own bones.
	std::set<uint32_t> materials;
	for (const SBoneCombination& combination : container->boneCombinations->combinations)
		materials.insert(combination.attribId);
	EXPECT_EQ(materials, (std::set<uint32_t>{0, 1}));
	ASSERT_NE(m_pController, nullptr);
	EXPECT_EQ(m_pController->GetNumAnimationSets(), 3u);
}

TEST_F(GfxMeshes, ArmPoseAtHalfASecondMatchesTheTableOnBothSkinningPaths)
{
	ASSERT_EQ(Load(ModelFixture("arm.x")), D3D_OK) << m_Error;
	ASSERT_NE(m_pController, nullptr);
	CAnimationSet* bend = nullptr;
	ASSERT_EQ(m_pController->GetAnimationSetByName("Bend", &bend), D3D_OK);
	EXPECT_DOUBLE_EQ(bend->GetPeriod(), 1.0);
	// GetAnimationSetByName hands out a reference of its own, which the caller has to release.
	bend->Release();
	ASSERT_EQ(m_pController->AdvanceTime(0.5), D3D_OK);
	// Advancing the controller changes each frame's own matrix relative to its parent. The
	// combined matrices compared below are stale until this walk has run.
	UpdateCombined(m_pRoot, CMatrix4x4::Identity());

	const SPoseTable table = ReadPoseTable();
	ASSERT_EQ(table.bones.size(), 2u);
	ASSERT_EQ(table.vertices.size(), 6u);
	for (const auto& [name, expected] : table.bones)
	{
		SHierarchyFrame* frame = static_cast<SHierarchyFrame*>(FrameFind(m_pRoot, name.c_str()));
		ASSERT_NE(frame, nullptr) << name;
		ExpectMatrixNear(frame->combinedTransformationMatrix, expected, 1e-5f, name);
	}

	SHierarchyMeshContainer* container = FirstContainer(m_pRoot);
	ASSERT_NE(container, nullptr);
	const CSkinInfo& skin = *container->skinInfo;
	std::vector<CMatrix4x4> bones(skin.GetNumBones());
	for (uint32_t b = 0; b < skin.GetNumBones(); ++b)
	{
		SHierarchyFrame* frame = static_cast<SHierarchyFrame*>(FrameFind(m_pRoot, skin.GetBoneName(b)));
		ASSERT_NE(frame, nullptr);
		// The offset matrix takes a vertex from mesh space into the space of its bone at rest, and
		// the combined matrix takes it on to the current pose. The offset has to be the left
		// operand because row vectors meet it first.
		CMatrix4x4::Multiply(container->boneOffsetMatrices[b], bones[b], frame->combinedTransformationMatrix);
	}

	// On the processor.
	std::vector<uint8_t> skinned(container->loadedMesh->GetNumVertices() * container->loadedMesh->GetNumBytesPerVertex());
	ASSERT_EQ(skin.UpdateSkinnedMesh(bones.data(), container->loadedMesh->GetVertices(), skinned.data()), D3D_OK);
	for (uint32_t v = 0; v < 6; ++v)
	{
		CVector3 p;
		// The position is the first 12 bytes of a vertex. It is copied out because the buffer is
		// plain bytes whose stride depends on the vertex format.
		std::memcpy(&p, skinned.data() + v * container->loadedMesh->GetNumBytesPerVertex(), 12);
		EXPECT_NEAR(p.x, table.vertices[v].x, 1e-5f) << v;
		EXPECT_NEAR(p.y, table.vertices[v].y, 1e-5f) << v;
	}

	// As the vertex blending computes it from the blended mesh: the weights of the
	// combination's bones, the last one implicit.
	ASSERT_FALSE(container->softwareSkinning);
	const CMesh& blended = *container->mesh;
	const SVertexLayout layout(blended.GetFVF());
	// One weight fewer than the number of influences is stored, as the last follows from the
	// others adding up to 1.
	ASSERT_EQ(layout.weightCount, container->maxFaceInfluences - 1);
	std::vector<int> seen(6, 0);
	for (const SBoneCombination& combination : container->boneCombinations->combinations)
		for (uint32_t v = combination.vertexStart; v < combination.vertexStart + combination.vertexCount; ++v)
		{
			const uint8_t* vertex = blended.GetVertices() + v * layout.stride;
			CVector3 p;
			std::memcpy(&p, vertex, 12);
			CVector3 sum;
			float rest = 1.0f;
			for (uint32_t k = 0; k < container->maxFaceInfluences; ++k)
			{
				// Starts from what is left of 1 and replaces it where a weight is stored. With two
				// influences and a stored 0.75, the second pass finds nothing stored and uses
				// 0.25.
				float w = rest;
				if (k < layout.weightCount)
					std::memcpy(&w, vertex + layout.weights + 4 * k, 4);
				rest -= w;
				// A padded slot names no bone and would index far outside the matrices. The skip
				// comes after rest has been reduced, so the remaining weights still add up.
				if (combination.boneIds[k] == UNUSED_BONE)
					continue;
				const CVector4 moved = CMatrix4x4::TransformRow({p.x, p.y, p.z, 1.0f}, bones[combination.boneIds[k]]);
				sum = sum + w * CVector3{moved.x, moved.y, moved.z};
			}
			// Which source vertex: the one at the same rest position.
			for (uint32_t s = 0; s < 6; ++s)
				if (container->loadedMesh->GetPosition(s) == p)
				{
					// A source vertex may have been copied into more than one combination. Each
					// copy is compared with the table, and the count is later required to be at
					// least 1, not exactly 1.
					++seen[s];
					EXPECT_NEAR(sum.x, table.vertices[s].x, 1e-5f) << s;
					EXPECT_NEAR(sum.y, table.vertices[s].y, 1e-5f) << s;
				}
		}
	for (uint32_t s = 0; s < 6; ++s)
		EXPECT_GE(seen[s], 1) << s;
}

TEST_F(GfxMeshes, MaterialTexturesLoadWithTheirNormalMapsAndTextTgaRecordsItsSize)
{
	ASSERT_EQ(Load(ModelFixture("materials.x"), true), D3D_OK) << m_Error;
	SHierarchyMeshContainer* container = FirstContainer(m_pRoot);
	ASSERT_NE(container, nullptr);
	ASSERT_EQ(container->numMaterials, 4u);
	const CString tank = (m_Folder + "tank_color.dds").c_str();
	const CString normal = (m_Folder + "tank_normal.dds").c_str();
	EXPECT_EQ(container->textures[0], Textures().FindTexture(tank));
	EXPECT_NE(container->textures[0], nullptr);
	EXPECT_EQ(container->materials[0].textureFilename, tank);
	// The normal map is bound as "tex1", the diffuse texture as "tex0"; "text.tga" after
	// them binds nothing.
	CTexture* bound = nullptr;
	// Material 0 names a colour texture, and the allocator finds the matching normal map by
	// itself: tank_color.dds brings in tank_normal.dds. That second texture is not in the
	// container's list, so it is read back from the effect.
	ASSERT_EQ(m_pEffect->GetTexture(m_pEffect->GetParameterByName(0, "tex1"), &bound), D3D_OK);
	EXPECT_EQ(bound, Textures().FindTexture(normal));
	EXPECT_NE(bound, nullptr);

	ASSERT_EQ(m_pEffect->GetTexture(m_pEffect->GetParameterByName(0, "tex0"), &bound), D3D_OK);
	EXPECT_EQ(bound, container->textures[0]);

	EXPECT_EQ(m_pAllocator->GetNormalTextureSlot(), Textures().GetTextureIndex(normal));
	// "text.tga" is 64 x 32.
	EXPECT_NE(container->textures[1], nullptr);
	EXPECT_EQ(m_pAllocator->GetTextTextureWidth(), 64);
	EXPECT_EQ(m_pAllocator->GetTextTextureHeight(), 32);
	EXPECT_EQ(m_pAllocator->GetDiffuseTextureSlot(), Textures().GetTextureIndex((m_Folder + "text.tga").c_str()));
	// A missing file and no file: no texture, no name.
	EXPECT_EQ(container->textures[2], nullptr);
	EXPECT_TRUE(container->materials[2].textureFilename.IsEmpty());
	EXPECT_EQ(container->textures[3], nullptr);

	// Destroying the tree gives the texture references back.
	const int tankSlot = Textures().GetTextureIndex(tank);
	// The slot is held once, by the container. Destroying the tree must therefore free it, and the
	// normal map must go as well although the container does not list it.
	EXPECT_EQ(Textures().GetReferenceCount(tankSlot), 1);
	FrameDestroy(m_pRoot, m_pAllocator.get());
	// Cleared by hand so that TearDown does not destroy the same tree a second time.
	m_pRoot = nullptr;
	EXPECT_EQ(Textures().GetTextureIndex(tank), -1);
	EXPECT_EQ(Textures().GetTextureIndex(normal), -1);
}

TEST_F(GfxMeshes, TextureFolderAndNameAreNotCutAt255Characters)
{
	m_Folder = ModelFixture("");
	// Each "./" makes the path two characters longer without changing the folder it leads to. The
	// textures can still be found at over 300 characters, provided the name is not shortened on
	// the way.
	while (m_Folder.size() < 300)
		m_Folder += "./";
	ASSERT_EQ(Load(ModelFixture("materials.x")), D3D_OK) << m_Error;
	SHierarchyMeshContainer* container = FirstContainer(m_pRoot);
	ASSERT_NE(container, nullptr);
	EXPECT_NE(container->textures[0], nullptr);
	EXPECT_EQ(container->materials[0].textureFilename.GetStdString(), m_Folder + "tank_color.dds");
}

TEST_F(GfxMeshes, MeshWithoutMaterialsGetsOneEmptyMaterial)
{
	ASSERT_EQ(Load(ModelFixture("no_materials.x")), D3D_OK) << m_Error;
	SHierarchyMeshContainer* container = FirstContainer(m_pRoot);
	ASSERT_NE(container, nullptr);
	// Drawing code can count on at least one material and one texture entry, even when the model
	// brings none. The entry is all zeros, with no name and a null texture.
	ASSERT_EQ(container->numMaterials, 1u);
	ASSERT_EQ(container->materials.size(), 1u);
	EXPECT_EQ(container->materials[0].diffuse[0], 0.0f);
	EXPECT_EQ(container->materials[0].power, 0.0f);
	EXPECT_TRUE(container->materials[0].textureFilename.IsEmpty());
	EXPECT_EQ(container->textures[0], nullptr);
	EXPECT_EQ(container->skinInfo, nullptr);
	EXPECT_EQ(m_pController, nullptr);
	// A rigid mesh draws its one attribute.
	Backend().EnableDrawLog(true);
	ASSERT_EQ(Device()->BeginScene(), D3D_OK);
	EXPECT_EQ(container->mesh->DrawSubset(0), D3D_OK);
	// Attribute 1 does not exist in this mesh. The call fails without reaching the back end, so
	// the draw log holds a single entry, for the two triangles of attribute 0.
	EXPECT_EQ(container->mesh->DrawSubset(1), D3DERR_INVALIDCALL);
	Device()->EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	EXPECT_EQ(Backend().GetDrawLog()[0].primitiveCount, 2u);
}

TEST_F(GfxMeshes, TooManyInfluencesTakeTheSoftwarePathAndLogOncePerProcess)
{
	CCapturedLog log;
	// The flag lives as long as the process, so an earlier test may have set it. It is read before
	// loading to work out whether this load should log once or not at all.
	const bool loggedBefore = CAllocateHierarchy::HasLoggedInfluenceMessage();
	ASSERT_EQ(Load(ModelFixture("too_many_influences.x")), D3D_OK) << m_Error;
	SHierarchyMeshContainer* container = FirstContainer(m_pRoot);
	ASSERT_NE(container, nullptr);
	EXPECT_TRUE(container->softwareSkinning);
	EXPECT_EQ(container->maxFaceInfluences, 5u);
	EXPECT_EQ(container->boneCombinations, nullptr);
	ASSERT_NE(container->mesh, nullptr);
	// Software skinning reads the rest pose from loadedMesh and needs somewhere else to write its
	// result. A separate mesh of the same vertex format keeps the rest pose intact from frame to
	// frame.
	EXPECT_NE(container->mesh, container->loadedMesh);
	EXPECT_EQ(container->mesh->GetFVF(), container->loadedMesh->GetFVF());
	EXPECT_EQ(container->attributeGroupCount, 1u);
	ASSERT_EQ(container->attributeTable.size(), 1u);
	EXPECT_EQ(container->attributeTable[0].faceCount, 2u);
	const char* message = "To many influences!! Using software skinning instead!";
	EXPECT_EQ(log.Count(LOG_KERNEL_RELEASE, message), loggedBefore ? 0 : 1);
	EXPECT_TRUE(CAllocateHierarchy::HasLoggedInfluenceMessage());

	// The second model that needs it logs nothing.
	log.Clear();
	// Load will replace the allocator and the root pointer, so the first tree goes while its own
	// allocator is still there.
	FrameDestroy(m_pRoot, m_pAllocator.get());
	m_pRoot = nullptr;
	ASSERT_EQ(Load(ModelFixture("too_many_influences.x")), D3D_OK) << m_Error;
	EXPECT_TRUE(FirstContainer(m_pRoot)->softwareSkinning);
	EXPECT_EQ(log.Count(LOG_KERNEL_RELEASE, message), 0);
}

TEST_F(GfxMeshes, CombinationsBeyondTheDeviceAreDrawnWithSoftwareProcessing)
{
	struct SCase
	{
		uint32_t blendMatrices;
		int firstSoftware;
		bool softwareProcessing;
	};
	// The first combination uses one bone and the second three. Devices with 4 or 3 blend matrices
	// can draw both, so the first software index is 2, the end of the list. With 2 or 1 the second
	// combination does not fit and the index is 1. The mesh then also needs the software
	// processing option, or those faces could not be drawn.
	for (const SCase& c : {SCase{4, 2, false}, SCase{3, 2, false}, SCase{2, 1, true}, SCase{1, 1, true}})
	{
		Make(ProfileWithBlendMatrices(c.blendMatrices));
		ASSERT_EQ(Load(ModelFixture("three_bones.x")), D3D_OK) << m_Error;
		SHierarchyMeshContainer* container = FirstContainer(m_pRoot);
		ASSERT_NE(container, nullptr);
		EXPECT_FALSE(container->softwareSkinning);
		EXPECT_EQ(container->maxFaceInfluences, 3u);
		ASSERT_EQ(container->attributeGroupCount, 2u) << c.blendMatrices;
		EXPECT_EQ(container->boneCombinations->combinations[0].attribId, 0u);
		// The bone list always has the length of the largest influence count, here 3. Slots that a
		// combination does not need are filled with UNUSED_BONE.
		EXPECT_EQ(container->boneCombinations->combinations[0].boneIds,
		          (std::vector<uint32_t>{0, UNUSED_BONE, UNUSED_BONE}));
		EXPECT_EQ(container->boneCombinations->combinations[1].boneIds, (std::vector<uint32_t>{0, 1, 2}));
		EXPECT_EQ(container->firstSoftwareAttribute, c.firstSoftware) << c.blendMatrices;
		EXPECT_EQ((container->mesh->GetOptions() & D3DXMESH_SOFTWAREPROCESSING) != 0, c.softwareProcessing)
		    << c.blendMatrices;
		FrameDestroy(m_pRoot, m_pAllocator.get());
		m_pRoot = nullptr;
	}
}

TEST_F(GfxMeshes, AFailedConversionLeavesAContainerThatDrawsNothingAndIsDestroyable)
{
	CCapturedLog log;
	CAllocateHierarchy allocator(&Textures(), nullptr, "");
	allocator.SetFileName("broken.x");
	CMesh* mesh = nullptr;
	ASSERT_EQ(CMesh::Create(1, 3, D3DXMESH_MANAGED, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, Device(), &mesh), D3D_OK);
	// A skin for another vertex count than the mesh's.
	CSkinInfo* skin = new CSkinInfo(4, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
	// The skin was made for 4 vertices while the mesh has 3, so the two can't be combined and the
	// conversion fails.
	skin->AddBone({"B", CMatrix4x4::Identity(), {0, 1, 2}, {1, 1, 1}});
	SMeshContainer* made = nullptr;
	// The call succeeds all the same: a mesh that can't be converted is logged with its file name
	// and must not stop the rest of the hierarchy from loading. With no mesh and zero groups there
	// is nothing to draw.
	ASSERT_EQ(allocator.CreateMeshContainer("Broken", mesh, {}, nullptr, skin, &made), D3D_OK);
	SHierarchyMeshContainer* container = static_cast<SHierarchyMeshContainer*>(made);
	EXPECT_EQ(container->mesh, nullptr);
	EXPECT_EQ(container->attributeGroupCount, 0u);
	EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "broken.x"));
	// The container keeps its references until it is destroyed.
	EXPECT_EQ(mesh->GetReferenceCount(), 2u);
	EXPECT_EQ(allocator.DestroyMeshContainer(made), D3D_OK);
	EXPECT_EQ(mesh->GetReferenceCount(), 1u);
	EXPECT_EQ(skin->GetReferenceCount(), 1u);
	mesh->Release();
	skin->Release();
}

TEST_F(GfxMeshes, DamagedModelsLoadNothing)
{
	for (const char* file : {"damaged_cut.x", "damaged_count.x", "damaged_template.x"})
	{
		// A failed load must leave root and controller null, as TearDown would otherwise try to
		// destroy a tree that was never finished.
		EXPECT_EQ(Load(ModelFixture(file)), D3DXERR_INVALIDDATA) << file;
		EXPECT_EQ(m_pRoot, nullptr);
		EXPECT_EQ(m_pController, nullptr);
		EXPECT_NE(m_Error.GetStdString().find(file), std::string::npos) << m_Error;
	}
}

// ---------------------------------------------------------------------------------------
// The animation controller

class AnimationControllerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Two sets moving frame "F" along x: "A" from 0 to 10 over 1 s, "B" along y.
		SXAnimationSet a{"A", {{"F", {}, {}, {{0, {0, 0, 0}}, {4800, {10, 0, 0}}}, {}}}};
		SXAnimationSet b{"B", {{"F", {}, {}, {{0, {0, 0, 0}}, {9600, {0, 20, 0}}}, {}}}};
		// Key times are in ticks and this rate turns them into seconds: 4800 ticks are 1 s for A,
		// 9600 are 2 s for B.
		m_pA = new CAnimationSet(a, 4800);
		m_pB = new CAnimationSet(b, 4800);
		m_pController = new CAnimationController(4, 4, 2, 8);
		// The controller writes its result straight into m_Frame, so no separate read is needed
		// after AdvanceTime. The matrix must stay in place for as long as a controller that
		// outputs to it is advanced.
		m_pController->RegisterAnimationOutput("F", &m_Frame);
		m_pController->RegisterAnimationSet(m_pA);
		m_pController->RegisterAnimationSet(m_pB);
	}
	void TearDown() override
	{
		SafeRelease(m_pController);
		SafeRelease(m_pA);
		SafeRelease(m_pB);
	}
	// With row vectors the translation is in the last row of the matrix.
	CVector3 Translation() const { return {m_Frame.m[3][0], m_Frame.m[3][1], m_Frame.m[3][2]}; }

	CMatrix4x4 m_Frame = CMatrix4x4::Identity();
	CAnimationSet* m_pA = nullptr;
	CAnimationSet* m_pB = nullptr;
	CAnimationController* m_pController = nullptr;
};

TEST_F(AnimationControllerTest, TracksLoopBlendByWeightAndRunTheirEvents)
{
	m_pController->SetTrackAnimationSet(0, m_pA);
	m_pController->SetTrackEnable(0, true);
	m_pController->AdvanceTime(0.25);
	EXPECT_NEAR(Translation().x, 2.5f, 1e-5f);
	// Past the period the set loops.
	m_pController->AdvanceTime(1.0);
	EXPECT_NEAR(Translation().x, 2.5f, 1e-5f);
	// The position in the set wraps at its period, 1.25 s giving 0.25 s, but the controller's own
	// clock runs on. Events are keyed on that clock.
	EXPECT_DOUBLE_EQ(m_pController->GetTime(), 1.25);

	// Half of B at its quarter (5 along y) and half of A at 0.25 + 0.25.
	m_pController->SetTrackAnimationSet(1, m_pB);
	m_pController->SetTrackEnable(1, true);
	m_pController->SetTrackPosition(1, 0.25);
	m_pController->SetTrackWeight(0, 0.5f);
	m_pController->SetTrackWeight(1, 0.5f);
	// Track 1 goes from 0.25 s to 0.5 s, where B is at y = 5. Track 0 reaches 1.5 s, which wraps
	// to 0.5 s with A at x = 5. Weighted by a half each, both axes show 2.5.
	m_pController->AdvanceTime(0.25);
	EXPECT_NEAR(Translation().x, 2.5f, 1e-5f);
	EXPECT_NEAR(Translation().y, 2.5f, 1e-5f);

	// Track 0 fades out over one second from 1.5 s and is switched off at 2.5 s.
	m_pController->KeyTrackWeight(0, 0.0f, 1.5, 1.0);
	m_pController->KeyTrackEnable(0, false, 2.5);
	EXPECT_EQ(m_pController->GetPendingEventCount(), 2u);
	// The clock goes from 1.5 s to 2.0 s, the middle of the fade, so the weight is halfway from
	// 0.5 to 0.
	m_pController->AdvanceTime(0.5);
	STrackDesc desc;
	m_pController->GetTrackDesc(0, desc);
	EXPECT_NEAR(desc.weight, 0.25f, 1e-6f);
	EXPECT_TRUE(desc.enable);
	// At 2.5 s the fade is complete and the enable event is due, so both happen in this step and
	// leave the queue empty.
	m_pController->AdvanceTime(0.5);
	m_pController->GetTrackDesc(0, desc);
	EXPECT_FALSE(desc.enable);
	EXPECT_EQ(desc.weight, 0.0f);
	EXPECT_EQ(m_pController->GetPendingEventCount(), 0u);

	m_pController->KeyTrackSpeed(1, 2.0f, 10.0, 0.0);
	// The speed change is keyed for 10 s, far ahead of the clock, so it would stay pending if it
	// were not removed here.
	m_pController->UnkeyAllTrackEvents(1);
	EXPECT_EQ(m_pController->GetPendingEventCount(), 0u);
}

TEST_F(AnimationControllerTest, ClonesShareSetsAndOutputsButNotTracks)
{
	m_pController->SetTrackAnimationSet(0, m_pA);
	m_pController->SetTrackEnable(0, true);
	CAnimationController* clone = nullptr;
	ASSERT_EQ(m_pController->CloneAnimationController(4, 4, 2, 8, &clone), D3D_OK);
	EXPECT_EQ(clone->GetNumAnimationSets(), 2u);
	CAnimationSet* found = nullptr;
	ASSERT_EQ(clone->GetAnimationSetByName("B", &found), D3D_OK);
	// The same object comes back, not a copy. The lookup added a reference, which is released
	// before found is used again.
	EXPECT_EQ(found, m_pB);
	SafeRelease(found);
	EXPECT_EQ(clone->GetAnimationSetByName("C", &found), D3DERR_NOTFOUND);
	clone->AdvanceTime(0.5);
	// The clone was never given a set of its own, so it took over the track settings when it was
	// made. Advancing it writes to the same m_Frame, while the position of the original's track
	// stays at 0.
	EXPECT_NEAR(Translation().x, 5.0f, 1e-5f);
	STrackDesc desc;
	m_pController->GetTrackDesc(0, desc);
	EXPECT_EQ(desc.position, 0.0);
	// Too small to hold what the original has.
	CAnimationController* tiny = nullptr;
	EXPECT_EQ(m_pController->CloneAnimationController(0, 4, 1, 1, &tiny), D3DERR_INVALIDCALL);
	clone->Release();
}

TEST(AnimationMath, QuaternionMatricesTurnRowVectorsAndSlerpTakesTheShortWay)
{
	const float h = std::sqrt(0.5f);
	const CQuaternion quarterZ{0.0f, 0.0f, h, h};
	// Scale comes first, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), turns to
	// (0, 2, 0) and moves to (1, 4, 3).
	const CMatrix4x4 m = MatrixFromScaleRotationTranslation({2, 2, 2}, quarterZ, {1, 2, 3});
	const CVector4 x = CMatrix4x4::TransformRow({1, 0, 0, 1}, m);
	EXPECT_NEAR(x.x, 1.0f, 1e-6f);
	EXPECT_NEAR(x.y, 4.0f, 1e-6f);
	EXPECT_NEAR(x.z, 3.0f, 1e-6f);
	const CQuaternion identity;
	const CQuaternion half = QuaternionSlerp(identity, quarterZ, 0.5f);
	// Half of a quarter turn is 45 degrees, and a quaternion holds the sine of half its angle:
	// sin(22.5 degrees), which is sin(pi / 8).
	EXPECT_NEAR(half.z, std::sin(3.14159265 / 8), 1e-6);
	// The same rotation with all signs flipped blends the same way.
	const CQuaternion flipped{0.0f, 0.0f, -h, -h};
	// A quaternion and its negative describe the same rotation. Here the dot product with the
	// identity is negative, so the blend has to flip one side, or it would go the long way round.
	const CQuaternion other = QuaternionSlerp(identity, flipped, 0.5f);
	EXPECT_NEAR(other.z, half.z, 1e-6);
	EXPECT_NEAR(other.w, half.w, 1e-6);
}
