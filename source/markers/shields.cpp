/*
 * Draws a country's flag through a mask and lays a frame picture over it. The type holds what its
 * shields share: the pictures, the effect and one mask quad. A shield holds its country or
 * override picture and its rotation, and hands them to the type at each draw. Rendering therefore
 * sets the type's rotation first, then has it draw the flag, then draws the frame itself without
 * the effect. The type must be loaded before drawing, since the sizes and effect parameters come
 * from there, and the draw also leaves behind the mask offsets that the transparency test uses.
 */
#include "markers/shields.h"

#include "files/reader.h"
#include "graphics/device.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/kyvgraphics.h"
#include "graphics/texturehandler.h"
#include "objects/typefactory.h"

#include <cmath>

namespace
{
// Null without a graphics object; the shield is then drawn without a country flag.
const CFlagAtlas* AtlasOf(const CKyvGraphics* graphics)
{
	return graphics ? graphics->GetFlagAtlas() : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Masked shield sprites

CMaskedSpriteType::CMaskedSpriteType(CKyvGraphics* graphics)
    : CSpriteType(graphics), m_pKyvGraphics(graphics), m_Pictures(graphics)
{
}

CMaskedSpriteType::~CMaskedSpriteType() = default;

void CMaskedSpriteType::ReadToken(CReader& reader, int key)
{
	// The two picture keys are taken first, so the sprite type sees only the keys that are left.
	if (!m_Pictures.ReadToken(reader, key))
		CSpriteType::ReadToken(reader, key);
}

void CMaskedSpriteType::Load(CGraphics& graphics)
{
	m_Pictures.Load(graphics.GetTextureHandler());
	if (!GetEffectFile().IsEmpty())
	{
		CString path = GetEffectFile();
		// Forward slashes give one spelling of the path, whichever way the \".gfx\" file writes
		// it.
		path.ReplaceChar('\\', '/');
		CEffectHandler& effects = graphics.GetEffectHandler();
		m_pShieldEffect = effects.GetEffect(effects.LoadEffect(path, path, graphics.GetDevice()));
	}
	if (m_pShieldEffect)
	{
		// The handles are looked up once here and used by each Draw; without an effect they stay 0
		// and Draw returns before using them.
		m_FlagParameter = m_pShieldEffect->GetParameterByName(0, "tex0");
		m_MaskParameter = m_pShieldEffect->GetParameterByName(0, "tex1");
		m_FlagCoordsParameter = m_pShieldEffect->GetParameterByName(0, "FlagCoords");
		m_MatrixParameter = m_pShieldEffect->GetParameterByName(0, "WorldViewProjectionMatrix");
	}
	// Differs from an ordinary scale such as 1.0, so the next Draw lays the quad out again with
	// the picture sizes that are known only now.
	m_BuiltFor = -1.0f;
}

void CMaskedSpriteType::Unload(CGraphics& graphics)
{
	// The mask and frame pictures are not let go here: they keep their slots until the type is
	// destroyed, and a later Load finds them filled.
	CSpriteType::Unload(graphics);
}

void CMaskedSpriteType::AddRef()
{
	++m_RefCount;
}

// Reaching 0 deletes nothing here; the count is only kept.
void CMaskedSpriteType::Release()
{
	// A release without a reference leaves the count at 0.
	if (m_RefCount > 0)
		--m_RefCount;
}

bool CMaskedSpriteType::HitTestFrame(int pointX, int pointY, int cornerX, int cornerY, float) const
{
	// The scale is not used. With the corner at x 100 and a frame 64 wide, 101 to 163 hit while
	// 100 and 164 miss. Before the load the size is (0, 0) and no point hits.
	const auto [frameWidth, frameHeight] = m_Pictures.GetFrameSize();
	return cornerX < pointX && pointX < cornerX + frameWidth && cornerY < pointY && pointY < cornerY + frameHeight;
}

uint32_t CMaskedSpriteType::AlphaAt(const CTexture* texture, int x, int y)
{
	if (texture == nullptr || texture->GetLevelCount() == 0 || x < 0 || y < 0)
		return 0;
	const int pitch = static_cast<int>(texture->GetWidth());
	if (x >= pitch || y >= static_cast<int>(texture->GetHeight()))
		return 0;
	const std::vector<uint32_t>& texels = texture->GetLevelPixels(0);
	// Texels lie row by row: in a picture 64 wide, (3, 2) is texel 2 * 64 + 3 = 131. The alpha is
	// the top byte, so 0x80FF0000 gives 128. The index is checked against the stored texels as
	// well, because their number may not match the size.
	const size_t index = static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x);
	return index < texels.size() ? texels[index] >> 24 : 0;
}

bool CMaskedSpriteType::IsTransparentAt(int x, int y, int) const
{
	if (IsAlwaysTransparent())
		return true;
	// Points left of or above the mask count as its first column or row.
	const int mx = x > m_MaskOffsetX ? x - m_MaskOffsetX : 0;
	// The offsets come from the last Draw and are 0 before the first one. With an offset of 12, x
	// = 20 reads mask column 8 and x = 5 reads column 0.
	const int my = y > m_MaskOffsetY ? y - m_MaskOffsetY : 0;
	const auto [maskWidth, maskHeight] = m_Pictures.GetMaskSize();
	// Past the mask's right or bottom edge the point is transparent, whatever the frame picture
	// holds there.
	if (mx >= maskWidth || my >= maskHeight)
		return true;
	if (!m_pKyvGraphics)
		return true;
	CTextureHandler& textures = m_pKyvGraphics->GetTextureHandler();
	if (AlphaAt(textures.GetTexture(m_Pictures.GetMaskTexture()), mx, my) != 0)
		return false;
	// Reached only where the mask is clear: the point is then solid if the frame picture has any
	// alpha there. The frame is read at the point itself, without the mask offset.
	return AlphaAt(textures.GetTexture(m_Pictures.GetFrameTexture()), x, y) == 0;
}

C2dObject* CMaskedSpriteType::Create2dInstance(CGraphics&, int screenWidth, int screenHeight)
{
	// The shield gets the type's own graphics object, not the argument, and keeps a plain pointer
	// to this type, which must outlive it.
	return new CShieldObject(m_pKyvGraphics, CCountryDataBase::GetInstance().FindTag(CShieldObject::DEFAULT_TAG), this,
	                         screenWidth, screenHeight);
}

void CMaskedSpriteType::SetRotation(float rotation)
{
	if (rotation == m_Rotation)
		return;
	// Stored before the layout, which reads it.
	m_Rotation = rotation;
	BuildMaskQuad();
}

const char* CMaskedSpriteType::GetTechniqueName(int state)
{
	switch (state)
	{
	case 2: return "down";
	case 3: return "over";
	case 4: return "disable";
	default: return "tec0";
	}
}

void CMaskedSpriteType::BuildMaskQuad()
{
	const auto [maskWidth, maskHeight] = m_Pictures.GetMaskSize();
	const auto [frameWidth, frameHeight] = m_Pictures.GetFrameSize();
	const float w = static_cast<float>(maskWidth);
	const float h = static_cast<float>(maskHeight);
	// Centres the mask in the frame. At rotation 0, a 40 x 24 mask in a 64 x 48 frame gives cx =
	// 12 and cy = 12; its corners run from -8 to 32 across and, after half the width is added
	// below, from 12 to 52.
	const float cx = (static_cast<float>(frameWidth) - w) * 0.5f;
	const float cy = (static_cast<float>(frameHeight) - h) * 0.5f;
	// The mask coordinates reckon with a texture whose sides are powers of two: a mask 40 wide in
	// a texture 64 wide ends at 0.625. The lower bound of 1 keeps an empty mask's size of 0 out of
	// the rounding.
	const float pw = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(std::max(maskWidth, 1))));
	const float ph = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(std::max(maskHeight, 1))));
	const float corners[4][2] = {{cx - w / 2, cy - h / 2}, {cx - w / 2, cy + h / 2}, {cx + w / 2, cy + h / 2},
	                             {cx + w / 2, cy - h / 2}};
	// The corners with the smaller y take the larger v, in the flag and the mask alike.
	const float flag[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
	const float mask[4][2] = {{0.0f, h / ph}, {0.0f, 0.0f}, {w / pw, 0.0f}, {w / pw, h / ph}};
	const float c = std::cos(m_Rotation);
	const float s = std::sin(m_Rotation);
	for (int i = 0; i < 4; ++i)
	{
		const float x0 = corners[i][0];
		const float y0 = corners[i][1];
		m_Quad[i] = {x0 * c - y0 * s + w / 2, x0 * s + y0 * c + h / 2, 1.0f, flag[i][0], flag[i][1], mask[i][0],
		             mask[i][1]};
	}
}

