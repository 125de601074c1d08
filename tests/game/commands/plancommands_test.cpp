// The unit plan commands and the theatre update on the sample game, each run through the
// stream as a command of another machine is: what they change in the plan, what they
// leave alone, and the forms that are refused.

#include "unitcommandsgame.h"

#include "units/unitplan.h"
#include "commands/plancommands.h"
#include "map/province.h"
#include "map/theatre.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using PlanCommands = UnitCommandsGame::CGameFixture;

// The order of the braces is kept, which matters because the tests compare areas and axes element
// by element.
CList<int> Ids(std::initializer_list<int> ids)
{
	CList<int> list;
	for (int id : ids)
		list.AddTail(id);
	return list;
}

// Turns the pointers into ids in list order, so one vector comparison checks membership, order and
// duplicates together, and a failure prints numbers instead of addresses.
std::vector<int> ProvinceIds(const CList<CProvince*>& provinces)
{
	std::vector<int> ids;
	for (const CProvince* province : provinces)
		ids.push_back(province->GetId());
	return ids;
}

// Does the same for lists that already hold ids, such as the two paths of a plan.
std::vector<int> Values(const CList<int>& list)
{
	return std::vector<int>(list.begin(), list.end());
}

// A screen whose selected unit is given, counting the redraws of plan markers.
class CMarkerScreen : public CKyvIdler
{
public:
	CUnit* GetSelectedUnit() const override { return m_pSelected; }
	// Keeps the unit of each call and not just a tally, so a test can also tell that the right
	// unit was redrawn.
	void ShowMapObjectives(const CUnit* unit) override { m_Redrawn.push_back(unit); }
	// Null stands for no selection; a test points it at a unit before it expects a redraw.
	CUnit* m_pSelected = nullptr;
	std::vector<const CUnit*> m_Redrawn;
};

TEST_F(PlanCommands, ToggleAddsAnObjectiveToHoldAndRemovesAnyObjectiveOnTheProvince)
{
	CUnit* corps = Unit("GER", "I. Armeekorps");
	ASSERT_NE(corps, nullptr);
	// The reference is kept across all the commands below, so each check sees the unit's own plan
	// as the last command left it.
	CUnitPlan& plan = corps->GetPlan();

	ASSERT_TRUE(Run(CTogglePlanObjectiveCommand(corps, 14)));
	ASSERT_EQ(plan.GetObjectives().GetSize(), 1);
	// The whole entry is compared, because the command carries only a province: the priority of
	// 400 and the hold flag come from the toggle itself.
	EXPECT_EQ(plan.GetObjectives().GetHeadData(), CObjective(14, 400, true, 0));

	// A second province goes to the end; the first toggled again goes away.
	ASSERT_TRUE(Run(CTogglePlanObjectiveCommand(corps, 15)));
	// The list goes from 14 to 14, 15 and then to 15 alone. Toggling is not idempotent: sending
	// the same command twice undoes it.
	ASSERT_TRUE(Run(CTogglePlanObjectiveCommand(corps, 14)));
	ASSERT_EQ(plan.GetObjectives().GetSize(), 1);
	EXPECT_EQ(plan.GetObjectives().GetHeadData().GetProvince(), 15);

	// An objective the AI set (any priority, not held) is removed by a toggle too.
	CList<CObjective> set;
	set.AddTail(CObjective(13, 20, false, 7));
	set.AddTail(CObjective(15, 5, false, 0));
	// Setting replaces the list instead of adding to it. The held objective on 15 left by the
	// toggles gives way to the new one, so two entries remain and not three.
	ASSERT_TRUE(Run(CSetPlanObjectivesCommand(corps, set)));
	ASSERT_EQ(plan.GetObjectives().GetSize(), 2);
	ASSERT_TRUE(Run(CTogglePlanObjectiveCommand(corps, 13)));
	ASSERT_EQ(plan.GetObjectives().GetSize(), 1);
	EXPECT_EQ(plan.GetObjectives().GetHeadData(), CObjective(15, 5, false, 0));

	// While the objectives are being walked a toggle only marks the entry.
	plan.GetObjectives().Lock();
	// The lock stands for a loop in progress. Unlinking the entry now would pull it from under
	// that loop, so the removal is put off until the purge.
	ASSERT_TRUE(Run(CTogglePlanObjectiveCommand(corps, 15)));
	ASSERT_NE(plan.GetObjectives().GetHead(), nullptr);
	// GetHead still hands out the marked entry, while iteration skips it, so begin equals end
	// although the node is there. Code that walks by nodes has to test IsRemoved itself.
	EXPECT_TRUE(plan.GetObjectives().GetHead()->IsRemoved());
	EXPECT_TRUE(plan.GetObjectives().begin() == plan.GetObjectives().end());
	plan.GetObjectives().UnlockAndPurge();
	EXPECT_EQ(plan.GetObjectives().GetHead(), nullptr);

	// No province, a negative one, one beyond the map, and a unit that is gone.
	for (int province : {0, -3, 1 << 20})
		EXPECT_FALSE(Run(CTogglePlanObjectiveCommand(corps, province))) << province;
	// The command's constructor takes a unit pointer, so an id that belongs to no unit can only be
	// brought in as text. Reading it succeeds; it is the validity check that turns it down.
	std::unique_ptr<CCommand> gone =
	    FromText("toggle_plan_objective_command = { unit = { id = 999999 type = 41 } province = 14 }");
	ASSERT_NE(gone, nullptr);
	EXPECT_FALSE(gone->IsValid());
}

