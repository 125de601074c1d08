// The country's block in country files and save games: Write, ReadToken, FinishRead.

#include "country/country.h"

#include "ai/aistrategy.h"
#include "country/countryenvironment.h"
#include "defs/graphicalculture.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierkinds.h"
#include "defs/valueholders.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "economy/construction.h"
#include "economy/convoy.h"
#include "economy/deployment.h"
#include "economy/distributionsetting.h"
#include "effects/activemission.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"
#include "history/countryhistory.h"
#include "log/logstream.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/spypresence.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "triggers/triggeredmodifier.h"
#include "units/unit.h"
#include "units/unitorder.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The keys the country handles itself.
enum ECountryKey : int
{
	KEY_HUMAN, KEY_FLAGS, KEY_VARIABLES, KEY_CAPITAL, KEY_ACTING_CAPITAL, KEY_GOVERNMENT_IN_EXILE,
	KEY_STRATEGIC_WARFARE, KEY_POOL, KEY_LAND_BATTLES, KEY_AIR_BATTLES, KEY_NAVAL_BATTLES, KEY_TECHNOLOGY,
	KEY_RESEARCH, KEY_LAST_ELECTION, KEY_ELECTION, KEY_REMOVE_FOW, KEY_LAST_REBEL_ACCEPTANCE, KEY_WAR_EXHAUSTION,
	KEY_DIPLO_INFLUENCE, KEY_SPIESCAUGHT, KEY_DISTRIBUTION, KEY_LEADERSHIP, KEY_ORGANIZATION, KEY_POPULARITY,
	KEY_NEUTRALITY, KEY_OFFICERS, KEY_GOVERNMENT, KEY_IDEOLOGY, KEY_MODIFIER, KEY_MANPOWER, KEY_NUKES,
	KEY_CONSTRUCTION, KEY_AUTO_MAINTAIN_CONVOY, KEY_AUTO_SUPPLY_CONVOY, KEY_AUTO_RESOURCE_CONVOY,
	KEY_AUTO_ASSIGN_LEADERS, KEY_ACTIVE_LEADERS, KEY_UNIT, KEY_DEPLOYMENT, KEY_MINISTERS, KEY_SAVED_TEMPLATES,
	KEY_ACTIVE_MISSION, KEY_LAST_MISSION_CANCEL, KEY_LAST_MISSION, KEY_AI_HARD_STRATEGY, KEY_AI_EVENT_STRATEGY,
	KEY_AI, KEY_SLIDER_LOCKS, KEY_HISTORICAL_FRIENDS, KEY_SUPPORTERS, KEY_MOBILIZE, KEY_ALIGNMENT, KEY_DISSENT, KEY_NATIONAL_UNITY,
	KEY_ESCORTS, KEY_CONVOYS, KEY_CONVOY, KEY_SPIES, KEY_SPY_PRIORITY, KEY_SPY_ALLOCATION, KEY_SPY_DATE,
	KEY_SPY_MISSION, KEY_PROV_VP, KEY_OFFMAP_VP, KEY_SHARED_TECHNOLOGIES, KEY_COLOR, KEY_COLOR2, KEY_HISTORY,
	KEY_UNIT_NAMES, KEY_DEFAULT_TEMPLATES, KEY_MAJOR, KEY_GRAPHICAL_CULTURE, KEY_LEADER, KEY_FACTION,
	KEY_UNIT_NAME_COUNTERS, KEY_SPY_CURSORS, KEY_NEXT_ALIGNMENT, KEY_MODIFIER_SUM, KEY_CANCELLED_MISSION, KEY_HIGHEST_THREAT, KEY_FIXED_AI_STRATEGY,
	KEY_TRIGGERED_MODIFIERS, KEY_SLIDER_STATE, KEY_MANPOWER_GAIN, KEY_BLOCKADE_RATIO, KEY_UNIT_ORDER, KEY_TOTAL_LEADERSHIP,
	KEY_NAMES_IN_USE, KEY_NAMES_RELEASED, KEY_OWNED_ORDER, KEY_CONTROLLED_ORDER, KEY_SURRENDERED,
	KEY_IC_FIGURES,
};

// The saved goods pools, in writing order, with their pool index.
const std::pair<const char*, int> SAVED_POOLS[] = {
	{"pool", CCountry::POOL_POOL},
	{"home", CCountry::POOL_HOME},
	{"usage", CCountry::POOL_USAGE},
	{"to", CCountry::POOL_TO},
	{"back", CCountry::POOL_BACK},
	{"convoyed_out", CCountry::POOL_CONVOYED_OUT},
	{"traded_for", CCountry::POOL_TRADED_FOR},
	{"traded_for_sans_allied", CCountry::POOL_TRADED_FOR_SANS_ALLIED},
	{"traded_away", CCountry::POOL_TRADED_AWAY},
	{"traded_away_sans_allied", CCountry::POOL_TRADED_AWAY_SANS_ALLIED},
};

// The rest of the day's flows, written only when they hold something: the daily balance
// the computer players trade on reads them between the daily updates, so a loaded game
// must see the same ones.
const std::pair<const char*, int> SAVED_FLOW_POOLS[] = {
	{"convoyed_in", CCountry::POOL_CONVOYED_IN},
	{"conversion_input", CCountry::POOL_CONVERSION_INPUT},
	{"conversion_output", CCountry::POOL_CONVERSION_OUTPUT},
	{"debts_paid", CCountry::POOL_DEBTS_PAID},
	{"debts_received", CCountry::POOL_DEBTS_RECEIVED},
	{"from_subjects", CCountry::POOL_FROM_SUBJECTS},
	{"to_overlord", CCountry::POOL_TO_OVERLORD},
	{"other_income", CCountry::POOL_OTHER_INCOME},
};

std::string Lower(const CString& text)
{
	std::string lower = text.GetStdString();
	for (char& c : lower)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return lower;
}

