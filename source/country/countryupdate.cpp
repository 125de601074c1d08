// The country's periodic steps, run by the game state's hourly, daily and monthly
// updates through the world's country hooks, for every country in tag order.
//
// Hourly: units that can no longer exist go, the unit counts, the AI strategy (its full
// evaluation once a day at the hour of the tag index), the exile's seat of government,
// the acting capital, and the trade AI five hours before the strategy hour.
// Daily: the derived lists, capital, triggered modifiers and modifiers, national unity
// and manpower, the economy of the day, influence upkeep, convoys, the mission, the
// alignment, the balance tracker, elections, surrender or the end of an exile, and the
// production sliders by script.
// Monthly: research decay, fog of war, modifiers and rules, manpower and blockade, war
// exhaustion, relation drift and party popularity.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "country/countrystrategy.h"
#include "defs/defines.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "country/convoy.h"
#include "country/distributionsetting.h"
#include "defs/goodspool.h"
#include "map/map.h"
#include "map/province.h"
#include "politics/alignment.h"
#include "politics/ministers.h"
#include "politics/strategicwarfare.h"
#include "technology/technologystatus.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
constexpr int32_t POOL_CEILING = 999999000;
// Hours a prepared diplomatic action waits before the AI drops it.
constexpr int PREPARED_ACTION_HOURS = 96;
} // namespace

int CCountry::GetHourOfDay(const CKyvDate& date)
{
	return date.GetHourOfDay();
}

int64_t CCountry::DampNationalUnityDrift(const CFixedPoint& nationalUnity, int64_t drift)
{
	int64_t distance = 0;
	if (nationalUnity.GetRaw() < 49000 && drift < 0)
		distance = 50000 - nationalUnity.GetRaw();
	else if (nationalUnity.GetRaw() > 51000 && drift > 0)
		distance = nationalUnity.GetRaw() - 50000;
	else
		return drift;
	const int root = IntegerSquareRoot(static_cast<int>(distance / 1000));
	return root > 0 ? drift / root : drift;
}

CFixedPoint CCountry::GetDailyManpowerShare(const CFixedPoint& monthly, int monthLength)
{
	if (monthLength <= 0)
		return CFixedPoint();
	return CFixedPoint::FromRaw(monthly.GetRaw() / monthLength);
}

CFixedPoint CCountry::DecaySkill(const CFixedPoint& skill, const CFixedPoint& baseDecay, int categoryDecay, int64_t sliderShare)
{
	const int64_t d = int64_t{baseDecay.GetRaw()} * (int64_t{categoryDecay} + 1000) / 1000;
	int64_t s = d * (1000 - sliderShare) / 1000;
	if (s > 0)
		s = 0;
	return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{skill.GetRaw()} * (1000 + s) / 1000));
}

// ---------------------------------------------------------------------------------------
// Hourly

void CCountry::RunUnitsHourly()
{
	if (m_Military.GetUnits().IsEmpty())
		return;
	CCountryEnvironment& environment = GetCountryEnvironment();
	const bool keepsUnits = GetTag().IsNull() || GetTag().IsRebel() || !m_Territory.GetOwnedProvinces().IsEmpty() || m_Standing.IsGovernmentInExile();
	// Units, in list order. The list is locked for the walk: a unit removed meanwhile
	// (combat may delete units inside their hourly step, and a fleet takes its cargo with
	// it) is only marked, skipped by the walk and purged after it. Sleeping units
	// (CUnitHourlyRoster) are passed by; the roster cannot walk a list already locked or
	// without quiet hours, and a country that keeps no units removes each after its step.
	if (keepsUnits && m_Military.GetUnitsRoster().TryWalk(m_Military.GetUnits(), *this))
		return;
	{
		m_Military.GetUnitsRoster().Reset();
		const bool walkOwnsLock = !m_Military.GetUnits().IsLocked();
		m_Military.GetUnits().Lock();
		CUnitHourlyPrefetch prefetch(m_Military.GetUnits(), m_Military.GetUnitsWalkMemory());
		for (CUnit* unit : m_Military.GetUnits())
		{
			prefetch.Advance();
			if (unit == nullptr)
				continue;
			unit->WalkHourlyUpdate(prefetch);
			// A country that holds no province keeps no units.
			if (!keepsUnits && m_Military.GetUnits().Contains(unit))
			{
				environment.DeleteUnitChecked(unit, *this);
				prefetch.ForgetOwnerValues();
			}
		}
		if (walkOwnsLock)
			m_Military.GetUnits().UnlockAndPurge();
	}
}

