/*
 * Stores meshes as raw vertex bytes, indices and face attributes, and turns a skin's bone weights
 * into something that can be drawn. SVertexLayout gives the byte offsets through which the cloning
 * and skinning code reads and writes those bytes. A created mesh has an empty attribute table, and
 * DrawSubset finds faces through that table alone, so SortByAttribute or SetAttributeTable has to
 * come first. In the skin, AddBone filters the influences once, and the later methods index
 * vertices by them without checking again. ConvertToBlendedMesh builds a new mesh with its own
 * table, while UpdateSkinnedMesh works on plain vertex buffers.
 */
#include "graphics/mesh.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>

// Offsets are summed in the fixed order of a flexible vertex: position, blend weights, normal,
// diffuse, specular, texture. XYZ with a normal and one texture set gives normal 12, texture 24
// and stride 32.
SVertexLayout::SVertexLayout(uint32_t fvf)
{
	uint32_t offset = 0;
	switch (fvf & D3DFVF_POSITION_MASK)
	{
	case D3DFVF_XYZ:
		offset = 12;
		break;
	case D3DFVF_XYZRHW:
		offset = 16;
		break;
	case D3DFVF_XYZB1:
	case D3DFVF_XYZB2:
	case D3DFVF_XYZB3:
	case D3DFVF_XYZB4:
	case D3DFVF_XYZB5:
		// Blend weights follow the 12 position bytes, so two of them put the next part at 12 + 4 *
		// 2 = 20.
		weightCount = GetFVFBlendWeightCount(fvf);
		weights = 12;
		offset = 12 + 4 * weightCount;
		break;
	default:
		break;
	}
	if (fvf & D3DFVF_NORMAL)
	{
		normal = static_cast<int>(offset);
		offset += 12;
	}
	if (fvf & D3DFVF_DIFFUSE)
	{
		diffuse = static_cast<int>(offset);
		offset += 4;
	}
	// The specular colour has no offset field, but its 4 bytes must still be counted or the
	// texture offset and the stride would come out short.
	if (fvf & D3DFVF_SPECULAR)
		offset += 4;
	if (fvf & D3DFVF_TEXCOUNT_MASK)
		texture = static_cast<int>(offset);
	// Each texture set is counted as two floats, 8 bytes; the offset kept above is that of the
	// first set.
	offset += ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) * 8;
	stride = offset;
}

// ---------------------------------------------------------------------------------------
// CMesh

CMesh::CMesh(CDevice* device, uint32_t options, uint32_t fvf)
    : m_pDevice(device), m_Options(options), m_FVF(fvf), m_Stride(GetFVFVertexSize(fvf))
{
}

HRESULT CMesh::Create(uint32_t faceCount, uint32_t vertexCount, uint32_t options, uint32_t fvf, CDevice* device,
                      CMesh** mesh)
{
	if (!mesh)
		return D3DERR_INVALIDCALL;
	*mesh = nullptr;
	// Zero faces, zero vertices or a format of size zero are refused, so a mesh made here has
	// non-empty arrays and a usable stride.
	if (faceCount == 0 || vertexCount == 0 || GetFVFVertexSize(fvf) == 0)
		return D3DERR_INVALIDCALL;
	CMesh* created = new CMesh(device, options, fvf);
	created->m_VertexCount = vertexCount;
	// Widening to size_t before multiplying keeps a large product from wrapping at 32 bits where
	// size_t is wider.
	created->m_Vertices.assign(static_cast<size_t>(vertexCount) * created->m_Stride, 0);
	created->m_Indices.assign(static_cast<size_t>(faceCount) * 3, 0);
	created->m_Attributes.assign(faceCount, 0);
	*mesh = created;
	return D3D_OK;
}

CVector3 CMesh::GetPosition(uint32_t vertex) const
{
	CVector3 position;
	// The three floats are copied out because the vertex data is a byte array. The vertex number
	// is not checked and must be below the vertex count; the position is taken to be the first 12
	// bytes.
	std::memcpy(&position, m_Vertices.data() + static_cast<size_t>(vertex) * m_Stride, sizeof(position));
	return position;
}

