/*
 * Turns the province records and the game state into texels that the terrain effects sample.
 * SetProvinceColors keeps the records, and the writers then lock a texture with discard, fill it
 * by province id or by map position, and unlock it. A device reset remakes the textures and starts
 * a countdown; UpdateAfterReset, called every frame, ends it by writing colours and fog from the
 * kept records. Writers return early when their texture could not be made, so a failed creation
 * costs only the update. The border texture is written by its own call, from adjacencies,
 * controllers and the corner lists of the province manager.
 */
#include "terrain/viewstexturemanager.h"
#include "terrain/bordermanager.h"

#include "core/color.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "graphics/device.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "terrain/provincegraphics.h"
#include "terrain/provincemanager.h"
#include "terrain/terrainscreen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Failures of this manager are reported under its own name.
#define VIEWS_ERROR MakeLogStream("viewstexturemanager", __LINE__, LOG_ERROR)

// The pitch counts bytes and may exceed the width times four, so the row is found on a byte
// pointer before x counts whole 32-bit texels. Nothing is clamped here: x and y must lie inside
// the locked texture.
void WriteTexel(const SLockedRect& locked, int x, int y, uint32_t color)
{
	auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch);
	row[x] = color;
}
} // namespace

CViewsTextureManager::CViewsTextureManager(CGraphics* graphics, CProvinceManager* provinceManager)
    : m_pGraphics(graphics), m_pProvinceManager(provinceManager)
{
	m_pGraphics->RegisterLostDeviceInterface(this);
	// The first creation takes the same path as a reset, so a new manager also starts with a
	// refill pending.
	OnResetDevice();
}

CViewsTextureManager::~CViewsTextureManager()
{
	// Unregisters first, so that no device callback is directed at the object while it is being
	// torn down.
	m_pGraphics->UnregisterLostDeviceInterface(this);
	OnLostDevice();
}

void CViewsTextureManager::OnLostDevice()
{
	// Direct3D 9 refuses to reset a device while default-pool resources are still alive, so all
	// six must go here.
	SafeRelease(m_pTexture1);
	SafeRelease(m_pTexture2);
	SafeRelease(m_pBorderTexture);
	SafeRelease(m_pFogTexture);
	SafeRelease(m_pMapColor1);
	SafeRelease(m_pMapColor2);
}

void CViewsTextureManager::OnResetDevice()
{
	CDevice* device = m_pGraphics->GetDevice();
	if (device)
	{
		// A failed creation leaves that one pointer null. The writers test for it, so the other
		// textures still work.
		auto make = [device](int width, int height, uint32_t format, CTexture*& texture) {
			if (Failed(device->CreateTexture(uint32_t(width), uint32_t(height), 1, D3DUSAGE_DYNAMIC, format,
			                                 D3DPOOL_DEFAULT, &texture)))
				texture = nullptr;
		};
		make(COLOR_TEXTURE_SIZE, COLOR_TEXTURE_SIZE, D3DFMT_A8R8G8B8, m_pTexture1);
		make(COLOR_TEXTURE_SIZE, COLOR_TEXTURE_SIZE, D3DFMT_A8R8G8B8, m_pTexture2);
		make(BORDER_TEXTURE_SIZE, BORDER_TEXTURE_SIZE, D3DFMT_A8R8G8B8, m_pBorderTexture);
		make(MAP_TEXTURE_WIDTH, MAP_TEXTURE_HEIGHT, D3DFMT_L8, m_pFogTexture);
		make(MAP_TEXTURE_WIDTH, MAP_TEXTURE_HEIGHT, D3DFMT_A8R8G8B8, m_pMapColor1);
		make(MAP_TEXTURE_WIDTH, MAP_TEXTURE_HEIGHT, D3DFMT_A8R8G8B8, m_pMapColor2);
	}
	// Set even without a device: the refill then finds null textures and does nothing.
	m_RefillPending = true;
	m_Countdown = REFILL_FRAMES;
}

void CViewsTextureManager::SetProvinceColors(const std::vector<CProvinceGraphics*>& records, bool fogOfWar)
{
	// The vector is copied but the records themselves are not. They must stay alive until the next
	// call replaces them, because a refill after a reset reads them again.
	m_Records = records;
	UpdateProvinceColourTextures();
	if (CSettings::GetInstance().GetMapRenderingOptions().IsOverlayDisplayMode())
		UpdateMapColourTextures();
	if (fogOfWar)
		UpdateFogOfWar();
}