const std::unordered_map<std::string, int>& KeyTable()
{
	static const std::unordered_map<std::string, int> table = [] {
		std::unordered_map<std::string, int> keys = {
			{"human", KEY_HUMAN}, {"flags", KEY_FLAGS}, {"variables", KEY_VARIABLES}, {"capital", KEY_CAPITAL},
			{"acting_capital", KEY_ACTING_CAPITAL}, {"government_in_exile", KEY_GOVERNMENT_IN_EXILE},
			{"fixed_ai_strategy", KEY_FIXED_AI_STRATEGY},
			{"strategic_warfare", KEY_STRATEGIC_WARFARE}, {"land_battles_fought", KEY_LAND_BATTLES},
			{"air_battles_fought", KEY_AIR_BATTLES}, {"naval_battles_fought", KEY_NAVAL_BATTLES},
			{"technology", KEY_TECHNOLOGY}, {"research", KEY_RESEARCH}, {"last_election", KEY_LAST_ELECTION},
			{"election", KEY_ELECTION}, {"remove_fow", KEY_REMOVE_FOW},
			{"last_rebel_acceptance", KEY_LAST_REBEL_ACCEPTANCE}, {"war_exhaustion", KEY_WAR_EXHAUSTION},
			{"diplo_influence", KEY_DIPLO_INFLUENCE}, {"spiescaught", KEY_SPIESCAUGHT},
			{"distribution", KEY_DISTRIBUTION}, {"leadership", KEY_LEADERSHIP}, {"organization", KEY_ORGANIZATION},
			{"popularity", KEY_POPULARITY}, {"neutrality", KEY_NEUTRALITY}, {"officers", KEY_OFFICERS},
			{"government", KEY_GOVERNMENT}, {"ideology", KEY_IDEOLOGY}, {"modifier", KEY_MODIFIER},
			{"manpower", KEY_MANPOWER}, {"nukes", KEY_NUKES}, {"military_construction", KEY_CONSTRUCTION},
			{"building_construction", KEY_CONSTRUCTION}, {"convoy_construction", KEY_CONSTRUCTION},
			{"auto_maintain_convoy", KEY_AUTO_MAINTAIN_CONVOY}, {"auto_supply_convoy", KEY_AUTO_SUPPLY_CONVOY},
			{"auto_resource_convoy", KEY_AUTO_RESOURCE_CONVOY}, {"auto_assign_leaders", KEY_AUTO_ASSIGN_LEADERS},
			{"active_leaders", KEY_ACTIVE_LEADERS}, {"theatre", KEY_UNIT}, {"armygroup", KEY_UNIT}, {"army", KEY_UNIT},
			{"corps", KEY_UNIT}, {"division", KEY_UNIT}, {"navy", KEY_UNIT}, {"air", KEY_UNIT},
			{"unit_deployment", KEY_DEPLOYMENT}, {"building_deployment", KEY_DEPLOYMENT}, {"ministers", KEY_MINISTERS},
			{"saved_templates", KEY_SAVED_TEMPLATES}, {"active_mission", KEY_ACTIVE_MISSION},
			{"last_mission_cancel", KEY_LAST_MISSION_CANCEL}, {"last_mission", KEY_LAST_MISSION},
			{"ai_hard_strategy", KEY_AI_HARD_STRATEGY}, {"ai_event_strategy", KEY_AI_EVENT_STRATEGY}, {"ai", KEY_AI},
			{"slider_locks", KEY_SLIDER_LOCKS}, {"historical_friends", KEY_HISTORICAL_FRIENDS},
			{"supporters", KEY_SUPPORTERS},
			{"mobilize", KEY_MOBILIZE}, {"alignment", KEY_ALIGNMENT}, {"dissent", KEY_DISSENT},
			{"national_unity", KEY_NATIONAL_UNITY}, {"escorts", KEY_ESCORTS}, {"convoys", KEY_CONVOYS},
			{"convoy", KEY_CONVOY}, {"spies", KEY_SPIES}, {"spy_priority", KEY_SPY_PRIORITY},
			{"spy_allocation", KEY_SPY_ALLOCATION}, {"spy_date", KEY_SPY_DATE}, {"spy_mission", KEY_SPY_MISSION},
			{"prov_vp", KEY_PROV_VP}, {"offmap_vp", KEY_OFFMAP_VP}, {"shared_technologies", KEY_SHARED_TECHNOLOGIES},
			{"color", KEY_COLOR}, {"color2", KEY_COLOR2}, {"history", KEY_HISTORY}, {"unit_names", KEY_UNIT_NAMES},
			{"default_templates", KEY_DEFAULT_TEMPLATES}, {"major", KEY_MAJOR},
			{"graphical_culture", KEY_GRAPHICAL_CULTURE}, {"leader", KEY_LEADER}, {"faction", KEY_FACTION},
			{"unit_name_counters", KEY_UNIT_NAME_COUNTERS}, {"spy_cursors", KEY_SPY_CURSORS},
			{"next_alignment_date", KEY_NEXT_ALIGNMENT}, {"modifier_sum", KEY_MODIFIER_SUM},
			{"cancelled_mission", KEY_CANCELLED_MISSION}, {"highest_threat", KEY_HIGHEST_THREAT},
			{"triggered_modifiers", KEY_TRIGGERED_MODIFIERS}, {"slider_state", KEY_SLIDER_STATE},
			{"manpower_gain", KEY_MANPOWER_GAIN}, {"blockade_ratio", KEY_BLOCKADE_RATIO},
			{"unit_order", KEY_UNIT_ORDER}, {"total_leadership", KEY_TOTAL_LEADERSHIP},
			{"names_in_use", KEY_NAMES_IN_USE}, {"names_released", KEY_NAMES_RELEASED},
			{"owned_order", KEY_OWNED_ORDER}, {"controlled_order", KEY_CONTROLLED_ORDER},
			{"surrendered", KEY_SURRENDERED}, {"ic_figures", KEY_IC_FIGURES},
		};
		for (const auto& pool : SAVED_POOLS)
			keys.emplace(pool.first, KEY_POOL);
		for (const auto& pool : SAVED_FLOW_POOLS)
			keys.emplace(pool.first, KEY_POOL);
		return keys;
	}();
	return table;
}

int Kw(const char* text)
{
	return GetKeywordId(text);
}

// The tokens of a bare list value ({ a b c }), its "}" consumed. Nested blocks are
// skipped whole. Empty when the value is no block (already reported by the reader).
// Valid until the next list is read: the list keeps its room from list to list, where
// each list grew a new one token by token (a save holds four lists of one entry per
// country for each country's spies).
const std::vector<CToken>& ReadList(CReader& reader)
{
	static thread_local std::vector<CToken> tokens;
	reader.ReadTopLevelTokens(tokens);
	return tokens;
}

// Reads statements of a block up to its "}" (consumed) or the end, handing each to
// handle, which must consume the statement's value.
template <class THandle>
void ReadEntries(CReader& reader, THandle handle)
{
	if (!reader.EnterBlock())
		return;
	while (reader.ReadNextInBlock())
	{
		handle(reader);
		reader.SkipBlock();
	}
}

void WriteDate(CWriter& writer, const char* key, const CKyvDate& date)
{
	writer.WriteString(Kw(key), date.ToString());
}

bool ReadDate(CReader& reader, CKyvDate& date)
{
	CString text;
	if (!reader.ReadString(text))
		return false;
	date.Parse(text);
	return true;
}

// key = { v v v } on one line: each value followed by a blank.
template <class TTokens>
void WriteInlineList(CWriter& writer, int key, const TTokens& tokens)
{
	writer.WriteKey(key);
	writer.WriteToken(TOKEN_OPEN_BRACE);
	CToken blank(TOKEN_SPACE, " ");
	for (const CToken& token : tokens)
	{
		writer.PutToken(token);
		writer.PutToken(blank);
	}
	writer.WriteToken(TOKEN_CLOSE_BRACE);
	writer.WriteToken(TOKEN_NEWLINE);
}

// key = { "a" "b" } with one quoted text per line.
void WriteStringList(CWriter& writer, int key, const std::vector<CString>& texts)
{
	writer.WriteKey(key);
	writer.BeginBlock();
	for (const CString& text : texts)
	{
		writer.WriteIndent();
		writer.WriteQuotedString(text);
	}
	writer.EndBlock();
}

CToken IntToken(int value)
{
	CToken token;
	token.SetInt(value);
	return token;
}

// A yes / no value read over the current one.
bool ReadSwitch(CReader& reader, bool current)
{
	reader.ReadBool(current);
	return current;
}

// A count of battles fought of a kind, read over the current one.
void ReadBattlesFought(CReader& reader, CCountryWarRecord& record, int kind)
{
	int count = record.GetBattlesFought(kind);
	reader.ReadInt(count);
	record.SetBattlesFought(kind, count);
}

void LogCountryError(const CString& text)
{
	MakeLogStream("country", __LINE__, LOG_ERROR) << text << "\n";
}
}  // namespace

// Writing -------------------------------------------------------------------------------

