// The move, cancel, disband and rename commands on the sample game, run as commands from
// another machine are: written, made again by the registry, read, checked, carried out.

#include "unitcommandsgame.h"

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "commands/unitcommands.h"
#include "core/random.h"
#include "files/keywords.h"
#include "map/ownerarea.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/theatre.h"
#include "orders/order.h"

#include <vector>

namespace
{
using UnitCommands = UnitCommandsGame::CGameFixture;

std::vector<int> PathOf(const CUnit& unit)
{
	return std::vector<int>(unit.GetPath().begin(), unit.GetPath().end());
}

template <class TFinder>
std::vector<int> Route(CUnit* unit, int from, int to)
{
	CList<int> path;
	TFinder finder;
	finder.FindPath(unit, GetCurrentGameState()->GetProvince(from), GetCurrentGameState()->GetProvince(to), path);
	return std::vector<int>(path.begin(), path.end());
}

TEST_F(UnitCommands, MovesTakeTheRouteOfTheFinderTheFlagsChoose)
{
	CUnit* panzer = Unit("GER", "1. Panzer-Division");
	ASSERT_NE(panzer, nullptr);
	struct SCase
	{
		const char* m_Name;
		bool m_Safe;
		bool m_Avoid;
		std::vector<int> m_Expected;
	};
	const SCase cases[] = {
	    {"plain", false, false, Route<CPathFind>(panzer, 15, 17)},
	    {"safe", true, false, Route<CSafePathFind>(panzer, 15, 17)},
	    {"avoid", false, true, Route<CVerySafePathFind>(panzer, 15, 17)},
	    {"avoid wins over safe", true, true, Route<CVerySafePathFind>(panzer, 15, 17)},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_Name);
		ASSERT_FALSE(entry.m_Expected.empty());
		panzer->SetStartDate(CKyvDate());
		ASSERT_TRUE(Run(CMoveCommand(panzer, 17, true, entry.m_Safe, entry.m_Avoid)));
		EXPECT_EQ(PathOf(*panzer), entry.m_Expected);
		EXPECT_EQ(panzer->GetStartDate().GetHourCount(), GetCurrentGameState()->GetCurrentDate().GetHourCount());
		EXPECT_EQ(panzer->GetEndDate().GetHourCount(), GetCurrentGameState()->GetCurrentDate().GetHourCount());
		EXPECT_EQ(panzer->GetOrder()->GetOrderType(), GetOrAddKeywordId("none"));
		EXPECT_EQ(panzer->GetMission(), EUnitMission::NONE);
	}

	// Without "clear" the new leg follows the path under way; with it the path starts
	// where the unit stands, and a move to its own place stops it.
	const std::vector<int> toBavaria = PathOf(*panzer);
	std::vector<int> onwards = toBavaria;
	for (int province : Route<CPathFind>(panzer, 17, 16))
		onwards.push_back(province);
	ASSERT_TRUE(Run(CMoveCommand(panzer, 16, false)));
	EXPECT_EQ(PathOf(*panzer), onwards);
	ASSERT_TRUE(Run(CMoveCommand(panzer, 16, true)));
	EXPECT_EQ(PathOf(*panzer), Route<CPathFind>(panzer, 15, 16));
	ASSERT_TRUE(Run(CMoveCommand(panzer, 15, true)));
	EXPECT_TRUE(panzer->GetPath().IsEmpty());

	// Cancelling stops the unit with a "none" order.
	ASSERT_TRUE(Run(CMoveCommand(panzer, 17, true)));
	ASSERT_TRUE(Run(CCancelMovementCommand(panzer)));
	EXPECT_TRUE(panzer->GetPath().IsEmpty());
	EXPECT_EQ(panzer->GetOrder()->GetOrderType(), GetOrAddKeywordId("none"));
}

