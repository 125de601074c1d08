#pragma once
// CViewsTextureManager: the six dynamic textures through which the game state reaches
// the terrain effects. Texture1 and Texture2 (256 x 256, A8R8G8B8) hold colour 1 and
// colour 2 of province i at texel (i mod 256, i div 256); the two map colour textures
// (1024 x 512) the same colours laid over the map, sampled from the id bitmap; the fog
// texture (1024 x 512, L8: 255 clear, 0 fogged) the player's knowledge; the border
// texture (512 x 512, A8R8G8B8) one block of 14 texels per province with its
// neighbours' controller borders and its corner cells.
//
// The textures live in the default pool: a device loss releases them, the reset makes
// them again empty and the fifth frame after it refills them from the last records.
// Lock failures are reported as errors of "viewstexturemanager"; the texture keeps its
// old content.

#include "graphics/graphics.h"

#include <cstdint>
#include <vector>

class CProvinceGraphics;
class CProvinceManager;
class CTexture;

class CViewsTextureManager : public CLostDeviceInterface
{
public:
	static constexpr int COLOR_TEXTURE_SIZE = 256;
	static constexpr int BORDER_TEXTURE_SIZE = 512;
	static constexpr int BORDER_BLOCK = 14;
	static constexpr int MAP_TEXTURE_WIDTH = 1024;
	static constexpr int MAP_TEXTURE_HEIGHT = 512;
	static constexpr uint32_t NO_PROVINCE_COLOR = 0x80808080u;
	static constexpr int REFILL_FRAMES = 5;

	// Registers for device loss and makes the textures.
	CViewsTextureManager(CGraphics* graphics, CProvinceManager* provinceManager);
	~CViewsTextureManager() override;
	CViewsTextureManager(const CViewsTextureManager&) = delete;
	CViewsTextureManager& operator=(const CViewsTextureManager&) = delete;

	void OnLostDevice() override;
	void OnResetDevice() override;

	// Copies the records, writes Texture1 and Texture2, the map colour textures in the
	// display modes 16, 18 and 19, and the fog of war when asked.
	void SetProvinceColors(const std::vector<CProvinceGraphics*>& records, bool fogOfWar);
	// Every frame: counts down after a reset and refills on the fifth call.
	void UpdateAfterReset();
	void UpdateProvinceColourTextures();
	void UpdateMapColourTextures();
	void UpdateFogOfWar();
	void UpdateBorderTexture();
	bool IsRefillPending() const { return m_RefillPending; }

	CTexture* GetTexture1() const { return m_pTexture1; }
	CTexture* GetTexture2() const { return m_pTexture2; }
	CTexture* GetBorderTexture() const { return m_pBorderTexture; }
	CTexture* GetFogOfWarTexture() const { return m_pFogTexture; }
	// The fog of a place that belongs to no province, as the fog-of-war texture was last
	// written: 1 when it was written clear (no player, the front end, the fog switched
	// off), else 0. The water beyond the land drawn this frame takes it.
	float GetFogOfNoProvince() const { return m_FogOfNoProvince; }
	CTexture* GetMapColorTexture1() const { return m_pMapColor1; }
	CTexture* GetMapColorTexture2() const { return m_pMapColor2; }

	// The colour of a province as Texture1 holds it: display mode 0 puts the selection
	// mark into green (0.1 selected, else 0); other modes brighten a selected province
	// by 0.1. Alpha 1 in mode 0.
	static uint32_t AdjustForSelection(uint32_t color, bool selected, int displayMode);

private:
	// Locks the texture and writes the colours (left locked); false (logged) when it
	// cannot be locked.
	bool WriteColourTexture(CTexture* texture, bool second, const char* failure);

	CGraphics* m_pGraphics;
	CProvinceManager* m_pProvinceManager;
	CTexture* m_pTexture1 = nullptr;
	CTexture* m_pTexture2 = nullptr;
	CTexture* m_pBorderTexture = nullptr;
	CTexture* m_pFogTexture = nullptr;
	float m_FogOfNoProvince = 1.0f;
	CTexture* m_pMapColor1 = nullptr;
	CTexture* m_pMapColor2 = nullptr;
	std::vector<CProvinceGraphics*> m_Records;
	bool m_RefillPending = false;
	int m_Countdown = 0;
	bool m_ReportedOutside = false;
};
