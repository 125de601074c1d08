// Gadget types with parent inheritance, read from tests/fixtures/gui/gadgettypes.gui:
// the overlapping-elements box type's keys and defaults, a drop-down menu type's parent
// chain (its position from the grandparent, a chain that loops), the key accessors, and
// the 3D button type's set keys.

#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "gui/gui.h"
#include "gui/overlappingbox.h"
#include "gui/overlappingboxtype.h"
#include "gui/threedbutton.h"

#include "../common/logcapture.h"
#include "guitesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class GadgetTypes : public ::testing::Test
{
protected:
	void Read(bool resolve = true)
	{
		const std::string path = GuiFixture("gadgettypes.gui");
		CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
		m_Gui.ReadDefinitionFile(reader);
		if (resolve)
			m_Gui.ResolveTypes();
	}
	template <class T>
	T* Find(const char* name)
	{
		auto* type = dynamic_cast<T*>(m_Gui.FindType(name));
		EXPECT_NE(type, nullptr) << name;
		return type;
	}
	CCapturedLog m_Log;
	CGui m_Gui;
};
} // namespace

TEST_F(GadgetTypes, BoxTypesReadTheirKeysWithTheirDefaults)
{
	Read();
	const struct
	{
		const char* name;
		std::pair<int, int> position;
		std::pair<int, int> size;
		int orientation;
		int format;
		int spacing;
	} cases[] = {
	    {"gt_box", {12, 34}, {300, 40}, ORIENTATION_LOWER_RIGHT, COverlappingElementsBox::ALIGN_CENTRE, 4},
	    // An orientation outside the list is 0; a format outside it, or none, is left (2).
	    {"gt_box_defaults", {0, 0}, {0, 0}, ORIENTATION_UPPER_LEFT, COverlappingElementsBox::ALIGN_LEFT, 1},
	    {"gt_box_centre", {0, 0}, {0, 0}, ORIENTATION_UPPER_LEFT, COverlappingElementsBox::ALIGN_CENTRE, 2},
	};
	for (const auto& c : cases)
	{
		auto* type = Find<COverlappingElementsBoxType>(c.name);
		ASSERT_NE(type, nullptr);
		EXPECT_EQ(type->GetPosition(), c.position) << c.name;
		EXPECT_EQ(type->GetSize(), c.size) << c.name;
		EXPECT_EQ(type->GetOrientation(), c.orientation) << c.name;
		EXPECT_EQ(type->GetFormat(), c.format) << c.name;
		EXPECT_EQ(type->GetSpacing(), c.spacing) << c.name;
		EXPECT_EQ(type->GetFileName(), CString(GuiFixture("gadgettypes.gui").c_str())) << c.name;
	}
	EXPECT_EQ(ORIENTATION_UPPER_LEFT, 0);
	EXPECT_EQ(COverlappingElementsBox::ALIGN_LEFT, 2);
	// The type makes its box.
	SGuiCreation creation;
	creation.kind = GUI_KIND_OVERLAPPING_ELEMENTS_BOX;
	creation.gui = &m_Gui;
	std::unique_ptr<CGuiObject> box(Find<COverlappingElementsBoxType>("gt_box")->CreateGuiObject(creation));
	EXPECT_NE(dynamic_cast<COverlappingElementsBox*>(box.get()), nullptr);
	// Keys a type does not know, a nested block among them, are reported and skipped
	// whole: the reading goes on after them.
	int unexpected = 0;
	for (const auto& line : m_Log.Lines())
		if (line.m_Text.find("Unexpected") != std::string::npos)
			++unexpected;
	EXPECT_EQ(unexpected, 2);
	EXPECT_EQ(m_Gui.FindType("gt_nested"), nullptr);
	EXPECT_EQ(Find<CDropDownMenuType>("gt_child")->GetPriority(), 1.5f);
}

