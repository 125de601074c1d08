#include "gamestate/currentgamestate.h"

#include "combat/combatenvironment.h"
#include "combat/combatmanager.h"
#include "core/exception.h"
#include "core/list.h"
#include "country/country.h"
#include "country/countryhooks.h"
#include "country/countrytag.h"
#include "defs/defines.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomaticactions/diplomaticactionkinds.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "diplomacy/war.h"
#include "effects/effectenvironment.h"
#include "country/construction.h"
#include "events/eventenvironment.h"
#include "events/eventmanager.h"
#include "core/random.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "gamestate/gamecombatenvironment.h"
#include "gamestate/gamecommandhooks.h"
#include "gamestate/gamecountryhooks.h"
#include "gamestate/gamediplomacyenvironment.h"
#include "gamestate/gameeffectenvironment.h"
#include "gamestate/gameeventenvironment.h"
#include "gamestate/gamehistoryenvironment.h"
#include "gamestate/gamemapenvironment.h"
#include "gamestate/gamemessageenvironment.h"
#include "gamestate/gamepoliticsenvironment.h"
#include "gamestate/gamescreenhooks.h"
#include "gamestate/gametriggerenvironment.h"
#include "gamestate/gameunitenvironment.h"
#include "gamestate/gameworld.h"
#include "history/historyenvironment.h"
#include "history/historymanager.h"
#include "log/logstream.h"
#include "map/areagroup.h"
#include "map/mapenvironment.h"
#include "map/ownerarea.h"
#include "map/provinceunitorder.h"
#include "map/province.h"
#include "messages/messageenvironment.h"
#include "net/session.h"
#include "platform/clock.h"
#include "platform/largepages.h"
#include "platform/profile.h"
#include "platform/systeminterface.h"
#include "politics/faction.h"
#include "politics/politicsenvironment.h"
#include "rebels/rebelfaction.h"
#include "politics/victoryconditionmanager.h"
#include "units/subunit.h"
#include "units/leader.h"
#include "units/unit.h"
#include "units/unitenvironment.h"
#include "statistics/graphstatistics.h"
#include "supply/supplynetwork.h"
#include "map/weather.h"
#include "text/localisedtext.h"
#include "triggers/triggerenvironment.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <ctime>
#include <sstream>

namespace
{
// Machines whose run-time id maxima a save records: types 4712 + 0 .. 4712 + 4710.
constexpr int SAVED_ID_MACHINES = 4711;
// Fired events are data objects: their ids are written as data ids of this type.
constexpr int FIRED_EVENT_ID_TYPE = 0;

// The run-time keyword of the last battles' losses, kept from its first look-up on; the
// look-up comes where the statement tests first ask for it, so that the run-time
// keywords keep the order they are met in.
int LastBattleLossesKey()
{
	static const int id = GetOrAddKeywordId("last_battle_losses");
	return id;
}

// The sunk ships of a save: one ship block per ship, keyed by its owner's tag.
class CSunkShipsBlock : public CPersistent
{
public:
	explicit CSunkShipsBlock(std::vector<std::unique_ptr<CSubUnit>>& ships) : m_Ships(ships) {}
	void Write(CWriter& writer) const override
	{
		for (const std::unique_ptr<CSubUnit>& ship : m_Ships)
			writer.WriteNamedObject(CString(ship->GetOwner().GetTag()), *ship);
	}
	void ReadToken(CReader& reader, int /*key*/) override
	{
		auto ship = std::make_unique<CShip>();
		ship->SetOwner(CCountryDataBase::GetInstance().FindTag(reader.GetKey().GetString()));
		reader.ReadObject(*ship);
		m_Ships.push_back(std::move(ship));
	}

private:
	std::vector<std::unique_ptr<CSubUnit>>& m_Ships;
};

// The fired events of a save: one id block per event, in id order.
class CFiredEventsBlock : public CPersistent
{
public:
	explicit CFiredEventsBlock(std::set<int>& events) : m_Events(events) {}
	void Write(CWriter& writer) const override
	{
		for (int event : m_Events)
			writer.WriteId(KW_id, CID(FIRED_EVENT_ID_TYPE, event));
	}
	void ReadToken(CReader& reader, int key) override
	{
		if (key != KW_id)
		{
			CPersistent::ReadToken(reader, key);
			return;
		}
		CID id;
		if (reader.ReadId(id) && id.type == FIRED_EVENT_ID_TYPE && id.id >= 0)
			m_Events.insert(id.id);
	}

private:
	std::set<int>& m_Events;
};

// The largest value an id counter of a save may hold: ids are 32-bit, and the counter
// must still be able to grow.
constexpr long long MAX_COUNTER = 0x7fffff00LL;

// An id counter of a save: a whole number from 1 to MAX_COUNTER. Anything else is
// reported with the file and line and leaves the counter as it was.
bool ReadCounter(CReader& reader, const char* name, int& target)
{
	CString text;
	if (!reader.ReadString(text))
		return false;
	const std::string digits = text.GetStdString();
	const bool number = !digits.empty() && digits.size() <= 10 && digits.find_first_not_of("0123456789") == std::string::npos;
	const long long value = number ? std::stoll(digits) : 0;
	if (value < 1 || value > MAX_COUNTER)
	{
		LOG_STREAM(LOG_ERROR) << "Bad " << name << " counter '" << text << "' in " << reader.GetFileName() << ":"
		                      << reader.GetLineNumber() << ": kept at " << target << "\n";
		return false;
	}
	target = static_cast<int>(value);
	return true;
}

// The year index of the tick: days since year 0 divided by 365.
int GetYearIndex(const CKyvDate& date)
{
	return date.GetTotalDays() / 365;
}
} // namespace

// ------------------------------------------------------------------------------------
// Players

int CHuman::GetSetting(int slot) const
{
	if (slot < 0)
		return 0;
	if (slot >= static_cast<int>(m_Settings.size()))
		return static_cast<int>(m_Settings.size());
	return m_Settings[static_cast<size_t>(slot)];
}

int CHuman::SetSetting(int slot, int value)
{
	if (slot < 0)
		return 0;
	if (slot >= static_cast<int>(m_Settings.size()))
		return static_cast<int>(m_Settings.size());
	if (value == 0 || value == 1)
		m_Settings[static_cast<size_t>(slot)] = value;
	return value;
}

void CHuman::ReplaceSettings(const std::vector<int>& values)
{
	for (size_t slot = 0; slot < m_Settings.size(); ++slot)
		m_Settings[slot] = slot < values.size() ? values[slot] : 0;
}

// ------------------------------------------------------------------------------------
// Gameplay settings

void CGamePlaySettings::Write(CWriter& writer) const
{
	writer.WriteIntVector(GetOrAddKeywordId("setgameplayoptions"), {m_Difficulty, m_Arcade});
}

void CGamePlaySettings::ReadToken(CReader& reader, int key)
{
	if (key != GetOrAddKeywordId("setgameplayoptions"))
	{
		CPersistent::ReadToken(reader, key);
		return;
	}
	CList<int> values;
	if (!reader.ReadIntList(values) || values.GetSize() == 0)
		return;
	int index = 0;
	for (int value : values)
	{
		if (index == 0)
			m_Difficulty = value;
		else if (index == 1)
			m_Arcade = value;
		++index;
	}
}

// ------------------------------------------------------------------------------------
// CGameState

CGameState::CGameState()
	: m_pSupply(std::make_unique<CSupplyNetwork>()), m_pWeather(std::make_unique<CWeatherManager>()), m_pDiplomacy(std::make_unique<CDiplomacy>()),
	  m_pCombat(std::make_unique<CCombatManager>()), m_pIncome(std::make_unique<CGraphStatistics>()),
	  m_pNationSize(std::make_unique<CGraphStatistics>()), m_pInflation(std::make_unique<CGraphStatistics>())
{
	// The AI's own generator: never compared between machines, so the clock may seed it.
	m_AIRandom.Seed(static_cast<int>(std::time(nullptr)));
	CDiplomacy::SetActive(m_pDiplomacy.get());
	m_pVictory = std::make_unique<CVictoryConditionManager>(0, 0);
	m_pVictory->TakeNumbersFromDefines();
}

CGameState::~CGameState()
{
	// The combats let their units and provinces go while the province table still stands.
	m_pCombat->Clear();
	m_pDiplomacy->ClearHistory();
}

