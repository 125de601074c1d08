// The provinces' hour as the game runs it, in one walk over the map (the defines, the
// clock and the fronts read once, night from the month's masks), against each province's
// own hourly update called id by id: on the sample game of data/, over more than a month
// of winter hours with moving fronts, a siege, a province cut off and taken by the enemy
// around it, and a latitude changed in the middle of a month, both give the same state
// every hour. In both, every faction's progress of the hour is the plain sum of the points
// of the provinces its members controlled when the hour began, and the faction list's
// total is every province's points. The night masks answer as the day-length rule does
// hour by hour.

#include "../gamestate/samplegame.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "map/provincehourly.h"
#include "map/provincetemplate.h"
#include "politics/faction.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using SampleGame::CSampleGame;

constexpr int HOURS = 40 * 24;     // from the start date into the next month
constexpr int CUT_OFF_HOUR = 30;   // a province loses its roads and its friends around it
constexpr int SIEGE_HOUR = 200;    // an enemy takes a province, and gives it back later
constexpr int SIEGE_END_HOUR = 500;
constexpr int LATITUDE_HOUR = 300;

struct SRun
{
	std::vector<std::string> m_Hours;   // the state after each hour
	int m_FrontHours = 0;               // hours with a front over some province
	int m_Captures = 0;                 // controllers the hours themselves changed
	int m_NightChanges = 0;
	int m_Months = 0;                   // months the run saw
	int m_ProgressMismatches = 0;       // hours whose faction progress was not the plain sum
	std::string m_FirstMismatch;
	int m_PointShifts = 0;              // hours in which some faction's progress changed
};

// Every faction's progress and the faction list's total, as text.
std::string FactionState()
{
	std::ostringstream text;
	const CFactionList& factions = CFactionList::GetInstance();
	for (int index = 0; index < factions.GetCount(); ++index)
		text << factions.GetFaction(index)->GetName().GetStdString() << '=' << factions.GetFaction(index)->GetProgress().GetRaw()
		     << ';';
	text << "total=" << factions.GetTotalPoints().GetRaw();
	return text.str();
}

// The same from the provinces themselves: each province's points go to the faction of the
// controller it had when the hour began (controllers, by id).
std::string PlainFactionState(const CMap& map, const std::vector<int>& controllers)
{
	const CFactionList& factions = CFactionList::GetInstance();
	std::vector<int64_t> progress(static_cast<size_t>(factions.GetCount()), 0);
	int64_t total = 0;
	for (int id = 1; id < map.GetProvinceCount(); ++id)
	{
		const int points = map.GetProvince(id)->GetPoints();
		total += points;
		const CCountry* controller = CCountryDataBase::GetInstance().GetCountry(controllers[static_cast<size_t>(id)]);
		if (points == 0 || controllers[static_cast<size_t>(id)] == 0 || controller == nullptr)
			continue;
		for (int index = 0; index < factions.GetCount(); ++index)
			if (factions.GetFaction(index) == controller->GetFaction())
				progress[static_cast<size_t>(index)] += int64_t{points} * 1000;
	}
	std::ostringstream text;
	for (int index = 0; index < factions.GetCount(); ++index)
		text << factions.GetFaction(index)->GetName().GetStdString() << '=' << progress[static_cast<size_t>(index)] << ';';
	text << "total=" << total * 1000;
	return text.str();
}

CCountryTag ProvinceHourlyWalkTag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

// Everything the hour reads or writes, province by province, and the draw count.
std::string HourState(const CMap& map)
{
	std::ostringstream text;
	text << SampleGame::ProvinceDigest() << '|';
	for (int id = 1; id < map.GetProvinceCount(); ++id)
	{
		const CProvince& province = *map.GetProvince(id);
		const SProvinceHourly& table = province.GetHourly();
		const size_t slot = static_cast<size_t>(province.GetHourlySlot());
		const CWeatherFront* front = province.GetWeather().GetFront();
		text << id << ':' << int{table.m_State[slot]} << ',' << int{table.m_WeatherType[slot]} << ','
		     << table.m_Infrastructure[slot].GetRaw() << ',' << province.GetController().GetIndex() << ','
		     << (front && front->GetHome() ? front->GetHome()->GetId() : 0) << ';';
	}
	return text.str();
}

