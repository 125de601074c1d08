/*
 * Draws one frame of a picture whose frames lie side by side as a 2D sprite, and separately a
 * textured quad in the 3D scene. Several sprites can share one type, which holds the texture, the
 * effect and a single quad; each sprite therefore hands over its depth, alpha, colour and scale
 * right before its draw. Load fetches the effect, while a counted texture comes with the first
 * visible sprite and goes with the last. DrawFrame rebuilds the quad when the scale changes, picks
 * the frame and lets the effect shift the texture to it. The 3D quad uses none of this and draws
 * through the device's own transform and texture.
 */
#include "objects/spritetype.h"

#include "files/keytable.h"
#include "files/rangecheck.h"
#include "graphics/camera.h"

#include "graphics/bitmapfont.h"

#include "core/trigtables.h"
#include "files/reader.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// The layout must match SCENE_VERTEX_FVF, by which the device reads the array.
struct SSceneVertex
{
	float x, y, z;
	float u, v;
};
constexpr uint32_t SCENE_VERTEX_FVF = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr uint32_t QUAD_FVF = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr int QUAD_VERTICES = 4;
// m_Techniques is filled in this order. The names in UpdateStateName run differently, with "down"
// before "over", so an index into one does not fit the other.
const char* const TECHNIQUE_NAMES[4] = {"up", "over", "down", "disable"};

// Effect files are named with either separator; the file layer takes "/".
CString WithSlashes(const CString& path)
{
	std::string text = path.GetStdString();
	for (char& c : text)
		if (c == '\\')
			c = '/';
	return CString(text.c_str());
}

// The frame count is a divisor in the size, hit test and frame sums, so it must not reach 0.
int ClampFrames(int frames)
{
	return frames < 1 ? 1 : frames;
}
} // namespace

// Counts the calls of BuildQuad over all types, those that return early included.
int CSpriteType::s_QuadBuilds = 0;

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

// ---------------------------------------------------------------------------------------
// Sprite type

CSpriteType::CSpriteType(CGraphics* graphics) : m_pGraphics(graphics)
{
	// The projection needs a resolution even when no graphics object is given: the current
	// instance supplies it, and 1024 x 768 serves when there is none either.
	const CGraphics* owner = graphics ? graphics : CGraphics::GetInstance();
	const std::pair<int, int> resolution = owner ? owner->GetResolution() : std::pair<int, int>{1024, 768};
	m_Projection = CMatrix4x4::OrthoRH(static_cast<float>(resolution.first), static_cast<float>(resolution.second),
	                                   0.0f, 1.0f);
}

CSpriteType::CSpriteType(CGraphics* graphics, const CString& textureFile) : CSpriteType(graphics)
{
	m_TextureFile = textureFile;
}

// Wraps a texture that already exists. The low 16 bits of the packed size are the width and the
// high 16 the height: 0x00400080 is 128 x 64. m_OwnTexture makes AddRef and Release do nothing, so
// showing and hiding sprites neither loads nor drops the texture.
CSpriteType::CSpriteType(CGraphics* graphics, CTexture* texture, int frameCount, uint32_t packedSize)
    : CSpriteType(graphics)
{
	m_pTexture = texture;
	m_FrameCount = ClampFrames(frameCount);
	m_TextureWidth = static_cast<int>(packedSize & 0xFFFFu);
	m_TextureHeight = static_cast<int>(packedSize >> 16);
	m_EffectFile = CString();
	m_OwnTexture = true;
}

CSpriteType::~CSpriteType()
{
	if (m_TextureIndex >= 0 && m_pGraphics)
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_TextureIndex);
	m_TextureIndex = -1;
}

