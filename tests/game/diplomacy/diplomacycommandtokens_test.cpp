// The written form of the diplomatic actions inside their command: every kind written in
// a command, read back through the registered prototype's clone and written again gives
// the same text, with the fields in their order and each kind's own fields after them;
// bad blocks are reported and leave nothing behind.
#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "country/country.h"
#include "diplomaticactions/allianceaction.h"
#include "diplomaticactions/callallyaction.h"
#include "diplomaticactions/debtaction.h"
#include "diplomaticactions/declarewaraction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/embargoaction.h"
#include "diplomaticactions/expeditionaction.h"
#include "diplomaticactions/guaranteeaction.h"
#include "diplomaticactions/licencetechnologyaction.h"
#include "diplomaticactions/militaryaccessaction.h"
#include "diplomaticactions/napaction.h"
#include "diplomaticactions/peaceaction.h"
#include "diplomaticactions/tradeaction.h"
#include "diplomacy/traderoute.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "net/command.h"
#include "technology/subunitdefinitions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

using namespace AreaTest;

namespace
{
class DiplomacyCommandTokens : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_World.Control("GGEF");
		m_Environment.m_Date = CKyvDate("1938.4.2.7");
		DeleteCommandPrototypes();
		RegisterDiplomaticActionCommandPrototype();
	}
	void TearDown() override { DeleteCommandPrototypes(); }

	static std::string Written(const CCommand& command)
	{
		return WrittenText([&](CWriter& writer) { command.Write(writer); });
	}

	// Reads a command's fields as a received command is read: through the command
	// factory, which clones the registered prototype.
	static std::unique_ptr<CDiplomaticActionCommand> ReadCommand(const std::string& text)
	{
		CMemorySource source("diplomaticactioncommand = {\n" + text + "}\n", false, "command.txt");
		CCommandFactory factory;
		CList<CCommand*> list;
		ReadCommandList(source.Reader(), factory, list);
		EXPECT_EQ(list.GetSize(), 1);
		std::unique_ptr<CDiplomaticActionCommand> read;
		for (CCommand* command : list)
			if (!read && command->GetType() == CDiplomaticActionCommand::GetTypeId())
				read.reset(static_cast<CDiplomaticActionCommand*>(command));
			else
				delete command;
		return read;
	}

	// What the whole game holds, as its saves would show it: the diplomacy block and
	// every country's received actions.
	static std::string GameText()
	{
		std::string text = WrittenText([&](CWriter& writer) {
			CCurrentGameState::GetInstance()->GetDiplomacy().Write(writer);
		});
		for (char letter : {'G', 'E', 'F'})
			text += CountryTest::WriteCountry(CountryOf(letter));
		return text;
	}

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{4, {{1, 2}, {3, 4}}};
};
}  // namespace

