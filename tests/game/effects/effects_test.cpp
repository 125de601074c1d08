// Effect trees: what each statement reads into, the order of the children, the reports
// of keys that are no effect, the description walk, and the flag, variable and event
// effects carried out on a small world.

#include "../triggers/triggertesthelpers.h"

#include "../../common/allocationcounter.h"
#include "../../common/logcapture.h"
#include "../../common/memorysource.h"

#include "defs/flags.h"
#include "effects/blockeffects.h"
#include "effects/countryeffects.h"
#include "effects/diplomaticeffects.h"
#include "effects/effectfactory.h"
#include "effects/eventeffects.h"
#include "effects/flageffects.h"
#include "effects/provinceeffects.h"
#include "effects/scripteffect.h"
#include "effects/valueeffects.h"
#include "events/event.h"
#include "events/eventmanager.h"
#include "files/keywords.h"
#include "log/logstream.h"
#include "map/building.h"
#include "rebels/rebeltype.h"
#include "technology/technologydatabase.h"
#include "text/csvtable.h"
#include "text/textdatabase.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
// Reads the statements through the same ReadBlock call that takes a reader over a file, and hands
// the finished tree to the caller. The file name matters only where a test checks a report that
// quotes it. The source is local and gone on return, while the callers go on using the tree.
std::unique_ptr<CScriptEffect> EffectsReadEffects(const std::string& statements, const char* file = "test.txt")
{
	auto root = std::make_unique<CScriptEffect>();
	CMemorySource source(statements, false, file);
	root->ReadBlock(source.Reader());
	return root;
}

// typeid looks through the reference to the object's own class, so a child taken from a list as
// CScriptEffect still gives its derived name, such as "CCapitalEffect". The tests compare against
// these plain names, so renaming a class changes their expected strings.
std::string ClassOf(const CScriptEffect& effect)
{
	int status = 0;
	char* name = abi::__cxa_demangle(typeid(effect).name(), nullptr, nullptr, &status);
	// When demangling fails the status is not zero and the returned pointer is null, so the raw
	// name is used instead. The text is copied before the buffer is freed, and freeing a null
	// pointer does nothing.
	std::string text = status == 0 ? name : typeid(effect).name();
	std::free(name);
	return text;
}

// A tag that names no country comes out as "---", which the expected strings below rely on.
std::string TagText(const CCountryTag& tag)
{
	return tag.GetTag();
}

// What the effect holds, in a few words.
std::string HeldOf(const CScriptEffect& effect)
{
	// The first cast that succeeds decides the answer, so a class with a form of its own has to be
	// asked before any more general kind it may also be. A new effect with special contents
	// belongs above the general number, value, yes/no and text kinds.
	if (auto* core = dynamic_cast<const CAddCoreEffect*>(&effect))
		return TagText(core->GetTag()) + "/" + std::to_string(core->GetProvince());
	// Shows both the province and the number, because the same input reaches the two: "remove_core
	// = 7" gives province 7 and value 7000, hence "---/7/7000".
	if (auto* core = dynamic_cast<const CRemCoreEffect*>(&effect))
		return TagText(core->GetTag()) + "/" + std::to_string(core->GetProvince()) + "/" + std::to_string(core->GetValue());
	// The word "current" replaces the number, so the count is shown only when that word was not
	// given.
	if (auto* unit = dynamic_cast<const CAddSubUnitEffect*>(&effect))
		return unit->IsCurrent() ? "current" : std::to_string(unit->GetValue());
	if (auto* number = dynamic_cast<const CIntEffect*>(&effect))
		return std::to_string(number->GetValue());
	// Values are shown raw, as whole thousandths: 1.5 is "1500" and -0.25 is "-250". This keeps
	// the comparisons exact, with no decimal formatting in between.
	if (auto* value = dynamic_cast<const CValueEffect*>(&effect))
		return std::to_string(value->GetValue().GetRaw());
	if (auto* yesNo = dynamic_cast<const CBoolEffect*>(&effect))
		return yesNo->GetValue() ? "yes" : "no";
	if (auto* text = dynamic_cast<const CStringEffect*>(&effect))
		return text->GetText().GetCharPtr();
	if (auto* flag = dynamic_cast<const CFlagEffect*>(&effect))
		return flag->GetFlag().GetCharPtr();
	if (auto* name = dynamic_cast<const CRenameProvinceEffect*>(&effect))
		return name->GetName().GetCharPtr();
	if (auto* vassal = dynamic_cast<const CReleaseVassalEffect*>(&effect))
		return vassal->IsRandom() ? "random" : TagText(vassal->GetTag());
	if (auto* target = dynamic_cast<const CCountryTargetEffect*>(&effect))
		return TagText(target->GetTag());
	// Three outcomes are kept apart: the rebel word, a government that was found, and a name that
	// led to nothing. A null pointer alone does not mean rebels.
	if (auto* government = dynamic_cast<const CGovernmentEffect*>(&effect))
		return government->IsRebel() ? "rebel" : (government->GetGovernment() ? "government" : "null");
	if (auto* threat = dynamic_cast<const CThreatEffect*>(&effect))
		return (threat->IsAll() ? std::string("all") : TagText(threat->GetTag())) + "/" + std::to_string(threat->GetValue());
	if (auto* relation = dynamic_cast<const CRelationEffect*>(&effect))
		return TagText(relation->GetTag()) + "/" + std::to_string(relation->GetValue().GetRaw());
	if (auto* variable = dynamic_cast<const CVariableEffect*>(&effect))
		return std::string(variable->GetVariable().GetCharPtr()) + "/" + std::to_string(variable->GetValue().GetRaw());
	// The duration is a plain count and not thousandths, so 365 stays "365". The modifier is
	// reduced to found or not found, since a missing name leaves a null pointer.
	if (auto* modifier = dynamic_cast<const CAddModifierEffect*>(&effect))
		return std::string(modifier->GetModifier() ? "modifier" : "null") + "/" + std::to_string(modifier->GetDuration());
	// An effect of no listed kind gives a question mark, which makes a comparison fail with a
	// readable text.
	return "?";
}

