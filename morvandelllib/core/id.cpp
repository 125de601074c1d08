/*
 * Gives objects their identities and finds them again by id: SetId, Register and Unregister change
 * one process-wide registry, and the free functions below work on the same tables, counter and
 * session list. An object carries its own chain link, so registering allocates nothing, and the
 * base destructor takes it out of its chain before its memory goes. InitIdRegistry has to run
 * before registrations take effect; until then SetId only marks the object and lookups answer
 * null. New run-time ids come from one counter, which RestoreIdCounter, StartGameIdCounter and
 * MakeNewIdRange also move.
 */
#include "core/id.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

#include <memory>
#include <utility>
#include <vector>

// The registry: two chained hash tables, one for data ids and one for run-time ids, of
// 8191 buckets each; a bucket is the chain of the objects registered under ids that
// hash to it, newest first. The objects are the chain nodes themselves.
class CIdRegistry
{
public:
	static constexpr uint32_t BUCKET_COUNT = 8191;

	static CIdRegistry& Get()
	{
		// Never destroyed: objects with static lifetime unregister in their destructors,
		// which may run after any other static object is gone.
		static CIdRegistry* registry = new CIdRegistry;
		return *registry;
	}

	struct STable
	{
		std::unique_ptr<CReferenceObject*[]> buckets;
		int count = 0;

		bool Exists() const { return buckets != nullptr; }
		void Create()
		{
			if (!Exists())
				buckets = std::make_unique<CReferenceObject*[]>(BUCKET_COUNT);
		}
	};

	STable& TableFor(const CID& id) { return id.IsRunTime() ? m_RunTime : m_Data; }
	// For {4713, 5} the hash is 4713 * 65536 + 5 = 308871173, which falls in bucket 4945.
	static uint32_t BucketOf(const CID& id) { return id.GetHash() % BUCKET_COUNT; }

	CReferenceObject* Find(const CID& id)
	{
		if (!m_Initialised)
			return nullptr;
		STable& table = TableFor(id);
		if (!table.Exists())
			return nullptr;
		for (CReferenceObject* object = table.buckets[BucketOf(id)]; object != nullptr; object = object->m_pNextInBucket)
		{
			// Compares the id of the entry, not m_Id: assignment and ReadToken change m_Id without
			// moving the entry.
			if (object->m_RegisteredAs == id)
				return object;
		}
		return nullptr;
	}

	void Insert(CReferenceObject* object, const CID& id)
	{
		STable& table = TableFor(id);
		if (!table.Exists())
			return;
		CReferenceObject*& head = table.buckets[BucketOf(id)];
		// Kept apart from m_Id so that Remove can work out the same table and bucket after m_Id
		// has changed.
		object->m_RegisteredAs = id;
		object->m_pNextInBucket = head;
		object->m_InTable = true;
		head = object;
		++table.count;
	}

	// Takes out the entry that is this object, wherever its id leads; false when the
	// object has none.
	bool Remove(CReferenceObject* object)
	{
		if (!object->m_InTable)
			return false;
		STable& table = TableFor(object->m_RegisteredAs);
		if (table.Exists())
		{
			// Walks the links rather than the objects, so that taking out the head of a chain
			// needs no case of its own.
			CReferenceObject** link = &table.buckets[BucketOf(object->m_RegisteredAs)];
			while (*link != nullptr && *link != object)
				link = &(*link)->m_pNextInBucket;
			if (*link == object)
			{
				*link = object->m_pNextInBucket;
				--table.count;
			}
		}
		object->m_pNextInBucket = nullptr;
		object->m_InTable = false;
		return true;
	}

	// Marks every object of the table unregistered and empties it.
	static void Drop(STable& table)
	{
		if (!table.Exists())
			return;
		for (uint32_t bucket = 0; bucket < BUCKET_COUNT; ++bucket)
		{
			CReferenceObject* object = table.buckets[bucket];
			while (object != nullptr)
			{
				// Read before the link is cleared, or the rest of the chain would be lost.
				CReferenceObject* next = object->m_pNextInBucket;
				object->m_pNextInBucket = nullptr;
				object->m_InTable = false;
				object->m_Registered = false;
				object = next;
			}
			table.buckets[bucket] = nullptr;
		}
		table.count = 0;
	}

	// The link is followed after the visit, so a visitor must not register or unregister the
	// object it is given.
	template <typename Visit>
	void ForEachObject(Visit visit)
	{
		for (STable* table : {&m_Data, &m_RunTime})
		{
			if (!table->Exists())
				continue;
			for (uint32_t bucket = 0; bucket < BUCKET_COUNT; ++bucket)
			{
				for (CReferenceObject* object = table->buckets[bucket]; object != nullptr;
				     object = object->m_pNextInBucket)
					visit(*object);
			}
		}
	}

