// A unit's hourly and daily steps, run by its country in the order of the country's
// unit list. The hourly step keeps the order, the combats, the attack delay, dig-in,
// movement, access and display in order and removes units that can no longer exist; the
// daily step digs in, wears down peacetime strength, draws supplies and applies
// attrition.
//
// A unit is never deleted here: the game state queues it and removes it at the end of
// the tick, so the remaining steps of the same hour still run on it. Commands that every
// machine must carry out in the same order (moving a fleet out of a port it may no
// longer use, disbanding an empty fleet) are posted to the session, not executed; they
// find their unit by id when they arrive and do nothing when it is gone.

#include "core/fixedvalues.h"
#include "defs/defines.h"
#include "defs/definevalues.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "map/provinceland.h"
#include "units/unitenvironment.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "net/session.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/subunitlinks.h"
#include "units/unit.h"
#include "units/unitbase.h"
#include "units/unitcommandhooks.h"
#include "units/unitvaluesdetail.h"
#include "units/order.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace
{
using DefineValues::MilitaryDefine;
using FixedValues::ZERO;
using FixedValues::ONE;
// Rebel units out of combat below this strength are gone.
const CFixedPoint REBEL_CLEANUP_STRENGTH = CFixedPoint::FromRaw(100);
// Bombing and air combat count as recent for this many hours after their last hour.
constexpr int RECENT_COMBAT_HOURS = 2;


CSession* GetGameSession()
{
	return GetUnitEnvironment().GetSession();
}

bool IsSessionHost()
{
	return GetUnitEnvironment().IsHost();
}

// The session runs the command on every machine; without one the command is dropped.
void Post(std::unique_ptr<CCommand> command)
{
	CSession* session = GetGameSession();
	if (session != nullptr && command != nullptr)
		session->PostCommand(std::move(command));
}

// The unit's total strength: the strengths of its sub-units summed.
CFixedPoint SumOfStrength(const CUnit& unit)
{
	CFixedPoint sum;
	for (const CSubUnit* subUnit : unit)
		if (subUnit != nullptr)
			sum += subUnit->GetStrength();
	return sum;
}

void QueueDeletion(CUnit& unit)
{
	GetUnitEnvironment().DeleteUnit(&unit);
}
}  // namespace

// Hourly ----------------------------------------------------------------------------------------

namespace
{
// Every cache line of the object.
template <class T>
void PrefetchWhole(const T* object, size_t size = sizeof(T))
{
	const char* bytes = reinterpret_cast<const char*>(object);
	for (size_t at = 0; at < size; at += 64)
		__builtin_prefetch(bytes + at);
	__builtin_prefetch(bytes + size - 1);
}
}  // namespace

void CUnit::PrefetchHourlyFieldsAt(const void* unit)
{
	// The fields that the quiet hour reads and writes (WalkHourlyUpdate). The unit
	// classes add no base before these fields, so the offsets are the same for all of
	// them. A unit whose step is a full one reads more; the later stages ask for that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
	constexpr size_t first = offsetof(CUnit, m_QuietRevision);
	constexpr size_t end = offsetof(CUnit, m_HasOwnHourlyStep) + 1;
	constexpr size_t location = offsetof(CUnit, m_pLocation);
#pragma GCC diagnostic pop
	const char* bytes = static_cast<const char*>(unit);
	PrefetchWhole(bytes + first, end - first);
	// The sub-unit list's head and count and the location, which the next stage reads.
	__builtin_prefetch(bytes);
	__builtin_prefetch(bytes + location);
}

void CUnit::PrefetchDailyAt(const CUnit* unit)
{
	// Its class is not known without reading it: as much as the largest class holds.
	constexpr size_t largest = std::max({sizeof(CArmy), sizeof(CNavy), sizeof(CAir)});
	PrefetchWhole(reinterpret_cast<const char*>(unit), largest);
}

void CUnit::PrefetchDailySubUnits() const
{
	const bool hinted = VisitSubUnitHints([](const CListNode<CSubUnit*>* node, const CSubUnit* subUnit) {
		__builtin_prefetch(node);
		if (subUnit != nullptr)
			PrefetchWhole(subUnit);
	});
	if (!hinted)
		__builtin_prefetch(CList<CSubUnit*>::GetHead());
}

void CUnit::PrefetchAirReadinessLinks() const
{
	if (m_pOrder != nullptr)
		__builtin_prefetch(m_pOrder);
	if (m_pBase != nullptr)
		__builtin_prefetch(m_pBase);
	PrefetchDailySubUnits();
}

void CUnit::PrefetchDailyTypes() const
{
	VisitSubUnitHints([](const CListNode<CSubUnit*>*, const CSubUnit* subUnit) {
		if (subUnit != nullptr)
			subUnit->PrefetchDailyDefinition();
	});
}

