#include "history/historyenvironment.h"

#include "defs/flags.h"
#include "diplomacy/diplomacy.h"

namespace
{
CHistoryEnvironment* g_pEnvironment = nullptr;
}  // namespace

CDiplomacy& CHistoryEnvironment::GetDiplomacy()
{
	static CDiplomacy none;
	return none;
}

CFlags& CHistoryEnvironment::GetGlobalFlags()
{
	static CFlags none;
	return none;
}

CHistoryEnvironment& GetHistoryEnvironment()
{
	static CHistoryEnvironment none;
	return g_pEnvironment != nullptr ? *g_pEnvironment : none;
}

void SetHistoryEnvironment(CHistoryEnvironment* environment)
{
	g_pEnvironment = environment;
}
