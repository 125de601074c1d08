#include "ai/kyvai.h"
#include "platform/profile.h"

#include "ai/aiagent.h"
#include "ai/aiinvasion.h"
#include "ai/aiministers.h"
#include "ai/aiplanner.h"
#include "ai/aistrategy.h"
#include "ai/foreignminister.h"
#include "country/country.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/tradeaction.h"
#include "diplomacy/traderoute.h"
#include "country/construction.h"
#include "country/deployment.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "map/ownerarea.h"
#include "map/theatre.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
constexpr int HOURS_PER_DAY = 24;

int SubUnitDefinitionCount()
{
	return CSubUnitDataBase::GetInstance().GetCount();
}
}  // namespace

CKyvAI::CKyvAI(const CCountryTag& tag)
	: CReloadableInterface(CString(SCRIPT_NAME)),
	  m_Tag(tag),
	  m_HashTable(HASH_BUCKETS),
	  m_DeployedCounts(static_cast<size_t>(SubUnitDefinitionCount()), 0),
	  m_ProductionCounts(static_cast<size_t>(SubUnitDefinitionCount()), 0),
	  m_TheatreNeedCounts(static_cast<size_t>(SubUnitDefinitionCount()), 0)
{
	CreateMinisters();
}

CKyvAI::~CKyvAI()
{
	// The invasions are the AI's own: each lets its units go.
	for (CAIInvasion* invasion : m_Invasions)
		delete invasion;
	m_Invasions.clear();
	// The top agents are the AI's own.
	for (CAIAgent* agent : m_TopAgents)
		delete agent;
	m_TopAgents.clear();
	DeleteMinisters();
}

bool CKyvAI::Reload()
{
	m_LuaThread = 0;
	return true;
}

CCountry* CKyvAI::GetCountry() const
{
	return CCountryDataBase::GetInstance().GetCountry(m_Tag.GetIndex());
}

bool CKyvAI::IsLocal() const
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return false;
	const CCountryTag player = state->GetPlayerTag();
	return !player.IsNull() && player.GetIndex() == m_Tag.GetIndex();
}

namespace
{
// Whether the local player has the automation of that area switched on.
bool IsAutomated(int automation)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr && state->GetLocalPlayer().GetSetting(automation) == 1;
}
}  // namespace

void CKyvAI::CreateMinister(int automation)
{
	CAIAgent* minister = nullptr;
	switch (automation)
	{
	case CHuman::_DIPLOMACY_:
		if (m_pForeignMinister == nullptr)
			minister = m_pForeignMinister = new CAIForeignMinister(this);
		break;
	case CHuman::_PRODUCTION_:
		if (m_pProductionMinister == nullptr)
			minister = m_pProductionMinister = new CAIProductionMinister(this);
		break;
	case CHuman::_INTELLIGENCE_:
		if (m_pEspionageMinister == nullptr)
			minister = m_pEspionageMinister = new CAIEspionageMinister(this);
		break;
	case CHuman::_TECHNOLOGY_:
		if (m_pTechMinister == nullptr)
			minister = m_pTechMinister = new CAITechMinister(this);
		break;
	case CHuman::_POLITICS_:
		if (m_pPoliticsMinister == nullptr)
			minister = m_pPoliticsMinister = new CAIPoliticsMinister(this);
		break;
	default:
		break;
	}
	if (minister == nullptr)
		return;
	m_Ministers.push_back(minister);
	minister->Activate();
}

void CKyvAI::DeleteMinister(int automation)
{
	CAIAgent* minister = nullptr;
	switch (automation)
	{
	case CHuman::_DIPLOMACY_:
		minister = m_pForeignMinister;
		m_pForeignMinister = nullptr;
		break;
	case CHuman::_PRODUCTION_:
		minister = m_pProductionMinister;
		m_pProductionMinister = nullptr;
		break;
	case CHuman::_INTELLIGENCE_:
		minister = m_pEspionageMinister;
		m_pEspionageMinister = nullptr;
		break;
	case CHuman::_TECHNOLOGY_:
		minister = m_pTechMinister;
		m_pTechMinister = nullptr;
		break;
	case CHuman::_POLITICS_:
		minister = m_pPoliticsMinister;
		m_pPoliticsMinister = nullptr;
		break;
	default:
		break;
	}
	if (minister == nullptr)
		return;
	m_Ministers.erase(std::remove(m_Ministers.begin(), m_Ministers.end(), minister), m_Ministers.end());
	minister->Release();
	delete minister;
}