// Sorts a list of face numbers first, then moves indices, attributes and adjacency by that one
// list so that they stay in step. Vertices do not move, so vertex numbers held elsewhere, such as
// in a skin, remain valid.
void CMesh::SortByAttribute(std::vector<uint32_t>* adjacency)
{
	const uint32_t faces = GetNumFaces();
	std::vector<uint32_t> order(faces);
	std::iota(order.begin(), order.end(), 0u);
	std::stable_sort(order.begin(), order.end(),
	                 [this](uint32_t a, uint32_t b) { return m_Attributes[a] < m_Attributes[b]; });
	// order maps new place to old face and newIndex is its inverse. Attributes 2, 0, 1 give order
	// 1, 2, 0 and newIndex 2, 0, 1: old face 0 is now face 2.
	std::vector<uint32_t> newIndex(faces);
	for (uint32_t i = 0; i < faces; ++i)
		newIndex[order[i]] = i;
	std::vector<uint32_t> indices(m_Indices.size());
	std::vector<uint32_t> attributes(faces);
	for (uint32_t i = 0; i < faces; ++i)
	{
		std::copy_n(&m_Indices[static_cast<size_t>(order[i]) * 3], 3, &indices[static_cast<size_t>(i) * 3]);
		attributes[i] = m_Attributes[order[i]];
	}
	// Adjacency without exactly three entries per face is left as it was.
	if (adjacency && adjacency->size() == m_Indices.size())
	{
		std::vector<uint32_t> moved(adjacency->size());
		for (uint32_t i = 0; i < faces; ++i)
			for (int e = 0; e < 3; ++e)
			{
				const uint32_t other = (*adjacency)[static_cast<size_t>(order[i]) * 3 + e];
				// The entries are themselves face numbers, so moving the rows is not enough: each
				// value is translated too. The no-neighbour mark is passed through, as it would
				// index far outside newIndex.
				moved[static_cast<size_t>(i) * 3 + e] = other == UNUSED_BONE ? other : newIndex[other];
			}
		*adjacency = std::move(moved);
	}
	m_Indices = std::move(indices);
	m_Attributes = std::move(attributes);

	m_AttributeTable.clear();
	for (uint32_t face = 0; face < faces; ++face)
	{
		// Equal attributes are adjacent after the sort, so a change of attribute is enough to open
		// a new range and each attribute gets one range.
		if (m_AttributeTable.empty() || m_AttributeTable.back().attribId != m_Attributes[face])
		{
			SAttributeRange range;
			range.attribId = m_Attributes[face];
			range.faceStart = face;
			// The mark is the largest 32-bit value, so the first vertex always wins the minimum
			// below.
			range.vertexStart = UNUSED_BONE;
			m_AttributeTable.push_back(range);
		}
		SAttributeRange& range = m_AttributeTable.back();
		++range.faceCount;
		for (int corner = 0; corner < 3; ++corner)
		{
			const uint32_t vertex = m_Indices[static_cast<size_t>(face) * 3 + corner];
			// The old end must be taken before vertexStart moves, since the count is relative to
			// it. Corners 7, 4, 9 give start 7 count 1, then start 4 count 4, then start 4 count
			// 6, which covers vertices 4 to 9.
			const uint32_t end = range.vertexStart == UNUSED_BONE ? vertex + 1 : range.vertexStart + range.vertexCount;
			range.vertexStart = std::min(range.vertexStart, vertex);
			range.vertexCount = std::max(end, vertex + 1) - range.vertexStart;
		}
	}
}

// One pass records every directed edge with its face, a second looks up each edge reversed. Faces
// (0, 1, 2) and (2, 1, 3) share edge 1-2, so entry 1 becomes face 1 and entry 3 becomes face 0.
// Edges match by vertex number, not position, so faces meeting at duplicated vertices are not
// neighbours. When several faces have the same directed edge, emplace keeps the first.
std::vector<uint32_t> CMesh::GenerateAdjacency() const
{
	const uint32_t faces = GetNumFaces();
	std::vector<uint32_t> adjacency(static_cast<size_t>(faces) * 3, UNUSED_BONE);
	// An edge (a, b) of one face meets the edge (b, a) of its neighbour.
	std::map<std::pair<uint32_t, uint32_t>, uint32_t> edges;
	for (uint32_t face = 0; face < faces; ++face)
		for (int e = 0; e < 3; ++e)
			edges.emplace(std::make_pair(m_Indices[face * 3 + e], m_Indices[face * 3 + (e + 1) % 3]), face);
	for (uint32_t face = 0; face < faces; ++face)
		for (int e = 0; e < 3; ++e)
		{
			const auto found = edges.find({m_Indices[face * 3 + (e + 1) % 3], m_Indices[face * 3 + e]});
			// A face with a repeated vertex can find its own edge reversed; it is not recorded as
			// its own neighbour.
			if (found != edges.end() && found->second != face)
				adjacency[static_cast<size_t>(face) * 3 + e] = found->second;
		}
	return adjacency;
}

