// The quiet hour: a unit that stands idle and full, or out of supplies with no
// organisation left, or so short of supplies that its regain rounds to nothing, skips its
// hourly step while nothing it reads has changed. The sample game of data/ runs days of
// hours twice, once with the quiet hour switched off, through a war, a march into enemy
// land, losses, an army emptied of supplies and one whose province's roads are rebuilt;
// every daily save must be the same bytes. And each kind of input change ends a quiet
// unit's quiet state at once.

#include "../gamestate/samplegame.h"
#include "commands/unitcommands.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/modifierdefinition.h"
#include "diplomacy/war.h"
#include "country/distributionsetting.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/traits.h"
#include "units/unit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using SampleGame::CSampleGame;

CCountry& CountryOf(const char* tag)
{
	return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry();
}

// The NCO sliders train no officers: the officer ratio, which every unit's maximum
// organisation follows, stays as the test sets it, so idle units can fall quiet.
void KeepOfficersStill()
{
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr)
			country->GetLeadershipDistribution()[CDistributionSetting::_LEADERSHIP_NCO_]->SetValue(CFixedPoint64());
}

void RunHour()
{
	CCurrentGameState* state = GetCurrentGameState();
	state->ExecuteTick(state->GetTickSeed(), state->GetTickDrawCount());
	while (state->GetAIQueueLength() > 0)
		state->RunAIQueue();
}

// The n-th army of the country with sub-units, standing on land.
CUnit* FirstArmy(const char* tag, int skip = 0)
{
	for (CUnit* unit : CountryOf(tag).GetUnits())
		if (unit != nullptr && unit->IsArmy() && unit->HasSubUnits() && unit->GetLocationProvince() != nullptr &&
		    skip-- == 0)
			return unit;
	return nullptr;
}

// Every unit of every country as the save writes it.
std::string UnitDigest()
{
	CBlob bytes;
	{
		CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT), true);
		for (CCountry* country : GetCurrentGameState()->GetCountries())
			if (country != nullptr)
				for (const CUnit* unit : country->GetUnits())
					if (unit != nullptr)
						writer.WriteTopLevel(*unit);
		writer.GetFile()->Flush();
	}
	return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

int CountQuietUnits()
{
	int quiet = 0;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr)
			for (const CUnit* unit : country->GetUnits())
				if (unit != nullptr && unit->IsQuietHour())
					++quiet;
	return quiet;
}

// A French-held land province next to German-held land: where the German march goes.
int FrenchBorderProvince()
{
	const CCurrentGameState* state = GetCurrentGameState();
	const CCountryTag france = CountryOf("FRA").GetTag();
	const CCountryTag germany = CountryOf("GER").GetTag();
	for (int id = 1; id < state->GetProvinceSlotCount(); ++id)
	{
		const CProvince* province = state->GetProvince(id);
		const CProvinceTemplate* shape = province != nullptr ? province->GetTemplate() : nullptr;
		if (shape == nullptr || !shape->IsLand() || province->GetController() != france)
			continue;
		for (const SAdjacency& step : shape->GetAdjacencies())
			if (const CProvince* next = state->GetProvince(step.province);
			    next != nullptr && step.type == ADJACENCY_NORMAL && next->GetController() == germany)
				return id;
	}
	return 0;
}

// What the quiet hour itself changes, which the save does not hold: the two counters
// and the AI estimates of every unit. A sleeping unit works them out from the hours it
// slept through.
std::string QuietHourDigest()
{
	std::string digest;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr)
			for (const CUnit* unit : country->GetUnits())
				if (unit != nullptr)
				{
					float value = 0.0f;
					digest += std::to_string(unit->GetRecentBombingHours()) + " " +
					          std::to_string(unit->GetRecentAirCombatHours()) + " " +
					          (unit->GetCachedAIEstimate(0, value) ? "valid " : "none ") +
					          (unit->GetCachedAIEstimateEntry(1).m_Valid ? "valid\n" : "none\n");
				}
	return digest;
}

int CountSleepingUnits()
{
	int asleep = 0;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr)
			for (const CUnit* unit : country->GetUnits())
				if (unit != nullptr && unit->IsAsleep())
					++asleep;
	return asleep;
}

// Restores the quiet hour however a test ends. The countries' walks check every
// sleeping unit meanwhile: each must have had a quiet hour at its place.
struct SQuietHoursScope
{
	explicit SQuietHoursScope(bool enabled)
	{
		CUnit::SetQuietHoursEnabled(enabled);
		CUnitHourlyRoster::SetChecking(true);
		CUnitHourlyRoster::ResetCheckFailures();
	}
	~SQuietHoursScope()
	{
		CUnit::SetQuietHoursEnabled(true);
		CUnitHourlyRoster::SetChecking(false);
	}
};

