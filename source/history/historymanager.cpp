#include "history/historymanager.h"

CHistoryManager& CHistoryManager::GetInstance()
{
	static CHistoryManager manager;
	return manager;
}
