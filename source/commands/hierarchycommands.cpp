#include "commands/hierarchycommands.h"

#include "commands/commandkeywords.h"
#include "commands/commandscreenhooks.h"

#include "combat/occupation.h"
#include "country/country.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/theatre.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitaievents.h"

#include <cstdint>
#include <cstdlib>

namespace
{
int ReadLevel(CReader& reader)
{
	int value = -1;
	return reader.ReadInt(value) ? value : -1;
}

CProvince* ProvinceOfGame(int id)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr || id < 1 || id >= state->GetProvinceSlotCount())
		return nullptr;
	return state->GetProvince(id);
}

// The country of the tag; null for the empty tag or one of no country.
CCountry* GameCountry(const CCountryTag& tag)
{
	return tag.IsNull() ? nullptr : tag.GetCountry();
}

const CSubUnitDefinition& HQType()
{
	return GetSubUnitDataBase().GetWellKnown(CSubUnitDataBase::HQ_BRIGADE);
}

// The headquarters regiment of a new headquarters: registered under the id, of the
// headquarters type, at home in the province, named by its country.
CRegiment* MakeHQRegiment(CCountry& country, const CID& id, CProvince* home)
{
	auto* regiment = new CRegiment();
	regiment->SetId(id);
	regiment->SetOwner(country.GetTag());
	regiment->SetDefinition(HQType());
	regiment->SetHome(home);
	regiment->SetName(country.GenerateSubUnitName(HQType(), home, nullptr));
	regiment->UpdateDefinition(false);
	return regiment;
}

// The headquarters' own name: the first free one for its level (a theatre command's
// after its province).
void NameHeadquarters(CCountry& country, CUnit& headquarters, CProvince* location)
{
	RenameUnit(headquarters, country.GenerateUnitName(HQType(), headquarters.GetCommandLevel(),
	                                                  headquarters.GetCommandLevel() == CUnit::LEVEL_THEATRE ? location
	                                                                                                       : nullptr));
}

// While the in-game screen is active, the browser of the local owner's machine moves
// the units in its tree.
void QueueHierarchyChanges(std::initializer_list<const CUnit*> units)
{
	for (const CUnit* unit : units)
		if (unit != nullptr && IsLocalOwner(*unit))
			GetCommandScreenHooks().QueueHierarchyChange(unit->GetId(), unit->GetName());
}

bool IsScreenActive()
{
	return GetCommandScreenHooks().IsInGameScreenActive();
}

// The local owner's open side menu shows a new headquarters at once (its row count may
// not change: the headquarters can take the place of the unit it stands over).
void RefreshLocalSideMenus(const CUnit& headquarters)
{
	if (IsScreenActive() && IsLocalOwner(headquarters))
		GetCommandScreenHooks().RefreshSideMenus();
}

bool IsScreenGameStarted()
{
	const CCommandScreenHooks& screen = GetCommandScreenHooks();
	return screen.IsInGameScreenActive() && screen.IsGameStarted();
}
}  // namespace

bool IsFreeNewObjectId(const CID& id)
{
	// The id and the one after it, which must exist as a number.
	return !id.IsNull() && id.GetId() < INT32_MAX && FindObjectById(id) == nullptr &&
	       FindObjectById(CID(id.GetType(), id.GetId() + 1)) == nullptr;
}

// Attach --------------------------------------------------------------------------------------------

CAttachUnitCommand::CAttachUnitCommand() : TCommand(nullptr)
{
}

CAttachUnitCommand::CAttachUnitCommand(const CUnit* unit, const CUnit* parent)
	: TCommand(unit), m_Parent(parent)
{
}

void CAttachUnitCommand::WriteFields(CWriter& writer) const
{
	writer.WriteKey(KW_parent);
	writer.WriteIdBlock(m_Parent.GetId());
	writer.WriteToken(TOKEN_NEWLINE);
}

void CAttachUnitCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_parent))
		ReadUnitReference(reader, m_Parent);
	else
		CUnitCommand::ReadToken(reader, key);
}