TEST_F(PlanCommands, AttributesApplyWhatIsNotMarkedUnchangedAndDeactivationEmptiesThePlan)
{
	CUnit* corps = Unit("GER", "I. Armeekorps");
	ASSERT_NE(corps, nullptr);
	CUnitPlan& plan = corps->GetPlan();
	ASSERT_TRUE(Run(CActivateUnitPlanCommand(corps, true, true)));
	// This and the next three commands fill the area, both axes, the objectives and the transport,
	// so that the deactivation further down has something to empty in each of them.
	ASSERT_TRUE(Run(CSetPlanOpsAreaCommand(corps, Ids({13, 14}), false)));
	ASSERT_TRUE(Run(CSetPlanAxisCommand(corps, Ids({13, 14}), Ids({15}))));
	ASSERT_TRUE(Run(CTogglePlanObjectiveCommand(corps, 14)));
	ASSERT_TRUE(Run(CSetPlanTransportStateCommand(corps, 13, 31)));
	// The arguments after the active flag are land, air and naval stance, then our and their
	// power. Air stance 0 is a real value here and does not mean "unset".
	ASSERT_TRUE(Run(CSetPlanAttributesCommand(corps, true, 4, 0, 2, CFixedPoint(12), CFixedPoint(8))));
	EXPECT_TRUE(plan.IsActive());
	EXPECT_TRUE(plan.IsHQReorgAllowed());
	EXPECT_EQ(plan.GetStance(), 4);
	EXPECT_EQ(plan.GetAirStance(), 0);
	EXPECT_EQ(plan.GetNavalStance(), 2);
	EXPECT_EQ(plan.GetOurPower(), CFixedPoint(12));
	EXPECT_EQ(plan.GetTheirPower(), CFixedPoint(8));
	EXPECT_EQ(plan.GetEmbark(), 13);
	EXPECT_EQ(plan.GetDebark(), 31);

	// Every mark: only "active" applies.
	const CFixedPoint keep = CSetPlanAttributesCommand::KeepPower();
	// The marks differ by field: 5 for the land stance, 3 for the air and naval stances. A 3 is
	// therefore an ordinary value for land, which the deactivation below relies on. A raw power of
	// -1 counts as a mark just as KeepPower does.
	ASSERT_TRUE(Run(CSetPlanAttributesCommand(corps, true, 5, 3, 3, keep, CFixedPoint::FromRaw(-1))));
	EXPECT_EQ(plan.GetStance(), 4);
	EXPECT_EQ(plan.GetAirStance(), 0);
	EXPECT_EQ(plan.GetNavalStance(), 2);
	EXPECT_EQ(plan.GetOurPower(), CFixedPoint(12));
	EXPECT_EQ(plan.GetTheirPower(), CFixedPoint(8));
	EXPECT_EQ(ProvinceIds(plan.GetOpsArea()), (std::vector<int>{13, 14}));

	// Off with stance 3 and the rest marked: an emptied plan, land stance 3, air and
	// naval stance 1.
	ASSERT_TRUE(Run(CSetPlanAttributesCommand(corps, false, 3, 3, 3, keep, keep)));
	EXPECT_FALSE(plan.IsActive());
	EXPECT_FALSE(plan.IsHQReorgAllowed());
	// The stance outlives the emptying, so it has to be applied after it; the other way round the
	// 3 would be lost.
	EXPECT_EQ(plan.GetStance(), 3);
	// The air stance was 0 and the naval stance 2, and both were marked unchanged, yet both read
	// 1. The mark only stops the command from writing a value; it does not shield the field from
	// the emptying. Our power likewise falls from 12 to 0.
	EXPECT_EQ(plan.GetAirStance(), 1);
	EXPECT_EQ(plan.GetNavalStance(), 1);
	EXPECT_TRUE(plan.GetOpsArea().IsEmpty());
	EXPECT_TRUE(plan.GetObjectives().IsEmpty());
	EXPECT_TRUE(plan.GetPath().IsEmpty());
	EXPECT_TRUE(plan.GetPath2().IsEmpty());
	EXPECT_TRUE(plan.GetForces().empty());
	EXPECT_EQ(plan.GetOurPower(), CFixedPoint());
	EXPECT_EQ(plan.GetEmbark(), 0);
	EXPECT_EQ(plan.GetDebark(), 0);

	// The HQ reorganisation flag is set after a deactivation cleared it.
	ASSERT_TRUE(Run(CActivateUnitPlanCommand(corps, false, true)));
	EXPECT_TRUE(plan.IsHQReorgAllowed());
}

