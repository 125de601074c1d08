/*
 * Reads, loads and draws progress bars, one kind flat on the screen and one standing in the scene.
 * ReadToken fills a type from its block, Load turns the size and effect name into quads and shader
 * handles, and drawing sets the colours and the filled fraction on the effect. A flat bar object
 * keeps its own progress, rotation and colours and passes them to its type at each draw, so bars
 * of one type can differ. Before Load there is no effect and nothing is drawn.
 */
#include "objects/progressbar.h"

#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/device.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"

#include <cmath>
#include <cstdint>

namespace
{
CVector4 ToVector(const CColor& color)
{
	return {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()};
}
} // namespace

// Only the low 16 bits count: -1 becomes 65535 and so 100, while 65586 becomes 50.
int ClampProgress(int value)
{
	const int progress = static_cast<uint16_t>(value);
	return progress > 100 ? 100 : progress;
}

// ---------------------------------------------------------------------------------------
// 2D bar

CProgressBarType::CProgressBarType(CGraphics* graphics) : m_pGraphics(graphics)
{
}

CProgressBarType::~CProgressBarType()
{
	// Textures go back only while the graphics they came from is still the current instance. After
	// Unload the ids are -1, so none is released twice.
	if (m_pGraphics && CGraphics::GetInstance() == m_pGraphics)
		for (int id : m_TextureIds)
			if (id >= 0)
				m_pGraphics->GetTextureHandler().ReleaseTexture(id);
}

void CProgressBarType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CProgressBarType>;
	static constexpr Keys::Row rows[] = {
	    {"effectFile", Keys::Value<&CProgressBarType::m_EffectFile>},
	    {"color", Keys::Block<&CProgressBarType::m_Color>},
	    {"colortwo", Keys::Block<&CProgressBarType::m_ColorTwo>},
	    {"textureFile1", [](CProgressBarType& type, CReader& reader) { reader.ReadString(type.m_TextureFiles[0]); }},
	    {"textureFile2", [](CProgressBarType& type, CReader& reader) { reader.ReadString(type.m_TextureFiles[1]); }},
	    {"size", Keys::Point<&CProgressBarType::m_Width, &CProgressBarType::m_Height, 0, MAX_INTERFACE_SIZE>},
	    {"horizontal", Keys::Value<&CProgressBarType::m_Horizontal>},
	    {"allwaystransparent", Keys::Value<&CProgressBarType::m_AlwaysTransparent>},
	};
	// A key outside the table goes on to the base type.
	if (!Keys::Read(reader, key, *this, rows))
		CObjectType::ReadToken(reader, key);
}

// Must run after the block is read, since the size, direction and texture names are worked into
// the quad and ids here; a size read later needs another Load to show.
void CProgressBarType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	const SScrollEffectHandles handles = LoadScrollEffectHandles(graphics, m_EffectFile);
	m_pEffect = handles.effect;
	m_MatrixHandle = handles.matrix;
	m_StateHandle = handles.state;
	m_PlainTechnique = handles.plainTechnique;
	m_FirstColorHandle = handles.firstColor;
	m_SecondColorHandle = handles.secondColor;
	m_TextureHandles[0] = handles.texture;
	m_BlendTechnique = m_pEffect ? m_pEffect->GetTechniqueByName("ColorProgress") : 0;
	m_TextureHandles[1] = m_pEffect ? m_pEffect->GetParameterByName(0, "tex1") : 0;
	// Back to the full range first, so that a reload does not keep the range of an earlier
	// texture.
	m_URange = 1.0f;
	m_VRange = 1.0f;
	CTextureHandler& textures = graphics.GetTextureHandler();
	// An id that is already set is kept, so a second Load does not take the same texture again.
	for (int i = 0; i < 2; ++i)
		if (!m_TextureFiles[i].IsEmpty() && m_TextureIds[i] < 0)
			m_TextureIds[i] = textures.LoadTexture(m_TextureFiles[i], true);
	if (m_TextureIds[1] >= 0)
	{
		// The picture's share of its texture, which is padded to powers of two.
		const std::pair<int, int> size = textures.GetTextureSize(m_TextureIds[1]);
		// An empty size keeps the range at 1. Otherwise a picture of 120 x 12 in a texture of 128
		// x 16 gives 0.9375 and 0.75.
		if (size.first > 0 && size.second > 0)
		{
			m_URange = static_cast<float>(size.first) / static_cast<float>(NextPowerOfTwo(uint32_t(size.first)));
			m_VRange = static_cast<float>(size.second) / static_cast<float>(NextPowerOfTwo(uint32_t(size.second)));
		}
	}
	m_Quad = BuildScrollQuad(static_cast<float>(m_Width), static_cast<float>(m_Height), m_Horizontal, m_URange,
	                         m_VRange);
}

