#include "events/eventenvironment.h"

namespace
{
CEventEnvironment* g_pEnvironment = nullptr;
CEventHooks* g_pHooks = nullptr;
}  // namespace

const std::vector<CCountry*>& CEventEnvironment::GetCountries() const
{
	static const std::vector<CCountry*> none;
	return none;
}

CEventEnvironment& GetEventEnvironment()
{
	static CEventEnvironment none;
	return g_pEnvironment != nullptr ? *g_pEnvironment : none;
}

void SetEventEnvironment(CEventEnvironment* environment)
{
	g_pEnvironment = environment;
}

CEventHooks& GetEventHooks()
{
	static CEventHooks none;
	return g_pHooks != nullptr ? *g_pHooks : none;
}

void SetEventHooks(CEventHooks* hooks)
{
	g_pHooks = hooks;
}
