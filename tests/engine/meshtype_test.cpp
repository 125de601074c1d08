// The static mesh type and its materials on the null back end: the ".x" collapse into
// subsets, the materials' colours, texture slots, normal maps and reference counts, the
// effect parameters a draw sets, tinting, the ray test, the height query and the
// frustum culling, and the reports of bad files.

#include "objects/meshtype.h"

#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/mesh.h"
#include "graphics/meshloader.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"
#include "objects/lighttype.h"
#include "objects/meshmaterial.h"
#include "objects/object3d.h"

#include "../common/logcapture.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// Builds the full path by joining strings. Tests compare logged and stored names with this same
// text, so the separators must stay as they are.
std::string Model(const std::string& name)
{
	return std::string(ZORV_FIXTURES) + "/models/" + name;
}

// A gfx file with one mesh type of the keys given.
std::string MeshBlock(const std::string& name, const std::string& keys)
{
	return "objectTypes = {\n  meshType = { name = \"" + name + "\" " + keys + " }\n}\n";
}

// Gives each test a graphics object on the null back end and builds mesh types through real
// definition files written to a scratch folder. Drawing is observed through the back end's draw
// log, which records one entry per draw once it is enabled.
class MapObjectTypesMesh : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }
	// A type of a name of its own read from a gfx block in a file of its own, loaded.
	CMeshType& ReadType(const std::string& keys, bool load = true)
	{
		// A fresh name each time, so the lookup below finds the type just read and not an earlier
		// one of the same test.
		const std::string name = "Crate" + std::to_string(++m_Count);
		const std::string path = m_Folder.WriteFile(name + ".gfx", MeshBlock(name, keys)).string();
		m_pGraphics->ReadDefinitionFile(CString(path.c_str()));
		auto* type = dynamic_cast<CMeshType*>(m_pGraphics->FindObjectType(name.c_str()));
		EXPECT_NE(type, nullptr);
		if (type && load)
			type->Load(*m_pGraphics);
		return *type;
	}
	// Without an effect file the key is left out of the block altogether, which is how tests get
	// materials whose effect id is -1.
	CMeshType& MakeType(const std::string& xFile, const std::string& effectFile = std::string())
	{
		std::string keys = "xFile = \"" + xFile + "\"";
		if (!effectFile.empty())
			keys += " effectFile = \"" + effectFile + "\"";
		return ReadType(keys);
	}
	CTextureHandler& Textures() { return m_pGraphics->GetTextureHandler(); }
	CDevice& Device() { return *m_pGraphics->GetDevice(); }
	std::string TextureName(int id) { return Textures().GetTextureName(id).GetStdString(); }

	CTempFolder m_Folder{"zorv-meshtype"};
	int m_Count = 0;
};

