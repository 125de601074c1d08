/*
 * Provides a reference-counted device interface in the style of Direct3D 9 over replaceable back
 * ends, one for OpenGL and one that runs without a display. CDirect3D wraps an adapter source,
 * answers capability questions and creates the CDevice, which owns its back end. Device setters
 * check values and record them in m_State; the draw methods build an SDrawCall, which Submit hands
 * to the back end with that state. Textures and buffers hold their contents in system memory
 * between locks. Resources report to the device when created and destroyed, because Reset refuses
 * to run while default-pool ones are alive.
 */
#include "graphics/device.h"

#include "graphics/dxnames.h"
#include "graphics/effect.h"
#include "graphics/glbackend.h"
#include "graphics/nullbackend.h"
#include "log/logstream.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace
{
// Shared by the whole process. A CDirect3D keeps the renderer it was created with, so a later
// change here does not reach existing objects.
ERenderer g_RequestedRenderer = ERenderer::Auto;

bool IsWindowlessVideoDriver()
{
	// SDL returns null until its video subsystem has been initialised, so a call made before that
	// counts as windowless and an Auto request resolves to the null renderer.
	const char* driver = SDL_GetCurrentVideoDriver();
	return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}
} // namespace

void SetRequestedRenderer(ERenderer renderer)
{
	g_RequestedRenderer = renderer;
}

ERenderer GetRequestedRenderer()
{
	return g_RequestedRenderer;
}

ERenderer ResolveRenderer()
{
	// An explicit request is returned untested. Only Auto looks at the machine, and it checks the
	// video driver first, so OpenGL is not probed when there is no display.
	if (g_RequestedRenderer != ERenderer::Auto)
		return g_RequestedRenderer;
	// Without a display, or a display without OpenGL 3.3, the null back end runs.
	return IsWindowlessVideoDriver() || !IsOpenGlAvailable() ? ERenderer::Null : ERenderer::OpenGl;
}

const char* GetRendererName(ERenderer renderer)
{
	switch (renderer)
	{
	case ERenderer::OpenGl:
		return "OpenGL 3.3";
	case ERenderer::Null:
		return "null";
	default:
		return "auto";
	}
}

// ---------------------------------------------------------------------------------------
// Reference counting and resources

CUnknown::~CUnknown() = default;

// Drops one reference and returns how many remain. At zero the object deletes itself, so a caller
// must not touch the pointer after a return value of 0.
uint32_t CUnknown::Release()
{
	if (m_References == 0)
	{
		// Only reachable through a holder that kept a pointer it had released.
		LOG_STREAM(LOG_SYSTEM_DEBUG) << "Release of a device object that holds no reference\n";
		return 0;
	}
	// The count is copied to a local because m_References no longer exists once delete this has
	// run.
	const uint32_t left = --m_References;
	if (left == 0)
		delete this;
	return left;
}

IDeviceBackend::~IDeviceBackend() = default;
IAdapterSource::~IAdapterSource() = default;

// Registers the resource with its device for the pool statistics. This runs before the derived
// part is built, so OnResourceCreated may read only the base fields: type, pool and byte size. A
// null device means the resource is not counted.
CResource::CResource(CDevice* device, EResourceType type, EPool pool, uint64_t bytes)
    : m_pDevice(device), m_Type(type), m_Pool(pool), m_ByteSize(bytes)
{
	if (m_pDevice)
		m_pDevice->OnResourceCreated(*this);
}

// Mirrors the constructor: whoever clears m_pDevice beforehand keeps an uncounted resource from
// being subtracted from the device's totals.
CResource::~CResource()
{
	if (m_pDevice)
		m_pDevice->OnResourceDestroyed(*this);
}

// A texture level owns no pixels of its own, so it is built with a null device and zero bytes,
// which keeps its memory from being counted twice. Plain surfaces get real storage here at four
// bytes per pixel; the back buffer's pixels are assigned by MakeImplicitSurfaces.
CSurface::CSurface(CDevice* device, EKind kind, const SSurfaceDesc& desc, CTexture* owner, uint32_t level)
    : CResource(kind == EKind::TextureLevel ? nullptr : device, D3DRTYPE_SURFACE,
                kind == EKind::TextureLevel ? D3DPOOL_MANAGED : desc.pool,
                kind == EKind::TextureLevel ? 0 : uint64_t(desc.width) * desc.height * 4),
      m_Kind(kind), m_Desc(desc), m_pOwner(owner), m_Level(level)
{
	// The level surface keeps its texture alive, so a caller may release the texture first and go
	// on using the surface.
	if (m_pOwner)
		m_pOwner->AddRef();
	if (kind == EKind::Plain)
		m_Pixels.assign(size_t(desc.width) * desc.height, 0);
	if (kind == EKind::TextureLevel)
		m_pDevice = device; // not counted: the texture is
}

CSurface::~CSurface()
{
	// The level was never counted, so the pointer is cleared before the base destructor runs;
	// otherwise OnResourceDestroyed would subtract a resource that was never added.
	if (m_Kind == EKind::TextureLevel)
		m_pDevice = nullptr;
	// This may be the last reference and delete the texture, so nothing after it may use m_pOwner.
	if (m_pOwner)
		m_pOwner->Release();
}

bool CSurface::IsTextureTarget() const
{
	return m_Kind == EKind::TextureLevel && m_pOwner && m_pOwner->IsRenderTarget();
}

// Locks the whole surface only: a rectangle, a second lock or a depth surface is refused. The
// flags argument is ignored.
HRESULT CSurface::LockRect(SLockedRect& locked, const SRect* rect, uint32_t)
{
	if (m_Locked || rect || m_Kind == EKind::DepthStencil)
		return D3DERR_INVALIDCALL;
	// The lock is recorded in the texture's own level entry, not in m_Locked, so locking through
	// the surface and locking through the texture exclude each other.
	if (m_Kind == EKind::TextureLevel)
		return m_pOwner->LockRect(m_Level, locked, nullptr, 0);
	// The back buffer lives in the back end, so its current content is fetched into m_Pixels
	// before the caller gets a pointer. UnlockRect sends the pixels back the same way, even if the
	// caller only read them.
	if (m_Kind == EKind::BackBuffer)
		m_pDevice->GetBackend().ReadBackBuffer(m_Pixels);
	m_Locked = true;
	locked.pitch = static_cast<int32_t>(m_Desc.width * 4);
	locked.bits = m_Pixels.data();
	return D3D_OK;
}

HRESULT CSurface::UnlockRect()
{
	if (m_Kind == EKind::TextureLevel)
		return m_pOwner->UnlockRect(m_Level);
	if (!m_Locked)
		return D3DERR_INVALIDCALL;
	m_Locked = false;
	if (m_Kind == EKind::BackBuffer)
		m_pDevice->GetBackend().WriteBackBuffer(m_Pixels);
	return D3D_OK;
}

namespace
{
// Adds up the mip chain at four bytes per texel, with each dimension held at 1 or more. A 4x4
// texture with three levels has 16 + 4 + 1 = 21 texels, so 84 bytes. The cast keeps the product in
// 64 bits.
uint64_t TextureBytes(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels)
{
	uint64_t bytes = 0;
	for (uint32_t level = 0; level < levels; ++level)
	{
		bytes += uint64_t(std::max(1u, width >> level)) * std::max(1u, height >> level) *
		         std::max(1u, depth >> level) * 4;
	}
	return bytes;
}

// Counts halvings of the largest dimension down to 1, including the top level. For 300x200 the
// steps are 300, 150, 75, 37, 18, 9, 4, 2, 1, which gives 9 levels.
uint32_t FullLevelCount(uint32_t width, uint32_t height, uint32_t depth)
{
	uint32_t levels = 1;
	uint32_t largest = std::max({width, height, depth});
	while (largest > 1)
	{
		largest >>= 1;
		++levels;
	}
	return levels;
}
} // namespace