void CSpriteType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CSpriteType>;
	static constexpr Keys::Row rows[] = {
	    {"textureFile", Keys::Value<&CSpriteType::m_TextureFile>},
	    {"effectFile", Keys::Value<&CSpriteType::m_EffectFile>},
	    // A count of 0 would divide by zero wherever a frame is measured.
	    {"noOfFrames", Keys::IntInRange<&CSpriteType::m_FrameCount, 1, MAX_INTERFACE_FRAMES>},
	    {"defaultAnimationTime", Keys::Value<&CSpriteType::m_AnimationTime>},
	    {"transparencecheck",
	     [](CSpriteType& type, CReader& reader) {
		     // Remembers that the file has decided, so that SetTransparencyCheck leaves the value
		     // alone later.
		     if (reader.ReadBool(type.m_TransparencyCheck))
			     type.m_TransparencyCheckRead = true;
	     }},
	    {"allwaystransparent", Keys::Value<&CSpriteType::m_AlwaysTransparent>},
	    {"clicksound", Keys::Value<&CSpriteType::m_ClickSound>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CObjectType::ReadToken(reader, key);
}

void CSpriteType::TakeTextureSize(CGraphics& graphics)
{
	const std::pair<int, int> size = graphics.GetTextureHandler().GetTextureSize(m_TextureIndex);
	m_TextureWidth = size.first;
	m_TextureHeight = size.second;
}

// The effect is fetched for each type, the texture only for one without reference counting, which
// then holds it until Unload. A counted type gets its texture in AddRef, when a sprite is shown.
// The index test keeps a repeated Load from taking a second reference.
void CSpriteType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	// 1.-2.
	const CString file = m_EffectFile.IsEmpty() ? CString("gfx\\FX\\buttonstate.fx") : m_EffectFile;
	const CString path = WithSlashes(file);
	CEffectHandler& effects = graphics.GetEffectHandler();
	// The path with unified separators is also the key, so types naming the same file ask for the
	// same entry.
	m_pEffectHandle = effects.GetEffect(effects.LoadEffect(path, path, graphics.GetDevice()));
	SetEffect(m_pEffectHandle);
	// 3.
	if (m_pEffectHandle)
	{
		m_TextureParameter = m_pEffectHandle->GetParameterByName(0, "tex0");
		m_MatrixParameter = m_pEffectHandle->GetParameterByName(0, "WorldViewProjectionMatrix");
		m_ColorParameter = m_pEffectHandle->GetParameterByName(0, "Color");
		m_OffsetParameter = m_pEffectHandle->GetParameterByName(0, "vXOffset");
		for (int i = 0; i < 4; ++i)
			m_Techniques[i] = m_pEffectHandle->GetTechniqueByName(TECHNIQUE_NAMES[i]);
	}
	// 4.
	SetDefaultTechnique("up");
	// 5.
	if (IsNoRefCount() && m_TextureIndex < 0 && !m_TextureFile.IsEmpty())
	{
		m_TextureIndex = graphics.GetTextureHandler().LoadTexture(m_TextureFile, false);
		m_pTexture = graphics.GetTextureHandler().GetTexture(m_TextureIndex);
		if (!m_pTexture)
			MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR)
			    << "Error initialising texture: " << m_TextureFile << " for spritetype " << GetName() << "\n";
		TakeTextureSize(graphics);
	}
}

// A counted type keeps its texture here: its references belong to the visible sprites, and Release
// gives them back.
void CSpriteType::Unload(CGraphics& graphics)
{
	if (IsNoRefCount() && m_TextureIndex >= 0)
	{
		graphics.GetTextureHandler().ReleaseTexture(m_TextureIndex);
		m_TextureIndex = -1;
		m_pTexture = nullptr;
	}
}

void CSpriteType::AddRef()
{
	if (IsNoRefCount() || m_OwnTexture || !m_pGraphics)
		return;
	if (m_TextureFile.IsEmpty())
	{
		// A type without a picture (a text's): counted only.
		++m_RefCount;
		return;
	}
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	// Each call takes a reference from the texture handler too, and Release gives one back for
	// each, so the two counts stay in step. The pointer and the size are fetched with the first
	// one only.
	m_TextureIndex = textures.LoadTexture(m_TextureFile, true);
	if (m_RefCount++ == 0)
	{
		m_pTexture = textures.GetTexture(m_TextureIndex);
		TakeTextureSize(*m_pGraphics);
	}
}

