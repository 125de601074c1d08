#pragma once
// A small world for the condition tests, built in code: the sample countries, six
// provinces with names, owners, cores and borders, and a few relations.
//
//   1 Aachen  GER (GER's capital)   2 Bonn  GER    3 Calais  FRA (cores FRA, GER)
//   4 Dover   nobody                5 Elba  ITA    6 Fulda   GER
//   borders: 1-2, 2-3, 3-4, 1-6; GER's allies FRA and ITA; GER neighbours FRA;
//   ITA's overlord GER; province 4 has the sea zone 5.

#include "core/id.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "triggers/eventscope.h"
#include "triggers/trigger.h"

#include "../../common/memorysource.h"
#include "../samplecountries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CTriggerWorld : public ::testing::Test
{
protected:
	static constexpr int PROVINCES = 7;

	void SetUp() override
	{
		UseSampleCountries();
		InitIdRegistry(0, 1);
		const char* names[PROVINCES] = {"Nowhere", "Aachen", "Bonn", "Calais", "Dover", "Elba", "Fulda"};
		for (int id = 0; id < PROVINCES; ++id)
		{
			m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, id));
			m_Templates.back()->SetName(names[id]);
			m_Provinces.push_back(std::make_unique<CProvince>(id, m_Templates.back().get()));
		}
		Link(1, 2);
		Link(2, 3);
		Link(3, 4);
		Link(1, 6);
		m_Templates[4]->SetPortSeaZone(5);
		std::vector<CProvince*> provinces;
		for (const auto& province : m_Provinces)
			provinces.push_back(province.get());
		GetCurrentGameState()->SetProvinces(provinces);

		Own(1, "GER");
		Own(2, "GER");
		Own(3, "FRA");
		Own(5, "ITA");
		Own(6, "GER");
		m_Provinces[3]->AddCore(Tag("FRA"));
		m_Provinces[3]->AddCore(Tag("GER"));
		CCountry& germany = Country("GER");
		germany.SetActingCapital(1);
		germany.AccessStanding().GetAllies().AddTail(Tag("FRA"));
		germany.AccessStanding().GetAllies().AddTail(Tag("ITA"));
		germany.AccessStanding().GetNeighbours().AddTail(Tag("FRA"));
		Country("ITA").SetOverlord(Tag("GER"));
	}

	void TearDown() override
	{
		GetCurrentGameState()->SetProvinces({});
		for (int index = 0; index < CCountryDataBase::GetInstance().GetCount(); ++index)
		{
			CCountry* country = CCountryDataBase::GetInstance().GetCountry(index);
			country->AccessStanding().GetAllies().RemoveAll();
			country->AccessStanding().GetNeighbours().RemoveAll();
			country->GetOwnedProvinces().RemoveAll();
		}
	}

	static CCountryTag Tag(const char* text) { return CCountryDataBase::GetInstance().FindTag(text); }
	static CCountry& Country(const char* text) { return *Tag(text).GetCountry(); }

	void Link(int a, int b)
	{
		SAdjacency there;
		there.province = b;
		m_Templates[static_cast<size_t>(a)]->AddAdjacency(there);
		SAdjacency back;
		back.province = a;
		m_Templates[static_cast<size_t>(b)]->AddAdjacency(back);
	}
	void Own(int province, const char* tag) { m_Provinces[static_cast<size_t>(province)]->SetOwner(Tag(tag)); }

	// A root AND read from the statements of a block (without its braces).
	static std::unique_ptr<CAndTrigger> Parse(const std::string& statements, const char* file = "test.txt")
	{
		auto root = std::make_unique<CAndTrigger>();
		CMemorySource source(statements, false, file);
		root->ReadBlock(source.Reader());
		return root;
	}

	std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
	std::vector<std::unique_ptr<CProvince>> m_Provinces;
};
