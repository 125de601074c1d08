#pragma once
// CBlob: the engine's growable byte buffer. Memory files read from and append to one;
// serialised commands, saves sent between machines and transferred files travel in
// them. The owner of a blob frees it; files over a blob never do.

#include <cstddef>
#include <cstdint>
#include <vector>

class CBlob
{
public:
	CBlob() = default;
	explicit CBlob(size_t size) : m_Bytes(size, 0) {}
	CBlob(const void* data, size_t size) { Append(data, size); }

	size_t GetSize() const { return m_Bytes.size(); }
	bool IsEmpty() const { return m_Bytes.empty(); }
	uint8_t* GetData() { return m_Bytes.data(); }
	const uint8_t* GetData() const { return m_Bytes.data(); }
	uint8_t operator[](size_t index) const { return m_Bytes[index]; }

	// New bytes are zero.
	void Resize(size_t size) { m_Bytes.resize(size, 0); }
	void Reserve(size_t size) { m_Bytes.reserve(size); }
	void Clear() { m_Bytes.clear(); }

	void Append(const void* data, size_t size)
	{
		if (size == 0)
			return;
		const auto* bytes = static_cast<const uint8_t*>(data);
		m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
	}
	void Append(const CBlob& other) { Append(other.GetData(), other.GetSize()); }
	void AppendByte(uint8_t byte) { m_Bytes.push_back(byte); }

	// Copies the bytes [from, to) into target, replacing its content; the end is
	// clamped to the size, and an empty range gives an empty target.
	void CopyRange(size_t from, size_t to, CBlob& target) const
	{
		if (to > m_Bytes.size())
			to = m_Bytes.size();
		if (from >= to)
		{
			target.Clear();
			return;
		}
		target.m_Bytes.assign(m_Bytes.begin() + static_cast<std::ptrdiff_t>(from),
		                      m_Bytes.begin() + static_cast<std::ptrdiff_t>(to));
	}

	bool operator==(const CBlob& other) const { return m_Bytes == other.m_Bytes; }

private:
	std::vector<uint8_t> m_Bytes;
};
