#!/usr/bin/env bash
# Runs the game on a scratch copy of data/ damaged one way, and checks that the start
# either stops with exit code 1 and says why, or goes on and names the damage in
# logs/error.log (and on stderr, where every error line also goes).
#
#   damaged_data.sh CASE ZORV DATA
#
# The game runs on SDL's dummy video driver: a message box then goes to stderr.
set -u

case_name=$1
zorv=$2
data=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/zorv-damaged-XXXXXX")
game_pid=
cleanup() {
  if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/run" && chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY

cp -r "$data" "$work/game"
rm -rf "$work/game/logs" "$work/game/settings.txt"
game=$work/game

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Runs the game for a few frames; stdout to out.txt, stderr to err.txt, exit code to $status.
run_game() {
  (cd "$game" && timeout -s KILL 100 "$zorv" -frames 3) >"$work/out.txt" 2>"$work/err.txt"
  status=$?
}

# Runs the game with the arguments while watching its memory: stdout to out.txt, stderr
# to err.txt, exit code to $status, the largest resident size seen (kB) to $peak. A game
# past 2 GB is killed.
run_watched() {
  (cd "$game" && exec timeout -s KILL 100 "$zorv" "$@") >"$work/out.txt" 2>"$work/err.txt" &
  game_pid=$!
  peak=0
  while kill -0 "$game_pid" 2>/dev/null; do
    for child in $(pgrep -P "$game_pid" 2>/dev/null) "$game_pid"; do
      rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$child/status" 2>/dev/null)
      [ -n "$rss" ] && [ "$rss" -gt "$peak" ] && peak=$rss
    done
    if [ "$peak" -gt 2097152 ]; then kill -KILL "$game_pid" $(pgrep -P "$game_pid") 2>/dev/null; break; fi
    sleep 0.05
  done
  wait "$game_pid"
  status=$?
  game_pid=
}

# Plays the days headless; stdout to out.txt, stderr to err.txt, exit code to $status.
run_headless() {
  (cd "$game" && timeout -s KILL 100 "$zorv" --headless --data "$game" --days "$1") >"$work/out.txt" 2>"$work/err.txt"
  status=$?
}

expect_status() {
  [ "$status" -eq "$1" ] && pass "exit code $1" || fail "exit code $status, expected $1"
}

# expect_text FILE TEXT: the file holds the text (fixed string).
expect_text() {
  if [ -f "$1" ] && grep -qF -- "$2" "$1"; then pass "$(basename "$1") holds '$2'"
  else fail "$(basename "$1") lacks '$2'"; fi
}

# An error line reaches both logs/error.log and stderr.
expect_error() {
  expect_text "$game/logs/error.log" "$1"
  expect_text "$work/err.txt" "$1"
}

# The start ended on a file exception for the path.
expect_file_exception() {
  expect_status 1
  expect_error "File exception:"
  expect_error "Could not open file: $1"
  expect_text "$work/err.txt" "File exception!: File exception:"
  if grep -qF "Run Application..." "$game/logs/system.log" 2>/dev/null; then fail "the main loop ran"
  else pass "the main loop never ran"; fi
}

case "$case_name" in
missing_common_file)
  # Every definition file of the common folder is needed: its loss ends the start.
  for file in static_modifiers.txt buildings.txt governments.txt technology.txt minister_types.txt unit_upgrades.txt; do
    rm -rf "$game" && cp -r "$data" "$game" && rm -rf "$game/logs" "$game/settings.txt"
    rm -f "$game/common/$file"
    run_game
    expect_file_exception "common/$file"
  done
  ;;
missing_message_types)
  rm -f "$game/interface/messagetypes.txt"
  run_game
  expect_file_exception "interface/messagetypes.txt"
  ;;
missing_interface_files)
  # The pop-up window and the map messages' object type are named when their files are gone.
  rm -f "$game/interface/"*.gui "$game/interface/messages.gfx"
  run_game
  expect_status 0
  expect_error "Error: no interface file defines the window \"DefaultPopup\" (interface/popups.gui)"
  expect_error "Error: no graphics file defines the object type \"MessageMapText\" (interface/messages.gfx)"
  expect_error "Error: \"No interface definition (.gui) file found\" in folder: \"interface"
  ;;