// A country, its variables and flags, the provinces' flags and the global flags as the
// tests leave them for the next.
class Effects : public CTriggerWorld
{
protected:
	// Flags and variables live in countries and a game state reached through shared accessors, so
	// what one test sets would be seen by the next. The base class's own teardown runs after the
	// clearing.
	void TearDown() override
	{
		for (int index = 0; index < CCountryDataBase::GetInstance().GetCount(); ++index)
		{
			CCountry* country = CCountryDataBase::GetInstance().GetCountry(index);
			country->GetFlags().RemoveAll();
			country->GetVariables().RemoveAll();
		}
		GetCurrentGameState()->GetGlobalFlags().RemoveAll();
		CTriggerWorld::TearDown();
	}

	// The constructor argument is the seed of the scope's random draws, fixed at 0 so that a test
	// can repeat them. Province 0 stands for no province.
	CEventScope ScopeOf(const char* tag, int province = 0)
	{
		CEventScope scope(0);
		scope._Country = Tag(tag);
		scope._nProvince = province;
		return scope;
	}
};
}  // namespace

TEST_F(Effects, StatementsReadIntoTheirClassValueAndFlags)
{
	// One row is one statement with the class, contents and THIS/FROM marks expected of its only
	// child.
	struct SCase
	{
		const char* m_Statement;
		const char* m_Class;
		const char* m_Held;
		bool m_This;
		bool m_From;
	};
	// Rows that look alike differ on purpose. "capital = 12.9" drops the fraction first and gives
	// 12000, not 12900. An unknown tag means random for release_vassal but the empty tag for war.
	// "REB" must match whole, so "REBX" is an unknown government. The relation row has a nested
	// block under a key of no use to it, which must be skipped without losing the who and value
	// after it.
	const SCase cases[] = {
		{"manpower = 1.5", "CManpowerEffect", "1500", false, false},
		{"manpower = this", "CManpowerEffect", "0", true, false},
		{"war_exhaustion = -0.25", "CWarexhaustionEffect", "-250", false, false},
		{"capital = 12", "CCapitalEffect", "12000", false, false},
		{"capital = 12.9", "CCapitalEffect", "12000", false, false},
		{"money = from", "CMoneyPoolEffect", "0", false, true},
		{"country_event = 2001", "CCountryEventEffect", "2001000", false, false},
		{"add_core = 123", "CAddCoreEffect", "---/123", false, false},
		{"add_core = GER", "CAddCoreEffect", "GER/0", false, false},
		{"add_core = this", "CAddCoreEffect", "---/0", true, false},
		{"remove_core = 7", "CRemCoreEffect", "---/7/7000", false, false},
		{"release_vassal = random", "CReleaseVassalEffect", "random", false, false},
		{"release_vassal = XYZ", "CReleaseVassalEffect", "random", false, false},
		{"release_vassal = FRA", "CReleaseVassalEffect", "FRA", false, false},
		{"war = FRA", "CWarEffect", "FRA", false, false},
		{"war = XYZ", "CWarEffect", "---", false, false},
		{"create_vassal = from", "CCreateVassalEffect", "---", false, true},
		{"inherit = ITA", "CInheritEffect", "ITA", false, false},
		{"fixed_ai_strategy = yes", "CFixedAIStrategyEffect", "yes", false, false},
		{"form_government_in_exile = no", "CFormGovernmentInExileAction", "no", false, false},
		{"load_oob = this", "CLoadOOBEffect", "this", true, false},
		{"load_oob = \"ger_1939.txt\"", "CLoadOOBEffect", "ger_1939.txt", false, false},
		{"set_country_flag = plans_drawn", "CSetCountryFlagEffect", "plans_drawn", false, false},
		{"clr_global_flag = plans_drawn", "CClrGlobalFlagEffect", "plans_drawn", false, false},
		{"change_province_name = \"New Town\"", "CRenameProvinceEffect", "New Town", false, false},
		{"government = REB", "CGovernmentEffect", "rebel", false, false},
		{"government = REBX", "CGovernmentEffect", "null", false, false},
		{"threat = { who = all value = 10 }", "CThreatEffect", "all/10000", false, false},
		{"threat = { which = FRA value = 3 }", "CThreatEffect", "FRA/3000", false, false},
		{"relation = { colour = { 1 { 2 } } who = FRA value = -50.5 }", "CRelationEffect", "FRA/-50500", false, false},
		{"set_variable = { which = war_score value = 12.5 }", "CSetVariableEffect", "war_score/12500", false, false},
		{"change_variable = { value = -2 which = war_score }", "CChangeVariableEffect", "war_score/-2000", false, false},
		{"add_country_modifier = { duration = 365 }", "CAddCountryModifierEffect", "null/365", false, false},
	};
	for (const SCase& test : cases)
	{
		// The log is made anew for each row and before the reading, so an error can only come from
		// the statement named in the failure message.
		CCapturedLog log;
		const auto root = EffectsReadEffects(test.m_Statement);
		// A fatal check, because the next line dereferences the head of the list and an empty list
		// has none to give.
		ASSERT_EQ(root->GetSize(), 1) << test.m_Statement;
		const CScriptEffect& child = *root->GetHeadData();
		EXPECT_EQ(ClassOf(child), test.m_Class) << test.m_Statement;
		EXPECT_EQ(HeldOf(child), test.m_Held) << test.m_Statement;
		EXPECT_EQ(child.IsThis(), test.m_This) << test.m_Statement;
		EXPECT_EQ(child.IsFrom(), test.m_From) << test.m_Statement;
		// Holds for the rows with unknown tags and the unknown government too: they fall back
		// without an error line.
		EXPECT_TRUE(log.Lines(LOG_ERROR).empty()) << test.m_Statement;
	}
}

