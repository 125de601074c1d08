// The conditions on one figure of the scope country: at-least comparisons in
// thousandths, the quotients, the references of "this" and "from" and the lines shown.
// The texts have no localisation here, so a key shows as itself.

#include "triggertesthelpers.h"

#include "defs/modifierdefinition.h"
#include "defs/modifier.h"
#include "defs/modifierkinds.h"
#include "defs/goodspool.h"
#include "text/textdatabase.h"

#include "../modifier_test_helpers.h"

#include <string>

namespace
{
// Each test writes raw figures into a country or its provinces, parses a short block of condition
// text and checks either the truth value or the tooltip line. Holds and Line build a new scope and
// parse the block again on every call, so only the world's figures carry over from one check to
// the next within a test. The thresholds sit on either side of the stored figure, mostly one
// thousandth apart, so a rounding or a strict comparison would show.
class CCountryFigureTriggers : public CTriggerWorld
{
protected:
	void SetUp() override
	{
		// Runs before the base set-up, so that the world is built after the modifier definitions
		// have been reset.
		ModifierTest::ResetModifierDefinitions();
		CTriggerWorld::SetUp();
	}
	// Only the country is set in the scope, so it is both the current and the root country. The
	// tag "---" stands for no country.
	bool Holds(const std::string& block, const char* tag = "GER")
	{
		CEventScope scope(0);
		scope._Country = Tag(tag);
		return Parse(block)->Evaluate(scope);
	}
	// The parsed root is kept in a local variable because the tooltip is built from the head data
	// it hands out. The scope country is fixed to GER, which is why lines with a country argument
	// show that tag.
	std::string Line(const std::string& block, bool negated = false)
	{
		CEventScope scope(0);
		scope._Country = Tag("GER");
		const auto root = Parse(block);
		return root->GetHeadData()->GetToolTip(scope, negated, 0).GetStdString();
	}
	// Raw figures are thousandths: Raw(2499) is 2.499, and Raw(500) equals the 0.5 of a condition
	// text.
	static CFixedPoint Raw(int32_t raw) { return CFixedPoint::FromRaw(raw); }
};

// The expected lines put the shown value between these two markers. Y and W are not hexadecimal
// digits, so each escape ends after A7.
const std::string YELLOW = "\xA7Y";
const std::string WHITE = "\xA7W";
}  // namespace

TEST_F(CCountryFigureTriggers, FiguresHoldFromTheirValueUp)
{
	CCountry& germany = Country("GER");
	struct SCase
	{
		const char* block;
		// A plain function pointer is enough, since the lambdas in the table capture nothing.
		void (*set)(CCountry& country, const CFixedPoint& value);
		int32_t below;  // raw figure just below the value; one more holds
	};
	// Each threshold in raw form is one more than the last column: "war_exhaustion = 2.5" is 2500,
	// so 2499 must fail and 2500 must hold.
	const SCase cases[] = {
		{"manpower = 100", [](CCountry& c, const CFixedPoint& v) { c.AccessEconomy().SetManpower(v); }, 99999},
		{"max_manpower_greater_than = 100", [](CCountry& c, const CFixedPoint& v) { c.AccessEconomy().SetManpower(v); }, 99999},
		{"max_manpower = 100", [](CCountry& c, const CFixedPoint& v) { c.AccessEconomy().SetManpowerGain(v); }, 99999},
		{"war_exhaustion = 2.5", [](CCountry& c, const CFixedPoint& v) { c.SetWarExhaustion(v); }, 2499},
		{"blockade = 0.25", [](CCountry& c, const CFixedPoint& v) { c.AccessEconomy().SetBlockadeRatio(v); }, 249},
		{"dissent = 3", [](CCountry& c, const CFixedPoint& v) { c.GetPolitics().SetDissent(v); }, 2999},
		{"neutrality = 40", [](CCountry& c, const CFixedPoint& v) { c.SetNeutrality(v); }, 39999},
		{"national_unity = 60.5", [](CCountry& c, const CFixedPoint& v) { c.GetPolitics().SetNationalUnity(v); }, 60499},
	};
	for (const SCase& test : cases)
	{
		test.set(germany, Raw(test.below));
		EXPECT_FALSE(Holds(test.block)) << test.block;
		test.set(germany, Raw(test.below + 1));
		EXPECT_TRUE(Holds(test.block)) << test.block;
		// Back to zero before the next row, because rows can share a figure: the first two both
		// set the manpower pool.
		test.set(germany, CFixedPoint());
	}

	// "max_manpower_greater_than" reads the pool, as "manpower" does; "max_manpower" the maximum.
	germany.AccessEconomy().SetManpower(CFixedPoint(100));
	// Pool and maximum lie on opposite sides of 100, so a condition that read the wrong one of the
	// two would give the opposite answer.
	germany.AccessEconomy().SetManpowerGain(CFixedPoint(5));
	EXPECT_TRUE(Holds("max_manpower_greater_than = 100"));
	EXPECT_FALSE(Holds("max_manpower = 100"));

	// "total_ic" drops the value's fraction.
	germany.AccessEconomy().SetAvailableIC(50);
	// 50.9 becomes 50, which the 50 available IC reaches, while 51 has no fraction to lose and
	// stays out of reach.
	EXPECT_TRUE(Holds("total_ic = 50.9"));
	EXPECT_FALSE(Holds("total_ic = 51"));
	EXPECT_TRUE(Holds("total_ic = -0.5"));

	// A scope without a country reads the null country's figures.
	EXPECT_TRUE(Holds("manpower = 0 total_ic = 0", "---"));
	// One thousandth above zero already fails, so the null country's manpower is exactly 0.
	EXPECT_FALSE(Holds("manpower = 0.001", "---"));
}

