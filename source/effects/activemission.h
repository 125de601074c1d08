#pragma once
// A country's mission in progress, kept as read until the missions are built; active
// while it holds anything.

#include "files/opaqueblock.h"

class CActiveMission : public COpaqueBlock
{
public:
	bool IsActive() const { return !IsEmpty(); }
	void Reset() { Clear(); }
};
