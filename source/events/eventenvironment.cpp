/*
 * Hands out and replaces the environment and hooks through TInstalled, and lends one shared empty
 * country list by reference where no game overrides GetCountries.
 */
#include "events/eventenvironment.h"

#include "core/installed.h"

const std::vector<CCountry*>& CEventEnvironment::GetCountries() const
{
	static const std::vector<CCountry*> none;
	return none;
}

CEventEnvironment& GetEventEnvironment()
{
	return TInstalled<CEventEnvironment>::Get();
}

void SetEventEnvironment(CEventEnvironment* environment)
{
	TInstalled<CEventEnvironment>::Set(environment);
}

CEventHooks& GetEventHooks()
{
	return TInstalled<CEventHooks>::Get();
}

void SetEventHooks(CEventHooks* hooks)
{
	TInstalled<CEventHooks>::Set(hooks);
}
