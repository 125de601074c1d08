#pragma once
// CUnitAdjuster: four relative modifiers that a sub-unit type carries for every terrain
// and for night, forts, river crossings and landings from the sea:
//
//     plains = { attack = 0.10 defence = 0 movement = -0.05 attrition = 0.2 }
//
// Attack, defence and movement apply as factors (1 + value); attrition is subtracted
// from the attrition the terrain itself causes. A unit's combined definition sums the
// adjusters of its sub-units and divides them by their number, so a unit's adjuster is
// the mean of its sub-units'. Adjusters are type data, read once at start-up and never
// written into saves.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "files/persistent.h"

class CUnitAdjuster : public CPersistent
{
public:
	CUnitAdjuster() = default;
	CUnitAdjuster(const CUnitAdjuster&) = default;
	CUnitAdjuster& operator=(const CUnitAdjuster&) = default;

	// "attack", "defence", "movement" and "attrition"; any other key is reported on the
	// Error channel with the file name and skipped, the other values kept.
	void ReadToken(CReader& reader, int key) override;

	CFixedPoint GetAttack() const { return m_Attack; }
	CFixedPoint GetDefence() const { return m_Defence; }
	CFixedPoint GetMovement() const { return m_Movement; }
	CFixedPoint GetAttrition() const { return m_Attrition; }
	void SetAttack(const CFixedPoint& value) { m_Attack = value; }
	void SetDefence(const CFixedPoint& value) { m_Defence = value; }
	void SetMovement(const CFixedPoint& value) { m_Movement = value; }
	void SetAttrition(const CFixedPoint& value) { m_Attrition = value; }
	bool IsZero() const;

	// Each value x factor (thousandths, 64-bit intermediate).
	void Scale(const CFixedPoint& factor);
	// Each value / count; a count of 0 gives -0.001 as every fixed-point quotient by 0.
	void Divide(const CFixedPoint& count);
	void Add(const CUnitAdjuster& other);
	void CopyFrom(const CUnitAdjuster& other) { *this = other; }

	// One coloured part per value that is not 0, joined by ", ": the localised
	// "UA_ATTACK", "UA_DEFENCE" and "UA_MOVEMENT" as percentages, "UA_ATTRITION" as its
	// value with the colours inverted. Empty when every value is 0.
	CString GetText() const;

private:
	CFixedPoint m_Attack;
	CFixedPoint m_Defence;
	CFixedPoint m_Movement;
	CFixedPoint m_Attrition;
};

// Appends ", " (when text is not empty), label, " ", red or green (red when the value,
// negated for inverted, is below 0), "+" for a positive value, the value with one
// decimal cut, "%" and white. A value of 0 appends nothing.
void AppendModifierLine(CString& text, const CFixedPoint& value, const CString& label, bool inverted);
