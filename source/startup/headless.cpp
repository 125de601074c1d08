#include "startup/headless.h"
#include "dialogs/kyvdialog.h"
#include "ingame/kyvidler.h"

#include "commands/clockcommands.h"
#include "commands/commandfile.h"
#include "commands/controllercommands.h"
#include "commands/playercommands.h"
#include "core/exception.h"
#include "core/id.h"
#include "core/md5.h"
#include "core/random.h"
#include "effects/activemission.h"
#include "platform/stopsignals.h"
#include "platform/systeminterface.h"
#include "defs/defines.h"
#include "defs/directorysettings.h"
#include "defs/modifierdefinition.h"
#include "defs/rule.h"
#include "defs/settings.h"
#include "events/eventmanager.h"
#include "files/blob.h"
#include "files/file.h"
#include "files/memoryfile.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/datachecksum.h"
#include "gamestate/savefile.h"
#include "application/kyvapplication.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapworld.h"
#include "startup/startup.h"
#include "statistics/gamereport.h"
#include "history/historymanager.h"
#include "log/logoutput.h"
#include "log/logstream.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/victoryconditionmanager.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticanswers.h"
#include "files/keywords.h"
#include "defs/goodspool.h"
#include "map/map.h"
#include "map/province.h"
#include "units/unit.h"
#include "ingame/messagedialog.h"
#include "messages/messagehandler.h"
#include "net/session.h"
#include "text/kyvdate.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// The machine of the single-machine session: the host.
constexpr int LOCAL_MACHINE = 1;
constexpr int HOURS_PER_DAY = 24;
// A day count beyond this many digits is refused rather than overflowing.
constexpr size_t MAX_DAY_DIGITS = 6;

bool IsWholeNumber(const std::string& text, bool mayBeNegative)
{
	size_t start = 0;
	if (mayBeNegative && !text.empty() && text[0] == '-')
		start = 1;
	return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

void ReportError(const CString& message)
{
	std::fprintf(stderr, "zorv: %s\n", message.GetCharPtr());
}
} // namespace

// An absolute form of a path given on the command line, so that it still names the same
// file after the run has changed into the data folder.
CString MakeAbsolute(const CString& path)
{
	std::error_code error;
	const std::filesystem::path absolute = std::filesystem::absolute(path.GetStdString(), error);
	return error ? path : CString(absolute.string().c_str());
}

// Whether the save can be written: the file is opened for appending (and removed again
// when this made it), so that a bad path is refused before the days are run.
bool CanWriteSave(const CString& path, CString& reason)
{
	std::error_code error;
	const bool existed = std::filesystem::exists(path.GetStdString(), error);
	if (existed && std::filesystem::is_directory(path.GetStdString(), error))
	{
		reason = "it is a folder";
		return false;
	}
	FILE* file = std::fopen(path.GetCharPtr(), "ab");
	if (!file)
	{
		reason = std::strerror(errno);
		return false;
	}
	std::fclose(file);
	if (!existed)
		std::remove(path.GetCharPtr());
	return true;
}

bool SaveGameTo(const CCurrentGameState& state, const CString& path)
{
	CString error;
	return savefile::SaveGameTo(state, path, error);
}

CBlob SharedPartOfSave(const CBlob& save)
{
	const char* const begin = reinterpret_cast<const char*>(save.GetData());
	const char* const end = begin + save.GetSize();
	CBlob shared;
	bool inLocks = false;
	bool inComputerPlayers = false;
	for (const char* line = begin; line < end;)
	{
		const char* next = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
		next = next != nullptr ? next + 1 : end;
		const std::string_view text(line, static_cast<size_t>(next - line));
		// The locks' block ends on the line that closes it; the computer players' block
		// (the host's alone) on the top level's closing line.
		if (inLocks)
			inLocks = text.find('}') == std::string_view::npos;
		else if (inComputerPlayers)
			inComputerPlayers = text != "}\n";
		else if (text == "\tslider_locks=\n")
			inLocks = true;
		else if (text == "computer_players=\n")
			inComputerPlayers = true;
		else if (!text.starts_with("player="))
			shared.Append(line, static_cast<size_t>(next - line));
		line = next;
	}
	return shared;
}

namespace
{
// What the run loaded, given back in the order the application gives it back when it
// ends.
class CHeadlessGame
{
public:
	~CHeadlessGame()
	{
		ReleaseGameDatabases();
		m_pWorld.reset();
		m_pMap.reset();
		DeleteCommandPrototypes();
	}

