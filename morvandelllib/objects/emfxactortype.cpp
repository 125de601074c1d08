/*
 * Reads an actor type's settings, loads its actor and motions through the animation kit, and
 * converts the meshes into vertex and index buffers with textures and effects. Reading tokens only
 * stores names and numbers; Load then runs CreateResources, which reads the actor if none is held
 * and rebuilds the sub-meshes on each call. CreateInstance yields an object only once an actor has
 * loaded. A count of live objects per type, kept outside the type, decides whether
 * ReleaseResources also gives up the actor and motions or just the graphics resources.
 */
#include "objects/emfxactortype.h"

#include "files/keytable.h"
#include "files/reader.h"
#include "graphics/animationkit.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"
#include "graphics/vertexdeclaration.h"
#include "log/logstream.h"
#include "objects/emfxactorobject.h"

#include <algorithm>
#include <cstring>

namespace
{
// The offsets must follow SSkinnedVertex field by field: the last element starts at 64 and takes
// 16 bytes, which ends at the struct's 80. The bone indices are declared as floats because the
// struct stores them so.
const SVertexElement SKINNED_VERTEX_ELEMENTS[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TANGENT, 0},
    {0, 40, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 48, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
    {0, 64, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
    D3DDECL_END,
};

// The layer types whose textures a sub-mesh keeps, in its slot order.
const EKitLayerType TEXTURE_LAYERS[3] = {LAYERTYPE_DIFFUSE, LAYERTYPE_SPECULAR, LAYERTYPE_BUMP};
// The layer types of the material report, in its order.
const EKitLayerType REPORTED_LAYERS[] = {
    LAYERTYPE_UNKNOWN,       LAYERTYPE_AMBIENT,     LAYERTYPE_DIFFUSE, LAYERTYPE_SPECULAR, LAYERTYPE_OPACITY,
    LAYERTYPE_BUMP,          LAYERTYPE_SELFILLUM,   LAYERTYPE_SHINE,   LAYERTYPE_SHINESTRENGTH,
    LAYERTYPE_FILTERCOLOR,   LAYERTYPE_REFLECT,     LAYERTYPE_REFRACT, LAYERTYPE_ENVIRONMENT,
};

// When a material has several layers of one type, the first one wins. The pointer refers into the
// material and lives no longer than it.
const SKitMaterialLayer* FirstLayer(const SKitMaterial& material, EKitLayerType type)
{
	for (const SKitMaterialLayer& layer : material.layers)
		if (layer.type == type)
			return &layer;
	return nullptr;
}

// The live actor objects of each type: a type keeps its actor while any is alive.
std::map<const CEmfxActorType*, int>& LiveObjects()
{
	static std::map<const CEmfxActorType*, int> counts;
	return counts;
}
} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// CPrimitivesContainer, and unique_ptr needs the complete type to delete it.
SActorSubMesh::SActorSubMesh() = default;
SActorSubMesh::~SActorSubMesh() = default;

void SActorAnimationEntry::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<SActorAnimationEntry>;
	static constexpr Keys::Row rows[] = {
	    {"name", Keys::Value<&SActorAnimationEntry::name>},
	    {"file", Keys::Value<&SActorAnimationEntry::file>},
	    {"defaultAnimationTime", Keys::Value<&SActorAnimationEntry::defaultAnimationTime>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CPersistent::ReadToken(reader, key);
}

void SActorAttachEntry::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<SActorAttachEntry>;
	static constexpr Keys::Row rows[] = {
	    {"name", Keys::Value<&SActorAttachEntry::name>},
	    {"node", Keys::Value<&SActorAttachEntry::node>},
	    {"attachId", Keys::Value<&SActorAttachEntry::attachId>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CPersistent::ReadToken(reader, key);
}

// ---------------------------------------------------------------------------------------
// The type

CEmfxActorType::CEmfxActorType(CGraphics* graphics) : m_pGraphics(graphics)
{
}

CEmfxActorType::~CEmfxActorType()
{
	if (m_pGraphics)
		ReleaseSubMeshes(*m_pGraphics);
	SafeRelease(m_pDeclaration);
	if (m_pActor && GetKitManager() && LiveObjects()[this] == 0)
		GetKitManager()->GetActorManager().UnregisterActor(m_pActor);
	// The lookup above may have inserted a zero entry. Erasing it also keeps a later type
	// allocated at the same address from starting with an old count.
	LiveObjects().erase(this);
}

void CEmfxActorType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CEmfxActorType>;
	// "effect" fills the technique name, while "effectFile" names the file. The animation keys
	// append to one list, so their order in the block is kept.
	static constexpr Keys::Row rows[] = {
	    {"actorfile", Keys::Value<&CEmfxActorType::m_ActorFile>},
	    {"effectFile", Keys::Value<&CEmfxActorType::m_EffectFile>},
	    {"effect", Keys::Value<&CEmfxActorType::m_Technique>},
	    {"scale", Keys::Value<&CEmfxActorType::m_Scale>},
	    {"static", Keys::Value<&CEmfxActorType::m_Static>},
	    {"retargeting", Keys::Value<&CEmfxActorType::m_Retargeting>},
	    {"idle", [](CEmfxActorType& type, CReader& reader) { type.ReadNamedAnimation(reader, "idle"); }},
	    {"attack", [](CEmfxActorType& type, CReader& reader) { type.ReadNamedAnimation(reader, "attack"); }},
	    {"move", [](CEmfxActorType& type, CReader& reader) { type.ReadNamedAnimation(reader, "move"); }},
	    {"animation",
	     [](CEmfxActorType& type, CReader& reader) {
		     auto entry = std::make_unique<SActorAnimationEntry>();
		     reader.ReadObject(*entry);
		     type.m_Animations.push_back(std::move(entry));
	     }},
	    {"attach",
	     [](CEmfxActorType& type, CReader& reader) {
		     auto entry = std::make_unique<SActorAttachEntry>();
		     reader.ReadObject(*entry);
		     type.m_Attachments.push_back(std::move(entry));
	     }},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CObjectType::ReadToken(reader, key);
}

void CEmfxActorType::ReadNamedAnimation(CReader& reader, const char* name)
{
	// The short form has no time of its own, so defaultAnimationTime stays at 1.0.
	auto entry = std::make_unique<SActorAnimationEntry>();
	entry->name = name;
	reader.ReadString(entry->file);
	m_Animations.push_back(std::move(entry));
}

void CEmfxActorType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	CreateResources(graphics);
}

void CEmfxActorType::Unload(CGraphics& graphics)
{
	// The qualified name bypasses virtual dispatch, so an override in a derived class is not run
	// from here.
	CEmfxActorType::ReleaseResources(graphics);
}

void CEmfxActorType::ReleaseResources(CGraphics& graphics)
{
	// Sub-meshes and declaration go even while objects are alive; the sub-mesh list is then empty
	// until the next CreateResources.
	ReleaseSubMeshes(graphics);
	SafeRelease(m_pDeclaration);
	// Objects still alive keep the actor and the motions their kit instances play.
	if (LiveObjects()[this] > 0)
		return;
	// Motions and actor are dropped together, because both are read again only when
	// CreateResources finds no actor.
	m_AnimationMap.clear();
	if (m_pActor && GetKitManager())
		GetKitManager()->GetActorManager().UnregisterActor(m_pActor);
	m_pActor = nullptr;
}

void CEmfxActorType::ReleaseSubMeshes(CGraphics& graphics)
{
	for (const auto& subMesh : m_SubMeshes)
		for (int slot : subMesh->textures)
			if (slot >= 0)
				graphics.GetTextureHandler().ReleaseTexture(slot);
	m_SubMeshes.clear();
}

const CKitActor* CEmfxActorType::CreateResources(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	if (!m_pActor)
		ReadActorFile();
	// The old declaration is given back first, since the call below overwrites the pointer.
	SafeRelease(m_pDeclaration);
	CreateVertexDeclaration(graphics.GetDevice(), SKINNED_VERTEX_ELEMENTS, &m_pDeclaration);
	// The technique must be settled before the file name gets its default. With neither given,
	// this yields "avatar"; in the reverse order the technique would become the path of the
	// default effect file.
	if (m_Technique.IsEmpty())
		m_Technique = m_EffectFile.IsEmpty() ? CString(DEFAULT_TECHNIQUE) : m_EffectFile;
	if (m_EffectFile.IsEmpty())
		m_EffectFile = DEFAULT_EFFECT_FILE;
	// BuildSubMeshes appends to the list, so without this a second call would double every
	// sub-mesh and keep the old texture references.
	ReleaseSubMeshes(graphics);
	BuildSubMeshes(graphics, 0);
	return m_pActor;
}

void CEmfxActorType::ReadActorFile()
{
	if (m_ActorFile.IsEmpty())
		return;
	CKitManager* kit = GetKitManager();
	std::unique_ptr<CKitActor> actor = kit ? kit->GetImporter().LoadActor(m_ActorFile) : nullptr;
	if (!actor)
	{
		// A missing kit ends here too. The actor stays null, so the type gets no sub-meshes, and
		// the next CreateResources tries the file again.
		LOG_STREAM(LOG_KERNEL_DEBUG) << "Failed to read actor file: " << m_ActorFile << ".";
		return;
	}
	m_pActor = kit->GetActorManager().RegisterActor(std::move(actor));
	LoadAnimations();
	// One mesh with a deformer at the first detail level is enough to mark the whole type as
	// skinned.
	m_Skinned = false;
	for (uint32_t n = 0; n < m_pActor->GetNumNodes(); ++n)
		if (const SKitMesh* mesh = m_pActor->GetMesh(0, n))
			m_Skinned = m_Skinned || !mesh->deformers.empty();
}

void CEmfxActorType::LoadAnimations()
{
	CKitManager* kit = GetKitManager();
	for (const auto& entry : m_Animations)
	{
		if (entry->file.IsEmpty() || !kit)
			continue;
		std::unique_ptr<CKitMotion> motion = kit->GetImporter().LoadMotion(entry->file);
		// A motion that fails to load leaves no entry, so FindAnimation answers null for it. Among
		// entries with the same name, the last one that loads replaces the earlier ones.
		if (motion)
			m_AnimationMap[entry->name] = {std::move(motion), entry->defaultAnimationTime};
	}
}

const CKitMotion* CEmfxActorType::FindAnimation(const CString& name, float* defaultTime) const
{
	const auto found = m_AnimationMap.find(name);
	if (found == m_AnimationMap.end())
		return nullptr;
	if (defaultTime)
		*defaultTime = found->second.second;
	// The map keeps ownership, so the pointer is valid only until the motions are cleared or
	// replaced.
	return found->second.first.get();
}

void CEmfxActorType::ReportMaterial(uint32_t subMesh, uint32_t materialIndex) const
{
	if (materialIndex >= m_pActor->GetNumMaterials())
		return;
	const SKitMaterial& material = m_pActor->GetMaterial(materialIndex);
	for (EKitLayerType type : REPORTED_LAYERS)
		if (const SKitMaterialLayer* layer = FirstLayer(material, type))
			LOG_STREAM(LOG_APPLICATION_DEBUG) << "EMFX " << m_ActorFile << " (submesh:" << subMesh
			                                  << "): " << GetKitLayerTypeName(type) << " Exists\n"
			                                  << "------ material filename: "
			                                  << m_pActor->GetStringTable().Get(layer->textureNameId) << "\n";
}

void CEmfxActorType::BuildSubMeshes(CGraphics& graphics, uint32_t lod)
{
	if (!m_pActor)
		return;
	CDevice* device = graphics.GetDevice();
	for (uint32_t n = 0; n < m_pActor->GetNumNodes(); ++n)
	{
		const SKitMesh* mesh = m_pActor->GetMesh(lod, n);
		if (!mesh || mesh->positions.empty() || mesh->subMeshes.empty())
			continue;
		for (const SKitSubMesh& source : mesh->subMeshes)
		{
			auto record = std::make_unique<SActorSubMesh>();
			record->bones = source.bones;
			// Indices are rebased to the sub-mesh's own vertex buffer: with startVertex 100, index
			// 105 becomes 5. The offsets have to fit 16 bits.
			for (uint32_t index : source.indices)
				record->indices.push_back(static_cast<uint16_t>(index - source.startVertex));
			record->vertices.resize(source.vertexCount);
			for (uint32_t i = 0; i < source.vertexCount; ++i)
			{
				const uint32_t v = source.startVertex + i;
				SSkinnedVertex& vertex = record->vertices[i];
				// Zeroing leaves weight 0 in the blend slots that are not filled below, and in all
				// four for a static type or an unskinned mesh.
				std::memset(&vertex, 0, sizeof(vertex));
				std::memcpy(vertex.position, &mesh->positions[v], 12);
				std::memcpy(vertex.normal, &mesh->normals[v], 12);
				std::memcpy(vertex.tangent, &mesh->tangents[v], 16);
				vertex.textureCoords[0] = mesh->textureCoords[v * 2];
				vertex.textureCoords[1] = mesh->textureCoords[v * 2 + 1];
				if (m_Static || !mesh->HasSkinning())
					continue;
				// Only the first four influences are used, in the mesh's order, and their weights
				// are not rescaled.
				const uint32_t count = std::min<uint32_t>(4, mesh->influenceCount[v]);
				for (uint32_t k = 0; k < count; ++k)
				{
					const SKitInfluence& influence = mesh->influences[mesh->influenceStart[v] + k];
					// The vertex stores a position in the sub-mesh's bone list, not the node
					// number: with bones 7, 12, 3, an influence of node 12 gets 1.0. A node
					// outside the list is marked with 255.
					const auto at = std::find(source.bones.begin(), source.bones.end(), influence.node);
					vertex.blendIndices[k] =
					    at == source.bones.end() ? 255.0f : static_cast<float>(at - source.bones.begin());
					vertex.blendWeights[k] = influence.weight;
				}
			}
			// Without a device the container stays null, but the record still keeps its vertices
			// and indices.
			if (device)
			{
				// The declaration gains one reference for each container it is passed to, besides
				// the type's own.
				record->container = std::make_unique<CPrimitivesContainer>(true);
				if (m_pDeclaration)
					m_pDeclaration->AddRef();
				record->container->CreateVertices(m_pDeclaration, *device, static_cast<int>(source.vertexCount),
				                                  static_cast<int>(sizeof(SSkinnedVertex)), 0, false, false);
				if (void* bytes = record->container->LockVertices())
				{
					std::memcpy(bytes, record->vertices.data(), record->vertices.size() * sizeof(SSkinnedVertex));
					record->container->UnlockVertices();
				}
				record->container->CreateIndices(*device, static_cast<int>(record->indices.size()), true);
				if (void* bytes = record->container->LockIndices())
				{
					std::memcpy(bytes, record->indices.data(), record->indices.size() * sizeof(uint16_t));
					record->container->UnlockIndices();
				}
			}
			// The record is pushed last, so the current size is the index it will have.
			const uint32_t number = static_cast<uint32_t>(m_SubMeshes.size());
			ReportMaterial(number, source.material);
			// A material number out of range leaves the defaults: texture slots at -1, effect id 0
			// and no technique name.
			if (source.material < m_pActor->GetNumMaterials())
			{
				const SKitMaterial& material = m_pActor->GetMaterial(source.material);
				for (int slot = 0; slot < 3; ++slot)
				{
					const SKitMaterialLayer* layer = FirstLayer(material, TEXTURE_LAYERS[slot]);
					if (!layer)
						continue;
					// The actor file supplies the bare name: "soldier" becomes
					// "gfx\anims\soldier.tga".
					const CString file =
					    CString(TEXTURE_FOLDER) + m_pActor->GetStringTable().Get(layer->textureNameId) + ".tga";
					// A texture that cannot be found is only logged; the slot keeps the handle,
					// and ReleaseSubMeshes releases it when it is 0 or more.
					record->textures[slot] = graphics.GetTextureHandler().LoadTexture(file, true);
					if (!graphics.GetTextureHandler().GetTexture(record->textures[slot]))
						LOG_STREAM(LOG_MORVANDELL_ERROR)
						    << "Bad texture: " << file << " in EMFX actor file " << m_ActorFile;
				}
				record->effectId = graphics.GetEffectHandler().LoadEffect(m_EffectFile, m_Technique, device);
				const CEffect* effect = graphics.GetEffectHandler().GetEffect(record->effectId);
				if (effect && !material.name.IsEmpty() && effect->GetTechniqueByName(material.name.GetCharPtr()))
					record->technique = material.name;
			}
			m_SubMeshes.push_back(std::move(record));
		}
	}
}

void CEmfxActorType::ApplyVertexDeclaration(CDevice& device) const
{
	device.SetVertexDeclaration(m_pDeclaration);
}

CGraphicalObject* CEmfxActorType::CreateInstance(CGraphics& graphics)
{
	CKitManager* kit = GetKitManager();
	if (!m_pActor || !kit)
		return nullptr;
	// All objects of the type share the one actor, while each owns the kit instance made for it
	// here.
	return new CEMFXActorObject(&graphics, this, kit->GetActorManager().CreateActorInstance(*m_pActor));
}

void CEmfxActorType::CountLiveObject(const CEmfxActorType* type, int change)
{
	// An unlisted type starts at 0, so the first object brings its count to 1.
	LiveObjects()[type] += change;
}
