#include "diplomacy/diplomacystatus.h"

#include "files/keywords.h"
#include "files/token.h"
#include "politics/occupationpolicy.h"

namespace
{
const char* const OCCUPATION_POLICY_KEY = "occupation_policy";
}  // namespace

void CDiplomacyStatus::Reset()
{
	COpaqueBlock::operator=(m_Start);
	UpdateFlags();
}

void CDiplomacyStatus::ReadBlock(CReader& reader)
{
	COpaqueBlock::ReadBlock(reader);
	UpdateFlags();
}

void CDiplomacyStatus::UpdateFlags()
{
	struct SFlagKey
	{
		unsigned m_Flag;
		const char* m_Key;
	};
	static const SFlagKey FLAG_KEYS[] = {
		{FLAG_WAR, "war"},
		{FLAG_LIMITED_WAR, "limited_war"},
		{FLAG_ALLIANCE, "alliance"},
		{FLAG_WAR_TOGETHER, "war_together"},
		{FLAG_MILITARY_ACCESS, "military_access"},
		{FLAG_GUARANTEE, "guarantee"},
		{FLAG_OVERLORD, "overlord"},
		{FLAG_VASSAL, "vassal"},
		{FLAG_NAP, "nap"},
	};
	m_Flags = 0;
	if (IsEmpty())
	{
		m_Threat = CFixedPoint();
		return;
	}
	for (const SFlagKey& entry : FLAG_KEYS)
		if (IsSet(entry.m_Key))
			m_Flags |= entry.m_Flag;
	m_Threat = CFixedPoint();
	if (const SToken* value = FindKey("threat"))
	{
		CToken token;
		token.Set(value->m_Id, value->m_Text);
		m_Threat = token.GetFixedPoint();
	}
}

const COccupationPolicy* CDiplomacyStatus::GetOccupationPolicy() const
{
	const SToken* value = FindKey(OCCUPATION_POLICY_KEY);
	if (value == nullptr)
		return &CNullOccupationPolicy::GetInstance();
	const COccupationPolicy* policy = COccupationPolicyDataBase::GetInstance().FindPolicy(value->m_Text);
	return policy != nullptr ? policy : &CNullOccupationPolicy::GetInstance();
}

void CDiplomacyStatus::SetOccupationPolicy(const COccupationPolicy& policy)
{
	CToken value;
	value.SetString(policy.GetKey());
	SetStatement(GetKeywordId(OCCUPATION_POLICY_KEY), value);
}

const CDiplomacyStatus::SToken* CDiplomacyStatus::FindKey(const char* key) const
{
	// A key that was no keyword yet when the block was read came as a string, so it is
	// looked for by its text too.
	const SToken* value = FindValue(GetKeywordId(key));
	if (value == nullptr)
		value = FindNamedValue(CString(key));
	return value;
}

bool CDiplomacyStatus::IsSet(const char* key) const
{
	const SToken* value = FindKey(key);
	return value != nullptr && value->m_Text.GetStdString() == "yes";
}
