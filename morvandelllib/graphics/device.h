#pragma once
// The graphics device layer's front: CDirect3D (the adapters of a back end and the
// factory of devices) and CDevice (one device on one window), with the resource
// classes it creates. The front validates every call and keeps every piece of state
// itself, so that a Get* query answers the same on every back end; the back end
// (IDeviceBackend: OpenGL 3.3 core, or null) only carries out clears, draws, uploads
// and presents.
//
//     CDirect3D* direct3D = CDirect3D::Create(ERenderer::Null);
//     CDevice* device = nullptr;
//     direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, params, &device);
//     device->BeginScene(); device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
//     device->EndScene(); device->Present();
//     SafeRelease(device); SafeRelease(direct3D);
//
// Resources are reference counted (AddRef, Release). Holders keep one pointer per
// reference and release it through SafeRelease, which nulls the pointer: a second
// release by the same holder is then a no-op. Resources of the default pool count as
// "alive" until their last release; Reset refuses (D3DERR_INVALIDCALL) while any is,
// as the system this layer stands in for does, so a leak shows at the next reset.
// Resources do not keep their device alive: they are released before it.

#include "graphics/dxtypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDevice;
class CEffect;
class IDeviceBackend;
class IAdapterSource;
struct SDL_Window;

enum class ERenderer
{
	Auto,
	OpenGl,
	Null,
};

// Reference counting shared by the device objects.
class CUnknown
{
public:
	CUnknown() = default;
	CUnknown(const CUnknown&) = delete;
	CUnknown& operator=(const CUnknown&) = delete;
	uint32_t AddRef() { return ++m_References; }
	// One reference less; the object is deleted at none.
	uint32_t Release();
	uint32_t GetReferenceCount() const { return m_References; }

protected:
	virtual ~CUnknown();

private:
	uint32_t m_References = 1;
};

// Releases the object when the pointer holds one and nulls the pointer.
template <typename T>
void SafeRelease(T*& object)
{
	if (object)
	{
		object->Release();
		object = nullptr;
	}
}

// A resource of a device: its type, pool and the bytes it holds (for the resource
// manager's statistics).
class CResource : public CUnknown
{
public:
	EResourceType GetType() const { return m_Type; }
	EPool GetPool() const { return m_Pool; }
	uint64_t GetByteSize() const { return m_ByteSize; }
	CDevice* GetDevice() const { return m_pDevice; }
	// The back end's own object (a GL name or a null-back-end record).
	uint32_t GetBackendHandle() const { return m_BackendHandle; }
	void SetBackendHandle(uint32_t handle) { m_BackendHandle = handle; }

protected:
	CResource(CDevice* device, EResourceType type, EPool pool, uint64_t bytes);
	~CResource() override;

	CDevice* m_pDevice;
	EResourceType m_Type;
	EPool m_Pool;
	uint64_t m_ByteSize;
	uint32_t m_BackendHandle = 0;
};

struct SLockedRect
{
	int32_t pitch = 0;
	void* bits = nullptr;
};

struct SSurfaceDesc
{
	uint32_t format = D3DFMT_UNKNOWN;
	EResourceType type = D3DRTYPE_SURFACE;
	uint32_t usage = 0;
	EPool pool = D3DPOOL_DEFAULT;
	uint32_t width = 0;
	uint32_t height = 0;
};

class CTexture;

// A 2D image: a texture level, the back buffer, the depth buffer or an off-screen
// plain surface. Its pixels are 32-bit ARGB (A8R8G8B8 or X8R8G8B8), rows top first.
class CSurface : public CResource
{
public:
	enum class EKind
	{
		Plain,
		TextureLevel,
		BackBuffer,
		DepthStencil,
	};
	const SSurfaceDesc& GetDesc() const { return m_Desc; }
	EKind GetKind() const { return m_Kind; }
	// Locks the whole surface (the rectangle is not supported: null only). A back
	// buffer's pixels are read from the back end first.
	HRESULT LockRect(SLockedRect& locked, const SRect* rect, uint32_t flags);
	// A back buffer's pixels go back to the back end; a texture level uploads.
	HRESULT UnlockRect();
	std::vector<uint32_t>& GetPixels() { return m_Pixels; }
	const std::vector<uint32_t>& GetPixels() const { return m_Pixels; }
	// The texture a level surface belongs to (null for the others) and its level.
	CTexture* GetOwner() const { return m_pOwner; }
	uint32_t GetLevel() const { return m_Level; }
	// A level of a texture made with D3DUSAGE_RENDERTARGET: the device can draw into it.
	bool IsTextureTarget() const;

private:
	friend class CDevice;
	friend class CTexture;
	CSurface(CDevice* device, EKind kind, const SSurfaceDesc& desc, CTexture* owner, uint32_t level);
	~CSurface() override;

