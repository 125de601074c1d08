#pragma once
// CList<T>: the engine's doubly linked list, which tolerates removal while it is
// walked. A walk that may remove entries takes the lock first (Lock), walks, and ends
// with UnlockAndPurge: while the list is locked a removal only marks the node, which
// stays linked (and counted) until the purge frees it.
//
//     list.Lock();
//     for (CList<CSound*>::CNode* node = list.GetHead(); node; node = node->GetNext())
//         if (!node->IsRemoved() && IsFinished(node->GetData()))
//             list.RemoveNode(node);
//     list.UnlockAndPurge();
//
// Range-for walks the values of the nodes that are not marked removed; its body may
// remove the node it is on. GetHeadData and GetTailData of an empty list throw a
// CIndexException (the lists are reachable from scripts, whose mistakes must not
// crash the game).
//
// CStack<T> is a list used last in, first out at its head.
//
// Nodes come from a free list kept per thread and per node size (CListNodePool): a node
// that is freed goes back to it and the next node of that size made on the thread takes
// it again, so lists that shrink and grow (routes, queues, unit lists) stop allocating
// once they have reached their size. The pool holds at most POOL_BYTES of nodes per
// size; a thread's pool is freed when the thread ends. Under AddressSanitizer the pool is
// off and every node is its own allocation, so a use of a freed node is still caught.

#include "core/exception.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define MORVANDELL_LIST_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVANDELL_LIST_POOL 0
#endif
#endif
#ifndef MORVANDELL_LIST_POOL
#define MORVANDELL_LIST_POOL 1
#endif

// The free list of list nodes of one size, per thread. Take answers a freed block or
// null; Give keeps a block for reuse and answers false when the pool is full (or its
// thread is ending), in which case the caller frees the block itself.
template <size_t Size>
class CListNodePool
{
public:
	static constexpr bool ENABLED = MORVANDELL_LIST_POOL != 0;
	static constexpr size_t POOL_BYTES = size_t(1) << 20;
	static constexpr int32_t MAX_NODES = static_cast<int32_t>(POOL_BYTES / Size);

	static void* Take()
	{
		if constexpr (!ENABLED)
			return nullptr;
		SState& state = s_State;
		SFree* block = state.head;
		if (block)
		{
			state.head = block->next;
			--state.count;
		}
		return block;
	}

	static bool Give(void* memory)
	{
		if constexpr (!ENABLED)
			return false;
		SState& state = s_State;
		if (state.count >= MAX_NODES || state.closed)
			return false;
		if (!state.registered)
		{
			// The first block kept on this thread: the thread's closer frees the pool
			// when the thread ends.
			state.registered = true;
			s_Closer.m_bArmed = true;
		}
		SFree* block = static_cast<SFree*>(memory);
		block->next = state.head;
		state.head = block;
		++state.count;
		return true;
	}

	// The number of blocks kept on the calling thread.
	static int32_t GetKeptCount() { return s_State.count; }

private:
	static_assert(Size >= sizeof(void*), "a list node holds at least a link");
	struct SFree
	{
		SFree* next;
	};
	// Plain data, so that it stays readable while other objects of the thread are being
	// destroyed after the closer has run.
	struct SState
	{
		SFree* head = nullptr;
		int32_t count = 0;
		bool registered = false;
		bool closed = false;
	};
	struct SCloser
	{
		bool m_bArmed = false;
		~SCloser()
		{
			SState& state = s_State;
			state.closed = true;
			while (SFree* block = state.head)
			{
				state.head = block->next;
				::operator delete(block);
			}
			state.count = 0;
		}
	};
	static inline thread_local constinit SState s_State{};
	static inline thread_local SCloser s_Closer;
};

template <class T>
class CList;

template <class T>
class CListNode
{
public:
	T& GetData() { return m_Data; }
	const T& GetData() const { return m_Data; }
	CListNode* GetNext() const { return m_pNext; }
	CListNode* GetPrev() const { return m_pPrev; }
	bool IsRemoved() const { return m_bRemoved; }

private:
	friend class CList<T>;
	CListNode(const T& data, CListNode* previous, CListNode* next)
		: m_Data(data), m_pPrev(previous), m_pNext(next)
	{
	}