TEST_F(PlanCommands, StancesAndProvincesThatAreNoNumberReadAsZeroWithoutAnError)
{
	CUnit* corps = Unit("GER", "I. Armeekorps");
	ASSERT_NE(corps, nullptr);
	// Land is 3 while air and naval are 2 on purpose: "stance=3" then cannot match inside
	// "air_stance=2" or "naval_stance=2", and each search finds its own key.
	std::string text = Text(CSetPlanAttributesCommand(corps, true, 3, 2, 2, CFixedPoint(1), CFixedPoint(1)));
	for (const char* key : {"stance=3", "air_stance=2", "naval_stance=2"})
	{
		const size_t at = text.find(key);
		// The replacement needs this check. With a missing key, npos + 8 - 1 would wrap round to 6
		// and a character near the start of the text would be overwritten.
		ASSERT_NE(at, std::string::npos) << key << " in\n" << text;
		// The last character of the key is the digit. For "stance=3", eight characters long,
		// position at + 7 is replaced, which gives "stance=attack".
		text.replace(at + std::string(key).size() - 1, 1, "attack");
	}
	CMemorySource source(text);
	CCommandFactory factory;
	CList<CCommand*> commands;
	ReadCommandList(source.Reader(), factory, commands);
	EXPECT_TRUE(source.Reader().IsOk()) << source.Reader().GetErrorText().GetStdString();
	ASSERT_EQ(commands.GetSize(), 1);
	// The reader leaves the command to its caller, so it is owned here from now on.
	std::unique_ptr<CCommand> read(commands.GetHeadData());
	const auto* attributes = dynamic_cast<const CSetPlanAttributesCommand*>(read.get());
	ASSERT_NE(attributes, nullptr);
	EXPECT_EQ(attributes->GetStance(), 0);
	EXPECT_EQ(attributes->GetAirStance(), 0);
	EXPECT_EQ(attributes->GetNavalStance(), 0);
	// The word in place of a stance costs only that field; a field with a proper number keeps what
	// was written.
	EXPECT_EQ(attributes->GetOurPower(), CFixedPoint(1));
}

