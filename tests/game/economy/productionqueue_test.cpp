// The production and deployment queues on the sample game of data/: the German division
// queued in the order of battle is built on the day its completion date named, waits in
// the deployment queue through a save and a load, and is placed only where it may go;
// a day's funding shared out from the front of the queue; capital buildings waiting for
// a place; build commands without a province refused.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../gamestate/samplegame.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/settings.h"
#include "country/construction.h"
#include "country/deployment.h"
#include "country/distributionsetting.h"
#include "defs/goodspool.h"
#include "ingame/kyvidler.h"
#include "log/logstream.h"
#include "map/building.h"
#include "technology/technologydatabase.h"
#include "text/localisedtext.h"
#include "map/ownerarea.h"
#include "map/unitbaseprovince.h"
#include "map/province.h"
#include "messages/message.h"
#include "messages/messagetype.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
using SampleGame::CSampleGame;

// Province id in the sample data. The tests count on it being open to a German division, having
// industry already and having no naval base.
constexpr int BERLIN = 14;

// Gives the tests a count over the idler's message log, so that they can check what was announced
// to the player and how often.
class CLogIdler : public CKyvIdler
{
public:
	// A message without a type is passed over before its name is asked for, as the null test
	// stands first in the condition.
	int CountOf(const char* type) const
	{
		return static_cast<int>(std::count_if(GetMessageLog().begin(), GetMessageLog().end(), [type](const auto& message) {
			return message->GetType() != nullptr && message->GetType()->GetName() == CString(type);
		}));
	}
};

// Attaches an idler to the current game state and detaches it at the end of the scope. Declare it
// after both the game and the idler: destruction runs in reverse order, so the pointer is cleared
// while both still exist.
struct SIdlerScope
{
	explicit SIdlerScope(CKyvIdler* idler) { GetCurrentGameState()->SetIdler(idler); }
	~SIdlerScope() { GetCurrentGameState()->SetIdler(nullptr); }
};

// Looks the country up at each call, so it gives the right object even after a test has replaced
// one game with another. The result is dereferenced unchecked, so a game must be running.
CCountry& Germany()
{
	return *CCountryDataBase::GetInstance().FindTag("GER").GetCountry();
}

// Everything of the IC to production, and stock enough for the year.
void FundProductionFully(CCountry& country)
{
	const std::vector<CDistributionSetting*>& sliders = country.GetDistribution();
	// The slider at index 1 gets the whole share and the others get none, so the shares still add
	// up to 1.
	for (size_t slider = 0; slider < sliders.size(); ++slider)
		sliders[slider]->SetValue(CFixedPoint64(slider == 1 ? 1.0 : 0.0));
	for (int goods : {CGoodsPool::_METAL_, CGoodsPool::_ENERGY_, CGoodsPool::_RARE_MATERIALS_})
		country.GetPool().Set(goods, CFixedPoint(90000));
}

// Finds the division by its name, so it returns null once the division has been built or once the
// construction goes on to the next of a run under a new name. The pointer is borrowed from the
// queue; look it up again after playing days.
CMilitaryConstruction* QueuedDivision()
{
	for (CConstruction* construction : Germany().GetConstructions())
		if (construction->IsMilitary() && construction->GetName() == CString("3. Infanterie-Division"))
			return construction->GetMilitary();
	return nullptr;
}

// Returns the first entry that holds a unit, or null. The cast relies on entries with a unit being
// unit deployments, which is why the unit is tested first.
CUnitDeployment* WaitingDivision()
{
	for (CDeployment* deployment : Germany().GetDeploymentQueue())
		if (deployment->GetUnit() != nullptr)
			return static_cast<CUnitDeployment*>(deployment);
	return nullptr;
}

// Builds the year, month and day in the form that GetCompletionDateText gives, because the two are
// compared as strings. The day of the month counts from 0, hence the + 1.
CString DateText(const CKyvDate& date)
{
	CString text(std::to_string(date.GetYear()).c_str());
	text += " ";
	text += date.GetMonthName(false).Format(CSettings::GetTextSettings());
	text += " ";
	text += std::to_string(date.GetDayOfMonth() + 1).c_str();
	return text;
}