	T m_Data;
	CListNode* m_pPrev;
	CListNode* m_pNext;
	bool m_bRemoved = false;
};

template <class T>
class CList
{
public:
	using CNode = CListNode<T>;

	CList() = default;
	CList(const CList& source) { AppendList(source); }
	CList(CList&& source) noexcept { Swap(source); }
	CList& operator=(const CList& source);
	CList& operator=(CList&& source) noexcept;
	~CList() { FreeAll(); }

	// Adding; each answers the new node.
	CNode* AddTail(const T& value);
	CNode* AddHead(const T& value);
	CNode* InsertAfter(CNode* node, const T& value);  // a null node inserts at the head
	void AppendList(const CList& source);              // copies of the source's values, in order

	// Removing. While the list is locked, removals only mark nodes.
	bool RemoveNode(CNode* node);  // false for a null node
	bool RemoveHead() { return RemoveNode(m_pHead); }
	bool RemoveTail() { return RemoveNode(m_pTail); }
	bool Remove(const T& value) { return RemoveNode(Find(value)); }
	void RemoveAll();
	void RemoveAndDeleteAll();  // lists that own their pointed-to values

	// The first node not marked removed whose value equals the given one, or null.
	CNode* Find(const T& value) const;
	bool Contains(const T& value) const { return Find(value) != nullptr; }

	int GetSize() const { return m_Count; }
	bool IsEmpty() const { return m_Count == 0; }
	// A node has been marked removed (on a locked list) and not yet purged.
	bool HasMarkedNodes() const { return m_bMarked; }
	// Counts the changes of the list (adding, removing or marking removed, swapping
	// contents), wrapping around. A walker that keeps its own copy of the order knows
	// from it whether the copy still holds.
	uint16_t GetLinkChanges() const { return m_LinkChanges; }
	// The changes of every list of this kind together, never wrapping: what is worked out
	// from many such lists holds while it stays.
	static uint64_t GetAllLinkChanges() { return s_AllLinkChanges; }
	CNode* GetHead() const { return m_pHead; }
	CNode* GetTail() const { return m_pTail; }

	// The value of the head or tail node; a CIndexException when the list is empty.
	T& GetHeadData();
	const T& GetHeadData() const;
	T& GetTailData();
	const T& GetTailData() const;

	void Lock() { m_bLocked = true; }
	bool IsLocked() const { return m_bLocked; }
	void UnlockAndPurge();

	// Calls callback(node) for every node in list order, marked ones included. The next
	// link is read before each call, so the callback may remove the node it is given.
	template <class Callback>
	void ForEach(Callback&& callback);
	template <class Object>
	void ForEach(Object* object, void (Object::*method)(CNode*));

	template <bool IsConst>
	class CIterator;
	using iterator = CIterator<false>;
	using const_iterator = CIterator<true>;
	iterator begin() { return iterator(m_pHead); }
	iterator end() { return iterator(nullptr); }
	const_iterator begin() const { return const_iterator(m_pHead); }
	const_iterator end() const { return const_iterator(nullptr); }

private:
	static CNode* MakeNode(const T& value, CNode* previous, CNode* next);
	static void DeleteNode(CNode* node);
	void Swap(CList& other) noexcept;
	void Unlink(CNode* node);
	void FreeAll();

	CNode* m_pHead = nullptr;
	CNode* m_pTail = nullptr;
	int32_t m_Count = 0;
	bool m_bLocked = false;
	// A node has been marked removed since the last purge: only then does the purge walk.
	bool m_bMarked = false;
	uint16_t m_LinkChanges = 0;
	inline static uint64_t s_AllLinkChanges = 0;
	void NoteLinkChange()
	{
		++m_LinkChanges;
		++s_AllLinkChanges;
	}
};

// Forward iterator over the values of the nodes that are not marked removed. It reads
// the following link as soon as it arrives on a node, so the loop body may remove
// (and, on an unlocked list, free) the node it is on.
template <class T>
template <bool IsConst>
class CList<T>::CIterator
{
public:
	using iterator_category = std::forward_iterator_tag;
	using value_type = T;
	using difference_type = std::ptrdiff_t;
	using pointer = std::conditional_t<IsConst, const T*, T*>;
	using reference = std::conditional_t<IsConst, const T&, T&>;

