/*
 * Connects the diplomatic actions to three sources: the current game state for players, machines
 * and ids, the countries' environment and message receiver for dates, factions and messages, and
 * the country or convoy object itself for its own data. The adapter holds no state.
 * AnswerComputerProposals is separate from it: it walks the country database on the machine with
 * authority and lets the computer's countries reply to what is pending.
 */
#include "gamestate/gamediplomacyenvironment.h"

#include "core/id.h"
#include "country/convoy.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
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
	// Goes by the player list alone: unlike IsSentByController it ignores the machine id, so a
	// listed player with a negative id still makes the country human-played.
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
		// A null country has no sender, so not even the host may act for it.
		if (state == nullptr || country.IsNull())
			return false;
		// Any player of the country may act for it (several may share one); a player who
		// has left (no machine) plays it no longer and neither refuses nor allows anyone.
		bool played = false;
		for (const CHuman& player : state->GetPlayers())
			if (player.GetTag() == country && player.GetMachineId() >= 0)
			{
				// The search goes on past a player on another machine, since a second player of
				// the same country may be the sender.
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
		// Machine 0 is the answer without a game, but IsSentByController never gets that far then,
		// as it has already returned false.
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
		// Only the value 1 of the setting counts as automated; every other value answers false.
		return state != nullptr && state->GetLocalPlayer().GetSetting(CHuman::_DIPLOMACY_) == 1;
	}
	// Reads the tag from the game state's local player, whereas GetLocalPlayerTag below asks the
	// countries' environment.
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
		// Ids come from the same counter that NextReferenceId in the country hooks draws on, so
		// convoys share one number sequence with those references. The result is 0 when there is
		// no game.
		return state != nullptr ? state->NextReferenceId().id : 0;
	}
	void StartLicensedProduction(const CCountryTag& country, const CSubUnitDefinition* design, int province,
	                             int serial, const CCountryTag& licenser) override
	{
		// Carried out at once, on every machine alike, as the licence's answer is.
		GetGameCommandHooks().StartLicensedProduction(country, design, province, serial, licenser);
	}

	// The countries' environment and message receiver answer what they answer the
	// countries, and each country its own.
	CKyvDate GetCurrentDate() const override { return GetCountryEnvironment().GetCurrentDate(); }
	CCountryTag GetLocalPlayerTag() const override { return GetCountryEnvironment().GetLocalPlayerTag(); }
	bool IsAIControlled(const CCountryTag& country) const override
	{
		return GetCountryEnvironment().IsAIControlled(country);
	}
	bool IsValidFaction(const CFaction* faction) const override
	{
		return GetCountryEnvironment().IsValidFaction(faction);
	}
	CString GetFactionKey(const CFaction* faction) const override { return GetCountryEnvironment().GetFactionKey(faction); }
	const CStaticModifier* GetFactionInfluenceModifier(const CFaction* faction) const override
	{
		return GetCountryEnvironment().GetFactionInfluenceModifier(faction);
	}
	CMessageType* GetMessageType(const CString& name) override { return GetCountryMessages().GetMessageType(name); }
	bool IsMessageSeen(const CMessageType& type) override { return GetCountryMessages().IsSeen(type); }
	// The message arrives by value, so it can be moved onward without touching the caller's own
	// copy.
	void PostMessage(CMessage message) override { GetCountryMessages().PostMessage(std::move(message)); }

	CCountryTag GetTag(const CCountry& country) const override { return country.GetTag(); }
	CDiplomacyStatus* GetRelation(const CCountry& country, int index) const override
	{
		return country.GetRelation(index);
	}
	const std::vector<CDiplomacyStatus*>& GetRelations(const CCountry& country) const override
	{
		return country.GetDiplomacy();
	}
	bool Exists(const CCountry& country) const override { return country.Exists(); }
	bool IsSubject(const CCountry& country) const override { return country.IsSubject(); }
	bool IsFactionLeader(const CCountry& country) const override { return country.IsFactionLeader(); }
	int GetCapitalId(const CCountry& country) const override { return country.GetCapitalId(); }
	void UpdateOverlord(CCountry& country) override { country.UpdateOverlord(); }
	void UpdateWarStatus(CCountry& country, bool starting) override { country.UpdateWarStatus(starting); }
	void CountWarLeft(CCountry& country) override { country.AddGameCount(GAME_WARS_ENDED); }
	bool HasStaticModifier(const CCountry& country, const CStaticModifier* modifier) const override
	{
		return country.HasStaticModifier(modifier);
	}
	void AddTimedModifier(CCountry& country, const CString& name, int days) override
	{
		country.AddTimedModifier(name, days);
	}
	void RemoveTimedModifier(CCountry& country, const CStaticModifier* modifier) override
	{
		country.RemoveTimedModifier(modifier);
		// Has to follow the removal: recalculating first would work from a list that still holds
		// the modifier.
		country.RecalculateModifiers();
	}
	const CRule& GetRules(const CCountry& country) const override { return country.GetRules(); }
	const CList<COwnerArea*>& GetOwnerAreas(const CCountry& country) const override { return country.GetOwnerAreas(); }
	const CList<int>& GetOwnedProvinces(const CCountry& country) const override { return country.GetOwnedProvinces(); }
	const CList<int>& GetControlledProvinces(CCountry& country) const override
	{
		return country.GetControlledProvinces();
	}
	int GetTotalProvinceValue(const CCountry& country) const override { return country.GetTotalProvinceValue(); }

	// Two lookups, in order: the registry by id, then the convoys of the listed owners. The owners
	// therefore matter only when the first lookup yields no convoy, and a caller that leaves one
	// out may get null for a convoy that exists.
	CConvoy* FindConvoy(const CID& id, std::initializer_list<CCountryTag> owners) const override
	{
		// The cast gives null both when nothing has the id and when the object found is not a
		// convoy; either way the search below takes over.
		if (auto* convoy = dynamic_cast<CConvoy*>(FindObjectById(id)))
			return convoy;
		// Without the game's registry (tools and tests) the owners' own convoys are searched.
		for (const CCountryTag& tag : owners)
			if (CCountry* country = tag.GetCountry())
				for (CConvoy* convoy : country->GetConvoys())
					if (convoy != nullptr && convoy->GetId() == id)
						return convoy;
		return nullptr;
	}
	CID GetConvoyId(const CConvoy& convoy) const override { return convoy.GetId(); }
	CProvince* GetConvoyStart(const CConvoy& convoy) const override { return convoy.GetStartProvince(); }
	CProvince* GetConvoyEnd(const CConvoy& convoy) const override { return convoy.GetEndProvince(); }
	void SetConvoyTrade(CConvoy& convoy, bool trade) override { convoy.SetTrade(trade); }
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
	// Replies are given on one machine only; if each machine answered, a proposal could be
	// answered several times. This test also ends the pass when the idler has no session, before
	// the idler is dereferenced below.
	if (session == nullptr || !session->IsAuthority())
		return;
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	// Counting starts at 1, so entry 0 of the database is never asked.
	for (int index = 1; index < database.GetCount(); ++index)
	{
		CCountry* country = database.GetCountry(index);
		// The null test must stay first, as the later ones use the country. Having an AI is not
		// enough: a country that a human plays may have one too, so the game state is asked as
		// well. Countries with nothing pending are skipped before any answering starts.
		if (country == nullptr || !country->HasAI() || !state.IsAIControlled(index) ||
		    country->GetPendingDiplomaticActions().IsEmpty())
			continue;
		// All countries share the state's one AI random generator, so the database order decides
		// who uses it first.
		AnswerDiplomaticActions(*country, state.GetAIRandom(), *idler);
	}
}
