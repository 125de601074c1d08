#pragma once
// CCommand: the base of every change to the game. A command carries its type (a keyword
// id), its place in the session's ordered stream (identity), the tick it belongs to, and,
// for a command aimed at one machine (target asynchronous), that machine's address and
// port. On the wire and in saves a command is one keyed object of the token format: the
// type keyword as the key, then a block with "tickstamp", "istargetasynchronous",
// "identity" and the subclass's own fields.
//
// CCommandFactory turns a type id into a new command by cloning the prototype registered
// under that key (RegisterCommandPrototype). The registry is one process-wide table of
// 511 buckets; the game's player-command registry fills the same table.

#include "core/string.h"
#include "files/keywordtext.h"
#include "files/persistent.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

class CBlob;
class CReader;
class CWriter;
template <class T>
class CList;

class CCommand : public CPersistent
{
public:
	static constexpr uint16_t NO_TICK = 0xFFFF;

	CCommand(int typeId, bool targetAsynchronous, int32_t targetAddress, uint16_t targetPort);
	// A command for every machine (not target asynchronous, no address, no port).
	explicit CCommand(int typeId) : CCommand(typeId, false, 0, 0) {}
	~CCommand() override;

	// "tickstamp", "istargetasynchronous", "identity", and "sender" once a host has
	// stamped the command (peers that do not know the key pass over it).
	void Write(CWriter& writer) const override;
	// The first statement read stamps the issuer with the reader's source name; the
	// three base keys are read; any other key is ignored without a report.
	void ReadToken(CReader& reader, int key) override;

	virtual void Execute();
	virtual int GetType() const = 0;
	virtual int32_t GetTargetAddress() const { return m_TargetAddress; }
	virtual uint16_t GetTargetPort() const { return m_TargetPort; }
	virtual void SetTargetPort(uint16_t port) { m_TargetPort = port; }
	virtual void SetTargetAddress(int32_t address) { m_TargetAddress = address; }
	virtual bool IsKept() const = 0;
	// A new command equal to this one (copy constructor); the text is the source name.
	virtual std::unique_ptr<CCommand> Clone(const CString& issuer) const = 0;
	// Whether the command may still be executed against the current state; commands
	// check here that the values they carry are in range.
	virtual bool IsValid() const = 0;
	// True for commands that only the hosting machine may issue (the hourly tick, the
	// random seed, starting and quitting the game): a host drops them when a client
	// sends them.
	virtual bool IsAuthorityOnly() const { return false; }
	// Called on the hosting machine once it has stamped the sender, before the command
	// is numbered and relayed: a command whose outcome depends on something only the
	// host may decide (the pause countdown) writes the host's answer into itself here,
	// so that every machine applies the same answer.
	virtual void OnStampedByHost() {}

	uint16_t GetTickstamp() const { return m_Tickstamp; }
	void SetTickstamp(uint16_t tickstamp) { m_Tickstamp = tickstamp; }
	// The tickstamp of a session tick: ticks outside 0..32767 stamp 0.
	static uint16_t StampOfTick(int tick) { return static_cast<uint16_t>(tick >= 0 && tick <= 32767 ? tick : 0); }
	bool IsTargetAsynchronous() const { return m_TargetAsynchronous; }
	int32_t GetIdentity() const { return m_Identity; }
	void SetIdentity(int32_t identity) { m_Identity = identity; }
	void MarkDispatched() { m_Dispatched = true; }
	bool IsDispatched() const { return m_Dispatched; }
	// Set by the receiver of a copy handed between two linked transports, read by the
	// poster on another thread; a copy of a command starts undelivered.
	void SetDelivered() { m_Delivered.store(true, std::memory_order_release); }
	bool IsDelivered() const { return m_Delivered.load(std::memory_order_acquire); }
	// The machine that really sent the command, as the hosting machine saw it: the host
	// stamps its own commands with its machine id and every command a client sends with
	// the id of the peer it came from, overwriting whatever the client claimed, and
	// relays the stamp to every machine. -1: the command was made on this machine and
	// has not been through a host.
	int GetSenderMachine() const { return m_SenderMachine; }
	void SetSenderMachine(int machineId) { m_SenderMachine = machineId; }
	const CString& GetIssuer() const { return m_Issuer; }
	void SetIssuer(const CString& issuer) { m_Issuer = issuer; }
	int GetRegistryKey() const { return m_RegistryKey; }
	CCommand* GetNextPrototype() const { return m_pNextPrototype; }

	// The keyed form (type keyword, then the block) appended to the blob in binary.
	void Serialise(CBlob& target) const;

protected:
	// Copies type id, tickstamp, flag, address, port, identity and sender; the issuer is empty
	// and the dispatched flag clear.
	CCommand(const CCommand& other);
	CCommand& operator=(const CCommand&) = delete;

private:
	friend bool RegisterCommandPrototype(CCommand* prototype);
	friend void DeleteCommandPrototypes();

