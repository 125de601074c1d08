// An empty frame of the graphics object (BeginScene, Clear, EndScene, Present, vsync
// off) on the null back end and on OpenGL (under xvfb-run with Mesa's llvmpipe where
// there is no display): main-thread CPU time per frame, averaged over 200 frames after
// 20 warm-up frames, and heap allocations per frame. Targets: at most 2 ms of CPU per
// frame, and no allocation.

#include "../tests/common/allocationcounter.h"
#include "graphics/device.h"
#include "graphics/graphics.h"
#include "graphics/graphicssettings.h"
#include "graphics/nullbackend.h"
#include "objects/objecttype.h"
#include "platform/posixsysteminterface.h"

#include <SDL.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <memory>

namespace
{
constexpr int WARM_UP_FRAMES = 20;
constexpr int MEASURED_FRAMES = 200;

double ThreadCpuSeconds()
{
	timespec now{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void EmptyFrame(CGraphics& graphics)
{
	graphics.BeginScene(true);
	graphics.EndScene();
	graphics.Present();
}

void MeasureFrames(benchmark::State& state, CGraphics& graphics)
{
	for (int i = 0; i < WARM_UP_FRAMES; ++i)
		EmptyFrame(graphics);
	double seconds = 0.0;
	uint64_t allocations = 0;
	int frames = 0;
	for (auto _ : state)
	{
		const uint64_t allocationsBefore = GetThreadAllocationCount();
		const double start = ThreadCpuSeconds();
		for (int i = 0; i < MEASURED_FRAMES; ++i)
			EmptyFrame(graphics);
		const double spent = ThreadCpuSeconds() - start;
		allocations += GetThreadAllocationCount() - allocationsBefore;
		seconds += spent;
		frames += MEASURED_FRAMES;
		state.SetIterationTime(spent / MEASURED_FRAMES);
	}
	state.counters["cpu_ms_per_frame"] = frames ? seconds * 1000.0 / frames : 0.0;
	state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
}

void BM_EmptyFrameNull(benchmark::State& state)
{
	CPosixSystemInterface system;
	SetSystemInterface(&system);
	{
		CGraphicsSettings settings;
		settings.SetSize(1024, 768);
		settings.SetFullScreen(false);
		settings.SetVsync(false);
		CDirect3D* direct3D = new CDirect3D(std::make_unique<CNullAdapterSource>(SNullProfile()), ERenderer::Null);
		settings.DetectHardware(*direct3D, nullptr);
		{
			CGraphics graphics(nullptr, &settings, direct3D);
			MeasureFrames(state, graphics);
		}
		direct3D->Release();
	}
	SetSystemInterface(nullptr);
}
BENCHMARK(BM_EmptyFrameNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

// A scene of 1,000 mesh objects, two parts each over 16 texture slots, one in ten
// alpha-blended and one in twenty drawn without depth, through RenderObjects on the
// null back end: CPU time per call, and heap allocations per call after a warm-up
// call (target: none).
class CBenchPart : public CMeshMaterial
{
public:
	CBenchPart(int index, int slot) : m_Index(index), m_Slot(slot) {}
	int GetIndex() const override { return m_Index; }
	int GetTextureSlot() const override { return m_Slot; }
	int GetEffectId() const override { return -1; }
	void DrawSubset() override { ++m_Draws; }
	uint64_t m_Draws = 0;

private:
	int m_Index;
	int m_Slot;
};

class CBenchObject : public CGraphicalObject
{
public:
	const std::vector<CMeshMaterial*>* GetMeshParts() const override { return &m_Parts; }
	bool IsAlphaBlended() const override { return m_Alpha; }
	std::vector<CMeshMaterial*> m_Parts;
	bool m_Alpha = false;
};

void BM_RenderObjectsNull(benchmark::State& state)
{
	constexpr int OBJECTS = 1000;
	constexpr int CALLS = 200;
	CPosixSystemInterface system;
	SetSystemInterface(&system);
	{
		CGraphicsSettings settings;
		settings.SetSize(1024, 768);
		settings.SetFullScreen(false);
		settings.SetVsync(false);
		CDirect3D* direct3D = new CDirect3D(std::make_unique<CNullAdapterSource>(SNullProfile()), ERenderer::Null);
		settings.DetectHardware(*direct3D, nullptr);
		{
			CGraphics graphics(nullptr, &settings, direct3D);
			std::vector<std::unique_ptr<CBenchPart>> parts;
			std::vector<std::unique_ptr<CBenchObject>> objects;
			CScene scene;
			for (int i = 0; i < OBJECTS; ++i)
			{
				auto object = std::make_unique<CBenchObject>();
				for (int part = 0; part < 2; ++part)
				{
					parts.push_back(std::make_unique<CBenchPart>(int(parts.size()), (i * 7 + part * 3) % 17 - 1));
					graphics.GetMeshShaders().push_back(parts.back().get());
					object->m_Parts.push_back(parts.back().get());
				}
				object->m_Alpha = i % 10 == 0;
				object->SetSecondFlag(i % 20 == 5);
				scene.GetObjects().push_back(object.get());
				objects.push_back(std::move(object));
			}
			const CMatrix4x4 view = CMatrix4x4::Identity();
			const CMatrix4x4 projection = CMatrix4x4::Identity();
			graphics.BeginScene(true);
			graphics.RenderObjects(scene, view, projection, nullptr, false);
			double seconds = 0.0;
			uint64_t allocations = 0;
			int calls = 0;
			for (auto _ : state)
			{
				const uint64_t allocationsBefore = GetThreadAllocationCount();
				const double start = ThreadCpuSeconds();
				for (int i = 0; i < CALLS; ++i)
					graphics.RenderObjects(scene, view, projection, nullptr, false);
				const double spent = ThreadCpuSeconds() - start;
				allocations += GetThreadAllocationCount() - allocationsBefore;
				seconds += spent;
				calls += CALLS;
				state.SetIterationTime(spent / CALLS);
			}
			graphics.EndScene();
			graphics.GetMeshShaders().clear();
			state.counters["cpu_us_per_call"] = calls ? seconds * 1e6 / calls : 0.0;
			state.counters["allocations_per_call"] = calls ? static_cast<double>(allocations) / calls : 0.0;
		}
		direct3D->Release();
	}
	SetSystemInterface(nullptr);
}
BENCHMARK(BM_RenderObjectsNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrameOpenGl(benchmark::State& state)
{
	CPosixSystemInterface system;
	SetSystemInterface(&system);
	// Other benchmarks ask for the dummy driver; this one needs the display.
	const char* asked = std::getenv("SDL_VIDEODRIVER");
	const std::string previousDriver = asked ? asked : "";
	::unsetenv("SDL_VIDEODRIVER");
	struct SRestore
	{
		const std::string& driver;
		~SRestore()
		{
			if (!driver.empty())
				::setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
		}
	} restore{previousDriver};
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
	{
		state.SkipWithError("no video driver: run under xvfb-run");
		SetSystemInterface(nullptr);
		return;
	}
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
	SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
	CDirect3D* direct3D = window ? CDirect3D::Create(ERenderer::OpenGl) : nullptr;
	if (!direct3D)
		state.SkipWithError("no OpenGL window: run under xvfb-run");
	else
	{
		CGraphicsSettings settings;
		settings.SetSize(1024, 768);
		settings.SetFullScreen(false);
		settings.SetVsync(false);
		try
		{
			CGraphics graphics(window, &settings, direct3D);
			MeasureFrames(state, graphics);
		}
		catch (const std::exception&)
		{
			state.SkipWithError("no OpenGL 3.3 core device");
		}
		catch (...)
		{
			state.SkipWithError("no OpenGL 3.3 core device");
		}
		direct3D->Release();
	}
	if (window)
		SDL_DestroyWindow(window);
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	SetSystemInterface(nullptr);
}
BENCHMARK(BM_EmptyFrameOpenGl)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
} // namespace
