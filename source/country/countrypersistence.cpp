// The country's block in country files and save games: one table of its keys, each row with
// its reader and writer (SavedKeys), which Write and ReadToken walk, and FinishRead.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/countrymission.h"
#include "country/countryhooks.h"
#include "country/countrystrategy.h"
#include "defs/graphicalculturetype.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierkinds.h"
#include "defs/valueholders.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "country/construction.h"
#include "country/convoy.h"
#include "country/deployment.h"
#include "country/distributionsetting.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/spypresence.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "units/unit.h"
#include "units/unitorder.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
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
	writer.WriteString(GetOrAddKeywordId(key), date.ToString());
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

void LogCountryError(const CString& text)
{
	MakeLogStream("country", __LINE__, LOG_ERROR) << text << "\n";
}

// A whole number; 0 where the value is none.
int ReadWhole(CReader& reader)
{
	int value = 0;
	reader.ReadInt(value);
	return value;
}

// A yes / no value read over the current one.
bool ReadSwitch(CReader& reader, bool current)
{
	reader.ReadBool(current);
	return current;
}

// A count of battles fought of a kind, read over the current one; written once there is one.
void ReadBattlesFought(CReader& reader, CCountryWarRecord& record, int kind)
{
	int count = record.GetBattlesFought(kind);
	reader.ReadInt(count);
	record.SetBattlesFought(kind, count);
}

void WriteBattlesFought(CWriter& writer, const char* key, const CCountryWarRecord& record, int kind)
{
	if (record.GetBattlesFought(kind) > 0)
		writer.WriteInt(GetOrAddKeywordId(key), record.GetBattlesFought(kind));
}

// The sliders' shares on one line.
void WriteSliderValues(CWriter& writer, const char* key, const std::vector<CDistributionSetting*>& sliders)
{
	std::vector<CToken> values;
	for (const CDistributionSetting* slider : sliders)
	{
		CToken token;
		token.SetFixedPoint64(slider->GetValue());
		values.push_back(token);
	}
	WriteInlineList(writer, GetOrAddKeywordId(key), values);
}

// A province list's order: written where it is not id order, read as the list of ids.
void ReadIdOrder(CReader& reader, std::vector<int>& order)
{
	order.clear();
	CList<int> values;
	if (reader.ReadIntList(values))
		order.assign(values.begin(), values.end());
}

void WriteIdOrder(CWriter& writer, const char* key, const CList<int>& list)
{
	std::vector<int> ids;
	for (int id : list)
		ids.push_back(id);
	if (!std::is_sorted(ids.begin(), ids.end()))
		writer.WriteIntVector(GetOrAddKeywordId(key), ids);
}

// A list of names, one quoted text per line; written where it holds any.
void ReadNames(CReader& reader, std::vector<std::string>& names)
{
	names.clear();
	for (const CToken& value : ReadList(reader))
		names.push_back(value.GetString().GetStdString());
}

void WriteNames(CWriter& writer, const char* key, const std::vector<std::string>& names)
{
	if (names.empty())
		return;
	std::vector<CString> texts;
	for (const std::string& name : names)
		texts.push_back(CString(name.c_str()));
	WriteStringList(writer, GetOrAddKeywordId(key), texts);
}

// A list of country tags, one per line; written where it holds any.
void WriteTags(CWriter& writer, const char* key, const CList<CCountryTag>& list)
{
	if (list.IsEmpty())
		return;
	std::vector<CString> tags;
	for (const CCountryTag& tag : list)
		tags.emplace_back(tag.GetTag());
	WriteStringList(writer, GetOrAddKeywordId(key), tags);
}

// One field of the spies in every country: element i belongs to the spies in country i;
// elements beyond the database's countries are ignored.
template <class TSet>
void ReadSpyField(CReader& reader, const std::vector<CSpyPresence*>& presences, TSet set)
{
	const std::vector<CToken>& values = ReadList(reader);
	for (size_t i = 0; i < values.size() && i < presences.size(); ++i)
		set(*presences[i], values[i]);
}

// One whole-number field of the spies in every country, on one line.
template <class TGet>
void WriteSpyInts(CWriter& writer, const char* key, const std::vector<CSpyPresence*>& presences, TGet get)
{
	std::vector<CToken> values;
	values.reserve(presences.size());
	for (const CSpyPresence* presence : presences)
		values.push_back(IntToken(get(*presence)));
	WriteInlineList(writer, GetOrAddKeywordId(key), values);
}
}  // namespace

// One key of the country's block: how a load reads its value and how a save writes it.
// The rows stand in writing order. A row without a key writes what other readers take
// (the category skills, the ministers and laws, the relations); one without a writer is
// only read (the country files' keys, and the further keys of a kind one row writes).
struct SCountrySavedKey
{
	const char* key;
	void (*read)(CCountry& country, CReader& reader, int keyword);
	void (*write)(const CCountry& country, CWriter& writer);
};

// Writing -------------------------------------------------------------------------------

void CCountry::Write(CWriter& writer) const
{
	for (const SCountrySavedKey& row : SavedKeys())
		if (row.write != nullptr)
			row.write(*this, writer);
}

void CCountry::ApplySavedUnitOrder()
{
	std::vector<int> order;
	order.swap(m_Military.GetSavedUnitOrder());
	// Each unit at the place the save gives it; units it does not name follow, in the
	// order the load gave them.
	if (!order.empty())
		ReorderUnits(m_Military.GetUnits(), order);
}

std::vector<CUnit*> CCountry::GetLentUnitsInLoadOrder(bool& allFound) const
{
	std::vector<CUnit*> lent;
	for (CUnit* unit : m_Military.GetLentUnits())
		if (unit != nullptr)
			lent.push_back(unit);
	std::vector<const CCountry*> holders;
	for (const CUnit* unit : lent)
		if (const CCountry* holder = unit->GetOwner().GetCountry())
			if (std::find(holders.begin(), holders.end(), holder) == holders.end())
				holders.push_back(holder);
	std::sort(holders.begin(), holders.end(),
	          [](const CCountry* a, const CCountry* b) { return a->GetTag().GetIndex() < b->GetTag().GetIndex(); });
	std::vector<CUnit*> ordered;
	ordered.reserve(lent.size());
	for (const CCountry* holder : holders)
		for (CUnit* unit : holder->m_Military.GetUnits())
		{
			const auto found = std::find(lent.begin(), lent.end(), unit);
			if (found == lent.end() || unit == nullptr)
				continue;
			ordered.push_back(unit);
			*found = nullptr;
		}
	allFound = ordered.size() == lent.size();
	for (CUnit* unit : lent)
		if (unit != nullptr)
			ordered.push_back(unit);
	return ordered;
}

void CCountry::ApplySavedLentOrder()
{
	std::vector<int> order;
	order.swap(m_Military.GetSavedLentOrder());
	// The load joins each lent unit to this list as it reads the unit, in the order of the
	// holders' blocks; the saving game has them in the order they were lent.
	bool allFound = true;
	const std::vector<CUnit*> ordered = GetLentUnitsInLoadOrder(allFound);
	CList<CUnit*>& lent = m_Military.GetLentUnits();
	lent.RemoveAll();
	for (CUnit* unit : ordered)
		lent.AddTail(unit);
	if (!order.empty())
		ReorderUnits(lent, order);
}

void CCountry::ApplySavedProvinceOrder()
{
	for (const auto& [list, saved] : {std::pair{&m_Territory.GetOwnedProvinces(), &m_Territory.GetSavedOwnedOrder()},
	                                  std::pair{&m_Territory.GetControlledProvinces(), &m_Territory.GetSavedControlledOrder()}})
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
	for (const CUnit* unit : m_Military.GetUnits())
		unit->SetWritten(false);
	auto writeNavy = [&writer](const CUnit& navy) {
		if (navy.IsWritten())
			return;
		navy.SetWritten(true);
		writer.WriteKeyedObject(GetOrAddKeywordId("navy"), navy);
	};
	for (const CUnit* unit : m_Military.GetUnits())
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
	if (const SCountrySavedKey* row = FindSavedKey(reader.GetKey().GetString()))
	{
		row->read(*this, reader, key);
		return;
	}
	// A "limited_war" block is no pending action here: only the kinds of the table are.
	if (CDiplomaticAction::IsActionKeyword(key))
	{
		CDiplomaticAction* action = CreateDiplomaticAction(key);
		reader.ReadObject(*action);
		m_Diplomacy.GetPendingActions().AddTail(action);
		return;
	}
	ReadDefaultKey(reader, key);
}

