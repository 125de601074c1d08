// Small unit avatars over animated test types: their three models, the fallback type,
// animation selection, showing and hiding, skins, attachments and the hit test.
#include "graphics/animationcatalogue.h"
#include "gui/objectgroup.h"
#include "objects/animatedmodelobject.h"
#include "objects/animatedtype.h"
#include "objects/smallavatar.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

namespace
{
// An animated type with a frame "Hand", a name table and a recorded ray test.
class CAvatarTestType : public CAnimatedType
{
public:
	// The avatar finds a type by this name, which is its own type name with "_idle", "_walk" or
	// "_fire" added; "infantry" asks for "infantry_idle", for instance.
	CAvatarTestType(CGraphics* graphics, const char* name) : CAnimatedType(graphics) { SetName(name); }
	bool HasFrame(const CString& name) const override { return name == "Hand"; }
	// Null for any frame but "Hand". The pointer leads into this object, so it is good only as
	// long as the type lives.
	const CMatrix4x4* GetFrameMatrix(const CString& name) const override { return HasFrame(name) ? &m_Hand : nullptr; }
	bool HasName(const CString& name) const override { return name == "rifle"; }
	// Keeps the ray as it arrives, which is after the avatar has moved it into its own space. The
	// fixed 12.5 lets a test recognise that HitTest hands this result on unchanged.
	float IntersectRay(const CVector3& origin, const CVector3& direction, int, bool) override
	{
		++rays;
		rayOrigin = origin;
		rayDirection = direction;
		return 12.5f;
	}
	CMatrix4x4 m_Hand = CMatrix4x4::Identity();
	int rays = 0;
	CVector3 rayOrigin;
	CVector3 rayDirection;
};

class SmallAvatars : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }
	void TearDown() override
	{
		// The avatar deletes its models through the graphics object, so it has to go before the
		// base class takes that object down.
		m_pAvatar.reset();
		CNullGraphicsTest::TearDown();
	}
	// The type is handed to the graphics object and no test deletes it; the returned pointer
	// serves for comparing and for reading the recorded rays. The tests add their types before
	// MakeAvatar, whose avatar looks for them.
	CAvatarTestType* AddType(const char* name)
	{
		auto* type = new CAvatarTestType(m_pGraphics.get(), name);
		m_pGraphics->AddObjectType(type);
		return type;
	}
	void MakeAvatar(const char* typeName)
	{
		m_pAvatar = std::make_unique<CSmallAvatar>(m_pGraphics.get(), &m_Scene, &m_Owner, typeName);
	}
	// A missing model counts as not shown, so callers need no null check of their own.
	static bool Shown(const CAnimatedModelObject* model) { return model && model->IsVisible(); }

	// Declared before the avatar, so members are destroyed in the right order too: the avatar
	// leaves the scene while the scene still exists.
	CObjectGroup m_Scene;
	// Only the address matters: it is the owner pointer that GetOwner has to give back.
	int m_Owner = 0;
	std::unique_ptr<CSmallAvatar> m_pAvatar;
};
} // namespace

// No "infantry_fire" type is added, so the fire model alone has to take the fallback, while idle
// and walk keep their own types.
TEST_F(SmallAvatars, MissingAnimationTypesFallBackToTheWalkOfLatinGfx)
{
	CAvatarTestType* idle = AddType("infantry_idle");
	CAvatarTestType* walk = AddType("infantry_walk");
	CAvatarTestType* fallback = AddType("latingfx_1_walk");
	MakeAvatar("infantry");
	// Asserted because the fire model is dereferenced below, and a null one would end the whole
	// run instead of this test.
	ASSERT_NE(m_pAvatar->GetFireModel(), nullptr);
	EXPECT_EQ(m_pAvatar->GetIdleModel()->GetAnimatedType(), idle);
	EXPECT_EQ(m_pAvatar->GetWalkModel()->GetAnimatedType(), walk);
	EXPECT_EQ(m_pAvatar->GetFireModel()->GetAnimatedType(), fallback);
	EXPECT_EQ(m_pAvatar->GetCurrentModel(), m_pAvatar->GetIdleModel());
	EXPECT_EQ(m_pAvatar->GetOwner(), &m_Owner);
	// The models hang under the avatar, in its scene, hidden.
	for (CAnimatedModelObject* model : {m_pAvatar->GetIdleModel(), m_pAvatar->GetWalkModel(), m_pAvatar->GetFireModel()})
	{
		EXPECT_EQ(model->GetParent(), m_pAvatar.get());
		EXPECT_FALSE(model->IsVisible());
	}
	// One entry for each model; the avatar itself is not in the group.
	EXPECT_EQ(m_Scene.GetObjects().size(), 3u);
	// The question goes to the fire model's type, here the fallback, and the test type knows
	// "rifle" only.
	EXPECT_FALSE(m_pAvatar->FireModelHasName("bayonet"));
	EXPECT_TRUE(m_pAvatar->FireModelHasName("rifle"));
	// Deleted with the avatar, through the graphics object.
	m_pAvatar.reset();
	EXPECT_TRUE(m_Scene.GetObjects().empty());
}

