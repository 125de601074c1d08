// The player commands as the command stream carries them, walked over one file per
// command type (tests/fixtures/commands/<type keyword>.txt, its text form exactly as
// Write writes it) and over the refused forms (tests/fixtures/commands/bad/): each read
// through the factory writes the same bytes again, in text, through the binary form and
// as a clone; each refused form fails IsValid; each command executed on two equal games
// leaves equal saves. Then the behaviour of the production, unit, convoy, research and
// slider commands on the sample game, and the refusal of a command for a country that
// its sending machine does not play, through a host and a client on loopback.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../gamestate/samplegame.h"

#include "messages/aisubscriber.h"
#include "commands/commandfile.h"
#include "commands/convoycommands.h"
#include "commands/deploycommands.h"
#include "commands/productioncommands.h"
#include "commands/researchcommands.h"
#include "country/country.h"
#include "country/construction.h"
#include "country/convoy.h"
#include "country/deployment.h"
#include "country/distributionsetting.h"
#include "map/building.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "net/enetclient.h"
#include "net/enethost.h"
#include "net/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const fs::path FIXTURES = fs::path(ZORV_FIXTURES) / "commands";

std::string ReadWholeFile(const fs::path& path)
{
	std::ifstream file(path, std::ios::binary);
	std::ostringstream text;
	text << file.rdbuf();
	return text.str();
}

std::vector<fs::path> FilesIn(const fs::path& folder)
{
	std::vector<fs::path> files;
	for (const fs::directory_entry& entry : fs::directory_iterator(folder))
		if (entry.is_regular_file() && entry.path().extension() == ".txt")
			files.push_back(entry.path());
	std::sort(files.begin(), files.end());
	return files;
}

// The commands of a text, read one keyed block after the other through the factory; the
// keywords that name no command are given back.
std::vector<std::unique_ptr<CCommand>> ReadCommands(const std::string& text, const std::string& name,
                                                    std::vector<std::string>& unknown)
{
	CMemorySource source(text, false, name.c_str());
	CReader& reader = source.Reader();
	CCommandFactory factory;
	std::vector<std::unique_ptr<CCommand>> commands;
	while (reader.ReadNext())
	{
		std::unique_ptr<CCommand> command = factory.CreateObject(reader, reader.GetKey().GetId());
		if (command == nullptr)
		{
			unknown.push_back(reader.GetKey().GetString().GetStdString());
			reader.SkipBlock();
			continue;
		}
		reader.ReadObject(*command);
		commands.push_back(std::move(command));
	}
	return commands;
}

std::string TextOf(const CCommand& command)
{
	return WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(command.GetType(), command); });
}

// The one command of a fixture file; a keyword without a prototype fails with the file.
std::unique_ptr<CCommand> ReadFixture(const fs::path& path)
{
	std::vector<std::string> unknown;
	std::vector<std::unique_ptr<CCommand>> commands =
	    ReadCommands(ReadWholeFile(path), path.filename().string(), unknown);
	for (const std::string& keyword : unknown)
		ADD_FAILURE() << path.filename() << ": no command is registered under '" << keyword << "'";
	if (commands.size() != 1)
	{
		ADD_FAILURE() << path.filename() << ": holds " << commands.size() << " commands, not one";
		return nullptr;
	}
	EXPECT_EQ(GetKeywordText(commands.front()->GetType()), path.stem().string())
	    << path.filename() << ": the file is named after another type";
	return std::move(commands.front());
}

// The sample game for the whole suite, started once and saved, so that every command
// runs on a fresh copy of the same state.
class CommandsFixture : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pFolder = new CTempFolder("zorv-commands");
		s_pGame = new SampleGame::CSampleGame(SampleGame::CopyData(*s_pFolder));
		ASSERT_TRUE(s_pGame->IsLoaded());
		ASSERT_TRUE(s_pGame->StartNew());
		s_SavePath = (s_pFolder->GetPath() / "start.sav").string();
		s_pGame->Save(s_SavePath);
		ASSERT_TRUE(s_pGame->Load(s_SavePath));
		s_StartSave = Save();
	}
	static void TearDownTestSuite()
	{
		delete s_pGame;
		s_pGame = nullptr;
		delete s_pFolder;
		s_pFolder = nullptr;
	}
	void SetUp() override { ASSERT_TRUE(s_pGame->Load(s_SavePath)); }

	static CCountry& Country(const char* tag)
	{
		return *CCountryDataBase::GetInstance().FindTag(CString(tag)).GetCountry();
	}
	static CCountryTag Tag(const char* tag) { return CCountryDataBase::GetInstance().FindTag(CString(tag)); }
	static std::string Save() { return s_pGame->Save((s_pFolder->GetPath() / "after.sav").string()); }

	static CTempFolder* s_pFolder;
	static SampleGame::CSampleGame* s_pGame;
	static std::string s_SavePath;
	// The start loaded and saved again: what a command that changes nothing leaves.
	static std::string s_StartSave;
};

