/*
 * Getter and setter share one installed slot, so a set affects later gets.
 */
#include "diplomaticactions/diplomacyaihooks.h"

#include "core/installed.h"

CDiplomacyAIHooks& GetDiplomacyAIHooks()
{
	return TInstalled<CDiplomacyAIHooks>::Get();
}

void SetDiplomacyAIHooks(CDiplomacyAIHooks* hooks)
{
	TInstalled<CDiplomacyAIHooks>::Set(hooks);
}