void CUnit::PrefetchFullHour(const CProvince* next) const
{
	// The location and the sub-units with their types are read by most steps of the hour.
	// Asking for them at the start lets their memory loads run side by side instead of one
	// after another when the unit first reads them; the hour of a large army is mostly
	// spent waiting for that memory.
	if (m_pLocation != nullptr)
		__builtin_prefetch(m_pLocation);
	// A moving unit reads the next province of its path in several steps.
	if (next != nullptr)
		__builtin_prefetch(next);
	// The fields the trespass test and the hour's end read, lines apart from the rest.
	__builtin_prefetch(&m_Movement);
	__builtin_prefetch(&m_ExpeditionaryOwner);
	// The hints of the last regain name the sub-units and their types without a wait on
	// each list node in turn (a hinted type may be stale: it is only asked for, never read).
	if (HintsHoldWholeList())
	{
		for (int hint = 0; hint < CList<CSubUnit*>::GetSize(); ++hint)
		{
			__builtin_prefetch(m_SubUnitHints[hint]);
			__builtin_prefetch(m_SubUnitTypeHints[hint]);
		}
		return;
	}
	for (const CListNode<CSubUnit*>* node = CList<CSubUnit*>::GetHead(); node != nullptr; node = node->GetNext())
		if (const CSubUnit* subUnit = node->GetData())
			__builtin_prefetch(subUnit);
}

void CUnit::PrefetchFullHourTypes() const
{
	// Hinted types were asked for with the sub-units.
	if (!HintsHoldWholeList())
		for (const CListNode<CSubUnit*>* node = CList<CSubUnit*>::GetHead(); node != nullptr; node = node->GetNext())
			if (const CSubUnit* subUnit = node->GetData())
				__builtin_prefetch(&subUnit->GetDefinition());
	if (m_pLocation != nullptr)
		__builtin_prefetch(m_pLocation->GetTemplate());
}

void CUnit::RememberSubUnits()
{
	size_t hint = 0;
	for (const CListNode<CSubUnit*>* node = CList<CSubUnit*>::GetHead(); node != nullptr && hint < SUB_UNIT_HINTS;
	     node = node->GetNext(), ++hint)
	{
		m_SubUnitNodeHints[hint] = node;
		m_SubUnitHints[hint] = node->GetData();
		m_SubUnitTypeHints[hint] = node->GetData() != nullptr ? &node->GetData()->GetDefinition() : nullptr;
	}
	for (; hint < SUB_UNIT_HINTS; ++hint)
	{
		m_SubUnitNodeHints[hint] = nullptr;
		m_SubUnitHints[hint] = nullptr;
		m_SubUnitTypeHints[hint] = nullptr;
	}
	m_SubUnitHintCount = CList<CSubUnit*>::GetSize();
	m_SubUnitHintChanges = CList<CSubUnit*>::GetLinkChanges();
}

void CUnit::PrefetchHourlyMove() const
{
	// Only a unit with a path steps out of its province. One standing still looks for a
	// combat there; one whose organisation is not settled also regains it this hour: that
	// reads its province (and the province's template, next stage) and every sub-unit.
	const bool standing = m_Path.IsEmpty();
	if (standing && m_pLocation == nullptr)
		return;
	if (standing && m_SettledRevision != 0)
	{
		m_pLocation->PrefetchStanding();
		// Quiet only while the world is as its last full hour left it: once it has changed
		// (the revisions only grow), the unit runs a full hour, which reads the whole unit,
		// its sub-units and their types. Those the hints name need no read to be asked for.
		// (A change of its own province alone is told when the province is read.)
		if (m_QuietRevision != 0 && m_QuietRevision >= UnitHourInputs::GetWorldWideRevision())
			return;
		PrefetchWhole(this, IsArmy() ? sizeof(CArmy) : sizeof(CUnit));
		if (HintsHoldWholeList())
			for (int hint = 0; hint < CList<CSubUnit*>::GetSize(); ++hint)
			{
				__builtin_prefetch(m_SubUnitHints[hint]);
				__builtin_prefetch(m_SubUnitTypeHints[hint]);
			}
		return;
	}
	PrefetchWhole(this, IsArmy() ? sizeof(CArmy) : sizeof(CUnit));
	if (standing)
	{
		// The location's template and hourly slot (its infrastructure, next stage).
		m_pLocation->PrefetchStanding();
		// The nodes and sub-units the last regain met, without waiting on the nodes; a unit
		// without current hints walks its list.
		const bool hinted = VisitSubUnitHints([](const CListNode<CSubUnit*>* node, const CSubUnit* subUnit) {
			__builtin_prefetch(node);
			CSubUnit::PrefetchRegainFieldsAt(subUnit);
		});
		if (hinted)
			return;
		for (const CListNode<CSubUnit*>* node = CList<CSubUnit*>::GetHead(); node != nullptr; node = node->GetNext())
			if (const CSubUnit* subUnit = node->GetData())
				CSubUnit::PrefetchRegainFieldsAt(subUnit);
		return;
	}
	__builtin_prefetch(m_Path.GetHead());
	if (m_pLocation != nullptr)
		PrefetchWhole(m_pLocation);
	if (HintsHoldWholeList())
	{
		for (int hint = 0; hint < CList<CSubUnit*>::GetSize(); ++hint)
			__builtin_prefetch(m_SubUnitHints[hint]);
		return;
	}
	for (const CListNode<CSubUnit*>* node = CList<CSubUnit*>::GetHead(); node != nullptr; node = node->GetNext())
		if (const CSubUnit* subUnit = node->GetData())
			__builtin_prefetch(subUnit);
}

