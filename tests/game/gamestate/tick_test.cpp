#include "gamestatefixture.h"

#include "../defstesthelpers.h"

#include "ai/kyvai.h"
#include "dialogs/kyvdialog.h"
#include "rebels/rebelfaction.h"
#include "statistics/graphstatistics.h"
#include "supply/supplynetwork.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// The update a recorded call belongs to; notifications stand for themselves.
std::string PhaseOf(const std::string& call)
{
	static const std::map<std::string, std::string> phases = {
	    {"CountryHourly", "Hourly"},  {"ProvinceHourly", "Hourly"},   {"ClearDailyPools", "Daily"},
	    {"CountryDaily", "Daily"},    {"ProvinceDaily", "Daily"},     {"ProvinceMonthly", "Monthly"},
	    {"CountryMonthly", "Monthly"}, {"CountryYearly", "Yearly"}};
	const std::string name = call.substr(0, call.find(':'));
	const auto found = phases.find(name);
	return found == phases.end() ? name : found->second;
}

std::vector<std::string> Phases(const std::vector<std::string>& calls)
{
	std::vector<std::string> phases;
	for (const std::string& call : calls)
	{
		const std::string phase = PhaseOf(call);
		if (phases.empty() || phases.back() != phase)
			phases.push_back(phase);
	}
	return phases;
}


class CCountingAI : public CKyvAI
{
public:
	using CKyvAI::CKyvAI;
	void Update() override { ++m_Runs; }
	int m_Runs = 0;
};
} // namespace

TEST_F(GameStateTest, YearEndTickRunsEveryUpdateInOrder)
{
	std::vector<std::string> calls;
	m_World.m_pCalls = &calls;
	m_Idler.m_pCalls = &calls;
	m_pState->SetCurrentDate(CKyvDate("1936.12.31.23"));
	m_pState->ExecuteTick(m_pState->GetTickSeed(), m_pState->GetTickDrawCount());

	EXPECT_EQ(Phases(calls), (std::vector<std::string>{"Hourly", "Daily", "OnNewDay", "Monthly", "OnNewMonth", "Yearly",
	                                                   "OnNewYear", "OnNewHour"}));
	EXPECT_EQ(m_pState->GetCurrentDate(), CKyvDate("1937.1.1.0"));
	// Hourly and daily updates include index 0; monthly and yearly skip it.
	EXPECT_NE(std::find(calls.begin(), calls.end(), "CountryHourly:0"), calls.end());
	EXPECT_NE(std::find(calls.begin(), calls.end(), "ProvinceDaily:0"), calls.end());
	EXPECT_EQ(std::find(calls.begin(), calls.end(), "ProvinceMonthly:0"), calls.end());
	EXPECT_EQ(std::find(calls.begin(), calls.end(), "CountryMonthly:0"), calls.end());
	EXPECT_EQ(std::find(calls.begin(), calls.end(), "CountryYearly:0"), calls.end());
	EXPECT_NE(std::find(calls.begin(), calls.end(), "CountryYearly:1"), calls.end());
	// The yearly update gives every country of the list (not the empty country 0) one
	// nation-size point: the new calendar year and the provinces it owns.
	const CGraphStatistics& sizes = m_pState->GetNationSizeStatistics();
	ASSERT_EQ(sizes.GetItems().size(), static_cast<size_t>(COUNTRIES - 1));
	for (int country = 1; country < COUNTRIES; ++country)
	{
		const SGraphStatisticsItem& series = sizes.GetItems()[static_cast<size_t>(country - 1)];
		EXPECT_EQ(series.m_Name, m_World.GetCountryTagText(country));
		EXPECT_EQ(series.m_X, std::vector<int>{1937});
		EXPECT_EQ(series.m_Y, std::vector<int>{m_World.GetNumberOfOwnedProvinces(country)});
	}
	EXPECT_EQ(m_pState->GetYearCounter(), 1);
}

