/*
 * Changes the plan held by a unit, as a whole or one part at a time, and hands provinces to a
 * theatre, through commands that travel as text. ReadToken rebuilds the fields, IsValid checks
 * lists and provinces where a command needs it, and Execute finds the unit again by id and edits
 * its plan in place. What follows an edit depends on the part: force needs are counted again after
 * a land stance, area or force change, while axes and toggled objectives refresh the markers and
 * ask the plan hooks to plan again. The theatre command stands apart: it names a theatre rather
 * than a unit.
 */
#include "commands/plancommands.h"

#include "commands/commandkeywords.h"
#include "commands/commandscreenhooks.h"
#include "commands/countrycommand.h"
#include "commands/planhooks.h"
#include "core/random.h"
#include "country/country.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/theatre.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <cstdlib>
#include <string>

namespace
{
// The integer value of the value text: a text that is no number reads as 0, and nothing
// is recorded as an error.
int32_t ReadLenientInt(CReader& reader)
{
	// Parsing stops at the first character that is no digit: "12abc" gives 12 and "abc" gives 0.
	// The value is read as a string first, so the text never reaches the reader's own number
	// parsing.
	CString text;
	if (!reader.ReadString(text))
		return 0;
	return static_cast<int32_t>(std::strtol(text.GetStdString().c_str(), nullptr, 10));
}

bool ReadYesNo(CReader& reader)
{
	// An unreadable value counts as no, so a malformed flag switches things off rather than
	// keeping the old setting.
	bool value = false;
	return reader.ReadBool(value) && value;
}

// The values are added behind those already in the list (the reader only appends).
void ReadIdList(CReader& reader, CList<int>& list)
{
	reader.ReadIntList(list);
}

int SubUnitTypeCount()
{
	// The length a force list must have: one count for each sub-unit type in the database.
	return CSubUnitDataBase::GetInstance().GetCount();
}

// The unit as the random-draw log names it: name, " : ", id type, ".", id number.
std::string UnitLogName(const CUnit& unit)
{
	// A unit with id type 41 and number 812 ends in " : 41.812"; the type comes before the number.
	return std::string(unit.GetName().GetStdString()) + " : " + std::to_string(unit.GetId().GetType()) + "." +
	       std::to_string(unit.GetId().GetId());
}

// The unit counts its force needs again.
void UpdateForceNeeds(CUnit& unit)
{
	unit.UpdatePlanForceNeeds();
}
}  // namespace

void RefreshPlanMarkers(const CUnit& unit)
{
	// Does nothing without a game state, for a unit without an owner, or for a unit of a country
	// other than the local player's. Commands run for other countries' units too, and those must
	// not redraw this player's markers.
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr || unit.GetOwner().IsNull())
		return;
	if (unit.GetOwner().GetIndex() != state->GetLocalPlayer().GetTag().GetIndex())
		return;
	GetCommandScreenHooks().RefreshObjectives(unit);
}

// Whole plan ------------------------------------------------------------------------------------

CUnitPlanCommand::CUnitPlanCommand() : TCommand(nullptr)
{
}

CUnitPlanCommand::CUnitPlanCommand(const CUnit* unit, const CUnitPlan& plan)
	: TCommand(unit), m_Plan(plan)
{
}

void CUnitPlanCommand::WriteFields(CWriter& writer) const
{
	// The plan writes itself as one nested object under a single key, so this command needs no
	// knowledge of the plan's own fields.
	writer.WriteKeyedObject(KW_plan, m_Plan);
}

void CUnitPlanCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_plan))
	{
		// Starts from a blank plan, so that a second "plan" block replaces the first instead of
		// adding to its lists.
		m_Plan = CUnitPlan();
		reader.ReadObject(m_Plan);
	}
	else
		CUnitCommand::ReadToken(reader, key);
}

bool CUnitPlanCommand::IsValid() const
{
	// A plan may come without forces, but a list that is there must match the type count. With 30
	// types, sizes 0 and 30 pass and 29 is refused.
	const size_t forces = m_Plan.GetForces().size();
	if (forces != 0 && forces != static_cast<size_t>(SubUnitTypeCount()))
		return false;
	return IsUnitValid();
}

void CUnitPlanCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr)
		return;
	// Replaces the whole plan, in contrast to the commands below, which change parts of it.
	unit->SetPlan(m_Plan);
}

// Activation ------------------------------------------------------------------------------------

CActivateUnitPlanCommand::CActivateUnitPlanCommand() : TCommand(nullptr)
{
}

