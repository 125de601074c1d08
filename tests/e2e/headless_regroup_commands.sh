#!/usr/bin/env bash
# The headless run's dated unit and leader commands (--commands FILE) on a scratch copy
# of data/: Germany moves its panzer division, fleet and air group, attaches, transfers,
# merges, promotes and assigns, disbands its air group and builds a headquarters above
# its corps. The save after
# twenty days shows the units moved and regrouped; two runs print the same line and write
# the same save.
#
#   headless_regroup_commands.sh ZORV DATA COMMANDS
set -u

zorv=$1
data=$2
commands=$3

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup headless-regroup-commands 120
copy_game "$data"
cp "$commands" "$work/commands.txt"

run --days 20 --seed 3 --play GER --data game --commands commands.txt --save a.sav
[ $status -eq 0 ] && pass "twenty days with the unit commands: exit code 0" || { fail "exit code $status"; cat "$work/err.txt"; }
[ ! -s "$work/err.txt" ] && pass "nothing reported" || { fail "stderr:"; cat "$work/err.txt"; }
first=$(cat "$work/out.txt")
# The whole save on one line per unit block is too much for grep; the unit blocks are
# recognised by their names.
tr -d '\t' <"$work/a.sav" >"$work/flat.txt"
grep -q 'name="2. Infanterie-Division"' "$work/flat.txt" && fail "the second division was not merged" \
  || pass "the second division merged into the first"
grep -A40 'name="1. Panzer-Division"' "$work/flat.txt" | grep -m1 '^location=' | grep -q '^location=17$' \
  && pass "the panzer division reached Bavaria" \
  || { fail "panzer division:"; grep -A40 'name="1. Panzer-Division"' "$work/flat.txt" | grep -m1 '^location='; }
grep -q 'name="1. Jagdgeschwader"' "$work/flat.txt" && fail "the air group was not disbanded" \
  || pass "the air group disbanded"
grep -q 'type=4763' "$work/flat.txt" && pass "the new headquarters holds the ids the command carried" \
  || fail "no headquarters under the command's ids"
grep -q '^armygroup=' "$work/flat.txt" && pass "the new headquarters is an army group" || fail "no army group in the save"

run --days 20 --seed 3 --play GER --data game --commands commands.txt --save b.sav
[ $status -eq 0 ] || fail "second run: exit code $status"
[ "$(cat "$work/out.txt")" = "$first" ] && pass "a second run prints the same line" || fail "the lines differ: $first / $(cat "$work/out.txt")"
cmp -s "$work/a.sav" "$work/b.sav" && pass "and writes the same save" || fail "b.sav differs from a.sav"

[ $failures -eq 0 ] || exit 1
