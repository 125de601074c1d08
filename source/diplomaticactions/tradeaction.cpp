/*
 * Offers, answers and cancels a trade between two countries, with the goods held in a CTradeRoute
 * that the action owns. SetActor, SetTarget and SetRoute keep the route's two parties equal to the
 * action's, the actor first. The action's route only describes the terms: an accepted offer puts a
 * copy of it in force, gives the copy a convoy where one is needed and enters it in the diplomacy
 * register. A cancellation uses the action's route to find the equal one in force and ends that.
 * FindConvoyEnds serves both the acceptance test and the making of the convoy, so the two agree on
 * what a possible sea route is.
 */
#include "diplomaticactions/tradeaction.h"

#include "defs/rule.h"
#include "diplomaticactions/actionnews.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomaticactions/diplomacyscreenhooks.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomaticactions/diploscore.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "diplomacy/traderoute.h"
#include "country/convoy.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/ownerarea.h"
#include "map/province.h"

using namespace FactionActions;

namespace
{
bool AllowsFreeGifts(const CCountryTag& tag)
{
	// An unknown country counts as one that does not allow free gifts.
	const CCountry* country = CountryOf(tag);
	return country != nullptr && country->GetRules().GetValue(CRule::RULE_FREE_RESOURCE_GIFTS);
}

// A province with an owner, a port and a naval base above level 0.
bool IsUsableNavalBase(const CProvince* province)
{
	return province != nullptr && !province->GetOwner().IsNull() && province->HasPort() && province->GetNavalBaseLevel() > 0;
}

bool HasNegativeAmount(const CGoodsPool& goods)
{
	for (int category = 0; category < CGoodsPool::_GC_NUMOF_; ++category)
		if (goods.Get(category) < CFixedPoint())
			return true;
	return false;
}

CGoodsValues ToGoodsValues(const CGoodsPool& goods)
{
	// The raw value counts thousandths, so 2500 becomes 2.5; fractions are kept.
	auto whole = [&](int category) { return static_cast<float>(goods.Get(category).GetRaw()) / 1000.0f; };
	CGoodsValues values;
	values.vMoney = whole(CGoodsPool::_MONEY_);
	values.vFuel = whole(CGoodsPool::_FUEL_);
	values.vCrudeOil = whole(CGoodsPool::_CRUDE_OIL_);
	values.vMetal = whole(CGoodsPool::_METAL_);
	values.vEnergy = whole(CGoodsPool::_ENERGY_);
	values.vRareMaterials = whole(CGoodsPool::_RARE_MATERIALS_);
	values.vSupplies = whole(CGoodsPool::_SUPPLIES_);
	return values;
}

// Whether the computer already trades one of the route's non-money goods the same way on
// a route that stands still (not known until the AI's trade planning exists).
bool AlreadyTradingDisabledResource(const CTradeRoute& route)
{
	(void)route;
	return false;
}

}  // namespace

const CString& GetGoodsCategoryKey(int index)
{
	// The order must match the category numbers of CGoodsPool, since the index goes straight into
	// the table. It is not checked, so callers must stay within the nine entries.
	static const CString KEYS[] = {CString("supplies"), CString("fuel"),    CString("money"),
	                               CString("oil"),      CString("metal"),   CString("energy"),
	                               CString("raremat"),  CString("infra"),   CString("ic")};
	return KEYS[index];
}

bool IsResourceGoodsCategory(int index)
{
	// Everything except supplies and fuel counts, and that includes money.
	return index != CGoodsPool::_SUPPLIES_ && index != CGoodsPool::_FUEL_;
}