TEST_F(CCountryFigureTriggers, QuotientsTruncateAndGuardTheirDivisors)
{
	CCountry& germany = Country("GER");
	// 499.999 of 1000 is 0.499999, cut to 0.499 and so below 0.5. Rounding to thousandths would
	// give 0.500 and make the condition hold.
	germany.AccessEconomy().SetManpower(Raw(499999));
	germany.AccessEconomy().SetManpowerGain(CFixedPoint(1000));
	EXPECT_FALSE(Holds("manpower_percentage = 0.5"));
	germany.AccessEconomy().SetManpower(CFixedPoint(500));
	EXPECT_TRUE(Holds("manpower_percentage = 0.5"));
	// No maximum computed yet: no division, and the condition does not hold.
	germany.AccessEconomy().SetManpowerGain(CFixedPoint());
	// The threshold 0 matters here: a quotient merely taken as 0 would satisfy it.
	EXPECT_FALSE(Holds("manpower_percentage = 0"));

	// GER owns 1, 2 and 6; the rebels hold one of them.
	germany.AccessTerritory().GetRebelHeld()[0] = 1;
	// One province of three is 0.333 after truncation, so 0.333 holds and 0.334 does not.
	EXPECT_TRUE(Holds("revolt_percentage = 0.333"));
	EXPECT_FALSE(Holds("revolt_percentage = 0.334"));
	EXPECT_TRUE(Holds("num_of_revolts = 1"));
	EXPECT_FALSE(Holds("num_of_revolts = 2"));
	// A country without provinces never has a revolt share, not even 0.
	EXPECT_FALSE(Holds("revolt_percentage = 0", "ENG"));
	// Even a negative threshold fails, which shows that the missing divisor decides the result and
	// no share of 0 is compared. France, which has land but no revolt, does have a share of 0 and
	// passes below.
	EXPECT_FALSE(Holds("revolt_percentage = -1", "ENG"));
	EXPECT_TRUE(Holds("revolt_percentage = 0", "FRA"));
}

TEST_F(CCountryFigureTriggers, CountsCompareWithTheirReferenceCountry)
{
	CCountry& germany = Country("GER");
	// The two port figures differ on purpose: "num_of_ports" must stop at the 2 connected ports,
	// "total_num_of_ports" at the full count of 3.
	germany.AccessTerritory().SetConnectedPorts(2);
	germany.AccessTerritory().SetPortCount(3);
	struct SCase
	{
		const char* block;
		bool holds;
	};
	// GER owns three provinces, hence the limit of 3 cities. The "this" rows compare GER with
	// itself and hold because equality is enough. The "from" row runs without a from country being
	// set, and no revolts against none holds as well.
	const SCase cases[] = {
		{"num_of_cities = 3", true},      {"num_of_cities = 4", false},      {"num_of_ports = 2", true},
		{"num_of_ports = 3", false},      {"total_num_of_ports = 3", true},  {"total_num_of_ports = 4", false},
		{"num_of_ports = this", true},    {"num_of_revolts = from", true},   {"num_of_cities = this", true},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block), test.holds) << test.block;
	// England is its own root here and is compared with itself. A reference stuck on GER would ask
	// it for 2 ports.
	EXPECT_TRUE(Holds("num_of_ports = this", "ENG"));

	// "from" is the scope's from country; "this" the root scope's country.
	const auto root = Parse("num_of_cities = from");
	// France falls short of Germany's three cities but reaches Italy's number, so changing only
	// the from country turns the result of the same parsed condition.
	CEventScope scope(0);
	scope._Country = Tag("FRA");
	scope._FromCountry = Tag("GER");
	EXPECT_FALSE(root->Evaluate(scope));
	scope._FromCountry = Tag("ITA");
	EXPECT_TRUE(root->Evaluate(scope));
	// With a country as reference the line shows that country's tag in the place of the number.
	EXPECT_EQ(root->GetHeadData()->GetToolTip(scope, false, 0).GetStdString(), "HAVE_MORE_CITIES_THAN" + YELLOW + "ITA" + WHITE + "\n");
	const auto self = Parse("num_of_cities = this");
	// The from country is emptied to show that "this" does not depend on it.
	scope._FromCountry = CCountryTag();
	EXPECT_TRUE(self->Evaluate(scope));
}

