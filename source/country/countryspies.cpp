#include "politics/spypresence.h"

#include "core/random.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "politics/ideology.h"

#include <cstdint>
#include <utility>
#include <vector>

// The spies' work on the countries: which missions work against their host, the day's
// missions, the sweeps for other countries' spies and the news of spies caught. The
// presences themselves, their missions' texts and modifiers are the politics'
// (politics/spypresence.cpp).

namespace
{
// Where the sweep's draws come from, for the random log.
constexpr int RANDOM_WHERE_SWEEP = 2195;

void PostSpiesFound(const char* type, CCountry& actor, CCountry& target, const CCountry& where)
{
	CCountryMessages& messages = GetCountryMessages();
	CMessageType* messageType = messages.GetMessageType(CString(type));
	// Nobody to show it to (no screen): its values are not worth building.
	if (!messages.IsSeen(*messageType))
		return;
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	CCountry* local = player.IsNull() ? nullptr : player.GetCountry();
	// Made over in a message the log is done with, so that its texts keep their room.
	std::unique_ptr<CMessage> message = messages.TakeMessage();
	CMessageTokens& values = message->Remake(messageType, actor.GetTag(), actor.GetCapital(), target.GetTag(), 1);
	static const CString where_key("WHERE");
	values[0].m_Key = where_key;
	values[0].m_Value = where.GetTag().GetName();
	// The player's values come first, shared with the country's kept list.
	if (local != nullptr)
		message->ShareValues(local->GetSharedTextValues());
	messages.PostMade(std::move(message));
}

// A party's organisation in the host's table grows by level x the define.
void BoostParty(CCountry& host, const CIdeology* party, const CFixedPoint& level)
{
	const CDefines* defines = CDefines::GetInstance();
	if (defines == nullptr || party == nullptr || !party->IsValid())
		return;
	const CFixedPoint amount = level * defines->GetCountryValue(CDefines::SPY_PARTY_ORGANIZATION_BOOST);
	CIdeologyData& organisation = host.AccessIdeologyOrganization();
	const int ideology = party->GetIndex();
	organisation.SetValue(ideology, organisation.GetValue(ideology) + amount, 3);
}
}  // namespace

bool CSpyPresence::IsHostile() const
{
	if (m_Mission == SPYMISSION_COUNTER_ESPIONAGE)
	{
		if (m_Host.GetIndex() == m_Owner.GetIndex())
			return false;
		const CCountry* host = m_Host.GetCountry();
		return host == nullptr || !host->IsFriend(m_Owner, false);
	}
	return m_Mission >= SPYMISSION_MILITARY && m_Mission <= SPYMISSION_INCREASE_THREAT && m_Mission != SPYMISSION_BOOST_RULING_PARTY;
}

CFixedPoint CSpyPresence::GetEffectiveness() const
{
	const CFixedPoint share = CFixedPoint::FromRaw(m_Level.GetRaw() / MAX_SPY_LEVEL);
	const CCountry* host = m_Host.GetCountry();
	return host == nullptr ? share : share - host->GetGlobalModifier().GetValue(MODIFIER_COUNTER_INTELLIGENCE);
}

const CSpySweepView::SCandidate* CSpySweepView::GetCandidates()
{
	if (m_Count < 0)
	{
		const CCountryDataBase& countries = CCountryDataBase::GetInstance();
		m_Count = 0;
		const size_t room = static_cast<size_t>(countries.GetCount()) + READ_AHEAD;
		if (m_Candidates.size() < room)
			m_Candidates.resize(room);
		for (int index = 0; index < countries.GetCount(); ++index)
		{
			CCountry* other = countries.GetCountry(index);
			if (other == nullptr || other == &m_Owner || !other->Exists())
				continue;
			m_Candidates[static_cast<size_t>(m_Count++)] = {other, other->GetSpyPresenceBlock(), other->GetSpyPresenceCount(), index,
			                                                 m_Owner.IsFriend(other->GetTag(), true)};
		}
		// The places after the last: its copies, with no presences to visit.
		for (size_t at = static_cast<size_t>(m_Count); at < static_cast<size_t>(m_Count) + READ_AHEAD; ++at)
		{
			m_Candidates[at] = m_Count > 0 ? m_Candidates[static_cast<size_t>(m_Count - 1)] : SCandidate{};
			m_Candidates[at].presenceCount = 0;
		}
	}
	return m_Candidates.data();
}