void CGameState::Write(CWriter& writer) const
{
	// The units' places in this save, for the province unit lists' block below.
	ForgetUnitWriteOrder();
	WriteSettingsAndCounters(writer);
	const std::vector<CID> maxima = WriteIdMaxima(writer);
	WriteWorldBlocks(writer);
	WriteProvincesAndCountries(writer);
	WriteOutcomes(writer);
	WriteSavedOrders(writer);
	WriteComputerPlayers(writer, maxima);
}

// The parts of the top level, in the order they are written.
// The date, the player, the local player's automation, the counters, the game random, the
// flags, the gameplay settings and the yes-men switch.
void CGameState::WriteSettingsAndCounters(CWriter& writer) const
{
	writer.WriteString(KW_date, m_Date.ToString());
	writer.WriteString(GetOrAddKeywordId("player"), CString(m_PlayerTag.GetTag()));
	const bool multiplayer = m_pIdler && GetGameScreenHooks().IsMultiplayer(*m_pIdler);
	if (!multiplayer)
	{
		const CHuman& local = GetLocalPlayer();
		std::vector<int> automation;
		for (int slot = 0; slot < CHuman::SETTING_COUNT; ++slot)
			automation.push_back(slot == 5 ? local.GetAutomationPreset() : local.GetSetting(slot));
		writer.WriteIntVector(GetOrAddKeywordId("ai"), automation);
		writer.WriteBool(GetOrAddKeywordId("automate_trade"), local.GetAutomateTrade());
		writer.WriteInt(GetOrAddKeywordId("automate_sliders"), local.GetAutomateSliders());
		writer.WriteInt(GetOrAddKeywordId("automate_tech_sliders"), local.GetAutomateTechSliders());
	}
	writer.WriteInt(GetOrAddKeywordId("rebel"), m_RebelFactionCounter);
	writer.WriteInt(GetOrAddKeywordId("convoy"), m_ConvoyCounter);
	writer.WriteInt(GetOrAddKeywordId("theatre"), m_TheatreCounter);
	writer.WriteInt(GetOrAddKeywordId("unit"), m_SubUnitCounter);
	// Not in older saves: a loaded game goes on giving leaders the ids the saving game
	// would have given, whatever leaders were made and lost before.
	writer.WriteInt(GetOrAddKeywordId("leader"), GetLeaderCounter());
	// The game random as it stands: every machine that loads the save goes on with the
	// same numbers. The draw count may pass the range of an int, so it is a text.
	writer.WriteInt(GetOrAddKeywordId("seed"), GetGameRandomSeed());
	writer.WriteString(GetOrAddKeywordId("draws"), CString(std::to_string(GetGameRandomCount()).c_str()));
	writer.WriteKeyedObject(GetOrAddKeywordId("flags"), m_GlobalFlags);
	writer.WriteKeyedObject(GetOrAddKeywordId("gameplaysettings"), m_GamePlay);
	// The yes-men switch while it is on, so that a machine that joins later scores alike.
	if (!m_YesMenCountry.IsNull())
		writer.WriteString(GetOrAddKeywordId("yesmen"), CString(m_YesMenCountry.GetTag()));
}

// The highest id of a living object for each machine; answered for the computer players'
// block, which writes this machine's counter where it runs ahead.
std::vector<CID> CGameState::WriteIdMaxima(CWriter& writer) const
{
	std::vector<CID> maxima(SAVED_ID_MACHINES);
	CollectRunTimeIdMaxima(maxima.data(), SAVED_ID_MACHINES);
	for (const CCountry* country : GetCountries())
		if (country != nullptr)
			for (const CConstruction* construction : country->GetConstructionsConst())
				if (construction != nullptr)
					construction->RaiseHeldIdMaxima(maxima.data(), SAVED_ID_MACHINES);
	for (const CID& id : maxima)
		if (id.id != 0)
			writer.WriteId(KW_id, id);
	return maxima;
}

// The rebel factions, the events fired, waiting and unanswered, the weather and the
// diplomatic register.
void CGameState::WriteWorldBlocks(CWriter& writer) const
{
	for (const std::unique_ptr<CRebelFaction>& faction : m_RebelFactions)
		writer.WriteKeyedObject(GetOrAddKeywordId("rebel_faction"), *faction);
	writer.WriteKeyedObject(GetOrAddKeywordId("fired_events"), CFiredEventsBlock(const_cast<std::set<int>&>(m_FiredEvents)));
	if (CEventManager::GetInstance().HasCandidates())
		writer.WriteKeyedObject(GetOrAddKeywordId("event_candidates"), CEventManager::GetInstance().GetCandidatesBlock());
	if (CEventManager::GetInstance().HasUnanswered())
		writer.WriteKeyedObject(GetOrAddKeywordId("unanswered_events"), CEventManager::GetInstance().GetUnansweredBlock());
	writer.WriteKeyedObject(GetOrAddKeywordId("weather"), *m_pWeather);
	// The diplomatic register, when it holds anything.
	if (!m_pDiplomacy->IsEmpty())
		writer.WriteKeyedObject(GetOrAddKeywordId("diplomacy"), *m_pDiplomacy);
}

// Every province by id and every country by tag, then the factions and the wars.
void CGameState::WriteProvincesAndCountries(CWriter& writer) const
{
	for (size_t id = 1; id < m_Provinces.size(); ++id)
		if (m_Provinces[id])
			writer.WriteNamedObject(CString(std::to_string(id).c_str()), *m_Provinces[id]);
	for (size_t index = 1; index < m_Countries.size(); ++index)
		if (m_Countries[index])
			writer.WriteNamedObject(CString(m_Countries[index]->GetTag().GetTag()), *m_Countries[index]);
	// The factions' progress and member order; after the countries, whose own "faction"
	// statements they put in order.
	if (CFactionsBlock::HasFactions())
		writer.WriteKeyedObject(GetOrAddKeywordId("faction"), CFactionsBlock());
	// The wars, after the countries and factions: reading a war links the statuses the
	// countries' blocks gave and applies the factions' leadership to its sides.
	for (const CWar* war : CWarList::GetInstance().GetActiveWars())
		writer.WriteKeyedObject(KW_active_war, *war);
	for (const CWar* war : CWarList::GetInstance().GetPreviousWars())
		writer.WriteKeyedObject(KW_previous_war, *war);
}

// The victory conditions, the combats, the ledger's series and the last battles' losses.
void CGameState::WriteOutcomes(CWriter& writer) const
{
	// The factions' chosen victory conditions and whether the game is over; a game
	// without faction aims writes none.
	if (!m_pVictory->GetFactions().empty() || m_pVictory->IsWon() || m_pVictory->IsFinished())
		writer.WriteKeyedObject(GetOrAddKeywordId("victory_conditions"), *m_pVictory);
	// The combats name their units, so they follow the countries that hold them; a game
	// without combats and without a combat history writes none.
	if (!m_pCombat->GetCombats().IsEmpty() || !m_pCombat->GetHistory().IsEmpty())
		writer.WriteKeyedObject(GetOrAddKeywordId("combat"), *m_pCombat);
	// The ledger's series; a collection without any writes nothing.
	for (const auto& [key, statistics] : {std::pair{"income_statistics", m_pIncome.get()},
	                                      std::pair{"nation_size_statistics", m_pNationSize.get()},
	                                      std::pair{"inflation_statistics", m_pInflation.get()}})
		if (statistics->HasItems())
			writer.WriteKeyedObject(GetOrAddKeywordId(key), *statistics);

	// The losses of the last land, naval and air battles (winner, loser each), once a
	// battle has ended: the conditions on them read the same after loading.
	std::vector<int> lastBattles;
	bool anyBattle = false;
	for (int kind = 1; kind <= 3; ++kind)
		for (int side = 0; side < 2; ++side)
		{
			lastBattles.push_back(m_LastBattles[static_cast<size_t>(kind)][static_cast<size_t>(side)]);
			anyBattle = anyBattle || lastBattles.back() != 0;
		}
	if (anyBattle)
		writer.WriteIntVector(GetOrAddKeywordId("last_battle_losses"), lastBattles);
}

