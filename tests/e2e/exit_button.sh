#!/usr/bin/env bash
# Starts the game windowed (1024 x 768) on a virtual X server, clicks the main menu's
# "Exit" button through the X server's test extension, as a player's mouse would, and
# checks that the game ends by itself with exit code 0 and logs why. It does so twice:
# once near the top of the button's 64 x 64 picture and once at the picture's middle
# (the picture is opaque there, so the pixel-exact hit test takes the click).
#
#   exit_button.sh ZORV DATA
set -u

zorv=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/zorv-exit-XXXXXX")
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" && chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset SDL_VIDEODRIVER
cp -r "$data" "$work/game"
rm -rf "$work/game/logs"
cat >"$work/game/settings.txt" <<'SETTINGS'
graphics=
{
size=
{
	x=1024
	y=768
}
fullScreen=no
}
SETTINGS

if ! command -v python3 >/dev/null 2>&1; then
  echo "FAIL: python3 is needed to drive the pointer"
  exit 1
fi

# The pointer driver: finds the game's 1024 x 768 window, moves the pointer onto the
# "Exit" button, presses and releases the left button. The main menu (360 x 480) sits
# in the middle of the window at (332, 144); its fourth button, "Exit", is 300 x 64 at
# (24, 244) within it. The pointer goes to the point (CLICK_X, CLICK_Y) in the button and
# comes from a few pixels aside so that the game sees a movement.
cat >"$work/click.py" <<'PYTHON'
import ctypes, os, sys, time
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
    [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_ulong)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XFree.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
root = x11.XDefaultRootWindow(display)

def find_window(window):
    """The first window below window that is 1024 x 768, as (x, y) on the screen."""
    parent, top, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
    children = ctypes.POINTER(ctypes.c_ulong)()
    if not x11.XQueryTree(display, window, ctypes.byref(top), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
        return None
    found = None
    for i in range(count.value):
        child = children[i]
        x, y = ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        other = ctypes.c_ulong()
        if x11.XGetGeometry(display, child, ctypes.byref(other), ctypes.byref(x), ctypes.byref(y), ctypes.byref(w),
                            ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth)) and \
                (w.value, h.value) == (1024, 768):
            sx, sy, ignored = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
            x11.XTranslateCoordinates(display, child, root, 0, 0, ctypes.byref(sx), ctypes.byref(sy),
                                      ctypes.byref(ignored))
            found = (sx.value, sy.value)
        else:
            found = find_window(child)
        if found:
            break
    if children:
        x11.XFree(children)
    return found

origin = find_window(root)
if not origin:
    sys.exit(2)
x = origin[0] + 332 + 24 + int(os.environ["CLICK_X"])
y = origin[1] + 144 + 244 + int(os.environ["CLICK_Y"])
for dx in (-3, 0):
    xtst.XTestFakeMotionEvent(display, -1, x + dx, y, 0)
    x11.XFlush(display)
    time.sleep(0.2)
xtst.XTestFakeButtonEvent(display, 1, 1, 0)
x11.XFlush(display)
time.sleep(0.2)
xtst.XTestFakeButtonEvent(display, 1, 0, 0)
x11.XFlush(display)
PYTHON

# Run inside the virtual display: the game in the background, and the click repeated
# until the game has ended (the first clicks may come before the menu is shown).
cat >"$work/drive.sh" <<'DRIVE'
zorv=$1
"$zorv" &
game=$!
# The game may take long to show its menu on a loaded machine or under a sanitizer, so
# the clicks go on until a deadline rather than for a fixed count.
deadline=$((SECONDS + ${CLICK_SECONDS:-120}))
while [ $SECONDS -lt $deadline ]; do
  kill -0 "$game" 2>/dev/null || break
  python3 "$CLICK" >/dev/null 2>&1
  sleep 0.2
done
status=0
kill -0 "$game" 2>/dev/null && kill -TERM "$game"
wait "$game" || status=$?
exit "$status"
DRIVE

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# One run of the game, clicked at (x, y) in the button; "where" names the point.
run_and_click() {
  local x=$1 y=$2 where=$3
  rm -rf "$work/game/logs"
  (cd "$work/game" && CLICK="$work/click.py" CLICK_X=$x CLICK_Y=$y timeout -s TERM 150 \
     bash "$here/virtual_display.sh" -s "-screen 0 1280x1024x24" bash "$work/drive.sh" "$zorv") \
    >"$work/out.txt" 2>&1
  local status=$?
  [ $status -eq 0 ] && pass "$where: exit code 0" || fail "$where: exit code $status"
  grep -qF "The player left the game from the main menu" "$work/game/logs/setup.log" 2>/dev/null \
    && pass "$where: the game ended through the Exit button" \
    || fail "$where: the log does not say the Exit button ended the game"
  grep -qE "Checksum is .+ \([A-Z]{4}\)    -?[0-9]+" "$work/game/logs/setup.log" 2>/dev/null \
    && pass "$where: the start-up logged the data checksum" || fail "$where: the setup log lacks the data checksum line"
}

log="$work/game/logs/system.log"
run_and_click 40 20 "near the picture's top"
[ $failures -eq 0 ] && run_and_click 32 32 "the picture's middle"

if [ $failures -ne 0 ]; then
  echo "--- output ---"; cat "$work/out.txt"
  [ -f "$log" ] && { echo "--- logs/system.log (tail) ---"; tail -40 "$log"; }
  exit 1
fi
echo "all checks passed"