TEST_F(Effects, SubUnitCountsTakeTheWordsOfTheirScope)
{
	struct SCase
	{
		int m_Id;
		const char* m_Text;
		const char* m_Held;
		bool m_This;
		bool m_From;
	};
	// The token's id picks the meaning and the text supplies the number or word. A count of 3 is
	// held as 3000, while "this" and "from" set their mark and leave the number at 0.
	const SCase cases[] = {
		{TOKEN_INT, "3", "3000", false, false},
		{TOKEN_STRING, "current", "current", false, false},
		{KW_this, "this", "0", true, false},
		{KW_from, "from", "0", false, true},
	};
	for (const SCase& test : cases)
	{
		// A new effect for each row, so that a THIS or FROM mark from an earlier row cannot carry
		// over. The token is handed over directly, with no reader or factory involved.
		CAddSubUnitEffect effect(nullptr);
		CToken value;
		value.Set(test.m_Id, test.m_Text);
		effect.ReadValue(value);
		EXPECT_EQ(HeldOf(effect), test.m_Held) << test.m_Text;
		EXPECT_EQ(effect.IsThis(), test.m_This) << test.m_Text;
		EXPECT_EQ(effect.IsFrom(), test.m_From) << test.m_Text;
	}
}

TEST_F(Effects, ChildrenKeepFileOrderAndTheirKeywordAsType)
{
	// The same key is used twice in a row to show that a repeated statement adds a second child
	// and does not replace the first.
	const auto root = EffectsReadEffects("add_core = 1 add_core = 2 capital = 3 set_global_flag = done");
	std::vector<std::string> order;
	for (const CScriptEffect* child : *root)
		order.push_back(ClassOf(*child) + ":" + HeldOf(*child));
	EXPECT_EQ(order, (std::vector<std::string>{"CAddCoreEffect:---/1", "CAddCoreEffect:---/2", "CCapitalEffect:3000",
	                                           "CSetGlobalFlagEffect:done"}));
	const CScriptEffect& first = *root->GetHead()->GetData();
	const CScriptEffect& second = *root->GetHead()->GetNext()->GetData();
	const CScriptEffect& third = *root->GetHead()->GetNext()->GetNext()->GetData();
	// The type is the keyword's id and not something counted per object, which is what lets the
	// description walk recognise a run of like effects.
	EXPECT_EQ(first.GetType(), second.GetType());
	EXPECT_NE(first.GetType(), third.GetType());
	EXPECT_EQ(first.GetType(), GetOrAddKeywordId("add_core"));
	EXPECT_EQ(root->GetType(), 0) << "a list made directly";
	// The effects of the event files, and "change_tag", a country's change of tag.
	EXPECT_EQ(GetEffectKeywordCount(), 77);
	// The odd capitals show that keywords are matched without regard to case.
	EXPECT_TRUE(IsEffectKeyword("Random_List"));
}