void CUnit::PrefetchHourlyNextProvince() const
{
	if (m_Path.IsEmpty())
	{
		// The organisation regain's land test and the sub-units' own types (see
		// PrefetchHourlyMove).
		if (m_SettledRevision == 0 && m_pLocation != nullptr)
		{
			__builtin_prefetch(m_pLocation->GetTemplate());
			m_pLocation->PrefetchInfrastructure();
			VisitSubUnitHints([](const CListNode<CSubUnit*>*, const CSubUnit* subUnit) {
				if (subUnit != nullptr)
					subUnit->PrefetchRegainDefinition();
			});
		}
		return;
	}
	if (const CProvince* next = CProvince::FindById(m_Path.GetHeadData()))
		PrefetchWhole(next);
	if (m_pCombinedDefinition != nullptr)
		__builtin_prefetch(m_pCombinedDefinition);
}

void CUnit::PrefetchHourlyTemplates() const
{
	if (m_Path.IsEmpty())
		return;
	// Whether the step crosses between land and sea, and the adjacency it crosses.
	if (m_pLocation != nullptr)
		if (const CProvinceTemplate* here = m_pLocation->GetTemplate())
		{
			__builtin_prefetch(here);
			if (!here->GetAdjacencies().empty())
				PrefetchWhole(here->GetAdjacencies().data(), here->GetAdjacencies().size() * sizeof(SAdjacency));
		}
	if (const CProvince* next = CProvince::FindById(m_Path.GetHeadData()))
	{
		__builtin_prefetch(next->GetTemplate());
		// The attack test walks the units standing there.
		__builtin_prefetch(next->GetUnits().GetHead());
	}
}

CUnitHourlyPrefetch::CUnitHourlyPrefetch(const CList<CUnit*>& units, CUnitHourlyWalkMemory& memory)
	: m_Memory(memory), m_Remembered(memory.size()), m_pMove(units.GetHead()), m_pNext(units.GetHead()),
	  m_pTemplates(units.GetHead())
{
	for (; m_Fields < FIELDS_AHEAD && m_Fields < m_Remembered; ++m_Fields)
		PrefetchRemembered(m_Fields);
	for (int ahead = 0; ahead < MOVE_AHEAD && m_pMove != nullptr; ++ahead, m_pMove = m_pMove->GetNext())
		if (const CUnit* unit = UnitOf(m_pMove))
			unit->PrefetchHourlyMove();
	for (int ahead = 0; ahead < NEXT_AHEAD && m_pNext != nullptr; ++ahead, m_pNext = m_pNext->GetNext())
	{
		Remember(m_pNext, UnitOf(m_pNext));
		if (const CUnit* unit = UnitOf(m_pNext))
			unit->PrefetchHourlyNextProvince();
	}
	for (int ahead = 0; ahead < TEMPLATES_AHEAD && m_pTemplates != nullptr; ++ahead, m_pTemplates = m_pTemplates->GetNext())
		if (const CUnit* unit = UnitOf(m_pTemplates))
			unit->PrefetchHourlyTemplates();
}

CUnitHourlyPrefetch::~CUnitHourlyPrefetch()
{
	// The nodes the walk did not reach (it skips removed nodes at the end, and ends
	// early when its list runs out before the stages do) are written down too.
	for (; m_pNext != nullptr; m_pNext = m_pNext->GetNext())
		Remember(m_pNext, UnitOf(m_pNext));
	// Shrinking keeps the capacity: the next walk of a list of the same length
	// allocates nothing.
	m_Memory.resize(m_Written);
}

void CUnitHourlyPrefetch::PrefetchRemembered(size_t at) const
{
	// Prefetches change nothing the compiler can see: without this mark it takes the
	// function for one without effects and drops its calls.
	asm volatile("");
	const SUnitWalkEntry& entry = m_Memory[at];
	__builtin_prefetch(entry.m_pNode);
	if (entry.m_pUnit != nullptr)
		CUnit::PrefetchHourlyFieldsAt(entry.m_pUnit);
}

void CUnitHourlyPrefetch::Remember(const CNode* node, const CUnit* unit)
{
	const SUnitWalkEntry entry{node, unit};
	if (m_Written < m_Memory.size())
		m_Memory[m_Written] = entry;
	else
		m_Memory.push_back(entry);
	++m_Written;
}

