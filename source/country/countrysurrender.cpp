// Possible vassals, desperation and surrender: which dead countries this one could bring
// back as vassals, how desperate its war is (the AI reads it), how close it is to
// surrender, the surrender itself (the scripted "on_surrender" decides what it means),
// and the texts of the diplomacy screen about surrender and exile.

#include "country/country.h"

#include "core/random.h"
#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "defs/modifierdefinition.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "text/localisedtext.h"

#include <algorithm>

namespace
{
// The surrender's draws of the game random, by the first number of their random log
// lines (the source line the log has always shown; the second is the country's index).
enum ESurrenderDraw
{
	DRAW_SURRENDER_SCOPE = 159, // the seed of the scope of the surrender's on-action
};

CProvince* ProvinceAt(int id)
{
	// Game province slots, once there are any, are the only source; the map is asked only while
	// there are none. Zero, negative and too large ids give null on both paths, so callers test
	// for null alone.
	if (const int slots = CProvince::GetGameProvinceSlotCount(); slots > 0)
		return id > 0 && id < slots ? CProvince::FindGameProvince(id) : nullptr;
	const CMap* map = CMap::GetInstance();
	if (map == nullptr || id <= 0 || id >= map->GetProvinceCount())
		return nullptr;
	return map->GetProvince(id);
}

// The province's own industrial capacity value.
int32_t ProvinceIC(const CProvince& province)
{
	// The keyword id is looked up once and kept, the definition on each call. The result is raw,
	// in thousandths: an IC of 2 gives 2000.
	static const int icKeyword = GetKeywordId("ic");
	const CModifierDefinition* definition = CModifierDefinition::FindByKeyword(icKeyword);
	return definition != nullptr ? province.GetLocalModifierValue(definition->GetIndex()).GetRaw() : 0;
}

// Reaches one step from the capital's area and no further. A missing or invalid area on either
// side gives false, so without a capital area nothing counts.
bool AreaIsCapitalOrNeighbour(const COwnerArea* area, const COwnerArea* capitalArea)
{
	if (area == nullptr || !area->IsValid() || capitalArea == nullptr || !capitalArea->IsValid())
		return false;
	if (area == capitalArea)
		return true;
	for (const SAreaNeighbour* neighbour : capitalArea->GetNeighbours())
		if (neighbour != nullptr && neighbour->area == area)
			return true;
	return false;
}
}  // namespace

// Rebuilds the standing's own list in place and returns a reference to it, so the next call
// changes what an earlier caller still holds. A dead country qualifies through a core on a
// province owned and controlled here, other than the capital, if its own capital is also owned
// here; control of that capital is not asked.
const CList<CCountryTag>& CCountry::UpdatePossibleVassals()
{
	m_Standing.GetPossibleVassals().RemoveAll();
	for (int id : m_Territory.GetOwnedProvinces())
	{
		const CProvince* province = ProvinceAt(id);
		if (province == nullptr || province->GetController().GetIndex() != GetTag().GetIndex() || id == m_Territory.GetCapital())
			continue;
		for (const CCountryTag& core : province->GetCores())
		{
			const CCountry* country = core.GetCountry();
			// Many provinces can carry the same core, so the Contains test keeps each tag in the
			// list once.
			if (country == nullptr || country == this || country->Exists() || m_Standing.GetPossibleVassals().Contains(core))
				continue;
			if (m_Territory.GetOwnedProvinces().Contains(country->m_Territory.GetCapital()))
				m_Standing.GetPossibleVassals().AddTail(core);
		}
	}
	return m_Standing.GetPossibleVassals();
}

bool CCountry::CanCreatePuppet()
{
	return !UpdatePossibleVassals().IsEmpty();
}

// Zero in peace. In war, the lost share in thousandths of the value of owned core provinces in or
// next to the acting capital's area, plus 100 when the capital is not held. With 40 owned and 30
// held: 1000 - 30 * 1000 / 40 = 250, or 350 with the capital lost.
CFixedPoint CCountry::CalcDesperation() const
{
	if (!m_Standing.IsAtWar())
		return CFixedPoint();
	const CProvince* capital = GetActingCapitalLocation();
	const COwnerArea* capitalArea = capital != nullptr ? capital->GetOwnerArea() : nullptr;
	int64_t owned = 0;
	int64_t held = 0;
	for (int id : m_Territory.GetCoreProvinces())
	{
		const CProvince* province = ProvinceAt(id);
		if (province == nullptr || province->GetOwner().GetIndex() != GetTag().GetIndex() ||
		    !AreaIsCapitalOrNeighbour(province->GetOwnerArea(), capitalArea))
			continue;
		owned += province->GetValue();
		if (province->GetController().GetIndex() == GetTag().GetIndex())
			held += province->GetValue();
	}
	// Avoids dividing by zero; held is 0 here too, so a country with nothing to count gets the
	// full 1000.
	if (owned == 0)
		owned = 1;
	int64_t result = 1000 - held * 1000 / owned;
	const CProvince* ownCapital = GetCapitalLocation();
	if (ownCapital == nullptr || ownCapital->GetController().GetIndex() != GetTag().GetIndex())
		result += 100;
	return CFixedPoint::FromRaw(static_cast<int32_t>(result));
}

