#include "events/event.h"

CEvent::CEvent(int32_t id) : CReferenceObject(CID(ID_TYPE, id))
{
}

CEvent::~CEvent() = default;

CEvent* CEvent::Find(int32_t id)
{
	return dynamic_cast<CEvent*>(FindObjectById(CID(ID_TYPE, id)));
}