CString GetTradeGoodsText(const CGoodsPool& goods)
{
	// The goods are counted first because the separator after each one depends on how many are
	// still to come.
	int remaining = 0;
	for (int category = 0; category < CGoodsPool::_GC_NUMOF_; ++category)
		if (CFixedPoint() < goods.Get(category))
			++remaining;
	CString text;
	bool any = false;
	for (int category = 0; category < CGoodsPool::_GC_NUMOF_; ++category)
	{
		const CFixedPoint amount = goods.Get(category);
		if (amount.GetRaw() == 0)
			continue;
		any = true;
		--remaining;
		text += "\xA7Y";
		text += FormatFixed(amount, 2);
		text += " ";
		text += GetGoodsCategoryName(category);
		text += "\xA7W ";
		// With three goods the count falls to 2 after the first, which gives a comma, to 1 after
		// the second, which gives "AND", and to 0 after the last, which gives nothing.
		if (remaining > 1)
			text += ", ";
		else if (remaining == 1)
			text += CString(" ") + Localise("AND");
	}
	return any ? text : Localise("TRADE_NOTHING");
}

// The shorter constructors hand on to the one that takes a date, which makes the route; so a new
// action has a route even while both its countries are still null.
CTradeAction::CTradeAction() : CTradeAction(CCountryTag(), CCountryTag())
{
}

CTradeAction::CTradeAction(const CCountryTag& actor, const CCountryTag& recipient)
	: CTradeAction(actor, recipient, Today())
{
}

CTradeAction::CTradeAction(const CCountryTag& actor, const CCountryTag& recipient, const CKyvDate& date)
	: TDiplomaticAction(actor, recipient, date), m_pRoute(std::make_unique<CTradeRoute>(actor, recipient))
{
}

// The copy gets a route of its own, so changing the goods of one action leaves the other alone.
// The source must have a route.
CTradeAction::CTradeAction(const CTradeAction& other)
	: TDiplomaticAction(other), m_pRoute(std::make_unique<CTradeRoute>(*other.m_pRoute))
{
}

// Defined here, where CTradeRoute is a complete type, as the owning pointer needs in order to
// delete it.
CTradeAction::~CTradeAction() = default;

void CTradeAction::SetActor(const CCountryTag& actor)
{
	CDiplomaticAction::SetActor(actor);
	if (m_pRoute)
		m_pRoute->SetFirst(actor);
}

void CTradeAction::SetTarget(const CCountryTag& target)
{
	CDiplomaticAction::SetTarget(target);
	if (m_pRoute)
		m_pRoute->SetSecond(target);
}

void CTradeAction::SetRoute(const CTradeRoute& route)
{
	// Only the goods and other terms come from the given route; its parties are replaced by the
	// action's. The copy is finished before the old route is freed, so passing the action's own
	// route works too.
	auto copy = std::make_unique<CTradeRoute>(route);
	copy->SetFirst(GetActor());
	copy->SetSecond(GetTarget());
	m_pRoute = std::move(copy);
}

CFixedPoint CTradeAction::GetTrading(int category, const CCountryTag& country) const
{
	if (category < 0 || category >= CGoodsPool::_GC_NUMOF_)
		return CFixedPoint();
	// Any country other than the actor reads the target's side, even one that has no part in the
	// trade.
	return country.GetIndex() == GetActor().GetIndex() ? m_pRoute->GetTradeFrom().Get(category)
	                                                    : m_pRoute->GetTradeTo().Get(category);
}

// The sign tells who gives: 3 means the actor sends three units, -3 means the target sends three,
// and zero clears the good on both sides. A category out of range is ignored.
void CTradeAction::SetTrading(const CFixedPoint& amount, int category)
{
	if (category < 0 || category >= CGoodsPool::_GC_NUMOF_)
		return;
	// Repricing is dropped only when both countries allow free gifts; one of them is not enough.
	const bool reprice = !(AllowsFreeGifts(GetActor()) && AllowsFreeGifts(GetTarget()));
	if (amount.GetRaw() == 0)
	{
		// The first call leaves the price alone, so that it is worked out once, after both sides
		// are cleared.
		m_pRoute->SetGoodsAmount(GetActor(), category, CFixedPoint(), false);
		m_pRoute->SetGoodsAmount(GetTarget(), category, CFixedPoint(), reprice);
	}
	else if (amount < CFixedPoint())
		m_pRoute->SetGoodsAmount(GetTarget(), category, CFixedPoint::FromRaw(-amount.GetRaw()), reprice);
	else
		m_pRoute->SetGoodsAmount(GetActor(), category, amount, reprice);
}

