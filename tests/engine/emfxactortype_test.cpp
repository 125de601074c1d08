// The animated actor type: reading its keys, loading the actor with its sub-meshes,
// skinned vertices, textures, effect and motions, and its instances.
#include "files/discfile.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "graphics/animationkit.h"
#include "graphics/animationsystem.h"
#include "graphics/primitivescontainer.h"
#include "graphics/vertexdeclaration.h"
#include "objects/emfxactorobject.h"
#include "objects/emfxactortype.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// Data names use "\" as well as "/": files are found as the game finds them.
class CDataSystemInterface : public CDiscTestSystemInterface
{
public:
	// A name counts as present when the case-blind search returns a non-empty path. Relative names
	// are looked up from the current directory, which SetUp moves to the data folder.
	bool FileExists(const CString& name) override { return !CDiscFile::FindPathNoCase(name).IsEmpty(); }
};

// Three shorthand motions and two animation blocks make five entries. "salute" shares its file
// with "attack" but has its own speed, and "none" names a file that does not exist. There is no
// scale or effect key, so the first test also sees the defaults.
const char* const SOLDIER_TYPE = "actorfile = \"gfx/anims/soldier.x\"\n"
                                 "idle = \"gfx/anims/soldier_idle.x\"\n"
                                 "move = \"gfx/anims/soldier_move.x\"\n"
                                 "attack = \"gfx/anims/soldier_attack.x\"\n"
                                 "animation = { name = \"salute\" file = \"gfx/anims/soldier_attack.x\" "
                                 "defaultAnimationTime = 0.5 }\n"
                                 "animation = { name = \"none\" file = \"gfx/anims/nowhere.x\" }\n"
                                 "attach = { name = \"gun\" node = \"RightArm\" attachId = 1 }\n";

// Two bones; the sub-mesh lists only "A", though "B" moves its second vertex; a
// specular layer names a texture that does not exist.
const char* const PARTIAL_BONES = "xof 0303txt 0032\n"
                                  "Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"soldier_head.tga\"; }\n"
                                  "  TextureLayer { specular; \"missing_spec.tga\"; } }\n"
                                  "Frame Root {\n"
                                  " Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
                                  "  MeshMaterialList { 1; 1; 0;; { M } }\n"
                                  "  SubMeshBones { 0; 1; \"A\"; }\n"
                                  "  SkinWeights { \"A\"; 3; 0,1,2; 1.0,0.25,1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n"
                                  "  SkinWeights { \"B\"; 1; 1; 0.75; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n"
                                  " }\n"
                                  " Frame A { } Frame B { }\n"
                                  "}\n";

// Holds the graphics, the animation kit and the types that depend on both. Tests read a type from
// text with Read, then call LoadForPhase themselves, so keys can be checked before any file is
// loaded.
class EmfxActorTypeTest : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		// The working directory belongs to the whole process, so it is kept here and put back in
		// TearDown for the tests that follow.
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(DataFolder());
		MakeGraphics(MakeProfile());
		m_pKit = std::make_unique<CAnimationSystem>(m_Log.c_str());
	}
	void TearDown() override
	{
		// The types were built on the graphics object and their actors are counted by the kit, so
		// they go first, while both still exist.
		m_Types.clear();
		CNullGraphicsTest::TearDown();
		m_pKit.reset();
		std::filesystem::current_path(m_Previous);
		std::filesystem::remove_all(m_Scratch);
		std::filesystem::remove(m_Log);
	}
	// Parses the block but loads nothing. Each call overwrites the same type.gfx, which is
	// harmless because ReadBlock has finished with the text before Read returns.
	CEmfxActorType& Read(const std::string& block)
	{
		std::filesystem::create_directories(m_Scratch);
		const std::string path = m_Scratch + "/type.gfx";
		{
			// The inner scope closes the stream, and so flushes it, before the reader opens the
			// same path.
			std::ofstream file(path);
			file << block;
		}
		m_Types.push_back(std::make_unique<CEmfxActorType>(m_pGraphics.get()));
		CReader reader(std::make_unique<CTextLexer>(CString(path.c_str())), CString(path.c_str()));
		m_Types.back()->ReadBlock(reader);
		return *m_Types.back();
	}
	std::string WriteModel(const std::string& name, const std::string& text)
	{
		std::filesystem::create_directories(m_Scratch);
		const std::string path = m_Scratch + "/" + name;
		// The temporary stream is closed at the end of this statement, so the model is complete on
		// disk when its path is returned.
		std::ofstream(path) << text;
		return path;
	}

	CDataSystemInterface m_DataSystem;
	std::filesystem::path m_Previous;
	// The process id keeps test processes that run at the same time out of each other's files.
	std::string m_Scratch = "/tmp/zorv_actor_" + std::to_string(getpid());
	// The log lies beside the scratch folder, not in it, so it can be opened before that folder
	// exists and TearDown has to remove it separately.
	std::string m_Log = m_Scratch + "_EMFXLog.log";
	std::unique_ptr<CAnimationSystem> m_pKit;
	// Held by pointer so that a reference returned by Read stays valid when a later Read makes the
	// vector grow.
	std::vector<std::unique_ptr<CEmfxActorType>> m_Types;
};
} // namespace

