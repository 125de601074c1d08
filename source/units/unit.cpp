/*
 * Carries the common life of a unit and what armies, fleets and air units add to it: construction,
 * ownership, the chain of command, orders, sub-units, merging, saving and reading. A unit owns its
 * order, its combined definition and its sub-units, while its leader, parent, children and cargo
 * are plain links that must be undone before either side is freed. Reading goes through ReadToken,
 * where the kinds take their own keys first and pass the rest to CUnit; FinishRead then settles
 * the id and the combined values. While a unit is marked as created by its parent, adding or
 * removing sub-units leaves the combined definition alone. Carried armies are saved inside their
 * carrier and find their parent again through ResolveSavedParent.
 */
#include "units/unit.h"


#include "core/random.h"
#include "files/builtinkey.h"
#include "files/keywords.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/provinceunitorder.h"

#include "files/rangecheck.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "defs/defines.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "units/unitenvironment.h"
#include "log/logstream.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unitaievents.h"
#include "units/unitcommandhooks.h"
#include "units/order.h"
#include "map/unitbaseprovince.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

// Retreating, disengaging and empty units never count, whatever the owners' relations are; neither
// does a unit whose owner tag has no country.
bool CUnit::IsBlockading(const CCountryTag& controller) const
{
	if (m_Retreating || m_Combat.IsDisengaging() || !HasSubUnits())
		return false;
	const CCountry* country = m_Owner.GetCountry();
	return country != nullptr && GetUnitEnvironment().IsEnemy(*country, controller);
}



// Construction, identity and name ------------------------------------------------------------

namespace
{
// Ids of zero and below mean no province and are not passed on to the environment.
CProvince* ProvinceById(int id)
{
	return id > 0 ? GetUnitEnvironment().GetProvince(id) : nullptr;
}

// A province id of a unit's statement that names no province of the map is reported
// with its file and line; the unit takes no place there.
CProvince* ReadProvinceOfUnit(CReader& reader, const char* what, int id)
{
	CProvince* province = ProvinceById(id);
	const CMap* map = CMap::GetInstance();
	// Id 0 is an accepted "nowhere" and is not reported. The range check is called for its message
	// alone, and the ids it accepts run from 1 to one below the map's count.
	if (province == nullptr && id != 0 && map != nullptr)
		IsInRange(reader, what, id, 1, map->GetMaxProvinces() - 1);
	return province;
}

bool IsLoadedFromSaveNow()
{
	return GetUnitEnvironment().IsLoadedFromSave();
}

void WriteDate(CWriter& writer, int key, const CKyvDate& date)
{
	writer.WriteString(key, date.ToString());
}

// When no text can be read, the date keeps its earlier value.
void ReadDate(CReader& reader, CKyvDate& date)
{
	CString text;
	if (reader.ReadString(text))
		date.Parse(text);
}
}  // namespace

// The keyword gives the command level. One that names no level makes a division, so a newly built
// unit always has a real level.
CUnit::CUnit(int keyword) : m_CommandLevel(CommandLevelFromToken(keyword))
{
	if (m_CommandLevel == LEVEL_NONE)
		m_CommandLevel = LEVEL_DIVISION;
	// Leader and order start as null objects rather than null pointers. The null order belongs to
	// this unit and is freed like a real one; the null leader is not freed here.
	m_pLeader = GetNullLeader();
	m_pOrder = new CNullOrder(this);
	m_pCombinedDefinition = new CSubUnitDefinition("---", -1);
	if (const CDefines* defines = CDefines::GetInstance())
		m_Chain.SetExpeditionaryDate(defines->GetEndDate());
}

namespace
{
// A unit read aboard one that is dropped: out of its owner's list and off the map, the
// units below it first, then deleted as unplaced.
void DropCargo(CUnit* unit)
{
	// Walks a copy, because deleting a child takes it out of this unit's own child list.
	const std::vector<CUnit*> children = unit->GetChildren();
	for (CUnit* child : children)
		DropCargo(child);
	// A unit read as cargo was entered in its owner's list right after its read, so it has to
	// leave that list before it is freed.
	if (CCountry* owner = unit->GetOwner().GetCountry())
		GetUnitEnvironment().RemoveUnit(*owner, unit);
	// The destructor does not take the unit out of the province's lists, so the place is given up
	// before the deletion.
	unit->SetLocation(nullptr);
	CUnit::DeleteUnplaced(unit);
}
}  // namespace

// Frees a unit that never got a place, together with everything aboard. DropCargo comes back here
// for each carried unit, so cargo that carries cargo is cleared to the bottom. The pointer must
// not be used after the call.
void CUnit::DeleteUnplaced(CUnit* unit)
{
	// Stays null for land units, which skips the loop.
	CList<CUnit*>* cargo = nullptr;
	if (CNavy* fleet = unit->AsNavy())
		cargo = &fleet->GetTransportedUnits();
	else if (CAir* air = unit->AsAir())
		cargo = &air->GetCarriedUnits();
	while (cargo != nullptr && !cargo->IsEmpty())
	{
		// The head is taken off before it is freed, so the cargo list never holds a deleted unit.
		CUnit* carried = cargo->GetHeadData();
		cargo->RemoveHead();
		DropCargo(carried);
	}
	unit->JoinBase(nullptr);
	// Reading an expeditionary owner puts the unit into that country's second list, which would
	// otherwise keep the freed pointer.
	if (CCountry* lender = unit->m_ExpeditionaryOwner.GetCountry())
		GetUnitEnvironment().RemoveFromSecondUnitList(*lender, unit);
	delete unit;
}

// The caller owns the result. "corps" gives an army at corps level, while an unknown keyword gives
// an army that keeps the division level of its constructor.
CUnit* CUnit::CreateForKeyword(int keyword)
{
	switch (CommandLevelFromToken(keyword))
	{
	case LEVEL_NAVY: return new CNavy();
	case LEVEL_AIR: return new CAir();
	case LEVEL_NONE: return new CArmy();
	default:
	{
		CArmy* army = new CArmy();
		army->SetCommandLevel(CommandLevelFromToken(keyword));
		return army;
	}
	}
}