	std::unique_ptr<CMap> m_pMap;
	std::unique_ptr<CMapWorld> m_pWorld;
};

// The dated commands of the --commands file, in file order, and how many were posted.
struct SPendingCommands
{
	std::vector<SDatedCommand> m_Commands;
	size_t m_Next = 0;
};

// Posts the commands whose date has come, before the tick of this hour.
void PostDueCommands(CSession& session, const CCurrentGameState& state, SPendingCommands* pending)
{
	if (pending == nullptr)
		return;
	const int now = state.GetCurrentDate().GetHourCount();
	while (pending->m_Next < pending->m_Commands.size() &&
	       pending->m_Commands[pending->m_Next].m_Date.GetHourCount() <= now)
		session.PostCommand(std::move(pending->m_Commands[pending->m_Next++].m_pCommand));
}

// SIGINT or SIGTERM while the hours run: noted by the signal handler and taken here, so
// that the game stops between two hours and is saved as it stands (the signal before
// and after the hours ends the program at once).
bool StopRequested()
{
	static bool stopped = false;
	if (!stopped && TakeStopSignal())
		stopped = true;
	return stopped;
}

// At most this many updates carry out what a machine posted before a run ends (answers
// to answers included).
constexpr int QUIET_ROUNDS = 1000;

// A run without a screen has nobody to answer the proposals put to its player: its
// played country answers the peace offers it receives as the computer answers for the
// countries it plays, once an hour with the computer's own generator, so that a war with
// the played country can end. Other proposals (an alliance, a trade) wait as they would
// for a player who lets them wait; a player who left diplomacy to the computer has its
// foreign minister answer everything. A joining machine's player answers nothing: its
// hours run as the network delivers them, and an answer posted there would land at
// another hour in every run.
void AnswerPlayedPeaceOffers(CCurrentGameState& state, CKyvIdler& idler)
{
	static const int peace = GetOrAddKeywordId("peace_action");
	const CHuman& player = state.GetLocalPlayer();
	CCountry* country = player.GetTag().GetCountry();
	if (country == nullptr || player.GetSetting(CHuman::_DIPLOMACY_) == 1 ||
	    country->GetPendingDiplomaticActions().IsEmpty())
		return;
	AnswerDiplomaticActions(*country, state.GetAIRandom(), idler, peace);
}

// Runs the hours through the session: each tick is posted as the host's clock posts it
// and executed when the session delivers it; the computer players queued by a tick all
// run before the next, as the host's clock waits for them.
void RunHours(CSession& session, CCurrentGameState& state, int64_t hours, SPendingCommands* pending = nullptr)
{
	for (int64_t hour = 0; hour < hours && !StopRequested(); ++hour)
	{
		PostDueCommands(session, state, pending);
		session.PostCommand(std::make_unique<CHourlyTickCommand>(state.GetTickSeed(), state.GetTickDrawCount()));
		session.Update();
		while (state.GetAIQueueLength() > 0)
			state.RunAIQueue();
		if (CKyvIdler* idler = state.GetIdler())
			AnswerPlayedPeaceOffers(state, *idler);
	}
	// What the computer players posted in the last hour is carried out before the game
	// is saved, as a screen's session carries it out in the next frames: the save holds
	// no commands, and the game that loads it would otherwise lose them. That runs to its
	// end: an answer to an event can fire another event whose answer is posted in turn,
	// and the straight game carries that out before its next tick too.
	if (hours > 0)
	{
		session.Update();
		for (int round = 0; round < QUIET_ROUNDS && session.HasCommandsWaiting(); ++round)
			session.Update();
	}
}
// The screen controller of a run without a screen: it carries the session and keeps the
// pause and the windows a screen would show, naming each in the game log. For the tests
// of the out-of-sync repair, ZORV_EXTRA_DRAW_HOURS (hours after the start, separated by
// commas) makes this machine take one extra game random draw at the end of those hours.
class CHeadlessIdler : public CKyvIdler
{
public:
	explicit CHeadlessIdler(int startHour) : m_StartHour(startHour)
	{
		if (const char* hours = std::getenv("ZORV_EXTRA_DRAW_HOURS"))
			for (const char* at = hours; *at != '\0';)
			{
				char* end = nullptr;
				const long hour = std::strtol(at, &end, 10);
				if (end == at)
					break;
				m_ExtraDrawHours.push_back(static_cast<int>(hour));
				at = *end == ',' ? end + 1 : end;
			}
	}
	void AddUpdateable(CUpdateable* updateable) override
	{
		if (const auto* dialog = dynamic_cast<const CKyvDialog*>(updateable))
		{
			// A message window is named by its message's heading (it has no title of its own;
			// without a screen its window definition has no gadgets to hold the heading).
			CString title = dialog->GetTitle();
			if (const auto* popup = dynamic_cast<const CMessageDialogBase*>(dialog); popup && title.IsEmpty())
				if (const CMessageType* type = popup->GetMessage().GetType())
					title = type->GetName() + ": " +
					        FormatMessageText(type->GetName() + "_HEADER", popup->GetMessage().GetValues());
			LOG_STREAM(LOG_GAME) << "Window " << dialog->GetWindowName() << " opened: " << title << "\n";
		}
		CKyvIdler::AddUpdateable(updateable);
	}
	void SetPauseText(bool forced, const CString& name, int countdown) override
	{
		CKyvIdler::SetPauseText(forced, name, countdown);
		LOG_STREAM(LOG_GAME) << (forced ? "Forced pause requested by " : "Pause requested by ") << name << ": "
		                     << (IsGameTimeFrozen() ? "paused" : "running") << "\n";
		if (forced)
		{
			const CCurrentGameState* state = CCurrentGameState::GetInstance();
			const int hour = state != nullptr ? state->GetCurrentDate().GetHourCount() : 0;
			m_ForcedPauses.push_back(name);
			if (m_AtEnd && (m_EndHour < 0 || hour == m_EndHour) && m_IsEnder(name))
			{
				// Taken here, inside the pause's command: whatever the stream holds after it
				// (and one machine may carry out in the same batch) is no part of the game.
				const std::function<void()> atEnd = std::move(m_AtEnd);
				m_AtEnd = nullptr;
				atEnd();
			}
		}
	}
	// The end of a run over the network: the first forced pause carried out at that hour
	// (the game's hour count; -1: at any hour) by a player for whom isEnder holds calls
	// atEnd, once.
	void SetEndOfGame(int hour, std::function<bool(const CString&)> isEnder, std::function<void()> atEnd)
	{
		m_EndHour = hour;
		m_IsEnder = std::move(isEnder);
		m_AtEnd = std::move(atEnd);
	}
	void ClearEndOfGame()
	{
		m_IsEnder = nullptr;
		m_AtEnd = nullptr;
	}
	// How many forced pauses the player of that name requested, as the session carried
	// them out here.
	int CountForcedPauses(const CString& name) const
	{
		return static_cast<int>(std::count(m_ForcedPauses.begin(), m_ForcedPauses.end(), name));
	}
	bool OnNewHour() override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		const int hour = state != nullptr ? state->GetCurrentDate().GetHourCount() - m_StartHour : 0;
		for (int extra : m_ExtraDrawHours)
			if (extra == hour)
				GetRandomInteger(0, 0);
		return false;
	}

private:
	int m_StartHour;
	std::vector<int> m_ExtraDrawHours;
	// Who requested each forced pause carried out here.
	std::vector<CString> m_ForcedPauses;
	int m_EndHour = 0;
	std::function<bool(const CString&)> m_IsEnder;
	std::function<void()> m_AtEnd;
};

