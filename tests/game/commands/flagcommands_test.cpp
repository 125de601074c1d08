// The flag, variable, province name, allied objective, victory condition, theatre,
// division template and rebel acceptance commands on the sample game: what each changes,
// what each refuses, and that each written form reads back to the same command.

#include "../../common/memorysource.h"
#include "../diplomacy/actiontesthelpers.h"
#include "../gamestate/samplegame.h"

#include "commands/flagcommands.h"
#include "commands/rebelcommands.h"
#include "commands/theatrecommands.h"
#include "commands/victorycommands.h"
#include "country/country.h"
#include "history/countryhistory.h"
#include "log/logsinks.h"
#include "net/enetclient.h"
#include "net/enethost.h"
#include "net/session.h"
#include "map/areaborder.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebeltype.h"
#include "politics/victoryconditionmanager.h"
#include "rebels/rebellionmanager.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using SampleGame::CSampleGame;

// Drives game commands against a freshly started sample game and compares the state before and
// after. Commands are built directly or read from text, then asked IsValid, run with Execute and
// judged by the country, province, faction or theatre they touched. Round trips go through a keyed
// writer into bytes and back through a memory source and the command factory, and are checked by
// fields or by writing the copy again. Sender checks need two pieces of shared state: a machine
// number stamped on the command and a human registered for that machine in the game state. The
// loopback test at the end runs a host and a client session in turn in one process, over that same
// single state.
CCountryTag Tag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

// The country pointer is dereferenced unchecked, so the text must name a tag that has a country in
// the sample game.
CCountry& Country(const char* text)
{
	return *Tag(text).GetCountry();
}

// The command's keyed text form, as the command stream carries it.
std::string FlagCommandsTextOf(const CCommand& command)
{
	// The key written is the command's own type, which is what lets the factory pick the class
	// when the text is read back.
	return WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(command.GetType(), command); });
}

// Every command of a keyed text (or binary) stream, made through the factory.
std::vector<std::unique_ptr<CCommand>> FlagCommandsReadCommands(const std::string& bytes, bool binary = false)
{
	CMemorySource source(bytes, binary);
	CCommandFactory factory;
	CList<CCommand*> list;
	ReadCommandList(source.Reader(), factory, list);
	std::vector<std::unique_ptr<CCommand>> commands;
	// The reader fills the list with plain pointers; wrapping them here hands ownership to the
	// caller and keeps the order of the stream.
	for (CCommand* command : list)
		commands.emplace_back(command);
	return commands;
}

// Gives null unless the bytes hold exactly one command, so an empty stream and a stream of two
// both fail the caller's null check. With two, both are destroyed together with the local vector.
std::unique_ptr<CCommand> ReadOne(const std::string& bytes, bool binary = false)
{
	std::vector<std::unique_ptr<CCommand>> commands = FlagCommandsReadCommands(bytes, binary);
	return commands.size() == 1 ? std::move(commands.front()) : nullptr;
}

std::string FlagCommandsReadFile(const std::filesystem::path& path)
{
	// Binary mode stops line endings from being translated, because the fixture test compares this
	// text character for character. A file that can't be opened gives an empty string, which then
	// shows up as a missing command.
	std::ifstream file(path, std::ios::binary);
	std::ostringstream text;
	text << file.rdbuf();
	return text.str();
}

class FlagCommandsCommandsFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->StartNew());
		// A borrowed pointer to the state that StartNew put in place. A test that loads a save has
		// to fetch it again.
		m_pState = GetCurrentGameState();
	}
	// The game goes first, while the folder it was started from and the log capture still exist.
	void TearDown() override { m_pGame.reset(); }

	// A command as a host stamps one that came from the machine.
	template <class T>
	static T& Stamped(T& command, int machine)
	{
		// The stamp stays on the command, and the same object is returned so that a check can be
		// chained. A later IsValid on that command is still judged as coming from this machine.
		command.SetSenderMachine(machine);
		return command;
	}
	// A player of the country on the machine.
	void AddPlayer(const char* tag, int machine)
	{
		// The sender check looks at the registered players when IsValid is called, not when the
		// command is stamped. A command refused for machine 42 is therefore accepted once the
		// right player has been added for 42.
		CHuman human(tag, machine);
		human.SetTag(Tag(tag));
		m_pState->AddPlayer(human);
	}

	// Declared first, so it already captures while the game starts and is destroyed last. The
	// loopback test waits for a line in its text.
	CLogCapture m_Log;
	CTempFolder m_Folder{"zorv-flag-commands"};
	std::unique_ptr<CSampleGame> m_pGame;
	CCurrentGameState* m_pState = nullptr;
};

// The types of the commands in the fixture folders.
const char* const TYPES[] = {"set_country_flag",       "set_variable",          "change_province_name",
                             "set_allied_objective",   "choose_victory_conditions", "alter_theatre_command",
                             "add_theatre_command",    "remove_theatre_command", "change_template",
                             "execute_rebel_acceptance_command"};

