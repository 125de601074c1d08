#pragma once
// What the graphics layer draws of the flag atlas, every country's flag in one texture
// (the markers make it: markers/flagtexturemap.h). The cell of a country index is
// 1 / columns wide and 1 / rows high from its origin.

#include <utility>

class CTexture;

class CFlagAtlas
{
public:
	virtual ~CFlagAtlas() = default;
	virtual CTexture* GetTexture() const = 0;
	// (columns, rows).
	virtual std::pair<int, int> GetGridSize() const = 0;
	// The (u, v) of the top-left corner of the country's cell.
	virtual std::pair<float, float> GetCellOrigin(int countryIndex) const = 0;
};
