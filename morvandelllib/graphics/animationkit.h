#pragma once
// The animation kit: skeletal actors and motions read from our ".x" subset, and actor
// instances that play motions and pose their nodes.
//
// The kit is started and stopped as a whole (StartKitCore with its log file, then
// StartKit; StopKit, then StopKitCore). While it runs, the kit manager gives the
// importer (actor and motion files by name) and the actor manager (registered actors,
// their instances, the update callback and the update schedule that the manager owns,
// and the update of all instances by a time step).
//
// An actor: nodes (the frames of the file) with their bind pose, per node and detail
// level a mesh with its vertex layers (positions, normals, tangents, texture
// coordinates, the source vertex numbers), its skinning layer (bone node and weight per
// vertex), its sub-meshes (first vertex, vertex count, indices, bones, material) and its
// deformer stack; and materials with typed texture layers whose names live in the
// kit's string table.
//
// An instance: a clone of an actor's pose state. It plays up to two motions (the
// current one and the one it blends out of), and its update moves their clocks and,
// when the instance is visible, samples them into the nodes' local, world and skinning
// matrices. Instance updates allocate nothing.

#include "core/string.h"
#include "graphics/mathtypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAnimationSet;
class CKitActorInstance;
class CKitActorManager;

// Texture layer types of kit materials.
enum EKitLayerType
{
	LAYERTYPE_UNKNOWN = 0,
	LAYERTYPE_AMBIENT,
	LAYERTYPE_DIFFUSE,
	LAYERTYPE_SPECULAR,
	LAYERTYPE_OPACITY,
	LAYERTYPE_BUMP,
	LAYERTYPE_SELFILLUM,
	LAYERTYPE_SHINE,
	LAYERTYPE_SHINESTRENGTH,
	LAYERTYPE_FILTERCOLOR,
	LAYERTYPE_REFLECT,
	LAYERTYPE_REFRACT,
	LAYERTYPE_ENVIRONMENT,
	LAYERTYPE_DISPLACEMENT,
	LAYERTYPE_COUNT
};
// "LAYERTYPE_DIFFUSE", ...; "LAYERTYPE_UNKNOWN" for values out of range.
const char* GetKitLayerTypeName(int type);
// The type of a layer word of the files ("diffuse", "specular", "bump", ...; without
// regard to case); LAYERTYPE_UNKNOWN for other words.
EKitLayerType ParseKitLayerType(const CString& word);

// The kit's table of texts: each distinct text once, by id.
class CKitStringTable
{
public:
	uint32_t Add(const CString& text);
	const CString& Get(uint32_t id) const;
	uint32_t GetCount() const { return static_cast<uint32_t>(m_Texts.size()); }

private:
	std::vector<CString> m_Texts;
};

struct SKitMaterialLayer
{
	EKitLayerType type = LAYERTYPE_UNKNOWN;
	// The texture file name without its extension, in the string table.
	uint32_t textureNameId = 0;
};

struct SKitMaterial
{
	CString name;
	float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	std::vector<SKitMaterialLayer> layers;
};

struct SKitInfluence
{
	uint32_t node = 0;
	float weight = 0.0f;
};

struct SKitSubMesh
{
	uint32_t startVertex = 0;
	uint32_t vertexCount = 0;
	// Indices into the mesh's vertices (not relative to startVertex).
	std::vector<uint32_t> indices;
	// The nodes that move the sub-mesh's vertices, in the order they were met.
	std::vector<uint32_t> bones;
	uint32_t material = 0;
};

enum class EKitDeformer
{
	Skinning,
};

struct SKitMesh
{
	std::vector<CVector3> positions;
	std::vector<CVector3> normals;
	// xyz the direction of increasing u, w the handedness.
	std::vector<CVector4> tangents;
	// Two per vertex.
	std::vector<float> textureCoords;
	// The number of each vertex in the file.
	std::vector<uint32_t> originalVertices;
	// The skinning layer: per vertex, its first influence and count in influences.
	std::vector<uint32_t> influenceStart;
	std::vector<uint32_t> influenceCount;
	std::vector<SKitInfluence> influences;
	std::vector<SKitSubMesh> subMeshes;
	std::vector<EKitDeformer> deformers;
	bool HasSkinning() const { return !influences.empty(); }
};

