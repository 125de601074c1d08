// The texts the playing screen shows about a province: the map tooltip for the current
// map mode and selected unit, the names of the intelligence levels and the explanations
// of the revolt risk and of a sub-unit's attrition. Texts come from localisation keys; "§Y" (0xA7 'Y') highlights a
// name or value, "§R" and "§G" mark a bad and a good contribution, "§W" ends a colour.

#include "defs/playertext.h"
#include "map/province.h"

#include <algorithm>

#include "country/country.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "country/convoy.h"
#include "map/provincebuilding.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "map/region.h"
#include "map/terrain.h"
#include "map/theatre.h"
#include "messages/messagetext.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
#include "units/unit.h"

namespace
{
const char* const YELLOW = "\xA7Y";
const char* const RED = "\xA7R";
const char* const GREEN = "\xA7G";
const char* const WHITE = "\xA7W";

CString Decimals(const CFixedPoint& value)
{
	return CString(value, 2);
}

using ProvinceLand::IsLandUnlessSea;

// The controller and owner part of the terrain and political map modes.
CString TagPart(const CProvince& province)
{
	const CCountryTag& owner = province.GetOwner();
	const CCountryTag& controller = province.GetController();
	if (controller.GetIndex() != owner.GetIndex())
		return CString(" - ( @") + controller.GetTag() + "/@" + owner.GetTag() + ")";
	if (!owner.IsNull())
		return CString(" - ( @") + owner.GetTag() + ")";
	return CString();
}

// The relation key of the diplomacy map mode: how the player stands with the owner.
CString RelationText(const CCountryTag& player, const CCountryTag& owner, const CProvince& province)
{
	const CCountry* us = player.GetCountry();
	const CCountry* them = owner.GetCountry();
	const CDiplomacyStatus* ours = us ? us->GetRelation(owner.GetIndex()) : nullptr;
	const CDiplomacyStatus* theirs = them ? them->GetRelation(player.GetIndex()) : nullptr;
	if (ours && ours->HasWar())
		return PlayerText::Localise("ATWARWITHUS");
	if (ours && ours->IsFightingWarTogether())
		return PlayerText::Localise("OURWARALLY");
	if (them && them->IsPuppet() && them->GetOverlord().GetIndex() == player.GetIndex())
		return PlayerText::Localise("OURVASSAL");
	if (them && them->IsPuppet())
	{
		CLocalisedText text(CString("DIP_THEY_PUPPET"));
		text.AddStringArgument(CString("OVERLORD"), CString(them->GetOverlord().GetTag()));
		return text.Format(CSettings::GetTextSettings());
	}
	if (ours && ours->HasAlliance())
		return PlayerText::Localise("ALLIEDWITHTHEM");
	if (ours && ours->IsGuaranteed())
		return PlayerText::Localise("WEGUARANTEED");
	if (theirs && theirs->IsGuaranteed())
		return PlayerText::Localise("THEYGUARANTING");
	if (province.GetController().GetIndex() != player.GetIndex())
		return PlayerText::Localise("NEUTRAL");
	return CString();
}

// A unit in combat may fall back only into a province next to its own that it may
// enter and that no enemy of its owner holds.
bool IsLegalRetreat(const CProvince& province, const CUnit& unit)
{
	const CProvince* location = unit.GetLocationProvince();
	if (location == nullptr || location->GetTemplate() == nullptr || &province == location)
		return false;
	bool adjacent = false;
	for (const SAdjacency& adjacency : location->GetTemplate()->GetAdjacencies())
		adjacent = adjacent || adjacency.province == province.GetId();
	if (!adjacent || !unit.IsProvinceAccessible(province))
		return false;
	const CCountry* owner = unit.GetOwner().GetCountry();
	return owner == nullptr || !owner->IsEnemy(province.GetController());
}

// The name of a convoy's end province; empty when it has none.
CString EndName(const CProvince* province)
{
	return province != nullptr ? province->GetSelectableName() : CString();
}

// The warning key about moving the selected unit here; null when none applies.
const char* UnitWarning(const CProvince& province, const CUnit& unit)
{
	const CCountry* country = unit.GetOwner().GetCountry();
	const bool land = IsLandUnlessSea(province);
	if (land && !unit.IsProvinceAccessible(province))
		return country && country->CanMoveInto(&province) ? "UTM_NO_INFRA" : "UTM_NO_ACCESS";
	const bool hostile = country != nullptr && country->IsEnemy(province.GetController());
	if (unit.IsInCombat() && !IsLegalRetreat(province, unit))
		return "UTM_NOT_LEGAL_RETREAT";
	if (unit.IsArmy() && hostile)
	{
		// Strength in thousandths of the full strength; -1 without a full strength.
		const int64_t maximum = unit.GetMaxStrength().GetRaw();
		const int64_t ratio = maximum == 0 ? -1 : int64_t{unit.GetStrength().GetRaw()} * 1000 / maximum;
		if (ratio < unit.GetRequiredStrengthRatio().GetRaw())
			return "UTM_MAY_SHATTER";
	}
	if (unit.IsArmy() && !unit.IsCarriedByNavy() && hostile && unit.GetSuppliesRatio().GetRaw() <= 0 &&
	    unit.GetSupplyConsumption().GetRaw() > 0)
		return "UTM_LACK_OF_SUPPLIES";
	if (!unit.HasCombatReadySubUnit())
		return "UTM_TOO_WEAK_TO_FIGHT";
	if (unit.GetFuelConsumption().GetRaw() > 0 && hostile && unit.GetFuelRatio().GetRaw() <= 0)
		return "UTM_LACK_OF_FUEL";
	return nullptr;
}

// A new line with the key and its count as "NUM", when the count is above zero.
void AddCountLine(CString& text, const char* key, int count)
{
	if (count <= 0)
		return;
	CLocalisedText line{CString(key)};
	line.AddStringArgument(CString("NUM"), CString(count));
	text += CString("\n") + line.Format(CSettings::GetTextSettings());
}

const char* WeatherKey(const char* weather)
{
	struct SWeatherKey
	{
		const char* type;
		const char* key;
	};
	static const SWeatherKey keys[] = {
		{"weather_snow_storm", "WEATHER_SNOW_STORM"}, {"weather_snow", "WEATHER_SNOW"},
		{"weather_thunderstorm", "WEATHER_STORM"},    {"weather_rain", "WEATHER_RAIN"},
		{"weather_cloud", "WEATHER_CLOUD"},           {"weather_partialcloud", "WEATHER_PARTIAL_CLOUD"},
	};
	if (weather != nullptr)
		for (const SWeatherKey& entry : keys)
			if (CString(weather) == CString(entry.type))
				return entry.key;
	return "WEATHER_CLEAR_SKY";
}
} // namespace

