// The province markers of the sample game's map on the null device, over the frames of
// the 15-frame cycle: capitals, buildings on the map, supply depots, the weather, the
// resources, the map texts, the event icons and base markers, and what an unowned
// province keeps.
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"
#include "../terrain/terraintesthelpers.h"

#include "country/country.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/kyvgraphics.h"
#include "graphics/provinceobject.h"
#include "graphics/weatherbillboardtype.h"
#include "ingame/kyvidler.h"
#include "graphics/textblock.h"
#include "gui/animatedmaptext.h"
#include "map/building.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/weather.h"
#include "markers/graphicalmap.h"
#include "objects/billboardobject.h"
#include "objects/object3d.h"
#include "terrain/provincegraphics.h"
#include "terrain/provincemanager.h"
#include "terrain/terrainscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

class ProvinceMarkers : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Data = SampleGame::CopyData(m_Folder);
		m_pGame = std::make_unique<SampleGame::CSampleGame>(m_Data);
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		m_Graphics.Make(SCREEN_WIDTH, SCREEN_HEIGHT);
		for (const char* file : {"interface/provincemarkers.gfx", "interface/mapicons.gfx", "interface/messages.gfx"})
			m_Graphics.Get()->ReadDefinitionFile(file);
		m_pMap = std::make_unique<CGraphicalMap>(m_Graphics.Get());
		m_pCamera = std::make_unique<CMapCamera>(SCREEN_WIDTH, SCREEN_HEIGHT, Map().GetWidth(), Map().GetHeight());
		m_Germany = CCountryDataBase::GetInstance().FindTag("GER");
		Map().SetMapModeCountry(m_Germany);
		m_pMap->SetCamera(m_pCamera.get());
		m_pMap->SetCameraView(&m_View);
	}
	void TearDown() override
	{
		CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
		options.SetAllowedLayerMask(m_SavedOptions.GetAllowedLayerMask());
		options.SetDisplayMode(m_SavedOptions.GetDisplayMode());
		options.SetAlwaysCounters(m_SavedOptions.GetAlwaysCounters());
		m_pMap.reset();
		m_Graphics.Release();
		m_pGame.reset();
	}

	CMap& Map() { return m_pGame->GetMap(); }
	const std::vector<CProvinceGraphics*>& Records() { return m_pMap->GetProvinceManager().GetProvinceGraphics(); }
	void Frames(int count)
	{
		m_View.CopyCamera(*m_pCamera);
		for (int frame = 0; frame < count; ++frame)
			m_pMap->Update(*m_pCamera, m_View);
	}
	static std::string TypeOf(const CGraphicalObject* object)
	{
		return object && object->GetType() ? object->GetType()->GetName().GetStdString() : std::string();
	}
	// The first record whose province passes the test.
	template <typename TTest>
	CProvinceGraphics* Find(TTest test)
	{
		for (CProvinceGraphics* record : Records())
			if (record && record->GetProvince() && record->GetMapObject() && test(*record->GetProvince()))
				return record;
		return nullptr;
	}
	bool InGroup(int group, const CGraphicalObject* object)
	{
		for (const CGraphicalObject* child : m_pMap->GetGroup(group).GetChildren())
			if (child == object)
				return true;
		return false;
	}

	CTempFolder m_Folder{"zorv-province-markers"};
	std::filesystem::path m_Data;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	TerrainTest::CNullGraphics m_Graphics;
	std::unique_ptr<CGraphicalMap> m_pMap;
	std::unique_ptr<CMapCamera> m_pCamera;
	CCameraView m_View{SCREEN_WIDTH, SCREEN_HEIGHT};
	CCountryTag m_Germany;
	const CMapRenderingOptions m_SavedOptions = CSettings::GetInstance().GetMapRenderingOptions();
};