TEST_F(DiplomacyCommandTokens, EveryKindWritesReadsAndWritesTheSameText)
{
	struct SCase
	{
		const char* keyword;
		const char* expectedClass;   // empty: a kind still of the base
		int type;
		int value;
	};
	const SCase cases[] = {
		{"allianceaction", typeid(CAllianceAction).name(), CDiplomaticAction::PROPOSE, 1},
		{"allianceaction", typeid(CAllianceAction).name(), CDiplomaticAction::ACCEPT, 0},
		{"callaction", typeid(CCallAllyAction).name(), CDiplomaticAction::DECLINE, 1},
		{"declarewar", typeid(CDeclareWarAction).name(), CDiplomaticAction::PROPOSE, 1},
		{"limited_war", typeid(CDeclareWarAction).name(), CDiplomaticAction::PROPOSE, 0},
		{"peace_action", typeid(CPeaceAction).name(), CDiplomaticAction::ACCEPT, 1},
		{"guaranteeaction", typeid(CGuaranteeAction).name(), CDiplomaticAction::PROPOSE, 1},
		{"milaccess", typeid(CMilitaryAccessAction).name(), CDiplomaticAction::DECLINE, 0},
		{"offermilaccess", typeid(COfferMilitaryAccessAction).name(), CDiplomaticAction::ACCEPT, 1},
		{"nap", typeid(CNapAction).name(), CDiplomaticAction::ACCEPT, 1},
		{"embargo_action", typeid(CEmbargoAction).name(), CDiplomaticAction::PROPOSE, 0},
		{"debtaction_action", typeid(CDebtAction).name(), CDiplomaticAction::DECLINE, 1},
		{"trade_action", typeid(CTradeAction).name(), CDiplomaticAction::ACCEPT, 1},
		{"licence_technology", typeid(CLicenceTechnologyAction).name(), CDiplomaticAction::PROPOSE, 1},
		{"send_expedition", typeid(CSendExpeditionaryForceAction).name(), CDiplomaticAction::PROPOSE, 0},
	};
	const CSubUnitDefinition* design =
		GetSubUnitDataBase().GetCount() > 1 ? &GetSubUnitDataBase().GetDefinitionByIndex(1) : nullptr;
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.keyword) + " type " + std::to_string(c.type));
		CDiplomaticAction* action = CreateDiplomaticAction(GetKeywordId(c.keyword));
		ASSERT_FALSE(IsNullDiplomaticAction(action));
		action->SetActor(TagOf('G'));
		action->SetTarget(TagOf('E'));
		action->SetType(c.type);
		action->SetValue(c.value);
		action->SetDate(CKyvDate("1937.11.30.23"));
		action->SetLastCommandDate(CKyvDate("1938.1.2.3"));
		if (auto* call = dynamic_cast<CCallAllyAction*>(action))
			call->SetVersus(TagOf('F'));
		if (auto* expedition = dynamic_cast<CSendExpeditionaryForceAction*>(action))
		{
			expedition->SetClaimType(CSendExpeditionaryForceAction::TAKE);
			expedition->GetUnit().SetId(CID(41, 77));
		}
		if (auto* trade = dynamic_cast<CTradeAction*>(action))
		{
			trade->GetRoute().GetTradeFrom().Set(CGoodsPool::_METAL_, CFixedPoint(10));
			trade->GetRoute().GetTradeTo().Set(CGoodsPool::_MONEY_, CFixedPoint::FromRaw(7500));
		}
		auto* licence = dynamic_cast<CLicenceTechnologyAction*>(action);
		if (licence != nullptr && design != nullptr)
		{
			licence->SetSubunit(design);
			licence->SetSerial(3);
			licence->SetParallel(2);
			licence->SetMoney(CFixedPoint::FromRaw(2500));
		}
		const CDiplomaticActionCommand command(*action);
		DeleteDiplomaticAction(action);

		const std::string written = Written(command);
		// The six fields in their order, a kind's own after them.
		const std::string block = written.substr(written.find('{') + 1);
		const size_t type = block.find("type="), actor = block.find("actor=\"GER\""),
		             recipient = block.find("recipient=\"ENG\""), date = block.find("date=\"1937.11.30.23\""),
		             value = block.find(c.value != 0 ? "value=yes" : "value=no"),
		             last = block.find("last_command_date=\"1938.1.2.3\"");
		ASSERT_NE(last, std::string::npos) << written;
		EXPECT_TRUE(type < actor && actor < recipient && recipient < date && date < value && value < last) << written;
		// A limited war travels as a declaration whose value is no.
		const std::string kind = std::string(c.keyword) == "limited_war" ? "declarewar" : c.keyword;
		EXPECT_NE(written.find(kind + "="), std::string::npos) << written;

		const auto read = ReadCommand(written);
		ASSERT_NE(read, nullptr);
		const CDiplomaticAction* back = read->GetAction();
		ASSERT_FALSE(IsNullDiplomaticAction(back));
		EXPECT_STREQ(typeid(*back).name(), c.expectedClass);
		EXPECT_EQ(back->GetActor(), TagOf('G'));
		EXPECT_EQ(back->GetTarget(), TagOf('E'));
		EXPECT_EQ(back->GetType(), c.type);
		EXPECT_EQ(back->GetValue(), c.value);
		EXPECT_EQ(back->GetDate(), CKyvDate("1937.11.30.23"));
		EXPECT_EQ(back->GetLastCommandDate(), CKyvDate("1938.1.2.3"));
		if (const auto* call = dynamic_cast<const CCallAllyAction*>(back))
		{
			EXPECT_EQ(call->GetVersus(), TagOf('F'));
		}
		if (const auto* expedition = dynamic_cast<const CSendExpeditionaryForceAction*>(back))
		{
			EXPECT_EQ(expedition->GetClaimType(), CSendExpeditionaryForceAction::TAKE);
			EXPECT_EQ(expedition->GetUnit().GetId(), CID(41, 77));
			EXPECT_GT(written.find("action=0"), last) << written;
		}
		if (const auto* trade = dynamic_cast<const CTradeAction*>(back))
		{
			// The route follows the action's parties and keeps its amounts.
			EXPECT_EQ(trade->GetRoute().GetFirst(), TagOf('G'));
			EXPECT_EQ(trade->GetRoute().GetSecond(), TagOf('E'));
			EXPECT_EQ(trade->GetRoute().GetTradeFrom().Get(CGoodsPool::_METAL_), CFixedPoint(10));
			EXPECT_EQ(trade->GetRoute().GetTradeTo().Get(CGoodsPool::_MONEY_), CFixedPoint::FromRaw(7500));
			EXPECT_GT(written.find("trade="), last) << written;
		}
		if (const auto* read = dynamic_cast<const CLicenceTechnologyAction*>(back); read != nullptr && design != nullptr)
		{
			EXPECT_EQ(read->GetSubunit(), design);
			EXPECT_EQ(read->GetSerial(), 3);
			EXPECT_EQ(read->GetParalell(), 2);
			EXPECT_EQ(read->GetMoney(), CFixedPoint::FromRaw(2500));
		}
		EXPECT_EQ(Written(*read), written);
	}
}

