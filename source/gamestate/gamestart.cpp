#include "gamestate/gamestart.h"

#include "country/country.h"
#include "country/countrysetup.h"
#include "defs/datafilecheck.h"
#include "defs/defines.h"
#include "defs/directorysettings.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "defs/rule.h"
#include "effects/activemission.h"
#include "diplomacy/war.h"
#include "effects/decision.h"
#include "events/eventmanager.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/kyvapplication.h"
#include "gamestate/mapworld.h"
#include "history/historymanager.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "map/areagroup.h"
#include "map/ownerarea.h"
#include "map/map.h"
#include "map/province.h"
#include "messages/messagehandler.h"
#include "platform/systeminterface.h"
#include "politics/faction.h"
#include "triggers/onaction.h"

#include <vector>

namespace
{
// Loads one definition file of the common folder (the mod's where the directory settings
// say so) into a database. A file that cannot be opened throws its CFileException on,
// which ends the start; an empty one is reported and loading goes on.
template <class TDataBase>
void LoadCommonFile(TDataBase& database, const char* file)
{
	const CString path = CKyvApplication::ResolveDataFile(FOLDER_COMMON, CString("/") + file);
	ReportBlankDataFile(path);
	CReader reader(new CTextLexer(path), path, true);
	database.Load(reader);
}
} // namespace

void ReleaseOwnerAreas()
{
	ClearAlliedAreaGroups();
	ClearAccessAreaGroups();
	ClearOwnerAreas();
}

void RunStartupScript()
{
	const CString path = CKyvApplication::GetStartupScriptPath();
	if (!GetSystemInterface() || !GetSystemInterface()->FileExists(path))
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Start-up script " << path << " not found\n";
	else
		for (int index = 0; index < GetLuaStateCount(); ++index)
			if (CLuaState* state = GetLuaState(index))
				state->RunFile(path, CString());
}

void LoadStartupDefines()
{
	RunStartupScript();
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Initialise Defines\n";
	CDefines::GetInstance()->ReadFromLua();
}

