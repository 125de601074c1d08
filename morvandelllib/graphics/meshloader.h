#pragma once
// Static meshes from ".x" models: the whole frame tree collapsed into one mesh (every
// mesh moved by its frames' combined transformation), one subset per material in file
// order, and the materials with their colours and texture names. Also the geometric
// queries of such a mesh: bounds, the ray test and the bounding-volume helpers.
//
//     CMesh* mesh = nullptr;
//     std::vector<SLoadedMaterial> materials;
//     if (LoadMeshFromX("gfx/cube.x", D3DXMESH_MANAGED, device, &materials, &mesh) == D3D_OK) ...

#include "core/string.h"
#include "graphics/dxtypes.h"
#include "graphics/mathtypes.h"

#include <cstdint>
#include <vector>

class CDevice;
class CMesh;

// The colours of a material as the device takes them.
struct SMaterialColors
{
	float diffuse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	float ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	float specular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	float emissive[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	float power = 0.0f;
};

// A material of a loaded mesh: its colours and its texture file name (empty: none).
struct SLoadedMaterial
{
	SMaterialColors colors;
	CString textureFilename;
};

// Loads the model into one mesh (position, normal, one texture coordinate set; faces
// sorted by subset). D3DERR_NOTFOUND when the file cannot be opened,
// D3DXERR_INVALIDDATA when it cannot be read or holds no triangles; nothing is made
// then. The error text names the file and, for bad data, the line.
HRESULT LoadMeshFromX(const CString& fileName, uint32_t options, CDevice* device,
                      std::vector<SLoadedMaterial>* materials, CMesh** mesh, CString* error = nullptr);
// The same from a model text in memory.
HRESULT LoadMeshFromXInMemory(const char* text, size_t size, uint32_t options, CDevice* device,
                              std::vector<SLoadedMaterial>* materials, CMesh** mesh, CString* error = nullptr);

// The smallest box around the mesh's vertices; false for a mesh without vertices.
bool ComputeMeshBoundingBox(const CMesh& mesh, CVector3& minimum, CVector3& maximum);
// The sphere around the centre of the vertices reaching the farthest one; false for
// a mesh without vertices.
bool ComputeMeshBoundingSphere(const CMesh& mesh, CVector3& centre, float& radius);
// The ray parameter t (hit = origin + t x direction) of the nearest face the ray meets
// in front of its origin, both sides of a face counting; false when it meets none.
bool IntersectMesh(const CMesh& mesh, const CVector3& origin, const CVector3& direction, float& distance);
