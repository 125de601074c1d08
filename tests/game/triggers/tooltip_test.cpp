// What a condition tree shows, counts and asks of the computer player. The texts have no
// localisation here, so every key shows as itself.

#include "triggertesthelpers.h"

#include "ai/aistrategy.h"
#include "triggers/scopetriggers.h"

#include <string>

namespace
{
using CTriggerToolTip = CTriggerWorld;

// The star is green when a condition holds and red when it does not, and the colour then returns
// to white.
const std::string GREEN = "(\xA7G*\xA7W)";
const std::string RED = "(\xA7R*\xA7W)";
const std::string TOOLTIP_YELLOW = "\xA7Y";
const std::string TOOLTIP_WHITE = "\xA7W";

// Prints the children only, so the root gets no heading of its own.
std::string ToolTip(const CTrigger& root, CEventScope& scope, bool negated = false, int depth = 0)
{
	return root.GetChildrenToolTip(scope, negated, depth).GetStdString();
}
}  // namespace

TEST_F(CTriggerToolTip, LinesAreMarkedIndentedAndGrouped)
{
	struct SCase
	{
		const char* block;
		std::string text;
	};
	// "not" adds no heading: its children show the negated text, and their marks show the negated
	// result. A nested group indents by three spaces, and it is red when a single child spoils it.
	// Inside a context only the heading carries a mark. With a single condition the context and
	// its child share one line, whose lower case reaches the colour codes too, hence the small y
	// and w.
	const SCase cases[] = {
		{"tag = GER tag = FRA", GREEN + "IS" + TOOLTIP_YELLOW + "GER" + TOOLTIP_WHITE + "\n" + RED + "IS" + TOOLTIP_YELLOW + "FRA" + TOOLTIP_WHITE + "\n"},
		{"not = { tag = GER tag = FRA }",
		 RED + "IS_NOT" + TOOLTIP_YELLOW + "GER" + TOOLTIP_WHITE + "\n" + GREEN + "IS_NOT" + TOOLTIP_YELLOW + "FRA" + TOOLTIP_WHITE + "\n"},
		{"or = { tag = FRA always = yes province_id = 2 }",
		 GREEN + "OR_TRIGGER_STARTS:\n" + RED + "IS" + TOOLTIP_YELLOW + "FRA" + TOOLTIP_WHITE + "\n" + GREEN + "ALWAYS_TRUE\n" + RED +
		     "PROVINCE_IS" + TOOLTIP_YELLOW + "Bonn" + TOOLTIP_WHITE + "\n"},
		{"or = { and = { always = yes always = no } }",
		 RED + "OR_TRIGGER_STARTS:\n" + RED + "   AND_TRIGGER_STARTS:\n   " + GREEN + "ALWAYS_TRUE\n   " + RED + "ALWAYS_FALSE\n"},
		{"and = { always = no }", RED + "ALWAYS_FALSE\n"},
		{"always = no", RED + "ALWAYS_FALSE\n"},
		{"not = { always = no }", GREEN + "ALWAYS_TRUE\n"},
		// One condition in a context: one line, in lower case.
		{"overlord = { tag = GER }", RED + "TRIGGER_OVERLORD " + std::string("is") + "\xA7y" + "ger" + "\xA7w\n"},
		{"FRA = { tag = FRA always = yes }",
		 GREEN + "FRA:\n   IS" + TOOLTIP_YELLOW + "FRA" + TOOLTIP_WHITE + "\n   ALWAYS_TRUE\n"},
		{"3 = { always = yes }", GREEN + "Calais always_true\n"},
		{"any_owned_province = { province_id = 6 }",
		 GREEN + "ANY_PROVINCE_STARTS (GER):\n   PROVINCE_IS" + TOOLTIP_YELLOW + "Fulda" + TOOLTIP_WHITE + "\n"},
		{"any_neighbor_country = { always = yes }", GREEN + "NEIGHBOR_COUNTRY_STARTS:\n   ALWAYS_TRUE\n"},
	};
	for (const SCase& test : cases)
	{
		CEventScope scope(0);
		scope._Country = Tag("GER");
		EXPECT_EQ(ToolTip(*Parse(test.block), scope), test.text) << test.block;
	}
}