void CUnitHourlyPrefetch::Advance()
{
	// Entries at and after the write position are still last hour's: the write
	// position runs NEXT_AHEAD places ahead of the walk, the reading FIELDS_AHEAD.
	if (m_Fields < m_Remembered)
		PrefetchRemembered(m_Fields++);
	// The later stages have work only for a unit with a path; most units have none.
	if (m_pMove != nullptr)
	{
		if (const CUnit* unit = UnitOf(m_pMove); unit != nullptr && !unit->GetPath().IsEmpty())
			unit->PrefetchHourlyMove();
		m_pMove = m_pMove->GetNext();
	}
	if (m_pNext != nullptr)
	{
		const CUnit* unit = UnitOf(m_pNext);
		Remember(m_pNext, unit);
		if (unit != nullptr && !unit->GetPath().IsEmpty())
			unit->PrefetchHourlyNextProvince();
		m_pNext = m_pNext->GetNext();
	}
	if (m_pTemplates != nullptr)
	{
		if (const CUnit* unit = UnitOf(m_pTemplates); unit != nullptr && !unit->GetPath().IsEmpty())
			unit->PrefetchHourlyTemplates();
		m_pTemplates = m_pTemplates->GetNext();
	}
}

void CUnit::UpdateAttackDelay()
{
	if (IsArmy() && IsInCombat() && !m_Path.IsEmpty() && m_Movement.GetProgress().GetRaw() > 0)
	{
		if (m_AttackDelayHours.GetRaw() == 0)
			SetAttackDelay();
		if (m_AttackDelayHours > ONE)
		{
			// The first combat in which the unit stands among the attackers gives the pace.
			const CFixedPoint speed = GetAttackingCombatSpeed();
			CFixedPoint bonus = ONE + GetUnitLeaderModifier(*this, "combat_move_speed");
			if (const CCountry* owner = GetOwner().GetCountry())
				bonus += UnitValues::GetAttackMovementSpeedBonus(*owner) +
				         GetUnitEnvironment().GetGlobalModifier(*owner).GetValue(MODIFIER_COMBAT_MOVEMENT_SPEED);
			m_AttackDelayHours = UnitValues::AttackingDelayStep(m_AttackDelayHours, speed, bonus);
		}
		return;
	}
	CFixedPoint delay = m_AttackDelayHours - ONE;
	m_AttackDelayHours = delay < ZERO ? ZERO : delay;
}

CUnit::SQuietOwnerValues CUnit::GetQuietOwnerValues(const CCountry* country)
{
	SQuietOwnerValues values;
	if (country == nullptr)
		return values;
	// One question of the environment for all the country's values.
	const SUnitOwnerValues owner = GetUnitEnvironment().GetOwnerValues(*country);
	const CModifier& modifier = *owner.m_pModifier;
	// Every hour of every unit that stands still asks this: the types are checked
	// against the registry once, not once for each value.
	constexpr int types[] = {MODIFIER_ORG_REGAIN, MODIFIER_LAND_ORGANISATION, MODIFIER_NAVAL_ORGANISATION,
	                         MODIFIER_AIR_ORGANISATION, MODIFIER_RESERVES_PENALTY_SIZE};
	constexpr int highest = *std::max_element(std::begin(types), std::end(types));
	const bool registered = highest < CModifierDefinition::GetCount();
	auto value = [&](int type) {
		return (registered ? modifier.GetRegisteredValue(type) : modifier.GetValue(type)).GetRaw();
	};
	values.m_pCountry = country;
	values.m_OfficerRatio = owner.m_OfficerRatio.GetRaw();
	values.m_OrganisationRegain = value(MODIFIER_ORG_REGAIN);
	values.m_LandOrganisation = value(MODIFIER_LAND_ORGANISATION);
	values.m_NavalOrganisation = value(MODIFIER_NAVAL_ORGANISATION);
	values.m_AirOrganisation = value(MODIFIER_AIR_ORGANISATION);
	values.m_ReservesPenalty = value(MODIFIER_RESERVES_PENALTY_SIZE);
	values.m_AtWar = owner.m_AtWar;
	values.m_Mobilized = owner.m_Mobilized;
	return values;
}

void CUnit::MarkHourInputsChangedBelow()
{
	MarkHourInputsChanged();
	m_ArmyTermKnown = false;
	for (CUnit* child : m_Chain.GetChildren())
		if (child != nullptr)
			child->MarkHourInputsChangedBelow();
}

void CUnit::ForgetArmyTermBelow()
{
	m_ArmyTermKnown = false;
	for (CUnit* child : m_Chain.GetChildren())
		if (child != nullptr)
			child->ForgetArmyTermBelow();
}

bool CUnit::IsOrganisationSettled() const
{
	// Settled organisation outlives changes of the world: nothing the maxima or the sign
	// of the regain read is the world's (the province's infrastructure and the base's
	// capacity only scale a regain that stays positive). The unit's own inputs clear it
	// (MarkHourInputsChanged), the owner's are compared here.
	// A unit settled below its maximum also keeps the rate's other inputs: no order (a
	// strategic redeployment takes a loss off the regain).
	return m_SettledRevision != 0 && HasSettledSupplies() && !(m_SettledStill && m_HasRealOrder) &&
	       GetQuietOwnerValues(m_Owner.GetCountry()) == m_QuietOwner;
}

