// The map modes: each colour rule rewrites colour 1 and colour 2 of every province record
// (ids 1 up, in order) from the game state, for the views textures to pass on to the
// terrain effects.
#include "terrain/provincemanager.h"

#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "core/color.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/countrylookup.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/currentgamestate.h"
#include "defs/modifier.h"
#include "defs/modifierdefinition.h"
#include "country/convoy.h"
#include "defs/goodspool.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/region.h"
#include "map/terrain.h"
#include "map/theatre.h"
#include "map/weather.h"
#include "objects/objecttype.h"
#include "orders/airorder.h"
#include "orders/navalmissions.h"
#include "orders/order.h"
#include "terrain/provincegraphics.h"
#include "politics/faction.h"
#include "terrain/terrainscreen.h"
#include "units/unit.h"

#include <algorithm>
#include <array>
#include <string>

namespace
{
// Written to both colours when a province has no owner, in the terrain, weather and both political
// modes. The two colours match, so such a province never looks split between owner and controller.
constexpr uint32_t NO_OWNER = 0x99999999u;

uint32_t Pack(float red, float green, float blue, float alpha = 1.0f)
{
	// Callers may overshoot the range and rely on this limit: a frozen value of 1500 in
	// ColorWeatherMode gives blue 1.5, which is packed as 1.0.
	auto clamp = [](float value) { return std::clamp(value, 0.0f, 1.0f); };
	return CColor(clamp(red), clamp(green), clamp(blue), clamp(alpha)).GetARGB();
}

// A colour times the visibility factor, each channel limited to 1; alpha kept.
uint32_t Scaled(const CColor& color, float factor)
{
	return Pack(color.GetRed() * factor, color.GetGreen() * factor, color.GetBlue() * factor, color.GetAlpha());
}

// The index of the country the map mode is drawn for. The colour rules pass it to the intel
// lookups.
int ViewerIndex(const CMap& map)
{
	return map.GetMapModeCountry().GetIndex();
}

using CountryTags::CountryOf;
} // namespace

bool CProvinceManager::IsProvinceVisible(const CProvince* province, int viewerIndex) const
{
	// A null province counts as not visible, so callers pass a record's province on without
	// checking it first. Most rules turn the answer into a brightness factor of 1.0 or 0.5.
	return province && GetDisplayedIntelLevel(*province, viewerIndex) >= 2;
}

// Here the colours carry data rather than a country's colour: red and green both hold the
// visibility factor, 1.0 seen and 0.5 unseen, and blue stays 0.
void CProvinceManager::ColorTerrainMode()
{
	const int viewer = ViewerIndex(*m_pMap);
	// Slot 0 is skipped because province ids start at 1, and a slot may hold no record. The other
	// colour rules walk the records in the same way.
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		const CProvince* province = record->GetProvince();
		// Owner index 0 counts as no owner, just like a record without a province.
		if (!province || province->GetOwner().GetIndex() == 0)
		{
			record->SetColors(NO_OWNER, NO_OWNER);
			continue;
		}
		const float x = IsProvinceVisible(province, viewer) ? 1.0f : 0.5f;
		const uint32_t color = Pack(x, x, 0.0f);
		record->SetColors(color, color);
	}
}

// Uses the same red and green as ColorTerrainMode and adds the frozen state in blue. A change to
// how visibility is packed has to be made in both.
void CProvinceManager::ColorWeatherMode()
{
	const int viewer = ViewerIndex(*m_pMap);
	// The rule can also run under another map mode. Blue then stays 0 and the result equals that
	// of ColorTerrainMode.
	const bool weatherMode = m_pMap->GetMapMode() == 11;
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		const CProvince* province = record->GetProvince();
		if (!province || province->GetOwner().GetIndex() == 0)
		{
			record->SetColors(NO_OWNER, NO_OWNER);
			continue;
		}
		const float x = IsProvinceVisible(province, viewer) ? 1.0f : 0.5f;
		const int frozen = province->GetWeather().GetFrozen().GetRaw();
		// The raw frozen value is in thousandths: 250 gives blue 0.25, and anything from 1000 up
		// gives full blue.
		const float blue = weatherMode && frozen > 0 ? static_cast<float>(frozen) / 1000.0f : 0.0f;
		const uint32_t color = Pack(x, x, blue);
		record->SetColors(color, color);
	}
}

// Colour 1 shows who controls the province and colour 2 who owns it, so occupied land carries two
// different colours. Both are dimmed by half where the viewer cannot see.
void CProvinceManager::ColorPoliticalMode()
{
	const int viewer = ViewerIndex(*m_pMap);
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		const CProvince* province = record->GetProvince();
		// An owner tag that resolves to no country is handled like a missing province. The country
		// object is needed below for its colour.
		const CCountry* owner = province ? CountryOf(province->GetOwner()) : nullptr;
		if (!owner)
		{
			record->SetColors(NO_OWNER, NO_OWNER);
			continue;
		}
		const float v = IsProvinceVisible(province, viewer) ? 1.0f : 0.5f;
		const uint32_t ownerColor = Scaled(owner->GetColor(), v);
		const CCountry* controller = CountryOf(province->GetController());
		// Without a controller, or when the owner is also the controller, the owner's colour fills
		// both places.
		const uint32_t first = controller && controller != owner ? Scaled(controller->GetColor(), v) : ownerColor;
		record->SetColors(first, ownerColor);
	}
}

// Unlike ColorPoliticalMode, this puts the owner in colour 1 and the controller in colour 2. It
// also applies no visibility factor and therefore asks for no viewer. Code shared between the two
// would have to keep that swap.
void CProvinceManager::ColorFrontEndPoliticalMode()
{
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		const CProvince* province = record->GetProvince();
		const CCountry* owner = province ? CountryOf(province->GetOwner()) : nullptr;
		if (!owner)
		{
			record->SetColors(NO_OWNER, NO_OWNER);
			continue;
		}
		const uint32_t ownerColor = owner->GetColor().GetARGB();
		const CCountry* controller = CountryOf(province->GetController());
		// The countries' colours go in unscaled with their own alpha. The controller's colour is
		// used only where it differs from the owner.
		record->SetColors(ownerColor, controller && controller != owner ? controller->GetColor().GetARGB() : ownerColor);
	}
}