TEST_F(GadgetTypes, ADropDownMenuTakesWhatItLeavesUnsetFromItsParentChain)
{
	Read(false);
	auto* child = Find<CDropDownMenuType>("gt_child");
	ASSERT_NE(child, nullptr);
	const int position = GetOrAddKeywordId("position");
	EXPECT_FALSE(child->IsKeySet(position));
	EXPECT_TRUE(child->IsKeySet(GetOrAddKeywordId("dropDown")));
	EXPECT_TRUE(child->IsKeySet(GetOrAddKeywordId("priority")));
	EXPECT_FALSE(child->IsKeySet(GetOrAddKeywordId("spacing")));
	EXPECT_TRUE(std::holds_alternative<std::monostate>(child->GetKeyValue(GetOrAddKeywordId("spacing"))));
	m_Gui.ResolveTypes();
	// The parent leaves the position unset too: it comes from the grandparent. The
	// heading is not inherited, and an orientation text outside the list is 0.
	EXPECT_EQ(child->GetPosition(), (std::pair<int, int>{40, 60}));
	EXPECT_TRUE(child->GetHeading().IsEmpty());
	EXPECT_EQ(child->GetOrientation(), ORIENTATION_UPPER_LEFT);
	EXPECT_EQ(Find<CDropDownMenuType>("gt_grandparent")->GetOrientation(), ORIENTATION_CENTER_DOWN);
	EXPECT_EQ(Find<CDropDownMenuType>("gt_parent")->GetPosition(), (std::pair<int, int>{40, 60}));
	EXPECT_EQ(Find<CDropDownMenuType>("gt_parent")->GetOrientationName(), "UPPER_LEFT");
	// A chain that loops without passing through the type itself ends, leaving the keys
	// unset.
	auto* loop = Find<CDropDownMenuType>("gt_loop_a");
	ASSERT_NE(loop, nullptr);
	EXPECT_FALSE(loop->IsKeySet(position));
	EXPECT_EQ(loop->GetPosition(), (std::pair<int, int>{0, 0}));
	// Values copy between types by key; a value of another kind changes nothing.
	loop->SetKeyValue(position, child->GetKeyValue(position));
	EXPECT_EQ(loop->GetPosition(), (std::pair<int, int>{40, 60}));
	loop->SetKeyValue(position, CGuiKeyValue(CString("text")));
	EXPECT_EQ(loop->GetPosition(), (std::pair<int, int>{40, 60}));
	loop->SetKeyValue(GetOrAddKeywordId("background"), CGuiKeyValue(CString("GFX_menu")));
	EXPECT_EQ(loop->GetBackground(), "GFX_menu");
	// Child types are found by name and resolved with their menu.
	auto* nested = new CDropDownMenuType();
	nested->SetName("gt_child_menu");
	nested->SetKeyValue(GetOrAddKeywordId("parent"), CGuiKeyValue(CString("gt_grandparent")));
	child->AddChildType(nested);
	EXPECT_EQ(child->FindChildType("gt_child_menu"), nested);
	EXPECT_EQ(child->FindChildType("none"), nullptr);
	m_Gui.ResolveTypes();
	EXPECT_EQ(nested->GetPosition(), (std::pair<int, int>{40, 60}));
}

TEST_F(GadgetTypes, A3dButtonPositionOfMinusOneIsUnsetAndInherited)
{
	Read(false);
	auto* globe = Find<C3dButtonType>("gt_globe");
	ASSERT_NE(globe, nullptr);
	EXPECT_FALSE(globe->IsKeySet(GetOrAddKeywordId("position")));
	EXPECT_TRUE(globe->IsKeySet(GetOrAddKeywordId("3dposition")));
	EXPECT_TRUE(globe->IsKeySet(GetOrAddKeywordId("textureFile")));
	EXPECT_FALSE(globe->IsKeySet(GetOrAddKeywordId("buttonMesh")));
	EXPECT_FALSE(globe->IsKeySet(GetOrAddKeywordId("spacing")));
	EXPECT_EQ(std::get<CString>(globe->GetKeyValue(GetOrAddKeywordId("parent"))), "gt_globe_base");
	m_Gui.ResolveTypes();
	EXPECT_EQ(globe->GetPosition(), (std::pair<int, int>{100, 200}));
	EXPECT_EQ(globe->GetMesh(), "base_mesh");
	const CGuiKeyValue position = globe->GetKeyValue(GetOrAddKeywordId("position"));
	EXPECT_EQ(position, CGuiKeyValue(std::pair<int, int>(100, 200)));
}
