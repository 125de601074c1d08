/*
 * Prices, checks, links and saves a standing goods deal between two countries. The amounts sit in
 * two pools, one for each party; SetGoodsAmount edits them and can rebuild the money entries
 * through GetCost. IsValid and GetConvoyResponsible read those money entries, so their answers
 * follow the latest pricing. Apply raises the in-force flag and links the route into both
 * statuses, Remove reverses that, and the destructor uses the flag to unlink a route destroyed
 * while still in force. The convoy is kept as an id and looked up on demand.
 */
#include "diplomacy/traderoute.h"

#include "defs/defines.h"
#include "defs/rule.h"
#include "defs/settings.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "map/province.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

namespace
{
// A goods amount that counts as sending: above 0.001.
constexpr int32_t SENDING_THRESHOLD_RAW = 1;
// A run of failures keeps its first date until the mark is this many days old.
constexpr int INACTIVE_MARK_DAYS = 23;

// a x b in thousandths, formed in 64 bits and truncated toward zero.
int64_t Mul(int64_t a, int64_t b)
{
	return a * b / 1000;
}

// Clamping before the cast keeps a huge price at the 32-bit limit, about 2,147,483.647 either way,
// instead of letting it wrap to the opposite sign.
CFixedPoint Saturated(int64_t raw)
{
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}

CCountryTag TradeRouteReadTag(CReader& reader)
{
	CString text;
	reader.ReadString(text);
	return FindCountryTag(text);
}

void WriteAmounts(CWriter& writer, int key, const CGoodsPool& pool)
{
	writer.WriteKey(key);
	writer.BeginBlock();
	writer.WriteIndent();
	// The values carry no names, so their position is their meaning: reordering the categories
	// would make existing saves load into the wrong goods.
	for (int category = 0; category < CGoodsPool::_GC_NUMOF_; ++category)
	{
		CToken token;
		token.SetFixedPoint(pool.Get(category));
		writer.PutToken(token);
		writer.WriteToken(TOKEN_SPACE);
	}
	writer.WriteToken(TOKEN_NEWLINE);
	writer.EndBlock();
}

// The seven amounts of a list in category order; further values are ignored.
void ReadAmounts(CReader& reader, CGoodsPool& pool)
{
	// A bare list of numbers: read as tokens, so that a value without "=" is no fault.
	std::vector<CToken> amounts;
	// A failed read leaves the pool as it was, and a list shorter than the pool changes only the
	// leading categories.
	if (!reader.ReadTopLevelTokens(amounts))
		return;
	for (size_t category = 0; category < amounts.size() && category < static_cast<size_t>(CGoodsPool::_GC_NUMOF_); ++category)
		pool.Set(static_cast<int>(category), amounts[category].GetFixedPoint());
}

bool AllowsFreeGifts(const CCountryTag& tag)
{
	const CCountry* country = tag.GetCountry();
	return country != nullptr && GetDiplomacyEnvironment().GetRules(*country).GetValue(CRule::RULE_FREE_RESOURCE_GIFTS);
}

// Whether goods other than money flow both ways.
bool GoodsFlowBothWays(const CGoodsPool& from, const CGoodsPool& to)
{
	// The flags build up across categories, so one good going out and a different one coming back
	// counts as both ways. An amount of exactly 0.001 does not count, while 0.002 does.
	bool fromSends = false;
	bool toSends = false;
	for (int category = 0; category < CGoodsPool::_GC_NUMOF_; ++category)
	{
		if (category == CGoodsPool::_MONEY_)
			continue;
		const int32_t sent = from.Get(category).GetRaw();
		const int32_t received = to.Get(category).GetRaw();
		fromSends = fromSends || sent > SENDING_THRESHOLD_RAW || sent < -SENDING_THRESHOLD_RAW;
		toSends = toSends || received > SENDING_THRESHOLD_RAW || received < -SENDING_THRESHOLD_RAW;
		if (fromSends && toSends)
			return true;
	}
	return false;
}
}  // namespace

