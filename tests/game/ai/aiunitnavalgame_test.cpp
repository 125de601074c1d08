// The military planner's fleets, ports, landing queries and air bases on the sample world
// with the war fixture laid over it (Italy at war with France; Rome, 21, is Italy's naval
// base, Corsica, 12, France's island one sea zone away).

#include "../gamestate/samplegame.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "commands/deploycommands.h"
#include "commands/hierarchycommands.h"
#include "commands/ordercommands.h"
#include "commands/transfercommands.h"
#include "country/country.h"
#include "defs/directorysettings.h"
#include "defs/valueholders.h"
#include "files/keywords.h"
#include "ingame/kyvidler.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int ROME = 21;
constexpr int CORSICA = 12;

// The screen controller that keeps what is posted, by keyword (with the order's keyword
// after "set_order"), without carrying it out.
class CRecordingScreen : public CKyvIdler
{
public:
	void PostCommand(std::unique_ptr<CCommand> command) override
	{
		std::string keyword = GetKeywordChars(command->GetType());
		if (const auto* order = dynamic_cast<const CSetOrderCommand*>(command.get()))
			keyword += std::string(" ") + GetKeywordChars(order->GetOrderType());
		m_Keywords.push_back(keyword);
		m_Posted.push_back(std::move(command));
	}
	int Count(const std::string& keyword) const
	{
		return static_cast<int>(std::count(m_Keywords.begin(), m_Keywords.end(), keyword));
	}
	const std::vector<std::unique_ptr<CCommand>>& GetPosted() const { return m_Posted; }
	void Clear()
	{
		m_Keywords.clear();
		m_Posted.clear();
	}

private:
	std::vector<std::string> m_Keywords;
	std::vector<std::unique_ptr<CCommand>> m_Posted;
};

class AIUnitsNavalGame : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CDirectorySettings::Create();
		const std::filesystem::path game = SampleGame::CopyData(m_Folder);
		std::filesystem::copy(std::filesystem::path(ZORV_FIXTURES) / "aiwar" / "history", game / "history",
		                      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
		m_pGame = std::make_unique<SampleGame::CSampleGame>(game);
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_EQ(StartNewGame(CString("GER"), SampleGame::MACHINE), Tag("GER"));
		ASSERT_TRUE(Tag("ITA").GetCountry()->IsEnemy(Tag("FRA")));
		m_pAI = std::make_unique<CKyvAI>(Tag("ITA"));
		GetCurrentGameState()->SetIdler(m_pScreen.get());
		m_pPlanner = std::make_unique<CAIUnit>(Tag("ITA"), m_pAI.get());
		m_pPlanner->SetTheatreId(Province(ROME).GetTheatre());
	}
	void TearDown() override
	{
		m_pPlanner.reset();
		GetCurrentGameState()->SetIdler(nullptr);
		m_pAI.reset();
		m_pScreen.reset();
		m_pGame.reset();
		CDirectorySettings::DestroyInstance();
	}

	static CCountryTag Tag(const char* text) { return CCountryDataBase::GetInstance().FindTag(CString(text)); }
	static CProvince& Province(int id) { return *CProvince::FindById(id); }

	// A fleet of Italy in the province, based at Rome, with one ship per type named; the
	// first ship at the strength share given.
	CNavy& Fleet(int where, const std::vector<const char*>& types, float firstShare = 1.0f)
	{
		CNavy* fleet = new CNavy();
		fleet->SetOwner(Tag("ITA"));
		fleet->AssignNewId();
		Tag("ITA").GetCountry()->AddUnit(fleet);
		for (const char* type : types)
		{
			const CSubUnitDefinition* definition = CSubUnitDataBase::GetInstance().FindByKey(CString(type));
			EXPECT_NE(definition, nullptr) << type;
			std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(*definition);
			ship->SetDefinition(*definition);
			ship->AssignNewId();
			ship->SetStrength(ship->GetMaxStrength());
			ship->SetOrganisation(ship->GetMaxOrganisation());
			fleet->AddSubUnit(ship.release());
		}
		CSubUnit* first = fleet->GetHeadData();
		first->SetStrength(CFixedPoint::FromRaw(static_cast<int32_t>(first->GetMaxStrength().GetRaw() * firstShare)));
		fleet->RecalculateCombinedDefinition();
		fleet->SetLocation(&Province(where));
		fleet->ReadBase(ROME);
		m_pPlanner->GetNavies().push_back(fleet);
		return *fleet;
	}

	CTempFolder m_Folder{"zorv-aiunitsnaval"};
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	std::unique_ptr<CKyvAI> m_pAI;
	// The fleet number the last create-unit request posted asks for; null when none.
	CID CreatedId() const
	{
		for (auto it = m_pScreen->GetPosted().rbegin(); it != m_pScreen->GetPosted().rend(); ++it)
			if (const auto* create = dynamic_cast<const CCreateUnitCommand*>(it->get()))
				return create->GetId();
		return CID();
	}

	std::unique_ptr<CRecordingScreen> m_pScreen = std::make_unique<CRecordingScreen>();
	std::unique_ptr<CAIUnit> m_pPlanner;
};
} // namespace