// A province outside the German capital's area, held by another country.
CProvince* ForeignLand()
{
	const CCurrentGameState* state = GetCurrentGameState();
	for (int id = 1; id < state->GetProvinceSlotCount(); ++id)
	{
		CProvince* province = state->GetProvince(id);
		// Empty slots, provinces without an owner area and provinces nobody controls are passed
		// over. The lowest matching id wins, so the same data gives the same province at each run.
		// Callers must check for null.
		if (province != nullptr && province->GetOwnerArea() != nullptr && !province->GetController().IsNull() &&
		    province->GetController() != Germany().GetTag())
			return province;
	}
	return nullptr;
}
}  // namespace

// The inner block ends the first game before the second one is made. Only the deployment's id, the
// save text and the files in the folder cross over; pointers into the first game must not be kept
// beyond it.
TEST(ProductionQueue, TheQueuedGermanDivisionIsBuiltOnItsDayAndDeployedWhereItMayGo)
{
	CTempFolder folder("zorv-production-queue");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	std::string waitingSave;
	CID deploymentId;
	{
		CSampleGame game(data);
		CLogIdler idler;
		SIdlerScope scope(&idler);
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		CMilitaryConstruction* division = QueuedDivision();
		ASSERT_NE(division, nullptr) << "the order of battle queues a division";
		EXPECT_EQ(division->GetBrigades().size(), 2u);
		EXPECT_EQ(division->GetUnitId().GetId(), division->GetId().GetId() + 1) << "ids drawn at the start";
		FundProductionFully(Germany());
		// The date is read after the funding is set and before a day is played. It can only hold
		// if production is funded on each day until then.
		const CString named = division->GetCompletionDateText();

		CString arrived;
		// Days are played one at a time, so that the date is taken on the very day the division
		// appears. The limit of 400 ends the loop if it never does.
		for (int day = 0; day < 400 && WaitingDivision() == nullptr; ++day)
		{
			game.PlayDays(1);
			if (WaitingDivision() != nullptr)
				arrived = DateText(GetCurrentGameState()->GetCurrentDate());
		}
		ASSERT_NE(WaitingDivision(), nullptr) << "no division built in 400 days";
		EXPECT_EQ(arrived.GetStdString(), named.GetStdString());
		EXPECT_EQ(QueuedDivision(), nullptr) << "a run of one leaves the queue";
		CUnit* unit = WaitingDivision()->GetUnit();
		EXPECT_EQ(unit->GetName().GetStdString(), "3. Infanterie-Division");
		EXPECT_EQ(unit->GetSubUnitCount(), 2);
		EXPECT_FALSE(Germany().GetUnits().Contains(unit)) << "not on the map before it is placed";
		deploymentId = WaitingDivision()->GetId();

		waitingSave = game.Save((folder.GetPath() / "waiting.sav").string());
		// The search for the division starts at the deployment block, so that a division written
		// earlier in the save does not satisfy it.
		const size_t block = waitingSave.find("unit_deployment=");
		ASSERT_NE(block, std::string::npos);
		EXPECT_NE(waitingSave.find("division=", block), std::string::npos);
	}
	// Save, load, save: the same bytes with the division waiting.
	CSampleGame game(data);
	ASSERT_TRUE(game.Load((folder.GetPath() / "waiting.sav").string()));
	EXPECT_EQ(game.Save((folder.GetPath() / "again.sav").string()), waitingSave);
	// The idler is attached only after the load and the second save, so its count covers just the
	// deploy calls below.
	CLogIdler idler;
	SIdlerScope scope(&idler);
	ASSERT_NE(WaitingDivision(), nullptr);
	CUnit* unit = WaitingDivision()->GetUnit();

	// Refused: another country's deploy, a province outside the capital's area, a gone id.
	const CCountryTag france = CCountryDataBase::GetInstance().FindTag("FRA");
	EXPECT_FALSE(CDeployment::DeployById(deploymentId, france, BERLIN));
	CProvince* abroad = ForeignLand();
	ASSERT_NE(abroad, nullptr);
	EXPECT_FALSE(CDeployment::DeployById(deploymentId, Germany().GetTag(), abroad->GetId()));
	EXPECT_FALSE(CDeployment::DeployById(CID(41, 999999), Germany().GetTag(), BERLIN));
	// The three refusals must change nothing: the entry is still in the queue, can still be found
	// by its id, and nothing has been announced.
	ASSERT_EQ(WaitingDivision(), static_cast<CUnitDeployment*>(FindObjectById(deploymentId)));
	EXPECT_EQ(idler.CountOf("UNITDEPLOYED"), 0);

	ASSERT_TRUE(CDeployment::DeployById(deploymentId, Germany().GetTag(), BERLIN));
	EXPECT_EQ(WaitingDivision(), nullptr);
	// This is the pointer taken before the deploy, so the unit is handed over to the country as
	// the same object and not copied.
	EXPECT_TRUE(Germany().GetUnits().Contains(unit));
	EXPECT_EQ(unit->GetLocation(), BERLIN);
	EXPECT_EQ(idler.CountOf("UNITDEPLOYED"), 1);
	for (const CSubUnit* subUnit : *unit)
		EXPECT_EQ(subUnit->GetOrganisation().GetRaw(), 0) << "new units start unorganised";
	EXPECT_FALSE(CDeployment::DeployById(deploymentId, Germany().GetTag(), BERLIN)) << "deployed once only";
}

