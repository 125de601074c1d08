// The animated map text type's keys and the rising text made from it: growth, fading,
// placement, a maximum of 0, and the game's two types in data/.

#include "gui/animatedmaptext.h"
#include "objects/animatedmaptexttype.h"

#include "log/logstream.h"

#include "../common/currentfolder.h"
#include "../common/logcapture.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#ifndef ZORV_DATA
// Used when the build defines no data folder. The path is relative, so it then counts from the
// folder the tests are started in.
#define ZORV_DATA "data"
#endif

namespace
{
// Gives each test a graphics object on the null profile and a temporary folder for the definition
// files it writes.
class MapObjectTypesMapTexts : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }
	// Builds a one-type definition file around the given keys, reads it and looks the type up
	// again by name. The name is file name, type name and lookup key at once, so two calls in one
	// test need different names. The reference belongs to the graphics object's types, not to the
	// caller.
	CAnimatedMapTextType& ReadType(const std::string& name, const std::string& keys, std::string* path = nullptr)
	{
		const std::string file =
		    m_Temp.WriteFile(name + ".gfx", "objectTypes = { animatedmaptext = { name = \"" + name + "\" " + keys +
		                                        " } }\n")
		        .string();
		// Handed out before the file is read, so a test can look for the exact path in the
		// messages the reading logs.
		if (path)
			*path = file;
		m_pGraphics->ReadDefinitionFile(CString(file.c_str()));
		// The cast also checks the class: a type of another class under this name gives null, just
		// as a missing one does.
		auto* type = dynamic_cast<CAnimatedMapTextType*>(m_pGraphics->FindObjectType(name.c_str()));
		EXPECT_NE(type, nullptr);
		return *type;
	}
	CTempFolder m_Temp;
};

TEST_F(MapObjectTypesMapTexts, TheTypeReadsItsKeysWithTheirDefaultsAndMakesNoInstances)
{
	CAnimatedMapTextType& bare = ReadType("Bare", "");
	EXPECT_FLOAT_EQ(bare.GetSpeed(), 0.01f);
	EXPECT_EQ(bare.GetScale(), 1.0f);
	EXPECT_EQ(bare.GetPosition().x, 0.0f);
	EXPECT_EQ(bare.GetPosition().y, 0.0f);
	EXPECT_EQ(bare.GetPosition().z, 0.0f);
	// Null is the expected answer here. The tests below build their texts directly with the
	// constructor, from the type and its block.
	EXPECT_EQ(bare.CreateInstance(*m_pGraphics), nullptr);
	CAnimatedMapTextType& full =
	    ReadType("Full", "speed = 0.05 scale = 2.5 position = { 1 2 3 } "
	                     "textblock = { font = \"vic_18\" text = \"Losses\" format = right }");
	EXPECT_FLOAT_EQ(full.GetSpeed(), 0.05f);
	EXPECT_FLOAT_EQ(full.GetScale(), 2.5f);
	EXPECT_EQ(full.GetPosition().y, 2.0f);
	EXPECT_EQ(full.GetPosition().z, 3.0f);
	EXPECT_EQ(full.GetTextBlock().GetFont(), "vic_18");
	EXPECT_EQ(full.GetTextBlock().GetText(), "Losses");
	// The word right is read as 1. The word left gives 0 in the test of fixed texts, and the
	// game's rising types hold 2.
	EXPECT_EQ(full.GetTextBlock().GetFormat(), 1);
}

TEST_F(MapObjectTypesMapTexts, ABrokenTextBlockIsLoggedOnceAndTheRestIsStillRead)
{
	// The capture has to exist before the type is read, because the message is logged during the
	// reading.
	CCapturedLog log;
	std::string path;
	CAnimatedMapTextType& type = ReadType("Broken", "textblock = \"oops\" scale = 3.0", &path);
	EXPECT_FLOAT_EQ(type.GetScale(), 3.0f);
	// The path is part of the text looked for, so the count of 1 belongs to this file. The scale
	// stands after the broken block, so reading it as 3 shows that the reader went on.
	EXPECT_EQ(log.Count(LOG_KERNEL_DEBUG, "Error reading textblock in file " + path), 1);
	// A good block is not reported.
	CCapturedLog quiet;
	ReadType("Good", "textblock = { text = \"a\" } speed = 0.5");
	EXPECT_EQ(quiet.Count(LOG_KERNEL_DEBUG, "Error reading textblock"), 0);
}