CTempFolder* CommandsFixture::s_pFolder = nullptr;
SampleGame::CSampleGame* CommandsFixture::s_pGame = nullptr;
std::string CommandsFixture::s_SavePath;
std::string CommandsFixture::s_StartSave;

using CommandsTable = CommandsFixture;

// The commands that the fixtures hold in a form the fresh sample game takes; the others
// name objects (queued items, convoys, deployments) that only a running game has.
const std::set<std::string> EXECUTABLE_ON_THE_SAMPLE_GAME = {
    "constructbuilding",  "buildunit",          "construct_single_unit", "construct_convoy",
    "create_unit",        "create_convoy",      "auto_supply_convoy",    "auto_resource_convoy",
    "auto_maintain_convoy", "change_investment", "change_leadership",    "start_research",
    "stop_research",      "change_tech_priority",
    "spy_priority",       "spy_mission",        "changefog",             "change_minister",
    "change_law",         "mobilize",           "change_occupation_policy",
    "set_country_flag",   "set_variable",       "change_province_name",  "choose_victory_conditions",
    "alter_theatre_command", "add_theatre_command", "remove_theatre_command", "change_template",
    "set_allied_objective"};

TEST_F(CommandsTable, EveryWrittenFormReadsBackToTheSameBytes)
{
	const std::vector<fs::path> files = FilesIn(FIXTURES);
	ASSERT_FALSE(files.empty());
	for (const fs::path& path : files)
	{
		SCOPED_TRACE(path.filename().string());
		const std::string text = ReadWholeFile(path);
		std::unique_ptr<CCommand> command = ReadFixture(path);
		if (!command)
			continue;
		EXPECT_EQ(TextOf(*command), text) << "text read and written again";
		CBlob binary;
		command->Serialise(binary);
		std::unique_ptr<CCommand> back(ReadCommandFromBlob(binary, CString("peer")));
		ASSERT_NE(back, nullptr) << "the binary form names no command";
		EXPECT_EQ(TextOf(*back), text) << "through the binary form";
		std::unique_ptr<CCommand> clone(command->Clone(CString("clone")));
		EXPECT_EQ(TextOf(*clone), text) << "cloned";
		EXPECT_EQ(clone->GetType(), command->GetType());
	}
}

TEST_F(CommandsTable, RefusedFormsFailIsValid)
{
	const std::vector<fs::path> files = FilesIn(FIXTURES / "bad");
	ASSERT_FALSE(files.empty());
	for (const fs::path& path : files)
	{
		SCOPED_TRACE(path.filename().string());
		std::vector<std::string> unknown;
		std::vector<std::unique_ptr<CCommand>> commands =
		    ReadCommands(ReadWholeFile(path), path.filename().string(), unknown);
		for (const std::string& keyword : unknown)
			ADD_FAILURE() << path.filename() << ": no command is registered under '" << keyword << "'";
		EXPECT_FALSE(commands.empty()) << "a file of refused forms holds none";
		for (size_t i = 0; i < commands.size(); ++i)
		{
			EXPECT_EQ(GetKeywordText(commands[i]->GetType()), path.stem().string()) << "command " << i + 1;
			EXPECT_FALSE(commands[i]->IsValid()) << "command " << i + 1 << " of the file is taken:\n"
			                                     << TextOf(*commands[i]);
		}
	}
}

