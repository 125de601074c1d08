#pragma once
// Vertex declarations: the layout of a vertex as a list of elements (stream, offset,
// type, usage), for vertices that no flexible vertex format describes, such as the
// skinned actors' 80-byte vertex with four blend indices and four weights.
//
// The device reads vertices by the declaration or the flexible vertex format set last.
// The OpenGL back end binds each element of stream 0 to the fixed attribute location of
// its usage (effect.h); the null back end logs the bytes.

#include "graphics/device.h"

#include <cstdint>
#include <vector>

enum EDeclType : uint8_t
{
	D3DDECLTYPE_FLOAT1 = 0,
	D3DDECLTYPE_FLOAT2 = 1,
	D3DDECLTYPE_FLOAT3 = 2,
	D3DDECLTYPE_FLOAT4 = 3,
	D3DDECLTYPE_D3DCOLOR = 4,
	// Integers read as floats without normalising (four bytes, two or four shorts).
	D3DDECLTYPE_UBYTE4 = 5,
	D3DDECLTYPE_SHORT2 = 6,
	D3DDECLTYPE_SHORT4 = 7,
	D3DDECLTYPE_UNUSED = 17,
};

enum EDeclUsage : uint8_t
{
	D3DDECLUSAGE_POSITION = 0,
	D3DDECLUSAGE_BLENDWEIGHT = 1,
	D3DDECLUSAGE_BLENDINDICES = 2,
	D3DDECLUSAGE_NORMAL = 3,
	D3DDECLUSAGE_TEXCOORD = 5,
	D3DDECLUSAGE_TANGENT = 6,
	D3DDECLUSAGE_COLOR = 10,
};

struct SVertexElement
{
	uint16_t stream = 0;
	uint16_t offset = 0;
	uint8_t type = D3DDECLTYPE_FLOAT3;
	uint8_t method = 0;
	uint8_t usage = D3DDECLUSAGE_POSITION;
	uint8_t usageIndex = 0;
};

// The end of an element list (stream 0xFF).
constexpr SVertexElement D3DDECL_END = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};

class CVertexDeclaration : public CUnknown
{
public:
	const std::vector<SVertexElement>& GetElements() const { return m_Elements; }
	// The bytes of one vertex of stream 0: the end of its last element.
	uint32_t GetStride() const;

private:
	friend HRESULT CreateVertexDeclaration(CDevice*, const SVertexElement*, CVertexDeclaration**);
	~CVertexDeclaration() override = default;
	std::vector<SVertexElement> m_Elements;
};

// A declaration of the elements up to D3DDECL_END (at most 64); D3DERR_INVALIDCALL for
// an empty list or an unknown type.
HRESULT CreateVertexDeclaration(CDevice* device, const SVertexElement* elements, CVertexDeclaration** declaration);
