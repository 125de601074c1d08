#include "politics/politicsenvironment.h"

namespace
{
CPoliticsEnvironment* g_pEnvironment = nullptr;
}  // namespace

CPoliticsEnvironment& GetPoliticsEnvironment()
{
	static CPoliticsEnvironment none;
	return g_pEnvironment != nullptr ? *g_pEnvironment : none;
}

void SetPoliticsEnvironment(CPoliticsEnvironment* environment)
{
	g_pEnvironment = environment;
}