void CCountry::HourlyUpdate()
{
	CCountryEnvironment& environment = GetCountryEnvironment();
	// 1.
	RunUnitsHourly();
	// 2. From the first hour on the count is the game's own, not a save's.
	m_Military.ForgetSavedOfficersNeeded();
	RecountUnits();
	// 3. The theatres: rebuilt when they are outdated, else their headquarters and
	// weights, in full once a day at the country's own hour.
	const CKyvDate today = GetCountryEnvironment().GetCurrentDate();
	const int hour = GetHourOfDay(today);
	if (m_StrategyState.GetStrategy().AreTheatresOutdated())
		m_StrategyState.GetStrategy().CalcTheatres(false);
	else
		m_StrategyState.GetStrategy().UpdateTheatreWeights(hour == GetStrategyHour(GetTag().GetIndex()));
	// 4. An exile sits with its faction's leader while an enemy holds its seat.
	if (m_Standing.IsGovernmentInExile() && environment.IsValidFaction(GetFaction()))
	{
		const SCountryProvince* seat = environment.GetProvince(m_Territory.GetActingCapital());
		const CCountryTag leaderTag = environment.GetFactionLeader(GetFaction());
		const CCountry* leader = leaderTag.GetCountry();
		if (seat != nullptr && leader != nullptr && leader != this && seat->m_Controller != 0 &&
		    IsEnemy(CCountryDataBase::GetInstance().GetTag(seat->m_Controller)))
			SetActingCapital(leader->GetCapital());
	}
	// 5.
	if (!m_Territory.GetOwnedProvinces().IsEmpty())
		RecalculateActingCapital();
	// 6.
	m_Territory.SetProvinceVictoryPoints(CFixedPoint());
	// 7. The trade AI, once a day.
	if (!GetTag().IsRebel() && !m_Territory.GetOwnedProvinces().IsEmpty() && hour == GetTradeHour(GetTag().GetIndex()))
		ManageTrade();
}

// ---------------------------------------------------------------------------------------
// Daily

// What the phases of the daily update share: the day, and what the country was when the
// day began.
struct CCountry::SDailyUpdate
{
	CCountryEnvironment& environment;
	const CKyvDate today;
	const bool rebels;
	// The country owns provinces.
	const bool owns;
	// Neither the empty tag nor the rebels.
	const bool real;
	// A country with land that is not the rebels keeps an economy.
	const bool economy;
};

// 1 .. 5. The derived lists, the capital, the triggered modifiers and the modifiers, and
// the neutrality within its bounds.
void CCountry::RefreshDailyModifiers()
{
	Recalculate();
	EnsureCapital();
	UpdateTriggeredModifiers();
	RecalculateModifiers();
	m_Politics.SetNeutrality(CFixedPoint::FromRaw(std::clamp(m_Politics.GetNeutrality().GetRaw(), 0, 100000)));
}

// 6. National unity drifts a thirtieth of its monthly change, damped away from 50;
// strategic warfare first forgets the incidents of more than a week ago.
void CCountry::DriftNationalUnity(const SDailyUpdate& day)
{
	CStrategicWarfare& warfare = m_WarRecord.GetStrategicWarfare();
	warfare.DailyUpdate(day.today);
	CFixedPoint modifier = GetModifierValue("national_unity");
	if (modifier < CFixedPoint(-1))
		modifier = CFixedPoint(-1);
	const int64_t monthly = int64_t{warfare.GetConvoyImpact().GetRaw()} + warfare.GetAlliesImpact().GetRaw() +
	                        warfare.GetBombingImpact().GetRaw() + modifier.GetRaw();
	const int64_t daily = DampNationalUnityDrift(m_Politics.GetNationalUnity(), monthly * 1000 / 30000);
	AddNationalUnity(CFixedPoint::FromRaw(static_cast<int32_t>(daily)));
}

