/*
 * Loads the look of a unit counter from tokens, collects the counters rendered during a frame in
 * one shared queue, and draws that queue in a single batch. Rendering a counter or a stack draws
 * no plate: it stores the matrix and appends a pointer to the queue, and only the arrow is drawn
 * at once. DrawQueuedCounters then walks the queue three times, for plates, shields and texts, and
 * empties it. Plates go through the type's begin, draw and end calls, which have to come in that
 * order. Queue position decides the depth bias, so the order of Render calls decides which counter
 * lies on top. Hit testing rebuilds the plate's screen rectangle from the same scales instead of
 * reading anything drawn.
 */
#include "graphics/countertype.h"

#include "defs/maprenderingoptions.h"
#include "files/reader.h"
#include "graphics/bitmapfont.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/kyvgraphics.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"
#include "graphics/vertexdeclaration.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Position (three floats) and one texture coordinate pair.
const SVertexElement COUNTER_VERTEX_ELEMENTS[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END,
};

// Must match COUNTER_VERTEX_ELEMENTS byte for byte: three position floats fill bytes 0 to 11, so u
// starts at offset 12.
struct SCounterVertex
{
	float x, y, z;
	float u, v;
};
// The size is also the vertex stride given to CreateVertices; padding or an added field would
// shift every vertex after the first.
static_assert(sizeof(SCounterVertex) == 20);

// Distance in depth between neighbours in the queue: plate i is drawn with a bias of -0.0001 x i.
constexpr float DEPTH_BIAS_STEP = 0.0001f;
// Half a step, so shield i at -0.00005 - 0.0001 x i falls between plate i and plate i + 1: it
// covers its own plate but not the next counter's.
constexpr float SHIELD_BIAS_START = -0.00005f;

// The frame's queue of counters: its storage is kept between frames.
std::vector<CCounterObject*>& Queue()
{
	// Holds plain pointers and owns nothing, which is why a counter has to take itself out when it
	// is destroyed.
	static std::vector<CCounterObject*> queue;
	return queue;
}

uint32_t FloatBits(float value)
{
	// Render states are passed as 32-bit integers but the depth bias is read as a float, so the
	// bits are copied unchanged. A cast would convert the value instead and turn -0.0001 into 0.
	uint32_t bits = 0;
	std::memcpy(&bits, &value, sizeof bits);
	return bits;
}

void SetDepthBias(CDevice& device, float bias)
{
	device.SetRenderState(D3DRS_DEPTHBIAS, FloatBits(bias));
}

// The camera's billboard matrix: the inverse view's rotation (the plate faces the camera)
// with the translation given.
CMatrix4x4 BillboardMatrix(const CCamera& camera, const CVector3& position)
{
	// Rows 0 to 2 of the inverse view are the camera's axes in world space, and row 3 is the
	// camera's position, which the given position replaces.
	CMatrix4x4 matrix = camera.GetInverseViewMatrix();
	matrix.m[3][0] = position.x;
	matrix.m[3][1] = position.y;
	matrix.m[3][2] = position.z;
	matrix.m[0][3] = matrix.m[1][3] = matrix.m[2][3] = 0.0f;
	matrix.m[3][3] = 1.0f;
	return matrix;
}

// The view's right and up vectors (the first two columns of the view matrix), normalised.
void CameraAxes(const CCamera& camera, CVector3& right, CVector3& up)
{
	// The view matrix turns world into camera space, so the camera's axes stand in its columns,
	// not in its rows.
	const CMatrix4x4& view = camera.GetViewMatrix();
	right = CVector3{view.m[0][0], view.m[1][0], view.m[2][0]};
	up = CVector3{view.m[0][1], view.m[1][1], view.m[2][1]};
	const float rightLength = right.Length();
	const float upLength = up.Length();
	// A zero vector stays as it is, which avoids a division by zero.
	if (rightLength > 0.0f)
		right.Scale(1.0f / rightLength);
	if (upLength > 0.0f)
		up.Scale(1.0f / upLength);
}

