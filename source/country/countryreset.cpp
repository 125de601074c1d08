// A country back to a new game, before a game is set up or a save is read: each part
// forgets the game it was in, and the country does what joins the parts (the units,
// which the game deletes, the factions, the overlord the relations name).
//
// The parts go in a fixed order where one part's reset reads another's state: the
// theatres of the strategies name units and go before them; the convoys search every
// country's owner areas as they go and go before the territory forgets its areas; the
// leaders go back to their data before the units they command are deleted; the overlord
// is linked after the standing and the relations are reset.

#include "country/country.h"

#include "country/construction.h"
#include "country/convoy.h"
#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "country/countrymission.h"
#include "country/countrystrategy.h"
#include "country/deployment.h"
#include "country/distributionsetting.h"
#include "country/owninglist.h"
#include "defs/valueholders.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/spypresence.h"
#include "technology/technologystatus.h"
#include "units/leader.h"
#include "units/unit.h"

#include <vector>

namespace
{
// 1 / count as a 64-bit fixed-point fraction.
CFixedPoint64 EqualShare(int count)
{
	return CFixedPoint64::FromRaw(CFixedPoint64::SCALE / count);
}
}  // namespace

void CCountry::Reset()
{
	m_StrategyState.Reset();
	m_Shipping.Reset();
	m_Espionage.Reset(GetTag().GetIndex());
	m_Economy.Reset();
	ResetMilitary();
	m_Standing.Reset();
	m_Modifiers.Reset();
	m_Territory.Reset();
	m_Politics.Reset();
	m_WarRecord.Reset();
	m_GameRecord.Reset();
	m_Technology.Reset();
	m_ScriptState.Reset();
	ResetDiplomacy();
	m_Missions.Reset();
	DeleteAll(m_Production.GetConstructions());
	m_Identity.Reset();
	GetCountryHistoryHooks().DeleteAll(m_Identity.GetHistory());
	DeleteAll(m_Espionage.GetFogRemovals());
	// The threat a seat of government spreads is measured again.
	m_Threat.ForgetReach();
	CCountryThreat::NoteSeatSet();
	m_Balances.Reset();
}

void CCountry::ResetMilitary()
{
	RebuildTemplateSlots();
	m_Military.Reset();

	// Each unit is taken off the list before the game state deletes it, so the loop
	// ends even when the game state's removal does not take it off the list.
	// An army aboard a fleet or a transport plane goes with its carrier, which deletes it:
	// it is picked out while every unit still lives and not deleted a second time.
	CList<CUnit*> units(std::move(m_Military.GetUnits()));
	std::vector<CUnit*> uncarried;
	for (CUnit* unit : units)
		if (!unit->IsCarriedByNavy() && !unit->IsCarriedByAir())
			uncarried.push_back(unit);
	for (CUnit* unit : uncarried)
		GetCountryEnvironment().DeleteUnitChecked(unit, *this);
	m_Military.GetUnits().RemoveAll();
	m_Military.GetLentUnits().RemoveAll();
}

void CCountry::ResetDiplomacy()
{
	// The factions get back the members the country files gave them, and the country
	// its faction.
	CFactionList::GetInstance().RestoreStartingMembers();
	SetFaction(GetCountryEnvironment().IsValidFaction(m_Diplomacy.GetStartFaction()) ? m_Diplomacy.GetStartFaction() : GetCountryEnvironment().GetNullFaction());
	m_Diplomacy.Reset();
	LinkOverlord();
}

void CCountry::ResetSliders()
{
	m_Economy.ResetSliders();
}

// The parts ----------------------------------------------------------------------------------

void CCountryStrategyState::Reset()
{
	m_Strategy->GetTheatres().RemoveAndDeleteAll();
	m_AI = nullptr;
	m_Strategy->Reset();
	m_EventStrategy->Reset();
}

void CCountryShipping::Reset()
{
	ClearDistributionCounts();
	DeleteAll(m_Convoys);
	m_AutoMaintain = m_AutoSupply = m_AutoResource = true;
	// A new game starts with the ships the country file gave; a save puts its own in place.
	RestoreStartingShips();
}

void CCountryEspionage::Reset(int ownIndex)
{
	m_SpiesCaught = 0;
	m_Spies = CFixedPoint();
	for (CSpyPresence* presence : m_Presences)
		presence->Reset();
	if (ownIndex >= 0 && ownIndex < static_cast<int>(m_Presences.size()))
		if (CSpyPresence* own = m_Presences[static_cast<size_t>(ownIndex)])
		{
			own->SetPriority(1);
			own->SetMission(1);
		}
}

void CCountryEconomy::Reset()
{
	m_TotalLeadership = CFixedPoint();
	for (CGoodsPool& pool : m_GoodsPools)
		pool.Clear();
	m_AvailableIC = m_BaseIC = m_MaxIC = 0;
	m_Manpower = CFixedPoint();
	m_ProjectedManpower = CFixedPoint();
	ResetSliders();
}