// A land province of the owner next to land that the enemy controls.
CProvince* BorderProvince(const CMap& map, const CCountryTag& owner, const CCountryTag& enemy)
{
	for (int id = 1; id < map.GetProvinceCount(); ++id)
	{
		CProvince* province = map.GetProvince(id);
		if (province->GetOwner() != owner || !province->GetTemplate() || !province->GetTemplate()->IsLand())
			continue;
		for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
			if (const CProvince* neighbour = map.FindProvince(adjacency.province))
				if (neighbour->GetController() == enemy && neighbour->GetTemplate()->IsLand())
					return province;
	}
	return nullptr;
}

SRun RunHours(const std::filesystem::path& data, bool walk)
{
	SRun run;
	CSampleGame game(data);
	if (!game.IsLoaded() || !game.StartNew())
	{
		ADD_FAILURE() << "the sample game did not start";
		return run;
	}
	CMap& map = game.GetMap();
	CCurrentGameState& state = *GetCurrentGameState();
	const CCountryTag germany = ProvinceHourlyWalkTag("GER");
	const CCountryTag soviets = ProvinceHourlyWalkTag("SOV");
	EXPECT_TRUE(germany.GetCountry()->IsEnemy(soviets)) << "the sample's war";
	CProvince* cutOff = BorderProvince(map, germany, soviets);
	CProvince* besieged = BorderProvince(map, soviets, germany);
	if (!cutOff || !besieged)
	{
		ADD_FAILURE() << "no border between the sample's enemies";
		return run;
	}

	// Points on most provinces, more on the two that change hands, and the war's two sides
	// in factions of their own, so that the captures move points between factions.
	for (int id = 1; id < map.GetProvinceCount(); ++id)
		map.GetProvince(id)->SetPoints(id % 3);
	cutOff->SetPoints(7);
	besieged->SetPoints(5);
	germany.GetCountry()->JoinFaction(CFactionList::GetInstance().Find(CString("axis")));
	soviets.GetCountry()->JoinFaction(CFactionList::GetInstance().Find(CString("comintern")));

	std::vector<int> controllers(static_cast<size_t>(map.GetProvinceCount()));
	std::vector<bool> nights(static_cast<size_t>(map.GetProvinceCount()));
	std::string lastFactions;
	int month = -1;
	for (int hour = 0; hour < HOURS; ++hour)
	{
		const CKyvDate date(state.GetCurrentDate().GetHourCount() + 1);
		if (hour == CUT_OFF_HOUR)
		{
			// Every land neighbour falls to the enemy and the province loses its roads: it
			// leaves every owner area and the enemy around it takes it in the next hour.
			for (const SAdjacency& adjacency : cutOff->GetTemplate()->GetAdjacencies())
				if (CProvince* neighbour = map.FindProvince(adjacency.province))
					if (neighbour->GetTemplate()->IsLand())
						neighbour->SetController(soviets, date, true, true, true);
			// Held for a moment by the enemy, it comes back without an area.
			cutOff->SetMaxInfrastructure(CFixedPoint());
			cutOff->SetController(soviets, date, true, true, true);
			cutOff->SetController(germany, date, true, true, true);
		}
		if (hour == SIEGE_HOUR)
			besieged->SetController(germany, date, true, true, true);
		if (hour == SIEGE_END_HOUR)
			besieged->SetController(soviets, date, true, true, true);
		if (hour == LATITUDE_HOUR)
			besieged->SetLatitude(CFixedPoint());

		for (int id = 1; id < map.GetProvinceCount(); ++id)
			controllers[static_cast<size_t>(id)] = map.GetProvince(id)->GetController().GetIndex();
		state.SetCurrentDate(date);
		CProvince::SetCurrentTime(date.GetHourOfDay(), date.GetMonthOfYear());
		state.GetWeatherManager().HourlyUpdate(map);
		CFactionList::GetInstance().StartHour();
		if (walk)
			map.ProvincesHourlyUpdate();
		else
			for (int id = 0; id < map.GetProvinceCount(); ++id)
				map.ProvinceHourlyUpdate(id);

		const std::string factions = FactionState();
		run.m_Hours.push_back(HourState(map) + '|' + factions);
		if (const std::string plain = PlainFactionState(map, controllers); plain != factions)
		{
			if (run.m_ProgressMismatches++ == 0)
				run.m_FirstMismatch = "hour " + std::to_string(hour) + ": " + factions + " against " + plain;
		}
		run.m_PointShifts += !lastFactions.empty() && lastFactions != factions ? 1 : 0;
		lastFactions = factions;
		bool front = false;
		for (int id = 1; id < map.GetProvinceCount(); ++id)
		{
			const CProvince& province = *map.GetProvince(id);
			front = front || province.GetWeather().GetFront() != nullptr;
			run.m_Captures += controllers[static_cast<size_t>(id)] != province.GetController().GetIndex() ? 1 : 0;
			run.m_NightChanges += nights[static_cast<size_t>(id)] != province.IsNightNow() ? 1 : 0;
			nights[static_cast<size_t>(id)] = province.IsNightNow();
		}
		run.m_FrontHours += front ? 1 : 0;
		if (date.GetMonthOfYear() != month)
		{
			month = date.GetMonthOfYear();
			++run.m_Months;
		}
	}
	return run;
}
}  // namespace

