#pragma once
// The null back end of the graphics device: no display, no GPU. It keeps a CPU
// framebuffer that clears fill (honouring viewport and scissor; a render-target
// texture's clears fill that texture's own pixels; a clear of the whole back buffer is
// kept as its colour and filled in only when the pixels are read or partly cleared, as
// nothing draws pixels here and every frame clears it whole), records every draw in a log (with
// the stage-0 texture, the target drawn into and the vertex bytes) and every clear,
// reads effect files without compiling them, and answers the adapter questions from a
// capability profile that tests can replace (adapters, modes, multisample levels,
// video memory).

#include "graphics/device.h"

#include <utility>
#include <vector>

struct SNullProfile
{
	std::vector<CString> adapterDescriptions{"Null graphics adapter"};
	std::vector<SDisplayModeDx> modes{{1024, 768, 60, D3DFMT_X8R8G8B8},  {1024, 768, 75, D3DFMT_X8R8G8B8},
	                                  {1280, 1024, 60, D3DFMT_X8R8G8B8}, {1920, 1080, 60, D3DFMT_X8R8G8B8},
	                                  {800, 600, 60, D3DFMT_X8R8G8B8}};
	SDisplayModeDx desktop{1920, 1080, 60, D3DFMT_X8R8G8B8};
	// The client size of a windowed device made without a window.
	uint32_t windowWidth = 1024;
	uint32_t windowHeight = 768;
	// Sample counts 2 ... 16 that are supported, with their quality levels.
	std::vector<std::pair<uint32_t, uint32_t>> multiSamples{{2, 1}, {4, 1}};
	uint64_t videoMemory = 134217728;
	SCaps caps;
	bool supportsResourceQuery = true;
	// The formats the adapter accepts (for textures, render targets and depth buffers).
	std::vector<uint32_t> formats{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D24S8,
	                              D3DFMT_D16,      D3DFMT_R32F,     D3DFMT_R16F};
	// Device creation fails (for the paths that handle it).
	bool failCreate = false;
	// Only windowed devices can be made (full-screen creation fails).
	bool failFullScreen = false;
};

// One draw as the null back end saw it.
struct SNullDraw
{
	EPrimitiveType primitiveType;
	uint32_t primitiveCount;
	uint32_t fvf;
	uint32_t stride;
	CTexture* texture; // stage 0, not held
	CString technique; // empty for the fixed-function path
	// The active effect's single-float parameters (name, value) at the draw.
	std::vector<std::pair<CString, float>> effectFloats;
	// The active effect's texture parameters that hold a texture (name, texture, not held).
	std::vector<std::pair<CString, CTexture*>> effectTextures;
	uint32_t textureFactor;
	// The vertex blending (D3DRS_VERTEXBLEND) and the world matrices 256 to 259 at the draw.
	uint32_t vertexBlend;
	CMatrix4x4 worldMatrices[4];
	// The render-target texture drawn into (not held) and its level; null: the back buffer.
	CTexture* target;
	uint32_t targetLevel;
	std::vector<uint8_t> vertices;
	// The indices of an indexed draw (empty for others).
	std::vector<uint32_t> indices;
	// The depth bias (D3DRS_DEPTHBIAS, a float) at the draw.
	float depthBias = 0.0f;
	// Whether the scissor test is on, and the scissor rectangle, at the draw.
	bool scissorTest = false;
	SRect scissor;
	// Point sprites at the draw: whether they and their scaling are on, the point size,
	// its minimum and the scale factors A, B and C (all floats as the device keeps them).
	bool pointSprite = false;
	bool pointScale = false;
	float pointSize = 0.0f;
	float pointSizeMin = 0.0f;
	float pointScaleFactors[3] = {};
};

// One clear as the null back end saw it.
struct SNullClear
{
	uint32_t flags;
	D3DCOLOR color;
	// The render-target texture cleared (not held); null: the back buffer.
	CTexture* target;
	// The draws logged before it.
	size_t drawsBefore;
};

