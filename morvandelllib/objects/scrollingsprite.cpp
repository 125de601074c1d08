/*
 * Turns a scroll frame into one textured strip whose texture offset is worked out by a shader.
 * Load fetches the effect, its handles and the texture and builds the quad from the size read
 * before; after that a draw sets a technique, the matrix and one float, then sends the quad. The
 * object keeps what differs between instances, its frame and rotation, and passes both through the
 * type's Draw: the frame as the state, the rotation already multiplied into the world matrix. The
 * effect and quad helpers stand outside the classes and keep no state of their own.
 */
#include "objects/scrollingsprite.h"

#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/device.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"

#include <algorithm>
#include <cmath>

namespace
{
// Must match the layout of SScrollVertex: three position floats, then one u, v pair.
constexpr uint32_t SCROLL_FVF = D3DFVF_XYZ | D3DFVF_TEX1;

// Effect files are named with either separator; the file layer takes "/".
CString WithSlashes(const CString& path)
{
	std::string text = path.GetStdString();
	std::replace(text.begin(), text.end(), '\\', '/');
	return CString(text.c_str());
}
} // namespace

// Corners go (0, 0), (0, height), (width, 0), (width, height), the order in which a strip forms
// the rectangle from two triangles. In the vertical case u runs along the height: with height 20
// the corner (0, 20) gets u = uRange, so an offset in u moves the picture along y.
CScrollQuad BuildScrollQuad(float width, float height, bool horizontal, float uRange, float vRange)
{
	if (horizontal)
		return {{{0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
		         {0.0f, height, 0.0f, 0.0f, vRange},
		         {width, 0.0f, 0.0f, uRange, 0.0f},
		         {width, height, 0.0f, uRange, vRange}}};
	return {{{0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
	         {0.0f, height, 0.0f, uRange, 0.0f},
	         {width, 0.0f, 0.0f, 0.0f, vRange},
	         {width, height, 0.0f, uRange, vRange}}};
}

CEffect* LoadScrollEffect(CGraphics& graphics, const CString& file, const CString& key)
{
	if (file.IsEmpty())
		return nullptr;
	const CString path = WithSlashes(file);
	CEffectHandler& effects = graphics.GetEffectHandler();
	// An empty key becomes the path after its separators are unified, so both spellings of one
	// file name end up under one key.
	return effects.GetEffect(effects.LoadEffect(path, key.IsEmpty() ? path : key, graphics.GetDevice()));
}

SScrollEffectHandles LoadScrollEffectHandles(CGraphics& graphics, const CString& file)
{
	SScrollEffectHandles handles;
	handles.effect = LoadScrollEffect(graphics, file);
	if (CEffect* effect = handles.effect)
	{
		handles.matrix = effect->GetParameterByName(0, "WorldViewProjectionMatrix");
		handles.state = effect->GetParameterByName(0, "CurrentState");
		handles.plainTechnique = effect->GetTechniqueByName("tec0");
		handles.firstColor = effect->GetParameterByName(0, "vFirstColor");
		handles.secondColor = effect->GetParameterByName(0, "vSecondColor");
		handles.texture = effect->GetParameterByName(0, "tex0");
	}
	return handles;
}

// The technique and the parameters must be set before this call. Pass 0 alone is drawn, whatever
// count Begin reports.
void DrawScrollQuad(CDevice& device, CEffect& effect, const CScrollQuad& quad)
{
	uint32_t passes = 0;
	effect.Begin(&passes, 0);
	effect.BeginPass(0);
	effect.CommitChanges();
	device.SetFVF(SCROLL_FVF);
	device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(SScrollVertex));
	effect.CommitChanges();
	effect.EndPass();
	effect.End();
}

float HitTestTurned(const C2dObjectType& type, const std::pair<int, int>& corner, float rotation, float x, float y,
                    int frame)
{
	const float dx = x - static_cast<float>(corner.first);
	const float dy = y - static_cast<float>(corner.second);
	const float c = std::cos(rotation);
	const float s = std::sin(rotation);
	const int px = static_cast<int>(c * dx - s * dy + static_cast<float>(corner.first));
	const int py = static_cast<int>(c * dy + s * dx + static_cast<float>(corner.second));
	if (!type.HitTestFrame(px, py, corner.first, corner.second, 1.0f))
		return 0.0f;
	return type.IsTransparentAt(px, py, frame) ? 0.0f : 1.0f;
}


// ---------------------------------------------------------------------------------------
// Type

CScrollingSpriteType::CScrollingSpriteType(CGraphics* graphics) : m_pGraphics(graphics)
{
}

CScrollingSpriteType::~CScrollingSpriteType()
{
	// The texture goes back only while the graphics object that lent it is still the current
	// instance; a type that outlives it must not call through the old pointer.
	if (m_TextureId >= 0 && m_pGraphics && CGraphics::GetInstance() == m_pGraphics)
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_TextureId);
}