missing_music_lists)
  rm -f "$game/music/"*.txt
  run_game
  expect_status 0
  expect_error "Error: \"No music list (.txt) file found\" in folder: \"music\"."
  ;;
missing_country_file)
  # A country's own file is reported and the start goes on without its details.
  rm -f "$game/common/countries/italy.txt"
  run_game
  expect_status 0
  expect_error "italy.txt"
  expect_text "$game/logs/system.log" "Run Application..."
  ;;
empty_files)
  # Empty definition files are named; the start goes on.
  for file in common/static_modifiers.txt common/event_modifiers.txt interface/popups.gui interface/messages.gfx \
              music/songs.txt; do
    : >"$game/$file"
  done
  printf '# nothing yet\n\n' >"$game/localisation/$(ls "$game/localisation" | grep '\.csv$' | tail -n 1)"
  run_game
  expect_status 0
  for file in common/static_modifiers.txt common/event_modifiers.txt interface/popups.gui interface/messages.gfx \
              music/songs.txt; do
    expect_error "The file holds no definitions, near line: 1\" in file: \"$file\"."
  done
  expect_error "The file holds no definitions, near line: 1\" in file: \"localisation/"
  ;;
lua_endless_script)
  # An endless start-up script is stopped with its reason and the start goes on (the
  # loop stands on line 10, after the eight lines of the sample script and a blank one).
  printf '\nwhile true do end\n' >>"$game/script/autoexec.lua"
  run_game
  expect_status 0
  expect_text "$game/logs/system.log" "LUA Error: "
  expect_text "$game/logs/system.log" "autoexec.lua:10: the script ran more than 1000000000 instructions and was stopped"
  expect_text "$game/logs/system.log" "Run Application..."
  ;;
lua_endless_defines)
  # The defines never finish: stopped, the table is missing and the start ends.
  sed -i '1i while true do end' "$game/common/defines.lua"
  run_game
  expect_status 1
  expect_text "$game/logs/system.log" "the script ran more than 1000000000 instructions and was stopped"
  expect_error "\"defines\" is missing"
  ;;
signal_while_loading)
  # SIGTERM ends the program while a script runs, long before the script's budget does.
  printf '\nwhile true do end\n' >>"$game/script/autoexec.lua"
  (cd "$game" && exec timeout -s KILL 100 "$zorv") >"$work/out.txt" 2>"$work/err.txt" &
  game_pid=$!
  tries=600
  while [ $tries -gt 0 ] && ! grep -qF "Creating application..." "$game/logs/system.log" 2>/dev/null; do
    sleep 0.1; tries=$((tries - 1))
  done
  # timeout passes the signal on to the game.
  kill -TERM "$game_pid" 2>/dev/null
  wait "$game_pid"
  status=$?
  game_pid=
  expect_status 143
  expect_text "$work/err.txt" "Stopped by a signal."
  if grep -qF "Run Application..." "$game/logs/system.log"; then fail "the main loop ran"
  else pass "the main loop never ran"; fi
  ;;
cursor_huge_height)
  # Height 100,000,000 in the header: refused by the checked reader, nothing allocated.
  printf '\x00\xe1\xf5\x05' | dd of="$game/gfx/cursors/normal.bmp" bs=1 seek=22 conv=notrunc status=none
  run_game
  expect_status 0
  expect_text "$game/logs/system.log" "Error loading cursor: gfx/cursors/normal.bmp: the size is out of range"
  ;;
bad_start_date)
  for date in "" "-1.-1.-1.-1" "99999999999.1.1.0"; do
    sed -i "s/start_date = \"[^\"]*\"/start_date = \"$date\"/" "$game/common/defines.lua"
    run_game
    expect_status 1
    expect_error "The defines entry \"start_date\" is not a valid date: \"$date\""
  done
  ;;
define_not_a_number)
  sed -i 's/ALIGNMENT_INTERVAL = 30,/ALIGNMENT_INTERVAL = "text",/' "$game/common/defines.lua"
  run_game
  expect_status 0
  expect_error "Error: the defines entry \"alignment.ALIGNMENT_INTERVAL\" is not a number (string); 0 is used"
  ;;
