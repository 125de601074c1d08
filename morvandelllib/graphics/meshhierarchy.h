#pragma once
// Frame hierarchies of ".x" models: the frame and mesh-container records, the
// allocator interface through which a loader creates them (so that the owner of the
// model decides what a frame and a container hold), the loader, and the frame
// lookups.
//
//     CAllocateHierarchy allocator(...);
//     SFrame* root = nullptr;
//     if (LoadMeshHierarchyFromX("gfx/anims/soldier.x", D3DXMESH_MANAGED, device, &allocator, &root, nullptr, &error) == D3D_OK)
//         ... FrameFind(root, "Hand") ...
//     FrameDestroy(root, &allocator);

#include "core/string.h"
#include "graphics/dxtypes.h"
#include "graphics/mathtypes.h"

#include <cstdint>
#include <vector>

class CAnimationController;
class CDevice;
class CMesh;
class CSkinInfo;
struct SXMaterial;

// A frame: its name, its transformation relative to its parent, its meshes, its next
// sibling and its first child. Allocators extend it with what they need.
struct SFrame
{
	virtual ~SFrame() = default;
	CString name;
	CMatrix4x4 transformationMatrix = CMatrix4x4::Identity();
	struct SMeshContainer* meshContainer = nullptr;
	SFrame* sibling = nullptr;
	SFrame* firstChild = nullptr;
};

// A material of a mesh container: its colours, and the texture file name (empty: none).
struct SMeshMaterial
{
	float diffuse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	float power = 0.0f;
	float specular[3] = {0.0f, 0.0f, 0.0f};
	float emissive[3] = {0.0f, 0.0f, 0.0f};
	CString textureFilename;
};

// A mesh of a frame: its name, the mesh, its materials, the adjacency (three entries
// per face), the skin information (null for a rigid mesh) and the next container of the
// same frame. Allocators extend it.
struct SMeshContainer
{
	virtual ~SMeshContainer() = default;
	CString name;
	CMesh* mesh = nullptr;
	std::vector<SMeshMaterial> materials;
	uint32_t numMaterials = 0;
	std::vector<uint32_t> adjacency;
	CSkinInfo* skinInfo = nullptr;
	SMeshContainer* nextMeshContainer = nullptr;
};

// What a loader calls to make and free the records of a hierarchy.
class IAllocateHierarchy
{
public:
	virtual ~IAllocateHierarchy() = default;
	virtual HRESULT CreateFrame(const CString& name, SFrame** frame) = 0;
	// The mesh is the loaded one (the container takes its own reference); materials
	// may be empty; the skin information is null for rigid meshes.
	virtual HRESULT CreateMeshContainer(const CString& name, CMesh* mesh, const std::vector<SMeshMaterial>& materials,
	                                    const uint32_t* adjacency, CSkinInfo* skinInfo,
	                                    SMeshContainer** container) = 0;
	virtual HRESULT DestroyFrame(SFrame* frame) = 0;
	virtual HRESULT DestroyMeshContainer(SMeshContainer* container) = 0;
};

// Loads the model file into a hierarchy made by the allocator. Several top-level frames
// are siblings of the first, which is returned. With a controller asked for, the
// model's animation sets are registered in a new controller (null when it has none).
// On failure nothing is kept, and error names the file and line.
HRESULT LoadMeshHierarchyFromX(const CString& fileName, uint32_t options, CDevice* device,
                               IAllocateHierarchy* allocator, SFrame** root, CAnimationController** controller,
                               CString* error = nullptr);
// The same from a model text in memory (name: for messages).
HRESULT LoadMeshHierarchyFromXInMemory(const char* text, size_t size, const CString& name, uint32_t options,
                                       CDevice* device, IAllocateHierarchy* allocator, SFrame** root,
                                       CAnimationController** controller, CString* error = nullptr);
// The frame of that name in the tree below and beside the frame given (depth first),
// or null.
SFrame* FrameFind(SFrame* root, const CString& name);
// Frees the tree (siblings included) through the allocator.
HRESULT FrameDestroy(SFrame* root, IAllocateHierarchy* allocator);
// The number of frames of the tree (siblings included).
uint32_t FrameCount(const SFrame* root);
