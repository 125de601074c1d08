#pragma once
// A session observer for tests: records every event it is told, in order.

#include "net/session.h"

#include <algorithm>
#include <vector>

namespace NetTest
{
class CEventRecorder : public CSessionInfoObserver
{
public:
	void OnSessionEvent(int event) override { m_Events.push_back(static_cast<ESessionEvent>(event)); }

	int Count(ESessionEvent event) const { return static_cast<int>(std::count(m_Events.begin(), m_Events.end(), event)); }
	bool Saw(ESessionEvent event) const { return Count(event) > 0; }

	std::vector<ESessionEvent> m_Events;
};
} // namespace NetTest
