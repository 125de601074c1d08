/*
 * Runs four of the country AI's ministers: espionage, production, technology and politics. Each
 * activation arms a countdown; each tick then rearms itself for one step and, at the minister's
 * own hour, calls that minister's Lua tick function through CallScript, which pairs PrepareCall
 * with CallPrepared. Production, technology and politics first refresh what they keep or post,
 * such as desperation, research weights or vacant positions. The other methods count, test and
 * choose for a caller. Changes to the country are not made here directly but posted as commands to
 * the owning CKyvAI.
 */
#include "ai/aiministers.h"

#include "ai/kyvai.h"
#include "commands/decisioncommands.h"
#include "commands/governmentcommands.h"
#include "commands/productioncommands.h"
#include "commands/researchcommands.h"
#include "country/country.h"
#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "effects/decision.h"
#include "country/construction.h"
#include "country/convoy.h"
#include "gamestate/currentgamestate.h"
#include "lua/luainterface.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "platform/profile.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "politics/ministers.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "triggers/eventscope.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

// One table serves both the subscribing and the unsubscribing loops, so an entry changed here
// stays paired in Activate and Deactivate.
const int MINISTER_EVENTS[7] = {19, 20, 24, 25, 26, 27, 22};

namespace
{
constexpr int EVENT_TECHNOLOGY_RESEARCHED = 33;

// Can be null, so callers in this file test the result and fall back to 0 or false.
CCurrentGameState* State()
{
	return CCurrentGameState::GetInstance();
}

int DayOfMonth()
{
	return State() != nullptr ? State()->GetCurrentDate().GetDayOfMonth() : 0;
}
}  // namespace

// The minister's share ----------------------------------------------------------------

CAIMinister::CAIMinister(CKyvAI* ai, int hourOffset)
	: CAIAgent(ai != nullptr ? ai->GetTag() : CCountryTag()), m_pAI(ai), m_HourOffset(hourOffset)
{
}

// Offsets wrap past midnight: tag index 30 with offset 5 gives 6 + 5 = 11, and tag index 10 with
// offset 17 gives 27 % 24 = 3. Countries are thus spread over the day.
int CAIMinister::GetHour() const
{
	return GetMinisterHour(GetCountryTag().GetIndex(), m_HourOffset);
}

bool CAIMinister::IsMyHour() const
{
	return State() != nullptr && State()->GetCurrentDate().GetHourOfDay() == GetHour();
}

void CAIMinister::ArmCountdown(int range)
{
	// The cast to unsigned matters for negative draws: -1 with range 10 becomes 4294967295 % 10 =
	// 5 and so a countdown of 6, where a signed remainder would give -1 and a countdown of 0. The
	// range must not be 0.
	const int draw = State() != nullptr ? State()->GetAIRand() : 0;
	// The non-negative remainder, so that every first tick lies within the range.
	const int remainder = static_cast<int>(static_cast<uint32_t>(draw) % static_cast<uint32_t>(range));
	SetTickCountdown(1 + remainder);
}

CEventScope CAIMinister::CountryScope(const CCountryTag& tag)
{
	// Each call takes one AI draw when a game state exists, and seeds with 0 otherwise.
	CEventScope scope(State() != nullptr ? State()->GetAIRand() : 0);
	scope._Country = tag;
	return scope;
}

