// Condition trees: how blocks are read into nodes, how the nodes hold, and how bad
// blocks are reported without moving statements into the wrong parent.

#include "triggertesthelpers.h"

#include "core/random.h"
#include "files/lexer.h"
#include "triggers/meantimetohappen.h"
#include "triggers/onaction.h"
#include "../../common/logcapture.h"
#include "log/logstream.h"
#include "triggers/scopetriggers.h"
#include "triggers/triggerfactory.h"

#include <cstring>
#include <string>

namespace
{
using CTriggerTree = CTriggerWorld;

// The first number a fresh generator seeded 0 draws, and the second.
int FreshDraw(int index)
{
	// A new generator on each call makes the result depend on index alone. The loop draws index +
	// 1 numbers, so FreshDraw(0) is the first draw, and a scope that has used n draws must yield
	// FreshDraw(n) next.
	CSimpleRandom random;
	random.Seed(0);
	int value = 0;
	for (int i = 0; i <= index; ++i)
		value = random.GetNext();
	return value;
}

// dynamic_cast also matches classes derived from the one asked for, so a type has to be asked
// before any base of it in this chain. A new kind needs a line here, or it shows as "?", which is
// also what a null node gives.
const char* KindOf(const CTrigger* node)
{
	if (dynamic_cast<const CContextTrigger*>(node))
		return "context";
	if (dynamic_cast<const CRegionScopeTrigger*>(node))
		return "region";
	if (dynamic_cast<const CAnyOwnedProvinceTrigger*>(node))
		return "any_owned_province";
	if (dynamic_cast<const CAnyNeighborProvinceTrigger*>(node))
		return "any_neighbor_province";
	if (dynamic_cast<const CAnyNeighborCountryTrigger*>(node))
		return "any_neighbor_country";
	if (dynamic_cast<const CAnyCoreTrigger*>(node))
		return "any_core";
	if (dynamic_cast<const COrTrigger*>(node))
		return "or";
	if (dynamic_cast<const CNotTrigger*>(node))
		return "not";
	if (dynamic_cast<const CAlwaysTrigger*>(node))
		return "always";
	if (dynamic_cast<const CProvinceIdTrigger*>(node))
		return "province_id";
	if (dynamic_cast<const CTagTrigger*>(node))
		return "tag";
	if (dynamic_cast<const CAndTrigger*>(node))
		return "and";
	return "?";
}

// The tree as text: kind, then the children in parentheses.
std::string Shape(const CTrigger& node)
{
	// The root's own kind is left out and values are not written, so "always = yes" and "always =
	// no" look the same. For "and = { always = yes } or = { }" the text is "and(always) or": a
	// node without children gets no parentheses.
	std::string text;
	for (const CTrigger* child : node)
	{
		if (!text.empty())
			text += ' ';
		text += KindOf(child);
		if (!child->IsEmpty())
			text += "(" + Shape(*child) + ")";
	}
	return text;
}
}  // namespace

TEST(TriggerKeywords, TheTableHoldsEveryConditionKey)
{
	// The exact count makes this test fail when a key is added or dropped, so the number has to
	// change along with the table.
	EXPECT_EQ(GetTriggerKeywordCount(), 124);
	for (const char* key : {"and", "or", "not", "always", "tag", "province_id", "any_core", "any_owned_province",
	                        "any_neighbor_country", "any_neighbor_province"})
		EXPECT_TRUE(IsTriggerKeywordBuilt(key)) << key;
	// These keys are asked both ways, as a known keyword and as a built one, because the two
	// lookups are separate functions and could disagree.
	for (const char* key : {"casus_belli", "has_country_flag", "war", "vassal_of", "faction_progress"})
	{
		EXPECT_TRUE(IsTriggerKeyword(key)) << key;
		EXPECT_TRUE(IsTriggerKeywordBuilt(key)) << key;
	}
	// "owner" is read as a context in the tree tests below, yet the keyword lookup does not count
	// it.
	EXPECT_FALSE(IsTriggerKeyword("owner"));
}

