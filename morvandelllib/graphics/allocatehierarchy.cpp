/*
 * Builds and frees the frames and mesh containers of a loaded model hierarchy. CreateMeshContainer
 * takes references on the mesh and skin it is given, loads the material textures through the
 * texture handler and, for a skinned mesh, has GenerateSkinnedMesh derive the mesh to draw from
 * the loaded one. That step also settles which attribute groups need software vertex processing,
 * or whether the whole mesh does. DestroyMeshContainer gives back the references and texture slots
 * gathered on the way, so a container has to end there and not with a plain delete.
 */
#include "graphics/allocatehierarchy.h"

#include "graphics/effect.h"
#include "graphics/mesh.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"
#include "platform/systeminterface.h"

#include <algorithm>
#include <atomic>

namespace
{
// Set once the software-skinning message has been logged: it is logged once per process.
std::atomic<bool> s_InfluenceMessageLogged{false};
} // namespace

// Drops no references: the meshes, skin and bone combinations are counted pointers that
// DestroyMeshContainer releases beforehand.
SHierarchyMeshContainer::~SHierarchyMeshContainer() = default;

CAllocateHierarchy::CAllocateHierarchy(CTextureHandler* handler, CEffect* modelEffect, const CString& folder)
    : effect(modelEffect), textureHandler(handler), textureFolder(folder)
{
}

bool CAllocateHierarchy::HasLoggedInfluenceMessage()
{
	return s_InfluenceMessageLogged.load();
}

HRESULT CAllocateHierarchy::CreateFrame(const CString& name, SFrame** frame)
{
	if (!frame)
		return D3DERR_INVALIDCALL;
	SHierarchyFrame* made = new SHierarchyFrame();
	made->name = name;
	*frame = made;
	return D3D_OK;
}

HRESULT CAllocateHierarchy::DestroyFrame(SFrame* frame)
{
	delete frame;
	return D3D_OK;
}

// The downcast requires a container made by CreateMeshContainer; null is accepted and does
// nothing.
HRESULT CAllocateHierarchy::DestroyMeshContainer(SMeshContainer* base)
{
	SHierarchyMeshContainer* container = static_cast<SHierarchyMeshContainer*>(base);
	if (!container)
		return D3D_OK;
	// textureSlots gained one entry per LoadTexture call, normal maps included, so the releases
	// pair with the loads even when two materials share a file.
	if (textureHandler)
		for (int slot : container->textureSlots)
			if (slot >= 0)
				textureHandler->ReleaseTexture(slot);
	SafeRelease(container->mesh);
	SafeRelease(container->loadedMesh);
	SafeRelease(container->skinInfo);
	SafeRelease(container->boneCombinations);
	delete container;
	return D3D_OK;
}

// Needs container.materials and container.textures already sized, as both are indexed by material.
// The material's file name ends up as the full path, or empty when no texture was loaded.
void CAllocateHierarchy::LoadMaterialTexture(SHierarchyMeshContainer& container, uint32_t material)
{
	CString& name = container.materials[material].textureFilename;
	const CString full = textureFolder + name;
	if (name.IsEmpty() || !textureHandler || !GetSystemInterface()->FileExists(full))
	{
		name = CString();
		return;
	}
	diffuseTextureSlot = textureHandler->LoadTexture(full, true);
	container.textureSlots.push_back(diffuseTextureSlot);
	container.textures[material] = textureHandler->FindTexture(full);
	name = full;

	// A texture of this name only has its size recorded; it returns before the effect parameters
	// are touched.
	if (GetFileNamePart(full) == "text.tga")
	{
		if (const CTexture* texture = container.textures[material])
		{
			textTextureWidth = static_cast<uint16_t>(texture->GetWidth());
			textTextureHeight = static_cast<uint16_t>(texture->GetHeight());
		}
		return;
	}
	if (!effect)
		return;
	if (const D3DXHANDLE tex1 = effect->GetParameterByName(0, "tex1"))
	{
		// "tank_color.dds" -> "tank_normal.dds": the five characters before a
		// four-character extension become "normal".
		if (full.GetLength() >= 9)
		{
			// With the 14 characters of "tank_color.dds", the first 14 - 9 = 5 give "tank_" and
			// those from 10 on give ".dds".
			const CString normalName =
			    full.Mid(0, full.GetLength() - 9) + "normal" + full.Mid(full.GetLength() - 4, full.GetLength());
			normalTextureSlot = textureHandler->LoadTexture(normalName, true);
			container.textureSlots.push_back(normalTextureSlot);
			effect->SetTexture(tex1, textureHandler->GetTexture(normalTextureSlot));
		}
	}
	// The effect is shared by all materials, so after several of them tex0 holds the last diffuse
	// texture set here.
	if (const D3DXHANDLE tex0 = effect->GetParameterByName(0, "tex0"))
		effect->SetTexture(tex0, textureHandler->GetTexture(diffuseTextureSlot));
}