void CProvinceManager::ColorIntelMode()
{
	const int viewer = ViewerIndex(*m_pMap);
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		const CProvince* province = record->GetProvince();
		// A record without a province falls to level 0 and gets the dark red of unknown ground.
		const int level = province ? GetDisplayedIntelLevel(*province, viewer) : 0;
		uint32_t color = 0;
		// Levels 0 and 1 have fixed colours; from 2 up the green grows with the level. Level 2
		// gives 2/9 + 0.2, about 0.42, and level 7 about 0.98. Level 8 would give 1.09 and is cut
		// to 1, so 8 and above look alike.
		if (level <= 0)
			color = Pack(0.3f, 0.0f, 0.0f);
		else if (level == 1)
			color = Pack(0.2f, 0.3f, 0.0f);
		else
			color = Pack(0.2f, std::min(static_cast<float>(level) / 9.0f + 0.2f, 1.0f), 0.2f);
		record->SetColors(color, color);
	}
}

// Revolt risk is shown only for provinces the viewer controls or knows at intel level 3 or more.
// The others stay light grey, which means "not known" and not "no risk"; zero risk has its own
// green.
void CProvinceManager::ColorRevoltRiskMode()
{
	const CCountryTag viewerTag = m_pMap->GetMapModeCountry();
	const int viewer = viewerTag.GetIndex();
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		const CProvince* province = record->GetProvince();
		const float v = IsProvinceVisible(province, viewer) ? 1.0f : 0.5f;
		uint32_t color = Pack(0.9f * v, 0.9f * v, 0.9f * v);
		if (province && (province->GetController() == viewerTag || GetDisplayedIntelLevel(*province, viewer) >= 3))
		{
			// The raw risk is in thousandths, and the bands are tested from the top: above 4000
			// red, 2000 to 4000 orange, 1 to 1999 yellow, otherwise green. Exactly 4000 is still
			// orange.
			const int risk = province->GetRevoltRisk().GetRaw();
			if (risk > 4000)
			{
				// Red brightens with the risk and reaches its limit at 15. A raw risk of 7500
				// gives 7.5 / 15 * 0.3 + 0.7 = 0.85.
				const float m = std::min(static_cast<float>(risk) / 1000.0f / 15.0f * 0.3f + 0.7f, 1.0f);
				color = Pack(v * m, 0.3f * v, 0.3f * v);
			}
			else if (risk >= 2000)
				color = Pack(0.9f * v, 0.6f * v, 0.3f * v);
			else if (risk >= 1)
				color = Pack(0.9f * v, 0.9f * v, 0.3f * v);
			else
				color = Pack(0.3f, 0.9f, 0.3f);
		}
		record->SetColors(color, color);
	}
}

// Colour 1 shows how the owner stands to the viewer, and colour 2 repeats it unless a core of the
// viewer is involved. Visibility plays no part here.
void CProvinceManager::ColorDiplomacyMode()
{
	const CCountryTag viewerTag = m_pMap->GetMapModeCountry();
	const CCountry* viewer = CountryOf(viewerTag);
	const uint32_t grey = Pack(0.5f, 0.5f, 0.5f);
	const uint32_t own = Pack(0.0f, 0.9f, 0.0f);
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		const CProvince* province = record->GetProvince();
		uint32_t first = grey;
		uint32_t second = grey;
		// The index test keeps a map without a viewer country from taking provinces with an
		// equally empty owner tag as its own.
		if (province && viewerTag.GetIndex() > 0 && province->GetOwner() == viewerTag)
		{
			first = own;
			// Own land that is not a core keeps green in colour 1 but takes a different colour 2,
			// so it can be told from core land.
			second = province->IsCore(viewerTag) ? own : 0x66666666u;
		}
		else if (province)
		{
			const CCountry* owner = CountryOf(province->GetOwner());
			// The relation is read from the owner's side towards the viewer. If either country
			// cannot be resolved there is no status, and both colours stay grey.
			const CDiplomacyStatus* status = owner && viewer ? owner->GetRelation(viewerTag.GetIndex()) : nullptr;
			if (status)
			{
				const CFaction* faction = owner->GetFaction();
				// The first match wins, so the order sets the priority. A faction partner who is
				// fighting a war together with the viewer gets the colour of the shared war, not
				// that of the faction. With no match the province stays grey.
				if (status->IsFightingWarTogether())
					first = Pack(0.0f, 0.8f, 0.9f);
				else if (status->IsOverlord() || status->IsVassal())
					first = Pack(0.0f, 0.7f, 0.0f);
				else if (faction && faction == viewer->GetFaction())
					first = Pack(0.0f, 0.9f, 0.7f);
				else if (status->HasAlliance())
					first = Pack(0.0f, 0.7f, 0.7f);
				else if (status->HasWar())
					first = Pack(0.7f, 0.0f, 0.0f);
				second = first;
			}
			// Runs after the relation colour has been copied to colour 2, so that a viewer's core
			// held by another country shows green there while colour 1 keeps the relation. It
			// applies without a relation status too.
			if (viewerTag.GetIndex() > 0 && province->IsCore(viewerTag))
				second = own;
		}
		record->SetColors(first, second);
	}
}