HRESULT CMesh::CloneMeshFVF(uint32_t options, uint32_t fvf, CDevice* device, CMesh** mesh) const
{
	if (!mesh)
		return D3DERR_INVALIDCALL;
	*mesh = nullptr;
	if (GetFVFVertexSize(fvf) == 0)
		return D3DERR_INVALIDCALL;
	// Faces, attributes and table are copied unchanged because a change of format affects only the
	// vertex bytes; the clone can be drawn without sorting again.
	CMesh* clone = new CMesh(device, options, fvf);
	clone->m_VertexCount = m_VertexCount;
	clone->m_Indices = m_Indices;
	clone->m_Attributes = m_Attributes;
	clone->m_AttributeTable = m_AttributeTable;
	// With the same format the bytes are copied whole, which also keeps parts that the conversion
	// below does not carry, such as the specular colour and texture sets after the first.
	if (fvf == m_FVF)
		clone->m_Vertices = m_Vertices;
	else
	{
		// Zero filling gives a defined value to parts that only the new format has.
		clone->m_Vertices.assign(static_cast<size_t>(m_VertexCount) * clone->m_Stride, 0);
		const SVertexLayout from(m_FVF);
		const SVertexLayout to(fvf);
		for (uint32_t v = 0; v < m_VertexCount; ++v)
		{
			const uint8_t* source = m_Vertices.data() + static_cast<size_t>(v) * m_Stride;
			uint8_t* target = clone->m_Vertices.data() + static_cast<size_t>(v) * clone->m_Stride;
			std::memcpy(target, source, 12);
			// Weights are meaningful only as a full set, the last being implied by the others, so
			// differing counts leave the target weights zero.
			if (from.weights >= 0 && to.weights >= 0 && from.weightCount == to.weightCount)
				std::memcpy(target + to.weights, source + from.weights, 4 * from.weightCount);
			if (from.normal >= 0 && to.normal >= 0)
				std::memcpy(target + to.normal, source + from.normal, 12);
			if (from.diffuse >= 0 && to.diffuse >= 0)
				std::memcpy(target + to.diffuse, source + from.diffuse, 4);
			// Only the first texture set, 8 bytes, is carried over.
			if (from.texture >= 0 && to.texture >= 0)
				std::memcpy(target + to.texture, source + from.texture, 8);
		}
	}
	*mesh = clone;
	return D3D_OK;
}

HRESULT CMesh::DrawSubset(uint32_t attribId)
{
	if (!m_pDevice)
		return D3DERR_INVALIDCALL;
	for (const SAttributeRange& range : m_AttributeTable)
	{
		if (range.attribId != attribId)
			continue;
		// An empty range succeeds without drawing, and returns before the address of its first
		// index is formed.
		if (range.faceCount == 0)
			return D3D_OK;
		m_pDevice->SetFVF(m_FVF);
		// The index pointer starts at the range's first face, so faceStart 4 means index 12. The
		// indices still count from the start of the whole vertex array, which is why the vertex
		// pointer is not shifted; vertexStart and vertexCount only tell the device which vertices
		// are used.
		return m_pDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, range.vertexStart, range.vertexCount,
		                                         range.faceCount, &m_Indices[static_cast<size_t>(range.faceStart) * 3],
		                                         D3DFMT_INDEX32, m_Vertices.data(), m_Stride);
	}
	return D3DERR_INVALIDCALL;
}

// ---------------------------------------------------------------------------------------
// CSkinInfo

CSkinInfo::CSkinInfo(uint32_t vertexCount, uint32_t fvf) : m_VertexCount(vertexCount), m_FVF(fvf)
{
}

