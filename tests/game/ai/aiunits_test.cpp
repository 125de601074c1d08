// The military AI unit: the hours of its driver, binding a unit, the stance, the force
// lists with their reserve, and the unit events that keep the lists clean.
#include "recordingidler.h"
#include "../../common/memorysource.h"

#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include "ai/aisave.h"
#include "messages/aisubscriber.h"
#include "aimilitary/aiunit.h"
#include "commands/hierarchycommands.h"
#include "commands/plancommands.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "ingame/kyvidler.h"
#include "map/province.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A multiple of 24 (1825000 days), so the origin itself is hour 0 of a day and an offset of 24 x
// 400 + 7 hours is hour 7.
constexpr int HOUR_ORIGIN = 43800000;

// The hour is the country index plus the step, modulo 24: index 23 with step 3 is 26, hour 2;
// index 15 with step 9 is 24, hour 0. Indices 23 and 47 differ by 24 and share their hours.
TEST(AIUnits, TheHeavyStepsAreSpreadOverTheDayByTheCountryIndex)
{
	struct SCase
	{
		int index;
		int h0;
		int h3;
		int h6;
		int h9;
	};
	for (const SCase& c : {SCase{23, 23, 2, 5, 8}, SCase{0, 0, 3, 6, 9}, SCase{15, 15, 18, 21, 0}, SCase{47, 23, 2, 5, 8}})
	{
		EXPECT_EQ(CAIUnit::GetHourOffset(c.index, 0), c.h0) << c.index;
		EXPECT_EQ(CAIUnit::GetHourOffset(c.index, 3), c.h3) << c.index;
		EXPECT_EQ(CAIUnit::GetHourOffset(c.index, 6), c.h6) << c.index;
		EXPECT_EQ(CAIUnit::GetHourOffset(c.index, 9), c.h9) << c.index;
	}
	EXPECT_EQ(CAIUnit::GetHourOfDay(HOUR_ORIGIN), 0);
	EXPECT_EQ(CAIUnit::GetHourOfDay(HOUR_ORIGIN + 24 * 400 + 7), 7);
	EXPECT_EQ(CAIUnit::GetHourOfDay(HOUR_ORIGIN - 1), 23) << "before the origin the hours still count 0..23";
}

// More front divisions than one and a half per province give a reserve: the front divided by 5 in
// stance 2, by 7 in stance 3 and by 10 in stances 1 and 4. If the provinces then outnumber the
// divisions left, the result is front minus provinces. The rows with -2 and more divisions than
// provinces, without an enemy border or for a small theatre, cannot come from that difference.
TEST(AIUnits, TheReserveTargetFollowsTheFrontTheAreaAndTheStance)
{
	struct SCase
	{
		bool bordersEnemy;
		bool theatreHQ;
		int front;
		int provinces;
		int stance;
		int reserve;
	};
	const SCase cases[] = {
		{true, false, 20, 10, 3, 2},   // 20 > 15: 20 / 7
		{true, false, 20, 10, 2, 4},   // 20 / 5
		{true, false, 20, 10, 1, 2},   // prepare: 20 / 10
		{true, false, 20, 10, 4, 2},   // blitz: 20 / 10
		{true, false, 6, 8, 2, -2},    // 6 > 12 fails; 8 > 6: 6 - 8
		{false, false, 20, 10, 2, -2}, // no enemy border
		{true, true, 10, 2, 2, -2},    // a theatre with at most 10 front divisions
		{true, true, 11, 2, 2, 2},     // with 11: 11 / 5
		{true, false, 15, 10, 2, 0},   // 15 > 15 fails; 10 > 15 fails
		{true, false, 16, 10, 2, 3},   // 16 > 15: 16 / 5 = 3; 10 > 13 fails
		{true, false, 16, 14, 2, 0},   // 16 > 21 fails; 14 > 16 fails
		{true, false, 30, 10, 3, 4},   // 30 / 7
	};
	for (const SCase& c : cases)
		EXPECT_EQ(CAIUnit::CalcReserveTarget(c.bordersEnemy, c.theatreHQ, c.front, c.provinces, c.stance), c.reserve)
		    << c.front << " over " << c.provinces << " stance " << c.stance;
}

