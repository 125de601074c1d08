// A hosted game against the same days alone: 30 days of data/ played by the headless game
// (the zorv program built beside the benchmarks), once on one machine, once hosted and
// joined over ENet on 127.0.0.1 (two processes, each in a copy of data/ and a runtime
// folder of its own, the joining machine started once the host listens). The figures:
// the wall time of the single run and of the hosted game from the joining machine's start
// until both have ended, the CPU time (user and system) of each process, and the ratios,
// hosted over single (the wall times; the larger of the two machines' CPU times over the
// single run's). Target: at most 1.5 for both.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int DAYS = 30;

struct SProcess
{
	pid_t pid = -1;
	double cpu = 0.0; // user and system seconds
	Clock::time_point end{};
	bool ok = false;
};

std::string ReadFile(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

// Starts the program with its output in the two files and the runtime folder given.
pid_t Spawn(const std::vector<std::string>& arguments, const fs::path& out, const fs::path& err,
            const fs::path& runtime)
{
	std::vector<std::string> environment;
	for (char** entry = environ; *entry != nullptr; ++entry)
		if (std::strncmp(*entry, "XDG_RUNTIME_DIR=", 16) != 0)
			environment.emplace_back(*entry);
	environment.push_back("XDG_RUNTIME_DIR=" + runtime.string());
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	std::vector<char*> envp;
	for (const std::string& entry : environment)
		envp.push_back(const_cast<char*>(entry.c_str()));
	envp.push_back(nullptr);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	pid_t pid = -1;
	if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
		pid = -1;
	posix_spawn_file_actions_destroy(&actions);
	return pid;
}

void Wait(SProcess& process)
{
	int status = 0;
	rusage usage{};
	if (process.pid > 0 && wait4(process.pid, &status, 0, &usage) == process.pid)
	{
		process.end = Clock::now();
		process.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
		              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
		process.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
	}
	process.pid = -1;
}

// A free UDP port on 127.0.0.1, and whether someone has bound it since.
int FreePort()
{
	const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t length = sizeof(address);
	int port = 0;
	if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
	    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
		port = ntohs(address.sin_port);
	::close(socket);
	return port;
}

bool IsBound(int port)
{
	const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	address.sin_port = htons(static_cast<uint16_t>(port));
	const bool taken = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 && errno == EADDRINUSE;
	::close(socket);
	return taken;
}

// Two copies of data/ and two runtime folders in a scratch folder, removed at the end.
struct SScratch
{
	fs::path root;
	SScratch()
	{
		root = fs::temp_directory_path() / ("zorv-hosted-bench-" + std::to_string(getpid()));
		fs::remove_all(root);
		fs::create_directories(root);
		for (const char* game : {"game", "game2"})
		{
			fs::copy(fs::path(ZORV_SOURCE_DIR) / "data", root / game, fs::copy_options::recursive);
			fs::remove_all(root / game / "logs");
			fs::remove(root / game / "settings.txt");
		}
		for (const char* runtime : {"run", "run2"})
		{
			fs::create_directories(root / runtime);
			fs::permissions(root / runtime, fs::perms::owner_all, fs::perm_options::replace);
		}
	}
	~SScratch()
	{
		std::error_code error;
		fs::remove_all(root, error);
	}
	std::vector<std::string> Arguments(const fs::path& zorv, const char* game, const char* tag) const
	{
		return {zorv.string(), "--headless", "--seed", "7", "--days", std::to_string(DAYS), "--play", tag,
		        "--data", (root / game).string()};
	}
};

void BM_HostedGameAgainstSinglePlayer(benchmark::State& state)
{
	std::error_code error;
	const fs::path zorv = fs::read_symlink("/proc/self/exe", error).parent_path().parent_path() / "source" / "zorv";
	if (error || !fs::exists(zorv))
	{
		state.SkipWithError("zorv is not built beside the benchmarks");
		return;
	}
	SScratch scratch;
	double singleWall = 0.0, singleCpu = 0.0, hostedWall = 0.0, hostCpu = 0.0, joinCpu = 0.0;
	for (auto _ : state)
	{
		for (const char* game : {"game", "game2"})
			fs::remove_all(scratch.root / game / "logs");
		// The same days on one machine.
		SProcess single;
		const auto singleStart = Clock::now();
		single.pid = Spawn(scratch.Arguments(zorv, "game", "GER"), scratch.root / "single.txt",
		                   scratch.root / "single.err", scratch.root / "run");
		Wait(single);
		// Hosted and joined: the joining machine starts once the host listens (within a
		// minute, or the round fails).
		const int port = FreePort();
		std::vector<std::string> hostArguments = scratch.Arguments(zorv, "game", "GER");
		hostArguments.insert(hostArguments.end(), {"--host", std::to_string(port)});
		std::vector<std::string> joinArguments = scratch.Arguments(zorv, "game2", "FRA");
		joinArguments.insert(joinArguments.end(), {"--join", std::to_string(port)});
		SProcess host;
		SProcess join;
		host.pid = Spawn(hostArguments, scratch.root / "host.txt", scratch.root / "host.err", scratch.root / "run");
		const auto deadline = Clock::now() + std::chrono::seconds(60);
		int status = 0;
		while (host.pid > 0 && !IsBound(port) && Clock::now() < deadline && waitpid(host.pid, &status, WNOHANG) == 0)
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		const auto joinStart = Clock::now();
		join.pid = Spawn(joinArguments, scratch.root / "join.txt", scratch.root / "join.err", scratch.root / "run2");
		Wait(join);
		Wait(host);
		const std::string hostLine = ReadFile(scratch.root / "host.txt");
		if (!single.ok || !host.ok || !join.ok || hostLine.empty() || hostLine != ReadFile(scratch.root / "join.txt"))
		{
			state.SkipWithError(("a run failed or the machines' lines differ: " + ReadFile(scratch.root / "host.err") +
			                     ReadFile(scratch.root / "join.err"))
			                        .c_str());
			return;
		}
		const double wall = std::chrono::duration<double>(std::max(host.end, join.end) - joinStart).count();
		state.SetIterationTime(wall);
		singleWall += std::chrono::duration<double>(single.end - singleStart).count();
		singleCpu += single.cpu;
		hostedWall += wall;
		hostCpu += host.cpu;
		joinCpu += join.cpu;
	}
	const double rounds = static_cast<double>(state.iterations());
	state.counters["single_wall_s"] = singleWall / rounds;
	state.counters["single_cpu_s"] = singleCpu / rounds;
	state.counters["hosted_wall_s"] = hostedWall / rounds;
	state.counters["host_cpu_s"] = hostCpu / rounds;
	state.counters["join_cpu_s"] = joinCpu / rounds;
	state.counters["wall_ratio"] = hostedWall / singleWall;
	state.counters["cpu_ratio"] = std::max(hostCpu, joinCpu) / singleCpu;
}
BENCHMARK(BM_HostedGameAgainstSinglePlayer)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