bool CAttachUnitCommand::IsValid() const
{
	const CUnit* unit = FindUnit();
	const CUnit* parent = m_Parent.Get();
	return unit != nullptr && parent != nullptr && parent->GetCommandLevel() < unit->GetCommandLevel() &&
	       IsSentFor(*this, unit->GetOwner());
}

void CAttachUnitCommand::Execute()
{
	CUnit* unit = FindUnit();
	CUnit* parent = m_Parent.Get();
	if (unit == nullptr || parent == nullptr)
		return;
	// Refused (another country's parent, a level not above the unit's): nothing changes,
	// and the owner is still told.
	unit->AttachTo(parent);
	if (!IsScreenActive())
		return;
	QueueHierarchyChanges({unit});
	if (IsScreenGameStarted() && !unit->GetName().IsEmpty())
		PostLocalOwnerNotice(*unit, "ATTACHEDUNIT", {{"UNIT", unit->GetName()}, {"PARENT", parent->GetName()}});
}

// Detach --------------------------------------------------------------------------------------------

CDetachUnitCommand::CDetachUnitCommand() : TCommand(nullptr)
{
}

CDetachUnitCommand::CDetachUnitCommand(const CUnit* unit) : TCommand(unit)
{
}

void CDetachUnitCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr)
		return;
	unit->DetachFromParent(true);
	if (!IsScreenActive())
		return;
	QueueHierarchyChanges({unit});
	if (IsScreenGameStarted())
		PostLocalOwnerNotice(*unit, "DETACHEDUNIT", {{"UNIT", unit->GetName()}});
}

// Create higher ---------------------------------------------------------------------------------------

CCreateHigherCommand::CCreateHigherCommand() : TCommand(nullptr)
{
}

CCreateHigherCommand::CCreateHigherCommand(const CUnit* unit)
	: TCommand(unit), m_Reserved(MakeNewIdRange(2))
{
}

void CCreateHigherCommand::WriteFields(CWriter& writer) const
{
	writer.WriteId(KW_parent, m_Reserved);
}

void CCreateHigherCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_parent))
	{
		CID id;
		if (reader.ReadId(id))
			m_Reserved = id;
	}
	else
		CUnitCommand::ReadToken(reader, key);
}

bool CCreateHigherCommand::IsValid() const
{
	const CUnit* unit = FindUnit();
	if (unit == nullptr || unit->GetCommandLevel() <= CUnit::LEVEL_THEATRE || unit->GetCommandLevel() > CUnit::LEVEL_AIR)
		return false;
	const CCountry* owner = unit->GetOwner().GetCountry();
	if (owner == nullptr || !HQType().IsValid() || owner->GetManpower() < HQType().GetBuildCostManpower())
		return false;
	return IsFreeNewObjectId(m_Reserved) && IsSentFor(*this, unit->GetOwner());
}

