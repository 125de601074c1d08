#include "graphics/animationkit.h"

#include "files/discfile.h"
#include "graphics/animationcontroller.h"
#include "graphics/xfile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace
{
const char* const LAYER_TYPE_NAMES[LAYERTYPE_COUNT] = {
    "LAYERTYPE_UNKNOWN",       "LAYERTYPE_AMBIENT",     "LAYERTYPE_DIFFUSE",     "LAYERTYPE_SPECULAR",
    "LAYERTYPE_OPACITY",       "LAYERTYPE_BUMP",        "LAYERTYPE_SELFILLUM",   "LAYERTYPE_SHINE",
    "LAYERTYPE_SHINESTRENGTH", "LAYERTYPE_FILTERCOLOR", "LAYERTYPE_REFLECT",     "LAYERTYPE_REFRACT",
    "LAYERTYPE_ENVIRONMENT",   "LAYERTYPE_DISPLACEMENT",
};

struct SKitState
{
	std::mutex mutex;
	std::unique_ptr<CDiscFile> log;
	bool coreRunning = false;
	std::unique_ptr<CKitManager> manager;
};

SKitState& Kit()
{
	static SKitState state;
	return state;
}

// Layer texture names are kept without their extension: users add the one they load.
CString Stem(const CString& file)
{
	const int dot = file.ReverseFind('.');
	const int slash = std::max(file.ReverseFind('/'), file.ReverseFind('\\'));
	return dot > slash ? file.Mid(0, dot) : file;
}

CMatrix4x4 Multiplied(const CMatrix4x4& a, const CMatrix4x4& b)
{
	CMatrix4x4 out;
	CMatrix4x4::Multiply(a, out, b);
	return out;
}
} // namespace

const char* GetKitLayerTypeName(int type)
{
	return type > 0 && type < LAYERTYPE_COUNT ? LAYER_TYPE_NAMES[type] : LAYER_TYPE_NAMES[0];
}

EKitLayerType ParseKitLayerType(const CString& word)
{
	for (int type = 1; type < LAYERTYPE_COUNT; ++type)
		if (word.EqualsNoCase(LAYER_TYPE_NAMES[type] + 10))
			return static_cast<EKitLayerType>(type);
	return LAYERTYPE_UNKNOWN;
}

// ---------------------------------------------------------------------------------------
// Core and kit

bool StartKitCore(const CString& logFileName)
{
	SKitState& kit = Kit();
	std::lock_guard<std::mutex> lock(kit.mutex);
	kit.coreRunning = true;
	kit.log.reset();
	try
	{
		kit.log = std::make_unique<CDiscFile>(logFileName, true);
	}
	catch (const std::exception&)
	{
		return false;
	}
	if (!kit.log->IsOk())
	{
		kit.log.reset();
		return false;
	}
	kit.log->WriteString("Animation kit core started\n");
	kit.log->Flush();
	return true;
}

void StopKitCore()
{
	SKitState& kit = Kit();
	std::lock_guard<std::mutex> lock(kit.mutex);
	if (kit.log)
	{
		kit.log->WriteString("Animation kit core stopped\n");
		kit.log->Flush();
	}
	kit.log.reset();
	kit.coreRunning = false;
}

bool IsKitCoreRunning()
{
	return Kit().coreRunning;
}

void KitLog(const CString& text)
{
	SKitState& kit = Kit();
	std::lock_guard<std::mutex> lock(kit.mutex);
	if (kit.log)
	{
		kit.log->WriteString(text + "\n");
		kit.log->Flush();
	}
}

bool StartKit()
{
	if (!IsKitCoreRunning() || Kit().manager)
		return false;
	Kit().manager = std::make_unique<CKitManager>();
	KitLog("Animation kit started");
	return true;
}

void StopKit()
{
	if (!Kit().manager)
		return;
	Kit().manager.reset();
	KitLog("Animation kit stopped");
}

CKitManager* GetKitManager()
{
	return Kit().manager.get();
}

// ---------------------------------------------------------------------------------------
// Strings, actors and motions

