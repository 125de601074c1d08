// The naval orders view on the playing screen of the sample game (Germany, its fleets at
// Hamburg) on the null device: the default order by target and cargo, the escorts of own
// convoys through the target, the steppers, what accept posts and the order each fleet then
// has, and the range test with its tooltip.
#include "viewscene.h"

#include "commands/ordercommands.h"
#include "country/convoy.h"
#include "defs/playertext.h"
#include "diplomacy/war.h"
#include "files/keywords.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/listboxitem.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/map.h"
#include "militaryviews/navalordersview.h"
#include "orders/navalmissions.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int HAMBURG = 13;
constexpr int LONDON = 3;
constexpr int NORTH_SEA = 45;

class NavalOrdersView : public MilitaryViews::CViewScene
{
protected:
	static CCountryTag Tag(const char* text) { return CCountryDataBase::GetInstance().FindTag(CString(text)); }
	static CProvince& Province(int id) { return *CProvince::FindById(id); }

	// The German fleets of the sample game (all at Hamburg, based there), and an army.
	std::vector<CNavy*> Fleets()
	{
		std::vector<CNavy*> fleets;
		for (CUnit* unit : Germany().GetUnits())
			if (auto* fleet = dynamic_cast<CNavy*>(unit))
				fleets.push_back(fleet);
		return fleets;
	}
	CArmy* AnArmy()
	{
		for (CUnit* unit : Germany().GetUnits())
			if (auto* army = dynamic_cast<CArmy*>(unit))
				return army;
		return nullptr;
	}
	CNavalOrdersView* Open(const std::vector<CUnit*>& units, int province)
	{
		Screen().CloseOrdersPanel();
		Screen().ClearSelection();
		for (CUnit* unit : units)
			Screen().GetSelection().Add(unit);
		Screen().OpenOrdersPanel(units.front(), &Province(province), COrdersView::NAVAL);
		Fixture().RunFrames(1);
		return dynamic_cast<CNavalOrdersView*>(Screen().GetOrdersView());
	}
	static CString Selected(const COrdersView& view)
	{
		const COrdersView::SEntry* entry = view.GetSelectedEntry();
		return entry != nullptr ? entry->m_Name : CString("(none)");
	}
	static std::vector<std::string> Names(const COrdersView& view)
	{
		std::vector<std::string> names;
		for (const COrdersView::SEntry& entry : view.GetEntries())
			names.push_back(entry.m_Name.GetStdString());
		return names;
	}
	static const COrdersView::SEntry* Entry(const COrdersView& view, const std::string& name)
	{
		for (const COrdersView::SEntry& entry : view.GetEntries())
			if (entry.m_Name.GetStdString() == name)
				return &entry;
		return nullptr;
	}
	std::vector<std::string> SetOrders() const
	{
		std::vector<std::string> texts;
		for (size_t index = 0; index < m_pFixture->Screen().m_Posted.size(); ++index)
			if (m_pFixture->Screen().m_Posted[index] == CSetOrderCommand::GetTypeId())
				texts.push_back(m_pFixture->Screen().m_Texts[index]);
		return texts;
	}
	// A convoy of the country from Hamburg over the North Sea to London.
	static std::unique_ptr<CConvoy> Convoy(const char* owner, int id)
	{
		auto convoy = std::make_unique<CConvoy>(Tag(owner));
		convoy->SetReferenceId(id);
		convoy->SetRoute(HAMBURG, LONDON);
		convoy->SetPath({HAMBURG, NORTH_SEA, LONDON});
		Province(NORTH_SEA).AddConvoy(convoy.get());
		return convoy;
	}
	PlayingScreen::CFixture& Fixture() const { return *m_pFixture; }
};

const std::vector<std::string> TABLE = {"move_order", "rebase",      "reserves",  "patrol",   "intercept",
                                        "sortie",     "convoy_raid", "transport", "invasion"};
}  // namespace

