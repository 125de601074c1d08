/*
 * Builds the graphics device and keeps it alive: it chooses a resolution and sampling level,
 * creates the device, frames each scene, and tears everything down again. The constructor runs
 * CreateDevice, whose steps hand results to each other through m_Resolution, m_PresentParameters
 * and m_Adapter. Afterwards a frame goes BeginScene, drawing through RenderObjects, EndScene and
 * Present. When the device is lost, m_DeviceReady drops, Present stops reaching the device, and
 * HandleLostDevice releases, resets and restores what depends on it. Shadows take two passes in a
 * fixed order: RenderShadowMap fits the light's camera, and the receiver pass then reads the
 * matrices that this left in the light.
 */
#include "graphics/graphics.h"

#include "core/exception.h"
#include "graphics/animationcatalogue.h"
#include "graphics/cameraview.h"
#include "graphics/d3dxtexture.h"
#include "graphics/dxnames.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/geometrybuffers.h"
#include "graphics/graphicssettings.h"
#include "graphics/animationlibrary.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"
#include "objects/object2d.h"
#include "objects/objecttype.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>

// Both counters cover one scene: CGraphics::BeginScene sets them back to zero.
int g_DrawnObjects2d = 0;
int g_DrawnObjects3d = 0;

namespace
{
// Set early in the constructor, before the device exists, so code running during device creation
// can already reach the instance. It goes back to null when construction fails and at the end of
// the destructor.
CGraphics* g_pGraphics = nullptr;
std::function<void(int)> g_Sleep;

// Goes through the installed function when there is one, so a caller of SetSleepFunction can
// replace the real waits of MakeDevice and HandleLostDevice; an empty function falls back to
// SDL_Delay.
void Sleep(int milliseconds)
{
	if (g_Sleep)
		g_Sleep(milliseconds);
	else
		SDL_Delay(static_cast<Uint32>(milliseconds));
}

// Kilobytes of the seven resource types, each divided on its own.
uint32_t KilobytesOf(const SResourceManagerInfo& info, int type)
{
	// The division drops the remainder, so totals built from these values can be below the true
	// sum: two types of 1536 bytes each give 1 + 1 = 2 KB, not 3.
	return static_cast<uint32_t>(info.stats[type].totalBytes / 1024);
}

// The first character of each label is the texture stage, and DumpRenderStates parses it, so a
// label must start with a single digit. Entry i here belongs to entry i of
// TEXTURE_STAGE_DUMP_STATES; change both tables together.
const char* const TEXTURE_STAGE_DUMP[9] = {
    "0 D3DTSS_COLOROP",  "0 D3DTSS_COLORARG1",           "0 D3DTSS_COLORARG2",
    "1 D3DTSS_COLOROP",  "1 D3DTSS_COLORARG1",           "1 D3DTSS_COLORARG2",
    "0 D3DTSS_ALPHAOP", "0 D3DTSS_TEXTURETRANSFORMFLAGS", "1 D3DTSS_TEXTURETRANSFORMFLAGS",
};
const uint32_t TEXTURE_STAGE_DUMP_STATES[9] = {
    D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_COLOROP,
    D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP, D3DTSS_TEXTURETRANSFORMFLAGS,
    D3DTSS_TEXTURETRANSFORMFLAGS,
};
} // namespace

CLostDeviceInterface::~CLostDeviceInterface() = default;

// Does nothing by default, like OnResetDevice, so a derived class can override just the half it
// needs.
void CLostDeviceInterface::OnLostDevice()
{
}

void CLostDeviceInterface::OnResetDevice()
{
}

CGraphics* CGraphics::GetInstance()
{
	// Null before a CGraphics is constructed, after a failed construction and after destruction.
	return g_pGraphics;
}

void CGraphics::SetSleepFunction(std::function<void(int)> sleep)
{
	g_Sleep = std::move(sleep);
}

// Throws CException when no device layer or no device can be made. A device layer passed in gets a
// reference of its own through AddRef, while one made by CDirect3D::Create already comes with the
// reference held here; either way this object releases exactly one.
CGraphics::CGraphics(SDL_Window* window, CGraphicsSettings* settings, CDirect3D* direct3D)
    : m_pWindow(window), m_pSettings(settings), m_pTextureHandler(std::make_unique<CTextureHandler>()),
      m_pEffectHandler(std::make_unique<CEffectHandler>()), m_pAnimationLibrary(std::make_unique<CAnimationLibrary>())
{
	// 1.-2.
	g_pGraphics = this;
	// 3. The desktop.
	SDL_DisplayMode desktop{};
	// Without a running SDL video driver m_Desktop is not set here, and the adapter's display mode
	// fills it in further down if its width is still 0.
	if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &desktop) == 0)
		m_Desktop = {desktop.w, desktop.h};
	// 4. The device layer.
	m_pDirect3D = direct3D ? direct3D : CDirect3D::Create(ResolveRenderer());
	if (!m_pDirect3D)
	{
		g_pGraphics = nullptr;
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "No graphics device layer could be made.\n";
		throw CException(__LINE__, __FILE__, "Failed to create a graphics device.\nExiting.");
	}
	if (direct3D)
		direct3D->AddRef();
	if (m_Desktop.first == 0)
	{
		SDisplayModeDx mode;
		m_pDirect3D->GetAdapterDisplayMode(0, mode);
		m_Desktop = {static_cast<int>(mode.width), static_cast<int>(mode.height)};
	}
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Direct3D Created\n";
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Graphics back end: " << GetRendererName(m_pDirect3D->GetRenderer()) << "\n";
	// 5. The clock.
	m_pClock = GetSystemInterface()->CreateClock();
	m_pClock->Start();
	try
	{
		CreateDevice();
	}
	catch (...)
	{
		// A destructor does not run for an object whose constructor throws, so the raw pointers
		// taken so far are given back here before the exception travels on.
		delete m_pClock;
		m_pClock = nullptr;
		SafeRelease(m_pDirect3D);
		g_pGraphics = nullptr;
		throw;
	}
}

// The order matters. The present parameters need the chosen resolution, and ChooseMultiSampling
// must follow FillPresentParameters, which resets the whole structure and would wipe the sampling
// level. The shadow map needs the device, the capabilities and the effect pool that SetUpDevice
// prepares.
void CGraphics::CreateDevice()
{
	// 6. Resolution.
	ChooseDeviceResolution();
	// 7. Presentation.
	FillPresentParameters();
	// 8. Multisampling.
	ChooseMultiSampling();
	// 9. What is made.
	m_Adapter = m_pSettings->GetAdapter();
	LogDeviceChoice();
	// 10.-12. The device.
	const HRESULT result = MakeDevice();
	// 13. Without a device nothing below can work: the game stops here.
	if (!m_pDevice)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Failed to create a graphics device: " << GetDxErrorName(result) << "\n";
		throw CException(__LINE__, __FILE__, "Failed to create a graphics device.\nExiting.");
	}
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Done creating device.\n";
	// 14.-19.
	SetUpDevice();
	// 20. Shadows.
	SetUpShadows();
	// 21.
	SetGamma(m_pSettings->GetGamma() / 50.0f);
	// 22.-23.
	SetUpDefaultView();
	// One black frame is drawn and shown at once, so the window does not show undefined contents
	// until the first real frame.
	m_pDevice->BeginScene();
	m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
	m_pDevice->EndScene();
	m_pDevice->Present();
}

// On a 1920x1080 desktop a 1280x720 window keeps its size, while a 2560x1440 window goes through
// ChooseResolution like full screen does. An unknown desktop size, 0 or less, also takes that
// path.
void CGraphics::ChooseDeviceResolution()
{
	m_Resolution = m_pSettings->GetSize();
	m_FullScreen = m_pSettings->IsFullScreen();
	m_pSettings->EnumerateDisplayModes(*m_pDirect3D);
	// A window needs no display mode of its own size: one that fits on the desktop is
	// made as it is. Full screen, and a window larger than the desktop, take the mode
	// closest to the size.
	if (m_FullScreen || m_Desktop.first <= 0 || m_Resolution.first > m_Desktop.first ||
	    m_Resolution.second > m_Desktop.second)
		m_Resolution = m_pSettings->ChooseResolution(m_Resolution.first, m_Resolution.second, false);
}

