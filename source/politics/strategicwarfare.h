#pragma once
// A country's strategic warfare state, kept as read until the politics subsystem is
// built.

#include "files/opaqueblock.h"

class CStrategicWarfare : public COpaqueBlock
{
public:
	void Reset() { Clear(); }
};
