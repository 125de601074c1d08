#!/usr/bin/env bash
# The production and deployment queues in the headless run of data/ over 400 days: the
# division Germany has queued on the first day is built and waits for deployment in the
# save, as a "unit_deployment" holding a "division" block; two runs print the same line;
# the save loads and saves again byte-identical.
#
#   production.sh ZORV DATA
set -u

zorv=$1
data=$2

source "$(dirname "${BASH_SOURCE[0]}")/headless_scratch.sh"
scratch_setup production 120
copy_game "$data"

run --days 400 --seed 7 --data game --save a.sav
[ $status -eq 0 ] && pass "400 days, exit code 0" || fail "exit code $status: $(head -c 300 "$work/err.txt")"
first=$(cat "$work/out.txt")
case "$first" in "1937.2.5.0 "*) pass "400 days after the start date" ;; *) fail "date of '$first'" ;; esac

# The German block of the save, up to the next country block.
awk '/^GER=$/ {inside = 1; next} inside && /^[A-Z][A-Z][A-Z]=$/ {exit} inside' "$work/a.sav" >"$work/ger.txt"
[ -s "$work/ger.txt" ] && pass "the save holds the German block" || fail "no German block in the save"
[ -s "$work/ger.txt" ] && ! grep -q 'military_construction=' "$work/ger.txt" \
  && pass "the production queue is done with the division" || fail "the division is still in the production queue"
awk '/^\tunit_deployment=$/ {inside = 1} inside' "$work/ger.txt" >"$work/waiting.txt"
grep -qP '^\t\tdivision=$' "$work/waiting.txt" && pass "a unit_deployment holds a division block" \
  || fail "no unit_deployment with a division block in the German block"
grep -q 'name="3. Infanterie-Division"' "$work/waiting.txt" && pass "the queued division waits for deployment" \
  || fail "the waiting unit is not the queued division"

run --days 400 --seed 7 --data game --save b.sav
[ "$first" = "$(cat "$work/out.txt")" ] && cmp -s "$work/a.sav" "$work/b.sav" \
  && pass "two runs: the same line and save" || fail "two runs differ: '$first' / '$(cat "$work/out.txt")'"

run --load a.sav --days 0 --data game --save c.sav
cmp -s "$work/a.sav" "$work/c.sav" && pass "load and save again: byte-identical" || fail "c.sav differs from a.sav"

[ $failures -eq 0 ]