TEST_F(SmallAvatars, WithoutEvenTheFallbackTheMissingModelsAreLoggedAndSkipped)
{
	AddType("infantry_idle");
	CCapturedLog log;
	MakeAvatar("infantry");
	EXPECT_NE(m_pAvatar->GetIdleModel(), nullptr);
	EXPECT_EQ(m_pAvatar->GetWalkModel(), nullptr);
	EXPECT_EQ(m_pAvatar->GetFireModel(), nullptr);
	EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "no model from \"infantry_walk\" or \"latingfx_1_walk\""));
	EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "no model from \"infantry_fire\" or \"latingfx_1_walk\""));
	// Every operation passes over the missing models.
	m_pAvatar->Show();
	// The result tells whether the animation name is known, not whether there is a model for it:
	// "walk" is accepted and the current model becomes null.
	EXPECT_TRUE(m_pAvatar->SetAnimation("walk"));
	EXPECT_EQ(m_pAvatar->GetCurrentModel(), nullptr);
	m_pAvatar->Hide();
	m_pAvatar->Show();
	m_pAvatar->ShowModels();
	m_pAvatar->SetUserValue(&m_Scene);
	EXPECT_EQ(m_pAvatar->GetIdleModel()->GetUserValue(), &m_Scene);
	// Not taken by a missing model: the object stays the caller's.
	C3dObject stray;
	m_pAvatar->AttachToModel("Hand", &stray, "fire", 0);
	EXPECT_EQ(stray.GetParent(), nullptr);
	EXPECT_EQ(m_pAvatar->GetAttached("Hand", "fire"), nullptr);
	// The test type would know "rifle", but without a fire model no type can be asked and the
	// answer is false.
	EXPECT_FALSE(m_pAvatar->FireModelHasName("rifle"));
}

TEST_F(SmallAvatars, AnimationsSelectTheirModelAndHidingThenShowingShowsOnlyTheCurrentOne)
{
	// The fallback alone serves all three models. They are still separate objects, which is why
	// the count of shown models below can come to exactly one.
	AddType("latingfx_1_walk");
	MakeAvatar("cavalry");
	m_pAvatar->Show();
	EXPECT_TRUE(Shown(m_pAvatar->GetIdleModel()));
	EXPECT_FALSE(Shown(m_pAvatar->GetWalkModel()));
	struct SCase
	{
		const char* name;
		bool known;
	};
	// Names must match exactly: a trailing blank or a capital letter makes them unknown. The
	// unknown ones come after "idle", so they start from an avatar that shows a model.
	for (const SCase& c : {SCase{"walk", true}, SCase{"fire", true}, SCase{"idle", true}, SCase{"run", false},
	                       SCase{"idle ", false}, SCase{"Walk", false}})
	{
		EXPECT_EQ(m_pAvatar->SetAnimation(c.name), c.known) << c.name;
		// The name is stored even when it is unknown and SetAnimation returns false.
		EXPECT_EQ(m_pAvatar->GetAnimationName(), c.name);
		if (c.known)
		{
			EXPECT_EQ(m_pAvatar->GetCurrentModel(), std::string(c.name) == "walk"   ? m_pAvatar->GetWalkModel()
			                                        : std::string(c.name) == "fire" ? m_pAvatar->GetFireModel()
			                                                                        : m_pAvatar->GetIdleModel());
			EXPECT_TRUE(Shown(m_pAvatar->GetCurrentModel())) << c.name;
		}
		int shown = 0;
		for (CAnimatedModelObject* model : {m_pAvatar->GetIdleModel(), m_pAvatar->GetWalkModel(), m_pAvatar->GetFireModel()})
			shown += Shown(model) ? 1 : 0;
		// An unknown name leaves no model visible: after "idle" the count is 1, after "run" it is
		// 0.
		EXPECT_EQ(shown, c.known ? 1 : 0) << c.name;
	}
	ASSERT_TRUE(m_pAvatar->SetAnimation("fire"));
	m_pAvatar->ShowModels();
	// Hide must reach all three models and not just the current one, whatever ShowModels has
	// turned on before it.
	m_pAvatar->Hide();
	EXPECT_FALSE(Shown(m_pAvatar->GetIdleModel()) || Shown(m_pAvatar->GetWalkModel()) || Shown(m_pAvatar->GetFireModel()));
	// A hidden avatar selects without showing.
	ASSERT_TRUE(m_pAvatar->SetAnimation("walk"));
	EXPECT_FALSE(Shown(m_pAvatar->GetWalkModel()));
	m_pAvatar->Show();
	EXPECT_TRUE(Shown(m_pAvatar->GetWalkModel()));
	EXPECT_FALSE(Shown(m_pAvatar->GetIdleModel()));
	EXPECT_FALSE(Shown(m_pAvatar->GetFireModel()));
}

