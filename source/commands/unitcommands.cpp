#include "commands/unitcommands.h"
#include "commands/countrycommand.h"

#include "commands/commandauthority.h"
#include "commands/commandkeywords.h"
#include "commands/commandscreenhooks.h"
#include "commands/plancommands.h"

#include "combat/combat.h"
#include "core/id.h"
#include "core/random.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "country/country.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "messages/message.h"
#include "orders/navalmissions.h"
#include "orders/order.h"
#include "sound/sound.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "units/unitbase.h"
#include "units/unitcommandhooks.h"

#include <cstdlib>
#include <vector>

namespace
{

bool ReadYes(CReader& reader)
{
	CString text;
	return reader.ReadString(text) && text == "yes";
}

int ReadNumber(CReader& reader)
{
	CString text;
	if (!reader.ReadString(text))
		return 0;
	const long value = std::strtol(text.GetStdString().c_str(), nullptr, 10);
	return value >= -1 && value < 0x7FFFFFFF ? static_cast<int>(value) : 0;
}

}  // namespace

// The unit commands ---------------------------------------------------------------------------

namespace
{
CCurrentGameState* GameState()
{
	return CCurrentGameState::GetInstance();
}

// A unit is in play while it has an owner country of the game.
bool IsInPlay(const CUnit* unit)
{
	return unit != nullptr && !unit->IsAwaitingDeployment() && !unit->GetOwner().IsNull() &&
	       unit->GetOwner().GetCountry() != nullptr;
}

void WriteReference(CWriter& writer, int key, const CID& id)
{
	writer.WriteKey(key);
	writer.WriteIdBlock(id);
}
}  // namespace

namespace
{
// The commands a unit makes for itself: the move, cancel and disband commands of this file,
// and the plan's objective and axis of a headquarters.
class CCommandMakingHooks final : public CUnitCommandHooks
{
public:
	std::unique_ptr<CCommand> MakeMove(const CUnit& unit, int province, bool clear) const override
	{
		return std::make_unique<CMoveCommand>(&unit, province, clear);
	}
	std::unique_ptr<CCommand> MakeCancelMovement(const CUnit& unit) const override
	{
		return std::make_unique<CCancelMovementCommand>(&unit);
	}
	std::unique_ptr<CCommand> MakeTogglePlanObjective(const CUnit& unit, int province) const override
	{
		return std::make_unique<CTogglePlanObjectiveCommand>(&unit, province);
	}
	std::unique_ptr<CCommand> MakeSetPlanAxis(const CUnit& unit, const CList<int>& axis,
	                                          const CList<int>& added) const override
	{
		return std::make_unique<CSetPlanAxisCommand>(&unit, axis, added);
	}
	std::unique_ptr<CCommand> MakeDisband(const CUnit& unit) const override
	{
		return std::make_unique<CDisbandCommand>(&unit);
	}
};

// Never destroyed: a unit may still be asked while the program's statics go at exit.
[[maybe_unused]] const bool g_UnitCommandHooksInstalled = (SetUnitCommandHooks(new CCommandMakingHooks), true);
}  // namespace

bool IsLocalOwner(const CUnit& unit)
{
	const CCountryTag local = GetCountryEnvironment().GetLocalPlayerTag();
	return !local.IsNull() && local.GetIndex() == unit.GetOwner().GetIndex();
}

void PostLocalOwnerNotice(const CUnit& unit, const char* messageType,
                          std::initializer_list<std::pair<const char*, CString>> values)
{
	CCountry* owner = unit.GetOwner().GetCountry();
	if (owner == nullptr || !IsLocalOwner(unit))
		return;
	CMessageTokens tokens;
	for (const auto& [key, value] : values)
		tokens.push_back(SMessageToken{CString(key), value});
	CCountryMessages& messages = GetCountryMessages();
	CMessage message(messages.GetMessageType(CString(messageType)), std::move(tokens), unit.GetOwner(),
	                 unit.GetLocation(), CCountryTag());
	// The owner's values first, shared with its kept list.
	message.ShareValues(owner->GetSharedTextValues());
	messages.PostMessage(std::move(message));
}

void RenameUnit(CUnit& unit, const CString& name)
{
	// The unit's owner forgets the old name and takes the new one.
	unit.SetName(name);
}

CUnitCommand::CUnitCommand(int typeId, const CUnit* unit) : CCommand(typeId, false, 0, 0), m_Unit(unit)
{
}

void CUnitCommand::Write(CWriter& writer) const
{
	WriteReference(writer, KW_unit, m_Unit.GetId());
	WriteFields(writer);
	CCommand::Write(writer);
}

void CUnitCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_unit))
		ReadUnitReference(reader, m_Unit);
	else
		CCommand::ReadToken(reader, key);
}

