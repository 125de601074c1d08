#!/usr/bin/env bash
# Runs the game for a few frames and checks the frame it draws, on a scratch copy of
# data/ with a settings.txt for a 1024 x 768 window:
#
#   screenshot.sh CASE ZORV DATA ENGINE_TESTS GOLDEN
#
#   gl            under Xvfb with OpenGL: "--screenshot" writes the 200th frame (on a
#                 frame time of ten nanoseconds, under which the waves stand still), which
#                 matches the golden image (at most 2 apart per channel) and has drawn
#                 pixels in each of the main menu's four button rectangles; the start
#                 prints nothing on the terminal. A second start, as `make run` starts it
#                 with "-frames 3 --screenshot", writes the third frame: the same main
#                 menu, matching the same golden image.
#   null          on SDL's dummy driver (the null back end): the screenshot has the
#                 window's size and the clear colour, and the log counts the main
#                 menu's seventeen draws (fifteen textured) over the twenty-three of the
#                 map's terrain, water, border and river passes (their textures are the
#                 effects', none on the fixed stages). A second start then reads the
#                 map's caches.
#   map_political under Xvfb with OpenGL and the map camera fixed by settings.txt
#                 (debug_map_camera, over the middle of the sample map at a height of
#                 150) and a fixed frame time (the waves' clock): the third frame, the
#                 3D map behind the main menu in the front end's political colours, with
#                 its coasts and waves, matches the golden image.
#   map_diplomacy near the ground (60) over Germany, in the in-game diplomacy map mode
#                 seen by Germany: with the province names (shown at once, not faded in).
#   map_terrain   the same in the terrain map mode, the one that also draws the trees (its
#                 null form, the draws by pass, is MapScenes in game_tests).
#   map_rivers    near the ground (60) over the Volga and the Don that flows into it, in
#                 the terrain map mode, the Mississippi at the right edge.
#   no_glx        under Xvfb without its GL extension: the null back end draws instead.
#   gl_without_gl "--renderer gl" on the dummy driver stops with "Failed to create a
#                 graphics device." and a non-zero exit code.
set -u

case_name=$1
zorv=$2
data=$3
engine_tests=$4
golden=$5
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/zorv-shot-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$here/windowgame.sh"
window_game "$data" "$work"

# The main menu's buttons on a 1024 x 768 screen: the window (360 x 480) in the middle
# at (332, 144), its buttons of 300 x 64 at (24, 40 + 68 n) within it.
menu_buttons="356,184,300,64 356,252,300,64 356,320,300,64 356,388,300,64"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

