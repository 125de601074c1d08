// What the AI scripts build and post: the diplomatic actions (each kind a proposal of its
// own class, with or without a static Create), the trade action's amounts and its
// route's validity, the expeditionary action's title and unit, the commands with their
// constructors' refusals, and the country AI object that posts both and that the
// "DiploScore_" functions receive.

#include "../ai/recordingidler.h"

#include "../country/countrytesthelpers.h"
#include "../diplomacy/statustesthelpers.h"
#include "../map/areatesthelpers.h"
#include "../../common/logcapture.h"

#include "ai/kyvai.h"
#include "commands/flagcommands.h"
#include "commands/researchcommands.h"
#include "diplomaticactions/allianceaction.h"
#include "diplomaticactions/callallyaction.h"
#include "diplomaticactions/debtaction.h"
#include "diplomaticactions/declarewaraction.h"
#include "diplomaticactions/diploscore.h"
#include "diplomaticactions/embargoaction.h"
#include "diplomaticactions/expeditionaction.h"
#include "diplomaticactions/factionaction.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "diplomaticactions/guaranteeaction.h"
#include "diplomaticactions/influenceallianceleader.h"
#include "diplomaticactions/influencenation.h"
#include "diplomaticactions/licencetechnologyaction.h"
#include "diplomaticactions/militaryaccessaction.h"
#include "diplomaticactions/napaction.h"
#include "diplomaticactions/peaceaction.h"
#include "diplomaticactions/tradeaction.h"
#include "diplomacy/traderoute.h"
#include "diplomacy/war.h"
#include "diplomaticactions/yesmencommand.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "scripting/luabinding.h"
#include "technology/subunitdefinitions.h"
#include "text/textdatabase.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
constexpr int METAL = CGoodsPool::_METAL_;
constexpr int MONEY = CGoodsPool::_MONEY_;

// Keeps what is posted instead of sending it.

// GER holds 1 and 2, ENG 3 and 4, FRA 5; a Lua state with the whole interface, the tags
// as globals G, E and F.
class LuaSurfaceDiplomacy : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_World.Control("GGEEF");
		CAreaWorld::Build();
		// A relation is looked up from its holder, so G toward E and E toward G are set
		// separately: six statuses for three countries, each from an empty text.
		for (const char letter : {'G', 'E', 'F'})
			for (const char other : {'G', 'E', 'F'})
				if (letter != other)
					StatusTest::Replace(*CountryOf(letter).GetRelation(TagOf(other).GetIndex()), "");
		luaL_openlibs(m_L);
		// The classes must be registered before the tags become globals, because luabind can
		// convert a C++ object only in a state that knows its class.
		RegisterScriptInterface(m_L);
		luabind::globals(m_L)["G"] = TagOf('G');
		luabind::globals(m_L)["E"] = TagOf('E');
		luabind::globals(m_L)["F"] = TagOf('F');
	}
	void TearDown() override
	{
		// A test may have installed an idler that is one of its locals and is already gone by now,
		// so the game state must not keep the pointer.
		CurrentGameState().SetIdler(nullptr);
		// Closing the state runs the finalisers of whatever the scripts still hold, while the
		// environment and the world, being members, still exist.
		lua_close(m_L);
	}

	static CCurrentGameState& CurrentGameState() { return *CCurrentGameState::GetInstance(); }

	// The chunk's error text; empty when it ran through.
	std::string Run(const std::string& chunk)
	{
		// luaL_dostring returns 0 on success and otherwise leaves the error on the stack. The
		// message is copied before the pop, since Lua may free the string afterwards. An error
		// that is empty or not a string gets a placeholder, so that a failure can't be mistaken
		// for success. Globals set by a chunk remain for later chunks and for the readers below.
		if (luaL_dostring(m_L, chunk.c_str()) == 0)
			return std::string();
		std::string message = lua_tostring(m_L, -1) != nullptr ? lua_tostring(m_L, -1) : "(no message)";
		lua_pop(m_L, 1);
		return message.empty() ? "(empty message)" : message;
	}
	luabind::object Global(const char* name) { return luabind::globals(m_L)[name]; }
	// object_cast throws when the global has another type, so a name that the chunk never set ends
	// the test instead of reading as false.
	bool Bool(const char* name) { return luabind::object_cast<bool>(Global(name)); }
	double Number(const char* name) { return luabind::object_cast<double>(Global(name)); }
	// Gives the address of the object behind the global, not a copy, so changes made through it
	// are seen by later chunks. An object built in a script belongs to Lua: the pointer is good
	// while a global or another reference keeps the object from being collected.
	template <class T>
	T* Object(const char* name)
	{
		return luabind::object_cast<T*>(Global(name));
	}

	// Declared ahead of the world, so the environment is built first and destroyed last.
	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{5, {{1, 2}, {3, 4}}};
	lua_State* m_L = luaL_newstate();
};

