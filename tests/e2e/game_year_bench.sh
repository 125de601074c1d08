#!/usr/bin/env bash
# The game-year benchmark's script (bench/game-year.sh, which `make bench` runs) on a small
# generated world: it prints the seconds a game year took and the report's total rows.
#
#   game_year_bench.sh BUILD_DIR SOURCE_DIR
set -u

build=$1
source_dir=$2
if ! command -v python3 >/dev/null 2>&1; then
  echo "python3 is missing: the world cannot be generated"
  exit 1
fi
source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup game-year 120

PROVINCES=400 COUNTRIES=20 bash "$source_dir/bench/game-year.sh" "$build" 1 >"$work/bench.txt" 2>"$work/err.txt"
status=$?
[ $status -eq 0 ] && pass "the script ran" || { fail "exit code $status:"; cat "$work/err.txt"; exit 1; }
grep -Eq '^seconds a game year: [0-9]+\.[0-9]' "$work/bench.txt" && pass "$(grep '^seconds a game year' "$work/bench.txt")" \
  || fail "no seconds a game year"
grep -q '^1 game year(s) to 1937\.1\.1\.0 ' "$work/bench.txt" && pass "one game year played" || fail "$(head -3 "$work/bench.txt")"
grep -q '^== The whole game' "$work/bench.txt" && ! grep -q '^== Year' "$work/bench.txt" \
  && pass "for one year the whole game's section alone" || fail "sections: $(grep '^==' "$work/bench.txt")"
totals=$(grep -c '^total ' "$work/bench.txt")
headers=$(grep -c '^country ' "$work/bench.txt")
[ "$totals" -ge 4 ] && [ "$totals" -eq "$headers" ] && pass "$totals tables, each its header and total row" \
  || fail "$totals total rows, $headers headers"
grep -Eq '^Armies sharing a name at the end: [0-9]+$' "$work/bench.txt" && pass "the armies sharing a name" \
  || fail "no count of armies sharing a name"
[ $failures -eq 0 ] || { cat "$work/bench.txt"; exit 1; }