void CKyvAI::CreateMinisters()
{
	// The order in which the ministers are made, and so tick.
	static const int ORDER[] = {CHuman::_DIPLOMACY_, CHuman::_PRODUCTION_, CHuman::_TECHNOLOGY_, CHuman::_POLITICS_,
	                            CHuman::_INTELLIGENCE_};
	if (m_Tag.IsNull())
		return;
	const bool local = IsLocal();
	for (int automation : ORDER)
		if (!local || IsAutomated(automation))
			CreateMinister(automation);
}

void CKyvAI::DeleteMinisters()
{
	for (CAIAgent* minister : m_Ministers)
	{
		minister->Release();
		delete minister;
	}
	m_Ministers.clear();
	m_pForeignMinister = nullptr;
	m_pProductionMinister = nullptr;
	m_pEspionageMinister = nullptr;
	m_pTechMinister = nullptr;
	m_pPoliticsMinister = nullptr;
}

void CKyvAI::ApplyAutomationSettings()
{
	static const int ORDER[] = {CHuman::_DIPLOMACY_, CHuman::_PRODUCTION_, CHuman::_INTELLIGENCE_, CHuman::_TECHNOLOGY_,
	                            CHuman::_POLITICS_};
	for (int automation : ORDER)
	{
		if (IsAutomated(automation))
			CreateMinister(automation);
		else
			DeleteMinister(automation);
	}
	if (m_pTechMinister != nullptr && IsAutomated(CHuman::_TECHNOLOGY_))
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		const int mode = state != nullptr ? state->GetLocalPlayer().GetAutomateTechSliders() : 0;
		m_pTechMinister->SetScriptFlags(mode == 1 || mode == 3, mode == 1 || mode == 2);
	}
}

float CKyvAI::EvaluateCancelTrades(float amount, int goods)
{
	if (amount <= 0.0f)
		return amount;
	CCountry* country = GetCountry();
	if (country == nullptr)
		return amount;
	// Routes small enough go; of the larger ones the smallest (the first of equals)
	// goes last when something is still to free.
	const CTradeRoute* smallest = nullptr;
	float smallestQuantity = 0.0f;
	const std::vector<CTradeRoute*> routes = country->AIGetTradeRoutes();
	for (const CTradeRoute* route : routes)
	{
		if (route == nullptr)
			continue;
		const bool first = route->GetFirst().GetIndex() == m_Tag.GetIndex();
		const CGoodsPool& sent = first ? route->GetTradeFrom() : route->GetTradeTo();
		const float quantity = static_cast<float>(sent.Get(goods).GetRaw()) / 1000.0f;
		if (quantity == 0.0f)
			continue;
		if (quantity <= amount)
		{
			CancelTrade(*route);
			amount -= quantity;
		}
		else if (smallest == nullptr || quantity < smallestQuantity)
		{
			smallest = route;
			smallestQuantity = quantity;
		}
	}
	if (amount > 0.0f && smallest != nullptr)
	{
		CancelTrade(*smallest);
		amount = 0.0f;
	}
	return amount;
}

void CKyvAI::CancelTrade(const CTradeRoute& route)
{
	CTradeAction cancel(route.GetFirst(), route.GetSecond());
	cancel.SetValue(0);
	cancel.SetRoute(route);
	if (!cancel.IsValid())
		return;
	PostCommand(cancel.CreateCommand());
}

