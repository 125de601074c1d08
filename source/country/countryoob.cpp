// The order of battle a country starts with, and the cancellation of its mission.
//
// The order-of-battle file lives in the "units" folder of the history folder; the
// history names it ("oob = "germany.txt""). With a mod, the history folder's mode says
// where to look: the game's folder only (0), the mod's folder only (1), or the mod's
// file where the mod has one and the game's otherwise (2). The file is read like the
// country's own block: its units join the country. The name comes from data files that
// travel with mods and saves, so a name that would leave the units folder (".." or an
// absolute path) is refused.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/countrymission.h"
#include "defs/directorysettings.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"

#include <filesystem>

namespace
{
bool FileExists(const CString& path)
{
	std::error_code error;
	return std::filesystem::is_regular_file(path.GetStdString(), error);
}

// A plain name below the units folder: not absolute (no leading separator, no drive
// letter) and no ".." part, whichever separator the name uses.
bool IsSafeFileName(const CString& name)
{
	const std::string& text = name.GetStdString();
	if (text.empty() || text[0] == '/' || text[0] == '\\' || text.find(':') != std::string::npos)
		return false;
	size_t start = 0;
	while (start <= text.size())
	{
		size_t end = text.find_first_of("/\\", start);
		if (end == std::string::npos)
			end = text.size();
		if (text.compare(start, end - start, "..") == 0)
			return false;
		start = end + 1;
	}
	return true;
}
}  // namespace

void CCountry::LoadOOB()
{
	// 1. Nothing to read without a file, or for a country that has vanished.
	if (m_Identity.GetOOBFile().IsEmpty())
		return;
	if (m_Territory.GetOwnedProvinces().IsEmpty() && !GetTag().IsRebel())
		return;
	if (!IsSafeFileName(m_Identity.GetOOBFile()))
	{
		LOG_STREAM(LOG_ERROR) << "Error: the order-of-battle file '" << m_Identity.GetOOBFile() << "' of " << GetTag().GetTag()
		                      << " is not a plain name below the units folder; it is not read\n";
		return;
	}
	// 2. The path, as the history folder's mode says.
	CString base("history");
	CString mod;
	int mode = FOLDER_MODE_GAME;
	if (const CDirectorySettings* settings = CDirectorySettings::GetInstance())
	{
		base = settings->GetFolder(FOLDER_HISTORY);
		mod = settings->GetModFolder(FOLDER_HISTORY);
		mode = settings->GetFolderMode(FOLDER_HISTORY);
	}
	const CString file = CString("/units/") + m_Identity.GetOOBFile();
	CString path = base + file;
	if (mode == FOLDER_MODE_REPLACE)
		path = mod + file;
	else if (mode != FOLDER_MODE_GAME && !mod.IsEmpty() && FileExists(mod + file))
		path = mod + file;
	// 3. A missing file is passed over quietly.
	if (!FileExists(path))
		return;
	try
	{
		CReader reader(std::make_unique<CTextLexer>(path), CString("UNNAMED_SESSION"));
		ReadBlock(reader);
	}
	catch (const CFileException& exception)
	{
		LOG_STREAM(LOG_ERROR) << "File exception: " << exception.GetMessage() << "\n";
	}
}

void CCountry::LoadAllOOBs()
{
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 1; index < countries.GetCount(); ++index)
		if (CCountry* country = countries.GetCountry(index))
			country->LoadOOB();
}

void CCountry::CancelMission()
{
	const CString key = m_Missions.GetActive().GetName();
	m_Missions.SetCurrent(key);
	m_Missions.SetCancelled(key);
	m_Missions.SetLast(key);
	m_Missions.GetActive().Reset();
	m_Missions.SetLastCancel(GetCountryEnvironment().GetCurrentDate());
}