void LoadGameDatabases(CKyvGraphics* graphics, std::unique_ptr<CMap>& map, std::unique_ptr<CMapWorld>& world)
{
	RegisterGameDefinitions();
	LoadCommonFile(CStaticModifierDataBase::GetInstance(), "static_modifiers.txt");
	LoadCommonFile(CStaticModifierDataBase::GetInstance(), "event_modifiers.txt");
	LOG_STREAM(LOG_SETUP) << "Static Modifiers Initialized\n";
	GetMessageHandler()->LoadMessageTypes(CKyvApplication::ResolveDataFile(FOLDER_INTERFACE, "/messagetypes.txt"));

	// The countries, then the map; the game state gets both and the world over them.
	LoadCountryData();
	// The factions' definitions (their influence), over the factions the countries named.
	if (const CString factions = CKyvApplication::ResolveDataFile(FOLDER_COMMON, "/factions.txt");
	    GetSystemInterface() != nullptr && GetSystemInterface()->FileExists(factions))
		LoadCommonFile(CFactionList::GetInstance(), "factions.txt");
	// The building types and the map, loaded as every command loads them; a map file
	// that cannot be read ends the start.
	map = LoadGameMap(graphics);
	CDefines::GetInstance()->CheckMapValues(map->GetProvinceCount());
	world = std::make_unique<CMapWorld>(*map);
	CCurrentGameState* state = GetCurrentGameState();
	state->SetCountries(CMapWorld::GetCountries());
	state->SetProvinces(world->GetProvinces());
	state->SetWorld(world.get());

	// Conditions name regions and provinces: read after the map.
	LoadCommonFile(CTriggeredModifierDataBase::GetInstance(), "triggered_modifiers.txt");
	LOG_STREAM(LOG_SETUP) << "Triggered Modifiers Initialized\n";
	LoadCommonFile(GetOnActionTable(), "on_actions.txt");
	LOG_STREAM(LOG_SETUP) << "On Actions Initialized\n";
	// The missions folder (its conditions name provinces and regions too).
	CMissionDataBase::GetInstance().LoadFolder();
	// The political and diplomatic decisions of the decisions folder.
	GetDecisionDataBase()->Clear();
	GetDecisionDataBase()->LoadFolder(CKyvApplication::ResolveDataFile(FOLDER_COMMON, "/decisions"));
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

CCountryTag StartNewGame(const CString& tagText, int machineId)
{
	CCountryTag player;
	if (!tagText.IsEmpty())
	{
		// Only a whole tag names a country: "GE" or "GERMANY" is no tag.
		if (tagText.GetLength() != 3)
			return CCountryTag();
		player = CCountryDataBase::GetInstance().FindTag(tagText);
		if (player.IsNull())
			return player;
	}

	// The game state emptied, the controllers given back to the computer, the history
	// run to the start date.
	ReleaseOwnerAreas();
	PrepareNewGame(true);
	CCurrentGameState* state = GetCurrentGameState();
	state->SetTutorial(false);
	state->SetTutorialNumber(0);
	if (player.IsNull())
	{
		player = FindFirstPlayableCountry();
		if (player.IsNull())
			return player;
	}
	// The armies, fleets and air forces each country starts with.
	CCountry::LoadAllOOBs();
	// The wars of the country files, then what the history took up to the start date
	// (decisions, faction joins and leaves, war start dates).
	CWarList::GetInstance().Clear();
	CWarList::GetInstance().LinkRelations(state->GetCountries(), state->GetCurrentDate());
	for (CCountry* country : state->GetCountries())
		if (country != nullptr)
			country->ApplyStartingHistory(state->GetCurrentDate());

	// Each country's starting threat spreads over the map (a new game only, not a load).
	CCountry::SpreadAllStartingThreats();
	EnterGame(player, machineId);
	// Every country's new-game state: starting laws and research, stock, relations, spies,
	// manpower and ministers (a new game only, never a loaded one).
	CCountry::SetUpAllForNewGame();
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

void EnterGame(CCountryTag player, int machineId)
{
	CCurrentGameState* state = GetCurrentGameState();
	state->ClearControllers();
	CHuman human("Player", machineId);
	human.SetTag(player);
	state->AddPlayer(human);
	state->SetCountryController(player, 1);
	state->SetPlayerTag(player);
	// Latitude, season, daylight and modifier sums of the provinces, for a new game and a
	// loaded one alike.
	if (auto* world = dynamic_cast<CMapWorld*>(state->GetWorld()))
		world->StartProvinces();
	// The first tick is checked against the random state the start left.
	// The owner areas and their groups over the provinces' controllers.
	BuildOwnerAreas();
	RebuildAccessAreaGroups();
	RebuildAlliedAreaGroups();
	// Every country's theatres, with their fronts cut from the borders of the areas.
	for (CCountry* country : state->GetCountries())
		if (country)
			country->SetUpTheatres();

	// The countries' economic figures over the areas just built.
	for (CCountry* country : state->GetCountries())
		if (country != nullptr)
			country->RefreshEconomy();
	state->StoreRandomState();
	state->SetInGame(true);
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Game entered as " << player.GetTag() << " on "
	                               << state->GetCurrentDate().ToString() << "\n";
}

bool LoadSavedGame(const CString& path)
{
	CCurrentGameState* state = GetCurrentGameState();
	ReleaseOwnerAreas();
	if (!state->LoadGameFile(path))
		return false;
	// The wars the loaded relations name (the save keeps no war objects yet).
	CWarList::GetInstance().Clear();
	CWarList::GetInstance().LinkRelations(state->GetCountries(), state->GetCurrentDate());
	// A save holds each province's owner, controller and cores; the countries' lists of
	// them are built again from the provinces, in id order.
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
		if (CCountry* owner = province->GetOwner().GetCountry())
			owner->GetOwnedProvinces().AddTail(id);
		if (CCountry* controller = province->GetController().GetCountry())
			controller->GetControlledProvinces().AddTail(id);
		for (const CCountryTag& core : province->GetCores())
			if (CCountry* country = core.GetCountry(); country && !country->GetCoreProvinces().Contains(id))
				country->GetCoreProvinces().AddTail(id);
	}
	return true;
}

void ReleaseGameDatabases()
{
	if (CCurrentGameState* state = CCurrentGameState::GetInstance())
		state->SetWorld(nullptr);
	CDefines::DestroyInstance();
	CHistoryManager::GetInstance().Clear();
	DestroyMessageHandler();
	CModifierDefinition::DeleteAll();
	ClearRuleDefinitions();
	DestroyOnActionTable();
	ReleaseOwnerAreas();
	DestroyCurrentGameState();
}
