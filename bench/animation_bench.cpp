// One animation frame of the map's figures, main-thread CPU on no device: 200 kit
// instances of the sample soldier (motion clocks, motion sampling, node and skinning
// matrices) and 200 clones of the soldier hierarchy's animation controller (track
// advance with its loop, frame matrices written, world matrices down the frame tree),
// as the animated mesh instances will run them. Target: at most 1 ms a frame and no
// heap allocation per frame after the warm-up.

#include "stepmeasure.h"

#include "graphics/allocatehierarchy.h"
#include "graphics/animationcontroller.h"
#include "graphics/animationkit.h"
#include "graphics/animationsystem.h"
#include "graphics/meshhierarchy.h"
#include "objects/objecttype.h"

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

void CombineFrames(SFrame* frame, const CMatrix4x4& parent)
{
	for (; frame; frame = frame->sibling)
	{
		auto* own = static_cast<SHierarchyFrame*>(frame);
		CMatrix4x4::Multiply(frame->transformationMatrix, own->combinedTransformationMatrix, parent);
		CombineFrames(frame->firstChild, own->combinedTransformationMatrix);
	}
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

	// The hierarchy's figures: one frame tree each, each with its own clone of the
	// prototype controller driving it.
	CAllocateHierarchy allocator(nullptr, nullptr, "");
	std::vector<SFrame*> roots;
	std::vector<CAnimationController*> controllers;
	for (int i = 0; i < FIGURES; ++i)
	{
		SFrame* root = nullptr;
		CAnimationController* controller = nullptr;
		LoadMeshHierarchyFromX(Anims("soldier.x").c_str(), 0, nullptr, &allocator, &root, &controller);
		if (!root || !controller)
		{
			state.SkipWithError("the soldier hierarchy did not load");
			return;
		}
		CAnimationSet* set = nullptr;
		controller->GetAnimationSet(static_cast<uint32_t>(i % 3), &set);
		controller->SetTrackAnimationSet(0, set);
		SafeRelease(set);
		controller->SetTrackPosition(0, 0.01 * i);
		roots.push_back(root);
		controllers.push_back(controller);
	}

	MeasureSteps(state, 10, "allocs/frame", [&] {
		kit.GetActorManager().UpdateActorInstances(FRAME_SECONDS);
		for (int i = 0; i < FIGURES; ++i)
		{
			controllers[static_cast<size_t>(i)]->AdvanceTime(FRAME_SECONDS);
			CombineFrames(roots[static_cast<size_t>(i)], CMatrix4x4::Identity());
		}
		if (!instances.back()->GetIsVisible())
			state.SkipWithError("the figures are not posed");
		benchmark::DoNotOptimize(instances.back()->GetSkinningMatrix(3));
		benchmark::DoNotOptimize(static_cast<SHierarchyFrame*>(roots.back())->combinedTransformationMatrix);
	});

	for (size_t i = 0; i < roots.size(); ++i)
	{
		FrameDestroy(roots[i], &allocator);
		controllers[i]->Release();
	}
	instances.clear();
	StopKit();
	StopKitCore();
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMillisecond);
} // namespace
