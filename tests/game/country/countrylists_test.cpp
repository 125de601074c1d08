// A country's membership lists, slider locks and dated records.

#include "countrytesthelpers.h"

#include "defs/valueholders.h"
#include "politics/ministers.h"
#include "units/unit.h"

#include <memory>
#include <string>
#include <vector>

using namespace CountryTest;

namespace
{
// Copies the list into a vector in list order, so one EXPECT_EQ checks contents, order and length
// together.
std::vector<int> Values(const CList<int>& list)
{
	return std::vector<int>(list.begin(), list.end());
}
}  // namespace

// Each province list holds an id once; removing an absent id changes nothing.
TEST_F(CountryFixture, ProvinceListsHoldEachIdOnce)
{
	CCountry& country = Country("GER");
	// Pointers to the add, remove and read functions let one loop put four lists through the same
	// steps. The readers are lambdas with a spelled-out reference return type: a deduced one would
	// return the list by value and not convert to m_Get's type.
	struct SList
	{
		const char* m_Name;
		CList<int>::CNode* (CCountry::*m_Add)(int);
		void (CCountry::*m_Remove)(int);
		const CList<int>& (*m_Get)(CCountry&);
	};
	const SList lists[] = {
		{"owned", &CCountry::AddOwnedProvince, &CCountry::RemoveOwnedProvince, [](CCountry& c) -> const CList<int>& { return c.GetOwnedProvinces(); }},
		{"controlled", &CCountry::AddControlledProvince, &CCountry::RemoveControlledProvince, [](CCountry& c) -> const CList<int>& { return c.GetControlledProvinces(); }},
		{"core", &CCountry::AddCoreProvince, &CCountry::RemoveCoreProvince, [](CCountry& c) -> const CList<int>& { return c.GetCoreProvinces(); }},
		{"radar", &CCountry::AddRadarProvince, &CCountry::RemoveRadarProvince, [](CCountry& c) -> const CList<int>& { return c.GetRadarProvinces(); }},
	};
	for (const SList& list : lists)
	{
		// Each pass makes five calls: add 14, add 15, add 14 again, remove 99, remove 14. The five
		// -1 refresh requests expected at the end match the radar pass, with the calls that leave
		// the list as it was counted too.
		CList<int>::CNode* first = (country.*list.m_Add)(14);
		(country.*list.m_Add)(15);
		// Adding an id already present returns the node of the first add, so a caller gets a valid
		// node either way.
		EXPECT_EQ((country.*list.m_Add)(14), first) << list.m_Name;
		EXPECT_EQ(Values(list.m_Get(country)), (std::vector<int>{14, 15})) << list.m_Name;
		(country.*list.m_Remove)(99);
		EXPECT_EQ(Values(list.m_Get(country)), (std::vector<int>{14, 15})) << list.m_Name;
		(country.*list.m_Remove)(14);
		EXPECT_EQ(Values(list.m_Get(country)), (std::vector<int>{15})) << list.m_Name;
	}
	EXPECT_EQ(country.GetNumberOfOwnedProvinces(), 1);
	EXPECT_EQ(country.GetNumberOfControlledProvinces(), 1);
	// The radar list asks for every country's view to be refreshed on each change.
	EXPECT_EQ(m_Environment.m_RefreshRequests, (std::vector<int>{-1, -1, -1, -1, -1}));
}

// A unit removed while the unit list is walked is only marked; the walk goes on.
TEST_F(CountryFixture, RemovingAUnitDuringAWalkMarksIt)
{
	CCountry& country = Country("GER");
	// The vector owns the units; the country's list holds plain pointers to them.
	std::vector<std::unique_ptr<CUnit>> units;
	for (int i = 0; i < 3; ++i)
	{
		units.push_back(std::make_unique<CUnit>(GetKeywordId("division")));
		country.GetUnits().AddTail(units.back().get());
	}
	CList<CUnit*>& list = country.GetUnits();
	// While the list is locked, a removed node stays linked, so GetNext still works from any node
	// the walk stands on.
	list.Lock();
	std::vector<CUnit*> seen;
	for (CList<CUnit*>::CNode* node = list.GetHead(); node != nullptr; node = node->GetNext())
	{
		// The walk has to skip marked nodes itself: units[1] is removed while units[0] is visited,
		// yet its node is still reached next.
		if (node->IsRemoved())
			continue;
		seen.push_back(node->GetData());
		if (node->GetData() == units[0].get())
			country.RemoveUnit(units[1].get());
	}
	EXPECT_EQ(seen, (std::vector<CUnit*>{units[0].get(), units[2].get()}));
	// Unlocking drops the marked node, which takes the size from 3 to 2.
	list.UnlockAndPurge();
	EXPECT_EQ(list.GetSize(), 2);
	EXPECT_FALSE(list.Contains(units[1].get()));

	// The second unit list holds a unit once.
	country.AddToSecondUnitList(units[0].get());
	country.AddToSecondUnitList(units[0].get());
	EXPECT_EQ(country.GetLentUnits().GetSize(), 1);
	country.RemoveFromSecondUnitList(units[0].get());
	EXPECT_TRUE(country.GetLentUnits().IsEmpty());
	// The units die with the local vector at the end of the test, so the country must let go of
	// its pointers first.
	country.GetUnits().RemoveAll();
}

