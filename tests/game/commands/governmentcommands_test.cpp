// The commands that steer spies, change a form of government, make vassals and free
// governments in exile, and change ministers, laws, mobilisation and occupation policies,
// on the sample game of data/ with Germany played here.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../diplomacy/actiontesthelpers.h"
#include "../gamestate/samplegame.h"

#include "commands/espionagecommands.h"
#include "commands/governmentcommands.h"
#include "commands/policycommands.h"
#include "commands/vassalcommands.h"
#include "country/country.h"
#include "defs/directorysettings.h"
#include "defs/modifierdatabase.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "country/construction.h"
#include "defs/goodspool.h"
#include "gamestate/gamestart.h"
#include "history/countryhistory.h"
#include "map/province.h"
#include "net/enetclient.h"
#include "net/enethost.h"
#include "net/session.h"
#include "politics/government.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/occupationpolicy.h"
#include "politics/spypresence.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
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
CCountryTag GovernmentCommandsTag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(CString(text));
}

CCountry& GovernmentCommandsCountry(const char* text)
{
	return *GovernmentCommandsTag(text).GetCountry();
}

std::string GovernmentCommandsTextOf(const CCommand& command)
{
	return WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(command.GetType(), command); });
}

// Every command of the text, made by the factory from its type keyword and read.
std::vector<std::unique_ptr<CCommand>> GovernmentCommandsReadCommands(const std::string& text)
{
	CMemorySource source(text);
	CCommandFactory factory;
	CList<CCommand*> list;
	ReadCommandList(source.Reader(), factory, list);
	std::vector<std::unique_ptr<CCommand>> commands;
	for (CCommand* command : list)
		commands.emplace_back(command);
	return commands;
}

std::unique_ptr<CCommand> ThroughTheStream(const CCommand& command)
{
	std::vector<std::unique_ptr<CCommand>> commands = GovernmentCommandsReadCommands(GovernmentCommandsTextOf(command));
	EXPECT_EQ(commands.size(), 1u);
	return commands.empty() ? nullptr : std::move(commands.front());
}

// Valid commands are executed as the session does: checked first.
bool Executed(CCommand& command)
{
	if (!command.IsValid())
		return false;
	command.Execute();
	return true;
}

std::string FileText(const std::filesystem::path& path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

std::filesystem::path FixtureFile(const char* folder, const char* type)
{
	return std::filesystem::path(ZORV_FIXTURES) / folder / (std::string(type) + ".txt");
}

const char* const GOVERNMENT_COMMANDS_TYPES[] = {"spy_priority", "spy_mission", "changefog", "createvassal", "liberate_country",
                             "change_minister", "change_law", "mobilize", "change_occupation_policy"};

// One sample game for the whole suite, Germany played on this machine; the tests change
// different countries or put back what they change.
class GovernmentCommands : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		CDirectorySettings::Create();
		s_pFolder = new CTempFolder("zorv-government-commands");
		s_pGame = new SampleGame::CSampleGame(SampleGame::CopyData(*s_pFolder));
		ASSERT_TRUE(s_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
	}
	static void TearDownTestSuite()
	{
		delete s_pGame;
		s_pGame = nullptr;
		delete s_pFolder;
		s_pFolder = nullptr;
		CDirectorySettings::DestroyInstance();
	}
	void SetUp() override { ASSERT_EQ(GetCurrentGameState()->GetPlayerTag(), GovernmentCommandsTag("GER")); }

	// A peace-time cut of the reserves to half their strength, as a law or a policy could
	// give it; the test that adds it takes it away again.
	static const CStaticModifier* AddReserveCut(CCountry& country)
	{
		CStaticModifierDataBase& modifiers = CStaticModifierDataBase::GetInstance();
		if (modifiers.GetModifier(CString("test_reserve_cut")) == nullptr)
		{
			CMemorySource source("test_reserve_cut = { reserves_penalty_size = -0.5 }\n");
			modifiers.Load(source.Reader());
		}
		country.AddTimedModifier(CString("test_reserve_cut"), -1);
		return modifiers.GetModifier(CString("test_reserve_cut"));
	}

	static SampleGame::CSampleGame* s_pGame;
	static CTempFolder* s_pFolder;
};
SampleGame::CSampleGame* GovernmentCommands::s_pGame = nullptr;
CTempFolder* GovernmentCommands::s_pFolder = nullptr;
}  // namespace

