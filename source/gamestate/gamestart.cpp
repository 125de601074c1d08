#include "gamestate/gamestart.h"

#include "app/memoryinfo.h"
#include "technology/combatevents.h"
#include "core/exception.h"
#include "country/country.h"
#include "country/countrysetup.h"
#include "defs/datafilecheck.h"
#include "defs/defines.h"
#include "defs/directorysettings.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "defs/rule.h"
#include "country/convoy.h"
#include "effects/activemission.h"
#include "diplomacy/war.h"
#include "effects/decision.h"
#include "events/eventmanager.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamecommandhooks.h"
#include "defs/datafiles.h"
#include "gamestate/mapworld.h"
#include "map/building.h"
#include "history/historymanager.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "map/areagroup.h"
#include "map/ownerarea.h"
#include "map/map.h"
#include "map/province.h"
#include "triggers/triggeredmodifier.h"
#include "units/unit.h"
#include "messages/messagehandler.h"
#include "platform/posixsysteminterface.h"
#include "platform/systeminterface.h"
#include "politics/faction.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "politics/occupationpolicy.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebeltype.h"
#include "politics/victoryconditionmanager.h"
#include "triggers/onaction.h"
#include "country/historicalmodel.h"

#include <vector>

namespace
{
// Loads one definition file of the common folder (the mod's where the directory settings
// say so) into a database. A file that cannot be opened throws its CFileException on,
// which ends the start; an empty one is reported and loading goes on.
template <class TDataBase>
void LoadCommonFile(TDataBase& database, const char* file)
{
	const CString path = ResolveDataFile(FOLDER_COMMON, CString("/") + file);
	ReportBlankDataFile(path);
	CReader reader(std::make_unique<CTextLexer>(path), path);
	database.Load(reader);
}
} // namespace

void ReleaseOwnerAreas()
{
	ClearAlliedAreaGroups();
	ClearAccessAreaGroups();
	ClearOwnerAreas();
}

void LeaveGame()
{
	// Nothing runs as part of a game until the next one is entered: a new game's history
	// and a save are read alike, whether a game was played before or not.
	if (CCurrentGameState* state = CCurrentGameState::GetInstance())
		state->SetInGame(false);
	ReleaseOwnerAreas();
}

namespace
{
TScriptStatePreparer g_ScriptStatePreparer = nullptr;
}  // namespace

void SetScriptStatePreparer(TScriptStatePreparer preparer)
{
	g_ScriptStatePreparer = preparer;
}

void RunStartupScript()
{
	// The path is chosen once; every state learns the game's classes before its script.
	const CString path = GetStartupScriptPath();
	const bool found = GetSystemInterface() && GetSystemInterface()->FileExists(path);
	if (!found)
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Start-up script " << path << " not found\n";
	for (int index = 0; index < GetLuaStateCount(); ++index)
	{
		if (g_ScriptStatePreparer != nullptr)
			g_ScriptStatePreparer(index);
		if (CLuaState* state = GetLuaState(index); state != nullptr && found)
			state->RunFile(path, CString());
	}
}

void LoadStartupDefines()
{
	RunStartupScript();
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Initialise Defines\n";
	CDefines::GetInstance()->ReadFromLua();
}

namespace
{
TLoadingScreenHandler g_LoadingScreenHandler = nullptr;
}  // namespace

void SetLoadingScreenHandler(TLoadingScreenHandler handler)
{
	g_LoadingScreenHandler = handler;
}

void ShowLoadingText(CKyvGraphics* graphics, const char* key)
{
	if (graphics && g_LoadingScreenHandler)
		g_LoadingScreenHandler(graphics, key);
}

void PrepareNewGame(bool clearControllers)
{
	CCurrentGameState* state = GetCurrentGameState();
	// The reset stamps the provinces with the current date (their last convoy attack): a
	// new game starts from the null date whatever game or menu came before, so that it is
	// the same game in a fresh program and after another one.
	state->SetCurrentDate(CKyvDate());
	state->Reset();
	if (clearControllers)
		state->ClearControllers();
	ResetIdCounters();
	// The new game's objects are numbered as in a program that plays no game before it.
	StartGameIdCounter();
	state->ClearLoadedFromSave();
	CHistoryManager& history = CHistoryManager::GetInstance();
	history.Clear();
	history.Load();
	state->SetCurrentDate(CDefines::GetInstance()->GetStartDate());
	history.ExecuteHistory(CKyvDate::GetHistoryStart(), CKyvDate::GetUndatedHistoryEnd());
	history.ExecuteHistory(CKyvDate::GetUndatedHistoryEnd(), state->GetCurrentDate());
}