void CAIMinister::TakeDecisionsScriptWants(const std::vector<CDecision*>& decisions, const char* function)
{
	// A country found here also proves m_pAI is set, which the PostCommand below relies on.
	CCountry* country = m_pAI != nullptr ? m_pAI->GetCountry() : nullptr;
	CLuaState* lua = GetLuaState(0);
	if (country == nullptr || lua == nullptr || lua->GetState() == nullptr)
		return;
	lua_State* L = lua->GetState();
	// Built once before the loop, so that all decisions are judged and executed with the same
	// scope and only one draw is spent, however long the list is.
	const CEventScope scope = CountryScope(country->GetTag());
	for (const CDecision* decision : decisions)
	{
		if (!decision->IsPotential(scope) || !decision->IsAllowed(scope))
			continue;
		// Remembered per decision, so that each way out of the loop body can drop whatever the
		// call left on the stack.
		const int top = lua_gettop(L);
		lua_getglobal(L, function);
		PushSelf(L);
		PushDecision(L, decision);
		PushScope(L, scope);
		// The error is not ours to report: it goes to the script that called us, as a
		// Lua error raised at the binding's boundary (never a longjmp across C++).
		if (lua_pcall(L, 3, 1, 0) != 0)
		{
			// Copied into a std::string before the stack is reset, because Lua may free its own
			// string once it is popped. Commands already posted for earlier decisions stay posted
			// when this throws.
			const std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "error in " + std::string(function);
			lua_settop(L, top);
			throw std::runtime_error(message);
		}
		// Tests the exact type, since lua_isnumber would also accept a numeric string such as "1".
		if (lua_type(L, -1) != LUA_TNUMBER)
		{
			lua_settop(L, top);
			throw std::runtime_error(std::string(function) + " did not answer a number");
		}
		// The cast drops the fraction: 0.9 becomes 0 and the decision is left, 1.5 becomes 1 and
		// it is taken.
		const int answer = static_cast<int>(lua_tonumber(L, -1));
		lua_settop(L, top);
		// Posted as the AI's own command, so that the AI's log names it with the others.
		if (answer > 0)
			GetOwnerAI()->PostCommand(std::make_unique<CExecuteDecisionCommand>(scope, decision->GetKey()));
	}
}

// Leaves the function and the minister on the stack for CallPrepared and hands back the stack
// height from before them. Null means that nothing is to be called, and CallScript then stops
// before running its pusher.
lua_State* CAIMinister::PrepareCall(const char* function, int& top)
{
	const int count = GetLuaStateCount();
	// Countries are shared out over the Lua states by tag index: with 3 states, index 7 uses state
	// 1. The count is tested first because a remainder by 0 is undefined.
	CLuaState* lua = count > 0 ? GetLuaState(GetCountryTag().GetIndex() % count) : nullptr;
	if (lua == nullptr || lua->GetState() == nullptr)
		return nullptr;
	lua_State* L = lua->GetState();
	RegisterMinisterClasses(L);
	top = lua_gettop(L);
	// A missing global is pushed as nil without complaint; the error only arises in the protected
	// call.
	lua_getglobal(L, function);
	try
	{
		// A C++ exception from here is turned into a reported Lua error, so that one minister's
		// failed push does not end the tick.
		PushSelf(L);
	}
	catch (const std::exception& error)
	{
		lua_settop(L, top);
		lua_pushstring(L, error.what());
		HandleLuaError(L);
		return nullptr;
	}
	return L;
}

bool CAIMinister::CallPrepared(lua_State* L, int top, int argumentCount)
{
	// Must pick the same state as PrepareCall, and may only follow a PrepareCall that succeeded:
	// that one has already ruled out a count of 0. The added 1 in the call below stands for the
	// minister itself.
	CLuaState* lua = GetLuaState(GetCountryTag().GetIndex() % GetLuaStateCount());
	// The protected call reports its error through the handler and leaves the stack as
	// it was before the function was pushed.
	const bool ok = lua->Pcall(1 + argumentCount) == 0;
	lua_settop(L, top);
	return ok;
}

// Espionage -------------------------------------------------------------------------

CAIEspionageMinister::CAIEspionageMinister(CKyvAI* ai) : CAIMinister(ai, MINISTER_HOUR_ESPIONAGE) {}
CAIEspionageMinister::~CAIEspionageMinister() = default;

void CAIEspionageMinister::PushSelf(lua_State* L)
{
	PushMinister(L, this);
}

void CAIEspionageMinister::Activate()
{
	CAIAgent::Activate();
	for (int event : MINISTER_EVENTS)
		Subscribe(event);
	// The random first tick, 1 to 10 here, keeps agents activated together from all starting on
	// the same step.
	ArmCountdown(10);
}