// Paints either continents or regions, depending on a flag of the current screen. Provinces with
// neither stay grey, dimmed by visibility.
void CProvinceManager::ColorRegionMode()
{
	const int viewer = ViewerIndex(*m_pMap);
	const CTerrainScreen* screen = GetCurrentScreen();
	// Without a screen the flag counts as off and regions are shown.
	const bool continents = screen && screen->GetContinentFlag();
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		const CProvince* province = record->GetProvince();
		const float v = IsProvinceVisible(province, viewer) ? 1.0f : 0.5f;
		uint32_t color = Pack(0.5f * v, 0.5f * v, 0.5f * v);
		// A province can be in several regions, but only the first in its list gives the colour.
		// The list is tested for being empty before its head is read.
		if (province && continents && province->GetContinent())
			color = Scaled(province->GetContinent()->GetColor(), v);
		else if (province && !continents && !province->GetRegions().IsEmpty())
			color = Scaled(province->GetRegions().GetHeadData()->GetColor(), v);
		record->SetColors(color, color);
	}
}

void CProvinceManager::ColorTerrainTypeMode()
{
	const int viewer = ViewerIndex(*m_pMap);
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		// Records without a template or terrain are skipped and not greyed, so they keep the
		// colours of the previous mode.
		if (!record || !record->GetTemplate() || !record->GetTemplate()->GetTerrain())
			continue;
		const float v = IsProvinceVisible(record->GetProvince(), viewer) ? 1.0f : 0.5f;
		const uint32_t color = Scaled(record->GetTemplate()->GetTerrain()->GetColor(), v);
		record->SetColors(color, color);
	}
}

// The hue gives the relation to the controller, not the owner: red for hostile, green for the
// viewer and its faction, yellow for the rest. Provinces without points stay light grey.
void CProvinceManager::ColorPointsMode()
{
	const CCountryTag viewerTag = m_pMap->GetMapModeCountry();
	const CCountry* viewer = CountryOf(viewerTag);
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		const CProvince* province = record->GetProvince();
		const float v = IsProvinceVisible(province, viewerTag.GetIndex()) ? 1.0f : 0.5f;
		uint32_t color = Pack(0.9f * v, 0.9f * v, 0.9f * v);
		const int points = province ? province->GetPoints() : 0;
		if (points > 0)
		{
			const float f = std::min(0.3f * static_cast<float>(points / 15) + 0.7f, 1.0f);
			const CCountryTag controllerTag = province->GetController();
			const CCountry* controller = CountryOf(controllerTag);
			// The relation needs both countries; without them the status is null, and only the
			// rebel test can still make the province hostile.
			const CDiplomacyStatus* status =
			    controller && viewer ? controller->GetRelation(viewerTag.GetIndex()) : nullptr;
			// The rebel tag on either side counts as hostile without any war status.
			const bool rebels = controllerTag.GetTag() == CString("REB") || viewerTag.GetTag() == CString("REB");
			// The viewer's own provinces are excluded first. Otherwise a viewer with the rebel tag
			// would see its own land in red.
			if (controllerTag != viewerTag && ((status && status->HasWar()) || rebels))
				color = Pack(v * f, 0.3f * v, 0.3f * v);
			else if (controllerTag == viewerTag ||
			         (controller && viewer && controller->GetFaction() && controller->GetFaction()->IsValid() &&
			          controller->GetFaction() == viewer->GetFaction()))
				color = Pack(0.3f * v, v * f, 0.3f * v);
			else
				color = Pack(v * f, v * f, 0.3f * v);
		}
		record->SetColors(color, color);
	}
}

// Sums the armies in each land province and shows the total as brightness, with the hue telling
// whose side the controller is on. The intel level decides how exact the sum is: a plain count at
// 2, real organisation from 6, and experience from 8.
void CProvinceManager::ColorStrengthMode()
{
	const CCountryTag viewerTag = m_pMap->GetMapModeCountry();
	const CCountry* viewer = CountryOf(viewerTag);
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		// Sea provinces keep the colours they had.
		if (!record || !record->GetTemplate() || !record->GetTemplate()->IsLand())
			continue;
		const CProvince* province = record->GetProvince();
		const int level = province ? GetDisplayedIntelLevel(*province, viewerTag.GetIndex()) : 0;
		// The level is kept instead of calling IsProvinceVisible because the finer thresholds
		// below need it too. The limit of 2 is the same as there.
		const float v = level >= 2 ? 1.0f : 0.5f;
		uint32_t color = Pack(0.5f * v, 0.5f * v, 0.5f * v);
		if (province && level >= 2)
		{
			float total = 0.0f;
			for (const CUnit* unit : province->GetUnits())
			{
				if (!unit || !unit->IsArmy())
					continue;
				const float organisation = level >= 6 ? static_cast<float>(unit->GetAverageOrganisation().GetRaw()) / 1000.0f
				                                      : static_cast<float>(unit->GetId().GetId() % 37 + 15);
				// Organisation acts as a percentage: strength 3.0 at organisation 50 counts as
				// 1.5.
				float strength = static_cast<float>(unit->GetStrength().GetRaw()) / 1000.0f * organisation * 0.01f;
				if (level >= 8)
					strength *= 1.0f + static_cast<float>(unit->GetAverageExperience().GetRaw()) / 1000.0f;
				// At level 2 this replaces the value worked out above, so every army counts as 1
				// and only their number shows.
				if (level == 2)
					strength = 1.0f;
				total += strength;
			}
			if (total > 0.0f)
			{
				// Brightness runs from 0.5 to 1.0 and stops growing at a total of 500: a total of
				// 100 gives 0.6. A total of zero never gets here and stays grey.
				const float t = std::min(total, 500.0f) / 500.0f * 0.5f + 0.5f;
				const CCountryTag controller = province->GetController();
				// Friend is tested before enemy. Anyone else, and every controller when there is
				// no viewer country, falls to blue.
				if (viewer && viewer->IsFriend(controller, false))
					color = Pack(0.3f * v, v * t, 0.3f * v);
				else if (viewer && viewer->IsEnemy(controller))
					color = Pack(v * t, 0.3f * v, 0.3f * v);
				else
					color = Pack(0.3f * v, 0.3f * v, v * t);
			}
		}
		record->SetColors(color, color);
	}
}