// The written forms of tests/fixtures/commands: read by the factory and written again they
// are the same bytes, in text and in binary, and a clone writes them too; the bad ones
// are all refused.
TEST_F(GovernmentCommands, WrittenFormsGoThroughTheStreamUnchanged)
{
	for (const char* type : GOVERNMENT_COMMANDS_TYPES)
	{
		SCOPED_TRACE(type);
		const std::string text = FileText(FixtureFile("commands", type));
		std::vector<std::unique_ptr<CCommand>> good = GovernmentCommandsReadCommands(text);
		ASSERT_EQ(good.size(), 1u);
		EXPECT_EQ(GetKeywordText(good[0]->GetType()), std::string(type));
		EXPECT_EQ(GovernmentCommandsTextOf(*good[0]), text);
		// A country to release and a government in exile are made by their own tests.
		const bool startState = std::string(type) != "createvassal" && std::string(type) != "liberate_country";
		EXPECT_EQ(good[0]->IsValid(), startState);
		std::unique_ptr<CCommand> clone(good[0]->Clone(CString()));
		EXPECT_EQ(GovernmentCommandsTextOf(*clone), text);
		CBlob blob;
		good[0]->Serialise(blob);
		std::unique_ptr<CCommand> binary(ReadCommandFromBlob(blob, CString("peer")));
		ASSERT_NE(binary, nullptr);
		EXPECT_EQ(GovernmentCommandsTextOf(*binary), text);

		const std::string bad = FileText(FixtureFile("commands/bad", type));
		std::vector<std::unique_ptr<CCommand>> refused = GovernmentCommandsReadCommands(bad);
		EXPECT_FALSE(refused.empty());
		for (const std::unique_ptr<CCommand>& command : refused)
			EXPECT_FALSE(command->IsValid()) << GovernmentCommandsTextOf(*command);
	}
}

// A command stamped by a machine that plays none of the countries is refused, whichever
// class; the same command made here passes.
TEST_F(GovernmentCommands, OnlyTheMachineOfTheActingCountrySendsIt)
{
	CGovernment* government = CGovernmentDataBase::GetInstance().FindGovernment(CString("fascist_republic"));
	ASSERT_NE(government, nullptr);
	std::vector<std::unique_ptr<CCommand>> commands;
	commands.emplace_back(new CChangeSpyPriority(GovernmentCommandsTag("GER"), GovernmentCommandsTag("FRA"), 2));
	commands.emplace_back(new CChangeSpyMission(GovernmentCommandsTag("GER"), GovernmentCommandsTag("FRA"), SPYMISSION_TECH));
	commands.emplace_back(new CChangeFoG(GovernmentCommandsTag("ITA"), government));
	// A country at peace in every order of the suite: Italy released as Germany's vassal
	// joins Germany's war, and a country at war cannot mobilise.
	commands.emplace_back(new CToggleMobilizationCommand(GovernmentCommandsTag("USA"), !GovernmentCommandsCountry("USA").IsMobilized()));
	commands.emplace_back(new CChangeOccupationPolicyCommand(GovernmentCommandsTag("GER"), GovernmentCommandsTag("FRA"), nullptr));
	for (const std::unique_ptr<CCommand>& command : commands)
	{
		SCOPED_TRACE(GetKeywordText(command->GetType()));
		EXPECT_TRUE(command->IsValid());
		CCapturedLog log;
		command->SetSenderMachine(5);
		EXPECT_FALSE(command->IsValid());
		EXPECT_EQ(log.Count(LOG_ERROR, "refused: machine 5"), 1);
		// The stamp survives a clone, as the session's transports clone what they carry.
		std::unique_ptr<CCommand> clone(command->Clone(CString()));
		EXPECT_FALSE(clone->IsValid());
	}
}

TEST_F(GovernmentCommands, SpyPriorityAndMissionTakeOnlyValuesInRange)
{
	CSpyPresence& spies = *GovernmentCommandsCountry("GER").GetSpyPresence(GovernmentCommandsTag("FRA").GetIndex());
	struct SCase
	{
		const char* m_Name;
		std::unique_ptr<CCommand> m_Command;
		bool m_Valid;
	};
	SCase cases[] = {
	    {"priority 0", std::make_unique<CChangeSpyPriority>(GovernmentCommandsTag("GER"), GovernmentCommandsTag("FRA"), 0), true},
	    {"priority 3", std::make_unique<CChangeSpyPriority>(GovernmentCommandsTag("GER"), GovernmentCommandsTag("FRA"), 3), true},
	    {"priority 4", std::make_unique<CChangeSpyPriority>(GovernmentCommandsTag("GER"), GovernmentCommandsTag("FRA"), 4), false},
	    {"priority -1", std::make_unique<CChangeSpyPriority>(GovernmentCommandsTag("GER"), GovernmentCommandsTag("FRA"), -1), false},
	    {"mission 13", std::make_unique<CChangeSpyMission>(GovernmentCommandsTag("GER"), GovernmentCommandsTag("FRA"), 13), true},
	    {"mission 14", std::make_unique<CChangeSpyMission>(GovernmentCommandsTag("GER"), GovernmentCommandsTag("FRA"), 14), false},
	    {"empty actor", std::make_unique<CChangeSpyMission>(CCountryTag(), GovernmentCommandsTag("FRA"), 3), false},
	    {"unknown target", std::make_unique<CChangeSpyMission>(GovernmentCommandsTag("GER"), GovernmentCommandsTag("XYZ"), 3), false},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_Name);
		EXPECT_EQ(entry.m_Command->IsValid(), entry.m_Valid);
	}

	CChangeSpyPriority priority(GovernmentCommandsTag("GER"), GovernmentCommandsTag("FRA"), 2);
	ASSERT_TRUE(Executed(*ThroughTheStream(priority)));
	EXPECT_EQ(spies.GetPriority(), 2);
	// The country's own record is its counter-espionage at home.
	ASSERT_TRUE(Executed(*ThroughTheStream(CChangeSpyPriority(GovernmentCommandsTag("GER"), GovernmentCommandsTag("GER"), 3))));
	EXPECT_EQ(GovernmentCommandsCountry("GER").GetSpyPresence(GovernmentCommandsTag("GER").GetIndex())->GetPriority(), 3);
	EXPECT_EQ(spies.GetPriority(), 2);

	// The same mission again still moves the change date to today.
	spies.SetMission(SPYMISSION_TECH);
	spies.SetLastMissionChangeDate(CKyvDate());
	ASSERT_TRUE(Executed(*ThroughTheStream(CChangeSpyMission(GovernmentCommandsTag("GER"), GovernmentCommandsTag("FRA"), SPYMISSION_TECH))));
	EXPECT_EQ(spies.GetMission(), SPYMISSION_TECH);
	EXPECT_EQ(spies.GetLastMissionChangeDate(), GetCurrentGameState()->GetCurrentDate());
}