CUnit* CUnitCommand::FindUnit() const
{
	CUnit* unit = m_Unit.Get();
	return IsInPlay(unit) ? unit : nullptr;
}

CCountryTag CUnitCommand::GetActingCountry() const
{
	const CUnit* unit = FindUnit();
	return unit != nullptr ? unit->GetOwner() : CCountryTag();
}

bool CUnitCommand::IsUnitValid() const
{
	const CUnit* unit = FindUnit();
	return unit != nullptr && IsSentFor(*this, unit->GetOwner());
}

CSubUnitCommand::CSubUnitCommand(int typeId, const CSubUnit* subUnit)
	: CCommand(typeId, false, 0, 0), m_SubUnit(subUnit)
{
}

void CSubUnitCommand::Write(CWriter& writer) const
{
	WriteReference(writer, KW_sub_unit, m_SubUnit.GetId());
	WriteFields(writer);
	CCommand::Write(writer);
}

void CSubUnitCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_sub_unit))
	{
		CID id;
		if (reader.ReadId(id))
			m_SubUnit.SetId(id, reader.GetFileName());
	}
	else
		CCommand::ReadToken(reader, key);
}

CSubUnit* CSubUnitCommand::FindSubUnit() const
{
	CSubUnit* subUnit = m_SubUnit.Get();
	return subUnit != nullptr && IsInPlay(subUnit->GetUnit()) ? subUnit : nullptr;
}

CCountryTag CSubUnitCommand::GetActingCountry() const
{
	const CSubUnit* subUnit = FindSubUnit();
	return subUnit != nullptr ? subUnit->GetUnit()->GetOwner() : CCountryTag();
}

bool CSubUnitCommand::IsSubUnitValid() const
{
	const CSubUnit* subUnit = FindSubUnit();
	return subUnit != nullptr && IsSentFor(*this, subUnit->GetUnit()->GetOwner());
}

// Move ---------------------------------------------------------------------------------------------

CMoveCommand::CMoveCommand() : TCommand(nullptr)
{
}

CMoveCommand::CMoveCommand(const CUnit* unit, int destination, bool clear, bool safe, bool avoid)
	: TCommand(unit), m_Destination(destination), m_Clear(clear), m_Safe(safe), m_Avoid(avoid),
	  m_Location(unit != nullptr ? unit->GetLocation() : 0)
{
}

void CMoveCommand::WriteFields(CWriter& writer) const
{
	writer.WriteInt(KW_province, m_Destination);
	writer.WriteInt(KW_location, m_Location);
	for (const auto& [flag, key] : {std::pair{m_Clear, KW_clear}, std::pair{m_Safe, KW_safe}, std::pair{m_Avoid, KW_avoid}})
		if (flag)
			writer.WriteKeyword(key, KW_yes);
}

void CMoveCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_province))
		m_Destination = ReadNumber(reader);
	else if (IsCommandKey(reader, key, KW_location))
		m_Location = ReadNumber(reader);
	else if (IsCommandKey(reader, key, KW_clear))
		m_Clear = ReadYes(reader);
	else if (IsCommandKey(reader, key, KW_safe))
		m_Safe = ReadYes(reader);
	else if (IsCommandKey(reader, key, KW_avoid))
		m_Avoid = ReadYes(reader);
	else
		CUnitCommand::ReadToken(reader, key);
}

bool CMoveCommand::IsValid() const
{
	CUnit* unit = FindUnit();
	if (unit == nullptr || m_Destination == 0 || !IsSentFor(*this, unit->GetOwner()))
		return false;
	if (m_Destination == -1)
		return true;
	// An id outside the province table is refused before anything looks it up.
	CProvince* destination = FindGameProvince(m_Destination);
	return destination != nullptr && unit->CanMoveTo(destination, m_Safe, false);
}

void CMoveCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr || unit->GetLocationProvince() == nullptr || m_Destination == 0)
		return;
	// 1. The fallback destination: a unit attacking into another province breaks off
	// where it stands; any other falls back to its retreat province.
	if (m_Destination == -1)
	{
		CProvince* fallback = nullptr;
		const CCombat* first = unit->IsInCombat() ? unit->GetCombatList().GetHeadData() : nullptr;
		if (first != nullptr && first->GetLocation() != unit->GetLocation())
			fallback = unit->GetLocationProvince();
		else
			fallback = unit->ChooseRetreatProvince(false);
		if (fallback == nullptr)
			return;
		m_Destination = fallback->GetId();
	}
	CProvince* goal = FindGameProvince(m_Destination);
	if (goal == nullptr)
		return;
	// 2. A fleet on a sortie takes the province as its next waypoint.
	if (unit->IsOrderOfType("sortie"))
	{
		if (auto* sortie = dynamic_cast<CNavalSortieOrder*>(unit->GetOrder()))
			sortie->AddWaypoint(goal);
		return;
	}
	// 3. A fleet that cannot break off its battle yet keeps the destination for later.
	if (unit->IsNavy() && unit->IsInCombat() && !unit->CanDisengage())
	{
		unit->SetPossibleRetreat(m_Destination);
		if (unit->GetDisengage() == 0)
			unit->SetDisengage(1);
		return;
	}
	// 4. The new leg starts where the current path ends, unless the path starts afresh.
	CProvince* start = unit->GetLocationProvince();
	if (!m_Clear && !unit->GetPath().IsEmpty())
		if (CProvince* last = FindGameProvince(unit->GetPath().GetTailData()))
			start = last;
	// 5. and 6. The search, with the finder the flags choose.
	CList<int> path;
	CPathFind plain;
	CSafePathFind safe;
	CVerySafePathFind verySafe;
	CPathFind& finder = m_Avoid ? static_cast<CPathFind&>(verySafe) : m_Safe ? static_cast<CPathFind&>(safe) : plain;
	if (finder.FindPath(unit, start, goal, path))
	{
		if (IsRandomLogEnabled())
		{
			CLogStream line = LOG_STREAM(LOG_RANDOM);
			line << "Add movement from command for " << unit->GetId().GetId() << " " << unit->GetId().GetType() << " ("
			     << unit->GetName() << ") towards ";
			for (const int province : path)
				line << SelectableNameOf(FindGameProvince(province)) << " ";
			line << "\n";
		}
		unit->AddMovement(path, m_Clear);
		unit->SetStartDate(GetGameDate());
		unit->SetEndDate(GetGameDate());
		// A move ends whatever order or mission the unit had.
		unit->SetOrder(CreateOrder(unit, KW_none, 0));
		return;
	}
	// 8. No way there: the destination is remembered, so that repeated orders into its
	// owner area fail their check for two days instead of searching again. A destination
	// listed as its own sea neighbour with an open passage is the one exception.
	if (const CProvinceTemplate* type = goal->GetTemplate())
		for (const SAdjacency& adjacency : type->GetAdjacencies())
			if (adjacency.type == ADJACENCY_SEA && adjacency.province == goal->GetId() &&
			    !goal->IsPassageBlockedFor(unit->GetOwner()))
				return;
	unit->SetUnreachableDestination(goal->GetId(), GetGameDate());
}

// Cancel movement --------------------------------------------------------------------------------

CCancelMovementCommand::CCancelMovementCommand() : TCommand(nullptr)
{
}

CCancelMovementCommand::CCancelMovementCommand(const CUnit* unit) : TCommand(unit)
{
}

void CCancelMovementCommand::Execute()
{
	if (CUnit* unit = FindUnit())
		unit->CancelMovement(true);
}

// Disband ------------------------------------------------------------------------------------------

CDisbandCommand::CDisbandCommand() : TCommand(nullptr)
{
}

CDisbandCommand::CDisbandCommand(const CUnit* unit) : TCommand(unit)
{
}

bool CDisbandCommand::IsValid() const
{
	const CUnit* unit = FindUnit();
	return unit != nullptr && !unit->IsInCombat() && IsSentFor(*this, unit->GetOwner());
}

void CDisbandCommand::Execute()
{
	CUnit* unit = FindUnit();
	CCurrentGameState* state = GameState();
	CCountry* country = unit != nullptr ? unit->GetOwner().GetCountry() : nullptr;
	if (unit == nullptr || state == nullptr || country == nullptr || unit->IsInCombat())
		return;
	// 1. The owner's player hears of it.
	if (IsLocalOwner(*unit) && unit->HasSubUnits())
	{
		PostLocalOwnerNotice(*unit, "DISBAND", {{"UNIT", unit->GetName()}});
		if (CSound* sound = GetSound())
			if (const int click = GetSoundIndex(CString("click"), false); click >= 0)
				sound->PlayIfIdle(click);
	}
	// 2. A leader disbanded at sea has no army to go back to: he leaves the active list.
	const CProvince* location = unit->GetLocationProvince();
	const bool atSea = ProvinceLand::HasSeaTemplate(location);
	if (atSea && unit->HasLeader())
	{
		country->RemoveLeader(unit->GetLeader());
		unit->SetLeader(nullptr);
	}
	// 3. The manpower its strength stands for comes back; a type without strength gives
	// nothing back.
	const CSubUnitDefinition& combined = unit->GetCombined();
	const CFixedPoint maximum = combined.GetMaxStrength();
	if (maximum.GetRaw() > 0)
		country->ChangeManpower(combined.GetBuildCostManpower() * (unit->GetStrength() / maximum));
	// 4. A theatre command whose theatre has no working provinces takes the theatre along.
	if (unit->GetCommandLevel() == CUnit::LEVEL_THEATRE)
		if (CTheatre* theatre = unit->GetTheatre(); theatre != nullptr && theatre->GetAllProvinces().IsEmpty())
			if (country->GetTheatres().Remove(theatre))
				delete theatre;
	// 5. Gone at once.
	state->DeleteUnitChecked(unit, false);
}