TEST_F(MapObjectTypesMapTexts, TheTextGrowsToItsMaximumAndFadesInTheLastQuarter)
{
	// Size is progress x maximum x speed, so with maximum 10 and speed 0.01 a progress of 50 gives
	// a size of 5.
	CAnimatedMapTextType& type = ReadType("Rising", "speed = 0.01");
	CAnimatedMapText text(&type, m_pGraphics.get(), 7, type.GetTextBlock(), 10.0f, 2.0f, false);
	// The initial size 2 is progress 2 / (10 x 0.01) = 20.
	EXPECT_FLOAT_EQ(text.GetFloatValue(0), 20.0f);
	EXPECT_FLOAT_EQ(text.GetCurrentSize(), 2.0f);
	EXPECT_EQ(text.GetValue(), 7);
	struct SCase
	{
		float progress;
		float size;
		bool finished;
		float alpha;
	};
	// With maximum 10 the fade runs from size 7.5 to 10: size 8.75 is halfway, so alpha is 0.5 and
	// the scale 10 - 5 x 0.5 = 7.5. Progress 100 reaches the maximum exactly and is not yet
	// finished; 200 is past it, and the size stays 10.
	for (const SCase& c : {SCase{50.0f, 5.0f, false, 1.0f}, SCase{75.0f, 7.5f, false, 1.0f},
	                       SCase{87.5f, 8.75f, false, 0.5f}, SCase{100.0f, 10.0f, false, 0.0f},
	                       SCase{200.0f, 10.0f, true, 0.0f}})
	{
		// A new text for each case, because a finished text stays finished even when its time is
		// set back.
		CAnimatedMapText fresh(&type, m_pGraphics.get(), 0, type.GetTextBlock(), 10.0f, 0.0f, false);
		fresh.SetFloatValue(c.progress);
		EXPECT_FLOAT_EQ(fresh.GetCurrentSize(), c.size) << c.progress;
		EXPECT_EQ(fresh.IsFinished(), c.finished) << c.progress;
		EXPECT_NEAR(fresh.GetAlpha(), c.alpha, 1e-5f) << c.progress;
		EXPECT_NEAR(fresh.GetTextScale(), 10.0f - 5.0f * c.alpha, 1e-5f) << c.progress;
		EXPECT_FLOAT_EQ(fresh.GetTextPosition().y, 3.0f * c.size) << c.progress;
		EXPECT_EQ(fresh.GetTextFormat(), 2);
	}
	// Advancing adds to the progress.
	text.Advance(30.0f);
	// Progress 20 + 30 = 50 gives size 5. The next advance brings it to 150, past the 100 at which
	// the maximum is reached.
	EXPECT_FLOAT_EQ(text.GetCurrentSize(), 5.0f);
	text.Advance(100.0f);
	EXPECT_TRUE(text.IsFinished());
}

TEST_F(MapObjectTypesMapTexts, AMaximumOfZeroNeitherGrowsNorDividesAndFixedTextsStayPut)
{
	CAnimatedMapTextType& type =
	    ReadType("Fixed", "scale = 2.0 position = { 1 4 0 } textblock = { text = \"x\" format = left }");
	// Turning the initial size 5 into progress would divide by 0 x speed. The text has to come out
	// with size 0, scale 0 and full opacity instead, whatever progress is set later.
	CAnimatedMapText empty(&type, m_pGraphics.get(), 0, type.GetTextBlock(), 0.0f, 5.0f, false);
	empty.SetFloatValue(1000.0f);
	EXPECT_EQ(empty.GetCurrentSize(), 0.0f);
	EXPECT_EQ(empty.GetAlpha(), 1.0f);
	EXPECT_EQ(empty.GetTextScale(), 0.0f);

	// Size 9.5 of 10 lies inside the fading quarter, where a rising text would have alpha 0.2. A
	// fixed text ignores that and takes scale, position and format straight from the type and its
	// block.
	CAnimatedMapText fixed(&type, m_pGraphics.get(), 0, type.GetTextBlock(), 10.0f, 9.5f, true);
	EXPECT_EQ(fixed.GetAlpha(), 1.0f);
	EXPECT_EQ(fixed.GetTextScale(), 2.0f);
	EXPECT_EQ(fixed.GetTextPosition().x, 1.0f);
	EXPECT_EQ(fixed.GetTextPosition().y, 4.0f);
	EXPECT_EQ(fixed.GetTextFormat(), 0);
}

TEST_F(MapObjectTypesMapTexts, TheGamesTwoTypesAreReadFromDataWithoutReports)
{
	// Must come before the reading, as the definition file is named relative to the data folder.
	CCurrentFolder folder(ZORV_DATA);
	CCapturedLog log;
	m_pGraphics->ReadDefinitionFile("interface/messages.gfx");
	for (const char* name : {"CombatLoss", "MessageMapText"})
	{
		auto* type = dynamic_cast<CAnimatedMapTextType*>(m_pGraphics->FindObjectType(name));
		ASSERT_NE(type, nullptr) << name;
		EXPECT_EQ(type->GetTextBlock().GetFont(), "vic_18") << name;
		EXPECT_EQ(type->GetTextBlock().GetFormat(), 2) << name;
		EXPECT_GT(type->GetSpeed(), 0.0f);
	}
	// The streamed part is evaluated only when the check fails, so front() is never called on an
	// empty list.
	EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().m_Text;
}

