#!/usr/bin/env bash
# Starts the game windowed (1024 x 768) on a virtual X server with the map camera fixed
# near the ground over western Europe (debug_map_camera in settings.txt), moves the
# pointer through the X server's test extension onto the name "Paris" on the map, and
# checks that the front end picked that province (its id, 6, in the setup log), as a
# player's mouse would; then, in a second start, onto the name "North Sea" (a sea
# province).
#
#   map_pick.sh ZORV DATA
set -u

zorv=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/zorv-pick-XXXXXX")
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
. "$here/windowgame.sh"
window_game "$data" "$work"
echo 'debug_map_camera = { x = 70 y = 45 zoom = 60 mapmode = 0 viewer = "GER" }' >>"$work/game/settings.txt"

if ! command -v python3 >/dev/null 2>&1; then
  echo "FAIL: python3 is needed to drive the pointer"
  exit 1
fi

# Inside the virtual display: the game for a fixed number of frames in the background,
# and the pointer moved onto the point until the game has logged the pick (the first
# moves may come before the map is shown).
cat >"$work/drive.sh" <<'DRIVE'
zorv=$1
"$zorv" -frames 100000 &
game=$!
deadline=$((SECONDS + ${POINTER_SECONDS:-120}))
while [ $SECONDS -lt $deadline ]; do
  kill -0 "$game" 2>/dev/null || break
  POINTER_CLICK=0 python3 "$POINTER" >/dev/null 2>&1
  grep -qF "Province under the mouse: $EXPECTED" logs/setup.log 2>/dev/null && break
  sleep 0.2
done
kill -TERM "$game" 2>/dev/null
wait "$game"
exit 0
DRIVE

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# The pointer at (x, y) of the window; the province id that the log must name.
pick() {
  local x=$1 y=$2 expected=$3 where=$4
  rm -rf "$work/game/logs"
  (cd "$work/game" && POINTER="$here/pointer.py" POINTER_X=$x POINTER_Y=$y EXPECTED=$expected timeout -s TERM 150 \
     bash "$here/virtual_display.sh" -s "-screen 0 1280x1024x24" bash "$work/drive.sh" "$zorv") \
    >"$work/out.txt" 2>&1
  grep -qF "Province under the mouse: $expected" "$work/game/logs/setup.log" 2>/dev/null \
    && pass "$where: the province under the mouse is $expected" \
    || fail "$where: the log does not name province $expected under the mouse ($(grep -F 'Province under the mouse' "$work/game/logs/setup.log" 2>/dev/null | tail -1))"
}

# "Paris" is drawn at about (265, 520) of the window with this camera.
pick 265 520 6 "the name Paris"
[ $failures -eq 0 ] && pick 118 198 45 "the name North Sea"

if [ $failures -ne 0 ]; then
  echo "--- output ---"; cat "$work/out.txt"
  exit 1
fi
echo "all checks passed"