TEST_F(UnitCommands, TheMoveFlagsAndTheFallbackDestinationTravelInTheStream)
{
	CUnit* panzer = Unit("GER", "1. Panzer-Division");
	ASSERT_NE(panzer, nullptr);
	const std::string text = Text(CMoveCommand(panzer, 17, true, false, true));
	EXPECT_NE(text.find("clear=yes"), std::string::npos) << text;
	EXPECT_NE(text.find("avoid=yes"), std::string::npos) << text;
	EXPECT_EQ(text.find("safe="), std::string::npos) << "a flag not set is not written";
	EXPECT_NE(text.find("location=15"), std::string::npos) << text;

	// Any value but "yes" reads as not set.
	std::unique_ptr<CCommand> read =
	    FromText("move_order = { unit = { id = 10 type = 41 } province = 17 clear = no safe = yes avoid = 1 }");
	const auto& move = static_cast<const CMoveCommand&>(*read);
	EXPECT_FALSE(move.IsClear());
	EXPECT_TRUE(move.IsSafe());
	EXPECT_FALSE(move.IsAvoid());

	// -1: the unit falls back to the province it would retreat to, which the command
	// keeps in place of -1.
	const CProvince* retreat = panzer->ChooseRetreatProvince(false);
	ASSERT_NE(retreat, nullptr);
	std::unique_ptr<CCommand> fallback = ThroughTheStream(CMoveCommand(panzer, -1, true));
	ASSERT_TRUE(fallback->IsValid());
	fallback->Execute();
	EXPECT_EQ(static_cast<const CMoveCommand&>(*fallback).GetDestination(), retreat->GetId());
	EXPECT_EQ(PathOf(*panzer), Route<CPathFind>(panzer, 15, retreat->GetId()));
}

// A key is the keyword whatever the case of its letters, and also when it comes as a
// quoted text (as another machine's writer may send a name); another keyword changes nothing.
TEST_F(UnitCommands, TheMoveKeysAreKnownInAnyCaseAndAsQuotedTexts)
{
	std::unique_ptr<CCommand> read = FromText("move_order = { UNIT = { id = 10 type = 41 } \"Province\" = 17 "
	                                          "LOCATION = 15 \"safe\" = yes Avoid = yes owner = 3 }");
	ASSERT_NE(read, nullptr);
	const auto& move = static_cast<const CMoveCommand&>(*read);
	EXPECT_EQ(move.GetUnitNumber(), 10);
	EXPECT_EQ(move.GetDestination(), 17);
	EXPECT_EQ(move.GetLocation(), 15);
	EXPECT_TRUE(move.IsSafe());
	EXPECT_TRUE(move.IsAvoid());
	EXPECT_FALSE(move.IsClear());
}

TEST_F(UnitCommands, MovesThatNameNoUnitOrNoProvinceOrComeFromAnotherPlayerAreRefused)
{
	struct SCase
	{
		const char* m_Name;
		std::string m_Text;
		int m_Sender;
		bool m_Valid;
	};
	const SCase cases[] = {
	    {"a province of the game", "unit = { id = 10 type = 41 } province = 17", -1, true},
	    {"the fallback", "unit = { id = 10 type = 41 } province = -1", -1, true},
	    {"destination 0", "unit = { id = 10 type = 41 } province = 0", -1, false},
	    {"a province outside the table", "unit = { id = 10 type = 41 } province = 99999", -1, false},
	    {"a negative province", "unit = { id = 10 type = 41 } province = -7", -1, false},
	    {"a leader's id", "unit = { id = 1003 type = 37 } province = 17", -1, false},
	    {"a sub-unit's id", "unit = { id = 8 type = 41 } province = 17", -1, false},
	    {"no unit", "province = 17", -1, false},
	    {"the machine of GER's player", "unit = { id = 10 type = 41 } province = 17", SampleGame::MACHINE, true},
	    {"a machine that plays no country", "unit = { id = 10 type = 41 } province = 17", 7, false},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_Name);
		std::unique_ptr<CCommand> command = FromText("move_order = { " + entry.m_Text + " }");
		ASSERT_NE(command, nullptr);
		command->SetSenderMachine(entry.m_Sender);
		EXPECT_EQ(command->IsValid(), entry.m_Valid);
	}
}

