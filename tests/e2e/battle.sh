#!/usr/bin/env bash
# The battle save fixture in the headless game: Germany and France at war, a German
# division in Baden on its way into Alsace, which a French division holds behind a land
# fort. Three days fight the battle to its end; two runs print the same line and write
# the same save; the loaded end state saves again unchanged.
#
#   battle.sh ZORV DATA FIXTURE
set -u

zorv=$1
data=$2
fixture=$3

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup battle
copy_game "$data"
cp "$fixture" "$work/battle.sav"

run --load battle.sav --days 3 --data game --save a.sav
[ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status: $(cat "$work/err.txt")"
first=$(cat "$work/out.txt")
run --load battle.sav --days 3 --data game --save b.sav
second=$(cat "$work/out.txt")
[ -n "$first" ] && [ "$first" = "$second" ] && pass "the same line twice: $first" \
  || fail "lines differ: '$first' / '$second'"
cmp -s "$work/a.sav" "$work/b.sav" && pass "byte-identical saves" || fail "the saves differ"

# The battle has ended: no combat is left, the history keeps it, and Alsace is German.
grep -q 'land_combat=' "$work/a.sav" && fail "a land combat is still running" || pass "no combat left"
awk '/^combat=$/ {inside = 1} inside' "$work/a.sav" >"$work/combat.txt"
grep -q 'attacker="GER"' "$work/combat.txt" && grep -q 'defender="FRA"' "$work/combat.txt" \
  && grep -q 'location=11' "$work/combat.txt" && grep -q 'type=1' "$work/combat.txt" \
  && pass "the history keeps the battle of Alsace" || fail "no history entry for the battle"
awk '/^11=$/ {inside = 1} inside && /^}$/ {exit} inside' "$work/a.sav" | grep -q 'controller="GER"' \
  && pass "Alsace changed hands" || fail "Alsace is not German"

# The end state's combat history loads and saves again unchanged (the rest of the
# province state an occupation leaves is the provinces' own to keep).
run --load a.sav --days 0 --data game --save c.sav
awk '/^combat=$/ {inside = 1} inside' "$work/c.sav" >"$work/combat_again.txt"
[ -s "$work/combat.txt" ] && cmp -s "$work/combat.txt" "$work/combat_again.txt" \
  && pass "the combat history saves again unchanged" || fail "the combat block changed on a load"

# Mid-battle, after one day: the running combat saves again unchanged, whole.
run --load battle.sav --days 1 --data game --save mid.sav
grep -q 'land_combat=' "$work/mid.sav" && pass "the combat runs after one day" || fail "no combat after one day"
run --load mid.sav --days 0 --data game --save mid_again.sav
cmp -s "$work/mid.sav" "$work/mid_again.sav" && pass "the mid-battle save loads and saves again unchanged" \
  || fail "mid_again.sav differs from mid.sav"

[ $failures -eq 0 ]
