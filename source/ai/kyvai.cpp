#include "ai/kyvai.h"

#include "ai/foreignminister.h"
#include "core/random.h"
#include "gamestate/currentgamestate.h"

#include <vector>

namespace
{
constexpr int HOURS_PER_DAY = 24;
}  // namespace

void CKyvAI::MainUpdate()
{
	if (!m_Active || IsAIUnit())
		return;
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr || !state->IsInGame())
		return;
	const int day = state->GetCurrentDate().GetHourCount() / HOURS_PER_DAY;
	if (day == m_LastDecisionDay)
		return;
	m_LastDecisionDay = day;
	const std::vector<CCountry*>& countries = state->GetCountries();
	if (m_CountryIndex < 1 || m_CountryIndex >= static_cast<int>(countries.size()) || countries[m_CountryIndex] == nullptr)
		return;
	const CCountry* country = countries[static_cast<size_t>(m_CountryIndex)];
	// The computer players' own generator: only the posted commands reach the other
	// machines, and they carry the seed.
	EvaluateDiplomaticDecisions(*country, this, state->GetAIRandom().GetInteger());
}
