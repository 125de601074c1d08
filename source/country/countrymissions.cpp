// The daily mission step: a mission in progress succeeds (its effect runs) or is
// aborted, and a country without one picks the first mission it may pursue. Every
// change makes the AI strategy think again; the players hear of successes, and the
// local player of its own failures and new missions.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "core/random.h"
#include "log/logstream.h"

namespace
{
// Five years of 365 days.
constexpr int MISSION_EXCLUSION_HOURS = 43800;

void PostMission(CCountry& country, const CActiveMission& mission, const char* typeName, bool isNew)
{
	CMessageTokens values;
	for (const std::pair<CString, CString>& value : country.FillTextValues())
		values.push_back({value.first, value.second});
	values.push_back({CString("COUNTRY"), country.GetTagString()});
	if (isNew)
		values.push_back({CString("HEADER"), mission.GetHeaderText()});
	values.push_back({CString("MISSION"), mission.GetTitleText()});
	values.push_back({CString("DESC"), isNew ? mission.GetDescriptionText() : mission.GetEffectText()});
	CCountryMessages& messages = GetCountryMessages();
	messages.PostMessage(CMessage(messages.GetMessageType(CString(typeName)), values, country.GetTag(), 0, CCountryTag()));
}

void LogMission(const CCountry& country, const char* what, const CActiveMission& mission)
{
	if (IsRandomLogEnabled())
		LOG_STREAM(LOG_RANDOM) << country.GetTag().GetTag() << what << mission.GetKey() << " with "
		                       << mission.GetScope().GetTag() << "\n";
}
} // namespace

CString CCountry::GetExcludedMission() const
{
	CKyvDate end = m_last_mission_cancel;
	end.AddHours(MISSION_EXCLUSION_HOURS);
	if (end > GetCountryEnvironment().GetCurrentDate())
		return !m_cancelled_mission.IsEmpty() ? m_cancelled_mission : m_current_mission;
	return CString();
}

void CCountry::UpdateMission()
{
	CCountryEnvironment& environment = GetCountryEnvironment();
	const bool local = environment.GetLocalPlayerTag() == m_tag && !m_tag.IsNull();
	if (m_active_mission.IsActive())
	{
		if (m_active_mission.IsSuccessful())
		{
			LogMission(*this, " was successful with ", m_active_mission);
			m_last_mission = m_active_mission.GetKey();
			m_active_mission.ExecuteEffect();
			PostMission(*this, m_active_mission, local ? "MISSIONDONEUS" : "MISSIONDONEOTHER", false);
		}
		else if (m_active_mission.IsFailed())
		{
			LogMission(*this, " aborts mission ", m_active_mission);
			m_last_mission = m_active_mission.GetKey();
			if (local)
				PostMission(*this, m_active_mission, "MISSIONFAILEDUS", false);
		}
		else
			return;
		m_active_mission = CActiveMission();
		m_ai_strategy.Recalculate(environment.GetCurrentDate());
		return;
	}
	m_active_mission.ChooseNew(m_tag, GetExcludedMission());
	LogMission(*this, " picked the new mission - ", m_active_mission);
	if (!m_active_mission.IsActive())
		return;
	if (local)
		PostMission(*this, m_active_mission, "NEWMISSIONUS", true);
	m_ai_strategy.Recalculate(environment.GetCurrentDate());
}
