#include "net/command.h"

#include "core/list.h"
#include "files/blob.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

#include <array>
#include <cstring>

namespace
{
int g_PrototypeCount = 0;

// The prototype table: chains of prototypes linked through CCommand's next pointer.
std::array<CCommand*, COMMAND_REGISTRY_BUCKETS>& GetBuckets()
{
	static std::array<CCommand*, COMMAND_REGISTRY_BUCKETS> buckets{};
	return buckets;
}

int BucketOf(int key)
{
	const int bucket = key % COMMAND_REGISTRY_BUCKETS;
	return bucket < 0 ? bucket + COMMAND_REGISTRY_BUCKETS : bucket;
}

// The "sender" key is added at run time; its id is looked up each time, since the
// run-time part of the keyword table can be rebuilt.
constexpr char SENDER_KEY[] = "sender";

int SenderKey()
{
	return GetOrAddKeywordId(SENDER_KEY);
}

// The key is known by its text too: a text reader meets it as a plain name when no
// command has been stamped in this process yet.
bool IsSenderKey(const CReader& reader, int key)
{
	const char* text = reader.GetKey().GetText();
	return key == SenderKey() || (text && std::strcmp(text, SENDER_KEY) == 0);
}

CCommand* FindPrototype(int key)
{
	for (CCommand* prototype = GetBuckets()[static_cast<size_t>(BucketOf(key))]; prototype;
	     prototype = prototype->GetNextPrototype())
		if (prototype->GetRegistryKey() == key)
			return prototype;
	return nullptr;
}
}

CCommand::CCommand(int typeId, bool targetAsynchronous, int32_t targetAddress, uint16_t targetPort)
	: m_TargetAddress(targetAddress), m_TargetPort(targetPort), m_TypeId(typeId), m_RegistryKey(typeId),
	  m_TargetAsynchronous(targetAsynchronous)
{
}

CCommand::CCommand(const CCommand& other)
	: CPersistent(other), m_TargetAddress(other.m_TargetAddress), m_TargetPort(other.m_TargetPort),
	  m_TypeId(other.m_TypeId), m_RegistryKey(other.m_TypeId), m_Tickstamp(other.m_Tickstamp),
	  m_TargetAsynchronous(other.m_TargetAsynchronous), m_Identity(other.m_Identity),
	  m_SenderMachine(other.m_SenderMachine)
{
}

CCommand::~CCommand() = default;

void CCommand::Write(CWriter& writer) const
{
	writer.WriteInt(KW_tickstamp, m_Tickstamp);
	writer.WriteBool(KW_istargetasynchronous, m_TargetAsynchronous);
	writer.WriteUInt(KW_identity, static_cast<unsigned>(m_Identity));
	// Unstamped commands keep the older form byte for byte.
	if (m_SenderMachine >= 0)
		writer.WriteInt(SenderKey(), m_SenderMachine);
}

void CCommand::ReadToken(CReader& reader, int key)
{
	if (m_Issuer.IsEmpty())
		m_Issuer = reader.GetFileName();
	switch (key)
	{
	case KW_tickstamp: reader.ReadUShort(m_Tickstamp); break;
	case KW_istargetasynchronous: reader.ReadBool(m_TargetAsynchronous); break;
	case KW_identity:
	{
		unsigned identity = static_cast<unsigned>(m_Identity);
		if (reader.ReadUInt(identity))
			m_Identity = static_cast<int32_t>(identity);
		break;
	}
	default:
		if (IsSenderKey(reader, key))
		{
			// Only a host's relay is believed: the host overwrites this with the peer
			// the command came from before anything reads it.
			int sender = -1;
			if (reader.ReadInt(sender))
				m_SenderMachine = sender < 0 ? -1 : sender;
			break;
		}
		// Keys of no command are ignored without a report; a block value is skipped
		// whole so that reading goes on after it.
		reader.SkipBlock();
		break;
	}
}

void CCommand::Execute()
{
}