void CAIEspionageMinister::Deactivate()
{
	for (int event : MINISTER_EVENTS)
		Unsubscribe(event);
	CAIAgent::Deactivate();
}

void CAIEspionageMinister::Tick()
{
	// Rearmed before the hour test, so that a tick which returns early still asks for the next
	// one.
	SetTickCountdown(1);
	if (!IsMyHour())
		return;
	// Sampled at its hour only: the other hours do nothing but the test above.
	CProfileSample sample("CAIEspionageMinister");
	CallScript("IntelligenceMinister_Tick", [](lua_State*) { return 0; });
}

bool CAIEspionageMinister::IsAligningToFaction() const
{
	const CCountry* country = m_pAI != nullptr ? m_pAI->GetCountry() : nullptr;
	if (country == nullptr)
		return false;
	const CFactionList& factions = CFactionList::GetInstance();
	for (int index = 0; index < factions.GetCount(); ++index)
	{
		const CFaction* faction = factions.GetFaction(index);
		if (faction == nullptr)
			continue;
		const CCountryTag leader = faction->GetFactionLeader();
		// A faction may have no leader, and the country may have no relation with one; both count
		// as not influencing.
		const CDiplomacyStatus* status = leader.IsNull() ? nullptr : country->GetRelation(leader.GetIndex());
		if (status != nullptr && status->IsInfluencing())
			return true;
	}
	return false;
}

// Production -------------------------------------------------------------------------

CAIProductionMinister::CAIProductionMinister(CKyvAI* ai) : CAIMinister(ai, MINISTER_HOUR_PRODUCTION) {}
CAIProductionMinister::~CAIProductionMinister() = default;

void CAIProductionMinister::PushSelf(lua_State* L)
{
	PushMinister(L, this);
}

void CAIProductionMinister::Activate()
{
	CAIAgent::Activate();
	for (int event : MINISTER_EVENTS)
		Subscribe(event);
	ArmCountdown(3);
}

void CAIProductionMinister::Deactivate()
{
	for (int event : MINISTER_EVENTS)
		Unsubscribe(event);
	CAIAgent::Deactivate();
}

void CAIProductionMinister::Tick()
{
	SetTickCountdown(1);
	if (!IsMyHour() || m_pAI == nullptr)
		return;
	// Sampled at its hour only: the other hours do nothing but the test above.
	CProfileSample sample("CAIProductionMinister");
	// Renewed ahead of the script call, so the script runs after this hour's count.
	m_pAI->CountSubUnits();
	const CCountry* country = m_pAI->GetCountry();
	// Computed at once while the value is still the initial -1, then again on days divisible by
	// 14. The raw value is in thousandths: 650 becomes 0.65, just above the 0.6 that
	// PrioritizeBuildQueue asks for.
	if (country != nullptr && (m_Desperation < 0.0f || DayOfMonth() % 14 == 0))
		m_Desperation = static_cast<float>(country->CalcDesperation().GetRaw()) / 1000.0f;
	CallScript("ProductionMinister_Tick", [](lua_State*) { return 0; });
}

int CAIProductionMinister::CountConvoysUnderConstruction(bool escorts) const
{
	CCountry* country = m_pAI != nullptr ? m_pAI->GetCountry() : nullptr;
	if (country == nullptr)
		return 0;
	// Whole ships per unit of construction size, any fraction dropped: a raw 5000 gives 5, so a
	// convoy construction of size 2 counts as 10 ships.
	const int ships = CDefines::GetInstance()->GetEconomyValue(CDefines::CONVOY_CONSTRUCTION_SIZE).GetRaw() / 1000;
	int count = 0;
	for (const CConstruction* construction : country->GetConstructionsConst())
	{
		if (construction == nullptr || !construction->IsConvoy())
			continue;
		if (static_cast<const CConvoyConstruction*>(construction)->IsEscort() == escorts)
			count += construction->GetSize() * ships;
	}
	return count;
}

int CAIProductionMinister::CountTransportsUnderConstruction() const
{
	return CountConvoysUnderConstruction(false);
}

