/*
 * Keeps the installed screen hooks in TInstalled, so both functions work on the same slot.
 */
#include "effects/effectscreenhooks.h"

#include "core/installed.h"

CEffectScreenHooks& GetEffectScreenHooks()
{
	return TInstalled<CEffectScreenHooks>::Get();
}

void SetEffectScreenHooks(CEffectScreenHooks* hooks)
{
	TInstalled<CEffectScreenHooks>::Set(hooks);
}