TEST_F(EmfxActorTypeTest, SoldierLoadsSubMeshesTexturesEffectMotionsAndReportsItsMaterials)
{
	// Capturing starts before the load, because the load writes the material report compared
	// further down.
	CCapturedLog log;
	CEmfxActorType& type = Read(SOLDIER_TYPE);
	EXPECT_EQ(type.GetScale(), 4.0f);
	EXPECT_FALSE(type.IsStatic());
	ASSERT_EQ(type.GetAttachEntries().size(), 1u);
	EXPECT_EQ(type.GetAttachEntries()[0]->node, "RightArm");
	EXPECT_EQ(type.GetAttachEntries()[0]->attachId, 1);
	// Entries are counted as read: "none" is among the five although its file is missing.
	ASSERT_EQ(type.GetAnimationEntries().size(), 5u);

	// The missing motion of "none" does not make the load fail.
	ASSERT_TRUE(type.LoadForPhase(*m_pGraphics, 0));
	ASSERT_NE(type.GetActor(), nullptr);
	EXPECT_TRUE(type.IsSkinned());
	EXPECT_EQ(type.GetEffectFile(), "gfx\\FX\\avatar.fx");
	EXPECT_EQ(type.GetTechnique(), "avatar");
	float time = 0.0f;
	for (const char* name : {"idle", "move", "attack"})
	{
		EXPECT_NE(type.FindAnimation(name, &time), nullptr) << name;
		EXPECT_EQ(time, 1.0f) << name;
	}
	// The time comes from the entry, not the file: "attack" plays the same file at 1.0, "salute"
	// at 0.5.
	ASSERT_NE(type.FindAnimation("salute", &time), nullptr);
	EXPECT_EQ(time, 0.5f);
	EXPECT_EQ(type.FindAnimation("none"), nullptr);

	ASSERT_EQ(type.GetSubMeshes().size(), 2u);
	const SActorSubMesh& body = *type.GetSubMeshes()[0];
	const SActorSubMesh& head = *type.GetSubMeshes()[1];
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	// The index is -1 for a name the handler does not hold, so equality alone would also pass if
	// both sides were -1. The loop below therefore asks for the textures themselves.
	EXPECT_EQ(body.textures[0], textures.GetTextureIndex("gfx\\anims\\soldier_body.tga"));
	EXPECT_EQ(body.textures[1], textures.GetTextureIndex("gfx\\anims\\soldier_gloss.tga"));
	EXPECT_EQ(body.textures[2], textures.GetTextureIndex("gfx\\anims\\soldier_bump.tga"));
	for (int slot : body.textures)
		EXPECT_NE(textures.GetTexture(slot), nullptr);
	EXPECT_NE(textures.GetTexture(head.textures[0]), nullptr);
	// No specular or bump layer: no texture (-1, not slot 0).
	EXPECT_EQ(head.textures[1], -1);
	EXPECT_EQ(head.textures[2], -1);
	EXPECT_GT(body.effectId, 0);
	EXPECT_EQ(head.effectId, body.effectId);
	EXPECT_EQ(head.bones.size(), 1u);

	for (const auto& subMesh : type.GetSubMeshes())
	{
		ASSERT_NE(subMesh->container, nullptr);
		// Must agree with the stride of the vertex declaration checked below, or the device would
		// step through the buffer wrongly.
		EXPECT_EQ(subMesh->container->GetVertexSize(), 80);
		EXPECT_EQ(subMesh->container->GetVertexCount(), static_cast<int>(subMesh->vertices.size()));
		// Indices count from the start of their own sub-mesh's vertices, not from a buffer shared
		// by the model.
		for (uint16_t index : subMesh->indices)
			EXPECT_LT(index, subMesh->vertices.size());
		for (const SSkinnedVertex& vertex : subMesh->vertices)
		{
			float sum = 0.0f;
			for (int k = 0; k < 4; ++k)
			{
				sum += vertex.blendWeights[k];
				// Only slots with weight need a real bone. A bone outside the sub-mesh's list
				// would show here as index 255 and fail, so this also proves the soldier's bone
				// lists complete.
				if (vertex.blendWeights[k] > 0.0f)
				{
					EXPECT_LT(vertex.blendIndices[k], static_cast<float>(subMesh->bones.size()));
				}
			}
			EXPECT_NEAR(sum, 1.0f, 1e-5f);
		}
	}
	ASSERT_NE(type.GetVertexDeclaration(), nullptr);
	EXPECT_EQ(type.GetVertexDeclaration()->GetStride(), 80u);
	EXPECT_EQ(type.GetVertexDeclaration()->GetElements().size(), 6u);
	type.ApplyVertexDeclaration(*m_pGraphics->GetDevice());
	EXPECT_EQ(m_pGraphics->GetDevice()->GetVertexDeclaration(), type.GetVertexDeclaration());

	// The material report: the present layers of each sub-mesh, in layer-type order.
	const std::vector<std::string> report = log.Lines(LOG_APPLICATION_DEBUG);
	const std::vector<std::string> expected = {
	    "EMFX gfx/anims/soldier.x (submesh:0): LAYERTYPE_DIFFUSE Exists\n------ material filename: soldier_body\n",
	    "EMFX gfx/anims/soldier.x (submesh:0): LAYERTYPE_SPECULAR Exists\n------ material filename: soldier_gloss\n",
	    "EMFX gfx/anims/soldier.x (submesh:0): LAYERTYPE_BUMP Exists\n------ material filename: soldier_bump\n",
	    "EMFX gfx/anims/soldier.x (submesh:1): LAYERTYPE_DIFFUSE Exists\n------ material filename: soldier_head\n",
	};
	// The debug log may hold other lines, so only those starting with "EMFX " are compared, in
	// their order.
	std::vector<std::string> emfx;
	for (const std::string& line : report)
		if (line.rfind("EMFX ", 0) == 0)
			emfx.push_back(line);
	EXPECT_EQ(emfx, expected);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Bad texture"), 0);

	// Unloading frees the textures and the actor.
	EXPECT_TRUE(type.UnloadForPhase(*m_pGraphics, 0));
	// The actor goes at once because no instance uses it; the last test shows the other case.
	EXPECT_EQ(type.GetActor(), nullptr);
	EXPECT_TRUE(type.GetSubMeshes().empty());
	EXPECT_EQ(textures.GetTextureIndex("gfx\\anims\\soldier_body.tga"), -1);
	EXPECT_EQ(GetKitManager()->GetActorManager().GetNumActors(), 0u);
}