namespace
{
// The timing points of the database load: each "<" line gives the seconds since the
// previous one.
class CLoadTimer
{
public:
	CLoadTimer() : m_Last(GetClockTime()) {}
	void Log(const char* text)
	{
		const double now = GetClockTime();
		LOG_STREAM(LOG_TIMING) << text << (now - m_Last) << ">\n";
		m_Last = now;
	}
	void Restart() { m_Last = GetClockTime(); }

private:
	double m_Last;
};


void LogUsedMemory(const char* text)
{
	LOG_STREAM(LOG_MEMORY) << text << static_cast<int>(GetProcessMemoryKB()) << " KB]\n";
}

void LoadDatabaseSteps(CKyvGraphics* graphics, std::unique_ptr<CMap>& map, std::unique_ptr<CMapWorld>& world)
{
	CLoadTimer timer;
	ShowLoadingText(graphics, "LOADING_DATABASES");
	LogUsedMemory("Used RAM before databases loaded [");
	RegisterGameDefinitions();

	// Phase 1: what the map and the countries are defined with.
	LoadCommonFile(CIdeologyDataBase::GetInstance(), "ideologies.txt");
	LOG_STREAM(LOG_SETUP) << "IdeologyDataBase Initialized\n";
	LoadTechnologyPhase1();
	LOG_STREAM(LOG_SETUP) << "TechnologyDatabase Phase #1 Initialized\n";
	LoadCommonFile(CStaticModifierDataBase::GetInstance(), "static_modifiers.txt");
	LoadCommonFile(CStaticModifierDataBase::GetInstance(), "event_modifiers.txt");
	LOG_STREAM(LOG_SETUP) << "Static Modifiers Initialized\n";
	LoadCommonFile(CMinisterTypeDataBase::GetInstance(), "minister_types.txt");
	LOG_STREAM(LOG_SETUP) << "MinisterTypeDataBase Initialized\n";
	LoadCommonFile(CGovernmentPositionDataBase::GetInstance(), "government_positions.txt");
	LOG_STREAM(LOG_SETUP) << "GovernmentPositionDataBase Initialized\n";
	LoadCommonFile(CBuildingDataBase::GetInstance(), "buildings.txt");
	LOG_STREAM(LOG_SETUP) << "BuildingDatabase Initialized\n";
	LoadCommonFile(CGovernmentDataBase::GetInstance(), "governments.txt");
	LOG_STREAM(LOG_SETUP) << "GovernmentDatabase Initialized\n";
	// The standard message types; a mod cannot replace them, and the player's routing
	// choices come from the working folder.
	GetMessageHandler()->LoadMessageTypes("interface/messagetypes.txt");
	timer.Log("Loading Databases <");

	// The map, on the buildings just read.
	LogUsedMemory("Used RAM before Map Logics [");
	ShowLoadingText(graphics, "INIT_MAP_LOGIC");
	map = LoadGameMap(graphics, false);
	CDefines::GetInstance()->CheckMapValues(map->GetProvinceCount());
	world = std::make_unique<CMapWorld>(*map);
	LOG_STREAM(LOG_SETUP) << "Map Initialized\n";
	timer.Restart();
	ShowLoadingText(graphics, "LOADING_DATABASES2");

	// Phase 2: unit types, technologies and the countries, then what refers to them.
	LoadSubUnitTypes();
	LOG_STREAM(LOG_SETUP) << "CSubUnitDataBase  Initialized\n";
	LoadCommonFile(CCombatEventDataBase::GetInstance(), "combat_events.txt");
	LOG_STREAM(LOG_SETUP) << "CombatEvents Modifiers Initialized\n";
	LoadTechnologyPhase2();
	LOG_STREAM(LOG_SETUP) << "TechnologyDatabase Phase #2 Initialized\n";
	timer.Log("units&techh database <");
	LoadCommonFile(CLawDataBase::GetInstance(), "laws.txt");
	LOG_STREAM(LOG_SETUP) << "LawDataBase Initialized\n";
	LoadCountries(CString());
	LOG_STREAM(LOG_SETUP) << "CountryDatabase Initialized\n";
	timer.Log("country database <");
	// The countries are known now: the game state takes them and the provinces, whose
	// intel bytes (one per country) are sized to them.
	CCurrentGameState* state = GetCurrentGameState();
	state->SetCountries(CMapWorld::GetCountries());
	for (CProvince* province : world->GetProvinces())
		if (province)
			province->ResetIntel();
	state->SetProvinces(world->GetProvinces());
	state->SetWorld(world.get());
	// Every country's named designs of each sub-unit type: the defaults, then the model files.
	CHistoricalModelBook::GetInstance().Build();
	CHistoricalModelBook::GetInstance().Load();
	LOG_STREAM(LOG_SETUP) << "Historical Models Initialized\n";
	LoadTraits();
	LOG_STREAM(LOG_SETUP) << "Traits Modifiers Initialized\n";
	LoadCommonFile(COccupationPolicyDataBase::GetInstance(), "occupation_policies.txt");
	LOG_STREAM(LOG_SETUP) << "OccupationPolicyDataBase Initialized\n";
	// Conditions name regions and provinces: read after the map.
	LoadCommonFile(CTriggeredModifierDataBase::GetInstance(), "triggered_modifiers.txt");
	LOG_STREAM(LOG_SETUP) << "Triggered Modifiers Initialized\n";
	LoadCommonFile(GetOnActionTable(), "on_actions.txt");
	LOG_STREAM(LOG_SETUP) << "On Actions Initialized\n";
	GetMissionDataBase().Load();
	GetDecisionDataBase()->Load();
	LoadCommonFile(CRebelTypeDataBase::GetInstance(), "rebel_types.txt");
	LOG_STREAM(LOG_SETUP) << "Rebel Types Initialized\n";
	timer.Log("final pass of databases <");

	// The history of the provinces and countries.
	timer.Restart();
	ShowLoadingText(graphics, "LOADING_HISTORY");
	// The files come from the store of the last start while they are unchanged.
	CHistoryManager& history = CHistoryManager::GetInstance();
	history.ReadFileStore();
	history.Load();
	history.WriteFileStore();
	LOG_STREAM(LOG_SETUP) << "History Initialized\n";
	timer.Log("Loading History Database <");

	// The buildings' completion categories name technologies.
	CBuildingDataBase::GetInstance().ResolveCompletionCategories();
	// The factions' aims, into the current game state's victory conditions.
	{
		const CString path = ResolveDataFile(FOLDER_COMMON, "/faction_aims.txt");
		ReportBlankDataFile(path);
		CReader reader(std::make_unique<CTextLexer>(path), "UNNAMED_SESSION");
		state->GetVictoryConditionManager().Load(reader);
	}
	// The numbers of conditions to choose and to win come from the defines read above, not
	// from those that stood when the game state was made: made before them, it would have
	// none to choose and none to win, and every faction would win on the first day.
	state->GetVictoryConditionManager().TakeNumbersFromDefines();
}
} // namespace

