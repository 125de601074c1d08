#include "units/leader.h"

#include "files/keywords.h"

#include <cstdlib>
#include <map>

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

// Leaders --------------------------------------------------------------------------------

namespace
{
int LeaderValue(const COpaqueBlock& block, const char* key)
{
	const COpaqueBlock::SToken* value = block.FindValue(GetKeywordId(key));
	return value == nullptr ? 0 : std::atoi(value->m_Text.GetCharPtr());
}
}  // namespace

int CLeader::GetSkill() const
{
	return LeaderValue(*this, "skill");
}

int CLeader::GetRank() const
{
	return LeaderValue(*this, "rank");
}

int CLeader::GetType() const
{
	const SToken* value = FindValue(GetKeywordId("type"));
	if (value == nullptr)
		return 0;
	if (value->m_Text == "sea")
		return 1;
	if (value->m_Text == "air")
		return 2;
	return 0;
}

