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
. "$here/windowgame.sh"
window_game "$data" "$work"

if ! command -v python3 >/dev/null 2>&1; then
  echo "FAIL: python3 is needed to drive the pointer"
  exit 1
fi

# The main menu (360 x 480) sits in the middle of the window at (332, 144); its fourth
# button, "Exit", is 300 x 64 at (24, 244) within it. The pointer (pointer.py) goes to the
# point (CLICK_X, CLICK_Y) in the button and clicks there.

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
  python3 "$POINTER" >/dev/null 2>&1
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
  (cd "$work/game" && POINTER="$here/pointer.py" POINTER_X=$((332 + 24 + x)) POINTER_Y=$((144 + 244 + y)) timeout -s TERM 150 \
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
