#include "ai/kyvai.h"

#include "ai/aistrategy.h"
#include "ai/foreignminister.h"
#include "aimilitary/aiunit.h"
#include "country/country.h"
#include "units/subunitdefinitions.h"
#include "gamestate/currentgamestate.h"
#include "units/unit.h"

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

void CKyvAI::CreateMinisters() {}

void CKyvAI::DeleteMinisters() {}

void CKyvAI::ApplyAutomationSettings() {}

void CKyvAI::Update()
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	CCountry* country = GetCountry();
	if (state == nullptr || country == nullptr)
		return;
	// 1. Theatres awaiting their rebuild: nothing this hour.
	if (country->GetAIStrategy().AreTheatresOutdated())
		return;
	const bool local = IsLocal();
	// 2. The local player's AI serves the player's automation only.
	if (local && m_ComputerControlled)
		m_ComputerControlled = false;
	// 3.
	UpdateUnitTargets();
	// 4. A country without land (and no government in exile) only sends its armies away.
	if (!country->Exists() && !country->IsGovernmentInExile())
	{
		SendExpeditionsToAllies();
		return;
	}
	// 5.
	const bool loaded = state->IsLoadedFromSave();
	bool firstPass = !m_FirstPassDone;
	if (firstPass && loaded)
	{
		m_HierarchyPending = false;
		firstPass = false;
	}
	// 6. The ministers' ticks (their script calls come at their hours). Until the
	// ministers are in, the daily walk of the diplomatic decisions stands for them.
	if (m_ComputerControlled && state->GetCurrentDate().GetHourOfDay() == 0)
		EvaluateDiplomaticDecisions(*country, this, state->GetAIRandom().GetInteger());
	// 7. Pending requests are answered every hour.
	// 8.
	if (local && state->GetLocalPlayer().GetSetting(6) == 1)
		PlaceNewUnits();
	// 9.
	if (!m_ComputerControlled && local && m_TopAgents.empty() && loaded)
		CreatePlanAgents();
	// 10.
	if (DisbandStrayTheatreHQs())
		return;
	// 11. The initial hierarchy waits until every theatre has its headquarters.
	if (m_HierarchyPending)
	{
		AttachUnitsToHierarchy(local);
		m_HierarchyPending = false;
		return;
	}
	// 12. The agents' and invasions' own hour.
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
			for (CAIUnit* agent : m_TopAgents)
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

void CKyvAI::UpdateUnitTargets() {}