// Within one cycle every owned province is checked once: the acting capitals show the
// capital, each building on the map of a level above 0 its "building_" marker (never
// slot 0), and nothing else stands.
TEST_F(ProvinceMarkers, FifteenFramesShowTheActingCapitalsAndTheBuildingsOnTheMap)
{
	Frames(CProvinceGraphics::CHECK_CYCLE);
	int capitals = 0;
	int buildings = 0;
	const CBuildingDataBase& database = CBuildingDataBase::GetInstance();
	for (const CProvinceGraphics* record : Records())
	{
		const CProvince* province = record ? record->GetProvince() : nullptr;
		if (!province || !record->GetMapObject())
			continue;
		const CCountry* owner = province->GetOwner().GetIndex() > 0 ? province->GetOwner().GetCountry() : nullptr;
		const bool capital = owner && owner->GetActingCapitalLocation() == province;
		EXPECT_EQ(record->GetCapitalMarker() != nullptr, capital) << province->GetId();
		if (capital)
		{
			++capitals;
			EXPECT_EQ(TypeOf(record->GetCapitalMarker()), "capital");
			EXPECT_TRUE(record->GetCapitalMarker()->IsVisible());
			EXPECT_TRUE(InGroup(CProvinceGraphics::MARKER_GROUP, record->GetCapitalMarker()));
		}
		EXPECT_EQ(record->GetBuildingMarker(0), nullptr);
		for (int slot = 1; slot < province->GetBuildingCount(); ++slot)
		{
			const CProvinceBuilding* entry = province->GetBuilding(slot);
			const CBuilding* type = database.GetBuildingAt(slot);
			const bool known = GetDisplayedIntelLevel(*province, m_Germany.GetIndex()) >= 1 || (type && type->IsVisible());
			const bool shown = entry && type && entry->GetCurrent().GetRaw() >= 1000 && type->IsOnMap() && known;
			const CGraphicalObject* marker = record->GetBuildingMarker(slot);
			ASSERT_EQ(marker != nullptr, shown) << province->GetId() << " slot " << slot;
			if (marker)
			{
				++buildings;
				EXPECT_EQ(TypeOf(marker), "building_" + type->GetKey().GetStdString());
				EXPECT_TRUE(marker->IsVisible());
			}
		}
	}
	EXPECT_GE(capitals, 2);
	EXPECT_GT(buildings, 0);

	// A marked record makes its capital and building markers again at its next check, not
	// before: the mark outlives the frames between (the capital marker, moved away, comes
	// back to its place only when it is made again).
	CProvince* capital = m_Germany.GetCountry()->GetActingCapitalLocation();
	ASSERT_NE(capital, nullptr);
	CProvinceGraphics* record = m_pMap->GetProvinceObject(capital->GetId());
	ASSERT_NE(record->GetCapitalMarker(), nullptr);
	const size_t before = m_pMap->GetGroup(CProvinceGraphics::MARKER_GROUP).GetChildren().size();
	const float placeX = record->GetCapitalMarker()->GetLocalMatrix().m[3][0];
	auto* moved = dynamic_cast<C3dObject*>(record->GetCapitalMarker());
	ASSERT_NE(moved, nullptr);
	moved->SetTranslation(CVector3{placeX + 500.0f, 0.0f, 0.0f});
	record->SetDirty();
	int frames = 0;
	while ((record->GetPhase() + 1) % CProvinceGraphics::CHECK_CYCLE != 0)
	{
		Frames(1);
		++frames;
		ASSERT_TRUE(record->IsDirty()) << "frame " << frames;
	}
	ASSERT_LT(frames, CProvinceGraphics::CHECK_CYCLE);
	Frames(1);
	EXPECT_FALSE(record->IsDirty());
	ASSERT_NE(record->GetCapitalMarker(), nullptr);
	EXPECT_FLOAT_EQ(record->GetCapitalMarker()->GetLocalMatrix().m[3][0], placeX);
	EXPECT_TRUE(record->GetCapitalMarker()->IsVisible());
	EXPECT_EQ(m_pMap->GetGroup(CProvinceGraphics::MARKER_GROUP).GetChildren().size(), before);
}

