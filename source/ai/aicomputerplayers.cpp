/*
 * Keeps the country AIs of a game from their making through their queued updates to saving and
 * loading. m_AIs owns the players, while m_Queue holds plain pointers to them, so the queue must
 * let go of a player before it is destroyed. After a load, Read fills m_Saved, Create takes each
 * country's state out of it, and FinishStart drops what is left. The end of the file registers the
 * maker through which the game state builds these players without naming the AI.
 */
#include "ai/aicomputerplayers.h"

#include "ai/kyvai.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "platform/clock.h"

#include <algorithm>

// Both are defaulted here because the header only declares CKyvAI, and destroying the unique_ptrs
// needs the complete type.
CAIComputerPlayers::CAIComputerPlayers() = default;
CAIComputerPlayers::~CAIComputerPlayers() = default;

void CAIComputerPlayers::Create(CCountry& country, bool computerControlled)
{
	auto* ai = new CKyvAI(country.GetTag());
	ai->SetComputerControlled(computerControlled);
	country.SetAI(ai);
	m_AIs.emplace_back(ai);
	// A loaded game's computer player goes on from what its save kept.
	if (const std::unique_ptr<CKyvAIState> saved = m_Saved.Take(country.GetTag()))
		ai->RestoreState(*saved);
	LOG_STREAM(LOG_AI) << "AI created for " << country.GetTag().GetName() << "\n";
}

bool CAIComputerPlayers::GetSavedRandom(int& seed, uint64_t& draws) const
{
	// Without a saved random state the caller's seed and draws stay untouched.
	if (!m_Saved.m_HasRandom)
		return false;
	seed = m_Saved.m_Seed;
	draws = m_Saved.m_Draws;
	return true;
}

CID CAIComputerPlayers::GetSavedIdCounter() const
{
	return m_Saved.m_IdCounter;
}

void CAIComputerPlayers::FinishStart()
{
	m_Saved.Clear();
	for (const std::unique_ptr<CKyvAI>& ai : m_AIs)
		ai->RestorePlanners();
}

void CAIComputerPlayers::UpdateUnrestored()
{
	for (const std::unique_ptr<CKyvAI>& ai : m_AIs)
		if (!ai->IsRestored())
			ai->Update();
}

void CAIComputerPlayers::RunFirstMultiplayerFrame()
{
	for (const std::unique_ptr<CKyvAI>& ai : m_AIs)
	{
		ai->AttachUnitsToHierarchy(false);
		ai->Update();
	}
}

// A country that already has an AI keeps that object and whatever it holds; a new one is made only
// when none has this country index.
void CAIComputerPlayers::TakeOver(const CCountryTag& tag, CCountry* country)
{
	const int index = tag.GetIndex();
	for (const std::unique_ptr<CKyvAI>& ai : m_AIs)
		if (ai->GetCountryIndex() == index)
		{
			// The AI that served the human's automation now plays the country.
			ai->SetComputerControlled(true);
			return;
		}
	auto* ai = new CKyvAI(CCountryDataBase::GetInstance().GetTag(index));
	if (country != nullptr)
		country->SetAI(ai);
	m_AIs.emplace_back(ai);
	LOG_STREAM(LOG_AI) << "AI takes over control of " << tag.GetTag() << "\n";
}

void CAIComputerPlayers::Replace(int index, const CCountryTag& tag, CCountry& holder,
                                 const std::vector<CCountry*>& countries)
{
	// Erasing destroys the AI, so the countries and the queue drop their pointers to it first. The
	// walk goes on after a match, so several players of one index would all go.
	for (auto it = m_AIs.begin(); it != m_AIs.end();)
	{
		if ((*it)->GetCountryIndex() != index)
		{
			++it;
			continue;
		}
		for (CCountry* country : countries)
			if (country != nullptr && country->GetAI() == it->get())
				country->SetAI(nullptr);
		std::erase(m_Queue, it->get());
		it = m_AIs.erase(it);
	}
	auto* ai = new CKyvAI(tag);
	ai->SetComputerControlled(true);
	holder.SetAI(ai);
	m_AIs.emplace_back(ai);
}

