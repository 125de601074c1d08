// Moving units hour by hour along a path of province ids that the caller has found:
// starting and stopping a movement, the hourly step with its speed and cost, the change
// of location with everything that moves along, embarking and landing, and the arrival
// message. Speed and cost are fixed-point values (thousandths) worked out with 64-bit
// intermediates, so that every machine of a multiplayer game moves the same way.

#include "defs/playertext.h"
#include "map/provinceland.h"
#include "units/unit.h"

#include "units/unitaievents.h"
#include "core/random.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "units/unitenvironment.h"
#include "units/order.h"
#include "log/logstream.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "map/unitbaseprovince.h"
#include "files/keywords.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "text/localisedtext.h"
#include "defs/settings.h"
#include "technology/subunitdefinitions.h"
#include "technology/unitadjuster.h"

namespace
{
// Crossing between land and sea: the hourly progress and the cost of such a step.
constexpr CFixedPoint BOARDING_SPEED = CFixedPoint::FromRaw(1000);
constexpr CFixedPoint BOARDING_COST = CFixedPoint::FromRaw(12000);
// The cost of a step between provinces without an adjacency entry.
constexpr CFixedPoint UNLISTED_STEP_COST = CFixedPoint::FromRaw(1000);
// The speed factor in combat stays between these.
constexpr CFixedPoint LOWEST_FACTOR = CFixedPoint::FromRaw(10);
constexpr CFixedPoint ONE = CFixedPoint::FromRaw(1000);
// The fuel factor: 0.100 + 0.900 x fuel.
constexpr CFixedPoint FUEL_FACTOR_BASE = CFixedPoint::FromRaw(100);
constexpr CFixedPoint FUEL_FACTOR_SHARE = CFixedPoint::FromRaw(900);
// A retreating unit moves a tenth faster.
constexpr CFixedPoint RETREAT_FACTOR = CFixedPoint::FromRaw(1100);
// Full intelligence.
constexpr int FULL_INTEL = 9;
// The id type of units.
constexpr int UNIT_ID_TYPE = 41;

bool IsEnemy(const CCountryTag& owner, const CCountryTag& other)
{
	const CCountry* country = owner.GetCountry();
	return country != nullptr && !other.IsNull() && GetUnitEnvironment().IsEnemy(*country, other);
}

CFixedPoint MilitaryDefine(CDefines::EMilitary key)
{
	const CDefines* defines = CDefines::GetInstance();
	return defines != nullptr ? defines->GetMilitaryValue(key) : ONE;
}

// The order-type questions that movement asks.
bool HasOrderOfType(const CUnit& unit, const char* type)
{
	return unit.IsOrderOfType(type);
}

// The local player sees the unit fully when it is its own, shares its faction or is
// allied with it (the intel sharing of the game state: the null faction is no faction);
// otherwise as well as it sees the province (0 beyond the province's array).
int GetIntelLevelFor(const CUnit& unit, const CProvince* province)
{
	const CUnitEnvironment& environment = GetUnitEnvironment();
	const CCountryTag player = environment.GetPlayerTag();
	if (!player.IsNull() && environment.SharesIntel(unit.GetOwner(), player))
		return FULL_INTEL;
	return province != nullptr ? province->GetIntelLevel(player.GetIndex()) : 0;
}

void LogUnit(CUnit& unit, std::ostream& log)
{
	log << unit.GetId().id << " " << UNIT_ID_TYPE << " (" << unit.GetName() << ") at " << GetUnitEnvironment().GetCurrentDate().ToString();
}
}  // namespace

// Starting and stopping ---------------------------------------------------------------------

