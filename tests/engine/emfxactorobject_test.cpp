// The animated actor object: its type references, named animations, placement in the
// kit, bones, attachment under a bone, frustum and pointer tests, drawing with the
// sub-meshes' effects, and the helper that makes an idle actor of a fixture.
#include "files/discfile.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "graphics/animationkit.h"
#include "graphics/animationsystem.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "objects/emfxactorobject.h"
#include "objects/emfxactortype.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
const char* const SOLDIER_ACTOR = "actorfile = \"gfx/anims/soldier.x\"\n"
                                  "scale = 1.0\n"
                                  "idle = \"gfx/anims/soldier_idle.x\"\n"
                                  "move = \"gfx/anims/soldier_move.x\"\n"
                                  "animation = { name = \"salute\" file = \"gfx/anims/soldier_attack.x\" "
                                  "defaultAnimationTime = 0.5 }\n";

// A square of 4 x 4 units rising 0.5 over its depth, without bones.
const char* const FLAT_SQUARE = "xof 0303txt 0032\n"
                                "Frame Root {\n"
                                " Mesh { 4; -2;0;-2;, 2;0;-2;, -2;0.5;2;, 2;0.5;2;; 2; 3;0,2,1;, 3;1,2,3;; }\n"
                                "}\n";

class MapObjectTypesActors : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(DataFolder());
		MakeGraphics(MakeProfile());
		m_pKit = std::make_unique<CAnimationSystem>(m_Log.c_str());
	}
	void TearDown() override
	{
		m_Objects.clear();
		m_Types.clear();
		CNullGraphicsTest::TearDown();
		m_pKit.reset();
		std::filesystem::current_path(m_Previous);
		std::filesystem::remove_all(m_Scratch);
		std::filesystem::remove(m_Log);
	}
	std::string Write(const std::string& name, const std::string& text)
	{
		std::filesystem::create_directories(m_Scratch);
		const std::string path = m_Scratch + "/" + name;
		std::ofstream(path) << text;
		return path;
	}
	CEmfxActorType& Load(const std::string& block)
	{
		const std::string path = Write("type.gfx", block);
		m_Types.push_back(std::make_unique<CEmfxActorType>(m_pGraphics.get()));
		CReader reader(std::make_unique<CTextLexer>(CString(path.c_str())), CString(path.c_str()));
		m_Types.back()->ReadBlock(reader);
		EXPECT_TRUE(m_Types.back()->LoadForPhase(*m_pGraphics, 0));
		return *m_Types.back();
	}
	CEMFXActorObject& Make(CEmfxActorType& type)
	{
		m_Objects.emplace_back(static_cast<CEMFXActorObject*>(type.CreateInstance(*m_pGraphics)));
		EXPECT_NE(m_Objects.back(), nullptr);
		return *m_Objects.back();
	}
	CEmfxActorType& FlatType()
	{
		const std::string model = Write("flat.x", FLAT_SQUARE);
		return Load("actorfile = \"" + model + "\"\nscale = 1.0\n");
	}
	// A camera view 1024 x 768 looking straight down at the origin from 50 units up.
	CCameraView& TopView()
	{
		CCameraView& view = m_pGraphics->GetDefaultCamera();
		view.GetCamera().SetUpVector(CVector3{0.0f, 0.0f, 1.0f});
		view.GetCamera().SetEyePosition(CVector3{0.0f, 50.0f, 0.0f});
		view.GetCamera().SetLookAt(CVector3{0.0f, 0.0f, 0.0f});
		view.UpdateFrustum();
		view.GetCamera().UpdateFrustum();
		m_pGraphics->SetCurrentCameraView(&view);
		return view;
	}
	// The screen point of a world point in the view.
	static std::pair<float, float> ScreenOf(const CCameraView& view, const CVector3& point)
	{
		CMatrix4x4 viewProjection;
		CMatrix4x4::Multiply(view.GetCamera().GetViewMatrix(), viewProjection, view.GetCamera().GetProjectionMatrix());
		const CVector3 ndc = TransformCoord(point, viewProjection);
		const SViewport& viewport = view.GetViewport();
		return {viewport.x + (ndc.x + 1.0f) * 0.5f * viewport.width, viewport.y + (1.0f - ndc.y) * 0.5f * viewport.height};
	}
	static CVector3 Translation(const CMatrix4x4& matrix) { return {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]}; }

	std::filesystem::path m_Previous;
	std::string m_Scratch = "/tmp/zorv_actorobject_" + std::to_string(getpid());
	std::string m_Log = m_Scratch + "_EMFXLog.log";
	std::unique_ptr<CAnimationSystem> m_pKit;
	std::vector<std::unique_ptr<CEmfxActorType>> m_Types;
	std::vector<std::unique_ptr<CEMFXActorObject>> m_Objects;
};
} // namespace

