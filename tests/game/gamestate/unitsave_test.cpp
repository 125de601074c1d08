// The sample game's armed forces through a save and a load: the order of battle as read,
// units and sub-units byte for byte through a load, the id counters one above what was
// read, transported armies back below their parents, technology levels, the allied
// objective command, damaged saves, and a loaded game that goes on exactly as the game
// that saved it.

#include "../../common/memorysource.h"
#include "../../common/textdifference.h"
#include "commands/flagcommands.h"
#include "commands/productioncommands.h"
#include "commands/unitcommands.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrytag.h"
#include "country/construction.h"
#include "log/logsinks.h"
#include "map/building.h"
#include "map/province.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "units/unitbase.h"
#include "samplegame.h"

#include <algorithm>

namespace
{
using SampleGame::CSampleGame;

CCountry& Country(const char* tag)
{
	return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry();
}

CUnit* FindUnit(CCountry& country, const char* name)
{
	for (CUnit* unit : country.GetUnits())
		if (unit != nullptr && unit->GetName() == CString(name))
			return unit;
	return nullptr;
}

int BaseProvince(const CUnit& unit)
{
	const CUnitBase* base = unit.GetUnitBase();
	return base != nullptr && base->GetProvince() != nullptr ? base->GetProvince()->GetId() : 0;
}

// The largest unit or sub-unit number in play (they share one counter).
int LargestUnitId()
{
	int largest = 0;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr)
			for (const CUnit* unit : country->GetUnits())
			{
				largest = std::max(largest, unit->GetId().GetId());
				for (const CSubUnit* subUnit : *unit)
					largest = std::max(largest, subUnit->GetId().GetId());
			}
	return largest;
}

class UnitSave : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->StartNew());
	}
	void TearDown() override { m_pGame.reset(); }

	std::string SavePath(const char* name) const { return (m_Folder.GetPath() / name).string(); }

	CLogCapture m_Log;
	CTempFolder m_Folder{"zorv-unit-save"};
	std::unique_ptr<CSampleGame> m_pGame;
};
}  // namespace

// Germany's order of battle: divisions with their regiments and leaders, a fleet of four
// ships at its naval base in Hamburg, an air group of two wings at its air base in Berlin.
TEST_F(UnitSave, TheOrderOfBattleGivesSubUnitsLeadersAndBases)
{
	struct SCase
	{
		const char* m_Name;
		int m_SubUnits;
		unsigned m_Leader;  // 0: none
		int m_Base;         // province of the base; 0: none
	};
	const SCase cases[] = {
		{"I. Armeekorps", 0, 1001, 0},
		{"1. Infanterie-Division", 2, 1002, 0},
		{"2. Infanterie-Division", 2, 0, 0},
		{"1. Panzer-Division", 2, 1003, 0},
		{"Flottenverband Nordsee", 4, 1005, 13},
		{"1. Jagdgeschwader", 2, 1006, 14},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_Name);
		const CUnit* unit = FindUnit(Country("GER"), entry.m_Name);
		ASSERT_NE(unit, nullptr);
		EXPECT_EQ(static_cast<int>(unit->GetSize()), entry.m_SubUnits);
		const CLeader* leader = unit->GetLeader();
		EXPECT_EQ(leader != nullptr && leader->IsValid() ? leader->GetId() : 0u, entry.m_Leader);
		EXPECT_EQ(BaseProvince(*unit), entry.m_Base);
	}
	const CUnit* fleet = FindUnit(Country("GER"), "Flottenverband Nordsee");
	EXPECT_TRUE(fleet->GetHeadData()->IsShip());
	EXPECT_FALSE(m_Log.Contains("can not find NAVAL base"));
	EXPECT_FALSE(m_Log.Contains("dropped: its type is unknown"));
}