int CAIProductionMinister::CountEscortsUnderConstruction() const
{
	return CountConvoysUnderConstruction(true);
}

int CAIProductionMinister::CountTotalDesiredEscorts() const
{
	CCountry* country = m_pAI != nullptr ? m_pAI->GetCountry() : nullptr;
	if (country == nullptr)
		return 0;
	int total = 0;
	for (const CConvoy* convoy : country->GetConvoys())
		if (convoy != nullptr)
			total += convoy->GetDesiredEscorts();
	return total;
}

void CAIProductionMinister::PrioritizeBuildQueue()
{
	CCountry* country = m_pAI != nullptr ? m_pAI->GetCountry() : nullptr;
	if (country == nullptr)
		return;
	// Short when twice the idle transports do not reach the need: 10 idle against 21 needed is
	// short, against 20 it is not. Widened to 64 bits so the doubling cannot overflow.
	const bool shortOfTransports = int64_t{country->GetIdleTransports()} * 2 < country->GetNeededConvoyTransports();
	for (CConstruction* construction : country->GetConstructions())
	{
		// Raw values are thousandths, so anything at 0.98 or above is left alone.
		if (construction == nullptr || construction->GetStatus().GetRaw() >= 980)
			continue;
		bool urgent = false;
		// Escorts are never urgent. Land units need a desperation above 0.6, which the initial -1
		// fails, and a status above 0, which also keeps the division below from dividing by zero.
		if (construction->IsConvoy())
			urgent = !static_cast<const CConvoyConstruction*>(construction)->IsEscort() && shortOfTransports;
		else if (construction->IsMilitary() && static_cast<const CMilitaryConstruction*>(construction)->IsLand() &&
		         m_Desperation > 0.6f && construction->GetStatus().GetRaw() > 0)
		{
			// Fixed-point division: remaining over status, cut to a whole number. With 59.5 left
			// (raw 59500) and status 0.5 (raw 500) the result is 119 and urgent; with 60 left it
			// is 120 and not.
			const int64_t left = construction->GetDuration().GetRaw() - construction->GetProgress().GetRaw();
			urgent = left * 1000 / construction->GetStatus().GetRaw() / 1000 <= 119;
		}
		if (urgent)
			GetOwnerAI()->PostCommand(std::make_unique<CChangePriorityCommand>(country->GetTag(), construction->GetId(), -2));
	}
}

// Technology -------------------------------------------------------------------------

CAITechMinister::CAITechMinister(CKyvAI* ai) : CAIMinister(ai, MINISTER_HOUR_TECHNOLOGY) {}
CAITechMinister::~CAITechMinister() = default;

void CAITechMinister::PushSelf(lua_State* L)
{
	PushMinister(L, this);
}

void CAITechMinister::Activate()
{
	CAIAgent::Activate();
	Subscribe(EVENT_TECHNOLOGY_RESEARCHED);
	ArmCountdown(3);
}

void CAITechMinister::Deactivate()
{
	Unsubscribe(EVENT_TECHNOLOGY_RESEARCHED);
	CAIAgent::Deactivate();
}

void CAITechMinister::Tick()
{
	SetTickCountdown(1);
	const int day = DayOfMonth();
	// A day lower than the last one seen means a new month has begun, as when 31 is followed by 1.
	// The day is stored on every tick, not just when recalculating, or this comparison would miss
	// the change.
	const bool recalculate = m_TechModifiers.empty() || m_FolderModifiers.empty() || day < m_LastModifierDay;
	m_LastModifierDay = day;
	if (!recalculate && !IsMyHour())
		return;
	// Sampled when it works: the other hours do nothing but the tests above.
	CProfileSample sample("CAITechMinister");
	// Not tied to the minister's hour, and done before the script call so that the script finds
	// the new weights.
	if (recalculate)
		CalculateModifiers();
	if (!IsMyHour())
		return;
	const bool first = m_FirstScriptFlag;
	const bool second = m_SecondScriptFlag;
	// The two flags follow the minister as second and third arguments, which makes three for the
	// protected call.
	CallScript("TechMinister_Tick", [first, second](lua_State* L) {
		lua_pushboolean(L, first);
		lua_pushboolean(L, second);
		return 2;
	});
}

