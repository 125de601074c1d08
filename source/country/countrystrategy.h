#pragma once
// CCountryStrategy: what a country keeps of each computer strategy it holds and asks of it
// in its own daily and hourly steps: whose it is, when it was last worked out, whether it
// waits for that or is fixed, and the country's theatres (owned) with their rebuild flag.
// The country AI's strategy (CAIStrategy) derives from it and does the work; the AI makes
// the countries' strategies through CCountryAIHooks, which it installs while the program
// starts. Until it does, a country holds this base, which works nothing out, as a program
// without a computer player would.

#include "core/installed.h"
#include "country/countrytag.h"
#include "files/persistent.h"
#include "map/theatre.h"
#include "text/kyvdate.h"

#include <memory>

class CKyvAI;
class CUnit;
struct lua_State;

class CCountryStrategy : public CPersistent
{
public:
	CCountryStrategy() = default;
	explicit CCountryStrategy(const CCountryTag& tag) : m_Tag(tag) {}
	CCountryStrategy(const CCountryStrategy&) = delete;
	CCountryStrategy& operator=(const CCountryStrategy&) = delete;

	void SetTag(const CCountryTag& tag) { m_Tag = tag; }
	const CCountryTag& GetTag() const { return m_Tag; }

	// Back to a new strategy's state.
	virtual void Reset() {}
	// Works the strategy out afresh and stamps the date.
	virtual void Recalculate(const CKyvDate& today) { (void)today; }
	// The theatre planner: a full rebuild of the theatres (force: even when the game is
	// running and there are theatres already), and the headquarters and priority shares
	// (full once a day at the country's hour).
	virtual void CalcTheatres(bool force) { (void)force; }
	virtual void UpdateTheatreWeights(bool full) { (void)full; }

	// Set by every completed recalculation; the country recalculates a strategy that is
	// neither evaluated nor blocked (static).
	bool IsEvaluated() const { return m_Initialized; }
	bool IsBlocked() const { return m_Static; }
	void SetBlocked(bool blocked) { m_Static = blocked; }
	const CKyvDate& GetLastEvaluation() const { return m_LastEvaluation; }

	// The country's theatres, owned.
	CTheatreList& GetTheatres() { return m_Theatres; }
	const CTheatreList& GetTheatres() const { return m_Theatres; }
	// Set when the theatres must be rebuilt (new strategy, recalculation, war plans against
	// a neighbour); the planner clears it.
	bool AreTheatresOutdated() const { return m_TheatresOutdated; }
	void SetTheatresOutdated(bool outdated) { m_TheatresOutdated = outdated; }

protected:
	CCountryTag m_Tag;
	CKyvDate m_LastEvaluation;
	bool m_Initialized = false;
	bool m_Static = false;
	CTheatreList m_Theatres;
	bool m_TheatresOutdated = true;
};

// What a country asks of the country AI (installed by it).
class CCountryAIHooks
{
public:
	virtual ~CCountryAIHooks() = default;

	// A new strategy of the country.
	virtual std::unique_ptr<CCountryStrategy> CreateStrategy(const CCountryTag& country) const
	{
		return std::make_unique<CCountryStrategy>(country);
	}
	// Where a unit from production goes below the target: a host for a lone brigade, and
	// a headquarters; null for none.
	virtual CUnit* ChooseBrigadeHost(CUnit* root, const CUnit* unit) const
	{
		(void)root;
		(void)unit;
		return nullptr;
	}
	virtual CUnit* ChooseParentHQ(CUnit* root, const CUnit* unit) const
	{
		(void)root;
		(void)unit;
		return nullptr;
	}
	// Pushes the country's AI object onto the Lua stack as the scripts' AI class, for the
	// country's own script calls (the daily trade and slider steps); false when nothing was
	// pushed (no country AI scripting in the program), and the caller pushes nil instead.
	virtual bool PushScriptAI(lua_State* L, CKyvAI* ai) const
	{
		(void)L;
		(void)ai;
		return false;
	}
};

inline CCountryAIHooks& GetCountryAIHooks()
{
	return TInstalled<CCountryAIHooks>::Get();
}