void CSpyPresence::ExecuteMission(CCountry& owner, CCountry& host)
{
	std::vector<CSpySweepView::SCandidate> buffer;
	CSpySweepView view(owner, buffer);
	ExecuteMission(owner, host, view);
}

void CSpyPresence::ExecuteMission(CCountry& owner, CCountry& host, CSpySweepView& view)
{
	const CDefines* defines = CDefines::GetInstance();
	switch (m_Mission)
	{
	case SPYMISSION_COUNTER_ESPIONAGE: CounterEspionage(owner, host, view); break;
	case SPYMISSION_BOOST_RULING_PARTY: BoostParty(host, host.GetRulingIdeology(), m_Level); break;
	case SPYMISSION_BOOST_OUR_PARTY: BoostParty(host, owner.GetRulingIdeology(), m_Level); break;
	case SPYMISSION_INCREASE_THREAT:
		if (defines != nullptr)
		{
			const CFixedPoint amount = m_Level * defines->GetCountryValue(CDefines::SPY_THREAT_INCREASE_ACTION);
			host.SpreadThreat(amount, CFixedPoint(1), host.GetActingCapitalLocation());
		}
		break;
	default: break;
	}
}

void CSpyPresence::CounterEspionage(CCountry& owner, CCountry& host)
{
	std::vector<CSpySweepView::SCandidate> buffer;
	CSpySweepView view(owner, buffer);
	CounterEspionage(owner, host, view);
}