// Adds nothing to the shared fixture; the separate type only gives these tests a suite of their
// own.
class FlagCommands : public FlagCommandsCommandsFixture
{
};
class TheatreCommands : public FlagCommandsCommandsFixture
{
};
class RebelAcceptance : public FlagCommandsCommandsFixture
{
protected:
	void SetUp() override
	{
		// The base must run first: the tag, province 6 and the game state used below exist only
		// after the game has started.
		FlagCommandsCommandsFixture::SetUp();
		CRebelType* type = CRebelTypeDataBase::GetInstance().AddType(CString("test_rebels"));
		m_pFaction = new CRebelFaction(Tag("FRA"), m_pState->GetProvince(6), type);
		// The identity is set before the faction joins the state, since the scopes below name the
		// faction by identity and not by pointer.
		m_pFaction->SetId(CRebellionManager::GetInstance().NewRebelId());
		m_pState->AddRebelFaction(m_pFaction);
	}
	CEventScope Scope(const char* country) const
	{
		// The constructor argument is the seed; the round trip test expects this same 4321 in the
		// copy it reads.
		CEventScope scope(4321);
		scope._Country = Tag(country);
		scope._RebelFaction = m_pFaction->GetId();
		return scope;
	}
	CRebelFaction* m_pFaction = nullptr;
};
}  // namespace

// Flags and variables ----------------------------------------------------------------------------

TEST_F(FlagCommands, AFlagIsSetOrClearedAndEachChangeIsRecordedInOrder)
{
	// Fixes the date before anything runs, so that both history entries can be checked against a
	// known day.
	m_pState->SetCurrentDate(CKyvDate("1936.3.7.0"));
	CCountry& germany = Country("GER");
	// The country may already have history from the start of the game, so the test counts from
	// here instead of from zero.
	const int before = germany.GetHistory().GetCount();

	CSetFlagCommand set(Tag("GER"), CString("rhineland"), true);
	ASSERT_TRUE(set.IsValid());
	set.Execute();
	EXPECT_TRUE(germany.GetFlags().IsFlagSet(CString("rhineland")));
	CSetFlagCommand clear(Tag("GER"), CString("rhineland"), false);
	clear.Execute();
	EXPECT_FALSE(germany.GetFlags().IsFlagSet(CString("rhineland")));

	// Two entries of that day, the set before the clear, both naming the flag.
	std::vector<const CFlagHistoryEntry*> entries;
	// Picks out flag entries by type and then by name, keeping list order, so other history can't
	// shift the two positions checked below.
	for (const CHistoryEntry* entry : germany.GetHistory().GetEntries())
		if (const auto* flag = dynamic_cast<const CFlagHistoryEntry*>(entry))
			if (flag->GetFlag() == CString("rhineland"))
				entries.push_back(flag);
	// The total is checked as well as the filtered entries: exactly two more means the commands
	// left no entry of another kind behind.
	EXPECT_EQ(germany.GetHistory().GetCount(), before + 2);
	ASSERT_EQ(entries.size(), 2u);
	EXPECT_NE(dynamic_cast<const CAddCountryFlagChange*>(entries[0]), nullptr);
	EXPECT_NE(dynamic_cast<const CRemoveCountryFlagChange*>(entries[1]), nullptr);
	EXPECT_EQ(entries[0]->GetDate(), CKyvDate("1936.3.7.0"));
	EXPECT_EQ(entries[1]->GetDate(), CKyvDate("1936.3.7.0"));
}

TEST_F(FlagCommands, AVariableIsMadeWhenNewAndOverwrittenWhenKnown)
{
	CCountry& france = Country("FRA");
	// Raw values count thousandths, so 2500 is 2.5 and the next value, -750, is -0.75. The second
	// command must replace the first; adding would leave 1750.
	CSetVariableCommand(Tag("FRA"), CString("plan"), CFixedPoint::FromRaw(2500)).Execute();
	EXPECT_EQ(france.GetVariables().GetVariable(CString("plan")).GetRaw(), 2500);
	CSetVariableCommand(Tag("FRA"), CString("plan"), CFixedPoint::FromRaw(-750)).Execute();
	EXPECT_EQ(france.GetVariables().GetVariable(CString("plan")).GetRaw(), -750);

	// Through the text form and back: the tag, the name and three decimals.
	const CSetVariableCommand original(Tag("FRA"), CString("plan"), CFixedPoint::FromRaw(1234));
	std::unique_ptr<CCommand> read = ReadOne(FlagCommandsTextOf(original));
	// The cast gives null both for a failed read and for a command of another class, so the one
	// assertion below covers both.
	auto* variable = dynamic_cast<CSetVariableCommand*>(read.get());
	ASSERT_NE(variable, nullptr);
	EXPECT_EQ(variable->GetActingCountry(), Tag("FRA"));
	EXPECT_EQ(variable->GetVariable(), CString("plan"));
	EXPECT_EQ(variable->GetValue().GetRaw(), 1234);
}