TEST(ProductionQueue, ADayIsFundedFromTheFrontAndAPartlyFundedItemTakesTheRest)
{
	CTempFolder folder("zorv-production-funding");
	CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCountry& germany = Germany();
	FundProductionFully(germany);
	// The queue holds plain pointers. The objects are deleted by hand and RemoveAll then drops the
	// entries, which must happen before anything reads the queue again.
	for (CConstruction* construction : germany.GetConstructions())
		delete construction;
	germany.GetConstructions().RemoveAll();
	for (int index = 0; index < 3; ++index)
		germany.ConstructConvoy(CID(41, 900000 + index), false, 1);
	for (CConstruction* construction : germany.GetConstructions())
	{
		// Fixed figures replace the computed ones to keep the sums simple: each item takes 2 IC a
		// day for 10 days.
		construction->SetCost(CFixedPoint(2));
		construction->SetDuration(CFixedPoint(10));
	}
	const CFixedPoint metal = germany.GetPool().Get(CGoodsPool::_METAL_);

	// With 3 IC on offer, the first item takes its full 2 and gains one day, 1000 in raw terms.
	// The second needs 2, gets the last 1 and gains half a day, 500. Nothing is left for the
	// third.
	const CFixedPoint64 used = germany.AdvanceProductionQueue(CFixedPoint64(3.0));

	EXPECT_EQ(used.GetRaw(), CFixedPoint64(3.0).GetRaw()) << "2 for the first, 1 for the second";
	const int progress[] = {1000, 500, 0};
	const int status[] = {1000, 500, 0};
	int index = 0;
	for (const CConstruction* construction : germany.GetConstructions())
	{
		EXPECT_EQ(construction->GetProgress().GetRaw(), progress[index]) << index;
		EXPECT_EQ(construction->GetStatus().GetRaw(), status[index]) << index;
		++index;
	}
	EXPECT_EQ(index, 3);
	EXPECT_EQ((metal - germany.GetPool().Get(CGoodsPool::_METAL_)).GetRaw(), 3000) << "one metal an IC";

	// Without the resources the construction waits, its status kept, and no IC is used.
	for (int goods : {CGoodsPool::_METAL_, CGoodsPool::_ENERGY_, CGoodsPool::_RARE_MATERIALS_})
		germany.GetPool().Set(goods, CFixedPoint());
	EXPECT_EQ(germany.AdvanceProductionQueue(CFixedPoint64(3.0)).GetRaw(), 0) << "nothing paid, nothing used";
	EXPECT_EQ(germany.GetConstructions().GetHeadData()->GetProgress().GetRaw(), 1000);
	EXPECT_EQ(germany.GetConstructions().GetHeadData()->GetStatus().GetRaw(), 1000);
}

