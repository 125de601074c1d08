/*
 * Turns the values of lobby commands into keyed statements and back. A holder has MakeLobbyRecord
 * build an empty record and lets that record read its own block, so the code here needs no
 * knowledge of the fields. A record list repeats this for each statement in its block, while a
 * string list reads raw tokens because its entries have no keys. Copying a holder takes the same
 * write and read path through a memory buffer.
 */
#include "net/lobbyrecords.h"

#include "files/blob.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"
#include "net/lobbygamerecords.h"

namespace
{
// Shared by the whole process; null means the built-in classes.
LobbyRecordMaker s_RecordMaker = nullptr;

bool IsBlockValue(const CReader& reader)
{
	return reader.HasValue() && reader.GetValue().Is(TOKEN_OPEN_BRACE);
}
} // namespace

void SetLobbyRecordMaker(LobbyRecordMaker maker)
{
	s_RecordMaker = maker;
}

std::unique_ptr<CPersistent> MakeLobbyRecord(ELobbyRecord kind)
{
	// An installed maker may decline a kind by returning null; the switch below then supplies the
	// default class.
	if (s_RecordMaker != nullptr)
		if (CPersistent* record = s_RecordMaker(kind))
			return std::unique_ptr<CPersistent>(record);
	switch (kind)
	{
	case ELobbyRecord::Game: return std::make_unique<CMetaserverGame>();
	case ELobbyRecord::User: return std::make_unique<CMetaserverUserInfo>();
	case ELobbyRecord::Channel: return std::make_unique<CMetaserverChannelRecord>();
	case ELobbyRecord::ChatMessage: return std::make_unique<CStandardChatMessage>();
	}
	// Reached only for a value outside the enumerators. The result is never null, so callers
	// dereference it untested.
	return std::make_unique<CStandardChatMessage>();
}

// --- CLobbyRecordHolder ------------------------------------------------------------

CLobbyRecordHolder::CLobbyRecordHolder(ELobbyRecord kind) : m_Kind(kind) {}

CLobbyRecordHolder::CLobbyRecordHolder(ELobbyRecord kind, CPersistent* record) : m_Kind(kind), m_pRecord(record) {}

CLobbyRecordHolder::CLobbyRecordHolder(const CLobbyRecordHolder& other) : m_Kind(other.m_Kind)
{
	*this = other;
}

CLobbyRecordHolder& CLobbyRecordHolder::operator=(const CLobbyRecordHolder& other)
{
	if (this == &other)
		return *this;
	// Set before Read below, which picks the record class from m_Kind.
	m_Kind = other.m_Kind;
	if (!other.m_pRecord)
	{
		m_pRecord.reset();
		return *this;
	}
	// The copy reads the original's binary form: every record class copies this way,
	// whatever fields it has.
	CBlob bytes;
	{
		CMemoryFile file(&bytes, true, CFile::MODE_BINARY);
		CWriter writer(&file, false);
		// The key only makes this a complete statement; Read looks at the value and ignores the
		// key.
		other.Write(writer, KW_data);
	}
	CMemoryFile file(&bytes, false, CFile::MODE_BINARY);
	CBinaryLexer lexer(file);
	// The record's texts may have come from another machine.
	lexer.SetOrigin(EInputOrigin::PEER);
	CReader reader(lexer, CString("lobbyrecord"));
	// Read keeps the held record when the value is no block, so without this a failed copy would
	// leave the old record under the new kind.
	m_pRecord.reset();
	if (reader.ReadNext())
		Read(reader);
	return *this;
}

CLobbyRecordHolder::~CLobbyRecordHolder() = default;

// An unset holder therefore comes back as set, holding a default record, once it is written and
// read again; copying it with operator= keeps it unset.
void CLobbyRecordHolder::Write(CWriter& writer, int key) const
{
	if (m_pRecord)
	{
		writer.WriteKeyedObject(key, *m_pRecord);
		return;
	}
	// No record: an empty record of the kind keeps the statement readable and reads
	// back as what it wrote.
	writer.WriteKeyedObject(key, *MakeLobbyRecord(m_Kind));
}