HRESULT CAllocateHierarchy::CreateMeshContainer(const CString& name, CMesh* mesh,
                                                const std::vector<SMeshMaterial>& materials,
                                                const uint32_t* adjacency, CSkinInfo* skinInfo,
                                                SMeshContainer** result)
{
	if (!result || !mesh)
		return D3DERR_INVALIDCALL;
	*result = nullptr;
	SHierarchyMeshContainer* container = new SHierarchyMeshContainer();
	container->name = name;
	CDevice* device = mesh->GetDevice();
	const uint32_t faces = mesh->GetNumFaces();
	container->mesh = mesh;
	mesh->AddRef();

	// At least one material exists even for an empty list; that one is a default material with a
	// null texture.
	container->numMaterials = std::max<uint32_t>(1, static_cast<uint32_t>(materials.size()));
	container->textures.assign(container->numMaterials, nullptr);
	if (adjacency)
		container->adjacency.assign(adjacency, adjacency + static_cast<size_t>(faces) * 3);
	if (materials.empty())
		container->materials.assign(1, SMeshMaterial());
	else
	{
		container->materials = materials;
		for (uint32_t i = 0; i < container->numMaterials; ++i)
			LoadMaterialTexture(*container, i);
	}

	if (skinInfo)
	{
		container->skinInfo = skinInfo;
		skinInfo->AddRef();
		// A skinned container holds the same mesh twice, with a reference for each pointer,
		// because GenerateSkinnedMesh releases and replaces mesh while loadedMesh stays as its
		// source.
		container->loadedMesh = mesh;
		mesh->AddRef();
		const uint32_t bones = skinInfo->GetNumBones();
		container->boneOffsetMatrices.resize(bones);
		container->boneMatrixPointers.assign(bones, nullptr);
		for (uint32_t bone = 0; bone < bones; ++bone)
			container->boneOffsetMatrices[bone] = skinInfo->GetBoneOffsetMatrix(bone);
		// The result is not passed on: a skin that cannot be converted still yields a container
		// and D3D_OK.
		GenerateSkinnedMesh(container, device);
	}
	*result = container;
	return D3D_OK;
}

HRESULT CAllocateHierarchy::GenerateSkinnedMesh(SHierarchyMeshContainer* container, CDevice* device)
{
	if (!container || !container->skinInfo || !container->loadedMesh)
		return D3D_OK;
	SCaps caps;
	if (device)
		device->GetDeviceCaps(caps);
	// Results of an earlier run are dropped first, so this can run again on the same container.
	SafeRelease(container->mesh);
	SafeRelease(container->boneCombinations);
	container->softwareSkinning = false;

	CMesh* blended = nullptr;
	const HRESULT hr = container->skinInfo->ConvertToBlendedMesh(
	    *container->loadedMesh, D3DXMESH_MANAGED | D3DXMESHOPT_VERTEXCACHE, container->adjacency.data(), nullptr,
	    nullptr, nullptr, &container->maxFaceInfluences, &container->attributeGroupCount, &container->boneCombinations,
	    &blended);
	// A device that blends no matrices at all has the vertices moved on the processor.
	const bool noBlending = hr == D3D_OK && caps.maxVertexBlendMatrices == 0;
	if (hr == D3DXERR_TOOMANYINFLUENCES || noBlending)
	{
		if (noBlending)
		{
			// Here the conversion succeeded, so its outputs must be released before the unblended
			// clone takes their place.
			SafeRelease(blended);
			SafeRelease(container->boneCombinations);
		}
		else if (!s_InfluenceMessageLogged.exchange(true))
			LOG_STREAM(LOG_KERNEL_RELEASE) << "To many influences!! Using software skinning instead!";
		container->softwareSkinning = true;
		const HRESULT cloned = container->loadedMesh->CloneMeshFVF(
		    D3DXMESH_MANAGED, container->loadedMesh->GetFVF(), device, &container->mesh);
		if (cloned != D3D_OK)
			return cloned;
		// The clone is not split by bone combinations, so its groups are counted from its own
		// attribute table.
		container->attributeTable = container->mesh->GetAttributeTable();
		container->attributeGroupCount = static_cast<uint32_t>(container->attributeTable.size());
		return D3D_OK;
	}
	if (hr != D3D_OK)
	{
		// Nothing drawable: the container keeps its loaded mesh and skin, and draws nothing.
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "The skinned mesh " << container->name << " of " << m_FileName
		                                 << " cannot be made drawable (error " << hr << ")";
		container->attributeGroupCount = 0;
		container->firstSoftwareAttribute = 0;
		return hr;
	}
	container->mesh = blended;
	// Starts as the group count, meaning no group needs software. With a limit of 2 and groups
	// using 2, 2, 3 and 1 bones, the loop stops at index 2.
	container->firstSoftwareAttribute = static_cast<int>(container->attributeGroupCount);
	const auto& combinations = container->boneCombinations->combinations;
	for (uint32_t i = 0; i < container->attributeGroupCount; ++i)
	{
		uint32_t used = 0;
		for (uint32_t k = 0; k < container->maxFaceInfluences; ++k)
			if (combinations[i].boneIds[k] != UNUSED_BONE)
				++used;
		if (used > caps.maxVertexBlendMatrices)
		{
			container->firstSoftwareAttribute = static_cast<int>(i);
			break;
		}
	}
	if (container->firstSoftwareAttribute < static_cast<int>(container->attributeGroupCount))
	{
		CMesh* software = nullptr;
		if (blended->CloneMeshFVF(blended->GetOptions() | D3DXMESH_SOFTWAREPROCESSING, blended->GetFVF(), device,
		                          &software) == D3D_OK)
		{
			// The blended mesh is the source of the clone, so it is released only once the clone
			// exists.
			SafeRelease(container->mesh);
			container->mesh = software;
		}
	}
	return D3D_OK;
}