// 7. The day's share of the monthly manpower; 8. ministers and leaders whose day has come.
void CCountry::AddDailyManpowerAndStaff(const SDailyUpdate& day)
{
	if (day.economy)
	{
		const CFixedPoint share = GetDailyManpowerShare(GetMonthlyManpowerGain(), CGregorianDate::GetMonthLength(day.today.GetMonthOfYear()));
		if (share.GetRaw() > 0)
			m_Economy.SetManpower(m_Economy.GetManpower() + share);
	}
	if (day.environment.IsGameRunning())
	{
		AddMinistersStartingOn(day.today);
		GetCountryHistoryHooks().ActivateLeadersDueOn(*this, day.today);
	}
}

// 9. Convoys deliver the day's goods, or look for a route when theirs is too short or
// blocked; those whose end is lost are disbanded, and so are money convoys.
void CCountry::RunConvoysDaily(const SDailyUpdate& day)
{
	for (CList<CConvoy*>::CNode* node = m_Shipping.GetConvoys().GetHead(); node != nullptr;)
	{
		CList<CConvoy*>::CNode* next = node->GetNext();
		CConvoy* convoy = node->GetData();
		if (convoy != nullptr && !node->IsRemoved())
		{
			if (!convoy->IsTrade() && convoy->CanOperate())
				convoy->DailyUpdate();
			else if (convoy->IsPathTooShort() || convoy->IsPathBlocked())
				convoy->RecalculatePath();
		}
		// A trade convoy that found no route goes once its start is no longer held.
		if (convoy != nullptr && !node->IsRemoved() && convoy->IsTrade() && convoy->GetPath().empty())
		{
			const SCountryProvince* province = day.environment.GetProvince(convoy->GetStartProvinceId());
			if (province != nullptr && province->m_Controller != GetTag().GetIndex())
			{
				m_Shipping.Disband(node);
			}
		}
		else if (convoy != nullptr && !node->IsRemoved() && !convoy->IsTrade())
		{
			const int end = convoy->IsSupplyConvoy() ? convoy->GetEndProvinceId() : convoy->GetStartProvinceId();
			const SCountryProvince* province = day.environment.GetProvince(end);
			// A subject's goods ship from its own ports: the convoys the resource automation
			// runs from a subject cut off by sea are not lost to it.
			const CCountry* holder = province != nullptr ? CCountryDataBase::GetInstance().GetCountry(province->m_Controller) : nullptr;
			const bool fromSubject = !convoy->IsSupplyConvoy() && holder != nullptr && holder->IsSubject() && holder->GetOverlord() == GetTag();
			const bool lost = province != nullptr && province->m_Controller != GetTag().GetIndex() && !fromSubject;
			if (lost || convoy->Carries(CGoodsPool::_MONEY_))
			{
				m_Shipping.Disband(node);
			}
		}
		node = next;
	}
}

// 14. Prepared actions of a computer-run country expire after 96 hours. Whether the
// computer runs it is asked of the controllers every machine shares, not of the AI
// object, which only the host has: the lists must stay alike on every machine.
void CCountry::ExpirePreparedActions(const SDailyUpdate& day)
{
	if (!day.environment.IsAIControlled(GetTag()))
		return;
	for (CList<CDiplomaticAction*>::CNode* node = m_Diplomacy.GetPendingActions().GetHead(); node != nullptr;)
	{
		CList<CDiplomaticAction*>::CNode* next = node->GetNext();
		CDiplomaticAction* action = node->GetData();
		if (action != nullptr && !node->IsRemoved())
		{
			CKyvDate expiry = action->GetDate();
			expiry.AddHours(PREPARED_ACTION_HOURS);
			if (expiry < day.today)
			{
				m_Diplomacy.GetPendingActions().RemoveNode(node);
				delete action;
			}
		}
		node = next;
	}
}

// 18. The day's resources, trade, the IC with its resource use, refining (for a country
// with land; the rebels keep no economy); 19. an exile's goods go to its seat; 20. the
// sliders share out the day's IC and leadership, then the influence upkeep.
void CCountry::RunDailyEconomy(const SDailyUpdate& day)
{
	if (day.economy)
	{
		CollectDailyResources();
		ExecuteTrade();
		CalculateIC(true);
		RefineCrudeOil();
	}
	if (m_Standing.IsGovernmentInExile())
		HandExileGoodsToSeat();
	if (day.real)
	{
		ApplyDistributionSliders();
		PayInfluenceUpkeep();
	}
}

