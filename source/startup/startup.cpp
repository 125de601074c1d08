/*
 * Turns the command line into one of three runs, a data query, a headless game or the windowed
 * game, and carries the last from logging and settings to exit code. RunGame decides in that
 * order, so a query or headless run returns before the windowed options are parsed and the log
 * files are set up. Both the query and windowed paths load the settings, then create the directory
 * settings, then load the mod and then the text, as each step reads what the one before prepared.
 * Parsed options travel in one SWindowedOptions, while the values of two queries pass through
 * globals.
 */
#include "startup/startup.h"

#include "gamestate/gamestart.h"
#include "gui/gui.h"
#include "ingame/ingameidler.h"
#include "ingame/inputscript.h"

#include "app/application.h"
#include "commands/clockcommands.h"
#include "graphics/kyvgraphics.h"
#include "gui/typelisting.h"
#include "app/memoryinfo.h"
#include "text/kyvdate.h"
#include "core/exception.h"
#include "core/id.h"
#include "core/trigtables.h"
#include "country/country.h"
#include "country/countrysetup.h"
#include "gamestate/currentgamestate.h"
#include "startup/dumpqueries.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "map/building.h"
#include "map/map.h"
#include "net/filetransfercommands.h"
#include "net/lobbycommands.h"
#include "net/session.h"
#include "defs/datafilecheck.h"
#include "defs/directorysettings.h"
#include "defs/rule.h"
#include "defs/settings.h"
#include "startup/headless.h"
#include "application/kyvapplication.h"
#include "gamestate/mapworld.h"
#include "log/logoutput.h"
#include "log/logstream.h"
#include "platform/posixsysteminterface.h"
#include "platform/stopsignals.h"
#include "platform/systeminterface.h"
#include "text/textdatabase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const WRONG_FOLDER_TEXT = "The working directory doesn't seem to be correct.";

// This machine's number in the id registry while no session has given it another.
constexpr int STARTUP_LOCAL_MACHINE = 1;

// Whether the folder holds a file ending in ".csv".
bool HasCsvFile(const CString& folder)
{
	// The error_code overloads keep a missing or unreadable folder from throwing: the iterator
	// then equals the end one, the loop does not run and the answer is false.
	std::error_code error;
	for (std::filesystem::directory_iterator it(folder.GetStdString(), error), end; !error && it != end;
	     it.increment(error))
	{
		// The length test makes a file called just ".csv" not count, and it keeps the subtraction
		// below from wrapping. The comparison is case-sensitive, so "TEXT.CSV" is passed over.
		const std::string name = it->path().filename().string();
		if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0 && it->is_regular_file(error))
			return true;
	}
	return false;
}

// Reports every localisation file of the folder that holds no text.
void ReportBlankCsvFiles(const CString& folder)
{
	// A folder that cannot be opened gives an empty list and so no report, without an exception.
	std::error_code error;
	std::vector<std::string> paths;
	for (std::filesystem::directory_iterator it(folder.GetStdString(), error), end; !error && it != end;
	     it.increment(error))
	{
		const std::string name = it->path().filename().string();
		if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0 && it->is_regular_file(error))
			paths.push_back(it->path().string());
	}
	// Directory iteration has no defined order; sorting makes the reports come in the same order
	// on each run over the same files.
	std::sort(paths.begin(), paths.end());
	for (const std::string& path : paths)
		ReportBlankDataFile(CString(path.c_str()));
}

} // namespace

