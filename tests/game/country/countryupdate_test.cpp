// Reset and template slots, technology sharing and leadership, modifier recalculation.

#include "countrytesthelpers.h"
#include "../../common/memorysource.h"

#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "history/countryhistory.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/spypresence.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "units/unit.h"

#include <algorithm>

using namespace CountryTest;

namespace
{
// Turns the components of the country's global modifier into readable names, in list order, so
// that a test can compare both which sources apply and their order. Static modifiers give their
// bare key; laws and minister personalities are tagged with their kind, so a law and a static
// modifier with the same key stay distinct. The government has no key here and is known by
// comparing its pointer. Anything else, such as a faction's plain CModifier, comes out as other.
std::vector<std::string> SourceNames(const CCountry& country)
{
	std::vector<std::string> names;
	for (const CModifier::SComponent& component : country.GetGlobalModifier().GetComponents())
	{
		if (const auto* named = dynamic_cast<const CStaticModifier*>(component.m_pModifier))
			names.push_back(named->GetKey().GetStdString());
		else if (const auto* law = dynamic_cast<const CLaw*>(component.m_pModifier))
			names.push_back("<law:" + law->GetKey().GetStdString() + ">");
		else if (const auto* personality = dynamic_cast<const CMinisterType*>(component.m_pModifier))
			names.push_back("<minister:" + personality->GetKey().GetStdString() + ">");
		else if (component.m_pModifier == country.GetGovernment())
			names.push_back("<government>");
		else
			names.push_back("<other>");
	}
	return names;
}

// A country with no minister in any position.
void DismissMinisters(CCountry& country)
{
	// The loop variable is a reference to the pointer, so the position itself is changed. The
	// shared null minister takes the place, not nullptr.
	for (CMinister*& minister : country.GetPolitics().GetMinisters())
		minister = &CMinister::GetNull();
}

// A game state that deletes units without taking them off their country's list, the
// way a careless removal would: the reset must still end.
class CLeavesUnitsEnvironment : public CTestEnvironment
{
public:
	// After this call the country's list still holds a pointer to a deleted unit. A reset that
	// loops until the list is empty, or that reads the unit again after this call, would hang or
	// touch freed memory.
	void DeleteUnitChecked(CUnit* unit, CCountry&) override
	{
		++m_Deleted;
		delete unit;
	}
	int m_Deleted = 0;
};

}  // namespace

// Compares the written text of the country after one and after two resets. The first reset starts
// from a changed country and the second from a clean one, so any value that a reset adds to,
// instead of setting, shows up as a difference.
TEST_F(CountryFixture, ResetTwiceEqualsResetOnce)
{
	CCountry& country = Country("GER");
	// These four changes give the first reset something to undo: a province, a timed modifier, a
	// skill and a neutrality other than the 40.000 of the country file.
	country.GetOwnedProvinces().AddTail(5);
	country.AddTimedModifier("initial_mobilization", 3);
	country.SetCategorySkill(1, CFixedPoint(2));
	country.SetNeutrality(CFixedPoint(10));
	country.Reset();
	const std::string once = WriteCountry(country);
	country.Reset();
	EXPECT_EQ(WriteCountry(country), once);
	// The country file's neutrality is back.
	EXPECT_EQ(country.GetNeutrality(), CFixedPoint(40));
	EXPECT_TRUE(country.GetTimedModifiers().IsEmpty());
	EXPECT_FALSE(country.Exists());
	EXPECT_EQ(country.GetCategorySkill(1), CFixedPoint());
	EXPECT_FALSE(country.GetGovernment()->IsValid());
	// The presence a country has in itself is not blank after a reset: it starts with priority 1
	// and mission 1.
	EXPECT_EQ(country.GetSpyPresence(country.GetTag().GetIndex())->GetPriority(), 1);
	EXPECT_EQ(country.GetSpyPresence(country.GetTag().GetIndex())->GetMission(), 1);
	// What the data files gave and a save does not carry stays.
	EXPECT_EQ(country.GetDefaultTemplates().size(), 2u);
	EXPECT_EQ(country.GetHistoricalMinisters().GetSize(), 7);
}

