/*
 * Reads a data file byte by byte and stops at the first character that is neither blank nor part
 * of a "#" comment, and writes the log lines for empty and missing files.
 */
#include "defs/datafilecheck.h"

#include "log/logstream.h"

#include <fstream>

bool IsBlankDataFile(const CString& path)
{
	std::ifstream in(path.GetStdString(), std::ios::binary);
	if (!in)
		return false;
	bool comment = false;
	char c = 0;
	while (in.get(c))
	{
		// Line ends are tested before the comment flag, or a comment would swallow the rest of the
		// file.
		if (c == '\n' || c == '\r')
			comment = false;
		else if (comment)
			continue;
		else if (c == '#')
			comment = true;
		else if (c != ' ' && c != '\t' && c != '\f' && c != '\v')
			return false;
	}
	return true;
}

bool ReportBlankDataFile(const CString& path)
{
	if (!IsBlankDataFile(path))
		return false;
	LOG_STREAM(LOG_ERROR) << "Error: \"The file holds no definitions, near line: 1\" in file: \"" << path << "\".\n";
	return true;
}

void ReportMissingDataFiles(const CString& folder, const CString& kind)
{
	LOG_STREAM(LOG_ERROR) << "Error: \"No " << kind << " file found\" in folder: \"" << folder << "\".\n";
}