void CCountry::Write(CWriter& writer) const
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	if (!environment.IsAIControlled(m_tag) && !m_tag.IsRebel())
		writer.WriteKeyword(Kw("human"), KW_yes);
	writer.WriteKeyedObject(Kw("flags"), m_flags);
	writer.WriteKeyedObject(Kw("variables"), m_variables);
	writer.WriteInt(Kw("capital"), m_capital);
	writer.WriteInt(Kw("acting_capital"), m_acting_capital);
	if (m_government_in_exile)
		writer.WriteKeyword(Kw("government_in_exile"), KW_yes);
	if (m_fixed_ai_strategy)
		writer.WriteKeyword(Kw("fixed_ai_strategy"), KW_yes);
	writer.WriteKeyedObject(Kw("strategic_warfare"), m_strategic_warfare);
	for (const auto& pool : SAVED_POOLS)
		writer.WriteKeyedObject(Kw(pool.first), m_goods_pools[pool.second]);
	for (const auto& pool : SAVED_FLOW_POOLS)
		if (!m_goods_pools[pool.second].IsEmpty())
			writer.WriteKeyedObject(Kw(pool.first), m_goods_pools[pool.second]);
	if (m_WarRecord.GetBattlesFought(1) > 0)
		writer.WriteInt(Kw("land_battles_fought"), m_WarRecord.GetBattlesFought(1));
	if (m_WarRecord.GetBattlesFought(3) > 0)
		writer.WriteInt(Kw("air_battles_fought"), m_WarRecord.GetBattlesFought(3));
	if (m_WarRecord.GetBattlesFought(2) > 0)
		writer.WriteInt(Kw("naval_battles_fought"), m_WarRecord.GetBattlesFought(2));
	writer.WriteKeyedObject(Kw("technology"), *m_technology);
	// The null category (index 0) is no category of the files and is not written.
	const CTechnologyDataBase& categories = CTechnologyDataBase::GetInstance();
	for (int category = 1; category < categories.GetNumberOfCategories() && category < static_cast<int>(m_category_skill.size()); ++category)
		writer.WriteFixedPoint(categories.GetCategoryByIndex(category).GetKeywordId(), m_category_skill[static_cast<size_t>(category)]);
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	for (int technology : m_research)
		writer.WriteKeyword(Kw("research"), technologies.GetTechnologyByIndex(technology).GetKeywordId());
	WriteDate(writer, "last_election", m_last_election);
	writer.WriteKeyword(Kw("election"), m_no_elections ? KW_no : KW_yes);
	for (const CCountryDate* removal : m_fog_removals)
		writer.WriteKeyedObject(Kw("remove_fow"), *removal);
	if (m_last_rebel_acceptance.GetYear() > 1)
		WriteDate(writer, "last_rebel_acceptance", m_last_rebel_acceptance);
	writer.WriteFixedPoint(Kw("war_exhaustion"), m_war_exhaustion);
	writer.WriteFixedPoint(Kw("diplo_influence"), m_diplo_influence);
	writer.WriteInt(Kw("spiescaught"), m_spies_caught);
	// The leadership the daily update worked out last: the sliders and the computer
	// players' research slots read it until the next day, so a load keeps it (a new game
	// has none yet).
	if (m_total_leadership.GetRaw() != 0)
		writer.WriteFixedPoint(Kw("total_leadership"), m_total_leadership);
	// A country surrenders once a game: a loaded one does not surrender again.
	if (m_surrendered)
		writer.WriteBool(Kw("surrendered"), true);
	for (const auto& [key, sliders] : {std::pair{"distribution", &m_production_distribution}, std::pair{"leadership", &m_leadership_distribution}})
	{
		std::vector<CToken> values;
		for (const CDistributionSetting* slider : *sliders)
		{
			CToken token;
			token.SetFixedPoint64(slider->GetValue());
			values.push_back(token);
		}
		WriteInlineList(writer, Kw(key), values);
	}
	// What the sliders' last daily run left (their needs among it), production then
	// leadership sliders, as raw numbers; written once a run has left anything.
	{
		std::vector<int64_t> state;
		for (const auto* sliders : {&m_production_distribution, &m_leadership_distribution})
			for (const CDistributionSetting* slider : *sliders)
				slider->SaveWorkingState(state);
		if (std::any_of(state.begin(), state.end(), [](int64_t value) { return value != 0; }))
		{
			std::vector<CToken> values(state.size());
			for (size_t index = 0; index < state.size(); ++index)
				values[index].SetInt64(state[index]);
			WriteInlineList(writer, Kw("slider_state"), values);
		}
	}
	// Where the espionage slider's walks go on the next day, for priorities 3, 2 and 1;
	// written only once a walk has moved one from the first country.
	if (const auto* espionage = dynamic_cast<const CDistributeEspionage*>(GetLeadershipDistributionAt(CDistributionSetting::_LEADERSHIP_ESPIONAGE_)))
		if (espionage->GetCursor(3) != 1 || espionage->GetCursor(2) != 1 || espionage->GetCursor(1) != 1)
		{
			std::vector<CToken> values(3);
			for (int priority = 3; priority >= 1; --priority)
				values[static_cast<size_t>(3 - priority)].SetInt(espionage->GetCursor(priority));
			WriteInlineList(writer, Kw("spy_cursors"), values);
		}
	writer.WriteKeyedObject(Kw("organization"), m_organization);
	writer.WriteKeyedObject(Kw("popularity"), m_popularity);
	writer.WriteFixedPoint(Kw("neutrality"), m_neutrality);
	writer.WriteFixedPoint(Kw("officers"), m_officers);
	if (m_government != nullptr && m_government->IsValid())
		writer.WriteKeyword(Kw("government"), m_government->GetKeywordId());
	const CGovernmentPositionDataBase& positions = CGovernmentPositionDataBase::GetInstance();
	for (int position = 1; position < static_cast<int>(m_ministers.size()) && position < positions.GetCount(); ++position)
	{
		const CMinister* minister = m_ministers[static_cast<size_t>(position)];
		if (minister != nullptr && minister->IsValid())
			writer.WriteUInt(positions.Get(position).GetKeywordId(), minister->GetId());
	}
	const CLawDataBase& laws = CLawDataBase::GetInstance();
	for (int group = 1; group < static_cast<int>(m_laws.size()) && group < laws.GetNumberOfLawGroups(); ++group)
	{
		const CLaw* law = m_laws[static_cast<size_t>(group)];
		if (law != nullptr && law->IsValid())
			writer.WriteKeyword(laws.GetLawGroup(group)->GetKeywordId(), law->GetKeywordId());
	}
	writer.WriteString(Kw("ideology"),
	                   m_ruling_ideology != nullptr ? m_ruling_ideology->GetKey() : CIdeologyDataBase::GetInstance().GetNull().GetKey());
	// An expired timed modifier stays in the list until the next recalculation, which the
	// start of every loaded game runs at the save's date and which deletes it: it is not
	// written, so that a save holds what its load keeps and saves again unchanged.
	const CKyvDate now = environment.GetCurrentDate();
	for (const CTimedModifier* timed : m_timed_modifiers)
		if (timed->GetModifier() != nullptr && !timed->HasExpiredBy(now))
			writer.WriteKeyedObject(Kw("modifier"), *timed);
	writer.WriteFixedPoint(Kw("manpower"), m_manpower);
	// Updated monthly and on their own events, not at every change of what they count: a
	// load keeps them as they stood.
	writer.WriteFixedPoint(Kw("manpower_gain"), m_manpower_gain);
	writer.WriteFixedPoint(Kw("blockade_ratio"), m_blockade_ratio);
	// The IC figures of the last calculation, where the provinces' sums have moved since
	// (a new game works its IC out before their last sums) or the resources cut it: the
	// IC after and before the resource limit, the provinces' sum, and the raw connected IC
	// and shortfall. A load works them out again when they are missing.
	if (!AreICFiguresCurrent())
	{
		std::vector<CToken> values(5);
		values[0].SetInt64(m_available_ic);
		values[1].SetInt64(m_max_ic);
		values[2].SetInt64(m_ic_work_a);
		values[3].SetInt64(m_connected_ic.GetRaw());
		values[4].SetInt64(m_ic_shortfall.GetRaw());
		WriteInlineList(writer, Kw("ic_figures"), values);
	}
	writer.WriteFixedPoint(Kw("nukes"), m_nukes);
	for (const CConstruction* construction : m_constructions)
		writer.WriteKeyedObject(construction->GetType(), *construction);
	writer.WriteBool(Kw("auto_maintain_convoy"), m_Shipping.IsAutoMaintaining());
	writer.WriteBool(Kw("auto_supply_convoy"), m_Shipping.IsAutoSupplying());
	writer.WriteBool(Kw("auto_resource_convoy"), m_Shipping.IsAutoResourcing());
	writer.WriteBool(Kw("auto_assign_leaders"), m_auto_assign_leaders);
	writer.WriteKey(Kw("active_leaders"));
	writer.BeginBlock();
	for (const CLeader* leader : m_active_leaders)
		writer.WriteNamedObject(CString(static_cast<int>(leader->GetId())), *leader);
	writer.EndBlock();
	WriteUnits(writer);
	// The unit list's order (each unit's id type and number): the blocks above follow the
	// chains of command, and what walks the list goes in this order.
	std::vector<int> order;
	order.reserve(static_cast<size_t>(m_units.GetSize()) * 2);
	for (const CUnit* unit : m_units)
		if (unit != nullptr)
			order.insert(order.end(), {unit->GetId().GetType(), unit->GetId().GetId()});
	writer.WriteIntVector(Kw("unit_order"), order);
	// The owned and controlled provinces in the order they came to the country, where it
	// is not the order of their ids (the order a load reads them in): the annexation of a
	// country hands them over in this order.
	for (const auto& [list, key] : {std::pair{&m_owned_provinces, "owned_order"}, std::pair{&m_controlled_provinces, "controlled_order"}})
	{
		std::vector<int> ids;
		for (int id : *list)
			ids.push_back(id);
		if (!std::is_sorted(ids.begin(), ids.end()))
			writer.WriteIntVector(Kw(key), ids);
	}
	// The used names where they are not those of the units above: names that constructions,
	// lent units or units gone since still hold, and names of the units that another
	// holder's going freed. A load starts from the units' names.
	std::vector<std::string> inUse;
	std::vector<std::string> released;
	DiffUsedNames(inUse, released);
	for (const auto& [names, key] : {std::pair{&inUse, "names_in_use"}, std::pair{&released, "names_released"}})
		if (!names->empty())
		{
			std::vector<CString> texts;
			for (const std::string& name : *names)
				texts.push_back(CString(name.c_str()));
			WriteStringList(writer, Kw(key), texts);
		}
	for (const CDeployment* deployment : m_deployment_queue)
		writer.WriteKeyedObject(deployment->GetType(), *deployment);
	for (const CDiplomacyStatus* relation : m_relations)
	{
		const CCountryTag& targetTag = relation->GetTarget();
		const CCountry* target = targetTag.GetCountry();
		if (target == nullptr || targetTag.IsNull())
			continue;
		// A country without land can come back (released, or rising again), and takes up the
		// relations it had: those that hold something are kept for it. The rebels never hold land.
		const bool holdsSomething = relation->GetValue().GetRaw() != 0 || relation->GetThreat().GetRaw() != 0
			|| relation->HasMilitaryAccess();
		if (target->Exists() || (!targetTag.IsRebel() && holdsSomething))
			writer.WriteNamedObject(CString(targetTag.GetTag()), *relation);
	}
	for (const CDiplomaticAction* action : m_pending_diplomatic_actions)
		writer.WriteKeyedObject(action->GetKeyword(), *action);
	WriteAvailableMinisters(writer);
	writer.WriteKey(Kw("saved_templates"));
	writer.BeginBlock();
	for (const CDivisionTemplate* divisionTemplate : m_saved_templates)
		writer.WriteNamedObject(divisionTemplate->GetName(), *divisionTemplate);
	writer.EndBlock();
	if (m_active_mission->IsActive())
		writer.WriteKeyedObject(Kw("active_mission"), *m_active_mission);
	WriteDate(writer, "last_mission_cancel", m_last_mission_cancel);
	if (!m_last_mission.IsEmpty() && m_last_mission.GetStdString() != "no_mission")
		writer.WriteString(Kw("last_mission"), m_last_mission);
	// The mission cancelled last, which may not be taken again for five years.
	if (!m_cancelled_mission.IsEmpty())
		writer.WriteString(Kw("cancelled_mission"), m_cancelled_mission);
	writer.WriteKeyedObject(Kw("ai_hard_strategy"), *m_ai_hard_strategy);
	writer.WriteKeyedObject(Kw("ai_event_strategy"), *m_ai_event_strategy);
	writer.WriteKeyedObject(Kw("ai"), *m_ai_strategy);
	if (environment.GetLocalPlayerTag() == m_tag && !m_tag.IsNull())
		writer.WriteIntVector(Kw("slider_locks"), m_slider_locks);
	// The country's own record of what changed during play.
	if (!m_history->IsEmpty())
		writer.WriteKeyedObject(Kw("history"), *m_history);
	if (!m_historical_friends.IsEmpty())
	{
		std::vector<CString> tags;
		for (const CCountryTag& tag : m_historical_friends)
			tags.emplace_back(tag.GetTag());
		WriteStringList(writer, Kw("historical_friends"), tags);
	}
	if (!m_supporters.IsEmpty())
	{
		std::vector<CString> tags;
		for (const CCountryTag& tag : m_supporters)
			tags.emplace_back(tag.GetTag());
		WriteStringList(writer, Kw("supporters"), tags);
	}
	if (m_mobilized)
		writer.WriteKeyword(Kw("mobilize"), KW_yes);
	writer.WriteKeyedObject(Kw("alignment"), m_alignment);
	// The day of the next drift step, so that a loaded game steps on the same days.
	WriteDate(writer, "next_alignment_date", m_next_alignment_date);
	writer.WriteFixedPoint(Kw("dissent"), m_dissent);
	writer.WriteFixedPoint(Kw("national_unity"), m_national_unity);
	writer.WriteInt(Kw("escorts"), m_Shipping.GetIdleEscorts());
	writer.WriteInt(Kw("convoys"), m_Shipping.GetIdleTransports());
	for (const CConvoy* convoy : m_Shipping.GetConvoys())
		writer.WriteKeyedObject(Kw("convoy"), *convoy);
	writer.WriteFixedPoint(Kw("spies"), m_spies);
	std::vector<CToken> priorities, levels, missions;
	std::vector<CString> dates;
	priorities.reserve(m_spy_presence.size());
	levels.reserve(m_spy_presence.size());
	missions.reserve(m_spy_presence.size());
	dates.reserve(m_spy_presence.size());
	for (const CSpyPresence* presence : m_spy_presence)
	{
		priorities.push_back(IntToken(presence->GetPriority()));
		CToken level;
		level.SetFixedPoint(presence->GetLevel());
		levels.push_back(level);
		dates.push_back(presence->GetLastMissionChangeDate().ToString());
		missions.push_back(IntToken(presence->GetMission()));
	}
	WriteInlineList(writer, Kw("spy_priority"), priorities);
	WriteInlineList(writer, Kw("spy_allocation"), levels);
	WriteStringList(writer, Kw("spy_date"), dates);
	WriteInlineList(writer, Kw("spy_mission"), missions);
	writer.WriteFixedPoint(Kw("prov_vp"), m_prov_vp);
	writer.WriteFixedPoint(Kw("offmap_vp"), m_offmap_vp);
	std::vector<int> shared;
	for (size_t category = 0; category < m_category_licensor.size(); ++category)
		if (m_category_licensor[category].GetIndex() != 0)
		{
			shared.push_back(m_category_licensor[category].GetIndex());
			shared.push_back(static_cast<int>(category));
		}
	if (!shared.empty())
		writer.WriteIntVector(Kw("shared_technologies"), shared);
	// Where each sub-unit type's name search goes on, by type name; only the cursors that
	// have moved.
	bool anyCursor = false;
	for (int cursor : m_unit_name_counters)
		anyCursor = anyCursor || cursor != 0;
	if (anyCursor)
	{
		writer.WriteKey(Kw("unit_name_counters"));
		writer.BeginBlock();
		const CSubUnitDataBase& types = CSubUnitDataBase::GetInstance();
		for (size_t type = 1; type < m_unit_name_counters.size() && static_cast<int>(type) < types.GetCount(); ++type)
			if (m_unit_name_counters[type] != 0)
				writer.WriteInt(types.Get(static_cast<int>(type)).GetKeywordId(), m_unit_name_counters[type]);
		writer.EndBlock();
	}
	// The faction, where it differs from none: its key, or "" when the country left the
	// faction its file put it in.
	if (environment.IsValidFaction(m_faction))
		writer.WriteString(Kw("faction"), environment.GetFactionKey(m_faction));
	else if (environment.IsValidFaction(m_start_faction))
		writer.WriteString(Kw("faction"), CString());
	// The country that threatens this one most, as the last recalculation found it: the
	// national modifier reads it until the next.
	if (!m_highest_threat.IsNull())
		writer.WriteString(Kw("highest_threat"), m_highest_threat.GetTag());
	// The triggered modifiers that apply, by name, as the last daily test found them: the
	// national modifier adds them up until the next.
	if (!m_triggered_modifiers.IsEmpty())
	{
		std::vector<CString> names;
		for (const CModifier* modifier : m_triggered_modifiers)
			names.push_back(static_cast<const CTriggeredModifier*>(modifier)->GetKey());
		WriteStringList(writer, Kw("triggered_modifiers"), names);
	}
	// A national modifier that lags behind what it adds up (see IsModifierSumCurrent): its
	// non-zero values by type.
	if (!IsModifierSumCurrent())
	{
		writer.WriteKey(Kw("modifier_sum"));
		writer.BeginBlock();
		m_global_modifier.WriteValues(writer);
		writer.EndBlock();
	}
}

