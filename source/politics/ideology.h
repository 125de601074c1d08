#pragma once
// Ideologies, as far as countries need them until the politics subsystem is built: the
// names of "ideologies.txt" with an index (0 the null ideology), and CIdeologyData,
// one fixed-point value per ideology (organisation or popularity of a country).

#include "core/fixedpoint.h"
#include "country/namedregistry.h"
#include "files/persistent.h"

#include <array>
#include <vector>

class CIdeology : public CNamedDefinition
{
public:
	using CNamedDefinition::CNamedDefinition;
	// The ideology's group ("group = left" in its block); empty when it names none, and
	// then the ideology is a group of its own.
	const CString& GetGroup() const { return m_Group; }
	void SetGroup(const CString& group) { m_Group = group; }
	// Both ideologies belong to one group.
	bool IsSameGroup(const CIdeology& other) const
	{
		return this == &other || (!m_Group.IsEmpty() && m_Group == other.m_Group);
	}

private:
	CString m_Group;
};

class CIdeologyDataBase
{
public:
	static CIdeologyDataBase& GetInstance();
	void Load(CReader& reader);
	void Clear() { m_Registry.Clear("no_ideology"); }
	CIdeology* Find(const CString& name) const { return m_Registry.Find(name); }
	CIdeology* FindByKeyword(int keyword) const { return m_Registry.FindByKeyword(keyword); }
	CIdeology& Get(int index) const { return m_Registry.Get(index); }
	CIdeology& GetNull() const { return m_Registry.GetNull(); }
	int GetCount() const { return m_Registry.GetCount(); }

private:
	CNamedRegistry<CIdeology> m_Registry{"no_ideology"};
};

class CIdeologyData : public CPersistent
{
public:
	CFixedPoint GetValue(int ideology) const;
	// Grows the table as needed; negative indexes are ignored.
	void SetValue(int ideology, const CFixedPoint& value);
	void Clear() { m_Values.clear(); }
	// Each value becomes its share of the total, scaled so that they add up to 100
	// (the rounding rest goes to the largest value); nothing changes when the total
	// is 0 or below.
	void Normalize();
	// Every value but the null ideology's (index 0) becomes value x 100 / total, so that
	// they add up to 100.000 but for the truncation; nothing when the total is 0 or below.
	void Rescale();
	// Where changes of the values came from since the month began: five running totals
	// per ideology, by source (0 elections, 1 events, 2 history, 3 spies, 4 the monthly
	// drift). Setting a value through a column adds the new value to the column's total;
	// a negative value changes neither.
	static constexpr int COLUMN_COUNT = 5;
	void SetValue(int ideology, const CFixedPoint& value, int column);
	// The total of one column of an ideology; 0 outside the table.
	CFixedPoint GetColumnSum(int ideology, int column) const;
	// Every column of every ideology back to 0 (the monthly update, after the drift).
	void ClearColumns();
	// The sum of the values of the real ideologies (index 1 on).
	CFixedPoint CalculateTotalSum() const;
	// The last monthly change of each ideology's value.
	CFixedPoint GetLastChange(int ideology) const;
	void SetLastChange(int ideology, const CFixedPoint& change);

	// One statement per ideology with a non-zero value, in ideology order.
	void Write(CWriter& writer) const override;
	// An ideology name sets its value; other keys are reported.
	void ReadToken(CReader& reader, int key) override;

private:
	std::vector<CFixedPoint> m_Values;  // by ideology index
	std::vector<CFixedPoint> m_LastChanges;  // by ideology index
	std::vector<std::array<CFixedPoint, COLUMN_COUNT>> m_Columns;  // by ideology index
};
