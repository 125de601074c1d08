// The military views side by side on the playing screen of the sample game (Germany, on the
// null device): the scenes of the screenshots under Xvfb, checked through the windows'
// places and the null back end's draw log. The army side menu unfolded, two rows of the
// selection and the land orders view stand apart and are all drawn; so do the single unit
// panel and the order-of-battle browser its button opens, and the panel and the brigade view
// of one of its sub-units.
#include "viewscene.h"

#include "country/country.h"
#include "graphics/graphics.h"
#include "graphics/nullbackend.h"
#include "graphics/texturehandler.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "map/province.h"
#include "militaryviews/brigadeview.h"
#include "militaryviews/landordersview.h"
#include "militaryviews/oobbrowser.h"
#include "militaryviews/sidemenuforces.h"
#include "militaryviews/singleunitpanel.h"
#include "militaryviews/subunitentry.h"
#include "militaryviews/unitview.h"
#include "panels/outliner.h"
#include "orders/order.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct SViewRect
{
	std::string name;
	int left, top, right, bottom;
};

SViewRect RectOf(const std::string& name, const CGuiObject* object)
{
	const auto* window = dynamic_cast<const CFixedWindow*>(object);
	EXPECT_NE(window, nullptr) << name;
	if (window == nullptr)
		return {name, 0, 0, 0, 0};
	const std::pair<int16_t, int16_t> at = window->GetPosition();
	const std::pair<int16_t, int16_t> size = window->GetSize();
	return {name, at.first, at.second, at.first + size.first, at.second + size.second};
}

// Every pair of the rectangles lies apart.
void ExpectApart(const std::vector<SViewRect>& rects)
{
	for (size_t a = 0; a < rects.size(); ++a)
		for (size_t b = a + 1; b < rects.size(); ++b)
		{
			const SViewRect& one = rects[a];
			const SViewRect& two = rects[b];
			const bool apart = one.right <= two.left || two.right <= one.left || one.bottom <= two.top ||
			                   two.bottom <= one.top;
			EXPECT_TRUE(apart) << one.name << " (" << one.left << "," << one.top << ")-(" << one.right << ","
			                   << one.bottom << ") overlaps " << two.name << " (" << two.left << "," << two.top
			                   << ")-(" << two.right << "," << two.bottom << ")";
		}
}

// The box a text gadget draws its text in, on the screen.
SViewRect RectOfText(const std::string& name, const CInstantTextBox* box)
{
	EXPECT_NE(box, nullptr) << name;
	if (box == nullptr || box->GetTextObject() == nullptr)
		return {name, 0, 0, 0, 0};
	const CTextObject& text = *box->GetTextObject();
	const std::pair<float, float> corner = text.GetScreenCorner();
	const int left = static_cast<int>(corner.first);
	const int top = static_cast<int>(corner.second);
	return {name, left, top, left + text.GetBoxWidth(), top + text.GetBoxHeight()};
}

class MilitaryLayout : public MilitaryViews::CViewScene
{
protected:
	// The texture loaded from the picture file of that name.
	CTexture* Texture(const char* file) const
	{
		const CTextureHandler& handler = m_pFixture->Graphics()->GetTextureHandler();
		for (int index = 0; index < CTextureHandler::SLOT_COUNT; ++index)
			if (CTexture* loaded = handler.GetTexture(index);
			    loaded != nullptr && handler.GetTextureName(index).GetStdString().find(file) != std::string::npos)
				return loaded;
		return nullptr;
	}
	// The draws of the next frame that take the picture (on the texture stage, or as a
	// parameter of the interface's effect).
	int DrawsOfNextFrame(const std::vector<const char*>& files, std::vector<int>& counts)
	{
		Fixture().Backend().EnableDrawLog(true);
		Fixture().Backend().ClearDrawLog();
		Fixture().RunFrames(1);
		counts.assign(files.size(), 0);
		for (size_t index = 0; index < files.size(); ++index)
		{
			CTexture* picture = Texture(files[index]);
			EXPECT_NE(picture, nullptr) << files[index];
			for (const SNullDraw& draw : Fixture().Backend().GetDrawLog())
				if (picture != nullptr &&
				    (draw.texture == picture ||
				     std::any_of(draw.effectTextures.begin(), draw.effectTextures.end(),
				                 [picture](const auto& parameter) { return parameter.second == picture; })))
					++counts[index];
		}
		const int total = static_cast<int>(Fixture().Backend().GetDrawLog().size());
		Fixture().Backend().EnableDrawLog(false);
		return total;
	}
	std::vector<CUnit*> ArmiesIn(int province)
	{
		std::vector<CUnit*> armies;
		for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
			if (unit->IsArmy() && unit->GetLocationProvince() != nullptr && unit->GetLocationProvince()->GetId() == province)
				armies.push_back(unit);
		return armies;
	}
};
}  // namespace

