#pragma once
// The game state: the root object of one running game. CGameState holds the date, the
// players and the controllers of the countries, the countries and provinces by index,
// the game-wide lists (wars, factions, rebel factions, fired events), the managers
// (diplomacy, combat, victory conditions) and the clock that turns real time into game
// hours. CCurrentGameState is the one live game, reached through GetCurrentGameState.
//
// Countries and provinces belong to the country database and the map; the game state
// keeps pointers to them by index and reaches their values and update hooks through a
// CGameWorld adapter (gamestate/gameworld.h).
//
// Game time advances only by ticks: the host's clock posts a CHourlyTickCommand and every
// machine executes it in the session's order (ExecuteTick), which advances the date by
// one hour, checks the game random generator against the host's and runs the hourly,
// daily, monthly and yearly updates in a fixed order.

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/random.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "defs/flags.h"
#include "files/persistent.h"
#include "gamestate/computerplayers.h"
#include "text/kyvdate.h"

#include <array>
#include <deque>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

class CClock;
class CCombatManager;
class CCountry;
class CDiplomacy;
class CFaction;
class CGameWorld;
class CGraphStatistics;
class CKyvAI;
class CKyvIdler;
class CMap;
class CProvince;
class CRebelFaction;
class CRebelType;
class CSubUnit;
class CUnit;
class CSupplyNetwork;
class CWeatherManager;
class CVictoryConditionManager;
class CWar;

// One human player.
class CHuman
{
public:
	enum AUTOMATIONTYPE
	{
		_DIPLOMACY_ = 0,
		_PRODUCTION_ = 1,
		_TECHNOLOGY_ = 2,
		_POLITICS_ = 3,
		_INTELLIGENCE_ = 4,
	};
	static constexpr int SETTING_COUNT = 7;
	static constexpr int DEFAULT_PRESET = 7;

	CHuman() = default;
	CHuman(const CString& name, int machineId) : m_Name(name), m_MachineId(machineId) {}

	const CString& GetName() const { return m_Name; }
	int GetMachineId() const { return m_MachineId; }
	void SetMachineId(int machineId) { m_MachineId = machineId; }
	CCountryTag GetTag() const { return m_Tag; }
	void SetTag(CCountryTag tag) { m_Tag = tag; }
	// The first player given a country is its primary player.
	bool IsPrimary() const { return m_FirstFlag; }
	void SetPrimary(bool primary) { m_FirstFlag = primary; }

	// The slot's value; 0 for a negative slot, the slot count for a slot beyond it.
	int GetSetting(int slot) const;
	// Stores value when it is 0 or 1 and the slot exists; answers value, except for a
	// negative slot (0) or a slot beyond the vector (the slot count).
	int SetSetting(int slot, int value);
	int GetAutomationPreset() const { return m_Preset; }
	void SetAutomationPreset(int preset) { m_Preset = preset; }
	// Replaces the settings in order, without the 0/1 check; missing values count as 0.
	void ReplaceSettings(const std::vector<int>& values);
	bool GetAutomateTrade() const { return m_AutomateTrade; }
	void SetAutomateTrade(bool value) { m_AutomateTrade = value; }
	int GetAutomateSliders() const { return m_AutomateSliders; }
	void SetAutomateSliders(int value) { m_AutomateSliders = value; }
	int GetAutomateTechSliders() const { return m_AutomateTechSliders; }
	void SetAutomateTechSliders(int value) { m_AutomateTechSliders = value; }
	// Whether dialogs (message dialogs, event windows) are shown to the player; the chat
	// reads the same flag as whether the player receives chat messages. True for a new
	// record.
	bool ShowsDialogs() const { return m_SecondFlag; }
	void SetShowsDialogs(bool shows) { m_SecondFlag = shows; }
	// The machine whose player this player agrees may join its country (-1: none;
	// ANY_MACHINE: anyone's). A guest takes a country that humans play only when all of
	// them agree; an agreement naming the guest is spent when it moves. Not saved: it
	// serves the game's setup, and the command that made it is replayed to a machine that
	// joins later.
	static constexpr int ANY_MACHINE = -2;
	int GetSharingConsent() const { return m_SharingConsent; }
	void SetSharingConsent(int machineId) { m_SharingConsent = machineId; }

private:
	CString m_Name;
	int m_MachineId = -1;
	CCountryTag m_Tag;
	bool m_FirstFlag = false;
	bool m_SecondFlag = true;
	int m_AutomateSliders = 0;
	int m_AutomateTechSliders = 0;
	bool m_AutomateTrade = false;
	std::vector<int> m_Settings = std::vector<int>(SETTING_COUNT, 0);
	int m_Preset = DEFAULT_PRESET;
	int m_SharingConsent = -1;
};

