// The country's sliders at work: consumer goods bring money and move dissent, the supply
// slider makes supplies, every IC used takes resources from the stock, and the research
// slider hands out at most a point a day per technology and announces the levels gained.

#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"

#include "country/countryhooks.h"
#include "country/countrymessages.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "country/distributionsetting.h"
#include "defs/goodspool.h"
#include "messages/messagetype.h"
#include "politics/spypresence.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using CountryTest::CDefineScope;
using CountryTest::CountryFixture;
using CountryTest::ReadCountries;
using CountryTest::WriteCountry;

namespace
{
CFixedPoint64 Percent(int percent)
{
	return CFixedPoint64::FromRaw(CFixedPoint64::SCALE * percent / 100);
}

// Records the messages posted, by type name.
class CRecordedMessages : public CCountryMessages
{
public:
	CRecordedMessages() { SetCountryMessages(this); }
	~CRecordedMessages() override { SetCountryMessages(nullptr); }
	CRecordedMessages(const CRecordedMessages&) = delete;
	CRecordedMessages& operator=(const CRecordedMessages&) = delete;

	CMessageType* GetMessageType(const CString& name) override
	{
		m_Types.push_back(std::make_unique<CMessageType>(name));
		return m_Types.back().get();
	}
	bool IsSeen(const CMessageType&) override { return true; }
	void PostMessage(CMessage message) override { m_Posted.push_back(message.GetType()->GetName().GetStdString()); }

	std::vector<std::string> m_Posted;
	std::vector<std::unique_ptr<CMessageType>> m_Types;
};
}  // namespace

// Money comes from the base IC whatever the share; dissent moves by demand + the dissent
// modifier - the share each day and never drops below 0; the IC used takes 1 metal,
// 2 energy and 0.5 rare materials per IC from the stock.
TEST_F(CountryFixture, ConsumerGoodsBringMoneyAndMoveDissent)
{
	CDefineScope money(CDefines::GROUP_ECONOMY, CDefines::IC_TO_MONEY, 500);
	CCountry& germany = Country("GER");
	germany.AccessEconomy().SetBaseIC(100);
	auto& goods = *germany.GetEconomy().GetProductionDistribution()[CDistributionSetting::_PRODUCTION_CONSUMER_];
	const CFixedPoint demand = germany.GetConsumerGoodsNeed() + germany.GetGlobalModifier().GetValue(MODIFIER_DISSENT);

	const struct
	{
		int percent;
		int dissentBefore;
	} cases[] = {{0, 1000}, {20, 1000}, {99, 0}};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(test.percent);
		goods.SetValue(Percent(test.percent));
		germany.SetDissent(CFixedPoint::FromRaw(test.dissentBefore));
		CGoodsPool& stock = germany.GetPool();
		stock.Set(CGoodsPool::_MONEY_, CFixedPoint());
		stock.Set(CGoodsPool::_METAL_, CFixedPoint(100));
		stock.Set(CGoodsPool::_ENERGY_, CFixedPoint(100));
		stock.Set(CGoodsPool::_RARE_MATERIALS_, CFixedPoint(100));
		goods.Apply(CFixedPoint64(10));
		EXPECT_EQ(stock.Get(CGoodsPool::_MONEY_), CFixedPoint(50)) << "100 base IC x 0.5, whatever the share";
		const CFixedPoint change(CFixedPoint64(demand) - Percent(test.percent));
		EXPECT_EQ(germany.GetDissent(), std::max(CFixedPoint(), CFixedPoint::FromRaw(test.dissentBefore) + change));
		const CFixedPoint used(CDistributionSetting::Share(CFixedPoint64(10), Percent(test.percent)));
		EXPECT_EQ(stock.Get(CGoodsPool::_METAL_), CFixedPoint(100) - used);
		EXPECT_EQ(stock.Get(CGoodsPool::_ENERGY_), CFixedPoint(100) - used * CFixedPoint(2));
	}
}

// The supplies of a day: IC x share x "IC_TO_SUPPLIES", held to 99999 however large the
// IC, and (without a capital area to spread them over) all into the stock.
TEST_F(CountryFixture, TheSupplySliderMakesSuppliesWithinTheCeiling)
{
	CDefineScope toSupplies(CDefines::GROUP_ECONOMY, CDefines::IC_TO_SUPPLIES, 2000);
	CCountry& germany = Country("GER");
	auto& supply = dynamic_cast<CDistributeSupply&>(*germany.GetEconomy().GetProductionDistribution()[CDistributionSetting::_PRODUCTION_SUPPLY_]);
	EXPECT_EQ(supply.GetSuppliesProduced(Percent(25), CFixedPoint64(40)), CFixedPoint64(20));
	EXPECT_EQ(supply.GetSuppliesProduced(CFixedPoint64(1), CFixedPoint64(2000000000)), CFixedPoint64(99999));
	EXPECT_EQ(supply.GetSuppliesProduced(-CFixedPoint64(1), CFixedPoint64(2000000000)), -CFixedPoint64(99999));

	supply.SetValue(Percent(25));
	germany.GetPool().Set(CGoodsPool::_SUPPLIES_, CFixedPoint());
	supply.Apply(CFixedPoint64(40));
	EXPECT_EQ(germany.GetPool().Get(CGoodsPool::_SUPPLIES_), CFixedPoint(20));
}

