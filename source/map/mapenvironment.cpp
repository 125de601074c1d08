#include "map/mapenvironment.h"

#include "core/installed.h"

CMapEnvironment& GetMapEnvironment()
{
	return TInstalled<CMapEnvironment>::Get();
}

void SetMapEnvironment(CMapEnvironment* environment)
{
	TInstalled<CMapEnvironment>::Set(environment);
}