// Adds up a weight for each component technology of each subunit, then divides by the total so
// that the entries become shares. If one subunit of size 3 has an upgradable and a non-upgradable
// component in different folders, the folders get 3.0 and 0.6, hence about 0.83 and 0.17.
void CAITechMinister::CalculateModifiers()
{
	const CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
	// One entry more than the count, so that an index equal to the count still fits. This also
	// leaves the arrays non-empty, which Tick reads as already calculated.
	m_TechModifiers.assign(static_cast<size_t>(database.GetNumberOfTechnologies()) + 1, 0.0f);
	m_FolderModifiers.assign(static_cast<size_t>(database.GetNumberOfFolders()) + 1, 0.0f);
	CCountry* country = m_pAI != nullptr ? m_pAI->GetCountry() : nullptr;
	float techSum = 0.0f;
	float folderSum = 0.0f;
	if (country != nullptr)
		for (const CUnit* unit : country->GetUnits())
		{
			if (unit == nullptr)
				continue;
			for (const CSubUnit* subUnit : *unit)
			{
				if (subUnit == nullptr)
					continue;
				const CSubUnitDefinition& definition = subUnit->GetDefinition();
				const float weight = std::max(definition.GetCompletionSize().Get(), 1.0f);
				for (const CTechnology* technology : definition.GetComponents())
				{
					if (technology == nullptr)
						continue;
					const float folderWeight = (technology->CanUpgrade() ? 1.0f : 0.2f) * weight;
					// A negative index turns into a huge unsigned value and fails the bounds test
					// below, as the technology index does further down.
					const size_t folder = static_cast<size_t>(technology->GetFolder().GetIndex());
					if (folder < m_FolderModifiers.size())
					{
						m_FolderModifiers[folder] += folderWeight;
						folderSum += folderWeight;
					}
					// Comes after the folder weight on purpose of order: a technology the country
					// cannot research still counts for its folder, but gets no weight of its own.
					if (!technology->CanResearch(country->GetTag()))
						continue;
					const float techWeight = (technology->CanUpgrade() ? 1.0f : 0.3f) * weight;
					const size_t index = static_cast<size_t>(technology->GetIndex());
					if (index < m_TechModifiers.size())
					{
						m_TechModifiers[index] += techWeight;
						techSum += techWeight;
					}
				}
			}
		}
	// Without any weight every technology counts nothing and every folder fully.
	for (float& entry : m_TechModifiers)
		entry = techSum > -0.01f && techSum < 0.01f ? 0.0f : entry / techSum;
	for (float& entry : m_FolderModifiers)
		entry = folderSum > -0.01f && folderSum < 0.01f ? 1.0f : entry / folderSum;
}

bool CAITechMinister::CanResearch(const CTechnology* technology) const
{
	const CCountry* country = m_pAI != nullptr ? m_pAI->GetCountry() : nullptr;
	// Index 0 and below is refused along with null and with what the country may not research.
	if (technology == nullptr || country == nullptr || technology->GetIndex() <= 0 ||
	    !technology->CanResearch(country->GetTag()))
		return false;
	for (int researching : country->GetResearch())
		if (researching == technology->GetIndex())
			return false;
	return true;
}

void CAITechMinister::OnTechnologyResearched(CCountry& country, const CTechnology& technology)
{
	// Other countries' technologies are ignored; for its own, the minister posts the command that
	// stops research on the finished one.
	if (country.GetTag().GetIndex() != GetCountryTag().GetIndex())
		return;
	GetOwnerAI()->PostCommand(std::make_unique<CStopResearchCommand>(country.GetTag(), &technology));
}

// Politics ---------------------------------------------------------------------------

CAIPoliticsMinister::CAIPoliticsMinister(CKyvAI* ai) : CAIMinister(ai, MINISTER_HOUR_POLITICS) {}
CAIPoliticsMinister::~CAIPoliticsMinister() = default;

