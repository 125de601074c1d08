// A country that changes its tag in the running sample game: Italy, played by this
// machine, goes on as Sardinia, a country of the list that holds no province, by an
// event's "change_tag".

#include "samplegame.h"

#include "../../common/memorysource.h"

#include "country/country.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "effects/scripteffect.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "map/province.h"
#include "triggers/eventscope.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
constexpr int ROME = 21;

CCountryTag Tag(const char* letters)
{
	return CCountryDataBase::GetInstance().FindTag(CString(letters));
}

const CRelation* VassalageOf(const CCountryTag& overlord)
{
	for (const CRelation* relation : CDiplomacy::GetActive()->GetRelations())
		if (relation != nullptr && relation->GetType() == CVassal::GetTypeId() && relation->GetFirst() == overlord)
			return relation;
	return nullptr;
}
}  // namespace

TEST(ChangeTag, ACountryGoesOnUnderItsNewTagWithItsPlayerProvincesUnitsAndTies)
{
	CTempFolder folder("zorv-change-tag");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	std::ofstream(data / "common" / "countries.txt", std::ios::app) << "SAR = {\n\tcolor = { 10 20 30 }\n}\n";
	SampleGame::CSampleGame game(data);
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_EQ(StartNewGame(CString("ITA"), SampleGame::MACHINE), Tag("ITA"));
	CCurrentGameState& state = *GetCurrentGameState();
	const CCountryTag italyTag = Tag("ITA");
	const CCountryTag sardinia = Tag("SAR");
	ASSERT_FALSE(sardinia.IsNull());
	CCountry* italy = italyTag.GetCountry();
	CCountry* dormant = sardinia.GetCountry();
	CCountry& germany = *Tag("GER").GetCountry();
	ASSERT_TRUE(dormant->GetOwnedProvinces().IsEmpty());
	ASSERT_NE(VassalageOf(germany.GetTag()), nullptr) << "Italy is Germany's subject";
	germany.GetRelation(italyTag.GetIndex())->SetValue(CFixedPoint(42));
	CUnit* unit = italy->GetUnits().GetHeadData();
	ASSERT_NE(unit, nullptr);
	const int capital = italy->GetCapitalId();
	const CGovernment* government = italy->GetGovernment();

	// An event's effect changes the tag of the country in its scope.
	CScriptEffect effects;
	CMemorySource source("change_tag = SAR", false, "event.txt");
	effects.ReadBlock(source.Reader());
	CEventScope scope(0);
	scope._Country = italyTag;
	effects.Execute(scope, 0);

	// The country object stands at the new tag, and everything it holds names it.
	EXPECT_EQ(sardinia.GetCountry(), italy);
	EXPECT_EQ(italy->GetTag(), sardinia);
	EXPECT_EQ(state.GetPlayerTag(), sardinia);
	const CProvince& rome = *CProvince::FindById(ROME);
	EXPECT_EQ(rome.GetOwner(), sardinia);
	EXPECT_EQ(rome.GetController(), sardinia);
	EXPECT_NE(italy->GetOwnedProvinces().Find(ROME), nullptr);
	EXPECT_EQ(unit->GetOwner(), sardinia);
	// The others' ties follow it: the vassalage and the relation value.
	ASSERT_NE(VassalageOf(germany.GetTag()), nullptr);
	EXPECT_EQ(VassalageOf(germany.GetTag())->GetSecond(), sardinia);
	EXPECT_EQ(germany.GetRelation(sardinia.GetIndex())->GetValue(), CFixedPoint(42));
	EXPECT_EQ(germany.GetRelation(italyTag.GetIndex())->GetValue(), CFixedPoint()) << "nothing is left toward the old tag";
	// The old tag's new holder takes the government and the capital, and owns nothing.
	EXPECT_EQ(italyTag.GetCountry(), dormant);
	EXPECT_EQ(dormant->GetTag(), italyTag);
	EXPECT_EQ(dormant->GetGovernment(), government);
	EXPECT_EQ(dormant->GetCapitalId(), capital);
	EXPECT_TRUE(dormant->GetOwnedProvinces().IsEmpty());
	// The game plays on under the new tag.
	game.PlayDays(2);
	italy->Recalculate();
	EXPECT_TRUE(italy->IsSubject());
	EXPECT_EQ(italy->GetOverlord(), germany.GetTag());
	EXPECT_EQ(rome.GetOwner(), sardinia);
}

TEST(ChangeTag, NothingChangesForTheEmptyTagTheRebelsOrOneTagTwice)
{
	CTempFolder folder("zorv-change-tag-refused");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_TRUE(game.StartNew());
	CCurrentGameState& state = *GetCurrentGameState();
	CCountry* italy = Tag("ITA").GetCountry();
	for (const auto& [from, to] : {std::pair{Tag("ITA"), CCountryTag()}, std::pair{CCountryTag(), Tag("ITA")},
	                               std::pair{Tag("ITA"), Tag("REB")}, std::pair{Tag("ITA"), Tag("ITA")}})
	{
		state.ChangeTag(from, to);
		EXPECT_EQ(Tag("ITA").GetCountry(), italy) << from.GetTag() << " to " << to.GetTag();
		EXPECT_EQ(italy->GetTag(), Tag("ITA"));
	}
}
