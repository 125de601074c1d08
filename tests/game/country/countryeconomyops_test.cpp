// The country's debts, the IC its sliders leave unused, the dissent tooltip, the titles of
// its government and ruler, the party tables' source columns and the change of tag for
// the production queue and the convoys.

#include "../map/areatesthelpers.h"
#include "../modifier_test_helpers.h"

#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "country/construction.h"
#include "country/convoy.h"
#include "country/distributionsetting.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <string>

using namespace AreaTest;

namespace
{
// The gaps matter as much as the entries: test_kingdom has no vassal form for its ruler,
// test_republic has none for its title and no female ruler. The title test relies on them to reach
// the fallbacks.
const char* const TEXTS =
	"#CODE;ENGLISH;;;;;;;;;;;;\n"
	"DISSENTV_IRO;<change $CHANGE$>;;;;;;;;;;;;\n"
	"DISSENTV_IRO2;<modifiers>;;;;;;;;;;;;\n"
	"DISSENTV_IRO3;<effects>;;;;;;;;;;;;\n"
	"test_kingdom;<kingdom>;;;;;;;;;;;;\n"
	"test_kingdom_vassal;<dominion>;;;;;;;;;;;;\n"
	"test_kingdom_ruler;<king>;;;;;;;;;;;;\n"
	"test_kingdom_ruler_female;<queen>;;;;;;;;;;;;\n"
	"test_republic;<republic>;;;;;;;;;;;;\n"
	"test_republic_ruler;<president>;;;;;;;;;;;;\n"
	"test_republic_ruler_vassal;<governor>;;;;;;;;;;;;\n";

// Defines of the diplomacy group: every value 0 but YEARS_TO_REPAY_DEBT.
void SetYearsToRepay(const std::string& years)
{
	// The old instance goes first, so the values read below land in a new one and nothing set
	// earlier stays behind.
	CDefines::DestroyInstance();
	std::string list;
	// The block is a list without keys, where a value belongs to the define at its position.
	// Looking each position up by name puts the years in the right place wherever the define
	// stands, as in "0 0 2 0".
	for (int position = 0; position < CDefines::GetGroupSize(CDefines::GROUP_DIPLOMACY); ++position)
		list += std::string(CDefines::GetKeyName(CDefines::GROUP_DIPLOMACY, position)) == "YEARS_TO_REPAY_DEBT" ? years + " " : "0 ";
	DefsTest::ReadFields(*CDefines::GetInstance(), "diplomacy = { " + list + "}");
}

// Modifier definitions, the text database and the defines are shared by the whole process. They
// are set up again for each test, so a test may change them, as the repayment test does with the
// years.
class CountryEconomyOps : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ModifierTest::ResetModifierDefinitions();
		CreateTextDatabase(CString(TEXTS), LANGUAGE_ENGLISH);
		SetYearsToRepay("2");
	}
	void TearDown() override
	{
		// An empty database replaces the test's texts, so tests that run later do not find them.
		SetTextDatabase(new CTextDatabase());
		CDefines::DestroyInstance();
	}
	static CFixedPoint Money(CCountry& country) { return country.GetPool().Get(CGoodsPool::_MONEY_); }
	// Reads one of the bookkeeping pools, chosen by its POOL_ number, while Money reads the stock
	// the country can spend.
	static CFixedPoint Pool(CCountry& country, int pool) { return country.GetGoodsPool(pool).Get(CGoodsPool::_MONEY_); }
};
}  // namespace

