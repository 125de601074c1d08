/*
 * Turns unit orders, computer player targets and expeditionary transfers into commands that can be
 * written as text, read back and carried out. WriteFields and ReadToken must agree on the keys,
 * and keys a command does not know go on to CUnitCommand::ReadToken. The commands hold ids, tags
 * and numbers rather than pointers, so Execute looks the unit up again and does nothing when it is
 * gone. The helpers at the top keep malformed values from overwriting fields, and SendUnit moves a
 * whole tree of units between countries.
 */
#include "commands/ordercommands.h"
#include "commands/countrycommand.h"
#include "commands/commandkeywords.h"

#include "country/country.h"
#include "defs/defines.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "orders/airorder.h"
#include "orders/order.h"
#include "units/subunit.h"
#include "units/unit.h"

namespace
{
// A province of the map; null for 0, negative ids and ids beyond the table.
CProvince* FindMapProvince(int id)
{
	return id > 0 ? CProvince::FindById(id) : nullptr;
}

void WriteDate(CWriter& writer, int key, const CKyvDate& date)
{
	writer.WriteString(key, date.ToString());
}

// A value that cannot be read as a string leaves the date as it was.
void ReadDate(CReader& reader, CKyvDate& date)
{
	CString text;
	if (reader.ReadString(text))
		date.Parse(text);
}

// Reads into a local first, so a failed read cannot disturb the value already in the field.
void ReadNumber(CReader& reader, int& value)
{
	int read = 0;
	if (reader.ReadInt(read))
		value = read;
}

// The country of the game that the tag text names; the empty tag for none.
CCountryTag ReadCountry(CReader& reader)
{
	CString text;
	if (!reader.ReadString(text))
		return CCountryTag();
	return CCountryDataBase::GetInstance().FindTag(text);
}
}  // namespace

// Orders ------------------------------------------------------------------------------------------

CSetOrderCommand::CSetOrderCommand()
	: TCommand(nullptr), m_OrderType(KW_none), m_UnitStart(GetGameDate()), m_UnitEnd(m_UnitStart),
	  m_OrderStart(m_UnitStart), m_OrderEnd(m_UnitStart)
{
}

// m_OrderEnd starts as a copy of m_OrderStart, which works because the header declares
// m_OrderStart first: members are initialised in declaration order, not in the order of this list.
// Start and end are therefore equal until SetOrderEnd is called.
CSetOrderCommand::CSetOrderCommand(const CUnit* unit, int orderType, int province, const CKyvDate& unitStart,
                                   const CKyvDate& unitEnd, const CID& target)
	: TCommand(unit), m_OrderType(orderType), m_Province(province), m_UnitStart(unitStart),
	  m_UnitEnd(unitEnd), m_OrderStart(GetGameDate()), m_OrderEnd(m_OrderStart), m_Target(target), m_Stance(1), m_Time(2),
	  m_Stop(CFixedPoint::FromRaw(-1000))
{
}

void CSetOrderCommand::WriteFields(CWriter& writer) const
{
	writer.WriteKeyword(KW_which, m_OrderType);
	writer.WriteInt(KW_province, m_Province);
	WriteDate(writer, KW_start_date, m_UnitStart);
	WriteDate(writer, KW_death_date, m_UnitEnd);
	WriteDate(writer, GetOrAddKeywordId("activation_date"), m_OrderStart);
	WriteDate(writer, KW_end_date, m_OrderEnd);
	writer.WriteId(KW_target, m_Target);
	// One "objectives" entry is written per province, and ReadToken appends one province per
	// entry, so the list keeps its order and an empty list writes nothing.
	for (int province : m_Objectives)
		writer.WriteInt(KW_objectives, province);
	writer.WriteInt(KW_stance, m_Stance);
	writer.WriteInt(KW_time, m_Time);
	// A stop of 0 or less is left out. The constructor's raw -1000 (-1.000) thus does not travel,
	// and a copy read back with its default stop still takes the stance branch in Execute.
	if (m_Stop > CFixedPoint())
		writer.WriteFixedPoint(KW_stop, m_Stop);
}

void CSetOrderCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_which))
	{
		// Only a known keyword can name an order type: the table does not grow from a
		// stream.
		CString text;
		m_OrderType = reader.ReadString(text) ? FindKeywordId(text) : 0;
	}
	else if (IsCommandKey(reader, key, KW_province))
		ReadNumber(reader, m_Province);
	else if (IsCommandKey(reader, key, KW_start_date))
		ReadDate(reader, m_UnitStart);
	else if (IsCommandKey(reader, key, KW_death_date))
		ReadDate(reader, m_UnitEnd);
	else if (reader.IsKey(key, "activation_date"))
		ReadDate(reader, m_OrderStart);
	else if (IsCommandKey(reader, key, KW_end_date))
		ReadDate(reader, m_OrderEnd);
	else if (IsCommandKey(reader, key, KW_target))
	{
		// A target that cannot be read becomes the empty id, so nothing half read is kept.
		if (!reader.ReadId(m_Target))
			m_Target = CID();
	}
	else if (IsCommandKey(reader, key, KW_objectives))
	{
		int province = 0;
		if (reader.ReadInt(province))
			m_Objectives.push_back(province);
	}
	else if (IsCommandKey(reader, key, KW_stance))
		ReadNumber(reader, m_Stance);
	else if (IsCommandKey(reader, key, KW_time))
		ReadNumber(reader, m_Time);
	else if (IsCommandKey(reader, key, KW_stop))
		reader.ReadFixedPoint(m_Stop);
	else
		CUnitCommand::ReadToken(reader, key);
}

bool CSetOrderCommand::IsValid() const
{
	// The unit, order type and province are settled before the base test, which needs a unit, and
	// the sender's right to act is tested last by IsUnitValid.
	const CUnit* unit = FindUnit();
	if (unit == nullptr || !IsOrderType(m_OrderType) || FindMapProvince(m_Province) == nullptr)
		return false;
	// A fleet or an air group flies and sails from a base.
	if (!unit->IsArmy() && unit->GetUnitBase() == nullptr)
		return false;
	return IsUnitValid();
}

void CSetOrderCommand::Execute()
{
	// The full check runs again here, because CreateOrder is given the unit, type and province
	// without further tests.
	if (!IsValid())
		return;
	CUnit* unit = FindUnit();
	COrder* order = CreateOrder(unit, m_OrderType, m_Province);
	if (order == nullptr)
		return;
	// The unit's dates are set after the order exists, so a failed CreateOrder leaves them as they
	// were.
	unit->SetStartDate(m_UnitStart);
	unit->SetEndDate(m_UnitEnd);
	order->SetTarget(m_Target);
	// Objectives count only for an air mission over a target area.
	if (CAirOrder* air = dynamic_cast<CAirOrder*>(order); air != nullptr && air->HasTargetArea())
		for (int province : m_Objectives)
			if (CProvince* objective = FindMapProvince(province))
				air->AddTargetProvince(objective);
	order->SetStance(m_Stance);
	order->SetStartDate(m_OrderStart);
	order->SetEndDate(m_OrderEnd);
	order->SetTime(m_Time);
	// Stance 1 with stop 0 asks GetStopLimitFor for the limit of the stance; stop 0.300 passes the
	// first test whatever the stance. With stance 5 and stop 0 neither test holds, and the limit
	// that CreateOrder gave the order stays.
	if (m_Stop > CFixedPoint() || (m_Stance >= COrder::STANCE_AGGRESSIVE && m_Stance <= COrder::STANCE_PASSIVE))
		order->SetStopLimit(GetStopLimitFor(m_Stance, m_Stop));
	// Handed over last, so the unit gets an order whose target, dates and limits are already
	// filled in.
	unit->SetOrder(order);
}

// AI parameters -----------------------------------------------------------------------------------

CSetAIParamCommand::CSetAIParamCommand() : TCommand(nullptr)
{
}

CSetAIParamCommand::CSetAIParamCommand(const CUnit* unit, int target, int stagingProvince)
	: TCommand(unit), m_Target(target), m_StagingProvince(stagingProvince)
{
}

void CSetAIParamCommand::WriteFields(CWriter& writer) const
{
	writer.WriteInt(KW_target, m_Target);
	writer.WriteInt(KW_staging_province, m_StagingProvince);
}

void CSetAIParamCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_target))
		ReadNumber(reader, m_Target);
	else if (IsCommandKey(reader, key, KW_staging_province))
		ReadNumber(reader, m_StagingProvince);
	else
		CUnitCommand::ReadToken(reader, key);
}

void CSetAIParamCommand::Execute()
{
	CUnit* unit = FindUnit();
	// AsArmy gives null for a unit that is no army, so a missing unit and a fleet or air group end
	// the same way: nothing is stored.
	if (CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr)
	{
		army->SetTarget(m_Target);
		army->SetStagingProvince(m_StagingProvince);
	}
}

// Expeditionary forces ----------------------------------------------------------------------------

namespace
{
// Returns the unit home or lends it, moves it to the receiver, then its children the same
// way, each attached again below the unit it was below.
void SendUnit(CUnit& unit, const CCountryTag& receiver)
{
	// Not tested for null here: the caller must pass a receiver that has a country, as Execute
	// makes sure. The recursion passes the same receiver on.
	CCountry* to = receiver.GetCountry();
	unit.DetachFromParent();
	// If GER lends a unit to ITA, GER is stored as the expeditionary owner. Sending it from ITA to
	// GER then matches the receiver, and the mark is cleared instead of a new loan being made.
	if (unit.GetExpeditionaryOwner() == receiver)
		unit.SetExpeditionaryOwner(CCountryTag());
	else
	{
		const CDefines* defines = CDefines::GetInstance();
		unit.SetExpeditionaryDate(defines != nullptr ? defines->GetEndDate() : CKyvDate());
		// The lender is taken from the current owner, so this has to come before the unit is
		// handed to the receiver below.
		unit.SetExpeditionaryOwner(unit.GetOwner());
		if (CCountry* lender = unit.GetOwner().GetCountry())
			lender->AddToSecondUnitList(&unit);
	}
	if (CCountry* from = unit.GetOwner().GetCountry())
		from->RemoveUnit(&unit);
	to->ReceiveUnit(&unit);
	// A copy, because each recursive call starts by detaching the child from this unit, which
	// would change the list during the walk.
	const std::vector<CUnit*> children = unit.GetChildren();
	for (CUnit* child : children)
		if (child != nullptr)
		{
			// The child changes country first and is attached afterwards, when both it and its
			// parent have been received by the same country. Its own children were attached to it
			// inside the call.
			SendUnit(*child, receiver);
			child->AttachAcrossOwners(&unit);
		}
}
}  // namespace

CSendExpeditionCommand::CSendExpeditionCommand() : TCommand(nullptr)
{
}

CSendExpeditionCommand::CSendExpeditionCommand(const CUnit* unit, const CCountryTag& target)
	: TCommand(unit), m_Target(target)
{
}

void CSendExpeditionCommand::WriteFields(CWriter& writer) const
{
	writer.WriteString(KW_target, CString(m_Target.GetTag()));
}

void CSendExpeditionCommand::ReadToken(CReader& reader, int key)
{
	if (IsCommandKey(reader, key, KW_target))
		m_Target = ReadCountry(reader);
	else
		CUnitCommand::ReadToken(reader, key);
}

bool CSendExpeditionCommand::IsValid() const
{
	return !m_Target.IsNull() && m_Target.GetCountry() != nullptr && IsUnitValid();
}

void CSendExpeditionCommand::Execute()
{
	CUnit* unit = FindUnit();
	// The target is tested again because SendUnit uses its country without a check; the sender's
	// right is left to IsValid.
	if (unit == nullptr || m_Target.IsNull() || m_Target.GetCountry() == nullptr)
		return;
	SendUnit(*unit, m_Target);
}

void RegisterOrderCommandPrototypes()
{
	// The keywords are entered before the prototypes are registered, so the command names and
	// their field keys are in the table when a stream is read.
	for (const char* text : {"set_order", "set_ai_param_command", "send_expedition_command", "which", "start_date",
	                         "death_date", "activation_date", "end_date", "target", "objectives", "stance", "time",
	                         "stop", "staging_province"})
		GetOrAddKeywordId(text);
	RegisterCommandPrototype(new CSetOrderCommand());
	RegisterCommandPrototype(new CSetAIParamCommand());
	RegisterCommandPrototype(new CSendExpeditionCommand());
}