TEST_F(GovernmentCommands, ANewFormOfGovernmentIsRecordedAndAnnounced)
{
	CGovernment* government = CGovernmentDataBase::GetInstance().FindGovernment(CString("fascist_republic"));
	ASSERT_NE(government, nullptr);
	EXPECT_FALSE(CChangeFoG(GovernmentCommandsTag("ITA"), nullptr).IsValid());
	EXPECT_FALSE(CChangeFoG(CCountryTag(), government).IsValid());

	for (const char* tag : {"GER", "ITA"})
	{
		SCOPED_TRACE(tag);
		CCountry& country = GovernmentCommandsCountry(tag);
		CGovernment* before = const_cast<CGovernment*>(country.GetGovernment());
		ActionTest::CRecordedMessages messages;
		const int entries = static_cast<int>(country.GetHistory().GetEntries().GetSize());
		// Changing to the government the country has already still records and tells.
		for (CGovernment* next : {government, government})
			ASSERT_TRUE(Executed(*ThroughTheStream(CChangeFoG(GovernmentCommandsTag(tag), next))));
		EXPECT_EQ(country.GetGovernment(), government);
		EXPECT_EQ(static_cast<int>(country.GetHistory().GetEntries().GetSize()), entries + 2);
		const std::string expected = std::string(tag) == "GER" ? "NEWFOGWE" : "NEWFOGOTHER";
		EXPECT_EQ(messages.m_Posted, (std::vector<std::string>{expected, expected}));
		// The country's own values, then the messenger, the government and the tag again.
		const CMessageTokens& values = messages.m_Messages.front().GetValues();
		ASSERT_GE(values.size(), 4u);
		EXPECT_EQ(values.front().m_Key, "COUNTRY");
		EXPECT_EQ(values[values.size() - 3].m_Key, "MESSENGER");
		EXPECT_EQ(values[values.size() - 3].m_Value, CLocalisedText(CString("MESSAGE_HEAD_CHAN")).Format(CSettings::GetTextSettings()));
		EXPECT_EQ(values[values.size() - 2].m_Key, "FOG");
		EXPECT_EQ(values.back().m_Key, "COUNTRY");
		EXPECT_EQ(values.back().m_Value, tag);
		country.SetGovernment(before, false);
	}
}

