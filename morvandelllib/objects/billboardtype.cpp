/*
 * Draws camera-facing textured squares in one batch per queue and finds which of them the pointer
 * is on. Load turns the names read by ReadToken into a texture, effect handles, a shared quad and
 * a font. During a frame objects put themselves into one queue common to all billboard types;
 * drawing it opens the effect pass, draws each object through its type, closes the pass, draws the
 * labels and empties the queue. The queue holds plain pointers, so an object must be removed from
 * it before it is deleted. Picking repeats the placement on the processor and then looks at the
 * texel's alpha.
 */
#include "objects/billboardtype.h"

#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/bitmapfont.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"
#include "graphics/vertexdeclaration.h"
#include "objects/billboardobject.h"

#include <algorithm>
#include <cmath>

namespace
{
const SVertexElement BILLBOARD_VERTEX_ELEMENTS[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END,
};

// Must match the elements above: three floats of position fill bytes 0 to 11, so the texture
// coordinates start at 12, and five floats make the stride of 20.
struct SBillboardVertex
{
	float x, y, z;
	float u, v;
};
static_assert(sizeof(SBillboardVertex) == 20);

// The frame's queue: its storage is kept between frames.
std::vector<CBillboardObject*>& Queue()
{
	static std::vector<CBillboardObject*> queue;
	return queue;
}

// The view the billboards are drawn or picked in: the current one while a scene is
// drawn, else the one under the point, else the default one.
const CCameraView* PickView(CGraphics& graphics, float x, float y)
{
	if (const CCameraView* view = graphics.GetCurrentCameraView())
		return view;
	if (const CCameraView* view = graphics.GetCameraViewAt(x, y))
		return view;
	return &graphics.GetDefaultCamera();
}
} // namespace

CBillboardType::CBillboardType(CGraphics* graphics) : m_pGraphics(graphics)
{
}

// A texture still held is released through the graphics object, which must therefore outlive the
// type.
CBillboardType::~CBillboardType()
{
	ReleaseTexture();
	SafeRelease(m_pVertexDeclaration);
	m_pQuad.reset();
}

void CBillboardType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CBillboardType>;
	static constexpr Keys::Row rows[] = {
	    {"scale", Keys::Value<&CBillboardType::m_Scale>},
	    {"textureFile", Keys::Value<&CBillboardType::m_TextureFile>},
	    {"effect", Keys::Value<&CBillboardType::m_EffectName>},
	    {"effectFile", Keys::Value<&CBillboardType::m_EffectFile>},
	    {"noOfFrames", Keys::IntInRange<&CBillboardType::m_FrameCount, 1, MAX_INTERFACE_FRAMES>},
	    {"offset", Keys::Value<&CBillboardType::m_Offset>},
	    {"font_size", Keys::Value<&CBillboardType::m_FontSize>},
	    {"offset2", [](CBillboardType& type, CReader& reader) { reader.ReadVector3(type.m_Offset2); }},
	    {"font", Keys::Value<&CBillboardType::m_FontName>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		C3dObjectType::ReadToken(reader, key);
}

// Resetting the id makes a second call harmless, so Load, Unload and the destructor can each call
// it without checking.
void CBillboardType::ReleaseTexture()
{
	if (m_TextureId >= 0 && m_pGraphics)
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_TextureId);
	m_TextureId = -1;
}

