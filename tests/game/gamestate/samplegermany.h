#pragma once
// The sample game's Germany and its units by name, for the tests that play it as Germany.

#include "country/country.h"
#include "country/countrytag.h"
#include "units/unit.h"

namespace SampleGame
{
inline CCountry& Germany()
{
	return *CCountryDataBase::GetInstance().FindTag("GER").GetCountry();
}

// Germany's unit of that name, or null.
inline CUnit* FindGermanUnit(const char* name)
{
	for (CUnit* unit : Germany().GetUnits())
		if (unit != nullptr && unit->GetName() == CString(name))
			return unit;
	return nullptr;
}
} // namespace SampleGame
