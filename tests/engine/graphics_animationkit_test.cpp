// The animation kit (importer, actors, motions, instances, the actor manager with its
// schedule) and the program's set-up object with its update callback.
#include "graphics/allocatehierarchy.h"
#include "graphics/animationcontroller.h"
#include "graphics/animationkit.h"
#include "graphics/animationsystem.h"
#include "graphics/meshhierarchy.h"
#include "objects/objecttype.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#ifndef ZORV_FIXTURES
#define ZORV_FIXTURES "tests/fixtures"
#endif

namespace
{
std::string Anims(const std::string& name)
{
	// Two steps up from the fixtures folder lead to the project root:
	// "tests/fixtures/../../data/gfx/anims/soldier.x" is data/gfx/anims/soldier.x.
	return std::string(ZORV_FIXTURES) + "/../../data/gfx/anims/" + name;
}

std::string ReadFile(const std::string& path)
{
	// A file that cannot be opened yields an empty string, so a missing log shows up as a failed
	// search and not as an error here.
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string TempLog()
{
	// The process id keeps test processes that run side by side out of each other's folder. Within
	// one process the path stays the same, so set-up, tests and clean-up all mean the same file.
	return "/tmp/zorv_kit_" + std::to_string(getpid()) + "/EMFXLog.log";
}

// A graphical object that records what the kit's callback asks of it.
class CRecordingObject : public CGraphicalObject
{
public:
	void PrepareKitUpdate() override
	{
		++prepared;
		// The instance is not yet updated when its owner prepares.
		if (instance)
			updatesWhenPrepared = instance->GetUpdateCount();
	}
	void OnPendingFlag() override { ++pendingRuns; }
	void Render(CGraphics&, CDevice&, const CMatrix4x4&, float) override { ++renders; }

	CKitActorInstance* instance = nullptr;
	int prepared = 0;
	// Starts at 0, which is also the value a correct first preparation leaves, so it proves the
	// order only together with prepared being 1.
	uint32_t updatesWhenPrepared = 0;
	int pendingRuns = 0;
	int renders = 0;
};

class AnimationKit : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The clock reads m_Time, so time moves only when a test calls Advance.
		m_pSystem = std::make_unique<CAnimationSystem>(TempLog().c_str(), new CMonotonicClock(&m_Time));
	}
	void TearDown() override
	{
		// Instances go while the manager that counts them still exists; destroying an instance
		// lowers the manager's count.
		m_Instances.clear();
		m_pSystem.reset();
		// The switch is static and outlives the system, so a test that turned it off would
		// otherwise stop the animation in the tests after it.
		CAnimationSystem::SetAnimationEnabled(true);
		std::filesystem::remove_all(std::filesystem::path(TempLog()).parent_path());
	}
	// Valid only while the system runs: GetKitManager returns null once m_pSystem is reset, so
	// neither helper may be called after that.
	CKitActorManager& Manager() { return GetKitManager()->GetActorManager(); }
	CKitImporter& Importer() { return GetKitManager()->GetImporter(); }
	const CKitActor* LoadSoldier()
	{
		return Manager().RegisterActor(Importer().LoadActor(Anims("soldier.x").c_str()));
	}

	CManualTimeSource m_Time;
	std::unique_ptr<CAnimationSystem> m_pSystem;
	std::vector<std::unique_ptr<CKitActorInstance>> m_Instances;
};
} // namespace

TEST_F(AnimationKit, SetUpStartsTheKitWithItsLogAndCallbacksAndStopsIt)
{
	ASSERT_NE(GetKitManager(), nullptr);
	EXPECT_EQ(CAnimationSystem::GetInstance(), m_pSystem.get());
	EXPECT_NE(dynamic_cast<CKitObjectCallback*>(Manager().GetCallback()), nullptr);
	EXPECT_NE(Manager().GetScheduler(), nullptr);
	EXPECT_NE(ReadFile(TempLog()).find("Animation kit started"), std::string::npos);
	// A second start while running is refused.
	EXPECT_FALSE(StartKit());

	m_pSystem.reset();
	EXPECT_EQ(GetKitManager(), nullptr);
	EXPECT_EQ(CAnimationSystem::GetInstance(), nullptr);
	EXPECT_FALSE(IsKitCoreRunning());
	const std::string log = ReadFile(TempLog());
	// Neither message contains the other, so the two searches prove two separate lines.
	EXPECT_NE(log.find("Animation kit stopped"), std::string::npos);
	EXPECT_NE(log.find("Animation kit core stopped"), std::string::npos);
}