bool CUnit::HasSettledSupplies() const
{
	// A full unit stays full while it has any supplies; an emptied one stays empty while
	// it has none: without supplies the regain is a loss whatever the world and the owner
	// are, and nothing is left to lose.
	// One settled below its maximum regains nothing only at the very supplies and
	// infrastructure it was settled at.
	if (m_SettledEmpty)
		return m_SuppliesRatio.GetRaw() == 0;
	if (m_SettledStill)
		return m_SuppliesRatio.GetRaw() == m_SettledSupplies && GetRegainInfrastructureRaw() == m_SettledInfrastructure;
	return m_SuppliesRatio.GetRaw() > 0;
}

bool CUnit::IsOrganisationEmptyForGood() const
{
	// The regain out of supplies is the morale times -0.2, less the strategic
	// redeployment's loss and at least 0 on such a move: never above 0 while neither
	// the morale nor the loss is below 0.
	if (MilitaryDefine(CDefines::STRAT_REDEP_ORG_LOSS).GetRaw() < 0)
		return false;
	for (const CSubUnit* subUnit : *this)
		if (subUnit == nullptr || subUnit->GetDefinition().GetDefaultMorale().GetRaw() < 0 ||
		    subUnit->GetOrganisation().GetRaw() != 0)
			return false;
	return true;
}

bool CUnit::IsQuietHour() const
{
	// The owner's country is the one the full step saw (a new owner ends the quiet state).
	return HasQuietOwnState() && GetQuietOwnerValues(m_QuietOwner.m_pCountry) == m_QuietOwner;
}

bool CUnit::HasQuietOwnState() const
{
	// The unit's own state first: it lies in the fields every hour reads anyway.
	if (m_QuietRevision == 0 || m_QuietRevision < UnitHourInputs::GetWorldWideRevision() || m_SettledRevision == 0 ||
	    !s_QuietHoursEnabled || m_HasRealOrder || m_pBombing != nullptr ||
	    !m_CombatList.IsEmpty() || !m_Path.IsEmpty() || m_WasParadropped || m_DisplayDirty || m_Retreating ||
	    m_AttackDelayHours.GetRaw() != 0 || !HasSettledSupplies())
		return false;
	// Dig-in is lost in peace.
	if (!m_QuietOwner.m_AtWar && m_DigIn.GetRaw() != 0)
		return false;
	// Last, the one read beyond the unit: its province has not changed since (the quiet
	// hour reads no other; the world-wide changes are compared above).
	return m_pLocation == nullptr || UnitHourInputs::HoldsQuiet(m_QuietRevision, m_pLocation->GetUnitInputsRevision());
}

void CUnit::WalkHourlyUpdate(CUnitHourlyPrefetch& walk)
{
	Wake();
	if (!m_HasOwnHourlyStep && HasQuietOwnState() && walk.GetOwnerValues(m_QuietOwner.m_pCountry) == m_QuietOwner)
	{
		RunQuietHour();
		return;
	}
	walk.ForgetOwnerValues();
	HourlyUpdate();
}

const CUnit::SQuietOwnerValues& CUnitHourlyPrefetch::GetOwnerValues(const CCountry* country)
{
	if (!m_OwnerValuesKnown || m_OwnerValues.m_pCountry != country)
	{
		m_OwnerValues = CUnit::GetQuietOwnerValues(country);
		m_OwnerValuesKnown = true;
	}
	return m_OwnerValues;
}

void CUnit::DecideQuietHour(bool actedOnWorld)
{
	m_QuietRevision = 0;
	// Taken once: a regain outside the hourly step leaves nothing for a later one.
	const bool moving = m_RegainMoving;
	m_RegainMoving = false;
	const CCountry* owner = m_Owner.GetCountry();
	// A headquarters without sub-units of its own stands still like any army; a fleet
	// without ships is disbanded, and an air unit without wings is never quiet.
	if (owner == nullptr || !m_ExpeditionaryOwner.IsNull() || (HasNoSubUnits() && !IsArmy()) ||
	    m_Chain.GetCarryingNavy() != nullptr || m_Chain.GetCarryingAir() != nullptr)
	{
		m_SettledRevision = 0;
		return;
	}
	// Settled organisation: every sub-unit is full, and the regain cannot be negative
	// while the owner's values stay what they are.
	if (!IsOrganisationSettled())
	{
		m_SettledRevision = 0;
		m_QuietOwner = GetQuietOwnerValues(owner);
		if (m_QuietOwner.m_OrganisationRegain < -1000)
			return;
		m_SettledEmpty = m_SuppliesRatio.GetRaw() == 0;
		m_SettledStill = false;
		// A sub-unit that this hour's regain moved and left short of both ends goes on
		// moving: nothing settles. (Should the rate have changed since, the next hour's
		// regain tells.)
		if (moving)
			return;
		if (m_SettledEmpty)
		{
			if (!IsOrganisationEmptyForGood())
				return;
		}
		else
		{
			// The terms the maxima share, read once for the unit.
			SUnitOrganisationTerms terms;
			CSubUnit::ReadOrganisationTerms(*this, terms);
			// A sub-unit below its maximum settles too where the regain at this rate adds
			// nothing to it: partly supplied units whose regain rounds to 0 stand still
			// until the day's draw or their province changes the rate. The room at a base
			// and an order are inputs of the rate that the unit does not compare.
			CFixedPoint rate;
			bool rateKnown = false;
			for (const CSubUnit* subUnit : *this)
			{
				if (subUnit == nullptr)
					return;
				if (subUnit->GetDefinition().GetDefaultMorale().GetRaw() >= 0 &&
				    subUnit->GetOrganisation() == subUnit->GetMaxOrganisation(terms))
					continue;
				if (!rateKnown)
				{
					if (m_HasRealOrder || (!IsArmy() && m_pBase != nullptr))
						return;
					rate = GetOrganisationRegainRate();
					rateKnown = true;
				}
				if (!subUnit->KeepsOrganisationAt(rate, terms))
					return;
			}
			if (rateKnown)
			{
				m_SettledStill = true;
				m_SettledSupplies = m_SuppliesRatio.GetRaw();
				m_SettledInfrastructure = GetRegainInfrastructureRaw();
			}
		}
		m_SettledRevision = UnitHourInputs::GetRevision();
	}
	// An air group away from its base is sent home by its null order.
	if (actedOnWorld || m_Owner.IsRebel() || m_pLocation == nullptr || (!IsArmy() && m_pBase == nullptr) ||
	    (IsAir() && (m_pBase->IsCarrier() || !IsAtBase())))
		return;
	// The rest is what the quiet hour compares.
	m_QuietRevision = UnitHourInputs::GetRevision();
	if (!IsQuietHour())
		m_QuietRevision = 0;
}

