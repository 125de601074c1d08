#include "map/ownerarea.h"

COwnerArea* GetNullOwnerArea()
{
	static CNullOwnerArea nullArea;
	return &nullArea;
}