// Starts from a fresh structure, so nothing of an earlier setup survives. A window leaves the back
// buffer size at its default and lets the device decide; SetUpDevice reads the real size back.
void CGraphics::FillPresentParameters()
{
	m_PresentParameters = SPresentParameters();
	if (m_FullScreen)
	{
		m_PresentParameters.backBufferWidth = static_cast<uint32_t>(m_Resolution.first);
		m_PresentParameters.backBufferHeight = static_cast<uint32_t>(m_Resolution.second);
		m_PresentParameters.windowed = false;
		// The rate must be settled before it is read on the next line, because the value read is
		// what the device is asked for.
		m_pSettings->SettleRefreshRate();
		m_PresentParameters.fullScreenRefreshRateInHz = static_cast<uint32_t>(m_pSettings->GetRefreshRate());
	}
	else
		m_PresentParameters.windowed = true;
	m_PresentParameters.backBufferFormat = D3DFMT_A8R8G8B8;
	m_PresentParameters.backBufferCount = 1;
	m_PresentParameters.swapEffect = D3DSWAPEFFECT_DISCARD;
	m_PresentParameters.deviceWindow = m_pWindow;
	m_PresentParameters.enableAutoDepthStencil = true;
	m_PresentParameters.autoDepthStencilFormat = D3DFMT_D24S8;
	m_PresentParameters.flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
	m_PresentParameters.presentationInterval =
	    m_pSettings->IsVsync() ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
}

// Reports what FillPresentParameters and ChooseDeviceResolution decided, so it has to run after
// both and before MakeDevice, which may still change the resolution.
void CGraphics::LogDeviceChoice() const
{
	std::ostringstream text;
	text << "Creating device with: "
	     << (m_pSettings->GetVertexProcessing() == D3DCREATE_HARDWARE_VERTEXPROCESSING
	             ? "D3DCREATE_HARDWARE_VERTEXPROCESSING\n"
	             : "D3DCREATE_SOFTWARE_VERTEXPROCESSING\n");
	if (m_FullScreen)
		text << "\tFullscreen=yes\n\tRefreshRate=" << m_PresentParameters.fullScreenRefreshRateInHz << "\n";
	else
		text << "\tFullscreen=no\n";
	text << "\tResolution=" << m_Resolution.first << "x" << m_Resolution.second << "\n";
	LOG_STREAM(LOG_KERNEL_RELEASE) << text.str();
}

// Success shows in m_pDevice being set; the returned code serves CreateDevice's error message. A
// PerfHUD adapter comes first, then the debug monitor, then the adapter from the settings. Only
// this last path has a second try at the desktop resolution, and only in full screen.
HRESULT CGraphics::MakeDevice()
{
	for (uint32_t adapter = 0; adapter < m_pDirect3D->GetAdapterCount(); ++adapter)
	{
		SAdapterIdentifier identifier;
		m_pDirect3D->GetAdapterIdentifier(adapter, 0, identifier);
		// Find gives a position, so 0 is a match too and the test must be >= 0.
		if (identifier.description.Find("PerfHUD") >= 0)
		{
			LOG_STREAM(LOG_KERNEL_RELEASE) << "NVIDIA NVPerfHUD found... Using D3DDEVTYPE_REF.\n";
			// Kept up to date because SetUpDevice and CreateShadowMap later query the display mode
			// and capabilities of m_Adapter, which must be the adapter the device was made on.
			m_Adapter = static_cast<int>(adapter);
			const HRESULT result = m_pDirect3D->CreateDevice(adapter, D3DDEVTYPE_REF, m_pWindow,
			                                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, m_PresentParameters,
			                                                 &m_pDevice);
			LOG_STREAM(LOG_KERNEL_RELEASE) << "hr: " << result << "\n";
			return result;
		}
	}
	if (m_pSettings->IsDebugMonitor())
	{
		m_Adapter = 1;
		return m_pDirect3D->CreateDevice(1, D3DDEVTYPE_HAL, m_pWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING,
		                                 m_PresentParameters, &m_pDevice);
	}
	HRESULT result = m_pDirect3D->CreateDevice(static_cast<uint32_t>(m_Adapter), D3DDEVTYPE_HAL, m_pWindow,
	                                           m_pSettings->GetVertexProcessing(), m_PresentParameters, &m_pDevice);
	if (Failed(result) && m_FullScreen)
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Failed!  Trying desktop resolution: " << m_Desktop.first << "x"
		                               << m_Desktop.second << "  and default refresh.\n";
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Failed!  Trying desktop resolution and default refresh!\n";
		Sleep(100);
		m_Resolution = m_pSettings->ChooseResolution(m_Desktop.first, m_Desktop.second, true);
		// The present parameters still describe the mode that has just failed, so the size and the
		// refresh rate are both replaced before the retry.
		m_PresentParameters.backBufferWidth = static_cast<uint32_t>(m_Resolution.first);
		m_PresentParameters.backBufferHeight = static_cast<uint32_t>(m_Resolution.second);
		m_PresentParameters.fullScreenRefreshRateInHz = static_cast<uint32_t>(m_pSettings->GetRefreshRate());
		result = m_pDirect3D->CreateDevice(static_cast<uint32_t>(m_Adapter), D3DDEVTYPE_HAL, m_pWindow,
		                                   m_pSettings->GetVertexProcessing(), m_PresentParameters, &m_pDevice);
		// The settings take over the fallback size, so they agree with the mode that was asked for
		// last.
		m_pSettings->SetSize(m_Resolution.first, m_Resolution.second);
	}
	return result;
}

// Runs once there is a device, and reads back what was really made. In a window only the device
// knows the back buffer size, and the default viewport, the default camera and the 2D projection
// are derived from m_Resolution.
void CGraphics::SetUpDevice()
{
	// A window's size is the back buffer's.
	m_Resolution = {static_cast<int>(m_pDevice->GetBackBufferWidth()),
	                static_cast<int>(m_pDevice->GetBackBufferHeight())};
	// 14.
	if (m_PresentParameters.fullScreenRefreshRateInHz != 0)
		m_pSettings->SetRefreshRate(static_cast<int>(m_PresentParameters.fullScreenRefreshRateInHz));
	// 15.-16.
	AcquireBackBuffers();
	// The texture handler and the animation library were constructed without a device and receive
	// it here, before anything is loaded through them.
	m_pTextureHandler->SetDevice(m_pDevice);
	m_pAnimationLibrary->SetDevice(m_pDevice, m_pSettings);
	// 17.
	SetDefaultRenderStates();
	// 18.
	SDisplayModeDx mode;
	m_pDirect3D->GetAdapterDisplayMode(static_cast<uint32_t>(m_Adapter), mode);
	ApplyChannelBits(mode.format);
	// 19.
	m_pDirect3D->GetDeviceCaps(static_cast<uint32_t>(m_Adapter), D3DDEVTYPE_HAL, m_Caps);
	// The pool must exist before the effect handler is given it, and also before SetUpShadows,
	// whose shadow effect is created with the same pool.
	D3DXCreateEffectPool(&m_pEffectPool);
	m_pEffectHandler->SetPool(m_pEffectPool);
	std::fill(std::begin(m_AmbientColor), std::end(m_AmbientColor), 0.0f);
}

// CreateShadowMap sets m_ShadowsEnabled only when every step worked. If it did not, the setting
// itself is switched off, so later tests of HasShadows agree with what the device can do.
void CGraphics::SetUpShadows()
{
	if (m_pSettings->HasShadows())
		CreateShadowMap();
	if (!m_ShadowsEnabled)
		m_pSettings->SetShadows(false);
	else if (!m_pSettings->HasShadows())
		ReleaseShadowMap();
	else
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Hardware supports \"shadowmapping\", shadows enabled.\n";
}