TEST_F(Effects, KeysThatNameNoEffectAreReportedAndSkippedWhole)
{
	CCapturedLog log;
	// The unknown key comes once with a plain value and once with a block, between known
	// statements, because the two forms take different paths: the first gives an error, the second
	// is read as a scope and gives a setup warning.
	const auto root = EffectsReadEffects("blorp = 5\n"
	                              "set_country_flag = before\n"
	                              "blorp = { set_country_flag = inside  deeper = { set_global_flag = nested } }\n"
	                              "set_country_flag = after\n",
	                              "events/broken.txt");
	// Comparing the whole list proves that the block form adds no error of its own. The count of
	// one further down likewise proves that the plain form adds no setup warning.
	EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{"Unknown effect-type 'blorp' in events/broken.txt\n"});
	EXPECT_TRUE(log.Lines(LOG_MORVANDELL_ERROR).empty());
	EXPECT_EQ(log.Count(LOG_SETUP, "Warning: effect-type 'blorp' names no effect and no scope"), 1);
	// The block is read as a scope that is never entered: the key inside it is named too.
	EXPECT_EQ(log.Count(LOG_SETUP, "Warning: effect-type 'deeper' names no effect and no scope"), 1);
	// Both unknown block keys, "blorp" and "deeper", stand on the third line of the text, so the
	// same position is expected twice.
	EXPECT_EQ(log.Count(LOG_SETUP, "in events/broken.txt - line 3"), 2);

	// The statements around both are read, the block's own never run.
	CEventScope scope = ScopeOf("GER");
	root->Execute(scope, 0);
	CFlags& flags = Country("GER").GetFlags();
	EXPECT_TRUE(flags.IsFlagSet("before"));
	EXPECT_TRUE(flags.IsFlagSet("after"));
	EXPECT_FALSE(flags.IsFlagSet("inside"));
	EXPECT_FALSE(GetCurrentGameState()->GetGlobalFlags().IsFlagSet("nested"));
}

TEST_F(Effects, ValuesOutOfRangeAndValuesOfTheWrongFormAreReported)
{
	CCapturedLog log;
	// A value is stored as thousandths in 32 bits. 3000000 would need 3000000000, above the limit
	// of 2147483647, so it is held at the limit; the negative value is held at the lower one in
	// the same way.
	const auto root = EffectsReadEffects("capital = 3000000\nmoney = -3000000\nmanpower = { 1 2 }\nset_country_flag = still_read\n");
	ASSERT_EQ(root->GetSize(), 4);
	auto it = root->begin();
	EXPECT_EQ(HeldOf(**it), std::to_string(INT32_MAX));
	EXPECT_EQ(HeldOf(**++it), std::to_string(INT32_MIN));
	EXPECT_EQ(HeldOf(**++it), "0") << "a block where a number belongs";
	// The statement after the misplaced block is read normally, so the reader must have passed the
	// block's closing brace.
	EXPECT_EQ(HeldOf(**++it), "still_read");
	EXPECT_EQ(log.Count(LOG_ERROR, "Effect value '3000000' is out of range"), 1);
	EXPECT_EQ(log.Count(LOG_ERROR, "Effect value '-3000000' is out of range"), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Malformed"), 1);
}

TEST_F(Effects, UnknownNamesKeepNullAndAreReported)
{
	CCapturedLog log;
	const auto root = EffectsReadEffects("join_faction = NOPE\nremove_country_modifier = no_such_thing\n"
	                              "add_province_modifier = { name = missing duration = 10 }\n");
	ASSERT_EQ(root->GetSize(), 3);
	// These casts are unchecked and rest on the order of the statements above. Changing that order
	// means changing the casts with it. An effect with an unknown name stays in the list, so code
	// that uses the pointer has to expect null.
	EXPECT_EQ(static_cast<const CJoinFactionEffect*>(root->GetHeadData())->GetFaction(), nullptr);
	EXPECT_EQ(static_cast<const CRemoveModifierEffect*>(root->GetHead()->GetNext()->GetData())->GetModifier(), nullptr);
	EXPECT_EQ(HeldOf(*root->GetTailData()), "null/10");
	// The reports come in the order of the statements, one for each unknown name, including the
	// one given inside a block.
	EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"Unknown faction 'NOPE'.\n",
	                                                          "Unknown modifier-type 'no_such_thing'.\n",
	                                                          "Unknown modifier-type 'missing'.\n"}));
}

