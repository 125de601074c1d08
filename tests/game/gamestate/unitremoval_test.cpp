// Units leaving the game: the officers a removal costs, a fleet taking the army it
// carries with it, queued ids that name no unit, and which removed ships count as sunk;
// and units looked up outside the registry while the countries' unit lists change.

#include "../../common/memorysource.h"
#include "country/country.h"
#include "files/writer.h"
#include "gamestatefixture.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

namespace
{
// Counts its own deletion, so that a test sees the unit go.
template <class TUnit>
class CCountedUnit : public TUnit
{
public:
	explicit CCountedUnit(int& deleted) : m_Deleted(deleted) {}
	~CCountedUnit() override { ++m_Deleted; }

private:
	int& m_Deleted;
};
} // namespace

TEST_F(GameStateTest, ARemovalCostsTheOfficersTheUnitsStrengthStandsFor)
{
	CSubUnitDefinition type("infantry_brigade", 1);
	type.SetOfficers(CFixedPoint(100));
	CArmy army;
	std::unique_ptr<CSubUnit> brigade = CSubUnit::CreateFor(type);
	brigade->SetDefinition(type);
	army.AddTail(brigade.get());
	struct SCase
	{
		const char* m_Name;
		int m_Strength;
		int m_MaxStrength;
		int m_OfficerRatio;  // thousandths
		int m_Lost;          // thousandths
	};
	const SCase cases[] = {
		{"pool 300 of 1000 needed, full strength", 100, 100, 300, 30000},
		{"half strength", 50, 100, 300, 15000},
		{"a full officer ratio", 100, 100, 1000, 100000},
		{"no maximum strength costs nothing", 0, 0, 1000, 0},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_Name);
		// The army's strength and maximum are its one brigade's.
		brigade->GetDefinition().SetMaxStrength(CFixedPoint(entry.m_MaxStrength));
		brigade->SetStrength(CFixedPoint(entry.m_Strength));
		EXPECT_EQ(CCurrentGameState::GetLostOfficers(army, CFixedPoint::FromRaw(entry.m_OfficerRatio)).GetRaw(),
		          entry.m_Lost);
	}
	army.RemoveAll();
}

TEST_F(GameStateTest, DeletingAFleetDeletesTheArmyItCarries)
{
	int deleted = 0;
	auto* navy = new CCountedUnit<CNavy>(deleted);
	auto* army = new CCountedUnit<CArmy>(deleted);
	navy->GetTransportedUnits().AddTail(army);
	army->SetCarryingFleet(navy);
	m_pState->DeleteUnitChecked(navy, true);
	EXPECT_EQ(deleted, 2);
	EXPECT_FALSE(m_pState->IsDeletingUnit());
}

TEST_F(GameStateTest, QueuedIdsThatNameNoUnitAreDroppedAtTheEndOfTheTick)
{
	// A sub-unit holds an id of the shared type: it is no unit and stays.
	CSubUnitDefinition type("destroyer", 1);
	std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(type);
	ship->AssignNewId();
	m_pState->QueueUnitDeletion(ship->GetId());
	m_pState->QueueUnitDeletion(CID(SUB_UNIT_ID_TYPE, 999));
	EXPECT_EQ(m_pState->FindUnit(ship->GetId()), nullptr);
	m_pState->ExecuteTick(m_pState->GetTickSeed(), m_pState->GetTickDrawCount());
	EXPECT_TRUE(m_pState->GetPendingDeletions().empty());
	EXPECT_EQ(FindObjectById(ship->GetId()), ship.get());
}

TEST_F(GameStateTest, DisposedShipsAreSunkAndSavedOtherSubUnitsAreDestroyed)
{
	CSubUnitDefinition destroyer("destroyer", 1);
	destroyer.SetKind(CSubUnitDefinition::KIND_NAVAL);
	std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(destroyer);
	ASSERT_TRUE(ship->IsShip());
	ship->SetName("Swift");
	// Sunk, with an id of its own: what a save holds of it reads back the same.
	ship->AssignNewId();
	ship->SetStrength(CFixedPoint());
	m_pState->DisposeSubUnit(ship.release());
	ASSERT_EQ(m_pState->GetSunkShips().size(), 1u);

	const std::string first = Written(false, [&](CWriter& writer) { writer.WriteTopLevel(*m_pState); });
	EXPECT_NE(first.find("sunk_ships="), std::string::npos);
	CMemorySource source(first, false, "sunk.sav");
	ASSERT_TRUE(m_pState->LoadGame(source.Reader()));
	ASSERT_EQ(m_pState->GetSunkShips().size(), 1u);
	EXPECT_EQ(m_pState->GetSunkShips()[0]->GetName(), CString("Swift"));
	EXPECT_EQ(Written(false, [&](CWriter& writer) { writer.WriteTopLevel(*m_pState); }), first);
	m_pState->Reset();
	EXPECT_TRUE(m_pState->GetSunkShips().empty());
}