void LoadGameDatabases(CKyvGraphics* graphics, std::unique_ptr<CMap>& map, std::unique_ptr<CMapWorld>& world)
{
	try
	{
		LoadDatabaseSteps(graphics, map, world);
	}
	catch (const CFileException& exception)
	{
		const CString message = "File exception:\n" + exception.GetMessage();
		LOG_STREAM(LOG_ERROR) << message << "\n";
		ShowMessageBox("File exception!", message);
		throw CDatabaseLoadFailed(exception.GetDescription());
	}
	catch (const CDatabaseLoadFailed&)
	{
		throw;
	}
	catch (...)
	{
		const CString message = "Unknown error while loading files!\n";
		LOG_STREAM(LOG_ERROR) << message;
		ShowMessageBox("Unknown exception!", message);
		throw CDatabaseLoadFailed(message);
	}
}

CCountryTag FindFirstPlayableCountry()
{
	const CCurrentGameState* state = GetCurrentGameState();
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	std::vector<bool> owns(static_cast<size_t>(countries.GetCount()), false);
	for (int id = 1; id < state->GetProvinceSlotCount(); ++id)
		if (const CProvince* province = state->GetProvince(id))
		{
			const int owner = province->GetOwner().GetIndex();
			if (owner > 0 && owner < countries.GetCount())
				owns[static_cast<size_t>(owner)] = true;
		}
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		const CCountryTag tag = countries.GetTag(index);
		if (owns[static_cast<size_t>(index)] && !tag.IsRebel())
			return tag;
	}
	return CCountryTag();
}

