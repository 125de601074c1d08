/*
 * Carries a province id and a new owner through the command stream and applies them to the running
 * game. A default-made prototype is registered for the factory, ReadToken fills in the fields,
 * IsValid decides whether the command may run, and Execute changes the province.
 */
#include "commands/conquercommand.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "map/province.h"

#include <cstdlib>
#include <string>

CConquerProvinceCommand::CConquerProvinceCommand() : TCommand()
{
}

CConquerProvinceCommand::CConquerProvinceCommand(int province, const CCountryTag& owner)
	: TCommand(), m_Province(province), m_Owner(owner)
{
}

void CConquerProvinceCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteInt(GetOrAddKeywordId("province"), m_Province);
	writer.WriteString(GetOrAddKeywordId("owner"), CString(m_Owner.GetTag()));
}

void CConquerProvinceCommand::ReadToken(CReader& reader, int key)
{
	// By text too: from another machine a key may come as a string.
	if (reader.IsKey(key, "owner"))
	{
		CString text;
		if (reader.ReadString(text))
			m_Owner = CCountryDataBase::GetInstance().FindTag(text);
	}
	else if (reader.IsKey(key, "province"))
	{
		CString text;
		if (reader.ReadString(text))
		{
			// "12" gives 12, while "abc" and "-3" give 0, which IsValid refuses. The upper bound
			// is strict because strtol answers an overflow with the largest long, which is
			// 0x7FFFFFFF where long has 32 bits; that too becomes 0.
			const long value = std::strtol(text.GetStdString().c_str(), nullptr, 10);
			m_Province = value > 0 && value < 0x7FFFFFFF ? static_cast<int>(value) : 0;
		}
	}
	else
		CCommand::ReadToken(reader, key);
}

bool CConquerProvinceCommand::IsValid() const
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (m_Owner.IsNull() || !state)
		return false;
	// With 100 slots the ids 1 to 99 are in range, and a slot without a province is still refused.
	if (m_Province < 1 || m_Province >= state->GetProvinceSlotCount() || !state->GetProvince(m_Province))
		return false;
	// Stamped by a host: only the host may have sent it.
	if (GetSenderMachine() >= 0 && GetSenderMachine() != state->GetHostMachineId())
	{
		LOG_STREAM(LOG_ERROR) << "Command conquercommand refused: machine " << GetSenderMachine()
		                      << " is not the host\n";
		return false;
	}
	return true;
}

void CConquerProvinceCommand::Execute()
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	CProvince* province = state ? state->GetProvince(m_Province) : nullptr;
	// Asked again here so that a call without IsValid changes nothing.
	if (!province || m_Owner.IsNull())
		return;
	province->SetOwnerAndController(m_Owner, state->GetCurrentDate(), true, true, false);
}

void RegisterConquerCommandPrototype()
{
	GetOrAddKeywordId("owner");
	GetOrAddKeywordId("province");
	// The registry keeps this object until DeleteCommandPrototypes deletes it.
	RegisterCommandPrototype(new CConquerProvinceCommand());
}