TEST(ProductionQueue, CapitalBuildingsWaitForAPlaceAndOthersNeedAProvince)
{
	CTempFolder folder("zorv-production-buildings");
	CSampleGame game(SampleGame::CopyData(folder));
	CLogIdler idler;
	SIdlerScope scope(&idler);
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCountry& germany = Germany();
	FundProductionFully(germany);
	const CBuildingDataBase& buildings = CBuildingDataBase::GetInstance();
	const CBuilding* reactor = buildings.FindBuilding("nuclear_reactor");
	const CBuilding* industry = buildings.FindBuilding("industry");
	ASSERT_NE(reactor, nullptr);
	ASSERT_NE(industry, nullptr);
	ASSERT_TRUE(reactor->RequiresCapital());
	const size_t queued = static_cast<size_t>(germany.GetConstructions().GetSize());

	// Industry needs a province, so 0 and -1 are both refused, and a refused order must not leave
	// an entry in the queue.
	EXPECT_FALSE(germany.ConstructBuilding(CID(41, 800000), *industry, 0, 1)) << "paid for and never placed";
	EXPECT_FALSE(germany.ConstructBuilding(CID(41, 800001), *industry, -1, 1));
	EXPECT_EQ(static_cast<size_t>(germany.GetConstructions().GetSize()), queued);

	// A building that requires the capital may be queued with province 0. A run of two is ordered
	// here, to get two separate deployments out of one construction.
	ASSERT_TRUE(germany.ConstructBuilding(CID(41, 800010), *reactor, 0, 2));
	CConstruction* construction = germany.GetConstructions().GetTailData();
	ASSERT_TRUE(construction->IsBuilding());
	EXPECT_EQ(construction->GetProvince(), nullptr);
	EXPECT_GT(construction->GetCost().GetRaw(), 0) << "costed on queueing";
	// Read before any item is finished, because only the gain is checked further down.
	const CFixedPoint before = germany.GetOwnAbility(reactor->GetOnCompletionCategory()->GetIndex());
	// Progress is set to the full duration by hand before each call, in place of playing the days.
	// CompleteOne finishes one item and returns true only when the run is used up, here at the
	// second call. It leaves the construction in the queue, so the caller removes it and then
	// deletes it.
	construction->SetProgress(construction->GetDuration());
	EXPECT_FALSE(construction->CompleteOne());
	construction->SetProgress(construction->GetDuration());
	EXPECT_TRUE(construction->CompleteOne());
	germany.RemoveConstruction(construction);
	delete construction;

	std::vector<const CBuildingDeployment*> waiting;
	for (const CDeployment* deployment : germany.GetDeploymentQueue())
		if (const auto* building = dynamic_cast<const CBuildingDeployment*>(deployment))
			waiting.push_back(building);
	ASSERT_EQ(waiting.size(), 2u);
	// The deployments take the ids that follow the construction's own, in the order they were
	// built: 800010 gives 800011 and then 800012.
	EXPECT_EQ(waiting[0]->GetId(), CID(41, 800011));
	EXPECT_EQ(waiting[1]->GetId(), CID(41, 800012));
	EXPECT_EQ(waiting[0]->GetBuilding(), reactor);
	// Two finished levels at 1000 raw each make 2000. The gain comes when a level is built, before
	// either is placed.
	EXPECT_EQ((germany.GetOwnAbility(reactor->GetOnCompletionCategory()->GetIndex()) - before).GetRaw(), 2000)
	    << "completion_size 1.0 for each level";

	// Placed in Berlin: one level, announced; a second may not go where the first is.
	CProvince* berlin = CProvince::FindById(BERLIN);
	ASSERT_TRUE(CDeployment::DeployById(waiting[0]->GetId(), germany.GetTag(), BERLIN));
	ASSERT_NE(berlin->GetBuilding(*reactor), nullptr);
	EXPECT_EQ(berlin->GetBuilding(*reactor)->GetMax().GetRaw(), 1000);
	EXPECT_EQ(idler.CountOf("BUILDING_DONE"), 1);
	EXPECT_FALSE(CDeployment::DeployById(waiting[1]->GetId(), germany.GetTag(), BERLIN)) << "max_level 1";
}

TEST(ProductionQueue, SavedIdsThatNameNothingAreDroppedWithTheirPlace)
{
	CTempFolder folder("zorv-production-bad-ids");
	CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCapturedLog log;
	// The text has no opening brace, because ReadBlock starts inside a block that is already open.
	// The last brace closes that block.
	CMemorySource block("building_construction = { location = 999999 building = 4000 size = 1 }\n"
	                    "building_deployment = { building = 4000 }\n"
	                    "convoy_construction = { location = -3 size = 2 }\n}\n");
	const int before = Germany().GetConstructions().GetSize();
	Germany().ReadBlock(block.Reader());
	// Of the three entries only the convoy joins the queue. It loses its bad location and gets
	// province 0, whereas a building construction without a known building has nothing to build.
	EXPECT_EQ(Germany().GetConstructions().GetSize(), before + 1) << "the building construction builds nothing";
	EXPECT_EQ(Germany().GetConstructions().GetTailData()->GetProvinceId(), 0);
	EXPECT_EQ(log.Count(LOG_ERROR, "names nothing; dropped file: "), 4) << "location, building twice, location";
}