CCountryTag FindCountryOfTagText(const CString& tagText)
{
	// Only a whole tag names a country: "GE" or "GERMANY" is no tag.
	return tagText.GetLength() == 3 ? CCountryDataBase::GetInstance().FindTag(tagText) : CCountryTag();
}

namespace
{
// The player of machine machineId plays the country; every other one is the computer's.
void GiveCountryToPlayer(CCountryTag player, int machineId)
{
	CCurrentGameState* state = GetCurrentGameState();
	state->ClearControllers();
	CHuman human("Player", machineId);
	human.SetTag(player);
	state->AddPlayer(human);
	state->SetCountryController(player, 1);
	state->SetPlayerTag(player);
}
}  // namespace

CCountryTag StartNewGame(const CString& tagText, int machineId, bool tutorial)
{
	CCountryTag player;
	if (!tagText.IsEmpty())
	{
		player = FindCountryOfTagText(tagText);
		if (player.IsNull())
			return player;
	}

	// The game left, the game state emptied, the controllers given back to the computer,
	// the history run to the start date.
	LeaveGame();
	PrepareNewGame(true);
	CCurrentGameState* state = GetCurrentGameState();
	state->SetTutorial(tutorial);
	state->SetTutorialNumber(0);
	// The factions' victory conditions for this game: the primary ones and a draw of the
	// manager's local generator for the rest, applied as the chosen lists.
	CVictoryConditionManager& victory = state->GetVictoryConditionManager();
	victory.ClearGameFlags();
	victory.SelectInitialConditions();
	for (CFaction* faction : victory.GetFactions())
	{
		const std::vector<CString> chosen = victory.GetChosenList(*faction);
		if (!chosen.empty())
			victory.ApplyChosenConditions(faction, chosen);
	}
	if (player.IsNull())
	{
		player = FindFirstPlayableCountry();
		if (player.IsNull())
			return player;
	}
	// The armies, fleets and air forces each country starts with.
	CCountry::LoadAllOOBs();
	// The relations and wars of history up to the start date pass to the game; a state
	// of war that no war of history covers becomes a war of its own.
	CWarList::GetInstance().Clear();
	CHistoryManager::GetInstance().MoveHistoryToGameState(state->GetCurrentDate());
	for (CCountry* country : state->GetCountries())
		if (country != nullptr)
			country->ApplyStartingAgreements(state->GetCurrentDate());
	CCountry::LinkReadWars(state->GetCountries(), state->GetCurrentDate());

	// Each country's starting threat spreads over the map (a new game only, not a load).
	CCountry::SpreadAllStartingThreats();
	EnterGame(player, machineId, true);
	// Every country's new-game state: starting laws and research, stock, relations, spies,
	// manpower and ministers (a new game only, never a loaded one).
	CCountry::SetUpAllForNewGame();
	// A unit that starts without a leader gets the best free one of its country.
	for (CCountry* country : state->GetCountries())
		if (country != nullptr)
			for (CUnit* unit : country->GetUnits())
				if (!unit->HasLeader())
					unit->AutoAssignLeader();
	// A country that starts without transports gets half its maximum IC of them (a new
	// game only: a loaded one keeps the stock its save holds); then every country shares
	// its convoy ships out once before the first day.
	for (CCountry* country : state->GetCountries())
		if (country != nullptr)
		{
			country->EnsureConvoyCount();
			country->DistributeConvoyShips();
		}
	return player;
}