	EKind m_Kind;
	SSurfaceDesc m_Desc;
	CTexture* m_pOwner;
	uint32_t m_Level;
	bool m_Locked = false;
	std::vector<uint32_t> m_Pixels;
};

// A texture: 2D (levels of one image) or volume (slices of a 3D image). Every level
// keeps a CPU copy of its pixels (32-bit ARGB, rows top first), so a managed texture
// survives a lost device and can be read back.
class CTexture : public CResource
{
public:
	bool IsVolume() const { return m_Depth > 0; }
	bool IsRenderTarget() const { return (m_Usage & D3DUSAGE_RENDERTARGET) != 0; }
	uint32_t GetLevelCount() const { return static_cast<uint32_t>(m_Levels.size()); }
	HRESULT GetLevelDesc(uint32_t level, SSurfaceDesc& desc) const;
	uint32_t GetWidth() const { return m_Width; }
	uint32_t GetHeight() const { return m_Height; }
	// The number of slices of a volume texture; 0 for a 2D texture.
	uint32_t GetDepth() const { return m_Depth; }
	uint32_t GetFormat() const { return m_Format; }
	uint32_t GetUsage() const { return m_Usage; }
	// Locks a level (rect null) or a rectangle of a 2D level (rect inside the level):
	// bits point at the rectangle's top left texel, pitch is the level's row (4 bytes a
	// texel; 1 for D3DFMT_L8, whose ARGB copy the unlock fills from the bytes). The unlock
	// sends the locked texels to the back end (D3DLOCK_NOOVERWRITE: see dxtypes.h).
	HRESULT LockRect(uint32_t level, SLockedRect& locked, const SRect* rect, uint32_t flags);
	HRESULT UnlockRect(uint32_t level);
	// A reference to level's surface (released by the caller).
	HRESULT GetSurfaceLevel(uint32_t level, CSurface** surface);
	// The pixels of a level: width x height (x depth for a volume) ARGB values.
	const std::vector<uint32_t>& GetLevelPixels(uint32_t level) const { return m_Levels[level]; }
	std::vector<uint32_t>& GetLevelPixels(uint32_t level) { return m_Levels[level]; }
	uint32_t GetLevelWidth(uint32_t level) const;
	uint32_t GetLevelHeight(uint32_t level) const;

private:
	friend class CDevice;
	CTexture(CDevice* device, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
	         uint32_t format, EPool pool);
	~CTexture() override;

	uint32_t m_Width;
	uint32_t m_Height;
	uint32_t m_Depth;
	uint32_t m_Usage;
	uint32_t m_Format;
	std::vector<std::vector<uint32_t>> m_Levels;
	// D3DFMT_L8: the bytes a lock hands out, per level; the unlock widens the locked
	// rows into the ARGB copy (grey, alpha 255).
	std::vector<std::vector<uint8_t>> m_Luminance;
	struct SLevelLock
	{
		bool locked = false;
		bool partial = false;
		SRect rect;
		uint32_t flags = 0;
	};
	std::vector<SLevelLock> m_LevelLocks;
};

// A vertex or index buffer: bytes with a CPU copy; a lock hands out the copy, the
// unlock passes it to the back end.
class CBuffer : public CResource
{
public:
	HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
	HRESULT Unlock();
	uint32_t GetSize() const { return static_cast<uint32_t>(m_Data.size()); }
	uint32_t GetFVF() const { return m_FVF; }
	uint32_t GetFormat() const { return m_Format; }
	uint32_t GetUsage() const { return m_Usage; }
	const uint8_t* GetData() const { return m_Data.data(); }

private:
	friend class CDevice;
	CBuffer(CDevice* device, EResourceType type, uint32_t size, uint32_t usage, uint32_t fvf, uint32_t format,
	        EPool pool);
	~CBuffer() override;

	std::vector<uint8_t> m_Data;
	uint32_t m_Usage;
	uint32_t m_FVF;
	uint32_t m_Format;
	bool m_Locked = false;
	// The range the lock gave out (size 0: to the end), told to the back end on unlock.
	uint32_t m_LockOffset = 0;
	uint32_t m_LockSize = 0;
};