TEST(ProductionQueue, TwoBrigadesArePaidForInTheBuildTimeOfTheSlowerOne)
{
	CTempFolder folder("zorv-production-cost");
	CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CMilitaryConstruction* division = QueuedDivision();
	ASSERT_NE(division, nullptr);
	// A construction with just the division's first brigade serves as the yardstick. Both are
	// recalculated here, so that they are compared on the same terms.
	CMilitaryConstruction single;
	single.SetCountry(Germany().GetTag());
	single.AddBrigade(*division->GetBrigades().front());
	single.RecalculateCost();
	division->RecalculateCost();
	ASSERT_GT(single.GetCost().GetRaw(), 0);
	ASSERT_GT(single.GetDuration().GetRaw(), 0);
	EXPECT_EQ(single.GetDuration().GetRaw() % 1000, 0) << "whole days";
	// Two infantry brigades: their IC-days spread over the time of one.
	EXPECT_EQ(division->GetDuration(), single.GetDuration());
	// The margin of 1 is a single raw step, which allows for rounding in the division.
	EXPECT_NEAR(division->GetCost().GetRaw(), 2 * single.GetCost().GetRaw(), 1);
	EXPECT_EQ(single.GetName().GetStdString(), division->GetBrigades().front()->GetName().GetStdString());
}

TEST(ProductionQueue, AFleetNeedsANavalBaseAnAirGroupAnAirBaseAndAllTheCapitalsArea)
{
	CTempFolder folder("zorv-production-places");
	CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	const CCountryTag germany = Germany().GetTag();
	// These entries never join Germany's queue. CanDeployIn is only asked for an answer, so
	// nothing is placed.
	CUnitDeployment fleet(germany), air(germany), division(germany);
	fleet.SetUnit(CUnit::CreateForKeyword(GetOrAddKeywordId("navy")));
	air.SetUnit(CUnit::CreateForKeyword(GetOrAddKeywordId("air")));
	division.SetUnit(CUnit::CreateForKeyword(GetOrAddKeywordId("division")));
	const COwnerArea* home = Germany().GetActingCapitalLocation()->GetOwnerArea();
	ASSERT_NE(home, nullptr);

	int inside = 0, ports = 0, airfields = 0, outside = 0;
	const CCurrentGameState* state = GetCurrentGameState();
	for (int id = 1; id < state->GetProvinceSlotCount(); ++id)
	{
		const CProvince* province = state->GetProvince(id);
		// Provinces without an owner area belong to neither side of the test and are left out of
		// the counts.
		if (province == nullptr || province->GetOwnerArea() == nullptr)
			continue;
		const bool mine = province->GetOwnerArea() == home;
		// Adds the province id to any failure in this round of the loop; without it a failure
		// would not tell which province was wrong.
		SCOPED_TRACE(testing::Message() << "province " << id);
		EXPECT_EQ(division.CanDeployIn(*province), mine);
		EXPECT_EQ(fleet.CanDeployIn(*province), mine && province->HasNavalBase());
		EXPECT_EQ(air.CanDeployIn(*province), mine && province->HasAirBase());
		inside += mine ? 1 : 0;
		outside += mine ? 0 : 1;
		ports += mine && province->HasNavalBase() ? 1 : 0;
		airfields += mine && province->HasAirBase() ? 1 : 0;
	}
	// The sample world holds every kind of case.
	EXPECT_GT(ports, 0);
	// The strict limits keep the loop from passing without proof. With fewer ports than home
	// provinces, a fleet was refused at least once inside the home area for want of a base; the
	// airfields do the same for the air group.
	EXPECT_LT(ports, inside);
	EXPECT_GT(airfields, 0);
	EXPECT_LT(airfields, inside);
	EXPECT_GT(outside, 0);
	EXPECT_EQ(CUnitDeployment(germany).GetName().GetStdString(), "") << "nothing to name";
}

