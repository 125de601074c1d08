#!/usr/bin/env bash
# The patrol save fixture in the headless game: England and Germany at war, the Home
# Fleet on patrol in the North Sea, where the German squadron stands. The patrol finds
# and shadows the squadron, the fleets fight a naval battle and it ends within the days
# run; two runs print the same line and write the same save; the end state loads and
# saves again unchanged.
#
#   patrol.sh ZORV DATA FIXTURE
set -u

zorv=$1
data=$2
fixture=$3

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup patrol
copy_game "$data"
cp "$fixture" "$work/patrol.sav"

grep -q '^[[:space:]]*patrol=' "$work/patrol.sav" && pass "the fixture holds a patrol order" \
  || fail "no patrol order in the fixture"
run --load patrol.sav --days 4 --data game --save a.sav
[ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status: $(cat "$work/err.txt")"
first=$(cat "$work/out.txt")
run --load patrol.sav --days 4 --data game --save b.sav
second=$(cat "$work/out.txt")
[ -n "$first" ] && [ "$first" = "$second" ] && pass "the same line twice: $first" \
  || fail "lines differ: '$first' / '$second'"
cmp -s "$work/a.sav" "$work/b.sav" && pass "byte-identical saves" || fail "the saves differ"

# The battle has been fought and is over: no naval combat is left, the history keeps one.
grep -q 'naval_combat=' "$work/a.sav" && fail "a naval combat is still running" || pass "no combat left"
awk '/^combat=$/ {inside = 1} inside' "$work/a.sav" >"$work/combat.txt"
grep -q 'location=45' "$work/combat.txt" && pass "the history keeps the battle in the North Sea" \
  || fail "no history entry for the battle"

# The end state loads and saves again unchanged.
run --load a.sav --days 0 --data game --save c.sav
cmp -s "$work/a.sav" "$work/c.sav" && pass "the end state saves again unchanged" || fail "c.sav differs from a.sav"

[ $failures -eq 0 ]
