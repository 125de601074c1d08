// The animated mesh type and its instances (timing, looping, playing once, merged
// animation files, the skinned draw), the interface mesh objects, the billboard object,
// the animation library and the two small routines of the mesh types, on the null back end.
#include "graphics/allocatehierarchy.h"
#include "graphics/animationcontroller.h"
#include "graphics/mesh.h"
#include "graphics/meshhierarchy.h"
#include "graphics/animationlibrary.h"
#include "objects/animatedmeshinstance.h"
#include "objects/animatedmeshtype.h"
#include "objects/billboardobject.h"
#include "objects/meshinterfaceobject.h"

#include "../common/logcapture.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

namespace
{
// Path of a model among the test fixtures.
std::string Model(const std::string& name)
{
	return std::string(ZORV_FIXTURES) + "/models/" + name;
}

// Path into the game's own animation folder, reached from the fixtures. With an empty name it is
// the folder itself, which the library tests pass on for loading whole folders.
std::string Anims(const std::string& name)
{
	return std::string(ZORV_FIXTURES) + "/../../data/gfx/anims/" + name;
}

// The arm's vertices at t = 0.5 s, from the table written beside the model.
std::vector<CVector3> ArmPoseVertices()
{
	// Keeps the lines that begin with the word vertex, in file order, and drops the index they
	// carry. A missing file gives an empty list, which the caller catches by asserting six
	// entries.
	std::vector<CVector3> vertices;
	std::ifstream file(Model("arm_pose.txt"));
	std::string line;
	while (std::getline(file, line))
	{
		std::istringstream in(line);
		std::string kind;
		in >> kind;
		if (kind != "vertex")
			continue;
		int index = 0;
		CVector3 v;
		in >> index >> v.x >> v.y >> v.z;
		vertices.push_back(v);
	}
	return vertices;
}

// Searches depth first: a frame's own mesh, then its children, then its next sibling. The cast
// holds because the frames come from the hierarchy allocator of the mesh types. Null means that no
// frame below has a mesh.
SHierarchyMeshContainer* FirstContainer(SFrame* frame)
{
	for (; frame; frame = frame->sibling)
	{
		if (frame->meshContainer)
			return static_cast<SHierarchyMeshContainer*>(frame->meshContainer);
		if (SHierarchyMeshContainer* found = FirstContainer(frame->firstChild))
			return found;
	}
	return nullptr;
}

// Returns a snapshot. It does not follow the controller, so tests call it again after every
// update.
STrackDesc Track(const CAnimationController& controller, int track)
{
	STrackDesc desc;
	EXPECT_EQ(controller.GetTrackDesc(static_cast<uint32_t>(track), desc), D3D_OK);
	return desc;
}

// The controller hands the set out with a reference of its own. The name is therefore copied
// before the release. A track without a set gives an empty name.
CString TrackSetName(const CAnimationController& controller, int track)
{
	CAnimationSet* set = nullptr;
	if (controller.GetTrackAnimationSet(static_cast<uint32_t>(track), &set) != D3D_OK || !set)
		return CString();
	const CString name = set->GetName();
	set->Release();
	return name;
}

// Returns a borrowed pointer: the reference is given back at once and the set lives on through the
// controller. It serves to compare identities and must not outlive the controller. It stays null
// when the call fills in nothing.
CAnimationSet* SetAt(const CAnimationController& controller, uint32_t index)
{
	CAnimationSet* set = nullptr;
	controller.GetAnimationSet(index, &set);
	if (set)
		set->Release(); // the controller keeps it
	return set;
}

// The same borrowing for the set on a track. Comparing it with SetAt tells sets apart even when
// they share a name, as the two called move do below.
CAnimationSet* TrackSet(const CAnimationController& controller, int track)
{
	CAnimationSet* set = nullptr;
	controller.GetTrackAnimationSet(static_cast<uint32_t>(track), &set);
	if (set)
		set->Release();
	return set;
}
} // namespace

// Owns the types that the tests load and ties their lifetime to the graphics object: they are
// cleared before it is torn down.
class AnimatedMeshes : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }
	// Replaces the graphics object by one whose device reports the given number of blend matrices.
	// References from LoadType and instances made earlier are invalid afterwards, so callers must
	// have let go of them.
	void MakeWithBlendMatrices(uint32_t count)
	{
		m_Types.clear();
		TearDown();
		SNullProfile profile = MakeProfile();
		profile.caps.maxVertexBlendMatrices = count;
		MakeGraphics(profile);
	}
	void TearDown() override
	{
		// The types were built on the graphics object and have to go first.
		m_Types.clear();
		CNullGraphicsTest::TearDown();
	}
	// Loads a model, with an optional animation file to merge. The type is held through a pointer,
	// so the returned reference stays valid when later loads make the list grow.
	CAnimatedMeshType& LoadType(const std::string& file, const std::string& animationFile = std::string())
	{
		m_Types.push_back(std::make_unique<CAnimatedMeshType>(m_pGraphics.get()));
		CAnimatedMeshType& type = *m_Types.back();
		type.SetName("figure");
		type.SetXFile(file.c_str());
		type.SetAnimationFile(animationFile.c_str());
		type.Load(*m_pGraphics);
		EXPECT_NE(type.GetRootFrame(), nullptr) << file;
		return type;
	}
	// Hands the ownership of a new instance to the caller. It must be destroyed before its type,
	// which local variables in a test body ensure, since the types are cleared in TearDown.
	std::unique_ptr<CAnimatedMeshInstance> MakeInstance(CAnimatedMeshType& type)
	{
		return std::unique_ptr<CAnimatedMeshInstance>(
		    static_cast<CAnimatedMeshInstance*>(type.CreateInstance(*m_pGraphics)));
	}
	CDevice& Device() { return *m_pGraphics->GetDevice(); }
	// Draws count inside a scene only.
	void LogDraws()
	{
		// Turns the log on and leaves the scene open. A test that calls this again has to end the
		// scene first.
		Backend().EnableDrawLog(true);
		Device().BeginScene();
	}

	std::vector<std::unique_ptr<CAnimatedMeshType>> m_Types;
};

// The cases of the map's object types (bounds and picks, the bone limit, the
// cross-fade, the animation library) also run in the map object types' group.
class MapObjectTypesAnimatedMeshes : public AnimatedMeshes
{
};

// ---------------------------------------------------------------------------------------
// The type

TEST_F(AnimatedMeshes, TypeLoadsTheSoldierAndCountsItsInstances)
{
	CAnimatedMeshType& type = LoadType(Anims("soldier.x"));
	// The counts belong to the sample model: eight frames and three sets, in the order idle, move,
	// attack. Other tests rely on those indices, for example 2 for attack.
	EXPECT_EQ(FrameCount(type.GetRootFrame()), 8u);
	ASSERT_NE(type.GetController(), nullptr);
	EXPECT_EQ(type.GetController()->GetNumAnimationSets(), 3u);
	EXPECT_EQ(type.GetInstanceCount(), 0);
	{
		auto first = MakeInstance(type);
		auto second = MakeInstance(type);
		EXPECT_EQ(type.GetInstanceCount(), 2);
		// Every instance plays a controller of its own.
		ASSERT_NE(first->GetController(), nullptr);
		EXPECT_NE(first->GetController(), second->GetController());
		EXPECT_NE(first->GetController(), type.GetController());
		EXPECT_EQ(first->GetAnimationNames(), (std::vector<CString>{"idle", "move", "attack"}));
	}
	// Both figures were destroyed at the end of the block, and each has to take itself off the
	// count.
	EXPECT_EQ(type.GetInstanceCount(), 0);
}

