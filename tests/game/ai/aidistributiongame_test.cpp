// The country AI hands divisions from a theatre that holds more than it needs to one that
// lacks them, in the sample game: the moves go out as attach commands below the
// receiver's headquarters, and both planners' counts follow at once. And a theatre
// planner's reserve takes the division worn furthest, one with no regiment left too.
#include "recordingidler.h"

#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "commands/hierarchycommands.h"
#include "country/country.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "ingame/kyvidler.h"
#include "map/areaborder.h"
#include "map/province.h"
#include "map/theatre.h"
#include "net/command.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int BERLIN = 14;

using AITest::CRecordingIdler;

// A planner whose contact with an enemy the test sets.
class CTestPlanner : public CAIUnit
{
public:
	using CAIUnit::CAIUnit;
	void SetBordersEnemy(bool borders) { m_BordersEnemy = borders; }
};

class AIDistributionGame : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		GetCurrentGameState()->SetIdler(&m_Idler);
	}
	void TearDown() override
	{
		GetCurrentGameState()->SetIdler(nullptr);
		m_Theatres.clear();
		m_pGame.reset();
	}

	static CCountry& Germany() { return *CCountryDataBase::GetInstance().FindTag("GER").GetCountry(); }
	static CUnit& AddArmy(const char* keyword)
	{
		CUnit* unit = CUnit::CreateForKeyword(GetOrAddKeywordId(keyword));
		unit->AssignNewId();
		Germany().AddUnit(unit);
		unit->SetLocation(CProvince::FindById(BERLIN));
		return *unit;
	}
	// A division with an infantry brigade: a unit without sub-units is never handed over.
	static CUnit& AddDivision()
	{
		CUnit& division = AddArmy("division");
		const CSubUnitDefinition* infantry = CSubUnitDataBase::GetInstance().FindByKey(CString("infantry_brigade"));
		EXPECT_NE(infantry, nullptr);
		if (infantry != nullptr)
		{
			std::unique_ptr<CSubUnit> brigade = CSubUnit::CreateFor(*infantry);
			brigade->SetDefinition(*infantry);
			brigade->AssignNewId();
			brigade->SetStrength(brigade->GetMaxStrength());
			division.AddSubUnit(brigade.release());
			division.RecalculateCombinedDefinition();
		}
		return division;
	}
	// A theatre planner of the AI with its own theatre and headquarters.
	CTestPlanner& AddPlanner(CKyvAI& ai, int need, int count)
	{
		auto theatre = std::make_unique<CTheatre>(Germany().GetTag());
		theatre->AssignNewId();
		auto* planner = new CTestPlanner(Germany().GetTag(), &ai);
		planner->AddUnit(AddArmy("theatre"));
		planner->SetTheatreId(theatre->GetId());
		planner->SetDivisionNeed(need);
		planner->SetDivisionCount(count);
		ai.GetTopAgents().push_back(planner);
		m_Theatres.push_back(std::move(theatre));
		return *planner;
	}
	std::vector<const CAttachUnitCommand*> Attaches() const
	{
		std::vector<const CAttachUnitCommand*> attaches;
		for (const std::unique_ptr<CCommand>& command : m_Idler.Posted())
			if (const auto* attach = dynamic_cast<const CAttachUnitCommand*>(command.get()))
				attaches.push_back(attach);
		return attaches;
	}

	CTempFolder m_Folder;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	CRecordingIdler m_Idler;
	std::vector<std::unique_ptr<CTheatre>> m_Theatres;
};