// How long a machine of a run over the network waits for the other one.
constexpr double NETWORK_WAIT_SECONDS = 60.0;
// The connections a hosted game holds at most.
constexpr int GAME_PEER_LIMIT = 32;

// What the session tells: the joining machine arrived, the host went away.
class CSessionEvents : public CSessionInfoObserver
{
public:
	void OnSessionEvent(int event) override
	{
		if (event == SESSION_EVENT_MACHINE_CONNECTED)
			m_Joined = true;
		if (event == SESSION_EVENT_HOST_LOST || event == SESSION_EVENT_SESSION_LOST)
			m_HostLost = true;
	}
	bool m_Joined = false;
	bool m_HostLost = false;
};

// Updates the session until done() holds or the wait is over; false when it is over.
template <class TDone>
bool PumpUntil(CSession& session, TDone done, double seconds = NETWORK_WAIT_SECONDS)
{
	const double start = GetClockTime();
	for (;;)
	{
		// A stop ends every wait, also one whose end has come already.
		if (StopRequested())
			return false;
		if (done())
			return true;
		if (GetClockTime() - start > seconds)
			return false;
		session.Update();
	}
}

// The players of the run through the commands every machine carries out: this machine's
// player joins and takes its country. The start's own player record goes first, so that
// the player list is what the commands make of it on every machine. On a joining machine
// the host's players have arrived with the game state already. False when the player's
// record never came back (the host went away or refused it).
bool SetUpPlayers(CSession& session, const CCurrentGameState& state, CCountryTag country, const char* name,
                  bool share)
{
	// The player first: the controller command is valid only once its record exists, on
	// the host when it relays the command as well as on every machine that carries it out.
	// A joining machine's player comes back through the host: it is waited for, so that the
	// two commands never meet in one batch of the host's.
	const int machine = session.GetMachineId();
	session.PostCommand(std::make_unique<CAddPlayer>(name, machine, true));
	// A host that shares its country agrees before any joining machine can ask for it.
	if (share)
		session.PostCommand(std::make_unique<CShareCountryCommand>(CHuman::ANY_MACHINE));
	if (!PumpUntil(session, [&] { return state.FindPlayer(machine).GetMachineId() == machine; }))
	{
		LOG_STREAM(LOG_ERROR) << "The player " << name << " did not join the game\n";
		return false;
	}
	session.PostCommand(std::make_unique<CSetCountryControllerCommand>(country, CCountryTag(), machine));
	session.Update();
	return true;
}

// The host's answer to machines that left the game (the joining machine ended early,
// was closed or lost its connection): each of their players leaves the game, and the
// computer plays on the country they played, as the in-game lobby hands it over, so
// that the host's game goes on to its end and is saved. Under --no-ai the country
// stays without a player.
void HandOverDepartedPlayers(CSession& session, const CCurrentGameState& state, bool withAI)
{
	// The session keeps the machines that left until they are fetched: none most hours.
	CList<int> departed;
	session.FetchDepartedMachines(departed);
	for (int machine : departed)
	{
		// Copies: the commands below change the list of players once they are carried out.
		std::vector<CHuman> leaving;
		for (const CHuman& player : state.GetPlayers())
			if (player.GetMachineId() == machine)
				leaving.push_back(player);
		for (const CHuman& player : leaving)
		{
			LOG_STREAM(LOG_GAME) << "Player left " << player.GetName() << "\n";
			session.PostCommand(std::make_unique<CAddPlayer>(player.GetName(), machine, false));
			if (withAI && !player.GetTag().IsNull())
				session.PostCommand(std::make_unique<CStartAICommand>(player.GetTag()));
		}
	}
}

// Clears the idler's end of the game when the run that set it returns.
class CEndOfGameScope
{
public:
	explicit CEndOfGameScope(CHeadlessIdler& idler) : m_Idler(idler) {}
	~CEndOfGameScope() { m_Idler.ClearEndOfGame(); }
	CEndOfGameScope(const CEndOfGameScope&) = delete;
	CEndOfGameScope& operator=(const CEndOfGameScope&) = delete;

private:
	CHeadlessIdler& m_Idler;
};

// The end of a run over the network is agreed in the command stream. Once the joining
// machine has carried out the last hour, it posts a forced pause of its player: all it
// posted is then in the stream. The host, its last hour run (computer players included),
// carries the stream out until that pause has come and nothing it posted itself waits to
// run, and posts a forced pause of its own player: the end. Each machine takes its game
// as it stands when it carries the end out (atEnd, from inside the pause's command), so
// that both write the same game, and every run the same one, whatever the stream holds
// after it. The joining machine leaves once it has carried the end out; the host ends
// when the joining machine has left.

