/*
 * Connects units to the running game by forwarding their questions and requests to the game state,
 * to the screen hooks or to a country passed in. Nothing is cached: methods that need the game
 * state look it up afresh on each call. Two lookups are in use, CCurrentGameState::GetInstance(),
 * which may give null, and GetCurrentGameState(), and the choice decides whether a call can bring
 * a game state into being. Without a game, questions get a neutral answer such as null, false or
 * an empty tag, with IsAIControlledOrNoGame as the exception, and requests are dropped. Questions
 * about a country go straight to that country.
 */
#include "gamestate/gameunitenvironment.h"

#include "combat/combatmanager.h"
#include "country/country.h"
#include "country/historicalmodel.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamescreenhooks.h"
#include "technology/subunitdefinitions.h"
#include "units/graphicsowner.h"
#include "net/command.h"
#include "politics/faction.h"
#include "units/subunit.h"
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
	// Tells a missing game apart from an empty answer: a null unit or province from the methods
	// here can also come from a running game.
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
	// The setting is a number, and values above zero count as on; zero and negative ones count as
	// off.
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
	// Differs from IsAIControlled only when there is no game: true here, false there. Swapping the
	// two changes how units without a game behave.
	bool IsAIControlledOrNoGame(int country) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state == nullptr || state->IsAIControlled(country);
	}
	CSession* GetSession() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		// Either step may be missing, the state or its idler. The hooks take the idler by
		// reference, so it has to be tested before the call.
		const CKyvIdler* idler = state != nullptr ? state->GetIdler() : nullptr;
		return idler != nullptr ? GetGameScreenHooks().GetSession(*idler) : nullptr;
	}
	void QueueUnitDeletion(const CID& id) override
	{
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->QueueUnitDeletion(id);
	}
	// Without a game the unit is neither deleted nor queued, so it still exists after the call.
	void DeleteUnit(CUnit* unit) override
	{
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->DeleteUnit(unit);
	}
	// Both arguments are references, so the combat manager gets non-null pointers.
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

	// Replaces the contents of the list, never adds to them. A country in a valid faction of three
	// members gives those three tags; one with no faction, or with an invalid one, gives just its
	// own tag. A tag that leads to no country is likewise returned alone, so the list then still
	// has one entry.
	void GetBaseSharingCountries(const CCountryTag& country, std::vector<CCountryTag>& countries) const override
	{
		const CCountry* owner = country.GetCountry();
		if (const CFaction* faction = owner != nullptr ? owner->GetFaction() : nullptr; faction != nullptr && faction->IsValid())
			countries = faction->GetMembers();
		else
			countries.assign(1, country);
	}

	// The leading :: is needed here and in the setter below: without it the name would find the
	// method itself, which would call itself without end.
	int GetSubUnitCounter() override { return ::GetSubUnitCounter(); }
	void SetSubUnitCounter(int value) override { ::SetSubUnitCounter(value); }

	// The slot count is tested first, so province 0 is not asked of a state that has no provinces
	// yet; the answer is then null.
	CProvince* GetPlaceholderProvince() override
	{
		const CCurrentGameState* state = GetCurrentGameState();
		return state != nullptr && state->GetProvinceSlotCount() > 0 ? state->GetProvince(0) : nullptr;
	}
	// Gives the same tag as GetPlayerTag while a game state exists. The difference is the lookup,
	// which can make the state, so the two are not interchangeable in code that must leave no game
	// behind.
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
	// The command is owned here from the call on. With a screen it is moved on to the hooks;
	// without one it is destroyed on return and has no effect, and the caller is not told.
	void PostScreenCommand(std::unique_ptr<CCommand> command) override
	{
		const CCurrentGameState* state = GetCurrentGameState();
		if (CKyvIdler* screen = state != nullptr ? state->GetIdler() : nullptr)
			GetGameScreenHooks().PostCommand(*screen, std::move(command));
	}
	// The screen comes from the caller, so unlike GetSession this does not touch the game state
	// and works with a screen the state does not know.
	CSession* GetScreenSession(const CKyvIdler* screen) const override
	{
		return screen != nullptr ? GetGameScreenHooks().GetSession(*screen) : nullptr;
	}
	CGraphicsOwner* GetScreenGraphics(CKyvIdler* screen) const override
	{
		return screen != nullptr ? GetGameScreenHooks().GetGraphicsOwner(*screen) : nullptr;
	}
	// Uses the lookup that makes no game state, as does ReselectOnScreen: with no game or no
	// screen both do nothing.
	void DeselectOnScreen(CUnit& unit) override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		if (CKyvIdler* screen = state != nullptr ? state->GetIdler() : nullptr)
			GetGameScreenHooks().Deselect(*screen, unit);
	}
	void ReselectOnScreen(CUnit& unit) override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		if (CKyvIdler* screen = state != nullptr ? state->GetIdler() : nullptr)
			GetGameScreenHooks().Reselect(*screen, unit);
	}

	// The countries answer for themselves, with a game or without.
	bool IsEnemy(const CCountry& country, const CCountryTag& other) const override { return country.IsEnemy(other); }
	bool IsFriend(const CCountry& country, const CCountryTag& other, bool countAccess) const override
	{
		return country.IsFriend(other, countAccess);
	}
	bool IsAlliedWith(const CCountry& country, const CCountryTag& other) const override
	{
		return country.IsAlliedWith(other);
	}
	bool IsFriendlyTo(const CCountry& country, const CCountryTag& other) const override
	{
		return country.IsFriendlyTo(other);
	}
	bool CanMoveInto(const CCountry& country, const CProvince* province) const override
	{
		return country.CanMoveInto(province);
	}
	// The parameter named unused is still handed on, so the value a caller gives does reach the
	// country.
	bool CanReachOverLand(const CCountry& country, const CProvince* start, const CProvince* goal, int unused,
	                      bool safe) const override
	{
		return country.CanReachOverLand(start, goal, unused, safe);
	}
	// The faction is passed on without the IsValid test that GetBaseSharingCountries makes, so a
	// caller that needs a valid one has to test it, after testing for null.
	const CFaction* GetFaction(const CCountry& country) const override { return country.GetFaction(); }
	bool IsAtWar(const CCountry& country) const override { return country.IsAtWar(); }
	bool IsMobilized(const CCountry& country) const override { return country.IsMobilized(); }
	bool IsGovernmentInExile(const CCountry& country) const override { return country.IsGovernmentInExile(); }
	const CModifier& GetGlobalModifier(const CCountry& country) const override { return country.GetGlobalModifier(); }
	const CTechStatistics& GetTechStatistics(const CCountry& country) const override
	{
		return country.GetTechStatistics();
	}
	CFixedPoint GetOfficerRatio(const CCountry& country) const override { return country.GetOfficerRatio(); }
	CFixedPoint GetManpower(const CCountry& country) const override { return country.GetManpower(); }
	CFixedPoint GetModifierValue(const CCountry& country, const char* name) const override
	{
		return country.GetModifierValue(name);
	}
	// Gathers in one call what the single getters above give one by one. The modifier is held as a
	// pointer, so it shows later changes and must not be used once the country is gone; the ratio
	// and the two flags are taken at the moment of the call and do not follow the country.
	SUnitOwnerValues GetOwnerValues(const CCountry& country) const override
	{
		SUnitOwnerValues values;
		values.m_pModifier = &country.GetGlobalModifier();
		values.m_OfficerRatio = country.GetOfficerRatio();
		values.m_AtWar = country.IsAtWar();
		values.m_Mobilized = country.IsMobilized();
		return values;
	}
	int GetCapital(const CCountry& country) const override { return country.GetCapital(); }
	CProvince* GetActingCapitalLocation(const CCountry& country) const override
	{
		return country.GetActingCapitalLocation();
	}
	const CGraphicalCultureType* GetGraphicalCulture(const CCountry& country) const override
	{
		return country.GetGraphicalCulture();
	}
	const CTheatreList& GetTheatres(const CCountry& country) const override { return country.GetTheatres(); }
	const CList<CLeader*>& GetLeaders(const CCountry& country) const override { return country.GetLeaders(); }
	const CList<int>& GetNavalBases(CCountry& country) const override { return country.GetNavalBases(); }
	const CList<int>& GetAirBases(CCountry& country) const override { return country.GetAirBases(); }
	const CList<std::pair<CString, CString>>& FillTextValues(CCountry& country) const override
	{
		return country.FillTextValues();
	}
	std::shared_ptr<const CMessageTokens> GetSharedTextValues(CCountry& country) const override
	{
		return country.GetSharedTextValues();
	}
	// The const covers only the adapter, which has no data of its own. The country is passed as
	// changeable, and it is what this and the similar methods below alter.
	void AddUnit(CCountry& country, CUnit* unit) const override { country.AddUnit(unit); }
	void RemoveUnit(CCountry& country, CUnit* unit) const override { country.RemoveUnit(unit); }
	void AddToSecondUnitList(CCountry& country, CUnit* unit) const override { country.AddToSecondUnitList(unit); }
	void RemoveFromSecondUnitList(CCountry& country, CUnit* unit) const override
	{
		country.RemoveFromSecondUnitList(unit);
	}
	void ShatterUnit(CCountry& country, CUnit* unit) const override { country.ShatterUnit(unit); }
	// Name and exact are written only when the result is true; after false they keep what the
	// caller put there. The result is true even for a model that is merely the closest, so exact
	// has to be read to tell the two apart.
	bool FindHistoricalModel(const CCountry& country, const CSubUnit& subUnit, CString& name,
	                         bool& exact) const override
	{
		// The sub-unit holds a copy of its type: the database's type gives the index.
		const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().FindByKey(subUnit.GetDefinition().GetKey());
		// A type the database does not know has no index to look up, so it ends with no list and a
		// false result.
		const CHistoricalModelList* list =
		    type != nullptr ? CHistoricalModelBook::GetInstance().GetList(country.GetTag(), type->GetIndex()) : nullptr;
		const CHistoricalModel* closest = list != nullptr ? list->FindClosestModel(subUnit) : nullptr;
		if (closest == nullptr)
			return false;
		name = closest->GetDisplayName();
		// Compares list entries, not names: two models with the same display name are still
		// different. When nothing matches and the search gives null, exact becomes false, since
		// closest is not null at this point.
		exact = closest == list->FindMatchingModel(subUnit);
		return true;
	}
	CString GetModelName(const CCountry& country, const CTechnology& technology, int level) const override
	{
		return country.GetModelName(technology, level);
	}
	void AddNameEntry(CCountry& country, const CString& name) const override { country.AddNameEntry(name); }
	void RemoveNameEntry(CCountry& country, const CString& name) const override { country.RemoveNameEntry(name); }
	CString GenerateSubUnitName(CCountry& country, const CSubUnitDefinition& type, const CProvince* home,
	                            const CRebelFaction* rebels) const override
	{
		return country.GenerateSubUnitName(type, home, rebels);
	}
	CFixedPoint GetOfficers(const CCountry& country) const override { return country.GetOfficers(); }
	void SetOfficers(CCountry& country, const CFixedPoint& officers) const override { country.SetOfficers(officers); }
	void ChangeManpower(CCountry& country, const CFixedPoint& amount) const override { country.ChangeManpower(amount); }
	// Returned by reference, so what the caller adds or takes changes the pool itself and not a
	// copy.
	CGoodsPool& GetPool(CCountry& country) const override { return country.GetPool(); }
	// Translates the units' own pool names into the country's pool indices, so that units need not
	// know the latter. For example, UNIT_NEED gives the pool at CCountry::POOL_UNIT_NEED.
	CGoodsPool& GetSupplyPool(CCountry& country, EUnitSupplyPool pool) const override
	{
		switch (pool)
		{
		case EUnitSupplyPool::TRADED_AWAY: return country.GetGoodsPool(CCountry::POOL_TRADED_AWAY);
		case EUnitSupplyPool::TRADED_FOR: return country.GetGoodsPool(CCountry::POOL_TRADED_FOR);
		case EUnitSupplyPool::UNIT_NEED: return country.GetGoodsPool(CCountry::POOL_UNIT_NEED);
		case EUnitSupplyPool::UNIT_CAPITAL_NEED: return country.GetGoodsPool(CCountry::POOL_UNIT_CAPITAL_NEED);
		// Leaves the switch for the return below, which also serves a value outside the
		// enumeration, so each path returns a pool. With no default case, a compiler can warn when
		// a new enumerator is not handled here.
		case EUnitSupplyPool::UNIT_CAPITAL_DRAWN: break;
		}
		return country.GetGoodsPool(CCountry::POOL_UNIT_CAPITAL_DRAWN);
	}
};
}  // namespace

CUnitEnvironment& GetGameStateUnitEnvironment()
{
	// Made on the first call, and just once even if several threads arrive together. As it is held
	// by a pointer and not deleted, no destructor runs at exit, and objects destroyed late can
	// still use the reference.
	static CGameStateUnitEnvironment* environment = new CGameStateUnitEnvironment;
	return *environment;
}