TEST_F(CountryFixture, ResetDeletesUnitsEvenWhenTheGameLeavesThemListed)
{
	// Declaring the environment is enough to put it in use, as nothing hands it to the country and
	// yet its counter reaches 3 below.
	CLeavesUnitsEnvironment environment;
	CCountry& country = Country("ENG");
	for (int i = 0; i < 3; ++i)
		country.AddUnit(new CUnit(GetKeywordId("army")));
	country.Reset();
	// Exactly 3 means that each unit was deleted once: a lower count would be a leak, a higher one
	// a double delete.
	EXPECT_EQ(environment.m_Deleted, 3);
	EXPECT_TRUE(country.GetUnits().IsEmpty());
}

// The saved templates start with the defaults of the country file and are filled up to 12 slots
// with empty ones. A filler is numbered by its slot, not from 0: with 3 defaults, slots 3 to 11
// are PW_TEMPLATE_3 to PW_TEMPLATE_11. With 14 defaults nothing is filled up and nothing is cut
// off.
TEST_F(CountryFixture, TemplateSlots)
{
	const struct
	{
		int defaults;
		int slots;
		const char* firstEmpty;
	} cases[] = {{0, 12, "PW_TEMPLATE_0"}, {3, 12, "PW_TEMPLATE_3"}, {14, 14, nullptr}};
	for (const auto& entry : cases)
	{
		SCOPED_TRACE(entry.defaults);
		// A country of its own for each case, so that the slots of one case cannot carry over into
		// the next.
		CCountry country(CCountryTag("TPL", 0));
		std::string block = "default_templates = {\n";
		for (int i = 0; i < entry.defaults; ++i)
			block += "\t\"Template " + std::to_string(i) + "\" = { infantry }\n";
		block += "}\ngraphical_culture = Generic\n";
		CMemorySource source(block);
		country.ReadBlock(source.Reader());
		const auto& slots = country.GetSavedTemplates();
		ASSERT_EQ(static_cast<int>(slots.size()), entry.slots);
		if (entry.defaults > 0)
		{
			EXPECT_EQ(slots[0]->GetName().GetStdString(), "Template 0");
		}
		// A null name marks the case without fillers, where indexing with the number of defaults
		// would run past the end.
		if (entry.firstEmpty != nullptr)
		{
			EXPECT_EQ(slots[static_cast<size_t>(entry.defaults)]->GetName().GetStdString(), entry.firstEmpty);
			EXPECT_EQ(slots.back()->GetName().GetStdString(), "PW_TEMPLATE_11");
		}
		// Holds in both directions: a slot has the filler prefix exactly when it is empty. The
		// rfind from position 0 is a test for a prefix.
		for (const CDivisionTemplate* slot : slots)
			EXPECT_EQ(slot->GetName().GetStdString().rfind("PW_TEMPLATE_", 0) == 0, slot->IsEmpty());
	}
}

// Four shares are granted but the leadership carries two. The provinces give 3.500 + 0 = 3.500;
// two shares at 1.000 each leave 1.500, while a third would leave 0.500, less than the 1.000 that
// a country without any leadership still has.
TEST_F(CountryFixture, SharesAreKeptWhileLeadershipPaysForThem)
{
	// The define is given in thousandths, so 1000 is the cost of 1.000 that the next line checks.
	const CDefineScope cost(CDefines::GROUP_DIPLOMACY, CDefines::SHARE_TECH_LEADERSHIP_COST, 1000);
	ASSERT_EQ(CDefines::GetInstance()->GetDiplomacyValue(CDefines::SHARE_TECH_LEADERSHIP_COST), CFixedPoint(1));
	CCountry& sharer = Country("GER");
	CCountry* recipients[] = {&Country("ENG"), &Country("FRA"), &Country("ITA"), &Country("SOV")};
	for (CCountry* recipient : recipients)
		sharer.GrantTechnologyShare(1, recipient);
	sharer.GetControlledProvinces().AddTail(7);
	sharer.GetControlledProvinces().AddTail(8);
	m_Environment.m_Leadership[7] = CFixedPoint::FromRaw(3500);
	m_Environment.m_Leadership[8] = CFixedPoint::FromRaw(-2000);  // a province gives nothing below 0

	// The return value is what the kept shares cost, 2 x 1.000; the total read afterwards is what
	// remains once that is paid.
	EXPECT_EQ(sharer.UpdateLeadership(), CFixedPoint(2));
	EXPECT_EQ(sharer.GetTotalLeadership(), CFixedPoint::FromRaw(1500));
	ASSERT_EQ(sharer.GetGrantedShares().size(), 2u);
	EXPECT_STREQ(sharer.GetGrantedShares()[0].first.GetTag(), "ENG");  // the oldest stay
	EXPECT_STREQ(sharer.GetGrantedShares()[1].first.GetTag(), "FRA");
	// Both ends of a share must agree: a recipient that was kept names the sharer as its licensor,
	// and one that was dropped has a null licensor again.
	EXPECT_STREQ(Country("ENG").GetTechnologyLicensor(1).GetTag(), "GER");
	EXPECT_TRUE(Country("ITA").GetTechnologyLicensor(1).IsNull());
	EXPECT_EQ(Country("ENG").GetAbility(1), sharer.GetCategorySkill(1));

	// No leadership at all: still 1.000, and no share can be paid for.
	m_Environment.m_Leadership.clear();
	EXPECT_EQ(sharer.UpdateLeadership(), CFixedPoint());
	EXPECT_EQ(sharer.GetTotalLeadership(), CFixedPoint(1));
	EXPECT_TRUE(sharer.GetGrantedShares().empty());
}