TEST_F(EmfxActorTypeTest, StaticTypesWriteNoSkinAndBonesOutsideTheListGetIndex255)
{
	CEmfxActorType& moving = Read("actorfile = \"" + WriteModel("partial.x", PARTIAL_BONES) + "\"\n");
	CEmfxActorType& still = Read("actorfile = \"" + WriteModel("partial.x", PARTIAL_BONES) + "\"\nstatic = yes\n");
	// Opened before both loads, since the count of 2 below is one report from each type.
	CCapturedLog log;
	moving.LoadForPhase(*m_pGraphics, 0);
	still.LoadForPhase(*m_pGraphics, 0);
	ASSERT_EQ(moving.GetSubMeshes().size(), 1u);
	const SActorSubMesh& sub = *moving.GetSubMeshes()[0];
	ASSERT_EQ(sub.bones.size(), 1u);
	// Vertex 1: A (index 0) a quarter, B (not in the list) three quarters.
	const SSkinnedVertex& shared = sub.vertices[1];
	// The list holds only "A", so 0 is its one valid index. "B" gets 255 but keeps its weight:
	// 0.25 + 0.75 is still 1, with nothing shifted onto "A".
	EXPECT_EQ(shared.blendIndices[0], 0.0f);
	EXPECT_EQ(shared.blendWeights[0], 0.25f);
	EXPECT_EQ(shared.blendIndices[1], 255.0f);
	EXPECT_EQ(shared.blendWeights[1], 0.75f);
	EXPECT_EQ(sub.vertices[0].blendWeights[0], 1.0f);

	ASSERT_TRUE(still.IsStatic());
	ASSERT_EQ(still.GetSubMeshes().size(), 1u);
	for (const SSkinnedVertex& vertex : still.GetSubMeshes()[0]->vertices)
		for (int k = 0; k < 4; ++k)
		{
			EXPECT_EQ(vertex.blendIndices[k], 0.0f);
			EXPECT_EQ(vertex.blendWeights[k], 0.0f);
		}
	// The missing specular texture is reported and its slot kept.
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR,
	                    "Bad texture: gfx\\anims\\missing_spec.tga in EMFX actor file " + m_Scratch + "/partial.x"),
	          2);
	// A layer whose file is missing still has a slot, with no texture in it; a layer that is
	// absent altogether gives -1, as for the soldier's head.
	EXPECT_GE(sub.textures[1], 0);
	EXPECT_EQ(m_pGraphics->GetTextureHandler().GetTexture(sub.textures[1]), nullptr);
}