CFixedPoint CTradeAction::GetProposalCost() const
{
	return GetValue() != 0 ? Define(CDefines::TRADE_INFLUENCE_COST) : CFixedPoint();
}

// Finds the two naval bases a convoy would run between. Callers must go by the result: after
// false, start or end may still hold a province that cannot be used.
bool CTradeAction::FindConvoyEnds(CCountryTag& provider, CProvince*& start, CProvince*& end) const
{
	provider = m_pRoute->GetConvoyResponsible();
	const CCountryTag other = provider.GetIndex() == GetActor().GetIndex() ? GetTarget() : GetActor();
	const CCountry* providing = CountryOf(provider);
	const CCountry* receiving = CountryOf(other);
	// Cleared before the first return, so a missing country leaves no stale pointers with the
	// caller.
	start = nullptr;
	end = nullptr;
	if (providing == nullptr || receiving == nullptr)
		return false;
	const CProvince* capital = providing->GetCapitalLocation();
	const COwnerArea* home = capital != nullptr ? capital->GetOwnerArea() : nullptr;
	// The base of the provider's capital area is only a starting point for the search, not yet the
	// convoy's start.
	const int first = home != nullptr ? home->GetNavalBaseProvinceId() : 0;
	const COwnerArea* otherArea = receiving->GetCapitalArea();
	const COwnerArea* providerArea = providing->GetCapitalArea();
	// The search goes over and back: from the provider's first base to the nearest one on the
	// other side, then from there to the provider's nearest. If base 10 leads to 55, and 12 lies
	// closer to 55 than 10 does, the convoy runs from 12 to 55. The order matters, as each step
	// uses the result of the one before.
	const int endId = otherArea != nullptr ? otherArea->FindNearestNavalBase(provider, first) : 0;
	const int startId = providerArea != nullptr ? providerArea->FindNearestNavalBase(provider, endId) : 0;
	start = CProvince::FindById(startId);
	end = CProvince::FindById(endId);
	// Being found is not enough: each end is tested again for an owner, a port and a base level
	// above 0.
	return IsUsableNavalBase(start) && IsUsableNavalBase(end);
}

bool CTradeAction::IsConvoyPossible() const
{
	const CCountry* actor = CountryOf(GetActor());
	if (actor == nullptr)
		return false;
	// Trade that needs no convoy is possible without any naval base.
	if (!actor->NeedConvoyToTradeWith(GetTarget()))
		return true;
	CCountryTag provider;
	CProvince* start = nullptr;
	CProvince* end = nullptr;
	return FindConvoyEnds(provider, start, end);
}

bool CTradeAction::IsValid() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	const CDiplomacyStatus* status = StatusOf(GetActor(), GetTarget());
	if (actor == nullptr || recipient == nullptr || status == nullptr)
		return false;
	if (actor->GetNumberOfOwnedProvinces() < 1 || recipient->GetNumberOfOwnedProvinces() < 1)
		return false;
	// A cancellation needs only an equal route in force. The tests below do not apply to it, so a
	// trade can still be ended during a war.
	if (GetValue() == 0)
		return status->FindTradeRoute(*m_pRoute) != nullptr;
	if (HasNegativeAmount(m_pRoute->GetTradeFrom()) || HasNegativeAmount(m_pRoute->GetTradeTo()))
		return false;
	if (actor->IsGovernmentInExile() || recipient->IsGovernmentInExile() || status->HasWar())
		return false;
	// A subject trades with its overlord only, on whichever side of the offer it stands. If S is a
	// subject of O, a trade between S and O passes, and one between S and any third country fails.
	if (actor->IsSubject() && !(actor->GetOverlord() == GetTarget()))
		return false;
	return !(recipient->IsSubject() && !(recipient->GetOverlord() == GetActor()));
}

