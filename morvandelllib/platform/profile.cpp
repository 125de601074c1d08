#include "platform/profile.h"

#include "platform/clock.h"

#include <cstring>

namespace
{
// Samples look their entry up by the parent entry and the label's address: a call site
// passes the same literal every time, so after its first run one probe of this table
// finds the entry. The names are compared only on a miss; a label of equal text at
// another address (or the same address reused for a new text) still finds its entry by
// name, so the tree is the same as if every sample compared names.
struct SLookupSlot
{
	const CProfileEntry* parent = nullptr;
	const char* label = nullptr;
	CProfileEntry* entry = nullptr;
};
constexpr size_t LOOKUP_SLOTS = 1024;   // a power of two
constexpr size_t LOOKUP_PROBES = 4;    // slots tried from the hashed one on

struct SProfileState
{
	CProfileEntry root{"", nullptr};
	CProfileEntry* current = &root;
	CClockTimeSource* source = nullptr;   // as set; null for the monotonic one
	CClockTimeSource* active = nullptr;   // the one read: source, else the monotonic one
	int64_t frequency = 0;        // 0 until first asked for
	uint32_t generation = 0;      // advanced by every ResetProfile
	SLookupSlot lookup[LOOKUP_SLOTS];
};

// Constant-initialised, so a sample opened while statics are still being made finds it
// null and makes the state rather than reading an unmade one.
SProfileState* g_pState = nullptr;

SProfileState& MakeState()
{
	static SProfileState state;
	g_pState = &state;
	return state;
}

inline SProfileState& State()
{
	return g_pState != nullptr ? *g_pState : MakeState();
}

CClockTimeSource& Source()
{
	SProfileState& state = State();
	if (!state.active)
		state.active = state.source ? state.source : &GetMonotonicTimeSource();
	return *state.active;
}

int64_t ReadCounter(SProfileState& state)
{
	int64_t ticks = 0;
	(state.active ? *state.active : Source()).GetCount(ticks);
	return ticks;
}

size_t LookupSlot(const CProfileEntry* parent, const char* label)
{
	const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(parent)) * 0x9E3779B97F4A7C15ull ^
	                     static_cast<uint64_t>(reinterpret_cast<uintptr_t>(label)) * 0xC2B2AE3D27D4EB4Full;
	return static_cast<size_t>(key >> 40) & (LOOKUP_SLOTS - 1);
}

// The child of parent named label, made (last among its children) when there is none.
CProfileEntry* FindOrAddChild(CProfileEntry* parent, const char* label)
{
	for (const auto& child : parent->children)
		if (std::strcmp(child->name.GetCharPtr(), label) == 0)
			return child.get();
	parent->children.push_back(std::make_unique<CProfileEntry>(label, parent));
	return parent->children.back().get();
}
} // namespace

CProfileSample::CProfileSample(const char* name)
{
	SProfileState& state = State();
	if (state.frequency == 0)
		GetProfileFrequency();

	CProfileEntry* parent = state.current;
	const size_t first = LookupSlot(parent, name);
	m_Entry = nullptr;
	for (size_t probe = 0; probe < LOOKUP_PROBES; ++probe)
	{
		const SLookupSlot& slot = state.lookup[(first + probe) & (LOOKUP_SLOTS - 1)];
		if (slot.parent == parent && slot.label == name)
		{
			if (std::strcmp(slot.entry->name.GetCharPtr(), name) == 0)
				m_Entry = slot.entry;
			break;
		}
	}
	if (!m_Entry)
	{
		m_Entry = FindOrAddChild(parent, name);
		// Into the first free (or stale) slot of the probes, else over the hashed one.
		size_t target = first;
		for (size_t probe = 0; probe < LOOKUP_PROBES; ++probe)
		{
			const size_t at = (first + probe) & (LOOKUP_SLOTS - 1);
			const SLookupSlot& slot = state.lookup[at];
			if (slot.parent == nullptr || (slot.parent == parent && slot.label == name))
			{
				target = at;
				break;
			}
		}
		state.lookup[target] = SLookupSlot{parent, name, m_Entry};
	}
	state.current = m_Entry;
	m_Generation = state.generation;
	m_Start = ReadCounter(state);
}

CProfileSample::~CProfileSample()
{
	SProfileState& state = State();
	const int64_t now = ReadCounter(state);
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
	for (SLookupSlot& slot : state.lookup)
		slot = SLookupSlot();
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
	state.active = nullptr;
	state.frequency = 0;
}