// What the phases of the map tooltip share: the context, whether the province is land,
// how much the player sees of it (levels above 9 are full sight: the tooltip names them as
// 9), and the message they write, whose header each phase extends in turn.
struct CProvince::SMoveTooltip
{
	const SProvinceTooltipContext& context;
	bool land;
	int intel;
	STooltip message;
};

STooltip CProvince::GetMoveTooltip(const SProvinceTooltipContext* context) const
{
	if (context == nullptr)
		return STooltip();
	const CCountryTag& player = context->player;
	SMoveTooltip tooltip{*context, IsLandUnlessSea(*this),
	                     player.IsNull() ? 0 : std::min(GetIntelLevel(player.GetIndex()), 9), STooltip()};
	AddUnitWarning(tooltip);
	AddNameAndOwner(tooltip);
	AddMapModePart(tooltip);
	return tooltip.message;
}

// 1. What stops the selected unit here, on a line of its own: the province's name starts
// the next line (right after the warning's full stop it would run on as one long line).
void CProvince::AddUnitWarning(SMoveTooltip& tooltip) const
{
	if (tooltip.context.selectedUnit != nullptr)
		if (const char* warning = UnitWarning(*this, *tooltip.context.selectedUnit))
			tooltip.message.header += CString("\n") + PlayerText::Localise(warning) + "\n";
}

// 2. The name and the owner.
void CProvince::AddNameAndOwner(SMoveTooltip& tooltip) const
{
	tooltip.message.header += GetSelectableName();
	if (!m_Owner.IsNull())
		tooltip.message.header += CString(" (") + m_Owner.GetTag() + ")";
}

// 3. The part of the map mode.
void CProvince::AddMapModePart(SMoveTooltip& tooltip) const
{
	switch (tooltip.context.mapMode)
	{
	case 0:
	case 13:
		AddTerrainModePart(tooltip);
		break;
	case 1:
		AddPoliticalModePart(tooltip);
		break;
	case 2:
		AddDiplomacyModePart(tooltip);
		break;
	case 3:
		AddRegionModePart(tooltip);
		break;
	case 4:
		AddSupplyModePart(tooltip);
		break;
	case 5:
		AddInfrastructureModePart(tooltip);
		break;
	case 6:
		AddIntelligenceModePart(tooltip);
		break;
	case 7:
		AddPointsModePart(tooltip);
		break;
	case 8:
	case 17:
		AddTheatreModePart(tooltip);
		break;
	case 10:
		AddResourceModePart(tooltip);
		break;
	case 11:
		AddWeatherModePart(tooltip);
		break;
	case 18:
		AddAirModePart(tooltip);
		break;
	case 19:
		AddNavalModePart(tooltip);
		break;
	default:
		break;
	}
}