// Each object holds at most one reference on its type: shown objects one, hidden none.
TEST_F(MapObjectTypesActors, ShowShowHideLeavesTheTypeCountWhereItWas)
{
	CEmfxActorType& type = Load(SOLDIER_ACTOR);
	const int none = type.GetRefCount();
	CEMFXActorObject& first = Make(type);
	// A new object is shown and holds its reference.
	EXPECT_TRUE(first.IsVisible());
	EXPECT_EQ(type.GetRefCount(), none + 1);
	CEMFXActorObject& second = Make(type);
	EXPECT_EQ(type.GetRefCount(), none + 2);
	first.Hide();
	second.Hide();
	const int before = type.GetRefCount();
	struct SStep
	{
		CEMFXActorObject* object;
		bool show;
		int count;
	};
	const SStep steps[] = {
	    {&first, true, before + 1},  {&first, true, before + 1},  {&second, true, before + 2},
	    {&first, false, before + 1}, {&first, false, before + 1}, {&second, false, before},
	    {&second, false, before},
	};
	for (const SStep& step : steps)
	{
		step.show ? step.object->Show() : step.object->Hide();
		EXPECT_EQ(type.GetRefCount(), step.count);
		EXPECT_EQ(step.object->IsVisible(), step.show);
	}
	// Deleted shown, an object gives its reference back; deleted hidden, none.
	first.Show();
	EXPECT_EQ(type.GetRefCount(), before + 1);
	m_Objects.clear();
	EXPECT_EQ(type.GetRefCount(), before);
}

TEST_F(MapObjectTypesActors, NamedAnimationsPlayAtTheirSpeedAndUnknownNamesLeaveTheMotion)
{
	CEmfxActorType& type = Load(SOLDIER_ACTOR);
	CEMFXActorObject& soldier = Make(type);
	// A new object plays "idle" and has been updated once by the kit.
	EXPECT_EQ(soldier.GetInstance().GetCurrentMotion(), type.FindAnimation("idle"));
	EXPECT_NE(type.FindAnimation("idle"), nullptr);
	EXPECT_EQ(soldier.GetInstance().GetUpdateCount(), 1u);
	EXPECT_TRUE(soldier.PlayAnimation("salute"));
	EXPECT_EQ(soldier.GetInstance().GetCurrentMotion(), type.FindAnimation("salute"));
	EXPECT_FLOAT_EQ(soldier.GetTimeSpeed(), 0.5f);
	EXPECT_FALSE(soldier.PlayAnimation("dance"));
	EXPECT_EQ(soldier.GetInstance().GetCurrentMotion(), type.FindAnimation("salute"));
	EXPECT_FLOAT_EQ(soldier.GetTimeSpeed(), 0.5f);
	// The shorthand keys play at speed 1.
	EXPECT_TRUE(soldier.PlayAnimation("move"));
	EXPECT_FLOAT_EQ(soldier.GetTimeSpeed(), 1.0f);
}

