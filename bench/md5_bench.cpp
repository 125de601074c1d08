// MD5 over a large buffer: every start checks the map caches' payloads and takes the
// map's digest with it, and the headless run digests its whole save. And the data
// checksum every start takes of data/ (AddGameDataChecksums), in bytes read a second.

#include "core/md5.h"
#include "gamestate/datachecksum.h"
#include "net/version.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#ifndef ZORV_SOURCE_DIR
#define ZORV_SOURCE_DIR "."
#endif

namespace
{
void BM_Md5Digest(benchmark::State& state)
{
	std::string data(size_t{16} << 20, '\0');
	for (size_t i = 0; i < data.size(); ++i)
		data[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
	for (auto _ : state)
	{
		MD5 digest;
		digest.update(data.data(), static_cast<unsigned>(data.size()));
		digest.finalize();
		benchmark::DoNotOptimize(digest.IsFinalized());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Md5Digest)->Unit(benchmark::kMillisecond);

// The bytes of the files the checksum weighs in the game folder: the extension's files
// of each folder (with its sub-folders where it walks them) and the map's three files.
int64_t WeighedBytes(const std::filesystem::path& game)
{
	namespace fs = std::filesystem;
	struct SFolder
	{
		const char* path;
		const char* extension;  // empty: every file
		bool recurse;
	};
	const SFolder folders[] = {
	    {"common", ".txt", false},       {"common/countries", ".txt", false}, {"events", ".txt", false},
	    {"missions", ".txt", false},     {"units", ".txt", false},            {"units/models", ".txt", false},
	    {"script", ".lua", false},       {"script/country", ".lua", false},   {"technologies", ".txt", false},
	    {"decisions", ".txt", false},    {"history/countries", ".txt", false}, {"history/diplomacy", ".txt", false},
	    {"history/provinces", "", true}, {"history/wars", ".txt", false},     {"history/leaders", ".txt", false},
	    {"history/units", ".txt", false}};
	int64_t bytes = 0;
	const auto add = [&bytes](const fs::directory_entry& entry, const char* extension) {
		if (entry.is_regular_file() && (*extension == 0 || entry.path().extension() == extension))
			bytes += static_cast<int64_t>(entry.file_size());
	};
	std::error_code error;
	for (const SFolder& folder : folders)
	{
		if (folder.recurse)
			for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game / folder.path, error))
				add(entry, folder.extension);
		else
			for (const fs::directory_entry& entry : fs::directory_iterator(game / folder.path, error))
				add(entry, folder.extension);
	}
	for (const char* file : {"map/default.map", "map/cache/time", "map/cache/adjacencies.bin"})
		if (fs::is_regular_file(game / file, error))
			bytes += static_cast<int64_t>(fs::file_size(game / file, error));
	return bytes;
}

void BM_DataChecksum(benchmark::State& state)
{
	const std::filesystem::path previous = std::filesystem::current_path();
	const std::filesystem::path game = std::filesystem::path(ZORV_SOURCE_DIR) / "data";
	std::filesystem::current_path(game);
	const int64_t bytes = WeighedBytes(game);
	for (auto _ : state)
	{
		CVersion version("bench");
		AddGameDataChecksums(version, nullptr);
		benchmark::DoNotOptimize(version.GetData());
	}
	std::filesystem::current_path(previous);
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
	state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DataChecksum)->Unit(benchmark::kMillisecond);
}  // namespace