void CScrollingSpriteType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CScrollingSpriteType>;
	static constexpr Keys::Row rows[] = {
	    {"effectFile", Keys::Value<&CScrollingSpriteType::m_EffectFile>},
	    {"textureFile1", Keys::Value<&CScrollingSpriteType::m_TextureFile>},
	    {"size", Keys::Point<&CScrollingSpriteType::m_Width, &CScrollingSpriteType::m_Height, 0, MAX_INTERFACE_SIZE>},
	    // A frame is the state modulo the steps: at least one step.
	    {"step", Keys::IntInRange<&CScrollingSpriteType::m_Steps, 1, MAX_INTERFACE_SIZE>},
	    {"horizontal", Keys::Value<&CScrollingSpriteType::m_Horizontal>},
	    {"allwaystransparent", Keys::Value<&CScrollingSpriteType::m_AlwaysTransparent>},
	};
	// Keys that no row holds go on to the base class.
	if (!Keys::Read(reader, key, *this, rows))
		CObjectType::ReadToken(reader, key);
}

void CScrollingSpriteType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	// 1.
	const SScrollEffectHandles handles = LoadScrollEffectHandles(graphics, m_EffectFile);
	m_pScrollEffect = handles.effect;
	m_MatrixHandle = handles.matrix;
	m_StateHandle = handles.state;
	m_PlainTechnique = handles.plainTechnique;
	m_TextureHandle = handles.texture;
	// This technique is not among the shared handles, so it is asked for here.
	m_ScrollTechnique = m_pScrollEffect ? m_pScrollEffect->GetTechniqueByName("ScrollTech") : 0;
	// 2.
	m_URange = 1.0f;
	m_VRange = 1.0f;
	// An index of 0 or more means a texture is already held: a second Load without an Unload takes
	// no second reference.
	if (!m_TextureFile.IsEmpty() && m_TextureId < 0)
	{
		m_TextureId = graphics.GetTextureHandler().LoadTexture(m_TextureFile, true);
		m_pTexture = m_TextureId >= 0 ? graphics.GetTextureHandler().GetTexture(m_TextureId) : nullptr;
	}
	// 3.
	m_Quad = BuildScrollQuad(static_cast<float>(m_Width), static_cast<float>(m_Height), m_Horizontal, m_URange,
	                         m_VRange);
}

void CScrollingSpriteType::Unload(CGraphics& graphics)
{
	if (m_TextureId >= 0)
		graphics.GetTextureHandler().ReleaseTexture(m_TextureId);
	// Back to -1, so that a later Load fetches the texture again and the destructor does not
	// release it twice.
	m_TextureId = -1;
	m_pTexture = nullptr;
}

float CScrollingSpriteType::GetScrollState(int frame) const
{
	return static_cast<float>(frame - 1) / static_cast<float>(m_Steps) * m_URange;
}

