// The commands the game state gives of itself (gamestate/gamecommandhooks.h), made here
// and installed while the program starts.

#include "commands/clockcommands.h"
#include "commands/controllercommands.h"
#include "commands/playercommands.h"
#include "commands/productioncommands.h"

#include "core/id.h"
#include "country/countrytag.h"
#include "gamestate/gamecommandhooks.h"
#include "net/session.h"

namespace
{
class CCommandsGameCommandHooks final : public CGameCommandHooks
{
public:
	void PostHourlyTick(CSession& session, int seed, int64_t drawCount) override
	{
		session.PostCommand(std::make_unique<CHourlyTickCommand>(seed, drawCount));
	}
	void PostPause(CSession& session, const CString& player) override
	{
		session.PostCommand(std::make_unique<CPauseGame>(player, false, false));
	}
	void PostSetController(CSession& session, const CCountryTag& country, const CCountryTag& previous,
	                       int machineId) override
	{
		session.PostCommand(std::make_unique<CSetCountryControllerCommand>(country, previous, machineId));
	}
	void SeedGameRandom(int seed) override
	{
		CSetRandomSeed command(seed, 0);
		if (command.IsValid())
			command.Execute();
	}
	void StartLicensedProduction(const CCountryTag& country, const CSubUnitDefinition* design, int province,
	                             int serial, const CCountryTag& licenser) override
	{
		CConstructUnitCommand command(country, {design}, province, serial, false, licenser, CID());
		command.Execute();
	}
};

// Never destroyed: the game state may still ask while the program's statics go at exit.
[[maybe_unused]] const bool g_GameCommandHooksInstalled =
    (TInstalled<CGameCommandHooks>::Set(new CCommandsGameCommandHooks), true);
}  // namespace

// Nothing below the commands calls this file by name: the game library's users ask the
// linker for this symbol (source/CMakeLists.txt), so that every binary keeps the hooks.
extern "C" const char zorv_command_hooks = 0;