struct SKitNode
{
	CString name;
	int parent = -1;
	CMatrix4x4 bindLocal = CMatrix4x4::Identity();
	// The bind pose as scale, rotation and translation (for blending with motions that
	// do not key the node).
	CVector3 bindScale{1.0f, 1.0f, 1.0f};
	CQuaternion bindRotation;
	CVector3 bindTranslation;
	// The skin's offset of the node (identity for nodes no skin names).
	CMatrix4x4 inverseBindPose = CMatrix4x4::Identity();
	// Per detail level, the mesh of the node (null where none).
	std::vector<std::unique_ptr<SKitMesh>> lodMeshes;
};

class CKitActor
{
public:
	const CString& GetName() const { return m_Name; }
	uint32_t GetNumNodes() const { return static_cast<uint32_t>(m_Nodes.size()); }
	const SKitNode& GetNode(uint32_t index) const { return m_Nodes[index]; }
	// The node of that name, or -1.
	int FindNode(const CString& name) const;
	uint32_t GetNumLods() const { return 1; }
	// The mesh of a node at a detail level, or null.
	const SKitMesh* GetMesh(uint32_t lod, uint32_t node) const;
	uint32_t GetNumMaterials() const { return static_cast<uint32_t>(m_Materials.size()); }
	const SKitMaterial& GetMaterial(uint32_t index) const { return m_Materials[index]; }
	const CKitStringTable& GetStringTable() const { return m_Strings; }

private:
	friend class CKitImporter;
	CString m_Name;
	std::vector<SKitNode> m_Nodes;
	std::vector<SKitMaterial> m_Materials;
	CKitStringTable m_Strings;
};

// A motion: the keys of named nodes over a looping period.
class CKitMotion
{
public:
	explicit CKitMotion(CAnimationSet* keys);
	~CKitMotion();
	CKitMotion(const CKitMotion&) = delete;
	CKitMotion& operator=(const CKitMotion&) = delete;
	const CString& GetName() const;
	double GetDuration() const;
	const CAnimationSet& GetKeys() const { return *m_pKeys; }

private:
	CAnimationSet* m_pKeys;
};

struct SKitPlayInfo
{
	bool loop = true;
	float speed = 1.0f;
	// Seconds over which the motion blends in (and the previous one out).
	float blendInTime = 0.3f;
	// The motion is retargeted to the actor's proportions (kept with the motion; our
	// actors share their skeletons, so it changes no pose).
	bool retarget = false;
};

class CKitActorInstance
{
public:
	explicit CKitActorInstance(const CKitActor& actor);
	~CKitActorInstance();
	CKitActorInstance(const CKitActorInstance&) = delete;
	CKitActorInstance& operator=(const CKitActorInstance&) = delete;

	const CKitActor& GetActor() const { return m_Actor; }
	void SetIsVisible(bool visible) { m_Visible = visible; }
	bool GetIsVisible() const { return m_Visible; }
	// The object the instance belongs to (the program's graphical object).
	void SetUserObject(void* object) { m_pUserObject = object; }
	void* GetUserObject() const { return m_pUserObject; }

	// Starts the motion (null: none); the current one blends out.
	void PlayMotion(const CKitMotion* motion, const SKitPlayInfo& info = SKitPlayInfo());
	const CKitMotion* GetCurrentMotion() const { return m_Layers[0].motion; }
	// The current motion's time in seconds, and whether a motion played once has ended.
	double GetCurrentTime() const { return m_Layers[0].time; }
	bool HasMotionEnded() const;
	// Moves the motion clocks by the time step; with visible set, poses the nodes.
	void Update(double timeStep, bool visible);
	uint32_t GetUpdateCount() const { return m_Updates; }

