/*
 * Gets and replaces the AI hooks through one TInstalled slot shared by both.
 */
#include "effects/effectaihooks.h"

#include "core/installed.h"
#include "files/persistent.h"

CEffectAIHooks& GetEffectAIHooks()
{
	return TInstalled<CEffectAIHooks>::Get();
}

void SetEffectAIHooks(CEffectAIHooks* hooks)
{
	TInstalled<CEffectAIHooks>::Set(hooks);
}
