// The weather manager on a tiny map: fronts start from their zones in the zones'
// seasons, move with the pressure, die, and go to and come back from a save; ids read
// from a save are checked. Random draws are counted on the game random.

#include "maptesthelpers.h"

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "core/random.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/weather.h"
#include "map/weatherdivider.h"

#include <gtest/gtest.h>
#include <cstdlib>

using namespace MapTest;

namespace
{
void RunLua(const std::string& text)
{
	ASSERT_EQ(GetLuaState(0)->RunString(text), 0) << text;
}

// A strip of four land provinces, a b c d from west to east; a is a low-pressure zone
// with the season mask given.
SMapSpec Strip(int mask)
{
	SMapSpec spec;
	spec.rows = {"aabbccddss", "aabbccddss"};
	spec.seaStarts = {IdOf('s')};
	spec.extraMapKeys = "low_pressure_zones = { 1 = " + std::to_string(mask) + " }\n";
	return spec;
}

int AngleBetween(const CMap& map, int from, int to)
{
	for (const SAdjacency& adjacency : map.GetProvince(from)->GetTemplate()->GetAdjacencies())
		if (adjacency.province == to)
			return adjacency.angle;
	ADD_FAILURE() << "no adjacency " << from << " -> " << to;
	return 0;
}

class Weather : public ::testing::Test
{
protected:
	void SetUp() override
	{
		RunLua("defines = { start_date = '1936.1.1.1', end_date = '1948.12.31.23', land_combat = 'land',"
		       " naval_combat = 'naval', air_combat = 'air', bombing = 'bomb', base_militia = 'militia',"
		       " country = {}, economy = {}, military = {}, diplomacy = {}, alignment = {}, map = {},"
		       " weather = { PRESSUREMIN = 950, PRESSUREMAX = 1050, PRESSUREDEFAULT = 1000, PRESSURESTEP = 2,"
		       " PRESSUREREDUCTION = 0.5, PRESSUREPROPAGATION = 0.3, PRESSURETHRESHOLD = 15, MAXHUMIDITY = 100,"
		       " MINHUMIDITY = 0, MAXFROMEACHPRESSURE = 4, WEATHERMOVEMENTDELAY = 6, LOWPRESSUREBASE = 10,"
		       " LOWPRESSUREOFFSET = 5, MUDDYNESSMOVEMENTMODIFIER = -0.7, COLDMOVEMENTMODIFIER = -0.5,"
		       " LANDLOWTEMPERATURETHRESHOLD = -20, TEMPERATURECHANGESPEED = 0.25,"
		       " CLOUDCOVERAGETEMPERATUREDROP = 3, GFX_RAIN_LIMIT = 0.2, GFX_SNOW_LIMIT = 0.1,"
		       " GFX_STORM_LIMIT = 10, GFX_SNOW_STORM_LIMIT = 8, GFX_PARTIAL_CLOUD_LIMIT = 0.3,"
		       " GFX_CLOUD_LIMIT = 0.7 }, goods_cost = {} }");
		CDefines::DestroyInstance();
		CDefines::GetInstance()->ReadFromLua();
		SetGameRandomSeed(7);
		SeedGameRandom();
	}
	void TearDown() override
	{
		CWeatherFront::SetReadMap(nullptr);
		CDefines::DestroyInstance();
		RunLua("defines = nil");
	}

	std::unique_ptr<CMap> Load(int mask)
	{
		auto map = LoadMap(WriteMapFolder(m_Folder, Strip(mask)));
		for (int id = 1; id < map->GetProvinceCount(); ++id)
			map->GetProvince(id)->GetWeather().SetPressure(CFixedPoint(1000));
		return map;
	}

	CTempFolder m_Folder{"weather"};
};
}  // namespace

// A zone starts a front only in the seasons its mask names (bit 1 << season); a mask of
// 1 names no season at all. A countdown that came out negative does not hold a zone back.
TEST_F(Weather, ZonesStartFrontsOnlyInTheirSeasons)
{
	struct SCase
	{
		int mask;
		int season;
		int countdown;   // before the hour's decrement
		bool starts;
	};
	const SCase cases[] = {
		{16, 4, 0, true},  {16, 1, 0, false}, {16, 2, 0, false}, {16, 3, 0, false}, {1, 1, 0, false},
		{1, 2, 0, false},  {1, 3, 0, false},  {1, 4, 0, false},  {6, 1, 0, true},   {6, 2, 0, true},
		{6, 3, 0, false},  {16, 0, 0, false}, {16, 4, 2, false}, {16, 4, 1, true},  {16, 4, -22, true},
	};
	for (const SCase& c : cases)
	{
		auto map = Load(c.mask);
		map->GetProvince(1)->SetSeason(c.season);
		CWeatherManager manager;
		manager.Init(*map);
		manager.GetZoneCountdowns()[0] = c.countdown;
		manager.HourlyUpdate(*map);
		EXPECT_EQ(manager.GetFronts().empty(), !c.starts)
		    << "mask " << c.mask << " season " << c.season << " countdown " << c.countdown;
	}
}