// The army side menu with its first row unfolded, two armies of Berlin selected (their rows
// on the multi-unit bar, moved right of the menu) and the land orders view for Baden: no
// two of them overlap, and each is drawn (the menu's rows, the rows' bars, the view's four
// boxes).
TEST_F(MilitaryLayout, TheSideMenuTheRowsAndTheLandOrdersViewStandApart)
{
	constexpr int BERLIN = 14;
	constexpr int BADEN = 16;
	Screen().ToggleSideMenu(1);
	Fixture().RunFrames(1);
	auto* menu = dynamic_cast<CSideMenuForces*>(Screen().GetSideMenu(1));
	ASSERT_NE(menu, nullptr);
	ASSERT_NE(menu->GetList(), nullptr);
	ASSERT_FALSE(menu->GetList()->GetItems().IsEmpty());
	CStandardlistboxItem* first = menu->GetList()->GetItems().GetHeadData();
	ClickOn(first->GetRowWindow()->GetButton(CString("expand")));
	Fixture().RunFrames(1);
	const int rows = menu->GetList()->GetItemCount();
	EXPECT_GT(rows, 1);

	std::vector<CUnit*> armies = ArmiesIn(BERLIN);
	ASSERT_GE(armies.size(), 2u);
	armies.resize(2);
	for (CUnit* army : armies)
		Screen().AddToSelection(army);
	Fixture().RunFrames(1);
	CProvince* baden = CProvince::FindById(BADEN);
	ASSERT_TRUE(CMoveOrder(armies[0], baden).IsTargetValid());
	Screen().OpenOrdersPanel(armies[0], baden, COrdersView::LAND);
	Fixture().RunFrames(1);
	ASSERT_TRUE(Screen().IsSideMenuOpen());
	auto* view = dynamic_cast<CLandOrdersView*>(Screen().GetOrdersView());
	ASSERT_NE(view, nullptr);
	ASSERT_EQ(Screen().GetUnitRows().size(), 2u);

	std::vector<SViewRect> rects{RectOf("side menu", menu->GetWindow()), RectOf("orders view", view->GetWindow())};
	const SViewRect bar = RectOf("multi-unit bar", Screen().GetMultiUnitPanel());
	rects.push_back(bar);
	for (const std::unique_ptr<CUnitView>& row : Screen().GetUnitRows())
	{
		ASSERT_TRUE(row->IsShown());
		// The rows stand on the bar.
		const SViewRect place = RectOf("row", row->GetRow());
		EXPECT_GE(place.left, bar.left);
		EXPECT_LE(place.right, bar.right);
		EXPECT_GE(place.top, bar.top);
		EXPECT_LE(place.bottom, bar.bottom);
		rects.push_back({"row of " + row->GetUnit()->GetName().GetStdString(), place.left, place.top, place.right,
		                 place.bottom});
	}
	// The rows lie on the bar, which is no overlap: only the views are compared.
	ExpectApart({rects[0], rects[1], rects[2]});
	ExpectApart({rects[0], rects[1], rects[3], rects[4]});

	std::vector<int> counts;
	EXPECT_GT(DrawsOfNextFrame({"sidemenu_row.tga", "unitpanel_strength.tga", "orders_check.tga"}, counts), 0);
	EXPECT_GE(counts[0], rows);  // each row's frame, at least
	EXPECT_EQ(counts[1], 2);  // each row's strength bar
	EXPECT_EQ(counts[2], 4);  // three entries and the arrive-together box
}