void CUnit::AddMovement(const CList<int>& path, bool replace)
{
	MarkOrderChanged();
	if (IsInCombat() && !CanDisengage())
		return;
	if (IsInCombat())
	{
		// Breaking off a fight is a retreat.
		SetRetreating(true);
		LeaveAllCombats();
	}
	if (replace)
	{
		const bool sameStart = !m_Path.IsEmpty() && !path.IsEmpty() && m_Path.GetHeadData() == path.GetHeadData();
		if (!sameStart)
		{
			m_Movement.SetProgress(CFixedPoint());
			m_Display.SetProgressPercent(0);
		}
		m_Path.RemoveAll();
	}
	// A landing target would go to the theatre's computer agent; no unit has one yet.
	for (int province : path)
		m_Path.AddTail(province);
	NoteTargetInputChanged();
	if (!m_Path.IsEmpty())
		StartMoveAnimation();
	if (IsRandomLogEnabled())
	{
		auto log = LOG_STREAM(LOG_RANDOM);
		log << "Add movement for ";
		LogUnit(*this, log);
		log << " towards ";
		for (int province : m_Path)
			log << SelectableNameOf(CProvince::FindById(province)) << " ";
		log << " current progress is " << CString(m_Movement.GetProgress()) << "\n";
	}
}

void CUnit::CancelMovement(bool giveNoneOrder)
{
	Wake();
	m_StartDate = CKyvDate();
	m_EndDate = CKyvDate();
	m_Movement.SetProgress(CFixedPoint());
	m_Display.SetProgressPercent(0);
	m_Path.RemoveAll();
	NoteTargetInputChanged();
	RemoveArrows();
	// The order's own call may come here: SetOrder keeps the old order until it returns.
	if (giveNoneOrder && m_HasRealOrder)
	{
		static const int none = GetOrAddKeywordId("none");
		SetOrder(MakeOrder(this, none, 0));
	}
	if (HasGraphics() && !IsInCombat())
	{
		if (m_pLocation == nullptr || m_pLocation->GetId() < 1)
			LOG_STREAM(LOG_ERROR) << "Location Id is zero\n";
		else if (m_Display.GetAvatar() == nullptr)
			LOG_STREAM(LOG_ERROR) << "Cancel movement, avatar is null,\n";
		else
			ShowStanding();
	}
	if (m_pLocation != nullptr && IsEnemy(GetOwner(), m_pLocation->GetController()) && m_Path.IsEmpty() &&
	    !IsRetreating() && !IsInCombat())
		GetUnitEnvironment().UnitArrived(*this, *m_pLocation);
}

// The hourly step --------------------------------------------------------------------------

bool CUnit::ProgressMovement(bool advance)
{
	SMoveStep step;
	LookUpMoveStep(step);
	return ProgressMovement(advance, step);
}

bool CUnit::ProgressMovement(bool advance, SMoveStep& step)
{
	if (HasNoSubUnits())
		return false;
	if (m_Movement.GetProgress() == CFixedPoint() && GetAttackDelay() > 0 &&
	    !HasOrderOfType(*this, "strategic_redeployment"))
		return false;
	if (GetUnitEnvironment().GetCurrentDate() < m_StartDate)
		return false;
	if (!m_Path.IsEmpty() && m_pLocation != nullptr && m_Path.GetHeadData() == m_pLocation->GetId())
	{
		m_Path.RemoveHead();
		NoteTargetInputChanged();
		m_Movement.SetProgress(CFixedPoint());
	}
	if (IsAir() && m_pBombing != nullptr && !IsRetreating())
		return false;
	// With no path there is no step and nothing to step further to.
	if (m_Path.IsEmpty())
		return false;
	if (!step.IsFor(*this))
		LookUpMoveStep(step);
	CFixedPoint cost;
	if (!StepTowardsNextProvince(advance, step, cost))
		return false;
	if (m_Path.IsEmpty())
		return false;
	// After an arrival the next step starts elsewhere (and the caller's next call takes
	// it from here); otherwise its cost is known.
	if (!step.IsFor(*this))
	{
		LookUpMoveStep(step);
		GetNextStepCost(step, cost);
	}
	return !IsInCombat() && cost <= m_Movement.GetProgress();
}

bool CUnit::SMoveStep::IsFor(const CUnit& unit) const
{
	return unit.m_pLocation == m_pFrom && !unit.m_Path.IsEmpty() && unit.m_Path.GetHeadData() == m_NextId;
}

