#pragma once
// The game's tuning constants by key, zero while no defines are loaded (tests that build
// a bare world, the screens before a game starts).

#include "core/fixedpoint.h"
#include "defs/defines.h"

namespace DefineValues
{
inline CFixedPoint MilitaryDefine(CDefines::EMilitary key)
{
	const CDefines* defines = CDefines::GetInstance();
	return defines != nullptr ? defines->GetMilitaryValue(key) : CFixedPoint();
}

inline CFixedPoint EconomyDefine(CDefines::EEconomy key)
{
	const CDefines* defines = CDefines::GetInstance();
	return defines != nullptr ? defines->GetEconomyValue(key) : CFixedPoint();
}
}  // namespace DefineValues
