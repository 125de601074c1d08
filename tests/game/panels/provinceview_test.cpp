// The province panel of the playing screen on the null back end: opened by a left click on
// a land province, its figures and weather, the building rows with their pips and their
// build buttons (the construction checked in the game through the local session), the
// neighbours by kind, the allied cooperation list, the tooltips and a reload.

#include "../ingame/playingscreen.h"

#include "commands/flagcommands.h"
#include "commands/productioncommands.h"
#include "country/construction.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/icon.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/building.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "objects/object2d.h"
#include "technology/technology.h"
#include "technology/technologystatus.h"
#include "panels/buildingmember.h"
#include "panels/provinceneighbours.h"
#include "panels/provinceview.h"
#include "defs/settings.h"
#include "text/localisedtext.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{
class ProvinceView : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SGameLaunch launch = PlayingScreen::LaunchWithoutAI("GER");
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		m_pFixture->RunFrames(2);
		ASSERT_NE(Panel(), nullptr);
		ASSERT_NE(Panel()->GetWindow(), nullptr);
	}
	PlayingScreen::CRecordingScreen& Screen() { return m_pFixture->Screen(); }
	CProvinceView* Panel() { return Screen().GetProvincePanel(); }
	CFixedWindow& Window() { return *Panel()->GetWindow(); }
	static CCountry& Germany() { return *GetCurrentGameState()->GetPlayerTag().GetCountry(); }
	static CString Localised(const char* key)
	{
		return CLocalisedText(CString(key)).Format(CSettings::GetTextSettings());
	}
	CString Text(const char* name) { return Window().GetInstantTextBox(CString(name))->GetText(); }
	int Frame(const char* name) { return Window().GetIcon(CString(name))->GetId(); }
	// A German land province without German units (a click there selects the province).
	static CProvince* EmptyGermanProvince(int skip = 0)
	{
		for (const int id : Germany().GetControlledProvinces())
		{
			CProvince* province = CProvince::FindById(id);
			if (province == nullptr || province->GetTemplate() == nullptr || !province->GetTemplate()->IsLand())
				continue;
			if (!province->GetUnits().IsEmpty())
				continue;
			if (skip-- == 0)
				return province;
		}
		return nullptr;
	}
	// The panel shown for the selection, as a click leaves it.
	void Select(std::initializer_list<CProvince*> provinces)
	{
		Screen().ClearSelection();
		for (CProvince* province : provinces)
			Screen().AddToSelection(province);
		m_pFixture->RunFrames(1);
	}
	CBuildingMember* Row(const char* key)
	{
		for (bool left : {true, false})
			for (const auto& row : Panel()->GetBuildingRows(left))
				if (row->GetBuilding()->GetKey() == key)
					return row.get();
		return nullptr;
	}
	// A scripted left click in the middle of a gadget that the last frame drew.
	void ClickGadget(CGuiObject* gadget)
	{
		auto* button = dynamic_cast<CDrawnButton*>(gadget);
		ASSERT_NE(button, nullptr);
		ASSERT_NE(button->GetSprite(), nullptr);
		const std::pair<float, float> corner = button->GetSprite()->GetCenter();
		const std::pair<int16_t, int16_t> size = button->GetGraphicSize();
		const std::pair<int, int> point{static_cast<int>(corner.first) + size.first / 2,
		                                static_cast<int>(corner.second) + size.second / 2};
		m_pFixture->Mouse().MoveTo(point.first, point.second);
		m_pFixture->RunFrames(2);
		m_pFixture->Click(point);
	}
	int QueuedIn(const CProvince& province, const CBuilding& building)
	{
		return CBuildingMember::GetQueuedLevels(&Germany(), province, building);
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};

