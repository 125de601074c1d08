// The game's small avatars over animated test types: the moving one plays as every small
// avatar does and keeps its value; the still one's animation names, shield mode with its
// flat shield, user value, facing and country colours.
#include "markers/smallavatars.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "gui/objectgroup.h"
#include "markers/shields.h"
#include "objects/animatedmodelobject.h"
#include "objects/animatedtype.h"

#include "../../engine/graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
class KyvSmallAvatars : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		MakeGraphics(MakeProfile());
		for (const char* name : {"infantry_idle", "infantry_walk", "infantry_fire"})
		{
			auto* type = new CAnimatedType(m_pGraphics.get());
			type->SetName(name);
			m_pGraphics->AddObjectType(type);
		}
		m_pAvatar = std::make_unique<CKyvSmallAvatar>(m_pGraphics.get(), &m_Scene, &m_Scene, "infantry");
	}
	void TearDown() override
	{
		m_pAvatar.reset();
		CNullGraphicsTest::TearDown();
	}
	static bool Shown(const CGraphicalObject* object) { return object && object->IsVisible(); }
	// Which of the three models show: idle, walk, fire.
	std::string Showing() const
	{
		std::string shown;
		shown += Shown(m_pAvatar->GetIdleModel()) ? 'i' : '-';
		shown += Shown(m_pAvatar->GetWalkModel()) ? 'w' : '-';
		shown += Shown(m_pAvatar->GetFireModel()) ? 'f' : '-';
		return shown;
	}

	CObjectGroup m_Scene;
	std::unique_ptr<CKyvSmallAvatar> m_pAvatar;
};

TEST(KyvMovingSmallAvatars, MovingAvatarKeepsItsValueAndPlaysTheCommonNames)
{
	// Without a graphics object no model is made; the avatar still answers.
	CKyvMovingSmallAvatar moving(nullptr, nullptr, nullptr, "infantry", 42);
	EXPECT_EQ(moving.GetValue(), 42);
	EXPECT_TRUE(moving.SetAnimation("walk"));
	EXPECT_FALSE(moving.SetAnimation("run"));
	EXPECT_EQ(moving.GetCurrentModel(), nullptr);
}

TEST_F(KyvSmallAvatars, ItsOwnNamesSelectTheModels)
{
	ASSERT_NE(m_pAvatar->GetIdleModel(), nullptr);
	m_pAvatar->Show();
	EXPECT_EQ(Showing(), "i--");
	struct SCase
	{
		const char* name;
		bool known;
		const char* showing;
	};
	const SCase cases[] = {{"move", true, "-w-"}, {"attack", true, "--f"}, {"walk", false, "---"},
	                       {"fire", false, "---"}, {"idle", true, "i--"}};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.name);
		EXPECT_EQ(m_pAvatar->SetAnimation(entry.name), entry.known);
		EXPECT_EQ(Showing(), entry.showing);
	}
	// A hidden avatar selects without showing.
	m_pAvatar->Hide();
	EXPECT_TRUE(m_pAvatar->SetAnimation("move"));
	EXPECT_EQ(Showing(), "---");
	m_pAvatar->Show();
	EXPECT_EQ(Showing(), "-w-");
	EXPECT_EQ(m_pAvatar->GetCurrentObject(), m_pAvatar->GetWalkModel());
}

TEST_F(KyvSmallAvatars, InShieldModeTheNameIsKeptAndPlayedWhenTheModeEnds)
{
	// Not shown: the mode does not change, the current model is hidden.
	m_pAvatar->Hide();
	m_pAvatar->SetShieldMode(true);
	EXPECT_FALSE(m_pAvatar->IsShieldMode());
	m_pAvatar->Show();
	CShield3dObject* shield = m_pAvatar->GetShield();
	ASSERT_NE(shield, nullptr);
	EXPECT_FALSE(shield->IsVisible());
	m_pAvatar->SetShieldMode(true);
	EXPECT_TRUE(m_pAvatar->IsShieldMode());
	EXPECT_EQ(Showing(), "---");
	EXPECT_EQ(m_pAvatar->GetCurrentObject(), shield);
	EXPECT_TRUE(shield->IsVisible());
	// Only the name is kept.
	EXPECT_TRUE(m_pAvatar->SetAnimation("attack"));
	EXPECT_EQ(Showing(), "---");
	m_pAvatar->SetShieldMode(false);
	EXPECT_FALSE(m_pAvatar->IsShieldMode());
	EXPECT_EQ(Showing(), "--f");
	EXPECT_FALSE(shield->IsVisible());
	// An inactive avatar hides what it shows and keeps its mode.
	m_pAvatar->SetActive(false);
	m_pAvatar->SetShieldMode(true);
	EXPECT_FALSE(m_pAvatar->IsShieldMode());
	EXPECT_EQ(Showing(), "---");
}