void CSpyPresence::CounterEspionage(CCountry& owner, CCountry& host, CSpySweepView& view)
{
	const CDefines* defines = CDefines::GetInstance();
	if (defines == nullptr)
		return;
	const bool home = &owner == &host;
	CFixedPoint strength = defines->GetCountryValue(CDefines::SPY_DETECTION_CHANCE);
	if (home)
		strength += owner.GetGlobalModifier().GetValue(MODIFIER_COUNTER_ESPIONAGE);
	CFixedPoint sweep = m_Level * strength;
	if (home && m_Mission != SPYMISSION_COUNTER_ESPIONAGE)
		sweep = CFixedPoint::FromRaw(sweep.GetRaw() / 5);
	const int64_t bonus = host.GetGlobalModifier().GetValue(MODIFIER_ESPIONAGE_BONUS).GetRaw();
	const int64_t noMission = defines->GetCountryValue(CDefines::NO_MISSION_SPY_DETECTION_MULTIPLIER).GetRaw();
	// The chance of a draw: against spies with a mission or without one, of a country the
	// owner counts a friend or not (a friend's is higher, and swept for only at home).
	const auto chanceOf = [bonus, noMission](int64_t value, bool withoutMission) {
		const int64_t chance = value * (1000 - bonus) / 1000;
		return withoutMission ? chance * noMission / 1000 : chance;
	};
	const int64_t chances[4] = {chanceOf(sweep.GetRaw(), false), chanceOf(sweep.GetRaw(), true),
	                            chanceOf(sweep.GetRaw() + 1000, false), chanceOf(sweep.GetRaw() + 1000, true)};
	const int hostIndex = host.GetTag().GetIndex();
	if (hostIndex < 0)
		return;
	const CSpySweepView::SCandidate* candidates = view.GetCandidates();
	const int count = view.GetCount();
	if (count <= 0)
		return;
	// Abroad the owner sweeps only for the spies of countries it does not count friends:
	// the friendly candidates' chances never apply.
	const bool abroad = !home;
	const int64_t hostileChance = chances[0];
	const int64_t hostileChanceWithoutMission = chances[1];
	// Each candidate's spies here lie in a block of its own: fetched a few candidates
	// ahead (the view's places after the last one make the reads ahead safe).
	constexpr int AHEAD = CSpySweepView::READ_AHEAD;
	const uintptr_t hostOffset = static_cast<uintptr_t>(hostIndex) * sizeof(CSpyPresence);

	CGameRandomRun draws;
	// The rules for one candidate, each draw through the run.
	const auto sweepsOut = [&](CSpyPresence& spies, const CSpySweepView::SCandidate& candidate) {
		if (candidate.friendly && (abroad || !spies.IsHostile()))
			return false;
		const int64_t chance = chances[(candidate.friendly ? 2 : 0) + (spies.m_Mission == SPYMISSION_NONE ? 1 : 0)];
		// The draws as 0 to 0.999 and as a whole number from 0 up.
		if (draws.GetThousandths(RANDOM_WHERE_SWEEP, candidate.index) >= chance)
			return false;
		return (draws.GetInteger(RANDOM_WHERE_SWEEP, candidate.index) & 0x7fffffff) % 100 < 10;
	};
	for (int at = 0; at < count; ++at)
	{
		// The common case without a call, the generator's words in registers: the walk
		// stops at a candidate whose spies are caught, or which needs the rules above (a
		// friend at home, or draws past the block's words or through the random log).
		{
			const uint32_t* const words = draws.GetWords();
			const int end = draws.GetEnd();
			int next = draws.GetNext();
			bool caught = false;
			for (; at < count; ++at)
			{
				__builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(candidates[at + AHEAD].presences) + hostOffset));
				const CSpySweepView::SCandidate& candidate = candidates[at];
				if (hostIndex >= candidate.presenceCount)
					continue;
				const CSpyPresence& spies = candidate.presences[hostIndex];
				if (spies.m_Level.GetRaw() < CFixedPoint::SCALE)
					continue;
				if (candidate.friendly)
				{
					if (abroad)
						continue;
					break;
				}
				if (end - next < 2)
					break;
				const int64_t chance = spies.m_Mission == SPYMISSION_NONE ? hostileChanceWithoutMission : hostileChance;
				// Both words read, the second taken only when the first passes: one branch,
				// taken about once in a hundred, where the first draw's outcome alone would
				// be mispredicted about once in ten.
				const bool passes = CSimpleRandom::WordToThousandths(words[next]) < chance;
				const bool second = (words[next + 1] & 0x7fffffff) % 100 < 10;
				next += passes ? 2 : 1;
				if ((static_cast<unsigned>(passes) & static_cast<unsigned>(second)) == 0)
					continue;
				caught = true;
				break;
			}
			draws.SetNext(next);
			if (at >= count)
				break;
			const CSpySweepView::SCandidate& candidate = candidates[at];
			if (!caught && !sweepsOut(candidate.presences[hostIndex], candidate))
				continue;
		}
		const CSpySweepView::SCandidate& candidate = candidates[at];
		CSpyPresence& spies = candidate.presences[hostIndex];
		spies.SetLevel(spies.GetLevel() - CFixedPoint(1));
		if (home)
			owner.SetSpiesCaught(owner.GetSpiesCaught() + 1);
		CCountry* other = candidate.country;
		const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
		const bool ours = !player.IsNull() && player == owner.GetTag();
		const bool theirs = !ours && !player.IsNull() && player == other->GetTag();
		if (!ours && !theirs)
			continue;
		// The message leaves the sweep: the game random's position goes back first.
		draws.Flush();
		if (ours)
			PostSpiesFound("SPIESFOUNDUS", owner, *other, *other);
		else
			PostSpiesFound("SPIESFOUNDTHEM", *other, owner, host);
		draws.Resume();
	}
}