TEST_F(ProvinceView, ALeftClickOnALandProvinceOpensThePanelAndEscapeClosesIt)
{
	CProvince* province = EmptyGermanProvince();
	ASSERT_NE(province, nullptr);
	EXPECT_FALSE(Panel()->IsVisible());
	Screen().GetCamera()->SetZoom(120.0f);
	const SPixel centre = province->GetTemplate()->GetCenter();
	Screen().GetCamera()->CenterOn(static_cast<float>(centre.x), static_cast<float>(centre.y));
	m_pFixture->RunFrames(2);
	// The pixel of the province nearest its middle that lies inside it.
	const CMap& map = *CMap::GetInstance();
	std::optional<std::pair<int, int>> point;
	for (int radius = 0; radius < 6 && !point; ++radius)
		for (int dy = -radius; dy <= radius && !point; ++dy)
			for (int dx = -radius; dx <= radius && !point; ++dx)
				if (map.GetProvinceIdAt(centre.x + dx, centre.y + dy) == province->GetProvinceID())
					point = m_pFixture->ScreenPointOf(centre.x + dx + 0.5f, centre.y + dy + 0.5f);
	ASSERT_TRUE(point.has_value());
	m_pFixture->Click(*point);
	m_pFixture->RunFrames(1);
	ASSERT_TRUE(Panel()->IsVisible());
	EXPECT_EQ(Panel()->GetProvince(), province);
	EXPECT_EQ(Text("text_title"), province->GetSelectableName());
	// Owned and controlled by Germany: only the owner's flag shows, also after hiding and
	// showing again.
	EXPECT_TRUE(Window().GetIcon(CString("owner_flag"))->IsShown());
	EXPECT_EQ(Frame("owner_flag"), Germany().GetTag().GetIndex() + 1);
	EXPECT_FALSE(Window().GetIcon(CString("occupier_flag"))->IsShown());
	Panel()->Hide();
	Panel()->Show();
	EXPECT_FALSE(Window().GetIcon(CString("occupier_flag"))->IsShown());
	// The close button clears the selection, which hides the panel.
	Panel()->OnClose();
	m_pFixture->RunFrames(1);
	EXPECT_FALSE(Panel()->IsVisible());
}

TEST_F(ProvinceView, WeatherFiguresAndIntelligenceAreShownAsTheTableSays)
{
	CProvince* province = EmptyGermanProvince();
	ASSERT_NE(province, nullptr);
	Select({province});
	struct SCase
	{
		int temperature;
		const char* text;
		int wind;
		int frame;
	};
	const SCase cases[] = {{0, "\xA7Y" "0.0C", 45000, 100}, {3250, "\xA7G+3.2C", 15000, 50}, {-500, "\xA7R-0.5C", 0, 0}};
	for (const SCase& value : cases)
	{
		province->GetWeather().SetTemperature(CFixedPoint::FromRaw(value.temperature));
		province->GetWeather().SetWindSpeed(CFixedPoint::FromRaw(value.wind));
		m_pFixture->RunFrames(1);
		EXPECT_EQ(Text("temperature_txt"), CString(value.text)) << value.temperature;
		EXPECT_EQ(Frame("wind_status"), value.frame) << value.wind;
	}
	// Frost, then mud alone, then neither: frozen, muddy, dry.
	province->GetWeather().SetFrozen(CFixedPoint::FromRaw(100));
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Frame("ground_status_icon"), 2);
	province->GetWeather().SetFrozen(CFixedPoint());
	province->GetWeather().SetMuddyness(CFixedPoint::FromRaw(100));
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Frame("ground_status_icon"), 3);
	province->GetWeather().SetMuddyness(CFixedPoint());
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Frame("ground_status_icon"), 1);

	// Intelligence 8 hides the figures; 9 shows them. A category without output reads 0.
	const int player = Germany().GetTag().GetIndex();
	province->GetMaxProducing().Set(CGoodsPool::_CRUDE_OIL_, CFixedPoint());
	province->GetMaxProducing().Set(CGoodsPool::_METAL_, CFixedPoint(2));
	province->GetCurrentProducing().Set(CGoodsPool::_METAL_, CFixedPoint(1));
	province->SetIntelLevel(player, 8);
	Panel()->SetProvince(province);
	EXPECT_EQ(Text("text_espionage"), CString("8"));
	EXPECT_EQ(Text("text_partisans"), CString("?"));
	EXPECT_EQ(Text("text_manpower"), CString("?"));
	EXPECT_EQ(Text("text_oil"), CString("\xA7W0"));
	EXPECT_EQ(Text("text_metal"), CString("\xA7Y?\xA7W"));
	province->SetIntelLevel(player, 9);
	Panel()->SetProvince(province);
	EXPECT_EQ(Text("text_oil"), CString("\xA7W0"));
	// Below its most: red, the effective output with one decimal.
	EXPECT_EQ(Text("text_metal").Mid(0, 2), CString("\xA7R"));
	EXPECT_NE(Text("text_partisans"), CString("?"));
}

