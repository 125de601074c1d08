/*
 * Stands in for a graphics card by answering from a settable profile and keeping pixels in memory.
 * CNullAdapterSource hands a copy of its profile to each CNullBackend it makes, so later profile
 * changes don't reach existing back ends. Initialise or Reset sizes the frame buffer through
 * MakeSurface, after which Clear and WriteBackBuffer change it. A whole clear may exist only as a
 * pending colour, so code that reads or partly writes the frame buffer must first call
 * FillPendingClear.
 */
#include "graphics/nullbackend.h"

#include "graphics/effect.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

uint32_t CNullAdapterSource::GetAdapterCount()
{
	return static_cast<uint32_t>(m_Profile.adapterDescriptions.size());
}

bool CNullAdapterSource::GetAdapterIdentifier(uint32_t adapter, SAdapterIdentifier& identifier)
{
	if (adapter >= GetAdapterCount())
		return false;
	// Starting from a fresh record keeps old values of the caller out of the fields not set here.
	identifier = SAdapterIdentifier();
	identifier.driver = "null";
	identifier.description = m_Profile.adapterDescriptions[adapter];
	identifier.deviceIdentifier = "{00000000-0000-0000-0000-000000000000}";
	return true;
}

// The adapter number is ignored here and in the similar queries below: all adapters of the profile
// share one set of answers.
std::vector<SDisplayModeDx> CNullAdapterSource::GetModes(uint32_t)
{
	return m_Profile.modes;
}

SDisplayModeDx CNullAdapterSource::GetCurrentMode(uint32_t)
{
	return m_Profile.desktop;
}

// Looks the sample count up in the profile's (count, levels) pairs; 0 means unsupported. With the
// default profile, 4 samples give 1 and 8 give 0.
uint32_t CNullAdapterSource::GetMultiSampleQualityLevels(uint32_t, uint32_t samples, bool)
{
	for (const auto& [count, levels] : m_Profile.multiSamples)
		if (count == samples)
			return levels;
	return 0;
}

bool CNullAdapterSource::SupportsFormat(uint32_t format)
{
	return std::find(m_Profile.formats.begin(), m_Profile.formats.end(), format) != m_Profile.formats.end();
}

SCaps CNullAdapterSource::GetCaps(uint32_t)
{
	return m_Profile.caps;
}

uint64_t CNullAdapterSource::GetVideoMemory()
{
	return m_Profile.videoMemory;
}

// A null result is how failure is reported, either for every device or just for full-screen ones.
// The back end returned has no frame buffer until Initialise runs.
std::unique_ptr<IDeviceBackend> CNullAdapterSource::CreateBackend(uint32_t, SDL_Window* window,
                                                                  const SPresentParameters& parameters)
{
	if (m_Profile.failCreate || (m_Profile.failFullScreen && !parameters.windowed))
		return nullptr;
	return std::make_unique<CNullBackend>(window, m_Profile);
}

bool CNullAdapterSource::SupportsResourceQuery()
{
	return m_Profile.supportsResourceQuery;
}

// If either size is zero, both are replaced, each from the window or, failing that, from the
// profile. Without a window, 640 x 0 becomes 1024 x 768 under the default profile. The caller gets
// the chosen size back through the references.
HRESULT CNullBackend::MakeSurface(const SPresentParameters& parameters, uint32_t& width, uint32_t& height)
{
	if (width == 0 || height == 0)
	{
		int windowWidth = 0;
		int windowHeight = 0;
		if (m_pWindow)
			SDL_GetWindowSize(m_pWindow, &windowWidth, &windowHeight);
		width = windowWidth > 0 ? static_cast<uint32_t>(windowWidth) : m_Profile.windowWidth;
		height = windowHeight > 0 ? static_cast<uint32_t>(windowHeight) : m_Profile.windowHeight;
	}
	(void)parameters;
	m_Width = width;
	m_Height = height;
	m_Framebuffer.assign(size_t(width) * height, 0);
	// A colour still pending belongs to the old buffer and would otherwise be painted over the new
	// one at the next read.
	m_ClearPending = false;
	return D3D_OK;
}

HRESULT CNullBackend::Initialise(const SPresentParameters& parameters, uint32_t& width, uint32_t& height)
{
	return MakeSurface(parameters, width, height);
}

