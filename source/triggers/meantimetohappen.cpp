#include "triggers/meantimetohappen.h"

#include "core/floatmath.h"
#include "core/leadingint.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "triggers/leaflines.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// A day count: the leading integer of the value's text ("1.5" gives 1, a word 0). A
// block is no count: recorded as malformed, skipped, and false.
bool ReadDayCount(CReader& reader, int64_t& number)
{
	if (!reader.HasValue())
		return false;
	if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
	{
		int ignored = 0;
		reader.ReadInt(ignored);
		return false;
	}
	// A count beyond the range of an int reads as the nearest end of that range.
	number = LeadingInt32(reader.GetValue().GetText());
	return true;
}

int32_t Saturate(int64_t value)
{
	return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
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
	int64_t number = 0;
	switch (key)
	{
	case KW_days:
	case KW_factor:
		if (ReadDayCount(reader, number))
			_nBase = Saturate(number);
		return;
	case KW_months:
		if (ReadDayCount(reader, number))
			_nBase = Saturate(number * 30);
		return;
	case KW_years:
		if (ReadDayCount(reader, number))
			_nBase = Saturate(number * 365);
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
	int32_t value = Saturate(int64_t{_nBase} * 1000);
	for (const CMTTHModifier* modifier : _Modifiers)
		if (modifier->Evaluate(scope))
			value = Saturate(int64_t{value} * modifier->_vFactor.GetRaw() / 1000);
	return CFixedPoint::FromRaw(value);
}

float CMeanTimeToHappen::GetHappenChance(CEventScope& scope, int days) const
{
	float mean = static_cast<float>(_nBase);
	for (const CMTTHModifier* modifier : _Modifiers)
		if (modifier->Evaluate(scope))
		{
			const float factor = static_cast<float>(modifier->_vFactor.GetRaw() / 1000.0);
			mean = mean * factor;
		}
	if (!(mean > 0.0f))
		return 1.0f;
	// No time, no chance. Also keeps a certain day (ln 0 is minus infinity) times 0 days
	// from giving a NaN, and a negative count from giving a chance below 0.
	if (days <= 0)
		return 0.0f;
	const float lnHalf = FloatLn(0.5f);
	const float quotient = lnHalf / mean;
	const float daily = FloatExp(quotient);
	const float chance = 1.0f - daily;
	const float stay = 1.0f - chance;
	const float lnStay = FloatLn(stay);
	const float product = lnStay * static_cast<float>(days);
	const float staysAll = FloatExp(product);
	return 1.0f - staysAll;
}

void CAIMTTHChance::ReadToken(CReader& reader, int key)
{
	if (key == KW_factor)
	{
		reader.ReadFloat(_fFactor);
		return;
	}
	CMeanTimeToHappen::ReadToken(reader, key);
}

float CAIMTTHChance::GetChance(CEventScope& scope) const
{
	const float days = static_cast<float>(GetMeanTime(scope).GetRaw() / 1000.0);
	return days * _fFactor;
}
