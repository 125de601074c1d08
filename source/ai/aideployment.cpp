#include "ai/aideployment.h"

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "commands/deploycommands.h"
#include "commands/hierarchycommands.h"
#include "country/country.h"
#include "defs/modifierdefinition.h"
#include "country/deployment.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "net/command.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/theatre.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "units/unitbase.h"

#include <vector>

bool IsLineBrigadeWidth(const CFixedPoint& combatWidth)
{
	return combatWidth >= CFixedPoint(1);
}

bool GetArmyHostFactor(int composition, int category, CFixedPoint& factor)
{
	factor = CFixedPoint(1);
	if (composition <= 0)
		return false;
	if (composition <= 2 || composition > 8)
		return true;
	if (composition == 3 || composition == 4)
	{
		// An armoured army takes fast brigades, a fast one armour: both weigh on the
		// score three times; its own kind counts half.
		const int other = composition == 3 ? 4 : 3;
		if (category == other)
			factor = CFixedPoint(3);
		else if (category == composition)
			factor = CFixedPoint::FromRaw(500);
		else
			return false;
		return true;
	}
	// Police, mountain, marine and paratrooper armies take their own kind only.
	return category == composition;
}

bool IsHostFull(const SHostRoom& room)
{
	const int32_t brigades = room.m_Support + room.m_Line;
	if (room.m_Army)
		return brigades > 3 || (room.m_Support > 0 && room.m_NewIsSupport) || (room.m_Line > 2 && room.m_NewHasWidth);
	if (room.m_Air && !room.m_NewIsCarrierAirGroup)
		return brigades > 2;
	return false;
}

CFixedPoint GetHostScore(int32_t brigades, const CFixedPoint& factor, int32_t shortfall)
{
	return CFixedPoint(brigades * 10) * factor - CFixedPoint(shortfall);
}

CFixedPoint GetDeploymentPlaceScore(const CFixedPoint& localIndustry, int32_t fortLevel, int32_t coastalFortLevel,
                                    bool capital)
{
	return localIndustry + CFixedPoint(2 * fortLevel + 2 * coastalFortLevel + (capital ? 10 : 0));
}