TEST_F(CTriggerToolTip, TooltipsCountsAndGoalsLeaveTheCallersScopeAlone)
{
	// The three contexts each change something while they work: the country, a series of
	// provinces, and one fixed province.
	const auto root = Parse("ally = { always = yes } any_owned_province = { always = yes } 3 = { always = yes }");
	CEventScope scope(5);
	scope._Country = Tag("GER");
	// Bonn is not the province the last context enters, so a leaked change would show.
	scope._nProvince = 2;
	// A second scope with the same seed tells which number comes first.
	CEventScope fresh(5);
	const int expected = fresh._Random.GetNext();

	EXPECT_FALSE(root->GetToolTipText(scope).IsEmpty());
	int count = 0;
	int total = 0;
	root->CountTrueIn(scope, count, total);
	CAIStrategy strategy;
	root->AddAIGoalsIn(strategy, scope, 600);
	EXPECT_EQ(scope._nProvince, 2);
	EXPECT_EQ(scope._Country, Tag("GER"));
	// Drawing moves the sequence on, so this check comes last. Getting the first number proves
	// that none of the three calls drew from the caller's scope.
	EXPECT_EQ(scope._Random.GetNext(), expected);
}

TEST_F(CTriggerToolTip, CountTrueCountsLeavesOrsAsOneAndNotChildrenThatFail)
{
	struct SCase
	{
		const char* block;
		int count;
		int total;
	};
	// In the first row "always" gives 1 of 1, the "or" counts once and gives 1 of 1, and the "not"
	// gives 1 of 2, as only "always = no" passes under it: 3 of 4 together. An empty "or" still
	// counts as one that fails, while an empty "not" adds nothing.
	const SCase cases[] = {
		{"always = yes or = { always = yes always = no } not = { always = no always = yes }", 3, 4},
		{"always = no or = { always = no always = no } not = { always = no always = no }", 2, 4},
		{"or = { }", 0, 1},
		{"not = { }", 0, 0},
		{"any_owned_province = { always = yes always = no }", 1, 2},
		{"ally = { always = yes }", 1, 1},
	};
	for (const SCase& test : cases)
	{
		CEventScope scope(0);
		scope._Country = Tag("GER");
		int count = 0;
		int total = 0;
		Parse(test.block)->CountTrue(scope, count, total);
		EXPECT_EQ(count, test.count) << test.block;
		EXPECT_EQ(total, test.total) << test.block;
	}
	// A context that cannot be entered still counts its children.
	CEventScope lonely(0);
	lonely._Country = Tag("USA");
	int count = 0;
	int total = 0;
	Parse("ally = { always = yes always = no }")->CountTrue(lonely, count, total);
	EXPECT_EQ(total, 2);
}

// A leaf that records the goal calls it receives.
class CGoalProbe : public CTrigger
{
public:
	// Keeps a reference, so the vector must outlive the probe.
	explicit CGoalProbe(std::vector<std::string>& calls) : m_Calls(calls) {}
	bool Evaluate(CEventScope&) const override { return false; }
	CString GetToolTip(CEventScope&, bool, int) const override { return CString(); }
	void AddAIGoals(CAIGoals&, CEventScope& scope, bool negated, int weight) const override
	{
		// Writes country, province, an optional "not" and the weight, as in "GER:0:not:600".
		m_Calls.push_back(std::string(scope._Country.GetTag()) + ":" + std::to_string(scope._nProvince) + ":" +
		                  (negated ? "not:" : "") + std::to_string(weight));
	}

private:
	std::vector<std::string>& m_Calls;
};

