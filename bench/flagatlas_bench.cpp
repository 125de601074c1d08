// The flag atlas made anew at start-up.
//
//   FlagAtlasBuild  150 countries, each with a 93 x 64 32-bit flag file: every flag read,
//                   decoded and scaled into its cell of the 2048 x 1024 atlas, the atlas
//                   and the list written (no graphics: the upload is the device's). The
//                   figure is printed, no target: it runs once a start when a flag changed.

#include "country/countrytag.h"
#include "markers/flagtexturemap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
void WriteFlag(const std::filesystem::path& path, uint32_t colour)
{
	std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 93, 0, 64, 0, 32, 0x28};
	for (int i = 0; i < 93 * 64; ++i)
		for (int shift = 0; shift < 32; shift += 8)
			bytes.push_back(static_cast<uint8_t>((colour + static_cast<uint32_t>(i)) >> shift));
	std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void BM_FlagAtlasBuild(benchmark::State& state)
{
	constexpr int COUNTRIES = 150;
	const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zorv_flagatlas_bench";
	std::filesystem::create_directories(folder);
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	countries.Clear();
	for (int i = 1; i < COUNTRIES; ++i)
	{
		const char tag[4] = {static_cast<char>('A' + i / 26 % 26), static_cast<char>('A' + i % 26), 'X', 0};
		countries.AddTag(tag);
		WriteFlag(folder / (std::string(tag) + ".tga"), 0xFF000000u | static_cast<uint32_t>(i) * 0x010203u);
	}
	countries.FinishCountryList();
	SFlagFolders folders;
	folders.base = folder.string().c_str();
	folders.cache = folders.base;
	CFlagTextureMap map(93, 64);
	for (auto _ : state)
	{
		std::filesystem::remove(folder / CFlagTextureMap::LIST_FILE);
		benchmark::DoNotOptimize(map.Load(folders, countries, nullptr));
	}
	const auto grid = map.GetGrid();
	state.SetLabel(std::to_string(countries.GetCount()) + " countries, " + std::to_string(grid.width) + " x " +
	               std::to_string(grid.height));
	countries.Clear();
	std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FlagAtlasBuild)->Unit(benchmark::kMillisecond);
}  // namespace
