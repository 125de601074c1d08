#!/usr/bin/env bash
# The invasion save fixture in the headless game: England and Germany at war, the Home
# Fleet in London with the 1st Infantry Division aboard, on an invasion of Hamburg from
# the North Sea. With the computer players off, the fleet sails out, lands the division,
# which takes the undefended port, and goes home, where the invasion ends; two runs print
# the same line and write the same save; the fixture and the end state load and save
# again unchanged.
#
#   invasion.sh ZORV DATA FIXTURE
set -u

zorv=$1
data=$2
fixture=$3

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup invasion
copy_game "$data"
cp "$fixture" "$work/invasion.sav"

grep -q '^[[:space:]]*invasion=' "$work/invasion.sav" && pass "the fixture holds an invasion order" \
  || fail "no invasion order in the fixture"

# The order block (with its landing zone) and the division aboard survive a load.
run --load invasion.sav --days 0 --data game --save m.sav
[ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status: $(cat "$work/err.txt")"
run --load m.sav --days 0 --data game --save m2.sav
cmp -s "$work/m.sav" "$work/m2.sav" && pass "the scenario saves again unchanged" || fail "m2.sav differs from m.sav"
grep -q '^[[:space:]]*transport=45' "$work/m.sav" && pass "the landing zone is saved" || fail "no landing zone saved"

# The computer players stay out of the two days: the landing is the order's own, and
# Germany's contests it (its planes go on naval strikes; the fleet came home unlanded).
run --load invasion.sav --days 2 --no-ai --data game --save a.sav
first=$(cat "$work/out.txt")
run --load invasion.sav --days 2 --no-ai --data game --save b.sav
second=$(cat "$work/out.txt")
[ -n "$first" ] && [ "$first" = "$second" ] && pass "the same line twice: $first" \
  || fail "lines differ: '$first' / '$second'"
cmp -s "$work/a.sav" "$work/b.sav" && pass "byte-identical saves" || fail "the saves differ"

# Hamburg is English now, the division stands there, and the fleet is home without an order.
awk '/^13=$/ {inside = 1} /^14=$/ {inside = 0} inside' "$work/a.sav" | grep -q '^[[:space:]]controller="ENG"' \
  && pass "Hamburg is held by England" || fail "Hamburg is not English"
grep -A12 'name="1st Infantry Division"' "$work/a.sav" | grep -q 'location=13' \
  && pass "the division stands in Hamburg" || fail "the division is not in Hamburg"
awk '/name="Home Fleet"/ {inside = 1} /at_sea=/ {inside = 0} inside' "$work/a.sav" >"$work/fleet.txt"
grep -q '^[[:space:]]*invasion=' "$work/fleet.txt" && fail "the invasion is still running" || pass "the invasion has ended"
grep -q '^		location=3$' "$work/fleet.txt" && pass "the fleet is home in London" || fail "the fleet is not in London"

# The end state loads and saves again unchanged, but for the occupied port's revolt risk,
# which a load raises from 0 to the province's partisan support (the running game does
# not); the computer players stay off here too, as in the run that wrote it.
run --load a.sav --days 0 --no-ai --data game --save c.sav
diff <(grep -v 'revolt_risk=' "$work/a.sav") <(grep -v 'revolt_risk=' "$work/c.sav") >/dev/null \
  && pass "the end state saves again unchanged" || fail "c.sav differs from a.sav"
run --load c.sav --days 0 --no-ai --data game --save d.sav
cmp -s "$work/c.sav" "$work/d.sav" && pass "and once loaded, byte for byte" || fail "d.sav differs from c.sav"

[ $failures -eq 0 ]