TEST_F(UnitCommands, AnArmyWithoutAWayIsNotOrderedIntoThatAreaForTwoDays)
{
	CUnit* panzer = Unit("GER", "1. Panzer-Division");
	ASSERT_NE(panzer, nullptr);
	CCurrentGameState* state = GetCurrentGameState();
	// No land route leads to Seattle: the search fails and the destination is recorded.
	CMoveCommand(panzer, 34, true).Execute();
	EXPECT_TRUE(panzer->GetPath().IsEmpty());
	EXPECT_EQ(panzer->GetUnreachableDestination(), 34);
	// A save of that day carries it, so that a game loaded then refuses the same orders.
	const std::string written =
	    WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(panzer->GetKeyword(), *panzer); });
	EXPECT_NE(written.find("unreachable_province=34\nunreachable_date=\"" +
	                       state->GetCurrentDate().ToString().GetStdString() + "\""),
	          std::string::npos)
	    << written;

	// A destination recorded in Germany's own area bars the whole area for two days.
	ASSERT_EQ(state->GetProvince(16)->GetOwnerArea(), state->GetProvince(17)->GetOwnerArea());
	panzer->SetUnreachableDestination(16, state->GetCurrentDate());
	EXPECT_FALSE(ThroughTheStream(CMoveCommand(panzer, 17, true))->IsValid());
	EXPECT_TRUE(ThroughTheStream(CMoveCommand(panzer, 15, true))->IsValid()) << "its own place is always open";
	CKyvDate later = state->GetCurrentDate();
	later.AddHours(47);
	state->SetCurrentDate(later);
	EXPECT_FALSE(ThroughTheStream(CMoveCommand(panzer, 17, true))->IsValid()) << "one whole day later";
	later.AddHours(1);
	state->SetCurrentDate(later);
	EXPECT_TRUE(ThroughTheStream(CMoveCommand(panzer, 17, true))->IsValid()) << "two whole days later";
	const std::string laterWritten =
	    WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(panzer->GetKeyword(), *panzer); });
	EXPECT_EQ(laterWritten.find("unreachable_"), std::string::npos) << "it bars nothing more: left out of the save";
}

class RandomLogMoveCommand : public UnitCommandsGame::CGameFixture
{
};

TEST_F(RandomLogMoveCommand, TheNewPathIsWrittenToTheRandomLog)
{
	EnableRandomLog();
	CUnit* panzer = Unit("GER", "1. Panzer-Division");
	ASSERT_NE(panzer, nullptr);
	CCapturedLog log;
	ASSERT_TRUE(Run(CMoveCommand(panzer, 17, true)));
	std::string expected = "Add movement from command for 10 41 (1. Panzer-Division) towards ";
	for (int province : PathOf(*panzer))
		expected += SelectableNameOf(GetCurrentGameState()->GetProvince(province)).GetStdString() + " ";
	EXPECT_EQ(log.Count(LOG_RANDOM, expected + "\n"), 1);
}

TEST_F(UnitCommands, DisbandingGivesBackTheManpowerOfTheStrengthAndTellsTheOwner)
{
	CCountry& germany = Country("GER");
	CUnit* panzer = Unit("GER", "1. Panzer-Division");
	ASSERT_NE(panzer, nullptr);
	for (CSubUnit* subUnit : *panzer)
		subUnit->SetStrength(subUnit->GetMaxStrength() / CFixedPoint(2));
	const CFixedPoint cost = panzer->GetCombined().GetBuildCostManpower();
	ASSERT_GT(cost.GetRaw(), 0);
	const CFixedPoint before = germany.GetManpower();
	CLeader* general = panzer->GetLeader();
	ASSERT_TRUE(general->IsValid());
	ASSERT_TRUE(Run(CDisbandCommand(panzer)));
	EXPECT_EQ(FindObjectById(CID(41, 10)), nullptr) << "gone at once";
	EXPECT_EQ((germany.GetManpower() - before).GetRaw(), (cost / CFixedPoint(2)).GetRaw());
	EXPECT_TRUE(germany.GetLeaders().Contains(general)) << "disbanded on land: the general stays active";
	ASSERT_EQ(m_Messages.m_Posted, std::vector<std::string>{"DISBAND"});
	EXPECT_EQ(m_Messages.m_Messages[0].GetValues().back().m_Value, CString("1. Panzer-Division"));
	EXPECT_EQ(m_Messages.m_Messages[0].GetActorTag(), germany.GetTag());
	EXPECT_EQ(m_Messages.m_Messages[0].GetProvinceId(), 15);

	// At sea the admiral leaves the active list with his fleet.
	CUnit* fleet = Unit("GER", "Flottenverband Nordsee");
	ASSERT_NE(fleet, nullptr);
	CLeader* admiral = fleet->GetLeader();
	fleet->SetLocation(GetCurrentGameState()->GetProvince(45));
	ASSERT_TRUE(Run(CDisbandCommand(fleet)));
	EXPECT_FALSE(germany.GetLeaders().Contains(admiral));
	EXPECT_EQ(admiral->GetUnit(), nullptr);

	// A machine that plays no country disbands nothing.
	CDisbandCommand foreign(Unit("FRA", "1re Division d'Infanterie"));
	foreign.SetSenderMachine(7);
	EXPECT_FALSE(ThroughTheStream(foreign)->IsValid());
}