CTexture::CTexture(CDevice* device, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                   uint32_t usage, uint32_t format, EPool pool)
    : CResource(device, depth > 0 ? D3DRTYPE_VOLUMETEXTURE : D3DRTYPE_TEXTURE, pool,
                TextureBytes(width, height, std::max(1u, depth), levels)),
      m_Width(width), m_Height(height), m_Depth(depth), m_Usage(usage), m_Format(format)
{
	// A depth of 0 marks an ordinary texture and is treated as one slice for sizing. The level
	// arrays and the lock array have the same length, so a check against m_Levels.size() covers
	// both.
	m_Levels.resize(levels);
	m_LevelLocks.assign(levels, SLevelLock{});
	for (uint32_t level = 0; level < levels; ++level)
	{
		m_Levels[level].assign(size_t(GetLevelWidth(level)) * GetLevelHeight(level) *
		                           std::max(1u, depth > 0 ? std::max(1u, depth >> level) : 1u),
		                       0);
	}
	// A luminance texture keeps two copies: one byte per texel for the caller to lock, and a
	// 32-bit colour copy that UnlockRect fills from it. Both start as black, the colour copy with
	// full alpha.
	if (format == D3DFMT_L8)
	{
		m_Luminance.resize(levels);
		for (uint32_t level = 0; level < levels; ++level)
		{
			m_Luminance[level].assign(m_Levels[level].size(), 0);
			m_Levels[level].assign(m_Levels[level].size(), 0xFF000000u);
		}
	}
}

CTexture::~CTexture()
{
	// The back end is told here, before the base destructor, while the whole texture still exists.
	// This is why the device must release its bound textures before it destroys the back end.
	if (m_pDevice)
		m_pDevice->GetBackend().DestroyTexture(*this);
}

uint32_t CTexture::GetLevelWidth(uint32_t level) const
{
	return std::max(1u, m_Width >> level);
}

uint32_t CTexture::GetLevelHeight(uint32_t level) const
{
	return std::max(1u, m_Height >> level);
}

HRESULT CTexture::GetLevelDesc(uint32_t level, SSurfaceDesc& desc) const
{
	if (level >= m_Levels.size())
		return D3DERR_INVALIDCALL;
	desc.format = m_Format;
	desc.type = D3DRTYPE_SURFACE;
	desc.usage = m_Usage;
	desc.pool = m_Pool;
	desc.width = GetLevelWidth(level);
	desc.height = GetLevelHeight(level);
	return D3D_OK;
}

// Hands out a pointer into the system memory copy and remembers the area for UnlockRect. Each
// level has its own lock, so different levels can be locked together but one level cannot be
// locked twice.
HRESULT CTexture::LockRect(uint32_t level, SLockedRect& locked, const SRect* rect, uint32_t flags)
{
	if (level >= m_Levels.size() || m_LevelLocks[level].locked)
		return D3DERR_INVALIDCALL;
	const uint32_t width = GetLevelWidth(level);
	size_t first = 0;
	// Right and bottom are exclusive, and empty or out-of-range rectangles are refused, as is any
	// rectangle on a volume. In a level 64 texels wide, left 8 and top 2 give first = 2 * 64 + 8 =
	// 136.
	if (rect)
	{
		if (IsVolume() || rect->left < 0 || rect->top < 0 || rect->left >= rect->right ||
		    rect->top >= rect->bottom || uint32_t(rect->right) > width || uint32_t(rect->bottom) > GetLevelHeight(level))
			return D3DERR_INVALIDCALL;
		first = size_t(rect->top) * width + size_t(rect->left);
	}
	SLevelLock& lock = m_LevelLocks[level];
	lock.locked = true;
	lock.partial = rect != nullptr;
	lock.rect = rect ? *rect : SRect{};
	lock.flags = flags;
	// The pitch is that of the full row even for a partial lock, so callers must step by it and
	// not by the rectangle's width. A level 64 wide gives 64 bytes for luminance and 256 for
	// colour.
	if (m_Format == D3DFMT_L8)
	{
		locked.pitch = static_cast<int32_t>(width);
		locked.bits = m_Luminance[level].data() + first;
		return D3D_OK;
	}
	locked.pitch = static_cast<int32_t>(width * 4);
	locked.bits = m_Levels[level].data() + first;
	return D3D_OK;
}

// Ends the lock and uploads the locked area, or the whole level if no rectangle was given. For a
// luminance texture the colour copy has to be rebuilt before the upload.
HRESULT CTexture::UnlockRect(uint32_t level)
{
	if (level >= m_Levels.size() || !m_LevelLocks[level].locked)
		return D3DERR_INVALIDCALL;
	SLevelLock& lock = m_LevelLocks[level];
	lock.locked = false;
	if (m_Format == D3DFMT_L8)
	{
		const uint32_t width = GetLevelWidth(level);
		const SRect whole{0, 0, int32_t(width), int32_t(GetLevelHeight(level))};
		const SRect& area = lock.partial ? lock.rect : whole;
		for (int32_t y = area.top; y < area.bottom; ++y)
			for (int32_t x = area.left; x < area.right; ++x)
			{
				const size_t texel = size_t(y) * width + size_t(x);
				// Spreads the grey byte over red, green and blue and sets full alpha: 0x80 *
				// 0x010101 is 0x808080, so the texel becomes 0xFF808080.
				m_Levels[level][texel] = 0xFF000000u | uint32_t(m_Luminance[level][texel]) * 0x010101u;
			}
	}
	// D3DLOCK_NOOVERWRITE is passed on for partial locks only; a whole-level upload drops the
	// flags.
	if (lock.partial)
		m_pDevice->GetBackend().UploadTextureRect(*this, level, lock.rect, (lock.flags & D3DLOCK_NOOVERWRITE) != 0);
	else
		m_pDevice->GetBackend().UploadTexture(*this, level);
	return D3D_OK;
}

// Each call makes a new surface object, which the caller must release. Volumes are refused because
// a surface describes a single slice.
HRESULT CTexture::GetSurfaceLevel(uint32_t level, CSurface** surface)
{
	if (!surface || level >= m_Levels.size() || IsVolume())
		return D3DERR_INVALIDCALL;
	SSurfaceDesc desc;
	GetLevelDesc(level, desc);
	*surface = new CSurface(m_pDevice, CSurface::EKind::TextureLevel, desc, this, level);
	return D3D_OK;
}

CBuffer::CBuffer(CDevice* device, EResourceType type, uint32_t size, uint32_t usage, uint32_t fvf, uint32_t format,
                 EPool pool)
    : CResource(device, type, pool, size), m_Data(size, 0), m_Usage(usage), m_FVF(fvf), m_Format(format)
{
}

CBuffer::~CBuffer()
{
	// A buffer without a back-end handle has nothing to destroy there, so the back end is not
	// called.
	if (m_pDevice && m_BackendHandle)
		m_pDevice->GetBackend().DestroyBuffer(*this);
}

// Gives direct access to the system memory copy and records the range, which Unlock reports to the
// back end. A zero size skips the range check but still records 0 as the size.
HRESULT CBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t)
{
	if (!data || m_Locked || offset > m_Data.size() || (size && offset + size > m_Data.size()))
		return D3DERR_INVALIDCALL;
	m_Locked = true;
	m_LockOffset = offset;
	m_LockSize = size;
	*data = m_Data.data() + offset;
	return D3D_OK;
}