void CSpriteType::Release()
{
	// A release without a reference would drop one that another holder owns.
	if (IsNoRefCount() || m_OwnTexture || !m_pGraphics || m_RefCount <= 0)
		return;
	if (m_TextureIndex >= 0)
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_TextureIndex);
	// With the last reference the size goes back to 0 along with the texture; the next first
	// AddRef reads it again.
	if (--m_RefCount == 0)
	{
		m_TextureIndex = -1;
		m_pTexture = nullptr;
		m_TextureWidth = 0;
		m_TextureHeight = 0;
	}
}

void CSpriteType::OnLostDevice()
{
	ReleaseBuffers();
}

// The new buffer is empty. CreateBuffers sets the stored scale to -1, which makes the next
// DrawFrame fill it.
void CSpriteType::OnResetDevice()
{
	CreateBuffers();
}

// The left and top edges count, the right and bottom ones do not: a texture 300 wide with 3
// frames, at corner 10 and scale 1, is hit from column 10 to 109.
bool CSpriteType::HitTestFrame(int pointX, int pointY, int cornerX, int cornerY, float scale) const
{
	// The point is read as unsigned 16 bits and the corner as signed: a point at -1 becomes 65535,
	// while a corner may lie left of or above the screen.
	const int x = static_cast<uint16_t>(pointX);
	const int y = static_cast<uint16_t>(pointY);
	const int left = static_cast<int16_t>(cornerX);
	const int top = static_cast<int16_t>(cornerY);
	return left <= x && static_cast<float>(x) < left + m_TextureWidth * scale / m_FrameCount && top <= y &&
	       static_cast<float>(y) < top + m_TextureHeight * scale;
}

// Without a picture every point is transparent, and without the check none is. The point is
// measured from the frame's corner, not the screen's.
bool CSpriteType::IsTransparentAt(int x, int y, int frame) const
{
	// 1.
	if (m_AlwaysTransparent || !m_pTexture)
		return true;
	if (!m_TransparencyCheck)
		return false;
	// 2.
	int f = frame <= 0 ? 1 : frame;
	if (f > m_FrameCount)
		f = m_FrameCount;
	// Moves from the frame to the whole picture: with 300 texels and 3 frames, x = 5 in frame 2 is
	// column 1 * 300 / 3 + 5 = 105.
	const int column = (f - 1) * m_TextureWidth / m_FrameCount + x;
	const int row = y;
	// 3.-4. The texture keeps a copy of its texels in memory: no read back.
	const int pitch = static_cast<int>(m_pTexture->GetWidth());
	const int rows = static_cast<int>(m_pTexture->GetHeight());
	// The bounds come from the texture itself, whose width is also the row length for the index. A
	// point outside counts as transparent.
	if (m_pTexture->GetLevelCount() == 0 || column < 0 || row < 0 || column >= pitch || row >= rows)
		return true;
	const std::vector<uint32_t>& texels = m_pTexture->GetLevelPixels(0);
	const size_t index = static_cast<size_t>(row) * static_cast<size_t>(pitch) + static_cast<size_t>(column);
	if (index >= texels.size())
		return true;
	// The top byte is the alpha. Only alpha 0 lets the point through; a faint texel still counts
	// as a hit.
	return (texels[index] >> 24) == 0;
}

// A value read from the type's file wins over the one set here.
void CSpriteType::SetTransparencyCheck(bool check)
{
	if (!m_TransparencyCheckRead)
		m_TransparencyCheck = check;
}

C2dObject* CSpriteType::Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight)
{
	if (!m_pGraphics)
		m_pGraphics = &graphics;
	return new CSprite(this, screenWidth, screenHeight);
}

