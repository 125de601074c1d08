// MD5 over a large buffer: every start checks the map caches' payloads and takes the
// map's digest with it, and the headless run digests its whole save.

#include "core/md5.h"

#include <benchmark/benchmark.h>

#include <string>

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
}  // namespace
