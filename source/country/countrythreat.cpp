// Threat, neutrality and national unity. Every aggressive act of a country makes it look
// more threatening to the others: the threat a country S poses to a country C is kept in
// C's relation toward S. It spreads either by distance to each country's seat of
// government or as a flood over the province graph that weakens with every step. Threat
// never goes below 0 and saturates at the largest value a relation holds instead of
// overflowing.

#include "country/country.h"
#include "country/countrythreat.h"

#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "files/token.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
constexpr int UNREACHED = 99999;

// Working state of the flood. Two floods never overlap (both run on the simulation
// thread), so one set serves every call; it only grows, so a flood allocates nothing once
// the first has sized it.
struct SThreatFlood
{
	std::vector<int> m_Distance;      // by province id
	std::vector<unsigned char> m_Reached;  // by country index
	std::vector<int> m_Queue;         // province ids, first in first out
};

SThreatFlood& Flood()
{
	static SThreatFlood flood;
	return flood;
}

// a x b / 1000 with a 64-bit product.
int64_t Mul(int64_t a, int64_t b)
{
	return a * b / 1000;
}

// n / d for a divisor d of 2 or more below 2^32 and any n below 2^32, by one multiplication
// with c = ceil(2^64 / d) = floor((2^64 - 1) / d) + 1: c = 2^64 / d + e with 0 <= e < 1,
// so c n / 2^64 = n / d + e n / 2^64, and e n / 2^64 < 2^-32 < 1 / d never reaches the
// next whole number above n / d (whose fraction is at most 1 - 1 / d): its floor is n / d.
uint64_t ReciprocalOf(uint32_t divisor)
{
	return UINT64_MAX / divisor + 1;
}

uint32_t DivideByReciprocal(uint32_t dividend, uint64_t reciprocal)
{
	return static_cast<uint32_t>((static_cast<unsigned __int128>(reciprocal) * dividend) >> 64);
}
}  // namespace

uint64_t CCountryThreat::s_SeatSerial = 1;
uint64_t CCountryThreat::s_TablesSerial = 1;

int64_t CCountry::GetThreatSpreadAmount(const CFixedPoint& amount) const
{
	// The threat impact modifier scales it; a country outside every faction spreads half.
	int64_t spread = Mul(amount.GetRaw(), 1000 + GetModifierValue("threat_impact").GetRaw());
	if (!HasFaction())
		spread = spread * 1000 / 2000;
	return spread;
}

int64_t CCountry::GetThreatDivisor(const CProvince& origin, int seat)
{
	// The whole amount within 900 map units, then falling as 100 / (distance - 800).
	const int64_t hundreds = int64_t{origin.GetDistanceToId(seat)} * 1000 * 1000 / 100000;
	return hundreds - 8000 >= 1000 ? hundreds - 8000 : 1000;
}

