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
#include "country/convoy.h"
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
	Post(std::make_unique<CSetPlanForcesCommand>(hq, m_ForceWishes));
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

namespace
{
// The sub-unit types a theatre's wishes name (-1 for a type the data lacks).
struct SWishTypes
{
	int infantry = TypeIndex<"infantry_brigade">();
	int motorized = TypeIndex<"motorized_brigade">();
	int mechanized = TypeIndex<"mechanized_brigade">();
	int bergsjaeger = TypeIndex<"bergsjaeger_brigade">();
	int marine = TypeIndex<"marine_brigade">();
	int paratrooper = TypeIndex<"paratrooper_brigade">();
	int armour = TypeIndex<"armor_brigade">();
	int lightArmour = TypeIndex<"light_armor_brigade">();
	int tactical = TypeIndex<"tactical_bomber">();
	int cas = TypeIndex<"cas">();
	int strategic = TypeIndex<"strategic_bomber">();
	int navalBomber = TypeIndex<"naval_bomber">();
	int interceptor = TypeIndex<"interceptor">();
	int multiRole = TypeIndex<"multi_role">();
	int transportPlane = TypeIndex<"transport_plane">();
	int transportShip = TypeIndex<"transport_ship">();
	int submarine = TypeIndex<"submarine">();
	int nuclearSubmarine = TypeIndex<"nuclear_submarine">();
	int battleship = TypeIndex<"battleship">();
	int heavyCruiser = TypeIndex<"heavy_cruiser">();
	int lightCruiser = TypeIndex<"light_cruiser">();
	int destroyer = TypeIndex<"destroyer">();
	int carrier = TypeIndex<"carrier">();
};
} // namespace

// What the theatre's wish steps share: the theatre, its HQ and country, the types, the
// land total and our land forces, and what the earlier steps wished for that later ones
// build on.
struct CAIUnit::STheatreWishes
{
	CTheatre& theatre;
	CUnit& hq;
	CCountry& country;
	SWishTypes types{};
	// The land divisions wished for, and the brigades and power our armies have.
	int total = 0;
	int brigades = 0;
	int64_t ourPower = 0;
	// The acting capital lies in this theatre.
	bool capitalHere = false;
	int planes = 0;
	int support = 0;
	float naval = 0.0f;

	bool Available(int type) const { return IsAvailable(country, type); }
};

void CAIUnit::CalcTheatreForceRequirements()
{
	CTheatre* theatre = GetTopUnit();
	CUnit* hq = GetUnit();
	CCountry* country = GetCountry();
	if (theatre == nullptr || hq == nullptr || country == nullptr)
		return;
	STheatreWishes wishes{*theatre, *hq, *country};

	// Factors.
	const CAIStrategy& strategy = country->GetAIStrategy();
	const float landFactor = ForceWishRules::LandFactor(strategy.GetNavalShare().GetRaw());
	const float armourBias = static_cast<float>(strategy.GetArmourBias().GetRaw()) / 1000.0f;

	// Land total.
	int theirPower = 0;
	const int need = CalcTheirPower(theirPower);
	wishes.total = ForceWishRules::Round(static_cast<float>(need) * landFactor * 3.0f) + m_ExtraDivisions;
	for (const CArmy* army : m_Armies)
		if (army != nullptr)
		{
			wishes.brigades += army->GetSubUnitCount();
			wishes.ourPower += army->GetCombatValue().GetRaw();
		}

	if (!WishLandDivisions(wishes, armourBias))
		return;
	WishAirborneDivisions(wishes);
	WishTransportPlanes(wishes);
	WishAirSupport(wishes);
	WishTransportShips(wishes);
	WishEscorts(wishes);
	WishConvoyEscortsAndFighters(wishes);

	if (PostForceWishes(hq))
		Post(std::make_unique<CSetPlanAttributesCommand>(
		    hq, true, CSetPlanAttributesCommand::KEEP_LAND_STANCE, CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE,
		    CSetPlanAttributesCommand::KEEP_SEA_AIR_STANCE,
		    CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(wishes.ourPower, 0, INT32_MAX))),
		    CFixedPoint::FromRaw(theirPower)));
}

