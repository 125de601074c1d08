/*
 * Loads the scripted events, collects each month the country events a country may get, rolls them
 * daily and carries out what fires. Load comes first, MonthlyUpdate fills m_Candidates, and
 * DailyUpdate hands the winners to FireEvent, where events fired by number also arrive through
 * CManagerEventFiring. Candidates and unanswered firings point at events without owning them, so
 * the events must be loaded before either save block is read. The passes draw from the
 * synchronised game random, so every machine has to walk countries and candidates in the same
 * order. Province events are loaded and owned here, but neither pass walks them.
 */
#include "events/eventmanager.h"

#include "core/random.h"
#include "country/country.h"
#include "defs/directorysettings.h"
#include "events/event.h"
#include "events/eventenvironment.h"
#include "files/lexer.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/province.h"
#include "technology/folderfiles.h"
#include "text/kyvdate.h"
#include "triggers/eventfiring.h"
#include "units/hourinputs.h"

#include <algorithm>

namespace
{
// The events' draws of the game random, by the two numbers of their random log lines.
enum EEventDraw
{
	EVENT_DRAWS = 0,         // the events' first number
	DRAW_CANDIDATE_SEED = 0, // the seed of the month's candidate events
	DRAW_SCOPE_SEED = 0,     // the seed of the scope the candidates are tried in
	DRAW_HAPPENS = 0,        // a candidate fires, by its chance to happen
};

const std::vector<const CEvent*> NO_CANDIDATES;

// The lists and effects that fire an event by its number reach the events here.
class CManagerEventFiring final : public CEventFiring
{
public:
	// An unknown number answers false here, fires nothing in Fire, and makes FindTitle return
	// false with the title untouched.
	bool Holds(int32_t number, CEventScope& scope) const override
	{
		const CEvent* event = CEvent::Find(number);
		return event != nullptr && event->CheckTrigger(scope);
	}
	void Fire(int32_t number, const CEventScope& scope) override
	{
		if (const CEvent* event = CEvent::Find(number))
			CEventManager::GetInstance().FireEvent(*event, scope);
	}
	bool FindTitle(int32_t number, CString& title) const override
	{
		const CEvent* event = CEvent::Find(number);
		if (event == nullptr)
			return false;
		title = event->GetTitle();
		return true;
	}
};

// Installed before any game is made and never destroyed.
[[maybe_unused]] const bool g_FiringInstalled = (SetEventFiring(new CManagerEventFiring), true);
}  // namespace

// The scope's country wins even when a province is set too. The owner is looked up at the call, so
// the answer for a province scope changes with the province.
CCountryTag GetEventCountry(const CEventScope& scope)
{
	if (!scope._Country.IsNull())
		return scope._Country;
	const CProvince* province = GetEventEnvironment().GetProvince(scope._nProvince);
	return province != nullptr ? province->GetOwner() : CCountryTag();
}

CEventManager& CEventManager::GetInstance()
{
	static CEventManager manager;
	return manager;
}

CEventManager& GetEventManager()
{
	return CEventManager::GetInstance();
}

CEventManager::CEventManager() = default;

CEventManager::~CEventManager()
{
	Clear();
}

void CEventManager::Clear()
{
	for (CEvent* event : m_CountryEvents)
		delete event;
	for (CEvent* event : m_ProvinceEvents)
		delete event;
	m_CountryEvents.RemoveAll();
	m_ProvinceEvents.RemoveAll();
	// Both lists hold pointers to the events just deleted: left filled, the next daily pass or
	// save would read freed objects.
	ClearCandidates();
	ClearUnanswered();
}

void CEventManager::ClearCandidates()
{
	for (std::vector<const CEvent*>& candidates : m_Candidates)
		candidates.clear();
}

void CEventManager::Load()
{
	const CDirectorySettings* folders = CDirectorySettings::GetInstance();
	if (folders == nullptr)
		Load(CString("events"), CString(), FOLDER_MODE_GAME);
	else
		Load(folders->GetFolder(FOLDER_EVENTS), folders->GetModFolder(FOLDER_EVENTS),
		     folders->GetFolderMode(FOLDER_EVENTS));
}