TEST_F(CCountryFigureTriggers, StocksComeFromTheActingCapitalOrTheExiledGovernment)
{
	CCountry& germany = Country("GER");
	// While the government is at home the stock is read from the pool of province 1, not from the
	// country's own pool.
	m_Provinces[1]->GetPool().Set(CGoodsPool::_MONEY_, CFixedPoint(100));
	EXPECT_TRUE(Holds("money = 100"));
	EXPECT_FALSE(Holds("money = 100.001"));
	// Exile switches the source to the country's own pool, which holds no 100 yet, so the money in
	// province 1 no longer counts.
	germany.AccessStanding().SetGovernmentInExile(true);
	EXPECT_FALSE(Holds("money = 100"));
	germany.GetGoodsPool(CCountry::POOL_POOL).Set(CGoodsPool::_MONEY_, CFixedPoint(150));
	// Compares addresses, not amounts: in exile GetPool must hand out the very pool that was just
	// filled.
	EXPECT_EQ(&germany.GetPool(), &germany.GetGoodsPool(CCountry::POOL_POOL));
	EXPECT_TRUE(Holds("money = 100"));
	// The government returns home, so that the goods below are read from province 1 again.
	germany.AccessStanding().SetGovernmentInExile(false);

	struct SCase
	{
		const char* key;
		int category;
	};
	const SCase cases[] = {{"energy", CGoodsPool::_ENERGY_},       {"crude_oil", CGoodsPool::_CRUDE_OIL_},
	                       {"rare_materials", CGoodsPool::_RARE_MATERIALS_}, {"metal", CGoodsPool::_METAL_},
	                       {"supplies", CGoodsPool::_SUPPLIES_}};
	for (const SCase& test : cases)
	{
		const std::string block = std::string(test.key) + " = 7";
		// Checked before the good is stocked. As the goods set in earlier rounds stay in the pool,
		// this also shows that no key reads the category of an earlier one.
		EXPECT_FALSE(Holds(block)) << test.key;
		m_Provinces[1]->GetPool().Set(test.category, CFixedPoint(7));
		EXPECT_TRUE(Holds(block)) << test.key;
	}
}

TEST_F(CCountryFigureTriggers, LostNationalCountsOccupiedCoresAndLostICTheControlledShare)
{
	CCountry& germany = Country("GER");
	// Province p makes p IC; set after every change of control, which may recompute the
	// province's modifiers.
	const auto setIC = [this] {
		for (int id : {1, 2, 6})
		{
			CModifier& local = m_Provinces[static_cast<size_t>(id)]->GetLocalModifier();
			// Clearing first keeps repeated calls from adding up; the second call would otherwise
			// leave province 1 with 2 IC.
			local.Clear();
			local.AddValue(CFixedPoint(id), CModifierDefinition::Get(MODIFIER_IC));
		}
	};
	// No IC has been handed out yet, and the share is 0 then, so that even a threshold of 0.001
	// fails.
	EXPECT_EQ(germany.GetLostNational(), CFixedPoint());
	EXPECT_EQ(germany.GetLostIC(), CFixedPoint());
	EXPECT_FALSE(Holds("lost_IC = 0.001"));
	// Province 3 is a core GER does not own: it does not count.
	for (int id : {1, 2})
		m_Provinces[static_cast<size_t>(id)]->AddCore(Tag("GER"));
	setIC();
	// Despite its name the condition measures the IC still controlled: with all of 1 + 2 + 6 in
	// German hands the share is 9 / 9 = 1.
	EXPECT_TRUE(Holds("lost_IC = 1"));
	EXPECT_FALSE(Holds("lost_national = 0.001"));

	// One of the two cores that GER owns is now under foreign control, which gives 1 / 2, or 500
	// raw.
	m_Provinces[2]->SetController(Tag("FRA"));
	setIC();
	EXPECT_EQ(germany.GetLostNational(), Raw(500));
	EXPECT_TRUE(Holds("lost_national = 0.5"));
	EXPECT_FALSE(Holds("lost_national = 0.501"));
	// IC 1 + 6 of 9 is still controlled.
	EXPECT_EQ(germany.GetLostIC(), Raw(777));
	// 7 / 9 is 0.7777..., cut to 0.777; rounding would give 0.778 and let the next condition hold.
	EXPECT_TRUE(Holds("lost_IC = 0.777"));
	EXPECT_FALSE(Holds("lost_IC = 0.778"));
	// Rebel control counts as a loss just like that of a foreign country, so both cores are gone:
	// 2 / 2 = 1.
	m_Provinces[1]->SetController(Tag("REB"));
	EXPECT_TRUE(Holds("lost_national = 1"));
}