// The host of a run over the network: waits for the joining machine and its player's
// country, runs the hours as a single machine does (each tick carried out here before
// the next is posted), then posts the end of the game and waits for the joining machine
// to leave. A joining machine that goes away during the hours is let go
// (HandOverDepartedPlayers) and the game goes on.
bool RunHostedHours(CSession& session, CSessionEvents& events, CCurrentGameState& state, CHeadlessIdler& idler,
                    const std::function<void()>& startAI, const std::function<void()>& atEnd, bool withAI,
                    int64_t hours, SPendingCommands* pending = nullptr)
{
	bool ended = false;
	const int endHour = state.GetCurrentDate().GetHourCount() + static_cast<int>(hours);
	const CString ownName = state.GetLocalPlayer().GetName();
	idler.SetEndOfGame(endHour, [ownName](const CString& name) { return name == ownName; }, [&] {
		ended = true;
		atEnd();
	});
	const CEndOfGameScope endScope(idler);
	if (!PumpUntil(session, [&] { return events.m_Joined; }))
	{
		if (!StopRequested())
			LOG_STREAM(LOG_ERROR) << "No machine joined the hosted game\n";
		return false;
	}
	// The joining machine's player arrives by its own commands, the player and then its
	// country; the hours start once it plays that country, so that every run of the two
	// machines plays the same hours with the same players (a country taken at an hour
	// the network decides would be the computer's until then).
	CString guestName;
	int guestMachine = 0;
	const bool guestPlays = PumpUntil(session, [&] {
		for (const CHuman& player : state.GetPlayers())
			if (player.GetMachineId() != session.GetMachineId() && !player.GetTag().IsNull())
			{
				guestName = player.GetName();
				guestMachine = player.GetMachineId();
				return true;
			}
		return false;
	});
	if (!guestPlays)
	{
		if (!StopRequested())
			LOG_STREAM(LOG_ERROR) << "The joining machine's player took no country\n";
		return false;
	}
	startAI();
	// The first running frame of a multiplayer game; a run of no hours has none.
	const double start = GetClockTime();
	if (hours > 0)
		state.RunAIOnFirstMultiplayerFrame();
	for (int64_t hour = 0; hour < hours && !StopRequested(); ++hour)
	{
		const int before = state.GetCurrentDate().GetHourCount();
		HandOverDepartedPlayers(session, state, withAI);
		PostDueCommands(session, state, pending);
		session.PostCommand(std::make_unique<CHourlyTickCommand>(state.GetTickSeed(), state.GetTickDrawCount()));
		if (!PumpUntil(session, [&] { return state.GetCurrentDate().GetHourCount() != before; }))
		{
			if (StopRequested())
				break;
			LOG_STREAM(LOG_ERROR) << "The hosted game's tick was not carried out\n";
			return false;
		}
		while (state.GetAIQueueLength() > 0)
			state.RunAIQueue();
		AnswerPlayedPeaceOffers(state, idler);
	}
	if (StopRequested())
	{
		session.Disconnect(500);
		return false;
	}
	// The joining machine's pause comes after it has carried out every hour, however far
	// behind this machine it runs: it is given as long as the hours took here, and the
	// usual wait on top. One that left during the hours (its player's country went to the
	// computer) ended early: the host's game is whole all the same.
	const double behind = GetClockTime() - start;
	const auto guestGone = [&] { return !session.IsMachinePresent(guestMachine); };
	const bool guestDone = PumpUntil(session, [&] { return guestGone() || idler.CountForcedPauses(guestName) > 0; },
	                                 NETWORK_WAIT_SECONDS + behind);
	if (!guestDone && !StopRequested())
		LOG_STREAM(LOG_ERROR) << "The joining machine did not end the game\n";
	if (!guestDone)
	{
		session.Disconnect(500);
		return false;
	}
	const bool guestEnded = idler.CountForcedPauses(guestName) > 0;
	// What this machine posted runs to its end (answers to answers included, within
	// reason) before the end is posted, so that the end stands at the same place of the
	// game in every run.
	for (int round = 0; round < QUIET_ROUNDS && session.HasCommandsWaiting() && !StopRequested(); ++round)
		session.Update();
	session.PostCommand(std::make_unique<CPauseGame>(ownName, true, false));
	if (!PumpUntil(session, [&] { return ended; }))
	{
		if (!StopRequested())
			LOG_STREAM(LOG_ERROR) << "The end of the hosted game was not carried out\n";
		session.Disconnect(500);
		return false;
	}
	if (guestEnded && !PumpUntil(session, guestGone))
	{
		if (!StopRequested())
			LOG_STREAM(LOG_ERROR) << "The joining machine did not leave the game\n";
		session.Disconnect(500);
		return false;
	}
	if (!guestEnded)
		LOG_STREAM(LOG_GAME) << "The joining machine left before the end of the game\n";
	session.Disconnect(500);
	return true;
}

// The joining machine: the host's ticks and commands are carried out as they arrive (the
// first ones while it joins) until the host's end of the game, which must come at the
// hours after the start; then it leaves.
bool RunJoinedHours(CSession& session, CSessionEvents& events, CCurrentGameState& state, CHeadlessIdler& idler,
                    const std::function<void()>& atEnd, int startHour, int64_t hours)
{
	const int end = startHour + static_cast<int>(hours);
	// The end is the host player's forced pause, whenever it comes; its hour is checked
	// below.
	bool ended = false;
	int endedAt = 0;
	const CString ownName = state.GetLocalPlayer().GetName();
	idler.SetEndOfGame(-1, [ownName](const CString& name) { return name != ownName; }, [&] {
		ended = true;
		endedAt = state.GetCurrentDate().GetHourCount();
		atEnd();
	});
	const CEndOfGameScope endScope(idler);
	bool donePosted = false;
	// The joining machine of a headless run runs no AI of its own (the host's computer
	// players post for every machine): its first running frame comes at a moment the
	// network decides, and what an AI posted then would land at another hour in every run.
	// The wait is for the next hour, so a long game on a slow machine is not cut short.
	int reached = state.GetCurrentDate().GetHourCount();
	while (!ended && !events.m_HostLost)
	{
		// Its last hour carried out, this machine says so with a pause of its player.
		if (!donePosted && reached >= end)
		{
			session.PostCommand(std::make_unique<CPauseGame>(ownName, true, false));
			donePosted = true;
		}
		if (!PumpUntil(session, [&] {
			    return ended || events.m_HostLost || state.GetCurrentDate().GetHourCount() != reached;
		    }))
		{
			// Stopped here: the host is told at once that this machine leaves.
			if (StopRequested())
				session.Disconnect(500);
			else
				LOG_STREAM(LOG_ERROR) << "The host did not go on with its game\n";
			return false;
		}
		reached = state.GetCurrentDate().GetHourCount();
	}
	if (!ended)
	{
		LOG_STREAM(LOG_ERROR) << "The host left before the end of the game on " << state.GetCurrentDate().ToString()
		                      << "\n";
		return false;
	}
	if (endedAt != end)
	{
		LOG_STREAM(LOG_ERROR) << "The joined game ended on " << state.GetCurrentDate().ToString() << "\n";
		session.Disconnect(500);
		return false;
	}
	session.Disconnect(500);
	return true;
}
} // namespace

