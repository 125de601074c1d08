/*
 * Turns a textured box of any size into a triangle list and draws it from memory, with an effect
 * or through the fixed pipeline. An object hands its size and colour to its type in Render and
 * then calls Draw, which rebuilds the vertices when the wanted state is not the built one. SetSize
 * marks them stale by setting m_BuiltFrame to -1. The geometry belongs to the type, so two objects
 * of different sizes drawn in turn cause a rebuild each time. Load has to supply the texture's
 * measures first: without them the list stays empty and Draw returns early.
 */
#include "objects/corneredtile.h"

#include "files/keytable.h"
#include "files/reader.h"
#include "files/rangecheck.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"

#include <algorithm>

namespace
{
// A position and one pair of texture coordinates, the layout of SVertex's five floats; the two
// have to change together.
constexpr uint32_t BOX_FVF = D3DFVF_XYZ | D3DFVF_TEX1;
const char* const TECHNIQUE_NAMES[4] = {"up", "down", "over", "disable"};
} // namespace

int CCorneredTileSpriteType::s_Builds = 0;

CCorneredTileSpriteType::CCorneredTileSpriteType(CGraphics* graphics) : m_pGraphics(graphics)
{
}

CCorneredTileSpriteType::~CCorneredTileSpriteType()
{
	// After Unload the id is -1, so the texture is not released twice.
	if (m_TextureId >= 0 && m_pGraphics)
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_TextureId);
}

void CCorneredTileSpriteType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CCorneredTileSpriteType>;
	static constexpr Keys::Row rows[] = {
	    // A count of 0 would divide by zero when a frame is measured.
	    {"noOfFrames", Keys::IntInRange<&CCorneredTileSpriteType::m_FrameCount, 1, MAX_INTERFACE_FRAMES>},
	    {"textureFile", Keys::Value<&CCorneredTileSpriteType::m_TextureFile>},
	    {"size",
	     [](CCorneredTileSpriteType& type, CReader& reader) {
		     int x = 0, y = 0;
		     if (reader.ReadIntPoint(x, y))
			     type.SetSize(ClampToRange(reader, x, 0, MAX_SIZE), ClampToRange(reader, y, 0, MAX_SIZE));
	     }},
	    {"effectFile", Keys::Value<&CCorneredTileSpriteType::m_EffectFile>},
	    {"borderSize",
	     [](CCorneredTileSpriteType& type, CReader& reader) {
		     int x = 0, y = 0;
		     if (reader.ReadIntPoint(x, y))
		     {
			     // Each border stops at 4096, so two of them never exceed the largest box, though
			     // they may exceed this one's size.
			     type.m_BorderWidth = ClampToRange(reader, x, 0, MAX_SIZE / 2);
			     type.m_BorderHeight = ClampToRange(reader, y, 0, MAX_SIZE / 2);
		     }
	     }},
	    {"allwaystransparent", Keys::Value<&CCorneredTileSpriteType::m_AlwaysTransparent>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CObjectType::ReadToken(reader, key);
}

void CCorneredTileSpriteType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	if (!m_EffectFile.IsEmpty())
	{
		std::string path = m_EffectFile.GetStdString();
		// A path written as "gfx\FX\a.fx" is loaded as "gfx/FX/a.fx".
		std::replace(path.begin(), path.end(), '\\', '/');
		CEffectHandler& effects = graphics.GetEffectHandler();
		m_pEffect = effects.GetEffect(effects.LoadEffect(CString(path.c_str()), "ButtonEffect", graphics.GetDevice()));
		if (m_pEffect)
		{
			m_TextureParameter = m_pEffect->GetParameterByName(0, "tex0");
			m_MatrixParameter = m_pEffect->GetParameterByName(0, "WorldViewProjectionMatrix");
			for (int i = 0; i < 4; ++i)
				m_Techniques[i] = m_pEffect->GetTechniqueByName(TECHNIQUE_NAMES[i]);
		}
	}
	// A second Load while the texture is held skips this part, but the effect above is looked up
	// again.
	if (m_TextureId < 0 && !m_TextureFile.IsEmpty())
	{
		CTextureHandler& textures = graphics.GetTextureHandler();
		m_TextureId = textures.LoadTexture(m_TextureFile, true);
		m_pTexture = textures.GetTexture(m_TextureId);
		const std::pair<int, int> size = textures.GetTextureSize(m_TextureId);
		m_TextureWidth = size.first;
		m_TextureHeight = size.second;
	}
	// The quads depend on the texture's measures, so they are rebuilt here for the state last
	// built, or for state 0 when there is none.
	BuildGeometry(m_BuiltFrame < 0 ? 0 : m_BuiltFrame);
}