// A map without low-pressure zones sets the manager up in its first hour only: the working
// values stay as they are from then on.
TEST_F(Weather, AMapWithoutLowPressureZonesIsSetUpOnce)
{
	SMapSpec spec = Strip(16);
	spec.extraMapKeys.clear();
	auto map = LoadMap(WriteMapFolder(m_Folder, spec));
	ASSERT_TRUE(map->GetLowPressureZones().empty());
	CWeatherManager manager;
	manager.HourlyUpdate(*map);
	EXPECT_EQ(manager.GetValue(CDefines::PRESSURESTEP), CFixedPoint(2)) << "the first hour sets it up";
	manager.SetValue(CDefines::PRESSURESTEP, CFixedPoint(9));
	manager.HourlyUpdate(*map);
	EXPECT_EQ(manager.GetValue(CDefines::PRESSURESTEP), CFixedPoint(9)) << "no setting up again";
	manager.Clear();
	manager.HourlyUpdate(*map);
	EXPECT_EQ(manager.GetValue(CDefines::PRESSURESTEP), CFixedPoint(2)) << "a cleared manager starts over";
}

// A new zone draws its direction, then the countdown, then the pressure drop; a zone
// that had a front steps its direction on by a quarter turn (four fronts a zone) and
// draws twice. An offset below one millibar gives no random drop but is still drawn.
TEST_F(Weather, NewFrontDrawsAndDropsThePressure)
{
	struct SCase
	{
		int lastDirection;   // raw; 0: none yet
		int offsetRaw;
		int draws;
	};
	const SCase cases[] = {{0, 5000, 3}, {0, 500, 3}, {0, 0, 3}, {300, 5000, 2}, {900, 500, 2}};
	for (const SCase& c : cases)
	{
		auto map = Load(16);
		CProvince* zone = map->GetProvince(1);
		zone->SetSeason(4);
		CWeatherManager manager;
		manager.Init(*map);
		manager.SetValue(CDefines::LOWPRESSUREOFFSET, CFixedPoint::FromRaw(c.offsetRaw));
		manager.GetZoneDirections()[0] = CFixedPoint::FromRaw(c.lastDirection);
		const int64_t before = GetGameRandomCount();
		std::unique_ptr<CWeatherFront> front(manager.CreateFront(*map));
		ASSERT_TRUE(front);
		EXPECT_EQ(GetGameRandomCount() - before, c.draws) << "offset " << c.offsetRaw;
		const int pressure = zone->GetWeather().GetPressure().GetRaw();
		if (c.offsetRaw < 1000)
			EXPECT_EQ(pressure, 990000);
		else
		{
			// The drawn number is signed: its remainder moves the drop by up to 4 either way.
			EXPECT_LE(pressure, 994000);
			EXPECT_GE(pressure, 986000);
		}
		const int countdown = manager.GetZoneCountdowns()[0];
		EXPECT_GE(countdown, -23);
		EXPECT_LE(countdown, 71);
		if (c.lastDirection != 0)
		{
			const int expected = c.lastDirection + 250 > 1000 ? c.lastDirection - 750 : c.lastDirection + 250;
			EXPECT_EQ(front->GetDirection().GetRaw(), expected);
		}
		EXPECT_EQ(manager.GetZoneDirections()[0], front->GetDirection());
		EXPECT_EQ(front->GetHome(), zone);
		ASSERT_EQ(front->GetProvinces().size(), 1u);
	}
}

TEST_F(Weather, SpreadWidthFollowsTheFrontSize)
{
	const std::pair<int, int> cases[] = {{1, 350}, {2, 350}, {3, 200}, {30, 200}, {31, 100}, {50, 100},
	                                     {100, 100}, {101, 50}, {150, 50}};
	for (const auto& [provinces, width] : cases)
		EXPECT_EQ(CWeatherFront::GetSpreadWidth(provinces).GetRaw(), width) << provinces;
}