CTradeRoute::CTradeRoute() = default;

CTradeRoute::CTradeRoute(const CCountryTag& from, const CCountryTag& to)
{
	SetFirst(from);
	SetSecond(to);
}

CTradeRoute::CTradeRoute(const CTradeRoute& other)
    : CRelation(other), m_TradeTo(other.m_TradeTo), m_TradeFrom(other.m_TradeFrom), m_Inactive(other.m_Inactive),
      m_InactiveCountry(other.m_InactiveCountry), m_InactiveText(other.m_InactiveText)
{
}

CTradeRoute::~CTradeRoute()
{
	// The flag is false for copies, unapplied proposals and routes already removed, so they touch
	// no status here. For a route in force the unlinking must happen now, since the statuses hold
	// plain pointers to it.
	if (!m_Applied)
		return;
	if (CDiplomacyStatus* status = StatusOf(GetFrom(), GetTo()))
		status->RemoveTradeRoute(this);
	if (CDiplomacyStatus* status = StatusOf(GetTo(), GetFrom()))
		status->RemoveTradeRoute(this);
}

int CTradeRoute::GetTypeId()
{
	return GetOrAddKeywordId("trade");
}

// Price ----------------------------------------------------------------------------------

CFixedPoint CTradeRoute::GetCost(int category, const CFixedPoint& amount, const CCountryTag& a, const CCountryTag& b)
{
	// No goods cost nothing whatever the relation: a route's reprice asks every category,
	// and most of them carry none.
	if (category < 0 || category >= CGoodsPool::_GC_NUMOF_ || amount.GetRaw() == 0)
		return CFixedPoint();
	const CCountry* receiver = b.GetCountry();
	// The price depends on the receiver's view of the sender, not the reverse. Without a receiver
	// country or a status, or when both tags are equal, the value counts as 0, which still gives a
	// 25% discount.
	const CDiplomacyStatus* status =
		receiver != nullptr && !(a == b) ? GetDiplomacyEnvironment().GetRelation(*receiver, a.GetIndex()) : nullptr;
	const int64_t value = status != nullptr ? status->GetValue().GetRaw() : 0;
	const int64_t share = (value + 200000) * 1000 / 400000;  // 0 at -200, 1.000 at +200
	const int64_t discount = Mul(share, 500);
	const CDefines* defines = CDefines::GetInstance();
	const int64_t cost = defines != nullptr ? defines->GetGoodsCostValue(static_cast<CDefines::EGoodsCost>(category)).GetRaw() : 0;
	// With a goods cost of 2.000, an amount of 10.000 and a relation value of 100, the share is
	// 0.750, the discount 0.375 and the price 20.000 x 0.625 = 12.500. A negative amount gives a
	// negative price.
	const int64_t price = Mul(cost, amount.GetRaw());
	return Saturated(Mul(price, 1000 - discount));
}