void CCreateHigherCommand::Execute()
{
	CUnit* unit = FindUnit();
	CCountry* country = unit != nullptr ? unit->GetOwner().GetCountry() : nullptr;
	CProvince* location = unit != nullptr ? unit->GetLocationProvince() : nullptr;
	if (country == nullptr || unit->GetCommandLevel() <= CUnit::LEVEL_THEATRE || !IsFreeNewObjectId(m_Reserved))
		return;
	// 1. The headquarters, one level up, under the reserved id.
	auto* headquarters = new CArmy();
	headquarters->SetCommandLevel(unit->GetCommandLevel() - 1);
	headquarters->SetId(m_Reserved);
	headquarters->SetOwner(unit->GetOwner());
	// 2. and 3. Its regiment under the next id, at a twentieth of its strength, for a
	// twentieth of its manpower.
	m_Reserved = CID(m_Reserved.GetType(), m_Reserved.GetId() + 1);
	CRegiment* regiment = MakeHQRegiment(*country, m_Reserved, location);
	regiment->SetStrength(regiment->GetMaxStrength() / CFixedPoint(20));
	country->ChangeManpower(-(country->GetBuildCostMP(HQType(), false) / CFixedPoint(20)));
	// 4. The country takes the headquarters.
	country->AddUnit(headquarters);
	headquarters->AddSubUnit(regiment);
	// 5. Below the unit's parent, or its grandparent when the parent has the new level.
	if (CUnit* parent = unit->GetParent())
	{
		CUnit* candidate = parent->GetCommandLevel() == headquarters->GetCommandLevel() ? parent->GetParent() : parent;
		if (candidate != nullptr && candidate->GetCommandLevel() < headquarters->GetCommandLevel())
			headquarters->AttachTo(candidate);
		unit->DetachFromParent();
	}
	// 6. The unit below it; the headquarters where the unit stands.
	unit->AttachTo(headquarters);
	headquarters->SetLocation(location);
	// 7. Its name; a theatre command gets its theatre.
	NameHeadquarters(*country, *headquarters, location);
	if (headquarters->GetCommandLevel() == CUnit::LEVEL_THEATRE)
	{
		auto* theatre = new CTheatre(country->GetTag());
		theatre->SetId(NextTheatreId());
		theatre->SetUnitId(headquarters->GetId());
		country->GetTheatres().AddTail(theatre);
	}
	// 8. and 9.
	if (country->IsAutoAssigningLeaders())
		headquarters->AutoAssignLeader();
	if (location != nullptr)
		OccupyProvince(*headquarters, *location);
	// 10. The computer player's agents learn of new units once they exist; the owner's
	// browser moves both units.
	RaiseAIUnitCreated(*headquarters);
	QueueHierarchyChanges({headquarters, unit});
	RefreshLocalSideMenus(*headquarters);
}

// Create new headquarters --------------------------------------------------------------------------

CCreateNewHQCommand::CCreateNewHQCommand() : TCommand(), m_Owner("---", 0)
{
}

CCreateNewHQCommand::CCreateNewHQCommand(const CString& ownerTag, int ownerIndex, int location, int level, int idType,
                                         int idNumber)
	: TCommand(), m_Owner(ownerTag.GetCharPtr(), ownerIndex), m_Location(location),
	  m_Level(level), m_Id(idType, idNumber)
{
}

void CCreateNewHQCommand::Write(CWriter& writer) const
{
	writer.WriteString(KW_owner, CString(m_Owner.GetTag()));
	writer.WriteInt(KW_level, m_Level);
	writer.WriteInt(KW_location, m_Location);
	writer.WriteId(KW_unit, m_Id);
	CCommand::Write(writer);
}

void CCreateNewHQCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_owner))
	{
		CString text;
		if (reader.ReadString(text))
			m_Owner = CCountryDataBase::GetInstance().FindTag(text);
	}
	else if (IsCommandKey(reader, key, KW_level))
		m_Level = ReadLevel(reader);
	else if (IsCommandKey(reader, key, KW_location))
	{
		int location = 0;
		m_Location = reader.ReadInt(location) ? location : 0;
	}
	else if (IsCommandKey(reader, key, KW_unit))
	{
		CID id;
		if (reader.ReadId(id))
			m_Id = id;
	}
	else
		CCommand::ReadToken(reader, key);
}

bool CCreateNewHQCommand::IsValid() const
{
	return GameCountry(m_Owner) != nullptr && ProvinceOfGame(m_Location) != nullptr &&
	       m_Level >= CUnit::LEVEL_THEATRE && m_Level <= CUnit::LEVEL_DIVISION && HQType().IsValid() &&
	       IsFreeNewObjectId(m_Id) && IsSentFor(*this, m_Owner);
}