void CGraphics::SetUpDefaultView()
{
	// The default view: identity until camera views exist.
	m_DefaultView.SetIdentity();
	m_DefaultProjection.SetIdentity();
	// Covers the whole back buffer with the full depth range; Begin2D returns to this viewport.
	m_DefaultViewport = SViewport{0, 0, static_cast<uint32_t>(m_Resolution.first),
	                              static_cast<uint32_t>(m_Resolution.second), 0.0f, 1.0f};
	m_pDevice->SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
	m_pDevice->SetTransform(D3DTS_VIEW, m_DefaultView);
	m_pDevice->SetTransform(D3DTS_PROJECTION, m_DefaultProjection);
	m_pDevice->SetViewport(m_DefaultViewport);
	m_pDefaultCamera = std::make_unique<CCameraView>(static_cast<uint32_t>(m_Resolution.first),
	                                                 static_cast<uint32_t>(m_Resolution.second));
	// The two root objects are made only when missing, and the destructor deletes them.
	if (!m_pRootObject)
		m_pRootObject = new C2dObject();
	if (!m_pOverlayRoot)
		m_pOverlayRoot = new C2dObject();
	// The frame's lists keep their room from frame to frame.
	m_RenderList2d.reserve(4096);
	m_ObjectsUnderMouse.reserve(256);
	m_TextureBatch.reserve(4096);
	m_AlphaQueue.reserve(1024);
	m_NoDepthQueue.reserve(1024);
	m_HitObservers.reserve(64);
}

// Lowers the requested level until the estimated buffers leave at least 60 MB of video memory,
// then until the level is supported. A result below 2 means no multisampling and leaves
// multiSampleType at the default from FillPresentParameters.
void CGraphics::ChooseMultiSampling()
{
	const int requested = m_pSettings->GetMultiSampling();
	auto supported = [](int level) {
		// A level without a table entry gives null and counts as unsupported.
		const SMultiSampleLevel* entry = GetMultiSampleSupport(level);
		return entry && entry->supported;
	};
	int level = requested > 1 && supported(requested) ? requested : 0;
	if (level > 0)
	{
		const int64_t memory = m_pSettings->GetVideoMemoryMB();
		// Widened to 64 bits before multiplying, so that large resolutions times the level and the
		// bytes per sample cannot overflow an int.
		const int64_t pixels = int64_t(m_Resolution.first) * m_Resolution.second;
		// At 1920x1080 with 100 MB, level 4 costs 2 * 31 = 62 MB and leaves 38, level 3 costs 46
		// and leaves 54, and level 2 costs 30 and leaves 70, so the loop stops at 2. The division
		// rounds down before the doubling.
		while (level >= 1 && memory - 2 * (pixels * level * 4 / 1048576) < 60)
			--level;
		if (level < 1)
			level = 1;
	}
	if (level < 2)
	{
		// Tells the two ways of arriving here apart: a supported level that memory pushed below 2,
		// or a level that was not asked for or is not supported.
		if (requested > 1 && supported(requested))
			LOG_STREAM(LOG_KERNEL_RELEASE)
			    << "Multisampling disabled because your graphics card doesn't have enough memory.\n";
		else
			LOG_STREAM(LOG_KERNEL_RELEASE) << "Not using multisampling.\n";
		return;
	}
	// The memory loop steps by one and can stop at a level the device lacks. With 110 MB the
	// example above stops at 3, since 110 - 46 = 64; if 3 is unsupported, this goes on to 2.
	while (level >= 2 && !supported(level))
		--level;
	if (level < 2)
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Multisampling disabled because your graphics card doesn't have enough memory.\n";
		return;
	}
	if (level != requested)
		LOG_STREAM(LOG_KERNEL_RELEASE)
		    << "Multisampling level was lowered because your graphics card doesn't have enough memory.\n";
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Using multisampling: " << level << "\n";
	m_PresentParameters.multiSampleType = static_cast<uint32_t>(level);
}

// Looks up the bits per channel and the bytes per pixel of a display format. A format missing from
// the table leaves the members as they were. PutPixel depends on m_BytesPerPixel from here.
void CGraphics::ApplyChannelBits(uint32_t format)
{
	struct SBits
	{
		uint32_t format;
		int red, green, blue, alpha, bytes;
	};
	static const SBits TABLE[] = {
	    {D3DFMT_A8R8G8B8, 8, 8, 8, 8, 4},    {D3DFMT_X8R8G8B8, 8, 8, 8, 0, 4},  {D3DFMT_R5G6B5, 5, 6, 5, 0, 2},
	    {D3DFMT_X1R5G5B5, 5, 5, 5, 0, 2},    {D3DFMT_A1R5G5B5, 5, 5, 5, 1, 2},  {D3DFMT_A2R10G10B10, 10, 10, 10, 2, 4},
	};
	for (const SBits& bits : TABLE)
	{
		if (bits.format == format)
		{
			m_RedBits = bits.red;
			m_GreenBits = bits.green;
			m_BlueBits = bits.blue;
			m_AlphaBits = bits.alpha;
			m_BytesPerPixel = bits.bytes;
		}
	}
}

// Teardown runs from the users to what they use: objects and views, then types, textures and
// effects, then the back buffers, the device and the device layer. g_pGraphics is cleared last, so
// destructors that run on the way can still call GetInstance.
CGraphics::~CGraphics()
{
	// Reads its figures from the device, so it must come before the device is released.
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Graphics: " << m_FrameCount << " frames on the " << GetBackendName()
	                               << " back end; the last scene had " << m_pDevice->GetLastSceneDraws()
	                               << " draws, " << m_pDevice->GetLastSceneTexturedDraws() << " textured\n";
	DeleteAnimationCatalogue();
	// 1.
	delete m_pClock;
	m_pClock = nullptr;
	// 2. Objects still owned, deferred, timed, and the views.
	for (STimedObject& timed : m_TimedObjects)
		if (!timed.marked && timed.object)
		{
			// The object leaves its container before it is deleted; otherwise the container would
			// keep a pointer to a dead object.
			if (timed.container)
				timed.container->RemoveObject(timed.object);
			delete timed.object;
		}
	m_TimedObjects.clear();
	for (C2dObject* object : m_DeletionQueue)
		delete object;
	m_DeletionQueue.clear();
	// Two passes: each object is detached while the others still exist, and only then are they
	// deleted.
	for (C2dObject* object : m_OwnedObjects)
		object->Detach();
	for (C2dObject* object : m_OwnedObjects)
		delete object;
	m_OwnedObjects.clear();
	delete m_pRootObject;
	delete m_pOverlayRoot;
	m_pRootObject = m_pOverlayRoot = nullptr;
	if (m_pLoadingScreenObject)
		delete m_pLoadingScreenObject;
	delete m_pLoadingScene;
	for (CCameraView* view : m_CameraViews)
		delete view;
	m_CameraViews.clear();
	for (SPolygonStrip& strip : m_StripBuffers)
		SafeRelease(strip.buffer);
	m_StripBuffers.clear();
	DeleteLights();
	// 3. Types.
	m_SpriteTypeTable.DeleteAll();
	m_ObjectTypeTable.DeleteAll();
	m_FontTable.DeleteAll();
	m_FontTable2.DeleteAll();
	m_LightTypeTable.DeleteAll();
	m_SpriteTypeTable.Clear();
	m_ObjectTypeTable.Clear();
	m_FontTable.Clear();
	m_FontTable2.Clear();
	m_LightTypeTable.Clear();
	// 4.
	ReleaseShadowMap();
	// 5. The animation catalogue comes with meshes (nothing to delete yet).
	// 6.
	LOG_STREAM(LOG_APPLICATION_DEBUG) << "Textures still loaded when Graphics exists:\n";
	// Logged before ReleaseAll, because afterwards there would be nothing left to list.
	m_pTextureHandler->LogInfo();
	m_pTextureHandler->ReleaseAll();
	// 7. Everything the device made goes before it.
	m_pEffectHandler.reset();
	// Released after the effect handler, which was given this pool in SetUpDevice.
	SafeRelease(m_pEffectPool);
	ReleaseBackBuffers();
	SafeRelease(m_pDevice);
	SafeRelease(m_pDirect3D);
	g_pGraphics = nullptr;
}

