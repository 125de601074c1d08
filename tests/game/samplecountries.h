#pragma once
// The country database as the game has it before a country list is loaded: the null
// country and the sample world's seven tags, in their order. Tests that name countries
// without loading a list set this up first, whatever list an earlier test loaded.

#include "country/countrytag.h"

inline void UseSampleCountries()
{
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	countries.Clear();
	for (const char* tag : {"GER", "ENG", "FRA", "ITA", "SOV", "USA", "REB"})
		countries.AddTag(tag);
	countries.FinishCountryList();
}
