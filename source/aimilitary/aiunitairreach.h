#pragma once
// The province centres of the map bucketed by position, for the air pass's sweeps over
// every province a group reaches: a query visits only the provinces of the cells that
// overlap the square around the group's position, instead of every province of the map.
// The grid wraps east-west at the map's width the way the map's distances do (the short
// way round). It is a filter only: the caller still tests the exact distance of every
// province it is given and puts them in id order itself (CProvinceIdSet).
//
//     CAirReachGrid grid;
//     grid.Build(slots, width, [&](int id, SPixel& centre) { ...; return true; });
//     if (const SPixel* from = grid.FindCentre(id))
//         grid.ForEachCandidate(*from, reach, [&](int id, const SPixel& centre) { ... });
//
// Provinces without a centre, or with one outside the map's width, are not bucketed:
// the caller tests them itself (GetUnplaced). A map too large for the squared pixel
// distance to fit in an int leaves the grid unusable (IsUsable false), and the caller
// walks every province instead. Building allocates; queries allocate nothing.

#include "map/provincetemplate.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace AIUnitAirOps
{
class CAirReachGrid
{
public:
	// Buckets the ids 1 .. slots - 1; centreOf(id, centre) says whether the id has a
	// centre and stores it.
	template <class F>
	void Build(int slots, int width, F&& centreOf)
	{
		m_Centres.assign(static_cast<size_t>(slots > 0 ? slots : 0), SPixel{});
		m_Placed.assign(m_Centres.size(), 0);
		m_Unplaced.clear();
		for (int id = 1; id < slots; ++id)
		{
			SPixel centre;
			if (centreOf(id, centre) && centre.x >= 0 && centre.x < width)
			{
				m_Centres[static_cast<size_t>(id)] = centre;
				m_Placed[static_cast<size_t>(id)] = 1;
			}
			else
				m_Unplaced.push_back(id);
		}
		Bucket(width);
	}

	bool IsUsable() const { return m_Usable; }
	// The centre of a bucketed province; null for any other id.
	const SPixel* FindCentre(int id) const
	{
		return static_cast<size_t>(id) < m_Placed.size() && m_Placed[static_cast<size_t>(id)] != 0
		           ? &m_Centres[static_cast<size_t>(id)]
		           : nullptr;
	}
	const std::vector<int>& GetUnplaced() const { return m_Unplaced; }

	// Every bucketed province whose centre lies at most radius pixels from the point on
	// each axis (east-west the short way round), and maybe some more, each once, in no
	// particular order: visit(id, centre).
	template <class F>
	void ForEachCandidate(const SPixel& from, int radius, F&& visit) const
	{
		if (!m_Usable || radius < 0)
			return;
		const int rowLow = std::max(0, (from.y - radius - m_MinY) / m_Cell - 1);
		const int rowHigh = std::min(m_Rows - 1, (from.y + radius - m_MinY) / m_Cell + 1);
		int columns[2][2];
		const int spans = ColumnSpans(from.x, radius, columns);
		for (int row = rowLow; row <= rowHigh; ++row)
			for (int span = 0; span < spans; ++span)
			{
				const int first = m_CellStart[static_cast<size_t>(row * m_Columns + columns[span][0])];
				const int last = m_CellStart[static_cast<size_t>(row * m_Columns + columns[span][1] + 1)];
				for (int at = first; at < last; ++at)
				{
					const SEntry& entry = m_Entries[static_cast<size_t>(at)];
					visit(entry.id, entry.centre);
				}
			}
	}

private:
	struct SEntry
	{
		int id;
		SPixel centre;
	};

	void Bucket(int width);
	// The column ranges (first, last, inclusive) that cover the x range around x, one
	// or two of them (two when it crosses the seam); never overlapping.
	int ColumnSpans(int x, int radius, int (&spans)[2][2]) const;

	std::vector<SPixel> m_Centres;
	std::vector<uint8_t> m_Placed;
	std::vector<int> m_Unplaced;
	// The entries cell by cell, rows of columns; a cell's entries in id order.
	std::vector<SEntry> m_Entries;
	std::vector<int> m_CellStart;
	bool m_Usable = false;
	int m_Width = 0;
	int m_Cell = 1;
	int m_Columns = 0;
	int m_Rows = 0;
	int m_MinY = 0;
};

// A set of province ids read back in ascending order; clearing costs a pass over its
// words, never an allocation once it has its size.
class CProvinceIdSet
{
public:
	void Reset(int slots)
	{
		m_Words.assign((static_cast<size_t>(slots > 0 ? slots : 0) + 63) / 64, 0);
	}
	void Add(int id)
	{
		if (static_cast<size_t>(id) / 64 < m_Words.size())
			m_Words[static_cast<size_t>(id) / 64] |= uint64_t{1} << (static_cast<unsigned>(id) % 64);
	}
	// visit(id) for every id in ascending order; the set is empty afterwards.
	template <class F>
	void Drain(F&& visit)
	{
		for (size_t word = 0; word < m_Words.size(); ++word)
		{
			uint64_t bits = m_Words[word];
			m_Words[word] = 0;
			while (bits != 0)
			{
				const int bit = __builtin_ctzll(bits);
				bits &= bits - 1;
				visit(static_cast<int>(word * 64) + bit);
			}
		}
	}

private:
	std::vector<uint64_t> m_Words;
};
} // namespace AIUnitAirOps
