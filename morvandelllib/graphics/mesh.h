#pragma once
// Meshes of the device layer: CMesh (vertices in a flexible vertex format, 32-bit
// triangle indices, one attribute per face and the attribute table that groups the
// faces drawn by one DrawSubset), and CSkinInfo (the bones of a skinned mesh: name,
// offset matrix and the vertices each one moves with their weights).
//
// A skinned mesh is drawn in one of two ways. ConvertToBlendedMesh splits its faces
// into bone combinations of at most four bones each and gives every vertex the blend
// weights of its combination's bones, so that the fixed-function vertex blending draws
// each combination with the bones' matrices as world matrices 256 + i. Where that is
// not possible, UpdateSkinnedMesh moves the vertices on the processor.
//
// The mesh keeps its bytes on the processor and draws them with DrawIndexedPrimitiveUP:
// there is nothing to lose on a device reset.

#include "graphics/device.h"
#include "graphics/mathtypes.h"

#include <cstdint>
#include <vector>

// Mesh options.
constexpr uint32_t D3DXMESH_32BIT = 0x001;
constexpr uint32_t D3DXMESH_MANAGED = 0x220;
constexpr uint32_t D3DXMESH_SOFTWAREPROCESSING = 0x18000;
constexpr uint32_t D3DXMESHOPT_VERTEXCACHE = 0x04000000;
// ConvertToBlendedMesh: a face needs more bones than a vertex-blended draw can take.
constexpr HRESULT D3DXERR_TOOMANYINFLUENCES = static_cast<HRESULT>(0x88760B58u);
// The most matrices one vertex-blended draw takes (world matrices 256 to 259).
constexpr uint32_t MAX_BLEND_MATRICES = 4;
// The mark of an unused entry of a bone combination.
constexpr uint32_t UNUSED_BONE = 0xFFFFFFFFu;

// The faces and vertices of one attribute (or bone combination) of a mesh.
struct SAttributeRange
{
	uint32_t attribId = 0;
	uint32_t faceStart = 0;
	uint32_t faceCount = 0;
	uint32_t vertexStart = 0;
	uint32_t vertexCount = 0;
};

// One bone combination of a blended mesh: the faces of one material drawn with the same
// bones (boneIds holds maxFaceInfluences entries, UNUSED_BONE where there is none).
struct SBoneCombination
{
	uint32_t attribId = 0;
	uint32_t faceStart = 0;
	uint32_t faceCount = 0;
	uint32_t vertexStart = 0;
	uint32_t vertexCount = 0;
	std::vector<uint32_t> boneIds;
};

// The bone-combination buffer that ConvertToBlendedMesh hands out.
class CBoneCombinationBuffer : public CUnknown
{
public:
	std::vector<SBoneCombination> combinations;

private:
	~CBoneCombinationBuffer() override = default;
};

// Where the parts of a vertex lie in a flexible vertex format (-1: not there).
struct SVertexLayout
{
	explicit SVertexLayout(uint32_t fvf);
	uint32_t stride = 0;
	uint32_t weightCount = 0;
	int weights = -1;
	int normal = -1;
	int diffuse = -1;
	int texture = -1;
};

class CMesh : public CUnknown
{
public:
	// A mesh of the sizes and format given, all bytes zero (null on bad arguments).
	static HRESULT Create(uint32_t faceCount, uint32_t vertexCount, uint32_t options, uint32_t fvf, CDevice* device,
	                      CMesh** mesh);

	uint32_t GetNumFaces() const { return static_cast<uint32_t>(m_Attributes.size()); }
	uint32_t GetNumVertices() const { return m_VertexCount; }
	uint32_t GetFVF() const { return m_FVF; }
	uint32_t GetOptions() const { return m_Options; }
	uint32_t GetNumBytesPerVertex() const { return m_Stride; }
	// The device the mesh draws on (no reference is taken).
	CDevice* GetDevice() const { return m_pDevice; }

	uint8_t* GetVertices() { return m_Vertices.data(); }
	const uint8_t* GetVertices() const { return m_Vertices.data(); }
	// Three indices per face.
	uint32_t* GetIndices() { return m_Indices.data(); }
	const uint32_t* GetIndices() const { return m_Indices.data(); }
	uint32_t* GetAttributes() { return m_Attributes.data(); }
	const uint32_t* GetAttributes() const { return m_Attributes.data(); }
	CVector3 GetPosition(uint32_t vertex) const;

