// The command that carries a script's change of its country's strategy, on the sample
// game: what each change does to the strategy, what the command refuses, and that each
// written form (text and binary) reads back to the same command.

#include "../../common/memorysource.h"
#include "../gamestate/samplegame.h"

#include "ai/aistrategy.h"
#include "commands/strategycommands.h"
#include "country/country.h"
#include "defs/valueholders.h"
#include "technology/subunitdefinitions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
CCountryTag StrategyCommandsTag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

// Gives the command only when the bytes hold exactly one: none or several give null, which the
// round trip reports as a failure. The binary flag must match the form the bytes were written in.
std::unique_ptr<CCommand> ReadOne(const std::string& bytes, bool binary)
{
	CMemorySource source(bytes, binary);
	CCommandFactory factory;
	CList<CCommand*> list;
	ReadCommandList(source.Reader(), factory, list);
	// Every command read gets an owner before the count is looked at, so the surplus ones are
	// deleted as well when there is more than one.
	std::vector<std::unique_ptr<CCommand>> commands;
	for (CCommand* command : list)
		commands.emplace_back(command);
	return commands.size() == 1 ? std::move(commands.front()) : nullptr;
}

// The command goes under its own type as the key, in the form ReadOne takes back.
std::string Written(const CCommand& command, bool binary)
{
	const auto write = [&](CWriter& writer) { writer.WriteKeyedObject(command.GetType(), command); };
	return binary ? WrittenBinary(write) : WrittenText(write);
}

// Each test gets a newly started game on its own copy of the sample data, so a strategy changed by
// one test is not seen by the next.
class StrategyCommands : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->StartNew());
		const CSubUnitDataBase& definitions = CSubUnitDataBase::GetInstance();
		// Takes the first definition that its own key finds again. The command carries only the
		// key while the tests count by definition, so a type whose key leads to another entry
		// would be counted in the wrong place.
		for (int index = 0; index < definitions.GetCount() && m_pSubUnit == nullptr; ++index)
			if (definitions.FindByKey(definitions.Get(index).GetKey()) == &definitions.Get(index))
				m_pSubUnit = &definitions.Get(index);
		ASSERT_NE(m_pSubUnit, nullptr) << "the sample data have a sub-unit type";
	}
	void TearDown() override { m_pGame.reset(); }

	// The tag must name a country of the sample game, as its country is used unchecked. The
	// reference is to the running game's own strategy and must not outlive it.
	CAIStrategy& Strategy(const char* tag) { return StrategyCommandsTag(tag).GetCountry()->GetAIStrategy(); }

	// Declared before the game, so the folder is destroyed after it.
	CTempFolder m_Folder{"zorv-strategy-commands"};
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	const CSubUnitDefinition* m_pSubUnit = nullptr;
};
}  // namespace

TEST_F(StrategyCommands, TheChangesReachTheCountrysStrategy)
{
	CAIStrategy& strategy = Strategy("FRA");
	const CCountryTag france = StrategyCommandsTag("FRA");
	const CCountryTag italy = StrategyCommandsTag("ITA");
	// A score of -1 stands for no war plan; the same value is expected again after the cancel.
	ASSERT_EQ(strategy.GetWarScoreWith(italy), -1.0f);

	CAIStrategyCommand first = CAIStrategyCommand::PrepareWar(france, italy, 10.0f, CString(), false);
	CAIStrategyCommand second = CAIStrategyCommand::PrepareWar(france, italy, 25.5f, CString(), true);
	for (CAIStrategyCommand* command : {&first, &second})
	{
		ASSERT_TRUE(command->IsValid());
		command->Execute();
	}
	// The later score replaces the earlier one: 10 and then 25.5 give 25.5, not 35.5.
	EXPECT_EQ(strategy.GetWarScoreWith(italy), 25.5f);
	ASSERT_EQ(strategy.GetWarTargets().GetSize(), 1) << "a second plan for the target keeps one record";
	EXPECT_FALSE(strategy.GetWarTarget(italy)->IsLimited()) << "the record keeps what the first plan made it";

	CAIStrategyCommand cancel = CAIStrategyCommand::CancelWar(france, italy);
	ASSERT_TRUE(cancel.IsValid());
	cancel.Execute();
	EXPECT_EQ(strategy.GetWarScoreWith(italy), -1.0f);
	EXPECT_TRUE(strategy.GetWarTargets().IsEmpty());

	// With the old record cancelled, this plan makes a new one, and now its limited flag takes
	// effect.
	CAIStrategyCommand limited = CAIStrategyCommand::PrepareWar(france, italy, 5.0f, CString(), true);
	limited.Execute();
	ASSERT_NE(strategy.GetWarTarget(italy), nullptr);
	EXPECT_TRUE(strategy.GetWarTarget(italy)->IsLimited());

	// Compared with the count before the change, as the game may already want some: adding 3 and
	// then -1 leaves 2 more.
	const int wanted = strategy.GetWantedSubUnits(*m_pSubUnit);
	for (const int count : {3, -1})
	{
		CAIStrategyCommand add = CAIStrategyCommand::AddSubUnit(france, m_pSubUnit->GetKey(), count);
		ASSERT_TRUE(add.IsValid());
		add.Execute();
	}
	EXPECT_EQ(strategy.GetWantedSubUnits(*m_pSubUnit), wanted + 2);
	EXPECT_EQ(Strategy("ITA").GetWantedSubUnits(*m_pSubUnit), 0) << "only the command's country changes";
}