TEST_F(AIUnitsNavalGame, AnOverFullFleetAtItsBaseSplitsOffItsFirstDestroyer)
{
	CNavy& fleet = Fleet(ROME, {"destroyer", "destroyer", "destroyer", "destroyer", "destroyer", "carrier"});
	ASSERT_EQ(fleet.GetBase(), ROME);
	// Outside a full pass at war: only the readiness and reorganisation steps run, and the
	// result tells that a fleet was split.
	EXPECT_TRUE(m_pPlanner->ProcessNavalUnits(false));
	ASSERT_EQ(m_pScreen->Count("transfer_subunit"), 1);
	const auto* transfer = dynamic_cast<const CTransferSubUnitCommand*>(m_pScreen->GetPosted().back().get());
	ASSERT_NE(transfer, nullptr);
	EXPECT_EQ(transfer->GetSubUnitNumber(), fleet.GetHeadData()->GetId().GetId());
	EXPECT_EQ(m_pPlanner->GetPendingUnitRequests().GetSize(), 1);
	const CID first = CreatedId();
	// A second pass in the same hour splits the first destroyer again (nothing has run
	// yet) into a fleet of another number: the open request (the air pass's splits count
	// the same way) is not asked for twice.
	m_pScreen->Clear();
	EXPECT_TRUE(m_pPlanner->ProcessNavalUnits(false));
	EXPECT_EQ(m_pScreen->Count("transfer_subunit"), 1);
	const CID second = CreatedId();
	EXPECT_FALSE(first.IsNull());
	EXPECT_FALSE(second.IsNull());
	EXPECT_NE(first, second);
	EXPECT_EQ(m_pPlanner->GetPendingUnitRequests().GetSize(), 2);
}

TEST_F(AIUnitsNavalGame, SmallFleetsJoinAndDamagedFleetsGoHome)
{
	// Two submarines and one of the same range sail as one (three at most).
	CNavy& submarines = Fleet(ROME, {"submarine", "submarine"});
	Fleet(ROME, {"submarine"});
	EXPECT_TRUE(m_pPlanner->ProcessNavalUnits(false));
	EXPECT_EQ(m_pScreen->Count("set_order join_fleet"), 1);
	EXPECT_EQ(m_pScreen->Count("transfer_subunit"), 0);
	(void)submarines;

	// A fleet whose only ship is damaged does not split; away from its base it goes home
	// for repair (its base is the nearest dock, at three quarters of the distance).
	m_pScreen->Clear();
	m_pPlanner->GetNavies().clear();
	CNavy& damaged = Fleet(CORSICA, {"destroyer"}, 0.6f);
	EXPECT_TRUE(m_pPlanner->NeedsRepair(&damaged));
	EXPECT_FALSE(m_pPlanner->ProcessNavalUnits(false));
	EXPECT_EQ(m_pScreen->Count("transfer_subunit"), 0);
	EXPECT_GE(m_pScreen->Count("move_order"), 1);
}

