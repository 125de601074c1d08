#include "politics/rebellionmanager.h"

#include "core/random.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/provincebatch.h"
#include "gamestate/currentgamestate.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "politics/rebelfaction.h"

#include <algorithm>

namespace
{
// Where the revolt roll's draws come from, for the random log.
constexpr int RANDOM_WHERE_REVOLT = 1111;

bool InValidArea(const CProvince& province)
{
	const COwnerArea* area = province.GetOwnerArea();
	return area != nullptr && area->IsValid();
}
}  // namespace

CRebellionManager& CRebellionManager::GetInstance()
{
	static CRebellionManager manager;
	return manager;
}

void CRebellionManager::CheckCountry(CCountry& country)
{
	CCountryEnvironment& environment = GetCountryEnvironment();
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (country.GetTag().IsRebel() || !country.Exists() || !environment.IsGameRunning() || state == nullptr)
		return;
	const int chances = environment.IsAIControlled(country.GetTag()) ? 20000 : 10000;
	// The walk asks for the provinces' memory a batch ahead; a rising changes no owner,
	// so the list stays as it was gathered.
	ForEachProvinceBatched(country.GetOwnedProvinces(), [this, chances](CProvince& province, int id) {
		if (!InValidArea(province))
			return;
		// The risk times 20, rounded to the nearest whole number.
		const int64_t scaled = int64_t{province.GetRevoltRisk().GetRaw()} * 20;
		const int64_t weight = scaled >= 0 ? (scaled + 500) / 1000 : -((-scaled + 500) / 1000);
		if ((GetRandomInteger(RANDOM_WHERE_REVOLT, id) & 0x7fffffff) % chances >= weight)
			return;
		if ((GetRandomInteger(RANDOM_WHERE_REVOLT, id) & 0x7fffffff) % 365 != 0)
			return;
		SpawnRebels(province, CRebelTypeDataBase::GetInstance().ChooseTypeFor(province), 3);
	});
}

CRebelFaction* CRebellionManager::SpawnRebels(CProvince& province, CRebelType* type, int size)
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (!InValidArea(province) || type == nullptr || state == nullptr)
		return nullptr;
	size = std::max(size, 1);
	const int id = province.GetId();
	CRebelFaction* faction = state->FindRebelFaction(id, type);
	province.SetRevoltRisk(CFixedPoint(), false);
	if (faction != nullptr)
	{
		faction->Rise(id, size);
		return faction;
	}
	return state->CreateRebelFaction(id, type, size, CString());
}