void CProgressBarType::Unload(CGraphics& graphics)
{
	for (int& id : m_TextureIds)
	{
		if (id >= 0)
			graphics.GetTextureHandler().ReleaseTexture(id);
		// With -1 a later Load fetches the texture again, and BlendsTextures turns false, so
		// drawing falls back to the plain technique.
		id = -1;
	}
}

void CProgressBarType::Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float, int16_t state,
                            int)
{
	DrawProgress(graphics, device, world, state, m_Color, m_ColorTwo);
}

// Sets every parameter anew at each call, because the bars of a type share its effect and the last
// one drawn may have had other colours or another progress. The order is technique, parameters,
// then the quad.
void CProgressBarType::DrawProgress(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, int progress,
                                    const CColor& first, const CColor& second)
{
	if (!m_pEffect)
		return;
	if (BlendsTextures())
	{
		CTextureHandler& textures = graphics.GetTextureHandler();
		m_pEffect->SetTechnique(m_BlendTechnique);
		m_pEffect->SetTexture(m_TextureHandles[0], textures.GetTexture(m_TextureIds[0]));
		m_pEffect->SetTexture(m_TextureHandles[1], textures.GetTexture(m_TextureIds[1]));
	}
	else
		m_pEffect->SetTechnique(m_PlainTechnique);
	const std::pair<int, int> resolution = graphics.GetResolution();
	CMatrix4x4 worldViewProjection;
	// Multiply puts its result in the second argument: world times the projection, which maps
	// screen pixels to clip space.
	CMatrix4x4::Multiply(world, worldViewProjection,
	                     CMatrix4x4::OrthoRH(static_cast<float>(resolution.first),
	                                         static_cast<float>(resolution.second), 0.0f, 1.0f));
	m_pEffect->SetMatrix(m_MatrixHandle, worldViewProjection);
	m_pEffect->SetVector(m_FirstColorHandle, ToVector(first));
	m_pEffect->SetVector(m_SecondColorHandle, ToVector(second));
	// The fraction is scaled to the part of the texture the picture fills: 50 percent with a range
	// of 0.9375 gives 0.46875.
	m_pEffect->SetFloat(m_StateHandle, static_cast<float>(progress) / 100.0f * m_URange);
	DrawScrollQuad(device, *m_pEffect, m_Quad);
}

bool CProgressBarType::HitTestFrame(int pointX, int pointY, int cornerX, int cornerY, float) const
{
	// The borders themselves do not count: a corner at 10 and a width of 120 hit from 11 to 129,
	// and a width of 0 hits nothing.
	return cornerX < pointX && pointX < cornerX + m_Width && cornerY < pointY && pointY < cornerY + m_Height;
}

C2dObject* CProgressBarType::Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight)
{
	if (!m_pGraphics)
		m_pGraphics = &graphics;
	return new CProgressBarObject(this, screenWidth, screenHeight);
}

// The type is read at once, so it must not be null, and it must outlive the object, which keeps
// the pointer. The colours are copied: SetColors changes this bar alone.
CProgressBarObject::CProgressBarObject(CProgressBarType* type, int screenWidth, int screenHeight)
    : C2dObject(screenWidth, screenHeight), m_pBarType(type), m_FirstColor(type->GetColor()),
      m_SecondColor(type->GetColorTwo())
{
	SetType(type);
}

void CProgressBarObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float)
{
	// The turn is applied before the world matrix, so the bar rotates about its own origin and is
	// then put in place. A quarter turn sends its x axis to y.
	CMatrix4x4 turn = CMatrix4x4::Identity();
	const float c = std::cos(m_Rotation);
	const float s = std::sin(m_Rotation);
	turn.m[0][0] = c;
	turn.m[0][1] = s;
	turn.m[1][0] = -s;
	turn.m[1][1] = c;
	CMatrix4x4 turned;
	CMatrix4x4::Multiply(turn, turned, world);
	m_pBarType->DrawProgress(graphics, device, turned, m_Progress, m_FirstColor, m_SecondColor);
}

// The flat test decides alone, giving 1 or 0; the view and direction are ignored and hitPoint is
// not written.
float CProgressBarObject::HitTest(float x, float y, const CMatrix4x4&, const CVector3&, CVector3*, bool)
{
	return static_cast<float>(HitTest2d(x, y));
}

int CProgressBarObject::HitTest2d(float x, float y) const
{
	return HitTestTurned(*m_pBarType, CornerOf(*this), m_Rotation, x, y, m_Progress) > 0.0f ? 1 : 0;
}

std::pair<int16_t, int16_t> CProgressBarObject::GetSize() const
{
	const std::pair<int, int> size = m_pBarType->GetSize();
	return {static_cast<int16_t>(size.first), static_cast<int16_t>(size.second)};
}

