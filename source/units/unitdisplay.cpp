// What a unit shows of itself on the map: the number and the label of its counter, and
// its name fitted to a field. The texts read the unit and the local player's view of it
// (the visibility level); they change nothing of the game.

#include "units/unitdisplay.h"

#include "core/fixedpoint.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <cstdio>

CString FormatGroupedNumber(int64_t number)
{
	char text[32];
	if (number < 1000)
		std::snprintf(text, sizeof text, "%lld", static_cast<long long>(number));
	else
		std::snprintf(text, sizeof text, "%lld,%03lld", static_cast<long long>(number / 1000),
		              static_cast<long long>(number % 1000));
	return CString(text);
}

CString FormatAbbreviatedNumber(const CFixedPoint& strength)
{
	// Strength in thousandths times 100 men: a tenth of the raw value, exact.
	const int64_t men = strength.GetRaw() / 10;
	char text[32];
	if (men >= 2000000)
	{
		// The strength over 10,000 in thousandths, printed with two decimals cut.
		const int64_t value = strength.GetRaw() / 10000;
		std::snprintf(text, sizeof text, "%lld.%02lldM", static_cast<long long>(value / 1000),
		              static_cast<long long>(value % 1000 / 10));
		return CString(text);
	}
	if (men >= 100000)
	{
		std::snprintf(text, sizeof text, "%lldK", static_cast<long long>(men / 1000));
		return CString(text);
	}
	return FormatGroupedNumber(men);
}

// Names --------------------------------------------------------------------------------

CString CUnit::GetShortName(int length) const
{
	const CString name = GetName();
	if (length > 2 && length < name.GetLength())
		return name.Mid(0, length - 3) + "...";
	return name;
}

// The counter ------------------------------------------------------------------------------

void CUnit::RefreshCounterLabel()
{
	CString label;
	if (GetVisibilityLevel() <= 4)
		label = CString("???");
	else if (CSettings::GetInstance().GetMapRenderingOptions().GetShowUnitNames())
		label = GetName();
	else if (m_pLeader != nullptr && m_pLeader->IsValid())
		label = m_pLeader->GetName();
	m_Display.SetCounterLabel(label);
}

CString CUnit::GetCounterText() const
{
	return FormatGroupedNumber(GetSubUnitCount());
}

CString CArmy::GetCounterText() const
{
	// Brigades count their men (a hundred per point of strength), other sub-units their
	// strength, each cut to a whole number.
	int64_t men = 0;
	for (const CSubUnit* subUnit : *this)
		if (subUnit != nullptr)
			men += subUnit->IsRegiment() ? subUnit->GetStrength().GetRaw() / 10 : subUnit->GetStrength().GetTruncated();
	const CString number = FormatGroupedNumber(men);
	return GetEntryStrengthRatio() < GetRequiredStrengthRatio() ? CString("\xA7R") + number : number;
}

CString CNavy::GetCounterText() const
{
	return CUnit::GetCounterText();
}

CString CAir::GetCounterText() const
{
	return CUnit::GetCounterText();
}