// A new licensor in one category ends the old licensor's shares to that recipient in every
// category. FRA has categories 1 and 2 from ENG; the grant of category 1 by USA also takes away
// category 2, which USA does not provide. Shares of ENG to other countries are untouched.
TEST_F(CountryFixture, ANewLicensorRemovesEveryShareOfTheOldOne)
{
	CCountry& eng = Country("ENG");
	CCountry& usa = Country("USA");
	CCountry& fra = Country("FRA");
	eng.GrantTechnologyShare(1, &fra);
	eng.GrantTechnologyShare(2, &fra);
	eng.GrantTechnologyShare(2, &Country("ITA"));
	usa.GrantTechnologyShare(1, &fra);
	ASSERT_EQ(eng.GetGrantedShares().size(), 1u);  // only the share to ITA is left
	EXPECT_STREQ(eng.GetGrantedShares()[0].first.GetTag(), "ITA");
	EXPECT_STREQ(fra.GetTechnologyLicensor(1).GetTag(), "USA");
	EXPECT_TRUE(fra.GetTechnologyLicensor(2).IsNull());

	// Revoking from a country without shares does nothing.
	usa.RevokeTechnologySharesTo(&Country("SOV"));
	EXPECT_EQ(usa.GetGrantedShares().size(), 1u);

	// A sharer that owns no province loses its shares at the next validation; so does
	// one that owns land and stands higher in a practical field (the test world's are
	// all practical), which is never shared.
	usa.SetCategorySkill(1, CFixedPoint(5));
	usa.ValidateTechnologyShares();
	EXPECT_TRUE(usa.GetGrantedShares().empty());
	EXPECT_TRUE(fra.GetTechnologyLicensor(1).IsNull());
	// Both countries now own land and ENG leads with 5.000, so the practical field is the one
	// reason left for the share to go.
	eng.GetOwnedProvinces().AddTail(3);
	Country("ITA").GetOwnedProvinces().AddTail(4);
	eng.SetCategorySkill(2, CFixedPoint(5));
	eng.ValidateTechnologyShares();
	EXPECT_TRUE(eng.GetGrantedShares().empty());
}

// Checks the full list of sources and its order, first for the player's country at peace, then for
// a computer-played one at war.
TEST_F(CountryFixture, BareCountryModifierSources)
{
	CCountry& country = Country("SOV");
	// Ministers would add one entry each between the base values and the laws.
	DismissMinisters(country);
	// As the player's country it gets no difficulty modifier, which would otherwise be able to
	// appear at the end.
	m_Environment.m_Player = country.GetTag();
	country.RecalculateModifiers();
	// The laws in force, one per group, after the base values.
	const std::vector<std::string> expected = {"base_values", "<law:war_economy>", "<law:three_year_draft>",
	                                           "<law:propaganda_press>", "<government>", "peace", "war_exhaustion",
	                                           "dissent", "neutrality"};
	EXPECT_EQ(SourceNames(country), expected);

	// At war, an AI country on very hard difficulty.
	country.SetAtWar(true);
	// An empty player tag matches no country, so this one now counts as computer-played and the
	// difficulty applies to it.
	m_Environment.m_Player = CCountryTag();
	m_Environment.m_Difficulty = 4;
	country.RecalculateModifiers();
	const std::vector<std::string> atWar = {"base_values", "<law:war_economy>", "<law:three_year_draft>",
	                                        "<law:propaganda_press>", "<government>", "war", "war_exhaustion",
	                                        "dissent", "neutrality", "very_hard_ai"};
	EXPECT_EQ(SourceNames(country), atWar);
}

