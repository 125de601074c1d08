/*
 * Flattens a parsed model's frame tree into plain arrays, turns them into one mesh, and answers
 * bounds and ray queries on a finished mesh. The file loader reads the whole file and passes its
 * text to the in-memory loader, which parses it and calls Build. Build runs Collect on each
 * top-level frame, checks the gathered SCollected and copies it into a new CMesh. The queries at
 * the end only read a mesh and share no state with loading.
 */
#include "graphics/meshloader.h"

#include "graphics/camera.h"
#include "graphics/mesh.h"
#include "graphics/xfile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Build copies exactly these parts: 12 bytes of position, 12 of normal and 8 of texture
// coordinates. A change of the flags needs matching copies there.
constexpr uint32_t STATIC_MESH_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Positions and normals hold one entry per vertex, textureCoords two floats per vertex, triangles
// three indices per face and subsets one number per face. Indices and subset numbers count over
// all meshes gathered so far, not within one mesh.
struct SCollected
{
	std::vector<CVector3> positions;
	std::vector<CVector3> normals;
	std::vector<float> textureCoords;
	std::vector<uint32_t> triangles;
	std::vector<uint32_t> subsets;
	std::vector<SLoadedMaterial> materials;
};

// The fourth component 0 keeps the matrix's translation out of a direction. Scaling is undone by
// normalising: (0, 1, 0) under a doubling matrix becomes (0, 2, 0) and returns to length 1. A zero
// result is passed back as it is, which avoids a division by zero.
CVector3 TransformNormal(const CVector3& normal, const CMatrix4x4& matrix)
{
	const CVector4 moved = CMatrix4x4::TransformRow(CVector4{normal.x, normal.y, normal.z, 0.0f}, matrix);
	CVector3 result{moved.x, moved.y, moved.z};
	const float length = result.Length();
	return length > 0.0f ? result.Scale(1.0f / length) : result;
}

SLoadedMaterial ToLoaded(const SXMaterial& material)
{
	SLoadedMaterial loaded;
	for (int i = 0; i < 4; ++i)
		loaded.colors.diffuse[i] = material.diffuse[i];
	for (int i = 0; i < 3; ++i)
	{
		loaded.colors.specular[i] = material.specular[i];
		loaded.colors.emissive[i] = material.emissive[i];
	}
	loaded.colors.power = material.power;
	loaded.textureFilename = material.textureFile;
	return loaded;
}

void Collect(const SXFrame& frame, const CMatrix4x4& parent, SCollected& out)
{
	CMatrix4x4 combined;
	CMatrix4x4::Multiply(frame.transform, combined, parent);
	for (const SXMesh& mesh : frame.meshes)
	{
		// Both offsets must be taken before this mesh appends anything. If 24 vertices are already
		// gathered, the mesh's index 5 becomes 29.
		const uint32_t base = static_cast<uint32_t>(out.positions.size());
		const uint32_t firstMaterial = static_cast<uint32_t>(out.materials.size());
		for (size_t v = 0; v < mesh.positions.size(); ++v)
		{
			out.positions.push_back(TransformCoord(mesh.positions[v], combined));
			// Missing normals and texture coordinates become zeros, so the arrays stay parallel.
			// When present, they are read by vertex number and so need one normal and two floats
			// per vertex.
			out.normals.push_back(mesh.normals.empty() ? CVector3{} : TransformNormal(mesh.normals[v], combined));
			out.textureCoords.push_back(mesh.textureCoords.empty() ? 0.0f : mesh.textureCoords[v * 2]);
			out.textureCoords.push_back(mesh.textureCoords.empty() ? 0.0f : mesh.textureCoords[v * 2 + 1]);
		}
		for (uint32_t index : mesh.triangles)
			out.triangles.push_back(base + index);
		// A default material stands in for an empty list, so materialCount is at least 1 and the
		// fallback to material 0 below is valid.
		if (mesh.materials.empty())
			out.materials.push_back(SLoadedMaterial{});
		for (const SXMaterial& material : mesh.materials)
			out.materials.push_back(ToLoaded(material));
		const uint32_t materialCount = static_cast<uint32_t>(out.materials.size()) - firstMaterial;
		for (size_t face = 0; face * 3 < mesh.triangles.size(); ++face)
		{
			// A face without an entry, or with a number out of range, takes the mesh's first
			// material. With firstMaterial 3 and materialCount 2, own 1 gives subset 4 and own 7
			// gives subset 3.
			const uint32_t own = face < mesh.triangleMaterials.size() ? mesh.triangleMaterials[face] : 0;
			out.subsets.push_back(firstMaterial + (own < materialCount ? own : 0));
		}
	}
	for (const SXFrame& child : frame.children)
		Collect(child, combined, out);
}