void CEventManager::Load(const CString& gameFolder, const CString& modFolder, int mode)
{
	// A reload also drops the candidates and the unanswered firings, so their save blocks have to
	// be read after it.
	Clear();
	for (const CString& path : ListFolderTextFiles(gameFolder, modFolder, mode))
	{
		CReader reader(std::make_unique<CTextLexer>(path), path);
		LoadFile(reader, path);
	}
}

int CEventManager::LoadFile(CReader& reader, const CString& path)
{
	int count = 0;
	while (reader.ReadNext())
	{
		const int key = reader.GetKey().GetId();
		const bool countryEvent = reader.IsKey(key, "country_event");
		if (!countryEvent && !reader.IsKey(key, "province_event"))
		{
			LOG_STREAM(LOG_ERROR) << "Corrupt Event Table Entry - " << reader.GetKey().GetString() << " in " << path
			                      << "\n";
			// The whole value goes: the statements of an unknown block are no events.
			reader.SkipBlock();
			continue;
		}
		// In the list before it is read, so the manager owns the event from the start. A missing
		// title, desc or option is reported below, but the event stays loaded and counted: without
		// options it is never collected as a candidate, yet FireEvent still runs its immediate
		// effects.
		auto* event = new CEvent();
		(countryEvent ? m_CountryEvents : m_ProvinceEvents).AddTail(event);
		reader.ReadObject(*event);
		++count;
		const int32_t number = event->GetNumber();
		if (event->GetTitle().IsEmpty())
			LOG_STREAM(LOG_ERROR) << "Event #" << number << " is missing a title in " << path << "\n";
		if (event->GetDesc().IsEmpty())
			LOG_STREAM(LOG_ERROR) << "Event #" << number << " is missing a desc in " << path << "\n";
		if (event->GetOptions().empty())
			LOG_STREAM(LOG_ERROR) << "Event #" << number << " has no options in " << path << "\n";
	}
	LOG_STREAM(LOG_SETUP) << "Events loaded " << path << "' #" << count << "\n";
	return count;
}

const std::vector<const CEvent*>& CEventManager::GetCandidates(int countryIndex) const
{
	if (countryIndex < 0 || countryIndex >= static_cast<int>(m_Candidates.size()))
		return NO_CANDIDATES;
	return m_Candidates[static_cast<size_t>(countryIndex)];
}

bool CEventManager::HasCandidates() const
{
	for (const std::vector<const CEvent*>& candidates : m_Candidates)
		if (!candidates.empty())
			return true;
	return false;
}

void CEventManager::MonthlyUpdate()
{
	++m_MonthlyRuns;
	// Without events there is nothing to collect, and nothing is drawn.
	CollectCandidates(m_CountryEvents.IsEmpty() ? 0 : GetRandomInteger(EVENT_DRAWS, DRAW_CANDIDATE_SEED));
}

// Tries event by event, so each country's list comes out in loading order. DailyUpdate draws in
// that order and the save keeps it; another order would give the same random numbers to other
// events.
void CEventManager::CollectCandidates(int32_t seed)
{
	CEventEnvironment& game = GetEventEnvironment();
	const std::vector<CCountry*>& countries = game.GetCountries();
	if (m_Candidates.size() < countries.size())
		m_Candidates.resize(countries.size());
	// Emptied ahead of the early return, so that no old candidates stay when there are no events.
	for (std::vector<const CEvent*>& candidates : m_Candidates)
		candidates.clear();
	if (m_CountryEvents.IsEmpty())
		return;

	CEventScope scope(seed);
	// Date conditions look one month ahead.
	scope._nDaysAhead = CKyvDate::GetMonthLength(game.GetCurrentDate().GetMonthOfYear());
	for (const CEvent* event : m_CountryEvents)
	{
		if (event->GetOptions().empty() || event->IsTriggeredOnly() ||
		    (event->IsFireOnlyOnce() && game.IsEventFired(event->GetNumber())))
			continue;
		for (size_t index = 0; index < countries.size(); ++index)
		{
			const CCountry* country = countries[index];
			if (country == nullptr || country->GetNumberOfOwnedProvinces() <= 0)
				continue;
			scope._Country = country->GetTag();
			if (event->CheckTrigger(scope))
				m_Candidates[index].push_back(event);
		}
	}
}

