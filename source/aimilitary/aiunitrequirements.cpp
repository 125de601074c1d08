// The force wishes of a theatre: how many units of each sub-unit type the theatre wants,
// written into its HQ's plan as the minimum forces that production builds from. A
// computer-run theatre works out its air wishes only (CalcAirForceRequirements); a theatre
// of a human-played country works out land, airborne, air and naval wishes together with
// the plan's power values (CalcTheatreForceRequirements). Both post only what changed, and
// every posted wish is at least 0.

#include "aimilitary/aiunit.h"

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "aimilitary/aiunitnavalhelpers.h"
#include "aimilitary/aiunitrequirementsrules.h"
#include "commands/plancommands.h"
#include "economy/convoy.h"
#include "map/areaborder.h"
#include "map/theatre.h"
#include "log/logstream.h"
#include "technology/technologystatus.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace AIUnitNaval;

namespace
{
constexpr int NO_TYPE = -1;
constexpr int MODIFIER_PROVINCE_ECONOMY = 32;
constexpr int PRODUCING_CATEGORY = 3;

// A type key as a template argument, so that each key's string is made once.
template <size_t N>
struct STypeKey
{
	constexpr STypeKey(const char (&key)[N]) { std::copy_n(key, N, text); }
	char text[N];
};

// The index of the sub-unit type of the key; -1 when the data has none.
template <STypeKey key>
int TypeIndex()
{
	static const CString text(key.text);
	const CSubUnitDefinition* definition = CSubUnitDataBase::GetInstance().FindByKey(text);
	return definition != nullptr ? definition->GetIndex() : NO_TYPE;
}

const CSubUnitDefinition* TypeAt(int index)
{
	const CSubUnitDataBase& types = CSubUnitDataBase::GetInstance();
	return index >= 0 && index < types.GetCount() ? &types.Get(index) : nullptr;
}

bool IsAvailable(CCountry& country, int index)
{
	return index >= 0 && country.GetTechnologyStatus().IsSubUnitAvailable(index);
}

// The first type of the list that the country may build; -1 when none.
int FirstAvailable(CCountry& country, std::initializer_list<int> types)
{
	for (int type : types)
		if (IsAvailable(country, type))
			return type;
	return NO_TYPE;
}

void Add(std::vector<int32_t>& wishes, int index, int amount)
{
	if (index >= 0 && static_cast<size_t>(index) < wishes.size())
		wishes[static_cast<size_t>(index)] += amount;
}

int32_t& At(std::vector<int32_t>& wishes, int index)
{
	static int32_t none = 0;
	none = 0;
	return index >= 0 && static_cast<size_t>(index) < wishes.size() ? wishes[static_cast<size_t>(index)] : none;
}

// The transports of the type for the weight; -1 (and a line in the error log, once per
// type) when the data gives the type a capability below one whole unit.
int TransportsFor(int type, float weight, bool nearest, bool& logged)
{
	const CSubUnitDefinition* definition = TypeAt(type);
	const int32_t capability = definition != nullptr ? definition->GetTransportCapability().GetRaw() : 0;
	const int transports = ForceWishRules::TransportsFor(weight, capability, nearest);
	if (transports < 0 && !logged)
	{
		logged = true;
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Sub-unit type \""
		                                 << (definition != nullptr ? definition->GetKey().GetCharPtr() : "?")
		                                 << "\" carries less than one unit of weight; no wish for it\n";
	}
	return transports;
}

bool s_TransportPlaneLogged = false;
bool s_TransportShipLogged = false;

// The two economic values of a bombing target, in whole units.
float BombingValue(CProvince& province)
{
	return static_cast<float>(province.GetLocalModifierValue(MODIFIER_PROVINCE_ECONOMY).GetRaw() +
	                          province.GetCurrentProducing().Get(PRODUCING_CATEGORY).GetRaw()) /
	       1000.0f;
}

float StrategicBomberWish(const CList<CProvince*>& targets, bool hasOpsArea)
{
	float sum = 0.0f;
	for (CProvince* target : targets)
		if (target != nullptr)
			sum += BombingValue(*target);
	float wish = sum / 300.0f;
	if (hasOpsArea)
		wish *= 0.5f;
	return wish;
}

// The fleet of the id while it exists.
CUnit* FleetOf(const CID& id)
{
	if (id.IsNull())
		return nullptr;
	CUnit* unit = dynamic_cast<CUnit*>(FindObjectById(id));
	return unit != nullptr && unit->IsNavy() ? unit : nullptr;
}

bool IsKey(const CSubUnitDefinition& definition, int index)
{
	return index >= 0 && definition.GetIndex() == index;
}
} // namespace