// The land divisions by the terrain of the ops area and the border (or the fronts): the
// wishes start afresh here. False when there is no province to judge by.
bool CAIUnit::WishLandDivisions(STheatreWishes& wishes, float armourBias)
{
	const SWishTypes& types = wishes.types;
	int mountain = 0;
	int plains = 0;
	CountTerrainTypes(m_OpsAreaProvinces, &mountain, &plains);
	CountTerrainTypes(m_BorderProvinces, &mountain, &plains);
	int provinces = m_OpsAreaProvinces.GetSize() + m_BorderProvinces.GetSize();
	if (provinces < 1)
		for (const CAreaBorder* front : wishes.theatre.GetFronts())
			if (front != nullptr)
			{
				CountTerrainTypes(*front, &mountain, &plains);
				provinces += front->GetSize();
			}
	if (provinces < 1)
		return false;
	m_ForceWishes.assign(static_cast<size_t>(CSubUnitDataBase::GetInstance().GetCount()), 0);

	const CCountry& country = wishes.country;
	const bool losingMoney = (country.GetDailyIncome(1) - country.GetDailyExpense(1)).GetRaw() < 0 && country.IsAtWar();
	const ForceWishRules::SLandShares shares =
	    ForceWishRules::SplitLandDivisions(wishes.total, mountain, plains, provinces, armourBias, losingMoney);
	const int mountainType = wishes.Available(types.bergsjaeger) ? types.bergsjaeger : types.infantry;
	const int armourType = wishes.Available(types.armour) ? types.armour : types.lightArmour;
	const int mobileType = wishes.Available(types.mechanized)  ? types.mechanized
	                       : wishes.Available(types.motorized) ? types.motorized
	                                                           : types.infantry;
	Add(m_ForceWishes, mountainType, shares.m_Mountain);
	Add(m_ForceWishes, wishes.Available(armourType) ? armourType : mobileType, shares.m_Armour);
	Add(m_ForceWishes, mobileType, shares.m_Armour);
	Add(m_ForceWishes, types.infantry, shares.m_Infantry);
	return true;
}

// Airborne and marines, from the theatre of the acting capital: by the enemy-held
// objectives away from the capital's area and their size.
void CAIUnit::WishAirborneDivisions(STheatreWishes& wishes)
{
	const SWishTypes& types = wishes.types;
	CCountry& country = wishes.country;
	const CProvince* capital = country.GetActingCapitalLocation();
	wishes.capitalHere = capital != nullptr && capital->GetTheatre() == GetRootTheatreId();
	if (!(country.GetIC() > 49 && wishes.capitalHere))
		return;
	const COwnerArea* capitalArea = capital->GetOwnerArea();
	int score = 0;
	for (const CObjective& objective : wishes.hq.GetPlan().GetObjectives())
	{
		const CProvince* target = Province(objective.GetProvince());
		const COwnerArea* area = AreaOf(target);
		if (target == nullptr || !target->HasController() || !country.IsEnemy(target->GetController()))
			continue;
		if (area != nullptr && capitalArea != nullptr && area->FindNeighbour(capitalArea) != nullptr)
			continue;
		++score;
		if (area != nullptr && area->GetProvinceCount() > 5)
			++score;
		if (area != nullptr && area->GetProvinceCount() > 10)
			++score;
	}
	const int airborne = ForceWishRules::AirborneDivisions(score, country.GetIC());
	const int half = airborne / 2;
	if (wishes.Available(types.paratrooper) && wishes.Available(types.transportPlane))
		Add(m_ForceWishes, types.paratrooper, airborne - half);
	if (wishes.Available(types.marine))
		At(m_ForceWishes, types.marine) = std::max(half, wishes.theatre.GetAreas().GetSize() - 1);
}