// Loads the text database from the localisation files of the game and the mod for the
// settings' language. False, after telling the player, when there is no text at all or
// a file cannot be read.
bool LoadTextDatabase(const CSettings& settings)
{
	// The memory sample and the clock are read before any file is touched, so that the figures
	// logged at the end cover joining and parsing together.
	CMemorySample sample;
	GetProcessMemoryCounters(sample);
	const double start = GetClockTime();
	LOG_STREAM(LOG_MEMORY) << "Used RAM before Text.csv [" << GetProcessMemoryKB() << " KB]\n";
	// Declared outside the try block because the timing lines after it still need both values.
	double filesTime = 0.0;
	double blobTime = 0.0;
	try
	{
		const CDirectorySettings* folders = CDirectorySettings::GetInstance();
		const CString& gameFolder = folders->GetFolder(FOLDER_LOCALISATION);
		const CString& modFolder = folders->GetModFolder(FOLDER_LOCALISATION);
		// The mode decides which folders count: GAME_ONLY leaves out the mod's, MOD_REPLACES
		// leaves out the game's, and any other value uses both. The same two tests guard the log
		// lines here and the blank-file reports below.
		const int mode = folders->GetFolderMode(FOLDER_LOCALISATION);

		// The folder scans serve the log alone; a false answer stops nothing, since the decision
		// to fail rests on the joined text.
		if (mode != LOCALISATION_GAME_ONLY && HasCsvFile(modFolder))
			LOG_STREAM(LOG_KERNEL_RELEASE) << "Collecting files (GAME_NOTHING)\n";
		if (mode != LOCALISATION_MOD_REPLACES && HasCsvFile(gameFolder))
			LOG_STREAM(LOG_KERNEL_RELEASE) << "Collecting files (GAME_REPLACE)\n";

		const double filesStart = GetClockTime();
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Blobing files\n";
		// All files become one string here, and the database is built from that string, so a file
		// read error surfaces before any database exists.
		const CString joined = JoinLocalisationFiles(gameFolder, modFolder, mode);
		filesTime = GetClockTime() - filesStart;
		if (joined.IsEmpty())
		{
			LOG_STREAM(LOG_KERNEL_RELEASE) << WRONG_FOLDER_TEXT << "\n";
			ShowMessageBox("Error", WRONG_FOLDER_TEXT);
			return false;
		}

		// Blank files are reported only once there is some text; with a wrong working directory
		// the player gets the one message above and no list of files.
		if (mode != LOCALISATION_MOD_REPLACES)
			ReportBlankCsvFiles(gameFolder);
		if (mode != LOCALISATION_GAME_ONLY)
			ReportBlankCsvFiles(modFolder);

		const double blobStart = GetClockTime();
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Init Text Database\n";
		// The language comes from the settings, which therefore have to be loaded before this
		// function is called.
		CreateTextDatabase(joined, settings.GetGuiSettings().GetLanguage());
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Text Database Done\n";
		blobTime = GetClockTime() - blobStart;
	}
	catch (const CFileException& exception)
	{
		// Only file exceptions become a false result; an exception of an unrelated type passes on
		// to the caller.
		const CString message = "File exception: " + exception.GetMessage();
		LOG_STREAM(LOG_ERROR) << message << "\n";
		ShowMessageBox("Error!", message);
		return false;
	}
	LOG_STREAM(LOG_TIMING) << "Loading text.csv took " << (GetClockTime() - start) << " seconds...\n";
	LOG_STREAM(LOG_MEMORY) << "text.csv takes " << static_cast<int>(sample.GetDeltaKB()) << "KB memory.\n";
	LOG_STREAM(LOG_TIMING) << "Loading files took " << filesTime << "\n";
	LOG_STREAM(LOG_TIMING) << "Loading blob took " << blobTime << "\n";
	return true;
}

namespace
{
// Loads the mod named on the command line, if any, and records it in the settings.
void LoadModOption(const CString& modName, CSettings& settings)
{
	// No name is the normal case of a game without a mod: the settings' mod name stays as it was
	// loaded.
	if (modName.IsEmpty())
		return;
	// The mod must be loaded before LoadTextDatabase, which asks the directory settings for the
	// mod's folder and mode. A mod that fails to load is logged and the start goes on, with the
	// name in the settings left unchanged.
	if (CDirectorySettings::GetInstance()->LoadMod(modName))
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "\tMod: " << modName << "\n";
		settings.SetModName(modName);
	}
	else
		LOG_STREAM(LOG_KERNEL_RELEASE) << "\tFailed to load mod: " << modName << "\n";
}

