#pragma once
// CNamedRegistry: a list of named definitions with an index and a lookup by name, for
// the small definition databases that the country refers to by name and index
// (governments, laws, positions, ideologies, technology categories, sub-unit types,
// graphical cultures). Index 0 is always the null entry, which lookups never answer.
// Names compare exactly; a file that names one twice keeps the first.

#include "core/string.h"
#include "files/keywords.h"
#include "files/reader.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One definition: its name, the name's keyword id and its index.
class CNamedDefinition
{
public:
	CNamedDefinition(const CString& key, int index) : m_Key(key), m_Index(index), m_KeywordId(key.IsEmpty() ? 0 : GetOrAddKeywordId(key)) {}
	virtual ~CNamedDefinition() = default;

	const CString& GetKey() const { return m_Key; }
	int GetIndex() const { return m_Index; }
	int GetKeywordId() const { return m_KeywordId; }
	bool IsValid() const { return m_Index != 0; }

private:
	CString m_Key;
	int m_Index;
	int m_KeywordId;
};

template <class T>
class CNamedRegistry
{
public:
	explicit CNamedRegistry(const CString& nullKey) { Clear(nullKey); }

	void Clear(const CString& nullKey)
	{
		m_Entries.clear();
		m_ByName.clear();
		m_Entries.push_back(std::make_unique<T>(nullKey, 0));
	}
	// Adds a definition under a new name and answers it; an existing name answers the
	// definition already held.
	T& Add(const CString& key)
	{
		if (T* existing = Find(key))
			return *existing;
		m_Entries.push_back(std::make_unique<T>(key, static_cast<int>(m_Entries.size())));
		m_ByName.emplace(key.GetStdString(), m_Entries.back().get());
		return *m_Entries.back();
	}
	T* Find(const CString& key) const
	{
		const auto it = m_ByName.find(key.GetStdString());
		return it == m_ByName.end() ? nullptr : it->second;
	}
	// The definition whose name has that keyword id (keywords compare without case).
	T* FindByKeyword(int keywordId) const
	{
		for (size_t i = 1; i < m_Entries.size(); ++i)
			if (m_Entries[i]->GetKeywordId() == keywordId)
				return m_Entries[i].get();
		return nullptr;
	}
	// Count includes the null entry.
	int GetCount() const { return static_cast<int>(m_Entries.size()); }
	T& Get(int index) const { return *m_Entries[index >= 0 && index < GetCount() ? static_cast<size_t>(index) : 0]; }
	T& GetNull() const { return *m_Entries[0]; }

	// Reads "name = { ... }" (or "name = value") statements: each name is added, its
	// value passed to read (or skipped when read is null) until "}" or the end.
	template <class TRead>
	void ReadNames(CReader& reader, TRead read)
	{
		for (;;)
		{
			const CToken& next = reader.PeekToken();
			if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
				break;
			if (!reader.ReadNext())
				break;
			T& entry = Add(reader.GetKey().GetString());
			read(entry, reader);
			reader.SkipBlock();
		}
	}

private:
	std::vector<std::unique_ptr<T>> m_Entries;
	std::unordered_map<std::string, T*> m_ByName;
};