// The sunk ships, the allied objectives and the orders a rebuild or a load would not give
// again (owner areas, area supply, province units).
void CGameState::WriteSavedOrders(CWriter& writer) const
{
	if (!m_SunkShips.empty())
		writer.WriteKeyedObject(GetOrAddKeywordId("sunk_ships"), CSunkShipsBlock(const_cast<std::vector<std::unique_ptr<CSubUnit>>&>(m_SunkShips)));

	// From the asked-of table: province, requester, asked country, in table order.
	std::vector<int> objectives;
	for (size_t country = 0; country < m_ObjectivesAskedOf.size(); ++country)
		for (const SObjectiveRecord& record : m_ObjectivesAskedOf[country])
			for (int requester : record.m_Countries)
			{
				objectives.push_back(record.m_Province);
				objectives.push_back(requester);
				objectives.push_back(static_cast<int>(country));
			}
	if (!objectives.empty())
		writer.WriteIntVector(GetOrAddKeywordId("allied_objectives"), objectives);
	// The owner areas in the order the game's changes of controller left them, where
	// building them again from the controllers would give another order.
	if (COwnerAreasBlock::DiffersFromRebuild())
		writer.WriteKeyedObject(GetOrAddKeywordId("owner_areas"), COwnerAreasBlock());
	// The areas' base flags and the allied groups with their hubs, where a build over the
	// areas would give others.
	if (CAreaSupplyBlock::IsNeeded())
		writer.WriteKeyedObject(GetOrAddKeywordId("area_supply"), CAreaSupplyBlock());
	// The provinces' unit lists in the order the units came, where the load of this save
	// would give another order.
	if (CProvinceUnitsBlock::DiffersFromLoad())
		writer.WriteKeyedObject(GetOrAddKeywordId("province_units"), CProvinceUnitsBlock());
}

void CGameState::WriteComputerPlayers(CWriter& writer, const std::vector<CID>& maxima) const
{
	// Last, what this machine's computer players keep from hour to hour (the host's
	// alone plan), with the states a load gave that no computer player took up here.
	// This machine's id counter: the "id" above is the highest id of a living object, and
	// an id taken by an object that is gone since (a script's) would be given again.
	// Written only where it runs ahead of that id.
	CID idCounter;
	if (IsIdRegistryInitialised())
	{
		const CID counter(CID::RUN_TIME_TYPE_BASE + GetIdRegistryMachine(), GetIdCounter());
		const size_t machine = static_cast<size_t>(GetIdRegistryMachine());
		if (machine < maxima.size() && counter.id > maxima[machine].id)
			idCounter = counter;
	}
	m_pComputerPlayers->Write(writer, m_AIRandom.GetSeed(), m_AIRandom.GetDrawCount(), idCounter);
}

void CGameState::RestoreAIRandom()
{
	int seed = 0;
	uint64_t draws = 0;
	if (!m_pComputerPlayers->GetSavedRandom(seed, draws))
		return;
	m_AIRandom.Seed(seed);
	m_AIRandom.Skip(draws);
	m_AIRandom.SetDrawCount(draws);
}

void CGameState::ReadToken(CReader& reader, int key)
{
	// Every statement of the save's top level passes these tests, the provinces' too, in this
	// order: a key tested by its text is added to the keywords when it is first tested.
	if (ReadPlayerStatement(reader, key) || ReadCounterStatement(reader, key) || ReadSavedOrderStatement(reader, key) ||
	    ReadWorldStatement(reader, key) || ReadEventAndDiplomacyStatement(reader, key))
		return;
	ReadProvinceOrCountry(reader);
}

// The top level's statements by concern, each group false for a key it does not hold.
// The date, the player's country and the local player's automation.
bool CGameState::ReadPlayerStatement(CReader& reader, int key)
{
	if (key == KW_date)
	{
		CString text;
		if (reader.ReadString(text))
			m_Date.Parse(text);
	}
	else if (key == KW_player)
	{
		// The player's country comes from the controllers, not from the save; the save's
		// is kept for whoever starts the loaded game to offer.
		CString text;
		if (reader.ReadString(text))
			m_SavedPlayerTag = CCountryDataBase::GetInstance().FindTag(text);
	}
	else if (key == KW_ai)
	{
		CList<int> values;
		if (!reader.ReadIntList(values) || m_KeepAutomation)
			return true;
		std::vector<int> settings(CHuman::SETTING_COUNT, 0);
		size_t slot = 0;
		for (int value : values)
			if (slot < settings.size())
				settings[slot++] = value;
		CHuman& local = MutableLocalPlayer();
		for (int index = 0; index < CHuman::SETTING_COUNT; ++index)
			local.SetSetting(index, settings[static_cast<size_t>(index)]);
		local.SetAutomationPreset(settings[5]);
	}
	else if (key == KW_automate_trade)
	{
		bool value = false;
		if (reader.ReadBool(value) && !m_KeepAutomation)
			MutableLocalPlayer().SetAutomateTrade(value);
	}
	else if (key == KW_automate_sliders || key == KW_automate_tech_sliders)
	{
		int value = 0;
		if (!reader.ReadInt(value) || m_KeepAutomation)
			return true;
		if (key == KW_automate_sliders)
			MutableLocalPlayer().SetAutomateSliders(value);
		else
			MutableLocalPlayer().SetAutomateTechSliders(value);
	}
	else if (key == KW_controller)
	{
		CList<int> values;
		if (!reader.ReadIntList(values))
			return true;
		std::vector<int> settings;
		for (int value : values)
			settings.push_back(value);
		MutableLocalPlayer().ReplaceSettings(settings);
	}
	else
		return false;
	return true;
}

// The id counters, the yes-men switch and the game random.
bool CGameState::ReadCounterStatement(CReader& reader, int key)
{
	if (key == KW_rebel)
		ReadCounter(reader, "rebel", m_RebelFactionCounter);
	else if (key == KW_convoy)
		ReadCounter(reader, "convoy", m_ConvoyCounter);
	else if (key == KW_theatre)
		ReadCounter(reader, "theatre", m_TheatreCounter);
	else if (key == KW_unit)
		ReadCounter(reader, "unit", m_SubUnitCounter);
	else if (key == KW_yesmen)
	{
		CString text;
		if (reader.ReadString(text))
			m_YesMenCountry = CCountryDataBase::GetInstance().FindTag(text);
	}
	else if (key == KW_leader)
	{
		// Leaders already known keep their ids: the counter never falls below them.
		int counter = GetLeaderCounter();
		if (ReadCounter(reader, "leader", counter) && static_cast<unsigned>(counter) > GetLeaderIdCounter())
			SetLeaderIdCounter(static_cast<unsigned>(counter));
	}
	else if (key == KW_seed)
	{
		int seed = 0;
		if (reader.ReadInt(seed))
		{
			SetGameRandomSeed(seed);
			SetGameRandomCount(0);
			RestoreGameRandom();
		}
	}
	else if (reader.IsKey(key, "draws"))
	{
		// After "seed": the generator is moved on by the draws the saving game had made.
		CString text;
		if (!reader.ReadString(text))
			return true;
		const std::string digits = text.GetStdString();
		if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
		{
			LOG_STREAM(LOG_ERROR) << "Bad draw count '" << text << "' in " << reader.GetFileName() << ":"
			                      << reader.GetLineNumber() << ": the game random starts from its seed\n";
			return true;
		}
		SetGameRandomCount(std::stoll(digits));
		RestoreGameRandom();
	}
	else if (reader.IsKey(key, "ai_seed"))
	{
		CString text;
		if (reader.ReadString(text))
			m_AIRandom.Seed(static_cast<int>(std::atol(text.GetCharPtr())));
	}
	else
		return false;
	return true;
}

// The orders a rebuild would not give again (owner areas, area supply, province units), the
// computer players and this machine's id counter.
bool CGameState::ReadSavedOrderStatement(CReader& reader, int key)
{
	if (reader.IsKey(key, "owner_areas"))
	{
		// Kept until the areas are built from the controllers (EnterGame).
		ForgetSavedOwnerAreaOrder();
		COwnerAreasBlock block;
		reader.ReadObject(block);
	}
	else if (reader.IsKey(key, "area_supply"))
	{
		// Kept until the areas and their groups are built (EnterGame).
		ForgetSavedAreaSupply();
		CAreaSupplyBlock block;
		reader.ReadObject(block);
	}
	else if (reader.IsKey(key, "province_units"))
	{
		// Kept until every unit is read.
		ForgetSavedProvinceUnitOrder();
		CProvinceUnitsBlock block;
		reader.ReadObject(block);
	}
	else if (reader.IsKey(key, "computer_players"))
	{
		// Kept until the computer players are made (StartAI); their generator goes on
		// at once from where the saving game's stood.
		m_pComputerPlayers->Read(reader);
		RestoreAIRandom();
		// The counter only goes up, and only this machine's.
		const CID counter = m_pComputerPlayers->GetSavedIdCounter();
		if (IsIdRegistryInitialised() && counter.type == CID::RUN_TIME_TYPE_BASE + GetIdRegistryMachine() &&
		    counter.id > GetIdCounter())
			RestoreIdCounter(counter);
	}
	else if (key == KW_id)
	{
		CID id;
		// Only this machine's own counter is restored; ids of other machines are theirs.
		if (reader.ReadId(id) && id.id >= 0 && IsIdRegistryInitialised() &&
		    id.type == CID::RUN_TIME_TYPE_BASE + GetIdRegistryMachine())
			RestoreIdCounter(id);
	}
	else
		return false;
	return true;
}

