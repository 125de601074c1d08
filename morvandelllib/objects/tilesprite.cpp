/*
 * Lays out a quad of the "size" read by ReadToken, with texture coordinates that count whole
 * repeats of the texture. BuildQuad takes those counts from GetRepeats, which needs the texture's
 * size. Until that size is known BuildQuad changes nothing, so it has to be called again after the
 * texture has loaded.
 */
#include "objects/tilesprite.h"

#include "files/rangecheck.h"
#include "files/reader.h"

#include <algorithm>

void CTileSpriteType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "size"))
		ReadIntPointInRange(reader, m_TileWidth, m_TileHeight, 0, MAX_INTERFACE_SIZE);
	else
		CSpriteType::ReadToken(reader, key);
}

std::pair<int, int> CTileSpriteType::GetRepeats() const
{
	const std::pair<int, int> texture = GetTextureSize();
	if (texture.first <= 0 || texture.second <= 0)
		return {0, 0};
	// Integer division drops the rest: a width of 150 over a texture 64 wide gives 2 repeats,
	// spread over all 150 pixels.
	return {m_TileWidth / texture.first, m_TileHeight / texture.second};
}

std::pair<int, int> CTileSpriteType::GetDrawnSize() const
{
	if (m_TileWidth <= 0 || m_TileHeight <= 0)
		return GetTextureSize();
	return {m_TileWidth, m_TileHeight};
}

void CTileSpriteType::BuildQuad()
{
	// Until the texture has loaded its size is 0: the quad waits for it.
	const std::pair<int, int> texture = GetTextureSize();
	if (texture.first <= 0 || texture.second <= 0)
		return;
	CPrimitivesContainer& quad = GetQuadContainer();
	if (quad.GetVertexCount() == 0)
		CreateBuffers();
	const std::pair<int, int> repeats = GetRepeats();
	const float a = static_cast<float>(m_TileWidth);
	const float b = static_cast<float>(repeats.first);
	const float c = static_cast<float>(m_TileHeight);
	const float d = static_cast<float>(repeats.second);
	const float y0 = static_cast<float>(GetBorderStartY());
	SQuadVertex* corners = GetQuadCorners();
	// v runs from the repeat count at y0 down to 0 at the tile height, and u from 0 to the repeat
	// count across.
	corners[0] = {-0.5f, y0 - 0.5f, 1.0f, 0.0f, d};
	corners[1] = {-0.5f, c - 0.5f, 1.0f, 0.0f, 0.0f};
	corners[2] = {a - 0.5f, y0 - 0.5f, 1.0f, b, d};
	corners[3] = {a - 0.5f, c - 0.5f, 1.0f, b, 0.0f};
	auto* vertices = static_cast<SQuadVertex*>(quad.LockVertices());
	if (!vertices)
		return;
	std::copy(corners, corners + 4, vertices);
	quad.UnlockVertices();
}
