#!/usr/bin/env bash
# Runs one group of the OpenGL graphics tests where a GL 3.3 context can be made: on the
# display given, or on a virtual X server of its own (virtual_display.sh: tests run side
# by side never share one) with Mesa's software driver. A missing context fails the run
# here instead of skipping.
#
#   gfx_gl_group.sh TEST_PROGRAM FILTER
set -u
test_program=$1
filter=$2
export ZORV_REQUIRE_GL=1 SDL_AUDIODRIVER=dummy
# Under AddressSanitizer: Mesa's software driver keeps a few small blocks (calloc'd in
# code without frame pointers) that the leak checker cannot name or suppress.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER
if [ -n "${DISPLAY:-}" ]; then
  exec "$test_program" --gtest_filter="$filter"
fi
exec bash "$(dirname "$0")/virtual_display.sh" "$test_program" --gtest_filter="$filter"