TEST_F(AnimationKit, SoldierActorHasNodesLayersSubMeshesSkinAndTypedMaterials)
{
	const CKitActor* actor = LoadSoldier();
	ASSERT_NE(actor, nullptr);
	EXPECT_EQ(Manager().GetNumActors(), 1u);
	EXPECT_EQ(actor->GetNumNodes(), 8u);
	const int root = actor->FindNode("Soldier");
	ASSERT_EQ(root, 0);
	EXPECT_EQ(actor->GetNode(static_cast<uint32_t>(actor->FindNode("Head"))).parent, actor->FindNode("Spine"));
	// -1 marks an unknown name, which is why indices from FindNode are signed and need a cast
	// before they go to GetNode.
	EXPECT_EQ(actor->FindNode("Tail"), -1);

	const SKitMesh* mesh = actor->GetMesh(0, 0);
	ASSERT_NE(mesh, nullptr);
	EXPECT_EQ(actor->GetMesh(0, 1), nullptr);
	EXPECT_EQ(actor->GetMesh(1, 0), nullptr);
	const size_t vertices = mesh->positions.size();
	EXPECT_EQ(mesh->normals.size(), vertices);
	EXPECT_EQ(mesh->tangents.size(), vertices);
	EXPECT_EQ(mesh->textureCoords.size(), vertices * 2);
	EXPECT_EQ(mesh->originalVertices.size(), vertices);
	ASSERT_TRUE(mesh->HasSkinning());
	EXPECT_EQ(mesh->deformers, (std::vector<EKitDeformer>{EKitDeformer::Skinning}));
	// Two sub-meshes, one per material, covering the vertices one after the other; the
	// head's only bone is the head.
	ASSERT_EQ(mesh->subMeshes.size(), 2u);
	EXPECT_EQ(mesh->subMeshes[0].startVertex, 0u);
	EXPECT_EQ(mesh->subMeshes[1].startVertex, mesh->subMeshes[0].vertexCount);
	EXPECT_EQ(mesh->subMeshes[0].vertexCount + mesh->subMeshes[1].vertexCount, vertices);
	EXPECT_EQ(mesh->subMeshes[1].material, 1u);
	EXPECT_EQ(mesh->subMeshes[1].bones, (std::vector<uint32_t>{static_cast<uint32_t>(actor->FindNode("Head"))}));
	EXPECT_EQ(mesh->subMeshes[0].bones.size(), 6u);
	for (const SKitSubMesh& sub : mesh->subMeshes)
		for (uint32_t index : sub.indices)
		{
			// Indices count from the start of the mesh, not of the sub-mesh: a sub-mesh starting
			// at 100 with 20 vertices may use 100 to 119.
			EXPECT_GE(index, sub.startVertex);
			EXPECT_LT(index, sub.startVertex + sub.vertexCount);
		}
	// Every vertex's weights add up to 1.
	for (size_t v = 0; v < vertices; ++v)
	{
		float sum = 0.0f;
		// The influences are one flat array; a start of 4 and a count of 2 select entries 4 and 5.
		// A vertex without influences sums to 0 and fails.
		for (uint32_t i = 0; i < mesh->influenceCount[v]; ++i)
			sum += mesh->influences[mesh->influenceStart[v] + i].weight;
		EXPECT_NEAR(sum, 1.0f, 1e-5f) << v;
	}

	ASSERT_EQ(actor->GetNumMaterials(), 2u);
	const SKitMaterial& uniform = actor->GetMaterial(0);
	ASSERT_EQ(uniform.layers.size(), 3u);
	EXPECT_STREQ(GetKitLayerTypeName(uniform.layers[0].type), "LAYERTYPE_DIFFUSE");
	EXPECT_EQ(actor->GetStringTable().Get(uniform.layers[0].textureNameId), "soldier_body");
	EXPECT_EQ(uniform.layers[1].type, LAYERTYPE_SPECULAR);
	EXPECT_EQ(actor->GetStringTable().Get(uniform.layers[1].textureNameId), "soldier_gloss");
	EXPECT_EQ(uniform.layers[2].type, LAYERTYPE_BUMP);
	EXPECT_EQ(actor->GetMaterial(1).layers.size(), 1u);
}