CVector3 Translation(const CMatrix4x4& matrix)
{
	return CVector3{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
}

CVector3 Add(const CVector3& a, const CVector3& b)
{
	return CVector3{a.x + b.x, a.y + b.y, a.z + b.z};
}

// A point offset from the position along the camera's right and up by (x, y) and along
// the view direction by z.
CVector3 OffsetOnScreen(const CVector3& position, const CVector3& right, const CVector3& up, const CVector3& offset,
                        float factor)
{
	// Cross writes to its first argument. The factor scales all three offset components alike, so
	// an offset keeps its proportions at any counter size.
	CVector3 forward;
	CVector3::Cross(forward, right, up);
	return Add(position, Add(Add(factor * offset.x * right, factor * offset.y * up), factor * offset.z * forward));
}

CVector4 ColorVector(const CColor& color)
{
	return CVector4{color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()};
}

void ReadOffset(CReader& reader, CVector3& target)
{
	// The target changes only when the read succeeds; otherwise it keeps its earlier value.
	float values[3] = {0.0f, 0.0f, 0.0f};
	if (reader.ReadVector3(values))
		target = CVector3{values[0], values[1], values[2]};
}
} // namespace

// ---------------------------------------------------------------------------------------
// The type

CCounterType::CCounterType(CGraphics* graphics) : m_pGraphics(graphics)
{
}

CCounterType::~CCounterType()
{
	ReleaseDeviceResources();
}

// Fills in settings only; files are opened in Load. A key that is absent leaves the member's
// default, and unknown keys go on to the base type.
void CCounterType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "scale"))
		reader.ReadFloat(m_Scale);
	else if (reader.IsKey(key, "textureFile"))
		reader.ReadString(m_BackgroundFile);
	else if (reader.IsKey(key, "textureFile2"))
		reader.ReadString(m_MaskFile);
	else if (reader.IsKey(key, "textureFile3"))
		reader.ReadString(m_SizeFile);
	else if (reader.IsKey(key, "textureFile4"))
		reader.ReadString(m_CounterFile);
	else if (reader.IsKey(key, "effect"))
		reader.ReadString(m_EffectName);
	else if (reader.IsKey(key, "effectFile"))
		reader.ReadString(m_EffectFile);
	else if (reader.IsKey(key, "font"))
		reader.ReadString(m_FontName);
	else if (reader.IsKey(key, "noOfFrames"))
		reader.ReadInt(m_FrameCount);
	else if (reader.IsKey(key, "offset"))
		ReadOffset(reader, m_ShieldOffset);
	else if (reader.IsKey(key, "offset2"))
		ReadOffset(reader, m_Text1Offset);
	else if (reader.IsKey(key, "offset3"))
		ReadOffset(reader, m_Text2Offset);
	else if (reader.IsKey(key, "shieldtype"))
	{
		// Starts from the current sizes, and the third number of the triple is ignored. The key
		// alone switches the shield on, even when its values cannot be read.
		float values[3] = {m_ShieldWidth, m_ShieldHeight, 0.0f};
		if (reader.ReadVector3(values))
		{
			m_ShieldWidth = values[0];
			m_ShieldHeight = values[1];
		}
		m_HasShield = true;
	}
	else if (reader.IsKey(key, "level_scale"))
		reader.ReadFloat(m_LevelScale);
	else if (reader.IsKey(key, "size"))
		reader.ReadFloat(m_TextSize);
	else if (reader.IsKey(key, "color1"))
		reader.ReadObject(m_Color1);
	else if (reader.IsKey(key, "color2"))
		reader.ReadObject(m_Color2);
	else
		C3dObjectType::ReadToken(reader, key);
}

// Can be called repeatedly: released handles go back to -1 and are skipped the next time. The
// texture handler is reached through m_pGraphics, so the graphics object has to outlive this type
// or its last release.
void CCounterType::ReleaseDeviceResources()
{
	if (m_pGraphics)
	{
		CTextureHandler& textures = m_pGraphics->GetTextureHandler();
		for (int* handle : {&m_BackgroundTexture, &m_MaskTexture, &m_SizeTexture, &m_CounterTexture})
		{
			if (*handle >= 0)
				textures.ReleaseTexture(*handle);
			*handle = -1;
		}
	}
	SafeRelease(m_pVertexDeclaration);
	m_pQuad.reset();
}