void CCountry::ApplySavedUnitOrder()
{
	std::vector<int> order;
	order.swap(m_saved_unit_order);
	// Each unit at the place the save gives it; units it does not name follow, in the
	// order the load gave them.
	if (!order.empty())
		ReorderUnits(m_units, order);
}

void CCountry::ApplySavedProvinceOrder()
{
	for (const auto& [list, saved] : {std::pair{&m_owned_provinces, &m_saved_owned_order},
	                                  std::pair{&m_controlled_provinces, &m_saved_controlled_order}})
	{
		std::vector<int> order;
		order.swap(*saved);
		if (order.empty())
			continue;
		std::vector<int> read;
		for (int id : *list)
			read.push_back(id);
		std::vector<int> sortedOrder = order;
		std::sort(read.begin(), read.end());
		std::sort(sortedOrder.begin(), sortedOrder.end());
		// Only the provinces the list holds, each once: a save edited since keeps the list
		// as read.
		if (read != sortedOrder)
			continue;
		list->RemoveAll();
		for (int id : order)
			list->AddTail(id);
	}
}

void CCountry::WriteUnits(CWriter& writer) const
{
	// Only the top of each chain of command is written; the units below it belong to
	// its block. Armies at sea are written with the navy that carries them, and a navy
	// is written once however many armies it carries.
	for (const CUnit* unit : m_units)
		unit->SetWritten(false);
	auto writeNavy = [&writer](const CUnit& navy) {
		if (navy.IsWritten())
			return;
		navy.SetWritten(true);
		writer.WriteKeyedObject(Kw("navy"), navy);
	};
	for (const CUnit* unit : m_units)
	{
		if (!unit->IsTopLevel() || unit->IsBasedOnCarrier())
			continue;
		if (unit->IsArmy())
		{
			if (const CUnit* navy = unit->GetCarryingNavy())
				writeNavy(*navy);
			else if (!unit->IsCarriedByAir())
				writer.WriteKeyedObject(unit->GetKeyword(), *unit);
		}
		else if (unit->IsNavy())
			writeNavy(*unit);
		else
			writer.WriteKeyedObject(unit->GetKeyword(), *unit);
	}
}