TEST_F(LuaSurfaceDiplomacy, EveryActionStartsAsAProposalOfItsOwnClass)
{
	// One row for each action class. The name is pasted into the Lua chunk, and std::function
	// gives the checks, each a lambda of a different type, a common type to be stored in.
	struct SCase
	{
		const char* m_Class;
		bool m_HasCreate;
		std::function<bool(const CDiplomaticAction*)> m_IsOwnClass;
	};
	// The sample pointer is null and serves just to carry its type; nothing reads through it. The
	// lambda it yields accepts an action when the dynamic_cast to that type succeeds.
	const auto is = [](auto* sample) {
		using T = std::remove_pointer_t<decltype(sample)>;
		return [](const CDiplomaticAction* action) { return dynamic_cast<const T*>(action) != nullptr; };
	};
	const SCase cases[] = {
		{"CTradeAction", true, is((CTradeAction*)nullptr)},
		{"CDeclareWarAction", true, is((CDeclareWarAction*)nullptr)},
		{"CGuaranteeAction", true, is((CGuaranteeAction*)nullptr)},
		{"CInfluenceNation", true, is((CInfluenceNation*)nullptr)},
		{"CMilitaryAccessAction", true, is((CMilitaryAccessAction*)nullptr)},
		{"CAllianceAction", true, is((CAllianceAction*)nullptr)},
		{"COfferMilitaryAccessAction", true, is((COfferMilitaryAccessAction*)nullptr)},
		{"CCallAllyAction", true, is((CCallAllyAction*)nullptr)},
		{"CNapAction", true, is((CNapAction*)nullptr)},
		{"CInfluenceAllianceLeader", true, is((CInfluenceAllianceLeader*)nullptr)},
		{"CEmbargoAction", true, is((CEmbargoAction*)nullptr)},
		{"CFactionAction", true, is((CFactionAction*)nullptr)},
		{"CPeaceAction", false, is((CPeaceAction*)nullptr)},
		{"CSendExpeditionaryForceAction", false, is((CSendExpeditionaryForceAction*)nullptr)},
		{"CLicenceTechnologyAction", false, is((CLicenceTechnologyAction*)nullptr)},
		{"CDebtAction", false, is((CDebtAction*)nullptr)},
	};
	// Set before anything is built, so that the date checks below show both ways of building an
	// action stamping it with the current date.
	m_Environment.m_Date = CKyvDate("1937.3.4");
	for (const SCase& c : cases)
	{
		const std::string name = c.m_Class;
		// A call to arms takes a third tag, the enemy; the other classes take actor and target.
		const std::string tags = name == "CCallAllyAction" ? "(G, E, F)" : "(G, E)";
		// Reading a missing class member raises an error, so the lookup of Create runs inside
		// pcall, whose first result becomes hasCreate. Without a Create the second object comes
		// from the constructor, which lets the checks below treat all classes alike. The value is
		// read once before SetValue(false) and once after, to see both the starting state and the
		// change.
		ASSERT_EQ(Run("made = " + name + tags + " hasCreate = pcall(function() return " + name + ".Create end) "
		              "if hasCreate then created = " + name + ".Create" + tags + " else created = " + name + tags + " end "
		              "stage = made:GetType() proposal = CDiplomaticAction.PROPOSE value = made:GetValue() "
		              "made:SetValue(false) cancelled = made:GetValue() "
		              "parties = made:GetActor() == G and made:GetTarget() == E "
		              "createdStage = created:GetType() createdValue = created:GetValue()"),
		          "")
		    << name;
		EXPECT_EQ(Bool("hasCreate"), c.m_HasCreate) << name;
		EXPECT_EQ(Number("stage"), 0.0) << name;
		EXPECT_EQ(Number("proposal"), 0.0) << name;
		EXPECT_TRUE(Bool("value")) << name;
		EXPECT_FALSE(Bool("cancelled")) << name;
		EXPECT_TRUE(Bool("parties")) << name;
		EXPECT_EQ(Number("createdStage"), 0.0) << name;
		EXPECT_TRUE(Bool("createdValue")) << name;
		// Fetched by the base class, so that the row's own dynamic_cast decides which class was
		// really built.
		const CDiplomaticAction* made = Object<CDiplomaticAction>("made");
		const CDiplomaticAction* created = Object<CDiplomaticAction>("created");
		ASSERT_NE(made, nullptr) << name;
		ASSERT_NE(created, nullptr) << name;
		EXPECT_TRUE(c.m_IsOwnClass(made)) << name;
		EXPECT_TRUE(c.m_IsOwnClass(created)) << name;
		EXPECT_EQ(made->GetDate(), m_Environment.m_Date) << name << " is dated today";
		EXPECT_EQ(created->GetDate(), m_Environment.m_Date) << name << " is dated today";
	}
	// The call to arms names its enemy and can change it; an action to oneself is never
	// selectable.
	ASSERT_EQ(Run("call = CCallAllyAction(G, E, F) versus = call:GetVersus() == F call:SetVersus(E) "
	              "changed = call:GetVersus() == E self = CAllianceAction(G, G):IsSelectable()"),
	          "");
	EXPECT_TRUE(Bool("versus"));
	EXPECT_TRUE(Bool("changed"));
	EXPECT_FALSE(Bool("self"));
	EXPECT_NE(Run("CDebtAction.Create(G, E)"), "") << "no Create for debts";
}

