// CGraphics: strip, mesh and polygon-strip buffers built from plain arrays.

#include "graphics/geometrybuffers.h"

#include "graphics/graphics.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t WRITE_ONLY = 8;
constexpr uint32_t NO_SYSTEM_LOCK = 0x800;

// A managed write-only buffer of count x stride bytes, locked whole; null (logged)
// when it cannot be made or locked.
CBuffer* MakeBuffer(CDevice* device, uint32_t count, uint32_t stride, uint32_t fvf, uint8_t*& data,
                    const char* what)
{
	CBuffer* buffer = nullptr;
	// Starts as a failure so that a count of 0 skips the creation and still ends in the logged
	// error path below.
	HRESULT result = D3DERR_INVALIDCALL;
	if (count > 0)
		result = device->CreateVertexBuffer(count * stride, WRITE_ONLY, fvf, D3DPOOL_MANAGED, &buffer);
	if (Failed(result) || !buffer)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the vertex buffer of a " << what << " cannot be made ("
		                                 << result << ", " << count << " vertices of " << stride << " bytes)\n";
		return nullptr;
	}
	void* locked = nullptr;
	result = buffer->Lock(0, 0, &locked, NO_SYSTEM_LOCK);
	if (Failed(result) || !locked)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the vertex buffer of a " << what << " cannot be locked ("
		                                 << result << ")\n";
		// The caller only sees null, so the unlocked buffer has to be released here or it would
		// leak.
		SafeRelease(buffer);
		return nullptr;
	}
	// The buffer is handed back still locked: the caller fills count x stride bytes through data
	// and must call Unlock before anything draws from it.
	data = static_cast<uint8_t*>(locked);
	return buffer;
}

// Appends floats and a colour to a vertex in order.
struct SVertexWriter
{
	// The write cursor. Nothing checks it against the end of the vertex, so the sizes of the Put
	// calls for one vertex must not exceed its stride.
	uint8_t* at;
	void Put(float value)
	{
		std::memcpy(at, &value, 4);
		at += 4;
	}
	void Put(const CVector3& v)
	{
		Put(v.x);
		Put(v.y);
		Put(v.z);
	}
	void PutColor(uint32_t color)
	{
		std::memcpy(at, &color, 4);
		at += 4;
	}
};
} // namespace

void SStripBuffer::Draw() const
{
	// Below 3 vertices the unsigned vertexCount - 2u would give no triangle or wrap round: 1 - 2u
	// is 4294967295. The transform and the textures are not set here, so the draw uses whatever
	// the device holds.
	if (!device || !buffer || vertexCount < 3)
		return;
	device->SetStreamSource(0, buffer, 0, stride);
	device->SetFVF(fvf);
	device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, vertexCount - 2u);
}

void SMeshBuffer::Draw(CTextureHandler& textures) const
{
	if (!device || !buffer || vertexCount < 3)
		return;
	device->SetTexture(0, textures.GetTexture(firstSlot));
	device->SetTexture(1, textures.GetTexture(secondSlot));
	device->SetStreamSource(0, buffer, 0, stride);
	device->SetFVF(fvf);
	// The division drops an incomplete last triangle: 7 vertices draw 2 triangles.
	device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, vertexCount / 3u);
	// Stage 1 is emptied so that a later draw that sets only stage 0 does not pick up this mesh's
	// second texture. Stage 0 stays bound.
	device->SetTexture(1, nullptr);
}

