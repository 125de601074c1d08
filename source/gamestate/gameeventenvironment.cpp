/*
 * Gives the event passes their view of the game: date, countries, provinces, the local player and
 * the record of fired events. Every call goes through GetCurrentGameState(), so even a plain read
 * can bring the state into being. AddFiredEvent and IsEventFired work on the same state, which is
 * how one pass learns what an earlier one fired.
 */
#include "gamestate/gameeventenvironment.h"

#include "events/eventenvironment.h"
#include "gamestate/currentgamestate.h"

namespace
{
class CGameStateEventEnvironment final : public CEventEnvironment
{
public:
	CKyvDate GetCurrentDate() const override { return GetCurrentGameState()->GetCurrentDate(); }
	const std::vector<CCountry*>& GetCountries() const override { return GetCurrentGameState()->GetCountries(); }
	const CProvince* GetProvince(int id) const override { return GetCurrentGameState()->GetProvince(id); }
	bool IsEventFired(int32_t number) const override { return GetCurrentGameState()->IsEventFired(number); }
	void AddFiredEvent(int32_t number) override { GetCurrentGameState()->AddFiredEvent(number); }
	// Not const, unlike the reads around it.
	int32_t GetAIRand() override { return GetCurrentGameState()->GetAIRand(); }
	bool IsAIControlled(int country) const override { return GetCurrentGameState()->IsAIControlled(country); }
	CCountryTag GetLocalPlayerTag() const override { return GetCurrentGameState()->GetLocalPlayer().GetTag(); }
	bool LocalPlayerShowsDialogs() const override { return GetCurrentGameState()->GetLocalPlayer().ShowsDialogs(); }
};
}  // namespace

CEventEnvironment& GetGameStateEventEnvironment()
{
	static CGameStateEventEnvironment* environment = new CGameStateEventEnvironment;
	return *environment;
}