CMatrix4x4 Translation(float x, float y, float z)
{
	return CMatrix4x4::Translation(x, y, z);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Loading

TEST_F(MapObjectTypesMesh, TheCubeGivesOneMaterialPerSubsetWithConsecutiveIdsAndOnlyTheFirstAmbientReplaced)
{
	CCapturedLog log;
	CMeshType& type = MakeType(Model("cube.x"));
	ASSERT_NE(type.GetMesh(), nullptr);
	const std::vector<CMeshMaterial*>& materials = *type.GetMaterials();
	ASSERT_EQ(materials.size(), 3u);
	for (size_t i = 0; i < materials.size(); ++i)
	{
		EXPECT_EQ(materials[i]->GetSubset(), static_cast<int>(i));
		EXPECT_EQ(materials[i]->GetId(), materials[0]->GetId() + static_cast<int>(i));
		// The type names no effect file, so no material has one.
		EXPECT_EQ(materials[i]->GetEffectId(), -1);
	}
	// The first material's ambient colour is overwritten with its diffuse colour, while the second
	// keeps an ambient of 0 with a diffuse blue of 0.4.
	const SMaterialColors& first = materials[0]->GetColors();
	for (int c = 0; c < 4; ++c)
		EXPECT_EQ(first.ambient[c], first.diffuse[c]) << c;
	EXPECT_FLOAT_EQ(first.diffuse[0], 0.8f);
	EXPECT_FLOAT_EQ(first.power, 12.0f);
	const SMaterialColors& second = materials[1]->GetColors();
	EXPECT_EQ(second.ambient[0], 0.0f);
	EXPECT_FLOAT_EQ(second.diffuse[2], 0.4f);
	EXPECT_FLOAT_EQ(second.emissive[1], 0.05f);
	// Each subset draws its own four faces.
	ASSERT_EQ(type.GetMesh()->GetAttributeTable().size(), 3u);
	for (const SAttributeRange& range : type.GetMesh()->GetAttributeTable())
		EXPECT_EQ(range.faceCount, 4u);
	// The frame lifts the cube by one: the bounds are in the collapsed mesh's space.
	EXPECT_FLOAT_EQ(type.GetBoundsMin().y, 0.0f);
	EXPECT_FLOAT_EQ(type.GetBoundsMax().y, 2.0f);
	EXPECT_FLOAT_EQ(type.GetBoundsMin().x, -1.0f);
	EXPECT_FLOAT_EQ(type.GetBoundsMax().z, 1.0f);
	// The middle of the y range 0 to 2.
	EXPECT_FLOAT_EQ(type.GetSphereCentre().y, 1.0f);
	// Half the box diagonal: the box reaches 1 from its centre along each axis, so the radius is
	// the square root of 3, about 1.732.
	EXPECT_NEAR(type.GetSphereRadius(), std::sqrt(3.0f), 1e-5f);
	EXPECT_FALSE(log.Has(LOG_MORVANDELL_ERROR, "Unexpected"));
}

TEST_F(MapObjectTypesMesh, MaterialTexturesComeFromTheMeshFolderAndNormalMapsOnlyWhereTheEffectTakesThem)
{
	const std::string folder = std::string(ZORV_FIXTURES) + "/models/";
	struct SCase
	{
		const char* effect;
		const char* slot0;
		const char* slot1;
	};
	// Without an effect: the colour texture alone. An effect without "tex1" takes no
	// normal map for a name found only in the mesh's folder; one with it does.
	for (const SCase& test : {SCase{"", "tank_color.dds", ""}, SCase{"litmesh.fx", "tank_color.dds", ""},
	                          SCase{"normalmapped.fx", "tank_color.dds", "tank_normal.dds"}})
	{
		// An empty effect name is passed on as such, because Model would turn it into the path of
		// the folder.
		CMeshType& type = MakeType(Model("cube.x"), *test.effect ? Model(test.effect) : std::string());
		ASSERT_EQ(type.GetMaterials()->size(), 3u) << test.effect;
		const CMeshMaterial& top = *(*type.GetMaterials())[0];
		EXPECT_EQ(TextureName(top.GetTextureId(0)), folder + test.slot0) << test.effect;
		// Slot 1 is compared as an empty name when its id is -1, so one check covers both the
		// filled and the empty case.
		EXPECT_EQ(top.GetTextureId(1) == -1 ? std::string() : TextureName(top.GetTextureId(1)),
		          *test.slot1 ? folder + test.slot1 : std::string())
		    << test.effect;
		// The untextured subset holds nothing.
		for (int slot = 0; slot < CMeshMaterial::TEXTURE_SLOTS; ++slot)
			EXPECT_EQ((*type.GetMaterials())[2]->GetTextureId(slot), -1) << test.effect;
	}
}

TEST_F(MapObjectTypesMesh, ANameThatExistsAsGivenLoadsItsNormalMapWhateverTheEffect)
{
	const std::string texture = Model("tank_color.dds");
	std::string text = ReadWholeText(Model("cube.x"));
	// The 16 characters replaced are the 14 of the file name and its two quotes. Afterwards the
	// model names its texture by full path.
	text.replace(text.find("\"tank_color.dds\""), 16, "\"" + texture + "\"");
	// The model now lies in the scratch folder, away from its textures, so they can be found just
	// by the path written into it.
	const std::string file = m_Folder.WriteFile("absolute.x", text).string();
	CMeshType& type = MakeType(file, Model("litmesh.fx"));
	ASSERT_EQ(type.GetMaterials()->size(), 3u);
	const CMeshMaterial& top = *(*type.GetMaterials())[0];
	EXPECT_EQ(TextureName(top.GetTextureId(0)), texture);
	// The effect has no "tex1" parameter, yet slot 1 is filled, because the texture name was found
	// as given.
	EXPECT_EQ(TextureName(top.GetTextureId(1)), Model("tank_normal.dds"));
	EXPECT_NE(top.GetMaterialEffect(), nullptr);
	// Materials of one type with the same effect file share a single effect id.
	EXPECT_EQ(top.GetEffectId(), (*type.GetMaterials())[1]->GetEffectId());
	EXPECT_GT(top.GetEffectId(), 0);
}

// The nine characters cut off include the extension: "tank_color.dds" loses "color.dds" and
// "tank_" gets "normal.dds". A name of nine characters or fewer, such as "x.tga", leaves nothing
// in front and becomes "normal.tga".
TEST_F(MapObjectTypesMesh, NormalMapNamesSwapTheLastNineCharactersBeforeTheExtension)
{
	struct SCase
	{
		const char* name;
		const char* normal;
	};
	for (const SCase& test : {SCase{"tank_color.dds", "tank_normal.dds"}, SCase{"gfx/a_color.tga", "gfx/a_normal.tga"},
	                          SCase{"short.tga", "normal.tga"}, SCase{"x.tga", "normal.tga"}})
		EXPECT_EQ(CMeshMaterial::GetNormalMapName(test.name), test.normal) << test.name;
}

TEST_F(MapObjectTypesMesh, TextureFilesFillTheSlotsInOrderAFifthIsIgnoredAndReferencesBalance)
{
	const std::string t = std::string(ZORV_FIXTURES) + "/graphics/";
	CCapturedLog log;
	CMeshType& type = ReadType("xFile = \"" + Model("cube.x") + "\" textureFile = \"" + t +
	                           "checker.tga\" textureFile = \"" + t + "alone.tga\" textureFile = \"" + t +
	                           "checker.dds\" textureFile = \"" + t + "fog-VOLUME.dds\" textureFile = \"" + t +
	                           "fifth.tga\"");
	ASSERT_EQ(type.GetTextureFiles().size(), 5u);
	// The type keeps all five names it read but loads just four textures, one per slot.
	ASSERT_EQ(type.GetTextureIds().size(), 4u);
	for (const CMeshMaterial* material : *type.GetMaterials())
		for (int slot = 0; slot < 4; ++slot)
			EXPECT_EQ(material->GetTextureId(slot), type.GetTextureIds()[slot]) << slot;
	// The index -1 shows that the fifth file was not loaded, besides being reported in the log.
	EXPECT_EQ(Textures().GetTextureIndex((t + "fifth.tga").c_str()), -1);
	EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "fifth.tga"));
	// One reference of the type's and one of each of the three materials.
	const int checker = type.GetTextureIds()[0];
	// Each of the three materials holds its own reference next to the one of the type, 3 + 1 = 4.
	EXPECT_EQ(Textures().GetReferenceCount(checker), 4);
	// The material's own texture was replaced in slot 0 and given back.
	EXPECT_EQ(Textures().GetTextureIndex((std::string(ZORV_FIXTURES) + "/models/tank_color.dds").c_str()), -1);
	// A second load rebuilds everything without holding more.
	type.Load(*m_pGraphics);
	// The id is read again, since the load replaced the list and the earlier id need not hold any
	// more.
	const int reloaded = type.GetTextureIds()[0];
	EXPECT_EQ(TextureName(reloaded), t + "checker.tga");
	// Still 4. A load that forgot to give back the old references would show a higher count.
	EXPECT_EQ(Textures().GetReferenceCount(reloaded), 4);
	// Unloading gives the materials' references back; the type keeps its own until it goes.
	type.Unload(*m_pGraphics);
	EXPECT_EQ(type.GetMaterials()->size(), 0u);
	EXPECT_EQ(Textures().GetReferenceCount(reloaded), 1);
}