TEST_F(StrategyCommands, RefusesWhatNamesNothing)
{
	const CCountryTag france = StrategyCommandsTag("FRA");
	const CCountryTag italy = StrategyCommandsTag("ITA");
	// Each row but the last has a single wrong or empty name among otherwise usable values, so the
	// refusal can be put down to that name.
	const struct
	{
		const char* m_Why;
		CAIStrategyCommand m_Command;
	} rows[] = {
		{"the empty country", CAIStrategyCommand::PrepareWar(CCountryTag(), italy, 1.0f, CString(), false)},
		{"the empty target", CAIStrategyCommand::PrepareWar(france, CCountryTag(), 1.0f, CString(), false)},
		{"no target to drop", CAIStrategyCommand::CancelWar(france, CCountryTag())},
		{"an unknown decision", CAIStrategyCommand::PrepareWar(france, italy, 1.0f, CString("no_such_decision"), false)},
		{"an unknown sub-unit", CAIStrategyCommand::AddSubUnit(france, CString("no_such_brigade"), 1)},
		{"no change", CAIStrategyCommand()},
	};
	for (const auto& row : rows)
		EXPECT_FALSE(row.m_Command.IsValid()) << row.m_Why;

	// A host's stamp of a machine that plays no country refuses a change for France.
	CAIStrategyCommand peer = CAIStrategyCommand::PrepareWar(france, italy, 1.0f, CString(), false);
	peer.SetSenderMachine(42);
	EXPECT_FALSE(peer.IsValid());
	CHuman human("FRA", 42);
	human.SetTag(france);
	// The same command turns valid without being touched: the sender is looked up among the
	// players when IsValid is called, not when the stamp is set.
	GetCurrentGameState()->AddPlayer(human);
	EXPECT_TRUE(peer.IsValid());
}

TEST_F(StrategyCommands, WrittenFormsReadBackToTheSameCommand)
{
	const CCountryTag france = StrategyCommandsTag("FRA");
	const CCountryTag italy = StrategyCommandsTag("ITA");
	// These are only written and read, never validated or executed, so the decision's name need
	// not exist. The values cover negative numbers and 0.1, which a float cannot hold exactly.
	const CAIStrategyCommand commands[] = {
		CAIStrategyCommand::PrepareWar(france, italy, 0.1f, CString(), true),
		CAIStrategyCommand::PrepareWar(france, italy, -3.25f, CString("some_decision"), false),
		CAIStrategyCommand::CancelWar(france, italy),
		CAIStrategyCommand::AddSubUnit(france, m_pSubUnit->GetKey(), -4),
	};
	for (const CAIStrategyCommand& command : commands)
		for (const bool binary : {false, true})
		{
			const std::string bytes = Written(command, binary);
			std::unique_ptr<CCommand> read = ReadOne(bytes, binary);
			const auto* back = dynamic_cast<const CAIStrategyCommand*>(read.get());
			ASSERT_NE(back, nullptr) << Written(command, false);
			EXPECT_EQ(back->GetActingCountry(), france);
			EXPECT_EQ(back->GetChange(), command.GetChange());
			// Adding sub-units has no target country, so the empty tag must come back.
			EXPECT_EQ(back->GetTarget(), command.GetChange() == CAIStrategyCommand::CHANGE_ADD_SUBUNIT ? CCountryTag() : italy);
			EXPECT_EQ(back->IsLimited(), command.IsLimited());
			EXPECT_EQ(std::string(back->GetDecision().GetCharPtr()), command.GetDecision().GetCharPtr());
			EXPECT_EQ(std::string(back->GetSubUnit().GetCharPtr()), command.GetSubUnit().GetCharPtr());
			EXPECT_EQ(back->GetCount(), command.GetCount());
			const float readValue = back->GetValue();
			const float writtenValue = command.GetValue();
			// Text passes the score through decimal digits, so it may come back slightly off;
			// binary has to keep every bit.
			if (binary)
				EXPECT_EQ(std::memcmp(&readValue, &writtenValue, sizeof(float)), 0)
				    << "the score crosses the stream bit for bit";
			else
				EXPECT_NEAR(back->GetValue(), command.GetValue(), 1e-6f);
			// Writing the copy again must give identical bytes, which also catches a written field
			// that the getters above do not show.
			EXPECT_EQ(Written(*back, binary), bytes);
		}
}