TEST_F(FlagCommands, AProvinceNameChangesOnlyForAProvinceOfTheMapAndItsOwnersMachine)
{
	CProvince* province = m_pState->GetProvince(6);
	const CCountryTag owner = province->GetOwner();
	// The owner's tag is used further down to register a player, so a province without an owner
	// would make that part meaningless.
	ASSERT_FALSE(owner.IsNull());
	CChangeProvinceNameCommand rename(CString("Lutetia"), 6);
	ASSERT_TRUE(rename.IsValid());
	rename.Execute();
	EXPECT_EQ(province->GetSelectableName(), CString("Lutetia"));

	// No province: valid, and nothing changes.
	for (int location : {0, -4, m_pState->GetProvinceSlotCount()})
	{
		// The three locations are the edges: zero, a negative number, and the slot count itself,
		// which is the first index past the slots.
		CChangeProvinceNameCommand none(CString("Nowhere"), location);
		EXPECT_TRUE(none.IsValid()) << location;
		none.Execute();
	}
	EXPECT_EQ(province->GetSelectableName(), CString("Lutetia"));

	// The save keeps the new name, and loading it gives it back.
	const std::string path = (m_Folder.GetPath() / "renamed.txt").string();
	const std::string saved = m_pGame->Save(path);
	EXPECT_NE(saved.find("name=\"Lutetia\""), std::string::npos);
	// The name in memory is changed after saving, so finding Lutetia again after the load can only
	// come from the file.
	province->SetName(CString("Paris"));
	ASSERT_TRUE(m_pGame->Load(path));
	// Loading may put other objects in place, so the state and the province are both fetched again
	// before they are used.
	m_pState = GetCurrentGameState();
	province = m_pState->GetProvince(6);
	EXPECT_EQ(province->GetSelectableName(), CString("Lutetia"));

	// A peer that does not play the owner is refused; the owner's machine is not.
	CChangeProvinceNameCommand peer(CString("Paname"), 6);
	EXPECT_FALSE(Stamped(peer, 42).IsValid());
	AddPlayer(owner.GetTag(), 42);
	// Same command and same stamp as in the refusal above; only the list of players has changed.
	EXPECT_TRUE(peer.IsValid());
}

TEST_F(FlagCommands, WithdrawingOneOfTwoRequestsKeepsTheOther)
{
	const CCountryTag italy = Tag("ITA"), germany = Tag("GER"), england = Tag("ENG");
	// The first country is the one being asked and the second is the requester. Germany and
	// England both ask Italy for province 6, then Germany alone withdraws, so England must be the
	// one name left.
	CSetAlliedObjectiveCommand(italy, germany, 6, true).Execute();
	CSetAlliedObjectiveCommand(italy, england, 6, true).Execute();
	CSetAlliedObjectiveCommand(italy, germany, 6, false).Execute();
	ASSERT_EQ(m_pState->GetObjectivesAskedOf(italy.GetIndex()).size(), 1u);
	EXPECT_EQ(m_pState->GetObjectivesAskedOf(italy.GetIndex()).front().m_Countries,
	          std::vector<int>{england.GetIndex()});

	// Written by index, read back to the same countries.
	const std::string text = FlagCommandsTextOf(CSetAlliedObjectiveCommand(italy, england, 6, false));
	EXPECT_NE(text.find("country=" + std::to_string(italy.GetIndex())), std::string::npos) << text;
	std::unique_ptr<CCommand> read = ReadOne(text);
	auto* objective = dynamic_cast<CSetAlliedObjectiveCommand*>(read.get());
	ASSERT_NE(objective, nullptr);
	EXPECT_EQ(objective->GetCountry(), italy);
	EXPECT_EQ(objective->GetRequester(), england);
	ASSERT_TRUE(objective->IsValid());
	objective->Execute();
	// Once the last requester withdraws, the objective itself goes; no entry with an empty list of
	// countries may stay behind.
	EXPECT_TRUE(m_pState->GetObjectivesAskedOf(italy.GetIndex()).empty());
}