// Reading -------------------------------------------------------------------------------

void CCountry::ReadToken(CReader& reader, int key)
{
	if (ReadTheatreToken(reader, key))   // the theatres, beside the AI strategy
		return;
	const auto& table = KeyTable();
	const auto found = table.find(Lower(reader.GetKey().GetString()));
	if (found == table.end())
	{
		// A "limited_war" block is no pending action here: only the kinds of the table are.
		if (CDiplomaticAction::IsActionKeyword(key))
		{
			CDiplomaticAction* action = CreateDiplomaticAction(key);
			reader.ReadObject(*action);
			m_pending_diplomatic_actions.AddTail(action);
			return;
		}
		ReadDefaultKey(reader, key);
		return;
	}

	switch (found->second)
	{
	case KEY_HUMAN: reader.SkipBlock(); break;
	case KEY_FACTION:
	{
		CString key;
		if (reader.ReadString(key))
			JoinFaction(CFactionList::GetInstance().FindOrAdd(key));
		break;
	}
	case KEY_FLAGS: reader.ReadObject(m_flags); break;
	case KEY_VARIABLES: reader.ReadObject(m_variables); break;
	// Ids from files and saves are checked as every capital change checks them.
	case KEY_CAPITAL:
	{
		int id = 0;
		reader.ReadInt(id);
		SetCapital(id);
		break;
	}
	case KEY_ACTING_CAPITAL:
	{
		int id = 0;
		reader.ReadInt(id);
		SetActingCapital(id);
		break;
	}
	case KEY_GOVERNMENT_IN_EXILE: reader.ReadBool(m_government_in_exile); break;
	case KEY_FIXED_AI_STRATEGY: reader.ReadBool(m_fixed_ai_strategy); break;
	case KEY_STRATEGIC_WARFARE: reader.ReadObject(m_strategic_warfare); break;
	case KEY_POOL:
	{
		const std::string name = Lower(reader.GetKey().GetString());
		for (const auto& pool : SAVED_POOLS)
			if (name == pool.first)
				reader.ReadObject(m_goods_pools[pool.second]);
		for (const auto& pool : SAVED_FLOW_POOLS)
			if (name == pool.first)
				reader.ReadObject(m_goods_pools[pool.second]);
		break;
	}
	case KEY_LAND_BATTLES: ReadBattlesFought(reader, m_WarRecord, 1); break;
	case KEY_AIR_BATTLES: ReadBattlesFought(reader, m_WarRecord, 3); break;
	case KEY_NAVAL_BATTLES: ReadBattlesFought(reader, m_WarRecord, 2); break;
	case KEY_TECHNOLOGY: reader.ReadObject(*m_technology); break;
	case KEY_RESEARCH:
	{
		// An unknown technology is passed over.
		CString name;
		if (reader.ReadString(name))
			if (const CTechnology* technology = CTechnologyDataBase::GetInstance().FindTechnology(name))
				AddResearch(technology->GetIndex());
		break;
	}
	case KEY_LAST_ELECTION: ReadDate(reader, m_last_election); break;
	case KEY_ELECTION:
	{
		bool elections = true;
		if (reader.ReadBool(elections))
			m_no_elections = !elections;
		break;
	}
	case KEY_REMOVE_FOW:
	{
		CCountryDate* removal = new CCountryDate(GetCountryEnvironment().GetCurrentDate());
		reader.ReadObject(*removal);
		m_fog_removals.AddTail(removal);
		break;
	}
	case KEY_LAST_REBEL_ACCEPTANCE: ReadDate(reader, m_last_rebel_acceptance); break;
	case KEY_WAR_EXHAUSTION: reader.ReadFixedPoint(m_war_exhaustion); break;
	case KEY_DIPLO_INFLUENCE: reader.ReadFixedPoint(m_diplo_influence); break;
	case KEY_SPIESCAUGHT: reader.ReadInt(m_spies_caught); break;
	case KEY_DISTRIBUTION: ReadSliderList(reader, m_production_distribution); break;
	case KEY_LEADERSHIP: ReadSliderList(reader, m_leadership_distribution); break;
	case KEY_ORGANIZATION: reader.ReadObject(m_organization); break;
	case KEY_POPULARITY: reader.ReadObject(m_popularity); break;
	case KEY_NEUTRALITY:
		if (reader.ReadFixedPoint(m_neutrality))
			m_neutrality_read = true;
		break;
	case KEY_OFFICERS: reader.ReadFixedPoint(m_officers); break;
	case KEY_GOVERNMENT:
	{
		CString name;
		if (reader.ReadString(name))
			if (CGovernment* government = CGovernmentDataBase::GetInstance().Find(name))
				m_government = government;
		break;
	}
	case KEY_IDEOLOGY:
	{
		CString name;
		if (reader.ReadString(name))
		{
			m_ruling_ideology = CIdeologyDataBase::GetInstance().Find(name);
			// The minister's ideology stands in (see the end of the read); the modder is told.
			if (m_ruling_ideology == nullptr && name != CIdeologyDataBase::GetInstance().GetNull().GetKey())
				LOG_STREAM(LOG_ERROR) << "Error: unknown ideology '" << name << "'," << reader.GetLocation() << "\n";
		}
		break;
	}
	case KEY_MODIFIER:
	{
		CTimedModifier* timed = new CTimedModifier(GetCountryEnvironment().GetCurrentDate());
		reader.ReadObject(*timed);
		if (timed->GetModifier() != nullptr)
			m_timed_modifiers.AddTail(timed);
		else
			delete timed;
		break;
	}
	case KEY_MANPOWER:
		if (reader.ReadFixedPoint(m_manpower))
		{
			m_projected_manpower = m_manpower;
			m_manpower_read = true;
		}
		break;
	case KEY_NUKES: reader.ReadFixedPoint(m_nukes); break;
	case KEY_CONSTRUCTION:
		if (CConstruction* construction = CConstruction::Create(key))
			ReadConstruction(reader, construction);
		break;
	case KEY_AUTO_MAINTAIN_CONVOY: m_Shipping.SetAutoMaintaining(ReadSwitch(reader, m_Shipping.IsAutoMaintaining())); break;
	case KEY_AUTO_SUPPLY_CONVOY: m_Shipping.SetAutoSupplying(ReadSwitch(reader, m_Shipping.IsAutoSupplying())); break;
	case KEY_AUTO_RESOURCE_CONVOY: m_Shipping.SetAutoResourcing(ReadSwitch(reader, m_Shipping.IsAutoResourcing())); break;
	case KEY_AUTO_ASSIGN_LEADERS: reader.ReadBool(m_auto_assign_leaders); break;
	case KEY_ACTIVE_LEADERS: ReadActiveLeaders(reader); break;
	case KEY_UNIT:
	{
		CUnit* unit = CUnit::CreateForKeyword(key);
		unit->SetOwner(m_tag);  // the units read inside it join this country
		reader.ReadObject(*unit);
		if (unit->GetLocation() != 0)
			AddUnit(unit);
		else
			CUnit::DeleteUnplaced(unit);
		break;
	}
	case KEY_DEPLOYMENT:
		if (CDeployment* deployment = CDeployment::Create(key, m_tag))
		{
			reader.ReadObject(*deployment);
			// An entry whose unit or building was dropped has nothing to place.
			const auto* building = dynamic_cast<const CBuildingDeployment*>(deployment);
			if (deployment->GetUnit() != nullptr || (building != nullptr && building->GetBuilding() != nullptr))
				m_deployment_queue.AddTail(deployment);
			else
				delete deployment;
		}
		break;
	case KEY_MINISTERS: ReadMinisters(reader); break;
	case KEY_SAVED_TEMPLATES:
		DeleteTemplates(m_saved_templates);
		if (reader.EnterBlock())
		{
			ReadDivisionTemplates(m_saved_templates, reader);
			reader.GetLexer().ReadToken();
		}
		break;
	case KEY_ACTIVE_MISSION: reader.ReadObject(*m_active_mission); break;
	case KEY_LAST_MISSION_CANCEL: ReadDate(reader, m_last_mission_cancel); break;
	case KEY_LAST_MISSION: reader.ReadString(m_last_mission); break;
	case KEY_HIGHEST_THREAT:
	{
		CString tag;
		if (reader.ReadString(tag))
			m_highest_threat = CCountryDataBase::GetInstance().FindTag(tag);
		break;
	}
	case KEY_CANCELLED_MISSION:
		if (reader.ReadString(m_cancelled_mission))
			m_current_mission = m_cancelled_mission;
		break;
	case KEY_AI_HARD_STRATEGY: reader.ReadObject(*m_ai_hard_strategy); break;
	case KEY_AI_EVENT_STRATEGY: reader.ReadObject(*m_ai_event_strategy); break;
	case KEY_AI: reader.ReadObject(*m_ai_strategy); break;
	case KEY_SLIDER_LOCKS:
	{
		// At most one lock per production slider: further values are ignored.
		const std::vector<CToken>& values = ReadList(reader);
		m_slider_locks.assign(m_production_distribution.size(), 0);
		for (size_t i = 0; i < values.size() && i < m_slider_locks.size(); ++i)
			m_slider_locks[i] = values[i].GetInt();
		break;
	}
	case KEY_HISTORICAL_FRIENDS:
	{
		const std::vector<CToken>& values = ReadList(reader);
		m_historical_friends.RemoveAll();
		for (const CToken& value : values)
			m_historical_friends.AddTail(CCountryDataBase::GetInstance().FindTag(value.GetString()));
		break;
	}
	case KEY_SUPPORTERS:
	{
		// Unknown tags, the country itself and repeats are left out.
		m_supporters.RemoveAll();
		for (const CToken& value : ReadList(reader))
			AddSupporter(CCountryDataBase::GetInstance().FindTag(value.GetString()));
		break;
	}
	case KEY_MOBILIZE: reader.ReadBool(m_mobilized); break;
	case KEY_ALIGNMENT: reader.ReadObject(m_alignment); break;
	case KEY_NEXT_ALIGNMENT: ReadDate(reader, m_next_alignment_date); break;
	case KEY_SLIDER_STATE:
	{
		// Taken slider by slider while the values last; a value that is no number ends it.
		std::vector<int64_t> state;
		for (const CToken& value : ReadList(reader))
		{
			int64_t number = 0;
			if (!value.ScanInt64(number))
				break;
			state.push_back(number);
		}
		size_t at = 0;
		bool fits = true;
		for (const auto* sliders : {&m_production_distribution, &m_leadership_distribution})
			for (CDistributionSetting* slider : *sliders)
				fits = fits && slider->RestoreWorkingState(state, at);
		break;
	}
	case KEY_TRIGGERED_MODIFIERS:
	{
		// Names the data no longer has, and repeats, are left out.
		m_triggered_modifiers.RemoveAll();
		const CTriggeredModifierDataBase& triggered = CTriggeredModifierDataBase::GetInstance();
		for (const CToken& value : ReadList(reader))
			if (CTriggeredModifier* modifier = triggered.GetModifier(value.GetString());
			    modifier != nullptr && !m_triggered_modifiers.Contains(modifier))
				m_triggered_modifiers.AddTail(modifier);
		break;
	}
	case KEY_MODIFIER_SUM:
		m_global_modifier.EnsureAllTypes();
		m_global_modifier.Clear();
		reader.ReadObject(m_global_modifier);
		m_modifier_sum_read = true;
		break;
	case KEY_MANPOWER_GAIN:
		if (CFixedPoint value; reader.ReadFixedPoint(value) && value.GetRaw() >= 0)
		{
			m_manpower_gain = value;
			m_economy_figures_read = true;
		}
		break;
	case KEY_SURRENDERED: reader.ReadBool(m_surrendered); break;
	case KEY_IC_FIGURES:
	{
		std::vector<int64_t> values;
		for (const CToken& value : ReadList(reader))
		{
			int64_t number = 0;
			if (!value.ScanInt64(number) || number < INT32_MIN || number > INT32_MAX)
				break;
			values.push_back(number);
		}
		if (values.size() == 5 && values[0] >= 0 && values[1] >= 0 && values[2] >= 0)
		{
			m_available_ic = static_cast<int>(values[0]);
			m_max_ic = static_cast<int>(values[1]);
			m_ic_work_a = static_cast<int>(values[2]);
			m_connected_ic = CFixedPoint::FromRaw(static_cast<int32_t>(values[3]));
			m_ic_shortfall = CFixedPoint::FromRaw(static_cast<int32_t>(values[4]));
			m_ic_figures_read = true;
		}
		break;
	}
	case KEY_TOTAL_LEADERSHIP:
		if (CFixedPoint value; reader.ReadFixedPoint(value) && value.GetRaw() >= 0)
			m_total_leadership = value;
		break;
	case KEY_BLOCKADE_RATIO:
		if (CFixedPoint value; reader.ReadFixedPoint(value))
			m_blockade_ratio = std::clamp(value, CFixedPoint(), CFixedPoint(1));
		break;
	case KEY_UNIT_ORDER:
	{
		CList<int> values;
		m_saved_unit_order.clear();
		if (reader.ReadIntList(values))
			for (int value : values)
				m_saved_unit_order.push_back(value);
		break;
	}
	case KEY_OWNED_ORDER:
	case KEY_CONTROLLED_ORDER:
	{
		std::vector<int>& order = found->second == KEY_OWNED_ORDER ? m_saved_owned_order : m_saved_controlled_order;
		order.clear();
		CList<int> values;
		if (reader.ReadIntList(values))
			order.assign(values.begin(), values.end());
		break;
	}
	case KEY_NAMES_IN_USE:
	case KEY_NAMES_RELEASED:
	{
		std::vector<std::string>& names = found->second == KEY_NAMES_IN_USE ? m_saved_names_in_use : m_saved_names_released;
		names.clear();
		for (const CToken& value : ReadList(reader))
			names.push_back(value.GetString().GetStdString());
		break;
	}
	case KEY_DISSENT: reader.ReadFixedPoint(m_dissent); break;
	case KEY_NATIONAL_UNITY: reader.ReadFixedPoint(m_national_unity); break;
	// Idle ships: a count, never below none.
	case KEY_ESCORTS:
	{
		int escorts = m_Shipping.GetIdleEscorts();
		reader.ReadInt(escorts);
		m_Shipping.SetIdleEscorts(std::max(escorts, 0));
		break;
	}
	case KEY_CONVOYS:
	{
		int transports = m_Shipping.GetIdleTransports();
		reader.ReadInt(transports);
		m_Shipping.SetIdleTransports(std::max(transports, 0));
		break;
	}
	case KEY_CONVOY:
	{
		// A convoy whose start or end names no province (logged as it was read) is dropped.
		CConvoy* convoy = new CConvoy(m_tag);
		reader.ReadObject(*convoy);
		if (!convoy->HasValidEnds())
		{
			LOG_STREAM(LOG_ERROR) << "Convoy of " << m_tag.GetTag() << " without a start or an end dropped in "
			                      << reader.GetFileName() << ":" << reader.GetLineNumber() << "\n";
			delete convoy;
			break;
		}
		convoy->Attach();
		// The transports it wants, as the day's ship sharing last stored them (not saved):
		// the day's delivery before the next sharing runs at the same efficiency as in the
		// game that saved.
		convoy->UpdateDesiredTransports();
		m_Shipping.GetConvoys().AddTail(convoy);
		break;
	}
	case KEY_SPIES: reader.ReadFixedPoint(m_spies); break;
	case KEY_SPY_PRIORITY:
	case KEY_SPY_ALLOCATION:
	case KEY_SPY_DATE:
	case KEY_SPY_MISSION:
	{
		// Element i belongs to the spies in country i; elements beyond the database's
		// countries are ignored.
		const int which = found->second;
		const std::vector<CToken>& values = ReadList(reader);
		for (size_t i = 0; i < values.size() && i < m_spy_presence.size(); ++i)
		{
			CSpyPresence& presence = *m_spy_presence[i];
			if (which == KEY_SPY_PRIORITY)
				presence.SetPriority(values[i].GetInt());
			else if (which == KEY_SPY_MISSION)
				presence.SetMission(values[i].GetInt());
			else if (which == KEY_SPY_ALLOCATION)
				presence.SetLevel(values[i].GetFixedPoint());
			else
				presence.SetLastMissionChangeDate(CKyvDate(values[i].GetString()));
		}
		break;
	}
	case KEY_PROV_VP: reader.ReadFixedPoint(m_prov_vp); break;
	case KEY_OFFMAP_VP: reader.ReadFixedPoint(m_offmap_vp); break;
	case KEY_SHARED_TECHNOLOGIES: ReadSharedTechnologies(reader); break;
	case KEY_COLOR:
		reader.ReadObject(m_color);
		m_colors[0] = m_color;
		m_has_color = true;
		break;
	case KEY_COLOR2:
	{
		CColor color;
		reader.ReadObject(color);
		m_colors[1] = color;
		break;
	}
	case KEY_HISTORY: reader.ReadObject(*m_history); break;
	case KEY_UNIT_NAMES: ReadUnitNames(reader); break;
	case KEY_SPY_CURSORS:
	{
		// A cursor that is no number or names no country index starts at the first country.
		const std::vector<CToken>& values = ReadList(reader);
		constexpr size_t slot = CDistributionSetting::_LEADERSHIP_ESPIONAGE_;
		if (auto* espionage = slot < m_leadership_distribution.size() ? dynamic_cast<CDistributeEspionage*>(m_leadership_distribution[slot]) : nullptr)
			for (size_t at = 0; at < values.size() && at < 3; ++at)
			{
				int cursor = 1;
				if (!values[at].ScanInt(cursor) || cursor < 1 || cursor >= CCountryDataBase::GetInstance().GetCount())
					cursor = 1;
				espionage->SetCursor(3 - static_cast<int>(at), cursor);
			}
		break;
	}
	case KEY_UNIT_NAME_COUNTERS:
		// A type the game no longer has is passed over; a cursor outside its list starts at 0.
		ReadEntries(reader, [this](CReader& entries) {
			int position = 0;
			const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().Find(entries.GetKey().GetString());
			if (entries.ReadInt(position) && type != nullptr)
				SetUnitNameCounter(type->GetIndex(), position);
		});
		break;
	case KEY_DEFAULT_TEMPLATES:
		if (reader.EnterBlock())
		{
			ReadDivisionTemplates(m_default_templates, reader);
			reader.GetLexer().ReadToken();
		}
		RebuildTemplateSlots();
		break;
	case KEY_MAJOR:
	{
		bool major = false;
		reader.ReadBool(major);
		m_major = major;
		break;
	}
	case KEY_GRAPHICAL_CULTURE:
	{
		CString name;
		if (reader.ReadString(name))
			if (CGraphicalCultureType* culture = CGraphicalCultureTypes::GetInstance().Find(name))
				m_graphical_culture = culture;
		break;
	}
	case KEY_LEADER:
	{
		CID id;
		if (reader.ReadId(id))
			if (CLeader* leader = CLeader::Find(static_cast<unsigned>(id.id)))
				m_active_leaders.AddTail(leader);
		break;
	}
	default: CPersistent::ReadToken(reader, key); break;
	}
}

