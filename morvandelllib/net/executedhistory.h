#pragma once
// CExecutedHistory: the identities of the last commands a session executed, oldest
// first, at most LIMIT of them; adding one to a full history drops the oldest. The
// identities sit in a fixed ring, so that the history of a running game costs the heap
// nothing, whatever allocator the build uses.

#include "core/exception.h"

#include <array>

class CExecutedHistory
{
public:
	static constexpr int LIMIT = 100;

	void Add(int identity)
	{
		m_Identities[static_cast<size_t>((m_First + m_Count) % LIMIT)] = identity;
		if (m_Count < LIMIT)
			++m_Count;
		else
			m_First = (m_First + 1) % LIMIT;
	}

	bool Contains(int identity) const
	{
		for (int i = 0; i < m_Count; ++i)
			if (At(i) == identity)
				return true;
		return false;
	}

	int GetSize() const { return m_Count; }
	bool IsEmpty() const { return m_Count == 0; }
	// The oldest and the newest identity; a CIndexException when the history is empty.
	int GetHeadData() const { return m_Count > 0 ? At(0) : Empty(); }
	int GetTailData() const { return m_Count > 0 ? At(m_Count - 1) : Empty(); }

private:
	int At(int index) const { return m_Identities[static_cast<size_t>((m_First + index) % LIMIT)]; }
	[[noreturn]] static int Empty() { throw CIndexException(__LINE__, __FILE__, "the executed history is empty"); }

	std::array<int, LIMIT> m_Identities{};
	int m_First = 0;
	int m_Count = 0;
};