// The threat of 45.000 is above the neutrality of 40.000, so the modifier stays in the list but
// each of its values must be exactly 0, not negative.
TEST_F(CountryFixture, NeutralityBelowTheThreatScalesToZero)
{
	CCountry& country = Country("USA");
	country.SetNeutrality(CFixedPoint(40));
	country.SetHighestThreat(Country("GER").GetTag());
	// The text starts inside the block, as ReadBlock expects the opening brace to have been read;
	// the closing brace ends it.
	CMemorySource relation("threat = 45.000\n}");
	country.GetRelation(Country("GER").GetTag().GetIndex())->ReadBlock(relation.Reader());
	country.RecalculateModifiers();
	const auto& components = country.GetGlobalModifier().GetComponents();
	const auto neutrality = std::find_if(components.begin(), components.end(), [](const CModifier::SComponent& component) {
		const auto* named = dynamic_cast<const CStaticModifier*>(component.m_pModifier);
		return named != nullptr && named->GetKey().GetStdString() == "neutrality";
	});
	ASSERT_NE(neutrality, components.end());
	for (int type = 0; type < neutrality->m_pModifier->GetValueCount(); ++type)
		EXPECT_EQ(neutrality->m_pModifier->GetValue(type), CFixedPoint()) << type;
	// Looks up the database's own modifier after the recalculation. That it still has values also
	// shows that the scaling was done on a separate object: writing zeros into the shared one
	// would change neutrality for every country.
	const CStaticModifier* source = CStaticModifierDataBase::GetInstance().GetModifier("neutrality");
	bool sourceHasValues = false;
	for (int type = 0; type < source->GetValueCount(); ++type)
		sourceHasValues = sourceHasValues || source->GetValue(type) != CFixedPoint();
	EXPECT_TRUE(sourceHasValues) << "the data's neutrality modifier must have a value for this test to mean anything";
}

// A modifier added for 2 days at 1936.1.1.0 expires at 1936.1.3.0. It still counts in that hour
// and is removed by the first recalculation after it, here one hour later. A duration of -1 means
// no expiry.
TEST_F(CountryFixture, TimedModifiersExpireAfterTheirHour)
{
	CCountry& country = Country("ITA");
	m_Environment.m_Date = CKyvDate("1936.1.1.0");
	country.AddTimedModifier("initial_mobilization", 2);
	country.AddTimedModifier("war", -1);
	ASSERT_EQ(country.GetTimedModifiers().GetSize(), 2);

	m_Environment.m_Date = CKyvDate("1936.1.3.0");  // the expiry hour itself
	country.RecalculateModifiers();
	EXPECT_EQ(country.GetTimedModifiers().GetSize(), 2);
	m_Environment.m_Date = CKyvDate("1936.1.3.1");
	country.RecalculateModifiers();
	EXPECT_EQ(country.GetTimedModifiers().GetSize(), 1);
	m_Environment.m_Date = CKyvDate("1999.1.1.0");
	country.RecalculateModifiers();
	ASSERT_EQ(country.GetTimedModifiers().GetSize(), 1);  // the permanent one
	// The permanent modifier carries a date in year 1, long past, so an expiry check that looked
	// at the date alone would remove it.
	EXPECT_EQ(country.GetTimedModifiers().GetHeadData()->GetDate().GetYear(), 1);
}

// An expired timed modifier waits in the list for the next recalculation, which a loaded
// game's start runs at once: a save leaves it out, so that it holds what its load keeps
// and a save made in the hours between loads and saves again unchanged.
TEST_F(CountryFixture, ASaveLeavesOutTheTimedModifiersThatHaveExpired)
{
	CCountry& country = Country("ITA");
	m_Environment.m_Date = CKyvDate("1936.1.1.0");
	country.AddTimedModifier("initial_mobilization", 2);
	country.AddTimedModifier("war", -1);
	// Writes the country anew at each call, so each text reflects the date set just before it.
	const auto written = [&] { return WrittenText([&](CWriter& writer) { country.Write(writer); }); };

	m_Environment.m_Date = CKyvDate("1936.1.3.0");  // the expiry hour: still in effect
	EXPECT_NE(written().find("\"initial_mobilization\""), std::string::npos);
	m_Environment.m_Date = CKyvDate("1936.1.3.6");
	// The list still holds both modifiers, so it is the writing that leaves the expired one out.
	ASSERT_EQ(country.GetTimedModifiers().GetSize(), 2);  // no recalculation since
	const std::string text = written();
	EXPECT_EQ(text.find("\"initial_mobilization\""), std::string::npos) << text;
	EXPECT_NE(text.find("modifier=\"war\""), std::string::npos) << text;
}