// The time, progress and duration of a map text, as its creators use them.
class AnimatedMapText : public MapObjectTypesMapTexts
{
};

TEST_F(AnimatedMapText, RisingTextsFadeInTheLastQuarterAndNeverPassTheirDuration)
{
	// With speed 1 and duration 2 the progress is time x 2, so the end is reached at time 1.
	CAnimatedMapTextType& type = ReadType("Message", "speed = 1");
	// A map marker's text: start 0, duration 2.
	CAnimatedMapText text(&type, m_pGraphics.get(), 0, type.GetTextBlock(), 2.0f, 0.0f, false);
	EXPECT_EQ(text.GetTime(), 0.0f);
	const struct
	{
		float time;
		float progress;
		float opacity;
	} cases[] = {{0.0f, 0.0f, 1.0f}, {0.5f, 1.0f, 1.0f}, {0.75f, 1.5f, 1.0f}, {0.875f, 1.75f, 0.5f},
	             {1.0f, 2.0f, 0.0f}};
	for (const auto& c : cases)
	{
		// At time 0.875 the progress is 1.75. The fade covers 1.5 to 2, so half of the opacity is
		// left. At time 1 the text is transparent but not finished, since finishing needs a time
		// past the end.
		text.SetTime(c.time);
		EXPECT_FLOAT_EQ(text.GetTime(), c.time);
		EXPECT_FLOAT_EQ(text.GetProgress(), c.progress) << c.time;
		EXPECT_NEAR(text.GetAlpha(), c.opacity, 1e-5f) << c.time;
		EXPECT_FALSE(text.IsFinished()) << c.time;
	}
	// Past the end the progress stays at the duration, and the text stays finished.
	text.Advance(5.0f);
	// Time 1 + 5 = 6 would give a progress of 12, which is held at the duration of 2.
	EXPECT_FLOAT_EQ(text.GetProgress(), 2.0f);
	EXPECT_TRUE(text.IsFinished());
	text.SetTime(0.1f);
	EXPECT_TRUE(text.IsFinished());
	// The text of the block, or the whole block, can be replaced.
	text.SetMapText("-250");
	EXPECT_EQ(text.GetTextBlock().GetText(), "-250");
	// Replacing the text alone leaves the format the block took from the type; replacing the
	// block, as below, changes both.
	EXPECT_EQ(text.GetTextBlock().GetFormat(), type.GetTextBlock().GetFormat());
	text.SetTextBlock(CTextBlock("vic_18", 0, 0, 0, 0, "other", CColor(), 1));
	EXPECT_EQ(text.GetTextBlock().GetText(), "other");
	EXPECT_EQ(text.GetTextBlock().GetFormat(), 1);
}

TEST_F(AnimatedMapText, ObjectiveLabelsStandStillAtTheTypesOffsetFullyOpaque)
{
	CCurrentFolder folder(ZORV_DATA);
	m_pGraphics->ReadDefinitionFile("interface/messages.gfx");
	for (const char* name : {"MapObjective", "MapObjectiveOther"})
	{
		auto* type = dynamic_cast<CAnimatedMapTextType*>(m_pGraphics->FindObjectType(name));
		ASSERT_NE(type, nullptr) << name;
		EXPECT_EQ(type->GetTextBlock().GetFont(), CAnimatedMapText::FONT_NAME);
		// An objective's label: start 9, duration 10, fixed: time = 9 / (10 x speed).
		CAnimatedMapText label(type, m_pGraphics.get(), 0, type->GetTextBlock(), 10.0f, 9.0f, true);
		// The start value is turned into a time by dividing by duration x speed, so the progress
		// read back is 9 again.
		EXPECT_FLOAT_EQ(label.GetTime(), 9.0f / (10.0f * type->GetSpeed())) << name;
		EXPECT_FLOAT_EQ(label.GetProgress(), 9.0f) << name;
		// For a rising text these times would run from the start to far past the end. The label
		// must show the same opacity, height and scale at each of them.
		for (float time : {0.0f, 95.0f, 1000.0f})
		{
			label.SetTime(time);
			EXPECT_EQ(label.GetAlpha(), 1.0f);
			EXPECT_EQ(label.GetTextPosition().y, type->GetPosition().y);
			EXPECT_EQ(label.GetTextScale(), type->GetScale());
		}
	}
	EXPECT_NE(m_pGraphics->GetBitmapFont(CAnimatedMapText::FONT_NAME), nullptr);
}
} // namespace
