#!/usr/bin/env bash
# The sample events in the headless game (zorv --headless) on a scratch copy of data/:
# the events folder loads with one setup line a file and nothing in the error log; in 40
# days France (a computer player) answers its event through the option command, Germany
# (the player) has its event's immediate effects; the save holds the fired-once record
# and the candidate lists; two runs print the same line, and a save loaded and written
# again is unchanged.
#
#   headless_events.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup headless-events
copy_game "$data"

run --days 40 --seed 3 --data game --save a.sav
[ $status -eq 0 ] && pass "forty days: exit code 0" || fail "forty days: exit code $status ($(cat "$work/err.txt"))"
first=$(cat "$work/out.txt")
for file in battles politics; do
  grep -q "Events loaded events/$file.txt' #" "$work/game/logs/setup.log" && pass "events/$file.txt loaded" \
    || fail "no setup line for events/$file.txt"
done
[ ! -s "$work/game/logs/error.log" ] && pass "the error log is empty" || { fail "error log:"; head -20 "$work/game/logs/error.log"; }
# The blocks of the save (one line each, for the checks below).
awk '/^fired_events=$/ {inside = 1} inside {printf "%s ", $0} inside && /^}$/ {exit}' "$work/a.sav" >"$work/fired.txt"
grep -qE 'id=3002 ' "$work/fired.txt" && pass "France's event is recorded as fired" || { fail "fired events:"; cat "$work/fired.txt"; }
grep -q '^event_candidates=$' "$work/a.sav" && pass "the save holds the candidate lists" || fail "no event_candidates in a.sav"
awk '/^FRA=$/ {inside = 1} inside && /^}$/ {exit} inside' "$work/a.sav" >"$work/france.txt"
grep -q 'rhineland_answered=yes' "$work/france.txt" && pass "France chose an option of its event" \
  || fail "France has not answered its event"
awk '/^GER=$/ {inside = 1} inside && /^}$/ {exit} inside' "$work/a.sav" >"$work/germany.txt"
grep -q 'budget_debated=yes' "$work/germany.txt" && pass "Germany's event ran its immediate effects" \
  || fail "no immediate effects of Germany's event"
grep -q 'budget_passed=yes' "$work/germany.txt" && fail "Germany's option was chosen without its player" \
  || pass "Germany's option waits for its player"

run --days 40 --seed 3 --data game
[ "$(cat "$work/out.txt")" = "$first" ] && pass "the same line twice: $first" || fail "'$(cat "$work/out.txt")' after '$first'"

run --load a.sav --days 0 --data game --save b.sav
[ $status -eq 0 ] && cmp -s "$work/a.sav" "$work/b.sav" && pass "load and save again: byte-identical" \
  || fail "b.sav differs from a.sav (exit $status)"

[ $failures -eq 0 ] || exit 1
