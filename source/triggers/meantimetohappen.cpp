#include "triggers/meantimetohappen.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "log/logstream.h"

#include <cstdlib>

namespace
{
// A day count: the leading integer of the value's text ("1.5" gives 1, a word 0). A
// block is no count: recorded as malformed, skipped, and false.
bool ReadDayCount(CReader& reader, int32_t& number)
{
	if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
	{
		int ignored = 0;
		reader.ReadInt(ignored);
		return false;
	}
	number = static_cast<int32_t>(std::atoi(reader.GetValue().GetText()));
	return true;
}
}  // namespace

void CMTTHModifier::ReadToken(CReader& reader, int key)
{
	if (key == KW_factor)
	{
		reader.ReadFixedPoint(_vFactor);
		return;
	}
	CAndTrigger::ReadToken(reader, key);
}

CMeanTimeToHappen::CMeanTimeToHappen() = default;

CMeanTimeToHappen::~CMeanTimeToHappen()
{
	for (CMTTHModifier* modifier : _Modifiers)
		delete modifier;
	_Modifiers.RemoveAll();
}

void CMeanTimeToHappen::ReadToken(CReader& reader, int key)
{
	int32_t number = 0;
	switch (key)
	{
	case KW_days:
	case KW_factor:
		if (ReadDayCount(reader, number))
			_nBase = number;
		return;
	case KW_months:
		if (ReadDayCount(reader, number))
			_nBase = static_cast<int32_t>(static_cast<uint32_t>(number) * 30u);
		return;
	case KW_years:
		if (ReadDayCount(reader, number))
			_nBase = static_cast<int32_t>(static_cast<uint32_t>(number) * 365u);
		return;
	case KW_modifier:
	{
		auto* modifier = new CMTTHModifier;
		_Modifiers.AddTail(modifier);
		reader.ReadObject(*modifier);
		return;
	}
	default:
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
			<< "unknown command '" << reader.GetKey().GetString() << "' for MTTH in file " << reader.GetFileName()
			<< " - line " << reader.GetLineNumber() << "\n";
		reader.SkipBlock();
		return;
	}
}

CFixedPoint CMeanTimeToHappen::GetMeanTime(CEventScope& scope) const
{
	int32_t value = static_cast<int32_t>(static_cast<uint32_t>(_nBase) * 1000u);
	for (const CMTTHModifier* modifier : _Modifiers)
		if (modifier->Evaluate(scope))
			value = static_cast<int32_t>(int64_t{value} * modifier->_vFactor.GetRaw() / 1000);
	return CFixedPoint::FromRaw(value);
}
