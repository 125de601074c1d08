#pragma once
// CTernary<T*>: a ternary search tree mapping case-insensitive text keys to object
// pointers. Serves the keyword table, the sound-name registry, flags and variables.
//
// Keys differing only in the case of A-Z are the same key. Node characters are
// compared as signed bytes (int8_t, never plain char, whose signedness differs
// between platforms), so bytes 128..255 sort below every ASCII character.
// The tree does not own the objects its values point to.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/string.h"

template <typename T>
class CTernary;

template <typename T>
class CTernary<T*>
{
public:
	CTernary() = default;
	CTernary(const CTernary&) = delete;
	CTernary& operator=(const CTernary&) = delete;

	virtual ~CTernary() { FreeSubtree(m_Root); }

	virtual T* Find(const CString& key) const { return FindText(key.GetCharPtr()); }

	// The value stored for key, or null when the key is absent. No allocation.
	virtual T* FindText(const char* key) const
	{
		if (key == nullptr || *key == '\0')
			return nullptr;
		const SNode* node = m_Root;
		while (node != nullptr)
		{
			const int8_t c = Lower(*key);
			if (c == node->m_Character)
			{
				if (*++key == '\0')
					return node->m_Value;
				node = node->m_Equal;
			}
			else
				node = c < node->m_Character ? node->m_Low : node->m_High;
		}
		return nullptr;
	}

	// From here until EndBulkInsert, Insert only records pending entries.
	virtual void BeginBulkInsert() { m_Bulk = true; }

	// Inserts the pending entries middle-first, so that a sorted batch builds a
	// balanced tree instead of a chain.
	virtual void EndBulkInsert()
	{
		m_Bulk = false;
		std::vector<SPending> pending;
		pending.swap(m_Pending);
		const size_t n = pending.size();
		size_t b = n / 2;
		size_t c = (n + 1) / 2;
		while (c > 0)
		{
			for (size_t i = b; i < n; i += c)
				InsertPending(pending[i]);
			b /= 2;
			c = c > 2 ? (c + 1) / 2 : c / 2;
		}
		for (SPending& entry : pending)
			InsertPending(entry);
	}

	virtual void RemoveAll()
	{
		FreeSubtree(m_Root);
		m_Root = nullptr;
		m_Pending.clear();
		m_Pending.shrink_to_fit();
	}

	// Whether the key can name an entry: the tree takes keys as texts ended by their first
	// NUL byte, so a key that begins with one is as empty as "" (Find never answers for it).
	static bool HasKeyText(const CString& key) { return key.GetCharPtr()[0] != '\0'; }

	// Stores value under key, replacing a value stored before. Keys without text (see
	// HasKeyText) are ignored: the caller keeps the value.
	virtual void Insert(const CString& key, T* value)
	{
		if (!HasKeyText(key))
			return;
		if (m_Bulk)
			RecordPending(key, value);
		else
			InsertIntoTree(key.GetCharPtr(), value);
	}

protected:
	struct SNode
	{
		T* m_Value = nullptr;
		int8_t m_Character = 0;
		SNode* m_Low = nullptr;
		SNode* m_High = nullptr;
		SNode* m_Equal = nullptr;
	};

	// Frees the node and everything below it. Iterative, so that long low/high
	// chains (keys inserted in sorted order outside bulk mode) cannot exhaust the stack.
	virtual void FreeSubtree(SNode* node)
	{
		if (node == nullptr)
			return;
		std::vector<SNode*> stack{node};
		while (!stack.empty())
		{
			SNode* current = stack.back();
			stack.pop_back();
			for (SNode* child : {current->m_Equal, current->m_Low, current->m_High})
				if (child != nullptr)
					stack.push_back(child);
			delete current;
		}
	}

	SNode* m_Root = nullptr;

private:
	struct SPending
	{
		T* m_Value;
		CString m_Key;
		bool m_Inserted;
	};

	static int8_t Lower(char c)
	{
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
		return static_cast<int8_t>(c);
	}

	void InsertIntoTree(const char* key, T* value)
	{
		SNode** link = &m_Root;
		for (;;)
		{
			const int8_t c = Lower(*key);
			if (*link == nullptr)
			{
				*link = new SNode;
				(*link)->m_Character = c;
			}
			SNode* node = *link;
			if (c == node->m_Character)
			{
				if (*++key == '\0')
				{
					node->m_Value = value;
					return;
				}
				link = &node->m_Equal;
			}
			else
				link = c < node->m_Character ? &node->m_Low : &node->m_High;
		}
	}

	// Keeps the pending list sorted by byte order of the keys; equal keys keep
	// their insertion order.
	void RecordPending(const CString& key, T* value)
	{
		auto place = std::upper_bound(m_Pending.begin(), m_Pending.end(), key,
		                              [](const CString& k, const SPending& e) { return k < e.m_Key; });
		m_Pending.insert(place, SPending{value, key, false});
	}

	void InsertPending(SPending& entry)
	{
		if (entry.m_Inserted)
			return;
		InsertIntoTree(entry.m_Key.GetCharPtr(), entry.m_Value);
		entry.m_Inserted = true;
	}

	bool m_Bulk = false;
	std::vector<SPending> m_Pending;
};