CActivateUnitPlanCommand::CActivateUnitPlanCommand(const CUnit* unit, bool active, bool allowHQReorg)
	: TCommand(unit), m_Active(active), m_AllowHQReorg(allowHQReorg)
{
}

void CActivateUnitPlanCommand::WriteFields(CWriter& writer) const
{
	writer.WriteBool(KW_active, m_Active);
	writer.WriteBool(KW_allow_hq_reorg, m_AllowHQReorg);
}

void CActivateUnitPlanCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_active))
		m_Active = ReadYesNo(reader);
	else if (IsCommandKey(reader, key, KW_allow_hq_reorg))
		m_AllowHQReorg = ReadYesNo(reader);
	else
		CUnitCommand::ReadToken(reader, key);
}

void CActivateUnitPlanCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr)
		return;
	// A reference to the unit's own plan, so the two flags change in place and the rest of the
	// plan stays.
	CUnitPlan& plan = unit->GetPlan();
	plan.SetActive(m_Active);
	plan.SetHQReorgAllowed(m_AllowHQReorg);
}

// Attributes ------------------------------------------------------------------------------------

CSetPlanAttributesCommand::CSetPlanAttributesCommand() : TCommand(nullptr)
{
}

CSetPlanAttributesCommand::CSetPlanAttributesCommand(const CUnit* unit, bool active, int32_t stance, int32_t airStance,
                                                     int32_t navalStance, const CFixedPoint& ourPower,
                                                     const CFixedPoint& theirPower)
	: TCommand(unit), m_Active(active), m_Stance(stance), m_AirStance(airStance),
	  m_NavalStance(navalStance), m_OurPower(ourPower), m_TheirPower(theirPower)
{
}

void CSetPlanAttributesCommand::WriteFields(CWriter& writer) const
{
	writer.WriteBool(KW_active, m_Active);
	writer.WriteInt(KW_stance, m_Stance);
	writer.WriteInt(KW_air_stance, m_AirStance);
	writer.WriteInt(KW_naval_stance, m_NavalStance);
	writer.WriteFixedPoint(KW_our_power, m_OurPower);
	writer.WriteFixedPoint(KW_their_power, m_TheirPower);
}

void CSetPlanAttributesCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_active))
		m_Active = ReadYesNo(reader);
	else if (IsCommandKey(reader, key, KW_stance))
		m_Stance = ReadLenientInt(reader);
	else if (IsCommandKey(reader, key, KW_air_stance))
		m_AirStance = ReadLenientInt(reader);
	else if (IsCommandKey(reader, key, KW_naval_stance))
		m_NavalStance = ReadLenientInt(reader);
	else if (IsCommandKey(reader, key, KW_our_power))
		reader.ReadFixedPoint(m_OurPower);
	else if (IsCommandKey(reader, key, KW_their_power))
		reader.ReadFixedPoint(m_TheirPower);
	else
		CUnitCommand::ReadToken(reader, key);
}

void CSetPlanAttributesCommand::Execute()
{
	// The active flag is set on each run, while the other values have a "keep" form that leaves
	// the plan's own value: a special number for the stances and anything below 0 for the powers.
	// A caller can so change one attribute, but must still pass the active state it wants.
	CUnit* unit = FindUnit();
	if (unit == nullptr)
		return;
	CUnitPlan& plan = unit->GetPlan();
	plan.SetActive(m_Active);
	// Land has a keep value of its own, separate from the one that air and sea share, so the two
	// constants must not be swapped.
	if (m_Stance != KEEP_LAND_STANCE)
	{
		// The stance goes in first, since the recount works from the unit and its plan. Air and
		// naval stances do not cause a recount.
		plan.SetStance(m_Stance);
		UpdateForceNeeds(*unit);
	}
	if (m_AirStance != KEEP_SEA_AIR_STANCE)
		plan.SetAirStance(m_AirStance);
	if (m_NavalStance != KEEP_SEA_AIR_STANCE)
		plan.SetNavalStance(m_NavalStance);
	// The raw value is compared, so a power of exactly 0 is a real setting and is stored; a raw -1
	// keeps the old one.
	if (m_OurPower.GetRaw() >= 0)
		plan.SetOurPower(m_OurPower);
	if (m_TheirPower.GetRaw() >= 0)
		plan.SetTheirPower(m_TheirPower);
}

// Ops area and fallback line ----------------------------------------------------------------------

CSetPlanOpsAreaCommand::CSetPlanOpsAreaCommand() : TCommand(nullptr)
{
}

CSetPlanOpsAreaCommand::CSetPlanOpsAreaCommand(const CUnit* unit, const CList<int>& area, bool fallback)
	: TCommand(unit), m_Area(area), m_Fallback(fallback)
{
}

