#pragma once
// The values that lobby commands carry besides plain numbers and strings:
//
//   - records: a game, a user, a channel or a chat message, each a persistent object
//     with its own keys, carried as a block ("game" = { ... }). The command layer does
//     not know their fields: it makes an empty record of the kind (the lobby's record
//     classes, net/lobbygamerecords.h, unless a test installs another maker with
//     SetLobbyRecordMaker) and lets it read its block;
//   - record lists: one keyed block per record ("gamelist" = { game = { ... } ... });
//     nothing is written for an empty list, and every block inside is read as one
//     record, whatever its key;
//   - string lists: a block of quoted strings;
//   - client references: the id of the client-side object that asked a question, so
//     that the answer finds the same object.

#include "core/id.h"
#include "core/string.h"
#include "files/persistent.h"

#include <memory>
#include <vector>

class CReader;
class CWriter;

enum class ELobbyRecord
{
	Game,
	User,
	Channel,
	ChatMessage,
};

// Makes an empty record of the kind; null falls back to the lobby's record classes.
using LobbyRecordMaker = CPersistent* (*)(ELobbyRecord kind);
// Installs the maker of the lobby's own record classes; null restores the default.
void SetLobbyRecordMaker(LobbyRecordMaker maker);
// An empty record of the kind, from the installed maker or the default.
std::unique_ptr<CPersistent> MakeLobbyRecord(ELobbyRecord kind);

// One record held by value: copying a holder copies the record (through its written
// form, so any record class copies correctly).
class CLobbyRecordHolder
{
public:
	explicit CLobbyRecordHolder(ELobbyRecord kind);
	// Takes ownership of the record.
	CLobbyRecordHolder(ELobbyRecord kind, CPersistent* record);
	CLobbyRecordHolder(const CLobbyRecordHolder& other);
	CLobbyRecordHolder& operator=(const CLobbyRecordHolder& other);
	CLobbyRecordHolder(CLobbyRecordHolder&&) noexcept = default;
	CLobbyRecordHolder& operator=(CLobbyRecordHolder&&) noexcept = default;
	~CLobbyRecordHolder();

	ELobbyRecord GetKind() const { return m_Kind; }
	bool IsSet() const { return m_pRecord != nullptr; }
	// The record; null when none is held.
	const CPersistent* Get() const { return m_pRecord.get(); }
	CPersistent* Get() { return m_pRecord.get(); }

	// key = { the record's fields }; an empty block when no record is held.
	void Write(CWriter& writer, int key) const;
	// A new record of the kind reads the block of the current statement; a value that
	// is not a block is reported as malformed and the holder keeps what it had.
	bool Read(CReader& reader);

	// The binary written form of the record (empty when none is held); compares records
	// whose classes have no comparison of their own.
	std::vector<uint8_t> GetBytes() const;

private:
	ELobbyRecord m_Kind;
	std::unique_ptr<CPersistent> m_pRecord;
};

// A list of records of one kind, written as one keyed block per record.
class CLobbyRecordList : public CPersistent
{
public:
	CLobbyRecordList(ELobbyRecord kind, int entryKey) : m_Kind(kind), m_EntryKey(entryKey) {}

	ELobbyRecord GetKind() const { return m_Kind; }
	int GetEntryKey() const { return m_EntryKey; }
	const std::vector<CLobbyRecordHolder>& GetRecords() const { return m_Records; }
	size_t GetSize() const { return m_Records.size(); }
	bool IsEmpty() const { return m_Records.empty(); }
	// Takes ownership of the record.
	void Add(CPersistent* record) { m_Records.emplace_back(m_Kind, record); }
	void Clear() { m_Records.clear(); }

	// key = { entry = { ... } ... }; nothing at all for an empty list.
	void WriteList(CWriter& writer, int key) const;
	// Replaces the contents with the records of the current statement's block.
	void ReadList(CReader& reader);

	void Write(CWriter& writer) const override;
	// Every block inside is one record, whatever its key; a plain value is reported as
	// malformed.
	void ReadToken(CReader& reader, int key) override;

private:
	ELobbyRecord m_Kind;
	int m_EntryKey;
	std::vector<CLobbyRecordHolder> m_Records;
};

// A block of quoted strings (user names).
class CLobbyStringList : public CPersistent
{
public:
	std::vector<CString>& GetStrings() { return m_Strings; }
	const std::vector<CString>& GetStrings() const { return m_Strings; }

	// key = { "a" "b" }; nothing at all for an empty list.
	void WriteList(CWriter& writer, int key) const;
	// Replaces the contents with the strings of the current statement's block.
	void ReadList(CReader& reader);

	void WriteBlock(CWriter& writer) const override;
	// Reads strings up to the block's "}"; any other token is malformed and a nested
	// block is skipped.
	void ReadBlock(CReader& reader) override;

private:
	std::vector<CString> m_Strings;
};

// The client-side object that asked a question: its id, and on the reading side the
// name of the session that read the reference.
class CMetaserverClientRef
{
public:
	CMetaserverClientRef() = default;
	explicit CMetaserverClientRef(const CID& id) : m_Id(id) {}

	const CID& GetId() const { return m_Id; }
	const CString& GetIssuer() const { return m_Issuer; }
	// The object registered under the id on this machine; null for the null id.
	CReferenceObject* Resolve() const;

	// key = { id = N type = T }
	void Write(CWriter& writer, int key) const;
	bool Read(CReader& reader);

	bool operator==(const CMetaserverClientRef& other) const { return m_Id == other.m_Id; }

private:
	CID m_Id;
	CString m_Issuer;
};
