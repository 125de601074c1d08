// Sharing a field of knowledge: who may share with whom (a level above what the target
// works with, theoretical fields only), what the proposal costs and tells, what a share
// does to the target's older licensor, what one cancellation ends, the sharer's daily
// walk, and the action's save form.
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"
#include "../samplecountries.h"
#include "actiontesthelpers.h"

#include "country/country.h"
#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomaticactions/sharetechnologyaction.h"
#include "files/keywords.h"
#include "technology/technologydatabase.h"
#include "text/textdatabase.h"
#include "statustesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace AreaTest;

namespace
{
// Two theoretical fields and a practical one, in place of whatever the database held,
// which comes back afterwards (with countries sized for it).
class CSharedFields
{
public:
	CSharedFields()
	{
		CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
		for (int index = 1; index < technologies.GetNumberOfCategories(); ++index)
		{
			const CTechnologyCategory& category = technologies.GetCategoryByIndex(index);
			m_Saved.emplace_back(category.GetKey().GetStdString(), category.IsTheoretical());
		}
		technologies.Clear();
		m_Infantry = technologies.AddCategory(CString("infantry_focus"), true).GetIndex();
		m_Armour = technologies.AddCategory(CString("armour_focus"), true).GetIndex();
		m_Practical = technologies.AddCategory(CString("infantry_practical"), false).GetIndex();
	}
	~CSharedFields()
	{
		CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
		technologies.Clear();
		for (const auto& [key, theoretical] : m_Saved)
			technologies.AddCategory(CString(key.c_str()), theoretical);
		UseSampleCountries();
	}
	CSharedFields(const CSharedFields&) = delete;
	CSharedFields& operator=(const CSharedFields&) = delete;

	static const CTechnologyCategory* Field(int index) { return &CTechnologyDataBase::GetInstance().GetCategoryByIndex(index); }

	int m_Infantry = 0;
	int m_Armour = 0;
	int m_Practical = 0;

private:
	std::vector<std::pair<std::string, bool>> m_Saved;
};

// GER holds 1 and 2, ENG 3 and 4, FRA 5, ITA 6; SOV owns nothing.
class ShareTechnology : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ActionTest::SetDiplomacyDefines({{CDefines::SHARE_TECH_INFLUENCE_COST, "10"}});
		CreateTextDatabase(CString("ACT_NO_SELF;SELF\nENROUTE;ENROUTE $DATE$\nDIP_NO_INFL;NOINF $INF$\n"
		                           "SHARE_TECH_DESC;SHARE\nCANCEL_SHARE_TECH_DESC;CANCEL\n"
		                           "CANCEL_SHARE_TECH_INFO;ENDS $TECH$ $COUNTRY$\nCANCEL_SHARE_TECH_INFO_NO;NONE $COUNTRY$\n"
		                           "armour_focus;Armour\n"),
		                   LANGUAGE_ENGLISH);
		m_World.Control("GGEEFI");
		for (int id = 1; id <= 6; ++id)
			m_World.Province(id).GetOwner().GetCountry()->GetOwnedProvinces().AddTail(id);
		m_Environment.m_Date = CKyvDate("1938.6.1.0");
		for (char letter : {'G', 'E', 'F', 'I'})
			CountryOf(letter).AddDiploInfluence(CFixedPoint(50));
	}
	void TearDown() override
	{
		CDefines::DestroyInstance();
		SetTextDatabase(new CTextDatabase());
	}

	static std::unique_ptr<CShareTechnologyAction> Offer(char actor, char target, int field)
	{
		auto action = std::make_unique<CShareTechnologyAction>(TagOf(actor), TagOf(target));
		action->SetCategory(CSharedFields::Field(field));
		return action;
	}
	static std::unique_ptr<CShareTechnologyAction> Cancel(char actor, char target)
	{
		auto action = std::make_unique<CShareTechnologyAction>(TagOf(actor), TagOf(target));
		action->SetValue(0);
		return action;
	}
	static void Level(char letter, int field, int level) { CountryOf(letter).SetCategorySkill(field, CFixedPoint(level)); }

	CSharedFields m_Fields;
	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}};
};
}  // namespace