void CCountryEconomy::ResetSliders()
{
	for (CDistributionSetting* slider : m_ProductionDistribution)
	{
		slider->SetValue(EqualShare(static_cast<int>(m_ProductionDistribution.size())));
		slider->ResetWorkingState();
	}
	for (CDistributionSetting* slider : m_LeadershipDistribution)
	{
		slider->SetValue(EqualShare(static_cast<int>(m_LeadershipDistribution.size())));
		slider->ResetWorkingState();
	}
	for (int& lock : m_SliderLocks)
		lock = 0;
}

void CCountryMilitary::Reset()
{
	for (CLeader* leader : m_AllLeaders)
		leader->ResetToData();
	m_ActiveLeaders.RemoveAll();
	m_AutoAssignLeaders = true;
	m_SubUnitTally = 0;
	m_Officers = CFixedPoint();
	m_BrigadeCount = CFixedPoint();
	m_OfficersNeeded = 0;
	m_SavedOfficersNeeded = -1;
	m_Nukes = CFixedPoint();
	DeleteAll(m_DeploymentQueue);
	for (int& counter : m_UnitNameCounters)
		counter = 0;
	m_UsedNames.clear();
}

void CCountryStanding::Reset()
{
	m_HasOverlord = false;
	m_Overlord = CCountryTag();
	m_HighestThreat = CCountryTag();
	m_AtWar = m_Mobilized = m_Surrendered = m_GovernmentInExile = false;
	for (TagList* list : {&m_Neighbours, &m_Allies, &m_WarPartners, &m_Friends, &m_ContinentalWarAllies, &m_Guarantors,
	                      &m_Warnings, &m_AtWarWith, &m_SpyingOnUs, &m_Vassals, &m_Supporters, &m_HistoricalFriends})
		list->RemoveAll();
	m_AllyCount = m_VassalCount = 0;
	for (unsigned char& neighbour : m_IsNeighbour)
		neighbour = 0;
	for (int& length : m_BorderLength)
		length = 0;
	ForgetSavedNeighbours();
}

void CCountryModifiers::Reset()
{
	m_TriggeredModifiers.RemoveAll();
	m_GlobalModifier.Clear();
	m_Rules.Clear();
	DeleteAll(m_TimedModifiers);
}

void CCountryTerritory::Reset()
{
	m_OwnedProvinces.RemoveAll();
	m_ControlledProvinces.RemoveAll();
	m_CoreProvinces.RemoveAll();
	m_Capital = m_ActingCapital = 0;
	m_OwnerAreas.RemoveAll();
	// The bases the recalculation lists belong to the game that made them.
	m_AirBases.RemoveAll();
	m_NavalBases.RemoveAll();
	m_PortManpower = m_ConnectedPorts = m_PortCount = m_ProvinceWeight = 0;
	m_ProvinceVictoryPoints = CFixedPoint();
	m_OffmapVictoryPoints = CFixedPoint();
}

void CCountryPolitics::Reset()
{
	m_Dissent = CFixedPoint();
	// The country file's neutrality, else the middle of the scale; a save reads its own.
	RestoreStartingNeutrality();
	m_NextAlignmentDate = CKyvDate();
	// The alignment's reset counts the cores again.
	m_Alignment.Reset();
	m_PossibleMinisters.RemoveAll();
	RestoreStartingValues();
	for (CMinister*& minister : m_Ministers)
		minister = &CMinister::GetNull();
	for (CLaw*& law : m_Laws)
		law = &CNullLaw::GetInstance();
	m_WarExhaustion = CFixedPoint();
	m_LastElection = CKyvDate();
	m_LastRebelAcceptance = CKyvDate();
	m_Government = &CGovernmentDataBase::GetInstance().GetNull();
}

void CCountryTechnology::Reset()
{
	ClearCategoryDecay();
	m_Research.RemoveAll();
	ClearCategorySkills();
	m_Status->Reset();
}

void CCountryScriptState::Reset()
{
	m_Flags.RemoveAll();
	m_Variables.RemoveAll();
	m_DecisionNames.RemoveAll();
}

void CCountryDiplomacy::Reset()
{
	m_Influence = CFixedPoint();
	DeleteAll(m_PendingActions);
	for (CDiplomacyStatus* relation : m_Relations)
		relation->Reset();
	for (const CDiplomacyStatus* start : m_StartRelations)
	{
		const int index = start->GetTarget().GetIndex();
		if (index >= 0 && index < static_cast<int>(m_Relations.size()) && m_Relations[static_cast<size_t>(index)] != nullptr)
			m_Relations[static_cast<size_t>(index)]->CopyValuesFrom(*start);
	}
	m_ReadAgreements.clear();
}

void CCountryMissions::Reset()
{
	m_Active->Reset();
	m_LastCancel = CKyvDate();
	m_Cancelled = CString();
	m_Last = CString();
	m_Current = CString();
}

void CCountryIdentity::Reset()
{
	m_Idler = nullptr;
	m_OOBFile = CString();
	m_TextValueCache.made = false;
}