// A province out of view is not checked (its markers are not drawn); the frame it comes
// back into view it is, whatever its place in the cycle.
TEST_F(ProvinceMarkers, AProvinceComingIntoViewIsCheckedAtOnce)
{
	Frames(CProvinceGraphics::CHECK_CYCLE);
	CProvince* capital = m_Germany.GetCountry()->GetActingCapitalLocation();
	ASSERT_NE(capital, nullptr);
	CProvinceGraphics* record = m_pMap->GetProvinceObject(capital->GetId());
	ASSERT_NE(record->GetMapObject(), nullptr);
	auto* marker = dynamic_cast<C3dObject*>(record->GetCapitalMarker());
	ASSERT_NE(marker, nullptr);
	const float placeX = marker->GetLocalMatrix().m[3][0];
	record->GetMapObject()->SetActive(false);
	Frames(1);
	marker->SetTranslation(CVector3{placeX + 500.0f, 0.0f, 0.0f});
	record->SetDirty();
	Frames(CProvinceGraphics::CHECK_CYCLE);
	EXPECT_TRUE(record->IsDirty());
	EXPECT_FLOAT_EQ(marker->GetLocalMatrix().m[3][0], placeX + 500.0f);
	// Into view one frame after its own check would have run: checked at once.
	while ((record->GetPhase() + 1) % CProvinceGraphics::CHECK_CYCLE != 1)
		Frames(1);
	record->GetMapObject()->SetActive(true);
	Frames(1);
	EXPECT_FALSE(record->IsDirty());
	ASSERT_NE(record->GetCapitalMarker(), nullptr);
	EXPECT_FLOAT_EQ(record->GetCapitalMarker()->GetLocalMatrix().m[3][0], placeX);
}

// The event icons keep their first object and go at 0 or below; a base marker's scale
// follows its level; an unowned province loses its air icons at its next frame and keeps
// its naval icons and base markers.
TEST_F(ProvinceMarkers, EventIconsBaseMarkerScalesAndWhatAnUnownedProvinceKeeps)
{
	using E = CProvinceGraphics;
	CProvinceGraphics* sea = Find([](const CProvince& p) { return p.GetOwner().IsNull(); });
	ASSERT_NE(sea, nullptr);
	sea->SetAirBattleIcon(2, *m_pMap);
	CGraphicalObject* first = sea->GetEventIcon(E::AIR_BATTLE_ICON);
	ASSERT_NE(first, nullptr);
	sea->SetAirBattleIcon(3, *m_pMap);
	EXPECT_EQ(sea->GetEventIcon(E::AIR_BATTLE_ICON), first);
	sea->SetConvoySunkIcon(1, *m_pMap);
	sea->SetNavalBaseMarker(6, *m_pMap);
	struct SLevel
	{
		int level;
		float scale;
	};
	for (const SLevel& row : {SLevel{1, 1.0f}, SLevel{6, 2.0f}, SLevel{3, 1.4f}})
	{
		sea->SetAirBaseMarker(row.level, *m_pMap);
		ASSERT_NE(sea->GetEventIcon(E::LARGE_AIR_BASE), nullptr);
		EXPECT_FLOAT_EQ(sea->GetEventIcon(E::LARGE_AIR_BASE)->GetScale(), row.scale) << row.level;
	}
	Frames(1);
	EXPECT_EQ(sea->GetEventIcon(E::AIR_BATTLE_ICON), nullptr);
	EXPECT_NE(sea->GetEventIcon(E::NAVAL_CONVOY_SUNK_ICON), nullptr);
	EXPECT_NE(sea->GetEventIcon(E::LARGE_NAVAL_BASE), nullptr);
	EXPECT_NE(sea->GetEventIcon(E::LARGE_AIR_BASE), nullptr);
	EXPECT_EQ(sea->GetCapitalMarker(), nullptr);
	for (int count : {0, -1})
	{
		sea->SetConvoySunkIcon(1, *m_pMap);
		sea->SetConvoySunkIcon(count, *m_pMap);
		EXPECT_EQ(sea->GetEventIcon(E::NAVAL_CONVOY_SUNK_ICON), nullptr) << count;
	}
	// The objectives are made hidden on first use and kept.
	CProvinceGraphics* land = Find([&](const CProvince& p) { return p.GetOwner() == m_Germany; });
	ASSERT_NE(land, nullptr);
	CGraphicalObject* strip = land->GetObjectiveStrip(*m_pMap);
	ASSERT_NE(strip, nullptr);
	EXPECT_FALSE(strip->IsVisible());
	EXPECT_EQ(land->GetObjectiveStrip(*m_pMap), strip);
	CGraphicalObject* allied = land->GetAlliedObjective(*m_pMap);
	ASSERT_NE(allied, nullptr);
	EXPECT_EQ(TypeOf(allied), "allied_objective");
	EXPECT_TRUE(InGroup(CProvinceGraphics::MARKER_GROUP, allied));
}