// Links from outside are cut one by one while the members they lead to are still alive. Cargo is
// not dealt with here; DeleteUnplaced empties it before the deletion.
CUnit::~CUnit()
{
	RemoveArrows();
	RemoveSelectionMark();
	DeleteAvatar();
	if (m_pRoster != nullptr)
		m_pRoster->Forget(m_RosterSlot);
	// Besides the current order, the unit owns the replaced ones that were parked while order code
	// was running.
	delete m_pOrder;
	m_pOrder = nullptr;
	for (COrder* order : m_RetiredOrders)
		delete order;
	m_RetiredOrders.clear();
	delete m_pCombinedDefinition;
	m_pCombinedDefinition = nullptr;
	// A trace line of the random log, written only while it is on.
	if (IsRandomLogEnabled())
		LOG_STREAM(LOG_RANDOM) << "Deleting unit " << GetId().GetId() << " " << GetId().GetType() << "\n";
	// A leader who has since been given to another unit points there, and that link must stay.
	if (m_pLeader != nullptr && m_pLeader->IsValid() && m_pLeader->GetUnit() == this)
		m_pLeader->SetUnit(nullptr);
	m_Combat.DropModifiers();
	// The combats that still list the unit forget it, so that none keeps a freed unit.
	ForgetAllCombats();
	// Sub-units go front first; each leaves the list before it is freed.
	while (!IsEmpty())
	{
		CSubUnit* subUnit = GetHeadData();
		RemoveHead();
		// The back pointer is cleared first, so the sub-unit does not point to a half-destroyed
		// unit while it is freed.
		subUnit->SetUnit(nullptr);
		delete subUnit;
	}
	// The name is free again for the country's new units.
	if (!m_Name.IsEmpty())
		if (CCountry* country = m_Owner.GetCountry())
			GetUnitEnvironment().RemoveNameEntry(*country, m_Name);
	// The province's unit lists are left by the game state's deletion of the unit
	// (DeleteUnit), which knows whether the province still exists.
	DetachFromParent();
	// Children outlive their headquarters and become the tops of their own chains. Their parent
	// pointer is cleared directly, which leaves the list being walked unchanged.
	for (CUnit* child : m_Chain.GetChildren())
	{
		child->m_Parent = nullptr;
		child->ForgetArmyTermBelow();
	}
}

bool CUnit::SetId(const CID& id)
{
	// The counter stays below the ids taken; the highest id leaves it where it is (an
	// edited save's), since nothing comes after it.
	CUnitEnvironment& environment = GetUnitEnvironment();
	// With the counter at 50, id 80 moves it to 81, while id 20 leaves it at 50. The highest int
	// is left out because adding one to it would overflow. Ids of another type don't touch the
	// counter.
	if (id.GetType() == ID_TYPE && id.GetId() >= environment.GetSubUnitCounter() && id.GetId() < INT32_MAX)
		environment.SetSubUnitCounter(id.GetId() + 1);
	return CReferenceObject::SetId(id);
}

void CUnit::AssignNewId()
{
	// Goes to the base class directly: the number was just drawn by TakeUnitIdNumber, so the
	// counter check of CUnit::SetId is passed by.
	CReferenceObject::SetId(CID(ID_TYPE, TakeUnitIdNumber()));
}

// The inverse of CommandLevelFromToken; Write uses it as the key of a land unit's block.
int CUnit::GetKeyword() const
{
	return GetOrAddKeywordId(GetCommandLevelText(m_CommandLevel));
}

CString CUnit::GetName() const
{
	return m_Name;
}

void CUnit::SetName(const CString& name)
{
	// The owner keeps the names in use, so that a generated name is never one a unit of
	// the country holds.
	CCountry* country = m_Owner.GetCountry();
	// The old name has to be given back before m_Name changes, since the entry is found by its
	// text. Empty names are never entered.
	if (country != nullptr && !m_Name.IsEmpty())
		GetUnitEnvironment().RemoveNameEntry(*country, m_Name);
	m_Name = name;
	if (country != nullptr && !m_Name.IsEmpty())
		GetUnitEnvironment().AddNameEntry(*country, m_Name);
	// The counter shows the new name while the map shows unit names.
	if (CSettings::GetInstance().GetMapRenderingOptions().GetShowUnitNames())
		RefreshCounterLabel();
	// A selected unit is selected again, so that what shows its selection shows the name.
	if (IsSelected() && s_pRenaming == nullptr)
	{
		// Marks the renaming for the time of the reselection, so that a SetName reached from there
		// does not start another one.
		s_pRenaming = this;
		GetUnitEnvironment().ReselectOnScreen(*this);
		s_pRenaming = nullptr;
	}
}

// The province pointer wins while there is one; otherwise the stored id answers. 0 means the unit
// has no place.
int CUnit::GetLocation() const
{
	return m_pLocation != nullptr ? m_pLocation->GetId() : m_LocationId;
}

// Relies on the order of the levels: theatre to division come first, navy and air after them.
bool CUnit::IsArmy() const
{
	return m_CommandLevel <= LEVEL_DIVISION;
}

bool CUnit::IsNavy() const
{
	return m_CommandLevel == LEVEL_NAVY;
}

bool CUnit::IsAir() const
{
	return m_CommandLevel == LEVEL_AIR;
}

// Chain of command -----------------------------------------------------------------------------

void CUnit::AttachTo(CUnit* parent)
{
	MarkHourInputsChangedBelow();
	// Refuses a parent that is this unit or stands below it. The present parent is then kept,
	// because nothing has been detached yet.
	for (const CUnit* above = parent; above != nullptr; above = above->m_Parent)
		if (above == this)
			return;
	// A parent must have the same owner and a strictly higher command: a corps may go under an
	// army, but not under another corps or a division. A null parent passes and simply detaches
	// the unit.
	if (parent != nullptr &&
	    (parent->m_Owner.GetIndex() != m_Owner.GetIndex() || parent->m_CommandLevel >= m_CommandLevel))
		return;
	AttachAcrossOwners(parent);
}

// Attaches without comparing owner or level, for units that are changing country. The test for a
// cycle is repeated because this is also called directly; a cycle would make the walks up the
// parents run forever.
void CUnit::AttachAcrossOwners(CUnit* parent)
{
	MarkHourInputsChangedBelow();
	for (const CUnit* above = parent; above != nullptr; above = above->m_Parent)
		if (above == this)
			return;
	// Leaves the old parent first, so that the unit stands in one child list at most.
	DetachFromParent();
	if (parent == nullptr)
		return;
	m_Parent = parent;
	parent->m_Chain.AddChild(this);
	ForgetArmyTermBelow();
}

