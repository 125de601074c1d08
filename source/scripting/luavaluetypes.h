#pragma once
// Value classes that exist for the scripts only.

#include "core/list.h"
#include "country/countrytag.h"

struct lua_State;
class CFixedPoint;
class CFixedPoint64;
class CKyvDate;
class CString;

// The empty tag "---" (index 0) as a class of its own, so that a script can make one:
// it answers every CCountryTag method, IsValid with false.
class CNullTag : public CCountryTag
{
};

// One goods category of a country as the AI scripts read it, each figure in whole units
// (the fixed-point amount / 1000).
class CCountry;

struct CResourceValues
{
	float vDailyExpense = 0.0f;
	float vDailyHome = 0.0f;
	float vConvoyedIn = 0.0f;
	float vPool = 0.0f;
	float vDailyIncome = 0.0f;
	float vDailyBalance = 0.0f;

	void Clear();
	// Fills the figures of one goods category of the country (raw values / 1000); a
	// category outside the goods table is a script error.
	void GetResourceValues(CCountry& country, int goods);
};

// Push a Lua-owned copy of the value, for C++ code that hands values to scripts.
void PushScriptValue(lua_State* L, const CFixedPoint& value);
void PushScriptValue(lua_State* L, const CFixedPoint64& value);
void PushScriptValue(lua_State* L, const CKyvDate& value);
void PushScriptValue(lua_State* L, const CCountryTag& value);
void PushScriptValue(lua_State* L, const CString& value);
// Pushes a reference to the queue itself (the game keeps it); nil for none.
void PushScriptQueue(lua_State* L, CList<struct CSubUnitConstructionEntry>* queue);