// 22. The rebels hold no dissent; 23. the computer runs its leaders and convoys itself;
// 24. the pools within their bounds; 25. the automatic convoys.
void CCountry::RunDailyAutomation(const SDailyUpdate& day)
{
	if (day.rebels)
		m_Politics.SetDissent(CFixedPoint());
	if (day.environment.IsAIControlled(GetTag()))
	{
		m_Military.SetAutoAssigningLeaders(true);
		m_Shipping.SetAutoSupplying(true);
		m_Shipping.SetAutoResourcing(true);
		m_Shipping.SetAutoMaintaining(true);
	}
	CGoodsPool& pool = GetPool();
	for (int goods = 0; goods < CGoodsPool::_GC_NUMOF_; ++goods)
		pool.Set(goods, CFixedPoint::FromRaw(std::clamp(pool.Get(goods).GetRaw(), 0, POOL_CEILING)));
	if (day.economy && m_Shipping.IsAutoSupplying())
		UpdateSupplyConvoys();
	if (day.economy && m_Shipping.IsAutoResourcing())
		UpdateResourceConvoys();
	if (day.economy && m_Shipping.IsAutoMaintaining())
		DistributeConvoyShips();
}

// 26. A strategy asked for a fresh evaluation gets it today, unless it is blocked; 27. the
// placeholder of the empty tag pursues no mission; 28. the alignment moves every
// ALIGNMENT_INTERVAL days.
void CCountry::UpdateStrategyMissionAndAlignment(const SDailyUpdate& day)
{
	if (!m_StrategyState.GetStrategy().IsEvaluated() && !m_StrategyState.GetStrategy().IsBlocked())
		m_StrategyState.GetStrategy().Recalculate(day.today);
	if (day.owns && !day.rebels && !GetTag().IsNull())
		UpdateMission();
	if (day.today > m_Politics.GetNextAlignmentDate())
	{
		m_Politics.GetAlignment().Update(*this);
		CKyvDate next = day.today;
		next.AddHours(CDefines::GetInstance()->GetAlignmentValue(CDefines::ALIGNMENT_INTERVAL).GetRaw() / 1000 * 24);
		m_Politics.SetNextAlignmentDate(next);
	}
}

// 29. The spies abroad at work, then the sweep at home; 30. the balance tracker: a
// midpoint every five days, widened every day; 31. the day's revolt roll.
void CCountry::RunSpiesBalancesAndRevolts(const SDailyUpdate& day)
{
	if (day.owns)
		UpdateSpyPresences();
	if (day.today.GetDayOfMonth() % 5 == 0)
		m_Balances.TakeAverages();
	if (day.economy)
		TrackDailyBalances();
	if (day.owns && !day.rebels)
		GetCountryRebelHooks().CheckCountryRevolts(*this);
}

// 32. Elections; 33. surrender, or the end of an exile that leads its faction.
void CCountry::HoldElectionsAndCheckSurrender(const SDailyUpdate& day)
{
	CCountryEnvironment& environment = day.environment;
	if (IsElectionDue())
		HoldElection(environment.GetLocalPlayerTag() == GetTag() && !GetTag().IsNull());
	if (!CheckSurrender() && m_Standing.IsGovernmentInExile() && environment.IsValidFaction(GetFaction()) &&
	    environment.GetFactionMemberCount(GetFaction()) >= 1 && environment.GetFactionLeader(GetFaction()) == GetTag())
	{
		LeaveFaction(false);
		SetGovernmentInExile(false);
	}
}