void CViewsTextureManager::UpdateAfterReset()
{
	if (!m_RefillPending)
		return;
	// From 5, four calls leave 4, 3, 2 and 1 and return; the fifth reaches 0 and goes on to
	// refill.
	if (--m_Countdown > 0)
		return;
	UpdateProvinceColourTextures();
	if (CSettings::GetInstance().GetMapRenderingOptions().IsOverlayDisplayMode())
		UpdateMapColourTextures();
	UpdateFogOfWar();
	m_RefillPending = false;
}

uint32_t CViewsTextureManager::AdjustForSelection(uint32_t color, bool selected, int displayMode)
{
	// This early return passes the colour through untouched, its alpha included. Every other path
	// returns alpha 1.
	if (displayMode != 0 && !selected)
		return color;
	CColor value;
	value.SetARGB(color);
	float red = value.GetRed();
	float green = value.GetGreen();
	float blue = value.GetBlue();
	if (displayMode != 0)
	{
		// Capped, so that a bright channel stays in range: 0.95 becomes 1.0, not 1.05.
		red = std::min(red + 0.1f, 1.0f);
		green = std::min(green + 0.1f, 1.0f);
		blue = std::min(blue + 0.1f, 1.0f);
	}
	else
		green = selected ? 0.1f : 0.0f;
	return CColor(red, green, blue, 1.0f).GetARGB();
}

// On success the texture stays locked and the caller has to unlock it; on failure there is nothing
// to unlock.
bool CViewsTextureManager::WriteColourTexture(CTexture* texture, bool second, const char* failure)
{
	SLockedRect locked;
	if (Failed(texture->LockRect(0, locked, nullptr, D3DLOCK_DISCARD)))
	{
		VIEWS_ERROR << failure << "\n";
		return false;
	}
	const int mode = CSettings::GetInstance().GetMapRenderingOptions().GetDisplayMode();
	// At most 65,536 ids fit. The cap keeps the row, id / 256, inside the texture.
	const int count = std::min(static_cast<int>(m_Records.size()), COLOR_TEXTURE_SIZE * COLOR_TEXTURE_SIZE);
	for (int id = 1; id < count; ++id)
	{
		const CProvinceGraphics* record = m_Records[static_cast<size_t>(id)];
		if (!record)
			continue;
		const CProvince* province = record->GetProvince();
		const bool selected = province && province->IsSelected();
		const uint32_t color = second ? record->GetColor2() : record->GetColor1();
		// Province 300 lands at column 44 of row 1, since 300 = 256 + 44. The effects must look it
		// up with the same division.
		WriteTexel(locked, id % COLOR_TEXTURE_SIZE, id / COLOR_TEXTURE_SIZE, AdjustForSelection(color, selected, mode));
	}
	return true;
}

void CViewsTextureManager::UpdateProvinceColourTextures()
{
	if (!m_pTexture1 || !m_pTexture2)
		return;
	// Texture1 is finished and unlocked before Texture2 is touched, so a failure here leaves
	// Texture2 with its old content.
	if (!WriteColourTexture(m_pTexture1, false, "Locking a texture for Texture1 update failed."))
		return;
	if (Failed(m_pTexture1->UnlockRect(0)))
	{
		VIEWS_ERROR << "Unlocking a texture for Texture1 update failed.\n";
		return;
	}
	if (WriteColourTexture(m_pTexture2, true, "Locking a texture for Texture2 update failed."))
		m_pTexture2->UnlockRect(0);
}

void CViewsTextureManager::UpdateMapColourTextures()
{
	const CMap* map = m_pProvinceManager->GetMap();
	// The records are indexed by province id, so they must cover exactly this map's provinces.
	// Before the first SetProvinceColors the list is empty and the count does not match a loaded
	// map.
	if (!m_pMapColor1 || !m_pMapColor2 || !map || static_cast<int>(m_Records.size()) != map->GetProvinceCount())
		return;
	SLockedRect first;
	SLockedRect second;
	if (Failed(m_pMapColor1->LockRect(0, first, nullptr, D3DLOCK_DISCARD)))
	{
		VIEWS_ERROR << "Locking a texture for WaterTexture update failed.\n";
		return;
	}
	if (Failed(m_pMapColor2->LockRect(0, second, nullptr, D3DLOCK_DISCARD)))
	{
		// The first texture is already locked at this point and must be released, or it would stay
		// locked after the return.
		m_pMapColor1->UnlockRect(0);
		VIEWS_ERROR << "Locking a texture for WaterTexture update failed.\n";
		return;
	}
	// Map pixels per texel. On a map 2048 pixels wide the step is 2, so texel 10 reads column 20.
	// The last texel reads at 1023/1024 of the width, which stays inside the map without a clamp.
	const float stepX = static_cast<float>(map->GetWidth()) / MAP_TEXTURE_WIDTH;
	const float stepY = static_cast<float>(map->GetHeight()) / MAP_TEXTURE_HEIGHT;
	for (int y = 0; y < MAP_TEXTURE_HEIGHT; ++y)
		for (int x = 0; x < MAP_TEXTURE_WIDTH; ++x)
		{
			const int id = map->GetProvinceIdAt(static_cast<int>(static_cast<float>(x) * stepX),
			                                    static_cast<int>(static_cast<float>(y) * stepY));
			const CProvinceTemplate* provinceTemplate = map->FindTemplate(id);
			// An id without a template becomes 0, which is never a record's index here, so such
			// pixels get NO_PROVINCE_COLOR.
			const int index = provinceTemplate ? provinceTemplate->GetId() : 0;
			const CProvinceGraphics* record =
			    index > 0 && index < static_cast<int>(m_Records.size()) ? m_Records[static_cast<size_t>(index)] : nullptr;
			WriteTexel(first, x, y, record ? record->GetColor1() : NO_PROVINCE_COLOR);
			WriteTexel(second, x, y, record ? record->GetColor2() : NO_PROVINCE_COLOR);
		}
	m_pMapColor1->UnlockRect(0);
	m_pMapColor2->UnlockRect(0);
}

