#pragma once
// The headless game run: a game started and played without a window, as fast as the
// machine allows, for checks and measurements.
//
//   zorv --headless --days N [--play TAG] [--seed S] [--save FILE] [--load FILE] [--data DIR]
//                            [--dump-country TAG] [--host PORT | --join PORT] [--commands FILE]
//                            [--no-ai] [--share] [--report FILE]
//
// starts a new game on the data folder DIR (else the working directory) for a player of
// TAG (else the first playable country), or loads the save FILE (played on by the save's
// player), seeds the game random with S (else 1), runs N game days with
// ticks posted and executed through a single-machine session as a host does, writes the
// save when asked and prints one line on stdout: the date, the game random's draw count
// and the MD5 digest of the whole save (over the network: of SharedPartOfSave, what
// both machines share), "1936.3.1.0 draws=48211 md5=...", followed, with
// --dump-country, by that country's figures (FormatCountryDump). Error lines go
// to stderr, every other log line to the log files under DIR/logs. A bad argument gets a
// message and exit code 1.
//
// With --host PORT the run hosts the game on that port and runs its days once a machine
// has joined and its player has taken a country; with --join PORT it joins the game
// hosted on this computer and carries out the host's ticks and commands. Once it has
// run the last hour, computer players included, the host posts a forced pause; both
// machines take their game where the session carries it out, so that both write the
// same game, and the joining machine leaves. Both are
// started on the same save (or data) with the same seed; every tick compares the joining
// machine's game random with the host's ("Games out of synch" when they differ).
//
// A joining machine's player takes a country that the host's player plays only when the
// host was started with --share, which lets any joining machine's player share it.
//
// With --commands FILE the dated commands of the file (commands/commandfile.h) are posted
// through the session at the first tick of their dates, in file order, as commands of
// this machine: those of a date already past at the start go with the first tick. A
// file that cannot be read ends the run; a bad date or an unknown command is reported
// with the file and line and left out.
//
// With --report FILE the game report (statistics/gamereport.h) is written to FILE at the
// end: the game's figures for every game year and for the whole game, per country and in
// total, as the game state holds them (over the network: as the game stood at the agreed
// end, the same on both machines).
//
// With --no-ai no computer player runs: the countries that no player plays take no
// decisions of their own. The computer players keep no state in the save (they plan
// again after a load), so the checks that a game resumed from a save plays on exactly as
// it would have, or that one machine's stray random draws change nothing else, run
// without them.

#include "core/string.h"

struct SHeadlessOptions
{
	int m_Days = -1;
	int m_Hours = 0;  // hours played after the days (--hours: to find the hour a game parts)
	int m_Seed = 1;
	CString m_Tag;
	CString m_SavePath;
	CString m_LoadPath;
	CString m_DataFolder;
	CString m_DumpTag;
	int m_HostPort = 0;  // 0: not hosting
	int m_JoinPort = 0;  // 0: not joining
	CString m_CommandsPath;
	CString m_ReportPath;  // the game report's file (--report), empty for none
	bool m_NoAI = false;
	bool m_Share = false;  // the host's player lets joining machines share its country
};

// True when "--headless" is among the arguments.
bool IsHeadlessRun(int argc, char** argv);

// Reads the headless run's options. False, with the reason in error, for an unknown
// option, an option without its value, a day count that is not a whole number of 0 or
// more, a seed that is not a whole number, a missing "--days", "--play" together with
// "--load", or a "--dump-country" value that is not three characters.
bool ReadHeadlessOptions(int argc, char** argv, SHeadlessOptions& options, CString& error);

class CBlob;
class CCountry;
class CCurrentGameState;
class CSession;
class CSettings;
struct CSessionParameters;

// An absolute form of a path given on the command line, so that it still names the same
// file after the run has changed into the data folder.
CString MakeAbsolute(const CString& path);
// Whether a save can be written at path, the reason in reason when not: tried before a
// run, so that a bad path is refused before the days are played.
bool CanWriteSave(const CString& path, CString& reason);
// Writes the whole game as a text save at path, as the headless run writes it (beside
// the target, then renamed over it). False, with errno telling why, when it cannot.
bool SaveGameTo(const CCurrentGameState& state, const CString& path);

// What every machine of a game over the network shares of a text save: the save
// without the lines that concern only this machine's player, its top-level "player="
// line and its country's slider locks ("\tslider_locks=" and the block after it), and
// without the host's computer players ("computer_players=" and its block).
CBlob SharedPartOfSave(const CBlob& save);

// The figures of a country after the headless run, one "key: values" line each: capital
// and acting capital, the IC figures, the stock of each goods, manpower and its gain,
// neutrality, national unity and the highest threat, idle and assigned transports and
// escorts, then one "unit:" line per unit with its name and location.
CString FormatCountryDump(CCountry& country);

// The session of a game: alone (neither port above 0), hosted on hostPort or joining the
// host on joinPort of 127.0.0.1, with the hosting settings, a limit of connections and
// the version record (build, rules and data checksums) that the machines compare.
CSessionParameters NetworkSessionParameters(const CString& sessionName, int hostPort, int joinPort,
                                            CSettings& settings);
// Hosts the game or joins the host's (taking its game state). False, logged, when the
// connection fails or the host runs another build or other data.
bool ConnectNetworkSession(CSession& session, const CSessionParameters& parameters);

// Runs the headless game; answers the exit code.
int RunHeadless(int argc, char** argv);
