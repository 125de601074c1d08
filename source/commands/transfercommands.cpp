/*
 * Moves a sub-unit from one unit to another and merges a list of units into one. Both commands
 * keep identities and resolve them when they are checked and again when they run, so a unit that
 * has gone in the meantime is noticed. For a transfer, IsValid looks at the sub-unit and the flag,
 * and Execute judges the target before it changes anything. For a merge, IsValid judges the whole
 * list, and Execute then folds the units together one after another. Leaders, names, the screen
 * and the map are brought up to date after the units themselves have changed.
 */
#include "commands/transfercommands.h"

#include "combat/occupation.h"
#include "commands/commandscreenhooks.h"
#include "country/country.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"

#include <algorithm>

namespace
{
// Null for an empty identity, for an object that is not a unit, and for a unit whose owner tag
// leads to no country. Callers may therefore use the owner's country of a unit found here.
CUnit* UnitOfId(const CID& id)
{
	if (id.IsNull())
		return nullptr;
	CUnit* unit = dynamic_cast<CUnit*>(FindObjectById(id));
	return unit != nullptr && unit->GetOwner().GetCountry() != nullptr ? unit : nullptr;
}

// The units of the list that still exist, in list order.
CList<CUnit*> ResolveAll(const std::vector<CUnitReference>& references)
{
	// Identities that resolve to nothing are left out, so the result can be shorter than the
	// input; CMergeCommand::IsValid relies on that difference.
	CList<CUnit*> units;
	for (const CUnitReference& reference : references)
		if (CUnit* unit = UnitOfId(reference.GetId()))
			units.AddTail(unit);
	return units;
}
}  // namespace

// Transfer ------------------------------------------------------------------------------------------

CTransferSubUnitCommand::CTransferSubUnitCommand() : TCommand(nullptr)
{
}

CTransferSubUnitCommand::CTransferSubUnitCommand(int targetIdType, int targetIdNumber, const CSubUnit* subUnit,
                                                 bool clientOnly)
	: TCommand(subUnit), m_Target(targetIdType, targetIdNumber), m_ClientOnly(clientOnly)
{
}

void CTransferSubUnitCommand::Write(CWriter& writer) const
{
	writer.WriteKey(GetOrAddKeywordId("unit"));
	writer.WriteIdBlock(m_Target);
	writer.WriteKey(GetOrAddKeywordId("sub_unit"));
	writer.WriteIdBlock(GetSubUnitReference().GetId());
	writer.WriteToken(TOKEN_NEWLINE);
	if (m_ClientOnly)
		writer.WriteKeyword(GetOrAddKeywordId("client_only"), GetOrAddKeywordId("yes"));
	CCommand::Write(writer);
}

void CTransferSubUnitCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "unit"))
	{
		// Read into a local first, so that a failed read leaves the target as it was.
		CID id;
		if (reader.ReadId(id))
			m_Target = id;
	}
	else if (reader.IsKey(key, "client_only"))
	{
		CString text;
		// Exactly "yes" sets the flag; any other text, or a failed read, clears it.
		m_ClientOnly = reader.ReadString(text) && text == "yes";
	}
	else
		CSubUnitCommand::ReadToken(reader, key);
}

bool CTransferSubUnitCommand::IsValid() const
{
	return !m_ClientOnly && IsSubUnitValid();
}

void CTransferSubUnitCommand::Execute()
{
	// Tested again although IsValid refuses such a command, so the flag also stops one that is run
	// unchecked.
	if (m_ClientOnly)
		return;
	// 2. and 3. Both ends, and the receiving country's rules for the move.
	CUnit* target = UnitOfId(m_Target);
	CSubUnit* subUnit = FindSubUnit();
	CCountry* owner = target != nullptr ? target->GetOwner().GetCountry() : nullptr;
	// A brigade moves only between units of its own country: the sender acts for the
	// sub-unit's owner and for no other.
	if (owner == nullptr || subUnit == nullptr || subUnit->GetUnit()->GetOwner() != target->GetOwner() ||
	    !owner->CanTransferSubUnit(*subUnit, *target, true))
		return;
	// 4. The move itself.
	CUnit* old = subUnit->GetUnit();
	// The brigade leaves its old unit before it joins the target, so the two do not list it at the
	// same time.
	if (old != nullptr)
		old->RemoveSubUnit(subUnit);
	target->SetDirty();
	// Added before the leader test below, which counts it: an army going from one brigade to two
	// has a count above 1 and may get a leader, while a fleet qualifies with its first ship.
	target->AddSubUnit(subUnit);
	// 5. and 6. The receiving unit gets a leader once it is a real command; the giving
	// one loses its leader once there is nothing left to lead.
	if ((!target->IsArmy() || target->GetSubUnitCount() > 1) && !target->HasLeader() && owner->IsAutoAssigningLeaders())
		target->AutoAssignLeader();
	// Counted after the removal: an army going from two brigades to one loses its leader, while a
	// fleet left with one ship keeps its own.
	if (old != nullptr && (old->HasNoSubUnits() || (old->IsArmy() && old->GetSubUnitCount() == 1)))
		old->SetLeader(nullptr);
	// 7. A unit without a real name gets one.
	if (target->GetName().GetLength() < 2)
		if (const CSubUnitDefinition* type = target->GetFirstSubUnitDefinition())
			RenameUnit(*target, owner->GenerateUnitName(*type, target->GetCommandLevel(), nullptr));
	// 8. The receiving country's player is told.
	if (IsLocalOwner(*target))
	{
		if (old != nullptr)
			GetCommandScreenHooks().RefreshUnit(old->GetId(), old->GetName());
		// Comes after the naming step, so the screen and the notice below show the name the target
		// ends up with.
		GetCommandScreenHooks().RefreshUnit(target->GetId(), target->GetName());
		PostLocalOwnerNotice(*target, "TRANSFEREDSUBUNIT",
		                     {{"SUB", subUnit->GetName()},
		                      {"OLD", old != nullptr ? old->GetName() : CString()},
		                      {"NEW", target->GetName()}});
	}
	// 9. A carrier takes the air groups based on it along, under its new fleet.
	if (auto* ship = dynamic_cast<CShip*>(subUnit); ship != nullptr && ship->GetDefinition().GetCarrierSize().GetRaw() > 0)
	{
		// The groups are gathered first and moved afterwards, so the walk over the carrier's base
		// does not depend on its list staying unchanged while parents change.
		std::vector<CUnit*> based;
		for (CUnit* air : ship->GetCarrierBase().GetUnits())
			if (air != nullptr)
				based.push_back(air);
		for (CUnit* air : based)
		{
			air->DetachFromParent();
			air->AttachTo(target);
		}
	}
	// 10. Both placed again; a unit just formed takes its province.
	if (old != nullptr)
		old->SetLocation(old->GetLocationProvince());
	target->SetLocation(target->GetLocationProvince());
	// A count of one means that the brigade just added is the only one, so the target was empty
	// until now. A target with no province occupies nothing.
	if (target->GetSubUnitCount() == 1 && target->GetLocationProvince() != nullptr)
		OccupyProvince(*target, *target->GetLocationProvince());
}