void CAIPoliticsMinister::PushSelf(lua_State* L)
{
	PushMinister(L, this);
}

void CAIPoliticsMinister::Activate()
{
	CAIAgent::Activate();
	// Subscribes to no events, so unlike the other ministers here it needs no Deactivate of its
	// own.
	ArmCountdown(3);
}

void CAIPoliticsMinister::Tick()
{
	SetTickCountdown(1);
	if (!IsMyHour())
		return;
	// Sampled at its hour only: the other hours do nothing but the test above.
	CProfileSample sample("CAIPoliticsMinister");
	if (DayOfMonth() % 7 == 0)
		FillVacantPositions();
	CallScript("PoliticsMinister_Tick", [](lua_State*) { return 0; });
}

// Prefers a minister of the ruling ideology, then one of its ideology group, then the first one
// allowed. Without a ruling ideology only the last choice remains, and without any candidate the
// position stays vacant.
void CAIPoliticsMinister::FillVacantPositions()
{
	CCountry* country = m_pAI != nullptr ? m_pAI->GetCountry() : nullptr;
	if (country == nullptr)
		return;
	const CGovernmentPositionDataBase& positions = CGovernmentPositionDataBase::GetInstance();
	const CIdeology* ruling = country->GetRulingIdeology();
	// Starts at 1, so index 0 is never filled.
	for (int index = 1; index < positions.GetCount(); ++index)
	{
		const CMinister* current = country->GetMinister(index);
		if (current != nullptr && current->IsValid())
			continue;
		CGovernmentPosition* position = positions.GetPositionByIndex(index);
		CMinister* sameIdeology = nullptr;
		CMinister* sameGroup = nullptr;
		CMinister* anyAllowed = nullptr;
		for (CMinister* minister : country->GetPossibleMinisters())
		{
			// Position 1 takes any minister on the list; CanTakePosition is asked for the others
			// only.
			if (minister == nullptr || !(index == 1 || minister->CanTakePosition(*position)))
				continue;
			if (anyAllowed == nullptr)
				anyAllowed = minister;
			if (ruling != nullptr && minister->GetIdeology() == ruling && sameIdeology == nullptr)
				sameIdeology = minister;
			if (ruling != nullptr && minister->GetIdeology() != nullptr &&
			    &minister->GetIdeology()->GetGroup() == &ruling->GetGroup())
				sameGroup = minister;
		}
		CMinister* choice = sameIdeology != nullptr ? sameIdeology : sameGroup != nullptr ? sameGroup : anyAllowed;
		if (choice != nullptr)
			GetOwnerAI()->PostCommand(std::make_unique<CChangeMinisterCommand>(country->GetTag(), choice, position));
	}
}

void CAIPoliticsMinister::ExecutePoliticalDecisions()
{
	TakeDecisionsScriptWants(GetDecisionDataBase()->GetPoliticalDecisions(), "PoliticsMinister_EvaluateDecision");
}

// Judged from the side of the given country, not the minister's own. An unknown country, capital
// or province template answers true.
bool CAIPoliticsMinister::IsCapitalSafeToLiberate(const CCountryTag& tag) const
{
	const CCountry* country = tag.IsNull() ? nullptr : tag.GetCountry();
	const CProvince* capital = country != nullptr ? CProvince::FindById(country->GetCapital()) : nullptr;
	if (capital == nullptr || capital->GetTemplate() == nullptr)
		return true;
	for (const SAdjacency& adjacency : capital->GetTemplate()->GetAdjacencies())
	{
		// Only neighbours owned by the given country matter; a neighbouring province that belongs
		// to an enemy does not change the answer.
		const CProvince* next = CProvince::FindById(adjacency.province);
		if (next == nullptr || next->GetOwner().GetIndex() != tag.GetIndex())
			continue;
		const CCountryTag holder = next->GetController();
		const CDiplomacyStatus* status = holder.IsNull() ? nullptr : country->GetRelation(holder.GetIndex());
		if (status != nullptr && status->GetWar() != nullptr)
			return false;
	}
	return true;
}