TEST_F(GameStateTest, MidDayTickRunsOnlyTheHourlyUpdate)
{
	std::vector<std::string> calls;
	m_World.m_pCalls = &calls;
	m_Idler.m_pCalls = &calls;
	m_pState->SetCurrentDate(CKyvDate("1936.6.10.5"));
	m_pState->ExecuteTick(m_pState->GetTickSeed(), m_pState->GetTickDrawCount());
	EXPECT_EQ(Phases(calls), (std::vector<std::string>{"Hourly", "OnNewHour"}));
}

TEST_F(GameStateTest, SameSeedGivesTheSameGame)
{
	struct SRun
	{
		CKyvDate m_Date;
		int64_t m_Count;
		int m_Seed;
		std::vector<int> m_Values;
		std::vector<CFixedPoint> m_Stocks;
		std::string m_Log;
	};
	auto run = [this]() {
		SetUp();
		m_World = CTestWorld(PROVINCES, COUNTRIES);
		m_World.Install(*m_pState);
		SupplyOneCountry();
		m_Log.GetSink().Clear();
		for (int tick = 0; tick < 1000; ++tick)
		{
			m_pSession->PostCommand(
			    std::make_unique<CHourlyTickCommand>(m_pState->GetTickSeed(), m_pState->GetTickDrawCount()));
			m_pSession->Update();
		}
		SRun result{m_pState->GetCurrentDate(), GetGameRandomCount(), GetGameRandomSeed(), {}, {}, {}};
		for (int id = 0; id < PROVINCES; ++id)
		{
			result.m_Values.push_back(m_World.Province(id).m_Value);
			result.m_Stocks.push_back(m_pState->GetProvince(id)->GetPool().Get(CGoodsPool::_SUPPLIES_));
		}
		result.m_Log = m_Log.GetAllText(LOG_RANDOM).GetStdString();
		TearDown();
		return result;
	};
	const SRun first = run();
	const SRun second = run();
	EXPECT_EQ(first.m_Date, CKyvDate("1936.2.11.16"));
	EXPECT_EQ(first.m_Date, second.m_Date);
	EXPECT_EQ(first.m_Count, 1000 * (PROVINCES - 1));
	EXPECT_EQ(first.m_Count, second.m_Count);
	EXPECT_EQ(first.m_Seed, second.m_Seed);
	EXPECT_EQ(first.m_Values, second.m_Values);
	EXPECT_EQ(first.m_Stocks, second.m_Stocks);
	EXPECT_EQ(first.m_Log, second.m_Log);
	EXPECT_EQ(first.m_Log.find("Games out of synch"), std::string::npos);
	// Supplies did move from the capital.
	EXPECT_LT(first.m_Stocks[1], CFixedPoint(5000));
	SetUp();
}