void CEventManager::DailyUpdate()
{
	++m_DailyRuns;
	CEventEnvironment& game = GetEventEnvironment();
	// Expiry comes before the early return: firings must lapse also on days when no country has a
	// candidate.
	if (HasUnanswered())
		DropExpiredUnanswered(game.GetCurrentDate().GetHourCount());
	// Without candidates nothing can fire, and nothing is drawn.
	if (!HasCandidates())
		return;
	CEventScope scope(GetRandomInteger(EVENT_DRAWS, DRAW_SCOPE_SEED));
	const std::vector<CCountry*>& countries = game.GetCountries();
	// The outer vector grows but never shrinks, and new countries may have no list until the next
	// monthly pass, so neither size alone bounds both.
	const size_t count = std::min(countries.size(), m_Candidates.size());
	for (size_t index = 0; index < count; ++index)
	{
		// The list dates from the monthly pass; the country may have lost its last province since.
		const CCountry* country = countries[index];
		if (country == nullptr || country->GetNumberOfOwnedProvinces() <= 0)
			continue;
		scope._Country = country->GetTag();
		// By index: firing runs effects, which may not touch the lists, but the walk
		// stays valid whatever they do to the event objects' other state.
		const std::vector<const CEvent*>& candidates = m_Candidates[index];
		for (size_t slot = 0; slot < candidates.size(); ++slot)
		{
			const CEvent* event = candidates[slot];
			// A fire-only-once event that has fired waits for no monthly pass to drop it.
			if (event->IsFireOnlyOnce() && game.IsEventFired(event->GetNumber()))
				continue;
			// The monthly check looked a month ahead; here no days ahead are set, so the trigger
			// is tried again for today. A candidate that fails takes no draw, which shifts the
			// draws of those after it.
			if (!event->CheckTrigger(scope))
				continue;
			// The chance covers one day, as the pass runs daily. The candidate stays in the list
			// whether or not it fires, so a repeatable event can fire again before the next
			// monthly pass.
			const float chance = event->GetHappenChance(scope, 1);
			if (GetRandomNumber(EVENT_DRAWS, DRAW_HAPPENS) < chance)
				FireEvent(*event, scope);
		}
	}
}

// Scales the weights to whole percentages and walks them until their running sum reaches a roll of
// 0 to 99. Weights 30 and 10 give a total of 40 and a share of 0.4, thus 75 and 25; a roll of 90
// passes the first sum, 75, and stops at 100 with index 1.
int CEventManager::ChooseAIOption(const CEvent& event, CEventScope& scope)
{
	float total = 0.0f;
	for (const CEventOption* option : event.GetOptions())
		total += option->GetAIChance(scope);
	// The negated test also catches a NaN total, which a plain "total <= 0" would let through to
	// the division by share. An event without options ends here too, with index 0.
	if (!(total > 0.0f))
		return 0;
	const float share = total / 100.0f;
	CSimpleRandom random;
	// A generator of its own leaves the game random untouched: the choice is made on one machine,
	// and a synchronised draw taken there alone would put it out of step.
	random.Seed(m_AISeedSource ? m_AISeedSource() : GetEventEnvironment().GetAIRand());
	const int draw = random.GetNext() % 100;
	// The remainder of a negative number is negative or zero: a draw of -30 becomes 70.
	const int roll = draw < 0 ? draw + 100 : draw;
	int sum = 0;
	int index = 0;
	for (const CEventOption* option : event.GetOptions())
	{
		sum += static_cast<int>(option->GetAIChance(scope) / share);
		if (roll <= sum)
			return index;
		++index;
	}
	// Reached when truncation leaves the sums short of the roll: seven equal weights give 14 each,
	// 98 together, and a roll of 99 falls back to the first option.
	return 0;
}

