/*
 * Reads the four relative modifiers of a sub-unit type and does the arithmetic that merges several
 * sets into one mean. Add sums the sets, and Divide then cuts the sum by their number, so it
 * belongs after the last Add; Scale multiplies a set by a factor. GetText builds one coloured line
 * by handing each value in turn to AppendModifierLine, which skips zeros and places the separators
 * itself.
 */
#include "technology/unitadjuster.h"

#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "text/localisedtext.h"

namespace
{
using PlayerText::Localise;
// x 100 for the percentages, with a 64-bit intermediate.
CFixedPoint Percent(const CFixedPoint& value)
{
	// A raw 50 (0.05) becomes 5000, shown as 5.0; values within the read limit of 10 stay far
	// inside 32 bits.
	return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{value.GetRaw()} * 100));
}
}  // namespace

void CUnitAdjuster::ReadToken(CReader& reader, int key)
{
	// A change of a fraction: at most all of the value taken away (-1), and at most ten
	// times the value added.
	if (reader.IsKey(key, "attack"))
		ReadFixedPointInRange(reader, m_Attack, -1.0, 10.0);
	else if (reader.IsKey(key, "defence"))
		ReadFixedPointInRange(reader, m_Defence, -1.0, 10.0);
	else if (reader.IsKey(key, "movement"))
		ReadFixedPointInRange(reader, m_Movement, -1.0, 10.0);
	else if (reader.IsKey(key, "attrition"))
		ReadFixedPointInRange(reader, m_Attrition, -1.0, 10.0);
	else
	{
		LOG_STREAM(LOG_ERROR) << "unknown key '" << reader.GetKey().GetString() << "' in file " << reader.GetFileName()
		                      << "\n";
		// Passes over the unknown key's value so that reading goes on with the next key.
		reader.SkipBlock();
	}
}

bool CUnitAdjuster::IsZero() const
{
	return m_Attack.GetRaw() == 0 && m_Defence.GetRaw() == 0 && m_Movement.GetRaw() == 0 && m_Attrition.GetRaw() == 0;
}

void CUnitAdjuster::Scale(const CFixedPoint& factor)
{
	m_Attack *= factor;
	m_Defence *= factor;
	m_Movement *= factor;
	m_Attrition *= factor;
}

void CUnitAdjuster::Divide(const CFixedPoint& count)
{
	m_Attack /= count;
	m_Defence /= count;
	m_Movement /= count;
	m_Attrition /= count;
}

void CUnitAdjuster::Add(const CUnitAdjuster& other)
{
	m_Attack += other.m_Attack;
	m_Defence += other.m_Defence;
	m_Movement += other.m_Movement;
	m_Attrition += other.m_Attrition;
}

CString CUnitAdjuster::GetText() const
{
	CString text;
	AppendModifierLine(text, Percent(m_Attack), Localise("UA_ATTACK"), false);
	AppendModifierLine(text, Percent(m_Defence), Localise("UA_DEFENCE"), false);
	AppendModifierLine(text, Percent(m_Movement), Localise("UA_MOVEMENT"), false);
	AppendModifierLine(text, m_Attrition, Localise("UA_ATTRITION"), true);
	return text;
}

void AppendModifierLine(CString& text, const CFixedPoint& value, const CString& label, bool inverted)
{
	if (value.GetRaw() == 0)
		return;
	if (!text.IsEmpty())
		text += ", ";
	text += label;
	text += " ";
	// Only the colour follows the negated value: an attrition of 0.2 turns red but still gets its
	// "+".
	const int32_t shown = inverted ? -value.GetRaw() : value.GetRaw();
	text += shown < 0 ? "\xA7R" : "\xA7G";
	if (value.GetRaw() > 0)
		text += "+";
	text += CString(value, 1);
	text += "%\xA7W";
}