TEST_F(EmfxActorTypeTest, ActorFilesAndEffectNamesFallBackAsDefined)
{
	struct SCase
	{
		const char* block;
		const char* effectFile;
		const char* technique;
	};
	// The technique is "effect" if given, else the effectFile text as written, else "avatar". The
	// file falls back on its own, so "effect" alone keeps the default file.
	const SCase cases[] = {
	    {"", "gfx\\FX\\avatar.fx", "avatar"},
	    {"effectFile = \"gfx/FX/other.fx\"", "gfx/FX/other.fx", "gfx/FX/other.fx"},
	    {"effectFile = \"gfx/FX/other.fx\" effect = \"shiny\"", "gfx/FX/other.fx", "shiny"},
	    {"effect = \"shiny\"", "gfx\\FX\\avatar.fx", "shiny"},
	};
	for (const SCase& c : cases)
	{
		// A new capture for each case keeps messages from one out of the next one's count.
		CCapturedLog log;
		CEmfxActorType& type = Read(c.block);
		type.LoadForPhase(*m_pGraphics, 0);
		EXPECT_EQ(type.GetEffectFile(), c.effectFile) << c.block;
		EXPECT_EQ(type.GetTechnique(), c.technique) << c.block;
		// No actor file: no actor, no message, no instances.
		EXPECT_EQ(type.GetActor(), nullptr);
		EXPECT_EQ(log.Count(LOG_KERNEL_DEBUG, "Failed to read actor file"), 0);
		EXPECT_EQ(type.CreateInstance(*m_pGraphics), nullptr);
	}

	CCapturedLog log;
	// A file that is named but cannot be read gives exactly one message, unlike the cases above
	// that name none.
	CEmfxActorType& broken = Read("actorfile = \"gfx/anims/nowhere.x\"");
	broken.LoadForPhase(*m_pGraphics, 0);
	EXPECT_EQ(broken.GetActor(), nullptr);
	EXPECT_TRUE(broken.GetSubMeshes().empty());
	EXPECT_EQ(log.Lines(LOG_KERNEL_DEBUG), (std::vector<std::string>{"Failed to read actor file: gfx/anims/nowhere.x."}));
	EXPECT_EQ(broken.CreateInstance(*m_pGraphics), nullptr);
}

TEST_F(EmfxActorTypeTest, InstancesOwnAKitInstanceWhoseUserObjectTheyAre)
{
	CEmfxActorType& type = Read(SOLDIER_TYPE);
	ASSERT_TRUE(type.LoadForPhase(*m_pGraphics, 0));
	// The caller owns the new object; the cast below only borrows it.
	std::unique_ptr<CGraphicalObject> object(type.CreateInstance(*m_pGraphics));
	auto* actor = dynamic_cast<CEMFXActorObject*>(object.get());
	ASSERT_NE(actor, nullptr);
	EXPECT_EQ(actor->GetType(), &type);
	EXPECT_EQ(actor->GetInstance().GetUserObject(), actor);
	CKitActorManager& manager = GetKitManager()->GetActorManager();
	EXPECT_EQ(manager.GetNumActorInstances(), 1u);
	EXPECT_FALSE(actor->IsDrawRequested());
	actor->Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	EXPECT_TRUE(actor->IsDrawRequested());
	// The kit's update reaches the instance through its owner.
	manager.UpdateActorInstances(0.1);
	EXPECT_TRUE(actor->GetInstance().GetIsVisible());
	// The object's construction updated the instance once already.
	EXPECT_EQ(actor->GetInstance().GetUpdateCount(), 2u);
	// While the object lives the type keeps its actor and the motion it plays, even
	// unloaded.
	actor->GetInstance().PlayMotion(type.FindAnimation("move"));
	// Unloading with an instance alive must not pull the actor or its playing motion from under
	// it.
	type.UnloadForPhase(*m_pGraphics, 0);
	EXPECT_NE(type.GetActor(), nullptr);
	EXPECT_EQ(type.FindAnimation("move"), actor->GetInstance().GetCurrentMotion());
	manager.UpdateActorInstances(0.1);
	// Starting "move" set the time back to 0: only the update after it counts, giving 0.1 and not
	// 0.2.
	EXPECT_NEAR(actor->GetInstance().GetCurrentTime(), 0.1, 1e-9);
	// Deleting the object also takes its instance out of the kit's manager.
	object.reset();
	EXPECT_EQ(manager.GetNumActorInstances(), 0u);
}