void CCorneredTileSpriteType::Unload(CGraphics& graphics)
{
	if (m_TextureId >= 0)
		graphics.GetTextureHandler().ReleaseTexture(m_TextureId);
	m_TextureId = -1;
	m_pTexture = nullptr;
	m_Vertices.clear();
	// The count has to drop to 0 together with the vector, because Draw goes by m_VertexCount and
	// not by the vector's size.
	m_Vertices.shrink_to_fit();
	m_VertexCount = 0;
	m_BuiltFrame = -1;
}

void CCorneredTileSpriteType::SetSize(int width, int height)
{
	// Clamping comes before the comparison: a width of 9000 set again and again compares as 8192
	// and causes no further rebuild.
	width = std::clamp(width, 0, MAX_SIZE);
	height = std::clamp(height, 0, MAX_SIZE);
	if (width == m_Width && height == m_Height)
		return;
	m_Width = width;
	m_Height = height;
	m_BuiltFrame = -1;
}

bool CCorneredTileSpriteType::HitTestFrame(int pointX, int pointY, int cornerX, int cornerY, float) const
{
	// The pointer is read as unsigned and the corner as signed 16-bit values. A box may start left
	// of the screen at -20, while a pointer at -1 becomes 65535, beyond the farthest right edge of
	// 32767 + 8192.
	const int x = static_cast<uint16_t>(pointX);
	const int y = static_cast<uint16_t>(pointY);
	const int left = static_cast<int16_t>(cornerX);
	const int top = static_cast<int16_t>(cornerY);
	return left <= x && x <= left + m_Width && top <= y && y <= top + m_Height;
}

C2dObject* CCorneredTileSpriteType::Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight)
{
	if (!m_pGraphics)
		m_pGraphics = &graphics;
	return new CCorneredTileSpriteObject(this, screenWidth, screenHeight);
}

// Appends two triangles for the pixel columns x0 to x1 and the rows r0 to r1. Rows -1 to 8 become
// y = 0.5 down to -8.5.
void CCorneredTileSpriteType::AddQuad(float x0, float x1, float r0, float r1, float ua, float ub, float va, float vb)
{
	// Rows grow downwards, y upwards; texels fall on pixel centres.
	const SVertex corners[6] = {
	    {x0 - 0.5f, -r1 - 0.5f, 1.0f, ua, vb}, {x0 - 0.5f, -r0 - 0.5f, 1.0f, ua, va},
	    {x1 - 0.5f, -r0 - 0.5f, 1.0f, ub, va}, {x1 - 0.5f, -r0 - 0.5f, 1.0f, ub, va},
	    {x1 - 0.5f, -r1 - 0.5f, 1.0f, ub, vb}, {x0 - 0.5f, -r1 - 0.5f, 1.0f, ua, vb},
	};
	// The buffer only grows here; entries past m_VertexCount are leftovers of a larger box and are
	// not drawn.
	if (m_Vertices.size() < static_cast<size_t>(m_VertexCount) + 6)
		m_Vertices.resize(static_cast<size_t>(m_VertexCount) + 6);
	std::copy(std::begin(corners), std::end(corners), m_Vertices.begin() + m_VertexCount);
	m_VertexCount += 6;
}