TEST_F(FlagCommands, VictoryConditionsAreChosenInPairsAndAnEmptyListChoosesNone)
{
	CFaction* axis = CIdeologyDataBase::GetInstance().FindFactionByTag("axis");
	ASSERT_TRUE(axis->IsValid());
	CVictoryConditionManager& manager = m_pState->GetVictoryConditionManager();

	// The list is read two texts at a time, as a name and a date. The seven texts here make three
	// full pairs and one name left over: Rome and Paris are taken, AIM_UNKNOWN matches no
	// condition, and Moscow has no date.
	CChooseVictoryConditionsCommand choose(
		axis, {CString("AIM_AXIS_ROME"), CString("1.1.1.0"), CString("AIM_AXIS_PARIS"), CString("1938.5.1.0"),
		       CString("AIM_UNKNOWN"), CString("1.1.1.0"), CString("AIM_AXIS_MOSCOW")});
	ASSERT_TRUE(choose.IsValid());
	choose.Execute();
	const CVictoryConditionManager::ConditionList* chosen = manager.FindConditions(axis);
	ASSERT_NE(chosen, nullptr);
	// Unknown keys and the trailing text without a date are passed over.
	ASSERT_EQ(chosen->size(), 2u);
	EXPECT_EQ((*chosen)[0]->GetName(), CString("AIM_AXIS_ROME"));
	EXPECT_FALSE((*chosen)[0]->IsFulfilled()) << "1.1.1 is no date after the undated history";
	EXPECT_TRUE((*chosen)[1]->IsFulfilled());
	EXPECT_EQ((*chosen)[1]->GetDate(), CKyvDate("1938.5.1.0"));

	// Written and read back: the texts and the faction, through the factory.
	std::unique_ptr<CCommand> read = ReadOne(FlagCommandsTextOf(choose));
	auto* copy = dynamic_cast<CChooseVictoryConditionsCommand*>(read.get());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->GetFaction(), axis);
	EXPECT_EQ(copy->GetList(), choose.GetList());

	CChooseVictoryConditionsCommand none(axis, {});
	ASSERT_TRUE(none.IsValid());
	none.Execute();
	// Choosing nothing leaves an empty list for the faction and not a missing one, which is why
	// the result can be dereferenced here.
	EXPECT_TRUE(manager.FindConditions(axis)->empty());
	// Conditions carry their own chosen mark beside the manager's list. Both have to be cleared,
	// or Rome and Paris would still report themselves as chosen.
	for (const CVictoryCondition* condition : *manager.GetAllConditions(axis))
		EXPECT_FALSE(condition->IsChosen());

	// Only the host steers the choice.
	CChooseVictoryConditionsCommand peer(axis, {});
	EXPECT_FALSE(Stamped(peer, 42).IsValid());
}

// The sender check of every command that acts for a country: a peer that plays another
// country is refused; the machine of the country's player is not.
TEST_F(FlagCommands, APeerActsOnlyForTheCountryItPlays)
{
	AddPlayer("ITA", 42);
	CTheatre* theatre = Country("GER").GetTheatres().GetHeadData();
	ASSERT_NE(theatre, nullptr);
	CSetFlagCommand flag(Tag("GER"), CString("f"), true);
	CSetVariableCommand variable(Tag("GER"), CString("v"), CFixedPoint());
	// Here Italy is the country asked and Germany the requester. The command acts for the
	// requester, so machine 42 is refused although it plays the other country named in it.
	CSetAlliedObjectiveCommand objective(Tag("ITA"), Tag("GER"), 6, true);
	CRemoveTheatreCommand remove(Tag("GER"), theatre->GetId());
	// No country is passed to this command, only the identity of a theatre. The check has to reach
	// Germany through the theatre that the identity names.
	CAlterTheatreCommand alter(theatre->GetId(), *theatre);
	CChangeTemplateCommand change(Tag("GER"), 0, CDivisionTemplate(CString("Name")));
	CAddTheatreCommand add(Tag("GER"), std::make_unique<CTheatre>(CTheatre::DETACHED));
	CCommand* const commands[] = {&flag, &variable, &objective, &remove, &alter, &change, &add};
	for (CCommand* command : commands)
	{
		SCOPED_TRACE(GetKeywordText(command->GetType()).GetStdString());
		// A command that has not been given a sender machine counts as local and passes the player
		// check.
		EXPECT_TRUE(command->IsValid()) << "made here";
		command->SetSenderMachine(42);
		EXPECT_FALSE(command->IsValid()) << "a peer playing Italy";
	}
	AddPlayer("GER", 43);
	for (CCommand* command : commands)
	{
		SCOPED_TRACE(GetKeywordText(command->GetType()).GetStdString());
		// Stamping again replaces the earlier machine, so the same objects can be judged a second
		// time for another sender.
		command->SetSenderMachine(43);
		EXPECT_TRUE(command->IsValid()) << "Germany's machine";
	}
}

// Theatres and templates ---------------------------------------------------------------------------

TEST_F(TheatreCommands, AlteringTakesOverTheCarriedListsAndFrontsButKeepsIdentityAndCountry)
{
	CTheatreList& theatres = Country("GER").GetTheatres();
	ASSERT_GE(theatres.GetSize(), 1);
	CTheatre* target = theatres.GetHeadData();
	// Kept by value before the command runs, to show afterwards that the theatre is still the same
	// one.
	const CID id = target->GetId();

	// A carried theatre with no fronts and one province of another country.
	CTheatre carried(CTheatre::DETACHED);
	// Set to France on purpose: the German theatre must take the carried provinces but not the
	// carried country.
	carried.SetCountry(Tag("FRA"));
	carried.AddProvince(m_pState->GetProvince(6));
	const CID stampBefore = m_pState->GetProvince(6)->GetTheatre();
	EXPECT_EQ(m_pState->GetProvince(6)->GetTheatre(), stampBefore) << "a detached theatre stamps nothing";

	CAlterTheatreCommand alter(id, carried);
	// Through the text form: the copy the other machines read.
	std::unique_ptr<CCommand> read = ReadOne(FlagCommandsTextOf(alter));
	ASSERT_NE(read, nullptr);
	ASSERT_TRUE(read->IsValid());
	read->Execute();
	EXPECT_EQ(target->GetId(), id);
	EXPECT_EQ(target->GetCountry(), Tag("GER"));
	EXPECT_TRUE(target->GetFronts().IsEmpty());
	ASSERT_EQ(target->GetProvinces().GetSize(), 1);
	EXPECT_EQ(target->GetProvinces().GetHeadData()->GetId(), 6);
	// Unlike the detached theatre, the altered one belongs to a country, so its new province has
	// to point back to its identity.
	EXPECT_EQ(m_pState->GetProvince(6)->GetTheatre(), id);

	// An identity that names no theatre, or the empty identity, is refused.
	EXPECT_FALSE(CAlterTheatreCommand(CID(), carried).IsValid());
	EXPECT_FALSE(CAlterTheatreCommand(CID(45, 99999), carried).IsValid());
}

