/*
 * Supplies the shared history environment through TInstalled and, as the default answer for global
 * flags, one function-local static CFlags.
 */
#include "history/historyenvironment.h"

#include "core/installed.h"
#include "defs/flags.h"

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
