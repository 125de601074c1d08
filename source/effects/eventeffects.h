#pragma once
// Effects that fire an event by its number:
//
//     country_event = 2001        the event for the scope's country
//     province_event = 3001       the event for the scope's province
//
// The event gets a scope of its own, seeded with the next number of the running
// scope's generator; its FROM is the running THIS scope (its country, or without one its
// province). The event fires when it exists and its trigger holds in that scope; it is
// fired even when it is triggered only.

#include "effects/valueeffects.h"

class CCountryEventEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CProvinceEventEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};