void CCountry::SpreadThreat(const CFixedPoint& amount, const CFixedPoint& factor, const CProvince* origin)
{
	const CCountryGameHooks& game = GetCountryGameHooks();
	if (!game.HasGame() || origin == nullptr)
		return;
	const int64_t spread = GetThreatSpreadAmount(amount);
	const int64_t floor = Mul(spread, 50);
	// The share's division in 32 bits when its operands fit: the same quotient, faster.
	const int64_t dividend = spread * 1000;
	const bool narrow = dividend >= INT32_MIN && dividend <= INT32_MAX;
	// A dividend of at most 32 bits either way is divided by the kept divisor's reciprocal
	// (the same quotient, rounded toward 0 like the division).
	const bool negative = dividend < 0;
	const uint64_t magnitude = static_cast<uint64_t>(negative ? -dividend : dividend);
	const bool byReciprocal = magnitude <= UINT32_MAX;
	const uint32_t magnitude32 = static_cast<uint32_t>(magnitude);
	// Adding the whole share is the common case: factor 1.000 leaves it as it is.
	const bool whole = factor.GetRaw() == 1000;
	const int self = GetTag().GetIndex();

	const std::vector<CCountry*>& list = game.GetCountries();
	const size_t count = list.size();
	// Every country's relation threats lie in a small block of their own: fetched a few
	// countries ahead.
	constexpr size_t AHEAD = 8;

	// Without a map nothing is kept: each share is worked out anew.
	if (CMap::GetInstance() == nullptr)
	{
		for (CCountry* country : list)
		{
			if (country == nullptr || country == this)
				continue;
			CDiplomacyStatus* status = country->GetRelation(self);
			if (status == nullptr)
				continue;
			const int64_t divisor = GetThreatDivisor(*origin, country->m_Territory.GetActingCapital());
			const int64_t share = narrow ? int64_t{static_cast<int32_t>(dividend) / static_cast<int32_t>(divisor)}
			                             : dividend / divisor;
			const int64_t added = std::max(share, floor);
			status->AddThreat(whole ? added : Mul(factor.GetRaw(), added));
		}
		return;
	}

	// What the last spread from this origin reached, by place in the list, kept while the
	// origin, the map's geometry and the country tables stay; the places after the last
	// reach nothing (the walk fetches that far ahead).
	using SReach = CCountryThreat::SReach;
	SReach* const reach = m_Threat.GetReach(CMap::GetGeometrySerial(), origin->GetId(), count + AHEAD);
	// Some seat moved since: the places whose country's seat is not the one kept are
	// worked out again below.
	if (m_Threat.HaveSeatsMoved())
	{
		for (size_t at = 0; at < count; ++at)
			if (reach[at].country != list[at] || (list[at] != nullptr && reach[at].seat != list[at]->m_Territory.GetActingCapital()))
				reach[at] = SReach{};
		m_Threat.SetSeatsSeen();
	}

	for (size_t at = 0; at < count; ++at)
	{
		__builtin_prefetch(reach[at + AHEAD].digest);
		CCountry* country = list[at];
		SReach& known = reach[at];
		if (known.country != country) [[unlikely]]
		{
			// This country and an empty place reach nothing.
			known = SReach{};
			known.country = country;
			if (country != nullptr && country != this)
			{
				known.digest = country->GetRelationDigest(self);
				known.seat = country->m_Territory.GetActingCapital();
				known.divisor = static_cast<int32_t>(GetThreatDivisor(*origin, country->m_Territory.GetActingCapital()));
				known.reciprocal = ReciprocalOf(static_cast<uint32_t>(known.divisor));
			}
		}
		SDiplomacyDigest* digest = known.digest;
		if (digest == nullptr)
			continue;
		int64_t share = 0;
		if (byReciprocal) [[likely]]
		{
			const int64_t quotient = DivideByReciprocal(magnitude32, known.reciprocal);
			share = negative ? -quotient : quotient;
		}
		else
			share = dividend / known.divisor;
		const int64_t added = std::max(share, floor);
		digest->AddThreat(whole ? added : Mul(factor.GetRaw(), added));
	}
}

void CCountry::SpreadThreatFrom(const CFixedPoint& amount, const CFixedPoint& factor, const CProvince* origin)
{
	const CCountryGameHooks& game = GetCountryGameHooks();
	if (!game.HasGame() || origin == nullptr)
		return;
	const int64_t spread = GetThreatSpreadAmount(amount);
	const int64_t floor = Mul(spread, 50);

	SThreatFlood& flood = Flood();
	const size_t provinceCount = static_cast<size_t>(CProvince::GetGameProvinceSlotCount());
	if (flood.m_Distance.size() < provinceCount)
		flood.m_Distance.resize(provinceCount);
	std::fill(flood.m_Distance.begin(), flood.m_Distance.begin() + static_cast<std::ptrdiff_t>(provinceCount), UNREACHED);
	const size_t countryCount = CCountryDataBase::GetInstance().GetCount();
	if (flood.m_Reached.size() < countryCount)
		flood.m_Reached.resize(countryCount);
	std::fill(flood.m_Reached.begin(), flood.m_Reached.begin() + static_cast<std::ptrdiff_t>(countryCount), 0);
	if (static_cast<size_t>(GetTag().GetIndex()) < countryCount)
		flood.m_Reached[static_cast<size_t>(GetTag().GetIndex())] = 1;  // never threatens itself
	if (flood.m_Queue.capacity() < provinceCount)
		flood.m_Queue.reserve(provinceCount);
	flood.m_Queue.clear();
	if (static_cast<size_t>(origin->GetId()) >= provinceCount)
		return;

	flood.m_Distance[static_cast<size_t>(origin->GetId())] = 0;
	flood.m_Queue.push_back(origin->GetId());
	for (size_t head = 0; head < flood.m_Queue.size(); ++head)
	{
		const CProvince* province = CProvince::FindGameProvince(flood.m_Queue[head]);
		const CProvinceTemplate* provinceTemplate = province != nullptr ? province->GetTemplate() : nullptr;
		if (provinceTemplate == nullptr)
			continue;
		const int distance = flood.m_Distance[static_cast<size_t>(province->GetId())];
		for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
		{
			const int id = adjacency.province;
			if (id <= 0 || static_cast<size_t>(id) >= provinceCount)
				continue;
			const CProvince* neighbour = CProvince::FindGameProvince(id);
			if (neighbour == nullptr || neighbour->GetTemplate() == nullptr)
				continue;
			const int steps = distance + neighbour->GetTemplate()->GetSizeClass();
			if (steps >= flood.m_Distance[static_cast<size_t>(id)])
				continue;
			const int64_t remaining = std::max(spread - 130 * static_cast<int64_t>(steps), floor);
			const CCountryTag& controller = neighbour->GetController();
			const size_t index = static_cast<size_t>(controller.GetIndex());
			if (!controller.IsNull() && remaining > 0 && index < countryCount && flood.m_Reached[index] == 0)
			{
				if (CCountry* country = controller.GetCountry())
					if (CDiplomacyStatus* status = country->GetRelation(GetTag().GetIndex()))
						status->AddThreat(Mul(factor.GetRaw(), remaining));
				flood.m_Reached[index] = 1;
			}
			flood.m_Distance[static_cast<size_t>(id)] = steps;
			if (remaining > 0 && flood.m_Queue.size() < flood.m_Queue.capacity())
				flood.m_Queue.push_back(id);
		}
	}
}