void CSetPlanOpsAreaCommand::WriteFields(CWriter& writer) const
{
	writer.WriteBool(KW_fallback_line, m_Fallback);
	// An empty area is left out of the text, so the list on the reading side simply stays as it
	// was before the key.
	if (!m_Area.IsEmpty())
		writer.WriteIntList(KW_area, m_Area);
}

void CSetPlanOpsAreaCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_fallback_line))
		m_Fallback = ReadYesNo(reader);
	else if (IsCommandKey(reader, key, KW_area))
		ReadIdList(reader, m_Area);
	else
		CUnitCommand::ReadToken(reader, key);
}

void CSetPlanOpsAreaCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr)
		return;
	CUnitPlan& plan = unit->GetPlan();
	// The same list serves two purposes: with the flag set it becomes the fallback line, and the
	// method ends there without a recount or a marker refresh.
	if (m_Fallback)
	{
		plan.SetFallbackLine(m_Area);
		return;
	}
	// The area is stored before the two calls below, which get just the unit and so have to find
	// the new area in its plan.
	plan.SetOpsArea(m_Area);
	UpdateForceNeeds(*unit);
	RefreshPlanMarkers(*unit);
}

// Axes ----------------------------------------------------------------------------------------------

CSetPlanAxisCommand::CSetPlanAxisCommand() : TCommand(nullptr)
{
}

CSetPlanAxisCommand::CSetPlanAxisCommand(const CUnit* unit, const CList<int>& path, const CList<int>& path2)
	: TCommand(unit), m_Path(path), m_Path2(path2)
{
}

void CSetPlanAxisCommand::WriteFields(CWriter& writer) const
{
	// Each path is left out by itself when empty, so a command may carry one, both or neither.
	if (!m_Path.IsEmpty())
		writer.WriteIntList(KW_path, m_Path);
	if (!m_Path2.IsEmpty())
		writer.WriteIntList(KW_path2, m_Path2);
}

void CSetPlanAxisCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_path))
		ReadIdList(reader, m_Path);
	else if (IsCommandKey(reader, key, KW_path2))
		ReadIdList(reader, m_Path2);
	else
		CUnitCommand::ReadToken(reader, key);
}

void CSetPlanAxisCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr)
		return;
	CUnitPlan& plan = unit->GetPlan();
	// Both paths are stored on each run, including an empty one, so a caller who wants to change
	// one path must pass the other as well.
	plan.SetPath(m_Path);
	plan.SetPath2(m_Path2);
	RefreshPlanMarkers(*unit);
	// Comes after the paths are stored, because Replan is given the unit alone. This asks for
	// planning at once, whereas toggling an objective just requests it.
	GetPlanHooks().Replan(*unit);
}

// Forces --------------------------------------------------------------------------------------------

CSetPlanForcesCommand::CSetPlanForcesCommand() : TCommand(nullptr)
{
}

CSetPlanForcesCommand::CSetPlanForcesCommand(const CUnit* unit, const std::vector<int32_t>& forces)
	: TCommand(unit), m_Forces(forces)
{
}

void CSetPlanForcesCommand::WriteFields(CWriter& writer) const
{
	if (!m_Forces.empty())
		writer.WriteIntVector(KW_min, m_Forces);
}

void CSetPlanForcesCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_min))
	{
		// The reader fills a CList, so the counts pass through one on their way to the vector.
		// Clearing the vector first makes a repeated key replace the counts rather than lengthen
		// the list, which would fail the size test in IsValid.
		CList<int> counts;
		reader.ReadIntList(counts);
		m_Forces.clear();
		for (int count : counts)
			m_Forces.push_back(count);
	}
	else
		CUnitCommand::ReadToken(reader, key);
}

bool CSetPlanForcesCommand::IsValid() const
{
	// Stricter than the whole-plan command: an empty list is refused as long as the database has
	// any types. Since WriteFields leaves an empty list out, such a command is still refused after
	// it has been read back.
	return m_Forces.size() == static_cast<size_t>(SubUnitTypeCount()) && IsUnitValid();
}

void CSetPlanForcesCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr)
		return;
	// The list is stored without another look at its length, so IsValid must have accepted the
	// command first. The recount follows because it depends on the new counts.
	unit->GetPlan().SetForces(m_Forces);
	UpdateForceNeeds(*unit);
}

// Objectives ----------------------------------------------------------------------------------------

CSetPlanObjectivesCommand::CSetPlanObjectivesCommand() : TCommand(nullptr)
{
}

CSetPlanObjectivesCommand::CSetPlanObjectivesCommand(const CUnit* unit, const CList<CObjective>& objectives)
	: TCommand(unit), m_Objectives(objectives)
{
}

