#!/usr/bin/env bash
# Runs the game executable end to end on a scratch copy of data/ and checks what a run
# leaves behind: exit codes, log files, settings.txt and the single-instance refusal.
#
#   app_smoke.sh CASE ZORV DATA
#
# CASE is startup, second_instance, mod, missing_file, missing_data, queries, map_caches or missing_map_file.
# The game runs on a virtual X server when
# Xvfb is available and there is no display, else on SDL's dummy video driver.
set -u

case_name=$1
zorv=$2
data=$3
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/zorv-e2e-XXXXXX")
first_pid_file="$work/first.pid"
cleanup() {
  if [ -s "$first_pid_file" ]; then kill -TERM "$(cat "$first_pid_file")" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/run" && chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
export SDL_AUDIODRIVER=dummy

# A fresh copy of the game folder: without logs or settings of earlier runs.
cp -r "$data" "$work/game"
rm -rf "$work/game/logs" "$work/game/settings.txt"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

use_xvfb=0
if [ -z "${DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ] && command -v Xvfb >/dev/null 2>&1; then
  use_xvfb=1
  # Under Xvfb the game draws through Mesa's OpenGL, whose driver keeps a few blocks the
  # leak checker of a sanitizer build cannot name; the runs on the dummy driver below
  # still check for leaks.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
elif [ -z "${DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=dummy
fi

# Runs the game in folder $1 with the remaining arguments; stdout and stderr go to
# $work/out.txt and the exit code to $status. A time limit guards against a hang.
run_game() {
  local folder=$1; shift
  if [ $use_xvfb -eq 1 ]; then
    (cd "$folder" && timeout -s TERM 60 bash "$here/virtual_display.sh" "$zorv" "$@") >"$work/out.txt" 2>&1
  else
    (cd "$folder" && timeout -s TERM 60 "$zorv" "$@") >"$work/out.txt" 2>&1
  fi
  status=$?
}

# Waits, up to the limit in tenths of seconds, until file $1 holds the text $2.
wait_for_text() {
  local file=$1 text=$2 tries=$3
  while [ "$tries" -gt 0 ]; do
    if [ -f "$file" ] && grep -qF -- "$text" "$file"; then return 0; fi
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

expect_file_text() {
  local file=$1 text=$2
  if [ -f "$file" ] && grep -qF -- "$text" "$file"; then pass "$(basename "$file") holds '$text'"
  else fail "$(basename "$file") lacks '$text'"; fi
}

show_output() {
  echo "--- game output ---"; cat "$work/out.txt" 2>/dev/null
  if [ -f "$work/game/logs/system.log" ]; then echo "--- logs/system.log ---"; cat "$work/game/logs/system.log"; fi
}

instance_text="An instance of this game is already running on this computer! Exiting."

case "$case_name" in
startup)
  run_game "$work/game" -frames 3
  [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
  for log in game ai setup error system memory time message text random system_error; do
    [ -f "$work/game/logs/$log.log" ] && pass "logs/$log.log made" || fail "logs/$log.log missing"
  done
  for text in "System memory:   " "CPU type: " "OS: " "Create table" "Create text database" \
              "Zorv Version " "Intro movies skipped" "Collecting files (GAME_REPLACE)" "Blobing files" \
              "Init Text Database" "Creating application..." "Initialise Defines" "App Init" "Cursors Defines" \
              "Sound..." "Initialise Graphics..." "Graphics Done" "Run Application..."; do
    expect_file_text "$work/game/logs/system.log" "$text"
  done
  expect_file_text "$work/game/logs/setup.log" "Loaded GUI Definition File: "
  for text in "Loading text.csv took " "Total loadtime before app init" "Total loadtime after app init" \
              "Loading .gfx files <" "Loading GUI <" "****> databases was total of <" "history execute <" \
              "Idler Initialised <"; do
    expect_file_text "$work/game/logs/time.log" "$text"
  done
  [ -s "$work/game/settings.txt" ] && pass "settings.txt written" || fail "settings.txt not written"
  expect_file_text "$work/game/settings.txt" "master_volume"
  # The sample world loads without a single reader error: countries, their colours and the map.
  for text in "IdeologyDataBase Initialized" "BuildingDatabase Initialized" "Map Initialized" "CountryDatabase Initialized" \
              "Rebel Types Initialized" "History Initialized" "Adjacencies for 1 ==> "; do
    expect_file_text "$work/game/logs/setup.log" "$text"
  done
  expect_file_text "$work/game/logs/time.log" "in total to init map-logics."
  if grep -qE "Unexpected token|Unknown tag|Malformed|File exception" "$work/out.txt" "$work/game/logs/"*.log; then
    fail "reader errors while loading the sample world:"; grep -hE "Unexpected token|Unknown tag|Malformed|File exception" "$work/out.txt" "$work/game/logs/"*.log
  else
    pass "no reader errors"
  fi
  # A second start finds the map caches current and skips the adjacency scan.
  run_game "$work/game" -frames 1
  [ $status -eq 0 ] && pass "second start exit code 0" || fail "second start exit code $status"
  if grep -qF "Adjacencies for " "$work/game/logs/setup.log"; then fail "second start scanned the map again"
  else pass "second start used the map caches"; fi
  # A mistyped option stops the start with a message, as the headless run does.
  run_game "$work/game" --bogus 3 -frames 5
  [ $status -eq 1 ] && pass "an unknown option gives exit code 1" || fail "exit code $status for an unknown option"
  expect_file_text "$work/out.txt" "zorv: unknown option '--bogus'"
  # Under Xvfb the game opens a real X11 window; otherwise it says it runs without one.
  if [ $use_xvfb -eq 1 ]; then
    expect_file_text "$work/game/logs/system.log" "on video driver x11"
  else
    expect_file_text "$work/game/logs/system.log" "on video driver dummy"
  fi
  ;;
second_instance)
  # The first copy runs until it is told to stop; its process id comes from inside
  # the virtual display, so that the stop reaches the game itself.
  if [ $use_xvfb -eq 1 ]; then
    (cd "$work/game" && exec timeout -s TERM 60 bash "$here/virtual_display.sh" sh -c 'echo $$ > "$0"; exec "$1"' \
      "$first_pid_file" "$zorv") >"$work/first.txt" 2>&1 &
  else
    (cd "$work/game" && exec timeout -s TERM 60 sh -c 'echo $$ > "$0"; exec "$1"' \
      "$first_pid_file" "$zorv") >"$work/first.txt" 2>&1 &
  fi
  first_job=$!
  if ! wait_for_text "$work/game/logs/system.log" "Run Application..." 300; then
    fail "the first copy never reached its main loop"; cat "$work/first.txt"
  else
    # The second copy, in the same folder, must refuse before it touches the first
    # copy's log files. No display for it: the refusal goes to stderr instead of a
    # message box that would wait for a click.
    (cd "$work/game" && SDL_VIDEODRIVER=dummy timeout -s TERM 60 "$zorv" -frames 3) >"$work/out.txt" 2>&1
    status=$?
    [ $status -eq 0 ] && pass "second copy exit code 0" || fail "second copy exit code $status"
    expect_file_text "$work/out.txt" "$instance_text"
    expect_file_text "$work/game/logs/system.log" "Run Application..."
    [ -s "$first_pid_file" ] && kill -0 "$(cat "$first_pid_file")" 2>/dev/null \
      && pass "first copy still runs" || fail "first copy ended"
    kill -TERM "$(cat "$first_pid_file")"
  fi
  wait "$first_job"
  first_status=$?
  : >"$first_pid_file"
  [ $first_status -eq 0 ] && pass "first copy ended with exit code 0" || fail "first copy exit code $first_status"
  [ -s "$work/game/settings.txt" ] && pass "first copy saved settings.txt" || fail "first copy did not save settings.txt"
  ;;
mod)
  # -frames comes first: everything after "-mod " is the mod's name.
  run_game "$work/game" -frames 3 -mod testmod
  [ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status"
  expect_file_text "$work/game/logs/system.log" "Loading mod testmod"
  if [ -f "$work/game/mod/testmod.mod" ]; then
    expect_file_text "$work/game/logs/system.log" "$(printf '\tMod: testmod')"
  fi
  run_game "$work/game" -frames 3 -mod nosuchmod
  [ $status -eq 0 ] && pass "exit code 0 with a missing mod" || fail "exit code $status with a missing mod"
  expect_file_text "$work/game/logs/system.log" "$(printf '\tFailed to load mod: nosuchmod')"
  ;;
missing_file)
  # A data file that the start opens by name: its absence ends the start cleanly.
  rm -f "$work/game/common/bookmarks.txt"
  (cd "$work/game" && SDL_VIDEODRIVER=dummy timeout -s TERM 60 "$zorv" -frames 3) >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  [ $status -eq 1 ] && pass "exit code 1" || fail "exit code $status"
  expect_file_text "$work/err.txt" "File exception:"
  expect_file_text "$work/err.txt" "Could not open file: common/bookmarks.txt"
  expect_file_text "$work/game/logs/system.log" "Init Application..."
  ;;
missing_data)
  mkdir -p "$work/empty"
  (cd "$work/empty" && SDL_VIDEODRIVER=dummy timeout -s TERM 60 "$zorv" -frames 3) >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  [ $status -eq 1 ] && pass "exit code 1" || fail "exit code $status"
  expect_file_text "$work/err.txt" "The working directory doesn't seem to be correct."
  ;;
queries)
  # The query options print from the data folder and exit: no window, no logs, no lock.
  (cd "$work/game" && timeout -s TERM 60 "$zorv" --list-countries) >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  [ $status -eq 0 ] && pass "--list-countries exit code 0" || fail "--list-countries exit code $status"
  [ "$(head -n 1 "$work/out.txt")" = "countries: 8" ] && pass "country count first" \
    || fail "first line '$(head -n 1 "$work/out.txt")'"
  expect_file_text "$work/out.txt" "1 GER Germany German "
  [ ! -e "$work/game/logs" ] && pass "no log folder" || fail "a query wrote logs/"
  (cd "$work/game" && timeout -s TERM 60 "$zorv" --list-types) >"$work/types.txt" 2>"$work/err.txt"
  status=$?
  [ $status -eq 0 ] && pass "--list-types exit code 0" || fail "--list-types exit code $status"
  grep -qE "^sprite types [0-9]+, object types [0-9]+, gui types [0-9]+$" "$work/types.txt" \
    && pass "type totals last" || fail "type totals missing"
  expect_file_text "$work/types.txt" "sprite spriteType GFX_frontend_button FRONTEND"
  # The playing screen's windows name only pictures that are loaded while a game is
  # played: the front end's types are unloaded then, and a button naming one is drawn
  # without its picture.
  for gui in menubar.gui ingame.gui; do
    sprites=$(grep -oE '(quadTextureSprite|spriteType) = "[A-Za-z0-9_]+"' "$work/game/interface/$gui" |
              sed 's/.*"\(.*\)"/\1/' | sort -u)
    [ -n "$sprites" ] || fail "$gui names no pictures"
    for sprite in $sprites; do
      grep -qE "^sprite [A-Za-z]+ $sprite (INGAME|ALWAYS)$" "$work/types.txt" \
        || fail "$gui names $sprite, which is not loaded while a game is played: $(grep -E "^sprite [A-Za-z]+ $sprite " "$work/types.txt")"
    done
  done
  # Every message type has the title its row shows in the game menu's message settings.
  missing=""
  for type in $(grep -oE '^[A-Z_]+' "$work/game/interface/messagetypes.txt"); do
    cut -d';' -f1 "$work"/game/localisation/*.csv | grep -qx "${type}_SETUP" || missing="$missing ${type}_SETUP"
  done
  [ -z "$missing" ] && pass "every message type has its settings title" || fail "no text for:$missing"
  expect_file_text "$work/types.txt" "sprite corneredTileSpriteType GFX_frontend_box FRONTEND"
  expect_file_text "$work/types.txt" "sprite spriteType GFX_any_screen_button ALWAYS"
  expect_file_text "$work/types.txt" "light lightType MapSetLight ALWAYS"
  expect_file_text "$work/types.txt" "gui kyvdialogtype DefaultPopup"
  expect_file_text "$work/types.txt" "gui textBoxType defaultTextBox"
  expect_file_text "$work/types.txt" "object animatedmaptext CombatLoss ALWAYS"
  expect_file_text "$work/types.txt" "object animatedmaptext MessageMapText ALWAYS"
  [ "$(grep -c '^gui ' "$work/types.txt")" -eq \
    "$(sed -n 's/.*, gui types \([0-9]*\)$/\1/p' "$work/types.txt")" ] && pass "one line per gui type" \
    || fail "gui type lines and total differ"
  # Every "sprite " line but the totals' is a type.
  [ "$(( $(grep -c '^sprite ' "$work/types.txt") - 1 ))" -eq \
    "$(sed -n 's/^sprite types \([0-9]*\),.*/\1/p' "$work/types.txt")" ] && pass "one line per sprite type" \
    || fail "sprite type lines and total differ"
  (cd "$work/game" && timeout -s TERM 60 "$zorv" --dump-map) >"$work/dump1.txt" 2>"$work/err.txt"
  status=$?
  [ $status -eq 0 ] && pass "--dump-map exit code 0" || fail "--dump-map exit code $status"
  grep -q "^map 192x96 provinces 54 " "$work/dump1.txt" && pass "dump header" || fail "dump header missing"
  expect_file_text "$work/dump1.txt" "'London' land"
  grep -q "^map 192x96 provinces 54 naval_nodes 21$" "$work/dump1.txt" && pass "dump has the 21 naval nodes" \
    || fail "dump header '$(head -n 1 "$work/dump1.txt")'"
  # The second run reads the caches the first wrote (it scans nothing): the dump must not change.
  (cd "$work/game" && timeout -s TERM 60 "$zorv" --dump-map) >"$work/dump2.txt" 2>"$work/err2.txt"
  cmp -s "$work/dump1.txt" "$work/dump2.txt" && pass "dump stable over the caches" || fail "dumps differ"
  if grep -qF "Adjacencies for " "$work/err2.txt"; then fail "the second --dump-map scanned the map again"
  else pass "the second --dump-map read the caches"; fi
  mkdir -p "$work/empty"
  (cd "$work/empty" && timeout -s TERM 60 "$zorv" --dump-map) >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  [ $status -eq 1 ] && pass "--dump-map without data: exit code 1" || fail "without data: exit code $status"
  [ ! -s "$work/out.txt" ] && pass "nothing on stdout without data" || fail "stdout without data"
  expect_file_text "$work/err.txt" "The working directory doesn't seem to be correct."
  ;;