// Difficulty (0..4) and the arcade option (1: no daily supply computation). Written as
// one "setgameplayoptions" statement holding the two numbers.
class CGamePlaySettings : public CPersistent
{
public:
	void Write(CWriter& writer) const override;
	// The first value is the difficulty; a second, when there is one, the arcade option.
	void ReadToken(CReader& reader, int key) override;

	int m_Difficulty = 2;
	int m_Arcade = 0;
};
using SGamePlaySettings = CGamePlaySettings;

// One record of an allied-objective table: a province and the countries listed for it
// (requesters in the asked-of table, asked countries in the asked-by table), in the
// order they were added. A record never has an empty list.
struct SObjectiveRecord
{
	int m_Province = 0;
	std::vector<int> m_Countries;
	bool operator==(const SObjectiveRecord&) const = default;
};
using CObjectiveEntry = std::vector<SObjectiveRecord>;

// The marker of an objective province for the local player: the flag it shows and its
// state (2 asked only, 3 asked and asking, 0 asking one country, 1 asking two or more).
struct SObjectiveMarker
{
	bool m_Shown = false;
	int m_FlagCountry = 0;  // the index of the country whose flag the marker shows
	int m_State = 0;
	bool operator==(const SObjectiveMarker&) const = default;
};

class CGameState : public CPersistent
{
public:
	// Real seconds per game hour by speed index.
	static constexpr int SPEED_COUNT = 5;
	static constexpr float SECONDS_PER_HOUR[SPEED_COUNT] = {5.0f, 2.0f, 1.0f, 0.5f, 0.0001f};
	static constexpr int LEDGER_COLUMNS = 24;
	// A slice of AI work per frame, in seconds.
	static constexpr double AI_SLICE_SECONDS = 0.02;

	CGameState();
	~CGameState() override;
	CGameState(const CGameState&) = delete;
	CGameState& operator=(const CGameState&) = delete;

	// The top level of a save game: date, player, the local player's automation (in a
	// game for one), the id counters, flags, gameplay settings, run-time id maxima,
	// rebel factions, fired events, every province by id and every country by tag, the
	// allied objectives and the diplomatic register ("diplomacy", when it holds
	// anything), the factions and then the wars ("active_war", "previous_war"); the
	// combats, statistics and last battles follow.
	void Write(CWriter& writer) const override;
	// One top-level statement. Province numbers and country tags are checked against
	// the game's lists; a key that names nothing known is skipped with its block.
	void ReadToken(CReader& reader, int key) override;
	virtual int GetCountryCount() const { return static_cast<int>(m_Countries.size()); }

	// The updates, in the order of the tick.
	void HourlyUpdate();
	// The tutorial's hour: the computer's countries accept every pending proposal.
	void AcceptTutorialProposals();
	void DailyUpdate();
	void MonthlyUpdate();
	void YearlyUpdate();

	// Supply network.
	// The root of a province's network: the province's supply source, 0 for none.
	int GetSupplyRoot(int province) const;
	void RecalculateSupplyDistances();
	void SpreadSupplyDistance(int root, int start, int startDistance);
	void DistributeSupplies(const std::vector<CFixedPoint>& throughput, const std::vector<CFixedPoint>& fuelNeed,
	                        const std::vector<CFixedPoint>& supplyNeed, const std::vector<CFixedPoint>& consumption);
	void RefillProvinceOrder();
	void SetSupplyDistancesDirty() { m_SupplyDistancesDirty = true; }
	bool AreSupplyDistancesDirty() const { return m_SupplyDistancesDirty; }
	int GetLargestSupplyDistance() const { return m_LargestSupplyDistance; }
	const std::vector<int>& GetProvinceOrder() const { return m_ProvinceOrder; }
	// The order DistributeSupplies walks, as the daily sort would leave it.
	void SetProvinceOrder(const std::vector<int>& order) { m_ProvinceOrder = order; }
	CSupplyNetwork& GetSupplyNetwork() { return *m_pSupply; }
	// The fronts and the global hourly weather step; saved in the "weather" block.
	CWeatherManager& GetWeatherManager() { return *m_pWeather; }

