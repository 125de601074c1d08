#pragma once
// A flag atlas for the tests of what draws from it: a 4 x 8 grid whose every cell lies at
// (0.25, 0.5), over a texture the test gives; it keeps the country indexes it was asked.

#include "graphics/flagatlas.h"

#include <utility>
#include <vector>

class CTestFlagAtlas : public CFlagAtlas
{
public:
	explicit CTestFlagAtlas(CTexture* texture) : m_pTexture(texture) {}
	CTexture* GetTexture() const override { return m_pTexture; }
	std::pair<int, int> GetGridSize() const override { return {4, 8}; }
	std::pair<float, float> GetCellOrigin(int countryIndex) const override
	{
		m_Asked.push_back(countryIndex);
		return {0.25f, 0.5f};
	}
	mutable std::vector<int> m_Asked;

private:
	CTexture* m_pTexture;
};