	const std::vector<SAttributeRange>& GetAttributeTable() const { return m_AttributeTable; }
	void SetAttributeTable(const std::vector<SAttributeRange>& table) { m_AttributeTable = table; }
	// Orders the faces by attribute (stable) and builds the attribute table; the
	// adjacency given (three entries per face) follows the faces.
	void SortByAttribute(std::vector<uint32_t>* adjacency);
	// Three entries per face: the face across each edge, or UNUSED_BONE.
	std::vector<uint32_t> GenerateAdjacency() const;

	// A copy with the options and format given: positions, normals, colours and texture
	// coordinates are carried over where both formats have them, blend weights where
	// both have the same number.
	HRESULT CloneMeshFVF(uint32_t options, uint32_t fvf, CDevice* device, CMesh** mesh) const;
	// Draws the faces of the attribute table's range of that attribute; D3DERR_INVALIDCALL
	// when there is none.
	HRESULT DrawSubset(uint32_t attribId);

private:
	CMesh(CDevice* device, uint32_t options, uint32_t fvf);
	~CMesh() override = default;

	CDevice* m_pDevice;
	uint32_t m_Options;
	uint32_t m_FVF;
	uint32_t m_Stride;
	uint32_t m_VertexCount = 0;
	std::vector<uint8_t> m_Vertices;
	std::vector<uint32_t> m_Indices;
	std::vector<uint32_t> m_Attributes;
	std::vector<SAttributeRange> m_AttributeTable;
};

class CSkinInfo : public CUnknown
{
public:
	struct SBone
	{
		CString name;
		CMatrix4x4 offset = CMatrix4x4::Identity();
		std::vector<uint32_t> vertices;
		std::vector<float> weights;
	};

	// The skin of a mesh of that many vertices in that format.
	CSkinInfo(uint32_t vertexCount, uint32_t fvf);

	// Adds a bone; influences on vertices beyond the mesh are dropped.
	void AddBone(const SBone& bone);
	uint32_t GetNumBones() const { return static_cast<uint32_t>(m_Bones.size()); }
	const CString& GetBoneName(uint32_t bone) const { return m_Bones[bone].name; }
	const CMatrix4x4& GetBoneOffsetMatrix(uint32_t bone) const { return m_Bones[bone].offset; }
	const SBone& GetBone(uint32_t bone) const { return m_Bones[bone]; }
	uint32_t GetFVF() const { return m_FVF; }
	uint32_t GetNumVertices() const { return m_VertexCount; }
	// The most bones that move one vertex, and the most that move the vertices of one
	// face of the mesh.
	uint32_t GetMaxVertexInfluences() const;
	uint32_t GetMaxFaceInfluences(const CMesh& mesh) const;

	// Splits the mesh into bone combinations of one attribute each, drawn with at most
	// maxFaceInfluences bones (D3DXERR_TOOMANYINFLUENCES when a face needs more than
	// MAX_BLEND_MATRICES). The new mesh has the blend weights of its combination's bones
	// (XYZB1 .. XYZB3, the last weight left implicit) and attribute i for the faces of
	// combination i. The output adjacency and remaps are not made (pass null).
	HRESULT ConvertToBlendedMesh(const CMesh& mesh, uint32_t options, const uint32_t* adjacencyIn,
	                             uint32_t* adjacencyOut, uint32_t* faceRemap, uint32_t* vertexRemap,
	                             uint32_t* maxFaceInfluences, uint32_t* combinationCount,
	                             CBoneCombinationBuffer** combinations, CMesh** blended) const;
	// Moves the source vertices (this skin's format) by the bone matrices into the
	// destination vertices: position and normal are the weighted sums of the bones'
	// transforms; vertices no bone moves are copied.
	HRESULT UpdateSkinnedMesh(const CMatrix4x4* boneTransforms, const void* source, void* destination) const;

private:
	~CSkinInfo() override = default;
	// Per vertex, the bones that move it and their weights.
	void VertexInfluences(std::vector<std::vector<std::pair<uint32_t, float>>>& influences) const;

	uint32_t m_VertexCount;
	uint32_t m_FVF;
	std::vector<SBone> m_Bones;
};
