#pragma once
// A trade route: the standing agreement between two countries to swap goods every day.
// The first party ("from") sends its "trade_from" amounts and runs the route in its
// daily trade step; the second party ("to") sends the "trade_to" amounts. Both parties'
// relation entries toward each other list the same route object.
//
// A route may need a convoy (the first party's, found by its reference id) when the
// goods go by sea. The daily trade step switches the route on or off every day anew and
// leaves a text naming the party at fault; the route keeps the day it last went
// inactive.
//
// The relation entry that reads a route from its block owns it (the first party's);
// the other party's entry only lists it.
//
//     trade_route = { from = { metal = 10 } to = { money = 5 } convoy = 12 }

#include "country/countrytag.h"
#include "core/string.h"
#include "economy/goodspool.h"
#include "text/kyvdate.h"

class CConvoy;

class CTradeRoute
{
public:
	CTradeRoute(const CCountryTag& first, const CCountryTag& second) : m_First(first), m_Second(second) {}

	// The two parties: the first runs the route.
	const CCountryTag& GetFirst() const { return m_First; }
	const CCountryTag& GetSecond() const { return m_Second; }
	// A route read from a relation entry's block gets its first party when the entry's
	// country claims it.
	void SetFirst(const CCountryTag& first) { m_First = first; }

	// What each party sends a day, before the convoy's efficiency.
	CGoodsPool& GetTradeFrom() { return m_TradeFrom; }
	CGoodsPool& GetTradeTo() { return m_TradeTo; }
	const CGoodsPool& GetTradeFrom() const { return m_TradeFrom; }
	const CGoodsPool& GetTradeTo() const { return m_TradeTo; }

	// The route's convoy: a convoy of the first party with that reference id; null when
	// the route needs none (id 0) or the convoy no longer exists.
	int GetConvoyId() const { return m_ConvoyId; }
	void SetConvoyId(int id) { m_ConvoyId = id; }
	CConvoy* GetConvoy() const;

	// Inactive routes move nothing; going inactive stamps today's date.
	bool IsInactive() const { return m_Inactive; }
	void SetInactive(bool inactive);
	const CKyvDate& GetInactiveDate() const { return m_InactiveDate; }
	// The party whose convoy or stock stopped the route, and the text shown for it.
	const CCountryTag& GetResponsible() const { return m_Responsible; }
	void SetResponsible(const CCountryTag& tag) { m_Responsible = tag; }
	const CString& GetInactiveText() const { return m_InactiveText; }
	void SetInactiveText(const CString& text) { m_InactiveText = text; }
	// The party that answers for a convoy that cannot sail: the second party when it pays
	// money, else the first.
	const CCountryTag& GetConvoyResponsible() const;

private:
	CCountryTag m_First;
	CCountryTag m_Second;
	CGoodsPool m_TradeFrom;
	CGoodsPool m_TradeTo;
	int m_ConvoyId = 0;
	bool m_Inactive = false;
	CKyvDate m_InactiveDate;
	CCountryTag m_Responsible;
	CString m_InactiveText;
};