// The sample game of the data as Germany, its officers kept still, after its first day
// (the country then knows the officers its brigades need); null when it does not start.
std::unique_ptr<CSampleGame> StartAfterFirstDay(const std::filesystem::path& data)
{
	auto game = std::make_unique<CSampleGame>(data);
	if (StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull())
		return nullptr;
	KeepOfficersStill();
	game->PlayDays(1);
	return game;
}

// The sample data in a fresh folder, for the games a test starts itself.
class UnitQuietHour : public ::testing::Test
{
protected:
	CTempFolder m_Folder{"zorv-unit-quiet-hour"};
	const std::filesystem::path m_Data = SampleGame::CopyData(m_Folder);
};

// A game of that data after its first day, with the quiet hours on and checked.
class UnitQuietHourGame : public UnitQuietHour
{
protected:
	void SetUp() override
	{
		m_pGame = StartAfterFirstDay(m_Data);
		ASSERT_NE(m_pGame, nullptr) << "the sample game does not start";
	}

	SQuietHoursScope m_Checking{true};
	std::unique_ptr<CSampleGame> m_pGame;
};

struct SRun
{
	std::vector<std::string> m_Saves;
	std::vector<std::string> m_Hours;
	// The counters and estimates after every hour, and before it when estimates were
	// just set.
	std::vector<std::string> m_QuietHourWork;
	int m_QuietBeforeWar = 0;
	int m_AsleepBeforeWar = 0;
	int m_Target = 0;
	int m_CheckFailures = 0;
	// The army left without supplies or organisation: asleep in the hours after, and
	// regaining organisation once the day's draw gave it supplies again.
	bool m_EmptiedAsleep = false;
	bool m_EmptiedRegained = false;
	// The army short of supplies in a province without roads: quiet and awake at half
	// organisation, regaining once the roads are back, and on poor roads again once fully
	// supplied (within the day: the day's draw sets the supplies anew).
	bool m_StillQuiet = false;
	bool m_StillRegainedWithRoads = false;
	bool m_StillKeptOnPoorRoads = false;
	bool m_StillRegainedWithSupplies = false;
};

constexpr int DAYS = 6;
constexpr int WAR_HOUR = 30;
constexpr int LOSS_HOUR = 41;
constexpr int MARCH_HOUR = 50;
constexpr int EMPTIED_HOUR = 62;
// Within the fourth day, so that the day's draw of supplies comes after the changes.
constexpr int STILL_HOUR = 76;
constexpr int ROADS_HOUR = 82;

// The province's own infrastructure value moved to the given one (the total then follows
// it, at least 0.01).
void SetInfrastructureBase(CProvince& province, CFixedPoint value)
{
	const CFixedPoint base = province.GetLocalModifier().GetValue(MODIFIER_INFRASTRUCTURE);
	province.GetLocalModifier().AddValue(value - base, CModifierDefinition::Get(MODIFIER_INFRASTRUCTURE));
}