TEST_F(AnimationKit, UnreadableActorsAndMotionsAreNullAndLogged)
{
	EXPECT_EQ(Importer().LoadActor("nowhere/none.x"), nullptr);
	const std::string damaged = std::string(ZORV_FIXTURES) + "/models/damaged_cut.x";
	EXPECT_EQ(Importer().LoadActor(damaged.c_str()), nullptr);
	// A model without animation sets is no motion.
	EXPECT_EQ(Importer().LoadMotion(Anims("../../../tests/fixtures/models/no_materials.x").c_str()), nullptr);
	const std::string log = ReadFile(TempLog());
	EXPECT_NE(log.find("nowhere/none.x"), std::string::npos);
	EXPECT_NE(log.find("damaged_cut.x"), std::string::npos);
	EXPECT_NE(log.find("no animation set"), std::string::npos);
}

TEST_F(AnimationKit, InstancePosesItsNodesAsTheControllerPosesTheFrames)
{
	const CKitActor* actor = LoadSoldier();
	ASSERT_NE(actor, nullptr);
	// The motion is passed on as a plain pointer and stays owned here. Being declared before the
	// instance, it is destroyed after it.
	std::unique_ptr<CKitMotion> move = Importer().LoadMotion(Anims("soldier_move.x").c_str());
	ASSERT_NE(move, nullptr);
	EXPECT_EQ(move->GetName(), "move");
	EXPECT_DOUBLE_EQ(move->GetDuration(), 1.0);
	std::unique_ptr<CKitActorInstance> instance = Manager().CreateActorInstance(*actor);
	EXPECT_EQ(Manager().GetNumActorInstances(), 1u);
	instance->PlayMotion(move.get(), {true, 1.0f, 0.0f});
	// The motion lasts 1.0 and is looped, so 1.1 wraps to 0.1 in the motion. That is why the
	// controller below is advanced by 0.1 for the same pose.
	instance->Update(1.1, true);

	// The same file through the hierarchy loader and the animation controller.
	CAllocateHierarchy allocator(nullptr, nullptr, "");
	SFrame* root = nullptr;
	CAnimationController* controller = nullptr;
	ASSERT_EQ(LoadMeshHierarchyFromX(Anims("soldier.x").c_str(), 0, nullptr, &allocator, &root, &controller), D3D_OK);
	CAnimationSet* set = nullptr;
	ASSERT_EQ(controller->GetAnimationSetByName("move", &set), D3D_OK);
	controller->SetTrackAnimationSet(0, set);
	// The lookup handed out a reference of its own; the controller goes on using the set for its
	// track after this release.
	set->Release();
	controller->AdvanceTime(0.1);
	// Frames hold transforms relative to their parent, so the world matrices are built from the
	// root down: siblings are walked in the loop, children by recursion. A std::function is needed
	// because the lambda calls itself.
	std::function<void(SFrame*, const CMatrix4x4&)> combine = [&](SFrame* frame, const CMatrix4x4& parent) {
		for (; frame; frame = frame->sibling)
		{
			auto* own = static_cast<SHierarchyFrame*>(frame);
			// The result goes into the second argument: the frame's own transform times the
			// parent's. It must be there before the children are visited, since they take it as
			// their parent.
			CMatrix4x4::Multiply(frame->transformationMatrix, own->combinedTransformationMatrix, parent);
			combine(frame->firstChild, own->combinedTransformationMatrix);
		}
	};
	// Must follow AdvanceTime, which writes the frames' transforms.
	combine(root, CMatrix4x4::Identity());
	for (uint32_t n = 0; n < actor->GetNumNodes(); ++n)
	{
		const auto* frame = static_cast<SHierarchyFrame*>(FrameFind(root, actor->GetNode(n).name));
		ASSERT_NE(frame, nullptr);
		for (int r = 0; r < 4; ++r)
			for (int c = 0; c < 4; ++c)
				EXPECT_NEAR(instance->GetWorldMatrix(n).m[r][c], frame->combinedTransformationMatrix.m[r][c], 1e-5f)
				    << actor->GetNode(n).name.GetStdString() << " " << r << c;
	}
	// The legs swing: the left leg is not in its bind pose.
	const uint32_t leg = static_cast<uint32_t>(actor->FindNode("LeftLeg"));
	EXPECT_NE(instance->GetLocalMatrix(leg), actor->GetNode(leg).bindLocal);
	FrameDestroy(root, &allocator);
	controller->Release();

	// An invisible update moves the clock and leaves the pose.
	const CMatrix4x4 before = instance->GetWorldMatrix(leg);
	instance->Update(0.25, false);
	// 1.1 + 0.25 = 1.35: for a looped motion the reported time keeps growing past the duration of
	// 1.0 and is not wrapped.
	EXPECT_DOUBLE_EQ(instance->GetCurrentTime(), 1.35);
	EXPECT_EQ(instance->GetWorldMatrix(leg), before);

	instance.reset();
	EXPECT_EQ(Manager().GetNumActorInstances(), 0u);
}

