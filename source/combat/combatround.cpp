// The hourly round common to every combat, the combat-event roll, the end of a combat with
// a winner (statistics, relations, the battle-over message, the on-actions) and the
// status the markers of a land combat would show.

#include "combat/combat.h"

#include "combat/combatenvironment.h"
#include "combat/combatrandom.h"
#include "combat/combatscreenhooks.h"
#include "core/random.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "defs/defines.h"
#include "log/logstream.h"
#include "map/province.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "technology/combatevents.h"
#include "triggers/eventscope.h"
#include "triggers/onaction.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitlist.h"

namespace
{
// The round's draws of the game random, by the second number of their random log lines.
enum ECombatRoundDraw
{
	DRAW_COMBAT_EVENT = 141, // a combat event happens, against its threshold in 1000
};

CCountryTag LocalTag()
{
	return GetCombatEnvironment().GetPlayerTag();
}

// Sub-units below strength 0.1 leave the side's units (and go to the game state). The
// naval side lists its sunk ships; the convoy's temporary fleet keeps its wrecks, whose
// losses its raid counts afterwards.
void RemoveDestroyedSubUnits(CCombatant& side)
{
	const CCombat* bombing = side.GetCombat();
	if (bombing != nullptr && bombing->IsBombing())
	{
		// Only ships go during a bombing's rounds: the bomber side's destroyed wings stay
		// until its report, and the ships sunk are listed by the bomber side that sank
		// them. The convoy's temporary fleet keeps its wrecks here too.
		if (!bombing->IsConvoy() || side.IsAttacker())
			side.DisposeDestroyedShips(false);
		return;
	}
	if (side.IsNaval())
	{
		const CCombat* combat = side.GetCombat();
		if (combat == nullptr || !combat->IsConvoy() || side.IsAttacker())
			static_cast<CNavalCombatant&>(side).SinkDestroyedShips();
		return;
	}
	const CFixedPoint least = CFixedPoint::FromRaw(100);
	for (CUnit* unit : side.TakeSnapshot())
	{
		bool destroyed = false;
		for (const CSubUnit* subUnit : *unit)
			if (subUnit->GetStrength() < least)
			{
				destroyed = true;
				break;
			}
		if (destroyed && side.StillHas(unit))
			unit->RemoveDestroyedSubUnits(false);
	}
}
}  // namespace

// The round ---------------------------------------------------------------------------------------

bool CCombat::HourlyUpdate()
{
	// 1, 2, 3.
	UpdateWars();
	RollCombatEvent();
	++m_Duration;
	// 4. The first round rolls the dice twice; only the second roll counts.
	if (m_Day == -1)
	{
		m_pAttacker->RollDice();
		m_pDefender->RollDice();
		m_Day = 0;
	}
	// 5 to 9.
	m_pAttacker->RollDice();
	m_pDefender->RollDice();
	m_pAttacker->CalculateModifiers(*m_pDefender);
	m_pDefender->CalculateModifiers(*m_pAttacker);
	m_pAttacker->Fight(*m_pDefender);
	m_pDefender->Fight(*m_pAttacker);
	m_pAttacker->CollectLosses();
	m_pDefender->CollectLosses();
	RemoveDestroyedSubUnits(*m_pAttacker);
	RemoveDestroyedSubUnits(*m_pDefender);
	// 10. The attacker is tested first: when both fail, only the attacker loses.
	if (!m_Convoy)
	{
		if (m_pAttacker->IsDefeated())
		{
			End(true);
			m_pAttacker->RetreatAll();
			return true;
		}
		if (m_pDefender->IsDefeated())
		{
			End(false);
			m_pDefender->RetreatAll();
			return true;
		}
		if (!m_Bombing && m_Kind == LAND)
		{
			const CCountryTag local = LocalTag();
			if (!local.IsNull() && (IsDefender(local) || IsAttacker(local)))
				UpdateStatusDisplay();
		}
	}
	// 11.
	++m_Day;
	return false;
}

bool CAirCombat::HourlyUpdate()
{
	if (CCombat::HourlyUpdate())
		return true;
	return m_Duration > 3;
}

// Combat events -------------------------------------------------------------------------------------

CFixedPoint CCombat::GetCombatEventModifier(const CCountryTag& country, int eventIndex)
{
	// A side without a country rolls with the empty tag's country, whose values are 0.
	const CCountry* found = country.GetCountry();
	return found != nullptr ? found->GetCombatEventModifier(eventIndex) : CFixedPoint();
}

void CCombat::RollCombatEvent()
{
	if (m_Kind != LAND || m_Bombing)
		return;
	--m_Counter;
	if (m_Counter >= 0)
		return;
	m_pEvent = &GetNullCombatEvent();
	const CCombatEventDataBase& events = CCombatEventDataBase::GetInstance();
	for (int index = 1; index < events.GetCount(); ++index)
	{
		const CCombatEvent& event = events.GetByIndex(index);
		const CCombatant& side = event.FavoursAttacker() ? *m_pAttacker : *m_pDefender;
		const CFixedPoint modifier = GetCombatEventModifier(side.GetFirstCountry(), index);
		const int threshold = GetCombatEventThreshold(modifier);
		if ((GetRandomInteger(COMBAT_DRAWS, DRAW_COMBAT_EVENT) & 0x7fffffff) % 1000 >= threshold)
			continue;
		m_pEvent = &event;
		m_Counter = Military(CDefines::COMBAT_EVENT_DURATION).GetTruncated();
		// The floating text over the province is the map's; there is none without a screen.
		break;
	}
}