void CCountry::SpreadStartingThreat()
{
	const CFixedPoint threat = m_Threat.GetStartingThreat();
	if (threat.GetRaw() != 0)
		SpreadThreatFrom(threat, CFixedPoint(1), GetActingCapitalLocation());
}

void CCountry::SpreadAllStartingThreats()
{
	for (CCountry* country : GetCountryGameHooks().GetCountries())
		if (country != nullptr)
			country->SpreadStartingThreat();
}

CFixedPoint CCountry::GetEffectiveNeutrality() const
{
	CFixedPoint neutrality = m_Politics.GetNeutrality();
	if (const CDiplomacyStatus* status = GetRelation(m_Standing.GetHighestThreat().GetIndex()))
		neutrality = neutrality - status->GetThreat();
	return neutrality;
}

void CCountry::AddNeutrality(const CFixedPoint& amount, bool record)
{
	const int64_t raw = std::clamp<int64_t>(int64_t{m_Politics.GetNeutrality().GetRaw()} + amount.GetRaw(), 0, INT32_MAX);
	m_Politics.SetNeutrality(CFixedPoint::FromRaw(static_cast<int32_t>(raw)));
	if (record)
	{
		// The neutrality after the change, as replaying the history sets it.
		GetCountryHistoryHooks().RecordNeutrality(*this, m_Politics.GetNeutrality(), GetCountryEnvironment().GetCurrentDate());
	}
}

CFixedPoint CCountry::GetMaxNeutralityForWarWith(const CCountryTag& targetTag) const
{
	const CDefines* defines = CDefines::GetInstance();
	const CCountry* target = targetTag.GetCountry();
	const CDiplomacyStatus* status = GetRelation(targetTag.GetIndex());
	const CDiplomacyStatus* reverse = target != nullptr ? target->GetRelation(GetTag().GetIndex()) : nullptr;
	int64_t value = 0;
	if (status != nullptr)
		value = std::max<int64_t>(value, status->GetThreat().GetRaw());
	if (reverse != nullptr)
		value = std::max<int64_t>(value, reverse->GetThreat().GetRaw());
	if (status != nullptr && status->HasCasusBelli())
		value += defines->GetDiplomacyValue(CDefines::NEUT_REDUCTION_AT_CLAIMS).GetRaw();
	if (target != nullptr && !AreCapitalsOnSameContinent(*target) && !IsNeighbour(targetTag.GetIndex()))
		value -= defines->GetDiplomacyValue(CDefines::NEUT_INCREASE_DIFF_CONTINENT).GetRaw();
	value += int64_t{GetCountryEnvironment().GetFactionNeutrality(GetFaction())} * 1000;
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX)));
}

bool CCountry::AreCapitalsOnSameContinent(const CCountry& other) const
{
	const CProvince* own = GetCapitalLocation();
	const CProvince* theirs = other.GetCapitalLocation();
	const void* ownContinent = own != nullptr ? static_cast<const void*>(own->GetContinent()) : nullptr;
	const void* theirContinent = theirs != nullptr ? static_cast<const void*>(theirs->GetContinent()) : nullptr;
	return ownContinent == theirContinent;
}

void CCountry::AddNationalUnity(const CFixedPoint& amount)
{
	const int64_t scaled = Mul(amount.GetRaw(), 1000 + GetModifierValue("national_unity_effect").GetRaw());
	const int64_t unity = std::clamp<int64_t>(int64_t{m_Politics.GetNationalUnity().GetRaw()} + scaled, 1000, 100000);
	m_Politics.SetNationalUnity(CFixedPoint::FromRaw(static_cast<int32_t>(unity)));
}