namespace
{
// The brigades sent to one host in this run.
struct SSentBrigades
{
	const CUnit* m_pHost = nullptr;
	int32_t m_Support = 0;
	int32_t m_Line = 0;
};

SSentBrigades& SentTo(std::vector<SSentBrigades>& sent, const CUnit* host)
{
	for (SSentBrigades& entry : sent)
		if (entry.m_pHost == host)
			return entry;
	sent.push_back({host, 0, 0});
	return sent.back();
}

const SSentBrigades* FindSent(const std::vector<SSentBrigades>& sent, const CUnit* host)
{
	for (const SSentBrigades& entry : sent)
		if (entry.m_pHost == host)
			return &entry;
	return nullptr;
}

// The air units based on the ship, counted by their wings.
int32_t CountPlanesOn(const CShip& ship)
{
	int32_t planes = 0;
	for (const CUnit* air : ship.GetCarrierBase().GetUnits())
		if (air != nullptr)
			planes += air->GetSubUnitCount();
	return planes;
}

// A carrier air group may join the air unit: its first wing (when it has one) flies from
// carriers, it is based on a carrier and that carrier has room for one more plane.
bool CarrierAirHostHasRoom(const CUnit& host)
{
	if (const CSubUnitDefinition* first = host.GetFirstSubUnitDefinition())
		if (!first->IsCag())
			return false;
	if (!host.IsBasedOnCarrier())
		return false;
	const auto* base = dynamic_cast<const CUnitBaseCarrier*>(host.GetUnitBase());
	if (base == nullptr)
		return false;
	const CShip& carrier = base->GetShip();
	return carrier.GetDefinition().GetCarrierSize().GetRaw() > 1000 * CountPlanesOn(carrier);
}

bool AllShipsAreSubmarines(const CUnit& fleet)
{
	for (const CSubUnit* ship : fleet)
		if (ship != nullptr && !ship->GetDefinition().IsSub())
			return false;
	return true;
}

// The host a single sub-unit of the definition joins (null for none) and the crowding
// factor of that kind of host; false when the unit cannot take it.
bool HostTakes(const CUnit& host, const CSubUnitDefinition& definition, CFixedPoint& factor)
{
	factor = CFixedPoint(1);
	if (definition.IsAir())
		return host.IsAir() && (!definition.IsCag() || CarrierAirHostHasRoom(host));
	if (definition.IsNaval())
	{
		if (!host.IsNavy())
			return false;
		if (host.GetTransportCapability().GetRaw() > 0 && definition.GetTransportCapability() < CFixedPoint(1))
			return false;
		return !definition.IsSub() || AllShipsAreSubmarines(host);
	}
	if (definition.IsLand())
		return host.IsArmy() && GetArmyHostFactor(host.ClassifyComposition(), definition.GetAICategory(), factor);
	return false;
}

void CountBrigades(const CUnit& host, int32_t& support, int32_t& line)
{
	support = 0;
	line = 0;
	for (const CSubUnit* subUnit : host)
	{
		if (subUnit == nullptr)
			continue;
		if (IsLineBrigadeWidth(subUnit->GetDefinition().GetCombatWidth()))
			++line;
		else
			++support;
	}
}

// The best unit of the country for the entry's single sub-unit; null when none has room.
CUnit* ChooseDeploymentHost(CCountry& country, const CDeployment& entry, const CSubUnitDefinition& definition,
                            const std::vector<SSentBrigades>& sent)
{
	CFixedPoint best(100000);
	CUnit* host = nullptr;
	const bool support = !IsLineBrigadeWidth(definition.GetCombatWidth());
	for (CUnit* candidate : country.GetUnits())
	{
		if (candidate == nullptr || !candidate->GetExpeditionaryOwner().IsNull())
			continue;
		CFixedPoint factor;
		if (!HostTakes(*candidate, definition, factor))
			continue;
		SHostRoom room;
		CountBrigades(*candidate, room.m_Support, room.m_Line);
		if (const SSentBrigades* already = FindSent(sent, candidate))
		{
			room.m_Support += already->m_Support;
			room.m_Line += already->m_Line;
		}
		room.m_Army = candidate->IsArmy();
		room.m_Air = candidate->IsAir();
		room.m_NewIsCarrierAirGroup = definition.IsCag();
		room.m_NewIsSupport = support;
		room.m_NewHasWidth = definition.GetCombatWidth().GetRaw() > 0;
		if (IsHostFull(room))
			continue;
		int32_t shortfall = 0;
		const std::vector<int>& missing = candidate->GetMissingForces();
		const int index = definition.GetIndex();
		if (index >= 0 && static_cast<size_t>(index) < missing.size())
			shortfall = missing[static_cast<size_t>(index)];
		const CFixedPoint score = GetHostScore(room.m_Support + room.m_Line, factor, shortfall);
		const CProvince* location = candidate->GetLocationProvince();
		if (score < best && location != nullptr && entry.CanDeployIn(*location))
		{
			host = candidate;
			best = score;
		}
	}
	return host;
}

// The first fleet of the country with a carrier that has no air unit based on it, and
// whether one was found. A fleet that offers none ends the search once a carrier air
// group has been placed in this run.
bool FindFreeCarrierFleet(CCountry& country, bool carrierPlaced, int& location)
{
	for (const CUnit* fleet : country.GetUnits())
	{
		if (fleet == nullptr || !fleet->IsNavy())
			continue;
		for (const CSubUnit* subUnit : *fleet)
		{
			const auto* ship = dynamic_cast<const CShip*>(subUnit);
			if (ship != nullptr && ship->GetDefinition().GetCarrierSize().GetRaw() > 0 &&
			    ship->GetCarrierBase().GetUnits().IsEmpty())
			{
				location = fleet->GetLocation();
				return true;
			}
		}
		if (carrierPlaced)
			return false;
	}
	return false;
}

// The best province of the capital's area for the entry; null when none may take it.
// The best is the highest score above -1; when no province scores above -1, the highest
// of any score. An inland province's coastal fort level can be far below 0 (the
// "non_coastal" modifier gives -10), and a country whose capital's area lies wholly
// inland would otherwise never place a new division: it would wait in the queue for ever.
CProvince* ChooseDeploymentPlace(const CCountry& country, const CDeployment& entry)
{
	CProvince* capital = country.GetActingCapitalLocation();
	if (capital == nullptr || capital->GetOwnerArea() == nullptr || !capital->GetOwnerArea()->IsValid())
		return nullptr;
	CProvince* best = nullptr;
	CFixedPoint bestScore(-1);
	for (CProvince* province : capital->GetOwnerArea()->GetProvinces())
	{
		if (province == nullptr)
			continue;
		const CFixedPoint score =
			GetDeploymentPlaceScore(province->GetLocalModifierValue(MODIFIER_LOCAL_IC), province->GetFortLevel(),
		                            province->GetCoastalFortLevel(), province == capital);
		if ((score > bestScore || best == nullptr) && entry.CanDeployIn(*province))
		{
			best = province;
			bestScore = score;
		}
	}
	return best;
}

// The headquarters unit of the country's theatre that holds the province; null for none.
CUnit* FindTheatreHQ(const CCountry& country, const CProvince& province)
{
	for (const CTheatre* theatre : country.GetAIStrategy().GetTheatres())
		if (theatre != nullptr && theatre->GetId() == province.GetTheatre() && !theatre->GetUnitId().IsNull())
			return dynamic_cast<CUnit*>(FindObjectById(theatre->GetUnitId()));
	return nullptr;
}
}  // namespace

