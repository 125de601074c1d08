// The weather of the combat's province weighs on land, naval and air combat: one battle of
// each kind in the sample game, fought in clear weather and in each kind of weather the
// map shows. Every unit, ship and wing takes the province's penalty off its attack (none
// in clear weather) and keeps its defence.

#include "landbattle.h"

#include "../units/unittestkit.h"

#include "combat/combatmodifier.h"
#include "map/weather.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace LandBattle;

namespace
{
constexpr int NORTH_SEA = 45;

struct SWeatherCase
{
	const char* m_Name;
	int m_Kind;            // CWeather::GetWeatherTypeIndex
	int m_Temperature;     // degrees
	int m_Wind;            // km/h
	int m_Precipitation;   // thousandths
	int m_Clouds;          // thousandths
	// The penalties the sample's weather defines give, worked out by hand (thousandths).
	int m_Land;
	int m_Naval;
	int m_Air;
};

// Land: 0.1 x rain x (wind + 5), at most 0.5, plus 0.1 x -(temperature - 20) / 20 below
// -20 degrees. Naval: 0.1 x wind + 0.1 x rain. Air: 0.1 x wind + 0.1 x clouds + 0.1 x
// rain, plus 0.1 at -20 degrees or colder. A storm takes more than the whole attack of
// ships and aircraft.
const SWeatherCase CASES[] = {
    {"clear", 0, 15, 0, 0, 0, 0, 0, 0},
    {"partial cloud", 1, 15, 2, 0, 500, 0, 200, 250},
    {"cloud", 2, 12, 3, 0, 900, 0, 300, 390},
    {"rain", 3, 12, 2, 300, 900, 210, 230, 320},
    {"thunderstorm", 4, 20, 12, 800, 1000, 500, 1280, 1380},
    {"snow", 5, -8, 2, 300, 900, 210, 230, 320},
    {"snow storm", 6, -25, 9, 600, 1000, 725, 960, 1160},
};

void SetWeather(CProvince& province, const SWeatherCase& weather)
{
	CWeather& here = province.GetWeather();
	here.SetTemperature(CFixedPoint(weather.m_Temperature));
	here.SetWindSpeed(CFixedPoint(weather.m_Wind));
	here.SetPrecipitation(CFixedPoint::FromRaw(weather.m_Precipitation));
	here.SetCloudCoverage(CFixedPoint::FromRaw(weather.m_Clouds));
}

// The weather modifiers one unit, ship or wing took this hour, as "attack/defence" texts.
template <class TEntries, class TKind, class TAttack, class TDefence>
std::vector<std::string> WeatherEntries(const TEntries& entries, TKind kind, TAttack attack, TDefence defence)
{
	std::vector<std::string> found;
	for (const auto& entry : entries)
		if (kind(entry) == BM_WEATHER)
			found.push_back(std::to_string(attack(entry).GetRaw()) + "/" + std::to_string(defence(entry).GetRaw()));
	return found;
}

std::vector<std::string> OfUnit(const CUnit& unit)
{
	return WeatherEntries(
	    unit.GetCombatModifiers(), [](const CUnit::SCombatModifier& m) { return m.m_Value.GetTruncated(); },
	    [](const CUnit::SCombatModifier& m) { return m.m_Attack; }, [](const CUnit::SCombatModifier& m) { return m.m_Defence; });
}

std::vector<std::string> OfSubUnit(const CSubUnit& subUnit)
{
	return WeatherEntries(
	    subUnit.GetCombatModifiers(), [](const CSubUnit::SCombatModifier& m) { return m.m_Kind; },
	    [](const CSubUnit::SCombatModifier& m) { return m.m_AttackBonus; },
	    [](const CSubUnit::SCombatModifier& m) { return m.m_DefenceBonus; });
}

// What every unit of the battle should carry: one weather entry of the penalty, or none.
std::vector<std::string> Expected(int penalty)
{
	if (penalty == 0)
		return {};
	return {std::to_string(-penalty) + "/0"};
}

class CombatWeather : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFolder = std::make_unique<CTempFolder>("zorv-combat-weather");
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(*m_pFolder));
		ASSERT_TRUE(SetUpBattle("GER"));
	}
	void TearDown() override
	{
		m_pGame.reset();
		m_pFolder.reset();
	}

	std::unique_ptr<CTempFolder> m_pFolder;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
};
}  // namespace