TEST_F(UnitCommands, RegimentsLeaveTheirUnitAndNamesChange)
{
	CUnit* division = Unit("GER", "1. Infanterie-Division");
	ASSERT_NE(division, nullptr);
	CSubUnit* regiment = division->GetTailData();
	ASSERT_TRUE(Run(CDisbandRegimentCommand(regiment)));
	EXPECT_EQ(division->GetSubUnitCount(), 1);
	EXPECT_EQ(FindObjectById(CID(41, 2)), nullptr);
	EXPECT_TRUE(m_Messages.m_Posted.empty()) << "no message for a regiment";

	// A ship disbanded leaves the game; it is not counted among the sunk ships.
	CUnit* fleet = Unit("GER", "Flottenverband Nordsee");
	ASSERT_NE(fleet, nullptr);
	const int ships = fleet->GetSubUnitCount();
	ASSERT_GT(ships, 1);
	const CID ship = fleet->GetTailData()->GetId();
	ASSERT_TRUE(Run(CDisbandRegimentCommand(fleet->GetTailData())));
	EXPECT_EQ(fleet->GetSubUnitCount(), ships - 1);
	EXPECT_EQ(FindObjectById(ship), nullptr);
	EXPECT_TRUE(GetCurrentGameState()->GetSunkShips().empty());

	ASSERT_TRUE(Run(CRenameUnitCommand(division, CString("Division Nord"))));
	EXPECT_EQ(division->GetName(), CString("Division Nord"));
	ASSERT_FALSE(m_Browser.GetRefreshQueue().empty());
	EXPECT_EQ(m_Browser.GetRefreshQueue().back().m_Id, division->GetId());
	ASSERT_TRUE(Run(CRenameSubUnitCommand(division->GetHeadData(), CString("Regiment Nord"))));
	EXPECT_EQ(division->GetHeadData()->GetName(), CString("Regiment Nord"));
	// Names that saves and lists could not hold are refused where the command runs, by
	// both renames alike: nothing changes.
	const struct
	{
		std::string name;
		bool accepted;
	} names[] = {{"", false},
	             {"   ", false},
	             {"Gruppe \"Nord\"", false},
	             {"Zwei\nZeilen", false},
	             {std::string("Tab\tulator"), false},
	             {std::string(MAX_UNIT_NAME_LENGTH, 'x'), true},
	             {std::string(MAX_UNIT_NAME_LENGTH + 1, 'x'), false},
	             {" Division S\xFC" "d ", true}};
	for (const auto& test : names)
	{
		const CString name(test.name.c_str());
		EXPECT_EQ(IsAcceptableUnitName(name), test.accepted) << test.name;
		EXPECT_EQ(CRenameUnitCommand(division, name).IsValid(), test.accepted) << test.name;
		EXPECT_EQ(CRenameSubUnitCommand(division->GetHeadData(), name).IsValid(), test.accepted) << test.name;
	}
	EXPECT_EQ(division->GetName(), CString("Division Nord"));

	// A name with quotes and blanks survives the stream (and is refused when it runs).
	const std::unique_ptr<CCommand> read = ThroughTheStream(CRenameUnitCommand(division, CString("Gruppe \"Nord\" 2")));
	EXPECT_EQ(static_cast<const CRenameUnitCommand&>(*read).GetName(), CString("Gruppe \"Nord\" 2"));
	EXPECT_FALSE(read->IsValid());

	// A sub-unit that is gone, or a unit's id given as a sub-unit, names nothing.
	EXPECT_FALSE(FromText("rename_sub_unit = { sub_unit = { id = 3 type = 41 } name = \"x\" }")->IsValid());
	EXPECT_FALSE(FromText("disband_regiment = { sub_unit = { id = 2 type = 41 } }")->IsValid());
}
}  // namespace