// Land: the controller and owner, the terrain's name and, in the text, its description.
void CProvince::AddTerrainModePart(SMoveTooltip& tooltip) const
{
	if (!tooltip.land)
		return;
	CString& header = tooltip.message.header;
	header += TagPart(*this);
	if (const CTerrain* terrain = GetTerrain())
	{
		header += CString("\n") + terrain->GetName();
		tooltip.message.text += CString("\n") + terrain->GetDescription();
	}
}

void CProvince::AddPoliticalModePart(SMoveTooltip& tooltip) const
{
	if (tooltip.land)
		tooltip.message.header += TagPart(*this);
}

// How the player stands with the owner of a land province.
void CProvince::AddDiplomacyModePart(SMoveTooltip& tooltip) const
{
	if (tooltip.land && !m_Owner.IsNull())
		tooltip.message.header +=
		    CString("\n ") + m_Owner.GetTag() + ": " + RelationText(tooltip.context.player, m_Owner, *this);
}

// The regions (unless the screen shows them) and the continent, capitalised.
void CProvince::AddRegionModePart(SMoveTooltip& tooltip) const
{
	CString& header = tooltip.message.header;
	if (!tooltip.context.suppressRegions)
		for (const CRegion* region : m_Geography.GetRegions())
			header += CString("\n - ") + region->GetName();
	if (const CContinent* continent = m_Geography.GetContinent())
	{
		CString name = continent->GetName();
		if (!name.IsEmpty())
			name = CString(std::string(1, static_cast<char>(toupper(static_cast<unsigned char>(name.GetStdString()[0])))) +
			               name.GetStdString().substr(1));
		header += CString("\n") + name;
	}
}

// Land: too little infrastructure, or the supply source and, in full sight, the amounts.
// At sea: the player's convoys passing through.
void CProvince::AddSupplyModePart(SMoveTooltip& tooltip) const
{
	if (!tooltip.land)
	{
		if (!tooltip.context.player.IsNull())
			AddConvoysPassing(tooltip);
		return;
	}
	CString& header = tooltip.message.header;
	if (m_Buildings.GetMaxInfrastructure().GetRaw() < 200)
		header += CString("\n") + PlayerText::Localise("TOOLOWINFRA");
	else if (tooltip.intel > 5)
	{
		const int sourceId = GetSupplySource();
		const CProvince* source = sourceId >= 1 ? FindById(sourceId) : nullptr;
		header += CString("\n") + PlayerText::Localise("LOGTT_1") + YELLOW + (source ? source->GetSelectableName() : CString()) + WHITE;
	}
	if (m_Buildings.GetMaxInfrastructure().GetRaw() >= 200 && tooltip.intel > 8)
		AddSupplyAmounts(tooltip);
}

// The pool against the demand, what was drawn against the throughput and the throughput
// against the capacity, for supplies and fuel; then the port's size.
void CProvince::AddSupplyAmounts(SMoveTooltip& tooltip) const
{
	CString& header = tooltip.message.header;
	const CFixedPoint capacity = GetSupplyThroughput();
	auto line = [&header](const char* first, const char* second, const CFixedPoint& supplies,
	                      const char* suppliesColour, const CFixedPoint& fuel, const char* fuelColour) {
		header += CString("\n") + PlayerText::Localise(first) + suppliesColour + Decimals(supplies) + WHITE + PlayerText::Localise(second) + fuelColour +
		          Decimals(fuel) + WHITE;
	};
	const int supplies = CGoodsPool::_SUPPLIES_;
	const int fuel = CGoodsPool::_FUEL_;
	const CGoodsPool& pool = m_Goods.GetPool();
	const CGoodsPool& demand = m_Goods.GetDemand();
	const CGoodsPool& drawn = m_Goods.GetDrawn();
	const CGoodsPool& throughput = m_Goods.GetThroughput();
	line("LOGTT_3", "LOGTT_4", pool.Get(supplies), pool.Get(supplies) < demand.Get(supplies) ? RED : GREEN,
	     pool.Get(fuel), pool.Get(fuel) < demand.Get(fuel) ? RED : GREEN);
	line("LOGTT_5", "LOGTT_6", drawn.Get(supplies), drawn.Get(supplies) < throughput.Get(supplies) ? RED : YELLOW,
	     drawn.Get(fuel), drawn.Get(fuel) < throughput.Get(fuel) ? RED : YELLOW);
	line("LOGTT_7", "LOGTT_6", throughput.Get(supplies), throughput.Get(supplies) < capacity ? YELLOW : RED,
	     throughput.Get(fuel), throughput.Get(fuel) < capacity ? YELLOW : RED);
	if (const CProvinceBuilding* base = m_Buildings.GetNavalBase(); base != nullptr && base->GetMax().GetRaw() > 0)
	{
		CLocalisedText port(CString("PORT_SHIPS"));
		port.AddStringArgument(CString("SIZE"), CString(GetNavalBaseCapacity()));
		header += CString("\n") + port.Format(CSettings::GetTextSettings());
	}
}