TEST_F(CountryFixture, MobilisationSwitches)
{
	CCountry& country = Country("FRA");
	const CStaticModifier* mobilisation = CStaticModifierDataBase::GetInstance().GetModifier("initial_mobilization");
	// Puts the country into a known state first, whatever its data file gave it.
	country.SetMobilized(false);
	EXPECT_FALSE(country.IsMobilized());
	country.SetMobilized(true);
	// The second call must change nothing: a second timed modifier would make the size below 2.
	country.SetMobilized(true);
	EXPECT_TRUE(country.IsMobilized());
	EXPECT_EQ(country.GetTimedModifiers().GetSize(), 1);
	EXPECT_TRUE(country.HasStaticModifier(mobilisation));
	country.SetMobilized(false);
	EXPECT_FALSE(country.IsMobilized());
	EXPECT_FALSE(country.HasStaticModifier(mobilisation));
}

// With the static modifiers gone, the recalculation must go on with the sources that remain. Only
// the base values and the difficulty modifier are reported; peace, war exhaustion, dissent and
// neutrality drop out without a message.
TEST_F(CountryFixture, MissingRequiredStaticModifiersAreReportedAndSkipped)
{
	CCountry& country = Country("ENG");
	DismissMinisters(country);
	CStaticModifierDataBase::GetInstance().Clear();
	CCapturedLog log;
	// Difficulty 0 asks for very_easy_ai, which gives the second of the expected messages.
	m_Environment.m_Difficulty = 0;
	country.RecalculateModifiers();
	const std::vector<std::string> expected = {"Missing static modifier base_values\n",
	                                           "Missing static modifier very_easy_ai\n"};
	EXPECT_EQ(log.Lines(LOG_ERROR), expected);
	EXPECT_EQ(SourceNames(country), (std::vector<std::string>{"<law:basic_mobilisation>", "<law:volunteer_army>",
	                                                          "<law:free_press>", "<government>"}));
}

// Checks the three effects of a personality: its entry in the source list, its change to the decay
// of categories and its share in the modifier values.
TEST_F(CountryFixture, MinisterPersonalitiesAddTheirModifierAndDecay)
{
	// GER's armament minister is an iron-fisted brute, its chief of staff an armour
	// enthusiast; the other five are undistinguished suits, a personality without values.
	// Decays are in thousandths: the file's 0.1 is 100.
	CCountry& germany = Country("GER");
	const CTechnologyDataBase& categories = CTechnologyDataBase::GetInstance();
	// The decay list is indexed by category, so the key is first looked up for its index. The
	// lookup runs at each call and sees the values of the latest recalculation.
	auto decay = [&](const char* category) {
		return germany.GetCategoryDecay()[static_cast<size_t>(categories.FindCategory(category)->GetIndex())];
	};
	// If the decays were added to the old ones, the second pass would find 200 and -400 in place
	// of 100 and -200.
	for (int pass = 0; pass < 2; ++pass)  // a second run starts from 0 again
	{
		germany.RecalculateModifiers();
		const std::vector<std::string> names = SourceNames(germany);
		// The seven ministers stand at places 1 to 7, right after the base values, in the order of
		// their positions.
		const std::vector<std::string> ministers(names.begin() + 1, names.begin() + 8);
		const std::string suit = "<minister:undistinguished_suit>";
		EXPECT_EQ(ministers, (std::vector<std::string>{suit, suit, suit, "<minister:iron_fisted_brute>", suit, suit,
		                                               "<minister:armour_enthusiast>"}));
		EXPECT_EQ(decay("industry_theory"), 100);
		EXPECT_EQ(decay("armour_focus"), -200);
		EXPECT_EQ(decay("infantry_focus"), 100);
		EXPECT_EQ(decay("naval_engineering"), 0);
	}
	const int globalIc = CModifierDefinition::FindByKeyword(GetKeywordId("global_ic"))->GetIndex();
	// Raw 50 is 0.050. It comes from the ministers alone, since the value is 0 once they are
	// dismissed below.
	EXPECT_EQ(germany.GetGlobalModifier().GetValue(globalIc), CFixedPoint::FromRaw(50));

	DismissMinisters(germany);
	germany.RecalculateModifiers();
	EXPECT_EQ(decay("industry_theory"), 0);
	EXPECT_EQ(germany.GetGlobalModifier().GetValue(globalIc), CFixedPoint());
}