TEST_F(CountryEconomyOps, DebtsArePaidDailyAtPeaceFromEnoughMoneyAndComeOffTheDebt)
{
	CAreaWorld world(2, {{1, 2}});
	world.Control("GE");
	CCountry& germany = CountryOf('G');
	CCountry& england = CountryOf('E');
	germany.SetCapitals(1);
	england.SetCapitals(2);
	// The status Germany holds towards England carries what Germany owes, so the money goes from
	// Germany to England.
	CDiplomacyStatus& owed = *germany.GetRelation(TagOf('E').GetIndex());

	struct SCase
	{
		const char* m_What;
		bool m_AtWar;
		int m_Money;
		// Raw values count thousandths: 730000 is 730.000 and 400 is 0.400.
		int m_Debt;               // raw, before the day
		int m_Paid;               // raw
		int m_KeptAfter;          // raw, the payment kept for the next day
	};
	// 730 over 2 years of 365 days: 1.000 a day.
	const SCase cases[] = {
		{"a day's payment", false, 100, 730000, 1000, 1000},
		{"at war nothing is paid and the payment is dropped", true, 100, 730000, 0, 0},
		{"money equal to the payment is not enough", false, 1, 730000, 0, 0},
		{"the last payment is what is left", false, 100, 400, 400, 0},
	};
	for (const SCase& entry : cases)
	{
		// AddDebt takes a change, not a new total, so the difference brings the debt to the wanted
		// value. After the first case 729.000 is left, and the second case adds 1.000.
		owed.AddDebt(CFixedPoint::FromRaw(entry.m_Debt) - owed.GetDebt());
		// The first case leaves a kept payment of 1.000, which would otherwise carry over into the
		// next case.
		owed.ClearDailyRepay();
		// A debt of 0.400 spread over 730 days would come to less than 0.001 a day. The payment is
		// therefore worked out from 730 first and the debt lowered afterwards, which leaves a kept
		// payment of 1.000 above the 0.400 still owed.
		if (entry.m_Debt < 1000)
		{
			// A payment kept from a larger debt.
			owed.AddDebt(CFixedPoint(730) - owed.GetDebt());
			// Called for its side effect: the payment it works out is kept in the status.
			owed.GetDailyRepay();
			owed.AddDebt(CFixedPoint::FromRaw(entry.m_Debt) - owed.GetDebt());
		}
		germany.SetAtWar(entry.m_AtWar);
		germany.GetPool().Set(CGoodsPool::_MONEY_, CFixedPoint(entry.m_Money));
		england.GetPool().Set(CGoodsPool::_MONEY_, CFixedPoint());
		// Both pools add up what is booked in them, so they start empty and show this case's
		// payment alone.
		germany.GetGoodsPool(CCountry::POOL_DEBTS_PAID).Clear();
		england.GetGoodsPool(CCountry::POOL_DEBTS_RECEIVED).Clear();

		germany.PayDebts();
		const CFixedPoint paid = CFixedPoint::FromRaw(entry.m_Paid);
		// One payment has to show in five places: both stocks, both bookkeeping pools and the
		// debt. In the first case Germany falls from 100 to 99, England rises from 0 to 1 and the
		// debt falls to 729.
		EXPECT_EQ(Money(germany), CFixedPoint(entry.m_Money) - paid) << entry.m_What;
		EXPECT_EQ(Money(england), paid) << entry.m_What;
		EXPECT_EQ(Pool(germany, CCountry::POOL_DEBTS_PAID), paid) << entry.m_What;
		EXPECT_EQ(Pool(england, CCountry::POOL_DEBTS_RECEIVED), paid) << entry.m_What;
		EXPECT_EQ(owed.GetDebt(), CFixedPoint::FromRaw(entry.m_Debt) - paid) << entry.m_What;
		// Reads the kept value as it is. GetDailyRepay would work out a new payment from the
		// remaining debt and hide that the old one was dropped.
		EXPECT_EQ(owed.GetKeptDailyRepay().GetRaw(), entry.m_KeptAfter) << entry.m_What;
	}
	germany.SetAtWar(false);

	// The day's resources end with the payments.
	owed.AddDebt(CFixedPoint(730) - owed.GetDebt());
	germany.GetPool().Set(CGoodsPool::_MONEY_, CFixedPoint(50));
	// Nothing else in this small world changes the money, so 50 falls to 49 by the payment of
	// 1.000 alone. The last case cleared the kept payment, so it is worked out anew from 730.
	germany.CollectDailyResources();
	EXPECT_EQ(Money(germany), CFixedPoint(49));
	EXPECT_EQ(owed.GetDebt(), CFixedPoint(729));
	owed.ClearAll();
}