TEST_F(Weather, BearingTestWrapsAroundTheCircle)
{
	struct SCase
	{
		int angle, width, direction;
		bool inside;
	};
	const SCase cases[] = {
		{500, 200, 300, true}, {500, 200, 700, true},  {500, 200, 299, false}, {500, 200, 701, false},
		{0, 100, 950, true},   {0, 100, 50, true},     {0, 100, 100, true},    {0, 100, 150, false},
		{0, 100, 899, false},  {950, 100, 20, true},   {950, 100, 51, false},  {950, 100, 849, false},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(CWeatherFront::IsWithin(c.angle, c.width, c.direction), c.inside)
		    << c.angle << " +- " << c.width << " holds " << c.direction;
}

// The zone's front moves east at once (its speed starts at 0), takes the lower-pressure
// neighbour it heads for and leaves its home; then it waits out the movement delay.
TEST_F(Weather, FrontMovesIntoTheNeighbourItHeadsFor)
{
	auto map = Load(16);
	map->GetProvince(1)->SetSeason(4);
	CWeatherManager manager;
	manager.Init(*map);
	manager.SetValue(CDefines::LOWPRESSUREOFFSET, CFixedPoint::FromRaw(500));
	const int east = AngleBetween(*map, 1, 2);
	ASSERT_GT(east, 250);
	manager.GetZoneDirections()[0] = CFixedPoint::FromRaw(east - 250);
	manager.HourlyUpdate(*map);
	ASSERT_EQ(manager.GetFronts().size(), 1u);
	const CWeatherFront& front = *manager.GetFronts()[0];
	ASSERT_EQ(front.GetProvinces().size(), 1u);
	EXPECT_EQ(front.GetProvinces()[0]->GetId(), 2);
	EXPECT_EQ(manager.GetFrontOver(2), &front);
	EXPECT_EQ(manager.GetFrontOver(1), nullptr);
	EXPECT_EQ(front.GetSpeed(), 6);
	// The neighbour lost pressure toward the zone's.
	EXPECT_LT(map->GetProvince(2)->GetWeather().GetPressure(), CFixedPoint(1000));
	for (int hour = 0; hour < 5; ++hour)
	{
		manager.HourlyUpdate(*map);
		ASSERT_EQ(manager.GetFronts().size(), 1u);
		EXPECT_EQ(manager.GetFrontOver(2), manager.GetFronts()[0].get());
	}
}

// A front over provinces at the default pressure or above takes nothing at its move and
// dies; its home zone may start again at once.
TEST_F(Weather, FrontWithoutLowPressureDies)
{
	auto map = Load(16);
	CWeatherManager manager;
	manager.Init(*map);
	manager.GetZoneCountdowns()[0] = 30;
	auto front = std::make_unique<CWeatherFront>(map->GetProvince(1), CFixedPoint::FromRaw(500), CFixedPoint());
	front->GetProvinces()[0] = map->GetProvince(2);
	manager.AddFront(std::move(front));
	manager.HourlyUpdate(*map);
	EXPECT_TRUE(manager.GetFronts().empty());
	EXPECT_EQ(manager.GetZoneCountdowns()[0], 0);
	EXPECT_EQ(manager.GetFrontOver(2), nullptr);
}

// A front of more than 100 provinces lets each of them take at most one neighbour per
// move; one of 100 has no such limit. Province b has two neighbours straight ahead; the
// rest of the front sits at the default pressure and is dropped without spreading.
TEST_F(Weather, LargeFrontTakesOneNeighbourPerProvince)
{
	const std::pair<int, size_t> cases[] = {{100, 2}, {150, 1}};
	for (const auto& [size, taken] : cases)
	{
		auto map = Load(16);
		CProvince* b = map->GetProvince(2);
		for (int index = 0; index < b->GetTemplate()->GetAdjacencyCount(); ++index)
			b->GetTemplate()->GetAdjacency(index).angle = 500;
		ASSERT_EQ(b->GetTemplate()->GetAdjacencyCount(), 2);
		b->GetWeather().SetPressure(CFixedPoint(980));
		map->GetProvince(1)->GetWeather().SetPressure(CFixedPoint(990));
		map->GetProvince(3)->GetWeather().SetPressure(CFixedPoint(990));
		CWeatherFront front(b, CFixedPoint::FromRaw(500), CFixedPoint());
		while (static_cast<int>(front.GetProvinces().size()) < size)
			front.GetProvinces().push_back(map->GetProvince(4));
		std::vector<CWeatherFront*> marks(static_cast<size_t>(map->GetProvinceCount()), nullptr);
		ASSERT_TRUE(front.Update(*map, marks, 6, CFixedPoint(15), CFixedPoint(1000))) << size;
		EXPECT_EQ(front.GetProvinces().size(), taken) << "front of " << size;
		for (CProvince* province : front.GetProvinces())
			EXPECT_TRUE(province->GetId() == 1 || province->GetId() == 3) << province->GetId();
	}
}

// Init empties the zone directions as well, so that a machine that played before a load
// draws what a fresh one draws.
TEST_F(Weather, InitStartsTheZonesOver)
{
	auto map = Load(16);
	CWeatherManager manager;
	manager.Init(*map);
	manager.GetZoneDirections()[0] = CFixedPoint::FromRaw(300);
	manager.GetZoneCountdowns()[0] = 40;
	manager.Init(*map);
	ASSERT_EQ(manager.GetZoneDirections().size(), 1u);
	EXPECT_EQ(manager.GetZoneDirections()[0].GetRaw(), 0);
	EXPECT_EQ(manager.GetZoneCountdowns(), std::vector<int>{0});
}

TEST_F(Weather, SaveBlockRoundTripsByteForByte)
{
	auto map = Load(16);
	CWeatherFront::SetReadMap(map.get());
	CWeatherManager manager;
	manager.Init(*map);
	auto front = std::make_unique<CWeatherFront>(map->GetProvince(1), CFixedPoint::FromRaw(480), CFixedPoint::FromRaw(-8));
	front->GetProvinces().push_back(map->GetProvince(3));
	front->SetSpeed(4);
	manager.AddFront(std::move(front));
	manager.AddFront(std::make_unique<CWeatherFront>(map->GetProvince(4), CFixedPoint::FromRaw(20), CFixedPoint::FromRaw(10)));
	const std::string first = WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("weather"), manager); });

	CWeatherManager loaded;
	CMemorySource source(first, false, "save.eug");
	CReader& reader = source.Reader();
	while (reader.ReadNext())
		reader.ReadObject(loaded);
	EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText().GetStdString();
	ASSERT_EQ(loaded.GetFronts().size(), 2u);
	EXPECT_EQ(loaded.GetFronts()[0]->GetSpeed(), 4);
	ASSERT_EQ(loaded.GetFronts()[0]->GetProvinces().size(), 2u);
	EXPECT_EQ(loaded.GetFronts()[0]->GetProvinces()[1], map->GetProvince(3));
	const std::string second = WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("weather"), loaded); });
	EXPECT_EQ(first, second);
}