// The placement goes into the kit instance: the type's scale unless the model scale is
// above 0, the matrix's rotation and translation; nothing for a static type.
TEST_F(MapObjectTypesActors, ThePlacementFollowsTheWorldMatrixAndTheModelScale)
{
	CEmfxActorType& type = Load(SOLDIER_ACTOR);
	CEMFXActorObject& soldier = Make(type);
	CMatrix4x4 world = C3dObject::RotationY(1.5707964f);
	world.m[3][0] = 3.0f;
	world.m[3][2] = 5.0f;
	soldier.SetMatrix(world);
	const struct
	{
		float modelScale;
		float expected;
	} scales[] = {{-1.0f, 1.0f}, {0.0f, 1.0f}, {-2.0f, 1.0f}, {2.5f, 2.5f}};
	for (const auto& row : scales)
	{
		soldier.SetModelScale(row.modelScale);
		soldier.ReapplySpriteSettings();
		EXPECT_FLOAT_EQ(soldier.GetInstance().GetLocalScale().x, row.expected) << row.modelScale;
		EXPECT_FLOAT_EQ(soldier.GetInstance().GetLocalScale().z, row.expected) << row.modelScale;
	}
	EXPECT_FLOAT_EQ(soldier.GetInstance().GetLocalPosition().x, 3.0f);
	EXPECT_FLOAT_EQ(soldier.GetInstance().GetLocalPosition().z, 5.0f);
	// A quarter turn about y: |q.y| = sin(pi / 4).
	EXPECT_NEAR(std::fabs(soldier.GetInstance().GetLocalRotation().y), std::sqrt(0.5f), 1e-5f);
	// Posed at its own scale without a turn, the root sits at its bind place moved by the
	// position.
	soldier.SetModelScale(-1.0f);
	soldier.SetMatrix(CMatrix4x4::Translation(3.0f, 0.0f, 5.0f));
	soldier.ReapplySpriteSettings();
	soldier.GetInstance().UpdateTransformations();
	const CVector3 root = Translation(soldier.GetInstance().GetWorldMatrix(0));
	const CVector3 bind = Translation(soldier.GetInstance().GetLocalMatrix(0));
	EXPECT_NEAR(root.x, bind.x + 3.0f, 1e-4f);
	EXPECT_NEAR(root.y, bind.y, 1e-4f);
	EXPECT_NEAR(root.z, bind.z + 5.0f, 1e-4f);

	CEmfxActorType& still = Load(std::string(SOLDIER_ACTOR) + "static = yes\n");
	CEMFXActorObject& statue = Make(still);
	statue.SetMatrix(world);
	statue.ReapplySpriteSettings();
	EXPECT_FLOAT_EQ(statue.GetInstance().GetLocalPosition().x, 0.0f);
	EXPECT_FLOAT_EQ(statue.GetInstance().GetLocalScale().x, 1.0f);
}

// An object hung under a bone follows the bone; its own matrix no longer places it.
TEST_F(MapObjectTypesActors, AnActorHungUnderABoneFollowsTheBone)
{
	CEmfxActorType& type = Load(SOLDIER_ACTOR);
	CEMFXActorObject& carrier = Make(type);
	CEMFXActorObject& gun = Make(type);
	EXPECT_FALSE(carrier.AttachToBone(gun, "NoSuchBone"));
	EXPECT_FALSE(gun.IsAttachedToBone());
	ASSERT_TRUE(carrier.AttachToBone(gun, "RightArm"));
	EXPECT_TRUE(gun.IsAttachedToBone());
	// Hanging the carrier under its own gun would make a loop.
	EXPECT_FALSE(gun.AttachToBone(carrier, "RightArm"));

	carrier.SetMatrix(CMatrix4x4::Translation(10.0f, 0.0f, 0.0f));
	gun.SetMatrix(CMatrix4x4::Translation(-50.0f, 0.0f, 0.0f));
	GetKitManager()->GetActorManager().UpdateActorInstances(0.0);
	const int arm = type.GetActor()->FindNode("RightArm");
	ASSERT_GE(arm, 0);
	const CVector3 bone = Translation(carrier.GetInstance().GetWorldMatrix(static_cast<uint32_t>(arm)));
	const CVector3 hung = Translation(gun.GetInstance().GetWorldMatrix(0));
	const CVector3 rootOffset = Translation(type.GetActor()->GetNode(0).bindLocal);
	EXPECT_GT(bone.x, 5.0f);
	EXPECT_NEAR(hung.x, bone.x + rootOffset.x, 1e-3f);
	EXPECT_NEAR(hung.y, bone.y + rootOffset.y, 1e-3f);
	EXPECT_NEAR(hung.z, bone.z + rootOffset.z, 1e-3f);

	// Deleting the carrier lets the gun hang free.
	m_Objects.erase(m_Objects.begin());
	EXPECT_EQ(gun.GetInstance().GetAttachedTo(), nullptr);
	GetKitManager()->GetActorManager().UpdateActorInstances(0.0);
}

