#include "map/mapenvironment.h"

namespace
{
CMapEnvironment* g_pEnvironment = nullptr;
}  // namespace

CMapEnvironment& GetMapEnvironment()
{
	static CMapEnvironment none;
	return g_pEnvironment != nullptr ? *g_pEnvironment : none;
}

void SetMapEnvironment(CMapEnvironment* environment)
{
	g_pEnvironment = environment;
}