// Save, load into a reset game, save again: the same bytes; the unit counter stands one
// above the largest id read, the leader counter where the saving game left it; a carried
// army is below its corps again and on its fleet; a technology level comes back.
TEST_F(UnitSave, ALoadGivesBackUnitsCountersParentsAndLevels)
{
	CCountry& germany = Country("GER");
	CNavy* fleet = FindUnit(germany, "Flottenverband Nordsee")->AsNavy();
	CArmy* carried = FindUnit(germany, "2. Infanterie-Division")->AsArmy();
	ASSERT_NE(fleet, nullptr);
	ASSERT_NE(carried, nullptr);
	ASSERT_NE(carried->GetParent(), nullptr);
	fleet->LoadUnit(carried);
	ASSERT_TRUE(carried->IsCarriedByFleet());
	ASSERT_GE(CTechnologyDataBase::GetInstance().GetNumberOfTechnologies(), 2);
	germany.GetTechnologyStatus().SetLevel(1, 3);
	const unsigned leaderCounter = GetLeaderIdCounter() + 40;
	SetLeaderIdCounter(leaderCounter);
	m_pGame->PlayDays(1);

	const std::string first = m_pGame->Save(SavePath("first.sav"));
	ASSERT_NE(first.find("zone_countdowns"), std::string::npos);
	SetLeaderIdCounter(1);
	germany.GetTechnologyStatus().SetLevel(1, 0);
	ASSERT_TRUE(m_pGame->Load(SavePath("first.sav")));
	EXPECT_FALSE(m_Log.Contains("Failed to load"));
	EXPECT_EQ(FirstDifference(m_pGame->Save(SavePath("second.sav")), first), "");

	EXPECT_EQ(GetSubUnitCounter(), LargestUnitId() + 1);
	EXPECT_EQ(GetLeaderIdCounter(), leaderCounter);
	EXPECT_EQ(Country("GER").GetTechnologyStatus().GetLevel(1), 3);
	const CUnit* readArmy = FindUnit(Country("GER"), "2. Infanterie-Division");
	ASSERT_NE(readArmy, nullptr);
	ASSERT_NE(readArmy->GetParent(), nullptr);
	EXPECT_EQ(readArmy->GetParent()->GetName(), CString("I. Armeekorps"));
	ASSERT_NE(readArmy->AsArmy()->GetCarryingFleet(), nullptr);
	EXPECT_EQ(readArmy->AsArmy()->GetCarryingFleet()->GetName(), CString("Flottenverband Nordsee"));
}