// Days of the sample game as Germany: France and Germany go to war, a German army loses
// organisation, another marches into France. The units after every hour and a save at
// the end of every day.
SRun RunSampleDays(const std::filesystem::path& data, const std::filesystem::path& saves, bool quiet)
{
	SQuietHoursScope scope(quiet);
	SRun run;
	CSampleGame game(data);
	if (StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull())
		return run;
	KeepOfficersStill();
	// The sample countries start without officers, and so with no organisation to regain:
	// every country gets the officers its brigades need.
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr)
			country->SetOfficers(CFixedPoint(country->GetOfficersNeeded()));
	CFixedPoint stillOrganisation;
	for (int hour = 1; hour <= DAYS * 24; ++hour)
	{
		if (hour == WAR_HOUR)
		{
			run.m_QuietBeforeWar = CountQuietUnits();
			run.m_AsleepBeforeWar = CountSleepingUnits();
			CWarList::GetInstance().StartWar(CountryOf("GER").GetTag(), CountryOf("FRA").GetTag(),
			                                 GetCurrentGameState()->GetCurrentDate(), false);
		}
		if (hour == LOSS_HOUR)
			if (CUnit* army = FirstArmy("GER"))
				army->GetHeadData()->SetOrganisation(army->GetHeadData()->GetOrganisation() / CFixedPoint(2));
		if (hour == MARCH_HOUR)
		{
			run.m_Target = FrenchBorderProvince();
			if (CUnit* army = FirstArmy("GER", 1); army != nullptr && run.m_Target != 0)
			{
				CMoveCommand move(army, run.m_Target, true);
				if (move.IsValid())
					move.Execute();
			}
		}
		// An army out of supplies loses its organisation until none is left; then nothing
		// moves it until supplies come back.
		CUnit* emptied = FirstArmy("GER", 2);
		if (hour == EMPTIED_HOUR && emptied != nullptr)
		{
			for (CSubUnit* subUnit : *emptied)
				subUnit->SetOrganisation(CFixedPoint());
			emptied->SetSuppliesRatio(CFixedPoint());
		}
		if (hour == EMPTIED_HOUR + 6 && emptied != nullptr)
			run.m_EmptiedAsleep = emptied->IsAsleep() && emptied->GetSuppliesRatio().GetRaw() == 0;
		if (hour > EMPTIED_HOUR + 12 && emptied != nullptr && emptied->GetAverageOrganisation().GetRaw() > 0)
			run.m_EmptiedRegained = true;
		// A tenth of its supplies where the roads are gone: the regain rounds to nothing
		// (0.1 x 0.01 x the officers and the morale), until the roads come back.
		if (CUnit* still = FirstArmy("GER", 3); still != nullptr)
		{
			CSubUnit& brigade = *still->GetHeadData();
			if (hour == STILL_HOUR)
			{
				SetInfrastructureBase(*still->GetLocationProvince(), CFixedPoint());
				brigade.SetOrganisation(brigade.GetOrganisation() / CFixedPoint(2));
				still->SetSuppliesRatio(CFixedPoint::FromRaw(100));
			}
			if (hour == ROADS_HOUR)
			{
				run.m_StillQuiet = still->IsQuietHour() && !still->IsAsleep();
				stillOrganisation = brigade.GetOrganisation();
				SetInfrastructureBase(*still->GetLocationProvince(), CFixedPoint(1));
			}
			if (hour == ROADS_HOUR + 1)
				run.m_StillRegainedWithRoads = brigade.GetOrganisation() > stillOrganisation;
			if (hour == ROADS_HOUR + 2)
			{
				// Poor roads (0.04): the same supplies regain nothing again, full supplies do.
				SetInfrastructureBase(*still->GetLocationProvince(), CFixedPoint::FromRaw(40));
				stillOrganisation = brigade.GetOrganisation();
			}
			if (hour == ROADS_HOUR + 10)
			{
				run.m_StillKeptOnPoorRoads = brigade.GetOrganisation() == stillOrganisation;
				still->SetSuppliesRatio(CFixedPoint(1));
			}
			if (hour == ROADS_HOUR + 11)
				run.m_StillRegainedWithSupplies = brigade.GetOrganisation() > stillOrganisation;
		}
		// Now and then the computer player's estimates are set on every unit between hours
		// (asleep or not); the next hour drops them.
		if (hour % 7 == 0)
		{
			for (CCountry* country : GetCurrentGameState()->GetCountries())
				if (country != nullptr)
					for (CUnit* unit : country->GetUnits())
						if (unit != nullptr)
						{
							unit->SetCachedAIEstimate(0, 1.5f);
							unit->SetCachedAIEstimate(1, 2.5f);
						}
			run.m_QuietHourWork.push_back(QuietHourDigest());
		}
		RunHour();
		run.m_Hours.push_back(UnitDigest());
		run.m_QuietHourWork.push_back(QuietHourDigest());
		if (hour % 24 == 0)
			run.m_Saves.push_back(game.Save((saves / ("day" + std::to_string(hour / 24) + ".sav")).string()));
	}
	run.m_CheckFailures = CUnitHourlyRoster::GetCheckFailures();
	return run;
}
}  // namespace