void CGraphics::RenderSceneExtras()
{
}

// Only the pointer is stored, without ownership, so an object must unregister before it dies. Do
// not register or unregister from inside OnLostDevice or OnResetDevice: the vector is being
// iterated then, and changing it would invalidate the loop.
void CGraphics::RegisterLostDeviceInterface(CLostDeviceInterface* object)
{
	m_LostDeviceInterfaces.push_back(object);
}

// Removes the first match only, so an object registered twice must be unregistered twice. An
// unknown pointer is ignored.
void CGraphics::UnregisterLostDeviceInterface(CLostDeviceInterface* object)
{
	const auto found = std::find(m_LostDeviceInterfaces.begin(), m_LostDeviceInterfaces.end(), object);
	if (found != m_LostDeviceInterfaces.end())
		m_LostDeviceInterfaces.erase(found);
}

CObjectType* CGraphics::FindObjectType(const CString& name) const
{
	return m_ObjectTypeTable.Find(name);
}

CObjectType* CGraphics::GetSpriteType(const CString& name) const
{
	return m_SpriteTypeTable.Find(name);
}

// The type passes to the table, which the destructor empties with DeleteAll, so the caller must
// not delete it.
void CGraphics::AddObjectType(CObjectType* type)
{
	m_ObjectTypeTable.Insert(type);
}

void CGraphics::AddSpriteType(CObjectType* type)
{
	m_SpriteTypeTable.Insert(type);
}

int CGraphics::LoadTexture(const CString& name)
{
	return m_pTextureHandler->LoadTexture(name, true);
}

const char* CGraphics::GetBackendName() const
{
	return m_pDevice ? m_pDevice->GetBackend().GetName() : "none";
}

// ---------------------------------------------------------------------------------------
// Loss and reset

void CGraphics::ReleaseDeviceResources()
{
	// A Direct3D 9 style reset fails while default-pool resources or back buffer references are
	// still held, so they are given up here first. RestoreDeviceResources is the counterpart and
	// brings them back after a successful reset.
	m_pEffectHandler->OnLostDevice();
	// ReleaseShadowMap leaves m_ShadowsEnabled set, and that is how RestoreDeviceResources knows
	// to build the map again.
	if (m_ShadowsEnabled)
		ReleaseShadowMap();
	m_SpriteTypeTable.ForEach([](CObjectType& type) { type.OnLostDevice(); });
	m_ObjectTypeTable.ForEach([](CObjectType& type) { type.OnLostDevice(); });
	for (CLostDeviceInterface* object : m_LostDeviceInterfaces)
		object->OnLostDevice();
	ReleaseBackBuffers();
}

void CGraphics::RestoreDeviceResources()
{
	AcquireBackBuffers();
	m_pEffectHandler->OnResetDevice();
	// If the map cannot be rebuilt, CreateShadowMap clears m_ShadowsEnabled, and later resets no
	// longer try.
	if (m_ShadowsEnabled)
		CreateShadowMap();
	SetDefaultRenderStates();
	m_SpriteTypeTable.ForEach([](CObjectType& type) { type.OnResetDevice(); });
	m_ObjectTypeTable.ForEach([](CObjectType& type) { type.OnResetDevice(); });
	for (CLostDeviceInterface* object : m_LostDeviceInterfaces)
		object->OnResetDevice();
	m_ResetOccurred = true;
	m_DeviceReady = true;
	// Set a second time because the OnResetDevice calls above may have changed render states,
	// while those calls could already rely on the defaults from the first time.
	SetDefaultRenderStates();
}

// Call it repeatedly until it returns true, which happens only when the device reports D3D_OK.
// Even the call that resets the device returns false; the next one sees the device working.
bool CGraphics::HandleLostDevice()
{
	const HRESULT level = m_pDevice->TestCooperativeLevel();
	if (level == D3D_OK)
	{
		m_DeviceReady = true;
		return true;
	}
	// The first call that notices the loss only waits a second and clears the flag. If Present has
	// already cleared it, this step is skipped and the reset can be tried at once.
	if (m_DeviceReady)
	{
		Sleep(1000);
		m_DeviceReady = false;
		return false;
	}
	if (level == D3DERR_DEVICENOTRESET)
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Used video memory before alt tab: " << GetVideoMemoryReport() << "\n";
		ReleaseDeviceResources();
		// After a failed reset the resources stay released and the next call runs
		// ReleaseDeviceResources again, so OnLostDevice implementations must bear two calls in a
		// row.
		if (!Failed(m_pDevice->Reset(m_PresentParameters)))
		{
			RestoreDeviceResources();
			LOG_STREAM(LOG_KERNEL_RELEASE) << "Used video memory after alt tab: " << GetVideoMemoryReport() << "\n";
		}
	}
	return false;
}

// Changes the display mode at run time. The resources are released before and restored after a
// successful reset. On failure they stay released, and the new present parameters remain for a
// later attempt by HandleLostDevice.
void CGraphics::Reset(std::pair<int, int> displayMode, int refreshRate, bool fullScreen)
{
	ReleaseDeviceResources();
	if (fullScreen)
	{
		m_PresentParameters.windowed = false;
		m_PresentParameters.backBufferWidth = static_cast<uint32_t>(displayMode.first);
		m_PresentParameters.backBufferHeight = static_cast<uint32_t>(displayMode.second);
	}
	else
	{
		m_PresentParameters.windowed = true;
		// Direct3D accepts only 0 as the full-screen refresh rate of a windowed device, so the
		// rate passed in is ignored.
		refreshRate = 0;
	}
	m_PresentParameters.fullScreenRefreshRateInHz = static_cast<uint32_t>(refreshRate);
	m_PresentParameters.presentationInterval =
	    m_pSettings->IsVsync() ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
	const HRESULT result = m_pDevice->Reset(m_PresentParameters);
	if (Failed(result))
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Reset failed.  HRESULT: " << result << "   " << GetDxErrorName(result)
		                                 << "\n";
		return;
	}
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Reset occurred.\n";
	RestoreDeviceResources();
}

// Asks the resource manager query for the bytes held per resource type. Where the device cannot
// make that query, a fixed message is returned instead of figures.
CString CGraphics::GetVideoMemoryReport()
{
	CQuery* query = nullptr;
	if (Failed(m_pDevice->CreateQuery(D3DQUERYTYPE_RESOURCEMANAGER, &query)) || !query)
		return "\n\tNeed to select debug runtime to be able to see used memory.\n";
	SResourceManagerInfo info;
	query->Issue(D3DISSUE_END);
	// S_FALSE means the result is not ready yet, and the flush flag makes sure the query gets
	// submitted, so the loop cannot wait on a command that was never sent. Any other code ends the
	// wait.
	while (query->GetData(&info, sizeof(info), D3DGETDATA_FLUSH) == S_FALSE)
	{
	}
	SafeRelease(query);
	static const char* const LABELS[7] = {"Surface        ", "Volume         ", "Texture        ", "VolumeTexture  ",
	                                      "CubeTexture    ", "VertexBuffer   ", "IndexBuffer    "};
	std::ostringstream text;
	text << "\n\t[Video Memory usage]\n";
	uint32_t total = 0;
	// Resource type numbers start at 1 and the labels at 0, hence the offset: type 3 is printed
	// with LABELS[2], the textures.
	for (int type = 1; type <= 7; ++type)
	{
		const uint32_t kilobytes = KilobytesOf(info, type);
		total += kilobytes;
		text << "\t" << LABELS[type - 1] << ": " << kilobytes << " KB\n";
	}
	text << "\t          Total: " << total << " KB\n";
	return text.str();
}

// ---------------------------------------------------------------------------------------
// Frames

