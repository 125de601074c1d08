// Two network paths of a game session measured on their own:
// - commands between two sessions of one process over a pair of linked transports
//   (each posted command arrives as a copy at the other side; the heap allocations of a
//   command's way are counted after a warm-up);
// - a 5 MB save sent by the TCP layer over loopback to four clients, server and clients
//   each updated once per frame: the frames the transfer takes, and the time they take
//   at 60 updates per second.

#include "files/blob.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "net/command.h"
#include "net/linkedtransport.h"
#include "net/messageexchange.h"
#include "net/session.h"
#include "net/tcp.h"
#include "platform/posixsysteminterface.h"

#include "../tests/common/allocationcounter.h"

#include "benchcommand.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <memory>
#include <vector>

namespace
{
CSessionParameters LocalParameters(const char* name)
{
	CSessionParameters parameters;
	parameters.m_SessionName = name;
	parameters.m_Mode = SESSION_MODE_LOCAL;
	return parameters;
}

// Alpha runs a local transport with a linked one beside it; Beta's only transport is
// linked to Alpha. Each round Beta posts a batch and both sessions update until Alpha
// and Beta have each executed every command of the round.
void BM_LinkedTransportCommands(benchmark::State& state)
{
	CPosixSystemInterface system;
	SetSystemInterface(&system);
	DeleteCommandPrototypes();
	RegisterCommandPrototype(new CBenchCommand(0));
	{
		CMessageExchange alphaExchange("BenchLinkedExchange");
		CMessageExchange betaExchange("BenchLinkedExchange");
		CSession alpha(LocalParameters("BenchAlpha"));
		CSession beta(LocalParameters("BenchBeta"));
		beta.SetTransport(new CLinkedTransport(beta, &betaExchange));
		alpha.SetLinkedTransport(new CLinkedTransport(alpha, &alphaExchange, &betaExchange));
		const int batch = static_cast<int>(state.range(0));
		auto round = [&] {
			g_BenchCommandsExecuted = 0;
			for (int i = 0; i < batch; ++i)
				beta.PostCommand(std::make_unique<CBenchCommand>(i));
			for (int pass = 0; pass < 100 && g_BenchCommandsExecuted < 2 * batch; ++pass)
			{
				beta.Update();
				alpha.Update();
			}
		};
		for (int warm = 0; warm < 20; ++warm)
			round();
		uint64_t allocations = 0;
		int64_t commands = 0;
		for (auto _ : state)
		{
			const uint64_t before = GetThreadAllocationCount();
			round();
			allocations += GetThreadAllocationCount() - before;
			commands += batch;
			if (g_BenchCommandsExecuted != 2 * batch)
			{
				state.SkipWithError("a command did not arrive on both sides");
				break;
			}
		}
		state.SetItemsProcessed(commands);
		state.counters["allocs/cmd"] =
		    benchmark::Counter(commands > 0 ? static_cast<double>(allocations) / static_cast<double>(commands) : 0.0);
	}
	DeleteCommandPrototypes();
	SetSystemInterface(nullptr);
}
BENCHMARK(BM_LinkedTransportCommands)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

constexpr int SAVE_BYTES = 5 * 1024 * 1024;
constexpr int CLIENTS = 4;
constexpr double UPDATES_PER_SECOND = 60.0;

// One transfer of the save to every client: frames until all four hold the whole blob.
void BM_TcpSaveToFourClients(benchmark::State& state)
{
	const uint32_t loopback = htonl(INADDR_LOOPBACK);
	CTcpServer server(0, loopback);
	if (!server.Start())
	{
		state.SkipWithError("the TCP server could not listen on loopback");
		return;
	}
	std::vector<std::unique_ptr<CTcpClient>> clients;
	for (int id = 1; id <= CLIENTS; ++id)
	{
		clients.push_back(std::make_unique<CTcpClient>(loopback, server.GetLocalPort(), id));
		clients.back()->Start();
	}
	auto connected = [&] {
		int known = 0;
		for (int slot = 0; slot < TCP_SLOT_COUNT; ++slot)
			known += server.GetSlot(slot).socket >= 0 && server.GetSlot(slot).id > 0 ? 1 : 0;
		return known == CLIENTS;
	};
	for (int frame = 0; frame < 100000 && !connected(); ++frame)
	{
		server.Update();
		for (auto& client : clients)
			client->Update();
	}
	if (!connected())
	{
		state.SkipWithError("the clients did not connect");
		return;
	}
	CBlob save(static_cast<size_t>(SAVE_BYTES));
	for (size_t at = 0; at < save.GetSize(); ++at)
		save.GetData()[at] = static_cast<uint8_t>(at * 131u);
	int64_t frames = 0;
	int64_t transfers = 0;
	for (auto _ : state)
	{
		for (int id = 1; id <= CLIENTS; ++id)
			server.SendTo(new CBlob(save), id);
		int done = 0;
		std::vector<bool> received(CLIENTS, false);
		int frame = 0;
		for (; frame < 1000000 && done < CLIENTS; ++frame)
		{
			server.Update();
			for (int index = 0; index < CLIENTS; ++index)
			{
				clients[static_cast<size_t>(index)]->Update();
				if (!received[static_cast<size_t>(index)])
					if (const CBlob* blob = clients[static_cast<size_t>(index)]->TakeReceived())
					{
						received[static_cast<size_t>(index)] = true;
						++done;
						if (blob->GetSize() != save.GetSize())
							state.SkipWithError("a client received a blob of another size");
					}
			}
		}
		frames += frame;
		++transfers;
		if (done < CLIENTS)
		{
			state.SkipWithError("the save did not reach every client");
			break;
		}
	}
	const double perTransfer = transfers > 0 ? static_cast<double>(frames) / static_cast<double>(transfers) : 0.0;
	state.counters["frames"] = benchmark::Counter(perTransfer);
	state.counters["s@60Hz"] = benchmark::Counter(perTransfer / UPDATES_PER_SECOND);
	state.SetBytesProcessed(transfers * SAVE_BYTES * CLIENTS);
	clients.clear();
	server.Close();
}
BENCHMARK(BM_TcpSaveToFourClients)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
