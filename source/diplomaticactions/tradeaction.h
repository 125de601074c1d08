#pragma once
// CTradeAction: a trade agreement proposed (value 1) or cancelled (value 0). The
// agreement is a CTradeRoute: what the actor sends ("trade_from") and what the
// recipient sends ("trade_to"), seven goods amounts each. The action carries its own
// route (the actor its first party, the recipient its second) and writes it after the
// base fields as a "trade" block:
//
//     trade_action = { type = 0 actor = "GER" recipient = "SWE" ... last_command_date = "1936.2.1.0"
//                      trade = { to = "SWE" from = "GER" trade_from = { ... } trade_to = { ... } ... } }
//
// A proposal costs TRADE_INFLUENCE_COST and needs the answer. Accepted, a copy of the
// route comes into force from the proposal's date, carried by a new convoy between the
// two countries' naval bases when they need one, and the relation changes by
// TRADE_RELATION_CHANGES. A cancellation ends the equal route at once, changes the
// relation by minus TRADE_CANCEL_RELATION_COST and costs nothing; it sends no diplomat.
// A proposal with a negative amount is not valid.

#include "diplomacy/diplomaticaction.h"

#include <memory>

class CGoodsPool;
class CProvince;
class CTradeRoute;

class CTradeAction : public TDiplomaticAction<CTradeAction, "trade_action">
{
public:
	// The template's three constructors, with the route made here, where the route's class
	// is known.
	CTradeAction();
	CTradeAction(const CCountryTag& actor, const CCountryTag& recipient);
	CTradeAction(const CCountryTag& actor, const CCountryTag& recipient, const CKyvDate& date);
	CTradeAction(const CTradeAction& other);
	~CTradeAction() override;

	// The tag goes to the route as well.
	void SetActor(const CCountryTag& actor) override;
	void SetTarget(const CCountryTag& target) override;

	void Execute() override;
	CString GetTooltip() const override;
	CString GetDescription() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	int GetAIAcceptance() const override;
	bool NeedsAcceptance() const override { return GetValue() != 0; }
	void AskRecipient(CKyvIdler& idler) override;
	bool UsesDiplomat() const override { return GetValue() != 0; }
	CString GetCommandKey() const override { return CString(GetValue() != 0 ? "TRADE" : "CANCELTRADE"); }
	CFixedPoint GetProposalCost() const override;

	const CTradeRoute& GetRoute() const { return *m_pRoute; }
	CTradeRoute& GetRoute() { return *m_pRoute; }
	// Copies the route's amounts (the parties stay the action's).
	void SetRoute(const CTradeRoute& route);
	// The amount of a goods category the country sends (the actor: "trade_from").
	CFixedPoint GetTrading(int category, const CCountryTag& country) const;
	// A positive amount: the actor sends it; negative: the recipient sends its absolute
	// value; 0: nobody sends that category. The money entries are priced anew unless
	// both countries allow free resource gifts.
	void SetTrading(const CFixedPoint& amount, int category);
	// Whether the goods can go: no convoy is needed, or both ends of one are usable
	// naval bases.
	bool IsConvoyPossible() const;
	// Whether the recipient is asked at all: the action is valid, the goods can go and
	// the route sends no goods that an inactive route between the two already holds.
	// The computer's acceptance is 0 otherwise (a trade with oneself aside).
	bool MayBeAccepted() const;
	// The naval bases a convoy of the route would sail between, and the country that
	// provides it; false when either base is missing or unusable.
	bool FindConvoyEnds(CCountryTag& provider, CProvince*& start, CProvince*& end) const;

	// The base fields, then the route as "trade".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	static constexpr int REQUEST_KIND = 3;

private:
	std::unique_ptr<CTradeRoute> m_pRoute;
};

// The key of a goods category, 0 to 8: "supplies", "fuel", "money", "oil", "metal",
// "energy", "raremat", "infra", "ic" (the caller keeps to that range).
const CString& GetGoodsCategoryKey(int index);
// Money, crude oil, metal, energy and rare materials (not supplies, not fuel).
bool IsResourceGoodsCategory(int index);
// The text of a goods list: each non-zero amount as "§Y" amount " " name "§W ", joined
// by ", " and, before the last positive amount, " " and the localised "AND"; the
// localised "TRADE_NOTHING" for a list with nothing in it.
CString GetTradeGoodsText(const CGoodsPool& goods);