// The new fronts of an hour look at the fronts over the zones as the last hour left them:
// the save keeps those marks, so that a zone covered at the save starts no front in a
// loaded game either (a fresh manager keeps them aside for its first hour). Without them
// the zone starts a second front.
TEST_F(Weather, MarksOfTheLastHourGoToTheSaveAndBack)
{
	auto map = Load(16);
	map->GetProvince(1)->SetSeason(4);
	CWeatherFront::SetReadMap(map.get());
	CWeatherManager manager;
	manager.Init(*map);
	manager.GetZoneCountdowns()[0] = 40;
	auto waiting = std::make_unique<CWeatherFront>(map->GetProvince(1), CFixedPoint::FromRaw(500), CFixedPoint());
	waiting->SetSpeed(5);
	manager.AddFront(std::move(waiting));
	manager.HourlyUpdate(*map);
	ASSERT_EQ(manager.GetFrontOver(1), manager.GetFronts()[0].get());
	manager.GetZoneCountdowns()[0] = 0;
	const std::string first = WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("weather"), manager); });
	ASSERT_NE(first.find("front_marks"), std::string::npos) << first;

	auto read = [](const std::string& text, CWeatherManager& into) {
		CMemorySource source(text, false, "save.eug");
		CReader& reader = source.Reader();
		while (reader.ReadNext())
			reader.ReadObject(into);
		EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText().GetStdString();
	};
	CWeatherManager loaded;
	read(first, loaded);
	EXPECT_EQ(WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("weather"), loaded); }), first);
	manager.HourlyUpdate(*map);
	loaded.HourlyUpdate(*map);
	EXPECT_EQ(manager.GetFronts().size(), 1u);
	EXPECT_EQ(loaded.GetFronts().size(), 1u);
	EXPECT_EQ(loaded.GetFrontOver(1), loaded.GetFronts()[0].get());

	std::string unmarked = first;
	const size_t at = unmarked.find("front_marks");
	unmarked.erase(at, unmarked.find('}', at) + 1 - at);
	CWeatherManager forgetful;
	read(unmarked, forgetful);
	forgetful.HourlyUpdate(*map);
	EXPECT_EQ(forgetful.GetFronts().size(), 2u);
}

// Ids of a save are checked as they are read: a province id that names no province is
// reported with the file and left out; a front whose home names none is dropped.
TEST_F(Weather, IdsFromSavesAreChecked)
{
	auto map = Load(16);
	CWeatherFront::SetReadMap(map.get());
	struct SCase
	{
		const char* text;
		size_t fronts;
		size_t provinces;   // of the first front
		int errors;
	};
	const SCase cases[] = {
		{"front = { direction = 0.5 home = 1 provinces = { 1 2 } }", 1, 2, 0},
		{"front = { direction = 0.5 home = 1 provinces = { 0 2 77 -3 } }", 1, 1, 3},
		{"front = { home = 99 provinces = { 2 } }", 0, 0, 2},
		{"front = { home = 0 provinces = { 2 } }", 0, 0, 2},
		{"front = { provinces = { 2 } }", 0, 0, 1},
	};
	for (const SCase& c : cases)
	{
		CCapturedLog log;
		CWeatherManager manager;
		CMemorySource source(std::string("weather = { ") + c.text + " }\n", false, "bad.eug");
		CReader& reader = source.Reader();
		while (reader.ReadNext())
			reader.ReadObject(manager);
		EXPECT_EQ(manager.GetFronts().size(), c.fronts) << c.text;
		if (c.fronts > 0)
		{
			EXPECT_EQ(manager.GetFronts()[0]->GetProvinces().size(), c.provinces) << c.text;
		}
		EXPECT_EQ(static_cast<int>(log.Lines(LOG_ERROR).size()), c.errors) << c.text;
		for (const std::string& line : log.Lines(LOG_ERROR))
			EXPECT_NE(line.find("bad.eug"), std::string::npos) << line;
	}
}

// In winter the target temperature falls with the latitude: 4 below the base at 0.50,
// 8 at 0.70 and 10 at 0.96, before night and frost.
TEST_F(Weather, WinterTargetFallsWithLatitude)
{
	auto map = Load(16);
	CProvince* province = map->GetProvince(2);
	province->GetTemplate()->SetBaseTemperature(10000);
	province->SetSeason(4);
	const std::pair<int, int> cases[] = {{500, 6000}, {700, 2000}, {960, 0}, {650, 6000}, {951, 0}};
	for (const auto& [latitude, target] : cases)
		EXPECT_EQ(province->GetWeather().CalcTargetTemperature(*province, CFixedPoint::FromRaw(latitude)).GetRaw(), target)
		    << "latitude " << latitude;
	province->SetNight(true);
	EXPECT_EQ(province->GetWeather().CalcTargetTemperature(*province, CFixedPoint::FromRaw(500)).GetRaw(), 1000);
}

TEST_F(Weather, MovementModifierIgnoresMudWhenFrozenAndHasAFloor)
{
	struct SCase
	{
		int mud, frozen, temperature, expected;
	};
	const SCase cases[] = {
		{1000, 0, 0, -700},          // mud alone
		{1000, 1, 0, 0},             // frost hides the mud
		{1000, 0, -25000, -990},     // mud and cold would give -1.2; the floor holds
		{0, 500, -25000, -500},      // cold alone
	};
	for (const SCase& c : cases)
	{
		CWeather weather;
		weather.SetMuddyness(CFixedPoint::FromRaw(c.mud));
		weather.SetFrozen(CFixedPoint::FromRaw(c.frozen));
		weather.SetTemperature(CFixedPoint::FromRaw(c.temperature));
		EXPECT_EQ(weather.GetMovementModifier().GetRaw(), c.expected) << c.mud << " " << c.frozen << " " << c.temperature;
	}
}