void CCounterType::Load(CGraphics& graphics)
{
	// Set first, because ReleaseDeviceResources and GetCounterEffect below both go through this
	// pointer.
	m_pGraphics = &graphics;
	// Loading again replaces what the last load made.
	ReleaseDeviceResources();
	// 1.
	CTextureHandler& textures = graphics.GetTextureHandler();
	// A type without a file name keeps -1 for that texture, which the release skips and
	// IsMaskOpaqueAt takes as having no mask.
	m_BackgroundTexture = m_BackgroundFile.IsEmpty() ? -1 : textures.LoadTexture(m_BackgroundFile, true);
	m_MaskTexture = m_MaskFile.IsEmpty() ? -1 : textures.LoadTexture(m_MaskFile, true);
	m_SizeTexture = m_SizeFile.IsEmpty() ? -1 : textures.LoadTexture(m_SizeFile, true);
	m_CounterTexture = m_CounterFile.IsEmpty() ? -1 : textures.LoadTexture(m_CounterFile, true);
	// 2.
	if (m_EffectName.IsEmpty())
		m_EffectName = m_EffectFile;
	// Index and handles are cleared before the lookup, so a failed load cannot leave handles that
	// belong to an earlier effect.
	m_EffectIndex = -1;
	m_Handles = SHandles();
	if (!m_EffectFile.IsEmpty() || !m_EffectName.IsEmpty())
		m_EffectIndex = graphics.GetEffectHandler().LoadEffect(m_EffectFile, m_EffectName, graphics.GetDevice());
	if (CEffect* effect = GetCounterEffect())
	{
		SetEffect(effect);
		m_Handles.viewProjection = effect->GetParameterByName(0, "ViewProjectionMatrix");
		m_Handles.background = effect->GetParameterByName(0, "BackgroundTex");
		m_Handles.mask = effect->GetParameterByName(0, "MaskTex");
		m_Handles.size = effect->GetParameterByName(0, "SizeTex");
		m_Handles.counter = effect->GetParameterByName(0, "CounterTex");
		m_Handles.sizeOffset = effect->GetParameterByName(0, "SizeOffset");
		m_Handles.sizeFrame = effect->GetParameterByName(0, "SizeFrame");
		m_Handles.countryColor = effect->GetParameterByName(0, "CountryColor");
		m_Handles.selectionColor = effect->GetParameterByName(0, "SelectionColor");
		m_Handles.selected = effect->GetParameterByName(0, "Selected");
		m_Handles.world = effect->GetParameterByName(0, "WorldMatrix");
		m_Handles.selectionIntensity = effect->GetParameterByName(0, "SelectionIntensity");
		m_Handles.counterScale = effect->GetParameterByName(0, "CounterScale");
	}
	// 3. A strip declared with no frames counts as one.
	const std::pair<int, int> background = textures.GetTextureSize(m_BackgroundTexture);
	// A size that is not positive becomes 1, which keeps the divisions below and in GetHalfSize
	// defined.
	const float bw = background.first > 0 ? static_cast<float>(background.first) : 1.0f;
	const float bh = background.second > 0 ? static_cast<float>(background.second) : 1.0f;
	// The image fills only part of a texture padded to powers of two. A 200 x 100 image in 256 x
	// 128 ends at u = 200 / 256 = 0.78125 and v = 100 / 128 = 0.78125.
	const float pw = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(bw)));
	const float ph = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(bh)));
	m_BackgroundWidth = bw;
	m_BackgroundHeight = bh;
	const int sizeWidth = textures.GetTextureSize(m_SizeTexture).first;
	const int frames = std::max(1, m_FrameCount);
	// Width of one strip frame in texture coordinates: a strip 320 wide, padded to 512, with 10
	// frames gives 320 / 512 / 10 = 0.0625. Without a strip it is 0.
	m_SizeFrameU = sizeWidth > 0 ? static_cast<float>(sizeWidth) /
	                                   static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(sizeWidth))) /
	                                   static_cast<float>(frames)
	                             : 0.0f;
	// 4.-5.
	CDevice* device = graphics.GetDevice();
	// Without a device the quad stays null, and BeginCounters then refuses to start.
	if (device)
	{
		CreateVertexDeclaration(device, COUNTER_VERTEX_ELEMENTS, &m_pVertexDeclaration);
		m_pQuad = std::make_unique<CPrimitivesContainer>(true, 0);
		// ReleaseDeviceResources drops one reference for this type; the one added here goes with
		// the pointer handed to the quad.
		if (m_pVertexDeclaration)
			m_pVertexDeclaration->AddRef();
		m_pQuad->CreateVertices(m_pVertexDeclaration, *device, 4, sizeof(SCounterVertex), 0, false, false);
		m_pQuad->CreateIndices(*device, 6, true);
		const float s = m_Scale;
		// Half width in the image's proportions: scale 12 with a 200 x 100 image gives 24 by 12, a
		// plate 48 wide and 24 high. GetHalfSize has to use the same formula, or clicks would miss
		// the drawn plate.
		const float a = s * bw / bh;
		if (auto* vertices = static_cast<SCounterVertex*>(m_pQuad->LockVertices()))
		{
			// Corners run bottom left, top left, bottom right, top right. v is 0 at the top, since
			// texture rows count downwards while y counts upwards.
			vertices[0] = {-a, -s, 0.0f, 0.0f, bh / ph};
			vertices[1] = {-a, s, 0.0f, 0.0f, 0.0f};
			vertices[2] = {a, -s, 0.0f, bw / pw, bh / ph};
			vertices[3] = {a, s, 0.0f, bw / pw, 0.0f};
			m_pQuad->UnlockVertices();
		}
		if (auto* indices = static_cast<uint16_t*>(m_pQuad->LockIndices()))
		{
			// Both triangles share the edge 1-2 and wind the same way, so culling treats the two
			// halves alike.
			const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
			std::copy(order, order + 6, indices);
			m_pQuad->UnlockIndices();
		}
	}
	// 6.
	m_pFont = dynamic_cast<CBitmapFont*>(graphics.GetBitmapFont(m_FontName));
	// The cast gives null for a font of another kind, so the second lookup also covers that case.
	// If both fail, the counters are drawn without texts.
	if (!m_pFont)
		m_pFont = dynamic_cast<CBitmapFont*>(graphics.GetFont(m_FontName));
}