// Each sub-mesh keeps one skinning matrix per bone of its list: the kit's matrix of
// that node.
TEST_F(MapObjectTypesActors, BoneMatricesFollowTheKitAfterEachUpdate)
{
	CEmfxActorType& type = Load(SOLDIER_ACTOR);
	CEMFXActorObject& soldier = Make(type);
	const auto& parts = type.GetSubMeshes();
	ASSERT_FALSE(parts.empty());
	ASSERT_EQ(soldier.GetBoneMatrices().size(), parts.size());
	soldier.SetMatrix(CMatrix4x4::Translation(0.0f, 0.0f, 7.0f));
	GetKitManager()->GetActorManager().UpdateActorInstances(0.25);
	size_t checked = 0;
	for (size_t part = 0; part < parts.size(); ++part)
	{
		ASSERT_EQ(soldier.GetBoneMatrices()[part].size(), parts[part]->bones.size());
		for (size_t bone = 0; bone < parts[part]->bones.size(); ++bone, ++checked)
		{
			const CMatrix4x4& expected = soldier.GetInstance().GetSkinningMatrix(parts[part]->bones[bone]);
			for (int r = 0; r < 4; ++r)
				for (int c = 0; c < 4; ++c)
					EXPECT_FLOAT_EQ(soldier.GetBoneMatrices()[part][bone].m[r][c], expected.m[r][c]);
		}
	}
	EXPECT_GT(checked, 0u);
}

// The pointer ray from the near plane hits the box widened to 2 units on each axis: a
// square 0.5 high is picked as if it were 2 high; beside it the ray misses.
TEST_F(MapObjectTypesActors, AFlatModelIsPickedAsIfItWereTwoUnitsHigh)
{
	CEMFXActorObject& square = Make(FlatType());
	CCameraView& view = TopView();
	square.ReapplySpriteSettings();
	square.GetInstance().UpdateTransformations();
	CVector3 low;
	CVector3 high;
	ASSERT_TRUE(square.GetInstance().GetWorldBoundingBox(low, high));
	EXPECT_NEAR(high.y - low.y, 0.5f, 1e-5f);

	const auto centre = ScreenOf(view, CVector3{0.0f, 0.0f, 0.0f});
	CVector3 hit;
	const float distance = square.HitTest(centre.first, centre.second, view.GetCamera().GetViewMatrix(),
	                                      CVector3{0.0f, 0.0f, 1.0f}, &hit, false);
	// The box 0 to 0.5 widened to -0.75 to 1.25: the ray straight down meets its top.
	EXPECT_GT(distance, 0.0f);
	EXPECT_NEAR(hit.y, 1.25f, 1e-3f);
	const float widthPlusHalf = 2.5f;
	const auto beside = ScreenOf(view, CVector3{widthPlusHalf, 0.0f, 0.0f});
	EXPECT_EQ(square.HitTest(beside.first, beside.second, view.GetCamera().GetViewMatrix(), CVector3{}, nullptr, false),
	          -1.0f);
	// Inside the square's edge the ray still hits.
	const auto inside = ScreenOf(view, CVector3{1.9f, 0.0f, 1.9f});
	EXPECT_GT(square.HitTest(inside.first, inside.second, view.GetCamera().GetViewMatrix(), CVector3{}, nullptr, false),
	          0.0f);
	// Without a current camera view nothing is picked.
	m_pGraphics->SetCurrentCameraView(nullptr);
	EXPECT_EQ(square.HitTest(centre.first, centre.second, CMatrix4x4::Identity(), CVector3{}, nullptr, false), -1.0f);
}

TEST_F(MapObjectTypesActors, TheFrustumBoxTestRejectsOnlyBoxesWhollyOutside)
{
	CEMFXActorObject& square = Make(FlatType());
	CCameraView& view = TopView();
	const struct
	{
		float x;
		bool inside;
	} places[] = {{0.0f, true}, {5000.0f, false}};
	for (const auto& place : places)
	{
		square.SetMatrix(CMatrix4x4::Translation(place.x, 0.0f, 0.0f));
		square.ReapplySpriteSettings();
		square.GetInstance().UpdateTransformations();
		EXPECT_EQ(square.IsInFrustumBox(view.GetCamera()), place.inside) << place.x;
	}
}