TEST_F(ShareTechnology, AShareNeedsALevelAboveWhatTheTargetWorksWith)
{
	const int field = m_Fields.m_Infantry;
	struct SCase
	{
		const char* m_Name;
		int m_Actor;
		bool m_Valid;
	};
	// The target's own level is 50.
	Level('E', field, 50);
	for (const SCase& test : {SCase{"the same level", 50, false}, SCase{"one above", 51, true}})
	{
		Level('G', field, test.m_Actor);
		EXPECT_EQ(Offer('G', 'E', field)->IsValid(), test.m_Valid) << test.m_Name;
	}

	// The target already takes the field from FRA at 60, its own level 20: the new
	// sharer must stand above 60, and FRA then stops sharing everything with it.
	Level('E', field, 20);
	Level('F', field, 60);
	Level('F', m_Fields.m_Armour, 60);
	CountryOf('F').GrantTechnologyShare(field, &CountryOf('E'));
	CountryOf('F').GrantTechnologyShare(m_Fields.m_Armour, &CountryOf('E'));
	ASSERT_EQ(CountryOf('E').GetAbility(field), CFixedPoint(60));
	Level('G', field, 55);
	EXPECT_FALSE(Offer('G', 'E', field)->IsValid()) << "55 is not above 60";
	Level('G', field, 61);
	const std::unique_ptr<CShareTechnologyAction> offer = Offer('G', 'E', field);
	ASSERT_TRUE(offer->IsValid());
	offer->Execute();
	EXPECT_EQ(CountryOf('E').GetAbility(field), CFixedPoint(61));
	EXPECT_STREQ(CountryOf('E').GetTechnologyLicensor(field).GetTag(), "GER");
	EXPECT_TRUE(CountryOf('F').GetGrantedShares().empty()) << "the old licensor stops sharing every field";
	EXPECT_TRUE(CountryOf('E').GetTechnologyLicensor(m_Fields.m_Armour).IsNull());
	EXPECT_EQ(CountryOf('G').GetDiplomaticInfluence(), CFixedPoint(40)) << "the proposal's cost";

	// Never a practical field, none at all, or a target without land.
	Level('G', m_Fields.m_Practical, 90);
	EXPECT_FALSE(Offer('G', 'F', m_Fields.m_Practical)->IsValid());
	EXPECT_FALSE(CanShareTechnology(nullptr, CountryOf('G'), CountryOf('F')));
	EXPECT_FALSE(CanShareTechnology(CSharedFields::Field(field), CountryOf('G'), CountryOf('S')));
	EXPECT_TRUE(Cancel('G', 'S')->IsValid()) << "a cancellation is always valid";
	const std::unique_ptr<CShareTechnologyAction> none = Offer('G', 'F', 0);
	none->SetCategory(nullptr);
	none->Execute();
	EXPECT_EQ(CountryOf('G').GetDiplomaticInfluence(), CFixedPoint(40)) << "nothing to share costs nothing";
}

TEST_F(ShareTechnology, SelectabilityAndTooltipFollowTheFirstRuleThatFails)
{
	const int field = m_Fields.m_Infantry;
	EXPECT_FALSE(Offer('G', 'G', field)->IsSelectable());
	EXPECT_EQ(Offer('G', 'G', field)->GetTooltip().GetStdString(), "SELF");
	EXPECT_EQ(Offer('G', 'E', field)->GetTooltip().GetStdString(), "SHARE");
	EXPECT_EQ(Cancel('G', 'E')->GetTooltip().GetStdString(), "CANCEL");

	// Influence half a point below the cost: the whole part of the cost is shown, and
	// only a cancellation can be picked.
	CCountry& germany = CountryOf('G');
	germany.AddDiploInfluence(CFixedPoint::FromRaw(9500) - germany.GetDiplomaticInfluence());
	EXPECT_FALSE(Offer('G', 'E', field)->IsSelectable());
	EXPECT_EQ(Offer('G', 'E', field)->GetTooltip().GetStdString(), "NOINF 10");
	EXPECT_TRUE(Cancel('G', 'E')->IsSelectable());

	// A diplomat under way comes before the influence; a war makes it unselectable
	// without a word of its own.
	germany.SendDiplomat(TagOf('E').GetIndex(), m_Environment.m_Date);
	EXPECT_FALSE(Cancel('G', 'E')->IsSelectable());
	EXPECT_EQ(Cancel('G', 'E')->GetTooltip().GetStdString().rfind("ENROUTE ", 0), 0u);
	StatusTest::SetOn(*germany.GetRelation(TagOf('F').GetIndex()), "war = yes");
	EXPECT_FALSE(Cancel('G', 'F')->IsSelectable());
	EXPECT_EQ(Cancel('G', 'F')->GetTooltip().GetStdString(), "CANCEL");
}