HRESULT CBuffer::Unlock()
{
	if (!m_Locked)
		return D3DERR_INVALIDCALL;
	m_Locked = false;
	// Without a handle the back end has no copy to refresh; the new bytes are simply in m_Data for
	// the next draw.
	if (m_pDevice && m_BackendHandle)
		m_pDevice->GetBackend().UpdateBuffer(*this, m_LockOffset, m_LockSize);
	return D3D_OK;
}

CQuery::~CQuery() = default;

HRESULT CQuery::Issue(uint32_t flags)
{
	if (flags != D3DISSUE_END)
		return D3DERR_INVALIDCALL;
	m_Issued = true;
	return D3D_OK;
}

// Returns S_FALSE until Issue has been called. The figures are read from the device at this
// moment, not captured at the time of Issue, and m_Issued stays set, so later calls succeed
// without another Issue.
HRESULT CQuery::GetData(SResourceManagerInfo* data, uint32_t size, uint32_t)
{
	if (!m_Issued)
		return S_FALSE;
	if (!data || size < sizeof(SResourceManagerInfo))
		return D3DERR_INVALIDCALL;
	*data = m_pDevice->GetResourceStatistics();
	return D3D_OK;
}

// ---------------------------------------------------------------------------------------
// CDirect3D

CDirect3D* CDirect3D::Create(ERenderer renderer)
{
	// Auto is resolved before the choice below, so the object stores Null or OpenGl and not Auto.
	// The result is null when no OpenGL adapter source can be made.
	if (renderer == ERenderer::Auto)
		renderer = ResolveRenderer();
	if (renderer == ERenderer::Null)
		return new CDirect3D(std::make_unique<CNullAdapterSource>(SNullProfile()), ERenderer::Null);
	std::unique_ptr<IAdapterSource> source = CreateGlAdapterSource();
	if (!source)
		return nullptr;
	return new CDirect3D(std::move(source), ERenderer::OpenGl);
}

CDirect3D::CDirect3D(std::unique_ptr<IAdapterSource> source, ERenderer renderer)
    : m_pSource(std::move(source)), m_Renderer(renderer)
{
}

CDirect3D::~CDirect3D() = default;

uint32_t CDirect3D::GetAdapterCount()
{
	return m_pSource->GetAdapterCount();
}

HRESULT CDirect3D::GetAdapterIdentifier(uint32_t adapter, uint32_t, SAdapterIdentifier& identifier)
{
	if (adapter >= GetAdapterCount() || !m_pSource->GetAdapterIdentifier(adapter, identifier))
		return D3DERR_INVALIDCALL;
	return D3D_OK;
}

uint32_t CDirect3D::GetAdapterModeCount(uint32_t adapter, uint32_t format)
{
	// Modes are listed for X8R8G8B8 alone. Another format yields a count of 0 here and an error in
	// EnumAdapterModes.
	if (adapter >= GetAdapterCount() || format != D3DFMT_X8R8G8B8)
		return 0;
	return static_cast<uint32_t>(m_pSource->GetModes(adapter).size());
}

HRESULT CDirect3D::EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t mode, SDisplayModeDx& displayMode)
{
	if (adapter >= GetAdapterCount() || format != D3DFMT_X8R8G8B8)
		return D3DERR_INVALIDCALL;
	// The mode list is fetched again on each call, so the index is checked against this list and
	// not against an earlier GetAdapterModeCount.
	const std::vector<SDisplayModeDx> modes = m_pSource->GetModes(adapter);
	if (mode >= modes.size())
		return D3DERR_INVALIDCALL;
	displayMode = modes[mode];
	return D3D_OK;
}

HRESULT CDirect3D::GetAdapterDisplayMode(uint32_t adapter, SDisplayModeDx& displayMode)
{
	if (adapter >= GetAdapterCount())
		return D3DERR_INVALIDCALL;
	displayMode = m_pSource->GetCurrentMode(adapter);
	return D3D_OK;
}