TEST_F(ProvinceView, BuildingRowsSplitTheDatabaseTakeDistinctShortcutsAndKeepToThePipsTheyHave)
{
	CProvince* province = EmptyGermanProvince();
	ASSERT_NE(province, nullptr);
	Select({province});
	const CBuildingDataBase& database = CBuildingDataBase::GetInstance();
	const int count = database.GetCount();
	// Index 0 is the null building: the left list takes the valid ones of 0 .. (n - 1) / 2.
	std::vector<CString> left;
	std::vector<CString> right;
	for (int index = 1; index < count; ++index)
		(index <= (count - 1) / 2 ? left : right).push_back(database.GetBuildingAt(index)->GetKey());
	ASSERT_EQ(Panel()->GetBuildingRows(true).size(), left.size());
	ASSERT_EQ(Panel()->GetBuildingRows(false).size(), right.size());
	for (size_t index = 0; index < left.size(); ++index)
		EXPECT_EQ(Panel()->GetBuildingRows(true)[index]->GetBuilding()->GetKey(), left[index]);
	// Every row its own shortcut (the sample has names with the same first letter).
	std::set<char> shortcuts;
	for (bool side : {true, false})
		for (const auto& row : Panel()->GetBuildingRows(side))
		{
			ASSERT_NE(row->GetShortcut(), 0) << row->GetBuilding()->GetKey();
			EXPECT_TRUE(shortcuts.insert(row->GetShortcut()).second) << row->GetBuilding()->GetKey();
		}
	// Each label colours its shortcut: the first character of the name no earlier row took.
	for (bool side : {true, false})
		for (const auto& row : Panel()->GetBuildingRows(side))
		{
			const CString name = row->GetBuilding()->GetName();
			const int at = name.FindChar(row->GetShortcut());
			CString label = name.Mid(0, at);
			label += "\xA7Y";
			label += row->GetShortcut();
			label += "\xA7W";
			label += name.Mid(at + 1, name.GetLength());
			EXPECT_EQ(row->GetLabel(), label);
		}
	// "industry" after "infrastructure": the same first letter, another shortcut.
	EXPECT_EQ(Row("infrastructure")->GetShortcut(), Row("infrastructure")->GetBuilding()->GetName().GetAt(0));
	EXPECT_NE(Row("industry")->GetShortcut(), Row("industry")->GetBuilding()->GetName().GetAt(0));

	// The building without "max_level" (99 levels) touches only the row's ten pips.
	CBuildingMember* rocket = Row("rocket_test_site");
	ASSERT_NE(rocket, nullptr);
	EXPECT_EQ(rocket->GetBuilding()->GetMaxLevel(), CBuilding::DEFAULT_MAX_LEVEL);
	EXPECT_EQ(rocket->GetPipCount(), CBuildingMember::MAX_PIPS);
	CProvinceBuilding* site = province->GetBuilding(*rocket->GetBuilding());
	ASSERT_NE(site, nullptr);
	site->SetMax(CFixedPoint(12));
	site->SetCurrent(CFixedPoint(12));
	province->SetIntelLevel(Germany().GetTag().GetIndex(), 9);
	m_pFixture->RunFrames(1);
	for (int pip = 0; pip < CBuildingMember::MAX_PIPS; ++pip)
		EXPECT_EQ(rocket->GetPip(pip)->GetId(), CBuildingMember::PIP_WORKING) << pip;
	// Its picture is missing: the row keeps the row type's own.
	auto* rocketButton = dynamic_cast<CDrawnButton*>(rocket->GetButton());
	ASSERT_NE(rocketButton, nullptr);
	EXPECT_TRUE(rocketButton->GetSpriteTypeName().IsEmpty());
	auto* industryButton = dynamic_cast<CDrawnButton*>(Row("industry")->GetButton());
	EXPECT_EQ(industryButton->GetSpriteTypeName(), CString("GFX_provinceview_industry"));
}