// Vertices and weights are filtered in pairs and end up equally long; a surplus in the longer
// input list is ignored. The bone is added even when no influence is left, so bone numbers follow
// the order of the calls.
void CSkinInfo::AddBone(const SBone& bone)
{
	SBone kept;
	kept.name = bone.name;
	kept.offset = bone.offset;
	const size_t count = std::min(bone.vertices.size(), bone.weights.size());
	for (size_t i = 0; i < count; ++i)
		if (bone.vertices[i] < m_VertexCount)
		{
			kept.vertices.push_back(bone.vertices[i]);
			kept.weights.push_back(bone.weights[i]);
		}
	m_Bones.push_back(std::move(kept));
}

// Bones are visited in ascending order, so each vertex's list is ordered by bone number. Weights
// of zero or less are left out and do not count toward the influence limits.
void CSkinInfo::VertexInfluences(std::vector<std::vector<std::pair<uint32_t, float>>>& influences) const
{
	influences.assign(m_VertexCount, {});
	for (uint32_t bone = 0; bone < m_Bones.size(); ++bone)
		for (size_t i = 0; i < m_Bones[bone].vertices.size(); ++i)
			if (m_Bones[bone].weights[i] > 0.0f)
				influences[m_Bones[bone].vertices[i]].emplace_back(bone, m_Bones[bone].weights[i]);
}

uint32_t CSkinInfo::GetMaxVertexInfluences() const
{
	std::vector<std::vector<std::pair<uint32_t, float>>> influences;
	VertexInfluences(influences);
	size_t most = 0;
	for (const auto& list : influences)
		most = std::max(most, list.size());
	return static_cast<uint32_t>(most);
}

uint32_t CSkinInfo::GetMaxFaceInfluences(const CMesh& mesh) const
{
	std::vector<std::vector<std::pair<uint32_t, float>>> influences;
	VertexInfluences(influences);
	size_t most = 0;
	std::vector<uint32_t> bones;
	for (uint32_t face = 0; face < mesh.GetNumFaces(); ++face)
	{
		bones.clear();
		for (int corner = 0; corner < 3; ++corner)
		{
			// The mesh may have more vertices than the skin; those beyond it count as moved by no
			// bone.
			const uint32_t vertex = mesh.GetIndices()[face * 3 + corner];
			if (vertex < influences.size())
				for (const auto& influence : influences[vertex])
					bones.push_back(influence.first);
		}
		std::sort(bones.begin(), bones.end());
		// The distinct bones of all three corners count together: corners moved by {0, 1}, {1, 2}
		// and {2} make 3, though no vertex has more than 2. unique needs the sort above.
		most = std::max(most, static_cast<size_t>(std::unique(bones.begin(), bones.end()) - bones.begin()));
	}
	return static_cast<uint32_t>(most);
}

