/*
 * Holds each faction's catalogue of victory conditions, picks some of them for a game and declares
 * a winner once enough are fulfilled. Load fills the catalogue; SelectInitialConditions only sets
 * chosen flags, which GetChosenList turns into name, date pairs, and ApplyChosenConditions or
 * ChooseConditions makes such pairs the lists that are evaluated and saved. Factions, chosen
 * lists, catalogues and daily counts are parallel vectors sharing one index. The catalogues own
 * the conditions and the chosen lists only point into them, so both are always cleared together.
 */
#include "politics/victoryconditionmanager.h"

#include "defs/defines.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "politics/faction.h"
#include "politics/ideology.h"

#include <algorithm>
#include <utility>

namespace
{
CVictoryConditionManager::VictoryHandler& Handler()
{
	// One handler serves all managers. It is built on first use and stays empty until
	// SetVictoryHandler fills it.
	static CVictoryConditionManager::VictoryHandler handler;
	return handler;
}

// A condition dated after "2.1.1" counts as fulfilled when a list is applied.
bool IsFulfilledDate(const CKyvDate& date)
{
	return CKyvDate::GetUndatedHistoryEnd() < date;
}

// A draw from 0 to count - 1 of a local generator.
int Draw(CSimpleRandom& random, int count)
{
	// The mask clears the sign bit, as a negative number would give a negative remainder. The
	// count must be above 0.
	return (random.GetInteger() & 0x7fffffff) % count;
}
}  // namespace

CVictoryCondition::CVictoryCondition(const CString& name) : m_Name(name)
{
}

CVictoryCondition::~CVictoryCondition() = default;

void CVictoryCondition::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "trigger"))
		ReadPoliticsScript(reader, *m_pTrigger);
	else if (reader.IsKey(key, "primary"))
		reader.ReadBool(m_Primary);
	else
		CPersistent::ReadToken(reader, key);
}

CVictoryConditionManager::CVictoryConditionManager(int numberToChoose, int numberToWin)
    : m_NumberToChoose(numberToChoose), m_NumberToWin(numberToWin)
{
	m_LocalRandom.SeedFromTime();
}

void CVictoryConditionManager::TakeNumbersFromDefines()
{
	const CDefines* defines = CDefines::GetInstance();
	// Raw values count thousandths and the division truncates, so 3.9 gives 3.
	m_NumberToChoose = defines->GetCountryValue(CDefines::NUMBER_OF_VICTORY_CONDITIONS).GetRaw() / 1000;
	m_NumberToWin = defines->GetCountryValue(CDefines::VICTORY_CONDITIONS_TO_WIN).GetRaw() / 1000;
}

CVictoryConditionManager::~CVictoryConditionManager()
{
	DeleteConditions();
}

void CVictoryConditionManager::DeleteConditions()
{
	for (ConditionList& conditions : m_All)
		for (CVictoryCondition* condition : conditions)
			delete condition;
	m_Factions.clear();
	m_Chosen.clear();
	m_All.clear();
	m_Counts.clear();
}

void CVictoryConditionManager::SetVictoryHandler(VictoryHandler handler)
{
	Handler() = std::move(handler);
}

void CVictoryConditionManager::Load(CReader& reader)
{
	DeleteConditions();
	while (reader.ReadNext())
	{
		CFaction* faction = CIdeologyDataBase::GetInstance().FindFactionByTag(reader.GetKey().GetString());
		// The three vectors grow together before the block is checked, so a faction whose block is
		// refused still has its index, with an empty catalogue.
		m_Factions.push_back(faction);
		m_Chosen.emplace_back();
		m_All.emplace_back();
		if (!reader.EnterBlock())
		{
			LOG_STREAM(LOG_ERROR) << "Victory conditions of '" << reader.GetKey().GetString() << "' are no block in "
			                      << reader.GetFileName() << ":" << reader.GetLineNumber() << "\n";
			continue;
		}
		while (reader.ReadNextInBlock())
		{
			auto* condition = new CVictoryCondition(reader.GetKey().GetString());
			// The catalogue takes ownership before the condition is read.
			m_All.back().push_back(condition);
			reader.ReadObject(*condition);
		}
	}
	m_Counts.assign(m_Factions.size(), 0);
}

void CVictoryConditionManager::ClearGameFlags()
{
	m_Won = false;
	m_Finished = false;
}