void CCorneredTileSpriteType::BuildGeometry(int state)
{
	++s_Builds;
	// Holds the state, not the frame index. It is set before the early return, so a type without a
	// texture does not rebuild at every draw in the same state.
	m_BuiltFrame = state;
	m_VertexCount = 0;
	if (m_TextureWidth <= 0 || m_TextureHeight <= 0)
		return;
	// 1.
	const int frame = state != 0 && state - 1 < m_FrameCount ? state - 1 : 0;
	// 2.
	const float tw = static_cast<float>(m_TextureWidth);
	const float th = static_cast<float>(m_TextureHeight);
	// The picture is taken to fill part of a surface whose sides are powers of two: 200 texels in
	// a surface of 256 end at u = 0.78125. With two frames each spans 0.390625, and state 2 starts
	// there.
	const float uMax = tw / static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_TextureWidth)));
	const float vMax = th / static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_TextureHeight)));
	const float frameSpan = uMax / static_cast<float>(m_FrameCount);
	const float u0 = static_cast<float>(frame) * frameSpan;
	const float borderU = static_cast<float>(m_BorderWidth) / tw * uMax;
	const float frameEnd = u0 + frameSpan;
	const float uPerTexel = uMax / tw;
	const float vPerTexel = vMax / th;
	const float w = static_cast<float>(m_Width);
	const float h = static_cast<float>(m_Height);
	const float bw = static_cast<float>(m_BorderWidth);
	const float bh = static_cast<float>(m_BorderHeight);
	// The top quads cover bh + 1 rows, from -1 to bh, so they take one texel row more than the
	// border to stay at natural size.
	const float topV = (bh + 1.0f) / th * vMax;
	const float bottomV0 = vMax - bh / th * vMax;
	// 4. The corners; the top ones start a row higher.
	AddQuad(0.0f, bw, -1.0f, bh, u0, u0 + borderU, 0.0f, topV);
	AddQuad(w - bw, w, -1.0f, bh, frameEnd - borderU, frameEnd, 0.0f, topV);
	AddQuad(w - bw, w, h - bh, h, frameEnd - borderU, frameEnd, bottomV0, vMax);
	AddQuad(0.0f, bw, h - bh, h, u0, u0 + borderU, bottomV0, vMax);
	// 5. Edges and middle from the part of the frame between its corners, in whole
	// pieces of that part's size and one shorter piece for the rest. A frame with no
	// texels between its borders repeats the seam between them.
	// However small the texture's middle part is, a box is made of at most MAX_PIECES
	// pieces a side: longer pieces stretch the part, so the geometry stays bounded.
	const auto bounded = [](int piece, int length) {
		// Rounds up so that a side of 8192 with a part of 4 texels gets pieces of 32, which makes
		// 256. A part of 0 or less passes unchanged for the seam case below.
		return piece > 0 ? std::max(piece, (length + MAX_PIECES - 1) / MAX_PIECES) : piece;
	};
	const int frameTexels = m_TextureWidth / m_FrameCount;
	const int pieceWidth = bounded(frameTexels - 2 * m_BorderWidth, m_Width);
	const int pieceHeight = bounded(m_TextureHeight - 2 * m_BorderHeight, m_Height);
	const float middleU0 = u0 + borderU;
	const float middleV0 = bh / th * vMax;
	struct SSpan
	{
		float from, to;   // pixels
		float t0, t1;     // texture coordinates
	};
	// Cuts a stretch into pieces and hands each to "add". From 8 to 192 with pieces of 84 this
	// gives 8-92, 92-176 and 176-192, the last showing only the first 16 texels of the part.
	auto pieces = [](float from, float to, int piece, float start, float perTexel, auto&& add) {
		if (to <= from)
			return;
		// This case also keeps the loop below from stepping by 0 and never ending.
		if (piece <= 0)
		{
			add(SSpan{from, to, start, start});
			return;
		}
		for (float at = from; at < to; at += static_cast<float>(piece))
		{
			const float end = std::min(to, at + static_cast<float>(piece));
			add(SSpan{at, end, start, start + (end - at) * perTexel});
		}
	};
	// Top and bottom edges.
	pieces(bw, w - bw, pieceWidth, middleU0, uPerTexel, [&](const SSpan& x) {
		AddQuad(x.from, x.to, -1.0f, bh, x.t0, x.t1, 0.0f, topV);
		AddQuad(x.from, x.to, h - bh, h, x.t0, x.t1, bottomV0, vMax);
	});
	// Left and right edges, and the middle.
	pieces(bh, h - bh, pieceHeight, middleV0, vPerTexel, [&](const SSpan& y) {
		AddQuad(0.0f, bw, y.from, y.to, u0, u0 + borderU, y.t0, y.t1);
		AddQuad(w - bw, w, y.from, y.to, frameEnd - borderU, frameEnd, y.t0, y.t1);
		// Each vertical piece is crossed with each horizontal one, so the middle can reach 256 x
		// 256 quads, or 393216 vertices.
		pieces(bw, w - bw, pieceWidth, middleU0, uPerTexel, [&](const SSpan& x) {
			AddQuad(x.from, x.to, y.from, y.to, x.t0, x.t1, y.t0, y.t1);
		});
	});
}

