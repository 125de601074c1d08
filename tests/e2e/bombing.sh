#!/usr/bin/env bash
# The bombing save fixture in the headless game: Germany and England at war, a German
# heavy bomber group in Berlin on a strategic bombing of London, where industry stands.
# The bombers fly out, bomb London in a ground bombing of at most four rounds, fly home and
# end their mission after its end date; two runs print the same line and write the same
# save; the end state loads and saves again unchanged.
#
#   bombing.sh ZORV DATA FIXTURE
set -u

zorv=$1
data=$2
fixture=$3

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup bombing
copy_game "$data"
cp "$fixture" "$work/bombing.sav"

grep -q '^[[:space:]]*strategic_bomb=' "$work/bombing.sav" && pass "the fixture holds a strategic bombing order" \
  || fail "no strategic bombing order in the fixture"
run --load bombing.sav --days 4 --data game --save a.sav
[ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status: $(cat "$work/err.txt")"
first=$(cat "$work/out.txt")
run --load bombing.sav --days 4 --data game --save b.sav
second=$(cat "$work/out.txt")
[ -n "$first" ] && [ "$first" = "$second" ] && pass "the same line twice: $first" \
  || fail "lines differ: '$first' / '$second'"
cmp -s "$work/a.sav" "$work/b.sav" && pass "byte-identical saves" || fail "the saves differ"
[ -s "$work/a.sav" ] || { fail "no save written"; exit 1; }

# The bombing is over and kept in the history as a ground bombing (type 4) of London (3).
# A running bombing is a block of the combat list, one tab in (the countries' strategic
# warfare writes its bombing incidents under the same key, deeper in).
grep -q $'^\tground_bombing=' "$work/a.sav" && fail "a bombing is still running" || pass "no bombing left"
awk '/^combat=$/ {inside = 1} inside' "$work/a.sav" | tr -d '\t' | tr '\n' ' ' >"$work/combat.txt"
grep -q 'location=3 attacker="GER" defender="ENG" end_date="[0-9.]*" type=4' "$work/combat.txt" \
  && pass "the history keeps the ground bombing of London" || fail "no history entry for the bombing"
# The mission has ended: the order is gone from the bomber group, which stands in Berlin.
grep -q '^[[:space:]]*strategic_bomb=' "$work/a.sav" && fail "the mission is still on" || pass "the mission ended"
# London's industry stands below the level of the fixture.
before=$(grep -A40 '^3=$' "$work/bombing.sav" | grep -m1 -A2 'industry=' | tr -d '\t\n' | sed 's/.*{ *\([0-9.]*\).*/\1/')
after=$(grep -A40 '^3=$' "$work/a.sav" | grep -m1 -A2 'industry=' | tr -d '\t\n' | sed 's/.*{ *\([0-9.]*\).*/\1/')
awk -v b="$before" -v a="$after" 'BEGIN { exit !(a < b) }' && pass "London's industry fell from $before to $after" \
  || fail "London's industry did not fall: '$before' / '$after'"

# The end state loads and saves again unchanged.
run --load a.sav --days 0 --data game --save c.sav
cmp -s "$work/a.sav" "$work/c.sav" && pass "the end state saves again unchanged" || fail "c.sav differs from a.sav"

[ $failures -eq 0 ]
