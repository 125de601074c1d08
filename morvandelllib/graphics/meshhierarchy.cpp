/*
 * Turns X-file data into a tree of frames with mesh containers, made through the caller's
 * allocator, and optionally an animation controller that drives the frames. Both loaders parse
 * into an SXFile and pass it to BuildHierarchy, which calls MakeFrame for each top-level frame;
 * that in turn builds meshes and skins and recurses into the children. Frames are complete before
 * the controller is made, because it is given the addresses of their matrices. When a step fails,
 * FrameDestroy takes down what was built so far.
 */
#include "graphics/meshhierarchy.h"

#include "graphics/animationcontroller.h"
#include "graphics/mesh.h"
#include "graphics/xfile.h"

#include <cstring>

namespace
{
constexpr uint32_t FRAME_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
// The tracks and events of a loaded model's controller.
constexpr uint32_t LOADED_TRACKS = 2;
constexpr uint32_t LOADED_EVENTS = 30;

// The mesh as drawn: position, normal and texture coordinates per vertex, the faces
// sorted by material.
CMesh* MakeMesh(const SXMesh& data, uint32_t options, CDevice* device, std::vector<uint32_t>& adjacency)
{
	// Returns null when Create refuses the sizes, for example for a mesh without positions.
	// Normals and texture coordinates, when present, must cover every position, and
	// triangleMaterials every triangle; absent ones stay zero from Create.
	CMesh* mesh = nullptr;
	const uint32_t faces = static_cast<uint32_t>(data.triangles.size() / 3);
	if (CMesh::Create(faces, static_cast<uint32_t>(data.positions.size()), options, FRAME_FVF, device, &mesh) != D3D_OK)
		return nullptr;
	const SVertexLayout layout(FRAME_FVF);
	for (size_t v = 0; v < data.positions.size(); ++v)
	{
		uint8_t* vertex = mesh->GetVertices() + v * layout.stride;
		std::memcpy(vertex, &data.positions[v], 12);
		if (!data.normals.empty())
			std::memcpy(vertex + layout.normal, &data.normals[v], 12);
		if (!data.textureCoords.empty())
			std::memcpy(vertex + layout.texture, &data.textureCoords[v * 2], 8);
	}
	std::memcpy(mesh->GetIndices(), data.triangles.data(), data.triangles.size() * sizeof(uint32_t));
	for (uint32_t face = 0; face < faces; ++face)
		mesh->GetAttributes()[face] = data.triangleMaterials[face];
	// Adjacency is worked out in file order and then handed to the sort, which moves and renumbers
	// it, so the caller gets neighbours that match the sorted faces.
	adjacency = mesh->GenerateAdjacency();
	mesh->SortByAttribute(&adjacency);
	return mesh;
}

// Gives null for a mesh without skin weights. The vertex numbers of the file can be used as they
// are, since sorting the mesh reorders faces only.
CSkinInfo* MakeSkin(const SXMesh& data)
{
	if (data.skinWeights.empty())
		return nullptr;
	CSkinInfo* skin = new CSkinInfo(static_cast<uint32_t>(data.positions.size()), FRAME_FVF);
	for (const SXSkinWeights& weights : data.skinWeights)
	{
		CSkinInfo::SBone bone;
		bone.name = weights.boneName;
		bone.offset = weights.offset;
		bone.vertices = weights.vertices;
		bone.weights = weights.weights;
		skin->AddBone(bone);
	}
	return skin;
}

// The result is written only once the whole subtree stands. On failure it stays null, so the
// parent's or sibling's link never points at a destroyed frame when the caller cleans up its own
// part.
HRESULT MakeFrame(const SXFrame& data, uint32_t options, CDevice* device, IAllocateHierarchy* allocator,
                  SFrame** result)
{
	*result = nullptr;
	SFrame* frame = nullptr;
	HRESULT hr = allocator->CreateFrame(data.name, &frame);
	// An allocator that reports success but gives no frame is treated as a failure.
	if (hr != D3D_OK || !frame)
		return hr != D3D_OK ? hr : E_FAIL;
	frame->transformationMatrix = data.transform;
	// link points at the pointer to fill next, first the frame's own and then each container's, so
	// containers keep file order without a special case for the first.
	SMeshContainer** link = &frame->meshContainer;
	for (const SXMesh& meshData : data.meshes)
	{
		// A mesh without triangles is skipped, because Create refuses zero faces and that would
		// fail the whole load.
		if (meshData.triangles.empty())
			continue;
		std::vector<uint32_t> adjacency;
		CMesh* mesh = MakeMesh(meshData, options, device, adjacency);
		if (!mesh)
		{
			// Frees the frame together with the containers already linked to it. The walk follows
			// all its links, so those not yet set have to be null from CreateFrame.
			FrameDestroy(frame, allocator);
			return E_OUTOFMEMORY;
		}
		std::vector<SMeshMaterial> materials;
		for (const SXMaterial& source : meshData.materials)
		{
			SMeshMaterial material;
			std::memcpy(material.diffuse, source.diffuse, sizeof(material.diffuse));
			material.power = source.power;
			std::memcpy(material.specular, source.specular, sizeof(material.specular));
			std::memcpy(material.emissive, source.emissive, sizeof(material.emissive));
			material.textureFilename = source.textureFile;
			materials.push_back(material);
		}
		CSkinInfo* skin = MakeSkin(meshData);
		SMeshContainer* container = nullptr;
		// The adjacency is a local vector, so an allocator that wants to keep it must copy it
		// during this call.
		hr = allocator->CreateMeshContainer(meshData.name, mesh, materials, adjacency.data(), skin, &container);
		// The local references are given up whether or not the call succeeded; a container that
		// keeps the mesh or skin has to hold its own.
		SafeRelease(mesh);
		SafeRelease(skin);
		if (hr != D3D_OK || !container)
		{
			FrameDestroy(frame, allocator);
			return hr != D3D_OK ? hr : E_FAIL;
		}
		*link = container;
		link = &container->nextMeshContainer;
	}
	SFrame** child = &frame->firstChild;
	for (const SXFrame& childData : data.children)
	{
		hr = MakeFrame(childData, options, device, allocator, child);
		if (hr != D3D_OK)
		{
			FrameDestroy(frame, allocator);
			return hr;
		}
		// The next child is hung on the sibling link of the one just made, which is non-null
		// whenever MakeFrame succeeds.
		child = &(*child)->sibling;
	}
	*result = frame;
	return D3D_OK;
}

// Walks siblings in the loop and children by recursion. Frames without a name are passed over, as
// animations find their output by name, but their children are still visited.
void RegisterOutputs(SFrame* frame, CAnimationController& controller)
{
	for (; frame; frame = frame->sibling)
	{
		if (!frame->name.IsEmpty())
			controller.RegisterAnimationOutput(frame->name, &frame->transformationMatrix);
		RegisterOutputs(frame->firstChild, controller);
	}
}

// Top-level frames become siblings and the first is the root. Without any frame the result is
// D3DXERR_INVALIDDATA, which the loaders turn into their own message.
HRESULT BuildHierarchy(const SXFile& file, uint32_t options, CDevice* device, IAllocateHierarchy* allocator,
                       SFrame** root, CAnimationController** controller)
{
	SFrame* first = nullptr;
	SFrame** link = &first;
	for (const SXFrame& frameData : file.frames)
	{
		const HRESULT hr = MakeFrame(frameData, options, device, allocator, link);
		if (hr != D3D_OK)
		{
			FrameDestroy(first, allocator);
			return hr;
		}
		link = &(*link)->sibling;
	}
	if (!first)
		return D3DXERR_INVALIDDATA;
	// A file without animation sets succeeds with the controller left null, so callers must check
	// it.
	if (controller && !file.animationSets.empty())
	{
		// Counting all frames, named or not, gives an output limit that registering the named ones
		// cannot exceed.
		CAnimationController* made = new CAnimationController(
		    FrameCount(first), static_cast<uint32_t>(file.animationSets.size()), LOADED_TRACKS, LOADED_EVENTS);
		RegisterOutputs(first, *made);
		for (const SXAnimationSet& setData : file.animationSets)
		{
			CAnimationSet* set = new CAnimationSet(setData, file.ticksPerSecond);
			made->RegisterAnimationSet(set);
			// Drops the creating reference, leaving the set to the controller.
			set->Release();
		}
		// The first set plays on track 0.
		CAnimationSet* first_set = nullptr;
		made->GetAnimationSet(0, &first_set);
		made->SetTrackAnimationSet(0, first_set);
		made->SetTrackEnable(0, true);
		SafeRelease(first_set);
		*controller = made;
	}
	*root = first;
	return D3D_OK;
}
} // namespace