void CViewsTextureManager::UpdateFogOfWar()
{
	// Rewrites the map colours whatever the display mode, so they are refreshed here even when a
	// caller's overlay test skipped them. It comes before the fog's own checks and runs even if
	// the fog texture is missing.
	UpdateMapColourTextures();
	const CMap* map = m_pProvinceManager->GetMap();
	if (!m_pFogTexture || !map)
		return;
	SLockedRect locked;
	if (Failed(m_pFogTexture->LockRect(0, locked, nullptr, D3DLOCK_DISCARD)))
	{
		VIEWS_ERROR << "Locking a texture for FOW update failed.\n";
		return;
	}
	const CCurrentGameState* state = GetCurrentGameState();
	const int player = state->GetPlayerTag().GetIndex();
	const CTerrainScreen* screen = GetCurrentScreen();
	// The fog is drawn clear when there is no player country or when the screen asks for it. A
	// missing screen does not ask.
	const bool clear = player <= 0 || (screen && screen->IsFogShownClear());
	const bool fogOn = CProvince::IsFogOfWarOn();
	// Set only after the lock succeeded, so the value matches what the texture holds.
	m_FogOfNoProvince = clear || !fogOn ? 1.0f : 0.0f;
	const int width = map->GetWidth();
	const int height = map->GetHeight();
	// Whether a pixel is known: its province is seen at intel 2 or more; a pixel of no
	// province counts as unknown while the fog is on.
	auto known = [&](int px, int py) -> float {
		// The blend below reads one pixel beyond its first, which can pass the map's edge: on a
		// map 1024 wide, texel 1023 asks for column 1024 and gets 1023 again.
		px = std::clamp(px, 0, width - 1);
		py = std::clamp(py, 0, height - 1);
		const CProvince* province = state->GetProvince(map->GetProvinceIdAt(px, py));
		if (!province)
			return fogOn ? 0.0f : 1.0f;
		// With the fog switched off the displayed level is 9, so each province passes this test.
		return GetDisplayedIntelLevel(*province, player) >= 2 ? 1.0f : 0.0f;
	};
	const float stepX = static_cast<float>(width) / MAP_TEXTURE_WIDTH;
	const float stepY = static_cast<float>(height) / MAP_TEXTURE_HEIGHT;
	for (int y = 0; y < MAP_TEXTURE_HEIGHT; ++y)
	{
		uint8_t* row = static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch;
		if (clear)
		{
			// Fills just the visible texels; the padding up to the pitch is left alone.
			std::memset(row, 255, MAP_TEXTURE_WIDTH);
			continue;
		}
		const float mapY = static_cast<float>(y) * stepY;
		const int y0 = static_cast<int>(std::floor(mapY + 0.5f));
		const int y1 = static_cast<int>(std::floor(mapY + 1.5f));
		const float fy = mapY - std::floor(mapY);
		for (int x = 0; x < MAP_TEXTURE_WIDTH; ++x)
		{
			const float mapX = static_cast<float>(x) * stepX;
			const int x0 = static_cast<int>(std::floor(mapX + 0.5f));
			const int x1 = static_cast<int>(std::floor(mapX + 1.5f));
			const float fx = mapX - std::floor(mapX);
			const float lower = known(x0, y0) * (1.0f - fx) + known(x1, y0) * fx;
			const float upper = known(x0, y1) * (1.0f - fx) + known(x1, y1) * fx;
			// The four neighbouring pixels, each 0 or 1, are weighted into one byte, which softens
			// the fog's edge. At mapX 2.25, with column 2 known and column 3 unknown in both rows,
			// the result is 0.75 * 255 = 191.25, stored as 191.
			row[x] = static_cast<uint8_t>(static_cast<int>((lower * (1.0f - fy) + upper * fy) * 255.0f));
		}
	}
	m_pFogTexture->UnlockRect(0);
}

