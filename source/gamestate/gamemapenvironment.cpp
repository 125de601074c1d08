#include "gamestate/gamemapenvironment.h"

#include "country/country.h"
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
