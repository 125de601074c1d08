#include "history/historyenvironment.h"

#include "core/installed.h"
#include "defs/flags.h"
#include "diplomacy/diplomacy.h"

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
	return TInstalled<CHistoryEnvironment>::Get();
}

void SetHistoryEnvironment(CHistoryEnvironment* environment)
{
	TInstalled<CHistoryEnvironment>::Set(environment);
}