TEST_F(DiplomacyCommandTokens, TheCallToArmsWritesItsOpponentAfterTheBaseFields)
{
	CCallAllyAction call(TagOf('G'), TagOf('E'), TagOf('F'));
	const std::string written = WrittenText([&](CWriter& writer) { call.Write(writer); });
	EXPECT_GT(written.find("versus=\"FRA\""), written.find("last_command_date="));
	// The base alone writes no opponent.
	const CAllianceAction alliance(TagOf('G'), TagOf('E'));
	EXPECT_EQ(WrittenText([&](CWriter& writer) { alliance.Write(writer); }).find("versus"), std::string::npos);
}

TEST_F(DiplomacyCommandTokens, BadBlocksAreReportedAndChangeNothing)
{
	const std::string before = GameText();
	{
		// A block under a keyword that names no action leaves the null action: the command
		// is not valid and carrying it out changes nothing.
		const auto read = ReadCommand("tickstamp = 5 nonsense_action = { type = 2 actor = \"GER\" recipient = \"ENG\" }");
		ASSERT_NE(read, nullptr);
		EXPECT_TRUE(IsNullDiplomaticAction(read->GetAction()));
		EXPECT_FALSE(read->IsValid());
		read->Execute();
		EXPECT_EQ(GameText(), before);
	}
	{
		// An unknown key is reported and skipped; an unknown tag reads as the empty tag;
		// the form of older saves (value = 1) still reads.
		CCapturedLog log;
		const auto read = ReadCommand("allianceaction = { actor = \"XYZ\" recipient = \"ENG\" friendship = { a = 1 } "
		                              "value = 0 type = 1 }");
		ASSERT_NE(read, nullptr);
		const CDiplomaticAction* action = read->GetAction();
		ASSERT_FALSE(IsNullDiplomaticAction(action));
		EXPECT_TRUE(action->GetActor().IsNull());
		EXPECT_EQ(action->GetTarget(), TagOf('E'));
		EXPECT_EQ(action->GetValue(), 0);
		EXPECT_EQ(action->GetType(), CDiplomaticAction::DECLINE);
		EXPECT_TRUE(log.Contains("Unexpected")) << log.GetAllText().GetStdString();
		// Nobody speaks for an empty actor's answer: nothing happens.
		read->Execute();
		EXPECT_EQ(GameText(), before);
	}
}