TEST_F(AnimatedMeshes, ALoadAfterAnUnloadKeepsTheFramesLiveInstancesDrive)
{
	CAnimatedMeshType& type = LoadType(Anims("soldier.x"));
	// Remembered so that the loads below can be compared with it by address: equal pointers mean
	// that the hierarchy was not built again.
	SFrame* root = type.GetRootFrame();
	// A load on a loaded type succeeds without replacing anything.
	ASSERT_TRUE(type.LoadForPhase(*m_pGraphics, LOAD_TYPE_NONE));
	EXPECT_EQ(type.GetRootFrame(), root);
	// The live instance is what matters here. Its controller writes into the type's frames, so
	// freeing them on unload would leave it with dangling pointers.
	auto figure = MakeInstance(type);
	CAnimationController* prototype = type.GetController();
	type.UnloadForPhase(*m_pGraphics, LOAD_TYPE_NONE);
	type.Load(*m_pGraphics);
	EXPECT_EQ(type.GetRootFrame(), root);
	EXPECT_EQ(type.GetController(), prototype);
	// Two times are needed, as the first is only the reference. The controller then stands at 0.3
	// s, which shows that the figure still works after the reload.
	figure->SetTime(0.0f);
	figure->SetTime(0.3f);
	figure->UpdateBeforeRender();
	EXPECT_NEAR(figure->GetController()->GetTime(), 0.3, 1e-6);
}

TEST_F(AnimatedMeshes, AMissingModelLoadsNothingAndMakesInstancesThatDrawNothing)
{
	CAnimatedMeshType type(m_pGraphics.get());
	type.SetXFile(Model("no_such_model.x").c_str());
	type.Load(*m_pGraphics);
	EXPECT_EQ(type.GetRootFrame(), nullptr);
	// Even a type without a model gives an instance, so callers need no null check here. It is
	// declared after the type and therefore destroyed before it.
	std::unique_ptr<CGraphicalObject> instance(type.CreateInstance(*m_pGraphics));
	auto* figure = static_cast<CAnimatedMeshInstance*>(instance.get());
	EXPECT_EQ(figure->GetController(), nullptr);
	LogDraws();
	// Time, playing once, adding a file and drawing are tried in turn without a controller. They
	// must do nothing, and adding a file must answer false.
	figure->SetTime(0.0f);
	figure->SetTime(1.0f);
	figure->PlayOnce(1);
	EXPECT_FALSE(figure->AddAnimationsFrom("soldier_move.x"));
	figure->Render(*m_pGraphics, Device(), figure->GetMatrix(), 0.0f);
	EXPECT_TRUE(Backend().GetDrawLog().empty());
}

namespace
{
// A text ".x" strip of six vertices skinned by the given number of bones, each a frame
// under the root weighting one vertex.
std::string SkinnedStrip(int bones)
{
	// One identity matrix serves the root, the bone offsets and the bone frames, so the vertices
	// stay where they are written whatever the number of bones.
	const char* identity = "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;";
	std::ostringstream x;
	x << "xof 0303txt 0032\nFrame Root {\n FrameTransformMatrix { " << identity << " }\n Mesh Strip {\n  6;\n"
	  << "  0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;, 0;2;0;, 1;2;0;;\n  4;\n  3;0,2,1;, 3;1,2,3;, 3;2,4,3;, 3;3,4,5;;\n"
	  << "  XSkinMeshHeader { 4; 12; " << bones << "; }\n";
	// The vertices are shared out in turn: bone 7 weights vertex 7 % 6 = 1. The names must equal
	// those of the frames written below, because bones find their frames by name.
	for (int bone = 0; bone < bones; ++bone)
		x << "  SkinWeights { \"B" << bone << "\"; 1; " << bone % 6 << "; 0.1; " << identity << " }\n";
	// Closes the mesh, so the bone frames that follow become children of the root beside it.
	x << " }\n";
	for (int bone = 0; bone < bones; ++bone)
		x << " Frame B" << bone << " { FrameTransformMatrix { " << identity << " } }\n";
	x << "}\n";
	return x.str();
}
} // namespace

// The bone matrices hold 256 bones: a mesh of more is refused whole with one line, one of
// 256 loads.
TEST_F(MapObjectTypesAnimatedMeshes, AMeshOfMoreThan256BonesIsRefused)
{
	CTempFolder folder("zorv-bones");
	// 256 is the last number that loads and 300 is clearly above it; the same checks run for both
	// with the expected answer switched.
	for (const int bones : {256, 300})
	{
		const std::string file = folder.WriteFile("bones" + std::to_string(bones) + ".x", SkinnedStrip(bones)).string();
		// A capture for each pass, opened before the load, so a message can only come from the
		// model of that pass.
		CCapturedLog log;
		CAnimatedMeshType type(m_pGraphics.get());
		type.SetName("many");
		type.SetXFile(file.c_str());
		type.Load(*m_pGraphics);
		const bool refused = bones > 256;
		// Compares two truths: the root is missing exactly when the mesh has too many bones. The
		// log check below works the same way.
		EXPECT_EQ(type.GetRootFrame() == nullptr, refused) << bones;
		EXPECT_EQ(log.Has(LOG_MORVANDELL_ERROR, "has a mesh of " + std::to_string(bones) + " bones, more than 256"),
		          refused)
		    << bones;
		// A refused model behaves like a missing one: it still makes an instance, and drawing that
		// leaves the log empty.
		std::unique_ptr<CGraphicalObject> instance(type.CreateInstance(*m_pGraphics));
		LogDraws();
		instance->Render(*m_pGraphics, Device(), instance->GetMatrix(), 0.0f);
		// The next pass begins a scene again, so this one has to be ended.
		Device().EndScene();
		EXPECT_EQ(Backend().GetDrawLog().empty(), refused) << bones;
		// Without this the draws of the 256 bone model would still be in the log when the refused
		// one is expected to draw nothing.
		Backend().ClearDrawLog();
	}
}

// A square of side 2 in the z = 0 plane, in a frame moved 10 along x under the root.
const char* const MOVED_SQUARE = "xof 0303txt 0032\nFrame Root {\n"
                                 " FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n"
                                 " Frame Part {\n  FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,10,0,0,1;; }\n"
                                 "  Mesh Square {\n   4;\n   0;0;0;, 2;0;0;, 0;2;0;, 2;2;0;;\n"
                                 "   2;\n   3;0,2,1;, 3;1,2,3;;\n  }\n }\n}\n";