// What a province's unit list, a sub-unit's losses not yet applied, a wing's last target,
// a battle's last modifiers and a surrender leave goes through a load: the battles there
// take their sides in the list's order, the next round applies the losses, the wing aims
// again at its target, the computer players weigh an attack with the unit's multipliers,
// and a country surrenders once a game.
TEST_F(UnitSave, UnitListOrderPendingLossesAndSurrenderGoThroughALoad)
{
	m_pGame->PlayDays(1);
	CProvince* crowded = nullptr;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount() && crowded == nullptr; ++id)
		if (CProvince* province = GetCurrentGameState()->GetProvince(id); province && province->GetUnits().GetSize() >= 3)
			crowded = province;
	ASSERT_NE(crowded, nullptr);
	const int crowdedId = crowded->GetId();
	// Saved and loaded as it stands, every list comes back as the load gives it: no block.
	EXPECT_EQ(m_pGame->Save(SavePath("plain.sav")).find("province_units"), std::string::npos);

	// The first unit leaves and comes back: it now stands last, unlike its place in the save.
	CUnitList& units = crowded->GetUnits();
	CUnit* moved = units.GetHeadData();
	units.Remove(moved);
	units.AddTail(moved);
	std::vector<CID> order;
	for (const CUnit* unit : units)
		order.push_back(unit->GetId());
	CSubUnit* hit = *Country("GER").GetUnits().GetHeadData()->begin();
	const CID hitId = hit->GetId();
	hit->AddPendingLosses(CFixedPoint::FromRaw(16150), CFixedPoint::FromRaw(570000));
	// A wing keeps the target of its last air battle (none is fought on day 1) for the next.
	CSubUnit* wing = nullptr;
	for (CUnit* unit : Country("GER").GetUnits())
		for (CSubUnit* subUnit : *unit)
			if (wing == nullptr && subUnit->IsWing())
				wing = subUnit;
	ASSERT_NE(wing, nullptr);
	ASSERT_FALSE(wing->GetUnit()->IsInCombat());
	const CID wingId = wing->GetId();
	wing->SetCombatTarget(hit);
	// The last round's modifiers stay on a unit and a wing after their battles.
	CUnit* fought = hit->GetUnit();
	const CID foughtId = fought->GetId();
	fought->ClearCombatModifiers();
	fought->AddCombatModifier(CFixedPoint(3), CFixedPoint::FromRaw(-250), CFixedPoint::FromRaw(100));
	wing->ClearCombatModifiers();
	wing->AddCombatModifier(7, CFixedPoint::FromRaw(150), CFixedPoint());
	Country("ITA").AccessStanding().SetSurrendered(true);
	const std::string saved = m_pGame->Save(SavePath("moved.sav"));
	ASSERT_NE(saved.find("province_units"), std::string::npos);

	ASSERT_TRUE(m_pGame->Load(SavePath("moved.sav")));
	std::vector<CID> loaded;
	for (const CUnit* unit : GetCurrentGameState()->GetProvince(crowdedId)->GetUnits())
		loaded.push_back(unit->GetId());
	EXPECT_EQ(loaded, order);
	const CSubUnit* back = nullptr;
	const CSubUnit* wingBack = nullptr;
	for (const CUnit* unit : Country("GER").GetUnits())
		for (const CSubUnit* subUnit : *unit)
		{
			if (subUnit->GetId() == hitId)
				back = subUnit;
			if (subUnit->GetId() == wingId)
				wingBack = subUnit;
		}
	ASSERT_NE(back, nullptr);
	ASSERT_NE(wingBack, nullptr);
	EXPECT_EQ(wingBack->GetCombatTarget(), back);
	EXPECT_EQ(wingBack->GetAttackFactor(), CFixedPoint::FromRaw(1150));
	EXPECT_EQ(wingBack->GetDefenceFactor(), CFixedPoint::FromRaw(1000));
	ASSERT_EQ(wingBack->GetCombatModifiers().size(), 1u);
	EXPECT_EQ(wingBack->GetCombatModifiers()[0].m_Kind, 7);
	const CUnit* foughtBack = back->GetUnit();
	ASSERT_NE(foughtBack, nullptr);
	EXPECT_EQ(foughtBack->GetId(), foughtId);
	EXPECT_EQ(foughtBack->GetAttackMultiplier(), CFixedPoint::FromRaw(750));
	EXPECT_EQ(foughtBack->GetDefenceMultiplier(), CFixedPoint::FromRaw(1100));
	ASSERT_EQ(foughtBack->GetCombatModifiers().size(), 1u);
	EXPECT_EQ(foughtBack->GetCombatModifiers()[0].m_Value, CFixedPoint(3));
	EXPECT_EQ(back->GetPendingStrengthLoss(), CFixedPoint::FromRaw(16150));
	EXPECT_EQ(back->GetPendingOrganisationLoss(), CFixedPoint::FromRaw(570000));
	EXPECT_TRUE(Country("ITA").HasSurrendered());
	EXPECT_FALSE(Country("FRA").HasSurrendered());
	EXPECT_EQ(FirstDifference(m_pGame->Save(SavePath("again.sav")), saved), "");
}

// Germany lends three divisions to Italy, which puts them below one of its own units in
// another order than it received them: a load reads them in the order of that unit's
// block, and the lent list (the order the daily reinforcement walks) must come back as the
// holder's unit list has them, with no block for it in the save. A lent list that parts
// from its holder's order is saved (lent_order) and comes back as it stood.
TEST_F(UnitSave, TheLentUnitsComeBackInTheirOrderThroughALoad)
{
	CCountry& germany = Country("GER");
	CCountry& italy = Country("ITA");
	std::vector<CUnit*> divisions;
	for (CUnit* unit : germany.GetUnits())
		if (unit != nullptr && unit->GetCommandLevel() == CUnit::LEVEL_DIVISION && !unit->HasChildren() &&
		    divisions.size() < 3)
			divisions.push_back(unit);
	ASSERT_EQ(divisions.size(), 3u);
	CUnit* parent = nullptr;
	for (CUnit* unit : italy.GetUnits())
		if (parent == nullptr && unit != nullptr && unit->GetParent() == nullptr &&
		    unit->GetCommandLevel() == CUnit::LEVEL_THEATRE)
			parent = unit;
	ASSERT_NE(parent, nullptr);
	for (CUnit* unit : divisions)
	{
		unit->DetachFromParent();
		unit->SetExpeditionaryOwner(germany.GetTag());
		germany.AddToSecondUnitList(unit);
		germany.RemoveUnit(unit);
		italy.ReceiveUnit(unit);
	}
	for (CUnit* unit : {divisions[2], divisions[0], divisions[1]})
		unit->AttachAcrossOwners(parent);
	auto lentIds = [](CCountry& country) {
		std::vector<CID> ids;
		for (const CUnit* unit : country.GetLentUnits())
			ids.push_back(unit->GetId());
		return ids;
	};
	const std::vector<CID> lent = lentIds(germany);
	ASSERT_EQ(lent.size(), 3u);
	const std::string saved = m_pGame->Save(SavePath("lent.sav"));
	EXPECT_EQ(saved.find("lent_order"), std::string::npos);
	ASSERT_TRUE(m_pGame->Load(SavePath("lent.sav")));
	EXPECT_EQ(lentIds(Country("GER")), lent);
	EXPECT_EQ(FirstDifference(m_pGame->Save(SavePath("lent-again.sav")), saved), "");

	// The first one lent goes to the back of the list, unlike its holder's order.
	CList<CUnit*>& list = Country("GER").GetLentUnits();
	CUnit* first = list.GetHeadData();
	list.Remove(first);
	list.AddTail(first);
	const std::vector<CID> moved = lentIds(Country("GER"));
	const std::string movedSave = m_pGame->Save(SavePath("lent-moved.sav"));
	EXPECT_NE(movedSave.find("lent_order"), std::string::npos);
	ASSERT_TRUE(m_pGame->Load(SavePath("lent-moved.sav")));
	EXPECT_EQ(lentIds(Country("GER")), moved);
	EXPECT_EQ(FirstDifference(m_pGame->Save(SavePath("lent-moved-again.sav")), movedSave), "");
}

