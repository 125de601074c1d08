// The country AI's hourly jobs that other areas of the AI fill in. Each block is one
// area's; until it is built its jobs do nothing, so that the hourly update already runs
// them at their hours. An area that builds its jobs removes its block here and defines
// them in its own file.

#include "ai/kyvai.h"

#include <vector>