	const CMatrix4x4& GetLocalMatrix(uint32_t node) const { return m_Local[node]; }
	const CMatrix4x4& GetWorldMatrix(uint32_t node) const { return m_World[node]; }
	// Inverse bind pose x world: what moves a vertex bound to the node.
	const CMatrix4x4& GetSkinningMatrix(uint32_t node) const { return m_Skinning[node]; }
	const std::vector<CMatrix4x4>& GetSkinningMatrices() const { return m_Skinning; }

	void SetManager(CKitActorManager* manager) { m_pManager = manager; }

	// The instance's own placement, applied above its root nodes: scale, then rotation,
	// then position. Takes effect at the next pose (Update while visible, or
	// UpdateTransformations).
	void SetLocalScale(const CVector3& scale) { m_PlaceScale = scale; }
	void SetLocalRotation(const CQuaternion& rotation) { m_PlaceRotation = rotation; }
	void SetLocalPosition(const CVector3& position) { m_PlacePosition = position; }
	const CVector3& GetLocalScale() const { return m_PlaceScale; }
	const CQuaternion& GetLocalRotation() const { return m_PlaceRotation; }
	const CVector3& GetLocalPosition() const { return m_PlacePosition; }
	// Poses the nodes now, without moving the motion clocks.
	void UpdateTransformations() { Pose(); }
	// Hangs the other instance under the node of this one: its placement is then taken
	// relative to the node's world matrix. Answers false for a node out of range, this
	// instance itself, or an instance this one already hangs under.
	bool AttachToNode(CKitActorInstance& child, uint32_t node);
	// Unhangs the instance from the one it hangs under (nothing when it hangs free).
	void Detach();
	const CKitActorInstance* GetAttachedTo() const { return m_pAttachedTo; }
	uint32_t GetAttachedNode() const { return m_AttachedNode; }
	// The box around the instance's meshes (lowest detail level 0) as posed last, in world
	// space; false when the actor has no mesh vertices.
	bool GetWorldBoundingBox(CVector3& low, CVector3& high) const;

private:
	struct SLayer
	{
		const CKitMotion* motion = nullptr;
		// Per animation of the motion, the node it drives (-1: none), and per node
		// whether the motion keys it.
		std::vector<int> nodes;
		std::vector<uint8_t> keyed;
		SKitPlayInfo info;
		double time = 0.0;
		float weight = 0.0f;
	};
	void Pose();
	void Accumulate(size_t node, float weight, const CVector3& scale, const CQuaternion& rotation,
	                const CVector3& translation);

	const CKitActor& m_Actor;
	CKitActorManager* m_pManager = nullptr;
	void* m_pUserObject = nullptr;
	bool m_Visible = true;
	uint32_t m_Updates = 0;
	// Layer 0 plays, layer 1 blends out.
	SLayer m_Layers[2];
	float m_BlendTime = 0.0f;
	float m_BlendElapsed = 0.0f;
	std::vector<CMatrix4x4> m_Local;
	std::vector<CMatrix4x4> m_World;
	std::vector<CMatrix4x4> m_Skinning;
	// Per node, the blend accumulators of one pose.
	std::vector<CVector3> m_Scale;
	std::vector<CVector3> m_Translation;
	std::vector<CQuaternion> m_Rotation;
	std::vector<float> m_Weight;
	std::vector<float> m_KeyedWeight;
	std::vector<uint8_t> m_MatrixKeyed;
	CVector3 m_PlaceScale{1.0f, 1.0f, 1.0f};
	CQuaternion m_PlaceRotation;
	CVector3 m_PlacePosition;
	CKitActorInstance* m_pAttachedTo = nullptr;
	uint32_t m_AttachedNode = 0;
	std::vector<CKitActorInstance*> m_Attached;
};