// Transport planes for the paratroopers we have or wish for.
void CAIUnit::WishTransportPlanes(STheatreWishes& wishes)
{
	const SWishTypes& types = wishes.types;
	if (!wishes.Available(types.transportPlane))
		return;
	float weight = 0.0f;
	for (const CArmy* army : m_Armies)
	{
		if (army == nullptr)
			continue;
		bool holdsParatroopers = false;
		for (const CSubUnit* brigade : *army)
			holdsParatroopers =
			    holdsParatroopers || (brigade != nullptr && IsKey(brigade->GetDefinition(), types.paratrooper));
		if (holdsParatroopers)
			weight += static_cast<float>(army->GetTransportWeight().GetRaw() / 1000);
	}
	if (const CSubUnitDefinition* drop = TypeAt(types.paratrooper))
		weight = std::max(weight, static_cast<float>(drop->GetTransportWeight().GetRaw() / 1000) *
		                              static_cast<float>(At(m_ForceWishes, types.paratrooper)));
	if (weight > 0.0f)
	{
		wishes.planes = std::max(0, TransportsFor(types.transportPlane, weight, false, s_TransportPlaneLogged));
		Add(m_ForceWishes, types.transportPlane, wishes.planes);
	}
}

// Strategic bombers for the strategic targets, close support by the land forces, and the
// extra submarines asked for.
void CAIUnit::WishAirSupport(STheatreWishes& wishes)
{
	const SWishTypes& types = wishes.types;
	if (wishes.Available(types.strategic))
	{
		const float bombers = StrategicBomberWish(m_StrategicTargets, !m_OpsAreaProvinces.IsEmpty());
		if (bombers > 0.0f)
			Add(m_ForceWishes, types.strategic, ForceWishRules::Round(bombers));
	}
	const int closeSupport = wishes.Available(types.tactical) ? types.tactical : types.cas;
	if (wishes.Available(closeSupport))
	{
		wishes.support = (wishes.brigades + wishes.total) / 40;
		Add(m_ForceWishes, closeSupport, wishes.support);
	}
	const int subType = wishes.Available(types.nuclearSubmarine) ? types.nuclearSubmarine : types.submarine;
	if (wishes.Available(subType))
		Add(m_ForceWishes, subType, m_ExtraSubmarines);
}

// Transport ships for the enemy-held objectives: an objective's invasion value, or else the
// divisions the strategy gives its area, unless the area lies along the theatre's border
// (reached over land).
void CAIUnit::WishTransportShips(STheatreWishes& wishes)
{
	const SWishTypes& types = wishes.types;
	if (types.transportShip < 0)
		return;
	const CAIStrategy& strategy = wishes.country.GetAIStrategy();
	auto alongTheBorder = [this](const COwnerArea* area) {
		for (const CProvince* province : m_BorderProvinces)
			if (province != nullptr && province->GetOwnerArea() == area)
				return true;
		return false;
	};
	float invasion = 0.0f;
	std::vector<const COwnerArea*>& seen = m_SeenAreas;
	seen.clear();
	for (const CObjective& objective : wishes.hq.GetPlan().GetObjectives())
	{
		const CProvince* target = Province(objective.GetProvince());
		const COwnerArea* area = AreaOf(target);
		if (target == nullptr || !IsRealArea(area) || !target->HasController() ||
		    !wishes.country.IsEnemy(target->GetController()) || std::find(seen.begin(), seen.end(), area) != seen.end())
			continue;
		seen.push_back(area);
		if (objective.GetInvasion() > 0)
			invasion += static_cast<float>(objective.GetInvasion());
		else if (!alongTheBorder(area))
			invasion += static_cast<float>(strategy.GetAreaValue(area));
	}
	const CSubUnitDefinition* foot = TypeAt(types.infantry);
	float weight =
	    foot != nullptr ? static_cast<float>(foot->GetTransportWeight().GetRaw() / 1000) * invasion * 4.0f : 0.0f;
	weight = std::max(weight, static_cast<float>(m_TransportWeightNeeded));
	const int ships = TransportsFor(types.transportShip, weight, false, s_TransportShipLogged);
	if (ships < 0)
		return;
	int ports = 0;
	for (const COwnerArea* area : wishes.theatre.GetAreas())
		if (area != nullptr && !area->GetNavalBases().IsEmpty())
			++ports;
	Add(m_ForceWishes, types.transportShip, std::max(ports - 1, ships) + m_ExtraTransports);
}

