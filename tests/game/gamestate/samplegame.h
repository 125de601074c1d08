#pragma once
// The sample game of data/ loaded in the test process as the headless run loads it, on a
// scratch copy of the folder (the map writes its caches beside its files), with this
// machine as the host; and a digest of every province's changing fields.

#include "commands/clockcommands.h"
#include "core/id.h"
#include "core/md5.h"
#include "core/random.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "lua/luainterface.h"
#include "events/eventmanager.h"
#include "files/blob.h"
#include "files/file.h"
#include "files/memoryfile.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapworld.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/weather.h"
#include "net/command.h"
#include "net/session.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace SampleGame
{
constexpr int MACHINE = 1;
constexpr int SEED = 7;

// The digest of every province's changing fields and the random draw count: weather,
// season, night, revolt risk, supply source, days out of supply, pools, production and
// building levels.
inline std::string ProvinceDigest()
{
	const CCurrentGameState* state = GetCurrentGameState();
	std::ostringstream text;
	for (int id = 1; id < state->GetProvinceSlotCount(); ++id)
	{
		CProvince* province = state->GetProvince(id);
		if (!province)
			continue;
		const CWeather& weather = province->GetWeather();
		text << id << ':' << weather.GetHumidity().GetRaw() << ',' << weather.GetPressure().GetRaw() << ','
		     << weather.GetWindSpeed().GetRaw() << ',' << weather.GetTemperature().GetRaw() << ','
		     << weather.GetPrecipitation().GetRaw() << ',' << weather.GetMuddyness().GetRaw() << ','
		     << weather.GetFrozen().GetRaw() << ',' << weather.GetCloudCoverage().GetRaw() << ';'
		     << province->GetSeason() << ',' << province->IsNightNow() << ',' << province->GetRevoltRiskValue().GetRaw()
		     << ',' << province->GetSupplySourceId() << ',' << province->GetOutOfSupplyDays() << ';';
		for (int goods = 0; goods < CGoodsPool::_GC_NUMOF_; ++goods)
			text << province->GetPool().Get(goods).GetRaw() << ','
			     << province->GetCurrentProducing().Get(goods).GetRaw() << ',';
		for (int index = 0; index < province->GetBuildingCount(); ++index)
			text << province->GetBuilding(index)->GetCurrent().GetRaw() << '/'
			     << province->GetBuilding(index)->GetMax().GetRaw() << ',';
		text << '\n';
	}
	text << "draws=" << GetGameRandomCount();
	const std::string all = text.str();
	MD5 digest;
	digest.update(all.data(), static_cast<unsigned>(all.size()));
	digest.finalize();
	return digest.hex_digest().GetStdString() + " draws=" + std::to_string(GetGameRandomCount());
}

// The sample game on a copy of data/ (the map writes its caches beside its files), loaded
// as the headless run loads it, with this machine as the host.
class CSampleGame
{
public:
	explicit CSampleGame(const std::filesystem::path& dataFolder) : m_Folder(dataFolder)
	{
		InitIdRegistry(0, MACHINE);
		DeleteCommandPrototypes();
		RegisterCommandPrototypes();
		CDefines::DestroyInstance();
		m_Loaded = GetLuaState(0)->RunFile("script/autoexec.lua", CString()) == 0;
		CDefines::GetInstance()->ReadFromLua();
		LoadGameDatabases(nullptr, m_pMap, m_pWorld);
		// The game state takes the loaded databases' factions, as both start-ups do.
		GetCurrentGameState()->Initialize(m_pMap.get());
		CEventManager::GetInstance().Load();
		SetGameRandomSeed(SEED);
		SeedGameRandom();
		GetCurrentGameState()->GetAIRandom().Seed(SEED);
	}
	~CSampleGame()
	{
		ReleaseGameDatabases();
		m_pWorld.reset();
		m_pMap.reset();
		DeleteCommandPrototypes();
		GetLuaState(0)->RunString("defines = nil");
		// The release deletes the modifier definitions; the tests after a sample game
		// (the map's building types among them) find them made, as before it.
		if (CModifierDefinition::GetCount() == 0)
			CModifierDefinition::InitDefinitions();
	}

	bool IsLoaded() const { return m_Loaded; }
	CMap& GetMap() { return *m_pMap; }

	bool StartNew() { return !StartNewGame(CString(), MACHINE).IsNull(); }

	// Loads the save as every machine of a session does: the session's seed first, then
	// the save's own seed and draw count, which the generator goes on from.
	bool Load(const std::string& path)
	{
		SetGameRandomSeed(SEED);
		SeedGameRandom();
		if (!LoadSavedGame(CString(path.c_str())))
			return false;
		EnterGame(GetCurrentGameState()->GetSavedPlayerTag(), MACHINE, false);
		return true;
	}

	// Plays whole days, hour by hour, as the ticks of the host's clock do.
	void PlayDays(int days)
	{
		CCurrentGameState* state = GetCurrentGameState();
		for (int hour = 0; hour < days * 24; ++hour)
		{
			state->ExecuteTick(state->GetTickSeed(), state->GetTickDrawCount());
			while (state->GetAIQueueLength() > 0)
				state->RunAIQueue();
		}
	}

	std::string Save(const std::string& path)
	{
		CBlob bytes;
		{
			CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT), true);
			writer.WriteTopLevel(*GetCurrentGameState());
			writer.GetFile()->Flush();
		}
		std::ofstream file(path, std::ios::binary);
		file.write(reinterpret_cast<const char*>(bytes.GetData()), static_cast<std::streamsize>(bytes.GetSize()));
		return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
	}

private:
	// The game runs inside its data folder, as it always does; the folder before is
	// given back however the game ends.
	class CWorkingFolder
	{
	public:
		explicit CWorkingFolder(const std::filesystem::path& folder) : m_Previous(std::filesystem::current_path())
		{
			std::filesystem::current_path(folder);
		}
		~CWorkingFolder() { std::filesystem::current_path(m_Previous); }

	private:
		std::filesystem::path m_Previous;
	};

	CWorkingFolder m_Folder;
	std::unique_ptr<CMap> m_pMap;
	std::unique_ptr<CMapWorld> m_pWorld;
	bool m_Loaded = false;
};

// A scratch copy of data/ without logs, settings or the map's caches: a run of the game on
// data/ itself leaves its caches there, and a test that copied them would find a warm start
// where it expects a cold one.
inline std::filesystem::path CopyData(const CTempFolder& folder)
{
	const std::filesystem::path target = folder.GetPath() / "game";
	std::filesystem::copy(ZORV_DATA, target, std::filesystem::copy_options::recursive);
	std::error_code ignored;
	std::filesystem::remove_all(target / "logs", ignored);
	std::filesystem::remove(target / "settings.txt", ignored);
	for (const auto& entry : std::filesystem::directory_iterator(target / "map" / "cache", ignored))
		if (entry.path().filename() != ".gitignore")
			std::filesystem::remove_all(entry.path(), ignored);
	return target;
}

}  // namespace SampleGame
