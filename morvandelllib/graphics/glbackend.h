#pragma once
// The OpenGL 3.3 core back end of the graphics device (SDL2 window and GL context).

#include "graphics/device.h"

#include <memory>

// The adapter source of OpenGL: null when no GL 3.3 core context can be made.
std::unique_ptr<IAdapterSource> CreateGlAdapterSource();
// Whether a GL 3.3 core context can be made with the running video driver.
bool IsOpenGlAvailable();