// The world's blocks: flags, gameplay settings, victory conditions, rebel factions, weather,
// combats, statistics, the last battles, the sunk ships.
bool CGameState::ReadWorldStatement(CReader& reader, int key)
{
	if (key == KW_flags)
		reader.ReadObject(m_GlobalFlags);
	else if (key == KW_gameplaysettings)
		reader.ReadObject(m_GamePlay);
	else if (key == KW_victory_conditions)
	{
		m_pVictory->ClearGameFlags();
		reader.ReadObject(*m_pVictory);
	}
	else if (key == KW_rebel_faction)
	{
		auto faction = std::make_unique<CRebelFaction>();
		reader.ReadObject(*faction);
		// A faction cannot work without its type (its reader named an unknown one): it
		// is dropped, and what its lists name stays as it is.
		if (faction->GetType() == nullptr)
			faction->Abandon();
		else
			m_RebelFactions.push_back(std::move(faction));
	}
	else if (key == KW_weather)
	{
		// The fronts of the save replace the ones of the game being left.
		m_pWeather->ClearFronts();
		// Front provinces are ids of this state's province table, for this block only.
		struct SReadScope
		{
			explicit SReadScope(const std::vector<CProvince*>* provinces) { CWeatherFront::SetReadProvinces(provinces); }
			~SReadScope() { CWeatherFront::SetReadProvinces(nullptr); }
		} scope(&m_Provinces);
		reader.ReadObject(*m_pWeather);
	}
	else if (key == KW_combat)
	{
		m_pCombat->Clear();
		reader.ReadObject(*m_pCombat);
	}
	else if (key == KW_income_statistics || key == KW_nation_size_statistics || key == KW_inflation_statistics)
	{
		CGraphStatistics& statistics =
		    key == KW_income_statistics ? *m_pIncome : key == KW_nation_size_statistics ? *m_pNationSize : *m_pInflation;
		statistics.Clear();
		reader.ReadObject(statistics);
	}
	else if (key == LastBattleLossesKey())
	{
		CList<int> values;
		if (reader.ReadIntList(values))
		{
			size_t at = 0;
			for (int value : values)
			{
				if (at >= 6)
					break;
				m_LastBattles[at / 2 + 1][at % 2] = value;
				++at;
			}
		}
	}
	else if (key == KW_sunk_ships)
	{
		CSunkShipsBlock block(m_SunkShips);
		reader.ReadObject(block);
	}
	else
		return false;
	return true;
}

// The events fired, waiting and unanswered, the allied objectives, the diplomatic register,
// the factions and the wars.
bool CGameState::ReadEventAndDiplomacyStatement(CReader& reader, int key)
{
	if (key == KW_fired_events)
	{
		CFiredEventsBlock block(m_FiredEvents);
		reader.ReadObject(block);
	}
	else if (reader.IsKey(key, "event_candidates"))
		reader.ReadObject(CEventManager::GetInstance().GetCandidatesBlock());
	else if (reader.IsKey(key, "unanswered_events"))
		reader.ReadObject(CEventManager::GetInstance().GetUnansweredBlock());
	else if (key == KW_allied_objectives)
		ReadAlliedObjectives(reader);
	else if (key == KW_diplomacy)
	{
		m_pDiplomacy->Clear();
		reader.ReadObject(*m_pDiplomacy);
	}
	else if (key == KW_faction)
	{
		CFactionsBlock block;
		reader.ReadObject(block);
	}
	else if (key == KW_active_war || key == KW_previous_war)
	{
		// Listed before it is read, so that its name counts among the game's wars.
		CWar* war = new CWar();
		std::vector<CWar*>& wars =
		    key == KW_active_war ? CWarList::GetInstance().GetActiveWars() : CWarList::GetInstance().GetPreviousWars();
		wars.push_back(war);
		reader.ReadObject(*war);
		// Reading joined its sides; the sides of an ended war (or of one with a side
		// emptied) fight together no more.
		if (key == KW_previous_war || !war->IsActive())
			war->RefreshFightingTogether();
	}
	else
		return false;
	return true;
}

// A province by its number or a country by its tag.
void CGameState::ReadProvinceOrCountry(CReader& reader)
{
	const CString text = reader.GetKey().GetString();
	// A province number: digits only (a binary save carries it as a name).
	const std::string digits(text.GetCharPtr());
	const bool number = !digits.empty() && digits.size() < 9 &&
	                    std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
	const int province = number ? std::atoi(digits.c_str()) : 0;
	if (province >= 1 && province < static_cast<int>(m_Provinces.size()) && m_Provinces[static_cast<size_t>(province)])
	{
		reader.ReadObject(*m_Provinces[static_cast<size_t>(province)]);
		return;
	}
	// A country tag: exactly three letters that name a country of this game.
	if (text.GetLength() == 3)
	{
		const int index = CCountryDataBase::GetInstance().FindTag(text).GetIndex();
		if (index >= 1 && index < static_cast<int>(m_Countries.size()) && m_Countries[static_cast<size_t>(index)])
		{
			CCountry& country = *m_Countries[static_cast<size_t>(index)];
			// A relation with a country that holds no land is saved only when it holds
			// something (the rebels' apart, which are never saved without land): one the
			// block leaves out holds nothing, not what the country file gives a new game.
			const CCountryDataBase& database = CCountryDataBase::GetInstance();
			for (int other = 0; other < database.GetCount(); ++other)
			{
				const CCountryTag tag = database.GetTag(other);
				if (!tag.IsNull() && !tag.IsRebel())
					if (CDiplomacyStatus* relation = country.GetRelation(other))
						relation->ClearValues();
			}
			reader.ReadObject(country);
			return;
		}
	}
	// Keys naming nothing known are skipped whole.
	reader.SkipBlock();
}

void CGameState::SetLastBattle(int kind, int winnerLosses, int loserLosses)
{
	if (kind >= 1 && kind <= 3)
		m_LastBattles[static_cast<size_t>(kind)] = {winnerLosses, loserLosses};
}

int CGameState::GetLastBattleWinnerLosses(int kind) const
{
	return kind >= 1 && kind <= 3 ? m_LastBattles[static_cast<size_t>(kind)][0] : 0;
}

int CGameState::GetLastBattleLoserLosses(int kind) const
{
	return kind >= 1 && kind <= 3 ? m_LastBattles[static_cast<size_t>(kind)][1] : 0;
}

void CGameState::AddRebelFaction(CRebelFaction* faction)
{
	m_RebelFactions.emplace_back(faction);
}

CFaction& CGameState::FindFaction(const CString& name) const
{
	for (CFaction* faction : m_Factions)
		if (faction && faction->GetName() == name)
			return *faction;
	return GetNullFaction();
}

void CGameState::HourlyUpdate()
{
	CProfileSample sample("CGameState::HourlyUpdate");
	m_CurrentHourOfDay = m_Date.GetHourOfDay();
	m_CurrentMonth = m_Date.GetMonthOfYear();
	if (!m_pWorld)
		return;
	if (m_SupplyDistancesDirty)
		RecalculateSupplyDistances();

	double start = GetClockTime();
	m_pWorld->WeatherHourlyUpdate();
	m_WeatherSeconds += GetClockTime() - start;

	// Every faction's progress counts this hour's points only (the list, not the copy
	// taken at start-up: the factions are the databases' of this game).
	// The provinces' hour sums their points again for the progress percentages.
	CFactionList::GetInstance().StartHour();
	UpdateConvoyAreas();

	start = GetClockTime();
	const int countries = m_pWorld->GetCountrySlotCount();
	for (int country = 0; country < countries; ++country)
		m_pWorld->CountryHourlyUpdate(country);
	m_CountrySeconds += GetClockTime() - start;

	start = GetClockTime();
	m_pWorld->ProvincesHourlyUpdate();
	m_ProvinceSeconds += GetClockTime() - start;

	start = GetClockTime();
	m_pCombat->HourlyUpdate(m_pIdler);
	m_CombatSeconds += GetClockTime() - start;

	UpdateConvoyAreas();

	if (m_Tutorial)
	{
		AcceptTutorialProposals();
		return;
	}
	// Every AI whose country holds land works this hour; the clock waits for them.
	m_pComputerPlayers->QueueWorking([this](int countryIndex) { return m_pWorld->CountryExists(countryIndex); });
}