const SCountrySavedKey* CCountry::FindSavedKey(const CString& key)
{
	static const std::unordered_map<std::string, const SCountrySavedKey*> lookup = [] {
		std::unordered_map<std::string, const SCountrySavedKey*> keys;
		for (const SCountrySavedKey& row : SavedKeys())
			if (row.key != nullptr)
				keys.emplace(row.key, &row);
		// Every goods pool reads through the row of the first.
		const SCountrySavedKey* pools = keys.at(SAVED_POOLS[0].first);
		for (const auto& pool : SAVED_POOLS)
			keys.emplace(pool.first, pools);
		for (const auto& pool : SAVED_FLOW_POOLS)
			keys.emplace(pool.first, pools);
		return keys;
	}();
	const auto found = lookup.find(Lower(key));
	return found != lookup.end() ? found->second : nullptr;
}

const std::vector<SCountrySavedKey>& CCountry::SavedKeys()
{
	using C = CCountry;
	// The entries that stand under their own kind's key: the production queue's, the
	// units' and the deployment queue's.
	const auto readConstruction = [](C& c, CReader& reader, int key) {
		if (CConstruction* construction = CConstruction::Create(key))
			c.ReadConstruction(reader, construction);
	};
	const auto readUnit = [](C& c, CReader& reader, int key) {
		CUnit* unit = CUnit::CreateForKeyword(key);
		unit->SetOwner(c.GetTag());  // the units read inside it join this country
		reader.ReadObject(*unit);
		if (unit->GetLocation() != 0)
			c.AddUnit(unit);
		else
			CUnit::DeleteUnplaced(unit);
	};
	const auto readDeployment = [](C& c, CReader& reader, int key) {
		if (CDeployment* deployment = CDeployment::Create(key, c.GetTag()))
		{
			reader.ReadObject(*deployment);
			// An entry whose unit or building was dropped has nothing to place.
			const auto* building = dynamic_cast<const CBuildingDeployment*>(deployment);
			if (deployment->GetUnit() != nullptr || (building != nullptr && building->GetBuilding() != nullptr))
				c.m_Military.GetDeploymentQueue().AddTail(deployment);
			else
				delete deployment;
		}
	};
	static const std::vector<SCountrySavedKey> rows = {
		// Who plays the country: set by the game that loads, so only skipped here.
		{"human", [](C&, CReader& reader, int) { reader.SkipBlock(); },
		 [](const C& c, CWriter& writer) {
			 if (!GetCountryEnvironment().IsAIControlled(c.GetTag()) && !c.GetTag().IsRebel())
				 writer.WriteKeyword(GetOrAddKeywordId("human"), KW_yes);
		 }},
		{"flags", [](C& c, CReader& reader, int) { reader.ReadObject(c.m_ScriptState.GetFlags()); },
		 [](const C& c, CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("flags"), c.m_ScriptState.GetFlags()); }},
		{"variables", [](C& c, CReader& reader, int) { reader.ReadObject(c.m_ScriptState.GetVariables()); },
		 [](const C& c, CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("variables"), c.m_ScriptState.GetVariables()); }},
		// Ids from files and saves are checked as every capital change checks them.
		{"capital", [](C& c, CReader& reader, int) { c.SetCapital(ReadWhole(reader)); },
		 [](const C& c, CWriter& writer) { writer.WriteInt(GetOrAddKeywordId("capital"), c.m_Territory.GetCapital()); }},
		{"acting_capital", [](C& c, CReader& reader, int) { c.SetActingCapital(ReadWhole(reader)); },
		 [](const C& c, CWriter& writer) { writer.WriteInt(GetOrAddKeywordId("acting_capital"), c.m_Territory.GetActingCapital()); }},
		{"government_in_exile",
		 [](C& c, CReader& reader, int) {
			 bool exile = c.m_Standing.IsGovernmentInExile();
			 reader.ReadBool(exile);
			 c.m_Standing.SetGovernmentInExile(exile);
		 },
		 [](const C& c, CWriter& writer) {
			 if (c.m_Standing.IsGovernmentInExile())
				 writer.WriteKeyword(GetOrAddKeywordId("government_in_exile"), KW_yes);
		 }},
		{"fixed_ai_strategy", [](C& c, CReader& reader, int) { c.m_StrategyState.SetFixedStrategy(ReadSwitch(reader, c.m_StrategyState.IsFixedStrategy())); },
		 [](const C& c, CWriter& writer) {
			 if (c.m_StrategyState.IsFixedStrategy())
				 writer.WriteKeyword(GetOrAddKeywordId("fixed_ai_strategy"), KW_yes);
		 }},
		{"strategic_warfare", [](C& c, CReader& reader, int) { reader.ReadObject(c.m_WarRecord.GetStrategicWarfare()); },
		 [](const C& c, CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("strategic_warfare"), c.m_WarRecord.GetStrategicWarfare()); }},
		// The goods pools, each under its own name (the lookup adds the other names).
		{"pool",
		 [](C& c, CReader& reader, int) {
			 const std::string name = Lower(reader.GetKey().GetString());
			 for (const auto& pool : SAVED_POOLS)
				 if (name == pool.first)
					 reader.ReadObject(c.m_Economy.GetGoodsPools()[pool.second]);
			 for (const auto& pool : SAVED_FLOW_POOLS)
				 if (name == pool.first)
					 reader.ReadObject(c.m_Economy.GetGoodsPools()[pool.second]);
		 },
		 [](const C& c, CWriter& writer) {
			 for (const auto& pool : SAVED_POOLS)
				 writer.WriteKeyedObject(GetOrAddKeywordId(pool.first), c.m_Economy.GetGoodsPools()[pool.second]);
			 for (const auto& pool : SAVED_FLOW_POOLS)
				 if (!c.m_Economy.GetGoodsPools()[pool.second].IsEmpty())
					 writer.WriteKeyedObject(GetOrAddKeywordId(pool.first), c.m_Economy.GetGoodsPools()[pool.second]);
		 }},
		{"land_battles_fought", [](C& c, CReader& reader, int) { ReadBattlesFought(reader, c.m_WarRecord, 1); },
		 [](const C& c, CWriter& writer) { WriteBattlesFought(writer, "land_battles_fought", c.m_WarRecord, 1); }},
		{"air_battles_fought", [](C& c, CReader& reader, int) { ReadBattlesFought(reader, c.m_WarRecord, 3); },
		 [](const C& c, CWriter& writer) { WriteBattlesFought(writer, "air_battles_fought", c.m_WarRecord, 3); }},
		{"naval_battles_fought", [](C& c, CReader& reader, int) { ReadBattlesFought(reader, c.m_WarRecord, 2); },
		 [](const C& c, CWriter& writer) { WriteBattlesFought(writer, "naval_battles_fought", c.m_WarRecord, 2); }},
		// What the game report counts, written once there is something.
		{"game_record", [](C& c, CReader& reader, int) { reader.ReadObject(c.m_GameRecord); },
		 [](const C& c, CWriter& writer) {
			 if (!c.m_GameRecord.IsEmpty())
				 writer.WriteKeyedObject(GetOrAddKeywordId("game_record"), c.m_GameRecord);
		 }},
		{"technology", [](C& c, CReader& reader, int) { reader.ReadObject(c.m_Technology.GetStatus()); },
		 [](const C& c, CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("technology"), c.m_Technology.GetStatus()); }},
		// The skill in each technology category, under the category's key (read as a
		// default key). The null category (index 0) is no category of the files.
		{nullptr, nullptr,
		 [](const C& c, CWriter& writer) {
			 const CTechnologyDataBase& categories = CTechnologyDataBase::GetInstance();
			 const std::vector<CFixedPoint>& skills = c.m_Technology.GetCategorySkills();
			 for (int category = 1; category < categories.GetNumberOfCategories() && category < static_cast<int>(skills.size()); ++category)
				 writer.WriteFixedPoint(categories.GetCategoryByIndex(category).GetKeywordId(), skills[static_cast<size_t>(category)]);
		 }},
		{"research",
		 [](C& c, CReader& reader, int) {
			 // An unknown technology is passed over.
			 CString name;
			 if (reader.ReadString(name))
				 if (const CTechnology* technology = CTechnologyDataBase::GetInstance().FindTechnology(name))
					 c.AddResearch(technology->GetIndex());
		 },
		 [](const C& c, CWriter& writer) {
			 const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
			 for (int technology : c.m_Technology.GetResearch())
				 writer.WriteKeyword(GetOrAddKeywordId("research"), technologies.GetTechnologyByIndex(technology).GetKeywordId());
		 }},
		{"last_election",
		 [](C& c, CReader& reader, int) {
			 CKyvDate date = c.m_Politics.GetLastElection();
			 ReadDate(reader, date);
			 c.m_Politics.SetLastElection(date);
		 },
		 [](const C& c, CWriter& writer) { WriteDate(writer, "last_election", c.m_Politics.GetLastElection()); }},
		{"election",
		 [](C& c, CReader& reader, int) {
			 bool elections = true;
			 if (reader.ReadBool(elections))
				 c.m_Politics.SetHasElections(elections);
		 },
		 [](const C& c, CWriter& writer) { writer.WriteKeyword(GetOrAddKeywordId("election"), c.m_Politics.HasElections() ? KW_yes : KW_no); }},
		{"remove_fow",
		 [](C& c, CReader& reader, int) {
			 CCountryDate* removal = new CCountryDate(GetCountryEnvironment().GetCurrentDate());
			 reader.ReadObject(*removal);
			 c.m_Espionage.GetFogRemovals().AddTail(removal);
		 },
		 [](const C& c, CWriter& writer) {
			 for (const CCountryDate* removal : c.m_Espionage.GetFogRemovals())
				 writer.WriteKeyedObject(GetOrAddKeywordId("remove_fow"), *removal);
		 }},
		{"last_rebel_acceptance",
		 [](C& c, CReader& reader, int) {
			 CKyvDate date = c.m_Politics.GetLastRebelAcceptance();
			 ReadDate(reader, date);
			 c.m_Politics.SetLastRebelAcceptance(date);
		 },
		 [](const C& c, CWriter& writer) {
			 if (c.m_Politics.GetLastRebelAcceptance().GetYear() > 1)
				 WriteDate(writer, "last_rebel_acceptance", c.m_Politics.GetLastRebelAcceptance());
		 }},
		{"war_exhaustion",
		 [](C& c, CReader& reader, int) {
			 CFixedPoint exhaustion = c.m_Politics.GetWarExhaustion();
			 reader.ReadFixedPoint(exhaustion);
			 c.m_Politics.SetWarExhaustion(exhaustion);
		 },
		 [](const C& c, CWriter& writer) { writer.WriteFixedPoint(GetOrAddKeywordId("war_exhaustion"), c.m_Politics.GetWarExhaustion()); }},
		{"diplo_influence",
		 [](C& c, CReader& reader, int) {
			 CFixedPoint influence = c.m_Diplomacy.GetInfluence();
			 reader.ReadFixedPoint(influence);
			 c.m_Diplomacy.SetInfluence(influence);
		 },
		 [](const C& c, CWriter& writer) { writer.WriteFixedPoint(GetOrAddKeywordId("diplo_influence"), c.m_Diplomacy.GetInfluence()); }},
		{"spiescaught",
		 [](C& c, CReader& reader, int) {
			 int caught = c.m_Espionage.GetSpiesCaught();
			 reader.ReadInt(caught);
			 c.m_Espionage.SetSpiesCaught(caught);
		 },
		 [](const C& c, CWriter& writer) { writer.WriteInt(GetOrAddKeywordId("spiescaught"), c.m_Espionage.GetSpiesCaught()); }},
		// The leadership the daily update worked out last: the sliders and the computer
		// players' research slots read it until the next day, so a load keeps it (a new
		// game has none yet).
		{"total_leadership",
		 [](C& c, CReader& reader, int) {
			 if (CFixedPoint value; reader.ReadFixedPoint(value) && value.GetRaw() >= 0)
				 c.m_Economy.SetTotalLeadership(value);
		 },
		 [](const C& c, CWriter& writer) {
			 if (c.m_Economy.GetTotalLeadership().GetRaw() != 0)
				 writer.WriteFixedPoint(GetOrAddKeywordId("total_leadership"), c.m_Economy.GetTotalLeadership());
		 }},
		// A country surrenders once a game: a loaded one does not surrender again.
		{"surrendered",
		 [](C& c, CReader& reader, int) {
			 bool surrendered = c.m_Standing.HasSurrendered();
			 reader.ReadBool(surrendered);
			 c.m_Standing.SetSurrendered(surrendered);
		 },
		 [](const C& c, CWriter& writer) {
			 if (c.m_Standing.HasSurrendered())
				 writer.WriteBool(GetOrAddKeywordId("surrendered"), true);
		 }},
		{"distribution", [](C& c, CReader& reader, int) { c.ReadSliderList(reader, c.m_Economy.GetProductionDistribution()); },
		 [](const C& c, CWriter& writer) { WriteSliderValues(writer, "distribution", c.m_Economy.GetProductionDistribution()); }},
		{"leadership", [](C& c, CReader& reader, int) { c.ReadSliderList(reader, c.m_Economy.GetLeadershipDistribution()); },
		 [](const C& c, CWriter& writer) { WriteSliderValues(writer, "leadership", c.m_Economy.GetLeadershipDistribution()); }},
		// What the sliders' last daily run left (their needs among it), production then
		// leadership sliders, as raw numbers; written once a run has left anything. Read
		// slider by slider while the values last; a value that is no number ends it.
		{"slider_state",
		 [](C& c, CReader& reader, int) {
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
			 for (const auto* sliders : {&c.m_Economy.GetProductionDistribution(), &c.m_Economy.GetLeadershipDistribution()})
				 for (CDistributionSetting* slider : *sliders)
					 fits = fits && slider->RestoreWorkingState(state, at);
		 },
		 [](const C& c, CWriter& writer) {
			 std::vector<int64_t> state;
			 for (const auto* sliders : {&c.m_Economy.GetProductionDistribution(), &c.m_Economy.GetLeadershipDistribution()})
				 for (const CDistributionSetting* slider : *sliders)
					 slider->SaveWorkingState(state);
			 if (std::any_of(state.begin(), state.end(), [](int64_t value) { return value != 0; }))
			 {
				 std::vector<CToken> values(state.size());
				 for (size_t index = 0; index < state.size(); ++index)
					 values[index].SetInt64(state[index]);
				 WriteInlineList(writer, GetOrAddKeywordId("slider_state"), values);
			 }
		 }},
		// Where the espionage slider's walks go on the next day, for priorities 3, 2 and 1;
		// written only once a walk has moved one from the first country. A cursor that is
		// no number or names no country index starts at the first country.
		{"spy_cursors",
		 [](C& c, CReader& reader, int) {
			 const std::vector<CToken>& values = ReadList(reader);
			 constexpr size_t slot = CDistributionSetting::_LEADERSHIP_ESPIONAGE_;
			 if (auto* espionage = slot < c.m_Economy.GetLeadershipDistribution().size() ? dynamic_cast<CDistributeEspionage*>(c.m_Economy.GetLeadershipDistribution()[slot]) : nullptr)
				 for (size_t at = 0; at < values.size() && at < 3; ++at)
				 {
					 int cursor = 1;
					 if (!values[at].ScanInt(cursor) || cursor < 1 || cursor >= CCountryDataBase::GetInstance().GetCount())
						 cursor = 1;
					 espionage->SetCursor(3 - static_cast<int>(at), cursor);
				 }
		 },
		 [](const C& c, CWriter& writer) {
			 if (const auto* espionage = dynamic_cast<const CDistributeEspionage*>(c.GetLeadershipDistributionAt(CDistributionSetting::_LEADERSHIP_ESPIONAGE_)))
				 if (espionage->GetCursor(3) != 1 || espionage->GetCursor(2) != 1 || espionage->GetCursor(1) != 1)
				 {
					 std::vector<CToken> values(3);
					 for (int priority = 3; priority >= 1; --priority)
						 values[static_cast<size_t>(3 - priority)].SetInt(espionage->GetCursor(priority));
					 WriteInlineList(writer, GetOrAddKeywordId("spy_cursors"), values);
				 }
		 }},
		{"organization", [](C& c, CReader& reader, int) { reader.ReadObject(c.m_Politics.GetOrganization()); },
		 [](const C& c, CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("organization"), c.m_Politics.GetOrganization()); }},
		{"popularity", [](C& c, CReader& reader, int) { reader.ReadObject(c.m_Politics.GetPopularity()); },
		 [](const C& c, CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("popularity"), c.m_Politics.GetPopularity()); }},
		{"neutrality",
		 [](C& c, CReader& reader, int) {
			 CFixedPoint neutrality = c.m_Politics.GetNeutrality();
			 const bool read = reader.ReadFixedPoint(neutrality);
			 c.m_Politics.SetNeutrality(neutrality);
			 if (read)
				 c.m_Politics.NoteNeutralityRead();
		 },
		 [](const C& c, CWriter& writer) { writer.WriteFixedPoint(GetOrAddKeywordId("neutrality"), c.m_Politics.GetNeutrality()); }},
		{"officers",
		 [](C& c, CReader& reader, int) {
			 CFixedPoint officers = c.m_Military.GetOfficers();
			 reader.ReadFixedPoint(officers);
			 c.m_Military.SetOfficers(officers);
		 },
		 [](const C& c, CWriter& writer) { writer.WriteFixedPoint(GetOrAddKeywordId("officers"), c.m_Military.GetOfficers()); }},
		// The officers the units needed at the last count, where a load's count of the
		// units as saved would differ: the units change within an hour after the count
		// (built, lost, lent), and a new game has counted none before its first hour; the
		// hour after a load must see the count the saving game's next hour sees.
		{"officers_needed",
		 [](C& c, CReader& reader, int) {
			 int needed = 0;
			 if (reader.ReadInt(needed) && needed >= 0)
				 c.m_Military.SetSavedOfficersNeeded(needed);
		 },
		 [](const C& c, CWriter& writer) {
			 if (c.m_Military.GetOfficersNeeded() != c.CountOfficersNeeded())
				 writer.WriteInt(GetOrAddKeywordId("officers_needed"), c.m_Military.GetOfficersNeeded());
		 }},
		// The neighbours and their border shares (country index and share, in pairs, in the
		// neighbours' order), where the owned provinces give others: the country works them
		// out at its own hour of the day, and control can change before the save; a load
		// works them out again when they are missing.
		{"neighbours",
		 [](C& c, CReader& reader, int) {
			 CList<int> values;
			 if (!reader.ReadIntList(values) || values.GetSize() % 2 != 0)
				 return;
			 std::vector<CCountryStanding::SSavedNeighbour> neighbours;
			 const std::vector<int> read(values.begin(), values.end());
			 for (size_t index = 0; index + 1 < read.size(); index += 2)
				 neighbours.push_back({read[index], read[index + 1]});
			 c.m_Standing.SetSavedNeighbours(std::move(neighbours));
		 },
		 [](const C& c, CWriter& writer) {
			 if (c.AreNeighboursCurrent())
				 return;
			 std::vector<int> values;
			 for (const CCountryTag& neighbour : c.m_Standing.GetNeighbours())
			 {
				 values.push_back(neighbour.GetIndex());
				 values.push_back(c.GetBorderLength(neighbour.GetIndex()));
			 }
			 writer.WriteIntVector(GetOrAddKeywordId("neighbours"), values);
		 }},
		{"government",
		 [](C& c, CReader& reader, int) {
			 CString name;
			 if (reader.ReadString(name))
				 if (CGovernment* government = CGovernmentDataBase::GetInstance().Find(name))
					 c.m_Politics.SetGovernment(government);
		 },
		 [](const C& c, CWriter& writer) {
			 if (const CGovernment* government = c.m_Politics.GetGovernment(); government != nullptr && government->IsValid())
				 writer.WriteKeyword(GetOrAddKeywordId("government"), government->GetKeywordId());
		 }},
		// The minister in each government position and the law of each law group, under
		// the position's and the group's keys (read as default keys).
		{nullptr, nullptr,
		 [](const C& c, CWriter& writer) {
			 const CGovernmentPositionDataBase& positions = CGovernmentPositionDataBase::GetInstance();
			 for (int position = 1; position < static_cast<int>(c.m_Politics.GetMinisters().size()) && position < positions.GetCount(); ++position)
			 {
				 const CMinister* minister = c.m_Politics.GetMinisters()[static_cast<size_t>(position)];
				 if (minister != nullptr && minister->IsValid())
					 writer.WriteUInt(positions.Get(position).GetKeywordId(), minister->GetId());
			 }
			 const CLawDataBase& laws = CLawDataBase::GetInstance();
			 for (int group = 1; group < static_cast<int>(c.m_Politics.GetLaws().size()) && group < laws.GetNumberOfLawGroups(); ++group)
			 {
				 const CLaw* law = c.m_Politics.GetLaws()[static_cast<size_t>(group)];
				 if (law != nullptr && law->IsValid())
					 writer.WriteKeyword(laws.GetLawGroup(group)->GetKeywordId(), law->GetKeywordId());
			 }
		 }},
		{"ideology",
		 [](C& c, CReader& reader, int) {
			 CString name;
			 if (reader.ReadString(name))
			 {
				 c.m_Politics.SetRulingIdeology(CIdeologyDataBase::GetInstance().Find(name));
				 // The minister's ideology stands in (see the end of the read); the modder is told.
				 if (c.m_Politics.GetRulingIdeology() == nullptr && name != CIdeologyDataBase::GetInstance().GetNull().GetKey())
					 LOG_STREAM(LOG_ERROR) << "Error: unknown ideology '" << name << "'," << reader.GetLocation() << "\n";
			 }
		 },
		 [](const C& c, CWriter& writer) {
			 writer.WriteString(GetOrAddKeywordId("ideology"), c.m_Politics.GetRulingIdeology() != nullptr ? c.m_Politics.GetRulingIdeology()->GetKey()
			                                                                   : CIdeologyDataBase::GetInstance().GetNull().GetKey());
		 }},
		// An expired timed modifier stays in the list until the next recalculation, which
		// the start of every loaded game runs at the save's date and which deletes it: it
		// is not written, so that a save holds what its load keeps and saves again unchanged.
		{"modifier",
		 [](C& c, CReader& reader, int) {
			 CTimedModifier* timed = new CTimedModifier(GetCountryEnvironment().GetCurrentDate());
			 reader.ReadObject(*timed);
			 if (timed->GetModifier() != nullptr)
				 c.m_Modifiers.GetTimedModifiers().AddTail(timed);
			 else
				 delete timed;
		 },
		 [](const C& c, CWriter& writer) {
			 const CKyvDate now = GetCountryEnvironment().GetCurrentDate();
			 for (const CTimedModifier* timed : c.m_Modifiers.GetTimedModifiers())
				 if (timed->GetModifier() != nullptr && !timed->HasExpiredBy(now))
					 writer.WriteKeyedObject(GetOrAddKeywordId("modifier"), *timed);
		 }},
		{"manpower",
		 [](C& c, CReader& reader, int) {
			 CFixedPoint manpower = c.m_Economy.GetManpower();
			 const bool read = reader.ReadFixedPoint(manpower);
			 c.m_Economy.SetManpower(manpower);
			 if (read)
			 {
				 c.m_Economy.SetProjectedManpower(c.m_Economy.GetManpower());
				 c.m_Economy.SetManpowerRead(true);
			 }
		 },
		 [](const C& c, CWriter& writer) { writer.WriteFixedPoint(GetOrAddKeywordId("manpower"), c.m_Economy.GetManpower()); }},
		// Updated monthly and on their own events, not at every change of what they count:
		// a load keeps them as they stood.
		{"manpower_gain",
		 [](C& c, CReader& reader, int) {
			 if (CFixedPoint value; reader.ReadFixedPoint(value) && value.GetRaw() >= 0)
			 {
				 c.m_Economy.SetManpowerGain(value);
				 c.m_Economy.SetFiguresRead(true);
			 }
		 },
		 [](const C& c, CWriter& writer) { writer.WriteFixedPoint(GetOrAddKeywordId("manpower_gain"), c.m_Economy.GetManpowerGain()); }},
		{"blockade_ratio",
		 [](C& c, CReader& reader, int) {
			 if (CFixedPoint value; reader.ReadFixedPoint(value))
				 c.m_Economy.SetBlockadeRatio(std::clamp(value, CFixedPoint(), CFixedPoint(1)));
		 },
		 [](const C& c, CWriter& writer) { writer.WriteFixedPoint(GetOrAddKeywordId("blockade_ratio"), c.m_Economy.GetBlockadeRatio()); }},
		// The IC figures of the last calculation, where the provinces' sums have moved since
		// (a new game works its IC out before their last sums) or the resources cut it: the
		// IC after and before the resource limit, the provinces' sum, and the raw connected
		// IC and shortfall. A load works them out again when they are missing.
		{"ic_figures",
		 [](C& c, CReader& reader, int) {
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
				 c.m_Economy.SetAvailableIC(static_cast<int>(values[0]));
				 c.m_Economy.SetMaxIC(static_cast<int>(values[1]));
				 c.m_Economy.SetBaseIC(static_cast<int>(values[2]));
				 c.m_Economy.SetConnectedIC(CFixedPoint::FromRaw(static_cast<int32_t>(values[3])));
				 c.m_Economy.SetICShortfall(CFixedPoint::FromRaw(static_cast<int32_t>(values[4])));
				 c.m_Economy.SetICFiguresRead(true);
			 }
		 },
		 [](const C& c, CWriter& writer) {
			 if (c.AreICFiguresCurrent())
				 return;
			 std::vector<CToken> values(5);
			 values[0].SetInt64(c.m_Economy.GetAvailableIC());
			 values[1].SetInt64(c.m_Economy.GetMaxIC());
			 values[2].SetInt64(c.m_Economy.GetBaseIC());
			 values[3].SetInt64(c.m_Economy.GetConnectedIC().GetRaw());
			 values[4].SetInt64(c.m_Economy.GetICShortfall().GetRaw());
			 WriteInlineList(writer, GetOrAddKeywordId("ic_figures"), values);
		 }},
		{"nukes",
		 [](C& c, CReader& reader, int) {
			 CFixedPoint nukes = c.m_Military.GetNukes();
			 reader.ReadFixedPoint(nukes);
			 c.m_Military.SetNukes(nukes);
		 },
		 [](const C& c, CWriter& writer) { writer.WriteFixedPoint(GetOrAddKeywordId("nukes"), c.m_Military.GetNukes()); }},
		// The production queue, each entry under its own kind's key.
		{"military_construction", readConstruction,
		 [](const C& c, CWriter& writer) {
			 for (const CConstruction* construction : c.m_Production.GetConstructions())
				 writer.WriteKeyedObject(construction->GetType(), *construction);
		 }},
		{"building_construction", readConstruction, nullptr},
		{"convoy_construction", readConstruction, nullptr},
		{"auto_maintain_convoy",
		 [](C& c, CReader& reader, int) { c.m_Shipping.SetAutoMaintaining(ReadSwitch(reader, c.m_Shipping.IsAutoMaintaining())); },
		 [](const C& c, CWriter& writer) { writer.WriteBool(GetOrAddKeywordId("auto_maintain_convoy"), c.m_Shipping.IsAutoMaintaining()); }},
		{"auto_supply_convoy",
		 [](C& c, CReader& reader, int) { c.m_Shipping.SetAutoSupplying(ReadSwitch(reader, c.m_Shipping.IsAutoSupplying())); },
		 [](const C& c, CWriter& writer) { writer.WriteBool(GetOrAddKeywordId("auto_supply_convoy"), c.m_Shipping.IsAutoSupplying()); }},
		{"auto_resource_convoy",
		 [](C& c, CReader& reader, int) { c.m_Shipping.SetAutoResourcing(ReadSwitch(reader, c.m_Shipping.IsAutoResourcing())); },
		 [](const C& c, CWriter& writer) { writer.WriteBool(GetOrAddKeywordId("auto_resource_convoy"), c.m_Shipping.IsAutoResourcing()); }},
		{"auto_assign_leaders",
		 [](C& c, CReader& reader, int) {
			 bool on = c.m_Military.IsAutoAssigningLeaders();
			 reader.ReadBool(on);
			 c.m_Military.SetAutoAssigningLeaders(on);
		 },
		 [](const C& c, CWriter& writer) { writer.WriteBool(GetOrAddKeywordId("auto_assign_leaders"), c.m_Military.IsAutoAssigningLeaders()); }},
		{"active_leaders", [](C& c, CReader& reader, int) { c.ReadActiveLeaders(reader); },
		 [](const C& c, CWriter& writer) {
			 writer.WriteKey(GetOrAddKeywordId("active_leaders"));
			 writer.BeginBlock();
			 for (const CLeader* leader : c.m_Military.GetActiveLeaders())
				 writer.WriteNamedObject(CString(static_cast<int>(leader->GetId())), *leader);
			 writer.EndBlock();
		 }},
		// The units, each under its own kind's key, along their chains of command.
		{"theatre", readUnit, [](const C& c, CWriter& writer) { c.WriteUnits(writer); }},
		{"armygroup", readUnit, nullptr},
		{"army", readUnit, nullptr},
		{"corps", readUnit, nullptr},
		{"division", readUnit, nullptr},
		{"navy", readUnit, nullptr},
		{"air", readUnit, nullptr},
		// The unit list's order (each unit's id type and number): the blocks above follow
		// the chains of command, and what walks the list goes in this order.
		{"unit_order",
		 [](C& c, CReader& reader, int) {
			 CList<int> values;
			 c.m_Military.GetSavedUnitOrder().clear();
			 if (reader.ReadIntList(values))
				 for (int value : values)
					 c.m_Military.GetSavedUnitOrder().push_back(value);
		 },
		 [](const C& c, CWriter& writer) {
			 std::vector<int> order;
			 order.reserve(static_cast<size_t>(c.m_Military.GetUnits().GetSize()) * 2);
			 for (const CUnit* unit : c.m_Military.GetUnits())
				 if (unit != nullptr)
					 order.insert(order.end(), {unit->GetId().GetType(), unit->GetId().GetId()});
			 writer.WriteIntVector(GetOrAddKeywordId("unit_order"), order);
		 }},
		// The lent units' order, where it is not the one a load gives them (the holders'
		// lists): what walks them, the daily reinforcement among them, goes in this order.
		{"lent_order",
		 [](C& c, CReader& reader, int) {
			 CList<int> values;
			 c.m_Military.GetSavedLentOrder().clear();
			 if (reader.ReadIntList(values))
				 for (int value : values)
					 c.m_Military.GetSavedLentOrder().push_back(value);
		 },
		 [](const C& c, CWriter& writer) {
			 bool allFound = true;
			 const std::vector<CUnit*> loadOrder = c.GetLentUnitsInLoadOrder(allFound);
			 std::vector<int> order;
			 bool same = allFound;
			 size_t at = 0;
			 for (const CUnit* unit : c.m_Military.GetLentUnits())
				 if (unit != nullptr)
				 {
					 same = same && at < loadOrder.size() && loadOrder[at] == unit;
					 ++at;
					 order.insert(order.end(), {unit->GetId().GetType(), unit->GetId().GetId()});
				 }
			 if (!same && !order.empty())
				 writer.WriteIntVector(GetOrAddKeywordId("lent_order"), order);
		 }},
		// The owned and controlled provinces in the order they came to the country, where
		// it is not the order of their ids (the order a load reads them in): the annexation
		// of a country hands them over in this order.
		{"owned_order", [](C& c, CReader& reader, int) { ReadIdOrder(reader, c.m_Territory.GetSavedOwnedOrder()); },
		 [](const C& c, CWriter& writer) { WriteIdOrder(writer, "owned_order", c.m_Territory.GetOwnedProvinces()); }},
		{"controlled_order", [](C& c, CReader& reader, int) { ReadIdOrder(reader, c.m_Territory.GetSavedControlledOrder()); },
		 [](const C& c, CWriter& writer) { WriteIdOrder(writer, "controlled_order", c.m_Territory.GetControlledProvinces()); }},
		// The used names where they are not those of the units above: names that
		// constructions, lent units or units gone since still hold, and names of the units
		// that another holder's going freed. A load starts from the units' names.
		{"names_in_use", [](C& c, CReader& reader, int) { ReadNames(reader, c.m_Military.GetSavedNamesInUse()); },
		 [](const C& c, CWriter& writer) {
			 std::vector<std::string> inUse;
			 std::vector<std::string> released;
			 c.DiffUsedNames(inUse, released);
			 WriteNames(writer, "names_in_use", inUse);
			 WriteNames(writer, "names_released", released);
		 }},
		{"names_released", [](C& c, CReader& reader, int) { ReadNames(reader, c.m_Military.GetSavedNamesReleased()); }, nullptr},
		// The deployment queue, each entry under its own kind's key.
		{"unit_deployment", readDeployment,
		 [](const C& c, CWriter& writer) {
			 for (const CDeployment* deployment : c.m_Military.GetDeploymentQueue())
				 writer.WriteKeyedObject(deployment->GetType(), *deployment);
		 }},
		{"building_deployment", readDeployment, nullptr},
		// The relations under the other countries' tags (read as default keys) and the
		// pending diplomatic actions under their kinds' keys (read before the table).
		{nullptr, nullptr,
		 [](const C& c, CWriter& writer) {
			 for (const CDiplomacyStatus* relation : c.m_Diplomacy.GetRelations())
			 {
				 const CCountryTag& targetTag = relation->GetTarget();
				 const CCountry* target = targetTag.GetCountry();
				 if (target == nullptr || targetTag.IsNull())
					 continue;
				 // A country without land can come back (released, or rising again), and
				 // takes up the relations it had: those that hold something are kept for it.
				 // The rebels never hold land.
				 const bool holdsSomething = relation->GetValue().GetRaw() != 0 || relation->GetThreat().GetRaw() != 0
					 || relation->HasMilitaryAccess();
				 if (target->Exists() || (!targetTag.IsRebel() && holdsSomething))
					 writer.WriteNamedObject(CString(targetTag.GetTag()), *relation);
			 }
			 for (const CDiplomaticAction* action : c.m_Diplomacy.GetPendingActions())
				 writer.WriteKeyedObject(action->GetKeyword(), *action);
		 }},
		{"ministers", [](C& c, CReader& reader, int) { c.ReadMinisters(reader); },
		 [](const C& c, CWriter& writer) { c.WriteAvailableMinisters(writer); }},
		{"saved_templates",
		 [](C& c, CReader& reader, int) {
			 c.DeleteTemplates(c.m_Military.GetSavedTemplates());
			 if (reader.EnterBlock())
			 {
				 ReadDivisionTemplates(c.m_Military.GetSavedTemplates(), reader);
				 reader.GetLexer().ReadToken();
			 }
		 },
		 [](const C& c, CWriter& writer) {
			 writer.WriteKey(GetOrAddKeywordId("saved_templates"));
			 writer.BeginBlock();
			 for (const CDivisionTemplate* divisionTemplate : c.m_Military.GetSavedTemplates())
				 writer.WriteNamedObject(divisionTemplate->GetName(), *divisionTemplate);
			 writer.EndBlock();
		 }},
		{"active_mission", [](C& c, CReader& reader, int) { reader.ReadObject(c.m_Missions.GetActive()); },
		 [](const C& c, CWriter& writer) {
			 if (c.m_Missions.GetActive().IsActive())
				 writer.WriteKeyedObject(GetOrAddKeywordId("active_mission"), c.m_Missions.GetActive());
		 }},
		{"last_mission_cancel",
		 [](C& c, CReader& reader, int) {
			 CKyvDate date = c.m_Missions.GetLastCancel();
			 ReadDate(reader, date);
			 c.m_Missions.SetLastCancel(date);
		 },
		 [](const C& c, CWriter& writer) { WriteDate(writer, "last_mission_cancel", c.m_Missions.GetLastCancel()); }},
		{"last_mission",
		 [](C& c, CReader& reader, int) {
			 CString key = c.m_Missions.GetLast();
			 reader.ReadString(key);
			 c.m_Missions.SetLast(key);
		 },
		 [](const C& c, CWriter& writer) {
			 if (!c.m_Missions.GetLast().IsEmpty() && c.m_Missions.GetLast().GetStdString() != "no_mission")
				 writer.WriteString(GetOrAddKeywordId("last_mission"), c.m_Missions.GetLast());
		 }},
		// The mission cancelled last, which may not be taken again for five years.
		{"cancelled_mission",
		 [](C& c, CReader& reader, int) {
			 CString key = c.m_Missions.GetCancelled();
			 const bool read = reader.ReadString(key);
			 c.m_Missions.SetCancelled(key);
			 if (read)
				 c.m_Missions.SetCurrent(key);
		 },
		 [](const C& c, CWriter& writer) {
			 if (!c.m_Missions.GetCancelled().IsEmpty())
				 writer.WriteString(GetOrAddKeywordId("cancelled_mission"), c.m_Missions.GetCancelled());
		 }},
		{"ai_hard_strategy", [](C& c, CReader& reader, int) { reader.ReadObject(c.m_StrategyState.GetHardStrategy()); },
		 [](const C& c, CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("ai_hard_strategy"), c.m_StrategyState.GetHardStrategy()); }},
		{"ai_event_strategy", [](C& c, CReader& reader, int) { reader.ReadObject(c.m_StrategyState.GetEventStrategy()); },
		 [](const C& c, CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("ai_event_strategy"), c.m_StrategyState.GetEventStrategy()); }},
		{"ai", [](C& c, CReader& reader, int) { reader.ReadObject(c.m_StrategyState.GetStrategy()); },
		 [](const C& c, CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("ai"), c.m_StrategyState.GetStrategy()); }},
		// At most one lock per production slider: further values are ignored.
		{"slider_locks",
		 [](C& c, CReader& reader, int) {
			 const std::vector<CToken>& values = ReadList(reader);
			 c.m_Economy.GetSliderLocks().assign(c.m_Economy.GetProductionDistribution().size(), 0);
			 for (size_t i = 0; i < values.size() && i < c.m_Economy.GetSliderLocks().size(); ++i)
				 c.m_Economy.GetSliderLocks()[i] = values[i].GetInt();
		 },
		 [](const C& c, CWriter& writer) {
			 if (GetCountryEnvironment().GetLocalPlayerTag() == c.GetTag() && !c.GetTag().IsNull())
				 writer.WriteIntVector(GetOrAddKeywordId("slider_locks"), c.m_Economy.GetSliderLocks());
		 }},
		// The country's own record of what changed during play.
		{"history", [](C& c, CReader& reader, int) { reader.ReadObject(c.m_Identity.GetHistory()); },
		 [](const C& c, CWriter& writer) {
			 if (!GetCountryHistoryHooks().IsEmpty(c.m_Identity.GetHistory()))
				 writer.WriteKeyedObject(GetOrAddKeywordId("history"), c.m_Identity.GetHistory());
		 }},
		{"historical_friends",
		 [](C& c, CReader& reader, int) {
			 const std::vector<CToken>& values = ReadList(reader);
			 c.m_Standing.GetHistoricalFriends().RemoveAll();
			 for (const CToken& value : values)
				 c.m_Standing.GetHistoricalFriends().AddTail(CCountryDataBase::GetInstance().FindTag(value.GetString()));
		 },
		 [](const C& c, CWriter& writer) { WriteTags(writer, "historical_friends", c.m_Standing.GetHistoricalFriends()); }},
		// Unknown tags, the country itself and repeats are left out.
		{"supporters",
		 [](C& c, CReader& reader, int) {
			 c.m_Standing.GetSupporters().RemoveAll();
			 for (const CToken& value : ReadList(reader))
				 c.AddSupporter(CCountryDataBase::GetInstance().FindTag(value.GetString()));
		 },
		 [](const C& c, CWriter& writer) { WriteTags(writer, "supporters", c.m_Standing.GetSupporters()); }},
		{"mobilize",
		 [](C& c, CReader& reader, int) {
			 bool mobilized = c.m_Standing.IsMobilized();
			 reader.ReadBool(mobilized);
			 c.m_Standing.SetMobilized(mobilized);
		 },
		 [](const C& c, CWriter& writer) {
			 if (c.m_Standing.IsMobilized())
				 writer.WriteKeyword(GetOrAddKeywordId("mobilize"), KW_yes);
		 }},
		{"alignment", [](C& c, CReader& reader, int) { reader.ReadObject(c.m_Politics.GetAlignment()); },
		 [](const C& c, CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("alignment"), c.m_Politics.GetAlignment()); }},
		// The day of the next drift step, so that a loaded game steps on the same days.
		{"next_alignment_date",
		 [](C& c, CReader& reader, int) {
			 CKyvDate date = c.m_Politics.GetNextAlignmentDate();
			 ReadDate(reader, date);
			 c.m_Politics.SetNextAlignmentDate(date);
		 },
		 [](const C& c, CWriter& writer) { WriteDate(writer, "next_alignment_date", c.m_Politics.GetNextAlignmentDate()); }},
		{"dissent",
		 [](C& c, CReader& reader, int) {
			 CFixedPoint dissent = c.m_Politics.GetDissent();
			 reader.ReadFixedPoint(dissent);
			 c.m_Politics.SetDissent(dissent);
		 },
		 [](const C& c, CWriter& writer) { writer.WriteFixedPoint(GetOrAddKeywordId("dissent"), c.m_Politics.GetDissent()); }},
		{"national_unity",
		 [](C& c, CReader& reader, int) {
			 CFixedPoint unity = c.m_Politics.GetNationalUnity();
			 reader.ReadFixedPoint(unity);
			 c.m_Politics.SetNationalUnity(unity);
		 },
		 [](const C& c, CWriter& writer) { writer.WriteFixedPoint(GetOrAddKeywordId("national_unity"), c.m_Politics.GetNationalUnity()); }},
		// Idle ships: a count, never below none.
		{"escorts",
		 [](C& c, CReader& reader, int) {
			 int escorts = c.m_Shipping.GetIdleEscorts();
			 reader.ReadInt(escorts);
			 c.m_Shipping.SetIdleEscorts(std::max(escorts, 0));
		 },
		 [](const C& c, CWriter& writer) { writer.WriteInt(GetOrAddKeywordId("escorts"), c.m_Shipping.GetIdleEscorts()); }},
		{"convoys",
		 [](C& c, CReader& reader, int) {
			 int transports = c.m_Shipping.GetIdleTransports();
			 reader.ReadInt(transports);
			 c.m_Shipping.SetIdleTransports(std::max(transports, 0));
		 },
		 [](const C& c, CWriter& writer) { writer.WriteInt(GetOrAddKeywordId("convoys"), c.m_Shipping.GetIdleTransports()); }},
		{"convoy",
		 [](C& c, CReader& reader, int) {
			 // A convoy whose start or end names no province (logged as it was read) is dropped.
			 CConvoy* convoy = new CConvoy(c.GetTag());
			 reader.ReadObject(*convoy);
			 if (!convoy->HasValidEnds())
			 {
				 LOG_STREAM(LOG_ERROR) << "Convoy of " << c.GetTag().GetTag() << " without a start or an end dropped in "
				                       << reader.GetFileName() << ":" << reader.GetLineNumber() << "\n";
				 delete convoy;
				 return;
			 }
			 convoy->Attach();
			 // The transports it wants, as the day's ship sharing last stored them (not
			 // saved): the day's delivery before the next sharing runs at the same
			 // efficiency as in the game that saved.
			 convoy->UpdateDesiredTransports();
			 c.m_Shipping.GetConvoys().AddTail(convoy);
		 },
		 [](const C& c, CWriter& writer) {
			 for (const CConvoy* convoy : c.m_Shipping.GetConvoys())
				 writer.WriteKeyedObject(GetOrAddKeywordId("convoy"), *convoy);
		 }},
		{"spies",
		 [](C& c, CReader& reader, int) {
			 CFixedPoint spies = c.m_Espionage.GetSpies();
			 reader.ReadFixedPoint(spies);
			 c.m_Espionage.SetSpies(spies);
		 },
		 [](const C& c, CWriter& writer) { writer.WriteFixedPoint(GetOrAddKeywordId("spies"), c.m_Espionage.GetSpies()); }},
		// The spies in each country, element i for country i, one list per field; elements
		// beyond the database's countries are ignored.
		{"spy_priority",
		 [](C& c, CReader& reader, int) {
			 ReadSpyField(reader, c.m_Espionage.GetPresences(), [](CSpyPresence& presence, const CToken& value) { presence.SetPriority(value.GetInt()); });
		 },
		 [](const C& c, CWriter& writer) {
			 WriteSpyInts(writer, "spy_priority", c.m_Espionage.GetPresences(), [](const CSpyPresence& presence) { return presence.GetPriority(); });
		 }},
		{"spy_allocation",
		 [](C& c, CReader& reader, int) {
			 ReadSpyField(reader, c.m_Espionage.GetPresences(), [](CSpyPresence& presence, const CToken& value) { presence.SetLevel(value.GetFixedPoint()); });
		 },
		 [](const C& c, CWriter& writer) {
			 std::vector<CToken> values;
			 values.reserve(c.m_Espionage.GetPresences().size());
			 for (const CSpyPresence* presence : c.m_Espionage.GetPresences())
			 {
				 CToken level;
				 level.SetFixedPoint(presence->GetLevel());
				 values.push_back(level);
			 }
			 WriteInlineList(writer, GetOrAddKeywordId("spy_allocation"), values);
		 }},
		{"spy_date",
		 [](C& c, CReader& reader, int) {
			 ReadSpyField(reader, c.m_Espionage.GetPresences(),
			              [](CSpyPresence& presence, const CToken& value) { presence.SetLastMissionChangeDate(CKyvDate(value.GetString())); });
		 },
		 [](const C& c, CWriter& writer) {
			 std::vector<CString> dates;
			 dates.reserve(c.m_Espionage.GetPresences().size());
			 for (const CSpyPresence* presence : c.m_Espionage.GetPresences())
				 dates.push_back(presence->GetLastMissionChangeDate().ToString());
			 WriteStringList(writer, GetOrAddKeywordId("spy_date"), dates);
		 }},
		{"spy_mission",
		 [](C& c, CReader& reader, int) {
			 ReadSpyField(reader, c.m_Espionage.GetPresences(), [](CSpyPresence& presence, const CToken& value) { presence.SetMission(value.GetInt()); });
		 },
		 [](const C& c, CWriter& writer) {
			 WriteSpyInts(writer, "spy_mission", c.m_Espionage.GetPresences(), [](const CSpyPresence& presence) { return presence.GetMission(); });
		 }},
		{"prov_vp",
		 [](C& c, CReader& reader, int) {
			 CFixedPoint points = c.m_Territory.GetProvinceVictoryPoints();
			 reader.ReadFixedPoint(points);
			 c.m_Territory.SetProvinceVictoryPoints(points);
		 },
		 [](const C& c, CWriter& writer) { writer.WriteFixedPoint(GetOrAddKeywordId("prov_vp"), c.m_Territory.GetProvinceVictoryPoints()); }},
		{"offmap_vp",
		 [](C& c, CReader& reader, int) {
			 CFixedPoint points = c.m_Territory.GetOffmapVictoryPoints();
			 reader.ReadFixedPoint(points);
			 c.m_Territory.SetOffmapVictoryPoints(points);
		 },
		 [](const C& c, CWriter& writer) { writer.WriteFixedPoint(GetOrAddKeywordId("offmap_vp"), c.m_Territory.GetOffmapVictoryPoints()); }},
		// The categories other countries share with this one: licensor index and category.
		{"shared_technologies", [](C& c, CReader& reader, int) { c.ReadSharedTechnologies(reader); },
		 [](const C& c, CWriter& writer) {
			 std::vector<int> shared;
			 const std::vector<CCountryTag>& licensors = c.m_Technology.GetCategoryLicensors();
			 for (size_t category = 0; category < licensors.size(); ++category)
				 if (licensors[category].GetIndex() != 0)
				 {
					 shared.push_back(licensors[category].GetIndex());
					 shared.push_back(static_cast<int>(category));
				 }
			 if (!shared.empty())
				 writer.WriteIntVector(GetOrAddKeywordId("shared_technologies"), shared);
		 }},
		// Where each sub-unit type's name search goes on, by type name; only the cursors
		// that have moved. A type the game no longer has is passed over; a cursor outside
		// its list starts at 0.
		{"unit_name_counters",
		 [](C& c, CReader& reader, int) {
			 ReadEntries(reader, [&c](CReader& entries) {
				 int position = 0;
				 const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().Find(entries.GetKey().GetString());
				 if (entries.ReadInt(position) && type != nullptr)
					 c.SetUnitNameCounter(type->GetIndex(), position);
			 });
		 },
		 [](const C& c, CWriter& writer) {
			 bool anyCursor = false;
			 for (int cursor : c.m_Military.GetUnitNameCounters())
				 anyCursor = anyCursor || cursor != 0;
			 if (!anyCursor)
				 return;
			 writer.WriteKey(GetOrAddKeywordId("unit_name_counters"));
			 writer.BeginBlock();
			 const CSubUnitDataBase& types = CSubUnitDataBase::GetInstance();
			 for (size_t type = 1; type < c.m_Military.GetUnitNameCounters().size() && static_cast<int>(type) < types.GetCount(); ++type)
				 if (c.m_Military.GetUnitNameCounters()[type] != 0)
					 writer.WriteInt(types.Get(static_cast<int>(type)).GetKeywordId(), c.m_Military.GetUnitNameCounters()[type]);
			 writer.EndBlock();
		 }},
		// The faction, where it differs from none: its key, or "" when the country left the
		// faction its file put it in.
		{"faction",
		 [](C& c, CReader& reader, int) {
			 CString key;
			 if (reader.ReadString(key))
				 c.JoinFaction(CFactionList::GetInstance().FindOrAdd(key));
		 },
		 [](const C& c, CWriter& writer) {
			 const CCountryEnvironment& environment = GetCountryEnvironment();
			 if (environment.IsValidFaction(c.GetFaction()))
				 writer.WriteString(GetOrAddKeywordId("faction"), environment.GetFactionKey(c.GetFaction()));
			 else if (environment.IsValidFaction(c.m_Diplomacy.GetStartFaction()))
				 writer.WriteString(GetOrAddKeywordId("faction"), CString());
		 }},
		// The country that threatens this one most, as the last recalculation found it: the
		// national modifier reads it until the next.
		{"highest_threat",
		 [](C& c, CReader& reader, int) {
			 CString tag;
			 if (reader.ReadString(tag))
				 c.m_Standing.SetHighestThreat(CCountryDataBase::GetInstance().FindTag(tag));
		 },
		 [](const C& c, CWriter& writer) {
			 if (!c.m_Standing.GetHighestThreat().IsNull())
				 writer.WriteString(GetOrAddKeywordId("highest_threat"), c.m_Standing.GetHighestThreat().GetTag());
		 }},
		// The triggered modifiers that apply, by name, as the last daily test found them:
		// the national modifier adds them up until the next. Names the data no longer has,
		// and repeats, are left out.
		{"triggered_modifiers",
		 [](C& c, CReader& reader, int) {
			 c.m_Modifiers.GetTriggeredModifiers().RemoveAll();
			 const CCountryModifierHooks& triggered = GetCountryModifierHooks();
			 for (const CToken& value : ReadList(reader))
				 if (CStaticModifier* modifier = triggered.FindTriggeredModifier(value.GetString());
				     modifier != nullptr && !c.m_Modifiers.GetTriggeredModifiers().Contains(modifier))
					 c.m_Modifiers.GetTriggeredModifiers().AddTail(modifier);
		 },
		 [](const C& c, CWriter& writer) {
			 if (c.m_Modifiers.GetTriggeredModifiers().IsEmpty())
				 return;
			 std::vector<CString> names;
			 for (const CModifier* modifier : c.m_Modifiers.GetTriggeredModifiers())
				 names.push_back(static_cast<const CStaticModifier*>(modifier)->GetKey());
			 WriteStringList(writer, GetOrAddKeywordId("triggered_modifiers"), names);
		 }},
		// A national modifier that lags behind what it adds up (see IsModifierSumCurrent):
		// its non-zero values by type.
		{"modifier_sum",
		 [](C& c, CReader& reader, int) {
			 c.m_Modifiers.GetGlobalModifier().EnsureAllTypes();
			 c.m_Modifiers.GetGlobalModifier().Clear();
			 reader.ReadObject(c.m_Modifiers.GetGlobalModifier());
			 c.m_Modifiers.SetSumRead(true);
		 },
		 [](const C& c, CWriter& writer) {
			 if (c.IsModifierSumCurrent())
				 return;
			 writer.WriteKey(GetOrAddKeywordId("modifier_sum"));
			 writer.BeginBlock();
			 c.m_Modifiers.GetGlobalModifier().WriteValues(writer);
			 writer.EndBlock();
		 }},

		// Keys only the country files give.
		{"color",
		 [](C& c, CReader& reader, int) {
			 CColor color = c.m_Identity.GetFileColor();
			 reader.ReadObject(color);
			 c.m_Identity.SetFileColor(color);
		 },
		 nullptr},
		{"color2",
		 [](C& c, CReader& reader, int) {
			 CColor color;
			 reader.ReadObject(color);
			 c.m_Identity.SetColor(1, color);
		 },
		 nullptr},
		{"unit_names", [](C& c, CReader& reader, int) { c.ReadUnitNames(reader); }, nullptr},
		{"default_templates",
		 [](C& c, CReader& reader, int) {
			 if (reader.EnterBlock())
			 {
				 ReadDivisionTemplates(c.m_Military.GetDefaultTemplates(), reader);
				 reader.GetLexer().ReadToken();
			 }
			 c.RebuildTemplateSlots();
		 },
		 nullptr},
		{"major",
		 [](C& c, CReader& reader, int) {
			 bool major = false;
			 reader.ReadBool(major);
			 c.m_Standing.SetNamedMajor(major);
		 },
		 nullptr},
		{"graphical_culture",
		 [](C& c, CReader& reader, int) {
			 CString name;
			 if (reader.ReadString(name))
				 if (CGraphicalCultureType* culture = CGraphicalCultureTypeDatabase::GetInstance().Find(name))
					 c.m_Identity.SetGraphicalCulture(culture);
		 },
		 nullptr},
		{"leader",
		 [](C& c, CReader& reader, int) {
			 CID id;
			 if (reader.ReadId(id))
				 if (CLeader* leader = CLeader::Find(static_cast<unsigned>(id.id)))
					 c.m_Military.GetActiveLeaders().AddTail(leader);
		 },
		 nullptr},
	};
	return rows;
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
		if (law != nullptr && group->GetIndex() < static_cast<int>(m_Politics.GetLaws().size()))
			m_Politics.GetLaws()[static_cast<size_t>(group->GetIndex())] = law;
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
		if (minister != nullptr && position->GetIndex() < static_cast<int>(m_Politics.GetMinisters().size()))
			m_Politics.GetMinisters()[static_cast<size_t>(position->GetIndex())] = minister;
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
	if (!m_Politics.GetHistoricalMinisters().IsEmpty())
	{
		for (const CToken& value : ReadList(reader))
		{
			unsigned id = 0;
			if (value.ScanUInt(id))
				if (CMinister* minister = CMinister::Find(id))
					m_Politics.GetPossibleMinisters().AddTail(minister);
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
		m_Politics.GetHistoricalMinisters().AddTail(minister);
	});
}