TEST_F(CountryEconomyOps, TheDailyRepaymentIsKeptUntilClearedAndTravelsWithTheBlock)
{
	CAreaWorld world(2, {{1, 2}});
	CDiplomacyStatus& owed = *CountryOf('G').GetRelation(TagOf('E').GetIndex());
	// A result of 0 does not count as a kept payment: once there is a debt, the next call works
	// one out.
	EXPECT_EQ(owed.GetDailyRepay(), CFixedPoint()) << "no debt, no payment";
	owed.AddDebt(CFixedPoint(10));
	// The expected value is written as the same division, so it is rounded as the payment is; 10 /
	// 730 is a little under 0.014.
	EXPECT_EQ(owed.GetDailyRepay(), CFixedPoint(10) / CFixedPoint(730));
	owed.AddDebt(CFixedPoint(720));
	// Worked out anew, a debt of 730 would give 1.000 a day.
	EXPECT_EQ(owed.GetDailyRepay(), CFixedPoint(10) / CFixedPoint(730)) << "a larger debt keeps the payment";

	// A saved status pays on as before.
	CDiplomacyStatus copy(TagOf('E'));
	// The kept payment has to be among the written fields. A copy that read the debt alone would
	// work out 1.000 from it.
	DefsTest::ReadFields(copy, DefsTest::WrittenFields(owed));
	EXPECT_EQ(copy.GetDebt(), CFixedPoint(730));
	EXPECT_EQ(copy.GetDailyRepay(), CFixedPoint(10) / CFixedPoint(730));

	owed.ClearDailyRepay();
	EXPECT_EQ(owed.GetDailyRepay(), CFixedPoint(1)) << "worked out again from the debt";

	// A define of 0 gives -0.001, which pays nothing.
	SetYearsToRepay("0");
	// The define is read only when a payment is worked out, so the kept 1.000 must go before the
	// new value can show.
	owed.ClearDailyRepay();
	EXPECT_EQ(owed.GetDailyRepay().GetRaw(), -1);
	CountryOf('G').SetCapitals(1);
	world.Control("GE");
	CountryOf('G').GetPool().Set(CGoodsPool::_MONEY_, CFixedPoint(100));
	// Carried out, a payment of -0.001 would raise the debt to 730.001 and Germany's money to
	// 100.001. Both must stay exactly as they were.
	CountryOf('G').PayDebts();
	EXPECT_EQ(owed.GetDebt(), CFixedPoint(730));
	EXPECT_EQ(CountryOf('G').GetPool().Get(CGoodsPool::_MONEY_), CFixedPoint(100));
	owed.ClearAll();
}

TEST_F(CountryEconomyOps, FreeICOfEachSliderAndTheAvailableTotal)
{
	CAreaWorld world(1, {});
	CCountry& germany = CountryOf('G');
	germany.AccessEconomy().SetAvailableIC(10);
	// Shares that 15 fraction bits hold exactly.
	const double shares[] = {0.25, 0.5, 0.125, 0.25, 0.375};
	// The sliders stand in the order consumer goods, production, supply, reinforcement, upgrade.
	// The shares add up to 1.5, so each slider is tested by its own share and not as part of a
	// whole.
	for (int slider = 0; slider < 5; ++slider)
		germany.GetEconomy().GetProductionDistribution()[static_cast<size_t>(slider)]->SetValue(CFixedPoint64(shares[slider]));

	auto* first = new CMilitaryConstruction;
	DefsTest::ReadFields(*first, "cost = 2.5 name = \"1. Infanterie\"");
	auto* second = new CBuildingConstruction;
	DefsTest::ReadFields(*second, "location = 1 cost = 1");
	germany.AddConstruction(first);
	germany.AddConstruction(second);
	// The queue uses the sum of its costs, 2.5 + 1, whatever the kind of construction.
	EXPECT_EQ(germany.GetUsedIC(), CFixedPoint::FromRaw(3500));

	// IC 10: production 5.000 less 3.500; reinforcement 2.500 and upgrade 3.750 whole;
	// consumer goods, supply and an unknown slider nothing.
	const int expected[] = {0, 1500, 0, 2500, 3750};
	for (int slider = 0; slider < 5; ++slider)
		EXPECT_EQ(germany.GetFreeSliderIC(slider).GetRaw(), expected[slider]) << "slider " << slider;
	EXPECT_EQ(germany.GetFreeSliderIC(5), CFixedPoint());
	EXPECT_EQ(germany.GetFreeSliderIC(-1), CFixedPoint());
	// The total adds the free parts, 1.500 + 2.500 + 3.750, and cuts off the fraction at the end.
	// Cutting each part first would give 1 + 2 + 3 = 6.
	EXPECT_EQ(germany.GetAvailableIC(), 7) << "7.750 in whole IC";

	// A queue that takes more than the production share leaves it nothing, not less.
	auto* third = new CConvoyConstruction;
	DefsTest::ReadFields(*third, "cost = 4");
	germany.AddConstruction(third);
	// The queue now costs 7.5 against a share of 5, and the free part stops at 0. Left at -2.5 it
	// would eat into the other sliders and bring the total down to 3.
	EXPECT_EQ(germany.GetFreeSliderIC(1), CFixedPoint());
	EXPECT_EQ(germany.GetAvailableIC(), 6) << "6.250 in whole IC";
	// The construction was made without a country; adding it to the queue gave it one.
	EXPECT_EQ(third->GetCountry(), germany.GetTag()) << "the queue's country";

	for (CConstruction* construction : {static_cast<CConstruction*>(first), static_cast<CConstruction*>(second),
	                                    static_cast<CConstruction*>(third)})
	{
		// Taking a construction off the queue does not delete it, so the test does that itself,
		// and only after the queue has let go of the pointer.
		germany.RemoveConstruction(construction);
		delete construction;
	}
	// The whole production share of 5.000 is free again, which makes 11.250.
	EXPECT_EQ(germany.GetAvailableIC(), 11) << "5.000 + 2.500 + 3.750 with nothing queued";
}