// Italy disappears into Germany; released again as Germany's vassal it gets its cores
// back except Germany's capital and a core France holds, and takes Germany's side.
TEST_F(GovernmentCommands, AReleasedVassalGetsTheOverlordsCoresButNotItsCapital)
{
	CCurrentGameState* state = GetCurrentGameState();
	CCountry& germany = GovernmentCommandsCountry("GER");
	CCountry& italy = GovernmentCommandsCountry("ITA");
	EXPECT_FALSE(CCreateVassalCommand(GovernmentCommandsTag("ITA"), GovernmentCommandsTag("GER")).IsValid()) << "Italy exists";
	const CKyvDate today = state->GetCurrentDate();
	for (int id : std::vector<int>(italy.GetOwnedProvinces().begin(), italy.GetOwnedProvinces().end()))
		state->GetProvince(id)->SetOwnerAndController(GovernmentCommandsTag("GER"), today, true, true, true);
	ASSERT_FALSE(italy.Exists());
	// Italy's cores Germany now owns; one becomes Germany's capital, one is held by France.
	std::vector<int> cores;
	for (int id : italy.GetCoreProvinces())
		if (state->GetProvince(id)->GetOwner() == GovernmentCommandsTag("GER"))
			cores.push_back(id);
	ASSERT_GE(cores.size(), 3u);
	const int capital = cores[0];
	const int held = cores[1];
	const int previousCapital = germany.GetCapitalId();
	germany.SetCapital(capital, false);
	state->GetProvince(held)->SetController(GovernmentCommandsTag("FRA"), today, true, true, true);

	struct SCase
	{
		const char* m_Name;
		CCountryTag m_From;
		CCountryTag m_To;
	};
	const SCase refused[] = {{"empty from", CCountryTag(), GovernmentCommandsTag("GER")},
	                         {"empty to", GovernmentCommandsTag("ITA"), CCountryTag()},
	                         {"itself", GovernmentCommandsTag("GER"), GovernmentCommandsTag("GER")},
	                         {"the rebels", GovernmentCommandsTag("REB"), GovernmentCommandsTag("GER")}};
	for (const SCase& entry : refused)
	{
		SCOPED_TRACE(entry.m_Name);
		EXPECT_FALSE(CCreateVassalCommand(entry.m_From, entry.m_To).IsValid());
	}
	std::vector<int> expected(cores.begin() + 2, cores.end());
	EXPECT_EQ(CCreateVassalCommand::CollectReleasedProvinces(germany, italy), expected);
	ASSERT_TRUE(Executed(*ThroughTheStream(CCreateVassalCommand(GovernmentCommandsTag("ITA"), GovernmentCommandsTag("GER")))));
	EXPECT_TRUE(italy.Exists());
	EXPECT_EQ(state->GetProvince(capital)->GetOwner(), GovernmentCommandsTag("GER"));
	EXPECT_EQ(state->GetProvince(held)->GetOwner(), GovernmentCommandsTag("GER"));
	for (int id : expected)
		EXPECT_EQ(state->GetProvince(id)->GetOwner(), GovernmentCommandsTag("ITA")) << id;
	EXPECT_TRUE(germany.GetRelation(GovernmentCommandsTag("ITA").GetIndex())->IsOverlord());
	EXPECT_EQ(italy.GetOverlord(), GovernmentCommandsTag("GER"));
	EXPECT_EQ(italy.GetAlignmentCord().x, germany.GetAlignmentCord().x);
	EXPECT_EQ(italy.GetFaction(), germany.GetFaction());
	// Released once, it exists: the same command is refused now.
	EXPECT_FALSE(CCreateVassalCommand(GovernmentCommandsTag("ITA"), GovernmentCommandsTag("GER")).IsValid());
	germany.SetCapital(previousCapital, false);
}

// France governs from exile while England holds its provinces; freed, it gets them back,
// and a second identical command is refused.
TEST_F(GovernmentCommands, ALiberatedGovernmentGetsItsProvincesBack)
{
	CCurrentGameState* state = GetCurrentGameState();
	CCountry& france = GovernmentCommandsCountry("FRA");
	CCountry& england = GovernmentCommandsCountry("ENG");
	EXPECT_FALSE(CLiberateCountryCommand(GovernmentCommandsTag("FRA"), GovernmentCommandsTag("ENG")).IsValid()) << "not in exile";
	const CKyvDate today = state->GetCurrentDate();
	std::vector<int> owned(france.GetOwnedProvinces().begin(), france.GetOwnedProvinces().end());
	ASSERT_GE(owned.size(), 2u);
	for (int id : owned)
		state->GetProvince(id)->SetController(GovernmentCommandsTag("ENG"), today, true, true, true);
	france.SetGovernmentInExile(true);
	ASSERT_TRUE(france.IsGovernmentInExile());
	const bool oneSide = france.GetFaction() == england.GetFaction();

	ActionTest::CRecordedMessages messages;
	ASSERT_TRUE(Executed(*ThroughTheStream(CLiberateCountryCommand(GovernmentCommandsTag("FRA"), GovernmentCommandsTag("ENG")))));
	for (int id : owned)
		EXPECT_EQ(state->GetProvince(id)->GetController(), GovernmentCommandsTag("FRA")) << id;
	EXPECT_FALSE(france.IsGovernmentInExile());
	EXPECT_EQ(england.GetRelation(GovernmentCommandsTag("FRA").GetIndex())->IsOverlord(), !oneSide);
	EXPECT_FALSE(CLiberateCountryCommand(GovernmentCommandsTag("FRA"), GovernmentCommandsTag("ENG")).IsValid());
	// Germany's player sees England's deed; its own values come first.
	ASSERT_EQ(messages.m_Posted, std::vector<std::string>{"RETURN_EXILE"});
	const CMessageTokens& values = messages.m_Messages.front().GetValues();
	ASSERT_GE(values.size(), 4u);
	EXPECT_EQ(values.front().m_Value, "GER");
	EXPECT_EQ(values[values.size() - 3].m_Key, "FREE");
	EXPECT_EQ(values[values.size() - 3].m_Value, "FRA");
	EXPECT_EQ(values[values.size() - 2].m_Value, "ENG");
	EXPECT_EQ(values.back().m_Key, "FCAPITAL");
	EXPECT_FALSE(values.back().m_Value.IsEmpty());
}

