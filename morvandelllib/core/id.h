#pragma once
// Identities of game objects and the id registry.
//
// Objects that are named across machines and across saves (units, leaders, loans,
// theatres, AI agents ...) carry a CID and derive from CReferenceObject, which registers
// the object under its id in one global registry; commands, orders, saved references
// and scripts find them again with FindObjectById.
//
// Types 0..4712 (compared as unsigned) are data ids, whose numbers come from the data
// files. Larger types are run-time ids: machine m makes ids of type 4712 + m from a
// counter of its own, so ids made during play never collide between the machines of a
// multiplayer game. (Machine 0's type, 4712, falls among the data ids.)
//
// The registry is used from the main thread only and takes no lock.

#include "core/string.h"
#include "files/persistent.h"

#include <cstddef>
#include <cstdint>

class CReader;
class CWriter;
class CSession;

struct CID
{
	// The run-time type of machine 0; machine m makes ids of type RUN_TIME_TYPE_BASE + m.
	static constexpr int32_t RUN_TIME_TYPE_BASE = 4712;
	// Types up to this may be shared: a duplicate id of such a type is taken as it is.
	static constexpr int32_t LAST_SHAREABLE_TYPE = 100;

	int32_t type = 0;
	int32_t id = 0;

	constexpr CID() = default;
	constexpr CID(int32_t type_, int32_t id_) : type(type_), id(id_) {}

	int32_t GetType() const { return type; }
	int32_t GetId() const { return id; }
	bool IsNull() const { return type == 0 && id == 0; }
	// Data ids: type 0..4712 taken as unsigned. Everything else is made at run time.
	bool IsRunTime() const { return static_cast<uint32_t>(type) > static_cast<uint32_t>(RUN_TIME_TYPE_BASE); }
	// (type << 16) + id, computed unsigned; the game's own tables keyed by CID use it too.
	uint32_t GetHash() const { return (static_cast<uint32_t>(type) << 16) + static_cast<uint32_t>(id); }

	bool operator==(const CID& other) const = default;
	// Orders by type, then by id.
	auto operator<=>(const CID& other) const = default;
};

struct CIDHash
{
	size_t operator()(const CID& id) const { return id.GetHash(); }
};

// The base of every object with an identity. The destructor takes the object out of
// the registry.
class CReferenceObject : public CPersistent
{
public:
	// The null id, not registered, no name.
	CReferenceObject();
	// Registers the object under the id (this class's SetId, not an override's).
	explicit CReferenceObject(const CID& id);
	// A copy has the same id and name but is not registered: only SetId registers.
	CReferenceObject(const CReferenceObject& other);
	// Takes the id and name; the object stays registered under the id it had.
	CReferenceObject& operator=(const CReferenceObject& other);
	~CReferenceObject() override;

	const CID& GetId() const { return m_Id; }
	bool IsRegistered() const { return m_Registered; }

	// Writes the id block under the key "id".
	void Write(CWriter& writer) const override;
	// "id": reads the id block into the id without registering it; every other key goes
	// to the base.
	void ReadToken(CReader& reader, int key) override;

	// Registers the object under the id; a duplicate id is logged and, for types above
	// 100, replaced by a fresh run-time id (types up to 100 are shared). False when the
	// registry is not initialised: the object is then only marked registered.
	virtual bool SetId(const CID& id);
	// A fresh run-time id through SetId.
	virtual void AssignNewId();

	// Takes the object's entry out of the registry, then puts it in again under its id.
	void Register();
	// Takes this object's entry out of the registry; false when there was none.
	bool Unregister();

protected:
	CString m_Name;

private:
	friend class CIdRegistry;

	bool SetIdHere(const CID& id);

	CID m_Id;
	bool m_Registered = false;

	// The registry's chain link: the object is the node of its own entry, so removing
	// an entry always removes this object's and never another's with the same id.
	CID m_RegisteredAs;
	bool m_InTable = false;
	CReferenceObject* m_pNextInBucket = nullptr;
};

// The object registered under the id, or null (also before the registry exists). Of
// several objects sharing an id, the one registered last.
CReferenceObject* FindObjectById(const CID& id);

// The next run-time id of this machine.
CID MakeNewId();
// Reserves n + 1 consecutive run-time ids and answers the first, so that a command can
// give the objects it will create the same ids on every machine.
CID MakeNewIdRange(int n);

// Sets up the registry for this machine. With counterStart 0 the counter starts again
// and every run-time registration (and named session) is dropped; otherwise the counter
// becomes counterStart and registrations stay.
void InitIdRegistry(int counterStart, int machine);
// For an id of this machine's run-time type: the counter continues from its number.
// Answers the id's machine (type - 4712).
int RestoreIdCounter(const CID& id);
// A game starts: the first call since the counter started again notes the counter; every
// later one sets it back to the noted value (or to the largest id of this machine's
// registered run-time objects, when higher), so that the ids a game hands out are the same
// whatever game the program played before it.
void StartGameIdCounter();
// entries[i] becomes {4712 + i, the largest id number (unsigned) of that type among the
// registered objects, or 0}, for i in 0..n-1. A save records them.
void CollectRunTimeIdMaxima(CID* entries, int n);
// Raises entries[type - 4712] to the id's number (compared unsigned) when the id is of a
// run-time type below 4712 + n; nothing for any other id.
void RaiseRunTimeIdMaximum(CID* entries, int n, const CID& id);
// Empties the registry: every object is marked unregistered; the tables, the named
// sessions and the initialised state are gone.
void ShutdownIdRegistry();
bool IsIdRegistryInitialised();
int GetIdRegistryMachine();
int32_t GetIdCounter();

// Sessions that the lobby server finds by name, in the order they were added. A session
// adds itself under its own name when it is created and removes itself when it ends.
void AddNamedSession(const CString& name, CSession* session);
// The session of the first entry with exactly this name, or null.
CSession* FindNamedSession(const CString& name);
// Removes the last entry with exactly this name.
void RemoveNamedSession(const CString& name);