TEST_F(CountryEconomyOps, DissentTooltipColoursTheDailyChange)
{
	CAreaWorld world(1, {});
	CCountry& germany = CountryOf('G');
	germany.AccessEconomy().SetAvailableIC(10);
	germany.AccessModifierState().GetGlobalModifier().AddValue(CFixedPoint::FromRaw(200), CModifierDefinition::Get(MODIFIER_PEACE_CONSUMER_GOODS_DEMAND));
	// The demand 0.200 with 15 fraction bits: raw 6553.
	const int64_t demand = CFixedPoint64(CFixedPoint::FromRaw(200)).GetRaw();
	struct SCase
	{
		int64_t m_Change;  // raw, 15 fraction bits
		const char* m_Expected;
	};
	// The colour follows the exact change and not the two printed decimals. 0 is green, 33 (about
	// 0.00101) is yellow and 34 (about 0.00104) is red, yet all three print 0.00. 3277 / 32768 is
	// just over 0.10.
	const SCase cases[] = {
		{33, "<change \xA7Y" "0.00\xA7W>"},
		{34, "<change \xA7R" "0.00\xA7W>"},
		{0, "<change \xA7G" "0.00\xA7W>"},
		{-3277, "<change \xA7G-0.10\xA7W>"},
		{3277, "<change \xA7R" "0.10\xA7W>"},
	};
	CDistributionSetting& goods = *germany.GetEconomy().GetProductionDistribution()[0];
	for (const SCase& entry : cases)
	{
		// The change is the demand less the share given to consumer goods, so a share below the
		// demand makes dissent rise. For 3277 the share is 3276, about 0.10 short.
		goods.SetValue(CFixedPoint64::FromRaw(demand - entry.m_Change));
		EXPECT_EQ(germany.GetDissentTooltip().GetStdString(), entry.m_Expected) << entry.m_Change;
	}

	// The "dissent" modifier adds to the change and gets its own line; dissent itself adds
	// what it does.
	goods.SetValue(CFixedPoint64::FromRaw(demand));
	// With the share equal to the demand the change is 0, so the 1.00 in the tooltip comes from
	// the modifier alone.
	germany.AccessModifierState().GetGlobalModifier().AddValue(CFixedPoint(1), CModifierDefinition::Get(MODIFIER_DISSENT));
	const std::string withModifier = germany.GetDissentTooltip().GetStdString();
	// Searching backwards from position 0 can match only at the start, so this checks the
	// beginning of the text and leaves open what follows.
	EXPECT_EQ(withModifier.rfind("<change \xA7R" "1.00\xA7W>\n<modifiers>", 0), 0u) << withModifier;
	EXPECT_EQ(withModifier.find("<effects>"), std::string::npos);
	germany.SetDissent(CFixedPoint(2));
	EXPECT_NE(germany.GetDissentTooltip().GetStdString().find("\n<effects>"), std::string::npos);
	germany.SetDissent(CFixedPoint());
	// AddValue adds to what is there, so the country's modifier is emptied and not reduced value
	// by value.
	germany.AccessModifierState().GetGlobalModifier() = CModifier();
}