CFixedPoint CTradeRoute::SetGoodsAmount(const CCountryTag& country, int category, const CFixedPoint& amount, bool reprice)
{
	if (category < 0 || category >= CGoodsPool::_GC_NUMOF_ || amount < CFixedPoint())
		return CFixedPoint();
	// Any tag other than the to-country's is taken as the from side, so the caller has to pass one
	// of the two parties.
	const bool isTo = country.GetIndex() == GetTo().GetIndex();
	CGoodsPool& own = isTo ? m_TradeTo : m_TradeFrom;
	CGoodsPool& other = isTo ? m_TradeFrom : m_TradeTo;
	const CCountryTag& sender = isTo ? GetTo() : GetFrom();
	const CCountryTag& receiver = isTo ? GetFrom() : GetTo();
	// Read before the overwrite, because the answer prices only the difference: going from 5 to 8
	// prices 3, and going from 8 to 5 gives a negative price. What is cleared on the other side is
	// not part of it.
	const CFixedPoint old = own.Get(category);
	own.Set(category, amount);
	if (amount > CFixedPoint())
		other.Set(category, CFixedPoint());
	const CFixedPoint price = GetCost(category, amount - old, sender, receiver);
	if (!reprice)
		return price;
	// Both entries start from zero because the loop adds to them; an earlier money amount does not
	// survive a reprice.
	m_TradeTo.Set(CGoodsPool::_MONEY_, CFixedPoint());
	m_TradeFrom.Set(CGoodsPool::_MONEY_, CFixedPoint());
	// A category that carries nothing adds nothing (GetCost prices no goods at zero).
	for (int goods = 0; goods < CGoodsPool::_GC_NUMOF_; ++goods)
	{
		if (const CFixedPoint sent = m_TradeFrom.Get(goods); sent.GetRaw() != 0)
			m_TradeTo.Add(CGoodsPool::_MONEY_, GetCost(goods, sent, GetFrom(), GetTo()));
		if (const CFixedPoint received = m_TradeTo.Get(goods); received.GetRaw() != 0)
			m_TradeFrom.Add(CGoodsPool::_MONEY_, GetCost(goods, received, GetFrom(), GetTo()));
	}
	return price;
}

// Validity ---------------------------------------------------------------------------------

bool CTradeRoute::IsValid() const
{
	// Free gifts on both sides settle the matter before the goods, money and convoy checks, so
	// none of those apply to such a pair.
	if (AllowsFreeGifts(GetFrom()) && AllowsFreeGifts(GetTo()))
		return true;
	if (GoodsFlowBothWays(m_TradeFrom, m_TradeTo))
		return false;
	if (m_TradeFrom.Get(CGoodsPool::_MONEY_).GetRaw() == 0 && m_TradeTo.Get(CGoodsPool::_MONEY_).GetRaw() == 0)
		return false;
	if (const CConvoy* convoy = GetConvoy())
	{
		// The controller decides, not the owner: a convoy end occupied by a third country makes
		// the route invalid.
		auto party = [this](const CProvince* province) {
			const int index = province != nullptr ? province->GetController().GetIndex() : -1;
			return index == GetFrom().GetIndex() || index == GetTo().GetIndex();
		};
		const CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
		if (!party(environment.GetConvoyStart(*convoy)) || !party(environment.GetConvoyEnd(*convoy)))
			return false;
	}
	return true;
}

CString CTradeRoute::GetInvalidText() const
{
	// Only the goods are examined, not the countries' rules, so a route that passes IsValid
	// through free gifts can still get a text. A route failing for lack of money or for its convoy
	// gets none.
	if (!GoodsFlowBothWays(m_TradeFrom, m_TradeTo))
		return CString();
	CLocalisedText text{CString("NO_TRADE_RULE")};
	const CRuleDefinition* rule = GetRuleDefinition(CRule::RULE_FREE_RESOURCE_GIFTS);
	text.AddStringArgument("RULE", rule != nullptr ? rule->GetDisplayName() : CString("RULE_FREE_RESOURCE_GIFTS"));
	return text.Format(CSettings::GetTextSettings());
}

bool CTradeRoute::Equals(const CTradeRoute& other) const
{
	// Direction matters: the same deal with its parties swapped is not equal. Convoy, dates and
	// inactive state are not compared.
	return GetFirst().GetIndex() == other.GetFirst().GetIndex() && GetSecond().GetIndex() == other.GetSecond().GetIndex() &&
	       m_TradeFrom == other.m_TradeFrom && m_TradeTo == other.m_TradeTo;
}

// In force -----------------------------------------------------------------------------------

void CTradeRoute::Apply()
{
	// The register owns the route; the statuses only list it.
	m_Applied = true;
	if (CDiplomacyStatus* status = StatusOf(GetFrom(), GetTo()))
		status->AddTradeRoute(this);
	if (CDiplomacyStatus* status = StatusOf(GetTo(), GetFrom()))
		status->AddTradeRoute(this);
	if (CConvoy* convoy = GetConvoy())
		GetDiplomacyEnvironment().SetConvoyTrade(*convoy, true);
}