void CUnit::LookUpMoveStep(SMoveStep& step) const
{
	step.m_pFrom = m_pLocation;
	if (m_Path.IsEmpty())
	{
		step.m_NextId = 0;
		step.m_pNext = nullptr;
		step.m_pAdjacency = nullptr;
		step.m_Boarding = false;
		return;
	}
	step.m_NextId = m_Path.GetHeadData();
	step.m_pNext = CProvince::FindById(step.m_NextId);
	const CProvinceTemplate* from = m_pLocation != nullptr ? m_pLocation->GetTemplate() : nullptr;
	const int entry = from != nullptr ? from->FindAdjacency(step.m_NextId) : -1;
	step.m_pAdjacency = entry >= 0 ? &from->GetAdjacency(entry) : nullptr;
	step.m_Boarding = IsArmy() && step.m_pNext != nullptr &&
	                  ProvinceLand::IsLandUnlessSea(step.m_pNext) != ProvinceLand::IsLandUnlessSea(m_pLocation);
}

bool CUnit::StepTowardsNextProvince(bool advance, const SMoveStep& step, CFixedPoint& cost)
{
	CProvince* next = step.m_pNext;
	if (next == nullptr || m_pLocation == nullptr)
	{
		CancelMovement(true);
		return false;
	}
	if (IsArmy() && IsEnemy(GetOwner(), next->GetController()) && !IsInCombatAt(next) &&
	    m_SuppliesRatio == CFixedPoint())
	{
		// Out of supplies a unit does not walk into enemy ground; a retreating one is lost.
		if (IsRetreating())
		{
			GetUnitEnvironment().QueueUnitDeletion(GetId());
		}
		else
			CancelMovement(true);
		return false;
	}
	CFixedPoint speed;
	GetSpeed(step, speed);
	GetNextStepCost(step, cost);
	if (IsRandomLogEnabled())
	{
		auto log = LOG_STREAM(LOG_RANDOM);
		log << "Progress movement for ";
		LogUnit(*this, log);
		log << " to " << SelectableNameOf(next) << "\nSpeed is " << CString(speed) << " weather mod: "
		    << CString(m_pLocation->GetWeather().GetMovementModifier()) << "\nProgress is "
		    << CString(m_Movement.GetProgress()) << "\n";
	}
	if (HasOrderOfType(*this, "support_attack"))
		speed = CFixedPoint();
	if (advance)
	{
		m_Movement.SetProgress(m_Movement.GetProgress() + speed);
		if (m_Movement.GetProgress() < CFixedPoint())
			m_Movement.SetProgress(CFixedPoint());
	}
	if (IsInCombat())
	{
		if (m_Movement.GetProgress() > cost)
			m_Movement.SetProgress(cost);
		return false;
	}
	m_RecentBombingHours = 0;
	m_RecentAirCombatHours = 0;
	// Only a unit the player has selected on this machine has arrows.
	if (m_Display.HasPathArrows())
		RefreshPathArrowProgress(cost);
	if (IsInCombatAt(next))
		return false;
	if (step.m_pAdjacency == nullptr)
	{
		CancelMovement(true);
		return false;
	}
	// A crossing over water that an enemy fleet holds is closed.
	if (IsSeaCrossingBlocked(this, *step.m_pAdjacency))
	{
		CancelMovement(true);
		return true;
	}
	if (m_Movement.GetProgress() < cost)
		return true;
	if (m_EndDate > GetUnitEnvironment().GetCurrentDate())
	{
		m_Movement.SetProgress(cost);
		return false;
	}
	ArriveAtNextProvince(next, cost);
	return true;
}

