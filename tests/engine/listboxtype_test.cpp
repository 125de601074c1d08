// List box types from ".gui" files, their inheritance, and the scroll bar's value and
// parts.

#include "gui/listboxtype.h"

#include "core/ternary.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "gui/gui.h"
#include "gui/listbox.h"
#include "gui/scrollbar.h"
#include "gui/windowtype.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using SPoint = CGuiListboxType::SPoint;

// Gives each test a fresh CGui filled from the list box fixture file with its parents already
// resolved. What Find answers is therefore the type after inheritance, not the block as it was
// written.
class ListboxTypes : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const CString path = CString(std::string(ZORV_FIXTURES) + "/listbox/listboxes.gui");
		CReader reader(std::make_unique<CTextLexer>(path), path);
		m_Gui.ReadDefinitionFile(reader);
		// Resolving has to wait until the whole file is read. In the cycle fixture at least one
		// type names a parent that comes after it, so the parents could not be looked up block by
		// block.
		m_Gui.ResolveTypes();
	}
	const CGuiListboxType* Find(const char* name) const
	{
		// The result is null both for an unknown name and for a type of another kind, so the tests
		// assert on it before they use it.
		return dynamic_cast<const CGuiListboxType*>(m_Gui.FindType(name));
	}
	CGui m_Gui;
};

// A scroll bar part: a GUI object that only keeps its shown flag and name.
class CPart : public CGuiObject
{
public:
	CPart() : CGuiObject(nullptr, nullptr) {}
	void HandleInput(CInputEvent&, CMouse*) override {}
	void Update(CMouse*) override {}
	// Show and Hide only set the flag, so IsShown on a part tells whether the scroll bar passed
	// the call on.
	void Show() override { SetShown(true); }
	void Hide() override { SetShown(false); }
};
} // namespace

// Matching is exact: lower case or a trailing blank is enough to miss. A miss gives 0, the same
// index as UPPER_LEFT, so the result alone cannot tell a bad name from that corner.
TEST(ListboxOrientation, NamesGiveTheirIndexExactly)
{
	struct SCase
	{
		const char* text;
		int index;
	};
	const SCase cases[] = {{"UPPER_LEFT", 0}, {"UPPER_RIGHT", 1}, {"LOWER_LEFT", 2},  {"LOWER_RIGHT", 3},
	                       {"CENTER", 4},     {"CENTER_UP", 5},   {"CENTER_DOWN", 6}, {"center", 0},
	                       {"", 0},           {"CENTER_DOWN ", 0}};
	for (const SCase& test : cases)
		EXPECT_EQ(ParseOrientation(test.text), test.index) << test.text;
}

TEST_F(ListboxTypes, ChildrenTakeUnsetKeysUpTheWholeChain)
{
	const CGuiListboxType* leaf = Find("leaf_list");
	ASSERT_NE(leaf, nullptr);
	EXPECT_STREQ(leaf->GetKindName(), "listBoxType");
	// A zero coordinate counts as unset: (0, 40) becomes the grandparent's (10, 50).
	EXPECT_EQ(leaf->GetPosition(), (SPoint{10, 50}));
	EXPECT_EQ(leaf->GetSize(), (SPoint{300, 200}));
	EXPECT_EQ(leaf->GetBorderSize(), (SPoint{4, 6}));
	// The nearest parent that sets a key gives it.
	EXPECT_EQ(leaf->GetBackground(), "GFX_middle_bg");
	// "orientation" always counts as set, "step" is never copied, and keys outside the
	// required ones stay the type's own.
	EXPECT_EQ(leaf->GetOrientationIndex(), 0);
	// The base list has step 3 and orientation 6 (checked below), so a copy of either would show
	// here in place of 7 and 0.
	EXPECT_EQ(leaf->GetStep(), 7);
	EXPECT_TRUE(leaf->GetDropDown().IsEmpty());
	EXPECT_EQ(leaf->GetScrollbarType(), "list_slider");
	EXPECT_EQ(leaf->GetMemberName(), "rows");
	EXPECT_EQ(leaf->GetOffset(), (SPoint{2, 3}));
	EXPECT_TRUE(leaf->IsHorizontal());
	EXPECT_FLOAT_EQ(leaf->GetPriority(), 0.0f);
	// "horizontal" is inherited; a child that says "no" keeps its own.
	ASSERT_NE(Find("row_list"), nullptr);
	EXPECT_TRUE(Find("row_list")->IsHorizontal());
	ASSERT_NE(Find("column_list"), nullptr);
	EXPECT_FALSE(Find("column_list")->IsHorizontal());
	EXPECT_FALSE(Find("middle_list")->IsHorizontal());

	const CGuiListboxType* base = Find("base_list");
	ASSERT_NE(base, nullptr);
	EXPECT_EQ(base->GetStep(), 3) << "\"spacing\" sets the step";
	EXPECT_EQ(base->GetOrientationIndex(), 6);
	EXPECT_FLOAT_EQ(base->GetPriority(), 2.5f);
	// The base stores a step of 3 and still reports an unset key, so a true answer does not prove
	// that a value is missing.
	EXPECT_TRUE(base->HasUnsetRequiredKeys()) << "the step never counts as set";
}