// The spying country's presence in the target adds a static modifier to the target, chosen by the
// mission and scaled by the spy level: mission 10 at raw level 1500 gives disrupt_production with
// scale 1.500. Missions 0 and 12, a level of 0 and a spying country without land give nothing.
TEST_F(CountryFixture, SpyMissionsAddTheirScaledModifier)
{
	CCountry& target = Country("FRA");
	CCountry& spy = Country("GER");
	spy.GetOwnedProvinces().AddTail(1);
	struct SCase
	{
		int mission;
		int levelRaw;
		bool spyOwnsLand;
		const char* expected;  // null: no spy modifier
	};
	const SCase cases[] = {
	    {7, 2000, true, "spy_lower_national_unity"}, {8, 2000, true, "spy_support_resistance"},
	    {9, 2000, true, "disrupt_research"},         {10, 1500, true, "disrupt_production"},
	    {11, 2000, true, "spy_lower_neutrality"},     {13, 2000, true, "spy_raise_national_unity"},
	    {12, 2000, true, nullptr},                    {0, 2000, true, nullptr},
	    {9, 0, true, nullptr},                        {9, 2000, false, nullptr},
	};
	// All six names are searched for in each case, so a wrong or an additional spy modifier is
	// found as well as a missing one.
	const std::vector<std::string> spyNames = {"spy_lower_national_unity", "spy_support_resistance", "disrupt_research",
	                                           "disrupt_production",       "spy_lower_neutrality",   "spy_raise_national_unity"};
	for (const SCase& test : cases)
	{
		// The presence belongs to the spying country and is indexed by the target, but it is the
		// target that is recalculated below.
		CSpyPresence& presence = *spy.GetSpyPresence(target.GetTag().GetIndex());
		presence.SetMission(test.mission);
		presence.SetLevel(CFixedPoint::FromRaw(test.levelRaw));
		// The cases share one world, so the land is set afresh for each of them.
		spy.GetOwnedProvinces().RemoveAll();
		if (test.spyOwnsLand)
			spy.GetOwnedProvinces().AddTail(1);
		target.RecalculateModifiers();
		std::vector<const CModifier::SComponent*> found;
		for (const CModifier::SComponent& component : target.GetGlobalModifier().GetComponents())
			if (const auto* named = dynamic_cast<const CStaticModifier*>(component.m_pModifier))
				if (std::find(spyNames.begin(), spyNames.end(), named->GetKey().GetStdString()) != spyNames.end())
					found.push_back(&component);
		if (test.expected == nullptr)
		{
			EXPECT_TRUE(found.empty()) << test.mission << " " << test.levelRaw;
			continue;
		}
		ASSERT_EQ(found.size(), 1u) << test.mission;
		// The static_cast is valid because only components that passed the dynamic_cast above were
		// collected.
		EXPECT_EQ(static_cast<const CStaticModifier*>(found[0]->m_pModifier)->GetKey().GetStdString(), test.expected);
		EXPECT_EQ(found[0]->m_Scale, CFixedPoint::FromRaw(test.levelRaw)) << test.mission;
	}
}