// ---------------------------------------------------------------------------------------
// 3D bar

void CProgressBar3dType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CProgressBar3dType>;
	static constexpr Keys::Row rows[] = {
	    {"size", [](CProgressBar3dType& type, CReader& reader) { reader.ReadFloatPoint(type.m_Width, type.m_Height); }},
	    {"color", Keys::Block<&CProgressBar3dType::m_Color>},
	    {"colortwo", Keys::Block<&CProgressBar3dType::m_ColorTwo>},
	    {"effectFile", Keys::Value<&CProgressBar3dType::m_EffectFile>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CObjectType::ReadToken(reader, key);
}

// Builds both quads around the origin, so the bar is centred on its object. A size of 60 x 6
// reaches 0.6 and 0.06 from the centre, its frame 0.66 and 0.12.
void CProgressBar3dType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	const SScrollEffectHandles handles = LoadScrollEffectHandles(graphics, m_EffectFile);
	m_pEffect = handles.effect;
	m_MatrixHandle = handles.matrix;
	m_StateHandle = handles.state;
	m_PlainTechnique = handles.plainTechnique;
	m_FirstColorHandle = handles.firstColor;
	m_SecondColorHandle = handles.secondColor;
	// 50 pixels to a unit; the frame 3 pixels wider on every side, just behind.
	const float x = m_Width / 2.0f / 50.0f;
	const float y = m_Height / 2.0f / 50.0f;
	// Corners run bottom left, top left, bottom right, top right, the order a strip of two
	// triangles needs.
	m_Bar = {{{-x, -y, 0.0f, 0.0f, 0.0f}, {-x, y, 0.0f, 0.0f, 1.0f}, {x, -y, 0.0f, 1.0f, 0.0f}, {x, y, 0.0f, 1.0f, 1.0f}}};
	const float fx = (m_Width / 2.0f + 3.0f) / 50.0f;
	const float fy = (m_Height / 2.0f + 3.0f) / 50.0f;
	m_Frame = {{{-fx, -fy, 0.01f, 0.0f, 0.0f},
	            {-fx, fy, 0.01f, 0.0f, 1.0f},
	            {fx, -fy, 0.01f, 1.0f, 0.0f},
	            {fx, fy, 0.01f, 1.0f, 1.0f}}};
}

CGraphicalObject* CProgressBar3dType::CreateInstance(CGraphics& graphics)
{
	if (!m_pGraphics)
		m_pGraphics = &graphics;
	return new CProgressBar3dObject(this);
}

// The world matrix comes from the caller but view and projection are read from the device, so the
// camera must be set there before the bar is drawn.
void CProgressBar3dType::Draw(CGraphics&, CDevice& device, const CMatrix4x4& world, float, int16_t state, int)
{
	if (!m_pEffect)
		return;
	CMatrix4x4 view = CMatrix4x4::Identity();
	CMatrix4x4 projection = CMatrix4x4::Identity();
	device.GetTransform(D3DTS_VIEW, view);
	device.GetTransform(D3DTS_PROJECTION, projection);
	m_pEffect->SetTechnique(m_PlainTechnique);
	m_pEffect->SetVector(m_FirstColorHandle, ToVector(m_Color));
	m_pEffect->SetVector(m_SecondColorHandle, ToVector(m_ColorTwo));
	CMatrix4x4 worldView;
	CMatrix4x4::Multiply(world, worldView, view);
	CMatrix4x4 worldViewProjection;
	CMatrix4x4::Multiply(worldView, worldViewProjection, projection);
	m_pEffect->SetMatrix(m_MatrixHandle, worldViewProjection);
	// The state is not clamped here; CProgressBar3dObject keeps its own within 0 to 100. A state
	// of 25 gives 0.25.
	m_pEffect->SetFloat(m_StateHandle, static_cast<float>(state) / 100.0f);
	uint32_t passes = 0;
	m_pEffect->Begin(&passes, 0);
	m_pEffect->BeginPass(0);
	m_pEffect->CommitChanges();
	device.SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
	device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_Bar.data(), sizeof(SScrollVertex));
	// The frame in black.
	const CVector4 black{0.0f, 0.0f, 0.0f, 1.0f};
	// Both colours are black, so the split between filled and empty cannot show in the frame.
	m_pEffect->SetVector(m_FirstColorHandle, black);
	m_pEffect->SetVector(m_SecondColorHandle, black);
	// Inside a pass, changed parameters reach the device only through CommitChanges; without it
	// the frame would take the bar's colours.
	m_pEffect->CommitChanges();
	// The frame also covers the bar's own area and is drawn after it, so its greater depth, not
	// the order, keeps the bar in view.
	device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_Frame.data(), sizeof(SScrollVertex));
	m_pEffect->CommitChanges();
	m_pEffect->EndPass();
	m_pEffect->End();
}
