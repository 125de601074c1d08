#pragma once
// CHashTable: the name tables of the graphics object. 511 buckets of singly linked
// nodes; the key is the element's own name (GetName), compared exactly; the hash is
// h = (h + c) * 61 over the name's bytes taken as signed chars. Iteration runs bucket
// by bucket, chain order within a bucket. The table does not own its elements unless
// DeleteAll is called.

#include "core/string.h"

#include <cstdint>
#include <functional>

template <typename T>
class CHashTable
{
public:
	static constexpr uint32_t BUCKET_COUNT = 511;

	CHashTable() = default;
	~CHashTable() { Clear(); }
	CHashTable(const CHashTable&) = delete;
	CHashTable& operator=(const CHashTable&) = delete;

	static uint32_t Hash(const CString& name)
	{
		uint32_t h = 0;
		for (int i = 0; i < name.GetLength(); ++i)
			h = (h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name.GetAt(i))))) * 61u;
		return h % BUCKET_COUNT;
	}

	T* Find(const CString& name) const
	{
		for (SNode* node = m_Buckets[Hash(name)]; node; node = node->next)
			if (node->element->GetName() == name)
				return node->element;
		return nullptr;
	}

	void Insert(T* element)
	{
		// The new node heads its chain: a later element of a name hides an earlier one
		// from Find, while ForEach and DeleteAll still reach both.
		SNode*& head = m_Buckets[Hash(element->GetName())];
		head = new SNode{element, head};
		++m_Count;
	}

	bool Remove(const CString& name)
	{
		SNode** link = &m_Buckets[Hash(name)];
		for (; *link; link = &(*link)->next)
		{
			if ((*link)->element->GetName() == name)
			{
				SNode* node = *link;
				*link = node->next;
				delete node;
				--m_Count;
				return true;
			}
		}
		return false;
	}

	void ForEach(const std::function<void(T&)>& function) const
	{
		for (SNode* bucket : m_Buckets)
			for (SNode* node = bucket; node; node = node->next)
				function(*node->element);
	}

	void DeleteAll()
	{
		ForEach([](T& element) { delete &element; });
	}

	void Clear()
	{
		for (SNode*& bucket : m_Buckets)
		{
			while (bucket)
			{
				SNode* next = bucket->next;
				delete bucket;
				bucket = next;
			}
		}
		m_Count = 0;
	}

	int GetCount() const { return m_Count; }

private:
	struct SNode
	{
		T* element;
		SNode* next;
	};
	SNode* m_Buckets[BUCKET_COUNT] = {};
	int m_Count = 0;
};