TEST_F(CommandsTable, EveryCommandRunsTheSameOnTwoEqualGames)
{
	for (const fs::path& path : FilesIn(FIXTURES))
	{
		SCOPED_TRACE(path.filename().string());
		std::string saves[2];
		bool valid[2] = {false, false};
		for (int run = 0; run < 2; ++run)
		{
			ASSERT_TRUE(s_pGame->Load(s_SavePath));
			std::unique_ptr<CCommand> command = ReadFixture(path);
			if (!command)
				break;
			valid[run] = command->IsValid();
			if (valid[run])
				command->Execute();
			saves[run] = Save();
		}
		EXPECT_EQ(valid[0], valid[1]);
		EXPECT_TRUE(saves[0] == saves[1]) << "the two games differ after the command";
		if (EXECUTABLE_ON_THE_SAMPLE_GAME.count(path.stem().string()) != 0)
		{
			EXPECT_TRUE(valid[0]) << "refused on the sample game";
			EXPECT_FALSE(saves[0] == s_StartSave) << "the command changed nothing";
		}
	}
}

using CommandsScenarios = CommandsFixture;

// The command through IsValid and Execute, as the session runs it; false when refused.
bool Execute(CCommand&& command)
{
	if (!command.IsValid())
		return false;
	command.Execute();
	return true;
}

TEST_F(CommandsScenarios, TwoBuildingOrdersForOneProvinceGiveOneItemWithinTheMaximum)
{
	CCountry& germany = Country("GER");
	const CBuilding* industry = CBuildingDataBase::GetInstance().FindBuilding(CString("industry"));
	ASSERT_NE(industry, nullptr);
	const int capital = germany.GetCapitalId();
	const CProvinceBuilding* entry = CProvince::FindById(capital)->GetBuilding(*industry);
	const int built = entry != nullptr ? entry->GetMax().GetRaw() / 1000 : 0;
	const int room = industry->GetMaxLevel() - built;
	ASSERT_GT(room, 1);
	const int queued = germany.GetConstructions().GetSize();
	ASSERT_TRUE(Execute(CConstructBuildingCommand(germany.GetTag(), industry, capital, 1)));
	ASSERT_TRUE(Execute(CConstructBuildingCommand(germany.GetTag(), industry, capital, room + 5)));
	ASSERT_EQ(germany.GetConstructions().GetSize(), queued + 1) << "the second order joins the first";
	CConstruction* item = germany.GetConstructions().GetTail()->GetData();
	EXPECT_EQ(item->GetSize(), room) << "built plus queued stays within max_level";
	EXPECT_EQ(item->GetProvinceId(), capital);
	// Refused: no levels, a province outside the map, the null building.
	EXPECT_FALSE(CConstructBuildingCommand(germany.GetTag(), industry, capital, 0).IsValid());
	EXPECT_FALSE(CConstructBuildingCommand(germany.GetTag(), industry, 1 << 20, 1).IsValid());
	EXPECT_FALSE(CConstructBuildingCommand(germany.GetTag(), CBuildingDataBase::GetInstance().GetBuildingAt(0), capital, 1).IsValid());
}