TEST(ProductionQueue, AnUnfundedDayFinishesNothingAndLostLandDropsItsConstruction)
{
	CTempFolder folder("zorv-production-edges");
	CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCountry& germany = Germany();
	FundProductionFully(germany);
	for (CConstruction* construction : germany.GetConstructions())
		delete construction;
	germany.GetConstructions().RemoveAll();
	// The true asks for escorts, which is why the idle escorts are what is compared below.
	germany.ConstructConvoy(CID(41, 700000), true, 1);
	CConstruction* ready = germany.GetConstructions().GetHeadData();
	ready->SetCost(CFixedPoint(1));
	ready->SetDuration(CFixedPoint(2));
	const int escorts = germany.GetIdleEscorts();

	// Its work is done, but a day without IC finishes nothing.
	ready->SetProgress(CFixedPoint(2));
	// Progress already equals the duration, yet with 0 IC the item stays queued and its status
	// drops to 0.
	germany.AdvanceProductionQueue(CFixedPoint64(0.0));
	ASSERT_EQ(germany.GetConstructions().GetSize(), 1);
	EXPECT_EQ(ready->GetStatus().GetRaw(), 0);
	EXPECT_EQ(ready->GetCompletionDateText().GetStdString(), "---") << "started, unfunded: no date";
	// Status is still 0 here. Only the progress changes, and that alone brings the date back.
	ready->SetProgress(CFixedPoint());
	EXPECT_NE(ready->GetCompletionDateText().GetStdString(), "---") << "not started: full funding assumed";

	// A funded day finishes it: the escorts go to the idle pool.
	ready->SetProgress(CFixedPoint(2));
	// The finished item leaves the queue in this call, so the pointer ready is not used after it.
	germany.AdvanceProductionQueue(CFixedPoint64(1.0));
	EXPECT_TRUE(germany.GetConstructions().IsEmpty());
	// Only a rise is checked, since how many escorts one item brings is not fixed in this test.
	EXPECT_GT(germany.GetIdleEscorts(), escorts);

	// A construction in a province another country controls is dropped, unpaid.
	CProvince* abroad = ForeignLand();
	ASSERT_NE(abroad, nullptr);
	germany.ConstructConvoy(CID(41, 700001), false, 1);
	germany.GetConstructions().GetHeadData()->SetProvince(abroad);
	const CFixedPoint metal = germany.GetPool().Get(CGoodsPool::_METAL_);
	// There is IC and metal enough to pay for the item, so the unchanged stock shows that it is
	// dropped before anything is paid.
	germany.AdvanceProductionQueue(CFixedPoint64(5.0));
	EXPECT_TRUE(germany.GetConstructions().IsEmpty());
	EXPECT_EQ(germany.GetPool().Get(CGoodsPool::_METAL_), metal);
}

TEST(ProductionQueue, ARunOfDivisionsGivesEachItsOwnIdsAndName)
{
	CTempFolder folder("zorv-production-run");
	CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CMilitaryConstruction* division = QueuedDivision();
	ASSERT_NE(division, nullptr);
	// With a run of two the construction has to go on after its first division, and that is where
	// new ids and a new name are needed.
	division->SetSize(2);
	const CID unitId = division->GetUnitId();
	const CID brigadeId = division->GetBrigades().front()->GetId();

	division->SetProgress(division->GetDuration());
	ASSERT_FALSE(division->CompleteOne());
	EXPECT_EQ(division->GetSize(), 1);
	// A finished division uses its unit id and the next one. If the first unit has id n, its
	// deployment gets n + 1, the second unit n + 2 and its deployment n + 3, as checked further
	// down.
	EXPECT_EQ(division->GetUnitId().GetId(), unitId.GetId() + 2) << "the unit and its deployment took two";
	EXPECT_EQ(division->GetBrigades().front()->GetId().GetId(), brigadeId.GetId() + 1);
	EXPECT_NE(division->GetName().GetStdString(), "3. Infanterie-Division") << "the next division is named anew";
	division->SetProgress(division->GetDuration());
	ASSERT_TRUE(division->CompleteOne());
	Germany().RemoveConstruction(division);
	// The deployments are read after this delete, so the finished units must not depend on the
	// construction any more.
	delete division;

	std::vector<const CUnitDeployment*> waiting;
	for (const CDeployment* deployment : Germany().GetDeploymentQueue())
		if (deployment->GetUnit() != nullptr)
			waiting.push_back(static_cast<const CUnitDeployment*>(deployment));
	ASSERT_EQ(waiting.size(), 2u);
	EXPECT_EQ(waiting[0]->GetId(), CID(unitId.GetType(), unitId.GetId() + 1));
	EXPECT_EQ(waiting[0]->GetUnit()->GetId(), unitId);
	EXPECT_EQ(waiting[1]->GetId(), CID(unitId.GetType(), unitId.GetId() + 3));
	EXPECT_EQ(waiting[0]->GetUnit()->GetName().GetStdString(), "3. Infanterie-Division");
	EXPECT_NE(waiting[1]->GetUnit()->GetName(), waiting[0]->GetUnit()->GetName());
	EXPECT_NE(waiting[0]->GetUnit()->GetHeadData()->GetId(), waiting[1]->GetUnit()->GetHeadData()->GetId());
	for (const CUnitDeployment* entry : waiting)
		for (const CSubUnit* subUnit : *entry->GetUnit())
			EXPECT_EQ(subUnit->GetStrength(), subUnit->GetDefinition().GetMaxStrength()) << "built at full strength";
}