// A province hour: the sea rains only above a cloud cover of 0.5; frost above -5 makes
// mud even without rain; the temperature step overshoots and comes back.
TEST_F(Weather, ProvinceHourEdgeCases)
{
	auto map = Load(16);
	CProvince* sea = map->GetProvince(IdOf('s'));
	CProvince* land = map->GetProvince(2);
	ASSERT_FALSE(sea->GetTemplate()->IsLand());
	for (CProvince* province : {sea, land})
	{
		province->SetSeason(1);
		province->GetTemplate()->SetBaseTemperature(0);
	}

	// Dry air loses 0.05 of cloud first; rain is twice the cover above the floor.
	const std::pair<int, int> rains[] = {{450, 0}, {550, 0}, {600, 100}};
	for (const auto& [clouds, rain] : rains)
	{
		CWeather& wet = sea->GetWeather();
		wet.Reset();
		wet.SetCloudCoverage(CFixedPoint::FromRaw(clouds));
		wet.HourlyUpdate(*sea, nullptr, CFixedPoint());
		EXPECT_EQ(wet.GetPrecipitation().GetRaw(), rain) << "clouds " << clouds;
	}

	CWeather& ground = land->GetWeather();
	// The province's effective infrastructure: its local modifier's infrastructure value.
	CModifierDefinition::InitDefinitions();
	land->GetLocalModifier().EnsureAllTypes();
	land->GetLocalModifier().AddValue(CFixedPoint::FromRaw(500), CModifierDefinition::Get(MODIFIER_INFRASTRUCTURE));
	ASSERT_EQ(land->GetInfrastructure().GetRaw(), 500);
	ground.SetFrozen(CFixedPoint::FromRaw(300));
	ground.SetTemperature(CFixedPoint::FromRaw(-1000));
	ground.HourlyUpdate(*land, nullptr, CFixedPoint());
	EXPECT_EQ(ground.GetPrecipitation().GetRaw(), 0);
	EXPECT_EQ(ground.GetMuddyness().GetRaw(), 25);   // 0.05 x (1 - 0.5)

	// Target 1.0 (spring, base 0); a land step is 0.5, ten times that 10 below target.
	ground.SetFrozen(CFixedPoint());
	ground.SetTemperature(CFixedPoint::FromRaw(800));
	ground.HourlyUpdate(*land, nullptr, CFixedPoint());
	EXPECT_EQ(ground.GetTemperature().GetRaw(), 1300);
	ground.HourlyUpdate(*land, nullptr, CFixedPoint());
	EXPECT_EQ(ground.GetTemperature().GetRaw(), 800);
	ground.SetTemperature(CFixedPoint::FromRaw(-12000));
	ground.HourlyUpdate(*land, nullptr, CFixedPoint());
	EXPECT_EQ(ground.GetTemperature().GetRaw(), -7000);

	// Summer multiplies the step by ten more: from far below or above the target it lands
	// on the target instead of swinging between the ends of the range, then stays within
	// the plain step of it.
	land->SetSeason(2);
	land->GetTemplate()->SetBaseTemperature(15000);
	for (const int start : {0, -40000, 50000})
	{
		ground.Reset();
		ground.SetTemperature(CFixedPoint::FromRaw(start));
		for (int hour = 0; hour < 48; ++hour)
		{
			ground.HourlyUpdate(*land, nullptr, CFixedPoint());
			const CFixedPoint target = ground.CalcTargetTemperature(*land, CFixedPoint());
			if (hour >= 3)
			{
				EXPECT_LE(std::abs(ground.GetTemperature().GetRaw() - target.GetRaw()), 2000)
				    << "start " << start << " hour " << hour;
			}
		}
	}
}

// A weather writes only what differs from a reset one: zeros and the default pressure
// stay out, and what is written reads back to the same text.
TEST_F(Weather, WeatherBlockLeavesOutStartValues)
{
	CWeather weather;
	EXPECT_EQ(WrittenText([&](CWriter& writer) { writer.WriteObject(weather); }).find("="), std::string::npos);
	weather.SetPressure(CFixedPoint(1000));
	EXPECT_EQ(WrittenText([&](CWriter& writer) { writer.WriteObject(weather); }).find("pressure"), std::string::npos);
	weather.SetPressure(CFixedPoint::FromRaw(999500));
	weather.SetFrozen(CFixedPoint::FromRaw(250));
	const std::string first = WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("weather"), weather); });
	EXPECT_NE(first.find("pressure"), std::string::npos);
	EXPECT_NE(first.find("frozen"), std::string::npos);
	EXPECT_EQ(first.find("humidity"), std::string::npos);
	CWeather loaded;
	CMemorySource source(first, false, "save.eug");
	CReader& reader = source.Reader();
	while (reader.ReadNext())
		reader.ReadObject(loaded);
	EXPECT_EQ(loaded.GetPressure().GetRaw(), 999500);
	EXPECT_EQ(loaded.GetFrozen().GetRaw(), 250);
	EXPECT_EQ(WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("weather"), loaded); }), first);
}

TEST_F(Weather, WeatherTypeTakesTheFirstMatchingRule)
{
	struct SCase
	{
		int precipitation, temperature, wind, clouds;
		const char* type;
	};
	const SCase cases[] = {
		{150, -6000, 9000, 900, "weather_snow_storm"}, {150, -6000, 8000, 900, "weather_snow"},
		{150, -5000, 9000, 900, "weather_cloud"},      {250, -5000, 11000, 900, "weather_thunderstorm"},
		{250, 10000, 10000, 900, "weather_rain"},      {0, 10000, 0, 701, "weather_cloud"},
		{0, 10000, 0, 700, "weather_partialcloud"},    {0, 10000, 0, 300, ""},
	};
	for (const SCase& c : cases)
	{
		CWeather weather;
		weather.SetPrecipitation(CFixedPoint::FromRaw(c.precipitation));
		weather.SetTemperature(CFixedPoint::FromRaw(c.temperature));
		weather.SetWindSpeed(CFixedPoint::FromRaw(c.wind));
		weather.SetCloudCoverage(CFixedPoint::FromRaw(c.clouds));
		EXPECT_STREQ(weather.GetWeatherType(), c.type) << c.precipitation << " " << c.temperature << " " << c.wind;
		// The same weather gives the same shared text.
		EXPECT_EQ(weather.GetWeatherType(), weather.GetWeatherType());
	}
}