TEST_F(AIDistributionGame, TheLackingTheatreGetsTheFirstCountThatBalancesIt)
{
	CKyvAI ai(Germany().GetTag());
	// 2 of 10 against 12 of 10, neither at war: five divisions go (see the share table).
	// The receiver's front runs through Berlin, where the donor's divisions stand, so
	// every one of them is as good as the next and they go in the donor's order.
	CAIUnit& receiver = AddPlanner(ai, 10, 2);
	auto* front = new CAreaBorder();
	front->AddTail(CProvince::FindById(BERLIN));
	m_Theatres.front()->AddFront(front, false);
	CAIUnit& donor = AddPlanner(ai, 10, 12);
	std::vector<CUnit*> divisions;
	for (int i = 0; i < 7; ++i)
	{
		divisions.push_back(&AddDivision());
		divisions.back()->AttachTo(donor.GetUnit());
	}
	donor.RecalcForceLists();

	ai.DistributeDivisions();
	const std::vector<const CAttachUnitCommand*> attaches = Attaches();
	ASSERT_EQ(attaches.size(), 5u);
	for (size_t at = 0; at < attaches.size(); ++at)
	{
		EXPECT_EQ(attaches[at]->GetUnitReference().GetId(), divisions[at]->GetId());
		EXPECT_EQ(attaches[at]->GetParentReference().GetId(), receiver.GetUnitId());
	}
	// Each division leaves the donor's headquarters first.
	std::vector<CID> detached;
	for (const std::unique_ptr<CCommand>& command : m_Idler.Posted())
		if (const auto* detach = dynamic_cast<const CDetachUnitCommand*>(command.get()))
			detached.push_back(detach->GetUnitReference().GetId());
	ASSERT_EQ(detached.size(), 5u);
	for (size_t at = 0; at < detached.size(); ++at)
		EXPECT_EQ(detached[at], divisions[at]->GetId());
	EXPECT_EQ(receiver.GetDivisionCount(), 7);
	EXPECT_EQ(donor.GetDivisionCount(), 7);
}

TEST_F(AIDistributionGame, AReceiverWithoutNeedTakesNothing)
{
	CKyvAI ai(Germany().GetTag());
	AddPlanner(ai, 0, 0);
	CAIUnit& donor = AddPlanner(ai, 2, 12);
	donor.SetHostileBorder(false);
	for (int i = 0; i < 4; ++i)
		AddDivision().AttachTo(donor.GetUnit());
	donor.RecalcForceLists();
	ai.DistributeDivisions();
	EXPECT_TRUE(Attaches().empty());
}
// A theatre planner at an enemy border in a defending stance pulls its most worn front
// division back to the reserve: here a division left with no regiment (its last one
// destroyed or taken away), which stands outside the theatre's area (so it is not a
// reserve on its own) and is bound for Berlin. The pass weighs it without a first
// regiment (it read the first regiment of an empty list, which ended the game).
TEST_F(AIDistributionGame, ADivisionWithoutRegimentsIsPulledBackFirst)
{
	CKyvAI ai(Germany().GetTag());
	CTestPlanner& planner = AddPlanner(ai, 12, 12);
	m_Theatres.back()->AddProvince(CProvince::FindById(BERLIN));
	planner.GetUnit()->GetPlan().SetStance(3);
	planner.SetBordersEnemy(true);
	std::vector<CUnit*> full;
	for (int i = 0; i < 11; ++i)
	{
		full.push_back(&AddDivision());
		for (CSubUnit* brigade : *full.back())
			brigade->SetOrganisation(brigade->GetMaxOrganisation());
		full.back()->AttachTo(planner.GetUnit());
	}
	const COwnerArea* berlin = CProvince::FindById(BERLIN)->GetOwnerArea();
	const CProvince* elsewhere = nullptr;
	for (int id = 1; id < CProvince::GetGameProvinceSlotCount() && elsewhere == nullptr; ++id)
		if (const CProvince* province = CProvince::FindById(id);
		    province != nullptr && province->GetOwnerArea() != nullptr && province->GetOwnerArea() != berlin)
			elsewhere = province;
	ASSERT_NE(elsewhere, nullptr);
	CUnit& empty = AddArmy("division");
	empty.SetLocation(CProvince::FindById(elsewhere->GetId()));
	empty.SetAITargetProvince(BERLIN);
	empty.AttachTo(planner.GetUnit());
	ASSERT_FALSE(empty.HasSubUnits());

	planner.RecalcForceLists();
	// Twelve at the front, a seventh of them (one) to the reserve.
	EXPECT_EQ(std::vector<CUnit*>(planner.GetReserveDivisions().begin(), planner.GetReserveDivisions().end()),
	          std::vector<CUnit*>({&empty}));
	EXPECT_EQ(planner.GetFrontDivisions().GetSize(), 11);
	EXPECT_TRUE(empty.IsReserveMarked());
	for (const CUnit* division : full)
		EXPECT_FALSE(division->IsReserveMarked());
}

}  // namespace