// The supply map mode shows a depot on every province that is its own supply source and
// that the player knows at intel 6 or more; another mode takes them away at their check.
TEST_F(ProvinceMarkers, TheSupplyModeShowsTheDepotsOfKnownOwnSupplySources)
{
	ASSERT_TRUE(m_pMap->SetMapModeByIndex(4));
	ASSERT_TRUE(m_pMap->GetShowSupplyDepots());
	Frames(CProvinceGraphics::CHECK_CYCLE);
	int depots = 0;
	for (const CProvinceGraphics* record : Records())
	{
		const CProvince* province = record ? record->GetProvince() : nullptr;
		if (!province || !record->GetMapObject() || province->GetOwner().IsNull())
			continue;
		const bool depot =
		    province->IsOwnSupplySource() && GetDisplayedIntelLevel(*province, m_Germany.GetIndex()) >= 6;
		EXPECT_EQ(record->GetSupplyDepotMarker() != nullptr, depot) << province->GetId();
		depots += depot ? 1 : 0;
	}
	EXPECT_GT(depots, 0);
	ASSERT_TRUE(m_pMap->SetMapModeByIndex(1));
	for (const CProvinceGraphics* record : Records())
		if (record && record->GetSupplyDepotMarker())
		{
			EXPECT_FALSE(record->GetSupplyDepotMarker()->IsVisible());
		}
	Frames(CProvinceGraphics::CHECK_CYCLE);
	for (const CProvinceGraphics* record : Records())
		if (record)
		{
			EXPECT_EQ(record->GetSupplyDepotMarker(), nullptr);
		}
}

// The weather map mode puts the province's weather over it ("_simple" while the counters
// are always shown, and again after a change of that option); other modes take it away.
TEST_F(ProvinceMarkers, TheWeatherModeShowsEachProvincesWeatherBillboard)
{
	// The weather of the start is clear: a few days bring clouds.
	auto named = [&] {
		return Find([](const CProvince& p) { return std::strlen(p.GetWeather().GetWeatherType()) > 1; }) != nullptr;
	};
	for (int day = 0; day < 30 && !named(); ++day)
		m_pGame->PlayDays(1);
	ASSERT_TRUE(named());
	ASSERT_TRUE(m_pMap->SetMapModeByIndex(11));
	ASSERT_TRUE(m_pMap->GetShowWeather());
	Frames(2);
	int clouded = 0;
	CProvinceGraphics* example = nullptr;
	for (CProvinceGraphics* record : Records())
	{
		const CProvince* province = record ? record->GetProvince() : nullptr;
		if (!province || !record->GetMapObject())
			continue;
		const std::string weather = province->GetWeather().GetWeatherType();
		EXPECT_EQ(TypeOf(record->GetWeatherObject()), weather) << province->GetId();
		if (!weather.empty())
		{
			++clouded;
			example = record;
			EXPECT_TRUE(record->GetWeatherObject()->IsVisible());
			EXPECT_TRUE(InGroup(CProvinceGraphics::WEATHER_GROUP, record->GetWeatherObject()));
		}
	}
	ASSERT_GT(clouded, 0);
	// Drawn over the province where the camera sees it.
	m_Graphics.Get()->LoadTypes(LOAD_TYPE_INGAME);
	const CMapPoint& city = example->GetTemplate()->GetCityPosition();
	m_pCamera->SetZoom(60.0f);
	m_pCamera->SetPosition(city.GetX(), city.GetY());
	Frames(1);
	m_Graphics.Backend().EnableDrawLog(true);
	m_Graphics.Backend().ClearDrawLog();
	CDevice* device = m_Graphics.Get()->GetDevice();
	device->BeginScene();
	m_pMap->DrawTerrain(*m_pCamera, m_View);
	device->EndScene();
	int weatherDraws = 0;
	for (const SNullDraw& draw : m_Graphics.Backend().GetDrawLog())
		weatherDraws += draw.technique == "WeatherBillboard" ? 1 : 0;
	EXPECT_GT(weatherDraws, 0);
	EXPECT_TRUE(GetQueuedWeatherBillboards().empty());
	// Always shown counters: at its next weather step the changed province takes the
	// simple form, made during the update and placed for the still camera at the next one.
	CSettings::GetInstance().GetMapRenderingOptions().SetAlwaysCounters(true);
	example->GetProvince()->SetWeatherChanged();
	Frames(2);
	const std::string weather = example->GetProvince()->GetWeather().GetWeatherType();
	EXPECT_EQ(TypeOf(example->GetWeatherObject()), weather + "_simple");
	EXPECT_TRUE(example->IsSimpleWeather());
	Frames(1);
	const CMatrix4x4& placed = example->GetWeatherObject()->GetMatrix();
	const CMatrix4x4& province = example->GetMapObject()->GetMatrix();
	EXPECT_NEAR(placed.m[3][0], province.m[3][0], 0.001f);
	EXPECT_NEAR(placed.m[3][2], province.m[3][2], 0.001f);
	// Each frame the billboard's time follows the clock (modulo 1000).
	EXPECT_GE(example->GetWeatherObject()->GetFloatValue(0), 0.0f);
	EXPECT_LT(example->GetWeatherObject()->GetFloatValue(0), 1000.0f);
	// Out of the weather mode the billboards go at the next frame.
	ASSERT_TRUE(m_pMap->SetMapModeByIndex(1));
	Frames(2);
	EXPECT_TRUE(m_pMap->GetGroup(CProvinceGraphics::WEATHER_GROUP).GetChildren().empty());
}

