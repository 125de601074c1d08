#pragma once
// CBlob: the engine's growable byte buffer. Memory files read from and append to one;
// serialised commands, saves sent between machines and transferred files travel in
// them. The owner of a blob frees it; files over a blob never do.

#include "core/shortcopy.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

class CBlob
{
public:
	CBlob() = default;
	explicit CBlob(size_t size) { Resize(size); }
	CBlob(const void* data, size_t size) { Append(data, size); }
	CBlob(const CBlob& other) { Append(other); }
	CBlob(CBlob&& other) noexcept : m_pData(other.m_pData), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
	{
		other.m_pData = nullptr;
		other.m_Size = 0;
		other.m_Capacity = 0;
	}
	CBlob& operator=(const CBlob& other)
	{
		if (this != &other)
		{
			m_Size = 0;
			Append(other);
		}
		return *this;
	}
	CBlob& operator=(CBlob&& other) noexcept
	{
		if (this != &other)
		{
			std::free(m_pData);
			m_pData = other.m_pData;
			m_Size = other.m_Size;
			m_Capacity = other.m_Capacity;
			other.m_pData = nullptr;
			other.m_Size = 0;
			other.m_Capacity = 0;
		}
		return *this;
	}
	~CBlob() { std::free(m_pData); }

	size_t GetSize() const { return m_Size; }
	bool IsEmpty() const { return m_Size == 0; }
	uint8_t* GetData() { return m_pData; }
	const uint8_t* GetData() const { return m_pData; }
	uint8_t operator[](size_t index) const { return m_pData[index]; }

	// New bytes are zero.
	void Resize(size_t size)
	{
		if (size > m_Size)
		{
			Reserve(size);
			std::memset(m_pData + m_Size, 0, size - m_Size);
		}
		m_Size = size;
	}
	void Reserve(size_t size)
	{
		if (size > m_Capacity)
			Grow(size, nullptr, 0);
	}
	// The size goes to zero; the memory stays for the next use.
	void Clear() { m_Size = 0; }

	// Commands are written a record of a few bytes at a time: while the memory lasts,
	// an append is one copy.
	void Append(const void* data, size_t size)
	{
		if (size == 0)
			return;
		if (size > m_Capacity - m_Size)
		{
			Grow(m_Size + size, data, size);
			return;
		}
		CopySmall(m_pData + m_Size, static_cast<const uint8_t*>(data), size);
		m_Size += size;
	}
	void Append(const CBlob& other) { Append(other.GetData(), other.GetSize()); }
	// Room for at least size bytes past the end, for a writer that fills them in place
	// and then ends the content where it stopped (EndAt). The bytes in the room are
	// undefined until written.
	uint8_t* ReserveAtEnd(size_t size)
	{
		if (size > m_Capacity - m_Size)
			Grow(m_Size + size, nullptr, 0);
		return m_pData + m_Size;
	}
	// The content ends at end, a place in the room Reserve gave since the last change.
	void EndAt(const uint8_t* end) { m_Size = static_cast<size_t>(end - m_pData); }
	void AppendByte(uint8_t byte) { Append(&byte, 1); }

	// Copies the bytes [from, to) into target, replacing its content; the end is
	// clamped to the size, and an empty range gives an empty target.
	void CopyRange(size_t from, size_t to, CBlob& target) const
	{
		if (to > m_Size)
			to = m_Size;
		if (from >= to)
		{
			target.Clear();
			return;
		}
		if (&target == this)
		{
			std::memmove(m_pData, m_pData + from, to - from);
			target.m_Size = to - from;
			return;
		}
		target.m_Size = 0;
		target.Append(m_pData + from, to - from);
	}

	bool operator==(const CBlob& other) const
	{
		return m_Size == other.m_Size && (m_Size == 0 || std::memcmp(m_pData, other.m_pData, m_Size) == 0);
	}

private:
	// Copies size bytes, at least 1. The writers append pieces of a few bytes, millions
	// to a save: up to 16 bytes are moved by two loads and two stores that may overlap,
	// read only inside the source, where a library call cost about 15 instructions a
	// piece.
	static void CopySmall(uint8_t* target, const uint8_t* source, size_t size)
	{
		if (size > 16)
		{
			CopyLong(target, source, size);
			return;
		}
		short_copy::CopyUpTo16(target, source, size);
	}
	// Out of line, so that a caller whose pieces are known to be short never sees a long
	// copy of them (GCC warns of that branch though it never runs).
	[[gnu::noinline]] static void CopyLong(uint8_t* target, const uint8_t* source, size_t size)
	{
		std::memcpy(target, source, size);
	}

	// New memory for at least needed bytes (at least twice the old, so that appends
	// cost a constant time each), with the content moved over and then size bytes of
	// data appended; data may lie in the old memory, which is freed only after. Rare,
	// and kept out of the appends that inline the rest.
	[[gnu::noinline]] void Grow(size_t needed, const void* data, size_t size)
	{
		size_t capacity = m_Capacity * 2;
		if (capacity < needed)
			capacity = needed;
		if (capacity < 64)
			capacity = 64;
		auto* bytes = static_cast<uint8_t*>(std::malloc(capacity));
		if (bytes == nullptr)
			throw std::bad_alloc();
		if (m_Size > 0)
			std::memcpy(bytes, m_pData, m_Size);
		if (size > 0)
			std::memcpy(bytes + m_Size, data, size);
		std::free(m_pData);
		m_pData = bytes;
		m_Capacity = capacity;
		m_Size += size;
	}

	uint8_t* m_pData = nullptr;
	size_t m_Size = 0;
	size_t m_Capacity = 0;
};
