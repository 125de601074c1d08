// The game's small avatars: the moving one plays as every small avatar does and keeps its
// value; the still one's game-side operations do nothing yet.
#include "markers/smallavatars.h"
#include "objects/animatedmodelobject.h"

#include <gtest/gtest.h>

TEST(KyvSmallAvatars, MovingAvatarKeepsItsValueAndStillAvatarIgnoresTheGameSide)
{
	// Without a graphics object no model is made; the avatars still answer.
	CKyvMovingSmallAvatar moving(nullptr, nullptr, nullptr, "infantry", 42);
	EXPECT_EQ(moving.GetValue(), 42);
	EXPECT_TRUE(moving.SetAnimation("walk"));
	EXPECT_FALSE(moving.SetAnimation("run"));
	EXPECT_EQ(moving.GetCurrentModel(), nullptr);

	CKyvSmallAvatar still(nullptr, nullptr, nullptr, "infantry");
	EXPECT_FALSE(still.SetAnimation("walk"));
	EXPECT_FALSE(still.SetName("Infantry"));
	int value = 0;
	still.SetUserValue(&value);
	EXPECT_EQ(still.GetUserValue(), nullptr);
}