// The ratios are raw thousandths. The two upper bounds belong to the step below them (2000 still
// gives 0.6, 1500 gives 0.5), the three lower ones to the step above (750 gives 0.5, 500 gives
// 0.4, 250 gives 0.3).
TEST(AIUnits, TheReserveThresholdsAtTheirBounds)
{
	struct SCase
	{
		int32_t ratio;
		float threshold;
	};
	const SCase cases[] = {
		{2001, 0.7f}, {2000, 0.6f}, {1501, 0.6f}, {1500, 0.5f}, {750, 0.5f}, {749, 0.4f},
		{500, 0.4f},  {499, 0.3f},  {250, 0.3f},  {249, 0.2f},  {0, 0.2f},
	};
	for (const SCase& c : cases)
		EXPECT_FLOAT_EQ(CAIUnit::CalcReserveThreshold(CFixedPoint::FromRaw(c.ratio)), c.threshold) << c.ratio;
}

// Records the commands an AI unit posts (through a country AI-less path: the AI unit
// drops its commands without a country AI, so these tests give it none and read the
// game instead, or use the recording screen where a country AI posts).
using AITest::CRecordingIdler;

class AIUnitsGame : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("USA"), SampleGame::MACHINE).IsNull());
		// The game state gets a plain pointer to a member of the fixture, so TearDown has to take
		// it back before the fixture goes.
		GetCurrentGameState()->SetIdler(&m_Idler);
		// Officers for every brigade: a sub-unit's most organisation follows the ratio.
		Country("ENG").SetOfficers(CFixedPoint(100000));
		Country("ENG").SetOfficersNeeded(1);
	}
	void TearDown() override
	{
		// The AI units go first, while the units, provinces and countries they point to still
		// exist. The idler is unhooked next and the game is dropped last.
		m_Agents.clear();
		GetCurrentGameState()->SetIdler(nullptr);
		m_pGame.reset();
	}

	static CCountry& Country(const char* tag) { return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry(); }
	static CUnit& AddUnit(const char* tag, const char* keyword, int province, CUnit* parent = nullptr)
	{
		CUnit* unit = CUnit::CreateForKeyword(GetOrAddKeywordId(keyword));
		unit->AssignNewId();
		Country(tag).AddUnit(unit);
		unit->SetLocation(CProvince::FindById(province));
		// A unit without a parent is under no HQ, which the force list tests use for units that an
		// AI unit must leave alone.
		if (parent != nullptr)
			unit->AttachTo(parent);
		return *unit;
	}
	static void AddSubUnits(CUnit& unit, const char* type, int count)
	{
		const CSubUnitDefinition& definition = *GetSubUnitDataBase().Find(CString(type));
		for (int i = 0; i < count; ++i)
		{
			CSubUnit* subUnit = CSubUnit::CreateFor(definition).release();
			subUnit->SetDefinition(definition);
			// The sub-unit joins before its maximums are read, and starts full. Tests that need a
			// worn unit lower the values afterwards.
			unit.AddSubUnit(subUnit);
			subUnit->SetStrength(subUnit->GetMaxStrength());
			subUnit->SetOrganisation(subUnit->GetMaxOrganisation());
		}
	}
	// An AI unit of the country without a country AI, active.
	CAIUnit& Agent(const char* tag)
	{
		// Held by pointer, so that a reference returned earlier stays valid when the vector grows;
		// several tests use two or more AI units at once.
		m_Agents.push_back(std::make_unique<CAIUnit>(Country(tag).GetTag(), nullptr));
		m_Agents.back()->Activate();
		return *m_Agents.back();
	}
	// Turns the list into a vector of base pointers in list order. Comparisons with it therefore
	// check the order of the units as well as which ones are there.
	static std::vector<CUnit*> Units(const CList<CArmy*>& list)
	{
		return std::vector<CUnit*>(list.begin(), list.end());
	}

	CTempFolder m_Folder;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	CRecordingIdler m_Idler;
	std::vector<std::unique_ptr<CAIUnit>> m_Agents;
};