TEST_F(PlanCommands, EmptyListsAreNotWrittenAndReadBackEmpty)
{
	CUnit* corps = Unit("GER", "I. Armeekorps");
	ASSERT_NE(corps, nullptr);
	for (const CCommand* command : std::initializer_list<const CCommand*>{
	         new CSetPlanOpsAreaCommand(corps, CList<int>(), true), new CSetPlanAxisCommand(corps, CList<int>(), CList<int>()),
	         new CSetPlanForcesCommand(corps, {}), new CUpdateTheatreCommand(CID(45, 1), CList<int>())})
	{
		// Takes over the command allocated for this round, so it is freed when the round ends.
		std::unique_ptr<const CCommand> owned(command);
		const std::string text = Text(*command);
		for (const char* key : {"area=", "path=", "path2=", "min="})
			EXPECT_EQ(text.find(key), std::string::npos) << text;
		std::unique_ptr<CCommand> read = ThroughTheStream(*command);
		ASSERT_NE(read, nullptr);
		// Writing the copy again gives the same text, so a missing key is read as an empty list
		// and not as an error.
		EXPECT_EQ(Text(*read), text);
	}
	// The theatre update with an empty area, and forces of the wrong length, are refused.
	EXPECT_FALSE(Run(CUpdateTheatreCommand(Country("GER").GetTheatres().GetHeadData()->GetId(), CList<int>())));
	EXPECT_FALSE(Run(CSetPlanForcesCommand(corps, {})));
	// One count too many is refused just as none at all is: the list must have exactly one entry
	// for each sub-unit type.
	EXPECT_FALSE(Run(CSetPlanForcesCommand(corps, std::vector<int32_t>(GetSubUnitDataBase().GetCount() + 1, 1))));
}

TEST_F(PlanCommands, OpsAreaRedrawsTheSelectedUnitsMarkersButTheFallbackLineChangesOnlyItself)
{
	CMarkerScreen screen;
	// The game keeps a pointer to this local screen, so the fixture's own screen has to be put
	// back before the test ends.
	GetCurrentGameState()->SetIdler(&screen);
	CUnit* corps = Unit("GER", "I. Armeekorps");
	CUnit* british = Country("ENG").GetUnits().GetHeadData();
	ASSERT_TRUE(corps != nullptr && british != nullptr);
	corps->SetCommandLevel(CUnit::LEVEL_THEATRE);
	screen.m_pSelected = corps;

	// An unknown id is dropped and the command still runs. The theatre update is stricter and
	// refuses the whole list for one such id.
	ASSERT_TRUE(Run(CSetPlanOpsAreaCommand(corps, Ids({13, 14, 1 << 20}), false)));
	EXPECT_EQ(ProvinceIds(corps->GetPlan().GetOpsArea()), (std::vector<int>{13, 14})) << "an id beyond the map is left out";
	EXPECT_EQ(corps->GetPlan().GetForces().size(), static_cast<size_t>(GetSubUnitDataBase().GetCount()));
	EXPECT_EQ(screen.m_Redrawn, (std::vector<const CUnit*>{corps}));

	// The last argument chooses the target: true writes the fallback line, false the area of
	// operations.
	ASSERT_TRUE(Run(CSetPlanOpsAreaCommand(corps, Ids({15}), true)));
	EXPECT_EQ(ProvinceIds(corps->GetPlan().GetFallbackLine()), (std::vector<int>{15}));
	EXPECT_EQ(ProvinceIds(corps->GetPlan().GetOpsArea()), (std::vector<int>{13, 14}));
	EXPECT_EQ(screen.m_Redrawn.size(), 1u) << "the fallback line redraws nothing";

	// Axes redraw too; a unit not selected, or of another country, redraws nothing here.
	ASSERT_TRUE(Run(CSetPlanAxisCommand(corps, Ids({13, 14}), Ids({}))));
	EXPECT_EQ(Values(corps->GetPlan().GetPath()), (std::vector<int>{13, 14}));
	EXPECT_EQ(screen.m_Redrawn.size(), 2u);
	screen.m_pSelected = british;
	// The British unit is the selected one now, and still the count stays at 2, so being selected
	// is not enough for a redraw.
	ASSERT_TRUE(Run(CSetPlanOpsAreaCommand(british, Ids({3}), false)));
	EXPECT_EQ(screen.m_Redrawn.size(), 2u);
	GetCurrentGameState()->SetIdler(&m_Screen);
}