// A division on order holds ids back for what it will make (its units, their deployments
// and their brigades), and so does a building that waits for its place in the deployment
// queue: a load must not hand them out again, or what is finished meets its id taken by an
// object made after the load.
TEST_F(UnitSave, IdsHeldBackForADivisionOnOrderStayFreeThroughALoad)
{
	CCountry& germany = Country("GER");
	const CSubUnitDefinition* infantry = GetSubUnitDataBase().FindByKey(CString("infantry_brigade"));
	ASSERT_NE(infantry, nullptr);
	germany.ChangeManpower(CFixedPoint(500));
	CConstructUnitCommand order(germany.GetTag(), {infantry, infantry}, germany.GetCapitalId(), 2, false, CCountryTag(),
	                            CID());
	const CID construction = order.GetConstructionId();
	ASSERT_TRUE(order.IsValid());
	order.Execute();
	const auto* division = dynamic_cast<const CMilitaryConstruction*>(FindObjectById(construction));
	ASSERT_NE(division, nullptr);
	// What the order holds back, by number: every unit id with its deployment, every brigade.
	std::vector<int> held;
	for (int made = 0; made < 2 * division->GetSize(); ++made)
		held.push_back(division->GetUnitId().GetId() + made);
	for (const CBrigadeConstructionDefinition* brigade : division->GetBrigades())
		for (int made = 0; made < division->GetSize(); ++made)
			held.push_back(brigade->GetId().GetId() + made);
	// Three reactors, each placed later from the deployment queue under its own number.
	const CBuilding* reactor = CBuildingDataBase::GetInstance().FindBuilding(CString("nuclear_reactor"));
	ASSERT_NE(reactor, nullptr);
	CConstructBuildingCommand reactors(germany.GetTag(), reactor, 0, 3);
	ASSERT_TRUE(reactors.IsValid());
	reactors.Execute();
	const CID reactorIds = reactors.GetId();
	ASSERT_NE(FindObjectById(reactorIds), nullptr);
	held.push_back(reactorIds.GetId() + 3);
	const int highest = *std::max_element(held.begin(), held.end());

	m_pGame->Save(SavePath("ordered.sav"));
	ASSERT_TRUE(m_pGame->Load(SavePath("ordered.sav")));
	const CID next = MakeNewId();
	EXPECT_GT(next.GetId(), highest) << "the counter goes on past every id the order holds back";
	ASSERT_NE(FindObjectById(construction), nullptr);
	EXPECT_FALSE(m_Log.Contains("Allready exists"));
}

// A level that is no whole number is reported with the file and read as none.
TEST_F(UnitSave, ABadTechnologyLevelIsReportedAndReadAsNone)
{
	ASSERT_GE(CTechnologyDataBase::GetInstance().GetNumberOfTechnologies(), 2);
	const CString key = CTechnologyDataBase::GetInstance().GetTechnologyByIndex(1).GetKey();
	CMemorySource block(std::string(key.GetCharPtr()) + " = lots\n}");
	CTechnologyStatus status;
	status.ReadBlock(block.Reader());
	EXPECT_EQ(status.GetLevel(1), 0);
	EXPECT_TRUE(m_Log.Contains("Bad level 'lots' of technology " + key.GetStdString()));
	CMemorySource good(std::string(key.GetCharPtr()) + " = 2\n}");
	status.ReadBlock(good.Reader());
	EXPECT_EQ(status.GetLevel(1), 2);
}