void CProvinceManager::ColorHighlightMode()
{
	const CTerrainScreen* screen = GetCurrentScreen();
	// With nothing to highlight, the colours of the previous mode stay in place.
	if (!screen || !screen->HasHighlightObject())
		return;
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
		if (CProvinceGraphics* record = m_ProvinceGraphics[id])
		{
			// The test works on the id alone, so records without a province are coloured as well.
			const uint32_t color = screen->IsHighlightedProvince(static_cast<int>(id)) ? Pack(0.5f, 0.9f, 0.5f)
			                                                                            : Pack(0.5f, 0.5f, 0.5f);
			record->SetColors(color, color);
		}
}

void CProvinceManager::ColorIndustryMode()
{
	const int viewer = ViewerIndex(*m_pMap);
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		const CProvince* province = record->GetProvince();
		const float v = IsProvinceVisible(province, viewer) ? 1.0f : 0.5f;
		uint32_t color = Pack(0.9f * v, 0.9f * v, 0.9f * v);
		// The value is the province's local modifier in thousandths, and it stays 0 without a
		// province. A positive capacity therefore implies that the province exists, which the
		// lookup below relies on.
		const int capacity = province ? province->GetLocalModifier().GetValue(MODIFIER_IC).GetRaw() : 0;
		if (capacity > 0)
		{
			// Green grows from 0.5 and is full at a capacity of 10: raw 4000 gives 4 / 10 * 0.5 +
			// 0.5 = 0.7.
			float h = std::min(static_cast<float>(capacity) / 1000.0f / 10.0f * 0.5f + 0.5f, 1.0f);
			// Without any intel the viewer learns that there is industry but not how much.
			if (GetDisplayedIntelLevel(*province, viewer) == 0)
				h = 0.5f;
			color = Pack(0.3f * v, v * h, 0.3f * v);
		}
		record->SetColors(color, color);
	}
}

void CProvinceManager::ColorInfrastructureMode()
{
	// From the top: the first step the base level reaches gives (red, green, 0).
	struct SStep
	{
		float level;
		float red;
		float green;
	};
	// The steps must stay in falling order, since the search stops at the first level reached.
	// With 1 in front, every level from 1 up would take its colour.
	static constexpr SStep STEPS[] = {{10, 0.0f, 1.0f}, {9, 0.0f, 0.9f}, {8, 0.0f, 0.7f}, {7, 0.2f, 0.6f},
	                                  {6, 0.6f, 0.6f},  {5, 1.0f, 1.0f}, {4, 1.0f, 0.3f}, {3, 0.8f, 0.1f},
	                                  {2, 0.6f, 0.0f},  {1, 0.1f, 0.0f}};
	const int viewer = ViewerIndex(*m_pMap);
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		const CProvince* province = record->GetProvince();
		// Black stands both for a level below 1 and for a province the viewer knows nothing about.
		uint32_t color = Pack(0.0f, 0.0f, 0.0f);
		if (province && GetDisplayedIntelLevel(*province, viewer) > 0)
		{
			// The modifier is a fraction of full infrastructure in thousandths: raw 750 gives 7.5,
			// which passes 10, 9 and 8 and takes the step for 7.
			const float base =
			    static_cast<float>(province->GetLocalModifier().GetValue(MODIFIER_INFRASTRUCTURE).GetRaw()) / 1000.0f * 10.0f;
			for (const SStep& step : STEPS)
				if (base >= step.level)
				{
					color = Pack(step.red, step.green, 0.0f);
					break;
				}
		}
		record->SetColors(color, color);
	}
}

// Colour 1 shows the state of the province's supply stock, and colour 2 turns reddish where the
// throughput falls short of what is drawn. How much of this is real depends on the intel level.
void CProvinceManager::ColorSupplyMode()
{
	const int viewer = ViewerIndex(*m_pMap);
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		CProvince* province = record->GetProvince();
		const int level = province ? GetDisplayedIntelLevel(*province, viewer) : 0;
		const float v = level >= 2 ? 1.0f : 0.5f;
		const uint32_t grey = Pack(0.4f * v, 0.4f * v, 0.4f * v);
		const uint32_t supplied = Pack(0.4f * v, 0.8f * v, 0.4f * v);
		// Provinces whose highest infrastructure is below 0.2 are black at every intel level, as
		// this is tested before the level.
		if (!province || province->GetMaxInfrastructure().GetRaw() < 200)
		{
			record->SetColors(Pack(0.0f, 0.0f, 0.0f), Pack(0.0f, 0.0f, 0.0f));
			continue;
		}
		// Only level 8 and above reads the real stocks. Levels 6 and 7 show the supplied green
		// whatever the stock is, and lower levels show grey.
		if (level < 8)
		{
			const uint32_t color = level < 6 ? grey : supplied;
			record->SetColors(color, color);
			continue;
		}
		// Supplies (category 0) of the pools, in whole units.
		auto supplies = [](const CGoodsPool& pool) { return static_cast<float>(pool.Get(0).GetRaw()) / 1000.0f; };
		const float pool = supplies(province->GetPool());
		const float produced = supplies(province->GetCurrentProducing());
		const float drawn = supplies(province->GetDrawnPool());
		const float throughput = supplies(province->GetThroughputPool());
		const float previous = supplies(province->GetPreviousStock());
		uint32_t color = grey;
		// Brightness of the yellow used below: 0.8 where infrastructure is under its maximum, 0.5
		// where it is complete.
		const float k = province->GetInfrastructure() < province->GetMaxInfrastructure() ? 0.8f * v : 0.5f * v;
		// The first match wins. Green: the stock covers the draw, such as 5 drawn from 8. Reddish:
		// the draw exceeds a shrinking stock with nothing produced or passing through. Then, with
		// stock left, bluish if nothing is drawn and yellow otherwise. An empty stock is yellow
		// only if supplies are still produced or passing through; the rest stays grey.
		if (drawn <= pool && drawn > 0.0f)
			color = supplied;
		else if (drawn > pool && drawn > 0.0f && produced <= 0.0f && throughput == 0.0f && previous > 0.0f &&
		         pool < previous)
			color = Pack(0.6f * v, 0.4f * v, 0.4f * v);
		else if (pool > 0.0f)
			color = drawn == 0.0f ? Pack(0.4f * v, 0.6f * v, 0.6f * v) : Pack(k, k, 0.4f * v);
		else if (drawn > 0.0f && (throughput > 0.0f || produced > 0.0f))
			color = Pack(k, k, 0.4f * v);
		const float carried = static_cast<float>(province->GetSupplyThroughput().GetRaw()) / 1000.0f;
		// Colour 2 compares the province's supply throughput with the draw: 3 carried against 5
		// drawn marks it, while equal values leave colour 1 in both places.
		record->SetColors(color, carried < drawn ? Pack(0.7f * v, 0.4f * v, 0.4f * v) : color);
	}
}

