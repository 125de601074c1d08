#pragma once
// A small world of provinces built in code for the owner-area, group and ownership
// tests: province templates linked as given, the sample countries, every province with
// enough infrastructure for an area. Controllers are given as a string, one letter per
// province from id 1: G GER, E ENG, F FRA, I ITA, S SOV, U USA, R REB, '.' none.

#include "../defstesthelpers.h"
#include "../samplecountries.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapworld.h"
#include "map/areagroup.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "../diplomacy/statustesthelpers.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace AreaTest
{
inline CCountryTag TagOf(char letter)
{
	static const std::map<char, const char*> tags = {{'G', "GER"}, {'E', "ENG"}, {'F', "FRA"}, {'I', "ITA"},
	                                                 {'S', "SOV"}, {'U', "USA"}, {'R', "REB"}};
	const auto found = tags.find(letter);
	return found == tags.end() ? CCountryTag() : CCountryDataBase::GetInstance().FindTag(found->second);
}

inline CCountry& CountryOf(char letter)
{
	return *TagOf(letter).GetCountry();
}

// The links of the provinces first..last, each to the next.
inline std::vector<std::pair<int, int>> Chain(int first, int last)
{
	std::vector<std::pair<int, int>> links;
	for (int id = first; id < last; ++id)
		links.emplace_back(id, id + 1);
	return links;
}

class CAreaWorld
{
public:
	CAreaWorld(int count, const std::vector<std::pair<int, int>>& links)
	{
		UseSampleCountries();
		DestroyCurrentGameState();
		for (int id = 0; id <= count; ++id)
		{
			m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, id));
			m_Provinces.push_back(std::make_unique<CProvince>(id, m_Templates.back().get()));
			m_Provinces.back()->SetMaxInfrastructure(CFixedPoint(1));
		}
		for (const auto& [a, b] : links)
			Link(a, b);
		std::vector<CProvince*> provinces;
		for (const auto& province : m_Provinces)
			provinces.push_back(province.get());
		m_pState = GetCurrentGameState();
		m_pState->SetCountries(CMapWorld::GetCountries());
		m_pState->SetProvinces(provinces);
	}

	~CAreaWorld()
	{
		ClearAlliedAreaGroups();
		ClearAccessAreaGroups();
		ClearOwnerAreas();
		DestroyCurrentGameState();
		UseSampleCountries();
	}

	void Link(int a, int b)
	{
		SAdjacency there;
		there.province = b;
		m_Templates[static_cast<size_t>(a)]->AddAdjacency(there);
		SAdjacency back;
		back.province = a;
		m_Templates[static_cast<size_t>(b)]->AddAdjacency(back);
	}

	CProvince& Province(int id) { return *m_Provinces[static_cast<size_t>(id)]; }
	int GetCount() const { return static_cast<int>(m_Provinces.size()) - 1; }

	// Hands out the provinces as set-up does (owner and controller), without areas.
	void Control(const std::string& letters)
	{
		for (size_t at = 0; at < letters.size(); ++at)
		{
			CProvince& province = Province(static_cast<int>(at) + 1);
			const CCountryTag tag = TagOf(letters[at]);
			province.SetOwner(tag);
			province.SetController(tag);
		}
	}

	// Builds the areas and both groupings, as a game start does.
	static void Build()
	{
		BuildOwnerAreas();
		RebuildAccessAreaGroups();
		RebuildAlliedAreaGroups();
	}

	// One letter per province: provinces in the same area share a letter, given in order
	// of first appearance; '.' for the null area.
	std::string Partition()
	{
		std::vector<const COwnerArea*> seen;
		std::string text;
		for (int id = 1; id <= GetCount(); ++id)
		{
			const COwnerArea* area = Province(id).GetOwnerArea();
			if (!area->IsValid())
			{
				text += '.';
				continue;
			}
			size_t index = 0;
			while (index < seen.size() && seen[index] != area)
				++index;
			if (index == seen.size())
				seen.push_back(area);
			text += static_cast<char>('A' + index);
		}
		return text;
	}

	// Every area's links toward every other, as "A-B:n" lines in partition letters.
	std::string Links()
	{
		std::vector<const COwnerArea*> seen;
		for (int id = 1; id <= GetCount(); ++id)
		{
			const COwnerArea* area = Province(id).GetOwnerArea();
			bool known = !area->IsValid();
			for (const COwnerArea* other : seen)
				known = known || other == area;
			if (!known)
				seen.push_back(area);
		}
		std::string text;
		for (size_t a = 0; a < seen.size(); ++a)
			for (size_t b = 0; b < seen.size(); ++b)
				if (const int links = seen[a]->GetLinks(seen[b]))
					text += std::string(1, static_cast<char>('A' + a)) + "-" + static_cast<char>('A' + b) + ":" +
					        std::to_string(links) + " ";
		return text;
	}

	// Sets "key = yes" in the relations of both countries toward each other.
	static void Relate(char a, char b, const char* key)
	{
		const std::string text = std::string(key) + " = yes";
		StatusTest::Replace(*CountryOf(a).GetRelation(TagOf(b).GetIndex()), text);
		StatusTest::Replace(*CountryOf(b).GetRelation(TagOf(a).GetIndex()), text);
	}

	static void MakeVassal(char vassal, char overlord)
	{
		CountryOf(vassal).AccessStanding().SetHasOverlord(true);
		CountryOf(vassal).AccessStanding().SetOverlord(TagOf(overlord));
	}

private:
	std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
	std::vector<std::unique_ptr<CProvince>> m_Provinces;
	CCurrentGameState* m_pState = nullptr;
};
} // namespace AreaTest
