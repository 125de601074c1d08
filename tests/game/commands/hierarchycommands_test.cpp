// The chain-of-command, transfer, merge and leader commands on the sample game, run as
// commands from another machine are.

#include "unitcommandsgame.h"

#include "commands/hierarchycommands.h"
#include "commands/leadercommands.h"
#include "commands/transfercommands.h"
#include "commands/unitcommands.h"
#include "map/theatre.h"

#include <vector>

namespace
{
using Hierarchy = UnitCommandsGame::CGameFixture;

// The cast settles the answer: null comes back for an id that names no object and equally for one
// that names something else, such as a brigade. Callers have to check before using the result.
CUnit* UnitOfId(const CID& id)
{
	return dynamic_cast<CUnit*>(FindObjectById(id));
}

// The headquarters a create_higher command registers, after running it.
CUnit* RunCreateHigher(CUnit* unit)
{
	// The command knows its id from construction on, so the id is read before the run and used
	// afterwards to find the new unit. A refused command gives null, which the tests use as the
	// sign of refusal.
	CCreateHigherCommand command(unit);
	const CID reserved = command.GetReservedId();
	if (!UnitCommandsGame::CGameFixture::Run(command))
		return nullptr;
	return UnitOfId(reserved);
}

// The steps build one growing chain and depend on their order: the army made first becomes the
// grandparent in the second step, the parent in the third and the unit to be raised in the fourth.
TEST_F(Hierarchy, CreateHigherPutsANewHeadquartersOneLevelUp)
{
	CCountry& germany = Country("GER");
	// Each new headquarters costs manpower, so the pool is filled first. Otherwise a lack of
	// manpower, and not the rule being tested, could refuse an early step.
	germany.ChangeManpower(CFixedPoint(100));
	CUnit* corps = Unit("GER", "I. Armeekorps");
	CUnit* division = Unit("GER", "1. Infanterie-Division");
	ASSERT_TRUE(corps != nullptr && division != nullptr);
	const CSubUnitDefinition& hq = GetSubUnitDataBase().GetWellKnown(CSubUnitDataBase::HQ_BRIGADE);
	ASSERT_TRUE(hq.IsValid());

	// Above a corps at the top: an army at the top, with a headquarters regiment at a
	// twentieth of its strength for a twentieth of its manpower.
	const CFixedPoint before = germany.GetManpower();
	CUnit* army = RunCreateHigher(corps);
	ASSERT_NE(army, nullptr);
	EXPECT_EQ(army->GetCommandLevel(), CUnit::LEVEL_ARMY);
	EXPECT_EQ(corps->GetParent(), army);
	EXPECT_EQ(army->GetParent(), nullptr);
	ASSERT_EQ(army->GetSubUnitCount(), 1);
	EXPECT_EQ(army->GetHeadData()->GetDefinition().GetKey(), CString("hq_brigade"));
	EXPECT_EQ(army->GetHeadData()->GetId().GetId(), army->GetId().GetId() + 1) << "the next id of the block";
	// Raw values are compared, so the match is exact. Both sides make the same division by 20, and
	// rounding cannot set them apart.
	EXPECT_EQ(army->GetHeadData()->GetStrength().GetRaw(), (army->GetHeadData()->GetMaxStrength() / CFixedPoint(20)).GetRaw());
	EXPECT_EQ((before - germany.GetManpower()).GetRaw(), (germany.GetBuildCostMP(hq, false) / CFixedPoint(20)).GetRaw());
	EXPECT_EQ(army->GetLocation(), corps->GetLocation());
	EXPECT_FALSE(army->GetName().IsEmpty());

	// A division whose parent (the corps) has the new level: its headquarters goes under
	// the grandparent.
	CUnit* newCorps = RunCreateHigher(division);
	ASSERT_NE(newCorps, nullptr);
	EXPECT_EQ(newCorps->GetCommandLevel(), CUnit::LEVEL_CORPS);
	// The division's old parent, I. Armeekorps, is already a corps, so the new corps goes beside
	// it and not below it. The grandparent exists only because the first step put the army above
	// that corps.
	EXPECT_EQ(newCorps->GetParent(), army);
	EXPECT_EQ(division->GetParent(), newCorps);

	// A unit two levels below its parent: the new headquarters stays under that parent.
	CUnit* panzer = Unit("GER", "1. Panzer-Division");
	// Attaching the division directly to the army leaves the corps level empty between them. The
	// new corps fills that gap, so its parent is the army and not whatever stands above the army.
	ASSERT_TRUE(Run(CAttachUnitCommand(panzer, army)));
	CUnit* panzerCorps = RunCreateHigher(panzer);
	ASSERT_NE(panzerCorps, nullptr);
	EXPECT_EQ(panzerCorps->GetParent(), army);

	// Army -> army group -> theatre command with its own theatre; nothing above that.
	CUnit* group = RunCreateHigher(army);
	ASSERT_NE(group, nullptr);
	EXPECT_EQ(group->GetCommandLevel(), CUnit::LEVEL_ARMYGROUP);
	// Counted before the theatre command exists. The same number serves twice: one more after the
	// creation, and back to it once the theatre command is disbanded.
	const int theatres = germany.GetTheatres().GetSize();
	CUnit* theatreCommand = RunCreateHigher(group);
	ASSERT_NE(theatreCommand, nullptr);
	EXPECT_EQ(theatreCommand->GetCommandLevel(), CUnit::LEVEL_THEATRE);
	ASSERT_EQ(germany.GetTheatres().GetSize(), theatres + 1);
	// The theatre refers to its command by id, and the check relies on a new theatre being added
	// at the end of the country's list.
	EXPECT_EQ(germany.GetTheatres().GetTailData()->GetUnitId(), theatreCommand->GetId());
	EXPECT_EQ(RunCreateHigher(theatreCommand), nullptr) << "no level above a theatre";

	// A block of ids already taken, and a country that cannot pay, are refused.
	CCreateHigherCommand twice(division);
	// Both runs use the same command object and therefore the same reserved ids. The first run
	// registers them, so the second finds them taken.
	ASSERT_TRUE(Run(twice));
	EXPECT_FALSE(Run(twice));
	// Taking away the whole pool leaves exactly zero. The command after it is built anew, so it
	// does not reuse the ids spent just above.
	germany.ChangeManpower(-germany.GetManpower());
	EXPECT_FALSE(Run(CCreateHigherCommand(division)));

	// The theatre command's theatre has no working provinces: it goes with its command.
	ASSERT_TRUE(Run(CDisbandCommand(theatreCommand)));
	EXPECT_EQ(germany.GetTheatres().GetSize(), theatres);
}

TEST_F(Hierarchy, NewHeadquartersFromNothingAreCheckedBeforeTheyAreMade)
{
	CCountry& germany = Country("GER");
	// Two consecutive ids are needed: the first for the headquarters unit and the next for its
	// regiment. The command is given only the type and the first number.
	const CID block = MakeNewIdRange(2);
	const CFixedPoint manpower = germany.GetManpower();
	ASSERT_TRUE(Run(CCreateNewHQCommand(CString("GER"), germany.GetTag().GetIndex(), 14, 2, block.GetType(), block.GetId())));
	CUnit* made = UnitOfId(block);
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(made->GetCommandLevel(), CUnit::LEVEL_ARMY);
	EXPECT_EQ(made->GetOwner(), germany.GetTag());
	EXPECT_EQ(made->GetLocation(), 14);
	ASSERT_EQ(made->GetSubUnitCount(), 1);
	// A headquarters made from nothing starts at a fifth of its strength, against a twentieth for
	// one made above an existing unit, and it leaves the manpower pool untouched.
	EXPECT_EQ(made->GetHeadData()->GetStrength().GetRaw(), (made->GetHeadData()->GetMaxStrength() / CFixedPoint(5)).GetRaw());
	EXPECT_EQ(germany.GetManpower().GetRaw(), manpower.GetRaw()) << "no manpower is spent";

	const CID other = MakeNewIdRange(2);
	struct SCase
	{
		const char* m_Name;
		std::string m_Text;
	};
	const std::string id = "unit = { id = " + std::to_string(other.GetId()) + " type = " + std::to_string(other.GetType()) + " }";
	// Each row spoils one part of the text that is accepted after the loop. The last row uses the
	// largest signed 32-bit number, which leaves no following id for the regiment.
	const SCase cases[] = {
	    {"the empty owner", "owner = \"---\" level = 2 location = 14 " + id},
	    {"an owner of no country", "owner = \"XYZ\" level = 2 location = 14 " + id},
	    {"level 5", "owner = \"GER\" level = 5 location = 14 " + id},
	    {"level -1", "owner = \"GER\" level = -1 location = 14 " + id},
	    {"province 0", "owner = \"GER\" level = 2 location = 0 " + id},
	    {"a province outside the table", "owner = \"GER\" level = 2 location = 99999 " + id},
	    {"an id already taken", "owner = \"GER\" level = 2 location = 14 unit = { id = 10 type = 41 }"},
	    {"no id", "owner = \"GER\" level = 2 location = 14"},
	    {"the highest id, with none after it", "owner = \"GER\" level = 2 location = 14 unit = { id = 2147483647 type = 41 }"},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_Name);
		// The commands are only read and checked, not carried out, so the reserved block is still
		// free for the good text below.
		EXPECT_FALSE(FromText("create_new_hq = { " + entry.m_Text + " }")->IsValid());
	}
	std::unique_ptr<CCommand> stamped = FromText("create_new_hq = { owner = \"GER\" level = 2 location = 14 " + id + " }");
	ASSERT_TRUE(stamped->IsValid());
	// Nothing but the sender changes between the two checks, so the stamp alone turns the valid
	// command into a refused one.
	stamped->SetSenderMachine(7);
	EXPECT_FALSE(stamped->IsValid()) << "a machine that plays no country";
}