TEST_F(CCountryFigureTriggers, LinesShowTheThresholdInTheirForm)
{
	struct SCase
	{
		const char* block;
		bool negated;
		std::string line;
	};
	// Negation selects another text key and leaves the number alone. Fractions are cut to one
	// decimal, so 20.25 shows as 20.2 and 1.75 as 1.7. Shares are multiplied by 100, so 0.25
	// becomes 25.0, while "max_manpower" gets its percent sign without scaling. "total_ic" shows
	// the whole number it compares with: 49.9 gives 49, and -0.5 gives 0, so the cut goes toward
	// zero.
	const SCase cases[] = {
		{"manpower = 100", false, "HAVE_MORE_MANPOWER_THAN" + YELLOW + "100.0" + WHITE + "\n"},
		{"manpower = 100", true, "HAVE_LESS_MANPOWER_THAN" + YELLOW + "100.0" + WHITE + "\n"},
		{"max_manpower = 20.25", false, "HAVE_LESS_MANPOWER_THEN_MAXIMUM" + YELLOW + "20.2%" + WHITE + "\n"},
		{"max_manpower = 20", true, "HAVE_MORE_MANPOWER_THEN_MAXIMUM" + YELLOW + "20.0%" + WHITE + "\n"},
		{"manpower_percentage = 0.25", false, "HAVE_MORE_MANPOWERPERCENT_THAN" + YELLOW + "25.0%" + WHITE + "\n"},
		{"revolt_percentage = 0.1", false, "THE_NUMBER_OF_REVOLT_FRACTION_IS_MORE_THAN" + YELLOW + "10.0" + WHITE + "%\n"},
		{"war_exhaustion = 1.75", true, "WAR_EXHAUSTION_LESS_THAN" + YELLOW + "1.7" + WHITE + "\n"},
		{"blockade = 0.5", false, "BLOCKADE_PENALTY_MORE_THAN" + YELLOW + "0.5" + WHITE + "\n"},
		{"max_manpower_greater_than = 3", true, "HAVE_MAX_MANPOWER_LESS_THAN" + YELLOW + "3.0" + WHITE + "\n"},
		{"num_of_revolts = 2", false, "THEN_NUMBER_OF_REVOLTS_ARE_MORE_THAN" + YELLOW + "2" + WHITE + "\n"},
		{"num_of_cities = 12", true, "HAVE_LESS_CITIES_THAN" + YELLOW + "12" + WHITE + "\n"},
		{"num_of_ports = 1", false, "HAVE_MORE_PORTS_THAN" + YELLOW + "1" + WHITE + "\n"},
		{"total_num_of_ports = 4", true, "HAVE_LESS_TOTAL_PORTS_THAN" + YELLOW + "4" + WHITE + "\n"},
		{"total_ic = 49.9", false, "TOTAL_IC_MORE" + YELLOW + "49" + WHITE + "\n"},
		{"total_ic = -0.5", true, "TOTAL_IC_LESS" + YELLOW + "0" + WHITE + "\n"},
		// Argument lines: the localised text alone, nothing added.
		{"money = 12.50", false, "Money at least 12.5!"},
		{"money = 3", true, "MONEY_IS_NOT_TRIGGER"},
		{"supplies = 1.125", true, "SUPPLIES_IS_NOT_TRIGGER"},
		{"national_unity = 1", true, "UNITY_NOT_TRIGGER"},
		{"lost_IC = 0.5", false, "GER keeps 50.0"},
		{"lost_national = 0.255", true, "GER lost less than 25.5"},
	};
	// Only three keys get a text, to show $VALUE$ and $COUNTRY$ being filled in. The other rows
	// still expect the bare key, also those with arguments, whose values then do not appear.
	CreateTextDatabase(CString("#CODE;ENGLISH\n"
	                           "MONEY_IS_ATLEAST_TRIGGER;Money at least $VALUE$!\n"
	                           "LOST_IC_IS_ATLEAST_TRIGGER;$COUNTRY$ keeps $VALUE$\n"
	                           "LOST_NATIONAL_PROVINCES_NOT_TRIGGER;$COUNTRY$ lost less than $VALUE$\n"),
	                   LANGUAGE_ENGLISH);
	for (const SCase& test : cases)
		EXPECT_EQ(Line(test.block, test.negated), test.line) << test.block;
	// An empty database takes over again, so that these texts do not reach later tests that expect
	// bare keys.
	SetTextDatabase(new CTextDatabase());
}