// The end -----------------------------------------------------------------------------------------

void CCombat::End(bool attackerLost)
{
	if (m_Ended || m_Convoy)
		return;
	m_Ended = true;
	const CCombatant& winner = attackerLost ? *m_pDefender : *m_pAttacker;
	const CCombatant& loser = attackerLost ? *m_pAttacker : *m_pDefender;
	if (m_pAttacker->GetCountryCount() > 0 && m_pDefender->GetCountryCount() > 0 && !m_Bombing)
	{
		if (m_Kind <= AIR)
			GetCombatEnvironment().SetLastBattle(m_Kind, winner.GetSideLosses(), loser.GetSideLosses());
		if (m_Kind == LAND)
		{
			const CProvince* province = GetLocationProvince();
			const CCountryTag owner = province != nullptr ? province->GetOwner() : CCountryTag();
			const CCountry* ownerCountry = owner.GetCountry();
			if (ownerCountry != nullptr && ownerCountry->IsEnemy(loser.GetFirstCountry()))
				for (const CCountryTag& tag : winner.GetCountries())
				{
					CCountry* country = tag.GetCountry();
					if (!(tag == owner) && country != nullptr && country->IsFriend(owner, true))
						country->AddRelationValue(owner, CFixedPoint(5));
				}
			PostBattleOverMessage(attackerLost);
			FireOnActions(winner, loser, "on_battle_won", "on_battle_lost", LAND);
			CountLandBattle(winner, loser);
		}
		else if (m_Kind == AIR)
		{
			PostBattleOverMessage(attackerLost);
			FireOnActions(winner, loser, "on_air_battle_won", "on_air_battle_lost", AIR);
		}
	}
	if (m_Kind == NAVAL && !m_Bombing)
	{
		if (m_pAttacker->GetCountryCount() > 0 && m_pDefender->GetCountryCount() > 0)
			PostBattleOverMessage(attackerLost);
		FireOnActions(winner, loser, "on_naval_battle_won", "on_naval_battle_lost", NAVAL);
	}
}

void CCombat::FireOnActions(const CCombatant& winner, const CCombatant& loser, const char* won, const char* lost,
                            int kind)
{
	const CString wonName(won);
	const CString lostName(lost);
	for (const CCountryTag& tag : winner.GetCountries())
	{
		CEventScope scope(GetRandomInteger(SCOPE_SEED_DRAWS, DRAW_SCOPE_SEED));
		scope._Country = tag;
		scope._FromCountry = loser.GetFirstCountry();
		scope._nProvince = m_Location;
		if (CCountry* country = tag.GetCountry())
		{
			country->AddBattleFought(kind);
			country->AddGameCount(kind == LAND ? GAME_LAND_WON : kind == NAVAL ? GAME_NAVAL_WON : GAME_AIR_WON);
		}
		GetOnActionTable().FireAction(wonName, scope);
	}
	for (const CCountryTag& tag : loser.GetCountries())
	{
		CEventScope scope(GetRandomInteger(SCOPE_SEED_DRAWS, DRAW_SCOPE_SEED));
		scope._Country = tag;
		scope._FromCountry = winner.GetFirstCountry();
		scope._nProvince = m_Location;
		if (CCountry* country = tag.GetCountry())
		{
			country->AddBattleFought(kind);
			country->AddGameCount(kind == LAND ? GAME_LAND_LOST : kind == NAVAL ? GAME_NAVAL_LOST : GAME_AIR_LOST);
		}
		GetOnActionTable().FireAction(lostName, scope);
	}
}

// Every war that set the two sides' countries against each other counts the battle once,
// in the game year it ended in.
void CCombat::CountLandBattle(const CCombatant& winner, const CCombatant& loser) const
{
	CWarList::GetInstance().CountLandBattle(GetCombatEnvironment().GetCurrentDate().GetYear(), winner.GetCountries(),
	                                        loser.GetCountries());
}

// Status markers ------------------------------------------------------------------------------------

int CCombat::GetStatusState(const CFixedPoint& attackerShare, bool localDefends)
{
	const CFixedPoint high = CFixedPoint::FromRaw(660);
	const CFixedPoint low = CFixedPoint::FromRaw(330);
	const int band = attackerShare > high ? 2 : attackerShare > low ? 1 : 0;
	return localDefends ? band : 2 - band;
}

void CCombat::UpdateStatusDisplay()
{
	// Only a screen with a map makes the markers (the hooks); nothing here changes the game.
	const CFixedPoint share = GetAttackerShare();
	const int state = GetStatusState(share, IsDefender(LocalTag()));
	GetCombatScreenHooks().ShowStatusMarkers(*this, state, (share * CFixedPoint(100)).GetRounded());
}

void CCombat::RemoveMarkers()
{
	if (m_pMapObjects[0] != nullptr || m_pMapObjects[1] != nullptr)
		GetCombatScreenHooks().RemoveMarkers(*this);
	m_pMapObjects[0] = nullptr;
	m_pMapObjects[1] = nullptr;
}
