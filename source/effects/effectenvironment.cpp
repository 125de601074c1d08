/*
 * Gets and replaces the game-wide environment through one TInstalled slot shared by both.
 */
#include "effects/effectenvironment.h"

#include "core/installed.h"

CEffectEnvironment& GetEffectEnvironment()
{
	return TInstalled<CEffectEnvironment>::Get();
}

void SetEffectEnvironment(CEffectEnvironment* environment)
{
	TInstalled<CEffectEnvironment>::Set(environment);
}