void CMaskedSpriteType::Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& matrix, CTexture* flag,
                             const float flagCoordinates[4], int state)
{
	// 1.
	CEffect* effect = m_pShieldEffect;
	// Without an effect nothing is drawn, and the mask offsets and the quad stay as they were.
	if (effect == nullptr)
		return;
	// A technique the effect does not have leaves the one set before in use.
	if (const D3DXHANDLE technique = effect->GetTechniqueByName(GetTechniqueName(state)))
		effect->SetTechnique(technique);
	// 2.
	const std::pair<int, int> screen = graphics.GetResolution();
	CMatrix4x4 worldViewProjection;
	CMatrix4x4 world = matrix;
	// The caller passes the scale in this element. The copy gets 1 so that the scale does not act
	// as the homogeneous w of the transform.
	world.m[3][3] = 1.0f;
	CMatrix4x4::Multiply(world, worldViewProjection,
	                     CMatrix4x4::OrthoRH(static_cast<float>(screen.first), static_cast<float>(screen.second),
	                                         0.0f, 1.0f));
	effect->SetMatrix(m_MatrixParameter, worldViewProjection);
	// 3.
	effect->SetTexture(m_FlagParameter, flag);
	effect->SetTexture(m_MaskParameter, graphics.GetTextureHandler().GetTexture(m_Pictures.GetMaskTexture()));
	// 4.
	const auto [maskWidth, maskHeight] = m_Pictures.GetMaskSize();
	const auto [frameWidth, frameHeight] = m_Pictures.GetFrameSize();
	// Kept for IsTransparentAt. Halves are cut off: a frame of 64 and a mask of 41 give 11, not
	// 11.5.
	m_MaskOffsetX = static_cast<int>(static_cast<float>(frameWidth - maskWidth) * 0.5f);
	m_MaskOffsetY = static_cast<int>(static_cast<float>(frameHeight - maskHeight) * 0.5f);
	// 5.
	effect->SetVector(m_FlagCoordsParameter,
	                  CVector4{flagCoordinates[0], flagCoordinates[1], flagCoordinates[2], flagCoordinates[3]});
	// 6.
	if (matrix.m[3][3] != m_BuiltFor)
	{
		// Reached on the first draw after a load or when the scale changes; a new rotation is laid
		// out by SetRotation.
		m_BuiltFor = matrix.m[3][3];
		BuildMaskQuad();
	}
	// 7.
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	// Only the first pass is drawn, whatever count Begin reports.
	effect->BeginPass(0);
	effect->CommitChanges();
	device.SetFVF(D3DFVF_XYZ | D3DFVF_TEX2);
	// The fan makes two triangles, corners 0, 1, 2 and 0, 2, 3. The vertex layout must match the
	// format above: a position, then the flag's and the mask's coordinates.
	device.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, m_Quad, sizeof(SVertex));
	effect->EndPass();
	effect->End();
}