TEST_F(MapObjectTypesMesh, SetTextureKeepsOneReferenceOfItsOwnAndGivesBackTheOneItReplaces)
{
	CMeshType& type = MakeType(Model("cube.x"));
	CMeshMaterial& material = *(*type.GetMaterials())[1];
	// Loading leaves one reference with the test, so the counts below start from 1 for both
	// textures.
	const int a = Textures().LoadTexture((std::string(ZORV_FIXTURES) + "/graphics/checker.tga").c_str(), true);
	const int b = Textures().LoadTexture((std::string(ZORV_FIXTURES) + "/graphics/alone.tga").c_str(), true);
	material.SetTexture(2, a);
	EXPECT_EQ(Textures().GetReferenceCount(a), 2);
	// Replacing moves one reference: the count of a falls to 1 and that of b rises to 2.
	material.SetTexture(2, b);
	EXPECT_EQ(Textures().GetReferenceCount(a), 1);
	EXPECT_EQ(Textures().GetReferenceCount(b), 2);
	// The id -1 empties the slot and gives its reference back.
	material.SetTexture(2, -1);
	EXPECT_EQ(Textures().GetReferenceCount(b), 1);
	// Slot 7 is outside the four slots, so the call is ignored and takes no reference.
	material.SetTexture(7, a);
	EXPECT_EQ(Textures().GetReferenceCount(a), 1);
}