// Resources of at least 1 in oil, metal, energy or rare materials stand where the building
// type of the same index stands; the others, and amounts below 1, show nothing.
TEST_F(ProvinceMarkers, ResourceMarkersForTheFourRawMaterials)
{
	CProvinceGraphics* land = Find([&](const CProvince& p) { return p.GetOwner() == m_Germany; });
	ASSERT_NE(land, nullptr);
	land->UpdateResourceMarkers({5, 5, 5, 2, 0, 1, 3}, *m_pMap);
	std::vector<std::string> names;
	for (int category = 0; category < CProvinceGraphics::RESOURCE_SLOTS; ++category)
		names.push_back(TypeOf(land->GetResourceMarker(category)));
	EXPECT_EQ(names, (std::vector<std::string>{"", "", "", "resource_oil", "", "resource_energy", "resource_raremat"}));
	EXPECT_EQ(m_pMap->GetGroup(CProvinceGraphics::RESOURCE_GROUP).GetChildren().size(), 3u);
	// Again: the old markers go first.
	land->UpdateResourceMarkers({0, 0, 0, 0, 4, 0, 0}, *m_pMap);
	EXPECT_EQ(TypeOf(land->GetResourceMarker(4)), "resource_metal");
	EXPECT_EQ(m_pMap->GetGroup(CProvinceGraphics::RESOURCE_GROUP).GetChildren().size(), 1u);
	// The playing screen's refresh: from the provinces' own resources.
	m_pMap->GetProvinceManager().RefreshAllProvinceMarkers();
	for (const CProvinceGraphics* record : Records())
	{
		CProvince* province = record ? record->GetProvince() : nullptr;
		if (!province || !record->GetMapObject())
			continue;
		for (int category = 3; category < CProvinceGraphics::RESOURCE_SLOTS; ++category)
			EXPECT_EQ(record->GetResourceMarker(category) != nullptr,
			          province->GetMaxProducing().Get(category).GetRaw() >= 1000)
			    << province->GetId() << " " << category;
	}
}