void EnterGame(CCountryTag player, int machineId, bool newGame)
{
	CCurrentGameState* state = GetCurrentGameState();
	GiveCountryToPlayer(player, machineId);
	// Latitude, season and daylight of the provinces, for a new game and a loaded one
	// alike; a new game's modifier sums and the revolt risk it starts from.
	if (auto* world = dynamic_cast<CMapWorld*>(state->GetWorld()))
		world->StartProvinces(newGame);
	// The first tick is checked against the random state the start left.
	// The owner areas and their groups over the provinces' controllers.
	BuildOwnerAreas();
	// A loaded game's areas in the order the saving game held them (a new game's are as
	// built).
	// A loaded game's base flags and allied groups as the saving game held them.
	if (newGame)
	{
		ForgetSavedOwnerAreaOrder();
		ForgetSavedAreaSupply();
	}
	else
	{
		ApplySavedOwnerAreaOrder();
		ApplySavedAreaBaseFlags();
	}
	RebuildAccessAreaGroups();
	if (!newGame)
		ApplySavedAccessGroups();
	RebuildAlliedAreaGroups();
	if (!newGame)
		ApplySavedAlliedGroups();
	// The convoys of a loaded game join the lists of the areas just built.
	for (CCountry* country : state->GetCountries())
		if (country != nullptr)
			for (CConvoy* convoy : country->GetConvoys())
				if (convoy != nullptr)
					convoy->Attach();
	// Who is at war with whom, from the relations the start or the save gave; a country at
	// war is mobilised (a new game and a loaded one alike: a loaded one keeps its state).
	for (CCountry* country : state->GetCountries())
		if (country != nullptr && !country->GetTag().IsNull())
			country->UpdateWarStatus(true);
	// A loaded game's modifier sums over the war status and the areas, the national ones
	// first (a province's reads its controller's): as the save left them, or worked out
	// as the game that saved would have.
	if (!newGame)
	{
		// The lists every country works out at the start of each day (neighbours, allies,
		// air and naval bases, ...), which a save does not hold: as the game that saved had
		// them, not empty until the next day.
		for (CCountry* country : state->GetCountries())
			if (country != nullptr)
				country->Recalculate(true);
		for (CCountry* country : state->GetCountries())
			if (country != nullptr)
				country->StartModifiers();
		if (auto* world = dynamic_cast<CMapWorld*>(state->GetWorld()))
			world->StartProvinceModifiers();
	}
	// Every country's theatres, around the fronts against the countries it fights or may
	// fight (so after the war status).
	for (CCountry* country : state->GetCountries())
		if (country)
			country->SetUpTheatres();
	// The countries' economic figures over the areas just built.
	for (CCountry* country : state->GetCountries())
		if (country != nullptr)
			country->RefreshEconomy(newGame);
	// What every country sees, from the start (saves keep no intel levels).
	state->RecalculateIntel();
	state->UpdateUnitIntel();
	// The candidate events of the month a new game starts in (a loaded game has its own).
	if (!state->IsLoadedFromSave())
		CEventManager::GetInstance().CollectCandidates(state->GetCurrentDate().GetHourCount());
	state->StoreRandomState();
	state->SetInGame(true);
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Game entered as " << player.GetTag() << " on "
	                               << state->GetCurrentDate().ToString() << "\n";
}

bool LoadSavedGame(const CString& path)
{
	CCurrentGameState* state = GetCurrentGameState();
	LeaveGame();
	if (!state->LoadGameFile(path))
		return false;
	// The save's wars and relations were read with it; an agreement of an older save's
	// relation blocks that none of them covers becomes a relation or a war of its own.
	for (CCountry* country : state->GetCountries())
		if (country != nullptr)
			country->ApplyReadAgreements(state->GetCurrentDate());
	CCountry::LinkReadWars(state->GetCountries(), state->GetCurrentDate());
	// A save holds each province's owner, controller and cores; the countries' lists of
	// them are built again from the provinces, in id order. A province without owner or
	// controller belongs to no list: the placeholder of the empty tag owns nothing, as in
	// a new game.
	for (CCountry* country : state->GetCountries())
		if (country)
		{
			country->GetOwnedProvinces().RemoveAll();
			country->GetControlledProvinces().RemoveAll();
			country->GetCoreProvinces().RemoveAll();
		}
	for (int id = 1; id < state->GetProvinceSlotCount(); ++id)
	{
		const CProvince* province = state->GetProvince(id);
		if (!province)
			continue;
		if (CCountry* owner = province->GetOwner().IsNull() ? nullptr : province->GetOwner().GetCountry())
			owner->GetOwnedProvinces().AddTail(id);
		if (CCountry* controller = province->GetController().IsNull() ? nullptr : province->GetController().GetCountry())
			controller->GetControlledProvinces().AddTail(id);
		for (const CCountryTag& core : province->GetCores())
			if (CCountry* country = core.IsNull() ? nullptr : core.GetCountry(); country && !country->GetCoreProvinces().Contains(id))
				country->GetCoreProvinces().AddTail(id);
	}
	// Then in the order the provinces came to each country, where the save gives it.
	for (CCountry* country : state->GetCountries())
		if (country)
			country->ApplySavedProvinceOrder();
	return true;
}