TEST_F(MapObjectTypesMesh, AnUnloadableFileIsReportedWithItsErrorNameAndLoadsNothing)
{
	CCapturedLog log;
	const std::vector<std::string> files = {Model("nowhere.x"), Model("damaged_cut.x"), Model("damaged_count.x"),
	                                        Model("damaged_template.x")};
	for (const std::string& file : files)
	{
		// The type itself still exists after a failed load. It merely has no mesh and an empty
		// material list.
		CMeshType& failing = MakeType(file);
		EXPECT_EQ(failing.GetMesh(), nullptr) << file;
		EXPECT_TRUE(failing.GetMaterials()->empty()) << file;
		// With no mesh, the ray test and the height query give the same -1 as a miss.
		EXPECT_EQ(failing.IntersectRay(CVector3{0, 1, -5}, CVector3{0, 0, 1}, 0, false), -1.0f) << file;
		EXPECT_EQ(failing.GetHeightAt(0.0f, 0.0f), -1.0f) << file;
		Backend().EnableDrawLog(true);
		Device().BeginScene();
		// Drawing a type without a mesh is allowed and leaves the draw log empty.
		failing.Draw(*m_pGraphics, Device(), CMatrix4x4::Identity(), 0.0f, 0, 0);
		Device().EndScene();
		EXPECT_TRUE(Backend().GetDrawLog().empty()) << file;
	}
	const std::vector<std::string> lines = log.Lines(LOG_MORVANDELL_ERROR);
	// One line per file: the queries and the draw on the failed types must not log errors of their
	// own.
	ASSERT_EQ(lines.size(), files.size());
	// The text is compared to the letter, including the path, the error name in brackets and the
	// line break. A missing file and a damaged one are told apart by that error name.
	EXPECT_EQ(lines[0], "Error opeing file: " + Model("nowhere.x") + " [D3DERR_NOTFOUND]\n");
	for (size_t i = 1; i < files.size(); ++i)
		EXPECT_EQ(lines[i], "Error opeing file: " + files[i] + " [D3DXERR_INVALIDDATA]\n");
	for (const SLogRecord& record : log.GetRecords())
		EXPECT_EQ(record.file, "meshtype");
}

TEST_F(MapObjectTypesMesh, AFailedReloadLeavesBoxAndSphereAsTheyWere)
{
	// A copy, because the test deletes the file between the two loads.
	const std::string copy = m_Folder.WriteFile("moving.x", ReadWholeText(Model("cube.x"))).string();
	CMeshType& type = MakeType(copy);
	ASSERT_NE(type.GetMesh(), nullptr);
	const CVector4 low = type.GetBoundsMin();
	const CVector4 high = type.GetBoundsMax();
	const float radius = type.GetSphereRadius();
	std::filesystem::remove(copy);
	type.Load(*m_pGraphics);
	// The old mesh is released before the new one is read, so a failed reload leaves none, while
	// the box and the sphere keep the values of the last load that worked.
	EXPECT_EQ(type.GetMesh(), nullptr);
	EXPECT_EQ(type.GetBoundsMin().y, low.y);
	EXPECT_EQ(type.GetBoundsMax().y, high.y);
	EXPECT_EQ(type.GetSphereRadius(), radius);
}

// ---------------------------------------------------------------------------------------
// Geometry

TEST_F(MapObjectTypesMesh, RaysAnswerTheNearestFaceAndMissesMinusOne)
{
	CMeshType& type = MakeType(Model("cube.x"));
	struct SCase
	{
		CVector3 origin;
		CVector3 direction;
		float distance;
	};
	// The cube spans -1 to 1 in x and z and 0 to 2 in y. From z -5 its front face at -1 is 4 away.
	// With a direction of length 2 the answer is 2, so distances count in lengths of the direction
	// vector. A ray starting inside hits the wall at 1. The last two rays pass beside the cube and
	// point away from it.
	for (const SCase& test : {SCase{{0, 1, -5}, {0, 0, 1}, 4.0f}, SCase{{0, 1, -5}, {0, 0, 2}, 2.0f},
	                          SCase{{0, 10, 0}, {0, -1, 0}, 8.0f}, SCase{{0, 1, 0}, {1, 0, 0}, 1.0f},
	                          SCase{{3, 1, -5}, {0, 0, 1}, -1.0f}, SCase{{0, 1, -5}, {0, 0, -1}, -1.0f}})
		EXPECT_FLOAT_EQ(type.IntersectRay(test.origin, test.direction, 0, false), test.distance)
		    << test.origin.x << " " << test.origin.y << " " << test.origin.z;
}

TEST_F(MapObjectTypesMesh, TheHeightIsThatOfTheNearestVertexTheLaterOfEqualsWinning)
{
	CMeshType& type = MakeType(Model("cube.x"));
	// (1, 0, 1) and (1, 2, 1) are equally near: the later vertex, at y 2, wins.
	EXPECT_FLOAT_EQ(type.GetHeightAt(0.9f, 0.8f), 2.0f);
	// The point need not lie over the mesh: the nearest corner is (-1, -1) in x and z, and again
	// the upper of the two vertices there wins. Height plays no part in the distance.
	EXPECT_FLOAT_EQ(type.GetHeightAt(-5.0f, -5.0f), 2.0f);
}