TEST_F(LuaSurfaceDiplomacy, TradeAmountsGoToTheSideTheSignSays)
{
	// Goods 4 is metal, 5 energy, 7 the count.
	ASSERT_EQ(Run("trade = CTradeAction(G, E) route = trade:GetRoute() "
	              "from = route:GetFrom() == G to = route:GetTo() == E zeros = 0 "
	              "for goods = 0, 6 do "
	              "  if route:GetTradedFromOf(goods):Get() == 0 then zeros = zeros + 1 end "
	              "  if route:GetTradedToOf(goods):Get() == 0 then zeros = zeros + 1 end "
	              "end "
	              "valid = route:IsValid() "
	              "trade:SetTrading(CFixedPoint(-5), 4) "
	              "recipientSends = trade:GetTrading(4, E):Get() "
	              "actorSends = trade:GetTrading(4, G):Get() "
	              "routeTo = trade:GetRoute():GetTradedToOf(4):Get() "
	              "trade:SetTrading(2.5, 5) "
	              "actorEnergy = trade:GetTrading(5, G):Get()"),
	          "");
	EXPECT_TRUE(Bool("from"));
	EXPECT_TRUE(Bool("to"));
	// Seven goods on two sides make fourteen amounts, all 0 on a new route. The validity below was
	// also read at that point, before any SetTrading.
	EXPECT_EQ(Number("zeros"), 14.0);
	EXPECT_FALSE(Bool("valid")) << "no money changes hands";
	// The amount -5 is stored without its sign on the recipient's side, and the actor's side stays
	// 0. The positive 2.5 for goods 5 goes to the actor instead, and shows that a plain Lua number
	// is taken as well as a CFixedPoint.
	EXPECT_EQ(Number("recipientSends"), 5.0);
	EXPECT_EQ(Number("actorSends"), 0.0);
	EXPECT_EQ(Number("routeTo"), 5.0);
	EXPECT_EQ(Number("actorEnergy"), 2.5);

	// A goods category outside the seven reads nothing and raises an error.
	for (const char* bad : {"trade:GetTrading(7, G)", "trade:SetTrading(CFixedPoint(1), -1)",
	                        "route:GetTradedFromOf(7)", "route:GetTradedToOf(-1)",
	                        "CTradeRoute.GetCost(9, CFixedPoint(1), G, E)"})
		EXPECT_NE(Run(bad), "") << bad;
}

