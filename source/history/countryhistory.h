#pragma once
// A country's dated history, as far as countries need it until the history subsystem
// is built: the "history" block of the country file, kept as read.

#include "files/opaqueblock.h"

class CCountryHistory : public COpaqueBlock
{
};
