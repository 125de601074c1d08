// Intel levels: how well every country sees every province. The full recomputation
// runs once a day (and when something asks for it); between days the end of every tick
// raises the levels around the provinces the tick changed. All arithmetic is integer or
// fixed point in thousandths, so every machine computes the same levels.

#include "gamestate/currentgamestate.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "defs/countrylookup.h"
#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "orders/navalmissions.h"
#include "orders/order.h"
#include "politics/faction.h"
#include "technology/techstatistics.h"
#include "units/unit.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace
{
constexpr int FULL_SIGHT = 9;
constexpr int BORDER_SIGHT = 3;
constexpr int SEA_PRESENCE = 2;
constexpr int LAND_COMBAT = 1;
// Fixed-point factors of the computation, in thousandths.
constexpr int64_t UNIT_INTEL_SCALE = 10000;
constexpr int64_t LISTENING_SCALE = 10000;
constexpr int64_t RADAR_INNER_RANGE = 250000;
constexpr int64_t RADAR_OUTER_RANGE = 350000;
constexpr int64_t ONE = 1000;

using ProvinceLand::IsLandUnlessSea;

using CountryTags::CountryOf;

CFixedPoint TechValue(const CCountry* country, ETechStatistic statistic)
{
	return country != nullptr ? country->GetTechStatistics().GetStatistic(statistic) : CFixedPoint();
}

// The countries a country shares its intel with: its bloc (allies, the countries in a
// vassal relation with it and the members of its faction), as its recalculation keeps it.
const CList<CCountryTag>* SharersOf(const CCountry* country)
{
	return country != nullptr ? &country->GetFriends() : nullptr;
}

// A patrol order is on its station while it shadows a fleet: its country then sees the
// sea where the patrol stands (and the shadowed fleet with it) in full.
bool IsPatrolOnStation(const CUnit& unit)
{
	static const int patrol = GetOrAddKeywordId("patrol");
	const COrder* order = unit.GetOrder();
	if (order == nullptr || !order->IsReal() || order->GetOrderType() != patrol)
		return false;
	const auto* mission = dynamic_cast<const CPatrolOrder*>(order);
	return mission != nullptr && mission->GetShadowedFleet() != nullptr;
}

// The level a country's unit gives it in the land neighbours of the unit's province: by
// how far the country's decryption passes the neighbour's controller's encryption. The
// full recomputation scales the margin; the end-of-tick update only tells the sides.
int NeighbourMargin(const CFixedPoint& decryption, const CFixedPoint& encryption, bool full)
{
	const int64_t d = decryption.GetRaw();
	const int64_t e = encryption.GetRaw();
	if (e < d)
	{
		if (!full)
			return 2;
		const int64_t f = (d - e) * UNIT_INTEL_SCALE / ONE;
		if (f <= ONE)
			return 2;
		const int64_t k = f / ONE + 1;
		return k > 255 ? 255 : static_cast<int>(k);
	}
	return d == e ? 1 : 0;
}

// The listening margin m of a country with the given decryption against a controller's
// encryption: -1 below, 0 equal, else the scaled margin (at least 1).
int ListeningMargin(const CFixedPoint& decryption, const CFixedPoint& encryption)
{
	const int64_t b = decryption.GetRaw();
	const int64_t u = encryption.GetRaw();
	if (b < u)
		return -1;
	if (b == u)
		return 0;
	const int64_t m = (b - u) * LISTENING_SCALE / ONE;
	if (m <= ONE)
		return 1;
	const int64_t whole = m / ONE;
	return whole > 255 ? 255 : static_cast<int>(whole);
}

// What a pass reads again and again, taken once per pass: every country's sharers as
// indices (the lists are linked nodes, walked for each province and each neighbour
// otherwise), every country's encryption, and for the full recomputation whether each
// province is land (read for every neighbour of every province). Kept between passes,
// so that a pass allocates nothing once the vectors have their size.
struct SIntelScratch
{
	std::vector<int> sharerFirst;   // by country index; -1 until the country's list is read
	std::vector<int> sharerCount;
	std::vector<int> sharerIds;
	std::vector<CFixedPoint> encryption;   // by country index
	std::vector<uint8_t> encryptionRead;
	std::vector<uint8_t> land;   // by province id, the full recomputation only

	void Start(int countries)
	{
		sharerFirst.assign(static_cast<size_t>(countries), -1);
		sharerCount.assign(static_cast<size_t>(countries), 0);
		sharerIds.clear();
		encryption.assign(static_cast<size_t>(countries), CFixedPoint());
		encryptionRead.assign(static_cast<size_t>(countries), 0);
	}
};

SIntelScratch& Scratch()
{
	thread_local SIntelScratch scratch;
	return scratch;
}

// One pass over provinces: the full recomputation (levels of step a are set) or the
// end-of-tick update (levels only raised, the neighbour margin unscaled). The land table,
// when given, answers IsLand by province id.
class CIntelPass
{
public:
	CIntelPass(const CGameState& state, const std::vector<uint8_t>& shownTo, bool full, SIntelScratch& scratch,
	           const std::vector<uint8_t>* land)
		: m_State(state), m_ShownTo(shownTo), m_Full(full), m_Scratch(scratch), m_pLand(land)
	{
		m_Scratch.Start(CCountryDataBase::GetInstance().GetCount());
	}

	// The sharers' indices of the country at the index (the controller of a province).
	std::pair<const int*, int> Sharers(int index, const CCountry* country) const
	{
		// The country's list read into the end of the table: its first place there.
		const auto append = [&] {
			const int first = static_cast<int>(m_Scratch.sharerIds.size());
			if (const CList<CCountryTag>* sharers = SharersOf(country))
				for (const CCountryTag& sharer : *sharers)
					m_Scratch.sharerIds.push_back(sharer.GetIndex());
			return first;
		};
		if (index < 0 || static_cast<size_t>(index) >= m_Scratch.sharerFirst.size())
		{
			// Outside the database: read each time.
			const int first = append();
			return {m_Scratch.sharerIds.data() + first, static_cast<int>(m_Scratch.sharerIds.size()) - first};
		}
		const auto at = static_cast<size_t>(index);
		if (m_Scratch.sharerFirst[at] < 0)
		{
			m_Scratch.sharerFirst[at] = append();
			m_Scratch.sharerCount[at] = static_cast<int>(m_Scratch.sharerIds.size()) - m_Scratch.sharerFirst[at];
		}
		return {m_Scratch.sharerIds.data() + m_Scratch.sharerFirst[at], m_Scratch.sharerCount[at]};
	}

	// The encryption of a province's controller.
	CFixedPoint Encryption(const CCountryTag& controller) const
	{
		const int index = controller.GetIndex();
		if (index < 0 || static_cast<size_t>(index) >= m_Scratch.encryption.size())
			return TechValue(CountryOf(controller), TECH_ENCRYPTION);
		const auto at = static_cast<size_t>(index);
		if (!m_Scratch.encryptionRead[at])
		{
			m_Scratch.encryption[at] = TechValue(CountryOf(controller), TECH_ENCRYPTION);
			m_Scratch.encryptionRead[at] = 1;
		}
		return m_Scratch.encryption[at];
	}

	// The land neighbour of the province with the id, or null.
	CProvince* LandNeighbour(int id) const
	{
		if (m_pLand != nullptr)
		{
			if (static_cast<size_t>(id) >= m_pLand->size() || !(*m_pLand)[static_cast<size_t>(id)])
				return nullptr;
			return m_State.GetProvince(id);
		}
		CProvince* neighbour = m_State.GetProvince(id);
		return neighbour != nullptr && IsLandUnlessSea(*neighbour) ? neighbour : nullptr;
	}

	bool IsShown(int countryIndex) const
	{
		return countryIndex >= 0 && countryIndex < static_cast<int>(m_ShownTo.size()) &&
		       m_ShownTo[static_cast<size_t>(countryIndex)] != 0;
	}

	void Raise(CProvince& province, int countryIndex, int level) const
	{
		province.RaiseIntelLevel(countryIndex, level);
		if (IsShown(countryIndex))
			province.RaiseDisplayedIntel(level);
	}

	// The controller, the bordering land and the units of the province.
	void Province(CProvince& province) const
	{
		const CCountryTag& controllerTag = province.GetController();
		const int controller = controllerTag.IsNull() ? -1 : controllerTag.GetIndex();
		const CProvinceTemplate* provinceTemplate = province.GetTemplate();

		if (controller > 0)
		{
			const auto [sharers, sharerCount] = Sharers(controller, CountryOf(controllerTag));
			// a. The controller and those it shares with see the province fully.
			if (m_Full)
				province.SetIntelLevel(controller, FULL_SIGHT);
			else
				province.RaiseIntelLevel(controller, FULL_SIGHT);
			if (IsShown(controller))
				province.RaiseDisplayedIntel(FULL_SIGHT);
			for (int at = 0; at < sharerCount; ++at)
			{
				if (m_Full)
					province.SetIntelLevel(sharers[at], FULL_SIGHT);
				else
					province.RaiseIntelLevel(sharers[at], FULL_SIGHT);
			}

			// b. They see that something is there across the border.
			if (provinceTemplate != nullptr)
				for (const SAdjacency& entry : provinceTemplate->GetAdjacencies())
				{
					CProvince* neighbour = LandNeighbour(entry.province);
					if (neighbour == nullptr)
						continue;
					Raise(*neighbour, controller, BORDER_SIGHT);
					for (int at = 0; at < sharerCount; ++at)
						Raise(*neighbour, sharers[at], BORDER_SIGHT);
				}
		}

		// c. Foreign units see where they stand and listen into the land around it.
		const bool land = IsLandUnlessSea(province);
		int lastOwner = -1;
		for (const CUnit* unit : province.GetUnits())
		{
			if (unit == nullptr || unit->GetOwner().IsNull())
				continue;
			const int owner = unit->GetOwner().GetIndex();
			if (owner == controller)
				continue;
			if (land || province.HasCombatOfType(LAND_COMBAT) || IsPatrolOnStation(*unit))
				province.RaiseIntelLevel(owner, FULL_SIGHT);
			else
				province.RaiseIntelLevel(owner, SEA_PRESENCE);
			if (IsShown(owner))
				province.RaiseDisplayedIntel(FULL_SIGHT);
			// The neighbour rule depends only on the owner: once per run of its units.
			if (owner == lastOwner || provinceTemplate == nullptr)
				continue;
			lastOwner = owner;
			const CFixedPoint decryption = TechValue(CountryOf(unit->GetOwner()), TECH_DECRYPTION);
			for (const SAdjacency& entry : provinceTemplate->GetAdjacencies())
			{
				CProvince* neighbour = LandNeighbour(entry.province);
				if (neighbour == nullptr)
					continue;
				const CFixedPoint encryption = Encryption(neighbour->GetController());
				Raise(*neighbour, owner, NeighbourMargin(decryption, encryption, m_Full) + 2);
			}
		}
	}

	// d. The listening countries hear the province through their radar provinces.
	void Listen(CProvince& province, const std::vector<int>& listeners,
	            const std::vector<CFixedPoint>& decryptions) const
	{
		const CDefines* defines = CDefines::GetInstance();
		const CFixedPoint factor = defines != nullptr ? defines->GetMilitaryValue(CDefines::RADAR_RANGE) : CFixedPoint();
		const int64_t detection = (province.GetRadioStrength() * factor).GetRaw();
		const CFixedPoint encryption = TechValue(CountryOf(province.GetController()), TECH_ENCRYPTION);
		for (size_t at = 0; at < listeners.size(); ++at)
		{
			const int listener = listeners[at];
			const int margin = ListeningMargin(decryptions[at], encryption);
			if (province.GetIntelLevel(listener) >= margin + 2)
				continue;
			const CCountry* country = CountryOf(CCountryDataBase::GetInstance().GetTag(listener));
			if (country == nullptr)
				continue;
			for (const int radarId : country->GetRadarProvinces())
			{
				const CProvince* radar = m_State.GetProvince(radarId);
				if (radar == nullptr || radar->GetRadarLevel() <= 0)
					continue;
				const int64_t strength = static_cast<int64_t>(radar->GetRadarLevel()) * detection / ONE;
				const int64_t outer = RADAR_OUTER_RANGE * strength / ONE / ONE;
				const int64_t inner = RADAR_INNER_RANGE * strength / ONE / ONE;
				// Sixteen times the squared distance, the short way round the map.
				const int64_t squared = static_cast<uint32_t>(province.GetSquaredDistanceToId(radarId));
				if (squared >= outer * outer)
					continue;
				if (squared < inner * inner)
				{
					Raise(province, listener, margin + 2);
					break;
				}
				Raise(province, listener, margin + 1);
			}
		}
	}

private:
	const CGameState& m_State;
	const std::vector<uint8_t>& m_ShownTo;
	bool m_Full;
	SIntelScratch& m_Scratch;
	const std::vector<uint8_t>* m_pLand;
};

}  // namespace