// The player's convoys through this sea, by their two ends.
void CProvince::AddConvoysPassing(SMoveTooltip& tooltip) const
{
	const int player = tooltip.context.player.GetIndex();
	for (const CConvoy* convoy : m_Combat.GetConvoys())
		if (convoy != nullptr && convoy->GetOwner().GetIndex() == player)
			tooltip.message.header += CString("\n") + PlayerText::Localise("LOGTT_8") + EndName(convoy->GetStartProvince()) +
			                          PlayerText::Localise("LOGTT_9") + EndName(convoy->GetEndProvince()) + PlayerText::Localise("LOGTT_10");
}

void CProvince::AddInfrastructureModePart(SMoveTooltip& tooltip) const
{
	if (tooltip.intel > 0)
		tooltip.message.header +=
		    CString("\n") + Decimals(GetLocalModifierValue(MODIFIER_INFRASTRUCTURE) * CFixedPoint(100)) + "%";
}

void CProvince::AddIntelligenceModePart(SMoveTooltip& tooltip) const
{
	if (!tooltip.context.player.IsNull())
		tooltip.message.header += CString("\n") + GetIntelLevelName(tooltip.intel);
}

void CProvince::AddPointsModePart(SMoveTooltip& tooltip) const
{
	tooltip.message.header += CString("\n") + PlayerText::Localise("PROV_POINTS") + ": " + CString(GetPoints());
}

// The theatre, for a player on the controller's side.
void CProvince::AddTheatreModePart(SMoveTooltip& tooltip) const
{
	if (const CCountry* country = tooltip.context.player.GetCountry(); country && country->IsFriend(m_Controller, false))
		if (const CTheatre* theatre = dynamic_cast<const CTheatre*>(FindObjectById(m_Geography.GetTheatre())))
			tooltip.message.header += CString("\n(") + theatre->GetName() + ")";
}

// What each raw material is produced of its most, in sight.
void CProvince::AddResourceModePart(SMoveTooltip& tooltip) const
{
	if (tooltip.intel <= 0)
		return;
	const int goods[] = {CGoodsPool::_METAL_, CGoodsPool::_ENERGY_, CGoodsPool::_RARE_MATERIALS_,
	                     CGoodsPool::_CRUDE_OIL_};
	const CGoodsPool& producing = m_Goods.GetCurrentProducing();
	const CGoodsPool& most = m_Goods.GetMaxProducing();
	for (int index : goods)
		if (most.Get(index).GetRaw() > 0)
			tooltip.message.header += CString("\n") +
			                          CLocalisedText(CGoodsPool::GetDisplayKey(index)).Format(CSettings::GetTextSettings()) +
			                          ": " + CString(producing.Get(index)) + "/" + CString(most.Get(index));
}

void CProvince::AddWeatherModePart(SMoveTooltip& tooltip) const
{
	tooltip.message.header += CString("\n") + PlayerText::Localise(WeatherKey(GetCurrentWeather()));
}

// The air fights of the last week: the player sees every fight over its own land,
// elsewhere those it knows of.
void CProvince::AddAirModePart(SMoveTooltip& tooltip) const
{
	const CCountryTag& player = tooltip.context.player;
	const bool seesAll =
	    !player.IsNull() && (m_Owner.GetIndex() == player.GetIndex() || m_Controller.GetIndex() == player.GetIndex());
	const CCountry* country = player.IsNull() ? nullptr : player.GetCountry();
	const CProvinceCombatRecord::SAirCounts air = m_Combat.GetRecord().CountAir(country, seesAll);
	AddCountLine(tooltip.message.header, "AIR_TOOLTIP_BOMBING", air.bombings);
	AddCountLine(tooltip.message.header, "AIR_TOOLTIP_DOGFIGHT", air.dogfights);
}