// A small front that has drifted more than 4000 map units from its home dies at its
// next move; the same front near home moves on.
TEST_F(Weather, SmallFrontFarFromHomeDies)
{
	SMapSpec spec;
	spec.rows = {std::string(1100, 'a') + std::string(1100, 'b') + std::string(20, 'c'),
	             std::string(1100, 'a') + std::string(1100, 'b') + std::string(20, 'c')};
	auto map = LoadMap(WriteMapFolder(m_Folder, spec));
	ASSERT_GT(map->GetDistance(1, 2), 4000);
	std::vector<CWeatherFront*> marks(static_cast<size_t>(map->GetProvinceCount()), nullptr);
	const int east = AngleBetween(*map, 2, 3);
	for (const auto& [home, survives] : {std::pair<int, bool>{1, false}, std::pair<int, bool>{2, true}})
	{
		for (int id = 1; id < map->GetProvinceCount(); ++id)
			map->GetProvince(id)->GetWeather().SetPressure(CFixedPoint(1000));
		map->GetProvince(2)->GetWeather().SetPressure(CFixedPoint(990));
		CWeatherFront front(map->GetProvince(home), CFixedPoint::FromRaw(east), CFixedPoint());
		front.GetProvinces()[0] = map->GetProvince(2);
		EXPECT_EQ(front.Update(*map, marks, 6, CFixedPoint(15), CFixedPoint(1000)), survives) << "home " << home;
		std::fill(marks.begin(), marks.end(), nullptr);
	}
}

TEST_F(Weather, DirectionKeysByEighthsOfATurn)
{
	const std::pair<int, const char*> cases[] = {
		{0, "DIR_WEST"},       {63, "DIR_WEST"},      {64, "DIR_NORTHWEST"}, {250, "DIR_NORTH"},
		{438, "DIR_NORTHEAST"}, {500, "DIR_EAST"},    {688, "DIR_SOUTHEAST"}, {750, "DIR_SOUTH"},
		{900, "DIR_SOUTHWEST"}, {939, "DIR_WEST"},    {1000, "DIR_WEST"},    {-20, "DIR_WEST"},
	};
	for (const auto& [direction, key] : cases)
		EXPECT_STREQ(CWeatherFront::GetDirectionKey(CFixedPoint::FromRaw(direction)), key) << direction;
}

// The hourly weather divides by the pressure range with one multiplication: the quotient
// equals the fixed-point division everywhere, signs, zero divisor and extremes included,
// and over a spread of pseudo-random pairs.
TEST(WeatherDivider, QuotientEqualsTheFixedPointDivision)
{
	const int32_t divisors[] = {1, -1, 2, 3, 7, 10, 999, 1000, 1001, 75000, -75000, 123457, 2147483647, -2147483647 - 1};
	const int32_t numerators[] = {0, 1, -1, 999, 1000, -1001, 123456, -987654, 2147483, 2147484, 2147483647,
	                              -2147483647 - 1};
	for (const int32_t divisor : divisors)
	{
		CWeatherDivider divider;
		divider.SetDivisor(divisor);
		for (const int32_t numerator : numerators)
			EXPECT_EQ(divider.Divide(CFixedPoint::FromRaw(numerator)).GetRaw(),
			          (CFixedPoint::FromRaw(numerator) / CFixedPoint::FromRaw(divisor)).GetRaw())
			    << numerator << " / " << divisor;
	}
	CWeatherDivider none;
	none.SetDivisor(0);
	EXPECT_EQ(none.Divide(CFixedPoint(5)).GetRaw(), (CFixedPoint(5) / CFixedPoint()).GetRaw());

	uint64_t state = 88172645463325252ull;
	const auto next = [&state] {
		state ^= state << 13;
		state ^= state >> 7;
		state ^= state << 17;
		return static_cast<int32_t>(state);
	};
	int mismatches = 0;
	for (int i = 0; i < 200000; ++i)
	{
		int32_t divisor = next();
		if (i % 3 == 0)
			divisor >>= 12;   // small divisors too
		if (divisor == 0)
			continue;
		CWeatherDivider divider;
		divider.SetDivisor(divisor);
		const int32_t numerator = i % 2 == 0 ? next() : next() >> 8;
		mismatches += divider.Divide(CFixedPoint::FromRaw(numerator)) != CFixedPoint::FromRaw(numerator) / CFixedPoint::FromRaw(divisor);
	}
	EXPECT_EQ(mismatches, 0);
}