int PlaceNewUnitsOf(CCountry& country, bool localPlayer, const std::function<void(std::unique_ptr<CCommand>)>& post)
{
	const int unitDeployment = GetOrAddKeywordId("unit_deployment");
	const CCountryTag tag = country.GetTag();
	std::vector<SSentBrigades> sent;
	bool carrierPlaced = false;
	int posted = 0;
	for (CDeployment* entry : country.GetDeploymentQueue())
	{
		if (entry == nullptr || entry->GetType() != unitDeployment)
			continue;
		CUnit* unit = entry->GetUnit();
		if (unit == nullptr || !unit->HasSubUnits())
			continue;
		const CSubUnitDefinition& definition = *unit->GetFirstSubUnitDefinition();
		if (unit->GetSubUnitCount() == 1)
		{
			// One carrier air group a run: the next waits for a later run.
			if (carrierPlaced && definition.IsCag())
				continue;
			if (CUnit* host = ChooseDeploymentHost(country, *entry, definition, sent))
			{
				post(std::make_unique<CDeployUnitCommand>(tag, entry->GetId(), host->GetId(), host->GetLocation()));
				++posted;
				if (definition.IsCag())
					carrierPlaced = true;
				SSentBrigades& tally = SentTo(sent, host);
				if (IsLineBrigadeWidth(definition.GetCombatWidth()))
					++tally.m_Line;
				else
					++tally.m_Support;
				continue;
			}
		}
		if (definition.IsCag())
		{
			int location = 0;
			if (FindFreeCarrierFleet(country, carrierPlaced, location))
			{
				post(std::make_unique<CDeployUnitCommand>(tag, entry->GetId(), CID(), location));
				++posted;
				carrierPlaced = true;
			}
			continue;
		}
		CProvince* place = ChooseDeploymentPlace(country, *entry);
		if (place == nullptr)
			continue;
		post(std::make_unique<CDeployUnitCommand>(tag, entry->GetId(), CID(), place->GetId()));
		++posted;
		// The player's own new units join the command of the theatre they stand in, below
		// the headquarters there that fits them.
		if (localPlayer)
			if (CUnit* hq = FindTheatreHQ(country, *place))
			{
				CUnit* parent = CKyvAI::ChooseParentHQ(hq, unit);
				post(std::make_unique<CAttachUnitCommand>(unit, parent != nullptr ? parent : hq));
				++posted;
			}
	}
	return posted;
}

void CKyvAI::PlaceNewUnits()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	PlaceNewUnitsOf(*country, IsLocal(), [this](std::unique_ptr<CCommand> command) { PostCommand(std::move(command)); });
}
