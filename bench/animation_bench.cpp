// One animation frame of the map's figures, main-thread CPU on the null back end: 200
// kit instances of the sample soldier (motion clocks, motion sampling, node and skinning
// matrices) and 200 animated mesh instances of the soldier's animated mesh type (each
// its own controller clone: time added with the loop check, track advance, frame
// matrices written, world matrices down the type's frame tree). Target: at most 1 ms a
// frame and no heap allocation per frame after the warm-up.

#include "stepmeasure.h"

#include "graphics/allocatehierarchy.h"
#include "graphics/animationcontroller.h"
#include "graphics/animationkit.h"
#include "graphics/animationsystem.h"
#include "graphics/device.h"
#include "graphics/graphics.h"
#include "graphics/graphicssettings.h"
#include "graphics/meshhierarchy.h"
#include "graphics/nullbackend.h"
#include "objects/animatedmeshinstance.h"
#include "objects/animatedmeshtype.h"
#include "objects/objecttype.h"
#include "platform/posixsysteminterface.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int FIGURES = 200;
constexpr double FRAME_SECONDS = 1.0 / 60.0;

std::string Anims(const char* name)
{
	return std::string(ZORV_SOURCE_DIR) + "/data/gfx/anims/" + name;
}

void BM_AnimationFrame(benchmark::State& state)
{
	const std::string log = "/tmp/zorv_bench_EMFXLog.log";
	StartKitCore(log.c_str());
	StartKit();
	CKitManager& kit = *GetKitManager();
	kit.GetActorManager().SetCallback(std::make_unique<CKitObjectCallback>());
	const CKitActor* actor = kit.GetActorManager().RegisterActor(kit.GetImporter().LoadActor(Anims("soldier.x").c_str()));
	std::unique_ptr<CKitMotion> motions[3] = {kit.GetImporter().LoadMotion(Anims("soldier_idle.x").c_str()),
	                                          kit.GetImporter().LoadMotion(Anims("soldier_move.x").c_str()),
	                                          kit.GetImporter().LoadMotion(Anims("soldier_attack.x").c_str())};
	if (!actor || !motions[0] || !motions[1] || !motions[2])
	{
		state.SkipWithError("the sample soldier did not load");
		return;
	}
	// Visible owners: the program's callback poses only the figures that show.
	std::vector<std::unique_ptr<CGraphicalObject>> owners;
	std::vector<std::unique_ptr<CKitActorInstance>> instances;
	for (int i = 0; i < FIGURES; ++i)
	{
		owners.push_back(std::make_unique<CGraphicalObject>());
		instances.push_back(kit.GetActorManager().CreateActorInstance(*actor));
		instances.back()->SetUserObject(owners.back().get());
		instances.back()->PlayMotion(motions[i % 3].get(), {true, 1.0f, 0.0f});
		// Figures out of step with each other, a few of them blending into a new motion.
		instances.back()->Update(0.01 * i, false);
		if (i % 10 == 0)
			instances.back()->PlayMotion(motions[(i + 1) % 3].get(), {true, 1.0f, 1000.0f});
	}

	// The mesh figures: one type (its frame tree shared), each instance with its own
	// clone of the prototype controller, looping, out of step with each other.
	CPosixSystemInterface system;
	SetSystemInterface(&system);
	CGraphicsSettings settings;
	settings.SetSize(1024, 768);
	settings.SetFullScreen(false);
	CDirect3D* direct3D = new CDirect3D(std::make_unique<CNullAdapterSource>(SNullProfile()), ERenderer::Null);
	settings.DetectHardware(*direct3D, nullptr);
	auto graphics = std::make_unique<CGraphics>(nullptr, &settings, direct3D);
	auto type = std::make_unique<CAnimatedMeshType>(graphics.get());
	type->SetXFile(Anims("soldier.x").c_str());
	type->Load(*graphics);
	std::vector<std::unique_ptr<CAnimatedMeshInstance>> figures;
	for (int i = 0; i < FIGURES; ++i)
	{
		figures.emplace_back(static_cast<CAnimatedMeshInstance*>(type->CreateInstance(*graphics)));
		CAnimatedMeshInstance& figure = *figures.back();
		if (!figure.GetController())
		{
			state.SkipWithError("the soldier hierarchy did not load");
			return;
		}
		CAnimationSet* set = nullptr;
		figure.GetController()->GetAnimationSet(static_cast<uint32_t>(i % 3), &set);
		figure.GetController()->SetTrackAnimationSet(0, set);
		SafeRelease(set);
		figure.SetLooping(true);
		figure.AddTime(static_cast<float>(0.01 * i));
		figure.UpdateBeforeRender();
	}

	// The warm-up runs four seconds of frames: every figure has looped on both of its
	// tracks once (a track takes its set's output list the first time).
	MeasureSteps(state, 240, "allocs/frame", [&] {
		kit.GetActorManager().UpdateActorInstances(FRAME_SECONDS);
		for (auto& figure : figures)
		{
			figure->AddTime(static_cast<float>(FRAME_SECONDS));
			figure->UpdateBeforeRender();
		}
		if (!instances.back()->GetIsVisible())
			state.SkipWithError("the figures are not posed");
		benchmark::DoNotOptimize(instances.back()->GetSkinningMatrix(3));
		benchmark::DoNotOptimize(static_cast<SHierarchyFrame*>(type->GetRootFrame())->combinedTransformationMatrix);
	});

	figures.clear();
	type.reset();
	graphics.reset();
	direct3D->Release();
	SetSystemInterface(nullptr);
	instances.clear();
	StopKit();
	StopKitCore();
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMillisecond);
} // namespace