void CBillboardType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	// A second load replaces what the first made.
	ReleaseTexture();
	SafeRelease(m_pVertexDeclaration);
	CTextureHandler& textures = graphics.GetTextureHandler();
	m_TextureId = m_TextureFile.IsEmpty() ? -1 : textures.LoadTexture(m_TextureFile, true);
	CEffectHandler& effects = graphics.GetEffectHandler();
	m_EffectId = effects.LoadEffect(m_EffectFile, m_EffectName, graphics.GetDevice());
	// Cleared first, so that no handle of an earlier effect survives when this load finds no
	// effect.
	m_Handles = SHandles();
	if (CEffect* effect = GetBillboardEffect())
	{
		SetEffect(effect);
		m_Handles.technique = effect->GetTechniqueByName("standard");
		m_Handles.viewProjection = effect->GetParameterByName(0, "ViewProjectionMatrix");
		m_Handles.world = effect->GetParameterByName(0, "WorldMatrix");
		m_Handles.texture = effect->GetParameterByName(0, "tex0");
		m_Handles.multiplier = effect->GetParameterByName(0, "vMultiplier");
		m_Handles.xOffset = effect->GetParameterByName(0, "vXOffset");
		m_Handles.scale = effect->GetParameterByName(0, "vScale");
		m_Handles.flip = effect->GetParameterByName(0, "vFlip");
	}
	CDevice* device = graphics.GetDevice();
	// A strip declared with no frames (or fewer) is one frame wide.
	const int frames = std::max(1, m_FrameCount);
	// The share of the texture's width that one frame covers, for an image padded to a power of
	// two. An image 96 wide in a 128 wide texture with 3 frames gives 96 / 128 / 3 = 0.25. Without
	// a usable width it is 0.
	const int width = textures.GetTextureSize(m_TextureId).first;
	m_FrameWidth = width > 0 ? static_cast<float>(width) / static_cast<float>(NextPowerOfTwo(uint32_t(width))) /
	                               static_cast<float>(frames)
	                         : 0.0f;
	// Without a device there is no quad afterwards, and BeginDraw and DrawBillboard then do
	// nothing.
	m_pQuad.reset();
	if (device)
	{
		CreateVertexDeclaration(device, BILLBOARD_VERTEX_ELEMENTS, &m_pVertexDeclaration);
		if (m_pVertexDeclaration)
			m_pVertexDeclaration->AddRef();
		m_pQuad = std::make_unique<CPrimitivesContainer>(true, 0);
		m_pQuad->CreateVertices(m_pVertexDeclaration, *device, 4, sizeof(SBillboardVertex), 0, false, false);
		m_pQuad->CreateIndices(*device, 6, true);
		const float s = m_Scale;
		const float w = m_FrameWidth;
		if (auto* vertices = static_cast<SBillboardVertex*>(m_pQuad->LockVertices()))
		{
			// The corners lie m_Scale from the centre, so a scale of 0.5 makes a square of side 1.
			// v is 1 at the bottom and 0 at the top; u covers the first frame only, and
			// DrawBillboard passes the effect an offset for the others.
			vertices[0] = {-s, -s, 0.0f, 0.0f, 1.0f};
			vertices[1] = {-s, s, 0.0f, 0.0f, 0.0f};
			vertices[2] = {s, -s, 0.0f, w, 1.0f};
			vertices[3] = {s, s, 0.0f, w, 0.0f};
			m_pQuad->UnlockVertices();
		}
		if (auto* indices = static_cast<uint16_t*>(m_pQuad->LockIndices()))
		{
			// The two triangles share the edge from 1 to 2 and wind the same way, so culling
			// treats both alike.
			const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
			std::copy(order, order + 6, indices);
			m_pQuad->UnlockIndices();
		}
	}
	m_pFont = nullptr;
	if (!m_FontName.IsEmpty())
	{
		// The cast also gives null for a font of another kind, and the name is then tried as a
		// bitmap font.
		m_pFont = dynamic_cast<CBitmapFont*>(graphics.GetFont(m_FontName));
		if (!m_pFont)
			m_pFont = dynamic_cast<CBitmapFont*>(graphics.GetBitmapFont(m_FontName));
	}
}

void CBillboardType::Unload(CGraphics&)
{
	ReleaseTexture();
	SafeRelease(m_pVertexDeclaration);
}

CGraphicalObject* CBillboardType::CreateInstance(CGraphics& graphics)
{
	return new CBillboardObject(this, &graphics, graphics.GetRootObject(), &graphics.GetTextureHandler());
}

// Null while no effect id or no graphics is set; callers test for it on each use.
CEffect* CBillboardType::GetBillboardEffect() const
{
	if (m_EffectId < 0 || !m_pGraphics)
		return nullptr;
	return m_pGraphics->GetEffectHandler().GetEffect(m_EffectId);
}

// The rows of the inverse view matrix are the camera's right, up and forward axes in world space.
// Keeping them and replacing the translation puts the square at the position, parallel to the
// screen. The last column is forced to 0, 0, 0, 1 to keep the transform affine.
CMatrix4x4 CBillboardType::FacingMatrix(const CCameraView& view, const CVector3& position)
{
	CMatrix4x4 matrix = view.GetCamera().GetInverseViewMatrix();
	matrix.m[3][0] = position.x;
	matrix.m[3][1] = position.y;
	matrix.m[3][2] = position.z;
	matrix.m[0][3] = matrix.m[1][3] = matrix.m[2][3] = 0.0f;
	matrix.m[3][3] = 1.0f;
	return matrix;
}