void CProvinceManager::ColorTheatreMode()
{
	// Nothing is being edited here, and the areas held by other countries are included.
	PaintTheatres(nullptr, nullptr, true);
}

void CProvinceManager::ColorTheatreEditMode()
{
	const CTerrainScreen* screen = GetCurrentScreen();
	const CUnit* selected = screen ? screen->GetSelectedUnit() : nullptr;
	// The edited theatre is that of the selected unit. With no selection nothing counts as edited,
	// and the list then has no effect on the painting.
	PaintTheatres(selected ? selected->GetTheatre() : nullptr, screen ? &screen->GetTheatreEditList() : nullptr, false);
}

// Greys every record first and then paints the theatres over it in the country's order. Where two
// theatres paint the same province, the later one stays visible.
void CProvinceManager::PaintTheatres(const CTheatre* edited, const std::vector<int>* editList, bool withAreas)
{
	const CCountryTag viewerTag = m_pMap->GetMapModeCountry();
	const int viewer = viewerTag.GetIndex();
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
		if (CProvinceGraphics* record = m_ProvinceGraphics[id])
		{
			const float v = IsProvinceVisible(record->GetProvince(), viewer) ? 1.0f : 0.5f;
			record->SetColors(Pack(0.5f * v, 0.5f * v, 0.5f * v), Pack(0.5f * v, 0.5f * v, 0.5f * v));
		}
	const CCountry* country = CountryOf(viewerTag);
	if (!country)
		return;
	// The regions serve only as a palette: the first theatre takes the colour of the first region,
	// the second that of the second, whatever land they cover.
	const std::vector<CRegion*>& regions = m_pMap->GetRegions();
	// Goes through the province id to its record and skips provinces that have none. Both colours
	// get the same value, dimmed when unseen.
	auto paint = [&](const CProvince* province, const CColor& color) {
		if (CProvinceGraphics* record = province ? GetProvinceObject(province->GetProvinceID()) : nullptr)
		{
			const uint32_t scaled = Scaled(color, IsProvinceVisible(province, viewer) ? 1.0f : 0.5f);
			record->SetColors(scaled, scaled);
		}
	};
	// A linear search, run only while a theatre is edited and for the provinces of the other
	// theatres.
	auto listed = [&](const CProvince* province) {
		return editList && province &&
		       std::find(editList->begin(), editList->end(), province->GetProvinceID()) != editList->end();
	};
	size_t number = 0;
	for (const CTheatre* theatre : country->GetTheatres())
	{
		// More theatres than regions: the rest stay grey.
		if (number >= regions.size())
			break;
		const CColor color = regions[number++]->GetColor();
		for (const CProvince* province : theatre->GetProvinces())
			// While a theatre is edited, the provinces it is taking from the others show as its own.
			if (!(edited && theatre != edited && listed(province)))
				paint(province, color);
		// The edit list is painted in addition to the theatre's present provinces, so newly added
		// ones show at once in its colour.
		if (edited && theatre == edited && editList)
			for (int id : *editList)
				paint(CProvince::FindById(id), color);
		// The owner areas the theatre's units reach that another country controls.
		if (withAreas)
			for (const COwnerArea* area : theatre->GetAreas())
				if (area && area->GetControllerTag() != theatre->GetCountry())
					for (const CProvince* province : area->GetProvinces())
						paint(province, color);
	}
}

namespace
{
// Also serves as the mark of a free colour in MarkMission, so a mission's own colour must never
// equal it.
constexpr uint32_t NO_MISSION = 0x80808080u;

// A mission's colour on one of the record's two colours, and on the other when that one
// still shows no mission: a province under two missions keeps one colour of each.
void MarkMission(CProvinceGraphics& record, uint32_t color, bool second)
{
	// On a fresh province the first mission fills both colours. If air superiority came first, a
	// later interception replaces only colour 1, and the two then show side by side. Marking the
	// same mission again changes nothing.
	uint32_t first = record.GetColor1();
	uint32_t other = record.GetColor2();
	if (second)
	{
		other = color;
		if (first == NO_MISSION)
			first = color;
	}
	else
	{
		first = color;
		if (other == NO_MISSION)
			other = color;
	}
	record.SetColors(first, other);
}

// The type keyword of the unit's order; empty without one.
std::string OrderKeyword(const CUnit& unit)
{
	// A missing order and an unknown kind both give an empty text. A caller that matches a keyword
	// can therefore rely on the unit having an order.
	const COrder* order = unit.GetOrder();
	const char* keyword = order ? GetOrderKindKeyword(order->GetKindIndex()) : nullptr;
	return keyword ? keyword : "";
}
} // namespace