TEST_F(UnitQuietHour, DaysOfWarAndMarchingSaveTheSameWithAndWithoutQuietHours)
{
	const SRun full = RunSampleDays(m_Data, m_Folder.GetPath(), false);
	const SRun quiet = RunSampleDays(m_Data, m_Folder.GetPath(), true);
	ASSERT_EQ(full.m_Saves.size(), static_cast<size_t>(DAYS));
	ASSERT_NE(quiet.m_Target, 0) << "no French province next to German land";
	// The switch works: units were quiet with it on, and the walks passed them by
	// asleep; none with it off.
	EXPECT_GT(quiet.m_QuietBeforeWar, 0);
	EXPECT_GT(quiet.m_AsleepBeforeWar, 0);
	EXPECT_EQ(full.m_QuietBeforeWar, 0);
	EXPECT_EQ(full.m_AsleepBeforeWar, 0);
	EXPECT_TRUE(quiet.m_EmptiedAsleep);
	EXPECT_TRUE(quiet.m_EmptiedRegained);
	EXPECT_TRUE(full.m_EmptiedRegained);
	EXPECT_TRUE(quiet.m_StillQuiet);
	EXPECT_FALSE(full.m_StillQuiet);
	EXPECT_TRUE(quiet.m_StillRegainedWithRoads);
	EXPECT_TRUE(full.m_StillRegainedWithRoads);
	EXPECT_TRUE(quiet.m_StillKeptOnPoorRoads);
	EXPECT_TRUE(quiet.m_StillRegainedWithSupplies);
	EXPECT_TRUE(full.m_StillRegainedWithSupplies);
	// Every sleeper had a quiet hour at its place in every walk.
	EXPECT_EQ(quiet.m_CheckFailures, 0);
	ASSERT_EQ(quiet.m_QuietHourWork.size(), full.m_QuietHourWork.size());
	for (size_t at = 0; at < full.m_QuietHourWork.size(); ++at)
		if (quiet.m_QuietHourWork[at] != full.m_QuietHourWork[at])
		{
			ADD_FAILURE() << "the counters or estimates differ at record " << at;
			break;
		}
	ASSERT_EQ(quiet.m_Hours.size(), full.m_Hours.size());
	for (size_t hour = 0; hour < full.m_Hours.size(); ++hour)
		if (quiet.m_Hours[hour] != full.m_Hours[hour])
		{
			ADD_FAILURE() << "the units differ after hour " << hour + 1;
			break;
		}
	ASSERT_EQ(quiet.m_Saves.size(), full.m_Saves.size());
	for (size_t day = 0; day < full.m_Saves.size(); ++day)
	{
		SCOPED_TRACE("day " + std::to_string(day + 1));
		EXPECT_TRUE(quiet.m_Saves[day] == full.m_Saves[day]);
	}
}