TEST_F(GameStateTest, OutOfSyncTicksRepairTheGeneratorAndPauseOnce)
{
	// A matching tick within the day logs nothing (its date line is the day's first hour's).
	m_pState->SetCurrentDate(CKyvDate("1936.1.1.0"));
	m_pState->ExecuteTick(m_pState->GetTickSeed(), m_pState->GetTickDrawCount());
	EXPECT_FALSE(m_Log.Contains("Games out of synch"));

	const int localSeed = m_pState->GetTickSeed();
	const int localCount = m_pState->GetTickDrawCount();
	m_pState->ExecuteTick(99, 40);
	std::ostringstream line;
	line << "Games out of synch: Seed is " << localSeed << ", should be 99 Count is " << localCount
	     << ", should be 40 on 1936.1.1.2";
	EXPECT_TRUE(m_Log.Contains(line.str().c_str())) << m_Log.GetAllText();
	EXPECT_TRUE(m_Log.GetAllText(LOG_ERROR).Find(line.str().c_str()) >= 0);
	ASSERT_EQ(m_Idler.GetUpdateables().size(), 1u);
	EXPECT_EQ(m_Idler.GetUpdateables()[0]->GetWindowName(), CString("DefaultInfoDialog"));
	EXPECT_TRUE(m_pState->IsOutOfSyncShown());
	// The host's record is its count at the end of the previous hour, and neither
	// machine drew between the hours. The generator now stands where the host's does:
	// 40, then this tick's draws (one per province but the placeholder).
	CSimpleRandom check;
	check.Seed(99);
	check.Skip(40 + (PROVINCES - 1));
	EXPECT_EQ(GetGameRandomSeed(), 99);
	EXPECT_EQ(GetGameRandomCount(), 40 + (PROVINCES - 1));
	EXPECT_EQ(GetRandomInteger(0, 0), check.GetInteger());

	// The pause goes through the session and pauses the game.
	EXPECT_FALSE(m_Idler.IsGameTimeFrozen());
	m_pSession->Update();
	EXPECT_TRUE(m_Idler.IsGameTimeFrozen());

	// A second mismatch logs and repairs, but shows nothing and posts no pause.
	m_Idler.SetGamePaused(false);
	m_pState->ExecuteTick(7, 3);
	EXPECT_EQ(m_Idler.GetUpdateables().size(), 1u);
	m_pSession->Update();
	EXPECT_FALSE(m_Idler.IsGameTimeFrozen());
	EXPECT_EQ(GetGameRandomSeed(), 7);
}

// Routine progress is one line a day: the tick into a day's first hour writes its date,
// the other hours write none (unless the random log traces every hour).
TEST_F(GameStateTest, TheTickWritesItsDateLineOnceADay)
{
	if (IsRandomLogEnabled())
		GTEST_SKIP() << "an earlier test of this process turned the random log on";
	m_pState->SetCurrentDate(CKyvDate("1936.1.1.21"));
	for (int hour = 0; hour < 5; ++hour)
		m_pState->ExecuteTick(m_pState->GetTickSeed(), m_pState->GetTickDrawCount());
	const std::string text = m_Log.GetAllText(LOG_RANDOM).GetStdString();
	std::vector<std::string> lines;
	for (size_t at = text.find("Daily tick on "); at != std::string::npos; at = text.find("Daily tick on ", at + 1))
		lines.push_back(text.substr(at, text.find('\n', at) - at));
	EXPECT_EQ(lines, std::vector<std::string>{"Daily tick on 1936.1.2.0"});
}

// The random log's trace keeps every hour's line (its suite runs in a process of its own,
// as nothing turns the random log off).
class RandomLogGameStateTest : public GameStateTest
{
};

TEST_F(RandomLogGameStateTest, TheTraceWritesEveryHoursDateLine)
{
	EnableRandomLog();
	m_pState->SetCurrentDate(CKyvDate("1936.1.1.22"));
	for (int hour = 0; hour < 3; ++hour)
		m_pState->ExecuteTick(m_pState->GetTickSeed(), m_pState->GetTickDrawCount());
	for (const char* line : {"Daily tick on 1936.1.1.23\n", "Daily tick on 1936.1.2.0\n", "Daily tick on 1936.1.2.1\n"})
		EXPECT_TRUE(m_Log.Contains(line)) << line;
}