HRESULT Build(const SXFile& file, uint32_t options, CDevice* device, std::vector<SLoadedMaterial>* materials,
              CMesh** result)
{
	SCollected collected;
	for (const SXFrame& frame : file.frames)
		Collect(frame, CMatrix4x4::Identity(), collected);
	if (collected.triangles.empty())
		return D3DXERR_INVALIDDATA;
	// The indices are copied unchecked into the mesh below, so they are tested before the mesh is
	// made and nothing has to be freed on this return.
	for (uint32_t index : collected.triangles)
		if (index >= collected.positions.size())
			return D3DXERR_INVALIDDATA;
	CMesh* mesh = nullptr;
	const uint32_t faces = static_cast<uint32_t>(collected.triangles.size() / 3);
	const HRESULT hr =
	    CMesh::Create(faces, static_cast<uint32_t>(collected.positions.size()), options, STATIC_MESH_FVF, device, &mesh);
	if (hr != D3D_OK)
		return hr;
	const SVertexLayout layout(STATIC_MESH_FVF);
	for (size_t v = 0; v < collected.positions.size(); ++v)
	{
		uint8_t* vertex = mesh->GetVertices() + v * layout.stride;
		std::memcpy(vertex, &collected.positions[v], 12);
		std::memcpy(vertex + layout.normal, &collected.normals[v], 12);
		std::memcpy(vertex + layout.texture, &collected.textureCoords[v * 2], 8);
	}
	std::memcpy(mesh->GetIndices(), collected.triangles.data(), collected.triangles.size() * sizeof(uint32_t));
	std::memcpy(mesh->GetAttributes(), collected.subsets.data(), collected.subsets.size() * sizeof(uint32_t));
	// Sorting has to follow both copies, as it works on the faces and their subset numbers. Those
	// numbers stay indices into the materials, whose order is unchanged.
	mesh->SortByAttribute(nullptr);
	if (materials)
		*materials = std::move(collected.materials);
	*result = mesh;
	return D3D_OK;
}
} // namespace

HRESULT LoadMeshFromXInMemory(const char* text, size_t size, uint32_t options, CDevice* device,
                              std::vector<SLoadedMaterial>* materials, CMesh** mesh, CString* error)
{
	if (!mesh)
		return D3DERR_INVALIDCALL;
	*mesh = nullptr;
	// Both outputs are emptied before parsing, so a failed load doesn't leave results of an
	// earlier one. The materials and error pointers may be null.
	if (materials)
		materials->clear();
	SXFile file;
	CString message;
	if (!ReadXFile(text, size, file, message))
	{
		if (error)
			*error = message;
		return D3DXERR_INVALIDDATA;
	}
	const HRESULT hr = Build(file, options, device, materials, mesh);
	if (hr != D3D_OK && error)
		*error = "no triangles";
	return hr;
}

HRESULT LoadMeshFromX(const CString& fileName, uint32_t options, CDevice* device,
                      std::vector<SLoadedMaterial>* materials, CMesh** mesh, CString* error)
{
	// The checks and resets are repeated here because a file that can't be opened returns before
	// the in-memory loader runs.
	if (!mesh)
		return D3DERR_INVALIDCALL;
	*mesh = nullptr;
	if (materials)
		materials->clear();
	std::string path = fileName.GetStdString();
	// Only the path used for opening is changed, for example "gfx\cube.x" to "gfx/cube.x";
	// messages keep the name as given.
	for (char& c : path)
		if (c == '\\')
			c = '/';
	std::ifstream input(path, std::ios::binary);
	if (!input)
	{
		if (error)
			*error = fileName + ": cannot be opened";
		return D3DERR_NOTFOUND;
	}
	// The extra parentheses around the first iterator keep this from being parsed as a function
	// declaration.
	const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
	const HRESULT hr = LoadMeshFromXInMemory(text.data(), text.size(), options, device, materials, mesh, error);
	if (hr != D3D_OK && error)
		*error = fileName + ", " + *error;
	return hr;
}

