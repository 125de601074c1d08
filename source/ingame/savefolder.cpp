/*
 * Works on the save folder through the file system, reporting trouble by error codes, return
 * values or the log and not by exceptions of the file calls. RotateAutosaves appends the file
 * names directly to the directory, so the directory must end in its separator.
 */
#include "ingame/savefolder.h"

#include "ingame/savegame.h"
#include "log/logstream.h"
#include "text/kyvdate.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace savefolder
{
namespace
{
// The day count of the due rules starts on 1 January of year 0.
constexpr int DAY_EPOCH_HOURS = CGregorianDate::YEAR_ZERO;

bool Exists(const std::string& path)
{
	std::error_code error;
	return std::filesystem::exists(path, error);
}

void LogFailure(const char* step, const std::string& from, const std::string& to)
{
	LOG_STREAM(LOG_ERROR) << "Autosave rotation: could not " << step << " " << from.c_str()
	                      << (to.empty() ? "" : " to ") << to.c_str() << "\n";
}
}  // namespace

std::vector<CString> ListSaves(const CString& directory)
{
	struct SEntry
	{
		std::filesystem::file_time_type time;
		size_t order;
		CString name;
	};
	std::vector<SEntry> entries;
	// A missing folder sets the error at once and the loop never runs; an error on the way ends
	// the loop with the entries found so far.
	std::error_code error;
	for (std::filesystem::directory_iterator it(directory.GetStdString(), error), end; !error && it != end;
	     it.increment(error))
	{
		std::error_code kind;
		if (it->is_directory(kind))
			continue;
		const CString name(it->path().filename().string().c_str());
		if (!savegame::IsListedFile(name))
			continue;
		std::error_code timeError;
		// The order is the index in the listing. A file whose time cannot be read gets the
		// smallest time and so sorts as the oldest.
		entries.push_back({it->last_write_time(timeError), entries.size(), name});
	}
	// Oldest first; on a tie the later listed first.
	std::sort(entries.begin(), entries.end(), [](const SEntry& a, const SEntry& b) {
		// With the index as second key no two entries compare equal, so the result does not hang
		// on std::sort, which is not stable. Files 0 and 1 with equal times come out as 1, 0.
		if (a.time != b.time)
			return a.time < b.time;
		return a.order > b.order;
	});
	std::vector<CString> names;
	names.reserve(entries.size());
	for (const SEntry& entry : entries)
		names.push_back(entry.name);
	return names;
}

bool IsAutosaveDue(int interval, const CKyvDate& date)
{
	// The division drops the hour, so all hours of one day share a day number. Day, month and day
	// of year count from 0.
	const int days = (date.GetHourCount() - DAY_EPOCH_HOURS) / 24;
	const bool firstOfMonth = date.GetDayOfMonth() == 0;
	const bool newYear = date.GetDayOfYear() == 0;
	switch (interval)
	{
	case 1:
		// Due on days 1, 8, 15 and so on: 2 January of year 0 is day 1, and (1 - 1) % 7 is 0.
		return (days - 1) % 7 == 0;
	case 2:
		return firstOfMonth;
	case 3:
		return firstOfMonth && (date.GetMonthOfYear() == 0 || date.GetMonthOfYear() == 6);
	case 4:
		return newYear;
	case 5:
		// 1 January 1940 is due, 1 January 1936 is not, as 1936 % 5 is 1.
		return newYear && date.GetYear() % 5 == 0;
	default:
		return false;
	}
}

void MakeWritable(const CString& path)
{
	std::error_code error;
	if (std::filesystem::exists(path.GetStdString(), error))
		std::filesystem::permissions(path.GetStdString(), std::filesystem::perms::owner_write,
		                             std::filesystem::perm_options::add, error);
}

void RotateAutosaves(const CString& directory)
{
	const std::string newest = (directory + AUTOSAVE).GetStdString();
	const std::string old = (directory + OLD_AUTOSAVE).GetStdString();
	const std::string older = (directory + OLDER_AUTOSAVE).GetStdString();
	if (!Exists(newest))
		return;
	// The oldest file moves first, so that each name is free before the next file takes it;
	// std::rename does not replace an existing file on every platform. Without an old autosave the
	// older one stays.
	if (Exists(old))
	{
		if (Exists(older) && std::remove(older.c_str()) != 0)
			LogFailure("delete", older, std::string());
		if (std::rename(old.c_str(), older.c_str()) != 0)
			LogFailure("rename", old, older);
	}
	if (std::rename(newest.c_str(), old.c_str()) != 0)
		LogFailure("rename", newest, old);
}

bool MakeFolders(const CString& directory)
{
	std::error_code error;
	std::filesystem::create_directories(directory.GetStdString(), error);
	// The error is asked, not the return value of create_directories, which is also false when the
	// folder already exists.
	return !error;
}
}  // namespace savefolder