history_names)
  # Province files that name no province are skipped without a word; a country file of
  # no country and an unknown statement are reported, its block skipped whole.
  printf 'owner = GER\n' >"$game/history/provinces/0 - Nowhere.txt"
  printf 'owner = GER\n' >"$game/history/provinces/abc.txt"
  printf 'owner = GER\n' >"$game/history/provinces/4294967297 - Far.txt"
  printf 'owner = GER\n' >"$game/history/provinces/1 - Second.txt"
  printf 'capital = 1\n' >"$game/history/countries/QQQ.txt"
  printf 'bogus = { capital = 2 }\n' >>"$game/history/countries/GER.txt"
  run_game
  expect_status 0
  expect_error "Unknown history file in country database - history/countries/QQQ.txt"
  expect_error "Unknown History Command ==>'bogus'<==  for Countryhistory/countries/GER.txt line: "
  if grep -qF "Nowhere" "$game/logs/error.log"; then fail "a province file of no province was reported"
  else pass "province files of no province are skipped silently"; fi
  ;;
sound_without_file)
  sed -i '0,/file = "[^"]*"/s//file = ""/' "$game/interface/sound.sfx"
  run_game
  expect_status 0
  expect_error "Error: sound 'click' names no file, file: interface"
  expect_error "sound.sfx line: 6"
  if grep -qE "Loaded sound sound/? " "$game/logs/"*.log; then fail "an empty file name was logged as loaded"
  else pass "no 'Loaded sound' for the empty file name"; fi
  ;;
unknown_names)
  sed -i '0,/categories = "[^"]*"/s//categories = "cat_nowhere"/' "$game/interface/messagetypes.txt"
  sed -i 's/^ideology = .*/ideology = "no_such_ideology"/' "$game/common/countries/england.txt"
  run_game
  expect_status 0
  expect_error "Error: unknown message category 'cat_nowhere'"
  expect_error "Error: unknown ideology 'no_such_ideology', file: common/countries/england.txt line: 7"
  ;;
unclosed_country_block)
  # A country's block left open takes in the rest of the list, the rebels' country with
  # it: the start names the damage and the game plays on with the countries before it,
  # where a revolt raises no army (a rebel army of no country stayed listed after it was
  # deleted, and the game crashed within days).
  sed -i 's/^ITA = .*/ITA = {/' "$game/common/countries.txt"
  run_headless 5
  expect_status 0
  expect_text "$work/out.txt" "1936.1.6.0 draws="
  expect_error "Block opened near line: 6 is not closed at the end of the file"
  ;;
huge_numbers)
  # Numbers set to the ends of the int range where sizes, counts and coordinates are
  # read: each is named with its file and clamped, the start shows no sanitizer report,
  # and the game never grows past 2 GB (a box of 2147483647 pixels took 21 GB before, a
  # font of that height every byte there was).
  sed -i '0,/size = { x = 320 y = 160 }/s//size = { x = 2147483647 y = 160 }/' "$game/interface/frontend.gfx"
  sed -i '0,/color = { 110 70 40 }/s//color = { -2147483648 70 40 }/' "$game/common/ideologies.txt"
  sed -i '0,/time = 360/s//time = -2147483648/' "$game/common/buildings.txt"
  sed -i '0,/xadvance=[0-9]*/s//xadvance=2147483647/' "$game/gfx/fonts/vera_12.fnt"
  sed -i '0,/height = 12/s//height = 2147483647/' "$game/interface/core.gfx"
  sed -i '0,/position = { x = -180 y = -240 }/s//position = { x = -2147483648 y = -240 }/' "$game/interface/frontend.gui"
  sed -i '0,/value = 150/s//value = -1/' "$game/common/countries/england.txt"
  run_watched -frames 5
  [ "$peak" -le 2097152 ] && pass "at most 2 GB in memory (peak ${peak} kB)" || fail "the game grew past 2 GB"
  expect_status 0
  expect_error "out of range: size = 2147483647 (0 to 8192), clamped, file: interface/frontend.gfx line: 52"
  expect_error "out of range: color component = -2147483648 (0 to 255), clamped, file: common/ideologies.txt"
  expect_error "out of range: time = -2147483648 (0 to 36525), clamped, file: common/buildings.txt"
  expect_error "Error: out of range: xadvance = 2147483647 (-1024 to 1024), clamped, file: "
  expect_error "out of range: height = 2147483647 (1 to 128), clamped, file: interface/core.gfx line: 11"
  expect_error "out of range: position = -2147483648 (-16384 to 16384), clamped, file: interface/frontend.gui line: 9"
  expect_error "out of range: value = -1 (0 to 2147483647), refused, file: common/countries/england.txt line: 64"
  if grep -qE "runtime error|Sanitizer" "$work/err.txt"; then fail "a sanitizer report"; grep -E "runtime error|Sanitizer" "$work/err.txt" | head
  else pass "no sanitizer report"; fi
  ;;