TEST_F(ProvinceView, PipsShowWorkingDamagedAndQueuedLevelsByIntelligence)
{
	CProvince* province = EmptyGermanProvince();
	ASSERT_NE(province, nullptr);
	Select({province});
	CBuildingMember* row = Row("air_base");
	ASSERT_NE(row, nullptr);
	CProvinceBuilding* base = province->GetBuilding(*row->GetBuilding());
	base->SetMax(CFixedPoint(3));
	base->SetCurrent(CFixedPoint(2));
	Screen().PostCommand(
	    std::make_unique<CConstructBuildingCommand>(Germany().GetTag(), row->GetBuilding(), province->GetProvinceID(), 1));
	m_pFixture->RunFrames(2);
	ASSERT_EQ(QueuedIn(*province, *row->GetBuilding()), 1);
	const int player = Germany().GetTag().GetIndex();
	province->SetIntelLevel(player, 6);
	m_pFixture->RunFrames(1);
	// Levels 1 and 2 working, 3 built but damaged, 4 queued, the rest hidden.
	const int expected[] = {1, 1, 2, 3};
	for (int pip = 0; pip < 4; ++pip)
	{
		EXPECT_TRUE(row->GetPip(pip)->IsShown()) << pip;
		EXPECT_EQ(row->GetPip(pip)->GetId(), expected[pip]) << pip;
	}
	for (int pip = 4; pip < row->GetPipCount(); ++pip)
		EXPECT_FALSE(row->GetPip(pip)->IsShown()) << pip;
	// Intelligence 5: only the first pip, working.
	province->SetIntelLevel(player, 5);
	m_pFixture->RunFrames(1);
	EXPECT_TRUE(row->GetPip(0)->IsShown());
	EXPECT_EQ(row->GetPip(0)->GetId(), 1);
	for (int pip = 1; pip < row->GetPipCount(); ++pip)
		EXPECT_FALSE(row->GetPip(pip)->IsShown()) << pip;
	// Pip tooltips: a damaged building with three decimals, and the queue's note.
	province->SetIntelLevel(player, 9);
	STooltip tooltip;
	Panel()->GetTooltip(tooltip, row->GetPip(0));
	CLocalisedText desc{CString("PV_BUILD_DESC")};
	desc.AddStringArgument(CString("CURR"), CString("2.000"));
	desc.AddStringArgument(CString("MAX"), CString("3"));
	EXPECT_EQ(tooltip.header, desc.Format(CSettings::GetTextSettings()) + "\n" + Localised("PV_CURR_CONS_MORE"));
}