void CUnit::ArriveAtNextProvince(CProvince* next, const CFixedPoint& cost)
{
	m_Path.RemoveHead();
	NoteTargetInputChanged();
	const bool destination = m_Path.IsEmpty();
	m_Movement.SetProgress(m_Movement.GetProgress() - cost);
	m_Display.SetProgressPercent(0);
	if (GetAttackDelay() > 0)
		m_Movement.SetProgress(CFixedPoint());
	m_Display.SetArrowState(0);
	if (IsRandomLogEnabled())
		LOG_STREAM(LOG_RANDOM) << "_vMovementProgress: " << CString(m_Movement.GetProgress()) << " >  vNextTargetCost "
		                       << CString(cost) << "\n";
	m_pBombing = nullptr;
	SetRetreating(false);

	bool posted = false;
	CArmy* army = AsArmy();
	CNavy* unloadedFrom = nullptr;
	if (army != nullptr && army->GetCarryingFleet() != nullptr && IsProvinceAccessible(*next))
	{
		m_Movement.SetPrevious(nullptr);
		unloadedFrom = army->GetCarryingFleet();
		unloadedFrom->UnloadUnit(army, true);
		if (IsRandomLogEnabled())
			LOG_STREAM(LOG_RANDOM) << "Unload\n";
	}
	if (army != nullptr && !ProvinceLand::IsLandUnlessSea(next))
	{
		// Boarding: the first fleet there with room takes the army.
		CNavy* fleet = nullptr;
		for (CUnit* unit : next->GetUnits())
			if (unit != nullptr && unit->IsNavy() && unit->CanTransport(army))
			{
				fleet = unit->AsNavy();
				break;
			}
		if (fleet == nullptr)
		{
			if (IsRandomLogEnabled())
				LOG_STREAM(LOG_RANDOM) << "No ship!\n";
			CancelMovement(true);
			return;
		}
		if (destination)
		{
			PostArrivalMessage();
			posted = true;
		}
		fleet->LoadUnit(army);
		m_Movement.SetPrevious(m_pLocation);
		SetLocation(next);
		m_Path.RemoveAll();
		NoteTargetInputChanged();
		MilitaryAICalls::ArmyBoarded(*army);
	}
	else if (!IsProvinceAccessible(*next))
	{
		CancelMovement(true);
		if (unloadedFrom != nullptr)
			unloadedFrom->LoadUnit(army);
	}
	else
	{
		m_Movement.SetPrevious(m_pLocation);
		SetLocation(next);
		GetUnitEnvironment().UnitArrived(*this, *next);
		// The military AI hears of the arrival: an army may board or its forces recount,
		// a fleet's transports gather and the enemy watches a troop convoy.
		if (army != nullptr)
			MilitaryAICalls::ArmyEntered(*army);
		else if (CNavy* navy = AsNavy())
			MilitaryAICalls::NavyEntered(*navy);
	}
	if (IsInCombat())
		return;
	if (!m_Path.IsEmpty())
		StartMoveAnimation();
	else
	{
		if (!posted)
			PostArrivalMessage();
		ShowStanding();
		RemoveArrows();
		m_Display.SetArrowState(0);
		m_Display.SetProgressPercent(0);
		m_Display.SetArrowFrame(0);
	}
}

// Speed and cost ----------------------------------------------------------------------------

void CUnit::GetSpeed(CFixedPoint& speed) const
{
	SMoveStep step;
	LookUpMoveStep(step);
	GetSpeed(step, speed);
}

void CUnit::GetSpeed(const SMoveStep& step, CFixedPoint& speed) const
{
	CFixedPoint base;
	if (step.m_Boarding)
	{
		speed = BOARDING_SPEED;
		return;
	}
	if (IsArmy() && HasOrderOfType(*this, "strategic_redeployment") && m_pLocation != nullptr)
		base = m_pLocation->GetInfrastructure() * MilitaryDefine(CDefines::STRAT_REDEP_BASE_SPEED);
	else
	{
		CFixedPoint factor;
		GetSpeedModifier(step, factor);
		const CFixedPoint maximum = m_pCombinedDefinition != nullptr ? m_pCombinedDefinition->GetMaximumSpeed() : CFixedPoint();
		base = maximum * factor;
	}
	const CDefines::EMilitary key = IsArmy() ? CDefines::LAND_SPEED_MODIFIER
	                                : IsNavy() ? CDefines::NAVAL_SPEED_MODIFIER
	                                           : CDefines::AIR_SPEED_MODIFIER;
	speed = base * MilitaryDefine(key);
}

void CUnit::GetSpeedModifier(CFixedPoint& factor) const
{
	SMoveStep step;
	LookUpMoveStep(step);
	GetSpeedModifier(step, factor);
}