bool IsHeadlessRun(int argc, char** argv)
{
	for (int i = 1; i < argc; ++i)
		if (std::strcmp(argv[i], "--headless") == 0)
			return true;
	return false;
}

bool ReadHeadlessOptions(int argc, char** argv, SHeadlessOptions& options, CString& error)
{
	options = SHeadlessOptions();
	bool daysGiven = false;
	for (int i = 1; i < argc; ++i)
	{
		const std::string option = argv[i];
		if (option == "--headless")
			continue;
		if (option == "--no-ai")
		{
			options.m_NoAI = true;
			continue;
		}
		if (option == "--share")
		{
			options.m_Share = true;
			continue;
		}
		const bool takesValue = option == "--days" || option == "--hours" || option == "--play" || option == "--seed" ||
		                        option == "--save" || option == "--load" || option == "--data" ||
		                        option == "--dump-country" || option == "--host" || option == "--join" ||
		                        option == "--commands" || option == "--report";
		if (!takesValue)
		{
			error = CString("unknown option '") + option.c_str() + "'";
			return false;
		}
		if (i + 1 >= argc)
		{
			error = CString("the option ") + option.c_str() + " needs a value";
			return false;
		}
		const std::string value = argv[++i];
		if (option == "--days")
		{
			if (!IsWholeNumber(value, false) || value.size() > MAX_DAY_DIGITS)
			{
				error = CString("bad day count '") + value.c_str() + "': give a whole number of days from 0 to 999999";
				return false;
			}
			options.m_Days = std::stoi(value);
			daysGiven = true;
		}
		else if (option == "--hours")
		{
			if (!IsWholeNumber(value, false) || value.size() > 2 || std::stoi(value) >= HOURS_PER_DAY)
			{
				error = CString("bad hour count '") + value.c_str() + "': give a whole number of hours from 0 to 23";
				return false;
			}
			options.m_Hours = std::stoi(value);
		}
		else if (option == "--host" || option == "--join")
		{
			if (!IsWholeNumber(value, false) || value.size() > 5 || std::stoi(value) < 1 || std::stoi(value) > 65535)
			{
				error = CString("bad port '") + value.c_str() + "' for " + option.c_str() + ": give a number from 1 to 65535";
				return false;
			}
			(option == "--host" ? options.m_HostPort : options.m_JoinPort) = std::stoi(value);
		}
		else if (option == "--seed")
		{
			if (!IsWholeNumber(value, true) || value.size() > 10)
			{
				error = CString("bad seed '") + value.c_str() + "': give a whole number";
				return false;
			}
			const long long seed = std::stoll(value);
			if (seed < INT32_MIN || seed > INT32_MAX)
			{
				error = CString("bad seed '") + value.c_str() + "': give a whole number";
				return false;
			}
			options.m_Seed = static_cast<int>(seed);
		}
		else if (value.empty())
		{
			error = CString("the option ") + option.c_str() + " needs a value";
			return false;
		}
		else if (option == "--play")
			options.m_Tag = value.c_str();
		else if (option == "--save")
			options.m_SavePath = value.c_str();
		else if (option == "--dump-country")
		{
			if (value.size() != 3)
			{
				error = CString("bad country tag '") + value.c_str() + "' for --dump-country: give three characters";
				return false;
			}
			options.m_DumpTag = value.c_str();
		}
		else if (option == "--load")
			options.m_LoadPath = value.c_str();
		else if (option == "--commands")
			options.m_CommandsPath = value.c_str();
		else if (option == "--report")
			options.m_ReportPath = value.c_str();
		else
			options.m_DataFolder = value.c_str();
	}
	if (!daysGiven)
	{
		error = "the headless run needs --days N";
		return false;
	}
	if (options.m_HostPort > 0 && options.m_JoinPort > 0)
	{
		error = "--host cannot be used with --join";
		return false;
	}
	if (options.m_Share && options.m_HostPort == 0)
	{
		error = "--share needs --host";
		return false;
	}
	return true;
}

namespace
{
// The files the options name made absolute and checked (the command file and the save to
// load readable, the save to write writable), then the data folder entered. False, with
// the reason reported, when one of them fails or the folder holds no game data.
bool PrepareHeadlessFiles(SHeadlessOptions& options)
{
	// The files are named from where the run was started; the game then runs inside the
	// data folder, as it always does.
	if (!options.m_SavePath.IsEmpty())
		options.m_SavePath = MakeAbsolute(options.m_SavePath);
	if (!options.m_LoadPath.IsEmpty())
		options.m_LoadPath = MakeAbsolute(options.m_LoadPath);
	if (!options.m_ReportPath.IsEmpty())
	{
		options.m_ReportPath = MakeAbsolute(options.m_ReportPath);
		CString reason;
		if (!CanWriteSave(options.m_ReportPath, reason))
		{
			ReportError("cannot write the report '" + options.m_ReportPath + "': " + reason);
			return false;
		}
	}
	if (!options.m_CommandsPath.IsEmpty())
	{
		options.m_CommandsPath = MakeAbsolute(options.m_CommandsPath);
		FILE* file = std::fopen(options.m_CommandsPath.GetCharPtr(), "rb");
		if (!file)
		{
			ReportError("cannot read the command file '" + options.m_CommandsPath + "': " + std::strerror(errno));
			return false;
		}
		std::fclose(file);
	}
	if (!options.m_DataFolder.IsEmpty())
	{
		std::error_code failure;
		if (!std::filesystem::is_directory(options.m_DataFolder.GetStdString(), failure))
		{
			ReportError("data folder '" + options.m_DataFolder + "' not found");
			return false;
		}
	}
	if (!options.m_LoadPath.IsEmpty())
	{
		FILE* file = std::fopen(options.m_LoadPath.GetCharPtr(), "rb");
		if (!file)
		{
			ReportError("cannot read the save '" + options.m_LoadPath + "': " + std::strerror(errno));
			return false;
		}
		std::fclose(file);
	}
	if (!options.m_SavePath.IsEmpty())
	{
		CString reason;
		if (!CanWriteSave(options.m_SavePath, reason))
		{
			ReportError("cannot write the save '" + options.m_SavePath + "': " + reason);
			return false;
		}
	}
	if (!options.m_DataFolder.IsEmpty())
	{
		std::error_code failure;
		std::filesystem::current_path(options.m_DataFolder.GetStdString(), failure);
		if (failure)
		{
			ReportError("cannot enter the data folder '" + options.m_DataFolder + "': " + failure.message().c_str());
			return false;
		}
	}
	std::error_code failure;
	if (!std::filesystem::is_directory("common", failure))
	{
		ReportError("no game data in '" + CString(std::filesystem::current_path(failure).string().c_str()) +
		            "': give the data folder with --data DIR");
		return false;
	}
	return true;
}

// The databases, the map and the events loaded into the game. False when a load failed
// (it has logged why).
bool LoadHeadlessData(CHeadlessGame& game)
{
	try
	{
		LoadStartupDefines();
		LoadGameDatabases(nullptr, game.m_pMap, game.m_pWorld);
		GetCurrentGameState()->Initialize(game.m_pMap.get());
		CEventManager::GetInstance().Load();
	}
	catch (const CDatabaseLoadFailed&)
	{
		// Logged and shown (on stderr without a display) by the load.
		return false;
	}
	catch (const CException& exception)
	{
		LOG_STREAM(LOG_ERROR) << exception.GetDescription() << "\n";
		return false;
	}
	return true;
}

// The country --dump-country names (null without the option). False, logged, for a tag no
// country has.
bool FindDumpedCountry(const SHeadlessOptions& options, CCountry*& dumped)
{
	dumped = nullptr;
	if (options.m_DumpTag.IsEmpty())
		return true;
	dumped = CCountryDataBase::GetInstance().FindTag(options.m_DumpTag).GetCountry();
	if (dumped == nullptr || dumped->GetTag().IsNull())
	{
		LOG_STREAM(LOG_ERROR) << "Unknown country tag '" << options.m_DumpTag << "' for --dump-country\n";
		return false;
	}
	return true;
}

} // namespace