TEST_F(Effects, DefinitionNamesAreTriedInOrderBuildingsBeforeTechnologies)
{
	// Building, technologies and rebel type have to be in their databases before the effects are
	// read, because the names are looked up during reading. "radar_station" is defined as both a
	// building and a technology to show which wins; "rocketry" exists only as a technology.
	CMemorySource buildings("radar_station = { }\n", false, "buildings.txt");
	CBuildingDataBase::GetInstance().Load(buildings.Reader());
	CTechnologyDataBase::GetInstance().Clear();
	CMemorySource technologies("radar_station = { id = 5 start_year = 1900 }\nrocketry = { id = 6 start_year = 1900 }\n",
	                           false, "t.txt");
	CTechnologyDataBase::GetInstance().LoadTechnologyFile(technologies.Reader(), CString("t.txt"));
	CRebelTypeDataBase::GetInstance().AddType("zealots");

	const auto root = EffectsReadEffects("radar_station = 2\nrocketry = 10\nzealots = 3\n");
	ASSERT_EQ(root->GetSize(), 3);
	auto it = root->begin();
	const auto* building = dynamic_cast<const CBuildingEffect*>(*it);
	ASSERT_NE(building, nullptr) << ClassOf(**it);
	EXPECT_EQ(building->GetBuilding(), CBuildingDataBase::GetInstance().FindBuilding("radar_station"));
	// The number after a building is held in thousandths as well: 2 becomes 2000.
	EXPECT_EQ(building->GetValue(), 2000);
	const auto* technology = dynamic_cast<const CTechnologyInvestmentEffect*>(*++it);
	ASSERT_NE(technology, nullptr) << ClassOf(**it);
	EXPECT_EQ(technology->GetTechnology(), CTechnologyDataBase::GetInstance().FindTechnology("rocketry"));
	const auto* rebels = dynamic_cast<const CCreateRebelsEffect*>(*++it);
	ASSERT_NE(rebels, nullptr) << ClassOf(**it);
	EXPECT_EQ(rebels->GetRebelType(), CRebelTypeDataBase::GetInstance().Find("zealots"));

	// These databases are shared by the whole process. Left filled, they would make
	// "radar_station", "rocketry" and "zealots" valid effect keys in later tests.
	CTechnologyDataBase::DestroyInstance();
	CRebelTypeDataBase::GetInstance().Clear();
	CMemorySource none("", false, "buildings.txt");
	CBuildingDataBase::GetInstance().Load(none.Reader());
}

namespace
{
// A child that shows a fixed extra text and its own line as "[prefix + extra]".
class CProbeEffect : public CScriptEffect
{
public:
	// The two texts are kept as pointers and not copied, so they must outlive the effect; string
	// literals do.
	CProbeEffect(int type, const char* extra, const char* own = nullptr) : m_Extra(extra), m_Own(own)
	{
		SetType(type);
	}
	CString GetExtraText(const CEventScope&) const override { return CString(m_Extra); }
	CString GetOwnText(const CEventScope&, CString prefix, int) const override
	{
		if (m_Own != nullptr)
			return CString(m_Own);
		// The prefix carries the extra texts collected from the earlier effects of a run, and the
		// brackets make visible which child finally printed them. A fixed own text ignores the
		// prefix, so whatever was collected is lost with it.
		return CString("[") + prefix + m_Extra + "]\n";
	}

private:
	const char* m_Extra;
	const char* m_Own;
};
}  // namespace