TEST_F(Hierarchy, AttachAndDetachTellTheOwnerAndLevelsFitTheKind)
{
	CUnit* corps = Unit("GER", "I. Armeekorps");
	CUnit* panzer = Unit("GER", "1. Panzer-Division");
	CUnit* french = Unit("FRA", "1re Division d'Infanterie");
	ASSERT_TRUE(corps != nullptr && panzer != nullptr && french != nullptr);

	ASSERT_TRUE(Run(CAttachUnitCommand(panzer, corps)));
	EXPECT_EQ(panzer->GetParent(), corps);
	// Comparing the whole list also proves that exactly one message was posted, which makes index
	// 0 below the right one.
	ASSERT_EQ(m_Messages.m_Posted, std::vector<std::string>{"ATTACHEDUNIT"});
	const CMessageTokens& values = m_Messages.m_Messages[0].GetValues();
	// The values are read from the end, so any put in front of them do not matter: the unit stands
	// last but one and its new superior last.
	EXPECT_EQ(values[values.size() - 2].m_Key, CString("UNIT"));
	EXPECT_EQ(values[values.size() - 2].m_Value, CString("1. Panzer-Division"));
	EXPECT_EQ(values.back().m_Value, CString("I. Armeekorps"));
	ASSERT_FALSE(m_Browser.GetRepositionQueue().empty());
	EXPECT_EQ(m_Browser.GetRepositionQueue().back().m_Id, panzer->GetId());

	ASSERT_TRUE(Run(CDetachUnitCommand(panzer)));
	EXPECT_EQ(panzer->GetParent(), nullptr);
	EXPECT_EQ(m_Messages.m_Posted.back(), "DETACHEDUNIT");

	// Below another country's corps: valid, nothing changes, and GER's player still
	// hears of it; a parent of no higher level is refused.
	ASSERT_TRUE(Run(CSetCommandLevel(french, CUnit::LEVEL_CORPS)));
	ASSERT_TRUE(Run(CAttachUnitCommand(panzer, french)));
	// Run answers whether the command was valid, not whether it changed anything. The parent is
	// still null from the detachment above, which shows that nothing was attached.
	EXPECT_EQ(panzer->GetParent(), nullptr);
	EXPECT_TRUE(french->GetChildren().empty());
	EXPECT_EQ(m_Messages.m_Posted.back(), "ATTACHEDUNIT");
	EXPECT_FALSE(Run(CAttachUnitCommand(corps, panzer)));

	// While the in-game screen is not active no one is told.
	m_Screen.SetInGameScreenState(false, false);
	const size_t told = m_Messages.m_Posted.size();
	// The attachment itself still succeeds; only the message is left out.
	ASSERT_TRUE(Run(CAttachUnitCommand(panzer, corps)));
	EXPECT_EQ(m_Messages.m_Posted.size(), told);

	struct SCase
	{
		const char* m_Unit;
		int m_Level;
		bool m_Valid;
	};
	// Smaller numbers are higher levels: 2 is an army, 3 a corps. The fleet takes 5 but not 4, the
	// air group 6 but not 5. The accepted row for the panzer division must stay its last, because
	// the change renames the unit and the lookup by name would then miss it.
	const SCase levels[] = {
	    {"1. Panzer-Division", 5, false}, {"1. Panzer-Division", -1, false}, {"1. Panzer-Division", 7, false},
	    {"Flottenverband Nordsee", 4, false}, {"Flottenverband Nordsee", 5, true}, {"1. Jagdgeschwader", 5, false},
	    {"1. Jagdgeschwader", 6, true}, {"1. Panzer-Division", 3, true},
	};
	for (const SCase& entry : levels)
	{
		SCOPED_TRACE(std::string(entry.m_Unit) + " " + std::to_string(entry.m_Level));
		CUnit* unit = Unit("GER", entry.m_Unit);
		EXPECT_EQ(Run(CSetCommandLevel(unit, entry.m_Level)), entry.m_Valid);
	}
	EXPECT_EQ(panzer->GetCommandLevel(), CUnit::LEVEL_CORPS);
	EXPECT_NE(panzer->GetName(), CString("1. Panzer-Division")) << "renamed for its level";
}