void CEventManager::FireEvent(const CEvent& event, const CEventScope& given)
{
	// Its effects can change any unit or country.
	UnitHourInputs::NoteUnitOrEventChanged();
	CEventEnvironment& game = GetEventEnvironment();
	const int32_t number = event.GetNumber();
	// Stops a triggered-only event that has already fired; DailyUpdate makes the fired-once check
	// for its candidates itself, before it draws.
	if (event.IsTriggeredOnly() && event.IsFireOnlyOnce() && game.IsEventFired(number))
		return;
	// The manager's own copy: the immediate effects draw from it, and the command and the
	// window take copies of it that are their own THIS.
	CEventScope scope(given);
	scope._pThis = &scope;

	// Settled before any effect runs, so the firing, the choice and the game count go to one
	// country even if the immediate effects change the province's owner.
	const CCountryTag target = GetEventCountry(scope);
	const CCountry* country = target.GetCountry();
	// Kept alike on every machine until the answer is carried out.
	if (!event.GetOptions().empty())
		AddUnanswered(event, scope, game.GetCurrentDate().GetHourCount(), target.GetIndex());
	// The choice is made before the immediate effects run, so the option weights see the state the
	// event met. The firing is already on the unanswered list, against which the answer is
	// matched.
	if (game.IsAIControlled(target.GetIndex()) && country != nullptr && country->HasAI())
		GetEventHooks().PostAIChoice(event, scope, ChooseAIOption(event, scope));
	else if (!target.IsNull() && game.GetLocalPlayerTag() == target && game.LocalPlayerShowsDialogs())
		GetEventHooks().ShowEventWindow(event, scope);

	if (CCountry* fired = target.GetCountry(); fired != nullptr && !target.IsNull())
		fired->AddGameCount(GAME_EVENTS);
	event.ExecuteImmediate(scope);
	if (event.IsFireOnlyOnce())
		game.AddFiredEvent(number);
	if (m_FireObserver)
		m_FireObserver(event, scope);
}

// The candidate lists in a save ----------------------------------------------------------------

void CEventManager::CCandidatesBlock::Write(CWriter& writer) const
{
	const std::vector<CCountry*>& countries = GetEventEnvironment().GetCountries();
	const size_t count = std::min(countries.size(), m_Manager.m_Candidates.size());
	for (size_t index = 0; index < count; ++index)
	{
		const std::vector<const CEvent*>& candidates = m_Manager.m_Candidates[index];
		if (candidates.empty() || countries[index] == nullptr)
			continue;
		// The country heads the numbers after it, as in country GER, event 1001, event 1002;
		// ReadToken depends on that order.
		writer.WriteString(GetOrAddKeywordId("country"), CString(countries[index]->GetTag().GetTag()));
		for (const CEvent* event : candidates)
			writer.WriteInt(GetOrAddKeywordId("event"), event->GetNumber());
	}
}

void CEventManager::CCandidatesBlock::ReadBlock(CReader& reader)
{
	m_Manager.ClearCandidates();
	// A save's countries may not be the game state's yet: the database sizes the lists.
	const size_t countries = static_cast<size_t>(std::max(0, CCountryDataBase::GetInstance().GetCount()));
	if (m_Manager.m_Candidates.size() < countries)
		m_Manager.m_Candidates.resize(countries);
	// No country is current yet, so event numbers ahead of the first country are dropped.
	m_Country = -1;
	CPersistent::ReadBlock(reader);
	m_Country = -1;
}

void CEventManager::CCandidatesBlock::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "country"))
	{
		CString text;
		const CCountryTag tag = reader.ReadString(text) ? CCountryDataBase::GetInstance().FindTag(text) : CCountryTag();
		// An unknown tag gives -1, so the events after it are dropped rather than added to the
		// country before.
		m_Country = tag.IsNull() ? -1 : tag.GetIndex();
		if (m_Country >= static_cast<int>(m_Manager.m_Candidates.size()))
			m_Country = -1;
	}
	else if (reader.IsKey(key, "event"))
	{
		int number = 0;
		const CEvent* event = reader.ReadInt(number) && number != 0 ? CEvent::Find(number) : nullptr;
		if (event != nullptr && m_Country >= 0)
			m_Manager.m_Candidates[static_cast<size_t>(m_Country)].push_back(event);
	}
	else
		reader.SkipBlock();
}