SStripBuffer* CGraphics::CreateStripBuffer(const SStripBufferSource& source)
{
	const bool textured = !source.textureCoordinates.empty();
	const bool coloured = !source.colors.empty();
	if (!textured && !coloured)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: a strip buffer needs texture coordinates or colours\n";
		return nullptr;
	}
	const uint32_t fvf = textured && coloured ? 0x152u : textured ? 0x112u : 0x52u;
	// Position and normal take 24 bytes, a colour adds 4 and a texture pair 8, so both give 36.
	// This must agree with the format above and with what the loop writes.
	const uint32_t stride = textured && coloured ? 36u : textured ? 32u : 28u;
	const uint32_t count = static_cast<uint32_t>(source.positions.size());
	// Checked before the buffer is made, because the loop indexes these arrays by position. Longer
	// arrays pass and their surplus is ignored.
	if ((textured && source.textureCoordinates.size() < count) || (coloured && source.colors.size() < count))
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: a strip buffer has fewer texture coordinates or colours than "
		                                    "positions\n";
		return nullptr;
	}
	uint8_t* data = nullptr;
	CBuffer* buffer = MakeBuffer(m_pDevice, count, stride, fvf, data, "strip");
	if (!buffer)
		return nullptr;
	for (uint32_t i = 0; i < count; ++i)
	{
		SVertexWriter vertex{data + size_t(i) * stride};
		vertex.Put(source.positions[i]);
		// The source has no normals, but each of the formats above includes one, so a constant
		// fills its place.
		vertex.Put(CVector3{1.0f, 1.0f, 1.0f});
		// The colour goes before the texture pair because a flexible vertex format fixes that
		// order.
		if (coloured)
			vertex.PutColor(source.colors[i]);
		if (textured)
		{
			vertex.Put(source.textureCoordinates[i].first);
			vertex.Put(source.textureCoordinates[i].second);
		}
	}
	buffer->Unlock();
	// The caller owns both the record and its buffer; the record's Release frees only the buffer.
	SStripBuffer* record = new SStripBuffer;
	record->device = m_pDevice;
	record->buffer = buffer;
	record->stride = static_cast<uint16_t>(stride);
	record->vertexCount = static_cast<uint16_t>(count);
	record->fvf = fvf;
	record->transform = source.transform;
	return record;
}

SMeshBuffer* CGraphics::CreateMeshBuffer(const SMeshBufferSource& source)
{
	const uint32_t count = static_cast<uint32_t>(source.positions.size());
	const bool firstNamed = !source.firstTexture.IsEmpty();
	const bool secondNamed = !source.secondTexture.IsEmpty();
	int variant;
	// The first variant needs all four conditions. With only the second name given and a colour of
	// 0, the mesh falls to variant 2 and is written without texture coordinates.
	if (!firstNamed && secondNamed && source.color != 0 && !source.textureRecords.empty())
		variant = 1;
	else if (!firstNamed)
		variant = 2;
	else if (!secondNamed)
		variant = 3;
	else
		variant = 4;
	const uint32_t fvf = variant == 1 ? 0x152u : variant == 2 ? 0x52u : 0x112u;
	const uint32_t stride = variant == 1 ? 36u : variant == 2 ? 28u : variant == 3 ? 32u : 40u;
	const bool needsRecords = variant != 2;
	const bool needsNormals = variant >= 3;
	if ((needsRecords && source.textureRecords.size() < count) || (needsNormals && source.normals.size() < count))
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: a mesh buffer has fewer texture records or normals than "
		                                    "positions\n";
		return nullptr;
	}
	uint8_t* data = nullptr;
	CBuffer* buffer = MakeBuffer(m_pDevice, count, stride, fvf, data, "mesh");
	if (!buffer)
		return nullptr;
	// Stands in for a vertex whose record has a null coordinates pointer, so such a vertex gets
	// zeros.
	static const float NO_COORDINATES[4] = {};
	for (uint32_t i = 0; i < count; ++i)
	{
		SVertexWriter vertex{data + size_t(i) * stride};
		vertex.Put(source.positions[i]);
		// needsRecords is tested first because variant 2 accepts an empty textureRecords, which
		// must not be indexed.
		const float* pair = needsRecords && source.textureRecords[i].coordinates ? source.textureRecords[i].coordinates
		                                                                       : NO_COORDINATES;
		switch (variant)
		{
		case 1:
			vertex.Put(CVector3{0.0f, 1.0f, 0.0f});
			vertex.PutColor(source.color);
			vertex.Put(pair[0]);
			vertex.Put(pair[1]);
			break;
		case 2:
			vertex.Put(CVector3{0.0f, 1.0f, 0.0f});
			vertex.PutColor(source.color);
			break;
		default:
			vertex.Put(source.normals[i]);
			vertex.Put(pair[0]);
			vertex.Put(pair[1]);
			// With both textures named, each non-null coordinates pointer must lead to four
			// floats; the other textured variants read two.
			if (variant == 4)
			{
				vertex.Put(pair[2]);
				vertex.Put(pair[3]);
			}
			break;
		}
	}
	buffer->Unlock();
	// An empty name gives slot -1 without asking the texture handler.
	auto slot = [&](const CString& name) { return name.IsEmpty() ? -1 : m_pTextureHandler->GetTextureIndex(name); };
	SMeshBuffer* record = new SMeshBuffer;
	record->device = m_pDevice;
	record->buffer = buffer;
	record->stride = static_cast<uint16_t>(stride);
	record->vertexCount = count;
	record->fvf = fvf;
	record->transform = source.transform;
	// The second name's texture is the one drawn in the first variant.
	record->firstSlot = variant == 1 ? slot(source.secondTexture) : slot(source.firstTexture);
	// In the first variant the first name is empty, so this becomes -1 while stage 0 gets the
	// second name's texture.
	record->secondSlot = variant == 1 ? slot(source.firstTexture) : slot(source.secondTexture);
	return record;
}

