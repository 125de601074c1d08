// The hourly tick allocates nothing once warmed up: counted over 1,000 ticks (41 days
// and a month's end) on the code-built world, whether the tick's "Daily tick on " line
// goes nowhere or reaches a sink.

#include "gamestatefixture.h"
#include "heapcounter.h"
#include "log/logstream.h"
#include "supply/supplynetwork.h"

#include <string>

namespace
{
// Keeps the last line of the random category in storage reserved up front, and counts
// the lines, so that taking a line allocates nothing of its own.
class CKeepingSink : public CLogSink
{
public:
	CKeepingSink() { m_Last.reserve(4096); }
	void Write(uint32_t category, const CString&, int32_t, const CString& text) override
	{
		if (category != LOG_RANDOM)
			return;
		m_Last.assign(text.GetStdString());
		++m_Lines;
	}
	std::string m_Last;
	int m_Lines = 0;
};

class TickAllocationTest : public GameStateTest
{
protected:
	void SetUp() override
	{
		GameStateTest::SetUp();
		for (int id = 1; id < PROVINCES; ++id)
		{
			m_World.Province(id).m_Controller = 1;
			m_World.Province(id).m_Throughput = CFixedPoint(10);
			m_World.Province(id).m_SupplyNeed = CFixedPoint(id % 3);
			m_pState->GetSupplyNetwork().GetProvince(id).m_Root = 1;
		}
		m_World.Country(1).m_Capital = 1;
		m_pState->GetSupplyNetwork().GetProvince(1).m_Stock.m_Supplies = CFixedPoint(5000);
		m_pState->SetSupplyDistancesDirty();
		m_pState->SetCurrentDate(CKyvDate("1936.1.1.0"));
	}

	void Ticks(int count)
	{
		for (int tick = 0; tick < count; ++tick)
			m_pState->ExecuteTick(m_pState->GetTickSeed(), m_pState->GetTickDrawCount());
	}

	// Allocations of 1,000 ticks after a warm-up of 800 (a month's end included).
	uint64_t CountedTicks()
	{
		Ticks(800);
		const uint64_t before = GetThreadAllocationCount();
		Ticks(1000);
		return GetThreadAllocationCount() - before;
	}
};
}  // namespace

TEST_F(TickAllocationTest, TicksWhoseLogLineGoesNowhereAllocateNothing)
{
	CLogSink* previous = ExchangeLogSink(new CNullLogSink);
	const uint64_t allocations = CountedTicks();
	delete ExchangeLogSink(previous);
	EXPECT_EQ(allocations, 0u);
	EXPECT_EQ(m_pState->GetCurrentDate(), CKyvDate("1936.3.17.0"));
}

TEST_F(TickAllocationTest, TicksWhoseLogLineIsWrittenAllocateNothing)
{
	auto* sink = new CKeepingSink;
	CLogSink* previous = ExchangeLogSink(sink);
	const uint64_t allocations = CountedTicks();
	const int lines = sink->m_Lines;
	const std::string last = sink->m_Last;
	delete ExchangeLogSink(previous);
	EXPECT_EQ(allocations, 0u);
	EXPECT_GE(lines, 1800);
	EXPECT_EQ(last, "Daily tick on 1936.3.17.0\n");
}

// The counter itself counts: a test that cannot fail would prove nothing.
TEST(HeapCounter, CountsThisThreadsAllocations)
{
	const uint64_t before = GetThreadAllocationCount();
	auto* numbers = new std::string(100, 'x');
	delete numbers;
	EXPECT_GE(GetThreadAllocationCount() - before, 2u);
}
