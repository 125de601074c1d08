// Who controls the countries: the AI objects made at the start of a game, the computer
// taking over from a human who left, human controllers without a player, a country that
// changes its tag, and the checks logged when a game starts.

#include "gamestate/currentgamestate.h"

#include "country/country.h"
#include "country/countrystrategy.h"
#include "defs/modifierdefinition.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/traderoute.h"
#include "diplomacy/war.h"
#include "effects/activemission.h"
#include "gamestate/gamecommandhooks.h"
#include "gamestate/gamescreenhooks.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/province.h"
#include "messages/aisubscriber.h"
#include "net/session.h"

#include <algorithm>

bool CCurrentGameState::IsHost() const
{
	return GetHostMachineId() == GetLocalMachineId();
}

int CCurrentGameState::GetController(int countryIndex) const
{
	if (countryIndex < 0 || countryIndex >= static_cast<int>(m_Controllers.size()))
		return 0;
	return m_Controllers[static_cast<size_t>(countryIndex)];
}

void CCurrentGameState::StartAI()
{
	LOG_STREAM(LOG_AI) << "Starting AI\n";
	const bool host = IsHost();
	for (size_t index = 1; index < m_Countries.size(); ++index)
	{
		CCountry* country = m_Countries[index];
		if (country == nullptr)
			continue;
		const bool computer = GetController(static_cast<int>(index)) == 0;
		const bool player = !m_PlayerTag.IsNull() && country->GetTag().GetIndex() == m_PlayerTag.GetIndex();
		if (!((computer && host) || player))
			continue;
		// A loaded game's computer player goes on from what its save kept.
		m_pComputerPlayers->Create(*country, computer);
	}
	// Making the ministers drew from the computer players' generator (their first
	// ticks); a loaded game's stands where the saving game's stood. The states that no
	// computer player here took up (a human plays the country, or this machine runs no
	// computer players) would only grow stale: they go.
	RestoreAIRandom();
	m_pComputerPlayers->FinishStart();
	// The new ministers learn of the wars already running, pair by pair.
	for (const CWar* war : CWarList::GetInstance().GetActiveWars())
	{
		if (war == nullptr)
			continue;
		for (const CCountryTag& attacker : war->GetAttackers())
			for (const CCountryTag& defender : war->GetDefenders())
			{
				CCountry* first = attacker.GetCountry();
				CCountry* second = defender.GetCountry();
				if (first != nullptr && second != nullptr)
					NotifyAISubscribers(AI_EVENT_WAR_STARTED, *first, *second);
			}
	}
}

void CCurrentGameState::PrepareAIForLoadedGame(bool multiplayer)
{
	// The theatres stand as the save left them, marked for a rebuild when the game that
	// saved had them so. With more than one machine the computer players first run on
	// the first running frame.
	if (multiplayer)
		return;
	// A computer player that the save kept goes on at the next hour, as it would have;
	// one without a saved state plans again now.
	m_pComputerPlayers->UpdateUnrestored();
}

void CCurrentGameState::RunAIOnFirstMultiplayerFrame()
{
	// Once per game: Reset, where every game starts, clears the mark.
	if (m_FirstMultiplayerFrameRun)
		return;
	m_FirstMultiplayerFrameRun = true;
	m_pComputerPlayers->RunFirstMultiplayerFrame();
}

void CCurrentGameState::AITakeOver(CCountryTag tag)
{
	const int index = tag.GetIndex();
	if (index < 1 || index >= static_cast<int>(m_Countries.size()))
		return;
	m_Controllers.resize(std::max(m_Controllers.size(), static_cast<size_t>(index) + 1), 0);
	m_Controllers[static_cast<size_t>(index)] = 0;
	m_PlayersChanged = true;
	if (!IsHost())
		return;
	// The AI that served the human's automation now plays the country, else a new one.
	m_pComputerPlayers->TakeOver(tag, m_Countries[static_cast<size_t>(index)]);
}

void CCurrentGameState::CheckHumanControllers()
{
	for (size_t index = 1; index < m_Countries.size(); ++index)
	{
		const CCountry* country = m_Countries[index];
		if (country == nullptr || country->GetTag().GetIndex() == 0)
			continue;
		const int tagIndex = country->GetTag().GetIndex();
		const bool played = std::any_of(m_Players.begin(), m_Players.end(),
		                                [tagIndex](const CHuman& player) { return player.GetTag().GetIndex() == tagIndex; });
		if (played || GetController(static_cast<int>(index)) == 0)
			continue;
		m_Controllers[index] = 0;
		m_PlayersChanged = true;
		LOG_STREAM(LOG_ERROR) << "Human controller set for " << country->GetTag().GetTag()
		                      << ", human does not exist. AI takes over\n";
	}
}

