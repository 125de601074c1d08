/*
 * Owns a vertex buffer and an optional index buffer and draws them through the device. The Create
 * calls make the buffers and record size, stride and format, the Lock and Unlock pairs give access
 * for filling them, and the draw methods bind them through SetSources. Creation reports failure
 * only in the log, so callers notice it by a null pointer from a lock. A vertex count of zero
 * marks the container as empty, and every draw method returns early on it.
 */
#include "graphics/primitivescontainer.h"

#include "log/logstream.h"

// The managed flag picks the memory pool for both buffers. The primitive type is 1 for a strip and
// 2 for a fan; GetDeviceType treats other values as a list.
CPrimitivesContainer::CPrimitivesContainer(bool managed, int primitiveType)
    : m_Managed(managed), m_PrimitiveType(primitiveType)
{
}

CPrimitivesContainer::~CPrimitivesContainer()
{
	SafeRelease(m_pVertexBuffer);
	SafeRelease(m_pIndexBuffer);
	SafeRelease(m_pVertexDeclaration);
}

// Takes over the caller's reference: none is added here, and the one held is given up when it is
// replaced, on Release or on destruction.
void CPrimitivesContainer::SetVertexDeclaration(CUnknown* declaration)
{
	SafeRelease(m_pVertexDeclaration);
	m_pVertexDeclaration = declaration;
}

void CPrimitivesContainer::CreateVertices(CUnknown* declaration, CDevice& device, int count, int vertexSize,
                                          uint32_t fvf, bool dynamic, bool keepContents)
{
	SetVertexDeclaration(declaration);
	CreateVertices(device, count, vertexSize, fvf, dynamic, keepContents);
}

void CPrimitivesContainer::CreateVertices(CDevice& device, int count, int vertexSize, uint32_t fvf, bool dynamic,
                                          bool keepContents)
{
	// 1.
	const uint32_t usage = USAGE_WRITE_ONLY | (dynamic ? D3DUSAGE_DYNAMIC : 0);
	const EPool pool = m_Managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT;
	// 2.
	SafeRelease(m_pVertexBuffer);
	// Starting from an error sends a count or size of zero or less straight to the failure branch,
	// before a negative value could turn into a huge unsigned one. For valid input the size is in
	// bytes: 100 vertices of 32 bytes ask for 3200.
	HRESULT result = D3DERR_INVALIDCALL;
	if (count > 0 && vertexSize > 0)
		result = device.CreateVertexBuffer(static_cast<uint32_t>(count) * static_cast<uint32_t>(vertexSize), usage,
		                                   fvf, pool, &m_pVertexBuffer);
	// 3.
	if (!Failed(result) && m_pVertexBuffer)
	{
		m_KeepContentsOnLock = keepContents;
		m_Dynamic = dynamic;
		m_VertexSize = vertexSize;
		m_VertexCount = count;
		m_FVF = fvf;
		return;
	}
	// 4.
	LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error create vertices " << result << " " << usage << " " << count << " "
	                                 << vertexSize << " " << fvf << "\n";
	if (m_Managed)
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "managed\n";
	if (dynamic)
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "dynamic" << result << usage << "\n";
	// The old buffer is already released, so the count must drop to zero as well; the draw methods
	// would otherwise go on with a null buffer.
	m_VertexSize = 0;
	m_VertexCount = 0;
	m_pVertexBuffer = nullptr;
	device.TestCooperativeLevel();
}

void CPrimitivesContainer::CreateIndices(CDevice& device, int count, bool shortIndices)
{
	// 1.
	m_ShortIndices = shortIndices;
	// A list uses three indices per triangle, while a strip or fan adds one triangle per index
	// after the first two: 12 indices make 4 or 10 triangles.
	m_PrimitiveCount = m_PrimitiveType == 0 ? count / 3 : count - 2;
	// 2.
	SafeRelease(m_pIndexBuffer);
	HRESULT result = D3DERR_INVALIDCALL;
	// Short indices take 2 bytes and the others 4, so 300 indices need 600 or 1200 bytes. The
	// format passed below has to match that width.
	if (count > 0)
		result = device.CreateIndexBuffer(static_cast<uint32_t>(count) * (shortIndices ? 2u : 4u), USAGE_WRITE_ONLY,
		                                  shortIndices ? D3DFMT_INDEX16 : D3DFMT_INDEX32,
		                                  m_Managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT, &m_pIndexBuffer);
	// 3.
	if (!Failed(result) && m_pIndexBuffer)
		return;
	m_pIndexBuffer = nullptr;
	LOG_STREAM(LOG_MORVANDELL_ERROR) << "HRESULT: " << result << "\n";
	LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error create indices " << count << "\n";
	if (m_Managed)
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "managed\n";
	if (shortIndices)
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "shorts\n";
	device.TestCooperativeLevel();
}