TEST_F(TheatreCommands, RemovingATheatreOfAnotherCountryChangesNothing)
{
	CTheatreList& german = Country("GER").GetTheatres();
	CTheatreList& french = Country("FRA").GetTheatres();
	ASSERT_GE(german.GetSize(), 1);
	const int germanCount = german.GetSize(), frenchCount = french.GetSize();
	const CID id = german.GetHeadData()->GetId();

	// The identity is good but belongs to a German theatre. IsValid asks only whether it names an
	// object, so it is Execute that must find the theatre missing from France's list and leave
	// both lists alone.
	CRemoveTheatreCommand wrong(Tag("FRA"), id);
	ASSERT_TRUE(wrong.IsValid()) << "the identity names an object";
	wrong.Execute();
	EXPECT_EQ(german.GetSize(), germanCount);
	EXPECT_EQ(french.GetSize(), frenchCount);
	EXPECT_NE(FindObjectById(id), nullptr);

	// The rebels are refused as the country even though the identity names an existing theatre.
	EXPECT_FALSE(CRemoveTheatreCommand(Tag("REB"), id).IsValid());
	EXPECT_FALSE(CRemoveTheatreCommand(Tag("GER"), CID()).IsValid());

	std::unique_ptr<CCommand> right = ReadOne(FlagCommandsTextOf(CRemoveTheatreCommand(Tag("GER"), id)));
	ASSERT_NE(right, nullptr);
	ASSERT_TRUE(right->IsValid());
	right->Execute();
	EXPECT_EQ(german.GetSize(), germanCount - 1);
	// Leaving the country's list is not enough: the identity must stop resolving too, or other
	// code could still reach the removed theatre by it.
	EXPECT_EQ(FindObjectById(id), nullptr);
}

TEST_F(TheatreCommands, AnAddedTheatreWithATakenIdentityGetsAFreshOne)
{
	CTheatreList& theatres = Country("GER").GetTheatres();
	const CID taken = theatres.GetHeadData()->GetId();
	auto theatre = std::make_unique<CTheatre>(CTheatre::DETACHED);
	theatre->AddProvince(m_pState->GetProvince(6));
	CAddTheatreCommand original(Tag("GER"), std::move(theatre));
	std::unique_ptr<CCommand> read = ReadOne(FlagCommandsTextOf(original));
	ASSERT_NE(read, nullptr);
	// A detached theatre has no identity yet, and the empty one survives the trip through text.
	// Execute has to give it one.
	EXPECT_TRUE(static_cast<CAddTheatreCommand*>(read.get())->GetTheatre()->GetId().IsNull());
	{
		// The same theatre, now claiming the identity of Germany's first theatre.
		auto claiming = std::make_unique<CTheatre>(CTheatre::DETACHED);
		// The text starts inside the block, without an opening brace, and its last brace closes
		// the block that ReadBlock reads.
		CMemorySource block("id = { id = " + std::to_string(taken.GetId()) + " type = " +
		                    std::to_string(taken.GetType()) + " } provinces = { 6 }\n}");
		claiming->ReadBlock(block.Reader());
		// Replaces the command read above; from here on the test runs the one whose theatre claims
		// a taken identity.
		read = std::make_unique<CAddTheatreCommand>(Tag("GER"), std::move(claiming));
	}
	const int before = theatres.GetSize();
	ASSERT_TRUE(read->IsValid());
	read->Execute();
	ASSERT_EQ(theatres.GetSize(), before + 1);
	// New theatres go to the end of the list, so the tail is the added one and the head is still
	// the theatre whose identity was claimed.
	const CTheatre* added = theatres.GetTailData();
	EXPECT_NE(added->GetId(), taken);
	EXPECT_FALSE(added->GetId().IsNull());
	EXPECT_EQ(FindObjectById(added->GetId()), added);
	// The older theatre keeps the disputed identity. Had the new one registered under it, lookups
	// of the old identity would lead to the wrong object.
	EXPECT_EQ(FindObjectById(taken), theatres.GetHeadData());
	EXPECT_EQ(m_pState->GetProvince(6)->GetTheatre(), added->GetId());
	// Execute gives the theatre away to the country's list, which leaves the command empty and
	// therefore invalid.
	EXPECT_FALSE(read->IsValid()) << "handed over: a second execution has nothing to add";

	// For the rebels, and without a theatre, it is refused (and what it read is its own).
	const std::string rebels = "add_theatre_command = { country = \"REB\" theatre = { provinces = { 6 } } }\n";
	std::unique_ptr<CCommand> refused = ReadOne(rebels);
	ASSERT_NE(refused, nullptr);
	EXPECT_FALSE(refused->IsValid());
	EXPECT_FALSE(CAddTheatreCommand(Tag("GER"), nullptr).IsValid());
}