void CCurrentGameState::CheckConsistency()
{
	const CString date = m_Date.ToString();
	// The industry building's highest level is the most IC a province can hold.
	int maximum = -1;
	const CBuildingDataBase& buildings = CBuildingDataBase::GetInstance();
	for (int index = 0; index < buildings.GetCount(); ++index)
		if (const CBuilding* building = buildings.GetBuildingAt(index);
		    building && building->HasModifier() && building->GetModifierType() == MODIFIER_IC)
			maximum = std::max(maximum, building->GetMaxLevel());
	for (size_t id = 1; id < m_Provinces.size(); ++id)
	{
		const CProvince* province = m_Provinces[id];
		if (province == nullptr)
			continue;
		if (maximum >= 0 && province->GetLocalModifierValue(MODIFIER_IC) > CFixedPoint(maximum))
			LOG_STREAM(LOG_ERROR) << date << " : There is too much IC defined for " << static_cast<int>(id)
			                      << ", the maximum is only " << maximum << ".\n";
		if (province->GetNavalBaseLevel() > 0 && province->GetPort() == nullptr)
			LOG_STREAM(LOG_ERROR) << date << " : Navalbase defined for #" << static_cast<int>(id)
			                      << " but no port is set in this province. \n";
		const CCountryTag& owner = province->GetOwner();
		const CCountryTag& controller = province->GetController();
		if (owner.GetIndex() == controller.GetIndex() || controller.GetIndex() < 1 ||
		    controller.GetIndex() >= static_cast<int>(m_Countries.size()))
			continue;
		const CCountry* holder = m_Countries[static_cast<size_t>(controller.GetIndex())];
		if (holder == nullptr)
			continue;
		const CDiplomacyStatus* status = holder->GetRelation(owner.GetIndex());
		const bool atWar = status != nullptr && status->GetWar() != nullptr;
		const bool rebels = CString(owner.GetTag()) == "REB" || CString(holder->GetTag().GetTag()) == "REB";
		if (holder->GetTag().GetIndex() == owner.GetIndex() || (!atWar && !rebels))
			LOG_STREAM(LOG_ERROR) << date << " : Inconsistency in owner/controller for #" << static_cast<int>(id)
			                      << " (" << province->GetSelectableName() << " )   (Owner = " << owner.GetTag()
			                      << " ) (Controller = " << controller.GetTag() << " ) when not at war.\n";
	}
	for (size_t i = 1; i < m_Countries.size(); ++i)
	{
		const CCountry* first = m_Countries[i];
		if (first == nullptr)
			continue;
		for (size_t j = 1; j < m_Countries.size(); ++j)
		{
			const CDiplomacyStatus* status = first->GetRelation(static_cast<int>(j));
			if (status == nullptr || status->GetWar() == nullptr || m_Countries[j] == nullptr)
				continue;
			const char* finding = status->HasAlliance()                        ? " has an alliance when at WAR."
			                      : (status->IsVassal() || status->IsOverlord()) ? " has a vassal-relationship when at WAR."
			                                                                     : nullptr;
			if (finding)
				LOG_STREAM(LOG_ERROR) << date << " " << first->GetTag().GetName() << " and "
				                      << m_Countries[j]->GetTag().GetName() << finding << "\n";
		}
	}
}