// File names and settings survive, so a later Load can rebuild everything from them.
void CCounterType::Unload(CGraphics&)
{
	OnLostDevice();
}

void CCounterType::OnLostDevice()
{
	ReleaseDeviceResources();
}

// Goes through the whole Load again, which also looks up the effect's parameters and the font
// anew.
void CCounterType::OnResetDevice()
{
	if (m_pGraphics)
		Load(*m_pGraphics);
}

// The caller receives a new object and has to delete it; the counter keeps a plain pointer to this
// type, which must therefore live longer.
CGraphicalObject* CCounterType::CreateInstance(CGraphics& graphics)
{
	return new CCounterObject(this, &graphics, &graphics.GetTextureHandler(), &graphics.GetEffectHandler());
}

// Looks the effect up by index on each call and keeps no pointer. Null means that nothing was
// loaded or no graphics object is known, and the drawing methods then do nothing.
CEffect* CCounterType::GetCounterEffect() const
{
	if (m_EffectIndex < 0 || !m_pGraphics)
		return nullptr;
	return m_pGraphics->GetEffectHandler().GetEffect(m_EffectIndex);
}

// At counter scale 1 these are the quad's own corner distances. Scale 12, a 200 x 100 image and
// counter scale 1.1 give 26.4 and 13.2.
std::pair<float, float> CCounterType::GetHalfSize(float counterScale) const
{
	return {counterScale * m_Scale * m_BackgroundWidth / m_BackgroundHeight, counterScale * m_Scale};
}

// After true, EndCounters has to follow; after false, the effect was not begun and must not be
// ended.
bool CCounterType::BeginCounters(CDevice& device, const CCameraView& view)
{
	CEffect* effect = GetCounterEffect();
	if (!effect || !m_pQuad)
		return false;
	device.SetVertexDeclaration(m_pVertexDeclaration);
	const CCamera& camera = view.GetCamera();
	CMatrix4x4 viewProjection;
	// Multiply puts its result in the middle argument: view first, then projection.
	CMatrix4x4::Multiply(camera.GetViewMatrix(), viewProjection, camera.GetProjectionMatrix());
	effect->SetMatrix(m_Handles.viewProjection, viewProjection);
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	effect->BeginPass(0);
	return true;
}