TEST_F(AIUnitsNavalGame, PortsAndLandingQueries)
{
	COwnerArea* italy = Province(ROME).GetOwnerArea();
	ASSERT_NE(italy, nullptr);
	// Without a target the largest naval base wins; with one, the nearest by sea.
	EXPECT_EQ(m_pPlanner->ChoosePort(italy, nullptr), &Province(ROME));
	EXPECT_EQ(m_pPlanner->ChoosePort(italy, &Province(CORSICA)), &Province(ROME));
	EXPECT_EQ(m_pPlanner->GetAreaDivisionCap(italy), italy->GetProvinceCount() * m_pPlanner->GetProvinceDivisionCap());
	// Rome's division: an infantry and a marine brigade at full strength.
	CUnit* division = nullptr;
	for (CUnit* unit : Tag("ITA").GetCountry()->GetUnits())
		if (unit != nullptr && unit->GetName() == CString("1a Divisione di Fanteria"))
			division = unit;
	ASSERT_NE(division, nullptr);
	EXPECT_FLOAT_EQ(m_pPlanner->GetAmphibiousScore(division), 0.25f * 2.0f * 75.0f * 1.0f);
	EXPECT_FLOAT_EQ(m_pPlanner->GetMeanUnitDistance(division, ROME), 0.0f);
	EXPECT_FLOAT_EQ(m_pPlanner->GetMeanUnitDistance(nullptr, ROME), 1000000.0f);
	EXPECT_EQ(m_pPlanner->GetPlannedProvince(division, true), &Province(ROME));
	// A navy carrying nothing needs no repair at full strength, an army never.
	EXPECT_FALSE(m_pPlanner->NeedsRepair(division));
}

TEST_F(AIUnitsNavalGame, AirBasesAreRankedNearestFirst)
{
	m_pPlanner->RecalcAirBases();
	EXPECT_TRUE(m_pPlanner->AreAirBasesComputed());
	const CList<CProvinceFloat*>& bases = m_pPlanner->GetAirBaseCandidates(CAIUnit::AIRBASE_FIGHTER);
	EXPECT_FALSE(bases.IsEmpty());
	float previous = -1.0f;
	for (const CProvinceFloat* base : bases)
	{
		EXPECT_GE(base->GetValue(), previous);
		previous = base->GetValue();
		// Italy's own bases and those of Germany, its overlord.
		EXPECT_TRUE(Tag("ITA").GetCountry()->GetAirBases().Find(base->GetProvinceId()) != nullptr ||
		            Tag("GER").GetCountry()->GetAirBases().Find(base->GetProvinceId()) != nullptr)
		    << base->GetProvinceId();
	}
	EXPECT_EQ(bases.GetSize(), m_pPlanner->GetAirBaseCandidates(CAIUnit::AIRBASE_BOMBER).GetSize());
	// No airborne army: no base for transport planes.
	EXPECT_TRUE(m_pPlanner->GetAirBaseCandidates(CAIUnit::AIRBASE_TRANSPORT).IsEmpty());
}

namespace
{
CUnit* FindItalianUnit(const char* name)
{
	for (CUnit* unit : CCountryDataBase::GetInstance().FindTag(CString("ITA")).GetCountry()->GetUnits())
		if (unit != nullptr && unit->GetName() == CString(name))
			return unit;
	return nullptr;
}
} // namespace

