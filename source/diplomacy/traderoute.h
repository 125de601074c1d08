#pragma once
// A trade route: the standing deal between two countries by which goods pass every day.
// The from-country (the relation's first party) sends its "trade_from" amounts and runs
// the route in its daily trade step; the to-country (the second party) sends the
// "trade_to" amounts. Money amounts are the price of what the other side sends, set by
// the two countries' relation (GetCost).
//
// A route is a diplomatic relation of the kind "trade": the diplomacy register owns and
// saves the routes in force, and Apply lists a route in the trade-route lists of both
// countries' statuses toward each other. A route may need a trade convoy (found by its
// id) when the goods go by sea. The daily step switches a route on or off and leaves the
// country at fault and a text; that state is not saved.
//
//     trade = { to = "ENG" from = "GER" trade_from = { 0.000 0.000 0.000 0.000 10.000 0.000 0.000 }
//               trade_to = { 0.000 0.000 7.500 0.000 0.000 0.000 0.000 }
//               convoy = { id = 7 type = 42 } first = "GER" second = "ENG" start_date = "1936.2.1.0" }
//
// Country files may still list routes inside a relation block ("trade_route = { from =
// { metal = 10 } to = { money = 5 } convoy = 12 }"); the status that reads such a route
// owns it, and the route gets its first party when the status's country claims it.

#include "core/id.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "diplomacy/relation.h"
#include "defs/goodspool.h"
#include "text/kyvdate.h"

class CConvoy;

class CTradeRoute : public CRelation
{
public:
	// Both parties the empty tag, nothing traded, active, no convoy (a route about to be
	// read).
	CTradeRoute();
	// A new proposal between the two parties.
	CTradeRoute(const CCountryTag& from, const CCountryTag& to);
	// The parties, amounts, inactive state and the relation's dates and cancel mark; the
	// copy has no convoy and no last inactive date.
	CTradeRoute(const CTradeRoute& other);
	CTradeRoute& operator=(const CTradeRoute&) = delete;
	// A route in force leaves the statuses that list it.
	~CTradeRoute() override;

	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }

	const CCountryTag& GetFrom() const { return GetFirst(); }
	const CCountryTag& GetTo() const { return GetSecond(); }

	// What each party sends a day, before the convoy's efficiency, in goods category order.
	CGoodsPool& GetTradeFrom() { return m_TradeFrom; }
	CGoodsPool& GetTradeTo() { return m_TradeTo; }
	const CGoodsPool& GetTradeFrom() const { return m_TradeFrom; }
	const CGoodsPool& GetTradeTo() const { return m_TradeTo; }

	// The money price of an amount of goods sent from A to B: goods_cost x amount x (1 -
	// f / 2), f running from 0 at B's relation value -200 toward A to 1.000 at +200.
	static CFixedPoint GetCost(int category, const CFixedPoint& amount, const CCountryTag& a, const CCountryTag& b);
	// Sets what the country sends of a category; a positive amount clears the category on
	// the other side. Answers the price of the change. With reprice both money entries
	// become the price of what the other side sends. A negative amount is refused: nothing
	// changes and the answer is 0.
	CFixedPoint SetGoodsAmount(const CCountryTag& country, int category, const CFixedPoint& amount, bool reprice);
	// Valid when both countries allow free resource gifts; otherwise goods may flow one
	// way only, some money must move, and the convoy (when it exists) must run between
	// the two countries' provinces.
	bool IsValid() const;
	// "NO_TRADE_RULE" naming the free resource gifts rule when goods flow both ways, else
	// an empty text.
	CString GetInvalidText() const;
	// The same two parties (by tag index) and the same fourteen amounts.
	bool Equals(const CTradeRoute& other) const;

	// Lists the route in both parties' statuses toward each other and marks its convoy as
	// a trade convoy; Remove undoes both.
	void Apply() override;
	void Remove() override;
	// Whether the route is in force (applied and not removed): the statuses list it
	// without owning it, and keep it when they read their own blocks again.
	bool IsApplied() const { return m_Applied; }

	// The route's convoy: the convoy registered under the id; null without an id or when
	// none is found any more.
	CConvoy* GetConvoy() const;
	// Stores the convoy's id and marks it as a trade convoy; null stores the null id.
	void SetConvoy(CConvoy* convoy);
	const CID& GetConvoyId() const { return m_Convoy; }
	// A convoy number of the older relation-block form (type 42).
	void SetConvoyId(int id) { m_Convoy = id != 0 ? CID(CONVOY_ID_TYPE, id) : CID(); }

	// Inactive routes moved nothing on their last day. Going inactive from active marks
	// today as the last inactive date, unless the mark is at most 23 days old.
	bool IsInactive() const { return m_Inactive; }
	void SetInactive(bool inactive);
	const CKyvDate& GetLastInactive() const { return m_LastInactive; }
	// The country blamed for the last failure and the text shown for it.
	const CCountryTag& GetInactiveCountry() const { return m_InactiveCountry; }
	void SetInactiveCountry(const CCountryTag& tag) { m_InactiveCountry = tag; }
	const CString& GetInactiveText() const { return m_InactiveText; }
	void SetInactiveText(const CString& text) { m_InactiveText = text; }
	// The daily trade step's names for the inactive country.
	const CCountryTag& GetResponsible() const { return m_InactiveCountry; }
	void SetResponsible(const CCountryTag& tag) { m_InactiveCountry = tag; }
	// The country that provides and answers for the convoy: the to-country when it pays
	// money, else the from-country.
	const CCountryTag& GetConvoyResponsible() const;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	static constexpr int CONVOY_ID_TYPE = 42;

	CGoodsPool m_TradeTo;
	CGoodsPool m_TradeFrom;
	bool m_Inactive = false;
	CCountryTag m_InactiveCountry;
	CString m_InactiveText;
	CID m_Convoy;
	CKyvDate m_LastInactive = CKyvDate::GetNullDate();
	bool m_Applied = false;
};
