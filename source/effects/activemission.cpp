#include "effects/activemission.h"

#include "core/random.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "effects/decision.h"
#include "effects/eventtext.h"
#include "log/logstream.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/province.h"
#include "text/localisedtext.h"
#include "triggers/onaction.h"
#include "triggers/triggerenvironment.h"

namespace
{
// A mission's draws of the game random, by the two numbers of their random log lines.
enum EActiveMissionDraw
{
	MISSION_DRAWS = 14,            // the missions' own first number
	DRAW_SCOPE_SEED = 1621,        // the seed of the mission's own scope
	DRAW_PARENT_SCOPE_SEED = 1622, // the seed of its parent scope
};

bool IsWord(const CReader& reader, const char* word)
{
	return reader.GetKey().GetString().EqualsNoCase(word);
}

int ParentScopeKey()
{
	return GetOrAddKeywordId("parent_scope");
}

const CProvince* ScopeProvince(const CEventScope& scope)
{
	return scope._nProvince != 0 ? CTriggerEnvironment::FindProvince(scope._nProvince) : nullptr;
}

// A mission's texts are event texts in the mission's scope (THIS is the holder), without
// the spaces and line breaks around them.
CString FormatMissionText(const CEventScope& scope, const CString& key, const CCountryTag& owner)
{
	return FormatEventText(scope, key, owner).Trim();
}

// A country's mission, the decisions its history took and the on-actions it fires.
class CEffectsCountryEventHooks final : public CCountryEventHooks
{
public:
	std::unique_ptr<CCountryMission> CreateMission() const override { return std::make_unique<CActiveMission>(); }
	void TakeDecisions(const CCountryTag& country, const CList<CString>& names) override
	{
		CEventScope scope(0);
		scope._Country = country;
		for (const CString& name : names)
		{
			// Political first, then diplomatic.
			const CDecision* decision = GetDecisionDataBase()->Find(name);
			if (decision != nullptr)
				decision->Execute(scope);
			else
				LOG_STREAM(LOG_ERROR) << country.GetTag() << " has unknown decision '" << name << "'\n";
		}
	}
	void FireSurrender(const CCountryTag& country, const CCountryTag& winner, int seed) override
	{
		CEventScope scope(seed);
		scope._Country = country;
		scope._FromCountry = winner;
		GetOnActionTable().FireAction("on_surrender", scope);
	}
};

// Never destroyed: a country may still ask while the program's statics go at exit.
[[maybe_unused]] const bool g_CountryEventHooksInstalled = (TInstalled<CCountryEventHooks>::Set(new CEffectsCountryEventHooks), true);
} // namespace

// The country holds its mission as the base it knows; every one is made by the hooks
// above.
CActiveMission& CCountry::GetActiveMission()
{
	return static_cast<CActiveMission&>(m_Missions.GetActive());
}

const CActiveMission& CCountry::GetActiveMission() const
{
	return static_cast<const CActiveMission&>(m_Missions.GetActive());
}

CActiveMission::CActiveMission() : m_pMission(GetNullMission()), m_Scope(0), m_ParentScope(0)
{
}

CActiveMission::CActiveMission(const CActiveMission& other)
	: CCountryMission(other), m_pMission(other.m_pMission), m_Scope(other.m_Scope), m_ParentScope(other.m_ParentScope),
	  m_StartDate(other.m_StartDate), m_Owner(other.m_Owner)
{
	LinkScopes(other.m_Scope._pThis == &other.m_Scope);
}

CActiveMission& CActiveMission::operator=(const CActiveMission& other)
{
	if (this == &other)
		return *this;
	const bool ownThis = other.m_Scope._pThis == &other.m_Scope;
	m_pMission = other.m_pMission;
	m_Scope = other.m_Scope;
	m_ParentScope = other.m_ParentScope;
	m_StartDate = other.m_StartDate;
	m_Owner = other.m_Owner;
	LinkScopes(ownThis);
	return *this;
}

CActiveMission::~CActiveMission() = default;

void CActiveMission::LinkScopes(bool scopeIsItsOwnThis)
{
	m_ParentScope._pThis = &m_ParentScope;
	m_Scope._pThis = scopeIsItsOwnThis ? &m_Scope : &m_ParentScope;
}

bool CActiveMission::IsActive() const
{
	return m_pMission != nullptr && m_pMission->IsValid();
}

