// The particle emitters of a battle on screen: 200 emitters of 72 particles (muzzle
// flashes and smoke bursts of the test types, three textures each), moved, uploaded and
// drawn every frame on the null back end, their dead particles respawned. Target: at most
// 1 ms of main-thread CPU a frame and no heap allocation per frame after warm-up.

#include "objects/flaretype.h"

#include "benchgraphics.h"
#include "framemeasure.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{
constexpr int EMITTERS = 200;
constexpr int PARTICLES = 72;
constexpr int PARTICLE_FRAMES = 200;

void BM_ParticleEmittersNull(benchmark::State& state)
{
	WithNullGraphics([&](CGraphics& graphics) {
		const std::filesystem::path previous = std::filesystem::current_path();
		std::filesystem::current_path(std::string(ZORV_SOURCE_DIR) + "/tests/fixtures/particles");
		graphics.ReadDefinitionFile("particles.gfx");
		auto* flash = dynamic_cast<CFlareType*>(graphics.FindObjectType("TestFlash"));
		auto* smoke = dynamic_cast<CFlareType*>(graphics.FindObjectType("TestSmoke"));
		if (flash && smoke)
		{
			flash->Load(graphics);
			smoke->Load(graphics);
		}
		std::filesystem::current_path(previous);
		if (!flash || !smoke || !flash->GetTexture(0))
		{
			state.SkipWithError("the particle fixtures cannot be read");
			return;
		}
		std::vector<std::unique_ptr<CParticleEmitter>> emitters;
		for (int e = 0; e < EMITTERS; ++e)
		{
			CFlareType& type = e % 2 ? *smoke : *flash;
			emitters.emplace_back(static_cast<CParticleEmitter*>(type.CreateInstance(graphics)));
			emitters.back()->Configure(e % 2 ? 2 : 1, PARTICLES);
			emitters.back()->SetMatrix(CMatrix4x4::Translation(float(e % 20) * 2.0f, 0.0f, float(e / 20) * 2.0f));
			emitters.back()->Show();
		}
		CDevice& device = *graphics.GetDevice();
		auto frame = [&]() {
			for (auto& emitter : emitters)
			{
				device.SetTransform(D3DTS_WORLD, emitter->GetMatrix());
				emitter->Render(graphics, device, emitter->GetMatrix(), 0.0f);
				emitter->RespawnDeadParticles();
			}
		};
		graphics.BeginScene(true);
		MeasureFrames(state, 5, PARTICLE_FRAMES, frame);
		graphics.EndScene();
		state.counters["points_per_frame"] = double(EMITTERS * PARTICLES);
		emitters.clear();
	});
}
BENCHMARK(BM_ParticleEmittersNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
} // namespace