void CTradeRoute::Remove()
{
	// Cleared so that the destructor does not unlink a second time. The statuses are found through
	// the current parties, so these must not change between Apply and Remove.
	m_Applied = false;
	if (CDiplomacyStatus* status = StatusOf(GetFrom(), GetTo()))
		status->RemoveTradeRoute(this);
	if (CDiplomacyStatus* status = StatusOf(GetTo(), GetFrom()))
		status->RemoveTradeRoute(this);
	if (CConvoy* convoy = GetConvoy())
		GetDiplomacyEnvironment().SetConvoyTrade(*convoy, false);
}

CConvoy* CTradeRoute::GetConvoy() const
{
	if (m_Convoy.IsNull())
		return nullptr;
	// The game's registry, else (tools and tests) the parties' own convoys.
	return GetDiplomacyEnvironment().FindConvoy(m_Convoy, {GetConvoyResponsible(), GetFrom(), GetTo()});
}

void CTradeRoute::SetConvoy(CConvoy* convoy)
{
	CDiplomacyEnvironment& environment = GetDiplomacyEnvironment();
	// Only the id is stored, so the route never holds a pointer to a convoy that may be gone
	// later.
	m_Convoy = convoy != nullptr ? environment.GetConvoyId(*convoy) : CID();
	if (convoy != nullptr)
		environment.SetConvoyTrade(*convoy, true);
}

void CTradeRoute::SetInactive(bool inactive)
{
	// While already inactive only the flag changes, so repeated failures do not move the date.
	if (m_Inactive)
	{
		m_Inactive = inactive;
		return;
	}
	if (!inactive)
		return;
	// A route that fails on day 0, recovers and fails again on day 10 keeps day 0 as its mark; a
	// new failure on day 24 moves it. At exactly 23 days, 552 hours, the old mark still stands.
	const CKyvDate today = GetDiplomacyEnvironment().GetCurrentDate();
	if (m_LastInactive == CKyvDate::GetNullDate() ||
	    int64_t{m_LastInactive.GetHourCount()} + INACTIVE_MARK_DAYS * 24 < today.GetHourCount())
		m_LastInactive = today;
	m_Inactive = true;
}

const CCountryTag& CTradeRoute::GetConvoyResponsible() const
{
	// Worked out on each call, so a reprice can shift the duty from one party to the other.
	return m_TradeTo.Get(CGoodsPool::_MONEY_).GetRaw() != 0 ? GetTo() : GetFrom();
}

// Save form ------------------------------------------------------------------------------------

void CTradeRoute::Write(CWriter& writer) const
{
	// The in-force flag is not written, so a loaded route is unlinked until Apply runs.
	writer.WriteString(GetOrAddKeywordId("to"), CString(GetTo().GetTag()));
	writer.WriteString(GetOrAddKeywordId("from"), CString(GetFrom().GetTag()));
	WriteAmounts(writer, GetOrAddKeywordId("trade_from"), m_TradeFrom);
	WriteAmounts(writer, GetOrAddKeywordId("trade_to"), m_TradeTo);
	if (!m_Convoy.IsNull())
		writer.WriteId(GetOrAddKeywordId("convoy"), m_Convoy);
	CRelation::Write(writer);
}

void CTradeRoute::ReadToken(CReader& reader, int key)
{
	// Keys are matched by their text; the numeric key serves only the base class, which gets
	// whatever is not named here.
	const CString name = reader.GetKey().GetString();
	if (name == "from")
		SetFirst(TradeRouteReadTag(reader));
	else if (name == "to")
		SetSecond(TradeRouteReadTag(reader));
	else if (name == "convoy")
		reader.ReadId(m_Convoy);
	else if (name == "trade_from")
		ReadAmounts(reader, m_TradeFrom);
	else if (name == "trade_to")
		ReadAmounts(reader, m_TradeTo);
	else
		CRelation::ReadToken(reader, key);
}
