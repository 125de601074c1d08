/*
 * Fills an area of any size with copies of one texture frame, cutting the last column and row to
 * fit. Load fetches the texture and its measures; each Draw picks a frame from the state or the
 * time, rebuilds the triangles and sends them in one call. Objects share their type, so Render
 * writes its own size into the type just before drawing, and the type's size is then that of the
 * object drawn last.
 */
#include "objects/resizeablesprite.h"

#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"

#include <algorithm>
#include <cmath>

namespace
{
// Must match SVertex: a position and one pair of texture coordinates.
constexpr uint32_t AREA_FVF = D3DFVF_XYZ | D3DFVF_TEX1;
} // namespace

CResizeableSpriteType::CResizeableSpriteType(CGraphics* graphics) : m_pGraphics(graphics)
{
}

CResizeableSpriteType::~CResizeableSpriteType()
{
	if (m_TextureId >= 0 && m_pGraphics)
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_TextureId);
}

void CResizeableSpriteType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CResizeableSpriteType>;
	static constexpr Keys::Row rows[] = {
	    // A count of 0 would divide by zero when a frame is measured.
	    {"noOfFrames", Keys::IntInRange<&CResizeableSpriteType::m_FrameCount, 1, MAX_INTERFACE_FRAMES>},
	    // Taken as the frame count too, whole frames of it (a time below one frame is one).
	    {"defaultAnimationTime",
	     [](CResizeableSpriteType& type, CReader& reader) {
		     unsigned frames = 1;
		     // Writes the same field as noOfFrames, so the later key in the block wins. 0 becomes
		     // 1 and 40000 becomes 32767; a failed read keeps the old count.
		     if (reader.ReadUInt(frames))
			     type.m_FrameCount = frames < 1 ? 1 : frames > 0x7FFFu ? 0x7FFF : static_cast<int>(frames);
	     }},
	    {"textureFile", Keys::Value<&CResizeableSpriteType::m_TextureFile>},
	    {"size",
	     [](CResizeableSpriteType& type, CReader& reader) {
		     int x = 0, y = 0;
		     if (ReadIntPointInRange(reader, x, y, 0, MAX_INTERFACE_SIZE))
			     type.SetSize(x, y);
	     }},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CObjectType::ReadToken(reader, key);
}

void CResizeableSpriteType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	// A texture already held is not loaded twice. After a failed load the id stays -1, so the next
	// Load tries again.
	if (m_TextureId >= 0 || m_TextureFile.IsEmpty())
		return;
	CTextureHandler& textures = graphics.GetTextureHandler();
	const int id = textures.LoadTexture(m_TextureFile, true);
	if (id < 0)
		return;
	m_TextureId = id;
	m_pTexture = textures.GetTexture(id);
	const std::pair<int, int> size = textures.GetTextureSize(id);
	m_TextureWidth = size.first;
	m_TextureHeight = size.second;
}

void CResizeableSpriteType::Unload(CGraphics& graphics)
{
	if (m_TextureId >= 0)
		graphics.GetTextureHandler().ReleaseTexture(m_TextureId);
	m_TextureId = -1;
	m_pTexture = nullptr;
}

// Negative sizes become 0, for which BuildGeometry makes no triangles.
void CResizeableSpriteType::SetSize(int width, int height)
{
	m_Width = std::max(0, width);
	m_Height = std::max(0, height);
}

bool CResizeableSpriteType::HitTestFrame(int pointX, int pointY, int cornerX, int cornerY, float) const
{
	// The point is taken as unsigned and the corner as signed 16 bits, so an area may begin left
	// of the screen: a corner at -10 with a width of 50 hits from 0 to 39.
	const int x = static_cast<uint16_t>(pointX);
	const int y = static_cast<uint16_t>(pointY);
	const int left = static_cast<int16_t>(cornerX);
	const int top = static_cast<int16_t>(cornerY);
	return left < x && x < left + m_Width && top < y && y < top + m_Height;
}

C2dObject* CResizeableSpriteType::Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight)
{
	if (!m_pGraphics)
		m_pGraphics = &graphics;
	return new CResizeableSpriteObject(this, screenWidth, screenHeight);
}

// A state other than 0 names a frame counted from 1: with 4 frames, 3 gives frame 2, while 5 or -1
// gives frame 0. State 0 lets the time choose.
int CResizeableSpriteType::GetFrame(float time, int state) const
{
	if (state != 0)
		return state - 1 < m_FrameCount && state > 0 ? state - 1 : 0;
	// With 4 frames in 2 seconds, a time of 2.75 is pass 5 and so frame 1. Rounding down and
	// adding the count keep negative times in range: -0.25 is pass -1 and gives frame 3.
	const double pass = std::floor(static_cast<double>(time) / m_AnimationTime * m_FrameCount);
	const double frame = std::fmod(pass, static_cast<double>(m_FrameCount));
	return static_cast<int>(frame < 0 ? frame + m_FrameCount : frame);
}