void CScrollingSpriteType::Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float, int16_t state,
                                int)
{
	// Without an effect nothing is drawn, not even a plain quad.
	if (!m_pScrollEffect)
		return;
	// 1.
	if (m_pTexture)
	{
		m_pScrollEffect->SetTechnique(m_ScrollTechnique);
		m_pScrollEffect->SetTexture(m_TextureHandle, m_pTexture);
	}
	else
		m_pScrollEffect->SetTechnique(m_PlainTechnique);
	// 2. The object hands its turned transform in the world matrix.
	const std::pair<int, int> resolution = graphics.GetResolution();
	CMatrix4x4 worldViewProjection;
	// The resolution is read at each draw, so a change of it needs no reload. Multiply takes the
	// left matrix, the result, then the right matrix.
	CMatrix4x4::Multiply(world, worldViewProjection,
	                     CMatrix4x4::OrthoRH(static_cast<float>(resolution.first),
	                                         static_cast<float>(resolution.second), 0.0f, 1.0f));
	m_pScrollEffect->SetMatrix(m_MatrixHandle, worldViewProjection);
	// 3.
	m_pScrollEffect->SetFloat(m_StateHandle, GetScrollState(state));
	// 4.
	DrawScrollQuad(device, *m_pScrollEffect, m_Quad);
}

// All four edges are excluded: at corner 10 with width 200 the columns 11 to 209 hit. A size of 0
// hits nowhere.
bool CScrollingSpriteType::HitTestFrame(int pointX, int pointY, int cornerX, int cornerY, float) const
{
	return cornerX < pointX && pointX < cornerX + m_Width && cornerY < pointY && pointY < cornerY + m_Height;
}

C2dObject* CScrollingSpriteType::Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight)
{
	if (!m_pGraphics)
		m_pGraphics = &graphics;
	return new CScrollingSpriteObject(this, screenWidth, screenHeight);
}

// ---------------------------------------------------------------------------------------
// Object

CScrollingSpriteObject::CScrollingSpriteObject(CScrollingSpriteType* type, int screenWidth, int screenHeight)
    : C2dObject(screenWidth, screenHeight), m_pScrollType(type)
{
	SetType(type);
}

void CScrollingSpriteObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value)
{
	// The turn stands left of the world matrix, so the quad first turns about its own corner (0,
	// 0) and is placed after that.
	CMatrix4x4 turn = CMatrix4x4::Identity();
	const float c = std::cos(m_Rotation);
	const float s = std::sin(m_Rotation);
	turn.m[0][0] = c;
	turn.m[0][1] = s;
	turn.m[1][0] = -s;
	turn.m[1][1] = c;
	CMatrix4x4 turned;
	CMatrix4x4::Multiply(turn, turned, world);
	m_pScrollType->Draw(graphics, device, turned, value, m_Frame, 0);
}

// Gives 1 or 0 rather than a distance, and leaves the hit point unwritten.
float CScrollingSpriteObject::HitTest(float x, float y, const CMatrix4x4&, const CVector3&, CVector3*, bool)
{
	return static_cast<float>(HitTest2d(x, y));
}

int CScrollingSpriteObject::HitTest2d(float x, float y) const
{
	return HitTestTurned(*m_pScrollType, CornerOf(*this), m_Rotation, x, y, m_Frame) > 0.0f ? 1 : 0;
}

void CScrollingSpriteObject::SetState(int state)
{
	const int steps = m_pScrollType->GetSteps();
	// The remainder keeps the sign of the state in C++, hence the second step: with 8 steps, state
	// -3 gives -3, then 5, and state 8 gives 0.
	m_Frame = static_cast<int16_t>(((state % steps) + steps) % steps);
}

std::pair<int16_t, int16_t> CScrollingSpriteObject::GetSize() const
{
	const std::pair<int, int> size = m_pScrollType->GetSize();
	return {static_cast<int16_t>(size.first), static_cast<int16_t>(size.second)};
}