void CGameState::AcceptTutorialProposals()
{
	// The tutorial's computer countries take whatever the player proposes, at once.
	CKyvIdler* idler = m_pIdler;
	const CCurrentGameState* current = CCurrentGameState::GetInstance();
	for (size_t index = 1; index < m_Countries.size(); ++index)
	{
		CCountry* country = m_Countries[index];
		if (country == nullptr || current == nullptr || !current->IsAIControlled(static_cast<int>(index)))
			continue;
		CList<CDiplomaticAction*>& pending = country->GetPendingDiplomaticActions();
		if (pending.IsEmpty())
			continue;
		for (CDiplomaticAction* action : pending)
		{
			if (action == nullptr || action->IsHandled() || action->GetType() != CDiplomaticAction::PROPOSE ||
			    !action->NeedsAcceptance() || idler == nullptr)
				continue;
			std::unique_ptr<CDiplomaticAction> answer(action->Clone());
			answer->SetType(CDiplomaticAction::ACCEPT);
			GetGameScreenHooks().PostCommand(*idler, answer->CreateCommand());
		}
		for (CDiplomaticAction* action : pending)
			DeleteDiplomaticAction(action);
		pending.RemoveAll();
	}
}

namespace
{
// The daily order of the supply distribution, sorted in place.
void SortProvinceOrderByDistance(const CSupplyNetwork& network, std::vector<int>& order)
{
	// Farthest first; equal distances by province id. The order comes in by ascending id:
	// then a stable radix sort by the distance alone (its bits flipped for descending
	// order, eight at a time from the lowest) gives that order without comparisons.
	// Otherwise one 64-bit key each (the flipped distance above the id) is sorted.
	thread_local std::vector<int> scratch;
	thread_local std::vector<uint32_t> keys32, keysScratch;
	const size_t count = order.size();
	if (count == 0)
		return;
	bool ascending = true;
	for (size_t index = 1; index < count && ascending; ++index)
		ascending = order[index] > order[index - 1];
	auto flipped = [&network](int id) {
		return ~(static_cast<uint32_t>(network.GetProvince(id).m_Distance) ^ 0x80000000u);
	};
	if (ascending)
	{
		keys32.resize(count);
		keysScratch.resize(count);
		scratch.resize(count);
		for (size_t index = 0; index < count; ++index)
			keys32[index] = flipped(order[index]);
		for (int shift = 0; shift < 32; shift += 8)
		{
			size_t starts[257] = {};
			for (const uint32_t key : keys32)
				++starts[((key >> shift) & 0xffu) + 1];
			if (starts[((keys32[0] >> shift) & 0xffu) + 1] == count)
				continue;  // every key has the same byte here: the pass would change nothing
			for (size_t bucket = 1; bucket <= 256; ++bucket)
				starts[bucket] += starts[bucket - 1];
			for (size_t index = 0; index < count; ++index)
			{
				const size_t to = starts[(keys32[index] >> shift) & 0xffu]++;
				keysScratch[to] = keys32[index];
				scratch[to] = order[index];
			}
			keys32.swap(keysScratch);
			order.swap(scratch);
		}
		return;
	}
	thread_local std::vector<uint64_t> keys;
	keys.resize(count);
	for (size_t index = 0; index < count; ++index)
	{
		const int id = order[index];
		keys[index] = (static_cast<uint64_t>(flipped(id)) << 32) | (static_cast<uint32_t>(id) ^ 0x80000000u);
	}
	std::sort(keys.begin(), keys.end());
	for (size_t index = 0; index < count; ++index)
		order[index] = static_cast<int>(static_cast<uint32_t>(keys[index]) ^ 0x80000000u);
}
}  // namespace

void CGameState::DailyUpdate()
{
	CProfileSample sample("CGameState::DailyUpdate");
	if (!m_pWorld)
		return;
	m_pDiplomacy->DailyUpdate(m_Date);
	// The game report's first mark of each country: at the start of the game, or on the
	// first day of a loaded game whose save had none.
	for (CCountry* country : m_Countries)
		if (country != nullptr && !country->GetGameRecord().HasMarks())
			country->GetGameRecord().Mark(*country, m_Date.GetYear(), m_Date.GetHourCount());
	const bool arcade = m_GamePlay.m_Arcade != 0;
	if (!arcade)
	{
		if (m_SupplyDistancesDirty)
			RecalculateSupplyDistances();
		RefillProvinceOrder();
		// Farthest first; equal distances by province id, so that every machine
		// distributes in the same order.
		const CSupplyNetwork& network = *m_pSupply;
		SortProvinceOrderByDistance(network, m_ProvinceOrder);
		if (!m_ProvinceOrder.empty())
		{
			const int farthest = m_ProvinceOrder.front();
			m_LargestSupplyDistance = network.GetProvince(farthest).m_Distance;
			if (m_LargestSupplyDistance > CSupplyNetwork::LARGEST_DISTANCE_CAP)
			{
				m_LargestSupplyDistance = CSupplyNetwork::LARGEST_DISTANCE_CAP;
				m_pWorld->FindSupplyRoot(farthest);
				m_SupplyDistancesDirty = true;
			}
		}
	}

	const int countries = m_pWorld->GetCountrySlotCount();
	for (int country = 0; country < countries; ++country)
	{
		m_pSupply->ClearDailyPools(country);
		m_pWorld->ClearDailyPools(country);
	}

	if (!arcade)
	{
		const int provinces = m_pSupply->GetProvinceSlots();
		thread_local std::vector<CFixedPoint> throughput, supplyNeed, fuelNeed, consumption;
		throughput.resize(static_cast<size_t>(provinces));
		supplyNeed.resize(static_cast<size_t>(provinces));
		fuelNeed.resize(static_cast<size_t>(provinces));
		consumption.resize(static_cast<size_t>(provinces));
		// The needs walk every army's sub-units and their types, province after province,
		// and read nothing else of them: each stage of that memory is asked for two
		// provinces before the next one reads it.
		const int stages = m_pWorld->GetSupplyNeedStages();
		for (int id = 0; id < provinces; ++id)
		{
			for (int stage = 0; stage < stages; ++stage)
				m_pWorld->PrefetchSupplyNeeds(id + 2 * (stages - stage), stage);
			const auto index = static_cast<size_t>(id);
			throughput[index] = m_pWorld->GetSupplyThroughput(id);
			m_pWorld->GetSupplyNeeds(id, supplyNeed[index], fuelNeed[index]);
			consumption[index] = m_pWorld->GetSupplyConsumption(id);
		}
		DistributeSupplies(throughput, fuelNeed, supplyNeed, consumption);
	}

	for (int country = 0; country < countries; ++country)
		m_pWorld->ClearDistributionPools(country);
	UpdateConvoyAreas();
	for (int country = 0; country < countries; ++country)
		m_pWorld->CountryDailyUpdate(country);
	const int provinces = m_pWorld->GetProvinceSlotCount();
	{
		// Each province's garrison is read by the provinces near it too.
		const CProvince::CPresencePass presence;
		for (int province = 0; province < provinces; ++province)
			m_pWorld->ProvinceDailyUpdate(province);
	}

	for (size_t i = 0; i < m_RebelFactions.size();)
	{
		m_RebelFactions[i]->DailyUpdate();
		if (m_RebelFactions[i]->IsFinished())
		{
			// Out of the list before it goes: its end hands provinces back, which asks
			// the list for the factions still present.
			std::unique_ptr<CRebelFaction> finished = std::move(m_RebelFactions[i]);
			m_RebelFactions.erase(m_RebelFactions.begin() + static_cast<std::ptrdiff_t>(i));
		}
		else
			++i;
	}
	if (!m_Tutorial)
		CEventManager::GetInstance().DailyUpdate();
	RecalculateIntel();
	m_pVictory->DailyUpdate(m_Date);
}