void CCountry::ReadDefaultKey(CReader& reader, int key)
{
	const CString keyText = reader.GetKey().GetString();
	// A relation: the key is a tag of a real country (exactly its three letters).
	if (keyText.GetLength() == 3)
	{
		const CCountryTag tag = CCountryDataBase::GetInstance().FindTag(keyText);
		if (tag.GetIndex() != 0)
		{
			if (CDiplomacyStatus* relation = GetRelation(tag.GetIndex()))
				ReadRelationBlock(reader, tag, *relation);
			else
				reader.SkipBlock();
			return;
		}
	}
	if (const CTechnologyCategory* category = CTechnologyDataBase::GetInstance().FindCategoryByKeyword(key))
	{
		CFixedPoint value;
		if (reader.ReadFixedPoint(value))
			SetCategorySkill(category->GetIndex(), value);
		return;
	}
	const CLawDataBase& laws = CLawDataBase::GetInstance();
	if (const CLawGroup* group = laws.FindLawGroup(keyText))
	{
		CString value;
		reader.ReadString(value);
		CLaw* law = laws.FindLaw(value);
		if (law != nullptr && group->GetIndex() < static_cast<int>(m_laws.size()))
			m_laws[static_cast<size_t>(group->GetIndex())] = law;
		else
			LogCountryError(CString("Unknown law ==>'") + value + "'<==  in " + reader.GetFileName() + " # " +
			                CString(reader.GetLineNumber()));
		return;
	}
	if (const CGovernmentPosition* position = CGovernmentPositionDataBase::GetInstance().FindByKeyword(key))
	{
		unsigned id = 0;
		reader.ReadUInt(id);
		CMinister* minister = CMinister::Find(id);
		if (minister != nullptr && position->GetIndex() < static_cast<int>(m_ministers.size()))
			m_ministers[static_cast<size_t>(position->GetIndex())] = minister;
		else
			LogCountryError(CString("Unknown minister ==>'") + CString(static_cast<int>(id)) + "'<==  in " +
			                reader.GetFileName() + " # " + CString(reader.GetLineNumber()));
		return;
	}
	LogCountryError(CString("Unknown tag ==>'") + keyText + "'<==  in country file " + reader.GetFileName() + " # " +
	                CString(reader.GetLineNumber()));
	reader.SkipBlock();
}