bool CTradeAction::IsSelectable() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	const CDiplomacyStatus* status = StatusOf(GetActor(), GetTarget());
	const CDiplomacyStatus* theirs = StatusOf(GetTarget(), GetActor());
	if (actor == nullptr || recipient == nullptr || status == nullptr || theirs == nullptr ||
	    GetActor().GetIndex() == GetTarget().GetIndex())
		return false;
	if (GetValue() == 0)
		return true;
	// Stricter than IsValid: allies and subjects cannot choose the offer at all, though an
	// overlord may still propose one to its own subject.
	if (status->HasAlliance() || status->HasWar() || actor->IsSubject())
		return false;
	if (recipient->IsSubject() && !(recipient->GetOverlord() == GetActor()))
		return false;
	if (actor->GetDiplomaticInfluence() < Define(CDefines::TRADE_INFLUENCE_COST))
		return false;
	// The embargo is read from the target's relation to the actor; one the actor has declared
	// itself is not tested here.
	if (theirs->HasEmbargo())
		return false;
	// Only the number of ports is tested here. The naval bases are left to IsConvoyPossible, so an
	// offer that can be chosen may still turn out impossible to accept.
	return !actor->NeedConvoyToTradeWith(GetTarget()) || (actor->GetNumOfPorts() > 0 && recipient->GetNumOfPorts() > 0);
}

CString CTradeAction::GetTooltip() const
{
	const CCountry* actor = CountryOf(GetActor());
	const CCountry* recipient = CountryOf(GetTarget());
	const CDiplomacyStatus* status = StatusOf(GetActor(), GetTarget());
	const CDiplomacyStatus* theirs = StatusOf(GetTarget(), GetActor());
	if (actor == nullptr || recipient == nullptr || status == nullptr || theirs == nullptr ||
	    GetActor().GetIndex() == GetTarget().GetIndex())
		return Localise("ACT_NO_SELF");
	if (actor->HasDiplomatEnroute(GetTarget()))
		return EnrouteText(*actor, GetTarget());
	// War and subject status are tested before the value, so their texts also appear for a
	// cancellation; embargo and ports are reached only by an offer.
	if (status->HasWar())
		return Localise("WEWAR");
	if (actor->IsSubject())
		return Localise("SUBJECT");
	if (GetValue() != 0 && actor->GetDiplomaticInfluence() < Define(CDefines::TRADE_INFLUENCE_COST))
		return NoInfluenceText(CDefines::TRADE_INFLUENCE_COST, 0);
	if (GetValue() == 0)
	{
		if (actor->GetDiplomaticInfluence() < Define(CDefines::TRADE_CANCEL_INFLUENCE_COST))
			return NoInfluenceText(CDefines::TRADE_CANCEL_INFLUENCE_COST, 0);
		return Localise("CANCELTRADEDESC");
	}
	if (theirs->HasEmbargo())
	{
		CLocalisedText text{CString("CDIP_EMBARGO")};
		text.AddStringArgument(CString("LIST"), CString(GetTarget().GetTag()));
		return Localise(text);
	}
	if (!actor->NeedConvoyToTradeWith(GetTarget()) || (actor->GetNumOfPorts() > 0 && recipient->GetNumOfPorts() > 0))
		return Localise("TRADEDESC");
	return Localise("TRADENO_PORTS");
}