TEST_F(Hierarchy, BrigadesMoveBetweenDivisionsStandingTogether)
{
	CUnit* first = Unit("GER", "1. Infanterie-Division");
	CUnit* second = Unit("GER", "2. Infanterie-Division");
	ASSERT_TRUE(first != nullptr && second != nullptr && first->HasLeader());
	// A name of one letter does not count as a real one, so the transfer below has to replace it.
	ASSERT_TRUE(Run(CRenameUnitCommand(second, CString("X"))));

	// Each division starts with two brigades. After this move they have one and three, and after
	// the next none and four.
	CSubUnit* moving = first->GetHeadData();
	ASSERT_TRUE(Run(CTransferSubUnitCommand(second->GetId().GetType(), second->GetId().GetId(), moving, false)));
	EXPECT_EQ(moving->GetUnit(), second);
	EXPECT_EQ(second->GetSubUnitCount(), 3);
	EXPECT_FALSE(first->HasLeader()) << "a division of one brigade is led by no one";
	EXPECT_GE(second->GetName().GetLength(), 2);
	EXPECT_NE(second->GetName(), CString("X")) << "a unit without a real name gets one";
	ASSERT_EQ(m_Messages.m_Posted, std::vector<std::string>{"TRANSFEREDSUBUNIT"});
	const CMessageTokens& values = m_Messages.m_Messages[0].GetValues();
	ASSERT_GE(values.size(), 3u);
	EXPECT_EQ(values[values.size() - 3].m_Value, moving->GetName());
	EXPECT_EQ(values[values.size() - 2].m_Value, CString("1. Infanterie-Division"));
	// The expected name is the one given during the transfer and not the old X, so the message has
	// to take its values after the renaming.
	EXPECT_EQ(values.back().m_Value, second->GetName());

	// The last brigade: the old division stands empty.
	ASSERT_TRUE(Run(CTransferSubUnitCommand(second->GetId().GetType(), second->GetId().GetId(), first->GetHeadData(), false)));
	EXPECT_EQ(first->GetSubUnitCount(), 0);
	EXPECT_EQ(second->GetSubUnitCount(), 4);

	// Refused: beyond the division size (valid, changes nothing, tells no one), into a
	// unit elsewhere, and "client_only" from the stream.
	const size_t told = m_Messages.m_Posted.size();
	CUnit* panzer = Unit("GER", "1. Panzer-Division");
	ASSERT_TRUE(Run(CTransferSubUnitCommand(second->GetId().GetType(), second->GetId().GetId(), panzer->GetHeadData(), false)));
	EXPECT_EQ(panzer->GetSubUnitCount(), 2);
	EXPECT_EQ(m_Messages.m_Posted.size(), told);
	CUnit* french = Unit("FRA", "1re Division d'Infanterie");
	french->SetLocation(GetCurrentGameState()->GetProvince(14));
	ASSERT_TRUE(Run(CTransferSubUnitCommand(french->GetId().GetType(), french->GetId().GetId(), second->GetHeadData(), false)));
	EXPECT_EQ(second->GetSubUnitCount(), 4) << "no brigade goes to another country's unit";
	std::unique_ptr<CCommand> clientOnly =
	    FromText("transfer_subunit = { unit = { id = 3 type = 41 } sub_unit = { id = 4 type = 41 } client_only = yes }");
	EXPECT_FALSE(clientOnly->IsValid());
	// Id 6 of type 41 is the 2. Infanterie-Division itself. The object exists, but the command
	// needs a brigade. This text leaves out client_only, so that word is not what refuses it.
	EXPECT_FALSE(FromText("transfer_subunit = { unit = { id = 3 type = 41 } sub_unit = { id = 6 type = 41 } }")->IsValid())
	    << "a unit's id is no sub-unit";
}