TEST_F(GameStateTest, StrayDrawInAnHourIsRepairedBeforeTheNextHourDraws)
{
	// One hour in which this machine alone draws once more (at the end of the hour), then
	// the host's tick with the host's record of that hour's end: the difference is caught
	// by that tick, before its hour draws, and the hour draws the host's numbers.
	m_pState->SetCurrentDate(CKyvDate("1936.1.1.0"));
	const int seed = m_pState->GetTickSeed();
	const int64_t start = m_pState->GetTickDrawCount();
	ASSERT_EQ(start, GetGameRandomCount());
	const int64_t hour = PROVINCES - 1;  // one draw per province but the placeholder
	m_Idler.m_DrawsAtHourEnd = 1;
	m_pState->ExecuteTick(seed, start);
	m_Idler.m_DrawsAtHourEnd = 0;
	EXPECT_FALSE(m_Log.Contains("Games out of synch"));
	EXPECT_EQ(m_pState->GetTickDrawCount(), start + hour + 1);

	m_pState->ExecuteTick(seed, start + hour);
	std::ostringstream line;
	line << "Games out of synch: Seed is " << seed << ", should be " << seed << " Count is " << start + hour + 1
	     << ", should be " << start + hour << " on 1936.1.1.2";
	EXPECT_TRUE(m_Log.Contains(line.str().c_str())) << m_Log.GetAllText();
	EXPECT_EQ(GetGameRandomCount(), start + 2 * hour);
	EXPECT_EQ(m_pState->GetTickDrawCount(), start + 2 * hour);
	CSimpleRandom host;
	host.Seed(seed);
	host.Skip(static_cast<uint64_t>(start + 2 * hour));
	EXPECT_EQ(GetRandomInteger(0, 0), host.GetInteger());
}

TEST_F(GameStateTest, ClockPostsTicksByTheSpeedTable)
{
	struct SCase
	{
		int m_Speed;
		int m_Frames;
		int m_Ticks;
	};
	// 60 frames a second: speed 2 (1 s an hour) ticks about once a second, speed 4 on
	// every frame, speed 0 (5 s) once in five seconds.
	const SCase cases[] = {{2, 60, 1}, {2, 180, 3}, {4, 60, 60}, {0, 300, 1}, {3, 120, 4}};
	for (const SCase& entry : cases)
	{
		m_pState->SetGameSpeed(entry.m_Speed);
		m_pState->SetCurrentDate(CKyvDate("1936.1.1.0"));
		const int start = m_pState->GetCurrentDate().GetHourCount();
		// Time beyond the threshold is lost, so a hair over 1/60 s per frame keeps the
		// counts exact despite float rounding.
		for (int frame = 0; frame < entry.m_Frames; ++frame)
		{
			m_pState->UpdateClock(1.0f / 60.0f + 1e-6f);
			m_pSession->Update();
		}
		EXPECT_EQ(m_pState->GetCurrentDate().GetHourCount() - start, entry.m_Ticks) << "speed " << entry.m_Speed;
		// Clear what is left towards the next hour.
		while (m_pState->GetClockTime() != 0.0f)
		{
			m_pState->SetGameSpeed(4);
			m_pState->UpdateClock(0.0f);
			m_pSession->Update();
		}
	}
}

TEST_F(GameStateTest, MachinesThatDoNotHostNeverPostTicks)
{
	CSessionParameters parameters;
	parameters.m_SessionName = "Joined";
	parameters.m_Mode = 0;  // joins a host
	CSession joined(parameters);
	ASSERT_FALSE(joined.IsAuthority());
	m_Idler.SetSession(&joined);
	m_pState->SetGameSpeed(4);
	const int hours = m_pState->GetCurrentDate().GetHourCount();
	for (int frame = 0; frame < 10; ++frame)
	{
		m_pState->UpdateClock(1.0f);
		joined.Update();
		m_pSession->Update();
	}
	EXPECT_EQ(m_pState->GetCurrentDate().GetHourCount(), hours);
	EXPECT_GE(m_pState->GetClockTime(), 10.0f);
	// Here the host is the machine recorded at joining, not this one.
	EXPECT_EQ(m_pState->GetHostMachineId(), 1);
	m_Idler.SetSession(m_pSession.get());
}