void CCountry::DailyUpdate()
{
	const bool rebels = GetTag().IsRebel();
	const bool owns = !m_Territory.GetOwnedProvinces().IsEmpty();
	const SDailyUpdate day{GetCountryEnvironment(), GetCountryEnvironment().GetCurrentDate(), rebels, owns, !GetTag().IsNull() && !rebels, owns && !rebels};

	RefreshDailyModifiers();
	DriftNationalUnity(day);
	AddDailyManpowerAndStaff(day);
	RunConvoysDaily(day);
	// 10 .. 12.
	AddNeutrality(GetModifierValue("neutrality_change"), false);
	ValidateTechnologyShares();
	UpdateLeadership();
	// 13. The relations toward every country with land.
	UpdateRelationsDaily();
	ExpirePreparedActions(day);
	// Proposals to this country that can no longer be answered leave it.
	DropUnanswerableProposals();
	// 15, 16. The units' daily step with one expired expeditionary force home, then the
	// units waiting in the deployment queue.
	UpdateExpeditionaryForces();
	UpdateDeploymentQueue();
	// 17. The supply demand of the provinces it holds.
	AddProvinceSupplyDemand();
	RunDailyEconomy(day);
	RunDailyAutomation(day);
	UpdateStrategyMissionAndAlignment(day);
	RunSpiesBalancesAndRevolts(day);
	HoldElectionsAndCheckSurrender(day);
	// 34.
	if (!m_Standing.IsGovernmentInExile())
		CutMovableSuppliesToThroughput();
	// 35.
	if (day.economy)
		UpdateAvailableManpower();
	// 36. The production sliders by script (a Lua error is logged and the day goes on).
	if (!rebels && owns)
		RunProductionSliderScript();
}

// ---------------------------------------------------------------------------------------
// Monthly

void CCountry::MonthlyUpdate()
{
	CCountryEnvironment& environment = GetCountryEnvironment();
	const CDefines* defines = CDefines::GetInstance();
	// 1.
	m_Espionage.SetSpiesCaught(0);
	// 2. The share the reinforcement and upgrade sliders take, in thousandths.
	int64_t share = 0;
	for (int slider : {3, 4})
		if (const CDistributionSetting* setting = GetProductionDistributionAt(slider))
			share += setting->GetValue().GetRaw();
	share = share * 32768000 >> 30;
	// 3. Research decay, while a game runs.
	if (environment.IsGameRunning())
	{
		const CFixedPoint base = defines->GetCountryValue(CDefines::BASE_TECH_DECAY);
		std::vector<CFixedPoint>& skills = m_Technology.GetCategorySkills();
		const std::vector<int>& decays = m_Technology.GetCategoryDecay();
		for (size_t category = 0; category < skills.size(); ++category)
		{
			const int decay = category < decays.size() ? decays[category] : 0;
			skills[category] = DecaySkill(skills[category], base, decay, share);
		}
	}
	// 4 .. 8.
	ExpireFogOfWarRemovals();
	// 5. The month's nuclear weapons.
	if (m_Technology.HasStatus())
		m_Military.AddNukes(m_Technology.GetStatus().GetProductionModifiers().nuclear_production);
	RecalculateModifiers();
	UpdateRules();
	UpdateManpowerGain();
	UpdateBlockadeRatio();
	// 9. War exhaustion builds at war and turns into neutrality at peace.
	if (GetTag().IsRebel())
		m_Politics.SetWarExhaustion(CFixedPoint());
	else
	{
		CFixedPoint exhaustion = m_Politics.GetWarExhaustion() + GetModifierValue("war_exhaustion");
		if (exhaustion.GetRaw() < 0)
			exhaustion = CFixedPoint();
		const CFixedPoint maximum = GetModifierValue("max_war_exhaustion");
		if (exhaustion > maximum)
			exhaustion = maximum;
		m_Politics.SetWarExhaustion(exhaustion);
		if (!m_Standing.IsAtWar() && exhaustion.GetRaw() > 0)
		{
			AddNeutrality(exhaustion, false);
			m_Politics.SetWarExhaustion(CFixedPoint());
		}
	}
	// 10. Half the month's relation trend toward every country with land.
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 0; index < countries.GetCount(); ++index)
	{
		const CCountry* other = countries.GetCountry(index);
		if (other == nullptr || other->m_Territory.GetOwnedProvinces().IsEmpty())
			continue;
		const CCountryTag tag = countries.GetTag(index);
		const CFixedPoint trend = GetRelationTrend(tag);
		if (trend.GetRaw() != 0)
			AddRelationValue(tag, CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{trend.GetRaw()} * 1000 / 2000)));
	}
	// 11.
	UpdatePartyPopularity();
}

void CCountry::AddMinistersStartingOn(const CKyvDate& today)
{
	CList<CMinister*>& possible = m_Politics.GetPossibleMinisters();
	for (CMinister* minister : m_Politics.GetHistoricalMinisters())
		if (minister != nullptr && minister->GetStartDate().GetTotalDays() == today.GetTotalDays() && !possible.Contains(minister))
			possible.AddTail(minister);
}

