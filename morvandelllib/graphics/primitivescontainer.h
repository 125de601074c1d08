#pragma once
// CPrimitivesContainer: one vertex buffer, an optional index buffer and an optional
// vertex declaration, with what drawing them needs (counts, vertex size, format and
// primitive type: 0 triangle list, 1 strip, 2 fan). Quads of text and sprites, fonts
// and map pieces keep their geometry in one.
//
// Buffers are write-only; a container in the default pool (not managed) loses them
// with the device, and its owner releases and recreates them around a reset. A dynamic
// vertex buffer is locked with discard unless its contents are to be kept.
//
// A buffer that cannot be made is logged ("Error create vertices ..." / "Error create
// indices ...") and leaves the container drawing nothing (no vertices) or drawing
// without indices; nothing is thrown.

#include "graphics/device.h"

#include <cstdint>

class CPrimitivesContainer
{
public:
	static constexpr uint32_t USAGE_WRITE_ONLY = 8;
	static constexpr uint32_t LOCK_NO_SYSTEM_LOCK = 0x800;

	CPrimitivesContainer(bool managed = true, int primitiveType = 0);
	~CPrimitivesContainer();
	CPrimitivesContainer(const CPrimitivesContainer&) = delete;
	CPrimitivesContainer& operator=(const CPrimitivesContainer&) = delete;

	void SetManaged(bool managed) { m_Managed = managed; }
	void SetPrimitiveType(int type) { m_PrimitiveType = type; }
	// Takes over the caller's reference (or none).
	void SetVertexDeclaration(CUnknown* declaration);

	void CreateVertices(CDevice& device, int count, int vertexSize, uint32_t fvf, bool dynamic, bool keepContents);
	void CreateVertices(CUnknown* declaration, CDevice& device, int count, int vertexSize, uint32_t fvf, bool dynamic,
	                    bool keepContents);
	void CreateIndices(CDevice& device, int count, bool shortIndices);

	// The whole vertex buffer, or null when there is none.
	void* LockVertices();
	void UnlockVertices();
	void* LockIndices();
	void UnlockIndices();

	// Draws the whole contents; nothing without vertices.
	void Draw(CDevice& device);
	// Draws that many triangles of a list from the first vertex given, without indices.
	void DrawRange(CDevice& device, int firstVertex, int primitiveCount);
	// Draws this container's vertices as a triangle list with the other container's
	// indices: index count / 3 triangles from the first index.
	void DrawIndexedRange(CDevice& device, int firstIndex, int indexCount, const CPrimitivesContainer& indices);
	// As DrawIndexedRange from index 0 with the other container's primitive count.
	void DrawWithIndicesOf(CDevice& device, const CPrimitivesContainer& indices);

	// Releases the buffers and the declaration; keeps the managed flag and the type.
	void Release();

	int GetVertexCount() const { return m_VertexCount; }
	int GetPrimitiveCount() const { return m_PrimitiveCount; }
	int GetVertexSize() const { return m_VertexSize; }
	uint32_t GetFVF() const { return m_FVF; }
	int GetPrimitiveType() const { return m_PrimitiveType; }
	bool IsManaged() const { return m_Managed; }
	bool IsDynamic() const { return m_Dynamic; }
	bool HasIndices() const { return m_pIndexBuffer != nullptr; }
	bool HasShortIndices() const { return m_ShortIndices; }
	CBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
	CBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }

private:
	EPrimitiveType GetDeviceType() const;
	void SetSources(CDevice& device, CBuffer* indices);

	CBuffer* m_pVertexBuffer = nullptr;
	CBuffer* m_pIndexBuffer = nullptr;
	CUnknown* m_pVertexDeclaration = nullptr;
	int m_VertexCount = 0;
	int m_PrimitiveCount = 0;
	bool m_Managed;
	bool m_Dynamic = false;
	bool m_KeepContentsOnLock = false;
	bool m_ShortIndices = false;
	int m_VertexSize = 0;
	uint32_t m_FVF = 0;
	int m_PrimitiveType;
};
