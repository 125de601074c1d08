/*
 * Keeps one value in thousandths per registered modifier type, sums modifiers into totals, and
 * turns the values into file statements, tooltip texts and rough valuations. Add and AddScaled do
 * their arithmetic at once and also record a component; FormatValueBreakdown later walks these
 * components recursively and asks each source for its value at that moment. AddValue, CopyValues
 * and Scale record nothing, so their effect shows in GetValue but not in the breakdown of a total
 * that has components. The type registry can grow after a modifier is made, so value vectors may
 * differ in length and a missing entry counts as 0.
 */
#include "defs/modifier.h"

#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// (a x b) / 1000 in 64 bits, truncated toward zero, kept in 32 bits.
int32_t MulRaw(int32_t a, int32_t b)
{
	// 1.500 x 0.250 is 1500 x 250 / 1000 = 375, that is 0.375. Both operands are widened first
	// because a 32-bit product would already overflow at 46341 x 46341, about 46.3 squared.
	return static_cast<int32_t>(int64_t{a} * int64_t{b} / 1000);
}

int32_t ClampToInt32(int64_t value)
{
	// Saturates where a plain cast would wrap and could flip the sign of the displayed number.
	return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
	                                                std::numeric_limits<int32_t>::max()));
}

const char* ColourCode(CFixedPoint value, bool positiveIsGood)
{
	if (value == CFixedPoint())
		return "\xA7Y";
	// Good means that the sign agrees with the type's preference: -0.100 of a type where positive
	// is bad compares false with false and gets the "G" code.
	const bool good = (value > CFixedPoint()) == positiveIsGood;
	return good ? "\xA7G" : "\xA7R";
}

// The valuation weights of CalcWeight, raw.
int32_t BaseWeight(int index)
{
	switch (index)
	{
	case MODIFIER_LOCAL_REVOLT_RISK:
	case MODIFIER_GLOBAL_REVOLT_RISK:
		return 750;
	case MODIFIER_MAX_WAR_EXHAUSTION:
		return 1000;
	default:
		return 500;
	}
}
}  // namespace

CModifier::CModifier() : m_Values(static_cast<size_t>(CModifierDefinition::GetCount()))
{
}

CModifier::~CModifier() = default;

bool CModifier::CheckIndex(int index, const char* operation)
{
	if (index >= 0 && index < CModifierDefinition::GetCount())
		return true;
	MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
		<< "CModifier::" << operation << ": no modifier type " << index << "\n";
	return false;
}

// GetValue compares as unsigned, so a negative index also lands here: -1 becomes 4294967295 there.
CFixedPoint CModifier::GetValueBeyondHeld(int index) const
{
	// A type registered after the modifier was made holds 0 here.
	if (index >= 0 && index < CModifierDefinition::GetCount())
		return ValueAt(index);
	CheckIndex(index, "GetValue");
	return CFixedPoint();
}

void CModifier::Clear()
{
	std::fill(m_Values.begin(), m_Values.end(), CFixedPoint());
	m_Components.clear();
}

void CModifier::WriteValues(CWriter& writer) const
{
	// Zeros are left out, and ReadToken touches just the types it meets, so the values read back
	// the same only into a modifier whose entries are still 0. The icon is not written.
	for (int type = 0; type < GetValueCount(); ++type)
		if (const CFixedPoint value = ValueAt(type); value.GetRaw() != 0)
			if (const CModifierDefinition* definition = CModifierDefinition::Find(type))
				writer.WriteFixedPoint(definition->GetKeyword(), value);
}

bool CModifier::HasSameValues(const CModifier& other) const
{
	const size_t count = std::max(m_Values.size(), other.m_Values.size());
	for (size_t i = 0; i < count; ++i)
	{
		const CFixedPoint mine = i < m_Values.size() ? m_Values[i] : CFixedPoint();
		const CFixedPoint theirs = i < other.m_Values.size() ? other.m_Values[i] : CFixedPoint();
		if (mine != theirs)
			return false;
	}
	return true;
}

void CModifier::CopyValues(const CModifier& other)
{
	// The vector takes the other's length too, so it may become shorter; ValueAt then answers 0
	// for the types no longer held.
	m_Values = other.m_Values;
}

void CModifier::Add(const CModifier& other)
{
	// The loop below writes one entry for each of the other's, so this vector must be at least as
	// long; the entries added start at 0.
	if (other.m_Values.size() > m_Values.size())
		m_Values.resize(other.m_Values.size());
	const size_t count = other.m_Values.size();
	for (size_t i = 0; i < count; ++i)
		m_Values[i] += other.m_Values[i];
	m_Components.push_back({&other, CFixedPoint(1)});
}

