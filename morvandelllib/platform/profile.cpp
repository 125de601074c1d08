#include "platform/profile.h"

#include "platform/clock.h"

#include <cstring>

namespace
{
struct SProfileState
{
	CProfileEntry root{"", nullptr};
	CProfileEntry* current = &root;
	CClockTimeSource* source = nullptr;
	int64_t frequency = 0;        // 0 until first asked for
	uint32_t generation = 0;      // advanced by every ResetProfile
};

SProfileState& State()
{
	static SProfileState state;
	return state;
}

CClockTimeSource& Source()
{
	SProfileState& state = State();
	return state.source ? *state.source : GetMonotonicTimeSource();
}

int64_t ReadCounter()
{
	int64_t ticks = 0;
	Source().GetCount(ticks);
	return ticks;
}
} // namespace

CProfileSample::CProfileSample(const char* name)
{
	SProfileState& state = State();
	if (state.frequency == 0)
		GetProfileFrequency();

	CProfileEntry* parent = state.current;
	m_Entry = nullptr;
	for (const auto& child : parent->children)
	{
		if (std::strcmp(child->name.GetCharPtr(), name) == 0)
		{
			m_Entry = child.get();
			break;
		}
	}
	if (!m_Entry)
	{
		parent->children.push_back(std::make_unique<CProfileEntry>(name, parent));
		m_Entry = parent->children.back().get();
	}
	state.current = m_Entry;
	m_Generation = state.generation;
	m_Start = ReadCounter();
}

CProfileSample::~CProfileSample()
{
	const int64_t now = ReadCounter();
	SProfileState& state = State();
	if (m_Generation != state.generation)
		return;

	const uint64_t elapsed = static_cast<uint64_t>(now) - static_cast<uint64_t>(m_Start);
	CProfileEntry& entry = *m_Entry;
	++entry.count;
	entry.total += elapsed;
	if (entry.count == 1)
	{
		entry.minimum = elapsed;
		entry.maximum = elapsed;
	}
	else
	{
		if (elapsed > entry.maximum)
			entry.maximum = elapsed;
		if (elapsed < entry.minimum)
			entry.minimum = elapsed;
	}
	state.current = entry.parent;
}

CProfileEntry& GetProfileRoot()
{
	return State().root;
}

void ResetProfile()
{
	SProfileState& state = State();
	CProfileEntry& root = state.root;
	root.name = CString();
	root.minimum = root.maximum = root.total = root.count = 0;
	root.children.clear();
	root.parent = nullptr;
	state.current = &root;
	++state.generation;
}

int64_t GetProfileFrequency()
{
	SProfileState& state = State();
	if (state.frequency == 0)
	{
		int64_t frequency = 0;
		if (Source().GetFrequency(frequency) && frequency > 0)
			state.frequency = frequency;
	}
	return state.frequency;
}

double GetAverageSeconds(const CProfileEntry& entry)
{
	const int64_t frequency = GetProfileFrequency();
	if (entry.count == 0 || frequency == 0)
		return 0.0;
	const double average = static_cast<double>(static_cast<int64_t>(entry.total)) /
	                       static_cast<double>(static_cast<int64_t>(entry.count));
	return average / static_cast<double>(frequency);
}

double GetTotalSeconds(const CProfileEntry& entry)
{
	const int64_t frequency = GetProfileFrequency();
	if (frequency == 0)
		return 0.0;
	return static_cast<double>(static_cast<int64_t>(entry.total)) / static_cast<double>(frequency);
}

void SetProfileTimeSource(CClockTimeSource* source)
{
	SProfileState& state = State();
	state.source = source;
	state.frequency = 0;
}