TEST_F(Hierarchy, MergingJoinsIdleDivisionsOfOnePlace)
{
	CUnit* first = Unit("GER", "1. Infanterie-Division");
	CUnit* second = Unit("GER", "2. Infanterie-Division");
	CUnit* panzer = Unit("GER", "1. Panzer-Division");
	CUnit* corps = Unit("GER", "I. Armeekorps");
	CUnit* french = Unit("FRA", "1re Division d'Infanterie");
	// Builds the game's own list type and keeps the order given. The order matters, because the
	// first unit of the list is the one that survives a merge.
	auto list = [](std::initializer_list<CUnit*> units) {
		CList<CUnit*> list;
		for (CUnit* unit : units)
			list.AddTail(unit);
		return list;
	};
	struct SCase
	{
		const char* m_Name;
		CList<CUnit*> m_Units;
	};
	const SCase refused[] = {
	    {"one unit", list({first})},
	    {"a unit twice", list({first, first})},
	    {"another place", list({first, second, panzer})},
	    {"another level", list({first, corps})},
	    {"another country", list({first, french})},
	};
	// Refused commands are not carried out, so both infantry divisions still have their two
	// brigades for the merge below.
	for (const SCase& entry : refused)
	{
		SCOPED_TRACE(entry.m_Name);
		EXPECT_FALSE(Run(CMergeCommand(entry.m_Units)));
	}
	EXPECT_FALSE(FromText("merge_units = { }")->IsValid());

	// 2 and 2 brigades fit a division of 4.
	ASSERT_TRUE(Run(CMergeCommand(list({first, second}))));
	EXPECT_EQ(first->GetSubUnitCount(), 4);
	// Looked up by id, since the pointer to the second division must not be used once the merge
	// has removed that unit.
	EXPECT_EQ(FindObjectById(CID(41, 6)), nullptr) << "the merged unit is gone";
	EXPECT_TRUE(first->HasLeader());
}