// The turn lies in the texture coordinates of the corners, so a new value needs a new quad; an
// unchanged one is spared that work.
void CSpriteType::SetOrientation(float orientation)
{
	if (orientation == m_Orientation)
		return;
	m_Orientation = orientation;
	BuildQuad();
}

// The quad takes a new border at the next BuildQuad, not here. The same holds for SetBorderEnd.
void CSpriteType::SetBorderStart(int x, int y)
{
	m_BorderStartX = static_cast<uint16_t>(x);
	m_BorderStartY = static_cast<uint16_t>(y);
}

void CSpriteType::SetBorderEnd(int x, int y)
{
	m_BorderEndX = static_cast<uint16_t>(x);
	m_BorderEndY = static_cast<uint16_t>(y);
}

// Same packing as in the constructor: width in the low 16 bits, height in the high ones. The quad
// depends on both and is rebuilt at once.
void CSpriteType::SetTextureSize(uint32_t packedSize)
{
	m_TextureWidth = static_cast<int>(packedSize & 0xFFFFu);
	m_TextureHeight = static_cast<int>(packedSize >> 16);
	BuildQuad();
}

void CSpriteType::SetColor(const CColor& color)
{
	m_Color = color;
}

void CSpriteType::ReleaseBuffers()
{
	m_Quad.Release();
}

void CSpriteType::CreateBuffers()
{
	// No drawing scale equals -1, so this marks the buffer as not yet filled.
	m_QuadScale = -1.0f;
	m_Quad.Release();
	CGraphics* graphics = m_pGraphics ? m_pGraphics : CGraphics::GetInstance();
	if (graphics && graphics->GetDevice())
		m_Quad.CreateVertices(*graphics->GetDevice(), QUAD_VERTICES, sizeof(SQuadVertex), QUAD_FVF, false, false);
}