// One agent anywhere from this unit up to the top of its chain is enough.
bool CUnit::IsUnderAIAgent() const
{
	for (const CUnit* unit = this; unit != nullptr; unit = unit->m_Parent)
		if (unit->m_AIState.GetAgent() != nullptr)
			return true;
	return false;
}

// Ownership, leader, order ----------------------------------------------------------------------

void CUnit::SetExpeditionaryOwner(const CCountryTag& owner)
{
	// Takes the unit out of the earlier country's list alone. Entering it in the new country's
	// list is left to the caller, as ReadToken does.
	if (owner.GetIndex() != m_ExpeditionaryOwner.GetIndex())
		if (CCountry* earlier = m_ExpeditionaryOwner.GetCountry())
			GetUnitEnvironment().RemoveFromSecondUnitList(*earlier, this);
	m_ExpeditionaryOwner = owner;
	MarkHourInputsChanged();
}

// Keeps one change count per country, indexed by tag. Index 12 in a list of 5 entries grows the
// list to 13, with the new counts starting at zero. Negative indices, which name no country, are
// ignored.
void CUnit::NoteTargetInputChangedOf(int ownerIndex)
{
	if (ownerIndex < 0)
		return;
	const size_t at = static_cast<size_t>(ownerIndex);
	// Grows once for each new highest tag index, never in a running game's hours after that.
	if (at >= s_TargetInputChanges.size())
		s_TargetInputChanges.resize(at + 1);
	++s_TargetInputChanges[at];
}

void CUnit::SetOwner(const CCountryTag& owner)
{
	MarkHourInputsChanged();
	// Passing to another country (lent, returned, annexed, released): the computer players
	// of the country it leaves let it go at once, or their lists would go on holding and
	// ordering it, and hold it freed once its new owner loses it.
	if (!m_Owner.IsNull() && owner.GetIndex() != m_Owner.GetIndex())
		RaiseAIUnitDeleted(*this);
	// The agent is dropped even when the owner stays the same.
	m_AIState.SetAgent(nullptr);
	for (CSubUnit* subUnit : *this)
		subUnit->SetOwner(owner);
	if (owner.GetIndex() != m_Owner.GetIndex())
	{
		++s_OwnerChanges;
		// Both countries are noted, the one losing the unit and the one gaining it.
		NoteTargetInputChangedOf(m_Owner.GetIndex());
		NoteTargetInputChangedOf(owner.GetIndex());
		if (HasGraphics())
			m_IntelLevel = 0;
	}
	// Assigned last, because the steps above compare with the old owner and report to it.
	m_Owner = owner;
}

// Gives the unit a new order and starts it; the unit owns the order from here on. Handing in the
// order it already has marks a change but does not start it again. Null leaves the unit with a
// null order.
void CUnit::SetOrder(COrder* order)
{
	if (order == m_pOrder)
	{
		MarkOrderChanged();
		return;
	}
	RestoreOrder(order);
	if (order != nullptr)
	{
		// Start may itself give the unit another order. The guard stands around the call so that
		// RestoreOrder can park the running order instead of deleting it under its own code.
		COrderCall call(*this);
		order->Start();
	}
}

// Installs an order without starting it, which is what a read order needs. The early return
// matters: going on with the same pointer would delete the order just installed.
void CUnit::RestoreOrder(COrder* order)
{
	MarkOrderChanged();
	if (order == m_pOrder)
		return;
	COrder* old = m_pOrder;
	m_pOrder = order != nullptr ? order : new CNullOrder(this);
	// Keeps the answer at hand for GetMission, so it has to follow each change of m_pOrder.
	m_HasRealOrder = m_pOrder->IsRealOrder();
	// Order code is still on the call stack, so the old order is kept until FreeRetiredOrders.
	if (m_OrderCalls > 0)
		m_RetiredOrders.push_back(old);
	else
		delete old;
}

void CUnit::FreeRetiredOrders()
{
	// Freeing an order runs no order code, so nothing is parked meanwhile.
	for (COrder* order : m_RetiredOrders)
		delete order;
	m_RetiredOrders.clear();
}

// Sub-units ---------------------------------------------------------------------------------------

void CUnit::AddSubUnit(CSubUnit* subUnit)
{
	MarkHourInputsChanged();
	if (subUnit == nullptr)
		return;
	// The unit owns the sub-unit from here on, and the sub-unit takes over the unit's owner.
	AddTail(subUnit);
	subUnit->SetOwner(m_Owner);
	subUnit->SetUnit(this);
	// The combined values are the same whether or not a screen shows the unit; only the
	// counters wait for the end of a parent's read.
	if (!m_Chain.IsCreatedByParent())
		RecalculateCombinedDefinition();
	m_DisplayDirty = false;
}

// Unhooks without deleting, so the caller becomes responsible for the sub-unit. One that is not in
// this unit's list is left untouched.
void CUnit::RemoveSubUnit(CSubUnit* subUnit)
{
	MarkHourInputsChanged();
	if (subUnit == nullptr || !Remove(subUnit))
		return;
	subUnit->SetUnit(nullptr);
	if (!m_Chain.IsCreatedByParent())
		RecalculateCombinedDefinition();
	m_DisplayDirty = false;
}

void CUnit::RemoveDestroyedSubUnits(bool fleetsOnly)
{
	if (fleetsOnly && !IsNavy())
		return;
	for (CSubUnit* subUnit : *this)
	{
		// Raw 100 is a strength of 0.1, as raw 1000 is one whole. A sub-unit at exactly 0.1 stays.
		if (subUnit->GetStrength() >= CFixedPoint::FromRaw(100))
			continue;
		RemoveSubUnit(subUnit);
		// The game state keeps sunk ships for the save once it disposes of sub-units; until
		// then the sub-unit is freed here.
		delete subUnit;
	}
}