void CUnit::GetSpeedModifier(const SMoveStep& step, CFixedPoint& factor) const
{
	factor = ONE;
	const CProvince* next = step.m_pNext;
	if (IsInCombat() && !m_Path.IsEmpty())
	{
		// The combats of this build carry no combat event: no movement while fighting
		// beyond the lowest factor.
		factor = factor * LOWEST_FACTOR;
	}
	if ((IsArmy() || IsNavy()) && !IsRetreating() && !IsTrespassing() && m_pCombinedDefinition != nullptr &&
	    m_pCombinedDefinition->GetFuelConsumption() > CFixedPoint())
		factor = factor * (FUEL_FACTOR_BASE + FUEL_FACTOR_SHARE * m_FuelRatio);
	if (next != nullptr && m_pCombinedDefinition != nullptr)
	{
		if (const CTerrain* terrain = next->GetTerrain();
		    terrain != nullptr && terrain->GetIndex() >= 0 &&
		    terrain->GetIndex() < m_pCombinedDefinition->GetTerrainAdjusterCount())
			factor = factor * (ONE + m_pCombinedDefinition->GetTerrainAdjuster(terrain->GetIndex()).GetMovement());
		const SAdjacency* adjacency = step.m_pAdjacency;
		if (adjacency != nullptr && (adjacency->type == ADJACENCY_SEA || adjacency->type == ADJACENCY_RIVER))
			factor = factor * (ONE + m_pCombinedDefinition->GetRiverAdjuster().GetMovement());
	}
	if (IsArmy() && m_pLocation != nullptr)
		factor = factor * (ONE + m_pLocation->GetWeather().GetMovementModifier());
	if (IsRetreating())
		factor = factor * RETREAT_FACTOR;
}

void CUnit::GetNextStepCost(CFixedPoint& cost) const
{
	SMoveStep step;
	LookUpMoveStep(step);
	GetNextStepCost(step, cost);
}

void CUnit::GetNextStepCost(const SMoveStep& step, CFixedPoint& cost) const
{
	if (m_Path.IsEmpty())
	{
		cost = CFixedPoint();
		return;
	}
	if (step.m_Boarding)
	{
		cost = BOARDING_COST;
		return;
	}
	cost = step.m_pAdjacency != nullptr ? CFixedPoint::FromRaw(step.m_pAdjacency->cost) : UNLISTED_STEP_COST;
}

// Changing location -------------------------------------------------------------------------

int CUnit::UpdateVisibility()
{
	// Only the level is stored: the display-dirty flag makes the next hourly step re-enter
	// the unit's province, a step of the simulation that must not depend on what this
	// machine's player sees. The counters read the level when they refresh.
	m_IntelLevel = GetIntelLevelFor(*this, m_pLocation);
	return m_IntelLevel;
}

CUnit::SVisibilityWalk::SVisibilityWalk()
{
	m_Player = GetUnitEnvironment().GetPlayerTag();
}

int CUnit::UpdateVisibility(SVisibilityWalk& walk)
{
	// GetIntelLevelFor, with the shared-intel test (which reads only the two tags'
	// indexes) asked once for a run of units of one owner.
	if (m_Owner.GetIndex() != walk.m_OwnerIndex)
	{
		walk.m_OwnerIndex = m_Owner.GetIndex();
		walk.m_OwnerShares = !walk.m_Player.IsNull() && GetUnitEnvironment().SharesIntel(m_Owner, walk.m_Player);
	}
	const int level = walk.m_OwnerShares ? FULL_INTEL
	                                     : m_pLocation != nullptr ? m_pLocation->GetIntelLevel(walk.m_Player.GetIndex()) : 0;
	// Written only when it changes: the walk passes every unit each hour, and most keep
	// their level.
	if (level != m_IntelLevel)
		m_IntelLevel = level;
	return level;
}