void CGameState::MonthlyUpdate()
{
	CProfileSample sample("CGameState::MonthlyUpdate");
	if (!m_pWorld)
		return;
	CountBuildings();
	const int provinces = m_pWorld->GetProvinceSlotCount();
	for (int province = 1; province < provinces; ++province)
		m_pWorld->ProvinceMonthlyUpdate(province);
	const int countries = m_pWorld->GetCountrySlotCount();
	for (int country = 1; country < countries; ++country)
		m_pWorld->CountryMonthlyUpdate(country);
	if (!m_Tutorial)
		CEventManager::GetInstance().MonthlyUpdate();
	for (const std::unique_ptr<CRebelFaction>& faction : m_RebelFactions)
		faction->MonthlyUpdate();
}

void CGameState::YearlyUpdate()
{
	if (m_pWorld)
	{
		// The game report's mark of the year that begins, before the year's routines.
		for (CCountry* country : m_Countries)
			if (country != nullptr)
				country->GetGameRecord().Mark(*country, m_Date.GetYear(), m_Date.GetHourCount());
		const int countries = m_pWorld->GetCountrySlotCount();
		for (int country = 1; country < countries; ++country)
			m_pWorld->CountryYearlyUpdate(country);
		// One nation-size point per country of the list (index 0 is the empty country):
		// the calendar year and the provinces it owns, 0 for none.
		const int year = m_Date.GetYear();
		for (int country = 1; country < countries; ++country)
			m_pNationSize->AddSample(m_pWorld->GetCountryTagText(country), m_pWorld->GetNumberOfOwnedProvinces(country), year);
	}
	++m_YearCounter;
}

void CGameState::UpdateConvoyAreas()
{
	if (m_pWorld)
		m_pWorld->UpdateConvoyAreas();
}

void CGameState::CountBuildings()
{
	if (m_pWorld)
		m_pWorld->CountBuildings();
}

void CGameState::RecalculateAll()
{
	if (m_pWorld)
		for (int country = 0; country < m_pWorld->GetCountrySlotCount(); ++country)
			m_pWorld->RecalculateCountry(country);
	RecalculateIntel();
}

// ------------------------------------------------------------------------------------
// CCurrentGameState

namespace
{
// Units, the rebels, the event passes, history and the battles reach the game state through
// their environments; the adapters ask the current game state on every call, so they are
// installed once, before any game is made.
[[maybe_unused]] const bool g_UnitEnvironmentInstalled = (SetUnitEnvironment(&GetGameStateUnitEnvironment()), true);
// The countries read the game state's date, countries and player through their hooks.
[[maybe_unused]] const bool g_CountryGameHooksInstalled =
    (TInstalled<CCountryGameHooks>::Set(&GetGameStateCountryHooks()), true);
[[maybe_unused]] const bool g_PoliticsEnvironmentInstalled =
    (SetPoliticsEnvironment(&GetGameStatePoliticsEnvironment()), true);
[[maybe_unused]] const bool g_EventEnvironmentInstalled = (SetEventEnvironment(&GetGameStateEventEnvironment()), true);
[[maybe_unused]] const bool g_HistoryEnvironmentInstalled =
    (SetHistoryEnvironment(&GetGameStateHistoryEnvironment()), true);
[[maybe_unused]] const bool g_CombatEnvironmentInstalled =
    (SetCombatEnvironment(&GetGameStateCombatEnvironment()), true);
// The map asks about the countries that hold its provinces the same way.
[[maybe_unused]] const bool g_MapEnvironmentInstalled = (SetMapEnvironment(&GetGameStateMapEnvironment()), true);
// So do the diplomatic actions and commands about the players, the screen and the licences;
// the kinds of action are made by the factory of their own folder.
[[maybe_unused]] const bool g_DiplomaticActionKindsInstalled =
    (SetDiplomaticActionFactory(&GetDiplomaticActionKinds()), true);
[[maybe_unused]] const bool g_DiplomacyEnvironmentInstalled =
    (SetDiplomacyEnvironment(&GetGameStateDiplomacyEnvironment()), true);
// The conditions and the scopes likewise, and the effects.
[[maybe_unused]] const bool g_TriggerEnvironmentInstalled =
    (SetTriggerEnvironment(&GetGameStateTriggerEnvironment()), true);
[[maybe_unused]] const bool g_EffectEnvironmentInstalled = (SetEffectEnvironment(&GetGameStateEffectEnvironment()), true);
// And the messages.
[[maybe_unused]] const bool g_MessageEnvironmentInstalled =
    (SetMessageEnvironment(&GetGameStateMessageEnvironment()), true);
}  // namespace

void CCurrentGameState::SetInstance(CCurrentGameState* state)
{
	s_pInstance = state;
	CProvince::SetGameProvinces(state != nullptr ? &state->m_Provinces : nullptr);
	CTriggerEnvironment::SetProvinceTable(state != nullptr ? &state->m_Provinces : nullptr);
}

CCurrentGameState::CCurrentGameState() = default;

CCurrentGameState::~CCurrentGameState()
{
	if (s_pInstance == this)
		SetInstance(nullptr);
}

CCurrentGameState* GetCurrentGameState()
{
	if (CCurrentGameState::s_pInstance == nullptr)
		CCurrentGameState::SetInstance(new CCurrentGameState);
	return CCurrentGameState::s_pInstance;
}

void DestroyCurrentGameState()
{
	delete CCurrentGameState::s_pInstance;
	CCurrentGameState::SetInstance(nullptr);
}

void RefreshUnitCounterTexts()
{
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country)
			for (CUnit* unit : country->GetUnits())
				if (unit)
					unit->RefreshCounterLabel();
}

int CGameState::GetLocalMachineId() const
{
	if (m_pIdler)
		if (const CSession* session = GetGameScreenHooks().GetSession(*m_pIdler))
			return session->GetMachineId();
	return 1;
}

int CCurrentGameState::GetHostMachineId() const
{
	if (m_pIdler)
		if (const CSession* session = GetGameScreenHooks().GetSession(*m_pIdler); session && session->IsAuthority())
			return session->GetMachineId();
	return m_HostMachineId;
}

const CHuman& CGameState::GetLocalPlayer() const
{
	return FindPlayer(GetLocalMachineId());
}

const CHuman& CGameState::FindPlayer(int machineId) const
{
	for (const CHuman& player : m_Players)
		if (player.GetMachineId() == machineId)
			return player;
	return m_DefaultPlayer;
}

CHuman& CGameState::MutableLocalPlayer()
{
	const int machine = GetLocalMachineId();
	for (CHuman& player : m_Players)
		if (player.GetMachineId() == machine)
			return player;
	return m_DefaultPlayer;
}

void CCurrentGameState::AddPlayer(const CHuman& player)
{
	m_Players.push_back(player);
	m_PlayersChanged = true;
}

void CCurrentGameState::RemovePlayer(const CHuman& player)
{
	const auto found = std::find_if(m_Players.begin(), m_Players.end(), [&player](const CHuman& other) {
		return other.GetMachineId() == player.GetMachineId();
	});
	if (found != m_Players.end())
		m_Players.erase(found);
	m_PlayersChanged = true;
}

CHuman* CCurrentGameState::FindPlayerRecord(int machineId)
{
	for (CHuman& player : m_Players)
		if (player.GetMachineId() == machineId)
			return &player;
	return nullptr;
}

void CCurrentGameState::DropMachine(int machineId)
{
	for (CHuman& player : m_Players)
		if (player.GetMachineId() == machineId)
			player.SetMachineId(-1);
}

bool CCurrentGameState::TakePlayersChanged()
{
	const bool changed = m_PlayersChanged;
	m_PlayersChanged = false;
	return changed;
}

void CCurrentGameState::SetCountryController(CCountryTag tag, int value)
{
	const int index = tag.GetIndex();
	if (index < 0)
		return;
	if (index >= static_cast<int>(m_Controllers.size()))
		m_Controllers.resize(static_cast<size_t>(index) + 1, 0);
	m_Controllers[static_cast<size_t>(index)] = value;
	m_PlayersChanged = true;
	if (value == 1)
	{
		m_PlayerTag = tag;
		++m_PlayerTagWrites;
	}
}

bool CCurrentGameState::IsAIControlled(int countryIndex) const
{
	if (countryIndex < 0 || countryIndex >= static_cast<int>(m_Controllers.size()))
		return true;
	return m_Controllers[static_cast<size_t>(countryIndex)] == 0;
}

