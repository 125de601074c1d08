#pragma once
// CEventManager: every event of the events folder, and the passes that fire them.
//
// Loading reads the "*.txt" files of the events folder (the game's, then the mod's, as
// the folder's mode says): "country_event" and "province_event" blocks. Once a month each
// country that owns a province gets the list of country events whose trigger holds for
// it a month ahead (its candidates); every day each candidate whose trigger holds is
// rolled against its mean time to happen with the synchronised game random. A fired
// event runs its immediate effects at once on every machine; the local player of the
// country gets the event window, and the machine that runs the country's computer
// player picks an option by the options' weights; either choice travels as the command
// "select_event_option", so that every machine runs the same option.
//
//     CEventManager& events = GetEventManager();
//     events.Load();                 start-up
//     events.MonthlyUpdate();        first day of a month
//     events.DailyUpdate();          every day
//     events.FireEvent(*event, scope);
//
// An event that may fire only once is recorded in the game state when it fires and is
// never a candidate or fired again by the daily pass after that.
//
// Every firing for a country is kept, on every machine, as unanswered until a choice of
// one of its options is carried out: only such a firing may be answered, once, by the
// country's player or the computer that plays it (CSelectEventOptionCommand). A firing
// that nobody answers goes five months after it fired: the event window answers within
// four by itself.

#include "core/list.h"
#include "core/string.h"
#include "files/persistent.h"
#include "triggers/eventscope.h"

#include <cstdint>
#include <functional>
#include <vector>

class CEvent;
class CReader;

class CEventManager
{
public:
	static CEventManager& GetInstance();
	CEventManager();
	~CEventManager();
	CEventManager(const CEventManager&) = delete;
	CEventManager& operator=(const CEventManager&) = delete;

	// Reads the events folder of the directory settings ("events" without them).
	void Load();
	void Load(const CString& gameFolder, const CString& modFolder, int mode);
	// Reads one file's statements; answers the number of events read.
	int LoadFile(CReader& reader, const CString& path);
	// Deletes every event.
	void Clear();
	// Empties every country's candidate list.
	void ClearCandidates();

	// Rebuilds every country's candidates; one draw of the game random seeds the scope.
	void MonthlyUpdate();
	// The monthly pass's collection with a scope of the seed, drawing nothing from the
	// game random: the candidates of the month a game is entered in.
	void CollectCandidates(int32_t seed);
	// Rolls the candidates; one draw seeds the scope, one more per candidate whose trigger
	// holds.
	void DailyUpdate();
	// Fires the event in (a copy of) the scope.
	void FireEvent(const CEvent& event, const CEventScope& scope);

	// The computer player's option for the event in the scope: by the options' AI
	// chances, with a draw of a generator seeded from this machine's AI seed source.
	int ChooseAIOption(const CEvent& event, CEventScope& scope);
	// The seed of the generator of the computer's option choice: by default a draw of
	// the game state's AI generator, which only this machine uses (seeded from the clock
	// unless a run seeds it). Tests put their own in; an empty function restores it.
	void SetAISeedSource(std::function<int32_t()> source) { m_AISeedSource = std::move(source); }

	// Called for every event that fires, after its immediate effects (for tools and
	// tests); an empty function removes it.
	using CFireObserver = std::function<void(const CEvent&, const CEventScope&)>;
	void SetFireObserver(CFireObserver observer) { m_FireObserver = std::move(observer); }

	const CList<CEvent*>& GetCountryEvents() const { return m_CountryEvents; }
	const CList<CEvent*>& GetProvinceEvents() const { return m_ProvinceEvents; }
	// The candidates of the country with that index (empty outside the countries).
	const std::vector<const CEvent*>& GetCandidates(int countryIndex) const;
	bool HasCandidates() const;

	// The candidate lists as a save holds them: "country" (the tag) and then one "event"
	// (the number) per candidate, in list order; only countries with candidates.
	// Reading replaces every list; unknown tags and numbers are dropped.
	CPersistent& GetCandidatesBlock() { return m_CandidatesBlock; }
	const CPersistent& GetCandidatesBlock() const { return m_CandidatesBlock; }