TEST_F(CTriggerTree, BlocksBecomeTreesOfTheirKeys)
{
	struct SCase
	{
		const char* block;
		const char* shape;
	};
	// Country tags, province numbers and relation keys all turn into the same context kind, so the
	// shape cannot tell them apart. The last case shows that keys are matched without regard to
	// case.
	const SCase cases[] = {
		{"and = { always = yes } or = { } not = { tag = GER }", "and(always) or not(tag)"},
		{"GER = { always = yes }", "context(always)"},
		{"3 = { owner = { tag = FRA } }", "context(context(tag))"},
		{"any_owned_province = { province_id = 2 } any_core = { }", "any_owned_province(province_id) any_core"},
		{"ally = { } capital_scope = { } sea_zone = { } overlord = { } local_enemy = { } from = { } this = { } "
		 "controller = { }",
		 "context context context context context context context context"},
		{"OR = { ALWAYS = yes }", "or(always)"},
	};
	// Parse returns a temporary root. It lives to the end of the whole expression, long enough for
	// Shape to walk it by reference.
	for (const SCase& test : cases)
		EXPECT_EQ(Shape(*Parse(test.block)), test.shape) << test.block;
}

TEST_F(CTriggerTree, EvaluationFollowsAndOrNot)
{
	struct SCase
	{
		const char* block;
		bool holds;
	};
	// The results follow from the fixture's world with GER as the country. "ally = { tag = this }"
	// fails whichever ally is drawn, since FRA and ITA are both not GER. FRA owns province 3
	// alone, whose cores are FRA and GER, so the any_core case holds for GER and fails for ITA. A
	// "not" holds when none of its children does, which is why the empty one holds.
	const SCase cases[] = {
		{"", true},
		{"and = { }", true},
		{"or = { }", false},
		{"not = { }", true},
		{"not = { always = yes always = no }", false},
		{"not = { always = no always = no }", true},
		{"not = { always = no always = yes }", false},
		{"or = { always = no tag = GER }", true},
		{"tag = FRA", false},
		{"tag = this", true},
		{"tag = XYZ", false},
		{"ally = { tag = this }", false},
		{"overlord = { always = yes }", true},
		{"capital_scope = { province_id = 1 owner = { tag = GER } }", true},
		{"any_owned_province = { province_id = 6 }", true},
		{"any_owned_province = { province_id = 3 }", false},
		{"any_owned_province = { }", true},
		{"any_neighbor_country = { tag = FRA }", true},
		{"FRA = { any_owned_province = { any_core = { tag = GER } } }", true},
		{"FRA = { any_owned_province = { any_core = { tag = ITA } } }", false},
		{"3 = { any_neighbor_province = { province_id = 2 } }", true},
		{"3 = { any_neighbor_province = { province_id = 4 } }", false},  // 4 has no owner
		{"4 = { sea_zone = { province_id = 5 owner = { tag = ITA } } }", true},
	};
	for (const SCase& test : cases)
	{
		// Each case gets its own scope, so the draws an "ally" block takes cannot shift the
		// generator for the cases after it.
		CEventScope scope(0);
		scope._Country = Tag("GER");
		EXPECT_EQ(Parse(test.block)->Evaluate(scope), test.holds) << test.block;
	}
}

TEST_F(CTriggerTree, OwnerOfAProvinceWithoutOwnerIsNoCountry)
{
	CEventScope scope(0);
	scope._nProvince = 4;
	EXPECT_TRUE(Parse("owner = { tag = XYZ }")->Evaluate(scope));  // the empty tag equals no country
	// Province 3 belongs to FRA. The unknown tag now fails, which shows that the match above came
	// from the missing owner and not from the unknown tag as such.
	scope._nProvince = 3;
	EXPECT_FALSE(Parse("owner = { tag = XYZ }")->Evaluate(scope));
	EXPECT_TRUE(Parse("owner = { tag = FRA }")->Evaluate(scope));
}

// A failing AND stops before its second child, a holding OR likewise: the "ally" context
// of the second child would draw from the scope's generator.
TEST_F(CTriggerTree, StoppingEarlyLeavesTheGeneratorAlone)
{
	struct SCase
	{
		const char* block;
		bool holds;
		// How many numbers the evaluation may take from the scope's generator.
		int draws;
	};
	// The "ally" block holds for either ally, so the result does not depend on the draw, and the
	// draw count alone shows whether the second child was reached.
	const SCase cases[] = {
		{"always = no ally = { always = yes }", false, 0},
		{"always = yes ally = { always = yes }", true, 1},
		{"or = { always = yes ally = { always = yes } }", true, 0},
		{"or = { always = no ally = { always = yes } }", true, 1},
		{"not = { always = yes ally = { always = yes } }", false, 0},
	};
	for (const SCase& test : cases)
	{
		CEventScope scope(0);
		scope._Country = Tag("GER");
		EXPECT_EQ(Parse(test.block)->Evaluate(scope), test.holds) << test.block;
		// The draws are counted by what comes next: after one draw the scope must continue with
		// the second number, FreshDraw(1), and after none with the first.
		EXPECT_EQ(scope._Random.GetNext(), FreshDraw(test.draws)) << test.block;
		// An "ally" block looks at another country while it runs, but the caller's scope must come
		// back with its country and province as they were.
		EXPECT_EQ(scope._Country, Tag("GER"));
		EXPECT_EQ(scope._nProvince, 0);
	}
}