void CCurrentGameState::ClearControllers()
{
	m_Players.clear();
	std::fill(m_Controllers.begin(), m_Controllers.end(), 0);
	m_PlayerTag = CCountryTag();
	++m_PlayerTagWrites;
}

void CCurrentGameState::SetCountries(const std::vector<CCountry*>& countries)
{
	m_Countries = countries;
	m_UnitListMarks.clear();
	m_Controllers.assign(countries.size(), 0);
	ResizeObjectiveTables();
	m_pSupply->Resize(m_pSupply->GetProvinceSlots(), static_cast<int>(countries.size()));
}

void CCurrentGameState::SetProvinces(const std::vector<CProvince*>& provinces)
{
	m_Provinces = provinces;
	OnProvincesLoaded();
	ResizeObjectiveTables();
	m_pSupply->Resize(static_cast<int>(provinces.size()), static_cast<int>(m_Countries.size()));
	RefillProvinceOrder();
}

void CCurrentGameState::OnProvincesLoaded()
{
	for (CProvince* province : m_Provinces)
		if (province)
			province->FinishRead();
}

void CCurrentGameState::SetLedgerColumn(int index, const CString& text, bool shown)
{
	if (index < 0 || index >= LEDGER_COLUMNS)
		return;
	m_LedgerTexts[static_cast<size_t>(index)] = text;
	m_LedgerShown[static_cast<size_t>(index)] = shown ? 1 : 0;
}

bool CCurrentGameState::IsLedgerColumnShown(int index) const
{
	return index >= 0 && index < LEDGER_COLUMNS && m_LedgerShown[static_cast<size_t>(index)] == 1;
}

void CCurrentGameState::Reset()
{
	// 1. The clock and the flags of a game in progress.
	m_ClockTime = 0.0f;
	m_SupplyDistancesDirty = false;
	m_LoadedFromSave = false;
	m_OutOfSyncShown = false;
	m_FirstMultiplayerFrameRun = false;
	m_Speed = 0;
	// 2. Rebel factions, each out of the list before it goes (see DailyUpdate).
	while (!m_RebelFactions.empty())
	{
		std::unique_ptr<CRebelFaction> last = std::move(m_RebelFactions.back());
		m_RebelFactions.pop_back();
	}
	m_pWeather->Clear();
	// Combats go before the units they name; the last battles' figures with them.
	m_pCombat->Clear();
	m_LastBattles = {};
	// 3, 4, 6. Provinces, countries (their units with them, each unit taking its
	// sub-units), provinces again.
	m_Resetting = true;
	m_VisibilityInputs = {};
	for (CProvince* province : m_Provinces)
		if (province)
			province->Reset();
	for (CCountry* country : m_Countries)
		if (country)
			country->Reset();
	m_Resetting = false;
	// 5. Sunk ships.
	m_SunkShips.clear();
	for (CProvince* province : m_Provinces)
		if (province)
			province->Reset();
	// The wars, which the statuses just reset no longer point at.
	CWarList::GetInstance().Clear();
	// 7-10. Diplomatic history and proposals, flags, intel refreshes.
	m_pDiplomacy->ClearHistory();
	m_pDiplomacy->Clear();
	m_GlobalFlags.RemoveAll();
	m_IntelRefresh.clear();
	// 11. What is left of the shared unit and sub-unit ids: units were deleted through
	// their countries, and every unit deletes its own sub-units, so only loose objects
	// remain; a unit still registered goes whole, a sub-unit alone.
	DeleteLooseUnitObjects();
	// 13. AIs and their queue.
	m_DeletingUnit = false;
	for (CCountry* country : m_Countries)
		if (country)
			country->SetAI(nullptr);
	m_pComputerPlayers->Clear();
	// 14. Statistics, faction accumulators, fired events.
	m_pIncome->Clear();
	m_pNationSize->Clear();
	m_pInflation->Clear();
	for (CFaction* faction : m_Factions)
		if (faction)
			faction->SetHourlyAccumulator(CFixedPoint());
	m_FiredEvents.clear();
	// The firings waiting for an answer belong to the game that fired them.
	CEventManager::GetInstance().ClearUnanswered();
	// 15. The objective tables, sized to the countries and empty.
	ResizeObjectiveTables();
	RefreshAllObjectiveMarkers();
	// The rest of a game that the next one must not inherit.
	m_PendingDeletions.clear();
	m_UnitListMarks.clear();
	m_LostInBattle.clear();
	m_TickDrawCount = 0;
	m_TickSeed = 0;
	m_YearCounter = 0;
}

bool CGameState::ReadTopLevel(CReader& reader)
{
	bool complete = false;
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE))
		{
			reader.GetLexer().ReadToken();
			complete = true;
			break;
		}
		if (next.Is(TOKEN_END_OF_FILE) || !reader.ReadNext())
			break;
		ReadToken(reader, reader.GetKey().GetId());
	}
	if (!reader.IsOk())
	{
		LOG_STREAM(LOG_ERROR) << "Error: \"" << reader.GetErrorText() << "\" in file: \"" << reader.GetFileName()
		                      << "\".\n";
		reader.ClearErrors();
	}
	return complete;
}

namespace
{
void ResolveSavedParents(const std::vector<CCountry*>& countries)
{
	// Every unit has been read, so every "parent" a transported army names can be found.
	// Countries in index order, each list in its order: the same on every machine.
	for (CCountry* country : countries)
		if (country != nullptr)
			for (CUnit* unit : country->GetUnits())
				if (unit != nullptr)
					unit->ResolveSavedParent();
}
}  // namespace

void CCurrentGameState::SetIdler(CKyvIdler* idler)
{
	m_pIdler = idler;
	for (CCountry* country : m_Countries)
		if (country != nullptr)
			country->SetIdler(idler);
}

bool CCurrentGameState::LoadGame(CReader& reader)
{
	// The reset stamps the provinces with the current date; the game being left must not
	// lend its date to the loaded one, so the load starts from the null date as a fresh
	// start does (the save's "date" follows).
	m_Date = CKyvDate();
	// The in-game flag is the screens' business: the game is left (LeaveGame) before a
	// save is read and entered after it; the load itself leaves the flag as it stands.
	Reset();
	CHistoryManager::GetInstance().Clear();
	CGameState::ResetIdCounters();
	// Ids the save does not set count as in a program that played no game before.
	StartGameIdCounter();
	m_LoadedFromSave = true;
	m_SavedPlayerTag = CCountryTag();
	// The save's candidate events replace the game's; a save without them has none.
	CEventManager::GetInstance().ClearCandidates();
	ForgetSavedOwnerAreaOrder();
	ForgetSavedAreaSupply();
	ForgetSavedProvinceUnitOrder();
	SetIdler(m_pIdler);
	CString failure;
	try
	{
		// Every save ends with the "}" line of its top level: a save without it was cut
		// short, and what it lacks cannot be told.
		if (!ReadTopLevel(reader))
			failure = reader.GetFileName() + ": the save ends before its last line";
	}
	catch (const CFileException& error)
	{
		failure = "File exception: " + error.GetMessage();
	}
	if (failure.IsEmpty())
	{
		ResolveSavedParents(m_Countries);
		for (CCountry* country : m_Countries)
			if (country != nullptr)
			{
				country->ApplySavedUnitOrder();
				country->ApplySavedUsedNames();
			}
		// The lent lists follow their holders' unit lists, now in their saved order.
		for (CCountry* country : m_Countries)
			if (country != nullptr)
				country->ApplySavedLentOrder();
		ApplySavedProvinceUnitOrder();
		// The sub-units and the officers they need are counted every hour after the units'
		// step: counted now from the loaded units, and the officers needed then set back to
		// the save's count (older saves have none and keep the count), so that the first
		// hour's organisation sees the officer ratio that the game which saved saw.
		for (CCountry* country : m_Countries)
			if (country != nullptr)
			{
				country->RecountUnits();
				country->TakeUpSavedOfficersNeeded();
			}
		return true;
	}
	// No half-read game may be played: the state goes back to an empty one.
	LOG_STREAM(LOG_ERROR) << "Failed to load save file " << failure << "\n";
	Reset();
	CGameState::ResetIdCounters();
	m_LoadedFromSave = false;
	m_SavedPlayerTag = CCountryTag();
	return false;
}