// Queued texts play one after the other (the next starts at half way); a text shown at
// once plays beside them; a finished text leaves the map's text group.
TEST_F(ProvinceMarkers, MapTextsPlayQueuedOneAfterTheOtherAndGoWhenFinished)
{
	CProvinceGraphics* land = Find([&](const CProvince& p) { return p.GetOwner() == m_Germany; });
	ASSERT_NE(land, nullptr);
	const CTextBlock block(CString(), 0, 0, 100, 20, CString("Berlin"), CColor(), 0);
	EXPECT_EQ(m_pMap->ShowMapText(*land, "NoSuchText", block, false), nullptr);
	CAnimatedMapText* first = m_pMap->ShowMapText(*land, "MessageMapText", block, true);
	CAnimatedMapText* second = m_pMap->ShowMapText(*land, "MessageMapText", block, true);
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	EXPECT_FALSE(first->IsVisible());
	EXPECT_EQ(land->GetQueuedTexts().size(), 2u);
	EXPECT_EQ(m_pMap->GetGroup(CProvinceGraphics::TEXT_GROUP).GetChildren().size(), 2u);
	int frames = 0;
	while (land->GetQueuedTexts().size() == 2u && frames < 10000)
	{
		Frames(1);
		++frames;
	}
	ASSERT_EQ(land->GetQueuedTexts().size(), 1u);
	EXPECT_TRUE(first->IsVisible());
	EXPECT_GE(first->GetProgress(), 1.0f);
	EXPECT_EQ(land->GetActiveTexts(), std::vector<CAnimatedMapText*>{first});
	EXPECT_FALSE(second->IsVisible());
	while (!land->GetQueuedTexts().empty() || !land->GetActiveTexts().empty())
	{
		Frames(1);
		if (++frames > 20000)
			break;
	}
	EXPECT_TRUE(land->GetActiveTexts().empty());
	EXPECT_TRUE(m_pMap->GetGroup(CProvinceGraphics::TEXT_GROUP).GetChildren().empty());

	// A message shown on the map rises over its province in the type's text block.
	CKyvIdler idler;
	idler.ShowMapText(land->GetTemplate()->GetId(), "Without a map");
	idler.SetGraphicalMap(m_pMap.get());
	idler.ShowMapText(land->GetTemplate()->GetId(), "Battle of Berlin");
	idler.ShowMapText(0, "No province");
	ASSERT_EQ(land->GetQueuedTexts().size(), 1u);
	EXPECT_EQ(land->GetQueuedTexts().front()->GetTextBlock().GetText(), CString("Battle of Berlin"));
}

// The frame walks only the records in view and those with texts; the others keep their
// place in the cycle all the same, and a text over a province out of view rises and goes.
TEST_F(ProvinceMarkers, RecordsOutOfViewKeepTheirPhaseAndTheirTextsRise)
{
	const SPixel capital = m_Germany.GetCountry()->GetActingCapitalLocation()->GetTemplate()->GetUnitPosition();
	m_pCamera->SetZoom(60.0f);
	m_pCamera->CenterOn(static_cast<float>(capital.x), static_cast<float>(capital.y));
	Frames(2);
	const std::vector<int>& inView = m_pMap->GetProvinceManager().GetInViewRecords();
	ASSERT_FALSE(inView.empty());
	CProvinceGraphics* away = Find([&](const CProvince& p) {
		return !std::binary_search(inView.begin(), inView.end(), p.GetId()) && p.GetTemplate()->IsLand();
	});
	ASSERT_NE(away, nullptr);
	ASSERT_FALSE(away->GetMapObject()->IsShownAndActive());
	const std::vector<CProvinceGraphics*>& records = Records();
	for (const int frames : {1, 7, CProvinceGraphics::CHECK_CYCLE + 3})
	{
		SCOPED_TRACE(frames);
		Frames(frames);
		for (size_t id = 1; id + 1 < records.size(); ++id)
			ASSERT_EQ((records[id]->GetPhase() + 1) % CProvinceGraphics::CHECK_CYCLE,
			          records[id + 1]->GetPhase() % CProvinceGraphics::CHECK_CYCLE)
			    << id;
	}
	const CTextBlock block(CString(), 0, 0, 100, 20, CString("Far away"), CColor(), 0);
	CAnimatedMapText* text = m_pMap->ShowMapText(*away, "MessageMapText", block, true);
	ASSERT_NE(text, nullptr);
	int frames = 0;
	while ((!away->GetQueuedTexts().empty() || !away->GetActiveTexts().empty()) && frames < 20000)
	{
		Frames(1);
		++frames;
	}
	EXPECT_LT(frames, 20000);
	EXPECT_TRUE(m_pMap->GetGroup(CProvinceGraphics::TEXT_GROUP).GetChildren().empty());
}