TEST_F(CTriggerTree, AllyIsPickedWithTheScopesGeneratorAndNotWithoutAllies)
{
	const auto root = Parse("ally = { tag = FRA }");
	CEventScope scope(0);
	scope._Country = Tag("GER");
	// GER's allies are listed as FRA, then ITA, so an index of 0 picks FRA. The unsigned cast
	// keeps the remainder at 0 or 1 even for a negative draw.
	const bool expected = static_cast<uint32_t>(FreshDraw(0)) % 2 == 0;
	EXPECT_EQ(root->Evaluate(scope), expected);
	// A country without allies: false, and nothing drawn.
	CEventScope lonely(0);
	lonely._Country = Tag("USA");
	EXPECT_FALSE(Parse("ally = { always = yes }")->Evaluate(lonely));
	EXPECT_EQ(lonely._Random.GetNext(), FreshDraw(0));
	// Over many draws both allies are picked.
	int france = 0;
	// The same scope is used throughout, so its generator moves on with each evaluation. A new
	// scope per round would repeat the first draw and pick the same ally 40 times.
	for (int i = 0; i < 40; ++i)
		france += root->Evaluate(scope) ? 1 : 0;
	EXPECT_GT(france, 0);
	EXPECT_LT(france, 40);
}

TEST_F(CTriggerTree, ThisInsideAContextIsTheScopeWhereTheEvaluationBegan)
{
	CEventScope scope(0);
	scope._Country = Tag("ITA");
	// ITA's overlord is GER, so inside the block the current country is GER while "this" stays
	// ITA. Both conditions hold only if the two are kept apart.
	EXPECT_TRUE(Parse("overlord = { not = { tag = this } tag = GER }")->Evaluate(scope));
	EXPECT_TRUE(Parse("GER = { FRA = { this = { tag = ITA } } }")->Evaluate(scope));
	CEventScope copy(scope);
	CEventScope copyOfCopy(copy);
	// A copy of a copy points at the first scope, not at the one it was copied from. As this is a
	// plain pointer, the first scope has to outlive its copies.
	EXPECT_EQ(copyOfCopy._pThis, &scope);
	EXPECT_EQ(copyOfCopy.GetThisCountry(), Tag("ITA"));
	// With no country set, the owner of the scope's province stands in for it: province 5 belongs
	// to ITA.
	CEventScope province(0);
	province._nProvince = 5;
	EXPECT_EQ(province.GetThisCountry(), Tag("ITA"));
}

// Bad input ----------------------------------------------------------------------------------

TEST_F(CTriggerTree, UnknownKeysAreReportedAndTheirBlocksSkippedWhole)
{
	// The capture has to be in place before Parse, because unknown keys are reported while the
	// text is read, not when the tree is evaluated.
	CCapturedLog log;
	// The input mixes unknown keys with a block, with a plain value, and with the form of a
	// country tag that no sample country has (ABC). Known statements stand between them to show
	// that reading picks up again.
	const auto root = Parse("always = yes\nbogus_key = { tag = FRA }\ntag = GER\nABC = { always = no }\n"
	                        "at_war = yes\nallied_with = { who = FRA value = 5 }\nnot = { always = no }\n",
	                        "events/bad.txt");
	EXPECT_EQ(Shape(*root), "always tag not(always)");
	// Comparing the whole text also proves that there is one line per unknown key, in file order,
	// and none for the statements inside the skipped blocks.
	EXPECT_EQ(log.GetAllText(LOG_ERROR), "Unknown trigger-type bogus_key in events/bad.txt\n"
	                                     "Unknown trigger-type ABC in events/bad.txt\n"
	                                     "Unknown trigger-type at_war in events/bad.txt\n"
	                                     "Unknown trigger-type allied_with in events/bad.txt\n");
}