// Belongs between a successful BeginCounters and EndCounters, since it relies on the vertex
// declaration and the open pass set there.
void CCounterType::DrawCounter(CDevice& device, const CCameraView& view, const CMatrix4x4& world, int level,
                               CTexture* picture, const CColor& countryColor, int selectionState,
                               float counterScale)
{
	CEffect* effect = GetCounterEffect();
	if (!effect || !m_pQuad || !m_pGraphics)
		return;
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	effect->SetTexture(m_Handles.background, textures.GetTexture(m_BackgroundTexture));
	effect->SetTexture(m_Handles.mask, textures.GetTexture(m_MaskTexture));
	effect->SetTexture(m_Handles.size, textures.GetTexture(m_SizeTexture));
	effect->SetTexture(m_Handles.counter, picture);
	// SizeOffset receives the width of one frame and SizeFrame the level, unclamped, as a float.
	effect->SetFloat(m_Handles.sizeOffset, m_SizeFrameU);
	effect->SetFloat(m_Handles.sizeFrame, static_cast<float>(level));
	effect->SetVector(m_Handles.countryColor, ColorVector(countryColor));
	// State 1 marks the plate in white, 2 in color1 and 3 in color2. Any other state only clears
	// Selected; SelectionColor then keeps the value of an earlier plate.
	switch (selectionState)
	{
	case 1:
		effect->SetVector(m_Handles.selectionColor, CVector4{1.0f, 1.0f, 1.0f, 1.0f});
		effect->SetFloat(m_Handles.selected, 1.0f);
		break;
	case 2:
		effect->SetVector(m_Handles.selectionColor, ColorVector(m_Color1));
		effect->SetFloat(m_Handles.selected, 1.0f);
		break;
	case 3:
		effect->SetVector(m_Handles.selectionColor, ColorVector(m_Color2));
		effect->SetFloat(m_Handles.selected, 1.0f);
		break;
	default: effect->SetFloat(m_Handles.selected, 0.0f); break;
	}
	// Only the translation of the world matrix is used; its rotation and scale are dropped, and
	// size comes from CounterScale alone.
	effect->SetMatrix(m_Handles.world, BillboardMatrix(view.GetCamera(), Translation(world)));
	// The handle is null when the effect has no such parameter, and the clock is then not read.
	if (m_Handles.selectionIntensity)
	{
		const double t = m_pClock != nullptr ? m_pClock->GetTime() : GetClockTime();
		// Swings between 0.5 and 1: t = 0 gives 0.5, and t = 0.785 (a quarter of pi) gives
		// sin(1.57) = 1 and so 1.0.
		effect->SetFloat(m_Handles.selectionIntensity, static_cast<float>(std::fabs(std::sin(2.0 * t)) * 0.5 + 0.5));
	}
	effect->SetFloat(m_Handles.counterScale, counterScale);
	// Parameters set inside an open pass reach the device only through this call; without it the
	// plate would be drawn with the previous counter's values.
	effect->CommitChanges();
	m_pQuad->Draw(device);
}

void CCounterType::EndCounters()
{
	if (CEffect* effect = GetCounterEffect())
	{
		effect->EndPass();
		effect->End();
	}
}

bool CCounterType::IsMaskOpaqueAt(float u, float v) const
{
	if (!m_pGraphics || m_MaskTexture < 0)
		return false;
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	CTexture* mask = textures.GetTexture(m_MaskTexture);
	const std::pair<int, int> size = textures.GetTextureSize(m_MaskTexture);
	if (!mask || mask->GetLevelCount() == 0 || size.first <= 0 || size.second <= 0)
		return false;
	// The clamp catches the far edge: u = 1 on a mask 64 wide gives column 64, which becomes 63.
	const int column = std::clamp(static_cast<int>(u * static_cast<float>(size.first)), 0, size.first - 1);
	const int row = std::clamp(static_cast<int>(v * static_cast<float>(size.second)), 0, size.second - 1);
	const std::vector<uint32_t>& texels = mask->GetLevelPixels(0);
	// Rows are stepped by the texture's own width, while column and row come from the size the
	// handler reports; the check below covers an index past the pixel data.
	const size_t index = static_cast<size_t>(row) * mask->GetWidth() + static_cast<size_t>(column);
	if (index >= texels.size())
		return false;
	// Bits 16 to 23 hold red, and any value above 0 counts as part of the plate.
	return ((texels[index] >> 16) & 0xFFu) != 0;
}

// ---------------------------------------------------------------------------------------
// Counters