TEST_F(CountryFixture, SliderLocksOutsideTheSlidersAreNeverSet)
{
	CCountry& country = Country("GER");
	// The count is also the first index past the end, used below as the upper out-of-range case.
	const int sliders = static_cast<int>(country.GetSliderLocks().size());
	ASSERT_EQ(sliders, 5);
	country.SetSliderLocked(2, true);
	EXPECT_TRUE(country.IsSliderLocked(2));
	EXPECT_FALSE(country.IsSliderLocked(1));
	country.SetSliderLocked(sliders, true);
	country.SetSliderLocked(-1, true);
	EXPECT_FALSE(country.IsSliderLocked(sliders));
	EXPECT_FALSE(country.IsSliderLocked(-1));
	// Comparing the whole vector shows that the writes to 5 and -1 neither changed another slider
	// nor made the list longer.
	EXPECT_EQ(country.GetSliderLocks(), (std::vector<int>{0, 0, 1, 0, 0}));
	country.SetSliderLocked(2, false);
	EXPECT_FALSE(country.IsSliderLocked(2));
}

// A removal lasts a number of months from the current date, with one record per country.
TEST_F(CountryFixture, FogOfWarRemovalIsRefreshedAndExpires)
{
	CCountry& country = Country("GER");
	const CCountryTag france = Country("FRA").GetTag();
	const CCountryTag england = Country("ENG").GetTag();
	m_Environment.m_Date = CKyvDate("1938.1.10");
	// From 1938.1.10, two months end FRA's removal on 1938.3.10 and one month ends ENG's on
	// 1938.2.10.
	country.RemoveFogOfWar(france, 2);
	country.RemoveFogOfWar(england, 1);
	m_Environment.m_Date = CKyvDate("1938.2.1");
	// A second removal for the same country moves its end.
	country.RemoveFogOfWar(france, 3);
	ASSERT_EQ(country.GetEspionage().GetFogRemovals().GetSize(), 2);
	// The new end counts from the day of the second call, 1938.2.1 plus three months, and not from
	// the old end, which would give 1938.6.10. FRA's record is still at the head.
	EXPECT_EQ(country.GetEspionage().GetFogRemovals().GetHeadData()->GetDate(), CKyvDate("1938.5.1"));
	EXPECT_TRUE(country.IsFogOfWarRemoved(france.GetIndex()));
	EXPECT_TRUE(country.IsFogOfWarRemoved(england.GetIndex()));
	EXPECT_FALSE(country.IsFogOfWarRemoved(Country("ITA").GetTag().GetIndex()));

	// On the end date the record no longer counts and the clean-up deletes it.
	m_Environment.m_Date = CKyvDate("1938.2.10");
	// The query compares dates itself: ENG's record is still in the list here, as the clean-up
	// runs only afterwards.
	EXPECT_FALSE(country.IsFogOfWarRemoved(england.GetIndex()));
	country.ExpireFogOfWarRemovals();
	ASSERT_EQ(country.GetEspionage().GetFogRemovals().GetSize(), 1);
	EXPECT_EQ(country.GetEspionage().GetFogRemovals().GetHeadData()->GetCountry(), france);

	// Takes no date: the environment's current one is recorded.
	country.SetLastRebelAcceptance();
	EXPECT_EQ(country.GetLastRebelAcceptance(), CKyvDate("1938.2.10"));
}

// The possible ministers are written as the save's "ministers" list and read back.
TEST_F(CountryFixture, AvailableMinistersWriteAndReadBack)
{
	CCountry& germany = Country("GER");
	for (CMinister* minister : germany.GetHistoricalMinisters())
		germany.GetPolitics().GetPossibleMinisters().AddTail(minister);
	// Two or more ids are needed for the written text to show their order and separators.
	ASSERT_GE(germany.GetPossibleMinisters().GetSize(), 2);
	std::string ids;
	for (const CMinister* minister : germany.GetPossibleMinisters())
		ids += std::to_string(minister->GetId()) + " ";
	const std::string text = WrittenText([&](CWriter& writer) { germany.WriteAvailableMinisters(writer); });
	EXPECT_EQ(text, "ministers={" + ids + "}\n");

	const int count = germany.GetPossibleMinisters().GetSize();
	// Emptied first, so that the count checked at the end can only come from reading the text.
	germany.GetPolitics().GetPossibleMinisters().RemoveAll();
	ReadCountries("GER = { " + text + " }");
	EXPECT_EQ(germany.GetPossibleMinisters().GetSize(), count);
}