bool CCurrentGameState::LoadGameFile(const CString& path)
{
	try
	{
		CReader reader(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
		return LoadGame(reader);
	}
	catch (const CFileException& error)
	{
		LOG_STREAM(LOG_ERROR) << "Failed to load save file File exception: " << error.GetMessage() << "\n";
		return false;
	}
}

// ------------------------------------------------------------------------------------
// The clock and the tick

void CCurrentGameState::SetGameSpeed(int index)
{
	m_Speed = std::clamp(index, 0, SPEED_COUNT - 1);
}

void CCurrentGameState::UpdateClock(float seconds)
{
	m_ClockTime += seconds;
	if (m_ClockTime < SECONDS_PER_HOUR[m_Speed])
		return;
	if (GetAIQueueLength() > 0)
		return;
	CSession* session = m_pIdler ? GetGameScreenHooks().GetSession(*m_pIdler) : nullptr;
	if (!session || !session->IsAuthority())
		return;
	m_ClockTime = 0.0f;
	GetGameCommandHooks().PostHourlyTick(*session, m_TickSeed, m_TickDrawCount);
}

void CCurrentGameState::RunAIQueue(CClock* slice)
{
	m_pComputerPlayers->RunQueue(slice, AI_SLICE_SECONDS);
}

void CCurrentGameState::StoreRandomState()
{
	m_TickSeed = GetGameRandomSeed();
	m_TickDrawCount = GetGameRandomCount();
}

void CCurrentGameState::UpdateUnitVisibility()
{
	const int player = m_PlayerTag.GetIndex();
	CProvince::TrackIntelOf(player);
	FillShownToPlayer(CCountryDataBase::GetInstance().GetCount(), m_VisibilitySharingNow);
	const SVisibilityInputs now{true,
	                            player,
	                            CProvince::GetTrackedIntelChanges(),
	                            CUnit::GetIntelLevelsSetApart(),
	                            CUnit::GetOwnerChanges(),
	                            m_PlayerTagWrites};
	// The units' levels are read from the instance's player.
	if (GetInstance() == this && m_VisibilityInputs == now && m_VisibilitySharing == m_VisibilitySharingNow)
		return;
	CUnit::SVisibilityWalk walk;
	for (CCountry* country : m_Countries)
		if (country != nullptr)
			country->ForEachOwnUnit([&walk](CUnit& unit) { unit.UpdateVisibility(walk); });
	m_VisibilityInputs = now;
	m_VisibilitySharing.swap(m_VisibilitySharingNow);
}

void CCurrentGameState::ExecuteTick(int seed, int64_t drawCount)
{
	const int month = m_Date.GetMonthOfYear();
	const int day = m_Date.GetDayOfMonth();
	const int year = GetYearIndex(m_Date);
	m_Date.AddHours(1);
	// The date is streamed in parts ("1936.1.1.5", as CKyvDate::ToString writes it),
	// which spares the tick a text of its own. Routine progress is one line a day (the
	// day's first hour); with the random log on, the hourly line is part of the trace.
	if (m_Date.GetHourOfDay() == 0 || IsRandomLogEnabled())
		LOG_STREAM(LOG_RANDOM) << "Daily tick on " << m_Date.GetYear() << '.' << m_Date.GetMonthOfYear() + 1 << '.'
		                       << m_Date.GetDayOfMonth() + 1 << '.' << m_Date.GetHourOfDay() << "\n";

	if (drawCount != m_TickDrawCount || seed != m_TickSeed)
	{
		const CString dateText = m_Date.ToString();
		std::ostringstream line;
		line << "Games out of synch: Seed is " << m_TickSeed << ", should be " << seed << " Count is "
		     << m_TickDrawCount << ", should be " << drawCount << " on " << dateText.GetCharPtr();
		LOG_STREAM(LOG_ERROR) << line.str() << "\n";
		LOG_STREAM(LOG_RANDOM) << line.str() << "\n";
		// The host's state. The records compared are those of the previous hour's end,
		// and both machines may have drawn since (commands between the hours, alike on
		// both): this machine goes on where the host's sequence stands after the draws it
		// made itself since its record, so that the two draw the same numbers from here
		// on. A negative count is refused before the command runs.
		const int64_t since = std::max<int64_t>(0, GetGameRandomCount() - m_TickDrawCount);
		SetGameRandomSeed(seed);
		SetGameRandomCount((drawCount < 0 ? 0 : drawCount) + since);
		RestoreGameRandom();
		if (!m_OutOfSyncShown && m_pIdler)
		{
			GetGameScreenHooks().ShowInfoDialog(*m_pIdler, PlayerText::Localise("OOS_TITLE"), PlayerText::Localise("OOS_DESC"));
			if (CSession* session = GetGameScreenHooks().GetSession(*m_pIdler))
				GetGameCommandHooks().PostPause(*session, GetLocalPlayer().GetName());
		}
		m_OutOfSyncShown = true;
	}

	HourlyUpdate();
	// The proposals made to the computer's countries are answered by their foreign
	// ministers, in the AIs' hourly run that follows.
	if (m_Date.GetDayOfMonth() != day)
	{
		DailyUpdate();
		if (m_pIdler)
			GetGameScreenHooks().OnNewDay(*m_pIdler);
		// The world's memory in large pages, the heap's growth of the day with it: the
		// hourly walks over provinces and units wait far less on page-table look-ups.
		AdviseLargePages();
	}
	if (m_Date.GetMonthOfYear() != month)
	{
		MonthlyUpdate();
		if (m_pIdler)
			GetGameScreenHooks().OnNewMonth(*m_pIdler);
	}
	if (GetYearIndex(m_Date) != year)
	{
		YearlyUpdate();
		if (m_pIdler)
			GetGameScreenHooks().OnNewYear(*m_pIdler);
	}

	// The units queued during the tick leave now, when no update walks a unit list.
	while (!m_PendingDeletions.empty())
	{
		const CID id = m_PendingDeletions.front();
		m_PendingDeletions.pop_front();
		if (CUnit* unit = FindUnit(id))
			DeleteUnitChecked(unit, false);
	}

	// The provinces the tick changed raise the levels around them; then every unit's
	// visibility for the local player, country by country; then the list is done.
	UpdateIntel(m_IntelRefresh);
	UpdateUnitVisibility();
	m_IntelRefresh.clear();
	if (m_pIdler)
		GetGameScreenHooks().OnNewHour(*m_pIdler);
	// The record that the next tick is compared with is taken once the whole hour has
	// run: a draw that one machine alone made anywhere in this hour is caught before
	// the next hour draws from a shifted sequence, which would turn it into a lasting
	// difference (other battle rolls) that no repair of the generator undoes.
	StoreRandomState();
}

// ------------------------------------------------------------------------------------
// Id counters and the hour of the tick

CID CGameState::NextReferenceId()
{
	return CID(42, m_ConvoyCounter++);
}

int CGameState::GetLeaderCounter() const
{
	return static_cast<int>(GetLeaderIdCounter());
}

CID CGameState::NextTheatreId()
{
	return CID(45, m_TheatreCounter++);
}

void CGameState::ResetIdCounters()
{
	m_RebelFactionCounter = 1;
	m_SubUnitCounter = 1;
	m_ConvoyCounter = 1;
	m_TheatreCounter = 1;
}

CID NextReferenceId()
{
	return GetCurrentGameState()->NextReferenceId();
}

CID NextTheatreId()
{
	return GetCurrentGameState()->NextTheatreId();
}

void ResetIdCounters()
{
	GetCurrentGameState()->ResetIdCounters();
}

int GetRebelFactionCounter()
{
	return GetCurrentGameState()->GetRebelFactionCounter();
}

void SetRebelFactionCounter(int value)
{
	GetCurrentGameState()->SetRebelFactionCounter(value);
}

int GetSubUnitCounter()
{
	return GetCurrentGameState()->GetSubUnitCounter();
}

void SetSubUnitCounter(int value)
{
	GetCurrentGameState()->SetSubUnitCounter(value);
}

int GetLeaderCounter()
{
	return GetCurrentGameState()->GetLeaderCounter();
}

int GetConvoyCounter()
{
	return GetCurrentGameState()->GetConvoyCounter();
}

int GetTheatreCounter()
{
	return GetCurrentGameState()->GetTheatreCounter();
}

int GetCurrentHourOfDay()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state ? state->GetTickHourOfDay() : 0;
}

int GetCurrentMonth()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state ? state->GetTickMonth() : 0;
}