HRESULT CNullBackend::Reset(const SPresentParameters& parameters, uint32_t& width, uint32_t& height)
{
	// Refusing before MakeSurface leaves the present size and pixels as they were.
	if (m_Profile.failFullScreen && !parameters.windowed)
		return D3DERR_NOTAVAILABLE;
	return MakeSurface(parameters, width, height);
}

void CNullBackend::Clear(uint32_t flags, D3DCOLOR color, float, uint32_t, const SDeviceState& state,
                         const SRect* rects, uint32_t rectCount)
{
	// Logged before the flag test, so clears of depth or stencil alone appear as well. The draw
	// log's size places the clear among the draws: 3 means it came after the first three logged.
	if (m_LogDraws)
		m_ClearLog.push_back(SNullClear{flags, color,
		                                state.renderTarget && state.renderTarget->IsTextureTarget()
		                                    ? state.renderTarget->GetOwner()
		                                    : nullptr,
		                                m_DrawLog.size()});
	if (!(flags & D3DCLEAR_TARGET))
		return;
	// The area: the viewport, cut by the scissor rectangle when its test is on, and by
	// each of the rectangles when some are given.
	SRect area{static_cast<int32_t>(state.viewport.x), static_cast<int32_t>(state.viewport.y),
	           static_cast<int32_t>(state.viewport.x + state.viewport.width),
	           static_cast<int32_t>(state.viewport.y + state.viewport.height)};
	if (state.renderStates[D3DRS_SCISSORTESTENABLE])
	{
		// The cut may leave an empty area, with left at or past right; fill then writes nothing.
		area.left = std::max(area.left, state.scissor.left);
		area.top = std::max(area.top, state.scissor.top);
		area.right = std::min(area.right, state.scissor.right);
		area.bottom = std::min(area.bottom, state.scissor.bottom);
	}
	// A render-target texture keeps its pixels in its level's copy; the back buffer in
	// the frame buffer here.
	const CSurface* target = state.renderTarget;
	const bool textureTarget = target && target->IsTextureTarget();
	std::vector<uint32_t>& pixels =
	    textureTarget ? target->GetOwner()->GetLevelPixels(target->GetLevel()) : m_Framebuffer;
	const uint32_t width = textureTarget ? target->GetDesc().width : m_Width;
	const uint32_t height = textureTarget ? target->GetDesc().height : m_Height;
	// Limits the right and bottom edges to the target so that fill stays inside the pixels; fill
	// itself cuts negative left and top edges.
	area.right = std::min(area.right, static_cast<int32_t>(width));
	area.bottom = std::min(area.bottom, static_cast<int32_t>(height));
	if (!textureTarget)
	{
		// The whole back buffer: only its colour is kept until the pixels are read.
		if (rectCount == 0 && area.left <= 0 && area.top <= 0 && area.right >= static_cast<int32_t>(width) &&
		    area.bottom >= static_cast<int32_t>(height) && pixels.size() == size_t(width) * height)
		{
			// A colour already pending is simply replaced, since this clear covers all of it.
			m_ClearPending = true;
			m_PendingColor = color;
			return;
		}
		// The earlier whole clear must reach the pixels before a partial one. Otherwise a blue
		// clear followed by a small red one would end up all blue at the next read.
		FillPendingClear();
	}
	// Pixels lie row by row: at width 1024, row 2 and left 5 start at index 2053.
	auto fill = [&](const SRect& rect) {
		const int32_t left = std::max(0, rect.left);
		if (left >= rect.right)
			return;
		for (int32_t y = std::max(0, rect.top); y < rect.bottom; ++y)
			std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(size_t(y) * width + size_t(left)),
			            rect.right - left, color);
	};
	if (rectCount == 0)
	{
		fill(area);
		return;
	}
	for (uint32_t i = 0; i < rectCount; ++i)
	{
		fill(SRect{std::max(area.left, rects[i].left), std::max(area.top, rects[i].top),
		           std::min(area.right, rects[i].right), std::min(area.bottom, rects[i].bottom)});
	}
}