// The damaged saves: each loads, says what it left out, and leaves a playable game.
TEST_F(UnitSave, TheUnitFixturesLoadWithTheirErrorLines)
{
	struct SCase
	{
		const char* m_File;
		const char* m_Unit;
		const char* m_Error;
		int m_SubUnits;
	};
	const SCase cases[] = {
		{"unknown_subunit_type.sav", "Testdivision", "Unknown sub-unit type 'flying_saucer_brigade'", 1},
		{"fleet_without_naval_base.sav", "Testflotte", "Unit Testflotte can not find NAVAL base at 14", 1},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_File);
		const std::string path = std::string(ZORV_FIXTURES) + "/saves/" + entry.m_File;
		ASSERT_TRUE(GetCurrentGameState()->LoadGameFile(CString(path.c_str())));
		EXPECT_TRUE(m_Log.Contains(entry.m_Error));
		const CUnit* unit = FindUnit(Country("GER"), entry.m_Unit);
		ASSERT_NE(unit, nullptr);
		EXPECT_EQ(static_cast<int>(unit->GetSize()), entry.m_SubUnits);
		EXPECT_NE(BaseProvince(*unit), 14) << "no fleet base where there is no naval base";
		EXPECT_EQ(GetSubUnitCounter(), LargestUnitId() + 1);
	}
	EXPECT_TRUE(m_Log.Contains("Sub-unit 'Fremdes Regiment' of Testdivision dropped: its type is unknown"));
}

// The allied objective command: countries (carried by their index) and provinces of the
// game only, the requester played by the machine that sent it, a duplicate leaves one
// entry, "active" = no withdraws.
TEST_F(UnitSave, TheAlliedObjectiveCommandChecksWhatItIsGiven)
{
	CCurrentGameState* state = GetCurrentGameState();
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	const CCountryTag italy = CCountryDataBase::GetInstance().FindTag("ITA");
	const int count = state->GetProvinceSlotCount();
	struct SCase
	{
		const char* m_Name;
		int m_Country;
		int m_Requester;
		int m_Province;
		bool m_Valid;
	};
	const SCase bad[] = {
		{"a negative province", italy.GetIndex(), germany.GetIndex(), -3, false},
		{"province 0", italy.GetIndex(), germany.GetIndex(), 0, false},
		{"a province past the map", italy.GetIndex(), germany.GetIndex(), count, false},
		{"an index past the countries", 9999, germany.GetIndex(), 6, false},
		{"the empty tag", 0, germany.GetIndex(), 6, false},
		{"a negative requester", italy.GetIndex(), -1, 6, false},
		{"a good one", italy.GetIndex(), germany.GetIndex(), 6, true},
	};
	for (const SCase& entry : bad)
	{
		SCOPED_TRACE(entry.m_Name);
		CMemorySource text("country = " + std::to_string(entry.m_Country) + " requester = " +
		                   std::to_string(entry.m_Requester) + " province = " + std::to_string(entry.m_Province) +
		                   " active = yes\n}");
		CSetAlliedObjectiveCommand command;
		command.ReadBlock(text.Reader());
		EXPECT_EQ(command.IsValid(), entry.m_Valid);
		command.Execute();
		EXPECT_EQ(state->GetObjectivesAskedOf(italy.GetIndex()).size(), entry.m_Valid ? 1u : 0u);
	}
	// Twice the same: one requester in one record.
	CSetAlliedObjectiveCommand(italy, germany, 6, true).Execute();
	ASSERT_EQ(state->GetObjectivesAskedOf(italy.GetIndex()).size(), 1u);
	EXPECT_EQ(state->GetObjectivesAskedOf(italy.GetIndex()).front().m_Countries, std::vector<int>{germany.GetIndex()});
	EXPECT_EQ(state->GetIndexedEntry(germany.GetIndex()).size(), 1u);

	// Through the writer and back: the same fields.
	CSetAlliedObjectiveCommand original(italy, germany, 6, false);
	const std::string written = Written(false, [&](CWriter& writer) { original.Write(writer); });
	CMemorySource again(written + "\n}");
	CSetAlliedObjectiveCommand read;
	read.ReadBlock(again.Reader());
	EXPECT_EQ(read.GetCountry(), italy);
	EXPECT_EQ(read.GetRequester(), germany);
	EXPECT_EQ(read.GetProvince(), 6);
	EXPECT_FALSE(read.IsActive());

	// A peer that does not play the requester is refused; the requester's machine is not.
	CSetAlliedObjectiveCommand stamped(italy, germany, 6, false);
	stamped.SetSenderMachine(77);
	EXPECT_FALSE(stamped.IsValid());
	EXPECT_TRUE(m_Log.Contains("refused: machine 77 does not play GER"));
	CHuman ally("ally", 5);
	ally.SetTag(germany);
	state->AddPlayer(ally);
	stamped.SetSenderMachine(5);
	EXPECT_TRUE(stamped.IsValid());
	read.Execute();
	EXPECT_TRUE(state->GetObjectivesAskedOf(italy.GetIndex()).empty());
	EXPECT_TRUE(state->GetIndexedEntry(germany.GetIndex()).empty());
}