TEST(ProductionQueue, ARunOfBuildingLevelsGrowsQueuedAndBuildsOneLevelAnItem)
{
	CTempFolder folder("zorv-production-levels");
	CSampleGame game(SampleGame::CopyData(folder));
	CLogIdler idler;
	SIdlerScope scope(&idler);
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCountry& germany = Germany();
	const CBuilding* industry = CBuildingDataBase::GetInstance().FindBuilding("industry");
	ASSERT_NE(industry, nullptr);
	CProvince* berlin = CProvince::FindById(BERLIN);
	const int before = berlin->GetBuilding(*industry)->GetMax().GetRaw();
	// Makes sure that the maximum level cannot cut the run short. Levels are compared in raw
	// terms, 1000 to each level.
	ASSERT_LE(before + 3000, industry->GetMaxLevel() * 1000) << "room for three levels";
	const int queued = germany.GetConstructions().GetSize();

	ASSERT_TRUE(germany.ConstructBuilding(CID(41, 600000), *industry, BERLIN, 2));
	// The same building in the same province adds to the entry already queued: 2 + 1 makes a size
	// of 3, and no second entry appears.
	ASSERT_TRUE(germany.ConstructBuilding(CID(41, 600001), *industry, BERLIN, 1));
	ASSERT_EQ(germany.GetConstructions().GetSize(), queued + 1) << "the second order grows the first";
	CConstruction* levels = germany.GetConstructions().GetTailData();
	EXPECT_EQ(levels->GetSize(), 3);
	EXPECT_EQ(levels->GetProvinceId(), BERLIN);
	// A find result of 0 means that the name begins with the building's own name; what follows it
	// is left open.
	EXPECT_EQ(levels->GetName().GetStdString().find(industry->GetName().GetStdString()), 0u);

	bool done = false;
	for (int item = 0; item < 3; ++item)
	{
		levels->SetProgress(levels->GetDuration());
		done = levels->CompleteOne();
		// Each item is placed at once, as the province was known from the start: the maximum rises
		// by 1000, 2000 and then 3000 over the old value. After the loop, done holds the answer of
		// the third call.
		EXPECT_EQ(berlin->GetBuilding(*industry)->GetMax().GetRaw(), before + 1000 * (item + 1));
	}
	EXPECT_TRUE(done);
	EXPECT_EQ(idler.CountOf("BUILDING_DONE"), 3);
	germany.RemoveConstruction(levels);
	delete levels;
}

TEST(ProductionQueue, ABrigadeOfNoKnownTypeIsReportedAndLeftOut)
{
	CTempFolder folder("zorv-production-unknown-brigade");
	CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	// The text starts inside the construction's block, and the last brace closes it. The unknown
	// brigade has a name of its own, so if its block were not skipped whole, that name could end
	// up on the construction.
	CMemorySource block("unit = { id = 70 type = 41 }\ninfantry_brigade = { name = \"Known\" }\n"
	                    "no_such_brigade = { name = \"Unknown\" }\n}\n");
	CMilitaryConstruction construction;
	construction.SetCountry(Germany().GetTag());
	CCapturedLog log;
	construction.ReadBlock(block.Reader());
	int reported = 0;
	for (const CCapturedLog::SLine& line : log.Lines())
		reported += line.m_Text.find("Unexpected token: no_such_brigade") != std::string::npos ? 1 : 0;
	// Exactly one report is expected: the unknown key is named once and the contents of its block
	// add no more.
	EXPECT_EQ(reported, 1);
	ASSERT_EQ(construction.GetBrigades().size(), 1u);
	EXPECT_EQ(construction.GetBrigades().front()->GetName().GetStdString(), "Known");
	EXPECT_EQ(construction.GetName().GetStdString(), "Known") << "no name of its own: the first brigade's";
}

