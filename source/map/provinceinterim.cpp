// Day and night, latitude, infrastructure and presence of a province: the least that the
// clock-driven updates read, until the province's supply and night queries replace this
// file.
#include "map/province.h"

#include "defs/modifierdefinition.h"
#include "map/map.h"
#include "map/provincetemplate.h"

#include <algorithm>

namespace
{
int s_CurrentHour = 0;
int s_CurrentMonth = 0;
}  // namespace

void CProvince::SetCurrentTime(int hour, int month)
{
	s_CurrentHour = hour;
	s_CurrentMonth = month;
}

int CProvince::GetCurrentHour()
{
	return s_CurrentHour;
}

int CProvince::GetCurrentMonth()
{
	return s_CurrentMonth;
}

CFixedPoint CProvince::GetInfrastructure() const
{
	const CFixedPoint value = GetLocalModifierValue(MODIFIER_INFRASTRUCTURE) *
	                          (CFixedPoint(1) + GetLocalModifierValue(MODIFIER_LOCAL_INFRASTRUCTURE) +
	                           GetLocalModifierValue(MODIFIER_GLOBAL_INFRASTRUCTURE));
	return std::clamp(value, CFixedPoint::FromRaw(10), CFixedPoint(1));
}

CFixedPoint CProvince::GetFriendlyPresence() const
{
	// No unit stands in a province yet.
	return CFixedPoint();
}

CFixedPoint CProvince::UpdateLatitude()
{
	const CMap* map = CMap::GetInstance();
	const int half = map ? map->GetHeight() / 2 : 0;
	const int above = m_pTemplate ? std::max(m_pTemplate->GetReferencePosition().y - half, 0) : 0;
	m_Latitude = CFixedPoint(above) / CFixedPoint(half);
	return m_Latitude;
}

bool CProvince::IsNight() const
{
	static const int FACTORS[12] = {-6000, -3000, 0, 3000, 6000, 12000, 6000, 3000, 0, -3000, -6000, -12000};
	const bool north = m_pTemplate && m_pTemplate->IsInNorthernHalf();
	const int month = north ? s_CurrentMonth : (s_CurrentMonth + 6) % 12;
	const CFixedPoint length = m_Latitude * CFixedPoint::FromRaw(FACTORS[month]);
	const int half = (length / CFixedPoint(2)).GetRaw() / 1000 + 6;
	const CMap* map = CMap::GetInstance();
	const int width = map && map->GetWidth() > 0 ? map->GetWidth() : 1;
	const int x = m_pTemplate ? m_pTemplate->GetUnitPosition().x : 0;
	const int local = (x * 24 / width + 12 + s_CurrentHour) % 24;
	return local < 12 - half || local > 12 + half;
}