void CGameState::FillShownToPlayer(int countries, std::vector<uint8_t>& shownTo) const
{
	shownTo.assign(static_cast<size_t>(std::max(countries, 0)), 0);
	if (m_PlayerTag.IsNull())
		return;
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 1; index < countries; ++index)
		shownTo[static_cast<size_t>(index)] = SharesIntel(database.GetTag(index), m_PlayerTag) ? 1 : 0;
}

bool CGameState::SharesIntel(const CCountryTag& a, const CCountryTag& b) const
{
	if (a.IsNull() || b.IsNull())
		return false;
	if (a.GetIndex() == b.GetIndex())
		return true;
	const CCountry* first = CountryOf(a);
	const CCountry* second = CountryOf(b);
	if (first == nullptr || second == nullptr)
		return false;
	const CFaction* faction = first->GetFaction();
	if (faction != nullptr && faction->IsValid() && faction == second->GetFaction())
		return true;
	const CDiplomacyStatus* status = first->GetRelation(b.GetIndex());
	return status != nullptr && status->HasAlliance();
}

void CGameState::RecalculateIntel()
{
	const int countries = CCountryDataBase::GetInstance().GetCount();
	const bool fog = CProvince::IsFogOfWarOn();
	// 1. Nothing seen (everything while the fog of war is off), nothing shown; whether
	// each province is land, for the neighbour walks.
	SIntelScratch& scratch = Scratch();
	scratch.land.assign(m_Provinces.size(), 0);
	for (size_t id = 0; id < m_Provinces.size(); ++id)
		if (CProvince* province = m_Provinces[id])
		{
			province->FillIntel(countries, fog ? 0 : FULL_SIGHT);
			province->ResetDisplayedIntel();
			scratch.land[id] = IsLandUnlessSea(*province) ? 1 : 0;
		}
	// 2. Without the fog of war every country sees everything.
	if (!fog)
	{
		for (CProvince* province : m_Provinces)
			if (province != nullptr)
				province->RaiseDisplayedIntel(FULL_SIGHT);
		return;
	}

	FillShownToPlayer(countries, m_IntelShownTo);
	m_IntelListeners.clear();
	m_IntelListenerDecryption.clear();
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 1; index < countries; ++index)
	{
		const CCountry* country = CountryOf(database.GetTag(index));
		if (country != nullptr && country->GetTechStatistics().HasListeningStation())
		{
			m_IntelListeners.push_back(index);
			m_IntelListenerDecryption.push_back(TechValue(country, TECH_DECRYPTION));
		}
	}

	// 3. Every province in id order.
	const CIntelPass pass(*this, m_IntelShownTo, true, scratch, &scratch.land);
	for (CProvince* province : m_Provinces)
		if (province != nullptr && province->GetId() > 0)
		{
			pass.Province(*province);
			if (!m_IntelListeners.empty())
				pass.Listen(*province, m_IntelListeners, m_IntelListenerDecryption);
		}
	// 4. The map refreshes every province whose displayed level is marked dirty.
}