TEST_F(AIUnitsGame, AUnitIsBoundOnceAndTheAIUnitTakesControlOfIt)
{
	CUnit& corps = AddUnit("ENG", "corps", 3);
	CUnit& other = AddUnit("ENG", "corps", 3);
	CAIUnit& agent = Agent("ENG");
	ASSERT_TRUE(agent.AttachUnit(&corps));
	EXPECT_EQ(agent.GetUnit(), &corps);
	EXPECT_EQ(corps.GetAIAgent(), &agent);
	EXPECT_FALSE(agent.AttachUnit(&other)) << "a second unit is refused";
	// Binding the same unit again is refused too: the answer tells whether this call bound a unit,
	// not whether one is bound.
	EXPECT_FALSE(agent.AttachUnit(&corps));
	EXPECT_EQ(agent.GetUnit(), &corps);
	EXPECT_EQ(other.GetAIAgent(), nullptr);
	EXPECT_FALSE(agent.IsTheatreAI()) << "a corps without a theatre id";
}

TEST_F(AIUnitsGame, AStanceWithoutAUnitIsOnlyRemembered)
{
	CAIUnit& parent = Agent("ENG");
	CAIUnit& child = Agent("ENG");
	// The child is linked before the stance is set, so a stance handed on by the parent would show
	// in it.
	child.SetParentUnit(&parent);
	parent.SetStance(3);
	EXPECT_TRUE(parent.IsStanceSet());
	EXPECT_FALSE(child.IsStanceSet()) << "without a unit the stance does not reach the children";
	// Unlinks the child, so that no tie between the two is left when TearDown destroys them.
	child.SetParentUnit(nullptr);
}

TEST_F(AIUnitsGame, ForceListsSortTheUnitsUnderTheHQAndReleaseRestedReserves)
{
	CUnit& corps = AddUnit("ENG", "corps", 3);
	CUnit& rested = AddUnit("ENG", "division", 3, &corps);
	AddSubUnits(rested, "infantry_brigade", 2);
	CUnit& front = AddUnit("ENG", "division", 3, &corps);
	AddSubUnits(front, "infantry_brigade", 2);
	CUnit& weak = AddUnit("ENG", "division", 3, &corps);
	AddSubUnits(weak, "infantry_brigade", 2);
	// Half the organisation puts this division below the 0.75 checked further down, while its
	// strength stays full. Organisation alone must keep it in the reserve.
	for (CSubUnit* subUnit : weak)
		subUnit->SetOrganisation(CFixedPoint::FromRaw(subUnit->GetMaxOrganisation().GetRaw() / 2));
	CUnit& fleet = AddUnit("ENG", "navy", 3);
	// It stands in the same province as the corps and its divisions, so its absence from the lists
	// shows that the chain of command decides and not the place.
	CUnit& stranger = AddUnit("ENG", "division", 3);  // under no HQ of the AI unit
	// The marks must be set before AttachUnit, which builds the force lists at once; no
	// recalculation is pending afterwards.
	rested.SetReserveMark(true);
	weak.SetReserveMark(true);

	ASSERT_GE(rested.GetStrengthRatio().Get(), 0.99f);
	ASSERT_GE(rested.GetOrganisationRatio().Get(), 0.99f);
	ASSERT_LT(weak.GetOrganisationRatio().Get(), 0.75f);
	CAIUnit& agent = Agent("ENG");
	ASSERT_TRUE(agent.AttachUnit(&corps));
	// No enemy border: every division that is not marked goes to the front; the rested
	// reserve division is released, the disorganised one stays.
	EXPECT_EQ(Units(agent.GetLandArmies()), std::vector<CUnit*>({&corps, &rested, &front, &weak}));
	EXPECT_EQ(Units(agent.GetHQArmies()), std::vector<CUnit*>({&corps}));
	EXPECT_EQ(Units(agent.GetDivisions()), std::vector<CUnit*>({&rested, &front, &weak}));
	// The order is part of the check: "front", which was never marked, comes first, and the
	// released reserve division is added behind it.
	EXPECT_EQ(Units(agent.GetFrontDivisions()), std::vector<CUnit*>({&front, &rested}));
	EXPECT_EQ(Units(agent.GetReserveDivisions()), std::vector<CUnit*>({&weak}));
	EXPECT_FALSE(rested.IsReserveMarked());
	EXPECT_TRUE(weak.IsReserveMarked());
	EXPECT_FALSE(weak.IsReserve()) << "the game's own saved reserve flag is not the AI's mark";
	EXPECT_TRUE(agent.GetNavies().empty()) << "a fleet under no HQ of the AI unit is not its";
	EXPECT_FALSE(agent.IsForceRecalcForceLists());
	(void)fleet;
	(void)stranger;
}