// The cruiser and capital ship types the escorts are wished in.
int CAIUnit::WishCruiserType(const STheatreWishes& wishes)
{
	return wishes.Available(wishes.types.heavyCruiser) ? wishes.types.heavyCruiser : wishes.types.lightCruiser;
}

int CAIUnit::WishCapitalShipType(const STheatreWishes& wishes)
{
	const SWishTypes& types = wishes.types;
	return FirstAvailable(wishes.country, {types.battleship, types.heavyCruiser, types.lightCruiser});
}

// Escorts against the watched fleets, less what our side's fleets bring; the naval threat
// they weigh gives the naval bombers.
void CAIUnit::WishEscorts(STheatreWishes& wishes)
{
	const SWishTypes& types = wishes.types;
	const int cruiser = WishCruiserType(wishes);
	const int capitalShip = WishCapitalShipType(wishes);
	const bool destroyers = wishes.Available(types.destroyer);
	m_NavalTargets.RemoveAll();
	float& naval = wishes.naval;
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
				const bool sub = IsKey(type, types.submarine) || IsKey(type, types.nuclearSubmarine);
				const ForceWishRules::SShipThreat threat = ForceWishRules::ShipThreat(
				    IsKey(type, types.heavyCruiser), type.IsCapital(), sub, IsKey(type, types.transportShip), enemy);
				naval += threat.m_Naval;
				const int sign = enemy ? 1 : -1;
				if (threat.m_Wish == ForceWishRules::WISH_CRUISER)
					Add(m_ForceWishes, cruiser, sign);
				else if (threat.m_Wish == ForceWishRules::WISH_CAPITAL)
					Add(m_ForceWishes, capitalShip, sign);
				else if (threat.m_Wish == ForceWishRules::WISH_DESTROYER && (destroyers || !enemy))
					Add(m_ForceWishes, types.destroyer, sign);
			}
			if (enemy)
				if (CProvince* location = LocationOf(fleet))
					m_NavalTargets.AddTail(location);
		}
	};
	weigh(m_FleetWatchList, true);
	weigh(m_AlliedFleetList, false);
	At(m_ForceWishes, types.destroyer) = std::max(At(m_ForceWishes, types.destroyer) / 2,
	                                              At(m_ForceWishes, types.transportShip) / 3 + At(m_ForceWishes, capitalShip));
	if (wishes.Available(types.navalBomber))
		At(m_ForceWishes, types.navalBomber) = ForceWishRules::Round(naval);
}

// Convoy escorts from the capital's theatre, then fighters.
void CAIUnit::WishConvoyEscortsAndFighters(STheatreWishes& wishes)
{
	const SWishTypes& types = wishes.types;
	if (wishes.capitalHere)
	{
		const int cruiser = WishCruiserType(wishes);
		const int capitalShip = WishCapitalShipType(wishes);
		int convoyShips = 0;
		for (const CConvoy* convoy : wishes.country.GetConvoys())
			if (convoy != nullptr)
				convoyShips += convoy->CalculateDesiredTransports();
		const auto raise = [&](int type, int wish) { At(m_ForceWishes, type) = std::max(At(m_ForceWishes, type), wish); };
		raise(types.destroyer, convoyShips / 20);
		raise(types.lightCruiser, convoyShips / 35);
		raise(cruiser, convoyShips / 50);
		raise(capitalShip, convoyShips / 100);
		if (wishes.Available(types.carrier))
			raise(types.carrier, convoyShips / 200);
	}
	if (wishes.Available(types.multiRole))
		Add(m_ForceWishes, types.multiRole,
		    ForceWishRules::Round((static_cast<float>(wishes.support) + wishes.naval + static_cast<float>(wishes.planes)) *
		                          0.5f));
	if (wishes.Available(types.interceptor))
		Add(m_ForceWishes, types.interceptor, (wishes.brigades + wishes.total) / 40);
}