// Moves sub-units, cargo and possibly the leader of the other unit into this one. The other unit
// remains, emptied of its sub-units, and its deletion is up to the caller. Merging with null or
// with itself does nothing.
void CUnit::Merge(CUnit* other)
{
	if (other == nullptr || other == this)
		return;
	// Marking both units holds back the recalculation at each moved sub-unit; it is done once at
	// the end.
	m_Chain.SetCreatedByParent(true);
	other->m_Chain.SetCreatedByParent(true);
	// Takes the head each time, since every removal shortens the list; the sub-units keep their
	// order.
	while (!other->IsEmpty())
	{
		CSubUnit* subUnit = other->GetHeadData();
		other->RemoveSubUnit(subUnit);
		AddSubUnit(subUnit);
	}
	// Cargo passes over when both units are fleets. Each carried unit must be pointed at its new
	// fleet, and it loses its dig-in.
	if (CNavy* navy = AsNavy(); navy != nullptr && other->AsNavy() != nullptr)
	{
		CList<CUnit*>& moved = other->AsNavy()->GetTransportedUnits();
		for (CUnit* unit : moved)
		{
			navy->GetTransportedUnits().AddTail(unit);
			if (CArmy* army = unit->AsArmy())
				army->SetStagingProvince(0);
			unit->SetCarryingNavy(navy);
			unit->SetDigIn(CFixedPoint());
		}
		// Emptied after the walk, so that no unit stays listed aboard two fleets.
		moved.RemoveAll();
	}
	if (CAir* air = AsAir(); air != nullptr && other->AsAir() != nullptr)
	{
		CList<CUnit*>& moved = other->AsAir()->GetCarriedUnits();
		for (CUnit* unit : moved)
		{
			air->GetCarriedUnits().AddTail(unit);
			if (CArmy* army = unit->AsArmy())
			{
				army->SetCarryingAir(air);
				army->SetTarget(0);
			}
		}
		moved.RemoveAll();
	}
	CLeader* theirs = other->GetLeader();
	if (theirs != nullptr && theirs->IsValid())
	{
		const bool mineValid = m_pLeader != nullptr && m_pLeader->IsValid();
		// The better leader wins and a tie keeps the one already here: skill 4 replaces skill 3,
		// but 3 does not replace 3. A missing or invalid leader gives way to any valid one.
		if (!mineValid || m_pLeader->GetSkill() < theirs->GetSkill())
		{
			// The leader leaves the other unit before joining this one, so that he is not held by
			// both.
			other->SetLeader(nullptr);
			SetLeader(theirs);
		}
	}
	m_Chain.SetCreatedByParent(false);
	other->m_Chain.SetCreatedByParent(false);
	RecalculateCombinedDefinition();
}

// Moves the children of this unit below the given one and into the receiver's unit list. The
// recursion gives each child its own children back, so the tree keeps its shape. With detachOnly
// the direct children merely lose their parent and stay in their country's list.
void CUnit::TransferChildrenAsExpeditionary(CUnit* unit, const CCountryTag& receiver, bool detachOnly)
{
	if (unit == nullptr)
		return;
	CCountry* receiving = receiver.GetCountry();
	// A copy, because detaching changes the child list.
	const std::vector<CUnit*> children = m_Chain.GetChildren();
	for (CUnit* child : children)
	{
		child->DetachFromParent();
		if (detachOnly)
			continue;
		if (CCountry* from = child->m_Owner.GetCountry())
			GetUnitEnvironment().RemoveUnit(*from, child);
		if (receiving != nullptr)
			GetUnitEnvironment().AddUnit(*receiving, child);
		// The ordinary AttachTo could refuse here, as child and new parent may have different
		// owners at this moment.
		child->AttachAcrossOwners(unit);
		child->TransferChildrenAsExpeditionary(child, receiver, false);
	}
}

// Compares the forces the plan wants with those present below this headquarters. Divisions, fleets
// and air units have no such needs and return at once.
void CUnit::UpdatePlanForceNeeds()
{
	if (m_CommandLevel >= LEVEL_DIVISION)
		return;
	const int types = CSubUnitDataBase::GetInstance().GetCount();
	// Below the theatre only a plan that runs has needs. The plan is what every machine
	// holds alike; the computer's agent lives on one machine only.
	if (m_CommandLevel > LEVEL_THEATRE && !m_Plan.IsActive())
	{
		m_AIState.ClearForceNeeds();
		return;
	}
	// Climbs to the head of the chain, which may be this unit itself.
	const CUnit* top = this;
	while (top->m_Parent != nullptr)
		top = top->m_Parent;
	// Under a theatre headquarters with an active plan the counts sent to the plan stay;
	// otherwise the plan works them out itself.
	if (!(top->m_CommandLevel == LEVEL_THEATRE && top->m_Plan.IsActive()))
		m_Plan.UpdateForceRequirements(*this);
	// The counts of every headquarters' day, in lists the thread keeps between calls.
	thread_local std::vector<int> wanted;
	thread_local std::vector<int> counted;
	m_Plan.GetWantedForces(wanted, types);
	// The list still holds the counts of the previous call, so it is sized and zeroed anew.
	counted.assign(static_cast<size_t>(types), 0);
	CountSubUnitsBelow(counted);
	m_AIState.WorkOutForceNeeds(wanted, counted);
}

// Adds to the counts it is given and does not clear them. A headquarters with one sub-unit of type
// 0 and two divisions with two of type 3 each gives 1 at index 0 and 4 at index 3. Type indices
// outside the list are passed over.
void CUnit::CountSubUnitsBelow(std::vector<int>& counts) const
{
	ForEachSubUnitType([&counts](int index) {
		if (index >= 0 && index < static_cast<int>(counts.size()))
			++counts[static_cast<size_t>(index)];
	});
	for (const CUnit* child : m_Chain.GetChildren())
		child->CountSubUnitsBelow(counts);
}

// Saving and reading -------------------------------------------------------------------------