uint32_t CKitStringTable::Add(const CString& text)
{
	for (uint32_t i = 0; i < m_Texts.size(); ++i)
		if (m_Texts[i] == text)
			return i;
	m_Texts.push_back(text);
	return static_cast<uint32_t>(m_Texts.size() - 1);
}

const CString& CKitStringTable::Get(uint32_t id) const
{
	static const CString empty;
	return id < m_Texts.size() ? m_Texts[id] : empty;
}

int CKitActor::FindNode(const CString& name) const
{
	for (uint32_t i = 0; i < m_Nodes.size(); ++i)
		if (m_Nodes[i].name == name)
			return static_cast<int>(i);
	return -1;
}

const SKitMesh* CKitActor::GetMesh(uint32_t lod, uint32_t node) const
{
	if (node >= m_Nodes.size() || lod >= m_Nodes[node].lodMeshes.size())
		return nullptr;
	return m_Nodes[node].lodMeshes[lod].get();
}

CKitMotion::CKitMotion(CAnimationSet* keys) : m_pKeys(keys)
{
	m_pKeys->AddRef();
}

CKitMotion::~CKitMotion()
{
	SafeRelease(m_pKeys);
}

const CString& CKitMotion::GetName() const
{
	return m_pKeys->GetName();
}

double CKitMotion::GetDuration() const
{
	return m_pKeys->GetPeriod();
}

// ---------------------------------------------------------------------------------------
// Importer