class CNullAdapterSource : public IAdapterSource
{
public:
	explicit CNullAdapterSource(const SNullProfile& profile) : m_Profile(profile) {}
	uint32_t GetAdapterCount() override;
	bool GetAdapterIdentifier(uint32_t adapter, SAdapterIdentifier& identifier) override;
	std::vector<SDisplayModeDx> GetModes(uint32_t adapter) override;
	SDisplayModeDx GetCurrentMode(uint32_t adapter) override;
	uint32_t GetMultiSampleQualityLevels(uint32_t adapter, uint32_t samples, bool windowed) override;
	bool SupportsFormat(uint32_t format) override;
	SCaps GetCaps(uint32_t adapter) override;
	uint64_t GetVideoMemory() override;
	std::unique_ptr<IDeviceBackend> CreateBackend(uint32_t adapter, SDL_Window* window,
	                                              const SPresentParameters& parameters) override;
	bool SupportsResourceQuery() override;
	SNullProfile& GetProfile() { return m_Profile; }

private:
	SNullProfile m_Profile;
};

class CNullBackend : public IDeviceBackend
{
public:
	CNullBackend(SDL_Window* window, const SNullProfile& profile) : m_pWindow(window), m_Profile(profile) {}
	const char* GetName() const override { return "null"; }
	HRESULT Initialise(const SPresentParameters& parameters, uint32_t& width, uint32_t& height) override;
	HRESULT Reset(const SPresentParameters& parameters, uint32_t& width, uint32_t& height) override;
	void Clear(uint32_t flags, D3DCOLOR color, float z, uint32_t stencil, const SDeviceState& state,
	           const SRect* rects, uint32_t rectCount) override;
	void Draw(const SDrawCall& draw, const SDeviceState& state) override;
	HRESULT Present() override;
	void ReadBackBuffer(std::vector<uint32_t>& pixels) override;
	void WriteBackBuffer(const std::vector<uint32_t>& pixels) override;
	void ReadRenderTarget(CTexture& texture, uint32_t level, std::vector<uint32_t>& pixels) override;
	void SetGammaRamp(const SGammaRamp&) override {}
	void CreateTexture(CTexture&) override {}
	void UploadTexture(CTexture&, uint32_t) override {}
	void DestroyTexture(CTexture&) override {}
	bool CompileEffect(CEffect&, CString&) override { return true; }
	void DestroyEffect(CEffect&) override {}
	void SetSwapInterval(bool) override {}
	// The null back end joins nothing: one driver draw per draw.
	uint64_t GetDriverDrawCount() const override { return m_Draws; }
	bool CanCreateBuffers() const override { return !m_FailBuffers; }
	// For tests: vertex and index buffers cannot be made while set (as when video memory
	// runs out), so that the callers' failure paths can be driven.
	void SetFailBufferCreation(bool fail) { m_FailBuffers = fail; }

	// The draw log (and the log of clears) is kept while enabled (off at start: a
	// running game would grow it).
	void EnableDrawLog(bool enable) { m_LogDraws = enable; }
	const std::vector<SNullDraw>& GetDrawLog() const { return m_DrawLog; }
	const std::vector<SNullClear>& GetClearLog() const { return m_ClearLog; }
	void ClearDrawLog()
	{
		m_DrawLog.clear();
		m_ClearLog.clear();
	}
	const std::vector<uint32_t>& GetFramebuffer() const
	{
		FillPendingClear();
		return m_Framebuffer;
	}
	uint32_t GetWidth() const { return m_Width; }
	uint32_t GetHeight() const { return m_Height; }
	uint32_t GetPresentCount() const { return m_Presents; }

private:
	HRESULT MakeSurface(const SPresentParameters& parameters, uint32_t& width, uint32_t& height);
	// Fills the back buffer with the colour of a whole clear not yet filled in.
	void FillPendingClear() const;

	SDL_Window* m_pWindow;
	SNullProfile m_Profile;
	uint32_t m_Width = 0;
	uint32_t m_Height = 0;
	mutable std::vector<uint32_t> m_Framebuffer;
	// A clear of the whole back buffer whose colour is not yet in m_Framebuffer.
	mutable bool m_ClearPending = false;
	D3DCOLOR m_PendingColor = 0;
	std::vector<SNullDraw> m_DrawLog;
	std::vector<SNullClear> m_ClearLog;
	bool m_LogDraws = false;
	bool m_FailBuffers = false;
	uint32_t m_Presents = 0;
	uint64_t m_Draws = 0;
};
