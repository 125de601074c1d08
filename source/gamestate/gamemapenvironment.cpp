/*
 * Answers the map's questions from the countries, units and game state. The state is looked up
 * through GetInstance() and never created, and a missing state, country or definition gives an
 * empty or zero value. Convoys are shown to a visitor one by one, and SetSupplyDistancesDirty is
 * the one call that changes the game.
 */
#include "gamestate/gamemapenvironment.h"

#include "country/country.h"
#include "country/convoy.h"
#include "gamestate/currentgamestate.h"
#include "map/mapenvironment.h"
#include "politics/faction.h"
#include "technology/subunitdefinitions.h"
#include "technology/techstatistics.h"
#include "units/subunit.h"
#include "units/unit.h"

namespace
{
class CGameMapEnvironment final : public CMapEnvironment
{
public:
	bool AreFactionMates(const CCountryTag& first, const CCountryTag& second) const override
	{
		const CFaction* faction = FactionOf(first);
		const CFaction* theirs = FactionOf(second);
		// Both pointers must be tested before they are compared: two countries without a faction
		// would otherwise be equal, null to null, and pass as mates. A faction that is not valid
		// joins nobody, even if both countries point at it.
		return faction && theirs && faction->IsValid() && theirs->IsValid() && faction == theirs;
	}

	const std::vector<CCountry*>& GetCountries() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state ? state->GetCountries() : CMapEnvironment::GetCountries();
	}

	CKyvDate GetCurrentDate() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state ? state->GetCurrentDate() : CKyvDate();
	}

	CCountryTag GetPlayerTag() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state ? state->GetPlayerTag() : CCountryTag();
	}

	void VisitConvoys(CConvoyVisitor& visitor) const override
	{
		// Uses this class's own GetCountries, so without a game the base class's list is walked.
		for (CCountry* country : GetCountries())
			if (country)
				for (CConvoy* convoy : country->GetConvoys())
					if (convoy != nullptr)
						visitor.Visit(*convoy, convoy->GetStartProvince(), convoy->GetEndProvince());
	}

	CFixedPoint GetTechStatistic(const CCountry* country, ETechStatistic statistic) const override
	{
		return country != nullptr ? country->GetTechStatistics().GetStatistic(statistic) : CFixedPoint();
	}

	CFixedPoint GetSuppression(const CUnit& unit) const override
	{
		// The first sub-unit speaks for the whole unit: with three sub-units, the values of the
		// second and third are neither added nor compared. GetRadioStrength follows the same rule.
		const CSubUnitDefinition* definition = unit.GetFirstSubUnitDefinition();
		return definition != nullptr ? definition->GetSuppression() : CFixedPoint();
	}

	CFixedPoint GetRadioStrength(const CUnit& unit) const override
	{
		const CSubUnitDefinition* definition = unit.GetFirstSubUnitDefinition();
		return definition != nullptr ? definition->GetRadioStrength() : CFixedPoint();
	}

	CFixedPoint GetTerrainAttrition(const CSubUnit& subUnit, int terrain) const override
	{
		// The terrain number is passed on unchecked, so it must be one the definition has an
		// adjuster for.
		return subUnit.GetDefinition().GetTerrainAdjuster(terrain).GetAttrition();
	}

	void SetSupplyDistancesDirty() override
	{
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->SetSupplyDistancesDirty();
	}

private:
	static const CFaction* FactionOf(const CCountryTag& tag)
	{
		const CCountry* country = tag.GetCountry();
		return country ? country->GetFaction() : nullptr;
	}
};
}  // namespace

CMapEnvironment& GetGameStateMapEnvironment()
{
	static CGameMapEnvironment* environment = new CGameMapEnvironment;
	return *environment;
}
