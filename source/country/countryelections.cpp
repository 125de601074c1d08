// Elections: a government that holds them elects a new ruling party every few months
// (its "duration"). Every real ideology's popularity is multiplied by a whole-number
// factor drawn from the game random ("ELECTION_RANDOMNESS" in hundredths sets the
// spread), the results are turned into percentages, and the largest wins. The local
// player's own country sees the results in the election window.

#include "country/country.h"

#include "core/random.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "defs/defines.h"
#include "messages/messagetype.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"
#include "defs/settings.h"

#include <memory>
#include <vector>

namespace
{
// Tags of the election's draws in the random log.
constexpr int RANDOM_WHERE_ELECTION = 4261;
} // namespace

int CCountry::GetElectionFactor(const CFixedPoint& randomness, int draw)
{
	// The randomness in whole hundredths: 0.500 gives 50.
	const int64_t n = int64_t{randomness.GetRaw()} * 100000 / 1000 / 1000;
	// Below 0.010 there is nothing to draw from: the popularity counts as it is.
	if (n <= 0)
		return 1000;
	const int64_t q = int64_t{draw} % n;
	const int64_t factor = 1000 + 1000 * (q / 100);
	return factor < 0 ? 0 : static_cast<int>(factor);
}

CString CCountry::GetPartyName(const CIdeology* ideology) const
{
	if (ideology == nullptr)
		return CString();
	const CString key = ideology->GetKey() + "_" + GetTagString();
	if (GetTextDatabase().HasKey(key))
		return CLocalisedText(key).Format(CSettings::GetTextSettings());
	return CLocalisedText(ideology->GetKey()).Format(CSettings::GetTextSettings());
}

bool CCountry::IsElectionDue() const
{
	// A government for life holds none, whatever its block says.
	const CGovernment* government = m_Politics.GetGovernment();
	if (government == nullptr || !government->HasElection() || government->GetDuration() <= 0)
		return false;
	if (m_Politics.GetLastElection() == CKyvDate::GetNullDate())
		return true;
	CKyvDate next = m_Politics.GetLastElection();
	next.AddMonths(government->GetDuration());
	return !(next > GetCountryEnvironment().GetCurrentDate());
}

void CCountry::HoldElection(bool notify)
{
	const CIdeologyDataBase& ideologies = CIdeologyDataBase::GetInstance();
	const int count = ideologies.GetCount();
	const CFixedPoint randomness = CDefines::GetInstance()->GetCountryValue(CDefines::ELECTION_RANDOMNESS);

	// The drawn popularity of every real ideology, in index order (index 0 stays 0).
	std::vector<int64_t> scratch(static_cast<size_t>(count > 0 ? count : 0), 0);
	for (int index = 1; index < count; ++index)
	{
		const CIdeology& ideology = ideologies.Get(index);
		if (!ideology.IsValid())
			continue;
		const int draw = GetRandomInteger(RANDOM_WHERE_ELECTION, index);
		const int factor = GetElectionFactor(randomness, draw);
		const int64_t value = int64_t{m_Politics.GetPopularity().GetValue(index).GetRaw()} * factor / 1000;
		if (value >= 0)
			scratch[static_cast<size_t>(index)] = value;
	}
	// Percentages with three decimals.
	int64_t sum = 0;
	for (int index = 1; index < count; ++index)
		sum += scratch[static_cast<size_t>(index)];
	if (sum != 0)
		for (int index = 1; index < count; ++index)
		{
			int64_t& value = scratch[static_cast<size_t>(index)];
			value = value * 1000 / sum * 100000 / 1000;
		}
	// The largest wins; the lower index keeps a tie.
	CIdeology* winner = nullptr;
	if (count >= 2)
	{
		int best = 1;
		for (int index = 2; index < count; ++index)
			if (scratch[static_cast<size_t>(index)] > scratch[static_cast<size_t>(best)])
				best = index;
		winner = &ideologies.Get(best);
	}

	const CIdeology* previous = m_Politics.GetRulingIdeology();
	// Without a real ideology to win there is no new ruling party.
	if (winner != nullptr)
	{
		SetRulingIdeology(winner, true);
		AssignMinisters(true, true);
	}
	m_Politics.SetLastElection(GetCountryEnvironment().GetCurrentDate());
	if (!notify)
		return;

	CMessageTokens values;
	values.push_back({CString("PREVIOUS_PARTY"), GetPartyName(previous)});
	values.push_back({CString("WINNING_PARTY"), GetPartyName(winner)});
	values.push_back({CString("ELECTION_YEAR"), CString(m_Politics.GetLastElection().GetYear())});
	CCountryMessages& messages = GetCountryMessages();
	CMessageType* type = messages.GetMessageType(CString("ELECTIONRESULTS"));
	type->SetPopupLayout(CMessageType::LAYOUT_ELECTION_RESULT);
	auto data = std::make_shared<CIdeologyValues>(static_cast<size_t>(count > 0 ? count : 0), 0.0f);
	for (int index = 1; index < count; ++index)
		(*data)[static_cast<size_t>(index)] = static_cast<float>(scratch[static_cast<size_t>(index)]) / 1000.0f;
	messages.PostMessage(CMessage(type, values, GetCountryEnvironment().GetLocalPlayerTag(), 0, CCountryTag(), CString(), CID(), data));
}
