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

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class C2dObject;
struct SMeshBuffer;
struct SMeshBufferSource;
struct SPolygonStrip;
struct SStripBuffer;
struct SStripBufferSource;
class CCamera;
class CCameraView;
class CChartObject;
class CClock;
class CGraphicalObject;
class CPolylineObject;
class CLight;
class TCollisionObserver;
class CEffect;
class CEffectHandler;
class CEffectPool;
class CGraphicsSettings;
class CAnimationLibrary;
class CMeshMaterial;
class CObjectType;
class CGraphicalObject;
class CObjectGroup;
using CScene = CObjectGroup;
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

	// The ".gfx" files ------------------------------------------------------------------
	// A definition file is read as the body of the graphics object: "fonts",
	// "bitmapfonts", "spriteTypes", "lightTypes" and "objectTypes" each read a block of
	// definitions into their table; other keys are unexpected.
	void ReadToken(CReader& reader, int key) override;
	// The object for a definition keyword (unread), or null (recorded as unexpected).
	CPersistent* Create(CReader& reader, int key) override;
	// Reads one ".gfx" file whole.
	void ReadDefinitionFile(const CString& fileName);
	// Loads / unloads every sprite and object type of exactly this load type.
	void LoadTypes(int loadType);
	void UnloadTypes(int loadType);
	int GetFontCount() const { return m_FontTable.GetCount(); }
	int GetBitmapFontCount() const { return m_FontTable2.GetCount(); }
	int GetSpriteTypeCount() const { return m_SpriteTypeTable.GetCount(); }
	int GetLightTypeCount() const { return m_LightTypeTable.GetCount(); }
	int GetObjectTypeCount() const { return m_ObjectTypeTable.GetCount(); }
	CObjectType* GetFont(const CString& name) const;
	CObjectType* GetBitmapFont(const CString& name) const;
	CObjectType* GetLightType(const CString& name) const;
	// Every type of the sprite (or object) table, in table order.
	void ForEachSpriteType(const std::function<void(CObjectType&)>& function) const;
	void ForEachObjectType(const std::function<void(CObjectType&)>& function) const;
	void ForEachLightType(const std::function<void(CObjectType&)>& function) const;

	// Loading screen ---------------------------------------------------------------
	// Reads the definition file (which declares "FirstLoadingScreen"), shows that
	// picture in its own camera view and keeps it there until LoadAllTypes is done. The
	// bar's margins are in units of a 1024 x 768 screen.
	void ShowFirstLoadingScreen(const CString& fileName, int barLeft, int barBottom, int barHeight,
	                            uint32_t barColor);
	// Loads every type without a load type, growing the bar when the loading screen
	// shows (after every total / 50 types, or after every type when there are fewer
	// than 50), then removes the loading screen.
	void LoadAllTypes();
	bool IsLoadingScreenShown() const { return m_LoadingScreenShown; }
	// The bar's rectangle in pixels with n of total types loaded.
	SRect GetLoadingBarRect(int loaded, int total) const;

	// Camera views -------------------------------------------------------------------
	CCameraView* CreateCameraView(std::pair<uint16_t, uint16_t> position, std::pair<uint16_t, uint16_t> size,
	                              const CVector3& eye, const CVector3& lookAt, const CVector3& up, int projection,
	                              float fovOrWidth, float aspectOrHeight, float nearPlane, float farPlane,
	                              bool pickable);
	// Removes and deletes the view (only marks it while the views are walked); a view
	// that is not listed is left alone.
	void RemoveCameraView(CCameraView* view);
	const std::vector<CCameraView*>& GetCameraViews() const { return m_CameraViews; }
	// The first view, in creation order, that contains the point; null when none.
	CCameraView* GetCameraViewAt(float x, float y) const;
	float PickObject(CGraphicalObject& object, float x, float y, const CCameraView& view);
	CCameraView& GetDefaultCamera() { return *m_pDefaultCamera; }
	// The view of the scene being drawn, or null outside a scene pass.
	CCameraView* GetCurrentCameraView() const { return m_pCurrentCameraView; }
	void SetCurrentCameraView(CCameraView* view) { m_pCurrentCameraView = view; }

	// Frames ---------------------------------------------------------------------------
	// Draws one scene through the view: objects without mesh parts at once, mesh parts
	// batched by texture slot, then the alpha-blended and the depth-ignoring objects.
	void RenderScene(CCameraView& view, CScene& scene);
	void RenderFrame(CCameraView& view, CScene& scene, bool beginScene);
	void RenderViews(CCameraView& view);
	void RenderAllViews();
	// The 2D tree under the root (then the polygon strips) and under the overlay root.
	void Render2d(bool beginScene);
	void Render2dOverlay(bool beginScene);
	// Appends the visible objects of the sibling chain and of what hangs under it to the
	// drawing list (and those under the mouse to theirs); whether any was visible. An
	// object under which nothing was visible is marked quiet below and skipped from then
	// on, until something under it is shown or attached.
	bool Collect2dObjects(const CMatrix4x4& parent, C2dObject* first);
	void Render2dList();
	const std::vector<C2dObject*>& GetRenderList2d() const { return m_RenderList2d; }
	const std::vector<C2dObject*>& GetObjectsUnderMouse() const { return m_ObjectsUnderMouse; }
	C2dObject* GetRootObject() const { return m_pRootObject; }
	C2dObject* GetOverlayRoot() const { return m_pOverlayRoot; }
	float GetFramesPerSecond() const { return m_FramesPerSecond; }
	// One call of a frame-rate counter at the time now (ms): after more than a second
	// since its time stamp the rate is calls x 1000 / elapsed.
	struct SFrameRateCounter
	{
		int calls = 0;
		uint32_t stamp = 0;
	};
	void CountFrameRate(SFrameRateCounter& counter, uint32_t now);
	// The millisecond time of the frame-rate counters (SDL's unless replaced).
	static void SetMillisecondsFunction(std::function<uint32_t()> function);
	virtual void RenderSceneExtras();

	// Drawing into textures, and objects handed to a receiver ------------------------
	// Draws the scene through the view, then the 2D tree, into the named texture of the
	// texture handler (a render target, drawn without a depth buffer), and puts the
	// previous target back. False (logged) when there is no such texture or it cannot be
	// drawn into. The 2D tree drawn there is not hit-tested again.
	bool RenderToTexture(const CString& textureName, CScene& scene, CCameraView& view);
	// What CreateObjectFor hands a new object to, instead of a scene.
	class IObjectReceiver
	{
	public:
		virtual ~IObjectReceiver() = default;
		virtual void AddObject(CGraphicalObject* object) = 0;
	};
	// The creators of the object types whose instances take values of their own: the
	// animated map text type (an int, a text, an int, a float) and the arrow type (32
	// values: the placement matrix, then the start and end points and the rest).
	class IMapTextCreator
	{
	public:
		virtual ~IMapTextCreator() = default;
		virtual CGraphicalObject* CreateMapText(CGraphics& graphics, int value, const CString& text, int second,
		                                        float third) = 0;
	};
	class IArrowCreator
	{
	public:
		virtual ~IArrowCreator() = default;
		virtual CGraphicalObject* CreateArrow(CGraphics& graphics, const int32_t (&values)[32]) = 0;
	};
	// A new instance of the named object type handed to the receiver (when one is
	// given); null (logged with the name) for an unknown type or one that makes none.
	CGraphicalObject* CreateObjectFor(const CString& typeName, IObjectReceiver* receiver);
	// A new object made by the named type's own creator and added to the scene (when one
	// is given); null (logged with the name) for an unknown type or one without that
	// creator (as the placeholders of types not built yet are).
	CGraphicalObject* CreateObjectFor(const CString& typeName, CScene* scene, int value, const CString& text,
	                                  int second, float third);
	CGraphicalObject* CreateObjectFor(const CString& typeName, CScene* scene, const int32_t (&values)[32]);
	// A map text (a label lying flat on the map) of the named "mapTextType" at the
	// placement, handed to the receiver when one is given; null (logged with the name)
	// for an unknown type or one of another kind. colour is packed ARGB.
	CGraphicalObject* CreateMapText(const CString& typeName, IObjectReceiver* receiver, const CMatrix4x4& placement,
	                                const CString& text, uint32_t color, float size);

	// Objects --------------------------------------------------------------------------
	// A new sprite of the named type, last child of the overlay root (overlay), the
	// parent or the root; null (logged) for an unknown type.
	C2dObject* CreateSprite(const CString& typeName, C2dObject* parent, bool overlay, const CString& text);
	// A new sprite drawn with the settings of the named sprite type and a texture of its own
	// loaded from the file (CAnimatedSprite), last child of the parent or the root; null
	// (logged) for an unknown type. The type stays loaded while the sprite lives.
	C2dObject* CreateTexturedSprite(const CString& typeName, const CString& textureFile, C2dObject* parent);
	// A polyline (no points yet), last child of the parent or the root.
	C2dObject* CreateLineObject(C2dObject* parent);
	CPolylineObject* CreatePolylineObject(C2dObject* parent);
	CChartObject* CreateChartObject(C2dObject* parent);
	// A new instance of the named object type added to the scene; null (logged) for an
	// unknown type.
	CGraphicalObject* CreateObject(const CString& typeName, CScene* scene);
	// A text sprite: the sprite type of that name (made, as a text sprite type, when
	// there is none) with the text and its format values.
	C2dObject* CreateTextSprite(const CString& typeName, const CString& text, const CString& font,
	                            const CString& third, int a, int b, int c, int d, C2dObject* parent, int e, int f);
	// A light of the named light type, kept by the graphics object and added to the
	// scene when one is given; null (logged) for an unknown type.
	CLight* CreateLight(const CString& typeName, CScene* scene = nullptr);
	void DeleteLights();
	int GetLightCount() const { return static_cast<int>(m_Lights.size()); }
	// Removes every owned object now and deletes every font, sprite, object and light
	// type (the tables are emptied).
	void DeleteAllObjects();
	// Delete the named types that exist (object types release their resources first).
	void DeleteSpriteTypes(const std::vector<CString>& names);
	void DeleteObjectTypes(const std::vector<CString>& names);
	void DeleteLightTypes(const std::vector<CString>& names);
	int GetMaxActiveLights() const { return static_cast<int>(m_Caps.maxActiveLights & 0xFFFF); }
	// Hides and unlinks the object and drops its registration; deletes it now, or at the
	// next hit test when deferred.
	void RemoveObject(C2dObject* object, bool defer);
	void ForgetObject(C2dObject* object);
	// Hides the object, takes it out of its scene, drops its pick entry and deletes it.
	void DeleteObject(CGraphicalObject* object, CScene* scene);
	void AttachToRoot(C2dObject* object);
	void AttachToOverlay(C2dObject* object);
	void AttachObject(C2dObject* object, C2dObject* parent);
	// Places the object before the target (the root when null); a target without a
	// following sibling whose first child has none either gets the object as its last
	// child.
	void InsertObject(C2dObject* object, C2dObject* target);
	void DetachObject(CGraphicalObject* object);
	void HideAllObjects();
	int GetOwnedObjectCount() const { return static_cast<int>(m_OwnedObjects.size()); }
	int GetDeferredDeletionCount() const { return static_cast<int>(m_DeletionQueue.size()); }

	// Geometry buffers: new records the caller owns (null, logged, when the buffer
	// cannot be made), and the polygon strips drawn after the 2D tree.
	SStripBuffer* CreateStripBuffer(const SStripBufferSource& source);
	SMeshBuffer* CreateMeshBuffer(const SMeshBufferSource& source);
	void AddPolygonStrip(const std::vector<CVector3>& positions, int tag, const CMatrix4x4& transform);
	void RemovePolygonStrips(int tag);
	const std::vector<SPolygonStrip>& GetPolygonStrips() const { return m_StripBuffers; }

	// Timed objects: shown and started now; each frame they get the time since, and
	// those that say they are finished are deleted.
	void AddTimedObject(CGraphicalObject* object, CScene* container);
	void UpdateTimedObjects();
	int GetTimedObjectCount() const { return static_cast<int>(m_TimedObjects.size()); }

	// Hit test ---------------------------------------------------------------------------
	struct SRegistration
	{
		TCollisionObserver* observer = nullptr;
		CGraphicalObject* object = nullptr;
		bool marked = false;
	};
	void AddCollisionEntry(C2dObject* object, TCollisionObserver* observer);
	void AddCollisionEntryAfter(C2dObject* object, TCollisionObserver* observer, C2dObject* reference);
	void RemoveCollisionEntry(C2dObject* object, TCollisionObserver* observer);
	void ClearCollisionEntries() { m_CollisionEntries.clear(); }
	void AddPickEntry(CGraphicalObject* object, TCollisionObserver* observer);
	bool RemovePickEntry(TCollisionObserver* observer, CGraphicalObject* object);
	void ClearPickEntries();
	void AddMouseObserver(TCollisionObserver* observer);
	bool RemoveMouseObserver(TCollisionObserver* observer);
	// Deletes the deferred objects, then collects the observers under the point: the
	// nearest picked 3D object, the observers that contain the point, and the
	// registrations of the 2D objects under the mouse (top first); notifies them in the
	// reverse order and answers them.
	const std::vector<SRegistration>& HitTest(float x, float y);
	const std::vector<SRegistration>& GetHitObservers() const { return m_HitObservers; }
	int GetPickEntryCount() const;
	// While set, removals from the pick list only mark the entry (as during a walk).
	void SetPickEntriesWalked(bool walked);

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

	// Shadows: a square render-target texture that the casters are drawn into from the
	// light, and the effect of "gfx/FX/shadowmap.fx". They exist only while the device
	// can run them (pixel shader 2.0 and a render-target format of the four tried).
	void CreateShadowMap();
	void ReleaseShadowMap();
	bool AreShadowsEnabled() const { return m_ShadowsEnabled; }
	CTexture* GetShadowMap() const { return m_pShadowMap; }
	CEffect* GetShadowEffect() const { return m_pShadowEffect; }
	// Draws the scene's shadow casters from its first light into the shadow map (white
	// where nothing stands), with the light's space set for the view's camera around
	// the shadow focus point; nothing while shadows are off or the scene has no light.
	// The render target and depth buffer are those of before afterwards.
	void RenderShadowMap(CCameraView& view, CScene& scene, float zoom);
	// The receiving pass in one call, on the fixed-function path: the scene's objects are
	// drawn again in a scene of their own with the shadow map projected from the scene's
	// first light, darkening what that light cannot see; nothing while shadows are off
	// or the scene has no light. Alpha blending off, the usual blend factors and depth
	// writes on afterwards.
	void RenderShadowReceivers(CCameraView& view, CScene& scene);
	// Opens the pass that darkens what the light cannot see (the scene is drawn again
	// inside it); false, with nothing changed, while shadows are off.
	bool BeginShadowReceive(const CCamera& camera, const CLight& light);
	// Closes it: alpha blending off, the usual blend factors, depth writes on.
	void EndShadowReceive();
	// Whether the adapter takes textures of the format.
	bool IsTextureFormatSupported(uint32_t format) const;
	// The fixed-function pass's projective texture matrix for a shadow map of the side.
	static CMatrix4x4 GetShadowTextureMatrix(int size);

	CDevice* GetDevice() const { return m_pDevice; }
	CDirect3D* GetDirect3D() const { return m_pDirect3D; }
	CTextureHandler& GetTextureHandler() { return *m_pTextureHandler; }
	CEffectHandler& GetEffectHandler() { return *m_pEffectHandler; }
	CAnimationLibrary& GetAnimationLibrary() { return *m_pAnimationLibrary; }
	// Loads the ".x" files of the folder whose names begin with one of those listed (all
	// of them for an empty list) into the animation library.
	void LoadMeshes(const CString& folder, const std::vector<CString>& names);
	CEffectPool* GetEffectPool() const { return m_pEffectPool; }
	const SPresentParameters& GetPresentParameters() const { return m_PresentParameters; }
	const SCaps& GetCaps() const { return m_Caps; }
	int GetAdapter() const { return m_Adapter; }
	int GetBytesPerPixel() const { return m_BytesPerPixel; }
	CClock* GetClock() const { return m_pClock; }
	const char* GetBackendName() const;