TEST_F(MapObjectTypesMesh, FrustumCullingTestsTheSphereThenTheBoxCorners)
{
	CMeshType& type = MakeType(Model("cube.x"));
	// The eye stands at the origin and looks along positive z, with the near plane at 1 and the
	// far plane at 100, so the z of each case can be read as its depth.
	const CMatrix4x4 view = MakeLookAtLH(CVector3{0, 0, 0}, CVector3{0, 0, 1}, CVector3{0, 1, 0});
	const CMatrix4x4 projection = CMatrix4x4::PerspectiveFovLH(0.785398f, 1.0f, 1.0f, 100.0f);
	// The test runs on plain matrices and bounds without a device, so the same bounds can be tried
	// with many world matrices.
	auto visible = [&](const CMatrix4x4& world) {
		return CMeshType::IsVisible(view, projection, world, type.GetSphereCentre(), type.GetSphereRadius(),
		                            type.GetBoundsMin(), type.GetBoundsMax());
	};
	struct SCase
	{
		// With y at -1 the cube is centred on the view axis, as its own centre is at height 1. At
		// z 100.5 it spans 99.5 to 101.5 and still crosses the far plane; at 110 it starts at 109
		// and is gone.
		float x, y, z;
		bool visible;
	};
	// In front; behind the eye; straddling the near plane; far to the side; beyond the
	// far plane; straddling the far plane.
	for (const SCase& test : {SCase{0, -1, 10, true}, SCase{0, -1, -10, false}, SCase{0, -1, 1, true},
	                          SCase{60, -1, 10, false}, SCase{0, -1, 110, false}, SCase{0, -1, 100.5f, true}})
		EXPECT_EQ(visible(Translation(test.x, test.y, test.z)), test.visible) << test.x << " " << test.z;

	// Draw culls with the device's matrices and draws the three subsets otherwise.
	Device().SetTransform(D3DTS_VIEW, view);
	Device().SetTransform(D3DTS_PROJECTION, projection);
	Backend().EnableDrawLog(true);
	Device().BeginScene();
	type.Draw(*m_pGraphics, Device(), Translation(0, -1, -10), 0.0f, 0, 0);
	EXPECT_EQ(Backend().GetDrawLog().size(), 0u);
	type.Draw(*m_pGraphics, Device(), Translation(0, -1, 10), 0.0f, 0, 0);
	// The log was not cleared in between: the culled draw added nothing and this one adds one
	// entry per subset.
	EXPECT_EQ(Backend().GetDrawLog().size(), 3u);
	Device().EndScene();
}

TEST_F(MapObjectTypesMesh, MaterialsAreHandedOutOncePerLoadWithTheirPlaceInTheList)
{
	CMeshType& type = MakeType(Model("cube.x"));
	// Two empty entries come first, to show that a material's index is its place in the whole
	// list, here 2, 3 and 4.
	std::vector<CMeshMaterial*> list(2, nullptr);
	type.CollectMaterials(list);
	// A second call adds nothing, so the size stays at 2 + 3 = 5.
	type.CollectMaterials(list);
	ASSERT_EQ(list.size(), 5u);
	for (size_t i = 2; i < list.size(); ++i)
		EXPECT_EQ(list[i]->GetIndex(), static_cast<int>(i));
	type.Load(*m_pGraphics);
	type.CollectMaterials(list);
	// The load made new materials that had not been handed out, which gives 5 + 3 = 8. The older
	// entries of this local list now point to deleted materials, so just the size is looked at.
	EXPECT_EQ(list.size(), 8u);
	// Unloading empties the graphics object's entries of the materials it deletes.
	std::vector<CMeshMaterial*>& listed = m_pGraphics->GetMeshShaders();
	// This is the graphics object's own list, taken by reference, so what Unload and Load do to it
	// shows here.
	listed.assign(3, nullptr);
	type.Load(*m_pGraphics);
	type.CollectMaterials(listed);
	ASSERT_EQ(listed.size(), 6u);
	type.Unload(*m_pGraphics);
	// Entries are set to null but not removed, so the list keeps its size and the places of other
	// materials in it stay valid.
	for (size_t i = 0; i < listed.size(); ++i)
		EXPECT_EQ(listed[i], nullptr) << i;
	// So does a load over a loaded type, which rebuilds the materials.
	type.Load(*m_pGraphics);
	type.CollectMaterials(listed);
	ASSERT_EQ(listed.size(), 9u);
	type.Load(*m_pGraphics);
	for (size_t i = 0; i < listed.size(); ++i)
		EXPECT_EQ(listed[i], nullptr) << i;
	// Leaves the graphics object with an empty list for its teardown.
	listed.clear();
}

