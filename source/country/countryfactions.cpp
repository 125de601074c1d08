// Joining a faction: the member lists, the history record, the new leader's wars and,
// in a running game, the re-planning that follows.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "country/countrystrategy.h"
#include "defs/defines.h"
#include "diplomacy/war.h"
#include "log/logstream.h"

#include <vector>

void CCountry::JoinFaction(CFaction* faction, bool recordHistory, bool joinWars)
{
	CCountryEnvironment& environment = GetCountryEnvironment();
	environment.AddRefreshRequest(GetTag().GetIndex());

	// A null faction is refused before anything changes: the country stays a member of
	// the faction it is in.
	if (faction == nullptr)
	{
		LOG_STREAM(LOG_ERROR) << "CCountry: " << GetTag().GetTag() << " failed to join faction 0 faction\n";
		return;
	}
	const bool valid = environment.IsValidFaction(faction);
	if (valid && faction == GetFaction())
	{
		LOG_STREAM(LOG_ERROR) << "CCountry: " << GetTag().GetTag() << " failed to join faction "
		                      << environment.GetFactionKey(faction) << "\n";
		return;
	}

	if (environment.IsValidFaction(GetFaction()))
		environment.RemoveFactionMember(GetFaction(), GetTag());
	if (!valid)
	{
		// Out of every faction, without a record or re-planning.
		SetFaction(environment.GetNullFaction());
		return;
	}

	SetFaction(faction);
	environment.AddFactionMember(faction, GetTag());
	const CKyvDate today = GetToday();
	if (recordHistory)
	{
		GetCountryHistoryHooks().RecordFactionJoin(*this, faction, today);
	}

	if (joinWars)
	{
		const CCountryTag leader = environment.GetFactionLeader(faction);
		const CFixedPoint loss = GetWarDeclarationRelationLoss();
		// The list may grow while wars are joined: walk a copy.
		const std::vector<CWar*> wars = CWarList::GetInstance().GetActiveWars();
		for (CWar* war : wars)
		{
			if (!war->IsActive() || war->GetAttackers().empty() || war->GetDefenders().empty() || war->IsMember(GetTag()))
				continue;
			if (m_Standing.HasOverlord() && !war->IsMember(m_Standing.GetOverlord()))
				continue;
			const std::vector<CCountryTag>* opponents = nullptr;
			if (war->IsAttacker(leader) && !war->IsLimited())
			{
				war->AddAttacker(GetTag(), false, false);
				opponents = &war->GetDefenders();
			}
			else if (war->IsDefender(leader))
			{
				war->AddDefender(GetTag(), false, false);
				opponents = &war->GetAttackers();
			}
			if (opponents != nullptr)
				for (const CCountryTag& opponent : *opponents)
					if (CCountry* country = opponent.GetCountry())
						country->AddRelationValue(GetTag(), loss);
		}
	}

	if (environment.IsGameRunning())
	{
		OnWarSituationChanged();
		RecalculateModifiers();
		UpdateRules();
		m_StrategyState.GetStrategy().Recalculate(today);
		for (const CCountryTag& neighbour : m_Standing.GetNeighbours())
			if (CCountry* country = neighbour.GetCountry())
				country->m_StrategyState.GetStrategy().Recalculate(today);
	}
}