void CCommand::Serialise(CBlob& target) const
{
	CMemoryFile file(&target, true, CFile::MODE_BINARY);
	CWriter writer(&file, false);
	writer.WriteKeyedObject(GetType(), *this);
}

bool RegisterCommandPrototype(CCommand* prototype)
{
	if (!prototype)
		return false;
	if (FindPrototype(prototype->m_RegistryKey) != nullptr)
	{
		// Shadowing the first class would change what every received command becomes.
		LOG_STREAM(LOG_ERROR) << "Command prototype " << GetKeywordText(prototype->m_RegistryKey) << " ("
		                      << prototype->m_RegistryKey << ") registered twice; the second one is refused\n";
		delete prototype;
		return false;
	}
	CCommand*& head = GetBuckets()[static_cast<size_t>(BucketOf(prototype->m_RegistryKey))];
	prototype->m_pNextPrototype = head;
	head = prototype;
	++g_PrototypeCount;
	return true;
}

int GetCommandPrototypeCount()
{
	return g_PrototypeCount;
}

CCommand* GetCommandPrototypeBucket(int bucket)
{
	if (bucket < 0 || bucket >= COMMAND_REGISTRY_BUCKETS)
		return nullptr;
	return GetBuckets()[static_cast<size_t>(bucket)];
}

void DeleteCommandPrototypes()
{
	for (CCommand*& head : GetBuckets())
	{
		while (head)
		{
			CCommand* next = head->m_pNextPrototype;
			delete head;
			head = next;
		}
	}
	g_PrototypeCount = 0;
}

CPersistent* CCommandFactory::Create(CReader& reader, int key)
{
	return CreateObject(reader, key).release();
}

std::unique_ptr<CCommand> CCommandFactory::CreateObject(CReader& reader, int typeId)
{
	CCommand* prototype = FindPrototype(typeId);
	return prototype ? prototype->Clone(reader.GetFileName()) : nullptr;
}

CReceivedMessage::CReceivedMessage(CBlob* data, const CString& senderName) : m_pData(data), m_SenderName(senderName)
{
}

CReceivedMessage::~CReceivedMessage()
{
	delete m_pData;
}

CCommand* ReadCommandFromBlob(const CBlob& data, const CString& sourceName)
{
	// The memory file only reads; the cast lets it take the caller's buffer.
	CMemoryFile file(const_cast<CBlob*>(&data), false, CFile::MODE_BINARY);
	CBinaryLexer lexer(file);
	// Commands come from other machines (this machine's own ones only pass through
	// here as copies): their texts never add keywords.
	lexer.SetOrigin(EInputOrigin::PEER);
	CReader reader(lexer, sourceName);
	CCommandFactory factory;
	return static_cast<CCommand*>(reader.ReadFactoryObject(factory));
}

std::unique_ptr<CCommand> CreateCommandFromMessage(const CReceivedMessage& message)
{
	if (!message.GetData())
		return nullptr;
	std::unique_ptr<CCommand> command(ReadCommandFromBlob(*message.GetData(), message.GetSenderName()));
	if (command)
	{
		command->SetTargetAddress(message.GetSenderAddress());
		command->SetTargetPort(message.GetSenderPort());
	}
	return command;
}

void ReadCommandList(CReader& reader, CCommandFactory& factory, CList<CCommand*>& list)
{
	for (;;)
	{
		const int id = reader.PeekToken().GetId();
		if (id == TOKEN_CLOSE_BRACE || id == TOKEN_END_OF_FILE)
			break;
		if (id == KW_commandlist || id == TOKEN_EQUALS || id == TOKEN_OPEN_BRACE)
		{
			// The list's own key and the brace that opens it are passed over.
			reader.GetLexer().ReadToken();
			continue;
		}
		// A known command is read with its block; an unknown entry is skipped whole.
		CPersistent* object = reader.ReadFactoryObject(factory);
		if (object)
			list.AddTail(static_cast<CCommand*>(object));
		else if (reader.PeekToken().GetId() == TOKEN_END_OF_FILE)
			break;
	}
	reader.GetLexer().ReadToken();
}