void CGraphics::BeginScene(bool clear)
{
	// RenderShadowReceivers starts its scene through here and so zeroes the counters as well;
	// RenderShadowMap calls the device directly and leaves them alone.
	g_DrawnObjects2d = 0;
	g_DrawnObjects3d = 0;
	m_pDevice->BeginScene();
	if (clear)
		Clear();
}

void CGraphics::Clear()
{
	m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
}

void CGraphics::ClearToColor(uint8_t red, uint8_t green, uint8_t blue)
{
	// Packs an opaque A8R8G8B8 colour: red 255, green 128, blue 0 becomes 0xFFFF8000.
	const uint32_t color = 0xFF000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
	m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, color, 1.0f, 0);
}

void CGraphics::ClearDepth()
{
	// The colour argument has no effect here, since the target flag is not given; the picture
	// drawn so far stays.
	m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
}

void CGraphics::EndScene()
{
	m_pDevice->EndScene();
}

// Counts the frame even when the device is not ready, in which case it does nothing more and
// reports D3D_OK. A lost device clears m_DeviceReady, so the following frames are skipped until
// HandleLostDevice sets it again.
HRESULT CGraphics::Present()
{
	++m_FrameCount;
	if (!m_DeviceReady)
		return D3D_OK;
	const HRESULT result = m_pDevice->Present();
	if (result == D3DERR_DEVICELOST)
		m_DeviceReady = false;
	return result;
}

void CGraphics::ReleaseBackBuffers()
{
	SafeRelease(m_pBackBuffer);
	SafeRelease(m_pDepthStencil);
}

void CGraphics::AcquireBackBuffers()
{
	// The getters below hand out new references, so the old ones are dropped first; otherwise a
	// repeated call would leak them.
	ReleaseBackBuffers();
	m_pDevice->GetBackBuffer(0, 0, 0, &m_pBackBuffer);
	// A null depth surface is a valid state here: RenderShadowMap passes the member back to the
	// device when it restores the target.
	if (Failed(m_pDevice->GetDepthStencilSurface(&m_pDepthStencil)))
		m_pDepthStencil = nullptr;
}

void CGraphics::EnableDepthWrite(bool enable)
{
	m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, static_cast<uint8_t>(enable));
}

void CGraphics::EnableDepthTest(bool enable)
{
	m_pDevice->SetRenderState(D3DRS_ZENABLE, static_cast<uint8_t>(enable));
}

void CGraphics::SetWorldTransform(const CMatrix4x4& matrix)
{
	m_pDevice->SetTransform(D3DTS_WORLD, matrix);
}

// Builds a linear ramp whose slope is x, held between 0.1 and 1.9. CreateDevice passes the setting
// divided by 50, so 50 is neutral, and settings below 5 or above 95 change nothing further.
void CGraphics::SetGamma(float x)
{
	if (x < 0.1f)
		x = 0.1f;
	else if (x > 1.9f)
		x = 1.9f;
	const int64_t step = static_cast<int64_t>(x * 65535.0f);
	int64_t sum = 0;
	SGammaRamp ramp;
	for (int i = 0; i < 256; ++i)
	{
		// Entry i is i * step / 255. With x = 1 the step is 65535, so entry 128 is 32896 and entry
		// 255 is 65535. With x = 1.9 the line would pass the 16-bit maximum from entry 135 on, and
		// the clamp holds it at 65535 instead of letting it wrap.
		const int64_t value = std::clamp<int64_t>(sum / 255, 0, 65535);
		ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(value);
		sum += step;
	}
	m_pDevice->SetGammaRamp(0, 1, ramp);
}

// Writes one pixel straight into the back buffer. Positions outside it are ignored, as are
// displays that do not use 4 bytes per pixel. It locks the whole surface for each pixel, which is
// slow for more than a few.
void CGraphics::PutPixel(uint32_t color, int x, int y)
{
	CSurface* surface = nullptr;
	if (Failed(m_pDevice->GetBackBuffer(0, 0, 0, &surface)))
		return;
	const int width = static_cast<int>(surface->GetDesc().width);
	const int height = static_cast<int>(surface->GetDesc().height);
	SLockedRect locked;
	// The bounds are tested before the lock, so UnlockRect runs only when LockRect succeeded.
	if (x >= 0 && y >= 0 && x < width && y < height && !Failed(surface->LockRect(locked, nullptr, 0)))
	{
		if (m_BytesPerPixel == 4)
		{
			// The colour's channels packed to the display's bit counts (8 bits each here).
			static_cast<uint32_t*>(locked.bits)[(locked.pitch / 4) * y + x] = color;
		}
		surface->UnlockRect();
	}
	SafeRelease(surface);
}

// Returns -1 when the query cannot be made, so callers must tell that apart from a real total.
int CGraphics::GetManagedMemoryKB()
{
	CQuery* query = nullptr;
	if (Failed(m_pDevice->CreateQuery(D3DQUERYTYPE_RESOURCEMANAGER, &query)) || !query)
		return -1;
	SResourceManagerInfo info;
	query->Issue(D3DISSUE_END);
	while (query->GetData(&info, sizeof(info), D3DGETDATA_FLUSH) == S_FALSE)
	{
	}
	SafeRelease(query);
	uint32_t total = 0;
	for (int type = 1; type <= 7; ++type)
		total += KilobytesOf(info, type);
	return static_cast<int>(total);
}

// ---------------------------------------------------------------------------------------
// Object batches

void CGraphics::RenderObjects(CScene& scene, const CMatrix4x4& view, const CMatrix4x4& projection, CEffect* effect,
                              bool pass)
{
	// Splits the scene into groups and draws them in a fixed order: objects without mesh parts at
	// once during the walk, then opaque parts sorted by texture, then alpha-blended objects, then
	// those that ignore depth. Hidden or inactive objects are skipped. The effect may be null, and
	// then only the device's world transform is set.
	std::deque<CGraphicalObject*>& objects = scene.GetObjects();
	if (objects.empty())
		return;
	const D3DXHANDLE worldView = effect ? effect->GetParameterByName(0, "WorldViewMatrix") : 0;
	if (effect)
		effect->SetMatrix(effect->GetParameterByName(0, "ProjectionMatrix"), projection);
	// Must run before every draw, because both the world transform and the effect's
	// WorldViewMatrix belong to a single object. The result of Multiply is its middle argument:
	// object matrix times view.
	auto place = [&](const CGraphicalObject& object) {
		m_pDevice->SetTransform(D3DTS_WORLD, object.GetMatrix());
		if (effect)
		{
			CMatrix4x4 product;
			CMatrix4x4::Multiply(object.GetMatrix(), product, view);
			effect->SetMatrix(worldView, product);
			// The callers draw inside an open effect pass, where a changed parameter reaches the
			// device only through CommitChanges.
			effect->CommitChanges();
		}
	};
	// The lists of this nesting depth, emptied but not freed.
	if (m_RenderDepth == m_RenderScratch.size())
		m_RenderScratch.emplace_back();
	// A nested call can append to m_RenderScratch while this reference is in use, so that
	// container must keep references valid across emplace_back, as a deque does.
	SRenderObjectsScratch& scratch = m_RenderScratch[m_RenderDepth];
	// Counts the nesting and undoes it on every way out, exceptions included. If RenderSecondary
	// calls RenderObjects again, the outer call works with entry 0 and the inner one with entry 1,
	// so they do not empty each other's lists.
	struct SDepthGuard
	{
		size_t& depth;
		explicit SDepthGuard(size_t& value) : depth(value) { ++depth; }
		~SDepthGuard() { --depth; }
	} guard(m_RenderDepth);
	std::vector<SRenderBatchEntry>& batches = scratch.batches;
	std::vector<CGraphicalObject*>& alphaBlended = scratch.alphaBlended;
	std::vector<CGraphicalObject*>& ignoringDepth = scratch.ignoringDepth;
	batches.clear();
	alphaBlended.clear();
	ignoringDepth.clear();
	for (CGraphicalObject* object : objects)
	{
		if (!object->IsShownAndActive())
			continue;
		const std::vector<CMeshMaterial*>* parts = object->GetMeshParts();
		if (!parts)
		{
			// Drawn right here, in scene order and before every batched mesh part.
			place(*object);
			object->RenderSecondary(*this, pass);
		}
		else if (object->IsAlphaBlended())
			alphaBlended.push_back(object);
		else if (object->IgnoresDepth())
			ignoringDepth.push_back(object);
		else
			for (CMeshMaterial* part : *parts)
				batches.push_back(SRenderBatchEntry{part->GetTextureSlot(), static_cast<uint32_t>(batches.size()),
				                                    object, part->GetIndex()});
	}
	// By texture slot (untextured, -1, first), in scene order within a slot.
	std::sort(batches.begin(), batches.end(), [](const SRenderBatchEntry& a, const SRenderBatchEntry& b) {
		// std::sort does not keep equal elements in order, so the running number decides within a
		// slot. Slots 3, -1, 3 with orders 0, 1, 2 come out as orders 1, 0, 2.
		return a.slot != b.slot ? a.slot < b.slot : a.order < b.order;
	});
	for (const SRenderBatchEntry& entry : batches)
	{
		place(*entry.object);
		const int index = entry.index;
		// Opaque parts are drawn through the shared m_MeshShaders entry of their index; a negative
		// index, one past the end or an empty entry draws nothing.
		if (index >= 0 && static_cast<size_t>(index) < m_MeshShaders.size() && m_MeshShaders[size_t(index)])
			m_MeshShaders[size_t(index)]->DrawSubset();
	}
	// Blended objects need the opaque picture behind them, so they follow it, and depth-ignoring
	// ones come last to stay on top. Both lists keep scene order and are not sorted by distance.
	// An object with both properties is in the blended list only.
	for (const std::vector<CGraphicalObject*>* list : {&alphaBlended, &ignoringDepth})
	{
		for (CGraphicalObject* object : *list)
		{
			for (CMeshMaterial* part : *object->GetMeshParts())
			{
				place(*object);
				part->DrawSubset();
			}
		}
	}
}