TEST_F(UnitQuietHourGame, EveryKindOfInputChangeEndsTheQuietState)
{
	ASSERT_GT(CountryOf("GER").GetOfficersNeeded(), 0);
	CUnit* army = FirstArmy("GER");
	ASSERT_NE(army, nullptr);
	struct SCase
	{
		const char* m_Name;
		std::function<void(CUnit&)> m_Change;
		// Undoes a change that the next hour would not undo itself.
		std::function<void(CUnit&)> m_Undo = [](CUnit&) {};
		// A change of the unit's own fields wakes it at once; one of the world or of the
		// owner wakes it when its country's walk compares what it saw.
		bool m_WakesAtOnce = true;
	};
	const CFixedPoint officers = CountryOf("GER").GetOfficers();
	// The leader's traits feed the unit's organisation and movement.
	ASSERT_TRUE(army->HasLeader());
	CTrait* trait = CTraitDataBase::GetInstance().GetTraitByName(CString("panzer_leader"));
	ASSERT_TRUE(trait->IsValid());
	const SCase cases[] = {
	    {"organisation",
	     [](CUnit& unit) { unit.GetHeadData()->SetOrganisation(unit.GetHeadData()->GetOrganisation() + CFixedPoint(1)); }},
	    {"strength",
	     [](CUnit& unit) { unit.GetHeadData()->SetStrength(unit.GetHeadData()->GetStrength() - CFixedPoint(1)); }},
	    {"experience",
	     [](CUnit& unit) { unit.GetHeadData()->SetExperience(unit.GetHeadData()->GetExperience() + CFixedPoint(1)); }},
	    {"retreat", [](CUnit& unit) { unit.SetRetreating(true); }, [](CUnit& unit) { unit.SetRetreating(false); }},
	    {"paradrop", [](CUnit& unit) { unit.SetWasParadropped(true); },
	     [](CUnit& unit) { unit.SetWasParadropped(false); }},
	    {"display", [](CUnit& unit) { unit.SetDisplayDirty(true); }, [](CUnit& unit) { unit.SetDisplayDirty(false); }},
	    {"attack delay", [](CUnit& unit) { unit.SetAttackDelayHours(CFixedPoint(2)); },
	     [](CUnit& unit) { unit.SetAttackDelayHours(CFixedPoint()); }},
	    {"dig-in", [](CUnit& unit) { unit.SetDigIn(CFixedPoint(1)); }, [](CUnit& unit) { unit.SetDigIn(CFixedPoint()); }},
	    {"order", [](CUnit& unit) { unit.SetOrder(nullptr); }},
	    {"location", [](CUnit& unit) { unit.SetLocation(unit.GetLocationProvince()); }},
	    {"supplies run out", [](CUnit& unit) { unit.SetSuppliesRatio(CFixedPoint()); },
	     [](CUnit& unit) { unit.SetSuppliesRatio(CFixedPoint(1)); }},
	    {"province holder",
	     [](CUnit& unit) {
		     CProvince& here = *unit.GetLocationProvince();
		     here.SetController(here.GetController());
	     },
	     [](CUnit&) {}, false},
	    {"officers",
	     [](CUnit&) {
		     CCountry& germany = CountryOf("GER");
		     germany.SetOfficers(germany.GetOfficers() > CFixedPoint() ? CFixedPoint() : CFixedPoint(1000));
	     },
	     [officers](CUnit&) { CountryOf("GER").SetOfficers(officers); }, false},
	    {"leader gains a trait", [trait](CUnit& unit) { unit.GetLeader()->AddTrait(trait); },
	     [trait](CUnit& unit) { unit.GetLeader()->RemoveTrait(trait); }},
	    {"leader loses a trait",
	     [trait](CUnit& unit) {
		     // The hour after the gain makes the unit quiet again, so only the loss can end it.
		     unit.GetLeader()->AddTrait(trait);
		     RunHour();
		     ASSERT_TRUE(unit.IsQuietHour());
		     unit.GetLeader()->RemoveTrait(trait);
	     }},
	    {"war",
	     [](CUnit&) {
		     CWarList::GetInstance().StartWar(CountryOf("GER").GetTag(), CountryOf("SOV").GetTag(),
		                                      GetCurrentGameState()->GetCurrentDate(), false);
	     },
	     [](CUnit&) {}, false},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.m_Name);
		RunHour();
		ASSERT_TRUE(army->IsQuietHour()) << "the army is not quiet before the change";
		ASSERT_TRUE(army->IsAsleep()) << "its country's walk does not pass the quiet army by";
		test.m_Change(*army);
		EXPECT_FALSE(army->IsQuietHour());
		if (test.m_WakesAtOnce)
		{
			EXPECT_FALSE(army->IsAsleep());
		}
		test.m_Undo(*army);
	}
	// The hour after the last change: the walks woke every sleeper whose hour was not
	// quiet.
	RunHour();
	EXPECT_EQ(CUnitHourlyRoster::GetCheckFailures(), 0);
}

// The hourly walk keeps the owner's quiet values while only quiet hours run. After a
// change of those values that the walk is told of (as after a full step or a removal),
// or that comes before a new walk, the units' hours are what they are without quiet
// hours at all.
namespace
{
enum class EWalkCase
{
	SAME_WALK_TOLD,
	NEW_WALK,
};

std::string WalkAfterOfficersChange(const std::filesystem::path& data, EWalkCase which, bool quiet)
{
	SQuietHoursScope scope(quiet);
	const std::unique_ptr<CSampleGame> game = StartAfterFirstDay(data);
	if (game == nullptr)
		return "no game";
	RunHour();
	CCountry& germany = CountryOf("GER");
	const CFixedPoint changed = germany.GetOfficers() > CFixedPoint() ? CFixedPoint() : CFixedPoint(1000);
	CUnitHourlyWalkMemory memory;
	auto walkAll = [&](CUnitHourlyPrefetch& walk) {
		for (CUnit* unit : germany.GetUnits())
		{
			walk.Advance();
			if (unit != nullptr)
				unit->WalkHourlyUpdate(walk);
		}
	};
	if (which == EWalkCase::SAME_WALK_TOLD)
	{
		CUnitHourlyPrefetch walk(germany.GetUnits(), memory);
		walkAll(walk);
		germany.SetOfficers(changed);
		walk.ForgetOwnerValues();
		// The rest of the same walk, as after a full step: the units' next hours.
		for (CUnit* unit : germany.GetUnits())
			if (unit != nullptr)
				unit->WalkHourlyUpdate(walk);
	}
	else
	{
		{
			CUnitHourlyPrefetch walk(germany.GetUnits(), memory);
			walkAll(walk);
		}
		germany.SetOfficers(changed);
		CUnitHourlyPrefetch walk(germany.GetUnits(), memory);
		walkAll(walk);
	}
	return UnitDigest();
}
}  // namespace