void CCountry::ReadSliderList(CReader& reader, std::vector<CDistributionSetting*>& sliders)
{
	const std::vector<CToken>& values = ReadList(reader);
	for (size_t i = 0; i < values.size() && i < sliders.size(); ++i)
	{
		CFixedPoint64 value;
		values[i].GetFixedPoint64(value);
		if (value.GetRaw() < 0)
			value = CFixedPoint64();
		else if (value.GetRaw() > CFixedPoint64::SCALE)
			value = CFixedPoint64::FromRaw(value.GetRaw() / 100);  // a percentage
		// A share is at most the whole pool, whatever the save says.
		if (value.GetRaw() > CFixedPoint64::SCALE)
			value = CFixedPoint64(1);
		sliders[i]->SetValue(value);
	}
}

void CCountry::ReadMinisters(CReader& reader)
{
	if (!m_historical_ministers.IsEmpty())
	{
		for (const CToken& value : ReadList(reader))
		{
			unsigned id = 0;
			if (value.ScanUInt(id))
				if (CMinister* minister = CMinister::Find(id))
					m_possible_ministers.AddTail(minister);
		}
		return;
	}
	ReadEntries(reader, [this](CReader& entries) {
		unsigned id = 0;
		if (!entries.GetKey().ScanUInt(id))
		{
			entries.ReportMalformed();
			return;
		}
		// A minister id is one minister in the whole game: a second one of the same id
		// (in this file or another country's) is reported and skipped.
		if (CMinister::Find(id) != nullptr)
		{
			LogCountryError(CString("Duplicate minister ==>'") + CString(static_cast<int>(id)) + "'<==  in " +
			                entries.GetFileName() + " # " + CString(entries.GetLineNumber()));
			entries.SkipBlock();
			return;
		}
		CMinister::RaiseIdCounter(id);
		CMinister* minister = new CMinister(id);
		entries.ReadObject(*minister);
		m_historical_ministers.AddTail(minister);
	});
}