void CUnit::HourlyUpdate()
{
	// Run outside its country's walk, a sleeping unit first catches up.
	Wake();
	if (IsQuietHour())
		RunQuietHour();
	else
		FullHourlyUpdate();
}

void CUnit::FullHourlyUpdate()
{
	// The next province of the path, the adjacency towards it and whether the step
	// boards, for the attack test and the movement below.
	SFullHour hour;
	LookUpMoveStep(hour.m_Step);
	PrefetchFullHour(hour.m_Step.m_pNext);
	RunHourOrders();
	PrefetchFullHourTypes();
	RunHourOrganisation();
	AttackOnApproach(hour);
	hour.m_pOwner = GetOwner().GetCountry();
	UpdateDigInAndParadrop(hour);
	RunHourMovement(hour);
	UpdateTrespass(hour);
	SettleInPlace();
	RunHourRemovals(hour);
	RunHourUpkeep();
	DecideQuietHour(hour.m_ActedOnWorld);
}

void CUnit::RunHourOrders()
{
	// 1, 2.
	InvalidateCachedAIEstimates();
	if (m_pBombing != nullptr)
		m_RecentBombingHours = RECENT_COMBAT_HOURS;
	if (IsAir() && IsInCombat())
		m_RecentAirCombatHours = RECENT_COMBAT_HOURS;
	// 3. An ended order gives way to a new "none" order. The null order never ends; it
	// only sends a straying air group home.
	if (m_HasRealOrder || IsAir())
		RunOrderHour();
	// 4. An air group on a carrier always has a real order.
	if (!m_HasRealOrder && m_pBase != nullptr && IsAir() && m_pBase->IsCarrier())
	{
		static const int protection = GetOrAddKeywordId("carrier_protection");
		if (COrder* order = MakeOrder(this, protection, m_pLocation != nullptr ? m_pLocation->GetId() : 0))
			SetOrder(order);
	}
}

void CUnit::RunHourOrganisation()
{
	// 5, 6.
	if (IsInCombat() || m_pBombing != nullptr)
		GainExperience(ZERO);
	// Settled organisation stays where it is: the regain is skipped.
	if (!IsInCombat() && !(s_QuietHoursEnabled && IsOrganisationSettled()))
		RegainOrganisation();
}

void CUnit::AttackOnApproach(SFullHour& hour)
{
	// 7. An army stepping towards enemy armies attacks them, or is caught between them.
	if (IsArmy() && !m_Path.IsEmpty())
	{
		if (!hour.m_Step.IsFor(*this))
			LookUpMoveStep(hour.m_Step);
		CProvince* next = hour.m_Step.m_pNext;
		if (next != nullptr && m_SuppliesRatio.GetRaw() > 0 && !IsInCombatAt(next) && HasEnemyArmyIn(*next))
		{
			if (!IsRetreating())
			{
				if (!(m_AttackDelayHours.GetRaw() > 0 && m_Movement.GetProgress().GetRaw() <= 0))
					GetUnitEnvironment().UnitArrived(*this, *next);
			}
			else if (m_pLocation != nullptr && HasEnemyArmyIn(*m_pLocation))
			{
				QueueDeletion(*this);
				hour.m_ActedOnWorld = true;
			}
			else
			{
				SetRetreating(false);
				GetUnitEnvironment().UnitArrived(*this, *next);
			}
		}
	}
}

