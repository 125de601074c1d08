// The provinces of the sample game played for weeks: the same seed gives the same
// provinces and the same random draws, and a save played on in the process that wrote it
// and in a fresh process gives the same provinces again (a join in miniature).

#include "commands/clockcommands.h"
#include "core/id.h"
#include "core/md5.h"
#include "core/random.h"
#include "defs/defines.h"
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

namespace
{
constexpr int MACHINE = 1;
constexpr int SEED = 7;

// The digest of every province's changing fields and the random draw count: weather,
// season, night, revolt risk, supply source, days out of supply, pools, production and
// building levels.
std::string ProvinceDigest()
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
		     << province->GetSeason() << ',' << province->IsNightNow() << ',' << province->GetRevoltRisk().GetRaw()
		     << ',' << province->GetSupplySource() << ',' << province->GetOutOfSupplyDays() << ';';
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
	}

	bool IsLoaded() const { return m_Loaded; }
	CMap& GetMap() { return *m_pMap; }

	bool StartNew() { return !StartNewGame(CString(), MACHINE).IsNull(); }

	// Loads the save as every machine of a session does: the save holds no random state,
	// so the session's seed starts the generator over (draw count 0) before the load.
	bool Load(const std::string& path)
	{
		SetGameRandomSeed(SEED);
		SeedGameRandom();
		if (!LoadSavedGame(CString(path.c_str())))
			return false;
		EnterGame(GetCurrentGameState()->GetSavedPlayerTag(), MACHINE);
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

// A scratch copy of data/ without logs or settings.
std::filesystem::path CopyData(const CTempFolder& folder)
{
	const std::filesystem::path target = folder.GetPath() / "game";
	std::filesystem::copy(ZORV_DATA, target, std::filesystem::copy_options::recursive);
	std::error_code ignored;
	std::filesystem::remove_all(target / "logs", ignored);
	std::filesystem::remove(target / "settings.txt", ignored);
	return target;
}

std::string PlayFromStart(const std::filesystem::path& data, int days)
{
	CSampleGame game(data);
	EXPECT_TRUE(game.IsLoaded());
	EXPECT_TRUE(game.StartNew());
	game.PlayDays(days);
	return ProvinceDigest();
}

std::string ReadText(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}
}  // namespace

// The golden digest of the sample provinces after sixty days from seed 7. A change of a
// province, weather or supply rule changes it; the commit that changes it says why.
TEST(ProvinceSim, SixtyDaysGiveTheGoldenProvinceDigestTwice)
{
	CTempFolder folder("zorv-province-sim");
	const std::filesystem::path data = CopyData(folder);
	const std::string first = PlayFromStart(data, 60);
	const std::string second = PlayFromStart(data, 60);
	EXPECT_EQ(first, second);
	EXPECT_EQ(first, "f27ef9f98067609e042441ffc678201d draws=1218");
}

// The second half of the join: a process of its own loads the save and plays on. Only
// ProvinceSim.JoinInMiniature runs it, through the environment it sets.
TEST(ProvinceSim, JoinChild)
{
	const char* save = std::getenv("ZORV_JOIN_SAVE");
	const char* data = std::getenv("ZORV_JOIN_DATA");
	const char* out = std::getenv("ZORV_JOIN_OUT");
	if (!save || !data || !out)
		GTEST_SKIP() << "started by ProvinceSim.JoinInMiniature in a fresh process";
	CSampleGame game(data);
	ASSERT_TRUE(game.Load(save));
	game.PlayDays(30);
	std::ofstream(out) << ProvinceDigest();
}

// Thirty days, a save; the same process loads it and plays thirty more days, and so does a
// fresh process: both end with the same provinces and the same draws.
TEST(ProvinceSim, JoinInMiniature)
{
	CTempFolder folder("zorv-province-join");
	const std::filesystem::path data = CopyData(folder);
	const std::string save = folder / "join.sav";
	std::string sameProcess;
	{
		CSampleGame game(data);
		ASSERT_TRUE(game.StartNew());
		game.PlayDays(30);
		game.Save(save);
		ASSERT_FALSE(GetCurrentGameState()->GetWeatherManager().GetZoneCountdowns().empty());
		ASSERT_TRUE(game.Load(save));
		game.PlayDays(30);
		sameProcess = ProvinceDigest();
	}

	const std::string out = folder / "fresh.txt";
	const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
	setenv("ZORV_JOIN_SAVE", save.c_str(), 1);
	setenv("ZORV_JOIN_DATA", data.string().c_str(), 1);
	setenv("ZORV_JOIN_OUT", out.c_str(), 1);
	const std::string command = "'" + self + "' --gtest_filter=ProvinceSim.JoinChild --gtest_brief=1 >/dev/null 2>&1";
	const int status = std::system(command.c_str());
	unsetenv("ZORV_JOIN_SAVE");
	unsetenv("ZORV_JOIN_DATA");
	unsetenv("ZORV_JOIN_OUT");
	ASSERT_EQ(status, 0);
	EXPECT_EQ(ReadText(out), sameProcess);
}