// The clouds' test of the hourly weather answers as the fixed-point load does: humidity /
// temperature x 10 above zero degrees, else the humidity, below the limit, or no water.
TEST(WeatherDivider, CloudLoadTestEqualsTheFixedPointExpression)
{
	const auto reference = [](CFixedPoint humidity, CFixedPoint temperature, CFixedPoint limit) {
		const CFixedPoint load = temperature > CFixedPoint() ? humidity / temperature * CFixedPoint(10) : humidity;
		return load < limit || humidity <= CFixedPoint();
	};
	const int32_t humidities[] = {-5000, 0, 1, 999, 1000, 20000, 199999, 200000, 200001, 5000000, 2147483647};
	const int32_t temperatures[] = {-20000, 0, 1, 7, 1000, 15000, 50000};
	const int32_t limits[] = {-2147483647 - 1, -30001, -10, -9, 0, 1, 9, 10, 11, 19999, 20000, 20001, 50000, 2147483647};
	for (const int32_t h : humidities)
		for (const int32_t t : temperatures)
			for (const int32_t l : limits)
				EXPECT_EQ(IsWeatherLoadBelow(CFixedPoint::FromRaw(h), CFixedPoint::FromRaw(t), CFixedPoint::FromRaw(l)),
				          reference(CFixedPoint::FromRaw(h), CFixedPoint::FromRaw(t), CFixedPoint::FromRaw(l)))
				    << h << " " << t << " " << l;

	uint64_t state = 2463534242ull;
	const auto next = [&state] {
		state ^= state << 13;
		state ^= state >> 7;
		state ^= state << 17;
		return static_cast<int32_t>(state);
	};
	int mismatches = 0;
	for (int i = 0; i < 200000; ++i)
	{
		const CFixedPoint h = CFixedPoint::FromRaw(next() % 300000);
		const CFixedPoint t = CFixedPoint::FromRaw(next() % 60000);
		const CFixedPoint l = CFixedPoint::FromRaw(next() % 100000);
		mismatches += IsWeatherLoadBelow(h, t, l) != reference(h, t, l);
	}
	EXPECT_EQ(mismatches, 0);
}

namespace
{
// The province hour written plainly in fixed-point arithmetic, every product and quotient
// by the operators: the rules the hourly step must keep exactly, whatever shortcuts it
// takes.
struct SPlainWeather
{
	CFixedPoint humidity, pressure, wind, temperature, precipitation, muddyness, frozen, clouds;
};

SPlainWeather PlainHour(SPlainWeather w, const SWeatherHour& hour, bool front, const SWeatherRules& rules)
{
	const auto raw = [](int value) { return CFixedPoint::FromRaw(value); };
	const auto between = [](CFixedPoint value, CFixedPoint low, CFixedPoint high) {
		return value < low ? low : (value > high ? high : value);
	};
	const bool land = hour.land;
	if (!front)
		w.wind = w.wind * raw(750);
	CFixedPoint heat = w.temperature > CFixedPoint() ? w.temperature : CFixedPoint();
	if (!land)
		heat += CFixedPoint(10);
	const CFixedPoint wetness = CFixedPoint(5) * (land ? hour.terrainHumidity : CFixedPoint(1));
	if (w.humidity >= CFixedPoint(1) && heat != CFixedPoint())
		heat = heat / w.humidity;
	const CFixedPoint range = rules.pressureMax - rules.pressureMin;
	const CFixedPoint normalised = range.GetRaw() == 0 ? CFixedPoint() : (w.pressure - rules.pressureMin) / range;
	w.humidity += (CFixedPoint(1) - normalised) * heat * wetness;

	CFixedPoint limit = CFixedPoint(50) - hour.terrainPrecipitation;
	if (land)
		limit -= CFixedPoint(30);
	const CFixedPoint load = w.temperature > CFixedPoint() ? w.humidity / w.temperature * CFixedPoint(10) : w.humidity;
	if (load < limit || w.humidity <= CFixedPoint())
		w.clouds -= raw(50);
	else
		w.clouds += front ? raw(100) : raw(200);

	w.precipitation = CFixedPoint();
	const CFixedPoint floor = !land ? raw(500) : (front ? raw(250) : CFixedPoint());
	if (w.clouds > floor)
		w.precipitation = CFixedPoint(2) * (w.clouds - floor);
	if (!front)
	{
		w.clouds -= raw(200) * w.precipitation;
		w.humidity -= CFixedPoint(10) * w.precipitation;
	}
	if (land)
	{
		const CFixedPoint roads = hour.infrastructure;
		if (w.precipitation > raw(500) || (w.frozen > CFixedPoint() && w.temperature >= CFixedPoint(-5)))
			w.muddyness += raw(50) * (CFixedPoint(1) - roads);
		else
			w.muddyness -= raw(50) * roads;
		if (w.temperature > CFixedPoint(15))
			w.muddyness -= raw(50);
		if (w.temperature < CFixedPoint() && w.precipitation > raw(250))
		{
			if (w.temperature < CFixedPoint(-5))
				w.frozen += rules.frozenIncrease;
		}
		else if (w.temperature < CFixedPoint(-10) && w.frozen < raw(500))
			w.frozen += rules.frozenIncrease / CFixedPoint(5);
		else if (w.temperature < CFixedPoint(-2) && w.frozen < raw(250))
			w.frozen += rules.frozenIncrease / CFixedPoint(10);
		else if (w.temperature > CFixedPoint())
			w.frozen -= rules.thaw;
	}

	CFixedPoint target = hour.baseTemperature;
	if (hour.season == 4)
	{
		target -= hour.latitude > raw(950) ? CFixedPoint(6) : CFixedPoint(4);
		if (hour.latitude > raw(650))
			target -= CFixedPoint(4);
		if (target < CFixedPoint(-3) && w.frozen >= CFixedPoint(1))
			target -= CFixedPoint(5) + w.wind / CFixedPoint(8);
		if (hour.night)
			target -= CFixedPoint(5);
	}
	else
	{
		if (hour.season == 2)
			target += CFixedPoint(5);
		else if (hour.season == 1 || hour.season == 3)
			target += CFixedPoint(1);
		if (hour.season >= 1 && hour.season <= 3 && hour.night)
			target -= CFixedPoint(2);
	}
	if (target > CFixedPoint(10) || !land)
		target -= w.clouds * rules.cloudTemperatureDrop;
	if (target < CFixedPoint(3) && w.precipitation > CFixedPoint())
		target -= CFixedPoint(4);

	int factor = land ? 2 : 1;
	if (target > w.temperature + CFixedPoint(10))
		factor *= 10;
	if (target < w.temperature - CFixedPoint(10))
		factor *= 10;
	else if (target < w.temperature - CFixedPoint(5))
		factor *= 5;
	const CFixedPoint speed = rules.temperatureSpeed;
	if (speed > CFixedPoint() && hour.season == 2)
		factor *= 10;
	if (speed < CFixedPoint() && hour.season == 4)
		factor *= 2;
	CFixedPoint step = speed * CFixedPoint(factor);
	const CFixedPoint distance = w.temperature > target ? w.temperature - target : target - w.temperature;
	const CFixedPoint plainStep = speed * CFixedPoint(land ? 2 : 1);
	if (speed > CFixedPoint() && step > distance)
		step = distance > plainStep ? distance : plainStep;
	w.temperature = w.temperature > target ? w.temperature - step : w.temperature + step;
	if (w.pressure < rules.pressureDefault && (land || !front))
		w.pressure += rules.pressureStep;

	w.humidity = between(w.humidity, rules.minHumidity, rules.maxHumidity);
	w.pressure = between(w.pressure, rules.pressureMin, rules.pressureMax);
	w.wind = between(w.wind, CFixedPoint(), CFixedPoint(200));
	w.temperature = between(w.temperature, CFixedPoint(-50), CFixedPoint(50));
	w.precipitation = between(w.precipitation, CFixedPoint(), CFixedPoint(1));
	w.muddyness = between(w.muddyness, CFixedPoint(), CFixedPoint(1));
	w.frozen = between(w.frozen, CFixedPoint(), CFixedPoint(1));
	w.clouds = between(w.clouds, CFixedPoint(), CFixedPoint(1));
	return w;
}
}  // namespace