TEST_F(KyvSmallAvatars, UserValueFacingAndCountryColoursReachTheParts)
{
	// The user value is the list that holds the object (deleting it takes it out of it).
	m_pAvatar->SetUserValue(&m_Scene);
	EXPECT_EQ(m_pAvatar->GetUserValue(), &m_Scene);
	for (const CAnimatedModelObject* model :
	     {m_pAvatar->GetIdleModel(), m_pAvatar->GetWalkModel(), m_pAvatar->GetFireModel()})
		EXPECT_EQ(model->GetUserValue(), &m_Scene);

	// The flat 5 x 3 shield stands 5 over the avatar, in the owner list, under the avatar.
	CShield3dObject* shield = m_pAvatar->GetShield();
	ASSERT_NE(shield, nullptr);
	EXPECT_EQ(shield->GetUserValue(), &m_Scene);
	EXPECT_FALSE(shield->IsFramed());
	EXPECT_FLOAT_EQ(shield->GetWidth(), 5.0f);
	EXPECT_FLOAT_EQ(shield->GetHeight(), 3.0f);
	EXPECT_FLOAT_EQ(shield->GetLocalMatrix().m[3][1], 5.0f);
	EXPECT_EQ(shield->GetParent(), m_pAvatar.get());

	// Idle, the shield turns back by the avatar's angle; otherwise it keeps facing 0.
	const auto facing = [](const CGraphicalObject& object) {
		const CMatrix4x4& local = object.GetLocalMatrix();
		return std::atan2(-local.m[0][2], local.m[0][0]);
	};
	m_pAvatar->SetAnimation("idle");
	m_pAvatar->SetRotationB(0.5f);
	EXPECT_NEAR(facing(*m_pAvatar), 0.5f, 1e-6f);
	EXPECT_NEAR(facing(*shield), -0.5f, 1e-6f);
	EXPECT_FLOAT_EQ(shield->GetLocalMatrix().m[3][1], 5.0f);
	m_pAvatar->SetAnimation("move");
	m_pAvatar->SetRotationB(0.5f);
	EXPECT_NEAR(facing(*shield), 0.0f, 1e-6f);

	const CCountryTag tag = CCountryDataBase::GetInstance().FindTag("GER");
	CCountry* country = tag.GetCountry();
	ASSERT_NE(country, nullptr);
	const CColor saved = country->GetColor(2);
	country->SetColor(2, CColor(0.0f, 0.5f, 0.25f, 1.0f));
	m_pAvatar->SetCountry(tag);
	EXPECT_EQ(m_pAvatar->GetCountry(), tag);
	EXPECT_TRUE(shield->HasCountry());
	EXPECT_EQ(shield->GetCountry(), tag);
	for (const CAnimatedModelObject* model :
	     {m_pAvatar->GetIdleModel(), m_pAvatar->GetWalkModel(), m_pAvatar->GetFireModel()})
	{
		EXPECT_TRUE(model->IsColourMode());
		EXPECT_FLOAT_EQ(model->GetColors()[2].GetGreen(), 0.5f);
	}
	country->SetColor(2, saved);
	// No skin of its own for the name with the default catalogue: the colours still apply.
	EXPECT_FALSE(m_pAvatar->SetName("Infantry"));
	EXPECT_FALSE(m_pAvatar->HasOwnTexture());
}
}  // namespace