HRESULT CDirect3D::CheckDeviceMultiSampleType(uint32_t adapter, uint32_t, uint32_t, bool windowed,
                                              uint32_t multiSampleType, uint32_t* qualityLevels)
{
	if (adapter >= GetAdapterCount())
		return D3DERR_INVALIDCALL;
	const uint32_t levels = m_pSource->GetMultiSampleQualityLevels(adapter, multiSampleType, windowed);
	// The caller's variable is written even when the type is unsupported; it then receives 0 along
	// with D3DERR_NOTAVAILABLE.
	if (qualityLevels)
		*qualityLevels = levels;
	return levels > 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT CDirect3D::CheckDeviceFormat(uint32_t adapter, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t checkFormat)
{
	if (adapter >= GetAdapterCount())
		return D3DERR_INVALIDCALL;
	return m_pSource->SupportsFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT CDirect3D::GetDeviceCaps(uint32_t adapter, uint32_t, SCaps& caps)
{
	if (adapter >= GetAdapterCount())
		return D3DERR_INVALIDCALL;
	caps = m_pSource->GetCaps(adapter);
	return D3D_OK;
}

uint64_t CDirect3D::GetAvailableVideoMemory()
{
	return m_pSource->GetVideoMemory();
}

// Builds the back end first and the device only after the back end has initialised. On failure the
// unique_ptr frees the back end and the caller's pointer stays null.
HRESULT CDirect3D::CreateDevice(uint32_t adapter, uint32_t, SDL_Window* window, uint32_t, SPresentParameters& parameters,
                                CDevice** device)
{
	if (!device)
		return D3DERR_INVALIDCALL;
	*device = nullptr;
	if (adapter >= GetAdapterCount())
		return D3DERR_INVALIDCALL;
	std::unique_ptr<IDeviceBackend> backend = m_pSource->CreateBackend(adapter, window, parameters);
	if (!backend)
		return D3DERR_NOTAVAILABLE;
	uint32_t width = parameters.backBufferWidth;
	uint32_t height = parameters.backBufferHeight;
	const HRESULT result = backend->Initialise(parameters, width, height);
	if (Failed(result))
		return result;
	// The size in effect after Initialise and the chosen format are written back, so the caller's
	// parameters describe the device actually created.
	parameters.backBufferWidth = width;
	parameters.backBufferHeight = height;
	if (parameters.backBufferFormat == D3DFMT_UNKNOWN)
		parameters.backBufferFormat = D3DFMT_X8R8G8B8;
	*device = new CDevice(this, std::move(backend), parameters, width, height);
	(*device)->m_Caps = m_pSource->GetCaps(adapter);
	return D3D_OK;
}

// ---------------------------------------------------------------------------------------
// CDevice

CDevice::CDevice(CDirect3D* direct3D, std::unique_ptr<IDeviceBackend> backend, const SPresentParameters& parameters,
                 uint32_t width, uint32_t height)
    : m_pDirect3D(direct3D), m_pBackend(std::move(backend)), m_Parameters(parameters), m_Width(width),
      m_Height(height)
{
	// The device keeps its CDirect3D alive because it asks the adapter source questions later, for
	// example in GetDisplayMode and CreateQuery. The destructor gives this reference back last.
	m_pDirect3D->AddRef();
	SetDefaultStates();
	for (int i = 0; i < 256; ++i)
	{
		// Builds a linear ramp over the full 16-bit range: 255 * 257 = 65535, and 128 * 257 =
		// 32896.
		const uint16_t value = static_cast<uint16_t>(i * 257);
		m_Gamma.red[i] = m_Gamma.green[i] = m_Gamma.blue[i] = value;
	}
	m_pBackend->SetSwapInterval(parameters.presentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
	MakeImplicitSurfaces();
	// The implicit surfaces are the device's own: they do not keep it alive.
	m_LiveDefault = 0;
}

CDevice::~CDevice()
{
	// The order matters here: bound targets, textures and buffers are released while m_pBackend
	// still exists, since their destructors may call it.
	RestoreImplicitTargets();
	for (CTexture*& texture : m_State.textures)
		SafeRelease(texture);
	SafeRelease(m_State.streamSource);
	SafeRelease(m_State.indices);
	// The implicit surfaces go with the device; they hold no reference to it.
	for (CSurface* surface : {m_pBackBuffer, m_pDepthStencil})
	{
		if (surface)
		{
			// Cutting the link first stops the surface destructor from calling back into this
			// half-destroyed device.
			surface->m_pDevice = nullptr;
			surface->Release();
		}
	}
	m_pBackend.reset();
	m_pDirect3D->Release();
}

// Creates the back buffer and, if requested, the depth surface from m_Parameters, m_Width and
// m_Height, then binds both. Those three must be up to date before the call. The bindings in
// m_State take no extra reference; the device's own reference covers them.
void CDevice::MakeImplicitSurfaces()
{
	SSurfaceDesc desc;
	desc.format = m_Parameters.backBufferFormat;
	desc.usage = D3DUSAGE_RENDERTARGET;
	desc.pool = D3DPOOL_DEFAULT;
	desc.width = m_Width;
	desc.height = m_Height;
	// Made without the device's counting: they are released with it, not by holders.
	m_pBackBuffer = new CSurface(nullptr, CSurface::EKind::BackBuffer, desc, nullptr, 0);
	m_pBackBuffer->m_pDevice = this;
	m_pBackBuffer->m_Pixels.assign(size_t(m_Width) * m_Height, 0);
	desc.format = m_Parameters.autoDepthStencilFormat;
	desc.usage = D3DUSAGE_DEPTHSTENCIL;
	m_pDepthStencil = nullptr;
	if (m_Parameters.enableAutoDepthStencil)
	{
		m_pDepthStencil = new CSurface(nullptr, CSurface::EKind::DepthStencil, desc, nullptr, 0);
		m_pDepthStencil->m_pDevice = this;
	}
	m_State.renderTarget = m_pBackBuffer;
	m_State.depthStencil = m_pDepthStencil;
	++m_State.serial;
}

// Only targets set by a caller carry a reference in m_State, so the implicit surfaces are skipped;
// releasing them here would take away the device's own reference.
void CDevice::RestoreImplicitTargets()
{
	if (m_State.renderTarget && m_State.renderTarget != m_pBackBuffer)
		m_State.renderTarget->Release();
	if (m_State.depthStencil && m_State.depthStencil != m_pDepthStencil)
		m_State.depthStencil->Release();
	m_State.renderTarget = m_pBackBuffer;
	m_State.depthStencil = m_pDepthStencil;
	++m_State.serial;
}

// Fills m_State with the starting values. It overwrites the texture, stream and index pointers
// without releasing them, so Reset has to release them first. Targets are left alone;
// MakeImplicitSurfaces sets those.
void CDevice::SetDefaultStates()
{
	int count = 0;
	const SRenderStateInfo* table = GetRenderStateTable(count);
	for (int i = 0; i < count; ++i)
		m_State.renderStates[table[i].id] = table[i].defaultValue;
	// This replaces the table's default, because depth testing starts enabled only if the device
	// has its own depth surface.
	m_State.renderStates[D3DRS_ZENABLE] = m_Parameters.enableAutoDepthStencil ? 1 : 0;
	for (int sampler = 0; sampler < MAX_TEXTURE_STAGES; ++sampler)
	{
		uint32_t* states = m_State.samplerStates[sampler];
		std::fill(states, states + SAMPLER_STATE_LIMIT, 0u);
		states[D3DSAMP_ADDRESSU] = states[D3DSAMP_ADDRESSV] = states[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
		states[D3DSAMP_MAGFILTER] = states[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
		states[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
		states[D3DSAMP_MAXANISOTROPY] = 1;
	}
	for (int stage = 0; stage < MAX_TEXTURE_STAGES; ++stage)
	{
		uint32_t* states = m_State.stageStates[stage];
		std::fill(states, states + TEXTURE_STAGE_STATE_LIMIT, 0u);
		// Stage 0 starts by multiplying the texture with the incoming colour, and later stages
		// start disabled, so one bound texture draws without further setup.
		states[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
		states[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
		states[D3DTSS_COLORARG2] = D3DTA_CURRENT;
		states[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
		states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
		states[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
		states[D3DTSS_TEXCOORDINDEX] = static_cast<uint32_t>(stage);
		states[D3DTSS_COLORARG0] = states[D3DTSS_ALPHAARG0] = states[D3DTSS_RESULTARG] = D3DTA_CURRENT;
		m_State.textureTransforms[stage].SetIdentity();
		m_State.textures[stage] = nullptr;
	}
	for (CMatrix4x4& matrix : m_State.world)
		matrix.SetIdentity();
	m_State.view.SetIdentity();
	m_State.projection.SetIdentity();
	m_State.viewport = SViewport{0, 0, m_Width, m_Height, 0.0f, 1.0f};
	m_State.scissor = SRect{0, 0, static_cast<int32_t>(m_Width), static_cast<int32_t>(m_Height)};
	m_State.material = SMaterial();
	for (int i = 0; i < MAX_LIGHTS; ++i)
	{
		m_State.lights[i] = SLight();
		m_State.lights[i].diffuse = SColorValue{1.0f, 1.0f, 1.0f, 0.0f};
		m_State.lights[i].direction = CVector3{0.0f, 0.0f, 1.0f};
		m_State.lightEnabled[i] = false;
	}
	m_State.fvf = 0;
	m_State.streamSource = nullptr;
	m_State.indices = nullptr;
	m_State.activeEffect = nullptr;
	++m_State.serial;
	++m_State.transformSerial;
}

// Reports a simulated loss as a countdown. After SimulateDeviceLoss(3) the first two polls return
// D3DERR_DEVICELOST and the third returns D3DERR_DEVICENOTRESET, as do later ones until Reset
// succeeds.
HRESULT CDevice::TestCooperativeLevel()
{
	if (!m_Lost)
		return D3D_OK;
	if (m_PollsUntilNotReset > 1)
	{
		--m_PollsUntilNotReset;
		return D3DERR_DEVICELOST;
	}
	m_PollsUntilNotReset = 0;
	return D3DERR_DEVICENOTRESET;
}

void CDevice::SimulateDeviceLoss(uint32_t pollsUntilNotReset)
{
	m_Lost = true;
	// At least one poll is kept, so 0 behaves like 1 and the first poll already reports that the
	// device can be reset.
	m_PollsUntilNotReset = std::max(1u, pollsUntilNotReset);
}

// Rebuilds the device with new parameters. The bindings are dropped before the check, so a refused
// reset still leaves textures, stream and indices unbound and the implicit targets restored.
HRESULT CDevice::Reset(SPresentParameters& parameters)
{
	// A reset puts the device's own surfaces back as targets; the references it held to
	// others go first, so that only the callers' own references keep them alive.
	RestoreImplicitTargets();
	for (CTexture*& texture : m_State.textures)
		SafeRelease(texture);
	SafeRelease(m_State.streamSource);
	SafeRelease(m_State.indices);
	// The implicit surfaces count while anyone but the device holds them.
	const uint32_t heldSurfaces = (m_pBackBuffer && m_pBackBuffer->GetReferenceCount() > 1 ? 1 : 0) +
	                              (m_pDepthStencil && m_pDepthStencil->GetReferenceCount() > 1 ? 1 : 0);
	if (m_LiveDefault + heldSurfaces > 0)
	{
		LOG_STREAM(LOG_SYSTEM_DEBUG) << "Reset refused: " << (m_LiveDefault + heldSurfaces)
		                             << " resources of the default pool are still alive\n";
		return D3DERR_INVALIDCALL;
	}
	// A zero size keeps the current one. The caller's structure is not updated with that size,
	// unlike in CreateDevice.
	uint32_t width = parameters.backBufferWidth ? parameters.backBufferWidth : m_Width;
	uint32_t height = parameters.backBufferHeight ? parameters.backBufferHeight : m_Height;
	const HRESULT result = m_pBackend->Reset(parameters, width, height);
	// If the back end fails, the old implicit surfaces, the old parameters and the lost flag are
	// all still in place.
	if (Failed(result))
		return result;
	if (parameters.backBufferFormat == D3DFMT_UNKNOWN)
		parameters.backBufferFormat = D3DFMT_X8R8G8B8;
	// The members must be updated before the calls below: SetDefaultStates takes the viewport,
	// scissor and depth setting from them, and MakeImplicitSurfaces takes the surface sizes and
	// formats.
	m_Parameters = parameters;
	m_Width = width;
	m_Height = height;
	m_Lost = false;
	m_InScene = false;
	for (CSurface* surface : {m_pBackBuffer, m_pDepthStencil})
	{
		if (surface)
		{
			surface->m_pDevice = nullptr;
			surface->Release();
		}
	}
	SetDefaultStates();
	MakeImplicitSurfaces();
	m_pBackend->SetSwapInterval(parameters.presentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
	// The gamma ramp is not among the states reset to defaults, so the last one set is applied
	// again.
	m_pBackend->SetGammaRamp(m_Gamma);
	return D3D_OK;
}

HRESULT CDevice::BeginScene()
{
	if (m_InScene)
		return D3DERR_INVALIDCALL;
	m_InScene = true;
	// The counters cover one scene. EndScene copies the draw counts to the m_LastScene members,
	// which stay readable while the next scene is being counted.
	m_DrawCalls = 0;
	m_TexturedDraws = 0;
	m_StateChanges = 0;
	return D3D_OK;
}

HRESULT CDevice::EndScene()
{
	if (!m_InScene)
		return D3DERR_INVALIDCALL;
	m_InScene = false;
	m_LastSceneDraws = m_DrawCalls;
	m_LastSceneTexturedDraws = m_TexturedDraws;
	return D3D_OK;
}

HRESULT CDevice::Present()
{
	// A lost device is reported before the scene check, so a caller sees the loss even if it
	// forgot EndScene.
	if (m_Lost)
		return D3DERR_DEVICELOST;
	if (m_InScene)
		return D3DERR_INVALIDCALL;
	return m_pBackend->Present();
}

HRESULT CDevice::Clear(uint32_t count, const SRect* rects, uint32_t flags, D3DCOLOR color, float z, uint32_t stencil)
{
	// Count and pointer must agree: both empty clears without rectangles, and a pointer with count
	// 0 is an error, not an empty clear.
	if ((count > 0 && !rects) || (count == 0 && rects))
		return D3DERR_INVALIDCALL;
	if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_State.depthStencil)
		return D3DERR_INVALIDCALL;
	// While the device is lost, a valid clear is accepted and dropped, so callers learn of the
	// loss from Present or TestCooperativeLevel.
	if (m_Lost)
		return D3D_OK;
	m_pBackend->Clear(flags, color, z, stencil, m_State, rects, count);
	return D3D_OK;
}

HRESULT CDevice::SetRenderState(uint32_t state, uint32_t value)
{
	// The range test comes first because state also indexes renderStates. A state that the table
	// lacks or marks as not valid is refused.
	const SRenderStateInfo* info = state < RENDER_STATE_LIMIT ? FindRenderState(state) : nullptr;
	if (!info || !info->valid)
		return D3DERR_INVALIDCALL;
	// Writing the value that is already set leaves both counters alone, so serial moves only when
	// the recorded state really differs. The stage and sampler setters follow the same rule.
	if (m_State.renderStates[state] != value)
	{
		++m_StateChanges;
		++m_State.serial;
	}
	m_State.renderStates[state] = value;
	return D3D_OK;
}

HRESULT CDevice::GetRenderState(uint32_t state, uint32_t* value) const
{
	const SRenderStateInfo* info = state < RENDER_STATE_LIMIT ? FindRenderState(state) : nullptr;
	if (!info || !info->valid || !value)
		return D3DERR_INVALIDCALL;
	*value = m_State.renderStates[state];
	return D3D_OK;
}

HRESULT CDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
	// Type 0 is refused as well as types past the limit, since the state numbers start at 1.
	if (stage >= MAX_TEXTURE_STAGES || type == 0 || type >= TEXTURE_STAGE_STATE_LIMIT)
		return D3DERR_INVALIDCALL;
	if (m_State.stageStates[stage][type] != value)
	{
		++m_StateChanges;
		++m_State.serial;
	}
	m_State.stageStates[stage][type] = value;
	return D3D_OK;
}

HRESULT CDevice::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const
{
	if (stage >= MAX_TEXTURE_STAGES || type == 0 || type >= TEXTURE_STAGE_STATE_LIMIT || !value)
		return D3DERR_INVALIDCALL;
	*value = m_State.stageStates[stage][type];
	return D3D_OK;
}

HRESULT CDevice::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value)
{
	if (sampler >= MAX_TEXTURE_STAGES || type == 0 || type >= SAMPLER_STATE_LIMIT)
		return D3DERR_INVALIDCALL;
	if (m_State.samplerStates[sampler][type] != value)
	{
		++m_StateChanges;
		++m_State.serial;
	}
	m_State.samplerStates[sampler][type] = value;
	return D3D_OK;
}

HRESULT CDevice::GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) const
{
	if (sampler >= MAX_TEXTURE_STAGES || type == 0 || type >= SAMPLER_STATE_LIMIT || !value)
		return D3DERR_INVALIDCALL;
	*value = m_State.samplerStates[sampler][type];
	return D3D_OK;
}

// Picks the matrix slot by number: view, projection, one per texture stage, or one of four world
// matrices. Transforms have their own transformSerial, so changing a matrix does not move serial.
HRESULT CDevice::SetTransform(uint32_t transform, const CMatrix4x4& matrix)
{
	CMatrix4x4* target = nullptr;
	if (transform == D3DTS_VIEW)
		target = &m_State.view;
	else if (transform == D3DTS_PROJECTION)
		target = &m_State.projection;
	else if (transform >= D3DTS_TEXTURE0 && transform < D3DTS_TEXTURE0 + MAX_TEXTURE_STAGES)
		target = &m_State.textureTransforms[transform - D3DTS_TEXTURE0];
	else if (transform >= D3DTS_WORLD && transform < D3DTS_WORLDMATRIX(4))
		target = &m_State.world[transform - D3DTS_WORLD];
	else
		return D3DERR_INVALIDCALL;
	// The comparison is bytewise, so 0.0f and -0.0f count as different. That costs at most an
	// unneeded serial step and never misses a change.
	if (std::memcmp(target, &matrix, sizeof(CMatrix4x4)) != 0)
	{
		*target = matrix;
		++m_State.transformSerial;
	}
	++m_StateChanges;
	return D3D_OK;
}

HRESULT CDevice::GetTransform(uint32_t transform, CMatrix4x4& matrix) const
{
	if (transform == D3DTS_VIEW)
		matrix = m_State.view;
	else if (transform == D3DTS_PROJECTION)
		matrix = m_State.projection;
	else if (transform >= D3DTS_TEXTURE0 && transform < D3DTS_TEXTURE0 + MAX_TEXTURE_STAGES)
		matrix = m_State.textureTransforms[transform - D3DTS_TEXTURE0];
	else if (transform >= D3DTS_WORLD && transform < D3DTS_WORLDMATRIX(4))
		matrix = m_State.world[transform - D3DTS_WORLD];
	else
		return D3DERR_INVALIDCALL;
	return D3D_OK;
}

// The viewport must fit the current render target, not the back buffer. On a 256x256 target, x =
// 128 with width 200 reaches 328 and is refused.
HRESULT CDevice::SetViewport(const SViewport& viewport)
{
	const uint32_t width = m_State.renderTarget ? m_State.renderTarget->GetDesc().width : m_Width;
	const uint32_t height = m_State.renderTarget ? m_State.renderTarget->GetDesc().height : m_Height;
	if (viewport.x + viewport.width > width || viewport.y + viewport.height > height || viewport.minZ < 0.0f ||
	    viewport.maxZ > 1.0f || viewport.minZ > viewport.maxZ)
		return D3DERR_INVALIDCALL;
	m_State.viewport = viewport;
	++m_State.serial;
	return D3D_OK;
}

HRESULT CDevice::GetViewport(SViewport& viewport) const
{
	viewport = m_State.viewport;
	return D3D_OK;
}

HRESULT CDevice::SetScissorRect(const SRect& rect)
{
	// An empty rectangle is allowed; only reversed edges are refused. The rectangle is not
	// compared with the target's size.
	if (rect.left > rect.right || rect.top > rect.bottom)
		return D3DERR_INVALIDCALL;
	m_State.scissor = rect;
	++m_State.serial;
	return D3D_OK;
}

HRESULT CDevice::GetScissorRect(SRect& rect) const
{
	rect = m_State.scissor;
	return D3D_OK;
}

HRESULT CDevice::SetMaterial(const SMaterial& material)
{
	m_State.material = material;
	++m_State.serial;
	return D3D_OK;
}

HRESULT CDevice::GetMaterial(SMaterial& material) const
{
	material = m_State.material;
	return D3D_OK;
}

HRESULT CDevice::SetLight(uint32_t index, const SLight& light)
{
	if (index >= MAX_LIGHTS)
		return D3DERR_INVALIDCALL;
	m_State.lights[index] = light;
	++m_State.serial;
	return D3D_OK;
}

HRESULT CDevice::LightEnable(uint32_t index, bool enable)
{
	if (index >= MAX_LIGHTS)
		return D3DERR_INVALIDCALL;
	if (m_State.lightEnabled[index] != enable)
		++m_State.serial;
	m_State.lightEnabled[index] = enable;
	return D3D_OK;
}

// The device holds a reference to each bound texture, so a caller may release its own while the
// texture stays bound. Binding the same texture again does nothing.
HRESULT CDevice::SetTexture(uint32_t stage, CTexture* texture)
{
	if (stage >= MAX_TEXTURE_STAGES)
		return D3DERR_INVALIDCALL;
	if (texture == m_State.textures[stage])
		return D3D_OK;
	if (texture)
		texture->AddRef();
	if (m_State.textures[stage])
		m_State.textures[stage]->Release();
	m_State.textures[stage] = texture;
	++m_StateChanges;
	++m_State.serial;
	return D3D_OK;
}

HRESULT CDevice::GetTexture(uint32_t stage, CTexture** texture) const
{
	if (stage >= MAX_TEXTURE_STAGES || !texture)
		return D3DERR_INVALIDCALL;
	*texture = m_State.textures[stage];
	if (*texture)
		(*texture)->AddRef();
	return D3D_OK;
}

HRESULT CDevice::SetFVF(uint32_t fvf)
{
	// A format replaces the vertex declaration, and a declaration the format: the
	// vertices are read by the one set last.
	if (m_State.fvf != fvf || (fvf != 0 && m_State.vertexDeclaration))
		++m_State.serial;
	m_State.fvf = fvf;
	if (fvf != 0)
		m_State.vertexDeclaration = nullptr;
	return D3D_OK;
}

HRESULT CDevice::SetVertexDeclaration(CUnknown* declaration)
{
	if (m_State.vertexDeclaration != declaration || (declaration && m_State.fvf != 0))
		++m_State.serial;
	// The pointer is stored without taking a reference, unlike textures and buffers, so it must
	// stay valid for as long as it is set.
	m_State.vertexDeclaration = declaration;
	if (declaration)
		m_State.fvf = 0;
	return D3D_OK;
}

HRESULT CDevice::GetFVF(uint32_t* fvf) const
{
	if (!fvf)
		return D3DERR_INVALIDCALL;
	*fvf = m_State.fvf;
	return D3D_OK;
}

// Supports stream 0 only; a null buffer unbinds it. Neither serial nor m_StateChanges moves,
// because the draw methods copy buffer, offset and stride into each SDrawCall.
HRESULT CDevice::SetStreamSource(uint32_t stream, CBuffer* buffer, uint32_t offset, uint32_t stride)
{
	if (stream != 0 || (buffer && buffer->GetType() != D3DRTYPE_VERTEXBUFFER))
		return D3DERR_INVALIDCALL;
	// The new reference is taken before the old one is dropped. If the same buffer is set again
	// with another offset, the reverse order could destroy it in between.
	if (buffer)
		buffer->AddRef();
	if (m_State.streamSource)
		m_State.streamSource->Release();
	m_State.streamSource = buffer;
	m_State.streamOffset = offset;
	m_State.streamStride = stride;
	return D3D_OK;
}

HRESULT CDevice::SetIndices(CBuffer* buffer)
{
	if (buffer && buffer->GetType() != D3DRTYPE_INDEXBUFFER)
		return D3DERR_INVALIDCALL;
	if (buffer)
		buffer->AddRef();
	if (m_State.indices)
		m_State.indices->Release();
	m_State.indices = buffer;
	return D3D_OK;
}

HRESULT CDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t, CSurface** surface)
{
	if (swapChain != 0 || index != 0 || !surface)
		return D3DERR_INVALIDCALL;
	*surface = m_pBackBuffer;
	m_pBackBuffer->AddRef();
	return D3D_OK;
}

HRESULT CDevice::GetDepthStencilSurface(CSurface** surface)
{
	if (!surface)
		return D3DERR_INVALIDCALL;
	*surface = m_State.depthStencil;
	// With no depth surface bound the caller gets a null pointer and D3DERR_NOTFOUND, and no
	// reference is added.
	if (!*surface)
		return D3DERR_NOTFOUND;
	(*surface)->AddRef();
	return D3D_OK;
}

HRESULT CDevice::GetRenderTarget(uint32_t index, CSurface** surface)
{
	if (index != 0 || !surface)
		return D3DERR_INVALIDCALL;
	*surface = m_State.renderTarget;
	(*surface)->AddRef();
	return D3D_OK;
}

// Accepts the back buffer or a level of a render target texture that belongs to this device. Null
// is refused, so a target is bound at all times after construction.
HRESULT CDevice::SetRenderTarget(uint32_t index, CSurface* surface)
{
	if (index != 0 || !surface)
		return D3DERR_INVALIDCALL;
	if (surface != m_pBackBuffer && !surface->IsTextureTarget())
		return D3DERR_INVALIDCALL;
	if (surface->GetOwner() && surface->GetOwner()->GetDevice() != this)
		return D3DERR_INVALIDCALL;
	// The back buffer is bound without a reference, matching the release below and in
	// RestoreImplicitTargets. Changing one of these tests without the others would unbalance the
	// count.
	if (surface != m_pBackBuffer)
		surface->AddRef();
	if (m_State.renderTarget && m_State.renderTarget != m_pBackBuffer)
		m_State.renderTarget->Release();
	m_State.renderTarget = surface;
	const uint32_t width = surface->GetDesc().width;
	const uint32_t height = surface->GetDesc().height;
	// Viewport and scissor are set to cover the whole new target, so callers must set their own
	// after changing the target, not before.
	m_State.viewport = SViewport{0, 0, width, height, 0.0f, 1.0f};
	m_State.scissor = SRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
	++m_StateChanges;
	++m_State.serial;
	return D3D_OK;
}

// Null is allowed and unbinds the depth surface; Clear then refuses the depth and stencil flags.
HRESULT CDevice::SetDepthStencilSurface(CSurface* surface)
{
	if (surface && surface->GetKind() != CSurface::EKind::DepthStencil)
		return D3DERR_INVALIDCALL;
	if (surface && surface != m_pDepthStencil)
		surface->AddRef();
	if (m_State.depthStencil && m_State.depthStencil != m_pDepthStencil)
		m_State.depthStencil->Release();
	m_State.depthStencil = surface;
	++m_StateChanges;
	++m_State.serial;
	return D3D_OK;
}

// Copies a target into a plain surface of exactly the same size, with no scaling. The target may
// be the back buffer or a texture level of this device.
HRESULT CDevice::GetRenderTargetData(CSurface* renderTarget, CSurface* destination)
{
	if (!renderTarget || !destination || destination->GetKind() != CSurface::EKind::Plain ||
	    destination->GetDesc().width != renderTarget->GetDesc().width ||
	    destination->GetDesc().height != renderTarget->GetDesc().height)
		return D3DERR_INVALIDCALL;
	if (renderTarget == m_pBackBuffer)
		m_pBackend->ReadBackBuffer(destination->GetPixels());
	else if (renderTarget->IsTextureTarget() && renderTarget->GetOwner()->GetDevice() == this)
		m_pBackend->ReadRenderTarget(*renderTarget->GetOwner(), renderTarget->GetLevel(), destination->GetPixels());
	else
		return D3DERR_INVALIDCALL;
	// The loss is reported last, so wrong arguments give D3DERR_INVALIDCALL even on a lost device.
	if (m_Lost)
		return D3DERR_DEVICELOST;
	return D3D_OK;
}

HRESULT CDevice::GetFrontBufferData(uint32_t swapChain, CSurface* surface)
{
	if (swapChain != 0 || !surface || surface->GetKind() != CSurface::EKind::Plain ||
	    surface->GetDesc().width != m_Width || surface->GetDesc().height != m_Height)
		return D3DERR_INVALIDCALL;
	// The front buffer holds the last frame presented; the back buffer's content after
	// a present is that frame on both back ends (the present does not clear it).
	m_pBackend->ReadBackBuffer(surface->GetPixels());
	// Marks each pixel opaque whatever alpha the rendering left: 0x00123456 becomes 0xFF123456.
	for (uint32_t& pixel : surface->GetPixels())
		pixel |= 0xFF000000u;
	return D3D_OK;
}

HRESULT CDevice::GetDisplayMode(uint32_t swapChain, SDisplayModeDx& mode)
{
	if (swapChain != 0)
		return D3DERR_INVALIDCALL;
	// A windowed device reports the current mode of adapter 0. In full screen the device's own
	// size replaces it, and so does the refresh rate if one was requested.
	mode = m_pDirect3D->GetSource().GetCurrentMode(0);
	if (m_Parameters.windowed)
		return D3D_OK;
	mode.width = m_Width;
	mode.height = m_Height;
	if (m_Parameters.fullScreenRefreshRateInHz)
		mode.refreshRate = m_Parameters.fullScreenRefreshRateInHz;
	return D3D_OK;
}

void CDevice::SetGammaRamp(uint32_t, uint32_t, const SGammaRamp& ramp)
{
	m_Gamma = ramp;
	m_pBackend->SetGammaRamp(ramp);
}

void CDevice::GetGammaRamp(uint32_t, SGammaRamp& ramp) const
{
	ramp = m_Gamma;
}

// Converts primitives to vertices, and also to indices for the indexed draws. Four triangles need
// 12 as a list but 6 as a strip or fan; four lines need 8 as a list and 5 as a strip. An unknown
// type gives 0.
uint32_t CDevice::VertexCountOf(EPrimitiveType type, uint32_t primitiveCount)
{
	switch (type)
	{
	case D3DPT_POINTLIST:
		return primitiveCount;
	case D3DPT_LINELIST:
		return primitiveCount * 2;
	case D3DPT_LINESTRIP:
		return primitiveCount + 1;
	case D3DPT_TRIANGLELIST:
		return primitiveCount * 3;
	case D3DPT_TRIANGLESTRIP:
	case D3DPT_TRIANGLEFAN:
		return primitiveCount + 2;
	}
	return 0;
}

// The common end of all draw methods. Draws are valid only between BeginScene and EndScene, and an
// empty draw is an error.
HRESULT CDevice::Submit(const SDrawCall& draw)
{
	if (!m_InScene || draw.primitiveCount == 0 || draw.stride == 0)
		return D3DERR_INVALIDCALL;
	++m_DrawCalls;
	if (m_State.textures[0])
		++m_TexturedDraws;
	// A lost device still counts the draw and reports success, so the scene figures stay the same
	// while nothing is rendered.
	if (!m_Lost)
		m_pBackend->Draw(draw, m_State);
	return D3D_OK;
}

HRESULT CDevice::DrawPrimitive(EPrimitiveType type, uint32_t startVertex, uint32_t primitiveCount)
{
	CBuffer* buffer = m_State.streamSource;
	if (!buffer)
		return D3DERR_INVALIDCALL;
	SDrawCall draw;
	draw.primitiveType = type;
	draw.primitiveCount = primitiveCount;
	draw.vertexCount = VertexCountOf(type, primitiveCount);
	draw.stride = m_State.streamStride;
	// Computed in 64 bits so that large offsets cannot wrap past the check. With stream offset 64,
	// start vertex 10 and stride 32, start is 384; two listed triangles need six vertices, so the
	// buffer must hold 384 + 192 = 576 bytes.
	const uint64_t start = uint64_t(m_State.streamOffset) + uint64_t(startVertex) * draw.stride;
	if (start + uint64_t(draw.vertexCount) * draw.stride > buffer->GetSize())
		return D3DERR_INVALIDCALL;
	draw.vertices = buffer->GetData() + start;
	draw.vertexBuffer = buffer;
	draw.vertexOffset = static_cast<uint32_t>(start);
	return Submit(draw);
}

HRESULT CDevice::DrawIndexedPrimitive(EPrimitiveType type, int32_t baseVertex, uint32_t, uint32_t vertexCount,
                                      uint32_t startIndex, uint32_t primitiveCount)
{
	CBuffer* buffer = m_State.streamSource;
	CBuffer* indices = m_State.indices;
	if (!buffer || !indices || baseVertex < 0)
		return D3DERR_INVALIDCALL;
	SDrawCall draw;
	draw.primitiveType = type;
	draw.primitiveCount = primitiveCount;
	draw.indexCount = VertexCountOf(type, primitiveCount);
	draw.indices32 = indices->GetFormat() == D3DFMT_INDEX32;
	const uint32_t indexSize = draw.indices32 ? 4 : 2;
	// The index range must lie inside the buffer: start index 6 with two listed triangles of
	// 16-bit indices needs (6 + 6) * 2 = 24 bytes.
	if (uint64_t(startIndex + draw.indexCount) * indexSize > indices->GetSize())
		return D3DERR_INVALIDCALL;
	draw.indices = indices->GetData() + uint64_t(startIndex) * indexSize;
	draw.stride = m_State.streamStride;
	const uint64_t start = uint64_t(m_State.streamOffset) + uint64_t(baseVertex) * draw.stride;
	if (draw.stride == 0 || start > buffer->GetSize())
		return D3DERR_INVALIDCALL;
	// Offers the back end all whole vertices from the base to the end of the buffer, and uses the
	// caller's count only as a check. With 1000 bytes, start 100 and stride 32 this is 900 / 32 =
	// 28 vertices. The stride was tested for zero above, before this division.
	draw.vertexCount = static_cast<uint32_t>((buffer->GetSize() - start) / draw.stride);
	if (vertexCount > draw.vertexCount)
		return D3DERR_INVALIDCALL;
	draw.vertices = buffer->GetData() + start;
	draw.vertexBuffer = buffer;
	draw.vertexOffset = static_cast<uint32_t>(start);
	draw.indexBuffer = indices;
	draw.indexOffset = startIndex * indexSize;
	return Submit(draw);
}

// Draws straight from the caller's memory, which must hold the computed vertex count times stride
// bytes. No vertex buffer is set in the call.
HRESULT CDevice::DrawPrimitiveUP(EPrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride)
{
	if (!vertices)
		return D3DERR_INVALIDCALL;
	SDrawCall draw;
	draw.primitiveType = type;
	draw.primitiveCount = primitiveCount;
	draw.vertexCount = VertexCountOf(type, primitiveCount);
	draw.vertices = static_cast<const uint8_t*>(vertices);
	draw.stride = stride;
	return Submit(draw);
}

HRESULT CDevice::DrawIndexedPrimitiveUP(EPrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                        uint32_t primitiveCount, const void* indices, uint32_t indexFormat,
                                        const void* vertices, uint32_t stride)
{
	if (!vertices || !indices)
		return D3DERR_INVALIDCALL;
	SDrawCall draw;
	draw.primitiveType = type;
	draw.primitiveCount = primitiveCount;
	// The indices count from the start of the vertices: the back end takes every vertex
	// up to the end of the range they use.
	draw.vertexCount = minIndex + vertexCount;
	draw.vertices = static_cast<const uint8_t*>(vertices);
	draw.stride = stride;
	draw.indices = indices;
	draw.indexCount = VertexCountOf(type, primitiveCount);
	// Any format other than D3DFMT_INDEX32 is read as 16-bit indices.
	draw.indices32 = indexFormat == D3DFMT_INDEX32;
	return Submit(draw);
}

HRESULT CDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                               EPool pool, CTexture** texture)
{
	if (!texture || width == 0 || height == 0)
		return D3DERR_INVALIDCALL;
	*texture = nullptr;
	// Render targets may also ask for the small and the float formats that shadow maps
	// use: the back ends hold and draw them as 32-bit colour (a shadow map carries one
	// grey channel, which that keeps).
	const bool targetFormat = (usage & D3DUSAGE_RENDERTARGET) &&
	                          (format == D3DFMT_X1R5G5B5 || format == D3DFMT_X4R4G4B4 || format == D3DFMT_R16F ||
	                           format == D3DFMT_R32F);
	// Luminance is for ordinary textures only; a render target has no step that would expand its
	// bytes to colour.
	const bool luminance = format == D3DFMT_L8 && !(usage & D3DUSAGE_RENDERTARGET);
	if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8 && !targetFormat && !luminance)
		return D3DERR_INVALIDCALL;
	// Render targets must be in the default pool, so each one blocks Reset until it is released.
	if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT)
		return D3DERR_INVALIDCALL;
	// A level count of 0 or one that is too large becomes the full chain: 256x64 gets 9 levels.
	const uint32_t full = FullLevelCount(width, height, 1);
	if (levels == 0 || levels > full)
		levels = full;
	*texture = new CTexture(this, width, height, 0, levels, usage, format, pool);
	// The back end receives a finished object whose level storage is already allocated.
	m_pBackend->CreateTexture(**texture);
	return D3D_OK;
}

HRESULT CDevice::CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                                     uint32_t format, EPool pool, CTexture** texture)
{
	if (!texture || width == 0 || height == 0 || depth == 0)
		return D3DERR_INVALIDCALL;
	*texture = nullptr;
	if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)
		return D3DERR_INVALIDCALL;
	// Depth takes part in the level count, so a 16x16x64 volume gets 7 levels, not 5.
	const uint32_t full = FullLevelCount(width, height, depth);
	if (levels == 0 || levels > full)
		levels = full;
	*texture = new CTexture(this, width, height, depth, levels, usage, format, pool);
	m_pBackend->CreateTexture(**texture);
	return D3D_OK;
}

HRESULT CDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, EPool pool, CBuffer** buffer)
{
	if (!buffer || length == 0)
		return D3DERR_INVALIDCALL;
	*buffer = nullptr;
	// Asked before the object is made, so the caller is left with a null pointer on refusal. The
	// constructor only allocates system memory.
	if (m_pBackend && !m_pBackend->CanCreateBuffers())
		return D3DERR_OUTOFVIDEOMEMORY;
	*buffer = new CBuffer(this, D3DRTYPE_VERTEXBUFFER, length, usage, fvf, 0, pool);
	return D3D_OK;
}