void CSetPlanObjectivesCommand::WriteFields(CWriter& writer) const
{
	// Each objective is written as its own block under the same key, and ReadToken adds one per
	// block at the tail, so the order survives the trip.
	for (const CObjective& objective : m_Objectives)
		writer.WriteKeyedObject(KW_objective, objective);
}

void CSetPlanObjectivesCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_objective))
	{
		// A fresh objective for each block, so no field carries over from the one before.
		CObjective objective;
		reader.ReadObject(objective);
		m_Objectives.AddTail(objective);
	}
	else
		CUnitCommand::ReadToken(reader, key);
}

void CSetPlanObjectivesCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr)
		return;
	// The test comes first so that the name is not put together when the log is off.
	if (IsRandomLogEnabled())
		LOG_STREAM(LOG_RANDOM) << "setting plan objective for" << UnitLogName(*unit).c_str() << "\n";
	// Replaces the list as a whole; an empty command therefore passes an empty list to the plan.
	// No markers are refreshed and no planning is requested here.
	unit->GetPlan().SetObjectives(m_Objectives);
}

CTogglePlanObjectiveCommand::CTogglePlanObjectiveCommand() : TCommand(nullptr)
{
}

CTogglePlanObjectiveCommand::CTogglePlanObjectiveCommand(const CUnit* unit, int32_t province)
	: TCommand(unit), m_Province(province)
{
}

void CTogglePlanObjectiveCommand::WriteFields(CWriter& writer) const
{
	writer.WriteInt(KW_province, m_Province);
}

void CTogglePlanObjectiveCommand::ReadToken(CReader& reader, int key)
{
	// A province that is no number reads as 0, which IsValid then refuses.
	if (IsCommandKey(reader, key, KW_province))
		m_Province = ReadLenientInt(reader);
	else
		CUnitCommand::ReadToken(reader, key);
}

bool CTogglePlanObjectiveCommand::IsValid() const
{
	// A province beyond the map's table would give the plan an objective nothing can reach.
	return m_Province > 0 && FindGameProvince(m_Province) != nullptr && IsUnitValid();
}

void CTogglePlanObjectiveCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr)
		return;
	// The strings behind the c_str() calls are temporaries that live until the end of the full
	// statement, so the pointers must be used within it and not stored.
	if (IsRandomLogEnabled())
		LOG_STREAM(LOG_RANDOM) << "toggling plan objective for" << UnitLogName(*unit).c_str()
		                       << " Province: " << std::to_string(m_Province).c_str() << "\n";
	// A reference, so the changes below reach the plan itself; a copy would lose them.
	CList<CObjective>& objectives = unit->GetPlan().GetObjectives();
	CList<CObjective>::CNode* found = nullptr;
	// Walks nodes rather than values because RemoveNode needs the node. Nodes marked as removed
	// can still be in the chain and are passed over, otherwise an objective taken out earlier
	// would count as present.
	for (CList<CObjective>::CNode* node = objectives.GetHead(); node != nullptr; node = node->GetNext())
		if (!node->IsRemoved() && node->GetData().GetProvince() == m_Province)
		{
			found = node;
			break;
		}
	// The result depends on the list at the time of running: with province 14 absent, one command
	// adds it and a second takes it out again. If 14 were listed twice, one run would remove just
	// the first entry.
	if (found != nullptr)
		objectives.RemoveNode(found);
	else
		objectives.AddTail(CObjective(m_Province, TOGGLED_PRIORITY, true, 0));
	// Follows the change in either direction, so the markers show the list as it is now.
	RefreshPlanMarkers(*unit);
	// The computer's planner above the unit (the host's alone) plans again in its own
	// pass, a theatre's taking its operations area again first; nothing of it runs here.
	GetPlanHooks().RequestReplan(*unit);
}

// Transport state -----------------------------------------------------------------------------------

CSetPlanTransportStateCommand::CSetPlanTransportStateCommand() : TCommand(nullptr)
{
}

CSetPlanTransportStateCommand::CSetPlanTransportStateCommand(const CUnit* unit, int32_t embark, int32_t debark)
	: TCommand(unit), m_Embark(embark), m_Debark(debark)
{
}

void CSetPlanTransportStateCommand::WriteFields(CWriter& writer) const
{
	writer.WriteInt(KW_embark, m_Embark);
	writer.WriteInt(KW_debark, m_Debark);
}

void CSetPlanTransportStateCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_embark))
		reader.ReadInt(m_Embark);
	else if (IsCommandKey(reader, key, KW_debark))
		reader.ReadInt(m_Debark);
	else
		CUnitCommand::ReadToken(reader, key);
}

void CSetPlanTransportStateCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr)
		return;
	// Just these two values change; there is no recount, marker refresh or planning here.
	CUnitPlan& plan = unit->GetPlan();
	plan.SetEmbark(m_Embark);
	plan.SetDebark(m_Debark);
}

// Theatre update ------------------------------------------------------------------------------------

CUpdateTheatreCommand::CUpdateTheatreCommand() : TCommand()
{
}

CUpdateTheatreCommand::CUpdateTheatreCommand(const CID& theatre, const CList<int>& area)
	: TCommand(), m_Theatre(theatre), m_Area(area)
{
}

void CUpdateTheatreCommand::Write(CWriter& writer) const
{
	// The command's own fields come before the base ones. ReadToken goes by key, so it does not
	// depend on this order.
	writer.WriteId(KW_theatre, m_Theatre);
	if (!m_Area.IsEmpty())
		writer.WriteIntList(KW_area, m_Area);
	CCommand::Write(writer);
}

void CUpdateTheatreCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_theatre))
	{
		// An unreadable id becomes the null id, which FindTheatre turns into "no theatre" and
		// IsValid into a refusal.
		if (!reader.ReadId(m_Theatre))
			m_Theatre = CID();
	}
	else if (IsCommandKey(reader, key, KW_area))
		ReadIdList(reader, m_Area);
	else
		CCommand::ReadToken(reader, key);
}

CTheatre* CUpdateTheatreCommand::FindTheatre() const
{
	// Gives null in four cases: a null id, an id that finds nothing, an object that is no theatre,
	// and a theatre that is not attached. Callers thus need a single null test. The dynamic_cast
	// covers the middle two, as it yields null for a null pointer and for another type.
	if (m_Theatre.IsNull())
		return nullptr;
	CTheatre* theatre = dynamic_cast<CTheatre*>(FindObjectById(m_Theatre));
	return theatre != nullptr && theatre->IsAttached() ? theatre : nullptr;
}

bool CUpdateTheatreCommand::IsValid() const
{
	if (m_Area.IsEmpty())
		return false;
	// One unknown province refuses the whole command: with 14, 15 and an id outside the map,
	// neither 14 nor 15 is moved.
	for (int province : m_Area)
		if (FindGameProvince(province) == nullptr)
			return false;
	const CTheatre* theatre = FindTheatre();
	// The theatre is tested before its country is asked for, and the sender must be allowed to act
	// for that country, because the command itself names none.
	return theatre != nullptr && FindGameCountry(theatre->GetCountry()) != nullptr &&
	       IsSentFor(*this, theatre->GetCountry());
}

void CUpdateTheatreCommand::Execute()
{
	CTheatre* theatre = FindTheatre();
	if (theatre == nullptr)
		return;
	// Adds to what the theatre already holds: its provinces that are not in the list stay with it.
	for (int id : m_Area)
	{
		CProvince* province = FindGameProvince(id);
		if (province == nullptr)
			continue;
		// The old theatre is taken from the province before AddProvince runs, and gives the
		// province up first so that two theatres do not hold it. With no old theatre, or an id
		// that no longer finds one, the province is just added. If the old theatre is the new one,
		// the province is removed and added again.
		if (CTheatre* old = province->GetTheatre().IsNull()
		                        ? nullptr
		                        : dynamic_cast<CTheatre*>(FindObjectById(province->GetTheatre())))
			old->RemoveProvince(province);
		theatre->AddProvince(province);
	}
	if (CCountry* country = FindGameCountry(theatre->GetCountry()))
		(void)country;  // MERGE-PENDING country->GetAIStrategy().UpdateTheatres(false);
}

void RegisterPlanCommandPrototypes()
{
	// A new command class in this file needs a line here as well, or there is no prototype to
	// build it from when its name is read.
	RegisterCommandPrototype(new CUnitPlanCommand());
	RegisterCommandPrototype(new CActivateUnitPlanCommand());
	RegisterCommandPrototype(new CSetPlanAttributesCommand());
	RegisterCommandPrototype(new CSetPlanOpsAreaCommand());
	RegisterCommandPrototype(new CSetPlanAxisCommand());
	RegisterCommandPrototype(new CSetPlanForcesCommand());
	RegisterCommandPrototype(new CSetPlanObjectivesCommand());
	RegisterCommandPrototype(new CTogglePlanObjectiveCommand());
	RegisterCommandPrototype(new CSetPlanTransportStateCommand());
	RegisterCommandPrototype(new CUpdateTheatreCommand());
}
