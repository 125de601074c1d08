/*
 * Builds and draws the weather over provinces as camera-facing quads, and keeps one queue shared
 * by the weather types. ReadToken collects the texture names, then Load turns them into texture
 * slots, effect handles, a vertex declaration and up to two quads, which stay until Unload. During
 * a scene QueueObject only stores pointers. FlushWeatherBillboards later hands the whole queue to
 * DrawBillboardQueue, where BeginDraw sets the declaration once and DrawBillboard runs one effect
 * pass per billboard. The queue does not own its billboards, so their destructor takes them out of
 * it.
 */
#include "graphics/weatherbillboardtype.h"

#include "files/keytable.h"
#include "files/reader.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"
#include "graphics/vertexdeclaration.h"

#include <algorithm>
#include <cmath>

namespace
{
// Must match SWeatherVertex byte for byte: the position's three floats fill bytes 0 to 11, so the
// texture coordinate starts at 12.
const SVertexElement WEATHER_VERTEX_ELEMENTS[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END,
};

struct SWeatherVertex
{
	float x, y, z;
	float u, v;
};
// Five floats of 4 bytes. This size is also the stride given to CreateVertices, so padding would
// shift each vertex after the first.
static_assert(sizeof(SWeatherVertex) == 20);

constexpr float PI = 3.14159265358979f;

// The weather queue: its storage is kept between frames.
std::vector<CBillboardObject*>& WeatherQueue()
{
	static std::vector<CBillboardObject*> queue;
	return queue;
}
} // namespace

CWeatherBillboardType::CWeatherBillboardType(CGraphics* graphics) : CBillboardType(graphics)
{
}

CWeatherBillboardType::~CWeatherBillboardType()
{
	m_pBaseQuad.reset();
	m_pOverlayQuad.reset();
	SafeRelease(m_pWeatherDeclaration);
}

void CWeatherBillboardType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CWeatherBillboardType>;
	static constexpr Keys::Row rows[] = {
	    {"textureFile",
	     [](CWeatherBillboardType& type, CReader& reader) {
		     CString file;
		     // A repeated key appends instead of replacing, so file order decides the role: first
		     // the base, second the overlay, later ones variants. A failed read adds nothing.
		     if (reader.ReadString(file))
			     type.m_TextureFiles.push_back(file);
	     }},
	    {"animation", Keys::Value<&CWeatherBillboardType::m_Animation>},
	    {"simple", Keys::Value<&CWeatherBillboardType::m_Simple>},
	};
	// Keys that the table does not take go on to the base type.
	if (!Keys::Read(reader, key, *this, rows))
		CBillboardType::ReadToken(reader, key);
}

void CWeatherBillboardType::ReleaseTextures()
{
	// Slots of -1 were never loaded and are skipped. Clearing the list afterwards keeps a second
	// call from releasing a slot twice.
	if (m_pGraphics)
		for (int slot : m_TextureSlots)
			if (slot >= 0)
				m_pGraphics->GetTextureHandler().ReleaseTexture(slot);
	m_TextureSlots.clear();
}

void CWeatherBillboardType::Unload(CGraphics&)
{
	ReleaseTextures();
	SafeRelease(m_pWeatherDeclaration);
	m_pBaseQuad.reset();
	m_pOverlayQuad.reset();
}

std::unique_ptr<CPrimitivesContainer> CWeatherBillboardType::MakeWeatherBillboardQuad(CDevice& device,
                                                                                      CVertexDeclaration* declaration,
                                                                                      float s, float d, float a,
                                                                                      float uExtent, float vExtent)
{
	auto quad = std::make_unique<CPrimitivesContainer>(true, 0);
	// The quad keeps a reference of its own to the declaration.
	if (declaration)
		declaration->AddRef();
	// Four corners, shared by two triangles through six 16-bit indices.
	quad->CreateVertices(declaration, device, 4, sizeof(SWeatherVertex), 0, false, false);
	quad->CreateIndices(device, 6, true);
	const float left = -s * a;
	const float right = s * a;
	// Both quads start from the same centre height, and d moves the quad down. With s = 1, d = 0
	// and a = 2 the quad spans x from -2 to 2 and y from 2 to 4.
	const float bottom = QUAD_HEIGHT - s - d;
	const float top = QUAD_HEIGHT + s - d;
	if (auto* vertices = static_cast<SWeatherVertex*>(quad->LockVertices()))
	{
		// v grows downwards: the top corners take 0 and the bottom corners vExtent, so the picture
		// stands upright.
		vertices[0] = {left, bottom, 0.0f, 0.0f, vExtent};
		vertices[1] = {left, top, 0.0f, 0.0f, 0.0f};
		vertices[2] = {right, bottom, 0.0f, uExtent, vExtent};
		vertices[3] = {right, top, 0.0f, uExtent, 0.0f};
		quad->UnlockVertices();
	}
	if (auto* indices = static_cast<uint16_t*>(quad->LockIndices()))
	{
		// The triangles share the edge 1-2 and wind the same way, so culling treats both alike.
		const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
		std::copy(order, order + 6, indices);
		quad->UnlockIndices();
	}
	return quad;
}