// ---------------------------------------------------------------------------------------
// Presets

void CGraphics::SetDefaultRenderStates()
{
	// The baseline that the other presets change and ResetColorFactor partly restores. It is
	// applied at creation and after a reset, which returns a device to its own defaults.
	m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
	m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
	m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
	m_pDevice->SetRenderState(D3DRS_DITHERENABLE, 0);
	// Together with the comparison below, pixels with an alpha of 7 or less out of 255 are dropped
	// and 8 or more are drawn.
	m_pDevice->SetRenderState(D3DRS_ALPHAREF, 8);
	m_pDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
	m_pDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
	// With these factors the source simply replaces the target although blending is enabled; a
	// draw that wants transparency has to set its own factors.
	m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
	m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
	SMaterial material;
	material.diffuse = material.ambient = material.specular = SColorValue{1.0f, 1.0f, 1.0f, 1.0f};
	material.emissive = SColorValue{0.0f, 0.0f, 0.0f, 1.0f};
	material.power = 1.0f;
	m_pDevice->SetMaterial(material);
	// Taken from the stored flag, so wireframe mode survives a device reset.
	m_pDevice->SetRenderState(D3DRS_FILLMODE, m_Wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
	m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
	for (uint32_t stage = 0; stage < 4; ++stage)
	{
		m_pDevice->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
		m_pDevice->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
		m_pDevice->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
		m_pDevice->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
	}
	// The first stage with a disabled colour operation ends the texture chain, so only stage 0
	// works by default.
	for (uint32_t stage = 1; stage < 4; ++stage)
	{
		m_pDevice->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
		m_pDevice->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
	}
}

// Prepares flat drawing in pixels: the projection spans the width and height of the back buffer,
// so one unit is one pixel, and point filtering keeps texels sharp. Nothing is restored
// afterwards; later 3D drawing must set its transforms, depth states and filters itself.
void CGraphics::Begin2D()
{
	m_pDevice->SetViewport(m_DefaultViewport);
	m_pDevice->SetTransform(D3DTS_VIEW, m_DefaultView);
	m_pDevice->SetTransform(D3DTS_PROJECTION, m_DefaultProjection);
	m_pDevice->SetTexture(0, nullptr);
	m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
	m_pDevice->SetRenderState(D3DRS_ZENABLE, 0);
	m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
	m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
	m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
	m_pDevice->SetTransform(D3DTS_VIEW, CMatrix4x4::Identity());
	m_pDevice->SetTransform(D3DTS_PROJECTION, CMatrix4x4::OrthoRH(static_cast<float>(m_Resolution.first),
	                                                              static_cast<float>(m_Resolution.second), 0.0f,
	                                                              1.0f));
}

// Tints what is drawn next with a constant colour, either multiplied or added, until
// ResetColorFactor. For example, 0x80FF0000 with modulate and a texture keeps only the red channel
// and scales alpha by 128/255.
void CGraphics::SetColorFactor(uint32_t color, bool modulate, bool textured, bool alphaOnly)
{
	m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, color);
	m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
	m_pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
	m_pDevice->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
	if (alphaOnly)
	{
		// The texture's colour passes through unchanged and only its alpha is multiplied by the
		// factor's alpha, which suits fading.
		m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
		m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
		m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
		m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
		m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
		return;
	}
	if (textured)
	{
		// Stage 0 combines the texture with the vertex colour, which is what D3DTA_CURRENT means
		// in the first stage; stage 1 then applies the factor to that result.
		m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
		m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
		m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
		m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
		m_pDevice->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
		m_pDevice->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
		if (!modulate)
		{
			// Returns without setting the operations of stage 0, and so relies on the modulate
			// that SetDefaultRenderStates and ResetColorFactor leave there.
			m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
			return;
		}
	}
	else
	{
		m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_CURRENT);
		m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
		m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
		m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
		if (!modulate)
		{
			m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
			return;
		}
	}
	m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

// Puts stages 0 and 1 back to the values of SetDefaultRenderStates and makes the factor opaque
// white, which changes nothing when multiplied. Call it after drawing with SetColorFactor, or
// later draws stay tinted.
void CGraphics::ResetColorFactor()
{
	m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
	m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
	m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
	m_pDevice->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
	m_pDevice->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
	m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
	m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
	m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
	m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
}

