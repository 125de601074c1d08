#pragma once
// On-actions: named hooks through which the simulation hands game happenings to
// scripted events. "common/on_actions.txt" lists, per hook, events by id:
//
//     on_battle_won = {
//         100 = 5        # weight = event id; the weight is kept but plays no part
//         50 = 6
//     }
//
// Firing a hook fires the first listed event that exists and whose trigger holds in the
// scope, through the event manager; otherwise nothing happens. Callers build a fresh
// scope seeded from the counted game random and fill it for the happening:
//
//     CEventScope scope(GetRandomInteger(0, 0));
//     scope._nProvince = id;
//     GetOnActionTable().FireAction("on_encirclement", scope);

#include "core/list.h"
#include "core/string.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CEventScope;
class CReader;

class CActionList
{
public:
	struct SEntry
	{
		int32_t _nEventId;
		int32_t _nWeight;
	};

	explicit CActionList(const CString& name) : _Name(name) {}

	// The first entry whose event exists and whose trigger holds in the scope, or null.
	const SEntry* FindFirstValidEvent(CEventScope& scope) const;

	const CString& GetName() const { return _Name; }
	const CList<SEntry>& GetEntries() const { return _Entries; }
	void AddEntry(int32_t weight, int32_t eventId) { _Entries.AddTail(SEntry{eventId, weight}); }

private:
	CString _Name;
	CList<SEntry> _Entries;
};

class COnActionTable
{
public:
	static constexpr uint32_t BUCKET_COUNT = 511;

	COnActionTable();
	~COnActionTable();
	COnActionTable(const COnActionTable&) = delete;
	COnActionTable& operator=(const COnActionTable&) = delete;

	// Reads the whole file: "hook = { weight = event ... }" blocks up to its end. Logs
	// "ActionList #i tag = <hook> entries = <n>" per list on the setup log. A hook
	// followed by a plain value is reported with the file name and skipped. The caller
	// keeps the reader.
	void Load(CReader& reader);
	// The list of that exact name (case counts); of two lists with one name the later.
	const CActionList* FindList(const CString& name) const;
	// Fires at most one event: the first valid event of the named list.
	void FireAction(const CString& name, CEventScope& scope);

	const std::vector<std::unique_ptr<CActionList>>& GetActionLists() const { return _ActionLists; }
	// How often the named hook was fired since the last Clear.
	int GetFiredCount(const CString& name) const;
	// Forgets the fired counts; the lists stay.
	void Clear() { m_Fired.clear(); }
	// Drops every list and count: the table as made.
	void Reset();

private:
	struct SNode
	{
		CActionList* m_pList;
		SNode* m_pNext;
	};

	static uint32_t GetBucket(const CString& name);
	void Insert(CActionList* list);

	uint32_t _nBuckets = BUCKET_COUNT;
	int32_t _nCount = 0;
	std::vector<SNode*> _Buckets;
	std::vector<std::unique_ptr<CActionList>> _ActionLists;
	std::map<std::string, int> m_Fired;
};

// The one table of the game, made empty on first use.
COnActionTable& GetOnActionTable();
// Deletes the table; the next GetOnActionTable makes an empty one.
void DestroyOnActionTable();