void CGameState::UpdateIntel(const std::vector<int>& list)
{
	if (!list.empty() && list.front() == -1)
	{
		RecalculateIntel();
		return;
	}
	// Without the fog of war every level is full already.
	if (list.empty() || !CProvince::IsFogOfWarOn())
		return;
	FillShownToPlayer(CCountryDataBase::GetInstance().GetCount(), m_IntelShownTo);
	const CIntelPass pass(*this, m_IntelShownTo, false, Scratch(), nullptr);
	for (const int id : list)
	{
		if (id < 0)
			break;
		if (CProvince* province = GetProvince(id); province != nullptr && id > 0)
			pass.Province(*province);
	}
}

void CGameState::UpdateUnitIntel()
{
	CUnit::SVisibilityWalk walk;
	for (CCountry* country : m_Countries)
		if (country != nullptr && country->Exists())
			country->ForEachOwnUnit([&walk](CUnit& unit) { unit.UpdateVisibility(walk); });
}

void CCurrentGameState::QueueIntelRefresh(int provinceId)
{
	if (provinceId > 0)
		m_IntelRefresh.push_back(provinceId);
	else if (provinceId == -1 && (m_IntelRefresh.empty() || m_IntelRefresh.front() != -1))
		m_IntelRefresh.insert(m_IntelRefresh.begin(), -1);
}
