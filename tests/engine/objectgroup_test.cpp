// A scene's draw queue: an object taken out of the scene (as the graphics do before they
// delete it) leaves the queue too, so that a draw from the queue never meets it; the
// other queued objects keep their order.
#include "gui/objectgroup.h"
#include "objects/object3d.h"

#include <gtest/gtest.h>

#include <deque>

TEST(ObjectGroup, AnObjectTakenOutOfTheSceneLeavesItsDrawQueue)
{
	CObjectGroup group;
	C3dObject first;
	C3dObject second;
	C3dObject third;
	for (C3dObject* object : {&first, &second, &third})
	{
		group.AddObject(object);
		group.Push(object);
	}
	group.RemoveObject(&second);
	EXPECT_EQ(group.GetPending(), (std::deque<CGraphicalObject*>{&first, &third}));
	EXPECT_EQ(group.GetObjects(), (std::deque<CGraphicalObject*>{&first, &third}));
	EXPECT_EQ(second.GetUserValue(), nullptr);
}