	void UpdateConvoyAreas();
	void CountBuildings();
	// Intel levels (fog of war). The full recomputation: every province's levels from
	// its controller, its neighbours, the units in it and the listening countries' radar
	// (every level 9 while the fog of war is off). Runs daily, when a game is entered and
	// when the refresh list asks for it.
	void RecalculateIntel();
	// The end-of-tick update of the provinces listed (in order, up to a negative entry):
	// their controllers, neighbours and units raise levels, nothing is taken back; a list
	// that starts with -1 asks for the full recomputation instead.
	void UpdateIntel(const std::vector<int>& list);
	// Every unit's visibility for the local player, for every country that exists.
	void UpdateUnitIntel();
	// Whether what country a sees is shown to b: the same country, the same faction (not
	// the null faction), or a's relation toward b holds an alliance.
	bool SharesIntel(const CCountryTag& a, const CCountryTag& b) const;
	// Per country index below countries: 1 where what it sees is shown to the local
	// player (SharesIntel), else 0; all 0 without a player.
	void FillShownToPlayer(int countries, std::vector<uint8_t>& shownTo) const;
	const std::vector<int>& GetIntelRefresh() const { return m_IntelRefresh; }
	void RecalculateAll();

	const CKyvDate& GetCurrentDate() const { return m_Date; }
	void SetCurrentDate(const CKyvDate& date) { m_Date = date; }

	CGameWorld* GetWorld() const { return m_pWorld; }
	// Not owned; null ends every update at once.
	void SetWorld(CGameWorld* world) { m_pWorld = world; }

	// Null for an id outside the table (negative ones too: they wrap to large sizes).
	CProvince* GetProvince(int id) const
	{
		return static_cast<size_t>(id) < m_Provinces.size() ? m_Provinces[static_cast<size_t>(id)] : nullptr;
	}
	int GetProvinceSlotCount() const { return static_cast<int>(m_Provinces.size()); }
	const std::vector<CCountry*>& GetCountries() const { return m_Countries; }

	// This machine's number: the idler's session's, else 1.
	int GetLocalMachineId() const;
	// The first player record of this machine; the default record when there is none.
	const CHuman& GetLocalPlayer() const;
	// The same record to change: the player's own screen choices (the automation settings),
	// which are written without a command.
	CHuman& GetLocalPlayerSettings() { return MutableLocalPlayer(); }
	const CHuman& FindPlayer(int machineId) const;

	// Allied objectives. The asked-of entry of a country lists, per province, the
	// countries that asked it; the asked-by entry of a requester lists, per province,
	// the countries it asked. Indices outside the game's countries give an empty entry.
	const CObjectiveEntry& GetObjectivesAskedOf(int countryIndex) const;
	const CObjectiveEntry& GetIndexedEntry(int countryIndex) const;
	// Records that requester asks country to take the province, once. False (nothing
	// stored) when the province is no province of the game, an index is outside the
	// game's countries or the null country, or the two are one country.
	bool AddAlliedObjective(int province, int country, int requester);
	void RemoveAlliedObjective(int province, int country, int requester);
	// The country leaves every record of both tables; emptied records go.
	void RemoveCountryFromObjectives(int countryIndex);
	// The marker the local player sees on the province (hidden when nothing applies).
	SObjectiveMarker ComputeObjectiveMarker(int province) const;
	// Markers exist only on a screen's map: without a screen controller these do nothing.
	void RefreshObjectiveMarker(int province);
	void RefreshAllObjectiveMarkers();

	SGamePlaySettings& GetGamePlaySettings() { return m_GamePlay; }
	CFlags& GetGlobalFlags() { return m_GlobalFlags; }
	CGraphStatistics& GetNationSizeStatistics() { return *m_pNationSize; }
	// Every combat of the game and the combat history.
	CCombatManager& GetCombatManager() { return *m_pCombat; }
	const CCombatManager& GetCombatManager() const { return *m_pCombat; }
	// The losses of the winner and of the loser of the last land (1), naval (2) or air (3)
	// battle that ended with a winner; 0 and 0 before any.
	void SetLastBattle(int kind, int winnerLosses, int loserLosses);
	int GetLastBattleWinnerLosses(int kind) const;
	int GetLastBattleLoserLosses(int kind) const;
	CVictoryConditionManager& GetVictoryConditionManager() { return *m_pVictory; }
	bool HasVictoryConditionManager() const { return m_pVictory != nullptr; }
	int GetYearCounter() const { return m_YearCounter; }