bool CAIUnit::PostForceWishes(CUnit* hq)
{
	ForceWishRules::ClampAtZero(m_ForceWishes);
	if (hq == nullptr || hq->GetPlan().GetMin() == m_ForceWishes)
		return false;
	Post(new CSetPlanForcesCommand(hq, m_ForceWishes));
	return true;
}

void CAIUnit::CalcAirForceRequirements()
{
	CUnit* hq = GetUnit();
	CCountry* country = GetCountry();
	if (hq == nullptr || country == nullptr)
		return;
	const int transportPlane = TypeIndex<"transport_plane">();
	const int tactical = TypeIndex<"tactical_bomber">();
	const int cas = TypeIndex<"cas">();
	const int strategic = TypeIndex<"strategic_bomber">();
	const int navalBomber = TypeIndex<"naval_bomber">();
	const int multiRole = TypeIndex<"multi_role">();
	const int interceptor = TypeIndex<"interceptor">();
	const int heavyCruiser = TypeIndex<"heavy_cruiser">();
	const int submarine = TypeIndex<"submarine">();
	const int transportShip = TypeIndex<"transport_ship">();

	// 1.
	int subUnits = 0;
	for (const CArmy* army : m_Armies)
		if (army != nullptr)
			subUnits += army->GetSubUnitCount();
	const int extra = 3 * m_TheirPower + m_ExtraDivisions;
	m_ForceWishes.assign(static_cast<size_t>(CSubUnitDataBase::GetInstance().GetCount()), 0);

	// 2. Transport planes for the airborne armies' weight.
	int planes = 0;
	if (!m_AirborneArmies.IsEmpty() && IsAvailable(*country, transportPlane))
	{
		float weight = 0.0f;
		for (const CArmy* army : m_AirborneArmies)
			if (army != nullptr)
				weight += static_cast<float>(army->GetTransportWeight().GetRaw()) / 1000.0f;
		planes = std::max(0, TransportsFor(transportPlane, weight, true, s_TransportPlaneLogged));
		Add(m_ForceWishes, transportPlane, planes);
	}

	// 3. Close support.
	const int closeSupport = IsAvailable(*country, tactical) ? tactical : cas;
	int support = 0;
	if (IsAvailable(*country, closeSupport))
	{
		support = (subUnits + extra) / 40;
		Add(m_ForceWishes, closeSupport, support);
	}

	// 4. Strategic bombers.
	if (IsAvailable(*country, strategic))
	{
		const float bombers = StrategicBomberWish(m_StrategicTargets, !m_OpsAreaProvinces.IsEmpty());
		if (bombers > 0.0f)
			Add(m_ForceWishes, strategic, ForceWishRules::Round(bombers));
	}

	// 5. The naval threat of the watched fleets less the strength of our side's.
	m_NavalTargets.RemoveAll();
	float naval = 0.0f;
	// Adds the naval value of every ship of the fleet, ship by ship: a watched (enemy)
	// fleet's raises the threat, an allied one's lowers it.
	const auto addShips = [&](const CUnit& fleet, bool watched) {
		for (const CSubUnit* ship : fleet)
			if (ship != nullptr)
			{
				const CSubUnitDefinition& type = ship->GetDefinition();
				naval += ForceWishRules::ShipThreat(IsKey(type, heavyCruiser), type.IsCapital(), IsKey(type, submarine),
				                                    IsKey(type, transportShip), watched)
				             .m_Naval;
			}
	};
	for (const CID& id : m_FleetWatchList)
		if (CUnit* fleet = FleetOf(id))
		{
			addShips(*fleet, true);
			if (CProvince* location = LocationOf(fleet))
				m_NavalTargets.AddTail(location);
		}
	for (const CID& id : m_AlliedFleetList)
		if (CUnit* fleet = FleetOf(id))
			addShips(*fleet, false);

	// 6.-8.
	if (IsAvailable(*country, navalBomber))
		At(m_ForceWishes, navalBomber) = ForceWishRules::Round(naval);
	if (IsAvailable(*country, multiRole))
		Add(m_ForceWishes, multiRole,
		    ForceWishRules::Round(0.5f * static_cast<float>(support) + 0.5f * naval + 0.5f * static_cast<float>(planes)));
	if (IsAvailable(*country, interceptor))
		Add(m_ForceWishes, interceptor, (subUnits + extra) / 40);

	// 9.
	PostForceWishes(hq);
}