// The naval fights of the last week that the player knows of.
void CProvince::AddNavalModePart(SMoveTooltip& tooltip) const
{
	const CCountryTag& player = tooltip.context.player;
	const CProvinceCombatRecord::SNavalCounts naval =
	    m_Combat.GetRecord().CountNaval(player.IsNull() ? nullptr : player.GetCountry());
	CString& header = tooltip.message.header;
	AddCountLine(header, "NAVAL_TOOLTIP_RAIDS", naval.raids);
	AddCountLine(header, "NAVAL_TOOLTIP_CONVOYS_SUNK", naval.convoysSunk);
	AddCountLine(header, "NAVAL_TOOLTIP_RAIDER_ATTACKED", naval.raidersAttacked);
	AddCountLine(header, "NAVAL_TOOLTIP_RAIDER_DEFENDED", naval.raidersDefended);
}

CString CProvince::GetIntelLevelName(int level)
{
	static const char* const keys[] = {"INTEL_NONE", "INTEL_STRUCTURES", "INTEL_UNITS", "INTEL_2", "INTEL_3",
	                                   "INTEL_4",    "INTEL_5",          "INTEL_6",     "INTEL_7", "MAX_INTEL_LEVEL"};
	if (level < 0 || level > 9)
		return CString();
	return PlayerText::Localise(keys[level]);
}

CString CProvince::GetRevoltRiskText(const CCountryTag& player) const
{
	// 1. Under the fog of war the player learns nothing.
	if (IsFogOfWarOn() && (player.IsNull() || GetIntelLevel(player.GetIndex()) == 0))
		return PlayerText::Localise("CANT_SEE_UNDER_FOW");

	// 2. Each contribution on a line of its own.
	CString text;
	const CCountry* controller = m_Controller.GetCountry();
	if (m_Population.GetRevoltRisk().GetRaw() > 0 && controller && !m_Owner.IsNull() && controller->IsEnemy(m_Owner))
		text += PlayerText::Localise("PARTISAN_SUPPORT") + ": " + RED + "+" + Decimals(m_Population.GetRevoltRisk()) + WHITE + "\n";
	if (const CModifier* modifier = GetRevoltCountryModifier())
		text += modifier->GetDescription().Trim() + "\n";
	text += m_Modifiers.GetLocal().GetDescription().Trim() + "\n";
	if (m_FriendlyPresence.GetRaw() != 0)
		text += PlayerText::Localise("SUPPRESSION") + ": " + GREEN + "-" + Decimals(m_FriendlyPresence) + WHITE + "\n";
	if (const CModifierDefinition* minimum = CModifierDefinition::Get(MODIFIER_MINIMUM_REVOLT_RISK))
		text += minimum->GetLocalisedName() + ": " + YELLOW + Decimals(GetLocalModifierValue(MODIFIER_MINIMUM_REVOLT_RISK)) +
		        "%" + WHITE + "\n";
	return text.Trim();
}

CString CProvince::GetAttritionText(const CSubUnit& subUnit) const
{
	const SAttritionParts parts = GetAttritionParts(subUnit);
	if (!parts.applies)
		return CString();

	// 1. Whose land it is; a friend's interior costs nothing, its front a tenth.
	CString text;
	if (parts.friendly && !parts.front)
		return PlayerText::Localise("IN_FRIENDLY_FOR_ATT");
	text += PlayerText::Localise(parts.friendly ? "IN_FRONT_PROV_ONLY_10" : "IN_HOSTILE_FOR_ATT") + "\n";
	auto shown = [&parts](const CFixedPoint& value) { return parts.front ? SAttritionParts::Tenth(value) : value; };

	// 2. Each piece on a line of its own.
	const CString local =
	    m_Modifiers.GetLocal().FormatValueBreakdown(MODIFIER_ATTRITION, parts.front ? CFixedPoint::FromRaw(100) : CFixedPoint(1))
	        .Trim();
	if (!local.IsEmpty())
		text += local + "\n";
	auto line = [&text](const CString& name, const CString& amount) {
		text += name + ": " + YELLOW + "+" + amount + WHITE + "\n";
	};
	if (parts.infrastructure.GetRaw() != 0)
		line(PlayerText::Localise("ATTR_INFRA"), Decimals(shown(parts.infrastructure)));
	if (parts.weather.GetRaw() > 0)
		line(PlayerText::Localise("ATTR_WEATHER"), Decimals(shown(parts.weather)));
	if (parts.terrain.GetRaw() > 0)
		if (const CTerrain* terrain = GetTerrain())
			line(terrain->GetName(), Decimals(shown(parts.terrain)));
	if (parts.technology.GetRaw() != 0)
		line(PlayerText::Localise("ATTR_TECH"), Decimals(parts.technology * CFixedPoint(100)) + "%");
	return text.Trim();
}