TEST_F(LuaSurfaceDiplomacy, ARouteIsValidWhenGoodsGoOneWayForMoney)
{
	struct SCase
	{
		const char* m_What;
		std::vector<std::pair<int, int>> m_From;  // goods, whole amount
		std::vector<std::pair<int, int>> m_To;
		bool m_Valid;
		char m_ConvoyResponsible;
	};
	// A route is valid when one side sends goods and the other sends just money; goods coming back
	// or money missing spoils it. In these rows the side that pays is responsible for the convoys:
	// E in "metal for money", G in "money for metal". Where nobody pays, it is the first tag, G.
	const SCase cases[] = {
		{"nothing traded", {}, {}, false, 'G'},
		{"metal for money", {{METAL, 5}}, {{MONEY, 3}}, true, 'E'},
		{"metal both ways", {{METAL, 5}}, {{METAL, 2}, {MONEY, 3}}, false, 'E'},
		{"metal given away", {{METAL, 5}}, {}, false, 'G'},
		{"money for metal", {{MONEY, 3}}, {{METAL, 5}}, true, 'G'},
	};
	for (const SCase& c : cases)
	{
		CTradeRoute route(TagOf('G'), TagOf('E'));
		for (const auto& [goods, amount] : c.m_From)
			route.GetTradeFrom().Set(goods, CFixedPoint(amount));
		for (const auto& [goods, amount] : c.m_To)
			route.GetTradeTo().Set(goods, CFixedPoint(amount));
		// Lua receives a bare pointer to this local and does not own it.
		luabind::globals(m_L)["route"] = &route;
		ASSERT_EQ(Run("valid = route:IsValid() responsible = route:GetConvoyResponsible():GetIndex() "
		              "inactive = route:IsInactive()"),
		          "")
		    << c.m_What;
		EXPECT_EQ(Bool("valid"), c.m_Valid) << c.m_What;
		EXPECT_EQ(Number("responsible"), TagOf(c.m_ConvoyResponsible).GetIndex()) << c.m_What;
		EXPECT_FALSE(Bool("inactive")) << c.m_What;
		// The route dies at the end of this pass, so the global must not go on pointing at it.
		luabind::globals(m_L)["route"] = luabind::nil;
	}
}

TEST_F(LuaSurfaceDiplomacy, TheExpeditionsTitleFollowsValueAndClaim)
{
	struct SCase
	{
		bool m_Value;
		const char* m_Claim;
		const char* m_Key;
	};
	for (const SCase& c : {SCase{true, "SEND", "SENDEXPED"}, SCase{false, "SEND", "RESENDEXPED"},
	                       SCase{false, "TAKE", "RETRIEVEEXPED"}})
	{
		// The claim type is read on a fresh object in each pass, so it is SEND here even in the
		// row that switches to TAKE further down.
		ASSERT_EQ(Run(std::string("expedition = CSendExpeditionaryForceAction(G, E) claim = expedition:GetClaimType() "
		                          "send = CSendExpeditionaryForceAction.SEND take = CSendExpeditionaryForceAction.TAKE "
		                          "unit = expedition:GetUnit() unitValid = unit:IsValid() "
		                          "expedition:SetValue(") +
		                  (c.m_Value ? "true" : "false") + ")"),
		          "");
		EXPECT_EQ(Number("claim"), 1.0) << "a new expedition sends";
		EXPECT_EQ(Number("send"), 1.0);
		EXPECT_EQ(Number("take"), 0.0);
		EXPECT_FALSE(Bool("unitValid")) << "no unit yet";
		CSendExpeditionaryForceAction* expedition = Object<CSendExpeditionaryForceAction>("expedition");
		ASSERT_NE(expedition, nullptr);
		// Changes the very object that the Lua global holds, which is how the next chunk's GetTag
		// sees the new claim. With the value false, the claim alone separates the titles: SEND
		// gives RESENDEXPED and TAKE gives RETRIEVEEXPED.
		expedition->SetClaimType(std::string(c.m_Claim) == "SEND" ? CSendExpeditionaryForceAction::SEND
		                                                           : CSendExpeditionaryForceAction::TAKE);
		ASSERT_EQ(Run("title = expedition:GetTag():GetString()"), "");
		// The expected title goes through the same localisation as the real one, so the check does
		// not depend on which texts are loaded.
		EXPECT_EQ(luabind::object_cast<std::string>(Global("title")), std::string(FactionActions::Localise(c.m_Key).GetCharPtr()))
		    << c.m_Key;
	}
}