TEST_F(MapObjectTypesMesh, AnObjectsTagBecomesTheHighlightOfEveryMaterial)
{
	CMeshType& type = MakeType(Model("cube.x"));
	std::unique_ptr<CGraphicalObject> object(type.CreateInstance(*m_pGraphics));
	ASSERT_NE(object, nullptr);
	// The object points at the type's own material list and has no copy. A tag set on one object
	// therefore changes the materials of the type.
	EXPECT_EQ(object->GetMeshParts(), type.GetMaterials());
	// The colour does not fit a positive int. The casts there and back keep its bits, so the check
	// can compare it unsigned.
	object->SetTag(static_cast<int>(0x80FF4020u));
	for (const CMeshMaterial* material : *type.GetMaterials())
		EXPECT_EQ(material->GetHighlightColor(), 0x80FF4020u);
}

// ---------------------------------------------------------------------------------------
// Drawing with an effect

TEST_F(MapObjectTypesMesh, ADrawSetsTheEffectParametersFromTheContextAndTheMaterial)
{
	CMeshType& type = MakeType(Model("cube.x"), Model("litmesh.fx"));
	CMeshMaterial& material = *(*type.GetMaterials())[0];
	CEffect* effect = material.GetMaterialEffect();
	ASSERT_NE(effect, nullptr);
	// Parameters the effect lacks have no handle.
	EXPECT_EQ(material.GetParameter(CMeshMaterial::PARAM_TEX1), 0u);
	EXPECT_EQ(material.GetParameter(CMeshMaterial::PARAM_SPECULAR), 0u);
	EXPECT_NE(material.GetParameter(CMeshMaterial::PARAM_HIGH_AMBIENT), 0u);
	// Packed as alpha, red, green, blue: red 0x33 arrives as x 0.2, blue 0x99 as z 0.6 and the
	// full alpha as w 1.
	material.SetHighlightColor(0xFF336699u);
	// The values differ from one another, so a parameter filled from the wrong member would show.
	SMeshRenderContext context;
	context.world = Translation(1, 2, 3);
	context.view = Translation(0, 0, 5);
	context.projection = CMatrix4x4::PerspectiveFovLH(1.0f, 1.0f, 1.0f, 50.0f);
	context.lightDirection = CVector3{0.0f, -0.6f, 0.8f};
	context.fogEnd = 300.0f;
	Device().BeginScene();
	// Drawn between BeginScene and EndScene; the parameters stay set in the effect afterwards,
	// which lets the checks read them back.
	material.Draw(*m_pGraphics, Device(), Textures(), context, CColor(0.5f, 0.25f, 1.0f, 1.0f), true);
	Device().EndScene();
	CVector4 value;
	effect->GetVector(effect->GetParameterByName(0, "HighAmbient"), value);
	EXPECT_FLOAT_EQ(value.x, 0x33 / 255.0f);
	EXPECT_FLOAT_EQ(value.z, 0x99 / 255.0f);
	EXPECT_FLOAT_EQ(value.w, 1.0f);
	effect->GetVector(effect->GetParameterByName(0, "LightDirection"), value);
	EXPECT_FLOAT_EQ(value.z, 0.8f);
	// The direction has three components and is passed on with w set to 1.
	EXPECT_FLOAT_EQ(value.w, 1.0f);
	effect->GetVector(effect->GetParameterByName(0, "BlendColor"), value);
	// The green of the colour handed to Draw.
	EXPECT_FLOAT_EQ(value.y, 0.25f);
	effect->GetVector(effect->GetParameterByName(0, "Ambient"), value);
	// This is the first material, so its ambient is its diffuse colour, 0.8.
	EXPECT_FLOAT_EQ(value.x, 0.8f);
	float number = 0.0f;
	effect->GetFloat(effect->GetParameterByName(0, "FogEnd"), number);
	EXPECT_FLOAT_EQ(number, 300.0f);
	effect->GetFloat(effect->GetParameterByName(0, "Power"), number);
	EXPECT_FLOAT_EQ(number, 12.0f);
	CMatrix4x4 matrix;
	effect->GetMatrix(effect->GetParameterByName(0, "WorldMatrix"), matrix);
	EXPECT_EQ(matrix, context.world);
	CMatrix4x4 worldView;
	CMatrix4x4 all;
	// The result goes into the middle argument: world times view first, then that product times
	// the projection. The order matters, since matrix products do not commute.
	CMatrix4x4::Multiply(context.world, worldView, context.view);
	CMatrix4x4::Multiply(worldView, all, context.projection);
	effect->GetMatrix(effect->GetParameterByName(0, "WorldViewProjectionMatrix"), matrix);
	EXPECT_EQ(matrix, all);
	CTexture* texture = nullptr;
	effect->GetTexture(effect->GetParameterByName(0, "tex0"), &texture);
	// The effect must hold the very texture the handler keeps for slot 0, not just an equal one.
	EXPECT_EQ(texture, Textures().GetTexture(material.GetTextureId(0)));
}