	// Rebel factions (owned) and factions (not owned).
	void AddRebelFaction(CRebelFaction* faction);
	// A new faction of the type against the province's controller: it gets the next
	// rebel id (type 39), joins the list and raises its first unit of value regiments
	// there. Null without a province or a type.
	CRebelFaction* CreateRebelFaction(int province, CRebelType* type, int value, const CString& name);
	// The faction of the type for the province: for an independence type the one whose
	// independence tag is the type's for the province; for a nation type the last whose
	// country is the province's owner; none for other types.
	CRebelFaction* FindRebelFaction(int province, const CRebelType* type) const;
	// The first faction that holds the province or has a unit standing in it.
	CRebelFaction* FindRebelFactionInProvince(int province) const;
	// The first faction whose armies include the unit's id; null when none.
	CRebelFaction* GetRebelFactionOfUnit(const CID& unit) const;
	// The province a unit of that id (type 41) stands in; 0 when no such unit exists.
	int GetUnitLocation(int unitId) const;
	// Appends every faction that affects the country, in list order (the value is not
	// used).
	void FindRebelFactions(int value, int countryIndex, std::vector<CRebelFaction*>& list) const;
	const std::vector<std::unique_ptr<CRebelFaction>>& GetRebelFactions() const { return m_RebelFactions; }
	std::vector<CFaction*>& GetFactionList() { return m_Factions; }
	CFaction& FindFaction(const CString& name) const;

	// Adds a computer player made elsewhere (owned); the AI, which makes them, defines
	// this (ai/aicomputerplayers.cpp).
	void AddAI(CKyvAI* ai);
	CDiplomacy& GetDiplomacy() const { return *m_pDiplomacy; }
	int GetAIQueueLength() const { return m_pComputerPlayers->GetQueueLength(); }

	// Id counters kept with the game and saved with it.
	CID NextReferenceId();  // {42, convoy counter}, then the counter grows
	CID NextTheatreId();    // {45, theatre counter}, then the counter grows
	// Rebel faction, sub-unit, convoy and theatre counters back to 1.
	void ResetIdCounters();
	int GetRebelFactionCounter() const { return m_RebelFactionCounter; }
	void SetRebelFactionCounter(int value) { m_RebelFactionCounter = value; }
	int GetSubUnitCounter() const { return m_SubUnitCounter; }
	void SetSubUnitCounter(int value) { m_SubUnitCounter = value; }
	// The leaders' own id counter (the next free leader id), saved as "leader".
	int GetLeaderCounter() const;
	int GetConvoyCounter() const { return m_ConvoyCounter; }
	int GetTheatreCounter() const { return m_TheatreCounter; }

	// Hour of day and month (0-based) of the tick being run, set by the hourly update.
	int GetTickHourOfDay() const { return m_CurrentHourOfDay; }
	int GetTickMonth() const { return m_CurrentMonth; }

protected:
	CHuman& MutableLocalPlayer();
	void ResizeObjectiveTables();
	// The statements of a save's top level; true when its closing "}" was met.
	bool ReadTopLevel(CReader& reader);
	void ReadAlliedObjectives(CReader& reader);
	// Write's parts, in the order it writes them.
	void WriteSettingsAndCounters(CWriter& writer) const;
	std::vector<CID> WriteIdMaxima(CWriter& writer) const;
	void WriteWorldBlocks(CWriter& writer) const;
	void WriteProvincesAndCountries(CWriter& writer) const;
	void WriteOutcomes(CWriter& writer) const;
	void WriteSavedOrders(CWriter& writer) const;
	void WriteComputerPlayers(CWriter& writer, const std::vector<CID>& maxima) const;
	// ReadToken's groups of statements (true when the group holds the key), then the
	// provinces and countries.
	bool ReadPlayerStatement(CReader& reader, int key);
	bool ReadCounterStatement(CReader& reader, int key);
	bool ReadSavedOrderStatement(CReader& reader, int key);
	bool ReadWorldStatement(CReader& reader, int key);
	bool ReadEventAndDiplomacyStatement(CReader& reader, int key);
	void ReadProvinceOrCountry(CReader& reader);

	std::unique_ptr<CSupplyNetwork> m_pSupply;
	std::unique_ptr<CWeatherManager> m_pWeather;
	bool m_SupplyDistancesDirty = false;
	std::vector<int> m_ProvinceOrder;  // province ids, farthest first after the daily sort
	int m_LargestSupplyDistance = 1;