TEST_F(AIUnitsNavalGame, UnitsAttachToTheNearestHQWithRoomUnlessTheyHaveATarget)
{
	CUnit* corps = FindItalianUnit("II Corpo d'Armata");
	CUnit* division = FindItalianUnit("1a Divisione di Fanteria");
	ASSERT_NE(corps, nullptr);
	ASSERT_NE(division, nullptr);
	ASSERT_EQ(division->GetParent(), nullptr);
	CList<CUnit*> units;
	units.AddTail(division);
	CList<CUnit*> hqs;
	hqs.AddTail(corps);
	// A unit with an AI target is never re-parented.
	division->AsArmy()->SetTarget(CORSICA);
	EXPECT_FALSE(m_pPlanner->ReassignToHQs(units, hqs));
	EXPECT_EQ(m_pScreen->Count("attach_unit"), 0);
	// Without one it goes to the corps (two divisions, room for more), promised there.
	division->AsArmy()->SetTarget(0);
	EXPECT_TRUE(m_pPlanner->ReassignToHQs(units, hqs));
	EXPECT_EQ(m_pScreen->GetPosted().size(), 1u);
	EXPECT_EQ(corps->GetPendingSubHQs(), 1);
	// With four promised the corps is full (2 + 4 + 1 = 7 > 5).
	corps->SetPendingSubHQs(4);
	m_pScreen->Clear();
	EXPECT_FALSE(m_pPlanner->ReassignToHQs(units, hqs));
}

TEST_F(AIUnitsNavalGame, AUnitCountsOnceInItsOwnHQ)
{
	// II Corpo (province 19) holds the 3a and 4a divisions and the 1a attached here; the
	// 2a division at Rome stands in as a second corps with room. The 3a, standing with its
	// corps, keeps it as long as the corps with the units promised to it comes to five with
	// the 3a in it; at six the 3a goes to the other.
	CUnit* corps = FindItalianUnit("II Corpo d'Armata");
	CUnit* alpine = FindItalianUnit("3a Divisione Alpina");
	CUnit* first = FindItalianUnit("1a Divisione di Fanteria");
	CUnit* other = FindItalianUnit("2a Divisione di Fanteria");
	ASSERT_TRUE(corps != nullptr && alpine != nullptr && first != nullptr && other != nullptr);
	ASSERT_EQ(alpine->GetParent(), corps);
	first->AttachTo(corps);
	other->SetCommandLevel(corps->GetCommandLevel());
	ASSERT_EQ(first->GetParent(), corps);
	CList<CUnit*> units;
	units.AddTail(alpine);
	CList<CUnit*> hqs;
	hqs.AddTail(corps);
	hqs.AddTail(other);
	const struct
	{
		int promised;
		bool moves;
	} cases[] = {{0, false}, {1, false}, {2, false}, {3, true}};
	for (const auto& entry : cases)
	{
		SCOPED_TRACE(entry.promised);
		corps->SetPendingSubHQs(entry.promised);
		other->SetPendingSubHQs(0);
		m_pScreen->Clear();
		EXPECT_EQ(m_pPlanner->ReassignToHQs(units, hqs), entry.moves);
		ASSERT_EQ(m_pScreen->Count("attach_unit"), entry.moves ? 1 : 0);
		if (entry.moves)
		{
			const auto* attach = dynamic_cast<const CAttachUnitCommand*>(m_pScreen->GetPosted().front().get());
			ASSERT_NE(attach, nullptr);
			EXPECT_EQ(attach->GetParentReference().GetId(), other->GetId());
			EXPECT_EQ(corps->GetPendingSubHQs(), entry.promised - 1);
			EXPECT_EQ(other->GetPendingSubHQs(), 1);
		}
	}
}

TEST_F(AIUnitsNavalGame, AnHQWithoutChildrenStaysWhereItIs)
{
	CUnit* division = FindItalianUnit("1a Divisione di Fanteria");
	ASSERT_NE(division, nullptr);
	ASSERT_TRUE(m_pPlanner->AttachUnit(division));
	m_pScreen->Clear();
	EXPECT_FALSE(m_pPlanner->UpdateHQ(true));
	EXPECT_EQ(m_pPlanner->GetHQTargetProvince(), nullptr);
	EXPECT_TRUE(m_pScreen->GetPosted().empty());
}