void CUnit::Write(CWriter& writer) const
{
	// Set before anything is written, so that a parent's walk over its children can skip a unit
	// that is already in the file.
	m_Chain.SetWritten(true);
	CReferenceObject::Write(writer);
	writer.WriteString(KW_name, m_Name);
	// Only a base on land can be named by its province. Air units on a carrier have none to write.
	if (m_pBase != nullptr && !m_pBase->IsCarrier() && m_pBase->GetProvince() != nullptr)
		writer.WriteInt(KW_base, m_pBase->GetProvince()->GetId());
	if (m_pLeader != nullptr && m_pLeader->IsValid())
		writer.WriteId(KW_leader, m_pLeader->CReferenceObject::GetId());
	if (m_Movement.GetPrevious() != nullptr)
		writer.WriteInt(KW_previous, m_Movement.GetPrevious()->GetId());
	writer.WriteFixedPoint(KW_movement_progress, m_Movement.GetProgress());
	// The destination a move order found no path to, while it still bars orders into its
	// area (two days): a game loaded the day after must refuse the same orders.
	if (m_Movement.GetUnreachableDestination() != 0 &&
	    GetUnitEnvironment().GetCurrentDate().GetTotalDays() - m_Movement.GetUnreachableDate().GetTotalDays() < 2)
	{
		writer.WriteInt(GetOrAddKeywordId("unreachable_province"), m_Movement.GetUnreachableDestination());
		WriteDate(writer, GetOrAddKeywordId("unreachable_date"), m_Movement.GetUnreachableDate());
	}
	if (m_Display.GetArrowState() != 0)
		writer.WriteInt(KW_arrow_state, m_Display.GetArrowState());
	// The path is written even when empty.
	if (m_Path.IsEmpty())
	{
		writer.WriteKey(KW_path);
		writer.BeginBlock();
		writer.EndBlock();
	}
	else
		writer.WriteIntList(KW_path, m_Path);
	if (GetLocation() != 0)
	{
		writer.WriteInt(KW_location, GetLocation());
		NoteUnitLocationWritten(*this);
	}
	if (m_Retreating)
		writer.WriteBool(KW_retreat, true);
	if (m_DigIn > CFixedPoint())
		writer.WriteFixedPoint(KW_dig_in, m_DigIn);
	if (m_AttackDelayHours > CFixedPoint())
		writer.WriteFixedPoint(KW_attack_delay, m_AttackDelayHours);
	WriteCombatModifiers(writer);
	m_Switches.WriteReinforcement(writer);
	writer.WriteFixedPoint(KW_fuel, m_FuelRatio);
	writer.WriteFixedPoint(KW_supplies, m_SuppliesRatio);
	for (const CSubUnit* subUnit : *this)
		writer.WriteKeyedObject(subUnit->IsShip() ? KW_ship : subUnit->IsWing() ? KW_wing : KW_regiment, *subUnit);
	for (const CUnit* child : m_Chain.GetChildren())
	{
		if (child->IsWritten())
			continue;
		// A carried army is written inside its carrier, never under its headquarters. When its
		// fleet hangs below this same unit and is not yet in the file, the fleet is written in its
		// place; for an army carried by air nothing is written here.
		if (const CArmy* army = child->AsArmy(); army != nullptr || child->IsArmy())
		{
			const CUnit* fleet = child->GetCarryingNavy();
			const bool byAir = child->IsCarriedByAir();
			if (fleet != nullptr)
			{
				if (fleet->m_Parent == this && !fleet->IsWritten())
					writer.WriteKeyedObject(KW_navy, *fleet);
			}
			else if (!byAir)
				writer.WriteKeyedObject(child->GetKeyword(), *child);
		}
		else if (child->IsNavy())
			writer.WriteKeyedObject(KW_navy, *child);
		else if (child->IsAir() && !child->IsBasedOnCarrier())
			writer.WriteKeyedObject(KW_air, *child);
	}
	// The null order is not saved; a unit read without an order keeps the one from its
	// constructor.
	if (m_pOrder != nullptr && m_pOrder->IsRealOrder())
		writer.WriteKeyedObject(m_pOrder->GetOrderType(), *m_pOrder);
	// A year of 1 or less stands for a date that was not set.
	if (m_StartDate.GetYear() > 1)
		WriteDate(writer, KW_start_date, m_StartDate);
	if (m_Combat.GetDisengage() > 0)
	{
		writer.WriteInt(KW_disengage, m_Combat.GetDisengage());
		writer.WriteInt(KW_possible_retreat, m_Combat.GetPossibleRetreat());
	}
	if (m_EndDate.GetYear() > 1)
		WriteDate(writer, KW_end_date, m_EndDate);
	if (m_Switches.IsTracked())
		writer.WriteBool(KW_track, true);
	if (m_WasParadropped)
		writer.WriteBool(KW_was_paradropped, true);
	if (CUnitPlan::IsSaved(m_Plan, m_CommandLevel))
		writer.WriteKeyedObject(KW_plan, m_Plan);
	// Always written, also when nobody lent the unit; the empty tag is then read back as no owner.
	writer.WriteString(KW_expeditionary_owner, CString(m_ExpeditionaryOwner.GetTag()));
	WriteDate(writer, KW_expeditionary_date, m_Chain.GetExpeditionaryDate());
}

void CUnit::WriteCombatModifiers(CWriter& writer) const
{
	m_Combat.WriteModifiers(writer);
}

bool CUnit::ReadCombatModifiers(CReader& reader, int key)
{
	return m_Combat.ReadModifiers(reader, key);
}

void CUnit::ReadSubUnit(CReader& reader, int key)
{
	const int keyword = GetBuiltInKey(reader, key);
	std::unique_ptr<CSubUnit> made;
	if (keyword == KW_ship)
		made = std::make_unique<CShip>();
	else if (keyword == KW_wing)
		made = std::make_unique<CWing>();
	else
		made = std::make_unique<CRegiment>();
	CSubUnit* subUnit = made.release();
	// Owner, unit and reserve state are set before the block is read, so that they are there while
	// its statements are handled.
	subUnit->SetOwner(m_Owner);
	subUnit->SetUnit(this);
	subUnit->SetReserve(m_Switches.IsReserve());
	reader.ReadObject(*subUnit);
	// A sub-unit whose type this game does not know has no statistics to fight or move
	// with: it is left out of the unit (the unknown type key was reported as read).
	if (subUnit->WasUnknownTypeRead() && !subUnit->IsTypeKnown())
	{
		LOG_STREAM(LOG_ERROR) << "Sub-unit '" << subUnit->GetName() << "' of " << m_Name
		                      << " dropped: its type is unknown (" << reader.GetFileName() << ":"
		                      << reader.GetLineNumber() << ")\n";
		subUnit->SetUnit(nullptr);
		delete subUnit;
		return;
	}
	// Set once more after the read, so that the unit's own reserve state wins over anything the
	// block gave.
	subUnit->SetReserve(m_Switches.IsReserve());
	AddSubUnit(subUnit);
	if (!subUnit->GetName().IsEmpty())
		return;
	if (subUnit->IsRegiment())
	{
		// The number is the size after adding, so AddSubUnit must come first: the third regiment
		// of "1st Infantry" becomes "3. 1st Infantry".
		CString name;
		name += CString(std::to_string(GetSize()).c_str());
		name += ". ";
		name += m_Name;
		subUnit->SetName(name);
	}
	else if (CCountry* country = m_Owner.GetCountry())
		subUnit->SetName(
		    GetUnitEnvironment().GenerateSubUnitName(*country, subUnit->GetDefinition(), m_pLocation, nullptr));
}

