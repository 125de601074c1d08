/*
 * Refers to units and sub-units by id with a copied name instead of a pointer, so each Get looks
 * the object up afresh.
 */
#include "units/unitreference.h"

#include "files/reader.h"
#include "files/writer.h"
#include "units/subunit.h"
#include "units/unit.h"

void CUnitReference::Set(const CUnit* unit)
{
	if (unit == nullptr)
	{
		Clear();
		return;
	}
	m_Id = unit->GetId();
	m_Name = unit->GetName();
}

void CUnitReference::Clear()
{
	m_Id = CID();
	m_Name = CString();
}

CUnit* CUnitReference::Get() const
{
	if (m_Id.IsNull())
		return nullptr;
	CUnit* unit = dynamic_cast<CUnit*>(FindObjectById(m_Id));
	// A unit awaiting deployment counts as absent, as does an object of another type.
	return unit != nullptr && !unit->IsAwaitingDeployment() ? unit : nullptr;
}

void CUnitReference::WriteBlock(CWriter& writer) const
{
	writer.WriteIdBlock(m_Id);
}

void CUnitReference::SetId(const CID& id)
{
	m_Id = id;
	// The id is kept even when no unit is found; the name then stays empty until the reference is
	// set again.
	const CUnit* unit = Get();
	m_Name = unit != nullptr ? unit->GetName() : CString();
}

bool ReadUnitReference(CReader& reader, CUnitReference& reference)
{
	CID id;
	// A failed read leaves the reference as it was.
	if (!reader.ReadId(id))
		return false;
	reference.SetId(id);
	return true;
}

void CSubUnitReference::Set(const CSubUnit* subUnit)
{
	m_Id = subUnit != nullptr ? subUnit->GetId() : CID();
	m_Name = subUnit != nullptr ? subUnit->GetName() : CString();
}

CSubUnit* CSubUnitReference::Get() const
{
	if (m_Id.IsNull())
		return nullptr;
	return dynamic_cast<CSubUnit*>(FindObjectById(m_Id));
}
