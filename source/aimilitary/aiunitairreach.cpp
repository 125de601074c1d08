// The province centres bucketed by position (see aiunitairreach.h).

#include "aimilitary/aiunitairreach.h"

#include <limits>

namespace AIUnitAirOps
{
void CAirReachGrid::Bucket(int width)
{
	m_Usable = false;
	m_Entries.clear();
	m_CellStart.clear();
	m_Width = width;
	if (width <= 0)
		return;
	int minY = std::numeric_limits<int>::max();
	int maxY = std::numeric_limits<int>::min();
	for (size_t id = 0; id < m_Placed.size(); ++id)
		if (m_Placed[id] != 0)
		{
			minY = std::min(minY, m_Centres[id].y);
			maxY = std::max(maxY, m_Centres[id].y);
		}
	if (minY > maxY)
	{
		// Nothing to bucket: every province is tested on its own.
		m_Usable = true;
		m_Columns = 0;
		m_Rows = 0;
		return;
	}
	// The squared distance of two bucketed centres, times 16, must stay within an int,
	// or the map's own figure wraps and the grid could leave out a province it counts
	// as near.
	const int64_t dx = width / 2;
	const int64_t dy = int64_t{maxY} - minY;
	if (16 * (dx * dx + dy * dy) > std::numeric_limits<int>::max())
		return;
	m_MinY = minY;
	m_Cell = std::max(16, (width + 63) / 64);
	m_Columns = (width + m_Cell - 1) / m_Cell;
	m_Rows = static_cast<int>(dy / m_Cell) + 1;
	const size_t cells = static_cast<size_t>(m_Columns) * static_cast<size_t>(m_Rows);
	m_CellStart.assign(cells + 1, 0);
	const auto cellOf = [&](const SPixel& centre) {
		return static_cast<size_t>((centre.y - m_MinY) / m_Cell) * static_cast<size_t>(m_Columns) +
		       static_cast<size_t>(centre.x / m_Cell);
	};
	for (size_t id = 0; id < m_Placed.size(); ++id)
		if (m_Placed[id] != 0)
			++m_CellStart[cellOf(m_Centres[id]) + 1];
	for (size_t cell = 0; cell < cells; ++cell)
		m_CellStart[cell + 1] += m_CellStart[cell];
	m_Entries.resize(static_cast<size_t>(m_CellStart[cells]));
	std::vector<int> next(m_CellStart.begin(), m_CellStart.end() - 1);
	for (size_t id = 0; id < m_Placed.size(); ++id)
		if (m_Placed[id] != 0)
			m_Entries[static_cast<size_t>(next[cellOf(m_Centres[id])]++)] = {static_cast<int>(id), m_Centres[id]};
	m_Usable = true;
}

int CAirReachGrid::ColumnSpans(int x, int radius, int (&spans)[2][2]) const
{
	if (m_Columns == 0)
		return 0;
	const int64_t low = int64_t{x} - radius;
	const int64_t high = int64_t{x} + radius;
	if (high - low + 1 >= m_Width)
	{
		spans[0][0] = 0;
		spans[0][1] = m_Columns - 1;
		return 1;
	}
	const auto column = [&](int64_t at) { return static_cast<int>(at / m_Cell); };
	if (low >= 0 && high < m_Width)
	{
		spans[0][0] = column(low);
		spans[0][1] = column(high);
		return 1;
	}
	// Across the seam: the part at the western edge and the part at the eastern edge.
	const int west = column(low < 0 ? high : high - m_Width);
	const int east = column(low < 0 ? low + m_Width : low);
	if (west >= east)
	{
		spans[0][0] = 0;
		spans[0][1] = m_Columns - 1;
		return 1;
	}
	spans[0][0] = 0;
	spans[0][1] = west;
	spans[1][0] = east;
	spans[1][1] = m_Columns - 1;
	return 2;
}
} // namespace AIUnitAirOps