// Constructs, initialises and runs the application. Answers the exit code.
int RunApplication(CSystemInterface& system, CSettings& settings, double startTime, const SWindowedOptions& options)
{
	const CString& screenshotFile = options.m_Screenshot;
	// Declared outside the try block so that each handler can destroy the application before it
	// shows a message box or returns.
	std::unique_ptr<CKyvApplication> application;
	try
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Creating application...\n";
		application = std::make_unique<CKyvApplication>(&system, &settings);
		// The hardware is checked after construction but before AppInit, so a refusal ends the run
		// with exit code 1 and without the cost of initialising.
		if (!CheckGraphicsHardware(QueryGraphicsHardware()))
		{
			application.reset();
			return 1;
		}
		LOG_STREAM(LOG_TIMING) << "\n***>  Total loadtime before app init " << (GetClockTime() - startTime)
		                       << " seconds.\n";
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Init Application...\n";
		application->AppInit();
		LOG_STREAM(LOG_TIMING) << "\n***>  Total loadtime after app init " << (GetClockTime() - startTime)
		                       << " seconds.\n";
		application->SetFrameLimit(options.m_Frames);
		// These options are handed over for a game started from the main menu; a game started by
		// --play gets its own copies through the launch data below.
		SMenuGameOptions menuGame;
		menuGame.m_FrameTime = options.m_FrameTime;
		menuGame.m_Seed = options.m_Seed;
		menuGame.m_NoAI = options.m_NoAI;
		menuGame.m_Days = options.m_Days;
		application->SetMenuGameOptions(menuGame);
		// A game straight away, without the main menu.
		if (!options.m_Play.IsEmpty())
		{
			SGameLaunch launch;
			// "-" stands for no particular country and is passed on as an empty tag; other text
			// goes through unchanged, so "--play GER" gives "GER".
			launch.m_Tag = options.m_Play == "-" ? CString() : options.m_Play;
			launch.m_LoadPath = options.m_Load;
			launch.m_Seed = options.m_Seed;
			launch.m_NoAI = options.m_NoAI;
			// A hosted or joined game is set up as the headless run sets up its own.
			const CSessionParameters network = NetworkSessionParameters(
				CString("GameSession"), options.m_HostPort, options.m_JoinPort, settings);
			if (options.m_HostPort > 0 || options.m_JoinPort > 0)
			{
				// The pointer refers to a local of this block, so it is valid during the Launch
				// call but not after the block ends. Without a port it is not set here, and the
				// parameters built above go unused.
				launch.m_pNetwork = &network;
				launch.m_Connect = ConnectNetworkSession;
			}
			CString error;
			// A null screen is the sign of failure, with the reason in error; the main loop is
			// then never entered.
			CInGameIdler* screen = CInGameIdler::Launch(*application, launch, options.m_FrameTime, error);
			if (screen == nullptr)
			{
				std::fprintf(stderr, "zorv: %s\n", error.GetCharPtr());
				application.reset();
				return 1;
			}
			screen->SetRunDays(options.m_Days);
		}
		// The scripted input, played before and between the frames.
		CInputScript script;
		// Shared by the frame hook and the code after the main loop: text in it stops the script
		// and later turns the exit code to 1. It is declared at this level because the hook holds
		// references to it, to the script and to the wait count throughout Run.
		CString scriptError;
		// Frames the script still waits; the frame hook keeps it for the whole run.
		int wait = 0;
		if (!options.m_InputScript.IsEmpty())
		{
			// The script is read before the main loop starts, so an unreadable one ends the run at
			// once instead of during play.
			if (!script.Load(options.m_InputScript, scriptError))
			{
				std::fprintf(stderr, "zorv: %s: %s\n", options.m_InputScript.GetCharPtr(), scriptError.GetCharPtr());
				application.reset();
				return 1;
			}
			// A plain pointer for the hook to capture; ownership stays with the unique_ptr.
			CKyvApplication* running = application.get();
			application->SetFrameHook([&script, &scriptError, &wait, running] {
				// Counts down the frames the last steps asked for. If RunSteps answered 3, the
				// next two calls lower wait to 2 and 1 and return, and the third lowers it to 0
				// and runs steps again. Answers of 0 and 1 both mean the very next call.
				if (wait > 0 && --wait > 0)
					return;
				// A finished script leaves the game running without further input. After an error
				// no more steps run while the posted quit takes effect.
				if (script.IsFinished() || !scriptError.IsEmpty())
					return;
				// A negative answer asks for the end of the program; zero or more is the number of
				// frames to wait. The current GUI is looked up on each call, as it can change
				// between frames.
				const int frames = script.RunSteps(GetCurrentGui(), running->GetWindow(), scriptError);
				if (frames < 0)
					running->PostQuit();
				else
					wait = frames;
			});
		}
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Run Application...\n";
		application->Run();
		// From here on a failure sets the code to 1 but does not skip the remaining outputs, so a
		// failed screenshot still leaves the save and the country dump to be tried.
		int exitCode = 0;
		if (!scriptError.IsEmpty())
		{
			std::fprintf(stderr, "zorv: %s: %s\n", options.m_InputScript.GetCharPtr(), scriptError.GetCharPtr());
			exitCode = 1;
		}
		// The empty-name test comes first, so without --screenshot nothing is written and the exit
		// code is untouched.
		if (!screenshotFile.IsEmpty() && !application->GetGraphics()->SaveScreenshot(screenshotFile))
			exitCode = 1;
		if (!options.m_SavePath.IsEmpty())
		{
			// The game may have been left, or never begun, by the time the main loop ends. The
			// state is dereferenced for saving only when it exists and is in a game, and the
			// message adds ": no game" otherwise.
			const CCurrentGameState* state = CCurrentGameState::GetInstance();
			const bool playing = state != nullptr && state->IsInGame();
			if (!playing || !SaveGameTo(*state, options.m_SavePath))
			{
				std::fprintf(stderr, "zorv: could not write the save '%s'%s\n", options.m_SavePath.GetCharPtr(),
				             playing ? "" : ": no game");
				exitCode = 1;
			}
		}
		if (!options.m_DumpTag.IsEmpty())
		{
			// Printing needs a country found under the tag, a tag that is not null and a current
			// game state; if one of them is missing, nothing goes to stdout.
			CCountry* country = CCountryDataBase::GetInstance().FindTag(options.m_DumpTag).GetCountry();
			if (country == nullptr || country->GetTag().IsNull() || CCurrentGameState::GetInstance() == nullptr)
			{
				std::fprintf(stderr, "zorv: no game of the country '%s' to print\n", options.m_DumpTag.GetCharPtr());
				exitCode = 1;
			}
			else
				std::fputs(FormatCountryDump(*country).GetCharPtr(), stdout);
		}
		// The application goes only after the screenshot, save and dump, because the screenshot is
		// taken from its graphics. The locals the frame hook refers to still exist at this point.
		application.reset();
		return exitCode;
	}
	catch (const CDatabaseLoadFailed&)
	{
		// The database load has logged and shown what failed; the start ends.
		application.reset();
		return 1;
	}
	catch (const CFileException& exception)
	{
		// A file the game cannot run without (a definition file, the map, ...).
		application.reset();
		// The same text goes to the log and the player, after the application has been destroyed.
		const CString message = "File exception:\n" + exception.GetMessage();
		LOG_STREAM(LOG_ERROR) << message << "\n";
		ShowMessageBox("File exception!", message);
		return 1;
	}
	catch (const CException& exception)
	{
		// Broken data met during the initialisation (a defines table missing, ...).
		application.reset();
		// The log gets the exception's message while the player's box gets its description; the
		// two come from different calls.
		LOG_STREAM(LOG_ERROR) << exception.GetMessage() << "\n";
		ShowMessageBox("Error!", exception.GetDescription());
		return 1;
	}
}
} // namespace