TEST_F(CommandsScenarios, PriorityMovesAndCancellingADivisionGivesItsManpowerBack)
{
	CCountry& germany = Country("GER");
	const CSubUnitDefinition* infantry = GetSubUnitDataBase().FindByKey(CString("infantry_brigade"));
	ASSERT_NE(infantry, nullptr);
	germany.ChangeManpower(CFixedPoint(500));
	const CFixedPoint before = germany.GetManpower();
	CConstructUnitCommand order(germany.GetTag(), {infantry, infantry, infantry}, germany.GetCapitalId(), 2, false,
	                            CCountryTag(), CID());
	const CID id = order.GetConstructionId();
	ASSERT_TRUE(Execute(std::move(order)));
	auto* division = dynamic_cast<CMilitaryConstruction*>(FindObjectById(id));
	ASSERT_NE(division, nullptr);
	EXPECT_EQ(division->GetBrigades().size(), 3u);
	EXPECT_EQ(division->GetSize(), 2);
	const CFixedPoint perUnit = division->GetManpower();
	EXPECT_GT(perUnit.GetRaw(), 0);
	EXPECT_EQ(germany.GetManpower().GetRaw(), before.GetRaw() - 2 * perUnit.GetRaw()) << "amount x the three brigades";

	// A convoy order behind it; the division moves to the end, and back to the top.
	CConstructConvoyCommand convoys(germany.GetTag(), false, 3);
	const CID convoyId = convoys.GetId();
	ASSERT_TRUE(Execute(std::move(convoys)));
	ASSERT_EQ(germany.GetConstructions().GetTail()->GetData()->GetId(), convoyId);
	ASSERT_TRUE(Execute(CChangePriorityCommand(germany.GetTag(), id, 2)));
	EXPECT_EQ(germany.GetConstructions().GetTail()->GetData(), division);
	ASSERT_TRUE(Execute(CChangePriorityCommand(germany.GetTag(), id, 1)));
	EXPECT_EQ(germany.GetConstructions().GetTail()->GetData(), division) << "the last one stays last";
	ASSERT_TRUE(Execute(CChangePriorityCommand(germany.GetTag(), id, -2)));
	EXPECT_EQ(germany.GetConstructions().GetHead()->GetData(), division);
	ASSERT_TRUE(Execute(CChangePriorityCommand(germany.GetTag(), id, -1)));
	EXPECT_EQ(germany.GetConstructions().GetHead()->GetData(), division) << "the first one stays first";

	// Another country's queue item is no item of this country's queue.
	EXPECT_FALSE(CCancelUnitConstructionCommand(Tag("ENG"), id).IsValid());
	EXPECT_FALSE(CChangePriorityCommand(Tag("ENG"), id, -2).IsValid());
	// Cancelled: size x the manpower of one unit comes back.
	division->SetSize(1);
	const CFixedPoint queued = germany.GetManpower();
	ASSERT_TRUE(Execute(CCancelUnitConstructionCommand(germany.GetTag(), id)));
	EXPECT_EQ(germany.GetManpower().GetRaw(), queued.GetRaw() + perUnit.GetRaw());
	EXPECT_EQ(FindObjectById(id), nullptr);
	EXPECT_FALSE(CCancelUnitConstructionCommand(germany.GetTag(), id).IsValid()) << "gone";
	// Refused: no division, no brigade.
	EXPECT_FALSE(CConstructUnitCommand(germany.GetTag(), {infantry}, 0, 0, false, CCountryTag(), CID()).IsValid());
	EXPECT_FALSE(CConstructUnitCommand(germany.GetTag(), {}, 0, 1, false, CCountryTag(), CID()).IsValid());
}

TEST_F(CommandsScenarios, ConvoyShipsMoveBetweenThePoolsAndTheConvoy)
{
	CCountry& germany = Country("GER");
	CProvince* start = CProvince::FindById(13);
	CProvince* end = CProvince::FindById(germany.GetCapitalId());
	ASSERT_TRUE(start != nullptr && end != nullptr);
	germany.CreateConvoy(NextReferenceId().id, *start, *end, false);
	CConvoy& convoy = *germany.GetConvoys().GetTail()->GetData();
	convoy.SetTransports(3);
	convoy.SetEscorts(2);
	germany.AddEscorts(1 - germany.GetIdleEscorts());
	const int transports = germany.GetIdleTransports();

	ASSERT_TRUE(Execute(CChangeEscortsInConvoyCommand(convoy, 1)));
	EXPECT_EQ(convoy.GetEscorts(), 3);
	EXPECT_EQ(germany.GetIdleEscorts(), 0);
	EXPECT_FALSE(CChangeEscortsInConvoyCommand(convoy, 1).IsValid()) << "the pool is empty";
	EXPECT_FALSE(CChangeEscortsInConvoyCommand(convoy, INT32_MIN).IsValid());
	ASSERT_TRUE(Execute(CChangeEscortsInConvoyCommand(convoy, -1)));
	ASSERT_TRUE(Execute(CChangeTransportsInConvoyCommand(convoy, -3)));
	EXPECT_EQ(convoy.GetTransports(), 0) << "every transport taken, the convoy stays";
	ASSERT_TRUE(Execute(CChangeTransportsInConvoyCommand(convoy, 3)));

	ASSERT_TRUE(Execute(CChangeResourcesInConvoyCommand(convoy, {1, 0, 0, 1, 0, 0, 1})));
	EXPECT_TRUE(convoy.Carries(0));
	EXPECT_FALSE(convoy.Carries(4));
	EXPECT_TRUE(convoy.Carries(6));

	const int escorts = germany.GetIdleEscorts();
	const CID id = convoy.GetId();
	ASSERT_TRUE(Execute(CCancelConvoyCommand(convoy)));
	EXPECT_EQ(germany.GetIdleTransports(), transports + 3);
	EXPECT_EQ(germany.GetIdleEscorts(), escorts + 2);
	EXPECT_EQ(FindObjectById(id), nullptr);
	EXPECT_FALSE(CCancelConvoyCommand().IsValid());

	// A convoy belongs to the start province's controller; the switches flip twice back.
	const bool supply = germany.IsAutoSupplyingConvoys();
	ASSERT_TRUE(Execute(CToggleAutoSupplyConvoysCommand(germany.GetTag())));
	EXPECT_NE(germany.IsAutoSupplyingConvoys(), supply);
	ASSERT_TRUE(Execute(CToggleAutoSupplyConvoysCommand(germany.GetTag())));
	EXPECT_EQ(germany.IsAutoSupplyingConvoys(), supply);
	const int before = germany.GetConvoys().GetSize();
	ASSERT_TRUE(Execute(CCreateConvoyCommand(13, germany.GetCapitalId(), true)));
	EXPECT_EQ(germany.GetConvoys().GetSize(), before + 1);
	EXPECT_FALSE(CCreateConvoyCommand(-1, 13, true).IsValid());
	EXPECT_FALSE(CCreateConvoyCommand(13, 1 << 20, true).IsValid());
}