	CIterator() = default;
	explicit CIterator(CNode* node) { Arrive(node); }

	reference operator*() const { return m_pNode->GetData(); }
	pointer operator->() const { return &m_pNode->GetData(); }
	CIterator& operator++()
	{
		Arrive(m_pNext);
		return *this;
	}
	CIterator operator++(int)
	{
		CIterator before = *this;
		Arrive(m_pNext);
		return before;
	}
	bool operator==(const CIterator& other) const { return m_pNode == other.m_pNode; }

private:
	void Arrive(CNode* node)
	{
		while (node && node->IsRemoved())
			node = node->GetNext();
		m_pNode = node;
		m_pNext = node ? node->GetNext() : nullptr;
	}

	CNode* m_pNode = nullptr;
	CNode* m_pNext = nullptr;
};

template <class T>
CList<T>& CList<T>::operator=(const CList& source)
{
	if (this != &source)
	{
		CList copy(source);
		RemoveAll();
		AppendList(copy);
	}
	return *this;
}

template <class T>
CList<T>& CList<T>::operator=(CList&& source) noexcept
{
	if (this != &source)
	{
		FreeAll();
		Swap(source);
	}
	return *this;
}

template <class T>
typename CList<T>::CNode* CList<T>::MakeNode(const T& value, CNode* previous, CNode* next)
{
	// The node type is only complete here: a list may be declared of a type still being
	// defined.
	using CPool = CListNodePool<sizeof(CNode)>;
	static_assert(alignof(CNode) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "list nodes use the default alignment");
	void* memory = CPool::Take();
	if (!memory)
		memory = ::operator new(sizeof(CNode));
	try
	{
		return new (memory) CNode(value, previous, next);
	}
	catch (...)
	{
		if (!CPool::Give(memory))
			::operator delete(memory);
		throw;
	}
}

template <class T>
void CList<T>::DeleteNode(CNode* node)
{
	using CPool = CListNodePool<sizeof(CNode)>;
	node->~CNode();
	if (!CPool::Give(node))
		::operator delete(node);
}

template <class T>
typename CList<T>::CNode* CList<T>::AddTail(const T& value)
{
	CNode* node = MakeNode(value, m_pTail, nullptr);
	if (m_pTail)
		m_pTail->m_pNext = node;
	else
		m_pHead = node;
	m_pTail = node;
	++m_Count;
	NoteLinkChange();
	return node;
}

template <class T>
typename CList<T>::CNode* CList<T>::AddHead(const T& value)
{
	CNode* node = MakeNode(value, nullptr, m_pHead);
	if (m_pHead)
		m_pHead->m_pPrev = node;
	else
		m_pTail = node;
	m_pHead = node;
	++m_Count;
	NoteLinkChange();
	return node;
}

template <class T>
typename CList<T>::CNode* CList<T>::InsertAfter(CNode* node, const T& value)
{
	if (!node)
		return AddHead(value);
	if (node == m_pTail)
		return AddTail(value);
	CNode* inserted = MakeNode(value, node, node->m_pNext);
	node->m_pNext->m_pPrev = inserted;
	node->m_pNext = inserted;
	++m_Count;
	NoteLinkChange();
	return inserted;
}

template <class T>
void CList<T>::AppendList(const CList& source)
{
	// Nodes marked removed are gone as far as the source's users are concerned.
	for (const CNode* node = source.m_pHead; node; node = node->m_pNext)
		if (!node->m_bRemoved)
			AddTail(node->m_Data);
}

template <class T>
bool CList<T>::RemoveNode(CNode* node)
{
	if (!node)
		return false;
	if (m_bLocked)
	{
		node->m_bRemoved = true;
		m_bMarked = true;
		NoteLinkChange();
	}
	else
		Unlink(node);
	return true;
}