CSessionParameters NetworkSessionParameters(const CString& sessionName, int hostPort, int joinPort,
                                            CSettings& settings)
{
	CSessionParameters parameters;
	parameters.m_SessionName = sessionName;
	parameters.m_Mode = SESSION_MODE_LOCAL;
	if (hostPort > 0 || joinPort > 0)
	{
		parameters.m_Mode = hostPort > 0 ? SESSION_MODE_HOST : SESSION_MODE_CLIENT;
		parameters.m_Port = hostPort > 0 ? hostPort : joinPort;
		parameters.m_AddressText = "127.0.0.1";
		// What a hosted game allows the connections that reach it (settings.txt), and the
		// connections it holds at most, as the game's own sessions do: ENet walks every peer
		// slot on each service, so thousands of them would cost each hour.
		parameters.m_Hosting = settings.GetHostingSettings();
		parameters.m_PeerLimit = GAME_PEER_LIMIT;
		// The record the machines compare when one joins: the same build over the same
		// rules and data, or no game together.
		parameters.m_Version = CVersion(CKyvApplication::VERSION_TEXT);
		parameters.m_Version.SetMinValue(CKyvApplication::DATA_MIN_VALUE);
		AddGameDataChecksums(parameters.m_Version, CDirectorySettings::GetInstance());
		LogDataChecksum(parameters.m_Version);
	}
	return parameters;
}

bool ConnectNetworkSession(CSession& session, const CSessionParameters& parameters)
{
	const bool joins = parameters.m_Mode == SESSION_MODE_CLIENT;
	// A joining machine first asks the host what it runs, as the join screen does: the
	// answer carries the host's version record, and another one ends the join here.
	if (joins)
		session.GetServerType();
	if (session.GetState() == CSession::STATE_OTHER_VERSION || !session.Connect(0))
	{
		if (session.GetState() == CSession::STATE_OTHER_VERSION)
			LOG_STREAM(LOG_ERROR) << "The game on port " << parameters.m_Port << " runs another build or other data: "
			                      << session.GetPeerVersion().GetText() << " against " << parameters.m_Version.GetText()
			                      << " here\n";
		LOG_STREAM(LOG_ERROR) << "Could not " << (joins ? "join" : "host") << " the game on port "
		                      << parameters.m_Port << "\n";
		return false;
	}
	if (session.GetState() == CSession::STATE_GAME_STATE_RECEIVED)
		session.Synchronise();
	return true;
}

namespace
{

// A run over the network ends with the game as it stood at the agreed end.
struct SEndOfGame
{
	bool m_Taken = false;
	CBlob m_Save;
	int64_t m_Draws = 0;
	CString m_Date;
	CString m_Report;  // the game report then, when one is asked for
};

// The save written where --save names it and the run's line printed (date, draws, the
// save's digest; over the network the digest of what both machines share), with the
// country dump after it. 1 when the save cannot be written.
int FinishHeadlessRun(const SHeadlessOptions& options, const CCurrentGameState& state, const SEndOfGame& endOfGame,
                      CCountry* dumped, bool stopped)
{
	CBlob save;
	if (endOfGame.m_Taken)
		save = endOfGame.m_Save;
	else
		savefile::WriteSave(state, save);
	if (!options.m_SavePath.IsEmpty() && !savefile::WriteFile(options.m_SavePath, save))
	{
		LOG_STREAM(LOG_ERROR) << "Could not write the save '" << options.m_SavePath << "': " << std::strerror(errno)
		                      << "\n";
		return 1;
	}
	if (!options.m_ReportPath.IsEmpty())
	{
		const CString report =
			endOfGame.m_Taken ? endOfGame.m_Report : FormatGameReport(state.GetCountries(), state.GetCurrentDate());
		CBlob bytes;
		bytes.Append(report.GetCharPtr(), static_cast<size_t>(report.GetLength()));
		if (!savefile::WriteFile(options.m_ReportPath, bytes))
		{
			LOG_STREAM(LOG_ERROR) << "Could not write the report '" << options.m_ReportPath
			                      << "': " << std::strerror(errno) << "\n";
			return 1;
		}
	}
	// Over the network the line carries what both machines share, so that both print it.
	const bool networked = options.m_HostPort > 0 || options.m_JoinPort > 0;
	const CBlob digested = networked ? SharedPartOfSave(save) : CBlob();
	const CBlob& summed = networked ? digested : save;
	MD5 digest;
	digest.update(summed.GetData(), static_cast<unsigned>(summed.GetSize()));
	digest.finalize();
	const CString date = endOfGame.m_Taken ? endOfGame.m_Date : state.GetCurrentDate().ToString();
	const int64_t draws = endOfGame.m_Taken ? endOfGame.m_Draws : GetGameRandomCount();
	const CString line = date + " draws=" + CString(std::to_string(draws).c_str()) + " md5=" + digest.hex_digest() + "\n";
	std::fputs(line.GetCharPtr(), stdout);
	if (dumped != nullptr)
		std::fputs(FormatCountryDump(*dumped).GetCharPtr(), stdout);
	std::fflush(stdout);
	return stopped ? 1 : 0;
}
} // namespace