TEST_F(CommandsScenarios, SliderSharesAndTheResearchList)
{
	CCountry& germany = Country("GER");
	const CCountryTag ger = germany.GetTag();
	ASSERT_TRUE(Execute(CChangeInvestmentCommand(ger, {CFixedPoint64(3), CFixedPoint64(1), CFixedPoint64(0),
	                                               CFixedPoint64(0), CFixedPoint64(0)})));
	std::vector<int64_t> shares;
	for (const CDistributionSetting* slider : germany.GetDistribution())
		shares.push_back(slider->GetValue().GetRaw());
	EXPECT_EQ(shares, (std::vector<int64_t>{24576, 8192, 0, 0, 0}));
	// The script weights: four equal and a zero; a negative one counts 0.
	CChangeInvestmentCommand weights(ger, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f);
	std::vector<int64_t> raw;
	for (const CFixedPoint64& share : weights.GetShares())
		raw.push_back(share.GetRaw());
	EXPECT_EQ(raw, (std::vector<int64_t>{8192, 8192, 8192, 8192, 0}));
	EXPECT_EQ(CChangeLeadershipCommand(ger, -5.0f, 1.0f, 1.0f, 1.0f).GetShares().front().GetRaw(), 0);
	// Refused: all 0, too few, a share above the whole.
	EXPECT_FALSE(CChangeInvestmentCommand(ger, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f).IsValid());
	EXPECT_FALSE(CChangeLeadershipCommand(ger, {CFixedPoint64(1)}).IsValid());
	ASSERT_TRUE(Execute(CChangeLeadershipCommand(ger, {CFixedPoint64(1), CFixedPoint64(0), CFixedPoint64(0), CFixedPoint64(1)})));
	EXPECT_EQ(germany.GetLeadershipDistribution()[3]->GetValue().GetRaw(), 16384);

	// Two technologies the country may research, started, moved and stopped.
	std::vector<const CTechnology*> open;
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	for (int index = 1; index < technologies.GetNumberOfTechnologies() && open.size() < 2; ++index)
	{
		const CTechnology& technology = technologies.GetTechnologyByIndex(index);
		if (!germany.GetResearch().Contains(index) && technology.CanResearch(ger))
			open.push_back(&technology);
	}
	ASSERT_EQ(open.size(), 2u);
	ASSERT_TRUE(Execute(CStartResearchCommand(ger, open[0])));
	ASSERT_TRUE(Execute(CStartResearchCommand(ger, open[1])));
	EXPECT_FALSE(CStartResearchCommand(ger, open[1]).IsValid()) << "already in the list";
	EXPECT_EQ(germany.GetResearch().GetTail()->GetData(), open[1]->GetIndex());
	ASSERT_TRUE(Execute(CChangeTechPriorityCommand(ger, open[1], -2)));
	EXPECT_EQ(germany.GetResearch().GetHead()->GetData(), open[1]->GetIndex());
	ASSERT_TRUE(Execute(CChangeTechPriorityCommand(ger, open[1], -1)));
	EXPECT_EQ(germany.GetResearch().GetHead()->GetData(), open[1]->GetIndex()) << "the first stays first";
	ASSERT_TRUE(Execute(CStopResearchCommand(ger, open[1])));
	EXPECT_FALSE(germany.GetResearch().Contains(open[1]->GetIndex()));
	EXPECT_FALSE(CStopResearchCommand(ger, open[1]).IsValid()) << "not in the list";
	EXPECT_FALSE(CStartResearchCommand(ger, nullptr).IsValid()) << "an unknown key leaves no technology";
}