template <class T>
void CList<T>::RemoveAll()
{
	if (m_bLocked)
	{
		// A walk is under way: mark everything and let the purge free it.
		for (CNode* node = m_pHead; node; node = node->m_pNext)
			node->m_bRemoved = true;
		m_bMarked = true;
		NoteLinkChange();
		return;
	}
	FreeAll();
}

template <class T>
void CList<T>::RemoveAndDeleteAll()
{
	static_assert(std::is_pointer_v<T>, "RemoveAndDeleteAll needs a list of pointers");
	for (CNode* node = m_pHead; node; node = node->m_pNext)
	{
		if (!node->m_bRemoved)
			delete node->m_Data;
		node->m_Data = nullptr;
	}
	RemoveAll();
}

template <class T>
typename CList<T>::CNode* CList<T>::Find(const T& value) const
{
	for (CNode* node = m_pHead; node; node = node->m_pNext)
		if (!node->m_bRemoved && node->m_Data == value)
			return node;
	return nullptr;
}

template <class T>
T& CList<T>::GetHeadData()
{
	if (!m_pHead)
		throw CIndexException(__LINE__, __FILE__, "GetHeadData of an empty list");
	return m_pHead->m_Data;
}

template <class T>
const T& CList<T>::GetHeadData() const
{
	return const_cast<CList*>(this)->GetHeadData();
}

template <class T>
T& CList<T>::GetTailData()
{
	if (!m_pTail)
		throw CIndexException(__LINE__, __FILE__, "GetTailData of an empty list");
	return m_pTail->m_Data;
}

template <class T>
const T& CList<T>::GetTailData() const
{
	return const_cast<CList*>(this)->GetTailData();
}

template <class T>
void CList<T>::UnlockAndPurge()
{
	m_bLocked = false;
	if (!m_bMarked)
		return;
	m_bMarked = false;
	CNode* node = m_pHead;
	while (node)
	{
		CNode* next = node->m_pNext;
		if (node->m_bRemoved)
			Unlink(node);
		node = next;
	}
}

template <class T>
template <class Callback>
void CList<T>::ForEach(Callback&& callback)
{
	CNode* node = m_pHead;
	while (node)
	{
		CNode* next = node->m_pNext;
		callback(node);
		node = next;
	}
}

template <class T>
template <class Object>
void CList<T>::ForEach(Object* object, void (Object::*method)(CNode*))
{
	ForEach([object, method](CNode* node) { (object->*method)(node); });
}

template <class T>
void CList<T>::Swap(CList& other) noexcept
{
	std::swap(m_pHead, other.m_pHead);
	std::swap(m_pTail, other.m_pTail);
	std::swap(m_Count, other.m_Count);
	std::swap(m_bLocked, other.m_bLocked);
	std::swap(m_bMarked, other.m_bMarked);
	// Each list changed; the counts are not swapped, so neither can come back to a value
	// a walker saw for the other contents.
	NoteLinkChange();
	other.NoteLinkChange();
}

template <class T>
void CList<T>::Unlink(CNode* node)
{
	if (node->m_pPrev)
		node->m_pPrev->m_pNext = node->m_pNext;
	else
		m_pHead = node->m_pNext;
	if (node->m_pNext)
		node->m_pNext->m_pPrev = node->m_pPrev;
	else
		m_pTail = node->m_pPrev;
	DeleteNode(node);
	--m_Count;
	NoteLinkChange();
}

template <class T>
void CList<T>::FreeAll()
{
	CNode* node = m_pHead;
	while (node)
	{
		CNode* next = node->m_pNext;
		DeleteNode(node);
		node = next;
	}
	m_pHead = nullptr;
	m_pTail = nullptr;
	m_Count = 0;
	m_bMarked = false;
	NoteLinkChange();
}

// A list used last in, first out: Push puts a value at the head, Pop removes the head
// value and answers it (a CIndexException when the stack is empty).
template <class T>
class CStack : public CList<T>
{
public:
	void Push(const T& value) { this->AddHead(value); }
	T Pop()
	{
		T value = this->GetHeadData();
		this->RemoveHead();
		return value;
	}
	T& Top() { return this->GetHeadData(); }
	const T& Top() const { return this->GetHeadData(); }
};