// An army handed back loses both of the AI's marks and makes the force lists stale.
TEST_F(AIUnitsGame, AReleasedArmyLosesItsReserveAndGarrisonMarks)
{
	CUnit& corps = AddUnit("ENG", "corps", 3);
	CUnit& division = AddUnit("ENG", "division", 3, &corps);
	AddSubUnits(division, "infantry_brigade", 1);
	CAIUnit& agent = Agent("ENG");
	ASSERT_TRUE(agent.AttachUnit(&corps));
	division.SetReserveMark(true);
	division.SetGarrisonMark(true);
	// The helper returns the base type, so the cast relies on the keyword "division" having made
	// an army; a static_cast does not check that.
	agent.ReleaseArmy(static_cast<CArmy*>(&division), 0);
	EXPECT_FALSE(division.IsReserveMarked());
	EXPECT_FALSE(division.IsGarrisonMarked());
}

TEST_F(AIUnitsGame, ADeletedUnitLeavesEveryListAndOtherCountriesDeletionsAreIgnored)
{
	CUnit& corps = AddUnit("ENG", "corps", 3);
	CUnit& first = AddUnit("ENG", "division", 3, &corps);
	AddSubUnits(first, "infantry_brigade", 1);
	CUnit& second = AddUnit("ENG", "division", 3, &corps);
	AddSubUnits(second, "infantry_brigade", 1);
	second.SetReserveMark(true);
	CAIUnit& agent = Agent("ENG");
	ASSERT_TRUE(agent.AttachUnit(&corps));
	ASSERT_EQ(agent.GetDivisions().GetSize(), 2);
	// The deletion of a French unit must not disturb the lists of an English AI unit, so the count
	// stays at two.
	CUnit& foreign = AddUnit("FRA", "division", 6);
	GetCurrentGameState()->DeleteUnitChecked(&foreign, true);
	EXPECT_EQ(agent.GetDivisions().GetSize(), 2);

	GetCurrentGameState()->DeleteUnitChecked(&first, true);
	GetCurrentGameState()->DeleteUnitChecked(&second, true);
	// The lists hold plain pointers and a division can be in several of them at once. One that
	// stayed behind in any list would point to a deleted unit, hence the check of each list.
	EXPECT_TRUE(agent.GetDivisions().IsEmpty());
	EXPECT_TRUE(agent.GetFrontDivisions().IsEmpty());
	EXPECT_TRUE(agent.GetReserveDivisions().IsEmpty());
	EXPECT_EQ(Units(agent.GetLandArmies()), std::vector<CUnit*>({&corps}));

	// The HQ itself: the AI unit lets it go.
	GetCurrentGameState()->DeleteUnitChecked(&corps, true);
	EXPECT_EQ(agent.GetUnit(), nullptr);
	EXPECT_TRUE(agent.GetLandArmies().IsEmpty());
}

TEST_F(AIUnitsGame, ARequestedUnitJoinsTheHQOnlyWhileTheAIUnitHasOne)
{
	CAIUnit& agent = Agent("ENG");
	CUnit& created = AddUnit("ENG", "division", 3);
	const CID id = created.GetId();
	agent.GetPendingUnitRequests().AddTail(id);
	// The id matches a pending request, but there is no HQ to attach the division to. The request
	// must not be used up by an event that could not serve it.
	agent.OnArmyCreated(created);
	EXPECT_TRUE(agent.GetPendingUnitRequests().Contains(id)) << "no HQ: the id stays pending";
	// The tick empties the requests whether or not they were served, so a request lasts until the
	// next tick at most.
	agent.Tick();
	EXPECT_TRUE(agent.GetPendingUnitRequests().IsEmpty()) << "the tick empties the requests";
}
}  // namespace

namespace
{
// The state is written under a key of its own, since ReadPlanner expects one keyed object.
std::string PlannerText(const CAIUnit& agent)
{
	CAIPlannerState state;
	agent.SaveState(state);
	return WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("planner"), state); });
}

void ReadPlanner(const std::string& text, CAIPlannerState& state)
{
	CMemorySource source(text, false, "save.txt");
	CReader& reader = source.Reader();
	// ASSERT needs a function that returns void, which is why the state comes back through a
	// parameter. A failure here ends this helper but not the calling test.
	ASSERT_TRUE(reader.ReadNext());
	reader.ReadObject(state);
}
}  // namespace