CCounterObject::CCounterObject(CCounterType* type, CGraphics* graphics, CTextureHandler* textures,
                               CEffectHandler* effects)
    : C3dVisibleObject(type), m_pCounterType(type), m_pGraphics(graphics), m_pTextures(textures), m_pEffects(effects)
{
	SetType(type);
	// A null type is allowed and gives scale 1 and a shield of no size. With scale 12 and the
	// default 0.3 x 0.21, the shield measures 3.6 x 2.52.
	const float scale = type ? type->GetScale() : 1.0f;
	// A framed plate: upright, facing the camera, with the retreat picture.
	m_pShield = std::make_unique<CShield3dObject>(dynamic_cast<CKyvGraphics*>(graphics), true,
	                                              scale * (type ? type->GetShieldWidth() : 0.0f),
	                                              scale * (type ? type->GetShieldHeight() : 0.0f));
	// The counter owns its arrow. When the type "counter_arrow" is not found the pointer stays
	// null, and Render checks for that.
	if (graphics)
		if (CObjectType* arrowType = graphics->FindObjectType("counter_arrow"))
			m_pArrow.reset(arrowType->CreateInstance(*graphics));
}

void CCounterObject::SetCountry(const CCountryTag& tag)
{
	m_pShield->SetCountry(tag);
}

CCounterObject::~CCounterObject()
{
	// A counter deleted between its queueing and the frame's batch leaves the queue.
	std::vector<CCounterObject*>& queue = Queue();
	// Removes every entry for this counter, as Render may have queued it more than once in a
	// frame.
	queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
}

float CCounterObject::GetCounterScale() const
{
	const float levelScale = m_pCounterType ? m_pCounterType->GetLevelScale() : 0.0f;
	return static_cast<float>(m_Level - 1) * levelScale * CMapRenderingOptions::GetGlobalCounterScale() + 1.0f;
}

void CCounterObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value)
{
	if (!m_Enabled)
		return;
	// The batch runs later and reads the place back through GetMatrix, so it has to be stored now.
	SetMatrix(world);
	Queue().push_back(this);
	// Switched on again at each call; a stack hides the texts of its lower counters only after
	// this method returns.
	m_ShowTexts = true;
	if (m_ShowArrow && m_pArrow)
	{
		const float scale = GetCounterScale();
		// Only the upper 3 x 3 part is scaled, so the arrow grows with the counter but stays at
		// its place.
		CMatrix4x4 scaled = world;
		for (int row = 0; row < 3; ++row)
			for (int column = 0; column < 3; ++column)
				scaled.m[row][column] *= scale;
		m_pArrow->SetMatrix(scaled);
		m_pArrow->Render(graphics, device, scaled, value);
	}
}

// Picks the view under the screen point, or the default camera if there is none. The matrix and
// direction arguments are ignored, and no hit point is written.
float CCounterObject::HitTest(float x, float y, const CMatrix4x4&, const CVector3&, CVector3*, bool)
{
	if (!m_pCounterType || !m_pGraphics)
		return -1.0f;
	const CCameraView* view = m_pGraphics->GetCameraViewAt(x, y);
	if (!view)
		view = &m_pGraphics->GetDefaultCamera();
	return HitTestInView(x, y, *view);
}