void CAIUnit::CalcTheatreForceRequirements()
{
	CTheatre* theatre = GetTopUnit();
	CUnit* hq = GetUnit();
	CCountry* country = GetCountry();
	if (theatre == nullptr || hq == nullptr || country == nullptr)
		return;
	const CSubUnitDataBase& types = CSubUnitDataBase::GetInstance();
	const int infantry = TypeIndex<"infantry_brigade">();
	const int motorized = TypeIndex<"motorized_brigade">();
	const int mechanized = TypeIndex<"mechanized_brigade">();
	const int bergsjaeger = TypeIndex<"bergsjaeger_brigade">();
	const int marine = TypeIndex<"marine_brigade">();
	const int paratrooper = TypeIndex<"paratrooper_brigade">();
	const int armour = TypeIndex<"armor_brigade">();
	const int lightArmour = TypeIndex<"light_armor_brigade">();
	const int tactical = TypeIndex<"tactical_bomber">();
	const int cas = TypeIndex<"cas">();
	const int strategic = TypeIndex<"strategic_bomber">();
	const int navalBomber = TypeIndex<"naval_bomber">();
	const int interceptor = TypeIndex<"interceptor">();
	const int multiRole = TypeIndex<"multi_role">();
	const int transportPlane = TypeIndex<"transport_plane">();
	const int transportShip = TypeIndex<"transport_ship">();
	const int submarine = TypeIndex<"submarine">();
	const int nuclearSubmarine = TypeIndex<"nuclear_submarine">();
	const int battleship = TypeIndex<"battleship">();
	const int heavyCruiser = TypeIndex<"heavy_cruiser">();
	const int lightCruiser = TypeIndex<"light_cruiser">();
	const int destroyer = TypeIndex<"destroyer">();
	const int carrier = TypeIndex<"carrier">();
	const auto available = [&](int type) { return IsAvailable(*country, type); };

	// 1. Factors.
	const CAIStrategy& strategy = country->GetAIStrategy();
	const float landFactor = ForceWishRules::LandFactor(strategy.GetNavalShare().GetRaw());
	const float armourBias = static_cast<float>(strategy.GetArmourBias().GetRaw()) / 1000.0f;

	// 2. Land total.
	int theirPower = 0;
	const int need = CalcTheirPower(theirPower);
	const int total = ForceWishRules::Round(static_cast<float>(need) * landFactor * 3.0f) + m_ExtraDivisions;
	int brigades = 0;
	int64_t ourPower = 0;
	for (const CArmy* army : m_Armies)
		if (army != nullptr)
		{
			brigades += army->GetSubUnitCount();
			ourPower += army->GetCombatValue().GetRaw();
		}

	// 3. Terrain.
	int mountain = 0;
	int plains = 0;
	CountTerrainTypes(m_OpsAreaProvinces, &mountain, &plains);
	CountTerrainTypes(m_BorderProvinces, &mountain, &plains);
	int provinces = m_OpsAreaProvinces.GetSize() + m_BorderProvinces.GetSize();
	if (provinces < 1)
		for (const CAreaBorder* front : theatre->GetFronts())
			if (front != nullptr)
			{
				CountTerrainTypes(*front, &mountain, &plains);
				provinces += front->GetSize();
			}
	if (provinces < 1)
		return;
	m_ForceWishes.assign(static_cast<size_t>(types.GetCount()), 0);

	// 4.-5. Land shares and types.
	const bool losingMoney = (country->GetDailyIncome(1) - country->GetDailyExpense(1)).GetRaw() < 0 && country->IsAtWar();
	const ForceWishRules::SLandShares shares =
	    ForceWishRules::SplitLandDivisions(total, mountain, plains, provinces, armourBias, losingMoney);
	const int mountainType = available(bergsjaeger) ? bergsjaeger : infantry;
	const int armourType = available(armour) ? armour : lightArmour;
	const int mobileType = available(mechanized) ? mechanized : available(motorized) ? motorized : infantry;
	Add(m_ForceWishes, mountainType, shares.m_Mountain);
	Add(m_ForceWishes, available(armourType) ? armourType : mobileType, shares.m_Armour);
	Add(m_ForceWishes, mobileType, shares.m_Armour);
	Add(m_ForceWishes, infantry, shares.m_Infantry);

	// 6. Airborne and marines, from the theatre of the acting capital.
	const CProvince* capital = country->GetActingCapitalLocation();
	const bool capitalHere = capital != nullptr && capital->GetTheatre() == GetRootTheatreId();
	const CList<CObjective>& objectives = hq->GetPlan().GetObjectives();
	if (country->GetIC() > 49 && capitalHere)
	{
		const COwnerArea* capitalArea = capital->GetOwnerArea();
		int score = 0;
		for (const CObjective& objective : objectives)
		{
			const CProvince* target = Province(objective.GetProvince());
			const COwnerArea* area = AreaOf(target);
			if (target == nullptr || !target->HasController() || !country->IsEnemy(target->GetController()))
				continue;
			if (area != nullptr && capitalArea != nullptr && area->FindNeighbour(capitalArea) != nullptr)
				continue;
			++score;
			if (area != nullptr && area->GetProvinceCount() > 5)
				++score;
			if (area != nullptr && area->GetProvinceCount() > 10)
				++score;
		}
		const int airborne = ForceWishRules::AirborneDivisions(score, country->GetIC());
		const int half = airborne / 2;
		if (available(paratrooper) && available(transportPlane))
			Add(m_ForceWishes, paratrooper, airborne - half);
		if (available(marine))
			At(m_ForceWishes, marine) = std::max(half, theatre->GetAreas().GetSize() - 1);
	}

	// 7. Transport planes for the paratroopers.
	int planes = 0;
	if (available(transportPlane))
	{
		float weight = 0.0f;
		for (const CArmy* army : m_Armies)
		{
			if (army == nullptr)
				continue;
			bool holdsParatroopers = false;
			for (const CSubUnit* brigade : *army)
				holdsParatroopers = holdsParatroopers || (brigade != nullptr && IsKey(brigade->GetDefinition(), paratrooper));
			if (holdsParatroopers)
				weight += static_cast<float>(army->GetTransportWeight().GetRaw() / 1000);
		}
		if (const CSubUnitDefinition* drop = TypeAt(paratrooper))
			weight = std::max(weight, static_cast<float>(drop->GetTransportWeight().GetRaw() / 1000) *
			                              static_cast<float>(At(m_ForceWishes, paratrooper)));
		if (weight > 0.0f)
		{
			planes = std::max(0, TransportsFor(transportPlane, weight, false, s_TransportPlaneLogged));
			Add(m_ForceWishes, transportPlane, planes);
		}
	}

	// 8. Air.
	if (available(strategic))
	{
		const float bombers = StrategicBomberWish(m_StrategicTargets, !m_OpsAreaProvinces.IsEmpty());
		if (bombers > 0.0f)
			Add(m_ForceWishes, strategic, ForceWishRules::Round(bombers));
	}
	const int closeSupport = available(tactical) ? tactical : cas;
	int support = 0;
	if (available(closeSupport))
	{
		support = (brigades + total) / 40;
		Add(m_ForceWishes, closeSupport, support);
	}
	const int subType = available(nuclearSubmarine) ? nuclearSubmarine : submarine;
	if (available(subType))
		Add(m_ForceWishes, subType, m_ExtraSubmarines);

	// 9. Transport ships for the enemy-held objectives (the strategy keeps no per-area
	// transport value, so areas without an invasion value add nothing).
	if (transportShip >= 0)
	{
		float invasion = 0.0f;
		std::vector<const COwnerArea*>& seen = m_SeenAreas;
		seen.clear();
		for (const CObjective& objective : objectives)
		{
			const CProvince* target = Province(objective.GetProvince());
			const COwnerArea* area = AreaOf(target);
			if (target == nullptr || !IsRealArea(area) || !target->HasController() ||
			    !country->IsEnemy(target->GetController()) || std::find(seen.begin(), seen.end(), area) != seen.end())
				continue;
			seen.push_back(area);
			if (objective.GetInvasion() > 0)
				invasion += static_cast<float>(objective.GetInvasion());
		}
		const CSubUnitDefinition* foot = TypeAt(infantry);
		float weight = foot != nullptr ? static_cast<float>(foot->GetTransportWeight().GetRaw() / 1000) * invasion * 4.0f
		                               : 0.0f;
		weight = std::max(weight, static_cast<float>(m_TransportWeightNeeded));
		const int ships = TransportsFor(transportShip, weight, false, s_TransportShipLogged);
		if (ships >= 0)
		{
			int ports = 0;
			for (const COwnerArea* area : theatre->GetAreas())
				if (area != nullptr && !area->GetNavalBases().IsEmpty())
					++ports;
			Add(m_ForceWishes, transportShip, std::max(ports - 1, ships) + m_ExtraTransports);
		}
	}

	// 10. Escorts against the watched fleets, less what our side's fleets bring.
	const int cruiser = available(heavyCruiser) ? heavyCruiser : lightCruiser;
	const int capitalShip = FirstAvailable(*country, {battleship, heavyCruiser, lightCruiser});
	const bool destroyers = available(destroyer);
	m_NavalTargets.RemoveAll();
	float naval = 0.0f;
	const auto weigh = [&](const CList<CID>& fleets, bool enemy) {
		for (const CID& id : fleets)
		{
			CUnit* fleet = FleetOf(id);
			if (fleet == nullptr)
				continue;
			for (const CSubUnit* ship : *fleet)
			{
				if (ship == nullptr)
					continue;
				const CSubUnitDefinition& type = ship->GetDefinition();
				const bool sub = IsKey(type, submarine) || IsKey(type, nuclearSubmarine);
				const ForceWishRules::SShipThreat threat = ForceWishRules::ShipThreat(
				    IsKey(type, heavyCruiser), type.IsCapital(), sub, IsKey(type, transportShip), enemy);
				naval += threat.m_Naval;
				const int sign = enemy ? 1 : -1;
				if (threat.m_Wish == ForceWishRules::WISH_CRUISER)
					Add(m_ForceWishes, cruiser, sign);
				else if (threat.m_Wish == ForceWishRules::WISH_CAPITAL)
					Add(m_ForceWishes, capitalShip, sign);
				else if (threat.m_Wish == ForceWishRules::WISH_DESTROYER && (destroyers || !enemy))
					Add(m_ForceWishes, destroyer, sign);
			}
			if (enemy)
				if (CProvince* location = LocationOf(fleet))
					m_NavalTargets.AddTail(location);
		}
	};
	weigh(m_FleetWatchList, true);
	weigh(m_AlliedFleetList, false);
	At(m_ForceWishes, destroyer) =
	    std::max(At(m_ForceWishes, destroyer) / 2, At(m_ForceWishes, transportShip) / 3 + At(m_ForceWishes, capitalShip));
	if (available(navalBomber))
		At(m_ForceWishes, navalBomber) = ForceWishRules::Round(naval);

	// 11. Convoy escorts from the capital's theatre, then fighters.
	if (capitalHere)
	{
		int convoyShips = 0;
		for (const CConvoy* convoy : country->GetConvoys())
			if (convoy != nullptr)
				convoyShips += convoy->CalculateDesiredTransports();
		const auto raise = [&](int type, int wish) { At(m_ForceWishes, type) = std::max(At(m_ForceWishes, type), wish); };
		raise(destroyer, convoyShips / 20);
		raise(lightCruiser, convoyShips / 35);
		raise(cruiser, convoyShips / 50);
		raise(capitalShip, convoyShips / 100);
		if (available(carrier))
			raise(carrier, convoyShips / 200);
	}
	if (available(multiRole))
		Add(m_ForceWishes, multiRole,
		    ForceWishRules::Round((static_cast<float>(support) + naval + static_cast<float>(planes)) * 0.5f));
	if (available(interceptor))
		Add(m_ForceWishes, interceptor, (brigades + total) / 40);

	// 12.
	if (PostForceWishes(hq))
		Post(new CSetPlanAttributesCommand(
		    hq, true, CSetPlanAttributesCommand::KEEP_LAND_STANCE, CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE,
		    CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE,
		    CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(ourPower, 0, INT32_MAX))),
		    CFixedPoint::FromRaw(theirPower)));
}