CFixedPoint CCountry::GetSurrenderLevel() const
{
	// Must come before the test for controlled provinces, or an exile controlling nothing would
	// get 1, the full level.
	if (m_Standing.IsGovernmentInExile())
		return CFixedPoint();
	if (m_Territory.GetControlledProvinces().IsEmpty())
		return CFixedPoint(1);
	// The share of the owned provinces' victory points no longer controlled.
	const int64_t ownedPoints = m_Territory.GetVictoryPointSums()[1];
	const int64_t controlledPoints = m_Territory.GetVictoryPointSums()[0];
	int64_t loss = 0;
	if (ownedPoints != 0)
		loss = std::clamp<int64_t>(1000 - controlledPoints * 1000 / ownedPoints, 0, 1000);
	// Unity in tenths, so that the loss is measured against it: 75 gives 750, and a loss of 600
	// becomes 600 * 1000 / 750 = 800, a level of 0.8. At unity 60 the same loss reaches 1000.
	// Unity below 0.1 rounds to 0 and counts as full.
	const int64_t unity = m_Politics.GetNationalUnity().GetRaw() / 100;
	if (unity == 0)
		return CFixedPoint(1);
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(loss * 1000 / unity, 0, 1000)));
}

// Scores each enemy by faction leadership, hold on the capital and owned provinces it controls. A
// faction leader holding the capital and one more province, both owned and with IC 2, gets 2000 +
// 5000 + 2 * (2000 + 1000) = 13000. The tag is null when no enemy resolves to another country.
CCountryTag CCountry::FindSurrenderWinner() const
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	CCountryTag winner;
	int64_t best = 0;
	for (const CCountryTag& enemyTag : m_Standing.GetAtWarWith())
	{
		const CCountry* enemy = enemyTag.GetCountry();
		if (enemy == nullptr || enemy == this)
			continue;
		int64_t score = 1000;
		if (environment.IsValidFaction(enemy->GetFaction()) && environment.GetFactionLeader(enemy->GetFaction()) == enemyTag)
			score = 2000;
		if (const CProvince* capital = GetCapitalLocation(); capital != nullptr && capital->GetController() == enemyTag)
			score += 5000;
		for (int id : m_Territory.GetOwnedProvinces())
			if (const CProvince* province = ProvinceAt(id); province != nullptr && province->GetController() == enemyTag)
				score += ProvinceIC(*province) + 1000;
		// On a tie the enemy earlier in the list stays.
		if (winner.IsNull() || score > best)
		{
			winner = enemyTag;
			best = score;
		}
	}
	return winner;
}

void CCountry::Surrender()
{
	// Set before the hook fires, so whatever it runs already sees the country as surrendered. It
	// stays set without a winner too, and CheckSurrender then passes the country over.
	m_Standing.SetSurrendered(true);
	const CCountryTag winner = FindSurrenderWinner();
	if (winner.IsNull())
		return;
	GetCountryEventHooks().FireSurrender(GetTag(), winner, GetRandomInteger(DRAW_SURRENDER_SCOPE, GetTag().GetIndex()));
}

bool CCountry::CheckSurrender()
{
	// The level is capped at 1000, so only a full one passes.
	if (!Exists() || !m_Standing.IsAtWar() || m_Standing.HasSurrendered() || GetSurrenderLevel().GetRaw() < 1000)
		return false;
	Surrender();
	return true;
}

CString CCountry::GetSurrenderTitle() const
{
	CLocalisedText text{CString("SURRENDER_TITLE")};
	text.AddStringArgument("VAL", CString(static_cast<float>(GetSurrenderLevel().GetRaw()) / 1000.0f * 100.0f, 2));
	return text.Format(CSettings::GetTextSettings());
}

CString CCountry::GetSurrenderStatusText() const
{
	// The null test keeps a country without a tag from being addressed as the player when the
	// indices match.
	const bool player = GetCountryEnvironment().GetLocalPlayerTag().GetIndex() == GetTag().GetIndex() && !GetTag().IsNull();
	const SGrammar settings = CSettings::GetTextSettings();
	if (m_Standing.IsGovernmentInExile())
	{
		if (player)
			return CLocalisedText(CString("WE_ARE_GOV_EXILE")).Format(settings);
		return GetTagString() + " " + CLocalisedText(CString("IS_IN_EXILE")).Format(settings);
	}
	CLocalisedText text{CString(player ? "SURRENDER_DETAILS" : "SURRENDER_DETAILS_THEY")};
	// The occupied share is a percentage already: shown as it is, not multiplied again.
	text.AddStringArgument("OCCUPATION", CString(GetOccupiedShare(false), 1));
	text.AddStringArgument("UNITY", CString(m_Politics.GetNationalUnity(), 1));
	return text.Format(settings);
}