namespace
{
void AddNodes(const SXFrame& frame, int parent, std::vector<SKitNode>& nodes, std::vector<const SXFrame*>& frames)
{
	SKitNode node;
	node.name = frame.name;
	node.parent = parent;
	node.bindLocal = frame.transform;
	const CMatrix4x4& m = frame.transform;
	for (int r = 0; r < 3; ++r)
	{
		const float length = std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
		(r == 0 ? node.bindScale.x : r == 1 ? node.bindScale.y : node.bindScale.z) = length;
	}
	CMatrix4x4 rotation = m;
	for (int r = 0; r < 3; ++r)
	{
		const float length = r == 0 ? node.bindScale.x : r == 1 ? node.bindScale.y : node.bindScale.z;
		if (length > 0.0f)
			for (int c = 0; c < 3; ++c)
				rotation.m[r][c] /= length;
	}
	QuaternionFromMatrix(node.bindRotation, rotation);
	node.bindTranslation = CVector3{m.m[3][0], m.m[3][1], m.m[3][2]};
	node.lodMeshes.resize(1);
	nodes.push_back(std::move(node));
	frames.push_back(&frame);
	const int self = static_cast<int>(nodes.size() - 1);
	for (const SXFrame& child : frame.children)
		AddNodes(child, self, nodes, frames);
}

// Per vertex of the file, the influences of the skin (node, weight).
std::vector<std::vector<SKitInfluence>> FileInfluences(const SXMesh& mesh, const std::vector<SKitNode>& nodes,
                                                       std::vector<SKitNode>& writableNodes, CString& missing)
{
	std::vector<std::vector<SKitInfluence>> influences(mesh.positions.size());
	for (const SXSkinWeights& skin : mesh.skinWeights)
	{
		int node = -1;
		for (size_t i = 0; i < nodes.size() && node < 0; ++i)
			if (nodes[i].name == skin.boneName)
				node = static_cast<int>(i);
		if (node < 0)
		{
			missing = skin.boneName;
			continue;
		}
		writableNodes[static_cast<size_t>(node)].inverseBindPose = skin.offset;
		for (size_t i = 0; i < skin.vertices.size(); ++i)
			if (skin.weights[i] > 0.0f)
				influences[skin.vertices[i]].push_back({static_cast<uint32_t>(node), skin.weights[i]});
	}
	return influences;
}

std::unique_ptr<SKitMesh> MakeKitMesh(const SXMesh& source, uint32_t materialBase,
                                      const std::vector<std::vector<SKitInfluence>>& fileInfluences,
                                      const CKitActor& actor)
{
	auto mesh = std::make_unique<SKitMesh>();
	const size_t materialCount = std::max<size_t>(1, source.materials.size());
	for (size_t material = 0; material < materialCount; ++material)
	{
		SKitSubMesh sub;
		sub.material = materialBase + static_cast<uint32_t>(material);
		// A bone list the file gives is kept as it is.
		bool listGiven = false;
		for (const auto& [listMaterial, names] : source.subMeshBones)
			if (listMaterial == material)
			{
				listGiven = true;
				for (const CString& name : names)
					if (actor.FindNode(name) >= 0)
						sub.bones.push_back(static_cast<uint32_t>(actor.FindNode(name)));
			}
		sub.startVertex = static_cast<uint32_t>(mesh->positions.size());
		std::map<uint32_t, uint32_t> local;
		for (size_t t = 0; t < source.triangles.size() / 3; ++t)
		{
			if (source.triangleMaterials[t] != material)
				continue;
			for (int corner = 0; corner < 3; ++corner)
			{
				const uint32_t original = source.triangles[t * 3 + corner];
				auto [found, added] = local.emplace(original, static_cast<uint32_t>(mesh->positions.size()));
				if (added)
				{
					mesh->positions.push_back(source.positions[original]);
					mesh->normals.push_back(source.normals.empty() ? CVector3{0, 1, 0} : source.normals[original]);
					mesh->textureCoords.push_back(source.textureCoords.empty() ? 0.0f : source.textureCoords[original * 2]);
					mesh->textureCoords.push_back(source.textureCoords.empty() ? 0.0f
					                                                           : source.textureCoords[original * 2 + 1]);
					mesh->originalVertices.push_back(original);
					mesh->influenceStart.push_back(static_cast<uint32_t>(mesh->influences.size()));
					mesh->influenceCount.push_back(static_cast<uint32_t>(fileInfluences[original].size()));
					for (const SKitInfluence& influence : fileInfluences[original])
					{
						mesh->influences.push_back(influence);
						if (!listGiven &&
						    std::find(sub.bones.begin(), sub.bones.end(), influence.node) == sub.bones.end())
							sub.bones.push_back(influence.node);
					}
				}
				sub.indices.push_back(found->second);
			}
		}
		sub.vertexCount = static_cast<uint32_t>(mesh->positions.size()) - sub.startVertex;
		if (!sub.indices.empty())
			mesh->subMeshes.push_back(std::move(sub));
	}
	// Tangents: the direction of increasing u over each vertex's faces.
	mesh->tangents.assign(mesh->positions.size(), CVector4{});
	std::vector<CVector3> sums(mesh->positions.size());
	for (const SKitSubMesh& sub : mesh->subMeshes)
		for (size_t t = 0; t + 2 < sub.indices.size(); t += 3)
		{
			const uint32_t a = sub.indices[t], b = sub.indices[t + 1], c = sub.indices[t + 2];
			const CVector3 e1 = mesh->positions[b] - mesh->positions[a];
			const CVector3 e2 = mesh->positions[c] - mesh->positions[a];
			const float du1 = mesh->textureCoords[b * 2] - mesh->textureCoords[a * 2];
			const float dv1 = mesh->textureCoords[b * 2 + 1] - mesh->textureCoords[a * 2 + 1];
			const float du2 = mesh->textureCoords[c * 2] - mesh->textureCoords[a * 2];
			const float dv2 = mesh->textureCoords[c * 2 + 1] - mesh->textureCoords[a * 2 + 1];
			const float det = du1 * dv2 - du2 * dv1;
			if (std::fabs(det) < 1e-12f)
				continue;
			const CVector3 tangent = (1.0f / det) * (dv2 * e1 - dv1 * e2);
			for (uint32_t v : {a, b, c})
				sums[v] = sums[v] + tangent;
		}
	for (size_t v = 0; v < sums.size(); ++v)
	{
		const float length = sums[v].Length();
		mesh->tangents[v] = length > 0.0f ? CVector4{sums[v].x / length, sums[v].y / length, sums[v].z / length, 1.0f}
		                                  : CVector4{1.0f, 0.0f, 0.0f, 1.0f};
	}
	if (mesh->HasSkinning())
		mesh->deformers.push_back(EKitDeformer::Skinning);
	return mesh;
}
} // namespace