// Quoting done in the shell is lost here, so -mod "My Mod" and -mod My Mod both give "-mod My
// Mod". That is how a mod name with blanks reaches ReadModOption whole. Without arguments the line
// is empty.
CString JoinCommandLine(int argc, char** argv)
{
	CString line;
	for (int i = 1; i < argc; ++i)
	{
		if (i > 1)
			line += ' ';
		line += argv[i];
	}
	return line;
}

CString ReadModOption(const CString& commandLine)
{
	static const CString OPTION = "-mod ";
	const int position = commandLine.Find(OPTION);
	if (position < 0)
		return CString();
	// The cut starts at the option's own trailing blank, which Trim then removes. For "-mod abc"
	// the position is 0 and the option's length 5, so the cut begins at index 4 with " abc" and
	// the answer is "abc".
	return commandLine.Mid(position + OPTION.GetLength() - 1, commandLine.GetLength()).Trim();
}

bool ReadRendererOption(int argc, char** argv, ERenderer& renderer)
{
	// Set before the scan, so the caller gets Auto when the option is absent. When it is given
	// more than once, each one is checked and the last decides.
	renderer = ERenderer::Auto;
	for (int i = 1; i < argc; ++i)
	{
		if (std::string(argv[i]) != "--renderer")
			continue;
		// A missing value becomes an empty string, which matches neither name and so is refused
		// like a wrong one.
		const std::string value = i + 1 < argc ? argv[i + 1] : "";
		if (value == "gl")
			renderer = ERenderer::OpenGl;
		else if (value == "null")
			renderer = ERenderer::Null;
		else
			return false;
	}
	return true;
}