// What the program does around the kit's update of each instance.
class CKitUpdateCallback
{
public:
	virtual ~CKitUpdateCallback();
	// Sets the instance's visibility flag before it is updated.
	virtual void OnUpdateVisibilityFlags(CKitActorInstance& instance, double timeStep) = 0;
	// Updates the instance (normally with instance.Update).
	virtual void OnUpdate(CKitActorInstance& instance, double timeStep) = 0;
	virtual void OnRender(CKitActorInstance& instance) = 0;
};

// The kit's own schedule of an update: every registered instance, in order, gets its
// visibility flags and then its update through the callback.
class CKitUpdateSchedule
{
public:
	virtual ~CKitUpdateSchedule();
	virtual void Execute(CKitActorManager& manager, double timeStep);
};

class CKitActorManager
{
public:
	CKitActorManager();
	~CKitActorManager();
	CKitActorManager(const CKitActorManager&) = delete;
	CKitActorManager& operator=(const CKitActorManager&) = delete;

	// Takes the actor; it lives until the manager goes or UnregisterActor.
	CKitActor* RegisterActor(std::unique_ptr<CKitActor> actor);
	void UnregisterActor(const CKitActor* actor);
	uint32_t GetNumActors() const { return static_cast<uint32_t>(m_Actors.size()); }
	// A new instance of the actor (the caller owns it); it is updated with the others
	// until it is deleted.
	std::unique_ptr<CKitActorInstance> CreateActorInstance(const CKitActor& actor);
	uint32_t GetNumActorInstances() const { return static_cast<uint32_t>(m_Instances.size()); }
	CKitActorInstance* GetActorInstance(uint32_t index) const { return m_Instances[index]; }

	void SetCallback(std::unique_ptr<CKitUpdateCallback> callback) { m_pCallback = std::move(callback); }
	CKitUpdateCallback* GetCallback() const { return m_pCallback.get(); }
	void SetScheduler(std::unique_ptr<CKitUpdateSchedule> schedule) { m_pSchedule = std::move(schedule); }
	CKitUpdateSchedule* GetScheduler() const { return m_pSchedule.get(); }

	// Updates every instance by the time step through the schedule and the callback
	// (without a callback: instance.Update with its own visibility flag).
	void UpdateActorInstances(double timeStep);
	// The render callback of every visible instance.
	void RenderActorInstances();

private:
	friend class CKitActorInstance;
	void Forget(CKitActorInstance* instance);

	std::vector<std::unique_ptr<CKitActor>> m_Actors;
	std::vector<CKitActorInstance*> m_Instances;
	std::unique_ptr<CKitUpdateCallback> m_pCallback;
	std::unique_ptr<CKitUpdateSchedule> m_pSchedule;
};

// Reads actors and motions from model files.
class CKitImporter
{
public:
	// The actor of the file, or null when it cannot be read (the reason goes to the
	// kit's log).
	std::unique_ptr<CKitActor> LoadActor(const CString& fileName);
	// The first animation set of the file as a motion, or null.
	std::unique_ptr<CKitMotion> LoadMotion(const CString& fileName);
	// The same from text in memory (name: for messages and the actor's name).
	std::unique_ptr<CKitActor> LoadActorFromText(const char* text, size_t size, const CString& name);
};

// The running kit: its importer and actor manager.
class CKitManager
{
public:
	CKitImporter& GetImporter() { return m_Importer; }
	CKitActorManager& GetActorManager() { return m_ActorManager; }

private:
	CKitImporter m_Importer;
	CKitActorManager m_ActorManager;
};

// The kit's core: its log file is created (emptied) when the core starts. False when
// the file cannot be opened (the core still runs; the log then goes nowhere).
bool StartKitCore(const CString& logFileName);
void StopKitCore();
bool IsKitCoreRunning();
// A line in the kit's log.
void KitLog(const CString& text);
// The kit proper, started after the core; GetKitManager is null while it is stopped.
bool StartKit();
void StopKit();
CKitManager* GetKitManager();