TEST_F(CTriggerTree, MalformedBlocksNeverMoveStatementsIntoTheWrongParent)
{
	struct SCase
	{
		const char* block;
		const char* shape;
	};
	// A key whose value is missing still leaves its node, and the closing brace still ends the
	// right parent: in the first case the last "always" lands beside the "or", not inside it. A
	// stray closing brace ends the root block, so nothing after it is read, and the end of the
	// text closes whatever is still open.
	const SCase cases[] = {
		{"or = { always = yes tag = } always = no", "or(always tag) always"},
		{"and = { always } always = no", "and(always) always"},
		{"tag = { always = yes } always = no", "tag always"},
		{"or = { bogus = { and = { } } always = yes } always = no", "or(always) always"},
		{"not = { always = yes", "not(always)"},
		{"} always = yes", ""},
		{"and = { and = { and = { always = yes } } } tag = GER", "and(and(and(always))) tag"},
	};
	for (const SCase& test : cases)
	{
		CCapturedLog log;
		EXPECT_EQ(Shape(*Parse(test.block)), test.shape) << test.block;
	}
	// The reader's records: one line per block that had them, with the file name.
	CCapturedLog log;
	Parse("or = { always = yes tag = }", "decisions/broken.txt");
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "decisions/broken.txt"), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Malformed"), 1);
}

TEST_F(CTriggerTree, ProvinceIdsAreCheckedWhenRead)
{
	CCapturedLog log;
	// Each statement has its own line because the messages quote line numbers. The third, with
	// "this", is valid.
	const auto root = Parse("province_id = 99\n9999 = { always = yes }\nprovince_id = this\n"
	                        "4294967301 = { always = yes }\nprovince_id = 4294967301\n",
	                        "common/bad.txt");
	// A rejected id is reported but its node stays in the tree, so the structure is the same as
	// for good ids.
	EXPECT_EQ(Shape(*root), "province_id context(always) province_id context(always) province_id");
	EXPECT_EQ(log.Count(LOG_ERROR, "province id 99 names no province in common/bad.txt - line 1"), 1);
	EXPECT_EQ(log.Count(LOG_ERROR, "province id 9999 names no province in common/bad.txt"), 1);
	// An id beyond the int range names no province; wrapped, it would name province 5.
	EXPECT_EQ(log.Count(LOG_ERROR, "province id 2147483647 names no province in common/bad.txt - line 4"), 1);
	EXPECT_EQ(log.Count(LOG_ERROR, "province id 2147483647 names no province in common/bad.txt - line 5"), 1);
	// Five statements give four errors, as "this" is no number to check.
	EXPECT_EQ(log.Lines(LOG_ERROR).size(), 4u);
	CEventScope scope(0);
	// The scope is given the very number the condition names, and the condition still fails: an id
	// without a province matches nothing.
	scope._nProvince = 99;
	EXPECT_FALSE(Parse("province_id = 99")->Evaluate(scope));
	EXPECT_FALSE(Parse("9999 = { always = yes }")->Evaluate(scope));
	scope._nProvince = 5;
	EXPECT_TRUE(Parse("province_id = 5")->Evaluate(scope));
	// 4294967301 is 2^32 + 5, so a wrapped id would match province 5, where the scope stands.
	EXPECT_FALSE(Parse("province_id = 4294967301")->Evaluate(scope));
	EXPECT_FALSE(Parse("4294967301 = { province_id = 5 }")->Evaluate(scope));
}

// Values ------------------------------------------------------------------------------------