void CGraphics::SetWireframe(bool wireframe)
{
	m_Wireframe = wireframe;
	m_pDevice->SetRenderState(D3DRS_FILLMODE, wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
}

// Enables vertex fog. Linear fog works with the start and end distances, the other modes with the
// density; the values that do not belong to the mode are ignored.
void CGraphics::SetFog(uint32_t color, uint32_t mode, bool range, float density, float start, float end)
{
	m_pDevice->SetRenderState(D3DRS_FOGENABLE, 1);
	m_pDevice->SetRenderState(D3DRS_FOGCOLOR, color);
	if (mode == D3DFOG_LINEAR)
	{
		m_pDevice->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
		// Render states are 32-bit integers, and these expect the bit pattern of the float, not
		// its converted value: 1.0f must arrive as 0x3F800000, not as 1.
		m_pDevice->SetRenderState(D3DRS_FOGSTART, __builtin_bit_cast(uint32_t, start));
		m_pDevice->SetRenderState(D3DRS_FOGEND, __builtin_bit_cast(uint32_t, end));
	}
	else
	{
		m_pDevice->SetRenderState(D3DRS_FOGVERTEXMODE, mode);
		m_pDevice->SetRenderState(D3DRS_FOGDENSITY, __builtin_bit_cast(uint32_t, density));
	}
	if (range)
		m_pDevice->SetRenderState(D3DRS_RANGEFOGENABLE, 1);
}

void CGraphics::SetFogRange(float start, float end)
{
	// Only remembered here; the device's fog states do not change until they are set.
	m_FogStart = start;
	m_FogEnd = end;
}

void CGraphics::SetAmbientColor(float red, float green, float blue, float alpha)
{
	m_AmbientColor[0] = red;
	m_AmbientColor[1] = green;
	m_AmbientColor[2] = blue;
	m_AmbientColor[3] = alpha;
}

// ---------------------------------------------------------------------------------------
// Diagnostics

void CGraphics::DumpRenderStates(bool writeFile)
{
	// Reads render states, the sampler states of stage 0 and selected texture stage states, and
	// writes them as text, replacing an earlier dump. States that the device refuses to return are
	// left out.
	std::ofstream file;
	if (writeFile)
		file.open("d3d_states.txt", std::ios::out | std::ios::trunc);
	int count = 0;
	const SRenderStateInfo* table = GetRenderStateTable(count);
	for (int i = 0; i < count; ++i)
	{
		uint32_t value = 0;
		if (Failed(m_pDevice->GetRenderState(table[i].id, &value)))
			continue;
		// Printed as a signed number, so 0xFFFFFFFF appears as -1 and float states appear as their
		// bit pattern.
		if (writeFile)
			file << table[i].name << ":\t\t" << static_cast<int32_t>(value) << "\n";
	}
	for (uint32_t state = 1; state <= 13; ++state)
	{
		uint32_t value = 0;
		if (Failed(m_pDevice->GetSamplerState(0, state, &value)))
			continue;
		if (writeFile)
			file << GetSamplerStateName(state) << ":\t\t" << static_cast<int32_t>(value) << "\n";
	}
	if (!writeFile)
		return;
	for (int i = 0; i < 9; ++i)
	{
		uint32_t value = 0;
		const uint32_t stage = static_cast<uint32_t>(TEXTURE_STAGE_DUMP[i][0] - '0');
		m_pDevice->GetTextureStageState(stage, TEXTURE_STAGE_DUMP_STATES[i], &value);
		file << TEXTURE_STAGE_DUMP[i] << ":\t\t" << static_cast<int32_t>(value) << "\n";
	}
}

// Call it after drawing and before Present: with D3DSWAPEFFECT_DISCARD the back buffer's contents
// are not guaranteed once it has been shown.
bool CGraphics::SaveScreenshot(const CString& fileName)
{
	CSurface* surface = nullptr;
	if (Failed(m_pDevice->GetBackBuffer(0, 0, 0, &surface)))
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Failed taking screenshot: " << fileName << "\n";
		return false;
	}
	const HRESULT result = D3DXSaveSurfaceToFile(fileName, D3DXIFF_BMP, surface, nullptr, nullptr);
	// Released before the result is tested, so the failure path does not leak the reference.
	SafeRelease(surface);
	if (Failed(result))
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Failed taking screenshot: " << fileName << "\n";
		return false;
	}
	return true;
}

void CGraphics::CreateShadowMap()
{
	ReleaseShadowMap();
	// Cleared first, so every early return below leaves shadows off; only the last line turns them
	// on, once the map, the effect and its technique are all usable.
	m_ShadowsEnabled = false;
	const int size = m_pSettings->GetShadowSize();
	SDisplayModeDx mode{};
	m_pDevice->GetDisplayMode(0, mode);
	SCaps caps;
	m_pDirect3D->GetDeviceCaps(static_cast<uint32_t>(m_Adapter), D3DDEVTYPE_HAL, caps);
	// Pixel shader versions carry 0xFFFF in the upper half and major and minor version below, so
	// this asks for 2.0: version 1.4 is 0xFFFF0104 and fails.
	if (caps.pixelShaderVersion < 0xFFFF0200u || size <= 0)
		return;
	// In order of preference: the first format the adapter accepts as a render-target texture is
	// used.
	static const uint32_t FORMATS[] = {D3DFMT_X1R5G5B5, D3DFMT_X4R4G4B4, D3DFMT_R16F, D3DFMT_R32F};
	uint32_t format = D3DFMT_UNKNOWN;
	for (uint32_t candidate : FORMATS)
	{
		if (m_pDirect3D->CheckDeviceFormat(static_cast<uint32_t>(m_Adapter), D3DDEVTYPE_HAL, mode.format,
		                                   D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, candidate) == D3D_OK)
		{
			format = candidate;
			break;
		}
	}
	if (format == D3DFMT_UNKNOWN)
		return;
	bool made = m_pDevice->CreateTexture(static_cast<uint32_t>(size), static_cast<uint32_t>(size), 1,
	                                     D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &m_pShadowMap) == D3D_OK;
	if (made)
		made = D3DXCreateEffectFromFile(m_pDevice, "gfx/FX/shadowmap.fx", m_pEffectPool, &m_pShadowEffect, nullptr) ==
		       D3D_OK;
	if (made)
		made = m_pShadowEffect->ValidateTechnique(m_pShadowEffect->GetCurrentTechnique()) == D3D_OK;
	if (!made)
	{
		// Drops whatever part was made, so the map and the effect exist together or not at all.
		ReleaseShadowMap();
		return;
	}
	m_ShadowsEnabled = true;
}

void CGraphics::ReleaseShadowMap()
{
	// m_ShadowsEnabled is left alone on purpose: the reset path needs it to know that the map
	// should come back.
	SafeRelease(m_pShadowMap);
	SafeRelease(m_pShadowEffect);
}

CMatrix4x4 CGraphics::GetShadowTextureMatrix(int size)
{
	// Maps clip space, -1 to 1, onto texture coordinates, 0 to 1, shifted by half a texel because
	// Direct3D 9 places pixel and texel centres differently. For size 1024 the offset is
	// 0.50048828, so x = -1 lands on 0.00048828. A size of 0 or less counts as 1, which avoids
	// dividing by zero.
	const float offset = 0.5f + 0.5f / static_cast<float>(size > 0 ? size : 1);
	CMatrix4x4 matrix = CMatrix4x4::Identity();
	matrix.m[0][0] = 0.5f;
	// Negative because clip space grows upwards and texture coordinates grow downwards.
	matrix.m[1][1] = -0.5f;
	matrix.m[2][2] = 16777216.0f;
	matrix.m[3][0] = offset;
	matrix.m[3][1] = offset;
	matrix.m[3][2] = -400000.0f;
	matrix.m[3][3] = 1.0f;
	return matrix;
}

void CGraphics::RenderShadowMap(CCameraView& view, CScene& scene, float zoom)
{
	if (!m_ShadowsEnabled || !m_pSettings->HasShadows() || !m_pShadowMap || !m_pShadowEffect)
		return;
	// Only the first light of the scene casts shadows.
	const std::vector<CLight*> lights = scene.GetLights();
	if (lights.empty() || !lights.front())
		return;
	// The light's space is fixed around the focus point: it does not follow the view's
	// camera yet.
	(void)view;
	CLight& light = *lights.front();
	static const CVector3 FOCUS{0.0f, 0.0f, 30.0f};
	// Sets the light's shadow view and projection. The receiver methods read the same matrices, so
	// this pass must run before them in the frame.
	light.FitShadowCamera(FOCUS, zoom);
	// A map surface that cannot be taken skips the pass: the casters are not drawn over
	// the current target.
	CSurface* surface = nullptr;
	if (m_pShadowMap->GetSurfaceLevel(0, &surface) != D3D_OK || !surface)
		return;
	CSurface* previous = nullptr;
	m_pDevice->GetRenderTarget(0, &previous);
	m_pDevice->SetRenderTarget(0, surface);
	// The device holds its own reference to the current target, so the one from GetSurfaceLevel
	// can go at once.
	surface->Release();
	// The screen's depth buffer need not match the map in size or sampling, so it is unbound. The
	// pass therefore runs with depth testing off and clears only the target.
	m_pDevice->SetDepthStencilSurface(nullptr);
	if (m_pDevice->BeginScene() == D3D_OK)
	{
		m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
		m_pDevice->SetRenderState(D3DRS_ZENABLE, 0);
		m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
		m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
		m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
		m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
		CEffect& effect = *m_pShadowEffect;
		effect.SetTechnique(effect.GetTechniqueByName("RenderShadow"));
		uint32_t passes = 0;
		effect.Begin(&passes, 0);
		effect.BeginPass(0);
		effect.CommitChanges();
		RenderObjects(scene, light.GetShadowView(), light.GetShadowProjection(), &effect, true);
		effect.CommitChanges();
		effect.EndPass();
		effect.End();
		m_pDevice->EndScene();
		m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
		m_pDevice->SetRenderState(D3DRS_ZENABLE, 1);
		m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
	}
	// Also reached when BeginScene fails, so the screen's surfaces always return. GetRenderTarget
	// added a reference to the previous target, which is released once it is bound again.
	m_pDevice->SetDepthStencilSurface(m_pDepthStencil);
	m_pDevice->SetRenderTarget(0, previous);
	SafeRelease(previous);
}