case "$case_name" in
  gl)
    unset SDL_VIDEODRIVER
    # The waves along the coasts move with the front end's frames on a fixed frame time:
    # at ten nanoseconds a frame they stand still, and the 200th frame shows what the third does.
    (cd "$work/game" && timeout -s TERM 90 bash "$here/virtual_display.sh" -s "-screen 0 1280x1024x24" "$zorv" -frames 200 --frame-time 0.00000001 --screenshot shot.bmp) \
      >"$work/out.txt" 2>&1
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    # A start on the sample data, in a window smaller than the screen, says nothing on
    # the terminal: every line there would be a fault of the machine or of the data. The
    # one line expected is the rebels' missing flag: the sample leaves them without one.
    grep -q "Missing flag for REB$" "$work/out.txt" && pass "the flagless country named" \
      || fail "no \"Missing flag for REB\" for the sample's country without a flag"
    # The start made the flag atlas and its list (country order, no final line break).
    [ "$(cat "$work/game/gfx/flags/flagfiles.txt" 2>/dev/null)" = "PowerOf2 GER.tga ENG.tga FRA.tga ITA.tga SOV.tga USA.tga REB.tga" ] \
      && [ "$(tail -c 1 "$work/game/gfx/flags/flagfiles.txt")" = "a" ] && pass "the flag list written" \
      || fail "gfx/flags/flagfiles.txt: $(cat "$work/game/gfx/flags/flagfiles.txt" 2>&1)"
    [ "$(stat -c %s "$work/game/gfx/flags/flagfiles.tga" 2>/dev/null)" = "262162" ] && pass "the flag atlas written (512 x 128)" \
      || fail "gfx/flags/flagfiles.tga missing or of another size"
    grep -v "Missing flag for REB$" "$work/out.txt" >"$work/rest.txt"
    [ ! -s "$work/rest.txt" ] && pass "nothing else printed" || fail "the start printed: $(cat "$work/rest.txt")"
    grep -qF "Graphics back end: OpenGL 3.3" "$work/game/logs/system.log" && pass "OpenGL back end" \
      || fail "the log does not name the OpenGL back end"
    for line in "Graphic Adapters: " "Direct3D Created" "Not using multisampling." "Creating device with: " \
                "Done creating device."; do
      grep -qF -- "$line" "$work/game/logs/system.log" && pass "log holds '$line'" || fail "log lacks '$line'"
    done
    # ZORV_WRITE_GOLDEN=FOLDER (passed on) writes the screenshot there as the golden image.
    ZORV_SCREENSHOT="$work/game/shot.bmp" ZORV_GOLDEN="$golden" ZORV_FILLED_RECTS="$menu_buttons" SDL_VIDEODRIVER=dummy \
      "$engine_tests" --gtest_filter='GfxScreenshotFile.*' >"$work/check.txt" 2>&1 \
      && pass "the screenshot matches the golden image" || { cat "$work/check.txt"; fail "screenshot check"; }
    # The third frame already shows the finished main menu: nothing fades in or is
    # loaded later, so a short run sees what the long one sees.
    (cd "$work/game" && timeout -s TERM 90 bash "$here/virtual_display.sh" -s "-screen 0 1280x1024x24" "$zorv" -frames 3 --frame-time 0.00000001 --screenshot shot3.bmp) \
      >"$work/out3.txt" 2>&1
    status=$?
    [ $status -eq 0 ] && pass "third frame: exit code 0" || { cat "$work/out3.txt"; fail "third frame: exit code $status"; }
    ZORV_SCREENSHOT="$work/game/shot3.bmp" ZORV_GOLDEN="$golden" ZORV_FILLED_RECTS="$menu_buttons" SDL_VIDEODRIVER=dummy \
      "$engine_tests" --gtest_filter='GfxScreenshotFile.*' >"$work/check3.txt" 2>&1 \
      && pass "the third frame matches the golden image" || { cat "$work/check3.txt"; fail "third frame screenshot check"; }
    ;;
  map_political|map_diplomacy|map_terrain|map_rivers)
    unset SDL_VIDEODRIVER
    case "$case_name" in
      map_political) camera='x = 96 y = 48 zoom = 150' ;;
      map_diplomacy) camera='x = 70 y = 45 zoom = 60 mapmode = 2 viewer = "GER"' ;;
      map_rivers) camera='x = 146 y = 46 zoom = 60 mapmode = 0 viewer = "SOV"' ;;
      *) camera='x = 70 y = 45 zoom = 60 mapmode = 0 viewer = "GER"' ;;
    esac
    echo "debug_map_camera = { $camera }" >>"$work/game/settings.txt"
    # On a fixed frame time the waves stand where they stand on every run.
    (cd "$work/game" && timeout -s TERM 90 bash "$here/virtual_display.sh" -s "-screen 0 1280x1024x24" "$zorv" -frames 3 --frame-time 0.05 --screenshot shot.bmp) \
      >"$work/out.txt" 2>&1
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    grep -qF "Graphics back end: OpenGL 3.3" "$work/game/logs/system.log" && pass "OpenGL back end" \
      || fail "the log does not name the OpenGL back end"
    grep -qF "REcreating quads" "$work/game/logs/system.log" && pass "the map was built" \
      || fail "the log does not show the map's build"
    ZORV_SCREENSHOT="$work/game/shot.bmp" ZORV_GOLDEN="$golden" SDL_VIDEODRIVER=dummy \
      "$engine_tests" --gtest_filter='GfxScreenshotFile.*' >"$work/check.txt" 2>&1 \
      && pass "the screenshot matches the golden image" || { cat "$work/check.txt"; fail "screenshot check"; }
    ;;
  null)
    export SDL_VIDEODRIVER=dummy
    (cd "$work/game" && timeout -s TERM 90 "$zorv" -frames 3 --screenshot shot.bmp) >"$work/out.txt" 2>&1
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    grep -qF "Graphics back end: null" "$work/game/logs/system.log" && pass "null back end" \
      || fail "the log does not name the null back end"
    grep -qF "on the null back end; the last scene had 55 draws, 15 textured" "$work/game/logs/system.log" \
      && pass "the map's and the main menu's draws" || fail "the log lacks the map's and the main menu's draws"
    ZORV_SCREENSHOT="$work/game/shot.bmp" ZORV_CLEAR_COLOR=203040 "$engine_tests" \
      --gtest_filter='GfxScreenshotFile.*' >"$work/check.txt" 2>&1 \
      && pass "the screenshot is the clear colour" || { cat "$work/check.txt"; fail "screenshot check"; }
    # A second start reads the caches the first one wrote: it builds no quads and writes
    # only the time file.
    grep -qF "REcreating quads" "$work/game/logs/system.log" && pass "the first start built the map" \
      || fail "the first start's log does not show the map's build"
    # The border bitmap: (192 + 1) x (96 + 1) cells of 4 bytes, written by the first start
    # and read by the second; both log the line.
    [ "$(stat -c %s "$work/game/map/cache/border_bitmap.bin" 2>/dev/null)" = "74884" ] \
      && pass "the border bitmap written" || fail "map/cache/border_bitmap.bin missing or of another size"
    grep -qF "    CBorderManager::FillBitmap() <" "$work/game/logs/time.log" && pass "the first start timed the borders" \
      || fail "the first start's time log lacks the border bitmap line"
    bitmap_time=$(stat -c %y "$work/game/map/cache/border_bitmap.bin" 2>/dev/null)
    mv "$work/game/logs" "$work/first-logs"
    (cd "$work/game" && timeout -s TERM 90 "$zorv" -frames 3) >"$work/out.txt" 2>&1
    status=$?
    [ $status -eq 0 ] && pass "second start: exit code 0" || fail "second start: exit code $status"
    for entry in "setup:CKyvMapCache creation." "system:Create meshes done" "time:Writing timefile for map<"; do
      log=${entry%%:*}
      line=${entry#*:}
      grep -qF -- "$line" "$work/game/logs/$log.log" && pass "second start: $log.log holds '$line'" \
        || fail "second start: $log.log lacks '$line'"
    done
    ! grep -qF "REcreating quads" "$work/game/logs/system.log" && pass "second start: the caches were read" \
      || fail "second start: the quads were built again"
    grep -qF "    CBorderManager::FillBitmap() <" "$work/game/logs/time.log" && pass "second start: the borders timed" \
      || fail "second start: the time log lacks the border bitmap line"
    [ "$(stat -c %y "$work/game/map/cache/border_bitmap.bin" 2>/dev/null)" = "$bitmap_time" ] \
      && pass "second start: the border bitmap was read, not written" || fail "second start: the border bitmap was written again"
    ;;
  no_glx)
    unset SDL_VIDEODRIVER
    (cd "$work/game" && timeout -s TERM 90 bash "$here/virtual_display.sh" -s "-screen 0 1280x1024x24 -extension GLX" "$zorv" -frames 3) \
      >"$work/out.txt" 2>&1
    status=$?
    [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
    grep -qF "Graphics back end: null" "$work/game/logs/system.log" && pass "null back end" \
      || fail "the log does not name the null back end"
    ;;
  gl_without_gl)
    export SDL_VIDEODRIVER=dummy
    (cd "$work/game" && timeout -s TERM 90 "$zorv" -frames 3 --renderer gl) >"$work/out.txt" 2>"$work/err.txt"
    status=$?
    [ $status -ne 0 ] && pass "exit code $status" || fail "exit code 0"
    grep -qF "Failed to create a graphics device." "$work/err.txt" && pass "the message" \
      || { cat "$work/err.txt"; fail "stderr lacks 'Failed to create a graphics device.'"; }
    ;;
  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac

[ $failures -eq 0 ] || { cat "$work/out.txt"; exit 1; }