void CAIComputerPlayers::QueueWorking(const std::function<bool(int countryIndex)>& works)
{
	for (const std::unique_ptr<CKyvAI>& ai : m_AIs)
		if (works(ai->GetCountryIndex()))
			m_Queue.push_back(ai.get());
}

// The clock is read only between updates, so one update runs even with a budget of 0, and a long
// one can overrun. With 0.010 seconds and updates of 0.004, three run: 0.008 still passes the
// test, 0.012 does not. A null slice empties the queue.
void CAIComputerPlayers::RunQueue(CClock* slice, double seconds)
{
	if (m_Queue.empty())
		return;
	const double start = slice != nullptr ? slice->GetTime() : 0.0;
	do
	{
		CKyvAI* ai = m_Queue.front();
		m_Queue.pop_front();
		ai->Update();
	} while (!m_Queue.empty() && (slice == nullptr || slice->GetTime() - start <= seconds));
}

void CAIComputerPlayers::Clear()
{
	m_Queue.clear();
	m_AIs.clear();
	m_Saved.Clear();
}

void CAIComputerPlayers::Write(CWriter& writer, int seed, uint64_t draws, const CID& idCounter) const
{
	CComputerPlayersState players;
	players.m_HasRandom = true;
	players.m_Seed = seed;
	players.m_Draws = draws;
	players.m_IdCounter = idCounter;
	for (const std::unique_ptr<CKyvAI>& ai : m_AIs)
	{
		auto state = std::make_unique<CKyvAIState>();
		ai->SaveState(*state);
		players.m_Countries.push_back(std::move(state));
	}
	// States that no Create has taken yet are written again, so a save made before the start is
	// finished does not lose them. They are copied because m_Saved still needs its own.
	for (const std::unique_ptr<CKyvAIState>& kept : m_Saved.m_Countries)
		players.m_Countries.push_back(std::make_unique<CKyvAIState>(*kept));
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	// Sorting by tag index makes the order in the save independent of the order in which the
	// players were made.
	std::stable_sort(players.m_Countries.begin(), players.m_Countries.end(),
	                 [&countries](const std::unique_ptr<CKyvAIState>& a, const std::unique_ptr<CKyvAIState>& b) {
		                 return countries.FindTag(a->m_Tag).GetIndex() < countries.FindTag(b->m_Tag).GetIndex();
	                 });
	writer.WriteKeyedObject(GetOrAddKeywordId("computer_players"), players);
}

void CAIComputerPlayers::Read(CReader& reader)
{
	m_Saved.Clear();
	reader.ReadObject(m_Saved);
}

void CAIComputerPlayers::Add(CKyvAI* ai)
{
	m_AIs.emplace_back(ai);
}

// The game state declares these two; the AI, which makes the players, defines them.
const std::vector<std::unique_ptr<CKyvAI>>& CCurrentGameState::GetAIs() const
{
	// Static, because the function returns a reference that must outlive the call.
	static const std::vector<std::unique_ptr<CKyvAI>> none;
	const auto* players = dynamic_cast<const CAIComputerPlayers*>(m_pComputerPlayers.get());
	return players != nullptr ? players->GetAIs() : none;
}

// Ownership passes to this function in either case: without AI players to join, the object is
// deleted, so the caller must not count on it afterwards.
void CGameState::AddAI(CKyvAI* ai)
{
	if (auto* players = dynamic_cast<CAIComputerPlayers*>(m_pComputerPlayers.get()))
		players->Add(ai);
	else
		delete ai;
}

namespace
{
std::unique_ptr<CComputerPlayers> MakeAIComputerPlayers()
{
	return std::make_unique<CAIComputerPlayers>();
}

[[maybe_unused]] const bool g_ComputerPlayersMakerInstalled = (SetComputerPlayersMaker(&MakeAIComputerPlayers), true);
}  // namespace

// Nothing below the AI calls this file by name: the game library's users ask the linker
// for this symbol (source/CMakeLists.txt), so that every binary keeps the maker.
extern "C" const char zorv_ai_hooks = 0;