// One army selected: the single unit panel along the left edge; its "oob_button" opens the
// browser, and the panel stands right of it; both are drawn.
TEST_F(MilitaryLayout, TheSingleUnitPanelStandsBesideTheBrowser)
{
	std::vector<CUnit*> armies = ArmiesIn(14);
	ASSERT_FALSE(armies.empty());
	Fixture().SelectOnly({armies[0]});
	CSingleUnitPanel& panel = Screen().GetSingleUnitPanel();
	ASSERT_TRUE(panel.IsShown());
	ClickOn(panel.GetWindow()->GetButton(CString("oob_button")));
	COOBBrowser& browser = Screen().GetOOBBrowser();
	ASSERT_TRUE(browser.IsShown());
	ExpectApart({RectOf("browser", browser.GetWindow()), RectOf("single unit panel", panel.GetWindow())});
	std::vector<int> counts;
	// The browser's rows in view take the side menus' row picture.
	EXPECT_GT(DrawsOfNextFrame({"sidemenu_row.tga", "unitpanel_strength.tga"}, counts), 0);
	EXPECT_GE(counts[0], static_cast<int>(browser.GetRows().size()));
	// The panel's row of its unit, and one a sub-unit in its block.
	EXPECT_EQ(counts[1], 1 + armies[0]->GetSubUnitCount());
}

// The paused game's label and the network game's pause box below the top bar stand clear
// of the widest left column (the browser with the single unit panel beside it, whose title
// bar with its "oob_button" covered the label), of a side menu with the panel beside it,
// and of the outliner.
TEST_F(MilitaryLayout, ThePauseTextsStandClearOfTheLeftColumnAndTheOutliner)
{
	std::vector<CUnit*> armies = ArmiesIn(14);
	ASSERT_FALSE(armies.empty());
	Fixture().SelectOnly({armies[0]});
	CSingleUnitPanel& panel = Screen().GetSingleUnitPanel();
	ASSERT_TRUE(panel.IsShown());
	// A network game paused by a player: the label and the box with the player's name.
	Screen().TogglePause();
	Screen().SetMultiplayer(true);
	Screen().SetPauseText(false, CString("Anna"));
	Fixture().RunFrames(1);
	ASSERT_TRUE(Screen().GetPauseText(0)->IsShown());
	ASSERT_TRUE(Screen().GetPauseText(1)->IsShown());
	std::vector<SViewRect> rects{RectOfText("pause label", Screen().GetPauseText(0)),
	                            RectOfText("network pause box", Screen().GetPauseText(1))};
	if (COutLiner* outliner = Screen().GetOutLiner(); outliner != nullptr && outliner->GetWindow() != nullptr)
		rects.push_back(RectOf("outliner", outliner->GetWindow()));
	ClickOn(panel.GetWindow()->GetButton(CString("oob_button")));
	ASSERT_TRUE(Screen().GetOOBBrowser().IsShown());
	std::vector<SViewRect> beside = rects;
	beside.push_back(RectOf("browser", Screen().GetOOBBrowser().GetWindow()));
	beside.push_back(RectOf("single unit panel", panel.GetWindow()));
	ExpectApart(beside);

	// The army menu with the panel beside it.
	ClickOn(panel.GetWindow()->GetButton(CString("oob_button")));
	Screen().ToggleSideMenu(1);
	Fixture().RunFrames(1);
	Fixture().SelectOnly({armies[0]});
	ASSERT_TRUE(panel.IsShown());
	ASSERT_TRUE(Screen().IsSideMenuOpen());
	std::vector<SViewRect> withMenu = rects;
	withMenu.push_back(RectOf("side menu", Screen().GetSideMenu(1)->GetWindow()));
	withMenu.push_back(RectOf("single unit panel", panel.GetWindow()));
	ExpectApart(withMenu);
	Screen().SetMultiplayer(false);
}

