#!/usr/bin/env bash
# The headless run's dated commands of units, decisions and events (--commands FILE) on a
# scratch copy of data/, played as GER: after 30 days the save holds the division still
# aboard the North Sea fleet, the panzer division's brigade upgraded (built and back in the
# division), the battleship as the pride of the fleet and the decision taken, and the
# event option, which answers no firing, refused; two runs print the same line and write
# the same save.
#
#   headless_unit_commands.sh ZORV DATA COMMANDS
set -u

zorv=$1
data=$2
commands=$3

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup headless-unit-commands 120
copy_game "$data"
cp "$commands" "$work/commands.txt"

run --days 30 --seed 3 --play GER --data game --commands commands.txt --save a.sav
[ $status -eq 0 ] && pass "thirty days with the commands: exit code 0" || { fail "exit code $status"; cat "$work/err.txt"; }
# The event option of the file answers a firing of the budget event that never happened:
# it is refused with its line, and nothing else is reported.
[ "$(grep -c . "$work/err.txt")" = 1 ] && grep -q 'select_event_option refused: event 3001 did not fire' "$work/err.txt" \
  && pass "only the answer to no firing is reported" || { fail "stderr:"; cat "$work/err.txt"; }
first=$(cat "$work/out.txt")
awk '/^GER=$/ {inside = 1} inside && /^}$/ {exit} inside' "$work/a.sav" >"$work/germany.txt"
# The fleet's block holds the division it carries.
awk '/^\tnavy=$/ {fleet = 1} fleet && /name="Flottenverband Nordsee"/ {found = 1} fleet && /^\t}$/ {fleet = 0; if (found) exit} found && /name="2. Infanterie-Division"/ {aboard = 1} END {exit !aboard}' \
  "$work/germany.txt" && pass "the second division is aboard the fleet" || fail "no division aboard the fleet"
awk '/^\tnavy=$/ {fleet = 1} fleet && /name="Flottenverband Nordsee"/ {found = 1} fleet && /^\t}$/ {fleet = 0; if (found) exit} found && /name="1. Infanterie-Division"/ {aboard = 1} END {exit aboard}' \
  "$work/germany.txt" && pass "the first division went ashore again" || fail "the first division is still aboard"
# The upgrade is built within the month: the brigade is back in its division, of the new type.
tr -d '\n\t' <"$work/germany.txt" | grep -qE 'name="1\. Panzer-Division".*name="1\. Schuetzen-Regiment"([a-z_]+=[^"{}]*)?type="militia_brigade"' \
  && pass "the upgraded brigade is back in the panzer division" || fail "no upgraded brigade in the panzer division"
grep -q 'pride=yes' "$work/germany.txt" && pass "a pride of the fleet" || fail "no pride of the fleet"
grep -q 'decision="four_year_plan"' "$work/germany.txt" && pass "the decision is in the history" || fail "the decision is missing"

run --days 30 --seed 3 --play GER --data game --commands commands.txt --save b.sav
[ $status -eq 0 ] || fail "second run: exit code $status"
[ "$(cat "$work/out.txt")" = "$first" ] && pass "a second run prints the same line" || fail "the lines differ: $first / $(cat "$work/out.txt")"
cmp -s "$work/a.sav" "$work/b.sav" && pass "and writes the same save" || fail "b.sav differs from a.sav"

[ $failures -eq 0 ] || exit 1
