// The daily mission step: a mission in progress succeeds (its effect runs) or is
// aborted, and a country without one has one chosen for it. Every change makes the AI
// strategy think again; the players hear of successes, and the local player of its own
// failures and new missions.

#include "country/country.h"

#include "core/random.h"
#include "country/countryenvironment.h"
#include "country/countrymission.h"
#include "country/countrymessages.h"
#include "country/countrystrategy.h"
#include "log/logstream.h"
#include "messages/messagetext.h"

namespace
{
// Five years of 365 days.
constexpr int MISSION_EXCLUSION_HOURS = 43800;

enum EMissionText
{
	TEXT_EFFECT,       // DESC: what the mission's effect does
	TEXT_DESCRIPTION,  // DESC: the mission's description, HEADER before it
};

void PostMission(CCountry& country, const CCountryMission& mission, const char* typeName, EMissionText desc)
{
	CCountryMessages& messages = GetCountryMessages();
	CMessageType* type = messages.GetMessageType(CString(typeName));
	if (type != nullptr && !messages.IsSeen(*type))
		return;
	CMessageTokens values;
	values.push_back({CString("COUNTRY"), country.GetTag().GetName()});
	if (desc == TEXT_DESCRIPTION)
		values.push_back({CString("HEADER"), mission.GetHeader()});
	values.push_back({CString("MISSION"), mission.GetTitle()});
	values.push_back({CString("DESC"), desc == TEXT_DESCRIPTION ? mission.GetDescription() : mission.GetEffectText()});
	messages.PostMessage(CMessage(type, values, country.GetTag(), 0, CCountryTag()));
}

void LogMission(const CCountry& country, const char* what, const CCountryMission& mission)
{
	if (IsRandomLogEnabled())
		LOG_STREAM(LOG_RANDOM) << country.GetTag().GetTag() << what << mission.GetName() << " with "
		                       << mission.GetScopeCountry().GetTag() << "\n";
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
	if (m_active_mission->IsActive())
	{
		if (m_active_mission->IsSuccessful())
		{
			LogMission(*this, " was successful with ", *m_active_mission);
			m_last_mission = m_active_mission->GetName();
			m_active_mission->ExecuteEffect();
			PostMission(*this, *m_active_mission, local ? "MISSIONDONEUS" : "MISSIONDONEOTHER", TEXT_EFFECT);
		}
		else if (m_active_mission->IsAborted())
		{
			LogMission(*this, " aborts mission ", *m_active_mission);
			m_last_mission = m_active_mission->GetName();
			if (local)
				PostMission(*this, *m_active_mission, "MISSIONFAILEDUS", TEXT_EFFECT);
		}
		else
			return;
		m_active_mission->Reset();
		m_ai_strategy->Recalculate(environment.GetCurrentDate());
		return;
	}
	m_active_mission->Start(m_tag, GetExcludedMission());
	if (!m_active_mission->IsActive())
		return;
	LogMission(*this, " picked the new mission - ", *m_active_mission);
	if (local)
		PostMission(*this, *m_active_mission, "NEWMISSIONUS", TEXT_DESCRIPTION);
	m_ai_strategy->Recalculate(environment.GetCurrentDate());
}