TEST_F(PlanCommands, ForcesStayOnlyUnderATheatreHeadquartersWithAnActivePlan)
{
	CUnit* corps = Unit("GER", "I. Armeekorps");
	CUnit* top = Unit("GER", "1. Panzer-Division");
	ASSERT_TRUE(corps != nullptr && top != nullptr);
	const int types = GetSubUnitDataBase().GetCount();
	// One slot for each sub-unit type. The first and last slots are filled, so a list shifted or
	// cut short on its way through the stream would not compare equal.
	std::vector<int32_t> forces(static_cast<size_t>(types), 0);
	forces[0] = 3;
	forces[static_cast<size_t>(types - 1)] = 2;
	const std::vector<int32_t> none(static_cast<size_t>(types), 0);

	// A theatre headquarters with an active plan keeps the counts sent to it, and its
	// tallies want them; with the plan inactive the plan works them out itself at once.
	top->SetCommandLevel(CUnit::LEVEL_THEATRE);
	ASSERT_TRUE(Run(CActivateUnitPlanCommand(top, true, false)));
	ASSERT_TRUE(Run(CSetPlanForcesCommand(top, forces)));
	EXPECT_EQ(top->GetPlan().GetForces(), forces);
	ASSERT_EQ(top->GetMissingForces().size(), static_cast<size_t>(types));
	// Two of the last type were asked for, and the headquarters reports some of them as still
	// missing.
	EXPECT_GT(top->GetMissingForces()[static_cast<size_t>(types - 1)], 0);
	ASSERT_TRUE(Run(CActivateUnitPlanCommand(top, false, false)));
	ASSERT_TRUE(Run(CSetPlanForcesCommand(top, forces)));
	EXPECT_NE(top->GetPlan().GetForces(), forces) << "the plan's own wishes replace the counts sent";
	EXPECT_EQ(top->GetPlan().GetForces().size(), none.size());

	// A corps without a planner is left alone by the tallies: the counts stay.
	ASSERT_TRUE(Run(CSetPlanForcesCommand(corps, forces)));
	// This unit was not raised to theatre level, which is the difference from the division above.
	EXPECT_EQ(corps->GetPlan().GetForces(), forces);
}

TEST_F(PlanCommands, AWholePlanKeepsTheUnitsOwnFallbackStancesAndTransport)
{
	CUnit* corps = Unit("GER", "I. Armeekorps");
	ASSERT_NE(corps, nullptr);
	ASSERT_TRUE(Run(CSetPlanOpsAreaCommand(corps, Ids({15}), true)));
	ASSERT_TRUE(Run(CSetPlanAttributesCommand(corps, true, 5, 0, 0, CFixedPoint(-1), CFixedPoint(-1))));
	ASSERT_TRUE(Run(CSetPlanTransportStateCommand(corps, 13, 31)));
	ASSERT_TRUE(Run(CActivateUnitPlanCommand(corps, true, true)));

	CUnitPlan sent;
	sent.SetActive(true);
	sent.SetStance(4);
	sent.SetAirStance(2);
	sent.SetNavalStance(2);
	sent.SetOpsArea(Ids({13, 14}));
	sent.SetFallbackLine(Ids({16}));
	sent.SetPath(Ids({13, 14}));
	sent.SetPath2(Ids({14}));
	sent.GetObjectives().AddTail(CObjective(14, 100, false, 0));
	sent.SetOurPower(CFixedPoint(3));
	sent.SetTheirPower(CFixedPoint(4));
	sent.SetEmbark(1);
	sent.SetDebark(2);
	// The plan is merged, not copied whole: land stance, area, axes, objectives and powers come
	// from the sender, the rest stays as the unit had it.
	ASSERT_TRUE(Run(CUnitPlanCommand(corps, sent)));

	const CUnitPlan& plan = corps->GetPlan();
	EXPECT_TRUE(plan.IsActive());
	EXPECT_EQ(plan.GetStance(), 4);
	EXPECT_EQ(ProvinceIds(plan.GetOpsArea()), (std::vector<int>{13, 14}));
	EXPECT_EQ(Values(plan.GetPath()), (std::vector<int>{13, 14}));
	EXPECT_EQ(Values(plan.GetPath2()), (std::vector<int>{14}));
	ASSERT_EQ(plan.GetObjectives().GetSize(), 1);
	EXPECT_EQ(plan.GetOurPower(), CFixedPoint(3));
	EXPECT_EQ(plan.GetTheirPower(), CFixedPoint(4));
	// The unit's own.
	EXPECT_TRUE(plan.IsHQReorgAllowed());
	// The sender's 2 is ignored for air and naval stance alike.
	EXPECT_EQ(plan.GetAirStance(), 0);
	EXPECT_EQ(plan.GetNavalStance(), 0);
	EXPECT_EQ(ProvinceIds(plan.GetFallbackLine()), (std::vector<int>{15}));
	EXPECT_EQ(plan.GetEmbark(), 13);
	EXPECT_EQ(plan.GetDebark(), 31);

	// A whole plan taken as inactive empties the unit's plan first.
	CUnitPlan off;
	off.SetStance(3);
	// The fallback line and transport that survived the active plan are cleared now, while the
	// land stance of the inactive plan is still taken over.
	ASSERT_TRUE(Run(CUnitPlanCommand(corps, off)));
	EXPECT_FALSE(plan.IsActive());
	EXPECT_TRUE(plan.GetFallbackLine().IsEmpty());
	EXPECT_EQ(plan.GetEmbark(), 0);
	EXPECT_EQ(plan.GetStance(), 3);
}

