#pragma once
// The start of a game, shared by every way into one: the databases and the map that the
// game state plays on, and a new game started on them for one player. The application
// loads the databases during its initialisation; the headless run (headless.h) loads
// them itself and starts its game through the same routine as the in-game screen.

#include "core/exception.h"
#include "core/string.h"
#include "country/countrytag.h"

#include <memory>

class CKyvGraphics;
class CMap;
class CMapWorld;

// How a loading text ("LOADING_DATABASES", "CALC_PATHS" ...) is shown on the graphics of
// the start while the databases and the map load: the application installs its loading
// screen; without one, or without graphics, nothing is shown.
using TLoadingScreenHandler = void (*)(CKyvGraphics* graphics, const char* key);
void SetLoadingScreenHandler(TLoadingScreenHandler handler);
// Shows the text through the installed handler (nothing for null graphics).
void ShowLoadingText(CKyvGraphics* graphics, const char* key);

// What makes a Lua state ready for the game's scripts before its first script runs: the
// scripts' interface installs the registration of the game's classes; without one the
// states run the script as they are.
using TScriptStatePreparer = void (*)(int stateIndex);
void SetScriptStatePreparer(TScriptStatePreparer preparer);

// Runs the start-up script (autoexec.lua, the game's or the mod's) in every Lua state,
// each prepared first; a missing script is logged.
void RunStartupScript();

// Runs the start-up script (autoexec.lua, the game's or the mod's) and reads the defines
// it leaves behind. A defines table that cannot be read throws CDefinesException.
void LoadStartupDefines();

// What LoadGameDatabases throws once it has reported a failure (logged in the Error
// category and shown in a message box): the start ends with exit code 1 and nothing more
// is shown. The description is the original exception's message.
class CDatabaseLoadFailed : public CException
{
public:
	explicit CDatabaseLoadFailed(const CString& message) : CException(__LINE__, __FILE__, message) {}
};

// Every definition database, once at start-up, in two phases around the map: ideologies,
// technologies (phase 1), static and event modifiers, minister types, government
// positions, buildings, governments and message types; the map; sub-unit types, combat
// events, technologies (phase 2), laws, the countries (the current game state then takes
// the countries, the provinces and the world over them), traits, occupation policies,
// triggered modifiers, on-actions, missions, decisions and rebel types; the history; the
// buildings' technologies; the factions' aims. Each step logs its "Initialized" line in
// Setup, "<" lines go to Timing, the graphics object (may be null) shows the loading
// texts. A file that cannot be opened logs "File exception:\n" + its message and shows
// it in a "File exception!" box; any other failure logs and shows "Unknown error while
// loading files!\n" ("Unknown exception!"); both then throw CDatabaseLoadFailed.
void LoadGameDatabases(CKyvGraphics* graphics, std::unique_ptr<CMap>& map, std::unique_ptr<CMapWorld>& world);

// Releases what LoadStartupDefines and LoadGameDatabases made, the game state with them:
// the defines, the history, the message handler, the modifier and rule definitions. The
// caller releases the map and the world it holds after this.
void ReleaseGameDatabases();

// The first country of the list after the null country that owns a province and is not
// the rebels; the empty tag when there is none.
CCountryTag FindFirstPlayableCountry();

// The country of the database that a player's tag text names; the empty tag for any text
// but a whole tag of three letters, or one no country has.
CCountryTag FindCountryOfTagText(const CString& tagText);

// Puts the game back into the state of a fresh game at the start date: the game state
// reset (its controllers too when asked), the object ids counted from the start and the
// history run again to the start date.
void PrepareNewGame(bool clearControllers);

// Starts a new game on the loaded databases: the game state emptied, the history run
// to the start date, the country named by tagText given to the player of machine
// machineId (an empty text: the first playable country), every other country left to
// the computer, and the game state marked as in game. The pre-runs are StartLocalGame's:
// a game made here stands as the history and the starting state leave it. Answers the
// player's country; the empty tag, with nothing marked, when tagText names no country of
// the database (or, for an empty text, when no country is playable). A tutorial game has
// the game state's tutorial flag set.
CCountryTag StartNewGame(const CString& tagText, int machineId, bool tutorial = false);

// The last step of every start, of a new game and of a loaded one (newGame false): the
// country given to the player of machine machineId, every other country to the computer,
// the random state stored for the first tick and the game state marked as in game.
void EnterGame(CCountryTag player, int machineId, bool newGame);

// Destroys the owner areas and their groups, while the provinces they hold still live:
// before a new game or a load replaces the provinces' controllers, and before the game
// state goes.
void ReleaseOwnerAreas();
// Leaves the game being played, before a new game or a save is read: the game state is no
// longer in game (EnterGame marks it again) and the owner areas go.
void LeaveGame();

// Loads the save into the current game state on the loaded databases and builds the
// countries' lists of owned, controlled and core provinces from the provinces read. False
// when the file cannot be opened.
bool LoadSavedGame(const CString& path);

// Seeds a game about to start from one seed, so that a run repeats: the game random
// (through the seed command, carried out in place: no session exists yet), the computer
// players' generator and the game state's local generators.
void SeedGame(int seed);

// The start of a game on this machine, the same for the headless run and the screen:
// with an empty loadPath a new game of the country tagText names (empty: the first
// playable one), with its pre-runs (RunNewGamePreRuns) run while every country is the
// computer's, so that every machine of a game runs them alike; otherwise the save,
// played by the country tagText names, else by the save's player, else by the first
// playable country. Answers the player's country, or
// the empty tag with the reason in error (left empty for a save that
// cannot be read: the load has reported it). tutorial marks a new game as a tutorial.
CCountryTag StartLocalGame(const CString& tagText, const CString& loadPath, int machineId, CString& error,
                           bool tutorial = false);

// A new game's first hours before its clock runs, which StartLocalGame runs for every
// way into a new game: the weather of 240 hours (none in a tutorial), the provinces'
// and supply's day, then one daily, one monthly and one hourly update, without the date moving. Each
// step's end is logged in Timing (" processed weather <", " processed intel setup <",
// " processed supplies <", " processed time init <").
void RunNewGamePreRuns();