TEST_F(TheatreCommands, ATemplateTakesTheCarriedListAndANameOfMoreThanOneCharacter)
{
	CCountry& germany = Country("GER");
	ASSERT_GE(germany.GetSavedTemplates().size(), 2u);
	CDivisionTemplate& first = *germany.GetSavedTemplates()[0];
	const CString name = first.GetName();
	const CSubUnitDefinition* armor = CSubUnitDataBase::GetInstance().FindByKey(CString("armor_brigade"));
	const CSubUnitDefinition* infantry = CSubUnitDataBase::GetInstance().FindByKey(CString("infantry_brigade"));
	ASSERT_NE(armor, nullptr);
	ASSERT_NE(infantry, nullptr);

	CDivisionTemplate carried(CString("X"));
	carried.AddSubUnit(armor);
	carried.AddSubUnit(infantry);
	// Name and list are handled apart: the one-character name is ignored while the two brigades
	// still replace the old list.
	CChangeTemplateCommand(Tag("GER"), 0, carried).Execute();
	EXPECT_EQ(first.GetName(), name) << "a one-character name is no name";
	// The extra parentheses keep the comma inside the braces from splitting the arguments of the
	// macro.
	EXPECT_EQ(first.GetSubUnits(), (std::vector<const CSubUnitDefinition*>{armor, infantry}));

	// A read command carries no name; unknown keys are dropped, the rest keep their order.
	std::unique_ptr<CCommand> read = ReadOne(
		"change_template = { country = \"GER\" index = 1 which = { infantry_brigade no_such_brigade armor_brigade } }\n");
	ASSERT_NE(read, nullptr);
	// Taken before Execute, because the read command has no name and the old one must survive.
	const CString secondName = germany.GetSavedTemplates()[1]->GetName();
	ASSERT_TRUE(read->IsValid());
	read->Execute();
	EXPECT_EQ(germany.GetSavedTemplates()[1]->GetName(), secondName);
	// Infantry before armor, the reverse of the first command, shows that the order comes from the
	// text; the unknown key between them leaves no gap.
	EXPECT_EQ(germany.GetSavedTemplates()[1]->GetSubUnits(), (std::vector<const CSubUnitDefinition*>{infantry, armor}));

	CDivisionTemplate named(CString("Neue Division"));
	CChangeTemplateCommand(Tag("GER"), 0, named).Execute();
	EXPECT_EQ(first.GetName(), CString("Neue Division"));
	// An empty carried list is taken over like any other, so renaming with a bare template also
	// empties the saved one.
	EXPECT_TRUE(first.IsEmpty());

	// An index outside the list changes nothing.
	const std::string before = FlagCommandsTextOf(CChangeTemplateCommand(Tag("GER"), 0, first));
	// The nearest indexes outside the list on either side: -1, and the size, which is one past the
	// last template.
	for (int index : {-1, static_cast<int>(germany.GetSavedTemplates().size())})
		CChangeTemplateCommand(Tag("GER"), index, carried).Execute();
	EXPECT_EQ(FlagCommandsTextOf(CChangeTemplateCommand(Tag("GER"), 0, first)), before);
}

// Rebel acceptance ----------------------------------------------------------------------------------