void CWeatherBillboardType::Load(CGraphics& graphics)
{
	// Set before Unload, because ReleaseTextures gives the old slots back through this pointer.
	// Unloading first lets Load run again without leaking the earlier resources.
	m_pGraphics = &graphics;
	// 1.
	Unload(graphics);
	// One slot per file at the same index, with -1 until the texture is loaded.
	m_TextureSlots.assign(m_TextureFiles.size(), -1);
	// 2.
	m_WeatherEffectId = graphics.GetEffectHandler().LoadEffect(GetEffectFile(), GetEffectName(), graphics.GetDevice());
	// Cleared first, so that an effect that fails to load leaves no handles of an earlier one
	// behind.
	m_Handles = SHandles();
	if (CEffect* effect = m_WeatherEffectId >= 0 ? graphics.GetEffectHandler().GetEffect(m_WeatherEffectId) : nullptr)
	{
		SetEffect(effect);
		const std::string technique = GetEffectName().GetStdString();
		m_Handles.technique = effect->GetTechniqueByName(technique.c_str());
		m_Handles.viewProjection = effect->GetParameterByName(0, "ViewProjectionMatrix");
		m_Handles.world = effect->GetParameterByName(0, "WorldMatrix");
		m_Handles.texture = effect->GetParameterByName(0, "tex0");
		m_Handles.xOffset = effect->GetParameterByName(0, "vXOffset");
		m_Handles.flip = effect->GetParameterByName(0, "vFlip");
		m_Handles.time = effect->GetParameterByName(0, "vTime");
	}
	// 3. A declaration that cannot be made leaves it empty, without a word.
	CDevice* device = graphics.GetDevice();
	if (device)
	{
		CreateVertexDeclaration(device, WEATHER_VERTEX_ELEMENTS, &m_pWeatherDeclaration);
	}
	// 4.
	CTextureHandler& textures = graphics.GetTextureHandler();
	// At least 1, since the u extent is divided by it.
	const float frames = static_cast<float>(std::max(1, GetFrameCount()));
	const float scale = GetScale();
	float drop = 0.0f;
	for (size_t index = 0; index < m_TextureFiles.size(); ++index)
	{
		const int slot = textures.LoadTexture(m_TextureFiles[index], true);
		m_TextureSlots[index] = slot;
		const std::pair<int, int> size = textures.GetTextureSize(slot);
		const float width = static_cast<float>(size.first);
		const float height = static_cast<float>(size.second);
		// A texture that did not load shows nothing: its quad has no extent.
		float uExtent = 0.0f;
		float vExtent = 0.0f;
		float aspect = 0.0f;
		// Also keeps a height of zero out of the aspect division.
		if (size.first > 0 && size.second > 0)
		{
			// The picture fills only part of a power-of-two texture. A picture 96 wide in a
			// texture 128 wide covers u up to 0.75, and with two frames each frame covers 0.375.
			uExtent = width / static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(size.first))) / frames;
			vExtent = height / static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(size.second)));
			aspect = width / height;
		}
		m_FrameWidth = uExtent;
		// Textures from the third on get a slot but no quad, as they are shown on the overlay
		// quad. Without a device no quad is made, and DrawBillboard then returns early.
		if (!device || index > 1)
			continue;
		if (index == 0)
		{
			m_pBaseQuad = MakeWeatherBillboardQuad(*device, m_pWeatherDeclaration, scale, 0.0f, aspect, uExtent, vExtent);
			// At scale 1 the drop is 1.7: the overlay spans y from 0.3 to 2.3 while the base
			// starts at 2, so they overlap by OVERLAY_LIFT and no gap shows between them.
			drop = 2.0f * scale - OVERLAY_LIFT;
		}
		else
			m_pOverlayQuad = MakeWeatherBillboardQuad(*device, m_pWeatherDeclaration, scale, drop, aspect, uExtent,
			                                          vExtent);
	}
}

CGraphicalObject* CWeatherBillboardType::CreateInstance(CGraphics& graphics)
{
	// It has to be this class and not a plain billboard, since its destructor removes it from the
	// weather queue.
	return new CWeatherBillboardObject(this, &graphics, graphics.GetRootObject(), &graphics.GetTextureHandler());
}

