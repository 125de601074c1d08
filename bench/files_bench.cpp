// Costs of the file layer: character reading by the text lexers, bzip2 of a save-sized
// buffer, and a profile sample among many siblings.

#include "files/discfile.h"
#include "files/memoryfile.h"
#include "platform/profile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// Save-like text: nested blocks, numbers, quoted names.
std::string MakeSaveText(size_t size)
{
	std::string text;
	// The loop stops at the first block that reaches size, so the text overshoots by less than one
	// block; a block here is about 70 characters at most, which the 128 spare bytes hold without a
	// reallocation.
	text.reserve(size + 128);
	for (int i = 0; text.size() < size; ++i)
		text += "province = {\n\tid = " + std::to_string(i) + "\n\tname = \"Name " + std::to_string(i * 7) +
		        "\"\n\tmanpower = 1.250\n}\n";
	return text;
}

void BufferedReadChar(benchmark::State& state)
{
	// A writable array, since mkstemp replaces the six X in place and the path is used again
	// below.
	char path[] = "/tmp/zorv-bench-XXXXXX";
	const int handle = ::mkstemp(path);
	const std::string text = MakeSaveText(4 << 20);
	if (handle < 0 || ::write(handle, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
	{
		state.SkipWithError("could not write the input file");
		return;
	}
	::close(handle);
	for (auto _ : state)
	{
		// Opened anew in each iteration, so reading starts at the first byte and the cost of
		// opening counts in the time.
		CBufferedDiscFile file(path, CFile::MODE_TEXT);
		// The sum uses every character, which keeps the compiler from dropping the reads.
		int64_t sum = 0;
		for (int c = file.ReadChar(); c != CFile::END; c = file.ReadChar())
			sum += c;
		benchmark::DoNotOptimize(sum);
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
	::unlink(path);
}
BENCHMARK(BufferedReadChar)->Unit(benchmark::kMillisecond);

void CompressSave(benchmark::State& state)
{
	const std::string text = MakeSaveText(10 << 20);
	const CBlob source(text.data(), text.size());
	for (auto _ : state)
	{
		// A fresh blob each time, so no iteration reuses the output of the one before.
		CBlob packed;
		benchmark::DoNotOptimize(CMemoryFile::Compress(source, packed));
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(CompressSave)->Unit(benchmark::kMillisecond);

void DecompressSave(benchmark::State& state)
{
	const std::string text = MakeSaveText(10 << 20);
	CBlob packed;
	CMemoryFile::Compress(CBlob(text.data(), text.size()), packed);
	for (auto _ : state)
	{
		CBlob unpacked;
		benchmark::DoNotOptimize(CMemoryFile::Decompress(packed, unpacked));
	}
	// Counts the unpacked bytes, as CompressSave does, so the two rates compare directly.
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(DecompressSave)->Unit(benchmark::kMillisecond);

// A sample found as the last of 20 siblings: two counter reads and the name search.
void ProfileSampleAmongSiblings(benchmark::State& state)
{
	ResetProfile();
	static const char* const NAMES[20] = {"A::a", "B::b", "C::c", "D::d", "E::e", "F::f", "G::g",
	                                      "H::h", "I::i", "J::j", "K::k", "L::l", "M::m", "N::n",
	                                      "O::o", "P::p", "Q::q", "R::r", "S::s", "T::t"};
	// Each sample is destroyed before the next is made, which makes the names siblings instead of
	// nesting them.
	for (const char* name : NAMES)
		CProfileSample warm(name);
	for (auto _ : state)
		CProfileSample sample(NAMES[19]);
	ResetProfile();
}
BENCHMARK(ProfileSampleAmongSiblings);
} // namespace