	std::vector<CHuman> m_Players;
	CHuman m_DefaultPlayer;
	bool m_PlayersChanged = false;
	CFlags m_GlobalFlags;
	// The computer players, their queue of the hour and the states a loaded save holds
	// until StartAI makes theirs.
	std::unique_ptr<CComputerPlayers> m_pComputerPlayers = MakeComputerPlayers();
	// Puts the computer players' generator where the loaded save's stood (nothing for a
	// save that does not hold it).
	void RestoreAIRandom();
	CSimpleRandom m_AIRandom;
	std::unique_ptr<CDiplomacy> m_pDiplomacy;
	std::unique_ptr<CCombatManager> m_pCombat;
	std::vector<CProvince*> m_Provinces;
	std::vector<CCountry*> m_Countries;
	std::vector<int> m_Controllers;
	CKyvDate m_Date;
	float m_ClockTime = 0.0f;
	CKyvIdler* m_pIdler = nullptr;
	int m_Speed = 0;
	std::deque<CID> m_PendingDeletions;
	// FindUnit's walks that found nothing, kept while the countries' unit lists stand as
	// they stood then (each list, its count and its link changes): the same walk would find
	// nothing again. Theatres whose headquarters is gone ask for it every hour. A list that
	// changed is walked again for the kept ids alone, and an id it now holds is dropped.
	struct SUnitListMark
	{
		const void* m_pList = nullptr;
		int m_Count = 0;
		uint16_t m_Changes = 0;
		bool operator==(const SUnitListMark&) const = default;
	};
	// Brings the kept ids up to the lists as they stand, and the marks with them.
	void RefreshUnitsNotFound() const;
	mutable std::vector<SUnitListMark> m_UnitListMarks;
	mutable std::unordered_set<CID, CIDHash> m_UnitsNotFound;
	// The queued units that a battle left nowhere to go (DeleteUnitLostInBattle).
	std::vector<CID> m_LostInBattle;
	CCountryTag m_PlayerTag;
	uint64_t m_PlayerTagWrites = 0;
	// What the last visibility walk read (see UpdateUnitVisibility), and the sharing of
	// every country index with the player then and now.
	struct SVisibilityInputs
	{
		bool m_Walked = false;
		int m_Player = 0;
		uint64_t m_ProvinceChanges = 0;
		uint64_t m_UnitChanges = 0;
		uint64_t m_OwnerChanges = 0;
		uint64_t m_PlayerTagWrites = 0;
		bool operator==(const SVisibilityInputs&) const = default;
	};
	SVisibilityInputs m_VisibilityInputs;
	std::vector<uint8_t> m_VisibilitySharing;
	std::vector<uint8_t> m_VisibilitySharingNow;
	CCountryTag m_SavedPlayerTag;
	// Fired events by event id: iteration (saves) goes in id order on every machine.
	std::set<int> m_FiredEvents;
	int64_t m_TickDrawCount = 0;
	int m_TickSeed = 0;
	std::unique_ptr<CGraphStatistics> m_pIncome;
	std::unique_ptr<CGraphStatistics> m_pNationSize;
	std::unique_ptr<CGraphStatistics> m_pInflation;
	int m_YearCounter = 0;
	std::vector<std::unique_ptr<CRebelFaction>> m_RebelFactions;
	// Ships sunk in the game (owned), with their owner tags, in the order they sank.
	std::vector<std::unique_ptr<CSubUnit>> m_SunkShips;
	CID m_PrideSunk;
	CID m_PrideSunkBy;
	bool m_OutOfSyncShown = false;
	CGamePlaySettings m_GamePlay;
	std::vector<CObjectiveEntry> m_ObjectivesAskedOf;
	std::vector<CObjectiveEntry> m_ObjectivesAskedBy;
	std::array<CString, LEDGER_COLUMNS> m_LedgerTexts;
	std::array<int, LEDGER_COLUMNS> m_LedgerShown{};
	std::vector<CFaction*> m_Factions;
	bool m_KeepAutomation = false;
	std::vector<int> m_IntelRefresh;
	// Scratch of the intel computation, kept so that a warmed run allocates nothing: per
	// country index whether it shares with the local player, and the listening countries
	// with their decryption.
	std::vector<uint8_t> m_IntelShownTo;
	std::vector<int> m_IntelListeners;
	std::vector<CFixedPoint> m_IntelListenerDecryption;
	std::unique_ptr<CVictoryConditionManager> m_pVictory;
	CGameWorld* m_pWorld = nullptr;
	bool m_Tutorial = false;
	CCountryTag m_YesMenCountry;

	int m_ConvoyCounter = 1;
	int m_TheatreCounter = 1;
	int m_RebelFactionCounter = 1;
	int m_SubUnitCounter = 1;
	int m_CurrentHourOfDay = 0;
	int m_CurrentMonth = 0;
	// Seconds spent per phase of the hourly update, for profiling.
	double m_WeatherSeconds = 0.0;
	double m_CountrySeconds = 0.0;
	double m_ProvinceSeconds = 0.0;
	double m_CombatSeconds = 0.0;
	// Winner's and loser's losses of the last battle, by kind 1..3.
	std::array<std::array<int, 2>, 4> m_LastBattles{};
};

class CCurrentGameState : public CGameState
{
public:
	// The current object, or null when there is none; never creates one.
	static CCurrentGameState* GetInstance() { return s_pInstance; }

	CCurrentGameState();
	~CCurrentGameState() override;