void CCountry::ReadUnitNames(CReader& reader)
{
	ReadEntries(reader, [this](CReader& entries) {
		const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().Find(entries.GetKey().GetString());
		// An unknown type's list is skipped whole.
		if (type == nullptr || type->GetIndex() >= static_cast<int>(m_unit_names.size()))
			return;
		for (const CToken& name : ReadList(entries))
			m_unit_names[static_cast<size_t>(type->GetIndex())].AddTail(name.GetString());
	});
}

void CCountry::ReadActiveLeaders(CReader& reader)
{
	ReadEntries(reader, [this](CReader& entries) {
		unsigned id = 0;
		CLeader* leader = entries.GetKey().ScanUInt(id) ? CLeader::Find(id) : nullptr;
		// A leader that does not exist has its block skipped whole.
		if (leader == nullptr)
			return;
		entries.ReadObject(*leader);
		m_active_leaders.AddTail(leader);
	});
}

void CCountry::ReadSharedTechnologies(CReader& reader)
{
	const std::vector<CToken>& values = ReadList(reader);
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (size_t i = 0; i + 1 < values.size(); i += 2)
	{
		const int licensorIndex = values[i].GetInt();
		const int category = values[i + 1].GetInt();
		CCountry* licensor = licensorIndex > 0 ? countries.GetCountry(licensorIndex) : nullptr;
		// GrantTechnologyShare ignores a category outside the database.
		if (licensor != nullptr)
			licensor->GrantTechnologyShare(category, this);
	}
}

void CCountry::FinishRead()
{
	if (m_graphical_culture == nullptr)
	{
		m_graphical_culture = CGraphicalCultureTypes::GetInstance().Find("Generic");
		MakeLogStream("country", __LINE__, LOG_ERROR) << "No gfxculturetype set for " << m_tag.GetTag() << "\n";
	}
	m_technology->CompleteLoad();
	// Without a known ruling ideology the country is ruled by that of its minister in
	// the first government position after the null one.
	if (m_ruling_ideology == nullptr || !m_ruling_ideology->IsValid())
		if (m_ministers.size() > 1 && m_ministers[1] != nullptr && m_ministers[1]->IsValid())
			if (CIdeology* ideology = m_ministers[1]->GetIdeology(); ideology != nullptr && ideology->IsValid())
				m_ruling_ideology = ideology;
	// A saved table stays as read, as the game held it (between two monthly updates an
	// event's value may leave it above or below 100 in total); the raw numbers of a
	// country file become percentages.
	if (!m_popularity.IsReadAsSaved() && !m_popularity.IsNormalized())
		m_popularity.Normalize();
	if (!m_organization.IsReadAsSaved() && !m_organization.IsNormalized())
		m_organization.Normalize();
	LinkOverlord();
}