TEST_F(GovernmentCommands, AMinisterOfTheCountryTakesAPosition)
{
	CCountry& germany = GovernmentCommandsCountry("GER");
	const CGovernmentPositionDataBase& positions = CGovernmentPositionDataBase::GetInstance();
	CGovernmentPosition* position = positions.GetPositionByIndex(3);
	ASSERT_TRUE(position->IsValid());
	CMinister* chosen = nullptr;
	for (CMinister* minister : germany.GetHistoricalMinisters())
		if (minister != germany.GetMinister(3) && minister->IsValid())
			chosen = minister;
	ASSERT_NE(chosen, nullptr);
	CMinister* foreign = nullptr;
	for (CMinister* minister : GovernmentCommandsCountry("ENG").GetHistoricalMinisters())
		if (!germany.GetHistoricalMinisters().Contains(minister))
			foreign = minister;
	ASSERT_NE(foreign, nullptr);
	struct SCase
	{
		const char* m_Name;
		CCountryTag m_Country;
		CMinister* m_Minister;
		CGovernmentPosition* m_Position;
	};
	const SCase refused[] = {
	    {"empty tag", CCountryTag(), chosen, position},
	    {"no minister", GovernmentCommandsTag("GER"), nullptr, position},
	    {"the null minister", GovernmentCommandsTag("GER"), &CMinister::GetNull(), position},
	    {"the null position", GovernmentCommandsTag("GER"), chosen, positions.GetPositionByIndex(0)},
	    {"another country's minister", GovernmentCommandsTag("GER"), foreign, position},
	};
	for (const SCase& entry : refused)
	{
		SCOPED_TRACE(entry.m_Name);
		EXPECT_FALSE(CChangeMinisterCommand(entry.m_Country, entry.m_Minister, entry.m_Position).IsValid());
	}

	ActionTest::CRecordedMessages messages;
	ASSERT_TRUE(Executed(*ThroughTheStream(CChangeMinisterCommand(GovernmentCommandsTag("GER"), chosen, position))));
	EXPECT_EQ(germany.GetMinister(3), chosen);
	ASSERT_EQ(messages.m_Posted, std::vector<std::string>{"MINISTER_APPOINTED"});
	EXPECT_EQ(messages.m_Messages[0].GetValues()[0].m_Value, chosen->GetName());
	// Another country's appointment is told to no one.
	CCountry& england = GovernmentCommandsCountry("ENG");
	CMinister* english = nullptr;
	for (CMinister* minister : england.GetHistoricalMinisters())
		if (minister->IsValid())
			english = minister;
	ASSERT_NE(english, nullptr);
	ASSERT_TRUE(Executed(*ThroughTheStream(CChangeMinisterCommand(GovernmentCommandsTag("ENG"), english, position))));
	EXPECT_EQ(england.GetMinister(3), english);
	EXPECT_EQ(messages.m_Posted.size(), 1u);
}

// The player's country pays for a new law, even into debt; the computer's pays nothing. A
// law whose "allow" does not hold for the country is refused.
TEST_F(GovernmentCommands, ALawCostsThePlayersCountryMoney)
{
	CLawDataBase& laws = CLawDataBase::GetInstance();
	CLaw* law = laws.FindLaw(CString("war_economy"));
	CLaw* other = laws.FindLaw(CString("volunteer_army"));
	ASSERT_NE(law, nullptr);
	ASSERT_NE(other, nullptr);
	CLaw* mobilisation = laws.FindLaw(CString("total_economic_mobilisation"));
	ASSERT_NE(mobilisation, nullptr);
	CLawGroup* group = law->GetGroup();
	struct SCase
	{
		const char* m_Name;
		CCountryTag m_Country;
		CLaw* m_Law;
		CLawGroup* m_Group;
	};
	const SCase refused[] = {
	    {"empty tag", CCountryTag(), law, group},
	    {"the null law", GovernmentCommandsTag("GER"), &CNullLaw::GetInstance(), group},
	    {"the null group", GovernmentCommandsTag("GER"), law, laws.GetLawGroup(0)},
	    {"no group", GovernmentCommandsTag("GER"), law, nullptr},
	    {"a law of another group", GovernmentCommandsTag("GER"), other, group},
	    // Its "allow" names only Germany and the Soviet Union.
	    {"a law the country may not have", GovernmentCommandsTag("ITA"), mobilisation, group},
	};
	for (const SCase& entry : refused)
	{
		SCOPED_TRACE(entry.m_Name);
		EXPECT_FALSE(CChangeLawCommand(entry.m_Country, entry.m_Law, entry.m_Group).IsValid());
	}
	EXPECT_TRUE(CChangeLawCommand(GovernmentCommandsTag("GER"), mobilisation, group).IsValid());

	for (const char* tag : {"GER", "SOV"})
	{
		SCOPED_TRACE(tag);
		CCountry& country = GovernmentCommandsCountry(tag);
		const CLaw* before = country.GetLaw(group->GetIndex());
		ActionTest::CRecordedMessages messages;
		// Into debt: the pool holds almost nothing.
		country.GetPool().Set(CGoodsPool::_MONEY_, CFixedPoint::FromRaw(1));
		const CFixedPoint cost = country.GetLawChangeCost(*law);
		const bool played = std::string(tag) == "GER";
		if (played)
			EXPECT_GT(cost, CFixedPoint::FromRaw(1));
		else
			EXPECT_EQ(cost, CFixedPoint());
		ASSERT_TRUE(Executed(*ThroughTheStream(CChangeLawCommand(GovernmentCommandsTag(tag), law, group))));
		EXPECT_EQ(country.GetLaw(group->GetIndex()), law);
		EXPECT_EQ(country.GetPool().Get(CGoodsPool::_MONEY_), CFixedPoint::FromRaw(1) - cost);
		EXPECT_EQ(messages.m_Posted, played ? std::vector<std::string>{"LAW_APPOINTED"} : std::vector<std::string>{});
		if (played)
		{
			EXPECT_EQ(messages.m_Messages[0].GetValues().back().m_Value, group->GetKey());
		}
		country.SetLaw(group->GetIndex(), const_cast<CLaw*>(before));
	}
}

