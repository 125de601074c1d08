#include "units/unitenvironment.h"

#include "net/command.h"

namespace
{
CUnitEnvironment* g_pEnvironment = nullptr;
}  // namespace

void CUnitEnvironment::PostScreenCommand(CCommand* command)
{
	delete command;
}

CUnitEnvironment& GetUnitEnvironment()
{
	static CUnitEnvironment none;
	return g_pEnvironment != nullptr ? *g_pEnvironment : none;
}

void SetUnitEnvironment(CUnitEnvironment* environment)
{
	g_pEnvironment = environment;
}