void CProvinceManager::ColorAirMissionMode()
{
	// The reset has to come before any marking, because MarkMission reads the present colours to
	// find out which are free.
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
		if (CProvinceGraphics* record = m_ProvinceGraphics[id])
			record->SetColors(NO_MISSION, NO_MISSION);
	const CCountry* viewer = CountryOf(m_pMap->GetMapModeCountry());
	if (!viewer)
		return;
	for (const CUnit* unit : viewer->GetUnits())
	{
		const std::string keyword = unit ? OrderKeyword(*unit) : "";
		const bool intercept = keyword == "air_intercept";
		if (!intercept && keyword != "air_superiority")
			continue;
		// The keyword alone does not give access to the target list; a unit whose order is of
		// another class is passed over.
		const auto* order = dynamic_cast<const CAirOrder*>(unit->GetOrder());
		if (!order)
			continue;
		// The mission's area: its target provinces that it may still reach.
		for (const CProvince* province : order->GetTargetProvinces())
			if (CProvinceGraphics* record = province ? GetProvinceObject(province->GetProvinceID()) : nullptr;
			    record && order->CanTargetProvince(*province))
				MarkMission(*record, intercept ? 0x8080b8b8u : 0x80b880b8u, !intercept);
	}
}

void CProvinceManager::ColorNavalMissionMode()
{
	// As in the air mode, all colours are reset first so that MarkMission finds them free.
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
		if (CProvinceGraphics* record = m_ProvinceGraphics[id])
			record->SetColors(NO_MISSION, NO_MISSION);
	const CCountryTag viewerTag = m_pMap->GetMapModeCountry();
	const CCountry* viewer = CountryOf(viewerTag);
	if (!viewer)
		return;
	// Ids without a record are ignored, so neighbours and route points can be passed on as they
	// come.
	auto mark = [&](int id, uint32_t color, bool second) {
		if (CProvinceGraphics* record = GetProvinceObject(id))
			MarkMission(*record, color, second);
	};
	for (const CUnit* unit : viewer->GetUnits())
	{
		const std::string keyword = unit ? OrderKeyword(*unit) : "";
		const COrder* order = unit ? unit->GetOrder() : nullptr;
		if (keyword == "patrol" || keyword == "convoy_raid")
		{
			// Raids go to colour 2, patrols and escorts to colour 1. A province that is both
			// patrolled and raided thus shows both.
			const bool raid = keyword == "convoy_raid";
			const uint32_t color = raid ? 0x80ff4040u : 0x8040ff40u;
			// The order is not null here, since the keyword matched. The target may still be
			// missing, and then there is nothing to mark.
			const CProvince* target = order->GetTargetProvince();
			if (!target)
				continue;
			mark(target->GetProvinceID(), color, raid);
			// Its sea neighbours that the viewer may sail into.
			const CProvinceTemplate* provinceTemplate = target->GetTemplate();
			// The template is tested in the loop condition, so a target without one marks only
			// itself.
			for (int index = 0; provinceTemplate && index < provinceTemplate->GetAdjacencyCount(); ++index)
			{
				const int neighbour = provinceTemplate->GetAdjacency(index).province;
				const CProvince* next = CProvince::FindById(neighbour);
				if (next && m_pMap->IsSea(neighbour) && !next->IsPassageBlockedFor(viewerTag))
					mark(neighbour, color, raid);
			}
		}
		else if (keyword == "convoy_escort")
		{
			const auto* escort = dynamic_cast<const CConvoyEscortOrder*>(order);
			const CConvoy* convoy = escort ? escort->FindConvoy() : nullptr;
			// Both ends are read inside the route loop, so the order is skipped unless both are
			// set.
			if (!convoy || !escort->GetFirstEnd() || !escort->GetSecondEnd())
				continue;
			// The stretch of the route from the first end up to and including the second;
			// a route that never passes the first end colours nothing.
			bool inside = false;
			for (int id : convoy->GetPath())
			{
				// For a path 4, 7, 9, 12 with ends 7 and 12, the provinces 7, 9 and 12 are
				// coloured. If the second end lies before the first on the path, the colouring
				// runs on to the end of the route.
				inside = inside || id == escort->GetFirstEnd()->GetProvinceID();
				if (!inside)
					continue;
				mark(id, 0x8040ff40u, false);
				if (id == escort->GetSecondEnd()->GetProvinceID())
					break;
			}
		}
	}
}

// Colours the map for choosing an air order's targets: first every province by whether the order
// may target it, then the ones already chosen on top. The second pass must come last, or the first
// would wipe the chosen ones out.
void CProvinceManager::ColorAirOrderTargets(const CUnit& unit, const CAirOrder& order)
{
	static const uint32_t GREY = Pack(0.4f, 0.4f, 0.4f);
	static const uint32_t RED = Pack(0.7f, 0.4f, 0.4f);
	static const uint32_t GREEN = Pack(0.4f, 0.7f, 0.4f);
	static const uint32_t CYAN = Pack(0.5f, 0.8f, 0.8f);
	static const uint32_t BRIGHT_RED = Pack(1.0f, 0.0f, 0.0f);
	const CCountryTag ownerTag = unit.GetOwner();
	const CCountry* owner = CountryOf(ownerTag);
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		const CProvince* province = record ? record->GetProvince() : nullptr;
		if (!province)
			continue;
		// Stays 0 in all channels, alpha included, for provinces the order cannot target.
		uint32_t color = 0;
		if (order.CanTargetProvince(*province))
		{
			const CCountryTag controller = province->GetController();
			const CDiplomacyStatus* status = owner ? owner->GetRelation(controller.GetIndex()) : nullptr;
			// Sea and land controlled by the unit's owner are green before any relation is looked
			// at. Other land is red when at war with its controller and grey otherwise.
			const uint32_t base = m_pMap->IsSea(static_cast<int>(id)) || controller == ownerTag ? GREEN
			                      : status && status->HasWar()                                 ? RED
			                                                                                   : GREY;
			// The packed base is unpacked to raise each channel by 0.2, so GREEN (0.4, 0.7, 0.4)
			// becomes about (0.6, 0.9, 0.6).
			CColor lighter;
			lighter.SetARGB(base);
			color = Pack(lighter.GetRed() + 0.2f, lighter.GetGreen() + 0.2f, lighter.GetBlue() + 0.2f);
		}
		record->SetColors(color, color);
	}
	// The provinces the order already holds.
	for (const CProvince* province : order.GetTargetProvinces())
		if (CProvinceGraphics* record = province ? GetProvinceObject(province->GetProvinceID()) : nullptr)
		{
			// A target chosen earlier can have become impossible since; it then shows in bright
			// red instead of cyan.
			const uint32_t color = order.CanTargetProvince(*province) ? CYAN : BRIGHT_RED;
			record->SetColors(color, color);
		}
}