void CModifier::AddScaled(const CModifier& other, CFixedPoint scale)
{
	if (other.m_Values.size() > m_Values.size())
		m_Values.resize(other.m_Values.size());
	const size_t count = other.m_Values.size();
	const int32_t factor = scale.GetRaw();
	// Each product is truncated before it is added: 0.333 scaled by 0.500 adds 0.166, and 0.001
	// scaled by 0.500 adds nothing.
	for (size_t i = 0; i < count; ++i)
		m_Values[i] += CFixedPoint::FromRaw(MulRaw(other.m_Values[i].GetRaw(), factor));
	m_Components.push_back({&other, scale});
}

void CModifier::AddValue(CFixedPoint value, const CModifierDefinition* definition)
{
	if (definition == nullptr)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "CModifier::AddValue: no modifier type\n";
		return;
	}
	const int index = definition->GetIndex();
	if (!CheckIndex(index, "AddValue"))
		return;
	// The index is registered but may be newer than this modifier; extending to the registry's
	// count makes room for it.
	if (index >= GetValueCount())
		EnsureAllTypes();
	m_Values[static_cast<size_t>(index)] += value;
}

void CModifier::Scale(CFixedPoint factor)
{
	const int32_t raw = factor.GetRaw();
	for (CFixedPoint& value : m_Values)
		value = CFixedPoint::FromRaw(MulRaw(value.GetRaw(), raw));
}

void CModifier::EnsureAllTypes()
{
	// Grows only, so existing entries keep their index and value.
	const size_t count = static_cast<size_t>(CModifierDefinition::GetCount());
	if (m_Values.size() < count)
		m_Values.resize(count);
}

void CModifier::ReadToken(CReader& reader, int key)
{
	if (key == KW_icon)
	{
		// The leading integer of the value; a block is no icon (recorded and skipped).
		if (!reader.HasValue())
			return;
		if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			int ignored = 0;
			reader.ReadInt(ignored);
			return;
		}
		m_Icon = reader.GetValue().GetInt();
		return;
	}

	if (const CModifierDefinition* definition = CModifierDefinition::FindByKeyword(key))
	{
		// Must come before the subscript below, since the keyword may belong to a type registered
		// after this modifier was made.
		EnsureAllTypes();
		reader.ReadFixedPoint(m_Values[static_cast<size_t>(definition->GetIndex())]);
		return;
	}

	MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
		<< "unknown modifier '" << reader.GetKey().GetString() << "' in file " << reader.GetFileName() << "\n";
	reader.SkipBlock();
}

CString CModifier::GetName() const
{
	return CString();
}

CString CModifier::FormatTypeValue(const CModifierDefinition& definition, CFixedPoint value)
{
	CString text(ColourCode(value, definition.IsPositiveGood()));
	if (value > CFixedPoint())
		text += '+';
	if (definition.IsPercent())
	{
		// A raw 125 (0.125) becomes 12500, printed as "+12.5%". The product is formed in 64 bits
		// and clamped, since a hundredfold value can leave the 32-bit range.
		const int64_t percent = int64_t{value.GetRaw()} * 100000 / 1000;
		text += CString(CFixedPoint::FromRaw(ClampToInt32(percent)), 1);
		text += '%';
	}
	else
	{
		text += CString(value, 2);
	}
	text += "\xA7W";
	return text;
}

CString CModifier::GetDescription() const
{
	CString text;
	for (int index = 0; index < GetValueCount(); ++index)
	{
		const CFixedPoint value = m_Values[static_cast<size_t>(index)];
		if (value == CFixedPoint())
			continue;
		const CModifierDefinition* definition = CModifierDefinition::Find(index);
		if (definition == nullptr)
			break;
		if (!text.IsEmpty())
			text += '\n';
		text += definition->GetLocalisedName() + ": " + FormatTypeValue(*definition, value);
	}
	return text;
}

CString CModifier::FormatValue(int index, CFixedPoint factor) const
{
	if (!CheckIndex(index, "FormatValue"))
		return CString();
	const CFixedPoint value = CFixedPoint::FromRaw(MulRaw(ValueAt(index).GetRaw(), factor.GetRaw()));
	// Get's result is used without a null test, which relies on the index having passed CheckIndex
	// above.
	return GetName() + ": " + FormatTypeValue(*CModifierDefinition::Get(index), value);
}