// True means that the effect and its first pass are open and EndDraw must follow; on false nothing
// was begun and EndDraw must not be called. The view-projection matrix is set here once, as it is
// the same for the whole batch.
bool CBillboardType::BeginDraw(CGraphics& graphics)
{
	CEffect* effect = GetBillboardEffect();
	const CCameraView* view = graphics.GetCurrentCameraView();
	CDevice* device = graphics.GetDevice();
	if (!effect || !m_pQuad || !view || !device)
		return false;
	device->SetVertexDeclaration(m_pVertexDeclaration);
	effect->SetTechnique(m_Handles.technique);
	CMatrix4x4 viewProjection;
	// Multiply takes its result as the second argument: the product is view x projection, in
	// row-vector order.
	CMatrix4x4::Multiply(view->GetCamera().GetViewMatrix(), viewProjection, view->GetCamera().GetProjectionMatrix());
	effect->SetMatrix(m_Handles.viewProjection, viewProjection);
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	effect->BeginPass(0);
	return true;
}

void CBillboardType::EndDraw()
{
	if (CEffect* effect = GetBillboardEffect())
	{
		effect->EndPass();
		effect->End();
	}
}

void CBillboardType::QueueObject(CBillboardObject* object)
{
	Queue().push_back(object);
}

// Expects the pass opened by BeginDraw. The world matrix gives only the position; its rotation and
// scale are ignored, and the size comes from the scale argument.
void CBillboardType::DrawBillboard(int, CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float, int state,
                                   int, int frame, bool flipped, float angle, const CColor&, float scale)
{
	CEffect* effect = GetBillboardEffect();
	const CCameraView* view = graphics.GetCurrentCameraView();
	if (!effect || !m_pQuad || !view)
		return;
	// 1.-2.
	effect->SetFloat(m_Handles.multiplier, state == 1 ? 1.5f : 1.0f);
	effect->SetTexture(m_Handles.texture, graphics.GetTextureHandler().GetTexture(m_TextureId));
	// 3.-4.
	CMatrix4x4 shifted;
	// The shift comes before the turn, so the offset swings around the billboard's position with
	// the angle. In the other order it would stay a plain sideways shift.
	CMatrix4x4::Multiply(CMatrix4x4::Translation(m_Offset, 0.0f, 0.0f), shifted, C3dObject::RotationZ(angle));
	CMatrix4x4 placed;
	CMatrix4x4::Multiply(shifted, placed, FacingMatrix(*view, CVector3{world.m[3][0], world.m[3][1], world.m[3][2]}));
	effect->SetMatrix(m_Handles.world, placed);
	// 5.
	effect->SetFloat(m_Handles.xOffset, m_FrameWidth * static_cast<float>(std::max(frame, 0)));
	effect->SetFloat(m_Handles.scale, scale);
	effect->SetFloat(m_Handles.flip, flipped ? -1.0f : 1.0f);
	// 6.
	effect->CommitChanges();
	// Values set inside an open pass reach the device only through CommitChanges, so each new
	// setting belongs before that call.
	m_pQuad->Draw(device);
}

// Projects the billboard's rectangle to the screen, rejects points outside it, and then asks
// whether the texel under the point is visible.
bool CBillboardType::HitTest(float x, float y, const CVector3& position, int frame, float scale)
{
	// 1.
	if (!m_pGraphics)
		return false;
	const CCameraView* view = PickView(*m_pGraphics, x, y);
	const std::pair<int, int> size = m_pGraphics->GetTextureHandler().GetTextureSize(m_TextureId);
	if (!view || size.first <= 0 || size.second <= 0)
		return false;
	// 2.
	const int frames = std::max(1, m_FrameCount);
	const float frameWidth = static_cast<float>(size.first) / static_cast<float>(frames);
	// The width follows the shape of one frame. A 512 x 64 texture with 4 frames has frames 128
	// wide; with m_Scale 0.5 and scale 1 the half width is 0.5 * 128 / 64 = 1 and the half height
	// 0.5.
	const float halfWidth = m_Scale * scale * frameWidth / static_cast<float>(size.second);
	const float halfHeight = m_Scale * scale;
	const CCamera& camera = view->GetCamera();
	CMatrix4x4 viewProjection;
	CMatrix4x4::Multiply(camera.GetViewMatrix(), viewProjection, camera.GetProjectionMatrix());
	CMatrix4x4 transform;
	CMatrix4x4::Multiply(FacingMatrix(*view, position), transform, viewProjection);
	const SViewport& viewport = view->GetViewport();
	// Maps projected coordinates from -1 to 1 onto the viewport, with y turned over because screen
	// rows count downwards. In an 800 x 600 viewport at the origin, (0.5, 0.5) becomes (600, 150).
	auto toScreen = [&](float cornerX, float cornerY) {
		const CVector3 projected = TransformCoord(CVector3{cornerX, cornerY, 0.0f}, transform);
		return std::pair<float, float>{
		    static_cast<float>(viewport.x) + (projected.x + 1.0f) * static_cast<float>(viewport.width) / 2.0f,
		    static_cast<float>(viewport.y) + (1.0f - projected.y) * static_cast<float>(viewport.height) / 2.0f};
	};
	const auto [x1, y1] = toScreen(-halfWidth, -halfHeight);
	const auto [x2, y2] = toScreen(halfWidth, halfHeight);
	// Sorted because the lower corner has the larger screen y.
	const float left = std::min(x1, x2), right = std::max(x1, x2);
	const float top = std::min(y1, y2), bottom = std::max(y1, y2);
	// 3.
	if (!(x > left && x < right && y > top && y < bottom))
		return false;
	// 4.
	const int texelX = static_cast<int>((x - left) / (right - left) * frameWidth);
	const int texelY = static_cast<int>((y - top) / (bottom - top) * static_cast<float>(size.second));
	return !IsTexelTransparent(texelX, texelY, frame > 0 ? frame - 1 : 0);
}

