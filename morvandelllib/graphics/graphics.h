#pragma once
// CGraphics: the single owner of the graphics device. Made once at start-up on the
// game window with the graphics settings, it creates the device (falling back to the
// desktop resolution when a full-screen device cannot be made), and owns what depends
// on it: the texture handler, the effect handler and the shared effect pool, the
// object and sprite types, and the list of managers told when the device is lost and
// reset. CGraphics::GetInstance reaches it.
//
// A frame of a screen:
//
//     if (graphics->HandleLostDevice())      // false while the device is lost
//     {
//         graphics->BeginScene(true);        // and clear to opaque black
//         ... draw ...
//         graphics->EndScene();
//         graphics->Present();
//     }
//
// When no device at all can be made, the constructor throws CException with "Failed
// to create a graphics device.\nExiting." and the game ends with a non-zero code.

#include "core/string.h"
#include "files/persistent.h"
#include "graphics/device.h"
#include "graphics/hashtable.h"
#include "graphics/mathtypes.h"

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CClock;
class CEffect;
class CEffectHandler;
class CEffectPool;
class CGraphicsSettings;
class CMeshLibrary;
class CMeshMaterial;
class CObjectType;
class CGraphicalObject;
class CScene;
class CTextureHandler;
struct SDL_Window;

// Told before the device is reset (release what depends on it) and after (recreate it).
class CLostDeviceInterface
{
public:
	virtual ~CLostDeviceInterface();
	virtual void OnLostDevice();
	virtual void OnResetDevice();
};

class CGraphics : public CFactory, public CPersistent
{
public:
	// The device layer is made for the back end the program uses (ResolveRenderer)
	// unless one is given (tests give the null back end with a profile); the graphics
	// object takes its reference.
	CGraphics(SDL_Window* window, CGraphicsSettings* settings, CDirect3D* direct3D = nullptr);
	~CGraphics() override;
	CGraphics(const CGraphics&) = delete;
	CGraphics& operator=(const CGraphics&) = delete;

	static CGraphics* GetInstance();

	// The wait of a lost device (SDL_Delay unless replaced; tests count the calls).
	static void SetSleepFunction(std::function<void(int)> sleep);

	// CFactory: the object types of the ".gfx" files are made by later work.
	virtual void RenderSceneExtras();

	void RegisterLostDeviceInterface(CLostDeviceInterface* object);
	void UnregisterLostDeviceInterface(CLostDeviceInterface* object);
	CObjectType* FindObjectType(const CString& name) const;
	CObjectType* GetSpriteType(const CString& name) const;
	bool HasSpriteType(const CString& name) const { return GetSpriteType(name) != nullptr; }
	// Enters an object or sprite type (owned from now on).
	void AddObjectType(CObjectType* type);
	void AddSpriteType(CObjectType* type);
	int LoadTexture(const CString& name);

	// Loss and reset.
	bool HandleLostDevice();
	void Reset(std::pair<int, int> displayMode, int refreshRate, bool fullScreen);
	CString GetVideoMemoryReport();
	void ReleaseDeviceResources();
	void RestoreDeviceResources();

	// Frames.
	void BeginScene(bool clear);
	void Clear();
	void ClearToColor(uint8_t red, uint8_t green, uint8_t blue);
	void ClearDepth();
	void EndScene();
	HRESULT Present();
	bool IsDeviceReady() const { return m_DeviceReady; }
	int GetFrameCount() const { return m_FrameCount; }
	bool HasResetOccurred() const { return m_ResetOccurred; }
	void SetResetOccurred(bool occurred) { m_ResetOccurred = occurred; }
	void ReleaseBackBuffers();
	void AcquireBackBuffers();
	void EnableDepthWrite(bool enable);
	void EnableDepthTest(bool enable);
	void SetWorldTransform(const CMatrix4x4& matrix);
	std::pair<int, int> GetResolution() const { return m_Resolution; }
	CGraphicsSettings* GetSettings() const { return m_pSettings; }
	void SetGamma(float factor);
	// Writes one pixel into the back buffer; outside it nothing is written.
	void PutPixel(uint32_t color, int x, int y);
	int GetManagedMemoryKB();

	// Draws every shown object of the scene with the view and projection (and the
	// effect's "WorldViewMatrix" and "ProjectionMatrix" when one is given): objects
	// without mesh parts draw themselves in scene order; mesh parts go in batches by
	// texture slot, ascending (untextured first); alpha-blended objects follow, then
	// those that ignore depth.
	void RenderObjects(CScene& scene, const CMatrix4x4& view, const CMatrix4x4& projection, CEffect* effect,
	                   bool pass);
	// The registered mesh materials, by index (object types append to it when they load).
	std::vector<CMeshMaterial*>& GetMeshShaders() { return m_MeshShaders; }

