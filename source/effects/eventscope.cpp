/*
 * Seeds the scope's generator and keeps the seed beside it.
 */
#include "effects/eventscope.h"

CEventScope::CEventScope(int32_t seed) : _nSeed(seed)
{
	_Random.Seed(seed);
}