HRESULT CSkinInfo::ConvertToBlendedMesh(const CMesh& mesh, uint32_t options, const uint32_t*, uint32_t*, uint32_t*,
                                        uint32_t*, uint32_t* maxFaceInfluences, uint32_t* combinationCount,
                                        CBoneCombinationBuffer** combinations, CMesh** blended) const
{
	if (!maxFaceInfluences || !combinationCount || !combinations || !blended)
		return D3DERR_INVALIDCALL;
	*combinations = nullptr;
	*blended = nullptr;
	// The mesh has to match the skin in vertex count and format, since influences are looked up by
	// mesh vertex. A plain XYZ position is required because the weights are inserted right after
	// it.
	if (mesh.GetNumVertices() != m_VertexCount || mesh.GetFVF() != m_FVF || (m_FVF & D3DFVF_POSITION_MASK) != D3DFVF_XYZ)
		return D3DERR_INVALIDCALL;

	std::vector<std::vector<std::pair<uint32_t, float>>> influences;
	VertexInfluences(influences);
	const uint32_t faces = mesh.GetNumFaces();
	const uint32_t* indices = mesh.GetIndices();
	const uint32_t* attributes = mesh.GetAttributes();

	// The bones of each face.
	std::vector<std::vector<uint32_t>> faceBones(faces);
	// Starting at 1 keeps weightCount, which is one less, from wrapping below zero when no bone
	// moves any face.
	uint32_t most = 1;
	for (uint32_t face = 0; face < faces; ++face)
	{
		std::vector<uint32_t>& bones = faceBones[face];
		for (int corner = 0; corner < 3; ++corner)
			for (const auto& influence : influences[indices[face * 3 + corner]])
				bones.push_back(influence.first);
		std::sort(bones.begin(), bones.end());
		bones.erase(std::unique(bones.begin(), bones.end()), bones.end());
		most = std::max(most, static_cast<uint32_t>(bones.size()));
	}
	*maxFaceInfluences = most;
	// maxFaceInfluences is already written, so the caller can read how many bones were needed even
	// on this failure.
	if (most > MAX_BLEND_MATRICES)
		return D3DXERR_TOOMANYINFLUENCES;

	// Faces join the first combination of their attribute whose bones, with theirs, stay
	// within the limit; combinations are kept in the order they were opened.
	struct SGroup
	{
		uint32_t attribId;
		std::vector<uint32_t> bones;
		std::vector<uint32_t> faces;
	};
	std::vector<SGroup> groups;
	for (uint32_t face = 0; face < faces; ++face)
	{
		SGroup* chosen = nullptr;
		for (SGroup& group : groups)
		{
			if (group.attribId != attributes[face])
				continue;
			std::vector<uint32_t> joined;
			// set_union needs both lists sorted and free of duplicates; faceBones was made so
			// above and the union stays so. With a limit of 3, bones {0, 1} and a face of {1, 2}
			// join as {0, 1, 2}, but a face of {3} would make four and is turned away.
			std::set_union(group.bones.begin(), group.bones.end(), faceBones[face].begin(), faceBones[face].end(),
			               std::back_inserter(joined));
			if (joined.size() <= most)
			{
				group.bones = std::move(joined);
				chosen = &group;
				break;
			}
		}
		if (!chosen)
		{
			// A new group always fits, as most is the maximum over the faces. The pointer is taken
			// after push_back, which may move the groups.
			groups.push_back({attributes[face], faceBones[face], {}});
			chosen = &groups.back();
		}
		chosen->faces.push_back(face);
	}

	// Each combination gets its own copies of its vertices, weighted by its bones.
	const uint32_t weightCount = most - 1;
	// The XYZB formats are two apart, so three weights give XYZB1 + 4, which is XYZB3.
	const uint32_t fvf = (m_FVF & ~D3DFVF_POSITION_MASK) | (weightCount == 0 ? D3DFVF_XYZ : D3DFVF_XYZB1 + 2 * (weightCount - 1));
	uint32_t vertexTotal = 0;
	std::vector<std::map<uint32_t, uint32_t>> groupVertices(groups.size());
	for (size_t g = 0; g < groups.size(); ++g)
		for (uint32_t face : groups[g].faces)
			for (int corner = 0; corner < 3; ++corner)
				if (groupVertices[g].emplace(indices[face * 3 + corner], 0).second)
					++vertexTotal;

	// The vertex total is counted beforehand because Create fixes the size. A vertex used by two
	// groups is counted in both, since its weights depend on the group's bones.
	CMesh* result = nullptr;
	HRESULT hr = CMesh::Create(faces, vertexTotal, options, fvf, mesh.GetDevice(), &result);
	if (hr != D3D_OK)
		return hr;
	CBoneCombinationBuffer* buffer = new CBoneCombinationBuffer();
	const SVertexLayout from(m_FVF);
	const SVertexLayout to(fvf);
	std::vector<SAttributeRange> table;
	uint32_t nextFace = 0;
	uint32_t nextVertex = 0;
	for (size_t g = 0; g < groups.size(); ++g)
	{
		SBoneCombination combination;
		combination.attribId = groups[g].attribId;
		combination.faceStart = nextFace;
		combination.faceCount = static_cast<uint32_t>(groups[g].faces.size());
		combination.vertexStart = nextVertex;
		combination.vertexCount = static_cast<uint32_t>(groupVertices[g].size());
		// Every combination gets most entries; a group with fewer bones leaves the mark in the
		// rest, which matches no influence and so yields weight 0.
		combination.boneIds.assign(most, UNUSED_BONE);
		std::copy(groups[g].bones.begin(), groups[g].bones.end(), combination.boneIds.begin());
		for (auto& [oldVertex, newVertex] : groupVertices[g])
		{
			newVertex = nextVertex++;
			const uint8_t* source = mesh.GetVertices() + static_cast<size_t>(oldVertex) * from.stride;
			uint8_t* target = result->GetVertices() + static_cast<size_t>(newVertex) * to.stride;
			std::memcpy(target, source, 12);
			// Everything after the position is copied as one block behind the weights, which works
			// because the two formats differ only there.
			std::memcpy(target + 12 + 4 * weightCount, source + 12, from.stride - 12);
			// The last bone gets no stored weight: blending gives it one minus the sum of the
			// others. For bones 2, 5, 7 and a vertex weighted 0.5 on 2 and 0.5 on 7, the stored
			// values are 0.5 and 0, leaving 0.5 for bone 7. This relies on a vertex's weights
			// adding up to one.
			for (uint32_t k = 0; k < weightCount; ++k)
			{
				float weight = 0.0f;
				for (const auto& influence : influences[oldVertex])
					if (influence.first == combination.boneIds[k])
						weight = influence.second;
				std::memcpy(target + to.weights + 4 * k, &weight, 4);
			}
		}
		for (uint32_t face : groups[g].faces)
		{
			for (int corner = 0; corner < 3; ++corner)
				result->GetIndices()[nextFace * 3 + corner] = groupVertices[g][indices[face * 3 + corner]];
			// The face attribute becomes the combination number, so DrawSubset(g) draws
			// combination g; the original attribute survives in the combination's attribId.
			result->GetAttributes()[nextFace] = static_cast<uint32_t>(g);
			++nextFace;
		}
		table.push_back({static_cast<uint32_t>(g), combination.faceStart, combination.faceCount,
		                 combination.vertexStart, combination.vertexCount});
		buffer->combinations.push_back(std::move(combination));
	}
	result->SetAttributeTable(table);
	*combinationCount = static_cast<uint32_t>(groups.size());
	*combinations = buffer;
	*blended = result;
	return D3D_OK;
}