TEST_F(CountryEconomyOps, GovernmentAndRulerTitlesOfSubjectsAndOthers)
{
	CAreaWorld world(1, {});
	CCountry& italy = CountryOf('I');
	CGovernment kingdom(CString("test_kingdom"), 1);
	CGovernment republic(CString("test_republic"), 2);
	struct SCase
	{
		CGovernment* m_Government;
		bool m_Subject;
		const char* m_Title;
		const char* m_Ruler;
	};
	// Title and ruler look for their vassal form separately and fall back to the plain text when
	// it is missing. A subject kingdom is a dominion still ruled by a king, a subject republic
	// keeps its title but has a governor. Without a government both are empty.
	const SCase cases[] = {
		{&kingdom, false, "<kingdom>", "<king>"},
		{&kingdom, true, "<dominion>", "<king>"},
		{&republic, false, "<republic>", "<president>"},
		{&republic, true, "<republic>", "<governor>"},
		{nullptr, false, "", ""},
	};
	for (const SCase& entry : cases)
	{
		italy.GetPolitics().SetGovernment(entry.m_Government);
		italy.AccessStanding().SetHasOverlord(entry.m_Subject);
		EXPECT_EQ(italy.GetGovernmentTitle().GetStdString(), entry.m_Title);
		EXPECT_EQ(italy.GetRulerTitle().GetStdString(), entry.m_Ruler);
	}
	// The first argument asks for the female title, the second for the subject's form.
	EXPECT_EQ(kingdom.GetRulerTitle(true, true).GetStdString(), "<queen>") << "no vassal form: the plain female title";
	// With no female text for the republic the key itself comes back, which shows the missing
	// entry.
	EXPECT_EQ(republic.GetRulerTitle(true, false).GetStdString(), "test_republic_ruler_female")
		<< "never the male title for a woman";
	// The governments are locals of this test, so the country must let go of them before they go
	// out of scope.
	italy.GetPolitics().SetGovernment(nullptr);
	italy.AccessStanding().SetHasOverlord(false);
}

TEST_F(CountryEconomyOps, PartyTablesKeepSourceTotalsUntilTheMonthlyUpdate)
{
	// A table has one entry per ideology of the database: the sample game's.
	CReader ideologies(std::make_unique<CTextLexer>(CString((std::string(ZORV_DATA) + "/common/ideologies.txt").c_str())),
	                   "ideologies.txt");
	CIdeologyDataBase::GetInstance().Load(ideologies);
	// Indices 0 to 2 are used below, so a shorter database ends the test here.
	ASSERT_GE(CIdeologyDataBase::GetInstance().GetCount(), 3);
	CIdeologyData data;
	data.SetValue(1, CFixedPoint(12), 1);
	// The value is replaced, 12 by 15, while the source column adds both up to 27.
	data.SetValue(1, CFixedPoint(15), 1);
	data.SetValue(2, CFixedPoint(30), 3);
	// The whole call is dropped: neither the value nor the sum of column 3 moves from 30.
	data.SetValue(2, CFixedPoint(-5), 3);
	EXPECT_EQ(data.GetValue(1), CFixedPoint(15));
	EXPECT_EQ(data.GetColumnSum(1, 1), CFixedPoint(27));
	EXPECT_EQ(data.GetValue(2), CFixedPoint(30)) << "a negative value is dropped";
	EXPECT_EQ(data.GetColumnSum(2, 3), CFixedPoint(30));
	EXPECT_EQ(data.GetColumnSum(2, 5), CFixedPoint());
	EXPECT_EQ(data.GetColumnSum(7, 1), CFixedPoint());
	data.SetValue(0, CFixedPoint(1), 2);
	// 15 + 30; with the 1 stored at index 0 it would be 46.
	EXPECT_EQ(data.CalculateTotalSum(), CFixedPoint(45)) << "the null ideology is left out";
	// Only the sums per source start again; the values stay for the next update.
	data.ClearColumns();
	EXPECT_EQ(data.GetColumnSum(1, 1), CFixedPoint());
	EXPECT_EQ(data.GetValue(1), CFixedPoint(15));
}

TEST_F(CountryEconomyOps, ANewTagTakesTheProductionQueueAndTheConvoys)
{
	CAreaWorld world(1, {});
	CCountry& italy = CountryOf('I');
	auto* construction = new CMilitaryConstruction;
	italy.AddConstruction(construction);
	auto* convoy = new CConvoy(italy.GetTag());
	italy.GetConvoys().AddTail(convoy);
	const CCountryTag usa = TagOf('U');
	// Copied before the change, because afterwards the country no longer carries this tag.
	const CCountryTag old = italy.GetTag();

	// Constructions and convoys each store their owner's tag, so a country that changed only its
	// own would leave them with the old one.
	italy.ChangeTag(usa);
	EXPECT_EQ(construction->GetCountry(), usa);
	EXPECT_EQ(convoy->GetOwner(), usa);

	// The old tag comes back before the cleaning up, so the country leaves the test under the tag
	// it had.
	italy.ChangeTag(old);
	italy.RemoveConstruction(construction);
	delete construction;
	// The list holds the plain pointer, so the convoy leaves it before it is deleted.
	italy.GetConvoys().Remove(convoy);
	delete convoy;
}