TEST_F(GameStateTest, QueuedAIsHoldTheClockUntilTheyHaveRun)
{
	auto* ai = new CCountingAI(CCountryDataBase::GetInstance().GetTag(1));
	m_pState->AddAI(ai);
	m_pState->SetGameSpeed(4);
	m_pState->SetCurrentDate(CKyvDate("1936.1.1.0"));
	m_pState->UpdateClock(0.1f);
	m_pSession->Update();  // the tick queues the AI
	EXPECT_EQ(m_pState->GetAIQueueLength(), 1);
	const int hours = m_pState->GetCurrentDate().GetHourCount();

	// The clock keeps gathering time but posts nothing.
	m_pState->UpdateClock(0.1f);
	m_pState->UpdateClock(0.1f);
	m_pSession->Update();
	EXPECT_EQ(m_pState->GetCurrentDate().GetHourCount(), hours);
	EXPECT_GT(m_pState->GetClockTime(), 0.15f);

	m_pState->RunAIQueue();
	EXPECT_EQ(ai->m_Runs, 1);
	m_pState->UpdateClock(0.0f);
	EXPECT_EQ(m_pState->GetClockTime(), 0.0f);
	m_pSession->Update();
	EXPECT_EQ(m_pState->GetCurrentDate().GetHourCount(), hours + 1);

	// A country that no longer exists is not queued.
	m_World.Country(1).m_Exists = false;
	m_pState->RunAIQueue();
	m_pState->UpdateClock(0.1f);
	m_pSession->Update();
	EXPECT_EQ(m_pState->GetAIQueueLength(), 0);
}

TEST_F(GameStateTest, GameSpeedIsClampedAndSteeredByCommands)
{
	const std::pair<int, int> cases[] = {{7, 4}, {-1, 0}, {3, 3}};
	for (const auto& [requested, stored] : cases)
	{
		m_pState->SetGameSpeed(requested);
		EXPECT_EQ(m_pState->GetGameSpeed(), stored);
	}
	m_pState->SetGameSpeed(3);
	m_pSession->PostCommand(std::make_unique<CIncreaseGameSpeedCommand>());
	m_pSession->PostCommand(std::make_unique<CIncreaseGameSpeedCommand>());
	m_pSession->Update();
	EXPECT_EQ(m_pState->GetGameSpeed(), 4);
	m_pSession->PostCommand(std::make_unique<CDecreaseGameSpeedCommand>());
	m_pSession->Update();
	EXPECT_EQ(m_pState->GetGameSpeed(), 3);
}

// The sender is the host's stamp: a tick, a seed or a speed change stamped with another
// machine is refused and changes nothing; the host's own (or one made here) runs.
TEST_F(GameStateTest, OnlyTheHostMayTickSeedOrSteerTheSpeed)
{
	m_pState->SetCurrentDate(CKyvDate("1936.1.1.0"));
	m_pState->AddPlayer(CHuman("guest", 2));
	const int hours = m_pState->GetCurrentDate().GetHourCount();
	m_pState->SetGameSpeed(1);
	auto stamped = [](CCommand* command, int sender) {
		command->SetSenderMachine(sender);
		return std::unique_ptr<CCommand>(command);
	};
	m_pSession->PostCommand(stamped(new CHourlyTickCommand(m_pState->GetTickSeed(), m_pState->GetTickDrawCount()), 2));
	m_pSession->PostCommand(stamped(new CSetRandomSeed(555, 0), 2));
	m_pSession->PostCommand(stamped(new CIncreaseGameSpeedCommand(), 2));
	m_pSession->Update();
	EXPECT_EQ(m_pState->GetCurrentDate().GetHourCount(), hours);
	EXPECT_NE(GetGameRandomSeed(), 555);
	EXPECT_EQ(m_pState->GetGameSpeed(), 1);
	EXPECT_TRUE(m_Log.Contains("daily_tick refused: machine 2 is not the host"));
	EXPECT_TRUE(m_Log.Contains("setrandom refused: machine 2 is not the host"));
	EXPECT_TRUE(m_Log.Contains("increase_game_speed refused: machine 2 is not the host"));

	// The host's own seed is taken and becomes the state the next tick is checked against.
	m_pSession->PostCommand(stamped(new CSetRandomSeed(555, 3), 1));
	m_pSession->PostCommand(stamped(new CIncreaseGameSpeedCommand(), 1));
	m_pSession->Update();
	EXPECT_EQ(GetGameRandomSeed(), 555);
	EXPECT_EQ(m_pState->GetTickSeed(), 555);
	EXPECT_EQ(m_pState->GetTickDrawCount(), 3);
	EXPECT_EQ(m_pState->GetGameSpeed(), 2);
}