// The outputs are nulled before parsing, so a failed load leaves no stale pointers. Both
// controller and error may be null.
HRESULT LoadMeshHierarchyFromXInMemory(const char* text, size_t size, const CString& name, uint32_t options,
                                       CDevice* device, IAllocateHierarchy* allocator, SFrame** root,
                                       CAnimationController** controller, CString* error)
{
	if (!allocator || !root)
		return D3DERR_INVALIDCALL;
	*root = nullptr;
	if (controller)
		*controller = nullptr;
	SXFile file;
	CString message;
	if (!ReadXFile(text, size, file, message))
	{
		if (error)
			*error = name + ", " + message;
		return D3DXERR_INVALIDDATA;
	}
	const HRESULT hr = BuildHierarchy(file, options, device, allocator, root, controller);
	// error is written only on failure; after success it keeps its earlier content.
	if (hr != D3D_OK && error)
		*error = name + ": " + (hr == D3DXERR_INVALIDDATA ? "no frame or mesh" : "the hierarchy cannot be made");
	return hr;
}

HRESULT LoadMeshHierarchyFromX(const CString& fileName, uint32_t options, CDevice* device,
                               IAllocateHierarchy* allocator, SFrame** root, CAnimationController** controller,
                               CString* error)
{
	if (!allocator || !root)
		return D3DERR_INVALIDCALL;
	*root = nullptr;
	if (controller)
		*controller = nullptr;
	SXFile file;
	CString message;
	if (!ReadXFileFromDisc(fileName, file, message))
	{
		// The message is passed on unchanged here, while the in-memory loader puts the given name
		// in front of it.
		if (error)
			*error = message;
		return D3DXERR_INVALIDDATA;
	}
	const HRESULT hr = BuildHierarchy(file, options, device, allocator, root, controller);
	if (hr != D3D_OK && error)
		*error = fileName + ": " + (hr == D3DXERR_INVALIDDATA ? "no frame or mesh" : "the hierarchy cannot be made");
	return hr;
}