private:
	void CreateDevice();
	// The phases of CreateDevice: the resolution asked for (a display mode's when full
	// screen or larger than the desktop), the presentation parameters, the log of what is
	// made, the device (on the first adapter of a performance monitor, on adapter 1 for
	// the debug monitor, else on the chosen one, full screen at the desktop's size when
	// the size asked for fails; the device layer's result), the state that depends on the
	// device, the shadow map and the default view with the frame's lists.
	void ChooseDeviceResolution();
	void FillPresentParameters();
	void ChooseMultiSampling();
	void LogDeviceChoice() const;
	HRESULT MakeDevice();
	void SetUpDevice();
	void SetUpShadows();
	void SetUpDefaultView();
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
	std::unique_ptr<CAnimationLibrary> m_pAnimationLibrary;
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
	CEffect* m_pShadowEffect = nullptr;
	CHashTable<CObjectType> m_SpriteTypeTable;
	CHashTable<CObjectType> m_ObjectTypeTable;
	CHashTable<CObjectType> m_FontTable;
	CHashTable<CObjectType> m_FontTable2;
	CHashTable<CObjectType> m_LightTypeTable;

	void ReadTypeBlock(CReader& reader, CHashTable<CObjectType>& table);
	void DrawLoadingBar(int loaded, int total, bool withPicture);
	void Set2dState(bool overlay);
	void DrawMeshPart(CGraphicalObject& object, int shaderIndex);
	void LogTechniqueFailure(CEffect* effect, const CString& technique);

	// Loading screen.
	bool m_LoadingScreenShown = false;
	int m_LoadingBarLeft = 0;
	int m_LoadingBarBottom = 0;
	int m_LoadingBarHeight = 0;
	uint32_t m_LoadingBarColor = 0;
	CCameraView* m_pLoadingCameraView = nullptr;
	CScene* m_pLoadingScene = nullptr;
	CGraphicalObject* m_pLoadingScreenObject = nullptr;

	// Views and frames.
	std::vector<CCameraView*> m_CameraViews;
	bool m_WalkingCameraViews = false;
	std::unique_ptr<CCameraView> m_pDefaultCamera;
	CCameraView* m_pCurrentCameraView = nullptr;
	C2dObject* m_pRootObject = nullptr;
	C2dObject* m_pOverlayRoot = nullptr;
	std::vector<C2dObject*> m_RenderList2d;
	std::vector<C2dObject*> m_ObjectsUnderMouse;
	struct SBatchEntry
	{
		int slot;
		int order;
		CGraphicalObject* object;
		int shader;
	};
	std::vector<SBatchEntry> m_TextureBatch;
	std::vector<CGraphicalObject*> m_AlphaQueue;
	std::vector<CGraphicalObject*> m_NoDepthQueue;
	std::set<std::pair<const CEffect*, std::string>> m_FailedTechniques;
	float m_FramesPerSecond = 0.0f;
	SFrameRateCounter m_FrameRateOfFrames;
	SFrameRateCounter m_FrameRateOfViews;
	SFrameRateCounter m_FrameRateOfAllViews;
	float m_MouseX = 0.0f;
	float m_MouseY = 0.0f;

	// Objects and registrations.
	std::vector<C2dObject*> m_OwnedObjects;
	std::deque<C2dObject*> m_DeletionQueue; // newest first
	std::vector<SRegistration> m_CollisionEntries;
	std::list<SRegistration> m_PickEntries;
	bool m_WalkingPickEntries = false;
	std::list<SRegistration> m_MouseObservers;
	std::vector<SRegistration> m_HitObservers;
	struct STimedObject
	{
		CGraphicalObject* object;
		CScene* container;
		float start;
		bool marked;
	};
	std::list<STimedObject> m_TimedObjects;
	std::vector<SPolygonStrip> m_StripBuffers;
	std::list<CLight*> m_Lights; // oldest first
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
