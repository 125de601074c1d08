#pragma once
// CEmfxActorType ("EMFXActorType" in the ".gfx" files): a 3D type whose skeleton,
// skinned geometry and motions come from the animation kit's actor and motion files.
// Loading reads the actor once, turns every sub-mesh of every node (first detail level)
// into a managed vertex and index buffer of the 80-byte skinned vertex (up to four
// bones a vertex, as positions in the sub-mesh's bone list), loads the sub-mesh's
// diffuse, specular and bump textures from "gfx\anims\", binds the effect, and loads the
// named motions. Instances are CEMFXActorObject objects (objects/emfxactorobject.h)
// that own a kit instance.
//
//     EMFXActorType = {
//         name = "soldier"  actorfile = "gfx/anims/soldier.x"
//         idle = "gfx/anims/soldier_idle.x"  move = ...  attack = ...
//         animation = { name = "salute" file = "..." defaultAnimationTime = 2.0 }
//         attach = { name = "gun" node = "RightArm" attachId = 1 }
//     }
//
// A texture slot of -1 means the material has no such layer. A type whose actor did not
// load makes no instances.

#include "objects/object3d.h"
#include "objects/objecttype.h"

#include <map>
#include <memory>
#include <vector>

class CKitActor;
class CKitActorInstance;
class CKitMotion;
class CPrimitivesContainer;
class CVertexDeclaration;

// The 80-byte skinned vertex.
struct SSkinnedVertex
{
	float position[3];
	float normal[3];
	float tangent[4];
	float textureCoords[2];
	float blendIndices[4];
	float blendWeights[4];
};
static_assert(sizeof(SSkinnedVertex) == 80, "the skinned vertex is 80 bytes");

// One drawable sub-mesh of the actor.
struct SActorSubMesh
{
	SActorSubMesh();
	~SActorSubMesh();
	std::unique_ptr<CPrimitivesContainer> container;
	// The sub-mesh's bones (kit node numbers), in its order.
	std::vector<uint32_t> bones;
	// Diffuse, specular and bump texture slots; -1 where the material has no such layer.
	int textures[3] = {-1, -1, -1};
	int effectId = 0;
	// Empty, or the material's name when the effect has a technique of that name.
	CString technique;
	// What was written, kept for tests and the draw of the actor object.
	std::vector<SSkinnedVertex> vertices;
	std::vector<uint16_t> indices;
};

// An "animation" block (or the "idle", "attack" and "move" keys).
struct SActorAnimationEntry : public CPersistent
{
	CString name;
	CString file;
	float defaultAnimationTime = 1.0f;
	void ReadToken(CReader& reader, int key) override;
};

// An "attach" block: a named attachment point at a node.
struct SActorAttachEntry : public CPersistent
{
	CString name;
	CString node;
	int attachId = 0;
	void ReadToken(CReader& reader, int key) override;
};

class CEmfxActorType : public C3dObjectType
{
public:
	static constexpr const char* DEFAULT_EFFECT_FILE = "gfx\\FX\\avatar.fx";
	static constexpr const char* DEFAULT_TECHNIQUE = "avatar";
	static constexpr const char* TEXTURE_FOLDER = "gfx\\anims\\";

	explicit CEmfxActorType(CGraphics* graphics);
	~CEmfxActorType() override;
	const char* GetKindName() const override { return "EMFXActorType"; }

	void ReadToken(CReader& reader, int key) override;
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	void ReleaseResources(CGraphics& graphics) override;

	// Reads the actor when needed, makes the vertex declaration, settles the effect and
	// technique names and builds the sub-meshes; answers the actor (null when it did not
	// load).
	const CKitActor* CreateResources(CGraphics& graphics);
	void ApplyVertexDeclaration(CDevice& device) const;
	void PrepareDraw(CGraphics&, CDevice&) {}
	// A new CEMFXActorObject with its own kit instance, or null without an actor.
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;
	// The actor objects alive of each type: a type keeps its actor and motions while one
	// lives. Objects count themselves in and out.
	static void CountLiveObject(const CEmfxActorType* type, int change);
	int QueryTypeValue() const { return 0; }

	const CString& GetActorFile() const { return m_ActorFile; }
	const CString& GetEffectFile() const { return m_EffectFile; }
	const CString& GetTechnique() const { return m_Technique; }
	float GetScale() const { return m_Scale; }
	bool IsStatic() const { return m_Static; }
	bool IsRetargeting() const { return m_Retargeting; }
	bool IsSkinned() const { return m_Skinned; }
	const CKitActor* GetActor() const { return m_pActor; }
	const std::vector<std::unique_ptr<SActorSubMesh>>& GetSubMeshes() const { return m_SubMeshes; }
	const std::vector<std::unique_ptr<SActorAnimationEntry>>& GetAnimationEntries() const { return m_Animations; }
	const std::vector<std::unique_ptr<SActorAttachEntry>>& GetAttachEntries() const { return m_Attachments; }
	// The motion loaded for the name and its default time, or null.
	const CKitMotion* FindAnimation(const CString& name, float* defaultTime = nullptr) const;
	CVertexDeclaration* GetVertexDeclaration() const { return m_pDeclaration; }

private:
	// "idle", "attack" and "move": the file of the motion of that name.
	void ReadNamedAnimation(CReader& reader, const char* name);
	void ReadActorFile();
	void LoadAnimations();
	void BuildSubMeshes(CGraphics& graphics, uint32_t lod);
	void ReportMaterial(uint32_t subMesh, uint32_t material) const;
	void ReleaseSubMeshes(CGraphics& graphics);

	CGraphics* m_pGraphics;
	CVertexDeclaration* m_pDeclaration = nullptr;
	CString m_ActorFile;
	// Registered with the kit's actor manager, which owns it.
	CKitActor* m_pActor = nullptr;
	std::vector<std::unique_ptr<SActorAnimationEntry>> m_Animations;
	std::vector<std::unique_ptr<SActorAttachEntry>> m_Attachments;
	std::map<CString, std::pair<std::unique_ptr<CKitMotion>, float>> m_AnimationMap;
	std::vector<std::unique_ptr<SActorSubMesh>> m_SubMeshes;
	bool m_Static = false;
	float m_Scale = 4.0f;
	CString m_EffectFile;
	CString m_Technique;
	bool m_Retargeting = false;
	bool m_Skinned = false;
};
