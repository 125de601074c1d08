#pragma once
// CDivisionTemplate: a named recipe for a division, the ordered list of the sub-unit
// types (brigades) it is made of. A country keeps its templates in an indexed list; the
// division designer changes one through CChangeTemplateCommand.
//
// Block form, the name being the key the caller writes (the name is not part of the
// block): the keys of the sub-unit types in order, separated by blanks.
//
//     "Infanterie-Division" = { infantry_brigade infantry_brigade artillery_brigade }
//
// Reading takes every token up to "}" (or the end of the input), looks its text up in
// the sub-unit database and appends the types found in order; an unknown key is dropped
// without a report.

#include "core/string.h"
#include "files/persistent.h"

#include <vector>

class CSubUnitDefinition;

class CDivisionTemplate : public CPersistent
{
public:
	CDivisionTemplate() = default;
	explicit CDivisionTemplate(const CString& name) : m_Name(name) {}

	const CString& GetName() const { return m_Name; }
	void SetName(const CString& name) { m_Name = name; }
	const std::vector<const CSubUnitDefinition*>& GetSubUnits() const { return m_SubUnits; }
	void AddSubUnit(const CSubUnitDefinition* type) { m_SubUnits.push_back(type); }
	bool IsEmpty() const { return m_SubUnits.empty(); }

	// Takes the other's name when it is longer than one character (a read template
	// carries none) and replaces the list with a copy of the other's.
	void CopyFrom(const CDivisionTemplate& other);

	void ReadBlock(CReader& reader) override;
	void Write(CWriter& writer) const override;

	friend bool operator==(const CDivisionTemplate& a, const CDivisionTemplate& b)
	{
		return a.m_Name == b.m_Name && a.m_SubUnits == b.m_SubUnits;
	}

private:
	CString m_Name;
	std::vector<const CSubUnitDefinition*> m_SubUnits;
};
