#include "politics/politicsenvironment.h"

#include "core/installed.h"

CPoliticsEnvironment& GetPoliticsEnvironment()
{
	return TInstalled<CPoliticsEnvironment>::Get();
}

void SetPoliticsEnvironment(CPoliticsEnvironment* environment)
{
	TInstalled<CPoliticsEnvironment>::Set(environment);
}
