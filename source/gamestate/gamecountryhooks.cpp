/*
 * Lets the country code read the running game without depending on it. Each method looks up the
 * state afresh through GetInstance(), so nothing is cached when a game is replaced, and with no
 * state the answer is the base class's default or a plain false.
 */
#include "gamestate/gamecountryhooks.h"

#include "country/countryhooks.h"
#include "gamestate/currentgamestate.h"

namespace
{
class CGameStateCountryHooks final : public CCountryGameHooks
{
public:
	bool HasGame() const override { return CCurrentGameState::GetInstance() != nullptr; }
	CKyvDate GetDate() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->GetCurrentDate() : CCountryGameHooks::GetDate();
	}
	bool IsInGame() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr && state->IsInGame();
	}
	const std::vector<CCountry*>& GetCountries() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->GetCountries() : CCountryGameHooks::GetCountries();
	}
	CCountryTag GetPlayerTag() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->GetPlayerTag() : CCountryGameHooks::GetPlayerTag();
	}
	bool GetPlayerAutomation(SCountryPlayerAutomation& automation) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		// False leaves the caller's structure untouched, so its fields mean something only after a
		// true result.
		if (state == nullptr)
			return false;
		const CHuman& player = state->GetLocalPlayer();
		automation.m_Tag = player.GetTag();
		automation.m_AutomateTrade = player.GetAutomateTrade();
		automation.m_DiplomacySetting = player.GetSetting(CHuman::_DIPLOMACY_);
		automation.m_ProductionSetting = player.GetSetting(CHuman::_PRODUCTION_);
		automation.m_AutomateSliders = player.GetAutomateSliders();
		return true;
	}
	bool IsHumanPlayed(const CCountryTag& tag) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		// The null tag is ruled out before its index is used. Without a game nobody counts as
		// human, which matches the combat adapter calling everyone computer-run then.
		return state != nullptr && !tag.IsNull() && !state->IsAIControlled(tag.GetIndex());
	}
	int NextReferenceId() override
	{
		CCurrentGameState* state = CCurrentGameState::GetInstance();
		// Only the number of the new reference is passed on, not the whole id.
		return state != nullptr ? state->NextReferenceId().id : CCountryGameHooks::NextReferenceId();
	}
};
}  // namespace

CCountryGameHooks& GetGameStateCountryHooks()
{
	static CGameStateCountryHooks hooks;
	return hooks;
}
