#!/usr/bin/env bash
# Runs one group of the OpenGL graphics tests where a GL 3.3 context can be made: on the
# display given, or on a virtual X server (xvfb-run) with Mesa's software driver. A
# missing context fails the run here instead of skipping.
#
#   gfx_gl_group.sh ENGINE_TESTS FILTER
set -u
engine_tests=$1
filter=$2
export ZORV_REQUIRE_GL=1 SDL_AUDIODRIVER=dummy
# Under AddressSanitizer: Mesa's software driver keeps a few small blocks (calloc'd in
# code without frame pointers) that the leak checker cannot name or suppress.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER
if [ -n "${DISPLAY:-}" ]; then
  exec "$engine_tests" --gtest_filter="$filter"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "FAIL: no display and no xvfb-run: install xvfb (scripts/install-deps.sh)"
  exit 1
fi
exec xvfb-run -a "$engine_tests" --gtest_filter="$filter"
