// The game state's start-up: factions, the map's colours and the gameplay settings file.

#include "gamestate/currentgamestate.h"

#include "core/color.h"
#include "core/exception.h"
#include "defs/directorysettings.h"
#include "defs/settings.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "defs/datafiles.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/region.h"
#include "politics/faction.h"

#include <filesystem>

// A null map skips the colours and nothing else. The settings file is read last, after Reset, so
// that Reset cannot undo what the file sets.
void CCurrentGameState::Initialize(CMap* map)
{
	// The factions of the databases loaded now (a second game may have loaded others).
	m_Factions.clear();
	{
		const CFactionList& factions = CFactionList::GetInstance();
		for (int index = 0; index < factions.GetCount(); ++index)
			if (CFaction* faction = factions.GetFaction(index))
				m_Factions.push_back(faction);
	}
	m_pIdler = nullptr;
	m_LoadedFromSave = false;
	m_InGame = false;
	m_TutorialNumber = 0;
	m_YesMenCountry = CCountryTag();
	// Both setters get temporary copies, so replacing the member cannot disturb the argument while
	// it is being read.
	SetProvinces(std::vector<CProvince*>(m_Provinces));
	SetCountries(std::vector<CCountry*>(m_Countries));
	Reset();
	if (map)
		LoadColors(*map);
	CString path = "gameplaysettings.txt";
	const CString& mod = CSettings::GetInstance().GetModName();
	// With a mod named abc the path becomes mod/abc/gameplaysettings.txt. If the mod has no such
	// file, the base file is not tried instead.
	if (!mod.IsEmpty())
		path = "mod/" + mod + "/gameplaysettings.txt";
	std::error_code error;
	// With the error_code argument a failed lookup gives false instead of throwing, and no
	// settings are read.
	if (std::filesystem::is_regular_file(path.GetStdString(), error))
		ReadSettingsFile(path);
}

// CFileException ends here as a log line and false; other exceptions pass on to the caller.
bool CCurrentGameState::ReadSettingsFile(const CString& path)
{
	try
	{
		CReader reader(std::make_unique<CTextLexer>(path), path);
		ReadBlock(reader);
		return true;
	}
	catch (const CFileException& exception)
	{
		LOG_STREAM(LOG_ERROR) << "File exception: " << exception.GetMessage() << "\n";
		return false;
	}
}

void AssignMapColors(const std::vector<CColor>& colors, const std::vector<CRegion*>& regions,
                     const std::vector<CContinent*>& continents)
{
	// With no colours the modulo below would divide by zero.
	if (colors.empty())
		return;
	size_t next = 0;
	for (CRegion* region : regions)
		if (region && region->GetSize() > 0)
		{
			region->SetColor(colors[next]);
			// With three colours the fourth sized region gets the first one again; null and empty
			// regions use up no colour.
			next = (next + 1) % colors.size();
		}
	next = 0;
	for (CContinent* continent : continents)
		if (continent)
		{
			continent->SetColor(colors[next]);
			next = (next + 1) % colors.size();
		}
}

void LoadColors(CMap& map)
{
	const CString path = ResolveDataFile(FOLDER_INTERFACE, "/colors.txt");
	std::vector<CColor> colors;
	try
	{
		CReader reader(std::make_unique<CTextLexer>(path), path);
		while (reader.ReadNext())
		{
			if (!reader.IsKey(reader.GetKey().GetId(), "color"))
			{
				// Skipped whole, so that its contents are not read as further top-level keys.
				reader.SkipBlock();
				continue;
			}
			CColor color;
			reader.ReadObject(color);
			colors.push_back(color);
		}
	}
	catch (const CFileException& exception)
	{
		LOG_STREAM(LOG_ERROR) << "File exception: " << exception.GetMessage() << "\n";
		// A failure midway also drops the colours read before it: none are assigned.
		return;
	}
	AssignMapColors(colors, map.GetRegions(), map.GetContinents());
}