// A new country's IC sliders hold 6553/32768 each, its leadership sliders a quarter; the
// sliders without a need give none, no need text and no colour.
TEST_F(CountryFixture, NewSlidersAndTheSlidersWithoutANeed)
{
	CCountry germany(Country("GER").GetTag());
	for (const CDistributionSetting* slider : germany.GetDistribution())
		EXPECT_EQ(slider->GetPercentage().GetRaw(), 6553);
	for (const CDistributionSetting* slider : germany.GetLeadershipDistribution())
		EXPECT_EQ(slider->GetPercentage().GetRaw(), 8192);
	for (const int index : {CDistributionSetting::_LEADERSHIP_NCO_, CDistributionSetting::_LEADERSHIP_ESPIONAGE_})
	{
		const CDistributionSetting& slider = *germany.GetLeadershipDistribution()[static_cast<size_t>(index)];
		EXPECT_EQ(slider.GetNeeded(), CFixedPoint64());
		EXPECT_EQ(slider.GetNeedText(), CString());
		EXPECT_EQ(slider.GetNeedColour(CFixedPoint64(1)), CString());
	}
}

namespace
{
class ResearchSlider : public CountryFixture
{
protected:
	void SetUp() override
	{
		CountryFixture::SetUp();
		GetSubUnitDataBase().Clear();
		CTechnologyDataBase::GetInstance().Clear();
		{
			CMemorySource source("theoretical = { infantry_focus }\nfolders = { infantry_folder }\n", false, "technology.txt");
			CTechnologyDataBase::GetInstance().LoadCategoriesAndFolders(source.Reader());
		}
		CMemorySource source("a = { id = 1 start_year = 1900 first_offset = 1901 additional_offset = 1 on_completion = infantry_focus "
		                     "folder = infantry_folder }\n"
		                     "b = { id = 2 start_year = 1900 on_completion = infantry_focus }\n"
		                     "c = { id = 3 start_year = 1900 }\n"
		                     "d = { id = 4 start_year = 1900 }\n",
		                     false, "t.txt");
		CTechnologyDataBase::GetInstance().LoadTechnologyFile(source.Reader(), CString("t.txt"));
		m_Environment.m_Date = CKyvDate("1936.1.1");
	}
	void TearDown() override
	{
		CTechnologyDataBase::DestroyInstance();
		CountryFixture::TearDown();
	}
	static int Index(const char* key) { return CTechnologyDataBase::GetInstance().FindTechnology(CString(key))->GetIndex(); }
	static std::vector<int> List(const CCountry& country)
	{
		std::vector<int> list;
		for (const int technology : country.GetResearch())
			list.push_back(technology);
		return list;
	}
};
}  // namespace

// Leadership 10 at 25% gives 2.5 points: the first two technologies get a point each, the
// third half a point, the fourth nothing. A level gained raises the ability in its
// category by 1 and is announced to the local player; the multi-level technology goes to
// the end of the list, the one-level technology leaves it.
TEST_F(ResearchSlider, PointsGoDownTheListAtMostOneEach)
{
	CRecordedMessages messages;
	CCountry& germany = Country("GER");
	m_Environment.m_Player = germany.GetTag();
	germany.AccessResearch().RemoveAll();
	for (const char* key : {"a", "b", "c", "d"})
		germany.AddResearch(Index(key));
	CTechnologyStatus& status = germany.GetTechnologyStatus();
	status.ClearResearch();
	status.SetProgress(Index("a"), CFixedPoint::FromRaw(124500));
	status.SetProgress(Index("b"), CFixedPoint::FromRaw(124000));
	const int category = CTechnologyDataBase::GetInstance().FindCategory(CString("infantry_focus"))->GetIndex();
	const CFixedPoint ability = germany.GetAbility(category);

	CDistributionSetting& research = *germany.GetEconomy().GetLeadershipDistribution()[CDistributionSetting::_LEADERSHIP_RESEARCH_];
	research.SetValue(Percent(25));
	EXPECT_EQ(research.GetNeeded(), CFixedPoint64(4));
	research.Apply(CFixedPoint64(10));

	EXPECT_EQ(status.GetLevel(Index("a")), 1);
	EXPECT_EQ(status.GetProgress(Index("a")), CFixedPoint::FromRaw(500)) << "the rest carries over to level 2";
	EXPECT_EQ(status.GetLevel(Index("b")), 1);
	EXPECT_EQ(status.GetProgress(Index("b")), CFixedPoint()) << "a one-level technology keeps nothing";
	EXPECT_EQ(status.GetProgress(Index("c")), CFixedPoint::FromRaw(500));
	EXPECT_EQ(status.GetProgress(Index("d")), CFixedPoint());
	EXPECT_EQ(germany.GetAbility(category), ability + CFixedPoint(2));
	EXPECT_EQ(List(germany), (std::vector<int>{Index("c"), Index("d"), Index("a")}));
	EXPECT_EQ(messages.m_Posted, (std::vector<std::string>{"TECH_REPEAT", "TECH_ONCE"}));
}