bool CWeatherBillboardType::BeginDraw(CGraphics& graphics)
{
	CDevice* device = graphics.GetDevice();
	if (!device)
		return false;
	// The quads of a batch share this vertex layout, so setting it once is enough.
	device->SetVertexDeclaration(m_pWeatherDeclaration);
	return true;
}

void CWeatherBillboardType::DrawBillboard(int variant, CGraphics& graphics, CDevice& device, const CMatrix4x4& world,
                                          float time, int, int, int frame, bool flipped, float, const CColor&, float)
{
	// 1.
	CEffect* effect = m_WeatherEffectId >= 0 ? graphics.GetEffectHandler().GetEffect(m_WeatherEffectId) : nullptr;
	const CCameraView* view = graphics.GetCurrentCameraView();
	// Tested before Begin, so no return leaves a pass open. A base quad also guarantees that slot
	// 0 exists, because Load builds it from the first texture.
	if (!effect || !view || !m_pBaseQuad)
		return;
	effect->SetTechnique(m_Handles.technique);
	// 2.
	const CCamera& camera = view->GetCamera();
	CMatrix4x4 viewProjection;
	// Multiply writes to its second argument: this is view times projection.
	CMatrix4x4::Multiply(camera.GetViewMatrix(), viewProjection, camera.GetProjectionMatrix());
	effect->SetMatrix(m_Handles.viewProjection, viewProjection);
	// 3. Facing the camera at the billboard's place, turned half round when flipped.
	CMatrix4x4 facing = FacingMatrix(*view, CVector3{world.m[3][0], world.m[3][1], world.m[3][2]});
	if (flipped)
	{
		CMatrix4x4 turned;
		// The half turn is the left factor, so it acts about the quad's own vertical axis before
		// the quad is faced to the camera and moved to its place.
		CMatrix4x4::Multiply(C3dObject::RotationY(PI), turned, facing);
		facing = turned;
	}
	effect->SetMatrix(m_Handles.world, facing);
	// 4.
	effect->SetFloat(m_Handles.xOffset, m_FrameWidth * static_cast<float>(std::max(frame, 0)));
	effect->SetFloat(m_Handles.flip, flipped ? -1.0f : 1.0f);
	// 5.
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	effect->BeginPass(0);
	// 6. The overlay below the base quad first.
	CTextureHandler& textures = graphics.GetTextureHandler();
	const int count = static_cast<int>(m_TextureSlots.size());
	int overlay = -1;
	float overlayTime = 0.0f;
	// With two textures the overlay is always the second, scrolled by time. With three or more,
	// variant 0 shows the base alone, and variants 1 and 2 show slots 1 and 2 unscrolled.
	if (count == 2)
	{
		overlay = 1;
		overlayTime = time;
	}
	else if (count >= 3 && variant >= 1 && variant < count)
		overlay = variant;
	if (overlay >= 0 && m_pOverlayQuad)
	{
		effect->SetFloat(m_Handles.time, overlayTime);
		effect->SetTexture(m_Handles.texture, textures.GetTexture(m_TextureSlots[static_cast<size_t>(overlay)]));
		// Parameters changed inside an open pass reach the device only through CommitChanges;
		// without it the quad would draw with the old values.
		effect->CommitChanges();
		m_pOverlayQuad->Draw(device);
	}
	// 7.
	effect->SetTexture(m_Handles.texture, textures.GetTexture(m_TextureSlots[0]));
	// Back to zero, since the overlay may have left its own time in the effect and the base must
	// not scroll.
	effect->SetFloat(m_Handles.time, 0.0f);
	effect->CommitChanges();
	m_pBaseQuad->Draw(device);
	// 8.
	effect->EndPass();
	effect->End();
}

void CWeatherBillboardType::QueueObject(CBillboardObject* object)
{
	WeatherQueue().push_back(object);
}

void CWeatherBillboardType::Reload()
{
	// Without a graphics object there is nothing to reload. Otherwise the textures are reloaded
	// into the slots they already have.
	if (!m_pGraphics)
		return;
	m_pGraphics->GetEffectHandler().ReloadEffect(GetEffectName(), m_pGraphics->GetDevice());
	for (int slot : m_TextureSlots)
		if (slot >= 0)
			m_pGraphics->GetTextureHandler().ReloadTexture(slot);
}

CWeatherBillboardObject::~CWeatherBillboardObject()
{
	std::vector<CBillboardObject*>& queue = WeatherQueue();
	// Removes each entry of this billboard, even if it was queued twice. Otherwise the next flush
	// would use a deleted object.
	queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
}

const std::vector<CBillboardObject*>& GetQueuedWeatherBillboards()
{
	return WeatherQueue();
}

void FlushWeatherBillboards(CGraphics& graphics)
{
	DrawBillboardQueue(graphics, WeatherQueue());
}