CDisbandRegimentCommand::CDisbandRegimentCommand() : TCommand(nullptr)
{
}

CDisbandRegimentCommand::CDisbandRegimentCommand(const CSubUnit* subUnit) : TCommand(subUnit)
{
}

bool CDisbandRegimentCommand::IsValid() const
{
	const CSubUnit* subUnit = FindSubUnit();
	return subUnit != nullptr && !subUnit->GetUnit()->IsInCombat() && IsSentFor(*this, subUnit->GetUnit()->GetOwner());
}

void CDisbandRegimentCommand::Execute()
{
	CSubUnit* subUnit = FindSubUnit();
	CCurrentGameState* state = GameState();
	if (subUnit == nullptr || subUnit->GetUnit() == nullptr || state == nullptr)
		return;
	CUnit* unit = subUnit->GetUnit();
	unit->RemoveSubUnit(subUnit);
	// The air groups based on a ship lose their base and stand where they are.
	if (auto* ship = dynamic_cast<CShip*>(subUnit))
	{
		std::vector<CUnit*> based;
		for (CUnit* air : ship->GetCarrierBase().GetUnits())
			if (air != nullptr)
				based.push_back(air);
		for (CUnit* air : based)
		{
			air->JoinBase(nullptr);
			air->SetOrder(CreateOrder(air, KW_none, 0));
			air->SetLocation(air->GetLocationProvince());
		}
	}
	// Disbanded, not lost: a ship leaves the game without joining the sunk ships.
	delete subUnit;
}

// Rename -------------------------------------------------------------------------------------------

bool IsAcceptableUnitName(const CString& name)
{
	const int length = name.GetLength();
	if (length < 1 || length > MAX_UNIT_NAME_LENGTH)
		return false;
	bool blank = true;
	for (int i = 0; i < length; ++i)
	{
		const auto code = static_cast<unsigned char>(name.GetAt(i));
		if (code < 32 || code == 127 || code == '"')
			return false;
		blank = blank && code == ' ';
	}
	return !blank;
}

CRenameUnitCommand::CRenameUnitCommand() : TCommand(nullptr)
{
}

CRenameUnitCommand::CRenameUnitCommand(const CUnit* unit, const CString& name)
	: TCommand(unit), m_Name(name)
{
}

void CRenameUnitCommand::WriteFields(CWriter& writer) const
{
	writer.WriteString(KW_name, m_Name);
}

void CRenameUnitCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_name))
		reader.ReadString(m_Name);
	else
		CUnitCommand::ReadToken(reader, key);
}

void CRenameUnitCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr)
		return;
	RenameUnit(*unit, m_Name);
	GetCommandScreenHooks().RefreshUnit(unit->GetId(), unit->GetName());
}

CRenameSubUnitCommand::CRenameSubUnitCommand() : TCommand(nullptr)
{
}

CRenameSubUnitCommand::CRenameSubUnitCommand(const CSubUnit* subUnit, const CString& name)
	: TCommand(subUnit), m_Name(name)
{
}

void CRenameSubUnitCommand::WriteFields(CWriter& writer) const
{
	writer.WriteString(KW_name, m_Name);
}

void CRenameSubUnitCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_name))
		reader.ReadString(m_Name);
	else
		CSubUnitCommand::ReadToken(reader, key);
}

void CRenameSubUnitCommand::Execute()
{
	if (CSubUnit* subUnit = FindSubUnit())
		subUnit->SetName(m_Name);
}

void RegisterUnitCommandPrototypes()
{
	for (const char* text : {"move_order", "cancel_movement", "disband_unit", "unit", "province", "location", "clear",
	                         "safe", "avoid", "yes", "none", "sortie", "disband_regiment", "rename_unit",
	                         "rename_sub_unit", "sub_unit", "name"})
		GetOrAddKeywordId(text);
	RegisterCommandPrototype(new CMoveCommand());
	RegisterCommandPrototype(new CCancelMovementCommand());
	RegisterCommandPrototype(new CDisbandCommand());
	RegisterCommandPrototype(new CDisbandRegimentCommand());
	RegisterCommandPrototype(new CRenameUnitCommand());
	RegisterCommandPrototype(new CRenameSubUnitCommand());
}