CString CTradeAction::GetDescription() const
{
	if (GetValue() == 0)
	{
		CLocalisedText text{CString("CANCELTRADENEWDESC")};
		text.AddStringArgument(CString("COUNTRY"), GetTarget().GetName());
		CLocalisedText cost{CString("DIP_INFLUENCECOST")};
		cost.AddStringArgument(CString("COST"), FormatFixed(Define(CDefines::TRADE_CANCEL_INFLUENCE_COST), 2));
		return Localise(text) + "\n" + Localise(cost);
	}
	const CGoodsPool& from = m_pRoute->GetTradeFrom();
	const CGoodsPool& to = m_pRoute->GetTradeTo();
	CLocalisedText text{CString("TRADENEWDESCTWO")};
	text.AddStringArgument(CString("COUNTRY"), CString(GetTarget().GetTag()));
	// Money on the actor's side puts the actor's goods under BUY and the target's under SELL;
	// without it the two change places. Money on both sides gives "TRADE_TRADE", and a plain
	// exchange of goods without the actor's money counts as "TRADE_BUY".
	if (CFixedPoint() < from.Get(CGoodsPool::_MONEY_))
	{
		text.AddStringArgument(CString("BUY"), GetTradeGoodsText(from));
		text.AddStringArgument(CString("SELL"), GetTradeGoodsText(to));
		text.AddStringArgument(CString("TYPE"),
		                       Localise(CFixedPoint() < to.Get(CGoodsPool::_MONEY_) ? "TRADE_TRADE" : "TRADE_SELL"));
	}
	else
	{
		text.AddStringArgument(CString("SELL"), GetTradeGoodsText(from));
		text.AddStringArgument(CString("BUY"), GetTradeGoodsText(to));
		text.AddStringArgument(CString("TYPE"), Localise("TRADE_BUY"));
	}
	return Localise(text);
}

bool CTradeAction::MayBeAccepted() const
{
	return IsValid() && IsConvoyPossible() && !AlreadyTradingDisabledResource(*m_pRoute);
}

int CTradeAction::GetAIAcceptance() const
{
	// Comes before the other tests, so an action of a country with itself scores 100 whatever its
	// route holds.
	if (GetActor().GetIndex() == GetTarget().GetIndex())
		return 100;
	// An impossible trade scores 0 without the script being asked.
	if (!MayBeAccepted())
		return 0;
	return CallDiploScore(GetTarget(), "DiploScore_OfferTrade", GetActor(), GetTarget(), GetTarget(), this,
	                      ToGoodsValues(m_pRoute->GetTradeFrom()), ToGoodsValues(m_pRoute->GetTradeTo()));
}

void CTradeAction::AskRecipient(CKyvIdler& idler)
{
	AskPlayerToAnswerProposal(idler, *this, REQUEST_KIND);
}