// The officers a country needs are counted each hour after its units' step, and units
// change within the hour after that count (built, lost, handed over in other countries'
// steps): a save keeps the count where a count of the units as saved would differ, the
// load's recounts take it up, and the game's first hour counts the units again. A count
// that agrees with the units is not written, so older saves read as they did; a new
// game's rebels, whose militia nothing has counted before the first hour, keep their 0.
TEST_F(UnitSave, TheOfficersNeededAsLastCountedComeBackThroughALoad)
{
	const auto tick = [] {
		CCurrentGameState* state = GetCurrentGameState();
		state->ExecuteTick(state->GetTickSeed(), state->GetTickDrawCount());
		while (state->GetAIQueueLength() > 0)
			state->RunAIQueue();
	};
	const std::string fresh = m_pGame->Save(SavePath("fresh.sav"));
	EXPECT_NE(fresh.find("\tofficers_needed=0\n"), std::string::npos) << "the rebels' militia, not counted yet";
	ASSERT_TRUE(m_pGame->Load(SavePath("fresh.sav")));
	EXPECT_EQ(FirstDifference(m_pGame->Save(SavePath("fresh-again.sav")), fresh), "");

	tick();
	CCountry& germany = Country("GER");
	const int counted = germany.GetOfficersNeeded();
	ASSERT_GT(counted, 0);
	ASSERT_EQ(germany.CountOfficersNeeded(), counted);
	EXPECT_EQ(m_pGame->Save(SavePath("agreeing.sav")).find("officers_needed"), std::string::npos)
	    << "every count agrees with the units";

	// A German division passes to Italy after the count.
	CUnit* division = FindUnit(germany, "2. Infanterie-Division");
	ASSERT_NE(division, nullptr);
	CCountry& italy = Country("ITA");
	const int italyCounted = italy.GetOfficersNeeded();
	division->DetachFromParent();
	germany.RemoveUnit(division);
	italy.ReceiveUnit(division);
	const int moved = counted - germany.CountOfficersNeeded();
	ASSERT_GT(moved, 0);
	ASSERT_EQ(italy.CountOfficersNeeded(), italyCounted + moved);
	const std::string saved = m_pGame->Save(SavePath("moved.sav"));
	EXPECT_NE(saved.find("\tofficers_needed=" + std::to_string(counted) + "\n"), std::string::npos);
	ASSERT_TRUE(m_pGame->Load(SavePath("moved.sav")));
	EXPECT_EQ(Country("GER").GetOfficersNeeded(), counted) << "the count the saving game's next hour reads";
	EXPECT_EQ(Country("ITA").GetOfficersNeeded(), italyCounted);
	EXPECT_EQ(FirstDifference(m_pGame->Save(SavePath("moved-again.sav")), saved), "");
	tick();
	EXPECT_EQ(Country("GER").GetOfficersNeeded(), counted - moved);
	EXPECT_EQ(Country("ITA").GetOfficersNeeded(), italyCounted + moved);
	EXPECT_EQ(m_pGame->Save(SavePath("counted.sav")).find("officers_needed"), std::string::npos);
}