void CKyvAI::CountSubUnits()
{
	const size_t count = static_cast<size_t>(SubUnitDefinitionCount());
	m_DeployedCounts.assign(count, 0);
	m_ProductionCounts.assign(count, 0);
	m_TheatreNeedCounts.assign(count, 0);
	CCountry* country = GetCountry();
	if (country != nullptr)
	{
		for (const CConstruction* construction : country->GetConstructionsConst())
		{
			if (construction == nullptr || !construction->IsMilitary())
				continue;
			for (const CBrigadeConstructionDefinition* brigade :
			     static_cast<const CMilitaryConstruction*>(construction)->GetBrigades())
			{
				const size_t type = brigade != nullptr ? static_cast<size_t>(brigade->GetType().GetIndex()) : count;
				if (type < count)
					m_ProductionCounts[type] += construction->GetSize();
			}
		}
		auto countDeployed = [&](const CUnit* unit) {
			if (unit == nullptr)
				return;
			unit->ForEachSubUnitType([&](int index) {
				if (index >= 0 && static_cast<size_t>(index) < count)
					++m_DeployedCounts[static_cast<size_t>(index)];
			});
		};
		// Finished units waiting to be placed count as deployed.
		const int unitDeployment = GetOrAddKeywordId("unit_deployment");
		for (const CDeployment* entry : country->GetDeploymentQueue())
			if (entry != nullptr && entry->GetType() == unitDeployment)
				countDeployed(entry->GetUnit());
		country->ForEachOwnUnit([&countDeployed](const CUnit& unit) { countDeployed(&unit); });
		// What the theatres' headquarters still lack; transports only when some area of
		// the country has a naval base to sail from.
		int navalAreas = 0;
		for (const COwnerArea* area : country->GetOwnerAreas())
			if (area != nullptr && !area->GetNavalBases().IsEmpty())
				++navalAreas;
		const CSubUnitDefinition* transport = CSubUnitDataBase::GetInstance().Find(CString("transport_ship"));
		const size_t transportType = transport != nullptr ? static_cast<size_t>(transport->GetIndex()) : count;
		for (CAIAgent* entry : m_TopAgents)
		{
			const CAIPlanner* agent = entry != nullptr && entry->IsAIUnit() ? static_cast<const CAIPlanner*>(entry) : nullptr;
			const CUnit* headquarters = agent != nullptr ? agent->GetUnit() : nullptr;
			if (headquarters == nullptr || headquarters->GetMissingForces().size() != count)
				continue;
			const std::vector<int>& missing = headquarters->GetMissingForces();
			for (size_t type = 0; type < count; ++type)
			{
				if (type == transportType && navalAreas == 0)
					continue;
				m_TheatreNeedCounts[type] += missing[type];
				if (m_TheatreNeedCounts[type] < 0)
					m_TheatreNeedCounts[type] = 0;
			}
		}
	}
	m_SubUnitCountsFilled = true;
}