TEST_F(UnitQuietHour, TheWalksQuietHoursUseTheOwnersValuesOfTheMoment)
{
	for (EWalkCase which : {EWalkCase::SAME_WALK_TOLD, EWalkCase::NEW_WALK})
	{
		SCOPED_TRACE(which == EWalkCase::SAME_WALK_TOLD ? "the same walk, told of the change" : "a new walk");
		const std::string full = WalkAfterOfficersChange(m_Data, which, false);
		const std::string quiet = WalkAfterOfficersChange(m_Data, which, true);
		ASSERT_NE(full, "no game");
		EXPECT_EQ(quiet, full);
	}
}

// The checking mode is the safety net for a writer that forgets to wake its unit: a path
// written straight into a sleeping army's list (past AddMovement, which wakes it) is
// found at the army's place in the next walk, counted, and the army runs its full step
// as if it had never slept.
TEST_F(UnitQuietHourGame, TheCheckingModeFindsASleeperChangedWithoutBeingWoken)
{
	RunHour();
	CUnit* army = FirstArmy("GER");
	ASSERT_NE(army, nullptr);
	ASSERT_TRUE(army->IsAsleep());
	ASSERT_EQ(CUnitHourlyRoster::GetCheckFailures(), 0);
	// A step to where the army already stands: its full step drops it.
	army->GetPath().AddTail(army->GetLocation());
	ASSERT_TRUE(army->IsAsleep());
	RunHour();
	EXPECT_EQ(CUnitHourlyRoster::GetCheckFailures(), 1);
	EXPECT_TRUE(army->GetPath().IsEmpty()) << "the army did not run its full step";
}

// A headquarters that holds no sub-units of its own (an army or corps above its
// divisions) stands still like its divisions: it falls quiet and sleeps, and its
// country's walks find it quiet at its place.
TEST_F(UnitQuietHourGame, AHeadquartersWithoutSubUnitsFallsQuietLikeTheArmiesItLeads)
{
	RunHour();
	int headquarters = 0;
	for (const CUnit* unit : CountryOf("GER").GetUnits())
		if (unit != nullptr && unit->IsArmy() && unit->HasNoSubUnits() && unit->GetLocationProvince() != nullptr)
		{
			++headquarters;
			EXPECT_TRUE(unit->IsAsleep() || unit->IsQuietHour()) << unit->GetName().GetCharPtr();
		}
	ASSERT_GT(headquarters, 0) << "the sample game's Germany has no headquarters without sub-units";
	EXPECT_EQ(CUnitHourlyRoster::GetCheckFailures(), 0);
}

// A change of one province (its holder, owner or buildings) ends the quiet state of the
// units standing there alone: an army elsewhere stays quiet and asleep through it, and
// its country's walks find its hours quiet.
TEST_F(UnitQuietHourGame, AChangeOfOneProvinceEndsOnlyTheQuietStateOfTheUnitsThere)
{
	RunHour();
	CUnit* here = FirstArmy("GER");
	ASSERT_NE(here, nullptr);
	CUnit* elsewhere = nullptr;
	for (CUnit* unit : CountryOf("GER").GetUnits())
	{
		if (unit != nullptr && elsewhere == nullptr && unit->GetLocationProvince() != nullptr &&
		    unit->GetLocationProvince() != here->GetLocationProvince() && unit->IsQuietHour() && unit->IsAsleep())
			elsewhere = unit;
	}
	ASSERT_NE(elsewhere, nullptr) << "no quiet German unit stands apart from the first army";
	ASSERT_TRUE(here->IsQuietHour() && here->IsAsleep());
	CProvince& province = *here->GetLocationProvince();
	const std::function<void()> changes[] = {
	    [&province] { province.SetController(province.GetController()); },
	    [&province] { province.SetOwner(province.GetOwner(), GetCurrentGameState()->GetCurrentDate(), false, true); },
	};
	for (const auto& change : changes)
	{
		change();
		EXPECT_FALSE(here->IsQuietHour());
		EXPECT_TRUE(elsewhere->IsQuietHour());
		RunHour();
		EXPECT_TRUE(elsewhere->IsAsleep()) << "the army elsewhere was woken";
		// Its full hour made the army there quiet again.
		EXPECT_TRUE(here->IsQuietHour());
		RunHour();
		EXPECT_TRUE(here->IsAsleep());
	}
	EXPECT_EQ(CUnitHourlyRoster::GetCheckFailures(), 0);
}