TEST_F(CommandsScenarios, AnArmyIsMadeInItsProvinceAndANavyWithoutABase)
{
	// The computer's lists that hear of new units, in the order they are told.
	class CRecorder : public CAISubscriber
	{
	public:
		void OnArmyAdded(CUnit&) override { m_Events.push_back(AI_EVENT_ARMY_ADDED); }
		void OnNavyAdded(CUnit&) override { m_Events.push_back(AI_EVENT_NAVY_ADDED); }
		void OnArmyCreated(CUnit&) override { m_Events.push_back(AI_EVENT_ARMY_CREATED); }
		void OnNavyCreated(CUnit&) override { m_Events.push_back(AI_EVENT_NAVY_CREATED); }
		void OnAirCreated(CUnit&) override { m_Events.push_back(AI_EVENT_AIR_CREATED); }
		std::vector<int> m_Events;
	} recorder;
	for (int event : {AI_EVENT_ARMY, AI_EVENT_NAVY, AI_EVENT_ARMY_CREATED, AI_EVENT_NAVY_CREATED, AI_EVENT_AIR_CREATED})
		RegisterAISubscriber(event, &recorder);
	CCountry& germany = Country("GER");
	const int units = germany.GetUnits().GetSize();
	const CID army = MakeNewId();
	ASSERT_TRUE(Execute(CCreateUnitCommand(germany.GetTag(), army, germany.GetCapitalId(), CCreateUnitCommand::ARMY, false, 13)));
	const CID navy = MakeNewId();
	ASSERT_TRUE(Execute(CCreateUnitCommand(germany.GetTag(), navy, 13, CCreateUnitCommand::NAVY, false, -1)));
	EXPECT_EQ(germany.GetUnits().GetSize(), units + 2);
	for (int event : {AI_EVENT_ARMY, AI_EVENT_NAVY, AI_EVENT_ARMY_CREATED, AI_EVENT_NAVY_CREATED, AI_EVENT_AIR_CREATED})
		UnregisterAISubscriber(event, &recorder);
	EXPECT_EQ(recorder.m_Events, (std::vector<int>{6, 0, 7, 3}));
	auto* made = dynamic_cast<CUnit*>(FindObjectById(army));
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(made->GetLocation(), germany.GetCapitalId());
	EXPECT_EQ(made->GetOwner(), germany.GetTag());
	EXPECT_FALSE(made->GetName().IsEmpty());
	EXPECT_FALSE(CCreateUnitCommand(germany.GetTag(), army, 13, CCreateUnitCommand::ARMY, false, -1).IsValid())
	    << "the id is taken";
	EXPECT_FALSE(CCreateUnitCommand(germany.GetTag(), MakeNewId(), 13, 3, false, -1).IsValid()) << "no such type";
	EXPECT_FALSE(CDeployUnitCommand(germany.GetTag(), army, CID(), 13).IsValid()) << "a unit is no deployment";
}