TEST_F(Effects, ADescriptionMergesARunOfLikeEffectsIntoTheLastOne)
{
	// Two runs are built by type, 7 and then 8. A and B only pass their texts on, and C prints all
	// three. D passes its text to the effect that shows "x", which is too short to be shown, so E
	// starts again with an empty prefix.
	CScriptEffect root;
	root.AddTail(new CProbeEffect(7, "A"));
	root.AddTail(new CProbeEffect(7, "B"));
	root.AddTail(new CProbeEffect(7, "C"));
	root.AddTail(new CProbeEffect(8, "D"));
	root.AddTail(new CProbeEffect(8, "", "x"));
	root.AddTail(new CProbeEffect(8, "E"));
	const CEventScope scope(0);
	EXPECT_EQ(std::string(root.GetDescription(scope, 0, CString(), 0).GetCharPtr()),
	          "[A\xA7W,\xA7Y B\xA7W,\xA7Y C]\n"
	          "[E]\n")
	    << "D joins the run that the next, with no extra text and a one-character text, ends unshown";

	// Deeper lists indent every line they add, the first by the list and by the child.
	EXPECT_EQ(std::string(root.GetDescription(scope, 1, CString(), 0).GetCharPtr()),
	          "      [A\xA7W,\xA7Y B\xA7W,\xA7Y C]\n      [E]\n");
	// Flag and variable effects add nothing to a description, not even an empty line, so a list
	// made only of them has an empty text.
	EXPECT_TRUE(EffectsReadEffects("set_country_flag = x set_variable = { which = v value = 1 }")
	                ->GetDescription(scope, 0, CString(), 0)
	                .IsEmpty());
}

TEST_F(Effects, FlagsAreSetAndClearedOnTheScopesCountryProvinceAndGame)
{
	CFlags& germany = Country("GER").GetFlags();
	CEventScope scope = ScopeOf("GER", 2);
	// The lookup afterwards must find no entry at all, which is stronger than asking whether the
	// flag is set.
	EffectsReadEffects("clr_country_flag = never_set")->Execute(scope, 0);
	EXPECT_EQ(germany.Find("never_set"), nullptr) << "clearing creates nothing";

	// Both statements act on one flag in list order, so the clearing has the last word. Since the
	// entry remains, finding a flag does not mean it is set; IsFlagSet or the set member has to be
	// asked.
	EffectsReadEffects("set_country_flag = mobilised  clr_country_flag = mobilised")->Execute(scope, 0);
	CFlag* mobilised = germany.Find("mobilised");
	ASSERT_NE(mobilised, nullptr);
	EXPECT_FALSE(mobilised->set) << "a cleared flag stays in the set";

	EffectsReadEffects("set_province_flag = fortified set_global_flag = world_war")->Execute(scope, 0);
	EXPECT_TRUE(m_Provinces[2]->GetFlags().IsFlagSet("fortified"));
	EXPECT_TRUE(GetCurrentGameState()->GetGlobalFlags().IsFlagSet("world_war"));
	EffectsReadEffects("clr_global_flag = world_war")->Execute(scope, 0);
	EXPECT_FALSE(GetCurrentGameState()->GetGlobalFlags().IsFlagSet("world_war"));

	// Without a country or a province, and with a province that does not exist, the
	// placeholders take the flags.
	CEventScope nowhere(0);
	// A number beyond the existing provinces is treated like no province, and the flag lands on
	// province 0. The empty tag likewise leads to a real country object that can take flags.
	nowhere._nProvince = 999;
	EffectsReadEffects("set_country_flag = lost set_province_flag = lost")->Execute(nowhere, 0);
	EXPECT_TRUE(CCountryTag().GetCountry()->GetFlags().IsFlagSet("lost"));
	EXPECT_TRUE(m_Provinces[0]->GetFlags().IsFlagSet("lost"));
	// TearDown clears countries and global flags by itself, so this test removes the flags it left
	// on provinces.
	m_Provinces[0]->GetFlags().RemoveAll();
	m_Provinces[2]->GetFlags().RemoveAll();
}

TEST_F(Effects, VariablesNeedAScopeCountry)
{
	CEventScope scope = ScopeOf("FRA");
	EffectsReadEffects("change_variable = { which = score value = 2.5 }")->Execute(scope, 0);
	EXPECT_EQ(Country("FRA").GetVariables().GetVariable("score").GetRaw(), 2500) << "created with the value";
	// Changes add up in order: 2500 - 1000 + 250 leaves 1750. The set that follows replaces the
	// sum and does not add to it.
	EffectsReadEffects("change_variable = { which = score value = -1 } change_variable = { which = score value = 0.25 }")
	    ->Execute(scope, 0);
	EXPECT_EQ(Country("FRA").GetVariables().GetVariable("score").GetRaw(), 1750);
	EffectsReadEffects("set_variable = { which = score value = 9 }")->Execute(scope, 0);
	EXPECT_EQ(Country("FRA").GetVariables().GetVariable("score").GetRaw(), 9000);

	CEventScope provinceOnly(0);
	provinceOnly._nProvince = 3;
	EffectsReadEffects("set_variable = { which = lonely value = 4 } change_variable = { which = lonely value = 4 }")
	    ->Execute(provinceOnly, 0);
	// Unlike flags, variables are not written to the placeholder country when the scope has none.
	EXPECT_EQ(CCountryTag().GetCountry()->GetVariables().Find("lonely"), nullptr);
	EXPECT_EQ(Country("FRA").GetVariables().Find("lonely"), nullptr) << "the province's owner is not asked";
}

