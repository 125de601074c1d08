#include "gamestate/gameunitenvironment.h"

#include "combat/combatmanager.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "units/graphicsowner.h"
#include "ingame/kyvidler.h"
#include "net/command.h"
#include "politics/faction.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

namespace
{
class CGameStateUnitEnvironment final : public CUnitEnvironment
{
public:
	CKyvDate GetCurrentDate() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->GetCurrentDate() : CKyvDate();
	}
	CCountryTag GetPlayerTag() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->GetPlayerTag() : CCountryTag();
	}
	bool SharesIntel(const CCountryTag& first, const CCountryTag& second) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr && state->SharesIntel(first, second);
	}
	CProvince* GetProvince(int id) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->GetProvince(id) : nullptr;
	}
	bool HasGame() const override { return CCurrentGameState::GetInstance() != nullptr; }
	bool IsResetting() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr && state->IsResetting();
	}
	CUnit* FindUnit(const CID& id) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->FindUnit(id) : nullptr;
	}
	bool IsLoadedFromSave() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr && state->IsLoadedFromSave();
	}
	bool IsArcade() const override
	{
		CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr && state->GetGamePlaySettings().m_Arcade > 0;
	}
	bool IsHost() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr && state->IsHost();
	}
	bool IsInGame() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr && state->IsInGame();
	}
	bool IsAIControlled(int country) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr && state->IsAIControlled(country);
	}
	bool IsAIControlledOrNoGame(int country) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state == nullptr || state->IsAIControlled(country);
	}
	CSession* GetSession() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		const CKyvIdler* idler = state != nullptr ? state->GetIdler() : nullptr;
		return idler != nullptr ? idler->GetSession() : nullptr;
	}
	void QueueUnitDeletion(const CID& id) override
	{
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->QueueUnitDeletion(id);
	}
	void DeleteUnit(CUnit* unit) override
	{
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->DeleteUnit(unit);
	}
	void UnitArrived(CUnit& unit, CProvince& province) override
	{
		// As the deployment always did: the game state is made when there is none yet.
		if (CCurrentGameState* state = GetCurrentGameState())
			state->GetCombatManager().UnitArrived(&unit, &province);
	}
	void QueueIntelRefresh(int province) override
	{
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->QueueIntelRefresh(province);
	}

	void GetBaseSharingCountries(const CCountryTag& country, std::vector<CCountryTag>& countries) const override
	{
		const CCountry* owner = country.GetCountry();
		if (const CFaction* faction = owner != nullptr ? owner->GetFaction() : nullptr; faction != nullptr && faction->IsValid())
			countries = faction->GetMembers();
		else
			countries.assign(1, country);
	}

	int GetSubUnitCounter() override { return ::GetSubUnitCounter(); }
	void SetSubUnitCounter(int value) override { ::SetSubUnitCounter(value); }

	CProvince* GetPlaceholderProvince() override
	{
		const CCurrentGameState* state = GetCurrentGameState();
		return state != nullptr && state->GetProvinceSlotCount() > 0 ? state->GetProvince(0) : nullptr;
	}
	CCountryTag GetSelectingPlayerTag() override
	{
		const CCurrentGameState* state = GetCurrentGameState();
		return state != nullptr ? state->GetPlayerTag() : CCountryTag();
	}
	bool HasScreen() override
	{
		const CCurrentGameState* state = GetCurrentGameState();
		return state != nullptr && state->GetIdler() != nullptr;
	}
	void PostScreenCommand(CCommand* command) override
	{
		const CCurrentGameState* state = GetCurrentGameState();
		if (CKyvIdler* screen = state != nullptr ? state->GetIdler() : nullptr)
			screen->PostCommand(command);
		else
			delete command;
	}
	CSession* GetScreenSession(const CKyvIdler* screen) const override
	{
		return screen != nullptr ? screen->GetSession() : nullptr;
	}
	CGraphicsOwner* GetScreenGraphics(CKyvIdler* screen) const override
	{
		// Only a screen that draws the map owns the units' graphics.
		return dynamic_cast<CGraphicsOwner*>(screen);
	}
	void DeselectOnScreen(CUnit& unit) override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		if (CKyvIdler* screen = state != nullptr ? state->GetIdler() : nullptr)
			screen->Deselect(&unit);
	}
};
}  // namespace

CUnitEnvironment& GetGameStateUnitEnvironment()
{
	static CGameStateUnitEnvironment* environment = new CGameStateUnitEnvironment;
	return *environment;
}