std::unique_ptr<CKitActor> CKitImporter::LoadActorFromText(const char* text, size_t size, const CString& name)
{
	SXFile file;
	CString error;
	if (!ReadXFile(text, size, file, error))
	{
		KitLog("Cannot read the actor " + name + ": " + error);
		return nullptr;
	}
	auto actor = std::make_unique<CKitActor>();
	actor->m_Name = name;
	std::vector<const SXFrame*> frames;
	for (const SXFrame& frame : file.frames)
		AddNodes(frame, -1, actor->m_Nodes, frames);
	if (actor->m_Nodes.empty())
	{
		KitLog("The actor " + name + " has no nodes");
		return nullptr;
	}
	for (size_t n = 0; n < frames.size(); ++n)
		for (const SXMesh& source : frames[n]->meshes)
		{
			CString missing;
			const auto influences = FileInfluences(source, actor->m_Nodes, actor->m_Nodes, missing);
			if (!missing.IsEmpty())
				KitLog("The actor " + name + " skins to a node it does not have: " + missing);
			const uint32_t materialBase = static_cast<uint32_t>(actor->m_Materials.size());
			for (const SXMaterial& material : source.materials)
			{
				SKitMaterial made;
				made.name = material.name;
				std::copy(material.diffuse, material.diffuse + 4, made.diffuse);
				if (!material.textureFile.IsEmpty())
					made.layers.push_back({LAYERTYPE_DIFFUSE, actor->m_Strings.Add(Stem(material.textureFile))});
				for (const auto& [type, texture] : material.layers)
					made.layers.push_back({ParseKitLayerType(type), actor->m_Strings.Add(Stem(texture))});
				actor->m_Materials.push_back(std::move(made));
			}
			if (source.materials.empty())
				actor->m_Materials.push_back(SKitMaterial());
			// A second mesh of one frame is not kept: a node has one mesh per level.
			if (!actor->m_Nodes[n].lodMeshes[0])
				actor->m_Nodes[n].lodMeshes[0] = MakeKitMesh(source, materialBase, influences, *actor);
		}
	return actor;
}

std::unique_ptr<CKitActor> CKitImporter::LoadActor(const CString& fileName)
{
	std::string path = fileName.GetStdString();
	std::replace(path.begin(), path.end(), '\\', '/');
	std::ifstream input(path, std::ios::binary);
	if (!input)
	{
		KitLog("Cannot open the actor file " + fileName);
		return nullptr;
	}
	const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
	return LoadActorFromText(text.data(), text.size(), fileName);
}

std::unique_ptr<CKitMotion> CKitImporter::LoadMotion(const CString& fileName)
{
	SXFile file;
	CString error;
	if (!ReadXFileFromDisc(fileName, file, error))
	{
		KitLog("Cannot read the motion " + error);
		return nullptr;
	}
	if (file.animationSets.empty())
	{
		KitLog("The motion file " + fileName + " has no animation set");
		return nullptr;
	}
	CAnimationSet* keys = new CAnimationSet(file.animationSets[0], file.ticksPerSecond);
	auto motion = std::make_unique<CKitMotion>(keys);
	keys->Release();
	return motion;
}

// ---------------------------------------------------------------------------------------
// Instances

CKitActorInstance::CKitActorInstance(const CKitActor& actor) : m_Actor(actor)
{
	const uint32_t nodes = actor.GetNumNodes();
	m_Local.resize(nodes);
	m_World.resize(nodes);
	m_Skinning.resize(nodes);
	m_Scale.resize(nodes);
	m_Translation.resize(nodes);
	m_Rotation.resize(nodes);
	m_Weight.resize(nodes);
	m_KeyedWeight.resize(nodes);
	m_MatrixKeyed.resize(nodes);
	for (SLayer& layer : m_Layers)
	{
		layer.nodes.reserve(nodes);
		layer.keyed.assign(nodes, 0);
	}
	Pose();
}