// A puppet outside any faction gets the influence modifier of its overlord's faction, not that
// faction's member bonus. Joining a faction itself replaces the influence with its own faction's
// modifier.
TEST_F(CountryFixture, FactionModifierAndTheOverlordsInfluence)
{
	CCountry& puppet = Country("ITA");
	CCountry& overlord = Country("GER");
	DismissMinisters(puppet);
	CStaticModifierDataBase& statics = CStaticModifierDataBase::GetInstance();
	const CStaticModifier* influence = statics.GetModifier("war");  // any static modifier will do
	CModifier factionBonus;
	STestFaction axis;
	axis.m_Members = {overlord.GetTag()};
	axis.m_pModifier = &factionBonus;
	axis.m_pInfluence = influence;
	overlord.SetFaction(m_Environment.AddFaction(axis));
	puppet.AccessStanding().SetHasOverlord(true);
	puppet.AccessStanding().SetOverlord(overlord.GetTag());

	// Counts by pointer, so it finds the very object that the faction holds, whatever its key.
	auto count = [&](const CModifier* modifier) {
		const auto& components = puppet.GetGlobalModifier().GetComponents();
		return std::count_if(components.begin(), components.end(),
		                     [&](const CModifier::SComponent& component) { return component.m_pModifier == modifier; });
	};
	puppet.RecalculateModifiers();
	EXPECT_EQ(SourceNames(puppet).back(), "war");  // the influence comes last (normal difficulty)
	EXPECT_EQ(count(influence), 1);
	// A timed modifier applying the same influence keeps it from being added again.
	puppet.AddTimedModifier("war", 10);
	EXPECT_EQ(count(influence), 1);

	// In a faction of its own the puppet gets that faction's modifier right after the
	// base values, and no influence.
	CModifier ownBonus;
	STestFaction own;
	own.m_Members = {puppet.GetTag()};
	own.m_pModifier = &ownBonus;
	puppet.SetFaction(m_Environment.AddFaction(own));
	// The timed modifier applies the same static modifier; left in place it would keep the count
	// at 1 and hide whether the influence is gone.
	puppet.RemoveTimedModifier(influence);
	puppet.RecalculateModifiers();
	EXPECT_EQ(count(influence), 0);
	ASSERT_GE(puppet.GetGlobalModifier().GetComponents().size(), 2u);
	EXPECT_EQ(puppet.GetGlobalModifier().GetComponents()[1].m_pModifier, &ownBonus);
}

// Leaving undoes all that membership gave: the faction pointer, the place in the member list, the
// rules and the modifier. The flag only decides whether the history gets an entry.
TEST_F(CountryFixture, LeavingAFactionRecordsItOnce)
{
	CCountry& country = Country("ENG");
	CModifier bonus;
	CRule factionRules;
	factionRules.SetValue(CRule::RULE_LIMITED_WAR, true);
	STestFaction allies;
	allies.m_Members = {Country("FRA").GetTag(), country.GetTag()};
	allies.m_pModifier = &bonus;
	allies.m_Key = "allies";
	allies.m_pRules = &factionRules;
	CFaction* faction = m_Environment.AddFaction(allies);
	country.SetFaction(faction);
	// Brings the faction's rule into the country's own rules. After leaving, the rule is gone
	// without another call from here, so LeaveFaction has to refresh the rules itself.
	country.UpdateRules();
	EXPECT_TRUE(country.GetRules().GetValue(CRule::RULE_LIMITED_WAR));
	m_Environment.m_Date = CKyvDate("1938.5.4");

	country.LeaveFaction(true);
	// A country in no faction holds the null faction.
	EXPECT_EQ(country.GetFaction(), &GetNullFaction());
	EXPECT_FALSE(country.HasFaction());
	EXPECT_EQ(m_Environment.FindFaction(faction)->m_Members, std::vector<CCountryTag>{Country("FRA").GetTag()});
	// One entry, with the faction that was left and the current game date; the faction has to be
	// noted before the country's pointer to it is reset.
	ASSERT_EQ(country.GetHistory().GetCount(), 1);
	const auto* entry = dynamic_cast<const CFactionLeave*>(country.GetHistory().GetEntries().GetHeadData());
	ASSERT_NE(entry, nullptr);
	EXPECT_EQ(entry->GetFaction(), faction);
	EXPECT_EQ(entry->GetDate(), CKyvDate("1938.5.4"));
	EXPECT_FALSE(country.GetRules().GetValue(CRule::RULE_LIMITED_WAR));
	for (const CModifier::SComponent& component : country.GetGlobalModifier().GetComponents())
		EXPECT_NE(component.m_pModifier, &bonus);

	country.LeaveFaction(true);  // no faction any more: nothing
	EXPECT_EQ(country.GetHistory().GetCount(), 1);

	// Without record no entry is made.
	CCountry& france = Country("FRA");
	// FRA stands in the member list from the start, but its own pointer to the faction is separate
	// and has to be set before it can leave.
	france.SetFaction(faction);
	france.LeaveFaction(false);
	EXPECT_EQ(france.GetFaction(), &GetNullFaction());
	EXPECT_TRUE(france.GetHistory().IsEmpty());
}