// A building waiting for placement: next to a unit it stays in the queue; in a province
// it may go to, it is built there and leaves the queue; another country's cannot place it.
TEST_F(CommandsScenarios, ABuildingDeploymentGoesToAProvinceNotToAUnit)
{
	CCountry& germany = Country("GER");
	const int capital = germany.GetCapitalId();
	const CBuilding* industry = CBuildingDataBase::GetInstance().FindBuilding(CString("industry"));
	auto* deployment = new CBuildingDeployment(germany.GetTag());
	deployment->SetBuilding(industry);
	const CID id = MakeNewId();
	deployment->SetId(id);
	germany.AddDeployment(deployment);
	const CID army = MakeNewId();
	ASSERT_TRUE(Execute(CCreateUnitCommand(germany.GetTag(), army, capital, CCreateUnitCommand::ARMY, false, -1)));

	ASSERT_TRUE(Execute(CDeployUnitCommand(germany.GetTag(), id, army, capital)));
	EXPECT_TRUE(germany.GetDeploymentQueue().Contains(deployment)) << "a building is not placed next to a unit";
	EXPECT_FALSE(CDeployUnitCommand(Tag("ENG"), id, CID(), capital).IsValid()) << "not England's queue";
	EXPECT_FALSE(CDeployUnitCommand(germany.GetTag(), id, CID(), 1 << 20).IsValid());

	const CProvinceBuilding* entry = CProvince::FindById(capital)->GetBuilding(*industry);
	const int built = entry != nullptr ? entry->GetMax().GetRaw() / 1000 : 0;
	ASSERT_TRUE(Execute(CDeployUnitCommand(germany.GetTag(), id, CID(), capital)));
	EXPECT_EQ(FindObjectById(id), nullptr) << "placed and gone";
	EXPECT_EQ(CProvince::FindById(capital)->GetBuilding(*industry)->GetMax().GetRaw() / 1000, built + 1);
}

// Through the single machine's session, as the headless run posts them: every command is
// judged when its turn comes, as on a host. A convoy of no ships and the second cancel of
// one queued item are each skipped with the session's line; the first cancel is taken.
TEST_F(CommandsScenarios, TheSessionSkipsARefusedOrder)
{
	CSessionParameters parameters;
	parameters.m_SessionName = "Local";
	parameters.m_AddressText = "localhost";
	parameters.m_Mode = SESSION_MODE_LOCAL;
	CSession session(parameters);
	CCountry& germany = Country("GER");
	const int queued = germany.GetConstructions().GetSize();
	CConstructConvoyCommand order(germany.GetTag(), true, 2);
	const CID id = order.GetId();
	ASSERT_TRUE(Execute(std::move(order)));
	CCapturedLog log;
	session.PostCommand(std::make_unique<CConstructConvoyCommand>(germany.GetTag(), true, 0));
	session.PostCommand(std::make_unique<CCancelUnitConstructionCommand>(germany.GetTag(), id));
	session.PostCommand(std::make_unique<CCancelUnitConstructionCommand>(germany.GetTag(), id));
	for (int round = 0; round < 10; ++round)
		session.Update();
	EXPECT_EQ(germany.GetConstructions().GetSize(), queued);
	EXPECT_EQ(log.Count(LOG_MESSAGING_DEBUG, "Atempted to execute invalid order with"), 2);
}

// The dated command file of the headless run: its commands in file order with their
// dates, each taken on the sample game; a bad date and an unknown command are reported
// with the file and line and skipped whole.
TEST_F(CommandsScenarios, TheDayOneCommandFileReadsInOrderAndEveryCommandIsTaken)
{
	std::vector<SDatedCommand> commands;
	std::vector<CString> errors;
	const fs::path dayOne = fs::path(ZORV_FIXTURES).parent_path() / "e2e" / "commands_day_one.txt";
	ASSERT_TRUE(ReadDatedCommandFile(CString(dayOne.string().c_str()), commands, errors));
	for (const CString& error : errors)
		ADD_FAILURE() << error.GetStdString();
	ASSERT_GE(commands.size(), 6u);
	EXPECT_EQ(commands.front().m_Date.ToString(), CString("1936.1.1.0"));
	EXPECT_EQ(commands.back().m_Date.ToString(), CString("1936.1.5.12"));
	for (SDatedCommand& entry : commands)
	{
		SCOPED_TRACE(TextOf(*entry.m_pCommand));
		EXPECT_TRUE(entry.m_pCommand->IsValid() || entry.m_Date.ToString() != CString("1936.1.1.0"));
		if (entry.m_pCommand->IsValid())
			entry.m_pCommand->Execute();
	}

	const fs::path bad = s_pFolder->GetPath() / "bad.txt";
	std::ofstream(bad) << "# a comment\n1936.1.1 = {\n\tno_such_command = { a = { b = 1 } }\n"
	                      "\tauto_supply_convoy = { country = \"GER\" }\n}\nsoon = { auto_supply_convoy = { } }\n";
	commands.clear();
	errors.clear();
	ASSERT_TRUE(ReadDatedCommandFile(CString(bad.string().c_str()), commands, errors));
	ASSERT_EQ(commands.size(), 1u) << "the entry after the unknown one is read";
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_NE(errors[0].GetStdString().find("bad.txt:3: unknown command 'no_such_command'"), std::string::npos) << errors[0].GetStdString();
	EXPECT_NE(errors[1].GetStdString().find("bad.txt:6: 'soon' is no date"), std::string::npos) << errors[1].GetStdString();
	EXPECT_FALSE(ReadDatedCommandFile(CString((s_pFolder->GetPath() / "none.txt").string().c_str()), commands, errors));
}