TEST_F(LuaSurfaceDiplomacy, SliderCommandsStoreSharesAndRefuseNoWeightAboveZero)
{
	struct SCase
	{
		const char* m_Constructor;
		std::vector<int64_t> m_Shares;  // raw, 32768 the whole
	};
	// Each weight is divided by the sum of the weights above 0. For 1, 1, 2, 0 the sum is 4, and a
	// quarter of 32768 is 8192. The -3 counts as 0, so the other three share the whole as before.
	// Five equal weights give 6553.6 each, rounded to 6554; together that is 32770, two more than
	// the whole, and the command is still valid.
	const SCase cases[] = {
		{"CChangeLeadershipCommand(G, 1, 1, 2, 0)", {8192, 8192, 16384, 0}},
		{"CChangeLeadershipCommand(G, -3, 1, 1, 2)", {0, 8192, 8192, 16384}},
		{"CChangeInvestmentCommand(G, 1, 1, 1, 1, 1)", {6554, 6554, 6554, 6554, 6554}},
	};
	for (const SCase& c : cases)
	{
		ASSERT_EQ(Run(std::string("command = ") + c.m_Constructor + " valid = command:IsValid()"), "")
		    << c.m_Constructor;
		// The shares live in the base class of both slider commands, so one cast serves every row.
		const auto* command = dynamic_cast<const CSliderCommand*>(Object<CCommand>("command"));
		ASSERT_NE(command, nullptr) << c.m_Constructor;
		std::vector<int64_t> shares;
		for (const CFixedPoint64& share : command->GetShares())
			shares.push_back(share.GetRaw());
		EXPECT_EQ(shares, c.m_Shares) << c.m_Constructor;
		EXPECT_TRUE(Bool("valid")) << c.m_Constructor;
	}
	for (const char* refused : {"CChangeLeadershipCommand(G, 0, 0, 0, 0)", "CChangeLeadershipCommand(G, -1, 0, -2, 0)",
	                            "CChangeInvestmentCommand(G, 0, 0, 0, 0, 0)",
	                            "CChangeInvestmentCommand(G, 0/0, 0, 0, 0, 0)"})
	{
		// In Lua 0/0 is NaN, which does not compare as above 0, so it is refused just like a row
		// of zeros. The message itself is searched for, since any other error, such as a mistyped
		// class name, would also make the chunk fail.
		const std::string error = Run(std::string("refused = ") + refused);
		EXPECT_NE(error.find("no weight is above 0"), std::string::npos) << refused << ": " << error;
	}
	EXPECT_NE(Run("CChangeLeadershipCommand(G, true, 1, 1, 1)"), "") << "a boolean is no weight";
}

TEST_F(LuaSurfaceDiplomacy, CommandsAreBuiltCheckedClonedAndPostedAsCopies)
{
	CKyvAI ai(TagOf('G'));
	AITest::CRecordingIdler screen;
	// Posted commands go to the current idler, so the recording one has to be in place before the
	// chunk runs.
	CurrentGameState().SetIdler(&screen);
	luabind::globals(m_L)["ai"] = &ai;
	// Three things are posted: a command kept in a global, a temporary command and a temporary
	// action. The variable command is merely asked whether it is valid, so it adds nothing to the
	// record.
	ASSERT_EQ(Run("flag = CSetFlagCommand(G, \"ready\", true) copy = flag:Clone(\"anyone\") "
	              "nameless = CSetVariableCommand(CNullTag(), \"stock\", CFixedPoint(3)):IsValid() "
	              "ai:Post(flag) ai:Post(CConstructConvoyCommand(G, true, 2)) "
	              "ai:PostAction(CNapAction(G, E))"),
	          "");
	const CSetFlagCommand* copy = Object<CSetFlagCommand>("copy");
	ASSERT_NE(copy, nullptr) << "the copy is of the flag command's own class";
	EXPECT_NE(copy, Object<CSetFlagCommand>("flag"));
	EXPECT_EQ(copy->GetCountryTag(), TagOf('G'));
	EXPECT_STREQ(copy->GetFlag().GetCharPtr(), "ready");
	EXPECT_TRUE(copy->IsSet());
	EXPECT_FALSE(Bool("nameless")) << "a variable of no country";

	// Stops the test when the count is wrong, because the lines below index all three entries.
	ASSERT_EQ(screen.Posted().size(), 3u);
	EXPECT_STREQ(GetKeywordChars(screen.Posted()[0]->GetType()), "set_country_flag");
	// The script's object stays with Lua and may be collected at any time, so what waits in the
	// queue has to be an object of its own.
	EXPECT_NE(screen.Posted()[0].get(), Object<CSetFlagCommand>("flag")) << "a copy is posted";
	EXPECT_STREQ(GetKeywordChars(screen.Posted()[1]->GetType()), "construct_convoy");
	// An action is no command itself; PostAction sends it wrapped in one.
	EXPECT_STREQ(GetKeywordChars(screen.Posted()[2]->GetType()), "diplomaticactioncommand");

	// Nothing, a sub-unit the scripts cannot have, and nil are refused with an error; nothing
	// more is posted.
	for (const char* refused : {"ai:Post(nil)", "ai:PostAction(nil)", "CUpgradeRegimentCommand(nil, 3)",
	                            "ai:Post(CUpgradeRegimentCommand(nil, 3))"})
		EXPECT_NE(Run(refused), "") << refused;
	EXPECT_EQ(screen.Posted().size(), 3u);
}