// The hourly step gives what the plain fixed-point rules give, field for field, over a
// spread of weathers (values beyond their ranges too, as fronts leave them before the
// province's hour clamps them), provinces, seasons, fronts and a falling temperature speed.
TEST_F(Weather, HourEqualsThePlainFixedPointRules)
{
	uint64_t state = 0x9E3779B97F4A7C15ull;
	const auto next = [&state](int low, int high) {
		state ^= state << 13;
		state ^= state >> 7;
		state ^= state << 17;
		const auto span = static_cast<uint64_t>(int64_t{high} - int64_t{low} + 1);
		return static_cast<int>(int64_t{low} + static_cast<int64_t>(state % span));
	};
	const SWeatherRules rising(*CDefines::GetInstance());
	SWeatherRules falling = rising;
	falling.temperatureSpeed = CFixedPoint::FromRaw(-250);
	CWeatherFront front;
	int mismatches = 0;
	for (int i = 0; i < 300000; ++i)
	{
		const auto raw = [](int value) { return CFixedPoint::FromRaw(value); };
		SPlainWeather start;
		start.humidity = raw(i % 97 == 0 ? next(-2000000000, 2000000000) : next(-5000, 250000));
		start.pressure = raw(next(900000, 1100000));
		start.wind = raw(next(-60000, 260000));
		// Now and then a temperature far beyond any a front leaves: the heat's quotient
		// then takes its 64-bit form.
		start.temperature = raw(i % 101 == 0 ? next(-2000000000, 2000000000) : next(-70000, 70000));
		start.precipitation = raw(next(-200, 1200));
		start.muddyness = raw(next(-200, 1200));
		start.frozen = raw(next(-200, 1200));
		start.clouds = raw(next(-300, 1300));
		SWeatherHour hour;
		hour.land = next(0, 2) != 0;
		hour.terrainHumidity = raw(next(0, 1500));
		hour.terrainPrecipitation = raw(next(0, 60000));
		hour.baseTemperature = raw(next(-30000, 40000));
		hour.infrastructure = hour.land ? raw(next(0, 1200)) : CFixedPoint();
		hour.season = next(0, 4);
		hour.night = next(0, 1) != 0;
		hour.latitude = raw(next(0, 1000));
		const bool withFront = next(0, 3) == 0;
		const SWeatherRules& rules = i % 5 == 0 ? falling : rising;

		CWeather weather;
		weather.SetHumidity(start.humidity);
		weather.SetPressure(start.pressure);
		weather.SetWindSpeed(start.wind);
		weather.SetTemperature(start.temperature);
		weather.SetPrecipitation(start.precipitation);
		weather.SetMuddyness(start.muddyness);
		weather.SetFrozen(start.frozen);
		weather.SetCloudCoverage(start.clouds);
		const int type = weather.HourlyUpdate(hour, withFront ? &front : nullptr, rules);
		const SPlainWeather expected = PlainHour(start, hour, withFront, rules);
		const bool same = weather.GetHumidity() == expected.humidity && weather.GetPressure() == expected.pressure &&
		                  weather.GetWindSpeed() == expected.wind && weather.GetTemperature() == expected.temperature &&
		                  weather.GetPrecipitation() == expected.precipitation &&
		                  weather.GetMuddyness() == expected.muddyness && weather.GetFrozen() == expected.frozen &&
		                  weather.GetCloudCoverage() == expected.clouds && type == weather.GetWeatherTypeIndex(rules) &&
		                  weather.GetFront() == (withFront ? &front : nullptr);
		if (!same && ++mismatches <= 5)
			ADD_FAILURE() << "case " << i << ": humidity " << start.humidity.GetRaw() << " temperature "
			              << start.temperature.GetRaw() << " land " << hour.land << " season " << hour.season;
	}
	EXPECT_EQ(mismatches, 0);
}