// A host and a client on loopback: the client's machine plays England, the host's Germany.
TEST_F(CommandsScenarios, ACommandForACountryItsMachineDoesNotPlayIsRefusedOnEveryMachine)
{
	CCurrentGameState* state = GetCurrentGameState();
	CSessionParameters hostParameters;
	hostParameters.m_SessionName = "Host";
	hostParameters.m_AddressText = "127.0.0.1";
	hostParameters.m_Mode = SESSION_MODE_HOST;
	hostParameters.m_Port = 0;
	CSession host(hostParameters);
	static_cast<CHostTransport*>(host.GetTransport())->SetServiceTimeout(0);
	CSessionParameters clientParameters = hostParameters;
	clientParameters.m_SessionName = "Client";
	clientParameters.m_Mode = SESSION_MODE_CLIENT;
	clientParameters.m_Port = host.GetPort();
	CSession client(clientParameters);
	auto* channel = static_cast<CClientTransport*>(client.GetTransport());
	channel->SetServiceTimeout(0);
	auto pump = [&](const std::function<bool()>& done) {
		for (int round = 0; round < 20000 && !done(); ++round)
		{
			host.Update();
			client.Update();
		}
		return done();
	};
	channel->BeginConnect();
	ASSERT_TRUE(pump([&] { return client.GetState() == CSession::STATE_GAME_STATE_RECEIVED; }));
	client.Synchronise();

	state->SetHostMachineId(1);
	CHuman hostPlayer("host", 1);
	hostPlayer.SetTag(Tag("GER"));
	state->AddPlayer(hostPlayer);
	CHuman remote("remote", 2);
	remote.SetTag(Tag("ENG"));
	state->AddPlayer(remote);

	auto share = [&](const char* tag) { return Country(tag).GetDistribution()[1]->GetValue().GetRaw(); };
	const int64_t germany = share("GER");
	const int64_t italy = share("ITA");
	const std::vector<CFixedPoint64> all = {CFixedPoint64(0), CFixedPoint64(1), CFixedPoint64(0), CFixedPoint64(0),
	                                        CFixedPoint64(0)};
	CCapturedLog log;
	client.PostCommand(std::make_unique<CChangeInvestmentCommand>(Tag("GER"), all));
	client.PostCommand(std::make_unique<CChangeInvestmentCommand>(Tag("ITA"), all));
	client.PostCommand(std::make_unique<CChangeInvestmentCommand>(Tag("ENG"), all));
	// The host checks what a client sends when it arrives and relays it all the same, so
	// that every machine refuses it at its place in the stream (three refusals a command:
	// on arrival at the host, then on each of the two machines); the one for England is
	// carried out.
	ASSERT_TRUE(pump([&] { return share("ENG") == 32768 && log.Count(LOG_ERROR, "refused: machine 2") >= 6; }));
	EXPECT_EQ(share("GER"), germany) << "the client's machine does not play Germany";
	EXPECT_EQ(share("ITA"), italy) << "nor the computer's Italy";
	EXPECT_EQ(log.Count(LOG_ERROR, "refused: machine 2"), 6);
	// The host may act for the computer's countries.
	host.PostCommand(std::make_unique<CChangeInvestmentCommand>(Tag("ITA"), all));
	ASSERT_TRUE(pump([&] { return share("ITA") == 32768; }));
	state->RemovePlayer(remote);
	state->RemovePlayer(hostPlayer);
}

}  // namespace