TEST_F(LuaSurfaceDiplomacy, TheAIObjectAnswersForItsCountry)
{
	CKyvAI ai(TagOf('G'));
	luabind::globals(m_L)["ai"] = &ai;
	CDiplomacyStatus& status = *CountryOf('G').GetRelation(TagOf('E').GetIndex());
	// Two things lead to the penalty checked below: Germany last sent England a diplomat 23 days
	// before the current date, and England is the human player's country. France has neither, so
	// its penalty is 0.
	status.SetLastSendDiplomat(CKyvDate("1936.5.1"));
	m_Environment.m_Player = TagOf('E');
	m_Environment.m_Date = CKyvDate("1936.5.1");
	m_Environment.m_Date.AddDays(23);
	// A relation toward the null tag gives nil instead of an error, and MoveToNeighbor takes nil
	// quietly, unlike the MoveUnit call at the end of this test. The loop over the request queue
	// must also cope with an empty queue, running zero times.
	ASSERT_EQ(Run("country = ai:GetCountry():GetCountryTag() == G "
	              "relation = ai:GetRelation(G, E):GetTarget() == E unknown = ai:GetRelation(G, CNullTag()) "
	              "penalty = ai:GetSpamPenalty(E) computer = ai:GetSpamPenalty(F) "
	              "counts = ai:GetDeployedSubUnitCounts():GetSize() filled = ai:HasFilledProdQueue() "
	              "queue = ai:GetReqProdQueue():GetSize() entries = 0 "
	              "for entry in ai:GetReqProdQueueIter() do entries = entries + 1 end "
	              "ai:MoveToNeighbor(nil) production = CAI._PRODUCTION_"),
	          "");
	EXPECT_TRUE(Bool("country"));
	EXPECT_TRUE(Bool("relation"));
	// Accepts a global that is absent as well as one that holds nil.
	EXPECT_FALSE(Global("unknown").is_valid() && luabind::type(Global("unknown")) != LUA_TNIL);
	EXPECT_EQ(Number("penalty"), 10.0) << "23 days after the diplomat went to a human's country";
	EXPECT_EQ(Number("computer"), 0.0);
	EXPECT_EQ(Number("counts"), static_cast<double>(ai.GetDeployedSubUnitCounts().size()));
	EXPECT_FALSE(Bool("filled"));
	EXPECT_EQ(Number("queue"), 0.0);
	EXPECT_EQ(Number("entries"), 0.0);
	EXPECT_EQ(Number("production"), 1.0);
	EXPECT_NE(Run("ai:RequestSubUnit(nil, 5, 1)"), "") << "a request needs a definition";
	EXPECT_NE(Run("ai:MoveUnit(nil, 3, 0, false, false, nil)"), "") << "a move needs a unit";
}

// Requests keep the highest priority first and equal ones in request order; the list a
// unit order is built of keeps its entries as appended.
TEST_F(LuaSurfaceDiplomacy, RequestedSubUnitsAndUnitOrdersKeepTheirOrder)
{
	CKyvAI ai(TagOf('G'));
	CSubUnitDefinition infantry(CString("test_infantry"), 1);
	CSubUnitDefinition armour(CString("test_armour"), 2);
	luabind::globals(m_L)["ai"] = &ai;
	luabind::globals(m_L)["infantry"] = &infantry;
	luabind::globals(m_L)["armour"] = &armour;
	// The armour request comes second but has the higher priority. The same definition is appended
	// to the list twice and counts twice. The assignment to nPrio sits inside pcall because it is
	// expected to raise an error, and readOnly keeps the result for the last entry walked. The
	// order is built before the list is emptied, and its type is still read from it afterwards.
	ASSERT_EQ(Run("ai:RequestSubUnit(infantry, 5, 1) single = ai:GetReqProdQueue():GetSize() "
	              "ai:RequestSubUnit(armour, 7, 2) ai:RequestSubUnit(infantry, 5, 3) "
	              "order = '' for entry in ai:GetReqProdQueueIter() do "
	              "  order = order .. entry.nPrio .. '/' .. entry.nSequence .. ' ' "
	              "  readOnly = not pcall(function() entry.nPrio = 0 end) end "
	              "head = ai:GetReqProdQueue():GetHeadData().nPrio "
	              "list = SubUnitList() SubUnitList.Append(list, infantry) SubUnitList.Append(list, infantry) "
	              "size = list:GetSize() "
	              "order2 = CConstructUnitCommand(G, list, 3, 2, false, CNullTag(), CID()) "
	              "SubUnitList.RemoveAll(list) empty = list:IsEmpty()"),
	          "");
	EXPECT_EQ(Number("single"), 1.0);
	// Each entry prints as priority/sequence: 7/2 moves ahead of 5/1, while 5/3 stays behind 5/1
	// because their priorities are equal.
	EXPECT_EQ(luabind::object_cast<std::string>(Global("order")), "7/2 5/1 5/3 ");
	EXPECT_EQ(Number("head"), 7.0);
	EXPECT_TRUE(Bool("readOnly")) << "an entry's fields are read only";
	EXPECT_EQ(Number("size"), 2.0);
	EXPECT_TRUE(Bool("empty"));
	const CCommand* order = Object<CCommand>("order2");
	ASSERT_NE(order, nullptr);
	EXPECT_STREQ(GetKeywordChars(order->GetType()), "buildunit");
	EXPECT_NE(Run("SubUnitList.Append(list, nil)"), "");
}