void CSpriteType::BuildQuad()
{
	++s_QuadBuilds;
	// 1.
	if (m_Quad.GetVertexCount() == 0)
	{
		// CreateBuffers resets the scale that DrawFrame has just stored. Without putting it back,
		// the height below would come out negative and the quad would never be filled.
		const float scale = m_QuadScale;
		CreateBuffers();
		m_QuadScale = scale;
	}
	// 2. Textures are padded to powers of two.
	const float w = static_cast<float>(m_TextureWidth);
	const float h = static_cast<float>(m_TextureHeight);
	const float pw = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_TextureWidth)));
	const float ph = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_TextureHeight)));
	const float frames = static_cast<float>(m_FrameCount);
	const float s = m_QuadScale;
	// 3.
	const float u0 = m_BorderEndX / pw;
	// The share of the padded texture that one frame takes. 300 texels pad to 512, so with 3
	// frames and no border it is 300 / 512 / 3, about 0.195. DrawFrame multiplies it by the frame
	// index.
	m_FrameU = ((w - m_BorderStartX) / pw - u0) / frames;
	// 4.
	const float quadHeight = s * (h - m_BorderEndY);
	// Nothing is left between the borders: the corners and the buffer keep their earlier contents.
	if (quadHeight <= 0.0f)
		return;
	// Whole texels only: 100 texels in 3 frames give a width of 33.
	const int frameWidth = m_TextureWidth / m_FrameCount;
	const float quadWidth = s * static_cast<float>(frameWidth - m_BorderStartX);
	if (quadWidth < 0.0f || m_BorderEndX == frameWidth)
		return;
	// 5.
	const float v0 = m_BorderEndY / ph;
	// The start border cuts rows at the bottom and the end border rows at the top. With height 40,
	// borders 4 and 6 and scale 1, v runs over texels 6 to 36 and the quad from 3.5 to 33.5: 30
	// rows in both.
	const float v1 = (h - m_BorderStartY) / ph;
	const float u1 = u0 + m_FrameU;
	// 6. Bottom-left, top-left, bottom-right, top-right.
	struct SUv
	{
		float u, v;
	};
	SUv uv[4];
	const int orientation = static_cast<int>(m_Orientation);
	// A value with a fraction, such as 1.5, counts as 0. With y upwards, 1 turns the picture a
	// quarter counterclockwise, 2 by half and 3 a quarter clockwise. The quad keeps its width and
	// height, so a quarter turn stretches the picture into the unturned shape.
	switch (m_Orientation == static_cast<float>(orientation) ? orientation : 0)
	{
	case 1:
		uv[0] = {u0, v0}, uv[1] = {u1, v0}, uv[2] = {u0, v1}, uv[3] = {u1, v1};
		break;
	case 2:
		uv[0] = {u1, v0}, uv[1] = {u1, v1}, uv[2] = {u0, v0}, uv[3] = {u0, v1};
		break;
	case 3:
		uv[0] = {u1, v1}, uv[1] = {u0, v1}, uv[2] = {u1, v0}, uv[3] = {u0, v0};
		break;
	default:
		uv[0] = {u0, v1}, uv[1] = {u0, v0}, uv[2] = {u1, v1}, uv[3] = {u1, v0};
		break;
	}
	// Direct3D 9 puts pixel centres on whole coordinates. The shift by half a pixel lays texels
	// exactly on pixels; without it the picture would blur.
	const float bottom = m_BorderStartY - 0.5f;
	const float top = quadHeight - 0.5f;
	const float left = -0.5f;
	const float right = quadWidth - 0.5f;
	SQuadVertex* vertices = static_cast<SQuadVertex*>(m_Quad.LockVertices());
	if (!vertices)
		return;
	m_QuadCorners[0] = {left, bottom, 1.0f, uv[0].u, uv[0].v};
	m_QuadCorners[1] = {left, top, 1.0f, uv[1].u, uv[1].v};
	m_QuadCorners[2] = {right, bottom, 1.0f, uv[2].u, uv[2].v};
	m_QuadCorners[3] = {right, top, 1.0f, uv[3].u, uv[3].v};
	// The corners live twice: DrawFrame places the copy in memory itself and uses the buffer when
	// the effect has to transform them. Both must hold the same values.
	std::copy(std::begin(m_QuadCorners), std::end(m_QuadCorners), vertices);
	m_Quad.UnlockVertices();
}