unit_outside_map)
  # A unit of the history placed in a province the map does not have is named; the game
  # plays on.
  sed -i '0,/location = [0-9]*/s//location = 2147483647/' "$game/history/units/germany.txt"
  run_headless 2
  expect_status 0
  expect_text "$work/out.txt" "1936.1.3.0 draws="
  expect_error "Error: out of range: location = 2147483647 (1 to 53), refused, file: history/units/germany.txt line: 7"
  ;;
mutations)
  # A few dozen damaged copies, one number changed in each: a number of a data file's
  # statement set to an end of the int range, -1 or 0, picked by a fixed seed (another
  # seed: ZORV_MUTATION_SEED; another count: ZORV_MUTATIONS). Each copy starts the front
  # end or plays a few days headless; none may crash, take a signal, hang, grow past 2 GB
  # or show a sanitizer report, and a start that stops says why.
  seed=${ZORV_MUTATION_SEED:-20270102}
  count=${ZORV_MUTATIONS:-36}
  values=(2147483647 -2147483648 -1 0 1000000000)
  # The statements with a number, in a fixed order: "file<TAB>line".
  (cd "$data" && find common history interface map units technologies events decisions missions gfx/fonts \
     -type f \( -name '*.txt' -o -name '*.gfx' -o -name '*.gui' -o -name '*.fnt' -o -name '*.csv' \) -print0 2>/dev/null \
     | LC_ALL=C sort -z | xargs -0 grep -nE '(=|;) *-?[0-9]' /dev/null \
     | awk -F: '{ print $1 "\t" $2 }') >"$work/numbers.txt"
  total=$(wc -l <"$work/numbers.txt")
  [ "$total" -gt 100 ] && pass "$total statements with a number" || fail "only $total statements with a number"
  state=$seed
  for ((i = 0; i < count; i++)); do
    # A linear congruential step (the same in every bash).
    state=$(((state * 1103515245 + 12345) % 2147483648))
    pick=$((state % total + 1))
    value=${values[$(((state / 65536) % ${#values[@]}))]}
    IFS=$'\t' read -r file line < <(sed -n "${pick}p" "$work/numbers.txt")
    rm -rf "$game" && cp -r "$data" "$game" && rm -rf "$game/logs" "$game/settings.txt"
    # The first number after "=" (or ";" in a table) on that line.
    awk -v n="$line" -v v="$value" 'NR == n && match($0, /[=;] *-?[0-9]+(\.[0-9]+)?/) {
        at = RSTART; head = substr($0, at, RLENGTH); match(head, /[=;] */)
        $0 = substr($0, 1, at - 1) substr(head, 1, RLENGTH) v substr($0, at + length(head)) } 1' \
      "$game/$file" >"$work/mutated" && cat "$work/mutated" >"$game/$file"
    what="$file line $line = $value"
    if [ $((i % 2)) -eq 0 ]; then
      run_watched -frames 3
    else
      run_watched --headless --data "$game" --days 3
    fi
    if [ "$peak" -gt 2097152 ]; then fail "$what: the game grew past 2 GB"
    elif [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then fail "$what: exit code $status"; tail -n 5 "$work/err.txt"
    elif [ "$status" -eq 1 ] && [ ! -s "$work/err.txt" ]; then fail "$what: stopped without a word"
    elif grep -qE "runtime error|Sanitizer" "$work/err.txt"; then fail "$what: a sanitizer report"
      grep -E "runtime error|Sanitizer" "$work/err.txt" | head -n 3
    else pass "$what: exit code $status, peak ${peak} kB"; fi
  done
  ;;
*)
  echo "unknown case $case_name"; exit 2
  ;;
esac

if [ $failures -ne 0 ]; then
  echo "--- stderr ---"; cat "$work/err.txt" 2>/dev/null
  if [ -f "$game/logs/system.log" ]; then echo "--- logs/system.log ---"; tail -n 40 "$game/logs/system.log"; fi
  exit 1
fi
exit 0
