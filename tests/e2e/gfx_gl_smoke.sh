#!/usr/bin/env bash
# Runs the OpenGL group of the graphics tests where a GL 3.3 context can be made: on the
# display given, or on a virtual X server (xvfb-run) with Mesa's software driver. A
# missing context fails the run here instead of skipping.
#
#   gfx_gl_smoke.sh ENGINE_TESTS
set -u
engine_tests=$1
filter='GfxGlSmoke*'
export ZORV_REQUIRE_GL=1 SDL_AUDIODRIVER=dummy
# Under AddressSanitizer: Mesa's software driver keeps a few small blocks (calloc'd in
# code without frame pointers) that the leak checker cannot name or suppress.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER
if [ -n "${DISPLAY:-}" ]; then
  exec "$engine_tests" --gtest_filter="$filter"
fi
exec bash "$(dirname "$0")/virtual_display.sh" "$engine_tests" --gtest_filter="$filter"