HRESULT CDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, EPool pool, CBuffer** buffer)
{
	if (!buffer || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
		return D3DERR_INVALIDCALL;
	*buffer = nullptr;
	if (m_pBackend && !m_pBackend->CanCreateBuffers())
		return D3DERR_OUTOFVIDEOMEMORY;
	*buffer = new CBuffer(this, D3DRTYPE_INDEXBUFFER, length, usage, 0, format, pool);
	return D3D_OK;
}

HRESULT CDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format, EPool pool,
                                             CSurface** surface)
{
	// Plain surfaces cannot be managed; one made in the default pool counts against Reset like
	// other default-pool resources.
	if (!surface || width == 0 || height == 0 || (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) ||
	    pool == D3DPOOL_MANAGED)
		return D3DERR_INVALIDCALL;
	SSurfaceDesc desc;
	desc.format = format;
	desc.pool = pool;
	desc.width = width;
	desc.height = height;
	*surface = new CSurface(this, CSurface::EKind::Plain, desc, nullptr, 0);
	return D3D_OK;
}

HRESULT CDevice::CreateQuery(uint32_t type, CQuery** query)
{
	if (type != D3DQUERYTYPE_RESOURCEMANAGER || !m_pDirect3D->GetSource().SupportsResourceQuery())
	{
		if (query)
			*query = nullptr;
		return D3DERR_NOTAVAILABLE;
	}
	// A null pointer turns the call into a question: D3D_OK says the query type is supported and
	// nothing is created.
	if (!query)
		return D3D_OK;
	*query = new CQuery(this);
	return D3D_OK;
}

// Default-pool resources are counted because they block Reset; managed ones feed the per-type
// totals that CQuery returns. Resources in other pools are not tracked.
void CDevice::OnResourceCreated(const CResource& resource)
{
	if (resource.GetPool() == D3DPOOL_DEFAULT)
		++m_LiveDefault;
	if (resource.GetPool() == D3DPOOL_MANAGED)
	{
		m_Statistics.stats[resource.GetType()].totalBytes += resource.GetByteSize();
		++m_Statistics.stats[resource.GetType()].totalCount;
	}
}

void CDevice::OnResourceDestroyed(const CResource& resource)
{
	// The test keeps the counter from dropping below zero and wrapping, which would make Reset
	// refuse for good.
	if (resource.GetPool() == D3DPOOL_DEFAULT && m_LiveDefault > 0)
		--m_LiveDefault;
	if (resource.GetPool() == D3DPOOL_MANAGED)
	{
		m_Statistics.stats[resource.GetType()].totalBytes -= resource.GetByteSize();
		--m_Statistics.stats[resource.GetType()].totalCount;
	}
}

SResourceManagerInfo CDevice::GetResourceStatistics() const
{
	return m_Statistics;
}
