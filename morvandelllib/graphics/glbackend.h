#pragma once
// The OpenGL 3.3 core back end of the graphics device (SDL2 window and GL context).
// It draws into a frame buffer object of its own (multisampled when the device asks for
// samples, resolved before a present or a read-back), and into a frame buffer object per
// render-target texture level. The fixed-function states become generated programs:
// texture stages, lighting, alpha test, fog, texture transforms and vertex blending.

#include "graphics/device.h"

#include <memory>

// The adapter source of OpenGL: null when no GL 3.3 core context can be made.
std::unique_ptr<IAdapterSource> CreateGlAdapterSource();
// Whether a GL 3.3 core context can be made with the running video driver.
bool IsOpenGlAvailable();
// Asks Mesa for its threaded GL dispatch (the driver's work on a thread of its own) unless
// the environment says otherwise; call it before the display's first OpenGL window, which
// reads the driver's options.
void PrepareOpenGlDriver();
