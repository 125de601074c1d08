#include "triggers/trigger.h"

#include "files/reader.h"
#include "log/logstream.h"

CTrigger::CTrigger() = default;

CTrigger::~CTrigger()
{
	for (CTrigger* child : *this)
		delete child;
	RemoveAll();
}

void CTrigger::ReadToken(CReader& reader, int)
{
	MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
		<< "Unknown trigger-type " << reader.GetKey().GetString() << " in " << reader.GetFileName() << "\n";
	reader.SkipBlock();
}

void CTrigger::ReadValue(CToken)
{
}

bool CAndTrigger::Evaluate(CEventScope& scope) const
{
	for (CTrigger* child : *this)
		if (!child->Evaluate(scope))
			return false;
	return true;
}