// Espionage with "MAX_NUMBER_OF_SPIES" 10 (threshold 7): five whole spies in the pool and
// three priority-3 targets give each one spy (share 5 / 3); the two left go to the
// priority-3 record holding 7 spies, which counts as priority 2; a record at 10 spies and
// a priority-0 record get nothing. The diplomacy slider turns L x p x
// "LEADERSHIP_TO_DIPLOMACY" into influence.
TEST_F(CountryFixture, EspionagePlacesWholeSpiesByPriorityAndDiplomacyEarnsInfluence)
{
	CDefineScope spies(CDefines::GROUP_COUNTRY, CDefines::MAX_NUMBER_OF_SPIES, 10000);
	CDefineScope toSpies(CDefines::GROUP_ECONOMY, CDefines::LEADERSHIP_TO_SPIES, 0);
	CDefineScope toDiplomacy(CDefines::GROUP_ECONOMY, CDefines::LEADERSHIP_TO_DIPLOMACY, 500);
	CCountry& germany = Country("GER");
	const struct
	{
		const char* tag;
		int priority;
		int spiesBefore;
		int spiesAfter;
	} cases[] = {{"ITA", 3, 0, 1}, {"ENG", 3, 0, 1}, {"SOV", 3, 0, 1}, {"USA", 3, 7, 9}, {"FRA", 3, 10, 10}, {"REB", 0, 0, 0}};
	for (CSpyPresence* presence : germany.GetSpyPresences())
		if (presence != nullptr)
		{
			presence->SetPriority(0);
			presence->SetLevel(CFixedPoint());
		}
	for (const auto& test : cases)
	{
		CCountry& target = Country(test.tag);
		if (target.AccessTerritory().GetOwnedProvinces().IsEmpty())
			target.AccessTerritory().GetOwnedProvinces().AddTail(1);
		CSpyPresence& presence = *germany.GetSpyPresence(target.GetTag().GetIndex());
		presence.SetPriority(test.priority);
		presence.SetLevel(CFixedPoint(test.spiesBefore));
	}
	germany.AccessEspionage().SetSpies(CFixedPoint(5));
	auto& espionage = dynamic_cast<CDistributeEspionage&>(*germany.GetEconomy().GetLeadershipDistribution()[CDistributionSetting::_LEADERSHIP_ESPIONAGE_]);
	espionage.Apply(CFixedPoint64(4));
	for (const auto& test : cases)
		EXPECT_EQ(germany.GetSpyPresence(Country(test.tag).GetTag().GetIndex())->GetLevel(), CFixedPoint(test.spiesAfter)) << test.tag;
	EXPECT_EQ(germany.AccessEspionage().GetSpies(), CFixedPoint());
	EXPECT_GT(espionage.GetCursor(3), 1) << "the walk goes on behind the last country that received spies";

	auto& diplomacy = *germany.GetEconomy().GetLeadershipDistribution()[CDistributionSetting::_LEADERSHIP_DIPLOMACY_];
	diplomacy.SetValue(Percent(50));
	const CFixedPoint before = germany.GetDiplomaticInfluence();
	diplomacy.Apply(CFixedPoint64(4));
	EXPECT_EQ(germany.GetDiplomaticInfluence(), before + CFixedPoint(1)) << "4 x 0.5 x 0.5";
}

// The countries a human plays, as a test sets them.
class CPlayedHooks : public CCountryGameHooks
{
public:
	CCountryTag m_Played;
	bool IsHumanPlayed(const CCountryTag& tag) const override { return !m_Played.IsNull() && m_Played == tag; }
};