using CVertexBuffer = CBuffer;
using CIndexBuffer = CBuffer;

// The resource-manager query: totals of the device's managed resources by type.
class CQuery : public CUnknown
{
public:
	HRESULT Issue(uint32_t flags);
	// D3D_OK with the statistics once issued; S_FALSE before.
	HRESULT GetData(SResourceManagerInfo* data, uint32_t size, uint32_t flags);

private:
	friend class CDevice;
	explicit CQuery(CDevice* device) : m_pDevice(device) {}
	~CQuery() override;
	CDevice* m_pDevice;
	bool m_Issued = false;
};

constexpr uint32_t D3DQUERYTYPE_RESOURCEMANAGER = 5;
constexpr uint32_t D3DISSUE_END = 1;
constexpr uint32_t D3DGETDATA_FLUSH = 1;

// Everything a draw depends on, kept by the front and read by the back end.
struct SDeviceState
{
	uint32_t renderStates[RENDER_STATE_LIMIT] = {};
	uint32_t samplerStates[MAX_TEXTURE_STAGES][SAMPLER_STATE_LIMIT] = {};
	uint32_t stageStates[MAX_TEXTURE_STAGES][TEXTURE_STAGE_STATE_LIMIT] = {};
	CMatrix4x4 world[4];
	CMatrix4x4 view;
	CMatrix4x4 projection;
	CMatrix4x4 textureTransforms[MAX_TEXTURE_STAGES];
	SViewport viewport;
	SRect scissor;
	SMaterial material;
	SLight lights[MAX_LIGHTS];
	bool lightEnabled[MAX_LIGHTS] = {};
	CTexture* textures[MAX_TEXTURE_STAGES] = {};
	uint32_t fvf = 0;
	// The vertex declaration set last (not held), or null.
	CUnknown* vertexDeclaration = nullptr;
	CBuffer* streamSource = nullptr;
	uint32_t streamOffset = 0;
	uint32_t streamStride = 0;
	CBuffer* indices = nullptr;
	// Render target 0: the back buffer or a level of a render-target texture. The
	// depth-stencil surface may be none (no depth test then).
	CSurface* renderTarget = nullptr;
	CSurface* depthStencil = nullptr;
	// The effect pass that draws, or null for the fixed-function path.
	CEffect* activeEffect = nullptr;
	// Counted up by every call that changes what a draw depends on: the transforms
	// (world, view, projection, texture) in their own count, everything else in the
	// other. A back end that sees both unchanged since its last draw knows that the
	// state is the same (the stream source and the indices are not counted: a draw
	// carries its bytes).
	uint64_t serial = 0;
	uint64_t transformSerial = 0;
};

// One draw as the back end receives it: the vertices (and indices) as bytes.
struct SDrawCall
{
	EPrimitiveType primitiveType = D3DPT_TRIANGLELIST;
	uint32_t primitiveCount = 0;
	uint32_t vertexCount = 0;
	const uint8_t* vertices = nullptr;
	uint32_t stride = 0;
	const void* indices = nullptr;
	uint32_t indexCount = 0;
	bool indices32 = false;
	// The device's buffers the bytes lie in and their byte offsets there, or null for
	// bytes of the caller's own (the UP draws): a back end may keep a buffer's bytes on
	// its side and draw from them in place of the bytes.
	CBuffer* vertexBuffer = nullptr;
	uint32_t vertexOffset = 0;
	CBuffer* indexBuffer = nullptr;
	uint32_t indexOffset = 0;
};