// At its own port with a naval base a fleet is offered a rebase, or the transport once it
// carries an army; at an enemy-held port the move; a steady frame keeps accept enabled
// while an entry is chosen.
TEST_F(NavalOrdersView, DefaultOrderByPortCargoAndController)
{
	std::vector<CNavy*> fleets = Fleets();
	ASSERT_FALSE(fleets.empty());
	CNavy& fleet = *fleets.front();
	ASSERT_EQ(fleet.GetLocation(), HAMBURG);

	CNavalOrdersView* view = Open({&fleet}, HAMBURG);
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(Names(*view), TABLE);
	ASSERT_TRUE(view->IsInIndex(CString("rebase")));
	EXPECT_EQ(Selected(*view), CString("rebase"));
	CFixedWindow* window = view->GetWindow();
	ASSERT_NE(window, nullptr);
	EXPECT_EQ(window->GetInstantTextBox(CString("title"))->GetText(), Province(HAMBURG).GetSelectableName());
	EXPECT_FALSE(window->GetButton(CString("accept"))->IsDisabled());

	CArmy* army = AnArmy();
	ASSERT_NE(army, nullptr);
	army->SetLocation(&Province(HAMBURG));
	fleet.LoadUnit(army);
	ASSERT_FALSE(fleet.GetTransportedUnits().IsEmpty());
	view = Open({&fleet}, HAMBURG);
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(Selected(*view), CString("transport"));
	fleet.UnloadUnit(army, false);

	// Hamburg held by an enemy: no rebase there, the move if it is valid, else nothing.
	CWarList::GetInstance().StartWar(Tag("GER"), Tag("FRA"), GetCurrentGameState()->GetCurrentDate(), false);
	Province(HAMBURG).SetController(Tag("FRA"));
	view = Open({&fleet}, HAMBURG);
	ASSERT_NE(view, nullptr);
	EXPECT_NE(Selected(*view), CString("rebase"));
	EXPECT_NE(Selected(*view), CString("transport"));
	if (view->IsInIndex(CString("move_order")))
	{
		EXPECT_EQ(Selected(*view), CString("move_order"));
	}
	Province(HAMBURG).SetController(Tag("GER"));
}

// Two German convoys and a French one through the North Sea: two escort entries after the
// invasion, each named with its convoy's id. With the stance stepped down to passive and
// the priority to 4, accept with two fleets and an army selected posts one escort order per
// fleet with stance 2, and each fleet then escorts that convoy.
TEST_F(NavalOrdersView, ConvoyEscortStepperAndAccept)
{
	std::vector<CNavy*> fleets = Fleets();
	ASSERT_GE(fleets.size(), 2u);
	std::unique_ptr<CConvoy> first = Convoy("GER", 31);
	std::unique_ptr<CConvoy> foreign = Convoy("FRA", 32);
	std::unique_ptr<CConvoy> second = Convoy("GER", 33);
	CArmy* army = AnArmy();
	ASSERT_NE(army, nullptr);

	CNavalOrdersView* view = Open({fleets[0], army, fleets[1]}, NORTH_SEA);
	ASSERT_NE(view, nullptr);
	std::vector<std::string> expected = TABLE;
	for (const CConvoy* convoy : {first.get(), second.get()})
		expected.push_back("convoy_escort*" + std::to_string(convoy->GetId().GetType()) + "*" +
		                   std::to_string(convoy->GetId().GetId()));
	EXPECT_EQ(Names(*view), expected);
	// At sea the move is the default.
	EXPECT_EQ(Selected(*view), CString("move_order"));

	CFixedWindow* window = view->GetWindow();
	ASSERT_NE(window, nullptr);
	ClickOn(window->GetButton(CString("decrease_stance_button")));
	EXPECT_EQ(view->GetStance(), 2);
	EXPECT_EQ(window->GetInstantTextBox(CString("stance_value"))->GetText(),
	          PlayerText::Localise("STAN_PASSIVE"));
	ClickOn(window->GetButton(CString("decrease_priority_button")));
	EXPECT_EQ(view->GetPriority(), 4);
	EXPECT_EQ(window->GetInstantTextBox(CString("priority_value"))->GetText(), CString("4"));
	// Only the naval orders take them (not the plain move).
	for (const COrdersView::SEntry& entry : view->GetEntries())
		if (entry.m_pOrder->IsNavalOrder())
		{
			EXPECT_EQ(entry.m_pOrder->GetStance(), 2) << entry.m_Name.GetStdString();
			EXPECT_EQ(entry.m_pOrder->GetPriority(), 4) << entry.m_Name.GetStdString();
		}

	const std::string escortName = expected.back();
	const COrdersView::SEntry* escort = Entry(*view, escortName);
	ASSERT_NE(escort, nullptr);
	ASSERT_TRUE(escort->m_Valid) << escortName;
	// The escorts stand below the list's first rows: chosen as the list's scrolled click would.
	view->SelectEntry(CString(escortName.c_str()));
	ASSERT_EQ(Selected(*view), CString(escortName.c_str()));
	ClickOn(window->GetButton(CString("accept")));
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetOrdersView(), nullptr);
	const std::vector<std::string> orders = SetOrders();
	ASSERT_EQ(orders.size(), 2u);
	for (const std::string& text : orders)
	{
		EXPECT_NE(text.find("which=convoy_escort"), std::string::npos) << text;
		EXPECT_NE(text.find("stance=2"), std::string::npos) << text;
		EXPECT_EQ(text.find("priority"), std::string::npos) << text;
	}
	for (CNavy* fleet : {fleets[0], fleets[1]})
	{
		const auto* order = dynamic_cast<const CConvoyEscortOrder*>(fleet->GetOrder());
		ASSERT_NE(order, nullptr);
		EXPECT_EQ(order->GetTarget(), second->GetId());
		EXPECT_EQ(order->FindConvoy(), second.get());
		EXPECT_EQ(order->GetStance(), 2);
	}
}