TEST_F(Hierarchy, LeaderRanksStayWithinOneToFour)
{
	CLeader* leader = Leader(1002);
	ASSERT_NE(leader, nullptr);
	struct SCase
	{
		int m_Rank;
		bool m_Upper;
		bool m_Valid;
		int m_After;
	};
	// With the upper flag the rank number falls by one, without it the number rises by one, and
	// the result must stay from 1 to 4. Rank 3 without the flag becomes 4; rank 4 without it would
	// become 5, so it is refused and stays 4.
	const SCase cases[] = {
	    {3, false, true, 4}, {4, false, false, 4}, {2, true, true, 1}, {1, true, false, 1}, {1, false, true, 2}, {4, true, true, 3},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(std::to_string(entry.m_Rank) + (entry.m_Upper ? " upper" : " lower"));
		// Set anew for each row, so no row depends on the result of the one before.
		leader->SetRank(entry.m_Rank);
		EXPECT_EQ(Run(CPromoteLeaderCommand(leader, entry.m_Upper)), entry.m_Valid);
		EXPECT_EQ(leader->GetRank(), entry.m_After);
	}
	EXPECT_FALSE(FromText("promote_leader = { leader = { id = 10 type = 41 } upper = yes }")->IsValid()) << "a unit's id";
	EXPECT_FALSE(FromText("promote_leader = { upper = yes }")->IsValid());
}