// A status a script keeps is found again by its two tags: after the country's statuses
// are made anew (as a load makes them) it answers from the new one, and once the holder
// has no status toward the target any more its methods raise a Lua error.
TEST_F(LuaSurfaceDiplomacy, AKeptStatusIsFoundAgainByItsTwoTags)
{
	CCountry& germany = CountryOf('G');
	// A position in the table is a country's index, so an empty slot is kept as a default tag;
	// skipping it would shift every later country.
	std::vector<CCountryTag> tags;
	for (const CDiplomacyStatus* status : germany.GetDiplomacy())
		tags.push_back(status != nullptr ? status->GetTarget() : CCountryTag());
	// Keeps two statuses, one from a direct lookup and one met while walking the list, to show
	// that both kinds of handle survive a rebuild. The list may contain nil, hence the check
	// before GetTarget.
	ASSERT_EQ(Run("kept = G:GetCountry():GetRelation(E) listed = nil "
	              "for status in G:GetCountry():GetDiplomacy() do "
	              "  if status ~= nil and status:GetTarget() == F then listed = status end end"),
	          "");
	germany.BuildCountryTables(tags);
	// Different values for the two new statuses, so that a handle resolved to the wrong country,
	// or still reading the old object, would show.
	StatusTest::Replace(*germany.GetRelation(TagOf('E').GetIndex()), "value = 30");
	StatusTest::Replace(*germany.GetRelation(TagOf('F').GetIndex()), "value = 40");
	ASSERT_EQ(Run("value = kept:GetFloatValue() target = kept:GetTarget() == E listedValue = listed:GetFloatValue() "
	              "war = kept:GetWar()"),
	          "");
	EXPECT_EQ(Number("value"), 30.0);
	EXPECT_TRUE(Bool("target"));
	EXPECT_EQ(Number("listedValue"), 40.0);
	EXPECT_EQ(luabind::type(Global("war")), LUA_TNIL);
	// Tables that reach no further than England: France's status is gone.
	std::vector<CCountryTag> shorter(tags.begin(), tags.begin() + TagOf('E').GetIndex() + 1);
	germany.BuildCountryTables(shorter);
	EXPECT_NE(Run("listed:HasNap()").find("the status of GER toward FRA is gone"), std::string::npos);
	// England's status was made anew a second time, and the handle finds that one too.
	EXPECT_EQ(Run("nap = kept:HasNap()"), "");
	// Brings back the full table with statuses from empty texts, so France has one again before
	// the fixture is taken down.
	germany.BuildCountryTables(tags);
	for (const char other : {'E', 'F'})
		StatusTest::Replace(*germany.GetRelation(TagOf(other).GetIndex()), "");
}