// What the back end does for the front.
class IDeviceBackend
{
public:
	virtual ~IDeviceBackend();
	virtual const char* GetName() const = 0;
	// Makes the presentation surface for the parameters (size 0: the window's).
	virtual HRESULT Initialise(const SPresentParameters& parameters, uint32_t& width, uint32_t& height) = 0;
	virtual HRESULT Reset(const SPresentParameters& parameters, uint32_t& width, uint32_t& height) = 0;
	virtual void Clear(uint32_t flags, D3DCOLOR color, float z, uint32_t stencil, const SDeviceState& state,
	                   const SRect* rects, uint32_t rectCount) = 0;
	virtual void Draw(const SDrawCall& draw, const SDeviceState& state) = 0;
	virtual HRESULT Present() = 0;
	// The back buffer's pixels as ARGB, rows top first.
	virtual void ReadBackBuffer(std::vector<uint32_t>& pixels) = 0;
	virtual void WriteBackBuffer(const std::vector<uint32_t>& pixels) = 0;
	// A level of a render-target texture as ARGB, rows top first.
	virtual void ReadRenderTarget(CTexture& texture, uint32_t level, std::vector<uint32_t>& pixels) = 0;
	virtual void SetGammaRamp(const SGammaRamp& ramp) = 0;
	virtual void CreateTexture(CTexture& texture) = 0;
	virtual void UploadTexture(CTexture& texture, uint32_t level) = 0;
	// Sends a rectangle of a 2D level (inside the level); noOverwrite: the draws still
	// waiting do not read it (D3DLOCK_NOOVERWRITE). By default the whole level goes.
	virtual void UploadTextureRect(CTexture& texture, uint32_t level, const SRect& rect, bool noOverwrite)
	{
		(void)rect;
		(void)noOverwrite;
		UploadTexture(texture, level);
	}
	virtual void DestroyTexture(CTexture& texture) = 0;
	// A buffer's bytes changed in a range (size 0: to its end), or the buffer goes. Only
	// for a buffer the back end gave a handle (one it keeps a copy of); by default none.
	virtual void UpdateBuffer(CBuffer& buffer, uint32_t offset, uint32_t size)
	{
		(void)buffer;
		(void)offset;
		(void)size;
	}
	virtual void DestroyBuffer(CBuffer& buffer) { (void)buffer; }
	// Prepares an effect's programs; false with the compiler's messages.
	virtual bool CompileEffect(CEffect& effect, CString& messages) = 0;
	virtual void DestroyEffect(CEffect& effect) = 0;
	// Sets the vsync of the presentation.
	virtual void SetSwapInterval(bool vsync) = 0;
	// Draws handed to the driver since the back end was made (consecutive draws that
	// the back end joins count once).
	virtual uint64_t GetDriverDrawCount() const = 0;
	// False when the back end has no memory for a new vertex or index buffer.
	virtual bool CanCreateBuffers() const { return true; }
};

// The adapters a back end offers and the devices it makes.
class IAdapterSource
{
public:
	virtual ~IAdapterSource();
	virtual uint32_t GetAdapterCount() = 0;
	virtual bool GetAdapterIdentifier(uint32_t adapter, SAdapterIdentifier& identifier) = 0;
	virtual std::vector<SDisplayModeDx> GetModes(uint32_t adapter) = 0;
	virtual SDisplayModeDx GetCurrentMode(uint32_t adapter) = 0;
	// Highest quality level + 1 for the sample count, 0 when unsupported.
	virtual uint32_t GetMultiSampleQualityLevels(uint32_t adapter, uint32_t samples, bool windowed) = 0;
	virtual bool SupportsFormat(uint32_t format) = 0;
	virtual SCaps GetCaps(uint32_t adapter) = 0;
	// Bytes of video memory; 0 when unknown.
	virtual uint64_t GetVideoMemory() = 0;
	// A back end on the window, or null (with the reason in the log) when none can be made.
	virtual std::unique_ptr<IDeviceBackend> CreateBackend(uint32_t adapter, SDL_Window* window,
	                                                      const SPresentParameters& parameters) = 0;
	// Does the device support the query of managed resources.
	virtual bool SupportsResourceQuery() = 0;
};

class CDirect3D : public CUnknown
{
public:
	// The back end asked for (Auto: as ResolveRenderer). Over OpenGL, devices cannot be
	// made where no GL 3.3 core context can.
	static CDirect3D* Create(ERenderer renderer);
	// A direct3D over a given adapter source (the null back end's profile in tests).
	explicit CDirect3D(std::unique_ptr<IAdapterSource> source, ERenderer renderer);

	ERenderer GetRenderer() const { return m_Renderer; }
	uint32_t GetAdapterCount();
	HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags, SAdapterIdentifier& identifier);
	uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format);
	HRESULT EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t mode, SDisplayModeDx& displayMode);
	HRESULT GetAdapterDisplayMode(uint32_t adapter, SDisplayModeDx& displayMode);
	HRESULT CheckDeviceMultiSampleType(uint32_t adapter, uint32_t deviceType, uint32_t format, bool windowed,
	                                   uint32_t multiSampleType, uint32_t* qualityLevels);
	HRESULT CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat, uint32_t usage,
	                          uint32_t resourceType, uint32_t checkFormat);
	HRESULT GetDeviceCaps(uint32_t adapter, uint32_t deviceType, SCaps& caps);
	// Bytes of video memory (the GL vendor's query, or the profile's); 0 when unknown.
	uint64_t GetAvailableVideoMemory();
	HRESULT CreateDevice(uint32_t adapter, uint32_t deviceType, SDL_Window* window, uint32_t behaviourFlags,
	                     SPresentParameters& parameters, CDevice** device);
	IAdapterSource& GetSource() { return *m_pSource; }