void CCreateNewHQCommand::Execute()
{
	CCountry* country = GameCountry(m_Owner);
	CProvince* location = ProvinceOfGame(m_Location);
	if (country == nullptr || location == nullptr || m_Level < CUnit::LEVEL_THEATRE ||
	    m_Level > CUnit::LEVEL_DIVISION || !IsFreeNewObjectId(m_Id))
		return;
	// 1. The headquarters under the command's id.
	auto* headquarters = new CArmy();
	headquarters->SetCommandLevel(m_Level);
	headquarters->SetId(m_Id);
	headquarters->SetOwner(m_Owner);
	// 2. Its regiment under the next id (the command keeps the raised number), with a
	// fifth of the country's start experience and a fifth of its strength.
	m_Id = CID(m_Id.GetType(), m_Id.GetId() + 1);
	CRegiment* regiment = MakeHQRegiment(*country, m_Id, location);
	regiment->SetExperience(country->GetGlobalModifier().GetValue(MODIFIER_UNIT_START_EXPERIENCE) / CFixedPoint(5));
	regiment->SetStrength(regiment->GetMaxStrength() / CFixedPoint(5));
	// 3. The country takes it; it stands at the location and is named.
	country->AddUnit(headquarters);
	headquarters->AddSubUnit(regiment);
	headquarters->SetLocation(location);
	headquarters->SetDirty();
	NameHeadquarters(*country, *headquarters, location);
	// 4. and 5.
	if (!headquarters->HasLeader() && country->IsAutoAssigningLeaders())
		headquarters->AutoAssignLeader();
	OccupyProvince(*headquarters, *location);
	// 7. A theatre command takes over the theatre of its location.
	if (m_Level == CUnit::LEVEL_THEATRE)
		if (auto* theatre = dynamic_cast<CTheatre*>(FindObjectById(location->GetTheatre()));
		    theatre != nullptr && theatre->GetCountry() == m_Owner)
			theatre->SetUnitId(headquarters->GetId());
	RaiseAIUnitCreated(*headquarters);
	RefreshLocalSideMenus(*headquarters);
}

// Command level --------------------------------------------------------------------------------------

CSetCommandLevel::CSetCommandLevel() : TCommand(nullptr)
{
}

CSetCommandLevel::CSetCommandLevel(const CUnit* unit, int level) : TCommand(unit), m_Level(level)
{
}

void CSetCommandLevel::WriteFields(CWriter& writer) const
{
	writer.WriteInt(KW_level, m_Level);
}

void CSetCommandLevel::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_level))
		m_Level = ReadLevel(reader);
	else
		CUnitCommand::ReadToken(reader, key);
}

bool CSetCommandLevel::IsValid() const
{
	const CUnit* unit = FindUnit();
	if (unit == nullptr)
		return false;
	const bool fits = unit->IsNavy()  ? m_Level == CUnit::LEVEL_NAVY
	                  : unit->IsAir() ? m_Level == CUnit::LEVEL_AIR
	                                  : m_Level >= CUnit::LEVEL_THEATRE && m_Level <= CUnit::LEVEL_DIVISION;
	return fits && IsSentFor(*this, unit->GetOwner());
}

void CSetCommandLevel::Execute()
{
	CUnit* unit = FindUnit();
	CCountry* country = unit != nullptr ? unit->GetOwner().GetCountry() : nullptr;
	if (country == nullptr || m_Level < CUnit::LEVEL_THEATRE || m_Level > CUnit::LEVEL_AIR)
		return;
	unit->SetCommandLevel(m_Level);
	const CSubUnitDefinition* type = unit->GetFirstSubUnitDefinition();
	RenameUnit(*unit, country->GenerateUnitName(type != nullptr ? *type : HQType(), m_Level, unit->GetLocationProvince()));
}

void RegisterHierarchyCommandPrototypes()
{
	for (const char* text : {"attach_unit", "detach_unit", "create_higher", "create_new_hq", "set_command_level",
	                         "parent", "owner", "level", "location", "unit"})
		GetOrAddKeywordId(text);
	RegisterCommandPrototype(new CAttachUnitCommand());
	RegisterCommandPrototype(new CDetachUnitCommand());
	RegisterCommandPrototype(new CCreateHigherCommand());
	RegisterCommandPrototype(new CCreateNewHQCommand());
	RegisterCommandPrototype(new CSetCommandLevel());
}