TEST_F(CombatWeather, EveryKindOfCombatTakesItsProvincesWeatherOffTheAttackAndNoneInClearWeather)
{
	CUnit* attacker = FindUnit("GER", ATTACKER_NAME);
	CUnit* defender = FindUnit("FRA", DEFENDER_NAME);
	CUnit* germanFleet = FindUnit("GER", "Flottenverband Nordsee");
	CUnit* frenchFleet = FindUnit("FRA", "Escadre du Nord");
	CUnit* germanFighters = FindUnit("GER", "1. Jagdgeschwader");
	CUnit* frenchFighters = FindUnit("FRA", "1re Escadre de Chasse");
	ASSERT_TRUE(attacker && defender && germanFleet && frenchFleet && germanFighters && frenchFighters);
	germanFleet->SetLocation(&Province(NORTH_SEA));
	frenchFleet->SetLocation(&Province(NORTH_SEA));
	for (const SWeatherCase& weather : CASES)
	{
		SCOPED_TRACE(weather.m_Name);
		SetWeather(Province(ALSACE), weather);
		SetWeather(Province(NORTH_SEA), weather);
		ASSERT_EQ(Province(ALSACE).GetWeather().GetWeatherTypeIndex(), weather.m_Kind);
		ASSERT_EQ(Province(NORTH_SEA).GetWeather().GetWeatherTypeIndex(), weather.m_Kind);

		CLandCombat land(ALSACE);
		land.CreateCombatants();
		land.GetAttacker().AddUnit(attacker);
		land.GetDefender().AddUnit(defender);
		CNavalCombat naval;
		naval.CreateCombatants();
		naval.SetLocation(NORTH_SEA);
		naval.GetAttacker().AddUnit(germanFleet);
		naval.GetDefender().AddUnit(frenchFleet);
		CAirCombat air;
		air.CreateCombatants();
		air.SetLocation(ALSACE);
		air.GetAttacker().AddUnit(germanFighters);
		air.GetDefender().AddUnit(frenchFighters);
		for (CCombat* combat : {static_cast<CCombat*>(&land), static_cast<CCombat*>(&naval), static_cast<CCombat*>(&air)})
		{
			combat->GetAttacker().CalculateModifiers(combat->GetDefender());
			combat->GetDefender().CalculateModifiers(combat->GetAttacker());
			// The side shows the weather among its modifiers only when it weighs.
			const int penalty = combat == &land ? weather.m_Land : combat == &naval ? weather.m_Naval : weather.m_Air;
			EXPECT_EQ(combat->GetAttacker().GetModifierFlag(BM_WEATHER), penalty != 0) << combat->GetKind();
			EXPECT_EQ(combat->GetDefender().GetModifierFlag(BM_WEATHER), penalty != 0) << combat->GetKind();
		}
		for (const CUnit* unit : {attacker, defender})
			EXPECT_EQ(OfUnit(*unit), Expected(weather.m_Land)) << unit->GetName().GetCharPtr();
		for (const CUnit* unit : {germanFleet, frenchFleet, germanFighters, frenchFighters})
		{
			ASSERT_GT(unit->GetSize(), 0);
			for (const CSubUnit* subUnit : *unit)
				EXPECT_EQ(OfSubUnit(*subUnit), Expected(unit->IsNavy() ? weather.m_Naval : weather.m_Air))
				    << unit->GetName().GetCharPtr();
		}
		// The land units take nothing of the weather on their sub-units, nor the ships and
		// wings on their units.
		for (const CSubUnit* subUnit : *attacker)
			EXPECT_TRUE(OfSubUnit(*subUnit).empty());
		EXPECT_TRUE(OfUnit(*germanFleet).empty());
		for (CCombat* combat : {static_cast<CCombat*>(&land), static_cast<CCombat*>(&naval), static_cast<CCombat*>(&air)})
			for (CUnit* unit : {attacker, defender, germanFleet, frenchFleet, germanFighters, frenchFighters})
				combat->ForgetUnit(unit);
	}
}