// A truce holds for 100 days (2400 hours) from the last war's date, never during a war.
TEST_F(LuaSurfaceDiplomacy, ATruceLastsAHundredDaysAfterTheLastWar)
{
	CKyvAI ai(TagOf('G'));
	luabind::globals(m_L)["ai"] = &ai;
	CDiplomacyStatus& status = *CountryOf('G').GetRelation(TagOf('E').GetIndex());
	status.SetLastWarDate(CKyvDate("1937.1.1"));
	struct SCase
	{
		int m_HoursAfter;
		bool m_Truce;
	};
	// The scripts read the same date (a longer peace of their own counts from it).
	ASSERT_EQ(Run("lastWar = ai:GetRelation(G, E):GetLastWarDate():GetTotalDays()"), "");
	EXPECT_EQ(Number("lastWar"), static_cast<double>(CKyvDate("1937.1.1").GetTotalDays()));
	// The truce includes its first hour and excludes its end: 2399 hours after the war it holds,
	// and at 2400, which is 100 times 24, it is over. A current date one hour before the war's
	// date is no truce either.
	for (const SCase& c : {SCase{-1, false}, SCase{0, true}, SCase{2399, true}, SCase{2400, false}})
	{
		// The date is set afresh in each pass, since AddHours would otherwise add to the previous
		// row's hours.
		m_Environment.m_Date = CKyvDate("1937.1.1");
		m_Environment.m_Date.AddHours(c.m_HoursAfter);
		ASSERT_EQ(Run("truce = ai:GetRelation(G, E):HasTruce()"), "");
		EXPECT_EQ(Bool("truce"), c.m_Truce) << c.m_HoursAfter << " hours after";
	}
	CWar war;
	// One day after the last war's date lies well inside the truce, so the war set next is the
	// sole reason for a false answer.
	m_Environment.m_Date = CKyvDate("1937.1.2");
	status.SetWar(&war);
	ASSERT_EQ(Run("truce = ai:GetRelation(G, E):HasTruce()"), "");
	EXPECT_FALSE(Bool("truce")) << "at war again";
	// The war's last action, by which the scripts tell a war that no longer fights.
	war.SetLastActionDate(CKyvDate("1937.1.2"));
	ASSERT_EQ(Run("action = ai:GetRelation(G, E):GetWar():GetLastActionDate():GetTotalDays()"), "");
	EXPECT_EQ(Number("action"), static_cast<double>(CKyvDate("1937.1.2").GetTotalDays()));
	// The status holds a pointer to the local war and outlives it, so the war must be forgotten
	// before this function returns.
	status.ForgetWar();
}

// The "DiploScore_" functions get the recipient's AI as the scripts' CAI; a failing one
// scores 0 and is logged.
TEST_F(LuaSurfaceDiplomacy, ScoringScriptsGetTheRecipientsAIObject)
{
	CKyvAI english(TagOf('E'));
	CountryOf('E').SetAI(&english);
	// This is not the fixture's m_L but the state the scoring code calls into. Functions defined
	// here therefore don't vanish with the fixture, and the test removes them at its end.
	CLuaState& lua = *GetLuaState(0);
	ASSERT_EQ(lua.RunString("function DiploScore_Alliance(ai, actor, recipient, third, action) "
	                        "  return ai:GetCountry():GetCountryTag():GetIndex() * 10 + action:GetType() end "
	                        "function DiploScore_NonAgression(ai, actor, recipient, third) error('no pact') end "
	                        "DiploScore_Debt = nil"),
	          0);
	// The type of a proposal is 0, so the script returns ten times the country index of the AI it
	// was given. England's index shows that it was the recipient's AI and not the actor's.
	EXPECT_EQ(CAllianceAction(TagOf('G'), TagOf('E')).GetAIAcceptance(), TagOf('E').GetIndex() * 10);
	CCapturedLog log;
	// Two ways to fail, each scoring 0 and logging one line: the script for the pact raises an
	// error, and the one for debts was set to nil, so there is no function to call.
	EXPECT_EQ(CNapAction(TagOf('G'), TagOf('E')).GetAIAcceptance(), 0);
	EXPECT_EQ(CDebtAction(TagOf('G'), TagOf('E')).GetAIAcceptance(), 0);
	EXPECT_EQ(log.Count(LOG_KERNEL_RELEASE, "LUA Error: "), 2);

	// The yes-men switch answers for alliances without the script, never for factions.
	ASSERT_EQ(lua.RunString("function DiploScore_InviteToFaction(ai, faction, joiner, recipient, action) return 7 end"),
	          0);
	CYesMenCommand(TagOf('G')).Execute();
	// The alliance script is still defined and would give ten times England's index, so the 100
	// comes from the switch. The faction's 7 is the script's own return value.
	EXPECT_EQ(CAllianceAction(TagOf('G'), TagOf('E')).GetAIAcceptance(), 100);
	EXPECT_EQ(CFactionAction(TagOf('G'), TagOf('E')).GetAIAcceptance(), 7);
	CYesMenCommand(CCountryTag()).Execute();
	// The AI object is a local of this test, so the country has to drop its pointer before the
	// test returns.
	CountryOf('E').SetAI(nullptr);
	lua.RunString("DiploScore_Alliance = nil DiploScore_NonAgression = nil DiploScore_InviteToFaction = nil");
}
}  // namespace