void CUnit::UpdateDigInAndParadrop(const SFullHour& hour)
{
	// 8. Dig-in is lost on the move and in peace.
	if (!m_Path.IsEmpty() || hour.m_pOwner == nullptr || !GetUnitEnvironment().IsAtWar(*hour.m_pOwner))
		m_DigIn = ZERO;
	// 9. A paradrop costs organisation once, in the first hour out of combat.
	if (!IsInCombat() && m_WasParadropped)
	{
		m_WasParadropped = false;
		const CFixedPoint multiplier = MilitaryDefine(CDefines::PARATROOP_DROP_ORG_MULT);
		for (CSubUnit* subUnit : *this)
			if (subUnit != nullptr)
				subUnit->SetOrganisation(subUnit->GetOrganisation() * multiplier);
	}
}

void CUnit::RunHourMovement(SFullHour& hour)
{
	// 10.
	LeaveDistantCombats();
	// 11.
	UpdateAttackDelay();
	// 12.
	if (!m_Path.IsEmpty() && ProgressMovement(true, hour.m_Step))
		while (ProgressMovement(false, hour.m_Step))
		{
		}
}

void CUnit::UpdateTrespass(const SFullHour& hour)
{
	// 13. Standing where the country may no longer be makes the unit a trespasser.
	if (hour.m_pOwner != nullptr && m_pLocation != nullptr)
	{
		// The answer holds while the location and the world's owners and relations stay.
		if (!s_QuietHoursEnabled || !m_Movement.HasTrespassAnswer(UnitHourInputs::GetRevision(), m_pLocation))
			m_Movement.SetTrespassAnswer(UnitHourInputs::GetRevision(), m_pLocation,
			                             GetUnitEnvironment().CanMoveInto(*hour.m_pOwner, m_pLocation));
		const bool allowed = m_Movement.IsTrespassAllowed();
		if (allowed && IsTrespassing())
			SetTrespassing(false);
		else if (!allowed && !IsTrespassing())
			SetTrespassing(true);
	}
}

void CUnit::SettleInPlace()
{
	// 14. The figure is rebuilt by the screen; the unit re-enters its place.
	if (m_DisplayDirty)
	{
		m_DisplayDirty = false;
		if (m_pLocation != nullptr)
			SetLocation(m_pLocation);
		CreateAvatar();
	}
	// 15, 16.
	if (m_Path.IsEmpty() && !IsRetreating() && !IsInCombat() && m_pLocation != nullptr)
		GetUnitEnvironment().UnitArrived(*this, *m_pLocation);
	if (m_Path.IsEmpty() && IsRetreating())
		SetRetreating(false);
}

void CUnit::RunHourRemovals(SFullHour& hour)
{
	// 17. A fleet in a port it may no longer use sails out, or goes when it cannot.
	if (IsNavy() && m_Path.IsEmpty() && ProvinceLand::HasLandTemplate(m_pLocation) && !IsProvinceAccessible(*m_pLocation) &&
	    !m_pLocation->GetOwner().IsNull() && m_pLocation->GetPort() != nullptr && m_pLocation->GetNavalBase() != nullptr &&
	    m_pLocation->GetNavalBase()->GetMax().GetRaw() > 0)
	{
		if (!HasNoSubUnits() && IsActiveOnMap())
		{
			if (IsSessionHost())
				Post(GetUnitCommandHooks().MakeMove(*this, m_pLocation->GetPort()->GetSeaZone(), true));
		}
		else
			QueueDeletion(*this);
		hour.m_ActedOnWorld = true;
	}
	// 18. Rebels worn down out of combat go.
	if (GetOwner().IsRebel() && !IsInCombat() && SumOfStrength(*this) < REBEL_CLEANUP_STRENGTH)
		QueueDeletion(*this);
	// 19, 20.
	if (CNavy* fleet = AsNavy())
	{
		fleet->DropExcessCargo();
		// Cargo may be dropped only while there is any.
		if (!fleet->GetTransportedUnits().IsEmpty())
			hour.m_ActedOnWorld = true;
		if (HasNoSubUnits())
		{
			const CUnitEnvironment& environment = GetUnitEnvironment();
			const bool local = !GetOwner().IsNull() && environment.GetPlayerTag() == GetOwner();
			const bool computer = IsSessionHost() && environment.IsAIControlled(GetOwner().GetIndex());
			if ((local && !IsSelected()) || computer)
				Post(GetUnitCommandHooks().MakeDisband(*this));
		}
	}
}

void CUnit::RunHourUpkeep()
{
	// 21, 22.
	FindNearestBase();
	--m_RecentBombingHours;
	--m_RecentAirCombatHours;
	// 23. Support sub-units count in the combined definition only while ready.
	if (IsArmy() && !(s_QuietHoursEnabled && m_SupportReadinessKnown))
	{
		uint64_t readiness = 0;
		int bit = 0;
		VisitSubUnitsQuickly([&](const CSubUnit* subUnit) {
			if (subUnit == nullptr || subUnit->GetDefinition().GetCombatWidth().GetRaw() != 0)
				return;
			if (bit < 64 && subUnit->IsCombatReady())
				readiness |= uint64_t{1} << bit;
			++bit;
		});
		if (readiness != m_SupportReadiness)
		{
			m_SupportReadiness = readiness;
			RecalculateCombinedDefinition();
		}
		// Only a change of a sub-unit can change the count (it marks the unit).
		m_SupportReadinessKnown = true;
	}
}