// Unanswered firings ------------------------------------------------------------------------

namespace
{
// The fields a command's scope carries, and so what tells one firing from another.
template <class TEntry>
bool IsSameFiring(const TEntry& entry, const CEventScope& scope)
{
	return entry.m_ScopeCountry == scope._Country && entry.m_Province == scope._nProvince &&
	       entry.m_FromCountry == scope._FromCountry && entry.m_FromProvince == scope._nFromProvince &&
	       entry.m_RebelFaction == scope._RebelFaction && entry.m_Seed == scope._nSeed;
}
}  // namespace

void CEventManager::AddUnanswered(const CEvent& event, const CEventScope& scope, int firedHour, int countryIndex)
{
	if (countryIndex <= 0)
		return;
	if (m_Unanswered.capacity() == 0)
		m_Unanswered.reserve(UNANSWERED_ROOM);
	SUnanswered& entry = m_Unanswered.emplace_back();
	entry.m_pEvent = &event;
	entry.m_CountryIndex = countryIndex;
	entry.m_FiredHour = firedHour;
	entry.m_ScopeCountry = scope._Country;
	entry.m_FromCountry = scope._FromCountry;
	entry.m_RebelFaction = scope._RebelFaction;
	entry.m_Province = scope._nProvince;
	entry.m_FromProvince = scope._nFromProvince;
	entry.m_Seed = scope._nSeed;
}

int CEventManager::FindUnansweredSlot(const CEvent& event, const CEventScope& scope) const
{
	// The strict comparison keeps the first fired among equals: with matches for countries 7, 3
	// and 3 in slots 0, 1 and 2, the answer is slot 1.
	int found = -1;
	for (size_t slot = 0; slot < m_Unanswered.size(); ++slot)
	{
		const SUnanswered& entry = m_Unanswered[slot];
		if (entry.m_pEvent == &event && IsSameFiring(entry, scope) &&
		    (found < 0 || entry.m_CountryIndex < m_Unanswered[static_cast<size_t>(found)].m_CountryIndex))
			found = static_cast<int>(slot);
	}
	return found;
}

CCountryTag CEventManager::FindUnanswered(const CEvent& event, const CEventScope& scope) const
{
	// The country it fired for may since have lost the province a province scope names:
	// the list is searched whole (it is short).
	const int slot = FindUnansweredSlot(event, scope);
	if (slot < 0)
		return CCountryTag();
	return CCountryDataBase::GetInstance().GetTag(m_Unanswered[static_cast<size_t>(slot)].m_CountryIndex);
}

bool CEventManager::TakeUnanswered(const CEvent& event, const CEventScope& scope)
{
	const int slot = FindUnansweredSlot(event, scope);
	if (slot < 0)
		return false;
	// Erasing moves later entries down but keeps their order, which the lookup and the save take
	// as firing order. One entry goes, so an identical second firing still waits for its own
	// answer.
	m_Unanswered.erase(m_Unanswered.begin() + slot);
	return true;
}

void CEventManager::DropExpiredUnanswered(int hourCount)
{
	// A firing goes once the hour count is past its expiry; at exactly that hour it stays. The
	// survivors keep their firing order.
	m_Unanswered.erase(std::remove_if(m_Unanswered.begin(), m_Unanswered.end(),
	                                  [hourCount](const SUnanswered& entry) {
		                                  CKyvDate expiry(entry.m_FiredHour);
		                                  expiry.AddMonths(UNANSWERED_MONTHS);
		                                  return hourCount > expiry.GetHourCount();
	                                  }),
	                   m_Unanswered.end());
}

int CEventManager::GetUnansweredCount(int countryIndex) const
{
	return static_cast<int>(std::count_if(m_Unanswered.begin(), m_Unanswered.end(), [countryIndex](const SUnanswered& entry) {
		return entry.m_CountryIndex == countryIndex;
	}));
}