// A sea zone beyond the fleet's (shortened) reach from Hamburg: the patrol entry is disabled, its row's
// tooltip gives the kind's description and the fleet's range with the distance to its base;
// cancel posts nothing. With nothing chosen accept is disabled and says why.
TEST_F(NavalOrdersView, OutOfRangeEntriesAreDisabledAndExplained)
{
	std::vector<CNavy*> fleets = Fleets();
	ASSERT_FALSE(fleets.empty());
	CNavy& fleet = *fleets.front();
	// The sample world is small: the fleet's reach is cut to one map unit.
	ASSERT_NE(fleet.GetCombinedDefinition(), nullptr);
	fleet.GetCombinedDefinition()->SetRange(CFixedPoint(1));
	const int patrol = FindKeywordId(CString("patrol"));
	int far = 0;
	for (int id = 1; CProvince::FindById(id) != nullptr && far == 0; ++id)
		if (CMap::GetInstance()->IsSea(id) && !fleet.IsInRange(id, patrol))
			far = id;
	ASSERT_NE(far, 0) << "no sea zone beyond the fleet's range";

	CNavalOrdersView* view = Open({&fleet}, far);
	ASSERT_NE(view, nullptr);
	const COrdersView::SEntry* entry = Entry(*view, "patrol");
	ASSERT_NE(entry, nullptr);
	EXPECT_FALSE(entry->m_Valid);
	ASSERT_NE(entry->m_pBox, nullptr);
	EXPECT_TRUE(entry->m_pBox->IsDisabled());
	ClickOn(entry->m_pBox);
	EXPECT_NE(Selected(*view), CString("patrol"));

	CLocalisedText range("OUT_OF_RANGE");
	range.AddStringArgument("MYRANGE", CNavalOrdersView::FormatRange(fleet));
	range.AddStringArgument("RANGE", CNavalOrdersView::FormatBaseDistance(fleet, Province(far)));
	const CString expected = GetOrderKindDescription(GetOrderKindIndex(patrol)) + CString("\n") + PlayerText::Localise(range);
	EXPECT_EQ(view->GetTooltip(entry->m_pBox).text, expected);
	// The figures: the definition's range in map units with one decimal; the distance with up
	// to three decimals and no trailing zeros.
	const std::string shown = CNavalOrdersView::FormatRange(fleet).GetStdString();
	ASSERT_GE(shown.size(), 3u);
	EXPECT_EQ(shown[shown.size() - 2], '.');
	const std::string distance = CNavalOrdersView::FormatBaseDistance(fleet, Province(far)).GetStdString();
	const int64_t raw = Province(far).GetNavalDistanceTo(HAMBURG).GetRaw();
	EXPECT_EQ(std::stod(distance), static_cast<double>(raw) / 1000.0) << distance;
	if (distance.find('.') != std::string::npos)
	{
		EXPECT_NE(distance.back(), '0') << distance;
	}

	CFixedWindow* window = view->GetWindow();
	EXPECT_EQ(view->GetTooltip(window->GetButton(CString("increase_stance_button"))).text, PlayerText::Localise("OV_STANCE"));
	EXPECT_EQ(view->GetTooltip(window->GetInstantTextBox(CString("priority_label"))).text, PlayerText::Localise("OV_PRIO"));
	view->SelectEntry(CString("no_such_order"));
	Fixture().RunFrames(1);
	TButton* accept = window->GetButton(CString("accept"));
	ASSERT_TRUE(accept->IsDisabled());
	EXPECT_EQ(view->GetTooltip(accept).text, PlayerText::Localise("OV_NO_VALID_ORDER"));
	ClickOn(window->GetButton(CString("cancel")));
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetOrdersView(), nullptr);
	EXPECT_TRUE(SetOrders().empty());
}
