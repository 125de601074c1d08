#pragma once
// An index of definitions by key in 511 buckets, as the technology and combat-event
// databases keep them: the bucket of a key is the engine's string hash modulo 511, a
// bucket is a chain whose newest entry comes first, and a lookup compares whole keys
// byte for byte, so that of two definitions with one key the later one is found. The
// index owns nothing; T answers GetKey().

#include "core/string.h"

#include <array>
#include <cstdint>
#include <vector>

template <class T>
class CKeyIndex
{
public:
	static constexpr uint32_t BUCKETS = 511;

	CKeyIndex() { m_Heads.fill(-1); }

	void Clear()
	{
		m_Heads.fill(-1);
		m_Entries.clear();
	}
	void Reserve(size_t count) { m_Entries.reserve(count); }
	void Add(T* object)
	{
		const uint32_t bucket = BucketOf(object->GetKey());
		m_Entries.push_back({object, m_Heads[bucket]});
		m_Heads[bucket] = static_cast<int32_t>(m_Entries.size() - 1);
	}
	// The newest object with that key; null when none.
	T* Find(const CString& key) const
	{
		for (int32_t at = m_Heads[BucketOf(key)]; at >= 0; at = m_Entries[static_cast<size_t>(at)].next)
			if (m_Entries[static_cast<size_t>(at)].object->GetKey() == key)
				return m_Entries[static_cast<size_t>(at)].object;
		return nullptr;
	}
	// The number of entries.
	int GetCount() const { return static_cast<int>(m_Entries.size()); }
	static uint32_t BucketOf(const CString& key) { return static_cast<uint32_t>(key.GetHash()) % BUCKETS; }

private:
	struct SEntry
	{
		T* object;
		int32_t next;
	};
	std::array<int32_t, BUCKETS> m_Heads;
	std::vector<SEntry> m_Entries;
};