TEST_F(GameStateTest, NegativeDrawCountIsRefused)
{
	m_pState->SetCurrentDate(CKyvDate("1936.1.1.0"));
	const int hours = m_pState->GetCurrentDate().GetHourCount();
	const int64_t count = GetGameRandomCount();
	m_pSession->PostCommand(std::make_unique<CHourlyTickCommand>(m_pState->GetTickSeed(), -5));
	m_pSession->Update();
	EXPECT_EQ(m_pState->GetCurrentDate().GetHourCount(), hours);
	EXPECT_EQ(GetGameRandomCount(), count);
	EXPECT_TRUE(m_Log.Contains("negative draw count"));
}

// A faction finished before the day, and one with neither units nor provinces, which
// finishes in its own daily update, both go in the game state's daily step.
TEST_F(GameStateTest, FinishedRebelFactionsGoInTheirDailyStep)
{
	auto* finished = new CRebelFaction();
	finished->SetId(CID(39, 1));
	finished->SetFinished(true);
	auto* going = new CRebelFaction();
	going->SetId(CID(39, 2));
	m_pState->AddRebelFaction(going);
	m_pState->AddRebelFaction(finished);
	ASSERT_EQ(m_pState->GetRebelFactions().size(), 2u);
	m_pState->DailyUpdate();
	EXPECT_TRUE(m_pState->GetRebelFactions().empty());
}

// The tick's draw count is 64 bits wide on the wire: a count that fits 32 bits is
// written as before (an int), a larger one reads back whole, in text and in binary.
TEST_F(GameStateTest, TickDrawCountsBeyondTwoToThe31TravelWhole)
{
	const int64_t counts[] = {0, 123, INT32_MAX, int64_t(INT32_MAX) + 1, (int64_t(5) << 32) + 17};
	for (bool binary : {false, true})
		for (int64_t count : counts)
		{
			SCOPED_TRACE(std::to_string(count) + (binary ? " binary" : " text"));
			const CHourlyTickCommand sent(77, count);
			const std::string bytes = Written(binary, [&](CWriter& writer) { writer.WriteTopLevel(sent); });
			if (!binary && count <= INT32_MAX)
			{
				EXPECT_NE(bytes.find("range=" + std::to_string(count) + "\n"), std::string::npos) << bytes;
			}
			CHourlyTickCommand received;
			CMemorySource source(bytes, binary);
			received.ReadBlock(source.Reader());
			EXPECT_EQ(received.GetRange(), count);
			EXPECT_EQ(received.GetValue(), 77);
		}
}

// A machine told a draw count above 2^31 takes it and stands where the host stands.
TEST_F(GameStateTest, OutOfSyncTickTakesADrawCountAboveTwoToThe31)
{
	m_pState->SetCurrentDate(CKyvDate("1936.6.10.5"));
	const int64_t hostCount = (int64_t(1) << 31) + 100;
	const int seed = m_pState->GetTickSeed();
	m_pSession->PostCommand(std::make_unique<CHourlyTickCommand>(seed, hostCount));
	m_pSession->Update();
	EXPECT_TRUE(m_Log.Contains("Count is 0, should be 2147483748"));
	// The hourly update drew once per province after the restore; the record is the
	// hour's end.
	EXPECT_EQ(GetGameRandomCount(), hostCount + PROVINCES - 1);
	EXPECT_EQ(m_pState->GetTickDrawCount(), hostCount + PROVINCES - 1);

	CSimpleRandom host;
	host.Seed(seed);
	host.Skip(static_cast<uint64_t>(GetGameRandomCount()));
	for (int i = 0; i < 5; ++i)
		EXPECT_EQ(GetRandomInteger(0, 0), host.GetInteger());
}