// Gives -1 for navy, air and unknown keys, which lets the ReadToken methods use it as the test for
// a land unit's block.
int CUnit::LandLevelOfKey(CReader& reader, int key)
{
	const int level = CommandLevelFromToken(GetBuiltInKey(reader, key));
	return level >= LEVEL_THEATRE && level <= LEVEL_DIVISION ? level : -1;
}

// Makes the child by its key and reads its block. Returns null when the block gave no location;
// the child is then already deleted, so callers must test the result before linking it.
CUnit* CUnit::ReadChild(CReader& reader, int key)
{
	const int keyword = GetBuiltInKey(reader, key);
	CUnit* child = nullptr;
	if (keyword == KW_navy)
		child = new CNavy();
	else if (keyword == KW_air)
		child = new CAir();
	else
	{
		const int level = LandLevelOfKey(reader, key);
		child = new CArmy();
		child->SetCommandLevel(level >= 0 ? level : LEVEL_DIVISION);
	}
	// Holds back the recalculation for each sub-unit until FinishRead.
	child->m_Chain.SetCreatedByParent(true);
	child->m_Display.SetGraphicsOwner(m_Display.GetGraphicsOwner());
	// The owner has to be known before the read, because names, sub-units and nested units take it
	// from here.
	child->m_Owner = m_Owner;
	reader.ReadObject(*child);
	if (child->GetLocation() == 0)
	{
		DeleteUnplaced(child);
		return nullptr;
	}
	return child;
}

void CUnit::ReadToken(CReader& reader, int key)
{
	// Read fields are the quiet test's too.
	Wake();
	if (key == KW_id)
	{
		CReferenceObject::ReadToken(reader, key);
		return;
	}
	const int keyword = GetBuiltInKey(reader, key);
	bool flag = false;
	int value = 0;
	if (keyword == KW_name)
	{
		CString name;
		if (reader.ReadString(name))
			SetName(name);
	}
	else if (m_Switches.ReadKey(reader, keyword))
		return;
	else if (keyword == KW_was_paradropped)
		reader.ReadBool(m_WasParadropped);
	else if (keyword == KW_location)
	{
		if (reader.ReadInt(value))
		{
			CProvince* province = ReadProvinceOfUnit(reader, "location", value);
			// A unit standing in enemy territory is normal in a running game, so the placement is
			// checked for starting setups and not for saves.
			if (!IsLoadedFromSaveNow())
				CheckPlacement(province);
			SetLocation(value);
		}
	}
	else if (keyword == KW_previous)
	{
		if (reader.ReadInt(value))
			m_Movement.SetPrevious(ProvinceById(value));
	}
	else if (keyword == KW_arrow_state)
	{
		// Starts from the present value, so that a failed read changes nothing.
		int state = m_Display.GetArrowState();
		reader.ReadInt(state);
		m_Display.SetArrowState(state);
	}
	else if (keyword == KW_disengage)
	{
		int disengage = m_Combat.GetDisengage();
		reader.ReadInt(disengage);
		m_Combat.SetDisengage(disengage);
	}
	else if (keyword == KW_possible_retreat)
	{
		int retreat = m_Combat.GetPossibleRetreat();
		reader.ReadInt(retreat);
		m_Combat.SetPossibleRetreat(retreat);
	}
	else if (keyword == KW_movement_progress)
	{
		CFixedPoint progress = m_Movement.GetProgress();
		reader.ReadFixedPoint(progress);
		m_Movement.SetProgress(progress);
	}
	else if (keyword == KW_dig_in)
		reader.ReadFixedPoint(m_DigIn);
	else if (keyword == KW_attack_delay)
		reader.ReadFixedPoint(m_AttackDelayHours);
	else if (keyword == KW_fuel)
		reader.ReadFixedPoint(m_FuelRatio);
	else if (keyword == KW_supplies)
		reader.ReadFixedPoint(m_SuppliesRatio);
	else if (keyword == KW_path)
	{
		// A second path statement replaces the first instead of extending it.
		m_Path.RemoveAll();
		reader.ReadIntList(m_Path);
		NoteTargetInputChanged();
	}
	else if (keyword == KW_leader)
		ReadLeader(reader);
	else if (keyword == KW_retreat)
	{
		if (reader.ReadBool(flag))
			m_Retreating = flag;
	}
	else if (keyword == KW_regiment || keyword == KW_ship || keyword == KW_wing)
		ReadSubUnit(reader, key);
	else if (keyword == KW_navy || keyword == KW_air)
	{
		if (CUnit* child = ReadChild(reader, key))
		{
			child->AttachTo(this);
			if (CCountry* country = m_Owner.IsNull() ? nullptr : m_Owner.GetCountry())
				GetUnitEnvironment().AddUnit(*country, child);
		}
	}
	else if (LandLevelOfKey(reader, key) >= 0)
	{
		if (CUnit* child = ReadChild(reader, key))
		{
			// Fleets and air units handle land blocks as cargo in their own ReadToken before this
			// is reached.
			if (IsArmy())
				child->AttachTo(this);
			if (CCountry* country = m_Owner.IsNull() ? nullptr : m_Owner.GetCountry())
				GetUnitEnvironment().AddUnit(*country, child);
		}
	}
	else if (reader.IsKey(key, "unreachable_province"))
	{
		// The province and its date come in two statements. Each sets its half and passes the
		// other half on unchanged, so their order does not matter.
		if (reader.ReadInt(value))
			m_Movement.SetUnreachableDestination(value, m_Movement.GetUnreachableDate());
	}
	else if (reader.IsKey(key, "unreachable_date"))
	{
		CKyvDate date;
		ReadDate(reader, date);
		m_Movement.SetUnreachableDestination(m_Movement.GetUnreachableDestination(), date);
	}
	else if (keyword == KW_start_date)
		ReadDate(reader, m_StartDate);
	else if (keyword == KW_end_date)
		ReadDate(reader, m_EndDate);
	else if (keyword == KW_expeditionary_date)
	{
		CKyvDate date = m_Chain.GetExpeditionaryDate();
		ReadDate(reader, date);
		m_Chain.SetExpeditionaryDate(date);
	}
	else if (keyword == KW_plan)
		reader.ReadObject(m_Plan);
	else if (ReadCombatModifiers(reader, key))
		return;
	else if (keyword == KW_expeditionary_owner)
	{
		CString text;
		if (reader.ReadString(text))
		{
			// A second owner in the block replaces the first, whose list lets the unit go.
			// "---" is the empty tag: a unit nobody lent joins no country's list of lent units.
			SetExpeditionaryOwner(FindCountryTag(text));
			if (CCountry* country = m_ExpeditionaryOwner.IsNull() ? nullptr : m_ExpeditionaryOwner.GetCountry())
				GetUnitEnvironment().AddToSecondUnitList(*country, this);
		}
	}
	else if (COrder* order = MakeOrder(this, key, 0))
	{
		reader.ReadObject(*order);
		// The order was already under way when it was saved, so it is put in place without being
		// started again.
		RestoreOrder(order);
	}
	else if (reader.GetValue().GetId() == TOKEN_OPEN_BRACE)
		reader.SkipBlock();
}