// Render only asks; the kit's update draws every sub-mesh once per effect pass and
// clears the request; without a camera view nothing is drawn.
TEST_F(MapObjectTypesActors, TheModelIsDrawnAfterTheKitUpdateWhenADrawWasAsked)
{
	CEmfxActorType& type = Load(SOLDIER_ACTOR);
	CEMFXActorObject& soldier = Make(type);
	TopView();
	size_t parts = 0;
	for (const auto& part : type.GetSubMeshes())
		parts += part->container && part->effectId ? 1 : 0;
	ASSERT_GT(parts, 0u);
	Backend().EnableDrawLog(true);
	m_pGraphics->GetDevice()->BeginScene();
	CKitActorManager& manager = GetKitManager()->GetActorManager();
	manager.UpdateActorInstances(0.1);
	EXPECT_TRUE(Backend().GetDrawLog().empty());
	soldier.Render(*m_pGraphics, *m_pGraphics->GetDevice(), soldier.GetMatrix(), 0.0f);
	EXPECT_TRUE(Backend().GetDrawLog().empty());
	EXPECT_TRUE(soldier.IsDrawRequested());
	manager.UpdateActorInstances(0.1);
	EXPECT_FALSE(soldier.IsDrawRequested());
	EXPECT_GE(Backend().GetDrawLog().size(), parts);
	const size_t drawn = Backend().GetDrawLog().size();
	manager.UpdateActorInstances(0.1);
	EXPECT_EQ(Backend().GetDrawLog().size(), drawn);
	m_pGraphics->SetCurrentCameraView(nullptr);
	soldier.Render(*m_pGraphics, *m_pGraphics->GetDevice(), soldier.GetMatrix(), 0.0f);
	manager.UpdateActorInstances(0.1);
	EXPECT_EQ(Backend().GetDrawLog().size(), drawn);
	m_pGraphics->GetDevice()->EndScene();
}

TEST_F(MapObjectTypesActors, SettersGrowTheirListsAndTheFlagRectangleIsMarkedSet)
{
	CEMFXActorObject& soldier = Make(Load(SOLDIER_ACTOR));
	ASSERT_EQ(soldier.GetColors().size(), 2u);
	EXPECT_FLOAT_EQ(soldier.GetColors()[0].GetRed(), 1.0f);
	EXPECT_FLOAT_EQ(soldier.GetColors()[1].GetBlue(), 1.0f);
	soldier.SetColor(3, CColor(0.5f, 0.5f, 0.5f, 1.0f));
	EXPECT_EQ(soldier.GetColors().size(), 4u);
	soldier.SetTextureOverride(2, 7);
	EXPECT_EQ(soldier.GetTextureOverrides(), (std::vector<int>{0, 0, 7}));
	EXPECT_FALSE(soldier.HasFlagMapRect());
	soldier.SetFlagMapRect(0.25f, 0.5f, 32, 16);
	EXPECT_TRUE(soldier.HasFlagMapRect());
	EXPECT_FLOAT_EQ(soldier.GetFlagMapRect().y, 0.5f);
	EXPECT_FLOAT_EQ(soldier.GetModelScale(), -1.0f);
}

// The helper of scene tests: an actor of a fixture's type, shown, playing "idle".
TEST_F(MapObjectTypesActors, TheFixtureHelperMakesAShownIdleActor)
{
	const std::string fixture = std::string(ZORV_FIXTURES) + "/actors/idle_actor.gfx";
	SActorOfFixture made = MakeIdleActor(*m_pGraphics, fixture.c_str(), CMatrix4x4::Translation(1.0f, 0.0f, 2.0f));
	ASSERT_NE(made.type, nullptr);
	ASSERT_NE(made.actor, nullptr);
	EXPECT_TRUE(made.actor->IsVisible());
	EXPECT_EQ(made.type->GetRefCount(), 1);
	EXPECT_NE(made.type->FindAnimation("idle"), nullptr);
	EXPECT_EQ(made.actor->GetInstance().GetCurrentMotion(), made.type->FindAnimation("idle"));
	EXPECT_FLOAT_EQ(made.actor->GetInstance().GetLocalPosition().z, 2.0f);
	made.actor.reset();
	made.type.reset();

	// A file without an actor type makes nothing.
	const std::string empty = Write("empty.gfx", "objectTypes = { }\n");
	SActorOfFixture none = MakeIdleActor(*m_pGraphics, empty.c_str(), CMatrix4x4::Identity());
	EXPECT_EQ(none.type, nullptr);
	EXPECT_EQ(none.actor, nullptr);
}