private:
	~CDirect3D() override;
	std::unique_ptr<IAdapterSource> m_pSource;
	ERenderer m_Renderer;
};

class CDevice : public CUnknown
{
public:
	// Frame and life.
	HRESULT TestCooperativeLevel();
	HRESULT Reset(SPresentParameters& parameters);
	HRESULT BeginScene();
	HRESULT EndScene();
	HRESULT Present();
	// Honours the viewport and, when the scissor test is on, the scissor rectangle.
	HRESULT Clear(uint32_t count, const SRect* rects, uint32_t flags, D3DCOLOR color, float z, uint32_t stencil);

	// State.
	HRESULT SetRenderState(uint32_t state, uint32_t value);
	HRESULT GetRenderState(uint32_t state, uint32_t* value) const;
	HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
	HRESULT GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const;
	HRESULT SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value);
	HRESULT GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) const;
	HRESULT SetTransform(uint32_t transform, const CMatrix4x4& matrix);
	HRESULT GetTransform(uint32_t transform, CMatrix4x4& matrix) const;
	HRESULT SetViewport(const SViewport& viewport);
	HRESULT GetViewport(SViewport& viewport) const;
	HRESULT SetScissorRect(const SRect& rect);
	HRESULT GetScissorRect(SRect& rect) const;
	HRESULT SetMaterial(const SMaterial& material);
	HRESULT GetMaterial(SMaterial& material) const;
	HRESULT SetLight(uint32_t index, const SLight& light);
	HRESULT LightEnable(uint32_t index, bool enable);
	HRESULT SetTexture(uint32_t stage, CTexture* texture);
	HRESULT GetTexture(uint32_t stage, CTexture** texture) const;
	HRESULT SetFVF(uint32_t fvf);
	// The declaration stays the caller's: it must outlive its use on the device.
	HRESULT SetVertexDeclaration(CUnknown* declaration);
	CUnknown* GetVertexDeclaration() const { return m_State.vertexDeclaration; }
	HRESULT GetFVF(uint32_t* fvf) const;
	HRESULT SetStreamSource(uint32_t stream, CBuffer* buffer, uint32_t offset, uint32_t stride);
	HRESULT SetIndices(CBuffer* buffer);
	HRESULT GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, CSurface** surface);
	HRESULT GetDepthStencilSurface(CSurface** surface);
	HRESULT GetRenderTarget(uint32_t index, CSurface** surface);
	// Render target 0 becomes the back buffer or a level of a render-target texture; the
	// viewport and the scissor rectangle then cover the whole target. The device holds
	// a reference to the target (and to a depth-stencil surface set) until another is
	// set, the device is reset (which restores its own surfaces) or it goes.
	HRESULT SetRenderTarget(uint32_t index, CSurface* surface);
	// The device's own depth-stencil surface, or none (null: draws skip the depth test).
	HRESULT SetDepthStencilSurface(CSurface* surface);
	// Copies a render target's pixels (the back buffer or a texture target) into a plain
	// surface of the same size.
	HRESULT GetRenderTargetData(CSurface* renderTarget, CSurface* destination);
	// Copies the front buffer (the last presented frame) into an A8R8G8B8 surface of
	// the back-buffer size made with CreateOffscreenPlainSurface.
	HRESULT GetFrontBufferData(uint32_t swapChain, CSurface* surface);
	HRESULT GetDisplayMode(uint32_t swapChain, SDisplayModeDx& mode);
	void SetGammaRamp(uint32_t swapChain, uint32_t flags, const SGammaRamp& ramp);
	void GetGammaRamp(uint32_t swapChain, SGammaRamp& ramp) const;

	// Draws.
	HRESULT DrawPrimitive(EPrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
	HRESULT DrawIndexedPrimitive(EPrimitiveType type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
	                             uint32_t startIndex, uint32_t primitiveCount);
	HRESULT DrawPrimitiveUP(EPrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
	HRESULT DrawIndexedPrimitiveUP(EPrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
	                               uint32_t primitiveCount, const void* indices, uint32_t indexFormat,
	                               const void* vertices, uint32_t stride);

	// Creation.
	HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
	                      EPool pool, CTexture** texture);
	HRESULT CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
	                            uint32_t format, EPool pool, CTexture** texture);
	HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, EPool pool, CBuffer** buffer);
	HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, EPool pool, CBuffer** buffer);
	HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format, EPool pool,
	                                    CSurface** surface);
	HRESULT CreateQuery(uint32_t type, CQuery** query);

	// The back end and what the resources tell the device.
	IDeviceBackend& GetBackend() { return *m_pBackend; }
	const SDeviceState& GetState() const { return m_State; }
	SDeviceState& GetMutableState() { return m_State; }
	const SPresentParameters& GetPresentParameters() const { return m_Parameters; }
	uint32_t GetBackBufferWidth() const { return m_Width; }
	uint32_t GetBackBufferHeight() const { return m_Height; }
	void OnResourceCreated(const CResource& resource);
	void OnResourceDestroyed(const CResource& resource);
	SResourceManagerInfo GetResourceStatistics() const;
	// Resources of the default pool still alive.
	uint32_t GetLiveDefaultPoolResources() const { return m_LiveDefault; }

	// The capabilities of the adapter the device was made on.
	HRESULT GetDeviceCaps(SCaps& caps) const
	{
		caps = m_Caps;
		return D3D_OK;
	}
	// Answers at most that many vertex blend matrices from now on (0: skinned meshes
	// loaded afterwards are moved on the processor), never more than the adapter has.
	void LimitVertexBlendMatrices(uint32_t count)
	{
		if (count < m_Caps.maxVertexBlendMatrices)
			m_Caps.maxVertexBlendMatrices = count;
	}

	// Statistics and test hooks.
	uint32_t GetDrawCallCount() const { return m_DrawCalls; }
	// Draws of the last scene ended, and how many of them had a texture on stage 0.
	uint32_t GetLastSceneDraws() const { return m_LastSceneDraws; }
	uint32_t GetLastSceneTexturedDraws() const { return m_LastSceneTexturedDraws; }
	uint32_t GetStateChangeCount() const { return m_StateChanges; }
	// The device reports D3DERR_DEVICELOST from now on, and D3DERR_DEVICENOTRESET
	// from the given poll of TestCooperativeLevel on (counting from 1).
	void SimulateDeviceLoss(uint32_t pollsUntilNotReset = 1);
	bool IsInScene() const { return m_InScene; }