// Mobilising changes no unit; demobilising cuts the reserves to their peace strength and
// sends the men home: manpower gains their build manpower x "DEMOBILIZATION_FACTOR" (0.6).
// The United States are played here for this test; England's moves are told as another's.
TEST_F(GovernmentCommands, DemobilisingRefundsTheReservesManpowerScaledByTheFactor)
{
	CCurrentGameState* state = GetCurrentGameState();
	state->SetPlayerTag(GovernmentCommandsTag("USA"));
	CCountry& usa = GovernmentCommandsCountry("USA");
	ASSERT_FALSE(usa.IsMobilized());
	ASSERT_FALSE(usa.IsAtWar());
	EXPECT_FALSE(CToggleMobilizationCommand(GovernmentCommandsTag("USA"), false).IsValid()) << "not mobilised";
	EXPECT_FALSE(CToggleMobilizationCommand(GovernmentCommandsTag("GER"), false).IsValid()) << "at war";
	EXPECT_FALSE(CToggleMobilizationCommand(CCountryTag(), true).IsValid());
	const CStaticModifier* cut = AddReserveCut(usa);
	ASSERT_NE(cut, nullptr);

	// One land brigade is a reserve; no other sub-unit is.
	CSubUnit* reserve = nullptr;
	for (CUnit* unit : usa.GetUnits())
		for (CSubUnit* subUnit : *unit)
		{
			if (reserve == nullptr && subUnit->IsRegiment())
				reserve = subUnit;
			subUnit->SetReserve(subUnit == reserve);
		}
	ASSERT_NE(reserve, nullptr);

	ActionTest::CRecordedMessages messages;
	ASSERT_TRUE(Executed(*ThroughTheStream(CToggleMobilizationCommand(GovernmentCommandsTag("USA"), true))));
	EXPECT_TRUE(usa.IsMobilized());
	EXPECT_FALSE(CToggleMobilizationCommand(GovernmentCommandsTag("USA"), true).IsValid()) << "mobilised already";
	const CFixedPoint full = reserve->GetDefinition().GetMaxStrength();
	reserve->SetStrength(full);
	ASSERT_EQ(reserve->GetStrength(), full);

	const CFixedPoint before = usa.GetManpower();
	ASSERT_TRUE(Executed(*ThroughTheStream(CToggleMobilizationCommand(GovernmentCommandsTag("USA"), false))));
	EXPECT_FALSE(usa.IsMobilized());
	EXPECT_EQ(reserve->GetStrength(), CFixedPoint::FromRaw(full.GetRaw() / 2));
	// Half the strength goes home: half the build manpower, times 0.6.
	const int64_t refund = int64_t{reserve->GetDefinition().GetBuildCostManpower().GetRaw()} * 500 / 1000 * 600 / 1000;
	ASSERT_GT(refund, 0);
	EXPECT_EQ(usa.GetManpower().GetRaw() - before.GetRaw(), refund);
	EXPECT_EQ(messages.m_Posted, (std::vector<std::string>{"WE_MOBILIZE", "WE_DEMOBILIZE"}));
	EXPECT_EQ(messages.m_Messages[0].GetValues().back().m_Value, "USA");

	// Another country's mobilisation is told too, with the player's cabinet first.
	ASSERT_TRUE(Executed(*ThroughTheStream(CToggleMobilizationCommand(GovernmentCommandsTag("ENG"), true))));
	EXPECT_EQ(messages.m_Posted.back(), "OTHER_MOBILIZE");
	const CMessageTokens& values = messages.m_Messages.back().GetValues();
	ASSERT_EQ(static_cast<int>(values.size()), CGovernmentPositionDataBase::GetInstance().GetCount());
	EXPECT_EQ(values.front().m_Key, CGovernmentPositionDataBase::GetInstance().Get(1).GetKey());
	EXPECT_EQ(values.back().m_Value, "ENG");
	ASSERT_TRUE(Executed(*ThroughTheStream(CToggleMobilizationCommand(GovernmentCommandsTag("ENG"), false))));
	EXPECT_EQ(messages.m_Posted.back(), "OTHER_DEMOBILIZE");
	for (CUnit* unit : usa.GetUnits())
		for (CSubUnit* subUnit : *unit)
			subUnit->SetReserve(false);
	usa.RemoveTimedModifier(cut);
	state->SetPlayerTag(GovernmentCommandsTag("GER"));
}