	// Players and controllers.
	void AddPlayer(const CHuman& player);
	void RemovePlayer(const CHuman& player);
	void DropMachine(int machineId);
	bool TakePlayersChanged();
	const std::vector<CHuman>& GetPlayers() const { return m_Players; }
	// The player record of the machine, or null.
	CHuman* FindPlayerRecord(int machineId);
	void SetCountryController(CCountryTag tag, int value);
	// Whether this machine runs the computer's countries: it hosts the session, or has
	// none.
	bool IsHost() const;
	// At the start of a game: an AI for every computer country (on the host) and an
	// inactive one for the local player's automation; "Starting AI" and "AI created
	// for " + name in the AI log.
	void StartAI();
	// The country passes to the computer (its human left): the controller entry is 0 on
	// every machine; the host makes its AI unless it has one ("AI takes over control of ").
	void AITakeOver(CCountryTag tag);
	// The country of the old tag goes on under the new one: the two countries exchange
	// their places in the database and the state, the others' ties to the old tag pass
	// to the new one (alliances, guarantees, vassalages, trade routes, relation values,
	// wars), the country that held the new tag takes the old one with the government and
	// the seats of government, both exchange their colours, units, production, convoys
	// and provinces follow their country, a human who played the old tag plays the new
	// one (the computer plays the old tag on the host), and the theatres and what every
	// country sees are worked out again. Nothing for the empty tag, the rebels, one tag
	// twice or a tag outside the game.
	void ChangeTag(const CCountryTag& oldTag, const CCountryTag& newTag);
	// The screen's one-off AI runs. After a game is loaded from a save, in a
	// single-player game: every country's theatres are taken as they were saved (not
	// dirty) and every AI runs its update once (in a multiplayer game the theatres are
	// rebuilt alike on every machine at the first hour, and the run comes with the first
	// running frame). On the first frame of a running
	// multiplayer game, once per game: every AI attaches its units to its
	// hierarchy (not only the local player's) and runs its update.
	void PrepareAIForLoadedGame(bool multiplayer);
	void RunAIOnFirstMultiplayerFrame();
	// At launch: a human controller entry that no player record carries goes back to the
	// computer, with an Error line.
	void CheckHumanControllers();
	// Logs what is inconsistent in the started game (too much IC, naval bases without a
	// port, owner/controller at peace, alliances and vassals at war); changes nothing.
	void CheckConsistency();
	// The computer players (owned), in making order; defined by the AI (ai/aicomputerplayers.cpp).
	const std::vector<std::unique_ptr<CKyvAI>>& GetAIs() const;
	int GetController(int countryIndex) const;
	bool IsAIControlled(int countryIndex) const;
	void ClearControllers();
	void SetPlayerTag(CCountryTag tag)
	{
		m_PlayerTag = tag;
		++m_PlayerTagWrites;
	}
	CCountryTag GetPlayerTag() const { return m_PlayerTag; }
	// The country the player of the last loaded save played ("player"); the empty tag
	// when the save named none.
	CCountryTag GetSavedPlayerTag() const { return m_SavedPlayerTag; }

	// Countries and provinces.
	void SetCountries(const std::vector<CCountry*>& countries);
	// Takes the map's provinces, runs each one's load hook (FinishRead), sizes the
	// objective tables to the countries and refills the province order.
	void SetProvinces(const std::vector<CProvince*>& provinces);
	// Runs every province's load hook again.
	void OnProvincesLoaded();
	// Keeps the screen controller and hands it to every country (and so to their units).
	void SetIdler(CKyvIdler* idler);
	CKyvIdler* GetIdler() const { return m_pIdler; }

	// The clock and the tick.
	void UpdateClock(float seconds);
	// Runs the queued computer players, first in first: with a slice clock until more
	// than AI_SLICE_SECONDS have passed on it (at least one runs), without one the whole
	// queue.
	void RunAIQueue(CClock* slice = nullptr);
	void SetGameSpeed(int index);
	int GetGameSpeed() const { return m_Speed; }
	float GetClockTime() const { return m_ClockTime; }
	void ExecuteTick(int seed, int64_t drawCount);
	// The tick's last step: every unit's level for the local player (full where its owner
	// shares intelligence with the player, else its place's level of the player). The
	// walk is left out while nothing it reads changed since the walk before: the player,
	// the countries sharing with it, the player's level of any province and any unit's
	// level or owner from elsewhere than a move (which sets the level as the walk would).
	void UpdateUnitVisibility();
	void StoreRandomState();
	int GetTickSeed() const { return m_TickSeed; }
	int64_t GetTickDrawCount() const { return m_TickDrawCount; }
	bool IsOutOfSyncShown() const { return m_OutOfSyncShown; }
	// The machine that may post ticks and seeds: this machine when its session hosts,
	// else the one recorded when the game was joined (1, the hosting machine's number,
	// until then).
	int GetHostMachineId() const;
	// While the provinces and countries of the state are cleared (their units go with
	// them): what a unit's removal would give back or release is not given back then.
	bool IsResetting() const { return m_Resetting; }
	void SetHostMachineId(int machineId) { m_HostMachineId = machineId; }