	int32_t GetRunTimeType() const { return CID::RUN_TIME_TYPE_BASE + m_Machine; }

	CID NextId()
	{
		// Added as unsigned, because signed overflow is undefined: after 2147483647 the counter
		// goes on at -2147483648.
		m_Counter = static_cast<int32_t>(static_cast<uint32_t>(m_Counter) + 1u);
		return CID(GetRunTimeType(), m_Counter);
	}

	STable m_Data;
	STable m_RunTime;
	uint16_t m_Machine = 0;
	int32_t m_Counter = 0;
	// The counter the first game since the counter's restart began with (-1: none yet).
	int64_t m_GameStartCounter = -1;
	bool m_Initialised = false;
	std::vector<std::pair<CString, CSession*>> m_Sessions;
};

CReferenceObject::CReferenceObject() = default;

CReferenceObject::CReferenceObject(const CID& id)
{
	SetIdHere(id);
}

// The registration fields keep their defaults; a copied chain link would make the copy look like a
// node of the original's bucket.
CReferenceObject::CReferenceObject(const CReferenceObject& other)
	: CPersistent(other), m_Name(other.m_Name), m_Id(other.m_Id)
{
}

CReferenceObject& CReferenceObject::operator=(const CReferenceObject& other)
{
	if (this != &other)
	{
		CPersistent::operator=(other);
		m_Name = other.m_Name;
		m_Id = other.m_Id;
	}
	return *this;
}

CReferenceObject::~CReferenceObject()
{
	Unregister();
}

void CReferenceObject::Write(CWriter& writer) const
{
	writer.WriteId(KW_id, m_Id);
}

void CReferenceObject::ReadToken(CReader& reader, int key)
{
	if (key == KW_id)
		reader.ReadId(m_Id);
	else
		CPersistent::ReadToken(reader, key);
}

bool CReferenceObject::SetId(const CID& id)
{
	// The work sits in a non-virtual function that the constructor can share.
	return SetIdHere(id);
}

bool CReferenceObject::SetIdHere(const CID& id)
{
	CIdRegistry& registry = CIdRegistry::Get();
	CID newId = id;
	if (registry.Find(id) != nullptr)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR)
			<< "Failed to create id " << id.id << " " << id.type << ". Allready exists in game.";
		// A duplicate of type 100 keeps its id, while one of type 101 gets a fresh one. A negative
		// type is large as unsigned, so its duplicates are replaced too.
		if (static_cast<uint32_t>(id.type) > static_cast<uint32_t>(CID::LAST_SHAREABLE_TYPE))
			newId = registry.NextId();
	}
	else if (id.IsNull())
	{
		newId = registry.NextId();
	}

	// The old entry goes first: Insert overwrites the link and the recorded id, which would cut
	// the old chain and leave a stale entry in it.
	if (m_Registered)
		registry.Remove(this);
	m_Id = newId;
	m_Registered = true;
	if (!registry.m_Initialised)
		return false;
	registry.Insert(this, newId);
	return true;
}

void CReferenceObject::AssignNewId()
{
	// Goes through the virtual SetId, so a derived class's override takes part.
	SetId(MakeNewId());
}

void CReferenceObject::Register()
{
	CIdRegistry& registry = CIdRegistry::Get();
	if (m_Registered)
		registry.Remove(this);
	m_Registered = true;
	if (registry.m_Initialised)
		registry.Insert(this, m_Id);
}

bool CReferenceObject::Unregister()
{
	if (!m_Registered)
		return false;
	m_Registered = false;
	// An object that was only marked registered, with no entry in a table, gives false here.
	return CIdRegistry::Get().Remove(this);
}

CReferenceObject* FindObjectById(const CID& id)
{
	return CIdRegistry::Get().Find(id);
}

CID MakeNewId()
{
	return CIdRegistry::Get().NextId();
}

CID MakeNewIdRange(int n)
{
	CIdRegistry& registry = CIdRegistry::Get();
	const uint32_t first = static_cast<uint32_t>(registry.m_Counter) + 1u;
	// With the counter at 10 and n = 3, first is 11 and the counter becomes 14, so 11 to 14 are
	// reserved and the next id is 15.
	registry.m_Counter = static_cast<int32_t>(first + static_cast<uint32_t>(n));
	return CID(registry.GetRunTimeType(), static_cast<int32_t>(first));
}