TEST_F(ProvinceView, ABuildButtonClickQueuesTheBuildingInEverySelectedOwnProvinceAndItsPipShowsAtOnce)
{
	CProvince* first = EmptyGermanProvince(0);
	CProvince* second = EmptyGermanProvince(1);
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	// One province of another country: skipped silently.
	CProvince* foreign = nullptr;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount(); ++id)
		if (CProvince* province = CProvince::FindById(id); province != nullptr && province->GetTemplate() != nullptr && province->GetTemplate()->IsLand() &&
		    !province->GetController().IsNull() && province->GetController().GetIndex() != Germany().GetTag().GetIndex())
		{
			foreign = province;
			break;
		}
	ASSERT_NE(foreign, nullptr);
	// One province: a click on the row's button, as a hand makes it.
	Select({first});
	CBuildingMember* row = Row("industry");
	ASSERT_NE(row, nullptr);
	const CBuilding& industry = *row->GetBuilding();
	first->SetIntelLevel(Germany().GetTag().GetIndex(), 9);
	const int built = first->GetBuilding(industry)->GetMax().GetRaw() / 1000;
	ASSERT_LT(built, CBuildingMember::MAX_PIPS);
	ASSERT_FALSE(row->GetButton()->IsDisabled());
	Screen().m_Posted.clear();
	ClickGadget(row->GetButton());
	ASSERT_EQ(Screen().m_Posted.size(), 1u);
	EXPECT_EQ(Screen().m_Posted[0], CConstructBuildingCommand::GetTypeId());
	// Carried out by the local session at the next frame: queued, its pip shown.
	m_pFixture->RunFrames(1);
	EXPECT_EQ(QueuedIn(*first, industry), 1);
	EXPECT_TRUE(row->GetPip(built)->IsShown());
	EXPECT_EQ(row->GetPip(built)->GetId(), CBuildingMember::PIP_QUEUED);

	// Three provinces, two of them the player's: two commands.
	Select({first, second});
	Screen().AddToSelection(foreign);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Text("text_title").IsEmpty(), false);
	Screen().m_Posted.clear();
	row->OnClick();
	EXPECT_EQ(Screen().m_Posted.size(), 2u);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(QueuedIn(*first, industry), 2);
	EXPECT_EQ(QueuedIn(*second, industry), 1);
	EXPECT_EQ(CBuildingMember::GetQueuedLevels(foreign->GetController().GetCountry(), *foreign, industry), 0);
	// The short form: the title counts them, the details hide.
	CLocalisedText title{CString("PROV_VIEW_MULTI")};
	title.AddIntArgument(CString("NUM"), 3);
	EXPECT_EQ(Text("text_title"), title.Format(CSettings::GetTextSettings()));
	EXPECT_FALSE(Window().GetInstantTextBox(CString("text_manpower"))->IsShown());
	EXPECT_FALSE(Window().GetIcon(CString("day_night"))->IsShown());
}

TEST_F(ProvinceView, ADisabledBuildButtonTellsWhyInItsTooltip)
{
	CProvince* province = EmptyGermanProvince();
	ASSERT_NE(province, nullptr);
	Select({province});
	province->SetIntelLevel(Germany().GetTag().GetIndex(), 9);
	m_pFixture->RunFrames(1);
	auto why = [&](const char* key) {
		STooltip tooltip;
		Panel()->GetTooltip(tooltip, Row(key)->GetButton());
		EXPECT_EQ(tooltip.header, Row(key)->GetLabel()) << key;
		return tooltip.text;
	};
	// A technology the player lacks (the sample's radar comes with a 1937 technology) names
	// itself after the reason.
	CBuildingMember* radar = Row("radar_station");
	ASSERT_NE(radar, nullptr);
	ASSERT_FALSE(Germany().GetTechnologyStatus().IsBuildingAvailable(radar->GetBuilding()->GetIndex()));
	const CTechnology* radarTechnology = radar->GetBuilding()->GetEnablingTechnology();
	ASSERT_NE(radarTechnology, nullptr);
	EXPECT_TRUE(radar->GetButton()->IsDisabled());
	EXPECT_EQ(why("radar_station"),
	          Localised("PV_NB_TECH") + "\n (\xA7R*) " + Localised(radarTechnology->GetName().GetCharPtr()));
	// A port building in an inland province.
	if (province->GetPort() == nullptr)
	{
		EXPECT_TRUE(Row("coastal_fort")->GetButton()->IsDisabled());
		EXPECT_EQ(why("coastal_fort"), Localised("PV_BUILD_ONLY_IN_PORT"));
	}
	// A full building.
	CProvinceBuilding* reactor = province->GetBuilding(*Row("nuclear_reactor")->GetBuilding());
	reactor->SetMax(CFixedPoint(1));
	reactor->SetCurrent(CFixedPoint(1));
	m_pFixture->RunFrames(1);
	EXPECT_TRUE(Row("nuclear_reactor")->GetButton()->IsDisabled());
	EXPECT_EQ(why("nuclear_reactor"), Localised("PV_NB_MAX_SIZE"));
	// Buildable: the reason stays empty.
	EXPECT_FALSE(Row("industry")->GetButton()->IsDisabled());
	EXPECT_TRUE(why("industry").IsEmpty());
	// Another country's province: the same building is refused as hostile ground.
	CProvince* foreign = nullptr;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount() && foreign == nullptr; ++id)
		if (CProvince* candidate = CProvince::FindById(id); candidate != nullptr && candidate->GetTemplate() != nullptr &&
		    candidate->GetTemplate()->IsLand() && !candidate->GetController().IsNull() &&
		    candidate->GetController().GetIndex() != Germany().GetTag().GetIndex())
			foreign = candidate;
	ASSERT_NE(foreign, nullptr);
	Select({foreign});
	foreign->SetIntelLevel(Germany().GetTag().GetIndex(), 9);
	m_pFixture->RunFrames(1);
	ASSERT_NE(Row("industry"), nullptr);
	EXPECT_TRUE(Row("industry")->GetButton()->IsDisabled());
	EXPECT_EQ(why("industry"), Localised("PV_NB_HOSTILE_TERR"));
}