void CViewsTextureManager::UpdateBorderTexture()
{
	if (!m_pBorderTexture)
		return;
	SLockedRect locked;
	if (Failed(m_pBorderTexture->LockRect(0, locked, nullptr, D3DLOCK_DISCARD)))
		return;
	const CCurrentGameState* state = GetCurrentGameState();
	const auto& corners = m_pProvinceManager->GetCornerLists();
	const CBorderManager* borders = m_pProvinceManager->GetBorderManager();
	constexpr int TEXELS = BORDER_TEXTURE_SIZE * BORDER_TEXTURE_SIZE;
	// Treats the texture as one run of texels: number 1000 is row 1, column 488. Going through the
	// pitch matters because the rows need not be adjacent in memory.
	auto texel = [&locked](int number) -> uint32_t& {
		return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) +
		                                   static_cast<ptrdiff_t>(number / BORDER_TEXTURE_SIZE) * locked.pitch)
		    [number % BORDER_TEXTURE_SIZE];
	};
	// Counts the texels filled so far. The discarding lock leaves the old content undefined, so
	// the whole texture has to be written, gaps included.
	int written = 0;
	const int count = static_cast<int>(m_Records.size());
	for (int id = 1; id < count; ++id)
	{
		// Province 100 starts at texel 1400, which is row 2, column 376. A block may run over a
		// row's end: province 36 covers 504 to 517, across the break at 512.
		const int start = BORDER_BLOCK * id;
		if (start + BORDER_BLOCK > TEXELS)
		{
			// The texture holds the blocks of ids up to 18,723 (the block of 18,724 would run
			// past its end): the rest get none.
			if (!m_ReportedOutside)
				LOG_STREAM(LOG_ERROR) << "Error: the border texture holds no block for province " << id
				                      << " and above\n";
			// Keeps the error to one report for this object, however often the texture is
			// rewritten.
			m_ReportedOutside = true;
			break;
		}
		// Clears the unused block of id 0 on the first pass. Later blocks follow each other
		// directly, so there is nothing to fill between them.
		for (; written < start; ++written)
			texel(written) = 0;
		const CProvinceGraphics* record = m_Records[static_cast<size_t>(id)];
		const CProvinceTemplate* provinceTemplate = record ? record->GetTemplate() : nullptr;
		const CProvince* province = record ? record->GetProvince() : nullptr;
		int used = 0;
		if (provinceTemplate)
			for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
			{
				// Adjacencies take the block first and corners get what is left. With 9
				// neighbours, 5 corners fit; neighbours past the fourteenth are dropped.
				if (used == BORDER_BLOCK)
					break;
				const CProvince* neighbour = state->GetProvince(adjacency.province);
				const bool same = province && neighbour && neighbour->GetController() == province->GetController();
				// Alpha is 0 between provinces of one controller and 0x40 otherwise. A missing
				// province on either side counts as a different controller.
				texel(start + used++) = same ? 0x000000FFu : 0x400000FFu;
			}
		// The corner cells from the border manager: alpha the border code, red the
		// controller borders, green the diagonal code, each times 8 (in bytes); a corner
		// without a cell is zero.
		if (static_cast<size_t>(id) < corners.size())
			for (size_t corner = 0; corner < corners[static_cast<size_t>(id)].size() && used < BORDER_BLOCK; ++corner)
			{
				const std::pair<int, int>& at = corners[static_cast<size_t>(id)][corner];
				const CBorderManager::TCell* cell = borders ? borders->FindProvinceCornerCell(id, corner, at.first, at.second) : nullptr;
				// A code of 3 is stored as 24. Codes must stay at 31 or below, because 32 * 8 no
				// longer fits the byte.
				texel(start + used++) = cell ? static_cast<uint32_t>(static_cast<uint8_t>((*cell)[0] * 8)) << 24 |
				                                   static_cast<uint32_t>(static_cast<uint8_t>((*cell)[2] * 8)) << 16 |
				                                   static_cast<uint32_t>(static_cast<uint8_t>((*cell)[3] * 8)) << 8
				                             : 0u;
			}
		for (; used < BORDER_BLOCK; ++used)
			texel(start + used) = 0;
		// Also holds for an id without a record, since its block was padded with zeros above.
		written = start + BORDER_BLOCK;
	}
	// Clears everything behind the last province's block.
	for (; written < TEXELS; ++written)
		texel(written) = 0;
	m_pBorderTexture->UnlockRect(0);
}
