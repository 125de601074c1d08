/*
 * Serves the politics code from several sources: rebel factions and unit deletion from the game
 * state, wars from the war list, relations, ministers and factions from the country objects, and
 * messages from the countries' receiver. The game state is only looked up, never created, so
 * without one the rebel queries give null and the changes do nothing. The remaining calls work
 * whether or not a game state exists.
 */
#include "gamestate/gamepoliticsenvironment.h"

#include "combat/combat.h"
#include "combat/combatant.h"
#include "combat/occupation.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "gamestate/currentgamestate.h"
#include "politics/ministers.h"
#include "politics/politicsenvironment.h"

namespace
{
class CGameStatePoliticsEnvironment final : public CPoliticsEnvironment
{
public:
	CRebelFaction* FindRebelFaction(int province, const CRebelType* type) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->FindRebelFaction(province, type) : nullptr;
	}
	CRebelFaction* FindRebelFactionInProvince(int province) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->FindRebelFactionInProvince(province) : nullptr;
	}
	CRebelFaction* CreateRebelFaction(int province, CRebelType* type, int size, const CString& name) override
	{
		CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr ? state->CreateRebelFaction(province, type, size, name) : nullptr;
	}
	int GetRebelFactionCounter() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		// Without a game the counter reads 1, not 0.
		return state != nullptr ? state->GetRebelFactionCounter() : 1;
	}
	void SetRebelFactionCounter(int value) override
	{
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->SetRebelFactionCounter(value);
	}
	void DeleteUnitChecked(CUnit* unit) override
	{
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->DeleteUnitChecked(unit, false);
	}
	void StartRevolutionaryWar(const CCountryTag& rebels, const CCountryTag& owner, const CKyvDate& date) override
	{
		CWar* war = CWarList::GetInstance().StartWar(rebels, owner, date, false);
		war->SetLastActionDate(date);
		// The revolutionary mark is set before GenerateName, so the name is made from a war that
		// already carries it.
		war->SetRevolutionary(true);
		war->GenerateName(true);
	}
	CFixedPoint GetRelationValue(const CCountry& country, const CCountryTag& other) const override
	{
		// Relations are looked up by the other country's index in this country's own list, so the
		// result is this side's view; asking the other way round reads a different record. No
		// record counts as zero, here and for the threat below.
		const CDiplomacyStatus* status = country.GetRelation(other.GetIndex());
		return status != nullptr ? status->GetValue() : CFixedPoint();
	}
	CFixedPoint GetRelationThreat(const CCountry& country, const CCountryTag& other) const override
	{
		const CDiplomacyStatus* status = country.GetRelation(other.GetIndex());
		return status != nullptr ? status->GetThreat() : CFixedPoint();
	}
	CKyvDate GetLastElection(const CCountryTag& country) const override
	{
		const CCountry* record = country.GetCountry();
		return record != nullptr ? record->GetLastElection() : CKyvDate();
	}
	const CFaction* GetCountryFaction(const CCountryTag& country) const override
	{
		const CCountry* record = country.GetCountry();
		return record != nullptr ? record->GetFaction() : nullptr;
	}
	void JoinFaction(const CCountryTag& country, CFaction* faction) override
	{
		// A tag without a country is ignored, so the caller gets no sign that nobody joined.
		if (CCountry* record = country.GetCountry())
			record->JoinFaction(faction, false, false);
	}
	void RemoveMinister(const CCountryTag& country, CMinister& minister) override
	{
		CCountry* record = country.GetCountry();
		if (record == nullptr)
			return;
		const CGovernmentPositionDataBase& positions = CGovernmentPositionDataBase::GetInstance();
		// The loop does not stop at the first match, because one minister may hold several posts:
		// if he holds 2 and 5, both are emptied. Leaving one out would keep him in office after he
		// is off the list of possible ministers.
		for (int position = 0; position < positions.GetCount(); ++position)
			if (record->GetMinister(position) == &minister)
				record->SetMinister(position, &GetNullMinister());
		// Only marked while the list is being walked.
		record->AccessPossibleMinisters().Remove(&minister);
	}
	int GetTotalIC(const CCountry& country) const override { return country.GetTotalIC(); }
	CCountryTag GetLocalPlayerTag() const override { return GetCountryEnvironment().GetLocalPlayerTag(); }
	CMessageType* GetMessageType(const CString& name) override { return GetCountryMessages().GetMessageType(name); }
	void PostMessage(CMessage message) override { GetCountryMessages().PostMessage(std::move(message)); }
	// Fills both of the caller's structures, so the politics code can judge a battle without
	// knowing the combat classes.
	void GetCombatSides(const CCombat& combat, SPoliticsCombatSide& attacker, SPoliticsCombatSide& defender) const override
	{
		Describe(combat.GetAttacker(), attacker);
		Describe(combat.GetDefender(), defender);
	}
	// The leading :: picks the free function from combat/occupation.h; without it the method would
	// call itself without end.
	void OccupyProvince(CUnit& unit, CProvince& province) override { ::OccupyProvince(unit, province); }

private:
	static void Describe(const CCombatant& combatant, SPoliticsCombatSide& side)
	{
		side.m_Countries = combatant.GetCountries();
		// Assigning replaces whatever units the structure held, so one that is used again keeps
		// none from an earlier battle. The pointers still refer to the battle's own units.
		side.m_Units.assign(combatant.GetUnits().begin(), combatant.GetUnits().end());
		side.m_Dice = combatant.GetDice();
	}
};
}  // namespace

CPoliticsEnvironment& GetGameStatePoliticsEnvironment()
{
	static CGameStatePoliticsEnvironment* environment = new CGameStatePoliticsEnvironment;
	return *environment;
}