	CString m_Issuer;
	int32_t m_TargetAddress;
	uint16_t m_TargetPort;
	int32_t m_TypeId;
	int32_t m_RegistryKey;
	uint16_t m_Tickstamp = NO_TICK;
	bool m_TargetAsynchronous;
	bool m_Dispatched = false;
	std::atomic<bool> m_Delivered{false};
	int32_t m_Identity = 0;
	int32_t m_SenderMachine = -1;
	CCommand* m_pNextPrototype = nullptr;
};

// What every command class has in the same form: the type id of its keyword, GetType, and
// Clone through the class's copy constructor (which must be reachable from here: a class
// that declares none has a public one). TBase is CCommand or the base of a command
// family; the constructor hands it the type id, then the arguments it is given.
template <class TDerived, CKeywordText KEYWORD, class TBase = CCommand>
class TCommand : public TBase
{
public:
	static int GetTypeId() { return GetOrAddKeywordId(KEYWORD.m_Text); }
	int GetType() const override { return GetTypeId(); }
	std::unique_ptr<CCommand> Clone(const CString& issuer) const override
	{
		(void)issuer;
		return std::make_unique<TDerived>(static_cast<const TDerived&>(*this));
	}

protected:
	// (Not for a copy: a copy of a command of this class goes to the copy constructor.)
	template <class... TArgs>
		requires(!(sizeof...(TArgs) == 1 && (std::is_base_of_v<TCommand, std::remove_cvref_t<TArgs>> && ...)))
	explicit TCommand(TArgs&&... args) : TBase(GetTypeId(), std::forward<TArgs>(args)...)
	{
	}
	TCommand(const TCommand& other) = default;
};

// Adds a prototype at the head of its bucket's chain (bucket = key mod 511); the table
// owns it from then on. A second prototype under a key already taken is refused: it is
// deleted, an Error line names the key, and the answer is false (the first one stays).
bool RegisterCommandPrototype(CCommand* prototype);
// Deletes every prototype (at exit, and between tests).
void DeleteCommandPrototypes();
// The number of registered prototypes.
int GetCommandPrototypeCount();
// Calls visit for every registered prototype, bucket by bucket (no allocation).
template <class TVisit>
void VisitCommandPrototypes(TVisit visit);
// The first prototype of a bucket (0..510), or null; walk on with GetNextPrototype.
CCommand* GetCommandPrototypeBucket(int bucket);
constexpr int COMMAND_REGISTRY_BUCKETS = 511;

template <class TVisit>
void VisitCommandPrototypes(TVisit visit)
{
	for (int bucket = 0; bucket < COMMAND_REGISTRY_BUCKETS; ++bucket)
		for (CCommand* prototype = GetCommandPrototypeBucket(bucket); prototype; prototype = prototype->GetNextPrototype())
			visit(*prototype);
}

class CCommandFactory : public CFactory
{
public:
	// A clone of the prototype registered under the type id, named after the reader's
	// source; null when there is none. Create hands it to the reader, which owns it.
	CPersistent* Create(CReader& reader, int key) override;
	std::unique_ptr<CCommand> CreateObject(CReader& reader, int typeId);
};

// A message received by a transport, as the lobby server takes it.
class CReceivedMessage
{
public:
	// Takes ownership of data.
	CReceivedMessage(CBlob* data, const CString& senderName);
	~CReceivedMessage();
	CReceivedMessage(const CReceivedMessage&) = delete;
	CReceivedMessage& operator=(const CReceivedMessage&) = delete;

	void SetSender(int32_t address, uint16_t port)
	{
		m_SenderAddress = address;
		m_SenderPort = port;
	}
	int32_t GetSenderAddress() const { return m_SenderAddress; }
	uint16_t GetSenderPort() const { return m_SenderPort; }
	CBlob* GetData() const { return m_pData; }
	const CString& GetSenderName() const { return m_SenderName; }

private:
	int32_t m_SenderAddress = 0;
	uint16_t m_SenderPort = 0;
	CBlob* m_pData;
	CString m_SenderName;
};

// The command carried by a message, with the sender as its target; null when the
// message names no known command. The caller executes it.
std::unique_ptr<CCommand> CreateCommandFromMessage(const CReceivedMessage& message);

// Reads a binary blob holding one keyed command; null when it names no known command.
CCommand* ReadCommandFromBlob(const CBlob& data, const CString& sourceName);

// Reads keyed commands up to "}" or the end of the input and appends them to the list,
// then consumes the closing "}". Tokens that name no command (the list's own key and
// opening brace) are passed over one by one; an unknown command entry's block is skipped
// whole so that the entries after it are still read.
void ReadCommandList(CReader& reader, CCommandFactory& factory, CList<CCommand*>& list);