void CCountry::ApplyDistributionSliders()
{
	// The day's industry consumption starts from nothing; every slider adds what its IC uses.
	CGoodsPool& usage = m_Economy.GetGoodsPools()[POOL_USAGE];
	for (const int goods : {CGoodsPool::_METAL_, CGoodsPool::_ENERGY_, CGoodsPool::_RARE_MATERIALS_})
		usage.Set(goods, CFixedPoint());
	const CFixedPoint64 ic = CFixedPoint64::FromRaw(int64_t{m_Economy.GetAvailableIC()} << CFixedPoint64::FRACTION_BITS);
	for (CDistributionSetting* slider : m_Economy.GetProductionDistribution())
		if (slider != nullptr)
			slider->Apply(ic);
	const CFixedPoint64 leadership = CFixedPoint64::FromRaw(int64_t{m_Economy.GetTotalLeadership().GetRaw()} * 32768 / 1000);
	for (CDistributionSetting* slider : m_Economy.GetLeadershipDistribution())
		if (slider != nullptr)
			slider->Apply(leadership);
}

void CCountry::RefreshEconomy(bool newGame)
{
	// A save's gain and ratio stand until their next update; an older save's are worked out.
	const bool keepRead = !newGame && m_Economy.AreFiguresRead();
	const bool keepIC = !newGame && m_Economy.AreICFiguresRead();
	m_Economy.SetFiguresRead(false);
	m_Economy.SetICFiguresRead(false);
	if (!Exists() || GetTag().IsRebel())
		return;
	if (newGame)
		RecalculateModifiers();
	// Working out the IC clears the day's conversions (the refining among them, which only
	// the daily update does); a save's stand until the next day.
	const CGoodsPool conversionInput = m_Economy.GetGoodsPools()[POOL_CONVERSION_INPUT];
	const CGoodsPool conversionOutput = m_Economy.GetGoodsPools()[POOL_CONVERSION_OUTPUT];
	const int availableIC = m_Economy.GetAvailableIC();
	const int maxIC = m_Economy.GetMaxIC();
	const int workIC = m_Economy.GetBaseIC();
	const CFixedPoint connectedIC = m_Economy.GetConnectedIC();
	const CFixedPoint shortfall = m_Economy.GetICShortfall();
	CalculateIC(false);
	// The save's IC figures stand until the next calculation, with the resource need of
	// their maximum, as in the game that saved.
	if (keepIC)
	{
		m_Economy.SetAvailableIC(availableIC);
		m_Economy.SetMaxIC(maxIC);
		m_Economy.SetBaseIC(workIC);
		m_Economy.SetConnectedIC(connectedIC);
		m_Economy.SetICShortfall(shortfall);
		SetResourceNeed(maxIC);
	}
	if (keepRead)
	{
		m_Economy.GetGoodsPools()[POOL_CONVERSION_INPUT] = conversionInput;
		m_Economy.GetGoodsPools()[POOL_CONVERSION_OUTPUT] = conversionOutput;
	}
	if (!keepRead)
		UpdateManpowerGain();
	UpdateAvailableManpower();
	if (!keepRead)
		UpdateBlockadeRatio();
}

void CCountry::DropUnanswerableProposals()
{
	const CDiplomacy* diplomacy = CDiplomacy::GetActive();
	if (diplomacy == nullptr)
		return;
	for (CList<CDiplomaticAction*>::CNode* node = m_Diplomacy.GetPendingActions().GetHead(); node != nullptr;)
	{
		CList<CDiplomaticAction*>::CNode* next = node->GetNext();
		CDiplomaticAction* action = node->GetData();
		if (action != nullptr && !node->IsRemoved() && action->GetType() == CDiplomaticAction::PROPOSE &&
		    action->NeedsAcceptance() && action->GetTarget() == GetTag() && !(action->GetActor() == GetTag()) &&
		    !diplomacy->GetProposals().IsWaiting(*action))
		{
			m_Diplomacy.GetPendingActions().RemoveNode(node);
			DeleteDiplomaticAction(action);
		}
		node = next;
	}
}
