// What a country knows and is learning.

#include "country/countrytechnology.h"

#include "technology/technologystatus.h"

// Both are defined here, where CTechnologyStatus is complete: the header only forward-declares it,
// and unique_ptr needs the full type to delete it.
CCountryTechnology::CCountryTechnology() = default;
CCountryTechnology::~CCountryTechnology() = default;

void CCountryTechnology::Create(CCountry* country, int categories)
{
	m_Status = std::make_unique<CTechnologyStatus>(country);
	// assign replaces earlier contents, so a second call starts the categories afresh; with 5
	// categories the valid indexes are 0 to 4.
	m_CategorySkills.assign(static_cast<size_t>(categories), CFixedPoint());
	m_CategoryLicensors.assign(static_cast<size_t>(categories), CCountryTag());
	m_CategoryDecay.assign(static_cast<size_t>(categories), 0);
}

void CCountryTechnology::AddResearch(int technology)
{
	// A technology already listed keeps its place in the order.
	if (technology <= 0 || m_Research.Find(technology) != nullptr)
		return;
	m_Research.AddTail(technology);
}

void CCountryTechnology::KeepStartResearch()
{
	// Emptied first, since AddTail would otherwise append to the previous start list.
	m_StartResearch.RemoveAll();
	for (int technology : m_Research)
		m_StartResearch.AddTail(technology);
}

CFixedPoint CCountryTechnology::GetCategorySkill(int category) const
{
	if (category < 0 || category >= static_cast<int>(m_CategorySkills.size()))
		return CFixedPoint();
	return m_CategorySkills[static_cast<size_t>(category)];
}

void CCountryTechnology::SetCategorySkill(int category, const CFixedPoint& value)
{
	if (category >= 0 && category < static_cast<int>(m_CategorySkills.size()))
		m_CategorySkills[static_cast<size_t>(category)] = value;
}

void CCountryTechnology::ClearCategorySkills()
{
	for (CFixedPoint& skill : m_CategorySkills)
		skill = CFixedPoint();
}

const CCountryTag& CCountryTechnology::GetLicensor(int category) const
{
	// Static because the result is a reference, which must stay valid after the call returns.
	static const CCountryTag none;
	if (!IsCategory(category))
		return none;
	return m_CategoryLicensors[static_cast<size_t>(category)];
}

void CCountryTechnology::ClearCategoryDecay()
{
	for (int& decay : m_CategoryDecay)
		decay = 0;
}