map_caches)
  # Whatever wrote the map caches (a start or --dump-map), and whatever became of one
  # cached value, every start builds the world a load from the sources builds. The game
  # logs the MD5 digest of its world's dump; --dump-map prints that dump.
  game_digest() { sed -n 's/.*Map digest \([0-9a-f]*\) .*/\1/p' "$1/logs/setup.log" 2>/dev/null | head -n 1; }
  scanned() { grep -qF "Adjacencies for " "$1"; }
  fresh_copy() { cp -r "$data" "$1" && rm -rf "$1/logs" "$1/settings.txt" "$1/map/cache"; }
  # A start on the sources alone writes the caches.
  fresh_copy "$work/a"
  run_game "$work/a" -frames 1
  [ $status -eq 0 ] && pass "first start exit code 0" || fail "first start exit code $status"
  scanned "$work/a/logs/setup.log" && pass "first start built the caches" || fail "first start found caches"
  digest=$(game_digest "$work/a")
  expect_file_text "$work/a/logs/setup.log" "(54 provinces, 8 ports, 21 naval nodes)"
  # --dump-map in another fresh folder prints the world the game loaded.
  fresh_copy "$work/b"
  (cd "$work/b" && timeout -s TERM 60 "$zorv" --dump-map) >"$work/fresh.txt" 2>"$work/err.txt"
  [ $? -eq 0 ] && pass "--dump-map exit code 0" || fail "--dump-map failed"
  [ -n "$digest" ] && [ "$(md5sum <"$work/fresh.txt" | cut -d' ' -f1)" = "$digest" ] \
    && pass "the game's world is the dump of --dump-map" || fail "the game's world ($digest) differs from --dump-map"
  [ "$(grep -c " port_object [1-9]" "$work/fresh.txt")" -eq 8 ] && pass "8 ports in the dump" || fail "ports in the dump"
  # Each start below must load that same world.
  check_start() {
    local folder=$1 label=$2 must_read=$3
    run_game "$folder" -frames 1
    [ $status -eq 0 ] && pass "$label: exit code 0" || fail "$label: exit code $status"
    [ "$(game_digest "$folder")" = "$digest" ] && pass "$label: the same world" || fail "$label: another world"
    if [ "$must_read" = read ]; then
      scanned "$folder/logs/setup.log" && fail "$label: scanned the map again" || pass "$label: read the caches"
    fi
  }
  check_start "$work/a" "second start" read
  (cd "$work/a" && timeout -s TERM 60 "$zorv" --dump-map) >"$work/dump.txt" 2>"$work/err.txt"
  cmp -s "$work/fresh.txt" "$work/dump.txt" && pass "--dump-map over the game's caches" || fail "--dump-map over the caches differs"
  scanned "$work/err.txt" && fail "--dump-map scanned over current caches" || pass "--dump-map read the caches"
  # --dump-map wrote the caches of folder b: the game takes them as they are.
  check_start "$work/b" "start after --dump-map" read
  # One cache lost while the rest is current, rebuilt by --dump-map, then read by a start.
  rm -f "$work/a/map/cache/adjacencies.bin"
  (cd "$work/a" && timeout -s TERM 60 "$zorv" --dump-map) >"$work/dump.txt" 2>"$work/err.txt"
  cmp -s "$work/fresh.txt" "$work/dump.txt" && pass "--dump-map after a lost cache" || fail "--dump-map after a lost cache differs"
  check_start "$work/a" "start after a cache rebuilt by --dump-map" read
  # One value changed inside its range in each cache: reported, rebuilt, the same world.
  # Offsets count from the start of the file, past the 56-byte header: an adjacency
  # cost, a naval distance, a climate value, the low byte of the last pixel's id.
  for damage in adjacencies.bin:76 navaldist.bin:58 climate.bin:60 provincecache.bin:last; do
    file=${damage%%:*}; offset=${damage##*:}
    path="$work/a/map/cache/$file"
    [ "$offset" = last ] && offset=$(( $(stat -c %s "$path") - 2 ))
    byte=$(od -An -tu1 -j "$offset" -N1 "$path" | tr -d ' ')
    printf "$(printf '\\%03o' $(( byte ^ 1 )))" | dd of="$path" bs=1 seek="$offset" conv=notrunc status=none
    [ "$(od -An -tu1 -j "$offset" -N1 "$path" | tr -d ' ')" = "$(( byte ^ 1 ))" ] \
      && pass "one value of $file changed" || fail "$file could not be changed"
    check_start "$work/a" "start after one value of $file changed" no
    # Error lines go to the error log or, where it is not routed, to stderr.
    if grep -qF "File exception:" "$work/out.txt" "$work/a/logs/"*.log \
      && grep -qF "cache/$file" "$work/out.txt" "$work/a/logs/"*.log; then
      pass "the changed $file was reported"
    else
      fail "the changed $file was not reported"
    fi
    check_start "$work/a" "start after $file was rebuilt" read
  done
  ;;
missing_map_file)
  # A map file that cannot be read ends the start: exit code 1 and the file named.
  for file in default.map provinces.bmp terrain.bmp definition.csv adjacencies.csv; do
    rm -rf "$work/game" && cp -r "$data" "$work/game" && rm -rf "$work/game/logs" "$work/game/settings.txt" "$work/game/map/cache"
    rm -f "$work/game/map/$file"
    (cd "$work/game" && SDL_VIDEODRIVER=dummy timeout -s TERM 60 "$zorv" -frames 3) >"$work/out.txt" 2>"$work/err.txt"
    status=$?
    [ $status -eq 1 ] && pass "without $file: exit code 1" || fail "without $file: exit code $status"
    grep -qF "map/$file" "$work/err.txt" && pass "without $file: the file is named" || fail "without $file: not named"
    expect_file_text "$work/err.txt" "File exception"
    grep -qF "Run Application..." "$work/game/logs/system.log" && fail "without $file: the game ran" \
      || pass "without $file: the game did not run"
    (cd "$work/game" && timeout -s TERM 60 "$zorv" --dump-map) >"$work/out.txt" 2>"$work/err.txt"
    status=$?
    [ $status -eq 1 ] && pass "--dump-map without $file: exit code 1" || fail "--dump-map without $file: exit code $status"
    [ ! -s "$work/out.txt" ] && pass "--dump-map without $file: no dump" || fail "--dump-map without $file: a dump"
    grep -qF "map/$file" "$work/err.txt" && pass "--dump-map without $file: the file is named" \
      || fail "--dump-map without $file: not named"
  done
  ;;
*)
  echo "unknown case $case_name"; exit 2
  ;;
esac

if [ $failures -ne 0 ]; then
  show_output
  exit 1
fi
exit 0
