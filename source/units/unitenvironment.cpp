#include "units/unitenvironment.h"

#include "core/installed.h"
#include "net/command.h"

void CUnitEnvironment::PostScreenCommand(CCommand* command)
{
	delete command;
}

CUnitEnvironment& GetUnitEnvironment()
{
	return TInstalled<CUnitEnvironment>::Get();
}

void SetUnitEnvironment(CUnitEnvironment* environment)
{
	TInstalled<CUnitEnvironment>::Set(environment);
}