// The same command on two machines: the one whose player plays France gets the first
// message form, the other the second; both stamp the date.
TEST_F(RebelAcceptance, TheUsFormGoesOnlyToTheMachineOfTheCountrysPlayer)
{
	m_pState->SetCurrentDate(CKyvDate("1937.4.2.5"));
	// Written once and read anew for both players, so the two rounds start from the same bytes and
	// differ only in who plays here.
	const std::string text = FlagCommandsTextOf(CExecuteRebelAcceptanceCommand(Scope("FRA")));
	struct SCase
	{
		const char* m_Player;
		const char* m_Type;
	};
	const SCase cases[] = {{"FRA", "REBELACCEPTANCEUS"}, {"GER", "REBELACCEPTANCEOTHER"}};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_Player);
		// Makes this process stand in for the machine of that player; the message form is chosen
		// by comparing the player's country with the scope's.
		m_pState->SetPlayerTag(Tag(entry.m_Player));
		// A new recorder for each round, so the list of posted types holds only what this Execute
		// posted.
		ActionTest::CRecordedMessages messages;
		std::unique_ptr<CCommand> read = ReadOne(text);
		ASSERT_NE(read, nullptr);
		ASSERT_TRUE(read->IsValid());
		read->Execute();
		ASSERT_EQ(messages.m_Posted, std::vector<std::string>{entry.m_Type});
		const CMessage& message = messages.m_Messages.front();
		EXPECT_EQ(message.GetActorTag(), Tag("FRA"));
		EXPECT_TRUE(message.GetTargetTag().IsNull());
		ASSERT_EQ(message.GetValues().size(), 2u);
		EXPECT_EQ(message.GetValues()[0].m_Key, CString("COUNTRY"));
		EXPECT_EQ(message.GetValues()[0].m_Value, CString("FRA"));
		EXPECT_EQ(message.GetValues()[1].m_Key, CString("REBELS"));
		EXPECT_EQ(message.GetValues()[1].m_Value, m_pFaction->GetName());
		EXPECT_EQ(Country("FRA").GetLastRebelAcceptance(), CKyvDate("1937.4.2.5"));
	}
}

TEST_F(RebelAcceptance, TwiceOnOneDayStampsThatDayAndPostsTwice)
{
	m_pState->SetCurrentDate(CKyvDate("1938.1.1.0"));
	// Has to exist before the commands run, since the messages are counted from what it records. A
	// second acceptance on the same day is not suppressed.
	ActionTest::CRecordedMessages messages;
	CExecuteRebelAcceptanceCommand command(Scope("FRA"));
	command.Execute();
	command.Execute();
	EXPECT_EQ(messages.m_Posted.size(), 2u);
	EXPECT_EQ(Country("FRA").GetLastRebelAcceptance(), CKyvDate("1938.1.1.0"));
}

TEST_F(RebelAcceptance, TheReadCommandKeepsCountryFactionAndSeed)
{
	CExecuteRebelAcceptanceCommand original(Scope("FRA"));
	for (bool binary : {false, true})
	{
		SCOPED_TRACE(binary ? "binary" : "text");
		const std::string bytes =
			Written(binary, [&](CWriter& writer) { writer.WriteKeyedObject(original.GetType(), original); });
		std::unique_ptr<CCommand> read = ReadOne(bytes, binary);
		auto* copy = dynamic_cast<CExecuteRebelAcceptanceCommand*>(read.get());
		ASSERT_NE(copy, nullptr);
		EXPECT_EQ(copy->GetScope()._Country, Tag("FRA"));
		EXPECT_EQ(copy->GetScope()._RebelFaction, m_pFaction->GetId());
		// The seed is carried along with the country and the faction, so the machine that reads
		// the command has the same one.
		EXPECT_EQ(copy->GetScope()._nSeed, 4321);
	}
}

TEST_F(RebelAcceptance, NoCountryOrNoRebelFactionIsRefused)
{
	ActionTest::CRecordedMessages messages;
	CEventScope empty = Scope("FRA");
	empty._Country = CCountryTag();
	CEventScope gone = Scope("FRA");
	// An identity that belongs to no object, as when the faction has vanished between sending and
	// running.
	gone._RebelFaction = CID(39, 987654);
	CEventScope unit = Scope("FRA");
	// An identity of an object that is no rebel faction: a unit.
	ASSERT_FALSE(Country("GER").GetUnits().IsEmpty());
	// This identity does resolve, but to a unit, so looking it up is not enough: the kind of the
	// object must be checked as well.
	unit._RebelFaction = Country("GER").GetUnits().GetHeadData()->GetId();
	EXPECT_FALSE(CExecuteRebelAcceptanceCommand(empty).IsValid()) << "even with the faction there";
	for (const CEventScope* scope : {&gone, &unit})
	{
		CExecuteRebelAcceptanceCommand command(*scope);
		EXPECT_FALSE(command.IsValid());
		// Run although it is invalid: Execute must look for the faction itself and do nothing when
		// it finds none, not rely on IsValid having been asked.
		command.Execute();
	}
	EXPECT_TRUE(messages.m_Posted.empty()) << "a faction that is not there announces nothing";

	CExecuteRebelAcceptanceCommand peer(Scope("FRA"));
	EXPECT_FALSE(Stamped(peer, 42).IsValid());
	AddPlayer("FRA", 42);
	EXPECT_TRUE(peer.IsValid());
}

// The written forms of the fixture folder ----------------------------------------------------------