TEST_F(PlanCommands, APlanIsSavedWithItsHeadquartersAndReadBackTheSame)
{
	CUnit* corps = Unit("GER", "I. Armeekorps");
	ASSERT_NE(corps, nullptr);
	ASSERT_TRUE(Run(CActivateUnitPlanCommand(corps, true, true)));
	ASSERT_TRUE(Run(CSetPlanOpsAreaCommand(corps, Ids({13, 14}), false)));
	ASSERT_TRUE(Run(CSetPlanOpsAreaCommand(corps, Ids({15}), true)));
	ASSERT_TRUE(Run(CSetPlanAxisCommand(corps, Ids({13}), Ids({14}))));
	ASSERT_TRUE(Run(CTogglePlanObjectiveCommand(corps, 14)));
	// A raw value of 12500 is 12.5, since 1000 raw units make 1. The fraction would show up as a
	// difference if saving rounded it.
	ASSERT_TRUE(Run(CSetPlanAttributesCommand(corps, true, 3, 2, 0, CFixedPoint::FromRaw(12500), CFixedPoint(8))));
	ASSERT_TRUE(Run(CSetPlanTransportStateCommand(corps, 13, 31)));
	// The plan's text is taken before the save, as the reference for the loaded unit.
	const std::string written = WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("plan"), corps->GetPlan()); });
	EXPECT_NE(written.find("ops_area"), std::string::npos) << written;

	const std::string path = (m_Folder.GetPath() / "plan.sav").string();
	const std::string first = m_pGame->Save(path);
	EXPECT_NE(first.find("allow_hq_reorg=yes"), std::string::npos);
	ASSERT_TRUE(m_pGame->Load(path));
	// Loading rebuilds the game's state, so the unit is looked up again instead of using the
	// earlier pointer.
	CUnit* loaded = Unit("GER", "I. Armeekorps");
	ASSERT_NE(loaded, nullptr);
	EXPECT_EQ(WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("plan"), loaded->GetPlan()); }),
	          written);
	// Compares the whole save and not only the plan, so anything else that changed in loading is
	// caught too.
	EXPECT_EQ(m_pGame->Save(path), first);
}