	// Unanswered firings ---------------------------------------------------------------
	// The months after its firing that an unanswered firing is kept.
	static constexpr int UNANSWERED_MONTHS = 5;
	// The country whose firing of the event in that scope (the same scope fields and
	// seed, as the command carries them) waits for an answer; the empty tag when none.
	CCountryTag FindUnanswered(const CEvent& event, const CEventScope& scope) const;
	// Takes that firing off its country's list: false when there was none.
	bool TakeUnanswered(const CEvent& event, const CEventScope& scope);
	// Drops every firing that fired more than UNANSWERED_MONTHS before the date (in
	// hours); the daily pass calls it.
	void DropExpiredUnanswered(int hourCount);
	int GetUnansweredCount(int countryIndex) const;
	bool HasUnanswered() const;
	void ClearUnanswered();
	// The unanswered firings as a save holds them ("unanswered_events"): one "fired"
	// block per firing, by country index and in firing order, holding "country" (the
	// tag it fired for), "event" (the number), "hour" (the hour count it fired at) and
	// "scope". Reading replaces every list; a firing of an unknown event or country, or
	// of an event without options, is dropped.
	CPersistent& GetUnansweredBlock() { return m_UnansweredBlock; }
	const CPersistent& GetUnansweredBlock() const { return m_UnansweredBlock; }

	int GetDailyRuns() const { return m_DailyRuns; }
	int GetMonthlyRuns() const { return m_MonthlyRuns; }

private:
	class CCandidatesBlock : public CPersistent
	{
	public:
		explicit CCandidatesBlock(CEventManager& manager) : m_Manager(manager) {}
		void Write(CWriter& writer) const override;
		void ReadBlock(CReader& reader) override;
		void ReadToken(CReader& reader, int key) override;

	private:
		CEventManager& m_Manager;
		int m_Country = -1;
	};

	// One firing waiting for its answer: the scope fields a command carries (what tells
	// one firing from another, and what a save keeps of the scope), not the whole scope
	// with its random generator's state.
	struct SUnanswered
	{
		const CEvent* m_pEvent = nullptr;
		int m_CountryIndex = 0;   // the country it fired for
		int m_FiredHour = 0;
		CCountryTag m_ScopeCountry;
		CCountryTag m_FromCountry;
		CID m_RebelFaction;
		int32_t m_Province = 0;
		int32_t m_FromProvince = 0;
		int32_t m_Seed = 0;
	};
	// The room the list takes at its first firing, so that the firings of months fit
	// without its growing.
	static constexpr size_t UNANSWERED_ROOM = 256;
	class CUnansweredBlock : public CPersistent
	{
	public:
		explicit CUnansweredBlock(CEventManager& manager) : m_Manager(manager) {}
		void Write(CWriter& writer) const override;
		void ReadBlock(CReader& reader) override;
		void ReadToken(CReader& reader, int key) override;

	private:
		CEventManager& m_Manager;
	};
	// One firing of a save's block.
	class CUnansweredEntry : public CPersistent
	{
	public:
		void Write(CWriter& writer) const override;
		void ReadToken(CReader& reader, int key) override;
		CCountryTag m_Country;
		int32_t m_Event = 0;
		int m_FiredHour = 0;
		CEventScope m_Scope{0};
	};
	// Keeps the firing on the list of the country it fired for; no country (index 0) is
	// nobody's to answer.
	void AddUnanswered(const CEvent& event, const CEventScope& scope, int firedHour, int countryIndex);
	// The slot of that firing in the list: of the lowest country index that has it, the
	// first fired; -1 when none.
	int FindUnansweredSlot(const CEvent& event, const CEventScope& scope) const;

	CList<CEvent*> m_CountryEvents;   // owned, in loading order
	CList<CEvent*> m_ProvinceEvents;  // owned, in loading order
	// Per country index; rebuilt monthly. The vectors keep their capacity, so that a
	// pass allocates nothing once the lists have grown.
	std::vector<std::vector<const CEvent*>> m_Candidates;
	std::function<int32_t()> m_AISeedSource;
	CFireObserver m_FireObserver;
	CCandidatesBlock m_CandidatesBlock{*this};
	// Every country's, in firing order, in one list that keeps its room: a firing answered
	// or expired leaves its slot to the next.
	std::vector<SUnanswered> m_Unanswered;
	CUnansweredBlock m_UnansweredBlock{*this};
	int m_DailyRuns = 0;
	int m_MonthlyRuns = 0;
};

CEventManager& GetEventManager();

// The country an event fired in the scope concerns: the scope's country, else the owner
// of the scope's province (the empty tag when there is neither).
CCountryTag GetEventCountry(const CEventScope& scope);