TEST(ProductionQueue, ADeployedFleetIsBasedAtItsNavalBase)
{
	CTempFolder folder("zorv-production-fleet");
	CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCountry& germany = Germany();
	const COwnerArea* home = germany.GetActingCapitalLocation()->GetOwnerArea();
	CProvince* port = nullptr;
	// The loop does not stop at the first hit, so the last usable base in the list is taken.
	// Entries may be null and are tested first.
	for (CProvince* province : home->GetNavalBases())
		if (province != nullptr && province->HasNavalBase())
			port = province;
	ASSERT_NE(port, nullptr);
	auto* entry = new CUnitDeployment(germany.GetTag());
	CUnit* fleet = CUnit::CreateForKeyword(GetOrAddKeywordId("navy"));
	fleet->SetName(CString("Neue Flotte"));
	entry->SetUnit(fleet);
	// DeployById finds an entry by its id, so the entry needs one before it is deployed. It is
	// then handed to the country and not deleted here.
	entry->AssignNewId();
	germany.AddDeployment(entry);

	EXPECT_FALSE(CDeployment::DeployById(entry->GetId(), germany.GetTag(), BERLIN)) << "no naval base in Berlin";
	ASSERT_TRUE(CDeployment::DeployById(entry->GetId(), germany.GetTag(), port->GetId()));
	// Only the fleet is looked at after the deploy, not the entry that carried it.
	EXPECT_EQ(fleet->GetLocation(), port->GetId());
	EXPECT_EQ(fleet->GetUnitBase(), port->GetNavalBaseUnits());
	EXPECT_TRUE(germany.GetUnits().Contains(fleet));
}

TEST(ProductionQueue, AReserveDivisionIsBuiltAtItsReserveFactor)
{
	CTempFolder folder("zorv-production-reserve");
	CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	CCountry& germany = Germany();
	const CFixedPoint penalty = germany.GetModifierValue("reserves_penalty_size");
	ASSERT_LT(penalty.GetRaw(), 0) << "Germany starts mobilising: its reserves are smaller";
	CMilitaryConstruction* division = QueuedDivision();
	ASSERT_NE(division, nullptr);
	division->SetReserve(true);
	division->SetProvince(0);  // queued again: the factor follows the owner
	// The penalty is negative, so the factor lies below 1: a penalty of -0.250, for example, would
	// give 0.750.
	const CFixedPoint factor = CFixedPoint(1) + penalty;
	EXPECT_EQ(division->GetFactor(), factor);

	const CSubUnitDefinition& type = division->GetBrigades().front()->GetType();
	const int category = type.GetOnCompletion();
	ASSERT_GT(category, 0);
	const CFixedPoint practical = germany.GetOwnAbility(category);
	division->SetProgress(division->GetDuration());
	ASSERT_TRUE(division->CompleteOne());
	const CUnitDeployment* waiting = WaitingDivision();
	ASSERT_NE(waiting, nullptr);
	// The product is taken in 64 bits and cut, not rounded. A strength of 30000 raw at a factor of
	// 750 would give 22500.
	const int scaled = static_cast<int>(int64_t{type.GetMaxStrength().GetRaw()} * factor.GetRaw() / 1000);
	for (const CSubUnit* subUnit : *waiting->GetUnit())
	{
		EXPECT_TRUE(subUnit->IsReserve());
		EXPECT_EQ(subUnit->GetStrength().GetRaw(), scaled);
	}
	// The cut is made for each brigade before doubling, and the order matters: 333 x 750 / 1000
	// gives 249, so two make 498, while scaling the sum of 666 would give 499.
	const int added = static_cast<int>(int64_t{type.GetCompletionSize().GetRaw()} * factor.GetRaw() / 1000);
	EXPECT_EQ((germany.GetOwnAbility(category) - practical).GetRaw(), 2 * added) << "two brigades, each scaled";
	germany.RemoveConstruction(division);
	delete division;
}