// The NCO slider adds L x p x "LEADERSHIP_TO_OFFICERS" x (1 + officer recruitment) to the
// officers each day; a recruitment modifier below -1 takes officers away, never below 0.
// The slider of a country a human plays trains up to the cap (twice the need) and no
// further, officers above it staying; a computer's country trains what its minister's
// share gives (the minister stops at the cap).
TEST_F(CountryFixture, TheNCOSliderAddsItsOfficersEachDayAPlayersUpToTheCap)
{
	CDefineScope toOfficers(CDefines::GROUP_ECONOMY, CDefines::LEADERSHIP_TO_OFFICERS, 500);
	CCountry& germany = Country("GER");
	const int neededBefore = germany.GetOfficersNeeded();
	CCountryGameHooks& hooksBefore = GetCountryGameHooks();
	CPlayedHooks hooks;
	TInstalled<CCountryGameHooks>::Set(&hooks);
	auto& nco = *germany.GetEconomy().GetLeadershipDistribution()[CDistributionSetting::_LEADERSHIP_NCO_];
	enum EWho
	{
		PLAYER,    // a human plays the country
		COMPUTER,  // the computer does
	};
	const struct
	{
		EWho who;
		int recruitment;  // thousandths
		int needed;       // whole officers
		int officersBefore;
		int officersAfter;
	} cases[] = {
	    {PLAYER, 0, 100, 3000, 4250},     // 10 x 0.25 x 0.5
	    {PLAYER, 1000, 100, 3000, 5500},  // twice the recruitment
	    {PLAYER, -500, 100, 0, 625},
	    {PLAYER, -3000, 100, 1000, 0},    // recruitment below -1: officers go, never below 0
	    {PLAYER, 0, 2, 3000, 4000},       // the cap, twice a need of 2: 1.25 trained, 1 of them kept
	    {PLAYER, 0, 2, 4000, 4000},       // at the cap: nothing more
	    {PLAYER, 0, 1, 3000, 3000},       // above the cap already: kept, none trained
	    {PLAYER, 0, 0, 500, 500},         // no need: no cap to train up to
	    {PLAYER, -3000, 1, 3000, 500},    // above the cap, officers still go
	    {COMPUTER, 0, 1, 3000, 4250},     // the computer's minister decides
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(testing::Message() << test.who << " " << test.recruitment << " " << test.needed << " " << test.officersBefore);
		hooks.m_Played = test.who == PLAYER ? germany.GetTag() : CCountryTag();
		germany.AccessModifierState().GetGlobalModifier().Clear();
		if (test.recruitment != 0)
			germany.AccessModifierState().GetGlobalModifier().AddValue(CFixedPoint::FromRaw(test.recruitment), CModifierDefinition::Get(MODIFIER_OFFICER_RECRUITMENT));
		germany.AccessMilitary().SetOfficersNeeded(test.needed);
		germany.SetOfficers(CFixedPoint::FromRaw(test.officersBefore));
		nco.SetValue(Percent(25));
		nco.Apply(CFixedPoint64(10));
		EXPECT_EQ(germany.GetOfficers(), CFixedPoint::FromRaw(test.officersAfter));
	}
	TInstalled<CCountryGameHooks>::Set(&hooksBefore);
	germany.AccessModifierState().GetGlobalModifier().Clear();
	germany.AccessMilitary().SetOfficersNeeded(neededBefore);
}

// The espionage slider's cursors go with the save (a resumed game places its spies where
// the game that saved would have), but only once a walk has moved one; a cursor that
// names no country reads as the first.
TEST_F(CountryFixture, TheEspionageCursorsGoWithTheSave)
{
	CCountry& germany = Country("GER");
	auto& espionage = dynamic_cast<CDistributeEspionage&>(*germany.GetEconomy().GetLeadershipDistribution()[CDistributionSetting::_LEADERSHIP_ESPIONAGE_]);
	espionage.ResetWorkingState();
	EXPECT_EQ(WriteCountry(germany).find("spy_cursors"), std::string::npos);

	espionage.SetCursor(3, 4);
	espionage.SetCursor(1, 2);
	const std::string saved = WriteCountry(germany);
	EXPECT_NE(saved.find("spy_cursors"), std::string::npos);
	espionage.ResetWorkingState();
	ReadCountries(saved);
	EXPECT_EQ(espionage.GetCursor(3), 4);
	EXPECT_EQ(espionage.GetCursor(2), 1);
	EXPECT_EQ(espionage.GetCursor(1), 2);

	ReadCountries("GER = { spy_cursors = { 999 -3 x } }");
	for (int priority = 1; priority <= 3; ++priority)
		EXPECT_EQ(espionage.GetCursor(priority), 1) << priority;
}