// The parents are walked in SetUp, so a walk that never ended would hang there, before the first
// line of this body.
TEST_F(ListboxTypes, ACycleOfParentsAndAMissingParentEndTheWalk)
{
	const CGuiListboxType* b = Find("cycle_b");
	const CGuiListboxType* c = Find("cycle_c");
	ASSERT_NE(b, nullptr);
	ASSERT_NE(c, nullptr);
	// The walk ends when it comes back to b; each took what the other set.
	EXPECT_EQ(b->GetBackground(), "GFX_cycle");
	EXPECT_EQ(b->GetPosition(), (SPoint{1, 2}));
	EXPECT_EQ(c->GetPosition(), (SPoint{1, 2}));
	// "heading" is no required key: it is not taken over.
	EXPECT_TRUE(b->GetHeading().IsEmpty());
	EXPECT_EQ(c->GetHeading(), "GFX_heading");

	const CGuiListboxType* orphan = Find("orphan_list");
	ASSERT_NE(orphan, nullptr);
	EXPECT_EQ(orphan->GetPosition(), (SPoint{5, 5}));
	// With no parent to be found, the size that was not filled stays at zero and the position
	// stays the type's own.
	EXPECT_EQ(orphan->GetSize(), (SPoint{0, 0}));
}

TEST_F(ListboxTypes, WindowChildrenInheritFromTheirSiblingsAndBuildAListBox)
{
	// Find answers only list box types, so the window is looked up in m_Gui directly; its children
	// are then reached through the window.
	auto* window = dynamic_cast<CWindowType*>(m_Gui.FindType("list_window"));
	ASSERT_NE(window, nullptr);
	auto* inner = dynamic_cast<CGuiListboxType*>(window->FindChildType("inner_list"));
	ASSERT_NE(inner, nullptr);
	EXPECT_EQ(inner->GetSize(), (SPoint{120, 80}));
	EXPECT_EQ(inner->GetPosition(), (SPoint{8, 9}));
	EXPECT_EQ(inner->GetBackground(), "GFX_inner");
	EXPECT_EQ(inner->GetOrientationIndex(), 3);
	const auto& names = window->GetNames(CWindowType::LIST_LISTBOX);
	EXPECT_EQ(names.size(), 2u);

	SGuiCreation creation;
	creation.kind = GUI_KIND_LISTBOX;
	creation.gui = &m_Gui;
	// The caller owns the object that is made, hence the unique_ptr.
	std::unique_ptr<CGuiObject> made(inner->CreateGuiObject(creation));
	auto* listbox = dynamic_cast<CGuiListbox*>(made.get());
	ASSERT_NE(listbox, nullptr);
	EXPECT_EQ(listbox->GetName(), "inner_list");
	EXPECT_EQ(listbox->GetType(), inner);
	EXPECT_EQ(listbox->GetPosition(), (std::pair<int16_t, int16_t>{8, 9}));
	EXPECT_EQ(listbox->GetSize(), (std::pair<int, int>{120, 80}));
	EXPECT_EQ(listbox->GetOrientation(), 3);

	// Only the kind changes in the otherwise working creation record, so the null result below can
	// come from nothing else.
	creation.kind = GUI_KIND_BUTTON;
	EXPECT_EQ(inner->CreateGuiObject(creation), nullptr);
}

// A type built without any file counts "orientation" alone as set. An unknown key is answered as
// unset, like a known one without a value.
TEST(ListboxTypeKeys, SetKeysAndCopies)
{
	CGuiListboxType empty;
	struct SCase
	{
		const char* key;
		bool set;
	};
	const SCase cases[] = {{"size", false},  {"position", false}, {"borderSize", false}, {"orientation", true},
	                       {"priority", false}, {"parent", false}, {"background", false}, {"step", false},
	                       {"offset", false}, {"unknown", false}};
	for (const SCase& test : cases)
		EXPECT_EQ(empty.IsKeySet(test.key), test.set) << test.key;
	EXPECT_TRUE(empty.HasUnsetRequiredKeys());
}

// The value is multiplied by 1000 and rounded to the nearest whole number: 0.4996 gives 499.6 and
// is stored as 500, 0.4994 gives 499.4 and is stored as 499. Values below 0 and above 1 are kept,
// as -250 and 2000 show.
TEST(Scrollbar, ValuesAreStoredInThousandths)
{
	CScrollbar bar(nullptr, nullptr);
	struct SCase
	{
		float value;
		int stored;
	};
	const SCase cases[] = {{0.4996f, 500}, {0.4994f, 499}, {0.0f, 0}, {1.0f, 1000}, {-0.25f, -250}, {2.0004f, 2000}};
	for (const SCase& test : cases)
	{
		bar.SetValue(test.value, false);
		EXPECT_EQ(bar.GetStoredValue(), test.stored) << test.value;
	}
	EXPECT_FALSE(bar.GetValueInterface().WasLastNotified());
	// Reapplying keeps the stored 2000 but sends it with the notify flag on, where SetValue above
	// was told not to notify.
	bar.ReapplyValue();
	EXPECT_TRUE(bar.GetValueInterface().WasLastNotified());
	EXPECT_EQ(bar.GetStoredValue(), 2000);

	// The range is given in thousandths while the getters answer fractions, so a step of 125 reads
	// back as 0.125.
	bar.SetRange(-500, 2500, 125);
	EXPECT_FLOAT_EQ(bar.GetMinValue(), -0.5f);
	EXPECT_FLOAT_EQ(bar.GetMaxValue(), 2.5f);
	EXPECT_FLOAT_EQ(bar.GetStep(), 0.125f);

	// A value interface of the caller's receives the value and the notify flag.
	CScrollValue own;
	// The bar works on a pointer to the caller's object; "own" is declared first and so outlives
	// the bar.
	CScrollbar shared(nullptr, nullptr, &own);
	shared.SetValue(0.75f, true);
	EXPECT_EQ(own.GetValue(), 750);
	EXPECT_TRUE(own.WasLastNotified());
}