TEST_F(MapObjectTypesMesh, OpaqueWhiteDrawsUntintedAndAnyOtherColourTintsEveryPass)
{
	CMeshType& type = MakeType(Model("cube.x"), Model("litmesh.fx"));
	CMeshMaterial& material = *(*type.GetMaterials())[0];
	SMeshRenderContext context;
	Backend().EnableDrawLog(true);
	Device().BeginScene();
	struct SCase
	{
		const char* technique;
		CColor color;
		size_t draws;
		uint32_t factorAtDraws;
		uint32_t factorAfter;
	};
	// Every pass draws with the tint; the tint is reset once afterwards (to white).
	const uint32_t untouched = 0x12345678u;
	// "spec" has one pass and "spec_color" two, hence the draw counts. White at half alpha counts
	// as a tint as well: a colour draws untinted just when all four channels are 1.
	for (const SCase& test :
	     {SCase{"spec", CColor(1, 1, 1, 1), 1, untouched, untouched},
	      SCase{"spec_color", CColor(1, 1, 1, 1), 2, untouched, untouched},
	      SCase{"spec_color", CColor(1, 0, 0, 1), 2, 0xFFFF0000u, 0xFFFFFFFFu},
	      SCase{"unknown", CColor(1, 1, 1, 0.5f), 1, CColor(1, 1, 1, 0.5f).GetARGB(), 0xFFFFFFFFu}})
	{
		// Set again before each case, because a tinted one leaves white behind.
		Device().SetRenderState(D3DRS_TEXTUREFACTOR, untouched);
		Backend().ClearDrawLog();
		material.SelectTechnique(test.technique);
		material.Draw(*m_pGraphics, Device(), Textures(), context, test.color, true);
		ASSERT_EQ(Backend().GetDrawLog().size(), test.draws) << test.technique;
		for (const SNullDraw& draw : Backend().GetDrawLog())
		{
			EXPECT_EQ(draw.textureFactor, test.factorAtDraws) << test.technique;
			// An unknown technique falls back to the first valid one.
			EXPECT_EQ(draw.technique, *test.technique == 'u' ? "spec" : test.technique);
		}
		uint32_t factor = 0;
		Device().GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
		EXPECT_EQ(factor, test.factorAfter) << test.technique;
	}
	Device().EndScene();
	// Without an effect the subset is drawn once.
	CMeshType& plain = MakeType(Model("cube.x"));
	Backend().ClearDrawLog();
	Device().BeginScene();
	(*plain.GetMaterials())[1]->Draw(*m_pGraphics, Device(), Textures(), context, CColor(0, 1, 0, 1), false);
	Device().EndScene();
	// The plain type has no effect and so no passes to repeat: a single entry even though the
	// colour is green.
	EXPECT_EQ(Backend().GetDrawLog().size(), 1u);
}

TEST(MapObjectTypesMeshLoader, BadModelsLoadNothing)
{
	CMesh* mesh = nullptr;
	// Starts with three entries, so an empty list afterwards shows that a failed load clears what
	// the caller passed in.
	std::vector<SLoadedMaterial> materials(3);
	CString error;
	// An index past the vertices is refused by the reader.
	const char* text = "xof 0303txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }\n";
	// The model has three vertices, 0 to 2, and its face refers to 7.
	EXPECT_EQ(LoadMeshFromXInMemory(text, std::strlen(text), D3DXMESH_MANAGED, nullptr, &materials, &mesh, &error),
	          D3DXERR_INVALIDDATA);
	EXPECT_EQ(mesh, nullptr);
	EXPECT_TRUE(materials.empty());
	// Well-formed text with a frame but no mesh is refused with the same error.
	const char* empty = "xof 0303txt 0032\nFrame F { }\n";
	EXPECT_EQ(LoadMeshFromXInMemory(empty, std::strlen(empty), D3DXMESH_MANAGED, nullptr, &materials, &mesh, &error),
	          D3DXERR_INVALIDDATA);
	EXPECT_EQ(mesh, nullptr);
}