// Only switches markers that exist already. Creating or updating them is left to
// UpdateCapitalAndDepotMarkers.
void CProvinceManager::HideSupplyDepotMarkers()
{
	for (CProvinceGraphics* record : m_ProvinceGraphics)
		if (CGraphicalObject* marker = record ? record->GetSupplyDepotMarker() : nullptr)
			marker->Hide();
}

void CProvinceManager::ShowSupplyDepotMarkers()
{
	for (CProvinceGraphics* record : m_ProvinceGraphics)
		if (CGraphicalObject* marker = record ? record->GetSupplyDepotMarker() : nullptr)
			marker->Show();
}

void CProvinceManager::UpdateCapitalAndDepotMarkers()
{
	if (!m_pGraphicalMap)
		return;
	const CCountryTag viewer = m_pMap->GetMapModeCountry();
	// Records without a province or with a null controller are left out, so their markers are not
	// touched here.
	for (CProvinceGraphics* record : m_ProvinceGraphics)
		if (record && record->GetProvince() && !record->GetProvince()->GetController().IsNull())
		{
			record->UpdateCapitalAndBuildings(*m_pGraphicalMap, viewer);
			record->UpdateSupplyDepot(*m_pGraphicalMap, viewer);
		}
}

void CProvinceManager::RefreshAllProvinceMarkers()
{
	if (!m_pGraphicalMap)
		return;
	UpdateCapitalAndDepotMarkers();
	// The resources a province yields: what it can produce of each goods category, in
	// whole units.
	std::vector<int> amounts(CProvinceGraphics::RESOURCE_SLOTS, 0);
	for (CProvinceGraphics* record : m_ProvinceGraphics)
	{
		if (!record)
			continue;
		CProvince* province = record->GetProvince();
		// Fractions are dropped: a raw value of 2700 shows as 2, and 900 as 0. A record without a
		// province passes zeros instead of being skipped.
		for (int category = 0; category < CProvinceGraphics::RESOURCE_SLOTS; ++category)
			amounts[static_cast<size_t>(category)] =
			    province ? static_cast<int>(province->GetMaxProducing().Get(category).GetRaw() / 1000) : 0;
		record->UpdateResourceMarkers(amounts, *m_pGraphicalMap);
	}
}

namespace
{
// A base's level for its marker: the building's level in whole levels; where the viewer
// does not see the province, only whether there is one (1) or not (0).
int BaseMarkerLevel(const CProvinceBuilding* building, bool visible)
{
	// A raw level of 3400 gives 3 when seen and 1 when not. A base below one whole level, such as
	// 400, gives 0 either way.
	const int level = building ? static_cast<int>(building->GetCurrent().GetRaw() / 1000) : 0;
	return visible ? level : (level > 0 ? 1 : 0);
}

bool IsTag(const CCountryTag& tag, const CCountryTag& other)
{
	// Two null tags do not match. Without this, a viewer with no tag would count as the controller
	// of every province that has none.
	return !tag.IsNull() && tag == other;
}
} // namespace

// The air icons count the air combats and bombings of the game's recent combats (the
// combat history: kind, attacker, defender, province) on the side the viewer stands.
void CProvinceManager::ShowAirEventMarkers()
{
	if (!m_pGraphicalMap)
		return;
	const CCountryTag viewerTag = m_pMap->GetMapModeCountry();
	const CCountry* viewer = CountryOf(viewerTag);
	const int viewerIndex = ViewerIndex(*m_pMap);
	// Per record: bombings of the viewer's side, bombings by it, air combats.
	std::vector<std::array<int, 3>> counts(m_ProvinceGraphics.size(), std::array<int, 3>{});
	if (const CCurrentGameState* state = CCurrentGameState::GetInstance(); state && viewer)
		for (const CCombatHistoryEntry& entry : state->GetCombatManager().GetHistory().GetEntries())
		{
			const int kind = entry.GetKind();
			// Relies on the bombing kinds standing next to each other in the enumeration. A new
			// kind placed between the two limits would be counted as a bombing as well.
			const bool bombing = kind >= CCombat::GROUND_BOMBING && kind <= CCombat::NAVAL_BOMBING;
			if (!bombing && kind != CCombat::AIR)
				continue;
			const size_t id = static_cast<size_t>(entry.GetProvince());
			const CProvinceGraphics* record = GetProvinceObject(entry.GetProvince());
			const CProvince* province = record ? record->GetProvince() : nullptr;
			// Also guards the index into the counts: an entry whose province has no record never
			// reaches them.
			if (!province)
				continue;
			const CCountryTag& first = entry.GetAttacker();
			const CCountryTag& second = entry.GetDefender();
			// The receiving side is tested first. A combat over land the viewer owns or controls
			// counts as suffered, even if the viewer's own planes attacked. Air combats go to the
			// same counter on both sides, and combats that concern neither side are left out.
			if (IsTag(province->GetController(), viewerTag) || IsTag(province->GetOwner(), viewerTag) ||
			    IsTag(second, viewerTag) || viewer->IsFriendlyTo(second))
				++counts[id][bombing ? 0 : 2];
			else if (IsTag(first, viewerTag) || viewer->IsFriendlyTo(first) || viewer->IsEnemy(second))
				++counts[id][bombing ? 1 : 2];
		}
	// Runs even without a game state or viewer country. The counts are then all zero, which clears
	// the icons of an earlier call.
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		record->SetAirBombedUsIcon(counts[id][0], *m_pGraphicalMap);
		record->SetAirBombedThemIcon(counts[id][1], *m_pGraphicalMap);
		record->SetAirBattleIcon(counts[id][2], *m_pGraphicalMap);
		const CProvince* province = record->GetProvince();
		// The viewer sees the real level of air base and anti-air only in visible provinces, while
		// the combat counts are shown regardless of visibility.
		const bool visible = IsProvinceVisible(province, viewerIndex);
		record->SetAirBaseMarker(BaseMarkerLevel(province ? province->GetAirBase() : nullptr, visible),
		                         *m_pGraphicalMap);
		record->SetAntiAirMarker(BaseMarkerLevel(province ? province->GetAntiAir() : nullptr, visible),
		                         *m_pGraphicalMap);
	}
}