// Each good form reads through the factory, writes again to the same text and survives a
// binary trip and a clone; each bad form is refused. The rebel faction of the fixture is
// the first the game makes.
TEST_F(RebelAcceptance, TheFixtureFormsReadBackAndTheBadOnesAreRefused)
{
	const std::filesystem::path folder = std::filesystem::path(ZORV_FIXTURES) / "commands";
	for (const char* type : TYPES)
	{
		SCOPED_TRACE(type);
		const std::string text = FlagCommandsReadFile(folder / (std::string(type) + ".txt"));
		std::unique_ptr<CCommand> command = ReadOne(text);
		ASSERT_NE(command, nullptr);
		EXPECT_EQ(GetKeywordText(command->GetType()), CString(type));
		// Compares the whole text, so spacing, key order and the final line break of the fixture
		// file must match what the writer produces.
		EXPECT_EQ(FlagCommandsTextOf(*command), text);
		const std::string binary =
			WrittenBinary([&](CWriter& writer) { writer.WriteKeyedObject(command->GetType(), *command); });
		std::unique_ptr<CCommand> again = ReadOne(binary, true);
		ASSERT_NE(again, nullptr);
		// The binary copy is written as text again, so all three forms are measured against the
		// one fixture file.
		EXPECT_EQ(FlagCommandsTextOf(*again), text);
		// Clone returns a plain pointer that the caller owns; the wrapper frees it at the end of
		// the round.
		std::unique_ptr<CCommand> clone(command->Clone(CString("test")));
		EXPECT_EQ(FlagCommandsTextOf(*clone), text);
		EXPECT_TRUE(command->IsValid());

		// A bad file may hold several commands, so it is read as a list. ReadOne would give null
		// for more than one.
		const std::vector<std::unique_ptr<CCommand>> bad = FlagCommandsReadCommands(FlagCommandsReadFile(folder / "bad" / (std::string(type) + ".txt")));
		// Without this check an empty or missing file would pass, because the loop below would
		// have nothing to refuse.
		EXPECT_FALSE(bad.empty());
		for (const std::unique_ptr<CCommand>& refused : bad)
			EXPECT_FALSE(refused->IsValid()) << FlagCommandsTextOf(*refused);
	}
}

// Through a real host and client on loopback: the client's machine plays Italy. Its flag
// command for Germany is refused by both sessions; the one for Italy runs on both (each
// session executes once in this one process).
TEST_F(FlagCommands, OverLoopbackAClientActsOnlyForItsOwnCountry)
{
	auto session = [](const char* name, int mode, uint16_t port) {
		CSessionParameters parameters;
		parameters.m_SessionName = name;
		parameters.m_AddressText = "127.0.0.1";
		parameters.m_Mode = mode;
		parameters.m_Port = port;
		parameters.m_Version = CVersion("test");
		return std::make_unique<CSession>(parameters);
	};
	// Port 0 lets the system choose a free port; the client is then given the number actually
	// bound, through GetPort.
	std::unique_ptr<CSession> host = session("Host", 1, 0);
	auto* hostTransport = static_cast<CHostTransport*>(host->GetTransport());
	// Both sessions are updated in turn on one thread, so neither may block waiting for the
	// network while the other still has to answer.
	hostTransport->SetServiceTimeout(0);
	ASSERT_TRUE(hostTransport->IsBound());
	ASSERT_TRUE(host->Connect(0));
	std::unique_ptr<CSession> client = session("Client", 0, host->GetPort());
	auto* clientTransport = static_cast<CClientTransport*>(client->GetTransport());
	clientTransport->SetServiceTimeout(0);
	clientTransport->BeginConnect();
	// Updates both sides until the condition holds. The limit of 20000 rounds turns a lost message
	// into a failed assertion instead of an endless loop.
	auto pump = [&](const std::function<bool()>& done) {
		for (int round = 0; round < 20000 && !done(); ++round)
		{
			host->Update();
			client->Update();
		}
		return done();
	};
	ASSERT_TRUE(pump([&] { return client->GetState() == CSession::STATE_GAME_STATE_RECEIVED; }));
	client->Synchronise();
	// The machine number is known only once the client has connected, so Italy's player can't be
	// registered any earlier. One registration serves both sessions, since they share the game
	// state of this process.
	const int machine = client->GetMachineId();
	AddPlayer("ITA", machine);

	const int germanEntries = Country("GER").GetHistory().GetCount();
	client->PostCommand(std::make_unique<CSetFlagCommand>(Tag("GER"), CString("stolen"), true));
	const std::string refusal = "set_country_flag refused: machine " + std::to_string(machine) + " does not play GER";
	// A refused command changes nothing that could be waited for, so the log line is the signal.
	// For machine 2 it would read "set_country_flag refused: machine 2 does not play GER".
	ASSERT_TRUE(pump([&] { return m_Log.GetAllText().GetStdString().find(refusal) != std::string::npos; }));
	client->PostCommand(std::make_unique<CSetFlagCommand>(Tag("ITA"), CString("own"), true));
	// Waiting for Italy's flag shows that the connection still carries commands after the refusal,
	// so the missing German flag below is not just a command that is late.
	ASSERT_TRUE(pump([&] { return Country("ITA").GetFlags().IsFlagSet(CString("own")); }));
	EXPECT_FALSE(Country("GER").GetFlags().IsFlagSet(CString("stolen")));
	// The refusal must not leave a history entry either, since a flag change that runs adds one.
	EXPECT_EQ(Country("GER").GetHistory().GetCount(), germanEntries);
	client.reset();
	host.reset();
}
