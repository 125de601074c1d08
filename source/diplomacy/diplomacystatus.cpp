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
		{FLAG_EMBARGO, "embargo"},
		{FLAG_EMBARGOED, "embargoed"},
		{FLAG_GUARANTEEING, "guaranteeing"},
		{FLAG_INFLUENCING, "influencing"},
		{FLAG_INFLUENCED, "influenced"},
		{FLAG_ALLOW_DEBTS, "allow_debts"},
		{FLAG_CASUS_BELLI, "casus_belli"},
		{FLAG_WAR_LEADER, "war_leader"},
		{FLAG_NAP_SECOND, "nap_second"},
	};
	m_Flags = 0;
	m_Value = CFixedPoint();
	m_NapStart = CKyvDate();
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
	if (const SToken* value = FindKey("value"))
	{
		CToken token;
		token.Set(value->m_Id, value->m_Text);
		m_Value = token.GetFixedPoint();
	}
	if (const SToken* value = FindKey("nap_start"))
		m_NapStart = CKyvDate(value->m_Text);
	if (const SToken* value = FindKey("nap_balance"))
	{
		CToken token;
		token.Set(value->m_Id, value->m_Text);
		m_PactBalance = token.GetFixedPoint();
	}
}

void CDiplomacyStatus::SetThreat(const CFixedPoint& threat)
{
	m_Threat = threat.GetRaw() < 0 ? CFixedPoint() : threat;
	CToken value;
	value.SetFixedPoint(m_Threat);
	SetStatement(GetKeywordId("threat"), value);
}

void CDiplomacyStatus::AddThreat(int64_t delta)
{
	int64_t raw = static_cast<int64_t>(m_Threat.GetRaw()) + delta;
	if (raw < 0)
		raw = 0;
	if (raw > INT32_MAX)
		raw = INT32_MAX;
	SetThreat(CFixedPoint::FromRaw(static_cast<int32_t>(raw)));
}

void CDiplomacyStatus::SetCasusBelli(bool held)
{
	CToken value;
	value.SetBool(held);
	SetStatement(GetKeywordId("casus_belli"), value);
	m_Flags = held ? (m_Flags | FLAG_CASUS_BELLI) : (m_Flags & ~static_cast<unsigned>(FLAG_CASUS_BELLI));
}

void CDiplomacyStatus::SetValue(const CFixedPoint& relation)
{
	int32_t raw = relation.GetRaw();
	raw = raw < -200000 ? -200000 : (raw > 200000 ? 200000 : raw);
	m_Value = CFixedPoint::FromRaw(raw);
	CToken value;
	value.SetFixedPoint(m_Value);
	SetStatement(GetKeywordId("value"), value);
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

void CDiplomacyStatus::EndRelation(const char* key)
{
	if (FindKey(key) == nullptr)
		return;
	CToken value;
	value.SetBool(false);
	SetStatement(GetOrAddKeywordId(CString(key)), value);
	UpdateFlags();
}