CString CActiveMission::GetName() const
{
	return IsActive() ? m_pMission->GetName() : CString();
}

bool CActiveMission::IsSuccessful()
{
	m_Scope.ReseedRandom();
	return m_pMission->IsSuccessful(m_Scope);
}

bool CActiveMission::IsAborted()
{
	if (m_Scope._Country.GetIndex() != 0)
	{
		const CCountry* country = m_Scope._Country.GetCountry();
		if (country == nullptr || country->GetNumberOfOwnedProvinces() == 0)
			return true;
	}
	m_Scope.ReseedRandom();
	return m_pMission->IsAborted(m_Scope);
}

void CActiveMission::ExecuteEffect()
{
	m_Scope.ReseedRandom();
	m_pMission->Execute(m_Scope);
}

CString CActiveMission::GetTitle() const
{
	return FormatMissionText(m_Scope, m_pMission->GetTitleKey(), m_Owner);
}

CString CActiveMission::GetDescription() const
{
	return FormatMissionText(m_Scope, m_pMission->GetDescKey(), m_Owner);
}

CString CActiveMission::GetEffectText() const
{
	CEventScope scope(m_Scope);
	scope.ReseedRandom();
	return m_pMission->GetEffect().GetDescription(scope, 0, CString(), 0).Trim();
}

CString CActiveMission::GetHeader() const
{
	const CString key = m_pMission->GetHeaderKey();
	CString text = FormatMissionText(m_Scope, key, CCountryTag());
	if (text.IsEmpty() || text == "*" || text == key)
		text = FormatMissionText(m_Scope, "default_mission_header_" + CString(m_ParentScope._Country.GetTag()), CCountryTag());
	return text;
}

void CActiveMission::ReplaceCountry(const CCountryTag& oldTag, const CCountryTag& newTag)
{
	if (m_Scope._Country.GetIndex() == oldTag.GetIndex())
		m_Scope._Country = newTag;
	if (m_ParentScope._Country.GetIndex() == oldTag.GetIndex())
		m_ParentScope._Country = newTag;
}

void CActiveMission::Start(const CCountryTag& holder, const CString& excluded)
{
	m_Scope = CEventScope(GetRandomInteger(MISSION_DRAWS, DRAW_SCOPE_SEED));
	m_Scope._Country = holder;
	m_ParentScope = CEventScope(GetRandomInteger(MISSION_DRAWS, DRAW_PARENT_SCOPE_SEED));
	m_ParentScope._Country = holder;
	LinkScopes(false);
	m_StartDate = GetCountryEnvironment().GetCurrentDate();
	m_pMission = GetMissionDataBase().PickMission(m_Scope, excluded);
	if (m_Scope._nProvince > 0)
		if (const CProvince* province = ScopeProvince(m_Scope))
			m_Owner = province->GetOwner();
}

void CActiveMission::ReadBlock(CReader& reader)
{
	*this = CActiveMission();
	CPersistent::ReadBlock(reader);
}

void CActiveMission::Write(CWriter& writer) const
{
	writer.WriteString(KW_type, m_pMission->GetName());
	writer.WriteKeyedObject(KW_scope, m_Scope);
	writer.WriteKeyedObject(ParentScopeKey(), m_ParentScope);
	writer.WriteString(KW_start_date, m_StartDate.ToString());
	if (m_Owner.GetIndex() != 0)
		writer.WriteString(KW_owner, CString(m_Owner.GetTag()));
}

void CActiveMission::ReadToken(CReader& reader, int key)
{
	(void)key;
	if (IsWord(reader, "scope"))
	{
		reader.ReadObject(m_Scope);
		return;
	}
	if (IsWord(reader, "parent_scope"))
	{
		reader.ReadObject(m_ParentScope);
		LinkScopes(false);
		return;
	}
	const CString text = reader.GetValue().GetString();
	if (IsWord(reader, "type"))
	{
		// A mission the data no longer has leaves the null mission: not active.
		CMission* mission = GetMissionDataBase().Find(text);
		m_pMission = mission != nullptr ? mission : GetNullMission();
	}
	else if (IsWord(reader, "owner"))
		m_Owner = CCountryDataBase::GetInstance().FindTag(text);
	else if (IsWord(reader, "start_date"))
		m_StartDate = CKyvDate(text);
	// Any other key, and a block where a word belongs, is passed over whole.
	reader.SkipBlock();
}
