// A saved game that holds a relation of every kind and statuses with a relation value
// with decimals, threat, debts, military access and the standing casus belli: loading
// it links every relation into the statuses it belongs to again, and a save of the
// loaded game, loaded and saved once more, gives the same bytes.
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include "country/country.h"
#include "defs/modifierkinds.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/traderoute.h"
#include "defs/goodspool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const FIXTURE = ZORV_FIXTURES "/saves/diplomacy.sav";

CCountry& Country(const char* tag)
{
	return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry();
}

CDiplomacyStatus& Status(const char* from, const char* to)
{
	return *Country(from).GetRelation(Country(to).GetTag().GetIndex());
}

template <class T>
T* Make(const char* first, const char* second, const char* start)
{
	T* relation = new T();
	relation->Set(Country(first).GetTag(), Country(second).GetTag(), CKyvDate(start));
	CDiplomacy::GetActive()->AddRelation(relation);
	relation->Apply();
	return relation;
}

// The relations of the fixture, made on the sample game's first day.
void MakeEveryKind()
{
	Make<CAlliance>("ENG", "FRA", "1935.3.1.0");
	Make<CGuarantee>("USA", "ENG", "1934.1.1.0");
	Make<CVassal>("ENG", "USA", "1933.1.1.0");
	Make<CCasusBelli>("GER", "FRA", "1935.10.2.12");
	Make<CWarning>("ENG", "GER", "1935.9.1.0");
	Make<CInfluence>("GER", "USA", "1935.12.1.0")->Start();
	CNap* nap = Make<CNap>("GER", "FRA", "1935.6.15.6");
	nap->SetPowers(3, 2);
	Make<CAlign>("FRA", "GER", "1935.11.1.0");
	Make<CEmbargo>("ENG", "ITA", "1935.11.18.0");
	auto* route = new CTradeRoute(Country("USA").GetTag(), Country("FRA").GetTag());
	route->GetTradeFrom().Set(CGoodsPool::GetCategoryByName(CString("metal")), CFixedPoint(4));
	route->GetTradeTo().Set(CGoodsPool::GetCategoryByName(CString("money")), CFixedPoint::FromRaw(2500));
	CDiplomacy::GetActive()->AddRelation(route);
	route->Apply();

	Status("ENG", "FRA").SetValue(CFixedPoint::FromRaw(12345));
	Status("FRA", "ENG").SetValue(CFixedPoint::FromRaw(-7500));
	Status("FRA", "GER").SetThreat(CFixedPoint::FromRaw(7250));
	Status("FRA", "ENG").AddDebt(CFixedPoint::FromRaw(10500));
	Status("FRA", "ENG").SetAllowDebts(true);
	Status("ENG", "FRA").SetMilitaryAccess(true);
	Status("SOV", "GER").SetCasusBelliFlag(true);
}

// Every link the fixture's relations make, as the loaded game holds them.
void ExpectEveryLink()
{
	EXPECT_NE(Status("ENG", "FRA").GetAlliance(), nullptr);
	EXPECT_EQ(Status("ENG", "FRA").GetAlliance(), Status("FRA", "ENG").GetAlliance());
	EXPECT_TRUE(Status("ENG", "USA").IsGuaranteed());
	EXPECT_TRUE(Status("USA", "ENG").IsGuaranting());
	EXPECT_NE(Status("USA", "ENG").GetVassalRelation(), nullptr);
	EXPECT_TRUE(Status("ENG", "USA").IsOverlord());
	EXPECT_STREQ(Country("USA").GetOverlord().GetTag(), "ENG");
	ASSERT_EQ(Status("GER", "FRA").GetCasusBelliList().size(), 1u);
	EXPECT_EQ(Status("GER", "FRA").GetCasusBelliList()[0]->GetStartDate(), CKyvDate("1935.10.2.12"));
	EXPECT_TRUE(Status("FRA", "GER").GetCasusBelliList().empty());
	EXPECT_NE(Status("USA", "GER").GetInfluence(), nullptr);
	EXPECT_EQ(Status("GER", "USA").GetInfluence(), nullptr);
	ASSERT_NE(Status("FRA", "GER").GetNap(), nullptr);
	EXPECT_EQ(Status("FRA", "GER").GetNap(), Status("GER", "FRA").GetNap());
	EXPECT_EQ(Status("GER", "FRA").GetNap()->GetOurPower(), 3);
	EXPECT_NE(Status("FRA", "GER").GetAlign(), nullptr);
	EXPECT_NE(Status("ITA", "ENG").GetEmbargo(), nullptr);
	EXPECT_EQ(Status("USA", "FRA").GetTradeRoutes().size(), 1u);
	EXPECT_EQ(Status("FRA", "USA").GetTradeRoutes().size(), 1u);

	EXPECT_EQ(Status("ENG", "FRA").GetValue().GetRaw(), 12345);
	EXPECT_EQ(Status("FRA", "ENG").GetValue().GetRaw(), -7500);
	EXPECT_EQ(Status("FRA", "GER").GetThreat().GetRaw(), 7250);
	EXPECT_EQ(Status("FRA", "ENG").GetDebt().GetRaw(), 10500);
	EXPECT_TRUE(Status("FRA", "ENG").AllowDebts());
	EXPECT_TRUE(Status("ENG", "FRA").HasMilitaryAccess());
	EXPECT_TRUE(Status("SOV", "GER").GetCasusBelliFlag());
	EXPECT_TRUE(Status("SOV", "GER").GetCasusBelliList().empty());
	// The influence's timed modifier came with the country's save; linking the loaded
	// influence gives no second one.
	int alignModifiers = 0;
	for (const CTimedModifier* modifier : Country("USA").GetTimedModifiers())
		alignModifiers += modifier->GetModifier() != nullptr &&
		                  modifier->GetModifier()->GetName().GetStdString().rfind("align_towards_", 0) == 0;
	EXPECT_EQ(alignModifiers, 1);
	int warnings = 0;
	for (const CRelation* relation : CDiplomacy::GetActive()->GetRelations())
		warnings += relation->GetType() == CWarning::GetTypeId() ? 1 : 0;
	EXPECT_EQ(warnings, 1);
}
}  // namespace

TEST(DiplomacySaveFixture, EveryRelationLinksBackAndASecondSaveIsTheSame)
{
	CTempFolder folder("zorv-diplomacy-fixture");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_TRUE(game.Load(FIXTURE));
	ExpectEveryLink();
	const std::string first = game.Save((folder.GetPath() / "first.sav").string());
	EXPECT_NE(first.find("value=12.345"), std::string::npos) << "the value keeps its decimals";
	EXPECT_NE(first.find("casus_belli_flag=yes"), std::string::npos);

	ASSERT_TRUE(game.Load((folder.GetPath() / "first.sav").string()));
	ExpectEveryLink();
	EXPECT_EQ(game.Save((folder.GetPath() / "second.sav").string()), first) << "save, load, save: the same bytes";
}

// Writes tests/fixtures/saves/diplomacy.sav: the sample game's start with every kind of
// relation. Run it with --gtest_also_run_disabled_tests and ZORV_DIPLOMACY_FIXTURE set
// to the file to write.
TEST(DiplomacySaveFixture, DISABLED_WriteTheFixture)
{
	const char* target = std::getenv("ZORV_DIPLOMACY_FIXTURE");
	ASSERT_NE(target, nullptr);
	CTempFolder folder("zorv-diplomacy-fixture-write");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_TRUE(game.StartNew());
	MakeEveryKind();
	ExpectEveryLink();
	game.Save(target);
}
