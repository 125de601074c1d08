#!/usr/bin/env bash
# Runs the cursor test of the engine tests where cursors work: on the display given, or
# on a virtual X server (xvfb-run, installed by scripts/install-deps.sh). The test may
# not skip here.
#
#   cursor_under_xvfb.sh ENGINE_TESTS
set -u
engine_tests=$1
filter=InputMouseTest.ACursorBitmapIsLoadedUnderItsWindowsName
export ZORV_REQUIRE_CURSORS=1 SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
if [ -n "${DISPLAY:-}" ]; then
  exec "$engine_tests" --gtest_filter="$filter"
fi
exec bash "$(dirname "$0")/virtual_display.sh" "$engine_tests" --gtest_filter="$filter"