// Accepts a full id in braces or a bare number, which is taken as an id of the leader type.
void CUnit::ReadLeader(CReader& reader)
{
	CID id;
	if (reader.GetValue().GetId() == TOKEN_OPEN_BRACE)
	{
		if (!reader.ReadId(id))
			return;
	}
	else
	{
		int number = 0;
		if (!reader.ReadInt(number))
			return;
		id = CID(CLeader::ID_TYPE, number);
	}
	// An id that is unknown or belongs to something other than a leader leaves the present leader,
	// so leaders must be registered before the units that name them.
	if (CLeader* leader = dynamic_cast<CLeader*>(FindObjectById(id)))
		SetLeader(leader);
}

// Reports to the log and changes nothing; the caller places the unit regardless.
void CUnit::CheckPlacement(const CProvince* province) const
{
	if (province == nullptr)
		return;
	const CCountry* owner = m_Owner.GetCountry();
	if (owner != nullptr && GetUnitEnvironment().IsEnemy(*owner, province->GetController()))
		LOG_STREAM(LOG_ERROR) << m_Name << " has been placed in " << province->GetId()
		                      << " at start, but that is enemy territory.\n";
	// The infrastructure test ("... at start, but that has less than 20% infra.") waits
	// for the loading order that reads the province history before the orders of battle:
	// until then every province would fail it.
}

void CUnit::FinishRead()
{
	// Setting the id again takes it through CUnit::SetId, which moves the counter past it. A unit
	// read without an id draws a new one.
	if (!GetId().IsNull())
		SetId(GetId());
	else
		AssignNewId();
	if (GetLocation() != 0)
	{
		// Makes up for the recalculations skipped while sub-units were read. Clearing the mark
		// afterwards lets later changes take effect at once. A unit without a place gets none of
		// this.
		RecalculateCombinedDefinition();
		m_Chain.SetCreatedByParent(false);
		FindNearestBase();
	}
}

void CUnit::ResolveSavedParent()
{
	if (CArmy* army = AsArmy())
		army->ResolveSavedParentHere();
}

void CArmy::Write(CWriter& writer) const
{
	CUnit::Write(writer);
	if (m_Target > 0)
		writer.WriteInt(KW_target, m_Target);
	if (m_StagingProvince > 0)
		writer.WriteInt(KW_staging_province, m_StagingProvince);
	// Other armies show their parent by standing inside its block. A carried one stands in its
	// carrier's block, so the parent's id has to be given.
	if (GetParent() != nullptr && (GetCarryingFleet() != nullptr || GetCarryingAir() != nullptr))
		writer.WriteId(KW_parent, GetParent()->GetId());
}

void CArmy::ReadToken(CReader& reader, int key)
{
	const int keyword = GetBuiltInKey(reader, key);
	if (keyword == KW_target)
		reader.ReadInt(m_Target);
	else if (keyword == KW_staging_province)
		reader.ReadInt(m_StagingProvince);
	else if (keyword == KW_parent)
	{
		CID id;
		if (reader.ReadId(id))
			SetSavedParentId(id);
	}
	else
		CUnit::ReadToken(reader, key);
}

// Run once the units are registered, since the parent may be read after its carried army. AttachTo
// still applies its tests of owner and level.
void CArmy::ResolveSavedParentHere()
{
	if (GetSavedParentId().IsNull())
		return;
	if (CUnit* parent = dynamic_cast<CUnit*>(FindObjectById(GetSavedParentId())))
		AttachTo(parent);
	// Cleared whether or not the parent was found, so that a second call does nothing.
	SetSavedParentId(CID());
}

void CNavy::Write(CWriter& writer) const
{
	CUnit::Write(writer);
	// The cargo goes inside the fleet's block; writing it also marks each unit as written, so the
	// headquarters above skips it.
	for (const CUnit* unit : m_TransportedUnits)
		writer.WriteKeyedObject(unit->GetKeyword(), *unit);
	writer.WriteInt(KW_at_sea, m_AtSea);
	if (m_EngagementPause > 0)
		writer.WriteInt(GetOrAddKeywordId("engagement_pause"), m_EngagementPause);
}

void CNavy::ReadToken(CReader& reader, int key)
{
	const int keyword = GetBuiltInKey(reader, key);
	if (keyword == KW_at_sea)
		reader.ReadInt(m_AtSea);
	else if (reader.IsKey(key, "engagement_pause"))
		reader.ReadInt(m_EngagementPause);
	else if (keyword == KW_base)
	{
		int province = 0;
		if (reader.ReadInt(province))
			ReadBase(province);
	}
	else if (LandLevelOfKey(reader, key) >= 0)
	{
		if (CUnit* unit = ReadChild(reader, key))
		{
			// The unit becomes cargo, not a child of the fleet: its link in the chain of command
			// comes later from the saved parent id.
			m_TransportedUnits.AddTail(unit);
			unit->SetCarryingNavy(this);
			if (CCountry* country = GetOwner().IsNull() ? nullptr : GetOwner().GetCountry())
				GetUnitEnvironment().AddUnit(*country, unit);
		}
	}
	else
		CUnit::ReadToken(reader, key);
}

