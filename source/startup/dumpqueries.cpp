/*
 * Sets up the game's databases from the working folder, runs one query on them, prints its text to
 * stdout and answers an exit code. The three entry points differ only in the query they hand to
 * RunOnDatabases, which owns the map and world and does the loading and the release. A query
 * therefore has to print before it returns, while the data it reads is still loaded.
 */
#include "startup/dumpqueries.h"

#include "commands/clockcommands.h"
#include "core/exception.h"
#include "core/id.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapworld.h"
#include "history/historymanager.h"
#include "history/worlddump.h"
#include "log/logstream.h"
#include "map/province.h"
#include "country/countrytag.h"
#include "map/map.h"
#include "text/kyvdate.h"
#include "triggers/conditiondump.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Loads the databases of data/ for a query, runs it and lets everything go again. The query
// answers the exit code; an exception of the loading or of the query is logged and answers 1.
template <typename Query>
int RunOnDatabases(Query query)
{
	InitIdRegistry(0, 1);
	RegisterCommandPrototypes();
	std::unique_ptr<CMap> map;
	std::unique_ptr<CMapWorld> world;
	int result = 0;
	try
	{
		LoadStartupDefines();
		LoadGameDatabases(nullptr, map, world);
		result = query();
	}
	catch (const CException& exception)
	{
		LOG_STREAM(LOG_ERROR) << exception.GetDescription() << "\n";
		result = 1;
	}
	// Reached after success, a failed query and a caught exception alike, so a load that broke off
	// halfway is released too. The world goes before the map, as in CHeadlessGame's destructor.
	CHistoryManager::GetInstance().Clear();
	ReleaseGameDatabases();
	world.reset();
	map.reset();
	DeleteCommandPrototypes();
	return result;
}
}  // namespace

int RunWorldDump(const CString& dates)
{
	std::vector<CKyvDate> targets;
	std::string text = dates.GetStdString();
	// The bound includes text.size(), so an empty list or a trailing comma yields an empty part
	// and is refused: "1936.1.1," has size 9, and the second pass starts at 9.
	for (size_t start = 0; start <= text.size();)
	{
		const size_t comma = std::min(text.find(',', start), text.size());
		const std::string part = text.substr(start, comma - start);
		// Checks the shape only: digits and two or three dots, so "1936.1.1" passes and "1936.1"
		// does not.
		const bool isDate = !part.empty() && part.find_first_not_of("0123456789.") == std::string::npos &&
		                    part.front() != '.' && std::count(part.begin(), part.end(), '.') >= 2 &&
		                    std::count(part.begin(), part.end(), '.') <= 3 && part.size() <= 16;
		const CKyvDate date(CString(part.c_str()));
		if (!isDate)
		{
			std::fprintf(stderr, "--dump-world takes dates such as 1936.1.1, separated by commas: %s\n", part.c_str());
			return 1;
		}
		targets.push_back(date);
		start = comma + 1;
	}
	return RunOnDatabases([&targets] {
		PrepareNewGame(false);
		CCurrentGameState* state = GetCurrentGameState();
		CHistoryManager& history = CHistoryManager::GetInstance();
		for (const CKyvDate& date : targets)
		{
			history.ExecuteHistory(state->GetCurrentDate(), date);
			// The next leg of history starts from this date.
			state->SetCurrentDate(date);
		}
		std::fputs(FormatWorldDump().GetStdString().c_str(), stdout);
		return 0;
	});
}

int RunConditionDump()
{
	return RunOnDatabases([] {
		if (StartNewGame(CString(), 1).IsNull())
			return 1;
		std::fputs(FormatConditionDump().GetStdString().c_str(), stdout);
		return 0;
	});
}

int RunIntelDump(const CString& tag)
{
	return RunOnDatabases([&tag] {
		// Tags resolve only once the databases are loaded, so this check sits inside the query,
		// ahead of the game start.
		const CCountryTag country = CCountryDataBase::GetInstance().FindTag(tag);
		if (country.IsNull())
		{
			std::fprintf(stderr, "--dump-intel takes the tag of a country: %s\n", tag.GetStdString().c_str());
			return 1;
		}
		if (StartNewGame(CString(), 1).IsNull())
			return 1;
		const CCurrentGameState* state = GetCurrentGameState();
		std::string text;
		// Ids count from 1, and slots without a province print no line.
		for (int id = 1; id < state->GetProvinceSlotCount(); ++id)
			if (const CProvince* province = state->GetProvince(id))
				text += std::to_string(id) + " " + std::to_string(province->GetIntelLevel(country.GetIndex())) + " " +
				        province->GetSelectableName().GetStdString() + "\n";
		std::fputs(text.c_str(), stdout);
		return 0;
	});
}