TEST_F(Hierarchy, LeadersChangeCommand)
{
	CUnit* corps = Unit("GER", "I. Armeekorps");
	CUnit* fleet = Unit("GER", "Flottenverband Nordsee");
	CUnit* panzer = Unit("GER", "1. Panzer-Division");
	CUnit* second = Unit("GER", "2. Infanterie-Division");
	// A general raised a rank leaves his corps; an admiral keeps his fleet.
	CLeader* general = corps->GetLeader();
	ASSERT_TRUE(Run(CPromoteLeaderCommand(general, false)));
	EXPECT_FALSE(corps->HasLeader());
	// The link has two ends, the unit's leader and the leader's unit, and both must be cleared.
	EXPECT_EQ(general->GetUnit(), nullptr);
	CLeader* admiral = fleet->GetLeader();
	ASSERT_TRUE(Run(CPromoteLeaderCommand(admiral, false)));
	EXPECT_EQ(fleet->GetLeader(), admiral);

	// A leader of another unit: refused when he must be free, else he moves.
	CLeader* brandis = panzer->GetLeader();
	ASSERT_TRUE(brandis->IsValid());
	// The last argument demands a leader without a command. With false the same leader is taken
	// from his old unit, which is left without one.
	EXPECT_FALSE(Run(CAssignLeaderCommand(second, brandis, true)));
	ASSERT_TRUE(Run(CAssignLeaderCommand(second, brandis, false)));
	EXPECT_EQ(second->GetLeader(), brandis);
	EXPECT_FALSE(panzer->HasLeader());
	// No leader removes the unit's, whatever the unit.
	ASSERT_TRUE(Run(CAssignLeaderCommand(fleet, nullptr, true)));
	EXPECT_FALSE(fleet->HasLeader());
	// Another country's leader, or a general for a fleet, is refused.
	EXPECT_FALSE(Run(CAssignLeaderCommand(panzer, Leader(3001), false)));
	// The general has been free since his promotion above, so his being in use cannot be the
	// reason for the refusal.
	EXPECT_FALSE(Run(CAssignLeaderCommand(fleet, general, false)));

	// Two switches leave the automatic assignment as it was.
	CCountry& germany = Country("GER");
	// The command carries no wanted state and only flips the present one. The test therefore
	// compares with the value found at the start.
	const bool automatic = germany.IsAutoAssigningLeaders();
	ASSERT_TRUE(Run(CToggleAutoAssignLeadersCommand(germany.GetTag())));
	EXPECT_NE(germany.IsAutoAssigningLeaders(), automatic);
	ASSERT_TRUE(Run(CToggleAutoAssignLeadersCommand(germany.GetTag())));
	EXPECT_EQ(germany.IsAutoAssigningLeaders(), automatic);
	// From a machine that does not play Germany the switch is refused.
	CToggleAutoAssignLeadersCommand stranger(germany.GetTag());
	EXPECT_TRUE(stranger.IsValid());
	stranger.SetSenderMachine(7);
	EXPECT_FALSE(stranger.IsValid());
}

TEST_F(Hierarchy, ANewLeaderKeepsItsTypeInTheStream)
{
	CCountry& germany = Country("GER");
	const CCreateLeaderCommand admiral(germany.GetTag(), CLeader::TYPE_SEA);
	// The type has to be in the written text, because a receiving machine rebuilds the command
	// from that text alone.
	EXPECT_NE(Text(admiral).find("type=sea"), std::string::npos) << Text(admiral);
	const int leaders = germany.GetLeaders().GetSize();
	ASSERT_TRUE(Run(admiral));
	ASSERT_EQ(germany.GetLeaders().GetSize(), leaders + 1);
	const CLeader* made = nullptr;
	// The command hands back neither pointer nor id, so the new leader is found by the name it is
	// given. The count checked above shows that exactly one was added.
	for (const CLeader* leader : germany.GetLeaders())
		if (leader->GetName() == CString("Mr Generic"))
			made = leader;
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(made->GetType(), CLeader::TYPE_SEA);
	EXPECT_EQ(made->GetRank(), 1);
	EXPECT_EQ(made->GetSkill(), 1);
	EXPECT_EQ(made->GetMaxSkill(), 5);
	EXPECT_EQ(made->GetLoyalty().GetRaw(), 1000);
	// The leader must be in the lookup by id as well as in the country's list, since leader
	// commands in text form name a leader by id.
	EXPECT_EQ(CLeader::Find(made->GetId()), made);
	EXPECT_FALSE(FromText("create_leader = { country = \"XYZ\" leader = { rank = 1 type = land } }")->IsValid());
}
}  // namespace