TEST_F(ProvinceView, NeighbourRowsFollowTheAdjacenciesWithTheirSpritesAndTooltips)
{
	// Kinds 1, 2 and 3 and a sea neighbour on the sample map, checked on any province
	// that has them.
	CProvince* province = EmptyGermanProvince();
	ASSERT_NE(province, nullptr);
	Select({province});
	const CProvinceTemplate& shape = *province->GetTemplate();
	ASSERT_EQ(static_cast<int>(Panel()->GetNeighbourRows().size()), shape.GetAdjacencyCount());
	for (const auto& row : Panel()->GetNeighbourRows())
	{
		const SAdjacency& adjacency = shape.GetAdjacency(row->GetIndex());
		const CProvince* neighbour = CProvince::FindById(adjacency.province);
		const bool land = neighbour != nullptr && neighbour->GetTemplate()->IsLand();
		EXPECT_EQ(row->GetIconSprite(), CString(CAdjMember::GetIconSpriteFor(adjacency.type, land)));
		STooltip tooltip;
		Panel()->GetTooltip(tooltip, row->GetRowWindow()->GetIcon(CString("adj_icon")));
		const char* key = adjacency.type == 1 ? "PV_STRAIT" : adjacency.type == 2 ? "PV_RIVER"
		                  : adjacency.type == 3 ? nullptr : land ? "PV_PASSABLE" : "PV_OCEAN";
		EXPECT_EQ(tooltip.header, key != nullptr ? Localised(key) : CString()) << adjacency.province;
	}
	// The kinds by themselves, the sea neighbour and the impassable border included.
	EXPECT_STREQ(CAdjMember::GetIconSpriteFor(0, false), "GFX_provinceview_ocean");
	EXPECT_STREQ(CAdjMember::GetIconSpriteFor(0, true), "GFX_provinceview_passable");
	EXPECT_STREQ(CAdjMember::GetIconSpriteFor(1, true), "GFX_provinceview_strait");
	EXPECT_STREQ(CAdjMember::GetIconSpriteFor(2, true), "GFX_provinceview_river");
	EXPECT_STREQ(CAdjMember::GetIconSpriteFor(3, true), "GFX_provinceview_impassable");
	// Another province with another count: the rows follow, indexes kept.
	CProvince* other = nullptr;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount(); ++id)
		if (CProvince* candidate = CProvince::FindById(id); candidate != nullptr && candidate->GetTemplate() != nullptr && candidate->GetTemplate()->IsLand() &&
		    candidate->GetTemplate()->GetAdjacencyCount() != shape.GetAdjacencyCount())
			other = candidate;
	ASSERT_NE(other, nullptr);
	Panel()->SetProvince(other);
	ASSERT_EQ(static_cast<int>(Panel()->GetNeighbourRows().size()), other->GetTemplate()->GetAdjacencyCount());
	for (size_t index = 0; index < Panel()->GetNeighbourRows().size(); ++index)
		EXPECT_EQ(Panel()->GetNeighbourRows()[index]->GetIndex(), static_cast<int>(index));
	// A row beyond the adjacencies has no tooltip.
	CAdjMember stale(&Screen(), 99);
	stale.SetProvince(other);
	CString title;
	CString body;
	EXPECT_FALSE(stale.GetTooltip(title, body));
}

