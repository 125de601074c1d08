# Shared set-up of the headless end-to-end scripts, sourced by them after they read their
# arguments ($zorv is the game): a scratch folder $work, removed at exit, with a runtime
# folder of its own; no display and no sound, so nothing needs either; pass/fail
# counting; run() for the headless game; and shared_part() for comparing two machines' saves.

# scratch_setup NAME [TIMEOUT]: makes $work; run() gives each run TIMEOUT seconds (60).
scratch_setup() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/zorv-$1-XXXXXX")
  [ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/run" && chmod 700 "$work/run"
  export XDG_RUNTIME_DIR="$work/run"
  unset DISPLAY
  export SDL_VIDEODRIVER=none SDL_AUDIODRIVER=none
  run_timeout=${2:-60}
  failures=0
}

# copy_game DATA: a scratch copy of a data folder as $work/game, without its logs and
# settings.
copy_game() {
  cp -r "$1" "$work/game"
  rm -rf "$work/game/logs" "$work/game/settings.txt"
}

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Runs the headless game from $work with the arguments; stdout, stderr and the exit code
# go to $work/out.txt, $work/err.txt and $status. The run checks the units that its
# hourly walks pass by asleep, and fails when one of them had an hour that was not quiet.
run() {
  (cd "$work" && ZORV_CHECK_SLEEPING_UNITS=1 timeout -s TERM "$run_timeout" "$zorv" --headless "$@") >"$work/out.txt" 2>"$work/err.txt"
  status=$?
}

# shared_part SAVE: the save without what only concerns the machine's own player (the
# line that names its country, and that country's slider locks: a block of three lines,
# the key, "{", and the values with "}") and without the host's computer players' block,
# for comparing the saves of two machines.
shared_part() {
  awk '/^player=/ {next} /^\tslider_locks=$/ {skip = 3} skip > 0 {skip--; next}
       /^computer_players=$/ {players = 1} players {if ($0 == "}") players = 0; next} {print}' "$1"
}

# A cell of a country's row (or the total's) in the game report's activity table of the
# whole game ("Research, politics and production"): column_of REPORT ROW COLUMN.
column_of() {
  awk -v row="$2" -v column="$3" '
    index($0, "== The whole game") == 1 { in_section = 1; next }
    in_section && /^country +technologies/ { split($0, heading, /  +/); for (i in heading) if (heading[i] == column) at = i; next }
    in_section && at && index($0, row " ") == 1 { split($0, cells, /  +/); print cells[at]; exit }
  ' "$1"
}
