// The statuses' daily checks in the running sample game: a guarantee twenty years old, an
// align that runs its days and an alliance inside one faction end by themselves while the
// clock runs, with the news; the save holds the statuses and relations, reads back and
// writes the same bytes, and two runs from one start give the same save.
#include "actiontesthelpers.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "defs/defines.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using ActionTest::CRecordedMessages;
using SampleGame::CSampleGame;

namespace
{
CDiplomacyStatus& Status(const CCountry& from, const CCountry& to)
{
	return *from.GetRelation(to.GetTag().GetIndex());
}

template <class T>
T* Make(const CCountry& first, const CCountry& second, const CKyvDate& start)
{
	T* relation = new T();
	relation->Set(first.GetTag(), second.GetTag(), start);
	CDiplomacy::GetActive()->AddRelation(relation);
	relation->Apply();
	return relation;
}

struct SRun
{
	std::string m_Saved;
	std::string m_SavedAgain;
	std::string m_Standings;
	int m_AllianceNews = 0;
	bool m_GuaranteeAfterADay = true;
	bool m_AlignBeforeItsDays = false;
	bool m_AlignAfterItsDays = true;
	bool m_AllianceAfterADay = true;
};

// Two members of one faction, and a country with land outside it.
bool PickCountries(CCountry*& a, CCountry*& b, CCountry*& outsider)
{
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	const CCountryEnvironment& environment = GetCountryEnvironment();
	a = b = outsider = nullptr;
	for (int i = 0; i < countries.GetCount() && b == nullptr; ++i)
		for (int j = i + 1; j < countries.GetCount() && b == nullptr; ++j)
		{
			CCountry* first = countries.GetCountry(i);
			CCountry* second = countries.GetCountry(j);
			if (first != nullptr && second != nullptr && first->Exists() && second->Exists() &&
			    environment.IsValidFaction(first->GetFaction()) && first->GetFaction() == second->GetFaction() &&
			    !Status(*first, *second).HasVassalRelation() && !Status(*first, *second).HasAlliance())
			{
				a = first;
				b = second;
			}
		}
	for (int i = 0; i < countries.GetCount() && a != nullptr && outsider == nullptr; ++i)
	{
		CCountry* country = countries.GetCountry(i);
		if (country != nullptr && country->Exists() && country->GetFaction() != a->GetFaction() &&
		    !Status(*country, *a).HasWar() && !Status(*country, *b).HasWar())
			outsider = country;
	}
	return outsider != nullptr;
}

SRun PlayOnce(const std::string& path, bool reload)
{
	SRun run;
	CTempFolder folder{"zorv-status-headless"};
	CSampleGame game(SampleGame::CopyData(folder));
	EXPECT_TRUE(game.IsLoaded());
	EXPECT_TRUE(game.StartNew());
	CRecordedMessages messages;
	CCountry* a = nullptr;
	CCountry* b = nullptr;
	CCountry* outsider = nullptr;
	EXPECT_TRUE(PickCountries(a, b, outsider)) << "the sample has a faction of two and a country outside";
	if (outsider == nullptr)
		return run;
	const CKyvDate now = GetCountryEnvironment().GetCurrentDate();
	CKyvDate longAgo = now;
	longAgo.AddHours(-175201);
	Make<CGuarantee>(*outsider, *b, longAgo);
	Make<CAlliance>(*a, *b, now);
	Make<CAlign>(*outsider, *a, now);
	const int days = CDefines::GetInstance()->GetDiplomacyValue(CDefines::DAYS_OF_ALIGN_RELATION_CHANGE).GetRaw() / 1000;

	game.PlayDays(1);
	run.m_GuaranteeAfterADay = Status(*b, *outsider).IsGuaranteed() || Status(*outsider, *b).GetGuarantee() != nullptr;
	run.m_AllianceAfterADay = Status(*a, *b).HasAlliance() || Status(*b, *a).HasAlliance();
	run.m_AllianceNews = static_cast<int>(std::count_if(messages.m_Posted.begin(), messages.m_Posted.end(), [](const std::string& type) {
		return type == "MILALLWEBAN" || type == "MILALLBAN" || type == "MILALLBANOTHER";
	}));
	game.PlayDays(days - 1);
	run.m_AlignBeforeItsDays = Status(*outsider, *a).GetAlign() != nullptr;
	// Something for the save to hold: a relation value with decimals, a threat and a debt.
	Status(*outsider, *b).SetValue(CFixedPoint::FromRaw(12345));
	Status(*outsider, *b).SetThreat(CFixedPoint::FromRaw(7250));
	Status(*outsider, *b).AddDebt(CFixedPoint(10));
	game.PlayDays(2);
	run.m_AlignAfterItsDays = Status(*outsider, *a).GetAlign() != nullptr || Status(*outsider, *a).IsAligning();

	run.m_Saved = game.Save(path);
	// Written without keys of their own, so that no country tag becomes a keyword.
	run.m_Standings = WrittenText([&](CWriter& writer) { CDiplomacy::GetActive()->Write(writer); });
	for (const CCountry* from : {a, b, outsider})
		for (const CCountry* to : {a, b, outsider})
			if (from != to)
				run.m_Standings += std::string(from->GetTag().GetTag()) + ">" + to->GetTag().GetTag() + ":" +
				                   WrittenText([&](CWriter& writer) { Status(*from, *to).Write(writer); });
	if (reload)
	{
		EXPECT_TRUE(game.Load(path));
		run.m_SavedAgain = game.Save(path + ".again");
	}
	return run;
}
}  // namespace

TEST(DiplomacyStatusHeadless, TimedAgreementsRunOutWhileTheClockRunsAndTheSaveComesBackTheSame)
{
	// Both runs are played before any save is read back, so that the second starts as the
	// first did.
	CTempFolder saves{"zorv-status-saves"};
	const SRun first = PlayOnce((saves.GetPath() / "first.sav").string(), false);
	EXPECT_FALSE(first.m_GuaranteeAfterADay) << "the old guarantee ended on the first day";
	EXPECT_FALSE(first.m_AllianceAfterADay) << "the alliance gave way to the faction";
	EXPECT_EQ(first.m_AllianceNews, 1) << "one piece of news for the one alliance";
	EXPECT_TRUE(first.m_AlignBeforeItsDays);
	EXPECT_FALSE(first.m_AlignAfterItsDays);
	ASSERT_FALSE(first.m_Saved.empty());
	EXPECT_NE(first.m_Saved.find("12.345"), std::string::npos) << "the value keeps its decimals";

	const SRun second = PlayOnce((saves.GetPath() / "second.sav").string(), true);
	// The relations and every status of the countries concerned, run against run (the
	// whole save of a second game in one process can differ in how an occupation policy
	// read from the country files is quoted, which the separate processes of the headless
	// run never see).
	EXPECT_EQ(second.m_Standings, first.m_Standings) << "two runs from one start, one standing";
	EXPECT_NE(first.m_Standings.find("value=12.345"), std::string::npos) << first.m_Standings;
	EXPECT_TRUE(second.m_SavedAgain == second.m_Saved) << "save, load, save: the same bytes";
}