TEST_F(ProvinceView, TheCooperationListShowsTheAlliesOfThePlayersFactionAndUncheckingWithdrawsTheObjective)
{
	CProvince* province = EmptyGermanProvince();
	ASSERT_NE(province, nullptr);
	Select({province});
	CGuiListbox* list = dynamic_cast<CGuiListbox*>(Window().GetGadget(CString("cooperation_list")));
	ASSERT_NE(list, nullptr);
	EXPECT_FALSE(list->IsShown());
	// The sample's allies of Germany (if any): every ally of the same faction or none.
	const CCurrentGameState* state = GetCurrentGameState();
	int expected = 0;
	for (const CCountryTag& ally : Germany().GetAllies())
	{
		const CCountry* country = ally.GetCountry();
		if (Germany().GetFaction() == nullptr || country == nullptr || country->GetFaction() == nullptr ||
		    country->GetFaction() == Germany().GetFaction())
			++expected;
	}
	Panel()->ToggleCooperationList();
	EXPECT_TRUE(list->IsShown());
	ASSERT_EQ(static_cast<int>(Panel()->GetAlliedRows().size()), expected);
	Panel()->ToggleCooperationList();
	EXPECT_FALSE(list->IsShown());
	// The flags of the allies given an objective here follow the game: an objective given
	// to England shows its flag at the next frame, and leaves with it.
	CCountryTag england = FindCountryTag(CString("ENG"));
	ASSERT_FALSE(england.IsNull());
	CCurrentGameState* game = GetCurrentGameState();
	ASSERT_TRUE(game->AddAlliedObjective(province->GetProvinceID(), england.GetIndex(), state->GetPlayerTag().GetIndex()));
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Panel()->GetShownAlliedCount(), 1);
	// A row of the list shows it checked; unchecking posts the withdrawal (ally, player,
	// province, 0), which the session carries out.
	CAlliedItem row(&Screen());
	row.SetAlly(england, true, province);
	ASSERT_NE(row.GetCheckBox(), nullptr);
	EXPECT_TRUE(row.GetCheckBox()->IsChecked());
	Screen().m_Posted.clear();
	row.OnUnchecked();
	ASSERT_EQ(Screen().m_Posted.size(), 1u);
	EXPECT_EQ(Screen().m_Posted[0], CSetAlliedObjectiveCommand::GetTypeId());
	game->RemoveAlliedObjective(province->GetProvinceID(), england.GetIndex(), state->GetPlayerTag().GetIndex());
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Panel()->GetShownAlliedCount(), 0);
}

TEST_F(ProvinceView, AReloadMakesTheWindowAgainWithItsButtonsGroupNameAndNewRows)
{
	CProvince* province = EmptyGermanProvince();
	ASSERT_NE(province, nullptr);
	Select({province});
	const size_t rows = Panel()->GetBuildingRows(true).size();
	ASSERT_GT(rows, 0u);
	ASSERT_TRUE(Panel()->Reload());
	EXPECT_FALSE(Panel()->IsVisible());
	// The old rows went with the old window.
	EXPECT_TRUE(Panel()->GetBuildingRows(true).empty());
	// The new window's gadgets carry the group name that routes their tooltips.
	EXPECT_EQ(Window().GetIcon(CString("terrain"))->GetName(), CString(CProvinceView::GROUP_NAME));
	Screen().ShowProvince(province);
	EXPECT_EQ(Panel()->GetBuildingRows(true).size(), rows);
	// The close button is bound again: its click clears the selection.
	m_pFixture->RunFrames(1);
	ASSERT_GT(Screen().GetSelectionCount(), 0);
	ClickGadget(Window().GetButton(CString("close_button")));
	EXPECT_EQ(Screen().GetSelectionCount(), 0);
}