int RunHeadless(int argc, char** argv)
{
	SHeadlessOptions options;
	CString error;
	if (!ReadHeadlessOptions(argc, argv, options, error))
	{
		ReportError(error);
		return 1;
	}
	if (!PrepareHeadlessFiles(options))
		return 1;

	// From here on error lines reach stderr, every other line the log files.
	SetLogSink(CreateStartupLogRouter("logs"));
	InitIdRegistry(0, LOCAL_MACHINE);
	RegisterCommandPrototypes();
	CSettings& settings = CSettings::GetInstance();
	settings.Load();
	CKyvDate::SetTextSettingsSource(&CSettings::GetTextSettings);
	CDirectorySettings::Create();
	if (!LoadTextDatabase(settings))
		return 1;
	CHeadlessGame game;
	if (!LoadHeadlessData(game))
		return 1;

	// One seed for the game random and the computer players', so that a run repeats.
	SeedGame(options.m_Seed);
	CCurrentGameState* state = GetCurrentGameState();
	{
		CString error;
		if (StartLocalGame(options.m_Tag, options.m_LoadPath, LOCAL_MACHINE, error).IsNull())
		{
			// A save that cannot be read has reported why itself.
			if (!error.IsEmpty())
				LOG_STREAM(LOG_ERROR) << error << "\n";
			return 1;
		}
	}
	CCountry* dumped = nullptr;
	if (!FindDumpedCountry(options, dumped))
		return 1;

	const CSessionParameters parameters =
		NetworkSessionParameters(CString("HeadlessSession"), options.m_HostPort, options.m_JoinPort, settings);
	const int startHour = state->GetCurrentDate().GetHourCount();
	CSession session(parameters);
	CSessionEvents events;
	session.AddObserver(&events);
	// The screen controller of a run without a screen: it carries the session, by which
	// the host's computer players post their answers to proposals and each machine knows
	// its own number.
	CHeadlessIdler idler(startHour);
	idler.SetSession(&session);
	state->SetIdler(&idler);
	// The players come from the commands below: the start's record goes.
	const CCountryTag played = state->GetPlayerTag();
	state->ClearControllers();
	if (parameters.m_Mode != SESSION_MODE_LOCAL && !ConnectNetworkSession(session, parameters))
	{
		session.RemoveObserver(&events);
		return 1;
	}
	if (!SetUpPlayers(session, *state, played, options.m_JoinPort > 0 ? "Guest" : "Player", options.m_Share))
	{
		session.Disconnect(500);
		session.RemoveObserver(&events);
		return 1;
	}
	// The host's computer players, one for every country that no player plays: a host
	// makes them once the joining machine's player has taken its country, which is no
	// computer player's then.
	const int64_t hours = static_cast<int64_t>(options.m_Days) * HOURS_PER_DAY + options.m_Hours;
	auto startAI = [&] {
		if (!options.m_NoAI)
			state->StartAI();
		// A loaded game keeps its saved theatres; alone, every AI runs once before the
		// first hour (with a second machine, on the first running frame). A run of no
		// hours plays no frame, so a save loaded and saved at once stays as it was.
		if (!options.m_LoadPath.IsEmpty())
			state->PrepareAIForLoadedGame(parameters.m_Mode != SESSION_MODE_LOCAL || hours == 0);
	};
	if (options.m_HostPort == 0)
		startAI();
	// The test runs check that every unit the hourly walks passed by asleep had a quiet
	// hour at its place.
	const bool checkSleepers = std::getenv("ZORV_CHECK_SLEEPING_UNITS") != nullptr;
	if (checkSleepers)
		CUnitHourlyRoster::SetChecking(true);
	// The dated commands, read once the databases they name are loaded.
	SPendingCommands pending;
	if (!options.m_CommandsPath.IsEmpty())
	{
		std::vector<CString> errors;
		const bool read = ReadDatedCommandFile(options.m_CommandsPath, pending.m_Commands, errors);
		for (const CString& line : errors)
			ReportError(line);
		if (!read)
		{
			state->SetIdler(nullptr);
			session.RemoveObserver(&events);
			return 1;
		}
	}
	bool ran = true;
	// From here on SIGINT and SIGTERM stop the game between two hours.
	SetStopSignalsNoted(true);
	LOG_STREAM(LOG_GAME) << "The game runs " << options.m_Days << " days from " << state->GetCurrentDate().ToString()
	                     << "\n";
	SEndOfGame endOfGame;
	const auto atEnd = [&] {
		endOfGame.m_Taken = true;
		savefile::WriteSave(*state, endOfGame.m_Save);
		endOfGame.m_Draws = GetGameRandomCount();
		endOfGame.m_Date = state->GetCurrentDate().ToString();
		if (!options.m_ReportPath.IsEmpty())
			endOfGame.m_Report = FormatGameReport(state->GetCountries(), state->GetCurrentDate());
	};
	if (options.m_HostPort > 0)
		ran = RunHostedHours(session, events, *state, idler, startAI, atEnd, !options.m_NoAI, hours, &pending);
	else if (options.m_JoinPort > 0)
		ran = RunJoinedHours(session, events, *state, idler, atEnd, startHour, hours);
	else
		RunHours(session, *state, hours, &pending);
	SetStopSignalsNoted(false);
	state->SetIdler(nullptr);
	session.RemoveObserver(&events);
	// A game stopped by a signal is saved as it stands (and its line printed), but the
	// run did not play the days it was asked to.
	const bool stopped = StopRequested();
	if (stopped)
		LOG_STREAM(LOG_ERROR) << "Stopped by a signal on " << state->GetCurrentDate().ToString()
		                      << (options.m_SavePath.IsEmpty() ? CString() : CString(": the game is saved as it stands"))
		                      << "\n";
	else if (!ran)
		return 1;
	if (checkSleepers && CUnitHourlyRoster::GetCheckFailures() > 0)
	{
		ReportError(CString(std::to_string(CUnitHourlyRoster::GetCheckFailures()).c_str()) +
		            " sleeping unit hours were not quiet");
		return 1;
	}
	return FinishHeadlessRun(options, *state, endOfGame, dumped, stopped);
}

