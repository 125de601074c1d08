#include "events/eventmanager.h"

#include "commands/eventcommands.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/directorysettings.h"
#include "dialogs/eventwindow.h"
#include "events/event.h"
#include "files/lexer.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "gui/kyvidler.h"
#include "log/logstream.h"
#include "map/province.h"
#include "technology/folderfiles.h"
#include "text/kyvdate.h"
#include "units/hourinputs.h"

#include <algorithm>

namespace
{
const std::vector<const CEvent*> NO_CANDIDATES;
}  // namespace

CCountryTag GetEventCountry(const CEventScope& scope)
{
	if (!scope._Country.IsNull())
		return scope._Country;
	const CCurrentGameState* state = GetCurrentGameState();
	const CProvince* province = state != nullptr ? state->GetProvince(scope._nProvince) : nullptr;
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
	ClearCandidates();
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
	Clear();
	for (const CString& path : ListFolderTextFiles(gameFolder, modFolder, mode))
	{
		CReader reader(new CTextLexer(path), path, true);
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
	CollectCandidates(m_CountryEvents.IsEmpty() ? 0 : GetRandomInteger(0, 0));
}

void CEventManager::CollectCandidates(int32_t seed)
{
	CCurrentGameState* state = GetCurrentGameState();
	const std::vector<CCountry*>& countries = state->GetCountries();
	if (m_Candidates.size() < countries.size())
		m_Candidates.resize(countries.size());
	for (std::vector<const CEvent*>& candidates : m_Candidates)
		candidates.clear();
	if (m_CountryEvents.IsEmpty())
		return;

	CEventScope scope(seed);
	// Date conditions look one month ahead.
	scope._nDaysAhead = CKyvDate::GetMonthLength(state->GetCurrentDate().GetMonthOfYear());
	for (const CEvent* event : m_CountryEvents)
	{
		if (event->GetOptions().empty() || event->IsTriggeredOnly() ||
		    (event->IsFireOnlyOnce() && state->IsEventFired(event->GetNumber())))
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
	CCurrentGameState* state = GetCurrentGameState();
	// Without candidates nothing can fire, and nothing is drawn.
	if (!HasCandidates())
		return;
	CEventScope scope(GetRandomInteger(0, 0));
	const std::vector<CCountry*>& countries = state->GetCountries();
	const size_t count = std::min(countries.size(), m_Candidates.size());
	for (size_t index = 0; index < count; ++index)
	{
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
			if (event->IsFireOnlyOnce() && state->IsEventFired(event->GetNumber()))
				continue;
			if (!event->CheckTrigger(scope))
				continue;
			const float chance = event->GetHappenChance(scope, 1);
			if (GetRandomNumber(0, 0) < chance)
				FireEvent(*event, scope);
		}
	}
}

int CEventManager::ChooseAIOption(const CEvent& event, CEventScope& scope)
{
	float total = 0.0f;
	for (const CEventOption* option : event.GetOptions())
		total += option->GetAIChance(scope);
	if (!(total > 0.0f))
		return 0;
	const float share = total / 100.0f;
	CSimpleRandom random;
	random.Seed(m_AISeedSource ? m_AISeedSource() : GetCurrentGameState()->GetAIRand());
	const int draw = random.GetNext() % 100;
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
	return 0;
}

void CEventManager::FireEvent(const CEvent& event, const CEventScope& given)
{
	// Its effects can change any unit or country.
	UnitHourInputs::NoteUnitOrEventChanged();
	CCurrentGameState* state = GetCurrentGameState();
	const int32_t number = event.GetNumber();
	if (event.IsTriggeredOnly() && event.IsFireOnlyOnce() && state->IsEventFired(number))
		return;
	// The manager's own copy: the immediate effects draw from it, and the command and the
	// window take copies of it that are their own THIS.
	CEventScope scope(given);
	scope._pThis = &scope;

	const CCountryTag target = GetEventCountry(scope);
	const CCountry* country = target.GetCountry();
	CKyvIdler* idler = state->GetIdler();
	if (state->IsAIControlled(target.GetIndex()) && country != nullptr && country->HasAI())
	{
		const int option = ChooseAIOption(event, scope);
		auto* command = new CSelectEventOptionCommand(event, scope, option);
		if (idler != nullptr)
			idler->PostCommand(command);
		else
			delete command;
	}
	else
	{
		const CHuman& local = state->GetLocalPlayer();
		if (!target.IsNull() && local.GetTag() == target && local.ShowsDialogs() && idler != nullptr &&
		    !idler->IsEventShown(number))
			idler->AddUpdateable(new CEventWindow(event, scope));
	}

	event.ExecuteImmediate(scope);
	if (event.IsFireOnlyOnce())
		state->AddFiredEvent(number);
	if (m_FireObserver)
		m_FireObserver(event, scope);
}

// The candidate lists in a save ----------------------------------------------------------------

void CEventManager::CCandidatesBlock::Write(CWriter& writer) const
{
	const CCurrentGameState* state = GetCurrentGameState();
	const std::vector<CCountry*>& countries = state->GetCountries();
	const size_t count = std::min(countries.size(), m_Manager.m_Candidates.size());
	for (size_t index = 0; index < count; ++index)
	{
		const std::vector<const CEvent*>& candidates = m_Manager.m_Candidates[index];
		if (candidates.empty() || countries[index] == nullptr)
			continue;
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
