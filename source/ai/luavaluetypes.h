#pragma once
// Value classes that exist for the scripts only.

#include "country/countrytag.h"

// The empty tag "---" (index 0) as a class of its own, so that a script can make one:
// it answers every CCountryTag method, IsValid with false.
class CNullTag : public CCountryTag
{
};

// One goods category of a country as the AI scripts read it, each figure in whole units
// (the fixed-point amount / 1000).
struct CResourceValues
{
	float vDailyExpense = 0.0f;
	float vDailyHome = 0.0f;
	float vConvoyedIn = 0.0f;
	float vPool = 0.0f;
	float vDailyIncome = 0.0f;
	float vDailyBalance = 0.0f;

	void Clear();
};