void CTradeAction::Execute()
{
	CCountry* actor = CountryOf(GetActor());
	CCountry* recipient = CountryOf(GetTarget());
	CDiplomacyStatus* status = StatusOf(GetActor(), GetTarget());
	if (actor == nullptr || recipient == nullptr || status == nullptr)
		return;
	CMessageTokens values = MakeActionNewsTokens(*this);
	values.push_back({CString("ACTORS"), CString(GetActor().GetTag())});
	// Both texts are written from the actor's point of view; the branches below decide which of
	// them goes first.
	const CString sent = GetTradeGoodsText(m_pRoute->GetTradeFrom());
	const CString received = GetTradeGoodsText(m_pRoute->GetTradeTo());
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	if (GetValue() == 0)
	{
		// The equal route ends; a cancellation costs no influence.
		if (CTradeRoute* route = status->FindTradeRoute(*m_pRoute))
		{
			route->Remove();
			// The route is taken out of the register before it is deleted, so that no dead pointer
			// stays there. One the register does not hold is not deleted.
			if (diplomacy != nullptr && diplomacy->GetRelations().Contains(route))
			{
				diplomacy->RemoveRelation(route);
				delete route;
			}
		}
		actor->AddRelationValue(GetTarget(), -Define(CDefines::TRADE_CANCEL_RELATION_COST));
		if (player == GetTarget())
		{
			values.push_back({CString("ACT_TRADE"), sent});
			values.push_back({CString("REC_TRADE"), received});
		}
		PostPartiesNews(*this, values, "WEBRKTRADE", "BRKTRADEUS", "BRKTRADEOTH");
		actor->Recalculate();
		recipient->Recalculate();
		return;
	}
	if (GetType() == PROPOSE)
	{
		// The price is paid when the offer is made, and neither answer gives it back.
		actor->AddDiploInfluence(-Define(CDefines::TRADE_INFLUENCE_COST));
		return;
	}
	if (GetType() == DECLINE)
	{
		PostPartiesNews(*this, values, "DETRAWITHUS", "WEDETRA", "DETRAWITHOTHER", "diplomaticfailure");
		return;
	}
	// An acceptance with an invalid route ends here, with no change of relation and no news.
	if (GetType() != ACCEPT || !m_pRoute->IsValid())
		return;
	// 2. The route in force, from the proposal's date.
	auto* route = new CTradeRoute(*m_pRoute);
	// The copy, not the action's own route, goes into force, because it has to outlast the action.
	// Once registered it lives until a cancellation removes and deletes it.
	route->Set(GetActor(), GetTarget(), GetDate());
	route->Apply();
	// 3. Its convoy, when the goods go by sea and both ends have a usable naval base.
	if (actor->NeedConvoyToTradeWith(GetTarget()))
	{
		CCountryTag provider;
		CProvince* start = nullptr;
		CProvince* end = nullptr;
		CCountry* providing = nullptr;
		if (FindConvoyEnds(provider, start, end) && (providing = CountryOf(provider)) != nullptr)
		{
			providing->CreateConvoy(GetDiplomacyEnvironment().NextConvoyId(), *start, *end, false);
			// CreateConvoy's result is not used; the new convoy is taken from the end of the
			// provider's list, which relies on new convoys being added there.
			if (CConvoy* convoy = providing->GetConvoys().IsEmpty() ? nullptr : providing->GetConvoys().GetTailData())
			{
				route->SetConvoy(convoy);
				// One convoy serves both directions, so a good is marked when either side sends
				// it: metal paid for with money marks both.
				for (int category = 0; category < CGoodsPool::_GC_NUMOF_; ++category)
					convoy->SetCarries(category, m_pRoute->GetTradeFrom().Get(category).GetRaw() != 0 ||
					                                 m_pRoute->GetTradeTo().Get(category).GetRaw() != 0);
			}
		}
	}
	// 4. Into the register; 5. the relation.
	if (diplomacy != nullptr)
		diplomacy->AddRelation(route);
	else
		delete route;
	actor->AddRelationValue(GetTarget(), Define(CDefines::TRADE_RELATION_CHANGES));
	// 6. The news; the parties' own is left out while the local player's trade or
	// diplomacy runs by itself.
	const CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
	const bool automated = environment.IsLocalTradeAutomated() || environment.IsLocalDiplomacyAutomated();
	const bool party = player == GetActor() || player == GetTarget();
	if (!(party && automated))
	{
		// The target's player sees the goods in reverse, its own first. Everyone else gets the
		// actor's view.
		const bool swapped = player == GetTarget();
		values.push_back({CString("ACT_TRADE"), swapped ? received : sent});
		values.push_back({CString("REC_TRADE"), swapped ? sent : received});
		PostPartiesNews(*this, values, "ACTRAWITHUS", "WETRADEAG", "OTHERTRADEAG", "diplomaticsuccess");
	}
	// Both countries are recalculated last, once the route and its convoy are in place.
	actor->Recalculate();
	recipient->Recalculate();
}

void CTradeAction::Write(CWriter& writer) const
{
	CDiplomaticAction::Write(writer);
	writer.WriteKeyedObject(GetOrAddKeywordId("trade"), *m_pRoute);
}

void CTradeAction::ReadToken(CReader& reader, int key)
{
	// The goods are read into the route the action already has, so no new one is made.
	if (reader.GetKey().GetString() == "trade")
	{
		reader.ReadObject(*m_pRoute);
		return;
	}
	// The base class reads the two countries among its other keys and does not report which key it
	// was, so the parties are copied again after each one.
	CDiplomaticAction::ReadToken(reader, key);
	// The route's parties follow the action's.
	m_pRoute->SetFirst(GetActor());
	m_pRoute->SetSecond(GetTarget());
}