// A planner saved and taken up by a fresh one: the same HQ, units, provinces and positions,
// decimals to the bit, and the same text when saved again; what no longer exists is left
// out, and a planner with neither its theatre nor its HQ is not taken up.
TEST_F(AIUnitsGame, APlannerTakenUpFromItsSaveGoesOnAsItStood)
{
	CUnit& corps = AddUnit("ENG", "corps", 3);
	CUnit& division = AddUnit("ENG", "division", 3, &corps);
	AddSubUnits(division, "infantry_brigade", 2);
	CUnit& second = AddUnit("ENG", "division", 3, &corps);
	AddSubUnits(second, "infantry_brigade", 2);
	CAIUnit& agent = Agent("ENG");
	ASSERT_TRUE(agent.AttachUnit(&corps));
	// One third has no finite decimal or binary form, so rounding in the saved text would show.
	// The checks below use EXPECT_EQ and not EXPECT_FLOAT_EQ for that reason, also for the weight
	// of 50/3.
	agent.SetFrontCoverage(1.0f / 3.0f);
	agent.SetForceFullUpdate(false);
	agent.SetHQTargetProvince(CProvince::FindById(2));
	agent.GetThreatenedProvinces().AddTail(CProvince::FindById(3));
	agent.GetFrontPositions().AddTail(new FrontPosition{CProvince::FindById(3), 50.0f / 3.0f, 2, 1, 1, 4});
	// The test makes no fleet with this id, and it still has to survive: fleet ids are kept as
	// numbers, unlike divisions, which are looked up again and dropped when they are gone.
	agent.GetFleetIds().AddTail(CID(41, 999));
	const std::string text = PlannerText(agent);

	CAIPlannerState state;
	ReadPlanner(text, state);
	CAIUnit& restored = Agent("ENG");
	// The first planner is still alive and keeps its lists while the HQ passes to the new one, so
	// the two can be compared directly below.
	ASSERT_TRUE(restored.RestoreState(state));
	EXPECT_EQ(restored.GetUnit(), &corps);
	EXPECT_EQ(corps.GetAIAgent(), &restored) << "the HQ is the new planner's";
	EXPECT_EQ(Units(restored.GetDivisions()), Units(agent.GetDivisions()));
	EXPECT_EQ(Units(restored.GetFrontDivisions()), Units(agent.GetFrontDivisions()));
	EXPECT_EQ(restored.GetStoredFrontCoverage(), 1.0f / 3.0f) << "to the bit";
	EXPECT_FALSE(restored.IsForceFullUpdate());
	EXPECT_EQ(restored.GetHQTargetProvince(), CProvince::FindById(2));
	ASSERT_EQ(restored.GetFrontPositions().GetSize(), 1);
	const FrontPosition& position = *restored.GetFrontPositions().GetHeadData();
	EXPECT_EQ(position.province, CProvince::FindById(3));
	EXPECT_EQ(position.weight, 50.0f / 3.0f);
	EXPECT_EQ(position.capacity, 4);
	EXPECT_EQ(restored.GetFleetIds().GetSize(), 1);
	// Saving again and comparing the whole text also covers the saved values that are not checked
	// one by one above.
	EXPECT_EQ(PlannerText(restored), text);

	// A division and a province that are gone, and a planner bound to nothing.
	CAIPlannerState stale = state;
	// A unit is stored as two numbers, type and id number; the type is real here and the number
	// belongs to no unit. The HQ in this copy is still valid, so the restore succeeds with the
	// division left out.
	stale.Put("divisions", {division.GetId().GetType(), 999999});
	stale.Put("threatened_provinces", {999999});
	CAIUnit& partial = Agent("ENG");
	ASSERT_TRUE(partial.RestoreState(stale));
	EXPECT_TRUE(partial.GetDivisions().IsEmpty());
	EXPECT_TRUE(partial.GetThreatenedProvinces().IsEmpty());
	// With the HQ gone as well there is nothing left to bind to, and the restore as a whole is
	// refused.
	stale.Put("hq", {corps.GetId().GetType(), 999999});
	EXPECT_FALSE(Agent("ENG").RestoreState(stale)) << "neither a theatre nor an HQ";
}
