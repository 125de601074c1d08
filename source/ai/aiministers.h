#pragma once
// The ministers of a country's AI: foreign affairs (ai/foreignminister.h), production,
// espionage, technology and politics. Each is an agent of the country's CKyvAI; once a
// day, at an hour set by the tag index, it calls one global function of the AI script
// and hands it itself:
//
//     function ProductionMinister_Tick(minister) ... end
//
// The scripts read the game through the bound classes and act through commands. A
// missing function, a script error or a result of the wrong type is logged
// ("LUA Error: ...") and the minister carries on.

#include "ai/aiagent.h"
#include "core/array.h"
#include "country/countrytag.h"

#include <vector>

class CDecision;
class CEventScope;
class CKyvAI;
class CKyvAIState;
class CTechnology;
struct lua_State;

// The hours past the tag index at which the ministers call their scripts.
constexpr int MINISTER_HOUR_ESPIONAGE = 1;
constexpr int MINISTER_HOUR_TECHNOLOGY = 3;
constexpr int MINISTER_HOUR_PRODUCTION = 5;
constexpr int MINISTER_HOUR_FOREIGN = 13;
constexpr int MINISTER_HOUR_POLITICS = 17;

// The hour of the day at which a minister of the country with that tag index works.
constexpr int GetMinisterHour(int tagIndex, int offset)
{
	return ((tagIndex % 24) + offset) % 24;
}

// The AI events the espionage, foreign and production ministers follow, in the order
// they subscribe.
extern const int MINISTER_EVENTS[7];

// What every minister shares: its country AI, its script call and its hour.
class CAIMinister : public CAIAgent
{
public:
	CAIMinister(CKyvAI* ai, int hourOffset);

	CKyvAI* GetOwnerAI() const { return m_pAI; }
	// True when the current hour of the day is the minister's.
	bool IsMyHour() const;
	int GetHour() const;

	// Calls the script global with the minister (as its registered class) and then the
	// arguments the pusher leaves on the stack; the pusher answers their number. Errors
	// are handed to the Lua error handler; false then.
	template <class Pusher>
	bool CallScript(const char* function, Pusher push);

protected:
	// Pushes this minister as a reference to its registered class.
	virtual void PushSelf(lua_State* L) = 0;
	// A scope of the country whose generator is seeded with the AI's next draw.
	static CEventScope CountryScope(const CCountryTag& tag);
	// Asks the script function (minister, decision, scope) about every decision of the
	// list that is potential and allowed in one scope of the country and takes those it
	// answers with a number whose integer part is above 0. A script error or an answer
	// that is no number is thrown as a std::runtime_error, which the binding turns into
	// a Lua error of the calling script.
	void TakeDecisionsScriptWants(const std::vector<CDecision*>& decisions, const char* function);
	// Arms the first tick: 1 + the non-negative remainder of an AI draw by the range.
	void ArmCountdown(int range);
	bool CallPrepared(lua_State* L, int top, int argumentCount);
	lua_State* PrepareCall(const char* function, int& top);

	CKyvAI* m_pAI;
	int m_HourOffset;
};

template <class Pusher>
bool CAIMinister::CallScript(const char* function, Pusher push)
{
	int top = 0;
	lua_State* L = PrepareCall(function, top);
	if (L == nullptr)
		return false;
	const int count = push(L);
	return CallPrepared(L, top, count);
}

class CAIEspionageMinister : public CAIMinister
{
public:
	explicit CAIEspionageMinister(CKyvAI* ai);
	~CAIEspionageMinister() override;
	void Tick() override;
	void Activate() override;
	void Deactivate() override;

	// True when the country is influencing the leader of any faction.
	bool IsAligningToFaction() const;

protected:
	void PushSelf(lua_State* L) override;
};

class CAIProductionMinister : public CAIMinister
{
public:
	explicit CAIProductionMinister(CKyvAI* ai);
	~CAIProductionMinister() override;
	void Tick() override;
	void Activate() override;
	void Deactivate() override;

