// The music track list of the menus is the sound subsystem's file list: a cursor that
// runs over the names and wraps, and full names with the folder in front.

#include "sound/filelist.h"

#include <gtest/gtest.h>

namespace
{
CFileList MakeList(int count)
{
	CFileList list;
	list.SetFolder("music/");
	for (int i = 0; i < count; ++i)
		list.AddFile(CString("track") + CString(i) + ".ogg");
	return list;
}
} // namespace

TEST(GuiTrackList, NextWrapsToTheFirstTrack)
{
	const struct
	{
		int count;
		int start;
		int next;
	} cases[] = {{3, 2, 0}, {3, 0, 1}, {1, 0, 0}, {0, 0, 0}};
	for (const auto& test : cases)
	{
		CFileList list = MakeList(test.count);
		list.Reset();
		for (int i = 0; i < test.start; ++i)
			list.Next();
		EXPECT_EQ(list.GetPosition(), test.start) << test.count;
		EXPECT_EQ(list.Next(), test.next) << test.count;
		EXPECT_EQ(list.GetPosition(), test.next) << test.count;
	}
}

TEST(GuiTrackList, TheLastOfAnEmptyListIsMinusOneAndNamesNothing)
{
	CFileList empty = MakeList(0);
	EXPECT_TRUE(empty.IsEmpty());
	EXPECT_EQ(empty.GoToLast(), -1);
	EXPECT_EQ(empty.GetPath(-1), "");
	CFileList three = MakeList(3);
	EXPECT_EQ(three.GoToLast(), 2);
	EXPECT_EQ(three.GetPath(0), "music/track0.ogg");
	EXPECT_EQ(three.GetPath(3), "");
	three.Reset();
	EXPECT_EQ(three.GetPosition(), 0);
}
