#include "gamestate/gamediplomacyenvironment.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamecommandhooks.h"
#include "net/session.h"
#include "units/unitenvironment.h"

namespace
{
class CGameStateDiplomacyEnvironment final : public CDiplomacyEnvironment
{
public:
	CDiplomacy& GetDiplomacy() override { return GetCurrentGameState()->GetDiplomacy(); }
	CKyvIdler* GetIdler() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->GetIdler() : nullptr;
	}
	bool IsPlayedByHuman(const CCountryTag& country) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		if (state == nullptr)
			return false;
		for (const CHuman& player : state->GetPlayers())
			if (player.GetTag() == country)
				return true;
		return false;
	}
	bool IsSentByController(const CCountryTag& country, int machine) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		if (state == nullptr || country.IsNull())
			return false;
		// Any player of the country may act for it (several may share one); a player who
		// has left (no machine) plays it no longer and neither refuses nor allows anyone.
		bool played = false;
		for (const CHuman& player : state->GetPlayers())
			if (player.GetTag() == country && player.GetMachineId() >= 0)
			{
				if (player.GetMachineId() == machine)
					return true;
				played = true;
			}
		// Nobody plays the country: the computer does, on the host.
		return !played && machine == state->GetHostMachineId();
	}
	int GetHostMachineId() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->GetHostMachineId() : 0;
	}
	bool IsLocalTradeAutomated() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr && state->GetLocalPlayer().GetAutomateTrade();
	}
	bool IsLocalDiplomacyAutomated() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr && state->GetLocalPlayer().GetSetting(CHuman::_DIPLOMACY_) == 1;
	}
	CCountryTag GetLocalPlayerCountry() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->GetLocalPlayer().GetTag() : CCountryTag();
	}
	CCountryTag GetYesMenCountry() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->GetYesMenCountry() : CCountryTag();
	}
	void SetYesMenCountry(const CCountryTag& country) override
	{
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->SetYesMenCountry(country);
	}
	int NextConvoyId() override
	{
		CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->NextReferenceId().id : 0;
	}
	void StartLicensedProduction(const CCountryTag& country, const CSubUnitDefinition* design, int province,
	                             int serial, const CCountryTag& licenser) override
	{
		// Carried out at once, on every machine alike, as the licence's answer is.
		GetGameCommandHooks().StartLicensedProduction(country, design, province, serial, licenser);
	}
};
}  // namespace

CDiplomacyEnvironment& GetGameStateDiplomacyEnvironment()
{
	static CGameStateDiplomacyEnvironment* environment = new CGameStateDiplomacyEnvironment;
	return *environment;
}

void AnswerComputerProposals(CCurrentGameState& state)
{
	CKyvIdler* idler = state.GetIdler();
	CSession* session = GetUnitEnvironment().GetScreenSession(idler);
	if (session == nullptr || !session->IsAuthority())
		return;
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 1; index < database.GetCount(); ++index)
	{
		CCountry* country = database.GetCountry(index);
		if (country == nullptr || !country->HasAI() || !state.IsAIControlled(index) ||
		    country->GetPendingDiplomaticActions().IsEmpty())
			continue;
		AnswerDiplomaticActions(*country, state.GetAIRandom(), *idler);
	}
}