// A law change costs the queue again, except an order of one brigade with experience
// (a unit's veterans sent back): that one keeps its cost.
TEST_F(GovernmentCommands, ALawChangeCostsTheQueueAgainButNotASingleVeteranBrigade)
{
	CCountry& italy = GovernmentCommandsCountry("ITA");
	const CSubUnitDefinition* infantry = GetSubUnitDataBase().Find(CString("infantry_brigade"));
	ASSERT_NE(infantry, nullptr);
	CBrigadeConstructionDefinition veteran(GovernmentCommandsTag("ITA"));
	veteran.SetType(*infantry);
	veteran.SetExperience(CFixedPoint(10));
	CBrigadeConstructionDefinition recruit(GovernmentCommandsTag("ITA"));
	recruit.SetType(*infantry);
	auto* single = new CMilitaryConstruction();
	auto* pair = new CMilitaryConstruction();
	italy.AddConstruction(single);
	italy.AddConstruction(pair);
	single->AddBrigade(veteran);
	pair->AddBrigade(veteran);
	pair->AddBrigade(recruit);
	const CFixedPoint marked = CFixedPoint::FromRaw(123456);
	for (CMilitaryConstruction* order : {single, pair})
		order->SetCost(marked);

	CLaw* law = CLawDataBase::GetInstance().FindLaw(CString("war_economy"));
	ASSERT_TRUE(Executed(*ThroughTheStream(CChangeLawCommand(GovernmentCommandsTag("ITA"), law, law->GetGroup()))));
	EXPECT_EQ(single->GetCost(), marked);
	EXPECT_NE(pair->GetCost(), marked);
	for (CMilitaryConstruction* order : {single, pair})
	{
		italy.RemoveConstruction(order);
		delete order;
	}
}

// After a law change every sub-unit above its maximum is cut to it, the men going back to
// the manpower at full value, and organisation above its maximum is cut too; the others
// stay as they are.
TEST_F(GovernmentCommands, ALawCutsSubUnitsAboveTheirMaximumsAndRefundsTheMen)
{
	CCountry& usa = GovernmentCommandsCountry("USA");
	ASSERT_FALSE(usa.IsMobilized());
	const CStaticModifier* cut = AddReserveCut(usa);
	ASSERT_NE(cut, nullptr);
	CSubUnit* reserve = nullptr;
	CSubUnit* regular = nullptr;
	for (CUnit* unit : usa.GetUnits())
		for (CSubUnit* subUnit : *unit)
			if (subUnit->IsRegiment())
				(reserve == nullptr ? reserve : regular) = subUnit;
	ASSERT_NE(regular, nullptr);
	// A full brigade turned reserve in peace time stands above its reserve strength.
	const CFixedPoint full = reserve->GetDefinition().GetMaxStrength();
	reserve->SetStrength(full);
	reserve->SetReserve(true);
	ASSERT_EQ(reserve->GetMaxStrength(), CFixedPoint::FromRaw(full.GetRaw() / 2));
	regular->SetStrength(regular->GetMaxStrength());
	const CFixedPoint regularStrength = regular->GetStrength();
	regular->SetOrganisation(regular->GetMaxOrganisation() + CFixedPoint(5));

	CLaw* law = CLawDataBase::GetInstance().FindLaw(CString("war_economy"));
	const CFixedPoint before = usa.GetManpower();
	ASSERT_TRUE(Executed(*ThroughTheStream(CChangeLawCommand(GovernmentCommandsTag("USA"), law, law->GetGroup()))));
	EXPECT_EQ(reserve->GetStrength(), CFixedPoint::FromRaw(full.GetRaw() / 2));
	const int64_t refund = int64_t{reserve->GetDefinition().GetBuildCostManpower().GetRaw()} * 500 / 1000;
	EXPECT_EQ(usa.GetManpower().GetRaw() - before.GetRaw(), refund);
	EXPECT_EQ(regular->GetStrength(), regularStrength);
	EXPECT_EQ(regular->GetOrganisation(), regular->GetMaxOrganisation());
	reserve->SetReserve(false);
	usa.RemoveTimedModifier(cut);
}

