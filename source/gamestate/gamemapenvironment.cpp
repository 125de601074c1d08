#include "gamestate/gamemapenvironment.h"

#include "country/country.h"
#include "economy/convoy.h"
#include "gamestate/currentgamestate.h"
#include "map/mapenvironment.h"
#include "politics/faction.h"

namespace
{
class CGameMapEnvironment final : public CMapEnvironment
{
public:
	bool AreFactionMates(const CCountryTag& first, const CCountryTag& second) const override
	{
		const CFaction* faction = FactionOf(first);
		const CFaction* theirs = FactionOf(second);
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
		for (CCountry* country : GetCountries())
			if (country)
				for (CConvoy* convoy : country->GetConvoys())
					if (convoy != nullptr)
						visitor.Visit(*convoy, convoy->GetStartProvince(), convoy->GetEndProvince());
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
