// Commands per second through a host and two clients on loopback: every machine posts a
// batch of commands, and the sessions are updated until all three machines executed
// every command of the round.

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "net/command.h"
#include "net/enetclient.h"
#include "net/enethost.h"
#include "net/session.h"

#include "benchcommand.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Sets up three sessions in one process and drives them by calling Update on each in turn from a
// single loop. The clients join one after the other, and the timed rounds then post commands and
// poll a shared execution counter until it reaches the round's target.
std::unique_ptr<CSession> MakeSession(const char* name, int mode, int port)
{
	CSessionParameters parameters;
	parameters.m_SessionName = name;
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = mode;
	parameters.m_Port = port;
	return std::make_unique<CSession>(parameters);
}

void CommandsThroughHostAndTwoClients(benchmark::State& state)
{
	DeleteCommandPrototypes();
	RegisterCommandPrototype(new CBenchCommand(0));
	auto host = MakeSession("BenchHost", 1, 0);
	// The sessions take turns on this thread, so time spent waiting in one would delay the others
	// and count in the result.
	static_cast<CHostTransport*>(host->GetTransport())->SetServiceTimeout(0);
	std::vector<std::unique_ptr<CSession>> clients;
	std::vector<CSession*> all{host.get()};
	for (const char* name : {"BenchFirst", "BenchSecond"})
	{
		clients.push_back(MakeSession(name, 0, host->GetPort()));
		auto* channel = static_cast<CClientTransport*>(clients.back()->GetTransport());
		channel->SetServiceTimeout(0);
		channel->BeginConnect();
		all.push_back(clients.back().get());
		// The host and any earlier client must be updated too, since the join needs their side to
		// run; the cap ends the loop if the state never comes.
		for (int round = 0; round < 100000 && clients.back()->GetState() != CSession::STATE_GAME_STATE_RECEIVED;
		     ++round)
			for (CSession* session : all)
				session->Update();
		clients.back()->Synchronise();
	}
	if (clients.back()->GetState() != CSession::STATE_RUNNING)
	{
		state.SkipWithError("clients could not join the loopback host");
		return;
	}
	const int perMachine = static_cast<int>(state.range(0));
	for (auto _ : state)
	{
		g_BenchCommandsExecuted = 0;
		for (CSession* session : all)
			for (int i = 0; i < perMachine; ++i)
				session->PostCommand(std::make_unique<CBenchCommand>(i));
		// With 20 commands per machine, 60 are posted and each runs three times, so the target is
		// 180.
		const int target = perMachine * 3 * 3; // every command runs on every machine
		for (int round = 0; round < 1000000 && g_BenchCommandsExecuted < target; ++round)
			for (CSession* session : all)
				session->Update();
	}
	// Counts each posted command once, so 60 per iteration in that case, not its 180 executions.
	state.SetItemsProcessed(state.iterations() * perMachine * 3);
	clients.clear();
	host.reset();
	DeleteCommandPrototypes();
}
BENCHMARK(CommandsThroughHostAndTwoClients)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);
} // namespace