// An unknown policy key keeps the null policy, and the command still executes.
TEST_F(GovernmentCommands, AnOccupationPolicyGoesToTheStatusTowardTheOccupiedCountry)
{
	COccupationPolicy* policy = COccupationPolicyDataBase::GetInstance().FindPolicy(CString("military_government"));
	ASSERT_NE(policy, nullptr);
	CDiplomacyStatus* status = GovernmentCommandsCountry("GER").GetRelation(GovernmentCommandsTag("FRA").GetIndex());
	ASSERT_TRUE(Executed(*ThroughTheStream(CChangeOccupationPolicyCommand(GovernmentCommandsTag("GER"), GovernmentCommandsTag("FRA"), policy))));
	EXPECT_EQ(status->GetOccupationPolicy(), policy);

	std::string text = GovernmentCommandsTextOf(CChangeOccupationPolicyCommand(GovernmentCommandsTag("GER"), GovernmentCommandsTag("FRA"), policy));
	text.replace(text.find("military_government"), 19, "no_such_policy");
	std::vector<std::unique_ptr<CCommand>> read = GovernmentCommandsReadCommands(text);
	ASSERT_EQ(read.size(), 1u);
	const auto* command = dynamic_cast<const CChangeOccupationPolicyCommand*>(read[0].get());
	ASSERT_NE(command, nullptr);
	EXPECT_EQ(command->GetPolicy(), &CNullOccupationPolicy::GetInstance());
	ASSERT_TRUE(Executed(*read[0]));
	EXPECT_EQ(status->GetOccupationPolicy(), &CNullOccupationPolicy::GetInstance());
}

namespace
{
std::unique_ptr<CSession> MakeLoopbackSession(const char* name, int mode, uint16_t port)
{
	CSessionParameters parameters;
	parameters.m_SessionName = name;
	parameters.m_AddressText = "127.0.0.1";
	parameters.m_Mode = mode;
	parameters.m_Port = port;
	parameters.m_Version = CVersion("test");
	return std::make_unique<CSession>(parameters);
}

bool PumpUntil(const std::vector<CSession*>& sessions, const std::function<bool()>& done)
{
	for (int round = 0; round < 20000; ++round)
	{
		if (done())
			return true;
		for (CSession* session : sessions)
			session->Update();
	}
	return done();
}
}  // namespace

// A host and a client over loopback ENet: the client's machine may steer only the country
// its player plays, the host also the computer's countries; a refused command changes
// nothing on either machine.
TEST_F(GovernmentCommands, ThroughAHostAndAClientOnlyTheSendersOwnCountryChanges)
{
	CCurrentGameState* state = GetCurrentGameState();
	std::unique_ptr<CSession> host = MakeLoopbackSession("Host", 1, 0);
	auto* hostTransport = static_cast<CHostTransport*>(host->GetTransport());
	hostTransport->SetServiceTimeout(0);
	ASSERT_TRUE(hostTransport->IsBound());
	ASSERT_TRUE(host->Connect(0));
	std::unique_ptr<CSession> client = MakeLoopbackSession("Client", 0, host->GetPort());
	auto* clientTransport = static_cast<CClientTransport*>(client->GetTransport());
	clientTransport->SetServiceTimeout(0);
	clientTransport->BeginConnect();
	const std::vector<CSession*> both = {host.get(), client.get()};
	ASSERT_TRUE(PumpUntil(both, [&] { return client->GetState() == CSession::STATE_GAME_STATE_RECEIVED; }));
	client->Synchronise();
	ASSERT_EQ(client->GetMachineId(), 2);
	CHuman guest(CString("guest"), 2);
	guest.SetTag(GovernmentCommandsTag("ENG"));
	state->AddPlayer(guest);

	CSpyPresence& english = *GovernmentCommandsCountry("ENG").GetSpyPresence(GovernmentCommandsTag("FRA").GetIndex());
	CSpyPresence& italian = *GovernmentCommandsCountry("ITA").GetSpyPresence(GovernmentCommandsTag("FRA").GetIndex());
	english.SetPriority(0);
	italian.SetPriority(0);
	CCapturedLog log;
	// The client for the computer's Italy: refused on arrival at the host, relayed, and
	// refused again by each of the two machines (three lines in this process).
	client->PostCommand(std::make_unique<CChangeSpyPriority>(GovernmentCommandsTag("ITA"), GovernmentCommandsTag("FRA"), 3));
	ASSERT_TRUE(PumpUntil(both, [&] { return log.Count(LOG_ERROR, "spy_priority refused: machine 2 does not play ITA") == 3; }));
	EXPECT_EQ(italian.GetPriority(), 0);
	// The client for its own England, the host for Italy: both run.
	client->PostCommand(std::make_unique<CChangeSpyPriority>(GovernmentCommandsTag("ENG"), GovernmentCommandsTag("FRA"), 2));
	host->PostCommand(std::make_unique<CChangeSpyPriority>(GovernmentCommandsTag("ITA"), GovernmentCommandsTag("FRA"), 1));
	ASSERT_TRUE(PumpUntil(both, [&] { return english.GetPriority() == 2 && italian.GetPriority() == 1; }));
	EXPECT_EQ(log.Count(LOG_ERROR, "refused: machine"), 3);
	state->RemovePlayer(guest);
}