// Merge ---------------------------------------------------------------------------------------------

CMergeCommand::CMergeCommand() : TCommand(false, 0, 0)
{
}

// List order is kept and matters: Execute takes the first unit it can still find as the one that
// stays.
CMergeCommand::CMergeCommand(const CList<CUnit*>& units) : TCommand(false, 0, 0)
{
	for (const CUnit* unit : units)
		m_Units.emplace_back(unit);
}

void CMergeCommand::Write(CWriter& writer) const
{
	for (const CUnitReference& reference : m_Units)
	{
		writer.WriteKey(GetOrAddKeywordId("unit"));
		writer.WriteIdBlock(reference.GetId());
		writer.WriteToken(TOKEN_NEWLINE);
	}
	CCommand::Write(writer);
}

void CMergeCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "unit"))
	{
		// Each "unit" key adds one entry, so the reading order becomes the merge order; an entry
		// that cannot be read adds nothing.
		CUnitReference reference;
		if (ReadUnitReference(reader, reference))
			m_Units.push_back(reference);
	}
	else
		CCommand::ReadToken(reader, key);
}

// One unit can speak for the list because IsValid refuses a list whose units have different
// owners.
CCountryTag CMergeCommand::GetActingCountry() const
{
	const CUnit* last = m_Units.empty() ? nullptr : UnitOfId(m_Units.back().GetId());
	return last != nullptr ? last->GetOwner() : CCountryTag();
}

bool CMergeCommand::IsValid() const
{
	if (m_Units.empty())
		return false;
	const CList<CUnit*> units = ResolveAll(m_Units);
	// A shorter result means that some unit is gone: three references with two units found refuse
	// the whole merge, not just the missing one.
	if (units.GetSize() != static_cast<int>(m_Units.size()))
		return false;
	// A unit named twice would be merged into itself and then removed.
	for (size_t first = 0; first < m_Units.size(); ++first)
		for (size_t second = first + 1; second < m_Units.size(); ++second)
			if (m_Units[first].GetId() == m_Units[second].GetId())
				return false;
	const CCountryTag acting = GetActingCountry();
	for (const CUnit* unit : units)
		if (unit->GetOwner() != acting)
			return false;
	const CCountry* country = acting.GetCountry();
	return country != nullptr && country->CanMergeUnits(units) && IsSentFor(*this, acting);
}

void CMergeCommand::Execute()
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	CUnit* survivor = nullptr;
	for (const CUnitReference& reference : m_Units)
	{
		// Looked up on each pass and not once before the loop, because earlier passes delete
		// units.
		CUnit* unit = UnitOfId(reference.GetId());
		if (unit == nullptr || unit == survivor)
			continue;
		// The first unit found stays, which need not be the first named: if 812 is gone and 820
		// exists, 820 takes in the rest.
		if (survivor == nullptr)
		{
			survivor = unit;
			continue;
		}
		// The merge comes before the deletion, since it needs the other unit still alive to take
		// over what it holds.
		survivor->Merge(unit);
		if (state != nullptr)
			state->DeleteUnitChecked(unit, false);
	}
	if (survivor == nullptr)
		return;
	const CCountry* owner = survivor->GetOwner().GetCountry();
	// A leader the survivor already has is kept; one is chosen only for a survivor without any.
	if (!survivor->HasLeader() && owner != nullptr && owner->IsAutoAssigningLeaders())
		survivor->AutoAssignLeader();
}

void RegisterTransferCommandPrototypes()
{
	for (const char* text : {"transfer_subunit", "merge_units", "unit", "sub_unit", "client_only", "yes"})
		GetOrAddKeywordId(text);
	RegisterCommandPrototype(new CTransferSubUnitCommand());
	RegisterCommandPrototype(new CMergeCommand());
}
