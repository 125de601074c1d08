// The cost of one pass of the main loop with nothing to draw: event polling, the
// volume and mouse-speed updates, the sound update and an idler that does nothing.
// Runs on SDL's dummy video driver, with the single-instance lock in a scratch folder.
#include "../tests/common/allocationcounter.h"
#include "app/application.h"
#include "app/systemsettings.h"
#include "platform/posixsysteminterface.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
void BM_EmptyFrame(benchmark::State& state)
{
	std::string runtime = std::filesystem::temp_directory_path().string() + "/zorv-bench-XXXXXX";
	if (!::mkdtemp(runtime.data()))
	{
		state.SkipWithError("no scratch folder");
		return;
	}
	::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
	::setenv("SDL_VIDEODRIVER", "dummy", 1);
	CPosixSystemInterface system;
	SetSystemInterface(&system);
	CSystemSettings settings;
	settings.GetGraphicsSettings().SetFullScreen(false);
	{
		CApplication application(&system, &settings, "Zorv", "Zorv v2.03b");
		application.AppInit();
		application.RunFrame();
		const uint64_t allocations = GetAllocationCount();
		for (auto _ : state)
			application.RunFrame();
		state.counters["allocations/frame"] =
		    static_cast<double>(GetAllocationCount() - allocations) / static_cast<double>(state.iterations());
	}
	std::error_code ignored;
	std::filesystem::remove_all(runtime, ignored);
}
BENCHMARK(BM_EmptyFrame);
} // namespace