TEST_F(MapObjectTypesMesh, TheScenePassDrawsEveryMaterialWithTheSceneLightTheFogAndTheObjectsTechnique)
{
	CMeshType& type = MakeType(Model("cube.x"), Model("litmesh.fx"));
	type.CollectMaterials(m_pGraphics->GetMeshShaders());
	std::unique_ptr<CGraphicalObject> plain(type.CreateInstance(*m_pGraphics));
	std::unique_ptr<CGraphicalObject> named(type.CreateInstance(*m_pGraphics));
	// The shift by -1 in y centres both cubes on the height of the view axis; they differ in x, so
	// their world matrices can be told apart.
	plain->SetMatrix(Translation(0, -1, 5));
	named->SetMatrix(Translation(1, -1, 5));
	// The object's state name selects the technique its materials are drawn with.
	named->SetStateName("spec_color");
	CScene scene;
	scene.GetObjects().push_back(plain.get());
	scene.GetObjects().push_back(named.get());
	CTestLight dark(CVector3{0, 0, 1}, CColor(0, 0, 0, 1), CColor(0, 0, 0, 1));
	// The light that is switched off comes first in the scene, so using it by mistake would give
	// the direction (0, 0, 1).
	dark.SetOn(false);
	// The direction has length 5 and reaches the effect normalised: (0, -3, 4) becomes (0, -0.6,
	// 0.8).
	CTestLight sun(CVector3{0, -3, 4}, CColor(0.9f, 0.8f, 0.7f, 1), CColor(0.1f, 0.2f, 0.3f, 1));
	scene.AddLight(&dark);
	scene.AddLight(&sun);
	// The second value is the end of the fog and must arrive in the effect as 90.
	m_pGraphics->SetFogRange(20.0f, 90.0f);
	CCameraView* view = m_pGraphics->CreateCameraView({0, 0}, {1024, 768}, CVector3{0, 0, -5}, CVector3{0, 0, 0},
	                                                  CVector3{0, 1, 0}, 0, 0.7853982f, 1.0f, 0.1f, 100.0f, true);
	// Checked with ASSERT because the view is dereferenced below.
	ASSERT_NE(view, nullptr);
	Backend().EnableDrawLog(true);
	Device().BeginScene();
	m_pGraphics->RenderScene(*view, scene);
	Device().EndScene();
	// Three materials of each object: one pass each for the default technique, two for
	// the named one.
	size_t spec = 0;
	size_t specColor = 0;
	for (const SNullDraw& draw : Backend().GetDrawLog())
	{
		spec += draw.technique == "spec" ? 1 : 0;
		specColor += draw.technique == "spec_color" ? 1 : 0;
	}
	EXPECT_EQ(spec, 3u);
	// Three materials times two passes.
	EXPECT_EQ(specColor, 6u);
	CEffect& effect = *(*type.GetMaterials())[0]->GetMaterialEffect();
	CVector4 value;
	effect.GetVector(effect.GetParameterByName(0, "LightDirection"), value);
	EXPECT_FLOAT_EQ(value.y, -0.6f);
	EXPECT_FLOAT_EQ(value.z, 0.8f);
	float fogEnd = 0.0f;
	effect.GetFloat(effect.GetParameterByName(0, "FogEnd"), fogEnd);
	EXPECT_FLOAT_EQ(fogEnd, 90.0f);
	CMatrix4x4 world;
	effect.GetMatrix(effect.GetParameterByName(0, "WorldMatrix"), world);
	// Both objects share one effect, so it holds the matrix of the object drawn last, the second
	// one in the scene.
	EXPECT_EQ(world, named->GetMatrix());
	// Empties the list of its pointers to the type's materials before the test ends.
	m_pGraphics->GetMeshShaders().clear();
}

TEST_F(MapObjectTypesMesh, APickThroughTheViewHitsTheCubeUnderThePointerAndMissesBesideIt)
{
	CMeshType& type = MakeType(Model("cube.x"));
	std::unique_ptr<CGraphicalObject> cube(type.CreateInstance(*m_pGraphics));
	// Moves the centre of the cube to the origin, so its front face is at z -1 while the eye is at
	// z -6.
	cube->SetMatrix(Translation(0, -1, 0));
	CCameraView* view = m_pGraphics->CreateCameraView({0, 0}, {1024, 768}, CVector3{0, 0, -6}, CVector3{0, 0, 0},
	                                                  CVector3{0, 1, 0}, 0, 0.7853982f, 1024.0f / 768.0f, 0.5f,
	                                                  100.0f, true);
	ASSERT_NE(view, nullptr);
	// The front face lies 5 units from the eye along the middle ray.
	const float middle = m_pGraphics->PickObject(*cube, 512.0f, 384.0f, *view);
	// The point (512, 384) is the middle of the 1024 by 768 view.
	EXPECT_NEAR(middle, 5.0f, 1e-3f);
	// This point is a little off the middle, but its ray still meets the front face. A slanted ray
	// is longer than the straight one, so 5 is the lower limit, less the rounding allowed above.
	EXPECT_GT(m_pGraphics->PickObject(*cube, 560.0f, 420.0f, *view), 5.0f - 1e-3f);
	EXPECT_LE(m_pGraphics->PickObject(*cube, 20.0f, 20.0f, *view), 0.0f);
	// At middle height but far to the right: the ray is about 2.6 units off the axis at the front
	// face, which reaches just 1.
	EXPECT_LE(m_pGraphics->PickObject(*cube, 1000.0f, 384.0f, *view), 0.0f);
}