CKitActorInstance::~CKitActorInstance()
{
	Detach();
	// What hangs here hangs free from now on.
	for (CKitActorInstance* child : m_Attached)
		child->m_pAttachedTo = nullptr;
	m_Attached.clear();
	if (m_pManager)
		m_pManager->Forget(this);
}

void CKitActorInstance::PlayMotion(const CKitMotion* motion, const SKitPlayInfo& info)
{
	// The current layer becomes the one that blends out.
	std::swap(m_Layers[0], m_Layers[1]);
	SLayer& layer = m_Layers[0];
	layer.motion = motion;
	layer.info = info;
	layer.time = 0.0;
	layer.nodes.clear();
	std::fill(layer.keyed.begin(), layer.keyed.end(), 0);
	if (motion)
		for (uint32_t a = 0; a < motion->GetKeys().GetNumAnimations(); ++a)
		{
			const int node = m_Actor.FindNode(motion->GetKeys().GetAnimationName(a));
			layer.nodes.push_back(node);
			if (node >= 0)
				layer.keyed[static_cast<size_t>(node)] = 1;
		}
	m_BlendTime = m_Layers[1].motion ? info.blendInTime : 0.0f;
	m_BlendElapsed = 0.0f;
	layer.weight = m_BlendTime > 0.0f ? 0.0f : 1.0f;
	if (m_BlendTime <= 0.0f)
		m_Layers[1].motion = nullptr;
}

bool CKitActorInstance::HasMotionEnded() const
{
	const SLayer& layer = m_Layers[0];
	return layer.motion && !layer.info.loop && layer.time >= layer.motion->GetDuration();
}

void CKitActorInstance::Update(double timeStep, bool visible)
{
	++m_Updates;
	for (SLayer& layer : m_Layers)
	{
		if (!layer.motion)
			continue;
		layer.time += timeStep * layer.info.speed;
		if (!layer.info.loop)
			layer.time = std::min(layer.time, layer.motion->GetDuration());
	}
	if (m_Layers[1].motion)
	{
		m_BlendElapsed += static_cast<float>(timeStep);
		const float share = m_BlendTime > 0.0f ? std::min(1.0f, m_BlendElapsed / m_BlendTime) : 1.0f;
		m_Layers[0].weight = share;
		m_Layers[1].weight = 1.0f - share;
		if (share >= 1.0f)
			m_Layers[1].motion = nullptr;
	}
	if (visible)
		Pose();
}

void CKitActorInstance::Accumulate(size_t node, float w, const CVector3& scale, const CQuaternion& rotation,
                                   const CVector3& translation)
{
	CQuaternion& sum = m_Rotation[node];
	// Rotations are added on the side of the sphere of those already added.
	const float dot = sum.x * rotation.x + sum.y * rotation.y + sum.z * rotation.z + sum.w * rotation.w;
	const float signedWeight = dot < 0.0f ? -w : w;
	sum.x += signedWeight * rotation.x;
	sum.y += signedWeight * rotation.y;
	sum.z += signedWeight * rotation.z;
	sum.w += signedWeight * rotation.w;
	m_Scale[node] = m_Scale[node] + w * scale;
	m_Translation[node] = m_Translation[node] + w * translation;
	m_Weight[node] += w;
}