void CCountry::ReadUnitNames(CReader& reader)
{
	ReadEntries(reader, [this](CReader& entries) {
		const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().Find(entries.GetKey().GetString());
		// An unknown type's list is skipped whole.
		if (type == nullptr || type->GetIndex() >= static_cast<int>(m_Military.GetUnitNames().size()))
			return;
		for (const CToken& name : ReadList(entries))
			m_Military.GetUnitNames()[static_cast<size_t>(type->GetIndex())].AddTail(name.GetString());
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
		m_Military.GetActiveLeaders().AddTail(leader);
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
	if (m_Identity.GetGraphicalCulture() == nullptr)
	{
		m_Identity.SetGraphicalCulture(CGraphicalCultureTypeDatabase::GetInstance().Find("Generic"));
		MakeLogStream("country", __LINE__, LOG_ERROR) << "No gfxculturetype set for " << GetTag().GetTag() << "\n";
	}
	m_Technology.GetStatus().CompleteLoad();
	// Without a known ruling ideology the country is ruled by that of its minister in
	// the first government position after the null one.
	if (m_Politics.GetRulingIdeology() == nullptr || !m_Politics.GetRulingIdeology()->IsValid())
		if (const CMinister* head = GetMinister(1); head != nullptr && head->IsValid())
			if (CIdeology* ideology = head->GetIdeology(); ideology != nullptr && ideology->IsValid())
				m_Politics.SetRulingIdeology(ideology);
	// A saved table stays as read, as the game held it (between two monthly updates an
	// event's value may leave it above or below 100 in total); the raw numbers of a
	// country file become percentages.
	if (!m_Politics.GetPopularity().IsReadAsSaved() && !m_Politics.GetPopularity().IsNormalized())
		m_Politics.GetPopularity().Normalize();
	if (!m_Politics.GetOrganization().IsReadAsSaved() && !m_Politics.GetOrganization().IsNormalized())
		m_Politics.GetOrganization().Normalize();
	LinkOverlord();
}