void ReleaseGameDatabases()
{
	if (CCurrentGameState* state = CCurrentGameState::GetInstance())
	{
		// The game goes first: its units are deleted through their countries while the
		// leaders they point to still exist (the history below deletes the leaders).
		state->Reset();
		state->SetWorld(nullptr);
	}
	CDefines::DestroyInstance();
	CCombatEventDataBase::Destroy();
	CHistoryManager::GetInstance().Clear();
	CEventManager::GetInstance().Clear();
	GetMissionDataBase().Clear();
	DestroyMessageHandler();
	// The building types hold modifier definitions, which go next.
	CBuildingDataBase::DestroyInstance();
	CModifierDefinition::DeleteAll();
	ClearRuleDefinitions();
	DestroyOnActionTable();
	GetDecisionDataBase()->Clear();
	ReleaseOwnerAreas();
	DestroyCurrentGameState();
}

namespace
{
// The hours of weather a new game runs before its start.
constexpr int NEW_GAME_WEATHER_HOURS = 240;
}  // namespace

void SeedGame(int seed)
{
	GetGameCommandHooks().SeedGameRandom(seed);
	CCurrentGameState* state = GetCurrentGameState();
	state->GetAIRandom().Seed(seed);
	state->GetVictoryConditionManager().SeedLocalRandom(seed);
}

CCountryTag StartLocalGame(const CString& tagText, const CString& loadPath, int machineId, CString& error,
                           bool tutorial)
{
	if (loadPath.IsEmpty())
	{
		const CCountryTag player = StartNewGame(tagText, machineId, tutorial);
		if (player.IsNull())
		{
			error = tagText.IsEmpty() ? CString("No country can be played: none owns a province")
			                          : "Unknown country tag '" + tagText + "'";
			return player;
		}
		// The first hours before the clock runs, with every country the computer's: the
		// players take their countries afterwards, through the commands every machine
		// carries out alike. Under a player of this machine's own, the computer's steps of
		// those updates (its strategy, its diplomacy) would skip another country on each
		// machine, and the machines of one game would start apart.
		CCurrentGameState* state = GetCurrentGameState();
		state->ClearControllers();
		RunNewGamePreRuns();
		GiveCountryToPlayer(player, machineId);
		// The first tick is checked against the random state after the pre-runs' draws.
		state->StoreRandomState();
		return player;
	}
	// A save that cannot be read reports why itself; error stays empty.
	if (!LoadSavedGame(loadPath))
		return CCountryTag();
	const CCurrentGameState* state = GetCurrentGameState();
	CCountryTag player = state->GetSavedPlayerTag();
	if (!tagText.IsEmpty())
	{
		player = FindCountryOfTagText(tagText);
		if (player.IsNull() || player.IsRebel())
		{
			error = "Unknown country tag '" + tagText + "'";
			return CCountryTag();
		}
	}
	if (player.IsNull())
		player = FindFirstPlayableCountry();
	if (player.IsNull())
	{
		error = "No country can be played in the save '" + loadPath + "'";
		return player;
	}
	EnterGame(player, machineId, false);
	return player;
}

void RunNewGamePreRuns()
{
	CCurrentGameState* state = GetCurrentGameState();
	CLoadTimer timer;
	// The weather settles into the season before the game begins.
	if (!state->IsTutorial())
		for (int hour = 0; hour < NEW_GAME_WEATHER_HOURS; ++hour)
			state->GetWorld()->WeatherHourlyUpdate();
	timer.Log(" processed weather <");
	// The provinces' day after the weather, which also distributes the first supplies.
	state->DailyUpdate();
	timer.Log(" processed intel setup <");
	timer.Log(" processed supplies <");
	state->DailyUpdate();
	state->MonthlyUpdate();
	state->HourlyUpdate();
	timer.Log(" processed time init <");
}