TEST_F(GameStateTest, OnlyAFleetLostToABattleSinksItsShipsAndACarriersAirGroupIsLetGoEitherWay)
{
	CSubUnitDefinition carrierType("carrier", 1);
	carrierType.SetKind(CSubUnitDefinition::KIND_NAVAL);
	CSubUnitDefinition wingType("cag", 2);
	wingType.SetKind(CSubUnitDefinition::KIND_AIR);
	struct SCase
	{
		const char* m_Name;
		bool m_LostInBattle;
		size_t m_Sunk;
	};
	const SCase cases[] = {
	    {"removed with its country (annexed, released, out of the game)", false, 0},
	    {"lost to a battle that left it nowhere to go", true, 2},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_Name);
		m_pState->Reset();
		auto* fleet = new CNavy;
		fleet->AssignNewId();
		std::vector<CID> ships;
		for (const char* name : {"Audacious", "Brisk"})
		{
			std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(carrierType);
			ASSERT_TRUE(ship->IsShip());
			ship->SetName(name);
			ship->AssignNewId();
			ships.push_back(ship->GetId());
			fleet->AddSubUnit(ship.release());
		}
		// An air group based on the first ship, which stays in the game.
		auto air = std::make_unique<CAir>();
		std::unique_ptr<CSubUnit> wing = CSubUnit::CreateFor(wingType);
		air->AddSubUnit(wing.release());
		auto* carrier = dynamic_cast<CShip*>(*fleet->begin());
		ASSERT_NE(carrier, nullptr);
		air->JoinBase(&carrier->GetCarrierBase());
		ASSERT_EQ(air->GetUnitBase(), &carrier->GetCarrierBase());

		if (entry.m_LostInBattle)
			m_pState->DeleteUnitLostInBattle(fleet);
		else
			m_pState->DeleteUnit(fleet);
		m_pState->ExecuteTick(m_pState->GetTickSeed(), m_pState->GetTickDrawCount());

		ASSERT_EQ(m_pState->GetSunkShips().size(), entry.m_Sunk);
		for (size_t at = 0; at < ships.size(); ++at)
		{
			// A sunk ship stays known by its id (a save names it); one taken out unsunk is gone.
			EXPECT_EQ(FindObjectById(ships[at]) != nullptr, entry.m_LostInBattle);
			if (entry.m_LostInBattle)
			{
				EXPECT_EQ(m_pState->GetSunkShips()[at]->GetId(), ships[at]);
			}
		}
		EXPECT_EQ(air->GetUnitBase(), nullptr) << "the air group keeps no base on a ship that is gone";
	}
}

// A unit the registry does not hold is found by walking the countries' unit lists; a
// walk that found nothing is remembered, and a list that changes is walked again for
// the remembered ids: a unit that joins any list is found, one that leaves is not.
TEST_F(GameStateTest, UnitsOutsideTheRegistryAreFoundInTheListsAsTheyChange)
{
	CCountry first(CCountryTag("AAA", 1));
	CCountry second(CCountryTag("BBB", 2));
	m_pState->SetCountries({nullptr, &first, &second});
	// Units with ids of their own, out of the registry.
	std::vector<std::unique_ptr<CArmy>> armies;
	const auto army = [&armies](int id) {
		armies.push_back(std::make_unique<CArmy>());
		armies.back()->SetId(CID(SUB_UNIT_ID_TYPE, 900000 + id));
		armies.back()->Unregister();
		return armies.back().get();
	};
	const auto find = [this](int id) { return m_pState->FindUnit(CID(SUB_UNIT_ID_TYPE, 900000 + id)); };
	CArmy* one = army(1);
	first.GetUnits().AddTail(one);
	EXPECT_EQ(find(1), one);
	EXPECT_EQ(find(3), nullptr);
	EXPECT_EQ(find(4), nullptr);

	// Joining the second list: found; the other remembered miss still misses.
	CArmy* three = army(3);
	second.GetUnits().AddTail(three);
	EXPECT_EQ(find(3), three);
	EXPECT_EQ(find(4), nullptr);
	// Another unit joins the first list: the miss stays a miss, the new one is found.
	CArmy* five = army(5);
	first.GetUnits().AddTail(five);
	EXPECT_EQ(find(4), nullptr);
	EXPECT_EQ(find(5), five);
	// Leaving its list: missed and remembered; back in the other list: found again.
	second.GetUnits().RemoveAll();
	EXPECT_EQ(find(3), nullptr);
	EXPECT_EQ(find(3), nullptr);
	first.GetUnits().AddTail(three);
	EXPECT_EQ(find(3), three);
	// A new set of countries starts the notes over.
	CArmy* four = army(4);
	second.GetUnits().AddTail(four);
	m_pState->SetCountries({nullptr, &second});
	EXPECT_EQ(find(4), four);
	EXPECT_EQ(find(1), nullptr);

	first.GetUnits().RemoveAll();
	second.GetUnits().RemoveAll();
	m_pState->SetCountries({});
}