TEST(ProvinceHourlyWalk, GivesEveryHourWhatEachProvinceOnItsOwnGives)
{
	CTempFolder folder("zorv-province-hourly-walk");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	const SRun walked = RunHours(data, true);
	const SRun single = RunHours(data, false);
	ASSERT_EQ(walked.m_Hours.size(), static_cast<size_t>(HOURS));
	ASSERT_EQ(single.m_Hours.size(), walked.m_Hours.size());
	for (size_t hour = 0; hour < walked.m_Hours.size(); ++hour)
		ASSERT_EQ(walked.m_Hours[hour], single.m_Hours[hour]) << "hour " << hour;
	// The run went through what it is meant to compare.
	EXPECT_GT(walked.m_FrontHours, 0);
	EXPECT_GT(walked.m_Captures, 0);
	EXPECT_GT(walked.m_NightChanges, 0);
	EXPECT_GE(walked.m_Months, 2);
	EXPECT_EQ(walked.m_ProgressMismatches, 0) << walked.m_FirstMismatch;
	EXPECT_EQ(single.m_ProgressMismatches, 0) << single.m_FirstMismatch;
	// The captures moved points from one faction to another in some hours.
	EXPECT_GT(walked.m_PointShifts, 0);
}

// Every hour of every month, for latitudes from the equator to the pole, both halves and
// every time zone: the mask's bit is the night the rule gives for that hour.
TEST(ProvinceHourlyWalk, NightMasksMatchTheDayLengthRule)
{
	for (int latitude = 0; latitude <= 1000; latitude += 25)
		for (const bool north : {false, true})
			for (int zone = 0; zone < 24; ++zone)
				for (int month = 0; month < 12; ++month)
				{
					const CFixedPoint value = CFixedPoint::FromRaw(latitude);
					const uint32_t mask = SProvinceHourly::GetNightMask(value, north, zone, month);
					for (int hour = 0; hour < 24; ++hour)
						ASSERT_EQ(((mask >> hour) & 1u) != 0, SProvinceHourly::IsNightAt(value, north, zone, hour, month))
						    << "latitude " << latitude << " north " << north << " zone " << zone << " month " << month
						    << " hour " << hour;
				}
}

// A slot whose latitude or template share changes takes the new night at once, for the
// month the masks hold; a table that never prepared its masks keeps none.
TEST(ProvinceHourlyWalk, ChangedSlotsTakeTheirNewNightAtOnce)
{
	SProvinceHourly table(3);
	table.SetLatitude(1, CFixedPoint::FromRaw(100));
	EXPECT_EQ(table.m_NightMask[1], 0u);
	table.PrepareNightMasks(5);
	const CFixedPoint polar = CFixedPoint::FromRaw(1000);
	table.SetLatitude(1, polar);
	EXPECT_EQ(table.m_NightMask[1], SProvinceHourly::GetNightMask(polar, false, 0, 5));
	EXPECT_NE(table.m_NightMask[1], SProvinceHourly::GetNightMask(CFixedPoint::FromRaw(100), false, 0, 5));
	SProvinceHourly other(1);
	other.SetLatitude(0, CFixedPoint::FromRaw(600));
	table.CopySlot(2, other, 0);
	EXPECT_EQ(table.m_NightMask[2], SProvinceHourly::GetNightMask(CFixedPoint::FromRaw(600), false, 0, 5));
	table.PrepareNightMasks(11);
	EXPECT_EQ(table.m_NightMask[1], SProvinceHourly::GetNightMask(polar, false, 0, 11));
}