CString ReadScreenshotOption(int argc, char** argv)
{
	// Stopping one short of the end means an option without a value is not matched. The first
	// match wins.
	for (int i = 1; i + 1 < argc; ++i)
		if (std::string(argv[i]) == "--screenshot")
			return CString(argv[i + 1]);
	return CString();
}

namespace
{
// A frame count of up to nine digits; 0 for any other text.
int ParseFrameCount(const std::string& value)
{
	// Nine digits are at most 999999999, which fits a 32-bit int, so std::stoi cannot throw here.
	// "0" also gives 0, which lets callers treat 0 as no usable count.
	if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
		return 0;
	return std::stoi(value);
}
} // namespace

bool ReadWindowedOptions(int argc, char** argv, SWindowedOptions& options, CString& error)
{
	// Starts from the defaults, so nothing from an earlier use of the object survives.
	options = SWindowedOptions();
	for (int i = 1; i < argc; ++i)
	{
		const std::string option = argv[i];
		// The mod's name is the rest of the command line, blanks and all.
		if (option == "-mod")
			return true;
		if (option == "--no-ai")
		{
			options.m_NoAI = true;
			continue;
		}
		if (option != "-frames" && option != "--renderer" && option != "--screenshot" && option != "--play" &&
		    option != "--load" && option != "--frame-time" && option != "--seed" && option != "--input-script" &&
		    option != "--dump-country" && option != "--days" && option != "--save" && option != "--host" &&
		    option != "--join")
		{
			error = CString("unknown option '") + option.c_str() + "'";
			return false;
		}
		// An empty argument counts as missing. This lets the branches below rely on a value of at
		// least one character when they call std::stoi.
		if (i + 1 >= argc || argv[i + 1][0] == '\0')
		{
			error = CString("the option ") + option.c_str() + " needs a value";
			return false;
		}
		// Taking the value moves the index past it, so it is not read as an option itself, even
		// when it begins with a dash.
		const std::string value = argv[++i];
		if (option == "-frames")
		{
			options.m_Frames = ParseFrameCount(value);
			if (options.m_Frames == 0)
			{
				error = CString("bad frame count '") + value.c_str() + "': give a whole number above 0";
				return false;
			}
		}
		else if (option == "--renderer" && value != "gl" && value != "null")
		{
			// Only a wrong value is dealt with here. A valid one is stepped over, and RunGame
			// obtains it through ReadRendererOption.
			error = "--renderer takes gl or null";
			return false;
		}
		else if (option == "--screenshot")
			options.m_Screenshot = value.c_str();
		else if (option == "--play")
			options.m_Play = value.c_str();
		else if (option == "--load")
			options.m_Load = value.c_str();
		else if (option == "--input-script")
			options.m_InputScript = value.c_str();
		else if (option == "--save")
			options.m_SavePath = value.c_str();
		else if (option == "--days")
		{
			// Unlike the frame count, 0 is allowed: -1, the default, is what marks the absence of
			// the option.
			if (value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos)
			{
				error = CString("bad day count '") + value.c_str() + "': give a whole number of days from 0 to 999999";
				return false;
			}
			options.m_Days = std::stoi(value);
		}
		else if (option == "--host" || option == "--join")
		{
			// The order matters: the length and digit tests run first, so std::stoi sees at most
			// five digits and cannot throw. "65536" passes those two and is refused by the range
			// test.
			if (value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos ||
			    std::stoi(value) < 1 || std::stoi(value) > 65535)
			{
				error = CString("bad port '") + value.c_str() + "' for " + option.c_str() + ": give 1 to 65535";
				return false;
			}
			(option == "--host" ? options.m_HostPort : options.m_JoinPort) = std::stoi(value);
		}
		else if (option == "--dump-country")
		{
			if (value.size() != 3)
			{
				error = CString("bad country tag '") + value.c_str() + "' for --dump-country: give three characters";
				return false;
			}
			options.m_DumpTag = value.c_str();
		}
		else if (option == "--seed")
		{
			// The same nine-digit limit as for frames, but 0 is a valid seed, so the text is
			// tested here rather than through ParseFrameCount.
			if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
			{
				error = CString("bad seed '") + value.c_str() + "': give a whole number";
				return false;
			}
			options.m_Seed = std::stoi(value);
		}
		else if (option == "--frame-time")
		{
			char* end = nullptr;
			const double seconds = std::strtod(value.c_str(), &end);
			// The whole text has to be a number: for "0.5x" the end pointer stops at the x and the
			// value is refused. Writing the lower bound as a negated comparison also refuses NaN,
			// for which every ordering comparison is false.
			if (end == value.c_str() || *end != '\0' || !(seconds > 0.0) || seconds > 60.0)
			{
				error = CString("bad frame time '") + value.c_str() + "': give seconds above 0, at most 60";
				return false;
			}
			options.m_FrameTime = seconds;
		}
	}
	// Checks that involve two options wait until the loop is over, so the order in which they were
	// typed does not matter.
	if (!options.m_Load.IsEmpty() && options.m_Play.IsEmpty())
	{
		error = "--load needs --play TAG";
		return false;
	}
	if (options.m_HostPort > 0 && options.m_JoinPort > 0)
	{
		error = "--host and --join cannot go together";
		return false;
	}
	if ((options.m_HostPort > 0 || options.m_JoinPort > 0) && options.m_Play.IsEmpty())
	{
		error = "--host and --join need --play TAG";
		return false;
	}
	if (!options.m_SavePath.IsEmpty())
	{
		CString reason;
		// The save path is tested before the start, so an unusable one is reported now and not
		// after a long game has been played.
		if (!CanWriteSave(options.m_SavePath, reason))
		{
			error = "cannot write the save '" + options.m_SavePath + "': " + reason;
			return false;
		}
	}
	return true;
}