bool ComputeMeshBoundingBox(const CMesh& mesh, CVector3& minimum, CVector3& maximum)
{
	const uint32_t count = mesh.GetNumVertices();
	if (count == 0)
		return false;
	// Starting from a real vertex instead of zero keeps the origin out of the box when the mesh
	// lies away from it.
	minimum = maximum = mesh.GetPosition(0);
	for (uint32_t v = 1; v < count; ++v)
	{
		const CVector3 p = mesh.GetPosition(v);
		minimum.Set(std::fmin(minimum.x, p.x), std::fmin(minimum.y, p.y), std::fmin(minimum.z, p.z));
		maximum.Set(std::fmax(maximum.x, p.x), std::fmax(maximum.y, p.y), std::fmax(maximum.z, p.z));
	}
	return true;
}

// The centre is the average of the vertices, so the sphere need not be the smallest. Vertices at x
// = 0, 0, 0 and 4 give centre 1 and radius 3, though radius 2 around 2 would hold them. The sums
// are doubles to limit rounding over many vertices.
bool ComputeMeshBoundingSphere(const CMesh& mesh, CVector3& centre, float& radius)
{
	const uint32_t count = mesh.GetNumVertices();
	if (count == 0)
		return false;
	double sum[3] = {0.0, 0.0, 0.0};
	for (uint32_t v = 0; v < count; ++v)
	{
		const CVector3 p = mesh.GetPosition(v);
		sum[0] += p.x;
		sum[1] += p.y;
		sum[2] += p.z;
	}
	centre.Set(static_cast<float>(sum[0] / count), static_cast<float>(sum[1] / count),
	           static_cast<float>(sum[2] / count));
	float farthest = 0.0f;
	// Squared lengths order the same way as lengths, so one square root at the end is enough.
	for (uint32_t v = 0; v < count; ++v)
		farthest = std::fmax(farthest, (mesh.GetPosition(v) - centre).LengthSquared());
	radius = std::sqrt(farthest);
	return true;
}

// Solves origin + t x direction = a + u x edge1 + v x edge2 for each face (the Möller-Trumbore
// test). For a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0), origin (0.25, 0.25, -1) and direction
// (0, 0, 1) it finds u = v = 0.25 and t = 1. The distance is written only on a hit, in units of
// the direction's length.
bool IntersectMesh(const CMesh& mesh, const CVector3& origin, const CVector3& direction, float& distance)
{
	bool hit = false;
	float best = 0.0f;
	const uint32_t* indices = mesh.GetIndices();
	for (uint32_t face = 0; face < mesh.GetNumFaces(); ++face)
	{
		const CVector3 a = mesh.GetPosition(indices[face * 3]);
		const CVector3 b = mesh.GetPosition(indices[face * 3 + 1]);
		const CVector3 c = mesh.GetPosition(indices[face * 3 + 2]);
		const CVector3 edge1 = b - a;
		const CVector3 edge2 = c - a;
		CVector3 p;
		CVector3::Cross(p, direction, edge2);
		// Near zero means the ray runs parallel to the face or the face has no area. Taking the
		// absolute value keeps both signs, and so both sides of a face.
		const float determinant = CVector3::Dot(edge1, p);
		if (std::fabs(determinant) < 1e-12f)
			continue;
		const float inverse = 1.0f / determinant;
		const CVector3 s = origin - a;
		const float u = CVector3::Dot(s, p) * inverse;
		if (u < 0.0f || u > 1.0f)
			continue;
		CVector3 q;
		CVector3::Cross(q, s, edge1);
		const float v = CVector3::Dot(direction, q) * inverse;
		if (v < 0.0f || u + v > 1.0f)
			continue;
		const float t = CVector3::Dot(edge2, q) * inverse;
		if (t < 0.0f)
			continue;
		// best starts at 0, so the first hit must be taken without comparing.
		if (!hit || t < best)
			best = t;
		hit = true;
	}
	if (hit)
		distance = best;
	return hit;
}