	float GetDesperation() const { return m_Desperation; }
	// What the minister keeps between its ticks, for a save (ai/aisave.h).
	void SaveState(CKyvAIState& state) const;
	void RestoreState(const CKyvAIState& state);
	int CountTransportsUnderConstruction() const;
	int CountEscortsUnderConstruction() const;
	int CountTotalDesiredEscorts() const;
	// Raises the priority of the constructions that are urgent.
	void PrioritizeBuildQueue();

protected:
	void PushSelf(lua_State* L) override;

private:
	int CountConvoysUnderConstruction(bool escorts) const;

	// -1 until the first computation.
	float m_Desperation = -1.0f;
};

class CAITechMinister : public CAIMinister
{
public:
	explicit CAITechMinister(CKyvAI* ai);
	~CAITechMinister() override;
	void Tick() override;
	void Activate() override;
	void Deactivate() override;
	void OnTechnologyResearched(CCountry& country, const CTechnology& technology) override;

	// Researchable for the country and not being researched now.
	bool CanResearch(const CTechnology* technology) const;
	CArray<float>& GetTechModifers() { return m_TechModifiers; }
	CArray<float>& GetFolderModifers() { return m_FolderModifiers; }
	// The weights of technologies and folders by what the country's units are made of.
	void CalculateModifiers();
	void SetScriptFlags(bool first, bool second)
	{
		m_FirstScriptFlag = first;
		m_SecondScriptFlag = second;
	}
	bool GetFirstScriptFlag() const { return m_FirstScriptFlag; }
	bool GetSecondScriptFlag() const { return m_SecondScriptFlag; }
	// What the minister keeps between its ticks, for a save (ai/aisave.h).
	void SaveState(CKyvAIState& state) const;
	void RestoreState(const CKyvAIState& state);

protected:
	void PushSelf(lua_State* L) override;

private:
	int m_LastModifierDay = -1;
	bool m_FirstScriptFlag = true;
	bool m_SecondScriptFlag = true;
	CArray<float> m_TechModifiers;
	CArray<float> m_FolderModifiers;
};

class CAIPoliticsMinister : public CAIMinister
{
public:
	explicit CAIPoliticsMinister(CKyvAI* ai);
	~CAIPoliticsMinister() override;
	void Tick() override;
	void Activate() override;

	// Posts a change of minister for every vacant government position.
	void FillVacantPositions();
	// Asks "PoliticsMinister_EvaluateDecision"(minister, decision, scope) about every
	// political decision that is potential and allowed and takes those it answers with
	// a number above 0 (errors as the foreign minister's diplomatic decisions).
	void ExecutePoliticalDecisions();
	// False when a province next to the capital of that country is its own but held by
	// a country at war with it.
	bool IsCapitalSafeToLiberate(const CCountryTag& tag) const;

protected:
	void PushSelf(lua_State* L) override;
};

class CAIForeignMinister;
class CWar;

// The Lua side (ministerslua.cpp): makes sure the state knows the script interface
// (the minister classes are one group of it, RegisterMinisterScriptClasses), and pushes the values the ministers hand to their scripts: a minister
// or a decision as a reference to its registered class (not owned by Lua), a tag by
// value, an event scope as a copy owned by Lua, a war as a reference or nil.
void RegisterMinisterClasses(lua_State* L);
void PushMinister(lua_State* L, CAIForeignMinister* minister);
void PushMinister(lua_State* L, CAIEspionageMinister* minister);
void PushMinister(lua_State* L, CAIProductionMinister* minister);
void PushMinister(lua_State* L, CAITechMinister* minister);
void PushMinister(lua_State* L, CAIPoliticsMinister* minister);
void PushTag(lua_State* L, const CCountryTag& tag);
void PushDecision(lua_State* L, const CDecision* decision);
void PushScope(lua_State* L, const CEventScope& scope);
void PushWar(lua_State* L, CWar* war);
