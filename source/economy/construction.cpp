/*
 * Answers questions about a queued construction by searching its kept block on every call, so
 * nothing is cached.
 */
#include "economy/construction.h"

#include "files/token.h"
#include "map/building.h"

#include <cstdlib>

int CBuildingConstruction::GetProvince() const
{
	// Text that isn't a number gives 0 as well, the same as no location.
	const SToken* value = FindValue(GetKeywordId("location"));
	return value == nullptr ? 0 : std::atoi(value->m_Text.GetCharPtr());
}

int CBuildingConstruction::GetBuilding() const
{
	const SToken* value = FindValue(GetKeywordId("building"));
	if (value == nullptr)
		return -1;
	const CBuilding* building = CBuildingDataBase::GetInstance().FindBuilding(value->m_Text);
	return building == nullptr ? -1 : building->GetIndex();
}

CFixedPoint CConstruction::GetCost() const
{
	static const CString key("cost");
	const SToken* value = FindNamedValue(key);
	if (value == nullptr)
		return CFixedPoint();
	// The fixed-point conversion belongs to CToken, so the stored id and text are copied into one.
	CToken token;
	token.Set(value->m_Id, value->m_Text);
	return token.GetFixedPoint();
}