void CVictoryConditionManager::SelectInitialConditions()
{
	for (ConditionList& catalogue : m_All)
	{
		// Every flag of an earlier game goes first, so that only this game's choice stands.
		for (CVictoryCondition* condition : catalogue)
			condition->SetChosen(false);
		// With 3 wanted from 5 conditions, 1 of them primary, the first loop leaves 2 wanted and 4
		// unchosen, so the draws are from 0 to 3 and then from 0 to 2. A catalogue smaller than
		// the number is chosen whole.
		int wanted = m_NumberToChoose;
		int unchosen = static_cast<int>(catalogue.size());
		for (size_t index = 0; index < catalogue.size() && wanted > 0; ++index)
			if (catalogue[index]->IsPrimary())
			{
				catalogue[index]->SetChosen(true);
				--wanted;
				--unchosen;
			}
		for (; wanted > 0 && unchosen > 0; --wanted, --unchosen)
		{
			int skip = Draw(m_LocalRandom, unchosen);
			// The draw counts unchosen conditions from the back; chosen ones do not use up skip,
			// as the test stops before the decrement. With A chosen and B, C, D not, a draw of 1
			// passes D and takes C.
			for (auto it = catalogue.rbegin(); it != catalogue.rend(); ++it)
				if (!(*it)->IsChosen() && skip-- == 0)
				{
					(*it)->SetChosen(true);
					break;
				}
		}
	}
}

void CVictoryConditionManager::CompleteSelection(CFaction* faction, std::vector<CString>& list)
{
	const int index = GetFactionIndex(faction);
	// Clearing the lowest bit rounds the size down to even: 5 strings become 4.
	list.resize(list.size() & ~size_t{1});  // a trailing unpaired string is no pair
	int pairs = static_cast<int>(list.size() / 2);
	while (pairs > m_NumberToChoose)
	{
		const int drop = Draw(m_LocalRandom, pairs);
		// Name and date go together: pair 2 is the strings at 4 and 5.
		list.erase(list.begin() + 2 * drop, list.begin() + 2 * drop + 2);
		--pairs;
	}
	// Surplus pairs are dropped even for an unknown faction, but adding needs its catalogue.
	if (pairs >= m_NumberToChoose || index < 0)
		return;
	const ConditionList& catalogue = m_All[static_cast<size_t>(index)];
	std::vector<bool> marked(catalogue.size(), false);
	int unmarked = 0;
	for (size_t c = 0; c < catalogue.size(); ++c)
	{
		// A listed name that is not in the catalogue marks nothing, yet still counts as a pair.
		for (size_t p = 0; p < list.size(); p += 2)
			if (list[p] == catalogue[c]->GetName())
				marked[c] = true;
		unmarked += marked[c] ? 0 : 1;
	}
	// The list stays short of the number when the catalogue runs out of unmarked conditions.
	for (; pairs < m_NumberToChoose && unmarked > 0; ++pairs, --unmarked)
	{
		int skip = Draw(m_LocalRandom, unmarked);
		// The decrement inside the test lets an unsigned index count down through 0 and stop
		// there.
		for (size_t c = catalogue.size(); c-- > 0;)
			if (!marked[c] && skip-- == 0)
			{
				marked[c] = true;
				list.push_back(catalogue[c]->GetName());
				list.push_back(catalogue[c]->GetDate().ToString());
				break;
			}
	}
}

std::vector<CString> CVictoryConditionManager::GetChosenList(const CFaction& faction) const
{
	std::vector<CString> list;
	// The flags are read, not the chosen list, so this already works after
	// SelectInitialConditions, before any list has been applied.
	if (const ConditionList* catalogue = GetAllConditions(&faction))
		for (const CVictoryCondition* condition : *catalogue)
			if (condition->IsChosen())
			{
				list.push_back(condition->GetName());
				list.push_back(condition->GetDate().ToString());
			}
	return list;
}

bool CVictoryConditionManager::ApplyChosenConditions(CFaction* faction, const std::vector<CString>& list)
{
	// The won flag is cleared even when the list is then refused; the finished flag is left alone.
	m_Won = false;
	const int index = GetFactionIndex(faction);
	// This also turns away a null faction before its tag is read for the log line below.
	if (index < 0)
		return false;
	if (list.size() < 2)
	{
		LOG_STREAM(LOG_ERROR) << "Victory conditions of '" << faction->GetTag() << "': an empty list is refused\n";
		return false;
	}
	ChooseConditions(faction, list);
	return true;
}

void CVictoryConditionManager::ChooseConditions(CFaction* faction, const std::vector<CString>& list)
{
	const int index = GetFactionIndex(faction);
	if (index < 0)
		return;
	ConditionList& chosen = m_Chosen[static_cast<size_t>(index)];
	const ConditionList& catalogue = m_All[static_cast<size_t>(index)];
	chosen.clear();
	for (CVictoryCondition* condition : catalogue)
		condition->SetChosen(false);
	// Pairs only: a trailing unpaired string is ignored.
	for (size_t p = 0; p + 1 < list.size(); p += 2)
		for (CVictoryCondition* condition : catalogue)
			if (condition->GetName() == list[p])
			{
				chosen.push_back(condition);
				condition->SetChosen(true);
				CKyvDate date;
				date.Parse(list[p + 1]);
				condition->SetDate(date);
				condition->SetFulfilled(IsFulfilledDate(date));
			}
}

