#pragma once
// The game's start-up, from the command line to the end of the main loop:
//
//   1. the system interface of this platform, the single-instance check, the log files
//      under "logs/" (system.log, setup.log, game.log, time.log and seven more);
//   2. "settings.txt" and the machine description, the data folders and the mod named
//      by "-mod NAME";
//   3. the text database from the localisation files (the start stops here, exit code
//      1, when there are none: "The working directory doesn't seem to be correct.");
//   4. the application: constructed, initialised, run until its window is closed;
//   5. "settings.txt" written back.
//
// Options: "-mod NAME" (everything after "-mod " is the name, so it comes last) and
// "-frames N" (the game ends by itself after N frames; for tests). Two options print
// what the data folders hold and exit without opening a window or taking the
// single-instance lock: "--dump-map" (the loaded map's canonical dump), "--dump-intel
// TAG" (every province's intel level for the country at the start of a game),
// "--list-countries" (the country database's list) and "--list-types" (the graphics and
// GUI types of the interface files, gui/typelisting.h). "--headless" plays a game without a
// window (startup/headless.h). SDL_VIDEODRIVER chooses the video driver; without a
// display the game runs on the dummy driver. "--renderer gl" or "--renderer null"
// chooses the graphics back end (by default OpenGL where the video driver shows
// windows, else null); "--screenshot FILE" saves the last frame drawn as a BMP when
// the main loop ends.

#include "core/string.h"
#include "graphics/device.h"

// Runs the game; answers the process's exit code.
int RunGame(int argc, char** argv);

// The arguments after the program name, joined by blanks.
CString JoinCommandLine(int argc, char** argv);
// The text after the first "-mod " of the command line, without the blanks around it;
// empty when there is none.
CString ReadModOption(const CString& commandLine);
// The N of "-frames N" when it is a whole number above 0; else 0.
int ReadFramesOption(int argc, char** argv);

// The back end of "--renderer gl|null" (Auto without the option); false for another
// value or a missing one.
bool ReadRendererOption(int argc, char** argv, ERenderer& renderer);
// The FILE of "--screenshot FILE"; empty without the option.
CString ReadScreenshotOption(int argc, char** argv);
// Checks the options of the windowed program ("-frames N", "--renderer gl|null",
// "--screenshot FILE", and "-mod NAME", after which everything belongs to the name).
// False with a message for an option it does not know, a missing value or a frame
// count that is not a whole number above 0, so that a mistyped option stops the start
// (exit code 1) instead of being ignored.
bool CheckWindowedOptions(int argc, char** argv, CString& error);

// The options of the windowed program: "-frames N", "--screenshot FILE", "--play TAG"
// (a game of that country straight away, without the main menu; "-" the first playable
// one) with "--load FILE" (the save instead of a new game), "--frame-time S" (every
// frame of the game counts S seconds, for test runs), "--seed S", "--no-ai", "--days N"
// (the program ends once the game has run N days from its entry, where a headless run of
// N days ends), "--save FILE" (the game is saved there when the program ends; both as
// the headless run takes them) and "--input-script FILE" (scripted input,
// ingame/inputscript.h). False with the reason in error for an unknown option or a bad
// value.
struct SWindowedOptions
{
	int m_Frames = 0;
	CString m_Screenshot;
	CString m_Play;
	CString m_Load;
	CString m_InputScript;
	double m_FrameTime = 0.0;
	int m_Seed = 1;
	int m_Days = -1;  // -1: no end but the frames' or the player's
	CString m_SavePath;
	bool m_NoAI = false;
	// The country whose state the run prints when it ends (as the headless run's
	// "--dump-country").
	CString m_DumpTag;
	// "--host PORT" hosts the game on 127.0.0.1, "--join PORT" joins the host's there
	// (both need --play; 0: not hosting, not joining).
	int m_HostPort = 0;
	int m_JoinPort = 0;
};
bool ReadWindowedOptions(int argc, char** argv, SWindowedOptions& options, CString& error);

// "--dump-map", "--dump-intel", "--list-countries", "--dump-conditions" or "--list-types", the first of
// them on the command line; empty when none is there.
CString ReadQueryOption(int argc, char** argv);
// Loads what the query needs and prints its answer to stdout. Answers the exit code:
// 0, or 1 with a message on stderr when the data cannot be loaded.
int RunQuery(const CString& option, const CString& modName);

// Loads the text database from the localisation files of the game and the mod for the
// settings' language. False, after telling the player, when there is no text at all or
// a file cannot be read.
class CSettings;
bool LoadTextDatabase(const CSettings& settings);

// Logs an exception that nothing else handled and shows it in a message box.
void ReportUnhandledException(const CString& description);