TEST_F(AnimationKit, MotionsBlendInAndAMotionPlayedOnceEnds)
{
	const CKitActor* actor = LoadSoldier();
	std::unique_ptr<CKitMotion> idle = Importer().LoadMotion(Anims("soldier_idle.x").c_str());
	std::unique_ptr<CKitMotion> attack = Importer().LoadMotion(Anims("soldier_attack.x").c_str());
	ASSERT_TRUE(actor && idle && attack);
	std::unique_ptr<CKitActorInstance> alone = Manager().CreateActorInstance(*actor);
	std::unique_ptr<CKitActorInstance> blended = Manager().CreateActorInstance(*actor);
	// Played without a blend, this instance gives the full attack pose that the other one is
	// measured against.
	alone->PlayMotion(attack.get(), {false, 1.0f, 0.0f});
	blended->PlayMotion(idle.get(), {true, 1.0f, 0.0f});
	// The last value is the blend time. After an update of 0.25 a blend of 0.5 is half done, with
	// the idle motion still contributing.
	blended->PlayMotion(attack.get(), {false, 1.0f, 0.5f});
	alone->Update(0.25, true);
	blended->Update(0.25, true);
	// Half-way into the blend the arm lies between the idle pose and the attack pose.
	const uint32_t arm = static_cast<uint32_t>(actor->FindNode("RightArm"));
	const float attackY = alone->GetLocalMatrix(arm).m[1][2];
	const float blendY = blended->GetLocalMatrix(arm).m[1][2];
	// Without a clear turn in the attack pose the comparison below would prove little.
	EXPECT_GT(std::fabs(attackY), 0.1f);
	EXPECT_GT(std::fabs(blendY), 0.0f);
	EXPECT_LT(std::fabs(blendY), std::fabs(attackY));
	EXPECT_FALSE(alone->HasMotionEnded());
	alone->Update(1.0, true);
	EXPECT_TRUE(alone->HasMotionEnded());
	// 0.25 + 1.0 would be 1.25, but a motion played once holds at its end, 1.0, unlike a looped
	// one.
	EXPECT_DOUBLE_EQ(alone->GetCurrentTime(), 1.0);
	// After the blend only the attack counts.
	blended->Update(1.0, true);
	// Both instances are past the end now, and exact equality leaves no room for a remainder of
	// the idle motion.
	EXPECT_EQ(blended->GetLocalMatrix(arm), alone->GetLocalMatrix(arm));
}