void CGraphics::AddPolygonStrip(const std::vector<CVector3>& positions, int tag, const CMatrix4x4& transform)
{
	constexpr uint32_t STRIDE = 32;
	const uint32_t count = static_cast<uint32_t>(positions.size());
	uint8_t* data = nullptr;
	CBuffer* buffer = MakeBuffer(m_pDevice, count, STRIDE, 0x52u, data, "polygon strip");
	if (!buffer)
		return;
	for (uint32_t i = 0; i < count; ++i)
	{
		SVertexWriter vertex{data + size_t(i) * STRIDE};
		vertex.Put(positions[i]);
		// The first three vertices get a fixed normal; from the fourth on it is computed from the
		// vertex and the two before it.
		if (i < 3)
			vertex.Put(CVector3{1.0f, 1.0f, 0.0f});
		else
		{
			// For i = 3 the corner is positions[1], with u running to positions[3] and v to
			// positions[2]. The cross product is stored without being normalised here, so its
			// length varies with the triangle's size.
			const CVector3& a = positions[i - 2];
			const CVector3 u{positions[i].x - a.x, positions[i].y - a.y, positions[i].z - a.z};
			const CVector3 v{positions[i - 1].x - a.x, positions[i - 1].y - a.y, positions[i - 1].z - a.z};
			CVector3 normal;
			CVector3::Cross(normal, u, v);
			vertex.Put(normal);
		}
		vertex.PutColor(0xff00f0ffu);
		// Four bytes of padding: position, normal and colour end at 28, and the stride is 32.
		vertex.PutColor(0);
	}
	buffer->Unlock();
	// From here the list holds the buffer, and RemovePolygonStrips releases it by tag. Several
	// strips may share one tag.
	m_StripBuffers.push_back(SPolygonStrip{m_pDevice, buffer, tag, static_cast<uint16_t>(STRIDE),
	                                       static_cast<uint16_t>(count), 0x52u, transform});
}

void CGraphics::RemovePolygonStrips(int tag)
{
	// The buffers are released before the erase because SPolygonStrip has no destructor that would
	// do it, and remove_if overwrites the matching entries. A tag that matches nothing leaves the
	// list as it was.
	for (SPolygonStrip& strip : m_StripBuffers)
		if (strip.tag == tag)
			SafeRelease(strip.buffer);
	m_StripBuffers.erase(std::remove_if(m_StripBuffers.begin(), m_StripBuffers.end(),
	                                    [tag](const SPolygonStrip& strip) { return strip.tag == tag; }),
	                     m_StripBuffers.end());
}