CString FormatCountryDump(CCountry& country)
{
	std::string text;
	auto fixed = [](const CFixedPoint& value) { return CString(value, 3).GetStdString(); };
	auto provinceText = [](int id) {
		const CProvince* province = id > 0 ? CProvince::FindById(id) : nullptr;
		std::string name = province != nullptr ? province->GetSelectableName().GetStdString() : std::string();
		while (!name.empty() && name.back() == ' ')
			name.pop_back();
		return std::to_string(id) + (name.empty() ? std::string() : " (" + name + ")");
	};
	text += "country: " + std::string(country.GetTag().GetTag()) + "\n";
	text += "capital: " + provinceText(country.GetCapitalId()) + "\n";
	text += "acting capital: " + provinceText(country.GetCapital()) + "\n";
	text += "ic: " + std::to_string(country.GetIC()) + " maximum " + std::to_string(country.GetMaximumIC()) + " base " +
	        std::to_string(country.GetBaseIC()) + " connected " + fixed(country.GetConnectedIC()) + " shortfall " +
	        fixed(country.GetICShortfall()) + "\n";
	const CGoodsPool& stock = country.GetPool();
	text += "stock:";
	for (int goods = 0; goods < CGoodsPool::_GC_NUMOF_; ++goods)
		text += " " + CGoodsPool::GetShortName(goods).GetStdString() + " " + fixed(stock.Get(goods));
	text += "\n";
	text += "manpower: " + fixed(country.GetManpower()) + " monthly gain " + fixed(country.GetMonthlyManpowerGain()) +
	        " available " + fixed(country.GetAvailableManpower()) + "\n";
	// The country that threatens this one most, and how much.
	const CCountryTag& threat = country.GetHighestThreat();
	const CDiplomacyStatus* threatStatus = threat.IsNull() ? nullptr : country.GetRelation(threat.GetIndex());
	text += "neutrality: " + fixed(country.GetNeutrality()) + " national unity " + fixed(country.GetNationalUnity()) +
	        " highest threat " + (threat.IsNull() ? std::string("---") : std::string(threat.GetTag())) +
	        (threatStatus != nullptr ? " " + fixed(threatStatus->GetThreat()) : std::string()) + "\n";
	text += "transports: idle " + std::to_string(country.GetIdleTransports()) + " assigned " +
	        std::to_string(country.GetAssignedTransports()) + " escorts: idle " + std::to_string(country.GetIdleEscorts()) +
	        " assigned " + std::to_string(country.GetAssignedEscorts()) + "\n";
	// The country routines: war, unity and exhaustion, the mission, the government.
	text += "at war: ";
	if (!country.IsAtWar())
		text += "no";
	else
	{
		text += "yes with";
		for (const CCountryTag& enemy : country.GetCurrentAtWarWith())
			text += " " + std::string(enemy.GetTag());
	}
	text += "\n";
	text += "national unity: " + fixed(country.GetNationalUnity()) + " war exhaustion " + fixed(country.GetWarExhaustion()) + "\n";
	const CActiveMission& mission = country.GetActiveMission();
	text += "mission: " + (mission.IsActive() ? mission.GetName().GetStdString() + " for " + std::string(mission.GetScope()._Country.GetTag()) + (mission.GetScope()._nProvince != 0 ? " in " + provinceText(mission.GetScope()._nProvince) : std::string()) : std::string("none")) + "\n";
	const CCountryEnvironment& environment = GetCountryEnvironment();
	const CString faction = environment.IsValidFaction(country.GetFaction()) ? environment.GetFactionKey(country.GetFaction()) : CString();
	const CKyvDate& election = country.GetLastElection();
	text += "politics: government " + (country.GetGovernment() != nullptr ? country.GetGovernment()->GetKey().GetStdString() : std::string("none")) + " ruling " + (country.GetRulingIdeology() != nullptr ? country.GetRulingIdeology()->GetKey().GetStdString() : std::string("none")) +
	        " faction " + (faction.IsEmpty() ? std::string("none") : faction.GetStdString()) + " last election " +
	        (election == CKyvDate::GetNullDate() ? std::string("none") : election.ToString().GetStdString()) + "\n";
	for (const CUnit* unit : country.GetUnits())
	{
		if (unit == nullptr)
			continue;
		const std::string name = unit->GetName().GetStdString();
		// Organisation regained and the day's supplies and fuel drawn show here.
		text += "unit: " + (name.empty() ? std::string("?") : name) + " at " + provinceText(unit->GetLocation()) +
		        " organisation " + fixed(unit->GetAverageOrganisation()) + " supplies " + fixed(unit->GetSuppliesRatio()) +
		        " fuel " + fixed(unit->GetFuelRatio()) + "\n";
	}
	return CString(text.c_str());
}