// The records' phases are spread over the cycle by construction order, so that a fifteenth
// of the provinces is checked in any frame; the count of live records follows them.
TEST_F(ProvinceMarkers, PhasesAreSpreadOverTheCycle)
{
	const std::vector<CProvinceGraphics*>& records = Records();
	ASSERT_GT(records.size(), 16u);
	EXPECT_EQ(CProvinceGraphics::GetLiveCount(), static_cast<int>(records.size()) - 1);
	std::vector<int> perPhase(CProvinceGraphics::CHECK_CYCLE, 0);
	for (size_t id = 1; id + 1 < records.size(); ++id)
	{
		EXPECT_EQ((records[id]->GetPhase() + 1) % CProvinceGraphics::CHECK_CYCLE, records[id + 1]->GetPhase() % 15);
		++perPhase[static_cast<size_t>(records[id]->GetPhase())];
	}
	for (int count : perPhase)
		EXPECT_LE(count, static_cast<int>(records.size()) / CProvinceGraphics::CHECK_CYCLE + 1);
	m_pMap.reset();
	EXPECT_EQ(CProvinceGraphics::GetLiveCount(), 0);
}
} // namespace

// The counter stack of a province: the places from the top unit down and which counters
// show. Units: 's' standing, 'm' moving, 'b' at its base, 'c' an army carried by a fleet
// or by air, 'p' standing in a combat of the viewer's country.
TEST(ProvinceCounterStack, PlacesFromTheTopAndShowsTheTopAndTheMovingOnes)
{
	struct SCase
	{
		const char* units;
		int top;
		int intel;
		const char* positions;  // per unit, '-' where the stacking left it alone
		const char* shown;
		const char* stacked;    // in the province's stack of close counters
	} cases[] = {
	    {"sss", 1, 2, "021", "010", "111"},   // only the top one of a standing stack shows, over the others
	    {"mmm", 0, 2, "210", "111", "111"},   // a moving stack fans out
	    {"mm", 1, 2, "01", "11", "11"},       // the next one wraps past the end
	    {"bss", 0, 2, "210", "010", "011"},   // the top at its base passes the turn on, and lies in no stack
	    {"bc", 0, 2, "10", "00", "00"},       // a carried army under the top stays hidden
	    {"sc", 0, 2, "10", "10", "10"},       // ... and its carrier stands for it
	    {"c", 0, 2, "0", "1", "1"},           // unless it is the top one
	    {"smb", 0, 2, "210", "110", "110"},   // a moving one below shows, one at its base not
	    {"ps", 0, 1, "10", "10", "10"},       // little intel: only the viewer's own combats
	    {"sp", 0, 1, "10", "00", "01"},       // ... shown only when the stacking shows it
	    {"ss", -1, 2, "--", "00", "00"},      // a top index outside the stack touches nothing
	    {"ss", 2, 2, "--", "00", "00"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.units) + " top " + std::to_string(c.top));
		CProvinceGraphics::SStackedCounter units[8];
		const int count = static_cast<int>(std::strlen(c.units));
		for (int i = 0; i < count; ++i)
		{
			units[i].position = -1;
			units[i].atBase = c.units[i] == 'b';
			units[i].moving = c.units[i] == 'm';
			units[i].carried = c.units[i] == 'c';
			units[i].playersCombat = c.units[i] == 'p';
		}
		CProvinceGraphics::StackCounters(units, count, c.top, c.intel);
		std::string positions, shown, stacked;
		for (int i = 0; i < count; ++i)
		{
			positions += units[i].position < 0 ? '-' : static_cast<char>('0' + units[i].position);
			shown += units[i].shown ? '1' : '0';
			stacked += units[i].stacked ? '1' : '0';
		}
		EXPECT_EQ(c.positions, positions);
		EXPECT_EQ(c.shown, shown);
		EXPECT_EQ(c.stacked, stacked);
	}
}