void CKitActorInstance::Pose()
{
	const uint32_t count = m_Actor.GetNumNodes();
	std::fill(m_Weight.begin(), m_Weight.end(), 0.0f);
	std::fill(m_KeyedWeight.begin(), m_KeyedWeight.end(), 0.0f);
	for (uint32_t n = 0; n < count; ++n)
	{
		m_Scale[n] = CVector3{};
		m_Translation[n] = CVector3{};
		m_Rotation[n] = CQuaternion{0.0f, 0.0f, 0.0f, 0.0f};
	}
	std::fill(m_MatrixKeyed.begin(), m_MatrixKeyed.end(), 0);
	CMatrix4x4 placement = MatrixFromScaleRotationTranslation(m_PlaceScale, m_PlaceRotation, m_PlacePosition);
	if (m_pAttachedTo && m_AttachedNode < m_pAttachedTo->m_World.size())
		placement = Multiplied(placement, m_pAttachedTo->m_World[m_AttachedNode]);
	for (const SLayer& layer : m_Layers)
	{
		if (!layer.motion || layer.weight <= 0.0f)
			continue;
		const CAnimationSet& keys = layer.motion->GetKeys();
		const double position = layer.info.loop ? keys.GetPeriodicPosition(layer.time) : layer.time;
		for (size_t a = 0; a < layer.nodes.size(); ++a)
		{
			const int node = layer.nodes[a];
			if (node < 0)
				continue;
			CVector3 scale;
			CVector3 translation;
			CQuaternion rotation;
			CMatrix4x4 matrix;
			if (keys.GetPose(static_cast<uint32_t>(a), position, scale, rotation, translation, matrix))
			{
				// Matrix keys are taken whole from the strongest layer.
				m_Local[static_cast<size_t>(node)] = matrix;
				m_MatrixKeyed[static_cast<size_t>(node)] = 1;
				continue;
			}
			Accumulate(static_cast<size_t>(node), layer.weight, scale, rotation, translation);
			m_KeyedWeight[static_cast<size_t>(node)] += layer.weight;
		}
		// The nodes this motion does not key hold their bind pose in its share.
		for (uint32_t n = 0; n < count; ++n)
			if (!layer.keyed[n])
			{
				const SKitNode& node = m_Actor.GetNode(n);
				Accumulate(n, layer.weight, node.bindScale, node.bindRotation, node.bindTranslation);
			}
	}
	for (uint32_t n = 0; n < count; ++n)
	{
		const SKitNode& node = m_Actor.GetNode(n);
		if (m_KeyedWeight[n] > 0.0f && m_Weight[n] > 0.0f)
		{
			const float inverse = 1.0f / m_Weight[n];
			CQuaternion q = m_Rotation[n];
			const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
			if (length > 0.0f)
			{
				q.x /= length;
				q.y /= length;
				q.z /= length;
				q.w /= length;
			}
			else
				q.SetIdentity();
			m_Local[n] = MatrixFromScaleRotationTranslation(inverse * m_Scale[n], q, inverse * m_Translation[n]);
		}
		else if (!m_MatrixKeyed[n])
			m_Local[n] = node.bindLocal;
		// Parents come before their children; the roots sit under the instance's placement.
		m_World[n] = node.parent >= 0 ? Multiplied(m_Local[n], m_World[static_cast<size_t>(node.parent)])
		                              : Multiplied(m_Local[n], placement);
		CMatrix4x4::Multiply(node.inverseBindPose, m_Skinning[n], m_World[n]);
	}
}

bool CKitActorInstance::AttachToNode(CKitActorInstance& child, uint32_t node)
{
	if (node >= m_World.size() || &child == this)
		return false;
	for (const CKitActorInstance* above = m_pAttachedTo; above; above = above->m_pAttachedTo)
		if (above == &child)
			return false;
	child.Detach();
	child.m_pAttachedTo = this;
	child.m_AttachedNode = node;
	m_Attached.push_back(&child);
	return true;
}

void CKitActorInstance::Detach()
{
	if (!m_pAttachedTo)
		return;
	auto& list = m_pAttachedTo->m_Attached;
	list.erase(std::remove(list.begin(), list.end(), this), list.end());
	m_pAttachedTo = nullptr;
	m_AttachedNode = 0;
}