void CAir::Write(CWriter& writer) const
{
	CUnit::Write(writer);
	for (const CUnit* unit : m_CarriedUnits)
		writer.WriteKeyedObject(unit->GetKeyword(), *unit);
}

// Works as for fleets: a land block becomes cargo with a link back to its carrier, and it joins
// the owner's unit list here because ReadChild does not enter it.
void CAir::ReadToken(CReader& reader, int key)
{
	const int keyword = GetBuiltInKey(reader, key);
	if (keyword == KW_base)
	{
		int province = 0;
		if (reader.ReadInt(province))
			ReadBase(province);
	}
	else if (LandLevelOfKey(reader, key) >= 0)
	{
		if (CUnit* unit = ReadChild(reader, key))
		{
			m_CarriedUnits.AddTail(unit);
			unit->SetCarryingAir(this);
			if (CCountry* country = GetOwner().IsNull() ? nullptr : GetOwner().GetCountry())
				GetUnitEnvironment().AddUnit(*country, unit);
		}
	}
	else
		CUnit::ReadToken(reader, key);
}

// The unit kinds ----------------------------------------------------------------------------

CArmy::CArmy() : CUnit(KW_division) {}

CArmy::~CArmy() = default;

CNavy::CNavy() : CUnit(KW_navy)
{
	m_HasOwnHourlyStep = true;
}

CNavy::~CNavy() = default;

CAir::CAir() : CUnit(KW_air) {}

CAir::~CAir() = default;

int CUnit::GetSelectableType() const
{
	return CSelectable::GetSelectableType();
}

int CArmy::GetSelectableType() const
{
	return SELECTABLE_ARMY;
}

int CNavy::GetSelectableType() const
{
	return SELECTABLE_NAVY;
}

int CAir::GetSelectableType() const
{
	return SELECTABLE_AIR;
}

bool CUnit::IsSelectable() const
{
	return true;
}

CString CUnit::GetSelectableName() const
{
	return GetName();
}

// Null is the answer for "not of this kind". Merge, DeleteUnplaced and the writing code test the
// pointer before they touch anything special to the kind.
CArmy* CUnit::AsArmy()
{
	return nullptr;
}

const CArmy* CUnit::AsArmy() const
{
	return nullptr;
}

CNavy* CUnit::AsNavy()
{
	return nullptr;
}

const CNavy* CUnit::AsNavy() const
{
	return nullptr;
}

CAir* CUnit::AsAir()
{
	return nullptr;
}

const CAir* CUnit::AsAir() const
{
	return nullptr;
}

// LEVEL_NONE means the keyword names no unit level. The table is indexed by distance from
// LEVEL_THEATRE, so the levels must stay without gaps.
int CUnit::CommandLevelFromToken(int keyword)
{
	// The levels' keywords, taken once from their texts: they are built-in keywords,
	// whose ids never change.
	static const auto LEVEL_KEYWORDS = [] {
		std::array<int, LEVEL_NONE - LEVEL_THEATRE> ids{};
		for (int level = LEVEL_THEATRE; level < LEVEL_NONE; ++level)
			ids[static_cast<size_t>(level - LEVEL_THEATRE)] = GetOrAddKeywordId(GetCommandLevelText(level));
		return ids;
	}();
	for (int level = LEVEL_THEATRE; level < LEVEL_NONE; ++level)
		if (keyword == LEVEL_KEYWORDS[static_cast<size_t>(level - LEVEL_THEATRE)])
			return level;
	return LEVEL_NONE;
}

const char* CUnit::GetCommandLevelText(int level)
{
	// The order must match the command levels. These texts are also the block keys in saves and
	// unit files, so changing one changes what can be read.
	static const char* const texts[] = {"theatre", "armygroup", "army", "corps", "division", "navy", "air"};
	return level >= 0 && level < 7 ? texts[level] : "none";
}

void CUnit::SetGraphicsOwner(CGraphicsOwner* owner)
{
	if (owner == m_Display.GetGraphicsOwner())
		return;
	// The old screen takes its figure and arrows back; the new one makes the unit's own.
	RemoveArrows();
	DeleteAvatar();
	m_Display.SetGraphicsOwner(owner);
	CreateAvatar();
}

void CNavy::SetGraphicsOwner(CGraphicsOwner* owner)
{
	CUnit::SetGraphicsOwner(owner);
	// Cargo follows the fleet even if the fleet itself already had this screen, so units loaded
	// later are brought into line too.
	for (CUnit* unit : m_TransportedUnits)
		unit->SetGraphicsOwner(owner);
}

EUnitMission CUnit::GetMission() const
{
	if (!m_HasRealOrder || m_pOrder == nullptr)
		return EUnitMission::NONE;
	struct SKind
	{
		const char* m_Keyword;
		EUnitMission m_Mission;
	};
	static const SKind KINDS[] = {
	    {"strategic_bomb", EUnitMission::STRATEGIC_BOMBING},
	    {"logistical_strike", EUnitMission::LOGISTICS_BOMBING},
	    {"runway_cratering", EUnitMission::RUNWAY_BOMBING},
	    {"installation_strike", EUnitMission::INSTALLATION_STRIKE},
	    {"port_strike", EUnitMission::PORT_STRIKE},
	    {"naval_strike", EUnitMission::NAVAL_STRIKE},
	    {"interdiction", EUnitMission::AIR_INTERDICTION},
	    {"ground_attack", EUnitMission::GROUND_ATTACK},
	};
	// Built once, in step with KINDS: a match at position 4, the port strike, is looked up at
	// position 4 there.
	static const std::vector<int> ids = [] {
		std::vector<int> keywords;
		for (const SKind& kind : KINDS)
			keywords.push_back(GetOrAddKeywordId(kind.m_Keyword));
		return keywords;
	}();
	const int type = m_pOrder->GetOrderType();
	for (size_t at = 0; at < ids.size(); ++at)
		if (ids[at] == type)
			return KINDS[at].m_Mission;
	// A real order that is not in the table, such as a move, is told apart from having no order at
	// all.
	return EUnitMission::OTHER;
}

// True exactly for the eight kinds in GetMission's table.
bool CUnit::IsOnStrikeMission() const
{
	const EUnitMission mission = GetMission();
	return mission != EUnitMission::NONE && mission != EUnitMission::OTHER;
}
