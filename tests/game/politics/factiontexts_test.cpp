// A faction's texts: its localised name (the null faction's is "NO_FACTION"), its
// progress as a share of every province's points, truncated to thousandths, and the
// progress description built from them.
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "politics/faction.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <string>

using namespace AreaTest;

namespace
{
class FactionTexts : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CreateTextDatabase(CString("#CODE;ENGLISH\naxis;Axis\nNO_FACTION;none\n"
		                           "FACTION_PROGRESS_DESC;$WHO$ $OUR$ of $TOTAL$ is $PERCENT$\n"),
		                   LANGUAGE_ENGLISH);
	}
	void TearDown() override { SetTextDatabase(new CTextDatabase()); }

	// The provinces' points, summed as the provinces' hour sums them for the factions.
	void Points(const std::vector<int>& points)
	{
		CFactionList::GetInstance().StartHour();
		for (size_t id = 1; id <= points.size(); ++id)
		{
			m_World.Province(static_cast<int>(id)).SetPoints(points[id - 1]);
			CFactionList::GetInstance().AddProvincePoints(points[id - 1]);
		}
	}

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{4, {{1, 2}, {3, 4}}};
};
}  // namespace

TEST_F(FactionTexts, TheProgressIsAShareOfEveryProvincesPoints)
{
	struct SCase
	{
		std::vector<int> points;
		int progressRaw;
		int percentRaw;
	};
	const SCase cases[] = {
		{{10, 20, 0, 10}, 10000, 25000},
		{{10, 20, 0, 10}, 0, 0},
		{{10, 20, 0, 10}, 7000, 17500},
		{{1, 1, 1, 0}, 1000, 33300},     // the share is truncated to thousandths first
		{{0, 0, 0, 0}, 1500, 150000},    // no points: the progress times 100
		{{10, 20, 0, 10}, 40000, 100000},
	};
	CFaction faction(CString("axis"));
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.progressRaw));
		Points(c.points);
		faction.SetProgress(CFixedPoint::FromRaw(c.progressRaw));
		EXPECT_EQ(faction.GetProgressPercent().GetRaw(), c.percentRaw);
	}
}

TEST_F(FactionTexts, TheDescriptionNamesTheFactionAndItsShare)
{
	Points({10, 20, 0, 10});
	CFaction faction(CString("axis"));
	faction.SetProgress(CFixedPoint(7));
	EXPECT_EQ(faction.GetLocalisedName().GetStdString(), "Axis");
	EXPECT_EQ(faction.GetName().GetStdString(), "axis") << "the key stays the tag";
	EXPECT_EQ(faction.GetProgressDescription().GetStdString(), "Axis 7 of 40 is 17.50");
	EXPECT_EQ(GetNullFaction().GetLocalisedName().GetStdString(), "none");
}