// The sphere encloses the hierarchy as posed at load (the rigid square at its frame);
// the meshes are picked in their own space, the nearest one answering, a miss -1; the
// type's own shape answers no ray.
TEST_F(MapObjectTypesAnimatedMeshes, TheSphereEnclosesThePosedMeshesAndPicksTestEveryMesh)
{
	CTempFolder folder("zorv-pick");
	CAnimatedMeshType& square = LoadType(folder.WriteFile("square.x", MOVED_SQUARE).string());
	// The square covers x 10 to 12 and y 0 to 2 once its frame has moved it, so the centre is 11,
	// 1, 0. The radius is the distance from there to a corner, the root of 1 + 1.
	EXPECT_NEAR(square.GetSphereCentre().x, 11.0f, 1e-5f);
	EXPECT_NEAR(square.GetSphereCentre().y, 1.0f, 1e-5f);
	EXPECT_NEAR(square.GetSphereCentre().z, 0.0f, 1e-5f);
	EXPECT_FLOAT_EQ(square.GetSphereCentre().w, 1.0f);
	EXPECT_NEAR(square.GetSphereRadius(), std::sqrt(2.0f), 1e-5f);
	struct SRay
	{
		CVector3 origin;
		CVector3 direction;
		float expected;
	};
	const SRay rays[] = {
	    {{1.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 5.0f},  // through the square, in its own space
	    {{1.0f, 1.0f, 4.0f}, {0.0f, 0.0f, -1.0f}, 4.0f},  // from behind: both sides count
	    {{5.0f, 5.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, -1.0f}, // beside it
	    {{1.0f, 1.0f, 5.0f}, {0.0f, 0.0f, 1.0f}, -1.0f},  // pointing away
	};
	// The rays aim at x = 1, not 11: a pick ignores the frame's shift, while the sphere above
	// includes it. The answer is the distance along the ray.
	for (const SRay& ray : rays)
		EXPECT_NEAR(square.PickMesh(ray.origin, ray.direction), ray.expected, 1e-5f)
		    << ray.origin.x << " " << ray.origin.z;
	// This ray goes straight through the square and PickMesh answers 5 to it, yet the general
	// query gives 0.
	EXPECT_EQ(square.IntersectRay({1.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 0, false), 0.0f);

	// Skinned meshes are taken as their vertices lie; of several meshes the nearest hit
	// answers.
	CAnimatedMeshType& strip = LoadType(folder.WriteFile("strip.x", SkinnedStrip(2)).string());
	// The strip covers x 0 to 1 and y 0 to 2, which gives the centre 0.5, 1 and the squared radius
	// 0.25 + 1 = 1.25.
	EXPECT_NEAR(strip.GetSphereCentre().x, 0.5f, 1e-5f);
	EXPECT_NEAR(strip.GetSphereCentre().y, 1.0f, 1e-5f);
	EXPECT_NEAR(strip.GetSphereRadius(), std::sqrt(1.25f), 1e-5f);
	EXPECT_NEAR(strip.PickMesh({0.5f, 1.5f, -3.0f}, {0.0f, 0.0f, 1.0f}), 3.0f, 1e-5f);
	// At height 2.5 the ray passes above the strip, whose top edge is at 2.
	EXPECT_EQ(strip.PickMesh({0.5f, 2.5f, -3.0f}, {0.0f, 0.0f, 1.0f}), -1.0f);

	// A type whose model did not load keeps its sphere and picks nothing.
	CAnimatedMeshType missing(m_pGraphics.get());
	// The sphere was never computed, so its radius is still 0, and a pick over no meshes is a
	// miss.
	missing.SetXFile(Model("no_such_model.x").c_str());
	missing.Load(*m_pGraphics);
	EXPECT_EQ(missing.GetSphereRadius(), 0.0f);
	EXPECT_EQ(missing.PickMesh({0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}), -1.0f);
}

TEST_F(MapObjectTypesAnimatedMeshes, AnAnimationFileOfTheTypeIsMergedAndCrossFadedInto)
{
	CAnimatedMeshType& type = LoadType(Anims("soldier.x"), Anims("soldier_attack.x"));
	CAnimationController& controller = *type.GetController();
	// Three sets of the model and one of the file. The merged set goes to the end, at index 3.
	EXPECT_EQ(controller.GetNumAnimationSets(), 4u);
	EXPECT_EQ(m_pGraphics->GetAnimationLibrary().GetAnimationController("soldier_attack.x") != nullptr, true);
	// The set at the index of the number of files merged plays on the other track.
	EXPECT_EQ(type.GetCurrentTrack(), 1);
	// One file was merged, so index 1 plays. That is a set of the model itself, not the one just
	// added.
	EXPECT_EQ(TrackSet(controller, 1), SetAt(controller, 1));
	EXPECT_TRUE(Track(controller, 1).enable);
	// Two plays in a row keep to the two tracks, alternating.
	type.PlayAnimation(3);
	// The new set goes on the track that is not current, so the old one can fade out on its own
	// track.
	EXPECT_EQ(type.GetCurrentTrack(), 0);
	EXPECT_EQ(TrackSet(controller, 0), SetAt(controller, 3));
	type.PlayAnimation(2);
	EXPECT_EQ(type.GetCurrentTrack(), 1);
	// An index beyond the sets changes nothing.
	type.PlayAnimation(4);
	// With four sets the last index is 3. The refused call leaves both the current track and its
	// set as the call before set them.
	EXPECT_EQ(type.GetCurrentTrack(), 1);
	EXPECT_EQ(TrackSet(controller, 1), SetAt(controller, 2));
	EXPECT_FALSE(type.LoadAnimation("no_such_file.x"));
}

// ---------------------------------------------------------------------------------------
// Time, loops, phases

TEST_F(AnimatedMeshes, TheFirstSetTimeOnlyRecordsTheTime)
{
	CAnimatedMeshType& type = LoadType(Anims("soldier.x"));
	auto figure = MakeInstance(type);
	// -1 marks a figure that has not been given a time yet, and likewise one without a phase.
	EXPECT_EQ(figure->GetTime(), -1.0f);
	EXPECT_EQ(figure->GetPhase(), -1);
	figure->SetTime(5.0f);
	EXPECT_EQ(figure->GetTime(), -1.0f);
	// Nothing is pending, so the update below must not move the controller. A figure that appears
	// at 5 s starts its animation at the beginning instead of jumping 5 s into it.
	EXPECT_EQ(figure->GetPendingDelta(), 0.0f);
	figure->UpdateBeforeRender();
	EXPECT_DOUBLE_EQ(figure->GetController()->GetTime(), 0.0);
	EXPECT_DOUBLE_EQ(Track(*figure->GetController(), 0).position, 0.0);

	figure->SetTime(5.25f);
	// The time counts from the recorded 5, so it goes from -1 to 0.25; the -1 is not added in.
	EXPECT_FLOAT_EQ(figure->GetTime(), 0.25f);
	// SetTime only collects the difference. UpdateBeforeRender hands it to the controller and
	// clears it, so a second update without a new time would not advance.
	EXPECT_FLOAT_EQ(figure->GetPendingDelta(), 0.25f);
	figure->UpdateBeforeRender();
	EXPECT_NEAR(figure->GetController()->GetTime(), 0.25, 1e-6);
	EXPECT_EQ(figure->GetPendingDelta(), 0.0f);
	figure->SetTime(5.75f);
	// The figure's time is the whole 0.75 since the start, while only the 0.5 since the last call
	// is still to be applied.
	EXPECT_FLOAT_EQ(figure->GetTime(), 0.75f);
	figure->UpdateBeforeRender();
	EXPECT_NEAR(figure->GetController()->GetTime(), 0.75, 1e-6);
}

TEST_F(AnimatedMeshes, ALoopOfTwoSecondsCrossFadesFromOnePointEightAndTheTracksAlternate)
{
	CAnimatedMeshType& type = LoadType(Anims("soldier.x"));
	auto figure = MakeInstance(type);
	CAnimationController& controller = *figure->GetController();
	ASSERT_EQ(TrackSetName(controller, 0), CString("idle"));
	// The limits below come from this period: 2.0 - 0.2 = 1.8 s.
	ASSERT_DOUBLE_EQ(TrackSet(controller, 0)->GetPeriod(), 2.0);
	figure->SetLooping(true);

	// 200 steps of 0.05 s make 10 s. A new round starts a little after every 1.8 s, so there is
	// room for more than the three switches asked for at the end.
	constexpr float STEP = 0.05f;
	std::vector<int> tracks;
	int current = figure->GetCurrentTrack();
	for (int step = 0; step < 200; ++step)
	{
		// Read before the time is added, because AddTime makes the switch and the position of the
		// old track has to be the one it was judged by.
		const double positionBefore = Track(*figure->GetController(), current).position;
		figure->AddTime(STEP);
		if (figure->GetCurrentTrack() != current)
		{
			// The fade starts at the first check past period - 0.2 s, not before.
			EXPECT_GT(positionBefore, 1.8) << "step " << step;
			// The check runs once a step, so the switch can come up to one step late. The small
			// extra allows for rounding in the summed positions.
			EXPECT_LE(positionBefore, 1.8 + STEP + 1e-6) << "step " << step;
			CAnimationController& now = *figure->GetController();
			const int fresh = figure->GetCurrentTrack();
			EXPECT_EQ(TrackSetName(now, fresh), CString("idle"));
			EXPECT_TRUE(Track(now, fresh).enable);
			EXPECT_DOUBLE_EQ(Track(now, fresh).position, 0.0);
			// Exactly the events of this fade. Any left over from the fade before would raise the
			// count, so those must have run by now.
			EXPECT_EQ(now.GetPendingEventCount(), 5u);
			tracks.push_back(fresh);
			current = fresh;
		}
		// Moves the tracks on by the step. Without it the positions would stay still and no switch
		// would ever come.
		figure->UpdateBeforeRender();
	}
	// Keeps the loop below from passing on an empty list, and makes sure both directions of the
	// change are seen.
	ASSERT_GE(tracks.size(), 3u);
	// The figure starts on track 0, so the first switch goes to 1, the second back to 0, and so
	// on.
	for (size_t i = 0; i < tracks.size(); ++i)
		EXPECT_EQ(tracks[i], i % 2 == 0 ? 1 : 0) << i;
	// Once its fade has run, the old track plays no longer.
	EXPECT_FALSE(Track(*figure->GetController(), 1 - figure->GetCurrentTrack()).enable);
	EXPECT_FLOAT_EQ(Track(*figure->GetController(), figure->GetCurrentTrack()).weight, 1.0f);
}

TEST_F(AnimatedMeshes, PhaseTwoHoldsTheTrackAtHalfThePeriodLessAMillisecondAtEveryUpdate)
{
	CAnimatedMeshType& type = LoadType(Anims("soldier.x"));
	auto figure = MakeInstance(type);
	figure->SetState(2);
	EXPECT_EQ(figure->GetPhase(), 2);
	// Only records the reference, so the update below advances by nothing and shows the bare held
	// position: half of the 2 s period less 0.001, which is 0.999.
	figure->SetTime(0.0f);
	figure->UpdateBeforeRender();
	EXPECT_NEAR(Track(*figure->GetController(), 0).position, 1.0 - 0.001, 1e-9);
	// Later updates put it back there before advancing by the time added.
	for (float delta : {0.3f, 0.05f, 1.5f})
	{
		figure->AddTime(delta);
		figure->UpdateBeforeRender();
		EXPECT_NEAR(Track(*figure->GetController(), 0).position, 1.0 - 0.001 + delta, 1e-6) << delta;
	}
}

TEST_F(AnimatedMeshes, PlayOncePlaysASetFromItsStartAndFadesItOutOverItsPeriod)
{
	CAnimatedMeshType& type = LoadType(Anims("soldier.x"));
	auto figure = MakeInstance(type);
	// Brings the figure 0.4 s into its first set, so that the position of 0 after PlayOnce can
	// only come from a restart.
	figure->SetTime(0.0f);
	figure->SetTime(0.4f);
	figure->UpdateBeforeRender();
	CAnimationController& controller = *figure->GetController();
	// Set 2 ("attack", 1 s) plays on track 0 whatever the current track.
	figure->PlayOnce(2);
	EXPECT_EQ(TrackSetName(controller, 0), CString("attack"));
	STrackDesc desc = Track(controller, 0);
	EXPECT_TRUE(desc.enable);
	EXPECT_DOUBLE_EQ(desc.position, 0.0);
	EXPECT_FLOAT_EQ(desc.weight, 1.0f);
	EXPECT_FLOAT_EQ(desc.speed, 1.0f);
	EXPECT_EQ(controller.GetPendingEventCount(), 3u);
	figure->AddTime(0.5f);
	figure->UpdateBeforeRender();
	desc = Track(controller, 0);
	EXPECT_TRUE(desc.enable);
	// The weight falls from 1 to 0 over the set's period of 1 s, so half of it is left after 0.5
	// s.
	EXPECT_NEAR(desc.weight, 0.5f, 1e-4);
	figure->AddTime(0.6f);
	figure->UpdateBeforeRender();
	// 0.5 + 0.6 = 1.1 s is past the period, so the track has been switched off.
	EXPECT_FALSE(Track(controller, 0).enable);
}

TEST_F(AnimatedMeshes, AddedAnimationFilesCrossFadeOverOneSecondAndUnknownOnesAnswerFalse)
{
	CAnimationLibrary& library = m_pGraphics->GetAnimationLibrary();
	// The figure asks the library by bare file name, so the file has to be loaded there first. The
	// answer 1 is the id of the first file.
	ASSERT_EQ(library.LoadAnimationFile(Anims("soldier_move.x").c_str()), 1);
	CAnimatedMeshType& type = LoadType(Anims("soldier.x"));
	auto figure = MakeInstance(type);
	figure->SetTime(0.0f);
	figure->SetTime(0.5f);
	figure->UpdateBeforeRender();

	// An unknown name must leave no trace: no source counted and no set added.
	EXPECT_FALSE(figure->AddAnimationsFrom("no_such_file.x"));
	EXPECT_EQ(figure->GetAddedControllerCount(), 0);
	EXPECT_EQ(figure->GetController()->GetNumAnimationSets(), 3u);

	ASSERT_TRUE(figure->AddAnimationsFrom("soldier_move.x"));
	EXPECT_EQ(figure->GetAddedControllerCount(), 1);
	// Fetched after the file was added rather than before, so the checks do not depend on the
	// controller staying the same object.
	CAnimationController& controller = *figure->GetController();
	EXPECT_EQ(controller.GetNumAnimationSets(), 4u);
	// The added set goes last, and its name may repeat one of the model's. Names therefore do not
	// identify a set, but indices do.
	EXPECT_EQ(figure->GetAnimationNames(), (std::vector<CString>{"idle", "move", "attack", "move"}));
	// The set at the index of the sources added goes on the other track.
	EXPECT_EQ(figure->GetCurrentTrack(), 1);
	// One source was added, so index 1 plays, the model's own move and not the added one at index
	// 3.
	EXPECT_EQ(TrackSet(controller, 1), SetAt(controller, 1));
	figure->AddTime(0.5f);
	figure->UpdateBeforeRender();
	EXPECT_TRUE(Track(controller, 0).enable);
	// Halfway through the fade of 1 s. After another 0.6 s it is over, the old track is off and
	// the new one has the full weight.
	EXPECT_NEAR(Track(controller, 0).weight, 0.5f, 1e-4);
	figure->AddTime(0.6f);
	figure->UpdateBeforeRender();
	EXPECT_FALSE(Track(controller, 0).enable);
	EXPECT_FLOAT_EQ(Track(controller, 1).weight, 1.0f);

	// The same sets cannot be registered twice: nothing switches.
	EXPECT_FALSE(figure->AddAnimationsFrom("soldier_move.x"));
	EXPECT_EQ(figure->GetCurrentTrack(), 1);
	EXPECT_EQ(figure->GetController()->GetNumAnimationSets(), 4u);
}

TEST_F(AnimatedMeshes, AnInstanceTextureIsLoadedUsedForItsDrawAndGivenBack)
{
	CAnimatedMeshType& type = LoadType(Anims("soldier.x"));
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	// The same name is used to set the texture and to find its slot, so both have to go through
	// one variable.
	const CString skin = GraphicsFixture("checker.tga").c_str();
	auto figure = MakeInstance(type);
	EXPECT_TRUE(figure->SetTexture(skin));
	ASSERT_NE(figure->GetOwnTexture(), nullptr);
	const int slot = textures.GetTextureIndex(skin);
	ASSERT_GE(slot, 0);
	// Taken while the figure still holds its texture; the count after its destruction has to be
	// lower.
	const int held = textures.GetReferenceCount(slot);
	LogDraws();
	figure->Render(*m_pGraphics, Device(), figure->GetMatrix(), 0.0f);
	// The loop below would pass without a single draw, so the log must not be empty.
	ASSERT_FALSE(Backend().GetDrawLog().empty());
	for (const SNullDraw& draw : Backend().GetDrawLog())
		EXPECT_EQ(draw.texture, figure->GetOwnTexture());
	// Another figure without one draws with the model's own textures.
	auto plain = MakeInstance(type);
	// Removes the first figure's draws, which do use its texture and would fail the check below.
	Backend().ClearDrawLog();
	plain->Render(*m_pGraphics, Device(), plain->GetMatrix(), 0.0f);
	for (const SNullDraw& draw : Backend().GetDrawLog())
		EXPECT_NE(draw.texture, figure->GetOwnTexture());
	// Destroying the figure is what gives its reference back. The handler may keep the slot
	// itself, so the test asks for a smaller count and not for 0.
	figure.reset();
	EXPECT_LT(textures.GetReferenceCount(slot), held);
}

// ---------------------------------------------------------------------------------------
// The skinned draw

TEST_F(AnimatedMeshes, BlendedGroupsDrawWithTheirBonesAsWorldMatrices256PlusI)
{
	CAnimatedMeshType& type = LoadType(Anims("soldier.x"));
	auto figure = MakeInstance(type);
	// Moved away from the origin, so that matrices missing the instance's place would not match.
	figure->SetMatrix(CMatrix4x4::Translation(3.0f, 0.0f, -2.0f));
	figure->SetTime(0.0f);
	figure->SetTime(0.5f);
	LogDraws();
	figure->Render(*m_pGraphics, Device(), figure->GetMatrix(), 0.0f);

	// The container and the frames belong to the type and are shared by its instances. They hold
	// the pose of the figure drawn last, so they are read straight after the render.
	SHierarchyMeshContainer* container = FirstContainer(type.GetRootFrame());
	ASSERT_NE(container, nullptr);
	ASSERT_FALSE(container->softwareSkinning);
	const auto& combinations = container->boneCombinations->combinations;
	const auto& log = Backend().GetDrawLog();
	// One draw for each attribute group, in the same order, which lets the loop use one index for
	// both.
	ASSERT_EQ(log.size(), container->attributeGroupCount);
	for (size_t group = 0; group < log.size(); ++group)
	{
		uint32_t last = 0;
		for (uint32_t k = 0; k < combinations[group].boneIds.size(); ++k)
		{
			const uint32_t bone = combinations[group].boneIds[k];
			// Unused places in a group's bone list carry no matrix, so neither the comparison nor
			// the highest place in use counts them.
			if (bone == UNUSED_BONE)
				continue;
			last = k;
			CMatrix4x4 expected;
			// The output is the middle argument: the bone's offset matrix comes first and the
			// frame's combined matrix second. The offset takes a vertex from the mesh into the
			// bone's space before the posed frame moves it.
			CMatrix4x4::Multiply(container->boneOffsetMatrices[bone], expected, *container->boneMatrixPointers[bone]);
			for (int r = 0; r < 4; ++r)
				for (int c = 0; c < 4; ++c)
					EXPECT_NEAR(log[group].worldMatrices[k].m[r][c], expected.m[r][c], 1e-5f)
					    << "group " << group << " bone " << k;
		}
		// The blend state counts the stored weights, one less than the matrices, because the last
		// weight is what the others leave. With bones in places 0 to 2 it is 2.
		EXPECT_EQ(log[group].vertexBlend, last) << group;
	}
	// The bones follow the instance's place: the hips frame stands at its translation.
	auto* hips = static_cast<SHierarchyFrame*>(FrameFind(type.GetRootFrame(), "Hips"));
	ASSERT_NE(hips, nullptr);
	CMatrix4x4 hipsExpected;
	CMatrix4x4 chain = CMatrix4x4::Identity();
	// Hips' combined = its local x its parents' locals x the instance's matrix.
	std::vector<SFrame*> path;
	// Collects the frames from the root down to the hips. A frame is taken off again when neither
	// it nor its children lead there, so siblings passed on the way do not stay in the path. A
	// named function object is needed because the search calls itself.
	std::function<bool(SFrame*)> find = [&](SFrame* frame) -> bool {
		for (; frame; frame = frame->sibling)
		{
			path.push_back(frame);
			if (frame == hips || find(frame->firstChild))
				return true;
			path.pop_back();
		}
		return false;
	};
	ASSERT_TRUE(find(type.GetRootFrame()));
	// Runs from the hips up to the root, as vectors are rows and the innermost transformation is
	// applied first.
	for (auto it = path.rbegin(); it != path.rend(); ++it)
	{
		CMatrix4x4 next;
		CMatrix4x4::Multiply(chain, next, (*it)->transformationMatrix);
		chain = next;
	}
	// The instance's matrix comes last, after the root frame, and so places the whole figure.
	CMatrix4x4::Multiply(chain, hipsExpected, figure->GetMatrix());
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
			EXPECT_NEAR(hips->combinedTransformationMatrix.m[r][c], hipsExpected.m[r][c], 1e-5f);
	// Starts at a value the device would not answer, so the check proves that it was read.
	// Blending has to be off after the render, or later unskinned draws would be blended too.
	uint32_t blend = 99;
	Device().GetRenderState(D3DRS_VERTEXBLEND, &blend);
	EXPECT_EQ(blend, D3DVBF_DISABLE);
}

TEST_F(AnimatedMeshes, TheArmPosedAtHalfASecondDrawsTheTableOnBothSkinningPaths)
{
	const std::vector<CVector3> table = ArmPoseVertices();
	ASSERT_EQ(table.size(), 6u);
	// Four matrices let the device blend; none forces skinning on the processor. Both have to give
	// the same table.
	for (uint32_t blendMatrices : {4u, 0u})
	{
		// Builds a new graphics object for each pass, so the type has to be loaded again. The
		// figure of the last pass was local to it and is already gone.
		MakeWithBlendMatrices(blendMatrices);
		CAnimatedMeshType& type = LoadType(Model("arm.x"));
		SHierarchyMeshContainer* container = FirstContainer(type.GetRootFrame());
		ASSERT_NE(container, nullptr);
		EXPECT_EQ(container->softwareSkinning, blendMatrices == 0) << blendMatrices;
		auto figure = MakeInstance(type);
		// Starts at 10 s to show that the pose depends on the time passed, here 0.5 s, and not on
		// the clock.
		figure->SetTime(10.0f);
		figure->SetTime(10.5f);
		LogDraws();
		figure->Render(*m_pGraphics, Device(), figure->GetMatrix(), 0.0f);
		const auto& log = Backend().GetDrawLog();
		ASSERT_FALSE(log.empty()) << blendMatrices;
		std::vector<int> seen(table.size(), 0);
		for (const SNullDraw& draw : log)
		{
			// The stored format tells where the weights lie in a vertex, which differs between the
			// blended and the processor-skinned draw.
			const SVertexLayout layout(draw.fvf);
			ASSERT_FALSE(draw.indices.empty());
			// The vertices the draw's faces use.
			const std::set<uint32_t> used(draw.indices.begin(), draw.indices.end());
			for (const uint32_t v : used)
			{
				ASSERT_LT(size_t(v) * draw.stride, draw.vertices.size());
				const uint8_t* vertex = draw.vertices.data() + v * draw.stride;
				CVector3 p;
				// The position is the first 12 bytes. Copying avoids reading floats through a byte
				// pointer.
				std::memcpy(&p, vertex, 12);
				// What the device makes of it: the weighted matrices of the blend, the last
				// weight what the others leave; without blending, world matrix 256.
				CVector3 moved;
				// The share of the weight not yet given out. With one stored weight of 0.25 the
				// first matrix gets 0.25 and the second the remaining 0.75; with none stored, the
				// single matrix gets 1.
				float rest = 1.0f;
				for (uint32_t k = 0; k <= draw.vertexBlend; ++k)
				{
					float w = rest;
					if (k < draw.vertexBlend)
						std::memcpy(&w, vertex + layout.weights + 4 * k, 4);
					rest -= w;
					// The fourth component is 1, so the matrix's translation counts. Summing these
					// weighted points is the device's own blending.
					const CVector4 q = CMatrix4x4::TransformRow({p.x, p.y, p.z, 1.0f}, draw.worldMatrices[k]);
					moved = moved + w * CVector3{q.x, q.y, q.z};
				}
				bool matched = false;
				// Compared with the whole table and not by index, because the order of vertices in
				// a skinned mesh may differ from the model file.
				for (size_t s = 0; s < table.size(); ++s)
					if (std::fabs(moved.x - table[s].x) < 1e-5f && std::fabs(moved.y - table[s].y) < 1e-5f &&
					    std::fabs(moved.z - table[s].z) < 1e-5f)
					{
						++seen[s];
						matched = true;
					}
				EXPECT_TRUE(matched) << blendMatrices << ": vertex " << v << " at " << moved.x << ", " << moved.y;
			}
		}
		// The other direction: matching points alone would also be found if part of the arm were
		// never drawn. A vertex may be seen more than once, since groups can share it.
		for (size_t s = 0; s < table.size(); ++s)
			EXPECT_GE(seen[s], 1) << blendMatrices << ": table vertex " << s;
	}
}

TEST_F(AnimatedMeshes, RigidMeshesDrawAtTheirFramesAndTextTgaWithTheSpecialTexture)
{
	CAnimatedMeshType& type = LoadType(Model("materials.x"));
	SHierarchyMeshContainer* container = FirstContainer(type.GetRootFrame());
	ASSERT_NE(container, nullptr);
	// Without skin data the mesh takes the rigid path, which is the one tested here.
	ASSERT_EQ(container->skinInfo, nullptr);
	ASSERT_EQ(container->numMaterials, 4u);
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	const int slot = textures.LoadTexture(GraphicsFixture("checker.tga").c_str(), true);
	CTexture* special = textures.GetTexture(slot);
	ASSERT_NE(special, nullptr);
	// Set on the type, not on the figure, and before the render that has to use it.
	type.SetSpecialTexture(special);
	auto figure = MakeInstance(type);
	figure->SetMatrix(CMatrix4x4::Translation(1.0f, 2.0f, 3.0f));
	LogDraws();
	figure->Render(*m_pGraphics, Device(), figure->GetMatrix(), 0.0f);
	// One draw per material with faces, in material order: the hull with its own
	// texture, the label ("text.tga") with the special one, then the others.
	const auto& log = Backend().GetDrawLog();
	ASSERT_GE(log.size(), 2u);
	EXPECT_EQ(log[0].texture, container->textures[0]);
	// Without this, two missing textures would also count as equal in the line above.
	EXPECT_NE(log[0].texture, nullptr);
	EXPECT_EQ(log[1].texture, special);
	for (size_t i = 2; i < log.size(); ++i)
		EXPECT_NE(log[i].texture, special) << i;
	// The world matrix the last draw left on the device. Its fourth row holds the translation, so
	// the figure's place of 1 and 3 must be found there.
	CMatrix4x4 world;
	Device().GetTransform(D3DTS_WORLD, world);
	EXPECT_FLOAT_EQ(world.m[3][0], 1.0f);
	EXPECT_FLOAT_EQ(world.m[3][2], 3.0f);
}

// ---------------------------------------------------------------------------------------
// Interface objects

TEST_F(AnimatedMeshes, InterfaceObjectsPlaceByTheirPixelAndAnswerItAsTheirCentre)
{
	CAnimatedMeshType& type = LoadType(Anims("soldier.x"));
	// The caller owns the object. The numbers are the screen size from which the centre, 512 and
	// 384, is worked out.
	std::unique_ptr<C2dObject> made(type.Create2dInstance(*m_pGraphics, 1024, 768));
	auto* object = dynamic_cast<CMeshInterfaceObject*>(made.get());
	ASSERT_NE(object, nullptr);
	struct SCase
	{
		float x, y;
	};
	for (const SCase c : {SCase{100.0f, 50.0f}, SCase{0.0f, 0.0f}, SCase{1023.0f, 700.0f}})
	{
		// Pixels count from the top left corner, the world from the middle of the screen with y
		// upwards. Pixel 100, 50 becomes x = 100 - 512 = -412 and y = 384 - 50 = 334.
		object->SetPosition(c.x, c.y);
		const CMatrix4x4& world = object->GetMatrix();
		EXPECT_FLOAT_EQ(world.m[3][0], c.x - 512.0f);
		EXPECT_FLOAT_EQ(world.m[3][1], 384.0f - c.y);
		EXPECT_FLOAT_EQ(world.m[3][2], -1.0f);
		// The centre is turned back into pixels, so setting a position and asking for it must
		// agree, also at the corner 0, 0.
		const auto [cx, cy] = object->GetCenter();
		EXPECT_FLOAT_EQ(cx, c.x);
		EXPECT_FLOAT_EQ(cy, c.y);
	}
}

TEST_F(AnimatedMeshes, InterfaceObjectsHandTheirSizeColourAndAngleToTheType)
{
	CAnimatedMeshType& type = LoadType(Anims("soldier.x"));
	CMeshInterfaceObject still(&type, 1024, 768);
	// The second number is the one used as the scale; the pair is handed to the type as it is.
	still.SetSize(3, 40);
	still.SetState(5);
	EXPECT_EQ(still.GetState(), 5);
	still.SetColor(CColor(0.5f, 0.25f, 1.0f, 1.0f), true);
	still.SetPosition(512.0f, 384.0f);
	LogDraws();
	still.Render(*m_pGraphics, Device(), still.GetMatrix(), 0.0f);
	// The type keeps the values of the object drawn last, so they are read after the render. The
	// next object overwrites them.
	EXPECT_EQ(type.GetInterfaceSize(), (std::pair<int16_t, int16_t>{3, 40}));
	// Compared as packed colours, so both sides go through the same rounding to bytes.
	EXPECT_EQ(type.GetColour().GetARGB(), CColor(0.5f, 0.25f, 1.0f, 1.0f).GetARGB());
	EXPECT_FALSE(Backend().GetDrawLog().empty());
	// The root frame is placed by scale 40, no turn, then the object's matrix.
	SFrame* root = type.GetRootFrame();
	// Returns a fresh copy on every call, because the frames are shared and the second render
	// writes a new matrix into the same root.
	auto combined = [&] { return static_cast<SHierarchyFrame*>(root)->combinedTransformationMatrix; };
	CMatrix4x4 expected;
	CMatrix4x4 scale = CMatrix4x4::Identity();
	scale.m[0][0] = scale.m[1][1] = scale.m[2][2] = 40.0f;
	CMatrix4x4 local;
	// The order matters: first the root's own matrix, then the scale, and the object's matrix
	// last, so that its shift to the screen position is not scaled as well.
	CMatrix4x4::Multiply(root->transformationMatrix, local, scale);
	CMatrix4x4::Multiply(local, expected, still.GetMatrix());
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
			EXPECT_NEAR(combined().m[r][c], expected.m[r][c], 1e-4f) << r << c;

	CAnimatedMeshInterfaceObject turning(&type, 1024, 768);
	EXPECT_EQ(turning.GetTypeName(), CString("animated"));
	turning.SetFrame(7);
	turning.SetSize(7, 20);
	EXPECT_EQ(turning.GetSize().first, 7);
	// The float value is the turn about the y axis in radians.
	turning.SetFloatValue(1.5f);
	turning.Render(*m_pGraphics, Device(), turning.GetMatrix(), 0.0f);
	EXPECT_EQ(type.GetInterfaceSize(), (std::pair<int16_t, int16_t>{7, 20}));
	CMatrix4x4 turned;
	// The same matrix is used again with the new size of 20; the other elements are still those of
	// the identity.
	scale.m[0][0] = scale.m[1][1] = scale.m[2][2] = 20.0f;
	CMatrix4x4 scaleTurn;
	// The scale comes before the turn. Below, the root's matrix goes in front and the object's
	// matrix at the end, as for the still object.
	CMatrix4x4::Multiply(scale, scaleTurn, C3dObject::RotationY(1.5f));
	CMatrix4x4::Multiply(root->transformationMatrix, local, scaleTurn);
	CMatrix4x4::Multiply(local, turned, turning.GetMatrix());
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
			EXPECT_NEAR(combined().m[r][c], turned.m[r][c], 1e-4f) << r << c;
}

// ---------------------------------------------------------------------------------------
// The routines of the mesh types

TEST_F(AnimatedMeshes, TheRotatingTriangleTurnsItsTextureCoordinatesEveryDraw)
{
	const CVector3 offsets[3] = {{0.0f, 10.0f, 0.0f}, {-8.0f, -5.0f, 0.0f}, {8.0f, -5.0f, 0.0f}};
	CRotatingTextureTriangle triangle({100.0f, 50.0f, 1.0f}, offsets);
	LogDraws();
	constexpr double PI = 3.14159265358979;
	for (int draw = 1; draw <= 3; ++draw)
	{
		// The angle grows by 0.01 before the corners are computed, so the first draw already shows
		// 0.01 and not 0.
		triangle.Draw(Device());
		const double angle = 0.01 * draw;
		EXPECT_NEAR(triangle.GetAngle(), angle, 1e-6);
		// The corners sit at 90, 210 and 330 degrees on a circle in the texture. Sine and cosine
		// from -1 to 1 are mapped to 0 to 1: at the first draw corner 0 has u = (cos(90 degrees +
		// 0.01) + 1) / 2, about 0.495.
		const double turns[3] = {PI / 2, 7 * PI / 6, 11 * PI / 6};
		for (int i = 0; i < 3; ++i)
		{
			const auto& corner = triangle.GetCorners()[i];
			EXPECT_NEAR(corner.u, (std::cos(angle + turns[i]) + 1) / 2, 1e-5) << draw << i;
			EXPECT_NEAR(corner.v, (std::sin(angle + turns[i]) + 1) / 2, 1e-5) << draw << i;
			// Only the texture turns. The corners stay at the centre plus their offsets for every
			// draw.
			EXPECT_FLOAT_EQ(corner.x, 100.0f + offsets[i].x);
			EXPECT_FLOAT_EQ(corner.y, 50.0f + offsets[i].y);
		}
	}
	const auto& log = Backend().GetDrawLog();
	ASSERT_EQ(log.size(), 3u);
	EXPECT_EQ(log.back().primitiveType, D3DPT_TRIANGLEFAN);
	EXPECT_EQ(log.back().primitiveCount, 1u);
	// 12 bytes of position, 4 of colour and 8 of texture coordinates make 24, and three corners
	// 72.
	EXPECT_EQ(log.back().stride, 24u);
	EXPECT_EQ(log.back().fvf, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
	ASSERT_EQ(log.back().vertices.size(), 72u);
	// The last draw must have sent the corners as they are now, so they were updated before
	// drawing and not after.
	EXPECT_EQ(std::memcmp(log.back().vertices.data(), triangle.GetCorners(), 72), 0);
}

TEST(FrameCounter, ResetsBothValuesOnlyAboveForty)
{
	struct SCase
	{
		float counter;
		bool reset;
	};
	// The limit itself does not reset: 40 keeps both values and 40.01 clears both.
	for (const SCase c : {SCase{0.0f, false}, SCase{39.9f, false}, SCase{40.0f, false}, SCase{40.01f, true},
	                      SCase{400.0f, true}})
	{
		// The second value starts at 7, so a reset that clears the counter alone is noticed.
		SFrameCounter counter{c.counter, 7.0f};
		counter.Reset();
		EXPECT_EQ(counter.counter, c.reset ? 0.0f : c.counter) << c.counter;
		EXPECT_EQ(counter.value, c.reset ? 0.0f : 7.0f) << c.counter;
	}
}

// ---------------------------------------------------------------------------------------
// Billboards

TEST(BillboardObject, PhasesLieBelowAHundredAndDifferBetweenObjects)
{
	// Declared before the list, so the billboards are destroyed before their type. This test has
	// no fixture and needs no graphics object.
	C3dObjectType type;
	std::vector<std::unique_ptr<CBillboardObject>> billboards;
	std::set<float> phases;
	for (int i = 0; i < 50; ++i)
	{
		billboards.push_back(std::make_unique<CWeatherBillboard>(&type, nullptr, nullptr, nullptr));
		const float phase = billboards.back()->GetPhase();
		EXPECT_GE(phase, 0.0f);
		EXPECT_LT(phase, 100.0f);
		phases.insert(phase);
	}
	// Neighbours never start in step, and the phases spread over the range.
	for (size_t i = 1; i < billboards.size(); ++i)
		EXPECT_NE(billboards[i]->GetPhase(), billboards[i - 1]->GetPhase()) << i;
	// More than 40 different values among 50 leaves room for a few that coincide. The set is
	// sorted, so its first and last entries are the smallest and largest phase.
	EXPECT_GT(phases.size(), 40u);
	EXPECT_LT(*phases.begin(), 30.0f);
	EXPECT_GT(*phases.rbegin(), 70.0f);
	const CBillboardObject& first = *billboards.front();
	EXPECT_EQ(first.GetState(), 0);
	EXPECT_EQ(first.GetFloatValue(0), 0.0f);
	EXPECT_EQ(first.GetBillboardScale(), 1.0f);
	EXPECT_EQ(first.GetId(), 0);
	// The offset is the negative sum of the angle and a quarter turn: -(0.5 + 1.5708) = -2.0708.
	// The change is seen through the constant reference taken above.
	billboards.front()->SetRotationB(0.5f);
	EXPECT_FLOAT_EQ(first.GetRotationOffset(), -(0.5f + 1.5707964f));
}

// ---------------------------------------------------------------------------------------
// The animation library

TEST_F(MapObjectTypesAnimatedMeshes, TheLibraryKeysFilesByNameAndHandsTheirAnimationsOut)
{
	CAnimationLibrary& library = m_pGraphics->GetAnimationLibrary();
	// Ids start at 1, because 0 is the answer for a file from which nothing was loaded.
	EXPECT_EQ(library.LoadAnimationFile(Anims("soldier_idle.x").c_str()), 1);
	EXPECT_EQ(library.LoadAnimationFile(Anims("soldier_move.x").c_str()), 2);
	// The same key from another folder keeps the first file's id.
	EXPECT_EQ(library.LoadAnimationFile(Model("../models/../../../data/gfx/anims/soldier_idle.x").c_str()), 1);
	// No such path has to exist: the key after the last backslash is already known, so the id is
	// answered.
	EXPECT_EQ(library.LoadAnimationFile("gfx\\anims\\soldier_move.x"), 2);
	// Files without animations, and missing files, load nothing.
	EXPECT_EQ(library.LoadAnimationFile(Model("no_materials.x").c_str()), 0);
	EXPECT_EQ(library.LoadAnimationFile(Model("no_such_file.x").c_str()), 0);
	EXPECT_EQ(library.GetCount(), 2);
	// Names are indexed from 0 while ids start at 1, so the file with id 1 is found at index 0.
	// Index 2 equals the count and is already outside.
	EXPECT_EQ(library.GetAnimationName(0), CString("soldier_idle.x"));
	EXPECT_EQ(library.GetAnimationName(2), CString("Animation doesn't exist"));
	EXPECT_EQ(library.GetAnimationName(-1), CString("Animation doesn't exist"));
	CAnimationController* idle = library.GetAnimationController("soldier_idle.x");
	ASSERT_NE(idle, nullptr);
	ASSERT_EQ(idle->GetNumAnimationSets(), 1u);
	EXPECT_EQ(SetAt(*idle, 0)->GetName(), CString("idle"));
	EXPECT_EQ(library.GetAnimationController("soldier_attack.x"), nullptr);
	// A backslash takes precedence: when there is one, the key is what follows it, even if a slash
	// remains inside. Slashes are looked at only in a path without backslashes.
	EXPECT_EQ(CAnimationLibrary::KeyOf("a\\b/c.x"), CString("b/c.x"));
	EXPECT_EQ(CAnimationLibrary::KeyOf("a/b/c.x"), CString("c.x"));
}

TEST_F(MapObjectTypesAnimatedMeshes, TheLibraryLoadsTheFolderFilesWithTheGivenPrefixes)
{
	CAnimationLibrary& library = m_pGraphics->GetAnimationLibrary();
	// The prefixes pick the attack and the move file and pass over the idle one.
	library.LoadFolder(Anims("").c_str(), {CString("soldier_a"), CString("soldier_m")});
	EXPECT_EQ(library.GetCount(), 2);
	EXPECT_NE(library.GetAnimationController("soldier_attack.x"), nullptr);
	EXPECT_NE(library.GetAnimationController("soldier_move.x"), nullptr);
	EXPECT_EQ(library.GetAnimationController("soldier_idle.x"), nullptr);
	// The graphics object fills the same library. A whole file name also works as a prefix, and
	// the count goes from 2 to 3.
	m_pGraphics->LoadMeshes(Anims("").c_str(), {CString("soldier_idle.x")});
	EXPECT_EQ(library.GetCount(), 3);
	EXPECT_NE(library.GetAnimationController("soldier_idle.x"), nullptr);
	// An empty list means no filter. The three motions are already known under their keys, so only
	// soldier.x is new.
	library.LoadFolder(Anims("").c_str(), {});
	// Every ".x" file with animations: soldier.x and the three motions.
	EXPECT_EQ(library.GetCount(), 4);
	EXPECT_NE(library.GetAnimationController("soldier.x"), nullptr);
}

// Only ".x" files are loaded from a folder, and with a prefix list only those whose
// names begin with one of the prefixes; ids follow the load order.
TEST_F(MapObjectTypesAnimatedMeshes, AFolderLoadsItsXFilesOnlyAndPrefixesNarrowIt)
{
	std::ifstream source(Anims("soldier_idle.x"));
	std::stringstream motion;
	motion << source.rdbuf();
	// An unreadable source would give files without animations, and the counts below would fail
	// for the wrong reason.
	ASSERT_FALSE(motion.str().empty());
	CTempFolder folder("zorv-library");
	// The three files have the same content, so the name alone decides which of them are loaded.
	folder.WriteFile("a.x", motion.str());
	folder.WriteFile("b.txt", motion.str());
	folder.WriteFile("c.x", motion.str());
	{
		// Kept in a block of its own; the second half starts with a new, empty library, so its
		// count of 1 comes from the prefix alone.
		CAnimationLibrary library;
		library.LoadFolder(folder.GetPath().string().c_str(), {});
		EXPECT_EQ(library.GetCount(), 2);
		EXPECT_NE(library.GetAnimationController("a.x"), nullptr);
		EXPECT_NE(library.GetAnimationController("c.x"), nullptr);
		EXPECT_EQ(library.GetAnimationController("b.txt"), nullptr);
		// The folder listing's order decides the ids; both are 1 or 2.
		EXPECT_NE(library.GetAnimationName(0), library.GetAnimationName(1));
		EXPECT_EQ(library.GetAnimationName(2), CString("Animation doesn't exist"));
	}
	CAnimationLibrary library;
	// The prefix matches the beginning of the file name, not of the path.
	library.LoadFolder(folder.GetPath().string().c_str(), {CString("c")});
	EXPECT_EQ(library.GetCount(), 1);
	EXPECT_EQ(library.GetAnimationName(0), CString("c.x"));
	EXPECT_EQ(library.GetAnimationController("a.x"), nullptr);
}