// Projects the four plate corners, takes the rectangle around them, and then asks the mask whether
// the point lies on the visible outline. It uses the matrix stored by the last Render or
// SetMatrix.
float CCounterObject::HitTestInView(float x, float y, const CCameraView& view) const
{
	if (!m_pCounterType)
		return -1.0f;
	const CCamera& camera = view.GetCamera();
	const SViewport& viewport = view.GetViewport();
	CMatrix4x4 viewProjection;
	CMatrix4x4::Multiply(camera.GetViewMatrix(), viewProjection, camera.GetProjectionMatrix());
	// 1. The plate's corners on screen.
	CVector3 right;
	CVector3 up;
	CameraAxes(camera, right, up);
	const auto [halfWidth, halfHeight] = m_pCounterType->GetHalfSize(GetCounterScale());
	const CVector3 centre = Translation(GetMatrix());
	// The limits start inside out, so the first corner replaces all four.
	float left = 1e30f, top = 1e30f, rightEdge = -1e30f, bottom = -1e30f;
	for (const float sx : {-1.0f, 1.0f})
		for (const float sy : {-1.0f, 1.0f})
		{
			const CVector3 corner = Add(centre, Add(sx * halfWidth * right, sy * halfHeight * up));
			const CVector3 projected = TransformCoord(corner, viewProjection);
			// Maps -1..1 to pixels: in a viewport 800 wide starting at 0, a projected x of 0 lands
			// at 400. The line for y is flipped because screen rows count downwards.
			const float px = static_cast<float>(viewport.x) + (projected.x + 1.0f) * 0.5f * viewport.width;
			const float py = static_cast<float>(viewport.y) + (1.0f - projected.y) * 0.5f * viewport.height;
			left = std::min(left, px);
			rightEdge = std::max(rightEdge, px);
			top = std::min(top, py);
			bottom = std::max(bottom, py);
		}
	// 2.
	if (!(x > left && x < rightEdge && y > top && y < bottom))
		return -1.0f;
	// The rectangle runs like the mask, left to right and top to bottom. The strict comparison
	// above rejects a rectangle of no width or height, so neither division is by zero.
	if (!m_pCounterType->IsMaskOpaqueAt((x - left) / (rightEdge - left), (y - top) / (bottom - top)))
		return -1.0f;
	// 3.
	return 1.0f + 0.1f * static_cast<float>(m_Order + 1);
}

// ---------------------------------------------------------------------------------------
// Stacks

CCounterStack::~CCounterStack() = default;

void CCounterStack::AddCounter(CCounterObject* counter)
{
	if (!counter || std::find(m_Counters.begin(), m_Counters.end(), counter) != m_Counters.end())
		return;
	// The size before the append becomes the order: the third counter gets 2.
	counter->SetOrder(static_cast<int>(m_Counters.size()));
	m_Counters.push_back(counter);
}

// The counter is not deleted, and the others keep their orders: taking the middle one from 0, 1, 2
// leaves 0 and 2, which still sort correctly.
void CCounterStack::RemoveCounter(CCounterObject* counter)
{
	m_Counters.erase(std::remove(m_Counters.begin(), m_Counters.end(), counter), m_Counters.end());
}

// Sorts by ascending order and renders the end of the list, so the highest order is queued last
// and lies on top.
void CCounterStack::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value)
{
	if (m_Counters.empty())
		return;
	const int count = static_cast<int>(m_Counters.size());
	// With 8 counters, an expanded stack renders indices 2 to 7 and a collapsed one only index 7.
	const int visible = m_Expanded ? std::min(count, MAX_EXPANDED) : 1;
	// Stable, and without allocation: stacks are short.
	for (size_t i = 1; i < m_Counters.size(); ++i)
	{
		CCounterObject* counter = m_Counters[i];
		size_t j = i;
		// The strict comparison leaves counters of equal order in the sequence they were added.
		for (; j > 0 && m_Counters[j - 1]->GetOrder() > counter->GetOrder(); --j)
			m_Counters[j] = m_Counters[j - 1];
		m_Counters[j] = counter;
	}
	CVector3 position = Add(Translation(world), CVector3{0.0f, 2.0f, 0.0f});
	// Each further counter moves by this step, so the third stands at -0.6 in x and 0.6 in z from
	// the first.
	const CVector3 step{-0.3f, 0.0f, 0.3f};
	CMatrix4x4 placed = world;
	for (int i = count - visible; i < count; ++i)
	{
		placed.m[3][0] = position.x;
		placed.m[3][1] = position.y;
		placed.m[3][2] = position.z;
		m_Counters[i]->Render(graphics, device, placed, value);
		// Has to come after Render, which switches the texts on. Only the last counter gets them
		// back below.
		m_Counters[i]->SetShowTexts(false);
		position = Add(position, step);
	}
	m_Counters.back()->SetShowTexts(true);
}

// ---------------------------------------------------------------------------------------
// The frame's batch

const std::vector<CCounterObject*>& GetQueuedCounters()
{
	// A reference to the live queue: it changes with each Render and is empty after
	// DrawQueuedCounters.
	return Queue();
}