void CVictoryConditionManager::DailyUpdate(const CKyvDate& today)
{
	// Evaluation goes on after a victory, so dates and fulfilled flags stay current; only the
	// search for a winner stops.
	EvaluateChosenConditions(today);
	if (m_Won || m_Finished)
		return;
	// When several factions reach the number on the same day, the one loaded first wins.
	for (size_t i = 0; i < m_Factions.size(); ++i)
		if (m_Counts[i] >= m_NumberToWin)
		{
			// Set before the call, so the handler already sees the game as won. An empty handler
			// is skipped, since calling one would throw.
			m_Won = true;
			if (Handler())
				Handler()(*m_Factions[i]);
			return;
		}
}

int CVictoryConditionManager::GetFactionIndex(const CFaction* faction) const
{
	const auto found = std::find(m_Factions.begin(), m_Factions.end(), faction);
	// Null gives -1 even if the list itself holds a null entry.
	return faction == nullptr || found == m_Factions.end() ? -1 : static_cast<int>(found - m_Factions.begin());
}

const CVictoryConditionManager::ConditionList* CVictoryConditionManager::FindConditions(const CFaction* faction) const
{
	const int index = GetFactionIndex(faction);
	// The pointer leads into the manager's own vector, so it must not be kept across a Load.
	return index < 0 ? nullptr : &m_Chosen[static_cast<size_t>(index)];
}

const CVictoryConditionManager::ConditionList* CVictoryConditionManager::GetAllConditions(const CFaction* faction) const
{
	const int index = GetFactionIndex(faction);
	return index < 0 ? nullptr : &m_All[static_cast<size_t>(index)];
}

int CVictoryConditionManager::GetNumberOfConditions(const CFaction* faction) const
{
	const ConditionList* chosen = FindConditions(faction);
	return chosen == nullptr ? 0 : static_cast<int>(chosen->size());
}

int CVictoryConditionManager::CountFulfilled(const CFaction* faction) const
{
	const ConditionList* chosen = FindConditions(faction);
	if (chosen == nullptr)
		return 0;
	return static_cast<int>(std::count_if(chosen->begin(), chosen->end(), [](const CVictoryCondition* c) { return c->IsFulfilled(); }));
}

void CVictoryConditionManager::Write(CWriter& writer) const
{
	for (size_t i = 0; i < m_Factions.size(); ++i)
	{
		std::vector<CString> strings;
		for (const CVictoryCondition* condition : m_Chosen[i])
		{
			strings.push_back(condition->GetName());
			strings.push_back(condition->GetDate().ToString());
		}
		// The tag goes last because ReadToken takes the last string as the faction and the rest as
		// pairs.
		strings.push_back(m_Factions[i]->GetTag());
		WriteConditionStrings(writer, GetOrAddKeywordId("faction"), strings);
	}
	// A game loaded as finished stays finished in the next save.
	writer.WriteBool(GetOrAddKeywordId("game_finished"), m_Won || m_Finished);
}

void CVictoryConditionManager::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "faction"))
	{
		std::vector<CString> strings = ReadConditionStrings(reader);
		if (strings.empty())
		{
			LOG_STREAM(LOG_ERROR) << "Victory conditions in " << reader.GetFileName() << ":" << reader.GetLineNumber()
			                      << ": a faction list without a faction tag is refused\n";
			return;
		}
		CFaction* faction = CIdeologyDataBase::GetInstance().FindFactionByTag(strings.back());
		strings.pop_back();
		// A list holding only a tag leaves no pairs here; it is refused and the faction's earlier
		// choice stands.
		ApplyChosenConditions(faction, strings);
	}
	else if (reader.IsKey(key, "game_finished"))
		reader.ReadBool(m_Finished);
	else
		CPersistent::ReadToken(reader, key);
}

std::vector<CString> ReadConditionStrings(CReader& reader)
{
	std::vector<CToken> tokens;
	reader.ReadTopLevelTokens(tokens);
	std::vector<CString> strings;
	strings.reserve(tokens.size());
	for (const CToken& token : tokens)
		strings.push_back(token.GetString());
	return strings;
}

void WriteConditionStrings(CWriter& writer, int key, const std::vector<CString>& strings)
{
	writer.WriteKey(key);
	writer.BeginBlock();
	for (const CString& text : strings)
	{
		// Each string gets its own quotes, so names and dates come back from ReadConditionStrings
		// as separate strings.
		writer.WriteIndent();
		writer.WriteQuotedString(text);
	}
	writer.EndBlock();
}