TEST(Scrollbar, PartsFollowTheBarAndTheTrackLengthLeavesRoomForTheSlider)
{
	CScrollbar bar(nullptr, nullptr);
	CPart slider, track, left, right, extra1, extra2;
	// Rectangles are x, y, width, height. The bar gets plain pointers to parts that live on this
	// test's stack.
	bar.SetPart(CScrollbar::PART_SLIDER, &slider, {0, 0, 20, 16});
	bar.SetPart(CScrollbar::PART_TRACK, &track, {0, 0, 200, 16});
	bar.SetPart(CScrollbar::PART_LOWER_ARROW, &left, {0, 0, 16, 16});
	bar.SetPart(CScrollbar::PART_UPPER_ARROW, &right, {184, 0, 16, 16});
	bar.SetPart(CScrollbar::PART_EXTRA_1, &extra1, {});
	bar.SetPart(CScrollbar::PART_EXTRA_2, &extra2, {});
	// The upper arrow starts at x = 184; less 16 for the lower arrow and 20 for the slider's
	// width, 148 units are left for the slider to travel.
	EXPECT_EQ(bar.GetHorizontalTrackLength(), 184 - 16 - 20);
	// Down the y axis both arrows start at 0, so the same sum is 0 - 16 - 16 = -32, which is
	// raised to 0.
	EXPECT_EQ(bar.GetVerticalTrackLength(), 0) << "never below 0";
	EXPECT_EQ(bar.GetSlider(), &slider);

	bar.SetName("volume");
	for (CGuiObject* part : {&slider, &track, &left, &right, &extra1, &extra2})
		EXPECT_EQ(part->GetName(), "volume");
	bar.Show();
	EXPECT_TRUE(extra2.IsShown());
	bar.Hide();
	EXPECT_FALSE(bar.IsShown());
	EXPECT_FALSE(slider.IsShown());
	EXPECT_FALSE(extra1.IsShown());
	bar.Show();
	// Close hides the track but keeps its pointer, while both extra parts are dropped from the
	// bar.
	bar.Close();
	EXPECT_TRUE(bar.IsClosed());
	EXPECT_FALSE(track.IsShown());
	EXPECT_EQ(bar.GetPart(CScrollbar::PART_EXTRA_1), nullptr);
	EXPECT_EQ(bar.GetPart(CScrollbar::PART_EXTRA_2), nullptr);
	EXPECT_EQ(bar.GetPart(CScrollbar::PART_TRACK), &track);

	// Without arrows the track's own ends bound the slider.
	CScrollbar plain(nullptr, nullptr);
	plain.SetPart(CScrollbar::PART_TRACK, &track, {10, 30, 16, 100});
	plain.SetPart(CScrollbar::PART_SLIDER, &slider, {10, 30, 16, 24});
	// The track is 100 high and the slider 24, which leaves 76.
	EXPECT_EQ(plain.GetVerticalTrackLength(), 76);
}

TEST(Scrollbar, HoverAndUserChanges)
{
	CScrollbar bar(nullptr, nullptr);
	EXPECT_FALSE(bar.IsSliderHovered());
	bar.SetSliderHover(true);
	EXPECT_TRUE(bar.IsSliderHovered());
	bar.SetSliderHover(false);
	EXPECT_EQ(bar.GetSliderState(), CScrollbar::STATE_UP);
	bar.SetSliderState(CScrollbar::STATE_DISABLED);
	bar.SetSliderHover(true);
	EXPECT_EQ(bar.GetSliderState(), CScrollbar::STATE_DISABLED);
	// The slider goes back to its normal state first, so that the next refusal is due to the
	// disabled bar and not to a disabled slider.
	bar.SetSliderState(CScrollbar::STATE_UP);
	bar.SetEnabled(false);
	bar.SetSliderHover(true);
	EXPECT_FALSE(bar.IsSliderHovered());

	// Taking the flag also clears it: one mark gives one true answer, and the next call is false
	// again.
	EXPECT_FALSE(bar.TakeUserChanged());
	bar.MarkUserChanged();
	EXPECT_TRUE(bar.TakeUserChanged());
	EXPECT_FALSE(bar.TakeUserChanged());
}
