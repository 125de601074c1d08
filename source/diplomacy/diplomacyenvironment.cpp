#include "diplomacy/diplomacyenvironment.h"

#include "core/installed.h"
#include "diplomacy/diplomacy.h"

CDiplomacy& CDiplomacyEnvironment::GetDiplomacy()
{
	static CDiplomacy none;
	return none;
}

CDiplomacyEnvironment& GetDiplomacyEnvironment()
{
	return TInstalled<CDiplomacyEnvironment>::Get();
}

void SetDiplomacyEnvironment(CDiplomacyEnvironment* environment)
{
	TInstalled<CDiplomacyEnvironment>::Set(environment);
}
