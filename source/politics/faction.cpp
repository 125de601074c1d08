#include "politics/faction.h"

CFaction& GetNullFaction()
{
	static CFaction faction("");
	return faction;
}