void CCorneredTileSpriteType::Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float,
                                   int16_t state, int)
{
	// 1.
	if (state != m_BuiltFrame)
		BuildGeometry(state);
	if (m_VertexCount == 0)
		return;
	// Blending is switched on only after the early return, so each path that sets it also reaches
	// the reset at the end.
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	const bool withEffect = m_pEffect && state != 0;
	const bool tinted = !m_Color.IsOpaqueWhite();
	if (withEffect)
	{
		// 2.
		const std::pair<int, int> resolution = graphics.GetResolution();
		CMatrix4x4 worldViewProjection;
		CMatrix4x4::Multiply(world, worldViewProjection,
		                     CMatrix4x4::OrthoRH(static_cast<float>(resolution.first),
		                                         static_cast<float>(resolution.second), 0.0f, 1.0f));
		m_pEffect->SetMatrix(m_MatrixParameter, worldViewProjection);
		m_pEffect->SetTexture(m_TextureParameter, m_pTexture);
		// States 2, 3 and 4 pick "down", "over" and "disable"; any other non-zero state picks
		// "up".
		const int technique = state == 2 ? 1 : state == 3 ? 2 : state == 4 ? 3 : 0;
		if (m_Techniques[technique])
			m_pEffect->SetTechnique(m_Techniques[technique]);
		uint32_t passes = 0;
		m_pEffect->Begin(&passes, 0);
		m_pEffect->BeginPass(0);
		m_pEffect->CommitChanges();
	}
	else
	{
		// 3.
		device.SetTexture(0, m_pTexture);
		if (tinted)
			graphics.SetColorFactor(m_Color.GetARGB(), true, true, false);
	}
	// 4.
	device.SetFVF(BOX_FVF);
	// The vertices are read during the call, so the next object may rebuild the buffer right after
	// it.
	device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(m_VertexCount / 3), m_Vertices.data(),
	                       sizeof(SVertex));
	// 5.
	if (withEffect)
	{
		m_pEffect->EndPass();
		m_pEffect->End();
	}
	else if (tinted)
		graphics.ResetColorFactor();
	// 6.
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

CCorneredTileSpriteObject::CCorneredTileSpriteObject(CCorneredTileSpriteType* type, int screenWidth, int screenHeight)
    : C2dSizedObject(screenWidth, screenHeight, type ? type->GetSize() : std::pair<int, int>{0, 0}), m_pType(type)
{
}

void CCorneredTileSpriteObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value)
{
	if (!m_pType)
		return;
	// Size and tint are set right before the draw because another object of the same type may have
	// left its own there.
	m_pType->SetSize(m_Width, m_Height);
	m_pType->SetTint(GetColor());
	// The box is built from its top-left corner down; the object's origin is its
	// bottom-left corner.
	CMatrix4x4 topLeft = world;
	// With the origin at y = 100 and a height of 50 the box hangs from 150 down to 100.
	topLeft.m[3][1] += static_cast<float>(m_Height);
	device.SetTransform(D3DTS_WORLD, topLeft);
	m_pType->Draw(graphics, device, topLeft, value, m_State, 0);
}

int CCorneredTileSpriteObject::HitTest2d(float x, float y) const
{
	// A type marked "allwaystransparent" lets every point through.
	if (!m_pType || m_pType->IsTransparentAt(0, 0, 0))
		return 0;
	const std::pair<float, float> corner = GetCenter();
	return x >= corner.first && x <= corner.first + m_Width && y >= corner.second && y <= corner.second + m_Height
	           ? 1
	           : 0;
}