void CUnit::SetLocation(CProvince* province)
{
	MarkHourInputsChangedBelow();
	if (province != nullptr && province->GetId() == 0)
		LOG_STREAM(LOG_ERROR) << GetName() << " is located in illegal province 0!\n";
	CProvince* old = m_pLocation;
	const bool same = province == old;
	// A unit that stays keeps its place in the province's lists.
	if (old != nullptr)
		old->RemoveUnit(this, same);
	const int intel = GetIntelLevelFor(*this, province);
	if (intel != m_IntelLevel || ProvinceLand::IsLandUnlessSea(province) != ProvinceLand::IsLandUnlessSea(old))
		m_DisplayDirty = true;
	m_IntelLevel = intel;
	if (!same)
	{
		if (CNavy* navy = AsNavy())
		{
			navy->SetAtSea(0);
			navy->SetEngagementPause(0);
		}
		CUnitEnvironment& environment = GetUnitEnvironment();
		const CCountryTag& owner = GetOwner();
		if (province != nullptr && province->GetIntelLevel(owner.GetIndex()) < FULL_INTEL)
			environment.QueueIntelRefresh(province->GetId());
		if (old != nullptr && old->GetController() == owner)
			environment.QueueIntelRefresh(old->GetId());
	}
	m_pLocation = province;
	m_LocationId = province != nullptr ? province->GetId() : 0;
	ForgetArmyTermBelow();
	if (province != nullptr)
		province->AddUnit(this, same);
	if (same)
		return;
	// The selected unit's mark goes with it (only the display: nothing without one).
	PlaceSelectionMark();
	if (CNavy* navy = AsNavy())
	{
		const bool ashore = ProvinceLand::IsLandUnlessSea(province) && m_Path.IsEmpty();
		navy->GetTransportedUnits().Lock();
		for (CUnit* unit : navy->GetTransportedUnits())
		{
			if (unit == nullptr)
				continue;
			unit->LeaveAllCombats();
			CArmy* army = unit->AsArmy();
			if (ashore && army != nullptr)
			{
				navy->UnloadUnit(army, true);
				unit->SetLocation(province);
				if (province != nullptr)
					GetUnitEnvironment().UnitArrived(*unit, *province);
			}
			else
				unit->SetLocation(province);
		}
		navy->GetTransportedUnits().UnlockAndPurge();
		// The air groups based on its carriers fly along when they stand idle with it.
		for (CSubUnit* ship : *this)
			(void)ship;
	}
	if (CAir* air = AsAir())
		for (CUnit* unit : air->GetCarriedUnits())
			if (unit != nullptr)
				unit->SetLocation(province);
	if (IsSelected() && HasGraphics() && !m_Path.IsEmpty())
	{
		DrawPathArrows(0);
		DrawPathArrows(1);
	}
}

// The arrival message ------------------------------------------------------------------------

void CUnit::PostArrivalMessage() const
{
	const CCountryTag player = GetUnitEnvironment().GetPlayerTag();
	if (player.IsNull() || GetOwner() != player)
		return;
	if (HasOrderOfType(*this, "patrol"))
		return;
	const char* type = "UNITARRIVED_LAND";
	const char* kind = "ARMY";
	if (IsNavy())
	{
		type = "UNITARRIVED_NAVAL";
		kind = "NAVY";
	}
	else if (IsAir())
	{
		if (m_pBase == nullptr || m_pBase->GetProvince() != m_pLocation)
			return;
		type = "UNITARRIVED_AIR";
		kind = "EXP_SQUADRON";
	}
	CMessageHandler* handler = GetMessageHandler();
	if (handler == nullptr)
		return;
	// Nobody to show it to (no screen): its values are not worth building.
	CMessageType* messageType = handler->GetMessageType(type);
	if (!handler->IsSeen(*messageType))
		return;
	CMessageTokens values;
	values.reserve(4);
	values.push_back({CString("MESSENGER"), PlayerText::Localise("MESSAGE_HEAD_MARS")});
	values.push_back({CString("NAME"), GetName()});
	values.push_back({CString("PROV"), SelectableNameOf(m_pLocation)});
	values.push_back({CString("TYPE"), PlayerText::Localise(kind)});
	CMessage message(messageType, std::move(values), GetOwner(), m_pLocation != nullptr ? m_pLocation->GetId() : 0,
	                 CCountryTag());
	// The owner's values first, shared with its kept list.
	if (CCountry* owner = GetOwner().GetCountry())
		message.ShareValues(GetUnitEnvironment().GetSharedTextValues(*owner));
	handler->PostMessage(std::move(message), handler, &CMessageHandler::GoToLocation);
}