TEST_F(ShareTechnology, OneCancellationEndsEveryShareWithTheTarget)
{
	Level('G', m_Fields.m_Infantry, 30);
	Level('G', m_Fields.m_Armour, 30);
	Offer('G', 'E', m_Fields.m_Armour)->Execute();
	Offer('G', 'E', m_Fields.m_Infantry)->Execute();
	Offer('G', 'F', m_Fields.m_Infantry)->Execute();
	ASSERT_EQ(CountryOf('G').GetGrantedShares().size(), 3u);

	EXPECT_EQ(Offer('G', 'E', 0)->GetDescription().GetStdString(), "") << "a proposal describes nothing";
	EXPECT_EQ(Cancel('G', 'E')->GetDescription().GetStdString(), "ENDS Armour ENG") << "the first field shared";
	EXPECT_EQ(Cancel('G', 'I')->GetDescription().GetStdString(), "NONE ITA");

	Cancel('G', 'E')->Execute();
	ASSERT_EQ(CountryOf('G').GetGrantedShares().size(), 1u);
	EXPECT_STREQ(CountryOf('G').GetGrantedShares()[0].first.GetTag(), "FRA");
	EXPECT_TRUE(CountryOf('E').GetTechnologyLicensor(m_Fields.m_Infantry).IsNull());
	EXPECT_TRUE(CountryOf('E').GetTechnologyLicensor(m_Fields.m_Armour).IsNull());
}

TEST_F(ShareTechnology, TheDailyWalkEndsASharePastWhichTheTargetHasCaughtUp)
{
	const int field = m_Fields.m_Infantry;
	Level('G', field, 30);
	Level('E', field, 10);
	Level('F', field, 10);
	Offer('G', 'E', field)->Execute();
	Offer('G', 'F', field)->Execute();
	// The target's effective level is the sharer's, but its own level is what counts.
	CountryOf('G').ValidateTechnologyShares();
	EXPECT_EQ(CountryOf('G').GetGrantedShares().size(), 2u);

	Level('E', field, 30);
	CountryOf('G').ValidateTechnologyShares();
	ASSERT_EQ(CountryOf('G').GetGrantedShares().size(), 1u);
	EXPECT_STREQ(CountryOf('G').GetGrantedShares()[0].first.GetTag(), "FRA");

	// A sharer that loses its land, or a target that does, ends the rest.
	CountryOf('F').GetOwnedProvinces().RemoveAll();
	CountryOf('G').ValidateTechnologyShares();
	EXPECT_TRUE(CountryOf('G').GetGrantedShares().empty());
	CountryOf('G').GrantTechnologyShare(field, &CountryOf('I'));
	CountryOf('G').GetOwnedProvinces().RemoveAll();
	CountryOf('G').ValidateTechnologyShares();
	EXPECT_TRUE(CountryOf('G').GetGrantedShares().empty());
}

TEST_F(ShareTechnology, TheFieldTravelsByItsIndexAndAnUnknownIndexIsNone)
{
	const std::unique_ptr<CShareTechnologyAction> offer = Offer('G', 'E', m_Fields.m_Armour);
	const std::string text = WrittenText([&](CWriter& writer) { writer.WriteObject(*offer); });
	EXPECT_NE(text.find("technology=" + std::to_string(m_Fields.m_Armour)), std::string::npos) << text;
	EXPECT_EQ(offer->GetCommandKey().GetStdString(), "SHARE_TECH");
	EXPECT_EQ(Cancel('G', 'E')->GetCommandKey().GetStdString(), "CANCEL_SHARE_TECH");

	auto readBack = [](const std::string& block) {
		std::unique_ptr<CDiplomaticAction> action(CreateDiplomaticAction(CShareTechnologyAction::GetTypeId()));
		CMemorySource source(block);
		source.Reader().ReadNext();
		action->ReadBlock(source.Reader());
		return std::unique_ptr<CShareTechnologyAction>(static_cast<CShareTechnologyAction*>(action.release()));
	};
	const std::unique_ptr<CShareTechnologyAction> read = readBack(text);
	EXPECT_EQ(read->GetCategory(), CSharedFields::Field(m_Fields.m_Armour));
	EXPECT_EQ(WrittenText([&](CWriter& writer) { writer.WriteObject(*read); }), text);
	EXPECT_EQ(readBack("{ technology = 99 }")->GetCategory(), nullptr);
	EXPECT_EQ(readBack("{ technology = -1 }")->GetCategory(), nullptr);
	EXPECT_FALSE(readBack("{ technology = 99 }")->IsValid());
}