// The naval icons mark the naval combats of the recent combats: convoy raids (the
// history's convoy flag) as sunk (the viewer's side raided) or raided (the viewer's
// convoys), other naval combats as the viewer's side attacking or defending.
void CProvinceManager::ShowNavalEventMarkers()
{
	if (!m_pGraphicalMap)
		return;
	const CCountryTag viewerTag = m_pMap->GetMapModeCountry();
	const CCountry* viewer = CountryOf(viewerTag);
	const int viewerIndex = ViewerIndex(*m_pMap);
	// Per record: convoy sunk, convoy raided, raider defended, raider attacked.
	std::vector<std::array<bool, 4>> flags(m_ProvinceGraphics.size(), std::array<bool, 4>{});
	if (const CCurrentGameState* state = CCurrentGameState::GetInstance(); state && viewer)
		for (const CCombatHistoryEntry& entry : state->GetCombatManager().GetHistory().GetEntries())
		{
			// The record test comes before the province id is used as an index into the flags.
			if (entry.GetKind() != CCombat::NAVAL || !GetProvinceObject(entry.GetProvince()))
				continue;
			std::array<bool, 4>& marks = flags[static_cast<size_t>(entry.GetProvince())];
			const CCountryTag& first = entry.GetAttacker();
			const CCountryTag& second = entry.GetDefender();
			// Fighting an enemy of the viewer is enough to count as the viewer's side, even when
			// the attacker is not a friend.
			const bool attacking = IsTag(first, viewerTag) || viewer->IsFriendlyTo(first) || viewer->IsEnemy(second);
			const bool defending = IsTag(second, viewerTag) || viewer->IsFriendlyTo(second);
			// Attacking wins when both apply, so each combat sets at most one flag. A convoy raid
			// by the viewer's side sets flag 0, and a plain attack sets flag 3.
			if (attacking)
				marks[entry.IsConvoy() ? 0 : 3] = true;
			else if (defending)
				marks[entry.IsConvoy() ? 1 : 2] = true;
		}
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
	{
		CProvinceGraphics* record = m_ProvinceGraphics[id];
		if (!record)
			continue;
		// All four icons are set for every record, with 0 for those without a combat, so marks
		// from an earlier call disappear.
		record->SetConvoySunkIcon(flags[id][0] ? 1 : 0, *m_pGraphicalMap);
		record->SetConvoyRaidedIcon(flags[id][1] ? 1 : 0, *m_pGraphicalMap);
		record->SetRaiderDefendedIcon(flags[id][2] ? 1 : 0, *m_pGraphicalMap);
		record->SetRaiderAttackedIcon(flags[id][3] ? 1 : 0, *m_pGraphicalMap);
		const CProvince* province = record->GetProvince();
		record->SetNavalBaseMarker(
		    BaseMarkerLevel(province ? province->GetNavalBase() : nullptr, IsProvinceVisible(province, viewerIndex)),
		    *m_pGraphicalMap);
	}
}

// Sets back the same five markers that ShowAirEventMarkers sets, the two building levels included.
// A marker added there has to be reset here too, or it stays on the map after the mode is left.
void CProvinceManager::HideAirEventMarkers()
{
	if (!m_pGraphicalMap)
		return;
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
		if (CProvinceGraphics* record = m_ProvinceGraphics[id])
		{
			record->SetAirBattleIcon(0, *m_pGraphicalMap);
			record->SetAirBombedUsIcon(0, *m_pGraphicalMap);
			record->SetAirBombedThemIcon(0, *m_pGraphicalMap);
			record->SetAirBaseMarker(0, *m_pGraphicalMap);
			record->SetAntiAirMarker(0, *m_pGraphicalMap);
		}
}

// The counterpart of ShowNavalEventMarkers for its four combat icons and the naval base level. The
// two have to cover the same set.
void CProvinceManager::HideNavalEventMarkers()
{
	if (!m_pGraphicalMap)
		return;
	for (size_t id = 1; id < m_ProvinceGraphics.size(); ++id)
		if (CProvinceGraphics* record = m_ProvinceGraphics[id])
		{
			record->SetConvoyRaidedIcon(0, *m_pGraphicalMap);
			record->SetConvoySunkIcon(0, *m_pGraphicalMap);
			record->SetRaiderDefendedIcon(0, *m_pGraphicalMap);
			record->SetRaiderAttackedIcon(0, *m_pGraphicalMap);
			record->SetNavalBaseMarker(0, *m_pGraphicalMap);
		}
}