bool CEventManager::HasUnanswered() const
{
	return !m_Unanswered.empty();
}

void CEventManager::ClearUnanswered()
{
	m_Unanswered.clear();
}

void CEventManager::CUnansweredEntry::Write(CWriter& writer) const
{
	writer.WriteString(GetOrAddKeywordId("country"), CString(m_Country.GetTag()));
	writer.WriteInt(GetOrAddKeywordId("event"), m_Event);
	writer.WriteInt(GetOrAddKeywordId("hour"), m_FiredHour);
	writer.WriteKeyedObject(GetOrAddKeywordId("scope"), m_Scope);
}

void CEventManager::CUnansweredEntry::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "country"))
	{
		CString text;
		m_Country = reader.ReadString(text) ? CCountryDataBase::GetInstance().FindTag(text) : CCountryTag();
	}
	else if (reader.IsKey(key, "event"))
	{
		// An unreadable number becomes 0, which CUnansweredBlock::ReadToken takes as no event.
		if (!reader.ReadInt(m_Event))
			m_Event = 0;
	}
	else if (reader.IsKey(key, "hour"))
	{
		if (!reader.ReadInt(m_FiredHour))
			m_FiredHour = 0;
	}
	else if (reader.IsKey(key, "scope"))
		reader.ReadObject(m_Scope);
	else
		reader.SkipBlock();
}

void CEventManager::CUnansweredBlock::Write(CWriter& writer) const
{
	// By country index, each country's in firing order.
	int lastCountry = 0;
	// The list mixes the countries, so it is walked once per index up to the highest in use.
	// Firings for countries 5, 2 and 5 are written as 2, 5, 5, the two of country 5 in their old
	// order.
	for (const SUnanswered& entry : m_Manager.m_Unanswered)
		lastCountry = std::max(lastCountry, entry.m_CountryIndex);
	for (int index = 1; index <= lastCountry; ++index)
		for (const SUnanswered& entry : m_Manager.m_Unanswered)
		{
			if (entry.m_CountryIndex != index)
				continue;
			CUnansweredEntry written;
			written.m_Country = CCountryDataBase::GetInstance().GetTag(index);
			written.m_Event = entry.m_pEvent->GetNumber();
			written.m_FiredHour = entry.m_FiredHour;
			written.m_Scope._Country = entry.m_ScopeCountry;
			written.m_Scope._FromCountry = entry.m_FromCountry;
			written.m_Scope._RebelFaction = entry.m_RebelFaction;
			written.m_Scope._nProvince = entry.m_Province;
			written.m_Scope._nFromProvince = entry.m_FromProvince;
			written.m_Scope._nSeed = entry.m_Seed;
			writer.WriteKeyedObject(GetOrAddKeywordId("fired"), written);
		}
}

void CEventManager::CUnansweredBlock::ReadBlock(CReader& reader)
{
	// Reading appends to the list, so it has to be empty first.
	m_Manager.ClearUnanswered();
	CPersistent::ReadBlock(reader);
}

void CEventManager::CUnansweredBlock::ReadToken(CReader& reader, int key)
{
	if (!reader.IsKey(key, "fired"))
	{
		reader.SkipBlock();
		return;
	}
	CUnansweredEntry entry;
	reader.ReadObject(entry);
	const CEvent* event = entry.m_Event != 0 ? CEvent::Find(entry.m_Event) : nullptr;
	// Only a firing that could be answered: a known event with options, for a country.
	const int index = entry.m_Country.GetIndex();
	if (event == nullptr || event->GetOptions().empty() || index <= 0 ||
	    index >= CCountryDataBase::GetInstance().GetCount())
		return;
	// Appending in file order restores each country's firing order, but the list is now sorted by
	// country. FindUnansweredSlot prefers the lowest country index before age, so it picks the
	// same firing as before the save.
	m_Manager.AddUnanswered(*event, entry.m_Scope, entry.m_FiredHour, index);
}
