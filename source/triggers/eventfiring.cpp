/*
 * Both functions go through one shared TInstalled slot, which holds the firing in use.
 */
#include "triggers/eventfiring.h"

#include "core/installed.h"
#include "triggers/leaflines.h"

CEventFiring& GetEventFiring()
{
	return TInstalled<CEventFiring>::Get();
}

void SetEventFiring(CEventFiring* firing)
{
	TInstalled<CEventFiring>::Set(firing);
}
