#include "triggers/eventfiring.h"

namespace
{
CEventFiring* g_pFiring = nullptr;
}  // namespace

CEventFiring& GetEventFiring()
{
	static CEventFiring none;
	return g_pFiring != nullptr ? *g_pFiring : none;
}

void SetEventFiring(CEventFiring* firing)
{
	g_pFiring = firing;
}