bool CKitActorInstance::GetWorldBoundingBox(CVector3& low, CVector3& high) const
{
	bool any = false;
	auto grow = [&](const CVector4& at) {
		if (!any)
		{
			low = high = CVector3{at.x, at.y, at.z};
			any = true;
			return;
		}
		low = CVector3{std::min(low.x, at.x), std::min(low.y, at.y), std::min(low.z, at.z)};
		high = CVector3{std::max(high.x, at.x), std::max(high.y, at.y), std::max(high.z, at.z)};
	};
	for (uint32_t n = 0; n < m_Actor.GetNumNodes(); ++n)
	{
		const SKitMesh* mesh = m_Actor.GetMesh(0, n);
		if (!mesh)
			continue;
		for (size_t v = 0; v < mesh->positions.size(); ++v)
		{
			const CVector3& p = mesh->positions[v];
			const CVector4 point{p.x, p.y, p.z, 1.0f};
			if (!mesh->HasSkinning() || v >= mesh->influenceCount.size() || mesh->influenceCount[v] == 0)
			{
				grow(CMatrix4x4::TransformRow(point, m_World[n]));
				continue;
			}
			// A skinned vertex lies where its weighted bones put it.
			CVector4 sum;
			for (uint32_t k = 0; k < mesh->influenceCount[v]; ++k)
			{
				const SKitInfluence& influence = mesh->influences[mesh->influenceStart[v] + k];
				if (influence.node >= m_Skinning.size())
					continue;
				const CVector4 moved = CMatrix4x4::TransformRow(point, m_Skinning[influence.node]);
				sum.x += influence.weight * moved.x;
				sum.y += influence.weight * moved.y;
				sum.z += influence.weight * moved.z;
			}
			grow(sum);
		}
	}
	return any;
}

// ---------------------------------------------------------------------------------------
// Callback, schedule and manager

CKitUpdateCallback::~CKitUpdateCallback() = default;
CKitUpdateSchedule::~CKitUpdateSchedule() = default;

void CKitUpdateSchedule::Execute(CKitActorManager& manager, double timeStep)
{
	CKitUpdateCallback* callback = manager.GetCallback();
	for (uint32_t i = 0; i < manager.GetNumActorInstances(); ++i)
	{
		CKitActorInstance& instance = *manager.GetActorInstance(i);
		if (!callback)
		{
			instance.Update(timeStep, instance.GetIsVisible());
			continue;
		}
		callback->OnUpdateVisibilityFlags(instance, timeStep);
		callback->OnUpdate(instance, timeStep);
	}
}

CKitActorManager::CKitActorManager() : m_pSchedule(std::make_unique<CKitUpdateSchedule>())
{
}

CKitActorManager::~CKitActorManager()
{
	for (CKitActorInstance* instance : m_Instances)
		instance->SetManager(nullptr);
}

CKitActor* CKitActorManager::RegisterActor(std::unique_ptr<CKitActor> actor)
{
	if (!actor)
		return nullptr;
	m_Actors.push_back(std::move(actor));
	return m_Actors.back().get();
}

void CKitActorManager::UnregisterActor(const CKitActor* actor)
{
	m_Actors.erase(std::remove_if(m_Actors.begin(), m_Actors.end(),
	                              [actor](const std::unique_ptr<CKitActor>& held) { return held.get() == actor; }),
	               m_Actors.end());
}

std::unique_ptr<CKitActorInstance> CKitActorManager::CreateActorInstance(const CKitActor& actor)
{
	auto instance = std::make_unique<CKitActorInstance>(actor);
	instance->SetManager(this);
	m_Instances.push_back(instance.get());
	return instance;
}

void CKitActorManager::Forget(CKitActorInstance* instance)
{
	m_Instances.erase(std::remove(m_Instances.begin(), m_Instances.end(), instance), m_Instances.end());
}

void CKitActorManager::UpdateActorInstances(double timeStep)
{
	if (m_pSchedule)
		m_pSchedule->Execute(*this, timeStep);
	else
		CKitUpdateSchedule().Execute(*this, timeStep);
}

void CKitActorManager::RenderActorInstances()
{
	if (!m_pCallback)
		return;
	for (size_t i = 0; i < m_Instances.size(); ++i)
		if (m_Instances[i]->GetIsVisible())
			m_pCallback->OnRender(*m_Instances[i]);
}