void CKyvAI::Update()
{
	CProfileSample sample("CKyvAI::Update");
	// The hour's first reads wait on memory: the country's record, then each minister's
	// (the ministers' ticks below). The ministers' first lines, which hold what their
	// ticks test first (the technology minister's modifier lists among them), are asked
	// for at once, so that they arrive while the country and its units are read. A hint
	// only.
	constexpr int CACHE_LINE = 64;
	constexpr int MINISTER_LINES = 4;
	for (const CAIAgent* minister : m_Ministers)
		for (int line = 0; line < MINISTER_LINES; ++line)
			__builtin_prefetch(reinterpret_cast<const char*>(minister) + line * CACHE_LINE);
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	CCountry* country = GetCountry();
	if (state == nullptr || country == nullptr)
		return;
	// 1. Theatres awaiting their rebuild: nothing this hour.
	if (country->GetAIStrategy().AreTheatresOutdated())
		return;
	const bool local = IsLocal();
	// 2. The local player's AI serves the player's automation only; a country that another
	// machine's player took is that machine's to play: its computer player stops, and takes
	// over again only when the country goes back to the computer.
	if (local && m_ComputerControlled)
		m_ComputerControlled = false;
	if (!local && !state->IsAIControlled(GetCountryIndex()))
		return;
	// 3.
	UpdateUnitTargets();
	// 4. A country without land (and no government in exile) only sends its armies away.
	if (!country->Exists() && !country->IsGovernmentInExile())
	{
		SendExpeditionsToAllies();
		return;
	}
	// 5. A loaded game's computer player without a saved state takes the hierarchy as it
	// stands; one that a save kept before its first pass (a new game saved at once) makes
	// its first pass, as the game that saved would have.
	const bool loaded = state->IsLoadedFromSave();
	bool firstPass = !m_FirstPassDone;
	if (firstPass && loaded && !IsRestored())
	{
		m_HierarchyPending = false;
		firstPass = false;
	}
	// 6. The ministers' ticks (their script calls come at their hours).
	for (size_t index = 0; index < m_Ministers.size(); ++index)
		if (m_Ministers[index]->IsActive())
			m_Ministers[index]->Update();
	// 7. Pending requests are answered every hour.
	if (m_pForeignMinister != nullptr)
		m_pForeignMinister->AnswerRequests();
	// 8.
	if (local && state->GetLocalPlayer().GetSetting(6) == 1)
		PlaceNewUnits();
	// 9. The player's headquarters whose plan is active are the computer's to run: those
	// of a loaded game, and those a new game's history hands over with an active plan.
	if (!m_ComputerControlled && local && m_TopAgents.empty())
		CreatePlanAgents();
	// 10.
	if (DisbandStrayTheatreHQs())
		return;
	// 11. The initial hierarchy waits until every theatre has its headquarters.
	if (m_HierarchyPending)
	{
		for (const CTheatre* theatre : country->GetAIStrategy().GetTheatres())
			if (theatre != nullptr && theatre->GetUnitId().IsNull())
				return;  // again next hour, once every theatre has its headquarters
		AttachUnitsToHierarchy(local);
		m_HierarchyPending = false;
		return;
	}
	// 12. The agents' and invasions' own hour.
	for (CAIAgent* agent : m_TopAgents)
		agent->Update();
	for (CAIInvasion* invasion : m_Invasions)
		invasion->Update();
	const int hour = state->GetCurrentDate().GetHourOfDay();
	// 13. The rejected invasion areas are forgotten on the second day of each month.
	if (state->GetCurrentDate().GetDayOfMonth() == 1 && hour == 1)
		m_RejectedInvasionAreas.clear();
	const int h0 = GetHour0();
	const int h8 = GetHour8();
	const int h16 = GetHour16();
	// 14.
	if (hour == h0)
		AssignTheatreTargets();
	// 15.
	std::vector<COwnerArea*> keptAreas;
	ReviewInvasions(keptAreas);
	// 16. The local player's plan invasions, at even hours.
	if (!m_ComputerControlled && local)
	{
		if (hour % 2 == 0)
			for (CAIAgent* agent : m_TopAgents)
			{
				FindInvasionTargets(agent);
				CreateInvasions(keptAreas, agent);
			}
		return;
	}
	// 17.
	if (firstPass || hour == h16)
		RescueStrandedArmies();
	// 18.
	EnsureTheatreAgents();
	AttachStrayUnits();
	// 19. The daily jobs.
	if (hour == h0)
	{
		ChoosePrideOfFleet();
		if (m_FirstPassDone)
			DistributeDivisions();
		CollectAlliedObjectives();
		FindInvasionTargets(nullptr);
		ScoreEnemyBases();
		CreateObjectives();
		CreateInvasions(keptAreas, nullptr);
	}
	else if (hour == h8)
	{
		OrganiseTransports();
		PlaceNewUnits();
		AssignLeaders();
	}
	else if (hour == h16)
	{
		DistributeFleets();
		DistributeAirUnits();
		if (m_LeadersAssigned)
			PromoteLeaders();
	}
	// 20.
	UpdatePlanAttributes(hour == h16);
	// 21.
	m_FirstPassDone = true;
	(void)HOURS_PER_DAY;
}


bool CKyvAI::IsAIControlledForPlayer(int area)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr || area < 0 || area >= CHuman::SETTING_COUNT)
		return false;
	return state->GetLocalPlayer().GetSetting(area) == 1;
}