void CNavy::HourlyUpdate()
{
	Wake();
	// A fleet counting its hours at sea or after a combat, or carrying armies, is never quiet;
	// nor is one that stands with another country's units: its arrival step looks for
	// them every hour, and at sea that look is a detection roll that may find them in any
	// hour, however still both stand.
	const CProvince* location = GetLocationProvince();
	const bool alone = location == nullptr || location->HoldsOnlyUnitsOf(GetOwner());
	if (GetAtSea() <= 0 && GetEngagementPause() <= 0 && GetTransportedUnits().IsEmpty() && alone && IsQuietHour())
	{
		RunQuietHour();
		return;
	}
	if (GetAtSea() > 0)
		SetAtSea(GetAtSea() - 1);
	if (GetEngagementPause() > 0)
		SetEngagementPause(GetEngagementPause() - 1);
	if (IsInCombat() || GetBombing() != nullptr)
		LaunchCarrierAirGroups();
	FullHourlyUpdate();
}


void CUnit::RunOrderHour()
{
	COrder* order = m_pOrder;
	bool goesOn = true;
	{
		COrderCall call(*this);
		goesOn = order->HourlyUpdate();
	}
	// An order that replaced itself during the call has its successor already (the old
	// one is freed by now and is only compared here).
	if (!goesOn && m_pOrder == order)
	{
		m_StartDate = CKyvDate();
		m_EndDate = CKyvDate();
		static const int none = GetOrAddKeywordId("none");
		SetOrder(MakeOrder(this, none, 0));
	}
}

// Daily -----------------------------------------------------------------------------------------

void CUnit::DailyUpdate()
{
	// 1.
	if (m_HasRealOrder)
	{
		COrderCall call(*this);
		m_pOrder->DailyUpdate();
	}
	// 2.
	if (CArmy* army = AsArmy())
	{
		const CCountry* owner = GetOwner().GetCountry();
		// Dig-in grows by a whole point a day up to the cap (a cap that is not whole can
		// be passed by less than a point).
		if (m_Path.IsEmpty() && !IsInCombat() && m_pBombing == nullptr && army->GetCarryingFleet() == nullptr &&
		    owner != nullptr && GetUnitEnvironment().IsAtWar(*owner))
		{
			const CFixedPoint cap = MilitaryDefine(CDefines::UNIT_DIGIN_CAP) + UnitValues::GetDigInCapBonus(*owner);
			if (m_DigIn < cap)
			{
				m_DigIn += ONE;
				Wake();
			}
		}
		// Peacetime rotation wears every brigade down by a share of its full strength a day.
		const CFixedPoint rotation =
		    owner != nullptr ? GetUnitEnvironment().GetGlobalModifier(*owner).GetValue(MODIFIER_PEACETIME_MANPOWER_ROTATION)
		                     : ZERO;
		if (rotation.GetRaw() != 0)
			for (CSubUnit* subUnit : *this)
			{
				if (subUnit == nullptr)
					continue;
				const int64_t product = int64_t{subUnit->GetMaxStrength().GetRaw()} * rotation.GetRaw() / 1000;
				const int64_t loss = product * 1000 / 365000;
				subUnit->SetStrength(subUnit->GetStrength() - CFixedPoint::FromRaw(static_cast<int32_t>(loss)));
			}
		UpdatePlanForceNeeds();
	}
	// 3. A unit that has supplies again, or none any more, takes up its hours: its
	// organisation moves again (an emptied unit without supplies stays asleep).
	DrawDailySupplies();
	if (m_SettledRevision == 0 || !HasSettledSupplies())
		Wake();
	// 4. The counter shows the ratings (only a unit on a screen has one).
	if (HasGraphics())
		UpdateCounter();
	// 5.
	if (!IsInCombat() && GetUnitEnvironment().IsInGame())
	{
		CFixedPoint lost;
		ApplyAttrition(lost);
		if (CNavy* fleet = AsNavy())
			fleet->DropExcessCargo();
	}
}

void CNavy::DropExcessCargo()
{
	for (;;)
	{
		int weight = 0;
		for (const CUnit* carried : GetTransportedUnits())
			if (carried != nullptr)
				weight += carried->GetWholeTransportWeight();
		if (weight <= GetWholeTransportCapability())
			return;
		CUnit* victim = nullptr;
		for (CUnit* carried : GetTransportedUnits())
			if (carried != nullptr && !carried->HasNoSubUnits())
			{
				victim = carried;
				break;
			}
		if (victim == nullptr)
			return;
		CSubUnit* dropped = victim->GetHeadData();
		victim->RemoveSubUnit(dropped);
		delete dropped;
		// An emptied unit weighs nothing; it leaves the game at the end of the tick.
		if (victim->HasNoSubUnits())
			QueueDeletion(*victim);
	}
}