TEST_F(ProvinceView, TooltipsOfThePanelsOwnGadgets)
{
	CProvince* province = EmptyGermanProvince();
	ASSERT_NE(province, nullptr);
	Select({province});
	auto header = [&](CGuiObject* gadget) {
		STooltip tooltip;
		tooltip.header = CString("stale");
		Panel()->GetTooltip(tooltip, gadget);
		return tooltip.header;
	};
	EXPECT_EQ(header(Window().GetIcon(CString("partisans_icon"))), Localised("PV_RR"));
	EXPECT_EQ(header(Window().GetIcon(CString("icon_manpower"))), Localised("PV_MANPOWER"));
	CLocalisedText owner{CString("PV_OWNER")};
	owner.AddStringArgument(CString("NAME"), Germany().GetTag().GetName());
	EXPECT_EQ(header(Window().GetIcon(CString("owner_flag"))), owner.Format(CSettings::GetTextSettings()));
	EXPECT_EQ(header(Window().GetIcon(CString("terrain"))), province->GetTerrain()->GetName());
	// A gadget the table does not know: both texts empty.
	EXPECT_TRUE(header(Window().GetButton(CString("close_button"))).IsEmpty());
	// The picture: the terrain's, as no picture file exists for this province.
	EXPECT_TRUE(Panel()->GetPictureFile().IsEmpty());
	// Berlin has a picture of its own (shown here as if its click reached it).
	CProvince* berlin = CProvince::FindById(14);
	ASSERT_NE(berlin, nullptr);
	Screen().ShowProvince(berlin);
	EXPECT_EQ(Panel()->GetPictureFile(), CString("gfx/interface/prov_pictures/provimg_14.dds"));
	Screen().ShowProvince(province);
	EXPECT_TRUE(Panel()->GetPictureFile().IsEmpty());
	Screen().ShowProvince(berlin);
}
}  // namespace

namespace
{
TEST_F(ProvinceView, TheOccupiersFlagSelectsItsCapitalAndBothFlagsToggleTheDiplomacyPanel)
{
	CProvince* province = EmptyGermanProvince();
	ASSERT_NE(province, nullptr);
	const CCountryTag england = FindCountryTag(CString("ENG"));
	ASSERT_FALSE(england.IsNull());
	CProvince* capital = england.GetCountry()->GetCapitalLocation();
	ASSERT_NE(capital, nullptr);
	// Occupied by England: both flags show.
	province->SetController(england);
	Select({province});
	CIcon* occupier = Window().GetIcon(CString("occupier_flag"));
	ASSERT_TRUE(occupier->IsShown());
	EXPECT_EQ(occupier->GetId(), england.GetIndex() + 1);
	ASSERT_FALSE(Screen().IsCountryViewOpen());
	ClickGadget(occupier);
	EXPECT_TRUE(Screen().GetCountryView(0)->IsVisible());
	ASSERT_EQ(Screen().GetSelectionCount(), 1);
	EXPECT_EQ(Screen().GetSelection().GetHeadData(), capital);
	// The owner's flag toggles the panel closed again.
	Panel()->OnFlagClick(static_cast<void*>(static_cast<CButton*>(Window().GetIcon(CString("owner_flag")))));
	EXPECT_FALSE(Screen().IsCountryViewOpen());
}

TEST_F(ProvinceView, ABuildingsShortcutKeyOrdersItLikeItsButton)
{
	CProvince* province = EmptyGermanProvince();
	ASSERT_NE(province, nullptr);
	Select({province});
	CBuildingMember* row = Row("industry");
	ASSERT_NE(row, nullptr);
	ASSERT_FALSE(row->GetButton()->IsDisabled());
	m_pFixture->RunFrames(1);
	Screen().m_Posted.clear();
	m_pFixture->Key(static_cast<unsigned char>(row->GetShortcut()), true);
	m_pFixture->RunFrames(2);
	ASSERT_EQ(Screen().m_Posted.size(), 1u);
	EXPECT_EQ(Screen().m_Posted[0], CConstructBuildingCommand::GetTypeId());
	EXPECT_EQ(QueuedIn(*province, *row->GetBuilding()), 1);
}
}  // namespace