TEST_F(SmallAvatars, SkinsComeFromTheCatalogueAndAttachmentsFromTheAnimationsModel)
{
	AddType("latingfx_1_walk");
	MakeAvatar("infantry");
	// Without a catalogue SetName has nowhere to look: it fails and leaves the models' names
	// empty.
	DeleteAnimationCatalogue();
	EXPECT_FALSE(m_pAvatar->SetName("Infantry"));
	EXPECT_TRUE(m_pAvatar->GetIdleModel()->GetName().IsEmpty());

	SetAnimationCatalogue(new CAnimationCatalogue());
	GetAnimationCatalogue()->ScanTextures(ZORV_FIXTURES "/models/catalogue", 0);
	// The lookup ignores case, and the models receive the path as found in the folder, with the
	// file's own spelling "Infantry.dds".
	EXPECT_TRUE(m_pAvatar->SetName("INFANTRY"));
	for (CAnimatedModelObject* model : {m_pAvatar->GetIdleModel(), m_pAvatar->GetWalkModel(), m_pAvatar->GetFireModel()})
		EXPECT_EQ(model->GetName(), ZORV_FIXTURES "/models/catalogue\\Infantry.dds");
	DeleteAnimationCatalogue();

	// On the heap and never deleted here: once attached, the object belongs to the fire model.
	auto* gun = new C3dObject();
	m_pAvatar->AttachToModel("Hand", gun, "fire", 7);
	EXPECT_EQ(m_pAvatar->GetAttached("Hand", "fire"), gun);
	// The animation name picks the model to search. "walk" has a model with nothing in its hand,
	// and "run" names no model; both give null.
	EXPECT_EQ(m_pAvatar->GetAttached("Hand", "walk"), nullptr);
	EXPECT_EQ(m_pAvatar->GetAttached("Hand", "run"), nullptr);

	// The user value (the scene that removes the models) reaches the models.
	CObjectGroup other;
	m_pAvatar->SetUserValue(&other);
	EXPECT_EQ(m_pAvatar->GetFireModel()->GetUserValue(), &other);
	EXPECT_EQ(m_pAvatar->GetIdleModel()->GetUserValue(), &other);
	// Put back before the test ends: the models are removed through this value in TearDown, when
	// the local group is already destroyed and a pointer to it would dangle.
	m_pAvatar->SetUserValue(&m_Scene);
}

TEST_F(SmallAvatars, HitTestSendsTheRayThroughTheIdleModelsType)
{
	// The idle model gets a type of its own, so its ray count cannot include rays sent to the
	// fallback type of the other two.
	CAvatarTestType* idle = AddType("infantry_idle");
	AddType("latingfx_1_walk");
	MakeAvatar("infantry");
	m_pAvatar->SetMatrix(CMatrix4x4::Translation(10.0f, 0.0f, 0.0f));
	const CMatrix4x4 view = CMatrix4x4::Translation(0.0f, 0.0f, 5.0f);
	EXPECT_EQ(m_pAvatar->HitTest(0.0f, 0.0f, view, CVector3{0.0f, 0.0f, 1.0f}, nullptr, false), 12.5f);
	EXPECT_EQ(idle->rays, 1);
	// The eye in the avatar's space: the inverse of (avatar x view) moves the origin by
	// (-10, 0, -5); the direction is turned by no rotation.
	EXPECT_EQ(idle->rayOrigin, (CVector3{-10.0f, 0.0f, -5.0f}));
	EXPECT_EQ(idle->rayDirection, (CVector3{0.0f, 0.0f, 1.0f}));
}