void* CPrimitivesContainer::LockVertices()
{
	if (!m_pVertexBuffer)
		return nullptr;
	void* data = nullptr;
	// Discarding gives up the old contents, so the caller must then write every vertex it will
	// draw. Direct3D allows this flag only on dynamic buffers; without it the contents stay.
	const uint32_t flags = m_Dynamic && !m_KeepContentsOnLock ? D3DLOCK_DISCARD : 0;
	if (Failed(m_pVertexBuffer->Lock(0, 0, &data, flags)))
		return nullptr;
	return data;
}

void CPrimitivesContainer::UnlockVertices()
{
	if (m_pVertexBuffer)
		m_pVertexBuffer->Unlock();
}

void* CPrimitivesContainer::LockIndices()
{
	// A missing buffer and a failed lock both give null, so callers must test the pointer before
	// writing.
	if (!m_pIndexBuffer)
		return nullptr;
	void* data = nullptr;
	if (Failed(m_pIndexBuffer->Lock(0, 0, &data, 0)))
		return nullptr;
	return data;
}

void CPrimitivesContainer::UnlockIndices()
{
	if (m_pIndexBuffer)
		m_pIndexBuffer->Unlock();
}

EPrimitiveType CPrimitivesContainer::GetDeviceType() const
{
	return m_PrimitiveType == 1 ? D3DPT_TRIANGLESTRIP : m_PrimitiveType == 2 ? D3DPT_TRIANGLEFAN : D3DPT_TRIANGLELIST;
}

void CPrimitivesContainer::SetSources(CDevice& device, CBuffer* indices)
{
	// A declaration replaces the format; the device layer draws by format only, so the
	// format given with the declaration is used for both.
	if (m_FVF != 0)
		device.SetFVF(m_FVF);
	// The stride must be the vertex size given at creation, as the device steps through the buffer
	// by it. Null indices unbind an index buffer left from an earlier draw.
	device.SetStreamSource(0, m_pVertexBuffer, 0, static_cast<uint32_t>(m_VertexSize));
	device.SetIndices(indices);
}

void CPrimitivesContainer::Draw(CDevice& device)
{
	if (m_VertexCount == 0)
		return;
	SetSources(device, m_pIndexBuffer);
	const uint32_t vertices = static_cast<uint32_t>(m_VertexCount);
	// With indices, the triangle count comes from CreateIndices; without them it is worked out
	// from the vertices. The test for more than two vertices keeps the unsigned subtraction from
	// wrapping, as 1 - 2 would give 4294967295.
	if (m_pIndexBuffer)
		device.DrawIndexedPrimitive(GetDeviceType(), 0, 0, vertices, 0, static_cast<uint32_t>(m_PrimitiveCount));
	else if (m_PrimitiveType == 0)
		device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, vertices / 3);
	else if (vertices > 2)
		device.DrawPrimitive(GetDeviceType(), 0, vertices - 2);
}

// Draws a triangle list whatever the container's own type. The caller must keep firstVertex + 3 x
// primitiveCount within the vertices created.
void CPrimitivesContainer::DrawRange(CDevice& device, int firstVertex, int primitiveCount)
{
	if (m_VertexCount == 0 || primitiveCount <= 0 || firstVertex < 0)
		return;
	SetSources(device, nullptr);
	device.DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<uint32_t>(firstVertex), static_cast<uint32_t>(primitiveCount));
}

// Takes its vertices from this container and its indices from the other, so those indices must
// refer to vertices here. The length counts indices, not triangles, and is rounded down: 7 indices
// draw 2 triangles.
void CPrimitivesContainer::DrawIndexedRange(CDevice& device, int firstIndex, int indexCount,
                                            const CPrimitivesContainer& indices)
{
	if (m_VertexCount == 0 || !indices.m_pIndexBuffer || indexCount < 3 || firstIndex < 0)
		return;
	SetSources(device, indices.m_pIndexBuffer);
	device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<uint32_t>(m_VertexCount),
	                            static_cast<uint32_t>(firstIndex), static_cast<uint32_t>(indexCount / 3));
}

// The triangle count is the one the other container worked out in its CreateIndices, and it is
// drawn as a list from the first index.
void CPrimitivesContainer::DrawWithIndicesOf(CDevice& device, const CPrimitivesContainer& indices)
{
	if (m_VertexCount == 0 || !indices.m_pIndexBuffer || indices.m_PrimitiveCount <= 0)
		return;
	SetSources(device, indices.m_pIndexBuffer);
	device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<uint32_t>(m_VertexCount), 0,
	                            static_cast<uint32_t>(indices.m_PrimitiveCount));
}

// The pool choice and primitive type are kept, so the container can be filled again by the Create
// calls. Clearing the counts makes draws return early until then.
void CPrimitivesContainer::Release()
{
	SafeRelease(m_pVertexBuffer);
	SafeRelease(m_pIndexBuffer);
	SafeRelease(m_pVertexDeclaration);
	m_VertexCount = 0;
	m_PrimitiveCount = 0;
	m_Dynamic = false;
	m_KeepContentsOnLock = false;
	m_ShortIndices = false;
	m_VertexSize = 0;
	m_FVF = 0;
}