// Whatever cannot be read (no graphics, no texture, a texel out of range) counts as transparent,
// so the pointer passes through.
bool CBillboardType::IsTexelTransparent(int x, int y, int frame)
{
	if (!m_pGraphics)
		return true;
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	CTexture* texture = textures.GetTexture(m_TextureId);
	const std::pair<int, int> size = textures.GetTextureSize(m_TextureId);
	if (!texture || texture->GetLevelCount() == 0)
		return true;
	// The texture keeps its texels in memory (compressed ones unpacked): no lock.
	const int frames = std::max(1, m_FrameCount);
	// Multiplying before dividing keeps the rounding small: frame 2 of 3 in a width of 128 starts
	// at 256 / 3 = 85, where dividing first would give 84.
	const int column = std::max(frame, 0) * size.first / frames + x;
	const int pitch = static_cast<int>(texture->GetWidth());
	if (column < 0 || y < 0 || column >= pitch || y >= static_cast<int>(texture->GetHeight()))
		return true;
	const std::vector<uint32_t>& texels = texture->GetLevelPixels(0);
	const size_t index = static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(column);
	// The top byte is alpha, and only 0 counts as transparent: 0x00FFFFFF is missed, 0x01000000 is
	// hit.
	return index >= texels.size() || (texels[index] >> 24) == 0;
}

const std::vector<CBillboardObject*>& GetQueuedBillboards()
{
	return Queue();
}

// Removes every entry of the object and keeps the order of the rest; an object that is not queued
// changes nothing. The billboard's destructor relies on this to leave no dangling pointer.
void RemoveQueuedBillboard(CBillboardObject* object)
{
	std::vector<CBillboardObject*>& queue = Queue();
	queue.erase(std::remove(queue.begin(), queue.end(), object), queue.end());
}

void DrawQueuedBillboards(CGraphics& graphics)
{
	DrawBillboardQueue(graphics, Queue());
}

void DrawBillboardQueue(CGraphics& graphics, std::vector<CBillboardObject*>& queue)
{
	CDevice* device = graphics.GetDevice();
	if (queue.empty())
		return;
	// The queue is emptied even when nothing can be drawn, so that its pointers do not stay for a
	// later frame.
	if (!device)
	{
		queue.clear();
		return;
	}
	// The first object's type opens and closes the pass for the whole queue. If it is no billboard
	// type or cannot begin, the squares are skipped but the labels are still tried.
	auto* type = dynamic_cast<CBillboardType*>(queue.front()->GetType());
	if (type && type->BeginDraw(graphics))
	{
		for (CBillboardObject* object : queue)
			object->DrawBatched(graphics, *device, object->GetMatrix(), object->GetFloatValue(0), 0, 0);
		type->EndDraw();
	}
	// A second loop after EndDraw, because labels set device transforms and render states of their
	// own and must stay outside the effect's pass.
	for (CBillboardObject* object : queue)
		object->DrawLabel(graphics, *device, object->GetMatrix(), object->GetFloatValue(0), 0, 0, 0, 15);
	queue.clear();
}