// Expects one matrix per bone in the order of AddBone. They are used as given: the bones' offset
// matrices are not applied here. The two buffers must not overlap, because the destination is
// cleared while the source is still needed.
HRESULT CSkinInfo::UpdateSkinnedMesh(const CMatrix4x4* boneTransforms, const void* source, void* destination) const
{
	if (!boneTransforms || !source || !destination)
		return D3DERR_INVALIDCALL;
	const SVertexLayout layout(m_FVF);
	const uint8_t* from = static_cast<const uint8_t*>(source);
	uint8_t* to = static_cast<uint8_t*>(destination);
	const size_t bytes = static_cast<size_t>(m_VertexCount) * layout.stride;
	std::memcpy(to, from, bytes);
	// Moved vertices start from zero and add each bone's share.
	for (const SBone& bone : m_Bones)
		for (uint32_t vertex : bone.vertices)
		{
			uint8_t* target = to + static_cast<size_t>(vertex) * layout.stride;
			// Clearing is a pass of its own: done inside the summing loop, it would wipe the share
			// of an earlier bone on the same vertex.
			std::memset(target, 0, 12);
			if (layout.normal >= 0)
				std::memset(target + layout.normal, 0, 12);
		}
	for (uint32_t b = 0; b < m_Bones.size(); ++b)
	{
		const SBone& bone = m_Bones[b];
		const CMatrix4x4& m = boneTransforms[b];
		for (size_t i = 0; i < bone.vertices.size(); ++i)
		{
			const float w = bone.weights[i];
			const uint8_t* sourceVertex = from + static_cast<size_t>(bone.vertices[i]) * layout.stride;
			uint8_t* target = to + static_cast<size_t>(bone.vertices[i]) * layout.stride;
			float p[3];
			float sum[3];
			std::memcpy(p, sourceVertex, 12);
			std::memcpy(sum, target, 12);
			// Row vectors are used, with the translation in row 3. For x = 1, an identity bone of
			// weight 0.75 and a bone shifting x by 8 with weight 0.25 give 0.75 * 1 + 0.25 * 9 =
			// 3.
			for (int j = 0; j < 3; ++j)
				sum[j] += w * (p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + m.m[3][j]);
			std::memcpy(target, sum, 12);
			if (layout.normal >= 0)
			{
				std::memcpy(p, sourceVertex + layout.normal, 12);
				std::memcpy(sum, target + layout.normal, 12);
				// Normals are directions, so the translation row is left out. The sum is not
				// brought back to unit length.
				for (int j = 0; j < 3; ++j)
					sum[j] += w * (p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j]);
				std::memcpy(target + layout.normal, sum, 12);
			}
		}
	}
	return D3D_OK;
}
