// The batched map markers on the null back end.
//
//   CountersBillboards  100 stacks of 10 unit counters (expanded: 6 drawn each) and 500
//                       billboards of one type, queued by their objects' Render and
//                       drawn in their batched passes (the counters' plates, shield and
//                       text passes, the billboards and their label pass), one camera.
//                       Target: at most 1 ms of CPU per frame, no allocation.

#include "framemeasure.h"
#include "graphics/cameraview.h"
#include "graphics/countertype.h"
#include "graphics/graphicssettings.h"
#include "graphics/kyvgraphics.h"
#include "graphics/nullbackend.h"
#include "graphics/texturehandler.h"
#include "objects/billboardobject.h"
#include "objects/billboardtype.h"
#include "platform/posixsysteminterface.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifndef ZORV_SOURCE_DIR
// Used when the build does not define the macro; the effect files are then looked up relative to
// the working directory.
#define ZORV_SOURCE_DIR "."
#endif

namespace
{
// Creates a one-level texture filled with opaque white and registers it under the given name, so
// the definitions below can refer to texture names that have no image file behind them.
void AddTexture(CGraphics& graphics, const char* name, int width, int height)
{
	CTexture* texture = nullptr;
	graphics.GetDevice()->CreateTexture(uint32_t(width), uint32_t(height), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
	                                    &texture);
	texture->GetLevelPixels(0).assign(size_t(width) * size_t(height), 0xFFFFFFFFu);
	graphics.GetTextureHandler().AddTexture(name, texture, {width, height});
}

// Setup runs in dependency order: system interface, settings, null adapter, graphics, textures,
// object types, then instances. Teardown goes the other way, which is why the graphics object has
// a block of its own.
void BM_CountersBillboardsNull(benchmark::State& state)
{
	constexpr int FRAMES = 50;
	constexpr int STACKS = 100;
	constexpr int PER_STACK = 10;
	constexpr int BILLBOARDS = 500;
	CPosixSystemInterface system;
	SetSystemInterface(&system);
	CGraphicsSettings settings;
	settings.SetSize(1024, 768);
	settings.SetFullScreen(false);
	settings.SetVsync(false);
	CDirect3D* direct3D = new CDirect3D(std::make_unique<CNullAdapterSource>(SNullProfile()), ERenderer::Null);
	settings.DetectHardware(*direct3D, nullptr);
	{
		CKyvGraphics graphics(nullptr, &settings, direct3D);
		const std::string fx = std::string(ZORV_SOURCE_DIR) + "/data/gfx/FX/";
		AddTexture(graphics, "bench_counter_bg.tga", 100, 50);
		AddTexture(graphics, "bench_counter_mask.tga", 100, 50);
		AddTexture(graphics, "bench_counter_size.tga", 100, 8);
		AddTexture(graphics, "bench_counter_unit.tga", 64, 64);
		AddTexture(graphics, "bench_billboard.tga", 200, 50);
		const std::filesystem::path file = std::filesystem::temp_directory_path() / "zorv-counters-bench.gfx";
		// The stream is a temporary, so it is flushed and closed at the end of this statement,
		// before the file is read back. The texture names must match those registered above.
		std::ofstream(file) << "objectTypes = { billboardType = { name = \"BenchBillboard\" "
		                       "textureFile = \"bench_billboard.tga\" noOfFrames = 4 effectFile = \""
		                    << fx << "billboard.fx\" }\n"
		                    << "CounterType = { name = \"BenchCounter\" scale = 1.0 "
		                       "textureFile = \"bench_counter_bg.tga\" textureFile2 = \"bench_counter_mask.tga\" "
		                       "textureFile3 = \"bench_counter_size.tga\" textureFile4 = \"bench_counter_unit.tga\" "
		                       "noOfFrames = 10 effectFile = \""
		                    << fx << "counter.fx\" } }\n";
		graphics.ReadDefinitionFile(CString(file.c_str()));
		std::filesystem::remove(file);
		auto* billboardType = dynamic_cast<CBillboardType*>(graphics.FindObjectType("BenchBillboard"));
		billboardType->Load(graphics);

		CCounterType& counterType = *dynamic_cast<CCounterType*>(graphics.FindObjectType("BenchCounter"));
		counterType.Load(graphics);

		// This vector owns the counters; the stacks are only handed raw pointers to them.
		std::vector<std::unique_ptr<CGraphicalObject>> counters;
		std::vector<std::unique_ptr<CCounterStack>> stacks;
		std::vector<CMatrix4x4> places;
		for (int s = 0; s < STACKS; ++s)
		{
			auto stack = std::make_unique<CCounterStack>();
			stack->SetExpanded(true);
			for (int c = 0; c < PER_STACK; ++c)
			{
				counters.emplace_back(counterType.CreateInstance(graphics));
				auto* counter = static_cast<CCounterObject*>(counters.back().get());
				// Varies the counters within a stack: the one at index 7 gets level 7 and state 3.
				counter->SetLevel(c % 10);
				counter->SetState(c % 4);
				stack->AddCounter(counter);
			}
			stacks.push_back(std::move(stack));
			// Lays the stacks out in rows of ten, 8 units apart. Stack 37 lands at x = 7 * 8 - 40
			// = 16 and z = 3 * 8 = 24; the integer division picks the row.
			places.push_back(CMatrix4x4::Translation(float(s % 10) * 8.0f - 40.0f, 0.0f, float(s / 10) * 8.0f));
		}
		std::vector<std::unique_ptr<CGraphicalObject>> billboards;
		for (int b = 0; b < BILLBOARDS; ++b)
		{
			billboards.emplace_back(billboardType->CreateInstance(graphics));
			// A grid of 25 columns by 20 rows, 2 units above the stacks. Billboard 130 lands at x
			// = 5 * 3 - 36 = -21 and z = 5 * 4 = 20.
			billboards.back()->SetMatrix(
			    CMatrix4x4::Translation(float(b % 25) * 3.0f - 36.0f, 2.0f, float(b / 25) * 4.0f));
			billboards.back()->SetId(static_cast<int16_t>(b % 4));
		}
		CCameraView& view = graphics.GetDefaultCamera();
		view.GetCamera().SetEyePosition(CVector3{0.0f, 60.0f, -40.0f});
		// Aims near the middle of both grids, whose z runs from 0 to 72 for the stacks and to 76
		// for the billboards.
		view.GetCamera().SetLookAt(CVector3{0.0f, 0.0f, 40.0f});
		graphics.SetCurrentCameraView(&view);
		CDevice& device = *graphics.GetDevice();
		size_t queued = 0;
		auto frame = [&]() {
			for (size_t s = 0; s < stacks.size(); ++s)
				stacks[s]->Render(graphics, device, places[s], 0.0f);
			for (auto& billboard : billboards)
				billboard->Render(graphics, device, billboard->GetMatrix(), 0.0f);
			// Read between queueing and drawing, so it counts what the batched passes are given.
			// Each frame overwrites it, and the counter reported at the end is the last frame's.
			queued = GetQueuedCounters().size() + GetQueuedBillboards().size();
			DrawQueuedCounters(graphics);
			DrawQueuedBillboards(graphics);
		};
		// One scene spans all the frames, so beginning and ending it stays outside the measured
		// function.
		graphics.BeginScene(true);
		MeasureFrames(state, 3, FRAMES, frame);
		graphics.EndScene();
		graphics.SetCurrentCameraView(nullptr);
		state.counters["objects_queued"] = static_cast<double>(queued);
		counters.clear();
		billboards.clear();
	}
	// Released only after the block above has destroyed the graphics object that was built on it.
	direct3D->Release();
	// The interface is a local object, so the global pointer to it is cleared before it goes out
	// of scope.
	SetSystemInterface(nullptr);
}
BENCHMARK(BM_CountersBillboardsNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
} // namespace