void DrawQueuedCounters(CGraphics& graphics)
{
	std::vector<CCounterObject*>& queue = Queue();
	CDevice* device = graphics.GetDevice();
	const CCameraView* view = graphics.GetCurrentCameraView();
	if (queue.empty())
		return;
	// The queue is emptied even though nothing is drawn; otherwise counters would pile up from
	// frame to frame.
	if (!device || !view)
	{
		queue.clear();
		return;
	}
	CTextureHandler& textures = graphics.GetTextureHandler();
	// 1.-3. The plates.
	CCounterType* type = queue.front()->GetCounterType();
	// The first counter's type supplies effect, textures and quad for all plates, while shields
	// and texts below ask each counter for its own type.
	if (type && type->BeginCounters(*device, *view))
	{
		float bias = 0.0f;
		for (CCounterObject* counter : queue)
		{
			SetDepthBias(*device, bias);
			// A negative picture handle means that the counter has none of its own, so the type's
			// unit texture stands in.
			const int picture = counter->GetPicture() >= 0 ? counter->GetPicture() : type->GetCounterTexture();
			type->DrawCounter(*device, *view, counter->GetMatrix(), counter->GetLevel(), textures.GetTexture(picture),
			                  counter->GetCountryColor(), counter->GetState(), counter->GetCounterScale());
			bias -= DEPTH_BIAS_STEP;
		}
		type->EndCounters();
	}
	CVector3 right;
	CVector3 up;
	CameraAxes(view->GetCamera(), right, up);
	// 4. The shields.
	float bias = SHIELD_BIAS_START;
	for (CCounterObject* counter : queue)
	{
		CCounterType* own = counter->GetCounterType();
		if (counter->GetShowTexts() && own && own->HasShield())
		{
			SetDepthBias(*device, bias);
			// Offsets are in tenths of the plate's scale: scale 12 at counter scale 1 gives 1.2,
			// so the offset 1 0 0 moves the shield 1.2 units to the right.
			const float factor = own->GetScale() * 0.1f * counter->GetCounterScale();
			CMatrix4x4 placed = counter->GetMatrix();
			const CVector3 at = OffsetOnScreen(Translation(placed), right, up, own->GetShieldOffset(), factor);
			placed.m[3][0] = at.x;
			placed.m[3][1] = at.y;
			placed.m[3][2] = at.z;
			counter->GetShield()->Render(graphics, *device, placed, 0.0f);
		}
		// Also steps for counters without a shield, which keeps each bias in line with the plate
		// at the same queue position.
		bias -= DEPTH_BIAS_STEP;
	}
	// 5. The texts. Their quads are laid out in world space: the shields above leave the
	// world transform at the last one's place, and other passes the view elsewhere.
	device->SetTransform(D3DTS_VIEW, view->GetCamera().GetViewMatrix());
	device->SetTransform(D3DTS_PROJECTION, view->GetCamera().GetProjectionMatrix());
	device->SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
	// Texts repeat the shields' biases, so they too lie between their own plate and the next one.
	bias = SHIELD_BIAS_START;
	for (CCounterObject* counter : queue)
	{
		CCounterType* own = counter->GetCounterType();
		CBitmapFont* font = own ? own->GetFont() : nullptr;
		// One filled line is enough to draw; the font is null when Load found no bitmap font.
		if (counter->GetShowTexts() && font && !(counter->GetText1().IsEmpty() && counter->GetText2().IsEmpty()))
		{
			SetDepthBias(*device, bias);
			const float factor = own->GetScale() * 0.1f * counter->GetCounterScale();
			const CVector3 centre = Translation(counter->GetMatrix());
			// Both lines in the type's text size: a plate a few pixels high still reads.
			font->DrawText3d(counter->GetText1(), CBitmapFont::ALIGN_CENTRE, 0,
			                 OffsetOnScreen(centre, right, up, own->GetText1Offset(), factor), up, right,
			                 factor * own->GetTextSize(), 1.0f, 0, 0);
			font->DrawText3d(counter->GetText2(), CBitmapFont::ALIGN_CENTRE, 0,
			                 OffsetOnScreen(centre, right, up, own->GetText2Offset(), factor), up, right,
			                 factor * own->GetTextSize(), 1.0f, 0, 0);
		}
		bias -= DEPTH_BIAS_STEP;
	}
	// 6.
	SetDepthBias(*device, 0.0f);
	// Drops the pointers but not the counters. Without this they would be drawn again in the next
	// frame, beside their new entries.
	queue.clear();
}