	// Presets.
	void SetDefaultRenderStates();
	void Begin2D();
	void SetColorFactor(uint32_t color, bool modulate, bool textured, bool alphaOnly);
	void ResetColorFactor();
	void SetWireframe(bool wireframe);
	bool IsWireframe() const { return m_Wireframe; }
	void SetFog(uint32_t color, uint32_t mode, bool range, float density, float start, float end);
	void SetFogRange(float start, float end);
	// Red, green, blue, alpha.
	void SetAmbientColor(float red, float green, float blue, float alpha);
	const float* GetAmbientColor() const { return m_AmbientColor; }

	// Diagnostics.
	void DumpRenderStates(bool writeFile);
	// Saves back buffer 0 as a BMP; false (logged) when it cannot be written.
	bool SaveScreenshot(const CString& fileName);

	// Shadows (later work); off until then.
	void CreateShadowMap();
	void ReleaseShadowMap();
	bool AreShadowsEnabled() const { return m_ShadowsEnabled; }

	CDevice* GetDevice() const { return m_pDevice; }
	CDirect3D* GetDirect3D() const { return m_pDirect3D; }
	CTextureHandler& GetTextureHandler() { return *m_pTextureHandler; }
	CEffectHandler& GetEffectHandler() { return *m_pEffectHandler; }
	CEffectPool* GetEffectPool() const { return m_pEffectPool; }
	const SPresentParameters& GetPresentParameters() const { return m_PresentParameters; }
	const SCaps& GetCaps() const { return m_Caps; }
	int GetAdapter() const { return m_Adapter; }
	int GetBytesPerPixel() const { return m_BytesPerPixel; }
	CClock* GetClock() const { return m_pClock; }
	const char* GetBackendName() const;

private:
	void CreateDevice();
	void ChooseMultiSampling();
	void ApplyChannelBits(uint32_t format);

	SDL_Window* m_pWindow;
	CDirect3D* m_pDirect3D = nullptr;
	CDevice* m_pDevice = nullptr;
	int m_Adapter = 0;
	SPresentParameters m_PresentParameters;
	CSurface* m_pBackBuffer = nullptr;
	CSurface* m_pDepthStencil = nullptr;
	bool m_DeviceReady = true;
	bool m_ResetOccurred = false;
	SCaps m_Caps;
	int m_RedBits = 0;
	int m_GreenBits = 0;
	int m_BlueBits = 0;
	int m_AlphaBits = 0;
	int m_BytesPerPixel = 0;
	std::pair<int, int> m_Resolution{0, 0};
	std::pair<int, int> m_Desktop{0, 0};
	bool m_FullScreen = false;
	CGraphicsSettings* m_pSettings;
	CEffectPool* m_pEffectPool = nullptr;
	std::vector<CLostDeviceInterface*> m_LostDeviceInterfaces;
	int m_FrameCount = 0;
	CClock* m_pClock = nullptr;
	bool m_Wireframe = false;
	float m_AmbientColor[4] = {};
	float m_FogStart = 0.0f;
	float m_FogEnd = 0.0f;
	std::unique_ptr<CTextureHandler> m_pTextureHandler;
	std::unique_ptr<CEffectHandler> m_pEffectHandler;
	std::unique_ptr<CMeshLibrary> m_pMeshLibrary;
	std::vector<CMeshMaterial*> m_MeshShaders;
	// RenderObjects' lists, one set per nesting depth (an object's own drawing may draw
	// a scene), kept between calls so that a frame allocates nothing once they grew.
	struct SRenderBatchEntry
	{
		int slot;
		uint32_t order;
		CGraphicalObject* object;
		int index;
	};
	struct SRenderObjectsScratch
	{
		std::vector<SRenderBatchEntry> batches;
		std::vector<CGraphicalObject*> alphaBlended;
		std::vector<CGraphicalObject*> ignoringDepth;
	};
	std::deque<SRenderObjectsScratch> m_RenderScratch;
	size_t m_RenderDepth = 0;
	bool m_ShadowsEnabled = false;
	CTexture* m_pShadowMap = nullptr;
	CHashTable<CObjectType> m_SpriteTypeTable;
	CHashTable<CObjectType> m_ObjectTypeTable;
	// The default camera view's matrices and viewport (identity until camera views exist).
	CMatrix4x4 m_DefaultView;
	CMatrix4x4 m_DefaultProjection;
	SViewport m_DefaultViewport;
};

// Per-frame counters of drawn objects, reset by BeginScene.
extern int g_DrawnObjects2d;
extern int g_DrawnObjects3d;

// The mode of the primary display with that size and depth and the highest refresh
// rate (the first among equals); false when none matches.
bool FindBestDisplayMode(SDisplayModeDx& out, int width, int height, int bitsPerPixel);