void CResizeableSpriteType::AddQuad(float x0, float x1, float r0, float r1, float u0, float u1, float v1)
{
	// Rows grow downwards, y upwards; the top of a tile is the top of its texture.
	const SVertex corners[6] = {
	    {x0, -r1, 1.0f, u0, v1}, {x0, -r0, 1.0f, u0, 0.0f}, {x1, -r0, 1.0f, u1, 0.0f},
	    {x1, -r0, 1.0f, u1, 0.0f}, {x1, -r1, 1.0f, u1, v1}, {x0, -r1, 1.0f, u0, v1},
	};
	// The array only grows and is used again at the next draw; m_VertexCount tells how much of it
	// is valid.
	if (m_Vertices.size() < static_cast<size_t>(m_VertexCount) + 6)
		m_Vertices.resize(static_cast<size_t>(m_VertexCount) + 6);
	std::copy(std::begin(corners), std::end(corners), m_Vertices.begin() + m_VertexCount);
	m_VertexCount += 6;
}

// Needs a frame count of at least 1. The frames lie side by side: a 100 x 40 texture with 2 frames
// has tiles of 50 x 40, and in its padded 128 x 64 texture each frame spans 0.390625 across and
// 0.625 down.
void CResizeableSpriteType::BuildGeometry(int frame)
{
	m_VertexCount = 0;
	const int tileWidth = m_TextureWidth / m_FrameCount;
	const int tileHeight = m_TextureHeight;
	// More frames than the texture has pixels across give a tile width of 0, with which the column
	// loop would not advance.
	if (tileWidth <= 0 || tileHeight <= 0 || m_Width <= 0 || m_Height <= 0)
		return;
	const float uSpan = static_cast<float>(m_TextureWidth) /
	                    static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_TextureWidth))) /
	                    static_cast<float>(m_FrameCount);
	const float u0 = static_cast<float>(frame) * uSpan;
	const float vMax = static_cast<float>(m_TextureHeight) /
	                   static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_TextureHeight)));
	int tiles = 0;
	// Both loops stop at MAX_TILES, and what is left of the area stays empty.
	for (int top = 0; top < m_Height && tiles < MAX_TILES; top += tileHeight)
	{
		// A whole row reaches a pixel into the next; the last row is cut to the rest.
		const int rest = m_Height - top;
		const bool wholeRow = rest >= tileHeight;
		const float bottom = static_cast<float>(top + (wholeRow ? tileHeight + 1 : rest));
		// With tiles 40 high, an area of 100 has rows at 0, 40 and 80; the last shows 20 pixels
		// and so half of vMax, cut rather than squeezed.
		const float v1 = wholeRow ? vMax : vMax * static_cast<float>(rest) / static_cast<float>(tileHeight);
		for (int left = 0; left < m_Width && tiles < MAX_TILES; left += tileWidth, ++tiles)
		{
			const int restX = m_Width - left;
			const bool wholeColumn = restX >= tileWidth;
			const float right = static_cast<float>(left + (wholeColumn ? tileWidth + 1 : restX));
			const float u1 =
			    u0 + (wholeColumn ? uSpan : uSpan * static_cast<float>(restX) / static_cast<float>(tileWidth));
			AddQuad(static_cast<float>(left), right, static_cast<float>(top), bottom, u0, u1, v1);
		}
	}
}

void CResizeableSpriteType::Draw(CGraphics&, CDevice& device, const CMatrix4x4&, float value, int16_t state, int)
{
	// 1.
	BuildGeometry(GetFrame(value, state));
	if (m_VertexCount == 0)
		return;
	// 2.
	device.SetTexture(0, m_pTexture);
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device.SetFVF(AREA_FVF);
	device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(m_VertexCount / 3), m_Vertices.data(),
	                       sizeof(SVertex));
	// Blending is left off, whatever it was before the call.
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

// A null type is allowed: the size is then 0 x 0, and Render and HitTest2d do nothing.
CResizeableSpriteObject::CResizeableSpriteObject(CResizeableSpriteType* type, int screenWidth, int screenHeight)
    : C2dSizedObject(screenWidth, screenHeight, type ? type->GetSize() : std::pair<int, int>{0, 0}), m_pType(type)
{
}

void CResizeableSpriteObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value)
{
	if (!m_pType)
		return;
	m_pType->SetSize(m_Width, m_Height);
	// The area is laid out from its top-left corner down; the object's origin is its
	// bottom-left corner.
	CMatrix4x4 topLeft = world;
	// The rows run from 0 down to minus the height, so the raise puts the last one on the origin.
	topLeft.m[3][1] += static_cast<float>(m_Height);
	// Draw ignores the matrix it is given, so the device must have it first.
	device.SetTransform(D3DTS_WORLD, topLeft);
	m_pType->Draw(graphics, device, topLeft, value, m_State, 0);
}

int CResizeableSpriteObject::HitTest2d(float x, float y) const
{
	if (!m_pType)
		return 0;
	// The point from GetCenter serves as the lowest corner: at 10 with a width of 50, hits lie
	// between 10 and 60, both excluded. The object's own size is used, since the type's may belong
	// to another object.
	const std::pair<float, float> corner = GetCenter();
	return x > corner.first && x < corner.first + m_Width && y > corner.second && y < corner.second + m_Height ? 1
	                                                                                                         : 0;
}
