#pragma once
// A country's place in the alignment triangle, kept as read until the politics
// subsystem is built.

#include "files/opaqueblock.h"

class CAlignment : public COpaqueBlock
{
public:
	void Reset() { Clear(); }
};