// ---------------------------------------------------------------------------------------
// 2D shields

CShieldObject::CShieldObject(CKyvGraphics* graphics, const CCountryTag& tag, CMaskedSpriteType* type,
                             int screenWidth, int screenHeight)
    : CSprite(type, screenWidth, screenHeight), m_pGraphics(graphics), m_pMaskedType(type), m_Tag(tag),
      m_FrameWidth(type ? type->GetFrameSize().first : 0), m_FrameHeight(type ? type->GetFrameSize().second : 0),
      m_CountryIndex(tag.GetIndex())
{
}

CShieldObject::~CShieldObject() = default;

std::pair<int16_t, int16_t> CShieldObject::GetSize() const
{
	// The size is that of the last Render, or of the construction before it, so a shield made
	// before its type was loaded answers (0, 0) until it is drawn.
	return {static_cast<int16_t>(m_FrameWidth), static_cast<int16_t>(m_FrameHeight)};
}

void CShieldObject::SetCountryIndex(int index)
{
	m_CountryIndex = index;
	m_Tag = CCountryDataBase::GetInstance().GetTag(index);
	// An override picture must therefore be set after the country, not before.
	m_pOverride = nullptr;
}

void CShieldObject::SetOverrideTexture(int slot)
{
	// The texture is looked up once here and not at each draw, so it must stay alive as long as
	// the shield shows it.
	m_pOverride = m_pGraphics ? m_pGraphics->GetTextureHandler().GetTexture(slot) : nullptr;
}

void CShieldObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float)
{
	if (m_pMaskedType == nullptr)
		return;
	// The frame size is known once the type has loaded its pictures.
	m_FrameWidth = m_pMaskedType->GetFrameSize().first;
	m_FrameHeight = m_pMaskedType->GetFrameSize().second;
	const CFlagAtlas* atlas = AtlasOf(m_pGraphics);
	// 1.
	uint32_t depthTest = 0;
	uint32_t depthWrite = 0;
	// Only these two states are put back at the end; the fog mode and the blend factors stay as
	// set below.
	device.GetRenderState(D3DRS_ZENABLE, &depthTest);
	device.GetRenderState(D3DRS_ZWRITEENABLE, &depthWrite);
	device.SetRenderState(D3DRS_ZENABLE, 1);
	device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
	device.SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
	device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	// 2.
	float coordinates[4] = {1.0f, 1.0f, 0.0f, 0.0f};
	// An override is drawn whole, with one column, one row and no offset; only the atlas needs the
	// coordinates of a cell.
	CTexture* flag = m_pOverride;
	if (flag == nullptr && atlas != nullptr)
	{
		GetFlagCellCoordinates(*atlas, m_Tag.GetIndex(), coordinates);
		flag = atlas->GetTexture();
	}
	// 3.
	CMatrix4x4 matrix = world;
	matrix.m[3][3] = GetScale();
	// The type's quad is shared, so each shield sets its own rotation right before drawing.
	m_pMaskedType->SetRotation(m_Rotation);
	if (flag != nullptr)
		m_pMaskedType->Draw(graphics, device, matrix, flag, coordinates, GetState());
	// 4. The frame picture over it, turned alike about its centre.
	CTexture* frame = graphics.GetTextureHandler().GetTexture(m_pMaskedType->GetFrameTexture());
	// The size check also keeps a 0 out of the divisions below.
	if (frame != nullptr && m_FrameWidth > 0 && m_FrameHeight > 0)
	{
		const float w = static_cast<float>(m_FrameWidth);
		const float h = static_cast<float>(m_FrameHeight);
		const float u = w / static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_FrameWidth)));
		const float v = h / static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_FrameHeight)));
		const float c = std::cos(m_Rotation);
		const float s = std::sin(m_Rotation);
		const float corners[4][2] = {{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}};
		const float uv[4][2] = {{0.0f, v}, {0.0f, 0.0f}, {u, 0.0f}, {u, v}};
		CSpriteType::SQuadVertex quad[4];
		// Turned about the centre, then moved by half the size: unturned, a frame 48 wide runs
		// from 0 to 48. After a quarter turn the first corner of a 48 x 32 frame, (-24, -16),
		// lands at (40, -8).
		for (int i = 0; i < 4; ++i)
			quad[i] = {corners[i][0] * c - corners[i][1] * s + w / 2, corners[i][0] * s + corners[i][1] * c + h / 2,
			           1.0f, uv[i][0], uv[i][1]};
		device.SetTransform(D3DTS_WORLD, world);
		device.SetTexture(0, frame);
		device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
		device.SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
		device.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(CSpriteType::SQuadVertex));
		// Blending is switched off here, not put back to its earlier state.
		device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	}
	// 5.
	device.SetRenderState(D3DRS_ZENABLE, depthTest);
	device.SetRenderState(D3DRS_ZWRITEENABLE, depthWrite);
}

void RegisterShieldTypes()
{
	CGraphicsTypeFactory::GetInstance().Register(CMaskedSpriteType::KEYWORD,
	                                              [](CGraphics& graphics, const char*) -> CObjectType* {
		                                              // The cast gives null for any other kind of graphics
		                                              // object, and the type's methods check for that.
		                                              return new CMaskedSpriteType(dynamic_cast<CKyvGraphics*>(&graphics));
	                                              });
}