	// Units leave the game at the end of the tick: DeleteUnit queues the unit's id
	// ("Delete unit next " in the Random log), and the tick removes every queued unit
	// that still exists with DeleteUnitChecked. An id that names no unit (gone already,
	// or a sub-unit of the shared id type) is dropped.
	void DeleteUnit(CUnit* unit);
	// DeleteUnit for a unit lost to a battle (nowhere to retreat): a fleet's ships then
	// count among the sunk ships. Every other removal of a fleet takes its ships out of
	// the game without sinking them.
	void DeleteUnitLostInBattle(CUnit* unit);
	void QueueUnitDeletion(const CID& id) { m_PendingDeletions.push_back(id); }
	const std::deque<CID>& GetPendingDeletions() const { return m_PendingDeletions; }
	// The unit of the id (of any type: the unit type, the rebels' or a run-time one), or
	// null: sub-units share the id types, so only a CUnit counts.
	CUnit* FindUnit(const CID& id) const;
	// Removes the unit now: the officers its strength stands for are lost to its home
	// country unless kept, it leaves its combats, parent and children, a fleet's ships
	// are disposed of, its countries and province forget it, its leader is released,
	// the units it carries go with it, and it is deleted.
	void DeleteUnitChecked(CUnit* unit, bool keepOfficers);
	// A sub-unit taken out of its unit: a ship lets the air units based on it go and
	// joins the sunk ships (saved under "sunk_ships"), anything else is destroyed.
	void DisposeSubUnit(CSubUnit* subUnit);
	// The ships sunk in this game, in the order they went down.
	const std::vector<std::unique_ptr<CSubUnit>>& GetSunkShips() const { return m_SunkShips; }
	// The last pride of a fleet sunk in battle and the ship that sank it (ids; not saved).
	void SetPrideSunk(const CID& pride, const CID& sunkBy)
	{
		m_PrideSunk = pride;
		m_PrideSunkBy = sunkBy;
	}
	const CID& GetPrideSunk() const { return m_PrideSunk; }
	const CID& GetPrideSunkBy() const { return m_PrideSunkBy; }
	bool IsDeletingUnit() const { return m_DeletingUnit; }
	// The officers a unit's removal costs its home country: the officers of its
	// sub-units' types times its strength ratio times the country's officer ratio (all
	// in thousandths); 0 for a unit whose maximum strength is 0.
	static CFixedPoint GetLostOfficers(const CUnit& unit, const CFixedPoint& officerRatio);
	// Deletes what is still registered under the unit and sub-unit id type up to the
	// sub-unit counter: a unit whole (with its sub-units), a sub-unit that no unit holds.
	void DeleteLooseUnitObjects();
	// A province id above 0 joins the end of the intel refresh list; -1 goes to its front
	// (the next tick recomputes every level); other values are ignored.
	void QueueIntelRefresh(int provinceId);

	// Game-wide records.
	CSimpleRandom& GetAIRandom() { return m_AIRandom; }
	int GetAIRand() { return m_AIRandom.GetInteger(); }
	bool IsEventFired(int eventId) const { return m_FiredEvents.count(eventId) != 0; }
	void AddFiredEvent(int eventId) { m_FiredEvents.insert(eventId); }
	const std::set<int>& GetFiredEvents() const { return m_FiredEvents; }
	bool IsInGame() const { return m_InGame; }
	void SetInGame(bool inGame)
	{
		m_InGame = inGame;
		if (inGame)
			m_EnteredHour = GetCurrentDate().GetHourCount();
	}
	// Whether the game is still being set up: not entered, or entered and no hour has run
	// since (the players take their countries then). The same on every machine at the same
	// point of the command stream.
	bool IsBeingSetUp() const { return !m_InGame || GetCurrentDate().GetHourCount() == m_EnteredHour; }
	bool IsLoadedFromSave() const { return m_LoadedFromSave; }
	void ClearLoadedFromSave() { m_LoadedFromSave = false; }
	bool IsTutorial() const { return m_Tutorial; }
	void SetTutorial(bool tutorial) { m_Tutorial = tutorial; }
	// The debugging switch "yesmen": the country whose diplomatic offers the computer
	// accepts without asking its scripts; the null tag while it is off (as every game
	// starts). It is game state, changed only by the command the console posts, so that
	// every machine scores offers alike.
	const CCountryTag& GetYesMenCountry() const { return m_YesMenCountry; }
	void SetYesMenCountry(const CCountryTag& country) { m_YesMenCountry = country; }
	int GetTutorialNumber() const { return m_TutorialNumber; }
	void SetTutorialNumber(int number) { m_TutorialNumber = number; }
	void SetKeepAutomation(bool keep) { m_KeepAutomation = keep; }
	void SetLedgerColumn(int index, const CString& text, bool shown);
	bool IsLedgerColumnShown(int index) const;