TEST(TriggerValues, ValueFormsReadAsWritten)
{
	// This test does not use the world fixture, so the sample countries must be loaded here for
	// the FRA lookup at the end.
	UseSampleCountries();
	struct SIntCase
	{
		const char* text;
		int id;
		int value;
		bool isThis;
		bool isFrom;
	};
	// A fraction is cut off (12.5 gives 12), a plain word gives 0, and "this" and "from" raise
	// their flag while the number stays 0.
	for (const SIntCase& test : {SIntCase{"12", TOKEN_INT, 12, false, false}, SIntCase{"12.5", TOKEN_FLOAT, 12, false, false},
	                             SIntCase{"word", TOKEN_STRING, 0, false, false}, SIntCase{"this", KW_this, 0, true, false},
	                             SIntCase{"from", KW_from, 0, false, true},
	                             // Beyond the int range: the nearest end, never a wrapped number.
	                             SIntCase{"4294967301", TOKEN_INT, INT32_MAX, false, false},
	                             SIntCase{"-4294967301", TOKEN_INT, INT32_MIN, false, false}})
	{
		CProvinceIdTrigger node;
		node.ReadValue(CToken(test.id, test.text));
		EXPECT_EQ(node._nValue, test.value) << test.text;
		EXPECT_EQ(node._bThis, test.isThis) << test.text;
		EXPECT_EQ(node._bFrom, test.isFrom) << test.text;
	}
	struct SValueCase
	{
		const char* text;
		int32_t raw;
	};
	// The raw value counts thousandths, so 1.5 is stored as 1500 and -0.5 as -500.
	for (const SValueCase& test : {SValueCase{"1.5", 1500}, SValueCase{"-0.5", -500}, SValueCase{"7", 7000}, SValueCase{"0.25", 250}})
	{
		// The probe adds the Evaluate that a concrete node needs. The test reads the value and
		// never calls it.
		struct CProbe : CValueTrigger
		{
			bool Evaluate(CEventScope&) const override { return false; }
		} node;
		node.ReadValue(CToken(TOKEN_FLOAT, test.text));
		EXPECT_EQ(node._vValue.GetRaw(), test.raw) << test.text;
	}
	// A braced list can be looped over only if its elements share one type, so the ids are cast to
	// int in each tuple. A word that is neither yes nor no reads as false.
	for (const auto& [text, id, value] : {std::tuple{"yes", int(TOKEN_BOOL), true}, std::tuple{"no", int(TOKEN_BOOL), false},
	                                      std::tuple{"maybe", int(TOKEN_STRING), false}})
	{
		CAlwaysTrigger node;
		node.ReadValue(CToken(id, text));
		EXPECT_EQ(node._bValue, value) << text;
	}
	CTagTrigger thisTag;
	thisTag.ReadValue(CToken(KW_this, "this"));
	EXPECT_TRUE(thisTag._bThis);
	// "this" sets the flag and leaves the tag empty, which is written as "---".
	EXPECT_STREQ(thisTag._Tag.GetTag(), "---");
	CTagTrigger france;
	france.ReadValue(CToken(TOKEN_STRING, "FRA"));
	EXPECT_EQ(france._Tag, CCountryDataBase::GetInstance().FindTag("FRA"));
}

// Damaged files from tests/fixtures/triggers: read as conditions, as a mean time and as
// on-actions, each is reported and read as far as it goes, never crashing.
TEST_F(CTriggerTree, DamagedFilesAreReadAsFarAsTheyGo)
{
	for (const char* name : {"unclosed.txt", "stray_braces.txt", "bad_mtth.txt", "bad_on_actions.txt"})
	{
		const std::string path = std::string(ZORV_FIXTURES) + "/triggers/" + name;
		CCapturedLog log;
		{
			// Reading uses up a reader, so each of the three ways opens the file anew, in a block
			// of its own that closes it before the next.
			CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
			CAndTrigger root;
			root.ReadBlock(reader);
		}
		{
			CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
			CMeanTimeToHappen meanTime;
			meanTime.ReadBlock(reader);
			CEventScope scope(0);
			const float chance = meanTime.GetHappenChance(scope, 1);
			EXPECT_GE(chance, 0.0f) << name;
			EXPECT_LE(chance, 1.0f) << name;
		}
		{
			CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
			COnActionTable table;
			table.Load(reader);
		}
		// The log spans all three reads, and one line in either channel is enough. The check fails
		// only when both channels are empty.
		EXPECT_FALSE(log.Lines(LOG_ERROR).empty() && log.Lines(LOG_MORVANDELL_ERROR).empty()) << name;
	}
	// The unclosed blocks keep their statements where they stand.
	const std::string path = std::string(ZORV_FIXTURES) + "/triggers/unclosed.txt";
	CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
	CAndTrigger root;
	root.ReadBlock(reader);
	// Nothing is moved up to the root when the closing braces are missing: both conditions stay
	// inside the "not" they were written in.
	EXPECT_EQ(Shape(root), "and(or(not(tag always)))");
}