bool CLobbyRecordHolder::Read(CReader& reader)
{
	if (!IsBlockValue(reader))
	{
		reader.ReadObject(*MakeLobbyRecord(m_Kind)); // records "Malformed"
		return false;
	}
	// Fields missing from the block keep their defaults instead of values from the record held
	// before. True means that a block was found, not that each field in it was understood.
	std::unique_ptr<CPersistent> record = MakeLobbyRecord(m_Kind);
	reader.ReadObject(*record);
	m_pRecord = std::move(record);
	return true;
}

std::vector<uint8_t> CLobbyRecordHolder::GetBytes() const
{
	if (!m_pRecord)
		return {};
	CBlob bytes;
	{
		CMemoryFile file(&bytes, true, CFile::MODE_BINARY);
		CWriter writer(&file, false);
		// Written without a key, so the bytes depend on the record alone.
		writer.WriteObject(*m_pRecord);
	}
	return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetSize());
}

// --- CLobbyRecordList --------------------------------------------------------------

void CLobbyRecordList::WriteList(CWriter& writer, int key) const
{
	// An empty list leaves no statement, so the reading side cannot tell it from a list that was
	// not written.
	if (m_Records.empty())
		return;
	writer.WriteKeyedObject(key, *this);
}

void CLobbyRecordList::ReadList(CReader& reader)
{
	// ReadToken only appends, so the old records must go first.
	m_Records.clear();
	reader.ReadObject(*this);
}

void CLobbyRecordList::Write(CWriter& writer) const
{
	for (const CLobbyRecordHolder& record : m_Records)
		record.Write(writer, m_EntryKey);
}

void CLobbyRecordList::ReadToken(CReader& reader, int)
{
	// A failed read adds nothing, so no unset holder enters the list: game = { } game = 5 game = {
	// } gives two records and one report.
	CLobbyRecordHolder record(m_Kind);
	if (record.Read(reader))
		m_Records.push_back(std::move(record));
}

// --- CLobbyStringList --------------------------------------------------------------

void CLobbyStringList::WriteList(CWriter& writer, int key) const
{
	if (m_Strings.empty())
		return;
	writer.WriteKey(key);
	WriteBlock(writer);
}

void CLobbyStringList::ReadList(CReader& reader)
{
	m_Strings.clear();
	reader.ReadObject(*this);
}

// Replaces the whole block form, since bare strings are not key and value statements.
void CLobbyStringList::WriteBlock(CWriter& writer) const
{
	writer.BeginBlock();
	for (const CString& text : m_Strings)
	{
		writer.WriteIndent();
		writer.WriteQuotedString(text);
	}
	writer.EndBlock();
}

// Expects the opening brace to be consumed already. For "a" { "b" { } } "c" } it keeps a and c and
// reports once: the depth goes 1, 2, 1, 0 over the nested block, and the last brace ends the list.
void CLobbyStringList::ReadBlock(CReader& reader)
{
	CLexer& lexer = reader.GetLexer();
	for (;;)
	{
		if (!lexer.ReadToken())
			return;
		const CToken& token = lexer.GetToken();
		if (token.Is(TOKEN_CLOSE_BRACE) || token.Is(TOKEN_END_OF_FILE))
			return;
		if (token.Is(TOKEN_STRING))
		{
			m_Strings.emplace_back(token.GetText(), token.GetLength());
			continue;
		}
		reader.ReportMalformed();
		if (token.Is(TOKEN_OPEN_BRACE))
		{
			// A nested block is no name: it is passed over whole.
			for (int depth = 1; depth > 0;)
			{
				// Input that ends inside a nested block ends the whole read; the strings gathered
				// so far stay.
				if (!lexer.ReadToken() || lexer.GetToken().Is(TOKEN_END_OF_FILE))
					return;
				if (lexer.GetToken().Is(TOKEN_OPEN_BRACE))
					++depth;
				else if (lexer.GetToken().Is(TOKEN_CLOSE_BRACE))
					--depth;
			}
		}
	}
}

// --- CMetaserverClientRef ----------------------------------------------------------

CReferenceObject* CMetaserverClientRef::Resolve() const
{
	return m_Id.IsNull() ? nullptr : FindObjectById(m_Id);
}

void CMetaserverClientRef::Write(CWriter& writer, int key) const
{
	writer.WriteId(key, m_Id);
}

bool CMetaserverClientRef::Read(CReader& reader)
{
	// Set even when the id then fails to read. The name is not written and takes no part in
	// operator==.
	m_Issuer = reader.GetFileName();
	return reader.ReadId(m_Id);
}