// Element [3][3] of the matrix carries the sprite's scale, not a part of the transform, and is set
// back to 1 before any multiplication. The quad is built for one scale at a time, so sprites of
// one type with different scales cause a rebuild at each change.
void CSpriteType::DrawFrame(CGraphics& graphics, CDevice& device, const CMatrix4x4& matrix, float, int state,
                            CTexture* textureOverride, int frame)
{
	if (!m_pGraphics)
		m_pGraphics = &graphics;
	// 1.
	if (matrix.m[3][3] != m_QuadScale || m_Quad.GetVertexCount() == 0)
	{
		m_QuadScale = matrix.m[3][3];
		BuildQuad();
	}
	// 2.
	m_FrameIndex = static_cast<int>((static_cast<uint32_t>(state) - 1u) % static_cast<uint32_t>(m_FrameCount));
	// A frame of 0 or more overrides the state, and a negative one leaves the state's choice.
	// Frame 5 of 3 gives (5 - 1) % 3 = 1.
	if (frame == 0)
		m_FrameIndex = 0;
	else if (frame > 0)
		m_FrameIndex = (frame - 1) % m_FrameCount;
	// 4.
	CTexture* texture = textureOverride ? textureOverride : m_pTexture;
	// The quad and the frame index are up to date even when nothing can be drawn.
	if (!texture || !m_pEffectHandle)
		return;
	// 3.
	CMatrix4x4 world = matrix;
	world.m[3][3] = 1.0f;
	// A world matrix that only turns, scales and moves (every 2D one) places the quad's
	// corners here, and the effect gets the projection alone: the matrix parameter is
	// then the same for every sprite of the type, and the back end draws a run of them
	// in one state as one draw. Any other world matrix goes to the effect.
	const bool affine = world.m[0][3] == 0.0f && world.m[1][3] == 0.0f && world.m[2][3] == 0.0f;
	if (affine)
		m_pEffectHandle->SetMatrix(m_MatrixParameter, m_Projection);
	else
	{
		CMatrix4x4 worldViewProjection;
		CMatrix4x4::Multiply(world, worldViewProjection, m_Projection);
		m_pEffectHandle->SetMatrix(m_MatrixParameter, worldViewProjection);
	}
	// 5.
	m_pEffectHandle->SetTexture(m_TextureParameter, texture);
	// Opaque white stands for no colour of its own, and only then does m_Alpha count. Any other
	// colour brings its own alpha.
	const CVector4 color = m_Color.IsOpaqueWhite()
	                           ? CVector4{1.0f, 1.0f, 1.0f, m_Alpha}
	                           : CVector4{m_Color.GetRed(), m_Color.GetGreen(), m_Color.GetBlue(), m_Color.GetAlpha()};
	m_pEffectHandle->SetVector(m_ColorParameter, color);
	m_pEffectHandle->SetFloat(m_OffsetParameter, m_FrameU * static_cast<float>(m_FrameIndex));
	// D3DX passes values changed inside an open pass to the device only after this call. DrawFrame
	// opens no pass itself, so the caller must have done it.
	m_pEffectHandle->CommitChanges();
	if (!affine)
	{
		m_Quad.Draw(device);
		return;
	}
	SQuadVertex placed[4];
	for (int i = 0; i < 4; ++i)
	{
		const SQuadVertex& corner = m_QuadCorners[i];
		placed[i] = corner;
		// A row vector times the matrix, with the fourth row as the move. The corners have z = 1,
		// so the third row counts as well.
		placed[i].x = corner.x * world.m[0][0] + corner.y * world.m[1][0] + corner.z * world.m[2][0] + world.m[3][0];
		placed[i].y = corner.x * world.m[0][1] + corner.y * world.m[1][1] + corner.z * world.m[2][1] + world.m[3][1];
		placed[i].z = corner.x * world.m[0][2] + corner.y * world.m[1][2] + corner.z * world.m[2][2] + world.m[3][2];
	}
	device.SetFVF(QUAD_FVF);
	device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, placed, sizeof(SQuadVertex));
}

// ---------------------------------------------------------------------------------------
// Sprite object

CSprite::CSprite(CSpriteType* type, int screenWidth, int screenHeight)
    : C2dVisibleObject(screenWidth, screenHeight), m_pSpriteType(type)
{
	SetType(type);
	SetPlacedByPass(false);
	// Hidden until shown: showing takes the reference that loads the picture.
	CGraphicalObject::Hide();
	SetStateName("up");
}

// A visible sprite holds one reference on its type and a hidden one holds none, so only a visible
// one gives it back.
CSprite::~CSprite()
{
	if (IsVisible() && m_pSpriteType)
		m_pSpriteType->Release();
}

CString CSprite::GetClickSound() const
{
	return m_pSpriteType ? m_pSpriteType->GetClickSound() : CString();
}

void CSprite::SetTransparencyCheck(bool check)
{
	if (m_pSpriteType)
		m_pSpriteType->SetTransparencyCheck(check);
}

// States 2, 3 and 4 are "down", "over" and "disable"; anything else, 0 included, is "up". The name
// is set only when it differs.
void CSprite::UpdateStateName()
{
	static const CString names[] = {CString("up"), CString("down"), CString("over"), CString("disable")};
	const int state = m_State;
	const CString& name = state >= 2 && state <= 4 ? names[state - 1] : names[0];
	if (!(GetStateName() == name))
		SetStateName(name);
}