// Draws the scene a second time over the finished picture with the shadow map projected onto it.
// It needs the light matrices from RenderShadowMap and does nothing when shadows are off or the
// scene has no light.
void CGraphics::RenderShadowReceivers(CCameraView& view, CScene& scene)
{
	if (!m_ShadowsEnabled || !m_pSettings->HasShadows() || !m_pShadowMap)
		return;
	const std::vector<CLight*> lights = scene.GetLights();
	if (lights.empty() || !lights.front())
		return;
	const CLight& light = *lights.front();
	const CCamera& camera = view.GetCamera();
	// Without clearing, since this pass darkens the picture that is already there.
	BeginScene(false);
	m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
	m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
	m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	// The result is target * (1 - source): a source of 0.25 leaves 75 percent of the picture, and
	// black leaves it unchanged.
	m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
	m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
	m_pDevice->SetTexture(0, m_pShadowMap);
	m_pDevice->SetTransform(D3DTS_VIEW, camera.GetViewMatrix());
	m_pDevice->SetTransform(D3DTS_PROJECTION, camera.GetProjectionMatrix());
	// Camera space to the light's clip space, then to the map's texels.
	CMatrix4x4 toMap;
	// The texture coordinates are generated from camera-space positions, so the chain must first
	// undo the camera's view before it can enter the light's space.
	CMatrix4x4::Multiply(camera.GetInverseViewMatrix(), toMap, light.GetShadowView());
	// The result overwrites an operand, so Multiply has to allow its output to be one of its
	// inputs.
	CMatrix4x4::Multiply(toMap, toMap, light.GetShadowProjection());
	CMatrix4x4::Multiply(toMap, toMap, GetShadowTextureMatrix(m_pSettings->GetShadowSize()));
	m_pDevice->SetTransform(D3DTS_TEXTURE0, toMap);
	m_pDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
	// All four components are kept and the first ones are divided by the last for each pixel, as a
	// projected texture requires.
	m_pDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT4 | D3DTTFF_PROJECTED);
	RenderObjects(scene, camera.GetViewMatrix(), camera.GetProjectionMatrix(), nullptr, false);
	// From here on the projection and the blending are undone; otherwise the next textured draw
	// would still take its coordinates from camera-space positions.
	m_pDevice->SetTransform(D3DTS_TEXTURE0, CMatrix4x4::Identity());
	m_pDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
	m_pDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
	m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
	m_pDevice->EndScene();
}

// Sets up the states for drawing receivers and leaves the drawing to the caller. When it returns
// true, the effect pass may still be open, so EndShadowReceive must follow; when it returns false,
// nothing was changed.
bool CGraphics::BeginShadowReceive(const CCamera& camera, const CLight& light)
{
	if (!m_ShadowsEnabled || !m_pSettings->HasShadows())
		return false;
	m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
	m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
	m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
	m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
	if (m_pShadowEffect)
	{
		CEffect& effect = *m_pShadowEffect;
		effect.SetTechnique(effect.GetTechniqueByName("RenderShadowToScene"));
		uint32_t passes = 0;
		effect.Begin(&passes, 0);
		effect.BeginPass(0);
		// Set after BeginPass, so these values need a CommitChanges before a draw uses them;
		// RenderObjects does that for each object when it is given the effect.
		effect.SetTexture(effect.GetParameterByName(0, "ShadowTexture"), m_pShadowMap);
		effect.SetMatrix(effect.GetParameterByName(0, "ProjectionMatrix"), camera.GetProjectionMatrix());
	}
	else
	{
		m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
		m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
		m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
		m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
		m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
		m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
		m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
		m_pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
		m_pDevice->SetTexture(0, m_pShadowMap);
		m_pDevice->SetTransform(D3DTS_PROJECTION, camera.GetProjectionMatrix());
		m_pDevice->SetTransform(D3DTS_VIEW, camera.GetViewMatrix());
	}
	// Camera space to the light's clip space.
	CMatrix4x4 toLight;
	CMatrix4x4::Multiply(camera.GetInverseViewMatrix(), toLight, light.GetShadowView());
	CMatrix4x4::Multiply(toLight, toLight, light.GetShadowProjection());
	if (m_pShadowEffect)
	{
		// The effect receives the plain light clip-space matrix. Only the fixed-function path
		// below adds GetShadowTextureMatrix, because there the texture stage itself needs map
		// coordinates.
		m_pShadowEffect->SetMatrix(m_pShadowEffect->GetParameterByName(0, "ViewToLightProjectionMatrix"), toLight);
		return true;
	}
	CMatrix4x4::Multiply(toLight, toLight, GetShadowTextureMatrix(m_pSettings->GetShadowSize()));
	m_pDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
	m_pDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT4 | D3DTTFF_PROJECTED);
	m_pDevice->SetTransform(D3DTS_TEXTURE0, toLight);
	return true;
}

// Makes the same test as BeginShadowReceive, so the shadow setting must not change between the two
// calls, or an open effect pass would not be closed.
void CGraphics::EndShadowReceive()
{
	if (!m_ShadowsEnabled || !m_pSettings->HasShadows())
		return;
	if (m_pShadowEffect)
	{
		m_pShadowEffect->EndPass();
		m_pShadowEffect->End();
	}
	else
	{
		m_pDevice->SetTransform(D3DTS_TEXTURE0, CMatrix4x4::Identity());
		m_pDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
		m_pDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
		m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
		m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
	}
	m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
}

bool CGraphics::IsTextureFormatSupported(uint32_t format) const
{
	SDisplayModeDx mode{};
	m_pDevice->GetDisplayMode(0, mode);
	// Usage 0 asks about a plain texture; being accepted here does not mean that the format works
	// as a render target.
	return m_pDirect3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.format, 0, D3DRTYPE_TEXTURE, format) == D3D_OK;
}

// Searches the first display for the mode of exactly this size and depth with the highest refresh
// rate: of 60, 75 and 59 Hz it keeps 75. Returns false without SDL video or without a match.
bool FindBestDisplayMode(SDisplayModeDx& out, int width, int height, int bitsPerPixel)
{
	if (!SDL_WasInit(SDL_INIT_VIDEO))
		return false;
	SDL_DisplayMode current{};
	if (SDL_GetDesktopDisplayMode(0, &current) != 0)
		return false;
	bool found = false;
	uint32_t best = 0;
	const int count = SDL_GetNumDisplayModes(0);
	for (int i = 0; i < count; ++i)
	{
		SDL_DisplayMode mode{};
		if (SDL_GetDisplayMode(0, i, &mode) != 0)
			break;
		// SDL counts the bits in use here, not the storage: its RGB888 format takes four bytes but
		// counts as 24.
		if (mode.w != width || mode.h != height || int(SDL_BITSPERPIXEL(mode.format)) != bitsPerPixel)
			continue;
		found = true;
		if (static_cast<uint32_t>(mode.refresh_rate) > best)
		{
			best = static_cast<uint32_t>(mode.refresh_rate);
			out = SDisplayModeDx{static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h), best,
			                     D3DFMT_X8R8G8B8};
		}
	}
	return found;
}

void CGraphics::LoadMeshes(const CString& folder, const std::vector<CString>& names)
{
	// Usable once SetUpDevice has given the library its device.
	m_pAnimationLibrary->LoadFolder(folder, names);
}