void CNullBackend::Draw(const SDrawCall& draw, const SDeviceState& state)
{
	// Counted even with the log off, because GetDriverDrawCount reports this number.
	++m_Draws;
	if (!m_LogDraws)
		return;
	SNullDraw entry;
	entry.primitiveType = draw.primitiveType;
	entry.primitiveCount = draw.primitiveCount;
	entry.fvf = state.fvf;
	entry.stride = draw.stride;
	entry.texture = state.textures[0];
	entry.textureFactor = state.renderStates[D3DRS_TEXTUREFACTOR];
	entry.vertexBlend = state.renderStates[D3DRS_VERTEXBLEND];
	// Render states are 32-bit integers that here hold the bits of a float, so the bits are
	// copied, not converted: 0x3F800000 must read as 1.0, not 1065353216. The point sizes below
	// work the same way.
	std::memcpy(&entry.depthBias, &state.renderStates[D3DRS_DEPTHBIAS], sizeof entry.depthBias);
	entry.pointSprite = state.renderStates[D3DRS_POINTSPRITEENABLE] != 0;
	entry.scissorTest = state.renderStates[D3DRS_SCISSORTESTENABLE] != 0;
	entry.scissor = state.scissor;
	entry.pointScale = state.renderStates[D3DRS_POINTSCALEENABLE] != 0;
	std::memcpy(&entry.pointSize, &state.renderStates[D3DRS_POINTSIZE], sizeof(float));
	std::memcpy(&entry.pointSizeMin, &state.renderStates[D3DRS_POINTSIZE_MIN], sizeof(float));
	// One copy fetches all three factors because the states A, B and C have consecutive numbers.
	std::memcpy(entry.pointScaleFactors, &state.renderStates[D3DRS_POINTSCALE_A], 3 * sizeof(float));
	for (int i = 0; i < 4; ++i)
		entry.worldMatrices[i] = state.world[i];
	const bool textureTarget = state.renderTarget && state.renderTarget->IsTextureTarget();
	entry.target = textureTarget ? state.renderTarget->GetOwner() : nullptr;
	entry.targetLevel = textureTarget ? state.renderTarget->GetLevel() : 0;
	if (state.activeEffect)
	{
		// Handles count from 0x10001, so 0x10003 names the technique at index 2. A zero handle
		// leaves the name empty.
		const D3DXHANDLE technique = state.activeEffect->GetCurrentTechnique();
		if (technique)
			entry.technique = state.activeEffect->GetTechniques()[technique - 1 - 0x10000].name;
		for (const SEffectParameter& parameter : state.activeEffect->GetParameters())
			if (parameter.type == EEffectParameterType::Float && parameter.arraySize == 1 && parameter.value &&
			    parameter.value->floats.size() == 1)
				entry.effectFloats.emplace_back(parameter.name, parameter.value->floats[0]);
			else if (parameter.value && parameter.value->texture)
				entry.effectTextures.emplace_back(parameter.name, parameter.value->texture);
	}
	// The bytes are copied so that the entry doesn't depend on the caller's memory after the draw.
	entry.vertices.assign(draw.vertices, draw.vertices + size_t(draw.vertexCount) * draw.stride);
	if (draw.indices)
	{
		// Indices of either width are stored as 32-bit values, so readers of the log need no width
		// flag.
		entry.indices.resize(draw.indexCount);
		for (uint32_t i = 0; i < draw.indexCount; ++i)
			entry.indices[i] = draw.indices32 ? static_cast<const uint32_t*>(draw.indices)[i]
			                                  : static_cast<const uint16_t*>(draw.indices)[i];
	}
	m_DrawLog.push_back(std::move(entry));
}

HRESULT CNullBackend::Present()
{
	++m_Presents;
	return D3D_OK;
}

// Works from const readers such as GetFramebuffer because the buffer and the flag are mutable.
// Without a pending clear it changes nothing.
void CNullBackend::FillPendingClear() const
{
	if (!m_ClearPending)
		return;
	m_ClearPending = false;
	std::fill(m_Framebuffer.begin(), m_Framebuffer.end(), m_PendingColor);
}

void CNullBackend::ReadBackBuffer(std::vector<uint32_t>& pixels)
{
	FillPendingClear();
	pixels = m_Framebuffer;
}

// Pixels of another size are ignored and leave any pending clear in place.
void CNullBackend::WriteBackBuffer(const std::vector<uint32_t>& pixels)
{
	if (pixels.size() == m_Framebuffer.size())
	{
		// The new pixels replace the whole buffer, so the pending colour is dropped unfilled;
		// kept, it would overwrite them at the next read.
		m_ClearPending = false;
		m_Framebuffer = pixels;
	}
}

void CNullBackend::ReadRenderTarget(CTexture& texture, uint32_t level, std::vector<uint32_t>& pixels)
{
	pixels = texture.GetLevelPixels(level);
}