// Searches depth first: a frame, then its children, then its next sibling. With duplicate names
// the first in that order is returned; a null root gives null.
SFrame* FrameFind(SFrame* root, const CString& name)
{
	for (SFrame* frame = root; frame; frame = frame->sibling)
	{
		if (frame->name == name)
			return frame;
		if (SFrame* found = FrameFind(frame->firstChild, name))
			return found;
	}
	return nullptr;
}

// Also destroys the siblings of the frame given, so a frame still linked into a tree takes those
// after it along. A null root is accepted and does nothing.
HRESULT FrameDestroy(SFrame* root, IAllocateHierarchy* allocator)
{
	if (!allocator)
		return D3DERR_INVALIDCALL;
	while (root)
	{
		// The links are read before the node that holds them is destroyed. Children and containers
		// go before their frame for the same reason.
		SFrame* next = root->sibling;
		FrameDestroy(root->firstChild, allocator);
		SMeshContainer* container = root->meshContainer;
		while (container)
		{
			SMeshContainer* nextContainer = container->nextMeshContainer;
			allocator->DestroyMeshContainer(container);
			container = nextContainer;
		}
		allocator->DestroyFrame(root);
		root = next;
	}
	return D3D_OK;
}

// Counts siblings of the root as well: a root with two children and one sibling gives 1 + 2 + 1 =
// 4.
uint32_t FrameCount(const SFrame* root)
{
	uint32_t count = 0;
	for (const SFrame* frame = root; frame; frame = frame->sibling)
		count += 1 + FrameCount(frame->firstChild);
	return count;
}