namespace
{
// A condition that records the scopes it is asked in and holds as told.
class CRecordingTrigger : public CTrigger
{
public:
	// Keeps a reference to the caller's list, which must therefore outlive the trigger and the
	// event that holds it.
	CRecordingTrigger(std::vector<CEventScope>& asked, bool holds) : m_Asked(asked), m_Holds(holds) {}
	bool Evaluate(CEventScope& scope) const override
	{
		// Stores a copy, so the record keeps the scope as it was when asked, whatever happens to
		// the original later.
		m_Asked.push_back(scope);
		return m_Holds;
	}
	CString GetToolTip(CEventScope&, bool, int) const override { return CString(); }

private:
	std::vector<CEventScope>& m_Asked;
	bool m_Holds;
};

// The events the manager fires while the function runs, by number: through the record
// the manager keeps, or its observer.
template <class TManager, class TRun>
std::vector<int32_t> FiredWhile(TManager& manager, TRun&& run)
{
	std::vector<int32_t> fired;
	// The manager's type is a template parameter, so the branch not chosen is never instantiated.
	// The manager needs to offer only one of the two interfaces for this to compile.
	if constexpr (requires { manager.GetFiredEvents(); })
	{
		// Drops what earlier runs left in the record, so that only events fired by this run are
		// returned.
		manager.ClearFiredEvents();
		run();
		for (const auto& record : manager.GetFiredEvents())
			fired.push_back(record.m_EventId);
		manager.ClearFiredEvents();
	}
	else
	{
		manager.SetFireObserver([&](const CEvent& event, const CEventScope&) { fired.push_back(event.GetId().GetId()); });
		run();
		// The observer refers to the local list, so it has to be removed before the function
		// returns; an event fired later would otherwise write into a list that is gone.
		manager.SetFireObserver({});
	}
	return fired;
}
}  // namespace

TEST_F(Effects, EventEffectsFireTheirEventInAScopeOfTheirOwn)
{
	std::vector<CEventScope> asked;
	// No separate call registers the event: once constructed it can be fired by its number. It has
	// to stay alive through both runs below.
	CEvent holds(9101);
	holds.GetTrigger().AddTail(new CRecordingTrigger(asked, true));
	CEvent fails(9102);
	fails.GetTrigger().AddTail(new CRecordingTrigger(asked, false));

	// Four statements cover a trigger that holds, one that fails, a number with no event, and the
	// same event fired for a province.
	const auto effects = EffectsReadEffects("country_event = 9101 country_event = 9102 country_event = 9999 province_event = 9101");
	CEventScope scope = ScopeOf("GER", 2);
	CSimpleRandom expected;
	// A second generator with the seed ScopeOf uses gives the draws to expect. They are taken in
	// separate statements so that their order is fixed.
	expected.Seed(0);
	const int firstSeed = expected.GetNext();
	const int secondSeed = expected.GetNext();
	const std::vector<int32_t> fired = FiredWhile(CEventManager::GetInstance(), [&] { effects->Execute(scope, 0); });
	EXPECT_EQ(fired, (std::vector<int32_t>{9101, 9101})) << "a failing trigger or an unknown number fires nothing";

	// Three questions for four statements, as the unknown number has no trigger to ask. Entry 2 is
	// therefore the province event.
	ASSERT_EQ(asked.size(), 3u);
	EXPECT_EQ(asked[0]._nSeed, firstSeed) << "seeded with the next draw of the running scope";
	EXPECT_EQ(asked[1]._nSeed, secondSeed);
	EXPECT_EQ(asked[0]._Country, Tag("GER"));
	EXPECT_EQ(asked[0]._nProvince, 0);
	EXPECT_EQ(asked[0]._FromCountry, Tag("GER")) << "FROM is the running THIS";
	EXPECT_EQ(asked[2]._nProvince, 2) << "a province event takes the province";
	EXPECT_TRUE(asked[2]._Country.IsNull());

	// From a THIS without a country, FROM is its province.
	asked.clear();
	CEventScope province(5);
	province._nProvince = 4;
	// Only the recorded scopes matter here, so the list of fired events is dropped.
	FiredWhile(CEventManager::GetInstance(), [&] { EffectsReadEffects("province_event = 9101")->Execute(province, 0); });
	ASSERT_EQ(asked.size(), 1u);
	EXPECT_EQ(asked[0]._nFromProvince, 4);
	EXPECT_TRUE(asked[0]._FromCountry.IsNull());
}

