#pragma once
// CModifier: one fixed-point value per modifier type (defs/modifierdefinition.h). Many
// definition objects are modifiers (static, event and triggered modifiers, governments,
// laws, ministers, traits ...); countries and provinces keep a total that they rebuild
// by adding up the modifiers that apply to them, and ask it for one type's value
// wherever a rule depends on it. A total also remembers what was added into it, so
// that a tooltip can show where a value comes from (FormatValueBreakdown).
//
// Building a total (allocation-free once the total has seen its largest rebuild):
//
//     total.Clear();
//     total.Add(*staticModifiers.GetWar());                  // as it is
//     total.AddScaled(*staticModifiers.GetDissent(), dissent); // times a factor
//     total.AddValue(CFixedPoint(2), CModifierDefinition::Get(MODIFIER_LOCAL_IC));
//
// Ownership: a total keeps plain pointers to the modifiers added into it and owns none
// of them. Add and AddScaled therefore take only modifiers that live at least until the
// total's next Clear: definition modifiers of the databases, or modifiers owned by the
// total's own owner. A scaled contribution is added with AddScaled, which remembers the
// factor beside the pointer, never as a scaled temporary copy (adding a temporary is
// refused at compile time).
//
// Values are read as "key = number" statements of the modifier's block, one per type
// keyword, plus "icon"; a key that is no type is logged as "unknown modifier '...'" and
// its value, block and all, is skipped.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "files/persistent.h"

#include <vector>

class CModifierDefinition;

class CModifier : public CPersistent
{
public:
	// One component of a total: the modifier added and the factor it was added with
	// (1.000 for Add).
	struct SComponent
	{
		const CModifier* m_pModifier;
		CFixedPoint m_Scale;
	};

	// Every registered type with the value 0, no components, icon 0.
	CModifier();
	CModifier(const CModifier& other) = default;
	CModifier& operator=(const CModifier& other) = default;
	~CModifier() override;

	// The value of a type. An index outside the registry is reported (scripts reach
	// this) and answers 0. Inline for the values the modifier holds (every registered
	// type but those registered after it was made): units and provinces read them hourly.
	CFixedPoint GetValue(int index) const
	{
		if (static_cast<unsigned>(index) < static_cast<unsigned>(m_Values.size())) [[likely]]
			return m_Values[static_cast<size_t>(index)];
		return GetValueBeyondHeld(index);
	}
	// The same for an index the caller has checked against CModifierDefinition::GetCount()
	// (a walk that reads a few types of many modifiers checks once).
	CFixedPoint GetRegisteredValue(int index) const { return ValueAt(index); }
	int GetIcon() const { return m_Icon; }
	// Number of value entries (GetCount() of the registry when the modifier was made or
	// last extended).
	int GetValueCount() const { return static_cast<int>(m_Values.size()); }
	const std::vector<SComponent>& GetComponents() const { return m_Components; }
	// Asks the processor early for the first values (the province types come first), for
	// walks over many totals that would otherwise wait on each one in turn.
	void PrefetchValues() const
	{
		if (!m_Values.empty())
			__builtin_prefetch(m_Values.data());
	}

	// Every value 0 and no components; keeps the storage for the next rebuild.
	void Clear();
	// Whether every value equals the other modifier's (a type one of them does not hold
	// counts as 0); the components do not count.
	bool HasSameValues(const CModifier& other) const;
	// Copies every value of the other modifier; the components stay as they are.
	void CopyValues(const CModifier& other);
	// Adds every value of the other modifier to this one's and remembers it as a
	// component.
	void Add(const CModifier& other);
	void Add(const CModifier&& other) = delete;
	// Adds (v x scale) / 1000 of each value v of the other modifier, truncated toward
	// zero, and remembers it with its scale: what CopyValues, Scale and Add of a copy
	// would give, without the copy.
	void AddScaled(const CModifier& other, CFixedPoint scale);
	void AddScaled(const CModifier&& other, CFixedPoint scale) = delete;
	// Adds a value to the entry of the definition's type. A null definition or one
	// outside the registry is reported and changes nothing.
	void AddValue(CFixedPoint value, const CModifierDefinition* definition);
	// Sets every value v to (v x factor) / 1000, the product in 64 bits, truncated toward
	// zero.
	void Scale(CFixedPoint factor);
	// Appends a 0 entry for every type registered after the modifier was made.
	void EnsureAllTypes();

	// Every non-zero value as a "type keyword = value" statement, in type order: what
	// ReadToken reads back.
	void WriteValues(CWriter& writer) const;
	// CPersistent: "icon" or one type keyword per statement.
	void ReadToken(CReader& reader, int key) override;

	// The name shown before values; empty for a plain modifier.
	virtual CString GetName() const;
	// Every non-zero value as a line "name: value", in type order, joined by "\n".
	virtual CString GetDescription() const;
	// GetName() + ": " + the coloured value of one type times factor / 1000.
	virtual CString FormatValue(int index, CFixedPoint factor) const;
	// One type's value broken down by component, one line per contributing component
	// (a province modifier's lines prefixed with the province's name).
	virtual CString FormatValueBreakdown(int index, CFixedPoint factor) const;
	virtual bool IsProvinceModifier() const;
	// What a breakdown of a larger total puts before this modifier's lines: a province
	// modifier's province name and ": "; empty for every other modifier.
	virtual CString GetBreakdownPrefix() const;
	// The mean weight of the non-zero types, for choosing between options that carry
	// modifiers; a positive factor scales every weight, otherwise negative values count
	// negatively.
	virtual CFixedPoint CalcWeight(float factor) const;
	// A rough cost of the modifier's values.
	virtual CFixedPoint CalcCost() const;

	// The coloured text of a value of the type: colour code, "+" for positive values,
	// the number (a percentage with one decimal or a number with two), then "§W".
	static CString FormatTypeValue(const CModifierDefinition& definition, CFixedPoint value);

private:
	// GetValue for an index at or beyond the held values.
	CFixedPoint GetValueBeyondHeld(int index) const;
	// The value of an index known to be registered; 0 past the vector's end.
	CFixedPoint ValueAt(int index) const
	{
		return index < GetValueCount() ? m_Values[static_cast<size_t>(index)] : CFixedPoint();
	}
	// False, with a report, for an index outside the registry.
	static bool CheckIndex(int index, const char* operation);
	// The province name prefix of a component's breakdown lines; empty when none.
	static CString GetComponentPrefix(const CModifier& component);

	std::vector<SComponent> m_Components;  // not owned
	std::vector<CFixedPoint> m_Values;     // entry i belongs to definition i
	int m_Icon = 0;
};