void CCurrentGameState::ChangeTag(const CCountryTag& oldTag, const CCountryTag& newTag)
{
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	const int from = oldTag.GetIndex();
	const int to = newTag.GetIndex();
	const int count = static_cast<int>(m_Countries.size());
	if (from <= 0 || to <= 0 || from == to || from >= count || to >= count || oldTag.IsRebel() || newTag.IsRebel())
		return;
	const CCountryTag oldOne = countries.GetTag(from);
	const CCountryTag newOne = countries.GetTag(to);
	CCountry* a = m_Countries[static_cast<size_t>(from)];
	CCountry* b = m_Countries[static_cast<size_t>(to)];
	if (a == nullptr || b == nullptr)
		return;
	const bool humanPlayed = GetController(from) != 0;

	// 1. The local player follows the country to its new tag.
	if (from == m_PlayerTag.GetIndex())
		if (CSession* session = m_pIdler != nullptr ? GetGameScreenHooks().GetSession(*m_pIdler) : nullptr)
			GetGameCommandHooks().PostSetController(*session, newOne, m_PlayerTag, GetLocalMachineId());

	// 2. The two countries exchange their places.
	countries.SwapCountries(from, to);
	std::swap(m_Countries[static_cast<size_t>(from)], m_Countries[static_cast<size_t>(to)]);

	// 3, 4. What the others hold toward the old tag, they hold toward the new one: the
	// alliances, guarantees, vassalages and trade routes change party, the plain values
	// (relation, threat, access, dates) and the fighting-together mark move; whatever
	// else tied them to the old tag ends with its reset.
	if (CDiplomacy* diplomacy = CDiplomacy::GetActive())
		for (CRelation* relation : diplomacy->GetRelations())
		{
			if (relation == nullptr)
				continue;
			const int kind = relation->GetType();
			if (kind != CAlliance::GetTypeId() && kind != CGuarantee::GetTypeId() && kind != CVassal::GetTypeId() &&
			    kind != CTradeRoute::GetTypeId())
				continue;
			const bool first = relation->GetFirst().GetIndex() == from;
			const bool second = relation->GetSecond().GetIndex() == from;
			if ((!first && !second) || relation->GetFirst().GetIndex() == to || relation->GetSecond().GetIndex() == to)
				continue;
			relation->Remove();
			if (first)
				relation->SetFirst(newOne);
			if (second)
				relation->SetSecond(newOne);
			relation->Apply();
		}
	for (CCountry* country : m_Countries)
	{
		if (country == nullptr || country == a || country == b)
			continue;
		CDiplomacyStatus* toOld = country->GetRelation(from);
		CDiplomacyStatus* toNew = country->GetRelation(to);
		if (toOld == nullptr || toNew == nullptr)
			continue;
		toNew->CopyValuesFrom(*toOld);
		toNew->SetFightingWarTogether(toOld->IsFightingWarTogether());
	}

	// 6. The wars name the new tag on their sides; each enemy's status toward the new tag
	// holds the war.
	for (CWar* war : CWarList::GetInstance().GetActiveWars())
	{
		if (war == nullptr || !(war->IsAttacker(oldOne) || war->IsDefender(oldOne)))
			continue;
		const std::vector<CCountryTag> enemies = war->IsAttacker(oldOne) ? war->GetDefenders() : war->GetAttackers();
		war->ReplaceCountry(oldOne, newOne);
		for (const CCountryTag& enemy : enemies)
			if (CCountry* other = enemy.GetCountry(); other != nullptr && other != a && other != b)
			{
				if (CDiplomacyStatus* toOld = other->GetRelation(from); toOld != nullptr && toOld->GetWar() == war)
					toOld->SetWar(nullptr);
				if (CDiplomacyStatus* toNew = other->GetRelation(to))
					toNew->SetWar(war);
			}
	}
	for (CCountry* country : m_Countries)
		if (country != nullptr && country != a && country != b)
			if (CDiplomacyStatus* toOld = country->GetRelation(from))
				toOld->Reset();

	// 5. The old tag's new holder takes the government and the seats of government;
	// the two exchange their map colours.
	if (a->GetGovernment() != nullptr)
		b->SetGovernment(const_cast<CGovernment*>(a->GetGovernment()), false);
	b->SetCapital(a->GetCapitalId());
	b->SetActingCapital(a->GetCapital());
	for (int slot = 0; slot < 3; ++slot)
	{
		const CColor colour = a->GetColor(slot);
		a->SetColor(slot, b->GetColor(slot));
		b->SetColor(slot, colour);
	}

	// 7. Units, production, convoys, provinces and cores go over to the tags.
	a->ChangeTag(newOne);
	b->ChangeTag(oldOne);
	a->GetActiveMission().ReplaceCountry(oldOne, newOne);

	// 8. A human who played the old tag plays the new one; on the host the computer
	// plays the old tag's new holder.
	if (humanPlayed)
	{
		if (from == m_PlayerTag.GetIndex())
			SetPlayerTag(newOne);
		if (IsHost())
		{
			m_pComputerPlayers->Replace(to, oldOne, *b, m_Countries);
		}
	}

	// 9, 10. The theatres are worked out again over the new tags, and what every country
	// sees.
	for (CCountry* country : m_Countries)
		if (country != nullptr)
			country->GetStrategy().SetTheatresOutdated(true);
	RecalculateIntel();
}