TEST_F(Effects, RunningAnEffectListAgainAllocatesNothing)
{
	const auto effects = EffectsReadEffects("set_country_flag = ready clr_country_flag = ready set_province_flag = held "
	                                 "set_global_flag = started change_variable = { which = count value = 1 } "
	                                 "set_variable = { which = level value = 3 } manpower = 1 dissent = 0.5 war = FRA");
	CEventScope scope = ScopeOf("ITA", 5);
	// The first run creates the flags and variables, which may take memory. The count begins after
	// it, and reading the statements is also outside the measured part.
	effects->Execute(scope, 0);
	const uint64_t before = GetThreadAllocationCount();
	for (int run = 0; run < 10; ++run)
		effects->Execute(scope, 0);
	EXPECT_EQ(GetThreadAllocationCount() - before, 0u);
	// One run before the count and ten within it add 1 each: 11, held as 11000. This shows that
	// the measured runs really did their work.
	EXPECT_EQ(Country("ITA").GetVariables().GetVariable("count").GetRaw(), 11000);
	m_Provinces[5]->GetFlags().RemoveAll();
}

TEST_F(Effects, ValueKindsWordTheirValues)
{
	// The templates carry only the placeholders that the kind of value fills, and GAIN and LOSE
	// supply the word for the direction. The database must be in place before any text is asked
	// for.
	SetTextDatabase(new CTextDatabase(CCsvTable("KEY;$VALUE$ $DIRECTION$ $PERC$ $WHERE$;\n"
	                                            "INT_KEY;$VALUE$ $DIRECTION$ $WHERE$;\n"
	                                            "BOOL_KEY;$DIRECTION$ $WHERE$;\n"
	                                            "GAIN;gain;\nLOSE;lose;\n",
	                                            1),
	                                  1));
	m_Templates[3]->SetName("Calais");
	CEventScope scope = ScopeOf("FRA", 3);
	struct SCase
	{
		const char* m_Statement;
		const char* m_Key;
		const char* m_Text;
	};
	// The percentage reads the value as a factor: 1.1 is +10.0% and 0 is -100.0%. Its colour mark
	// follows the value's sign, so zero keeps the neutral one in spite of the minus. The value
	// itself is worded without its sign, so -7 shows as 7 with "lose", and zero counts as a gain.
	// -0.001 rounds to 0.00 yet is still a loss.
	const SCase cases[] = {
		{"manpower = 0", "KEY", "\xA7Y" "0.00\xA7W gain \xA7Y-100.0%\xA7W \xA7Y" "Calais\xA7W"},
		{"manpower = -0.001", "KEY", "\xA7R" "0.00\xA7W lose \xA7R-100.1%\xA7W \xA7Y" "Calais\xA7W"},
		{"manpower = 1.1", "KEY", "\xA7G" "1.10\xA7W gain \xA7G+10.0%\xA7W \xA7Y" "Calais\xA7W"},
		{"capital = -7", "INT_KEY", "\xA7R" "7\xA7W lose \xA7Y" "Calais\xA7W"},
		{"capital = 0", "INT_KEY", "\xA7Y" "0\xA7W gain \xA7Y" "Calais\xA7W"},
		{"fixed_ai_strategy = yes", "BOOL_KEY", "gain \xA7Y" "Calais\xA7W"},
		{"fixed_ai_strategy = no", "BOOL_KEY", "lose \xA7Y" "Calais\xA7W"},
		{"load_oob = x.txt", "KEY", "DON'T CALL THIS ONE"},
	};
	for (const SCase& test : cases)
	{
		const auto root = EffectsReadEffects(test.m_Statement);
		ASSERT_EQ(root->GetSize(), 1) << test.m_Statement;
		const CScriptEffect* child = root->GetHeadData();
		CString text;
		// The wording is asked for through the class of each kind, hence the casts. If none
		// matched, the text would stay empty and fail the comparison.
		if (auto* value = dynamic_cast<const CValueEffect*>(child))
			text = value->GetValueText(scope, test.m_Key);
		else if (auto* number = dynamic_cast<const CIntEffect*>(child))
			text = number->GetValueText(scope, test.m_Key);
		else if (auto* yesNo = dynamic_cast<const CBoolEffect*>(child))
			text = yesNo->GetValueText(scope, test.m_Key);
		else if (auto* string = dynamic_cast<const CStringEffect*>(child))
			text = string->GetValueText(scope, test.m_Key);
		EXPECT_EQ(std::string(text.GetCharPtr()), test.m_Text) << test.m_Statement;
	}
	// Puts an empty database in place, so later tests do not find these keys.
	SetTextDatabase(new CTextDatabase());
}
