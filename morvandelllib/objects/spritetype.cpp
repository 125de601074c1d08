#include "objects/spritetype.h"

#include "files/reader.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"

namespace
{
// A pre-transformed vertex with one texture coordinate set.
struct SScreenVertex
{
	float x, y, z, rhw;
	uint32_t color;
	float u, v;
};
constexpr uint32_t SCREEN_VERTEX_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct SSceneVertex
{
	float x, y, z;
	float u, v;
};
constexpr uint32_t SCENE_VERTEX_FVF = D3DFVF_XYZ | D3DFVF_TEX1;
} // namespace

void CPlaceholderType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "name") || reader.IsKey(key, "loadType") || reader.IsKey(key, "norefcount"))
	{
		CObjectType::ReadToken(reader, key);
		return;
	}
	// The type's own keys are read by its own class once it exists.
	reader.SkipBlock();
}

void CSpriteType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "textureFile"))
		reader.ReadString(m_TextureFile);
	else if (reader.IsKey(key, "noOfFrames"))
	{
		int frames = 1;
		if (reader.ReadInt(frames))
			m_Frames = frames < 1 ? 1 : frames;
	}
	else
		CObjectType::ReadToken(reader, key);
}

void CSpriteType::CreateResources(CGraphics& graphics)
{
	if (m_TextureFile.IsEmpty())
		return;
	m_TextureSlot = graphics.LoadTexture(m_TextureFile);
	if (CTexture* texture = graphics.GetTextureHandler().GetTexture(m_TextureSlot))
	{
		m_FrameWidth = static_cast<float>(texture->GetWidth()) / static_cast<float>(m_Frames);
		m_FrameHeight = static_cast<float>(texture->GetHeight());
	}
}

void CSpriteType::ReleaseResources(CGraphics& graphics)
{
	if (m_TextureSlot >= 0)
		graphics.GetTextureHandler().ReleaseTexture(m_TextureSlot);
	m_TextureSlot = -1;
}

C2dObject* CSpriteType::Create2dInstance(CGraphics&, int, int)
{
	CSpriteObject* sprite = new CSpriteObject(*this);
	sprite->SetSize(m_FrameWidth, m_FrameHeight);
	return sprite;
}

void CSpriteObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float)
{
	CTexture* texture = graphics.GetTextureHandler().GetTexture(m_Type.GetTextureSlot());
	if (!texture)
		return;
	const int frames = m_Type.GetFrameCount();
	// The object's own size (one frame of the picture unless it was given another).
	const float width =
	    GetWidth() > 0.0f ? GetWidth() : static_cast<float>(texture->GetWidth()) / static_cast<float>(frames);
	const float height = GetHeight() > 0.0f ? GetHeight() : static_cast<float>(texture->GetHeight());
	// Pixel centres lie on whole coordinates: the quad's edges go half a pixel before
	// them, so that each texel lands on one pixel.
	const float left = world.m[3][0] - 0.5f;
	const float top = world.m[3][1] - 0.5f;
	const float u0 = static_cast<float>(m_Frame % frames) / static_cast<float>(frames);
	const float u1 = u0 + 1.0f / static_cast<float>(frames);
	const SScreenVertex quad[4] = {
	    {left, top, 0.0f, 1.0f, 0xFFFFFFFFu, u0, 0.0f},
	    {left + width, top, 0.0f, 1.0f, 0xFFFFFFFFu, u1, 0.0f},
	    {left, top + height, 0.0f, 1.0f, 0xFFFFFFFFu, u0, 1.0f},
	    {left + width, top + height, 0.0f, 1.0f, 0xFFFFFFFFu, u1, 1.0f},
	};
	device.SetTexture(0, texture);
	device.SetFVF(SCREEN_VERTEX_FVF);
	device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SScreenVertex));
}

void CTexturedQuadType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "texture"))
		reader.ReadString(m_TextureFile);
	else if (reader.IsKey(key, "width"))
		reader.ReadFloat(m_Width);
	else if (reader.IsKey(key, "height"))
		reader.ReadFloat(m_Height);
	else
		CObjectType::ReadToken(reader, key);
}

void CTexturedQuadType::CreateResources(CGraphics& graphics)
{
	if (!m_TextureFile.IsEmpty())
		m_TextureSlot = graphics.LoadTexture(m_TextureFile);
}

void CTexturedQuadType::ReleaseResources(CGraphics& graphics)
{
	if (m_TextureSlot >= 0)
		graphics.GetTextureHandler().ReleaseTexture(m_TextureSlot);
	m_TextureSlot = -1;
}

CGraphicalObject* CTexturedQuadType::CreateInstance(CGraphics&)
{
	return new CTexturedQuadObject(*this);
}

void CTexturedQuadObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float)
{
	const float x = m_Type.GetWidth() / 2.0f;
	const float y = m_Type.GetHeight() / 2.0f;
	const SSceneVertex quad[4] = {
	    {-x, y, 0.0f, 0.0f, 0.0f},
	    {x, y, 0.0f, 1.0f, 0.0f},
	    {-x, -y, 0.0f, 0.0f, 1.0f},
	    {x, -y, 0.0f, 1.0f, 1.0f},
	};
	device.SetTransform(D3DTS_WORLD, world);
	device.SetTexture(0, graphics.GetTextureHandler().GetTexture(m_Type.GetTextureSlot()));
	device.SetFVF(SCENE_VERTEX_FVF);
	device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SSceneVertex));
}