CString CModifier::GetComponentPrefix(const CModifier& component)
{
	return component.GetBreakdownPrefix();
}

// Recurses through the components, so modifiers must not contain each other in a circle.
CString CModifier::FormatValueBreakdown(int index, CFixedPoint factor) const
{
	if (!CheckIndex(index, "FormatValueBreakdown"))
		return CString();
	// The recursion ends at a modifier without components, which prints its own value. The zero
	// test is made before scaling, so 0.001 with a factor of 0.500 still gives a line, showing
	// zero.
	if (m_Components.empty())
		return ValueAt(index) == CFixedPoint() ? CString() : FormatValue(index, factor);

	// One part per component that contributes, separated by single newlines: a
	// component without a value of the type adds neither text nor an empty line.
	CString text;
	for (const SComponent& component : m_Components)
	{
		// Factors multiply on the way down: a source added at 0.200 to a total that was itself
		// added at 0.500 is shown at 0.100.
		const CFixedPoint componentFactor = CFixedPoint::FromRaw(MulRaw(factor.GetRaw(), component.m_Scale.GetRaw()));
		const CString part = component.m_pModifier->FormatValueBreakdown(index, componentFactor).Trim();
		if (part.IsEmpty())
			continue;
		if (!text.IsEmpty())
			text += '\n';
		text += GetComponentPrefix(*component.m_pModifier);
		text += part;
	}
	return text;
}

bool CModifier::IsProvinceModifier() const
{
	return false;
}

CString CModifier::GetBreakdownPrefix() const
{
	return CString();
}

// Only the type and the sign of a value matter, not its size. With factor 0, a negative revolt
// risk and one positive ordinary type give (-750 + 500) / 2 = -125, or -0.125; with factor 2 they
// give (1500 + 1000) / 2 = 1250, or 1.250.
CFixedPoint CModifier::CalcWeight(float factor) const
{
	const int32_t scale = CFixedPoint(factor).GetRaw();
	int64_t sum = 0;
	int64_t count = 0;
	for (int index = 0; index < GetValueCount(); ++index)
	{
		const CFixedPoint value = m_Values[static_cast<size_t>(index)];
		if (value == CFixedPoint())
			continue;
		int32_t weight = BaseWeight(index);
		if (factor > 0.0f)
			weight = MulRaw(weight, scale);
		else if (value < CFixedPoint())
			weight = -weight;
		sum += weight;
		++count;
	}
	// Without a non-zero type there is no mean, and the division below would be by zero.
	if (count == 0)
		return CFixedPoint();
	// The mean: sum x 1000 / (count x 1000) in thousandths.
	return CFixedPoint::FromRaw(static_cast<int32_t>(sum * 1000 / (count * 1000)));
}

CFixedPoint CModifier::CalcCost() const
{
	uint32_t cost = 0;  // raw thousandths, wrapping like the 32-bit sums of fixed point
	for (int index = 0; index < GetValueCount(); ++index)
	{
		const int32_t value = m_Values[static_cast<size_t>(index)].GetRaw();
		if (value == 0)
			continue;
		switch (index)
		{
		case MODIFIER_LOCAL_REVOLT_RISK:
		case MODIFIER_GLOBAL_REVOLT_RISK:
			// A flat 0.500 for any non-zero revolt risk, whatever its size or sign.
			cost += 500;
			break;
		case MODIFIER_LOCAL_MANPOWER:
		case MODIFIER_LOCAL_MANPOWER_MODIFIER:
		case MODIFIER_GLOBAL_MANPOWER_MODIFIER:
		case MODIFIER_ATTRITION:
		case MODIFIER_WAR_EXHAUSTION:
		case MODIFIER_MAX_WAR_EXHAUSTION:
		case MODIFIER_FORT_LEVEL:
			// Counted as it stands; a negative value wraps in the unsigned sum and so lowers the
			// cost.
			cost += static_cast<uint32_t>(value);
			break;
		default:
		{
			const CModifierDefinition* definition = CModifierDefinition::Find(index);
			const bool percent = definition != nullptr && definition->IsPercent();
			// Other types count twentyfold, percentages with the sign turned: a plain 0.500 adds
			// 10.000, while a percentage of 0.050 takes off 1.000.
			const int64_t signedValue = percent ? -int64_t{value} : int64_t{value};
			cost += static_cast<uint32_t>(signedValue * 20000 / 1000);
			break;
		}
		}
	}
	return CFixedPoint::FromRaw(static_cast<int32_t>(cost));
}