	// Once at start-up, after the databases and the map: the factions of the faction
	// list (when the game state has none yet), the flags of a game not yet started, the
	// provinces and countries taken again, Reset, the map's region and continent colours
	// (map may be null: no colours) and the gameplay settings file
	// ("gameplaysettings.txt", the mod's "mod/NAME/gameplaysettings.txt" when the user
	// settings name a mod), read with the save game's statements. A missing settings
	// file is no error.
	void Initialize(CMap* map);
	// Reads a file of save-game statements into the state (the gameplay settings file);
	// false when the file cannot be opened.
	bool ReadSettingsFile(const CString& path);

	// Empties the game for the next one: the clock, rebel factions, every province and
	// country, diplomatic history, flags, intel refreshes, AIs and their queue,
	// statistics, faction accumulators, fired events, pending deletions and the
	// objective tables (sized to the countries, empty).
	void Reset();

	// Loads a save game from an open reader into the emptied state. True when the whole
	// save was read. A file exception or a save cut short (no closing line) is logged
	// ("Failed to load save file " and the reason), the state is emptied again and the
	// answer is false: no half-read game can be played. Errors inside statements are
	// logged with the file and line and the statement is skipped.
	bool LoadGame(CReader& reader);
	// Opens the file as text and loads it; false when the file cannot be opened or the
	// load fails.
	bool LoadGameFile(const CString& path);

private:
	// Whether the unit of the id was queued as lost in battle; forgets it.
	bool TakeLostInBattle(const CID& id);
	friend CCurrentGameState* GetCurrentGameState();
	friend void DestroyCurrentGameState();
	// The one live game; everything else a game keeps is a member of it. Set through
	// SetInstance, which also hands its province table to CProvince::FindById.
	static inline CCurrentGameState* s_pInstance = nullptr;
	static void SetInstance(CCurrentGameState* state);

	bool m_LoadedFromSave = false;
	// The first running frame of a multiplayer game ran the AIs (RunAIOnFirstMultiplayerFrame).
	bool m_FirstMultiplayerFrameRun = false;
	int m_TutorialNumber = 0;
	bool m_InGame = false;
	// The date, in hours, at which the game was last entered.
	int m_EnteredHour = 0;
	int m_HostMachineId = 1;
	bool m_DeletingUnit = false;
	// While Reset empties the countries, their units go without the checks of a removal
	// in play.
	bool m_Resetting = false;
};

// The current game state, created on first use.
CCurrentGameState* GetCurrentGameState();
// Destroys the current game state; the next GetCurrentGameState makes a fresh one.
void DestroyCurrentGameState();
// Every unit of every country refreshes the text shown with its counter
// (CUnit::RefreshCounterLabel): the map does so when the unit names are switched.
void RefreshUnitCounterTexts();

// The id counters of the current game state (created when there is none).
CID NextReferenceId();   // {42, convoy counter}, then the counter grows
CID NextTheatreId();     // {45, theatre counter}, then the counter grows
// Rebel faction, sub-unit, convoy and theatre counters back to 1.
void ResetIdCounters();
int GetRebelFactionCounter();
void SetRebelFactionCounter(int value);
int GetSubUnitCounter();
void SetSubUnitCounter(int value);
int GetLeaderCounter();
int GetConvoyCounter();
int GetTheatreCounter();

// Hour of day and month (0-based) of the tick the current game state runs; 0 without
// a game state. The provinces read them.
int GetCurrentHourOfDay();
int GetCurrentMonth();

// The colours of the map's regions and continents from "colors.txt" of the interface
// folder (the mod's where the folder's mode says so): every "color" statement of the
// file in order; the regions that hold provinces take them in turn, starting again
// after the last, and the continents likewise from the first. A file that cannot be
// read is reported and leaves the colours as they are.
void LoadColors(CMap& map);
// The colour assignment of LoadColors on its own.
class CColor;
class CRegion;
class CContinent;
void AssignMapColors(const std::vector<CColor>& colors, const std::vector<CRegion*>& regions,
                     const std::vector<CContinent*>& continents);
