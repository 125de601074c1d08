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
	CKyvDate end = m_Missions.GetLastCancel();
	end.AddHours(MISSION_EXCLUSION_HOURS);
	if (end > GetCountryEnvironment().GetCurrentDate())
		return !m_Missions.GetCancelled().IsEmpty() ? m_Missions.GetCancelled() : m_Missions.GetCurrent();
	return CString();
}

void CCountry::UpdateMission()
{
	CCountryEnvironment& environment = GetCountryEnvironment();
	const bool local = environment.GetLocalPlayerTag() == GetTag() && !GetTag().IsNull();
	if (m_Missions.GetActive().IsActive())
	{
		if (m_Missions.GetActive().IsSuccessful())
		{
			LogMission(*this, " was successful with ", m_Missions.GetActive());
			m_Missions.SetLast(m_Missions.GetActive().GetName());
			m_Missions.GetActive().ExecuteEffect();
			m_GameRecord.AddCount(GAME_MISSIONS_DONE);
			PostMission(*this, m_Missions.GetActive(), local ? "MISSIONDONEUS" : "MISSIONDONEOTHER", TEXT_EFFECT);
		}
		else if (m_Missions.GetActive().IsAborted())
		{
			LogMission(*this, " aborts mission ", m_Missions.GetActive());
			m_Missions.SetLast(m_Missions.GetActive().GetName());
			if (local)
				PostMission(*this, m_Missions.GetActive(), "MISSIONFAILEDUS", TEXT_EFFECT);
		}
		else
			return;
		m_Missions.GetActive().Reset();
		m_StrategyState.GetStrategy().Recalculate(environment.GetCurrentDate());
		return;
	}
	m_Missions.GetActive().Start(GetTag(), GetExcludedMission());
	if (!m_Missions.GetActive().IsActive())
		return;
	m_GameRecord.AddCount(GAME_MISSIONS_TAKEN);
	LogMission(*this, " picked the new mission - ", m_Missions.GetActive());
	if (local)
		PostMission(*this, m_Missions.GetActive(), "NEWMISSIONUS", TEXT_DESCRIPTION);
	m_StrategyState.GetStrategy().Recalculate(environment.GetCurrentDate());
}