TEST_F(PlanCommands, ATheatreUpdateMovesProvincesAndRefusesWhatNamesNoTheatreOrProvince)
{
	CCountry& germany = Country("GER");
	ASSERT_GE(germany.GetTheatres().GetSize(), 1);
	CTheatre* first = germany.GetTheatres().GetHeadData();
	ASSERT_FALSE(first->GetProvinces().IsEmpty());
	// Taken before the update, because the head of this list is another province, or none, once
	// this one has moved.
	CProvince* moved = first->GetProvinces().GetHeadData();

	// A second theatre of the country to move the province into.
	auto* second = new CTheatre(germany.GetTag());
	// The command names its theatre by id, so the new theatre needs a free one and a place in the
	// country's list before the update is sent.
	second->SetId(NextTheatreId());
	germany.GetTheatres().AddTail(second);

	ASSERT_TRUE(Run(CUpdateTheatreCommand(second->GetId(), Ids({moved->GetId()}))));
	// The command names only the destination; taking the province out of its former theatre is
	// part of its work.
	EXPECT_FALSE(first->GetAllProvinces().Contains(moved));
	EXPECT_TRUE(second->GetAllProvinces().Contains(moved));
	EXPECT_EQ(moved->GetTheatre(), second->GetId());

	// Into the theatre it is already in: dropped and taken again, once.
	ASSERT_TRUE(Run(CUpdateTheatreCommand(second->GetId(), Ids({moved->GetId()}))));
	// Counted by hand, because Contains would also be true if the province had been added twice.
	int times = 0;
	for (CProvince* province : second->GetProvinces())
		times += province == moved ? 1 : 0;
	EXPECT_EQ(times, 1);
	EXPECT_EQ(moved->GetTheatre(), second->GetId());

	// A province beyond the map, a unit's id for the theatre, an id of nothing.
	EXPECT_FALSE(Run(CUpdateTheatreCommand(second->GetId(), Ids({moved->GetId(), 1 << 20}))));
	EXPECT_FALSE(Run(CUpdateTheatreCommand(second->GetId(), Ids({0}))));
	// The id belongs to a real object, but of another kind, so finding something under an id is
	// not enough.
	EXPECT_FALSE(Run(CUpdateTheatreCommand(Unit("GER", "I. Armeekorps")->GetId(), Ids({moved->GetId()}))));
	EXPECT_FALSE(Run(CUpdateTheatreCommand(CID(45, 99999), Ids({moved->GetId()}))));
	EXPECT_EQ(moved->GetTheatre(), second->GetId());
}
}  // namespace

namespace
{
// The "ai" block of the country in a save's text; empty when there is none.
std::string StrategyBlockOf(const std::string& save, const std::string& tag)
{
	// The leading line break and the brace on the next line tie the match to a block that opens at
	// the start of a line, and pass over the tag where it is merely a value.
	const size_t country = save.find("\n" + tag + "=\n{");
	if (country == std::string::npos)
		return std::string();
	// A single tab before the key means one level deep, so deeper "ai" keys are not taken.
	const size_t start = save.find("\n\tai=\n\t{", country);
	if (start == std::string::npos)
		return std::string();
	int depth = 0;
	// Starts on the opening brace itself, so the depth is 1 before it is first compared with 0.
	// For "{a={}}" it runs 1, 2, 1, 0 and stops at the matching brace.
	for (size_t at = save.find('{', start); at < save.size(); ++at)
	{
		depth += save[at] == '{' ? 1 : save[at] == '}' ? -1 : 0;
		if (depth == 0)
			return save.substr(start, at - start + 1);
	}
	// Reached when the text ends before the block is closed.
	return std::string();
}

int Count(const std::string& text, const std::string& what)
{
	int count = 0;
	// Moves on by one character, so overlapping matches would count as well.
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
		++count;
	return count;
}
}  // namespace

TEST_F(PlanCommands, TheTheatresAreSavedInTheStrategyAndASavedGameLoadsAndSavesTheSame)
{
	CCountry& germany = Country("GER");
	const int theatres = germany.GetTheatres().GetSize();
	ASSERT_GE(theatres, 1);
	int32_t sum = 0;
	for (const CTheatre* theatre : germany.GetTheatres())
		sum += theatre->GetPriority().GetRaw();
	// Each share may be off by about one raw unit from rounding, so the tolerance grows with the
	// number of theatres: three shares of 333 make 999, which passes.
	EXPECT_LE(std::abs(sum - 1000), theatres) << "the shares add up to 1";

	const std::string path = (m_Folder.GetPath() / "theatres.sav").string();
	const std::string first = m_pGame->Save(path);
	const std::string block = StrategyBlockOf(first, "GER");
	ASSERT_FALSE(block.empty());
	// One entry for each theatre, looked for inside the country's own block so that other
	// countries' theatres do not count.
	EXPECT_EQ(Count(block, "area_theatre="), theatres) << block;
	EXPECT_EQ(first.find("ai_theatre="), std::string::npos) << "no theatre beside the strategy any more";
	ASSERT_TRUE(m_pGame->Load(path));
	// Loading neither doubles the theatres nor loses one. The country is fetched anew, as the
	// earlier reference dates from before the load.
	EXPECT_EQ(Country("GER").GetTheatres().GetSize(), theatres);
	EXPECT_EQ(m_pGame->Save(path), first);
}