TEST_F(AnimationKit, CallbackSetsVisibilityPreparesOwnersFirstAndRunsThePendingFlagOnce)
{
	const CKitActor* actor = LoadSoldier();
	ASSERT_NE(actor, nullptr);
	struct SCase
	{
		bool visible;
		bool active;
		bool expected;
	};
	// An owner must be both shown and active to count as visible; the second and third case each
	// take away one condition.
	const SCase cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
	std::vector<std::unique_ptr<CRecordingObject>> owners;
	for (const SCase& c : cases)
	{
		// Owners are held by pointer so that their addresses stay the same when the vector grows;
		// the instances keep those addresses.
		owners.push_back(std::make_unique<CRecordingObject>());
		CRecordingObject& owner = *owners.back();
		c.visible ? owner.Show() : owner.Hide();
		owner.SetActive(c.active);
		m_Instances.push_back(Manager().CreateActorInstance(*actor));
		owner.instance = m_Instances.back().get();
		m_Instances.back()->SetUserObject(&owner);
	}
	// An instance without an owner is invisible and updated all the same.
	m_Instances.push_back(Manager().CreateActorInstance(*actor));

	Manager().UpdateActorInstances(0.1);
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		EXPECT_EQ(m_Instances[i]->GetIsVisible(), cases[i].expected) << i;
		// Holds for all three cases: a hidden or inactive owner is still prepared and its instance
		// still updated.
		EXPECT_EQ(owners[i]->prepared, 1) << i;
		EXPECT_EQ(owners[i]->updatesWhenPrepared, 0u) << i;
		EXPECT_EQ(m_Instances[i]->GetUpdateCount(), 1u) << i;
	}
	EXPECT_FALSE(m_Instances[3]->GetIsVisible());
	EXPECT_EQ(m_Instances[3]->GetUpdateCount(), 1u);

	// Render: only the visible owner; its pending flag runs once and is cleared.
	owners[0]->SetPendingFlag(true);
	owners[1]->SetPendingFlag(true);
	m_pSystem->Render();
	m_pSystem->Render();
	EXPECT_EQ(owners[0]->pendingRuns, 1);
	EXPECT_FALSE(owners[0]->HasPendingFlag());
	// The hidden owner is passed over, and its flag stays set.
	EXPECT_EQ(owners[1]->pendingRuns, 0);
	EXPECT_TRUE(owners[1]->HasPendingFlag());
	// Without a graphics object the owners are not drawn.
	EXPECT_EQ(owners[0]->renders, 0);
	// The instances point at the owners, which are local to this test and die before TearDown
	// clears the fixture's list.
	m_Instances.clear();
}

TEST_F(AnimationKit, FrameUpdateAdvancesByTheClockTimeSinceTheLastCall)
{
	const CKitActor* actor = LoadSoldier();
	std::unique_ptr<CKitMotion> move = Importer().LoadMotion(Anims("soldier_move.x").c_str());
	ASSERT_TRUE(actor && move);
	m_Instances.push_back(Manager().CreateActorInstance(*actor));
	CKitActorInstance& instance = *m_Instances.back();
	instance.PlayMotion(move.get(), {true, 1.0f, 0.0f});
	// Time that passed before the first update is not played.
	m_Time.Advance(0.5);
	// The first call only takes the clock's time as its starting point: the 0.5 is dropped, yet
	// the instance is updated once, by 0.
	m_pSystem->Update();
	EXPECT_DOUBLE_EQ(instance.GetCurrentTime(), 0.0);
	EXPECT_EQ(instance.GetUpdateCount(), 1u);
	m_Time.Advance(0.25);
	m_pSystem->Update();
	EXPECT_NEAR(instance.GetCurrentTime(), 0.25, 1e-9);
	m_Time.Advance(0.125);
	m_pSystem->Update();
	// 0.25 + 0.125: a call adds only the time since the one before it.
	EXPECT_NEAR(instance.GetCurrentTime(), 0.375, 1e-9);
	// Switched off, frames do not update the instances.
	CAnimationSystem::SetAnimationEnabled(false);
	m_Time.Advance(0.5);
	m_pSystem->Update();
	// The count stays at the three earlier updates and the time stands still, although the clock
	// moved on by 0.5.
	EXPECT_EQ(instance.GetUpdateCount(), 3u);
	EXPECT_NEAR(instance.GetCurrentTime(), 0.375, 1e-9);
}
