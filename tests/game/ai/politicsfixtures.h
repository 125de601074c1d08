#pragma once
// What the surface script's section on politics and research reads (SurfaceFixture), made
// by the surface test on its started sample game and undone after it:
//   researchPlain, researchOne, researchFour  technologies of difficulty 10 outside the
//       database: no research bonus, one of weight 1 from armour_focus, four of weight 1
//       from armour_focus, infantry_focus, naval_engineering and aeronautics;
//   abilities  the ability each country was given in those four categories (GER 6, ITA 9,
//       ENG 0, SOV 20), by tag;
//   SetFactionProgress(tag, raw)  sets a faction's progress (raw thousandths).
// The game state's faction list, which the game screen fills, is filled here too.

#include "country/country.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"

#include "../../common/memorysource.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CPoliticsFixtures
{
public:
	void SetUp(lua_State* L, luabind::object& fixture)
	{
		m_Technologies.push_back(MakeTechnology("difficulty = 10"));
		m_Technologies.push_back(MakeTechnology("difficulty = 10 research_bonus_from = { armour_focus = 1 }"));
		m_Technologies.push_back(
		    MakeTechnology("difficulty = 10 research_bonus_from = { armour_focus = 1 infantry_focus = 1 "
		                   "naval_engineering = 1 aeronautics = 1 }"));
		fixture["researchPlain"] = m_Technologies[0].get();
		fixture["researchOne"] = m_Technologies[1].get();
		fixture["researchFour"] = m_Technologies[2].get();

		luabind::object abilities = luabind::newtable(L);
		for (const auto& [tag, ability] : {std::pair{"GER", 6}, std::pair{"ITA", 9}, std::pair{"ENG", 0}, std::pair{"SOV", 20}})
		{
			CCountry* country = CCountryDataBase::GetInstance().FindTag(CString(tag)).GetCountry();
			if (country == nullptr)
				continue;
			for (const char* key : {"armour_focus", "infantry_focus", "naval_engineering", "aeronautics"})
				if (const CTechnologyCategory* category = CTechnologyDataBase::GetInstance().FindCategory(CString(key)))
				{
					m_Abilities.push_back({country, category->GetIndex(), country->GetOwnAbility(category->GetIndex())});
					country->SetAbility(category->GetIndex(), CFixedPoint(ability));
				}
			abilities[tag] = ability;
		}
		fixture["abilities"] = abilities;

		const CFactionList& factions = CFactionList::GetInstance();
		for (int index = 0; index < factions.GetCount(); ++index)
			if (CFaction* faction = factions.GetFaction(index))
				m_Progress.emplace_back(faction, faction->GetProgress());
		// The game state lists the factions when the game screen initialises it, which a
		// test's started game skips: listed here as that does, and unlisted afterwards.
		std::vector<CFaction*>& listed = GetCurrentGameState()->GetFactionList();
		if (listed.empty())
		{
			for (const auto& entry : m_Progress)
				listed.push_back(entry.first);
			m_ListedFactions = true;
		}
		lua_pushcfunction(L, &SetFactionProgress);
		fixture["SetFactionProgress"] = luabind::object(luabind::from_stack(L, -1));
		lua_pop(L, 1);
	}

	void TearDown()
	{
		for (const SAbility& saved : m_Abilities)
			saved.m_Country->SetAbility(saved.m_Category, saved.m_Value);
		for (const auto& [faction, progress] : m_Progress)
			faction->SetProgress(progress);
		if (m_ListedFactions)
			GetCurrentGameState()->GetFactionList().clear();
		m_ListedFactions = false;
		m_Abilities.clear();
		m_Progress.clear();
		m_Technologies.clear();
	}

private:
	struct SAbility
	{
		CCountry* m_Country;
		int m_Category;
		CFixedPoint m_Value;
	};

	// A technology outside the database, read from its block.
	static std::unique_ptr<CTechnology> MakeTechnology(const std::string& block)
	{
		auto technology = std::make_unique<CTechnology>(CString("surface_probe"), 900);
		CMemorySource source("surface_probe = { " + block + " }", false, "surface_probe.txt");
		if (source.Reader().ReadNext())
			source.Reader().ReadObject(*technology);
		return technology;
	}

	// SetFactionProgress(tag, raw): the faction of that tag gets the progress.
	static int SetFactionProgress(lua_State* L)
	{
		const char* tag = luaL_checkstring(L, 1);
		const int raw = static_cast<int>(luaL_checkinteger(L, 2));
		CFaction* faction = CFactionList::GetInstance().Find(CString(tag));
		if (faction == nullptr || !faction->IsValid())
			return luaL_error(L, "no faction %s", tag);
		faction->SetProgress(CFixedPoint::FromRaw(raw));
		return 0;
	}

	std::vector<std::unique_ptr<CTechnology>> m_Technologies;
	std::vector<SAbility> m_Abilities;
	std::vector<std::pair<CFaction*, CFixedPoint>> m_Progress;
	bool m_ListedFactions = false;
};