// The network game's pause box and the pause label stand clear of each orders view: the
// air orders view's top strip lay under the box.
TEST_F(MilitaryLayout, ThePauseTextsStandClearOfTheOrdersViews)
{
	CUnit* air = nullptr;
	CUnit* navy = nullptr;
	for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
	{
		if (air == nullptr && unit->IsAir() && unit->GetLocationProvince() != nullptr)
			air = unit;
		if (navy == nullptr && unit->IsNavy() && unit->GetLocationProvince() != nullptr)
			navy = unit;
	}
	std::vector<CUnit*> armies = ArmiesIn(14);
	ASSERT_FALSE(armies.empty());
	ASSERT_NE(air, nullptr);
	ASSERT_NE(navy, nullptr);
	Screen().TogglePause();
	Screen().SetMultiplayer(true);
	Screen().SetPauseText(false, CString("Anna"));
	const struct
	{
		CUnit* unit;
		int type;
		const char* name;
	} views[] = {{air, COrdersView::AIR, "air orders view"},
	             {navy, COrdersView::NAVAL, "naval orders view"},
	             {armies[0], COrdersView::LAND, "land orders view"}};
	for (const auto& view : views)
	{
		Screen().CloseOrdersPanel();
		Fixture().SelectOnly({view.unit});
		Screen().OpenOrdersPanel(view.unit, CProvince::FindById(16), view.type);
		Fixture().RunFrames(1);
		ASSERT_NE(Screen().GetOrdersView(), nullptr) << view.name;
		ASSERT_TRUE(Screen().GetPauseText(1)->IsShown()) << view.name;
		ExpectApart({RectOfText("pause label", Screen().GetPauseText(0)),
		             RectOfText("network pause box", Screen().GetPauseText(1)),
		             RectOf(view.name, Screen().GetOrdersView()->GetWindow())});
	}
	Screen().CloseOrdersPanel();
	Screen().SetMultiplayer(false);
}

// One army selected: its first sub-unit row's "select" opens the brigade view, which stands
// apart from the single unit panel; both are drawn (the view's photo, the rows' bars).
TEST_F(MilitaryLayout, TheBrigadeViewStandsApartFromTheSingleUnitPanel)
{
	CUnit* army = nullptr;
	for (CUnit* unit : ArmiesIn(15))
		if (unit->GetSubUnitCount() > 0 && army == nullptr)
			army = unit;
	ASSERT_NE(army, nullptr);
	Fixture().SelectOnly({army});
	CSingleUnitPanel& panel = Screen().GetSingleUnitPanel();
	ASSERT_TRUE(panel.IsShown());
	CWindowForSubUnitsEntry* block = nullptr;
	for (CStandardlistboxItem* item : panel.GetList()->GetItems())
		if (auto* found = dynamic_cast<CWindowForSubUnitsEntry*>(item))
			block = found;
	ASSERT_NE(block, nullptr);
	ASSERT_GT(block->GetList()->GetItemCount(), 0);
	auto* first = static_cast<CSubUnitEntry*>(block->GetList()->GetItems().GetHeadData());
	ClickOn(first->GetRowWindow()->GetButton(CString("select")));
	CBrigadeView* view = nullptr;
	for (CUpdateable* updateable : Screen().GetUpdateables())
		if (auto* found = dynamic_cast<CBrigadeView*>(updateable); found != nullptr && found->GetSubUnitId() == first->GetSubUnitId())
			view = found;
	ASSERT_NE(view, nullptr);
	ExpectApart({RectOf("single unit panel", panel.GetWindow()), RectOf("brigade view", view->GetWindow())});
	std::vector<int> counts;
	EXPECT_GT(DrawsOfNextFrame({"brigade_photo.tga", "unitpanel_strength.tga"}, counts), 0);
	EXPECT_GE(counts[0], 1);
	// The panel's row of its unit, and one a sub-unit in its block.
	EXPECT_EQ(counts[1], 1 + army->GetSubUnitCount());
}
