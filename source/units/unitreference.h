#pragma once
// CUnitReference: a unit named by its id, as orders, commands, combats and saves keep it.
// The unit is found again through the id registry on every Get, so a reference to a
// unit that has been deleted answers null rather than a stale pointer, and an id that
// names another kind of object (sub-units share the unit id type) is not taken for a
// unit. The unit's name is kept for texts about a unit that is gone.
//
//     unit = { id = 1234 type = 41 }

#include "core/id.h"
#include "core/string.h"
#include "files/persistent.h"

class CReader;
class CUnit;
class CWriter;

class CUnitReference : public CPersistent
{
public:
	CUnitReference() = default;
	explicit CUnitReference(const CUnit* unit) { Set(unit); }

	// Names the unit (null: none).
	void Set(const CUnit* unit);
	void Clear();
	// The unit registered under the id, when it is a unit; null otherwise.
	CUnit* Get() const;
	const CID& GetId() const { return m_Id; }
	// The name the unit had when it was set.
	const CString& GetName() const { return m_Name; }
	bool IsNull() const { return m_Id.IsNull(); }

	// Names the unit by its id alone (the name is taken when the unit exists).
	void SetId(const CID& id);

	// Written as the id block ({ id = N type = T }); ReadUnitReference reads it.
	void WriteBlock(CWriter& writer) const override;

private:
	CID m_Id;
	CString m_Name;
};

// Reads the value of the current statement, an id block, into the reference; false
// (with the reader's error) when the value is no id block.
bool ReadUnitReference(CReader& reader, CUnitReference& reference);

class CSubUnit;

// CSubUnitReference: a sub-unit named by its id, found again through the id registry on
// every Get; an id that names a unit or any other object answers null.
//
//     sub_unit = { id = 1235 type = 41 }
class CSubUnitReference
{
public:
	CSubUnitReference() = default;
	explicit CSubUnitReference(const CSubUnit* subUnit) { Set(subUnit); }
	void Set(const CSubUnit* subUnit);
	// The sub-unit registered under the id, when it is a sub-unit; null otherwise.
	CSubUnit* Get() const;
	const CID& GetId() const { return m_Id; }
	const CString& GetName() const { return m_Name; }
	void SetId(const CID& id, const CString& name)
	{
		m_Id = id;
		m_Name = name;
	}

private:
	CID m_Id;
	CString m_Name;
};
