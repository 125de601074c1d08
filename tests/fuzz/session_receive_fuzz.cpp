// Fuzz target: hostile packets into the session's receive paths, without sockets. The
// first byte picks the path (host command or control channel, client command channel
// in state 4, 5 or 6, client control channel) and the rest is the packet. Afterwards the
// sessions run their update, and a client holding a game state synchronises from it, so
// that whatever was accepted is also parsed and executed.
//
// Nothing another machine sends may grow the keyword table: its size is the same after
// every input as before it, or the run stops.

#include "../engine/commandtesthelpers.h"

#include "net/enetclient.h"
#include "net/enethost.h"

#include "files/blob.h"
#include "files/keywords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
std::unique_ptr<CSession> MakeSession(const char* name, int mode, int port)
{
	CSessionParameters parameters;
	parameters.m_SessionName = name;
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = mode;
	parameters.m_Port = port;
	parameters.m_PeerLimit = 4; // a small host keeps every run cheap
	return std::make_unique<CSession>(parameters);
}

struct SSetup
{
	SSetup()
	{
		AcquireENet();
		DeleteCommandPrototypes();
		RegisterCommandPrototype(CommandTest::MakeOrdered(0).release());
		RegisterCommandPrototype(CommandTest::MakeKept(0).release());
		RegisterCommandPrototype(CommandTest::MakeAsynchronous(0).release());
		// The words this machine's own writing and reading use, made before any input.
		WarmUp();
	}

	// Runs one accepted command through the host, so that whatever keywords the paths
	// make for themselves exist before the first input is measured.
	static void WarmUp()
	{
		auto host = MakeSession("FuzzWarmUp", SESSION_MODE_HOST, 0);
		auto& channel = *static_cast<CHostTransport*>(host->GetTransport());
		channel.SetServiceTimeout(0);
		SClientRecord record;
		record.m_MachineId = 2;
		channel.AddClientRecord(record);
		std::unique_ptr<CCommand> command(CommandTest::MakeKept(1));
		command->SetIdentity(1);
		command->SetSenderMachine(2);
		CBlob bytes;
		command->Serialise(bytes);
		channel.HandleCommandPacket(2, bytes.GetData(), bytes.GetSize());
		host->Update();
	}
};

void RunInput(uint8_t selector, const uint8_t* packet, size_t length);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static SSetup setup;
	if (size < 1)
		return 0;
	const int keywordsBefore = GetNextFreeKeywordId();
	RunInput(data[0], data + 1, size - 1);
	if (GetNextFreeKeywordId() != keywordsBefore)
	{
		std::fprintf(stderr, "the keyword table grew from %d to %d ids\n", keywordsBefore, GetNextFreeKeywordId());
		std::abort();
	}
	return 0;
}

namespace
{
void RunInput(uint8_t selector, const uint8_t* packet, size_t length)
{
	CommandTest::Executed().clear();

	switch (selector % 6)
	{
	case 0:
	case 1:
	{
		// The host: an accepted machine (2) or a stranger (0) sends on channel 0, or
		// anyone on channel 1.
		auto host = MakeSession("FuzzHost", SESSION_MODE_HOST, 0);
		auto& channel = *static_cast<CHostTransport*>(host->GetTransport());
		channel.SetServiceTimeout(0);
		SClientRecord record;
		record.m_MachineId = 2;
		record.m_LastIdentity = selector >> 4;
		channel.AddClientRecord(record);
		if (selector % 6 == 0)
			channel.HandleCommandPacket((selector & 0x08) ? 0 : 2, packet, length);
		else
			channel.HandleControlPacket(nullptr, packet, length);
		host->Update();
		break;
	}
	default:
	{
		auto client = MakeSession("FuzzClient", SESSION_MODE_CLIENT, 1);
		auto& channel = *static_cast<CClientTransport*>(client->GetTransport());
		channel.SetServiceTimeout(0);
		static const int states[] = {CSession::STATE_RUNNING, CSession::STATE_WAITING_FOR_GAME_STATE,
		                             CSession::STATE_GAME_STATE_RECEIVED};
		if (selector % 6 == 5)
		{
			// Control messages in sequence: a length byte before each one.
			size_t position = 0;
			while (position < length)
			{
				const size_t piece = std::min<size_t>(packet[position], length - position - 1);
				channel.HandleControlPacket(packet + position + 1, piece);
				position += piece + 1;
			}
		}
		else
		{
			client->SetState(states[selector % 6 - 2]);
			channel.HandleCommandPacket(packet, length);
		}
		if (client->GetState() == CSession::STATE_GAME_STATE_RECEIVED)
			client->Synchronise();
		client->Update();
		break;
	}
	}
}
} // namespace
