#include "commands/unitcommands.h"

#include "commands/commandauthority.h"

#include "core/id.h"
#include "country/country.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "units/unit.h"

#include <cstdlib>

namespace
{
constexpr int UNIT_ID_TYPE = 41;

int Keyword(const char* text)
{
	return GetOrAddKeywordId(text);
}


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

CProvince* FindGameProvince(int id)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr || id < 1 || id >= state->GetProvinceSlotCount())
		return nullptr;
	return state->GetProvince(id);
}
}  // namespace

// The unit commands ---------------------------------------------------------------------------

CUnitCommand::CUnitCommand(int typeId, const CUnit* unit)
	: CCommand(typeId, false, 0, 0), m_UnitNumber(unit != nullptr ? unit->GetId().GetId() : 0)
{
}

void CUnitCommand::Write(CWriter& writer) const
{
	writer.WriteKey(Keyword("unit"));
	writer.WriteIdBlock(CID(UNIT_ID_TYPE, m_UnitNumber));
	CCommand::Write(writer);
}

void CUnitCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "unit"))
	{
		CID id;
		m_UnitNumber = reader.ReadId(id) && id.GetType() == UNIT_ID_TYPE ? id.GetId() : 0;
	}
	else
		CCommand::ReadToken(reader, key);
}

CUnit* CUnitCommand::FindUnit() const
{
	if (m_UnitNumber <= 0)
		return nullptr;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return nullptr;
	// Countries in index order, each unit list in its order: every machine finds the same
	// unit, and only a unit still in play.
	for (CCountry* country : state->GetCountries())
		if (country != nullptr)
			for (CUnit* unit : country->GetUnits())
				if (unit != nullptr && unit->GetId().GetId() == m_UnitNumber)
					return unit;
	return nullptr;
}

bool CUnitCommand::IsUnitValid() const
{
	const CUnit* unit = FindUnit();
	return unit != nullptr && IsSentFor(*this, unit->GetOwner());
}

// Move ---------------------------------------------------------------------------------------------

CMoveCommand::CMoveCommand() : CUnitCommand(GetTypeId(), nullptr)
{
}

CMoveCommand::CMoveCommand(const CUnit* unit, int destination, bool clear, bool safe, bool avoid)
	: CUnitCommand(GetTypeId(), unit), m_Destination(destination), m_Clear(clear), m_Safe(safe), m_Avoid(avoid),
	  m_Location(unit != nullptr && unit->GetLocationProvince() != nullptr ? unit->GetLocationProvince()->GetId() : 0)
{
}

int CMoveCommand::GetTypeId()
{
	return Keyword("move_order");
}

void CMoveCommand::Write(CWriter& writer) const
{
	CUnitCommand::Write(writer);
	writer.WriteInt(Keyword("province"), m_Destination);
	writer.WriteInt(Keyword("location"), m_Location);
	for (const auto& [flag, key] : {std::pair{m_Clear, "clear"}, std::pair{m_Safe, "safe"}, std::pair{m_Avoid, "avoid"}})
		if (flag)
			writer.WriteString(Keyword(key), CString("yes"));
}

void CMoveCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "province"))
		m_Destination = ReadNumber(reader);
	else if (reader.IsKey(key, "location"))
		m_Location = ReadNumber(reader);
	else if (reader.IsKey(key, "clear"))
		m_Clear = ReadYes(reader);
	else if (reader.IsKey(key, "safe"))
		m_Safe = ReadYes(reader);
	else if (reader.IsKey(key, "avoid"))
		m_Avoid = ReadYes(reader);
	else
		CUnitCommand::ReadToken(reader, key);
}

bool CMoveCommand::IsValid() const
{
	if (!IsUnitValid())
		return false;
	return m_Destination == -1 || FindGameProvince(m_Destination) != nullptr;
}

void CMoveCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr || unit->GetLocationProvince() == nullptr)
		return;
	CProvince* goal = m_Destination == -1 ? unit->ChooseRetreatProvince(false) : FindGameProvince(m_Destination);
	if (goal == nullptr)
		return;
	m_Destination = goal->GetId();
	CProvince* start = unit->GetLocationProvince();
	if (!m_Clear && !unit->GetPath().IsEmpty())
		if (CProvince* last = FindGameProvince(unit->GetPath().GetTailData()))
			start = last;
	CList<int> path;
	CPathFind plain;
	CSafePathFind safe;
	CVerySafePathFind verySafe;
	CPathFind& finder = m_Avoid ? static_cast<CPathFind&>(verySafe) : m_Safe ? static_cast<CPathFind&>(safe) : plain;
	if (!finder.FindPath(unit, start, goal, path))
		return;
	unit->AddMovement(path, m_Clear);
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	unit->SetStartDate(state->GetCurrentDate());
	unit->SetEndDate(state->GetCurrentDate());
}

CCommand* CMoveCommand::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CMoveCommand(*this);
}

// Cancel movement --------------------------------------------------------------------------------

CCancelMovementCommand::CCancelMovementCommand() : CUnitCommand(GetTypeId(), nullptr)
{
}

CCancelMovementCommand::CCancelMovementCommand(const CUnit* unit) : CUnitCommand(GetTypeId(), unit)
{
}

int CCancelMovementCommand::GetTypeId()
{
	return Keyword("cancel_movement");
}

void CCancelMovementCommand::Execute()
{
	if (CUnit* unit = FindUnit())
		unit->CancelMovement(true);
}

CCommand* CCancelMovementCommand::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CCancelMovementCommand(*this);
}

// Disband ------------------------------------------------------------------------------------------

CDisbandCommand::CDisbandCommand() : CUnitCommand(GetTypeId(), nullptr)
{
}

CDisbandCommand::CDisbandCommand(const CUnit* unit) : CUnitCommand(GetTypeId(), unit)
{
}

int CDisbandCommand::GetTypeId()
{
	return Keyword("disband_unit");
}

bool CDisbandCommand::IsValid() const
{
	const CUnit* unit = FindUnit();
	return IsUnitValid() && unit != nullptr && !unit->IsInCombat();
}

void CDisbandCommand::Execute()
{
	const CUnit* unit = FindUnit();
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (unit == nullptr || state == nullptr)
		return;
	// The unit leaves the game at the end of the tick, where a second entry for a unit
	// already gone finds nothing.
	state->QueueUnitDeletion(unit->GetId());
}

CCommand* CDisbandCommand::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CDisbandCommand(*this);
}

void RegisterUnitCommandPrototypes()
{
	for (const char* text : {"move_order", "cancel_movement", "disband_unit", "unit", "province",
	                         "location", "clear", "safe", "avoid"})
		Keyword(text);
	RegisterCommandPrototype(new CMoveCommand());
	RegisterCommandPrototype(new CCancelMovementCommand());
	RegisterCommandPrototype(new CDisbandCommand());
}