TEST_F(CTriggerToolTip, GoalsShareAnOrsWeightAndFlipUnderNot)
{
	struct SCase
	{
		const char* block;
		int probes;  // probes appended to the innermost last node
		int weight;
		std::vector<std::string> calls;
	};
	// An "or" divides its weight among its children in whole numbers: 200 over 3 gives 66 each,
	// and 2 over 3 would give 0 but is raised to 1. "not" flips the sign and keeps the weight, so
	// two of them cancel out. A context over several provinces passes the full weight to each,
	// here to 1, 2 and 6.
	const SCase cases[] = {
		{"or = { }", 3, 200, {"GER:0:66", "GER:0:66", "GER:0:66"}},
		{"or = { }", 3, 2, {"GER:0:1", "GER:0:1", "GER:0:1"}},
		{"not = { }", 1, 600, {"GER:0:not:600"}},
		{"not = { not = { } }", 1, 600, {"GER:0:600"}},
		{"FRA = { }", 1, 200, {"FRA:0:200"}},
		{"any_owned_province = { }", 1, 200, {"GER:1:200", "GER:2:200", "GER:6:200"}},
	};
	for (const SCase& test : cases)
	{
		// Declared before the tree, so it is destroyed after the probes that refer to it.
		std::vector<std::string> calls;
		const auto root = Parse(test.block);
		CTrigger* last = root.get();
		// Follows the last child down to a node without children. For "not = { not = { } }" that
		// is the inner "not".
		while (!last->IsEmpty())
			last = last->GetTailData();
		for (int i = 0; i < test.probes; ++i)
			last->AddTail(new CGoalProbe(calls));
		CEventScope scope(0);
		scope._Country = Tag("GER");
		CAIStrategy strategy;
		root->AddAIGoals(strategy, scope, false, test.weight);
		EXPECT_EQ(calls, test.calls) << test.block;
	}
	// A context that cannot be entered hands on nothing.
	std::vector<std::string> calls;
	const auto ally = Parse("ally = { }");
	ally->GetHeadData()->AddTail(new CGoalProbe(calls));
	CEventScope lonely(0);
	lonely._Country = Tag("USA");
	CAIStrategy strategy;
	ally->AddAIGoals(strategy, lonely, false, 600);
	EXPECT_TRUE(calls.empty());
}

TEST_F(CTriggerToolTip, StrategyGoalListsKeepTheirBounds)
{
	CAIStrategy strategy;
	strategy.SetTag(Tag("GER"));
	strategy.AddProvinceGoal(1, 100);  // owned: nothing
	strategy.AddProvinceGoal(3, 100);
	// Weights for one province add up: 100 - 99 leaves 1.
	strategy.AddProvinceGoal(3, -99);
	EXPECT_EQ(strategy.GetProvinceGoal(1), 0);
	EXPECT_EQ(strategy.GetProvinceGoal(3), 1);
	// A goal whose weight falls to 0 is removed from the list, not kept as an empty entry.
	strategy.AddProvinceGoal(3, -1);
	EXPECT_TRUE(strategy.GetProvinceGoals().IsEmpty());
	// Fifty goals, each weighted by its own number, go into a list that keeps 40. The heaviest,
	// 149, stands at the head although it was added last.
	for (int province = 100; province < 150; ++province)
		strategy.AddProvinceGoal(province, province);
	EXPECT_EQ(strategy.GetProvinceGoals().GetSize(), 40);
	EXPECT_EQ(strategy.GetProvinceGoals().GetHeadData()->GetProvinceId(), 149);

	strategy.AddAntagonize(Tag("GER"), 50);  // the own country: nothing
	strategy.AddAntagonize(Tag("FRA"), -5);  // no entry for a negative weight
	EXPECT_EQ(strategy.GetAntagonism(Tag("GER")), 0);
	EXPECT_EQ(strategy.GetAntagonism(Tag("FRA")), 0);
	strategy.AddAntagonize(Tag("FRA"), 30);
	strategy.AddAntagonize(Tag("FRA"), 20);
	// The sum is exactly 30 + 20; had the earlier -5 been stored, it would be 45.
	EXPECT_EQ(strategy.GetAntagonism(Tag("FRA")), 50);
	strategy.AddBefriend(Tag("ITA"), 10);
	EXPECT_EQ(strategy.GetFriendship(Tag("ITA")), 10);
	// A value of 0 leaves the building at 0, and the later 7 counts in full.
	strategy.AddBuildingValue("industry", 3, 0);
	EXPECT_EQ(strategy.GetBuildingValue("industry", 3), 0);
	strategy.AddBuildingValue("industry", 3, 7);
	EXPECT_EQ(strategy.GetBuildingValue("industry", 3), 7);
	strategy.AddVassal(Tag("ITA"), 200);
	EXPECT_EQ(strategy.GetVassalValue(Tag("ITA")), 200);
}
