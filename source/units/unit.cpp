#include "units/unit.h"

#include "files/keywords.h"

#include <map>

int CUnit::GetLocation() const
{
	const SToken* value = FindValue(GetKeywordId("location"));
	return value == nullptr ? 0 : std::atoi(value->m_Text.GetCharPtr());
}

bool CUnit::IsUnitKeyword(int keyword)
{
	for (const char* text : {"theatre", "armygroup", "army", "corps", "division", "navy", "air"})
		if (GetKeywordId(text) == keyword)
			return true;
	return false;
}

bool CUnit::IsArmy() const
{
	return IsUnitKeyword(m_Keyword) && !IsNavy() && !IsAir();
}

bool CUnit::IsNavy() const
{
	return m_Keyword == GetKeywordId("navy");
}

bool CUnit::IsAir() const
{
	return m_Keyword == GetKeywordId("air");
}

bool CUnit::IsOnStrikeMission() const
{
	return m_Mission != EUnitMission::NONE && m_Mission != EUnitMission::OTHER;
}

namespace
{
std::map<unsigned, CLeader*>& Leaders()
{
	// Made once and never destroyed: countries are destroyed at exit after function
	// statics made later than the country database, and their ministers and leaders
	// still unregister themselves then.
	static auto* leaders = new std::map<unsigned, CLeader*>();
	return *leaders;
}
}  // namespace

CLeader::CLeader(unsigned id) : m_Id(id)
{
	Leaders()[id] = this;
}

CLeader::~CLeader()
{
	auto it = Leaders().find(m_Id);
	if (it != Leaders().end() && it->second == this)
		Leaders().erase(it);
}

CLeader* CLeader::Find(unsigned id)
{
	const auto it = Leaders().find(id);
	return it == Leaders().end() ? nullptr : it->second;
}