// Uses the same parser on a scratch object that is then dropped, so this check and the real start
// accept the same command lines.
bool CheckWindowedOptions(int argc, char** argv, CString& error)
{
	SWindowedOptions options;
	return ReadWindowedOptions(argc, argv, options, error);
}

int ReadFramesOption(int argc, char** argv)
{
	for (int i = 1; i + 1 < argc; ++i)
	{
		if (std::string(argv[i]) != "-frames")
			continue;
		// Answers for the first -frames that has a value, even if that value is bad; a later one
		// is not looked at.
		return ParseFrameCount(argv[i + 1]);
	}
	return 0;
}

// The dates of "--dump-world DATE[,DATE...]".
CString g_WorldDumpDates;
// The tag of "--dump-intel TAG".
CString g_IntelDumpTag;

// Only the option's name is returned. The value of --dump-intel or --dump-world is left in a
// global for RunQuery, so this has to be called before RunQuery for those two.
CString ReadQueryOption(int argc, char** argv)
{
	for (int i = 1; i < argc; ++i)
	{
		const std::string argument = argv[i];
		if (argument == "--dump-intel")
		{
			// A missing value becomes an empty tag, and the option is still reported as found.
			g_IntelDumpTag = i + 1 < argc ? CString(argv[i + 1]) : CString();
			return CString(argument.c_str());
		}
		if (argument == "--dump-world")
		{
			g_WorldDumpDates = i + 1 < argc ? CString(argv[i + 1]) : CString();
			return CString(argument.c_str());
		}
		if (argument == "--dump-map" || argument == "--list-countries" || argument == "--dump-conditions" ||
		    argument == "--list-types")
			return CString(argument.c_str());
	}
	return CString();
}

int RunQuery(const CString& option, const CString& modName)
{
	// Log lines go to stderr, so that stdout holds the answer alone.
	SetLogSink(new CDebuggerLogSink());
	// The same order as in RunGame: the language and the folders must be known before the text is
	// loaded. The settings are not written back on this path.
	CSettings& settings = CSettings::GetInstance();
	settings.Load();
	CDirectorySettings::Create();
	LoadModOption(modName, settings);
	// Province and country names come from the localisation.
	if (!LoadTextDatabase(settings))
		return 1;
	// The conditions are asked of a started game.
	if (option == "--dump-conditions")
		return RunConditionDump();
	// This query and its neighbours return before the definitions are registered below, so they do
	// not reach the release at the end of this function.
	if (option == "--list-types")
		return RunTypeListing();
	if (option == "--dump-world")
		return RunWorldDump(g_WorldDumpDates);
	if (option == "--dump-intel")
		return RunIntelDump(g_IntelDumpTag);
	// The databases are read against the same definitions as at the game's start; they
	// go again at the end, as when the game ends.
	RegisterGameDefinitions();
	// A guard whose destructor runs on every way out from here, including an exception. It is
	// declared before the map, and locals are destroyed in reverse order, so the map is gone
	// before the definitions are cleared.
	struct SDefinitionsRelease
	{
		~SDefinitionsRelease() { ClearRuleDefinitions(); }
	} release;
	// Needs the definitions registered just above, and is itself needed by both remaining queries.
	LoadCountryData();
	if (option == "--list-countries")
	{
		std::fputs(FormatCountryDatabase().GetStdString().c_str(), stdout);
		return 0;
	}
	// The map is loaded as the game's start loads it: the same definitions first, the
	// same caches written.
	std::unique_ptr<CMap> map;
	try
	{
		map = LoadGameMap(nullptr);
	}
	catch (const CException& exception)
	{
		std::fprintf(stderr, "File exception:\n%s\n", exception.GetDescription().GetStdString().c_str());
		return 1;
	}
	// The dump arrives in pieces with explicit sizes and is written straight out, so a piece needs
	// no terminating zero and the whole is not collected in memory here.
	map->WriteCanonicalDump([](const char* data, size_t size) { std::fwrite(data, 1, size, stdout); });
	return 0;
}

