#!/usr/bin/env bash
# The nuclear strike save fixture in the headless game: England and Germany at war, an
# English bomber at London armed with a bomb on a nuclear strike at the German province
# 15, where a panzer division stands. The bomber flies there and drops it: Germany's
# national unity falls (against the same save without the bomb, whose mission ends at
# once), the division is left at a third of its strength or less, and the mission is
# over. Two runs print the same line and write the same save; the fixture itself, saved
# before the strike, loads and saves again byte-identical.
#
#   nuke.sh ZORV DATA FIXTURE
set -u

zorv=$1
data=$2
fixture=$3

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup nuke
copy_game "$data"
cp "$fixture" "$work/nuke.sav"

grep -q '^[[:space:]]*nuke_mission=' "$work/nuke.sav" && grep -q '^[[:space:]]*nukes=1$' "$work/nuke.sav" \
  && pass "the fixture holds an armed nuclear strike" || fail "no armed nuclear strike in the fixture"

# Saved mid-scenario: loads and saves again unchanged.
run --load nuke.sav --days 0 --data game --save same.sav
[ $status -eq 0 ] && cmp -s "$work/nuke.sav" "$work/same.sav" && pass "the fixture saves again unchanged" \
  || fail "same.sav differs from the fixture (exit $status): $(cat "$work/err.txt")"

run --load nuke.sav --days 2 --data game --save a.sav
[ $status -eq 0 ] && pass "exit code 0" || fail "exit code $status: $(cat "$work/err.txt")"
first=$(cat "$work/out.txt")
run --load nuke.sav --days 2 --data game --save b.sav
second=$(cat "$work/out.txt")
[ -n "$first" ] && [ "$first" = "$second" ] && pass "the same line twice: $first" \
  || fail "lines differ: '$first' / '$second'"
cmp -s "$work/a.sav" "$work/b.sav" && pass "byte-identical saves" || fail "the saves differ"

grep -q '^[[:space:]]*nuke_mission=' "$work/a.sav" && fail "the strike is still under way" \
  || pass "the mission is over"
# The bomber, No. 1 Group, is back at London (its base, province 3).
awk '/name="No. 1 Group"/ {found = 1} found && /^\t\tlocation=/ {print; exit}' "$work/a.sav" | grep -q 'location=3$' \
  && pass "the bomber is home" || fail "the bomber is not at its base"

# The same save without the bomb: the mission ends in its first hour.
sed 's/^\([[:space:]]*\)nukes=1$/\1nukes=0/' "$work/nuke.sav" >"$work/unarmed.sav"
run --load unarmed.sav --days 2 --data game --save base.sav
[ $status -eq 0 ] || fail "the unarmed run failed: $(cat "$work/err.txt")"

# Germany's national unity (the first country block) in a save, in thousandths.
unity() { awk '/^GER=$/ {inside = 1} inside && /^\tnational_unity=/ {sub(/.*=/, ""); sub(/\./, ""); print $0 + 0; exit}' "$1"; }
struck=$(unity "$work/a.sav")
spared=$(unity "$work/base.sav")
[ -n "$struck" ] && [ -n "$spared" ] && [ $((spared - struck)) -ge 4000 ] \
  && pass "the strike cost Germany $((spared - struck)) thousandths of national unity" \
  || fail "national unity struck '$struck', spared '$spared'"

# The panzer division at 15: struck to a third of its strength or less and no
# organisation, it has had a day of reinforcement since; it stays well below the spared
# division.
brigades() {
  # The division's brigades lie one level below its name, however deep the division
  # stands in its headquarters' tree.
  awk '/name="1. Panzer-Division"/ && !found {found = 1; match($0, /^\t*/); want = RLENGTH + 1; next}
       found { match($0, /^\t*/); if (RLENGTH == want && $0 ~ /^\t*strength=/) {sub(/.*=/, ""); print; n++} }
       n == 2 {exit}' "$1"
}
brigades "$work/a.sav" >"$work/struck.txt"
brigades "$work/base.sav" >"$work/spared.txt"
[ "$(wc -l <"$work/struck.txt")" -eq 2 ] && [ "$(wc -l <"$work/spared.txt")" -eq 2 ] \
  && paste "$work/struck.txt" "$work/spared.txt" | awk '$1 * 3 > $2 * 2 {bad = 1} END {exit bad}' \
  && pass "the division's brigades are at $(tr '\n' ' ' <"$work/struck.txt")against $(tr '\n' ' ' <"$work/spared.txt")" \
  || fail "the division's brigades: $(tr '\n' ' ' <"$work/struck.txt")against $(tr '\n' ' ' <"$work/spared.txt")"

[ $failures -eq 0 ]