float CSprite::GetFloatValue(int) const
{
	return m_FloatValue;
}

// The type is shared, so this sprite's values are written into it before each draw. The alpha goes
// back to 1 afterwards, so that a draw which sets none does not inherit it. The object's id is
// passed as the frame: 0 or more picks the frame, below 0 leaves it to the state.
void CSprite::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value)
{
	if (!m_pSpriteType)
		return;
	UpdateBeforeRender();
	m_pSpriteType->SetDepth(m_Depth);
	m_pSpriteType->SetAlpha(m_Alpha);
	m_pSpriteType->SetColor(GetColor());
	CMatrix4x4 matrix = world;
	matrix.m[3][3] = GetScale();
	m_pSpriteType->DrawFrame(graphics, device, matrix, value, m_State, nullptr, GetId());
	m_pSpriteType->SetAlpha(1.0f);
}

void CSprite::Show()
{
	if (!IsVisible())
	{
		// The reference comes first, because the size used for placing the sprite is known only
		// once the texture is loaded. Repeated calls on a visible sprite take no further
		// reference.
		if (m_pSpriteType)
			m_pSpriteType->AddRef();
		// The picture's size may have changed with its texture: place it again.
		if (m_PlacedAbsolutely)
			C2dObject::SetScreenPosition({static_cast<int>(std::lround(GetPositionX())),
			                              static_cast<int>(std::lround(GetPositionY()))});
	}
	CGraphicalObject::Show();
}

void CSprite::Hide()
{
	// Tested before the base class hides the object, since a hidden sprite has no reference to
	// give back.
	if (IsVisible() && m_pSpriteType)
		m_pSpriteType->Release();
	CGraphicalObject::Hide();
}

// The size of one frame on screen: a drawn size of 300 x 40 with 3 frames at scale 1.5 gives 150 x
// 60. Fractions are cut off.
std::pair<int16_t, int16_t> CSprite::GetSize() const
{
	if (!m_pSpriteType)
		return {0, 0};
	const std::pair<int, int> size = m_pSpriteType->GetDrawnSize();
	const float scale = GetScale();
	return {static_cast<int16_t>(static_cast<int>(size.first * scale / m_pSpriteType->GetFrameCount())),
	        static_cast<int16_t>(static_cast<int>(size.second * scale))};
}

void CSprite::SetBorderStart(int x, int y)
{
	// The sprite keeps its own copy, since another sprite of the type may overwrite the shared
	// border; ReapplySpriteSettings writes it back.
	m_BorderStart[0] = static_cast<int16_t>(x);
	m_BorderStart[1] = static_cast<int16_t>(y);
	if (m_pSpriteType)
		m_pSpriteType->SetBorderStart(x, y);
}

void CSprite::SetBorderEnd(int x, int y)
{
	m_BorderEnd[0] = static_cast<int16_t>(x);
	m_BorderEnd[1] = static_cast<int16_t>(y);
	if (m_pSpriteType)
		m_pSpriteType->SetBorderEnd(x, y);
}

void CSprite::ReapplySpriteSettings()
{
	if (!m_pSpriteType)
		return;
	m_pSpriteType->SetDepth(m_Depth);
	m_pSpriteType->SetBorderStart(m_BorderStart[0], m_BorderStart[1]);
	m_pSpriteType->SetBorderEnd(m_BorderEnd[0], m_BorderEnd[1]);
}

void CSprite::SkipTypeDraw()
{
	if (m_pSpriteType)
		m_pSpriteType->SetSkipFlag();
}

// ---------------------------------------------------------------------------------------
// Textured quad type