void ReportUnhandledException(const CString& description)
{
	const CString message = "Unhandled exception: " + description;
	LOG_STREAM(LOG_ERROR) << message << "\n";
	ShowMessageBox("Error", message);
}

int RunGame(int argc, char** argv)
{
	// The lookup tables come first: anything after may draw or measure with them.
	BuildTrigTables();
	// Ctrl-C and SIGTERM end the program even while a loader or a script runs.
	InstallStopSignalHandlers();
	// Static, so the pointer given to SetSystemInterface stays valid after this function returns.
	static CPosixSystemInterface system;
	SetSystemInterface(&system);
	const double startTime = GetClockTime();

	// Queries are looked for first: they accept options that ReadWindowedOptions would refuse as
	// unknown.
	const CString query = ReadQueryOption(argc, argv);
	if (!query.IsEmpty())
		return RunQuery(query, ReadModOption(JoinCommandLine(argc, argv)));
	if (IsHeadlessRun(argc, argv))
		return RunHeadless(argc, argv);

	CString optionError;
	SWindowedOptions windowed;
	// The options are checked before the log files are set up and the settings loaded, so a
	// mistyped option leaves both untouched. The message goes to stderr for the same reason.
	if (!ReadWindowedOptions(argc, argv, windowed, optionError))
	{
		std::fprintf(stderr, "zorv: %s\n", optionError.GetCharPtr());
		return 1;
	}
	ERenderer renderer = ERenderer::Auto;
	if (!ReadRendererOption(argc, argv, renderer))
	{
		std::fputs("--renderer takes gl or null\n", stderr);
		return 1;
	}
	SetRequestedRenderer(renderer);

	// A second copy is refused before it empties the log files of the running one.
	SetLogSink(new CDebuggerLogSink());
	EnsureSingleInstance();
	SetLogSink(CreateStartupLogRouter("logs"));
	LOG_STREAM(LOG_MEMORY) << "Not compiled with _DEBUG. Memory usage info will be limited.\n";
	// The intro movies need an outside player that this system does not have.
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Intro movies skipped: no movie player on this system\n";

	InitIdRegistry(0, STARTUP_LOCAL_MACHINE);
	RegisterCommandPrototypes();

	CSettings& settings = CSettings::GetInstance();
	settings.Load();
	// Dates shown to the player follow the language and grammar of these settings.
	CKyvDate::SetTextSettingsSource(&CSettings::GetTextSettings);
	// The directory settings must exist before LoadModOption, which loads the mod into this
	// instance.
	CDirectorySettings::Create();
	const CString modName = ReadModOption(JoinCommandLine(argc, argv));
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Zorv Version " << __DATE__ << " : " << __TIME__ << "\n";
	LoadModOption(modName, settings);

	if (!LoadTextDatabase(settings))
		return 1;

	const int exitCode = RunApplication(system, settings, startTime, windowed);
	try
	{
		// Runs whatever the exit code was, so settings are also kept after a failed start of the
		// application. A failure to save is logged and does not change the exit code.
		settings.Save();
	}
	catch (const CException& exception)
	{
		// The game has ended all the same; the old settings file is left as it was.
		LOG_STREAM(LOG_ERROR) << "Could not save the settings: " << exception.GetMessage() << "\n";
	}
	DeleteCommandPrototypes();
	return exitCode;
}
