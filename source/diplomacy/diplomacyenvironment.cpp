#include "diplomacy/diplomacyenvironment.h"

#include "core/installed.h"

CDiplomacyEnvironment& GetDiplomacyEnvironment()
{
	return TInstalled<CDiplomacyEnvironment>::Get();
}

void SetDiplomacyEnvironment(CDiplomacyEnvironment* environment)
{
	TInstalled<CDiplomacyEnvironment>::Set(environment);
}
