#pragma once
// CTileSpriteType: a sprite type ("tileSpriteType") whose texture repeats over a
// rectangle of "size" pixels instead of stretching, as many whole times as the size
// holds the texture. Its default effect, "gfx/FX/tilesprite.fx", wraps the texture
// addressing so that the texture coordinates beyond 1 repeat it:
//
//     tileSpriteType = { name = "GFX_ledger_fill" textureFile = "gfx/interface/paper.tga" size = { x = 512 y = 256 } }
//
// The quad is laid out once the texture's size is known (0 before the texture loads).

#include "objects/spritetype.h"

class CTileSpriteType : public CSpriteType
{
public:
	static constexpr const char* DEFAULT_EFFECT_FILE = "gfx/FX/tilesprite.fx";

	explicit CTileSpriteType(CGraphics* graphics = nullptr) : CSpriteType(graphics) { SetEffectFile(DEFAULT_EFFECT_FILE); }
	CTileSpriteType(CGraphics* graphics, CTexture* texture, int frameCount, uint32_t packedSize)
	    : CSpriteType(graphics, texture, frameCount, packedSize)
	{
		SetEffectFile(DEFAULT_EFFECT_FILE);
	}
	CTileSpriteType(CGraphics* graphics, const CString& textureFile) : CSpriteType(graphics, textureFile)
	{
		SetEffectFile(DEFAULT_EFFECT_FILE);
	}

	const char* GetKindName() const override { return "tileSpriteType"; }
	void ReadToken(CReader& reader, int key) override;
	void BuildQuad() override;
	// A sprite of the type shows the tile size (the texture's until a size is read).
	std::pair<int, int> GetDrawnSize() const override;

	std::pair<int, int> GetTileSize() const { return {m_TileWidth, m_TileHeight}; }
	// How many times the texture repeats across and down (0, 0 before its size is known).
	std::pair<int, int> GetRepeats() const;

private:
	int m_TileWidth = 0;
	int m_TileHeight = 0;
};
