#pragma once
// CIdMarks: a mark per small non-negative id (a province id) that holds for one pass.
// A new pass unmarks every id at once by moving on to the next pass number, so a pass
// costs nothing for the ids it never touches; the numbers wrap around by clearing the
// table once. The table grows to the ids marked. Call NewPass before each pass.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class CIdMarks
{
public:
	void NewPass()
	{
		if (++m_Pass == 0)
		{
			std::fill(m_Marks.begin(), m_Marks.end(), 0u);
			m_Pass = 1;
		}
	}
	// Room for the ids below count, taken once before a pass whose ids are known.
	void Reserve(size_t count)
	{
		if (m_Marks.size() < count)
			m_Marks.resize(count, 0u);
	}
	bool IsMarked(size_t id) const { return id < m_Marks.size() && m_Marks[id] == m_Pass; }
	void Mark(size_t id)
	{
		if (id >= m_Marks.size())
			m_Marks.resize(id + 1, 0u);
		m_Marks[id] = m_Pass;
	}
	// Marks id; true when it was not marked in this pass yet.
	bool TakeFirst(size_t id)
	{
		if (IsMarked(id))
			return false;
		Mark(id);
		return true;
	}

private:
	std::vector<uint32_t> m_Marks;
	uint32_t m_Pass = 0;
};
