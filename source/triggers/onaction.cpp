/*
 * Loads the hook lists from a script and, when a hook is fired, passes the first valid event to
 * the event manager. Load builds each list and enters it in a hash table of linked nodes;
 * FireAction finds the list by name there and asks it for an event. The vector owns the lists
 * while the nodes only point to them, so both are emptied together in Reset.
 */
#include "triggers/onaction.h"

#include "core/leadingint.h"
#include "triggers/leaflines.h"
#include "triggers/eventfiring.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"

#include <cstdlib>

namespace
{
// The holder is a static pointer and not a static table, so the table can be deleted and made
// again while the program runs.
std::unique_ptr<COnActionTable>& TableHolder()
{
	static std::unique_ptr<COnActionTable> table;
	return table;
}

// The end of the file counts as an end too, so a block without its closing brace cannot keep the
// reading loop going.
bool IsEnd(const CToken& token)
{
	return token.Is(TOKEN_CLOSE_BRACE) || token.Is(TOKEN_END_OF_FILE);
}
}  // namespace

COnActionTable& GetOnActionTable()
{
	std::unique_ptr<COnActionTable>& table = TableHolder();
	if (!table)
		table = std::make_unique<COnActionTable>();
	return *table;
}

void DestroyOnActionTable()
{
	// References obtained earlier from GetOnActionTable dangle after this.
	TableHolder().reset();
}

// CActionList ---------------------------------------------------------------------------

const CActionList::SEntry* CActionList::FindFirstValidEvent(CEventScope& scope) const
{
	const CEventFiring& events = GetEventFiring();
	for (const SEntry& entry : _Entries)
		if (events.Holds(entry._nEventId, scope))
			return &entry;
	return nullptr;
}

// COnActionTable ------------------------------------------------------------------------

COnActionTable::COnActionTable() : _Buckets(BUCKET_COUNT, nullptr)
{
}

COnActionTable::~COnActionTable()
{
	Reset();
}

void COnActionTable::Reset()
{
	for (SNode*& head : _Buckets)
		while (head)
		{
			// The successor is read before the node is deleted. As head refers to the bucket
			// itself, the bucket ends up null.
			SNode* next = head->m_pNext;
			delete head;
			head = next;
		}
	_nCount = 0;
	_ActionLists.clear();
	m_Fired.clear();
}

uint32_t COnActionTable::GetBucket(const CString& name)
{
	return name.GetHash() % BUCKET_COUNT;
}

void COnActionTable::Insert(CActionList* list)
{
	SNode*& head = _Buckets[GetBucket(list->GetName())];
	// The new node goes to the front of its chain, which is why a later list hides an earlier one
	// of the same name.
	head = new SNode{list, head};
	++_nCount;
}

void COnActionTable::Load(CReader& reader)
{
	// The table holds one file's lists: a second start reads them afresh.
	Reset();
	while (!reader.PeekToken().Is(TOKEN_END_OF_FILE))
	{
		if (!reader.ReadNext())
			break;
		if (!reader.HasValue() || !reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			// A hook needs a block of entries: anything else is passed over.
			MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
				<< "Warning: on-action " << reader.GetKey().GetString() << " has no block of events in "
				<< reader.GetFileName() << " - line " << reader.GetLineNumber() << "\n";
			continue;
		}
		reader.EnterBlock();
		auto list = std::make_unique<CActionList>(reader.GetKey().GetString());
		while (!IsEnd(reader.PeekToken()))
		{
			if (!reader.ReadNext())
				break;
			if (reader.HasValue() && reader.GetValue().Is(TOKEN_OPEN_BRACE))
			{
				// A nested block is no entry and is skipped whole, so its contents are not taken
				// for events.
				reader.SkipBlock();
				continue;
			}
			// The key is the weight and the value the event id: "100 = 5" stores event 5 with
			// weight 100.
			list->AddEntry(LeadingInt32(reader.GetKey().GetText()), LeadingInt32(reader.GetValue().GetText()));
		}
		// The "}" that closes the list, or the end of the file.
		reader.GetLexer().ReadToken();
		// The node takes the raw pointer before the move empties list; the object itself stays at
		// its address.
		Insert(list.get());
		_ActionLists.push_back(std::move(list));
	}
	if (!reader.IsOk())
	{
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
			<< "Error: \"" << reader.GetErrorText() << "\" in file: \"" << reader.GetFileName() << "\"." << "\n";
		// Lists read before the error remain in use.
		reader.ClearErrors();
	}
	for (size_t index = 0; index < _ActionLists.size(); ++index)
		LOG_STREAM(LOG_SETUP) << "ActionList #" << static_cast<int>(index) << " tag = " << _ActionLists[index]->GetName()
		                      << " entries = " << _ActionLists[index]->GetEntries().GetSize() << "\n";
}

const CActionList* COnActionTable::FindList(const CString& name) const
{
	for (const SNode* node = _Buckets[GetBucket(name)]; node; node = node->m_pNext)
		if (node->m_pList->GetName() == name)
			return node->m_pList;
	return nullptr;
}

void COnActionTable::FireAction(const CString& name, CEventScope& scope)
{
	// The count rises before the lookup, so hooks without a list or a valid event are counted too.
	++m_Fired[name.GetStdString()];
	const CActionList* list = FindList(name);
	if (!list)
		return;
	if (const CActionList::SEntry* entry = list->FindFirstValidEvent(scope))
		GetEventFiring().Fire(entry->_nEventId, scope);
}

int COnActionTable::GetFiredCount(const CString& name) const
{
	// Looking up with find leaves the map unchanged for a hook that was never fired.
	const auto found = m_Fired.find(name.GetStdString());
	return found == m_Fired.end() ? 0 : found->second;
}