private:
	friend class CDirect3D;
	CDevice(CDirect3D* direct3D, std::unique_ptr<IDeviceBackend> backend, const SPresentParameters& parameters,
	        uint32_t width, uint32_t height);
	~CDevice() override;
	void SetDefaultStates();
	void MakeImplicitSurfaces();
	// Drops the device's references to targets set by callers and puts its own back.
	void RestoreImplicitTargets();
	HRESULT Submit(const SDrawCall& draw);
	static uint32_t VertexCountOf(EPrimitiveType type, uint32_t primitiveCount);

	CDirect3D* m_pDirect3D;
	std::unique_ptr<IDeviceBackend> m_pBackend;
	SPresentParameters m_Parameters;
	uint32_t m_Width;
	uint32_t m_Height;
	SDeviceState m_State;
	SCaps m_Caps;
	SGammaRamp m_Gamma;
	CSurface* m_pBackBuffer = nullptr;
	CSurface* m_pDepthStencil = nullptr;
	std::vector<uint32_t> m_FrontBuffer;
	bool m_InScene = false;
	bool m_Lost = false;
	uint32_t m_PollsUntilNotReset = 0;
	uint32_t m_LiveDefault = 0;
	SResourceManagerInfo m_Statistics;
	uint32_t m_DrawCalls = 0;
	uint32_t m_TexturedDraws = 0;
	uint32_t m_LastSceneDraws = 0;
	uint32_t m_LastSceneTexturedDraws = 0;
	uint32_t m_StateChanges = 0;
	std::vector<uint8_t> m_IndexScratch;
};

// The back end the program uses: what "--renderer" asked for, resolved against the
// video driver (Auto: OpenGL when the driver shows windows and a 3.3 core context can
// be made there, else null).
void SetRequestedRenderer(ERenderer renderer);
ERenderer GetRequestedRenderer();
ERenderer ResolveRenderer();
const char* GetRendererName(ERenderer renderer);
