// Fuzz target: player command blocks as another machine could send them, through the
// command factory, IsValid and, when valid, Execute, on the sample game started once. The
// first byte picks the form (even: text, odd: binary); the rest is read as keyed command
// blocks, one after the other. Only the command types of tests/fixtures/commands/ are
// taken; other keys are skipped. The corpus starts from those fixture files.
//
// Every command arrives stamped by the host as sent by machine 2, whose player plays
// Germany, as a peer's command reaches every machine: commands for other countries and
// the host's own (tick, seed, game setup) are refused as they would be in a game.

#include "commands/clockcommands.h"
#include "core/id.h"
#include "core/random.h"
#include "country/countrytag.h"
#include "defs/defines.h"
#include "events/eventmanager.h"
#include "files/blob.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapworld.h"
#include "lua/luainterface.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "net/command.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr int PEER_MACHINE = 2;

struct SWorld
{
	SWorld()
	{
		// The game runs on a scratch copy of data/ (the map writes caches beside its files).
		std::string pattern = (fs::temp_directory_path() / "zorv-fuzz-XXXXXX").string();
		if (!::mkdtemp(pattern.data()))
			std::abort();
		m_Root = pattern;
		fs::copy(ZORV_DATA, m_Root / "game", fs::copy_options::recursive);
		fs::current_path(m_Root / "game");
		InitIdRegistry(0, 1);
		DeleteCommandPrototypes();
		RegisterCommandPrototypes();
		if (GetLuaState(0)->RunFile("script/autoexec.lua", CString()) != 0)
			std::abort();
		CDefines::GetInstance()->ReadFromLua();
		LoadGameDatabases(nullptr, m_pMap, m_pWorld);
		CEventManager::GetInstance().Load();
		SetGameRandomSeed(7);
		SeedGameRandom();
		if (StartNewGame(CString(), 1).IsNull())
			std::abort();
		CHuman peer(CString("peer"), PEER_MACHINE);
		peer.SetTag(CCountryDataBase::GetInstance().FindTag(CString("GER")));
		GetCurrentGameState()->AddPlayer(peer);
		for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(ZORV_FIXTURES) / "commands"))
			if (entry.is_regular_file() && entry.path().extension() == ".txt")
				m_Types.insert(GetOrAddKeywordId(entry.path().stem().string().c_str()));
	}
	~SWorld()
	{
		// The owner areas and the game state go before the statics of the map code that
		// an area leaves on its way out (those die first at exit, being made later).
		ClearOwnerAreas();
		DestroyCurrentGameState();
		std::error_code ignored;
		fs::remove_all(m_Root, ignored);
	}

	fs::path m_Root;
	std::unique_ptr<CMap> m_pMap;
	std::unique_ptr<CMapWorld> m_pWorld;
	std::set<int> m_Types;
};

SWorld& World()
{
	static SWorld world;
	return world;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	World();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	SWorld& world = World();
	const bool binary = (data[0] & 1) != 0;
	CBlob bytes(data + 1, size - 1);
	CMemoryFile file(&bytes, false, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT);
	std::unique_ptr<CLexer> lexer;
	if (binary)
		lexer = std::make_unique<CBinaryLexer>(file);
	else
		lexer = std::make_unique<CTextLexer>(file);
	// Texts of another machine never add keywords.
	lexer->SetOrigin(EInputOrigin::PEER);
	CReader reader(*lexer.get(), CString("peer"));
	CCommandFactory factory;
	for (int count = 0; count < 64 && reader.ReadNext(); ++count)
	{
		const int key = reader.GetKey().GetId();
		const std::unique_ptr<CCommand> command = world.m_Types.count(key) != 0 ? factory.CreateObject(reader, key) : nullptr;
		if (command == nullptr)
		{
			reader.SkipBlock();
			continue;
		}
		reader.ReadObject(*command);
		command->SetSenderMachine(PEER_MACHINE);
		// As the session does: only a valid command is executed.
		if (command->IsValid())
			command->Execute();
	}
	return 0;
}