void CTexturedQuadType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CTexturedQuadType>;
	static constexpr Keys::Row rows[] = {
	    {"texture", Keys::Value<&CTexturedQuadType::m_TextureFile>},
	    {"width", Keys::Value<&CTexturedQuadType::m_Width>},
	    {"height", Keys::Value<&CTexturedQuadType::m_Height>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CObjectType::ReadToken(reader, key);
}

void CTexturedQuadType::Load(CGraphics& graphics)
{
	if (!m_TextureFile.IsEmpty())
		m_TextureSlot = graphics.LoadTexture(m_TextureFile);
}

void CTexturedQuadType::Unload(CGraphics& graphics)
{
	if (m_TextureSlot >= 0)
		graphics.GetTextureHandler().ReleaseTexture(m_TextureSlot);
	// Back to -1, so that a second Unload releases nothing.
	m_TextureSlot = -1;
}

CGraphicalObject* CTexturedQuadType::CreateInstance(CGraphics&)
{
	return new CTexturedQuadObject(*this);
}

// The quad is centred on the object's origin, so its width and height reach half to each side. The
// label, if there is one and a font to draw it, goes on after the quad.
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
	if (m_Label.IsEmpty() || !m_pLabelFont)
		return;
	// A pixel of the font is 0.05 units at scale 1: a label wider than the quad shrinks
	// to its width. Its middle line lies on the quad's centre, a little in front of it.
	const int width = m_pLabelFont->GetTextWidth(m_Label);
	// At least one pixel, so that the division below never has 0 under it. A label of 100 pixels
	// is 5 units wide; on a quad of width 4 it is drawn at scale 0.8.
	const float natural = 0.05f * static_cast<float>(std::max(width, 1));
	const float scale = std::min(1.0f, m_Type.GetWidth() / natural);
	m_pLabelFont->DrawText3d(m_Label, CBitmapFont::ALIGN_CENTRE, 0, CVector3{0.0f, 0.0f, -0.01f},
	                         CVector3{0.0f, 1.0f, 0.0f}, CVector3{1.0f, 0.0f, 0.0f}, scale, 1.0f, 0,
	                         m_pLabelFont->GetLineHeight() / 2);
}

// Returns the place along the ray where it meets the quad, or -1 for a miss. Points on the edge
// count as hits.
float CTexturedQuadObject::HitTest(float, float, const CMatrix4x4& view, const CVector3& direction, CVector3*,
                                   bool orthographic)
{
	// The ray from camera space into the quad's own space.
	CMatrix4x4 worldView;
	CMatrix4x4::Multiply(GetMatrix(), worldView, view);
	CMatrix4x4 inverse;
	if (!InvertMatrix(worldView, inverse))
		return -1.0f;
	// In perspective the ray starts at the camera, whose place in the quad's space is the fourth
	// row of the inverse. In an orthographic view the direction's x and y give the starting point
	// instead, and the ray runs straight along z.
	const CVector4 start = orthographic
	                           ? CMatrix4x4::TransformRow(CVector4{direction.x, direction.y, 0.0f, 1.0f}, inverse)
	                           : CVector4{inverse.m[3][0], inverse.m[3][1], inverse.m[3][2], 1.0f};
	const CVector4 way = CMatrix4x4::TransformRow(
	    orthographic ? CVector4{0.0f, 0.0f, 1.0f, 0.0f} : CVector4{direction.x, direction.y, direction.z, 0.0f}, inverse);
	// A ray parallel to the quad's plane never crosses it, and the division below needs a value
	// other than 0.
	if (way.z == 0.0f)
		return -1.0f;
	// Where it crosses the plane z = 0, as a share of the ray: camera-space depth.
	const float t = -start.z / way.z;
	const float x = start.x + t * way.x;
	const float y = start.y + t * way.y;
	// A crossing at or behind the start does not count: start.z = -10 with way.z = 2 gives t = 5,
	// while way.z = -2 gives -5 and misses.
	if (t <= 0.0f || std::fabs(x) > m_Type.GetWidth() / 2.0f || std::fabs(y) > m_Type.GetHeight() / 2.0f)
		return -1.0f;
	return t;
}
