/*
 * Builds vertex declarations from element lists and works out their stride. TypeSize serves both
 * steps: its 0 for an unknown type makes creation fail, so the stride is computed from known
 * sizes.
 */
#include "graphics/vertexdeclaration.h"

#include <algorithm>

namespace
{
uint32_t TypeSize(uint8_t type)
{
	switch (type)
	{
	case D3DDECLTYPE_FLOAT1:
	case D3DDECLTYPE_D3DCOLOR:
	case D3DDECLTYPE_UBYTE4:
	case D3DDECLTYPE_SHORT2:
		return 4;
	case D3DDECLTYPE_FLOAT2:
	case D3DDECLTYPE_SHORT4:
		return 8;
	case D3DDECLTYPE_FLOAT3:
		return 12;
	case D3DDECLTYPE_FLOAT4:
		return 16;
	default:
		return 0;
	}
}
} // namespace

uint32_t CVertexDeclaration::GetStride() const
{
	uint32_t stride = 0;
	// Takes the furthest end, not a sum, so gaps and element order do not matter: FLOAT3 at 0 and
	// D3DCOLOR at 12 give 16.
	for (const SVertexElement& element : m_Elements)
		if (element.stream == 0)
			stride = std::max(stride, static_cast<uint32_t>(element.offset) + TypeSize(element.type));
	return stride;
}

HRESULT CreateVertexDeclaration(CDevice*, const SVertexElement* elements, CVertexDeclaration** declaration)
{
	if (!elements || !declaration)
		return D3DERR_INVALIDCALL;
	*declaration = nullptr;
	std::vector<SVertexElement> list;
	for (int i = 0; i < 64 && elements[i].stream != 0xFF; ++i)
	{
		if (TypeSize(elements[i].type) == 0)
			return D3DERR_INVALIDCALL;
		list.push_back(elements[i]);
	}
	if (list.empty())
		return D3DERR_INVALIDCALL;
	*declaration = new CVertexDeclaration();
	(*declaration)->m_Elements = std::move(list);
	return D3D_OK;
}