void InitIdRegistry(int counterStart, int machine)
{
	CIdRegistry& registry = CIdRegistry::Get();
	registry.m_Machine = static_cast<uint16_t>(machine);
	if (counterStart == 0)
	{
		if (registry.m_RunTime.Exists())
		{
			registry.m_Sessions.clear();
			// Only run-time entries go; data ids stay registered. The bucket array is kept, so
			// Create below leaves it as it is.
			CIdRegistry::Drop(registry.m_RunTime);
			registry.m_Initialised = false;
		}
		registry.m_Counter = 0;
		registry.m_GameStartCounter = -1;
	}
	else
	{
		registry.m_Counter = counterStart;
	}
	registry.m_Data.Create();
	registry.m_RunTime.Create();
	registry.m_Initialised = true;
}

int RestoreIdCounter(const CID& id)
{
	CIdRegistry& registry = CIdRegistry::Get();
	// An id number of 0 takes the restart branch of InitIdRegistry, which drops the run-time
	// registrations.
	if (id.type == registry.GetRunTimeType())
		InitIdRegistry(id.id, registry.m_Machine);
	return static_cast<int>(static_cast<int64_t>(id.type) - CID::RUN_TIME_TYPE_BASE);
}

void StartGameIdCounter()
{
	CIdRegistry& registry = CIdRegistry::Get();
	if (registry.m_GameStartCounter < 0)
	{
		// Widened from unsigned, so a counter that has wrapped to a negative value is still noted
		// as non-negative and can't be mistaken for the -1 that means none.
		registry.m_GameStartCounter = static_cast<uint32_t>(registry.m_Counter);
		return;
	}
	// Never below an id still in use.
	uint32_t counter = static_cast<uint32_t>(registry.m_GameStartCounter);
	const int32_t type = registry.GetRunTimeType();
	// With 100 noted and 250 the largest such id registered, the counter becomes 250 and the next
	// id is 251. Both tables are walked, since machine 0's type 4712 lies in the data table.
	registry.ForEachObject([&counter, type](const CReferenceObject& object) {
		const CID& id = object.GetId();
		if (id.type == type && static_cast<uint32_t>(id.id) > counter)
			counter = static_cast<uint32_t>(id.id);
	});
	registry.m_Counter = static_cast<int32_t>(counter);
}

void CollectRunTimeIdMaxima(CID* entries, int n)
{
	for (int i = 0; i < n; ++i)
		entries[i] = CID(CID::RUN_TIME_TYPE_BASE + i, 0);
	CIdRegistry::Get().ForEachObject(
	    [entries, n](const CReferenceObject& object) { RaiseRunTimeIdMaximum(entries, n, object.GetId()); });
}

void RaiseRunTimeIdMaximum(CID* entries, int n, const CID& id)
{
	// Type 4714 gives index 2, which needs n of at least 3. The 64-bit subtraction can't overflow
	// for very negative types.
	const int64_t machine = static_cast<int64_t>(id.type) - CID::RUN_TIME_TYPE_BASE;
	if (machine < 0 || machine >= n)
		return;
	CID& entry = entries[machine];
	if (static_cast<uint32_t>(id.id) > static_cast<uint32_t>(entry.id))
		entry.id = id.id;
}

void ShutdownIdRegistry()
{
	CIdRegistry& registry = CIdRegistry::Get();
	registry.m_Sessions.clear();
	// Objects are unlinked before the arrays are freed, so destructors that run later find nothing
	// to remove. The counter and machine number are kept.
	CIdRegistry::Drop(registry.m_Data);
	CIdRegistry::Drop(registry.m_RunTime);
	registry.m_Data.buckets.reset();
	registry.m_RunTime.buckets.reset();
	registry.m_Initialised = false;
}

bool IsIdRegistryInitialised()
{
	return CIdRegistry::Get().m_Initialised;
}

int GetIdRegistryMachine()
{
	return CIdRegistry::Get().m_Machine;
}

int32_t GetIdCounter()
{
	return CIdRegistry::Get().m_Counter;
}

void AddNamedSession(const CString& name, CSession* session)
{
	// Done before the entry is added, because setting up with counter 0 later may clear the
	// session list.
	if (!IsIdRegistryInitialised())
		InitIdRegistry(0, 0);
	CIdRegistry::Get().m_Sessions.emplace_back(name, session);
}

CSession* FindNamedSession(const CString& name)
{
	for (const auto& entry : CIdRegistry::Get().m_Sessions)
	{
		if (entry.first == name)
			return entry.second;
	}
	return nullptr;
}

void RemoveNamedSession(const CString& name)
{
	auto& sessions = CIdRegistry::Get().m_Sessions;
	for (auto it = sessions.rbegin(); it != sessions.rend(); ++it)
	{
		if (it->first == name)
		{
			// A reverse iterator's base() is one past the element it refers to, so the base of the
			// next one is the entry just matched.
			sessions.erase(std::next(it).base());
			return;
		}
	}
}
