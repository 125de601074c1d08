/*
 * Supplies the default answers that need complete types, and passes the choice of the environment
 * in use to TInstalled.
 */
#include "triggers/triggerenvironment.h"

#include "core/installed.h"
#include "core/string.h"
#include "defs/flags.h"
#include "triggers/leaflines.h"
#include "units/subunit.h"

CFlags& CTriggerEnvironment::GetGlobalFlags()
{
	// Static because a reference is returned; callers share this one object, so changes made
	// through it persist.
	static CFlags none;
	return none;
}

const std::vector<std::unique_ptr<CSubUnit>>& CTriggerEnvironment::GetSunkShips() const
{
	static const std::vector<std::unique_ptr<CSubUnit>> none;
	return none;
}

CString CTriggerEnvironment::GetMissionName(const CMission& mission) const
{
	(void)mission;
	return CString();
}

CTriggerEnvironment& GetTriggerEnvironment()
{
	return TInstalled<CTriggerEnvironment>::Get();
}

void SetTriggerEnvironment(CTriggerEnvironment* environment)
{
	TInstalled<CTriggerEnvironment>::Set(environment);
}
