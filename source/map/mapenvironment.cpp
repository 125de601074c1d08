/*
 * Answers the default country list with one shared empty vector, and keeps the environment in use
 * in TInstalled<CMapEnvironment>.
 */
#include "map/mapenvironment.h"

#include "core/installed.h"

const std::vector<CCountry*>& CMapEnvironment::GetCountries() const
{
	static const std::vector<CCountry*> none;
	return none;
}

CMapEnvironment& GetMapEnvironment()
{
	return TInstalled<CMapEnvironment>::Get();
}

void SetMapEnvironment(CMapEnvironment* environment)
{
	TInstalled<CMapEnvironment>::Set(environment);
}
