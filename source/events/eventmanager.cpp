#include "events/eventmanager.h"

CEventManager& CEventManager::GetInstance()
{
	static CEventManager manager;
	return manager;
}