// A country works its neighbours out at its own hour of the day, and control changes
// before the save: a province of a neighbour that Germany now holds borders nobody, so the
// provinces give Germany other border shares than it holds. The save keeps the held
// neighbours where they differ, and the load's recalculation takes them up in place of its
// own; neighbours that agree with the provinces are not written.
TEST_F(UnitSave, TheNeighboursAsLastWorkedOutComeBackThroughALoad)
{
	CCurrentGameState* state = GetCurrentGameState();
	state->ExecuteTick(state->GetTickSeed(), state->GetTickDrawCount());
	CCountry& germany = Country("GER");
	ASSERT_TRUE(germany.AreNeighboursCurrent());
	ASSERT_FALSE(germany.GetStanding().GetNeighbours().IsEmpty());
	// The countries' neighbour lists written, each a block of its own.
	const auto written = [](const std::string& save) {
		size_t count = 0;
		for (size_t at = save.find("\tneighbours=\n"); at != std::string::npos; at = save.find("\tneighbours=\n", at + 1))
			++count;
		return count;
	};
	const size_t agreeing = written(m_pGame->Save(SavePath("agreeing.sav")));

	// A province of another country next to German land passes to German control.
	CProvince* border = nullptr;
	const CCountryEnvironment& environment = GetCountryEnvironment();
	for (int id : germany.GetOwnedProvinces())
		if (const SCountryProvince* province = environment.GetProvince(id); province != nullptr && border == nullptr)
			for (int adjacent : province->m_Adjacent)
				if (CProvince* other = state->GetProvince(adjacent);
				    other != nullptr && !other->GetOwner().IsNull() && other->GetOwner() != germany.GetTag() &&
				    other->GetOwner() == other->GetController() && germany.IsNeighbour(other->GetOwner().GetIndex()))
				{
					border = other;
					break;
				}
	ASSERT_NE(border, nullptr);
	border->SetController(germany.GetTag());
	ASSERT_FALSE(germany.AreNeighboursCurrent()) << "the controller changed after Germany's recalculation";
	const std::vector<unsigned char> flags = germany.GetStanding().GetIsNeighbour();
	const std::vector<int> lengths = germany.GetStanding().GetBorderLength();
	std::vector<int> order;
	for (const CCountryTag& neighbour : germany.GetStanding().GetNeighbours())
		order.push_back(neighbour.GetIndex());

	const std::string saved = m_pGame->Save(SavePath("held.sav"));
	EXPECT_GT(written(saved), agreeing) << "Germany's neighbours, and those of the province's other neighbours";
	ASSERT_TRUE(m_pGame->Load(SavePath("held.sav")));
	CCountry& loaded = Country("GER");
	EXPECT_EQ(loaded.GetStanding().GetIsNeighbour(), flags);
	EXPECT_EQ(loaded.GetStanding().GetBorderLength(), lengths);
	std::vector<int> loadedOrder;
	for (const CCountryTag& neighbour : loaded.GetStanding().GetNeighbours())
		loadedOrder.push_back(neighbour.GetIndex());
	EXPECT_EQ(loadedOrder, order);
	EXPECT_EQ(FirstDifference(m_pGame->Save(SavePath("held-again.sav")), saved), "");
	// Its own recalculation works them out from the provinces again.
	loaded.Recalculate();
	EXPECT_TRUE(loaded.AreNeighboursCurrent());
	EXPECT_NE(loaded.GetStanding().GetBorderLength(), lengths);
}

// Two days, a save, a load and two days more end where four straight days end: the same
// save and the same number of draws.
TEST(UnitSaveRun, ALoadedGameGoesOnAsTheGameThatSavedIt)
{
	CTempFolder folder("zorv-unit-save-run");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	const std::string path = (folder.GetPath() / "half.sav").string();
	std::string resumed;
	int64_t resumedDraws = 0;
	{
		CSampleGame game(data);
		ASSERT_TRUE(game.StartNew());
		game.PlayDays(2);
		game.Save(path);
		ASSERT_TRUE(game.Load(path));
		game.PlayDays(2);
		resumed = game.Save((folder.GetPath() / "resumed.sav").string());
		resumedDraws = GetGameRandomCount();
	}
	CSampleGame game(data);
	ASSERT_TRUE(game.StartNew());
	game.PlayDays(4);
	EXPECT_EQ(GetGameRandomCount(), resumedDraws);
	EXPECT_EQ(FirstDifference(game.Save((folder.GetPath() / "straight.sav").string()), resumed), "");
}
